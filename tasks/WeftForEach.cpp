/*
 * Runs a parallel for-each over items handed out by a source provider: an integer range, an
 * enumerator, an enumerable, a blocking collection or a delegate enumerator. TWeftParallelLoop is
 * both builder and runner; Aggregate, Initialize/Finalize and Into return small views that share
 * ownership of the loop and forward their Execute calls to ExecuteAggregate, ExecuteSumBlocks,
 * ExecuteState or ExecuteInto. Every Execute goes through Run, which builds a data manager over
 * the provider, creates a lock and starts the worker group; each worker takes its own local queue
 * from the data manager and pulls items until the queue yields no more or the cancellation token
 * is signalled. Without NoWait, Run then waits, completes the output collection, calls the stop
 * handler and rethrows the workers' exception.
 */
#include "tasks/WeftForEach.h"

#include "tasks/WeftOwnerCall.h"

namespace {

// An empty value counts as 0, so a fold with nothing to add leaves the sum unchanged.
int64_t SumOperand(const TWeftValue& v)
{
    return v.IsEmpty() ? 0 : v.CastToInt64();
}

class TWeftParallelLoop;

// The loop seen through one of its chained forms.
template <class I>
class TWeftLoopView : public I {
public:
    // Holding the loop by shared_ptr keeps it, and through its destructor its workers, alive as
    // long as any view is.
    explicit TWeftLoopView(std::shared_ptr<TWeftParallelLoop> loop) : FLoop(std::move(loop)) {}
    bool WaitFor(DWORD maxWait_ms) override;
    std::exception_ptr FatalException() override;
    std::exception_ptr DetachException() override;

protected:
    std::shared_ptr<TWeftParallelLoop> FLoop;
};

class TWeftAggregatorView final : public TWeftLoopView<IWeftParallelAggregatorLoop> {
public:
    using TWeftLoopView::TWeftLoopView;
    TWeftValue Execute(const TWeftIteratorIntoDelegate& loopBody) override;
    TWeftValue Execute(const TWeftIteratorIntoTaskDelegate& loopBody) override;
    TWeftValue ExecuteBlocks(const TWeftIntegerBlockSumDelegate& blockBody) override;

protected:
    bool SumsIntegerRange() const override;
    const IWeftCancellationToken* LoopToken() const override;
};

// Initialize and Finalize here change the loop's delegates and return this same view, so the two
// can be chained in either order before Execute.
class TWeftInitializedView final : public TWeftLoopView<IWeftParallelInitializedLoop>,
                                   public std::enable_shared_from_this<TWeftInitializedView> {
public:
    using TWeftLoopView::TWeftLoopView;
    PWeftParallelInitializedLoop Finalize(const TWeftTaskFinalizerDelegate& taskFinalizer) override;
    PWeftParallelInitializedLoop Initialize(const TWeftTaskInitializerDelegate& taskInitializer) override;
    void Execute(const TWeftIteratorStateDelegate& loopBody) override;
    void Execute(const TWeftIteratorStateTaskDelegate& loopBody) override;
};

class TWeftIntoView final : public TWeftLoopView<IWeftParallelIntoLoop> {
public:
    using TWeftLoopView::TWeftLoopView;
    void Execute(const TWeftIteratorIntoDelegate& loopBody) override;
    void Execute(const TWeftIteratorIntoTaskDelegate& loopBody) override;
};

class TWeftParallelLoop final : public IWeftParallelLoop, public std::enable_shared_from_this<TWeftParallelLoop> {
public:
    // With owned set the destructor deletes the provider; otherwise the provider must outlive
    // every run, since Run and the workers read it through the raw pointer.
    TWeftParallelLoop(TWeftSourceProvider* provider, bool owned) : FManagedProvider(owned), FSourceProvider(provider)
    {
        FNumTasks = WeftProcessorCount();
    }
    // The provider reads from FDelegateEnum, so it is always owned, and the destructor deletes it
    // before the member FDelegateEnum is destroyed.
    TWeftParallelLoop(TEnumeratorDelegate enumerator)
        : FDelegateEnum(std::make_unique<TWeftDelegateEnumerator>(std::move(enumerator))), FManagedProvider(true)
    {
        FSourceProvider = CreateSourceProvider(FDelegateEnum.get()).release();
        FNumTasks = WeftProcessorCount();
    }
    ~TWeftParallelLoop() override
    {
        // A loop that did not wait still waits for its workers here.
        FWorkers.WaitFor(INFINITE);
        // The data manager was built over *FSourceProvider, so it goes before the provider is
        // deleted.
        FDataManager.reset();
        if (FManagedProvider)
            delete FSourceProvider;
    }

