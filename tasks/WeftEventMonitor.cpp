#include "tasks/WeftEventMonitor.h"

#include "tasks/OsWin32.h"
#include "tasks/WeftHooks.h"
#include "tasks/WeftInit.h"
#include "tasks/WeftThreadPool.h"

namespace {

// Frees a monitor's window on its own thread when the monitor went away
// on another one.
constexpr UINT CDeallocateMessage = 0x0401;

int64_t IdOf(WPARAM wParam, LPARAM lParam)
{
    return int64_t(uint64_t(uint32_t(wParam)) | (uint64_t(uint32_t(lParam)) << 32));
}

}  // namespace

TWeftEventMonitor::TWeftEventMonitor(TComponent* AOwner)
    : TComponent(AOwner), emThreadID(GetThreadId()), emTarget(std::make_shared<TWindowTarget>())
{
    emTarget->Owned = this;
    AttachWindow();
}

std::shared_ptr<TWeftEventMonitor> TWeftEventMonitor::Create()
{
    std::shared_ptr<TWeftEventMonitor> m(new TWeftEventMonitor(nullptr));
    Share(m);
    return m;
}

void TWeftEventMonitor::Share(const std::shared_ptr<TWeftEventMonitor>& monitor)
{
    monitor->emTarget->Shared = monitor;
    monitor->emTarget->Owned = nullptr;
}

void TWeftEventMonitor::AttachWindow()
{
    emMessageWindow = OsAllocateHWnd([target = emTarget](TMessage& msg) {
        if (msg.Msg == CDeallocateMessage) {
            OsDeallocateHWnd(HWND(msg.WParam));
            return;
        }
        // Holds a shared monitor while its handlers run: a handler may let go
        // of the last task and with it the pool's reference.
        if (const std::shared_ptr<TWeftEventMonitor> self = target->Shared.lock())
            self->WndProc(msg);
        else if (TWeftEventMonitor* owned = target->Owned)
            owned->WndProc(msg);
    });
}

TWeftEventMonitor::~TWeftEventMonitor()
{
    emTarget->Freed = true;
    emTarget->Owned = nullptr;
    for (auto& [id, task] : emMonitoredTasks)
        task->RemoveMonitor();
    for (auto& [id, pool] : emMonitoredPools)
        pool->RemoveMonitor();
    emMonitoredTasks.clear();
    emMonitoredPools.clear();
    if (GetThreadId() == emThreadID)
        OsDeallocateHWnd(emMessageWindow);
    else
        PostMessage(emMessageWindow, CDeallocateMessage, WPARAM(emMessageWindow), 0);
}

PWeftTaskControl TWeftEventMonitor::Monitor(const PWeftTaskControl& task)
{
    emMonitoredTasks[task->UniqueID()] = task;
    task->SetMonitor(emMessageWindow);
    return task;
}

void TWeftEventMonitor::Detach(const PWeftTaskControl& task)
{
    // Keep it alive through RemoveMonitor even when the map held the last
    // reference.
    const PWeftTaskControl keep = task;
    emMonitoredTasks.erase(task->UniqueID());
    keep->RemoveMonitor();
}

PWeftThreadPool TWeftEventMonitor::Monitor(const PWeftThreadPool& pool)
{
    emMonitoredPools[pool->UniqueID()] = pool;
    pool->SetMonitor(emMessageWindow);
    return pool;
}

void TWeftEventMonitor::Detach(const PWeftThreadPool& pool)
{
    const PWeftThreadPool keep = pool;
    emMonitoredPools.erase(pool->UniqueID());
    keep->RemoveMonitor();
}

void TWeftEventMonitor::ProcessMessages()
{
    if (emMessageWindow)
        ProcessWindowMessages(emMessageWindow);
}

template <class TEvent, class... TArgs>
bool TWeftEventMonitor::Raise(const PWindowTarget& target, const TEvent& event, TArgs&&... args)
{
    if (event) {
        const TEvent handler = event;
        handler(std::forward<TArgs>(args)...);
    }
    return !target->Freed;
}

