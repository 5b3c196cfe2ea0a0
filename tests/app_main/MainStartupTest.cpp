// The first showing of the main window over a real event database: every
// branch of the start (first use, upgrade with success, with a failing
// script, with a failing data script, a lower version skipped, a missing
// client secret) and the closing with and without unsent messages.

#include "app/vrkMainForm.h"
#include "components/framed/FcStatusBar.h"
#include "components/grid/TrDBAction.h"
#include "data/vrkEntities.h"
#include "platform/ui/ExtCtrls.h"
#include "resources/MainWindowTexts.h"
#include "components/grid/rDBGrid.h"
#include "results/vrkResultsClassForest.h"
#include "tests/app_main/MainTestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each upgrade script makes one table, so whether that table exists afterwards shows whether the
// script ran; kBroken makes UPG_C and then inserts into a table that the database does not have,
// so its second statement fails.
const QByteArray kCreateA = "CREATE TABLE UPG_A (ID INTEGER);\n";
const QByteArray kCreateB = "CREATE TABLE UPG_B (ID INTEGER);\n";
const QByteArray kBroken = "CREATE TABLE UPG_C (ID INTEGER);\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n";

// One start-up branch: the client row and files set up before StartUp, then what is expected after
// it; Ends true means the start stops, so bNotShown stays true, the event database is left
// disconnected and the web link is never started.
struct StartCase {
    const char* Name;
    QString Version;  // stored client version; empty: no client row
    QString Secret;
    // Written under the program folder before the start as relative path and content; scripts go
    // under db/<version>/.
    std::vector<std::pair<QString, QByteArray>> Files;
    // expectations
    bool Ends;
    // Checked in the event database after the start, reconnecting it first when the start left it
    // closed.
    QStringList TablesMade, TablesNotMade;
    // Relative paths that must still exist, or must be gone, after the start; a script that ran
    // before a failing one is expected under that version's ok folder.
    QStringList FilesAfter, FilesGone;
    // Prefixes of the box texts in the order shown; an empty list means the start must show no box
    // at all.
    QStringList BoxesStartWith;
    // The active client's client_version after the start; empty skips the check.
    QString VersionAfter;
};

}  // namespace

