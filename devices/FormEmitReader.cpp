// TFormEmitReader: the card reader's device control and the repeat filter.

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "core/vrkMainGlyphs.h"
#include "core/vrkProgramToolbars.h"
#include "core/vrkStateIcons.h"
#include "components/framed/FcToolbar.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/serial/SerComPort.h"
#include "devices/serial/SerErrors.h"
#include "devices/vrkCheckInDialogLink.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkFinishDeskHost.h"
#include "devices/vrkFinishDialogLink.h"
#include "devices/vrkReceiptPrinter.h"
#include "devices/vrkResultBoard.h"
#include "resources/ProgramTexts.h"
#include "platform/rtl/Exception.h"
#include "platform/comm/CommPorts.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/SafeguardTexts.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <utility>

TFormEmitReader* formEmitReader = nullptr;

namespace {

// A dialog of a card read has its read in hand from the moment it starts
// opening until it is done: the check-in (which opens its run, and may ask
// about it, before its window shows), the finish dialog beside the result
// board, or either dialog with reading turned on meanwhile (the board's
// next-card wait at the start desk waits only for the finish dialog). The
// next card waits for it, as for a dialog shown modally with reading off:
// dispatched at once, it would be opened in the dialog already open, over the
// read the operator is handling there.
bool ReadDialogOpen()
{
    return ReadDialogOpening() || (FinishDialog() && FinishDialog()->Showing())
           || (CheckInDialog() && CheckInDialog()->Showing());
}

const QString kMenuOk = QStringLiteral("MENU3_OK");
const QString kMenuExclamation = QStringLiteral("MENU3_EXLAMATION");
const QString kMenuQuestion = QStringLiteral("MENU3_QUESTION");
const QString kMenuGray = QStringLiteral("MENU3_GRAY");

void Guidance(const QString& State)
{
    if (finishDeskHost)
        finishDeskHost->MenuShow(State);
}

void PrintActionEnabled(bool Enabled)
{
    if (finishDeskHost)
        finishDeskHost->SetPrintBadgeEnabled(Enabled);
}

// A choice the device file cannot take (a read-only file or folder, a full
// disk) is told in a box and the day log, as a settings choice is: the
// operator learns that it will not be there at the next start. The choice
// holds for this run.
void WriteDeviceString(const QString& Section, const QString& Key, const QString& Value)
{
    try {
        WriteString_Ini(DeviceIniFile(), Section, Key, Value);
    } catch (const Exception& e) {
        do_message(true, txt::IniWriteFailed + e.Message(), MSG_WARNING);
    }
}

void WriteDeviceInt(const QString& Section, const QString& Key, int Value)
{
    try {
        WriteInteger_Ini(DeviceIniFile(), Section, Key, Value);
    } catch (const Exception& e) {
        do_message(true, txt::IniWriteFailed + e.Message(), MSG_WARNING);
    }
}

}  // namespace

TFormEmitReader::TFormEmitReader(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormEmitReader"));
    SetCaption(fdtxt::DevicesCaption);
    SetBorderStyle(bsDialog);
    SetBounds(centreleft(420), centretop(250), 420, 250);
    if (!current250Read)
        current250Read = new T250Read();
    FPostGuard = std::make_unique<QObject>();
    SerComPort1 = new TSerComPort(this);
    SerComPort1->SetName(QStringLiteral("SerComPort1"));
    SerComPort1->SetBaud(9600);
    SerComPort1->SetOnTriggerAvail(
        [this](TSerCustomComPort* CP, uint16_t Count) { SerComPort1TriggerAvail(CP, Count); });
    SerComPort1->OnThreadError = [this](TSerCustomComPort*, int Code) { ReaderLost(Code); };
    // A reader that went away is looked for once a second: a USB adapter
    // plugged back in is announced by the system as well, but a port the
    // system does not announce (a symbolic name, a pseudo-terminal) comes
    // back only by being there again.
    FReaderWatch = new TTimer(this);
    FReaderWatch->SetEnabled(false);
    FReaderWatch->SetInterval(1000);
    FReaderWatch->OnTimer = [this](TComponent*) { CheckReaderReturned(); };
    // A reader under a name of its own (a link to the simulator's terminal,
    // the by-id names) is followed while it is open: the name pointed at
    // another device says that the reader is there now.
    FReaderNameWatch = new TTimer(this);
    FReaderNameWatch->SetEnabled(false);
    FReaderNameWatch->SetInterval(1000);
    FReaderNameWatch->OnTimer = [this](TComponent*) { CheckReaderName(); };
    FKeptReadWatch = new TTimer(this);
    FKeptReadWatch->SetInterval(5000);
    FKeptReadWatch->OnTimer = [this](TComponent*) { DispatchKeptRead(); };
    // The program ending (closed, or a signal) ends the processing as well,
    // with the database still open.
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, FPostGuard.get(),
                         [this] { KeepHeldCards(); });
    BuildLayout();
}

