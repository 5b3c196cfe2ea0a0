/*
 * Runs a serial port component whose device work is done by a dispatcher object that the port
 * creates when it opens and frees when it closes. Opening picks or prompts for a port, builds the
 * dispatcher, starts the line and sends every stored setting to it again; then it makes a hidden
 * message window and tells the registered users. Closing happens in two steps: DonePort marks the
 * port psShuttingDown, and FinishClose runs either at once or later, from MsgPortClosing, once the
 * dispatcher's threads are done; an open asked for in between waits in OpenPending. The hidden
 * window's procedure finds the port from the dispatcher handle carried in each message and calls
 * its trigger, status and thread-error events. Property setters store their value and pass it on
 * only while the port is psOpen. Reads, writes, triggers and recording go through ValidDispatcher,
 * which may open the port first under AutoOpen.
 */
#include "devices/serial/SerComPort.h"

#include "devices/serial/SerCodePage.h"
#include "devices/serial/SerComSelectForm.h"
#include "devices/serial/SerErrors.h"
#include "devices/serial/SerWin32Dispatcher.h"
#include "platform/comm/Comm.h"
#include "platform/comm/CommPorts.h"
#include "platform/os/OsTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace {

// Holds the one port-choosing callback shared by every port; it is built on the first call, and
// ValidateComport reads it each time it has to prompt.
TComSelectDialog& SelectDialog()
{
    static TComSelectDialog dialog;
    return dialog;
}

// Upper limits for SetTraceSize and SetLogSize: SetTraceSize(5000000) stores 4000000.
constexpr uint32_t kMaxTraceSize = 4000000;
constexpr uint32_t kMaxLogSize = 16000000;
// Option bit that SetUseEventWord passes to the dispatcher's OptionsOn and OptionsOff.
constexpr uint32_t kEventWordOption = 4;

}  // namespace

// Replaces the shared callback. One that tests false makes ValidateComport use ShowComSelectForm
// instead.
void SetComSelectDialog(TComSelectDialog Dialog)
{
    SelectDialog() = std::move(Dialog);
}

// ---------------------------------------------------------------------------
// Construction

TSerCustomComPort::TSerCustomComPort(TComponent* AOwner, bool AOverrideLine)
    : TSerBaseComponent(AOwner)
    , OverrideLine(AOverrideLine)
{
    if (OverrideLine) {
        // A descendant that sets its own line keeps the neutral values until it does.
        FBaud = 0;
        FDataBits = 0;
        FStopBits = 0;
        FInSize = 0;
        FOutSize = 0;
    }
}

// An open port is closed first. If that close had to wait for busy event threads, FinishClose runs
// here at once rather than waiting for MsgPortClosing, so the dispatcher and the window are
// released before the object goes.
TSerCustomComPort::~TSerCustomComPort()
{
    try {
        if (FPortState == psOpen)
            SetOpen(false);
        if (FPortState == psShuttingDown)
            FinishClose();
    } catch (...) {
        // A failing close must not stop the component from going.
    }
    // The list is cleared only after the close, so users still hear the closing and the close
    // while the component is destroyed.
    UserList.clear();
}

// ---------------------------------------------------------------------------
// Helpers

int TSerCustomComPort::Check(int Code)
{
    // Gives back what CheckException returns. SetDTR and SetRTS compare it with zero, and the
    // trigger adders use it as the new trigger's handle.
    return CheckException(this, Code);
}

// With no dispatcher, not loading, not open and AutoOpen on, the port opens itself here; this is
// how any read or write call on such a port opens it. While a close is pending the old dispatcher
// is still returned.
TSerBaseDispatcher* TSerCustomComPort::Dispatcher()
{
    if (!FDispatcher && !Loading() && FPortState != psOpen && FAutoOpen)
        SetOpen(true);
    return FDispatcher.get();
}

// Raises ecCommNotOpen instead of giving back null, so callers can use the result directly.
TSerBaseDispatcher* TSerCustomComPort::ValidDispatcher()
{
    TSerBaseDispatcher* d = Dispatcher();
    if (!d)
        RaiseSerError(ecCommNotOpen);
    return d;
}

// ---------------------------------------------------------------------------
// Open and close

void TSerCustomComPort::SetOpen(bool Value)
{
    // Asking for the value already held does nothing, with one exception. During a deferred close
    // FOpen still reads true until FinishClose, so an open asked for then must get past this test
    // to set OpenPending.
    if (Value == FOpen && !(Value && FPortState == psShuttingDown))
        return;
    // While streaming only the flag is kept; ForceOpen makes Loaded open the port once every
    // property has been read.
    if (Loading()) {
        FOpen = Value;
        if (Value)
            ForceOpen = true;
        return;
    }
    // DonePort acts only on a psOpen port, so closing a closed or shutting-down port changes
    // nothing.
    if (!Value) {
        DonePort();
        return;
    }
    // Only psShuttingDown gets here: the open waits, and DeferredCloseDone calls InitPort after
    // FinishClose.
    if (FPortState != psClosed) {
        OpenPending = true;
        return;
    }
    InitPort();
}

// Nothing happens when a path or a number is already set. Otherwise the port has to prompt, or the
// call raises ecNoPortSelected. The set callback gets the ports found by AvailableComPorts, while
// the fallback form gets an empty list. A result of 0 or less, such as a cancel, raises the same
// error; a result of 3 becomes FComNumber 3, which CommPortPath turns into the device name.
void TSerCustomComPort::ValidateComport()
{
    if (!FComPath.isEmpty() || FComNumber != 0)
        return;
    if (!FPromptForPort)
        RaiseSerError(ecNoPortSelected);
    const int chosen = SelectDialog() ? SelectDialog()(AvailableComPorts()) : ShowComSelectForm(QStringList());
    if (chosen <= 0)
        RaiseSerError(ecNoPortSelected);
    FComNumber = static_cast<uint16_t>(chosen);
}

// A CustomDispatcher factory takes precedence over the device layer, and the port owns what it
// returns. Without one, dlWin32 is the only layer accepted.
void TSerCustomComPort::ActivateDeviceLayer()
{
    if (CustomDispatcher) {
        FDispatcher.reset(CustomDispatcher(this));
        return;
    }
    if (FDeviceLayer != dlWin32)
        RaiseSerError(ecNullApi);
    FDispatcher = std::make_unique<TSerWin32Dispatcher>(this);
}

// Builds the open flags from the stored settings. For example, DTR on, RTS off and hwfUseRTS set
// give 0x1 | 0x20 = 0x21.
void TSerCustomComPort::InitializePort()
{
    uint32_t flags = 0;
    if (FDTR)
        flags |= 1;
    if (FRTS)
        flags |= 2;
    if (FHWFlowOptions & HWFlow(hwfUseDTR))
        flags |= 0x10;
    if (FHWFlowOptions & HWFlow(hwfUseRTS))
        flags |= 0x20;
    int r = FDispatcher->InitPort(FDispatcher->DeviceName(), FBaud, static_cast<int>(FParity), FDataBits, FStopBits,
                                  FInSize, FOutSize, flags);
    // Turns the device layer's results into the component's own codes. System errors arrive
    // negated, so they are matched as -int(...). Any other nonzero result is raised as it stands.
    if (r == ecAccessDenied)
        r = ecAlreadyOpen;
    else if (r == ecFileNotFound || r == ecPathNotFound)
        r = ecBadId;
    else if (r == -int(ERROR_PRIVILEGE_NOT_HELD_))
        r = ecNoPermission;
    else if (r == -int(ERROR_BAD_DEVICE_))
        r = ecNotSerialDevice;
    else if (r == -int(ERROR_GEN_FAILURE_) || r == -int(ERROR_INVALID_PARAMETER_) ||
             r == -int(ERROR_DEVICE_NOT_CONNECTED_))
        r = ecOpenFailed;  // the device layer's numbers are not errno values with system texts
    if (r != 0)
        RaiseSerError(r);
}