void TWeftEventMonitor::WndProc(TMessage& msg)
{
    // Held here: a handler may free the monitor, and the delivery must then
    // still be able to tell.
    const PWindowTarget target = emTarget;
    try {
        if (msg.Msg == CWeftTaskMsg_NewMessage)
            DrainNewMessages(target, IdOf(msg.WParam, msg.LParam), msg.WParam, msg.LParam);
        else if (msg.Msg == CWeftTaskMsg_Terminated)
            TaskTerminated(target, IdOf(msg.WParam, msg.LParam), msg.WParam, msg.LParam);
        else if (msg.Msg == CWeftPoolMsg)
            PoolNotice(target, msg.LParam);
        else
            return;
    } catch (...) {
        std::exception_ptr e = std::current_exception();
        FilterException(e);
        if (e)
            std::rethrow_exception(e);
    }
    msg.Result = 0;
}

void TWeftEventMonitor::DrainNewMessages(const PWindowTarget& target, int64_t taskID, WPARAM wParam, LPARAM lParam)
{
    const auto it = emMonitoredTasks.find(taskID);
    if (it == emMonitoredTasks.end())
        return;
    const PWeftTaskControl task = it->second;
    auto* internals = dynamic_cast<IWeftTaskControlInternals*>(task.get());
    const PWeftCommunicationEndpoint comm = task->Comm();
    const int64_t start = OsTimeGetTime64();
    TWeftMessage m;
    while (comm->Receive(m)) {
        // The task's own handlers run in FilterMessage and may free the
        // monitor as well.
        const bool filtered = internals && internals->FilterMessage(m);
        if (target->Freed || (!filtered && !Raise(target, OnTaskMessage, task, m)))
            return;
        m = TWeftMessage();
        if (OsTimeGetTime64() - start > CDrainBudget_ms) {
            // The thread's queue is unbounded, so a post fails only when the
            // window is gone: that is an error, not a full queue to ignore.
            if (!PostMessage(emMessageWindow, CWeftTaskMsg_NewMessage, wParam, lParam))
                throw EOSError(QStringLiteral("PostMessage failed, error %1").arg(GetLastError()));
            return;
        }
    }
}

void TWeftEventMonitor::TaskTerminated(const PWindowTarget& target, int64_t taskID, WPARAM wParam, LPARAM lParam)
{
    const auto it = emMonitoredTasks.find(taskID);
    if (it == emMonitoredTasks.end())
        return;
    const PWeftTaskControl task = it->second;
    auto* internals = dynamic_cast<IWeftTaskControlInternals*>(task.get());
    // A task that never talked has no channel: none is made to drain it.
    PWeftCommunicationEndpoint comm;
    if (auto* shared = dynamic_cast<IWeftTaskControlSharedInfo*>(task.get())) {
        if (const PWeftTwoWayChannel channel = shared->GetSharedInfo()->Channel(false))
            comm = channel->Endpoint1();
    } else {
        comm = task->Comm();
    }
    TWeftMessage m;
    try {
        // A monitor freed by a handler has let go of the task already.
        while (comm && comm->Receive(m)) {
            const bool filtered = internals && internals->FilterMessage(m);
            if (target->Freed || (!filtered && !Raise(target, OnTaskMessage, task, m)))
                return;
            m = TWeftMessage();
        }
        if (const PWeftCommunicationEndpoint other = comm ? comm->OtherEndpoint() : nullptr)
            while (other->Receive(m)) {
                if (!Raise(target, OnTaskUndeliveredMessage, task, m))
                    return;
                m = TWeftMessage();
            }
    } catch (...) {
        // An ended task sends no further notice: this one is posted again,
        // so the messages left, OnTaskTerminated and the detach still follow
        // once the exception has gone its way. Only the message that raised
        // is lost, as for a raising handler during the task's life.
        if (!target->Freed && !PostMessage(emMessageWindow, CWeftTaskMsg_Terminated, wParam, lParam))
            Detach(task);
        throw;
    }
    struct TDetach {
        TWeftEventMonitor& M;
        const PWindowTarget& Target;
        const PWeftTaskControl& T;
        ~TDetach()
        {
            if (!Target->Freed)
                M.Detach(T);
        }
    } detach{*this, target, task};
    Raise(target, OnTaskTerminated, task);
}

