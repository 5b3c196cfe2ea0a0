// The real program reading cards at a finish (self-service, or an operator
// accepting each run) while the disk of its database fills up (a small tmpfs of the test's own holding the
// database; the program folder, and with it the file of kept reads, is on
// another disk). The desk stays open, says in Finnish that the disk is full,
// keeps every read it could not store in "luennat_tallentamatta.txt" (or,
// when the disk refused a run's acceptance, shows that run in its dialog and
// holds the cards put down meanwhile), and stores them once space is freed:
// no read is lost.

#include "resources/FinishDeskTexts.h"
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
// Enough reads to fill what the database file holds free inside as well.
constexpr int kMaxReads = 200;
// Read after the first refusal, while the disk is still full.
constexpr int kReadsWhileFull = 2;

// The database on a small disk of its own, prepared for Runners runners from
// FirstCard; Skipped tells why there is none.
struct TDeskOnSmallDisk {
    explicit TDeskOnSmallDisk(int FirstCard)
        : Disk(QFileInfo(TestDatabase::TemplatePath()).size() + 16 * 1024 * 1024)
    {
        if (!Disk.Mounted()) {
            Skipped = "no small file system for a full disk (mounting a tmpfs failed: " + Disk.Error().toStdString() + ")";
            return;
        }
        Path = Disk.File(QStringLiteral("SORVEX.FDB"));
        QFile::copy(TestDatabase::TemplatePath(), Path);
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
        S.Prepare(Path, FirstCard, kMaxReads);
    }
    bool Kept(int Card) { return S.Desk.DayLog().contains(txt::ChipReadKept.arg(Card)); }
    bool Held(int Card) { return S.Desk.DayLog().contains(fdtxt::ReaderCardHeld + QString::number(Card)); }
    bool DialogOpen() { return S.Desk.Driver.Windows().Text.contains(QStringLiteral("formResultsClass2\t")); }
    // OK in the finish dialog (Space on the button), and the dialog done.
    void PressOk()
    {
        ASSERT_TRUE(S.Desk.Driver.Key(QStringLiteral("formResultsClass2.btnOK"), QStringLiteral("Space")))
            << S.Desk.Driver.LastError().toStdString();
        EXPECT_TRUE(WaitFor([&] { return !DialogOpen(); }, 20000)) << S.Desk.DialogLog().toStdString();
    }
    // The boxes shown tell the refusal (the card's store with the database's
    // words, or an acceptance the desk met), each with the full disk named
    // in the operator's words, and none is the unexpected error's or the
    // question whether to close.
    void ExpectFullDiskNamedAndTheDeskOpen()
    {
        const QStringList shown = S.Boxes();
        const QString boxes = shown.join(QLatin1Char('\n'));
        EXPECT_FALSE(shown.isEmpty());
        for (const QString& box : shown)
            if (box.contains(fdtxt::ChipProcessingError))
                EXPECT_TRUE(box.contains(txt::DbCauseDiskFull.arg(Path))) << box.toStdString();
        EXPECT_TRUE(boxes.contains(txt::DbCauseDiskFull.arg(Path))) << boxes.toStdString();
        EXPECT_FALSE(boxes.contains(QStringLiteral("Yllättävä virhetilanne"))) << boxes.toStdString();
        EXPECT_FALSE(boxes.contains(txt::CloseQuestion)) << boxes.toStdString();
        EXPECT_TRUE(S.Desk.Running());
    }
    // Every card from FirstCard to LastCard has one run, whole and accepted
    // (read after the program ended).
    void ExpectEveryCardOnceAccepted(int FirstCard, int LastCard)
    {
        const QString runs =
            QStringLiteral("select count(%1) from VRK_RESULTS_CLASS where EVENT_ID = 100 and CONTROL_CARD >= '%2'");
        EXPECT_EQ(ValueOf(S.Login, runs.arg(QStringLiteral("distinct CONTROL_CARD")).arg(FirstCard)
                                       + QStringLiteral(" and RESULT_STATUS = 'V' and TIME_SEC > 0"))
                      .toInt(),
                  LastCard - FirstCard + 1);
        // No card twice: the reads went into the runners' check-ins.
        EXPECT_EQ(ValueOf(S.Login, runs.arg(QStringLiteral("*")).arg(FirstCard)).toInt(), kMaxReads);
        ExpectThePlacingsToSayWhatTheRunsSay();
    }
    // The result board's placings after the refused writes: each placed run
    // (none at the operator's desk, whose runs are mispunched) has its row
    // with its class-course, runner and total, and no row more.
    void ExpectThePlacingsToSayWhatTheRunsSay()
    {
        const QString placed = QStringLiteral(
            " R.EVENT_ID = 100 and R.RESULT_STATUS = 'V' and coalesce(R.STATUS, '0') = '0' and R.TIME_SEC > 0");
        const int runs = ValueOf(S.Login, QStringLiteral("select count(*) from VRK_RESULTS_CLASS R where") + placed).toInt();
        EXPECT_EQ(ValueOf(S.Login, QStringLiteral("select count(*) from VRK_CLASS_PLACINGS P "
                                                  "join VRK_RESULTS_CLASS R on R.RESULTS_CLASS_ID = P.RESULTS_CLASS_ID "
                                                  "where P.CLASS_COURSE_ID = R.CLASS_COURSE_ID "
                                                  "and P.RUNNER_ID = iif(R.PERSON_ID > 0, R.PERSON_ID, -R.RESULTS_CLASS_ID) "
                                                  "and P.TOTAL_SEC = coalesce(R.TIME_SEC, 0) + coalesce(R.CREDIT_PENALTY_SEC, 0) "
                                                  "and") + placed)
                      .toInt(),
                  runs);
        EXPECT_EQ(ValueOf(S.Login, QStringLiteral("select count(*) from VRK_CLASS_PLACINGS where EVENT_ID = 100")).toInt(), runs);
    }
    TSmallDisk Disk;
    QString Path;
    std::string Skipped;
    TSelfServiceDesk S;
};

