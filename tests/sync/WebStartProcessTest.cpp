// What the operator is told about the web service at the program's start, in
// the real program against the stand-in service on loopback: the calendar
// download a second after the start, a service that no longer knows this
// computer, a service answering with an error, a calendar whose first series
// fails, a database failing after the calendar was stored; and a start that
// changes nothing in the client row queues nothing for upload.

#include "resources/MainWindowLayoutTexts.h"
#include "resources/SafeguardTexts.h"
#include "sync/WebSyncHost.h"
#include "tests/sync/WebProgram.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using namespace webprogram;

const QString CalendarFailed = QStringLiteral("Tapahtumien haku epäonnistui.");
const QString ServiceRefusal = QStringLiteral("Virheellinen asiakastunnus tai salasana.");

class WebStartProcess : public WebProgram {
protected:
    // A refused request's warning comes right before the download's failure box.
    void ExpectNoConnectionBefore(const QString& Failure)
    {
        const QStringList boxes = Boxes(p);
        const int warning = boxes.indexOf(websync::NoConnection);
        ASSERT_GE(warning, 0) << S(p.DialogLog());
        EXPECT_TRUE(boxes.value(warning + 1).startsWith(Failure)) << S(p.DialogLog());
    }
};

// The database as an older version left it: a client procedure that stores
// and queues the row at every start, and the upgrade folder of this version
// beside the program, with the scripts the build places in it.
void MakeOlderDatabaseWithItsUpgradeFolder(TProgramUnderTest& P)
{
    QFile Current(QStringLiteral(SORVEX_SOURCE_DIR "/eventdb/150_e_event_client.sql"));
    ASSERT_TRUE(Current.open(QIODevice::ReadOnly));
    QString Older = QString::fromUtf8(Current.readAll());
    const QRegularExpression SkipUnchanged(
        QStringLiteral("IF \\(EXISTS \\(SELECT 1 FROM VRK_CLIENT C WHERE C\\.CLIENT_ID = :IN_CLIENT.*?EXIT;"),
        QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(SkipUnchanged.match(Older).hasMatch());
    Older.remove(SkipUnchanged);
    P.Exec(Older);
    P.Exec(QStringLiteral("update vrk_client set client_version = '26.0' where client_id = 5;"));
    const QStringList Scripts = QStringLiteral(SORVEX_UPGRADE_SCRIPTS).split(QLatin1Char(','));
    ASSERT_TRUE(Scripts.contains(QStringLiteral("150_e_event_client.sql"))) << S(Scripts.join(QLatin1Char(' ')));
    ASSERT_TRUE(QDir().mkpath(P.Home.File(QStringLiteral("db/26.1"))));
    for (const QString& Name : Scripts) {
        QFile Script(QStringLiteral(SORVEX_SOURCE_DIR "/eventdb/") + Name);
        ASSERT_TRUE(Script.open(QIODevice::ReadOnly)) << S(Name);
        P.Home.Write(QStringLiteral("db/26.1/") + Name, Script.readAll());
    }
}

}  // namespace

// After the stand-in service was started anew (or the account removed the
// computer) the login is refused: the day log keeps the service's reason
// after the lost connection's text, and the calendar download fails as on
// any refused request, with the warning before its own failure box.
TEST_F(WebStartProcess, AComputerTheServiceForgotLogsTheRefusalAndTheCalendarFails)
{
    UseService();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WaitForBox(CalendarFailed)) << S(p.DialogLog()) << S(p.DayLog());
    // the download over: its status box goes
    ASSERT_TRUE(p.Driver.Gone(QStringLiteral("formMain.gbSynkronointiAction"), 15000)) << S(p.Driver.LastError());
    EXPECT_EQ(BoxesStartingWith(p, CalendarFailed), 1) << S(p.DialogLog());
    ASSERT_NO_FATAL_FAILURE(ExpectNoConnectionBefore(CalendarFailed));
    // the main window's login: the service's reply as it came
    EXPECT_TRUE(DayLogTexts(p).contains(websync::NoConnection + QStringLiteral(": {\"message\":\"") + ServiceRefusal +
                                        QStringLiteral("\"}")))
        << S(p.DayLog());
    // the worker's login: the service's reason alone
    EXPECT_TRUE(WaitUntil([&] { return DayLogTexts(p).contains(websync::NoConnection + QStringLiteral(": ") + ServiceRefusal); },
                          30000))
        << S(p.DayLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError()) << S(p.DayLog()) << S(p.ErrorOutput()) << S(p.DialogLog());
}