TFormEmitReader::~TFormEmitReader()
{
    // The port closes after this form's own parts are gone.
    SerComPort1->OnThreadError = nullptr;
    if (formEmitReader == this)
        formEmitReader = nullptr;
}

void TFormEmitReader::BuildLayout()
{
    auto label = [this](const QString& Caption, int Top) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(Caption);
        l->SetBounds(16, Top + 4, 120, 17);
        return l;
    };
    auto combo = [this](const QString& Name, int Top) {
        auto* c = new TComboBox(this);
        c->SetName(Name);
        c->SetParent(this);
        c->SetStyle(csDropDownList);
        c->SetBounds(150, Top, 250, 23);
        return c;
    };
    label(QStringLiteral("Lukulaite"), 16);
    cbbLukulaite = combo(QStringLiteral("cbbLukulaite"), 16);
    cbbLukulaite->SetItems({fdtxt::ReaderType250});
    label(QStringLiteral("Lukulaitteen portti"), 48);
    cbbLukulaiteCom = combo(QStringLiteral("cbbLukulaiteCom"), 48);
    label(QStringLiteral("Kuittitulostin"), 88);
    cbbTulostin = combo(QStringLiteral("cbbTulostin"), 88);
    cbbTulostin->SetItems({fdtxt::PrinterTypeMtr2, fdtxt::PrinterTypeEpr3, fdtxt::PrinterTypeWoosim});
    label(QStringLiteral("Tulostimen portti"), 120);
    cbbTulostinCom = combo(QStringLiteral("cbbTulostinCom"), 120);
    BuildGuidanceLine();
    btnOK = new TButton(this);
    btnOK->SetName(QStringLiteral("btnOK"));
    btnOK->SetParent(this);
    btnOK->SetCaption(QStringLiteral("OK"));
    btnOK->SetBounds(325, 192, 75, 25);
    btnOK->OnClick = [this](TComponent*) { Close(); };
    // Every choice is written as it is made, so Escape leaves the form as OK does.
    btnOK->SetCancel(true);
    cbbLukulaite->OnChange = [this](TComponent* S) { cbbLukulaiteChange(S); };
    cbbLukulaiteCom->OnChange = [this](TComponent* S) { cbbLukulaiteComChange(S); };
    cbbTulostin->OnChange = [this](TComponent* S) { cbbTulostinChange(S); };
    cbbTulostinCom->OnChange = [this](TComponent* S) { cbbTulostinComChange(S); };
    if (ProgramState()) {
        cbbLukulaite->SetItemIndex(ProgramState()->n_chip_reader_device == 0 ? 0 : -1);
        cbbTulostin->SetItemIndex(ProgramState()->n_chip_printer_type);
    }
}

