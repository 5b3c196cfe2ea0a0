// The background worker in the web worker's shape: the owner thread runs a
// message loop, one task runs one work item at a time; an item posts texts
// (task message 1001), calls the owner synchronously and pauses; the
// completion handler on the owner thread schedules the next item; closing
// cancels everything, terminates with 5 ms and releases the worker.

#include "TaskTestSupport.h"

#include "tasks/WeftBackgroundWorker.h"
#include "tasks/WeftPipeline.h"

#include <QRandomGenerator>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct WebWorkerShape {
    PWeftThreadPool Pool;
    PWeftBackgroundWorker Worker;
    std::vector<QString> Log;
    std::vector<int64_t> Ids;
    int OwnerCounter = 0;  // touched only on the owner thread
    DWORD Owner = GetThreadId();
    std::atomic<bool> WrongThread{false};
    bool Closed = false;
    int CyclesWanted = 5;
    int PauseMs = 0;

    explicit WebWorkerShape(PWeftThreadPool pool = nullptr) : Pool(std::move(pool))
    {
        PWeftTaskConfig cfg = Parallel::TaskConfig()->OnMessage(1001, [this](const PWeftTaskControl&, TWeftMessage& m) {
            if (GetThreadId() != Owner)
                WrongThread = true;
            Log.push_back(m.MsgData.AsString());
        });
        if (Pool)
            cfg->ThreadPool(Pool);
        Worker = Parallel::BackgroundWorker()
                     ->NumTasks(1)
                     ->OnRequestDone([this](const PWeftBackgroundWorker& w, const PWeftWorkItem& item) {
                         if (GetThreadId() != Owner)
                             WrongThread = true;
                         Ids.push_back(item->UniqueID());
                         if (!item->CancellationToken()->IsSignalled() && int(Ids.size()) < CyclesWanted)
                             w->Schedule(w->CreateWorkItem(PauseMs));
                         else
                             Closed = true;
                     })
                     ->TaskConfig(cfg)
                     ->Execute([this](const PWeftWorkItem& item) { Cycle(item); });
    }

    void Cycle(const PWeftWorkItem& item)
    {
        item->Task()->Comm()->Send(1001, TWeftValue(QStringLiteral("cycle %1").arg(item->UniqueID())));
        item->Synchronize([this] {
            if (GetThreadId() != Owner)
                WrongThread = true;
            ++OwnerCounter;
        });
        if (item->CancellationToken()->IsSignalled())
            return;
        // The pause ends early when the item is cancelled.
        WaitForSingleObject(item->CancellationToken()->Handle(), DWORD(item->Data().AsInteger()));
        item->SetResult(TWeftValue(item->UniqueID()));
    }

    void Close()
    {
        Worker->CancelAll();
        Worker->Terminate(5);
        Worker.reset();
    }
};

}  // namespace

class WeftBackgroundWorker : public ::testing::Test {
protected:
    void SetUp() override { InitWeft(); }
};

TEST_F(WeftBackgroundWorker, CyclesFollowOneAnotherAndCloseCleanly)
{
    WebWorkerShape w;
    w.PauseMs = 20;
    w.Worker->Schedule(w.Worker->CreateWorkItem(w.PauseMs));
    EXPECT_TRUE(PumpUntil([&] { return w.Closed; }));
    w.Close();
    EXPECT_EQ(w.Ids, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(w.OwnerCounter, 5);
    ASSERT_EQ(w.Log.size(), 5u);
    EXPECT_EQ(w.Log.front(), QStringLiteral("cycle 1"));
    EXPECT_EQ(w.Log.back(), QStringLiteral("cycle 5"));
    EXPECT_FALSE(w.WrongThread.load());
}

TEST_F(WeftBackgroundWorker, ExceptionsSurfaceThroughTheItem)
{
    std::vector<PWeftWorkItem> done;
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem& item) { done.push_back(item); })
            ->Execute([](const PWeftWorkItem&) { throw Exception(QStringLiteral("cycle failed")); });
    worker->Schedule(worker->CreateWorkItem(TWeftValue()));
    worker->Schedule(worker->CreateWorkItem(TWeftValue()));
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 2; }));
    // Reading the result raises the trapped exception.
    EXPECT_TRUE(done[0]->IsExceptional());
    EXPECT_TRUE(done[0]->FatalException());
    try {
        done[0]->Result();
        ADD_FAILURE() << "Result did not raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("cycle failed"));
    }
    EXPECT_FALSE(done[0]->IsExceptional());
    // Detaching hands it over and leaves an empty pointer result.
    std::exception_ptr e = done[1]->DetachException();
    ASSERT_TRUE(e);
    EXPECT_FALSE(done[1]->IsExceptional());
    EXPECT_FALSE(done[1]->FatalException());
    EXPECT_TRUE(done[1]->Result().IsPointer());
    EXPECT_EQ(done[1]->DetachException(), nullptr);
    EXPECT_TRUE(worker->Terminate(5000));
}

