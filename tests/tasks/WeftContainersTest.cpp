/*
 * Stress and edge tests for the task containers: the fixed-capacity queue and stack that copy
 * fixed-size records, the bounded queue that notifies attached observers at thresholds, and the
 * unbounded queue of TWeftValue that chains blocks. TProbe counts live instances so a test can
 * prove that every value moved through a container was released. RunStress drives eight producers
 * and eight consumers over distinct ids and checks each id arrives exactly once. The last tests
 * check that an item whose Enqueue already returned is never reported missing, even while an
 * earlier writer is still filling its cell.
 */
#include "tasks/WeftBlockingCollection.h"
#include "tasks/WeftContainers.h"
#include "tasks/WeftQueue.h"

#include "tasks/OsWin32.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Counts live instances, so a test can see that every held value was let go.
class TProbe : public IInterface {
public:
    // Live rises here and falls in the destructor; zero after a container is gone means every
    // probe was destroyed.
    explicit TProbe(int64_t id) : Id(id) { Live.fetch_add(1); }
    ~TProbe() override { Live.fetch_sub(1); }
    const int64_t Id;
    static inline std::atomic<int> Live{0};
};

TWeftValue ProbeValue(int64_t id)
{
    // The probe is held through the interface pointer, so it lives as long as any TWeftValue
    // holding it.
    return TWeftValue(IInterfacePtr(std::make_shared<TProbe>(id)));
}

int64_t ProbeId(const TWeftValue& v)
{
    // Only used on values made by ProbeValue; for anything else the cast gives null.
    return std::dynamic_pointer_cast<TProbe>(v.CastToInterface())->Id;
}

constexpr int CProducers = 8;
constexpr int CConsumers = 8;

// Runs producers that hand out the ids 0..producers*perProducer-1 and
// consumers that take until all are taken; checks each id came exactly once.
template <class Put, class Get>
void RunStress(int perProducer, Put put, Get get)
{
    // Producer p emits p*perProducer+i, so the ids 0..total-1 are each produced once.
    const int total = CProducers * perProducer;
    std::vector<std::atomic<int>> seen(static_cast<size_t>(total));
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < CProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i)
                put(int64_t(p) * perProducer + i);
        });
    for (int c = 0; c < CConsumers; ++c)
        threads.emplace_back([&] {
            int64_t id;
            // Consumers stop once the shared taken count reaches total; a false get only means
            // empty for the moment, so they yield and retry, and a get must return rather than
            // block.
            while (taken.load() < total) {
                if (get(id)) {
                    seen[size_t(id)].fetch_add(1);
                    taken.fetch_add(1);
                } else {
                    std::this_thread::yield();
                }
            }
        });
    for (auto& t : threads)
        t.join();
    // ASSERT stops at the first id seen zero or several times.
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(seen[size_t(i)].load(), 1) << "id " << i;
}

}  // namespace

// --- Bounded stack and queue ---------------------------------------------------------

TEST(BoundedContainers, CapacityEdges)
{
    // Sizes include 1, powers of two and others, covering index wraparound at each.
    for (int n : {1, 2, 7, 16, 100}) {
        // Records are 4 bytes, matching the int32_t values copied in and out.
        TWeftBaseBoundedQueue q(n, 4);
        TWeftBaseBoundedStack s(n, 4);
        EXPECT_TRUE(q.IsEmpty());
        EXPECT_TRUE(s.IsEmpty());
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_TRUE(q.Enqueue(&i)) << n;
            EXPECT_TRUE(s.Push(&i)) << n;
        }
        int32_t extra = -1;
        EXPECT_FALSE(q.Enqueue(&extra)) << "queue of " << n << " refuses the next";
        EXPECT_FALSE(s.Push(&extra)) << "stack of " << n << " refuses the next";
        EXPECT_TRUE(q.IsFull());
        EXPECT_TRUE(s.IsFull());
        int32_t v = 0;
        // Dequeue gives the oldest (0) and Pop the newest (n-1); each frees one slot, so one more
        // insert fits and the next is refused again.
        ASSERT_TRUE(q.Dequeue(&v));
        EXPECT_EQ(v, 0) << "arrival order";
        ASSERT_TRUE(s.Pop(&v));
        EXPECT_EQ(v, n - 1) << "reverse arrival order";
        EXPECT_TRUE(q.Enqueue(&extra));
        EXPECT_TRUE(s.Push(&extra));
        EXPECT_FALSE(q.Enqueue(&extra));
        // The queue now holds 1..n-1 followed by the -1 added last; for n = 1 only the -1 remains.
        for (int32_t i = 1; i < n; ++i) {
            ASSERT_TRUE(q.Dequeue(&v));
            EXPECT_EQ(v, i);
        }
        ASSERT_TRUE(q.Dequeue(&v));
        EXPECT_EQ(v, -1);
        EXPECT_FALSE(q.Dequeue(&v));
        s.Empty();
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_FALSE(s.IsFull());
        EXPECT_FALSE(s.Pop(&v));
    }
}

