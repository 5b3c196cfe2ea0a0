// The worker's side of the web protocol: login, message count, upload of one
// batch, fetch of the next download message and its confirmation, and how
// each reply status becomes a result code (0 reply to process, 9 refusal
// with its text, 1 nothing to process: a login was made instead or the reply
// is unusable).

#include "sync/vrkWorkerREST.h"

#include "platform/http/RESTClient.h"
#include "sync/jsonnode.h"

TformWorkerREST::THttpReply TformWorkerREST::Call(bool SecondBase, bool Post, const QString& Resource,
                                                  const QVector<QPair<QString, QString>>& Headers, const QString* Body)
{
    RESTClient1->BaseURL = SecondBase ? FSession.RestBaseUrlV2() : FSession.RestBaseUrl();
    RESTClient1->ConnectTimeout = ConnectTimeoutMs;
    RESTClient1->ReadTimeout = ReadTimeoutMs;
    const QByteArray Bytes = Body ? Body->toUtf8() : QByteArray();
    const TRESTClient::TReply R = RESTClient1->Execute(Post ? TRESTRequestMethod::rmPOST : TRESTRequestMethod::rmGET, Resource,
                                                       Headers, Body ? &Bytes : nullptr);
    return {R.StatusCode, QString::fromUtf8(R.RawBytes)};
}

void TformWorkerREST::ShowWebStatus(bool Reachable)
{
    OnMain([this, Reachable] { FHost.SetWebStatus(Reachable); });
}

void TformWorkerREST::ConnectOnline(const PWeftWorkItem& workItem)
{
    TItemScope Running(FItem, workItem);
    const QString Id = QString::number(FSession.ClientId());
    try {
        const THttpReply R = Call(false, true, QStringLiteral("client/login"),
                                  {{QStringLiteral("id"), Id}, {QStringLiteral("client_secret"), FSession.ClientSecret()}}, nullptr);
        if (R.Status == 200) {
            // The pane shows every login's outcome: the main window's own
            // calls set it too, so it may show something else by now. A
            // reply without its token turns it red again below.
            ShowWebStatus(true);
            std::unique_ptr<TJsonNode> Reply = TJsonNode::Parse(R.Text);
            if (!Reply)
                throw EJSONParseError(QStringLiteral("Tyhjä vastaus"));
            FSession.SetAccessToken(Reply->Member(u"access_token").AsString());
            QString Reset;
            resetSyncTriedCounts(Reset);
            if (!Reset.isEmpty())
                Report(QStringLiteral("resetSyncTriedCounts: ") + Reset);
            return;
        }
        if (R.Status == 404) {
            Report(websync::NoConnection + QStringLiteral(": ") + QStringLiteral("HTTP 404: Palvelua ei löydy."));
        } else {
            std::unique_ptr<TJsonNode> Reply = TJsonNode::Parse(R.Text);
            if (!Reply)
                throw EJSONParseError(QStringLiteral("Tyhjä vastaus (HTTP %1)").arg(R.Status));
            Report(websync::NoConnection + QStringLiteral(": ") + Reply->Member(u"message").AsString());
            // Refused for good: not tried again until the program starts anew
            // (linked again, or with a new secret). A refusal without the
            // service's reason has raised above and is tried again.
            if (R.Status == 401)
                DoNotConnect = 1;
        }
    } catch (const std::exception& E) {
        Report(websync::NoConnection + QStringLiteral(": ") + WebMessage(QString::fromUtf8(E.what())));
    }
    try {
        ShowWebStatus(false);
    } catch (const std::exception&) {
    }
    Pause(LoginPauseMs);
}

int TformWorkerREST::RestExchange(bool Post, const QString& Resource, const QString& Body, QString& out_result)
{
    const QString Token = FSession.AccessToken();
    if (Token.isEmpty()) {
        ConnectOnline(FItem);
        return 1;
    }
    THttpReply R;
    const QVector<QPair<QString, QString>> Headers{{QStringLiteral("id"), QString::number(FSession.ClientId())},
                                                   {QStringLiteral("access_token"), Token}};
    if (Post) {
        R = Call(true, true, Resource, Headers, &Body);  // a failure of the upload reaches the pass
    } else {
        try {
            R = Call(true, false, Resource, Headers, &Body);
        } catch (const std::exception&) {
            Report(QStringLiteral("json_rest_in Execute exception"));
            return 1;
        }
    }
    switch (R.Status) {
    case 200:
        out_result = R.Text;
        return 0;
    case 400:
    case 500:
        out_result = R.Text;
        return 9;
    case 401:
        ConnectOnline(FItem);
        return 1;
    default:
        // Nothing to process: the batch or the fetch comes again later.
        return 1;
    }
}

int TformWorkerREST::json_rest_out(const PWeftWorkItem& workItem, const QString& in_message, QString& out_result)
{
    TItemScope Running(FItem, workItem);
    return RestExchange(true, QStringLiteral("client/message"), in_message, out_result);
}

int TformWorkerREST::json_rest_in(const PWeftWorkItem& workItem, const QString&, QString& out_result)
{
    TItemScope Running(FItem, workItem);
    return RestExchange(false, QStringLiteral("web/message"), QStringLiteral("{}"), out_result);
}

int TformWorkerREST::send_confirmation_rest(const PWeftWorkItem& workItem, const QString& in_message, QString& out_result)
{
    TItemScope Running(FItem, workItem);
    const THttpReply R = Call(false, true, QStringLiteral("web/confirmation"),
                              {{QStringLiteral("id"), QString::number(FSession.ClientId())},
                               {QStringLiteral("access_token"), FSession.AccessToken()}},
                              &in_message);
    out_result = R.Text;
    return R.Status == 200 ? 0 : 9;
}

int TformWorkerREST::hae_web_viestit(const QString& in_client_id)
{
    return AskMessageCount(in_client_id).value_or(0);
}

std::optional<int> TformWorkerREST::AskMessageCount(const QString& in_client_id)
{
    try {
        const THttpReply R = Call(false, true, QStringLiteral("client/messagecount"),
                                  {{QStringLiteral("id"), in_client_id}, {QStringLiteral("access_token"), FSession.AccessToken()}},
                                  nullptr);
        if (R.Status != 200)
            return std::nullopt;
        std::unique_ptr<TJsonNode> Reply = TJsonNode::Parse(R.Text);
        if (!Reply)
            return std::nullopt;
        bool Ok = false;
        const int Count = Reply->Member(u"message_count").AsString().trimmed().toInt(&Ok);
        if (!Ok)
            return std::nullopt;
        iWebViestitLkm = Count;
        return Count;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