    // --- Configuration ---------------------------------------------------------------------

    PWeftParallelAggregatorLoop Aggregate(const TWeftValue& defaultAggregateValue,
                                          const TWeftAggregatorDelegate& aggregator) override
    {
        // Every Aggregate call clears the sum flag, so AggregateSum has to set it after calling
        // Aggregate.
        FAggregate = defaultAggregateValue;
        FAggregator = aggregator;
        FSumAggregate = false;
        return std::make_shared<TWeftAggregatorView>(shared_from_this());
    }
    // Adds int64 operands with empty read as 0, e.g. worker results 5, empty and 7 fold to 12.
    PWeftParallelAggregatorLoop AggregateSum() override
    {
        PWeftParallelAggregatorLoop loop =
            Aggregate(TWeftValue(int64_t(0)), [](TWeftValue& aggregate, const TWeftValue& value) {
                aggregate = TWeftValue(int64_t(SumOperand(aggregate) + SumOperand(value)));
            });
        // Set after Aggregate, which cleared it; it turns on the int64 fast path in
        // ExecuteAggregate and is required by ExecuteSumBlocks.
        FSumAggregate = true;
        return loop;
    }
    PWeftParallelLoop CancelWith(const PWeftCancellationToken& token) override
    {
        FCancellationToken = token;
        return shared_from_this();
    }
    // Each call makes a new view over the same loop; ExecuteState asserts that both delegates are
    // set by the time it runs.
    PWeftParallelInitializedLoop Finalize(const TWeftTaskFinalizerDelegate& taskFinalizer) override
    {
        FTaskFinalizer = taskFinalizer;
        return std::make_shared<TWeftInitializedView>(shared_from_this());
    }
    PWeftParallelInitializedLoop Initialize(const TWeftTaskInitializerDelegate& taskInitializer) override
    {
        FTaskInitializer = taskInitializer;
        return std::make_shared<TWeftInitializedView>(shared_from_this());
    }
    // A null collection is rejected; results are added to it and Finish completes adding at the
    // end of the run.
    PWeftParallelIntoLoop Into(const PWeftBlockingCollection& queue) override
    {
        WeftAssert(queue != nullptr, "TWeftParallelLoop.Into: no output collection");
        FIntoQueueIntf = queue;
        return std::make_shared<TWeftIntoView>(shared_from_this());
    }
    PWeftParallelLoop NoWait() override
    {
        FOptions |= ploNoWait;
        return shared_from_this();
    }
    PWeftParallelLoop NumTasks(int taskCount) override
    {
        FNumTasks = WeftResolveNumTasks(taskCount, "TWeftParallelLoop.NumTasks: the count must not be 0");
        FNumTasksManual = true;
        return shared_from_this();
    }
    PWeftParallelLoop OnMessage(const PWeftMessageDispatcher& eventDispatcher) override
    {
        // A dispatcher object is filed under the internal message id; every entry is registered on
        // each task's control when the task is created in Run.
        return AddMessageExec(CWeftInternalMessageID, std::make_shared<TWeftMessageExec>(eventDispatcher));
    }
    PWeftParallelLoop OnMessage(uint16_t msgID, const TWeftTaskMessageEvent& eventHandler) override
    {
        return AddMessageExec(msgID, std::make_shared<TWeftMessageExec>(eventHandler));
    }
    PWeftParallelLoop OnMessage(uint16_t msgID, const TWeftOnMessageFunction& eventHandler) override
    {
        return AddMessageExec(msgID, std::make_shared<TWeftMessageExec>(eventHandler));
    }
    // Each form may be set once; the two forms may both be set.
    PWeftParallelLoop OnTaskCreate(const TWeftTaskDelegate& taskCreateDelegate) override
    {
        WeftAssert(!FOnTaskCreate, "TWeftParallelLoop.OnTaskCreate: set already");
        FOnTaskCreate = taskCreateDelegate;
        return shared_from_this();
    }
    PWeftParallelLoop OnTaskCreate(const TWeftTaskControlCreateDelegate& taskCreateDelegate) override
    {
        WeftAssert(!FOnTaskControlCreate, "TWeftParallelLoop.OnTaskCreate: set already");
        FOnTaskControlCreate = taskCreateDelegate;
        return shared_from_this();
    }
    PWeftParallelLoop OnStop(const std::function<void()>& stopCode) override { return OnStop(WeftStopProc(stopCode)); }
    PWeftParallelLoop OnStop(const TWeftTaskDelegate& stopCode) override
    {
        FOnStop = stopCode;
        return shared_from_this();
    }
    PWeftParallelLoop OnStopInvoke(const std::function<void()>& stopCode) override
    {
        return OnStop(WeftStopInvoke(stopCode));
    }
    // Ordered output costs one worker unless the count was set through NumTasks.
    PWeftParallelLoop PreserveOrder() override
    {
        FOptions |= ploPreserveOrder;
        return shared_from_this();
    }
    PWeftParallelLoop TaskConfig(const PWeftTaskConfig& config) override
    {
        FTaskConfig = config;
        return shared_from_this();
    }

