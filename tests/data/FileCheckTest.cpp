// The check of the event database file: the engine's full validation of a
// copy, in a child process, while the file itself can be opened. A report
// that stops, fails or crashes names the file damaged, not only a report
// with a summary of errors, and so does one that warns of the page
// inventory; damage of the kinds a disk leaves is found, at the start too.

#include "data/vrkDbFileCheck.h"
#include "platform/database/FbConnection.h"
#include "platform/database/FbQuery.h"
#include "platform/ui/Dialogs.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr qint64 kPageSize = 8192;
constexpr char kPageTypeData = 5;
constexpr int kRelationFields = 5;  // the engine's table of every table's columns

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

QByteArray RandomBytes(QRandomGenerator& Random, int Count)
{
    QByteArray b(Count, '\0');
    for (char& c : b)
        c = char(Random.bounded(256));
    return b;
}

// Random bytes in the middle of the page inventory (page 1), past the marks
// of the pages the file holds: the inventory marks pages in use far past the
// file's end. The read-only validation counts only inventory page warnings;
// a full one fails with "File size is less than expected".
void InventoryPastTheFile(QFile& File)
{
    QRandomGenerator random(51);
    File.seek(kPageSize + 1024);
    File.write(RandomBytes(random, 4096));
}

struct TFileCase {
    const char* What;
    std::function<void(QFile&)> Damage;  // none: the file as built
    TDbFileCheck::TState Verdict;
};

const TFileCase FileCases[] = {
    {"sound file", nullptr, TDbFileCheck::fcSound},
    {"200 random bytes over the records of the engine's table of columns",
     [](QFile& f) {
         QRandomGenerator random(51);
         f.seek((FirstDataPage(f, kRelationFields) + 1) * kPageSize - 1200);
         f.write(RandomBytes(random, 200));
     },
     TDbFileCheck::fcDamaged},
    {"one random byte in every page",
     [](QFile& f) {
         QRandomGenerator random(7);
         for (qint64 page = 0; page * kPageSize < f.size(); ++page) {
             f.seek(page * kPageSize + random.bounded(int(kPageSize)));
             f.write(RandomBytes(random, 1));
         }
     },
     TDbFileCheck::fcDamaged},
    {"page inventory overwritten",
     [](QFile& f) {
         QRandomGenerator random(51);
         f.seek(kPageSize + 64);
         f.write(RandomBytes(random, 200));
     },
     TDbFileCheck::fcDamaged},
    {"page inventory overwritten past the file's pages", InventoryPastTheFile, TDbFileCheck::fcDamaged},
};

// The lines of /proc/<pid>/maps naming the engine's lock memory ("fb_lock_"
// files in a lock folder).
QStringList LockMemoryOf(pid_t Pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains("/fb_lock_"))
            files << QString::fromUtf8(line.mid(slash));
    }
    return files;
}

// This test program's child running the validation, caught and stopped
// (SIGSTOP: it gets no processor time, as on a machine busy with others)
// once its engine holds the file (its lock memory mapped) when Attached is
// set; 0 when the validation ended before it could be caught.
pid_t StopValidation(bool Attached)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (!text.contains("(gfix)") || fields.value(1).toInt() != ::getpid())
                continue;
            while (Attached && LockMemoryOf(pid).isEmpty()) {
                if (!QFile::exists(QStringLiteral("/proc/%1/maps").arg(pid)))
                    return 0;
            }
            ::kill(pid, SIGSTOP);
            // (a validation that ended meanwhile is a zombie left to its parent)
            QFile again(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!again.open(QIODevice::ReadOnly) || again.readAll().contains(") Z"))
                return 0;
            return pid;
        }
        QThread::usleep(200);
    }
    return 0;
}

}  // namespace

