// The synchronisation pass and the worker around it: batches of at most five
// rows of one table, an answer that lacks its lists fails the pass and keeps
// the rows, a refused batch keeps the service's text, the login's failures,
// the first download of a newly linked computer, the cycles of the real
// background worker and how quickly closing ends them.

#include "tests/sync/WebDesk.h"

#include "platform/os/MessageWindow.h"
#include "tasks/WeftInit.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <mutex>

namespace {

void AddPersons(WebDesk& D, int From, int Count)
{
    for (int K = From; K < From + Count; ++K)
        D.Exec(QStringLiteral("insert into vrk_person (person_id, event_series_id, person_name, person_sex, web_show, print_receipt, "
                              "do_sync, inserted, updated) values (%1, 7, 'Henkilö %1', 'M', 'K', 'E', 'K', current_timestamp, "
                              "current_timestamp)")
                   .arg(300000000 + K));
}

// Starts the desk's worker cycling (its pauses set by the caller) and waits
// for its login.
::testing::AssertionResult StartCyclingAndLogIn(WebDesk& A)
{
    A.Worker->ReadTimeoutMs = 1000;
    A.Worker->FormCreate();
    A.Worker->StartOnline();
    if (RunMessageLoopUntil([&] { return !A.Session.AccessToken().isEmpty(); }, 20000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no login";
}

}  // namespace

TEST(WebPass, QueueTravelsInBatchesOfFiveRowsOfOneTable)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.RunPass();  // logs in
    AddPersons(A, 1, 7);
    A.RunPass();
    QMap<QString, int> PerBatch;
    for (const QJsonObject& R : W.Service.State().UploadedRecords())
        ++PerBatch[R.value(QStringLiteral("message_id")).toString()];
    EXPECT_EQ(PerBatch.values(), (QList<int>{5, 2}));
    EXPECT_EQ(A.QueueLength(), 0);
    EXPECT_EQ(A.Host.Unsent, 0);
}

// "Lähettämättä" follows the upload message by message: after each message
// the counters show the rows still waiting, not only at the end of the pass.
TEST(WebPass, TheUnsentCountIsRefreshedAfterEveryUploadMessage)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.RunPass();  // logs in
    AddPersons(A, 1, 12);
    A.Host.UnsentShown.clear();
    A.RunPass();
    ASSERT_GE(A.Host.UnsentShown.size(), 3);
    EXPECT_EQ(A.Host.UnsentShown.mid(0, 3), (QList<int>{7, 2, 0}));
    EXPECT_EQ(A.Host.UnsentShown.last(), 0);
    EXPECT_EQ(A.QueueLength(), 0);
}

TEST(WebPass, ReplyWithoutItsListsFailsThePassAndKeepsTheRows)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.RunPass();  // logs in
    AddPersons(A, 1, 2);
    W.Service.FailNextCalls(1, 200, QByteArray(R"({"result": "{\"processed\": []}"})"));
    EXPECT_EQ(A.RunPass(), 1);
    EXPECT_TRUE(A.Session.AccessToken().isEmpty());
    // The rows' marks were rolled back: they may go again at once.
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_data_replication where processed is null")), 2);
    EXPECT_TRUE(A.Host.Log.join(QLatin1Char('\n')).contains(QStringLiteral("errors")));
}

TEST(WebPass, RefusedBatchKeepsTheServiceText)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.RunPass();
    AddPersons(A, 1, 2);
    W.Service.FailNextCalls(1, 500, QByteArray(R"({"result": "Palvelu on huollossa."})"));
    EXPECT_EQ(A.RunPass(), 0);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_data_replication where error_message = 'Palvelu on huollossa.'")), 2);
    A.ReleaseHoldBack();
    A.RunPass();
    EXPECT_EQ(A.QueueLength(), 0);
}