// A service behind its proxy answering with an error status: first the
// warning that there is no connection, then the calendar's own failure box.
TEST_F(WebStartProcess, AServiceAnsweringWithAnErrorIsShownAsNoConnectionBeforeTheFailure)
{
    UseService();
    Service.FailNextCalls(100000, 503, QByteArray("<html>Service Unavailable</html>"));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WaitForBox(CalendarFailed)) << S(p.DialogLog()) << S(p.DayLog());
    ASSERT_NO_FATAL_FAILURE(ExpectNoConnectionBefore(CalendarFailed));
    // the warning is the day log's only line for it, without a status line of its own
    EXPECT_FALSE(p.DayLog().contains(websync::NoConnection + QStringLiteral(" (HTTP 503)"))) << S(p.DayLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// No way to the service at all (no network at the finish, the address not
// answering): the calendar download says so in its own box, and the status
// box does not stay on "Ladataan kalentereita ja tapahtumia." for good.
TEST_F(WebStartProcess, AnUnreachableServiceShowsTheCalendarFailure)
{
    p.Options.RestBaseUrl = QStringLiteral("https://127.0.0.1:9/");
    p.Options.RestBaseUrlV2 = QStringLiteral("https://127.0.0.1:9/");
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WaitForBox(CalendarFailed)) << S(p.DialogLog()) << S(p.DayLog());
    EXPECT_EQ(BoxesStartingWith(p, CalendarFailed), 1) << S(p.DialogLog());
    EXPECT_TRUE(p.Driver.Gone(QStringLiteral("formMain.gbSynkronointiAction"), 10000)) << S(p.Driver.LastError());
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        p.Driver.Grab(QStringLiteral("formMain"), QString::fromLocal8Bit(shots) + QStringLiteral("/main_calendar_unreachable.png"));
    // why, for whoever looks into the installation
    EXPECT_TRUE(p.DayLog().contains(websync::NoConnection + QStringLiteral(": "))) << S(p.DayLog());
    // a web address that does not answer is no refusal of the database's user
    EXPECT_FALSE(p.DayLog().contains(QStringLiteral("USER_NAME"))) << S(p.DayLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// Two series, the first with an event the database cannot take: the first
// says so and fails; the second is written on its own row only and rolls back
// with it, without telling the operator a second time.
TEST_F(WebStartProcess, ACalendarWhoseFirstSeriesFailsShowsTheFailureOnce)
{
    const QString T = QStringLiteral("2026-06-01T18:00:00");
    auto Series = [&](const char* Id, const char* Name) {
        return QJsonObject{{"event_series_id", Id}, {"event_series_name", Name}, {"inserted", T}, {"updated", T}};
    };
    auto Season = [&](const char* Id, const char* SeriesId) {
        return QJsonObject{{"event_series_season_id", Id}, {"event_series_id", SeriesId}, {"event_series_season_name", "Kesä"},
                           {"season_abbr", "K"}, {"inserted", T}, {"updated", T}};
    };
    QJsonObject noArena{{"event_id", "1101"}, {"event_series_season_id", "111"}, {"event_name", "Ilman kilpailukeskusta"},
                        {"event_date", T}, {"event_start_time", "17:00"}, {"inserted", T}, {"updated", T}};
    QJsonObject fine{{"event_id", "1201"}, {"event_series_season_id", "121"}, {"event_name", "Iltarastit 1"},
                     {"arena_name", "Puisto"}, {"event_date", T}, {"event_start_time", "17:00"}, {"inserted", T}, {"updated", T}};
    LinkToAccount(QJsonObject{{"vrk_event_series", QJsonArray{Series("11", "Aamurastit"), Series("12", "Iltarastit")}},
                              {"vrk_event_series_season", QJsonArray{Season("111", "11"), Season("121", "12")}},
                              {"vrk_event", QJsonArray{noArena, fine}}});
    UseService();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WaitForBox(CalendarFailed)) << S(p.DialogLog()) << S(p.DayLog());
    // the download over: its status box goes
    ASSERT_TRUE(p.Driver.Gone(QStringLiteral("formMain.gbSynkronointiAction"), 15000)) << S(p.Driver.LastError());
    EXPECT_EQ(BoxesStartingWith(p, QStringLiteral("(event):")), 1) << S(p.DialogLog());
    EXPECT_EQ(BoxesStartingWith(p, CalendarFailed), 1) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from vrk_event_series where event_series_id in (11, 12)")).toInt(), 0);
}

// The calendar is stored, and the database then refuses the tree's rebuild
// with an engine failure of a damaged file (once, on the desk's own
// connection). The web did nothing wrong: the day log tells no lost web
// connection, the web pane stays as it was, the stored calendar is not
// called failed; the program's own handler names the cause and the desk
// stays open.
TEST_F(WebStartProcess, ADatabaseFailureAfterAStoredCalendarIsToldAsTheDatabasesNotTheWebs)
{
    const QString T = QStringLiteral("2026-06-01T18:00:00");
    LinkToAccount(QJsonObject{
        {"vrk_event_series",
         QJsonArray{QJsonObject{{"event_series_id", "41"}, {"event_series_name", "Iltarastit"}, {"inserted", T}, {"updated", T}}}},
        {"vrk_event_series_season",
         QJsonArray{QJsonObject{{"event_series_season_id", "411"}, {"event_series_id", "41"}, {"event_series_season_name", "Kesä"},
                                {"season_abbr", "K"}, {"inserted", T}, {"updated", T}}}}});
    UseService();
    // The first transaction the desk's connection (the program's first)
    // starts once the series is stored: the tree's.
    p.Exec(QStringLiteral("create sequence t_refused;\n"
                          "set term ^ ;\n"
                          "create trigger t_refuse_tree on transaction start as\n"
                          "declare broken varchar(1) character set utf8;\n"
                          "begin\n"
                          "  if (exists (select 1 from vrk_event_series where event_series_id = 41)) then\n"
                          "    if (current_connection = (select min(mon$attachment_id) from mon$attachments "
                          "where mon$system_flag = 0)) then\n"
                          "      if (gen_id(t_refused, 1) = 1) then\n"
                          "        broken = cast(x'FF' as varchar(1) character set utf8);\n"
                          "end^\n"
                          "set term ; ^\n"));
    ASSERT_NO_FATAL_FAILURE(Launch());
    const QString Cause = txt::DbCauseDamaged.arg(p.Db.Path());
    ASSERT_TRUE(WaitForBox(Cause)) << S(p.DialogLog()) << S(p.DayLog());
    TDriverClient& d = p.Driver;
    EXPECT_EQ(S(d.Get(QStringLiteral("formMain.lblActionMessage")).Text), "Kalenterit ja tapahtumat ladattu.");
    EXPECT_NE(S(d.Get(QStringLiteral("formMain.fcstspnMainForm")).Text), S(websync::NoConnection));
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("formMain"), QString::fromLocal8Bit(shots) + QStringLiteral("/main_tree_refused_after_calendar.png"));
    const QStringList Texts = DayLogTexts(p);
    // the engine's own text, as the program's handler logs a database failure
    EXPECT_TRUE(std::any_of(Texts.begin(), Texts.end(),
                            [](const QString& Text) { return Text.startsWith(QStringLiteral("Malformed string")); }))
        << S(p.DayLog());
    for (const QString& Text : Texts)
        EXPECT_FALSE(Text.startsWith(websync::NoConnection)) << S(Text);
    EXPECT_EQ(BoxesStartingWith(p, CalendarFailed), 0) << S(p.DialogLog());
    EXPECT_EQ(BoxesStartingWith(p, QStringLiteral("Yllättävä virhetilanne")), 0) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError()) << S(p.DialogLog());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from vrk_event_series_season where event_series_season_id = 411")).toInt(), 1);
}

