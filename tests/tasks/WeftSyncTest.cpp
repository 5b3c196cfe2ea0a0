/*
 * Exercises the synchronisation layer one primitive at a time: compare-and-swap on bytes,
 * integers, pointers and tagged pairs, a recursive critical section, a cancellation token with a
 * waitable handle, a multi-reader/single-writer lock, a resource counter, a wait over many
 * handles, one-time initialisation of a shared token, and an event whose handle is made on demand.
 * Counting tests run a single step kThreads × kEach times through RetriedOnThreads, so any lost
 * update shows as a short total. Tests that race first use line their threads up on a std::barrier
 * and repeat for many rounds, because a bad interleaving only shows now and then. Several wait
 * tests run each case on a fresh thread.
 */
#include "tasks/WeftSync.h"

#include "platform/os/MessageWindow.h"
#include "tasks/OsWin32.h"

#include <gtest/gtest.h>
#include <atomic>
#include <barrier>
#include <functional>
#include <set>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Every counting test derives its expected totals from these: 4 threads × 20000 steps give 80000
// successful steps.
constexpr int kThreads = 4, kEach = 20000;

// Each of kThreads threads makes kEach successful steps, retrying a step
// until it returns true.
void RetriedOnThreads(const std::function<bool()>& step)
{
    // Threads are joined before the function returns, so the captured step and anything it refers
    // to stay alive for the whole run.
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([&] {
            // A failed compare-and-swap is retried rather than counted, so each thread makes
            // exactly kEach changes and an exact total proves no change was lost.
            for (int k = 0; k < kEach; ++k)
                while (!step()) {
                }
        });
    for (auto& t : ts)
        t.join();
}

}  // namespace

// The argument order is expected value, new value, target; the call returns true only when it
// stored.
TEST(CompareAndSwap, StoresOnlyWhenTheOldValueIsFound)
{
    uint8_t b = 5;
    // b holds 5, not the expected 4, so nothing is stored and b stays 5.
    EXPECT_FALSE(CAS8(4, 9, b));
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(CAS8(5, 9, b));
    EXPECT_EQ(b, 9);
    int32_t i = -1;
    EXPECT_TRUE(CAS(-1, 7, i));
    // i is already 7 after the first exchange, so expecting -1 a second time fails.
    EXPECT_FALSE(CAS(-1, 8, i));
    EXPECT_EQ(i, 7);
    int x = 0, y = 0;
    void* p = &x;
    EXPECT_TRUE(CAS(&x, &y, p));
    EXPECT_EQ(p, &y);
    TWeftTaggedWord w;
    // Sets data 3 and tag 10 as one word, giving a known starting pair.
    MoveDPtr(3, 10, w);
    EXPECT_FALSE(CAS(3, 11, 4, 12, w)) << "the tag must match as well";
    EXPECT_TRUE(CAS(3, 10, 4, 11, w));
    // DataOf and ReferenceOf split one loaded word, so both halves come from the same moment.
    EXPECT_EQ(TWeftTaggedWord::DataOf(w.Load()), 4u);
    EXPECT_EQ(TWeftTaggedWord::ReferenceOf(w.Load()), 11u);
}

// Data steps by 1 and the tag by 2, so after 80000 steps they must read 80000 and 160000; a torn
// or lost update would leave either short.
TEST(CompareAndSwap, TaggedWordCountsExactlyUnderThreads)
{
    TWeftTaggedWord w;
    RetriedOnThreads([&] {
        // A single Load is split into both halves, so d and r belong together and the exchange
        // compares the pair that was actually read.
        const uint64_t old = w.Load();
        const uint32_t d = TWeftTaggedWord::DataOf(old), r = TWeftTaggedWord::ReferenceOf(old);
        return CAS(d, r, d + 1, r + 2, w);
    });
    EXPECT_EQ(TWeftTaggedWord::DataOf(w.Load()), uint32_t(kThreads * kEach));
    EXPECT_EQ(TWeftTaggedWord::ReferenceOf(w.Load()), uint32_t(2 * kThreads * kEach));
}

