#include "TaskTestSupport.h"
#include "tests/support/ExceptionMessage.h"

#include "tasks/WeftEnvironment.h"
#include "tasks/WeftEventMonitor.h"
#include "tasks/WeftHooks.h"
#include "tasks/WeftOwnerCall.h"
#include "tasks/WeftTask.h"
#include "tasks/WeftThreadPool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <mutex>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

class WeftTaskControl : public ::testing::Test {
protected:
    void SetUp() override { InitWeft(); }
};

TEST_F(WeftTaskControl, UniqueIdsGrow)
{
    const PWeftTaskControl a = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("a"));
    const PWeftTaskControl b = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("b"));
    EXPECT_GT(a->UniqueID(), 0);
    EXPECT_GT(b->UniqueID(), a->UniqueID());
    EXPECT_EQ(a->Name(), QStringLiteral("a"));
}

TEST_F(WeftTaskControl, MessagesReachTheOwnerInOrderAndTerminateDeliversTheRest)
{
    for (bool pooled : {false, true}) {
        std::vector<QString> got;
        const DWORD owner = GetThreadId();
        bool onOwner = true;
        const PWeftTaskControl task =
            CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                           for (int i = 1; i <= 5; ++i)
                               t->Comm()->Send(1001, TWeftValue(QStringLiteral("text %1").arg(i)));
                       }),
                       QStringLiteral("sender"));
        task->OnMessage(1001, [&](const PWeftTaskControl&, TWeftMessage& msg) {
            onOwner = onOwner && GetThreadId() == owner;
            got.push_back(msg.MsgData.AsString());
        });
        if (pooled)
            task->Schedule();
        else
            task->Run();
        EXPECT_TRUE(task->WaitFor(5000));
        EXPECT_TRUE(task->Terminate());
        ASSERT_EQ(got.size(), 5u) << pooled;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(got[size_t(i)], QStringLiteral("text %1").arg(i + 1));
        EXPECT_TRUE(onOwner);
    }
}


// A task that waits in a synchronous call to its owner thread while the
// owner waits for it, on its own thread or on a pool: the owner's wait
// serves the call, so neither side waits for the other for ever. The owner
// does not pump here, so nothing but the wait can run the call.
TEST_F(WeftTaskControl, WaitForAndTerminateServeTheTasksCallsToTheOwner)
{
    const PWeftOwnerCalls owner = TWeftOwnerCalls::OfCurrentThread();
    const DWORD ownerID = GetThreadId();
    const std::function<bool(const PWeftTaskControl&)> waits[] = {
        [](const PWeftTaskControl& t) { return t->WaitFor(5000); },
        [](const PWeftTaskControl& t) { return t->Terminate(5000); },
    };
    for (const auto& wait : waits)
        for (bool pooled : {false, true}) {
            std::atomic<DWORD> servedOn{0};
            // Lets the call go should the wait not serve it.
            const PWeftCancellationToken giveUp = CreateWeftCancellationToken();
            const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&](const PWeftTask&) {
                                                         try {
                                                             owner->Call([&] { servedOn = GetThreadId(); }, giveUp);
                                                         } catch (const EWeftCallCancelled&) {
                                                         }
                                                     }),
                                                     QStringLiteral("calls the owner"));
            if (pooled)
                task->Schedule();
            else
                task->Run();
            EXPECT_TRUE(wait(task)) << pooled;
            EXPECT_EQ(servedOn.load(), ownerID) << pooled;
            giveUp->Signal();
            EXPECT_TRUE(task->Terminate());
        }
}

TEST_F(WeftTaskControl, HandlersByIdGeneralAndTermination)
{
    std::vector<QString> seen;
    bool terminated = false;
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                                 t->Comm()->Send(7, TWeftValue(1));
                                                 t->Comm()->Send(8, TWeftValue(2));
                                             }),
                                             QStringLiteral("ids"));
    task->OnMessage(7, [&](const PWeftTaskControl&, TWeftMessage&) { seen.push_back(QStringLiteral("first7")); })
        ->OnMessage(7, [&](const PWeftTaskControl&, TWeftMessage&) { seen.push_back(QStringLiteral("second7")); })
        ->OnMessage([&](const PWeftTaskControl&, TWeftMessage& m) { seen.push_back(QStringLiteral("general%1").arg(m.MsgID)); })
        ->OnTerminated([&]() { terminated = true; })
        ->Run();
    EXPECT_TRUE(PumpUntil([&] { return terminated; }));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("first7"), QStringLiteral("general8")}));
}

// Watching a task costs no message channel until one side talks (then the
// watch still sees every message: the test above).
TEST_F(WeftTaskControl, WatchedTaskThatNeverTalksMakesNoChannel)
{
    bool terminated = false;
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("quiet"));
    task->SetQueueSize(20)->OnTerminated([&]() { terminated = true; })->Unobserved()->Run();
    EXPECT_TRUE(PumpUntil([&] { return terminated; }));
    auto* shared = dynamic_cast<IWeftTaskControlSharedInfo*>(task.get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetSharedInfo()->Channel(false), nullptr);
}

// What runs a task reaches its task side as IWeftTaskExecutor: the thread
// data it sets is what the work reads.
TEST_F(WeftTaskControl, TaskSideTakesThreadDataThroughItsExecutorInterface)
{
    const THandle go = CreateEvent(true, false);
    std::atomic<bool> sawData{false};
    const auto data = std::make_shared<IInterface>();
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&](const PWeftTask& t) {
                                                 WaitForSingleObject(go, 5000);
                                                 sawData = t->ThreadData() == data;
                                             }),
                                             QStringLiteral("data"));
    task->Unobserved()->Run();
    auto* shared = dynamic_cast<IWeftTaskControlSharedInfo*>(task.get());
    ASSERT_NE(shared, nullptr);
    const std::shared_ptr<IWeftTaskExecutor> executor = shared->GetTaskSide();
    ASSERT_NE(executor, nullptr);
    executor->SetThreadData(data);
    SetEvent(go);
    EXPECT_TRUE(task->WaitFor(5000));
    EXPECT_TRUE(sawData.load());
}