// The port is checked before the dispatcher is made, unless TAPI mode is on. The device name uses
// FComPath when it is set and the COM number otherwise. Only after that does the try block start,
// so its cleanup covers the dispatcher.
void TSerCustomComPort::InitPort()
{
    if (FTapiMode != TTapiMode::tmOn)
        ValidateComport();
    ActivateDeviceLayer();
    FDispatcher->SetDeviceName(FComPath.isEmpty() ? CommPortPath(FComNumber) : FComPath);
    try {
        // No telephony lines exist here, so no handle can come from one.
        if (FTapiMode == TTapiMode::tmOn)
            RaiseSerError(ecNotOpenedByTapi);
        InitializePort();
        // The state must read psOpen before the replay below, because each setter talks to the
        // dispatcher only in that state.
        FPortState = psOpen;
        UpdateHandlerFlag();
        // With Force set, every setter sends the value it already holds instead of returning early
        // on "unchanged".
        Force = true;
        SetTracing(FTracing);
        SetLogging(FLogging);
        SetHWFlowOptions(FHWFlowOptions);
        SetSWFlowOptions(FSWFlowOptions);
        SetXOnChar(FXOnChar);
        SetXOffChar(FXOffChar);
        SetTriggerLength(FTriggerLength);
        SetDTR(FDTR);
        SetRTS(FRTS);
        SetUseEventWord(FUseEventWord);
        // RS485 comes after the flow options and RTS. Turning it on clears the RTS handshake bits
        // and lowers RTS, overriding the values applied just above.
        SetRS485Mode(FRS485Mode);
        SetThreadBoost(FThreadBoost);
        Force = false;
        // FOpen turns true only once the whole replay has gone through; a failure in any of it
        // lands in the catch below.
        FOpen = true;
        // A thread error from an earlier open no longer stops Working() from reporting true.
        FThreadErrorSeen = false;
        // Makes the hidden window and hands it to the dispatcher, so this needs the dispatcher
        // built above.
        RegisterComPort(true);
        // Triggers saved by DonePort or Assign are put onto the new dispatcher only once.
        if (CopyTriggers) {
            CopyTriggers = false;
            FDispatcher->RestoreTriggers(SaveTriggerBuffer);
        }
        // A user or OnPortOpen that raises undoes the open as well: the
        // caller of Open := True gets the exception and a closed port.
        PortOpen();
    } catch (...) {
        // Undoes a partial open: the window goes if one was made, the dispatcher is freed and the
        // state is closed. The exception then goes on to the caller.
        Force = false;
        FOpen = false;
        FPortState = psClosed;
        if (fComWindow)
            RegisterComPort(false);
        FDispatcher.reset();
        throw;
    }
}

// Only a psOpen port is closed here.
void TSerCustomComPort::DonePort()
{
    if (FPortState != psOpen)
        return;
    // Trace and log are written out while the state still reads psOpen, because ApplyTraceLog
    // ignores every call once the state is psShuttingDown.
    SetTracing(tlDump);
    SetLogging(tlDump);
    // WaitForMultiString compares this counter before and after its loop to notice a close that
    // began while it was waiting.
    ++FClosesBegun;
    FPortState = psShuttingDown;
    // Only users registered with the Ex calls hear of the closing.
    PortClosing();
    // Saved triggers go back onto the dispatcher at the next InitPort, because CopyTriggers is
    // set.
    FDispatcher->SaveTriggers(SaveTriggerBuffer);
    CopyTriggers = true;
    FDispatcher->DonePort();
    // While the dispatcher's event handling is busy, freeing it is put off. The window message
    // carries the dispatcher's handle in the high word of LParam: handle 5 gives 0x50000, and
    // ComWindowProc shifts it back to 5. SafeYield lets waiting messages run.
    if (FDispatcher->EventBusy()) {
        PostMessage(fComWindow, MsgPortClosing, 0, static_cast<LPARAM>(FDispatcher->Handle()) << 16);
        SafeYield();
    } else {
        FinishClose();
    }
    // Users and OnPortClose are told even when the close is still deferred, so they may hear of it
    // before the state reads psClosed.
    PortClose();
}

// The dispatcher is detached from the window while it still exists; RegisterComPort(false) calls
// DeregisterWndTriggerHandler only when a dispatcher is there.
void TSerCustomComPort::FinishClose()
{
    if (fComWindow)
        RegisterComPort(false);
    FDispatcher.reset();
    // (a prepared wait held the dispatcher just freed)
    WaitPrepped = false;
    FPortState = psClosed;
    FOpen = false;
}

// Runs on MsgPortClosing. It does nothing once the port is no longer shutting down, for example
// after the destructor has already finished the close. While the dispatcher still has active
// threads it posts the message again, so the close completes only when ActiveThreads reaches zero.
// After that, an open asked for meanwhile is carried out, and its exception goes out through the
// window procedure.
void TSerCustomComPort::DeferredCloseDone()
{
    if (FPortState != psShuttingDown)
        return;
    if (FDispatcher && FDispatcher->ActiveThreads() > 0) {
        PostMessage(fComWindow, MsgPortClosing, 0, static_cast<LPARAM>(FDispatcher->Handle()) << 16);
        return;
    }
    FinishClose();
    if (OpenPending) {
        OpenPending = false;
        InitPort();
    }
}

// Enabling needs FDispatcher to exist. Disabling sets the handle back to 0, which FinishClose and
// InitPort's catch test so the window is released only once.
void TSerCustomComPort::RegisterComPort(bool Enabling)
{
    if (Enabling) {
        RegisterComWindow();
        // The cast picks the TMessage& overload of ComWindowProc, which is static: it finds its
        // port from the message, not from this.
        fComWindow = AllocateMessageWindow(static_cast<void (*)(TMessage&)>(&TSerCustomComPort::ComWindowProc));
        FDispatcher->RegisterWndTriggerHandler(fComWindow);
    } else {
        if (FDispatcher)
            FDispatcher->DeregisterWndTriggerHandler(fComWindow);
        DeallocateMessageWindow(fComWindow);
        fComWindow = 0;
    }
}

// Runs after streaming and does nothing at design time. ForceOpen, set by SetOpen during loading
// or by ForcePortOpen, becomes a real open. FOpen is cleared first so SetOpen(true) gets past its
// "same value" test. A std::exception resets FOpen and goes to the application's handler; any
// other exception passes through.
void TSerCustomComPort::Loaded()
{
    TSerBaseComponent::Loaded();
    if (ComponentState() & csDesigning)
        return;
    try {
        if (ForceOpen)
            FOpen = true;
        if (FOpen) {
            ForceOpen = false;
            FOpen = false;
            SetOpen(true);
        }
    } catch (const std::exception& e) {
        FOpen = false;
        // The layout's loading goes on; the application's handler reports it.
        if (!Application)
            throw;
        Application->HandleException(&e);
    }
}

// Has effect only with AutoOpen; the open itself happens in Loaded.
void TSerCustomComPort::ForcePortOpen()
{
    if (FAutoOpen)
        ForceOpen = true;
}

// ---------------------------------------------------------------------------
// The hidden window

bool TSerCustomComPort::RegisterComWindow()
{
    return true;
}

// Packs the raw message into a TMessage, runs the handler and returns the Result that the handler
// left in it.
LRESULT TSerCustomComPort::ComWindowProc(HWND, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m;
    m.Msg = Msg;
    m.WParam = wParam;
    m.LParam = lParam;
    ComWindowProc(m);
    return m.Result;
}

