// Triggers of a dispatcher and the notification of its handlers.

#include "devices/serial/SerDispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <optional>

using enum TDispatchType;
using enum TDispatchSubType;

namespace {

// Little-endian four-byte encoding for the log buffer: 0x01020304 becomes the bytes 04 03 02 01.
QByteArray Bytes4(uint32_t V)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((V >> (8 * i)) & 0xFF);
    return b;
}

// Upper-casing is ASCII only, and bytes outside 'a'..'z' pass unchanged. Both the stored pattern
// of an ignore-case data trigger and each incoming byte go through it.
uint8_t Upper(uint8_t C)
{
    return (C >= 'a' && C <= 'z') ? static_cast<uint8_t>(C - 32) : C;
}


// Entry I of a handler list as it is when its turn comes: none when an
// earlier handler of the same notification removed it.
template <class THandler>
std::optional<THandler> LiveHandler(TSerCriticalSection& Lock, const std::vector<THandler>& List, size_t I)
{
    // The entry is copied under the lock, so the handler can then run without holding DataSection.
    // Indices stay stable during a notification because removals then only set thDeleted.
    TSerLock g(Lock);
    if (I >= List.size() || List[I].thDeleted)
        return std::nullopt;
    return List[I];
}

}  // namespace

// ---------------------------------------------------------------------------
// Trigger records

int TSerBaseDispatcher::NewTriggerHandle()
{
    // Handles are multiples of 8, leaving the low three bits free for a status trigger's kind.
    // While TriggerCounter is below 4096 they are issued in sequence: counter 3 gives 24 and moves
    // on to 4. RemoveAllTriggers resets the counter to 1, so the next handle is 8.
    if (TriggerCounter < 4096)
        return 8 * TriggerCounter++;
    // Once the counter is used up, multiples of 8 from 8 to 4096 are searched for one that no
    // trigger holds, comparing status handles with their kind bits masked off. If all are taken
    // the result is ecNoMoreTriggers.
    for (int h = 8; h <= 4096; h += 8) {
        bool used = false;
        for (const auto& t : TimerTriggers)
            used = used || t.tHandle == h;
        for (const auto& t : DataTriggers)
            used = used || t.tHandle == h;
        for (const auto& t : StatusTriggers)
            used = used || (t.tHandle & ~7) == h;
        if (!used)
            return h;
    }
    return ecNoMoreTriggers;
}

int TSerBaseDispatcher::ChangeLengthTrigger(int Length)
{
    TSerLock g(DataSection);
    // This is the count of unread bytes at which an availability notice goes out, and 0 turns it
    // off. It has no handle of its own; RemoveTrigger treats handle 1 as this trigger.
    LenTrigger = Length;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerDataChange, dstAvailTrigger, static_cast<uint32_t>(Length), QByteArray());
    return ecOK;
}

int TSerBaseDispatcher::AddTimerTrigger()
{
    TSerLock g(DataSection);
    // Allocation and insert share one lock hold, so the new handle is already in the list before
    // any other call under the lock scans for free ones.
    const int h = NewTriggerHandle();
    if (h < 0)
        return h;
    TTimerTrigger t;
    t.tHandle = h;
    TimerTriggers.push_back(t);
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerAlloc, dstTimerTrigger, static_cast<uint32_t>(h), QByteArray());
    return h;
}

int TSerBaseDispatcher::AddDataTrigger(const QByteArray& Data, bool IgnoreCase)
{
    // The pattern ends at the first NUL byte, if there is one; patterns containing NUL need
    // AddDataTriggerLen.
    const qsizetype zero = Data.indexOf('\0');
    return AddDataTriggerLen(Data, IgnoreCase, static_cast<int>(zero < 0 ? Data.size() : zero));
}

