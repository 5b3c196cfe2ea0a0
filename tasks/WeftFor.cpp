/*
 * Runs a parallel for over an int32 range with a fixed split: WeftCreatePartitions cuts the range
 * into one contiguous partition per worker before any worker starts, and each worker then walks
 * only its own partition. ParallelFor returns a builder whose setters store options and return the
 * same object through shared_from_this. One Execute or ExecuteChunks call runs the loop: Run
 * partitions the range, starts the worker group and, unless NoWait was set, waits, calls the stop
 * handler and rethrows the exception detached from the workers. The destructor also waits, because
 * every worker callback reads the fields through this.
 */
#include "tasks/WeftFor.h"

// Fills the slots from the highest index down, each taking total / (slots left), so the larger
// chunks land in the low slots: 1..10 step 1 over 3 workers gives slot 2 = 1..3, slot 1 = 4..6,
// slot 0 = 7..10. The count is taken in 64 bits so last + step - first cannot overflow. A zero or
// negative worker count gives an empty vector.
std::vector<TPartitionInfo> WeftCreatePartitions(int32_t first, int32_t last, int32_t step, int numWorkers)
{
    // A range that ends more than a step before it starts gives a negative
    // total: its partitions run backwards and hold no index, but their
    // workers still start (and run their initializer and finalizer).
    int64_t total = (int64_t(last) + step - first) / step;
    std::vector<TPartitionInfo> partitions(size_t(std::max(numWorkers, 0)));
    int used = numWorkers;
    int64_t next = first;
    for (int i = numWorkers - 1; i >= 0; --i) {
        // The remaining items spread evenly over the remaining slots.
        const int64_t c = total / (i + 1);
        // Fewer indices than slots left, so this top slot gets none. Once a slot gets indices
        // every lower slot does too, so the final resize drops exactly the empty top slots; e.g. 2
        // indices over 4 workers keeps slots 0 and 1 with one index each.
        if (c == 0) {
            --used;
            continue;
        }
        const int64_t high = next + (c - 1) * step;
        partitions[size_t(i)] = TPartitionInfo{int32_t(next), int32_t(high)};
        total -= c;
        next = high + step;
    }
    partitions.resize(size_t(std::max(used, 0)));
    return partitions;
}

