// The check-in in the real program: a card on the reader at the start desk
// opens it with a new run in the forest. Ending the program (SIGTERM) while
// it is open leaves that run out, as "Peruuta" would; the grid and layout
// are saved as at every end.

#include "tests/support/FixtureRunners.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text) { return Text.toStdString(); }

TEST(CheckInProcess, TheProgramsEndWhileTheCheckInIsOpenLeavesNoRun)
{
    SimulatedReader reader;
    TProgramUnderTest p;
    TDriverClient& d = p.Driver;
    QFile fixture(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    p.Exec(QString::fromUtf8(fixture.readAll()));
    // held today, on a computer linked with this version
    p.Exec(QStringLiteral("update VRK_EVENT set EVENT_DATE = current_date where EVENT_ID = 100;"
                          "update VRK_CLIENT set CLIENT_VERSION = '26.1', CLIENT_SECRET = 's3cret' where CLIENT_ID = 7;"
                          "insert into VRK_CLIENT_EVENT_SERIES (CLIENT_ID, EVENT_SERIES_ID) values (7, 1);"));
    p.Options.ReaderPort = reader.PortPath();
    ASSERT_TRUE(p.Start()) << S(p.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(d.LastError());

    // the event chosen and started, the start desk's tab
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTreeExpand"))) << S(d.LastError());
    const QStringList nodes = d.Tree(QStringLiteral("formMain.tvMainTree")).Lines().filter(QStringLiteral("Iltarastit 1"));
    ASSERT_EQ(nodes.size(), 1);
    ASSERT_TRUE(d.Select(QStringLiteral("formMain.tvMainTree"), nodes[0].trimmed())) << S(d.LastError());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"))) << S(d.LastError()) << S(p.DialogLog());
    ASSERT_TRUE(d.Set(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Lähtö"))) << S(d.LastError());

    reader.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultsClassForest.btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog());
    reader.Wait();
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultsClassForest.lblMenu1"), QStringLiteral("Virtanen Matti")))
        << S(d.LastError());

    ASSERT_TRUE(p.Signal(SIGTERM));
    ASSERT_TRUE(p.WaitEnded(5000)) << S(p.DayLog());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 0) << S(p.DayLog());
    EXPECT_TRUE(QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini"))).contains(QStringLiteral("[formMain_XY]")));
}

}  // namespace