// A service text longer than the database keeps (a stack trace, an error
// page) is stored cut where a letter ends, with "…" at its end, and the pass
// goes on: the next message goes in the same pass. A requested table whose
// name no table can have is not queued.
TEST(WebPass, ALongServiceTextIsStoredCutAndThePassGoesOn)
{
    // 5000 characters. The first is cut inside a letter of two UTF-16 units
    // (its 3999th character), the second between a letter and its accent.
    const QString Supplementary = QString(3998, u'ä') + QStringLiteral("\U0001D504") + QString(1001, u'ö');
    const QString Accented = QString(3998, u'x') + QStringLiteral("a\u0308") + QString(1000, u'y');
    const struct {
        int Status;
        QString Text;
        QString Stored;
        int RowsMarked;
    } Cases[] = {
        {500, Supplementary, QString(3998, u'ä') + QStringLiteral("\U0001D504\u2026"), 5},
        {200, Accented, QString(3998, u'x') + QStringLiteral("\u2026"), 1},
    };
    for (const auto& C : Cases) {
        WebAccount W;
        WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
        A.RunPass();  // logs in
        AddPersons(A, 1, 7);
        const QString FirstRow = A.Value(QStringLiteral("select min(replication_id) from vrk_data_replication")).toString();
        QJsonObject Answer{{"result", C.Text}};
        if (C.Status == 200) {
            const QJsonObject Refused{{"client_message_id", FirstRow}, {"error_message", C.Text},
                                      {"request_data", QString(40, u'T')}, {"request_data_id", "5"}};
            Answer["result"] = QString::fromUtf8(
                QJsonDocument(QJsonObject{{"processed", QJsonArray{}}, {"errors", QJsonArray{Refused}}}).toJson(QJsonDocument::Compact));
        }
        W.Service.FailNextCalls(1, C.Status, QJsonDocument(Answer).toJson(QJsonDocument::Compact), QStringLiteral("client/message"));
        EXPECT_EQ(A.RunPass(), 0) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(A.Session.AccessToken().isEmpty()) << C.Status;
        EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_data_replication where error_message is not null")), C.RowsMarked)
            << C.Status;
        EXPECT_EQ(A.Value(QStringLiteral("select min(error_message) from vrk_data_replication")).toString(), C.Stored) << C.Status;
        EXPECT_EQ(A.Value(QStringLiteral("select max(error_message) from vrk_data_replication")).toString(), C.Stored) << C.Status;
        if (C.Status == 200) {
            EXPECT_TRUE(A.Host.Log.join(QLatin1Char('\n')).contains(QStringLiteral("REQUEST_REPLICATION")));
        }
        // The refused message's five rows wait; the next message's two went.
        EXPECT_EQ(A.QueueLength(), 5) << C.Status;
        EXPECT_EQ(W.Service.State().UploadedRecords().size(), 2) << C.Status;
    }
}

TEST(WebPass, LoginFailures)
{
    struct {
        int Status;
        const char* Body;
        const char* Logged;
        int SwitchedOff;
        QList<bool> Panes;  // the status pane's settings, in order
    } Cases[] = {
        {404, "", "Ei yhteyttä Web -tulospalveluun.: HTTP 404: Palvelua ei löydy.", 0, {false}},
        // Refused for good: the service's reason, and the worker stops trying.
        {401, R"({"message": "Virheellinen asiakastunnus."})", "Ei yhteyttä Web -tulospalveluun.: Virheellinen asiakastunnus.", 1, {false}},
        // A refusal without the service's reason (a proxy's page) fails the
        // login's own reading, and the worker goes on trying.
        {401, "ei json", "Ei yhteyttä Web -tulospalveluun.: Tyhjä vastaus (HTTP 401)", 0, {false}},
        {401, R"({"error": "x"})", "Ei yhteyttä Web -tulospalveluun.: Unknown field: message", 0, {false}},
        // Accepted first, so the pane is normal before the missing token turns it red.
        {200, R"({"token": "x"})", "Ei yhteyttä Web -tulospalveluun.: Unknown field: access_token", 0, {true, false}},
        {503, R"({"message": "Huolto."})", "Ei yhteyttä Web -tulospalveluun.: Huolto.", 0, {false}},
    };
    for (const auto& C : Cases) {
        WebAccount W;
        WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
        W.Service.FailNextCalls(1, C.Status, QByteArray(C.Body));
        QString Reply;
        EXPECT_EQ(A.Worker->json_rest_in(nullptr, QString(), Reply), 1);
        EXPECT_TRUE(A.Session.AccessToken().isEmpty());
        EXPECT_FALSE(A.Host.Connected) << C.Status;
        EXPECT_EQ(A.Host.PaneShown, C.Panes) << C.Status << C.Body;
        ASSERT_FALSE(A.Host.Log.isEmpty());
        EXPECT_TRUE(A.Host.Log.last().startsWith(QString::fromUtf8(C.Logged))) << A.Host.Log.last().toStdString();
        EXPECT_EQ(A.Worker->DoNotConnect.load(), C.SwitchedOff) << C.Status << C.Body;
    }
}