TEST(BoundedContainers, EmptyOnAFullQueue)
{
    // Five 12-byte records are filled until refused, so Empty must reset a full queue; the 11
    // letters plus terminator come back whole because elements are copied by size.
    TWeftBaseBoundedQueue q(5, 12);
    char rec[12] = "abcdefghijk";
    while (q.Enqueue(rec)) {
    }
    q.Empty();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_FALSE(q.IsFull());
    char out[12] = {};
    EXPECT_TRUE(q.Enqueue(rec));
    EXPECT_TRUE(q.Dequeue(out));
    EXPECT_STREQ(out, "abcdefghijk") << "elements are copied by size";
}

TEST(BoundedContainers, NonPositiveSizesFailAssertions)
{
    // A default-constructed container is sized later by Initialize; a zero count, zero size or
    // negative count each fail an assertion.
    TWeftBaseBoundedQueue q;
    EXPECT_THROW(q.Initialize(0, 4), EAssertionFailed);
    EXPECT_THROW(q.Initialize(4, 0), EAssertionFailed);
    TWeftBaseBoundedStack s;
    EXPECT_THROW(s.Initialize(-1, 4), EAssertionFailed);
}

TEST(BoundedContainers, CalibratedSpinCountsArePositive)
{
    // Calibration fixes the spin counts; only that each is positive is checked.
    InitializeTimingInfo();
    EXPECT_GT(WeftStackSpinCounts().Take, 0);
    EXPECT_GT(WeftStackSpinCounts().Put, 0);
    EXPECT_GT(WeftQueueSpinCounts().Take, 0);
    EXPECT_GT(WeftQueueSpinCounts().Put, 0);
}

TEST(BoundedContainers, QueueEightByEightEveryValueOnce)
{
    // 160000 ids pass through 64 slots of 8 bytes; producers yield while the container is full.
    TWeftBaseBoundedQueue q(64, 8);
    RunStress(
        20000, [&](int64_t id) { while (!q.Enqueue(&id)) std::this_thread::yield(); },
        [&](int64_t& id) { return q.Dequeue(&id); });
    EXPECT_TRUE(q.IsEmpty());
}

TEST(BoundedContainers, StackEightByEightEveryValueOnce)
{
    TWeftBaseBoundedStack s(64, 8);
    RunStress(
        20000, [&](int64_t id) { while (!s.Push(&id)) std::this_thread::yield(); },
        [&](int64_t& id) { return s.Pop(&id); });
    EXPECT_TRUE(s.IsEmpty());
}

TEST(BoundedContainers, TypedQueueMovesValuesAndLeaksNone)
{
    {
        // Each cell holds one TWeftValue: EnqueueWith moves a value in by placement new,
        // DequeueWith moves it out and destroys it in place, and Live reaching zero after the
        // scope shows every probe was released.
        TWeftBaseBoundedQueue q(32, int(sizeof(TWeftValue)));
        RunStress(
            5000,
            [&](int64_t id) {
                TWeftValue v = ProbeValue(id);
                while (!q.EnqueueWith([&](void* cell) { new (cell) TWeftValue(std::move(v)); }))
                    std::this_thread::yield();
            },
            [&](int64_t& id) {
                TWeftValue out;
                if (!q.DequeueWith([&](void* cell) {
                        auto* p = static_cast<TWeftValue*>(cell);
                        out = std::move(*p);
                        p->~TWeftValue();
                    }))
                    return false;
                id = ProbeId(out);
                return true;
            });
    }
    EXPECT_EQ(TProbe::Live.load(), 0);
}

// --- Observable bounded queue ---------------------------------------------------------

namespace {
// Counts Notify calls so a test can see how often each notice fired.
class TCountingObserver : public TWeftContainerObserver {
public:
    void Notify() override { ++Count; }
    int Count = 0;
};
}  // namespace

