// The main window's calendar and event-data downloads: what the status box,
// the boxes and the calendar flag tell when a series or an event's classes
// come back otherwise than whole, and that the status box is painted before
// the request holds the window.

#include "tests/sync/WebDesk.h"

#include "platform/http/RESTClient.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

namespace {

const QString T = QStringLiteral("2026-06-01T18:00:00");
const QString CalendarFailed = QStringLiteral("Tapahtumien haku epäonnistui.");

QJsonObject Series(const char* Id, const QJsonArray& Seasons)
{
    return QJsonObject{{"event_series_id", Id},  {"event_series_name", "Sarja"}, {"inserted", T},
                       {"updated", T},           {"event_series_seasons", Seasons}, {"chip_balance_options", QJsonArray{}}};
}

QJsonObject Season(const char* Id, const QJsonArray& Events)
{
    return QJsonObject{{"event_series_season_id", Id}, {"event_series_season_name", "Kausi"}, {"season_abbr", "K"},
                       {"inserted", T}, {"updated", T}, {"events", Events}, {"event_series_season_payment_methods", QJsonArray{}}};
}

QByteArray Calendar(const QJsonArray& List)
{
    return QJsonDocument(QJsonObject{{"event_series", List}}).toJson(QJsonDocument::Compact);
}

int Starting(const QStringList& Texts, const QString& Lead)
{
    int N = 0;
    for (const QString& Text : Texts)
        N += Text.startsWith(Lead) ? 1 : 0;
    return N;
}

struct MainCalls {
    explicit MainCalls(WebDesk& A) : Main(A.Session, A.Host, A.Host, Proc, A.MainTr) { Proc.SetConnection(&A.Main); }
    TFbQuery Proc;
    TWebMainCalls Main;
};

// An account whose event 3001 holds the class 4001 on the service.
struct AccountWithClass4001 : WebAccount {
    AccountWithClass4001()
    {
        Service.State().PutRow(Account, QStringLiteral("vrk_class"),
                               QJsonObject{{"class_id", "4001"}, {"event_id", "3001"}, {"class_name", "H21"}, {"active_class", "K"},
                                           {"inserted", T}, {"updated", T}});
    }
};

// Desk A of that account with its main window's calls.
struct DeskOfClass4001 {
    AccountWithClass4001 W;
    WebDesk A{W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A"))};
    MainCalls M{A};
};

// The event's data downloaded once, its class 4001 stored.
::testing::AssertionResult DownloadedWithClass4001(WebDesk& A, MainCalls& M)
{
    M.Main.hae_tapahtuma_tiedot(3001);
    if (A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4001 and deleted = 'E'")) == 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A series whose own row fails is told in its own box; the download is not
// told as failed for it, the series before it stay loaded, and the ones after
// it are not written. A series that failed further down is the download's
// failure, and its missing balance options do not end the download.
TEST(MainWindowDownloads, CalendarSeriesFailures)
{
    QJsonObject NoName = Series("21", {});
    NoName.remove(QStringLiteral("event_series_name"));
    QJsonObject NoArena{{"event_id", "2301"}, {"event_name", "Ilman kilpailukeskusta"}, {"event_date", T},
                        {"event_start_time", "17:00"}, {"inserted", T}, {"updated", T}};
    QJsonObject FailingEventNoOptions = Series("23", {Season("231", {NoArena})});
    FailingEventNoOptions.remove(QStringLiteral("chip_balance_options"));
    struct {
        const char* Name;
        QByteArray Reply;
        const char* FirstBox;
        int FailureBoxes;
        bool Loaded;  // the calendar flag afterwards
    } Cases[] = {
        {"series row", Calendar({NoName, Series("22", {})}), "(event_series):", 0, true},
        {"event, no options", Calendar({FailingEventNoOptions, Series("24", {})}), "(event):", 1, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WebAccount W;
        WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
        MainCalls M(A);
        M.Main.hae_tapahtumat(QString::number(A.Session.ClientId()));
        ASSERT_TRUE(M.Main.bWebTapahtumatHaettu) << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
        A.Host.Actions.clear();
        W.Service.FailNextCalls(1, 200, C.Reply, QStringLiteral("client/getevents"));
        M.Main.hae_tapahtumat(QString::number(A.Session.ClientId()));
        ASSERT_FALSE(A.Host.Dialogs.isEmpty());
        EXPECT_TRUE(A.Host.Dialogs.first().startsWith(QString::fromLatin1(C.FirstBox))) << A.Host.Dialogs.first().toStdString();
        EXPECT_EQ(Starting(A.Host.Dialogs, CalendarFailed), C.FailureBoxes) << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(M.Main.bWebTapahtumatHaettu, C.Loaded);
        EXPECT_TRUE(A.Host.Actions.contains(QStringLiteral("<tree>"))) << A.Host.Actions.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_event_series where event_series_id between 21 and 24")), 0);
        EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_event_series where event_series_id = 7")), 1);
    }
}

// An event whose reply holds no classes: the event's classes stay marked
// deleted, nothing is told as loaded, the status box keeps its "Ladataan"
// text, and the tree is rebuilt. The box was painted before the request.
TEST(MainWindowDownloads, AnEventWithoutClassesKeepsTheLoadingText)
{
    DeskOfClass4001 D;
    auto& [W, A, M] = D;
    ASSERT_TRUE(DownloadedWithClass4001(A, M));

    QStringList AtRequest;
    W.Service.BeforeEachCall([&](const QString& Path) {
        if (Path.endsWith(QStringLiteral("geteventdata")))
            AtRequest = A.Host.Actions;  // the main thread waits for this reply
    });
    A.Host.Actions.clear();
    W.Service.FailNextCalls(1, 200, QByteArray(R"({"classes": []})"), QStringLiteral("client/geteventdata"));
    M.Main.hae_tapahtuma_tiedot(3001);
    W.Service.BeforeEachCall(nullptr);

    EXPECT_EQ(AtRequest, (QStringList{QStringLiteral("Ladataan tapahtuman ratatiedot."), QStringLiteral("<show>"),
                                      QStringLiteral("<repaint>")}));
    EXPECT_EQ(A.Host.Actions, (QStringList{QStringLiteral("Ladataan tapahtuman ratatiedot."), QStringLiteral("<show>"),
                                           QStringLiteral("<repaint>"), QStringLiteral("<tree>")}));
    EXPECT_TRUE(A.Host.Dialogs.isEmpty()) << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4001 and deleted = 'K'")), 1);
}

// A class whose own row fails goes no further (its courses are not looked
// for): the download fails as a whole and the tree is still rebuilt.
TEST(MainWindowDownloads, AClassWhoseRowFailsGoesNoFurther)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    MainCalls M(A);
    W.Service.FailNextCalls(1, 200, QByteArray(R"({"classes": [{"class_name": "Ilman tunnusta"}]})"),
                            QStringLiteral("client/geteventdata"));
    M.Main.hae_tapahtuma_tiedot(3001);
    ASSERT_FALSE(A.Host.Dialogs.isEmpty());
    EXPECT_TRUE(A.Host.Dialogs.first().startsWith(QStringLiteral("(classes):"))) << A.Host.Dialogs.first().toStdString();
    EXPECT_EQ(Starting(A.Host.Dialogs, QStringLiteral("Tapahtuman ratatietojen haku epäonnistui.")), 1)
        << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(A.Host.Actions.contains(QStringLiteral("<tree>"))) << A.Host.Actions.join(QLatin1Char(' ')).toStdString();
}

// The calendar's texts keep a backslash before "n" (a path typed on the web)
// and their line breaks (notes typed on two lines), as the worker's
// downloads do.
TEST(MainWindowDownloads, CalendarTextsKeepTheirBackslashesAndLineBreaks)
{
    const struct {
        const char* Member;
        QString Sent;
        QString Stored;
    } Cases[] = {
        {"notes", QStringLiteral("Kartat: C:\\new\\kartta.ocd"), QStringLiteral("Kartat: C:\\new\\kartta.ocd")},
        {"event_name2", QStringLiteral("Rivi 1\nRivi 2"), QStringLiteral("Rivi 1\nRivi 2")},
        {"arena_quidance", QStringLiteral("Pysäköinti koululla\r\nOpastus tielle"), QStringLiteral("Pysäköinti koululla\r\nOpastus tielle")},
        {"arena_link", QStringLiteral("\\\\palvelin\\nimi"), QStringLiteral("\\\\palvelin\\nimi")},
    };
    QJsonObject Event{{"event_id", "2501"}, {"event_name", "Polkurastit"}, {"arena_name", "Koulu"}, {"event_date", T},
                      {"event_start_time", "17:00"}, {"inserted", T}, {"updated", T}};
    for (const auto& C : Cases)
        Event.insert(QLatin1String(C.Member), C.Sent);
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    MainCalls M(A);
    W.Service.FailNextCalls(1, 200, Calendar({Series("25", {Season("251", {Event})})}), QStringLiteral("client/getevents"));
    M.Main.hae_tapahtumat(QString::number(A.Session.ClientId()));
    ASSERT_TRUE(M.Main.bWebTapahtumatHaettu) << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
    for (const auto& C : Cases)
        EXPECT_EQ(A.Value(QStringLiteral("select %1 from vrk_event where event_id = 2501").arg(QLatin1String(C.Member))).toString(),
                  C.Stored)
            << C.Member;
}

// A course's notes typed on two lines on the web keep their line break in
// the event's data download.
TEST(MainWindowDownloads, CourseNotesKeepTheirLineBreaks)
{
    AccountWithClass4001 W;
    W.Service.State().PutRow(W.Account, QStringLiteral("vrk_course"),
                             QJsonObject{{"course_id", "5001"}, {"event_id", "3001"}, {"course_name", "A"},
                                         {"notes", "Juomapiste rastilla 5\nVaralla kaksi karttaa"}, {"inserted", T}, {"updated", T}});
    W.Service.State().PutRow(W.Account, QStringLiteral("vrk_class_course"),
                             QJsonObject{{"class_course_id", "6001"}, {"class_id", "4001"}, {"course_id", "5001"}, {"inserted", T},
                                         {"updated", T}});
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    MainCalls M(A);
    ASSERT_TRUE(DownloadedWithClass4001(A, M));
    EXPECT_EQ(A.Value(QStringLiteral("select notes from vrk_course where course_id = 5001")).toString(),
              QStringLiteral("Juomapiste rastilla 5\nVaralla kaksi karttaa"));
}

// A marking of the event's classes that the database refuses is logged as
// the data module logs it, and the download goes on: the classes that came
// are stored and the download is told as done.
TEST(MainWindowDownloads, AFailedClassMarkingIsLoggedAndTheDownloadGoesOn)
{
    DeskOfClass4001 D;
    auto& [W, A, M] = D;
    ASSERT_TRUE(DownloadedWithClass4001(A, M));
    A.Exec(QStringLiteral("create exception e_no_marks 'Luokkia ei voi merkitä.'"));
    A.Exec(QStringLiteral("create trigger t_no_marks for vrk_class before update as begin "
                          "if (new.deleted = 'K' and old.deleted = 'E') then exception e_no_marks; end"));
    A.Host.Log.clear();
    A.Host.Dialogs.clear();
    A.Host.Actions.clear();
    W.Service.FailNextCalls(1, 200,
                            QStringLiteral(R"({"classes": [{"class_id": "4002", "class_name": "D21", "active_class": "K",
                                              "inserted": "%1", "updated": "%1", "class_courses": []}]})")
                                .arg(T)
                                .toUtf8(),
                            QStringLiteral("client/geteventdata"));
    M.Main.hae_tapahtuma_tiedot(3001);
    ASSERT_EQ(Starting(A.Host.Log, QStringLiteral("(markClassesDeleted): ")), 1) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(A.Host.Log.join(QLatin1Char('\n')).contains(QStringLiteral("Luokkia ei voi merkitä.")));
    EXPECT_TRUE(A.Host.Dialogs.isEmpty()) << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(A.Host.Actions.contains(QStringLiteral("Tapahtuman ratatiedot ladattu.")))
        << A.Host.Actions.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4002 and deleted = 'E'")), 1);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4001 and deleted = 'E'")), 1);
}

