/*
 * Runs a task's body on the calling thread as one of four executor kinds: a method, a procedure, a
 * function, or a worker with its own event loop. For a worker, DispatchMessages calls Initialize,
 * releases whoever waits in WaitForInit, then loops in MainMessageLoop: it waits on one handle set
 * that BuildWaitHandles lays out (terminate handles, the rebuild event, message events, wait
 * objects), dispatches what was signalled, fires due timers and pumps thread messages.
 * Registration calls change shared lists under oteInternalLock or oteTimerLock and set the rebuild
 * event, so the loop wakes and rebuilds its handle set. Each task applies its priority as a nice
 * value, cached per thread.
 */
#include "tasks/WeftExecutor.h"

#include "platform/os/MessageWindow.h"
#include "tasks/OsWin32.h"
#include "tasks/WeftEnvironment.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <sched.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// --- Worker ------------------------------------------------------------------------------

void TWeftWorker::DispatchMessage(TWeftMessage& msg)
{
    // A handler stored but empty counts as no handler, so the message goes to DefaultHandler as an
    // unknown ID would.
    auto it = owMessageTable.find(msg.MsgID);
    if (it != owMessageTable.end() && it->second)
        it->second(msg);
    else
        DefaultHandler(msg);
}

// Replaces any handler already set for this ID; an empty handler sends the ID back to
// DefaultHandler.
void TWeftWorker::SetMessageHandler(uint16_t msgID, TMessageHandler handler)
{
    owMessageTable[msgID] = std::move(handler);
}

// Without an executor (a worker not yet attached) this does nothing.
void TWeftWorker::ProcessMessages()
{
    if (owExecutor)
        owExecutor->ProcessMessages();
}

// Lists the handles by their pointer values, each followed by a space, so a trailing space is left
// unless the list is empty.
QString TWeftMessageInfo::AsString() const
{
    QString s;
    for (const THandle& h : WaitHandles)
        s += QString::number(reinterpret_cast<quintptr>(h.get())) + QLatin1Char(' ');
    return s;
}

// Lower priorities map to higher nice values, from idle at the top of the nice range down to
// highest. Any value not listed gets 0, the normal nice value.
int WeftPriorityNiceValue(TWeftThreadPriority priority)
{
    switch (priority) {
    case tpIdle:
        return 19;
    case tpLowest:
        return 10;
    case tpBelowNormal:
        return 5;
    case tpNormal:
        return 0;
    case tpAboveNormal:
        return -5;
    case tpHighest:
        return -10;
    }
    return 0;
}

namespace {

// Set on threads that run task after task; their nice value when marked.
thread_local bool tReusedThread = false;
// Read once by WeftMarkReusedThread, before the thread runs its first task.
thread_local int tBaseNice = 0;

// Whether this thread may go back to the given nice value once it has
// raised its own: an unprivileged thread may lower its priority but not
// raise it again beyond what its nice limit allows.
bool MayReturnToNice(int nice)
{
    // RLIMIT_NICE caps how low a nice value may go at 20 minus the limit. For example, with a
    // limit of 20, nice 0 is reachable because 20 - 0 <= 20, but nice -5 is not because 25 > 20.
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || rlim_t(20 - nice) <= limit.rlim_cur))
        return true;
    // When the limit does not allow it, CAP_SYS_NICE still does. A failing capget is taken as not
    // allowed.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // The capability is one bit in the effective set, found as a word index and a bit within that
    // word.
    return (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

// The nice value this thread was given last (pooled threads run many tasks,
// mostly of one priority: setting it again would be a system call per task).
// Best effort: lowering works for anyone, raising only with privileges; a
// refused change is tried again by the next task. A reused thread does not
// lower its priority when it could not raise it back afterwards: every
// later task on it would run at the lowered priority.
void ApplyThreadPriority(int nice)
{
    // The minimum int means no nice value is known to be in force, so the next call always tries
    // setpriority.
    static thread_local int tNice = std::numeric_limits<int>::min();
    if (tNice == nice)
        return;
    // Only lowering is held back here (nice above the base). Raising, or any change on a thread
    // never marked as reused, is always tried.
    if (tReusedThread && nice > tBaseNice && !MayReturnToNice(tBaseNice))
        return;
    // A refused change resets the cache, so the next task tries again. Without the reset, a failed
    // setting would count as in force and never be retried.
    tNice = setpriority(PRIO_PROCESS, id_t(GetCurrentThreadId()), nice) == 0 ? nice : std::numeric_limits<int>::min();
}

}  // namespace

// Called once per pooled thread before it runs tasks. This is what makes ApplyThreadPriority
// refuse a lowering it could not undo.
void WeftMarkReusedThread()
{
    tReusedThread = true;
    // getpriority may return -1 as a real nice value, so only errno tells success from failure. On
    // failure the base is taken as 0.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(GetCurrentThreadId()));
    tBaseNice = errno == 0 ? nice : 0;
}

// --- Executor: construction ----------------------------------------------------------------

TWeftTaskExecutor::TWeftTaskExecutor(const PWeftWorker& worker) : oteExecutorType(etWorker), oteWorkerIntf(worker)
{
    // The worker must get its executor before any of its calls can reach back into it.
    // DispatchMessages sets it again before Initialize.
    Init();
    if (oteWorkerIntf)
        oteWorkerIntf->SetExecutor(this);
}

TWeftTaskExecutor::TWeftTaskExecutor(const TMethod& method) : oteExecutorType(etMethod), oteMethod(method)
{
    Init();
}