TEST(BoundedQueueNotices, ThresholdsAndOneShotNotices)
{
    // Capacity 100 with fractions 0.8 and 0.9 gives thresholds of 80 and 90.
    TWeftBoundedQueue q(100, 4, 0.8, 0.9);
    EXPECT_EQ(q.PartlyEmptyCount(), 80);
    EXPECT_EQ(q.AlmostFullCount(), 90);
    TCountingObserver inserts, almostFull, partlyEmpty, removes;
    q.ContainerSubject().Attach(&inserts, coiNotifyOnAllInserts);
    // Attaching the same observer twice for the same notice registers it once, as the insert count
    // of 100 rather than 200 shows.
    q.ContainerSubject().Attach(&inserts, coiNotifyOnAllInserts);  // once only
    q.ContainerSubject().Attach(&almostFull, coiNotifyOnAlmostFull);
    q.ContainerSubject().Attach(&partlyEmpty, coiNotifyOnPartlyEmpty);
    q.ContainerSubject().Attach(&removes, coiNotifyOnAllRemoves);
    int32_t v = 1;
    // 89 inserts stay below 90; the 90th fires the almost-full notice.
    for (int i = 0; i < 89; ++i)
        ASSERT_TRUE(q.Enqueue(&v));
    EXPECT_EQ(almostFull.Count, 0);
    ASSERT_TRUE(q.Enqueue(&v));
    EXPECT_EQ(almostFull.Count, 1) << "fires on the enqueue that reaches 90";
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(q.Enqueue(&v));
    EXPECT_FALSE(q.Enqueue(&v));
    EXPECT_EQ(inserts.Count, 100) << "failed operations notify nothing";
    EXPECT_EQ(almostFull.Count, 1) << "not again until re-armed";
    // Twenty removals from 100 bring the count down to 80 and fire the partly-empty notice once.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(q.Dequeue(&v));
    EXPECT_EQ(partlyEmpty.Count, 1);
    EXPECT_EQ(removes.Count, 20);
    // The almost-full notice is one-shot until rearmed; after Rearm, twenty inserts from 80 pass
    // 90 again and fire it a second time.
    q.ContainerSubject().Rearm(coiNotifyOnAlmostFull);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(q.Enqueue(&v));
    EXPECT_EQ(almostFull.Count, 2);
    q.ContainerSubject().Detach(&inserts, coiNotifyOnAllInserts);
    q.ContainerSubject().Detach(&inserts, coiNotifyOnAllInserts);  // not attached: nothing
    // With inserts detached, this insert is not counted, so the total stays at 100 + 20.
    ASSERT_TRUE(q.Dequeue(&v));
    ASSERT_TRUE(q.Enqueue(&v));
    EXPECT_EQ(inserts.Count, 120);
    q.Empty();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.InQueueCount(), 0) << "emptying counts every removal";
}

TEST(BoundedQueueNotices, ThresholdsStayBelowCapacity)
{
    // With both fractions at 1.0 and capacity 3, both thresholds are held at 2, one below
    // capacity.
    TWeftBoundedQueue q(3, 4, 1.0, 1.0);
    EXPECT_EQ(q.PartlyEmptyCount(), 2);
    EXPECT_EQ(q.AlmostFullCount(), 2);
}

TEST(Observers, EventObserverSetsItsEventAndMessageObserverPosts)
{
    // Notify sets the event; it is auto-reset, so the first wait consumes it and the next one
    // times out.
    std::unique_ptr<TWeftContainerWindowsEventObserver> ev(CreateContainerWindowsEventObserver());
    EXPECT_EQ(WaitForSingleObject(ev->GetEvent(), 0), WAIT_TIMEOUT);
    ev->Notify();
    EXPECT_EQ(WaitForSingleObject(ev->GetEvent(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev->GetEvent(), 0), WAIT_TIMEOUT) << "auto-reset";

    int got = 0;
    HWND wnd = OsAllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_USER + 7 && m.WParam == 3 && m.LParam == 4)
            ++got;
    });
    // The message observer posts the given message, wParam and lParam to the window;
    // ProcessMessages delivers it to the handler.
    std::unique_ptr<TWeftContainerWindowsMessageObserver> mo(
        CreateContainerWindowsMessageObserver(wnd, WM_USER + 7, 3, 4));
    mo->Notify();
    ProcessMessages();
    EXPECT_EQ(got, 1);
    OsDeallocateHWnd(wnd);
    EXPECT_THROW(mo->Notify(), EOSError) << "a post to a window that is gone raises";
}

// --- Unbounded queue --------------------------------------------------------------------