    // --- Running ---------------------------------------------------------------------------

    bool WaitFor(DWORD maxWait_ms) override { return FWorkers.WaitFor(maxWait_ms); }
    std::exception_ptr FatalException() override { return FWorkers.FatalException(); }
    std::exception_ptr DetachException() override { return FWorkers.DetachException(); }

    // From an integer range the worker takes whole blocks and walks them itself; any other source
    // goes one item at a time through the local queue. Cancellation is checked before each item.
    void Execute(const TWeftIteratorDelegate& loopBody) override
    {
        Run([this, loopBody](const PWeftTask&) {
            auto queue = FDataManager->CreateLocalQueue();
            TWeftValue value;
            if (IntegerSource()) {
                ForEachInteger(*queue, value, [&] { loopBody(value); });
                return;
            }
            while (!Stopped() && queue->GetNext(value))
                loopBody(value);
        });
    }
    // This form always pulls one item at a time, even from an integer range.
    void Execute(const TWeftIteratorTaskDelegate& loopBody) override
    {
        Run([this, loopBody](const PWeftTask& task) {
            auto queue = FDataManager->CreateLocalQueue();
            TWeftValue value;
            while (!Stopped() && queue->GetNext(value))
                loopBody(task, value);
        });
    }
    void ExecuteBlocks(const TWeftIntegerBlockDelegate& blockBody) override
    {
        Run([this, blockBody](const PWeftTask& task) {
            auto queue = FDataManager->CreateLocalQueue();
            int64_t first, last;
            int32_t step;
            while (!Stopped() && queue->GetNextBlock(first, last, step))
                blockBody(task, first, last, step);
        });
    }
    // Each worker sums its blocks in a local int64 and takes the lock once to add it, e.g. 10 from
    // one worker and 32 from another give 42 on top of the 0 set by AggregateSum. NoWait is
    // rejected because FAggregate is returned right after Run, which would not have waited.
    TWeftValue ExecuteSumBlocks(const TWeftIntegerBlockSumDelegate& blockBody)
    {
        WeftAssert(!(FOptions & ploNoWait), "NoWait cannot be used with Aggregate");
        WeftAssert(FSumAggregate, "TWeftParallelLoop.ExecuteBlocks: only with AggregateSum");
        Run([this, blockBody](const PWeftTask& task) {
            auto queue = FDataManager->CreateLocalQueue();
            int64_t first, last, sum = 0;
            int32_t step;
            bool any = false;
            while (!Stopped() && queue->GetNextBlock(first, last, step)) {
                sum += blockBody(task, first, last, step);
                any = true;
            }
            // A worker that got no block leaves the total and the lock alone.
            if (!any)
                return;
            FRunLock->Acquire();
            FAggregate = TWeftValue(int64_t(SumOperand(FAggregate) + sum));
            FRunLock->Release();
        });
        return FAggregate;
    }
    // An integer range hands out whole batches: taking them a block at a
    // time spares a call through the queue and the package per item.
    bool IntegerSource() const { return dynamic_cast<TWeftIntegerRangeProvider*>(FSourceProvider) != nullptr; }
    bool SumsIntegers() const { return FSumAggregate && IntegerSource(); }
    const IWeftCancellationToken* Token() const { return FCancellationToken.get(); }
    // A block ends on i == last, so last must be first plus a whole number of steps: first 0, last
    // 6, step 3 gives 0, 3, 6. Cancellation is checked before each value and ends the whole walk,
    // not just the current block.
    template <class TBody>
    void ForEachInteger(TWeftLocalQueue& queue, TWeftValue& value, const TBody& body)
    {
        int64_t first, last;
        int32_t step;
        while (!Stopped() && queue.GetNextBlock(first, last, step)) {
            for (int64_t i = first;; i += step) {
                if (Stopped())
                    return;
                // The same value object is overwritten for each index; the body reads it through
                // the reference its caller captured.
                value.SetAsInt64(i);
                body();
                if (i == last)
                    break;
            }
        }
    }
    // Used by the initialized view, which returns itself rather than a new view.
    void SetFinalizer(const TWeftTaskFinalizerDelegate& f) { FTaskFinalizer = f; }
    void SetInitializer(const TWeftTaskInitializerDelegate& f) { FTaskInitializer = f; }

