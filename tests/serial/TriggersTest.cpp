// Length, data, timer and status triggers and the notification rules.

#include "devices/serial/SerTypes.h"
#include "tests/serial/FakeDispatcher.h"
#include "tests/serial/HandlerOwners.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Recorder {
    std::vector<std::pair<unsigned, unsigned>> Seen;
    int ReadEach = -1;  // bytes to read on a data-available notification; -1 all
};

void Listen(FakeDispatcher& D, Recorder& R)
{
    D.RegisterProcTriggerHandler([&D, &R](unsigned Msg, unsigned W, intptr_t) {
        R.Seen.push_back({Msg, W});
        if (Msg == MsgTriggerAvail) {
            uint8_t c;
            int n = R.ReadEach < 0 ? static_cast<int>(W) : R.ReadEach;
            while (n-- > 0 && D.GetChar(c) == 0) {
            }
        }
    });
}

}  // namespace

TEST(Triggers, OneArrivalGivesOneNotificationWithAllUnreadBytes)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.ChangeLengthTrigger(1);
    Recorder r;
    Listen(d, r);
    d.Feed("abcde");
    d.ProcessComEvent();
    ASSERT_EQ(r.Seen.size(), 1u);
    EXPECT_EQ(r.Seen[0], std::make_pair(MsgTriggerAvail, 5u));
    EXPECT_EQ(d.InBuffUsed(), 0);
    d.ProcessComEvent();
    EXPECT_EQ(r.Seen.size(), 1u);
}

TEST(Triggers, BytesLeftUnreadAreAnnouncedAgainWithTheNextArrival)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.ChangeLengthTrigger(1);
    Recorder r;
    r.ReadEach = 3;
    Listen(d, r);
    d.Feed("abcde");
    d.ExtractData();
    EXPECT_FALSE(d.CheckReceiveTriggers());
    EXPECT_EQ(d.InBuffUsed(), 2);
    EXPECT_FALSE(d.CheckReceiveTriggers());  // nothing new arrived
    r.ReadEach = -1;
    d.Feed("fghi");
    d.ExtractData();
    EXPECT_TRUE(d.CheckReceiveTriggers());
    ASSERT_EQ(r.Seen.size(), 2u);
    EXPECT_EQ(r.Seen[1].second, 6u);
}

TEST(Triggers, LengthTriggerWaitsForEnoughBytes)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.ChangeLengthTrigger(10);
    Recorder r;
    Listen(d, r);
    d.Feed("1234");
    d.ProcessComEvent();
    EXPECT_TRUE(r.Seen.empty());
    d.Feed("567890");
    d.ProcessComEvent();
    ASSERT_EQ(r.Seen.size(), 1u);
    EXPECT_EQ(r.Seen[0].second, 10u);
}

// A handler removed by the one told before it in the same notification is
// not told any more.
TEST(Triggers, AHandlerRemovedByAnEarlierOneIsNotTold)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.ChangeLengthTrigger(1);
    int told = 0;
    const TTriggerNotify second([&told](unsigned, unsigned, intptr_t) { ++told; });
    d.RegisterProcTriggerHandler([&](unsigned, unsigned W, intptr_t) {
        d.DeregisterProcTriggerHandler(second);
        uint8_t c;
        for (unsigned i = 0; i < W; ++i)
            d.GetChar(c);
    });
    d.RegisterProcTriggerHandler(second);
    d.Feed("ab");
    d.ProcessComEvent();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(d.InBuffUsed(), 0);
}

namespace {

struct Listener {
    int Told = 0;
    void Notify(unsigned, unsigned, intptr_t) { ++Told; }
};

int plainTold = 0;
void PlainListener(unsigned, unsigned, intptr_t) { ++plainTold; }

// The two lists a handler can be put on, with their registering and
// deregistering calls.
struct HandlerKind {
    using Register = void (TSerBaseDispatcher::*)(TTriggerNotify);
    using Deregister = void (TSerBaseDispatcher::*)(const TTriggerNotify&);
    const char* Name;
    Register Add;
    Deregister Remove;
};

// A dispatcher that tells its handlers of every byte that arrives.
struct EachByteTold : FakeDispatcher {
    EachByteTold()
    {
        EXPECT_EQ(Open(), 0);
        ChangeLengthTrigger(1);
    }
    void Arrival()
    {
        Feed("x");
        ProcessComEvent();
    }
};

const HandlerKind handlerKinds[] = {
    {"procedures", &TSerBaseDispatcher::RegisterProcTriggerHandler, &TSerBaseDispatcher::DeregisterProcTriggerHandler},
    {"methods", &TSerBaseDispatcher::RegisterEventTriggerHandler, &TSerBaseDispatcher::DeregisterEventTriggerHandler},
};

}  // namespace