int TSerBaseDispatcher::AddDataTriggerLen(const QByteArray& Data, bool IgnoreCase, int Len)
{
    TSerLock g(DataSection);
    // The length is checked before a handle is taken, so a rejected pattern uses no handle.
    if (Len > MaxTrigData)
        return ecTriggerTooLong;
    const int h = NewTriggerHandle();
    if (h < 0)
        return h;
    TDataTrigger t;
    t.tHandle = h;
    t.tLen = Len;
    t.tIgnoreCase = IgnoreCase;
    t.tData = Data.left(Len);
    // Ignore-case patterns are stored upper-cased, and DataTriggerMatch upper-cases each incoming
    // byte before comparing.
    if (IgnoreCase)
        for (char& c : t.tData)
            c = static_cast<char>(Upper(static_cast<uint8_t>(c)));
    DataTriggers.push_back(t);
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerAlloc, dstDataTrigger, static_cast<uint32_t>(h), t.tData);
    return h;
}

int TSerBaseDispatcher::AddStatusTrigger(int SType)
{
    TSerLock g(DataSection);
    // Kinds outside stNotActive..stOutSent are refused.
    if (SType > stOutSent || SType < stNotActive)
        return ecBadArgument;
    const int h = NewTriggerHandle();
    if (h < 0)
        return h;
    TStatusTrigger t;
    // The kind is added into the handle's low bits: kind 2 on base 24 gives handle 26. That value
    // is what RemoveTrigger and SetStatusTrigger must be given.
    t.tHandle = h + SType;
    t.tSType = SType;
    StatusTriggers.push_back(t);
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerAlloc, dstStatusTrigger, static_cast<uint32_t>(t.tHandle),
                         QByteArray(1, static_cast<char>(SType)));
    return t.tHandle;
}

int TSerBaseDispatcher::RemoveTrigger(int Handle)
{
    TSerLock g(DataSection);
    // Handle 1 is the length trigger, and its removal is not logged.
    if (Handle == 1) {
        LenTrigger = 0;
        return ecOK;
    }
    // The lists are searched timers first, then status, then data. The first match is erased and
    // logged; an unknown handle gives ecBadTriggerHandle.
    for (auto it = TimerTriggers.begin(); it != TimerTriggers.end(); ++it)
        if (it->tHandle == Handle) {
            TimerTriggers.erase(it);
            if (DLoggingOn)
                AddDispatchEntry(dtTriggerDispose, dstTimer, static_cast<uint32_t>(Handle), QByteArray());
            return ecOK;
        }
    for (auto it = StatusTriggers.begin(); it != StatusTriggers.end(); ++it)
        if (it->tHandle == Handle) {
            const int kind = it->tSType;
            StatusTriggers.erase(it);
            if (DLoggingOn)
                AddDispatchEntry(dtTriggerDispose, dstStatusTrigger, static_cast<uint32_t>(Handle),
                                 QByteArray(1, static_cast<char>(kind)));
            return ecOK;
        }
    for (auto it = DataTriggers.begin(); it != DataTriggers.end(); ++it)
        if (it->tHandle == Handle) {
            DataTriggers.erase(it);
            if (DLoggingOn)
                AddDispatchEntry(dtTriggerDispose, dstData, static_cast<uint32_t>(Handle), QByteArray());
            return ecOK;
        }
    return ecBadTriggerHandle;
}

void TSerBaseDispatcher::RemoveAllTriggers()
{
    TSerLock g(DataSection);
    LenTrigger = 0;
    TimerTriggers.clear();
    DataTriggers.clear();
    StatusTriggers.clear();
    // The counter goes back to 1, so handle numbering restarts at 8.
    TriggerCounter = 1;
}

// The pointer points into TimerTriggers and is valid only until that vector changes, so callers
// use it while holding DataSection.
bool TSerBaseDispatcher::FindTimer(int Handle, TTimerTrigger*& T)
{
    for (auto& t : TimerTriggers)
        if (t.tHandle == Handle) {
            T = &t;
            return true;
        }
    return false;
}

int TSerBaseDispatcher::SetTimerTrigger(int Handle, int32_t Ticks, bool Activate)
{
    TSerLock g(DataSection);
    TTimerTrigger* t = nullptr;
    if (!FindTimer(Handle, t))
        return ecBadTriggerHandle;
    if (Activate) {
        // Ticks of 0 reuses the previous interval, and activating restarts the timer from now.
        // Deactivating leaves the timer data alone.
        if (Ticks != 0)
            t->tTicks = Ticks;
        NewTimer(t->tET, t->tTicks);
    }
    t->tActive = Activate;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerDataChange, dstTimerTrigger, static_cast<uint32_t>(Handle),
                         Activate ? Bytes4(static_cast<uint32_t>(t->tTicks)) : QByteArrayLiteral("Deactivated"));
    return ecOK;
}