// Only the trigger range, the closing message and the thread-error message are handled. The port
// is found through the dispatcher handle in the high word of LParam. A handle whose dispatcher is
// gone, or whose owner is not a port, drops the message. The list lock is held for the whole
// dispatch, user handlers included.
void TSerCustomComPort::ComWindowProc(TMessage& Message)
{
    const unsigned msg = Message.Msg;
    if (!((msg >= MsgTriggerAvail && msg <= MsgTriggerStatus) || msg == MsgPortClosing || msg == MsgThreadError))
        return;
    TSerLock g(PortListSection());
    TSerBaseDispatcher* d = PortListItem(static_cast<int>(Message.LParam >> 16));
    if (!d || !d->Owner())
        return;
    auto* port = dynamic_cast<TSerCustomComPort*>(d->Owner());
    if (!port)
        return;
    try {
        if (msg == MsgThreadError) {
            // The error travels negated in WParam: a WParam of 5 reaches ThreadError as -5.
            port->ThreadError(-static_cast<int>(Message.WParam));
        } else {
            // OnTrigger hears of every notification first, the deferred
            // close's included, each time it is posted again.
            const uint16_t w = static_cast<uint16_t>(Message.WParam);
            // For MsgTriggerAvail the data is the count in WParam. Other messages carry it in the
            // low word of LParam, so 0x50003 gives data 3 for handle 5.
            const uint16_t data = msg == MsgTriggerAvail ? w : static_cast<uint16_t>(Message.LParam & 0xFFFF);
            port->Trigger(static_cast<uint16_t>(msg), w, data);
            switch (msg) {
            case MsgPortClosing: port->DeferredCloseDone(); break;
            case MsgTriggerAvail: port->TriggerAvail(w); break;
            case MsgTriggerData: port->TriggerData(w); break;
            case MsgTriggerTimer: port->TriggerTimer(w); break;
            case MsgTriggerStatus:
                port->TriggerStatus(w);
                // Status triggers are sorted further. A line trigger reads LineError and LineBreak
                // back from the port, and these give 0 and false once the port is no longer open.
                switch (TSerBaseDispatcher::ClassifyStatusTrigger(w)) {
                case stModem: port->TriggerModemStatus(); break;
                case stLine: {
                    const uint16_t err = port->LineError();
                    port->TriggerLineError(err, port->LineBreak());
                    break;
                }
                case stOutBuffFree: port->TriggerOutbuffFree(); break;
                case stOutBuffUsed: port->TriggerOutbuffUsed(); break;
                case stOutSent: port->TriggerOutSent(); break;
                default: break;
                }
                break;
            default: break;
            }
        }
    } catch (...) {
        // On the main thread the application's error handling takes it.
        if (IsMainThread())
            throw;
    }
}

// Needs the port flagged open, in the psOpen state, with an active dispatcher whose threads are
// not ending and no thread error since the last open. WaitOutputSent loops only while all of these
// hold.
bool TSerCustomComPort::Working() const
{
    return FOpen && FPortState == psOpen && FDispatcher && FDispatcher->DispActive() && !FDispatcher->ThreadsEnding()
           && !FThreadErrorSeen;
}

void TSerCustomComPort::ThreadError(int ErrorCode)
{
    // Each failed thread is told (a device that goes away fails the read and
    // the status thread alike); an owner that closes the port at the first
    // hears no more, as a port being closed is no news to it.
    if (FPortState != psOpen)
        return;
    // The flag stays set until the next InitPort clears it, so Working() reads false even when the
    // handler keeps the port open.
    FThreadErrorSeen = true;
    if (OnThreadError) {
        OnThreadError(this, ErrorCode);
        return;
    }
    // Without a handler the exception of the code is shown in the framework's
    // exception box and the program goes on: it is no failure of the program
    // but of a device, and the port's next opening may find the device back.
    ShowThreadError(ErrorCode);
}

// Converts the code into an exception and shows its text in a box titled by the application's
// title. A code that CheckException lets through shows nothing.
void TSerCustomComPort::ShowThreadError(int ErrorCode)
{
    try {
        CheckException(nullptr, ErrorCode);
    } catch (const Exception& E) {
        MessageBox(E.Message(), Application ? Application->Title : QString(), MB_OK | MB_ICONERROR);
    }
}

// ---------------------------------------------------------------------------
// Events

void TSerCustomComPort::Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data)
{
    // Each of these event forwarders calls its handler only when one is set. ComWindowProc calls
    // Trigger first and then the specific event.
    if (FOnTrigger)
        FOnTrigger(this, Msg, TriggerHandle, Data);
}

void TSerCustomComPort::TriggerAvail(uint16_t Count)
{
    if (FOnTriggerAvail)
        FOnTriggerAvail(this, Count);
}

void TSerCustomComPort::TriggerData(uint16_t TriggerHandle)
{
    if (FOnTriggerData)
        FOnTriggerData(this, TriggerHandle);
}

void TSerCustomComPort::TriggerStatus(uint16_t TriggerHandle)
{
    if (FOnTriggerStatus)
        FOnTriggerStatus(this, TriggerHandle);
}

void TSerCustomComPort::TriggerTimer(uint16_t TriggerHandle)
{
    if (FOnTriggerTimer)
        FOnTriggerTimer(this, TriggerHandle);
}

void TSerCustomComPort::TriggerLineError(uint16_t Error, bool LineBreak)
{
    if (FOnTriggerLineError)
        FOnTriggerLineError(this, Error, LineBreak);
}

void TSerCustomComPort::TriggerModemStatus()
{
    if (FOnTriggerModemStatus)
        FOnTriggerModemStatus(this);
}

void TSerCustomComPort::TriggerOutbuffFree()
{
    if (FOnTriggerOutbuffFree)
        FOnTriggerOutbuffFree(this);
}

void TSerCustomComPort::TriggerOutbuffUsed()
{
    if (FOnTriggerOutbuffUsed)
        FOnTriggerOutbuffUsed(this);
}

void TSerCustomComPort::TriggerOutSent()
{
    if (FOnTriggerOutSent)
        FOnTriggerOutSent(this);
}

// WaitForMultiString calls this with each byte it reads, before that byte is matched.
void TSerCustomComPort::WaitChar(uint8_t C)
{
    if (OnWaitChar)
        OnWaitChar(this, C);
}

// Tells the dispatcher 1 when any trigger handler is set and 2 when none is. Closed ports skip
// this, and InitPort calls it after opening, so handlers set while the port was closed are counted
// then.
void TSerCustomComPort::UpdateHandlerFlag()
{
    if (FPortState != psOpen || !FDispatcher)
        return;
    const bool any = FOnTrigger || FOnTriggerAvail || FOnTriggerData || FOnTriggerStatus || FOnTriggerTimer
                     || FOnTriggerLineError || FOnTriggerModemStatus || FOnTriggerOutbuffFree
                     || FOnTriggerOutbuffUsed || FOnTriggerOutSent;
    FDispatcher->UpdateHandlerFlags(any ? 1 : 2);
}