// A procedure or method is taken off by naming it again: the first entry
// with it goes, a second registration of it stays, and another object's
// method, another procedure or another closure is not touched.
TEST(Triggers, AHandlerIsTakenOffByNamingIt)
{
    for (const HandlerKind& k : handlerKinds) {
        SCOPED_TRACE(k.Name);
        EachByteTold d;
        Listener a, b;
        int closureTold = 0;
        plainTold = 0;
        const TTriggerNotify closure(&d, [&closureTold](unsigned, unsigned, intptr_t) { ++closureTold; });
        (d.*k.Add)({&a, &Listener::Notify});
        (d.*k.Add)({&a, &Listener::Notify});
        (d.*k.Add)({&b, &Listener::Notify});
        (d.*k.Add)(&PlainListener);
        (d.*k.Add)(closure);
        d.Arrival();
        EXPECT_EQ(a.Told, 2);
        EXPECT_EQ(b.Told, 1);
        EXPECT_EQ(plainTold, 1);
        EXPECT_EQ(closureTold, 1);
        (d.*k.Remove)({&a, &Listener::Notify});
        (d.*k.Remove)(&PlainListener);
        // the same text written again is another closure
        (d.*k.Remove)(TTriggerNotify(&d, [&closureTold](unsigned, unsigned, intptr_t) { ++closureTold; }));
        d.Arrival();
        EXPECT_EQ(a.Told, 3);
        EXPECT_EQ(b.Told, 2);
        EXPECT_EQ(plainTold, 1);
        EXPECT_EQ(closureTold, 2);
        (d.*k.Remove)(closure);
        (d.*k.Remove)({&a, &Listener::Notify});
        d.Arrival();
        EXPECT_EQ(a.Told, 3);
        EXPECT_EQ(b.Told, 3);
        EXPECT_EQ(closureTold, 2);
    }
}

// Two owners register a handler each, built the same way. The second takes
// its own off: the first goes on being told and the second is told no more.
// Then the first takes its own off.
TEST(Triggers, EachOwnerTakesOffItsOwnHandler)
{
    using Way = THandlerWay<unsigned, unsigned, intptr_t>;
    for (const Way& way : HandlerWays<unsigned, unsigned, intptr_t>()) {
        for (const HandlerKind& k : handlerKinds) {
            SCOPED_TRACE(std::string(way.Name) + ", " + k.Name);
            EachByteTold d;
            Way::Owner first, second;
            const auto [firstOwn, firstName] = way.Make(first, 0);
            const auto [secondOwn, secondName] = way.Make(second, 1);
            (d.*k.Add)(firstOwn);
            (d.*k.Add)(secondOwn);
            d.Arrival();
            EXPECT_EQ(first.Told, 1);
            EXPECT_EQ(second.Told, 1);
            (d.*k.Remove)(secondName);
            d.Arrival();
            EXPECT_EQ(first.Told, 2);
            EXPECT_EQ(second.Told, 1);
            (d.*k.Remove)(firstName);
            d.Arrival();
            EXPECT_EQ(first.Told, 2);
            EXPECT_EQ(second.Told, 1);
        }
    }
}

TEST(Triggers, APortWithoutHandlersIsNotNotified)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.ChangeLengthTrigger(1);
    d.RegisterWndTriggerHandler(12345);
    d.UpdateHandlerFlags(2);
    d.Feed("abc");
    d.ProcessComEvent();
    EXPECT_EQ(d.InBuffUsed(), 3);  // the bytes stay in the ring
}

// The port's opening: its events are assigned before its window is
// registered, and bytes already waiting on the device (a card put on the
// reader before the port opened) reach the ring in between. They are
// announced once the window hears, with no further byte coming.
TEST(Triggers, BytesThatCameBeforeAnyoneListenedAreAnnouncedOnceSomeoneDoes)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.ChangeLengthTrigger(1);
    d.UpdateHandlerFlags(1);
    d.Feed("abcde");
    d.ProcessComEvent();
    EXPECT_EQ(d.InBuffUsed(), 5);
    Recorder r;
    Listen(d, r);
    d.ProcessComEvent();
    ASSERT_EQ(r.Seen.size(), 1u);
    EXPECT_EQ(r.Seen[0], std::make_pair(MsgTriggerAvail, 5u));
    EXPECT_EQ(d.InBuffUsed(), 0);
}

