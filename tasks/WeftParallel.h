#pragma once
// The high-level entry of the task framework: task configurations (a
// reusable bundle of settings applied to every task a high-level object
// starts), the shared pool of the parallel API, and the factory that starts
// single tasks and makes background workers.

#include "tasks/WeftEventMonitor.h"
#include "tasks/WeftTask.h"
#include "tasks/WeftThreadPool.h"

#include <functional>
#include <memory>
#include <vector>

class IWeftBackgroundWorker;
using PWeftBackgroundWorker = std::shared_ptr<IWeftBackgroundWorker>;
class IWeftBlockingCollection;
class IWeftBlockingCollectionEnumerator;
class IWeftValueEnumerable;
template <class T>
class IWeftForkJoin;
class IWeftJoinState;
class IWeftParallelJoin;
class IWeftParallelLoop;
class IWeftParallelSimpleLoop;
class IWeftParallelTask;
class IWeftPipeline;
class IWeftTimedTask;
class TWeftSourceProvider;
class TWeftValueEnumerator;
class IWeftTaskConfig;
using PWeftTaskConfig = std::shared_ptr<IWeftTaskConfig>;

struct TWeftTaskConfigTerminated {
    TWeftTaskTerminatedEvent Event;
    TWeftOnTerminatedFunction Func;
    TWeftOnTerminatedFunctionSimple Simple;
    void Call(const PWeftTaskControl& task) const
    {
        if (Event.Assigned())
            Event(task);
        if (Func)
            Func(task);
        if (Simple)
            Simple();
    }
    void Clear()
    {
        Event = {};
        Func = nullptr;
        Simple = nullptr;
    }
};

// Every operation but Apply stores its argument and returns the same
// configuration.
class IWeftTaskConfig : public IInterface {
public:
    // Applies the settings to the task in a fixed order: cancellation
    // token, monitor, dispatcher, general handler, the per-id handlers in
    // registration order, termination handlers, counter, locks, and always
    // the priority.
    virtual void Apply(const PWeftTaskControl& task) = 0;
    virtual PWeftTaskConfig CancelWith(const PWeftCancellationToken& token) = 0;
    virtual PWeftTaskConfig MonitorWith(const PWeftTaskControlMonitor& monitor) = 0;
    virtual PWeftTaskConfig NoThreadPool() = 0;
    virtual PWeftTaskConfig OnMessage(const PWeftMessageDispatcher& eventDispatcher) = 0;
    virtual PWeftTaskConfig OnMessage(const TWeftTaskMessageEvent& eventHandler) = 0;
    virtual PWeftTaskConfig OnMessage(uint16_t msgID, const TWeftTaskMessageEvent& eventHandler) = 0;
    virtual PWeftTaskConfig OnMessage(const TWeftOnMessageFunction& eventHandler) = 0;
    virtual PWeftTaskConfig OnMessage(uint16_t msgID, const TWeftOnMessageFunction& eventHandler) = 0;
    virtual PWeftTaskConfig OnTerminated(const TWeftTaskTerminatedEvent& eventHandler) = 0;
    virtual PWeftTaskConfig OnTerminated(const TWeftOnTerminatedFunction& eventHandler) = 0;
    virtual PWeftTaskConfig OnTerminated(const TWeftOnTerminatedFunctionSimple& eventHandler) = 0;
    virtual PWeftTaskConfig SetPriority(TWeftThreadPriority threadPriority) = 0;
    virtual PWeftTaskConfig ThreadPool(const PWeftThreadPool& threadPool) = 0;
    virtual PWeftTaskConfig WithCounter(const PWeftCounter& counter) = 0;
    virtual PWeftTaskConfig WithLock(const std::shared_ptr<IWeftCriticalSection>& lock) = 0;
    // Every task the configuration is applied to shares the lock; with
    // autoDestroyLock it is freed with the last of them (and the
    // configuration), else the caller keeps it alive.
    virtual PWeftTaskConfig WithLock(TSynchroObject* lock, bool autoDestroyLock = true) = 0;
};

// What Parallel::Start and Parallel::Async read from a configuration
// (dynamic_cast from the IWeftTaskConfig).
class IWeftTaskConfigInternal {
public:
    virtual ~IWeftTaskConfigInternal() = default;
    // Copies the termination handlers out and clears them here.
    virtual void DetachTerminated(TWeftTaskConfigTerminated& terminated) = 0;
    // Null when NoThreadPool is set; else the configured pool or the shared
    // pool.
    virtual PWeftThreadPool GetThreadPool() = 0;
    virtual bool RunDirectly() = 0;
};

// An object that ForEach can run over: it has a GetEnumerator method.
template <class Obj>
concept WeftEnumerableObject = requires(Obj& object) { object.GetEnumerator(); };

