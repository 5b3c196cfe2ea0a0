#include "tasks/WeftForkJoin.h"

#include "tasks/OsWin32.h"

#include <algorithm>

TWeftComputeBase::TWeftComputeBase(PWeftBlockingCollection input)
    : FInput(std::move(input)), FDone(CreateEvent(true, false))
{
}

TWeftComputeBase::~TWeftComputeBase() = default;

void TWeftComputeBase::Execute()
{
    WeftAssert(!FStarted.exchange(true), "TWeftCompute.Execute: the computation ran already");
    RunOnce();
}

void TWeftComputeBase::TryExecute()
{
    if (!FStarted.exchange(true))
        RunOnce();
}

void TWeftComputeBase::RunOnce()
{
    try {
        Run();
    } catch (...) {
        FError = std::current_exception();
    }
    FComputed.store(true, std::memory_order_release);
    SetEvent(FDone);
}

bool TWeftComputeBase::Await(DWORD timeout_ms)
{
    const int64_t start = OsTimeGetTime64();
    while (!FComputed.load(std::memory_order_acquire)) {
        // Help: whatever is pending may be (or may lead to) our result.
        TWeftValue taken;
        if (FInput->TryTake(taken, 0)) {
            if (auto c = std::dynamic_pointer_cast<TWeftComputeBase>(taken.CastToInterface()))
                c->TryExecute();
            continue;
        }
        // Ours is running elsewhere: wait for it, looking again for new
        // pending work now and then.
        DWORD slice = 1;
        if (timeout_ms != INFINITE) {
            const int64_t elapsed = OsTimeGetTime64() - start;
            if (elapsed >= int64_t(timeout_ms))
                return FComputed.load(std::memory_order_acquire) ? Await(0) : false;
            slice = DWORD(std::min<int64_t>(1, int64_t(timeout_ms) - elapsed));
        }
        WaitForSingleObject(FDone, slice);
    }
    if (FError)
        std::rethrow_exception(FError);
    return true;
}

TWeftForkJoinPool::TWeftForkJoinPool()
{
    FNumTasks = std::max(0, WeftProcessorCount() - 1);
}

TWeftForkJoinPool::~TWeftForkJoinPool()
{
    // The workers end once the queued computations ran; they keep the
    // collection alive themselves.
    if (FPoolInput)
        FPoolInput->CompleteAdding();
}

void TWeftForkJoinPool::SetNumTasks(int n)
{
    WeftAssert(n != 0, "TWeftForkJoin.NumTasks: the count must not be 0");
    if (FTaskPool.Started())
        return;
    FNumTasks = n > 0 ? n : std::max(0, WeftProcessorCount() + n);
}

PWeftBlockingCollection TWeftForkJoinPool::Input()
{
    if (FNumTasks <= 0 && !FPoolInput)
        return CreateBlockingCollection();
    if (!FPoolInput) {
        // Not self-completing: idle workers wait for the next computation
        // instead of closing the fork-join for good.
        FPoolInput = CreateBlockingCollection();
        {
            PWeftBlockingCollection input = FPoolInput;
            // The workers are the one stage of a pipeline, and named so.
            const bool one = FNumTasks == 1;
            FTaskPool.Start(
                FNumTasks, one ? QStringLiteral("Pipeline stage #1") : QStringLiteral("Pipeline stage #1 worker "),
                one ? -1 : 1, FTaskConfig, nullptr, nullptr,
                [input](const PWeftTask&, int) {
                    TWeftValue taken;
                    while (input->Take(taken)) {
                        if (auto c = std::dynamic_pointer_cast<TWeftComputeBase>(taken.CastToInterface()))
                            c->TryExecute();
                        taken.Clear();
                    }
                },
                nullptr);
        }
    }
    return FPoolInput;
}

PWeftCompute<void> TWeftForkJoin<void>::Compute(const std::function<void()>& action)
{
    return std::make_shared<TWeftCompute<void>>(FForkJoin->Compute([action] {
        action();
        return true;
    }));
}

PWeftForkJoin<void> TWeftForkJoin<void>::NumTasks(int numTasks)
{
    // A negative count is resolved here, so one that leaves no processor
    // is the 0 the typed fork-join refuses.
    FForkJoin->NumTasks(numTasks < 0 ? WeftProcessorCount() + numTasks : numTasks);
    return shared_from_this();
}

PWeftForkJoin<void> TWeftForkJoin<void>::TaskConfig(const PWeftTaskConfig& config)
{
    FForkJoin->TaskConfig(config);
    return shared_from_this();
}

PWeftForkJoin<void> ParallelForkJoin()
{
    return std::make_shared<TWeftForkJoin<void>>();
}
