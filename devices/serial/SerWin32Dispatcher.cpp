/*
 * Drives a native serial device through detached threads: the read thread moves received bytes
 * into FQueue, the status thread waits for comm events and queues status records, and the write
 * thread drains the output ring that WriteCom fills, beside the base class's dispatcher thread.
 * OpenCom must come before StartDispatcher, since each port thread takes a raw pointer to FDevice.
 * CloseCom sets KillThreads, wakes the threads and waits on their existence flags before it closes
 * the device. FDeviceLock serialises the calls that query or close the device, and OutputSection
 * guards the ring and the block in flight.
 */
#include "devices/serial/SerWin32Dispatcher.h"

#include "platform/comm/CommPorts.h"
#include "platform/os/OsTypes.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace {

// Each read takes a fresh buffer of this size and pushes only the bytes it got, so one block holds
// 1 to 256 bytes.
constexpr int kReadBlock = 256;
constexpr uint32_t kStatusMask = EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR | EV_RING;

}  // namespace

TSerWin32Dispatcher::TSerWin32Dispatcher(TComponent* Owner)
    : TSerBaseDispatcher(Owner)
    , FSerialEvent(CreateEvent(false, false))
{
}

TSerWin32Dispatcher::~TSerWin32Dispatcher()
{
    // The close must run while this class's operations still exist.
    Shutdown();
}

// The queue sizes are not used. On success FDevice is replaced and the device handle returned; on
// failure any earlier device stays and the OS error comes back negated, so error 2 gives -2.
int TSerWin32Dispatcher::OpenCom(const QString& Name, int InQueue, int OutQueue)
{
    (void)InQueue;
    (void)OutQueue;
    std::lock_guard<std::mutex> g(FDeviceLock);
    auto dev = std::make_unique<TCommDevice>();
    if (!dev->Open(Name)) {
        FLastWinError = dev->LastError();
        return -static_cast<int>(dev->LastError());
    }
    FDevice = std::move(dev);
    return FDevice->Handle();
}

// A second call made while a close runs returns 0 at once. The device is closed only after the
// port threads have ended, because they use it through raw pointers; the dispatcher thread gets at
// most 2 × 36 × 55 = 3960 ms.
int TSerWin32Dispatcher::CloseCom()
{
    {
        TSerLock g(DataSection);
        if (CloseComActive)
            return 0;
        CloseComActive = true;
    }
    if (FDispActive) {
        KillThreads = true;
        {
            std::lock_guard<std::mutex> g(FDeviceLock);
            if (FDevice) {
                // The port threads test KillThreads only between device calls of up to 50 or 100
                // ms, so the mask is cleared and pending I/O cancelled before the waits below.
                FDevice->SetCommMask(0);
                FDevice->CancelIo();
            }
        }
        SetEvent(OutFlushEvent);
        SetEvent(FSerialEvent);
        // The dispatcher thread would otherwise see the close only when its
        // wait for data times out, and the close would wait for it.
        FQueue.Wake();
        WaitThreadGone(FStatusThread, -1);
        WaitThreadGone(FOutThread, -1);
        WaitThreadGone(FComThread, -1);
        // The dispatcher thread may be waiting for the owner's handler.
        WaitThreadGone(FDispThread, 2 * 36 * TickMs);
    }
    int result = 0;
    {
        std::lock_guard<std::mutex> g(FDeviceLock);
        if (FDevice) {
            result = FDevice->Close() ? 0 : -1;
            FDevice.reset();
            CidEx = -1;
        }
    }
    TSerLock g(DataSection);
    CloseComActive = false;
    return result;
}

void TSerWin32Dispatcher::WaitThreadGone(const std::atomic<bool>& Exists, int MaxMs)
{
    WaitForThreads([&Exists] { return !Exists.load(); }, MaxMs);
}

bool TSerWin32Dispatcher::CheckPort(const QString& Name)
{
    return CommPortExists(Name);
}

int TSerWin32Dispatcher::ProcessCommunications()
{
    sched_yield();
    return 0;
}

