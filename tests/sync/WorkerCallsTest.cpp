// The worker's calls as other code makes them: each download message type
// has its applier under its own name, the work item given to a call carries
// its texts to the day log, "hasMore" announces more only as the text "true",
// and a message count that fails keeps the last count shown and does not end
// a first download.

#include "tests/sync/WebDesk.h"

#include "platform/os/MessageWindow.h"
#include "sync/jsonnode.h"
#include "tasks/WeftInit.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <atomic>
#include <functional>
#include <mutex>

namespace {

std::string S(const QStringList& L)
{
    return L.join(QLatin1Char('\n')).toStdString();
}

// A message of Type with one row that carries nothing but its ids: every
// applier fails the row on its first required member.
QString RowWithoutColumns(const QString& Type)
{
    return QStringLiteral(R"({"message_type": "%1", "message_id": "77", "hasMore": "false", "%1": [{"replication_id": "501", "repl_type": "U"}]})")
        .arg(Type);
}

QJsonObject Club(const QString& Id)
{
    return QJsonObject{{"club_id", Id}, {"event_series_id", "7"}, {"club_name", "Seura " + Id}, {"repl_type", "U"},
                       {"inserted", "2026-06-01T18:00:00"}, {"updated", "2026-06-01T18:00:00"}};
}

}  // namespace

// Every type reaches the applier of its name, which reads the rows under the
// type's own member and tells a failed row with the type's prefix.
TEST(WorkerCalls, EachMessageTypeHasItsNamedApplier)
{
    using A = TformWorkerREST;
    const struct {
        const char* Type;
        TformWorkerREST::TApplier Applier;
        const char* ErrorStart;
        int Result;
    } Cases[] = {
        {"vrk_client", &A::vrk_client_in, "(vrk_client) REPLICATION_ID:501:::::", 0},
        {"vrk_event_series", &A::vrk_event_series_in, "(vrk_event_series) REPLICATION_ID:501:::::", 0},
        {"vrk_client_event_series", &A::vrk_client_event_s_in, "(vrk_client_event_series) REPLICATION_ID:501:::::", 0},
        {"vrk_event_series_season", &A::vrk_event_series_s_in, "REPLICATION_ID:501:::::", 0},
        {"vrk_event", &A::vrk_event_in, "(vrk_event) REPLICATION_ID:501:::::", 0},
        {"vrk_controls", &A::vrk_controls_in, "(vrk_controls) REPLICATION_ID:501:::::", 0},
        {"vrk_course", &A::vrk_course_in, "(vrk_course) REPLICATION_ID:501:::::", 0},
        {"vrk_course_controls", &A::vrk_course_controls_in, "(vrk_course_controls) REPLICATION_ID:501:::::", 0},
        {"vrk_class", &A::vrk_class_in, "(vrk_class) REPLICATION_ID:501:::::", 0},
        {"vrk_class_course", &A::vrk_class_course_in, "(vrk_class_course) REPLICATION_ID:501:::::", 0},
        {"vrk_additional_class", &A::vrk_additional_class_in, "REPLICATION_ID:501:::::", 0},
        {"vrk_club", &A::vrk_club_in, "(vrk_club) REPLICATION_ID:501:::::", 0},
        {"vrk_person", &A::vrk_person_in, "(vrk_person) REPLICATION_ID:501:OTHERS::::", 1},
        {"vrk_special_cc", &A::vrk_special_cc_in, "(vrk_special_cc) REPLICATION_ID:501:::::", 0},
        {"vrk_rastilippu_entries", &A::vrk_rastilippu_entries_in, "(vrk_rastilippu_entries) REPLICATION_ID:501:::::", 0},
        {"vrk_results_class", &A::vrk_results_class_in, "(vrk_results_class) REPLICATION_ID:501:::::", 0},
        {"vrk_person_chips", &A::vrk_person_chips_in, "(vrk_person_chips) REPLICATION_ID:501:::::", 0},
        {"vrk_chip_balance", &A::vrk_chip_balance_in, "(vrk_chip_balance) REPLICATION_ID:501:::::", 0},
        {"vrk_chip_balance_payment_o", &A::vrk_chip_balance_payment_o_in, "(vrk_chip_balance_payment_o) REPLICATION_ID:501:::::", 0},
    };
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    D.RunPass();  // opens the worker's connection
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Type);
        const QString Type = QString::fromLatin1(C.Type);
        EXPECT_EQ(TformWorkerREST::ApplierOf(Type), C.Applier);
        const QString Text = RowWithoutColumns(Type);
        std::unique_ptr<TJsonNode> Root = TJsonNode::Parse(Text);
        QString Body = Text;
        D.Host.Log.clear();
        EXPECT_EQ((D.Worker.get()->*C.Applier)(nullptr, *Root, Body, QStringLiteral("77")), C.Result);
        ASSERT_EQ(D.Host.Log.size(), 1) << S(D.Host.Log);
        const QString Error = D.Host.Log.first();
        EXPECT_TRUE(Error.startsWith(QString::fromLatin1(C.ErrorStart))) << Error.toStdString();
        EXPECT_EQ(Body, confirmation::Body(QStringLiteral("77"), {}, {confirmation::Error(QStringLiteral("501"), Error)}));
    }
    EXPECT_EQ(TformWorkerREST::ApplierOf(QStringLiteral("VRK_CLUB")), nullptr);
    EXPECT_EQ(TformWorkerREST::ApplierOf(QStringLiteral("vrk_chip_balance_payment_option")), nullptr);
}