TEST_F(WeftTaskControl, ExceptionOfTheWorkIsCapturedNotRaised)
{
    const PWeftTaskControl task =
        CreateTask(TWeftTaskDelegate([](const PWeftTask&) { throw Exception(QStringLiteral("boom")); }),
                   QStringLiteral("raiser"));
    task->Run();
    EXPECT_TRUE(task->WaitFor(5000));
    ASSERT_TRUE(task->FatalException());
    std::exception_ptr e = task->DetachException();
    ASSERT_TRUE(e);
    EXPECT_FALSE(task->FatalException());
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("boom"));
    }
    task->Terminate();
}

TEST_F(WeftTaskControl, TerminateInsideHandlerIsDelayed)
{
    THandle release = CreateEvent(true, false);
    bool answer = false;
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([release](const PWeftTask& t) {
                                                 t->Comm()->Send(1, TWeftValue(0));
                                                 WaitForSingleObject(release, 5000);
                                             }),
                                             QStringLiteral("delayed"));
    bool handled = false;
    task->OnMessage(1, [&](const PWeftTaskControl& t, TWeftMessage&) {
        answer = t->Terminate(INFINITE);  // returns at once inside a handler
        handled = true;
    });
    task->Run();
    EXPECT_TRUE(PumpUntil([&] { return handled; }));
    EXPECT_TRUE(answer);
    SetEvent(release);
    EXPECT_TRUE(task->WaitFor(5000));
    task->Terminate();
}

// A handler that pumps its thread's messages gets the task's next message
// delivered inside it. When that inner handler returns the outer one is
// still running, so a Terminate it calls then is deferred too: the task
// runs on and the handlers stay registered under the running one. The
// termination is carried out once the task has ended: the termination
// handler still hears of the end, and the handlers go after it.
TEST_F(WeftTaskControl, TerminateAfterANestedHandlerReturnedIsStillDelayed)
{
    THandle second = CreateEvent(true, false);
    THandle release = CreateEvent(true, false);
    std::atomic<bool> endedByTerminate{false};
    const PWeftTaskControl task =
        CreateTask(TWeftTaskDelegate([second, release, &endedByTerminate](const PWeftTask& t) {
                       t->Comm()->Send(1, TWeftValue(0));
                       WaitForSingleObject(second, 5000);
                       t->Comm()->Send(2, TWeftValue(0));
                       const THandle ends[] = {release, t->TerminateEvent()};
                       endedByTerminate = WaitForMultipleObjects(ends, false, 5000) == WAIT_OBJECT_0 + 1;
                   }),
                   QStringLiteral("nested"));
    struct TOuter {
        bool InnerRan = false, Answer = false, RunsOn = false, HandlersKept = false, Done = false;
    } outer;
    bool terminated = false;
    // Lives as long as the inner handler is registered.
    auto innerHandler = std::make_shared<int>(0);
    const std::weak_ptr<int> innerRegistered = innerHandler;
    task->OnMessage(2, [&outer, innerHandler](const PWeftTaskControl&, TWeftMessage&) { outer.InnerRan = true; })
        ->OnMessage(1,
                    [&outer, second, innerRegistered](const PWeftTaskControl& t, TWeftMessage&) {
                        SetEvent(second);
                        PumpUntil([&outer] { return outer.InnerRan; }, 5000);
                        outer.Answer = t->Terminate(INFINITE);
                        outer.RunsOn = !t->WaitFor(0);
                        outer.HandlersKept = !innerRegistered.expired();
                        outer.Done = true;
                    })
        ->OnTerminated([&terminated] { terminated = true; });
    innerHandler.reset();
    task->Run();
    ASSERT_TRUE(PumpUntil([&] { return outer.Done; }));
    EXPECT_TRUE(outer.InnerRan);
    EXPECT_TRUE(outer.Answer);
    EXPECT_TRUE(outer.RunsOn) << "the task was terminated inside the running handler";
    EXPECT_TRUE(outer.HandlersKept) << "the handlers were freed under the running handler";
    SetEvent(release);
    EXPECT_TRUE(PumpUntil([&] { return terminated; }, 5000));
    EXPECT_FALSE(endedByTerminate.load());
    EXPECT_TRUE(innerRegistered.expired()) << "the delayed termination let go of the handlers";
    task->Terminate();
}

TEST_F(WeftTaskControl, TerminateOfTaskThatIgnoresItReturnsFalse)
{
    std::atomic<bool> go{false};
    const PWeftTaskControl task =
        CreateTask(TWeftTaskDelegate([&go](const PWeftTask&) {
                       while (!go.load())
                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                   }),
                   QStringLiteral("stubborn"));
    task->Run();
    EXPECT_FALSE(task->Terminate(100));
    go = true;  // the abandoned thread ends by itself
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(WeftTaskControl, ConfigurationAfterTheStartRaises)
{
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("cfg"));
    task->Comm();
    EXPECT_THROW(task->SetQueueSize(20), Exception);
    task->Run();
    EXPECT_THROW(task->CancelWith(CreateWeftCancellationToken()), Exception);
    EXPECT_TRUE(task->Terminate());
}