TEST_F(WeftBackgroundWorker, CancelMarksSkipWorkButStillComplete)
{
    std::vector<std::pair<int64_t, bool>> done;  // id, work ran
    std::atomic<int> ran{0};
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem& item) {
                done.emplace_back(item->UniqueID(), !item->Result().IsEmpty());
                if (item->UniqueID() <= 2) {
                    EXPECT_TRUE(item->CancellationToken()->IsSignalled());
                }
            })
            ->Execute([&](const PWeftWorkItem& item) {
                ran.fetch_add(1);
                item->SetResult(TWeftValue(1));
            });
    const PWeftWorkItem i1 = worker->CreateWorkItem(TWeftValue());
    const PWeftWorkItem i2 = worker->CreateWorkItem(TWeftValue());
    worker->CancelAll();
    const PWeftWorkItem i3 = worker->CreateWorkItem(TWeftValue());
    for (const auto& i : {i1, i2, i3})
        worker->Schedule(i);
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 3; }));
    EXPECT_EQ(done, (std::vector<std::pair<int64_t, bool>>{{1, false}, {2, false}, {3, true}}));
    EXPECT_EQ(ran.load(), 1);

    // Marks: 0 cancels nothing; a later mark replaces (lowers) the earlier.
    std::vector<PWeftWorkItem> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(worker->CreateWorkItem(TWeftValue()));  // ids 4..7
    worker->CancelAll(0);
    EXPECT_FALSE(items[0]->CancellationToken()->IsSignalled());
    worker->CancelAll(10);
    worker->CancelAll(5);
    EXPECT_TRUE(items[1]->CancellationToken()->IsSignalled());   // id 5
    EXPECT_FALSE(items[2]->CancellationToken()->IsSignalled());  // id 6
    EXPECT_TRUE(worker->Terminate(5000));
}

TEST_F(WeftBackgroundWorker, SkipCompletionAndItemsWithoutHandler)
{
    std::vector<int64_t> done;
    std::atomic<int> asy{0};
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem& item) {
                EXPECT_FALSE(item->SkipCompletionHandler());
                done.push_back(item->UniqueID());
            })
            ->OnRequestDone_Asy([&](const PWeftBackgroundWorker&, const PWeftWorkItem&) { asy.fetch_add(1); })
            ->Execute([](const PWeftWorkItem& item) {
                item->SetSkipCompletionHandler(item->Data().AsInteger() == 1);
                EXPECT_EQ(item->SkipCompletionHandler(), item->Data().AsInteger() == 1);
            });
    worker->Schedule(worker->CreateWorkItem(1));                                   // skipped
    worker->Schedule(worker->CreateWorkItem(0), worker->Config()->OnRequestDone(nullptr));  // no owner handler
    worker->Schedule(worker->CreateWorkItem(0));                                   // delivered
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 1; }));
    EXPECT_TRUE(worker->Terminate(5000));
    EXPECT_EQ(done, (std::vector<int64_t>{3}));
    EXPECT_EQ(asy.load(), 2);
    EXPECT_THROW(worker->Schedule(worker->CreateWorkItem(0)), Exception);  // input completed
}

// The worker's side of an item and of a configuration, as calling code
// reaches them: the item's configuration and task, and the handlers a
// configuration holds (copied from the worker's defaults).
TEST_F(WeftBackgroundWorker, ItemAndConfigurationShowTheirWorkerSide)
{
    int doneCalls = 0;
    const TWeftWorkItemDoneDelegate done = [&](const PWeftBackgroundWorker&, const PWeftWorkItem&) { ++doneCalls; };
    const PWeftBackgroundWorker worker = Parallel::BackgroundWorker()->OnRequestDone(done);
    const PWeftWorkItemConfig config = worker->Config()->OnExecute([](const PWeftWorkItem&) {});
    auto& configEx = dynamic_cast<IWeftWorkItemConfigEx&>(*config);
    EXPECT_TRUE(configEx.GetOnExecute());
    ASSERT_TRUE(configEx.GetOnRequestDone()) << "copied from the worker";
    configEx.GetOnRequestDone()(worker, nullptr);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_FALSE(configEx.GetOnRequestDone_Asy());

    const PWeftWorkItem item = worker->CreateWorkItem(TWeftValue(1));
    auto& itemEx = dynamic_cast<IWeftWorkItemEx&>(*item);
    EXPECT_EQ(itemEx.GetConfig(), nullptr);
    itemEx.SetConfig(config);
    EXPECT_EQ(itemEx.GetConfig(), config);
    itemEx.SetTask(nullptr, TWeftValue(QStringLiteral("state")));
    EXPECT_EQ(item->TaskState().CastToString(), QStringLiteral("state"));
    EXPECT_EQ(item->Task(), nullptr);
}

