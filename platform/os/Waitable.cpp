/*
 * Implements events, semaphores and mutexes and the waits on them. Each object keeps its state
 * under FLock, and every state change calls Changed. Changed marks the futex words of waiters
 * parked on the object and, while anyone polls, keeps a lazily made eventfd readable exactly while
 * Level() holds. A wait builds a TWaitEngine, which tries to take the objects. If it cannot, it
 * sleeps and then tries again until it has a result or the deadline passes: on a futex when only
 * objects are involved, otherwise with ppoll over the objects' eventfds, the queue's descriptors
 * and any extra descriptors. Wakes queued under an object's lock go out through FlushWakes only
 * after that lock is released.
 */
#include "platform/os/Waitable.h"

#include "platform/os/BlockRecycler.h"
#include "platform/os/MessageQueue.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <functional>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

TWaitableObject::~TWaitableObject()
{
    if (FFd >= 0)
        ::close(FFd);
}

// Hands out the descriptor for outside polling. FExternal then stays set, so every later Changed
// keeps the descriptor in step even when no wait of this layer polls it. Returns -1 with
// ERROR_TOO_MANY_HANDLES when no eventfd could be made.
int TWaitableObject::Fd()
{
    std::lock_guard lock(FLock);
    FExternal = true;
    return PollFdLocked();
}

// Caller holds FLock. Makes the eventfd on first use and then brings it in line with Level(),
// because changes made while nobody polled were not mirrored into it.
int TWaitableObject::PollFdLocked()
{
    if (FFd < 0) {
        FFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (FFd < 0) {
            SetLastError(ERROR_TOO_MANY_HANDLES);
            return -1;
        }
        // A new eventfd's counter is 0 (not readable), which FFdLevel records before SyncLevel
        // raises it if needed.
        FFdLevel = false;
    }
    SyncLevel();
    return FFd;
}

namespace {

// Futex words to wake once the object's lock is released: a waiter woken
// while the lock is still held would only block on it again.
thread_local std::vector<std::atomic<uint32_t>*> tPendingWakes;

}  // namespace

// Issues the wakes this thread queued in Changed. Each word belongs to one parked thread, so
// waking one waiter per word is enough. Call only after the object's lock is released.
void TWaitableObject::FlushWakes()
{
    if (tPendingWakes.empty())
        return;
    // The words were set under the lock; a waiter that meanwhile left has
    // nothing to lose from a wake on its (former) word.
    for (std::atomic<uint32_t>* w : tPendingWakes)
        ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(w), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    tPendingWakes.clear();
}

// Called with FLock held after each state change. Only a change that leaves Level() true queues
// wakes for parked waiters.
void TWaitableObject::Changed()
{
    if (!FParked.empty() && Level()) {
        // Every parked waiter looks again; those that lose go back to sleep.
        for (std::atomic<uint32_t>* w : FParked) {
            // Storing 1 makes a FUTEX_WAIT on this word that has not started yet return at once,
            // so a waiter between its ready() check and its sleep misses nothing.
            w->store(1, std::memory_order_release);
            tPendingWakes.push_back(w);
        }
    }
    // Nobody polls the descriptor: the next poller brings it in step.
    if (FFd >= 0 && (FPollers > 0 || FExternal))
        SyncLevel();
}