// The queues count as made once the task started or is watched, though
// they are made only when first used: a later size is refused, never handed
// to a running task at its first message.
TEST_F(WeftTaskControl, QueueSizeIsRefusedOnceTheTaskStartedOrIsWatched)
{
    struct Case {
        const char* name;
        bool starts;
        std::function<void(const PWeftTaskControl&)> before;
    } cases[] = {
        {"run", true, [](const PWeftTaskControl& t) { t->Run(); }},
        {"watched", false, [](const PWeftTaskControl& t) { t->Unobserved(); }},
        {"message handler", false,
         [](const PWeftTaskControl& t) {
             t->OnMessage(TWeftOnMessageFunction([](const PWeftTaskControl&, TWeftMessage&) {}));
         }},
    };
    for (const Case& c : cases) {
        THandle release = CreateEvent(true, false);
        const PWeftTaskControl task = CreateTask(
            TWeftTaskDelegate([release](const PWeftTask&) { WaitForSingleObject(release, 5000); }),
            QStringLiteral("sized"));
        c.before(task);
        EXPECT_THROW(task->SetQueueSize(20), Exception) << c.name;
        SetEvent(release);
        if (!c.starts)
            task->Run();
        EXPECT_TRUE(task->Terminate(5000)) << c.name;
        auto* shared = dynamic_cast<IWeftTaskControlSharedInfo*>(task.get());
        EXPECT_EQ(shared->GetSharedInfo()->ostiQueueLength, 10000) << c.name;
    }
}

TEST_F(WeftTaskControl, ChainedTaskRunsAfterSuccess)
{
    std::atomic<int> order{0};
    std::atomic<int> secondSaw{-1};
    const PWeftTaskControl second =
        CreateTask(TWeftTaskDelegate([&](const PWeftTask&) { secondSaw = order.fetch_add(1); }), QStringLiteral("2"));
    const PWeftTaskControl first =
        CreateTask(TWeftTaskDelegate([&](const PWeftTask&) { order.fetch_add(1); }), QStringLiteral("1"));
    first->ChainTo(second)->Run();
    EXPECT_TRUE(first->WaitFor(5000));
    EXPECT_TRUE(second->WaitFor(5000));
    EXPECT_EQ(secondSaw.load(), 1);
    first->Terminate();
    second->Terminate();
}

TEST_F(WeftTaskControl, TerminateBeforeTheStartEndsWithoutWork)
{
    const PWeftThreadPool pool = CreateThreadPool(QStringLiteral("pre"));
    pool->SetMaxExecuting(1);
    THandle release = CreateEvent(true, false);
    const PWeftTaskControl blocker =
        CreateTask(TWeftTaskDelegate([release](const PWeftTask&) { WaitForSingleObject(release, 5000); }),
                   QStringLiteral("blocker"));
    std::atomic<bool> ran{false};
    const PWeftTaskControl queued =
        CreateTask(TWeftTaskDelegate([&ran](const PWeftTask&) { ran = true; }), QStringLiteral("queued"));
    blocker->Schedule(pool);
    queued->Enforced(false)->Schedule(pool);
    // The pool is busy: the wait runs out, then the pool takes the task off
    // its queue and ends it without its work.
    EXPECT_FALSE(queued->Terminate(1000));
    EXPECT_TRUE(queued->WaitFor(5000));
    SetEvent(release);
    EXPECT_TRUE(blocker->Terminate(5000));
    EXPECT_TRUE(PumpUntil([&] { return pool->IsIdle(); }));
    EXPECT_FALSE(ran.load());
}

