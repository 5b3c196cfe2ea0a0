// The receive ring, reads inside and outside a notification, the output
// ring, and the process-wide port list.

#include "devices/serial/SerTypes.h"
#include "tests/serial/FakeDispatcher.h"

#include <gtest/gtest.h>
#include <memory>

TEST(DispatcherRing, BuffCountTellsFullFromEmpty)
{
    // BuffCount takes the head, the tail and the full flag. When head equals tail, only the flag
    // tells a full ring (all 8192 bytes) from an empty one (0).
    EXPECT_EQ(TSerBaseDispatcher::BuffCount(5, 5, true), 8192);
    EXPECT_EQ(TSerBaseDispatcher::BuffCount(5, 5, false), 0);
    // A head behind the tail has wrapped: 10 - 8000 + 8192 = 202 bytes in use.
    EXPECT_EQ(TSerBaseDispatcher::BuffCount(10, 8000, false), 202);
    EXPECT_EQ(TSerBaseDispatcher::BuffCount(100, 40, false), 60);
}

TEST(DispatcherRing, ArrivalsMoveIntoTheRingAndReadsConsumeThem)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.Feed(QByteArray(300, 'a'));
    // One pass moves every queued block the ring's contiguous space takes,
    // so the owner hears of them in one notification.
    EXPECT_EQ(d.InQueueUsed(), 256);
    // A single pass moves all 300 bytes into the ring. A second pass finds nothing queued and
    // returns false.
    EXPECT_TRUE(d.ExtractData());
    EXPECT_EQ(d.InBuffUsed(), 300);
    EXPECT_FALSE(d.ExtractData());
    uint8_t c = 0;
    // GetChar returns 0 on success and stores the byte in c. Outside a notification the read
    // consumes the byte at once, so InBuffUsed drops to 299.
    EXPECT_EQ(d.GetChar(c), 0);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(d.InBuffUsed(), 299);
    QByteArray rest(299, '\0');
    EXPECT_EQ(d.GetBlock(reinterpret_cast<uint8_t*>(rest.data()), 299), 299);
    // An empty ring gives the error code as a return value and does not throw.
    EXPECT_EQ(d.GetChar(c), ecBufferIsEmpty);
    EXPECT_FALSE(d.CharReady());
}

TEST(DispatcherRing, AFullRingIsMarkedAndOneReadClearsIt)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    // This is ten bytes more than the ring holds, so passes run until the ring reports full.
    d.Feed(QByteArray(8192 + 10, 'x'));
    while (d.ExtractData() && !d.Full()) {
    }
    EXPECT_TRUE(d.Full());
    EXPECT_EQ(d.InBuffUsed(), 8192);
    EXPECT_EQ(d.InBuffFree(), 0);
    // Nothing is dropped: the rest waits in the queue.
    EXPECT_TRUE(d.ExtractData());
    EXPECT_EQ(d.InBuffUsed(), 8192);
    uint8_t c;
    // Reading one byte frees one slot and clears the full mark. The next pass refills that slot
    // from the queue, back to 8192.
    EXPECT_EQ(d.GetChar(c), 0);
    EXPECT_FALSE(d.Full());
    d.ExtractData();
    EXPECT_EQ(d.InBuffUsed(), 8192);
}

TEST(DispatcherRing, GetCharAtTheEndWrapsToTheStart)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    // SetRing puts head and tail on the last slot, 8191, with the ring empty. 'A' lands there, 'B'
    // wraps to slot 0, and the head ends at 1.
    d.SetRing(8191, 8191, false);
    d.Feed("AB");
    d.ExtractData();
    EXPECT_EQ(d.Head(), 1);
    uint8_t c;
    EXPECT_EQ(d.GetChar(c), 0);
    EXPECT_EQ(c, 'A');
    // The tail wraps from 8191 to 0 just as the head did.
    EXPECT_EQ(d.Tail(), 0);
    EXPECT_EQ(d.GetChar(c), 0);
    EXPECT_EQ(c, 'B');
}

