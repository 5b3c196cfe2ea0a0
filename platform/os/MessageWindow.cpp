/*
 * Emulates message windows on per-thread queues. Each window is a record in a global registry,
 * keyed by a numeric handle and owned by the thread that allocated it, and its handler runs only
 * on that thread. PostMessage queues a message and returns at once. SendMessageTimeout calls the
 * handler directly on the owning thread. From any other thread it queues the message with a
 * TSendState and waits on that state's event, serving messages sent to its own thread meanwhile,
 * so two threads sending to each other still make progress. Owners deliver through
 * ProcessMessage(s), or through socket notifiers once their queue is bound to the Qt event loop.
 * Handler exceptions go to a settable reporter.
 */
#include "platform/os/MessageWindow.h"
#include "platform/os/MessageDelivered.h"

#include "platform/os/MessageQueue.h"
#include "platform/os/Waitable.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QThread>
#include <shared_mutex>
#include <unordered_map>

// Done is set once, by Complete, after Delivered and Result are written under Lock, so the sender
// reads them safely after the wait. Delivered stays false when the window died before handling.
struct TSendState {
    THandle Done = CreateEvent(true, false);
    std::mutex Lock;
    bool Delivered = false;
    LRESULT Result = 0;
};

namespace {

struct TRegistry {
    std::shared_mutex Lock;
    std::unordered_map<HWND, std::shared_ptr<TWindowRec>> Windows;
    // Handles are counted up from 0x10000 and not reused, so 0 never names a window.
    HWND Next = 0x10000;
};

// Never destroyed: pooled threads live to the end of the process and may post
// to a window while static objects are being torn down at exit.
TRegistry& Registry()
{
    static TRegistry* r = new TRegistry;
    return *r;
}

// Returns a shared_ptr, so the record stays usable even if another thread deallocates the window
// meanwhile.
std::shared_ptr<TWindowRec> FindWindow(HWND wnd)
{
    TRegistry& r = Registry();
    std::shared_lock lock(r.Lock);
    auto it = r.Windows.find(wnd);
    return it == r.Windows.end() ? nullptr : it->second;
}

std::mutex gExceptionHandlerLock;
TMessageExceptionHandler gExceptionHandler;

void ReportHandlerFailure(std::exception_ptr e)
{
    // The handler is copied under the lock and called outside it, so a reporter may call
    // SetMessageExceptionHandler without deadlocking.
    TMessageExceptionHandler h;
    {
        std::lock_guard lock(gExceptionHandlerLock);
        h = gExceptionHandler;
    }
    if (!h)
        return;
    try {
        h(e);
    } catch (...) {
        // The reporter itself failed: nothing is left to tell, and the
        // message loop must go on.
    }
}

void Complete(const std::shared_ptr<TSendState>& s, bool delivered, LRESULT result)
{
    // Posted messages carry no state: nobody waits for them.
    if (!s)
        return;
    {
        std::lock_guard lock(s->Lock);
        s->Delivered = delivered;
        s->Result = result;
    }
    SetEvent(s->Done);
}

// Runs one message on the owning thread.
void Dispatch(TQueuedMessage& q)
{
    // The window was deallocated, or its thread dropped, after the message was queued. A sender
    // then learns it was not delivered.
    if (!q.Wnd->Alive.load(std::memory_order_acquire)) {
        Complete(q.Send, false, 0);
        return;
    }
    // Hold the record for the call: the handler may free its own window.
    std::shared_ptr<TWindowRec> wnd = q.Wnd;
    // Result starts at 0, which is what the sender gets if the handler sets nothing.
    TMessage m{q.Msg, q.WParam, q.LParam, 0};
    try {
        wnd->Handler(m);
    } catch (...) {
        ReportHandlerFailure(std::current_exception());
    }
    Complete(q.Send, true, m.Result);
}

struct TRegisteredMessages {
    std::mutex Lock;
    QHash<QString, UINT> Ids;
    // Registered ids run from 0xC000 to 0xFFFF; RegisterWindowMessage enforces the top.
    UINT Next = 0xC000;
};

}  // namespace

void FailSend(const std::shared_ptr<TSendState>& s)
{
    Complete(s, false, 0);
}