TWeftTaskExecutor::TWeftTaskExecutor(TWeftTaskProcedure proc) : oteExecutorType(etProcedure), oteProc(proc)
{
    Init();
}

TWeftTaskExecutor::TWeftTaskExecutor(TWeftTaskDelegate func) : oteExecutorType(etFunction), oteFunc(std::move(func))
{
    Init();
}

// Every constructor calls this after setting the kind, since the events depend on oteExecutorType.
void TWeftTaskExecutor::Init()
{
    // Only a worker has a message loop to wake and an initialisation to wait
    // for; the other kinds run one call and need none of these (setting a
    // null event does nothing).
    if (oteExecutorType == etWorker) {
        // Set on every path out of Initialize and again by Asy_TaskEnded, so WaitForInit never
        // waits forever. The rebuild event wakes the loop after any registration; the third event
        // fills the slots of a missing task or channel.
        oteWorkerInitialized = CreateEvent(true, false);
        oteCommRebuildHandles = CreateEvent(false, false);
        oteNoMessages = CreateEvent(true, false);
    }
    // Every executor starts at normal priority; Asy_Execute applies it as nice 0 unless it has
    // been changed before the run.
    otePriority = tpNormal;
}

TWeftTaskExecutor::~TWeftTaskExecutor()
{
    // The worker first: it holds a pointer to this executor.
    oteWorkerIntf.reset();
    oteTimers.clear();
    oteCommList.clear();
    oteCommNewMsgList.clear();
    oteWaitObjectList.reset();
}

// --- Running -----------------------------------------------------------------------------------

void TWeftTaskExecutor::Asy_Execute(const PWeftTask& task)
{
    // Runs on both a normal return and an exception. The timer lock is taken inside the internal
    // lock, the same order CallWeftTimer and the others never reverse. After this, oteWorkerIntf
    // is null, and a later worker run stops at the "Executor is not set" check in
    // DispatchMessages.
    struct TFinally {
        TWeftTaskExecutor& E;
        ~TFinally()
        {
            std::lock_guard lock(E.oteInternalLock);
            E.oteWorkerIntf.reset();
            {
                std::lock_guard tl(E.oteTimerLock);
                E.oteTimers.clear();
            }
            E.oteFunc = nullptr;
            E.oteTask.reset();
        }
    } finally{*this};
    // The priority is applied before the body starts. On a pooled thread it may be skipped; see
    // ApplyThreadPriority.
    ApplyThreadPriority(WeftPriorityNiceValue(otePriority));
    oteTask = task;
    // oteTask is set first so that the body, and for a worker BuildWaitHandles and
    // EmptyMessageQueues, can reach the task's terminate event and channel.
    switch (oteExecutorType) {
    case etMethod:
        InvokeMethod<const PWeftTask&>(oteMethod, task);
        break;
    case etProcedure:
        oteProc(task);
        break;
    case etFunction:
        oteFunc(task);
        break;
    case etWorker:
        DispatchMessages(task);
        break;
    // Reached only for a kind value none of the constructors set.
    default:
        throw Exception(QStringLiteral("TWeftTaskExecutor.Asy_Execute: Executor is not set"));
    }
}

void TWeftTaskExecutor::DispatchMessages(const PWeftTask& task)
{
    // A local copy keeps the worker alive through Initialize and Cleanup, even if oteWorkerIntf is
    // reset meanwhile.
    PWeftWorker worker = oteWorkerIntf;
    if (!worker)
        throw Exception(QStringLiteral("TWeftTaskExecutor.Asy_Execute: Executor is not set"));
    // Cleared before the event can be set, so WaitForInit never reads a result left over from an
    // earlier run.
    oteWorkerInitOK = false;
    worker->SetExecutor(this);
    worker->SetTask(task);
    bool initialized = false;
    try {
        // A throwing Initialize and one that returns false both set the event and clean up. Only
        // the throwing one passes its exception on to the task.
        initialized = worker->Initialize();
    } catch (...) {
        SetEvent(oteWorkerInitialized);
        CleanUpWorker(worker);
        throw;
    }
    // Returning without an exception here ends the task quietly; WaitForInit reports false.
    if (!initialized) {
        SetEvent(oteWorkerInitialized);
        CleanUpWorker(worker);
        return;
    }
    // The flag is stored before the event is set, so a thread released by WaitForInit reads true.
    oteWorkerInitOK = true;
    SetEvent(oteWorkerInitialized);
    try {
        const TWeftTaskControlOptions options = GetOptions();
        // Without tcoMessageWait the wait covers handles only. With it, a zero oteWakeMask falls
        // back to a mask with every bit set. Options are read once here, so a later SetOptions
        // does not change a running loop.
        oteMsgInfo.WaitWakeMask = (options & tcoMessageWait) ? (oteWakeMask ? oteWakeMask : 0xFFFFFFFFu) : 0;
        oteMsgInfo.WaitFlags = (options & tcoAlertableWait) ? 0x0002u : 0;
        // Builds the first handle set, terminate handles included; MainMessageLoop waits on it.
        RebuildWaitHandles();
        MainMessageLoop();
    } catch (...) {
        // A raising cleanup takes the place of the loop's exception.
        CleanUpWorker(worker);
        throw;
    }
    // Its exception becomes the task's, as any other of the worker's.
    CleanUpWorker(worker);
}

void TWeftTaskExecutor::CleanUpWorker(const PWeftWorker& worker)
{
    // SetTask(nullptr) runs even when Cleanup throws, so the worker never keeps the ended task.
    struct TDetach {
        const PWeftWorker& W;
        ~TDetach() { W->SetTask(nullptr); }
    } detach{worker};
    worker->Cleanup();
}

