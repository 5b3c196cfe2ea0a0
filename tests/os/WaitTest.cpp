/*
 * Tests the waitable-object layer: events, semaphores and mutexes waited on singly or in sets with
 * any-of and all-of rules. It also covers a watch that reports without taking, message-aware
 * waits, and waits that mix objects with file descriptors. Results are WAIT_OBJECT_0 plus a
 * position, WAIT_TIMEOUT, or WAIT_FAILED with the last error set. Several tests race threads
 * against waits to check that each auto-reset signal and each semaphore unit goes to exactly one
 * waiter.
 */
#include "platform/os/Waitable.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <poll.h>
#include <span>
#include <sys/eventfd.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

uint64_t Since(uint64_t startMs)
{
    return OsMonotonicMs() - startMs;
}

TEventObject& Ev(const THandle& h)
{
    // Valid only for handles made by CreateEvent.
    return static_cast<TEventObject&>(*h);
}

}  // namespace

TEST(Wait, AnyReportsLowestSignalledIndexAndTakesOnlyThatOne)
{
    std::vector<THandle> h{CreateEvent(false, false), CreateEvent(false, true), CreateEvent(false, true)};
    // Index 0 is unset while 1 and 2 are set; the lowest, 1, is reported and reset, and 2 keeps
    // its signal for the next wait.
    EXPECT_EQ(WaitForMultipleObjects(h, false, 0), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(Ev(h[1]).IsSet());
    EXPECT_TRUE(Ev(h[2]).IsSet());
    EXPECT_EQ(WaitForMultipleObjects(h, false, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(h, false, 0), WAIT_TIMEOUT);
}

TEST(Wait, ManualResetStaysSignalledAutoResetIsConsumedByAZeroWait)
{
    THandle manual = CreateEvent(true, true);
    THandle autoEv = CreateEvent(false, true);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
}

TEST(Wait, TimeOutsEndOnTime)
{
    THandle ev = CreateEvent(true, false);
    // Each time-out must last at least its length and end within 250 ms more.
    for (DWORD ms : {0u, 1u, 30u, 120u}) {
        const uint64_t start = OsMonotonicMs();
        EXPECT_EQ(WaitForSingleObject(ev, ms), WAIT_TIMEOUT);
        const uint64_t took = Since(start);
        EXPECT_GE(took, ms) << ms;
        EXPECT_LT(took, ms + 250) << ms;  // generous: CI machines are busy
    }
}

TEST(Wait, AnyWakesWhenAnotherThreadSets)
{
    std::vector<THandle> h{CreateEvent(false, false), CreateEvent(false, false), CreateEvent(true, false)};
    std::thread t([&] {
        std::this_thread::sleep_for(30ms);
        SetEvent(h[2]);
    });
    // h[2] is the manual-reset event; the other two never fire.
    EXPECT_EQ(WaitForMultipleObjects(h, false, INFINITE), WAIT_OBJECT_0 + 2);
    t.join();
}

TEST(Wait, AllNeedsEveryObjectAndTakesNoneUntilThen)
{
    std::vector<THandle> h{CreateEvent(false, true), CreateEvent(false, false)};
    // h[1] is unset, so the wait-all times out and must leave h[0] signalled.
    EXPECT_EQ(WaitForMultipleObjects(h, true, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(Ev(h[0]).IsSet()) << "a wait-all that timed out took part of the set";
    std::thread t([&] {
        std::this_thread::sleep_for(30ms);
        SetEvent(h[1]);
    });
    // Once both events are set, one wait-all takes them together.
    EXPECT_EQ(WaitForMultipleObjects(h, true, 5000), WAIT_OBJECT_0);
    t.join();
    EXPECT_FALSE(Ev(h[0]).IsSet());
    EXPECT_FALSE(Ev(h[1]).IsSet());
}

TEST(Wait, AllRefusesTheSameObjectTwiceAndNullHandlesFail)
{
    THandle ev = CreateEvent(true, true);
    std::vector<THandle> twice{ev, ev};
    // The same object twice in a wait-all is rejected with ERROR_INVALID_PARAMETER, and a wait on
    // a null handle fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(WaitForMultipleObjects(twice, true, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(SetEvent(nullptr));
}

// A wait's result is an object's position or one of the other results
// (time-out 258, abandoned 128 on, I/O completion 192): a wait over more
// places than MAXIMUM_WAIT_OBJECTS fails instead of giving a number that
// could be either. The message queue and extra descriptors take places too.
TEST(Wait, MoreObjectsThanTheLimitFailAndNeverReadAsAnObject)
{
    const int fd = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<THandle> h;
    for (int i = 0; i < 300; ++i)
        h.push_back(CreateEvent(false, false));
    const std::span<const THandle> all(h);
    struct TCase {
        const char* Name;
        std::function<DWORD(size_t)> Wait;  // over the first n objects
        size_t Limit;
    };
    // Limit is the largest object count each form accepts; the message-aware and descriptor forms
    // get MAXIMUM_WAIT_OBJECTS - 1.
    const TCase cases[] = {
        {"any", [&](size_t n) { return WaitForMultipleObjects(all.first(n), false, 0); }, MAXIMUM_WAIT_OBJECTS},
        {"all", [&](size_t n) { return WaitForMultipleObjects(all.first(n), true, 0); }, MAXIMUM_WAIT_OBJECTS},
        {"message-aware", [&](size_t n) { return MsgWaitForMultipleObjects(all.first(n), false, 0); },
         MAXIMUM_WAIT_OBJECTS - 1},
        {"beside a descriptor",
         [&](size_t n) { return WaitForObjectsOrFds(all.first(n), std::span<const int>(&fd, 1), 0); },
         MAXIMUM_WAIT_OBJECTS - 1},
        {"watch", [&](size_t n) { return WaitForAnySignalled(all.first(n), 0); }, MAXIMUM_WAIT_OBJECTS},
    };
    for (const TCase& c : cases) {
        // At the limit the wait is legal and simply times out; one over the limit, 259 and 300
        // must all fail.
        EXPECT_EQ(c.Wait(c.Limit), WAIT_TIMEOUT) << c.Name;
        for (size_t n : {c.Limit + 1, size_t(259), size_t(300)}) {
            SetLastError(0);
            EXPECT_EQ(c.Wait(n), WAIT_FAILED) << c.Name << " over " << n;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.Name << " over " << n;
        }
    }
    ::close(fd);
}

TEST(Wait, WatchReportsTheLowestSignalledObjectAndTakesNothing)
{
    std::vector<THandle> h{CreateEvent(false, false), CreateEvent(false, true), CreateEvent(false, true)};
    // The watch leaves auto-reset events set, so a repeated watch reports the same index.
    EXPECT_EQ(WaitForAnySignalled(h, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForAnySignalled(h, 0), WAIT_OBJECT_0 + 1) << "nothing was taken";
    EXPECT_TRUE(Ev(h[1]).IsSet());
    ResetEvent(h[1]);
    ResetEvent(h[2]);
    EXPECT_EQ(WaitForAnySignalled(h, 10), WAIT_TIMEOUT);
    std::thread t([&] {
        std::this_thread::sleep_for(10ms);
        SetEvent(h[2]);
    });
    EXPECT_EQ(WaitForAnySignalled(h, 5000), WAIT_OBJECT_0 + 2);
    t.join();
    EXPECT_TRUE(Ev(h[2]).IsSet());
}

// Waiters on objects alone park on a futex; waiters that also watch a
// descriptor poll the objects' eventfds. Both kinds, and a mix, must let
// exactly one waiter through per Set of an auto-reset event.
class AutoResetAmongWaiters : public ::testing::TestWithParam<int> {};

TEST_P(AutoResetAmongWaiters, LetsExactlyOneWaiterThroughPerSet)
{
    constexpr int kWaiters = 8;
    const int mode = GetParam();  // 0 parked, 1 polling, 2 mixed
    THandle ev = CreateEvent(false, false);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);  // never written: only makes the wait poll
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        // In mode 2 the odd-numbered waiters poll and the even ones park: waiters 1, 3, 5 and 7
        // poll.
        const bool poll = mode == 1 || (mode == 2 && i % 2 == 1);
        waiters.emplace_back([&, poll] {
            const int fds[] = {p[0]};
            const DWORD r = poll ? WaitForObjectsOrFds(std::span<const THandle>(&ev, 1), fds, INFINITE)
                                 : WaitForSingleObject(ev, INFINITE);
            if (r == WAIT_OBJECT_0)
                ++woken;
        });
    }
    // Each round sets the event once and requires the woken count to rise by exactly one, so after
    // eight rounds every waiter has left its wait and can be joined.
    for (int round = 1; round <= kWaiters; ++round) {
        SetEvent(ev);
        const uint64_t start = OsMonotonicMs();
        while (woken.load() < round && Since(start) < 5000)
            std::this_thread::sleep_for(1ms);
        // Give a second waiter every chance to slip through the same Set.
        std::this_thread::sleep_for(round == 1 ? 100ms : 5ms);
        ASSERT_EQ(woken.load(), round);
    }
    for (auto& t : waiters)
        t.join();
    // Every Set was taken, so nothing is left signalled.
    EXPECT_FALSE(Ev(ev).IsSet());
    ::close(p[0]);
    ::close(p[1]);
}

INSTANTIATE_TEST_SUITE_P(Wait, AutoResetAmongWaiters, ::testing::Values(0, 1, 2));

TEST(Wait, ManualResetReleasesEveryKindOfWaiter)
{
    THandle ev = CreateEvent(true, false);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 6; ++i)
        waiters.emplace_back([&, i] {
            const int fds[] = {p[0]};
            const DWORD r = i % 2 ? WaitForObjectsOrFds(std::span<const THandle>(&ev, 1), fds, 5000)
                                  : WaitForSingleObject(ev, 5000);
            if (r == WAIT_OBJECT_0)
                ++woken;
        });
    std::this_thread::sleep_for(20ms);
    SetEvent(ev);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 6);
    ::close(p[0]);
    ::close(p[1]);
}

TEST(Wait, SemaphoreCountsAndRefusesToPassItsMaximum)
{
    // Starts at 0 with a maximum of 3.
    THandle s = CreateSemaphore(0, 3);
    int32_t prev = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &prev));
    EXPECT_EQ(prev, 0);
    // 2 + 2 would exceed 3, so the release fails entirely and the count stays 2, as the two
    // successful waits and the time-out that follow show.
    EXPECT_FALSE(ReleaseSemaphore(s, 2, &prev));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
}

