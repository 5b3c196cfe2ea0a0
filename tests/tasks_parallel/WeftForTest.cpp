// The parallel For loop: partitions, directions, empty ranges,
// cancellation, waits and failing bodies.

#include "ParallelTestSupport.h"

#include "tasks/WeftFor.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

namespace {

// Reuses the shared ParallelTest fixture unchanged, so these tests get their own suite name.
class WeftFor : public ParallelTest {};

TEST_F(WeftFor, PartitionsSpreadTheRangeFromTheHighestIndex)
{
    // Ten indexes over four partitions is 2 each with 2 left over, and the first two partitions
    // take one extra index each. Partitions are listed from the highest index down, so the bounds
    // are {8,10}, {5,7}, {3,4}, {1,2}.
    const auto p = WeftCreatePartitions(1, 10, 1, 4);
    ASSERT_EQ(p.size(), 4u);
    const std::vector<std::pair<int, int>> expected{{8, 10}, {5, 7}, {3, 4}, {1, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].LowBound, expected[i].first) << i;
        EXPECT_EQ(p[i].HighBound, expected[i].second) << i;
    }
    // Two indexes cannot fill four partitions, so there are only two, of one index each, and the
    // higher index comes first.
    const auto two = WeftCreatePartitions(1, 2, 1, 4);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].LowBound, 2);
    EXPECT_EQ(two[1].LowBound, 1);
    // A range that ends exactly one step before it starts (5 down to 4 with step 1) gives no
    // partition at all.
    EXPECT_TRUE(WeftCreatePartitions(5, 4, 1, 4).empty());
    // Ending two steps before the start: two backward partitions.
    const auto backward = WeftCreatePartitions(5, 2, 1, 4);
    // Going from 5 to 2 with step 1 still gives partitions, but each has a LowBound above its
    // HighBound, (4,2) and (5,3). A walk upward from the low bound therefore visits no index.
    ASSERT_EQ(backward.size(), 2u);
    EXPECT_EQ(std::make_pair(backward[0].LowBound, backward[0].HighBound), std::make_pair(4, 2));
    EXPECT_EQ(std::make_pair(backward[1].LowBound, backward[1].HighBound), std::make_pair(5, 3));
}

TEST_F(WeftFor, EveryIndexRunsOnceOnItsWorker)
{
    std::mutex lock;
    std::map<int, int> worker;
    std::map<int, int> seen;
    // The body gets the worker number k and the index i. The map records which worker saw each
    // index, and the count shows that no index runs twice.
    ParallelFor(1, 10)->NumTasks(4)->Execute([&](int32_t k, int32_t i) {
        std::lock_guard g(lock);
        worker[i] = k;
        ++seen[i];
    });
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(seen[i], 1) << i;
        // Worker numbers follow the partition order of the first test: worker 0 owns 8..10, worker
        // 1 owns 5..7, worker 2 owns 3..4 and worker 3 owns 1..2.
        EXPECT_EQ(worker[i], i >= 8 ? 0 : i >= 5 ? 1 : i >= 3 ? 2 : 3) << i;
    }
}

TEST_F(WeftFor, ChunksCoverThePartitions)
{
    std::atomic<int64_t> sum{0};
    std::atomic<int> calls{0};
    // ExecuteChunks calls the body once per partition with that partition's bounds, so the body
    // walks the step of 2 itself.
    ParallelFor(1, 1000, 2)->NumTasks(4)->ExecuteChunks([&](int32_t, int32_t from, int32_t to) {
        ++calls;
        for (int32_t i = from; i <= to; i += 2)
            sum += i;
    });
    // There is one call per worker, and the odd numbers 1, 3, ..., 999 are 500 values that sum to
    // 500 squared, which is 250000.
    EXPECT_EQ(calls.load(), 4);
    EXPECT_EQ(sum.load(), 250000);
}