// The dispatch log's data-available entries: one per announcement with the
// unread count, also on a port nobody handles (a receipt printer's), and none
// while the port's own handler waits for its window (the bytes are announced,
// and logged, once it is there).
TEST(Triggers, TheDispatchLogHasAnAvailEntryForEachAnnouncement)
{
    TempProgramDir dir;
    auto availEntries = [&dir](FakeDispatcher& D) {
        EXPECT_EQ(D.DumpDispatchLog(dir.File("d.log"), false, false), 0);
        QFile f(dir.File("d.log"));
        f.open(QIODevice::ReadOnly);
        QStringList found;
        for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")))
            if (l.simplified().contains(QStringLiteral(" Trigger Avail ")))
                found << l.simplified();
        return found;
    };
    {
        FakeDispatcher d;
        ASSERT_EQ(d.Open(), 0);
        d.InitDispatchLogging(1000);
        d.ChangeLengthTrigger(1);
        d.Feed("ab");
        d.ProcessComEvent();
        d.Feed("c");
        d.ProcessComEvent();
        const QStringList e = availEntries(d);
        ASSERT_EQ(e.size(), 2) << e.join('|').toStdString();
        EXPECT_TRUE(e[0].endsWith(QStringLiteral("00000002"))) << e[0].toStdString();
        EXPECT_TRUE(e[1].endsWith(QStringLiteral("00000003"))) << e[1].toStdString();
    }
    {
        FakeDispatcher d;
        ASSERT_EQ(d.Open(), 0);
        d.InitDispatchLogging(1000);
        d.ChangeLengthTrigger(1);
        d.UpdateHandlerFlags(1);
        d.Feed("abcde");
        d.ProcessComEvent();
        d.ProcessComEvent();
        EXPECT_TRUE(availEntries(d).isEmpty());
        Recorder r;
        Listen(d, r);
        d.ProcessComEvent();
        const QStringList e = availEntries(d);
        ASSERT_EQ(e.size(), 1) << e.join('|').toStdString();
        EXPECT_TRUE(e[0].endsWith(QStringLiteral("00000005"))) << e[0].toStdString();
    }
}

TEST(Triggers, HandlesAndRemoval)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    const int t = d.AddTimerTrigger();
    EXPECT_EQ(t, 8);
    const int s = d.AddStatusTrigger(stLine);
    EXPECT_EQ(s, 16 + stLine);
    EXPECT_EQ(TSerBaseDispatcher::ClassifyStatusTrigger(s), stLine);
    EXPECT_EQ(d.AddStatusTrigger(6), ecBadArgument);
    EXPECT_EQ(d.AddDataTrigger(QByteArray(22, 'x'), false), ecTriggerTooLong);
    const int dt = d.AddDataTrigger("OK", true);
    EXPECT_EQ(dt, 24);
    d.ChangeLengthTrigger(1);
    EXPECT_EQ(d.RemoveTrigger(1), 0);
    EXPECT_EQ(d.LengthTrigger(), 0);
    EXPECT_EQ(d.RemoveTrigger(t), 0);
    EXPECT_EQ(d.RemoveTrigger(t), ecBadTriggerHandle);
    EXPECT_EQ(d.SetTimerTrigger(999, 1, true), ecBadTriggerHandle);
}

TEST(Triggers, AfterAllCounterHandlesTheSmallestFreeMultipleOf8IsTaken)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    for (int i = 1; i < 4096; ++i) {
        const int h = d.AddTimerTrigger();
        ASSERT_EQ(h, 8 * i);
        if (h > 4096)
            d.RemoveTrigger(h);
    }
    // 8 .. 4096 are held; remove two and the smaller comes back first.
    d.RemoveTrigger(800);
    d.RemoveTrigger(40);
    EXPECT_EQ(d.AddTimerTrigger(), 40);
    EXPECT_EQ(d.AddTimerTrigger(), 800);
    EXPECT_EQ(d.AddTimerTrigger(), ecNoMoreTriggers);
}