void TWeftTaskExecutor::MainMessageLoop()
{
    // Messages queued before the first wait are taken now. The wait reports only new-message
    // events, which may already have fired before the loop began.
    EmptyMessageQueues();
    for (;;) {
        // The timeout is the time until the earliest timer, so the wait itself wakes the loop for
        // timers.
        const TWaitFor::TWaitForResult awaited = WaitForEvent(oteMsgInfo, TimeUntilNextTimer_ms());
        if (!DispatchEvent(oteMsgInfo, awaited))
            break;
        // Runs after every event, timeouts and failed waits included.
        if (oteWorkerIntf)
            oteWorkerIntf->MessageLoopPayload();
    }
}

TWaitFor::TWaitForResult TWeftTaskExecutor::WaitForEvent(TWeftMessageInfo& info, DWORD timeout_ms)
{
    if (oteWorkerIntf)
        oteWorkerIntf->BeforeWait(timeout_ms);
    // A nonzero wake mask makes queued thread messages end the wait as well; without one only
    // handles can.
    const TWaitFor::TWaitForResult awaited = info.WaitWakeMask
                                                 ? info.Waiter->MsgWaitAny(timeout_ms, info.WaitWakeMask, info.WaitFlags)
                                                 : info.Waiter->WaitAny(timeout_ms, info.WaitFlags != 0);
    // A failed wait is only worth a note to a debugger; the loop goes on.
    if (awaited == TWaitFor::waFailed) {
        const DWORD error = GetLastError();
        OsOutputDebugString(QStringLiteral("*** TWeftTaskExecutor.WaitForEvent failed with error [%1] %2")
                                .arg(error)
                                .arg(OsSysErrorMessage(error)));
    }
    if (oteWorkerIntf)
        oteWorkerIntf->AfterWait(*info.Waiter, awaited);
    return awaited;
}

bool TWeftTaskExecutor::DispatchEvent(TWeftMessageInfo& info, TWaitFor::TWaitForResult awaited)
{
    // A rebuild is only noted while the signalled handles are handled, and done after them.
    // Rebuilding in the middle would change the set the indexes refer to.
    bool rebuild = false;
    switch (awaited) {
    // A timeout means the earliest timer may be due. CheckTimers fires at most one per call.
    case TWaitFor::waTimeout:
        CheckTimers();
        break;
    case TWaitFor::waMessage:
        if (oteWorkerIntf)
            oteWorkerIntf->ProcessThreadMessages();
        break;
    case TWaitFor::waFailed:
    case TWaitFor::waIOCompletion:
        break;
    case TWaitFor::waAwaited: {
        const TWaitFor::THandles signalled = info.Waiter->Signalled();
        // Terminate is checked before anything else, so a terminate handle signalled together with
        // messages ends the loop without handling them. A set built without terminate handles has
        // IdxFirstTerminate 0 and IdxLastTerminate -1, so the check is skipped.
        if (info.IdxLastTerminate >= info.IdxFirstTerminate)
            for (const TWaitFor::THandleInfo& h : signalled)
                if (h.Index >= info.IdxFirstTerminate && h.Index <= info.IdxLastTerminate)
                    return false;
        // A wait through registered waits reports several objects at once,
        // and a handler run for one of them may register or unregister
        // something, and a message handler even rebuilds info: the indexes
        // are read against the wait set this wait was made with.
        const std::vector<THandle> handles = info.WaitHandles;
        const int firstMessage = info.IdxFirstMessage, lastMessage = info.IdxLastMessage;
        const int firstWaitObject = info.IdxFirstWaitObject, lastWaitObject = info.IdxLastWaitObject;
        const int rebuildHandles = info.IdxRebuildHandles;
        for (const TWaitFor::THandleInfo& h : signalled) {
            // The first message index is the task's own channel. Those after it belong to
            // registered endpoints, in oteCommList order.
            if (h.Index >= firstMessage && h.Index <= lastMessage) {
                bool extra;
                {
                    std::lock_guard lock(oteInternalLock);
                    extra = !oteCommList.empty();
                }
                // Once every registered endpoint is gone, stale indexes past the task's own
                // channel are no longer handled.
                if (h.Index == firstMessage || extra)
                    DispatchCommMessage(handles[size_t(h.Index)]);
            } else if (h.Index >= firstWaitObject && h.Index <= lastWaitObject) {
                TWeftWaitObjectMethod method;
                TWeftWaitObjectProc anon;
                {
                    // By its handle: an object unregistered earlier in this
                    // pass moved the later ones up the list, and is itself
                    // no longer answered.
                    std::lock_guard lock(oteInternalLock);
                    const int i = oteWaitObjectList ? oteWaitObjectList->IndexOf(handles[size_t(h.Index)]) : -1;
                    if (i >= 0) {
                        method = oteWaitObjectList->ResponseHandlers(i);
                        anon = oteWaitObjectList->AnonResponseHandlers(i);
                    }
                }
                // A slot carries a method, an anonymous handler or, in an entry added that way,
                // neither. Both are called outside the lock from the copies just taken.
                if (method.Assigned())
                    InvokeMethod<>(method);
                if (anon)
                    anon();
                // Timers get a chance after each wait object, so a busy object does not hold back
                // due timers until the wait times out.
                CheckTimers();
            } else if (h.Index == rebuildHandles) {
                // Only noted here; the rebuild after the loop also empties the queues, catching
                // messages that came in while the old set was in use.
                rebuild = true;
            }
        }
        break;
    }
    default:
        throw Exception(QStringLiteral("TWeftTaskExecutor.DispatchEvent: Unexpected TWaitResult"));
    }
    // Thread messages are pumped in every case: hidden windows of this
    // thread (queues' delivery handlers, for example) rely on it.
    ::ProcessMessages();
    // The rebuild event may also be signalled without being in this wait's result.
    // TestForInternalRebuild looks at it without blocking.
    if (rebuild) {
        RebuildWaitHandles();
        EmptyMessageQueues();
    } else {
        TestForInternalRebuild();
    }
    return true;
}