namespace {

// A worker that counts its starts.
class TCountingWorker : public TWeftWorker {
public:
    std::atomic<int> Initialized{0};
    bool Initialize() override
    {
        Initialized.fetch_add(1);
        return true;
    }
};

// WaitForInit asked on another thread; empty when it has not returned
// within the time-out (that thread is then left waiting).
std::optional<bool> WaitForInitWithin(const PWeftTaskControl& task, DWORD timeout_ms)
{
    auto answer = std::make_shared<std::atomic<bool>>(false);
    const THandle done = CreateEvent(true, false);
    std::thread([task, answer, done] {
        *answer = task->WaitForInit();
        SetEvent(done);
    }).detach();
    if (WaitForSingleObject(done, timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    return answer->load();
}

}  // namespace

// A worker task that ends without running (cancelled or refused by its
// pool, or stopped unforced before its thread ran) answers WaitForInit with
// false at once: its start can never come.
TEST_F(WeftTaskControl, WaitForInitOfAWorkerTaskThatEndedUnrunReturnsFalse)
{
    enum TWay { wCancelAll, wQueueTooLong, wStoppedBeforeItsThread };
    for (const TWay way : {wCancelAll, wQueueTooLong, wStoppedBeforeItsThread}) {
        SCOPED_TRACE(int(way));
        const PWeftThreadPool pool = CreateThreadPool(QStringLiteral("busy"));
        pool->SetMaxExecuting(1);
        if (way == wQueueTooLong)
            pool->SetMaxQueued(1);
        const THandle release = CreateEvent(true, false);
        std::atomic<bool> busy{false};
        std::vector<PWeftTaskControl> ahead;
        for (int i = 0; i < (way == wQueueTooLong ? 2 : 1); ++i) {
            ahead.push_back(CreateTask(TWeftTaskDelegate([&busy, release](const PWeftTask& t) {
                                           busy = true;
                                           const std::vector<THandle> hs{release, t->TerminateEvent()};
                                           WaitForMultipleObjects(hs, false, 10000);
                                       }),
                                       QStringLiteral("ahead")));
            if (way != wStoppedBeforeItsThread)
                ahead.back()->Schedule(pool);
        }
        auto worker = std::make_shared<TCountingWorker>();
        const PWeftTaskControl task = CreateTask(worker, QStringLiteral("worker"));
        switch (way) {
        case wCancelAll:
            ASSERT_TRUE(PumpUntil([&] { return busy.load(); }));
            task->Schedule(pool);
            pool->CancelAll();
            break;
        case wQueueTooLong:
            task->Schedule(pool);
            break;
        case wStoppedBeforeItsThread:
            task->Enforced(false);
            task->Stop();
            task->Run();
            break;
        }
        ASSERT_TRUE(task->WaitFor(5000));
        const int32_t exitCodes[] = {CWeftExitCancelled, CWeftExitQueueTooLong, 0};
        EXPECT_EQ(task->ExitCode(), exitCodes[way]);
        EXPECT_EQ(WaitForInitWithin(task, 5000), std::optional<bool>(false));
        EXPECT_EQ(worker->Initialized.load(), 0);
        SetEvent(release);
        for (const PWeftTaskControl& t : ahead)
            EXPECT_TRUE(t->Terminate(5000));
    }
}

namespace {

// A worker watching 70 objects, more than one wait of the platform takes,
// so that one wake-up can report several of them. Message 1 sets the two
// objects named in its data (on the worker's thread, so the next wait finds
// both set) and, when message 7 is to unregister one, sends itself message 7 through an endpoint
// of its own; the handler of an object, or of message 7, may unregister an
// object. Each object's handler notes its number.
class TManyObjectsWorker : public TWeftWorker {
public:
    static constexpr int CObjects = 70;
    int UnregisterFromObject = -1;   // this object's handler unregisters itself
    int UnregisterFromMessage = -1;  // message 7's handler unregisters this one

    std::vector<int> Called()
    {
        std::lock_guard lock(FLock);
        return FCalled;
    }

    bool Initialize() override
    {
        for (int i = 0; i < CObjects; ++i) {
            FObjects.push_back(CreateEvent(false, false));
            GetTask()->RegisterWaitObject(FObjects.back(), TWeftWaitObjectProc([this, i] {
                                              {
                                                  std::lock_guard lock(FLock);
                                                  FCalled.push_back(i);
                                              }
                                              if (i == UnregisterFromObject)
                                                  GetTask()->UnregisterWaitObject(FObjects[size_t(i)]);
                                          }));
        }
        GetTask()->RegisterComm(FOwn->Endpoint2());
        SetMessageHandler(1, [this](TWeftMessage& msg) {
            const int objects = msg.MsgData.AsInteger();  // first * 100 + second
            SetEvent(FObjects[size_t(objects / 100)]);
            SetEvent(FObjects[size_t(objects % 100)]);
            if (UnregisterFromMessage >= 0)
                FOwn->Endpoint1()->Send(7);
        });
        SetMessageHandler(7, [this](TWeftMessage&) {
            GetTask()->UnregisterWaitObject(FObjects[size_t(UnregisterFromMessage)]);
        });
        return true;
    }

private:
    std::mutex FLock;
    std::vector<int> FCalled;
    std::vector<THandle> FObjects;
    PWeftTwoWayChannel FOwn = CreateTwoWayChannel(10);
};

}  // namespace

// Objects reported together are each answered by their own handler, also
// when a handler run earlier in the same wake-up unregistered an object and
// so moved the others up: an object unregistered before its turn is not
// answered, and no object that was not set is.
TEST_F(WeftTaskControl, WaitObjectsReportedTogetherReachTheirOwnHandlers)
{
    struct TCase {
        const char* What;
        int UnregisterFromObject, UnregisterFromMessage;
        std::vector<int> Set, Expected;
    };
    const std::vector<TCase> cases{
        {"the first object's handler unregisters it", 0, -1, {0, 1}, {0, 1}},
        {"a message handler unregisters the first object", -1, 5, {5, 6}, {6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto worker = std::make_shared<TManyObjectsWorker>();
        worker->UnregisterFromObject = c.UnregisterFromObject;
        worker->UnregisterFromMessage = c.UnregisterFromMessage;
        const PWeftTaskControl task = CreateTask(worker, QStringLiteral("objects"));
        task->Run();
        ASSERT_TRUE(task->WaitForInit());
        task->Comm()->Send(1, TWeftValue(c.Set[0] * 100 + c.Set[1]));
        EXPECT_TRUE(PumpUntil([&] { return worker->Called().size() >= c.Expected.size(); }, 5000));
        EXPECT_TRUE(task->Terminate(5000));
        EXPECT_EQ(worker->Called(), c.Expected);
    }
}

TEST_F(WeftTaskControl, BurstOfThousandMessagesInOrderAndMonitorsPooledPerThread)
{
    const int before = GTaskControlEventMonitorPool().Count();
    std::vector<int> got;
    const PWeftTaskControl a = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                              for (int i = 0; i < 1000; ++i)
                                                  t->Comm()->Send(5, TWeftValue(i));
                                          }),
                                          QStringLiteral("burst"));
    a->OnMessage(5, [&](const PWeftTaskControl&, TWeftMessage& m) { got.push_back(m.MsgData.AsInteger()); });
    const PWeftTaskControl b = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("other"));
    b->Unobserved();
    EXPECT_EQ(GTaskControlEventMonitorPool().Count(), before + 1);
    a->Run();
    b->Run();
    EXPECT_TRUE(PumpUntil([&] { return got.size() == 1000; }));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(got[size_t(i)], i);
    EXPECT_TRUE(a->Terminate());
    EXPECT_TRUE(b->Terminate());
    EXPECT_EQ(GTaskControlEventMonitorPool().Count(), before);
}