int TSerWin32Dispatcher::EscapeComFunction(int Func)
{
    // The escape's outcome is not the caller's concern: a device whose driver
    // has no modem-control lines (some USB adapters) refuses DTR and RTS, and
    // must open and read all the same. The refusal stays in LastWinError.
    std::lock_guard<std::mutex> g(FDeviceLock);
    if (FDevice && !FDevice->EscapeCommFunction(Func))
        FLastWinError = FDevice->LastError();
    return 0;
}

// Queue 0 flushes output and any other value flushes input. The output flush empties the ring,
// purges the device's transmit side, then waits up to 5000 ms for the write thread to answer on
// GeneralEvent. The result is 0 or the purge's OS error negated.
int TSerWin32Dispatcher::FlushCom(int Queue)
{
    if (Queue == 0) {
        if (!FOutThread)
            return 0;
        {
            TSerLock o(OutputSection);
            OBufHead = OBufTail = 0;
            OBufFull = false;
        }
        int result = 0;
        {
            std::lock_guard<std::mutex> g(FDeviceLock);
            if (FDevice && !FDevice->PurgeComm(PURGE_TXABORT | PURGE_TXCLEAR))
                result = -static_cast<int>(FDevice->LastError());
        }
        SetEvent(OutFlushEvent);
        WaitForSingleObject(GeneralEvent, 5000);
        return result;
    }
    int result = 0;
    {
        std::lock_guard<std::mutex> g(FDeviceLock);
        if (FDevice && !FDevice->PurgeComm(PURGE_RXABORT | PURGE_RXCLEAR))
            result = -static_cast<int>(FDevice->LastError());
    }
    FQueue.Clear();
    return result;
}

// Errors read as 0 when there is no device or the call fails; cbOutQue is replaced by the ring's
// count of bytes the write thread has not yet taken.
uint32_t TSerWin32Dispatcher::GetComError(TComStat& Stat)
{
    uint32_t errors = 0;
    {
        std::lock_guard<std::mutex> g(FDeviceLock);
        if (!FDevice || !FDevice->ClearCommError(errors, &Stat))
            errors = 0;
    }
    Stat.cbOutQue = static_cast<uint32_t>(OutBufUsed());
    return errors;
}

int TSerWin32Dispatcher::GetComState(TDCB& Dcb)
{
    std::lock_guard<std::mutex> g(FDeviceLock);
    if (!FDevice || !FDevice->GetCommState(Dcb))
        return -1;
    return 0;
}

int TSerWin32Dispatcher::SetComState(const TDCB& Dcb)
{
    std::lock_guard<std::mutex> g(FDeviceLock);
    if (!FDevice)
        return -static_cast<int>(ERROR_INVALID_HANDLE_);
    if (!FDevice->SetCommState(Dcb)) {
        FLastWinError = FDevice->LastError();
        return -static_cast<int>(FDevice->LastError());
    }
    return 0;
}

bool TSerWin32Dispatcher::SetupCom(int InSize, int OutSize)
{
    std::lock_guard<std::mutex> g(FDeviceLock);
    return FDevice && FDevice->SetupComm(static_cast<uint32_t>(InSize), static_cast<uint32_t>(OutSize));
}

uint32_t TSerWin32Dispatcher::GetModemLines()
{
    std::lock_guard<std::mutex> g(FDeviceLock);
    uint32_t ms = 0;
    if (FDevice)
        FDevice->GetCommModemStatus(ms);
    return ms;
}

bool TSerWin32Dispatcher::WaitComEvent(uint32_t& EvtMask)
{
    EvtMask = 0;
    return true;
}

// Head is where WriteCom stores and tail where the write thread takes; OBufFull tells a full ring
// from an empty one when the two meet. With OutQue 100, head 10 and tail 90, 20 bytes wait.
int TSerWin32Dispatcher::OutBufUsed()
{
    TSerLock o(OutputSection);
    if (OBufFull)
        return OutQue;
    if (OBufHead == OBufTail)
        return 0;
    if (OBufHead > OBufTail)
        return OBufHead - OBufTail;
    return OBufHead + OutQue - OBufTail;
}

