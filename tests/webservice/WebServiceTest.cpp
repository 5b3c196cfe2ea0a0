// The stand-in web result service over real HTTPS, spoken to with the
// program's own HTTP client and read with its own JSON reader: registration,
// login, counts, calendar, event data, uploads fanned out to the other
// computers of the account, redelivery until confirmed, and the control knobs.

#include "platform/http/RESTClient.h"
#include "sync/jsonnode.h"
#include "tools/webservice/WebServiceServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

using webservice::TWebServiceServer;

namespace {

// Holds the HTTP status and the body text of one reply as Call copies them out, so a test can
// check the status before it parses the text.
struct TReplyText {
    int Status = 0;
    QString Text;
};

// One computer of the account, talking as the program does.
class TComputer {
public:
    // Keeps only a reference to the service, so the service must outlive the computer; in the
    // fixture the service is a member and every computer is made inside a test body.
    TComputer(TWebServiceServer& Service) : FService(Service) {}

    // A new request and response are built on each call and only the client is shared, so headers
    // and body never carry over from one call to the next; headers go out in the order given, and
    // a body is added only when Body is not null.
    TReplyText Call(int Base, const QString& Resource, TRESTRequestMethod Method,
                    const QVector<QPair<QString, QString>>& Headers, const QString* Body = nullptr)
    {
        // Only Base 1 picks the first base URL; 2, and any other value, picks the second.
        FClient.BaseURL = Base == 1 ? FService.FirstBaseURL() : FService.SecondBaseURL();
        TRESTRequest Request;
        TRESTResponse Response;
        Request.Client = &FClient;
        Request.Response = &Response;
        Request.Resource = Resource;
        Request.Method = Method;
        for (const auto& H : Headers)
            Request.AddHeader(H.first, H.second);
        if (Body)
            Request.AddBody(*Body);
        Request.Execute();
        // The status and content are copied out before Request and Response go out of scope at the
        // end of the call.
        return {Response.StatusCode(), Response.Content()};
    }

    // Logs in on the first base with the id and secret sent as headers and keeps the returned
    // access_token. A failed ASSERT here returns only from Login and leaves Token as it was, while
    // the test goes on.
    void Login()
    {
        const TReplyText R = Call(1, QStringLiteral("client/login"), TRESTRequestMethod::rmPOST,
                                  {{QStringLiteral("id"), QString::number(Id)}, {QStringLiteral("client_secret"), Secret}});
        ASSERT_EQ(R.Status, 200) << R.Text.toStdString();
        Token = (*TJsonNode::Parse(R.Text))["access_token"].AsString();
    }

    // These are the headers every authenticated call sends; callers copy the list and may add to
    // it, as the event data call prepends event_id.
    QVector<QPair<QString, QString>> Auth() const
    {
        return {{QStringLiteral("id"), QString::number(Id)}, {QStringLiteral("access_token"), Token}};
    }

    // Uploads and fetches go to the second base; Confirm, Count and Login go to the first.
    TReplyText Upload(const QString& Batch) { return Call(2, QStringLiteral("client/message"), TRESTRequestMethod::rmPOST, Auth(), &Batch); }
    TReplyText Fetch()
    {
        // Even the GET sends a body, an empty JSON object.
        const QString Empty = QStringLiteral("{}");
        return Call(2, QStringLiteral("web/message"), TRESTRequestMethod::rmGET, Auth(), &Empty);
    }
    TReplyText Confirm(const QString& Body) { return Call(1, QStringLiteral("web/confirmation"), TRESTRequestMethod::rmPOST, Auth(), &Body); }
    // Any status but 200 turns into -1. This keeps a refused call, such as one with an expired
    // token, apart from an empty queue, which is 0.
    int Count()
    {
        const TReplyText R = Call(1, QStringLiteral("client/messagecount"), TRESTRequestMethod::rmPOST, Auth());
        return R.Status == 200 ? (*TJsonNode::Parse(R.Text))["message_count"].AsInteger() : -1;
    }