TEST_F(WeftBackgroundWorker, TerminateTimesOutWhileItemSleepsThenDeliversLater)
{
    std::vector<int64_t> done;
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem& item) { done.push_back(item->UniqueID()); })
            ->Execute([](const PWeftWorkItem&) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    worker->Schedule(worker->CreateWorkItem(TWeftValue()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto t0 = Clock::now();
    EXPECT_FALSE(worker->Terminate(5));
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(100));
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 1; }));
    EXPECT_TRUE(worker->Terminate(5000));
    // Before Execute: nothing to wait for.
    EXPECT_TRUE(Parallel::BackgroundWorker()->Terminate(5));
    EXPECT_THROW(Parallel::BackgroundWorker()->NumTasks(0), EAssertionFailed);
}

// Closing while the item waits for the owner thread in a synchronous call:
// the owner is busy (not pumping) when it closes, so only the owner-side
// wait can serve or cancel the call.
TEST_F(WeftBackgroundWorker, ReleaseWhileTheItemWaitsInASynchronousCallReturns)
{
    for (bool cancelFirst : {true, false}) {
        THandle inCall = CreateEvent(true, false);
        std::atomic<int> served{0};
        std::atomic<int> cancelledCalls{0};
        PWeftBackgroundWorker worker =
            Parallel::BackgroundWorker()
                ->OnRequestDone([](const PWeftBackgroundWorker&, const PWeftWorkItem&) {})
                ->Execute([&](const PWeftWorkItem& item) {
                    SetEvent(inCall);
                    try {
                        item->Synchronize([&] { served.fetch_add(1); });
                    } catch (const EWeftCallCancelled&) {
                        cancelledCalls.fetch_add(1);
                    }
                });
        worker->Schedule(worker->CreateWorkItem(TWeftValue()));
        ASSERT_EQ(WaitForSingleObject(inCall, 5000), WAIT_OBJECT_0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the call is queued now
        const auto t0 = Clock::now();
        if (cancelFirst) {
            worker->CancelAll();
            worker->Terminate(5);
        }
        worker.reset();  // waits without limit, serving the call
        EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3));
        EXPECT_EQ(served.load() + cancelledCalls.load(), 1) << cancelFirst;
        if (!cancelFirst) {
            EXPECT_EQ(served.load(), 1);
        }
        ProcessMessages();
    }
}

TEST_F(WeftBackgroundWorker, SoakWithRandomCancellationLeavesNothingBehind)
{
    const int threadsBefore = ProcessThreadCount();
    const int windowsBefore = MessageWindowCount();
    std::vector<std::weak_ptr<IWeftWorkItem>> items;
    int cycles = 0;
    {
        PWeftThreadPool pool = CreateThreadPool(QStringLiteral("soak"));
        pool->SetWaitOnTerminate_sec(5);
        auto* rnd = QRandomGenerator::global();
        // About 10,000 cycles (fewer under the thread sanitizer, which makes
        // every cycle many times slower).
#if defined(__SANITIZE_THREAD__)
        const int wanted = 2000;
#else
        const int wanted = 10000;
#endif
        for (int round = 0; round < 400 && cycles < wanted; ++round) {
            WebWorkerShape w(pool);
            w.CyclesWanted = 1000000;
            PWeftWorkItem first = w.Worker->CreateWorkItem(0);
            items.push_back(first);
            w.Worker->Schedule(first);
            first.reset();
            // Let a random number of cycles run, then close at a random point.
            const int target = int(rnd->bounded(1, 500));
            PumpUntil([&] { return int(w.Ids.size()) >= target || w.Closed; }, 5000);
            if (rnd->bounded(2) == 0)
                std::this_thread::yield();
            cycles += int(w.Ids.size());
            w.Close();
            ProcessMessages();
            EXPECT_FALSE(w.WrongThread.load());
            // Every delivered cycle called the owner once (the last one may
            // have been cancelled inside its call).
            EXPECT_GE(w.OwnerCounter, int(w.Ids.size()) - 1);
            EXPECT_LE(w.OwnerCounter, int(w.Ids.size()) + 1);
        }
        pool->CancelAll();
        EXPECT_EQ(pool->CountWorkers(), 0);
    }
    ProcessMessages();
    EXPECT_GT(cycles, 40);
    RecordProperty("cycles", cycles);
    for (const auto& i : items)
        EXPECT_TRUE(i.expired());
    EXPECT_TRUE(PumpUntil([&] { return ProcessThreadCount() <= threadsBefore && MessageWindowCount() <= windowsBefore; },
                          5000))
        << ProcessThreadCount() << " threads (" << threadsBefore << " before), " << MessageWindowCount()
        << " windows (" << windowsBefore << " before)";
}

