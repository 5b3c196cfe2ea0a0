#pragma once
// A test that needs what only a real window system has (the desktop's
// selection, a window manager) runs itself again in its own test program on
// a private X display, with the xcb platform instead of offscreen, and takes
// that run's outcome as its own:
//
//   if (!OnPrivateXDisplay()) {
//       RunThisTestOnXDisplay();
//       return;
//   }
//   ... the test itself, on the display ...

#include "tests/support/DesktopInput.h"
#include "tests/support/XDisplay.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

inline bool OnPrivateXDisplay()
{
    return qEnvironmentVariableIsSet("SORVEX_XCB_CHILD");
}

// Skips the test when no display comes up; a run that does not end in 90 s
// is ended and fails the test. The display's screen is Width x Height.
inline void RunThisTestOnXDisplay(int Width = 1280, int Height = 1024)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    TXDisplay x;
    if (!x.Start(Width, Height))
        GTEST_SKIP() << x.LastError().toStdString();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.Name());
    env.insert(QStringLiteral("SORVEX_KEEP_QPA"), QStringLiteral("1"));
    env.insert(QStringLiteral("SORVEX_XCB_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    if (!child.waitForFinished(90000)) {
        child.kill();
        child.waitForFinished(5000);
        ADD_FAILURE() << "the test on the X display did not end:\n" << child.readAll().toStdString();
        return;
    }
    const QByteArray out = child.readAll();
    if (out.contains("[  SKIPPED ]"))
        GTEST_SKIP() << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// For a test that drives the desktop's pointer and keys (TDesktopInput):
// runs it on a private display, skipped where xdotool is not installed, and
// is true then (the caller returns); false on the display itself.
//
//   if (RanOnXDisplayWithInput())
//       return;
inline bool RanOnXDisplayWithInput()
{
    if (OnPrivateXDisplay())
        return false;
    [] {
        if (!TDesktopInput::Available())
            GTEST_SKIP() << "xdotool is not installed";
        RunThisTestOnXDisplay();
    }();
    return true;
}