    // Each worker has its own state: the initializer fills it before the first item and the
    // finalizer gets it after the last, also when an item throws, before the exception moves on.
    // An initializer that throws skips the finalizer.
    void ExecuteState(const TWeftIteratorStateTaskDelegate& loopBody)
    {
        WeftAssert(FTaskInitializer && FTaskFinalizer,
                   "TWeftParallelLoop.Execute: both the initializer and the finalizer are needed");
        Run([this, loopBody](const PWeftTask& task) {
            auto queue = FDataManager->CreateLocalQueue();
            TWeftValue state;
            FTaskInitializer(state);
            try {
                TWeftValue value;
                while (!Stopped() && queue->GetNext(value))
                    loopBody(task, value, state);
            } catch (...) {
                FTaskFinalizer(state);
                throw;
            }
            FTaskFinalizer(state);
        });
    }
    // The body is any callable taking (task, value, result): a body without
    // the task is called directly, not through a second delegate per item.
    template <class TBody>
    TWeftValue ExecuteAggregate(const TBody& loopBody)
    {
        // NoWait is rejected since FAggregate is returned as soon as Run ends.
        WeftAssert(!(FOptions & ploNoWait), "NoWait cannot be used with Aggregate");
        Run([this, loopBody](const PWeftTask& task) {
            auto queue = FDataManager->CreateLocalQueue();
            TWeftValue taskAggregate, value, result;
            // Each worker folds into its own taskAggregate without locking and takes the lock only
            // once, to merge it into FAggregate.
            if (FSumAggregate) {
                // The sum folds plain integers and makes one value at the end.
                int64_t sum = 0;
                bool any = false;
                auto fold = [&] {
                    loopBody(task, value, result);
                    // An empty result means the item gave nothing and is not folded; clearing it
                    // lets the next call start empty.
                    if (!result.IsEmpty()) {
                        sum += SumOperand(result);
                        any = true;
                        result.Clear();
                    }
                };
                if (IntegerSource()) {
                    ForEachInteger(*queue, value, fold);
                } else {
                    while (!Stopped() && queue->GetNext(value))
                        fold();
                }
                // A worker with no results leaves taskAggregate empty, which the sum aggregator
                // reads as 0 in the final fold.
                if (any)
                    taskAggregate = TWeftValue(sum);
            } else {
                // The first fold here gets an empty taskAggregate, not the default value, so
                // FAggregator must accept an empty aggregate.
                while (!Stopped() && queue->GetNext(value)) {
                    loopBody(task, value, result);
                    if (!result.IsEmpty()) {
                        FAggregator(taskAggregate, result);
                        result.Clear();
                    }
                }
            }
            // Folded also when the worker produced nothing: an aggregator
            // may count its workers.
            FRunLock->Acquire();
            // The lock is released by hand on both paths so an aggregator exception does not leave
            // it held against the other workers.
            try {
                FAggregator(FAggregate, taskAggregate);
            } catch (...) {
                FRunLock->Release();
                throw;
            }
            FRunLock->Release();
        });
        return FAggregate;
    }