// The main window's device step in small: its state icon and the "Virkistä"
// button, shown while the main window shows the device step.
void TFormEmitReader::BuildGuidanceLine()
{
    imgDeviceState = MakeStateIcon(this, this, "imgDeviceState", siQuestion, 16, 190);
    imgDeviceState->SetHint(fdtxt::ReaderStateHint);
    imgDeviceState->SetShowHint(true);
    imgDeviceState->SetVisible(false);
    lblDevices = new TLabel(this);
    lblDevices->SetName(QStringLiteral("lblDevices"));
    lblDevices->SetParent(this);
    // Beside the bar, as the main window's device step shows its two lines
    // (reader and printer with their ports).
    lblDevices->SetBounds(126, 160, 190, 40);
    lblDevices->SetVisible(false);
    // A framed tool bar as the main window's steps have: the state icon and
    // the "Virkistä" button.
    ilDevices = MakeMainGlyphs(this);
    tlbDevices = progbars::MakeToolbar(this, this, "tlbDevices", ilDevices, 50);
    tlbDevices->SetAlign(alNone);
    tlbDevices->SetBounds(8, 156, 112, 54);
    imgDeviceState->SetParent(tlbDevices);
    progbars::AddSpacer(this, tlbDevices, "spcDevices");
    tlbDevices->SetVisible(false);
}

void TFormEmitReader::SetRefreshAction(TBasicAction* Action)
{
    auto* a = dynamic_cast<TAction*>(Action);
    if (!a)
        return;
    // The form's button says "Virkistä" whatever the action's longer caption.
    tbtnVirkista = progbars::MakeOwnCaptionButton(this, tlbDevices, "tbtnVirkista", a, fdtxt::Virkista, 72, 50,
                                                  mgDevicesRefresh, DisabledGlyph(mgDevicesRefresh));
    // In the form's own font: the main window's large captions would dwarf
    // the form's lists beside it.
    progbars::InParentFont(tbtnVirkista);
    tlbDevices->Realign();
}

void TFormEmitReader::ShowGuidance(bool Visible, TStateIcon Icon, const QString& DeviceText)
{
    ShowStateIcon(imgDeviceState, Icon);
    imgDeviceState->SetVisible(Visible);
    tlbDevices->SetVisible(Visible);
    // As wide as the icon and the button: a narrower bar would cut the
    // button and offer its overflow button for controls that all show.
    if (Visible)
        tlbDevices->SetWidth(progbars::RowWidth(tlbDevices));
    tlbDevices->Realign();
    // The text is kept in step with the main window's device line, which
    // shows it; on this form the lists name the reader and printer ports.
    lblDevices->SetCaption(DeviceText);
}

QString TFormEmitReader::CardKey(const QString& EmitString)
{
    const QString field4 = SplitString(EmitString, QLatin1Char(',')).value(3);
    const QString piece = Copy(field4, 2, 20);
    return Copy(piece, 1, piece.length() - 1);
}

bool TFormEmitReader::OpenPort()
{
    try {
        FReaderDevice.Opening(SerComPort1->ComPath());
        SerComPort1->SetOpen(true);
        FReaderNameWatch->SetEnabled(true);
        return true;
    } catch (const Exception& e) {
        // A port that vanished or is held by another program: the reader
        // stays stopped and the operator is told why.
        FEmitDeviceStarted = false;
        FEmitDeviceEnabled = false;
        FOpenRefused = true;
        do_message(true, fdtxt::ReaderPortOpenFailed.arg(SerComPort1->ComPath(), e.Message()), MSG_ERROR);
        return false;
    }
}

void TFormEmitReader::StartDevice()
{
    KeptReadsAtStart();
    if (!FEmitDeviceStarted) {
        const int device = ProgramState() ? ProgramState()->n_chip_reader_device : 0;
        const bool typeOk = device == 0 || device == 1;
        const bool portOk = cbbLukulaiteCom->ItemIndex() >= 0;
        if (!typeOk)
            do_message(true, fdtxt::ReaderNotSupported, MSG_ERROR);
        else if (!portOk)
            do_message(true, fdtxt::ReaderPortMissing, MSG_WARNING);
        else {
            const QString path = ProgramState() ? ProgramState()->n_chip_reader_com : cbbLukulaiteCom->Text();
            SerComPort1->SetComPath(path.isEmpty() ? cbbLukulaiteCom->Text() : path);
            FEmitDeviceStarted = true;
            FEmitDeviceEnabled = !FReadingHeld;
            if (OpenPort()) {
                // (a reader that went away and is back is no longer looked for)
                FReaderWatch->SetEnabled(false);
                do_message(false,
                           fdtxt::ReaderStarted + QStringLiteral(" (") + SerComPort1->ComPath() + QStringLiteral(": ") +
                               cbbLukulaite->Text() + QStringLiteral(")"),
                           MSG_INFORMATION);
                Guidance(kMenuOk);
            }
        }
        if (!FEmitDeviceStarted) {
            Guidance(cbbLukulaiteCom->ItemIndex() >= 0 ? kMenuExclamation : kMenuQuestion);
            return;
        }
    }
    CheckPrinterPort();
}