TEST(DbFileCheck, TheValidationsReportReadsAsDamageWheneverItDidNotEndClean)
{
    const struct {
        const char* What;
        QString Output;
        int ExitCode;
        bool Damage;
    } cases[] = {
        {"clean", QString(), 0, false},
        {"warnings only", QStringLiteral("Summary of validation errors\n\tNumber of record level warnings\t: 1\n"), 0, false},
        // what a killed program leaves: pages it took and never linked in,
        // index and pointer pages
        {"orphan pages", QStringLiteral("Summary of validation errors\n\tNumber of database page warnings\t: 19\n"), 0, false},
        {"a killed program's index and pointer pages",
         QStringLiteral("Summary of validation errors\n\tNumber of index page warnings\t: 923\n"
                        "\tNumber of pointer page warnings\t: 5\n\tNumber of database page warnings\t: 3127\n"),
         0, false},
        // an inventory whose counts disagree with the pages it marks in use
        {"inventory page warnings",
         QStringLiteral("Summary of validation errors\n\tNumber of inventory page warnings\t: 1\n"), 0, true},
        {"inventory and orphan page warnings",
         QStringLiteral("Summary of validation errors\n\tNumber of database page warnings\t: 2\n"
                        "\tNumber of inventory page warnings\t: 2\n"),
         0, true},
        {"errors counted",
         QStringLiteral("Summary of validation errors\n\n\tNumber of record level errors\t: 1\n"
                        "\tNumber of record level warnings\t: 1\n"),
         0, true},
        {"stopped in a system table",
         QStringLiteral("Error during scan of table 2 (RDB$FIELDS)\n-internal Firebird consistency check (cannot find "
                        "tip page (165), file: tra.cpp line: 2347)\n"),
         1, true},
        {"failed without a word", QString(), 1, true},
        {"crashed", QStringLiteral("Summary of validation errors\n"), -1, true},
    };
    for (const auto& c : cases) {
        const QString damage = ValidationDamage(c.Output, c.ExitCode);
        EXPECT_EQ(!damage.isEmpty(), c.Damage) << c.What << ": " << damage.toStdString();
    }
    EXPECT_EQ(ValidationDamage(QStringLiteral("Summary of validation errors\n\tNumber of record level errors\t: 1\n"
                                              "\tNumber of record level warnings\t: 1\n"),
                               0),
              QStringLiteral("Number of record level errors : 1"));
    EXPECT_EQ(ValidationDamage(QStringLiteral("Summary of validation errors\n\tNumber of database page errors\t: 3\n"
                                              "\tNumber of database page warnings\t: 2\n"
                                              "\tNumber of inventory page warnings\t: 1\n"),
                               0)
                  .toStdString(),
              "Number of database page errors : 3; Number of inventory page warnings : 1");
}

TEST(DbFileCheck, DamageOfTheKindsADiskLeavesIsFound)
{
    for (const TFileCase& c : FileCases) {
        SCOPED_TRACE(c.What);
        TestDatabase db;
        if (c.Damage) {
            QFile f(db.Path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            c.Damage(f);
        }
        TDbFileCheck check;
        check.Begin(db.Path(), QStringLiteral("SYSDBA"));
        ASSERT_TRUE(check.Wait(90000));
        EXPECT_EQ(check.State(), c.Verdict) << check.Damage().toStdString() << check.Note().toStdString();
        EXPECT_EQ(check.Damage().isEmpty(), c.Verdict != TDbFileCheck::fcDamaged);
    }
}

// The start on a file whose page inventory the read-only validation only
// warns about: the file is named damaged with the validation's words and
// not opened, where a sound file is opened with the connection's line alone.
TEST(DbFileCheck, TheStartNamesAFileWithAWarnedPageInventoryDamaged)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "inventory past the file's pages" : "sound file");
        DataModuleFixture f;
        const QString db = f.Db.Path();
        if (damaged) {
            QFile file(db);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            InventoryPastTheFile(file);
        }
        QStringList boxes;
        SetMessageBoxHook([&](const TMessageBoxRequest& r) {
            boxes << r.Text;
            return IDOK;
        });
        // as the start does: the verdict on a small file, then the connection
        const bool refused = f.Module->FileFoundDamaged() || !f.Connect();
        SetMessageBoxHook(nullptr);
        const QString information = f.Messages(QStringLiteral("Information")).join(QLatin1Char('\n'));
        const QString errors = f.Messages(QStringLiteral("Error")).join(QLatin1Char('\n'));
        EXPECT_EQ(refused, damaged) << errors.toStdString();
        if (!damaged) {
            EXPECT_EQ(f.Messages(QStringLiteral("Information")), QStringList({txt::DbConnected})) << information.toStdString();
        }
        if (damaged) {
            EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(),
                      (txt::DbConnectFailed + QStringLiteral("\r\n\r\n") + txt::DbCauseDamaged.arg(db)).toStdString());
            EXPECT_TRUE(errors.contains(QStringLiteral("Number of inventory page warnings : "))) << errors.toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
        }
        f.Module->Disconnect();
    }
}