TEST(MainStartup, EveryBranchOfTheFirstShowing)
{
    const QString secretTyped = QStringLiteral("typed-secret");
    // Traced for "a failing script stops the upgrade": 010_a runs and ends in db/26.1/ok, 020_c
    // fails with neither UPG_C nor UPG_B made, 030_b stays where it was, two boxes are shown and
    // the version stays 26.0.
    const std::vector<StartCase> cases = {
        {"first use cancelled", QString(), QString(), {}, true, {}, {}, {}, {}, {txt::FirstUseCancelled}, QString()},
        {"upgrade succeeds",
         "26.0",
         "s3cret",
         {{"db/26.1/010_a.sql", kCreateA}, {"db/26.1/020_b.sql", kCreateB}, {"sorvex.ini", "x"},
          {"ResultsClassForest.ini", "x"}, {"vanha_versio/old.txt", "x"}},
         false,
         {"UPG_A", "UPG_B"},
         {},
         {},
         {"db", "sorvex.ini", "ResultsClassForest.ini", "vanha_versio"},
         {},
         "26.1"},
        {"a failing script stops the upgrade",
         "26.0",
         "s3cret",
         {{"db/26.1/010_a.sql", kCreateA}, {"db/26.1/020_c.sql", kBroken}, {"db/26.1/030_b.sql", kCreateB}},
         true,
         {"UPG_A"},
         {"UPG_B", "UPG_C"},
         {"db/26.1/ok/010_a.sql", "db/26.1/020_c.sql", "db/26.1/030_b.sql"},
         {},
         {txt::UpgradeScriptFailed + "(", txt::UpgradeFailed},
         "26.0"},
        {"a failing data script is kept and passed",
         "26.0",
         "s3cret",
         {{"db/26.1/010_c.sqldata", kBroken}, {"db/26.1/020_b.sql", kCreateB}},
         false,
         {"UPG_B", "UPG_C"},
         {},
         {},
         {"db"},
         {},
         "26.1"},
        {"a data script that cannot be moved into ok stops the upgrade",
         "26.0",
         "s3cret",
         {{"db/26.1/010_c.sqldata", kBroken}, {"db/26.1/ok/010_c.sqldata/in_the_way", "x"}, {"db/26.1/020_b.sql", kCreateB}},
         true,
         {},
         {"UPG_B"},
         {"db/26.1/010_c.sqldata", "db/26.1/020_b.sql"},
         {},
         {txt::UpgradeScriptFailed + "(", txt::UpgradeFailed},
         "26.0"},
        {"a lower version is skipped, an equal one runs",
         "26.1",
         "s3cret",
         {{"db/25.9/010_a.sql", kCreateA}, {"db/26.1/010_b.sql", kCreateB}, {"vanha_versio/x", "x"}},
         false,
         {"UPG_B"},
         {"UPG_A"},
         {},
         {"db", "vanha_versio"},
         {},
         "26.1"},
        {"no db folder keeps the layout files", "26.0", "s3cret", {{"sorvex.ini", "x"}}, false, {}, {}, {"sorvex.ini"}, {}, {}, "26.1"},
        {"a missing secret is asked and stored", "26.1", QString(), {}, false, {}, {}, {}, {}, {}, "26.1"},
        {"a missing secret left empty ends", "26.1", QString(), {}, true, {}, {}, {}, {}, {txt::SecretMissing}, "26.1"},
    };
    // Each case gets its own fixture, and so a fresh database and program folder; its destructor
    // at the end of the pass removes the hooks and restores the current folder before the next
    // case.
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MainTestFixture f;
        // With no version no client row is inserted, which is what leads to the first-use dialog.
        if (!c.Version.isEmpty())
            f.InsertClient(c.Version, c.Secret);
        for (const auto& [path, content] : c.Files)
            f.WriteFile(path, content);
        // Only this case answers the input box; in every other case SecretAnswer stays empty and
        // the hook reports the box as not confirmed.
        if (QLatin1String(c.Name) == QLatin1String("a missing secret is asked and stored"))
            f.SecretAnswer = secretTyped;
        // Every modal window is answered with cancel, and the first-use dialog gets its Cancel
        // click first, so the first-use case ends with the FirstUseCancelled box.
        f.OnModal = [](TCustomForm* F) {
            if (auto* d = dynamic_cast<TFormFirstUse*>(F))
                d->CancelClick();
            return int(mrCancel);
        };
        formMain->StartUp();

        EXPECT_EQ(formMain->bNotShown, c.Ends);
        EXPECT_EQ(f.Data.Module->convrkEventFD->Connected(), !c.Ends);
        EXPECT_EQ(f.WebStarts, c.Ends ? 0 : 1);
        // An assertion rather than an expectation, so the loop below never indexes past the end of
        // Boxes; the message lists every text that was shown.
        ASSERT_GE(f.Boxes.size(), c.BoxesStartWith.size()) << f.Boxes.join("|").toStdString();
        for (int i = 0; i < c.BoxesStartWith.size(); ++i)
            EXPECT_TRUE(f.Boxes[i].startsWith(c.BoxesStartWith[i])) << f.Boxes[i].toStdString();
        if (c.BoxesStartWith.isEmpty()) {
            EXPECT_TRUE(f.Boxes.isEmpty()) << f.Boxes.join("|").toStdString();
        }
        for (const QString& p : c.FilesAfter)
            EXPECT_TRUE(f.Exists(p)) << p.toStdString();
        for (const QString& p : c.FilesGone)
            EXPECT_FALSE(f.Exists(p)) << p.toStdString();
        // The database is only opened when the case expects something of it.
        if (!c.TablesMade.isEmpty() || !c.TablesNotMade.isEmpty() || !c.VersionAfter.isEmpty()) {
            // A start that ended leaves the connection closed (checked above), so it is reopened
            // just to look inside.
            if (!f.Data.Module->convrkEventFD->Connected())
                f.Data.Connect();
            for (const QString& t : c.TablesMade)
                EXPECT_TRUE(f.TableExists(t)) << t.toStdString();
            for (const QString& t : c.TablesNotMade)
                EXPECT_FALSE(f.TableExists(t)) << t.toStdString();
            if (!c.VersionAfter.isEmpty()) {
                EXPECT_EQ(f.Data.Value("select client_version from vrk_client where in_use = 'K'").toString(), c.VersionAfter);
            }
        }
        if (QLatin1String(c.Name) == QLatin1String("a missing secret is asked and stored")) {
            // Exactly one input box was asked, and the typed text became the active client's
            // secret.
            EXPECT_EQ(f.InputBoxes, 1);
            EXPECT_EQ(f.Data.Value("select client_secret from vrk_client where in_use = 'K'").toString(), secretTyped);
        }
        if (QLatin1String(c.Name) == QLatin1String("a failing script stops the upgrade")) {
            // The next start runs the failed script again from where it stopped.
            EXPECT_EQ(f.Data.Messages("Error").size(), 2);
        }
    }
}

