/*
 * Implements the task message queue and the two-way channel built on it. Messages are
 * move-constructed into the bounded queue's raw cells and moved out again, with their destructors
 * run by hand. A queue can announce inserts through an event observer, or post WM_USER to a hidden
 * window whose procedure drains the queue into a handler. A channel creates both queues and the
 * requested endpoint under a lock the first time either endpoint is asked for; each endpoint reads
 * one queue and writes the other. Waiting sends and receives attach a per-thread reusable observer
 * for the wait, spin briefly, then block on its event and the task-terminated event.
 */
#include "tasks/WeftComm.h"

#include "tasks/OsWin32.h"

#include <array>

// --- Message queue --------------------------------------------------------------------

TWeftMessageQueue::TWeftMessageQueue(int numMessages, bool createEventObserver)
    : TWeftBoundedQueue(numMessages, int(sizeof(TWeftMessage)), 0.8, 0.9)
{
    // Each message is built with placement new in a cell of the byte queue, so its alignment must
    // not exceed what a cell gives.
    static_assert(alignof(TWeftMessage) <= 8, "queue cells are 8-aligned");
    if (createEventObserver)
        GetNewMessageEvent();
    // The destructor drains the queue only when this is set, that is, only after the constructor
    // got this far.
    mqIsInitialized = true;
}

TWeftMessageQueue::~TWeftMessageQueue()
{
    // Teardown order: the message window and its observer go first, then the event observer is
    // detached, and only then are stored messages destroyed.
    if (mqWinMsgObserver.Observer)
        SetOnMessage(nullptr);
    if (mqWinEventObserver)
        ContainerSubject().Detach(mqWinEventObserver.get(), coiNotifyOnAllInserts);
    // Cells hold live TWeftMessage objects that only TryDequeue destroys, so draining here
    // releases the values they still own.
    if (mqIsInitialized)
        Empty();
}

bool TWeftMessageQueue::Enqueue(TWeftMessage&& msg)
{
    // The caller's message is moved straight into the raw cell; it is moved from only if the cell
    // lambda runs.
    return EnqueueWith([&](void* cell) { new (cell) TWeftMessage(std::move(msg)); });
}

bool TWeftMessageQueue::TryDequeue(TWeftMessage& msg)
{
    return DequeueWith([&](void* cell) {
        auto* m = static_cast<TWeftMessage*>(cell);
        // Move the message out and then end the cell's object explicitly: it was made with
        // placement new, so nothing else runs its destructor and skipping this would leak its
        // value.
        msg = std::move(*m);
        m->~TWeftMessage();
    });
}

TWeftMessage TWeftMessageQueue::Dequeue()
{
    TWeftMessage m;
    if (!TryDequeue(m))
        throw Exception(QStringLiteral("TWeftMessageQueue.Dequeue: Message queue is empty"));
    return m;
}

void TWeftMessageQueue::Empty()
{
    TWeftMessage m;
    // Each successful TryDequeue destroys one stored message; m is simply overwritten each round.
    while (TryDequeue(m)) {
    }
}

THandle TWeftMessageQueue::GetNewMessageEvent()
{
    // The lock makes two threads asking for the event at the same time share one observer rather
    // than attach two.
    std::lock_guard lock(mqObserverLock);
    if (!mqWinEventObserver) {
        mqWinEventObserver.reset(CreateContainerWindowsEventObserver());
        ContainerSubject().Attach(mqWinEventObserver.get(), coiNotifyOnAllInserts);
    }
    // Activated on every call, not only on creation, so a caller always gets an event that is
    // live.
    mqWinEventObserver->Activate();
    return mqWinEventObserver->GetEvent();
}

void TWeftMessageQueue::SetOnMessage(TWeftMessageQueueMessageEvent handler)
{
    // Only the first non-null handler builds the window and observer; swapping one handler for
    // another keeps them and just replaces OnMessage below.
    if (handler && !mqWinMsgObserver.Observer) {
        mqWinMsgObserver.Window = OsAllocateHWnd([this](TMessage& m) { WndProc(m); });
        mqWinMsgObserver.Observer.reset(
            CreateContainerWindowsMessageObserver(mqWinMsgObserver.Window, WM_USER, 0, 0));
        ContainerSubject().Attach(mqWinMsgObserver.Observer.get(), coiNotifyOnAllInserts);
        mqWinMsgObserver.Observer->Activate();
    } else if (!handler && mqWinMsgObserver.Observer) {
        mqWinMsgObserver.Observer->Deactivate();
        ContainerSubject().Detach(mqWinMsgObserver.Observer.get(), coiNotifyOnAllInserts);
        mqWinMsgObserver.Observer.reset();
        OsDeallocateHWnd(mqWinMsgObserver.Window);
        mqWinMsgObserver.Window = 0;
    }
    // Assigned last, so on the clearing path OnMessage is empty only after the window is gone.
    mqWinMsgObserver.OnMessage = std::move(handler);
}