TEST_F(WeftFor, DescendingAndSteppedRanges)
{
    struct Case {
        int32_t first, last, step;
        int64_t sum;
        int count;
    };
    // The first case, 10 down to 1, sums to 55 over 10 indexes. The second, 0..99999 by 3, stops
    // at 99999, which is 33334 values summing to 3*(33333*33334/2) = 1666683333. The third, 100
    // down by 7, stops at -96, which is 29 values summing to 2900 - 7*406 = 58.
    for (const Case& c : {Case{10, 1, -1, 55, 10}, Case{0, 99999, 3, 1666683333, 33334}, Case{100, -100, -7, 58, 29}}) {
        std::atomic<int64_t> sum{0};
        std::atomic<int> count{0};
        ParallelFor(c.first, c.last, c.step)->NumTasks(3)->Execute([&](int32_t i) {
            sum += i;
            ++count;
        });
        EXPECT_EQ(sum.load(), c.sum) << c.first;
        EXPECT_EQ(count.load(), c.count) << c.first;
    }
    // A step of 0 is rejected when the loop is created, with Exception. A task count of 0 is
    // rejected by an assertion when it is set.
    EXPECT_THROW(ParallelFor(1, 10, 0), Exception);
    EXPECT_THROW(ParallelFor(1, 10)->NumTasks(0), EAssertionFailed);
}

TEST_F(WeftFor, AnEmptyRangeStartsNoWorkerAndStillCallsTheStopHandler)
{
    bool stopped = false;
    // The stop handler runs even though no index and no worker ever runs.
    auto loop = ParallelFor(5, 4)->OnStop([&] { stopped = true; });
    loop->Execute([](int32_t) { ADD_FAILURE(); });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(loop->NumWorkersStarted(), 0);
    // Left running by NoWait, the loop is done at once and its release
    // waits for nothing.
    auto noWait = ParallelFor(5, 4)->NoWait();
    // The body must never run, because 5..4 is empty.
    noWait->Execute([](int32_t) { ADD_FAILURE(); });
    EXPECT_TRUE(noWait->WaitFor(0));
    noWait.reset();
}

// A range that ends more than a step before it starts starts its workers,
// which run their initializer and finalizer but no index, also for ranges
// whose backward bounds leave the 32-bit range.
TEST_F(WeftFor, BackwardRangesStartWorkersThatVisitNoIndex)
{
    // Workers is the number of partitions the range yields, capped at the four tasks. For 5..2
    // that is the two backward partitions from the first test.
    struct Case {
        int32_t first, last, step;
        int workers;
    } cases[] = {{5, 2, 1, 2}, {10, 1, 1, 4}, {1, 10, -1, 4}, {INT32_MAX, INT32_MIN, 1, 4}};
    for (const Case& c : cases) {
        std::atomic<int> inits{0}, fins{0}, visits{0};
        auto loop = ParallelFor(c.first, c.last, c.step)
                        ->NumTasks(4)
                        ->Initialize([&](int32_t, int32_t, int32_t) { inits.fetch_add(1); })
                        ->Finalize([&](int32_t, int32_t, int32_t) { fins.fetch_add(1); });
        loop->Execute([&](int32_t) { visits.fetch_add(1); });
        // Each started worker runs its initializer and finalizer exactly once, and no index runs.
        EXPECT_EQ(loop->NumWorkersStarted(), c.workers) << c.first << ".." << c.last;
        EXPECT_EQ(inits.load(), c.workers) << c.first << ".." << c.last;
        EXPECT_EQ(fins.load(), c.workers) << c.first << ".." << c.last;
        EXPECT_EQ(visits.load(), 0) << c.first << ".." << c.last;
    }
}

// What a body hands to the owner through its task's Invoke runs on the
// owner's thread when it handles its messages: Execute waits without
// handling them.
TEST_F(WeftFor, BodyInvokeRunsOnTheOwnerThread)
{
    // The owner's thread id is taken before the loop so that each invoked call can check where it
    // runs.
    const DWORD owner = GetThreadId();
    std::atomic<int> ran{0};
    std::atomic<bool> wrongThread{false};
    ParallelFor(1, 8)->NumTasks(4)->Execute([&](const PWeftTask& task, int32_t, int32_t) {
        task->Invoke([&] {
            if (GetThreadId() != owner)
                wrongThread = true;
            ran.fetch_add(1);
        });
    });
    // Nothing has run yet after Execute, even though Execute returned only after every body had
    // queued its call.
    EXPECT_EQ(ran.load(), 0);
    // PumpUntil handles the owner's messages until all 8 queued calls, one per index, have run, or
    // 5000 ms pass.
    EXPECT_TRUE(PumpUntil([&] { return ran.load() == 8; }, 5000));
    EXPECT_FALSE(wrongThread.load());
}