TEST(Wait, SemaphoreHandsOutEveryUnitExactlyOnceUnderThreads)
{
    constexpr int kUnits = 20000;
    constexpr int kConsumers = 4;
    THandle s = CreateSemaphore(0, kUnits);
    THandle stop = CreateEvent(true, false);
    std::atomic<int> taken{0};
    std::vector<std::thread> consumers;
    for (int i = 0; i < kConsumers; ++i)
        consumers.emplace_back([&] {
            std::vector<THandle> h{stop, s};
            for (;;) {
                const DWORD r = WaitForMultipleObjects(h, false, INFINITE);
                if (r == WAIT_OBJECT_0)
                    return;
                ASSERT_EQ(r, WAIT_OBJECT_0 + 1);
                ++taken;
            }
        });
    for (int i = 0; i < kUnits; ++i)
        while (!ReleaseSemaphore(s, 1))
            std::this_thread::yield();
    // stop is listed first and a wait-any reports the lowest signalled position, so a consumer
    // leaves as soon as stop is set even if units remain; stop is therefore set only after the
    // count reaches 0.
    while (static_cast<TSemaphoreObject&>(*s).Count() > 0)
        std::this_thread::sleep_for(1ms);
    SetEvent(stop);
    for (auto& t : consumers)
        t.join();
    // Every released unit was taken exactly once: none was lost and none went to two consumers.
    EXPECT_EQ(taken.load(), kUnits);
}