// The status pane shows every login of the worker, also where the main
// window's own calls changed it in between.
TEST(WebPass, TheWorkersLoginSetsTheStatusPaneWhateverShowsThere)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.Host.Connected = false;  // a download of the main window failed
    QString Reply;
    A.Worker->json_rest_in(nullptr, QString(), Reply);  // logs in
    ASSERT_FALSE(A.Session.AccessToken().isEmpty());
    EXPECT_TRUE(A.Host.Connected);

    A.Host.Connected = true;  // the main window's login came through
    A.Session.ClearAccessToken();
    W.Service.FailNextCalls(1, 503, QByteArray(R"({"message": "Huolto."})"), QStringLiteral("client/login"));
    A.Worker->json_rest_in(nullptr, QString(), Reply);
    EXPECT_FALSE(A.Host.Connected);
}

// Only the logins set the status pane: an upload or fetch that gets no reply
// leaves it, and so does the next reply. The failed pass empties the token,
// and the next login shows the service's state.
TEST(WebPass, OnlyTheLoginsSetTheStatusPane)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    ASSERT_EQ(A.RunPass(), 0);  // logged in
    A.Host.PaneShown.clear();
    QString Reply;
    W.Service.DropNextConnections(1000);
    EXPECT_EQ(A.Worker->json_rest_in(nullptr, QString(), Reply), 1);
    AddPersons(A, 1, 1);
    EXPECT_NE(A.RunPass(), 0);
    W.Service.DropNextConnections(0);
    EXPECT_TRUE(A.Host.PaneShown.isEmpty()) << A.Host.PaneShown.size();

    A.Session.SetAccessToken(QStringLiteral("x"));  // the main window's login came through meanwhile
    W.Service.FailNextCalls(1, 200, QByteArray(R"({"message_type": "none", "message_id": "", "hasMore": "false"})"),
                            QStringLiteral("web/message"));
    EXPECT_EQ(A.Worker->json_rest_in(nullptr, QString(), Reply), 0);
    EXPECT_TRUE(A.Host.PaneShown.isEmpty()) << A.Host.PaneShown.size();

    A.Session.ClearAccessToken();
    A.Worker->json_rest_in(nullptr, QString(), Reply);  // logs in
    EXPECT_EQ(A.Host.PaneShown, QList<bool>{true});
}

// A web call that got no reply is logged with the transport's own text, as
// it is, never as a database's cause: the login after the no-connection
// text, the fetch as the fetch's own line alone, a failed pass's upload as
// the text alone.
TEST(WebPass, CallsWithoutAReplyAreLoggedWithTheTransportsText)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    // The login to an address where nothing listens.
    const QString first = A.Session.RestBaseUrl(), second = A.Session.RestBaseUrlV2();
    A.Session.SetBaseUrls(QStringLiteral("https://127.0.0.1:9/"), QStringLiteral("https://127.0.0.1:9/"));
    QString Reply;
    EXPECT_EQ(A.Worker->json_rest_in(nullptr, QString(), Reply), 1);
    ASSERT_FALSE(A.Host.Log.isEmpty());
    EXPECT_TRUE(A.Host.Log.last().startsWith(websync::NoConnection +
                                             QStringLiteral(": Error sending data to https://127.0.0.1:9/client/login: ")))
        << A.Host.Log.last().toStdString();
    // An upload whose connection the service drops.
    A.Session.SetBaseUrls(first, second);
    ASSERT_EQ(A.RunPass(), 0);  // logged in
    AddPersons(A, 1, 1);
    W.Service.DropNextConnections(1000);
    A.Host.Log.clear();
    A.RunPass();
    W.Service.DropNextConnections(0);
    const QString logged = A.Host.Log.join(QLatin1Char('\n'));
    ASSERT_FALSE(A.Host.Log.isEmpty());
    EXPECT_TRUE(A.Host.Log[0].startsWith(QStringLiteral("Error sending data to https://"))) << logged.toStdString();
    EXPECT_TRUE(A.Host.Log[0].contains(QStringLiteral("client/message: "))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("USER_NAME"))) << logged.toStdString();
    // the fetch that gets no reply: its own line alone
    A.Session.SetAccessToken(QStringLiteral("x"));
    A.Host.Log.clear();
    W.Service.DropNextConnections(1);
    EXPECT_EQ(A.Worker->json_rest_in(nullptr, QString(), Reply), 1);
    EXPECT_EQ(A.Host.Log, QStringList{QStringLiteral("json_rest_in Execute exception")});
}

