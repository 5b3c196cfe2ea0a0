#include "tasks/WeftSync.h"

#include "platform/os/BlockRecycler.h"
#include "platform/os/MessageWindow.h"
#include "platform/os/RegisteredWait.h"
#include "tasks/OsWin32.h"

#include <thread>
#include <x86intrin.h>

uint32_t CASAlignment = 8;

bool CAS8(uint8_t oldValue, uint8_t newValue, uint8_t& destination)
{
    return std::atomic_ref<uint8_t>(destination).compare_exchange_strong(oldValue, newValue);
}

bool CAS(int32_t oldValue, int32_t newValue, int32_t& destination)
{
    return std::atomic_ref<int32_t>(destination).compare_exchange_strong(oldValue, newValue);
}

bool CAS(void* oldValue, void* newValue, void*& destination)
{
    return std::atomic_ref<void*>(destination).compare_exchange_strong(oldValue, newValue);
}

uint64_t TWeftTaggedWord::Load() const
{
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(Word)).load();
}

bool CAS(uint32_t oldData, uint32_t oldReference, uint32_t newData, uint32_t newReference,
         TWeftTaggedWord& destination)
{
    uint64_t expected = TWeftTaggedWord::Pack(oldData, oldReference);
    return std::atomic_ref<uint64_t>(destination.Word)
        .compare_exchange_strong(expected, TWeftTaggedWord::Pack(newData, newReference));
}

void MoveDPtr(uint32_t newData, uint32_t newReference, TWeftTaggedWord& destination)
{
    std::atomic_ref<uint64_t>(destination.Word).store(TWeftTaggedWord::Pack(newData, newReference));
}

TWeftDoublePointer TWeftDoublePointer::Load() const
{
    // A compare-exchange of (0, 0) with (0, 0) reads both words as one and
    // writes back only what is there already.
    uint64_t lo = 0, hi = 0;
    __asm__ __volatile__("lock cmpxchg16b %2"
                         : "+a"(lo), "+d"(hi), "+m"(*const_cast<TWeftDoublePointer*>(this))
                         : "b"(uint64_t(0)), "c"(uint64_t(0))
                         : "cc", "memory");
    TWeftDoublePointer r;
    r.Data = reinterpret_cast<void*>(lo);
    r.Reference = uint32_t(hi);
    return r;
}

bool CAS(void* oldData, uint32_t oldReference, void* newData, uint32_t newReference,
         TWeftDoublePointer& destination)
{
    uint64_t lo = reinterpret_cast<uint64_t>(oldData), hi = oldReference;
    bool stored;
    __asm__ __volatile__("lock cmpxchg16b %1"
                         : "=@ccz"(stored), "+m"(destination), "+a"(lo), "+d"(hi)
                         : "b"(reinterpret_cast<uint64_t>(newData)), "c"(uint64_t(newReference))
                         : "memory");
    return stored;
}

void MoveDPtr(void* newData, uint32_t newReference, TWeftDoublePointer& destination)
{
    TWeftDoublePointer seen = destination.Load();
    while (!CAS(seen.Data, seen.Reference, newData, newReference, destination))
        seen = destination.Load();
}

DWORD GetThreadId()
{
    return GetCurrentThreadId();
}

uint64_t GetCPUTimeStamp()
{
    return __rdtsc();
}

void NInterlockedExchangeAdd(int32_t& addend, int32_t value)
{
    std::atomic_ref<int32_t>(addend).fetch_add(value);
}

void CpuRelax()
{
    _mm_pause();
}

namespace {

// Spins briefly with a pause hint, then yields: CI machines may have two
// cores, where a spinning waiter would keep the holder from running.
class TBackoff {
public:
    void Wait()
    {
        if (++FCount < 64) {
            _mm_pause();
        } else {
            std::this_thread::yield();
        }
    }

private:
    int FCount = 0;
};

}  // namespace

// --- Critical sections -------------------------------------------------------

void TFixedCriticalSection::Enter()
{
    const DWORD me = GetCurrentThreadId();
    if (FOwner.load(std::memory_order_relaxed) == me) {
        ++FRecursion;
        return;
    }
    FMutex.lock();
    FOwner.store(me, std::memory_order_relaxed);
    FRecursion = 1;
}

bool TFixedCriticalSection::TryEnter()
{
    const DWORD me = GetCurrentThreadId();
    if (FOwner.load(std::memory_order_relaxed) == me) {
        ++FRecursion;
        return true;
    }
    if (!FMutex.try_lock())
        return false;
    FOwner.store(me, std::memory_order_relaxed);
    FRecursion = 1;
    return true;
}

void TFixedCriticalSection::Leave()
{
    if (--FRecursion == 0) {
        FOwner.store(0, std::memory_order_relaxed);
        FMutex.unlock();
    }
}