// The pointer form: a pointer and its tag are compared and stored as one,
// so a pointer that came back with another tag is refused.
TEST(CompareAndSwap, PointerAndTagAreExchangedAsOne)
{
    int a = 0, b = 0;
    TWeftDoublePointer d;
    MoveDPtr(&a, 7, d);
    EXPECT_EQ(d.Load().Data, &a);
    EXPECT_EQ(d.Load().Reference, 7u);
    // Same pointer but tag 8 against the stored 7, so the exchange is refused.
    EXPECT_FALSE(CAS(&a, 8, &b, 9, d)) << "the tag must match as well";
    EXPECT_FALSE(CAS(&b, 7, &b, 9, d)) << "the pointer must match as well";
    EXPECT_EQ(d.Load().Data, &a);
    EXPECT_TRUE(CAS(&a, 7, &b, 8, d));
    EXPECT_EQ(d.Load().Data, &b);
    EXPECT_EQ(d.Load().Reference, 8u);
    // The extreme values, a null pointer and the largest 32-bit tag, are stored and read back
    // unchanged.
    MoveDPtr(nullptr, 0xFFFFFFFFu, d);
    EXPECT_EQ(d.Load().Data, nullptr);
    EXPECT_EQ(d.Load().Reference, 0xFFFFFFFFu);
}

// Pointer and tag are checked against each other at the end, not just counted.
TEST(CompareAndSwap, PointerAndTagStayPairedUnderThreads)
{
    // Each step moves the pointer one element on and the tag by one: a
    // torn exchange would leave them out of step.
    static int cells[2];
    TWeftDoublePointer d;
    MoveDPtr(&cells[0], 0, d);
    RetriedOnThreads([&] {
        const TWeftDoublePointer old = d.Load();
        // The pointer flips between the two cells on every step.
        int* next = old.Data == &cells[0] ? &cells[1] : &cells[0];
        return CAS(old.Data, old.Reference, next, old.Reference + 1, d);
    });
    const TWeftDoublePointer end = d.Load();
    EXPECT_EQ(end.Reference, uint32_t(kThreads * kEach));
    // Starting at cells[0] with tag 0, after n steps the pointer is at cells[n % 2]; 80000 steps
    // end at cells[0] with tag 80000.
    EXPECT_EQ(end.Data, &cells[end.Reference % 2]);
}

// Two Acquires by one thread both succeed and count up; the lock is only free once both are
// released.
TEST(WeftCS, IsRecursiveAndCountsItsLocks)
{
    TWeftCS cs;
    cs.Acquire();
    cs.Acquire();
    auto sync = cs.GetSyncObj();
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->LockCount(), 2);
    cs.Release();
    EXPECT_EQ(sync->LockCount(), 1);
    std::atomic<bool> got{false};
    std::thread t([&] {
        // TryEnter from another thread must fail while the owning thread still holds one level, so
        // the recursion is per thread.
        got = sync->GetSyncObj()->TryEnter();
    });
    t.join();
    EXPECT_FALSE(got.load());
    cs.Release();
    EXPECT_EQ(sync->LockCount(), 0);
    // The fixed critical section's size is pinned at 128 bytes.
    EXPECT_EQ(sizeof(TFixedCriticalSection), 128u);
}

// Each round starts from a fresh TWeftCS, so the first Acquires race to create its underlying
// section.
TEST(WeftCS, TwoFirstUsersAtOnceShareOneCriticalSection)
{
    for (int round = 0; round < 50; ++round) {
        TWeftCS cs;
        // All four threads leave the barrier together, which makes their first Acquires collide as
        // closely as possible.
        std::barrier start(4);
        std::atomic<int> inside{0}, maxInside{0};
        std::vector<std::thread> ts;
        for (int t = 0; t < 4; ++t)
            ts.emplace_back([&] {
                start.arrive_and_wait();
                for (int k = 0; k < 50; ++k) {
                    cs.Acquire();
                    const int now = ++inside;
                    int seen = maxInside.load();
                    // compare_exchange_weak reloads seen when it fails, so the loop ends once
                    // maxInside holds at least now.
                    while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
                    }
                    --inside;
                    cs.Release();
                }
            });
        for (auto& t : ts)
            t.join();
        // A maximum of 1 means no two threads were ever inside at once, which would happen if
        // racing first users had each made their own section.
        ASSERT_EQ(maxInside.load(), 1) << "round " << round;
    }
}