    void ExecuteInto(const TWeftIteratorIntoTaskDelegate& loopBody)
    {
        WeftAssert(FIntoQueueIntf != nullptr, "TWeftParallelLoop.Execute: no output collection");
        // A single worker already produces results in source order, so they go straight to the
        // collection; e.g. PreserveOrder with the default count on 2 processors leaves one worker.
        const bool ordered = (FOptions & ploPreserveOrder) && WorkerCount() > 1;
        Run([this, loopBody, ordered](const PWeftTask& task) {
            auto queue = FDataManager->CreateLocalQueue();
            TWeftValue value, result;
            if (!ordered) {
                while (!Stopped() && queue->GetNext(value)) {
                    loopBody(task, value, result);
                    if (!result.IsEmpty()) {
                        FIntoQueueIntf->Add(result);
                        result.Clear();
                    }
                }
                return;
            }
            // In order mode each worker submits results tagged with their source position to a
            // buffer from the data manager, which Run gave the output collection.
            TWeftOutputBuffer* buffer = FDataManager->AllocateOutputBuffer();
            queue->AssociateBuffer(buffer);
            // The buffer goes back also after an exception, or later
            // packages would wait for its range for ever.
            struct Release {
                TWeftDataManager* M;
                TWeftOutputBuffer* B;
                ~Release()
                {
                    try {
                        M->ReleaseOutputBuffer(B);
                    } catch (...) {
                        // The output was completed by someone else; the
                        // results have nowhere to go.
                    }
                }
            } release{FDataManager.get(), buffer};
            int64_t position = 0;
            while (!Stopped() && queue->GetNext(position, value)) {
                loopBody(task, value, result);
                if (!result.IsEmpty()) {
                    buffer->Submit(result, position);
                    result.Clear();
                }
            }
        });
    }

protected:
    bool IntegerRange() const override { return IntegerSource(); }
    const IWeftCancellationToken* LoopToken() const override { return Token(); }

private:
    bool Stopped() const { return FCancellationToken && FCancellationToken->IsSignalled(); }

    // With PreserveOrder or NoWait and no manual count one processor is held back, e.g. 8
    // processors give 7 workers, while NumTasks(8) gives 8.
    int WorkerCount() const
    {
        int n = FNumTasks;
        if (!FNumTasksManual && n > 1 && (FOptions & (ploPreserveOrder | ploNoWait)))
            --n;
        return n;
    }

    PWeftParallelLoop AddMessageExec(uint16_t msgID, const PWeftMessageExec& exec)
    {
        FOnMessageList.emplace_back(msgID, exec);
        return shared_from_this();
    }

