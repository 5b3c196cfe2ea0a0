/*
 * Runs a list of procedures on a bounded number of worker tasks and gathers their failures.
 * Execute numbers the procedures, puts every number into a blocking collection that is closed at
 * once, and starts one worker per join state. Each worker takes numbers until the collection is
 * empty and calls the matching procedure with its own state. All states share the join's
 * cancellation and exception flags. A failing procedure is added under a mutex to one
 * EJoinException, which WaitFor later detaches and raises in the waiting thread.
 */
#include "tasks/WeftJoin.h"

#include "tasks/WeftBlockingCollection.h"

// Rethrows the captured exception so that its type can be tested. The framework's Exception is
// tried before std::exception, and anything else gets a fixed text.
QString WeftExceptionMessage(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        return ex.Message();
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void EJoinException::Add(int taskNumber, std::exception_ptr exception)
{
    // Entries keep the order in which Add is called, and each is stored as a pair of task number
    // and exception.
    FExceptions.emplace_back(taskNumber, std::move(exception));
    const QString inner = WeftExceptionMessage(FExceptions.back().second);
    // An empty message counts as no message. The first entry therefore sets the text, and each
    // later one appends the separator and its own text.
    SetMessage(Message().isEmpty() ? inner : Message() + QStringLiteral("; \r\n") + inner);
}

EJoinException::TJoinInnerException EJoinException::GetInner(int idx) const
{
    if (idx < 0 || idx >= Count())
        throw EListError(QStringLiteral("EJoinException.GetInner: index %1 out of bounds").arg(idx));
    // The stored pair holds the number first, and the struct takes its fields in the reverse
    // order.
    return TJoinInnerException{FExceptions[size_t(idx)].second, FExceptions[size_t(idx)].first};
}

std::exception_ptr EJoinException::DetachInner(int idx)
{
    if (idx < 0 || idx >= Count())
        throw EListError(QStringLiteral("EJoinException.DetachInner: index %1 out of bounds").arg(idx));
    std::exception_ptr e = FExceptions[size_t(idx)].second;
    // Erasing shifts every later entry down by one, so an index kept from before this call now
    // points one entry further on.
    FExceptions.erase(FExceptions.begin() + idx);
    RebuildMessage();
    return e;
}

void EJoinException::RebuildMessage()
{
    QString msg;
    for (const auto& [n, e] : FExceptions)
        msg = msg.isEmpty() ? WeftExceptionMessage(e) : msg + QStringLiteral("; \r\n") + WeftExceptionMessage(e);
    SetMessage(msg);
}

namespace {

// One per worker. Cancel and the flags go to the tokens shared by the whole join, so a Cancel from
// any procedure is seen by all of them. The task is replaced before each procedure runs.
class TWeftJoinState final : public IWeftJoinStateEx {
public:
    TWeftJoinState(PWeftCancellationToken cancel, PWeftCancellationToken exceptional)
        : FCancel(std::move(cancel)), FExceptional(std::move(exceptional))
    {
    }
    PWeftTask GetTask() override { return FTask; }
    void SetTask(const PWeftTask& task) override { FTask = task; }
    PWeftTaskControl GetTaskControl() override { return FTaskControl; }
    void SetTaskControl(const PWeftTaskControl& taskControl) override { FTaskControl = taskControl; }
    void Cancel() override { FCancel->Signal(); }
    bool IsCancelled() override { return FCancel->IsSignalled(); }
    bool IsExceptional() override { return FExceptional->IsSignalled(); }

private:
    PWeftCancellationToken FCancel;
    PWeftCancellationToken FExceptional;
    PWeftTask FTask;
    PWeftTaskControl FTaskControl;
};

class TWeftParallelJoin final : public IWeftParallelJoin, public std::enable_shared_from_this<TWeftParallelJoin> {
public:
    // Until NumTasks is called, the upper bound on workers is the processor count.
    TWeftParallelJoin() { FNumTasks = WeftProcessorCount(); }
    ~TWeftParallelJoin() override
    {
        // A procedure that runs until its task is told to stop ends.
        for (const std::shared_ptr<TWeftJoinState>& state : FJoinStates)
            if (const PWeftTaskControl task = state->GetTaskControl()) {
                // Waits for each worker's task to terminate, then drops the state's reference to
                // its control before the group wait below.
                task->Terminate(INFINITE);
                state->SetTaskControl(nullptr);
            }
        FWorkers.WaitFor(INFINITE);
    }

    PWeftParallelJoin Cancel() override
    {
        // Only signals the shared flag. Workers keep taking numbers, and only procedures that read
        // IsCancelled on their state react to it.
        FGlobalCancellationFlag->Signal();
        return shared_from_this();
    }
    std::exception_ptr DetachException() override
    {
        std::lock_guard lock(FTaskExceptionLock);
        // Leaves null behind, so a second call, or a later WaitFor, finds no exception.
        return std::exchange(FTaskException, nullptr);
    }
    std::exception_ptr FatalException() override
    {
        std::lock_guard lock(FTaskExceptionLock);
        return FTaskException;
    }
    bool IsCancelled() override { return FGlobalCancellationFlag->IsSignalled(); }
    bool IsExceptional() override { return FGlobalExceptionFlag->IsSignalled(); }
    PWeftParallelJoin NoWait() override
    {
        FNoWait = true;
        return shared_from_this();
    }
    PWeftParallelJoin NumTasks(int numTasks) override
    {
        FNumTasks = WeftResolveNumTasks(numTasks, "TWeftParallelJoin.NumTasks: the count must not be 0");
        return shared_from_this();
    }
    PWeftParallelJoin OnStop(const std::function<void()>& stopCode) override { return OnStop(WeftStopProc(stopCode)); }
    PWeftParallelJoin OnStop(const TWeftTaskDelegate& stopCode) override
    {
        FOnStop = stopCode;
        return shared_from_this();
    }
    PWeftParallelJoin OnStopInvoke(const std::function<void()>& stopCode) override
    {
        return OnStop(WeftStopInvoke(stopCode));
    }
    PWeftParallelJoin Task(const std::function<void()>& task) override
    {
        return Task(TWeftJoinDelegate([task](const PWeftJoinState&) { task(); }));
    }
    PWeftParallelJoin Task(const TWeftJoinDelegate& task) override
    {
        FTasks.push_back(task);
        return shared_from_this();
    }
    PWeftParallelJoin TaskConfig(const PWeftTaskConfig& config) override
    {
        FTaskConfig = config;
        return shared_from_this();
    }
    int NumWorkersStarted() override { return FWorkers.NumWorkers(); }

    PWeftParallelJoin Execute() override
    {
        WeftAssert(!FWorkers.Started(), "TWeftParallelJoin.Execute: a join runs once");
        // Never more workers than procedures. For example, NumTasks 8 with 3 procedures starts 3
        // workers, while NumTasks 2 with 5 procedures starts 2 workers that share the 5 numbers.
        const int numWorkers = std::min<int>(FNumTasks, int(FTasks.size()));
        FInput = CreateBlockingCollection();
        // Every number is queued before CompleteAdding, so a worker's Take fails only once all
        // numbers are taken.
        for (int i = 0; i < int(FTasks.size()); ++i)
            FInput->Add(TWeftValue(int32_t(i)));
        FInput->CompleteAdding();
        FJoinStates.clear();
        for (int i = 0; i < numWorkers; ++i)
            FJoinStates.push_back(std::make_shared<TWeftJoinState>(FGlobalCancellationFlag, FGlobalExceptionFlag));
        FWorkers.Start(
            numWorkers, QStringLiteral("Join worker #"), 1, FTaskConfig, nullptr,
            [this](const PWeftTaskControl& task, int index) {
                // The worker index is stored as a task parameter, and Worker reads it back to find
                // its state.
                task->SetParameter(QStringLiteral("NumWorker"), TWeftValue(int32_t(index)));
                FJoinStates[size_t(index)]->SetTaskControl(task);
            },
            [this](const PWeftTask& task, int index) { Worker(task, index); },
            FNoWait ? TWeftTaskDelegate([this](const PWeftTask& task) {
                if (FOnStop)
                    FOnStop(task);
            })
                    : TWeftTaskDelegate());
        if (FNoWait) {
            // No worker will end, so nothing else would call it.
            if (numWorkers == 0 && FOnStop)
                FOnStop(nullptr);
            return shared_from_this();
        }
        // If a procedure failed, this raises the collected exception, and the stop code below is
        // then not reached.
        WaitFor(INFINITE);
        if (FOnStop)
            FOnStop(nullptr);
        return nullptr;
    }

    bool WaitFor(DWORD timeout_ms) override
    {
        if (!FWorkers.WaitFor(timeout_ms))
            return false;
        if (std::exception_ptr e = DetachException())
            std::rethrow_exception(e);
        return true;
    }

private:
    void Worker(const PWeftTask& task, int)
    {
        // The state index comes from the NumWorker parameter set in the init callback, not from
        // the unused int argument.
        const int64_t index = task->Param()->ByName(QStringLiteral("NumWorker")).AsInt64();
        const std::shared_ptr<TWeftJoinState> state = FJoinStates.at(size_t(index));
        TWeftValue number;
        while (FInput->Take(number)) {
            const int n = number.AsInteger();
            // The same state serves each procedure this worker runs, so its task is set again each
            // time.
            state->SetTask(task);
            try {
                FTasks[size_t(n)](state);
            } catch (...) {
                const std::exception_ptr raised = std::current_exception();
                {
                    std::lock_guard lock(FTaskExceptionLock);
                    if (!FTaskException)
                        FTaskException = std::make_exception_ptr(EJoinException());
                    try {
                        // Rethrowing is how the stored exception_ptr is reached as an
                        // EJoinException, so that the number and the exception can be added.
                        std::rethrow_exception(FTaskException);
                    } catch (EJoinException& joined) {
                        joined.Add(n, raised);
                    }
                }
                // Signalled after the lock is released. Procedures still running see IsExceptional
                // as true from now on.
                FGlobalExceptionFlag->Signal();
            }
        }
    }

    PWeftCancellationToken FGlobalCancellationFlag = CreateWeftCancellationToken();
    PWeftCancellationToken FGlobalExceptionFlag = CreateWeftCancellationToken();
    PWeftBlockingCollection FInput;
    std::vector<std::shared_ptr<TWeftJoinState>> FJoinStates;
    bool FNoWait = false;
    int FNumTasks = 1;
    TWeftTaskDelegate FOnStop;
    PWeftTaskConfig FTaskConfig;
    std::exception_ptr FTaskException;
    std::mutex FTaskExceptionLock;
    std::vector<TWeftJoinDelegate> FTasks;
    TWeftWorkerGroup FWorkers;
};

}  // namespace

PWeftParallelJoin ParallelJoin()
{
    return std::make_shared<TWeftParallelJoin>();
}

namespace {

template <class T>
PWeftParallelJoin JoinOf(const std::vector<T>& tasks)
{
    PWeftParallelJoin join = ParallelJoin();
    // Adds the tasks in vector order, so the task numbers in an EJoinException are their positions
    // in the vector.
    for (const T& t : tasks)
        join->Task(t);
    return join;
}

}  // namespace

PWeftParallelJoin ParallelJoin(const std::vector<std::function<void()>>& tasks)
{
    return JoinOf(tasks);
}

PWeftParallelJoin ParallelJoin(const std::vector<TWeftJoinDelegate>& tasks)
{
    return JoinOf(tasks);
}

PWeftParallelJoin ParallelJoin(const std::function<void()>& task1, const std::function<void()>& task2)
{
    return JoinOf(std::vector<std::function<void()>>{task1, task2});
}

PWeftParallelJoin ParallelJoin(const TWeftJoinDelegate& task1, const TWeftJoinDelegate& task2)
{
    return JoinOf(std::vector<TWeftJoinDelegate>{task1, task2});
}
