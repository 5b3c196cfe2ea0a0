/*
 * Keeps a process-wide list of serial port dispatchers, opens and closes ports through the device
 * layer's virtual calls, and keeps the receive ring that the dispatcher thread fills and the owner
 * drains, while writes go straight to the device. The dispatcher thread loop turns queued device
 * events and its own wakeups into status, receive and timer trigger checks. Shared state is
 * guarded by three critical sections; where several are held they are taken in the order
 * DispSection, DataSection, OutputSection. InitPort must succeed before the ring and output buffer
 * are non-empty. While a notification or wait is busy, DonePort only marks the close, and the
 * final release in DonePortPrim runs later on the dispatcher thread. Bytes read during a
 * notification (InAvailMessage) are only counted in GetCount; the tail does not move.
 */
#include "devices/serial/SerDispatcher.h"

#include "devices/serial/SerErrors.h"
#include "platform/os/OsTypes.h"
#include "platform/rtl/Component.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using enum TDispatchType;
using enum TDispatchSubType;

// ---------------------------------------------------------------------------
// The port list

namespace {

// A function-local static is built on first use, whatever order static objects start in. Freed
// slots hold nullptr and are reused by the constructor.
std::vector<TSerBaseDispatcher*>& PortList()
{
    static std::vector<TSerBaseDispatcher*> list;
    return list;
}

}  // namespace

TSerCriticalSection& PortListSection()
{
    static TSerCriticalSection section;
    return section;
}

void LockPortList()
{
    PortListSection().lock();
}

void UnlockPortList()
{
    PortListSection().unlock();
}

// Returns null for an index outside the list and also for a slot freed by a destroyed dispatcher;
// for example, with size 3, Index 3 gives null.
TSerBaseDispatcher* PortListItem(int Index)
{
    TSerLock g(PortListSection());
    auto& list = PortList();
    if (Index < 0 || Index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(Index)];
}

int PortListCount()
{
    TSerLock g(PortListSection());
    return static_cast<int>(PortList().size());
}

// ---------------------------------------------------------------------------
// Life cycle

TSerBaseDispatcher::TSerBaseDispatcher(TComponent* Owner)
    : fOwner(Owner)
{
    {
        TSerLock g(PortListSection());
        auto& list = PortList();
        // The first null slot is reused, so the handle is the smallest free index. With slots {A,
        // null, C}, a new dispatcher gets handle 1. The handle travels in the high word of lParam
        // in ThreadGone.
        auto it = std::find(list.begin(), list.end(), nullptr);
        if (it != list.end()) {
            *it = this;
            fHandle = static_cast<int>(it - list.begin());
        } else {
            list.push_back(this);
            fHandle = static_cast<int>(list.size()) - 1;
        }
    }
    TriggerCounter = 1;
}

TSerBaseDispatcher::~TSerBaseDispatcher()
{
    // Shutdown runs before the slot is freed, so no port thread that posts this handle is still
    // running once the index can be reused.
    Shutdown();
    TSerLock g(PortListSection());
    auto& list = PortList();
    // The slot is cleared only if it still points at this object.
    if (fHandle >= 0 && fHandle < static_cast<int>(list.size()) && list[static_cast<size_t>(fHandle)] == this)
        list[static_cast<size_t>(fHandle)] = nullptr;
    // Trailing empty slots are trimmed, so PortListCount ends at the highest live dispatcher: {A,
    // null, C} with C destroyed becomes {A}.
    while (!list.empty() && list.back() == nullptr)
        list.pop_back();
}

void TSerBaseDispatcher::Shutdown()
{
    // FClosePending means DonePort already closed the device and deferred the rest, so only the
    // buffer release remains.
    if (FClosePending)
        DonePortPrim();
    else
        DonePort();
    // A thread still delivering to the owner's window must be able to finish.
    WaitForThreads([this] { return ActiveThreads() == 0; }, -1);
}