void TFormEmitReader::CheckPrinterPort()
{
    if (cbbTulostinCom->Text() != cbbLukulaiteCom->Text()) {
        Guidance(kMenuOk);
        if (cbbTulostinCom->ItemIndex() < 0)
            PrintActionEnabled(false);
        return;
    }
    Guidance(kMenuQuestion);
    ClearPrinterPort();
}

void TFormEmitReader::ClearPrinterPort()
{
    cbbTulostinCom->SetItemIndex(-1);
    if (ProgramState())
        ProgramState()->n_chip_printer_com.clear();
    WriteDeviceString(QStringLiteral("CHIP_PRINTER"), QStringLiteral("COM"), QString());
    if (receiptPrinter)
        receiptPrinter->SetPort(QString());
    PrintActionEnabled(false);
}

void TFormEmitReader::StopDevice()
{
    // Stopped with the processing: no longer waited for. A device refresh
    // within the processing stops the reader as well; a reader that went away
    // stays looked for until it has started again, so that a start that
    // fails meanwhile (its port not there yet, or refusing to open) does not
    // end the waiting for it.
    if (ProcessedEvent() == 0) {
        FReaderWatch->SetEnabled(false);
        // (the next processing's first loss is told)
        FReaderAnswered = true;
        // (the next processing starts reading as any start does)
        FReadingHeld = false;
    }
    // A card put down while reading was off belongs to the processing it was
    // put down in: read after the next start it would be stored in whatever
    // event is processed then, so it is kept for its own. A device refresh
    // within the processing keeps it held.
    if (ProcessedEvent() != FHeldEvent)
        KeepHeldCards();
    if (ProcessedEvent() != FKeptReadsEvent)
        FKeptReadsEvent = 0;
    if (!FEmitDeviceStarted)
        return;
    FEmitDeviceStarted = false;
    FEmitDeviceEnabled = false;
    SerComPort1->SetOpen(false);
    do_message(false, fdtxt::ReaderStopped, MSG_INFORMATION);
    Guidance(kMenuQuestion);
}

void TFormEmitReader::EnableDevice()
{
    // What arrived while reading was off is taken now rather than dropped by
    // closing the port: closing would also drop the bytes still on their way
    // from the line, which may be the whole of the next runner's card. The
    // card in hand still lying on the reader is passed over; another card is
    // held and read below.
    if (FEmitDeviceStarted && !FEmitDeviceEnabled && SerComPort1->Open()) {
        try {
            TakeWhileDisabled(SerComPort1, SerComPort1->InBuffUsed());
        } catch (const Exception& e) {
            do_message(false, txt::ChipReaderHandlingFailed + e.Message(), MSG_ERROR);
        }
    }
    FEmitDeviceEnabled = true;
    FReadingHeld = false;
    // The dialog of the read before has ended: what it stored is stored. Not
    // while it is still open (the board's next-card wait turns reading on
    // inside a check-in): cancelled, it gives back the kept reads it took.
    if (DataModule1 && !ReadDialogOpen())
        DataModule1->KeptReadsSettled();
    const bool reading = FEmitDeviceStarted && (SerComPort1->Open() || OpenPort());
    Guidance(reading ? kMenuOk : cbbLukulaiteCom->ItemIndex() >= 0 ? kMenuExclamation : kMenuQuestion);
    // Not from inside the dispatch that is ending now. A held card is a whole
    // read: it is read also while a reader that went away is waited for.
    if ((reading || WatchingForReader()) && HeldCardDue() >= 0)
        QTimer::singleShot(0, FPostGuard.get(), [this] { DispatchHeldCard(); });
    else if (reading && DataModule1 && !DataModule1->KeptReadList().isEmpty())
        QTimer::singleShot(0, FPostGuard.get(), [this] { DispatchKeptRead(); });
}