// The upgrade deletes the check-in window's layout file after the window read
// it at start-up: the window goes back to its designed columns and writes
// nothing of the old layout back, so the next window shows the designed ones.
// The copies in memory the window keeps its designed columns in are no files:
// neither the start nor the upgrade shows a box for them.
TEST(MainStartup, TheUpgradeKeepsTheCheckInWindowFromWritingItsOldLayoutBack)
{
    MainTestFixture f;
    // Reads the first column's width of the web entries grid; this is the column the layout file
    // changes.
    auto width = [](TformResultsClassForest& W) { return W.rdbgrdWebEntries->Columns()->Items(0)->Width(); };
    int designed = 0;
    {
        // This first window is widened by 77 and saved, so ResultsClassForest.ini holds a
        // non-designed width, for example 177 where the design has 100.
        TformResultsClassForest w(nullptr);
        designed = width(w);
        w.rdbgrdWebEntries->Columns()->Items(0)->SetWidth(designed + 77);
        w.SaveLayout();
    }
    ASSERT_TRUE(f.Exists(QStringLiteral("ResultsClassForest.ini")));
    // Stored version 26.0 with a script under db/26.1 makes StartUp run an upgrade.
    f.InsertClient(QStringLiteral("26.0"));
    f.WriteFile(QStringLiteral("db/26.1/010_a.sql"), kCreateA);
    // The global is pointed at this stack window only during StartUp and restored before the
    // window is destroyed, so the global never points at a dead window.
    TformResultsClassForest* const before = formResultsClassForest;
    {
        TformResultsClassForest w(nullptr);
        ASSERT_EQ(width(w), designed + 77) << "the old layout was read at creation";
        formResultsClassForest = &w;
        formMain->StartUp();
        formResultsClassForest = before;
        EXPECT_FALSE(formMain->bNotShown);
        EXPECT_EQ(width(w), designed) << "the designed columns are back";
        // Saving after the upgrade must write nothing of the old width; the window made next shows
        // whether it did.
        w.SaveLayout();
    }
    TformResultsClassForest next(nullptr);
    EXPECT_EQ(width(next), designed);
    EXPECT_TRUE(f.Boxes.isEmpty()) << f.Boxes.join("|").toStdString();
}

TEST(MainStartup, InitialStateAfterAStart)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    // rDBAction points at this local object only while FormShow runs, and is cleared before the
    // object goes out of scope.
    TrDBAction actions(nullptr);
    rDBAction = &actions;
    formMain->FormShow(formMain);
    rDBAction = nullptr;
    ASSERT_FALSE(formMain->bNotShown);
    EXPECT_EQ(actions.GetActiveGrid(), formMain->rdbgrdResultsClass);
    EXPECT_FALSE(actions.aceEdit->Enabled());  // the results grid's Tag 129 allows no editing
    EXPECT_EQ(formMain->vc_main_function, QStringLiteral("MAALI"));
    EXPECT_EQ(formMain->vc_last_result_action, QStringLiteral("EI"));
    EXPECT_EQ(formMain->vcMenuStatus, QStringLiteral("MENU1_EI_VALITTU"));
    EXPECT_EQ(formMain->StatusPaneText(2), QStringLiteral("Tietokone: Maalikone"));
    EXPECT_EQ(formMain->StatusPaneText(3), QStringLiteral("Ohjelmaversio: 26.1"));
    EXPECT_EQ(f.Data.Value("select do_sync from vrk_client where in_use = 'K'").toString(), QStringLiteral("K"));
    EXPECT_TRUE(formMain->TimerMainFormShow->Enabled());
    // Later showings do nothing again.
    formMain->FormShow(formMain);
    // Still one start of the web link: the second FormShow did not start it again.
    EXPECT_EQ(f.WebStarts, 1);
}