// A monitor pool makes its monitors of the class it was given; the task
// controls' pool makes monitors that serve the controls' own handlers.
TEST_F(WeftTaskControl, MonitorPoolsMakeMonitorsOfTheirClass)
{
    TWeftEventMonitorPool plain;
    const PWeftEventMonitor m = plain.Allocate();
    EXPECT_EQ(plain.Allocate(), m) << "one per thread, counted";
    EXPECT_EQ(std::dynamic_pointer_cast<TWeftTaskControlEventMonitor>(m), nullptr);
    std::weak_ptr<TWeftEventMonitor> gone = m;
    plain.Release(m);
    EXPECT_EQ(plain.Count(), 1);
    plain.Release(m);
    EXPECT_EQ(plain.Count(), 0);
    EXPECT_EQ(Msg([&] { plain.Release(m); }),
              QStringLiteral("TWeftEventMonitorPool.Release: Monitor is not allocated for thread %1").arg(m->ThreadID()));
    const std::shared_ptr<TWeftTaskControlEventMonitor> typed = GTaskControlEventMonitorPool().Allocate();
    EXPECT_NE(typed, nullptr);
    GTaskControlEventMonitorPool().Release(typed);

    // A thread's counted entry holds its monitor until the entry goes.
    {
        TWeftCountedEventMonitor counted(TWeftEventMonitor::Create());
        EXPECT_EQ(counted.cemRefCount, 0);
        gone = counted.cemMonitor;
        EXPECT_FALSE(gone.expired());
    }
    EXPECT_TRUE(gone.expired());
}

// The end and the stop request are also seen by waits that come after them
// (their events are made on first demand).
TEST_F(WeftTaskControl, LateWaitsSeeTheEndAndTheStopRequest)
{
    const PWeftThreadPool pool = CreateThreadPool(QStringLiteral("late"));
    for (bool pooled : {false, true})
        for (bool stopFirst : {false, true}) {
            const std::string name = std::string(pooled ? "pooled" : "own thread") + (stopFirst ? ", stopped" : "");
            PWeftTask kept;  // read once ran is set
            DWORD seenInWork = WAIT_FAILED;
            std::atomic<bool> ran{false};
            const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&](const PWeftTask& t) {
                                                         kept = t;
                                                         seenInWork = WaitForSingleObject(t->TerminateEvent(), 0);
                                                         ran = true;
                                                     }),
                                                     QStringLiteral("late"));
            if (stopFirst)
                task->Stop();  // forced execution: the work still runs
            if (pooled)
                task->Schedule(pool);
            else
                task->Run();
            ASSERT_TRUE(PumpUntil([&] { return ran.load() && kept->Stopped(); })) << name;
            EXPECT_EQ(seenInWork, stopFirst ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << name;
            EXPECT_TRUE(task->WaitFor(0)) << name;
            EXPECT_EQ(WaitForSingleObject(kept->TerminateEvent(), 0), stopFirst ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << name;
            EXPECT_TRUE(task->Terminate(1000)) << name;
        }
}

namespace {

std::mutex gHookLock;
std::vector<QString> gHookLog;

void LogThreadHook(TThreadNotificationType type, const QString& name)
{
    std::lock_guard g(gHookLock);
    gHookLog.push_back((type == tntCreate ? QStringLiteral("+") : QStringLiteral("-")) + name);
}

std::vector<std::pair<TPoolNotificationType, IWeftThreadPool*>> gPoolLog;

void LogPoolHook(TPoolNotificationType type, const std::shared_ptr<IWeftThreadPool>& pool)
{
    std::lock_guard g(gHookLock);
    gPoolLog.emplace_back(type, pool.get());
}

// What each filter call was shown: the exception's text and whether the
// chain was still going on.
std::vector<QString> gFilterLog;

void SwallowHook(std::exception_ptr& e, bool& continueProcessing)
{
    QString seen = QStringLiteral("<none>");
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const Exception& ex) {
        seen = ex.Message();
    } catch (...) {
        seen = QStringLiteral("?");
    }
    {
        std::lock_guard g(gHookLock);
        gFilterLog.push_back(seen + (continueProcessing ? QString() : QStringLiteral(" (stopped)")));
    }
    e = nullptr;
}

bool HookLogged(const QString& entry)
{
    std::lock_guard g(gHookLock);
    return std::find(gHookLog.begin(), gHookLog.end(), entry) != gHookLog.end();
}

// The same hooks as methods of an object, which counts its calls.
struct THookListener {
    std::atomic<int> Calls{0};
    void OnThread(TThreadNotificationType type, const QString& name)
    {
        Calls.fetch_add(1);
        LogThreadHook(type, name);
    }
    void OnPool(TPoolNotificationType type, const std::shared_ptr<IWeftThreadPool>& pool)
    {
        Calls.fetch_add(1);
        LogPoolHook(type, pool);
    }
    void Filter(std::exception_ptr& e, bool& continueProcessing)
    {
        Calls.fetch_add(1);
        SwallowHook(e, continueProcessing);
    }
};

// A hook method is made only from a method of its own argument list, and a
// registry takes only its own kind of method.
template <class Meth, auto M>
concept MakesHook = requires(THookListener* listener) { Meth::template Of<M>(listener); };
static_assert(MakesHook<TThreadNotificationMeth, &THookListener::OnThread>);
static_assert(MakesHook<TPoolNotificationMeth, &THookListener::OnPool>);
static_assert(MakesHook<TExceptionFilterMeth, &THookListener::Filter>);
static_assert(!MakesHook<TThreadNotificationMeth, &THookListener::OnPool>);
static_assert(!MakesHook<TThreadNotificationMeth, &THookListener::Filter>);
static_assert(!MakesHook<TPoolNotificationMeth, &THookListener::OnThread>);
static_assert(!MakesHook<TExceptionFilterMeth, &THookListener::OnThread>);