TEST(WebPass, FirstDownloadOfANewComputerRunsUntilTheServiceIsEmpty)
{
    WebAccount W;
    W.Service.State().AddTempCode(W.Account, QStringLiteral("TMP-1"), QStringLiteral("Uusi kone"));
    W.Service.State().PutRow(W.Account, QStringLiteral("vrk_club"),
                             QJsonObject{{"club_id", "100000017"}, {"event_series_id", "7"}, {"club_name", "OK Testi"},
                                         {"inserted", "2026-06-01T18:00:00"}, {"updated", "2026-06-01T18:00:00"}});
    WebDesk A(W.Service, {0, QString()});
    TFbQuery Proc;
    Proc.SetConnection(&A.Main);
    TWebMainCalls Main(A.Session, A.Host, A.Host, Proc, A.MainTr);

    QString Reply;
    EXPECT_EQ(Main.hae_tmp_client_rest(QStringLiteral("väärä"), Reply), 9);
    EXPECT_TRUE(Reply.contains(QStringLiteral("message")));
    ASSERT_EQ(Main.hae_tmp_client_rest(QStringLiteral("TMP-1"), Reply), 0);
    const QJsonObject Row = QJsonDocument::fromJson(Reply.toUtf8()).object();
    A.Session.SetClient(Row.value("client_id").toString().toLongLong(), Row.value("client_secret").toString());
    A.Client = {A.Session.ClientId(), A.Session.ClientSecret()};
    A.Session.SetFirstSyncDone(QStringLiteral("N"));

    A.RunPass();  // logs in
    A.RunPass();
    EXPECT_EQ(A.Host.FirstSyncMarks, 1);
    EXPECT_EQ(A.Session.FirstSyncDone(), QStringLiteral("Y"));
    EXPECT_EQ(A.Host.Dialogs.count(
                  QStringLiteral("Ensimmäisen käyttökerran synkronointi Web -tulospalvelusta on valmis. Virkistä Navigaatiopuu!")),
              1);
    EXPECT_EQ(W.Service.State().PendingCount(A.Client.ClientId), 0);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_club where club_id = 100000017")), 1);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_event where event_id = 3001")), 1);

    // The calendar then lists the linked series with its season and event.
    A.Exec(QStringLiteral("delete from vrk_event"));
    Main.hae_tapahtumat(QString::number(A.Session.ClientId()));
    EXPECT_TRUE(Main.bWebTapahtumatHaettu);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_event where event_id = 3001")), 1);
    EXPECT_TRUE(A.Host.Actions.contains(QStringLiteral("Kalenterit ja tapahtumat ladattu.")));
}

