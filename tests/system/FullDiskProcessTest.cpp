// The real program reading cards at a self-service finish while the disk of
// its database fills up (a small tmpfs of the test's own holding the
// database; the program folder, and with it the file of kept reads, is on
// another disk). The desk stays open, says in Finnish that the disk is full,
// keeps every read it could not store in "luennat_tallentamatta.txt", and
// stores them once space is freed: no read is lost.

#include "resources/ProgramTexts.h"
#include "resources/MainWindowTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/system/Scenario.h"
#include "tests/system/SelfServiceDesk.h"
#include "tests/system/SmallDisk.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr int kFirstCard = 620000;
constexpr int kMaxReads = 60;
// Read after the first refusal, while the disk is still full.
constexpr int kReadsWhileFull = 2;

}  // namespace

TEST(FullDiskProcess, TheDeskStaysOpenNamesTheFullDiskKeepsEveryReadAndStoresThemWhenSpaceIsFreed)
{
    TSmallDisk disk(QFileInfo(TestDatabase::TemplatePath()).size() + 16 * 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system for a full disk (mounting a tmpfs failed: " << disk.Error().toStdString() << ")";
    const QString path = disk.File(QStringLiteral("SORVEX.FDB"));
    ASSERT_TRUE(QFile::copy(TestDatabase::TemplatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TSelfServiceDesk s;
    s.Prepare(path, kFirstCard, kMaxReads);
    ASSERT_TRUE(s.Start()) << s.Error().toStdString();
    TProgramUnderTest& desk = s.Desk;
    const auto kept = [&](int Card) { return desk.DayLog().contains(txt::ChipReadKept.arg(Card)); };

    disk.FillLeaving(64 * 1024);
    int firstRefused = 0, card = kFirstCard;
    for (; card < kFirstCard + kMaxReads && desk.Running(); ++card) {
        s.Read(card);
        ASSERT_TRUE(WaitFor([&] { return !desk.Running() || kept(card) || s.Finished(card); }, 30000))
            << "card " << card << " neither stored nor kept";
        if (firstRefused == 0 && kept(card))
            firstRefused = card;
        if (firstRefused != 0 && card - firstRefused >= kReadsWhileFull)
            break;
    }
    ASSERT_TRUE(desk.Running()) << desk.DialogLog().toStdString() << desk.ErrorOutput().toStdString();
    ASSERT_NE(firstRefused, 0) << "the disk never filled";
    const int lastCard = card;
    int keptReads = 0;
    for (int c = firstRefused; c <= lastCard; ++c)
        keptReads += kept(c) ? 1 : 0;
    const QString keptFile = QString::fromUtf8(desk.Home.Read(QStringLiteral("luennat_tallentamatta.txt")));
    for (int c = firstRefused; c <= lastCard; ++c) {
        if (kept(c)) {
            EXPECT_TRUE(keptFile.contains(QStringLiteral("\"%1\"").arg(c))) << "card " << c << " not in the file";
        }
    }
    const QString boxes = s.Boxes().join(QLatin1Char('\n'));
    EXPECT_TRUE(boxes.contains(txt::DbCauseDiskFull.arg(path))) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("Yllättävä virhetilanne"))) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(txt::CloseQuestion)) << boxes.toStdString();

    disk.FreeSpace();
    int stored = 0;
    for (int c = firstRefused; c <= lastCard; ++c) {
        EXPECT_TRUE(WaitFor([&] { return !desk.Running() || s.Finished(c); }, 60000)) << "card " << c;
        stored += s.Finished(c) ? 1 : 0;
    }
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(desk.Home.File(QStringLiteral("luennat_tallentamatta.txt"))); }, 10000));
    ASSERT_TRUE(desk.Running()) << desk.DialogLog().toStdString();
    ASSERT_TRUE(desk.QuitAndWait()) << desk.LastError().toStdString();
    std::printf("[ figure ] %d reads, %d kept on the full disk, %d of them stored after space was freed\n",
                lastCard - kFirstCard + 1, keptReads, stored);
    EXPECT_EQ(stored, lastCard - firstRefused + 1);
    // Every card read once, whole and accepted.
    const QString runs = QStringLiteral("select count(%1) from VRK_RESULTS_CLASS where EVENT_ID = 100 and CONTROL_CARD >= '%2'");
    EXPECT_EQ(ValueOf(s.Login, runs.arg(QStringLiteral("distinct CONTROL_CARD")).arg(kFirstCard)
                                   + QStringLiteral(" and RESULT_STATUS = 'V' and STATUS = '0' and TIME_SEC > 0"))
                  .toInt(),
              lastCard - kFirstCard + 1);
    // No card twice: the reads went into the runners' check-ins.
    EXPECT_EQ(ValueOf(s.Login, runs.arg(QStringLiteral("*")).arg(kFirstCard)).toInt(), kMaxReads);
}
