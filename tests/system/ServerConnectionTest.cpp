// The data module on a database served by a Firebird server (DB_NAME in the
// "host/port:path" form) while a second desk's connection stores reads into
// the same database at the same moment.

#include "data/vrkDataModule.h"
#include "data/vrkDbMethod.h"
#include "app/vrkMainForm.h"
#include "tests/support/DataModuleFixture.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/CommitAnswerLoss.h"
#include "tests/support/FirebirdServer.h"
#include "tests/system/CardReads.h"

#include <QSet>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <memory>
#include <thread>

namespace {

class ServerConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Server = std::make_unique<TFirebirdServer>(); }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        Path = Server->CopyEventDatabase();
        formMain->s_db_name = Server->Remote(Path);
        formMain->s_db_user_name = TFirebirdServer::User();
        formMain->s_db_password = TFirebirdServer::Password();
        ASSERT_TRUE(F.Connect());
        LoadFixtureEvent(Login());
        formMain->nCurrentProcessedEvent = 100;
        formMain->nCurrentProcessedEventS = 1;
    }

    TDeskLogin Login() const { return {Server->Remote(Path), TFirebirdServer::User(), TFirebirdServer::Password()}; }
    // Runs Round with the data module connected through a relay of its own
    // that can lose a commit's answer; when the round has not ended within
    // BoundMs every connection through the relay is cut.
    void OverRelay(int BoundMs, const std::function<void(TCommitAnswerLoss&)>& Round);

    static std::unique_ptr<TFirebirdServer> Server;
    DataModuleFixture F;
    QString Path;
};
std::unique_ptr<TFirebirdServer> ServerConnection::Server;

}  // namespace

TEST_F(ServerConnection, TwoDesksStoreReadsAtTheSameTimeWithoutLosingOneOrALockError)
{
    constexpr int kReads = 60;
    std::latch go(2);
    TReadBatch other;
    std::thread desk([&] { other = StoreReads(Login(), 200000, kReads, &go); });
    go.arrive_and_wait();
    QSet<qint64> ids;
    QStringList messages;
    for (int i = 0; i < kReads; ++i) {
        int64_t id = 0;
        QString wasInForest, message, flag;
        F.Module->insertResultsClass(CourseAChip(100000 + i, i), QStringLiteral("E"), QString(), QString(), id, wasInForest, message, flag);
        if (!message.isEmpty())
            messages << message;
        ids.insert(id);
    }
    desk.join();

    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(other.Error.isEmpty()) << other.Error.toStdString();
    for (qint64 id : other.Ids)
        ids.insert(id);
    ids.remove(0);
    EXPECT_EQ(ids.size(), 2 * kReads);
    EXPECT_EQ(F.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100")).toInt(), 2 * kReads);
    // every read was evaluated against the courses, not merely stored
    EXPECT_EQ(F.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100 and STATUS = '0' "
                                     "and cast(TIME_SEC as integer) = 2400")).toInt(),
              2 * kReads);
    EXPECT_TRUE(F.Messages(QStringLiteral("Error")).isEmpty()) << F.Messages(QStringLiteral("Error")).join('\n').toStdString();
}

namespace {

// Runs Step; when it has not ended within BoundMs every connection through
// Wire is cut, so that a desk waiting on the relay (or on the server behind
// it) fails rather than waits for good. False then.
bool EndsWithin(TCommitAnswerLoss& Wire, int BoundMs, const std::function<void()>& Step)
{
    std::mutex lock;
    std::condition_variable ended;
    bool done = false, cut = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> l(lock);
        if (!ended.wait_for(l, std::chrono::milliseconds(BoundMs), [&] { return done; })) {
            cut = true;
            Wire.CutEverything();
        }
    });
    Step();
    {
        std::lock_guard<std::mutex> l(lock);
        done = true;
    }
    ended.notify_all();
    watch.join();
    return !cut;
}

}  // namespace

void ServerConnection::OverRelay(int BoundMs, const std::function<void(TCommitAnswerLoss&)>& Round)
{
    TCommitAnswerLoss wire(Server->Port());
    const bool ended = EndsWithin(wire, BoundMs, [&] {
        F.Module->Disconnect();
        formMain->s_db_name = wire.Remote(Path);
        ASSERT_TRUE(F.Connect());
        Round(wire);
    });
    EXPECT_TRUE(ended) << "the round did not end within " << BoundMs / 1000
                       << " s: every connection through the relay was cut";
    F.Module->Disconnect();
}