void TSerBaseDispatcher::WaitForThreads(const std::function<bool()>& Done, int MaxMs)
{
    // A negative MaxMs gives no deadline; the deadline is measured on the monotonic clock.
    const uint64_t end = MaxMs < 0 ? UINT64_MAX : OsMonotonicMs() + static_cast<uint64_t>(MaxMs);
    while (!Done()) {
        const uint64_t now = OsMonotonicMs();
        if (now >= end)
            return;
        // When SafeYield returns true, the condition is checked again at once. Otherwise the
        // thread waits on ThreadGoneEvent or its messages for at most 50 ms, or less if the
        // deadline is nearer, so it never sleeps past the deadline.
        if (SafeYield())
            continue;
        const THandle gone[] = {ThreadGoneEvent};
        MsgWaitForMultipleObjects(gone, false, static_cast<DWORD>(std::min<uint64_t>(end - now, 50)));
    }
}

// The dispatch and output rings and the port's counters, fresh for a port
// just opened.
void TSerBaseDispatcher::ResetPortBuffers(int InSize, int OutSize)
{
    TSerLock d(DispSection);
    TSerLock g(DataSection);
    TSerLock o(OutputSection);
    // The receive ring is always DispatchBufferSize bytes whatever InSize is. The output buffer is
    // at least 1 byte (OutSize 0 gives 1), because PutBlock treats an empty OBuffer as a closed
    // port.
    DBuffer.assign(DispatchBufferSize, 0);
    OBuffer.assign(static_cast<size_t>(std::max(OutSize, 1)), 0);
    DBufHead = DBufTail = 0;
    OBufHead = OBufTail = 0;
    OBufFull = false;
    InQue = InSize;
    OutQue = OutSize;
    LastError = 0;
    OutSentPending = false;
    FClosePending = false;
    DispatchFull = false;
    GetCount = 0;
    RS485Mode = false;
    BaseAddress = 0;
}

// DTR and RTS: bit 0x10/0x20 leaves the line to the driver, else bit 1/2
// sets it.
void TSerBaseDispatcher::ApplyLineFlags(uint32_t LineFlags)
{
    // Example: LineFlags 0x21 turns DTR off (bit 1 clear) and leaves RTS to the driver.
    if (LineFlags & 0x10) {
        DTRAuto = true;
    } else {
        DTRAuto = false;
        SetDtr((LineFlags & 1) != 0);
    }
    if (LineFlags & 0x20) {
        RTSAuto = true;
    } else {
        RTSAuto = false;
        SetRts((LineFlags & 2) != 0);
    }
}

int TSerBaseDispatcher::InitPort(const QString& AName, int32_t Baud, int Parity, int DataBits, int StopBits,
                                 int InSize, int OutSize, uint32_t LineFlags)
{
    RingFlag = false;
    fEventBusy = false;
    DeletePending = false;
    // From here on, any failure calls DonePort and returns the failing negative code, so a failed
    // open leaves no half-open device.
    GeneralEvent = CreateEvent(false, false);
    OutputEvent = CreateEvent(false, false);
    OutFlushEvent = CreateEvent(false, false);

    FDeviceName = AName;
    const int cid = OpenCom(AName, InSize, OutSize);
    // OpenCom reports failure as a negative code, which is returned unchanged.
    if (cid < 0) {
        const int code = cid;
        DonePort();
        return code;
    }
    CidEx = cid;
    int result = SetCommBuffers(InSize, OutSize);
    if (result != 0) {
        DonePort();
        return result;
    }
    // The rings are sized only after the device has opened, so an unopened port keeps empty
    // buffers that reads and writes refuse.
    ResetPortBuffers(InSize, OutSize);
    // The device's current state is read into DCB before the line flags and SetLine are applied.
    GetComState(DCB);
    ApplyLineFlags(LineFlags);
    LastTailData = 0;
    RemoveAllTriggers();
    NotifyTail = 0;
    ResetStatusHits();
    InAvailMessage = false;
    ModemStatus = 0;
    GetModemStatus();
    LastBaud = 115200;
    result = SetLine(Baud, Parity, DataBits, StopBits);
    if (result != 0) {
        DonePort();
        return result;
    }
    RefreshStatus();
    TracingOn = false;
    TraceQueue.clear();
    DLoggingOn = false;
    DLoggingMax = 0;
    TimeBase = OsMonotonicMs();
    // If the dispatcher thread cannot start, the port is closed again and ecBadHandle is returned.
    try {
        StartDispatcher();
    } catch (const Exception&) {
        DonePort();
        return ecBadHandle;
    }
    return ecOK;
}

