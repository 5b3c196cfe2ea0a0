/*
 * Tests a platform layer offering Win32-style calls: a 64-bit millisecond clock and wrap-aware
 * elapsed time, 64-bit interlocked operations, and processor affinity masks written as text. It
 * also covers hidden message windows with their message loop and exception handler, waits on two
 * events, process memory and time figures, library loading, and calls that report
 * ERROR_NOT_SUPPORTED. The window tests run on separate threads, since a thread's windows leave
 * the count when that thread ends. The last test checks that the framework's message ids are
 * registered once.
 */
#include "tasks/OsWin32.h"
#include "platform/rtl/Exception.h"

#include "tasks/WeftInit.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

TEST(OsWin32, ClockArithmetic)
{
    const int64_t now = OsTimeGetTime64();
    // A zero time-out has always elapsed, and INFINITE never does, even from a start a long time
    // ago.
    EXPECT_TRUE(OsHasElapsed64(now, 0));
    EXPECT_FALSE(OsHasElapsed64(now - 1000000, INFINITE));
    EXPECT_TRUE(OsHasElapsed64(now - 100, 50));
    EXPECT_FALSE(OsHasElapsed64(now, 100000));
    // OsElapsedSince copes with a 32-bit wrap: from 2^32 - 16 to 10 is 16 steps to the wrap plus
    // 10, giving 26.
    EXPECT_EQ(OsElapsedSince(10, (int64_t(1) << 32) - 16), 26);
    EXPECT_EQ(OsElapsedSince(30, 10), 20);
    EXPECT_GE(OsElapsedTime64(now), 0);
}

TEST(OsWin32, Interlocked64)
{
    alignas(8) int64_t v = 0;
    // Increment and Decrement return the new value and ExchangeAdd the old one. 0 becomes 1
    // (returns 1), adding 10 returns 1 and leaves 11, and decrementing returns 10.
    EXPECT_EQ(OsInterlockedIncrement64(v), 1);
    EXPECT_EQ(OsInterlockedExchangeAdd64(v, 10), 1);
    EXPECT_EQ(OsInterlockedDecrement64(v), 10);
    // CompareExchange(v, 99, 5) returns the old value and writes 99 only when v equals the
    // comparand. Since 10 is not 5 nothing changes; with 10 as the comparand the write happens.
    EXPECT_EQ(OsInterlockedCompareExchange64(v, 99, 5), 10);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(OsInterlockedCompareExchange64(v, 99, 10), 10);
    EXPECT_EQ(v, 99);
}

TEST(OsWin32, AffinityText)
{
    EXPECT_EQ(OsAffinityMaskToString(5), QStringLiteral("02"));
    EXPECT_EQ(OsStringToAffinityMask(QStringLiteral("A0")), 0x401u);
    EXPECT_EQ(OsStringToAffinityMask(QStringLiteral("0-0!")), 1u);
    EXPECT_EQ(OsAffinityMaskToString(uint64_t(1) << 63), QStringLiteral("$"));
    EXPECT_NE(OsGetProcessAffinityMask(), 0u);
    // The text form is pinned by the cases above. Validating a mask with every bit set gives back
    // the process mask, so bits outside it are dropped.
    EXPECT_EQ(OsValidateThreadAffinityMask(~uint64_t(0)), OsGetProcessAffinityMask());
    // the first processor this process may run on (CI may restrict the set)
    const uint64_t mask = OsGetProcessAffinityMask();
    // mask & (~mask + 1) keeps only the lowest set bit; for example 0b1100 gives 0b0100.
    const QString first = OsAffinityMaskToString(mask & (~mask + 1));
    // Runs on its own thread so that changing affinity leaves the test thread alone.
    // OsSetThreadAffinity returns the resulting affinity text, and the old setting is put back.
    std::thread([first] {
        const QString before = OsGetThreadAffinity();
        EXPECT_EQ(OsSetThreadAffinity(first), first);
        EXPECT_EQ(OsSetThreadAffinity(before), before);
    }).join();
}

TEST(OsWin32, HiddenWindowsCountAndSurviveFailingHandlers)
{
    std::thread([] {
        std::vector<QString> reported;
        // Exceptions thrown by window handlers reach this callback as exception_ptr, so
        // ProcessMessages can go on with the next message.
        SetMessageExceptionHandler([&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                reported.push_back(QString::fromUtf8(ex.what()));
            }
        });
        const int before = OsHiddenWindowCount();
        std::vector<int> got;
        HWND a = OsAllocateHWnd([&](TMessage& m) {
            if (m.Msg == WM_USER + 1)
                throw std::runtime_error("handler failed");
            got.push_back(int(m.WParam));
        });
        HWND b = OsAllocateHWnd([](TMessage&) {});
        EXPECT_EQ(OsHiddenWindowCount(), before + 2);
        // The third argument arrives as WParam. The second message makes a's handler throw, yet
        // ProcessMessages still counts all three, delivers 1 and 2, and reports the failure once.
        PostMessage(a, WM_USER, 1);
        PostMessage(a, WM_USER + 1);
        PostMessage(a, WM_USER, 2);
        EXPECT_EQ(ProcessMessages(), 3);
        EXPECT_EQ(got, (std::vector<int>{1, 2}));
        EXPECT_EQ(reported, (std::vector<QString>{QStringLiteral("handler failed")}));
        OsDeallocateHWnd(b);
        // The window class stays registered while a is alive. After the last window goes, it
        // remains registered only if windows from before the test still exist.
        EXPECT_TRUE(OsHiddenWindowClassRegistered());
        OsDeallocateHWnd(a);
        // Freeing the same window twice must leave the count unchanged.
        OsDeallocateHWnd(a);  // a second free changes nothing
        EXPECT_EQ(OsHiddenWindowCount(), before);
        EXPECT_EQ(OsHiddenWindowClassRegistered(), before > 0);
        SetMessageExceptionHandler(nullptr);
    }).join();
}

