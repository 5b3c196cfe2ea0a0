// The fork-join: recursive computations, waiting threads that help,
// time-outs and failing computations.

#include "ParallelTestSupport.h"

#include "tasks/WeftForkJoin.h"

#include <algorithm>

#include <thread>

namespace {

class WeftForkJoin : public ParallelTest {};

// Plain recursion, with fib(0) = 0 and fib(1) = 1.
int64_t SerialFib(int n)
{
    return n < 2 ? n : SerialFib(n - 1) + SerialFib(n - 2);
}

// Below 15 the value is computed serially, so only the upper levels of the recursion become
// computations. The n-1 branch is forked while the n-2 branch runs on the current thread, and then
// Value waits for the fork. The fork-join pointer is captured by value, so it stays alive in each
// computation.
int64_t ParallelFib(const PWeftForkJoin<int64_t>& fj, int n)
{
    if (n < 15)
        return SerialFib(n);
    auto left = fj->Compute([fj, n] { return ParallelFib(fj, n - 1); });
    const int64_t right = ParallelFib(fj, n - 2);
    return left->Value() + right;
}

TEST_F(WeftForkJoin, ParallelFibonacci)
{
    for (int workers : {1, 3, 8}) {
        auto fj = ParallelForkJoin<int64_t>()->NumTasks(workers);
        // fib(27) is 196418, and the result must not depend on how many workers share the
        // recursion.
        EXPECT_EQ(ParallelFib(fj, 27), 196418) << workers;
    }
}

TEST_F(WeftForkJoin, APendingComputationRunsOnTheWaitingThread)
{
    // With a single worker, holding it in busy leaves the next computation in the queue.
    auto fj = ParallelForkJoin<int64_t>()->NumTasks(1);
    std::atomic<bool> release{false}, started{false};
    // The only worker is kept busy, so the next computation stays queued.
    auto busy = fj->Compute([&] {
        started = true;
        while (!release.load())
            std::this_thread::yield();
        return int64_t(1);
    });
    // Waiting until busy has started ensures that the worker took it, so the only queued
    // computation is mine.
    while (!started.load())
        std::this_thread::yield();
    const DWORD me = GetThreadId();
    auto mine = fj->Compute([] { return int64_t(GetThreadId()); });
    // Value finds mine still pending and runs it on this thread, so the result is this thread's
    // id.
    EXPECT_EQ(mine->Value(), int64_t(me));
    release = true;
    EXPECT_EQ(busy->Value(), 1);
}

// A count of 0 or less leaves the fork-join without workers: every
// computation runs in the thread that waits for it. A count set later starts
// workers at the next computation.
TEST_F(WeftForkJoin, WithoutWorkersComputationsRunInTheirWaiterUntilACountIsSet)
{
    auto fj = ParallelForkJoin<int64_t>()->NumTasks(-(WeftProcessorCount() + 3));
    const DWORD me = GetThreadId();
    auto first = fj->Compute([] { return int64_t(GetThreadId()); });
    auto second = fj->Compute([] { return int64_t(GetThreadId()); });
    // Each computation runs in whichever thread waits for it first. Here that is this thread for
    // both, whatever the order of the waits.
    EXPECT_EQ(second->Value(), int64_t(me));
    EXPECT_EQ(first->Value(), int64_t(me));
    fj->NumTasks(1);
    // The computation sets the event itself. Seeing it set before Value is called proves that a
    // worker ran it, because Value would otherwise run it here.
    THandle ran = CreateEvent(true, false);
    auto later = fj->Compute([ran] {
        SetEvent(ran);
        return int64_t(GetThreadId());
    });
    EXPECT_EQ(WaitForSingleObject(ran, 5000), DWORD(WAIT_OBJECT_0)) << "a worker took it up";
    EXPECT_NE(later->Value(), int64_t(me));
}

// The workers are named as the tasks of a pipeline's one stage.
TEST_F(WeftForkJoin, WorkersAreNamedAsAPipelineStage)
{
    for (int workers : {1, 2}) {
        std::vector<QString> names;
        {
            // The fork-join is released at the end of the inner block, which ends its workers and
            // fires their termination handlers.
            auto fj = ParallelForkJoin<int64_t>()->NumTasks(workers)->TaskConfig(
                Parallel::TaskConfig()->OnTerminated(
                    TWeftOnTerminatedFunction([&](const PWeftTaskControl& task) { names.push_back(task->Name()); })));
            EXPECT_EQ(fj->Compute([] { return int64_t(1); })->Value(), 1);
        }
        // Messages are handled until there is one recorded name per worker.
        EXPECT_TRUE(PumpUntil([&] { return int(names.size()) == workers; }));
        std::sort(names.begin(), names.end());
        // A single worker carries the bare stage name, and two workers get "worker 1" and "worker
        // 2" suffixes.
        const std::vector<QString> expected =
            workers == 1 ? std::vector<QString>{QStringLiteral("Pipeline stage #1")}
                         : std::vector<QString>{QStringLiteral("Pipeline stage #1 worker 1"),
                                                QStringLiteral("Pipeline stage #1 worker 2")};
        EXPECT_EQ(names, expected);
    }
}

TEST_F(WeftForkJoin, TryValueHonoursItsTimeOut)
{
    auto fj = ParallelForkJoin<bool>()->NumTasks(2);
    std::atomic<bool> release{false}, started{false};
    auto slow = fj->Compute([&] {
        started = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    // A worker runs it, so the wait cannot run it itself.
    while (!started.load())
        std::this_thread::yield();
    // The wait is timed: 30 ms must really elapse, with 5 ms allowed for timer granularity.
    bool value = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(slow->TryValue(30, value));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    // A time-out of 0 only polls and fails while the worker still spins.
    EXPECT_FALSE(slow->TryValue(0, value));
    release = true;
    EXPECT_TRUE(slow->TryValue(INFINITE, value));
    EXPECT_TRUE(value);
    // Once the computation has ended, executing it again is an assertion failure.
    EXPECT_THROW(slow->Execute(), EAssertionFailed);
}

TEST_F(WeftForkJoin, AFailingComputationRaisesInItsWaiter)
{
    for (int workers : {1, 4}) {
        auto fj = ParallelForkJoin<int64_t>()->NumTasks(workers);
        // The values 0..49 sum to 1225. Computation 25 throws, so its Value raises and the others
        // sum to 1200.
        std::vector<PWeftCompute<int64_t>> all;
        for (int i = 0; i < 50; ++i)
            all.push_back(fj->Compute([i]() -> int64_t {
                if (i == 25)
                    throw Exception(QStringLiteral("computation 25"));
                return i;
            }));
        int64_t sum = 0;
        for (int i = 0; i < 50; ++i) {
            if (i == 25)
                EXPECT_THROW(all[size_t(i)]->Value(), Exception);
            else
                sum += all[size_t(i)]->Value();
        }
        EXPECT_EQ(sum, 1225 - 25);
        // The fork-join goes on after idle periods and failures.
        EXPECT_EQ(fj->Compute([] { return int64_t(5); })->Value(), 5);
    }
}

TEST_F(WeftForkJoin, ComputationsWithoutResult)
{
    std::atomic<int> n{0};
    // The fork-join without a result type uses the default worker count. Await only waits for each
    // computation.
    const std::shared_ptr<IWeftForkJoin<>> fj = ParallelForkJoin();
    std::vector<std::shared_ptr<IWeftCompute<>>> all;
    for (int i = 0; i < 100; ++i)
        all.push_back(fj->Compute([&] { ++n; }));
    for (auto& c : all)
        c->Await();
    EXPECT_EQ(n.load(), 100);
    // The count checks also apply to the fork-join that has no result type.
    EXPECT_THROW(ParallelForkJoin()->NumTasks(0), EAssertionFailed);
    EXPECT_THROW(ParallelForkJoin()->NumTasks(-WeftProcessorCount()), EAssertionFailed)
        << "a negative count that leaves no processor is a count of 0";
    EXPECT_THROW(fj->NumTasks(0), EAssertionFailed) << "also once the workers run";
}

}  // namespace