int TSerBaseDispatcher::ExtendTimer(int Handle, int32_t Ticks)
{
    TSerLock g(DataSection);
    TTimerTrigger* t = nullptr;
    if (!FindTimer(Handle, t))
        return ecBadTriggerHandle;
    // The running timer's expiry moves by Ticks while tActive stays as it is, so an inactive timer
    // stays inactive.
    t->tET.ExpireTicks += Ticks;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerDataChange, dstTimerTrigger, static_cast<uint32_t>(Handle),
                         Bytes4(static_cast<uint32_t>(Ticks)));
    return ecOK;
}

int TSerBaseDispatcher::TimerTicksRemaining(int Handle, int32_t& TicksRemaining)
{
    TSerLock g(DataSection);
    TTimerTrigger* t = nullptr;
    // The output is zeroed first, so a bad handle still leaves a defined value.
    TicksRemaining = 0;
    if (!FindTimer(Handle, t))
        return ecBadTriggerHandle;
    TicksRemaining = RemainingTime(t->tET);
    return ecOK;
}

int TSerBaseDispatcher::SetStatusTrigger(int Handle, uint16_t Value, bool Activate)
{
    TSerLock g(DataSection);
    for (auto& t : StatusTriggers) {
        if (t.tHandle != Handle)
            continue;
        if (Activate) {
            switch (t.tSType) {
            // The low byte of Value is a mask. tValue keeps the mask in its high byte and the
            // masked modem status at activation in its low byte: mask 0x10 with that status bit
            // set gives 0x1010, and the trigger fires once that bit changes.
            case stModem: {
                const uint8_t mask = static_cast<uint8_t>(Value & 0xFF);
                t.tValue = static_cast<uint16_t>((mask << 8) | (ModemStatus & mask));
                break;
            }
            case stLine: {
                // Value bits 1, 2, 4 and 8 select overrun, parity, framing and break errors,
                // stored as the matching CE_ masks that are tested against LastError.
                uint16_t m = 0;
                if (Value & 1)
                    m |= CE_OVERRUN;
                if (Value & 2)
                    m |= CE_RXPARITY;
                if (Value & 4)
                    m |= CE_FRAME;
                if (Value & 8)
                    m |= CE_BREAK;
                t.tValue = m;
                break;
            }
            default:
                // For the output-buffer kinds, Value is kept as a byte threshold.
                t.tValue = Value;
                break;
            }
            // Clearing tHit lets a trigger that has already fired fire again.
            t.tHit = false;
        }
        t.tActive = Activate;
        if (DLoggingOn)
            AddDispatchEntry(dtTriggerDataChange, dstStatusTrigger, static_cast<uint32_t>(Handle), Bytes4(t.tValue));
        return ecOK;
    }
    return ecBadTriggerHandle;
}

void TSerBaseDispatcher::SaveTriggers(TTriggerSave& Save)
{
    TSerLock g(DataSection);
    // Only the trigger lists and the length trigger are copied; handlers are not saved.
    Save.tsLenTrigger = LenTrigger;
    Save.tsTimerTriggers = TimerTriggers;
    Save.tsDataTriggers = DataTriggers;
    Save.tsStatusTriggers = StatusTriggers;
}

void TSerBaseDispatcher::RestoreTriggers(const TTriggerSave& Save)
{
    TSerLock g(DataSection);
    LenTrigger = Save.tsLenTrigger;
    TimerTriggers = Save.tsTimerTriggers;
    DataTriggers = Save.tsDataTriggers;
    StatusTriggers = Save.tsStatusTriggers;
    // TriggerCounter is raised past the highest restored handle so that sequential handles do not
    // collide: status handle 26 gives 26/8 = 3, so the counter becomes at least 4. The counter is
    // never lowered.
    int highest = 0;
    for (const auto& t : TimerTriggers)
        highest = std::max(highest, t.tHandle / 8);
    for (const auto& t : DataTriggers)
        highest = std::max(highest, t.tHandle / 8);
    for (const auto& t : StatusTriggers)
        highest = std::max(highest, t.tHandle / 8);
    TriggerCounter = std::max(TriggerCounter, highest + 1);
}

