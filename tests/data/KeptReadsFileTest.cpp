// The file of card reads kept aside: a read whose store lost its commit's
// answer keeps the run that store was answered with across a restart of the
// program, so that it is not stored again before that run is looked at.

#include "data/vrkKeptReads.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(KeptReadsFile, ARunWhoseCommitIsUnknownStaysWithItsReadUntilSettled)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("luennat_tallentamatta.txt"));
    const QString chip = QStringLiteral("1,2,3,\"310011\",4,5,6");
    TKeptRead read{100, QStringLiteral("MAALI"), chip, 4711};
    {
        TKeptReads kept;
        kept.SetFile(file);
        kept.Keep(read);
        // the same read kept again while it waits (no commit of its own) leaves the run
        kept.Keep(TKeptRead{100, QStringLiteral("MAALI"), chip});
        // a later store of it lost its commit's answer too: its run is the one to look at
        kept.Keep(TKeptRead{100, QStringLiteral("MAALI"), chip, 4712});
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("100\tMAALI\t%1\t4712\n").arg(chip));
    f.close();

    TKeptReads again;
    again.SetFile(file);
    ASSERT_EQ(again.Reads().size(), 1);
    EXPECT_EQ(again.Reads()[0].EventId, 100);
    EXPECT_EQ(again.Reads()[0].Function, QStringLiteral("MAALI"));
    EXPECT_EQ(again.Reads()[0].EmitString, chip);
    EXPECT_EQ(again.Reads()[0].CommitUnknownRun, 4712);

    again.CommitSettled(read);
    TKeptReads settled;
    settled.SetFile(file);
    ASSERT_EQ(settled.Reads().size(), 1);
    EXPECT_EQ(settled.Reads()[0].CommitUnknownRun, 0);
    EXPECT_EQ(settled.Reads()[0].EmitString, chip);
}