// Adds the part of the in-flight block the device has not yet counted, and the device's own queue:
// FWriting 300 with 120 bytes written since FWriteStart adds 180. OutputSection is taken before
// FDeviceLock.
int TSerWin32Dispatcher::OutputNotSent()
{
    TSerLock o(OutputSection);
    int n = OutBufUsed();
    std::lock_guard<std::mutex> g(FDeviceLock);
    if (FDevice) {
        const int64_t written = static_cast<int64_t>(FDevice->BytesWritten() - FWriteStart);
        if (FWriting > 0)
            n += static_cast<int>(std::max<int64_t>(0, FWriting - written));
        n += FDevice->OutQueue();
    }
    return n;
}

int TSerWin32Dispatcher::WriteCom(const uint8_t* Buffer, int Length)
{
    // The caller holds OutputSection and has made sure the block fits.
    int done = 0;
    while (done < Length) {
        // Copies in at most two runs, wrapping at OutQue: with OutQue 100, head 90 and 25 bytes,
        // 10 go to 90..99 and 15 to 0..14, leaving head at 15.
        const int n = std::min(Length - done, OutQue - OBufHead);
        std::memcpy(OBuffer.data() + OBufHead, Buffer + done, static_cast<size_t>(n));
        OBufHead += n;
        if (OBufHead >= OutQue)
            OBufHead = 0;
        done += n;
    }
    SetEvent(OutputEvent);
    return Length;
}

int TSerWin32Dispatcher::InQueueUsed()
{
    return FQueue.FirstDataUnread();
}

int TSerWin32Dispatcher::ReadCom(uint8_t* Buffer, int Length)
{
    return FQueue.ReadData(Buffer, Length);
}

// ---------------------------------------------------------------------------
// Threads

void TSerWin32Dispatcher::StartDispatcher()
{
    // Throws when already started. Threads start in the order read, dispatcher, write, status, and
    // each start is followed by a wait of up to 3000 ms on GeneralEvent before the next.
    TSerLock g(DataSection);
    if (FDispActive)
        throw Exception(QStringLiteral("Dispatcher already started."));
    FDispActive = true;
    KillThreads = false;
    auto start = [this](std::atomic<bool>& Exists, void (TSerWin32Dispatcher::*Body)()) {
        // The flag is set before the thread runs, so a CloseCom that follows at once still waits
        // for it.
        Exists = true;
        std::thread(Body, this).detach();
        WaitForSingleObject(GeneralEvent, 3000);
    };
    start(FComThread, &TSerWin32Dispatcher::RunReadThread);
    FDispThread = true;
    std::thread([this] { RunDispThread(); }).detach();
    WaitForSingleObject(GeneralEvent, 3000);
    start(FOutThread, &TSerWin32Dispatcher::RunWriteThread);
    start(FStatusThread, &TSerWin32Dispatcher::RunStatusThread);
}

void TSerWin32Dispatcher::StopDispatcher()
{
    if (FDispActive)
        CloseCom();
}

void TSerWin32Dispatcher::RunReadThread()
{
    ThreadStart();
    int rv = 0;
    TCommDevice* dev = FDevice.get();
    TCommTimeouts t;
    t.ReadIntervalTimeout = 0xFFFFFFFFu;
    dev->SetCommTimeouts(t);
    while (!KillThreads) {
        std::unique_ptr<TDataBuffer> buf;
        try {
            buf = std::make_unique<TDataBuffer>(kReadBlock);
        } catch (...) {
            rv = ecNoMem;
            KillThreads = true;
            break;
        }
        // Each read waits at most 50 ms so that KillThreads is seen; 0 and -2 only loop. Any other
        // failure ends the thread, with ecDeviceRead unless the handle is invalid, as after a
        // close.
        const int n = dev->Read(buf->Data.data(), kReadBlock, 50);
        if (n > 0) {
            buf->BytesUsed = n;
            FQueue.Push(std::move(buf));
            continue;
        }
        if (n == 0 || n == -2)
            continue;
        if (dev->LastError() != ERROR_INVALID_HANDLE_) {
            FLastWinError = dev->LastError();
            rv = ecDeviceRead;
        }
        KillThreads = true;
    }
    ThreadGone(stkRead, EndResult(dev, rv));
}