void TSerBaseDispatcher::ClearSaveBuffers(TTriggerSave& Save)
{
    // The save returns to an empty default, holding no trigger copies.
    Save = TTriggerSave();
}

// ---------------------------------------------------------------------------
// Handlers

void TSerBaseDispatcher::RegisterWndTriggerHandler(HWND Wnd)
{
    TSerLock g(DataSection);
    // Each registration adds an entry, even when the same window is already present. Setting
    // HandlerServiceNeeded lets SendNotify deliver.
    WndTriggerHandlers.push_back({Wnd, false});
    HandlerServiceNeeded = true;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerHandlerAlloc, dstWndHandler, static_cast<uint32_t>(Wnd), QByteArray());
}

void TSerBaseDispatcher::RegisterProcTriggerHandler(TTriggerNotify NP)
{
    TSerLock g(DataSection);
    ProcTriggerHandlers.push_back({std::move(NP), false});
    HandlerServiceNeeded = true;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerHandlerAlloc, dstProcHandler, 0, QByteArray());
}

void TSerBaseDispatcher::RegisterEventTriggerHandler(TTriggerNotify NP)
{
    TSerLock g(DataSection);
    EventTriggerHandlers.push_back({std::move(NP), false, false});
    HandlerServiceNeeded = true;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerHandlerAlloc, dstEventHandler, 0, QByteArray());
}

void TSerBaseDispatcher::RegisterSyncEventTriggerHandler(TTriggerNotify NP)
{
    TSerLock g(DataSection);
    // With thSync set, SendNotify runs this handler on the application's main thread whenever the
    // notification comes from another thread.
    EventTriggerHandlers.push_back({std::move(NP), true, false});
    HandlerServiceNeeded = true;
    if (DLoggingOn)
        AddDispatchEntry(dtTriggerHandlerAlloc, dstEventHandler, 1, QByteArray());
}

void TSerBaseDispatcher::DeregisterWndTriggerHandler(HWND Wnd)
{
    TSerLock g(DataSection);
    for (auto it = WndTriggerHandlers.begin(); it != WndTriggerHandlers.end(); ++it) {
        // Only the first live entry for the window is removed. While a notification is running
        // (fEventBusy) the entry is only marked, so SendNotify's indices stay valid, and EndNotify
        // erases it.
        if (it->thWnd != Wnd || it->thDeleted)
            continue;
        if (fEventBusy) {
            it->thDeleted = true;
            DeletePending = true;
        } else {
            WndTriggerHandlers.erase(it);
        }
        if (DLoggingOn)
            AddDispatchEntry(dtTriggerHandlerDispose, dstWndHandler, static_cast<uint32_t>(Wnd), QByteArray());
        return;
    }
}

template <class List>
static bool DeregisterFirst(List& L, const TTriggerNotify& NP, bool Busy, bool& DeletePending)
{
    for (auto it = L.begin(); it != L.end(); ++it) {
        // Entries match by equality of the notify value, and entries already marked are skipped.
        // The return value tells whether one was found, so the caller logs only real removals.
        if (!(it->thNotify == NP) || it->thDeleted)
            continue;
        if (Busy) {
            it->thDeleted = true;
            DeletePending = true;
        } else {
            L.erase(it);
        }
        return true;
    }
    return false;
}

void TSerBaseDispatcher::DeregisterProcTriggerHandler(const TTriggerNotify& NP)
{
    TSerLock g(DataSection);
    if (DeregisterFirst(ProcTriggerHandlers, NP, fEventBusy, DeletePending) && DLoggingOn)
        AddDispatchEntry(dtTriggerHandlerDispose, dstProcHandler, 0, QByteArray());
}