void TWeftMessageQueue::WndProc(TMessage& msg)
{
    if (msg.Msg != WM_USER || !mqWinMsgObserver.OnMessage)
        return;
    TWeftMessage m;
    // OnMessage is checked again before each message, so a handler that clears itself stops the
    // drain; one WM_USER may empty the queue, leaving later WM_USER posts nothing to do.
    while (mqWinMsgObserver.OnMessage && TryDequeue(m))
        mqWinMsgObserver.OnMessage(*this, m);
}

// --- Endpoints and channel ------------------------------------------------------------------

bool IWeftCommunicationEndpoint::Receive(uint16_t& msgID, TWeftValue& msgData)
{
    TWeftMessage m;
    if (!Receive(m))
        return false;
    msgID = m.MsgID;
    msgData = std::move(m.MsgData);
    return true;
}

bool IWeftCommunicationEndpoint::ReceiveWait(uint16_t& msgID, TWeftValue& msgData, DWORD timeout_ms)
{
    TWeftMessage m;
    if (!ReceiveWait(m, timeout_ms))
        return false;
    msgID = m.MsgID;
    msgData = std::move(m.MsgData);
    return true;
}

namespace {

class TWeftTwoWayChannel;

// Attaches an event observer for one wait and detaches it on every way out.
// Each thread keeps one such observer for reuse, so a wait does not make
// (and throw away) a kernel object each time; a signal left over from an
// earlier wait only costs one more look at the queue.
class TTemporaryObserver {
public:
    TTemporaryObserver(TWeftMessageQueue& queue, TWeftContainerObserverInterest interest)
        : FQueue(queue), FInterest(interest)
    {
        // One cached observer per thread; tInUse marks it taken, so a nested wait on the same
        // thread (for example from inside a handler) gets a private observer instead of sharing
        // it.
        thread_local std::unique_ptr<TWeftContainerWindowsEventObserver> tCached;
        thread_local bool tInUse = false;
        if (!tInUse) {
            if (!tCached)
                tCached.reset(CreateContainerWindowsEventObserver());
            FObserver = tCached.get();
            FInUse = &tInUse;
            tInUse = true;
        } else {
            FOwned.reset(CreateContainerWindowsEventObserver());
            FObserver = FOwned.get();
        }
        // Activated and attached before the caller's first try inside WaitLoop, so an insert made
        // after an earlier failed try still reaches this observer's event or is caught by that
        // try.
        FObserver->Activate();
        FQueue.ContainerSubject().Attach(FObserver, FInterest);
    }
    ~TTemporaryObserver()
    {
        FQueue.ContainerSubject().Detach(FObserver, FInterest);
        // Frees the thread's cached observer for the next wait; a private one is destroyed with
        // FOwned.
        if (FInUse)
            *FInUse = false;
    }
    THandle Event() const { return FObserver->GetEvent(); }

private:
    TWeftMessageQueue& FQueue;
    TWeftContainerObserverInterest FInterest;
    TWeftContainerWindowsEventObserver* FObserver = nullptr;
    std::unique_ptr<TWeftContainerWindowsEventObserver> FOwned;
    bool* FInUse = nullptr;
};

// Retries op, waiting between tries for the observer's event, until it
// succeeds, the time runs out or the task's end (or a failure) ends the wait.
template <class Op>
bool WaitLoop(const THandle& observerEvent, const THandle& terminated, DWORD timeout_ms, Op op)
{
    const int64_t start = OsTimeGetTime64();
    // The other side often answers within microseconds: look a few times
    // (pausing, then yielding) before the far dearer kernel wait.
    TWeftSpinBackoff backoff(WeftQueueSpinCounts().Take);
    for (int i = 0; i < 40; ++i) {
        if (op())
            return true;
        backoff.Wait();
    }
    for (;;) {
        if (op())
            return true;
        // Remaining time, e.g. timeout 100 with 30 elapsed waits 70; with 101 elapsed left is -1
        // and the loop gives up; INFINITE is never counted down.
        DWORD wait = INFINITE;
        if (timeout_ms != INFINITE) {
            const int64_t left = int64_t(timeout_ms) - OsElapsedTime64(start);
            if (left < 0)
                return false;
            wait = DWORD(left);
        }
        // The terminated event, a time-out or a failed wait all end the loop after one last try,
        // so an item that arrived at the final moment is not missed.
        if (OsWaitForTwoObjects(observerEvent, terminated, false, wait) != WAIT_OBJECT_0)
            return op();
    }
}

class TWeftCommunicationEndpoint final : public IWeftCommunicationEndpoint, public IWeftCommunicationEndpointInternal {
public:
    TWeftCommunicationEndpoint(std::weak_ptr<TWeftTwoWayChannel> owner, std::shared_ptr<TWeftMessageQueue> reader,
                               std::shared_ptr<TWeftMessageQueue> writer, THandle taskTerminatedEvent)
        : ceOwner(std::move(owner)),
          ceReader(std::move(reader)),
          ceWriter(std::move(writer)),
          ceTaskTerminatedEvent(std::move(taskTerminatedEvent))
    {
    }