TEST(WebPass, EventDataIsAllOrNothing)
{
    WebAccount W;
    const QString T = QStringLiteral("2026-06-01T18:00:00");
    auto& S = W.Service.State();
    S.PutRow(W.Account, QStringLiteral("vrk_class"),
             QJsonObject{{"class_id", "4001"}, {"event_id", "3001"}, {"class_name", "H21"}, {"fee", "1500"}, {"active_class", "K"},
                         {"inserted", T}, {"updated", T}});
    S.PutRow(W.Account, QStringLiteral("vrk_course"),
             QJsonObject{{"course_id", "5001"}, {"event_id", "3001"}, {"course_name", "A"}, {"inserted", T}, {"updated", T}});
    S.PutRow(W.Account, QStringLiteral("vrk_controls"),
             QJsonObject{{"control_id", "7031"}, {"event_id", "3001"}, {"control_code", "31"}, {"online_control", "E"},
                         {"mandatory_control", "K"}, {"inserted", T}, {"updated", T}});
    S.PutRow(W.Account, QStringLiteral("vrk_course_controls"),
             QJsonObject{{"course_control_id", "8001"}, {"course_id", "5001"}, {"control_id", "7031"}, {"control_code", "31"},
                         {"control_sequence", "1"}, {"online_control", "E"}, {"inserted", T}, {"updated", T}});
    S.PutRow(W.Account, QStringLiteral("vrk_class_course"),
             QJsonObject{{"class_course_id", "6001"}, {"class_id", "4001"}, {"course_id", "5001"}, {"inserted", T}, {"updated", T}});
    WebDesk A(W.Service, S.AddClient(W.Account, QStringLiteral("A")));
    TFbQuery Proc;
    Proc.SetConnection(&A.Main);
    TWebMainCalls Main(A.Session, A.Host, A.Host, Proc, A.MainTr);

    Main.hae_tapahtuma_tiedot(3001);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4001 and deleted = 'E'")), 1)
        << A.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_course_controls where course_control_id = 8001")), 1);
    EXPECT_DOUBLE_EQ(A.Value(QStringLiteral("select fee from vrk_class where class_id = 4001")).toDouble(), 15.0);
    EXPECT_TRUE(A.Host.Actions.contains(QStringLiteral("Tapahtuman ratatiedot ladattu.")));

    // A reply whose second class fails: nothing of it is kept, and the class
    // already here is not left marked deleted.
    W.Service.FailNextCalls(
        1, 200,
        QStringLiteral(R"({"classes": [{"class_id": "4009", "class_name": "Uusi", "active_class": "K", "inserted": "%1", "updated": "%1",
                          "class_courses": []}, {"class_name": "Ilman tunnusta", "active_class": "K", "inserted": "%1", "updated": "%1",
                          "class_courses": []}]})")
            .arg(T)
            .toUtf8());
    Main.hae_tapahtuma_tiedot(3001);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4009")), 0);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_class where class_id = 4001 and deleted = 'E'")), 1);
    EXPECT_TRUE(A.Host.Dialogs.last().startsWith(QStringLiteral("Tapahtuman ratatietojen haku epäonnistui.")));
    EXPECT_TRUE(A.Host.Dialogs.join(QLatin1Char('\n')).contains(QStringLiteral("(classes):Unknown field: class_id")));
}

TEST(WebPass, WorkerCyclesAndClosesWithinOneTimeOut)
{
    QString Error;
    ASSERT_TRUE(weft::initialize(&Error)) << Error.toStdString();
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.Worker->CyclePauseMs = 50;
    // Rows queued after the login go at once (a login holds back the rows it delays).
    ASSERT_TRUE(StartCyclingAndLogIn(A));
    AddPersons(A, 1, 3);
    ASSERT_TRUE(RunMessageLoopUntil([&] { return A.QueueLength() == 0 && A.Host.CountRefreshes > 3; }, 20000))
        << A.QueueLength() << " " << A.Host.CountRefreshes << " " << A.Host.Log.join(QLatin1Char('\n')).toStdString()
;
    EXPECT_TRUE(A.Host.Log.contains(QStringLiteral("Yhteys tietokantaan muodostettu (sync).")));

    // A cycle stuck in a slow call: closing waits for that call only.
    W.Service.DelayNextReplies(5000, 20);
    RunMessageLoopUntil([] { return false; }, 200);
    QElapsedTimer Clock;
    Clock.start();
    A.Worker->StopOnline();
    EXPECT_LT(Clock.elapsed(), 2500);
}

