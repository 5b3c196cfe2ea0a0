// The join and the parallel task: worker counts, collected exceptions,
// cancellation, waits and the empty join.

#include "ParallelTestSupport.h"

#include "tasks/WeftJoin.h"
#include "tasks/WeftParallelTask.h"

#include <QSet>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

class WeftJoin : public ParallelTest {};

TEST_F(WeftJoin, WorkersAreTheSmallerOfTheCountAndTheProcedures)
{
    struct Case {
        int numTasks, expected;
    };
    // Three procedures are added each time, so the worker count is the smaller of NumTasks and 3:
    // 8 gives 3, 2 gives 2, 1 gives 1.
    for (const Case& c : {Case{8, 3}, Case{2, 2}, Case{1, 1}}) {
        std::mutex lock;
        QSet<int64_t> tasks;
        std::atomic<int> ran{0};
        std::atomic<int> wrongControl{0};
        auto join = ParallelJoin()->NumTasks(c.numTasks);
        // Each procedure checks that the extended state's task control is the same task that the
        // state reports.
        for (int i = 0; i < 3; ++i)
            join->Task(TWeftJoinDelegate([&](const PWeftJoinState& state) {
                ++ran;
                // The state knows its worker's control too.
                const auto ex = std::dynamic_pointer_cast<IWeftJoinStateEx>(state);
                if (!ex || ex->GetTaskControl()->UniqueID() != state->Task()->UniqueID())
                    ++wrongControl;
                std::lock_guard g(lock);
                tasks.insert(state->Task()->UniqueID());
            }));
        // A join that waits returns nullptr when no procedure failed.
        EXPECT_EQ(join->Execute(), nullptr);
        EXPECT_EQ(ran.load(), 3);
        EXPECT_EQ(wrongControl.load(), 0);
        EXPECT_EQ(join->NumWorkersStarted(), c.expected);
        // One worker can run several procedures, so the distinct tasks can number fewer than the
        // workers.
        EXPECT_LE(tasks.size(), c.expected);
    }
    EXPECT_THROW(ParallelJoin()->NumTasks(0), EAssertionFailed);
}

TEST_F(WeftJoin, ExceptionsAreCollectedWithTheirNumbers)
{
    // Only procedures 0 and 2 fail, so the collected exception holds two inners numbered by
    // position in the join.
    auto join = ParallelJoin()
                    ->NumTasks(1)  // one worker: the order of adding is fixed
                    ->Task([] { throw Exception(QStringLiteral("A")); })
                    ->Task([] {})
                    ->Task([] { throw Exception(QStringLiteral("B")); });
    try {
        join->Execute();
        FAIL() << "no exception";
    } catch (EJoinException& e) {
        ASSERT_EQ(e.Count(), 2);
        // The join's message is the inner messages joined with "; \r\n".
        EXPECT_EQ(e.Message(), QStringLiteral("A; \r\nB"));
        EXPECT_EQ(e.GetInner(0).TaskNumber, 0);
        EXPECT_EQ(e.GetInner(1).TaskNumber, 2);
        // DetachInner removes the inner it returns, so the count and the message shrink to what is
        // left.
        std::exception_ptr first = e.DetachInner(0);
        EXPECT_EQ(WeftExceptionMessage(first), QStringLiteral("A"));
        EXPECT_EQ(e.Count(), 1);
        EXPECT_EQ(e.Message(), QStringLiteral("B"));
    }
    EXPECT_TRUE(join->IsExceptional());
    EXPECT_EQ(join->FatalException(), nullptr);  // raised and forgotten
}

TEST_F(WeftJoin, NoWaitReturnsTheJoinAndWaitForRaises)
{
    // Two procedures are added. The first spins until release and then fails.
    std::atomic<bool> release{false};
    auto join = ParallelJoin()
                    ->NoWait()
                    ->Task([&] {
                        while (!release.load())
                            std::this_thread::yield();
                        throw Exception(QStringLiteral("late"));
                    })
                    ->Task([] {});
    // A join that does not wait returns itself from Execute instead of nullptr.
    EXPECT_EQ(join->Execute(), join);
    EXPECT_FALSE(join->WaitFor(0));
    release = true;
    // The collected failure is raised by the WaitFor that sees the join end. The next WaitFor(0)
    // succeeds without raising again.
    EXPECT_THROW(join->WaitFor(10000), EJoinException);
    EXPECT_TRUE(join->WaitFor(0));
}