int TSerBaseDispatcher::SetCommBuffers(int InSize, int OutSize)
{
    // Returns the negated last OS error, or ERROR_INVALID_PARAMETER_ when none was recorded.
    if (!SetupCom(InSize, OutSize))
        return -static_cast<int>(FLastWinError.load() ? FLastWinError.load() : ERROR_INVALID_PARAMETER_);
    return ecOK;
}

void TSerBaseDispatcher::DonePort()
{
    // CidEx is non-negative only after OpenCom succeeded; both queues are flushed before the
    // device is closed.
    if (CidEx >= 0) {
        FlushOutBuffer();
        FlushInBuffer();
        CloseCom();
    }
    // While a notification or string wait is busy, the release is deferred: FClosePending makes
    // the dispatcher loop exit, and DonePortPrim then runs from ThreadGone.
    if (EventBusy())
        FClosePending = true;
    else
        DonePortPrim();
}

void TSerBaseDispatcher::DonePortPrim()
{
    DoDonePortPrim = false;
    if (FDispActive)
        StopDispatcher();
    TSerLock d(DispSection);
    TSerLock g(DataSection);
    TSerLock o(OutputSection);
    // Swapping with an empty vector frees the memory, which clear would keep. Empty rings make
    // reads report ecBufferIsEmpty and PutBlock report ecPutBlockFail.
    std::vector<uint8_t>().swap(OBuffer);
    std::vector<uint8_t>().swap(DBuffer);
    DBufHead = DBufTail = 0;
    OBufHead = OBufTail = 0;
    OBufFull = false;
    DispatchFull = false;
}

// ---------------------------------------------------------------------------
// The receive ring

int TSerBaseDispatcher::BuffCount(int Head, int Tail, bool Full)
{
    // When Head equals Tail, the ring is either empty or full, and Full decides which. After a
    // wrap, with Head 10 and Tail 8190 in an 8192-byte ring, the count is 10 - 8190 + 8192 = 12.
    if (Head == Tail)
        return Full ? DispatchBufferSize : 0;
    if (Tail < Head)
        return Head - Tail;
    return Head - Tail + DispatchBufferSize;
}

int TSerBaseDispatcher::RingFree() const
{
    // The complement of BuffCount: with Head 8190 and Tail 10, free space is 10 - 8190 + 8192 =
    // 12.
    if (DBufHead == DBufTail)
        return DispatchFull ? 0 : DispatchBufferSize;
    int f = DBufTail - DBufHead;
    if (DBufHead > DBufTail)
        f += DispatchBufferSize;
    return f;
}

bool TSerBaseDispatcher::CharReady()
{
    TSerLock g(DispSection);
    if (DBuffer.empty())
        return false;
    // Bytes already counted by reads inside a notification are not ready. With Tail 100, GetCount
    // 5 and Head 105, nothing is ready.
    if (InAvailMessage) {
        if (DispatchFull)
            return GetCount < DispatchBufferSize;
        return (DBufTail + GetCount) % DispatchBufferSize != DBufHead;
    }
    return DBufHead != DBufTail || DispatchFull;
}

int TSerBaseDispatcher::PeekChar(uint8_t& C, int Count)
{
    TSerLock g(DispSection);
    if (DBuffer.empty() || Count < 1)
        return ecBufferIsEmpty;
    // Count is 1-based: Count 1 is the next unread byte after any bytes counted during a
    // notification.
    const int skip = InAvailMessage ? GetCount : 0;
    if (BuffCount(DBufHead, DBufTail, DispatchFull) - skip < Count)
        return ecBufferIsEmpty;
    C = DBuffer[static_cast<size_t>((DBufTail + skip + Count - 1) % DispatchBufferSize)];
    return ecOK;
}

