/*
 * Builds and runs a chain of stages in which each stage reads one blocking collection and writes
 * the next, on one or more tasks per stage. Stage, Stages and the modifiers (NumTasks, Throttle,
 * HandleExceptions) fill TWeftPipelineStage records, each new record copying the pipeline-level
 * defaults, and the modifiers act from opCheckpoint onwards. Run links the queues, creates all
 * tasks and only then starts them. Each task runs StageBody, which counts down the stage's and the
 * pipeline's resource counts; a stage's last task completes that stage's output, and the
 * pipeline's last task calls the stop handler and sets ShutDownComplete.
 */
#include "tasks/WeftPipeline.h"

#include "tasks/OsWin32.h"
#include "tasks/WeftOwnerCall.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// Rounds ties to the even neighbour under the default rounding mode, so 7.5 gives 8 and 2.5 gives
// 2.
int RoundHalfEven(double v)
{
    return int(std::nearbyint(v));  // the default rounding mode: halves to even
}

// Counts the processors in the process's affinity, not every processor of the machine.
int ProcessorCount()
{
    return Environment()->Process()->Affinity()->Count();
}

// A stage holds three delegate slots, of which one is expected to be set; Stage and Stages each
// fill exactly one slot per stage.
class TWeftPipelineStage final : public TWeftStageSettings {
public:
    TPipelineSimpleStageDelegate opsSimpleStage;
    TPipelineStageDelegate opsStage;
    TPipelineStageDelegateEx opsStageEx;

    // The simple delegate wins without a check; the other two paths assert that their partner slot
    // is empty.
    void Execute(const PWeftTask& task) override
    {
        if (opsSimpleStage) {
            ExecuteSimpleStage(task);
        } else if (opsStage) {
            WeftAssert(!opsStageEx, "TWeftPipelineStage.Execute: Two stage delegates");
            opsStage(opsInput, opsOutput);
        } else {
            WeftAssert(bool(opsStageEx), "TWeftPipelineStage.Execute: No stage delegate");
            opsStageEx(opsInput, opsOutput, task);
        }
    }

private:
    // Pulls each input value, calls the simple delegate and posts any non-empty result; it returns
    // early when the task's token is signalled or when the output refuses an add.
    void ExecuteSimpleStage(const PWeftTask& task)
    {
        const auto ex = task;
        const PWeftCancellationToken token = ex ? ex->CancellationToken() : nullptr;
        TWeftValue output;
        const auto en = opsInput->GetEnumerator();
        while (en->MoveNext()) {
            if (token && token->IsSignalled())
                return;
            try {
                opsSimpleStage(en->Current(), output);
            } catch (...) {
                // A throwing delegate turns into an exception value on the output, so the next
                // stage sees it in order with the other items.
                if (!opsOutput->TryAdd(TWeftValue(std::current_exception())))
                    return;
                // Clears whatever the failed call may have written, so it is not posted with the
                // next item.
                output = TWeftValue();
                continue;
            }
            // An empty output means the delegate produced nothing for this input, which lets a
            // stage filter items out.
            if (!output.IsEmpty()) {
                if (!opsOutput->TryAdd(output))
                    return;
                // Reset so the next call starts from an empty value and an unset result is not
                // mistaken for a repeat.
                output = TWeftValue();
            }
        }
    }
};
using PStage = std::shared_ptr<TWeftPipelineStage>;

// What the stage tasks share (they never hold the pipeline).
struct TPipelineState {
    PWeftResourceCount TotalStopped;  // over every task of every stage
    THandle ShutDownComplete = CreateEvent(true, false);
    TWeftTaskDelegate OnStop;
    // Set under Lock in Run; StageBody reads it under the same lock to post an exception from any
    // stage to the pipeline's final output.
    PWeftBlockingCollection LastOutput;
    std::mutex Lock;
};

