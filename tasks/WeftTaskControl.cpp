// Task control: the owner's handle of a task (see WeftTask.h).

#include "platform/os/BlockRecycler.h"
#include "tasks/WeftEventMonitor.h"
#include "tasks/WeftHooks.h"
#include "tasks/WeftInit.h"
#include "tasks/WeftOwnerCall.h"
#include "tasks/WeftTask.h"
#include "tasks/WeftTaskGroup.h"
#include "tasks/WeftThreadPool.h"

#include <limits>
#include <thread>
#include <vector>

namespace {

// The dedicated thread of a task started with Run.
struct TWeftThread {
    std::thread Thread;
    THandle Finished = CreateEvent(true, false);
    ~TWeftThread()
    {
        // A thread that was never started, or was already joined or detached, needs nothing here.
        if (!Thread.joinable())
            return;
        // A thread that never ended is left to end by itself: it holds
        // references to everything it uses.
        if (WaitForSingleObject(Finished, 0) == WAIT_OBJECT_0)
            Thread.join();
        else
            Thread.detach();
    }
};

// Must be owned by a shared pointer, as MakeTask does: Self() uses shared_from_this, so every
// chained call returns this same object as a PWeftTaskControl.
class TWeftTaskObject final : public IWeftTaskControlSharedInfo,
                              public IWeftTaskControlInternals,
                              public std::enable_shared_from_this<TWeftTaskObject> {
public:
    // The three raw pointers point into the parts block, which otcParts keeps alive for the
    // handle's whole life, so they never dangle while this object exists.
    TWeftTaskObject(PWeftTaskParts parts, const QString& taskName)
        : otcParts(std::move(parts)),
          otcExecutor(&otcParts->Executor),
          otcSharedInfo(&otcParts->Info),
          otcParameters(&otcParts->Params)
    {
        // Every new task starts with forced execution on; Enforced(false) is the only way to clear
        // it.
        otcExecutor->SetOptions(tcoForceExecution);
        otcSharedInfo->ostiTaskName = taskName;
        // The unique id comes from a process-wide increment; SetMonitor later splits it across
        // WPARAM and LPARAM of the window message.
        otcSharedInfo->ostiUniqueID = WeftUID.Increment();
    }

    // The monitor goes first, so no handler of this object can run while it is being torn down.
    // Only a task with its own thread is waited for here; a pooled task is not.
    ~TWeftTaskObject() override
    {
        DestroyMonitor(/*fromDestructor*/ true);
        // No other thread can reach a handle that is being destroyed: no lock.
        if (otcThread) {
            // With an infinite wait WaitFor returns on either handle. If the terminated event
            // fires before Finished, the TWeftThread destructor detaches instead of joining.
            TerminateInternal(INFINITE, /*fromDestructor*/ true);
            otcThread.reset();
        }
    }

    // --- Queries ------------------------------------------------------------------

    PWeftCancellationToken GetCancellationToken() override { return otcSharedInfo->CancellationToken(); }
    // Channel() with its default create=true makes the queues on first call. Every Invoke below
    // therefore creates the channel when none exists yet.
    PWeftCommunicationEndpoint GetComm() override
    {
        return otcSharedInfo->Channel()->Endpoint1();
    }
    int32_t GetExitCode() override { return otcExecutor->GetExitCode(); }
    QString GetExitMessage() override { return otcExecutor->GetExitMessage(); }
    // A shared copy of the lock; it is null when WithLock was never called.
    std::shared_ptr<TSynchroObject> GetLock() override { return otcSharedInfo->ostiLock; }
    // The header declares no parameter for Finished beyond this call; the thread body sets it as
    // its very last step, after the destroy notification, and WaitFor waits on it next to the
    // terminated event.
    QString GetName() override { return otcSharedInfo->ostiTaskName; }
    int64_t GetUniqueID() override { return otcSharedInfo->ostiUniqueID; }
    std::shared_ptr<TWeftValueContainer> GetParam() override
    {
        // The aliasing constructor: the result points at Params but keeps the whole parts block
        // alive, so it stays valid after this handle is gone.
        return std::shared_ptr<TWeftValueContainer>(otcParts, otcParameters);
    }
    std::exception_ptr GetFatalException() override { return otcExecutor->GetException(); }
    // After this call, GetFatalException returns null until the executor stores another exception.
    std::exception_ptr DetachException() override
    {
        std::exception_ptr e = otcExecutor->GetException();
        otcExecutor->SetException(nullptr);
        return e;
    }
    // Same aliasing as GetParam: the shared info lives as long as any returned pointer.
    PWeftSharedTaskInfo GetSharedInfo() override { return PWeftSharedTaskInfo(otcParts, otcSharedInfo); }
    PWeftTaskImpl GetTaskSide() override
    {
        // Taken under the start lock because Run and Schedule set otcTask under it, a chained task
        // even from its predecessor's thread.
        std::lock_guard lock(otcStartLock);
        return otcTask;
    }
    THandle GetTerminatedEvent() override { return otcSharedInfo->ostiTerminatedEvent.Handle(); }
    TWeftTaskControlInternalDebugFlags GetDebugFlags() override { return otcDebugFlags; }
    void SetDebugFlags(TWeftTaskControlInternalDebugFlags value) override { otcDebugFlags = value; }

    // --- Configuration ------------------------------------------------------------

    TWeftValue GetUserDataVal(const TWeftValue& idx) override
    {
        // Any of the three string kinds reads by name. Everything else goes through
        // UserDataPosition, which throws for indices that are neither integer nor variant.
        if (IsUserDataName(idx))
            return otcUserData.GetItem(idx.CastToString());
        return otcUserData.GetItem(UserDataPosition(idx));
    }
    void SetUserDataVal(const TWeftValue& idx, const TWeftValue& value) override
    {
        // By name the value is added under that name; by position it is inserted at that index.
        if (IsUserDataName(idx))
            otcUserData.Add(value, idx.CastToString());
        else
            otcUserData.Insert(UserDataPosition(idx), value);
    }
    PWeftTaskControl SetUserData(const TWeftValue& idx, const TWeftValue& value) override
    {
        SetUserDataVal(idx, value);
        return Self();
    }

    PWeftTaskControl Alertable() override
    {
        // Options are a bit set; OR-ing keeps earlier flags such as tcoForceExecution.
        otcExecutor->SetOptions(otcExecutor->GetOptions() | tcoAlertableWait);
        return Self();
    }
    PWeftTaskControl MsgWait(DWORD wakeMask) override
    {
        otcExecutor->SetWakeMask(wakeMask);
        otcExecutor->SetOptions(otcExecutor->GetOptions() | tcoMessageWait);
        return Self();
    }
    PWeftTaskControl CancelWith(const PWeftCancellationToken& token) override
    {
        // Run and Schedule lock the parameters before anything else, so IsLocked tells whether the
        // task was started.
        if (otcParameters->IsLocked())
            throw Exception(QStringLiteral(
                "TWeftTaskControl.CancelWith: Cancellation token can only be set before the task is started"));
        otcSharedInfo->SetCancellationToken(token);
        return Self();
    }
    PWeftTaskControl ChainTo(const PWeftTaskControl& task, bool ignoreErrors) override
    {
        // Task and flag are written under ostiLock_, the lock guarding the chain. The release
        // store on ostiChained publishes them to an end of life that checks the flag before taking
        // any lock.
        std::lock_guard lock(otcSharedInfo->ostiLock_);
        otcSharedInfo->ostiChainTo = task;
        otcSharedInfo->ostiChainIgnoreErrors = ignoreErrors;
        otcSharedInfo->ostiChained.store(true, std::memory_order_release);
        return Self();
    }
    // An interval of 0 with message id 0 clears the timer, the same form TWeftTask::ClearTimer
    // uses.
    PWeftTaskControl ClearTimer(int32_t timerID) override { return SetTimer(timerID, 0, TWeftMessageID(0)); }
    PWeftTaskControl Enforced(bool forceExecution) override
    {
        TWeftTaskControlOptions o = otcExecutor->GetOptions();
        // For example, with o = alertable|force and forceExecution false, only the alertable bit
        // remains.
        o = forceExecution ? (o | tcoForceExecution) : (o & ~TWeftTaskControlOptions(tcoForceExecution));
        otcExecutor->SetOptions(o);
        return Self();
    }
    // A null TWeftValue stands for "no value".
    PWeftTaskControl Invoke(void* methodAddress) override { return Invoke(methodAddress, TWeftValue()); }
    PWeftTaskControl Invoke(void* methodAddress, std::initializer_list<TWeftVarRec> msgData) override
    {
        return Invoke(methodAddress, TWeftValue::Create(msgData));
    }
    PWeftTaskControl Invoke(void* methodAddress, const TWeftValue& msgData) override
    {
        // Sent on endpoint 1, the owner's end; the task side reads the message and calls the
        // method on its own thread.
        GetComm()->Send(TWeftInternalAddressMsg::CreateMessage(methodAddress, msgData));
        return Self();
    }
    PWeftTaskControl Invoke(const QString& methodName) override { return Invoke(methodName, TWeftValue()); }
    PWeftTaskControl Invoke(const QString& methodName, std::initializer_list<TWeftVarRec> msgData) override
    {
        return Invoke(methodName, TWeftValue::Create(msgData));
    }
    PWeftTaskControl Invoke(const QString& methodName, const TWeftValue& msgData) override
    {
        GetComm()->Send(TWeftInternalStringMsg::CreateMessage(methodName, msgData));
        return Self();
    }
    PWeftTaskControl Invoke(const TWeftTaskControlInvokeFunction& remoteFunc) override
    {
        // The procedure travels as a message; the task runs it when it reads its queue.
        GetComm()->Send(TWeftInternalFuncMsg::CreateMessage(remoteFunc));
        return Self();
    }
    PWeftTaskControl Invoke(const TWeftTaskControlInvokeFunctionEx& remoteFunc) override
    {
        GetComm()->Send(TWeftInternalFuncMsg::CreateMessage(remoteFunc));
        return Self();
    }
    PWeftTaskControl Join(const PWeftTaskGroup& group) override
    {
        // The group gets this same handle, so it holds a reference to the object.
        group->Add(Self());
        return Self();
    }
    PWeftTaskControl Leave(const PWeftTaskGroup& group) override
    {
        group->Remove(Self());
        return Self();
    }
    PWeftTaskControl MonitorWith(const PWeftTaskControlMonitor& monitor) override
    {
        monitor->Monitor(Self());
        return Self();
    }
    PWeftTaskControl NUMANode(int numaNode) override
    {
        TWeftTaskExecutor::VerifyNUMANode(numaNode);
        // Stored in the shared info, which the task side also holds.
        otcSharedInfo->ostiNUMANode = numaNode;
        return Self();
    }
    PWeftTaskControl ProcessorGroup(int processorGroup) override
    {
        TWeftTaskExecutor::VerifyProcessorGroup(processorGroup);
        otcSharedInfo->ostiProcessorGroup = processorGroup;
        return Self();
    }
    PWeftTaskControl OnMessage(const PWeftMessageDispatcher& eventDispatcher) override
    {
        // A dispatcher is kept under the reserved internal id. ForwardTaskMessage hands every
        // message to all such entries before looking for a per-id handler.
        return AddMessageExec(CWeftInternalMessageID, std::make_shared<TWeftMessageExec>(eventDispatcher));
    }
    PWeftTaskControl OnMessage(const TWeftTaskMessageEvent& eventHandler) override
    {
        // GeneralExec makes the general exec on first use; a later call sets the handler on that
        // same exec and replaces the earlier one.
        GeneralExec().SetOnMessage(eventHandler);
        // Handlers are delivered through an event monitor. CreateInternalMonitor makes one only
        // when none exists yet.
        CreateInternalMonitor();
        return Self();
    }
    PWeftTaskControl OnMessage(uint16_t msgID, const TWeftTaskMessageEvent& eventHandler) override
    {
        // Per-id handlers are appended. Duplicates for one id are kept, but ForwardTaskMessage
        // uses only the first one registered.
        return AddMessageExec(msgID, std::make_shared<TWeftMessageExec>(eventHandler));
    }
    PWeftTaskControl OnMessage(uint16_t msgID, const PWeftMessageExec& eventHandler) override
    {
        return AddMessageExec(msgID, eventHandler);
    }
    PWeftTaskControl OnMessage(const TWeftOnMessageFunction& eventHandler) override
    {
        GeneralExec().SetOnMessage(eventHandler);
        CreateInternalMonitor();
        return Self();
    }
    PWeftTaskControl OnMessage(uint16_t msgID, const TWeftOnMessageFunction& eventHandler) override
    {
        return AddMessageExec(msgID, std::make_shared<TWeftMessageExec>(eventHandler));
    }
    PWeftTaskControl OnTerminated(const TWeftOnTerminatedFunction& eventHandler) override
    {
        TerminatedExec().SetOnTerminated(eventHandler);
        CreateInternalMonitor();
        return Self();
    }
    PWeftTaskControl OnTerminated(const TWeftOnTerminatedFunctionSimple& eventHandler) override
    {
        // Read through this at call time, so a later simple handler replaces the earlier one. The
        // wrapper lives in otcOnTerminatedExec, which this object owns.
        otcOnTerminatedSimple = eventHandler;
        return OnTerminated(TWeftOnTerminatedFunction([this](const PWeftTaskControl&) {
            if (otcOnTerminatedSimple)
                otcOnTerminatedSimple();
        }));
    }
    PWeftTaskControl OnTerminated(const TWeftTaskTerminatedEvent& eventHandler) override
    {
        TerminatedExec().SetOnTerminated(eventHandler);
        CreateInternalMonitor();
        return Self();
    }
    PWeftTaskControl SetParameter(const QString& paramName, const TWeftValue& paramValue) override
    {
        otcParameters->Add(paramValue, paramName);
        return Self();
    }
    PWeftTaskControl SetParameter(const TWeftValue& paramValue) override
    {
        otcParameters->Add(paramValue);
        return Self();
    }
    PWeftTaskControl SetParameters(const std::vector<TWeftValue>& parameters) override
    {
        // AssignNamed replaces all parameters with the name/value pairs.
        otcParameters->AssignNamed(parameters);
        return Self();
    }
    PWeftTaskControl SetPriority(TWeftThreadPriority threadPriority) override
    {
        otcExecutor->SetPriority(threadPriority);
        return Self();
    }
    PWeftTaskControl SetQueueSize(int numMessages) override
    {
        // The queues are made when first used, but they count as made once
        // the task started or is watched: a size set later would reach a
        // running task only at its first message.
        if (GetTaskSide() || !otcSharedInfo->SetQueueLength(numMessages))
            throw Exception(QStringLiteral("TWeftTaskControl.SetQueueSize: Cannot set queue size. Queue already exists"));
        return Self();
    }
    PWeftTaskControl SetTimer(int timerID, DWORD interval_ms, const TWeftMessageID& timerMessage) override
    {
        // Goes straight to the executor, before or after the start.
        otcExecutor->Asy_SetTimer(timerID, interval_ms, timerMessage);
        return Self();
    }
    PWeftTaskControl TerminateWhen(const THandle& event) override
    {
        otcExecutor->TerminateWhen(event);
        return Self();
    }
    PWeftTaskControl TerminateWhen(const PWeftCancellationToken& token) override
    {
        // The token is held here so the handle passed to the executor stays valid as long as this
        // task control lives.
        otcTerminateTokens.push_back(token);
        otcExecutor->TerminateWhen(token->Handle());
        return Self();
    }
    PWeftTaskControl Unobserved() override
    {
        // Only makes the pooled monitor; no handler is added.
        CreateInternalMonitor();
        return Self();
    }
    PWeftTaskControl WithCounter(const PWeftCounter& counter) override
    {
        otcSharedInfo->ostiCounter = counter;
        return Self();
    }
    PWeftTaskControl WithLock(TSynchroObject* lock, bool autoDestroyLock) override
    {
        // With autoDestroyLock the shared pointer deletes the object with its last holder.
        // Otherwise a no-op deleter leaves the object to the caller.
        if (autoDestroyLock)
            otcSharedInfo->ostiLock.reset(lock);
        else
            otcSharedInfo->ostiLock = std::shared_ptr<TSynchroObject>(lock, [](TSynchroObject*) {});
        return Self();
    }
    PWeftTaskControl WithLock(const std::shared_ptr<TSynchroObject>& lock) override
    {
        otcSharedInfo->ostiLock = lock;
        return Self();
    }
    // The section's padded lock is what the task and Lock use: taking it
    // there leaves the section's own lock count alone. The section stays
    // alive as long as the task holds its lock.
    PWeftTaskControl WithLock(const std::shared_ptr<IWeftCriticalSection>& lock) override
    {
        // Aliasing again: the pointer owns the section but points at its sync object. A null
        // section clears the lock.
        otcSharedInfo->ostiLock =
            lock ? std::shared_ptr<TSynchroObject>(lock, lock->GetSyncObj()) : std::shared_ptr<TSynchroObject>();
        return Self();
    }

    // --- Monitor --------------------------------------------------------------------

    PWeftTaskControl SetMonitor(HWND hWindow) override
    {
        // Refused only for a started task without a monitor. A started task that already has one
        // falls through to the same-window check, so repeated calls with the same window pass.
        if (!otcSharedInfo->ostiMonitor && GetTaskSide())
            throw Exception(
                QStringLiteral("TWeftTaskControl.SetMonitor: Monitor can only be assigned while task is not running"));
        // The channel lock is taken first, then the monitor lock: the order InstallMonitor
        // requires.
        const std::unique_lock channelLock = otcSharedInfo->LockChannel();
        std::lock_guard lock(otcSharedInfo->ostiMonitorLock);
        if (!otcSharedInfo->ostiMonitor) {
            // The id is split into its low and high 32 bits. For example, 0x100000005 gives WPARAM
            // 5 and LPARAM 1.
            const uint64_t id = uint64_t(otcSharedInfo->ostiUniqueID);
            otcSharedInfo->InstallMonitor(std::unique_ptr<TWeftContainerWindowsMessageObserver>(
                CreateContainerWindowsMessageObserver(hWindow, CWeftTaskMsg_NewMessage, WPARAM(uint32_t(id)),
                                                      LPARAM(id >> 32))));
        } else if (otcSharedInfo->ostiMonitor->GetHandle() != hWindow) {
            throw Exception(QStringLiteral("TWeftTaskControl.SetMonitor: Task can be only monitored with a single monitor"));
        }
        // Activated on every successful call, also when the monitor already existed.
        otcSharedInfo->ostiMonitor->Activate();
        return Self();
    }

    PWeftTaskControl RemoveMonitor() override
    {
        RemoveObserver();
        // A Terminate asked for from inside a handler was postponed by TerminateInternal. It runs
        // here, waiting without limit.
        if (otcDelayedTerminate) {
            otcDelayedTerminate = false;
            Terminate(INFINITE);
        }
        return Self();
    }

    // --- Running --------------------------------------------------------------------

    PWeftTaskControl Run() override
    {
        // Locking the parameters marks the task as started; from here CancelWith refuses.
        otcParameters->Lock();
        // A chained task is started from its predecessor's thread.
        std::lock_guard lock(otcStartLock);
        // Throws when already started. Nothing else has been changed at that point, so the running
        // thread and otcThread stay as they were.
        CreateTaskSide();
        auto thread = std::make_shared<TWeftThread>();
        const PWeftTaskImpl task = otcTask;
        const QString name = otcSharedInfo->ostiTaskName;
        const THandle finished = thread->Finished;
        otcThread = thread;
        // The lambda captures the task side, the name and the event by value, never this. The
        // thread does not touch the handle, so the handle may be freed while the thread runs.
        thread->Thread = std::thread([task, name, finished] {
            SendThreadNotifications(tntCreate, name);
            try {
                // Execute runs the executor, then the end of life, which announces the end and
                // starts a chained task.
                task->Execute();
            } catch (...) {
                // Only a chained task that could not start gets here; a
                // thread has nobody to tell.
            }
            SendThreadNotifications(tntDestroy, name);
            // Set last, so TWeftThread's destructor joins only a thread whose body is already
            // done.
            SetEvent(finished);
        });
        return Self();
    }

    PWeftTaskControl Schedule(const PWeftThreadPool& threadPool) override
    {
        otcParameters->Lock();
        // By reference: every copy of a pool's reference is an atomic
        // operation on a counter that all its tasks share.
        const PWeftThreadPool global = threadPool ? nullptr : GlobalWeftThreadPool();
        // A reference either to the argument or to the local global; both outlive every use below.
        const PWeftThreadPool& pool = threadPool ? threadPool : global;
        PWeftTaskImpl taskSide;
        {
            std::lock_guard lock(otcStartLock);
            // Kept so a timed-out Terminate can cancel the task in this pool, and so the pool
            // lives while the task does.
            otcOwningPool = pool;
            CreateTaskSide();
            taskSide = otcTask;
        }
        // When Scheduler() gives null, the pool object itself is tried as a scheduler. Should that
        // throw too, the task side already exists, so a later Run or Schedule throws as started.
        IWeftThreadPoolScheduler* scheduler = pool->Scheduler();
        if (!scheduler)
            scheduler = dynamic_cast<IWeftThreadPoolScheduler*>(pool.get());
        if (!scheduler)
            throw Exception(QStringLiteral("TWeftTaskControl.Schedule: The pool cannot schedule tasks"));
        PWeftTaskControl self = Self();
        scheduler->Schedule(self, taskSide);
        return self;
    }

    void Stop() override
    {
        // Only asks the task to end: the flag, then the event; nothing waits.
        otcSharedInfo->ostiTerminating = true;
        otcSharedInfo->ostiTerminateEvent.Set();
    }

    bool WaitFor(DWORD maxWait_ms) override
    {
        // The terminated event is index 0 and the thread's Finished is index 1; either one counts
        // as the end.
        std::vector<THandle> handles{otcSharedInfo->ostiTerminatedEvent.Handle()};
        // Only a task started with Run has a Finished event; a pooled task waits on the terminated
        // event alone.
        if (const auto thread = Thread())
            handles.push_back(thread->Finished);
        const DWORD r = WeftOwnerWait(handles, maxWait_ms);
        return r == WAIT_OBJECT_0 || r == WAIT_OBJECT_0 + 1;
    }

    bool WaitForInit() override { return otcExecutor->WaitForInit(); }

    bool Terminate(DWORD maxWait_ms) override { return TerminateInternal(maxWait_ms, false); }

    // --- Delivery (owner thread) ------------------------------------------------------

    bool FilterMessage(TWeftMessage& msg) override
    {
        if (msg.MsgID != CWeftInternalMessageID)
            return false;
        // The reserved id is the framework's own: whatever it carries, no
        // handler of the owner sees it.
        TWeftTaskInvokeFunction func;
        // A message of the reserved id that holds no procedure, or an empty one, is still
        // swallowed.
        if (TWeftInternalFuncMsg::UnpackMessage(msg, func) && func)
            func();
        return true;
    }

    void ForwardTaskMessage(TWeftMessage& msg) override
    {
        // Internal messages reaching the owner only ever carry a task's
        // procedure; anything else of that id is not meant for handlers.
        if (msg.MsgID == CWeftInternalMessageID) {
            FilterMessage(msg);
            return;
        }
        // Self is held across the handlers, so a handler that drops the last outside reference
        // cannot free this object in mid-loop.
        const PWeftTaskControl self = Self();
        // Handlers may register more handlers meanwhile: walk by position
        // and hold each exec while it runs.
        for (size_t i = 0; i < otcOnMessageList.size(); ++i) {
            if (otcOnMessageList[i].first != CWeftInternalMessageID)
                continue;
            // A copy, so the exec stays alive even if the handler changes the list.
            const PWeftMessageExec dispatcher = otcOnMessageList[i].second;
            TInHandler guard(*this);
            dispatcher->OnMessage(self, msg);
        }
        PWeftMessageExec exec;
        // No handler runs during this search, so range iteration is fine here. The first match in
        // registration order wins.
        for (const auto& entry : otcOnMessageList)
            if (entry.first == msg.MsgID) {
                exec = entry.second;
                break;
            }
        // The general handler takes any id without a handler of its own.
        if (!exec)
            exec = otcOnMessageExec;
        if (!exec)
            return;
        TInHandler guard(*this);
        exec->OnMessage(self, msg);
    }

    void ForwardTaskTerminated() override
    {
        if (!otcOnTerminatedExec)
            return;
        // Copied so the exec stays alive even if the handler replaces it while running.
        const PWeftMessageExec exec = otcOnTerminatedExec;
        const PWeftTaskControl self = Self();
        TInHandler guard(*this);
        exec->OnTerminated(self);
    }

private:
    // Marks a running handler (also one nested in another) and restores
    // the mark afterwards, also when the handler raises.
    struct TInHandler {
        TWeftTaskObject& C;
        bool Previous;
        // The previous mark is saved first, so a nested handler's exit leaves the outer one still
        // marked.
        explicit TInHandler(TWeftTaskObject& c) : C(c), Previous(c.otcInEventHandler) { C.otcInEventHandler = true; }
        ~TInHandler() { C.otcInEventHandler = Previous; }
    };

    PWeftTaskControl AddMessageExec(uint16_t msgID, const PWeftMessageExec& exec)
    {
        // A null exec is refused before anything is stored.
        if (!exec)
            throw Exception(QStringLiteral("TWeftTaskControl.OnMessage: Handler is not assigned"));
        otcOnMessageList.emplace_back(msgID, exec);
        CreateInternalMonitor();
        return Self();
    }
    TWeftMessageExec& GeneralExec()
    {
        if (!otcOnMessageExec)
            otcOnMessageExec = std::make_shared<TWeftMessageExec>();
        return *otcOnMessageExec;
    }
    TWeftMessageExec& TerminatedExec()
    {
        if (!otcOnTerminatedExec)
            otcOnTerminatedExec = std::make_shared<TWeftMessageExec>();
        return *otcOnTerminatedExec;
    }
    static bool IsUserDataName(const TWeftValue& idx)
    {
        // All three string kinds index by name.
        return idx.IsString() || idx.IsWideString() || idx.IsAnsiString();
    }
    // The position an integer or variant index stands for.
    static int UserDataPosition(const TWeftValue& idx)
    {
        if (!idx.IsInteger() && !idx.IsVariant())
            throw Exception(QStringLiteral("UserData can only be indexed by integer or string."));
        // A variant index is read as a 64-bit integer.
        const int64_t position = idx.CastToInt64();
        // The range is 0 to INT32_MAX. For example, 5 gives position 5, while -1 and 2147483648
        // both throw.
        if (position < 0 || position > std::numeric_limits<int32_t>::max())
            throw Exception(QStringLiteral("UserData index %1 is out of range").arg(position));
        return int(position);
    }

    PWeftTaskControl Self() { return shared_from_this(); }
    std::shared_ptr<TWeftThread> Thread()
    {
        std::lock_guard lock(otcStartLock);
        return otcThread;
    }

    void CreateTaskSide()
    {
        // A second Run or Schedule ends here.
        if (otcTask)
            throw Exception(QStringLiteral("TWeftTaskControl: Task has been started already"));
        // The task side shares this handle's parts block; its memory block comes from the
        // recycling allocator.
        otcTask = std::allocate_shared<TWeftTask>(TRecyclingAllocator<TWeftTask>(), otcParts);
    }

    void CreateInternalMonitor()
    {
        if (otcEventMonitor)
            return;
        // Marks the monitor as taken from the pool, so DestroyMonitor returns it there.
        otcEventMonitorInternal = true;
        otcEventMonitor = GTaskControlEventMonitorPool().Allocate();
        otcEventMonitor->Monitor(Self());
    }

    void RemoveObserver()
    {
        // The observer is moved out under the monitor lock and detached after that lock is
        // released. Channel(false) takes the channel lock, and taking it while holding the monitor
        // lock would reverse SetMonitor's order.
        std::unique_ptr<TWeftContainerWindowsMessageObserver> observer;
        {
            std::lock_guard lock(otcSharedInfo->ostiMonitorLock);
            observer = std::move(otcSharedInfo->ostiMonitor);
        }
        // With no channel, nothing to detach: the observer was never attached.
        if (observer)
            if (const PWeftTwoWayChannel channel = otcSharedInfo->Channel(false))
                channel->Endpoint2()->Writer()->ContainerSubject().Detach(observer.get(), coiNotifyOnAllInserts);
    }

    void DestroyMonitor(bool fromDestructor)
    {
        if (!otcEventMonitor)
            return;
        const PWeftEventMonitor monitor = std::move(otcEventMonitor);
        otcEventMonitor.reset();
        // The monitor's own Detach is used only on the monitor's thread and outside the
        // destructor. Self() relies on shared_from_this, which does not work during destruction.
        if (!fromDestructor && monitor->ThreadID() == GetThreadId())
            monitor->Detach(Self());  // also removes the observer
        else
            RemoveObserver();
        // Only a monitor taken from the pool goes back to it.
        if (otcEventMonitorInternal)
            GTaskControlEventMonitorPool().Release(monitor);
        otcEventMonitorInternal = false;
    }

    bool TerminateInternal(DWORD maxWait_ms, bool fromDestructor)
    {
        // Inside a handler the terminate is postponed and reported as success; RemoveMonitor runs
        // it later.
        if (otcInEventHandler && !fromDestructor) {
            otcDelayedTerminate = true;
            return true;
        }
        // The executor's flag is set first; Stop then sets the shared flag and the event.
        otcExecutor->SetTerminating(true);
        Stop();
        const PWeftTaskImpl task = GetTaskSide();
        bool result = true;
        // A task that was never started is not waited for, and the result stays true.
        if (task)
            result = WaitFor(maxWait_ms);
        // Handlers see every message the task sent.
        if (const PWeftTwoWayChannel channel = fromDestructor ? nullptr : otcSharedInfo->Channel(false)) {
            TWeftMessage msg;
            while (channel->Endpoint1()->Receive(msg))
                ForwardTaskMessage(msg);
        }
        // Only a pooled monitor on this very thread is flushed and released here.
        if (!fromDestructor && otcEventMonitor && otcEventMonitorInternal &&
            otcEventMonitor->ThreadID() == GetThreadId()) {
            const PWeftEventMonitor monitor = otcEventMonitor;
            monitor->ProcessMessages();
            DestroyMonitor(false);
        }
        // On a timeout the task is let go: an own thread is abandoned, a pooled task cancelled by
        // its id.
        if (!result) {
            std::unique_lock lock(otcStartLock);
            if (otcThread) {
                // Dropping the thread object makes its destructor detach, because Finished is not
                // set yet.
                otcThread.reset();  // abandoned, never killed
            } else if (const PWeftThreadPool pool = std::move(otcOwningPool)) {
                otcOwningPool.reset();
                lock.unlock();
                pool->Cancel(otcSharedInfo->ostiUniqueID);
            }
        }
        // Handlers are dropped only after the final delivery above, so later messages reach no
        // handler.
        if (!fromDestructor) {
            otcOnMessageList.clear();
            otcOnMessageExec = nullptr;
            otcOnTerminatedExec = nullptr;
        }
        return result;
    }

    PWeftTaskParts otcParts;
    // Into otcParts.
    TWeftTaskExecutor* const otcExecutor;
    TWeftSharedTaskInfo* const otcSharedInfo;
    TWeftValueContainer* const otcParameters;
    // Only kept; nothing here reads these flags.
    TWeftTaskControlInternalDebugFlags otcDebugFlags = 0;
    // Set when Terminate was called from inside a handler; RemoveMonitor acts on it.
    bool otcDelayedTerminate = false;
    PWeftEventMonitor otcEventMonitor;
    bool otcEventMonitorInternal = false;
    // True while any handler of this object runs; maintained by TInHandler.
    bool otcInEventHandler = false;
    PWeftMessageExec otcOnMessageExec;
    // Registration order; dispatcher objects under the internal message id.
    std::vector<std::pair<uint16_t, PWeftMessageExec>> otcOnMessageList;
    PWeftMessageExec otcOnTerminatedExec;
    // The simple handler that the wrapper lambda calls.
    TWeftOnTerminatedFunctionSimple otcOnTerminatedSimple;
    // Counted: a pool that its creator lets go of lives on until the last
    // task scheduled on it is done with it.
    PWeftThreadPool otcOwningPool;
    std::vector<PWeftCancellationToken> otcTerminateTokens;
    std::mutex otcStartLock;  // guards the start: thread, task side, pool
    std::shared_ptr<TWeftThread> otcThread;
    PWeftTaskImpl otcTask;
    // Owner-side data only; the task side never sees it.
    TWeftValueContainer otcUserData;
};

}  // namespace

