/*
 * Tests the task executor by running it on a thread of its own against a minimal task whose single
 * two-way channel links the test, at the first endpoint, to the executor, at the second. TRunner
 * starts Asy_Execute, keeps any exception it ends with and sets TerminatedEvt when it returns.
 * TTestWorker counts Initialize, Cleanup, Timer and its published methods in atomics, so the test
 * thread can poll them through WaitUntil. Most tests follow one order: build worker, executor and
 * task, start the runner, pass WaitForInit, and only then register timers, wait objects or
 * endpoints. The last tests use the global hook registries and unregister what they add.
 */
#include "tasks/WeftExecutor.h"
#include "tasks/WeftEventMonitor.h"
#include "tasks/WeftMessageExec.h"
#include "tasks/WeftTask.h"
#include "tasks/WeftHooks.h"

#include "tasks/OsWin32.h"
#include "tasks/WeftEnvironment.h"

#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <vector>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Implements the task interface only as far as the executor uses it. Owner() and GetComm() return
// the two ends of one channel, so whatever the test sends through Owner() is what the executor
// reads.
class TTestTask : public IWeftTask {
public:
    // Manual-reset and initially unsignalled, so once set it stays set and every later
    // zero-timeout wait sees it.
    THandle TerminateEvt = CreateEvent(true, false);
    THandle TerminatedEvt = CreateEvent(true, false);
    // The queue holds up to 1000 messages, which is why the ten-thousand-message test has to send
    // with SendWait instead of Send.
    PWeftTwoWayChannel Channel = CreateTwoWayChannel(1000, TerminatedEvt);

    PWeftCommunicationEndpoint GetComm() override { return Channel->Endpoint2(); }
    THandle GetTerminateEvent() override { return TerminateEvt; }
    QString GetName() override { return QStringLiteral("test task"); }
    int64_t GetUniqueID() override { return 1; }
    // Polls TerminateEvt with a zero timeout and never blocks.
    bool Terminated() override { return WaitForSingleObject(TerminateEvt, 0) == WAIT_OBJECT_0; }
    PWeftCommunicationEndpoint Owner() { return Channel->Endpoint1(); }
    // The rest of the task's view; the executor asks none of it.
    PWeftCancellationToken GetCancellationToken() override { return nullptr; }
    PWeftCounter GetCounter() override { return nullptr; }
    std::shared_ptr<TSynchroObject> GetLock() override { return nullptr; }
    TWeftObject* GetImplementor() override { return nullptr; }
    std::shared_ptr<TWeftValueContainer> GetParam() override { return nullptr; }
    IInterfacePtr GetThreadData() override { return nullptr; }
    void ClearTimer(int32_t) override {}
    void Enforced(bool) override {}
    void Invoke(const TWeftTaskInvokeFunction&) override {}
    void InvokeOnSelf(const TWeftTaskInvokeFunction&) override {}
    void RegisterComm(const PWeftCommunicationEndpoint&) override {}
    void UnregisterComm(const PWeftCommunicationEndpoint&) override {}
    void RegisterWaitObject(const THandle&, const TWeftWaitObjectMethod&) override {}
    void RegisterWaitObject(const THandle&, const TWeftWaitObjectProc&) override {}
    void UnregisterWaitObject(const THandle&) override {}
    void SetException(std::exception_ptr) override {}
    void SetExitStatus(int32_t, const QString&) override {}
    void SetProcessorGroup(int32_t) override {}
    void SetNUMANode(int32_t) override {}
    using IWeftTask::SetTimer;
    void SetTimer(int32_t, DWORD, const TWeftMessageID&) override {}
    // Sets the same event that GetTerminateEvent hands to the executor, so the loop sees the
    // request at its next wait.
    void Terminate() override { SetEvent(TerminateEvt); }
    bool Stopped() override { return false; }
};

// Runs an executor on its own thread the way a task thread does.
class TRunner {
public:
    // The thread keeps references to exec and to this runner. Each test declares exec before the
    // runner, so the runner is destroyed first and the thread is joined while exec still exists.
    TRunner(TWeftTaskExecutor& exec, std::shared_ptr<TTestTask> task) : FTask(std::move(task))
    {
        FThread = std::thread([&exec, this] {
            try {
                exec.Asy_Execute(FTask);
            } catch (...) {
                Error = std::current_exception();
            }
            // Runs on both the normal and the exceptional path, so the event always marks that
            // Asy_Execute has returned.
            SetEvent(FTask->TerminatedEvt);
        });
    }
    // Stopping in the destructor means a test that leaves early through a failed ASSERT still
    // joins the thread before the task and executor go away.
    ~TRunner() { Stop(); }
    void Stop()
    {
        if (FThread.joinable()) {
            // Signalling before the join matters: a loop waiting for messages would otherwise
            // never return, and the join would block.
            SetEvent(FTask->TerminateEvt);
            FThread.join();
        }
    }
    // Waits for the work to end by itself (an exception, or Initialize false).
    void Join()
    {
        // Sends no terminate request, so it must only be called when the work ends by itself; on a
        // running loop it would wait forever.
        if (FThread.joinable())
            FThread.join();
    }
    // Rethrowing is the only way to reach the message inside a stored exception_ptr. Returns an
    // empty string when the work ended without an exception.
    QString ErrorText() const
    {
        try {
            if (Error)
                std::rethrow_exception(Error);
        } catch (const std::exception& e) {
            return ExceptionMessage(e);
        }
        return {};
    }
    // Written by the runner thread before it ends and read by the test only after Join or Stop,
    // whose join orders the two.
    std::exception_ptr Error;

private:
    std::shared_ptr<TTestTask> FTask;
    std::thread FThread;
};