TEST(OsWin32, AFailedHiddenWindowCarriesTheSystemsText)
{
    try {
        // A null handler makes window creation fail, and the exception text ends with the system's
        // description of the error.
        OsAllocateHWnd(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to create OsWin32 hidden window. The parameter is incorrect."));
    }
}

TEST(OsWin32, WindowsOfAnEndedThreadLeaveTheCount)
{
    const int before = OsHiddenWindowCount();
    // The thread makes a window and ends without freeing it, yet the count must return to its
    // earlier value.
    std::thread([] { OsAllocateHWnd([](TMessage&) {}); }).join();
    EXPECT_EQ(OsHiddenWindowCount(), before);
}

TEST(OsWin32, WaitForTwoObjectsReportsInOrder)
{
    THandle a = CreateEvent(true, false), b = CreateEvent(true, true);
    // With only b signalled, a wait for any reports index 1 and a wait for all times out at 0 ms.
    // Once a is set, both report WAIT_OBJECT_0, the lowest signalled index.
    EXPECT_EQ(OsWaitForTwoObjects(a, b, false, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(OsWaitForTwoObjects(a, b, true, 0), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(OsWaitForTwoObjects(a, b, false, 0), WAIT_OBJECT_0);
    EXPECT_EQ(OsWaitForTwoObjects(a, b, true, 0), WAIT_OBJECT_0);
    // Besides closing the handle, OsCloseHandleAndNull resets the variable.
    OsCloseHandleAndNull(a);
    EXPECT_FALSE(a);
}

TEST(OsWin32, ProcessFigures)
{
    TOsProcessMemoryCounters c;
    ASSERT_TRUE(OsGetProcessMemory(c));
    // The call fills cb with the structure's own size.
    EXPECT_EQ(c.cb, sizeof(TOsProcessMemoryCounters));
    EXPECT_GT(c.WorkingSetSize, 0u);
    EXPECT_GE(c.PeakWorkingSetSize, c.WorkingSetSize);
    TDateTime created = 0;
    int64_t user = -1, kernel = -1;
    ASSERT_TRUE(OsGetProcessTimes(created, user, kernel));
    EXPECT_GE(user, 0);
    EXPECT_GE(kernel, 0);
    // Started within the last day, in UTC.
    const TDateTime nowUtc = QDateTimeToDateTime(QDateTime::currentDateTimeUtc().toLocalTime()) -
                             double(QDateTime::currentDateTime().offsetFromUtc()) / SecsPerDay;
    EXPECT_LT(std::abs(nowUtc - created), 1.0);
    // An unlikely process id makes the memory query fail.
    EXPECT_FALSE(OsGetProcessMemory(999999999, c));
    TDateTime dt;
    ASSERT_TRUE(OsFileTimeToDateTime(OsDateTimeToFileTime(EncodeDate(2026, 12, 10)), dt));
    EXPECT_NEAR(dt, EncodeDate(2026, 12, 10), 1e-9);
    // FILETIME counts 100-ns units, so 12345678 units truncate to 1234567 microseconds.
    EXPECT_EQ(OsFileTimeToMicroSeconds(12345678), 1234567);
}

TEST(OsWin32, LibrariesAndMissingPlatformFunctions)
{
    EXPECT_NE(OsLoadLibrary(QStringLiteral("libc.so.6")), nullptr);
    EXPECT_EQ(OsLoadLibrary(QStringLiteral("LIBC.so.6")), OsLoadLibrary(QStringLiteral("libc.so.6")))
        << "names compare without letter case";
    EXPECT_NE(OsGetProcAddress(QStringLiteral("libc.so.6"), QStringLiteral("getpid")), nullptr);
    EXPECT_EQ(OsGetProcAddress(QStringLiteral("no-such-library.so"), QStringLiteral("x")), nullptr);
    SetLastError(0);
    // Functions the platform lacks fail and set ERROR_NOT_SUPPORTED; OsGetLogicalProcessorInfo
    // also empties the vector it was given.
    EXPECT_FALSE(OsGetNumaHighestNodeNumber(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    SetLastError(0);
    EXPECT_EQ(OsGetSystemFirmwareTable(0, 0, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    std::vector<TOsLogicalProcessorInfo> info(3);
    EXPECT_FALSE(OsGetLogicalProcessorInfo(info));
    EXPECT_TRUE(info.empty());
}

TEST(WeftInit, RegistersTheFrameworkMessagesOnce)
{
    QString error;
    ASSERT_TRUE(weft::initialize(&error)) << error.toStdString();
    EXPECT_TRUE(weft::initialized());
    // Registered message ids start at 0xC000, the range RegisterWindowMessage uses. A second
    // initialize returns true and keeps the same ids.
    EXPECT_GE(CWeftTaskMsg_NewMessage, 0xC000u);
    EXPECT_NE(CWeftTaskMsg_NewMessage, CWeftTaskMsg_Terminated);
    EXPECT_NE(CWeftTaskMsg_Terminated, CWeftPoolMsg);
    const UINT first = CWeftPoolMsg;
    EXPECT_TRUE(weft::initialize());
    EXPECT_EQ(CWeftPoolMsg, first);
}