// A loop that does not wait, without a stop handler: what its body invokes
// runs on the owner thread while that thread handles its messages.
TEST_F(WeftFor, BodyInvokeOfANoWaitLoopRunsWhileTheOwnerHandlesMessages)
{
    const DWORD owner = GetThreadId();
    std::atomic<int> ran{0};
    std::atomic<bool> wrongThread{false};
    auto loop = ParallelFor(1, 8)->NumTasks(4)->NoWait();
    loop->Execute([&](const PWeftTask& task, int32_t, int32_t) {
        task->Invoke([&] {
            if (GetThreadId() != owner)
                wrongThread = true;
            ran.fetch_add(1);
        });
    });
    EXPECT_TRUE(PumpUntil([&] { return ran.load() == 8; }, 5000));
    EXPECT_FALSE(wrongThread.load());
    // By the time the 8 calls have run, every body has returned, so the loop can be waited for.
    EXPECT_TRUE(loop->WaitFor(5000));
}

TEST_F(WeftFor, InitializerAndFinalizerSeeThePartitionBounds)
{
    std::mutex lock;
    std::vector<std::tuple<int, int, int>> init, fin;
    ParallelFor(1, 10)
        ->NumTasks(4)
        ->Initialize([&](int32_t k, int32_t from, int32_t to) {
            std::lock_guard g(lock);
            init.emplace_back(k, from, to);
        })
        ->Finalize([&](int32_t k, int32_t from, int32_t to) {
            std::lock_guard g(lock);
            fin.emplace_back(k, from, to);
        })
        ->Execute([](int32_t) {});
    // Workers append in any order, so both lists are sorted before they are compared.
    std::sort(init.begin(), init.end());
    std::sort(fin.begin(), fin.end());
    // Each tuple is (worker, from, to), and the list matches the partition table of the first test
    // for 1..10 over four tasks.
    const std::vector<std::tuple<int, int, int>> expected{{0, 8, 10}, {1, 5, 7}, {2, 3, 4}, {3, 1, 2}};
    EXPECT_EQ(init, expected);
    EXPECT_EQ(fin, expected);
}

TEST_F(WeftFor, CancellationStopsEveryWorker)
{
    auto token = CreateWeftCancellationToken();
    std::atomic<int> done{0};
    // The canceller signals only once 200 indexes have run, so the loop has surely started on its
    // workers.
    std::thread canceller([&] {
        while (done.load() < 200)
            std::this_thread::yield();
        token->Signal();
    });
    ParallelFor(1, 2000000000)->NumTasks(4)->CancelWith(token)->Execute([&](int32_t) {
        ++done;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    });
    canceller.join();
    // Each index sleeps 20 µs, so a loop that ran on through 2000000000 indexes would pass this
    // bound by far. Staying under it shows that every worker stopped.
    EXPECT_LT(done.load(), 1000000);
}

TEST_F(WeftFor, NoWaitLoopIsSeenThroughWaitFor)
{
    std::atomic<bool> release{false};
    // Four indexes on two workers. The bodies spin until release, so the loop cannot be done when
    // WaitFor(0) checks it.
    auto loop = ParallelFor(1, 4)->NumTasks(2)->NoWait();
    loop->Execute([&](int32_t) {
        while (!release.load())
            std::this_thread::yield();
    });
    EXPECT_FALSE(loop->WaitFor(0));
    release = true;
    EXPECT_TRUE(loop->WaitFor(10000));
    // Once the loop has ended, further waits succeed at once.
    EXPECT_TRUE(loop->WaitFor(0));
}

TEST_F(WeftFor, FailingBodiesAndFinalizersStillEndTheLoop)
{
    std::atomic<int> ran{0};
    try {
        // Indexes 10, 20, ..., 100 fail, which is ten failures, but Execute raises only one
        // exception. Which index it names is not fixed, so only the message prefix is checked.
        ParallelFor(1, 100)->NumTasks(4)->Execute([&](int32_t i) {
            ++ran;
            if (i % 10 == 0)
                throw Exception(QStringLiteral("index %1").arg(i));
        });
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("index ")));
    }
    // A finalizer that throws also makes Execute raise once the workers end.
    EXPECT_THROW(ParallelFor(1, 10)
                     ->NumTasks(2)
                     ->Finalize([](int32_t, int32_t, int32_t) { throw Exception(QStringLiteral("finalizer")); })
                     ->Execute([](int32_t) {}),
                 Exception);
}

}  // namespace