// Every handler setter re-evaluates the flag, so clearing the last handler sends 2.
void TSerCustomComPort::SetOnTrigger(TTriggerEvent E)
{
    FOnTrigger = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerAvail(TTriggerAvailEvent E)
{
    FOnTriggerAvail = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerData(TTriggerDataEvent E)
{
    FOnTriggerData = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerStatus(TTriggerStatusEvent E)
{
    FOnTriggerStatus = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerTimer(TTriggerTimerEvent E)
{
    FOnTriggerTimer = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerLineError(TTriggerLineErrorEvent E)
{
    FOnTriggerLineError = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerModemStatus(TSerNotifyEvent E)
{
    FOnTriggerModemStatus = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerOutbuffFree(TSerNotifyEvent E)
{
    FOnTriggerOutbuffFree = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerOutbuffUsed(TSerNotifyEvent E)
{
    FOnTriggerOutbuffUsed = std::move(E);
    UpdateHandlerFlag();
}

void TSerCustomComPort::SetOnTriggerOutSent(TSerNotifyEvent E)
{
    FOnTriggerOutSent = std::move(E);
    UpdateHandlerFlag();
}

// ---------------------------------------------------------------------------
// Users

// The users are told as the list stood when the notification began, from the
// last entry to the first. A user registered meanwhile waits for the next
// notification; one taken off meanwhile is not told, and each is told once.
// A user may register and take off users, itself included, while it is told.
void TSerCustomComPort::TellUsers(bool ExOnly, UINT Msg, TSerCallbackType Kind, bool Opening)
{
    // The snapshot holds the same shared entries that TakeOffUsers marks Removed, which is how an
    // entry taken off during the loop is skipped while the vector being walked stays untouched.
    const std::vector<TUserRef> Users = UserList;
    for (auto it = Users.rbegin(); it != Users.rend(); ++it) {
        const TUserEntry& e = **it;
        // Closing notices (ExOnly) pass over the plain users.
        if (e.Removed || (ExOnly && !e.IsEx))
            continue;
        // A window handle takes precedence and gets a SendMessage; after that comes the Ex
        // callback with the kind, then the plain callback with the opening flag.
        if (e.Handle)
            SendMessage(e.Handle, Msg, 0, 0);
        else if (e.IsEx && e.CallbackEx)
            e.CallbackEx(this, Kind);
        else if (e.Callback)
            e.Callback(this, Opening);
    }
}

// Users are told before OnPortOpen runs.
void TSerCustomComPort::PortOpen()
{
    TellUsers(false, MsgPortOpen, ctOpen, true);
    if (OnPortOpen)
        OnPortOpen(this);
}

void TSerCustomComPort::PortClose()
{
    TellUsers(false, MsgPortClose, ctClosed, false);
    if (OnPortClose)
        OnPortClose(this);
}

void TSerCustomComPort::PortClosing()
{
    TellUsers(true, MsgPortClosing, ctClosing, false);
}

// The list is not checked for duplicates: registering one window twice adds two entries, so it is
// told twice, and DeregisterUser removes both.
void TSerCustomComPort::RegisterUser(HWND H)
{
    UserList.push_back(std::make_shared<TUserEntry>(TUserEntry{H, nullptr, nullptr, false}));
}

void TSerCustomComPort::RegisterUserEx(HWND H)
{
    UserList.push_back(std::make_shared<TUserEntry>(TUserEntry{H, nullptr, nullptr, true}));
}

void TSerCustomComPort::RegisterUserCallback(TPortCallback CallBack)
{
    UserList.push_back(std::make_shared<TUserEntry>(TUserEntry{0, std::move(CallBack), nullptr, false}));
}

void TSerCustomComPort::RegisterUserCallbackEx(TPortCallbackEx CallBackEx)
{
    UserList.push_back(std::make_shared<TUserEntry>(TUserEntry{0, nullptr, std::move(CallBackEx), true}));
}

// Erases every matching entry and marks it Removed, so a notification already walking a snapshot
// skips it.
void TSerCustomComPort::TakeOffUsers(const std::function<bool(const TUserEntry&)>& Named)
{
    std::erase_if(UserList, [&](const TUserRef& e) {
        if (!Named(*e))
            return false;
        e->Removed = true;
        return true;
    });
}

void TSerCustomComPort::DeregisterUser(HWND H)
{
    // During destruction nothing is taken off; the destructor clears the list itself.
    if (ComponentState() & csDestroying)
        return;
    // A zero handle never matches, so callback entries, which all have Handle 0, cannot be taken
    // off this way.
    TakeOffUsers([H](const TUserEntry& e) { return e.Handle == H && H != 0; });
}

void TSerCustomComPort::DeregisterUserCallback(const TPortCallback& CallBack)
{
    if (ComponentState() & csDestroying)
        return;
    TakeOffUsers([&](const TUserEntry& e) { return !e.IsEx && !e.Handle && e.Callback == CallBack; });
}

void TSerCustomComPort::DeregisterUserCallbackEx(const TPortCallbackEx& CallBackEx)
{
    if (ComponentState() & csDestroying)
        return;
    TakeOffUsers([&](const TUserEntry& e) { return e.IsEx && !e.Handle && e.CallbackEx == CallBackEx; });
}

// ---------------------------------------------------------------------------
// Property setters

void TSerCustomComPort::SetDeviceLayer(TDeviceLayer Value)
{
    // Accepted only on a closed port and only for dlWin32; DeviceLayerChanged runs only on a real
    // change.
    if (FPortState != psClosed || Value != dlWin32)
        return;
    if (Value != FDeviceLayer) {
        FDeviceLayer = Value;
        DeviceLayerChanged();
    }
}

// Changes the port of an open port by closing it, storing the new value and opening again. The
// triggers are restored only when the reopen leaves a dispatcher.
void TSerCustomComPort::MoveToPort(const std::function<void()>& Store)
{
    // The triggers and the recordings go along to the other port.
    TTriggerSave saved;
    FDispatcher->SaveTriggers(saved);
    // The states are read before the close, because DonePort writes out both recordings and sets
    // them to off.
    const TTraceLogState tracing = FTracing;
    const TTraceLogState logging = FLogging;
    SetOpen(false);
    Store();
    // Set back as values set on a closed port: a paused recording stays off.
    SetTracing(tracing);
    SetLogging(logging);
    SetOpen(true);
    if (FDispatcher)
        FDispatcher->RestoreTriggers(saved);
}

// On a closed port the number is only stored. On an open one MoveToPort reopens the port at the
// new number, taking the triggers along.
void TSerCustomComPort::SetComNumber(uint16_t Value)
{
    if (Value == FComNumber && !Force)
        return;
    if (FPortState != psOpen)
        FComNumber = Value;
    else
        MoveToPort([&] { FComNumber = Value; });
}

void TSerCustomComPort::SetComPath(const QString& Value)
{
    if (Value == FComPath && !Force)
        return;
    if (FPortState != psOpen)
        FComPath = Value;
    else
        MoveToPort([&] { FComPath = Value; });
}

// Each line setter sends the whole line (baud, parity, data bits and stop bits) together. The
// field is stored before Check, so it keeps the new value even when Check raises.
void TSerCustomComPort::SetBaud(int32_t Value)
{
    if (Value == FBaud && !Force)
        return;
    FBaud = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->SetLine(FBaud, FParity, FDataBits, FStopBits));
}

void TSerCustomComPort::SetParity(TParity Value)
{
    if (Value == FParity && !Force)
        return;
    FParity = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->SetLine(FBaud, FParity, FDataBits, FStopBits));
}

void TSerCustomComPort::SetDataBits(uint16_t Value)
{
    if (Value == FDataBits && !Force)
        return;
    FDataBits = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->SetLine(FBaud, FParity, FDataBits, FStopBits));
}

void TSerCustomComPort::SetStopBits(uint16_t Value)
{
    if (Value == FStopBits && !Force)
        return;
    FStopBits = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->SetLine(FBaud, FParity, FDataBits, FStopBits));
}

// Both buffer sizes go to the dispatcher together; while closed the value is only stored for
// InitPort.
void TSerCustomComPort::SetInSize(uint16_t Value)
{
    if (Value == FInSize && !Force)
        return;
    FInSize = Value;
    if (FPortState == psOpen)
        FDispatcher->SetCommBuffers(FInSize, FOutSize);
}

void TSerCustomComPort::SetOutSize(uint16_t Value)
{
    if (Value == FOutSize && !Force)
        return;
    FOutSize = Value;
    if (FPortState == psOpen)
        FDispatcher->SetCommBuffers(FInSize, FOutSize);
}

// On a closed port the value is only stored. On an open one it is stored only when the
// dispatcher's result passes Check as zero.
void TSerCustomComPort::SetDTR(bool Value)
{
    if (Value == FDTR && !Force)
        return;
    if (FPortState != psOpen) {
        FDTR = Value;
        return;
    }
    if (Check(FDispatcher->SetDtr(Value)) == 0)
        FDTR = Value;
}

void TSerCustomComPort::SetRTS(bool Value)
{
    if (Value == FRTS && !Force)
        return;
    if (FPortState != psOpen) {
        FRTS = Value;
        return;
    }
    if (Check(FDispatcher->SetRts(Value)) == 0)
        FRTS = Value;
}

// With any hardware option set, a zero or out-of-range threshold gets a default: full is 90% of
// InSize and resume is 10%, truncated. An InSize of 4096 gives 3686 and 409.
void TSerCustomComPort::ApplyHWFlow()
{
    if (FHWFlowOptions != 0) {
        if (FBufferFull == 0 || FBufferFull > FInSize)
            FBufferFull = static_cast<uint16_t>(FInSize * 0.9);
        if (FBufferResume == 0 || FBufferResume > FBufferFull)
            FBufferResume = static_cast<uint16_t>(FInSize * 0.1);
    }
    if (FPortState == psOpen)
        Check(FDispatcher->HWFlowOptions(FBufferFull, FBufferResume, FHWFlowOptions));
}

// The software defaults are 75% and 25%: an InSize of 4096 gives 3072 and 1024. The hardware step
// runs first in InitPort and in SetBufferFull, so when both are on, the 90/10 values are already
// in range and remain.
void TSerCustomComPort::ApplySWFlow()
{
    if (FSWFlowOptions != swfNone) {
        if (FBufferFull == 0 || FBufferFull > FInSize)
            FBufferFull = static_cast<uint16_t>(FInSize * 0.75);
        if (FBufferResume == 0 || FBufferResume > FBufferFull)
            FBufferResume = static_cast<uint16_t>(FInSize * 0.25);
    }
    if (FPortState != psOpen)
        return;
    // Indexed by the software option value: 1 sends 2, 2 sends 1 and 3 sends 3. swfNone takes the
    // disable path instead.
    static const int options[] = {0, 2, 1, 3};
    if (FSWFlowOptions == swfNone)
        Check(FDispatcher->SWFlowDisable());
    else
        Check(FDispatcher->SWFlowEnable(FBufferFull, FBufferResume, options[FSWFlowOptions]));
}

void TSerCustomComPort::SetHWFlowOptions(THWFlowOptions Value)
{
    if (Value == FHWFlowOptions && !Force)
        return;
    FHWFlowOptions = Value;
    // The RTS handshake and RS485's RTS keying cannot both drive the line:
    // the open port's dispatcher leaves RS485 mode too, or it would key RTS
    // around each transmission instead of the handshake asked for.
    if ((Value & (HWFlow(hwfUseRTS) | HWFlow(hwfRequireCTS))) && FRS485Mode) {
        FRS485Mode = false;
        if (FPortState == psOpen)
            FDispatcher->SetRS485Mode(false);
    }
    ApplyHWFlow();
}

void TSerCustomComPort::SetSWFlowOptions(TSWFlowOptions Value)
{
    if (Value == FSWFlowOptions && !Force)
        return;
    FSWFlowOptions = Value;
    ApplySWFlow();
}

void TSerCustomComPort::SetXOnChar(char Value)
{
    if (Value == FXOnChar && !Force)
        return;
    FXOnChar = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->SWFlowChars(FXOnChar, FXOffChar));
}

void TSerCustomComPort::SetXOffChar(char Value)
{
    if (Value == FXOffChar && !Force)
        return;
    FXOffChar = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->SWFlowChars(FXOnChar, FXOffChar));
}

void TSerCustomComPort::SetBufferFull(uint16_t Value)
{
    if (Value == FBufferFull && !Force)
        return;
    // A value above InSize is cut to 90% of itself and then goes through the flow setters. With
    // InSize 1000, 2000 becomes 1800; with a hardware option on, ApplyHWFlow then replaces it by
    // 900, and with no flow option 1800 stays.
    FBufferFull = Value > FInSize ? static_cast<uint16_t>(Value * 0.9) : Value;
    const bool old = Force;
    // Force makes the flow setters run with unchanged options, so they derive and send the
    // thresholds again. The old value is put back so the Force of an InitPort replay survives.
    Force = true;
    SetHWFlowOptions(FHWFlowOptions);
    SetSWFlowOptions(FSWFlowOptions);
    Force = old;
}

void TSerCustomComPort::SetBufferResume(uint16_t Value)
{
    if (Value == FBufferResume && !Force)
        return;
    // A value above the full threshold becomes 10% of it: with full 900, 1000 becomes 90.
    FBufferResume = Value > FBufferFull ? static_cast<uint16_t>(FBufferFull * 0.1) : Value;
    const bool old = Force;
    Force = true;
    SetHWFlowOptions(FHWFlowOptions);
    SetSWFlowOptions(FSWFlowOptions);
    Force = old;
}

void TSerCustomComPort::SetTriggerLength(uint16_t Value)
{
    if (Value == FTriggerLength && !Force)
        return;
    FTriggerLength = Value;
    if (FPortState == psOpen)
        Check(FDispatcher->ChangeLengthTrigger(Value));
}

void TSerCustomComPort::SetUseEventWord(bool Value)
{
    if (Value == FUseEventWord && !Force)
        return;
    FUseEventWord = Value;
    if (FPortState == psOpen) {
        if (Value)
            FDispatcher->OptionsOn(kEventWordOption);
        else
            FDispatcher->OptionsOff(kEventWordOption);
    }
}

// Turning RS485 on clears the RTS-handshake and CTS bits from the stored options and lowers RTS.
// This mirrors SetHWFlowOptions, which turns RS485 off.
void TSerCustomComPort::SetRS485Mode(bool Value)
{
    if (Value == FRS485Mode && !Force)
        return;
    FRS485Mode = Value;
    if (FPortState == psOpen)
        FDispatcher->SetRS485Mode(Value);
    if (Value) {
        FHWFlowOptions &= static_cast<THWFlowOptions>(~(HWFlow(hwfUseRTS) | HWFlow(hwfRequireCTS)));
        SetRTS(false);
    }
}

void TSerCustomComPort::SetThreadBoost(TApThreadBoost Value)
{
    if (Value == FThreadBoost && !Force)
        return;
    FThreadBoost = Value;
    if (FPortState == psOpen)
        FDispatcher->SetThreadBoost(static_cast<uint8_t>(Value));
}

// Reads 0 unless the port is open.
uint16_t TSerCustomComPort::BaseAddress() const
{
    return FPortState == psOpen && FDispatcher ? FDispatcher->GetBaseAddress() : 0;
}

void TSerCustomComPort::SetBaseAddress(uint16_t Value)
{
    if (FPortState == psOpen)
        FDispatcher->SetBaseAddress(Value);
}

// ---------------------------------------------------------------------------
// Tracing and logging

void TSerCustomComPort::ApplyTraceLog(bool Trace, TTraceLogState Value)
{
    // One body serves tracing and logging. state refers to the field being changed, and Trace
    // picks the dispatcher calls and file settings.
    TTraceLogState& state = Trace ? FTracing : FLogging;
    if (Value == state && !Force)
        return;
    // While the port shuts down nothing changes; DonePort has already written both recordings out
    // before this state was set.
    if (FPortState == psShuttingDown)
        return;
    // On a closed port only on or off is kept: tlPause, tlDump and the other commands store tlOff,
    // and InitPort sends the stored value again later.
    if (FPortState != psOpen || !FDispatcher) {
        state = Value == tlOn ? tlOn : tlOff;
        return;
    }
    TSerBaseDispatcher& d = *FDispatcher;
    // A paused recording counts as running, so Off, Dump and Clear act on it too.
    const bool running = state == tlOn || state == tlPause;
    auto start = [&] { Trace ? d.StartTracing() : d.StartDispatchLogging(); };
    auto abort = [&] { Trace ? d.AbortTracing() : d.AbortDispatchLogging(); };
    auto write = [&](bool Append) {
        const QString name = Trace ? FTraceName : FLogName;
        const bool hex = Trace ? FTraceHex : FLogHex;
        const bool allHex = Trace ? FTraceAllHex : FLogAllHex;
        int r;
        if (Trace)
            r = Append ? d.AppendTrace(name, hex, allHex) : d.DumpTrace(name, hex, allHex);
        else
            r = Append ? d.AppendDispatchLog(name, hex, allHex) : d.DumpDispatchLog(name, hex, allHex);
        Check(r);
    };
    switch (Value) {
    case tlOff:
        if (running)
            abort();
        state = tlOff;
        break;
    // From pause, recording resumes into the same buffer. Otherwise a new buffer of the set size
    // is made; InitPort's forced replay of tlOn arrives here.
    case tlOn:
        if (state == tlPause)
            start();
        else if (Trace)
            Check(d.InitTracing(FTraceSize));
        else
            d.InitDispatchLogging(FLogSize);
        state = tlOn;
        break;
    // From tlPause with tlDump: start, state off, then DumpTrace or DumpDispatchLog to the set
    // name. Check raises on a failed write after the state already reads off.
    case tlDump:
    case tlAppend:
        // The dispatcher's write starts an empty ring again with recording
        // on: the property reads off, and a later dump command writes what
        // came after this one.
        if (running) {
            start();
            state = tlOff;
            write(Value == tlAppend);
        }
        break;
    case tlAppendAndContinue:
        if (running) {
            start();
            write(true);
            state = tlOn;
        }
        break;
    case tlClear:
        if (running)
            Trace ? d.ClearTracing() : d.ClearDispatchLogging();
        break;
    // Pausing acts only on a recording that is on.
    case tlPause:
        if (state == tlOn) {
            Trace ? d.StopTracing() : d.StopDispatchLogging();
            state = tlPause;
        }
        break;
    }
}

void TSerCustomComPort::SetTracing(TTraceLogState Value)
{
    ApplyTraceLog(true, Value);
}

void TSerCustomComPort::SetLogging(TTraceLogState Value)
{
    ApplyTraceLog(false, Value);
}

// The size is clamped first. A running trace is switched off and back on, so tlOn makes a new
// buffer at the new size.
void TSerCustomComPort::SetTraceSize(uint32_t Value)
{
    Value = std::min(Value, kMaxTraceSize);
    if (Value == FTraceSize && !Force)
        return;
    FTraceSize = Value;
    if (FPortState == psOpen && (FTracing == tlOn || FTracing == tlPause)) {
        const TTraceLogState prev = FTracing;
        SetTracing(tlOff);
        SetTracing(prev);
    }
}

void TSerCustomComPort::SetLogSize(uint32_t Value)
{
    Value = std::min(Value, kMaxLogSize);
    if (Value == FLogSize && !Force)
        return;
    FLogSize = Value;
    if (FPortState == psOpen && (FLogging == tlOn || FLogging == tlPause)) {
        const TTraceLogState prev = FLogging;
        SetLogging(tlOff);
        SetLogging(prev);
    }
}

// The direct recording calls do nothing while the port shuts down. Otherwise they need a
// dispatcher, which may open the port or raise, and each keeps FTracing or FLogging in step with
// what it did.
void TSerCustomComPort::InitTracing(uint32_t NumEntries)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->InitTracing(NumEntries));
    FTracing = tlOn;
}