void TSerBaseDispatcher::DeregisterEventTriggerHandler(const TTriggerNotify& NP)
{
    TSerLock g(DataSection);
    if (DeregisterFirst(EventTriggerHandlers, NP, fEventBusy, DeletePending) && DLoggingOn)
        AddDispatchEntry(dtTriggerHandlerDispose, dstEventHandler, 0, QByteArray());
}

void TSerBaseDispatcher::UpdateHandlerFlags(int FlagUpdate)
{
    TSerLock g(DataSection);
    // Window handlers count as others only beyond the first, the same rule Listeners uses.
    // FlagUpdate 1 installs the port handler, 2 removes it, and any other value just recomputes
    // whether service is needed.
    const bool others = WndTriggerHandlers.size() > 1 || !ProcTriggerHandlers.empty() || !EventTriggerHandlers.empty();
    switch (FlagUpdate) {
    case 1:
        PortHandlerInstalled = true;
        HandlerServiceNeeded = true;
        break;
    case 2:
        PortHandlerInstalled = false;
        HandlerServiceNeeded = others;
        break;
    default:
        HandlerServiceNeeded = others || PortHandlerInstalled;
        break;
    }
}

// ---------------------------------------------------------------------------
// Checks, on the dispatcher thread

int TSerBaseDispatcher::DataTriggerMatch(uint8_t C, int& MatchedLen)
{
    // Each trigger tracks as many overlapping partial matches as tChkIndex has slots. A slot holds
    // how many pattern bytes have matched so far, with 0 meaning free. Triggers already matched
    // but not yet handled are skipped, so each completion counts once.
    int matched = 0;
    MatchedLen = 0;
    TSerLock g(DataSection);
    for (TDataTrigger& t : DataTriggers) {
        if (t.tLen == 0 || t.tMatched)
            continue;
        const uint8_t c = t.tIgnoreCase ? Upper(C) : C;
        bool full = false;
        // Existing partial matches advance or drop before a new one starts, so the byte that
        // starts a match is not also taken as its second byte. For "ABA" on the input A, B, A, a
        // slot becomes 1, then 2, then 3, which completes the match.
        for (int& p : t.tChkIndex) {
            if (p == 0)
                continue;
            if (static_cast<uint8_t>(t.tData[p]) == c) {
                ++p;
                if (p >= t.tLen)
                    full = true;
            } else {
                p = 0;
            }
        }
        // A byte equal to the first pattern byte starts a match in a free slot; if no slot is
        // free, that start is lost. A one-byte pattern completes at once.
        if (static_cast<uint8_t>(t.tData[0]) == c) {
            if (t.tLen == 1) {
                full = true;
            } else {
                for (int& p : t.tChkIndex)
                    if (p == 0) {
                        p = 1;
                        break;
                    }
            }
        }
        // On completion all slots clear, so overlapping partial matches of the same trigger cannot
        // complete later. MatchedLen becomes the longest pattern completed by this byte, and the
        // return value counts the triggers completed.
        if (full) {
            t.tMatched = true;
            t.tChkIndex.fill(0);
            ++matched;
            MatchedLen = std::max(MatchedLen, t.tLen);
        }
    }
    return matched;
}

bool TSerBaseDispatcher::HandleDataTriggers(int Position, int MatchedLen)
{
    bool result = false;
    // This is the position after the byte that completed the match, and later scanning resumes
    // there.
    const int next = (Position + 1) % DispatchBufferSize;
    {
        int unreadBefore;
        {
            TSerLock d(DispSection);
            // The count is BuffCount from next to DBufTail minus the matched length. When the
            // length trigger is set and the count reaches it, an availability notice goes out
            // before the data-trigger notices.
            unreadBefore = BuffCount(next, DBufTail, false) - MatchedLen;
        }
        if (LenTrigger != 0 && Position != NotifyTail && unreadBefore >= LenTrigger) {
            result = SendNotify(MsgTriggerAvail, static_cast<unsigned>(unreadBefore), 0);
            LastTailData = Position;
            NotifyTail = Position;
        }
    }
    std::vector<std::pair<int, int>> fired;
    {
        TSerLock g(DataSection);
        // Fired triggers are collected under the lock and notified after it is released. Going in
        // reverse order notifies the most recently added trigger first.
        for (auto it = DataTriggers.rbegin(); it != DataTriggers.rend(); ++it)
            if (it->tMatched) {
                it->tMatched = false;
                fired.push_back({it->tHandle, it->tLen});
            }
    }
    for (const auto& f : fired) {
        if (DLoggingOn)
            AddDispatchEntry(dtTrigger, dstData, static_cast<uint32_t>(f.first), QByteArray());
        // Only the last notification's result is returned.
        result = SendNotify(MsgTriggerData, static_cast<unsigned>(f.first), static_cast<uint16_t>(f.second));
    }
    LastTailData = next;
    return result;
}