// Course A with control 33 missing: the desk leaves the run to the operator.
TEmitCard MispunchedCard(int Number)
{
    TEmitCard c = CourseACard(uint32_t(Number));
    c.Punches.removeAt(3);
    return c;
}

}  // namespace

TEST(FullDiskProcess, TheDeskStaysOpenNamesTheFullDiskKeepsEveryReadAndStoresThemWhenSpaceIsFreed)
{
    TDeskOnSmallDisk d(kFirstCard);
    if (!d.Skipped.empty())
        GTEST_SKIP() << d.Skipped;
    TSmallDisk& disk = d.Disk;
    TSelfServiceDesk& s = d.S;
    ASSERT_TRUE(s.Start()) << s.Error().toStdString();
    TProgramUnderTest& desk = s.Desk;
    const auto kept = [&](int Card) { return d.Kept(Card); };
    const auto held = [&](int Card) { return d.Held(Card); };

    disk.FillLeaving(64 * 1024);
    int firstRefused = 0, card = kFirstCard;
    for (; card < kFirstCard + kMaxReads && desk.Running(); ++card) {
        s.Read(card);
        ASSERT_TRUE(WaitFor([&] { return !desk.Running() || kept(card) || held(card) || s.Finished(card); }, 30000))
            << "card " << card << " neither stored, kept nor held\n" << desk.DayLog().right(3000).toStdString();
        if (firstRefused == 0 && (kept(card) || held(card)))
            firstRefused = card;
        if (firstRefused != 0 && card - firstRefused >= kReadsWhileFull)
            break;
    }
    ASSERT_TRUE(desk.Running()) << desk.DialogLog().toStdString() << desk.ErrorOutput().toStdString();
    ASSERT_NE(firstRefused, 0) << "the disk never filled";
    const int lastCard = card;
    int keptReads = 0, heldReads = 0;
    for (int c = firstRefused; c <= lastCard; ++c) {
        keptReads += kept(c) ? 1 : 0;
        heldReads += held(c) ? 1 : 0;
    }
    const QString keptFile = QString::fromUtf8(desk.Home.Read(QStringLiteral("luennat_tallentamatta.txt")));
    for (int c = firstRefused; c <= lastCard; ++c) {
        if (kept(c)) {
            EXPECT_TRUE(keptFile.contains(QStringLiteral("\"%1\"").arg(c))) << "card " << c << " not in the file";
        }
    }
    // Cards are held only while a run the disk would not accept waits in
    // its dialog.
    EXPECT_EQ(heldReads != 0, d.DialogOpen());
    d.ExpectFullDiskNamedAndTheDeskOpen();

    disk.FreeSpace();
    if (d.DialogOpen())
        d.PressOk();
    int stored = 0;
    for (int c = firstRefused; c <= lastCard; ++c) {
        EXPECT_TRUE(WaitFor([&] { return !desk.Running() || s.Finished(c); }, 60000)) << "card " << c;
        stored += s.Finished(c) ? 1 : 0;
    }
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(desk.Home.File(QStringLiteral("luennat_tallentamatta.txt"))); }, 10000));
    ASSERT_TRUE(desk.Running()) << desk.DialogLog().toStdString();
    ASSERT_TRUE(desk.QuitAndWait()) << desk.LastError().toStdString();
    std::printf("[ figure ] %d reads, %d kept and %d held on the full disk, %d stored after space was freed\n",
                lastCard - kFirstCard + 1, keptReads, heldReads, stored);
    EXPECT_EQ(stored, lastCard - firstRefused + 1);
    d.ExpectEveryCardOnceAccepted(kFirstCard, lastCard);
}