TEST(WeftCS, CopiesShareTheCriticalSection)
{
    TWeftCS a;
    a.Acquire();
    // A copy made while the lock is held points at the same sync object, so both wrap one section.
    TWeftCS b(a);
    EXPECT_EQ(a.GetSyncObj(), b.GetSyncObj());
    a.Release();
}

TEST(CancellationToken, FlagAndEventFollowSignalAndClear)
{
    auto token = CreateWeftCancellationToken();
    EXPECT_FALSE(token->IsSignalled());
    EXPECT_EQ(WaitForSingleObject(token->Handle(), 0), WAIT_TIMEOUT);
    token->Signal();
    // Signalling twice changes nothing; the token stays signalled.
    token->Signal();
    EXPECT_TRUE(token->IsSignalled());
    EXPECT_EQ(WaitForSingleObject(token->Handle(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(token->Handle(), 0), WAIT_OBJECT_0) << "manual reset";
    // Clear resets both the flag and the event.
    token->Clear();
    EXPECT_FALSE(token->IsSignalled());
    EXPECT_EQ(WaitForSingleObject(token->Handle(), 0), WAIT_TIMEOUT);
}

TEST(CancellationToken, StopsAWorkLoopOnAnotherThread)
{
    auto token = CreateWeftCancellationToken();
    std::atomic<int64_t> loops{0};
    // The worker polls only the flag, with no wait, so the test shows the flag alone stops it.
    std::thread worker([&] {
        while (!token->IsSignalled())
            ++loops;
    });
    std::this_thread::sleep_for(10ms);
    token->Signal();
    worker.join();
    // A positive count shows the worker really ran before the signal arrived.
    EXPECT_GT(loops.load(), 0);
}

TEST(MREW, TryReadFailsAtOnceUnderAWriterAndSucceedsWhenFree)
{
    TWeftMREW l;
    EXPECT_TRUE(l.TryEnterReadLock(0));
    l.ExitReadLock();
    l.EnterWriteLock();
    // Word() exposes the lock's state: 1 while a writer holds it.
    EXPECT_EQ(l.Word(), 1);
    const int64_t start = OsTimeGetTime64();
    // Zero and negative timeouts both fail at once under a writer; together they must take well
    // under 50 ms.
    EXPECT_FALSE(l.TryEnterReadLock(0));
    EXPECT_FALSE(l.TryEnterReadLock(-5));
    EXPECT_LT(OsElapsedTime64(start), 50);
    l.ExitWriteLock();
    EXPECT_EQ(l.Word(), 0);
}

// A writer waiting for a reader must give up after its timeout and leave no trace in the lock
// word.
TEST(MREW, WriterTimesOutUnderALongReaderAndLeavesTheReaderCount)
{
    TWeftMREW l;
    std::atomic<bool> readerIn{false}, leave{false};
    std::thread reader([&] {
        l.EnterReadLock();
        readerIn = true;
        while (!leave)
            std::this_thread::sleep_for(1ms);
        l.ExitReadLock();
    });
    while (!readerIn)
        std::this_thread::sleep_for(1ms);
    const int64_t start = OsTimeGetTime64();
    // The writer waits the full 50 ms; the 400 ms upper bound leaves room for scheduling.
    EXPECT_FALSE(l.TryEnterWriteLock(50));
    const int64_t took = OsElapsedTime64(start);
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 400);
    // A writer alone reads 1 and one reader 2, so readers count in twos above the writer bit.
    EXPECT_EQ(l.Word(), 2) << "one reader, no writer flag";
    // Another reader can still come in, and all can leave.
    EXPECT_TRUE(l.TryEnterReadLock(0));
    l.ExitReadLock();
    leave = true;
    reader.join();
    // With the reader gone, a writer gets in within the timeout.
    EXPECT_TRUE(l.TryEnterWriteLock(100));
    l.ExitWriteLock();
}

TEST(MREW, WritersExcludeEveryoneAndReadersShare)
{
    TWeftMREW l;
    // Writers change a and b together under the write lock; a reader seeing them differ means it
    // ran during a write.
    int64_t a = 0, b = 0;  // a writer keeps them equal
    std::atomic<bool> torn{false};
    std::atomic<int> readersTogether{0}, maxReaders{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 2; ++t)
        ts.emplace_back([&] {
            for (int k = 0; k < 3000; ++k) {
                l.EnterWriteLock();
                ++a;
                ++b;
                l.ExitWriteLock();
            }
        });
    for (int t = 0; t < 3; ++t)
        ts.emplace_back([&] {
            for (int k = 0; k < 3000; ++k) {
                l.EnterReadLock();
                // Readers record how many were inside together.
                const int now = ++readersTogether;
                int seen = maxReaders.load();
                while (now > seen && !maxReaders.compare_exchange_weak(seen, now)) {
                }
                if (a != b)
                    torn = true;
                --readersTogether;
                l.ExitReadLock();
            }
        });
    for (auto& t : ts)
        t.join();
    EXPECT_FALSE(torn.load());
    // Two writers × 3000 increments each give 6000.
    EXPECT_EQ(a, 6000);
    // The word returns to 0 once every reader and writer has left.
    EXPECT_EQ(l.Word(), 0);
}

TEST(ResourceCount, ZeroCounterSignalsAllTakenAndRefuses)
{
    // With no resources the handle is signalled at once, marking "all taken".
    auto rc = CreateResourceCount(0);
    EXPECT_EQ(WaitForSingleObject(rc->Handle(), 0), WAIT_OBJECT_0);
    int32_t n = -1;
    const int64_t start = OsTimeGetTime64();
    EXPECT_FALSE(rc->TryAllocate(n, 0));
    EXPECT_LT(OsElapsedTime64(start), 50);
    // Release returns the new count, here 1.
    EXPECT_EQ(rc->Release(), 1);
    EXPECT_EQ(WaitForSingleObject(rc->Handle(), 0), WAIT_TIMEOUT);
    // The one unit is taken; n gets the count left afterwards, 0, and the handle is signalled
    // again.
    EXPECT_TRUE(rc->TryAllocate(n, 0));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(WaitForSingleObject(rc->Handle(), 0), WAIT_OBJECT_0);
}

// The objects themselves, made by calling code rather than the factories.
TEST(ResourceCount, CounterAndTokenAreMadeByCallingCode)
{
    // Made directly with make_shared, not through the factory, to show the type stands on its own.
    const auto rc = std::make_shared<TWeftResourceCount>(2u);
    EXPECT_EQ(WaitForSingleObject(rc->Handle(), 0), WAIT_TIMEOUT);
    // Allocate returns the count left: 2 goes to 1 and then to 0.
    EXPECT_EQ(rc->Allocate(), 1);
    EXPECT_EQ(rc->Allocate(), 0);
    EXPECT_EQ(WaitForSingleObject(rc->Handle(), 0), WAIT_OBJECT_0);
    const PWeftResourceCount none = std::make_shared<TWeftResourceCount>(0u);
    int32_t n = -1;
    EXPECT_FALSE(none->TryAllocate(n, 0));
    // A failed TryAllocate leaves n as it was.
    EXPECT_EQ(n, -1);

    TWeftCancellationToken token;
    token.Signal();
    EXPECT_TRUE(token.IsSignalled());
    EXPECT_EQ(WaitForSingleObject(token.Handle(), 0), WAIT_OBJECT_0);
}

TEST(ResourceCount, AllocateCountsDownAndTimedAllocateWaitsForARelease)
{
    auto rc = CreateResourceCount(2);
    EXPECT_EQ(rc->Allocate(), 1);
    EXPECT_EQ(rc->Allocate(), 0);
    int32_t n = -1;
    const int64_t start = OsTimeGetTime64();
    // With nothing left, a 40 ms try waits the whole 40 ms before failing.
    EXPECT_FALSE(rc->TryAllocate(n, 40));
    EXPECT_GE(OsElapsedTime64(start), 40);
    std::thread t([&] {
        std::this_thread::sleep_for(20ms);
        rc->Release();
    });
    // The release 20 ms later on another thread ends this wait early and hands over the unit,
    // leaving 0.
    EXPECT_TRUE(rc->TryAllocate(n, 5000));
    EXPECT_EQ(n, 0);
    t.join();
}

TEST(ResourceCount, HandsOutEveryResourceOnceUnderThreads)
{
    constexpr int kUnits = 5000;
    auto rc = CreateResourceCount(0);
    std::atomic<int> taken{0};
    std::vector<std::thread> ts;
    // Each consumer stops once no unit arrives within 200 ms, which happens only after the
    // producer has finished.
    for (int t = 0; t < 3; ++t)
        ts.emplace_back([&] {
            int32_t n;
            while (rc->TryAllocate(n, 200))
                ++taken;
        });
    for (int i = 0; i < kUnits; ++i)
        rc->Release();
    for (auto& t : ts)
        t.join();
    // Every one of the 5000 released units was taken exactly once across the three consumers.
    EXPECT_EQ(taken.load(), kUnits);
}

TEST(WaitFor, AnyOverAHundredEventsReportsTheOneSet)
{
    std::vector<THandle> h;
    // 100 auto-reset events, all unset; more than the 64 one direct wait can take.
    for (int i = 0; i < 100; ++i)
        h.push_back(CreateEvent(false, false));
    TWaitFor w(h);
    EXPECT_EQ(w.WaitAny(0), TWaitFor::waTimeout);
    EXPECT_TRUE(w.Signalled().empty());
    std::thread t([&] {
        std::this_thread::sleep_for(10ms);
        // Only event 77 is set, after the wait has started.
        SetEvent(h[77]);
    });
    EXPECT_EQ(w.WaitAny(5000), TWaitFor::waAwaited);
    t.join();
    ASSERT_EQ(w.Signalled().size(), 1u);
    // Signalled reports the index of the event that fired.
    EXPECT_EQ(w.Signalled()[0].Index, 77);
}

TEST(WaitFor, AllOverAHundredEventsNeedsEveryOne)
{
    // A wait-all holds every object's lock at once; the sanitizer's deadlock
    // detector tracks at most 64 held locks per thread.
#if defined(__SANITIZE_THREAD__)
    constexpr int kEvents = 60;
#else
    constexpr int kEvents = 100;
#endif
    std::vector<THandle> h;
    for (int i = 0; i < kEvents; ++i)
        h.push_back(CreateEvent(false, i != 42));
    TWaitFor w(h);
    EXPECT_EQ(w.WaitAll(20), TWaitFor::waTimeout);
    if (kEvents > 64) {
        // Over 64 objects each counts (and is taken) on its own: the 99 set
        // ones were counted by the wait that ran out.
        EXPECT_EQ(w.Signalled().size(), size_t(kEvents - 1));
        // The set events were taken by the wait that ran out, so all must be set again.
        for (int i = 0; i < kEvents; ++i)
            SetEvent(h[i]);
    } else {
        // A direct wait that runs out takes nothing, so only 42 still needs setting.
        SetEvent(h[42]);
    }
    EXPECT_EQ(w.WaitAll(1000), TWaitFor::waAwaited);
    if (kEvents > 64)
        EXPECT_EQ(w.Signalled().size(), size_t(kEvents)) << "more than 64 objects report every position";
    else
        EXPECT_EQ(w.Signalled().size(), 1u);
    // Every event is auto-reset and was taken by the successful wait, so none is still set.
    for (const THandle& e : h)
        EXPECT_FALSE(static_cast<TEventObject&>(*e).IsSet());
}

// A poll of a wait for all over more objects than one wait takes: the
// registered waits take the objects set already on their own threads, maybe
// only after the poll has run out. With every object set the wait is met,
// each position reported and each object taken; with one left unset it runs
// out, whatever the others did.
TEST(WaitFor, APollOfAWaitAllOverManyObjectsAllSetIsAwaited)
{
    struct TCase {
        int Count;
        // The index left unset; -1 means every object is set.
        int Unset;  // -1: every object set
        TWaitFor::TWaitForResult Expected;
    };
    // Counts just over 64, well over it, and far over it, plus one case with a single object
    // unset.
    const TCase cases[] = {{65, -1, TWaitFor::waAwaited},
                           {100, -1, TWaitFor::waAwaited},
                           {300, -1, TWaitFor::waAwaited},
                           {100, 42, TWaitFor::waTimeout}};
    for (const TCase& c : cases) {
        // The wait threads race the poll; a few rounds give them every chance.
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << c.Count << " objects, unset " << c.Unset << ", round " << round);
            std::vector<THandle> h;
            for (int i = 0; i < c.Count; ++i)
                h.push_back(CreateEvent(false, i != c.Unset));
            TWaitFor w(h);
            // A zero timeout makes this a poll that the registered waits race against.
            ASSERT_EQ(w.WaitAll(0), c.Expected);
            if (c.Unset < 0) {
                EXPECT_EQ(w.Signalled().size(), size_t(c.Count));
                for (const THandle& e : h)
                    EXPECT_FALSE(static_cast<TEventObject&>(*e).IsSet()) << "each object is taken";
            }
        }
    }
}