TEST(MainStartup, StatusBarKeepsItsOwnLookAfterLoading)
{
    MainTestFixture f;
    TFcStatusBar* bar = formMain->stbMain;
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->AutoStyle());
    EXPECT_EQ(bar->BorderOuter(), fsFlat);
    EXPECT_EQ(bar->BorderInner(), fsFlat);
    EXPECT_EQ(bar->BorderSides(), TSides(0));
    EXPECT_EQ(bar->BorderWidth(), 2);
    EXPECT_EQ(bar->Height(), 26);
}

TEST(MainStartup, ClosingAsksOnlyTheQuestionWithoutUnsentMessages)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    // Emptying the replication table before closing is what makes this the case without unsent
    // messages.
    f.Data.Exec("delete from vrk_data_replication;", true);
    bool canClose = false;
    // IDOK to the close question allows closing; IDCANCEL to the same question refuses it.
    f.BoxAnswer = IDOK;
    formMain->FormCloseQuery(formMain, canClose);
    EXPECT_TRUE(canClose);
    ASSERT_EQ(f.Boxes.size(), 1);
    EXPECT_EQ(f.Boxes[0], txt::CloseQuestion);
    f.BoxAnswer = IDCANCEL;
    formMain->FormCloseQuery(formMain, canClose);
    EXPECT_FALSE(canClose);

    // FormClose stops the web link exactly once.
    TCloseAction action = caFree;
    formMain->FormClose(formMain, action);
    EXPECT_EQ(f.WebStops, 1);
}

TEST(MainStartup, ClosingWithUnsentMessagesWarnsAndOnlyYesCloses)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    // Adds a client message so that getUnsentMessages counts at least one; the assertion makes
    // sure the warning branch is the one under test.
    f.Data.Module->insertClientMessage(1, "3", "1", "Tapahtuman kasittely alkaa", "-");
    ASSERT_GT(f.Data.Module->getUnsentMessages(), 0);
    bool canClose = true;
    f.BoxAnswer = IDNO;
    formMain->FormCloseQuery(formMain, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(f.Boxes.last(), txt::CloseUnsent);
    f.BoxAnswer = IDYES;
    formMain->FormCloseQuery(formMain, canClose);
    EXPECT_TRUE(canClose);
    // One box per close query: the warning was shown once for the IDNO answer and once for the
    // IDYES answer.
    EXPECT_EQ(f.Boxes.size(), 2);
}

// Each version folder is the current folder while its scripts run; a start
// that gets through the upgrade leaves the program folder current, one that
// stops at a failing script leaves that script's folder current.
TEST(MainStartup, TheUpgradeSetsTheCurrentFolder)
{
    const struct {
        const char* Name;
        std::vector<std::pair<QString, QByteArray>> Files;
        QString CurrentAfter;  // relative to the program folder
    } cases[] = {
        {"no db folder", {}, QString()},
        {"upgrade succeeds", {{"db/26.1/010_a.sql", kCreateA}}, QString()},
        {"a failing script", {{"db/26.1/010_c.sql", kBroken}}, QStringLiteral("db/26.1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MainTestFixture f;
        f.InsertClient(QStringLiteral("26.0"));
        for (const auto& [path, content] : c.Files)
            f.WriteFile(path, content);
        // The current folder is moved to the temp folder first, so the comparison sees only the
        // change the start itself makes.
        QDir::setCurrent(QDir::tempPath());
        formMain->StartUp();
        // An empty CurrentAfter names the program folder itself; canonical paths are compared so
        // that symbolic links and relative parts do not make equal folders differ.
        EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath().toStdString(),
                  QFileInfo(f.Data.Home.File(c.CurrentAfter)).canonicalFilePath().toStdString());
    }
}

TEST(MainStartup, TheShippedUpgradeFolderRunsOverACurrentDatabase)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.0"));
    // The real trigger script from the source tree is used, copied in as the only script of
    // version 26.1.
    QFile script(QStringLiteral(SORVEX_SOURCE_DIR "/eventdb/115_triggers.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    f.WriteFile(QStringLiteral("db/26.1/115_triggers.sql"), script.readAll());
    formMain->StartUp();
    EXPECT_FALSE(formMain->bNotShown) << f.Boxes.join("|").toStdString();
    EXPECT_TRUE(f.Boxes.isEmpty()) << f.Boxes.join("|").toStdString();
    // After a successful upgrade the db folder is gone and the stored version equals the program's
    // own.
    EXPECT_FALSE(f.Exists(QStringLiteral("db")));
    EXPECT_EQ(f.Data.Value("select client_version from vrk_client where in_use = 'K'").toString(), txt::ProgramVersion);
}