class TWeftPipeline final : public IWeftPipeline, public std::enable_shared_from_this<TWeftPipeline> {
public:
    // Dropping the pipeline cancels it, so its tasks stop reading and writing rather than block
    // forever.
    ~TWeftPipeline() override { Cancel(); }

    PWeftBlockingCollection GetInput() override { return opInput; }
    PWeftBlockingCollection GetOutput() override { return opOutput; }
    // at() throws std::out_of_range for an index outside the added stages.
    PWeftPipelineStage GetPipelineStage(int idx) override { return opStages.at(size_t(idx)); }

    // Before Run opOutQueues is empty, so only the input is completed; afterwards every stage
    // output is completed, which ends blocked reads all along the chain.
    void Cancel() override
    {
        opCancelWith->Signal();
        opInput->CompleteAdding();
        for (const PWeftBlockingCollection& q : opOutQueues)
            q->CompleteAdding();
    }
    // Must come before Run, which wires the first stage to whatever opInput holds then.
    PWeftPipeline From(const PWeftBlockingCollection& queue) override
    {
        opInput = queue;
        return shared_from_this();
    }
    // With stages present only they change; opHandleExceptions, which decides whether the final
    // output re-raises, stays as it was.
    PWeftPipeline HandleExceptions() override
    {
        if (opStages.empty())
            opHandleExceptions = true;
        for (size_t i = size_t(opCheckpoint); i < opStages.size(); ++i)
            opStages[i]->opsHandleExceptions = true;
        return shared_from_this();
    }
    // A negative count is taken from the processor count: with 8 processors, -2 gives 6 tasks.
    PWeftPipeline NumTasks(int numTasks) override
    {
        WeftAssert(numTasks != 0, "TWeftPipeline.NumTasks: NumTasks must not be 0");
        const int n = numTasks > 0 ? numTasks : numTasks + ProcessorCount();
        if (opStages.empty())
            opNumTasks = n;
        for (size_t i = size_t(opCheckpoint); i < opStages.size(); ++i)
            opStages[i]->SetNumTasks(n);
        return shared_from_this();
    }
    PWeftPipeline OnStop(const std::function<void()>& stopCode) override
    {
        return OnStop(TWeftTaskDelegate([stopCode](const PWeftTask&) { stopCode(); }));
    }
    PWeftPipeline OnStop(const TWeftTaskDelegate& stopCode) override
    {
        opState->OnStop = stopCode;
        return shared_from_this();
    }
    // The stop code runs through the stopping task's Invoke; with a null task it does not run at
    // all.
    PWeftPipeline OnStopInvoke(const std::function<void()>& stopCode) override
    {
        return OnStop(TWeftTaskDelegate([stopCode](const PWeftTask& task) {
            if (const auto ex = task)
                ex->Invoke(stopCode);
        }));
    }
    // numEntries 0 leaves opsThrottle at 0, so Run skips SetThrottling; -1 passes the check that
    // unblockAtCount is below numEntries.
    PWeftPipeline NoThrottling() override { return Throttle(0, -1); }