TEST_F(WeftJoin, CancelOnAStateReachesEveryProcedureAndTheJoin)
{
    // Cancel on one procedure's state must be seen by the other procedure's state and by the join.
    std::atomic<bool> cancelled{false};
    std::atomic<bool> sawIt{false};
    auto join = ParallelJoin()
                    ->NumTasks(2)
                    ->Task(TWeftJoinDelegate([&](const PWeftJoinState& s) {
                        s->Cancel();
                        cancelled = true;
                    }))
                    ->Task(TWeftJoinDelegate([&](const PWeftJoinState& s) {
                        while (!cancelled.load())
                            std::this_thread::yield();
                        sawIt = s->IsCancelled();
                    }));
    join->Execute();
    EXPECT_TRUE(sawIt.load());
    EXPECT_TRUE(join->IsCancelled());
    // Being cancelled does not make the join exceptional.
    EXPECT_FALSE(join->IsExceptional());
}

TEST_F(WeftJoin, AnEmptyJoinReturnsAtOnce)
{
    bool stopped = false;
    // With no procedures, Execute returns nullptr at once, the stop handler still runs, no worker
    // starts and WaitFor(0) succeeds.
    auto join = ParallelJoin()->OnStop([&] { stopped = true; });
    EXPECT_EQ(join->Execute(), nullptr);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(join->NumWorkersStarted(), 0);
    EXPECT_TRUE(join->WaitFor(0));
}

// Every factory form adds its procedures in order: the numbers the
// exceptions carry follow the arguments.
TEST_F(WeftJoin, FactoryFormsAddTheProceduresInOrder)
{
    // fail builds a procedure that takes no arguments, and failWithState builds a delegate that
    // also checks that it got a task.
    const auto fail = [](const char* text) { return [text] { throw Exception(QString::fromLatin1(text)); }; };
    const auto failWithState = [](const char* text) {
        return TWeftJoinDelegate([text](const PWeftJoinState& state) {
            EXPECT_NE(state->Task(), nullptr);
            throw Exception(QString::fromLatin1(text));
        });
    };
    // The two argument-list forms and the two vector forms, each for both procedure kinds.
    const PWeftParallelJoin joins[] = {
        ParallelJoin(fail("a"), fail("b")),
        ParallelJoin(std::vector<std::function<void()>>{fail("a"), fail("b")}),
        ParallelJoin(failWithState("a"), failWithState("b")),
        ParallelJoin(std::vector<TWeftJoinDelegate>{failWithState("a"), failWithState("b")}),
    };
    for (const PWeftParallelJoin& join : joins) {
        // A single worker fixes the order of the failures, and with it the joined message.
        join->NumTasks(1);
        try {
            join->Execute();
            ADD_FAILURE() << "no exception";
        } catch (EJoinException& e) {
            ASSERT_EQ(e.Count(), 2);
            EXPECT_EQ(e.GetInner(0).TaskNumber, 0);
            EXPECT_EQ(e.GetInner(1).TaskNumber, 1);
            EXPECT_EQ(e.Message(), QStringLiteral("a; \r\nb"));
        }
    }
}

TEST_F(WeftJoin, ParallelTaskRunsItsProcedureOncePerTask)
{
    const int cpus = WeftProcessorCount();
    {
        std::atomic<int> runs{0};
        // A parallel task that waits runs its procedure once per processor.
        ParallelTask()->Execute([&] { ++runs; });
        EXPECT_EQ(runs.load(), cpus);
    }
    {
        std::atomic<int> runs{0};
        auto task = ParallelTask()->NoWait()->Execute([&] { ++runs; });
        EXPECT_TRUE(task->WaitFor(10000));
        // A parallel task that does not wait runs it one time fewer, but at least once. With 4
        // processors that is 4 runs waiting and 3 without waiting.
        EXPECT_EQ(runs.load(), std::max(1, cpus - 1));
    }
    {
        std::atomic<int> runs{0};
        auto task = ParallelTask()->NumTasks(2)->NoWait()->Execute([&] { ++runs; });
        EXPECT_TRUE(task->WaitFor(10000));
        EXPECT_EQ(runs.load(), 2);
    }
    // A failing procedure in a parallel task surfaces as an EJoinException.
    EXPECT_THROW(ParallelTask()->NumTasks(3)->Execute([] { throw Exception(QStringLiteral("x")); }),
                 EJoinException);
}

}  // namespace

