/*
 * Runs work items on background tasks and reports each one back on the thread that called Execute.
 * Schedule puts an item into the core's Input collection. Each of the NumTasks stage tasks takes
 * items from Input in RunItems and runs the item's execute handler. It then calls the asynchronous
 * done handler on that task. An item whose configuration has a synchronous done handler then goes
 * into Output. Every insert into Output posts CWorkItemDoneMessage to a hidden window owned by the
 * Execute thread, and ObserverWndProc there drains Output and calls OnRequestDone. Cancellation is
 * one shared ID mark: any item whose ID is at or below the mark finds its token signalled the next
 * time the token is read. The fluent setters are meant to run before Execute, and WaitFor or
 * Terminate ends the run by completing Input.
 */
#include "tasks/WeftBackgroundWorker.h"

#include "platform/os/BlockRecycler.h"
#include "tasks/OsWin32.h"
#include "tasks/WeftBlockingCollection.h"
#include "tasks/WeftPipeline.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The observer created in Execute posts this message to the hidden window. The window procedure
// answers it by draining Output on the owner thread.
constexpr UINT CWorkItemDoneMessage = 0x0400;  // WM_USER: the output has items
// WParam carries the window handle, so a thread that is not the owner can still have the window
// freed on its own thread.
constexpr UINT CDeallocateMessage = 0x0401;    // free the window on its thread

// The handlers of an item's configuration; the configuration is one this
// unit made (Config, or the worker's defaults).
IWeftWorkItemConfigEx& WorkItemConfigEx(const PWeftWorkItemConfig& config)
{
    // A reference dynamic_cast throws std::bad_cast for a configuration not made by
    // TWeftWorkItemConfig. Both Config() and the worker's defaults are made by it, so both pass.
    return dynamic_cast<IWeftWorkItemConfigEx&>(*config);
}

// Three handlers kept under one mutex. Each setter returns shared_from_this so calls can be
// chained, which means every instance must be owned by a shared_ptr.
class TWeftWorkItemConfig final : public IWeftWorkItemConfig,
                                  public IWeftWorkItemConfigEx,
                                  public std::enable_shared_from_this<TWeftWorkItemConfig> {
public:
    TWeftWorkItemConfig() = default;
    // Copies the defaults' handlers once, so later changes to the worker's defaults do not reach a
    // configuration made earlier. Null defaults leave all three handlers empty.
    explicit TWeftWorkItemConfig(const std::shared_ptr<TWeftWorkItemConfig>& defaults)
    {
        if (defaults) {
            FOnExecute = defaults->GetOnExecute();
            FOnRequestDone = defaults->GetOnRequestDone();
            FOnRequestDone_Asy = defaults->GetOnRequestDone_Asy();
        }
    }
    PWeftWorkItemConfig OnExecute(const TWeftBackgroundWorkerDelegate& value) override
    {
        std::lock_guard lock(FLock);
        FOnExecute = value;
        return shared_from_this();
    }
    PWeftWorkItemConfig OnRequestDone(const TWeftWorkItemDoneDelegate& value) override
    {
        std::lock_guard lock(FLock);
        FOnRequestDone = value;
        return shared_from_this();
    }
    PWeftWorkItemConfig OnRequestDone_Asy(const TWeftWorkItemDoneDelegate& value) override
    {
        std::lock_guard lock(FLock);
        FOnRequestDone_Asy = value;
        return shared_from_this();
    }
    // Getters return a copy taken under the lock, so the caller runs the handler without holding
    // FLock while another thread may replace it.
    TWeftBackgroundWorkerDelegate GetOnExecute() override
    {
        std::lock_guard lock(FLock);
        return FOnExecute;
    }
    TWeftWorkItemDoneDelegate GetOnRequestDone() override
    {
        std::lock_guard lock(FLock);
        return FOnRequestDone;
    }
    TWeftWorkItemDoneDelegate GetOnRequestDone_Asy() override
    {
        std::lock_guard lock(FLock);
        return FOnRequestDone_Asy;
    }

private:
    std::mutex FLock;
    TWeftBackgroundWorkerDelegate FOnExecute;
    TWeftWorkItemDoneDelegate FOnRequestDone;
    TWeftWorkItemDoneDelegate FOnRequestDone_Asy;
};