// A worker whose hooks record what the executor called. The flags that change its behaviour must
// be set before the runner starts.
class TTestWorker : public TWeftWorker {
public:
    std::atomic<int> Pings{0};
    std::atomic<int> Timers{0};
    std::atomic<int> Cleanups{0};
    std::atomic<int> LastValue{0};
    std::atomic<bool> ObjectWasNull{false};
    // No lock guards this vector; only the task thread appends to it, and the tests read it after
    // the thread has been joined.
    std::vector<int> Received;  // on the task's thread only, read after it ends
    bool InitResult = true;
    bool InitRaises = false;
    bool CleanupRaises = false;

    // Raising takes precedence over InitResult, so with both set the executor sees the exception.
    bool Initialize() override
    {
        if (InitRaises)
            throw Exception(QStringLiteral("initialize failed"));
        return InitResult;
    }
    void Cleanup() override
    {
        // The count goes up before any throw, so Cleanups reads 1 even when Cleanup raises.
        Cleanups.fetch_add(1);
        if (CleanupRaises)
            throw Exception(QStringLiteral("cleanup failed"));
    }
    void Timer() override { Timers.fetch_add(1); }
    QString ClassName() const override { return QStringLiteral("TTestWorker"); }

    void Ping() { Pings.fetch_add(1); }
    void TakeValue(const TWeftValue& v) { LastValue = v.AsInteger(); }
    // The tests send an empty value to this method and expect the pointer they receive to be null.
    void TakeObject(TWeftObject*& obj) { ObjectWasNull = obj == nullptr; }
    int Answer() { return 42; }
    void TwoArgs(int, int) {}
    void NotPublished() {}
    void Bare() {}

    const TWeftMethodTable* PublishedMethods() const override
    {
        // Built once. Answer, which returns a value, and TwoArgs, which takes two ints, are
        // published only so the error test can check that calls to them are refused; Bare is
        // published by address alone.
        static const TWeftMethodTable table = TWeftMethodTable(QStringLiteral("TTestWorker"))
                                                  .Publish<&TTestWorker::Ping>(QStringLiteral("Ping"))
                                                  .Publish<&TTestWorker::TakeValue>(QStringLiteral("TakeValue"),
                                                                                   {QStringLiteral("value")})
                                                  .Publish<&TTestWorker::TakeObject>(QStringLiteral("TakeObject"),
                                                                                    {QStringLiteral("obj")})
                                                  .Publish<&TTestWorker::Answer>(QStringLiteral("Answer"))
                                                  .Publish<&TTestWorker::TwoArgs>(QStringLiteral("TwoArgs"))
                                                  .PublishAddressOnly<&TTestWorker::Bare>(QStringLiteral("Bare"));
        return &table;
    }
};