void TFormEmitReader::DisableDevice()
{
    FEmitDeviceEnabled = false;
    FReadingHeld = true;
}

void TFormEmitReader::LeaveDisabled()
{
    FReadingHeld = false;
}

void TFormEmitReader::ReaderLost(int ErrorCode)
{
    if (!FEmitDeviceStarted)
        return;
    // The reader counts as stopped at once, so that nothing waits on it and
    // the guidance asks for attention while the operator reads the message;
    // closing the port lets go of the device, so that it can come back.
    FLostPort = SerComPort1->ComPath();
    FEmitDeviceStarted = false;
    FEmitDeviceEnabled = false;
    // The frame under way is cut off. The cards held stay: each is a whole
    // read, its runner most likely gone with the card, and it is read when
    // reading comes on, as after any dialog.
    current250Read->NewFrame();
    try {
        SerComPort1->SetOpen(false);
    } catch (const Exception& e) {
        do_message(false, e.Message(), MSG_WARNING);
    }
    Guidance(kMenuExclamation);
    FReaderWatch->SetEnabled(true);
    // The failed port thread's own box ("Device read error"), then the cause
    // in Finnish; the serial layer's text and code stay in the day log for
    // whoever looks into the installation. One pull, one report: a port that
    // gave nothing since the last report is the same loss.
    do_message(false, PortErrorText(FLostPort, ErrorCode), MSG_WARNING);
    const bool tell = FReaderAnswered;
    FReaderAnswered = false;
    if (tell)
        TSerCustomComPort::ShowThreadError(ErrorCode);
    do_message(tell, fdtxt::ReaderLost.arg(FLostPort, fdtxt::ReaderLostCause), MSG_ERROR);
}

int64_t TFormEmitReader::ProcessedEvent()
{
    return ProgramState() ? ProgramState()->nCurrentProcessedEvent : 0;
}

QString TFormEmitReader::MainFunction()
{
    return ProgramState() ? ProgramState()->vc_main_function : QString();
}

void TFormEmitReader::KeepHeldCards()
{
    // The runner has most likely gone with the card, and the operator, who
    // was told that the card waits, hears of it again when that event is
    // processed at another function.
    for (const THeldCard& c : std::as_const(FHeldCards)) {
        if (!DataModule1)
            break;
        DataModule1->KeepRead(TKeptRead{FHeldEvent, c.Function, c.EmitString});
        do_message(false,
                   fdtxt::ReaderCardHeldKept.arg(CardKey(c.EmitString), c.Function == QLatin1String("LAHTO")
                                                                           ? txt::KeptFunctionStart
                                                                           : txt::KeptFunctionFinish),
                   MSG_WARNING);
    }
    FHeldCards.clear();
    current250Read->NewFrame();
}

bool TFormEmitReader::WatchingForReader() const
{
    return FReaderWatch->Enabled();
}

void TFormEmitReader::CheckReaderReturned()
{
    if (FEmitDeviceStarted || (ProgramState() && ProgramState()->nCurrentProcessedEvent == 0)) {
        FReaderWatch->SetEnabled(false);
        return;
    }
    if (!CommPortReturned(FLostPort))
        return;
    TakeReaderBack();
}

void TFormEmitReader::CheckReaderName()
{
    if (!FEmitDeviceStarted || !SerComPort1->Open()) {
        FReaderNameWatch->SetEnabled(false);
        return;
    }
    // The device open stays the reader until the device the name leads to
    // now counts as there by the rule of a reader come back: a link pointed
    // at a terminal another program uses is not the reader.
    const QString name = SerComPort1->ComPath();
    if (!FReaderDevice.Moved() || !CommPortReturned(name))
        return;
    do_message(false, fdtxt::ReaderNameMoved.arg(name, CommPortDevice(name)), MSG_INFORMATION);
    FReaderNameWatch->SetEnabled(false);
    FLostPort = name;
    TakeReaderBack();
}