// One request: fixed data and ID, a result written by the execute handler, and the stage task and
// per-task state that ran it. FLock guards every field that is not const or atomic.
class TWeftWorkItem final : public IWeftWorkItem, public IWeftWorkItemEx {
public:
    // cancelMark is the core's shared mark. The owner is held weakly, so a pending item does not
    // keep the owner-call target alive.
    TWeftWorkItem(const TWeftValue& data, int64_t uniqueID, std::shared_ptr<std::atomic<int64_t>> cancelMark,
                  std::weak_ptr<TWeftOwnerCalls> owner)
        : FCancelAllUpToID_ref(std::move(cancelMark)), FData(data), FOwner(std::move(owner)), FUniqueID(uniqueID)
    {
    }

    // The token is created on first use. Every read also applies the cancel mark, which is how
    // CancelAll reaches an item. With mark 5, item 3 gets its token signalled and item 7 does not;
    // a mark of 0 or less signals nothing.
    PWeftCancellationToken GetCancellationToken() override
    {
        PWeftCancellationToken token;
        {
            std::lock_guard lock(FLock);
            if (!FCancellationToken)
                FCancellationToken = CreateWeftCancellationToken();
            token = FCancellationToken;
        }
        const int64_t mark = FCancelAllUpToID_ref->load();
        if (mark > 0 && FUniqueID <= mark)
            token->Signal();
        return token;
    }
    TWeftValue GetData() override { return FData; }
    // A stored exception is detached and rethrown only once. The result is first set to a null
    // pointer, so a second call returns that value instead of throwing. The lock is released
    // before the rethrow.
    TWeftValue GetResult() override
    {
        std::unique_lock lock(FLock);
        if (FResult.IsException()) {
            std::exception_ptr e = FResult.DetachException();
            FResult.SetAsPointer(nullptr);
            lock.unlock();
            std::rethrow_exception(e);
        }
        return FResult;
    }
    bool GetSkipCompletionHandler() override { return FSkipCompletionHandler.load(); }
    PWeftTask GetTask() override
    {
        std::lock_guard lock(FLock);
        return FTask;
    }
    TWeftValue GetTaskState() override
    {
        std::lock_guard lock(FLock);
        return FTaskState;
    }
    int64_t GetUniqueID() override { return FUniqueID; }
    void SetResult(const TWeftValue& value) override
    {
        std::lock_guard lock(FLock);
        FResult = value;
    }
    void SetSkipCompletionHandler(bool value) override { FSkipCompletionHandler = value; }
    // Like GetResult, but hands the exception back instead of throwing it. Returns null when the
    // result holds no exception.
    std::exception_ptr DetachException() override
    {
        std::lock_guard lock(FLock);
        if (!FResult.IsException())
            return nullptr;
        std::exception_ptr e = FResult.DetachException();
        FResult.SetAsPointer(nullptr);
        return e;
    }
    // Returns the stored exception without removing it, so IsExceptional stays true afterwards.
    std::exception_ptr FatalException() override
    {
        std::lock_guard lock(FLock);
        return FResult.IsException() ? FResult.CastToExceptionDef(nullptr) : nullptr;
    }
    bool IsExceptional() override
    {
        std::lock_guard lock(FLock);
        return FResult.IsException();
    }
    // Runs fn through the owner's call queue with this item's token, so a cancelled item stops
    // waiting for the owner. Throws EWeftCallCancelled once the owner is gone.
    void Synchronize(const std::function<void()>& fn) override
    {
        const PWeftOwnerCalls owner = FOwner.lock();
        if (!owner)
            throw EWeftCallCancelled(QStringLiteral("Synchronous call target has ended"));
        owner->Call(fn, GetCancellationToken());
    }