bool TSerBaseDispatcher::CheckReceiveTriggers()
{
    int head;
    {
        TSerLock d(DispSection);
        // The head is read once; bytes that arrive later wait for the next call.
        if (DBuffer.empty())
            return false;
        head = DBufHead;
    }
    bool hasDataTriggers;
    {
        TSerLock g(DataSection);
        hasDataTriggers = !DataTriggers.empty();
    }
    // Bytes from LastTailData to head go to the matcher one at a time. The first byte that
    // completes any trigger ends the scan and leaves the rest for the next call. Without data
    // triggers the scan is skipped.
    if (LastTailData != head) {
        if (hasDataTriggers) {
            int pos = LastTailData;
            while (pos != head) {
                uint8_t c;
                {
                    TSerLock d(DispSection);
                    c = DBuffer[static_cast<size_t>(pos)];
                }
                int matchedLen = 0;
                if (DataTriggerMatch(c, matchedLen) > 0)
                    return HandleDataTriggers(pos, matchedLen);
                pos = (pos + 1) % DispatchBufferSize;
            }
        }
        // With no match, every byte up to head counts as scanned.
        LastTailData = head;
    }
    const int n = InBuffUsed();
    // An availability notice goes out only when the length trigger is set, head has moved since
    // the last notice, and at least LenTrigger bytes are unread.
    if (LenTrigger == 0 || head == NotifyTail || n < LenTrigger)
        return false;
    // Bytes that come while the port is being opened, before its owner's
    // window is there to hear of them, are announced once it is: told to
    // nobody, they would count as announced and wait unread for the next
    // byte (a card put on the reader before its port was opened, and lifted,
    // would never be read). A port nobody handles at all (a receipt
    // printer's) is announced to nobody as it always was.
    if (HandlerAwaited())
        return false;
    if (DLoggingOn)
        AddDispatchEntry(dtTrigger, dstAvail, static_cast<uint32_t>(n), QByteArray());
    const bool result = SendNotify(MsgTriggerAvail, static_cast<unsigned>(n), 0);
    // Recording head as announced keeps the same data from being announced again.
    NotifyTail = head;
    return result;
}

bool TSerBaseDispatcher::CheckStatusTriggers()
{
    // At most one trigger fires per call, and the rest wait for the next call. A fired trigger is
    // deactivated and marked tHit until SetStatusTrigger or ResetStatusHits clears it.
    int handle = 0;
    uint16_t data = 0;
    {
        TSerLock g(DataSection);
        for (TStatusTrigger& t : StatusTriggers) {
            if (!t.tActive || t.tHit)
                continue;
            bool fire = false;
            switch (t.tSType) {
            case stModem: {
                const uint8_t mask = static_cast<uint8_t>(t.tValue >> 8);
                // This fires when any masked modem bit differs from the snapshot taken at
                // activation.
                fire = ((ModemStatus ^ (t.tValue & 0xFF)) & mask) != 0;
                break;
            }
            case stLine:
                if (LastError & t.tValue) {
                    fire = true;
                    // tValue takes the full LastError bits, replacing the mask it held.
                    t.tValue = static_cast<uint16_t>(LastError);
                }
                break;
            case stOutBuffFree: {
                // This fires when free output space reaches the threshold, and the free count goes
                // with the notification.
                const int free = OutQue - OutBufUsed();
                fire = free >= t.tValue;
                data = static_cast<uint16_t>(free);
                break;
            }
            case stOutBuffUsed: {
                const int used = OutBufUsed();
                // This fires when used output falls to the threshold or below, and the used count
                // goes with the notification.
                fire = used <= t.tValue;
                data = static_cast<uint16_t>(used);
                break;
            }
            case stOutSent:
                // OutSentPending is consumed here, so one send fires one trigger.
                if (OutSentPending) {
                    fire = true;
                    OutSentPending = false;
                }
                break;
            default:
                break;
            }
            if (fire) {
                t.tActive = false;
                t.tHit = true;
                GlobalStatHit = true;
                handle = t.tHandle;
                // Only the output-buffer kinds pass data; all other kinds send 0.
                if (t.tSType != stOutBuffFree && t.tSType != stOutBuffUsed)
                    data = 0;
                break;
            }
        }
    }
    if (!handle)
        return false;
    if (DLoggingOn)
        AddDispatchEntry(dtTrigger, dstStatus, static_cast<uint32_t>(handle), QByteArray());
    return SendNotify(MsgTriggerStatus, static_cast<unsigned>(handle), data);
}