static_assert(sizeof(TFixedCriticalSection) == 128, "a critical section fills one 128-byte block");

std::shared_ptr<IWeftCriticalSection> CreateWeftCriticalSection()
{
    return std::make_shared<TWeftCriticalSection>();
}

namespace {

// Serialises the first-use creation of every TWeftCS.
std::mutex& WeftCSInitializer()
{
    static std::mutex m;
    return m;
}

}  // namespace

TWeftCS::TWeftCS(const TWeftCS& other)
{
    std::lock_guard lock(WeftCSInitializer());
    ocsSync = other.ocsSync;
    FCS.store(ocsSync.get(), std::memory_order_release);
}

TWeftCS& TWeftCS::operator=(const TWeftCS& other)
{
    if (this != &other) {
        std::lock_guard lock(WeftCSInitializer());
        ocsSync = other.ocsSync;
        FCS.store(ocsSync.get(), std::memory_order_release);
    }
    return *this;
}

void TWeftCS::Initialize()
{
    if (FCS.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(WeftCSInitializer());
    if (!FCS.load(std::memory_order_relaxed)) {
        ocsSync = std::make_shared<TWeftCriticalSection>();
        FCS.store(ocsSync.get(), std::memory_order_release);
    }
}

std::shared_ptr<IWeftCriticalSection> TWeftCS::GetSyncObj() const
{
    std::lock_guard lock(WeftCSInitializer());
    return ocsSync;
}

// --- Event made on first demand ----------------------------------------------

THandle TWeftLazyEvent::Handle()
{
    // A racer waits the few instructions the maker needs.
    for (TBackoff backoff;; backoff.Wait()) {
        uint32_t state = FState.load(std::memory_order_acquire);
        if (state & CMade)
            return FEvent;
        if (state & CMaking)
            continue;
        state = FState.fetch_or(CMaking, std::memory_order_acq_rel);
        if (state & CMaking)
            continue;
        const bool initial = (state & CSet) != 0;
        try {
            FEvent = CreateEvent(true, initial);
        } catch (...) {
            FState.fetch_and(~CMaking, std::memory_order_acq_rel);
            throw;
        }
        // A set that came while the event was made saw no event to set.
        state = FState.fetch_or(CMade, std::memory_order_acq_rel);
        if ((state & CSet) && !initial)
            SetEvent(FEvent);
        return FEvent;
    }
}

void TWeftLazyEvent::Set()
{
    if (FState.fetch_or(CSet, std::memory_order_acq_rel) & CMade)
        SetEvent(FEvent);
}

// --- Cancellation token ----------------------------------------------------

void TWeftCancellationToken::Clear()
{
    FIsSignalled.store(false, std::memory_order_release);
    ResetEvent(FEvent);
}

void TWeftCancellationToken::Signal()
{
    FIsSignalled.store(true, std::memory_order_release);
    SetEvent(FEvent);
}

PWeftCancellationToken CreateWeftCancellationToken()
{
    // Made per work item and per task, often on one thread and freed on another.
    return std::allocate_shared<TWeftCancellationToken>(TRecyclingAllocator<TWeftCancellationToken>());
}

// --- Reader/writer spin lock -------------------------------------------------

void TWeftMREW::EnterReadLock()
{
    TBackoff backoff;
    for (;;) {
        int32_t r = omrewReference.load(std::memory_order_relaxed) & ~1;
        if (omrewReference.compare_exchange_weak(r, r + 2, std::memory_order_acquire))
            return;
        backoff.Wait();
    }
}

void TWeftMREW::EnterWriteLock()
{
    TBackoff backoff;
    for (;;) {
        int32_t r = omrewReference.load(std::memory_order_relaxed) & ~1;
        if (omrewReference.compare_exchange_weak(r, r | 1, std::memory_order_acquire))
            break;
        backoff.Wait();
    }
    TBackoff drain;
    while (omrewReference.load(std::memory_order_acquire) != 1)
        drain.Wait();
}

bool TWeftMREW::TryEnterReadLock(int32_t timeout_ms)
{
    const int64_t start = OsTimeGetTime64();
    TBackoff backoff;
    for (;;) {
        int32_t r = omrewReference.load(std::memory_order_relaxed) & ~1;
        if (omrewReference.compare_exchange_strong(r, r + 2, std::memory_order_acquire))
            return true;
        if (timeout_ms <= 0 || OsHasElapsed64(start, DWORD(timeout_ms)))
            return false;
        backoff.Wait();
    }
}

bool TWeftMREW::TryEnterWriteLock(int32_t timeout_ms)
{
    const int64_t start = OsTimeGetTime64();
    auto expired = [&] { return timeout_ms <= 0 || OsHasElapsed64(start, DWORD(timeout_ms)); };
    TBackoff backoff;
    for (;;) {
        int32_t r = omrewReference.load(std::memory_order_relaxed) & ~1;
        if (omrewReference.compare_exchange_strong(r, r + 1, std::memory_order_acquire))
            break;
        if (expired())
            return false;
        backoff.Wait();
    }
    TBackoff drain;
    while (omrewReference.load(std::memory_order_acquire) != 1) {
        if (expired()) {
            // Withdraw the writer flag; the readers' count stays.
            omrewReference.fetch_and(~1, std::memory_order_release);
            return false;
        }
        drain.Wait();
    }
    return true;
}

// --- Resource counter --------------------------------------------------------

TWeftResourceCount::TWeftResourceCount(uint32_t initialCount)
    : orcAvailable(CreateEvent(true, initialCount != 0)), orcHandle(CreateEvent(true, initialCount == 0)),
      orcNumResources(int32_t(initialCount))
{
}

int32_t TWeftResourceCount::Allocate()
{
    int32_t n = 0;
    TryAllocate(n, INFINITE);
    return n;
}

int32_t TWeftResourceCount::Release()
{
    std::lock_guard lock(orcLock);
    const int32_t n = ++orcNumResources;
    if (n == 1) {
        ResetEvent(orcHandle);
        SetEvent(orcAvailable);
    }
    return n;
}

bool TWeftResourceCount::TryAllocate(int32_t& resourceCount, DWORD timeout_ms)
{
    const int64_t start = OsTimeGetTime64();
    orcLock.Acquire();
    while (orcNumResources == 0) {
        orcLock.Release();
        if (timeout_ms == 0)
            return false;
        DWORD wait = INFINITE;
        if (timeout_ms != INFINITE) {
            const int64_t left = start + int64_t(timeout_ms) - OsTimeGetTime64();
            if (left <= 0)
                return false;
            wait = DWORD(left);
        }
        if (WaitForSingleObject(orcAvailable, wait) != WAIT_OBJECT_0)
            return false;
        orcLock.Acquire();
    }
    const int32_t n = --orcNumResources;
    resourceCount = n;
    if (n == 0) {
        ResetEvent(orcAvailable);
        orcLock.Release();
        SetEvent(orcHandle);
    } else {
        orcLock.Release();
    }
    return true;
}

PWeftResourceCount CreateResourceCount(int32_t initialCount)
{
    return std::make_shared<TWeftResourceCount>(uint32_t(initialCount));
}

// --- TWaitFor ----------------------------------------------------------------

namespace {

// The code a message gives among the wait results (WAIT_OBJECT_0 + the
// platform's limit).
constexpr DWORD CWaitMessage = WAIT_OBJECT_0 + MAXIMUM_WAIT_OBJECTS;

TWaitFor::TWaitForResult ResultOf(DWORD code)
{
    switch (code) {
    case WAIT_OBJECT_0: return TWaitFor::waAwaited;
    case CWaitMessage: return TWaitFor::waMessage;
    case WAIT_IO_COMPLETION: return TWaitFor::waIOCompletion;
    case WAIT_TIMEOUT: return TWaitFor::waTimeout;
    default: return TWaitFor::waFailed;
    }
}

}  // namespace

class TWaitFor::TWaiter : public TWeftObject {
public:
    TWaiter(int32_t idxHandle, TWaitFor* owner) : FIdxHandle(idxHandle), FOwner(owner) {}
    void Awaited() { FOwner->Awaited(*this); }

    int32_t FIdxHandle;
    TWaitFor* FOwner;
    bool FSignalled = false;
};

TWaitFor::TWaitFor() : FSignal(CreateEvent(false, false)) {}

TWaitFor::TWaitFor(const std::vector<THandle>& handles) : TWaitFor()
{
    FHandles = handles;
}

TWaitFor::~TWaitFor() = default;

void TWaitFor::SetHandles(const std::vector<THandle>& handles)
{
    FHandles = handles;
}

bool TWaitFor::Registered(size_t directLimit) const
{
    return FWaitMode == wmForceRWFS || (FWaitMode == wmSmart && FHandles.size() > directLimit);
}

TWaitFor::TWaitForResult TWaitFor::MapDirect(DWORD r, bool msg)
{
    FSignalledHandles.clear();
    const DWORD n = DWORD(FHandles.size());
    if (msg && r == WAIT_OBJECT_0 + n) {
        r = CWaitMessage;
    } else if (r < WAIT_OBJECT_0 + n) {
        FSignalledHandles.push_back({int32_t(r - WAIT_OBJECT_0)});
        r = WAIT_OBJECT_0;
    }
    return ResultOf(r);
}

void TWaitFor::Awaited(TWaiter& waiter)
{
    std::lock_guard lock(FAwaitedLock);
    waiter.FSignalled = true;
    if (FResourceCount)
        FResourceCount->Allocate();
    else
        SetEvent(FSignal);
}

void TWaitFor::RegisterWaitHandles(DWORD extraFlags)
{
    FWaitHandles.Clear();
    for (size_t i = 0; i < FHandles.size(); ++i) {
        auto* waiter = new TWaiter(int32_t(i), this);
        if (FWaitHandles.AddObject(0, waiter) != int(i)) {
            UnregisterWaitHandles();
            throw Exception(QStringLiteral("TWaitFor.RegisterWaitHandles: Indexes out of sync"));
        }
        const uint64_t registration = RegisterWaitForSingleObject(
            FHandles[i],
            [waiter](bool timedOut) {
                if (!timedOut)
                    waiter->Awaited();
            },
            INFINITE, WT_EXECUTEINPERSISTENTTHREAD | extraFlags);
        if (!registration) {
            const DWORD error = GetLastError();
            UnregisterWaitHandles();
            throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2").arg(error).arg(OsSysErrorMessage(error)));
        }
        FWaitHandles.SetItems(int(i), int64_t(registration));
    }
    FSignalledHandles.clear();
}

void TWaitFor::UnregisterWaitHandles()
{
    // The waiters go with the list, so the cancel returns only once no
    // callback can reach them any more.
    for (int i = 0; i < FWaitHandles.Count(); ++i)
        if (const int64_t registration = FWaitHandles.Items(i))
            UnregisterWaitEx(uint64_t(registration), true);
    FSignalledHandles.clear();
    for (int i = 0; i < FWaitHandles.Count(); ++i)
        if (static_cast<TWaiter*>(FWaitHandles.Objects(i))->FSignalled)
            FSignalledHandles.push_back({i});
    FWaitHandles.Clear();
}

TWaitFor::TWaitForResult TWaitFor::AwaitAnyRegistered(DWORD timeout_ms, bool msg)
{
    FIdxSignalled = -1;
    // Two objects signalled at once set FSignal twice; the set left over
    // from an earlier wait must not end this one.
    ResetEvent(FSignal);
    RegisterWaitHandles(0);
    DWORD r;
    try {
        r = msg ? MsgWaitForMultipleObjects(std::span<const THandle>(&FSignal, 1), false, timeout_ms)
                : WaitForSingleObject(FSignal, timeout_ms);
    } catch (...) {
        UnregisterWaitHandles();
        throw;
    }
    UnregisterWaitHandles();
    // An object taken by its registered wait is reported, whatever ended the
    // wait: reported as a time-out or a message, its signal would be lost.
    if (!FSignalledHandles.empty())
        return waAwaited;
    return ResultOf(msg && r == WAIT_OBJECT_0 + 1 ? CWaitMessage : r);
}

TWaitFor::TWaitForResult TWaitFor::AwaitAllRegistered(DWORD timeout_ms)
{
    FResourceCount = CreateResourceCount(int32_t(FHandles.size()));
    DWORD r;
    try {
        // Run once: each object is counted once, when it is signalled.
        RegisterWaitHandles(WT_EXECUTEONLYONCE);
        r = WaitForSingleObject(FResourceCount->Handle(), timeout_ms);
    } catch (...) {
        UnregisterWaitHandles();
        FResourceCount.reset();
        throw;
    }
    UnregisterWaitHandles();
    FResourceCount.reset();
    // Objects set already when the wait began are taken by their registered
    // waits on the wait threads, maybe only after a poll has run out; once
    // every one was taken the wait is met, and a time-out would lose them all.
    if (!FHandles.empty() && FSignalledHandles.size() == FHandles.size())
        return waAwaited;
    return ResultOf(r);
}

TWaitFor::TWaitForResult TWaitFor::WaitAll(DWORD timeout_ms)
{
    if (Registered(MAXIMUM_WAIT_OBJECTS))
        return AwaitAllRegistered(timeout_ms);
    return MapDirect(WaitForMultipleObjects(FHandles, true, timeout_ms), false);
}

TWaitFor::TWaitForResult TWaitFor::WaitAny(DWORD timeout_ms, bool)
{
    if (Registered(MAXIMUM_WAIT_OBJECTS))
        return AwaitAnyRegistered(timeout_ms, false);
    return MapDirect(WaitForMultipleObjects(FHandles, false, timeout_ms), false);
}

TWaitFor::TWaitForResult TWaitFor::MsgWaitAny(DWORD timeout_ms, DWORD, DWORD)
{
    // The message queue takes one of the platform's places.
    if (Registered(MAXIMUM_WAIT_OBJECTS - 1))
        return AwaitAnyRegistered(timeout_ms, true);
    return MapDirect(MsgWaitForMultipleObjects(FHandles, false, timeout_ms), true);
}