// A database the worker cannot open (a file not there yet, held by another
// program, a server away) is tried again by the next cycles; once it opens,
// the next cycle synchronises.
TEST(WebPass, WorkerOpensItsDatabaseAtTheFirstCycleAfterItBecameAvailable)
{
    QString Error;
    ASSERT_TRUE(weft::initialize(&Error)) << Error.toStdString();
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    const TWebSession::TDbParams Real = A.Session.Db();
    A.Session.SetDb({A.Db.Folder() + QStringLiteral("/puuttuu.fdb"), Real.User, Real.Password});
    A.Worker->CyclePauseMs = 20;
    A.Worker->FormCreate();
    A.Worker->StartOnline();
    const QString Failed = QStringLiteral("Yhteyden muodostus tietokantaan epäonnistui (sync).");
    ASSERT_TRUE(RunMessageLoopUntil([&] { return A.Host.Log.count(Failed) >= 3; }, 10000))
        << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(A.Worker->DoNotConnect.load(), 0);
    EXPECT_FALSE(A.Host.Connected);

    A.Session.SetDb(Real);
    // (rows queued after the login go at once)
    ASSERT_TRUE(RunMessageLoopUntil([&] { return !A.Session.AccessToken().isEmpty(); }, 20000))
        << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    AddPersons(A, 1, 2);
    ASSERT_TRUE(RunMessageLoopUntil([&] { return A.QueueLength() == 0; }, 20000))
        << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(A.Host.Log.contains(QStringLiteral("Yhteys tietokantaan muodostettu (sync).")));
    EXPECT_EQ(W.Service.State().UploadedRecords().size(), 2);
    A.Worker->StopOnline();
}

// The queue cannot be read: the pass fails (the day log tells why), and the
// download half waits for a pass that can also send.
TEST(WebPass, AQueueThatCannotBeReadFailsThePass)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    AddPersons(A, 1, 1);
    // Every queue row now fails as it is read.
    A.Exec(QStringLiteral("alter table vrk_data_replication drop repl_data_id2"));
    A.Exec(QStringLiteral("alter table vrk_data_replication add repl_data_id2 computed by (1 / 0)"));
    QStringList Calls;
    std::mutex CallsLock;
    W.Service.BeforeEachCall([&](const QString& Path) {
        std::lock_guard<std::mutex> G(CallsLock);
        Calls << Path;
    });
    EXPECT_EQ(A.RunPass(), 1);
    {
        std::lock_guard<std::mutex> G(CallsLock);
        EXPECT_TRUE(Calls.isEmpty()) << Calls.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(A.Host.Log.join(QLatin1Char('\n')).contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive))
        << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    W.Service.BeforeEachCall(nullptr);
}

// A row that cannot be taken into a message (here its claim fails) ends the
// upload half only: the failure is logged, the message is not sent, the
// download half still applies what waits on the service, and the row goes
// with a later pass.
TEST(WebPass, ARowThatCannotBeTakenEndsOnlyTheUploadHalf)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    ASSERT_EQ(A.RunPass(), 0);  // logs in
    const QString Token = A.Session.AccessToken();
    const int QueuedBefore = A.QueueLength();
    AddPersons(A, 1, 1);
    // (lifted by emptying a table rather than by dropping the trigger, which
    // the worker's connection may not see at once)
    A.Exec(QStringLiteral("create table t_refuse_claims (n integer)"));
    A.Exec(QStringLiteral("insert into t_refuse_claims values (1)"));
    A.Exec(QStringLiteral("create exception e_not_taken 'Rivi ei kelpaa.'"));
    A.Exec(QStringLiteral("create trigger t_not_taken for vrk_data_replication before update as begin "
                          "if (new.claimed_at is not null and old.claimed_at is null and exists (select 1 from t_refuse_claims)) "
                          "then exception e_not_taken; end"));
    W.Service.State().QueueMessage(W.Account, 0, QStringLiteral("vrk_club"),
                                   QJsonArray{QJsonObject{{"club_id", "100000050"}, {"event_series_id", "7"}, {"club_name", "OK Testi"},
                                                          {"inserted", "2026-06-01T18:00:00"}, {"updated", "2026-06-01T18:00:00"}}});
    A.Host.Log.clear();
    EXPECT_EQ(A.RunPass(), 0);
    EXPECT_TRUE(A.Host.Log.join(QLatin1Char('\n')).contains(QStringLiteral("Rivi ei kelpaa."))) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(A.Session.AccessToken(), Token);
    EXPECT_TRUE(W.Service.State().UploadedRecords().isEmpty());
    EXPECT_EQ(W.Service.State().PendingCount(A.Client.ClientId), 0);
    EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_club where club_id = 100000050")), 1);
    EXPECT_EQ(A.QueueLength(), QueuedBefore + 1);

    A.Exec(QStringLiteral("delete from t_refuse_claims"));
    A.ReleaseHoldBack();
    EXPECT_EQ(A.RunPass(), 0);
    EXPECT_EQ(A.QueueLength(), QueuedBefore);
    EXPECT_EQ(W.Service.State().UploadedRecords().size(), 1);
}