int TSerBaseDispatcher::GetChar(uint8_t& C)
{
    TSerLock g(DispSection);
    if (InAvailMessage) {
        // Reads inside a notification count instead of consuming; the
        // notification moves the tail when its handlers are done.
        const int r = PeekChar(C, 1);
        if (r != ecOK)
            return r;
        ++GetCount;
    } else {
        const int r = PeekChar(C, 1);
        if (r != ecOK)
            return r;
        // Taking one byte always frees a slot, so the ring can no longer be full.
        DBufTail = (DBufTail + 1) % DispatchBufferSize;
        DispatchFull = false;
    }
    if (TracingOn) {
        TSerLock d(DataSection);
        AddTraceEntry('R', C);
    }
    return ecOK;
}

int TSerBaseDispatcher::PeekBlock(uint8_t* Block, int Len)
{
    TSerLock g(DispSection);
    if (DBuffer.empty())
        return ecBufferIsEmpty;
    const int skip = InAvailMessage ? GetCount : 0;
    if (BuffCount(DBufHead, DBufTail, DispatchFull) - skip < Len)
        return ecBufferIsEmpty;
    const int start = (DBufTail + skip) % DispatchBufferSize;
    // The copy splits at the ring's end: with start 8190 and Len 5, two bytes come from the end
    // and three from index 0.
    const int first = std::min(Len, DispatchBufferSize - start);
    std::memcpy(Block, DBuffer.data() + start, static_cast<size_t>(first));
    if (Len > first)
        std::memcpy(Block + first, DBuffer.data(), static_cast<size_t>(Len - first));
    return Len;
}

int TSerBaseDispatcher::GetBlock(uint8_t* Block, int Len)
{
    int r;
    {
        TSerLock g(DispSection);
        r = PeekBlock(Block, Len);
        if (r < 0)
            return r;
        if (InAvailMessage) {
            GetCount += Len;
        } else {
            DBufTail = (DBufTail + Len) % DispatchBufferSize;
            if (Len > 0)
                DispatchFull = false;
        }
    }
    // Tracing runs after DispSection is released and uses the caller's copy in Block.
    if (TracingOn) {
        TSerLock d(DataSection);
        for (int i = 0; i < Len; ++i)
            AddTraceEntry('R', Block[i]);
    }
    return r;
}

int TSerBaseDispatcher::InBuffUsed()
{
    TSerLock g(DispSection);
    const int used = BuffCount(DBufHead, DBufTail, DispatchFull);
    // InBuffUsed leaves out bytes counted during a notification, and InBuffFree adds them back, so
    // the two still sum to the ring size.
    return InAvailMessage ? used - GetCount : used;
}

int TSerBaseDispatcher::InBuffFree()
{
    TSerLock g(DispSection);
    const int free = RingFree();
    return InAvailMessage ? free + GetCount : free;
}