// A request that cannot be made (the connection broken off before a reply)
// reaches the caller of either request; either download then ends with its
// failure texts and no new tree.
TEST(MainWindowDownloads, ARequestThatCannotBeMadeRaisesToTheCaller)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    MainCalls M(A);
    M.Main.ConnectOnline();
    ASSERT_FALSE(A.Session.AccessToken().isEmpty());
    const QString Id = QString::number(A.Session.ClientId());
    QString Reply;
    W.Service.DropNextConnections(1);
    EXPECT_THROW(M.Main.hae_tapahtumat_rest(Id, Reply), ERESTException);
    W.Service.DropNextConnections(1);
    EXPECT_THROW(M.Main.hae_tapahtuma_tiedot_rest(QStringLiteral("3001"), Id, Reply), ERESTException);

    const struct {
        const char* Name;
        std::function<void()> Download;
        QString Failed;
    } Cases[] = {{"calendar", [&] { M.Main.hae_tapahtumat(Id); }, CalendarFailed},
                 {"event data", [&] { M.Main.hae_tapahtuma_tiedot(3001); },
                  QStringLiteral("Tapahtuman ratatietojen haku epäonnistui.")}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        A.Host.Dialogs.clear();
        A.Host.Actions.clear();
        W.Service.DropNextConnections(1);
        C.Download();
        EXPECT_EQ(Starting(A.Host.Dialogs, C.Failed), 1) << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(A.Host.Actions.contains(QStringLiteral("<error>"))) << A.Host.Actions.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(A.Host.Actions.contains(QStringLiteral("<tree>"))) << A.Host.Actions.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_FALSE(M.Main.bWebTapahtumatHaettu);
}
