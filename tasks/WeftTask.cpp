/*
 * Holds the state a task shares with its owner and the task-side object that reaches it.
 * TWeftSharedTaskInfo creates its cancellation token and two-way channel on first request under
 * ostiLock_. TWeftTask holds the task parts through otParts_ref until InternalExecute ends the
 * task. After that, accessors return null or defaults, and Terminated and Stopped report true.
 * otCleanupLock decides whether the scheduled call or Terminate runs InternalExecute.
 * InternalExecute runs the executor, picks a chained task, marks the task stopped, notifies the
 * monitor, drops the parts, sets the terminated event, and only then starts the chain.
 */
#include "tasks/WeftTask.h"

#include "tasks/WeftHooks.h"
#include "tasks/WeftInit.h"

// --- Shared information ----------------------------------------------------------

PWeftCancellationToken TWeftSharedTaskInfo::CancellationToken()
{
    std::lock_guard lock(ostiLock_);
    // Concurrent first callers get the same token because the check and the creation happen under
    // one lock. SetCancellationToken can replace the token later.
    if (!ostiCancellationToken)
        ostiCancellationToken = CreateWeftCancellationToken();
    return ostiCancellationToken;
}

PWeftTwoWayChannel TWeftSharedTaskInfo::Channel(bool create)
{
    std::lock_guard lock(ostiLock_);
    // With create false, this returns null until some caller creates the channel. ostiQueueLength
    // is read only here, at creation.
    if (!ostiCommChannel && create) {
        ostiCommChannel = CreateTwoWayChannel(ostiQueueLength, ostiTerminatedEvent.Handle());
        // Attached before anyone can send through the new channel.
        std::lock_guard monitorLock(ostiMonitorLock);
        if (ostiMonitor)
            ostiCommChannel->Endpoint2()->Writer()->ContainerSubject().Attach(ostiMonitor.get(),
                                                                            coiNotifyOnAllInserts);
    }
    return ostiCommChannel;
}

bool TWeftSharedTaskInfo::SetQueueLength(int numMessages)
{
    std::lock_guard lock(ostiLock_);
    // The length can change only before the channel exists and before a monitor is installed.
    // Otherwise this returns false and leaves the length unchanged.
    if (ostiCommChannel || ostiMonitored.load(std::memory_order_acquire))
        return false;
    ostiQueueLength = numMessages;
    return true;
}

void TWeftSharedTaskInfo::InstallMonitor(std::unique_ptr<TWeftContainerWindowsMessageObserver> observer)
{
    // The flag is stored with release after the monitor is assigned, so a reader that sees the
    // flag with acquire also sees the monitor.
    ostiMonitor = std::move(observer);
    ostiMonitored.store(true, std::memory_order_release);
    // Attaching to an existing channel as well means inserts are reported whether InstallMonitor
    // or Channel(true) comes first.
    if (ostiCommChannel)
        ostiCommChannel->Endpoint2()->Writer()->ContainerSubject().Attach(ostiMonitor.get(), coiNotifyOnAllInserts);
}

void TWeftSharedTaskInfo::SetCancellationToken(const PWeftCancellationToken& token)
{
    std::lock_guard lock(ostiLock_);
    ostiCancellationToken = token;
}

// --- Task side --------------------------------------------------------------------

TWeftTask::TWeftTask(PWeftTaskParts parts) : otParts_ref(std::move(parts)), otUniqueID(otParts_ref->Info.ostiUniqueID)
{
}

std::shared_ptr<TWeftTaskExecutor> TWeftTask::Executor()
{
    std::lock_guard lock(otRefLock);
    // The aliasing pointer shares ownership of the whole parts object. The executor therefore
    // stays alive while the caller holds it, even after InternalExecute drops otParts_ref.
    return otParts_ref ? std::shared_ptr<TWeftTaskExecutor>(otParts_ref, &otParts_ref->Executor) : nullptr;
}

PWeftSharedTaskInfo TWeftTask::SharedInfo()
{
    std::lock_guard lock(otRefLock);
    return otParts_ref ? PWeftSharedTaskInfo(otParts_ref, &otParts_ref->Info) : nullptr;
}

PWeftCommunicationEndpoint TWeftTask::GetComm()
{
    std::lock_guard lock(otRefLock);
    // The endpoint is cached in otComm, so later calls keep returning it after the parts are
    // released.
    if (!otComm && otParts_ref)
        otComm = otParts_ref->Info.Channel()->Endpoint2();
    return otComm;
}