// A download message that comes slowly, longer in all than the calls'
// time-out while its bytes keep coming, or that is larger than the service
// has ever sent, is fetched, applied and confirmed like any other; a reply
// that stops coming fails the fetch.
TEST(WebPass, ALongOrSlowDownloadMessageIsTaken)
{
    const struct {
        const char* Name;
        int Padding;      // bytes of an extra member
        int PieceMs;      // the reply's pieces this far apart
        int TimeOutMs;    // (the service takes a while to make a long reply)
        int64_t ClubId;
    } Cases[] = {{"slow line", 2000, 250, 1000, 100000061}, {"twenty megabytes", 20 * 1024 * 1024, 0, 20000, 100000062}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WebAccount W;
        WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
        A.Worker->ReadTimeoutMs = C.TimeOutMs;
        ASSERT_EQ(A.RunPass(), 0);  // logs in
        W.Service.State().QueueMessage(
            W.Account, 0, QStringLiteral("vrk_club"),
            QJsonArray{QJsonObject{{"club_id", QString::number(C.ClubId)}, {"event_series_id", "7"}, {"club_name", "OK Hidas"},
                                   {"inserted", "2026-06-01T18:00:00"}, {"updated", "2026-06-01T18:00:00"},
                                   {"padding", QString(C.Padding, QLatin1Char('x'))}}});
        // (ten pieces: the whole reply takes about two and a half times the time-out)
        if (C.PieceMs > 0)
            W.Service.TrickleNextReplies(C.PieceMs, 10, QStringLiteral("web/message"));
        A.Host.Log.clear();
        EXPECT_EQ(A.RunPass(), 0) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(A.Host.Log.contains(QStringLiteral("json_rest_in Execute exception"))) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(A.Count(QStringLiteral("select count(*) from vrk_club where club_id = %1").arg(C.ClubId)), 1);
        EXPECT_EQ(W.Service.State().PendingCount(A.Client.ClientId), 0);
    }
    // A reply that stops: the fetch fails within about its time-out.
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.Worker->ReadTimeoutMs = 1000;
    ASSERT_EQ(A.RunPass(), 0);
    W.Service.DelayNextReplies(4000);
    QString Reply;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(A.Worker->json_rest_in(nullptr, QString(), Reply), 1);
    EXPECT_LT(Clock.elapsed(), 3500);
    EXPECT_TRUE(A.Host.Log.contains(QStringLiteral("json_rest_in Execute exception")));
}

TEST(WebPass, MainWindowLoginAndRegistrationFailures)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    TFbQuery Proc;
    Proc.SetConnection(&A.Main);
    TWebMainCalls Main(A.Session, A.Host, A.Host, Proc, A.MainTr);
    A.Session.SetAccessToken(QStringLiteral("vanha"));

    // (the ten seconds' wait after a refused login has its own suite)
    Main.LoginWaitMs = 0;
    W.Service.FailNextCalls(1, 404, QByteArray("{}"));
    Main.ConnectOnline();
    EXPECT_EQ(A.Host.Log.last(), QStringLiteral("Ei yhteyttä Web -tulospalveluun.: HTTP 404: Palvelua ei löydy."));
    EXPECT_FALSE(A.Host.Connected);
    EXPECT_EQ(A.Session.AccessToken(), QStringLiteral("vanha"));

    W.Service.FailNextCalls(1, 401, QByteArray(R"({"message": "Kielletty."})"));
    Main.ConnectOnline();
    EXPECT_EQ(A.Host.Log.last(), QStringLiteral("Ei yhteyttä Web -tulospalveluun.: {\"message\": \"Kielletty.\"}"));

    Main.ConnectOnline();
    EXPECT_TRUE(A.Host.Connected);
    EXPECT_NE(A.Session.AccessToken(), QStringLiteral("vanha"));

    QString Reply = QStringLiteral("ennallaan");
    W.Service.FailNextCalls(1, 500);
    EXPECT_EQ(Main.hae_tmp_client_rest(QStringLiteral("TMP-9"), Reply), 9);
    EXPECT_TRUE(Reply.isEmpty());
    EXPECT_EQ(A.Host.Dialogs.last(), QStringLiteral("Ei yhteyttä Web -tulospalveluun."));

    // A calendar request that fails leaves the download to be tried again.
    W.Service.FailNextCalls(1, 503);
    Main.hae_tapahtumat(QString::number(A.Session.ClientId()));
    EXPECT_FALSE(Main.bWebTapahtumatHaettu);
    EXPECT_TRUE(A.Host.Dialogs.last().startsWith(QStringLiteral("Tapahtumien haku epäonnistui.")));
    const QString Log = A.Host.Log.join(QLatin1Char('\n'));
    EXPECT_FALSE(Log.contains(A.Client.Secret));
    EXPECT_FALSE(Log.contains(A.Session.AccessToken()));
}