// Checks done first, then the clock, and sleeps 1 ms between tries. It returns false only once
// more than ms milliseconds have passed, so with the default it gives up after about 5000 ms.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    const int64_t start = OsTimeGetTime64();
    while (!done()) {
        if (OsTimeGetTime64() - start > ms)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

TEST(Executor, WorkerWhoseInitializeFailsNeverLoops)
{
    // Initialize returns false: the message loop must never start, though Cleanup still runs.
    auto worker = std::make_shared<TTestWorker>();
    worker->InitResult = false;
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    // Queued before the runner starts, so if the loop ran even once this message would be
    // consumed.
    task->Owner()->Send(1);
    TRunner run(exec, task);
    // WaitForInit reports the refusal as false instead of blocking.
    EXPECT_FALSE(exec.WaitForInit());
    run.Join();
    EXPECT_EQ(worker->Cleanups.load(), 1);
    EXPECT_TRUE(worker->Received.empty());
    // The queued message is still unread at the executor's end of the channel.
    EXPECT_EQ(task->Channel->Endpoint2()->Reader()->InQueueCount(), 1);
}

// An Initialize that raises ends the task with that exception, and the
// owner waiting for the start hears that it failed instead of waiting on.
TEST(Executor, AnInitializeThatRaisesEndsTheWaitForTheStart)
{
    auto worker = std::make_shared<TTestWorker>();
    // The exception must reach both WaitForInit, as false, and the runner, as its stored error.
    worker->InitRaises = true;
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    EXPECT_FALSE(exec.WaitForInit());
    run.Join();
    EXPECT_EQ(run.ErrorText(), QStringLiteral("initialize failed"));
    EXPECT_EQ(worker->Cleanups.load(), 1);
}

// A Cleanup that raises ends the task with that exception, whether the
// loop ended normally or Initialize refused; the worker forgets its task.
TEST(Executor, ARaisingCleanupBecomesTheTasksException)
{
    // Covers Cleanup after a normal loop and after a refused Initialize.
    for (bool initResult : {true, false}) {
        auto worker = std::make_shared<TTestWorker>();
        worker->InitResult = initResult;
        worker->CleanupRaises = true;
        TWeftTaskExecutor exec(worker);
        auto task = std::make_shared<TTestTask>();
        TRunner run(exec, task);
        // Its result is ignored because it differs between the two cases.
        exec.WaitForInit();
        // With initResult false the work has already ended and Stop only joins; with true the
        // terminate request ends the loop.
        run.Stop();
        EXPECT_EQ(run.ErrorText(), QStringLiteral("cleanup failed")) << initResult;
        EXPECT_EQ(worker->Cleanups.load(), 1);
        // After the work ends the worker no longer points at its task, even though Cleanup raised.
        EXPECT_EQ(worker->GetTask(), nullptr);
    }
}

TEST(Executor, TenThousandMessagesReachTheWorkerInOrder)
{
    auto worker = std::make_shared<TTestWorker>();
    // Handler 7 runs on the task thread and appends each number in the order it is dispatched.
    worker->SetMessageHandler(7, [w = worker.get()](TWeftMessage& m) { w->Received.push_back(m.MsgData.AsInteger()); });
    worker->SetMessageHandler(8, [w = worker.get()](TWeftMessage&) {
        // Answers through the task's own endpoint, so the reply reaches the owner end as message 9
        // carrying the count received so far.
        w->GetTask()->Comm()->Send(9, TWeftValue(int32_t(w->Received.size())));
    });
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    // SendWait blocks while the queue of 1000 is full, for at most 10000 ms per message; a false
    // result fails the test at once.
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(task->Owner()->SendWait(7, TWeftValue(int32_t(i)), 10000));
    // The queue may still be full of the last messages on a busy machine.
    ASSERT_TRUE(task->Owner()->SendWait(8, TWeftValue(), 10000));
    ASSERT_TRUE(task->Owner()->SendWait(12345, TWeftValue(), 10000));  // no handler: ignored
    TWeftMessage reply;
    // Message 8 sits behind every message 7 in one queue, so the reply carries 10000 only if all
    // of them were handled before it.
    ASSERT_TRUE(task->Owner()->ReceiveWait(reply, 10000));
    EXPECT_EQ(reply.MsgID, 9);
    EXPECT_EQ(reply.MsgData.AsInteger(), 10000);
    // Received is read only after Stop has joined the task thread.
    run.Stop();
    ASSERT_EQ(worker->Received.size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(worker->Received[size_t(i)], i);
    EXPECT_EQ(worker->Cleanups.load(), 1);
}

TEST(Executor, TerminateWhileMessagesAreQueuedLeavesThemQueued)
{
    auto worker = std::make_shared<TTestWorker>();
    worker->SetMessageHandler(1, [w = worker.get()](TWeftMessage&) { w->Received.push_back(1); });
    // gate and busy are manual-reset; signal is auto-reset, so each wait on it consumes one
    // SetEvent.
    THandle gate = CreateEvent(true, false), busy = CreateEvent(true, false), signal = CreateEvent(false, false);
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    // The procedure reports that it has started, then holds the task thread for up to 5000 ms
    // until gate is set.
    exec.Asy_RegisterWaitObject(signal, TWeftWaitObjectProc([&] {
        SetEvent(busy);
        WaitForSingleObject(gate, 5000);
    }));
    // Registration is asynchronous, so signal is set again on each try until the handler has
    // reported busy.
    ASSERT_TRUE(WaitUntil([&] {
        SetEvent(signal);
        return WaitForSingleObject(busy, 10) == WAIT_OBJECT_0;
    }));
    // The worker is busy: ask it to end, then queue messages behind that.
    SetEvent(task->TerminateEvt);
    for (int i = 0; i < 5; ++i)
        task->Owner()->Send(1);
    // Releasing the handler lets the loop reach its next wait, where the terminate request is seen
    // before any of the five messages.
    SetEvent(gate);
    run.Join();
    EXPECT_TRUE(worker->Received.empty()) << "the loop ends without draining the queue";
    // All five messages are still unread in the task's queue.
    EXPECT_EQ(task->Channel->Endpoint2()->Reader()->InQueueCount(), 5);
}

TEST(Executor, TimersCallTheWorkerAndDispatchMessages)
{
    auto worker = std::make_shared<TTestWorker>();
    std::atomic<int> timerData{-1};
    // A timer set with message ID 5 is dispatched here, carrying its timer ID as the data.
    worker->SetMessageHandler(5, [&](TWeftMessage& m) { timerData = m.MsgData.AsInteger(); });
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    // Arguments are timer ID, interval in ms and message ID. ID -1 calls the worker's Timer, 5
    // goes to the handler above and a created ID calls its procedure with the timer ID, 4 here.
    exec.Asy_SetTimer(0, 5, TWeftMessageID(-1));
    exec.Asy_SetTimer(3, 5, TWeftMessageID(5));
    std::atomic<int> anonTimer{-1};
    exec.Asy_SetTimer(4, 5, TWeftMessageID::Create([&](int32_t id) { anonTimer = id; }));
    // An interval of 0 removes a timer.
    exec.Asy_SetTimer(99, 0, TWeftMessageID(0));  // clearing an unknown timer changes nothing
    // Timers >= 2 shows the -1 timer repeats; timerData 3 and anonTimer 4 show each timer passes
    // its own ID.
    EXPECT_TRUE(WaitUntil([&] { return worker->Timers.load() >= 2 && timerData.load() == 3 && anonTimer.load() == 4; }));
    exec.Asy_SetTimer(0, 0, TWeftMessageID(0));
    exec.Asy_SetTimer(3, 0, TWeftMessageID(0));
    exec.Asy_SetTimer(4, 0, TWeftMessageID(0));
    // The first pause lets a tick already on its way finish before the count is sampled; the
    // second is six 5 ms intervals, enough for a live timer to tick again.
    std::this_thread::sleep_for(20ms);
    const int timers = worker->Timers.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(worker->Timers.load(), timers) << "removed timers do not fire";
}

TEST(Executor, TimersDueAtTheSameTimeFireNewestFirst)
{
    auto worker = std::make_shared<TTestWorker>();
    std::mutex lock;
    std::vector<int> fired;
    // The lock is needed because the test thread reads fired while the task thread appends.
    worker->SetMessageHandler(5, [&](TWeftMessage& m) {
        std::lock_guard g(lock);
        fired.push_back(m.MsgData.AsInteger());
    });
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    // Both timers must be set within one clock reading to share a due time;
    // a pair that straddles a tick is cleared and set again.
    for (;;) {
        const int64_t before = OsTimeGetTime64();
        exec.Asy_SetTimer(1, 200, TWeftMessageID(5));
        exec.Asy_SetTimer(2, 200, TWeftMessageID(5));
        // Equal readings before and after mean no clock tick passed between the two requests.
        if (OsTimeGetTime64() == before)
            break;
        exec.Asy_SetTimer(1, 0, TWeftMessageID(0));
        exec.Asy_SetTimer(2, 0, TWeftMessageID(0));
    }
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard g(lock);
        return fired.size() >= 2;
    }));
    // Both timers repeat every 200 ms, so they are removed before the order is checked.
    exec.Asy_SetTimer(1, 0, TWeftMessageID(0));
    exec.Asy_SetTimer(2, 0, TWeftMessageID(0));
    std::lock_guard g(lock);
    ASSERT_GE(fired.size(), 2u);
    // Both timers carry message ID 5, so the data, which is the timer ID, tells which fired first:
    // ID 2, the one set last.
    EXPECT_EQ(fired[0], 2) << "the timer set last fires first";
    EXPECT_EQ(fired[1], 1);
}

