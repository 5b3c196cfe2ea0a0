// The web worker's day log in the real program against the stand-in service
// on loopback: a fetch that gets no reply is logged at every cycle of the
// outage, a main-window download answered with an error status is no outage
// of its own, and a call of the pass that gets no reply (an upload, a
// confirmation) fails the pass at once with the transport's own text; a
// message whose confirmation got no reply is confirmed from its record when
// it comes again.

#include "tests/sync/WebProgram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace webprogram;

const QString FetchFailed = QStringLiteral("json_rest_in Execute exception");
const QString PassFailed = QStringLiteral("Web -synkronointi epäonnistui.");

// Nothing but the texts of the calls: no line of a service that went away
// or came back, and no second line explaining a failure.
void ExpectOnlyTheCallsOwnTexts(const QStringList& Texts)
{
    for (const QString& T : Texts) {
        EXPECT_FALSE(T.startsWith(QStringLiteral("Yhteys Web -tulospalveluun"))) << S(T);
        EXPECT_FALSE(T.contains(QStringLiteral("Tarkempi virhe"))) << S(T);
    }
}

class WebDayLogProcess : public WebProgram {
protected:
    // The paths of the calls that reached the service's door, in order
    // (those it was told to fail too).
    QStringList Paths()
    {
        std::lock_guard<std::mutex> G(FPathsLock);
        return FPaths;
    }
    void RecordPaths()
    {
        Service.BeforeEachCall([this](const QString& Path) {
            std::lock_guard<std::mutex> G(FPathsLock);
            FPaths << Path;
        });
    }
    void TearDown() override { Service.BeforeEachCall(nullptr); }
    // The worker has logged in and fetches.
    ::testing::AssertionResult WorkerFetches()
    {
        if (WaitUntil([&] { return Calls(QStringLiteral("web/message")) > 0; }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no fetch: " << S(p.DayLog());
    }
    // A call of the pass to Resource gets no reply, the service never having
    // handled it: the pass fails at once, with the transport's text in the
    // day log, and the next call of Resource comes only after a new login.
    void ExpectThePassFailedAtOnce(const QString& Resource)
    {
        ASSERT_TRUE(WaitUntil([&] { return DayLogTexts(p).contains(PassFailed); }, 30000)) << S(p.DayLog());
        const QStringList Texts = DayLogTexts(p);
        const qsizetype Failed = Texts.indexOf(PassFailed);
        ASSERT_GT(Failed, 0);
        const QString Cause = Texts[Failed - 1];
        EXPECT_TRUE(Cause.startsWith(QStringLiteral("Error sending data to https://127.0.0.1:"))) << S(Cause);
        EXPECT_TRUE(Cause.contains(Resource + QStringLiteral(": "))) << S(Cause);
        ExpectOnlyTheCallsOwnTexts(Texts);

        ASSERT_TRUE(WaitUntil([&] { return Paths().filter(Resource).size() >= 2; }, 30000))
            << S(Paths().join(QLatin1Char(' ')));
        const QStringList All = Paths();
        qsizetype First = -1, Second = -1;
        for (qsizetype K = 0; K < All.size(); ++K) {
            if (!All[K].endsWith(Resource))
                continue;
            (First < 0 ? First : Second) = K;
            if (Second >= 0)
                break;
        }
        EXPECT_FALSE(All.mid(First + 1, Second - First - 1).filter(QStringLiteral("client/login")).isEmpty())
            << S(All.join(QLatin1Char(' ')));
    }

private:
    std::mutex FPathsLock;
    QStringList FPaths;
};

QJsonObject Club(const char* Id)
{
    const char* T = "2026-06-01T18:00:00";
    return QJsonObject{{"club_id", Id}, {"event_series_id", "7"}, {"club_name", "OK Testi"}, {"inserted", T}, {"updated", T}};
}

}  // namespace

// While the service does not answer the worker's fetch, every cycle logs its
// failed fetch, and the service coming back is not logged either.
TEST_F(WebDayLogProcess, EveryCycleOfAnOutageLogsItsFailedFetch)
{
    LinkToAccount(QJsonObject{});
    UseService();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WorkerFetches());
    Service.DropNextReplies(QStringLiteral("web/message"), 1000000);
    EXPECT_TRUE(WaitUntil([&] { return DayLogTexts(p).count(FetchFailed) >= 3; }, 30000)) << S(p.DayLog());
    Service.DropNextReplies(QStringLiteral("web/message"), 0);
    const int Before = Calls(QStringLiteral("web/message"));
    ASSERT_TRUE(WaitUntil([&] { return Calls(QStringLiteral("web/message")) >= Before + 2; }, 20000)) << S(p.DayLog());
    ExpectOnlyTheCallsOwnTexts(DayLogTexts(p));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The calendar answered with 503 shows its warning, the red pane and its
// failure box; the worker, whose calls go on being answered, logs no outage.
TEST_F(WebDayLogProcess, ACalendarAnsweredWithAnErrorStatusIsNoOutage)
{
    LinkToAccount(QJsonObject{});
    UseService();
    Service.FailNextCalls(1, 503, QByteArray("<html>Service Unavailable</html>"), QStringLiteral("client/getevents"));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WaitForBox(QStringLiteral("Tapahtumien haku epäonnistui."))) << S(p.DialogLog()) << S(p.DayLog());
    EXPECT_EQ(BoxesStartingWith(p, QStringLiteral("Ei yhteyttä Web -tulospalveluun.")), 1) << S(p.DialogLog());
    const int Before = Calls(QStringLiteral("web/message"));
    ASSERT_TRUE(WaitUntil([&] { return Calls(QStringLiteral("web/message")) >= Before + 2; }, 20000)) << S(p.DayLog());
    ExpectOnlyTheCallsOwnTexts(DayLogTexts(p));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// An upload batch whose connection the service drops fails the pass with the
// transport's text; the rows go with a later pass.
TEST_F(WebDayLogProcess, AnUploadWithoutAReplyFailsThePassWithTheTransportsText)
{
    p.Exec(QStringLiteral("insert into vrk_person (person_id, event_series_id, person_name, person_sex, web_show, print_receipt, "
                          "do_sync, inserted, updated) values (300000001, 7, 'Henkilö 1', 'M', 'K', 'E', 'K', current_timestamp, "
                          "current_timestamp);"));
    LinkToAccount(QJsonObject{});
    UseService();
    RecordPaths();
    Service.FailNextCalls(1, 500, QByteArray(), QStringLiteral("client/message"));
    Service.DropNextReplies(QStringLiteral("client/message"), 1);
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ExpectThePassFailedAtOnce(QStringLiteral("client/message")));
    EXPECT_TRUE(WaitUntil([&] { return !Service.State().UploadedRecords().isEmpty(); }, 30000));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// A confirmation whose connection the service drops before it handled it
// fails the pass at once, not sent again in the same pass. The message comes
// again with the next fetch and is confirmed from its record: stored once,
// confirmed once.
TEST_F(WebDayLogProcess, AConfirmationWithoutAReplyFailsThePassAndTheMessageIsConfirmedWhenItComesAgain)
{
    const int64_t Account = LinkToAccount(QJsonObject{});
    UseService();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(WorkerFetches());
    RecordPaths();
    Service.FailNextCalls(1, 500, QByteArray(), QStringLiteral("web/confirmation"));
    Service.DropNextReplies(QStringLiteral("web/confirmation"), 1);
    Service.State().QueueMessage(Account, 0, QStringLiteral("vrk_club"), QJsonArray{Club("100000040")});
    ASSERT_NO_FATAL_FAILURE(ExpectThePassFailedAtOnce(QStringLiteral("web/confirmation")));
    ASSERT_TRUE(WaitUntil([&] { return Service.State().PendingCount(5) == 0; }, 30000)) << S(p.DayLog());
    const auto Confirmations = Service.State().Confirmations();
    ASSERT_EQ(Confirmations.size(), 1);  // the first never reached the service
    EXPECT_EQ(Confirmations[0].value("processed").toArray().size(), 1);
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from vrk_club where club_id = 100000040")).toInt(), 1);
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from vrk_web_message_in where message_type = 'vrk_club' and confirmed is not null")).toInt(), 1);
}