// A call made for a work item sends its day-log texts through the item's
// task, as a cycle's do: they reach the owner's handler of message 1001 and
// not the host directly. So does a whole pass run for the item, and so do
// the web calls given the item (the login they make for it included).
TEST(WorkerCalls, TheGivenWorkItemCarriesTheTexts)
{
    QString Error;
    ASSERT_TRUE(weft::initialize(&Error)) << Error.toStdString();
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    D.RunPass();  // connects and logs in

    const QString Text = RowWithoutColumns(QStringLiteral("vrk_club"));
    std::unique_ptr<TJsonNode> Root = TJsonNode::Parse(Text);
    QString Body = Text;
    QJsonObject NoKey = Club(QStringLiteral("100000031"));
    NoKey.remove(QStringLiteral("club_id"));
    D.Worker->LoginPauseMs = 0;
    const QString LoginRefused = QStringLiteral("Ei yhteyttä Web -tulospalveluun.: HTTP 404: Palvelua ei löydy.");
    const auto RefuseLogin = [&] { W.Service.FailNextCalls(1, 404, QByteArray(), QStringLiteral("client/login")); };
    QString Reply;
    const struct {
        const char* Name;
        std::function<int(const PWeftWorkItem&)> Call;
        QString Start;
        int Result;
    } Cases[] = {
        {"applier", [&](const PWeftWorkItem& Item) { return D.Worker->vrk_club_in(Item, *Root, Body, QStringLiteral("77")); },
         QStringLiteral("(vrk_club) REPLICATION_ID:501:::::"), 0},
        {"pass",
         [&](const PWeftWorkItem& Item) {
             W.Service.State().QueueMessage(W.Account, 0, QStringLiteral("vrk_club"), QJsonArray{NoKey});
             return D.Worker->SynchronizeOnlineAll(Item);
         },
         QStringLiteral("(vrk_club) REPLICATION_ID:"), 0},
        {"fetch without a reply",
         [&](const PWeftWorkItem& Item) {
             W.Service.DropNextConnections(1);
             return D.Worker->json_rest_in(Item, QString(), Reply);
         },
         QStringLiteral("json_rest_in Execute exception"), 1},
        {"login",
         [&](const PWeftWorkItem& Item) {
             RefuseLogin();
             D.Worker->ConnectOnline(Item);
             return 0;
         },
         LoginRefused, 0},
        {"upload logging in",
         [&](const PWeftWorkItem& Item) {
             D.Session.ClearAccessToken();
             RefuseLogin();
             return D.Worker->json_rest_out(Item, QStringLiteral("{}"), Reply);
         },
         LoginRefused, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        D.Host.Log.clear();
        std::mutex Lock;
        QStringList Sent;
        std::atomic<int> Result{-1};
        PWeftTaskConfig Config = Parallel::TaskConfig()->OnMessage(1001, [&](const PWeftTaskControl&, TWeftMessage& M) {
            std::lock_guard<std::mutex> G(Lock);
            Sent << M.MsgData.AsString();
        });
        PWeftBackgroundWorker Cycle = Parallel::BackgroundWorker()->NumTasks(1)->TaskConfig(Config)->Execute(
            [&](const PWeftWorkItem& Item) { Result = C.Call(Item); });
        Cycle->Schedule(Cycle->CreateWorkItem(TWeftValue(0)));
        EXPECT_TRUE(RunMessageLoopUntil(
            [&] {
                std::lock_guard<std::mutex> G(Lock);
                return Result >= 0 && !Sent.isEmpty();
            },
            30000));
        RunMessageLoopUntil([] { return false; }, 100);  // any text after it
        Cycle->Terminate(INFINITE);
        Cycle.reset();
        EXPECT_EQ(Result, C.Result);
        std::lock_guard<std::mutex> G(Lock);
        ASSERT_EQ(Sent.size(), 1) << S(Sent);
        EXPECT_TRUE(Sent.first().startsWith(C.Start)) << S(Sent);
        EXPECT_TRUE(D.Host.Log.isEmpty()) << S(D.Host.Log);
    }
}

// Only the text "true" makes the pass fetch the next message at once; a
// JSON Boolean reads "True", and the message waits for the next pass.
TEST(WorkerCalls, OnlyTheTextTrueAnnouncesMore)
{
    const struct {
        const char* HasMore;
        int Result;
    } Cases[] = {{R"("true")", 1}, {"true", 0}, {R"("True")", 0}, {R"("false")", 0}, {"false", 0}};
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    D.RunPass();  // connects and logs in
    ASSERT_FALSE(D.Session.AccessToken().isEmpty());
    int Id = 80;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.HasMore);
        QString Message = QStringLiteral(R"({"message_type": "vrk_club", "message_id": "%1", "hasMore": %2, "vrk_club": []})")
                              .arg(++Id)
                              .arg(QString::fromLatin1(C.HasMore));
        EXPECT_EQ(D.Worker->process_json(nullptr, Message), C.Result);
    }
    EXPECT_EQ(W.Service.State().Confirmations().size(), 5);
}