TEST(Executor, TimerInvokesAPublishedMethodByName)
{
    auto worker = std::make_shared<TTestWorker>();
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    // A message ID holding a method name calls that published method with the timer ID as its
    // value, so TakeValue stores 6.
    exec.Asy_SetTimer(6, 5, TWeftMessageID(QStringLiteral("TakeValue")));
    EXPECT_TRUE(WaitUntil([&] { return worker->LastValue.load() == 6; }));
}

TEST(Executor, WaitObjectsCallTheirOwnHandler)
{
    auto worker = std::make_shared<TTestWorker>();
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    THandle a = CreateEvent(false, false), b = CreateEvent(false, false);
    std::atomic<int> calledA{0}, calledB{0};
    // a is registered and removed at once, so its procedure must never run even though a is never
    // signalled.
    exec.Asy_RegisterWaitObject(a, TWeftWaitObjectProc([&] { calledA.fetch_add(1); }));
    // A wait object can also call a worker method, bound here to this worker's Ping.
    exec.Asy_RegisterWaitObject(b, MakeMethod<&TTestWorker::Ping>(worker.get()));
    exec.Asy_UnregisterWaitObject(a);
    // Setting b on each try covers the time before the asynchronous registration takes effect.
    ASSERT_TRUE(WaitUntil([&] {
        SetEvent(b);
        return worker->Pings.load() > 0;
    }));
    EXPECT_EQ(calledA.load(), 0);
    EXPECT_EQ(calledB.load(), 0);
}

// The list keeps one entry per handle: adding a handle again replaces its
// entry, moved to the end; an entry holds either a method or a procedure.
TEST(WaitObjectList, KeepsOneEntryPerHandleWithItsHandler)
{
    // A local target whose method the list calls, counted in Calls.
    struct TTarget {
        int Calls = 0;
        void Hit() { ++Calls; }
    } target;
    const THandle a = CreateEvent(false, false), b = CreateEvent(false, false);
    int procCalls = 0;
    TWeftWaitObjectList list;
    // Add takes the handle, a method and a procedure; these tests give each entry only one of the
    // two.
    list.Add(a, MakeMethod<&TTarget::Hit>(&target), nullptr);
    list.Add(b, TMethod{}, [&] { ++procCalls; });
    // Adding a again replaces its method entry with a procedure and moves it behind b.
    list.Add(a, TMethod{}, [&] { procCalls += 10; });
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.WaitObjects(0), b);
    EXPECT_EQ(list.WaitObjects(1), a);
    EXPECT_FALSE(list.ResponseHandlers(1).Assigned()) << "the method of the replaced entry is gone";
    // Index 1 is a's new procedure, adding 10, and index 0 is b's, adding 1, so procCalls ends at
    // 11.
    list.AnonResponseHandlers(1)();
    list.AnonResponseHandlers(0)();
    EXPECT_EQ(procCalls, 11);
    list.Remove(CreateEvent(false, false));
    EXPECT_EQ(list.Count(), 2) << "a handle that is not there: nothing";
    list.Remove(b);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.WaitObjects(0), a);
    // b goes back at the end, index 1, this time with a method and no procedure.
    list.Add(b, MakeMethod<&TTarget::Hit>(&target), nullptr);
    InvokeMethod<>(list.ResponseHandlers(1));
    EXPECT_EQ(target.Calls, 1);
    EXPECT_FALSE(list.AnonResponseHandlers(1));
}

// With some 300 wait objects the loop's wait set is larger than the
// platform takes at once; a wait that runs out for a due timer must fire the
// timer, not the handler of the object at position 258.
TEST(Executor, ManyWaitObjectsLeaveTimersToFireAndCallOnlyTheSignalledOne)
{
    constexpr int kObjects = 300;
    auto worker = std::make_shared<TTestWorker>();
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    std::vector<THandle> objects;
    // Sized once, because atomics cannot be moved and the procedures keep references into the
    // vector.
    std::vector<std::atomic<int>> called(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(CreateEvent(false, false));
        exec.Asy_RegisterWaitObject(objects.back(), TWeftWaitObjectProc([&called, i] { called[size_t(i)].fetch_add(1); }));
    }
    // Timer 1 calls the worker's Timer every 5 ms while all 300 objects stay registered.
    exec.Asy_SetTimer(1, 5, TWeftMessageID(-1));
    EXPECT_TRUE(WaitUntil([&] { return worker->Timers.load() >= 3; }));
    SetEvent(objects[100]);
    // Only object 100 is signalled, so only its counter may move.
    EXPECT_TRUE(WaitUntil([&] { return called[100].load() == 1; }));
    exec.Asy_SetTimer(1, 0, TWeftMessageID(0));
    for (int i = 0; i < kObjects; ++i)
        EXPECT_EQ(called[size_t(i)].load(), i == 100 ? 1 : 0) << i;
    // Every registration is removed while the loop still runs; the runner's destructor stops it
    // afterwards.
    for (const THandle& o : objects)
        exec.Asy_UnregisterWaitObject(o);
}

