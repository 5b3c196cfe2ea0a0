/*
 * Runs a procedure repeatedly on its own worker task. TWeftTimedTask is the caller-side object:
 * each call that changes the procedure, the active flag or the interval only posts a message (set
 * procedure, apply timer, run now) to the worker. TWeftTimedTaskWorker handles those messages on
 * its own thread, in the order they were sent. It keeps the procedure and sets or clears one task
 * timer whose message calls it.
 */
#include "tasks/WeftTimedTask.h"

namespace {

enum : uint16_t { MSG_SET_TASK = 1, MSG_EXECUTE_NOW = 2, MSG_APPLY_TIMER = 3 };
constexpr int32_t CTimerID = 1;

class TWeftTimedTaskWorker final : public TWeftWorker {
public:
    TWeftTimedTaskWorker()
    {
        // The procedure is stored on the worker thread, so only that thread reads or replaces
        // FTask.
        SetMessageHandler(MSG_SET_TASK, [this](TWeftMessage& msg) { FTask = msg.MsgData.Unwrap<TWeftTaskDelegate>(); });
        SetMessageHandler(MSG_EXECUTE_NOW, [this](TWeftMessage&) { RunTask(); });
        SetMessageHandler(MSG_APPLY_TIMER, [this](TWeftMessage& msg) { ApplyTimer(msg.MsgData.CastToInt64()); });
    }

private:
    void RunTask()
    {
        // When no procedure has been set yet, a timer tick or an immediate run does nothing.
        if (FTask)
            FTask(Task());
    }
    void ApplyTimer(int64_t interval)
    {
        auto task = Task();
        if (!task)
            return;
        // A zero interval is the caller side's way of saying the task is stopped or has no
        // interval yet. It clears the timer instead of setting one.
        if (interval <= 0)
            task->ClearTimer(CTimerID);
        else
            task->SetTimer(CTimerID, DWORD(interval), TWeftMessageID::Create([this](int32_t) { RunTask(); }));
    }

    TWeftTaskDelegate FTask;
};

class TWeftTimedTask final : public IWeftTimedTask, public std::enable_shared_from_this<TWeftTimedTask> {
public:
    TWeftTimedTask()
    {
        // The worker runs for the life of this object, and the destructor waits for it to end with
        // no time limit.
        FWorker = CreateTask(std::make_shared<TWeftTimedTaskWorker>(), QStringLiteral("Timed task"));
        FWorker->Unobserved()->Run();
    }
    ~TWeftTimedTask() override { FWorker->Terminate(INFINITE); }

    bool GetActive() override { return FActive; }
    int GetInterval() override { return FInterval; }
    void SetActive(bool value) override
    {
        // Setting the current state again posts nothing.
        if (value == FActive)
            return;
        FActive = value;
        ApplyTimer();
    }
    void SetInterval(int interval_ms) override
    {
        // A stored interval is never zero or negative; FInterval stays 0 only until the first
        // successful call.
        if (interval_ms <= 0)
            throw Exception(QStringLiteral("TWeftTimedTask.SetInterval: Invalid interval %1").arg(interval_ms));
        FInterval = interval_ms;
        ApplyTimer();
    }
    PWeftTimedTask Every(int interval_ms) override
    {
        SetInterval(interval_ms);
        return shared_from_this();
    }
    PWeftTimedTask Execute(const std::function<void()>& aTask) override
    {
        return Execute(TWeftTaskDelegate([aTask](const PWeftTask&) { aTask(); }));
    }
    PWeftTimedTask Execute(const TWeftTaskDelegate& aTask) override
    {
        // Messages are handled in order: the procedure is in place before
        // the timer that follows.
        FWorker->Comm()->Send(MSG_SET_TASK, TWeftValue::Wrap(aTask));
        // Handing over a procedure also starts the timer, so Execute(...).Every(ms) and
        // Every(ms).Execute(...) both end up running.
        FActive = true;
        ApplyTimer();
        return shared_from_this();
    }
    void ExecuteNow() override
    {
        // The current timer setting is posted again, ahead of the request to run the procedure at
        // once.
        ApplyTimer();
        FWorker->Comm()->Send(MSG_EXECUTE_NOW);
    }
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    PWeftTimedTask TaskConfig(const PWeftTaskConfig& config) override
    {
        Parallel::ApplyConfig(config, FWorker);
        return shared_from_this();
    }
    bool Terminate(DWORD maxWait_ms) override { return FWorker->Terminate(maxWait_ms); }
    bool WaitFor(DWORD maxWait_ms) override { return FWorker->WaitFor(maxWait_ms); }
    PWeftTaskControl TaskControl() override { return FWorker; }

private:
    void ApplyTimer()
    {
        // Active with 500 ms posts 500. Inactive, or active before any interval was set, posts 0,
        // which the worker turns into clearing the timer.
        const int interval = FActive && FInterval > 0 ? FInterval : 0;
        FWorker->Comm()->Send(MSG_APPLY_TIMER, TWeftValue(int32_t(interval)));
    }

    bool FActive = false;
    int FInterval = 0;
    PWeftTaskControl FWorker;
};

}  // namespace

PWeftTimedTask ParallelTimedTask()
{
    return std::make_shared<TWeftTimedTask>();
}