// The registered-wait form: a wait for any reports (and takes) every object
// signalled by then, where the direct form reports the lowest; a wait for
// all counts an event that was set and reset again before the last came.
TEST(WaitFor, RegisteredFormReportsEverySignalledObjectAndCountsEachOnce)
{
    // wmSmart waits directly on three objects; wmForceRWFS forces the registered-wait form.
    for (TWaitFor::TWaitMode mode : {TWaitFor::wmSmart, TWaitFor::wmForceRWFS}) {
        std::vector<THandle> h{CreateEvent(false, true), CreateEvent(false, false), CreateEvent(false, true)};
        TWaitFor w(h);
        w.SetWaitMode(mode);
        EXPECT_EQ(w.WaitAny(0), TWaitFor::waAwaited);
        const bool registered = mode == TWaitFor::wmForceRWFS;
        // The direct form reports only the lowest set index, 0; the registered form reports 0 and
        // 2.
        const TWaitFor::THandles expected = registered ? TWaitFor::THandles{{0}, {2}} : TWaitFor::THandles{{0}};
        EXPECT_EQ(w.Signalled(), expected);
        // The registered form took event 2, leaving it unset; the direct form left it set.
        EXPECT_EQ(WaitForSingleObject(h[2], 0), registered ? DWORD(WAIT_TIMEOUT) : DWORD(WAIT_OBJECT_0));
    }

    std::vector<THandle> manual{CreateEvent(true, false), CreateEvent(true, false)};
    TWaitFor all(manual);
    all.SetWaitMode(TWaitFor::wmForceRWFS);
    std::thread t([&] {
        SetEvent(manual[0]);
        std::this_thread::sleep_for(30ms);
        // Event 0 is reset before event 1 is set, so both are never set together; the registered
        // form still counts each once.
        ResetEvent(manual[0]);
        SetEvent(manual[1]);
    });
    EXPECT_EQ(all.WaitAll(5000), TWaitFor::waAwaited);
    t.join();
    EXPECT_EQ(all.Signalled(), (TWaitFor::THandles{{0}, {1}}));
}