    PWeftPipeline Run() override
    {
        WeftAssert(!opRunning, "TWeftPipeline.Run: Pipeline is already running");
        opRunning = true;
        int total = 0;
        for (const PStage& s : opStages)
            total += s->opsNumTasks;
        // Starts at the sum of all stages' task counts, so only the very last task to stop brings
        // it to 0.
        opState->TotalStopped = CreateResourceCount(total);
        PWeftBlockingCollection current = opInput;
        std::vector<std::pair<PStage, std::shared_ptr<std::atomic<int>>>> starts;
        for (size_t i = 0; i < opStages.size(); ++i) {
            const PStage& stage = opStages[i];
            stage->opsInput = current;
            // Stages between get new collections; the last stage writes straight into opOutput.
            stage->opsOutput = i + 1 < opStages.size() ? CreateBlockingCollection() : opOutput;
            current = stage->opsOutput;
            // When there are more tasks than processors the saturated low mark applies: defaults
            // with 4 processors and 6 tasks unblock at 2560 instead of 7680.
            if (stage->opsThrottle > 0)
                stage->opsOutput->SetThrottling(stage->opsThrottle, ProcessorCount() < total ? stage->opsThrottleLowSat
                                                                                              : stage->opsThrottleLow);
            // A stage that handles exceptions receives them as values; otherwise its input
            // re-raises them.
            stage->opsInput->ReraiseExceptions(!stage->opsHandleExceptions);
            // Kept so Cancel can complete each stage's output.
            opOutQueues.push_back(stage->opsOutput);
        }
        {
            std::lock_guard lock(opState->Lock);
            opState->LastOutput = opOutput;
        }
        // The final output follows the pipeline-level flag, not the last stage's.
        opOutput->ReraiseExceptions(!opHandleExceptions);
        // Created first, started after: a fast first stage must not end
        // its output before the later stages are wired.
        std::vector<std::pair<PWeftTaskControl, PWeftTaskConfig>> tasks;
        for (size_t i = 0; i < opStages.size(); ++i) {
            const PStage stage = opStages[i];
            // Counts down this stage's tasks only, so the stage output is completed once all of
            // them are done.
            const PWeftResourceCount stageStopped = CreateResourceCount(stage->opsNumTasks);
            for (int j = 1; j <= stage->opsNumTasks; ++j) {
                // Names read like "Pipeline stage #2 worker 3"; a single-task stage gets no worker
                // suffix.
                QString name = QStringLiteral("Pipeline stage #%1").arg(i + 1);
                if (stage->opsNumTasks > 1)
                    name = QStringLiteral("%1 worker %2").arg(name).arg(j);
                opTaskNames.push_back(name);
                // The lambda captures the shared state and stage, never this, so the tasks do not
                // keep the pipeline alive.
                const std::shared_ptr<TPipelineState> state = opState;
                const PWeftTaskControl task = CreateTask(
                    TWeftTaskDelegate([stage, stageStopped, state](const PWeftTask& t) { StageBody(stage, *stageStopped, *state, t); }),
                    name);
                task->CancelWith(opCancelWith);
                SetStageParameters(task, stage, stageStopped);
                Parallel::ApplyConfig(stage->opsTaskConfig, task);
                task->Unobserved();
                tasks.emplace_back(task, stage->opsTaskConfig);
            }
        }
        // All tasks exist and all queues are wired before the first one starts.
        for (const auto& [task, config] : tasks)
            Parallel::Start(task, config);
        return shared_from_this();
    }

    PWeftPipeline Stage(const TPipelineSimpleStageDelegate& stage, const PWeftTaskConfig& taskConfig) override
    {
        AddStage(taskConfig)->opsSimpleStage = stage;
        return shared_from_this();
    }
    PWeftPipeline Stage(const TPipelineStageDelegate& stage, const PWeftTaskConfig& taskConfig) override
    {
        AddStage(taskConfig)->opsStage = stage;
        return shared_from_this();
    }
    PWeftPipeline Stage(const TPipelineStageDelegateEx& stage, const PWeftTaskConfig& taskConfig) override
    {
        AddStage(taskConfig)->opsStageEx = stage;
        return shared_from_this();
    }
    PWeftPipeline Stages(const std::vector<TPipelineSimpleStageDelegate>& stages, const PWeftTaskConfig& taskConfig) override
    {
        // The member pointer picks which delegate slot each new stage gets.
        return AddStages(stages, taskConfig, &TWeftPipelineStage::opsSimpleStage);
    }
    PWeftPipeline Stages(const std::vector<TPipelineStageDelegate>& stages, const PWeftTaskConfig& taskConfig) override
    {
        return AddStages(stages, taskConfig, &TWeftPipelineStage::opsStage);
    }
    PWeftPipeline Stages(const std::vector<TPipelineStageDelegateEx>& stages, const PWeftTaskConfig& taskConfig) override
    {
        return AddStages(stages, taskConfig, &TWeftPipelineStage::opsStageEx);
    }

