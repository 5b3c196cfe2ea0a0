/*
 * Tests message queues and two-way channels. TWeftMessageQueue is a bounded queue of TWeftMessage
 * items. Its optional OnMessage handler is called from ProcessMessages, and destroying the queue
 * releases any payloads still held. A two-way channel pairs two endpoints, each reading from one
 * queue and writing to the other. Send throws on a full queue, while SendWait and ReceiveWait wait
 * for room or a message, give up once the channel's terminated event is set, and throw if the
 * channel has no such event. Endpoints that outlive their channel or are detached lose their
 * queues.
 */
#include "tasks/WeftComm.h"

#include "tasks/OsWin32.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

TEST(MessageQueue, StartUpSelfTestPasses)
{
    // The queue's built-in self-test must run without throwing.
    EXPECT_NO_THROW(RingBufferTest());
}

TEST(MessageQueue, DequeueOnEmptyRaises)
{
    TWeftMessageQueue q(4);
    try {
        q.Dequeue();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWeftMessageQueue.Dequeue: Message queue is empty"));
    }
}

TEST(MessageQueue, HandlerDeliversEachMessageOnceInOrder)
{
    TWeftMessageQueue q(10);
    std::vector<int> got;
    // The handler runs when ProcessMessages pumps this thread's messages, and a second pump
    // delivers nothing more. With the handler cleared, a message stays queued for Dequeue.
    q.SetOnMessage([&](TWeftMessageQueue&, const TWeftMessage& m) { got.push_back(m.MsgID); });
    for (uint16_t id : {7, 8, 9})
        ASSERT_TRUE(q.Enqueue(TWeftMessage(id)));
    ProcessMessages();
    EXPECT_EQ(got, (std::vector<int>{7, 8, 9}));
    ProcessMessages();
    EXPECT_EQ(got.size(), 3u);
    q.SetOnMessage(nullptr);
    ASSERT_TRUE(q.Enqueue(TWeftMessage(10)));
    ProcessMessages();
    EXPECT_EQ(got.size(), 3u) << "no handler, no delivery";
    EXPECT_EQ(q.Dequeue().MsgID, 10);
}

TEST(MessageQueue, DestroyingReleasesQueuedPayloads)
{
    auto holder = std::make_shared<TWeftHolder<int>>(1);
    {
        TWeftMessageQueue q(10);
        // The queued message holds one reference to holder, which is dropped when the queue is
        // destroyed.
        ASSERT_TRUE(q.Enqueue(TWeftMessage(1, TWeftValue(IInterfacePtr(holder)))));
        EXPECT_EQ(holder.use_count(), 2);
    }
    EXPECT_EQ(holder.use_count(), 1);
}

TEST(Channel, FullQueueRaisesAndSendWaitWaitsForThePartlyEmptyMark)
{
    THandle terminated = CreateEvent(true, false);
    PWeftTwoWayChannel ch = CreateTwoWayChannel(10000, terminated);
    // The owner writes the queue the task reads. After 10000 sends, Send throws and SendWait with
    // 0 returns false at once.
    PWeftCommunicationEndpoint owner = ch->Endpoint1(), task = ch->Endpoint2();
    for (int i = 0; i < 10000; ++i)
        owner->Send(uint16_t(i % 1000), TWeftValue(int32_t(i)));
    try {
        owner->Send(1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWeftCommunicationEndpoint.Send: Queue is full"));
    }
    EXPECT_FALSE(owner->SendWait(1, 0));
    std::atomic<int> taken{0};
    std::thread reader([&] {
        std::this_thread::sleep_for(20ms);
        TWeftMessage m;
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(task->Receive(m));
            taken.fetch_add(1);
        }
    });
    // The reader drains 2000 after 20 ms, so this SendWait succeeds once room appears, leaving
    // 10000 - 2000 + 1 = 8001 queued.
    EXPECT_TRUE(owner->SendWait(2, TWeftValue(int32_t(-1)), 5000));
    EXPECT_GE(taken.load(), 1);
    reader.join();
    EXPECT_EQ(task->Reader()->InQueueCount(), 8001);
}