    // These fields are public so tests can fill them from a registration reply or put an older
    // token back.
    int64_t Id = 0;
    QString Secret;
    QString Token;

private:
    TWebServiceServer& FService;
    TRESTClient FClient;
};

// A JSON string literal's content, escaped as the upload builders escape.
QString Escaped(const QString& Value)
{
    QString Out;
    for (QChar C : Value) {
        switch (C.unicode()) {
        // Quote and backslash are escaped so the text can sit inside a JSON string; the batch
        // builders apply this twice, once for the field inside the record and once for the record
        // inside the outer message.
        case '"': Out += QStringLiteral("\\\""); break;
        case '\\': Out += QStringLiteral("\\\\"); break;
        case '\n': Out += QStringLiteral("\\n"); break;
        case '\r': Out += QStringLiteral("\\r"); break;
        case '\t': Out += QStringLiteral("\\t"); break;
        default:
            if (C.unicode() < 0x20)
                Out += QStringLiteral("\\u%1").arg(C.unicode(), 4, 16, QLatin1Char('0'));
            else
                Out += C;
        }
    }
    return Out;
}

// Builds an upload body. client_message is a string whose content is a "clubs" key and array, not
// a whole object. A quote in Name arrives as \" inside the record and then as \\\" in the body.
// QueueId becomes client_message_id, which the service's verdict reports back; ReplType "D" makes
// the same batch a deletion.
QString ClubBatch(const QString& MessageId, const QString& QueueId, const QString& ClubId, const QString& Name,
                  const QString& ReplType = QStringLiteral("U"))
{
    // The four values are put in by a single multi-argument arg, so a % in the name is not taken
    // for a placeholder.
    const QString Record = QStringLiteral(R"("clubs": [{"client_message_id": "%1", "club_id": "%2", "event_series_id": "7", )"
                                          R"("club_name": "%3", "inserted": "2024-06-01T18:00:00", "updated": "2024-06-01T18:05:00", "repl_type": "%4"}])")
                               .arg(QueueId, ClubId, Escaped(Name), ReplType);
    return QStringLiteral(R"({"message_id" : "%1", "client_message": "%2"})").arg(MessageId, Escaped(Record));
}

// One person row of the "persons" upload; NewPersonId names a person merged
// into this one.
QString PersonBatch(const QString& MessageId, const QString& QueueId, const QString& PersonId, const QString& Name,
                    const QString& Card, const QString& NewPersonId = QString())
{
    // The record is left open, ending in a comma, so an optional new_person_id can be appended
    // before repl_type closes it; an empty Card is still sent as "".
    QString Record = QStringLiteral(R"("persons": [{"client_message_id": "%1", "person_id": "%2", "event_series_id": "7", )"
                                    R"("person_name": "%3", "person_sex": "M", "web_show": "K", "print_receipt": "K", )"
                                    R"("sportident_card": "%4", "inserted": "2024-06-01T18:00:00", "updated": "2024-06-01T18:05:00", )")
                         .arg(QueueId, PersonId, Escaped(Name), Card);
    // The default argument is an empty QString, so only a merge upload carries new_person_id.
    if (!NewPersonId.isEmpty())
        Record += QStringLiteral(R"("new_person_id": "%1", )").arg(NewPersonId);
    Record += QStringLiteral(R"("repl_type": "U"}])");
    return QStringLiteral(R"({"message_id" : "%1", "client_message": "%2"})").arg(MessageId, Escaped(Record));
}

// The path is joined to SORVEX_SOURCE_DIR at compile time by literal concatenation, so the account
// is read from the source tree wherever the test runs.
QString DemoFile()
{
    return QStringLiteral(SORVEX_SOURCE_DIR "/tools/webservice/demo-account.json");
}

// Each test gets a fresh service with the demo account loaded, so queues, tokens and rows never
// leak from one test to another.
class WebServiceTest : public ::testing::Test {
protected:
    TWebServiceServer Service;
    int64_t Account = 0;

    void SetUp() override
    {
        // The variable is pointed at the service's certificate file before any call is made;
        // TearDown removes it so later tests do not see it.
        qputenv(SORVEX_CA_FILE_VARIABLE, Service.CertificateFile().toLocal8Bit());
        QFile F(DemoFile());
        ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << DemoFile().toStdString();
        // The returned account id is what AddClient, Row and QueueMessage take. If the file cannot
        // be opened, the fatal failure in SetUp makes gtest skip the test body.
        Account = Service.State().LoadAccount(QJsonDocument::fromJson(F.readAll()).object());
    }
    void TearDown() override { qunsetenv(SORVEX_CA_FILE_VARIABLE); }