void TFormEmitReader::TakeReaderBack()
{
    // Not looked for again while the refresh's boxes are open. A start that
    // fails at the open (another program took the port in the moment after
    // it was found free) leaves the reader looked for: the port counts as
    // back again only once it is free.
    FReaderWatch->SetEnabled(false);
    FOpenRefused = false;
    refreshDevices();
    if (FOpenRefused && !FEmitDeviceStarted && ProcessedEvent() != 0)
        FReaderWatch->SetEnabled(true);
}

void TFormEmitReader::SerComPort1TriggerAvail(TSerCustomComPort* CP, uint16_t Count)
{
    FReaderAnswered = FReaderAnswered || Count > 0;
    if (!FEmitDeviceEnabled || ReadDialogOpen()) {
        // Taken, not left on the line: a card put down while a dialog is open is held, never lost.
        TakeWhileDisabled(CP, Count);
        return;
    }
    ReadBegins();
    current250Read->HandleBytes(
        Count, [CP] { return static_cast<int>(CP->GetChar()); },
        [this](const QString& EmitString) { ProcessEmit(EmitString); });
}

void TFormEmitReader::ReadBegins()
{
    if (ProgramState() && ProgramState()->bResultBoardVisible && formResultBoard && finishDeskHost
        && finishDeskHost->ActiveProcessingTabCaption() == fdtxt::FinishTabCaption && !formResultBoard->ReadPanelVisible())
        formResultBoard->ShowReadPanel();
    if (finishDeskHost)
        finishDeskHost->ResetLastResultBox();
}

void TFormEmitReader::TakeWhileDisabled(TSerCustomComPort* CP, int Count)
{
    // The assembly stops after each card; go on to the end of the bytes.
    int taken = 0;
    const auto next = [CP, &taken] {
        ++taken;
        return static_cast<int>(CP->GetChar());
    };
    while (taken < Count) {
        const int before = taken;
        current250Read->HandleBytes(Count - taken, next, [this](const QString& E) { HoldCard(E); });
        if (taken == before)
            break;
    }
}

void TFormEmitReader::HoldCard(const QString& EmitString)
{
    // Every runner who put a card down while a dialog was open is read in
    // turn; a card still lying on the reader is held once at each function.
    const QString key = CardKey(EmitString);
    const QString function = MainFunction();
    const bool alreadyHeld = std::any_of(FHeldCards.cbegin(), FHeldCards.cend(), [&](const THeldCard& C) {
        return CardKey(C.EmitString) == key && C.Function == function;
    });
    if (key != FDispatchedKey && !alreadyHeld) {
        if (FHeldCards.isEmpty())
            FHeldEvent = ProcessedEvent();
        FHeldCards << THeldCard{EmitString, function};
        do_message(false, fdtxt::ReaderCardHeld + key, MSG_INFORMATION);
    }
    current250Read->NewFrame();
}

int TFormEmitReader::HeldCardDue() const
{
    const QString function = MainFunction();
    for (int i = 0; i < FHeldCards.size(); ++i)
        if (FHeldCards.at(i).Function == function)
            return i;
    return -1;
}

void TFormEmitReader::DispatchHeldCard()
{
    if (ProcessedEvent() != FHeldEvent)
        KeepHeldCards();
    const int due = HeldCardDue();
    if (due < 0 || !(FEmitDeviceStarted || WatchingForReader()) || !FEmitDeviceEnabled || ReadDialogOpen())
        return;
    // The next one follows when this one's dialog turns reading on again.
    // The runner at the board sees the card being read, as any other, and not
    // the end of the read before it.
    ReadBegins();
    const TRunnerAway away;
    ProcessEmit(FHeldCards.takeAt(due).EmitString);
}