// The platform gives a time-out the result 258, the same number as "object
// 258": however many objects are waited on, a wait that runs out is a
// time-out and lists nothing, and the objects really signalled (also the one
// at 258) are the ones reported, each taken.
TEST(WaitFor, ATimeOutIsNeverReportedAsAnObjectWhateverTheCount)
{
    // Three wait calls: any, any with messages, and all.
    enum TKind { kAny, kMsgAny, kAll };
    struct TCase {
        const char* Name;
        int Count;
        TKind Kind;
        std::vector<int> Set;
        TWaitFor::TWaitForResult Expected;
        TWaitFor::THandles Signalled;
    };
    // Counts straddle 258 so that an object at index 258 exists in some cases and not in others;
    // set objects include 258 itself.
    const TCase cases[] = {
        {"any over 300, none set", 300, kAny, {}, TWaitFor::waTimeout, {}},
        {"any over 259, none set", 259, kAny, {}, TWaitFor::waTimeout, {}},
        {"message-aware over 258, none set", 258, kMsgAny, {}, TWaitFor::waTimeout, {}},
        {"message-aware over 300, none set", 300, kMsgAny, {}, TWaitFor::waTimeout, {}},
        {"all over 300, none set", 300, kAll, {}, TWaitFor::waTimeout, {}},
        {"any over 300, 258 and 7 set", 300, kAny, {258, 7}, TWaitFor::waAwaited, {{7}, {258}}},
        {"message-aware over 259, 258 set", 259, kMsgAny, {258}, TWaitFor::waAwaited, {{258}}},
        {"message-aware over 258, 257 and 3 set", 258, kMsgAny, {257, 3}, TWaitFor::waAwaited, {{3}, {257}}},
    };
    for (const TCase& c : cases) {
        // Each case runs on a fresh thread, joined before the next starts.
        std::thread([&c] {
            std::vector<THandle> h;
            for (int i = 0; i < c.Count; ++i)
                h.push_back(CreateEvent(false, false));
            for (int i : c.Set)
                SetEvent(h[size_t(i)]);
            TWaitFor w(h);
            const TWaitFor::TWaitForResult r = c.Kind == kAny      ? w.WaitAny(20)
                                               : c.Kind == kMsgAny ? w.MsgWaitAny(20)
                                                                   : w.WaitAll(20);
            EXPECT_EQ(r, c.Expected) << c.Name;
            EXPECT_EQ(w.Signalled(), c.Signalled) << c.Name;
            // Afterwards no event is still set: the signalled ones were taken and the others were
            // never set.
            for (int i = 0; i < c.Count; ++i)
                EXPECT_FALSE(static_cast<TEventObject&>(*h[size_t(i)]).IsSet()) << c.Name << ": " << i;
        }).join();
    }
}