// A finalizer that raises while the loop's own exception is on its way, and
// a stop handler that raises, end neither the process nor the wait; the
// finalizer's exception takes the place of the loop's and reaches the owner
// thread.
TEST_F(WeftBackgroundWorker, RaisingFinalizerAndStopHandlerDuringAnotherExceptionAreCarried)
{
    RaisedOnOwner raised;
    std::atomic<bool> stopped{false};
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->Finalize([](const TWeftValue&) { throw Exception(QStringLiteral("finalizer")); })
            ->OnStop(TWeftTaskDelegate([&](const PWeftTask&) {
                stopped = true;
                throw Exception(QStringLiteral("stop handler"));
            }))
            ->OnRequestDone_Asy([](const PWeftBackgroundWorker&, const PWeftWorkItem&) {
                throw Exception(QStringLiteral("done in the task"));
            })
            ->Execute([](const PWeftWorkItem&) {});
    worker->Schedule(worker->CreateWorkItem(TWeftValue()));
    worker->Schedule(worker->CreateWorkItem(TWeftValue()));
    EXPECT_TRUE(PumpUntil([&] { return !raised.Messages.empty(); }));
    EXPECT_TRUE(worker->Terminate(5000));
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(raised.Messages, std::vector<QString>{QStringLiteral("finalizer")});
}

// Several finished items wait for one wake-up; when the completion handler
// raises for the first, the others are still delivered at once, not only
// when some later item finishes.
TEST_F(WeftBackgroundWorker, ItemsBehindARaisingCompletionHandlerAreStillDelivered)
{
    SetMessageExceptionHandler([](std::exception_ptr) {});
    std::atomic<int> finished{0};
    std::vector<int64_t> done;
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()
            ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem& item) {
                done.push_back(item->UniqueID());
                if (done.size() == 1)
                    throw Exception(QStringLiteral("first handler fails"));
            })
            ->OnRequestDone_Asy([&](const PWeftBackgroundWorker&, const PWeftWorkItem&) { finished.fetch_add(1); })
            ->Execute([](const PWeftWorkItem&) {});
    for (int i = 0; i < 3; ++i)
        worker->Schedule(worker->CreateWorkItem(TWeftValue()));
    // All three wait in the output before the owner looks.
    while (finished.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 3; }, 2000));
    EXPECT_EQ(done, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_TRUE(worker->Terminate(5000));
    SetMessageExceptionHandler(nullptr);
}

// The worker is a one-stage pipeline: a work item runs in a stage task,
// which carries the stage's name and its five parameters.
TEST_F(WeftBackgroundWorker, WorkItemsRunInPipelineStageTasks)
{
    for (const int numTasks : {1, 2}) {
        std::mutex lock;
        QStringList taskNames;
        std::vector<QStringList> paramNames;
        std::atomic<int> done{0};
        PWeftBackgroundWorker worker = Parallel::BackgroundWorker()
                                           ->NumTasks(numTasks)
                                           ->OnRequestDone([&](const PWeftBackgroundWorker&, const PWeftWorkItem&) {
                                               done.fetch_add(1);
                                           })
                                           ->Execute([&](const PWeftWorkItem& item) {
                                               const auto task = item->Task();
                                               QStringList names;
                                               for (int i = 0; i < task->Param()->Count(); ++i)
                                                   names << task->Param()->Name(i);
                                               std::lock_guard g(lock);
                                               taskNames << task->Name();
                                               paramNames.push_back(names);
                                           });
        worker->Schedule(worker->CreateWorkItem(1));
        EXPECT_TRUE(PumpUntil([&] { return done.load() == 1; }));
        EXPECT_TRUE(worker->Terminate(5000));
        worker.reset();
        ASSERT_EQ(taskNames.size(), 1);
        if (numTasks == 1)
            EXPECT_EQ(taskNames.front(), QStringLiteral("Pipeline stage #1"));
        else
            EXPECT_TRUE(taskNames.front() == QStringLiteral("Pipeline stage #1 worker 1") ||
                        taskNames.front() == QStringLiteral("Pipeline stage #1 worker 2"))
                << taskNames.front().toStdString();
        const QStringList expected{QStringLiteral("Stage"), QStringLiteral("Stopped"), QStringLiteral("TotalStopped"),
                                   QStringLiteral("Cancelled"), QStringLiteral("ShutDownComplete")};
        EXPECT_EQ(paramNames.front(), expected);
    }
}