    THandle GetNewMessageEvent() override
    {
        TWeftMessageQueue* r = GetReader();
        return r ? r->GetNewMessageEvent() : nullptr;
    }
    PWeftCommunicationEndpoint GetOtherEndpoint() override;
    // The acquire load pairs with the release store in DetachFromQueues.
    TWeftMessageQueue* GetReader() override { return Detached() ? nullptr : ceReader.get(); }
    TWeftMessageQueue* GetWriter() override { return Detached() ? nullptr : ceWriter.get(); }

    bool Receive(TWeftMessage& msg) override
    {
        TWeftMessageQueue* r = GetReader();
        return r && r->TryDequeue(msg);
    }

    bool ReceiveWait(TWeftMessage& msg, DWORD timeout_ms) override
    {
        // A zero time-out returns after one try without needing the terminated event; only a real
        // wait insists on it below.
        if (Receive(msg))
            return true;
        if (timeout_ms == 0)
            return false;
        if (!ceTaskTerminatedEvent)
            throw Exception(QStringLiteral("TWeftCommunicationEndpoint.ReceiveWait: <task terminated> event is not set"));
        TWeftMessageQueue* r = GetReader();
        if (!r)
            return false;
        TTemporaryObserver observer(*r, coiNotifyOnAllInserts);
        return WaitLoop(observer.Event(), ceTaskTerminatedEvent, timeout_ms, [&] { return r->TryDequeue(msg); });
    }

    void Send(const TWeftMessage& msg) override
    {
        TWeftMessageQueue* w = GetWriter();
        if (!w)
            throw Exception(QStringLiteral("TWeftCommunicationEndpoint.Send: Endpoint is detached from its channel"));
        if (!w->Enqueue(msg))
            throw Exception(QStringLiteral("TWeftCommunicationEndpoint.Send: Queue is full"));
    }

    bool SendWait(uint16_t msgID, const TWeftValue& msgData, DWORD timeout_ms) override
    {
        TWeftMessageQueue* w = GetWriter();
        if (!w)
            return false;
        // Built once and copied into every Enqueue attempt, so a failed try leaves msg intact for
        // the next.
        const TWeftMessage msg(msgID, msgData);
        if (w->Enqueue(msg))
            return true;
        if (timeout_ms == 0)
            return false;
        if (!ceTaskTerminatedEvent)
            throw Exception(QStringLiteral("TWeftCommunicationEndpoint.SendWait: <task terminated> event is not set"));
        // Watches for the writer queue falling to its partly-empty mark rather than for inserts.
        TTemporaryObserver observer(*w, coiNotifyOnPartlyEmpty);
        return WaitLoop(observer.Event(), ceTaskTerminatedEvent, timeout_ms, [&] { return w->Enqueue(msg); });
    }

    void DetachFromQueues() override { ceDetached.store(true, std::memory_order_release); }

private:
    bool Detached() const { return ceDetached.load(std::memory_order_acquire); }