bool TSerBaseDispatcher::CheckTimerTriggers()
{
    // The first active timer that has expired fires and is deactivated, so at most one fires per
    // call and none fires again until SetTimerTrigger reactivates it.
    int handle = 0;
    {
        TSerLock g(DataSection);
        for (TTimerTrigger& t : TimerTriggers)
            if (t.tActive && TimerExpired(t.tET)) {
                t.tActive = false;
                handle = t.tHandle;
                break;
            }
    }
    if (!handle)
        return false;
    if (DLoggingOn)
        AddDispatchEntry(dtTrigger, dstTimer, static_cast<uint32_t>(handle), QByteArray());
    return SendNotify(MsgTriggerTimer, static_cast<unsigned>(handle), 0);
}

void TSerBaseDispatcher::ResetStatusHits()
{
    TSerLock g(DataSection);
    for (TStatusTrigger& t : StatusTriggers)
        t.tHit = false;
    GlobalStatHit = false;
}

// ---------------------------------------------------------------------------
// Notification

// The number of handlers of each list to tell, taken under the lock (a
// handler registered while the others are told waits for the next
// notification); the dispatcher counts as busy until EndNotify, so no entry
// is removed meanwhile, only marked.
TSerBaseDispatcher::TNotifyCounts TSerBaseDispatcher::BeginNotify()
{
    TSerLock g(DataSection);
    fEventBusy = true;
    return Listeners();
}

TSerBaseDispatcher::TNotifyCounts TSerBaseDispatcher::Listeners() const
{
    // Window handlers are counted only when there is more than one or a port handler is installed;
    // otherwise no window is told.
    TNotifyCounts n;
    n.Events = EventTriggerHandlers.size();
    n.Procs = ProcTriggerHandlers.size();
    if (WndTriggerHandlers.size() > 1 || PortHandlerInstalled)
        n.Windows = WndTriggerHandlers.size();
    return n;
}

bool TSerBaseDispatcher::HandlerAwaited()
{
    TSerLock g(DataSection);
    const TNotifyCounts n = Listeners();
    // This is true when a port handler is installed but nothing would yet receive a notification;
    // CheckReceiveTriggers then holds back the availability notice.
    return PortHandlerInstalled && n.Events + n.Procs + n.Windows == 0;
}

// Handlers removed while they were told go now.
void TSerBaseDispatcher::EndNotify()
{
    TSerLock g(DataSection);
    fEventBusy = false;
    // Marks left by deregistrations during the notification are applied now, and the flags are
    // recomputed for the smaller lists.
    if (DeletePending) {
        auto gone = [](const auto& h) { return h.thDeleted; };
        WndTriggerHandlers.erase(std::remove_if(WndTriggerHandlers.begin(), WndTriggerHandlers.end(), gone),
                                 WndTriggerHandlers.end());
        ProcTriggerHandlers.erase(std::remove_if(ProcTriggerHandlers.begin(), ProcTriggerHandlers.end(), gone),
                                  ProcTriggerHandlers.end());
        EventTriggerHandlers.erase(
            std::remove_if(EventTriggerHandlers.begin(), EventTriggerHandlers.end(), gone),
            EventTriggerHandlers.end());
        DeletePending = false;
        UpdateHandlerFlags(0);
    }
}