    // With unblockAtCount 0 and numEntries 10, the low mark is round(7.5) = 8 and the saturated
    // low mark round(2.5) = 2; a non-zero unblockAtCount sets both marks.
    PWeftPipeline Throttle(int numEntries, int unblockAtCount) override
    {
        WeftAssert(unblockAtCount < numEntries, "TWeftPipeline.Throttle: unblockAtCount must be below numEntries");
        const int low = unblockAtCount == 0 ? RoundHalfEven(numEntries * 0.75) : unblockAtCount;
        const int lowSat = unblockAtCount == 0 ? RoundHalfEven(numEntries * 0.25) : unblockAtCount;
        if (opStages.empty()) {
            opThrottle = numEntries;
            opThrottleLow = low;
            opThrottleLowSat = lowSat;
        }
        for (size_t i = size_t(opCheckpoint); i < opStages.size(); ++i) {
            opStages[i]->opsThrottle = numEntries;
            opStages[i]->opsThrottleLow = low;
            opStages[i]->opsThrottleLowSat = lowSat;
        }
        return shared_from_this();
    }

    // A negative timeout waits without limit; true only when the shutdown event is signalled
    // within the time.
    bool WaitFor(int64_t timeout_ms) override
    {
        WeftAssert(opRunning, "TWeftPipeline.WaitFor: Pipeline is not running");
        return WeftOwnerWait(opState->ShutDownComplete, timeout_ms < 0 ? INFINITE : DWORD(timeout_ms)) ==
               WAIT_OBJECT_0;
    }

    std::vector<QString> TaskNames() override { return opTaskNames; }
    int StageNumTasks(int idx) override { return opStages.at(size_t(idx))->opsNumTasks; }
    std::vector<int> StageThrottle(int idx) override
    {
        const PStage& s = opStages.at(size_t(idx));
        return {s->opsThrottle, s->opsThrottleLow, s->opsThrottleLowSat};
    }

private:
    void SetStageParameters(const PWeftTaskControl& task, const PStage& stage, const PWeftResourceCount& stageStopped)
    {
        WeftSetStageParameters(task, stage, stageStopped, opState->TotalStopped, opCancelWith,
                               opState->ShutDownComplete);
    }

    // An exception escaping the stage goes to the pipeline's final output, not to the stage's own,
    // and the task still counts itself down.
    static void StageBody(const PStage& stage, IWeftResourceCount& stageStopped, TPipelineState& state,
                          const PWeftTask& task)
    {
        try {
            stage->Execute(task);
        } catch (...) {
            PWeftBlockingCollection last;
            {
                std::lock_guard lock(state.Lock);
                last = state.LastOutput;
            }
            if (last)
                last->TryAdd(TWeftValue(std::current_exception()));
        }
        // Allocate returning 0 marks this task as the stage's last; completing its output lets the
        // next stage's enumeration end.
        if (stageStopped.Allocate() == 0)
            stage->opsOutput->CompleteAdding();
        // Only the pipeline's last task reaches this, so the stop handler runs once.
        if (state.TotalStopped->Allocate() == 0)
            WeftPipelineStopped(state.OnStop, task, state.ShutDownComplete);
    }

    // The new stage takes the current defaults and becomes the checkpoint, so modifiers called
    // next touch only this stage.
    PStage AddStage(const PWeftTaskConfig& taskConfig)
    {
        auto s = std::make_shared<TWeftPipelineStage>();
        s->opsTaskConfig = taskConfig;
        s->opsHandleExceptions = opHandleExceptions;
        s->opsNumTasks = opNumTasks;
        s->opsThrottle = opThrottle;
        s->opsThrottleLow = opThrottleLow;
        s->opsThrottleLowSat = opThrottleLowSat;
        opStages.push_back(s);
        opCheckpoint = int(opStages.size()) - 1;
        return s;
    }