template <class Registry, class Meth>
concept TakesHook = requires(Registry& registry, const Meth& meth) {
    registry.Register(meth);
    registry.Unregister(meth);
};
static_assert(TakesHook<TThreadNotifications, TThreadNotificationMeth>);
static_assert(TakesHook<TPoolNotifications, TPoolNotificationMeth>);
static_assert(TakesHook<TExceptionFilters, TExceptionFilterMeth>);
static_assert(!TakesHook<TThreadNotifications, TPoolNotificationMeth>);
static_assert(!TakesHook<TPoolNotifications, TExceptionFilterMeth>);
static_assert(!TakesHook<TExceptionFilters, TThreadNotificationMeth>);
static_assert(!TakesHook<TThreadNotifications, TMethod>);
static_assert(!TakesHook<TPoolNotifications, TMethod>);
static_assert(!TakesHook<TExceptionFilters, TMethod>);

// Registers or unregisters a hook in its procedure or its method form.
template <class Registry, class Proc, class Meth>
void SetHook(Registry& registry, bool on, bool asMethod, Proc proc, const Meth& meth)
{
    if (asMethod)
        on ? registry.Register(meth) : registry.Unregister(meth);
    else
        on ? registry.Register(proc) : registry.Unregister(proc);
}

}  // namespace

// A task thread and a pool worker announce their start and end under their
// names, also when the work raises; a pool announces itself when made and
// destroyed; a filter that swallows a task's exception leaves the task
// without one. Procedures and methods hear the same, with the same
// arguments.
TEST_F(WeftTaskControl, HooksHearOfThreadsPoolsAndTheTasksExceptions)
{
    for (bool asMethods : {false, true}) {
        {
            std::lock_guard g(gHookLock);
            gHookLog.clear();
            gPoolLog.clear();
            gFilterLog.clear();
        }
        THookListener listener;
        const auto threadHook = TThreadNotificationMeth::Of<&THookListener::OnThread>(&listener);
        const auto poolHook = TPoolNotificationMeth::Of<&THookListener::OnPool>(&listener);
        const auto filterHook = TExceptionFilterMeth::Of<&THookListener::Filter>(&listener);
        SetHook(GThreadNotifications(), true, asMethods, &LogThreadHook, threadHook);
        SetHook(GPoolNotifications(), true, asMethods, &LogPoolHook, poolHook);
        const auto raise =
            TWeftTaskDelegate([](const PWeftTask&) { throw Exception(QStringLiteral("work failed")); });

        const PWeftTaskControl own = CreateTask(raise, QStringLiteral("hooked"));
        own->Run();
        EXPECT_TRUE(own->WaitFor(5000));
        EXPECT_TRUE(PumpUntil([] { return HookLogged(QStringLiteral("-hooked")); })) << asMethods;
        EXPECT_TRUE(HookLogged(QStringLiteral("+hooked"))) << asMethods;
        EXPECT_TRUE(own->FatalException() != nullptr);
        EXPECT_TRUE(own->Terminate());

        IWeftThreadPool* poolSeen = nullptr;
        {
            PWeftThreadPool pool = CreateThreadPool(QStringLiteral("hooks"));
            poolSeen = pool.get();
            const PWeftTaskControl pooled = CreateTask(raise, QStringLiteral("pooled"));
            SetHook(GExceptionFilters(), true, asMethods, &SwallowHook, filterHook);
            pooled->Schedule(pool);
            EXPECT_TRUE(pooled->WaitFor(5000));
            SetHook(GExceptionFilters(), false, asMethods, &SwallowHook, filterHook);
            EXPECT_TRUE(pooled->FatalException() == nullptr) << "the filter swallowed it; " << asMethods;
            EXPECT_TRUE(HookLogged(QStringLiteral("+Weft pool hooks worker"))) << asMethods;
            EXPECT_TRUE(pooled->Terminate());
        }
        EXPECT_TRUE(PumpUntil([] { return HookLogged(QStringLiteral("-Weft pool hooks worker")); })) << asMethods;
        SetHook(GThreadNotifications(), false, asMethods, &LogThreadHook, threadHook);
        SetHook(GPoolNotifications(), false, asMethods, &LogPoolHook, poolHook);
        std::lock_guard g(gHookLock);
        const std::vector<std::pair<TPoolNotificationType, IWeftThreadPool*>> expected{{pntCreate, poolSeen},
                                                                                     {pntDestroy, poolSeen}};
        EXPECT_EQ(gPoolLog, expected) << asMethods;
        EXPECT_EQ(gFilterLog, std::vector<QString>{QStringLiteral("work failed")}) << asMethods;
        // The methods were called on their own object: every entry came
        // through it.
        EXPECT_EQ(listener.Calls.load(), asMethods ? int(gHookLog.size() + gPoolLog.size() + gFilterLog.size()) : 0);
    }
}