bool TSerBaseDispatcher::SendNotify(unsigned Msg, unsigned Trigger, uint16_t Data)
{
    // When no handler needs service, nothing is sent and the call reports success.
    if (!HandlerServiceNeeded)
        return true;
    const TNotifyCounts count = BeginNotify();
    {
        TSerLock d(DispSection);
        // These are reset before any handler runs. InAvailMessage marks that reads made by
        // handlers are reads during a data notification.
        MaxGetCount = 0;
        InAvailMessage = Msg == MsgTriggerAvail || Msg == MsgTriggerData;
    }
    // lParam puts the dispatcher handle above the low 16 bits and Data in them: fHandle 3 with
    // Data 5 gives 3 * 65536 + 5 = 196613.
    const intptr_t lParam = static_cast<intptr_t>(fHandle) * 65536 + Data;
    bool result = true;
    bool stopped = false;
    // After each handler, a pending close stops delivery and makes the call return false.
    // Otherwise that handler's GetCount is merged into the maximum.
    auto afterHandler = [&]() -> bool {
        if (FClosePending) {
            result = false;
            stopped = true;
            return false;
        }
        TSerLock d(DispSection);
        MaxGetCount = std::max(MaxGetCount, GetCount);
        return true;
    };
    auto resetCount = [this] {
        TSerLock d(DispSection);
        GetCount = 0;
    };
    // Event handlers are told first, then procedure handlers, then windows, each list up to the
    // count taken at BeginNotify. GetCount is reset before every handler, so it reflects that
    // handler's reads alone.
    for (size_t i = 0; i < count.Events; ++i) {
        resetCount();
        const auto e = LiveHandler(DataSection, EventTriggerHandlers, i);
        // A sync handler called from a thread other than the main thread runs on the main thread
        // through a blocking queued call, which waits until the handler returns. Called on the
        // main thread, it runs directly.
        if (e && e->thSync && QCoreApplication::instance()
            && QThread::currentThread() != QCoreApplication::instance()->thread()) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { e->thNotify(Msg, Trigger, lParam); },
                Qt::BlockingQueuedConnection);
        } else if (e) {
            e->thNotify(Msg, Trigger, lParam);
        }
        if (!afterHandler())
            break;
    }
    if (!stopped)
        for (size_t i = 0; i < count.Procs; ++i) {
            resetCount();
            const auto p = LiveHandler(DataSection, ProcTriggerHandlers, i);
            // A procedure entry with an empty notify is skipped.
            if (p && p->thNotify)
                p->thNotify(Msg, Trigger, lParam);
            if (!afterHandler())
                break;
        }
    if (!stopped)
        for (size_t i = 0; i < count.Windows; ++i) {
            resetCount();
            // A handler may run long (a modal dialog): after 3000 ms delivery
            // goes on and the handler keeps running on its own thread.
            if (const auto w = LiveHandler(DataSection, WndTriggerHandlers, i))
                SendMessageTimeout(w->thWnd, Msg, Trigger, lParam, 3000);
            if (!afterHandler())
                break;
        }
    if (!stopped) {
        TSerLock d(DispSection);
        if (InAvailMessage && !DBuffer.empty()) {
            // The tail advances by the most bytes any single handler read, so those bytes count as
            // consumed once for all handlers. Any read at all clears DispatchFull.
            DBufTail = (DBufTail + MaxGetCount) % DispatchBufferSize;
            if (MaxGetCount > 0)
                DispatchFull = false;
            // For an availability notice, the call returns false unless the handlers read exactly
            // the announced count.
            if (Msg == MsgTriggerAvail && MaxGetCount != static_cast<int>(Trigger))
                result = false;
        }
        InAvailMessage = false;
    }
    // EndNotify runs even when a close stopped delivery, so the busy flag is cleared and the
    // marked handlers are removed.
    EndNotify();
    if (!stopped)
        resetCount();
    return result;
}