void TWeftTaskExecutor::BuildWaitHandles(TWeftMessageInfo& info, bool withTerminate)
{
    std::lock_guard lock(oteInternalLock);
    std::vector<THandle> h;
    // Layout, with one extra terminate handle, one registered comm and two wait objects: 0 task
    // terminate, 1 extra terminate, 2 rebuild, 3 task messages, 4 comm, 5 and 6 wait objects. That
    // gives IdxLastTerminate 1, IdxRebuildHandles 2, message range 3..4, wait objects 5..6,
    // NumWaitHandles 7.
    info.IdxFirstTerminate = 0;
    // Without a task the terminate slot holds oteNoMessages, so the layout stays the same.
    if (withTerminate) {
        h.push_back(oteTask ? oteTask->GetTerminateEvent() : oteNoMessages);
        for (const THandle& t : oteTerminateHandles)
            h.push_back(t);
    }
    // Without terminate handles this is -1, which DispatchEvent reads as no terminate range.
    info.IdxLastTerminate = int(h.size()) - 1;
    info.IdxRebuildHandles = int(h.size());
    h.push_back(oteCommRebuildHandles);
    info.IdxFirstMessage = int(h.size());
    // Comm endpoint slot i+1 matches oteCommList[i], since oteCommNewMsgList is kept parallel to
    // it under the same lock.
    PWeftCommunicationEndpoint comm = oteTask ? oteTask->GetComm() : nullptr;
    info.NewMessageEvent = comm ? comm->GetNewMessageEvent() : nullptr;
    // The task's message slot always exists, so IdxFirstMessage always refers to it, channel or
    // not. DispatchCommMessage matches this handle to know the task's own channel.
    if (!info.NewMessageEvent)
        info.NewMessageEvent = oteNoMessages;
    h.push_back(info.NewMessageEvent);
    for (const THandle& e : oteCommNewMsgList)
        h.push_back(e);
    info.IdxLastMessage = int(h.size()) - 1;
    info.IdxFirstWaitObject = int(h.size());
    if (oteWaitObjectList)
        for (int i = 0; i < oteWaitObjectList->Count(); ++i)
            h.push_back(oteWaitObjectList->WaitObjects(i));
    info.IdxLastWaitObject = int(h.size()) - 1;
    info.NumWaitHandles = int(h.size());
    info.WaitHandles = h;
    // The waiter is made once per info and then reused, with only its handles replaced.
    if (!info.Waiter)
        info.Waiter = std::make_unique<TWaitFor>();
    info.Waiter->SetHandles(h);
}

void TWeftTaskExecutor::RebuildWaitHandles()
{
    // The generation tells a nested ProcessMessages loop that its own copy of the set is stale.
    oteWaitHandlesGen.fetch_add(1);
    BuildWaitHandles(oteMsgInfo, true);
}

bool TWeftTaskExecutor::TestForInternalRebuild()
{
    // A zero timeout only tests the event; it never blocks the loop.
    if (WaitForSingleObject(oteCommRebuildHandles, 0) != WAIT_OBJECT_0)
        return false;
    RebuildWaitHandles();
    EmptyMessageQueues();
    return true;
}

void TWeftTaskExecutor::EmptyMessageQueues()
{
    // Messages are taken even without a worker and then dropped, so the queues are still emptied.
    PWeftCommunicationEndpoint comm = oteTask ? oteTask->GetComm() : nullptr;
    TWeftMessage msg;
    if (comm)
        while (comm->Receive(msg))
            if (oteWorkerIntf)
                DispatchWeftMessage(msg, false);
    std::lock_guard lock(oteInternalLock);
    // Indexes are used, not iterators, because a handler run here may register or unregister
    // endpoints. The lock is the recursive one, so such a handler on this thread does not
    // deadlock.
    for (size_t i = 0; i < oteCommList.size(); ++i) {
        PWeftCommunicationEndpoint e = oteCommList[i];
        while (e->Receive(msg)) {
            if (oteWorkerIntf)
                DispatchWeftMessage(msg, false);
            // Either the list has shrunk past i or slot i now holds another endpoint. Either way
            // the loop stops instead of reading a moved list; the rebuild that follows a
            // registration change empties the queues again.
            if (i >= oteCommList.size() || oteCommList[i] != e)
                return;  // registrations changed meanwhile
        }
    }
}

void TWeftTaskExecutor::DispatchCommMessage(const THandle& handle)
{
    // Keeps taking messages from one endpoint until it is empty, or until a rebuild makes the
    // signalled handle stale.
    for (;;) {
        TWeftMessage msg;
        bool got = false;
        if (handle == oteMsgInfo.NewMessageEvent) {
            PWeftCommunicationEndpoint comm = oteTask ? oteTask->GetComm() : nullptr;
            got = comm && comm->Receive(msg);
        } else {
            PWeftCommunicationEndpoint e;
            {
                std::lock_guard lock(oteInternalLock);
                // Matched by new-message event. The endpoint at the same index is the one
                // registered with that event; if none matches, nothing is received.
                for (size_t i = 0; i < oteCommNewMsgList.size(); ++i)
                    if (oteCommNewMsgList[i] == handle)
                        e = oteCommList[i];
            }
            got = e && e->Receive(msg);
        }
        if (!got)
            return;
        if (oteWorkerIntf)
            DispatchWeftMessage(msg, true);
        // After a rebuild the handle may no longer be in the set. EmptyMessageQueues has already
        // drained what is left, so the loop stops.
        if (TestForInternalRebuild())
            return;
    }
}