// The operator accepts each run with the finish dialog's OK (Space on the
// button) while the disk fills: whichever write the disk refuses first (a
// read's store, or an acceptance with the run change log and the upload
// queue the database keeps for it), the desk names the full disk and stays
// open; a read not stored is kept and comes back into its dialog once space
// is freed, a run not accepted waits in its dialog for OK.
TEST(FullDiskProcess, AtAnOperatorsDeskTheRefusedReadOrAcceptanceIsNamedAndDoneOnceSpaceIsFreed)
{
    constexpr int kFirst = 640000;
    TDeskOnSmallDisk d(kFirst);
    if (!d.Skipped.empty())
        GTEST_SKIP() << d.Skipped;
    TSelfServiceDesk& s = d.S;
    ASSERT_TRUE(s.Start(false)) << s.Error().toStdString();
    TProgramUnderTest& desk = s.Desk;
    TDriverClient& drv = desk.Driver;
    const QString ok = QStringLiteral("formResultsClass2.btnOK");
    const QString full = txt::DbCauseDiskFull.arg(d.Path);
    const auto dialogOpen = [&] { return d.DialogOpen(); };

    d.Disk.FillLeaving(64 * 1024);
    int card = kFirst;
    bool refused = false;
    for (; card < kFirst + kMaxReads && !refused && desk.Running(); ++card) {
        s.Reader.Place(MispunchedCard(card), 4);
        s.Reader.Wait();
        ASSERT_TRUE(WaitFor([&] { return d.Kept(card) || dialogOpen(); }, 30000)) << "card " << card;
        refused = d.Kept(card);
        if (refused)
            break;
        ASSERT_TRUE(drv.Key(ok, QStringLiteral("Space"))) << drv.LastError().toStdString();
        ASSERT_TRUE(WaitFor([&] { return !desk.Running() || desk.DialogLog().contains(full) || !dialogOpen(); }, 30000));
        refused = desk.DialogLog().contains(full);
        if (refused)
            break;
    }
    ASSERT_TRUE(refused) << "the disk never filled";
    const bool acceptanceRefused = !d.Kept(card);
    std::printf("[ figure ] read %d refused at its %s\n", card - kFirst + 1, acceptanceRefused ? "acceptance" : "store");
    d.ExpectFullDiskNamedAndTheDeskOpen();

    d.Disk.FreeSpace();
    // The refused run waits in its dialog, or the kept read comes back into
    // one by itself: OK, now that there is room.
    ASSERT_TRUE(WaitFor(dialogOpen, 60000)) << desk.DayLog().toStdString();
    d.PressOk();
    ASSERT_TRUE(desk.Running());
    ASSERT_TRUE(desk.QuitAndWait()) << desk.LastError().toStdString();
    d.ExpectEveryCardOnceAccepted(kFirst, card);
}