// Forced to wait directly, a set larger than the platform takes fails rather
// than reading the time-out as an object.
TEST(WaitFor, ADirectWaitOverThePlatformsLimitFails)
{
    std::vector<THandle> h;
    for (int i = 0; i < 300; ++i)
        h.push_back(CreateEvent(false, false));
    TWaitFor w(h);
    // wmForceWFM forbids the registered form, so 300 objects must fail outright in all three
    // calls.
    w.SetWaitMode(TWaitFor::wmForceWFM);
    EXPECT_EQ(w.WaitAny(20), TWaitFor::waFailed);
    EXPECT_EQ(w.MsgWaitAny(20), TWaitFor::waFailed);
    EXPECT_EQ(w.WaitAll(20), TWaitFor::waFailed);
    EXPECT_TRUE(w.Signalled().empty());
}

TEST(WaitFor, MessageAwareWaitReportsAPostedMessage)
{
    // Counts at and just under 64.
    for (int count : {63, 64}) {
        std::thread([count] {
            std::vector<THandle> h;
            for (int i = 0; i < count; ++i)
                h.push_back(CreateEvent(true, false));
            int calls = 0;
            // The window's handler counts the messages dispatched to it.
            HWND w = OsAllocateHWnd([&](TMessage&) { ++calls; });
            TWaitFor wf(h);
            std::thread poster([w] {
                std::this_thread::sleep_for(10ms);
                // The poster sleeps 10 ms first, so the message arrives while the wait is already
                // running.
                PostMessage(w, WM_USER);
            });
            // The message, not any of the unset events, ends the wait.
            EXPECT_EQ(wf.MsgWaitAny(5000), TWaitFor::waMessage) << count;
            poster.join();
            // The one posted message is still queued after the wait and is dispatched here.
            EXPECT_EQ(ProcessMessages(), 1);
            EXPECT_EQ(calls, 1);
            OsDeallocateHWnd(w);
        }).join();
    }
}