namespace {

// Tasks are made by their owner and freed by the thread that ran them last,
// often many a second: their blocks are recycled.
template <class Work>
PWeftTaskControl MakeTask(Work&& work, const QString& taskName)
{
    // The handle and its parts block both use the recycling allocator; the parts block is built
    // from the work.
    return std::allocate_shared<TWeftTaskObject>(
        TRecyclingAllocator<TWeftTaskObject>(),
        std::allocate_shared<TWeftTaskParts>(TRecyclingAllocator<TWeftTaskParts>(), std::forward<Work>(work)),
        taskName);
}

}  // namespace

PWeftTaskControl CreateTask(const PWeftWorker& worker, const QString& taskName)
{
    return MakeTask(worker, taskName);
}

PWeftTaskControl CreateTask(const TWeftTaskDelegate& worker, const QString& taskName)
{
    // The owner's delegate is wrapped in the executor's own delegate type.
    return MakeTask(TWeftTaskExecutor::TWeftTaskDelegate(worker), taskName);
}

TWeftTaskControl::TWeftTaskControl(const PWeftWorker& worker, const QString& taskName)
    : FControl(MakeTask(worker, taskName))
{
}

// The method is passed to the parts block as it is; the executor decides how to call it.
TWeftTaskControl::TWeftTaskControl(const TMethod& method, const QString& taskName)
    : FControl(MakeTask(method, taskName))
{
}

TWeftTaskControl::TWeftTaskControl(TWeftTaskProcedure proc, const QString& taskName)
    : FControl(MakeTask(proc, taskName))
{
}

TWeftTaskControl::TWeftTaskControl(const TWeftTaskDelegate& func, const QString& taskName)
    : FControl(MakeTask(TWeftTaskExecutor::TWeftTaskDelegate(func), taskName))
{
}
