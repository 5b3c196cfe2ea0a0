#pragma once
// Brings task messages and the end of tasks to the owner thread, and thread
// pool notices to whoever watches a pool. A monitor owns a hidden window on
// the thread that made it; a watched task's task-to-owner queue posts a
// notice to that window for every message the task sends, the window
// procedure drains the queue (at most 5 ms per notice, then it posts itself
// again so that input and painting run in between) and raises the monitor's
// events on the owner thread. When the task ends, the remaining messages and
// the ones the task never read are delivered, the termination event is
// raised and the task is let go.
//
// Task control takes its monitor from a per-thread pool: one monitor serves
// every task watched from one thread and goes with the last of them.
// A monitor is made, used and freed on one thread, which must pump its
// message queue.

#include "platform/os/MessageWindow.h"
#include "platform/rtl/Component.h"
#include "tasks/KitLists.h"
#include "tasks/WeftTask.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

class IWeftTaskControlMonitor : public IInterface {
public:
    virtual void Detach(const PWeftTaskControl& task) = 0;
    virtual PWeftTaskControl Monitor(const PWeftTaskControl& task) = 0;
};

class IWeftThreadPoolMonitor : public IInterface {
public:
    virtual void Detach(const PWeftThreadPool& pool) = 0;
    virtual PWeftThreadPool Monitor(const PWeftThreadPool& pool) = 0;
};

using TWeftMonitorTaskMessageEvent = std::function<void(const PWeftTaskControl& task, TWeftMessage& msg)>;
using TWeftMonitorTaskEvent = std::function<void(const PWeftTaskControl& task)>;
using TWeftMonitorPoolThreadEvent = std::function<void(const PWeftThreadPool& pool, DWORD threadID)>;
using TWeftMonitorPoolWorkItemEvent = std::function<void(const PWeftThreadPool& pool, int64_t taskID)>;

class TWeftEventMonitor : public TComponent,
                          public IWeftTaskControlMonitor,
                          public IWeftThreadPoolMonitor,
                          public std::enable_shared_from_this<TWeftEventMonitor> {
public:
    // A monitor that AOwner frees with itself (or the caller, without an
    // owner); the window belongs to the calling thread.
    explicit TWeftEventMonitor(TComponent* AOwner);
    // A monitor held by shared pointers (the per-thread pools' kind), with no
    // owner; the window belongs to the calling thread.
    static std::shared_ptr<TWeftEventMonitor> Create();
    ~TWeftEventMonitor() override;

    void Detach(const PWeftTaskControl& task) override;
    PWeftTaskControl Monitor(const PWeftTaskControl& task) override;
    void Detach(const PWeftThreadPool& pool) override;
    PWeftThreadPool Monitor(const PWeftThreadPool& pool) override;

    HWND MessageWindow() const { return emMessageWindow; }
    DWORD ThreadID() const { return emThreadID; }
    int MonitoredTaskCount() const { return int(emMonitoredTasks.size()); }
    // Delivers the notices waiting for this monitor's window now.
    void ProcessMessages();

    TWeftMonitorPoolThreadEvent OnPoolThreadCreated;
    TWeftMonitorPoolThreadEvent OnPoolThreadDestroying;
    TWeftMonitorPoolThreadEvent OnPoolThreadKilled;
    TWeftMonitorPoolWorkItemEvent OnPoolWorkItemCompleted;
    TWeftMonitorTaskMessageEvent OnTaskMessage;
    TWeftMonitorTaskEvent OnTaskTerminated;
    TWeftMonitorTaskMessageEvent OnTaskUndeliveredMessage;

    // The longest a new-message notice drains before posting itself again.
    static constexpr int64_t CDrainBudget_ms = 5;

protected:
    // From now on the window reaches the monitor only while a shared pointer
    // holds it: the last one may go on another thread.
    static void Share(const std::shared_ptr<TWeftEventMonitor>& monitor);

private:
    // Whom the window's messages go to: the monitor itself until it is shared
    // or gone, else whoever still holds it. Freed tells a delivery under way
    // that a handler freed the monitor (or its owner).
    struct TWindowTarget {
        TWeftEventMonitor* Owned = nullptr;
        std::weak_ptr<TWeftEventMonitor> Shared;
        bool Freed = false;
    };
    using PWindowTarget = std::shared_ptr<TWindowTarget>;
    void AttachWindow();

    void WndProc(TMessage& msg);
    // Each returns as soon as a handler has freed the monitor, touching
    // nothing of it from then on.
    void DrainNewMessages(const PWindowTarget& target, int64_t taskID, WPARAM wParam, LPARAM lParam);
    void TaskTerminated(const PWindowTarget& target, int64_t taskID, WPARAM wParam, LPARAM lParam);
    void PoolNotice(const PWindowTarget& target, LPARAM lParam);
    // Calls a copy of the event's handler when one is assigned, so a handler
    // that frees the monitor runs to its end; false when it freed it.
    template <class TEvent, class... TArgs>
    static bool Raise(const PWindowTarget& target, const TEvent& event, TArgs&&... args);

    HWND emMessageWindow = 0;
    std::unordered_map<int64_t, PWeftThreadPool> emMonitoredPools;
    std::unordered_map<int64_t, PWeftTaskControl> emMonitoredTasks;
    DWORD emThreadID = 0;
    PWindowTarget emTarget;
};
using PWeftEventMonitor = std::shared_ptr<TWeftEventMonitor>;