// A join that does not wait, without a stop handler: what its procedures
// invoke runs on the owner thread while that thread handles its messages,
// with no WaitFor; the same for a parallel task that does not wait.
TEST_F(WeftJoin, InvokeOfANoWaitJoinRunsWhileTheOwnerHandlesMessages)
{
    const DWORD owner = GetThreadId();
    for (const bool parallelTask : {false, true}) {
        std::atomic<int> ran{0};
        std::atomic<bool> wrongThread{false};
        // One procedure serves both kinds: each queues a call to the owner through its task.
        const TWeftTaskDelegate invokeOwner = [&](const PWeftTask& task) {
            task->Invoke([&] {
                if (GetThreadId() != owner)
                    wrongThread = true;
                ran.fetch_add(1);
            });
        };
        PWeftParallelJoin join;
        PWeftParallelTask ptask;
        if (parallelTask) {
            ptask = ParallelTask()->NumTasks(2)->NoWait()->Execute(invokeOwner);
        } else {
            join = ParallelJoin()->NumTasks(2)->NoWait();
            // Each join procedure hands its state's task to the shared procedure.
            for (int i = 0; i < 2; ++i)
                join->Task(TWeftJoinDelegate([&](const PWeftJoinState& s) { invokeOwner(s->Task()); }));
            join->Execute();
        }
        // Both queued calls run only while the owner handles messages, without any WaitFor.
        EXPECT_TRUE(PumpUntil([&] { return ran.load() == 2; }, 5000)) << parallelTask;
        EXPECT_FALSE(wrongThread.load());
        if (join)
            EXPECT_TRUE(join->WaitFor(5000));
        else
            EXPECT_TRUE(ptask->WaitFor(5000));
    }
}

// Releasing a join tells its workers to terminate: a procedure that runs
// until then ends, and the release returns.
TEST_F(WeftJoin, ReleasingAJoinTerminatesItsWorkers)
{
    // fallback ends the procedures after a time-out, so a release that fails to terminate them
    // cannot hang the test.
    std::atomic<bool> fallback{false};
    std::atomic<int> started{0};
    auto join = ParallelJoin()->NumTasks(2)->NoWait();
    for (int i = 0; i < 2; ++i)
        join->Task(TWeftJoinDelegate([&](const PWeftJoinState& s) {
            started.fetch_add(1);
            while (!s->Task()->Terminated() && !fallback.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
    join->Execute();
    // Both procedures must be running before the join is released.
    ASSERT_TRUE(PumpUntil([&] { return started.load() == 2; }, 5000));
    // The release runs on another thread so that its duration can be bounded at 5 s.
    auto released = std::async(std::launch::async, [&] { join.reset(); });
    const bool endedByTerminate = released.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // fallback is set only after the 5 s wait, so endedByTerminate reflects termination alone.
    fallback = true;
    released.wait();
    EXPECT_TRUE(endedByTerminate);
}

// A state keeps the task of the worker that used it last; releasing the
// join clears the task control the state held.
TEST_F(WeftJoin, ReleasingAJoinClearsItsStatesTaskControls)
{
    PWeftJoinState kept;
    // The lambda copies the state out, so the state outlives both Execute and the join.
    auto join = ParallelJoin()->Task(TWeftJoinDelegate([&](const PWeftJoinState& s) { kept = s; }));
    join->Execute();
    const auto ex = std::dynamic_pointer_cast<IWeftJoinStateEx>(kept);
    ASSERT_TRUE(ex);
    EXPECT_NE(ex->GetTaskControl(), nullptr);
    EXPECT_NE(kept->Task(), nullptr);
    join.reset();
    // After the release, the kept state has no task control left.
    EXPECT_EQ(ex->GetTaskControl(), nullptr);
}
