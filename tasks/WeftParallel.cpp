/*
 * Implements task configurations, the shared pool of the parallel API, and starting single tasks.
 * A configuration's setters only store values, and Apply later copies every stored value onto one
 * task control. Parallel::Start reads the configuration through the internal interface to run a
 * task directly or schedule it on a pool. Parallel::Async first moves the termination handlers out
 * of the configuration into its own holder, then applies the rest and starts the task, so those
 * handlers run from Async's own termination handler.
 */
#include "tasks/WeftParallel.h"

#include "tasks/WeftBackgroundWorker.h"
#include "tasks/WeftPipeline.h"

#include <mutex>

namespace {

class TWeftTaskConfig final : public IWeftTaskConfig,
                              public IWeftTaskConfigInternal,
                              public std::enable_shared_from_this<TWeftTaskConfig> {
public:
    void Apply(const PWeftTaskControl& task) override
    {
        // Each optional setting is passed on only when it was set, and an unset value leaves the
        // task's current setting alone.
        if (otcCancelWithToken)
            task->CancelWith(otcCancelWithToken);
        if (otcMonitorWithMonitor)
            task->MonitorWith(otcMonitorWithMonitor);
        if (otcOnMessageEventDispatcher)
            task->OnMessage(otcOnMessageEventDispatcher);
        if (otcOnMessageEventHandler.Assigned())
            task->OnMessage(otcOnMessageEventHandler);
        if (otcOnMessageEventFunction)
            task->OnMessage(otcOnMessageEventFunction);
        // Per-id handlers are applied in the order they were added, and each one is registered
        // through its exec under its id.
        for (const auto& [id, exec] : otcOnMessageList)
            exec->Apply(id, task);
        if (otcOnTerminated.Event.Assigned())
            task->OnTerminated(otcOnTerminated.Event);
        if (otcOnTerminated.Func)
            task->OnTerminated(otcOnTerminated.Func);
        if (otcOnTerminated.Simple)
            task->OnTerminated(otcOnTerminated.Simple);
        if (otcWithCounterCounter)
            task->WithCounter(otcWithCounterCounter);
        // The critical section first, the object second: given both, a
        // task keeps the object.
        if (otcWithLockWeftLock)
            task->WithLock(otcWithLockWeftLock);
        if (otcWithLockSyncLock)
            task->WithLock(otcWithLockSyncLock);
        // Always applied, so a task gets tpNormal unless SetPriority changed it.
        task->SetPriority(otcPriority);
    }
    PWeftTaskConfig CancelWith(const PWeftCancellationToken& token) override
    {
        otcCancelWithToken = token;
        return shared_from_this();
    }
    PWeftTaskConfig MonitorWith(const PWeftTaskControlMonitor& monitor) override
    {
        otcMonitorWithMonitor = monitor;
        return shared_from_this();
    }
    PWeftTaskConfig NoThreadPool() override
    {
        // NoThreadPool and ThreadPool each undo the other, so the later of the two calls wins.
        otcNoThreadPool = true;
        otcThreadPool.reset();
        return shared_from_this();
    }
    PWeftTaskConfig OnMessage(const PWeftMessageDispatcher& eventDispatcher) override
    {
        otcOnMessageEventDispatcher = eventDispatcher;
        return shared_from_this();
    }
    PWeftTaskConfig OnMessage(const TWeftTaskMessageEvent& eventHandler) override
    {
        otcOnMessageEventHandler = eventHandler;
        return shared_from_this();
    }
    PWeftTaskConfig OnMessage(uint16_t msgID, const TWeftTaskMessageEvent& eventHandler) override
    {
        otcOnMessageList.emplace_back(msgID, std::make_shared<TWeftMessageExec>(eventHandler));
        return shared_from_this();
    }
    PWeftTaskConfig OnMessage(const TWeftOnMessageFunction& eventHandler) override
    {
        otcOnMessageEventFunction = eventHandler;
        return shared_from_this();
    }
    PWeftTaskConfig OnMessage(uint16_t msgID, const TWeftOnMessageFunction& eventHandler) override
    {
        otcOnMessageList.emplace_back(msgID, std::make_shared<TWeftMessageExec>(eventHandler));
        return shared_from_this();
    }
    PWeftTaskConfig OnTerminated(const TWeftTaskTerminatedEvent& eventHandler) override
    {
        otcOnTerminated.Event = eventHandler;
        return shared_from_this();
    }
    PWeftTaskConfig OnTerminated(const TWeftOnTerminatedFunction& eventHandler) override
    {
        otcOnTerminated.Func = eventHandler;
        return shared_from_this();
    }
    PWeftTaskConfig OnTerminated(const TWeftOnTerminatedFunctionSimple& eventHandler) override
    {
        otcOnTerminated.Simple = eventHandler;
        return shared_from_this();
    }
    PWeftTaskConfig SetPriority(TWeftThreadPriority threadPriority) override
    {
        otcPriority = threadPriority;
        return shared_from_this();
    }
    PWeftTaskConfig ThreadPool(const PWeftThreadPool& threadPool) override
    {
        otcThreadPool = threadPool;
        otcNoThreadPool = false;
        return shared_from_this();
    }
    PWeftTaskConfig WithCounter(const PWeftCounter& counter) override
    {
        otcWithCounterCounter = counter;
        return shared_from_this();
    }
    PWeftTaskConfig WithLock(const std::shared_ptr<IWeftCriticalSection>& lock) override
    {
        otcWithLockWeftLock = lock;
        return shared_from_this();
    }
    PWeftTaskConfig WithLock(TSynchroObject* lock, bool autoDestroyLock) override
    {
        // One holder for all tasks, so a handed-over lock is freed once.
        if (autoDestroyLock)
            otcWithLockSyncLock.reset(lock);
        else
            otcWithLockSyncLock = std::shared_ptr<TSynchroObject>(lock, [](TSynchroObject*) {});
        return shared_from_this();
    }
    void DetachTerminated(TWeftTaskConfigTerminated& terminated) override
    {
        terminated = otcOnTerminated;
        // After this call the configuration has no termination handlers left, so a later Apply or
        // Async using it registers none.
        otcOnTerminated.Clear();
    }
    PWeftThreadPool GetThreadPool() override
    {
        if (otcNoThreadPool)
            return nullptr;
        // A configuration with neither call made uses the shared pool.
        return otcThreadPool ? otcThreadPool : GlobalParallelPool();
    }
    bool RunDirectly() override { return otcNoThreadPool; }

private:
    PWeftCancellationToken otcCancelWithToken;
    PWeftTaskControlMonitor otcMonitorWithMonitor;
    bool otcNoThreadPool = false;
    PWeftMessageDispatcher otcOnMessageEventDispatcher;
    TWeftTaskMessageEvent otcOnMessageEventHandler;
    TWeftOnMessageFunction otcOnMessageEventFunction;
    std::vector<std::pair<uint16_t, PWeftMessageExec>> otcOnMessageList;
    TWeftTaskConfigTerminated otcOnTerminated;
    TWeftThreadPriority otcPriority = tpNormal;
    PWeftThreadPool otcThreadPool;
    PWeftCounter otcWithCounterCounter;
    std::shared_ptr<IWeftCriticalSection> otcWithLockWeftLock;
    std::shared_ptr<TSynchroObject> otcWithLockSyncLock;
};

}  // namespace