// The network fails at the commit of a card read: the desk attaches again
// and the read is stored once, whether the server took the commit before
// the connection went (the read must not be run again), not at all (it
// must), or only after the desk attached again and looked (the old
// connection's transaction still active then: the look must wait for it
// rather than take the read as not stored; when the commit comes later
// than the look may wait, the store fails and tells so, and the read is
// not stored again: it is kept, see below).
TEST_F(ServerConnection, AReadWhoseCommitLostItsAnswerIsStoredOnce)
{
    using TFate = TCommitAnswerLoss::TFate;
    // (a read, its reconnection and the looks afterwards take seconds)
    constexpr int kRoundBoundMs = 90000;
    const struct {
        TFate Fate;
        int LateMs;
        int Card;
        bool LookGivesUp;
        const char* Trace;
    } rounds[] = {
        {TFate::Taken, 0, 310001, false, "the server committed"},
        {TFate::Dropped, 0, 310002, false, "the commit never reached the server"},
        {TFate::TakenLate, 3000, 310003, false, "the server took the commit 3 s after the desk lost it"},
        // (past the 10 s a locked row is waited for)
        {TFate::TakenLate, 13000, 310004, true, "the server took the commit 13 s after the desk lost it"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.Trace);
        OverRelay(kRoundBoundMs, [&](TCommitAnswerLoss& wire) {
            const int card = round.Card;
            wire.CutAtNextCommit(round.Fate, round.LateMs);
            TDataModule1::TStoredRead read;
            F.Module->storeCardRead(CourseAChip(card, 1), read, nullptr);
            EXPECT_EQ(wire.Cuts(), 1);
            // (a run stored again shows only once the late commit is taken too)
            EXPECT_TRUE(wire.LateCommitsTaken(15000));
            EXPECT_EQ(F.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100 and CONTROL_CARD = '%1'")
                                  .arg(card))
                          .toInt(),
                      1);
            if (round.LookGivesUp) {
                EXPECT_TRUE(read.message.contains(txt::DbCommitUnknown)) << read.message.toStdString();
                EXPECT_TRUE(F.Messages(QStringLiteral("Error")).join('\n').contains(txt::DbCommitUnknown))
                    << F.LogLines().join('\n').toStdString();
                return;
            }
            EXPECT_TRUE(read.message.isEmpty()) << read.message.toStdString();
            EXPECT_NE(read.resultsClassId, 0);
            EXPECT_EQ(F.Value(QStringLiteral("select CONTROL_CARD from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1")
                                  .arg(read.resultsClassId))
                          .toString(),
                      QString::number(card));
            EXPECT_TRUE(F.Messages(QStringLiteral("Warning")).join('\n').contains(txt::DbReconnected.arg(QStringLiteral("insertResultsClass"))))
                << F.LogLines().join('\n').toStdString();
        });
    }
}

