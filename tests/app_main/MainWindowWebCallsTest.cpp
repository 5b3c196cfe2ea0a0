// The main window's own web calls as calling code reaches them on the
// window, against the stand-in web service with the demo account: the
// login, the registration, the calendar and one event's data with their
// requests, the calendar's success flag, and the access token that the
// window's login and the web worker's both keep in the window.

#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "data/vrkEntities.h"
#include "platform/http/RESTClient.h"
#include "tests/app_main/MainTestFixture.h"
#include "tests/app_main/WebWorkerReach.h"
#include "tools/webservice/WebServiceServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

struct DemoService {
    DemoService()
    {
        QFile demo(QStringLiteral(SORVEX_SOURCE_DIR "/tools/webservice/demo-account.json"));
        demo.open(QIODevice::ReadOnly);
        const int64_t account = Server.State().LoadAccount(QJsonDocument::fromJson(demo.readAll()).object());
        Client = Server.State().AddClient(account, QStringLiteral("Maalikone"));
        qputenv(SORVEX_CA_FILE_VARIABLE, Server.CertificateFile().toUtf8());
    }
    ~DemoService() { qunsetenv(SORVEX_CA_FILE_VARIABLE); }
    webservice::TWebServiceServer Server;
    webservice::TClientCredentials Client;
};

// The window started on a computer linked to the service's account.
void StartLinked(MainTestFixture& f, const DemoService& svc)
{
    f.Data.Connect();
    f.Data.Exec(QStringLiteral("execute procedure E_CLIENT.INSERT_CLIENT(%1, 'Maalikone', 'Tiistairastit', 'K', null, '26.1', '%2');")
                    .arg(svc.Client.ClientId)
                    .arg(svc.Client.Secret));
    f.Data.Module->Disconnect();
    formMain->vc_rest_base_url = svc.Server.FirstBaseURL();
    formMain->vc_rest_base_url_v2 = svc.Server.SecondBaseURL();
    formMain->StartUp();
}

}  // namespace

TEST(MainWindowWebCalls, TheWindowsCallsAndBothLoginsKeepTheTokenInTheWindow)
{
    DemoService svc;
    MainTestFixture f;
    StartLinked(f, svc);
    TMainWebSync sync(nullptr);  // the web side as the start makes it
    ASSERT_NE(workerreach::Worker(), nullptr);
    EXPECT_EQ(workerreach::Worker(), sync.Worker.get());
    const QString id = QString::number(svc.Client.ClientId);

    // The window's login.
    EXPECT_TRUE(formMain->vc_access_token.isEmpty());
    formMain->ConnectOnline();
    const QString windowToken = formMain->vc_access_token;
    ASSERT_FALSE(windowToken.isEmpty()) << f.Data.Messages(QStringLiteral("REST-message")).join('\n').toStdString();

    // The requests go with the window's token and the ids given.
    QString reply;
    EXPECT_EQ(formMain->hae_tapahtumat_rest(id, reply), 0);
    EXPECT_TRUE(reply.contains(QStringLiteral("event_series_seasons"))) << reply.toStdString();
    EXPECT_EQ(formMain->hae_tapahtuma_tiedot_rest(QStringLiteral("3001"), id, reply), 0);
    EXPECT_TRUE(reply.contains(QStringLiteral("class_courses"))) << reply.toStdString();
    EXPECT_NE(formMain->hae_tapahtumat_rest(QStringLiteral("999999"), reply), 0);

    // The downloads store what the service holds; the calendar's flag is the window's.
    EXPECT_FALSE(formMain->bWebTapahtumatHaettu);
    formMain->hae_tapahtumat(id);
    EXPECT_TRUE(formMain->bWebTapahtumatHaettu);
    EXPECT_TRUE(MainWebLink().CalendarLoaded());
    EXPECT_EQ(f.Data.Value(QStringLiteral("select count(*) from vrk_event where event_id in (3001, 3002)")).toInt(), 2);
    formMain->hae_tapahtuma_tiedot(3001);
    EXPECT_EQ(f.Data.Value(QStringLiteral("select count(*) from vrk_class where event_id = 3001")).toInt(), 2);
    formMain->bWebTapahtumatHaettu = false;
    EXPECT_FALSE(MainWebLink().CalendarLoaded());

    // The registration with a temporary code answers the new client row.
    EXPECT_EQ(formMain->hae_tmp_client_rest(QStringLiteral("DEMO-5678"), reply), 0);
    EXPECT_TRUE(reply.contains(QStringLiteral("client_secret"))) << reply.toStdString();

    // The worker's login replaces the window's token, in the window. (Its
    // connection opens the desk's database, as the configuration names it.)
    formMain->s_db_name = f.Data.Db.Path();
    sync.FillSession();  // as the worker's start does
    ASSERT_EQ(workerreach::ConnectSync(), 0) << f.Data.Messages(QStringLiteral("Error")).join('\n').toStdString();
    workerreach::ConnectOnline();
    const QString workerToken = formMain->vc_access_token;
    EXPECT_FALSE(workerToken.isEmpty());
    EXPECT_NE(workerToken, windowToken);
    EXPECT_EQ(sync.Session.AccessToken(), workerToken);
    // A token the window is given is the one the worker sends.
    formMain->vc_access_token = QStringLiteral("vanhentunut");
    EXPECT_EQ(workerreach::hae_web_viestit(id), 0);
    formMain->vc_access_token = workerToken;
    EXPECT_EQ(workerreach::hae_web_viestit(id), workerreach::iWebViestitLkm());
}

// The worker's pass draws each message's id from the data module, so an id
// the database cannot give is logged in the data module's words, and the
// message is not sent.
TEST(MainWindowWebCalls, ThePassDrawsItsMessageIdsFromTheDataModule)
{
    DemoService svc;
    MainTestFixture f;
    StartLinked(f, svc);
    TMainWebSync sync(nullptr);
    formMain->s_db_name = f.Data.Db.Path();
    sync.FillSession();
    ASSERT_EQ(workerreach::ConnectSync(), 0) << f.Data.Messages(QStringLiteral("Error")).join('\n').toStdString();
    ASSERT_EQ(workerreach::RunPass(), 0) << f.Data.Messages(QStringLiteral("REST-message")).join('\n').toStdString();
    const QString queued = QStringLiteral("select count(*) from vrk_data_replication where repl_status <> 'P'");
    const int before = f.Data.Value(queued).toInt();
    f.Data.Exec(QStringLiteral("insert into vrk_club (club_id, event_series_id, club_name) values (100000077, 7, 'OK Tunnus');"
                               "execute procedure VRK_QUEUE('VRK_CLUB', 100000077, 'U');"));
    ASSERT_EQ(f.Data.Value(queued).toInt(), before + 1);
    const auto uploaded = svc.Server.State().UploadedRecords().size();
    // Every new id of the database past the largest number it holds.
    f.Data.Exec(QStringLiteral("alter sequence SEQ_VRK_LOCAL_ID restart with 9223372036000000000;"));
    EXPECT_EQ(workerreach::RunPass(), 0);
    const QStringList errors = f.Data.Messages(QStringLiteral("Error"));
    EXPECT_EQ(errors.filter(QStringLiteral("getNewSyncMessageId.OTHERS: ")).size(), 1) << errors.join('\n').toStdString();
    EXPECT_EQ(f.Data.Value(queued).toInt(), before + 1);
    EXPECT_EQ(svc.Server.State().UploadedRecords().size(), uploaded);
}