namespace {

class TWeftParallelSimpleLoop final : public IWeftParallelSimpleLoop,
                                      public std::enable_shared_from_this<TWeftParallelSimpleLoop> {
public:
    // A zero step would divide by zero in the partition count, so it is rejected here; the worker
    // count starts at the processor count.
    TWeftParallelSimpleLoop(int32_t first, int32_t last, int32_t step) : FFirst(first), FLast(last), FStep(step)
    {
        if (step == 0)
            throw Exception(QStringLiteral("TWeftParallelSimpleLoop.Create: step must not be 0"));
        FNumTasks = WeftProcessorCount();
    }
    ~TWeftParallelSimpleLoop() override { FWorkers.WaitFor(INFINITE); }

    PWeftParallelSimpleLoop CancelWith(const PWeftCancellationToken& token) override
    {
        FCancelWith = token;
        return shared_from_this();
    }
    // The plain initializer is wrapped to drop the task argument and stored in the task form's
    // slot, so both forms share one delegate and the later call wins; Finalize works the same way.
    PWeftParallelSimpleLoop Initialize(const TWeftSimpleTaskInitializerDelegate& initializer) override
    {
        return Initialize(TWeftSimpleTaskInitializerTaskDelegate(
            [initializer](const PWeftTask&, int32_t k, int32_t from, int32_t to) { initializer(k, from, to); }));
    }
    PWeftParallelSimpleLoop Initialize(const TWeftSimpleTaskInitializerTaskDelegate& initializer) override
    {
        FInitializerDelegate = initializer;
        return shared_from_this();
    }
    PWeftParallelSimpleLoop Finalize(const TWeftSimpleTaskFinalizerDelegate& finalizer) override
    {
        return Finalize(TWeftSimpleTaskFinalizerTaskDelegate(
            [finalizer](const PWeftTask&, int32_t k, int32_t from, int32_t to) { finalizer(k, from, to); }));
    }
    PWeftParallelSimpleLoop Finalize(const TWeftSimpleTaskFinalizerTaskDelegate& finalizer) override
    {
        FFinalizerDelegate = finalizer;
        return shared_from_this();
    }
    PWeftParallelSimpleLoop NoWait() override
    {
        FNoWait = true;
        return shared_from_this();
    }
    PWeftParallelSimpleLoop NumTasks(int taskCount) override
    {
        FNumTasks = WeftResolveNumTasks(taskCount, "TWeftParallelSimpleLoop.NumTasks: the count must not be 0");
        FNumTasksManual = true;
        return shared_from_this();
    }
    PWeftParallelSimpleLoop OnStop(const TWeftTaskDelegate& stopCode) override
    {
        FOnStop = stopCode;
        return shared_from_this();
    }
    PWeftParallelSimpleLoop OnStop(const std::function<void()>& stopCode) override
    {
        return OnStop(WeftStopProc(stopCode));
    }
    PWeftParallelSimpleLoop OnStopInvoke(const std::function<void()>& stopCode) override
    {
        return OnStop(WeftStopInvoke(stopCode));
    }
    PWeftParallelSimpleLoop TaskConfig(const PWeftTaskConfig& config) override
    {
        FTaskConfig = config;
        return shared_from_this();
    }

    void Execute(const TWeftIteratorSimpleSimpleDelegate& loopBody) override
    {
        Run([this, loopBody](const PWeftTask&, int k) {
            Iterate(k, [&loopBody](int32_t, int32_t i) { loopBody(i); });
        });
    }
    void Execute(const TWeftIteratorSimpleDelegate& loopBody) override
    {
        Run([this, loopBody](const PWeftTask&, int k) { Iterate(k, loopBody); });
    }
    void Execute(const TWeftIteratorSimpleFullDelegate& loopBody) override
    {
        Run([this, loopBody](const PWeftTask& task, int k) {
            Iterate(k, [&loopBody, &task](int32_t taskIndex, int32_t i) { loopBody(task, taskIndex, i); });
        });
    }

    // Calls the body once per partition with its bounds instead of once per index. It is skipped
    // for an empty range or an already signalled token, but the initializer and finalizer still
    // run for that worker.
    void ExecuteChunks(const TWeftSimpleTaskInitializerDelegate& partitionBody) override
    {
        Run([this, partitionBody](const PWeftTask&, int k) {
            const TPartitionInfo p = FPartition[size_t(k)];
            if (!FRangeEmpty && !(FCancelWith && FCancelWith->IsSignalled()))
                partitionBody(k, p.LowBound, p.HighBound);
        });
    }

    bool WaitFor(DWORD maxWait_ms) override { return FWorkers.WaitFor(maxWait_ms); }
    std::exception_ptr FatalException() override { return FWorkers.FatalException(); }
    std::exception_ptr DetachException() override { return FWorkers.DetachException(); }
    int NumWorkersStarted() override { return FWorkers.NumWorkers(); }

private:
    void Run(const TWeftWorkerGroup::TBody& iterate)
    {
        WeftAssert(!FWorkers.Started(), "TWeftParallelSimpleLoop.Execute: a loop runs once");
        int n = FNumTasks;
        // Under NoWait with the default count one processor is left free, e.g. 8 processors give 7
        // partitions; a count set through NumTasks is used as given.
        if (FNoWait && !FNumTasksManual && n > 1)
            --n;
        FPartition = WeftCreatePartitions(FFirst, FLast, FStep, n);
        // Bounds of backward partitions may wrap; none of them is visited.
        FRangeEmpty = (int64_t(FLast) + FStep - FFirst) / FStep <= 0;
        // The worker count follows the partitions, which are fewer than n when the range has fewer
        // indices than workers.
        n = int(FPartition.size());
        // Each worker runs the initializer, the body and the finalizer on its own partition; the
        // finalizer is reached only if the body returns. With NoWait the stop handler goes to the
        // worker group and receives a task; otherwise it runs below with nullptr.
        FWorkers.Start(
            n, QStringLiteral("Parallel.For worker #"), 0, FTaskConfig, nullptr, nullptr,
            [this, iterate](const PWeftTask& task, int k) {
                const TPartitionInfo p = FPartition[size_t(k)];
                if (FInitializerDelegate)
                    FInitializerDelegate(task, k, p.LowBound, p.HighBound);
                iterate(task, k);
                if (FFinalizerDelegate)
                    FFinalizerDelegate(task, k, p.LowBound, p.HighBound);
            },
            FNoWait ? TWeftTaskDelegate([this](const PWeftTask& task) {
                if (FOnStop)
                    FOnStop(task);
            })
                    : TWeftTaskDelegate());
        if (FNoWait)
            return;
        FWorkers.WaitFor(INFINITE);
        if (FOnStop)
            FOnStop(nullptr);
        if (std::exception_ptr e = FWorkers.DetachException())
            std::rethrow_exception(e);
    }

    // Runs the body over worker k's partition; the body is a template
    // parameter so the per-index call is a direct one.
    template <class Body>
    void Iterate(int k, const Body& body)
    {
        if (FRangeEmpty)
            return;
        const TPartitionInfo p = FPartition[size_t(k)];
        // The token is read once per worker and checked before each index, so cancellation ends a
        // partition between indices, never inside a body call.
        const IWeftCancellationToken* token = FCancelWith.get();
        // 64-bit index, so a partition ending near the 32-bit limit ends.
        if (FStep > 0) {
            for (int64_t i = p.LowBound; i <= p.HighBound; i += FStep) {
                if (token && token->IsSignalled())
                    break;
                body(k, int32_t(i));
            }
        } else {
            for (int64_t i = p.LowBound; i >= p.HighBound; i += FStep) {
                if (token && token->IsSignalled())
                    break;
                body(k, int32_t(i));
            }
        }
    }

    PWeftCancellationToken FCancelWith;
    TWeftSimpleTaskFinalizerTaskDelegate FFinalizerDelegate;
    int32_t FFirst;
    TWeftSimpleTaskInitializerTaskDelegate FInitializerDelegate;
    int32_t FLast;
    bool FNoWait = false;
    int FNumTasks = 1;
    bool FNumTasksManual = false;
    TWeftTaskDelegate FOnStop;
    std::vector<TPartitionInfo> FPartition;
    bool FRangeEmpty = false;
    int32_t FStep;
    PWeftTaskConfig FTaskConfig;
    TWeftWorkerGroup FWorkers;
};

}  // namespace

// The builder is created inside a shared_ptr, which the setters' shared_from_this needs.
PWeftParallelSimpleLoop ParallelFor(int32_t first, int32_t last, int32_t step)
{
    return std::make_shared<TWeftParallelSimpleLoop>(first, last, step);
}