// Processing an event whose reply holds no classes: nothing is told as
// loaded and nothing as failed; the status box keeps "Ladataan tapahtuman
// ratatiedot." for the operator to see that no course data came.
TEST_F(WebStartProcess, AnEventWithoutClassesLeavesItsLoadingTextInTheStatusBox)
{
    const QString T = QStringLiteral("2026-06-01T18:00:00");
    const QString Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
    LinkToAccount(QJsonObject{
        {"vrk_event_series",
         QJsonArray{QJsonObject{{"event_series_id", "31"}, {"event_series_name", "Iltarastit"}, {"inserted", T}, {"updated", T}}}},
        {"vrk_event_series_season",
         QJsonArray{QJsonObject{{"event_series_season_id", "311"}, {"event_series_id", "31"}, {"event_series_season_name", "Kesä"},
                                {"season_abbr", "K"}, {"inserted", T}, {"updated", T}}}},
        {"vrk_event", QJsonArray{QJsonObject{{"event_id", "3101"}, {"event_series_season_id", "311"}, {"event_name", "Ilman ratoja"},
                                             {"arena_name", "Puisto"}, {"event_date", Today}, {"event_start_time", "17:00"},
                                             {"inserted", T}, {"updated", T}}}}});
    UseService();
    // the series shown to this computer (the calendar brings it and its event)
    p.Exec(QStringLiteral("insert into vrk_client_event_series (client_id, event_series_id) values (5, 31);"));
    const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS");
    if (!shots.isEmpty())
        p.Options.Display = qEnvironmentVariable("DISPLAY");
    ASSERT_NO_FATAL_FAILURE(Launch());
    TDriverClient& d = p.Driver;
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblActionMessage"), QStringLiteral("Kalenterit ja tapahtumat ladattu."), 20000))
        << S(d.LastError()) << S(p.DialogLog());
    ASSERT_TRUE(d.Gone(QStringLiteral("formMain.gbSynkronointiAction"), 10000)) << S(d.LastError());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTreeExpand"))) << S(d.LastError());
    const QStringList nodes = d.Tree(QStringLiteral("formMain.tvMainTree")).Lines().filter(QStringLiteral("Ilman ratoja"));
    ASSERT_EQ(nodes.size(), 1) << S(d.Tree(QStringLiteral("formMain.tvMainTree")).Text);
    ASSERT_TRUE(d.Select(QStringLiteral("formMain.tvMainTree"), nodes[0].trimmed())) << S(d.LastError());
    std::atomic<bool> Asked{false};
    Service.BeforeEachCall([&](const QString& Path) {
        if (Path.endsWith(QStringLiteral("client/geteventdata")))
            Asked = true;
    });
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError());
    ASSERT_TRUE(WaitUntil([&] { return Asked.load(); }, 15000)) << S(p.DialogLog());
    // the answer is stored and the processing started: the guidance asks for courses
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblMenu2"), mwtxt::Menu2NoCourses, 20000))
        << S(d.LastError()) << S(p.DialogLog());
    Service.BeforeEachCall(nullptr);
    EXPECT_EQ(d.Get(QStringLiteral("formMain.lblActionMessage")).Text, QStringLiteral("Ladataan tapahtuman ratatiedot."));
    EXPECT_TRUE(d.Wait(QStringLiteral("formMain.gbSynkronointiAction"), 1000)) << S(d.LastError());
    EXPECT_EQ(BoxesStartingWith(p, QStringLiteral("Tapahtuman ratatietojen haku epäonnistui.")), 0) << S(p.DialogLog());
    if (!shots.isEmpty())
        d.Grab(QStringLiteral("formMain"), QString::fromLocal8Bit(shots) + QStringLiteral("/main_event_without_classes.png"));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// Every start stores the program version and the upload flag in the client