THandle TWeftTask::GetTerminateEvent()
{
    std::lock_guard lock(otRefLock);
    // After the parts are gone, a fresh manual-reset event is made. It starts set if a terminate
    // had been asked, so a late waiter returns at once.
    if (!otTerminateEvent)
        otTerminateEvent = otParts_ref ? otParts_ref->Info.ostiTerminateEvent.Handle()
                                       : CreateEvent(true, otTerminateAsked);
    return otTerminateEvent;
}

QString TWeftTask::GetName()
{
    const PWeftSharedTaskInfo si = SharedInfo();
    return si ? si->ostiTaskName : QString();
}

bool TWeftTask::Terminated()
{
    const PWeftSharedTaskInfo si = SharedInfo();
    return si ? si->ostiTerminating.load() : true;
}

bool TWeftTask::Stopped()
{
    const PWeftSharedTaskInfo si = SharedInfo();
    return si ? si->ostiStopped.load() : true;
}

PWeftCancellationToken TWeftTask::GetCancellationToken()
{
    const PWeftSharedTaskInfo si = SharedInfo();
    return si ? si->CancellationToken() : nullptr;
}

PWeftCounter TWeftTask::GetCounter()
{
    const PWeftSharedTaskInfo si = SharedInfo();
    return si ? si->ostiCounter : nullptr;
}

std::shared_ptr<TSynchroObject> TWeftTask::GetLock()
{
    const PWeftSharedTaskInfo si = SharedInfo();
    return si ? si->ostiLock : nullptr;
}

TWeftObject* TWeftTask::GetImplementor()
{
    const auto e = Executor();
    return e ? e->GetImplementor() : nullptr;
}

std::shared_ptr<TWeftValueContainer> TWeftTask::GetParam()
{
    std::lock_guard lock(otRefLock);
    return otParts_ref ? std::shared_ptr<TWeftValueContainer>(otParts_ref, &otParts_ref->Params) : nullptr;
}

IInterfacePtr TWeftTask::GetThreadData()
{
    std::lock_guard lock(otRefLock);
    return otThreadData;
}

void TWeftTask::SetThreadData(const IInterfacePtr& value)
{
    std::lock_guard lock(otRefLock);
    otThreadData = value;
}

void TWeftTask::Enforced(bool forceExecution)
{
    if (const auto e = Executor()) {
        TWeftTaskControlOptions o = e->GetOptions();
        // Only tcoForceExecution is set or cleared; every other option bit is written back
        // unchanged.
        o = forceExecution ? (o | tcoForceExecution) : (o & ~TWeftTaskControlOptions(tcoForceExecution));
        e->SetOptions(o);
    }
}

void TWeftTask::Invoke(const TWeftTaskInvokeFunction& remoteFunc)
{
    if (const PWeftCommunicationEndpoint comm = GetComm())
        comm->Send(TWeftInternalFuncMsg::CreateMessage(remoteFunc));
}

void TWeftTask::InvokeOnSelf(const TWeftTaskInvokeFunction& remoteFunc)
{
    // The message goes out from the channel's other endpoint rather than the one GetComm returns.
    // Without a channel, nothing is sent.
    if (const PWeftCommunicationEndpoint comm = GetComm())
        if (const PWeftCommunicationEndpoint other = comm->OtherEndpoint())
            other->Send(TWeftInternalFuncMsg::CreateMessage(remoteFunc));
}

void TWeftTask::RegisterComm(const PWeftCommunicationEndpoint& comm)
{
    // This and the other forwarding calls do nothing once the task has ended, because Executor
    // then returns null.
    if (const auto e = Executor())
        e->Asy_RegisterComm(comm);
}

void TWeftTask::UnregisterComm(const PWeftCommunicationEndpoint& comm)
{
    if (const auto e = Executor())
        e->Asy_UnregisterComm(comm);
}

void TWeftTask::RegisterWaitObject(const THandle& waitObject, const TWeftWaitObjectMethod& responseHandler)
{
    if (const auto e = Executor())
        e->Asy_RegisterWaitObject(waitObject, responseHandler);
}

void TWeftTask::RegisterWaitObject(const THandle& waitObject, const TWeftWaitObjectProc& responseHandler)
{
    if (const auto e = Executor())
        e->Asy_RegisterWaitObject(waitObject, responseHandler);
}

void TWeftTask::UnregisterWaitObject(const THandle& waitObject)
{
    if (const auto e = Executor())
        e->Asy_UnregisterWaitObject(waitObject);
}

void TWeftTask::SetException(std::exception_ptr exception)
{
    if (const auto e = Executor())
        e->SetException(std::move(exception));
}

void TWeftTask::SetExitStatus(int32_t exitCode, const QString& exitMessage)
{
    if (const auto e = Executor())
        e->Asy_SetExitStatus(exitCode, exitMessage);
}

