// SIGTERM (a logout, `timeout`, `systemctl stop`) and SIGINT close the real
// program as the operator's close does, whatever window or box is open:
// also the dialogs and boxes of the start, which run before the main loop.

#include "resources/MainWindowTexts.h"
#include "resources/ProgramTexts.h"
#include "resources/FinishDeskTexts.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/XDisplay.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The whole close must fit in this (the requirement; nothing tighter is asserted).
constexpr int CloseWithinMs = 5000;

struct TOpenAtStart {
    const char* What;
    // Sets the program's folder and database up so that the window opens.
    std::function<void(TProgramUnderTest&)> Arrange;
    // The day-log line written just before the window opens.
    QString LoggedBefore;
    // What the close says in the day log besides the signal (empty: nothing).
    QString LoggedAfter;
};

}  // namespace

// The first-use dialog (its unsaved code counts as "Peruuta"), the box of a
// failed database connection and the client secret's input box: each open,
// with real windows and boxes (no test driver answers them).
TEST(CloseBySignal, TheStartsDialogsAndBoxesCloseWithTheProgram)
{
    const TOpenAtStart cases[] = {
        {"first-use dialog", [](TProgramUnderTest& p) { p.Options.LinkedClient = false; }, txt::DbConnected,
         txt::FirstUseCancelled},
        {"failed connection box",
         [](TProgramUnderTest& p) { p.Options.DatabaseName = p.Home.File(QStringLiteral("puuttuu/SORVEX.FDB")); },
         QStringLiteral(";Error;X;") + txt::DbConnectFailed, QString()},
        {"client secret box",
         [](TProgramUnderTest& p) {
             p.Options.LinkedClient = false;
             p.Exec(QStringLiteral("execute procedure E_CLIENT.INSERT_CLIENT(5, 'Maalikone', 'Tiistairastit', 'K', null, '%1', null);")
                        .arg(txt::ProgramVersion));
         },
         txt::DbConnected, txt::SecretMissing},
    };
    for (const TOpenAtStart& c : cases) {
        for (const int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(c.What) + (sig == SIGTERM ? " SIGTERM" : " SIGINT"));
            TProgramUnderTest p;
            p.Options.Driven = false;
            c.Arrange(p);
            ASSERT_TRUE(p.Start()) << S(p.LastError());
            QElapsedTimer clock;
            clock.start();
            while (!p.DayLog().contains(c.LoggedBefore) && clock.elapsed() < 30000)
                QThread::msleep(50);
            ASSERT_TRUE(p.DayLog().contains(c.LoggedBefore)) << S(p.DayLog());
            // Time for the window to open; a signal before that is taken by
            // the first window's loop all the same.
            QThread::msleep(1000);
            ASSERT_TRUE(p.Running()) << S(p.DayLog());
            ASSERT_TRUE(p.Signal(sig));
            EXPECT_TRUE(p.WaitEnded(CloseWithinMs)) << S(p.DayLog());
            const QString log = p.DayLog();
            EXPECT_TRUE(log.contains(txt::CloseBySignal)) << S(log);
            if (!c.LoggedAfter.isEmpty()) {
                EXPECT_TRUE(log.contains(c.LoggedAfter)) << S(log);
            }
            p.Kill();
            // Nothing was linked or stored on the way out.
            if (c.LoggedAfter == txt::FirstUseCancelled) {
                EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_CLIENT")).toInt(), 0);
            }
        }
    }
}

// Once the program runs, the settings dialog closes with it too.
TEST(CloseBySignal, TheSettingsDialogClosesWithTheProgram)
{
    TProgramUnderTest p;
    ASSERT_TRUE(p.Start()) << S(p.LastError());
    ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain"))) << S(p.Driver.LastError());
    ASSERT_TRUE(p.Driver.Click(QStringLiteral("formMain.actSettings"))) << S(p.Driver.LastError());
    ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formSettings"))) << S(p.Driver.LastError());
    ASSERT_TRUE(p.Signal(SIGTERM));
    EXPECT_TRUE(p.WaitEnded(CloseWithinMs)) << S(p.DayLog());
    EXPECT_TRUE(p.DayLog().contains(txt::CloseBySignal + QStringLiteral("SIGTERM"))) << S(p.DayLog());
}

// A message shown in a box is written to the day log once the box closes; a
// close of the program while the box is still open must not lose it.