// The shared pool of the parallel API (idle threads end after 60 s, no
// limit on running tasks, no queue time limit); made once on first use.
PWeftThreadPool GlobalParallelPool();

// The factory of the high-level API. The loops, joins, fork-joins,
// pipelines and the rest are made by the free functions of their own units
// (ParallelFor, ParallelJoin, CreatePipeline, ...); the operations here hand
// on to them, and are defined in WeftParallelFactory.cpp (ForkJoin<T> and
// ForEachOf in their units' headers).
class Parallel {
    using PCollection = std::shared_ptr<IWeftBlockingCollection>;
    using TJoinDelegate = std::function<void(const std::shared_ptr<IWeftJoinState>&)>;
    using TStage = std::function<void(const PCollection& input, const PCollection& output)>;
    using TStageEx = std::function<void(const PCollection& input, const PCollection& output, const PWeftTask& task)>;

public:
    Parallel() = delete;
    static std::function<void()> CompleteQueue(const PCollection& queue);
    // Raises "TWeftParallelSimpleLoop.Create: step must not be 0".
    static std::shared_ptr<IWeftParallelSimpleLoop> For(int32_t first, int32_t last, int32_t step = 1);
    static std::shared_ptr<IWeftParallelLoop> ForEach(int32_t first, int32_t last, int32_t step = 1);
    // The collection's enumerable face.
    static std::shared_ptr<IWeftParallelLoop> ForEach(const PCollection& source);
    // The loop over the enumerable's enumerator.
    static std::shared_ptr<IWeftParallelLoop> ForEach(const std::shared_ptr<IWeftValueEnumerable>& source);
    static std::shared_ptr<IWeftParallelLoop> ForEach(const PEnumerable& source);
    // The loop keeps the enumerator until it is freed.
    static std::shared_ptr<IWeftParallelLoop> ForEach(const std::shared_ptr<IWeftBlockingCollectionEnumerator>& source);
    static std::shared_ptr<IWeftParallelLoop> ForEach(const PEnumerator& source);
    // Any object with a GetEnumerator method (see ParallelForEach).
    template <class Obj>
        requires WeftEnumerableObject<Obj>
    static std::shared_ptr<IWeftParallelLoop> ForEach(Obj& object);
    // The enumerator is not owned and must outlive the loop.
    static std::shared_ptr<IWeftParallelLoop> ForEach(TWeftValueEnumerator* enumerator);
    // The caller keeps the provider.
    static std::shared_ptr<IWeftParallelLoop> ForEach(TWeftSourceProvider* sourceProvider);
    static std::shared_ptr<IWeftParallelLoop> ForEach(const std::function<bool(TWeftValue& next)>& enumerator);
    // Any C++ range (see ParallelForEachOf).
    template <class Range>
    static std::shared_ptr<IWeftParallelLoop> ForEachOf(Range&& range);
    static std::shared_ptr<IWeftForkJoin<void>> ForkJoin();
    template <class T>
    static std::shared_ptr<IWeftForkJoin<T>> ForkJoin();
    static std::shared_ptr<IWeftParallelJoin> Join();
    static std::shared_ptr<IWeftParallelJoin> Join(const std::function<void()>& task1,
                                                   const std::function<void()>& task2);
    static std::shared_ptr<IWeftParallelJoin> Join(const std::vector<std::function<void()>>& tasks);
    static std::shared_ptr<IWeftParallelJoin> Join(const TJoinDelegate& task1, const TJoinDelegate& task2);
    static std::shared_ptr<IWeftParallelJoin> Join(const std::vector<TJoinDelegate>& tasks);
    static std::shared_ptr<IWeftParallelTask> ParallelTask();
    static std::shared_ptr<IWeftPipeline> Pipeline(const std::vector<TStage>& stages, const PCollection& input = nullptr);
    static std::shared_ptr<IWeftPipeline> Pipeline(const std::vector<TStageEx>& stages,
                                                   const PCollection& input = nullptr);
    static std::shared_ptr<IWeftTimedTask> TimedTask();
    // Runs the procedure once on a new task; an exception that ends it is
    // raised again on the calling thread when its termination arrives.
    static void Async(const std::function<void()>& task, const PWeftTaskConfig& taskConfig = nullptr);
    static void Async(const TWeftTaskDelegate& task, const PWeftTaskConfig& taskConfig);
    static PWeftBackgroundWorker BackgroundWorker();
    static std::shared_ptr<class IWeftPipeline> Pipeline();
    static void ApplyConfig(const PWeftTaskConfig& taskConfig, const PWeftTaskControl& task);
    // Starts the task: without a configuration on the shared pool, with
    // NoThreadPool on its own thread, else on the configured pool.
    static void Start(const PWeftTaskControl& task, const PWeftTaskConfig& taskConfig);
    static PWeftTaskConfig TaskConfig();
};
