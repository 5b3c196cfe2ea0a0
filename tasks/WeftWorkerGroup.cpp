/*
 * Start creates one task per worker, and each task holds a shared block with the count, a mutex
 * and the first exception. That block, not the group object, is what the workers touch. WaitFor
 * waits on the count's handle. The exception accessors take the same mutex the workers use, so the
 * owner reads the slot under that lock.
 */
#include "tasks/WeftWorkerGroup.h"

#include "tasks/WeftEnvironment.h"
#include "tasks/WeftOwnerCall.h"

int WeftProcessorCount()
{
    const int n = Environment()->Process()->Affinity()->Count();
    // An affinity count of zero or less still yields one processor.
    return n > 0 ? n : 1;
}

int WeftResolveNumTasks(int n, const char* zeroMessage)
{
    WeftAssert(n != 0, zeroMessage);
    if (n > 0)
        return n;
    // With 8 processors, n = -2 gives 6, while n = -8 gives 0 and fails the second assertion.
    const int resolved = WeftProcessorCount() + n;
    WeftAssert(resolved > 0, zeroMessage);
    return resolved;
}

TWeftTaskDelegate WeftStopProc(const std::function<void()>& proc)
{
    return [proc](const PWeftTask&) { proc(); };
}

TWeftTaskDelegate WeftStopInvoke(const std::function<void()>& proc)
{
    return [proc](const PWeftTask& task) {
        // A null task means the owner's own path, so the procedure runs right here.
        if (auto ex = task)
            ex->Invoke(proc);
        else
            proc();
    };
}

void TWeftWorkerGroup::Start(int numWorkers, const QString& namePrefix, int nameOffset,
                             const PWeftTaskConfig& config, const std::shared_ptr<IWeftCriticalSection>& lock,
                             const TSetup& setup, const TBody& body, const TWeftTaskDelegate& onLast)
{
    WeftAssert(!FCounter, "TWeftWorkerGroup.Start: workers started already");
    FNumWorkers = numWorkers;
    // There is one unit per worker plus the final unit, which the last worker takes after onLast.
    FCounter = CreateResourceCount(numWorkers + 1);
    FShared->Counter = FCounter;
    if (numWorkers <= 0) {
        int left = 0;
        // With no workers no task would ever take units, so the count is handled here and no task
        // is started.
        FCounter->TryAllocate(left, 0);
        return;
    }
    // The lambdas capture this copy, so the shared block stays alive while tasks run.
    std::shared_ptr<TShared> shared = FShared;
    for (int i = 0; i < numWorkers; ++i) {
        PWeftTaskControl task = CreateTask(
            [shared, body, onLast, i](const PWeftTask& t) {
                try {
                    body(t, i);
                } catch (...) {
                    std::lock_guard guard(shared->Lock);
                    if (!shared->Exception)
                        shared->Exception = std::current_exception();
                }
                // Counted whatever way the body ended, so no wait hangs.
                if (shared->Counter->Allocate() == 1) {
                    try {
                        if (onLast)
                            onLast(t);
                    } catch (...) {
                        std::lock_guard guard(shared->Lock);
                        if (!shared->Exception)
                            shared->Exception = std::current_exception();
                    }
                    // This is taken after onLast, so WaitFor returns only once onLast has ended.
                    shared->Counter->Allocate();
                }
            },
            nameOffset < 0 ? namePrefix : namePrefix + QString::number(i + nameOffset));
        if (lock)
            task->WithLock(lock);
        Parallel::ApplyConfig(config, task);
        task->Unobserved();
        if (setup)
            setup(task, i);
        Parallel::Start(task, config);
    }
}

bool TWeftWorkerGroup::WaitFor(DWORD timeout_ms)
{
    if (!FCounter)
        return true;
    // A group never started counts as finished.
    return WeftOwnerWait(FCounter->Handle(), timeout_ms) == WAIT_OBJECT_0;
}

std::exception_ptr TWeftWorkerGroup::FatalException()
{
    std::lock_guard guard(FShared->Lock);
    return FShared->Exception;
}

std::exception_ptr TWeftWorkerGroup::DetachException()
{
    std::lock_guard guard(FShared->Lock);
    return std::exchange(FShared->Exception, nullptr);
}

void TWeftWorkerGroup::RecordException(std::exception_ptr e)
{
    std::lock_guard guard(FShared->Lock);
    // Only the first exception is kept, and later ones are dropped.
    if (!FShared->Exception)
        FShared->Exception = std::move(e);
}