    std::weak_ptr<TWeftTwoWayChannel> ceOwner;
    // Kept alive by the endpoint; unreachable once detached.
    std::shared_ptr<TWeftMessageQueue> ceReader;
    std::shared_ptr<TWeftMessageQueue> ceWriter;
    THandle ceTaskTerminatedEvent;
    std::atomic<bool> ceDetached{false};
};

class TWeftTwoWayChannel final : public IWeftTwoWayChannel,
                                 public std::enable_shared_from_this<TWeftTwoWayChannel> {
public:
    TWeftTwoWayChannel(int numElements, THandle taskTerminatedEvent)
        : twcMessageQueueSize(numElements), twcTaskTerminatedEvt(std::move(taskTerminatedEvent))
    {
    }

    ~TWeftTwoWayChannel() override
    {
        // Endpoints held elsewhere may outlive the channel: detaching them first makes their later
        // calls find no queue.
        for (auto& e : twcEndpoint)
            if (auto* ep = e.load(std::memory_order_acquire))
                ep->DetachFromQueues();
        // Endpoints still keep the queues alive through shared pointers, so stored messages are
        // destroyed here instead of whenever the last endpoint goes.
        for (auto& q : twcUnidirQueue)
            if (q)
                q->Empty();
    }

    PWeftCommunicationEndpoint Endpoint1() override { return Endpoint(0); }
    PWeftCommunicationEndpoint Endpoint2() override { return Endpoint(1); }

    PWeftCommunicationEndpoint OtherEndpoint(const IWeftCommunicationEndpoint* endpoint) override
    {
        // Matched by pointer identity against the two endpoints made so far; a null or foreign
        // pointer raises.
        if (endpoint && endpoint == twcEndpoint[0].load(std::memory_order_acquire))
            return Endpoint(1);
        if (endpoint && endpoint == twcEndpoint[1].load(std::memory_order_acquire))
            return Endpoint(0);
        throw Exception(QStringLiteral("TWeftTwoWayChannel.OtherEndpoint: Invalid endpoint!"));
    }

private:
    PWeftCommunicationEndpoint Endpoint(int i)
    {
        // Fast path: the release store below orders the write of twcEndpointRef[i] before this
        // acquire load sees the pointer non-null.
        if (twcEndpoint[i].load(std::memory_order_acquire))
            return twcEndpointRef[i];
        std::lock_guard lock(twcLock);
        if (!twcEndpoint[i].load(std::memory_order_relaxed)) {
            // Both queues are made on the first endpoint request of either kind, so the other
            // endpoint finds them in place.
            for (auto& q : twcUnidirQueue)
                if (!q)
                    q = std::make_shared<TWeftMessageQueue>(twcMessageQueueSize, true);
            // Endpoint 1 (index 0) reads queue 1 and writes queue 2.
            auto ep = std::make_shared<TWeftCommunicationEndpoint>(weak_from_this(), twcUnidirQueue[i],
                                                                   twcUnidirQueue[1 - i], twcTaskTerminatedEvt);
            // The endpoint holds only a weak pointer back to the channel while the channel holds
            // it strongly, so the two do not keep each other alive.
            twcEndpointRef[i] = ep;
            twcEndpoint[i].store(ep.get(), std::memory_order_release);
        }
        return twcEndpointRef[i];
    }

    std::array<std::atomic<TWeftCommunicationEndpoint*>, 2> twcEndpoint{};
    std::array<PWeftCommunicationEndpoint, 2> twcEndpointRef;  // written once, under twcLock
    std::mutex twcLock;
    int twcMessageQueueSize;
    THandle twcTaskTerminatedEvt;
    std::array<std::shared_ptr<TWeftMessageQueue>, 2> twcUnidirQueue;
};

PWeftCommunicationEndpoint TWeftCommunicationEndpoint::GetOtherEndpoint()
{
    std::shared_ptr<TWeftTwoWayChannel> owner = ceOwner.lock();
    // Null once the channel is gone and the weak pointer can no longer be locked.
    return owner ? owner->OtherEndpoint(this) : nullptr;
}

}  // namespace

PWeftTwoWayChannel CreateTwoWayChannel(int numElements, THandle taskTerminatedEvent)
{
    return std::make_shared<TWeftTwoWayChannel>(numElements, std::move(taskTerminatedEvent));
}

void RingBufferTest()
{
    // Fills the 100-message queue to exactly its capacity, message i carrying the value -i, then
    // checks that all come back in order.
    TWeftMessageQueue queue(100, true);
    if (!queue.IsEmpty())
        throw Exception(QStringLiteral("Buffer is not empty when created"));
    for (int i = 1; i <= 100; ++i)
        if (!queue.Enqueue(TWeftMessage(uint16_t(i), TWeftValue(int32_t(-i)))))
            throw Exception(QStringLiteral("Enqueue failed on element %1").arg(i));
    for (int i = 1; i <= 100; ++i) {
        if (queue.IsEmpty())
            throw Exception(QStringLiteral("Buffer is empty on element %1").arg(i));
        TWeftMessage m = queue.Dequeue();
        const int64_t data = m.MsgData.CastToInt64();
        if (m.MsgID != i || data != -i)
            throw Exception(QStringLiteral("Retrieved (%1, %2), expected (%3, %4)").arg(m.MsgID).arg(data).arg(i).arg(-i));
    }
    if (!queue.IsEmpty())
        throw Exception(QStringLiteral("Buffer is not empty at the end"));
}