void TWeftTask::SetProcessorGroup(int32_t n)
{
    if (const auto e = Executor())
        e->SetProcessorGroup(n);
}

void TWeftTask::SetNUMANode(int32_t n)
{
    if (const auto e = Executor())
        e->SetNUMANode(n);
}

void TWeftTask::SetTimer(int32_t timerID, DWORD interval_ms, const TWeftMessageID& timerMessage)
{
    if (const auto e = Executor())
        e->Asy_SetTimer(timerID, interval_ms, timerMessage);
}

void TWeftTask::InternalExecute(bool calledFromTerminate)
{
    std::unique_lock cleanup(otCleanupLock);
    // If Terminate took the lock before execution started, its own call runs the end sequence and
    // the scheduled call returns here. Setting otExecuting under the lock lets a later Terminate
    // leave the ending to this call.
    if (otTerminateWillCallExecute && !calledFromTerminate)
        return;  // Terminate came first and has ended the task
    otExecuting = true;
    cleanup.unlock();

    otThreadID = GetThreadId();
    // Only this call writes otParts_ref (at its end, and one call gets this
    // far: see otCleanupLock), so it is read here without otRefLock.
    TWeftTaskParts* const parts = otParts_ref.get();
    if (!parts)
        return;
    TWeftSharedTaskInfo& si = parts->Info;
    TWeftTaskExecutor& executor = parts->Executor;
    SetThreadName(si.ostiTaskName);

    // A task terminated before it started skips its body unless tcoForceExecution is set.
    // Asy_TaskEnded and the end sequence still run either way.
    if ((executor.GetOptions() & tcoForceExecution) || !si.ostiTerminating.load()) {
        try {
            if (si.ostiProcessorGroup.load() >= 0)
                executor.SetProcessorGroup(si.ostiProcessorGroup.load());
            if (si.ostiNUMANode.load() >= 0)
                executor.SetNUMANode(si.ostiNUMANode.load());
            executor.Asy_Execute(shared_from_this());
        } catch (...) {
            std::exception_ptr e = std::current_exception();
            // FilterException may clear e, in which case nothing is recorded on the executor.
            FilterException(e);
            if (e)
                executor.SetException(e);
        }
    }
    executor.Asy_TaskEnded();

    cleanup.lock();
    PWeftTaskControl chain;
    if (si.ostiChained.load(std::memory_order_acquire)) {
        std::lock_guard lock(si.ostiLock_);
        // The chain runs only on exit code 0 or when errors are ignored. ostiChainTo is cleared in
        // either case, so the reference is not kept.
        if (si.ostiChainTo && (si.ostiChainIgnoreErrors || executor.GetExitCode() == 0))
            chain = si.ostiChainTo;
        si.ostiChainTo.reset();
    }
    si.ostiStopped = true;
    if (si.ostiMonitored.load(std::memory_order_acquire)) {
        std::lock_guard lock(si.ostiMonitorLock);
        if (si.ostiMonitor)
            PostMessage(si.ostiMonitor->GetHandle(), CWeftTaskMsg_Terminated,
                        WPARAM(uint32_t(uint64_t(si.ostiUniqueID))), LPARAM(uint64_t(si.ostiUniqueID) >> 32));
    }
    // Kept until the end is announced: the owner's handle may be gone.
    PWeftTaskParts keep;
    {
        std::lock_guard lock(otRefLock);
        // From here on, the accessors return null. otTerminateAsked keeps the terminate event's
        // state so GetTerminateEvent can recreate it.
        keep = std::move(otParts_ref);
        otTerminateAsked = si.ostiTerminateEvent.IsSet();
    }
    si.ostiTerminatedEvent.Set();
    // Dropping keep may destroy the parts, and the events with them, if no caller still holds an
    // aliasing pointer.
    keep.reset();
    // A chained task that cannot start raises from here, after the end is
    // announced: to the pool's worker handler, or dropped by the task's own
    // thread.
    if (chain)
        chain->Run();
}

void TWeftTask::Terminate()
{
    {
        std::lock_guard cleanup(otCleanupLock);
        const PWeftSharedTaskInfo si = SharedInfo();
        if (!si)
            return;  // ended already
        // The flag and the event are set before the check, so a running body can see the request
        // through Terminated or the event.
        si->ostiTerminating = true;
        si->ostiTerminateEvent.Set();
        if (otExecuting || otTerminateWillCallExecute)
            return;  // the running side ends it
        otTerminateWillCallExecute = true;
    }
    // The task never started, so the end sequence runs on the calling thread. The body is skipped
    // unless execution is forced.
    InternalExecute(true);
}