// A monitor that hands task messages and terminations to the task control's
// own handlers.
class TWeftTaskControlEventMonitor final : public TWeftEventMonitor {
public:
    static std::shared_ptr<TWeftTaskControlEventMonitor> Create();

private:
    TWeftTaskControlEventMonitor();
};

// A thread's pooled monitor and how many of that thread's users hold it.
class TWeftCountedEventMonitor : public TWeftObject {
public:
    explicit TWeftCountedEventMonitor(PWeftEventMonitor monitor) : cemMonitor(std::move(monitor)) {}

    PWeftEventMonitor cemMonitor;  // held until the entry goes
    int32_t cemRefCount = 0;
};

// One counted monitor per thread.
class TWeftEventMonitorPool {
public:
    // Makes a thread's monitor: a TWeftEventMonitor or a subclass.
    using TMonitorClass = std::function<PWeftEventMonitor()>;
    explicit TWeftEventMonitorPool(TMonitorClass monitorClass = [] { return TWeftEventMonitor::Create(); });
    // The calling thread's monitor (made on first demand).
    PWeftEventMonitor Allocate();
    // Raises "TWeftEventMonitorPool.Release: Monitor is not allocated for
    // thread %d" for a monitor the pool does not hold.
    void Release(const PWeftEventMonitor& monitor);
    // Monitors held (for tests).
    int Count();

private:
    std::mutex empListLock;
    TMonitorClass empMonitorClass;
    // Thread id -> its TWeftCountedEventMonitor (sorted, owning).
    TKitIntegerObjectList empMonitorList{true};
};

// The pool of the monitors that serve task controls' own handlers.
class TWeftTaskControlEventMonitorPool : public TWeftListsNoMethods {
public:
    std::shared_ptr<TWeftTaskControlEventMonitor> Allocate()
    {
        return std::static_pointer_cast<TWeftTaskControlEventMonitor>(monitorPool.Allocate());
    }
    void Release(const PWeftEventMonitor& monitor) { monitorPool.Release(monitor); }
    int Count() { return monitorPool.Count(); }

private:
    TWeftEventMonitorPool monitorPool{[] { return PWeftEventMonitor(TWeftTaskControlEventMonitor::Create()); }};
};

TWeftTaskControlEventMonitorPool& GTaskControlEventMonitorPool();