TEST(Executor, ExtraEndpointsAreServed)
{
    auto worker = std::make_shared<TTestWorker>();
    std::atomic<int> got{0};
    worker->SetMessageHandler(3, [&](TWeftMessage&) { got.fetch_add(1); });
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    THandle otherEnd = CreateEvent(true, false);
    // A second channel, capacity 10; its second endpoint is handed to the executor, its first acts
    // as another sender.
    PWeftTwoWayChannel extra = CreateTwoWayChannel(10, otherEnd);
    exec.Asy_RegisterComm(extra->Endpoint2());
    // Sent after RegisterComm was only requested, so WaitUntil covers a registration that lands
    // later.
    extra->Endpoint1()->Send(3);
    extra->Endpoint1()->Send(3);
    EXPECT_TRUE(WaitUntil([&] { return got.load() == 2; }));
    // Removed before the runner stops so the executor no longer serves a channel the test is about
    // to drop.
    exec.Asy_UnregisterComm(extra->Endpoint2());
}

TEST(Executor, ProcessMessagesFromInsideTheWork)
{
    auto worker = std::make_shared<TTestWorker>();
    std::atomic<int> inner{0};
    worker->SetMessageHandler(2, [&](TWeftMessage&) { inner.fetch_add(1); });
    // Handler 1 keeps the task thread busy for up to 5000 ms and calls ProcessMessages, so message
    // 2 is handled nested inside it.
    worker->SetMessageHandler(1, [w = worker.get(), &inner](TWeftMessage&) {
        // A long operation that lets queued messages in meanwhile.
        const int64_t start = OsTimeGetTime64();
        while (inner.load() == 0 && OsTimeGetTime64() - start < 5000)
            w->ProcessMessages();
    });
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    task->Owner()->Send(1);
    // Gives the loop time to start handler 1 before message 2 arrives.
    std::this_thread::sleep_for(10ms);
    task->Owner()->Send(2);
    EXPECT_TRUE(WaitUntil([&] { return inner.load() == 1; }));
}

TEST(Executor, ProcedureWorkAndWorkerOnlyOperations)
{
    std::atomic<int> ran{0};
    // Built from a procedure instead of a worker. It runs once with the task, and ran becomes 1
    // only if it received the task given to the runner.
    TWeftTaskExecutor exec(TWeftTaskExecutor::TWeftTaskDelegate([&](const PWeftTask& t) {
        ran = t->GetName() == QStringLiteral("test task") ? 1 : 2;
    }));
    exec.SetPriority(tpBelowNormal);
    // Set before the work starts; the test expects both values back after it ends.
    exec.Asy_SetExitStatus(3, QStringLiteral("valmis"));
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    // A procedure returns by itself, so Join is enough.
    run.Join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(exec.GetExitCode(), 3);
    EXPECT_EQ(exec.GetExitMessage(), QStringLiteral("valmis"));
    // Work given as a procedure has no implementing object.
    EXPECT_EQ(exec.GetImplementor(), nullptr);
    try {
        // An option that only a worker can use is refused with an exception; tcoForceExecution
        // below is accepted.
        exec.SetOptions(tcoMessageWait);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWeftTaskExecutor.SetOptions: Trying to set IWeftWorker specific option(s)"));
    }
    EXPECT_NO_THROW(exec.SetOptions(tcoForceExecution));
    // Registering endpoints and removing wait objects are refused too when there is no worker.
    EXPECT_THROW(exec.Asy_RegisterComm(task->Owner()), Exception);
    EXPECT_THROW(exec.Asy_UnregisterWaitObject(task->TerminateEvt), Exception);
    try {
        exec.WaitForInit();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TWeftTaskExecutor.WaitForInit: Wait for init is only available when working with an IWeftWorker"));
    }
}

TEST(Executor, PlacementChecks)
{
    // The executor knows the groups the environment reports (one here,
    // whatever the number of processors), so group 1 is refused everywhere.
    EXPECT_NO_THROW(TWeftTaskExecutor::VerifyProcessorGroup(0));
    // The test expects a single group, so last is 0 and the range shown in the message is [0..0].
    const int last = Environment()->ProcessorGroups()->Count() - 1;
    // Just past the end, far past it, and negative: each is refused with the same message.
    for (int group : {last + 1, 99, -1}) {
        try {
            TWeftTaskExecutor::VerifyProcessorGroup(group);
            FAIL() << group;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Processor group number (%1) is out of range [0..%2]").arg(group).arg(last));
        }
    }
    EXPECT_EQ(last, 0);
    EXPECT_NO_THROW(TWeftTaskExecutor::VerifyNUMANode(0));
    try {
        // A node number that does not exist is refused with its number in the text.
        TWeftTaskExecutor::VerifyNUMANode(999);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("NUMA node 999 not found"));
    }
}

// --- Invoke ------------------------------------------------------------------------------