    // Each run makes a fresh data manager sized to the worker count and a new lock, which the
    // aggregate folds use and the worker group also receives.
    void Run(const std::function<void(const PWeftTask& task)>& body)
    {
        WeftAssert(!FWorkers.Started(), "TWeftParallelLoop.Execute: a loop runs once");
        const int n = WorkerCount();
        const bool ordered = (FOptions & ploPreserveOrder) != 0;
        FDataManager = CreateDataManager(*FSourceProvider, n, ordered ? TWeftDataManagerOptions(dmoPreserveOrder) : 0u);
        // Only in order mode does the data manager get the output collection; otherwise the
        // workers add to it directly.
        if (ordered && FIntoQueueIntf)
            FDataManager->SetOutput(FIntoQueueIntf);
        FRunLock = CreateWeftCriticalSection();
        const bool noWait = (FOptions & ploNoWait) != 0;
        FWorkers.Start(
            n, QStringLiteral("Parallel.ForEach worker #"), 1, FTaskConfig, FRunLock,
            [this](const PWeftTaskControl& task, int) {
                for (const auto& [id, handler] : FOnMessageList)
                    task->OnMessage(id, handler);
                if (FOnTaskControlCreate)
                    FOnTaskControlCreate(task);
            },
            [this, body](const PWeftTask& task, int) {
                if (FOnTaskCreate)
                    FOnTaskCreate(task);
                body(task);
            },
            noWait ? TWeftTaskDelegate([this](const PWeftTask& task) { Finish(task); }) : TWeftTaskDelegate());
        if (noWait)
            return;
        FWorkers.WaitFor(INFINITE);
        // Finish comes before the exception is rethrown, so consumers of the output see it
        // completed even when a worker failed.
        Finish(nullptr);
        if (std::exception_ptr e = FWorkers.DetachException())
            std::rethrow_exception(e);
    }

    // The end of a run: the output is complete, the stop handler runs.
    void Finish(const PWeftTask& task)
    {
        // Adding is completed first, so the output is closed by the time the stop handler runs.
        if (FIntoQueueIntf)
            FIntoQueueIntf->CompleteAdding();
        if (FOnStop)
            FOnStop(task);
    }