void TWeftTaskExecutor::DispatchWeftMessage(TWeftMessage& msg, bool checkTimers)
{
    // Only DispatchCommMessage asks for this. It lets due timers fire between messages of a steady
    // stream.
    if (checkTimers)
        CheckTimers();
    // Internal messages carry invoke calls and timer calls by name, address or procedure, and go
    // to DispatchInternalMessage. All other messages go to the worker by ID.
    if (msg.MsgID == CWeftInternalMessageID)
        DispatchInternalMessage(msg);
    else if (oteWorkerIntf)
        oteWorkerIntf->DispatchMessage(msg);
}

// --- Invoke messages -----------------------------------------------------------------------------

namespace {

class TEmptyMethodTable {
public:
    static const TWeftMethodTable& For(const QString& className)
    {
        // Thread-local, so no lock is needed. The map holds each table by unique_ptr, so the
        // reference handed out stays valid as the map grows.
        static thread_local std::unordered_map<QString, std::unique_ptr<TWeftMethodTable>> tables;
        auto& t = tables[className];
        if (!t)
            t = std::make_unique<TWeftMethodTable>(className);
        return *t;
    }
};

int32_t AnonArgument(const TWeftValue& v)
{
    // An empty value gives 0, so an anonymous procedure can be called without an argument.
    if (v.IsEmpty())
        return 0;
    // Wider values are cut to 32 bits; for example, 4294967301 arrives as 5.
    if (v.DataType() == ovtInteger || v.DataType() == ovtInt64 || v.DataType() == ovtVariant)
        return int32_t(v.CastToInt64());
    throw Exception(QStringLiteral("TWeftValue cannot be converted to int64"));
}

}  // namespace

const TWeftMethodTable& TWeftTaskExecutor::MethodTable() const
{
    // A worker's implementor that publishes methods gives its own table. Otherwise an empty table
    // named after its class is used, or after TObject when there is no implementor. The lookups
    // that follow then fail in FindByAddress or ResolveWeftMethod.
    TWeftObject* impl = oteWorkerIntf ? oteWorkerIntf->GetImplementor() : nullptr;
    auto* published = dynamic_cast<IWeftPublishedMethods*>(impl);
    const TWeftMethodTable* table = published ? published->PublishedMethods() : nullptr;
    if (table)
        return *table;
    return TEmptyMethodTable::For(impl ? impl->ClassName() : QStringLiteral("TObject"));
}

void TWeftTaskExecutor::DispatchInternalMessage(TWeftMessage& msg)
{
    // Internal messages reach this only through DispatchWeftMessage. EmptyMessageQueues checks for
    // a worker before that, and DispatchCommMessage and CallWeftTimer do not.
    WeftAssert(oteWorkerIntf != nullptr, "TWeftTaskExecutor.DispatchWeftMessage: internal message without a worker");
    const TWeftInternalMessageType type = TWeftInternalMessage::InternalType(msg);
    switch (type) {
    case imtStringMsg: {
        QString name;
        TWeftValue value;
        TWeftInternalStringMsg::UnpackMessage(msg, name, value);
        CallByName(name, value);
        break;
    }
    case imtAddressMsg: {
        void* address = nullptr;
        TWeftValue value;
        TWeftInternalAddressMsg::UnpackMessage(msg, address, value);
        const TWeftPublishedMethod* m = MethodTable().FindByAddress(address);
        if (!m)
            throw Exception(
                QStringLiteral("TWeftTaskExecutor.GetMethodNameFromInternalMessage: Cannot find method name for method %1")
                    .arg(WeftPointerText(address)));
        CallByName(m->Name, value);
        break;
    }
    case imtFuncMsg: {
        TWeftTaskControlInvokeFunction func;
        TWeftTaskControlInvokeFunctionEx funcEx;
        TWeftTaskInvokeFunction taskFunc;
        TWeftInternalFuncMsg::UnpackMessage(msg, func, funcEx, taskFunc);
        // Only the first assigned of the three function kinds is called. The extended one receives
        // the worker's task.
        if (func)
            func();
        else if (funcEx)
            funcEx(oteWorkerIntf->GetTask());
        else if (taskFunc)
            taskFunc();
        break;
    }
    case imtAnonMsg: {
        TWeftInvokeAnonProc proc;
        TWeftValue value;
        TWeftInternalAnonMsg::UnpackMessage(msg, proc, value);
        if (proc)
            proc(AnonArgument(value));
        break;
    }
    default:
        throw Exception(QStringLiteral("TWeftTaskExecutor.GetMethodNameFromInternalMessage: Internal message type %1 "
                                       "is not supported")
                            .arg(WeftInternalMessageTypeName(type)));
    }
}