// A monitor made with an owner component delivers a task's messages and goes
// with its owner; a task it still watched keeps what it sends afterwards for
// the owner to take.
TEST_F(WeftTaskControl, AMonitorOwnedByAComponentGoesWithIt)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* monitor = new TWeftEventMonitor(owner.get());
    EXPECT_EQ(owner->ComponentCount(), 1);
    std::vector<int> got;
    bool terminated = false;
    monitor->OnTaskMessage = [&](const PWeftTaskControl&, TWeftMessage& msg) { got.push_back(msg.MsgID); };
    monitor->OnTaskTerminated = [&](const PWeftTaskControl&) { terminated = true; };
    const PWeftTaskControl talker = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                                   t->Comm()->Send(4, TWeftValue(1));
                                                   t->Comm()->Send(5, TWeftValue(2));
                                               }),
                                               QStringLiteral("talker"));
    monitor->Monitor(talker);
    talker->Run();
    EXPECT_TRUE(PumpUntil([&] { return terminated; }));
    EXPECT_EQ(got, (std::vector<int>{4, 5}));

    THandle release = CreateEvent(true, false);
    const PWeftTaskControl late = CreateTask(TWeftTaskDelegate([release](const PWeftTask& t) {
                                                 WaitForSingleObject(release, 5000);
                                                 t->Comm()->Send(6, TWeftValue(3));
                                             }),
                                             QStringLiteral("late"));
    monitor->Monitor(late);
    late->Run();
    owner.reset();  // frees the monitor
    SetEvent(release);
    TWeftMessage msg;
    EXPECT_TRUE(late->Comm()->ReceiveWait(msg, 5000));
    EXPECT_EQ(msg.MsgID, 6);
    EXPECT_TRUE(late->WaitFor(5000));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(got, (std::vector<int>{4, 5})) << "nothing reached the freed monitor";
}

// Calling code may free a monitor it made with an owner (or the owner, as a
// form closed when its task ends) from the monitor's own events: the running
// delivery stops there and touches nothing of the freed monitor. Messages
// left in the task's queue stay there for whoever watches it next.
TEST_F(WeftTaskControl, AMonitorFreedFromItsOwnEventStopsThere)
{
    for (const bool onTermination : {true, false}) {
        SCOPED_TRACE(onTermination ? "OnTaskTerminated" : "OnTaskMessage");
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* monitor = new TWeftEventMonitor(owner.get());
        int messages = 0, terminations = 0;
        THandle release = CreateEvent(true, false);
        const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([release](const PWeftTask& t) {
                                                     for (int id = 1; id <= 3; ++id)
                                                         t->Comm()->Send(id, TWeftValue(id));
                                                     WaitForSingleObject(release, 5000);
                                                 }),
                                                 QStringLiteral("closing"));
        monitor->OnTaskMessage = [&, onTermination](const PWeftTaskControl&, TWeftMessage&) {
            ++messages;
            if (!onTermination)
                owner.reset();  // frees the monitor
        };
        monitor->OnTaskTerminated = [&](const PWeftTaskControl&) {
            ++terminations;
            owner.reset();
        };
        monitor->Monitor(task);
        task->Run();
        if (onTermination) {
            SetEvent(release);
            EXPECT_TRUE(PumpUntil([&] { return !owner; }));
            EXPECT_EQ(messages, 3);
            EXPECT_EQ(terminations, 1);
        } else {
            EXPECT_TRUE(PumpUntil([&] { return !owner; }));
            SetEvent(release);
            EXPECT_TRUE(task->WaitFor(5000));
            PumpUntil([] { return false; }, 100);
            EXPECT_EQ(messages, 1) << "no message reached the freed monitor";
            EXPECT_EQ(terminations, 0);
            TWeftMessage msg;
            for (const int id : {2, 3}) {
                ASSERT_TRUE(task->Comm()->Receive(msg));
                EXPECT_EQ(msg.MsgID, id);
            }
        }
        EXPECT_TRUE(task->WaitFor(5000));
        PumpUntil([] { return false; }, 100);
    }
}