void TFormEmitReader::HeldCardsAtSwitch()
{
    // A card waits for the desk function it was read at: a finish read
    // handled at the start desk would be taken for a check-in (and with
    // READ_FOREST "E" its run refused and deleted), a check-in read at the
    // finish for a finish. The operator hears which cards wait, and they are
    // read once the desk is back at their function.
    const QString function = MainFunction();
    if (function == FDeskFunction)
        return;
    FDeskFunction = function;
    QStringList waiting;
    QString heldAt;
    for (const THeldCard& c : FHeldCards)
        if (c.Function != function) {
            waiting << CardKey(c.EmitString);
            heldAt = c.Function;
        }
    if (!waiting.isEmpty()) {
        const QString text = fdtxt::ReaderCardsHeldElsewhere.arg(
            heldAt == QLatin1String("LAHTO") ? txt::KeptFunctionStart : txt::KeptFunctionFinish,
            waiting.join(QStringLiteral(", ")));
        QTimer::singleShot(0, FPostGuard.get(), [text] { do_message(true, text, MSG_WARNING); });
    }
    if (HeldCardDue() >= 0)
        QTimer::singleShot(0, FPostGuard.get(), [this] { DispatchHeldCard(); });
}

void TFormEmitReader::KeptReadsAtStart()
{
    // Once per processing: its kept reads are offered again, and the operator
    // hears of those that wait for another event or function (they are not
    // stored here).
    if (!DataModule1 || ProcessedEvent() == 0 || ProcessedEvent() == FKeptReadsEvent)
        return;
    FKeptReadsEvent = ProcessedEvent();
    FKeptReadsFunction = MainFunction();
    DataModule1->KeptReadsNewProcessing();
    TellKeptReadsElsewhere();
}

void TFormEmitReader::KeptReadsAtSwitch()
{
    // Turned from "Maali" to "Lähtö" or back, the desk leaves the reads kept
    // for the function it left waiting: the operator, told at the refusal that
    // they are processed once the database stores again, hears that they wait
    // for that function now.
    const QString function = MainFunction();
    if (!DataModule1 || ProcessedEvent() == 0 || ProcessedEvent() != FKeptReadsEvent || function == FKeptReadsFunction)
        return;
    FKeptReadsFunction = function;
    TellKeptReadsElsewhere();
}

void TFormEmitReader::TellKeptReadsElsewhere()
{
    const QString elsewhere = DataModule1->KeptReadsElsewhere();
    if (!elsewhere.isEmpty())
        QTimer::singleShot(0, FPostGuard.get(), [elsewhere] { do_message(true, elsewhere, MSG_WARNING); });
}

void TFormEmitReader::DispatchKeptRead()
{
    if (!DataModule1 || !FEmitDeviceStarted || !FEmitDeviceEnabled || HeldCardDue() >= 0 || ReadDialogOpen())
        return;
    const QString kept = DataModule1->TakeKeptRead();
    if (kept.isEmpty())
        return;
    const QString key = CardKey(kept);
    do_message(false, txt::ChipReadKeptRetried.arg(key), MSG_INFORMATION);
    ReadBegins();
    // Its runner left long ago: a card without a check-in is opened for the
    // operator, not refused on the board to whoever stands at the reader.
    const TRunnerAway away;
    Dispatch(kept, key);
}

void TFormEmitReader::Dispatch(const QString& EmitString, const QString& Key)
{
    Guidance(kMenuGray);
    FDispatchedKey = Key;
    if (OnChipRead)
        OnChipRead(EmitString);
    else
        ChipRead(EmitString);
    // Read, whatever its dialog made of it: a card left lying on the reader
    // after its dialog was cancelled is not opened again and again.
    FLastReadEmit = Key;
    FLastReadFunction = MainFunction();
}

void TFormEmitReader::MainFunctionChanged()
{
    KeptReadsAtSwitch();
    HeldCardsAtSwitch();
    const QString function = MainFunction();
    if (function == FLastReadFunction)
        return;
    FLastReadFunction = function;
    FLastReadEmit.clear();
    FDroppedKey.clear();
}

