/*
 * Tests of the Parallel helpers: the shared pool made on first use, how Start picks a pool or a
 * thread of its own from a task configuration, how a configuration hands its handlers to tasks
 * started by Async, how Async reports a task's exception on the owner thread, and the background
 * worker's per-task state and stop handler. Results sent back from tasks are handled on the owner
 * thread, so each test waits there with PumpUntil rather than blocking.
 */
#include "TaskTestSupport.h"

#include "tasks/WeftBackgroundWorker.h"
#include "tasks/WeftParallel.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

class WeftParallel : public ::testing::Test {
protected:
    void SetUp() override { InitWeft(); }
};

// Two threads ask for the pool at the same moment; equal pointers show that only one pool was
// made, even under that race, and that it is not GlobalWeftThreadPool.
TEST_F(WeftParallel, SharedPoolIsMadeOnceWithItsSettings)
{
    PWeftThreadPool a, b;
    std::thread t1([&] { a = GlobalParallelPool(); });
    std::thread t2([&] { b = GlobalParallelPool(); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->IdleWorkerThreadTimeout_sec(), 60);
    EXPECT_EQ(a->MaxExecuting(), -1);
    EXPECT_NE(a, GlobalWeftThreadPool());
}

TEST_F(WeftParallel, StartFollowsTheConfiguration)
{
    const PWeftThreadPool mine = CreateThreadPool(QStringLiteral("mine"));
    struct Case {
        PWeftTaskConfig Config;
        bool OwnThread;
        PWeftThreadPool Pool;
    };
    // Each row gives the configuration passed to Start, whether it must ask for a direct run, and
    // the pool it must name. Of NoThreadPool and ThreadPool, the later call wins: ThreadPool(mine)
    // after NoThreadPool clears the direct run, and NoThreadPool after ThreadPool(mine) drops the
    // pool. The null row's expectations are never checked, because the check below is skipped for
    // a null configuration.
    const Case cases[] = {
        {nullptr, false, GlobalParallelPool()},
        {Parallel::TaskConfig(), false, GlobalParallelPool()},
        {Parallel::TaskConfig()->NoThreadPool(), true, nullptr},
        {Parallel::TaskConfig()->NoThreadPool()->ThreadPool(mine), false, mine},
        {Parallel::TaskConfig()->ThreadPool(mine)->NoThreadPool(), true, nullptr},
    };
    for (const Case& c : cases) {
        // A nonzero thread id only shows that the delegate ran; the test does not compare which
        // thread it ran on.
        std::atomic<DWORD> ranOn{0};
        const PWeftTaskControl t = CreateTask(TWeftTaskDelegate([&ranOn](const PWeftTask&) { ranOn = GetThreadId(); }),
                                              QStringLiteral("start"));
        Parallel::Start(t, c.Config);
        EXPECT_TRUE(t->WaitFor(5000));
        EXPECT_NE(ranOn.load(), 0u);
        if (c.Config) {
            // A reference dynamic_cast throws std::bad_cast if the configuration lacks the
            // internal interface, which fails the test instead of reading a null pointer.
            auto& internal = dynamic_cast<IWeftTaskConfigInternal&>(*c.Config);
            EXPECT_EQ(internal.RunDirectly(), c.OwnThread);
            EXPECT_EQ(internal.GetThreadPool(), c.Pool);
        }
        t->Terminate();
    }
}

TEST_F(WeftParallel, ConfigAppliesHandlersInOrderAndAsyncTakesTerminationHandlers)
{
    std::vector<QString> seen;
    int terminations = 0;
    PWeftTaskConfig cfg = Parallel::TaskConfig()
                              ->OnMessage(3, [&](const PWeftTaskControl&, TWeftMessage&) { seen.push_back(QStringLiteral("a")); })
                              ->OnMessage(3, [&](const PWeftTaskControl&, TWeftMessage&) { seen.push_back(QStringLiteral("b")); })
                              ->OnTerminated([&]() { ++terminations; });
    // The task sends one message with id 3. Both handlers registered for id 3 match it, but only
    // the first one runs.
    Parallel::Async([](const PWeftTask& t) { t->Comm()->Send(3, TWeftValue(0)); }, cfg);
    EXPECT_TRUE(PumpUntil([&] { return terminations == 1; }));
    // The first handler of an id is the one that runs.
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("a")}));
    // The configuration gave its termination handlers away.
    std::atomic<bool> ran{false};
    // The same configuration is used again. Because the first Async took its termination handler,
    // this second task must not raise the count.
    Parallel::Async(std::function<void()>([&ran] { ran = true; }), cfg);
    EXPECT_TRUE(PumpUntil([&] { return ran.load(); }));
    // A predicate that never holds makes this a plain extra pump, which gives a late termination
    // handler time to run before the count is checked.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(terminations, 1);
}

TEST_F(WeftParallel, AsyncRaisesTheTasksExceptionOnTheOwnerThread)
{
    RaisedOnOwner errors;
    // The exception is thrown on a worker thread. The test expects its message to be collected on
    // the owner thread exactly once.
    Parallel::Async(std::function<void()>([] { throw Exception(QStringLiteral("async failed")); }));
    EXPECT_TRUE(PumpUntil([&] { return !errors.Messages.empty(); }));
    EXPECT_EQ(errors.Messages, (std::vector<QString>{QStringLiteral("async failed")}));
}

TEST_F(WeftParallel, BackgroundWorkerTaskStateStopHandlersAndSeveralTasks)
{
    std::atomic<int> inits{0}, finals{0}, stops{0};
    bool invokedOnOwner = false;
    const DWORD owner = GetThreadId();
    std::atomic<int> items{0};
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->NumTasks(2)
            ->Initialize([&](TWeftValue& state) {
                inits.fetch_add(1);
                // Initialize runs once for each of the two tasks. Finalize counts only states that
                // still hold 42, so a count of 2 shows that each task kept its own state to the
                // end.
                state = TWeftValue(42);
            })
            ->Finalize([&](const TWeftValue& state) {
                if (state.AsInteger() == 42)
                    finals.fetch_add(1);
            })
            ->OnStopInvoke([&] { invokedOnOwner = GetThreadId() == owner; stops.fetch_add(1); })
            ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem& item) {
                // Every work item carries the state of the task that ran it.
                EXPECT_EQ(item->TaskState().AsInteger(), 42);
                items.fetch_add(1);
            })
            ->Execute([](const PWeftWorkItem&) {});
    // The ten items carry the values 0 through 9. The test counts them only through OnRequestDone.
    for (int i = 0; i < 10; ++i)
        worker->Schedule(worker->CreateWorkItem(TWeftValue(i)));
    EXPECT_TRUE(PumpUntil([&] { return items.load() == 10; }));
    EXPECT_TRUE(worker->WaitFor(5000));
    EXPECT_TRUE(PumpUntil([&] { return stops.load() == 1; }));
    EXPECT_TRUE(invokedOnOwner);
    EXPECT_EQ(inits.load(), 2);
    EXPECT_EQ(finals.load(), 2);
    EXPECT_TRUE(worker->Terminate(5000));
}