// Near the ring's end the first read fills the contiguous space, across the
// queued blocks; the rest of the first block goes to the ring's start.
TEST(DispatcherRing, AnArrivalAtTheRingsEndIsSplitAtTheEnd)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    // Only 92 slots lie before the end. The first pass moves 256 bytes, so the head is at 8100 +
    // 256 - 8192 = 164. The second pass moves the remaining 44.
    d.SetRing(8100, 8100, false);
    QByteArray sent;
    for (int i = 0; i < 300; ++i)
        sent.append(static_cast<char>('a' + i % 26));
    d.Feed(sent);
    EXPECT_TRUE(d.ExtractData());
    EXPECT_EQ(d.Head(), 164);
    EXPECT_EQ(d.InBuffUsed(), 256);
    EXPECT_TRUE(d.ExtractData());
    EXPECT_EQ(d.InBuffUsed(), 300);
    QByteArray got(300, '\0');
    // One GetBlock reads across the wrap and returns the bytes in the order they were sent.
    EXPECT_EQ(d.GetBlock(reinterpret_cast<uint8_t*>(got.data()), 300), 300);
    EXPECT_EQ(got, sent);
}

TEST(DispatcherRing, ReadsInsideANotificationCountAndTheLargestCountIsConsumed)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.Feed("12345");
    d.ExtractData();
    QByteArray first, second;
    // Inside a notification, reads do not move the tail. Each handler reads from the first byte,
    // and the second handler sees "12345" again.
    d.RegisterProcTriggerHandler([&](unsigned, unsigned, intptr_t) {
        uint8_t c;
        for (int i = 0; i < 3; ++i) {
            d.GetChar(c);
            first.append(static_cast<char>(c));
        }
        EXPECT_EQ(d.Tail(), 0);  // nothing consumed yet
        EXPECT_TRUE(d.CharReady());
    });
    d.RegisterProcTriggerHandler([&](unsigned, unsigned, intptr_t) {
        uint8_t c;
        while (d.CharReady()) {
            d.GetChar(c);
            second.append(static_cast<char>(c));
        }
    });
    EXPECT_TRUE(d.SendNotify(MsgTriggerAvail, 5, 0));
    EXPECT_EQ(first, "123");
    EXPECT_EQ(second, "12345");
    // After the notification, the tail moves by the most that any handler read, here 5.
    EXPECT_EQ(d.Tail(), 5);
    EXPECT_EQ(d.InBuffUsed(), 0);
}

TEST(DispatcherRing, PutBlockOfTheFreeSpaceFillsTheRingAndOneMoreIsRefused)
{
    FakeDispatcher d;
    // Open(16) gives a 16-byte output ring. An empty string is accepted and adds nothing.
    ASSERT_EQ(d.Open(16), 0);
    EXPECT_EQ(d.PutString(QByteArray()), 0);
    EXPECT_EQ(d.PutString("0123456789"), 0);
    EXPECT_EQ(d.OutBuffFree(), 6);
    // Seven bytes against six free are refused whole, and the used count stays at 10.
    EXPECT_EQ(d.PutString("abcdefg"), ecOutputBufferTooSmall);
    EXPECT_EQ(d.OutBuffUsed(), 10);
    EXPECT_EQ(d.PutString("abcdef"), 0);
    EXPECT_EQ(d.OutBuffUsed(), 16);
    EXPECT_EQ(d.PutChar('!'), ecOutputBufferTooSmall);
    EXPECT_EQ(d.TakeOutput(), "0123456789abcdef");
}

TEST(PortList, SlotsAreReusedAndTrailingEmptySlotsGo)
{
    // Dispatchers made by other tests may already hold slots, so the counts are taken relative to
    // base.
    const int base = PortListCount();
    auto a = std::make_unique<FakeDispatcher>();
    auto b = std::make_unique<FakeDispatcher>();
    auto c = std::make_unique<FakeDispatcher>();
    EXPECT_EQ(b->Handle(), a->Handle() + 1);
    EXPECT_EQ(c->Handle(), a->Handle() + 2);
    const int middle = b->Handle();
    b.reset();
    EXPECT_EQ(PortListItem(middle), nullptr);
    auto d = std::make_unique<FakeDispatcher>();
    // The new dispatcher takes the slot that b freed, not a new one at the end.
    EXPECT_EQ(d->Handle(), middle);
    c.reset();
    d.reset();
    // Once c and d are gone, the empty slots after a are trimmed, so the list ends at a.
    EXPECT_EQ(PortListCount(), a->Handle() + 1);
    a.reset();
    EXPECT_EQ(PortListCount(), base);
}