void TSerCustomComPort::DumpTrace(const QString& FName, bool InHex)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->DumpTrace(FName, InHex, FTraceAllHex));
}

// NewState is stored as given after the write; the dispatcher's recording is not changed to match
// it.
void TSerCustomComPort::AppendTrace(const QString& FName, bool InHex, TTraceLogState NewState)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->AppendTrace(FName, InHex, FTraceAllHex));
    FTracing = NewState;
}

void TSerCustomComPort::ClearTracing()
{
    if (!ShuttingDown())
        ValidDispatcher()->ClearTracing();
}

void TSerCustomComPort::AbortTracing()
{
    if (!ShuttingDown()) {
        ValidDispatcher()->AbortTracing();
        FTracing = tlOff;
    }
}

void TSerCustomComPort::StartTracing()
{
    if (!ShuttingDown())
        ValidDispatcher()->StartTracing();
}

void TSerCustomComPort::StopTracing()
{
    if (!ShuttingDown())
        ValidDispatcher()->StopTracing();
}

void TSerCustomComPort::AddTraceEntry(char CurEntry, uint8_t CurCh)
{
    if (!ShuttingDown())
        ValidDispatcher()->AddTraceEntry(CurEntry, CurCh);
}

void TSerCustomComPort::InitLogging(uint32_t Size)
{
    if (ShuttingDown())
        return;
    ValidDispatcher()->InitDispatchLogging(Size);
    FLogging = tlOn;
}

