// The real program on an event database damaged in one of the ways a disk or
// a crash damages a file: cut to half its size, 200 random bytes over the
// runs' records, over the engine's own tables (which columns each table has,
// the stored procedures), one random byte in every page, a page of runs
// zeroed, the page inventory overwritten (also only past the file's pages),
// the header overwritten. Whenever the engine meets the damage (at the start or
// while cards are read), the desk names it in Finnish with the repair advice,
// never closes itself as for a fault of its own, keeps the reads it holds and
// stores nothing more into the damaged file.

#include "resources/MainWindowTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/FirebirdServer.h"
#include "tests/system/Scenario.h"
#include "tests/system/SelfServiceDesk.h"

#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kFirstCard = 630000;
constexpr int kStoredBefore = 20;
constexpr int kReadAfter = 3;
constexpr qint64 kPageSize = 8192;
constexpr char kPageTypeData = 5;

QByteArray RandomBytes(int Count)
{
    QRandomGenerator random(51);
    QByteArray b(Count, '\0');
    for (char& c : b)
        c = char(random.bounded(256));
    return b;
}

// The engine's own tables the damage goes over: the columns of every table,
// and the stored procedures.
constexpr int kRelationFields = 5;
constexpr int kProcedures = 26;

// 200 random bytes near the end of the first data page of a table, where
// its records lie.
void BytesOverRecords(QFile& File, qint64 Page)
{
    File.seek((Page + 1) * kPageSize - 1200);
    File.write(RandomBytes(200));
}

// The first data page of a table (its relation id at the data page's
// offset 20), -1 when there is none.
qint64 FirstDataPage(QFile& File, int RelationId)
{
    for (qint64 page = 0; page * kPageSize < File.size(); ++page) {
        File.seek(page * kPageSize);
        const QByteArray head = File.read(24);
        if (head.size() == 24 && head[0] == kPageTypeData && (uchar(head[20]) | uchar(head[21]) << 8) == RelationId)
            return page;
    }
    return -1;
}

struct TDamage {
    const char* Name;
    // Damages the file; RunsRelation is the relation id of the runs' table.
    std::function<void(QFile&, int)> Apply;
};

const TDamage Damages[] = {
    {"TruncatedToHalf", [](QFile& f, int) { f.resize(f.size() / 2); }},
    {"RandomBytesOverRuns", [](QFile& f, int runs) { BytesOverRecords(f, FirstDataPage(f, runs)); }},
    // The engine's validation stops on these ("Error during scan of table"),
    // with no summary of errors after it.
    {"RandomBytesOverTheTablesColumns", [](QFile& f, int) { BytesOverRecords(f, FirstDataPage(f, kRelationFields)); }},
    {"OneRandomByteInEveryPage",
     [](QFile& f, int) {
         QRandomGenerator random(7);
         for (qint64 page = 0; page * kPageSize < f.size(); ++page) {
             f.seek(page * kPageSize + random.bounded(int(kPageSize)));
             f.write(QByteArray(1, char(random.bounded(256))));
         }
     }},
    // Stored procedures the engine cannot read, met as the desk calls them.
    {"RandomBytesOverTheProcedures", [](QFile& f, int) { BytesOverRecords(f, FirstDataPage(f, kProcedures)); }},
    {"ZeroedPageOfRuns",
     [](QFile& f, int runs) {
         f.seek(FirstDataPage(f, runs) * kPageSize);
         f.write(QByteArray(kPageSize, '\0'));
     }},
    {"PageInventory",
     [](QFile& f, int) {
         f.seek(kPageSize + 64);
         f.write(RandomBytes(200));
     }},
    // Over the inventory's marks of pages past the file's end: the read-only
    // validation only warns of the inventory.
    {"PageInventoryPastTheFile",
     [](QFile& f, int) {
         f.seek(kPageSize + 1024);
         f.write(RandomBytes(4096));
     }},
    {"Header",
     [](QFile& f, int) {
         f.seek(0);
         f.write(RandomBytes(200));
     }},
};