// Messages the owner sent that the task never read are reported once each
// when the task has ended.
TEST_F(WeftTaskControl, MonitorReportsUndeliveredMessagesOnceEach)
{
    const PWeftEventMonitor monitor = TWeftEventMonitor::Create();
    std::vector<int> undelivered;
    bool terminated = false;
    monitor->OnTaskUndeliveredMessage = [&](const PWeftTaskControl&, TWeftMessage& msg) {
        undelivered.push_back(msg.MsgID);
    };
    monitor->OnTaskTerminated = [&](const PWeftTaskControl&) { terminated = true; };
    THandle release = CreateEvent(true, false);
    const PWeftTaskControl task = CreateTask(
        TWeftTaskDelegate([release](const PWeftTask&) { WaitForSingleObject(release, 5000); }), QStringLiteral("deaf"));
    monitor->Monitor(task);
    task->Run();
    task->Comm()->Send(3, TWeftValue(1));
    task->Comm()->Send(4, TWeftValue(2));
    SetEvent(release);
    EXPECT_TRUE(PumpUntil([&] { return terminated; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(undelivered, (std::vector<int>{3, 4}));
}

// An undelivered-message handler that raises loses only the message it
// raised for: the exception reaches the owner thread's handler, and the
// task's other undelivered messages, its end and the monitor's letting go of
// it still follow.
TEST_F(WeftTaskControl, ARaisingUndeliveredMessageHandlerStillEndsTheTask)
{
    RaisedOnOwner raised;
    const PWeftEventMonitor monitor = TWeftEventMonitor::Create();
    std::vector<int> undelivered;
    bool terminated = false;
    monitor->OnTaskUndeliveredMessage = [&](const PWeftTaskControl&, TWeftMessage& msg) {
        undelivered.push_back(msg.MsgID);
        if (msg.MsgID == 3)
            throw Exception(QStringLiteral("message 3 refused"));
    };
    monitor->OnTaskTerminated = [&](const PWeftTaskControl&) { terminated = true; };
    THandle release = CreateEvent(true, false);
    const PWeftTaskControl task = CreateTask(
        TWeftTaskDelegate([release](const PWeftTask&) { WaitForSingleObject(release, 5000); }), QStringLiteral("deaf"));
    monitor->Monitor(task);
    task->Run();
    for (const int id : {3, 4, 5})
        task->Comm()->Send(uint16_t(id), TWeftValue(id));
    SetEvent(release);
    EXPECT_TRUE(PumpUntil([&] { return terminated; }, 5000));
    EXPECT_EQ(undelivered, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(monitor->MonitoredTaskCount(), 0);
    EXPECT_EQ(raised.Messages, (std::vector<QString>{QStringLiteral("message 3 refused")}));
}

// A message a task sends under the framework's reserved id by hand never
// reaches a monitor's message handler; the messages around it do.
TEST_F(WeftTaskControl, MonitorDoesNotDeliverTheReservedId)
{
    const PWeftEventMonitor monitor = TWeftEventMonitor::Create();
    std::vector<int> got;
    bool terminated = false;
    monitor->OnTaskMessage = [&](const PWeftTaskControl&, TWeftMessage& msg) { got.push_back(msg.MsgID); };
    monitor->OnTaskTerminated = [&](const PWeftTaskControl&) { terminated = true; };
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                                 t->Comm()->Send(4, TWeftValue(1));
                                                 t->Comm()->Send(0xFFFF, TWeftValue(2));
                                                 t->Comm()->Send(5, TWeftValue(3));
                                             }),
                                             QStringLiteral("reserved"));
    monitor->Monitor(task);
    task->Run();
    EXPECT_TRUE(PumpUntil([&] { return terminated; }));
    EXPECT_EQ(got, (std::vector<int>{4, 5}));
}

// The shared-information view of a task control is a task control itself.
TEST_F(WeftTaskControl, SharedInfoViewOffersTheTaskControl)
{
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("both"));
    auto* shared = dynamic_cast<IWeftTaskControlSharedInfo*>(task.get());
    ASSERT_NE(shared, nullptr);
    IWeftTaskControl& control = *shared;
    EXPECT_EQ(&control, task.get());
    shared->SetQueueSize(7)->SetUserData(QStringLiteral("k"), TWeftValue(int32_t(3)));
    EXPECT_EQ(shared->GetSharedInfo()->ostiQueueLength, 7);
    EXPECT_EQ(shared->Name(), QStringLiteral("both"));
    EXPECT_EQ(shared->UniqueID(), task->UniqueID());
    EXPECT_EQ(task->GetUserDataVal(QStringLiteral("k")).AsInteger(), 3);
    shared->Run();
    EXPECT_TRUE(shared->Terminate(5000));
}

// A chained task runs after a non-zero exit code only when told to ignore
// errors.
TEST_F(WeftTaskControl, ChainAfterAFailureOnlyWhenIgnoringErrors)
{
    for (bool ignoreErrors : {false, true}) {
        std::atomic<bool> secondRan{false};
        const PWeftTaskControl second =
            CreateTask(TWeftTaskDelegate([&](const PWeftTask&) { secondRan = true; }), QStringLiteral("2"));
        const PWeftTaskControl first =
            CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                           t->SetExitStatus(5, QStringLiteral("failed"));
                       }),
                       QStringLiteral("1"));
        first->ChainTo(second, ignoreErrors)->Run();
        EXPECT_TRUE(first->WaitFor(5000));
        EXPECT_EQ(first->ExitCode(), 5);
        if (ignoreErrors)
            EXPECT_TRUE(second->WaitFor(5000));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(secondRan.load(), ignoreErrors);
        first->Terminate();
        second->Terminate();
    }
}

// A task placed on a processor group or a NUMA node runs on the processors
// the environment gives that group or node, and never outside the process's
// own processors: here the process is narrowed to one processor first.
TEST_F(WeftTaskControl, PlacementKeepsTheTaskWithinTheProcesssProcessors)
{
    const PWeftEnvironment env = Environment();
    const uint64_t original = env->Process()->Affinity()->Mask();
    if (std::popcount(original) < 2)
        GTEST_SKIP() << "needs two processors";
    const uint64_t lowest = original & (~original + 1);
    env->Process()->Affinity()->SetMask(lowest);
    struct TPlacement {
        const char* name;
        std::function<void(const PWeftTaskControl&)> place;
        uint64_t mask;
    };
    const PWeftNUMANode node = env->NUMANodes()->Item(0);
    const int32_t nodeNumber = node->NodeNumber();
    const TPlacement placements[] = {
        {"group 0", [](const PWeftTaskControl& t) { t->ProcessorGroup(0); },
         env->ProcessorGroups()->FindGroup(0)->Affinity()->GetAsMask()},
        {"first node", [nodeNumber](const PWeftTaskControl& t) { t->NUMANode(nodeNumber); },
         node->Affinity()->GetAsMask()},
    };
    for (const TPlacement& p : placements) {
        std::atomic<uint64_t> seen{0};
        const PWeftTaskControl task = CreateTask(
            TWeftTaskDelegate([&seen](const PWeftTask&) { seen = Environment()->Thread()->Affinity()->Mask(); }),
            QStringLiteral("placed"));
        p.place(task);
        task->Run();
        EXPECT_TRUE(task->WaitFor(10000)) << p.name;
        // A placement with none of the process's processors leaves the
        // thread where it was.
        EXPECT_EQ(seen.load(), (p.mask & lowest) ? (p.mask & lowest) : lowest) << p.name;
    }
    env->Process()->Affinity()->SetMask(original);
    EXPECT_EQ(env->Process()->Affinity()->Mask(), original);
}