// A read whose store gave up looking (the server had not taken the lost
// commit within the look's wait) is kept, and the desk offers it again by
// itself a few seconds later. The server may take the old commit only then,
// or never: the read is stored again only once it is found not stored,
// kept while that cannot be told, and dropped as stored when the old
// commit landed after all.
TEST_F(ServerConnection, AKeptReadWhoseCommitIsUnknownIsStoredAgainOnlyWhenItDidNotLand)
{
    using TFate = TCommitAnswerLoss::TFate;
    constexpr int kRoundBoundMs = 120000;
    // (the reader form asks for a due kept read every 5 s; asked every
    // second here, the retry comes as soon as the read is due)
    constexpr int kTickMs = 1000;
    const struct {
        bool CheckIn;  // the start desk's store of a check-in, else a finish read
        TFate Fate;
        int LateMs;
        int Card;
        bool Landed;
        bool LookedAgain;
        const char* Trace;
    } rounds[] = {
        // the store's look gives up at about 10 s, the retry comes at about
        // 15 s and its look waits for the old transaction
        {false, TFate::TakenLate, 19000, 310011, true, false, "the server took the commit while the retry looked"},
        {false, TFate::TakenLate, 28000, 310012, true, true,
         "the server took the commit after the retry's look gave up too"},
        {false, TFate::DroppedLate, 13000, 310013, false, false, "the server rolled the transaction back after the look"},
        {true, TFate::TakenLate, 19000, 310014, true, false, "a check-in: the server took the commit while the retry looked"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.Trace);
        OverRelay(kRoundBoundMs, [&](TCommitAnswerLoss& wire) {
            const QString chip = CourseAChip(round.Card, 1);
            const QString card = QString::number(round.Card);
            // The read's store as the finish dialog or the check-in dialog
            // makes it; the failure text.
            const auto store = [&](const QString& Read) {
                if (!round.CheckIn) {
                    TDataModule1::TStoredRead read;
                    F.Module->storeCardRead(Read, read, nullptr);
                    return read.message;
                }
                int64_t id = 0;
                QString wasInForest, message, flag;
                F.Module->insertResultsClass(Read, QStringLiteral("K"), QString(), QString(), id, wasInForest, message, flag);
                return message;
            };
            wire.CutAtNextCommit(round.Fate, round.LateMs);
            const QString failure = store(chip);
            ASSERT_TRUE(failure.contains(txt::DbCommitUnknown)) << failure.toStdString();
            ASSERT_TRUE(F.Module->KeptReads().contains(chip));

            // The reader's timer: a due kept read is dispatched as a card
            // read, whose dialog stores it as it stored the read.
            QStringList retried;
            for (int waited = 0; F.Module->KeptReads().contains(chip) && waited < 60000; waited += kTickMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
                const QString kept = F.Module->TakeKeptRead();
                if (kept.isEmpty())
                    continue;
                retried << kept;
                const QString again = store(kept);
                EXPECT_TRUE(again.isEmpty()) << again.toStdString();
            }
            EXPECT_TRUE(wire.LateCommitsTaken(15000));
            EXPECT_FALSE(F.Module->KeptReads().contains(chip));
            EXPECT_EQ(F.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100 and CONTROL_CARD = '%1'")
                                  .arg(card))
                          .toInt(),
                      1);
            const QString log = F.LogLines().join('\n');
            if (round.Landed) {
                EXPECT_TRUE(retried.isEmpty());
                EXPECT_TRUE(F.Messages(QStringLiteral("Information")).contains(txt::ChipReadKeptLanded.arg(card))) << log.toStdString();
            } else {
                EXPECT_EQ(retried, QStringList{chip});
            }
            EXPECT_EQ(F.Messages(QStringLiteral("Warning")).contains(txt::ChipReadKeptCommitUnknown.arg(card)), round.LookedAgain)
                << log.toStdString();
        });
    }
}

TEST_F(ServerConnection, AWrongPasswordIsRefusedByTheServer)
{
    TFbConnection con;
    con.DatabaseName = Server->Remote(Path);
    con.UserName = TFirebirdServer::User();
    con.Password = QStringLiteral("wrong");
    EXPECT_ANY_THROW(con.Open());
}

// The look for a commit whose answer was lost runs on the method's own
// transaction waiting for other transactions' rows (record version off);
// afterwards that transaction starts reading past them again (record version
// on), whether the look found the work stored or failed.
TEST_F(ServerConnection, TheLostCommitLookPutsTheRecordVersionModeBack)
{
    for (const bool lookFails : {false, true}) {
        SCOPED_TRACE(lookFails ? "the look fails" : "the look finds the work stored");
        TCommitAnswerLoss wire(Server->Port());
        TFbConnection connection;
        connection.DatabaseName = wire.Remote(Path);
        connection.UserName = TFirebirdServer::User();
        connection.Password = TFirebirdServer::Password();
        TFbTransaction transaction;
        transaction.SetConnection(&connection);
        bool looked = false, lookRecordVersion = true;
        TDbMethodOptions options;
        options.StoredAfterAll = [&] {
            looked = true;
            lookRecordVersion = transaction.RecordVersion;
            if (lookFails)
                throw EDatabaseError(QStringLiteral("The look could not read."));
            return true;
        };
        QString failure;
        const bool ended = EndsWithin(wire, 60000, [&] {
            connection.Open();
            wire.CutAtNextCommit(TCommitAnswerLoss::TFate::Taken);
            failure = RunDbMethod(QStringLiteral("storeTest"), transaction, [] {}, options);
        });
        ASSERT_TRUE(ended);
        ASSERT_TRUE(looked);
        EXPECT_FALSE(lookRecordVersion) << "the look waits for the old connection's transaction";
        EXPECT_EQ(failure.contains(txt::DbCommitUnknown), lookFails) << failure.toStdString();
        EXPECT_TRUE(transaction.RecordVersion);
        connection.Close();
    }
}