void TWeftTaskExecutor::CallByName(const QString& name, const TWeftValue& value)
{
    if (name.isEmpty())
        throw Exception(QStringLiteral("TWeftTaskExecutor.DispatchWeftMessage: Method name not set"));
    // Made on first use; the cache lives as long as the executor.
    if (!oteMethodHash)
        oteMethodHash = std::make_unique<TKitStringObjectHash>(17, false, true);
    const TWeftMethodTable& table = MethodTable();
    TWeftObject* cached = nullptr;
    // Each name is resolved once; later calls reuse the cached address, signature and method.
    if (!oteMethodHash->Find(name, cached)) {
        const TWeftPublishedMethod& m = ResolveWeftMethod(table, name);
        auto* info = new TWeftInvokeInfo;
        info->oiiAddress = m.Address;
        info->oiiSignature = m.Signature;
        info->Method = &m;
        // Once added, the entry is held by the hash. If Add throws, nothing holds it, so it is
        // deleted here before the exception goes on.
        try {
            oteMethodHash->Add(name, info);
        } catch (...) {
            delete info;
            throw;
        }
        cached = info;
    }
    auto* info = static_cast<TWeftInvokeInfo*>(cached);
    CallWeftMethod(table, *info->Method, oteWorkerIntf->GetImplementor(), value);
}

// --- Timers ------------------------------------------------------------------------------

void TWeftTaskExecutor::InsertTimer(int64_t due, const TWeftTaskTimerInfo& info)
{
    // Before the first timer due at the same time or later: among equal due
    // times the newest comes first.
    auto it = std::find_if(oteTimers.begin(), oteTimers.end(), [&](const auto& t) { return t.first >= due; });
    // The list stays sorted by due time. For example, with timers due at 100 and 200, a new one
    // due at 200 goes before the old 200, at index 1.
    oteTimers.insert(it, {due, info});
}

void TWeftTaskExecutor::Asy_SetTimer(int32_t timerID, DWORD interval_ms, const TWeftMessageID& timerMessage)
{
    {
        std::lock_guard lock(oteTimerLock);
        auto it = std::find_if(oteTimers.begin(), oteTimers.end(),
                               [&](const auto& t) { return t.second.ottiTimerID == timerID; });
        // An interval of 0 removes the timer; an ID with no timer is then ignored.
        if (interval_ms == 0) {
            if (it != oteTimers.end())
                oteTimers.erase(it);
        } else {
            TWeftTaskTimerInfo info;
            // Re-setting an existing ID keeps its other fields and moves it to its new due time.
            if (it != oteTimers.end()) {
                info = it->second;
                oteTimers.erase(it);
            }
            info.ottiTimerID = timerID;
            info.ottiInterval_ms = interval_ms;
            info.ottiMessageID = timerMessage;
            // The first firing is measured from now, not from the timer's previous due time.
            InsertTimer(OsTimeGetTime64() + int64_t(interval_ms), info);
        }
    }
    // Wakes a waiting loop, which otherwise keeps the timeout it computed before this timer
    // existed.
    SetEvent(oteCommRebuildHandles);
}

DWORD TWeftTaskExecutor::TimeUntilNextTimer_ms()
{
    std::lock_guard lock(oteTimerLock);
    // No timers means an infinite wait; only handles and messages can wake the loop then.
    if (oteTimers.empty())
        return INFINITE;
    const int64_t left = oteTimers.front().first - OsTimeGetTime64();
    // An overdue timer gives 0, so the wait returns at once. A far one is capped one below
    // INFINITE, so it never turns into an endless wait.
    return left > 0 ? DWORD(std::min<int64_t>(left, int64_t(INFINITE) - 1)) : 0;
}

void TWeftTaskExecutor::CheckTimers()
{
    // While the task is terminating, no more timers fire.
    if (oteTerminating.load())
        return;
    bool due;
    {
        std::lock_guard lock(oteTimerLock);
        // Only the front timer is checked; it has the earliest due time.
        due = !oteTimers.empty() && oteTimers.front().first <= OsTimeGetTime64();
    }
    if (due)
        CallWeftTimer();
}

void TWeftTaskExecutor::CallWeftTimer()
{
    TWeftTaskTimerInfo info;
    {
        // The front timer is taken again under the lock, since it may have been reset or removed
        // since CheckTimers looked.
        std::lock_guard lock(oteTimerLock);
        if (oteTimers.empty())
            return;
        info = oteTimers.front().second;
        oteTimers.erase(oteTimers.begin());
        // Rescheduled from the firing time, not the due time. A 100 ms timer due at 100 but fired
        // at 105 is next due at 205, so late firings push later ones back.
        InsertTimer(OsTimeGetTime64() + int64_t(info.ottiInterval_ms), info);
    }
    TWeftMessage msg;
    switch (info.ottiMessageID.MessageType()) {
    case mitInteger:
        // A negative integer ID calls the worker's Timer method, with no message and no timer ID.
        if (info.ottiMessageID.AsInteger() < 0) {
            if (oteWorkerIntf)
                oteWorkerIntf->Timer();
            return;
        }
        // The timer ID becomes the message value. A string, address or anonymous ID sends it the
        // same way to the named, found or given handler.
        msg = TWeftMessage(uint16_t(info.ottiMessageID.AsInteger()), TWeftValue(int32_t(info.ottiTimerID)));
        break;
    case mitString:
        msg = TWeftInternalStringMsg::CreateMessage(info.ottiMessageID.AsText(), TWeftValue(int32_t(info.ottiTimerID)));
        break;
    case mitPointer:
        msg = TWeftInternalAddressMsg::CreateMessage(info.ottiMessageID.AsPointer(),
                                                     TWeftValue(int32_t(info.ottiTimerID)));
        break;
    case mitAnon:
        msg = TWeftInternalAnonMsg::CreateMessage(info.ottiMessageID.AsAnon(), TWeftValue(int32_t(info.ottiTimerID)));
        break;
    default:
        throw Exception(QStringLiteral("TWeftTaskExecutor.CallWeftTimer: Invalid message type"));
    }
    // Handled at once on this thread, outside the timer lock, so the handler may set or remove
    // timers itself.
    DispatchWeftMessage(msg, false);
}