TEST(Wait, MutexIsRecursiveForItsOwnerAndClosedToOthers)
{
    THandle m = CreateMutexObject(false);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    // The owner's second wait succeeds and raises its hold to two acquisitions.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    std::atomic<DWORD> other{0};
    std::thread t([&] {
        other = WaitForSingleObject(m, 20);
        // Another thread can neither acquire the held mutex within 20 ms nor release it.
        EXPECT_FALSE(ReleaseMutex(m));
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    });
    t.join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);
    // Two releases undo the two acquisitions; the third fails because the mutex is no longer
    // owned.
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    std::thread t2([&] {
        other = WaitForSingleObject(m, 1000);
        ReleaseMutex(m);
    });
    t2.join();
    EXPECT_EQ(other.load(), WAIT_OBJECT_0);
}

TEST(Wait, MutexGuardsACounterAcrossThreads)
{
    THandle m = CreateMutexObject(false);
    int counter = 0;
    std::vector<std::thread> ts;
    for (int i = 0; i < 4; ++i)
        ts.emplace_back([&] {
            for (int k = 0; k < 2000; ++k) {
                ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
                ++counter;
                ReleaseMutex(m);
            }
        });
    for (auto& t : ts)
        t.join();
    // Four threads at 2000 increments each reach 8000 only if every increment ran under the mutex.
    EXPECT_EQ(counter, 8000);
}

TEST(Wait, DescriptorIsReadableExactlyWhileSignalled)
{
    THandle ev = CreateEvent(false, false);
    // The event exposes a descriptor that polls readable exactly while the event is set.
    const int fd = ev->Fd();
    ASSERT_GE(fd, 0);
    auto readable = [fd] {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    };
    EXPECT_FALSE(readable());
    SetEvent(ev);
    EXPECT_TRUE(readable());
    // Taking the auto-reset event through a wait also drains its descriptor.
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(readable());
}

TEST(Wait, ObjectsOrDescriptorsReportsAReadableDescriptor)
{
    THandle ev = CreateEvent(true, false);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    const int fds[] = {p[0]};
    EXPECT_EQ(WaitForObjectsOrFds(std::span<const THandle>(&ev, 1), fds, 10), WAIT_TIMEOUT);
    std::thread t([&] {
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(::write(p[1], "x", 1), 1);
    });
    // The pipe's read end is reported at the position after the single object, WAIT_OBJECT_0 + 1.
    EXPECT_EQ(WaitForObjectsOrFds(std::span<const THandle>(&ev, 1), fds, 5000), WAIT_OBJECT_0 + 1);
    t.join();
    SetEvent(ev);
    // The pipe still holds the unread byte, yet the set event at the lower position is the one
    // reported.
    EXPECT_EQ(WaitForObjectsOrFds(std::span<const THandle>(&ev, 1), fds, 0), WAIT_OBJECT_0);
    ::close(p[0]);
    ::close(p[1]);
}