// While the service is away every cycle still asks it and still reports the
// counts: the main window's stall alert counts those reports, so a cycle
// that waited longer would raise the alert late.
TEST(WebPass, AFailingServiceIsAskedAndTheCountsReportedAtEveryCycle)
{
    QString Error;
    ASSERT_TRUE(weft::initialize(&Error)) << Error.toStdString();
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.Worker->CyclePauseMs = 20;
    A.Worker->LoginPauseMs = 20;
    ASSERT_TRUE(StartCyclingAndLogIn(A));
    AddPersons(A, 1, 1);
    ASSERT_TRUE(RunMessageLoopUntil([&] { return A.QueueLength() == 0; }, 20000));

    // Every call fails: the 20 ms cycle goes on asking and reporting.
    const auto CallsNow = [&] { return static_cast<int>(A.Host.Log.count(QStringLiteral("json_rest_in Execute exception"))); };
    W.Service.DropNextConnections(1000000);
    const int Before = CallsNow();
    const int RefreshesBefore = A.Host.CountRefreshes;
    // A cycle reports the counts more than once and fetches once: wait for
    // both to pile up, not for one and then read the other at that moment.
    EXPECT_TRUE(RunMessageLoopUntil([&] { return A.Host.CountRefreshes - RefreshesBefore >= 40 && CallsNow() - Before >= 20; }, 20000))
        << "count reports while failing: " << A.Host.CountRefreshes - RefreshesBefore
        << ", failed fetches while failing: " << CallsNow() - Before;

    // Back again: the next cycle sends.
    W.Service.DropNextConnections(0);
    AddPersons(A, 2, 1);
    ASSERT_TRUE(RunMessageLoopUntil([&] { return A.QueueLength() == 0; }, 5000));
    A.Worker->StopOnline();
}

// A failure escaping a cycle (here the status pane's call while the database
// is opened) is told in the day log, and the next cycle follows at once, not
// after the cycle's pause. Rebuilding the worker shows its caption, drops
// the old chain in its pause and runs the new chain's first cycle at once.
TEST(WebPass, AFailedCycleIsToldAndFollowedAtOnceAndARebuildStartsAfresh)
{
    QString Error;
    ASSERT_TRUE(weft::initialize(&Error)) << Error.toStdString();
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    A.Worker->CyclePauseMs = 60000;
    A.Host.FailWebStatus = 1;
    ASSERT_TRUE(StartCyclingAndLogIn(A)) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    const QStringList Failures = A.Host.Log.filter(QStringLiteral("Poikkeus suorituksessa: "));
    ASSERT_EQ(Failures.size(), 1) << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Failures[0].startsWith(QStringLiteral("Poikkeus suorituksessa: ")));
    EXPECT_TRUE(Failures[0].contains(QStringLiteral("tilaruutu ei vastaa"))) << Failures[0].toStdString();

    // The chain now pauses a minute; the rebuilt one sends at once.
    RunMessageLoopUntil([] { return false; }, 300);
    AddPersons(A, 1, 1);
    A.ReleaseHoldBack();
    A.Worker->ResetStopOnline();
    EXPECT_EQ(A.Host.StatusCaptions, (QStringList{QStringLiteral("Puretaan Web -yhteyttä..."), QString()}));
    EXPECT_TRUE(RunMessageLoopUntil([&] { return A.QueueLength() == 0; }, 20000))
        << A.Host.Log.join(QLatin1Char('\n')).toStdString();
    A.Worker->StopOnline();
}