TEST(Channel, SendWaitAndReceiveWaitEndWhenTheTaskHasTerminated)
{
    THandle terminated = CreateEvent(true, false);
    PWeftTwoWayChannel ch = CreateTwoWayChannel(5, terminated);
    PWeftCommunicationEndpoint owner = ch->Endpoint1(), task = ch->Endpoint2();
    for (int i = 0; i < 5; ++i)
        owner->Send(1);
    std::thread ender([&] {
        std::this_thread::sleep_for(40ms);
        SetEvent(terminated);
    });
    const int64_t start = OsTimeGetTime64();
    // The queue of 5 is full and nothing reads it, so only the terminated event, set after 40 ms,
    // ends this INFINITE wait. ReceiveWait then also returns false at once, both well under 3 s.
    EXPECT_FALSE(owner->SendWait(2, INFINITE)) << "the full queue is never drained";
    TWeftMessage m;
    EXPECT_FALSE(owner->ReceiveWait(m, INFINITE)) << "the task sends nothing";
    EXPECT_LT(OsTimeGetTime64() - start, 3000);
    ender.join();
    // The refused SendWait must not have queued its message.
    EXPECT_EQ(task->Reader()->InQueueCount(), 5) << "a refused message is not queued";
}

TEST(Channel, ReceiveWaitTimeOuts)
{
    THandle terminated = CreateEvent(true, false);
    PWeftTwoWayChannel ch = CreateTwoWayChannel(5, terminated);
    TWeftMessage m;
    EXPECT_FALSE(ch->Endpoint1()->ReceiveWait(m, 0));
    const int64_t start = OsTimeGetTime64();
    EXPECT_FALSE(ch->Endpoint1()->ReceiveWait(m, 50));
    EXPECT_GE(OsTimeGetTime64() - start, 45);
    ch->Endpoint2()->Send(3, TWeftValue(int32_t(4)));
    uint16_t id = 0;
    TWeftValue data;
    // This ReceiveWait overload splits the message into id and data.
    EXPECT_TRUE(ch->Endpoint1()->ReceiveWait(id, data, 0));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(data.AsInteger(), 4);
}

TEST(Channel, WaitsWithoutATerminatedEventRaise)
{
    // A channel created without a terminated event makes both waiting calls throw instead of
    // waiting. Send still works and fills the one-slot queue before SendWait is tried.
    PWeftTwoWayChannel ch = CreateTwoWayChannel(1);
    TWeftMessage m;
    EXPECT_THROW(ch->Endpoint1()->ReceiveWait(m, 10), Exception);
    ch->Endpoint1()->Send(1);
    EXPECT_THROW(ch->Endpoint1()->SendWait(1, 10), Exception);
}

TEST(Channel, ATextOutlivesItsSender)
{
    PWeftTwoWayChannel ch = CreateTwoWayChannel(10);
    {
        // The QString is destroyed before Receive, so the message must carry its own copy of the
        // text.
        QString text = QStringLiteral("Lähetetty %1").arg(42);
        ch->Endpoint2()->Send(1001, TWeftValue(text));
    }
    TWeftMessage m;
    ASSERT_TRUE(ch->Endpoint1()->Receive(m));
    EXPECT_EQ(m.MsgID, 1001);
    EXPECT_EQ(m.MsgData.AsString(), QStringLiteral("Lähetetty 42"));
    // A brace list of mixed values arrives as an array value.
    ch->Endpoint1()->Send(5, {1, "kaksi", 3.0});
    ASSERT_TRUE(ch->Endpoint2()->Receive(m));
    EXPECT_TRUE(m.MsgData.IsArray());
}

TEST(Channel, TenThousandMessagesArriveInOrderAcrossThreads)
{
    THandle terminated = CreateEvent(true, false);
    PWeftTwoWayChannel ch = CreateTwoWayChannel(1000, terminated);
    constexpr int N = 10000;
    std::thread task([&] {
        for (int i = 0; i < N; ++i)
            ASSERT_TRUE(ch->Endpoint2()->SendWait(uint16_t(i % 60000), TWeftValue(QString::number(i)), INFINITE));
    });
    TWeftMessage m;
    for (int i = 0; i < N; ++i) {
        ASSERT_TRUE(ch->Endpoint1()->ReceiveWait(m, 10000)) << i;
        ASSERT_EQ(m.MsgData.AsString(), QString::number(i));
    }
    task.join();
}