TEST(Triggers, DataTriggerNotifiesItsHandleAndLength)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    const int h = d.AddDataTrigger("ok", true);
    Recorder r;
    r.ReadEach = 0;
    Listen(d, r);
    d.Feed("xxOK");
    d.ProcessComEvent();
    ASSERT_FALSE(r.Seen.empty());
    EXPECT_EQ(r.Seen.back(), std::make_pair(MsgTriggerData, static_cast<unsigned>(h)));
}

TEST(Triggers, StatusTriggersFireOncePerActivation)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    Recorder r;
    Listen(d, r);
    const int line = d.AddStatusTrigger(stLine);
    d.SetStatusTrigger(line, 8, true);  // breaks
    d.SetLastError(0x10);
    EXPECT_TRUE(d.CheckStatusTriggers());
    EXPECT_FALSE(d.CheckStatusTriggers());
    ASSERT_EQ(r.Seen.size(), 1u);
    EXPECT_EQ(r.Seen[0], std::make_pair(MsgTriggerStatus, static_cast<unsigned>(line)));
    EXPECT_EQ(d.GetLineError(), 9);
    EXPECT_TRUE(d.CheckLineBreak());
    EXPECT_FALSE(d.CheckLineBreak());

    const int sent = d.AddStatusTrigger(stOutSent);
    d.SetStatusTrigger(sent, 0, true);
    d.PutChar('x');
    d.ResetStatusHits();
    EXPECT_TRUE(d.CheckStatusTriggers());
    EXPECT_EQ(r.Seen.back().second, static_cast<unsigned>(sent));
}

TEST(Triggers, LineErrorsAreReportedInOrderAndBreakStays)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.SetLastError(0x18);
    EXPECT_EQ(d.GetLineError(), 4);
    EXPECT_EQ(d.LastErrorBits(), 0x10u);
    EXPECT_TRUE(d.CheckLineBreak());
    EXPECT_EQ(d.LastErrorBits(), 0u);
}

TEST(Triggers, ModemChangesSetTheChangeFlagsOnce)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.Lines = 0;
    d.GetModemStatus();
    d.Lines = 0x10;  // CTS raised
    d.MapEventsToMS(0x08);
    EXPECT_TRUE(d.CheckDeltaCTS());
    EXPECT_FALSE(d.CheckDeltaCTS());
    EXPECT_TRUE(d.CheckCTS());
}

// A line change seen by a dispatcher pass stays for the owner to ask about:
// the pass re-reads the lines without clearing their change flags.
TEST(Triggers, AModemChangeSeenByAPassIsReportedOnce)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.Lines = 0;
    d.GetModemStatus();
    d.Lines = 0x10;  // CTS raised
    d.QueueStatus(0x08);
    d.ProcessComEvent();
    EXPECT_TRUE(d.CheckDeltaCTS());
    EXPECT_FALSE(d.CheckDeltaCTS());
    EXPECT_TRUE(d.CheckCTS());
}

TEST(Triggers, SavedTriggersComeBack)
{
    FakeDispatcher a;
    ASSERT_EQ(a.Open(), 0);
    a.ChangeLengthTrigger(1);
    const int t = a.AddTimerTrigger();
    TTriggerSave save;
    a.SaveTriggers(save);
    FakeDispatcher b;
    ASSERT_EQ(b.Open(), 0);
    b.RestoreTriggers(save);
    EXPECT_EQ(b.LengthTrigger(), 1);
    EXPECT_EQ(b.SetTimerTrigger(t, 5, true), 0);
    EXPECT_NE(b.AddTimerTrigger(), t);
}

TEST(Triggers, HardwareFlowThresholdsGoIntoTheControlBlock)
{
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    EXPECT_EQ(d.HWFlowOptions(3686, 409, 2), 0);
    EXPECT_EQ(d.Dcb().Flags & dcb_RtsControlMask, dcb_RtsControlHandshake);
    EXPECT_EQ(d.Dcb().XoffLim, 410);
    EXPECT_EQ(d.Dcb().XonLim, 409);
    EXPECT_EQ(d.SetRts(false), 1);  // the line is under flow control
    EXPECT_EQ(d.HWFlowOptions(100, 200, 2), ecBadArgument);
    EXPECT_EQ(d.HWFlowOptions(5000, 10, 2), ecBadArgument);
    EXPECT_EQ(d.HWFlowOptions(0, 0, 0), 0);
    EXPECT_EQ(d.HWFlowState(), 1);
}
