// Codes to exceptions, the message table and the tick timer.

#include "devices/serial/SerErrors.h"
#include "platform/comm/Comm.h"
#include "devices/serial/SerMessageTable.h"
#include "devices/serial/SerTypes.h"
#include "devices/serial/SerUtils.h"
#include "platform/os/MessageWindow.h"
#include "platform/rtl/Component.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// FakeTick reports this value, and the timer test moves it forward by hand.
int32_t gTick = 1000;
int32_t FakeTick()
{
    return gTick;
}

}  // namespace

TEST(SerErrors, CodesWithAClassRaiseThatClassWithItsText)
{
    try {
        // CheckException with no owner raises the class that matches a known negative code.
        // ErrorCode keeps the code as given.
        CheckException(nullptr, -2001);
        FAIL();
    } catch (const EBadId& e) {
        EXPECT_EQ(e.Message(), "ie_BadId - Specified comport doesn't exist");
        EXPECT_EQ(e.ErrorCode, -2001);
    }
    EXPECT_THROW(CheckException(nullptr, -2008), EAlreadyOpen);
    EXPECT_THROW(CheckException(nullptr, -2011), ENoPortSelected);
    EXPECT_THROW(CheckException(nullptr, -3007), EBufferIsEmpty);
    EXPECT_THROW(CheckException(nullptr, -3006), EOutputBufferTooSmall);
    EXPECT_THROW(CheckException(nullptr, -5002), ETriggerTooLong);
    EXPECT_THROW(CheckException(nullptr, -13868), ETapiNoMem);
    // The same code passes both checks, so ETapiNoMem is caught as ETapi as well.
    EXPECT_THROW(CheckException(nullptr, -13868), ETapi);
    EXPECT_THROW(CheckException(nullptr, -2007), EOpenComm);
    try {
        CheckException(nullptr, -13868);
    } catch (const ESerException& e) {
        EXPECT_EQ(e.Message(), "No memory");
    }
}

TEST(SerErrors, SystemCodesGiveInputOutputErrors)
{
    try {
        // A system code arrives negated. The raised ESerInOutError carries the positive number, 5,
        // and its system text.
        CheckException(nullptr, -5);
        FAIL();
    } catch (const ESerInOutError& e) {
        EXPECT_EQ(e.Message(), "File access denied");
        EXPECT_EQ(e.ErrorCode, 5);
    }
    try {
        CheckException(nullptr, -161);
        FAIL();
    } catch (const ESerInOutError& e) {
        EXPECT_EQ(e.Message(), "Device read error");
        EXPECT_EQ(e.ErrorCode, 161);
    }
    // Code -8 raises EOutOfMemory rather than the general input/output class.
    EXPECT_THROW(CheckException(nullptr, -8), EOutOfMemory);
}

TEST(SerErrors, CodesWithoutClassAreDorvExceptions)
{
    // A code with no class of its own raises the base exception with the fixed text "Dorv
    // exception" and ErrorCode 0.
    for (int code : {-1001, -3002, -200, -99999}) {
        try {
            CheckException(nullptr, code);
            FAIL() << code;
        } catch (const ESerException& e) {
            EXPECT_EQ(e.Message(), "Dorv exception") << code;
            EXPECT_EQ(e.ErrorCode, 0);
        }
    }
    // Zero and positive codes are not errors and come back unchanged.
    EXPECT_EQ(CheckException(nullptr, 0), 0);
    EXPECT_EQ(CheckException(nullptr, 7), 7);
}

TEST(SerErrors, NothingIsRaisedWhileTheComponentLoads)
{
    TComponent c;
    // While its owner is loading, an error code is returned instead of raised. After EndLoading,
    // the same code raises again.
    c.BeginLoading();
    EXPECT_EQ(CheckException(&c, -2001), -2001);
    c.EndLoading();
    EXPECT_THROW(CheckException(&c, -2001), EBadId);
}

TEST(SerErrors, TableLookupIgnoresTheSign)
{
    EXPECT_EQ(MessageNumberToString(2001), MessageNumberToString(-2001));
    EXPECT_EQ(MessageNumberToString(-3006), "Output buffer too small for block");
    // A number missing from the table yields an empty string.
    EXPECT_EQ(MessageNumberToString(1), "");
    EXPECT_EQ(MessageNumberToString(15502), "--------  --------  ------------  --------  ---------");
    // DorvLoadStr gives the same table text for a negative code.
    EXPECT_EQ(DorvLoadStr(-2011), "The ComNumber property of the TSerComPort has not been set");
    EXPECT_GT(MessageTableSize(), 100);
}

// A system error of the port layer reads as the layer's number says, not as
// the errno of the same number ("Too many users", "Too many links").
TEST(SerErrors, SystemNumbersReadAsThePortLayersOwn)
{
    // Each ERROR_*_ constant is negated as a system code. Its text comes from the port layer's own
    // wording.
    EXPECT_EQ(DorvLoadStr(-int(ERROR_INVALID_PARAMETER_)), "The device refused a setting.");
    EXPECT_EQ(DorvLoadStr(-int(ERROR_GEN_FAILURE_)), "The device does not work.");
    EXPECT_EQ(DorvLoadStr(-int(ERROR_DEVICE_NOT_CONNECTED_)), "The device is not connected.");
}