void TSerCustomComPort::DumpLog(const QString& FName, bool InHex)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->DumpDispatchLog(FName, InHex, FLogAllHex));
}

void TSerCustomComPort::AppendLog(const QString& FName, bool InHex, TTraceLogState NewState)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->AppendDispatchLog(FName, InHex, FLogAllHex));
    FLogging = NewState;
}

void TSerCustomComPort::ClearLogging()
{
    if (!ShuttingDown())
        ValidDispatcher()->ClearDispatchLogging();
}

void TSerCustomComPort::AbortLogging()
{
    if (!ShuttingDown()) {
        ValidDispatcher()->AbortDispatchLogging();
        FLogging = tlOff;
    }
}

void TSerCustomComPort::StartLogging()
{
    if (!ShuttingDown())
        ValidDispatcher()->StartDispatchLogging();
}

void TSerCustomComPort::StopLogging()
{
    if (!ShuttingDown())
        ValidDispatcher()->StopDispatchLogging();
}

void TSerCustomComPort::AddStringToLog(const QByteArray& S)
{
    if (!ShuttingDown())
        ValidDispatcher()->AddStringToLog(S);
}

// ---------------------------------------------------------------------------
// Reading and writing

bool TSerCustomComPort::CharReady()
{
    // The read and write calls below return false, 0 or nothing during a deferred close instead of
    // touching the old dispatcher.
    if (ShuttingDown())
        return false;
    return ValidDispatcher()->CharReady();
}

uint8_t TSerCustomComPort::PeekChar(uint16_t Count)
{
    if (ShuttingDown())
        return 0;
    uint8_t c = 0;
    Check(ValidDispatcher()->PeekChar(c, Count));
    return c;
}

// A 0 returned here can also be a zero byte that was received.
uint8_t TSerCustomComPort::GetChar()
{
    if (ShuttingDown())
        return 0;
    uint8_t c = 0;
    Check(ValidDispatcher()->GetChar(c));
    return c;
}

void TSerCustomComPort::PeekBlock(void* Block, uint16_t Len)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->PeekBlock(static_cast<uint8_t*>(Block), Len));
}

void TSerCustomComPort::GetBlock(void* Block, uint16_t Len)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->GetBlock(static_cast<uint8_t*>(Block), Len));
}

void TSerCustomComPort::PutChar(uint8_t C)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->PutChar(C));
}

void TSerCustomComPort::PutString(const QByteArray& S)
{
    if (ShuttingDown())
        return;
    // An empty string needs the port too: it opens it under AutoOpen.
    TSerBaseDispatcher* d = ValidDispatcher();
    if (!S.isEmpty())
        Check(d->PutString(S));
}

// Sent through ToPortCodePage, one byte per character.
void TSerCustomComPort::PutString(const QString& S)
{
    PutString(ToPortCodePage(S));
}

void TSerCustomComPort::PutBlock(const void* Block, uint16_t Len)
{
    if (ShuttingDown())
        return;
    Check(ValidDispatcher()->PutBlock(static_cast<const uint8_t*>(Block), Len));
}

void TSerCustomComPort::FlushInBuffer()
{
    if (!ShuttingDown())
        Check(ValidDispatcher()->FlushInBuffer());
}

void TSerCustomComPort::FlushOutBuffer()
{
    if (!ShuttingDown())
        Check(ValidDispatcher()->FlushOutBuffer());
}

void TSerCustomComPort::SendBreak(uint16_t Ticks, bool Yield)
{
    if (!ShuttingDown())
        ValidDispatcher()->SendBreak(Ticks, Yield);
}

