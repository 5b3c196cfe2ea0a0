/*
 * Builds one desk for the sync tests: a database connection whose default transaction is MainTr, a
 * session aimed at the test service, and a worker with no pauses and short timeouts. The host
 * answers the worker's two database questions with queries prepared on first use and then kept.
 * WebAccount points the certificate variable at the service's file and seeds an account with a
 * series, a season and event 3001. Teardown removes the worker before the host and connection.
 */
#include "tests/sync/WebDesk.h"

#include "platform/http/RESTClient.h"

#include <QJsonObject>

// The query is created and given Sql only when Q is empty. Later calls reuse it, and the Sql
// passed is then ignored.
TFbQuery& TRecordingHost::Prepared(std::unique_ptr<TFbQuery>& Q, const QString& Sql)
{
    if (!Q) {
        Q = std::make_unique<TFbQuery>();
        Q->SetConnection(&FMain);
        Q->SQL().SetText(Sql);
    }
    return *Q;
}

int64_t TRecordingHost::FirstValue(std::unique_ptr<TFbQuery>& Q, const QString& Sql)
{
    TFbQuery& Query = Prepared(Q, Sql);
    Query.Open();
    const int64_t Value = Query.Fields()[0]->AsLargeInt();
    Query.Close();
    // The commit happens only when the query has a transaction and it is active.
    if (Query.Transaction() && Query.Transaction()->Active())
        Query.Transaction()->Commit();
    return Value;
}

int TRecordingHost::UnsentMessagesWorker()
{
    return int(FirstValue(FUnsent, QStringLiteral("select count(*) from vrk_data_replication where repl_status <> 'P'")));
}

int64_t TRecordingHost::NewSyncMessageId()
{
    return FirstValue(FNewId, QStringLiteral("EXECUTE PROCEDURE E_DATA_REPL.GET_NEW_SYNC_MESSAGE_ID"));
}

WebDesk::WebDesk(webservice::TWebServiceServer& Service, const webservice::TClientCredentials& C, const TWebSession::TDbParams& Shared)
    : Host(Main), Client(C)
{
    // An empty Shared.Name gives each desk its own database at Db.Path(). Otherwise the desk logs
    // into the database passed in, so several desks can share it.
    const TWebSession::TDbParams Login = Shared.Name.isEmpty() ? TWebSession::TDbParams{Db.Path(), QString(), QString()} : Shared;
    Main.DatabaseName = Login.Name;
    Main.UserName = Login.User;
    Main.Password = Login.Password;
    Main.Open();
    MainTr.SetConnection(&Main);
    Main.SetDefaultTransaction(&MainTr);
    Session.SetBaseUrls(Service.FirstBaseURL(), Service.SecondBaseURL());
    Session.SetClient(C.ClientId, C.Secret);
    Session.SetDb(Login);
    Worker = std::make_unique<TformWorkerREST>(Session, Host);
    // No pauses and two-second timeouts keep each test's cycles short.
    Worker->LoginPauseMs = 0;
    Worker->CyclePauseMs = 0;
    Worker->ConnectTimeoutMs = 2000;
    Worker->ReadTimeoutMs = 2000;
}

WebDesk::~WebDesk()
{
    // The worker was built from Session and Host, so it is destroyed first. Uncommitted work is
    // then rolled back before the connection closes.
    Worker.reset();
    Host.Release();
    if (MainTr.Active())
        MainTr.Rollback();
    Main.Close();
}

void WebDesk::Exec(const QString& Sql)
{
    TFbQuery Q;
    Q.SetConnection(&Main);
    Q.SQL().SetText(Sql);
    Q.ExecSQL();
    MainTr.Commit();
}

QVariant WebDesk::Value(const QString& Sql)
{
    TFbQuery Q;
    Q.SetConnection(&Main);
    Q.SQL().SetText(Sql);
    Q.Open();
    const QVariant V = Q.Eof() ? QVariant() : Q.Fields()[0]->AsVariant();
    Q.Close();
    MainTr.Commit();
    return V;
}

WebAccount::WebAccount()
{
    // The variable is set before any call to the service, so the client can check the service's
    // certificate.
    qputenv(SORVEX_CA_FILE_VARIABLE, Service.CertificateFile().toLocal8Bit());
    auto& S = Service.State();
    Account = S.CreateAccount(QStringLiteral("Testitili"));
    const QString T = QStringLiteral("2026-06-01T18:00:00");
    S.PutRow(Account, QStringLiteral("vrk_event_series"),
             QJsonObject{{"event_series_id", "7"}, {"event_series_name", "Tiistairastit"}, {"inserted", T}, {"updated", T}});
    S.PutRow(Account, QStringLiteral("vrk_event_series_season"),
             QJsonObject{{"event_series_season_id", "70"}, {"event_series_id", "7"}, {"event_series_season_name", "Kesä 2026"},
                         {"season_abbr", "K26"}, {"inserted", T}, {"updated", T}});
    S.PutRow(Account, QStringLiteral("vrk_event"),
             QJsonObject{{"event_id", "3001"}, {"event_series_season_id", "70"}, {"event_name", "Tiistairastit 1"},
                         {"arena_name", "Keskuspuisto"}, {"event_date", "2026-06-02T00:00:00"}, {"event_start_time", "17:00"},
                         {"inserted", T}, {"updated", T}});
}