// Keeps the eventfd counter at 0 or 1. It writes 1 only when the descriptor should turn readable,
// and reads (which clears the counter) only when it should stop. FFdLevel remembers which was done
// last. EINTR is retried.
void TWaitableObject::SyncLevel()
{
    if (FFd < 0)
        return;
    const bool want = Level();
    if (want == FFdLevel)
        return;
    if (want) {
        const uint64_t one = 1;
        while (::write(FFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    } else {
        uint64_t v;
        while (::read(FFd, &v, sizeof v) < 0 && errno == EINTR) {
        }
    }
    FFdLevel = want;
}

// ---------------------------------------------------------------------------

TEventObject::TEventObject(bool manualReset, bool initialState) : FManual(manualReset), FState(initialState) {}

void TEventObject::Set()
{
    {
        std::lock_guard lock(FLock);
        FState = true;
        Changed();
    }
    FlushWakes();
}

void TEventObject::Reset()
{
    std::lock_guard lock(FLock);
    FState = false;
    Changed();
}

bool TEventObject::IsSet() const
{
    std::lock_guard lock(FLock);
    return FState;
}

// Taking an auto-reset event clears it, so one Set satisfies one waiter. A manual-reset event
// stays set until ResetEvent. Called by the waits with FLock held.
void TEventObject::AcquireBy(DWORD)
{
    if (!FManual) {
        FState = false;
        Changed();
    }
}

// The maximum is at least 1, and the initial count is clamped into 0..maximum. For example, (5, 0)
// gives maximum 1 and count 1, and (-2, 4) gives count 0.
TSemaphoreObject::TSemaphoreObject(int32_t initialCount, int32_t maximumCount)
    : FCount(std::clamp(initialCount, 0, std::max(maximumCount, 1))), FMax(std::max(maximumCount, 1))
{
}

bool TSemaphoreObject::Release(int32_t releaseCount, int32_t* previousCount)
{
    {
        std::lock_guard lock(FLock);
        if (previousCount)
            *previousCount = FCount;
        // Compared as FMax - FCount so that the sum cannot overflow. With maximum 3 and count 2, a
        // release of 2 exceeds the room of 1 and fails with ERROR_TOO_MANY_POSTS, leaving the
        // count unchanged. previousCount is filled even when the release fails.
        if (releaseCount <= 0 || releaseCount > FMax - FCount) {
            SetLastError(releaseCount <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
            return false;
        }
        FCount += releaseCount;
        Changed();
    }
    FlushWakes();
    return true;
}

int32_t TSemaphoreObject::Count() const
{
    std::lock_guard lock(FLock);
    return FCount;
}

TMutexObject::TMutexObject(bool initialOwner)
{
    if (initialOwner) {
        FOwner = GetCurrentThreadId();
        FRecursion = 1;
    }
}

// Only the owning thread may release. Each take by the owner raised FRecursion, so the mutex
// becomes free, and waiters are woken, only when the count returns to 0.
bool TMutexObject::Release()
{
    {
        std::lock_guard lock(FLock);
        if (FOwner != GetCurrentThreadId()) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        if (--FRecursion == 0) {
            FOwner = 0;
            Changed();
        }
    }
    FlushWakes();
    return true;
}

DWORD TMutexObject::Owner() const
{
    std::lock_guard lock(FLock);
    return FOwner;
}

// Sets the owner and adds one level. A repeated take by the same thread leaves FRecursion above 1,
// and that thread then needs as many releases.
void TMutexObject::AcquireBy(DWORD tid)
{
    FOwner = tid;
    ++FRecursion;
    Changed();
}

// ---------------------------------------------------------------------------

THandle CreateEvent(bool manualReset, bool initialState)
{
    // Tasks make and drop several events each, on different threads.
    return std::allocate_shared<TEventObject>(TRecyclingAllocator<TEventObject>(), manualReset, initialState);
}

THandle CreateSemaphore(int32_t initialCount, int32_t maximumCount)
{
    return std::make_shared<TSemaphoreObject>(initialCount, maximumCount);
}

THandle CreateMutexObject(bool initialOwner)
{
    return std::make_shared<TMutexObject>(initialOwner);
}

// A null handle succeeds without any effect. Any other handle that is not an event fails with
// ERROR_INVALID_HANDLE.
bool SetEvent(const THandle& h)
{
    if (!h)
        return true;
    auto* ev = dynamic_cast<TEventObject*>(h.get());
    if (!ev) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    ev->Set();
    return true;
}

bool ResetEvent(const THandle& h)
{
    // Casting a null pointer gives null, so unlike SetEvent a null handle fails here.
    auto* ev = dynamic_cast<TEventObject*>(h.get());
    if (!ev) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    ev->Reset();
    return true;
}

bool ReleaseSemaphore(const THandle& h, int32_t releaseCount, int32_t* previousCount)
{
    auto* s = dynamic_cast<TSemaphoreObject*>(h.get());
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return s->Release(releaseCount, previousCount);
}

bool ReleaseMutex(const THandle& h)
{
    auto* m = dynamic_cast<TMutexObject*>(h.get());
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return m->Release();
}

// ---------------------------------------------------------------------------

struct TWaitEngine {
    // Woken means only that something may have changed, so every caller checks the objects and the
    // deadline again.
    enum class Sleep { Woken, TimedOut, Failed };

    std::span<const THandle> Handles;
    std::span<const int> ExtraFds;
    TThreadMessageQueue* Queue = nullptr;  // message-aware waits only
    DWORD Tid = GetCurrentThreadId();
    uint64_t DeadlineUs = 0;
    bool Infinite = false;
    std::vector<pollfd> Pfd;
    std::vector<TWaitableObject*> Sleeping;  // registered for the current sleep

    // The deadline is absolute on the monotonic clock, so sleeping again after a spurious wake
    // never lengthens the wait. timeoutMs 0 puts the deadline at the current time, so only the
    // first check can succeed.
    explicit TWaitEngine(DWORD timeoutMs)
    {
        Infinite = timeoutMs == INFINITE;
        if (!Infinite)
            DeadlineUs = OsMonotonicUs() + uint64_t(timeoutMs) * 1000u;
    }

    // Checks and takes in one step under the object's lock, so two waiters cannot both take one
    // auto-reset signal. Wakes caused by the take go out after unlocking.
    static bool TryTake(TWaitableObject& o, DWORD tid)
    {
        {
            std::lock_guard lock(o.FLock);
            if (!o.SignalledFor(tid))
                return false;
            o.AcquireBy(tid);
        }
        TWaitableObject::FlushWakes();
        return true;
    }

    // Only reports the state; used by the watch-only wait and by Park's ready checks.
    static bool IsSignalled(TWaitableObject& o, DWORD tid)
    {
        std::lock_guard lock(o.FLock);
        return o.SignalledFor(tid);
    }

    DWORD QueueResult() const { return WAIT_OBJECT_0 + DWORD(Handles.size()); }
    bool TimedOut() const { return !Infinite && OsMonotonicUs() >= DeadlineUs; }

    // Waits on objects alone park the thread on a futex word that the
    // objects wake when they become signalled; anything else polls.
    bool CanPark() const { return !Queue && ExtraFds.empty(); }

    // Registers the thread's word with every object and then checks ready(). A change made before
    // registration is seen by that check. A change made after it has already set the word to 1, so
    // FUTEX_WAIT with expected value 0 returns at once. A futex timeout still returns Woken, and
    // the caller's TimedOut check then ends the wait.
    Sleep Park(const std::vector<TWaitableObject*>& objects, const std::function<bool()>& ready)
    {
        // One word per thread suffices: the word is registered only for the duration of one Park
        // call.
        static thread_local std::atomic<uint32_t> word{0};
        word.store(0, std::memory_order_relaxed);
        for (TWaitableObject* o : objects) {
            std::lock_guard lock(o->FLock);
            o->FParked.push_back(&word);
        }
        Sleep result = Sleep::Woken;
        // A change made before the word was registered everywhere is seen
        // here; one made after it wakes the futex.
        if (!ready()) {
            timespec ts{};
            timespec* tsp = nullptr;
            bool expired = false;
            if (!Infinite) {
                const uint64_t now = OsMonotonicUs();
                expired = now >= DeadlineUs;
                const uint64_t left = expired ? 0 : DeadlineUs - now;
                ts.tv_sec = time_t(left / 1000000u);
                ts.tv_nsec = long(left % 1000000u) * 1000;
                tsp = &ts;
            }
            if (expired)
                result = Sleep::TimedOut;
            else
                ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, 0, tsp, nullptr, 0);
        }
        for (TWaitableObject* o : objects) {
            std::lock_guard lock(o->FLock);
            auto& v = o->FParked;
            // The word was registered above, so the find always succeeds.
            v.erase(std::find(v.begin(), v.end(), &word));
        }
        return result;
    }

    // Registers as a sleeper on each object (bringing its descriptor in
    // step) and adds the descriptors; false when one could not be made.
    bool Register(TWaitableObject& o)
    {
        // Raising FPollers under the lock keeps Changed mirroring the state into the descriptor
        // for as long as this thread may be in ppoll.
        std::lock_guard lock(o.FLock);
        const int fd = o.PollFdLocked();
        if (fd < 0)
            return false;
        ++o.FPollers;
        Sleeping.push_back(&o);
        Pfd.push_back({fd, POLLIN, 0});
        return true;
    }

    void UnregisterAll()
    {
        for (TWaitableObject* o : Sleeping) {
            std::lock_guard lock(o->FLock);
            --o->FPollers;
        }
        Sleeping.clear();
        Pfd.clear();
    }

    void AddQueueFds()
    {
        if (Queue)
            for (int fd : Queue->InputFds())
                Pfd.push_back({fd, POLLIN, 0});
    }

    // Derives ppoll's relative timeout from the absolute deadline. EINTR counts as a wake so that
    // the loop checks again. Any other ppoll failure ends the wait with ERROR_INVALID_HANDLE.
    Sleep SleepOn()
    {
        timespec ts{};
        timespec* tsp = nullptr;
        if (!Infinite) {
            const uint64_t now = OsMonotonicUs();
            if (now >= DeadlineUs)
                return Sleep::TimedOut;
            const uint64_t left = DeadlineUs - now;
            ts.tv_sec = time_t(left / 1000000u);
            ts.tv_nsec = long(left % 1000000u) * 1000;
            tsp = &ts;
        }
        const int r = ::ppoll(Pfd.data(), Pfd.size(), tsp, nullptr);
        if (r < 0 && errno != EINTR) {
            SetLastError(ERROR_INVALID_HANDLE);
            return Sleep::Failed;
        }
        return Sleep::Woken;
    }

    // Sleeps on the given objects (and the extra descriptors and the queue);
    // *extraReady is the first extra descriptor found readable, or -1.
    Sleep SleepOnObjects(const std::vector<TWaitableObject*>& objects, int* extraReady)
    {
        for (TWaitableObject* o : objects)
            if (!Register(*o)) {
                UnregisterAll();
                return Sleep::Failed;
            }
        // Pfd holds the objects' descriptors first, then the extra ones from extraBase, then the
        // queue's. With 2 objects and 3 extras, extra 1 is Pfd[3], and Any then returns
        // WAIT_OBJECT_0 + 3.
        const size_t extraBase = Pfd.size();
        for (int fd : ExtraFds)
            Pfd.push_back({fd, POLLIN, 0});
        AddQueueFds();
        const Sleep r = SleepOn();
        if (extraReady) {
            *extraReady = -1;
            for (size_t j = 0; j < ExtraFds.size(); ++j)
                if (Pfd[extraBase + j].revents & (POLLIN | POLLHUP | POLLERR)) {
                    *extraReady = int(j);
                    break;
                }
        }
        // Runs after every sleep, timed out or not, so FPollers returns to its value before the
        // sleep.
        UnregisterAll();
        return r;
    }

    // take = false only watches: the object reported is left as it is.
    DWORD Any(bool take = true)
    {
        std::vector<TWaitableObject*> all;
        all.reserve(Handles.size());
        for (const THandle& h : Handles)
            all.push_back(h.get());
        int extraReady = -1;
        // Each pass checks in a fixed order: objects by index (the lowest one that can be taken
        // wins), then the queue, then an extra descriptor the last sleep found readable, and only
        // then the deadline. A zero time-out therefore still takes an object that is already
        // signalled.
        for (;;) {
            for (size_t i = 0; i < Handles.size(); ++i)
                if (take ? TryTake(*Handles[i], Tid) : IsSignalled(*Handles[i], Tid))
                    return WAIT_OBJECT_0 + DWORD(i);
            if (Queue && Queue->HasInput())
                return QueueResult();
            // Extra descriptors are reported as they are: level, not taken.
            if (extraReady >= 0)
                return WAIT_OBJECT_0 + DWORD(Handles.size() + size_t(extraReady));
            if (TimedOut())
                return WAIT_TIMEOUT;
            // Park ends early when any object is signalled, which matches the wait for any.
            const Sleep slept = CanPark() ? Park(all, [&] {
                for (TWaitableObject* o : all)
                    if (IsSignalled(*o, Tid))
                        return true;
                return false;
            })
                                          : SleepOnObjects(all, &extraReady);
            switch (slept) {
            case Sleep::TimedOut: return WAIT_TIMEOUT;
            case Sleep::Failed: return WAIT_FAILED;
            case Sleep::Woken: break;
            }
        }
    }

    DWORD All()
    {
        std::vector<TWaitableObject*> order;
        order.reserve(Handles.size());
        for (const THandle& h : Handles)
            order.push_back(h.get());
        // Sorting serves twice. Adjacent duplicates are refused with ERROR_INVALID_PARAMETER. The
        // locks below are taken in address order, so two waits for all over overlapping sets
        // cannot deadlock.
        std::sort(order.begin(), order.end());
        if (std::adjacent_find(order.begin(), order.end()) != order.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        std::vector<TWaitableObject*> missing;
        for (;;) {
            missing.clear();
            {
                // With every lock held, the check and the takes happen together: either all
                // objects are taken or none, so nothing is held while the wait goes on.
                std::vector<std::unique_lock<std::mutex>> locks;
                locks.reserve(order.size());
                for (TWaitableObject* o : order)
                    locks.emplace_back(o->FLock);
                for (TWaitableObject* o : order)
                    if (!o->SignalledFor(Tid))
                        missing.push_back(o);
                if (missing.empty()) {
                    for (TWaitableObject* o : order)
                        o->AcquireBy(Tid);
                }
            }
            if (missing.empty()) {
                TWaitableObject::FlushWakes();
                return WAIT_OBJECT_0;
            }
            // In the message-aware wait, queue input ends a wait for all even while objects are
            // missing.
            if (Queue && Queue->HasInput())
                return QueueResult();
            if (TimedOut())
                return WAIT_TIMEOUT;
            // Sleep only on what is missing; sleeping on a signalled one
            // would spin.
            const Sleep slept = CanPark() ? Park(missing, [&] {
                // Ready only when every missing object is signalled at once. A wake from just one
                // of them still sends the loop around to check all again.
                for (TWaitableObject* o : missing) {
                    std::lock_guard lock(o->FLock);
                    if (!o->SignalledFor(Tid))
                        return false;
                }
                return true;
            })
                                          : SleepOnObjects(missing, nullptr);
            switch (slept) {
            case Sleep::TimedOut: return WAIT_TIMEOUT;
            case Sleep::Failed: return WAIT_FAILED;
            case Sleep::Woken: break;
            }
        }
    }
};

namespace {

// places: the objects, plus the queue or the extra descriptors.
bool ValidHandles(std::span<const THandle> handles, size_t places)
{
    // Counts the objects plus the queue or extra descriptors, so a message-aware wait takes at
    // most 63 objects.
    if (places > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    for (const THandle& h : handles)
        if (!h) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
    return true;
}

}  // namespace

DWORD WaitForSingleObject(const THandle& h, DWORD timeoutMs)
{
    return WaitForMultipleObjects(std::span<const THandle>(&h, 1), false, timeoutMs);
}

DWORD WaitForMultipleObjects(std::span<const THandle> handles, bool waitAll, DWORD timeoutMs)
{
    if (!ValidHandles(handles, handles.size()))
        return WAIT_FAILED;
    TWaitEngine w(timeoutMs);
    w.Handles = handles;
    // An empty set passes ValidHandles and is refused here with ERROR_INVALID_PARAMETER.
    if (handles.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return waitAll ? w.All() : w.Any();
}

DWORD MsgWaitForMultipleObjects(std::span<const THandle> handles, bool waitAll, DWORD timeoutMs)
{
    if (!ValidHandles(handles, handles.size() + 1))
        return WAIT_FAILED;
    TWaitEngine w(timeoutMs);
    w.Handles = handles;
    w.Queue = &TThreadMessageQueue::Current();
    // With no objects, the wait ends only on queue input or the time-out. A wait for all over an
    // empty set runs as a wait for any, that is, for the queue. Input returns WAIT_OBJECT_0 +
    // handles.size().
    return (waitAll && !handles.empty()) ? w.All() : w.Any();
}

DWORD WaitForObjectsOrFds(std::span<const THandle> handles, std::span<const int> extraFds, DWORD timeoutMs)
{
    if (!ValidHandles(handles, handles.size() + extraFds.size()))
        return WAIT_FAILED;
    TWaitEngine w(timeoutMs);
    w.Handles = handles;
    w.ExtraFds = extraFds;
    // A readable extra descriptor is reported as WAIT_OBJECT_0 + handles.size() + its index, and
    // nothing is read from it.
    return w.Any();
}

// Watch-only: the signalled object is reported but left as it is. The registered-wait threads use
// this wait and take the objects themselves under the registry's lock.
DWORD WaitForAnySignalled(std::span<const THandle> handles, DWORD timeoutMs)
{
    if (!ValidHandles(handles, handles.size()))
        return WAIT_FAILED;
    if (handles.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    TWaitEngine w(timeoutMs);
    w.Handles = handles;
    return w.Any(false);
}