    PWeftWorkItemConfig GetConfig() override
    {
        std::lock_guard lock(FLock);
        return FConfig;
    }
    void SetConfig(const PWeftWorkItemConfig& config) override
    {
        std::lock_guard lock(FLock);
        FConfig = config;
    }
    // RunItem calls this before the execute handler, so the handler can read the task running it
    // and that task's state.
    void SetTask(const PWeftTask& task, const TWeftValue& taskState) override
    {
        std::lock_guard lock(FLock);
        FTask = task;
        FTaskState = taskState;
    }

private:
    std::mutex FLock;
    std::shared_ptr<std::atomic<int64_t>> FCancelAllUpToID_ref;
    PWeftCancellationToken FCancellationToken;
    std::shared_ptr<IWeftWorkItemConfig> FConfig;
    const TWeftValue FData;
    std::weak_ptr<TWeftOwnerCalls> FOwner;
    TWeftValue FResult;
    std::atomic<bool> FSkipCompletionHandler{false};
    PWeftTask FTask;
    TWeftValue FTaskState;
    const int64_t FUniqueID;
};
using PWorkItemImpl = std::shared_ptr<TWeftWorkItem>;

// What the worker tasks share with the worker (the tasks never hold the
// worker itself, so releasing it is always the owner's decision).
struct TWorkerCore {
    // Input holds scheduled items. Output holds finished items that have a synchronous done
    // handler, plus stage exceptions, all waiting for the owner thread.
    PWeftBlockingCollection Input = CreateBlockingCollection();
    PWeftBlockingCollection Output = CreateBlockingCollection();
    // Shared by the worker and every item; it stays 0 until CancelAll stores an ID.
    std::shared_ptr<std::atomic<int64_t>> CancelMark = std::make_shared<std::atomic<int64_t>>(0);
    std::mutex RunningLock;
    // Weak pointers to the items whose handlers are running now, for SignalRunning. Being weak,
    // the list never keeps an item alive.
    std::vector<std::weak_ptr<TWeftWorkItem>> RunningItems;
    TWeftTaskInitializerDelegate TaskInitializer;
    TWeftTaskFinalizerDelegate TaskFinalizer;
    TWeftTaskDelegate OnStop;
    std::weak_ptr<IWeftBackgroundWorker> Worker;
    // The worker is the one stage of a pipeline, and its tasks are that
    // stage's: each gets the stage's five parameters (WeftSetStageParameters).
    PWeftResourceCount StageStopped;
    // Both counts are created with NumTasks in Execute. Each task that finishes allocates one, and
    // the task whose allocation leaves 0 is the last.
    PWeftResourceCount TotalStopped;
    PWeftCancellationToken Cancelled = CreateWeftCancellationToken();
    // Manual-reset event, created unset; it is set through WeftPipelineStopped when the last task
    // stops.
    THandle ShutDownComplete = CreateEvent(true, false);

    void StageLoop(const PWeftTask& task, IWeftPipelineStageEx& stage);
    // The stage's work: runs the items of input, hands finished ones to
    // output; the finalizer's or the loop's exception leaves it.
    void Execute(const PWeftTask& task, const PWeftBlockingCollection& input, const PWeftBlockingCollection& output);
    void RunItems(const PWeftTask& task, TWeftValue& state, const PWeftBlockingCollection& input,
                  const PWeftBlockingCollection& output);
    void RunItem(const PWeftTask& task, TWeftValue& state, const PWorkItemImpl& item,
                 const PWeftBlockingCollection& output);
    // What releasing the worker's pipeline does: its tasks' token is
    // signalled and both collections are completed.
    void Cancel()
    {
        // Completing both collections ends the tasks' enumeration of Input once it is empty, so
        // each task leaves RunItems.
        Cancelled->Signal();
        Input->CompleteAdding();
        Output->CompleteAdding();
    }
    // Signals the tokens of running items that the mark covers, so that an
    // item waiting in a synchronous call hears of it at once.
    void SignalRunning()
    {
        // Reading a token is what applies the mark. Items not yet started are checked when RunItem
        // reads their token.
        std::lock_guard lock(RunningLock);
        for (const auto& weak : RunningItems)
            if (const PWorkItemImpl item = weak.lock())
                item->GetCancellationToken();
    }
};