void TSerWin32Dispatcher::RunStatusThread()
{
    ThreadStart();
    int rv = 0;
    TCommDevice* dev = FDevice.get();
    LastMask = kStatusMask;
    if (!KillThreads)
        dev->SetCommMask(LastMask);
    while (!KillThreads) {
        uint32_t ev = 0;
        // Events are awaited in 100 ms slices; a received-character event only sets FSerialEvent,
        // and events matching the mask below are queued as a TStatusBuffer.
        const int r = dev->WaitCommEvent(ev, 100);
        if (r == 1) {
            if (ev & EV_RXCHAR)
                SetEvent(FSerialEvent);
            if (ev & 0x21F8) {
                std::unique_ptr<TStatusBuffer> status;
                try {
                    status = std::make_unique<TStatusBuffer>(ev);
                } catch (...) {
                    rv = ecNoMem;
                    KillThreads = true;
                    break;
                }
                FQueue.Push(std::move(status));
            }
            continue;
        }
        if (r == 0 || r == -2)
            continue;
        if (dev->LastError() != ERROR_INVALID_HANDLE_) {
            FLastWinError = dev->LastError();
            rv = ecDeviceRead;
        }
        KillThreads = true;
    }
    ThreadGone(stkStatus, EndResult(dev, rv));
}

// A pulled adapter fails the read and the status thread's pending calls at
// once. Here both wait in slices, and one of them may find the port already
// stopping (the other failed first and the close it set off has begun)
// between two waits: it looks at the device once more, so that each thread
// still tells of the device gone.
int TSerWin32Dispatcher::EndResult(TCommDevice* Dev, int ReturnValue)
{
    // A failure already recorded is kept; otherwise a hung-up device turns a quiet end into
    // ecDeviceRead with its OS error.
    if (ReturnValue != 0 || !Dev->HungUp())
        return ReturnValue;
    FLastWinError = Dev->LastError();
    return ecDeviceRead;
}

void TSerWin32Dispatcher::RunWriteThread()
{
    ThreadStart();
    int rv = 0;
    const THandle events[2] = {OutputEvent, OutFlushEvent};
    while (!KillThreads) {
        // Index 0 means data to write; index 1 is a flush, answered on GeneralEvent for FlushCom.
        // A timeout only rechecks KillThreads, and any other result ends the thread with
        // ecDeviceWrite.
        const DWORD r = WaitForMultipleObjects(events, false, 100);
        if (r == WAIT_OBJECT_0) {
            if (KillThreads)
                break;
            if (WriteSerial() != 0) {
                rv = ecDeviceWrite;
                KillThreads = true;
            }
        } else if (r == WAIT_OBJECT_0 + 1) {
            SetEvent(GeneralEvent);
        } else if (r != WAIT_TIMEOUT) {
            rv = ecDeviceWrite;
            KillThreads = true;
        }
    }
    ThreadGone(stkWrite, rv);
}

// Takes the whole ring as one straight block under OutputSection, unwrapping from the tail (with
// OutQue 100, tail 95 and 8 bytes: 95..99, then 0..2). It empties the ring and records the block
// for OutputNotSent, then writes outside the lock so WriteCom can refill. It loops until the ring
// is empty.
int TSerWin32Dispatcher::WriteSerial()
{
    TCommDevice* dev = FDevice.get();
    for (;;) {
        QByteArray block;
        {
            TSerLock o(OutputSection);
            const int used = OutBufUsed();
            if (used == 0 || OBuffer.empty())
                return 0;
            block.resize(used);
            int at = OBufTail;
            for (int i = 0; i < used; ++i) {
                block[i] = static_cast<char>(OBuffer[static_cast<size_t>(at)]);
                if (++at >= OutQue)
                    at = 0;
            }
            OBufHead = OBufTail = 0;
            OBufFull = false;
            FWriting = used;
            FWriteStart = dev->BytesWritten();
        }
        int written = 0;
        // Each write waits at most 100 ms; an invalid handle or an aborted operation, as a close
        // or purge leaves behind, ends quietly with 0.
        const int r = dev->Write(block.constData(), static_cast<int>(block.size()), written, 100);
        {
            TSerLock o(OutputSection);
            FWriting = 0;
        }
        if (r == -2)
            return 0;  // abandoned by a flush: the rest of the block goes
        if (r < 0) {
            if (dev->LastError() == ERROR_INVALID_HANDLE_ || dev->LastError() == ERROR_OPERATION_ABORTED_)
                return 0;
            FLastWinError = dev->LastError();
            return ecDeviceWrite;
        }
    }
}