TEST(Invoke, ByNameAndAddressWithTheSupportedSignatures)
{
    // One worker receives every kind of internal message through the owner end in a single queue.
    auto worker = std::make_shared<TTestWorker>();
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    TRunner run(exec, task);
    ASSERT_TRUE(exec.WaitForInit());
    // Calls by name: two Pings here and one by address below make three.
    task->Owner()->Send(TWeftInternalStringMsg::CreateMessage(QStringLiteral("Ping"), TWeftValue()));
    task->Owner()->Send(TWeftInternalStringMsg::CreateMessage(QStringLiteral("Ping"), TWeftValue()));
    task->Owner()->Send(TWeftInternalStringMsg::CreateMessage(QStringLiteral("TakeValue"), TWeftValue(int32_t(42))));
    // An empty value given to a method that takes an object reference reaches it as a null
    // pointer.
    task->Owner()->Send(TWeftInternalStringMsg::CreateMessage(QStringLiteral("TakeObject"), TWeftValue()));
    task->Owner()->Send(
        TWeftInternalAddressMsg::CreateMessage(WeftMethodAddress<&TTestWorker::Ping>(), TWeftValue()));
    std::atomic<bool> inTask{false};
    const std::thread::id testThread = std::this_thread::get_id();
    // The function is run on the task thread, so the thread ID it reads differs from the test
    // thread's.
    task->Owner()->Send(TWeftInternalFuncMsg::CreateMessage(
        TWeftTaskControlInvokeFunction([&] { inTask = std::this_thread::get_id() != testThread; })));
    std::atomic<int> anon{-1};
    // An anonymous procedure is called with the value sent, converted to its integer parameter.
    task->Owner()->Send(TWeftInternalAnonMsg::CreateMessage([&](int32_t v) { anon = v; }, TWeftValue(int32_t(17))));
    // The anonymous message is queued last, so once anon is 17 every earlier message has been
    // handled.
    EXPECT_TRUE(WaitUntil([&] { return worker->Pings.load() == 3 && anon.load() == 17; }));
    EXPECT_EQ(worker->LastValue.load(), 42);
    EXPECT_TRUE(worker->ObjectWasNull.load());
    EXPECT_TRUE(inTask.load());
    // The listing of published methods begins with Ping, the first one published, and lines end
    // with CR LF.
    EXPECT_TRUE(RTTIMethodsAsString(*worker->PublishedMethods())
                    .startsWith(QStringLiteral("procedure Ping( Self: TTestWorker );\r\n")));
}

// The task-control classes publish no methods of their own: each lists none,
// the executor too (its worker's methods are the worker's).
TEST(Invoke, TheTaskControlClassesListNoMethodsOfTheirOwn)
{
    // Each object is only constructed and asked for its listing; none of them is run.
    auto worker = std::make_shared<TTestWorker>();
    TWeftTaskExecutor exec(worker);
    TWeftMessageExec handlers;
    TWeftSharedTaskInfo shared;
    TWeftInternalStringMsg message(QStringLiteral("Ping"), TWeftValue());
    TWeftInvokeInfo invoke;
    TWeftTaskTimerInfo timer;
    TWeftTaskControlEventMonitorPool monitors;
    for (const QString& listed : {exec.RTTIMethodsAsString(), handlers.RTTIMethodsAsString(),
                                  shared.RTTIMethodsAsString(), message.RTTIMethodsAsString(),
                                  invoke.RTTIMethodsAsString(), timer.RTTIMethodsAsString(),
                                  monitors.RTTIMethodsAsString()})
        EXPECT_EQ(listed, QString());
    // Unlike the executor, the worker's own table lists its published methods.
    EXPECT_FALSE(RTTIMethodsAsString(*worker->PublishedMethods()).isEmpty());
}

// One failure case: a label for output, a factory for the message that fails, and the exact error
// text expected.
struct TInvokeError {
    const char* Name;
    std::function<TWeftMessage()> Make;
    QString Expected;
};

TEST(Invoke, ErrorsEndTheWorkWithTheirTexts)
{
    // 16 upper-case hex digits, as every pointer in the framework's texts.
    const QString unpublished = QStringLiteral("%1")
                                    .arg(quintptr(WeftMethodAddress<&TTestWorker::NotPublished>()), 16, 16,
                                         QLatin1Char('0'))
                                    .toUpper();
    // Each message makes the executor raise, which ends Asy_Execute with that exception.
    const std::vector<TInvokeError> cases = {
        {"unknown name", [] { return TWeftInternalStringMsg::CreateMessage(QStringLiteral("Nope"), TWeftValue()); },
         QStringLiteral("TWeftTaskExecutor.DispatchMessage: Cannot find message method TTestWorker.Nope")},
        {"empty name", [] { return TWeftInternalStringMsg::CreateMessage(QString(), TWeftValue()); },
         QStringLiteral("TWeftTaskExecutor.DispatchWeftMessage: Method name not set")},
        {"result", [] { return TWeftInternalStringMsg::CreateMessage(QStringLiteral("Answer"), TWeftValue()); },
         QStringLiteral("TWeftTaskExecutor.DispatchMessage: Method TTestWorker.Answer must not return result")},
        {"signature", [] { return TWeftInternalStringMsg::CreateMessage(QStringLiteral("TwoArgs"), TWeftValue()); },
         QStringLiteral("TWeftTaskExecutor: Method TTestWorker.TwoArgs has invalid signature. Only following "
                        "signatures are supported: (Self), (Self, const TWeftValue), (Self, var TObject)")},
        {"address",
         [] {
             return TWeftInternalAddressMsg::CreateMessage(WeftMethodAddress<&TTestWorker::NotPublished>(),
                                                           TWeftValue());
         },
         QStringLiteral("TWeftTaskExecutor.GetMethodNameFromInternalMessage: Cannot find method name for method ") +
             unpublished},
        {"no parameter information",
         [] { return TWeftInternalStringMsg::CreateMessage(QStringLiteral("Bare"), TWeftValue()); },
         QStringLiteral("TWeftTaskExecutor.DispatchMessage: Class TTestWorker was published without the method "
                        "information needed to call Bare by name")},
        {"anon argument",
         [] { return TWeftInternalAnonMsg::CreateMessage([](int32_t) {}, TWeftValue(QStringLiteral("x"))); },
         QStringLiteral("TWeftValue cannot be converted to int64")},
    };
    for (const TInvokeError& c : cases) {
        // A fresh worker and executor per case, so each count of Cleanup starts at zero.
        auto worker = std::make_shared<TTestWorker>();
        TWeftTaskExecutor exec(worker);
        auto task = std::make_shared<TTestTask>();
        // Queued before the runner starts, so it is the first message dispatched.
        task->Owner()->Send(c.Make());
        TRunner run(exec, task);
        run.Join();
        EXPECT_EQ(run.ErrorText(), c.Expected) << c.Name;
        // Cleanup still runs exactly once after a failed dispatch.
        EXPECT_EQ(worker->Cleanups.load(), 1) << c.Name;
    }
}