TEST(Channel, EndpointsAndTheirPair)
{
    PWeftTwoWayChannel ch = CreateTwoWayChannel(10);
    PWeftCommunicationEndpoint e1 = ch->Endpoint1(), e2 = ch->Endpoint2();
    EXPECT_EQ(ch->Endpoint1(), e1);
    EXPECT_EQ(e1->OtherEndpoint(), e2);
    EXPECT_EQ(e2->OtherEndpoint(), e1);
    // The queue e1 reads is the one e2 writes.
    EXPECT_EQ(e1->Reader(), e2->Writer());
    PWeftTwoWayChannel other = CreateTwoWayChannel(10);
    try {
        // The channel rejects an endpoint that belongs to another channel.
        ch->OtherEndpoint(other->Endpoint1().get());
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWeftTwoWayChannel.OtherEndpoint: Invalid endpoint!"));
    }
    // Releasing the channel leaves e1 alive through its own handle, but without queues or partner,
    // so Receive returns false.
    ch.reset();
    EXPECT_EQ(e1->Reader(), nullptr) << "an endpoint that outlives its channel has no queues";
    EXPECT_EQ(e1->OtherEndpoint(), nullptr);
    TWeftMessage m;
    EXPECT_FALSE(e1->Receive(m));
}

// An endpoint detached through its internal interface has no queues, while
// its channel and the other endpoint still work.
TEST(Channel, EndpointDetachedThroughItsInternalInterface)
{
    PWeftTwoWayChannel ch = CreateTwoWayChannel(10);
    PWeftCommunicationEndpoint e1 = ch->Endpoint1(), e2 = ch->Endpoint2();
    // A message waits for e1 before it is detached. Afterwards e1 can neither receive it nor send,
    // and e2 keeps its writer even after e1 is released.
    e2->Send(TWeftMessage(5, TWeftValue(1)));
    auto* internal = dynamic_cast<IWeftCommunicationEndpointInternal*>(e1.get());
    ASSERT_NE(internal, nullptr);
    internal->DetachFromQueues();
    EXPECT_EQ(e1->Reader(), nullptr);
    EXPECT_EQ(e1->Writer(), nullptr);
    TWeftMessage m;
    EXPECT_FALSE(e1->Receive(m)) << "the waiting message is out of its reach";
    EXPECT_THROW(e1->Send(TWeftMessage(6, TWeftValue())), Exception);
    e1.reset();
    EXPECT_NE(e2->Writer(), nullptr);
}

TEST(MessageQueue, EightByEightEveryMessageOnceAndNoPayloadLeaked)
{
    auto holder = std::make_shared<TWeftHolder<int>>(1);
    {
        TWeftMessageQueue q(128);
        constexpr int Per = 3000;
        std::vector<std::atomic<int>> seen(8 * Per);
        std::atomic<int> taken{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < 8; ++p)
            threads.emplace_back([&, p] {
                for (int i = 0; i < Per; ++i) {
                    // Each payload pairs a unique index with a reference to holder, so holder's
                    // use_count at the end shows whether any payload leaked. Producers yield and
                    // retry while the 128-slot queue is full.
                    TWeftValue data = TWeftValue::Create({p * Per + i, IInterfacePtr(holder)});
                    while (!q.Enqueue(TWeftMessage(uint16_t(p), data)))
                        std::this_thread::yield();
                }
            });
        for (int c = 0; c < 8; ++c)
            threads.emplace_back([&] {
                TWeftMessage m;
                // Consumers loop until the shared taken counter reaches the total, yielding
                // whenever TryDequeue finds the queue empty.
                while (taken.load() < 8 * Per) {
                    if (q.TryDequeue(m)) {
                        seen[size_t(m.MsgData.AsArray().GetItem(0).AsInteger())].fetch_add(1);
                        taken.fetch_add(1);
                    } else {
                        std::this_thread::yield();
                    }
                }
            });
        for (auto& t : threads)
            t.join();
        for (int i = 0; i < 8 * Per; ++i)
            ASSERT_EQ(seen[size_t(i)].load(), 1) << i;
        // Some left in the queue are released with it.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(q.Enqueue(TWeftMessage(1, TWeftValue(IInterfacePtr(holder)))));
    }
    // All references from taken and still-queued messages are gone, so only the test's own
    // remains.
    EXPECT_EQ(holder.use_count(), 1);
}