void TSerCustomComPort::SetBreak(bool BreakOn)
{
    if (!ShuttingDown())
        ValidDispatcher()->SetBreak(BreakOn);
}

void TSerCustomComPort::ProcessCommunications()
{
    if (!ShuttingDown())
        Check(ValidDispatcher()->ProcessCommunications());
}

// ---------------------------------------------------------------------------
// Triggers

uint16_t TSerCustomComPort::AddDataTrigger(const QByteArray& Data, bool IgnoreCase)
{
    // Data longer than MaxTrigData raises ecTriggerTooLong. The handle is what Check gives back,
    // and it is 0 while the port shuts down.
    if (ShuttingDown())
        return 0;
    if (Data.size() > MaxTrigData)
        RaiseSerError(ecTriggerTooLong);
    return static_cast<uint16_t>(Check(ValidDispatcher()->AddDataTriggerLen(Data, IgnoreCase, static_cast<int>(Data.size()))));
}

uint16_t TSerCustomComPort::AddTimerTrigger()
{
    if (ShuttingDown())
        return 0;
    return static_cast<uint16_t>(Check(ValidDispatcher()->AddTimerTrigger()));
}

uint16_t TSerCustomComPort::AddStatusTrigger(uint16_t SType)
{
    if (ShuttingDown())
        return 0;
    return static_cast<uint16_t>(Check(ValidDispatcher()->AddStatusTrigger(SType)));
}

// Removing triggers is ignored unless the port is open and never opens it.
void TSerCustomComPort::RemoveTrigger(uint16_t Handle)
{
    if (FPortState == psOpen)
        Check(FDispatcher->RemoveTrigger(Handle));
}

void TSerCustomComPort::RemoveAllTriggers()
{
    if (FPortState == psOpen) {
        FDispatcher->RemoveAllTriggers();
        // The stored length goes back to 0 to match, so a later open sends 0.
        FTriggerLength = 0;
    }
}

void TSerCustomComPort::SetTimerTrigger(uint16_t Handle, int32_t Ticks, bool Activate)
{
    if (!ShuttingDown())
        Check(ValidDispatcher()->SetTimerTrigger(Handle, Ticks, Activate));
}

void TSerCustomComPort::SetStatusTrigger(uint16_t Handle, uint16_t Value, bool Activate)
{
    if (!ShuttingDown())
        Check(ValidDispatcher()->SetStatusTrigger(Handle, Value, Activate));
}

// ---------------------------------------------------------------------------
// Status

TFlowControlState TSerCustomComPort::FlowState()
{
    // The dispatcher is fetched before the shutdown test, so this may open an AutoOpen port. The
    // hardware state is used unless it is 1, in which case the software state is asked: hardware 1
    // and software 6 give fcXOutHold, and hardware 4 gives fcCtsHold at once. Unknown numbers read
    // fcOff.
    TSerBaseDispatcher* d = ValidDispatcher();
    if (ShuttingDown())
        return fcOff;
    const int hw = d->HWFlowState();
    const int state = hw != 1 ? hw : d->SWFlowState();
    switch (state) {
    case 1: return fcOff;
    case 2: return fcOn;
    case 3: return fcDsrHold;
    case 4: return fcCtsHold;
    case 5: return fcDcdHold;
    case 6: return fcXOutHold;
    case 7: return fcXInHold;
    case 8: return fcXBothHold;
    default: return fcOff;
    }
}

uint8_t TSerCustomComPort::ModemStatus()
{
    TSerBaseDispatcher* d = ValidDispatcher();
    if (ShuttingDown())
        return 0;
    return d->GetModemStatus();
}

// These read false unless the port is open. They use FDispatcher directly, so they never open the
// port.
bool TSerCustomComPort::DSR() { return FPortState == psOpen && FDispatcher->CheckDSR(); }
bool TSerCustomComPort::CTS() { return FPortState == psOpen && FDispatcher->CheckCTS(); }
bool TSerCustomComPort::RI() { return FPortState == psOpen && FDispatcher->CheckRI(); }
bool TSerCustomComPort::DCD() { return FPortState == psOpen && FDispatcher->CheckDCD(); }
bool TSerCustomComPort::DeltaDSR() { return FPortState == psOpen && FDispatcher->CheckDeltaDSR(); }
bool TSerCustomComPort::DeltaCTS() { return FPortState == psOpen && FDispatcher->CheckDeltaCTS(); }
bool TSerCustomComPort::DeltaRI() { return FPortState == psOpen && FDispatcher->CheckDeltaRI(); }
bool TSerCustomComPort::DeltaDCD() { return FPortState == psOpen && FDispatcher->CheckDeltaDCD(); }

uint16_t TSerCustomComPort::LineError()
{
    return FPortState == psOpen ? static_cast<uint16_t>(FDispatcher->GetLineError()) : 0;
}

bool TSerCustomComPort::LineBreak()
{
    return FPortState == psOpen && FDispatcher->CheckLineBreak();
}

int TSerCustomComPort::InBuffUsed()
{
    return FPortState == psOpen ? FDispatcher->InBuffUsed() : 0;
}

// Closed, the free space reads DispatchBufferSize here and FOutSize in OutBuffFree.
int TSerCustomComPort::InBuffFree()
{
    return FPortState == psOpen ? FDispatcher->InBuffFree() : DispatchBufferSize;
}

int TSerCustomComPort::OutBuffUsed()
{
    return FPortState == psOpen ? FDispatcher->OutBuffUsed() : 0;
}

// Polls the bytes not yet sent once per tick and returns true when they reach zero. Each change in
// the count restarts the stall clock; -1 at the start makes the first reading count as a change.
// With StallMs 500: 100 left, then 60 at 50 ms, still 60 at 550 ms gives false. The wait also ends
// false when the port stops working, on DelayTicks returning 18, or when the application closes.
bool TSerCustomComPort::WaitOutputSent(int StallMs)
{
    int left = -1;
    uint64_t since = OsMonotonicMs();
    while (Working()) {
        const int now = FDispatcher->OutputNotSent();
        if (now == 0)
            return true;
        // Any change is the line taking bytes: on a serial line the
        // driver's queue goes down as it sends and up as more is written.
        if (now != left) {
            left = now;
            since = OsMonotonicMs();
        } else if (OsMonotonicMs() - since >= static_cast<uint64_t>(StallMs)) {
            return false;
        }
        if (DelayTicks(1, true) == 18 || QCoreApplication::closingDown())
            return false;
    }
    return false;
}

int TSerCustomComPort::OutBuffFree()
{
    return FPortState == psOpen ? FDispatcher->OutBuffFree() : FOutSize;
}

uint32_t TSerCustomComPort::LastWinError()
{
    return FDispatcher ? FDispatcher->LastWinError() : 0;
}

// ---------------------------------------------------------------------------
// String waits

void TSerCustomComPort::PrepareWait()
{
    // BeginWait runs once; the flag tells the next WaitForMultiString not to begin again, and
    // FinishClose clears it.
    TSerBaseDispatcher* d = ValidDispatcher();
    if (!WaitPrepped)
        d->BeginWait();
    WaitPrepped = true;
}

// Index is how many bytes of the text, in the code page, match so far. A mismatch starts again,
// counting the byte as the first one when it equals s[0]. For "ABC" the input A, B, A, B, C goes
// 1, 2, 1, 2, 3, which returns true and resets Index. Case is folded only for ASCII a-z, and an
// empty text matches at once.
bool TSerCustomComPort::CheckForString(uint16_t& Index, uint8_t C, const QString& S, bool IgnoreCase)
{
    const QByteArray s = ToPortCodePage(S);
    if (s.isEmpty())
        return true;
    auto same = [IgnoreCase](uint8_t A, uint8_t B) {
        if (IgnoreCase) {
            if (A >= 'a' && A <= 'z')
                A = static_cast<uint8_t>(A - 32);
            if (B >= 'a' && B <= 'z')
                B = static_cast<uint8_t>(B - 32);
        }
        return A == B;
    };
    if (same(C, static_cast<uint8_t>(s[Index])))
        ++Index;
    else
        Index = same(C, static_cast<uint8_t>(s[0])) ? 1 : 0;
    if (Index >= s.size()) {
        Index = 0;
        return true;
    }
    return false;
}