TEST(UnboundedQueue, EmptyThenOneRoundTrip)
{
    TWeftQueue q;
    EXPECT_TRUE(q.IsEmpty());
    TWeftValue v;
    // On an empty queue TryDequeue returns false while Dequeue raises.
    EXPECT_FALSE(q.TryDequeue(v));
    EXPECT_THROW(q.Dequeue(), Exception);
    q.Enqueue(TWeftValue(QStringLiteral("yksi")));
    EXPECT_FALSE(q.IsEmpty());
    ASSERT_TRUE(q.TryDequeue(v));
    EXPECT_EQ(v.AsString(), QStringLiteral("yksi"));
    EXPECT_TRUE(q.IsEmpty());
}

TEST(UnboundedQueue, BlockSizeLimit)
{
    // The block size is in bytes; the largest allowed is CMaxSlots whole slots, anything above
    // raises with that limit in the message, and three slots fail an assertion.
    const int slot = TWeftBaseQueue::SlotSize();
    const int largest = TWeftBaseQueue::CMaxSlots * slot;
    try {
        TWeftQueue(largest + 1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWeftBaseQueue.Create: Maximum block size is %1").arg(largest));
    }
    EXPECT_THROW(TWeftQueue(3 * slot), EAssertionFailed);
    EXPECT_EQ(TWeftQueue(largest, 1).NumSlots(), TWeftBaseQueue::CMaxSlots);
    // A size between whole slots is rounded up: one byte more than four
    // slots makes five, and the usual block size takes the slot it starts.
    EXPECT_EQ(TWeftQueue(4 * slot + 1, 1).NumSlots(), 5);
    EXPECT_EQ(TWeftQueue(TWeftBaseQueue::CDefaultBlockSize).NumSlots(),
              (TWeftBaseQueue::CDefaultBlockSize + slot - 1) / slot);
}

TEST(UnboundedQueue, ChainsAcrossSeveralBlocksInOrder)
{
    // The test expects three fewer items per block than its rounded-up slot count; five full
    // blocks plus 3 items need at least six blocks.
    TWeftQueue q(4096, 2);
    const int perBlock = q.ItemsPerBlock();
    EXPECT_EQ(perBlock, (4096 + TWeftBaseQueue::SlotSize() - 1) / TWeftBaseQueue::SlotSize() - 3);
    const int total = perBlock * 5 + 3;
    for (int i = 0; i < total; ++i)
        q.Enqueue(TWeftValue(int32_t(i)));
    EXPECT_GE(q.BlocksAllocated(), 6);
    for (int i = 0; i < total; ++i) {
        TWeftValue v;
        ASSERT_TRUE(q.TryDequeue(v)) << i;
        ASSERT_EQ(v.AsInteger(), i);
    }
    EXPECT_TRUE(q.IsEmpty());
    // Emptied blocks went back to the cache: another round allocates no
    // more than the spare stack could not hold.
    const int before = q.BlocksAllocated();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < perBlock; ++i)
            q.Enqueue(TWeftValue(int32_t(i)));
        TWeftValue v;
        while (q.TryDequeue(v)) {
        }
    }
    // Three rounds of one block each may allocate at most three new blocks.
    EXPECT_LE(q.BlocksAllocated() - before, 3);
}