    // The checkpoint goes back to the first added stage: with 2 stages present and 3 added,
    // modifiers then act on indices 2 to 4.
    template <class D>
    PWeftPipeline AddStages(const std::vector<D>& stages, const PWeftTaskConfig& taskConfig,
                            D TWeftPipelineStage::*member)
    {
        WeftAssert(!stages.empty(), "TWeftPipeline.Stages: No stages");
        const int checkpoint = int(opStages.size());
        for (const D& d : stages)
            (*AddStage(taskConfig)).*member = d;
        opCheckpoint = checkpoint;
        return shared_from_this();
    }

    PWeftCancellationToken opCancelWith = CreateWeftCancellationToken();
    int opCheckpoint = 0;
    bool opHandleExceptions = false;
    PWeftBlockingCollection opInput = CreateBlockingCollection();
    int opNumTasks = 1;
    PWeftBlockingCollection opOutput = CreateBlockingCollection();
    std::vector<PWeftBlockingCollection> opOutQueues;
    std::vector<PStage> opStages;
    // The low marks are 3/4 and 1/4 of 10240, as Throttle computes them for unblockAtCount 0.
    int opThrottle = 10240;
    int opThrottleLow = 7680;
    int opThrottleLowSat = 2560;
    bool opRunning = false;
    std::shared_ptr<TPipelineState> opState = std::make_shared<TPipelineState>();
    std::vector<QString> opTaskNames;
};

}  // namespace

PWeftPipeline CreatePipeline()
{
    return std::make_shared<TWeftPipeline>();
}

namespace {

// A null input leaves the pipeline reading its own collection; the stages get no task
// configuration.
template <class D>
PWeftPipeline PipelineOf(const std::vector<D>& stages, const PWeftBlockingCollection& input)
{
    const PWeftPipeline pipeline = CreatePipeline();
    if (input)
        pipeline->From(input);
    return pipeline->Stages(stages);
}

}  // namespace

PWeftPipeline CreatePipeline(const std::vector<TPipelineStageDelegate>& stages, const PWeftBlockingCollection& input)
{
    return PipelineOf(stages, input);
}

PWeftPipeline CreatePipeline(const std::vector<TPipelineStageDelegateEx>& stages,
                             const PWeftBlockingCollection& input)
{
    return PipelineOf(stages, input);
}

// 0 fails the assertion; with 4 processors, -1 stores 3.
void TWeftStageSettings::SetNumTasks(int value)
{
    WeftAssert(value != 0, "TWeftPipelineStage.SetNumTasks: NumTasks must not be 0");
    opsNumTasks = value > 0 ? value : value + ProcessorCount();
}

void WeftPipelineStopped(const TWeftTaskDelegate& onStop, const PWeftTask& task, const THandle& shutDownComplete)
{
    // The pipeline has stopped whether or not its stop handler raises: a
    // wait for it must end. The handler's exception goes on as the task's.
    try {
        if (onStop)
            onStop(task);
    } catch (...) {
        SetEvent(shutDownComplete);
        throw;
    }
    SetEvent(shutDownComplete);
}

void WeftSetStageParameters(const PWeftTaskControl& task, const PWeftPipelineStage& stage,
                            const PWeftResourceCount& stageStopped, const PWeftResourceCount& totalStopped,
                            const PWeftCancellationToken& cancelled, const THandle& shutDownComplete)
{
    task->SetParameter(QStringLiteral("Stage"), TWeftValue(IInterfacePtr(stage)));
    task->SetParameter(QStringLiteral("Stopped"), TWeftValue(IInterfacePtr(stageStopped)));
    task->SetParameter(QStringLiteral("TotalStopped"), TWeftValue(IInterfacePtr(totalStopped)));
    task->SetParameter(QStringLiteral("Cancelled"), TWeftValue(IInterfacePtr(cancelled)));
    // The handle is passed as an integer address, so the event is not owned by the parameter.
    task->SetParameter(QStringLiteral("ShutDownComplete"),
                       TWeftValue(int64_t(reinterpret_cast<intptr_t>(shutDownComplete.get()))));
}