// The desk opens the file while its copy is checked: the validation does not
// hold the file, and its verdict arrives on the main thread.
TEST(DbFileCheck, TheFileOpensWhileItsCopyIsChecked)
{
    TestDatabase db;
    TDbFileCheck check;
    int told = 0;
    check.OnDone = [&] { ++told; };
    check.Begin(db.Path(), QStringLiteral("SYSDBA"));
    check.WaitBeforeOpening(0);
    TFbConnection c;
    c.DatabaseName = db.Path();
    c.UserName = QStringLiteral("SYSDBA");
    EXPECT_NO_THROW(c.Open());
    c.Close();
    ASSERT_TRUE(check.Wait(90000));
    EXPECT_EQ(check.State(), TDbFileCheck::fcSound) << check.Damage().toStdString();
    // (the verdict's call comes through the event loop)
    QElapsedTimer clock;
    clock.start();
    while (told == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(told, 1);
}

// A server path and a missing file are not looked at: the connection names
// what is wrong with them.
TEST(DbFileCheck, NothingToLookAtIsNoDamage)
{
    for (const QString& name : {QStringLiteral("localhost/3051:/srv/SORVEX.FDB"), QStringLiteral("/ei/ole/SORVEX.FDB")}) {
        TDbFileCheck check;
        check.Begin(name, QString());
        EXPECT_TRUE(check.WaitBeforeOpening(-1));
        EXPECT_EQ(check.State(), TDbFileCheck::fcNotLooked);
    }
}

// A validation that gets no processor time (the machine is busy) says
// nothing of the file: the start opens it without a box and logs that it
// could not be checked, and the desk may write into it.
TEST(DbFileCheck, AValidationWithoutProcessorTimeLeavesTheFileUnchecked)
{
    pid_t stopped = 0;
    for (int attempt = 0; attempt < 10 && !stopped; ++attempt) {
        DataModuleFixture f;
        f.Module->StartFileCheck();
        stopped = StopValidation(false);
        if (!stopped)
            continue;  // (it ended before it was caught; try again)
        QStringList boxes;
        SetMessageBoxHook([&](const TMessageBoxRequest& r) {
            boxes << r.Text;
            return IDOK;
        });
        const bool refused = f.Module->FileFoundDamaged() || !f.Connect();
        SetMessageBoxHook(nullptr);
        const QString db = f.Db.Path();
        EXPECT_FALSE(refused) << f.Messages(QStringLiteral("Error")).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(f.Messages(QStringLiteral("Warning")).contains(txt::DbFileCheckNotDone.arg(db)))
            << f.LogLines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(f.LogLines().join(QLatin1Char('\n')).contains(txt::DbCauseDamaged.arg(db)));
        EXPECT_NO_THROW(f.Exec(QStringLiteral("update VRK_CLIENT set CLIENT_NAME = CLIENT_NAME;")));
        f.Module->Disconnect();
    }
    ASSERT_NE(stopped, 0) << "the validation ended each time before it could be stopped";
}

// A validation killed while its engine holds the copy (its lock memory in
// use) holds no other engine: its lock memory lies in a folder of its own,
// the verdict is "not checked", and the desk's engine opens and writes the
// file while another program's engine works on a database of its own.
TEST(DbFileCheck, AValidationKilledMidRunHoldsNoOtherEngine)
{
    TestDatabase db;
    TestDatabase other;
    pid_t stopped = 0;
    QStringList lockMemory;
    for (int attempt = 0; attempt < 10 && !stopped; ++attempt) {
        TDbFileCheck tryCheck;
        tryCheck.Begin(db.Path(), QStringLiteral("SYSDBA"));
        stopped = StopValidation(true);
        if (!stopped)
            continue;
        lockMemory = LockMemoryOf(stopped);
        ::kill(stopped, SIGKILL);
        ASSERT_TRUE(tryCheck.Wait(60000));
        EXPECT_EQ(tryCheck.State(), TDbFileCheck::fcNotChecked) << tryCheck.Damage().toStdString();
        EXPECT_TRUE(tryCheck.Damage().isEmpty());
        EXPECT_TRUE(tryCheck.Note().contains(QStringLiteral("signal %1").arg(SIGKILL))) << tryCheck.Note().toStdString();
    }
    ASSERT_NE(stopped, 0) << "the validation ended each time before it could be stopped";
    ASSERT_FALSE(lockMemory.isEmpty());
    for (const QString& file : lockMemory)
        EXPECT_TRUE(file.startsWith(QDir::tempPath() + QStringLiteral("/sorvex-tarkistus-"))) << file.toStdString();

    TFbConnection c;
    c.DatabaseName = db.Path();
    c.UserName = QStringLiteral("SYSDBA");
    ASSERT_NO_THROW(c.Open());
    TFbTransaction t;
    t.SetConnection(&c);
    t.StartTransaction();
    TFbQuery q;
    q.SetConnection(&c);
    q.SetTransaction(&t);
    q.SQL().SetText(QStringLiteral("update VRK_CLIENT set CLIENT_NAME = CLIENT_NAME"));
    EXPECT_NO_THROW(q.ExecSQL());
    t.Commit();
    c.Close();

    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), other.Path()});
    ASSERT_TRUE(isql.waitForStarted(10000));
    isql.write("select count(*) from RDB$RELATIONS;\nexit;\n");
    isql.closeWriteChannel();
    const bool ended = isql.waitForFinished(30000);
    if (!ended) {
        isql.kill();
        isql.waitForFinished(5000);
    }
    EXPECT_TRUE(ended) << "another program's engine hung";
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
}