TEST(Invoke, MethodCacheHoldsSeventeenNames)
{
    // Publishes the same method under 18 different names, M0 to M17.
    class TManyWorker : public TWeftWorker {
    public:
        void M() {}
        const TWeftMethodTable* PublishedMethods() const override
        {
            static const TWeftMethodTable table = [] {
                TWeftMethodTable t(QStringLiteral("TManyWorker"));
                for (int i = 0; i < 18; ++i)
                    t.Publish<&TManyWorker::M>(QStringLiteral("M%1").arg(i));
                return t;
            }();
            return &table;
        }
    };
    auto worker = std::make_shared<TManyWorker>();
    TWeftTaskExecutor exec(worker);
    auto task = std::make_shared<TTestTask>();
    // Calling 18 distinct names one after another fills the name cache the executor keeps; the
    // test expects the last of them to fail.
    for (int i = 0; i < 18; ++i)
        task->Owner()->Send(TWeftInternalStringMsg::CreateMessage(QStringLiteral("M%1").arg(i), TWeftValue()));
    TRunner run(exec, task);
    run.Join();
    // The error raised by the cache becomes the exception the work ends with.
    EXPECT_EQ(run.ErrorText(), QStringLiteral("TKitStringHash.Add: Maximum size reached"));
}

TEST(Invoke, FuncMessageRecognisedOnTheOwnerSide)
{
    int ran = 0;
    TWeftMessage m = TWeftInternalFuncMsg::CreateMessage(TWeftTaskInvokeFunction([&] { ++ran; }));
    // The message is recognised as an internal function message on the side that receives it.
    EXPECT_EQ(TWeftInternalMessage::InternalType(m), imtFuncMsg);
    TWeftTaskInvokeFunction f;
    ASSERT_TRUE(TWeftInternalFuncMsg::UnpackMessage(m, f));
    f();
    EXPECT_EQ(ran, 1);
    TWeftMessage other = TWeftInternalStringMsg::CreateMessage(QStringLiteral("x"), TWeftValue());
    // A message of another internal kind is not unpacked as a function.
    EXPECT_FALSE(TWeftInternalFuncMsg::UnpackMessage(other, f));
    // A message with the internal ID but no internal payload cannot be classified and throws.
    TWeftMessage bad(CWeftInternalMessageID, TWeftValue(QStringLiteral("text")));
    EXPECT_THROW(TWeftInternalMessage::InternalType(bad), Exception);

    // CreateMessage tells the procedure the task sends from one run in the
    // task by its type, and fills the matching field.
    const TWeftTaskInvokeFunction sent = [&] { ++ran; };
    const TWeftTaskControlInvokeFunction runInTask = [&] { ran += 10; };
    struct TCase {
        const char* Name;
        TWeftMessage Msg;
        bool Func, FuncEx, TaskFunc;
    };
    // Each case creates the message from a different function type; only the output of the
    // matching type may be filled.
    const TCase cases[] = {
        {"task procedure", TWeftInternalFuncMsg::CreateMessage(sent), false, false, true},
        {"procedure run in the task", TWeftInternalFuncMsg::CreateMessage(runInTask), true, false, false},
        {"procedure run in the task with it",
         TWeftInternalFuncMsg::CreateMessage(TWeftTaskControlInvokeFunctionEx([](const PWeftTask&) {})), false, true,
         false},
    };
    for (const TCase& c : cases) {
        TWeftTaskControlInvokeFunction func;
        TWeftTaskControlInvokeFunctionEx funcEx;
        TWeftTaskInvokeFunction taskFunc;
        // Its result is not checked; the three outputs are compared one by one instead.
        TWeftInternalFuncMsg::UnpackMessage(c.Msg, func, funcEx, taskFunc);
        EXPECT_EQ(bool(func), c.Func) << c.Name;
        EXPECT_EQ(bool(funcEx), c.FuncEx) << c.Name;
        EXPECT_EQ(bool(taskFunc), c.TaskFunc) << c.Name;
    }
}

TEST(Invoke, DescriptionOfMethods)
{
    TTestWorker w;
    const TWeftMethodTable& t = *w.PublishedMethods();
    // The parameter names given to Publish appear in the description.
    EXPECT_EQ(DescriptionOfMethod(t, QStringLiteral("TakeValue")),
              QStringLiteral("procedure TakeValue( Self: TTestWorker; value: TWeftValue );"));
    EXPECT_EQ(DescriptionOfMethod(t, QStringLiteral("TakeObject")),
              QStringLiteral("procedure TakeObject( Self: TTestWorker; var obj: TObject );"));
    // Only the start of the text is checked.
    EXPECT_TRUE(DescriptionOfMethod(t, QStringLiteral("Answer")).startsWith(QStringLiteral("function Answer( Self: TTestWorker ): int")));
    // A method published by address alone has no description to give.
    EXPECT_EQ(DescriptionOfMethod(t, QStringLiteral("Bare")), QStringLiteral("No rich RTTI"));
}