namespace {

PWeftPipelineStage StageOf(const PWeftTask& task)
{
    const auto ex = task;
    return std::dynamic_pointer_cast<IWeftPipelineStage>(
        ex->Param()->ByName(QStringLiteral("Stage")).CastToInterfaceDef(nullptr));
}

}  // namespace

// As a pipeline's stage: the stop handler finds the stage's output
// completed, and releasing the worker signals its tasks' token and
// completes the stage's collections.
TEST_F(WeftBackgroundWorker, StopAndReleaseActOnTheStageAsAPipelineDoes)
{
    std::atomic<bool> outputCompletedAtStop{false};
    std::atomic<bool> stopped{false};
    PWeftCancellationToken token;
    PWeftPipelineStage stage;
    PWeftBackgroundWorker worker = Parallel::BackgroundWorker()
                                       ->OnStop(TWeftTaskDelegate([&](const PWeftTask& t) {
                                           outputCompletedAtStop = StageOf(t)->GetOutput()->IsCompleted();
                                           stopped = true;
                                       }))
                                       ->OnRequestDone([](const PWeftBackgroundWorker&, const PWeftWorkItem&) {})
                                       ->Execute([&](const PWeftWorkItem& item) {
                                           token = item->Task()->CancellationToken();
                                           stage = StageOf(item->Task());
                                       });
    worker->Schedule(worker->CreateWorkItem(1));
    EXPECT_TRUE(worker->Terminate(5000));
    EXPECT_TRUE(stopped.load());
    EXPECT_TRUE(outputCompletedAtStop.load());
    ASSERT_TRUE(token && stage);
    EXPECT_FALSE(token->IsSignalled());
    worker.reset();
    EXPECT_TRUE(token->IsSignalled());
    EXPECT_TRUE(stage->GetInput()->IsCompleted());
    EXPECT_TRUE(stage->GetOutput()->IsCompleted());
}

// The stage does not handle exceptions: one that arrives in its input is
// raised in its task and reaches the owner thread as itself.
TEST_F(WeftBackgroundWorker, AnExceptionInTheInputIsRaisedAsItself)
{
    RaisedOnOwner raised;
    PWeftBackgroundWorker worker =
        Parallel::BackgroundWorker()->Execute([](const PWeftWorkItem& item) {
            StageOf(item->Task())->GetInput()->Add(
                TWeftValue(std::make_exception_ptr(Exception(QStringLiteral("from the input")))));
        });
    worker->Schedule(worker->CreateWorkItem(1));
    EXPECT_TRUE(PumpUntil([&] { return !raised.Messages.empty(); }));
    EXPECT_TRUE(worker->Terminate(5000));
    EXPECT_EQ(raised.Messages, std::vector<QString>{QStringLiteral("from the input")});
}

// The worker's tasks share one stage, which carries the worker's settings
// and says that its output is not throttled.
TEST_F(WeftBackgroundWorker, TheTasksShareOneStageWithTheWorkersSettings)
{
    const PWeftTaskConfig config = Parallel::TaskConfig();
    std::mutex lock;
    std::vector<PWeftPipelineStage> stages;
    std::atomic<int> arrived{0};
    PWeftBackgroundWorker worker = Parallel::BackgroundWorker()
                                       ->NumTasks(2)
                                       ->TaskConfig(config)
                                       ->Execute([&](const PWeftWorkItem& item) {
                                           const PWeftPipelineStage stage = StageOf(item->Task());
                                           {
                                               std::lock_guard g(lock);
                                               stages.push_back(stage);
                                           }
                                           // Each task takes one item.
                                           arrived.fetch_add(1);
                                           while (arrived.load() < 2)
                                               std::this_thread::yield();
                                       });
    worker->Schedule(worker->CreateWorkItem(1));
    worker->Schedule(worker->CreateWorkItem(2));
    EXPECT_TRUE(worker->Terminate(5000));
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0], stages[1]);
    const auto ex = std::dynamic_pointer_cast<IWeftPipelineStageEx>(stages[0]);
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->GetNumTasks(), 2);
    EXPECT_EQ(ex->GetTaskConfig(), config);
    EXPECT_FALSE(ex->GetHandleExceptions());
    EXPECT_EQ(ex->GetThrottle(), 0);
}