TEST(UnboundedQueue, IsEmptyMovesTheTailIntoTheNextBlock)
{
    // perBlock+1 items span two blocks; after the first block is drained, IsEmpty must look into
    // the next block and report false.
    TWeftQueue q(4096, 1);
    const int perBlock = q.ItemsPerBlock();
    for (int i = 0; i < perBlock + 1; ++i)
        q.Enqueue(TWeftValue(int32_t(i)));
    TWeftValue v;
    for (int i = 0; i < perBlock; ++i)
        ASSERT_TRUE(q.TryDequeue(v));
    EXPECT_FALSE(q.IsEmpty());
    ASSERT_TRUE(q.TryDequeue(v));
    EXPECT_EQ(v.AsInteger(), perBlock);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(UnboundedQueue, DestroyingAFullQueueReleasesEveryHeldValue)
{
    {
        TWeftQueue q(4096, 2);
        // 500 probes alternate with 500 strings; taking 100 values removes 50 probes, and Clear
        // drops the last one v held, leaving 450 alive until the queue is destroyed.
        for (int i = 0; i < 500; ++i) {
            q.Enqueue(ProbeValue(i));
            q.Enqueue(TWeftValue(QString::number(i)));
        }
        TWeftValue v;
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(q.TryDequeue(v));
        v.Clear();
        EXPECT_EQ(TProbe::Live.load(), 450);
    }
    EXPECT_EQ(TProbe::Live.load(), 0);
}

TEST(UnboundedQueue, EightByEightEveryValueOnceAcrossBlocks)
{
    {
        // 6000 ids per producer over eight producers force the queue through many extensions and
        // recycles.
        TWeftQueue q(2048, 4);  // small blocks: many extensions and recycles
        RunStress(
            6000, [&](int64_t id) { q.Enqueue(ProbeValue(id)); },
            [&](int64_t& id) {
                TWeftValue v;
                if (!q.TryDequeue(v))
                    return false;
                id = ProbeId(v);
                return true;
            });
        EXPECT_TRUE(q.IsEmpty());
    }
    EXPECT_EQ(TProbe::Live.load(), 0);
}

TEST(UnboundedQueue, OneProducerKeepsItsOrder)
{
    // A single producer's items must come out in the order it enqueued them; the reader spins
    // until all N arrive.
    TWeftQueue q(2048, 2);
    constexpr int N = 50000;
    std::thread producer([&] {
        for (int i = 0; i < N; ++i)
            q.Enqueue(TWeftValue(int32_t(i)));
    });
    int expected = 0;
    while (expected < N) {
        TWeftValue v;
        if (q.TryDequeue(v)) {
            ASSERT_EQ(v.AsInteger(), expected++);
        }
    }
    producer.join();
}

// A writer that claimed a cell and is still copying into it holds back the
// insert of a later writer: once that later Enqueue returned, a Dequeue
// waits for the earlier one and then finds both, in order.
TEST(BoundedContainers, DequeueAfterACompletedEnqueueWaitsForASlowerEarlierWriter)
{
    // Capacity 8 with 8-byte records; the slow thread claims a cell and waits inside its callback
    // until released.
    TWeftBoundedQueue q(8, 8, 0.5, 0.9);
    std::atomic<bool> writing{false};
    std::atomic<bool> release{false};
    std::thread slow([&] {
        q.EnqueueWith([&](void* cell) {
            writing = true;
            while (!release.load())
                std::this_thread::yield();
            const int64_t v = 1;
            std::memcpy(cell, &v, sizeof v);
        });
    });
    while (!writing.load())
        std::this_thread::yield();
    const int64_t two = 2;
    // This Enqueue completes after the slow writer's claim, so its item sits behind an unfinished
    // cell.
    ASSERT_TRUE(q.Enqueue(&two));

    std::atomic<int> outcome{-1};
    int64_t first = 0;
    // The reader's Dequeue must wait for the slow cell rather than report empty; after 50 ms it is
    // still expected to be waiting.
    std::thread reader([&] { outcome = q.Dequeue(&first) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(outcome.load(), -1) << "reported empty while an insert had completed";
    release = true;
    slow.join();
    reader.join();
    EXPECT_EQ(outcome.load(), 1);
    EXPECT_EQ(first, 1);
    int64_t second = 0;
    EXPECT_TRUE(q.Dequeue(&second));
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(q.Dequeue(&second));
}

// Many writers; one reader that asks only for items whose Enqueue has
// already returned must never be told the queue is empty.
TEST(UnboundedQueue, CompletedInsertsAreNeverReportedMissing)
{
    // Each case runs the same check against one queue kind through put and take callbacks.
    struct Case {
        const char* name;
        std::function<void(int64_t)> put;
        std::function<bool()> take;
    };
    TWeftQueue unbounded(2048, 2);
    TWeftBaseBoundedQueue bounded(4096, 8);
    const Case cases[] = {
        {"unbounded", [&](int64_t v) { unbounded.Enqueue(TWeftValue(v)); },
         [&] {
             TWeftValue v;
             return unbounded.TryDequeue(v);
         }},
        {"bounded", [&](int64_t v) { while (!bounded.Enqueue(&v)) std::this_thread::yield(); },
         [&] {
             int64_t v = 0;
             return bounded.Dequeue(&v);
         }},
    };
    for (const Case& c : cases) {
        constexpr int kWriters = 6;
        constexpr int kEach = 20000;
        std::atomic<int64_t> completed{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    c.put(i);
                    completed.fetch_add(1);
                }
            });
        int64_t taken = 0;
        int missing = 0;
        // The reader takes only when more Enqueues have returned than it has taken, so every false
        // TryDequeue or Dequeue is a completed item reported missing.
        while (taken < int64_t(kWriters) * kEach) {
            if (completed.load() > taken) {
                if (c.take())
                    ++taken;
                else
                    ++missing;
            }
        }
        for (auto& t : writers)
            t.join();
        EXPECT_EQ(missing, 0) << c.name;
    }
}