    // The running aggregate returned by the aggregate forms; during a run workers change it only
    // under FRunLock.
    TWeftValue FAggregate;
    TWeftAggregatorDelegate FAggregator;
    bool FSumAggregate = false;
    PWeftCancellationToken FCancellationToken;
    std::unique_ptr<TWeftDataManager> FDataManager;
    std::unique_ptr<TWeftDelegateEnumerator> FDelegateEnum;
    PWeftBlockingCollection FIntoQueueIntf;
    // Whether the destructor deletes FSourceProvider.
    bool FManagedProvider = false;
    int FNumTasks = 1;
    bool FNumTasksManual = false;
    // Dispatcher objects under the internal message id.
    std::vector<std::pair<uint16_t, PWeftMessageExec>> FOnMessageList;
    TWeftTaskDelegate FOnStop;
    TWeftTaskControlCreateDelegate FOnTaskControlCreate;
    TWeftTaskDelegate FOnTaskCreate;
    // Holds the ploNoWait and ploPreserveOrder bits set by NoWait and PreserveOrder.
    TWeftParallelLoopOptions FOptions = 0;
    std::shared_ptr<IWeftCriticalSection> FRunLock;
    TWeftSourceProvider* FSourceProvider = nullptr;
    PWeftTaskConfig FTaskConfig;
    TWeftTaskFinalizerDelegate FTaskFinalizer;
    TWeftTaskInitializerDelegate FTaskInitializer;
    // Last: destroyed first would be wrong, so the destructor waits on it
    // explicitly before anything else goes.
    TWeftWorkerGroup FWorkers;
};

template <class I>
bool TWeftLoopView<I>::WaitFor(DWORD maxWait_ms)
{
    return FLoop->WaitFor(maxWait_ms);
}
template <class I>
std::exception_ptr TWeftLoopView<I>::FatalException()
{
    return FLoop->FatalException();
}
template <class I>
std::exception_ptr TWeftLoopView<I>::DetachException()
{
    return FLoop->DetachException();
}

// Adapts a body without the task to the task form by dropping the task argument.
TWeftIteratorIntoTaskDelegate WithTask(const TWeftIteratorIntoDelegate& loopBody)
{
    return [loopBody](const PWeftTask&, const TWeftValue& v, TWeftValue& r) { loopBody(v, r); };
}

TWeftValue TWeftAggregatorView::Execute(const TWeftIteratorIntoDelegate& loopBody)
{
    return FLoop->ExecuteAggregate([&loopBody](const PWeftTask&, const TWeftValue& v, TWeftValue& r) { loopBody(v, r); });
}
TWeftValue TWeftAggregatorView::Execute(const TWeftIteratorIntoTaskDelegate& loopBody)
{
    return FLoop->ExecuteAggregate(loopBody);
}
TWeftValue TWeftAggregatorView::ExecuteBlocks(const TWeftIntegerBlockSumDelegate& blockBody)
{
    return FLoop->ExecuteSumBlocks(blockBody);
}
bool TWeftAggregatorView::SumsIntegerRange() const
{
    return FLoop->SumsIntegers();
}
const IWeftCancellationToken* TWeftAggregatorView::LoopToken() const
{
    return FLoop->Token();
}

PWeftParallelInitializedLoop TWeftInitializedView::Finalize(const TWeftTaskFinalizerDelegate& taskFinalizer)
{
    FLoop->SetFinalizer(taskFinalizer);
    return shared_from_this();
}
PWeftParallelInitializedLoop TWeftInitializedView::Initialize(const TWeftTaskInitializerDelegate& taskInitializer)
{
    FLoop->SetInitializer(taskInitializer);
    return shared_from_this();
}
void TWeftInitializedView::Execute(const TWeftIteratorStateDelegate& loopBody)
{
    FLoop->ExecuteState(WithTask(loopBody));
}
void TWeftInitializedView::Execute(const TWeftIteratorStateTaskDelegate& loopBody)
{
    FLoop->ExecuteState(loopBody);
}

void TWeftIntoView::Execute(const TWeftIteratorIntoDelegate& loopBody)
{
    FLoop->ExecuteInto(WithTask(loopBody));
}
void TWeftIntoView::Execute(const TWeftIteratorIntoTaskDelegate& loopBody)
{
    FLoop->ExecuteInto(loopBody);
}

}  // namespace

// With owned set the loop takes the provider and deletes it in its destructor.
PWeftParallelLoop CreateParallelLoop(TWeftSourceProvider* sourceProvider, bool owned)
{
    return std::make_shared<TWeftParallelLoop>(sourceProvider, owned);
}

// The integer range provider is what turns on the block paths in Execute and the aggregates.
PWeftParallelLoop ParallelForEach(int32_t low, int32_t high, int32_t step)
{
    return CreateParallelLoop(CreateSourceProvider(low, high, step).release(), true);
}

// A collection is read through its enumerable and then that enumerable's enumerator.
PWeftParallelLoop ParallelForEach(const PWeftBlockingCollection& source)
{
    return ParallelForEach(PWeftValueEnumerable(source));
}

PWeftParallelLoop ParallelForEach(const PWeftValueEnumerable& source)
{
    return ParallelForEach(source->GetEnumerator());
}

PWeftParallelLoop ParallelForEach(const PEnumerable& source)
{
    return ParallelForEach(source->GetEnumerator());
}

PWeftParallelLoop ParallelForEach(const PWeftValueEnumerator& source)
{
    return CreateParallelLoop(CreateSourceProvider(source).release(), true);
}

PWeftParallelLoop ParallelForEach(const PEnumerator& source)
{
    return CreateParallelLoop(CreateSourceProvider(source).release(), true);
}

PWeftParallelLoop ParallelForEach(TWeftValueEnumerator* enumerator)
{
    return CreateParallelLoop(CreateSourceProvider(enumerator).release(), true);
}

PWeftParallelLoop ParallelForEach(const TEnumeratorDelegate& enumerator)
{
    // Goes to the constructor that wraps the delegate in an enumerator owned by the loop.
    return std::make_shared<TWeftParallelLoop>(enumerator);
}