namespace {

const QString ReaderBoxLine = QStringLiteral(";Warning;X;") + fdtxt::ReaderPortMissing;

// The desk starts the fixture event with no reader port chosen: the box that
// says so is shown for real and stays open.
void OpenReaderPortBox(TProgramUnderTest& p)
{
    p.ExecFixtureEvent();
    p.Exec(QStringLiteral("update vrk_event set event_date = current_date where event_id = 100;"
                          "update vrk_client set client_version = '%1', client_secret = 's3cret', last_event_id = 100"
                          " where client_id = 7;"
                          "insert into vrk_client_event_series (client_id, event_series_id) values (7, 1);")
               .arg(txt::ProgramVersion));
    p.Options.ReaderPort = p.Home.File(QStringLiteral("ei-laitetta"));
    ASSERT_TRUE(p.Start()) << S(p.LastError());
    TDriverClient& d = p.Driver;
    ASSERT_TRUE(d.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(d.LastError());
    // No web service here: the calendar's download fails a second after the
    // start, and the event's course data when the desk starts, each with a
    // box of its own before the reader's.
    QElapsedTimer clock;
    clock.start();
    while (!p.DialogLog().contains(QStringLiteral("Tapahtumien haku epäonnistui")) && clock.elapsed() < 20000)
        QThread::msleep(50);
    ASSERT_TRUE(d.Answer(QStringLiteral("IDOK"))) << S(d.LastError());
    ASSERT_TRUE(d.Answer(QStringLiteral("SHOW"))) << S(d.LastError());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.actMaaliAloita"))) << S(d.LastError());
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::ReaderPortMissing, 20000)) << S(p.DayLog());
    // The box opens right after it is logged, and the driver answers from its
    // loop once it is open.
    ASSERT_TRUE(d.Boxes().Text.contains(fdtxt::ReaderPortMissing)) << S(d.LastError());
    ASSERT_TRUE(p.Running()) << S(p.DayLog());
}

}  // namespace

// The box of a failed connection at the start (no test driver answers it)
// and a box shown while the program works, each closed by a signal.
TEST(CloseBySignal, TheMessageOfAnOpenBoxReachesTheDayLog)
{
    const struct {
        const char* What;
        QString Logged;
        std::function<void(TProgramUnderTest&)> Open;
    } cases[] = {
        {"failed connection", QStringLiteral(";Error;X;") + txt::DbConnectFailed,
         [](TProgramUnderTest& p) {
             p.Options.Driven = false;
             p.Options.DatabaseName = p.Home.File(QStringLiteral("puuttuu/SORVEX.FDB"));
             ASSERT_TRUE(p.Start()) << S(p.LastError());
             QElapsedTimer clock;
             clock.start();
             while (!p.DayLog().contains(QStringLiteral(";Error;X;") + txt::DbConnectFailed) && clock.elapsed() < 30000)
                 QThread::msleep(50);
             QThread::msleep(1000);
             ASSERT_TRUE(p.Running()) << S(p.DayLog());
         }},
        {"reader port", ReaderBoxLine, OpenReaderPortBox},
    };
    for (const auto& c : cases) {
        for (const int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(c.What) + (sig == SIGTERM ? " SIGTERM" : " SIGINT"));
            TProgramUnderTest p;
            c.Open(p);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(p.Signal(sig));
            EXPECT_TRUE(p.WaitEnded(CloseWithinMs)) << S(p.DayLog());
            EXPECT_TRUE(p.DayLog().contains(c.Logged)) << S(p.DayLog());
            p.Kill();
        }
    }
}

// The user logs out of the desktop while the box is open: the window system
// goes away under the program.
TEST(CloseBySignal, TheMessageOfAnOpenBoxReachesTheDayLogWhenTheDesktopGoes)
{
    auto x = std::make_unique<TXDisplay>();
    if (!x->Start())
        GTEST_SKIP() << S(x->LastError());
    TProgramUnderTest p;
    p.Options.Display = x->Name();
    OpenReaderPortBox(p);
    if (HasFatalFailure())
        return;
    x.reset();
    EXPECT_TRUE(p.WaitEnded(CloseWithinMs)) << S(p.DayLog());
    EXPECT_TRUE(p.DayLog().contains(ReaderBoxLine)) << S(p.DayLog());
}