// row; while the service is away, starting again and again must not pile up
// client rows in "Lähettämättä". The first start may queue the row once (it
// turns the upload flag on); a start after it changes nothing. A database of
// an older version, whose client procedure stored and queued the row at every
// start, gets the procedure from the upgrade folder delivered beside the
// program.
TEST(WebStartProcessQueue, AStartThatChangesNothingQueuesNoClientRow)
{
    struct Case {
        const char* Name;
        bool OlderDatabase;
    };
    for (const Case& c : {Case{"fresh database", false}, Case{"older database upgraded at start", true}}) {
        SCOPED_TRACE(c.Name);
        TProgramUnderTest p;
        p.Options.RestBaseUrl = QStringLiteral("https://127.0.0.1:9/");
        p.Options.RestBaseUrlV2 = QStringLiteral("https://127.0.0.1:9/");
        if (c.OlderDatabase) {
            ASSERT_NO_FATAL_FAILURE(MakeOlderDatabaseWithItsUpgradeFolder(p));
        }
        const QString queued = QStringLiteral("select count(*) from vrk_data_replication where repl_data = 'VRK_CLIENT'");
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError()) << S(p.DialogLog());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        EXPECT_FALSE(QFileInfo::exists(p.Home.File(QStringLiteral("db"))));
        const int afterFirst = p.Value(queued).toInt();
        EXPECT_LE(afterFirst, 1);
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        // the worker's first cycle has counted the queue (the web box holding
        // the counter stays minimised: a short queue raises no alert)
        QElapsedTimer counted;
        counted.start();
        QString shown;
        while ((shown = p.Driver.Get(QStringLiteral("formMain.edtLahettamatta")).Text) != QString::number(afterFirst) &&
               counted.elapsed() < 10000)
            QThread::msleep(100);
        ASSERT_EQ(S(shown), S(QString::number(afterFirst))) << S(p.Driver.LastError());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        EXPECT_EQ(p.Value(queued).toInt(), afterFirst);
        EXPECT_EQ(p.Value(QStringLiteral("select client_version from vrk_client where client_id = 5")).toString(),
                  QStringLiteral("26.1"));
    }
}