PWeftThreadPool GlobalParallelPool()
{
    // Never destroyed: the pool lives to the very end of the process, and its
    // threads end with it (no static clean-up runs against it).
    static std::once_flag once;
    // A reference to a heap-allocated pointer, so no static destructor ever releases the pool.
    static PWeftThreadPool& pool = *new PWeftThreadPool();
    // call_once makes sure that concurrent first calls create and set up the pool exactly once.
    std::call_once(once, [] {
        pool = CreateThreadPool(QStringLiteral("Parallel pool"));
        pool->SetIdleWorkerThreadTimeout_sec(60);
        pool->SetMaxExecuting(-1);
        pool->SetMaxQueuedTime_sec(0);
    });
    return pool;
}

void Parallel::Async(const std::function<void()>& task, const PWeftTaskConfig& taskConfig)
{
    Async(TWeftTaskDelegate([task](const PWeftTask&) { task(); }), taskConfig);
}

void Parallel::Async(const TWeftTaskDelegate& task, const PWeftTaskConfig& taskConfig)
{
    // Shared by the termination lambda, which can outlive this call.
    auto holder = std::make_shared<TWeftTaskConfigTerminated>();
    if (taskConfig)
        dynamic_cast<IWeftTaskConfigInternal&>(*taskConfig).DetachTerminated(*holder);
    const PWeftTaskControl control = CreateTask(task, QStringLiteral("Parallel.Async"));
    control->Unobserved();
    control->OnTerminated(TWeftOnTerminatedFunction([holder](const PWeftTaskControl& t) {
        // The configured handlers run first, and the task's exception is detached and raised only
        // after them.
        holder->Call(t);
        if (std::exception_ptr e = t->DetachException())
            std::rethrow_exception(e);
    }));
    // Runs after the detach, so Apply no longer finds the termination handlers and does not
    // register them on the task a second time.
    ApplyConfig(taskConfig, control);
    control->Unobserved();
    Start(control, taskConfig);
}

PWeftBackgroundWorker Parallel::BackgroundWorker()
{
    return CreateBackgroundWorker();
}

std::shared_ptr<IWeftPipeline> Parallel::Pipeline()
{
    return CreatePipeline();
}

void Parallel::ApplyConfig(const PWeftTaskConfig& taskConfig, const PWeftTaskControl& task)
{
    if (taskConfig)
        taskConfig->Apply(task);
}

void Parallel::Start(const PWeftTaskControl& task, const PWeftTaskConfig& taskConfig)
{
    if (!taskConfig) {
        // Without a configuration the task is always scheduled on the shared pool.
        task->Schedule(GlobalParallelPool());
        return;
    }
    // Like Async, this raises std::bad_cast for a configuration that does not implement the
    // internal interface.
    auto& config = dynamic_cast<IWeftTaskConfigInternal&>(*taskConfig);
    if (config.RunDirectly())
        task->Run();
    else
        task->Schedule(config.GetThreadPool());
}

PWeftTaskConfig Parallel::TaskConfig()
{
    // Each call returns a new, empty configuration.
    return std::make_shared<TWeftTaskConfig>();
}