void TWeftEventMonitor::PoolNotice(const PWindowTarget& target, LPARAM lParam)
{
    std::unique_ptr<TWeftThreadPoolMonitorInfo> info(reinterpret_cast<TWeftThreadPoolMonitorInfo*>(lParam));
    if (!info)
        return;
    const auto it = emMonitoredPools.find(info->otpmiUniqueID);
    if (it == emMonitoredPools.end())
        return;
    const PWeftThreadPool pool = it->second;
    switch (info->otpmiThreadPoolOperation) {
    case tpoCreateThread:
        Raise(target, OnPoolThreadCreated, pool, info->otpmiThreadID);
        break;
    case tpoDestroyThread:
        Raise(target, OnPoolThreadDestroying, pool, info->otpmiThreadID);
        break;
    case tpoKillThread:
        Raise(target, OnPoolThreadKilled, pool, info->otpmiThreadID);
        break;
    case tpoWorkItemCompleted:
        Raise(target, OnPoolWorkItemCompleted, pool, info->otpmiTaskID);
        break;
    }
}

// --- Task-control monitor ------------------------------------------------------------

TWeftTaskControlEventMonitor::TWeftTaskControlEventMonitor() : TWeftEventMonitor(nullptr)
{
    OnTaskMessage = [](const PWeftTaskControl& task, TWeftMessage& msg) {
        if (auto* internals = dynamic_cast<IWeftTaskControlInternals*>(task.get()))
            internals->ForwardTaskMessage(msg);
    };
    OnTaskTerminated = [](const PWeftTaskControl& task) {
        if (auto* internals = dynamic_cast<IWeftTaskControlInternals*>(task.get()))
            internals->ForwardTaskTerminated();
    };
}

std::shared_ptr<TWeftTaskControlEventMonitor> TWeftTaskControlEventMonitor::Create()
{
    std::shared_ptr<TWeftTaskControlEventMonitor> m(new TWeftTaskControlEventMonitor());
    Share(m);
    return m;
}

// --- Per-thread pool ------------------------------------------------------------------

TWeftEventMonitorPool::TWeftEventMonitorPool(TMonitorClass monitorClass) : empMonitorClass(std::move(monitorClass))
{
    empMonitorList.SetSorted(true);
}

namespace {

// The list's key of a thread.
int32_t ThreadKey(DWORD threadID)
{
    return int32_t(threadID);
}

}  // namespace

PWeftEventMonitor TWeftEventMonitorPool::Allocate()
{
    std::lock_guard lock(empListLock);
    auto* entry = static_cast<TWeftCountedEventMonitor*>(empMonitorList.FetchObject(ThreadKey(GetThreadId())));
    if (!entry) {
        auto made = std::make_unique<TWeftCountedEventMonitor>(empMonitorClass());
        empMonitorList.AddObject(ThreadKey(made->cemMonitor->ThreadID()), made.get());
        entry = made.release();
    }
    ++entry->cemRefCount;
    return entry->cemMonitor;
}

void TWeftEventMonitorPool::Release(const PWeftEventMonitor& monitor)
{
    std::unique_ptr<TWeftCountedEventMonitor> dropped;
    {
        std::lock_guard lock(empListLock);
        const int idx = empMonitorList.IndexOf(ThreadKey(monitor->ThreadID()));
        auto* entry = idx < 0 ? nullptr : static_cast<TWeftCountedEventMonitor*>(empMonitorList.GetObject(idx));
        if (!entry || entry->cemMonitor != monitor)
            throw Exception(QStringLiteral("TWeftEventMonitorPool.Release: Monitor is not allocated for thread %1")
                                .arg(monitor->ThreadID()));
        if (--entry->cemRefCount == 0)
            dropped.reset(static_cast<TWeftCountedEventMonitor*>(empMonitorList.ExtractObject(idx)));
    }
    // Freed outside the list lock: the monitor's destructor lets go of tasks.
}

int TWeftEventMonitorPool::Count()
{
    std::lock_guard lock(empListLock);
    return empMonitorList.Count();
}

TWeftTaskControlEventMonitorPool& GTaskControlEventMonitorPool()
{
    static auto* pool = new TWeftTaskControlEventMonitorPool();  // lives to the end of the process
    return *pool;
}