namespace {

// Four threads race to fill one empty storage; every one must get the one
// stored token and the tokens that lost must be released.
template <class TStorage, class TLoad>
void RaceToInitialize(TLoad load)
{
    // Thirty rounds, each with fresh storage, give the race many chances to go wrong.
    for (int round = 0; round < 30; ++round) {
        TStorage storage;
        std::atomic<int> made{0};
        std::vector<std::shared_ptr<IWeftCancellationToken>> got(4);
        // Weak references see whether each made token is still alive without keeping it.
        std::vector<std::weak_ptr<IWeftCancellationToken>> all(4);
        std::barrier start(4);
        std::vector<std::thread> ts;
        for (int t = 0; t < 4; ++t)
            ts.emplace_back([&, t] {
                start.arrive_and_wait();
                // Every thread calls Initialize with its own factory; the first to store wins and
                // all get the stored token.
                got[size_t(t)] = Atomic<IWeftCancellationToken>::Initialize(storage, [&] {
                    ++made;
                    auto tok = CreateWeftCancellationToken();
                    // Each made token is recorded weakly, so the losers' tokens can be seen to
                    // expire.
                    all[size_t(t)] = tok;
                    return tok;
                });
            });
        for (auto& t : ts)
            t.join();
        const auto stored = load(storage);
        ASSERT_NE(stored, nullptr);
        for (auto& g : got)
            ASSERT_EQ(g, stored);
        int alive = 0;
        for (auto& w : all)
            alive += w.expired() ? 0 : 1;
        // Only the stored token survives; every loser's token was dropped when its owner gave up.
        EXPECT_EQ(alive, 1) << "the losers' tokens are released";
        // At least one factory ran; more may run, because threads race.
        EXPECT_GE(made.load(), 1);
    }
    TStorage empty;
    // Without a factory, empty storage cannot be filled and Initialize throws.
    EXPECT_THROW(Atomic<IWeftCancellationToken>::Initialize(empty), Exception);
}

}  // namespace