// --- Registrations ------------------------------------------------------------------------------

void TWeftTaskExecutor::RequireWorker(const char* what) const
{
    // `what` becomes the exception's message, read as UTF-8.
    if (oteExecutorType != etWorker)
        throw Exception(QString::fromUtf8(what));
}

void TWeftTaskExecutor::Asy_RegisterComm(const PWeftCommunicationEndpoint& comm)
{
    RequireWorker("TWeftTaskExecutor.Asy_RegisterComm: Additional communication support is only available when "
                  "working with an IWeftWorker");
    {
        std::lock_guard lock(oteInternalLock);
        // Both lists grow together, keeping an endpoint and its new-message event at the same
        // index.
        oteCommList.push_back(comm);
        oteCommNewMsgList.push_back(comm->GetNewMessageEvent());
    }
    SetEvent(oteCommRebuildHandles);
}

void TWeftTaskExecutor::Asy_UnregisterComm(const PWeftCommunicationEndpoint& comm)
{
    RequireWorker("TWeftTaskExecutor.Asy_UnregisterComm: Additional communication support is only available when "
                  "working with an IWeftWorker");
    {
        std::lock_guard lock(oteInternalLock);
        // Only the first entry for this endpoint is removed. If it was registered twice, it stays
        // once.
        for (size_t i = 0; i < oteCommList.size(); ++i)
            if (oteCommList[i] == comm) {
                oteCommList.erase(oteCommList.begin() + ptrdiff_t(i));
                oteCommNewMsgList.erase(oteCommNewMsgList.begin() + ptrdiff_t(i));
                break;
            }
    }
    SetEvent(oteCommRebuildHandles);
}

// --- Wait objects --------------------------------------------------------------

int TWeftWaitObjectList::IndexOf(const THandle& waitObject) const
{
    for (size_t i = 0; i < owolWaitObjects.size(); ++i)
        if (owolWaitObjects[i] == waitObject)
            return int(i);
    return -1;
}

void TWeftWaitObjectList::Add(const THandle& waitObject, const TWeftWaitObjectMethod& responseHandler,
                              const TWeftWaitObjectProc& anonResponseHandler)
{
    // Adding a handle already listed replaces its handlers and moves it to the end.
    Remove(waitObject);
    owolWaitObjects.push_back(waitObject);
    owolResponseHandlers.Add(responseHandler);
    owolAnonResponseHandlers.push_back(anonResponseHandler);
}

void TWeftWaitObjectList::Remove(const THandle& waitObject)
{
    const int idx = IndexOf(waitObject);
    if (idx < 0)
        return;
    // The three lists are erased at one index, so they stay aligned.
    owolWaitObjects.erase(owolWaitObjects.begin() + idx);
    owolResponseHandlers.Delete(idx);
    owolAnonResponseHandlers.erase(owolAnonResponseHandlers.begin() + idx);
}

void TWeftTaskExecutor::Asy_RegisterWaitObject(const THandle& waitObject, const TWeftWaitObjectMethod& responseHandler)
{
    RequireWorker("TWeftTaskExecutor.Asy_RegisterWaitObject: WaitObject support is only available when working "
                  "with an IWeftWorker");
    {
        std::lock_guard lock(oteInternalLock);
        if (!oteWaitObjectList)
            oteWaitObjectList = std::make_unique<TWeftWaitObjectList>();
        // Each overload stores its own kind of handler and an empty one of the other kind.
        oteWaitObjectList->Add(waitObject, responseHandler, nullptr);
    }
    SetEvent(oteCommRebuildHandles);
}

void TWeftTaskExecutor::Asy_RegisterWaitObject(const THandle& waitObject, const TWeftWaitObjectProc& responseHandler)
{
    RequireWorker("TWeftTaskExecutor.Asy_RegisterWaitObject: WaitObject support is only available when working "
                  "with an IWeftWorker");
    {
        std::lock_guard lock(oteInternalLock);
        if (!oteWaitObjectList)
            oteWaitObjectList = std::make_unique<TWeftWaitObjectList>();
        oteWaitObjectList->Add(waitObject, TMethod{}, responseHandler);
    }
    SetEvent(oteCommRebuildHandles);
}

void TWeftTaskExecutor::Asy_UnregisterWaitObject(const THandle& waitObject)
{
    RequireWorker("TWeftTaskExecutor.Asy_UnregisterWaitObject: WaitObject support is only available when working "
                  "with an IWeftWorker");
    {
        std::lock_guard lock(oteInternalLock);
        if (oteWaitObjectList)
            oteWaitObjectList->Remove(waitObject);
    }
    SetEvent(oteCommRebuildHandles);
}

void TWeftTaskExecutor::Asy_SetExitStatus(int32_t exitCode, const QString& exitMessage)
{
    // The code is set outside the lock; only the message shares the lock with GetExitMessage.
    oteExitCode.SetValue(exitCode);
    std::lock_guard lock(oteInternalLock);
    // Built from raw characters, so the stored string shares no data with the caller's.
    oteExitMessage = QString(exitMessage.constData(), exitMessage.size());
}

QString TWeftTaskExecutor::GetExitMessage() const
{
    // Returns a copy made the same way, so the caller's string shares no data with oteExitMessage.
    std::lock_guard lock(const_cast<std::recursive_mutex&>(oteInternalLock));
    return QString(oteExitMessage.constData(), oteExitMessage.size());
}