// Removes every window on the given queue. Alive is cleared first, so messages already queued for
// them are dropped by Dispatch rather than run.
void DropThreadWindows(const TThreadMessageQueue* queue)
{
    std::vector<std::shared_ptr<TWindowRec>> dropped;
    {
        TRegistry& r = Registry();
        std::unique_lock lock(r.Lock);
        for (auto it = r.Windows.begin(); it != r.Windows.end();) {
            if (it->second->Queue.get() == queue) {
                it->second->Alive.store(false, std::memory_order_release);
                dropped.push_back(std::move(it->second));
                it = r.Windows.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The handlers (and what they captured) go here, on the ending thread,
    // outside the registry lock.
    for (auto& w : dropped)
        w->Handler = nullptr;
}

HWND AllocateMessageWindow(TWndMethod handler)
{
    // Dispatch calls the handler without checking, so an empty one is refused here.
    if (!handler) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto rec = std::make_shared<TWindowRec>();
    rec->ThreadId = GetCurrentThreadId();
    // Ties the window to the calling thread: its messages are handled only when this thread pumps
    // its queue.
    rec->Queue = TThreadMessageQueue::CurrentShared();
    rec->Handler = std::move(handler);
    {
        TRegistry& r = Registry();
        std::unique_lock lock(r.Lock);
        rec->Handle = r.Next++;
        r.Windows.emplace(rec->Handle, rec);
    }
    // On the main thread, with an application object, the queue is hooked into the event loop at
    // once. Windows made before the application object exists are bound by
    // BindMainThreadQueueAtStart.
    if (IsMainThread() && QCoreApplication::instance() && !rec->Queue->Bound())
        BindMessageQueueToEventLoop();
    return rec->Handle;
}

void DeallocateMessageWindow(HWND wnd)
{
    if (wnd == 0)
        return;
    std::shared_ptr<TWindowRec> rec;
    {
        TRegistry& r = Registry();
        std::unique_lock lock(r.Lock);
        auto it = r.Windows.find(wnd);
        if (it == r.Windows.end())
            return;
        rec = std::move(it->second);
        r.Windows.erase(it);
    }
    // After the erase no new post can find the record. Clearing Alive also stops messages already
    // popped by the owner.
    rec->Alive.store(false, std::memory_order_release);
    // Waiting senders learn at once that no answer comes; posted messages
    // for the window are simply dropped.
    for (auto& m : rec->Queue->TakeFor(rec.get()))
        FailSend(m.Send);
}

bool IsMessageWindow(HWND wnd)
{
    return FindWindow(wnd) != nullptr;
}

DWORD MessageWindowThreadId(HWND wnd)
{
    auto rec = FindWindow(wnd);
    return rec ? rec->ThreadId : 0;
}

int MessageWindowCount()
{
    TRegistry& r = Registry();
    std::shared_lock lock(r.Lock);
    return int(r.Windows.size());
}

bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto rec = FindWindow(wnd);
    // A refused push is reported the same way as a missing window.
    if (!rec || !rec->Queue->Push(TQueuedMessage{rec, msg, wParam, lParam, nullptr})) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

bool SendMessageTimeout(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result)
{
    auto rec = FindWindow(wnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // On the owning thread the handler is called directly. Queueing would make the thread wait for
    // itself. A handler exception is reported and still counts as success.
    if (rec->ThreadId == GetCurrentThreadId()) {
        TMessage m{msg, wParam, lParam, 0};
        try {
            rec->Handler(m);
        } catch (...) {
            ReportHandlerFailure(std::current_exception());
        }
        if (result)
            *result = m.Result;
        return true;
    }
    auto state = std::make_shared<TSendState>();
    if (!rec->Queue->Push(TQueuedMessage{rec, msg, wParam, lParam, state})) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The reference is dropped so that waiting does not keep the window's record alive.
    rec.reset();
    // Serve what is sent to this thread meanwhile; posted messages wait.
    TThreadMessageQueue* own = TThreadMessageQueue::CurrentIfAny();
    const uint64_t deadline = timeoutMs == INFINITE ? 0 : OsMonotonicMs() + timeoutMs;
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const uint64_t now = OsMonotonicMs();
            // With timeoutMs 500 and 480 ms gone, left is 20. Past the deadline it is 0, so the
            // wait only polls.
            left = now >= deadline ? 0 : DWORD(deadline - now);
        }
        // Without a queue of its own, the fd span is empty and only Done is waited on.
        const int sentFd = own ? own->SentFd() : -1;
        const DWORD r = WaitForObjectsOrFds(std::span<const THandle>(&state->Done, 1),
                                            std::span<const int>(&sentFd, own ? 1 : 0), left);
        if (r == WAIT_OBJECT_0)
            break;
        // Index 1 is this thread's sent-message descriptor. All sent messages are served, then the
        // wait resumes with the time left.
        if (r == WAIT_OBJECT_0 + 1) {
            TQueuedMessage q;
            while (own->PopSent(q))
                Dispatch(q);
            continue;
        }
        // Any other result fails the send: a timeout sets ERROR_TIMEOUT, otherwise the wait's own
        // error is kept. The queued message holds the state, so it can still be delivered later.
        SetLastError(r == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError());
        return false;
    }
    std::lock_guard lock(state->Lock);
    // Done was set without delivery: the window went away before its handler ran.
    if (!state->Delivered) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (result)
        *result = state->Result;
    return true;
}

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    // A failure also yields 0, which cannot be told apart from a handler result of 0.
    return SendMessageTimeout(wnd, msg, wParam, lParam, INFINITE, &r) ? r : 0;
}

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static TRegisteredMessages reg;
    // Names are case-folded, so names differing only in case share one id.
    const QString key = name.toCaseFolded();
    std::lock_guard lock(reg.Lock);
    auto it = reg.Ids.constFind(key);
    if (it != reg.Ids.constEnd())
        return it.value();
    // Once all 0x4000 ids are used, new names fail, while names already registered still resolve.
    if (reg.Next > 0xFFFF) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    const UINT id = reg.Next++;
    reg.Ids.insert(key, id);
    return id;
}

