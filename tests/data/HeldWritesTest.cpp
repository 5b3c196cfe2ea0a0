// A file too large to be checked before it is opened: the desk opens it at
// once, and its writes wait for the verdict. A card read that waits is kept
// on disk meanwhile (a kill during the wait does not lose it); the verdict
// stores it, or, the file being damaged, refuses it and every later write
// while the read stays kept. The old row versions of a crash are cleared
// only after the verdict.

#include "tests/support/DataModuleFixture.h"

#include "core/vrkCommon.h"
#include "data/vrkDbFailureCause.h"
#include "platform/ui/Dialogs.h"
#include "resources/SafeguardTexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A validation tool on the PATH that takes a second and ends with ExitCode
// (0 and no report: sound; otherwise damage).
struct TSlowGfix {
    QTemporaryDir Dir;
    QByteArray OldPath = qgetenv("PATH");
    QByteArray OldHome = qgetenv("SORVEX_HOME");
    explicit TSlowGfix(int ExitCode)
    {
        QFile gfix(Dir.filePath(QStringLiteral("gfix")));
        gfix.open(QIODevice::WriteOnly);
        gfix.write(QByteArray("#!/bin/sh\nsleep 1\n") + (ExitCode ? "echo 'Error during scan of table'\n" : "") +
                   "exit " + QByteArray::number(ExitCode) + "\n");
        gfix.close();
        gfix.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", Dir.path().toUtf8() + ':' + OldPath);
        qputenv("SORVEX_HOME", Dir.path().toUtf8());
    }
    ~TSlowGfix()
    {
        qputenv("PATH", OldPath);
        if (OldHome.isEmpty())
            qunsetenv("SORVEX_HOME");
        else
            qputenv("SORVEX_HOME", OldHome);
    }
};

// Grows the event file past the size checked before opening.
void GrowPastCheckedSize(DataModuleFixture& F)
{
    ASSERT_TRUE(F.Connect());
    F.Exec(QStringLiteral("create table BULK_ROWS (B varchar(8000));"), true);
    F.Exec(QStringLiteral("set term ^ ;\nexecute block as declare i int = 0; begin while (i < 2600) do begin "
                          "insert into BULK_ROWS values (rpad('', 8000, uuid_to_char(gen_uuid()))); i = i + 1; end end^\nset term ; ^\n"),
           true);
    F.Module->Disconnect();
    ASSERT_GT(QFile(F.Module->convrkEventFD->DatabaseName).size(), 17 * 1024 * 1024);
}

QString KeptOnDisk()
{
    QFile f(GetExePath() + QStringLiteral("luennat_tallentamatta.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(DataModuleHeldWrites, ACardReadWaitingForTheVerdictIsKeptOnDiskMeanwhile)
{
    const QString chip = QStringLiteral("EMIT;471147;1;2;3");
    for (const int exitCode : {0, 1}) {
        SCOPED_TRACE(exitCode ? "damaged" : "sound");
        TSlowGfix gfix(exitCode);
        DataModuleFixture f;
        GrowPastCheckedSize(f);
        QStringList boxes;
        SetMessageBoxHook([&](const TMessageBoxRequest& r) {
            boxes << r.Text;
            return IDOK;
        });
        ASSERT_FALSE(f.Module->FileFoundDamaged());
        ASSERT_TRUE(f.Connect());
        ASSERT_TRUE(f.Module->FileCheckPending());

        QString keptWhileWaiting;
        QTimer::singleShot(300, [&] { keptWhileWaiting = KeptOnDisk(); });
        TDataModule1::TStoredRead read;
        f.Module->storeCardRead(chip, read);
        EXPECT_FALSE(f.Module->FileCheckPending());
        EXPECT_TRUE(keptWhileWaiting.contains(chip)) << keptWhileWaiting.toStdString();
        const QString db = f.Module->convrkEventFD->DatabaseName;
        if (exitCode == 0) {
            // Stored (or turned down for its content): no longer kept.
            EXPECT_FALSE(KeptOnDisk().contains(chip));
            EXPECT_FALSE(f.Module->DatabaseDamaged());
            SetMessageBoxHook(nullptr);
            continue;
        }
        EXPECT_TRUE(KeptOnDisk().contains(chip));
        EXPECT_TRUE(DbFailureIsDamage(read.message, db)) << read.message.toStdString();
        EXPECT_EQ(boxes, QStringList({txt::DbCauseDamaged.arg(db)}));
        // Every later write is refused as well.
        QString err;
        f.Module->updateClientLastEvent(100, err);
        EXPECT_TRUE(DbFailureIsDamage(err, db)) << err.toStdString();
        SetMessageBoxHook(nullptr);
    }
}

}  // namespace