int TSerCustomComPort::WaitForMultiString(const QString& S, int Timeout, bool Yield, bool IgnoreCase, char SepChar)
{
    // No more than 127 parts are kept. The result is the 1-based number of the first part
    // received, so for "OK|ERROR" split on '|', receiving ERROR gives 2. Timeout, a close or the
    // application closing give 0.
    const QStringList parts = S.split(QLatin1Char(SepChar)).mid(0, 127);
    if (S.isEmpty())
        return 1;
    // A close still pending keeps the old dispatcher only until the hidden
    // window finishes the close, which a yielding wait would let it do under
    // the wait's feet: such a wait finds nothing, as the port's other reads
    // while it shuts down, and gives back the hold a PrepareWait took.
    if (FPortState == psShuttingDown) {
        if (WaitPrepped && FDispatcher)
            FDispatcher->EndWait();
        WaitPrepped = false;
        return 0;
    }
    TSerBaseDispatcher* d = ValidDispatcher();
    // A prepared wait is used up here, so each PrepareWait serves one wait.
    if (!WaitPrepped)
        d->BeginWait();
    WaitPrepped = false;
    // A close asked for during the wait, by OnWaitChar or by a message the
    // wait handles, ends the wait: the hidden window may already have
    // finished the close and freed the dispatcher read here.
    const uint32_t closes = FClosesBegun;
    // Each part keeps its own match position.
    std::vector<uint16_t> index(static_cast<size_t>(parts.size()), 0);
    EventTimer et;
    NewTimer(et, Timeout);
    int found = 0;
    while (!found && FClosesBegun == closes && !TimerExpired(et) && !QCoreApplication::closingDown()) {
        if (d->CharReady()) {
            uint8_t c = 0;
            Check(d->GetChar(c));
            // OnWaitChar may close the port; the loop then ends on the close counter before
            // reading the dispatcher again.
            WaitChar(c);
            // When two parts complete on the same byte, the lower number wins.
            for (int i = 0; i < parts.size() && !found; ++i)
                if (CheckForString(index[static_cast<size_t>(i)], c, parts[i], IgnoreCase))
                    found = i + 1;
        } else {
            // Yielding lets messages run, MsgPortClosing among them; the 1 ms sleep keeps the loop
            // from spinning.
            if (Yield)
                SafeYield();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // (a close still under way keeps the dispatcher until the window ends it)
    if (FClosesBegun == closes || (FPortState == psShuttingDown && FDispatcher.get() == d))
        d->EndWait();
    return found;
}

bool TSerCustomComPort::WaitForString(const QString& S, int Timeout, bool Yield, bool IgnoreCase)
{
    if (S.isEmpty())
        return true;
    // The '\0' separator keeps a text without that character as one part, and only its being found
    // gives true.
    return WaitForMultiString(S, Timeout, Yield, IgnoreCase, '\0') == 1;
}

// ---------------------------------------------------------------------------
// Assign

void TSerCustomComPort::Assign(TSerCustomComPort* Source)
{
    // A null source changes nothing.
    if (!Source)
        return;
    // The port takes the other's settings closed: an open one would go on
    // with the old port and line while it reads closed.
    if (FPortState == psOpen)
        SetOpen(false);
    // Copies of the other's entries: taking a user off one port leaves the
    // other's entry alone. The entries replaced are off this port.
    std::vector<TUserRef> Users;
    // The entries are copied, not shared; the port's old entries are marked Removed so a
    // notification already walking them skips them.
    for (const TUserRef& e : Source->UserList)
        Users.push_back(std::make_shared<TUserEntry>(*e));
    for (const TUserRef& e : UserList)
        e->Removed = true;
    UserList = std::move(Users);
    // An open source's triggers are saved for this port's next open.
    if (Source->FPortState == psOpen && Source->FDispatcher) {
        Source->FDispatcher->SaveTriggers(SaveTriggerBuffer);
        CopyTriggers = true;
    }
    FDeviceLayer = Source->FDeviceLayer;
    FComNumber = Source->FComNumber;
    FComPath = Source->FComPath;
    FBaud = Source->FBaud;
    FParity = Source->FParity;
    FDataBits = Source->FDataBits;
    FStopBits = Source->FStopBits;
    FInSize = Source->FInSize;
    FOutSize = Source->FOutSize;
    FHWFlowOptions = Source->FHWFlowOptions;
    FSWFlowOptions = Source->FSWFlowOptions;
    FXOnChar = Source->FXOnChar;
    FXOffChar = Source->FXOffChar;
    FBufferFull = Source->FBufferFull;
    FBufferResume = Source->FBufferResume;
    FTracing = Source->FTracing;
    FTraceSize = Source->FTraceSize;
    FTraceName = Source->FTraceName;
    FTraceHex = Source->FTraceHex;
    FTraceAllHex = Source->FTraceAllHex;
    FLogging = Source->FLogging;
    FLogSize = Source->FLogSize;
    FLogName = Source->FLogName;
    FLogHex = Source->FLogHex;
    FLogAllHex = Source->FLogAllHex;
    FTriggerLength = Source->FTriggerLength;
    FAutoOpen = Source->FAutoOpen;
    FPromptForPort = Source->FPromptForPort;
    FRS485Mode = Source->FRS485Mode;
    FThreadBoost = Source->FThreadBoost;
    FDTR = Source->FDTR;
    FRTS = Source->FRTS;
    FTapiMode = Source->FTapiMode;
    // Force is copied as well.
    Force = Source->Force;
    // The trigger handlers go through their setters so UpdateHandlerFlag runs; on a closed port
    // that waits for InitPort.
    SetOnTrigger(Source->FOnTrigger);
    SetOnTriggerAvail(Source->FOnTriggerAvail);
    SetOnTriggerData(Source->FOnTriggerData);
    SetOnTriggerStatus(Source->FOnTriggerStatus);
    SetOnTriggerTimer(Source->FOnTriggerTimer);
    OnPortOpen = Source->OnPortOpen;
    OnPortClose = Source->OnPortClose;
    // The copy stays closed whatever the source's state.
    FOpen = false;
}

// ---------------------------------------------------------------------------
// Probing

bool IsPortAvailable(uint32_t ComNumber)
{
    // Uses the global choices of probing through a dispatcher and of reporting ports in use.
    return IsPortAvailableWith(ComNumber, UseDispatcherForAvail, ShowPortsInUse);
}

bool IsPortAvailableWith(uint32_t ComNumber, bool ThroughDispatcher, bool PortsInUse)
{
    // Port 0 is never available. Otherwise the port is checked in one of four ways: a throwaway
    // dispatcher's CheckPort, a trial open with 64-byte buffers, an existence check, or a trial
    // open of a TCommDevice. Any exception reads as not available.
    if (ComNumber == 0)
        return false;
    try {
        const QString name = CommPortPath(static_cast<int>(ComNumber));
        if (ThroughDispatcher) {
            TSerWin32Dispatcher probe(nullptr);
            if (PortsInUse)
                return probe.CheckPort(name);
            if (probe.OpenCom(name, 64, 64) < 0)
                return false;
            probe.CloseCom();
            return true;
        }
        if (PortsInUse)
            return CommPortExists(name);
        TCommDevice device;
        if (!device.Open(name))
            return false;
        device.Close();
        return true;
    } catch (...) {
        return false;
    }
}

QStringList AvailableComPorts()
{
    QStringList ports;
    // Probes ports 1 to 50 one by one, so in the trial-open modes each port is opened and closed
    // in turn; found ports are listed as "COMn".
    for (uint32_t n = 1; n <= 50; ++n)
        if (IsPortAvailable(n))
            ports << QStringLiteral("COM%1").arg(n);
    return ports;
}