// "Saapumatta" shows what the service last counted: a count that fails
// between two that succeed leaves the earlier count in place, not 0.
TEST(WorkerCalls, AFailedMessageCountKeepsTheLastCount)
{
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    D.RunPass();  // logs in
    for (const char* Id : {"100000021", "100000022", "100000023"})
        W.Service.State().QueueMessage(W.Account, 0, QStringLiteral("vrk_club"), QJsonArray{Club(QString::fromLatin1(Id))});
    std::atomic<int> Counts{0};
    W.Service.BeforeEachCall([&](const QString& Path) {
        if (Path.endsWith(QStringLiteral("client/messagecount")) && ++Counts == 2)
            W.Service.FailNextCalls(1, 503, QByteArray(R"({"message": "Huolto."})"), QStringLiteral("client/messagecount"));
    });
    D.Host.WaitingShown.clear();
    EXPECT_EQ(D.RunPass(), 0);
    W.Service.BeforeEachCall(nullptr);
    EXPECT_EQ(Counts, 3);
    ASSERT_GE(D.Host.WaitingShown.size(), 3);
    EXPECT_EQ(D.Host.WaitingShown.mid(D.Host.WaitingShown.size() - 3), (QList<int>{2, 2, 0}));
    EXPECT_EQ(D.Worker->iWebViestitLkm, 0);
    EXPECT_EQ(D.Count(QStringLiteral("select count(*) from vrk_club where club_id between 100000021 and 100000023")), 3);
}

// A newly linked computer's first download is told complete only when the
// service says nothing waits: a count that fails after a message (an error
// status, a reply without a readable number) leaves the first download open,
// and the next pass fetches the rest and then tells it once.
TEST(WorkerCalls, AFailedCountDoesNotEndTheFirstDownload)
{
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    D.RunPass();  // logs in
    const QString Done = QStringLiteral("Ensimmäisen käyttökerran synkronointi Web -tulospalvelusta on valmis. Virkistä Navigaatiopuu!");
    const struct {
        int Status;
        const char* Body;
    } Cases[] = {
        {503, R"({"message": "Huolto."})"},
        {200, "{}"},
        {200, R"({"message_count": "monta"})"},
        {200, "<html>"},
    };
    int NextClub = 100000041;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Body);
        D.Session.SetFirstSyncDone(QStringLiteral("N"));
        D.Host.FirstSyncMarks = 0;
        D.Host.Dialogs.clear();
        const int FirstClub = NextClub;
        for (int K = 0; K < 3; ++K)
            W.Service.State().QueueMessage(W.Account, 0, QStringLiteral("vrk_club"),
                                           QJsonArray{Club(QString::number(NextClub++))});
        // After the first message: the count shown, then the count that
        // decides whether the first download is complete; the second fails.
        std::atomic<int> Counts{0};
        W.Service.BeforeEachCall([&](const QString& Path) {
            if (Path.endsWith(QStringLiteral("client/messagecount")) && ++Counts == 2)
                W.Service.FailNextCalls(1, C.Status, QByteArray(C.Body), QStringLiteral("client/messagecount"));
        });
        EXPECT_EQ(D.RunPass(), 0);
        W.Service.BeforeEachCall(nullptr);
        EXPECT_EQ(Counts, 2);
        EXPECT_EQ(W.Service.State().PendingCount(D.Client.ClientId), 2);
        EXPECT_EQ(D.Host.FirstSyncMarks, 0);
        EXPECT_EQ(D.Session.FirstSyncDone(), QStringLiteral("N"));
        EXPECT_FALSE(D.Host.Log.contains(Done)) << S(D.Host.Log);

        EXPECT_EQ(D.RunPass(), 0);
        EXPECT_EQ(W.Service.State().PendingCount(D.Client.ClientId), 0);
        EXPECT_EQ(D.Host.FirstSyncMarks, 1);
        EXPECT_EQ(D.Session.FirstSyncDone(), QStringLiteral("Y"));
        EXPECT_EQ(D.Host.Dialogs, QStringList{Done});
        EXPECT_EQ(D.Count(QStringLiteral("select count(*) from vrk_club where club_id between %1 and %2")
                              .arg(FirstClub)
                              .arg(NextClub - 1)),
                  3);
        D.Host.Log.clear();
    }
}