int TSerBaseDispatcher::FlushInBuffer()
{
    TSerLock g(DispSection);
    // Inside a notification the tail is left for the notification to move; the current count is
    // kept in MaxGetCount instead.
    const int r = FlushCom(1);
    if (InAvailMessage) {
        MaxGetCount = BuffCount(DBufHead, DBufTail, DispatchFull);
    } else {
        DBufTail = DBufHead;
        GetCount = 0;
    }
    DispatchFull = false;
    // Partial data-trigger matches are reset, because the bytes they matched are gone.
    for (TDataTrigger& t : DataTriggers) {
        t.tChkIndex.fill(0);
        t.tMatched = false;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Output

int TSerBaseDispatcher::PutChar(uint8_t C)
{
    return PutBlock(&C, 1);
}

int TSerBaseDispatcher::PutString(const QByteArray& S)
{
    return PutBlock(reinterpret_cast<const uint8_t*>(S.constData()), static_cast<int>(S.size()));
}

int TSerBaseDispatcher::PutBlock(const uint8_t* Block, int Len)
{
    // An empty write succeeds at once, even on a closed port.
    if (Len == 0)
        return ecOK;
    int result = ecOK;
    int written = 0;
    {
        TSerLock o(OutputSection);
        if (OBuffer.empty())
            return ecPutBlockFail;  // the port's threads ended after a device error
        // A block larger than the free space is refused whole, with nothing partly written.
        // Example: OutQue 4096, 4000 bytes used and Len 100 gives ecOutputBufferTooSmall.
        const unsigned free = static_cast<unsigned>(OutQue - OutBufUsed());
        if (free < static_cast<unsigned>(Len))
            return ecOutputBufferTooSmall;
        if (free == static_cast<unsigned>(Len))
            OBufFull = true;
        written = WriteCom(Block, Len);
        // Zero or a negative count is a failure. The error bits are added to LastError, and the
        // magnitude of a negative count is recorded as the bytes written.
        if (written <= 0) {
            TComStat st;
            LastError |= GetComError(st);
            written = written < 0 ? -written : written;
            result = ecPutBlockFail;
        }
        OutSentPending = true;
    }
    // Logging and tracing take DataSection only after OutputSection is released.
    RecordWrite(Block, written);
    return result;
}

void TSerBaseDispatcher::RecordWrite(const uint8_t* Block, int Written)
{
    TSerLock g(DataSection);
    if (DLoggingOn)
        AddDispatchEntry(dtDispatch, dstWriteCom, static_cast<uint32_t>(Written),
                         QByteArray(reinterpret_cast<const char*>(Block), Written));
    if (TracingOn)
        for (int i = 0; i < Written; ++i)
            AddTraceEntry('T', Block[i]);
}

int TSerBaseDispatcher::OutBuffUsed()
{
    TSerLock o(OutputSection);
    // The driver's output queue count comes from GetComError, and the whole status is cached in
    // ComStatus.
    TComStat st;
    GetComError(st);
    ComStatus = st;
    return static_cast<int>(st.cbOutQue);
}

int TSerBaseDispatcher::OutputNotSent()
{
    TSerLock o(OutputSection);
    return OutBufUsed();
}

int TSerBaseDispatcher::OutBuffFree()
{
    // Uses the driver-reported count from OutBuffUsed, not the device layer's OutBufUsed.
    return OutQue - OutBuffUsed();
}

int TSerBaseDispatcher::FlushOutBuffer()
{
    return FlushCom(0);
}

void TSerBaseDispatcher::BufferSizes(int& InSize, int& OutSize) const
{
    InSize = InQue;
    OutSize = OutQue;
}

void TSerBaseDispatcher::SetEventBusy(bool& WasOn, bool SetOn)
{
    TSerLock g(DataSection);
    // The previous mark is handed back so the caller can restore it.
    WasOn = fEventBusy;
    fEventBusy = SetOn;
}

// ---------------------------------------------------------------------------
// Threads

void TSerBaseDispatcher::ThreadStart()
{
    FActiveThreads.fetch_add(1);
    // GeneralEvent is set after the count goes up, so whoever is woken by it sees this thread
    // counted.
    SetEvent(GeneralEvent);
}

void TSerBaseDispatcher::ThreadGone(int ThreadKind, int ReturnValue)
{
    // (a handle of our own: the dispatcher may be gone once the last thread is)
    const THandle gone = ThreadGoneEvent;
    // Each live registered window gets the positive error code in wParam and the handle in the
    // high word of lParam. For example, ReturnValue -5 on handle 2 gives wParam 5 and lParam
    // 0x20000. Nothing is posted while the owner is loading.
    if (ReturnValue != 0 && !(fOwner && fOwner->Loading())) {
        // The owner's thread raises the error: message boxes and the
        // application's error handling belong there.
        TSerLock g(DataSection);
        for (const TWndTriggerHandler& h : WndTriggerHandlers)
            if (!h.thDeleted)
                PostMessage(h.thWnd, MsgThreadError, static_cast<WPARAM>(-ReturnValue),
                            static_cast<LPARAM>(fHandle) << 16);
    }
    switch (ThreadKind) {
    case stkRead: FComThread = false; break;
    case stkWrite: FOutThread = false; break;
    case stkStatus: FStatusThread = false; break;
    case stkDispatch:
        FDispThread = false;
        // The deferred release runs here, on the dispatcher thread, as it ends.
        if (DoDonePortPrim)
            DonePortPrim();
        break;
    }
    {
        // Nothing of this object is touched after the count goes down.
        std::lock_guard<std::mutex> l(FThreadCountLock);
        // fetch_sub returns the old count, so 1 means this is the last thread. Doing this under
        // FThreadCountLock means anyone who sees ActiveThreads at 0 also sees FDispActive already
        // cleared.
        if (FActiveThreads.fetch_sub(1) == 1)
            FDispActive = false;
    }
    // Uses the local copy because the dispatcher may already be freed.
    SetEvent(gone);
}

int TSerBaseDispatcher::ActiveThreads() const
{
    std::lock_guard<std::mutex> l(FThreadCountLock);
    return FActiveThreads.load();
}

void TSerBaseDispatcher::RunDispThread()
{
    ThreadStart();
    int failure = ecOK;
    try {
        for (;;) {
            // The wait lasts at most 50 ms, so timer triggers are checked even when no device
            // event arrives.
            FQueue.WaitForBuffer(50);
            if (KillThreads) {
                DoDonePortPrim = true;
                break;
            }
            ProcessComEvent();
            ProcessTimer();
            // On a close, GeneralEvent is set and the release is left to ThreadGone after the
            // loop.
            if (KillThreads || FClosePending) {
                SetEvent(GeneralEvent);
                DoDonePortPrim = FClosePending || KillThreads;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        DoDonePortPrim = true;
        failure = ecOutOfMemory;
    } catch (...) {
        // (a handler told on this thread failed) The port is released; its
        // owner hears of it as of any failed port thread, on its own thread,
        // or it would wait for data that never comes.
        DoDonePortPrim = true;
        failure = ecGeneralFailure;
    }
    ThreadGone(stkDispatch, failure);
}

int TSerBaseDispatcher::SetDataPointer(void* P, int Index)
{
    // Indexes 1 to 3 map to slots 0 to 2.
    if (Index < 1 || Index > 3)
        return ecBadArgument;
    DataPointers[static_cast<size_t>(Index - 1)] = P;
    return ecOK;
}

int TSerBaseDispatcher::GetDataPointer(void*& P, int Index)
{
    if (Index < 1 || Index > 3)
        return ecBadArgument;
    P = DataPointers[static_cast<size_t>(Index - 1)];
    return ecOK;
}

void TSerBaseDispatcher::OptionsOn(uint32_t Options)
{
    TSerLock g(DataSection);
    Flags |= Options;
}

void TSerBaseDispatcher::OptionsOff(uint32_t Options)
{
    TSerLock g(DataSection);
    Flags &= ~Options;
}

bool TSerBaseDispatcher::OptionsAreOn(uint32_t Options) const
{
    // True only when every requested bit is set; Options 0 gives true.
    return (Flags & Options) == Options;
}

void TSerBaseDispatcher::SetThreadBoost(uint8_t Boost)
{
    ThreadBoost = Boost;
}

// ---------------------------------------------------------------------------
// The dispatcher thread's work

bool TSerBaseDispatcher::ExtractData()
{
    TSerLock g(DispSection);
    if (DBuffer.empty())
        return false;
    // When the ring is full, nothing is read and the bytes stay with the device, but true still
    // lets the triggers run.
    if (DispatchFull) {
        if (DLoggingOn)
            AddDispatchEntry(dtDispatch, dstStatus, 0, QByteArrayLiteral("Dispatch buffer full."));
        return true;
    }
    const int available = InQueueUsed();
    ComStatus.cbInQue = static_cast<uint32_t>(available);
    if (available == 0)
        return false;
    const int free = RingFree();
    // first is the contiguous free run from the head. Example in an 8192-byte ring: Head 8000,
    // Tail 100 and 500 bytes available give free 292, first 192, wanted 292 and second 100.
    const int first = DBufHead >= DBufTail ? DispatchBufferSize - DBufHead : DBufTail - DBufHead;
    const int wanted = std::min(available, free);
    const int second = wanted > first ? wanted - first : 0;
    // The contiguous free space is offered whole: the read takes every block
    // queued meanwhile, so that the owner hears of them in one notification.
    int n = 0;
    if (first > 0) {
        n = ReadCom(DBuffer.data() + DBufHead, first);
        if (n < 0)
            n = 0;
        if (DLoggingOn)
            AddDispatchEntry(dtDispatch, dstReadCom, static_cast<uint32_t>(n),
                             QByteArray(reinterpret_cast<const char*>(DBuffer.data() + DBufHead), n));
        DBufHead += n;
    }
    if (DBufHead >= DispatchBufferSize)
        DBufHead = 0;
    // Full is decided only when bytes arrived: after a read, head equal to tail means the ring was
    // filled exactly.
    if (n > 0)
        DispatchFull = DBufHead == DBufTail;
    // The second read, at index 0 after the wrap, happens only when the first read filled its
    // whole run.
    if (second > 0 && n == first) {
        int m = ReadCom(DBuffer.data() + DBufHead, second);
        if (m < 0)
            m = -m;
        if (DLoggingOn)
            AddDispatchEntry(dtDispatch, dstReadCom, static_cast<uint32_t>(m),
                             QByteArray(reinterpret_cast<const char*>(DBuffer.data() + DBufHead), m));
        DBufHead += m;
        if (DBufHead >= DispatchBufferSize)
            DBufHead = 0;
        DispatchFull = DBufHead == DBufTail;
    }
    return true;
}

void TSerBaseDispatcher::ProcessComEvent()
{
    CurrentEvent = 0;
    // At most one queued buffer is taken per pass. A status buffer supplies CurrentEvent; any
    // other buffer goes to FQueue.Release and leaves CurrentEvent at 0.
    if (TIOBuffer* b = FQueue.Peek()) {
        if (auto* s = dynamic_cast<TStatusBuffer*>(b)) {
            CurrentEvent = s->Status;
            FQueue.Pop();
        } else {
            FQueue.Release(b);
        }
    }
    // RingFlag is only ever set here, never cleared.
    if (CurrentEvent & (EV_RING | EV_RING_TE))
        RingFlag = true;
    // Checks status triggers until none fires and resets the hits if any fired. It returns false
    // when a close began, and the caller must then stop at once.
    auto statusLoop = [this]() -> bool {
        bool any = false;
        while (CheckStatusTriggers()) {
            any = true;
            if (FClosePending)
                return false;
        }
        if (any)
            ResetStatusHits();
        return true;
    };
    // Events in this mask go through MapEventsToMS first. Trigger checks are skipped while a
    // notification or wait is busy.
    if (CurrentEvent & 0x2138) {
        MapEventsToMS(CurrentEvent);
        if (!EventBusy() && !statusLoop())
            return;
    }
    if ((CurrentEvent & 0xFF) >= 0x40) {
        RefreshStatus();
        if (!EventBusy() && !statusLoop())
            return;
    }
    // Data is moved into the ring even while busy, so the device queue keeps draining; the
    // triggers wait until the busy mark is clear.
    ExtractData();
    if (!EventBusy()) {
        // Re-read, not read out: the change flags a line event set above stay
        // for CheckDelta* and the component's Delta* properties.
        uint8_t lines = 0;
        DoGetModemStatusPrim(0xFF, lines);
        if (!statusLoop())
            return;
        // Receive triggers are checked until none fires, stopping at once if a close begins.
        while (CheckReceiveTriggers())
            if (FClosePending)
                return;
    }
    if (GlobalStatHit)
        ResetStatusHits();
}

void TSerBaseDispatcher::ProcessTimer()
{
    if (FClosePending || EventBusy())
        return;
    GlobalStatHit = false;
    bool any = false;
    // Because of the short-circuit, timer triggers are checked in a round only when no status
    // trigger fired in it; the loop stops when neither fires or a close begins.
    while (!FClosePending && (CheckStatusTriggers() || CheckTimerTriggers()))
        any = true;
    if (any)
        ResetStatusHits();
}