void TFormEmitReader::ProcessEmit(const QString& EmitString)
{
    MainFunctionChanged();
    const QString key = CardKey(EmitString);
    const QString successively = ProgramState() ? ProgramState()->vc_chip_read_successively : QStringLiteral("E");
    const QString mainFunction = ProgramState() ? ProgramState()->vc_main_function : QStringLiteral("MAALI");
    const QString lastAction = ProgramState() ? ProgramState()->vc_last_result_action : QStringLiteral("EI");
    const QString forest = ProgramState() ? ProgramState()->vc_chip_read_forest : QStringLiteral("K");
    const bool same = key == FLastReadEmit;
    const bool dropped = (successively == QLatin1String("E") && same)
                         || (successively != QLatin1String("K") && successively != QLatin1String("E"))
                         || (mainFunction == QLatin1String("MAALI") && lastAction == QLatin1String("MAALI_MAASTOON") && same)
                         || (mainFunction == QLatin1String("LAHTO") && forest == QLatin1String("K") && same);
    if (!dropped) {
        FDroppedKey.clear();
        Dispatch(EmitString, key);
    } else if (same) {
        SameCardDropped(key);
    }
    current250Read->NewFrame();
}

// The card was dropped as the one read last; said, so that neither the runner
// at the board (who would otherwise get the read error once the read panel's
// wait ran out) nor the operator is left guessing.
void TFormEmitReader::SameCardDropped(const QString& Key)
{
    if (Key != FDroppedKey)
        do_message(false, fdtxt::SameChip + QStringLiteral(" (") + Key + QLatin1Char(')'), MSG_INFORMATION);
    FDroppedKey = Key;
    if (finishDeskHost)
        finishDeskHost->ShowCardReadAgain(Key);
    if (ProgramState() && ProgramState()->bResultBoardVisible && formResultBoard
        && formResultBoard->ReadPanelVisible()) {
        // As after a dispatch: the board's next-card wait turns reading on.
        DisableDevice();
        formResultBoard->ShowSameChip();
        formResultBoard->HideReadPanel();
    }
}

void TFormEmitReader::cbbLukulaiteChange(TComponent*)
{
    if (ProgramState())
        ProgramState()->n_chip_reader_device = cbbLukulaite->ItemIndex();
    WriteDeviceInt(QStringLiteral("CHIP_READER"), QStringLiteral("UNIT"), cbbLukulaite->ItemIndex());
    if (finishDeskHost)
        finishDeskHost->MenuRefresh();
}

void TFormEmitReader::cbbLukulaiteComChange(TComponent*)
{
    const QString text = cbbLukulaiteCom->Text();
    if (ProgramState())
        ProgramState()->n_chip_reader_com = text;
    WriteDeviceString(QStringLiteral("CHIP_READER"), QStringLiteral("COM"), text);
    if (finishDeskHost)
        finishDeskHost->MenuRefresh();
    if (ProgramState() && ProgramState()->nCurrentProcessedEvent != 0 && !text.isEmpty() && event
        && event->classess() > 0) {
        StopDevice();
        StartDevice();
    }
}

void TFormEmitReader::cbbTulostinChange(TComponent*)
{
    if (ProgramState())
        ProgramState()->n_chip_printer_type = cbbTulostin->ItemIndex();
    WriteDeviceInt(QStringLiteral("CHIP_PRINTER"), QStringLiteral("TYPE"), cbbTulostin->ItemIndex());
    if (finishDeskHost)
        finishDeskHost->MenuRefresh();
}

void TFormEmitReader::cbbTulostinComChange(TComponent*)
{
    const QString text = cbbTulostinCom->Text();
    if (text != cbbLukulaiteCom->Text()) {
        if (ProgramState())
            ProgramState()->n_chip_printer_com = text;
        WriteDeviceString(QStringLiteral("CHIP_PRINTER"), QStringLiteral("COM"), text);
        if (receiptPrinter)
            receiptPrinter->SetPort(text);
        PrintActionEnabled(true);
    } else {
        MessageBox(fdtxt::PrinterPortTaken, Application ? Application->Title : QString(), MB_OK | MB_ICONERROR);
        ClearPrinterPort();
    }
    if (finishDeskHost)
        finishDeskHost->MenuRefresh();
}