// Atomic storage is read back through its own Load.
TEST(AtomicInitialize, RacingInitialisersEndWithOneSharedToken)
{
    RaceToInitialize<TWeftAtomicStorage<IWeftCancellationToken>>(
        [](TWeftAtomicStorage<IWeftCancellationToken>& s) { return s.Load(); });
}

TEST(AtomicInitialize, PlainTokenVariableIsFilledOnceAndKept)
{
    // A plain shared-pointer variable goes through the same race.
    RaceToInitialize<PWeftCancellationToken>([](PWeftCancellationToken& s) { return s; });
    // A filled variable is returned as it is; neither form makes another.
    PWeftCancellationToken token = CreateWeftCancellationToken();
    const PWeftCancellationToken before = token;
    // An already filled variable comes back as it is.
    EXPECT_EQ(Atomic<IWeftCancellationToken>::Initialize(token), before);
    EXPECT_EQ(Atomic<IWeftCancellationToken>::Initialize(token, [] {
                  ADD_FAILURE() << "the factory runs only for an empty variable";
                  return CreateWeftCancellationToken();
              }),
              before);
}

TEST(LazyEvent, HandleFollowsTheSetWhicheverCameFirst)
{
    struct Case {
        const char* Name;
        bool SetBeforeHandle;
        bool SetAfterHandle;
        bool Expected;
    };
    // One row for each order of Set and the first Handle.
    const Case cases[] = {
        {"never set", false, false, false},
        {"set before anyone asked", true, false, true},
        {"set after the handle was made", false, true, true},
        {"set on both sides", true, true, true},
    };
    for (const Case& c : cases) {
        TWeftLazyEvent event;
        if (c.SetBeforeHandle)
            event.Set();
        // The first Handle call makes the event; it must already reflect an earlier Set.
        const THandle h = event.Handle();
        ASSERT_TRUE(h) << c.Name;
        if (c.SetAfterHandle)
            event.Set();
        EXPECT_EQ(event.IsSet(), c.Expected) << c.Name;
        EXPECT_EQ(WaitForSingleObject(h, 0), c.Expected ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << c.Name;
        // A later Handle call returns the same handle, not a new event.
        EXPECT_EQ(event.Handle(), h) << c.Name << ": one event";
    }
}

TEST(LazyEvent, RacingSetAndFirstHandlesNeverLoseTheSet)
{
    // Three threads ask for the handle while a fourth sets, all released together, over 200
    // rounds.
    for (int round = 0; round < 200; ++round) {
        TWeftLazyEvent event;
        std::vector<THandle> got(3);
        std::barrier start(4);
        std::vector<std::thread> ts;
        for (size_t t = 0; t < got.size(); ++t)
            ts.emplace_back([&, t] {
                start.arrive_and_wait();
                got[t] = event.Handle();
            });
        ts.emplace_back([&] {
            start.arrive_and_wait();
            event.Set();
        });
        for (auto& t : ts)
            t.join();
        for (const THandle& h : got) {
            // All three must hold one handle and see it signalled, whether Set came before or
            // after the handle was made.
            ASSERT_EQ(h, got[0]) << "round " << round;
            ASSERT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0) << "round " << round;
        }
    }
}