// The whole table: every code of the layer by range, each absolute value
// once, in search order, and the eleven entries that have no text. Three
// codes of the port layer of our own (no permission, not a serial device,
// open failed) come on top.
TEST(SerErrors, TableHoldsEveryEntryOfEveryRange)
{
    const int ownCodes = 3;
    // The table has 897 entries in its ranges plus the layer's three own codes.
    ASSERT_EQ(MessageTableSize(), 897 + ownCodes);
    std::vector<int> empty;
    for (int i = 0; i < SerMessageCount; ++i) {
        const int n = SerMessageNumberLookup[i].MessageNumber;
        if (i > 0) {
            // Absolute values rise strictly through the table, so no absolute value appears twice,
            // whatever its sign.
            EXPECT_LT(std::abs(SerMessageNumberLookup[i - 1].MessageNumber), std::abs(n)) << n;
        }
        EXPECT_EQ(MessageNumberToString(n), QString::fromLatin1(SerMessageNumberLookup[i].MessageString)) << n;
        if (QByteArray(SerMessageNumberLookup[i].MessageString).isEmpty())
            empty.push_back(n);
    }
    // These eleven numbers are the table's entries with empty text.
    EXPECT_EQ(empty, (std::vector<int>{4200, 4600, 4630, 4660, 4725, 4726, 4727, 4728, 4730, 10000, 15100}));
    struct TRange {
        int From, To, Count;
        bool Negative;
    };
    const TRange ranges[] = {{4001, 4021, 19, true},    {4101, 4843, 141, false}, {5501, 5506, 6, true},
                             {6001, 6016, 16, true},    {7001, 7502, 17, true},   {8001, 8500, 65, true},
                             {9001, 9007, 7, false},    {10000, 11004, 52, false}, {13501, 13933, 69, false},
                             {13801, 13980, 112, true}, {15001, 15021, 21, false}, {15100, 15356, 257, false},
                             {15501, 15502, 2, false},  {15601, 15608, 8, false}, {15700, 15742, 43, false}};
    for (const TRange& r : ranges) {
        int count = 0;
        for (int i = 0; i < SerMessageCount; ++i) {
            const int n = SerMessageNumberLookup[i].MessageNumber;
            // A range counts only entries of its own sign. The positive 13501..13933 and the
            // negative 13801..13980 therefore overlap in absolute value without counting each
            // other's entries.
            if ((n < 0) == r.Negative && std::abs(n) >= r.From && std::abs(n) <= r.To)
                ++count;
        }
        EXPECT_EQ(count, r.Count) << r.From << ".." << r.To;
    }
    EXPECT_EQ(MessageNumberToString(-13868), "No memory");
    EXPECT_EQ(MessageNumberToString(15700 + 24), "TerminalType");
    EXPECT_EQ(MessageNumberToString(-161), "Device read error");
}

TEST(SerTimer, ZeroTickTimerExpiresFromTheNextTick)
{
    // The tick functions read FakeTick until the source is reset to nullptr at the end of the
    // test.
    SetTickSource(&FakeTick);
    gTick = 1000;
    EventTimer et;
    // A zero-tick timer is not expired on the tick it starts. It is expired once the tick moves on
    // by one.
    NewTimer(et, 0);
    EXPECT_FALSE(TimerExpired(et));
    ++gTick;
    EXPECT_TRUE(TimerExpired(et));
    EXPECT_EQ(RemainingTime(et), 0);
    NewTimer(et, 10);
    gTick += 4;
    // A 10-tick timer with 4 ticks gone has 10 - 4 = 6 left.
    EXPECT_EQ(RemainingTime(et), 6);
    NewTimer(et, MaxTicks + 100);
    // A length above MaxTicks is cut to MaxTicks.
    EXPECT_EQ(et.ExpireTicks - et.StartTicks, MaxTicks);
    SetTickSource(nullptr);
}

// The layer's utilities by their names: the millisecond source the ticks
// come from, the one-message yield's value (the window's and the message's
// low 16 bits, 0 with nothing waiting), and the file and flag tests of the
// dumps.
TEST(SerTimer, TheUtilitiesAnswerByTheirNames)
{
    const uint32_t ms = SerTimeGetTime();
    // The millisecond reading comes first, so the tick read after it can run ahead of ms / TickMs
    // but cannot fall more than one tick behind.
    EXPECT_LE(static_cast<int64_t>(ms / TickMs) - CurrentTick(), 1);

    int handled = 0;
    const HWND wnd = AllocateMessageWindow([&](TMessage&) { ++handled; });
    // Pending messages are drained first so that the first SafeYield finds nothing and returns 0.
    ProcessMessages();
    EXPECT_EQ(SafeYield(), 0);
    const UINT msg = 0x17E05;
    ASSERT_TRUE(PostMessage(wnd, msg, 0, 0));
    const int value = SafeYield();
    EXPECT_EQ(handled, 1);
    // The low 16 bits of the message, 0x7E05, fill the low half. The window's low 16 bits fill the
    // high half.
    EXPECT_EQ(static_cast<uint32_t>(value), ((static_cast<uint32_t>(wnd) & 0xFFFFu) << 16) | 0x7E05u);
    EXPECT_EQ(SafeYield(), 0);
    DeallocateMessageWindow(wnd);

    TempProgramDir dir;
    // ExistFileZ is true only for an existing file. A directory or an empty path gives false.
    EXPECT_FALSE(ExistFileZ(dir.File("DORV.TRC")));
    QFile f(dir.File("DORV.TRC"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ExistFileZ(dir.File("DORV.TRC")));
    EXPECT_FALSE(ExistFileZ(dir.Path()));
    EXPECT_FALSE(ExistFileZ(QString()));

    // FlagIsSet is true when any bit of the mask is set, as with 0x21F8 & 0x0008 and 0x0010 &
    // 0x0018. It is false for 0x0010 & 0x0008 and for a zero value.
    EXPECT_TRUE(FlagIsSet(0x21F8, 0x0008));
    EXPECT_TRUE(FlagIsSet(0x0010, 0x0018));
    EXPECT_FALSE(FlagIsSet(0x0010, 0x0008));
    EXPECT_FALSE(FlagIsSet(0, 0xFFFF));
}