bool ProcessMessage()
{
    HWND wnd = 0;
    UINT msg = 0;
    return ProcessMessage(wnd, msg);
}

bool ProcessMessage(HWND& Wnd, UINT& Msg)
{
    TThreadMessageQueue* q = TThreadMessageQueue::CurrentIfAny();
    if (!q)
        return false;
    TQueuedMessage m;
    if (!q->Pop(m))
        return false;
    // Wnd and Msg are taken before Dispatch, so the caller learns what ran even if the handler
    // frees its window.
    Wnd = m.Wnd ? m.Wnd->Handle : 0;
    Msg = m.Msg;
    Dispatch(m);
    return true;
}

int ProcessMessages(int maxCount)
{
    int n = 0;
    // A negative maxCount means no limit: delivery stops only when the queue is empty.
    while ((maxCount < 0 || n < maxCount) && ProcessMessage())
        ++n;
    return n;
}

int ProcessWindowMessages(HWND wnd)
{
    auto rec = FindWindow(wnd);
    // Only the owning thread may deliver. Other threads get 0, and the messages stay queued.
    if (!rec || rec->ThreadId != GetCurrentThreadId())
        return 0;
    // Takes only this window's messages and leaves the others queued.
    auto taken = rec->Queue->TakeFor(rec.get());
    rec.reset();
    for (auto& m : taken)
        Dispatch(m);
    return int(taken.size());
}

bool ThreadHasMessages()
{
    TThreadMessageQueue* q = TThreadMessageQueue::CurrentIfAny();
    return q && q->HasInput();
}

bool RunMessageLoopUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const uint64_t deadline = timeoutMs == INFINITE ? 0 : OsMonotonicMs() + timeoutMs;
    // Makes sure the thread has a queue, so messages can reach it during the loop.
    TThreadMessageQueue::Current();
    for (;;) {
        if (done())
            return true;
        if (ProcessMessage())
            continue;
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const uint64_t now = OsMonotonicMs();
            // done() is asked once more at the deadline, so a condition that came true during the
            // last wait still counts.
            if (now >= deadline)
                return done();
            left = DWORD(deadline - now);
        }
        // Wake at least every 10 ms: done() may turn true without a message.
        MsgWaitForMultipleObjects({}, false, std::min<DWORD>(left, 10));
    }
}

bool BindMessageQueueToEventLoop()
{
    auto queue = TThreadMessageQueue::CurrentShared();
    if (queue->Bound())
        return true;
    if (!QAbstractEventDispatcher::instance(QThread::currentThread()))
        return false;
    // Main-thread notifiers are parented to the application object and are deleted with it. Other
    // threads' notifiers have no parent.
    QObject* parent = IsMainThread() ? QCoreApplication::instance() : nullptr;
    TThreadMessageQueue* raw = queue.get();
    // Each activation delivers what is waiting now and returns to the event
    // loop, so a flood from other threads never starves input and paint; the
    // notifier fires again while the queue is not empty.
    auto pump = [raw]() { ProcessMessages(int(std::max<size_t>(raw->PendingCount(), 1))); };
    auto* posted = new QSocketNotifier(qintptr(queue->InputFds()[0]), QSocketNotifier::Read, parent);
    auto* sent = new QSocketNotifier(qintptr(queue->InputFds()[1]), QSocketNotifier::Read, parent);
    // The notifier is the context object, so the connection ends when the notifier is destroyed.
    QObject::connect(posted, &QSocketNotifier::activated, posted, pump);
    QObject::connect(sent, &QSocketNotifier::activated, sent, pump);
    queue->Bind(posted, sent);
    return true;
}

namespace {

// Windows made on the main thread before the application object existed
// get their queue bound to the event loop as soon as it exists.
void BindMainThreadQueueAtStart()
{
    if (IsMainThread() && TThreadMessageQueue::CurrentIfAny())
        BindMessageQueueToEventLoop();
}

}  // namespace

// Qt runs this function once the core application object has been constructed.
Q_COREAPP_STARTUP_FUNCTION(BindMainThreadQueueAtStart)

void SetMessageExceptionHandler(TMessageExceptionHandler handler)
{
    // Guarded against the copy taken in ReportHandlerFailure.
    std::lock_guard lock(gExceptionHandlerLock);
    gExceptionHandler = std::move(handler);
}