// Damages the database file at Path (reached as Database, with Password)
// and runs the desk on it: the damage is named, never as an unexpected
// fault, and the read the desk held before is held still.
void DeskOnDamagedFile(const TDamage& Damage, const QString& Path, const QString& Database, const QString& Password)
{
    TSelfServiceDesk s;
    TProgramUnderTest& desk = s.Desk;
    s.Prepare(Database, kFirstCard, kStoredBefore + kReadAfter + 1, Password);
    const TReadBatch before = StoreReads(s.Login, kFirstCard, kStoredBefore);
    ASSERT_TRUE(before.Error.isEmpty()) << before.Error.toStdString();
    AcceptRuns(s.Login, before.Ids);
    // A read an earlier run of the desk could not store, waiting in its file.
    const int heldCard = kFirstCard + kStoredBefore + kReadAfter;
    const QString held = CourseAChip(heldCard, 0);
    desk.Home.Write(QStringLiteral("luennat_tallentamatta.txt"), held.toUtf8() + '\n');
    const int runs = ValueOf(s.Login, QStringLiteral("select RDB$RELATION_ID from RDB$RELATIONS where "
                                                     "RDB$RELATION_NAME = 'VRK_RESULTS_CLASS'")).toInt();
    {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        Damage.Apply(f, runs);
    }

    const bool started = s.Start();
    const QString damaged = txt::DbCauseDamaged.arg(Database);
    const auto named = [&] { return desk.DialogLog().contains(damaged); };
    // Cards read while the desk runs: each is stored or kept, or the desk
    // has named the damage.
    for (int card = kFirstCard + kStoredBefore; started && card < heldCard && desk.Running(); ++card) {
        s.Read(card);
        const QString kept = txt::ChipReadKept.arg(card);
        EXPECT_TRUE(WaitFor([&] { return !desk.Running() || desk.DayLog().contains(kept) || s.Finished(card); }, 30000))
            << "card " << card << " neither stored nor kept\n" << desk.DayLog().toStdString();
        if (desk.DayLog().contains(kept)) {
            EXPECT_TRUE(QString::fromUtf8(desk.Home.Read(QStringLiteral("luennat_tallentamatta.txt")))
                            .contains(QStringLiteral("\"%1\"").arg(card)));
        }
    }
    EXPECT_TRUE(WaitFor(named, 10000)) << "started: " << started << "\n" << desk.DialogLog().toStdString() << "\n"
                                       << desk.DayLog().toStdString() << "\n" << desk.ErrorOutput().toStdString();
    const QString boxes = desk.DialogLog();
    EXPECT_FALSE(boxes.contains(QStringLiteral("Yllättävä virhetilanne"))) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(txt::CloseQuestion)) << boxes.toStdString();
    // The read the desk held before is held still.
    EXPECT_TRUE(QString::fromUtf8(desk.Home.Read(QStringLiteral("luennat_tallentamatta.txt"))).contains(held));
    // A start that met the damage ends, as a start without its database does.
    if (started && desk.Running())
        EXPECT_TRUE(desk.QuitAndWait()) << desk.LastError().toStdString();
    else
        EXPECT_TRUE(desk.WaitEnded(20000));
}

class DamagedFileProcess : public ::testing::TestWithParam<TDamage> {};

}  // namespace

TEST_P(DamagedFileProcess, TheDeskNamesTheDamageKeepsItsReadsAndDoesNotCloseAsForAFault)
{
    TestDatabase db;
    DeskOnDamagedFile(GetParam(), db.Path(), db.Path(), QString());
}

// On a server the desk does not look at the file before opening it (the
// server's disk is not its to look at): the damage is named as the engine
// meets it.
TEST(DamagedFileOnServer, RandomBytesOverRunsAreNamedAsTheServerMeetsThem)
{
    if (!TFirebirdServer::Installed())
        GTEST_SKIP() << "no Firebird server installed";
    TFirebirdServer server;
    const QString path = server.CopyEventDatabase();
    DeskOnDamagedFile(Damages[1], path, server.Remote(path), TFirebirdServer::Password());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileProcess, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<TDamage>& i) { return std::string(i.param.Name); });