TWeftObject* TWeftTaskExecutor::GetImplementor() const
{
    return oteWorkerIntf ? oteWorkerIntf->GetImplementor() : nullptr;
}

TWeftTaskControlOptions TWeftTaskExecutor::GetOptions() const
{
    // The acquire here pairs with the release in SetOptions.
    return oteOptions.load(std::memory_order_acquire);
}

void TWeftTaskExecutor::SetOptions(TWeftTaskControlOptions value)
{
    // Alertable and message waits only mean something in a worker's loop; other kinds reject them.
    if ((value & (tcoAlertableWait | tcoMessageWait)) && oteExecutorType != etWorker)
        throw Exception(QStringLiteral("TWeftTaskExecutor.SetOptions: Trying to set IWeftWorker specific option(s)"));
    oteOptions.store(value, std::memory_order_release);
}

void TWeftTaskExecutor::TerminateWhen(const THandle& handle)
{
    std::lock_guard lock(oteInternalLock);
    // Not signalled here. The handle joins the terminate range at the next build, which this call
    // does not trigger.
    oteTerminateHandles.push_back(handle);
}

bool TWeftTaskExecutor::WaitForInit()
{
    RequireWorker("TWeftTaskExecutor.WaitForInit: Wait for init is only available when working with an IWeftWorker");
    // Returns after Initialize has finished either way, or after Asy_TaskEnded for a task that
    // never started.
    WaitForSingleObject(oteWorkerInitialized, INFINITE);
    return oteWorkerInitOK.load();
}

void TWeftTaskExecutor::Asy_TaskEnded()
{
    // A task cancelled or refused by its pool, stopped unforced before it
    // ran, or whose placement failed never calls Initialize; without this
    // an owner in WaitForInit would wait for a start that cannot come.
    // After a start the event is set already and the result stays.
    SetEvent(oteWorkerInitialized);
}

std::exception_ptr TWeftTaskExecutor::GetException() const
{
    // The const_cast lets this const getter lock the same mutex as SetException.
    std::lock_guard lock(const_cast<std::recursive_mutex&>(oteInternalLock));
    return oteException;
}

void TWeftTaskExecutor::SetException(std::exception_ptr e)
{
    std::lock_guard lock(oteInternalLock);
    oteException = std::move(e);
}

// --- Processing events from inside the work ------------------------------------------------------

void TWeftTaskExecutor::ProcessMessages()
{
    // A separate info, so this pump never replaces the set of the main loop it may be called from.
    // It starts from the main loop's mask and flags.
    TWeftMessageInfo info;
    info.WaitWakeMask = oteMsgInfo.WaitWakeMask;
    info.WaitFlags = oteMsgInfo.WaitFlags;
    // Built without terminate handles, so DispatchEvent never returns false here. A signalled
    // terminate event does not end the pump; the main loop sees it later.
    BuildWaitHandles(info, false);
    int64_t gen = oteWaitHandlesGen.load();
    for (;;) {
        // A 1 ms wait: the pump stops at the first wait in which nothing arrives.
        const TWaitFor::TWaitForResult awaited = WaitForEvent(info, 1);
        if (awaited == TWaitFor::waTimeout)
            break;
        if (!DispatchEvent(info, awaited))
            break;
        if (oteWorkerIntf)
            oteWorkerIntf->MessageLoopPayload();
        // A rebuild in DispatchEvent rebuilds oteMsgInfo, not this info. The generation change is
        // what tells the pump to rebuild its own copy and empty the queues.
        if (gen != oteWaitHandlesGen.load()) {
            BuildWaitHandles(info, false);
            gen = oteWaitHandlesGen.load();
            EmptyMessageQueues();
        }
    }
}

// --- Placement ---------------------------------------------------------------------------------

// Nodes and groups are those the environment reports, the ones every other
// part of the framework knows; a thread is placed through the environment
// too, so it stays within the process's processors.

void TWeftTaskExecutor::VerifyNUMANode(int numaNode)
{
    // Only nodes the environment reports are accepted.
    if (!Environment()->NUMANodes()->FindNode(numaNode))
        throw Exception(QStringLiteral("NUMA node %1 not found").arg(numaNode));
}

void TWeftTaskExecutor::VerifyProcessorGroup(int processorGroup)
{
    const int groups = Environment()->ProcessorGroups()->Count();
    // Valid groups run 0 to count - 1; with 2 groups, 2 is rejected with the range shown as
    // [0..1].
    if (processorGroup < 0 || processorGroup >= groups)
        throw Exception(
            QStringLiteral("Processor group number (%1) is out of range [0..%2]").arg(processorGroup).arg(groups - 1));
}

void TWeftTaskExecutor::SetNUMANode(int numaNode)
{
    VerifyNUMANode(numaNode);
    // Looked up again after the check; the thread is given the node's group and affinity mask
    // through the environment.
    const PWeftNUMANode node = Environment()->NUMANodes()->FindNode(numaNode);
    Environment()->Thread()->SetGroupAffinity(TWeftGroupAffinity(node->GroupNumber(), *node->Affinity()));
}

void TWeftTaskExecutor::SetProcessorGroup(int processorGroup)
{
    VerifyProcessorGroup(processorGroup);
    const PWeftProcessorGroup group = Environment()->ProcessorGroups()->FindGroup(processorGroup);
    Environment()->Thread()->SetGroupAffinity(TWeftGroupAffinity(group->GroupNumber(), *group->Affinity()));
}