// Each upload builder is reached on the worker by its name and appends its
// table's record: a queued deletion as the short record of the table's key,
// a client message that is gone as nothing.
TEST(WorkerCalls, EachQueueTableHasItsNamedBuilder)
{
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    ASSERT_EQ(D.RunPass(), 0);  // connects
    using TBuilder = void (TformWorkerREST::*)(int, int64_t, int64_t, QString&, const QString&);
    const struct {
        TBuilder Builder;
        const char* List;
        const char* Key;
    } Cases[] = {
        {&TformWorkerREST::vrk_client_out, "clients", "client_id"},
        {&TformWorkerREST::vrk_event_out, "events", "event_id"},
        {&TformWorkerREST::vrk_controls_out, "controls", "control_id"},
        {&TformWorkerREST::vrk_course_out, "courses", "course_id"},
        {&TformWorkerREST::vrk_course_controls_out, "course_controls", "course_control_id"},
        {&TformWorkerREST::vrk_class_out, "classes", "class_id"},
        {&TformWorkerREST::vrk_class_course_out, "class_courses", "class_course_id"},
        {&TformWorkerREST::vrk_additional_class_out, "additional_classes", "additional_class_id"},
        {&TformWorkerREST::vrk_club_out, "clubs", "club_id"},
        {&TformWorkerREST::vrk_person_out, "persons", "person_id"},
        {&TformWorkerREST::vrk_special_cc_out, "special_ccs", "chip_id"},
        {&TformWorkerREST::vrk_rastilippu_entries_out, "rastilippu_entries", "rastilippu_entries_id"},
        {&TformWorkerREST::vrk_results_class_out, "results_classes", "results_class_id"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.List);
        QString Message;
        (D.Worker.get()->*C.Builder)(0, 5012, 77, Message, QStringLiteral("D"));
        EXPECT_TRUE(Message.endsWith(QStringLiteral(R"(\"%1\": [{\"client_message_id\": \"5012\", \"%2\": \"77\", \"repl_type\": \"D\"})")
                                         .arg(QLatin1String(C.List), QLatin1String(C.Key))))
            << Message.toStdString();
    }
    QString Message;
    D.Worker->client_message_out(0, 5013, 424242, Message);
    EXPECT_TRUE(Message.isEmpty()) << Message.toStdString();
}

// The tried counts are reset through the call's text parameter, which
// holds the procedure's message (empty when it has none).
TEST(WorkerCalls, TheTriedCountsAreResetThroughTheTextParameter)
{
    WebAccount W;
    WebDesk D(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    ASSERT_EQ(D.RunPass(), 0);  // connects
    D.Exec(QStringLiteral("execute procedure VRK_QUEUE('VRK_CLUB', 100000078, 'U')"));
    D.Exec(QStringLiteral("update vrk_data_replication set sync_tried_count = 5 where repl_status <> 'P'"));
    ASSERT_GT(D.Count(QStringLiteral("select count(*) from vrk_data_replication where sync_tried_count = 5")), 0);
    QString Text = QStringLiteral("ennen");
    D.Worker->resetSyncTriedCounts(Text);
    EXPECT_TRUE(Text.isEmpty()) << Text.toStdString();
    EXPECT_EQ(D.Count(QStringLiteral("select count(*) from vrk_data_replication where sync_tried_count <> 0 and repl_status <> 'P'")),
              0);
}