// The worker whose stage loop runs on this thread (see the destructor).
thread_local const TWorkerCore* tStageOf = nullptr;

// The initializer runs once per task with a fresh state, and that state is passed by reference to
// every item the task runs. If the initializer throws, neither the loop nor the finalizer runs.
void TWorkerCore::Execute(const PWeftTask& task, const PWeftBlockingCollection& input,
                          const PWeftBlockingCollection& output)
{
    const PWeftTask taskEx = task;
    // Plain calls, no destructors: a finalizer that raises while another
    // exception is on its way must not end the process.
    std::exception_ptr error;
    TWeftValue state;
    if (TaskInitializer)
        TaskInitializer(state);
    try {
        RunItems(taskEx, state, input, output);
    } catch (...) {
        error = std::current_exception();
    }
    // Runs however the loop ended; its own exception takes the place of
    // the loop's, as a raising cleanup does.
    try {
        if (TaskFinalizer)
            TaskFinalizer(state);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        std::rethrow_exception(std::exchange(error, nullptr));
}

// Runs the stage on this task's thread. Its exception is turned into a value in Output for the
// owner, and then the stop accounting is done.
void TWorkerCore::StageLoop(const PWeftTask& task, IWeftPipelineStageEx& stage)
{
    tStageOf = this;
    std::exception_ptr error;
    try {
        stage.Execute(task);
    } catch (...) {
        error = std::current_exception();
    }
    // Travels through the output and is raised on the owner thread; this
    // thread lets go of it as soon as it is handed over, so that the owner
    // normally holds the last reference.
    if (error)
        Output->TryAdd(TWeftValue(std::exchange(error, nullptr)));
    tStageOf = nullptr;
    // As in any pipeline stage: the last task completes the output, and
    // the last task of all calls the stop handler (a raising one becomes
    // the task's exception) and sets the shutdown event.
    if (StageStopped->Allocate() == 0)
        stage.GetOutput()->CompleteAdding();
    if (TotalStopped->Allocate() == 0)
        WeftPipelineStopped(OnStop, task, ShutDownComplete);
}

namespace {

// The worker's one pipeline stage, as its tasks read it from "Stage": its
// settings are the worker's, and its output is not throttled.
class TWorkerStage final : public TWeftStageSettings {
public:
    // One instance is shared by all tasks. It holds the core, so the core lives as long as any
    // task's delegate.
    TWorkerStage(std::shared_ptr<TWorkerCore> core, int numTasks, PWeftTaskConfig taskConfig)
        : FCore(std::move(core))
    {
        opsInput = FCore->Input;
        opsOutput = FCore->Output;
        opsNumTasks = numTasks;
        opsTaskConfig = std::move(taskConfig);
        // As NoThrottling leaves them.
        opsThrottleLow = -1;
        opsThrottleLowSat = -1;
    }
    void Execute(const PWeftTask& task) override { FCore->Execute(task, opsInput, opsOutput); }

private:
    const std::shared_ptr<TWorkerCore> FCore;
};

}  // namespace

// The enumerator waits on Input until an item arrives or adding is complete. A value that is
// neither empty nor an interface raises and ends this task's loop. Empty values and interfaces of
// another type are skipped.
void TWorkerCore::RunItems(const PWeftTask& task, TWeftValue& state, const PWeftBlockingCollection& input,
                           const PWeftBlockingCollection& output)
{
    const auto en = input->GetEnumerator();
    while (en->MoveNext()) {
        const TWeftValue value = en->Current();
        if (!value.IsInterface() && !value.IsEmpty())
            throw Exception(QStringLiteral("TWeftValue cannot be converted to interface"));
        if (const PWorkItemImpl item = std::dynamic_pointer_cast<TWeftWorkItem>(value.CastToInterfaceDef(nullptr)))
            RunItem(task, state, item, output);
    }
}

// Order per item: record task and state, register as running, check the token (which applies the
// mark), run the handler, unregister, call the asynchronous done handler on this thread, then hand
// the item to the owner. A cancelled item skips only the handler and still reaches the done
// handlers.
void TWorkerCore::RunItem(const PWeftTask& task, TWeftValue& state, const PWorkItemImpl& item,
                          const PWeftBlockingCollection& output)
{
    item->SetTask(task, state);
    IWeftWorkItemConfigEx& config = WorkItemConfigEx(item->GetConfig());
    {
        std::lock_guard lock(RunningLock);
        // Registering before the token check lets a CancelAll made while the handler runs signal
        // this item at once.
        RunningItems.push_back(item);
    }
    if (!item->GetCancellationToken()->IsSignalled()) {
        try {
            if (const TWeftBackgroundWorkerDelegate work = config.GetOnExecute())
                work(item);
        } catch (...) {
            // The handler's exception becomes the item's result; it reaches the owner through
            // GetResult or DetachException.
            item->SetResult(TWeftValue(std::current_exception()));
        }
    }
    {
        std::lock_guard lock(RunningLock);
        // Also drops entries whose items have already been released.
        RunningItems.erase(std::remove_if(RunningItems.begin(), RunningItems.end(),
                                          [&](const std::weak_ptr<TWeftWorkItem>& w) {
                                              const auto p = w.lock();
                                              return !p || p == item;
                                          }),
                           RunningItems.end());
    }
    if (!item->GetSkipCompletionHandler())
        if (const TWeftWorkItemDoneDelegate asy = config.GetOnRequestDone_Asy())
            asy(Worker.lock(), item);
    if (!item->GetSkipCompletionHandler() && config.GetOnRequestDone())
        output->TryAdd(TWeftValue(IInterfacePtr(item)));
}

// Owner-side object. It must be owned by a shared_ptr, as CreateBackgroundWorker does, because the
// setters and the window procedure use shared_from_this and weak_from_this.
class TWeftBackgroundWorker final : public IWeftBackgroundWorker,
                                    public std::enable_shared_from_this<TWeftBackgroundWorker> {
public:
    TWeftBackgroundWorker() : FDefaultConfig(std::make_shared<TWeftWorkItemConfig>())
    {
        // The stage neither handles exceptions nor hands them on as values.
        FCore->Input->ReraiseExceptions(true);
        FCore->Output->ReraiseExceptions(true);
        // Items mostly come one at a time from the owner, each a round trip
        // after the last: a waiting task does not spin hard, but watches
        // for the next item about as long as a round trip takes, yielding
        // its processor meanwhile, and only then sleeps.
        FCore->Input->SpinBeforeWaiting(false);
        FCore->Input->WatchBeforeWaiting_us(40);
    }

    // Released from a stage thread, it completes Input, lets the window go and cancels without
    // waiting, because waiting for its own task could never end. Released elsewhere, it waits
    // without limit for the tasks, then cancels.
    ~TWeftBackgroundWorker() override
    {
        if (tStageOf == FCore.get()) {
            // Released from inside its own work: nothing can wait here.
            FCore->Input->CompleteAdding();
            ReleaseWindow();
            FCore->Cancel();
            return;
        }
        Terminate(-1);
        FCore->Cancel();
    }

    PWeftWorkItem CreateWorkItem(const TWeftValue& data) override
    {
        // The counter value is cut to 32 bits unsigned and then widened, so IDs never go negative.
        // Counter 4294967297 gives ID 1.
        const int64_t id = int64_t(uint32_t(FUniqueID->Increment()));
        // Items come from the block recycler's allocator rather than the general heap.
        return std::allocate_shared<TWeftWorkItem>(TRecyclingAllocator<TWeftWorkItem>(), data, id, FCore->CancelMark,
                                                   FOwner);
    }
    // The counter's current value is the last ID handed out, so every item created so far is
    // covered.
    void CancelAll() override { CancelAll(int64_t(FUniqueID->Value())); }
    // Items already queued find the mark when RunItem reads their token. Running items are
    // signalled now.
    void CancelAll(int64_t upToUniqueID) override
    {
        FCore->CancelMark->store(upToUniqueID);
        FCore->SignalRunning();
    }
    // A new configuration seeded from the current defaults. Null passed to Schedule shares the
    // defaults object itself instead.
    PWeftWorkItemConfig Config() override { return std::make_shared<TWeftWorkItemConfig>(FDefaultConfig); }

    // The calling thread becomes the owner thread: the hidden window and the synchronous done
    // handlers run there. All tasks are created and given their stage parameters before any is
    // started, and Execute may run only once.
    PWeftBackgroundWorker Execute(const TWeftBackgroundWorkerDelegate& workItemDelegate) override
    {
        WeftAssert(FNumTasks >= 1, "TWeftBackgroundWorker.Execute: NumTasks must be at least 1");
        WeftAssert(FTasks.empty(), "TWeftBackgroundWorker.Execute: Worker is running already");
        FDefaultConfig->OnExecute(workItemDelegate);
        FCore->Worker = weak_from_this();
        FOwner = TWeftOwnerCalls::OfCurrentThread();
        std::weak_ptr<TWeftBackgroundWorker> weak = weak_from_this();
        // The procedure holds the worker weakly, so the window does not keep it alive. A wake-up
        // after the worker is gone is ignored.
        FWindow = OsAllocateHWnd([weak](TMessage& msg) {
            if (msg.Msg == CDeallocateMessage) {
                // OsDeallocateHWnd must run on the window's own thread, which is why ReleaseWindow
                // posts here from other threads.
                OsDeallocateHWnd(HWND(msg.WParam));
                return;
            }
            if (msg.Msg != CWorkItemDoneMessage)
                return;
            if (const std::shared_ptr<TWeftBackgroundWorker> self = weak.lock())
                self->ObserverWndProc();
            msg.Result = 1;
        });
        // Every finished item posts one wake-up; one wake-up drains all that
        // are there, so some find nothing left.
        FObserver.reset(CreateContainerWindowsMessageObserver(FWindow, CWorkItemDoneMessage, 0, 0));
        FCore->Output->ContainerSubject().Attach(FObserver.get(), coiNotifyOnAllInserts);

        FCore->StageStopped = CreateResourceCount(FNumTasks);
        FCore->TotalStopped = CreateResourceCount(FNumTasks);
        const std::shared_ptr<TWorkerCore> core = FCore;
        const auto stage = std::make_shared<TWorkerStage>(FCore, FNumTasks, FTaskConfig);
        // One task is named "Pipeline stage #1"; with 3 tasks the second is "Pipeline stage #1
        // worker 2".
        for (int i = 1; i <= FNumTasks; ++i) {
            QString name = QStringLiteral("Pipeline stage #1");
            if (FNumTasks > 1)
                name = QStringLiteral("%1 worker %2").arg(name).arg(i);
            const PWeftTaskControl task = CreateTask(
                TWeftTaskDelegate([core, stage](const PWeftTask& t) { core->StageLoop(t, *stage); }), name);
            // Ties each task to the core's token, so Cancel reaches running tasks.
            task->CancelWith(FCore->Cancelled);
            WeftSetStageParameters(task, stage, FCore->StageStopped, FCore->TotalStopped, FCore->Cancelled,
                                   FCore->ShutDownComplete);
            Parallel::ApplyConfig(FTaskConfig, task);
            task->Unobserved();
            FTasks.push_back(task);
        }
        for (const PWeftTaskControl& task : FTasks)
            Parallel::Start(task, FTaskConfig);
        return shared_from_this();
    }
    PWeftBackgroundWorker Finalize(const TWeftTaskFinalizerDelegate& taskFinalizer) override
    {
        FCore->TaskFinalizer = taskFinalizer;
        return shared_from_this();
    }
    PWeftBackgroundWorker Initialize(const TWeftTaskInitializerDelegate& taskInitializer) override
    {
        FCore->TaskInitializer = taskInitializer;
        return shared_from_this();
    }
    PWeftBackgroundWorker NumTasks(int numTasks) override
    {
        // A negative count is taken from the process's processor count: 8 processors and -2 give
        // 6. A result below 1 is caught by Execute's assertion.
        WeftAssert(numTasks != 0, "TWeftBackgroundWorker.NumTasks: NumTasks must not be 0");
        FNumTasks = numTasks > 0 ? numTasks : Environment()->Process()->Affinity()->Count() + numTasks;
        return shared_from_this();
    }
    PWeftBackgroundWorker OnRequestDone(const TWeftWorkItemDoneDelegate& handler) override
    {
        FDefaultConfig->OnRequestDone(handler);
        return shared_from_this();
    }
    PWeftBackgroundWorker OnRequestDone_Asy(const TWeftWorkItemDoneDelegate& handler) override
    {
        FDefaultConfig->OnRequestDone_Asy(handler);
        return shared_from_this();
    }
    PWeftBackgroundWorker OnStop(const std::function<void()>& stopCode) override
    {
        // Wraps a plain function in a task delegate that ignores the task.
        return OnStop(TWeftTaskDelegate([stopCode](const PWeftTask&) { stopCode(); }));
    }
    PWeftBackgroundWorker OnStop(const TWeftTaskDelegate& stopCode) override
    {
        FCore->OnStop = stopCode;
        return shared_from_this();
    }
    PWeftBackgroundWorker OnStopInvoke(const std::function<void()>& stopCode) override
    {
        // Hands stopCode to the stopping task's Invoke instead of calling it directly.
        return OnStop(TWeftTaskDelegate([stopCode](const PWeftTask& task) {
            if (const auto ex = task)
                ex->Invoke(stopCode);
        }));
    }
    void Schedule(const PWeftWorkItem& workItem, const PWeftWorkItemConfig& workItemConfig) override
    {
        const PWorkItemImpl item = std::dynamic_pointer_cast<TWeftWorkItem>(workItem);
        WeftAssert(item != nullptr, "TWeftBackgroundWorker.Schedule: Not a work item of a background worker");
        // Without a configuration the item uses the shared defaults, so defaults changed before it
        // runs still apply to it.
        item->SetConfig(workItemConfig ? workItemConfig : PWeftWorkItemConfig(FDefaultConfig));
        FCore->Input->Add(TWeftValue(IInterfacePtr(item)));
    }
    PWeftBackgroundWorker StopOn(const PWeftCancellationToken& token) override
    {
        FStopOn = token;
        return shared_from_this();
    }
    PWeftBackgroundWorker TaskConfig(const PWeftTaskConfig& config) override
    {
        FTaskConfig = config;
        return shared_from_this();
    }

    bool WaitFor(int64_t maxWait_ms) override
    {
        // Returns true at once when Execute has not run or Terminate has already let go of the
        // tasks.
        if (FTasks.empty())
            return true;
        // Completing Input lets each task finish after the items already queued; no item can be
        // scheduled afterwards.
        FCore->Input->CompleteAdding();
        // One deadline covers all tasks: with 1000 ms and a first task that takes 600 ms, the
        // second task gets 400 ms. A negative wait means no limit.
        const int64_t deadline = maxWait_ms < 0 ? -1 : OsTimeGetTime64() + maxWait_ms;
        for (const PWeftTaskControl& task : FTasks) {
            auto* internals = dynamic_cast<IWeftTaskControlInternals*>(task.get());
            DWORD wait = INFINITE;
            if (deadline >= 0) {
                const int64_t left = deadline - OsTimeGetTime64();
                wait = left > 0 ? DWORD(left) : 0;
            }
            if (WeftOwnerWait(internals->GetTerminatedEvent(), wait) != WAIT_OBJECT_0)
                return false;
        }
        return true;
    }

    bool Terminate(int64_t maxWait_ms) override
    {
        // On timeout nothing is released, so the call can be repeated.
        if (!WaitFor(maxWait_ms))
            return false;
        ReleaseWindow();
        // The tasks have ended: deliver what they left and let go of them.
        std::vector<PWeftTaskControl> tasks;
        tasks.swap(FTasks);
        // Only the owner thread terminates the tasks. Called from any other thread, the references
        // are just dropped.
        for (const PWeftTaskControl& task : tasks)
            if (IsOwnerThread())
                task->Terminate(0);
        return true;
    }

    PWeftOwnerCalls OwnerCalls() override { return FOwner.lock(); }

private:
    bool IsOwnerThread() const
    {
        const PWeftOwnerCalls owner = FOwner.lock();
        // Also false once the owner is gone.
        return owner && owner->ThreadID() == GetThreadId();
    }

    void ReleaseWindow()
    {
        if (FObserver) {
            // The observer is detached first, so no new wake-up is posted to a window that is
            // being freed.
            FCore->Output->ContainerSubject().Detach(FObserver.get(), coiNotifyOnAllInserts);
            FObserver.reset();
        }
        if (FWindow) {
            if (IsOwnerThread())
                OsDeallocateHWnd(FWindow);
            else
                PostMessage(FWindow, CDeallocateMessage, WPARAM(FWindow), 0);
            // Cleared on both paths, so a second call does nothing.
            FWindow = 0;
        }
    }

    void ObserverWndProc()
    {
        // Keeps the worker alive while a done handler might release the last outside reference.
        const PWeftBackgroundWorker self = shared_from_this();
        TWeftValue value;
        // A zero timeout drains what is there without blocking; a wake-up that finds Output empty
        // does nothing.
        while (FCore->Output->TryTake(value, 0)) {
            const PWorkItemImpl item = std::dynamic_pointer_cast<TWeftWorkItem>(value.CastToInterfaceDef(nullptr));
            // Resetting the value lets the collection's reference go before the handler runs.
            value = TWeftValue();
            if (!item)
                continue;
            if (const TWeftWorkItemDoneDelegate done = WorkItemConfigEx(item->GetConfig()).GetOnRequestDone())
                done(self, item);
        }
    }

    std::shared_ptr<TWorkerCore> FCore = std::make_shared<TWorkerCore>();
    std::shared_ptr<TWeftWorkItemConfig> FDefaultConfig;
    int FNumTasks = 1;
    // Posts to FWindow; it exists only between Execute and ReleaseWindow.
    std::unique_ptr<TWeftContainerWindowsMessageObserver> FObserver;
    std::weak_ptr<TWeftOwnerCalls> FOwner;
    PWeftCancellationToken FStopOn;
    PWeftTaskConfig FTaskConfig;
    // Starts at 0, so the first item gets ID 1.
    PWeftCounter FUniqueID = CreateCounter(0);
    HWND FWindow = 0;
    // Empty before Execute and after Terminate; Execute and WaitFor use this as the not-running
    // state.
    std::vector<PWeftTaskControl> FTasks;
};

}  // namespace

PWeftBackgroundWorker CreateBackgroundWorker()
{
    // make_shared is required because the worker uses shared_from_this.
    return std::make_shared<TWeftBackgroundWorker>();
}