// --- Hooks ----------------------------------------------------------------------------------

namespace {
// Records each notification as + for a create and - for any other type, followed by the name.
std::vector<QString> gThreadLog;
void LogThread(TThreadNotificationType t, const QString& name)
{
    gThreadLog.push_back((t == tntCreate ? QStringLiteral("+") : QStringLiteral("-")) + name);
}
void DropFilter(std::exception_ptr& e, bool&)
{
    // Clearing the pointer marks the exception as consumed.
    e = nullptr;
}
void StopFilter(std::exception_ptr&, bool& cont)
{
    // Setting cont to false stops the chain before any later filter runs.
    cont = false;
}
struct TFilterObject {
    int Calls = 0;
    void Filter(std::exception_ptr&, bool&) { ++Calls; }
};
}  // namespace

TEST(Hooks, ThreadNotificationsCountRegistrations)
{
    gThreadLog.clear();
    // The same procedure registered twice is called twice per notification.
    GThreadNotifications().Register(&LogThread);
    GThreadNotifications().Register(&LogThread);
    SendThreadNotifications(tntCreate, QStringLiteral("a"));
    EXPECT_EQ(gThreadLog.size(), 2u) << "registered twice, called twice";
    // One Unregister removes only one of the two registrations, so the next send logs one entry.
    GThreadNotifications().Unregister(&LogThread);
    SendThreadNotifications(tntDestroy, QStringLiteral("a"));
    EXPECT_EQ(gThreadLog.back(), QStringLiteral("-a"));
    EXPECT_EQ(gThreadLog.size(), 3u);
    // The second Unregister removes the last registration, and the third send logs nothing.
    GThreadNotifications().Unregister(&LogThread);
    SendThreadNotifications(tntDestroy, QStringLiteral("a"));
    EXPECT_EQ(gThreadLog.size(), 3u);
}

TEST(Hooks, ExceptionFiltersChain)
{
    std::exception_ptr e = std::make_exception_ptr(Exception(QStringLiteral("x")));
    FilterException(e);
    // With no filters registered, FilterException leaves the exception as it was.
    EXPECT_TRUE(e) << "no filters: unchanged";
    TFilterObject obj;
    const TExceptionFilterMeth m = TExceptionFilterMeth::Of<&TFilterObject::Filter>(&obj);
    // Filters run in the order they were registered: StopFilter, then the method.
    GExceptionFilters().Register(&StopFilter);
    GExceptionFilters().Register(m);
    FilterException(e);
    EXPECT_EQ(obj.Calls, 0) << "a stopped chain calls no later filter";
    GExceptionFilters().Unregister(&StopFilter);
    // The chain is now the method first and DropFilter after it, so the method runs and the
    // exception is cleared.
    GExceptionFilters().Register(&DropFilter);
    FilterException(e);
    EXPECT_EQ(obj.Calls, 1);
    EXPECT_FALSE(e) << "consumed";
    // Both removed so the global chain is empty for later tests.
    GExceptionFilters().Unregister(&DropFilter);
    GExceptionFilters().Unregister(m);
}

TEST(Hooks, RegistriesUnderConcurrentUse)
{
    // Static because the unary + turns the lambdas into plain function pointers, which cannot
    // capture anything.
    static std::atomic<int> calls{0};
    static const TPoolNotificationProc procs[] = {
        +[](TPoolNotificationType, const std::shared_ptr<IWeftThreadPool>&) { calls.fetch_add(1); },
        +[](TPoolNotificationType, const std::shared_ptr<IWeftThreadPool>&) { calls.fetch_add(10); },
        +[](TPoolNotificationType, const std::shared_ptr<IWeftThreadPool>&) { calls.fetch_add(100); },
    };
    std::atomic<bool> stop{false};
    std::vector<std::thread> notifiers;
    // Four threads send notifications nonstop while the registry changes under them.
    for (int i = 0; i < 4; ++i)
        notifiers.emplace_back([&] {
            while (!stop.load())
                SendPoolNotifications(pntCreate, nullptr);
        });
    // Each registering thread leaves exactly one registration of its own.
    std::vector<std::thread> registrars;
    for (TPoolNotificationProc proc : procs)
        registrars.emplace_back([proc] {
            for (int i = 0; i < 200; ++i) {
                GPoolNotifications().Register(proc);
                GPoolNotifications().Register(proc);
                GPoolNotifications().Unregister(proc);
            }
            for (int i = 0; i < 199; ++i)
                GPoolNotifications().Unregister(proc);
        });
    for (auto& t : registrars)
        t.join();
    stop = true;
    for (auto& t : notifiers)
        t.join();
    // Reset only after every thread has been joined, so no late notification adds to the count.
    calls = 0;
    SendPoolNotifications(pntCreate, nullptr);
    // The three procedures add 1, 10 and 100, so 111 means exactly one registration of each; a
    // leftover second one of the middle procedure would give 121.
    EXPECT_EQ(calls.load(), 111) << "one registration of each left";
    for (TPoolNotificationProc proc : procs)
        GPoolNotifications().Unregister(proc);
    calls = 0;
    // After one Unregister each, nothing is called.
    SendPoolNotifications(pntDestroy, nullptr);
    EXPECT_EQ(calls.load(), 0) << "none left";
}