    // Adds the client straight to the service state rather than through client/register, copies
    // its credentials and logs it in, so the computer is ready for authenticated calls.
    std::unique_ptr<TComputer> NewComputer(const QString& Name)
    {
        auto C = std::make_unique<TComputer>(Service);
        const auto Creds = Service.State().AddClient(Account, Name);
        C->Id = Creds.ClientId;
        C->Secret = Creds.Secret;
        C->Login();
        return C;
    }
};

}  // namespace

TEST_F(WebServiceTest, RegistrationWithATemporaryCode)
{
    TComputer New(Service);
    // For registration, the id header carries the temporary code instead of a numeric client id.
    const TReplyText R = New.Call(1, QStringLiteral("client/register"), TRESTRequestMethod::rmPOST,
                                  {{QStringLiteral("id"), QStringLiteral("DEMO-1234")}});
    ASSERT_EQ(R.Status, 200) << R.Text.toStdString();
    auto Row = TJsonNode::Parse(R.Text);
    ASSERT_TRUE(Row);
    New.Id = (*Row)["client_id"].AsInteger();
    New.Secret = (*Row)["client_secret"].AsString();
    EXPECT_GT(New.Id, 0);
    EXPECT_EQ((*Row)["in_use"].AsString(), QStringLiteral("K"));
    EXPECT_EQ((*Row)["client_name"].AsString(), QStringLiteral("Maalikone"));

    // the code works once
    const TReplyText Again = New.Call(1, QStringLiteral("client/register"), TRESTRequestMethod::rmPOST,
                                      {{QStringLiteral("id"), QStringLiteral("DEMO-1234")}});
    // A second registration with the same code is refused with 400 and a message that is not
    // empty.
    EXPECT_EQ(Again.Status, 400);
    EXPECT_FALSE((*TJsonNode::Parse(Again.Text))["message"].AsString().isEmpty());

    // the first download: links and master data, the card register last
    New.Login();
    // Each message is fetched and then confirmed; hasMore is the string "true" on every message
    // but the last. With a count of 3, the replies at K 0 and 1 say "true" and the one at K 2 says
    // "false".
    const int Count = New.Count();
    ASSERT_GE(Count, 3);
    QStringList Types;
    for (int K = 0; K < Count; ++K) {
        const TReplyText M = New.Fetch();
        ASSERT_EQ(M.Status, 200);
        auto Msg = TJsonNode::Parse(M.Text);
        const QString Type = (*Msg)["message_type"].AsString();
        Types << Type;
        EXPECT_EQ((*Msg)["hasMore"].AsString(), K + 1 < Count ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_TRUE((*Msg)[Type].IsList());
        // In a confirmation, processed and errors are strings that hold JSON arrays, not arrays
        // themselves.
        ASSERT_EQ(New.Confirm(QStringLiteral(R"({"message_id": "%1", "processed": "[]", "errors": "[]"})")
                                  .arg((*Msg)["message_id"].AsString())).Status, 200);
    }
    EXPECT_EQ(Types.first(), QStringLiteral("vrk_client_event_series"));
    EXPECT_EQ(Types.last(), QStringLiteral("vrk_person_chips"));
    EXPECT_LT(Types.indexOf(QStringLiteral("vrk_club")), Types.indexOf(QStringLiteral("vrk_person")));
    // Once every message is confirmed the count is 0, and a fetch still answers with type "none",
    // a message_id field and hasMore "false".
    EXPECT_EQ(New.Count(), 0);
    auto None = TJsonNode::Parse(New.Fetch().Text);
    EXPECT_EQ((*None)["message_type"].AsString(), QStringLiteral("none"));
    EXPECT_NO_THROW((*None)["message_id"]);
    EXPECT_EQ((*None)["hasMore"].AsString(), QStringLiteral("false"));
}

TEST_F(WebServiceTest, LoginRefusesWrongSecretsWith401AndKeepsSeveralTokens)
{
    auto A = NewComputer(QStringLiteral("A"));
    const QString First = A->Token;
    // A second login gives a new token, and the first one stays valid beside it.
    A->Login();
    EXPECT_NE(A->Token, First);
    EXPECT_EQ(A->Count(), 0);
    A->Token = First;  // the older token still works
    EXPECT_EQ(A->Count(), 0);

    const TReplyText Bad = A->Call(1, QStringLiteral("client/login"), TRESTRequestMethod::rmPOST,
                                   {{QStringLiteral("id"), QString::number(A->Id)}, {QStringLiteral("client_secret"), QStringLiteral("wrong")}});
    EXPECT_EQ(Bad.Status, 401);
    EXPECT_FALSE((*TJsonNode::Parse(Bad.Text))["message"].AsString().isEmpty());

    // tokens run out: the call is refused with 401 and a new login helps
    Service.State().SetTokenLifetimeSeconds(-1);
    A->Login();
    EXPECT_EQ(A->Count(), -1);
    Service.State().SetTokenLifetimeSeconds(3600);
    A->Login();
    EXPECT_EQ(A->Count(), 0);

    // ExpireAllTokens refuses every existing token on every resource, so the upload gets 401 as
    // well.
    Service.State().ExpireAllTokens();
    EXPECT_EQ(A->Count(), -1);
    EXPECT_EQ(A->Upload(ClubBatch("1", "2", "3", "x")).Status, 401);
}

TEST_F(WebServiceTest, CalendarAndEventData)
{
    auto A = NewComputer(QStringLiteral("A"));
    const TReplyText Cal = A->Call(1, QStringLiteral("client/getevents"), TRESTRequestMethod::rmGET, A->Auth());
    ASSERT_EQ(Cal.Status, 200);
    auto Root = TJsonNode::Parse(Cal.Text);
    // The calendar is nested as series, then seasons, then events; the first event's id is read as
    // a string and sent back as a header.
    TJsonNode& Series = (*Root)["event_series"][0];
    EXPECT_EQ(Series["event_series_id"].AsInt64(), 7);
    EXPECT_TRUE(Series["chip_balance_options"].IsList());
    TJsonNode& Season = Series["event_series_seasons"][0];
    EXPECT_TRUE(Season["event_series_season_payment_methods"].IsList());
    TJsonNode& Event = Season["events"][0];
    const QString EventId = Event["event_id"].AsString();
    EXPECT_FALSE(Event["event_name"].AsString().isEmpty());

    auto Headers = A->Auth();
    // Prepending puts event_id at index 0, which the unknown event check further down overwrites.
    Headers.prepend({QStringLiteral("event_id"), EventId});
    const TReplyText Data = A->Call(1, QStringLiteral("client/geteventdata"), TRESTRequestMethod::rmGET, Headers);
    ASSERT_EQ(Data.Status, 200) << Data.Text.toStdString();
    auto D = TJsonNode::Parse(Data.Text);
    TJsonNode& Class = (*D)["classes"][0];
    TJsonNode& Course = Class["class_courses"][0]["courses"][0];
    EXPECT_FALSE(Course["course_name"].AsString().isEmpty());
    TJsonNode& Controls = Course["course_controls"];
    // At least two controls are needed to compare the order of their control_sequence values.
    ASSERT_GE(Controls.ListItems()->Count(), 2);
    EXPECT_LT(Controls[0]["control_sequence"].AsInteger(), Controls[1]["control_sequence"].AsInteger());
    // Indexing a missing field throws EJSONUnknownFieldOrIndex, so EXPECT_NO_THROW checks only
    // that each field is present.
    for (const char* M : {"control_id", "control_code", "online_control", "mandatory_control", "course_control_id", "cc_online_control"})
        EXPECT_NO_THROW(Controls[0][M]) << M;

    // Every course's controls string is what the database and the course
    // editor take: the codes of its controls in order, separated by commas.
    for (const TJsonNode* C : (*D)["classes"])
        for (const TJsonNode* CC : (*C)["class_courses"])
            for (const TJsonNode* Co : (*CC)["courses"]) {
                QStringList Codes;
                for (const TJsonNode* Cc : (*Co)["course_controls"])
                    Codes << (*Cc)["control_code"].AsString();
                // For example, a course whose controls have the codes 31, 45 and 100 must carry
                // "31,45,100".
                EXPECT_EQ((*Co)["controls_string"].AsString(), Codes.join(QLatin1Char(',')))
                    << (*Co)["course_name"].AsString().toStdString();
            }

    Headers[0].second = QStringLiteral("424242");
    // An event id the account does not have gives 400.
    EXPECT_EQ(A->Call(1, QStringLiteral("client/geteventdata"), TRESTRequestMethod::rmGET, Headers).Status, 400);
}

TEST_F(WebServiceTest, UploadReachesTheOtherComputersAndRoundTripsAwkwardTexts)
{
    auto A = NewComputer(QStringLiteral("A"));
    auto B = NewComputer(QStringLiteral("B"));
    // The name holds a quote, backslashes, CR LF, a tab and Nordic letters; after two layers of
    // escaping on the way up and the service's own encoding on the way down, it must come back
    // unchanged.
    const QString Name = QStringLiteral("OK \"Rasti\" \\ C:\\new\r\nÄäÖöÅå \t/ loppu");
    const TReplyText R = A->Upload(ClubBatch("881", "5012", "100000017", Name));
    ASSERT_EQ(R.Status, 200) << R.Text.toStdString();
    auto Reply = TJsonNode::Parse(R.Text);
    // result is a string holding JSON, so it is parsed a second time.
    auto Verdict = TJsonNode::Parse((*Reply)["result"].AsString());
    ASSERT_TRUE(Verdict);
    // processed echoes client_message_id (5012, the QueueId), not the batch's message_id (881).
    EXPECT_EQ((*Verdict)["processed"][0]["client_message_id"].AsInt64(), 5012);
    EXPECT_EQ((*Verdict)["errors"].ListItems()->Count(), 0);

    EXPECT_EQ(A->Count(), 0);  // never back to the sender
    // A clubs upload reaches the other computer as a vrk_club message.
    ASSERT_EQ(B->Count(), 1);
    const TReplyText M = B->Fetch();
    auto Msg = TJsonNode::Parse(M.Text);
    ASSERT_EQ((*Msg)["message_type"].AsString(), QStringLiteral("vrk_club"));
    TJsonNode& Row = (*Msg)["vrk_club"][0];
    EXPECT_EQ(Row["club_name"].AsString(), Name);
    EXPECT_EQ(Row["club_id"].AsInt64(), 100000017);
    EXPECT_EQ(Row["repl_type"].AsString(), QStringLiteral("U"));
    // Delivered rows carry a replication_id and lose client_message_id, which is why indexing it
    // throws.
    EXPECT_FALSE(Row["replication_id"].AsString().isEmpty());
    EXPECT_THROW(Row["client_message_id"], EJSONUnknownFieldOrIndex);
    // The stored row is looked up by the club id as a string.
    EXPECT_EQ(Service.State().Row(Account, QStringLiteral("vrk_club"), QStringLiteral("100000017"))
                  .value(QStringLiteral("club_name")).toString(), Name);
}

TEST_F(WebServiceTest, UnconfirmedMessagesComeAgainAndRefusedRowsAreRequested)
{
    auto A = NewComputer(QStringLiteral("A"));
    Service.State().QueueMessage(Account, 0, QStringLiteral("vrk_person"),
                                 QJsonArray{QJsonObject{{QStringLiteral("person_id"), QStringLiteral("555")},
                                                        {QStringLiteral("event_series_id"), QStringLiteral("7")},
                                                        {QStringLiteral("club_id"), QStringLiteral("100000001")},
                                                        {QStringLiteral("person_name"), QStringLiteral("Virtanen Ville")}}});
    auto First = TJsonNode::Parse(A->Fetch().Text);
    auto Again = TJsonNode::Parse(A->Fetch().Text);
    // A fetch that has not been confirmed returns the same message again.
    EXPECT_EQ((*First)["message_id"].AsString(), (*Again)["message_id"].AsString());
    const QString Rep = (*First)["vrk_person"][0]["replication_id"].AsString();

    // refused for a missing club: the club comes, then the person again
    const QString Body = QStringLiteral(R"({"message_id": "%1", "processed": "[]", "errors": "[{\"replication_id\": \"%2\", )"
                                        R"(\"error_message\": \"(vrk_person) REPLICATION_ID:%2:VRK_CLUB:100000001:::\", )"
                                        R"(\"request_data\": \"VRK_CLUB\", \"request_data_id\": \"100000001\"}]"})")
                             .arg((*First)["message_id"].AsString(), Rep);
    ASSERT_EQ(A->Confirm(Body).Status, 200);
    const auto Pending = Service.State().Pending(A->Id);
    ASSERT_EQ(Pending.size(), 2);
    EXPECT_EQ(Pending[0].Type, QStringLiteral("vrk_club"));
    EXPECT_EQ(Pending[1].Type, QStringLiteral("vrk_person"));
    // The confirmation is recorded with its single error.
    const auto Confirmations = Service.State().Confirmations();
    ASSERT_EQ(Confirmations.size(), 1);
    EXPECT_EQ(Confirmations[0].value(QStringLiteral("errors")).toArray().size(), 1);
}

TEST_F(WebServiceTest, DeletionsAndBadRecords)
{
    auto A = NewComputer(QStringLiteral("A"));
    auto B = NewComputer(QStringLiteral("B"));
    ASSERT_EQ(A->Upload(ClubBatch("1", "10", "100000017", "Seura")).Status, 200);
    // repl_type "D" deletes the stored row, and B gets both the insert and the deletion, so its
    // count is 2.
    ASSERT_EQ(A->Upload(ClubBatch("2", "11", "100000017", "", QStringLiteral("D"))).Status, 200);
    EXPECT_TRUE(Service.State().Row(Account, QStringLiteral("vrk_club"), QStringLiteral("100000017")).isEmpty());
    EXPECT_EQ(B->Count(), 2);

    // a record without its key is an error of that record
    const QString Bad = QStringLiteral(R"({"message_id" : "3", "client_message": "\"clubs\": [{\"client_message_id\": \"12\", \"repl_type\": \"U\"}]"})");
    const TReplyText R = A->Upload(Bad);
    ASSERT_EQ(R.Status, 200);
    auto Verdict = TJsonNode::Parse((*TJsonNode::Parse(R.Text))["result"].AsString());
    EXPECT_EQ((*Verdict)["errors"][0]["client_message_id"].AsString(), QStringLiteral("12"));
    EXPECT_NO_THROW((*Verdict)["errors"][0]["request_data"]);

    // a body that is no batch at all is refused as a whole
    const TReplyText Whole = A->Upload(QStringLiteral("nonsense"));
    // A body that is not a batch gets 400 for the whole call, and the reply still has a result
    // field.
    EXPECT_EQ(Whole.Status, 400);
    EXPECT_NO_THROW((*TJsonNode::Parse(Whole.Text))["result"]);
}

// The merge dialog uploads the kept person's row naming the merged person in
// new_person_id: the merged person goes (and the other computers delete it),
// the kept one stays with the merged person's card, and nothing of it comes
// back to the computer that merged.
TEST_F(WebServiceTest, AMergeKeepsTheUploadedPersonAndRemovesTheOneItNames)
{
    auto A = NewComputer(QStringLiteral("A"));
    auto B = NewComputer(QStringLiteral("B"));
    ASSERT_EQ(A->Upload(PersonBatch("1", "10", "200000001", "Virtanen Matti", "")).Status, 200);
    ASSERT_EQ(A->Upload(PersonBatch("2", "11", "200000002", "Virtanen M.", "8001234")).Status, 200);
    // B drains its queue by the count read once at the start, confirming each message, so that
    // after the merge its pending list holds only what the merge caused.
    for (int i = B->Count(); i > 0; --i) {
        auto M = TJsonNode::Parse(B->Fetch().Text);
        B->Confirm(QStringLiteral(R"({"message_id": "%1", "processed": "[]", "errors": "[]"})").arg((*M)["message_id"].AsString()));
    }
    ASSERT_EQ(B->Count(), 0);

    // The kept person is uploaded with an empty card, yet the stored row ends up with the merged
    // person's card.
    ASSERT_EQ(A->Upload(PersonBatch("3", "12", "200000001", "Virtanen Matti", "", QStringLiteral("200000002"))).Status, 200);
    const auto Kept = Service.State().Row(Account, QStringLiteral("vrk_person"), QStringLiteral("200000001"));
    EXPECT_EQ(Kept.value(QStringLiteral("person_name")).toString(), QStringLiteral("Virtanen Matti"));
    EXPECT_EQ(Kept.value(QStringLiteral("sportident_card")).toString(), QStringLiteral("8001234"));
    EXPECT_TRUE(Service.State().Row(Account, QStringLiteral("vrk_person"), QStringLiteral("200000002")).isEmpty());
    EXPECT_EQ(A->Count(), 0);
    // B's pending rows must include a deletion of the merged person and none of the kept one.
    bool mergedDeleted = false, keptDeleted = false;
    for (const auto& M : Service.State().Pending(B->Id))
        for (const QJsonValue& V : M.Rows) {
            const QJsonObject Row = V.toObject();
            const bool deleted = Row.value(QStringLiteral("repl_type")).toString() == QLatin1String("D");
            mergedDeleted |= deleted && Row.value(QStringLiteral("person_id")).toString() == QLatin1String("200000002");
            keptDeleted |= deleted && Row.value(QStringLiteral("person_id")).toString() == QLatin1String("200000001");
        }
    EXPECT_TRUE(mergedDeleted);
    EXPECT_FALSE(keptDeleted);
}

TEST_F(WebServiceTest, ClientMessagesAreRecordedNotForwarded)
{
    auto A = NewComputer(QStringLiteral("A"));
    auto B = NewComputer(QStringLiteral("B"));
    // The client id goes into the record through arg, and the whole record is escaped once into
    // the batch.
    const QString Record = QStringLiteral(R"("client_messages": [{"client_message_id": "9", "client_id": "%1", "event_id": "3001", )"
                                          R"("message_type": "3", "message_key": "", "message_info": "", "message_data": ""}])").arg(A->Id);
    const QString Batch = QStringLiteral(R"({"message_id" : "4", "client_message": "%1"})").arg(Escaped(Record));
    ASSERT_EQ(A->Upload(Batch).Status, 200);
    // B's count stays 0 while the service records exactly one client message.
    EXPECT_EQ(B->Count(), 0);
    ASSERT_EQ(Service.State().ClientMessages().size(), 1);
    EXPECT_EQ(Service.State().ClientMessages()[0].value(QStringLiteral("message_type")).toString(), QStringLiteral("3"));
}

TEST_F(WebServiceTest, LenientReadingOfRawControlCharacters)
{
    // what a writer that escapes only quotes sends
    auto A = NewComputer(QStringLiteral("A"));
    // The inner club_name holds a raw line feed and a backslash before x, neither a valid JSON
    // escape; the stored name must keep both exactly as sent.
    const QString Raw = QStringLiteral("{\"message_id\" : \"5\", \"client_message\": \"\\\"clubs\\\": [{\\\"client_message_id\\\": \\\"20\\\", "
                                       "\\\"club_id\\\": \\\"100000020\\\", \\\"event_series_id\\\": \\\"7\\\", \\\"club_name\\\": \\\"rivi1\nrivi2 C:\\x\\\", "
                                       "\\\"inserted\\\": \\\"2024-06-01T18:00:00\\\", \\\"updated\\\": \\\"2024-06-01T18:00:00\\\", \\\"repl_type\\\": \\\"U\\\"}]\"}");
    const TReplyText R = A->Upload(Raw);
    ASSERT_EQ(R.Status, 200) << R.Text.toStdString();
    EXPECT_EQ(Service.State().Row(Account, QStringLiteral("vrk_club"), QStringLiteral("100000020"))
                  .value(QStringLiteral("club_name")).toString(), QStringLiteral("rivi1\nrivi2 C:\\x"));
}

TEST_F(WebServiceTest, WrongBaseOrUnknownResourceIs404AndInjectedFailures)
{
    auto A = NewComputer(QStringLiteral("A"));
    // client/login on the second base and an unknown resource on the first both give 404.
    EXPECT_EQ(A->Call(2, QStringLiteral("client/login"), TRESTRequestMethod::rmPOST, {}).Status, 404);
    EXPECT_EQ(A->Call(1, QStringLiteral("client/nothing"), TRESTRequestMethod::rmPOST, {}).Status, 404);
    // Only the next two calls fail with 500, whatever they are; the failed upload's reply still
    // has a result field, and the third call is answered normally.
    Service.FailNextCalls(2);
    EXPECT_EQ(A->Fetch().Status, 500);
    const TReplyText Second = A->Upload(ClubBatch("1", "2", "100000017", "x"));
    EXPECT_EQ(Second.Status, 500);
    EXPECT_NO_THROW((*TJsonNode::Parse(Second.Text))["result"]);
    EXPECT_EQ(A->Fetch().Status, 200);
}
