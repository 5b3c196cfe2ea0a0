#include "components/base/rEditNum.h"
#include "components/base/rdlg.h"
#include "components/grid/TPropSaveFile.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/output/TExportEngine.h"
#include "components/output/TSLKExport.h"
#include "components/output/TTXTExport.h"
#include "components/output/TrXLSExport.h"
#include "components/output/rDBExport.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/XlsxReadBack.h"
#include "tests/support/RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// Opens the export dialog on a grid and lets Drive work it; common dialogs
// are answered by Files in turn (an empty name cancels).
class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = MakeAwkwardTable();
        grid = std::make_unique<TExportGrid>(data.get());
        previousModal = SetModalHook([this](TCustomForm* F) {
            if (auto* box = dynamic_cast<TrDlgForm*>(F)) {
                ++messages;
                if (boxByKey) {
                    // the operator answers the box with Enter
                    realinput::Key(box, Qt::Key_Return);
                    QApplication::processEvents();
                    boxesClosedByKey += box->Visible() ? 0 : 1;
                }
                return int(mrOk);
            }
            auto* f = dynamic_cast<TrDBExportForm*>(F);
            if (!f)
                return other ? other(F) : int(mrCancel);
            driven = true;
            if (drive)
                drive(f);
            return int(mrCancel);
        });
        previousCommon = SetCommonDialogHook([this](TCommonDialog* D, QString&) {
            ++commonDialogs;
            auto* o = dynamic_cast<TOpenDialog*>(D);
            if (!o || files.empty())
                return false;
            const QString f = files.front();
            files.erase(files.begin());
            lastFilter = o->Filter;
            lastExt = o->DefaultExt;
            o->FileName = f;
            return !f.isEmpty();
        });
        ParioCompConfig.RTFRepDlgCfg.ExportExcelNoFileName = true;
    }
    void TearDown() override
    {
        SetModalHook(previousModal);
        SetCommonDialogHook(previousCommon);
    }
    void Open(bool SetFlt = true, bool SetCol = true, bool NoTemplate = false)
    {
        driven = false;
        DBExport(grid->Grid, SetFlt, SetCol, NoTemplate, false);
    }
    QString File(const char* Name) const { return dir.filePath(QLatin1String(Name)); }

    QTemporaryDir dir;
    std::unique_ptr<TClientDataSet> data;
    std::unique_ptr<TExportGrid> grid;
    std::function<void(TrDBExportForm*)> drive;
    // answers the other windows the dialog opens (default: cancelled)
    std::function<int(TCustomForm*)> other;
    std::vector<QString> files;
    QString lastFilter, lastExt;
    bool driven = false;
    int messages = 0;
    bool boxByKey = false;
    int boxesClosedByKey = 0;
    int commonDialogs = 0;
    TModalHook previousModal;
    TCommonDialogHook previousCommon;
};

TEST(ExportSeparatorRule, TextsGiveTheirSeparator)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("; (semicolon)"), QStringLiteral(";")}, {QStringLiteral(", (comma)"), QStringLiteral(",")},
        {QStringLiteral("#9   (tab)"), QStringLiteral("\t")},   {QStringLiteral("#32  (space)"), QStringLiteral(" ")},
        {QStringLiteral("#124"), QStringLiteral("|")},           {QStringLiteral("|"), QStringLiteral("|")},
        {QStringLiteral("::"), QStringLiteral("::")},           {QStringLiteral("#"), QString(QChar(0))},
        {QString(), QString()},
    };
    for (const auto& [text, sep] : cases)
        EXPECT_EQ(ExportSeparator(text), sep) << text.toStdString();
}

TEST(ExportSaveFilter, FollowsKindAndTemplate)
{
    EXPECT_EQ(TrDBExportForm::SaveFilter(ekText, {}), QStringLiteral("Text file (*.txt)|*.txt|All files (*.*)|*.*"));
    EXPECT_EQ(TrDBExportForm::DefaultExt(ekSlk, {}), QStringLiteral("slk"));
    EXPECT_EQ(TrDBExportForm::SaveFilter(ekTemplate, QStringLiteral("/x/report.DOCX")),
              QStringLiteral("MSWord document (*.docx)|*.docx|All files (*.*)|*.*"));
    EXPECT_EQ(TrDBExportForm::SaveFilter(ekTemplate, QStringLiteral("/x/report.txt")), QStringLiteral("All files (*.*)|*.*"));
    EXPECT_EQ(TrDBExportForm::DefaultExt(ekTemplate, QStringLiteral("/x/report.txt")), QStringLiteral("txt"));
}

TEST_F(ExportDialog, ClosedDatasetOpensNothing)
{
    data->Close();
    Open();
    EXPECT_FALSE(driven);
    EXPECT_EQ(rDBExportForm, nullptr);
}

TEST_F(ExportDialog, FlagsAndSelectionDecideWhatIsOffered)
{
    drive = [this](TrDBExportForm* f) {
        EXPECT_EQ(rDBExportForm, f);
        EXPECT_FALSE(f->chSelRecOnly->Visible());
        EXPECT_FALSE(f->btFields->Enabled());
        EXPECT_FALSE(f->rbSelCol->Enabled());
        EXPECT_FALSE(f->rbAllCol->Enabled());
        EXPECT_FALSE(f->btFilter->Enabled());
        EXPECT_TRUE(f->lblSetDefaultCol->Visible());
        EXPECT_TRUE(f->btOk->Enabled());
        // the twin grid is hidden and has the caller's columns
        ASSERT_NE(f->TwinGrid(), nullptr);
        EXPECT_FALSE(f->TwinGrid()->Visible());
        EXPECT_EQ(f->TwinGrid()->Columns()->Count(), grid->Grid->Columns()->Count());
    };
    Open(false, false);
    EXPECT_TRUE(driven);

    grid->Select({2});
    drive = [](TrDBExportForm* f) {
        EXPECT_TRUE(f->chSelRecOnly->Visible());
        EXPECT_TRUE(f->btFields->Enabled());
        EXPECT_TRUE(f->btFilter->Enabled());
        f->rg->SetItemIndex(ekExcel);
        EXPECT_TRUE(f->chFreezePanes2->Visible());
        EXPECT_TRUE(f->Image2a->Visible());
        EXPECT_FALSE(f->Image2b->Visible());
        f->rg->SetItemIndex(ekSlk);
        EXPECT_FALSE(f->chFreezePanes2->Visible());
        EXPECT_TRUE(f->Image2b->Visible());
        f->rg->SetItemIndex(ekTemplate);
        EXPECT_FALSE(f->btFields->Enabled());
        EXPECT_FALSE(f->chSelRecOnly->Enabled());
    };
    Open();
    drive = [](TrDBExportForm* f) {
        EXPECT_EQ(f->rg->Items(), (QStringList{QStringLiteral("Export to text file"), QStringLiteral("Export to MS Excel"),
                                               QStringLiteral("Export to table format SLK")}));
        EXPECT_EQ(f->rg->ItemIndex(), int(ekText));
    };
    Open(true, true, true);
}

// Calling code works the kind through the "Type of export" radio group: its
// lines are the kinds in order, its item index is the kind, and a kind taken
// out of its lines is offered no more.
TEST_F(ExportDialog, CallingCodeChoosesTheKindThroughTheRadioGroup)
{
    drive = [](TrDBExportForm* f) {
        TRadioGroup* rg = f->rg;
        EXPECT_EQ(rg->Caption(), QStringLiteral(" Type of export: "));
        EXPECT_EQ(rg->Items(), (QStringList{QStringLiteral("Export to text file"), QStringLiteral("Export to MS Excel"),
                                            QStringLiteral("Export to table format SLK"),
                                            QStringLiteral("Export to RTF, DOCX or ODT template")}));
        EXPECT_EQ(rg->ItemIndex(), int(ekText));
        EXPECT_EQ(f->pg->ActivePageIndex(), 0);
        rg->SetItemIndex(ekTemplate);
        EXPECT_EQ(f->pg->ActivePageIndex(), 2);
        EXPECT_FALSE(f->btOk->Enabled()) << "no template chosen yet";
        QStringList kinds = rg->Items();
        kinds.removeAt(ekTemplate);
        rg->SetItems(kinds);
        EXPECT_EQ(rg->ButtonCount(), 3);
        EXPECT_EQ(rg->ItemIndex(), -1) << "the chosen kind went with its line";
        rg->SetItemIndex(ekSlk);
        EXPECT_EQ(f->pg->ActivePageIndex(), 1);
        EXPECT_TRUE(f->Image2b->Visible());
        EXPECT_TRUE(f->btOk->Enabled());
    };
    Open();
    EXPECT_TRUE(driven);
}

// The operator chooses the kind with the mouse and moves it with the arrow
// keys, round at the ends; the page and the controls follow each kind.
TEST_F(ExportDialog, MouseAndArrowKeysChooseTheKind)
{
    grid->Select({2});
    drive = [](TrDBExportForm* f) {
        f->Show();
        QApplication::processEvents();
        TRadioGroup* rg = f->rg;
        realinput::ClickMiddle(rg->Buttons(ekExcel));
        EXPECT_EQ(rg->ItemIndex(), int(ekExcel));
        ASSERT_TRUE(rg->Buttons(ekExcel)->Focused());
        EXPECT_TRUE(f->chFreezePanes2->Visible());
        struct Step {
            Qt::Key Key;
            int Kind;
            int Page;
        };
        const Step steps[] = {{Qt::Key_Down, ekSlk, 1},  {Qt::Key_Right, ekTemplate, 2}, {Qt::Key_Down, ekText, 0},
                              {Qt::Key_Up, ekTemplate, 2}, {Qt::Key_Left, ekSlk, 1},     {Qt::Key_Up, ekExcel, 1}};
        for (const Step& s : steps) {
            realinput::Key(f, s.Key);
            ASSERT_EQ(rg->ItemIndex(), s.Kind) << "key " << int(s.Key);
            EXPECT_TRUE(rg->Buttons(s.Kind)->Focused()) << s.Kind;
            EXPECT_TRUE(rg->Buttons(s.Kind)->Checked()) << s.Kind;
            EXPECT_EQ(f->pg->ActivePageIndex(), s.Page) << s.Kind;
            EXPECT_EQ(f->chFreezePanes2->Visible(), s.Kind == ekExcel) << s.Kind;
            EXPECT_EQ(f->Image2b->Visible(), s.Kind != ekExcel) << s.Kind;
            EXPECT_EQ(f->btFields->Enabled(), s.Kind != ekTemplate) << s.Kind;
            EXPECT_EQ(f->chSelRecOnly->Enabled(), s.Kind != ekTemplate) << s.Kind;
            EXPECT_EQ(f->btOk->Enabled(), s.Kind != ekTemplate) << "no template chosen yet";
        }
        realinput::Key(f, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(rg->ItemIndex(), int(ekExcel)) << "only the plain arrow keys move the kind";
        f->Close();
    };
    Open();
    EXPECT_TRUE(driven);
}

TEST_F(ExportDialog, TemplateKindWaitsForATemplate)
{
    files = {File("report.DOCX"), File("report.rtf")};
    drive = [](TrDBExportForm* f) {
        f->rg->SetItemIndex(ekTemplate);
        EXPECT_FALSE(f->btOk->Enabled());
        f->btRepFileClick();
        EXPECT_TRUE(f->btOk->Enabled());
        EXPECT_FALSE(f->eCharSet->Enabled());
        EXPECT_TRUE(f->lRepFile->Visible());
        f->btRepFileClick();
        EXPECT_TRUE(f->eCharSet->Enabled());
        EXPECT_EQ(f->eCharSet->AsInteger(), 238);
    };
    Open();
    EXPECT_TRUE(lastFilter.startsWith(QStringLiteral("Rich text format (*.rtf)|*.rtf|")));
}

TEST_F(ExportDialog, OkRunsTheChosenEngineAndStaysOpen)
{
    grid->Select({2});
    files = {File("runs.txt"), QString(), File("runs.slk")};
    drive = [](TrDBExportForm* f) {
        f->rg->SetItemIndex(ekText);
        f->cbAction_nostore->SetItemIndex(aaNone);
        f->cbSeparator_nostore->SetText(QStringLiteral("#9   (tab)"));
        f->chSelRecOnly->SetChecked(true);
        f->btOkClick();
        // a cancelled save dialog writes nothing
        f->btOkClick();
        EXPECT_EQ(rDBExportForm, f);
        f->rg->SetItemIndex(ekSlk);
        f->chSelRecOnly->SetChecked(false);
        f->btOkClick();
    };
    Open();
    EXPECT_EQ(lastExt, QStringLiteral("slk"));
    const QString text = QString::fromUtf8(ReadAll(File("runs.txt")));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tRunner\t")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\t\"Hämäläinen Säde, Österberg\"")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(ReadAll(File("runs.slk")).startsWith("ID;P"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(messages, 0);
}

// Calling code finds the open dialog as rDBExportForm, through an export
// that works and one that fails inside the dialog, and finds nullptr again
// whichever way the operator leaves it: the Cancel button, Escape or the
// close box. An exception that leaves the modal run clears it as well.
TEST_F(ExportDialog, RDBExportFormNamesTheOpenDialogUntilItCloses)
{
    // an existing name that is no file: appending to it fails inside the export
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    boxByKey = true;
    const auto leaveByCancel = [](TrDBExportForm* f) { realinput::ClickMiddle(f->btCancel); };
    const auto leaveByEscape = [](TrDBExportForm* f) { realinput::Key(f, Qt::Key_Escape); };
    const auto leaveByCloseBox = [](TrDBExportForm* f) {
        // the close event the window system sends for the close box
        ASSERT_NE(f->Widget()->window()->windowHandle(), nullptr);
        f->Widget()->window()->windowHandle()->close();
    };
    struct TWay {
        const char* Name;
        QString File;  // answered in the save dialog after a click on "Ok"; empty: no export
        bool Append;
        std::function<void(TrDBExportForm*)> Leave;
    };
    const TWay ways[] = {
        {"Cancel button", QString(), false, leaveByCancel},
        {"Escape", QString(), false, leaveByEscape},
        {"close box", QString(), false, leaveByCloseBox},
        {"Ok, then Cancel", File("done.txt"), false, leaveByCancel},
        {"failed export, then the close box", File("folder"), true, leaveByCloseBox},
    };
    for (const TWay& w : ways) {
        SCOPED_TRACE(w.Name);
        const int boxesBefore = messages;
        files = {w.File};
        bool closed = false;
        drive = [&](TrDBExportForm* f) {
            QApplication::processEvents();
            EXPECT_EQ(rDBExportForm, f);
            if (!w.File.isEmpty()) {
                f->rg->SetItemIndex(ekText);
                f->cbAction_nostore->SetItemIndex(aaNone);
                f->chAdd1->SetChecked(w.Append);
                realinput::ClickMiddle(f->btOk);
                QApplication::processEvents();
                EXPECT_TRUE(f->Visible()) << "the dialog stays open after an export";
                EXPECT_EQ(rDBExportForm, f);
            }
            w.Leave(f);
            QApplication::processEvents();
            closed = !f->Visible();
        };
        Open();
        EXPECT_TRUE(driven);
        EXPECT_TRUE(closed) << "the gesture did not close the dialog";
        EXPECT_EQ(rDBExportForm, nullptr);
        EXPECT_EQ(messages - boxesBefore, w.Append ? 1 : 0) << "\"Error: Cannot export data.\" for the failed export only";
    }
    EXPECT_EQ(boxesClosedByKey, 1);
    EXPECT_TRUE(QFile::exists(File("done.txt")));

    drive = [](TrDBExportForm* f) {
        EXPECT_EQ(rDBExportForm, f);
        throw Exception(QStringLiteral("lost on the way"));
    };
    EXPECT_THROW(Open(), Exception);
    EXPECT_EQ(rDBExportForm, nullptr);
}

// Shown, activated and closed with Escape, the dialog tells the library's
// general event hook each step.
TEST_F(ExportDialog, ShownActivatedAndClosedReachTheGeneralEventHook)
{
    std::vector<int> ids;
    const auto old = ParioCompConfig.Global_OnParioCompGeneralEvent;
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent* S, int Id, const TGeneralEventParam&, TComponent*, QVariant&) {
        if (dynamic_cast<TrDBExportForm*>(S))
            ids.push_back(Id);
    };
    drive = [](TrDBExportForm* f) {
        f->Show();
        QApplication::processEvents();
        realinput::Key(f, Qt::Key_Escape);
        QApplication::processEvents();
    };
    Open();
    ParioCompConfig.Global_OnParioCompGeneralEvent = old;
    EXPECT_TRUE(driven);
    EXPECT_EQ(ids, (std::vector<int>{pceDialogShown, pceDialogActivated, pceDialogClosed}));
}

// Appending picks the existing file in the real save dialog: the file name is
// typed and Enter pressed, and the export appends with no "replace?" question
// between (answering it No would leave no way to append).
TEST_F(ExportDialog, AppendingPicksAnExistingFileWithoutAReplaceQuestion)
{
    const QString fn = File("old.txt");
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old line\r\n");
    }
    SetCommonDialogHook(nullptr);
    QStringList questions;
    int typed = 0;
    QTimer poll;
    poll.setInterval(50);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (++ticks > 200 && w) {  // ten seconds: whatever is asking is refused
            questions << w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            questions << box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // asked again after a question, or stuck: give up
            if (!edit || !questions.isEmpty() || typed > 5) {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            if (typed++ == 0) {
                edit->clear();
                QTest::keyClicks(edit, QStringLiteral("old.txt"));
            }
            // the name completer's list takes Escape, the name Enter
            if (QCompleter* c = edit->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    });
    poll.start();
    drive = [this](TrDBExportForm* f) {
        f->rg->SetItemIndex(ekText);
        f->cbAction_nostore->SetItemIndex(aaNone);
        f->chAdd1->SetChecked(true);
        f->SaveDlg->InitialDir = dir.path();  // the folder the user has browsed to
        f->btOkClick();
    };
    Open();
    poll.stop();
    EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('|')).toStdString();
    const QByteArray out = ReadAll(fn);
    EXPECT_TRUE(out.startsWith("old line\r\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Runner")) << out.toStdString();
    EXPECT_EQ(messages, 0);
}

TEST_F(ExportDialog, SpreadsheetShownNeedsNoFileButSavingAsksForOne)
{
    drive = [this](TrDBExportForm* f) {
        f->rg->SetItemIndex(ekExcel);
        f->cbAction_nostore->SetItemIndex(aaShow);
        f->XLSExp->ActionAfter = aaNone;
        const int before = commonDialogs;
        EXPECT_EQ(f->SaveFilter(ekExcel, {}), QStringLiteral("Excel file (*.xls*)|*.xls*|All files (*.*)|*.*"));
        f->cbAction_nostore->SetItemIndex(aaNone);
        f->btOkClick();
        EXPECT_EQ(commonDialogs, before + 1);
    };
    files = {QString()};
    Open();
    // the program writes .xlsx packages only, and the name says so
    EXPECT_EQ(lastExt, QStringLiteral("xlsx"));
}

// While an export runs, the dialog takes no input: a second click on "Ok",
// Enter, a double-click on "Ok" or a click on "Data selection", arriving
// while the run lets window messages through for its progress, starts no
// second export, asks for no second file and opens no filter; the file holds
// every record once. The controls show they are waiting and take input again
// when the run ends. (Taken during the run, the second export ran on the
// same engine inside the first: the text and SYLK files got the second run's
// lines and empty rows, and the shown workbook's sheet was gone under the
// first run, which then crashed.) Each run is made in a child process, so a
// crash fails the case instead of ending the test program.
TEST_F(ExportDialog, SecondPressWhileAnExportRunsStartsNothing)
{
    constexpr int Rows = 250;
    grid.reset();
    data = MakeResultsTable(Rows);
    grid = std::make_unique<TExportGrid>(data.get());
    struct TGesture {
        const char* Name;
        std::function<void(TrDBExportForm*)> Do;
    };
    const TGesture gestures[] = {
        {"a second click on \"Ok\"", [](TrDBExportForm* f) { realinput::ClickMiddle(f->btOk); }},
        {"Enter", [](TrDBExportForm* f) { realinput::Key(f, Qt::Key_Return); }},
        {"a double-click on \"Ok\"", [](TrDBExportForm* f) { realinput::Click(f->btOk, QPoint(40, 12), true); }},
        {"a click on \"Data selection\"", [](TrDBExportForm* f) { realinput::ClickMiddle(f->btFilter); }},
    };
    // the records the written file holds, -1 when it is missing
    const auto textRows = [](const QString& File) {
        const QByteArray b = ReadAll(File);
        if (b.isEmpty())
            return -1;
        int n = 0;
        for (const QByteArray& line : b.split('\n'))
            n += line.contains("Rasti-Helsinki") || line.contains("OK Espoo") || line.contains("Kiito-Tampere")
                         || line.contains("Suunta-")
                     ? 1
                     : 0;
        return n;
    };
    const auto sylkRows = [](const QString& File) {
        const QByteArray b = ReadAll(File);
        return b.isEmpty() ? -1 : int(b.count("ok; \"\"fine\"\"")) + int(b.count("ok;; \"fine\""));
    };
    struct TKind {
        int Kind;
        const char* Name;
        std::function<int(const QString& Dir)> Written;
    };
    const QString opened = File("opened.log");
    const TKind kinds[] = {
        {ekText, "text", [&](const QString& D) { return QFile::exists(D + "/second.txt") ? -2 : textRows(D + "/first.txt"); }},
        {ekSlk, "SYLK", [&](const QString& D) { return QFile::exists(D + "/second.slk") ? -2 : sylkRows(D + "/first.slk"); }},
        {ekExcel, "spreadsheet shown",
         [&](const QString&) {
             // the file the desktop's opener was given
             const QByteArray log = ReadAll(opened).trimmed();
             if (log.isEmpty() || log.contains('\n'))
                 return -2;
             const TXlsxReadBack r = ReadXlsx(QString::fromLocal8Bit(log));
             if (!r.Ok || !r.Cell("A" + QString::number(Rows + 2)).isEmpty())
                 return -1;
             return r.Cell("A" + QString::number(Rows + 1)).toInt();
         }},
    };
    // the child's run: an exit code with one bit for each fault
    const auto run = [&](const TKind& k, const TGesture& g) {
        alarm(120);
        for (const char* old : {"first.txt", "second.txt", "first.slk", "second.slk", "opened.log"})
            QFile::remove(File(old));
        // the desktop's opener notes what it is given; no office suite shows it
        QTemporaryDir bin;
        for (const char* stub : {"xdg-open", "soffice"}) {
            const QString fn = bin.filePath(QLatin1String(stub));
            WriteAll(fn, "#!/bin/sh\necho \"$1\" >> '" + opened.toLocal8Bit() + "'\nexit 0\n");
            QFile::setPermissions(fn, QFile::permissions(fn) | QFileDevice::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + qgetenv("PATH"));
        files = {File(k.Kind == ekText ? "first.txt" : "first.slk"), File(k.Kind == ekText ? "second.txt" : "second.slk")};
        int filters = 0;
        other = [&](TCustomForm* F) {
            filters += dynamic_cast<TrDBFilterForm*>(F) ? 1 : 0;
            return int(mrCancel);
        };
        int code = 0;
        drive = [&](TrDBExportForm* f) {
            f->Show();
            QApplication::processEvents();
            realinput::Click(f->rg->Buttons(k.Kind), QPoint(8, 10));
            f->cbAction_nostore->SetItemIndex(k.Kind == ekExcel ? aaShow : aaNone);
            TExportEngine* e = k.Kind == ekText ? static_cast<TExportEngine*>(f->TXTExp)
                               : k.Kind == ekSlk ? static_cast<TExportEngine*>(f->SLKExp)
                                                 : static_cast<TExportEngine*>(f->XLSExp);
            bool pressed = false, waiting = false;
            int records = 0;
            // at the 100th record, where the run shows its progress and lets the messages through
            e->OnProgressEvent = [&, f](TComponent*, TExportProgressStage St, int, bool, const TRect&, const QString&) {
                if (St != psRunning || ++records != 100)
                    return;
                pressed = true;
                waiting = !f->btOk->Widget()->isEnabled() && !f->btFilter->Widget()->isEnabled() && !f->rg->Widget()->isEnabled();
                g.Do(f);
                QApplication::processEvents();
            };
            realinput::ClickMiddle(f->btOk);
            e->OnProgressEvent = nullptr;
            // "Ok", clicked, has the focus back: Enter starts the next export
            code |= (pressed ? 0 : 1) | (waiting ? 0 : 2)
                    | (f->btOk->Widget()->isEnabled() && f->btFilter->Widget()->isEnabled()
                               && f->Widget()->window()->focusWidget() == f->btOk->Widget()
                           ? 0
                           : 4);
        };
        Open();
        const int commonExpected = k.Kind == ekExcel ? 0 : 1;
        return code | (commonDialogs == commonExpected && filters == 0 ? 0 : 8) | (k.Written(dir.path()) == Rows ? 0 : 16)
               | (messages == 0 ? 0 : 32);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TKind& k : kinds)
        for (const TGesture& g : gestures)
            EXPECT_EXIT({ std::_Exit(run(k, g)); }, ::testing::ExitedWithCode(0), "") << k.Name << ", " << g.Name;
}

TEST_F(ExportDialog, DataSelectionTellsTheCallersGridItsFilter)
{
    other = [this](TCustomForm* F) {
        if (!dynamic_cast<TrDBFilterForm*>(F))
            return int(mrCancel);
        data->SetFilter(QStringLiteral("ID = 2"));
        data->SetFiltered(true);
        return int(mrOk);
    };
    drive = [](TrDBExportForm* f) {
        ASSERT_TRUE(f->btFilter->Enabled());
        ClickControl(f->btFilter);
    };
    int told = 0;
    grid->Grid->OnFilterChanged = [&](TComponent*) { ++told; };
    Open();
    EXPECT_TRUE(driven);
    EXPECT_EQ(data->RecordCount(), 1);
    EXPECT_EQ(grid->Grid->FilteredFieldNames(), QStringLiteral("ID;"));
    EXPECT_EQ(told, 1);

    // the grid is told also when the filter dialog is cancelled
    other = [](TCustomForm*) { return int(mrCancel); };
    Open();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(grid->Grid->FilteredFieldNames(), QStringLiteral("ID;"));
}

TEST_F(ExportDialog, ChoicesComeBackNextTime)
{
    TPropSaveFile global(nullptr);
    global.SetFileName(File("props.ini"));
    global.SetUseAsGlobalFile(true);
    drive = [](TrDBExportForm* f) {
        f->rg->SetItemIndex(ekSlk);
        f->chCol2->SetChecked(false);
        f->rbAllCol->SetChecked(true);
        f->cbSeparator_nostore->SetText(QStringLiteral("::"));
    };
    Open();
    drive = [](TrDBExportForm* f) {
        EXPECT_EQ(f->rg->ItemIndex(), int(ekSlk));
        EXPECT_FALSE(f->chCol2->Checked());
        EXPECT_TRUE(f->rbAllCol->Checked());
        EXPECT_EQ(f->cbSeparator_nostore->Text(), QStringLiteral("::"));
        EXPECT_EQ(f->cbSeparator_nostore->Count(), 4);
    };
    Open();
    // the kind is stored as the radio group's item index
    QString formKey;
    drive = [&formKey](TrDBExportForm* f) {
        formKey = f->rDlgPropSave->GetFormKey();
        f->rg->SetItemIndex(ekExcel);
        EXPECT_TRUE(f->chFreezePanes2->Visible()) << "the kind's own page";
    };
    Open();
    const QString group = formKey + QStringLiteral(".rg");
    EXPECT_EQ(global.ReadInteger(group, QStringLiteral("ItemIndex"), -1), int(ekExcel));
    // a settings file written when each kind was a radio button of its own:
    // the operator's kind is taken once, and then stored as the group's
    global.EraseSection(group);
    for (int i = 0; i < 4; ++i)
        global.WriteBool(group + QString::number(i), QStringLiteral("Checked"), i == ekSlk);
    drive = [](TrDBExportForm* f) {
        EXPECT_EQ(f->rg->ItemIndex(), int(ekSlk));
        EXPECT_TRUE(f->Image2b->Visible()) << "the kind's own page";
        f->rg->SetItemIndex(ekText);
    };
    Open();
    EXPECT_EQ(global.ReadInteger(group, QStringLiteral("ItemIndex"), -1), int(ekText));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(global.SectionExists(group + QString::number(i))) << i;
    drive = [](TrDBExportForm* f) { EXPECT_EQ(f->rg->ItemIndex(), int(ekText)); };
    Open();
    global.SetUseAsGlobalFile(false);
}

}  // namespace

// The operator asks for cell borders and sums: the workbook's block is framed
// whole (the empty cell of a null value too) and "Sum:" stands in the first
// text column.
TEST_F(ExportDialog, SpreadsheetBordersFrameTheWholeBlock)
{
    files = {File("runs.xlsx")};
    drive = [](TrDBExportForm* f) {
        f->rg->SetItemIndex(ekExcel);
        f->cbAction_nostore->SetItemIndex(aaNone);
        if (!f->chBorders2->Checked())
            realinput::ClickMiddle(f->chBorders2);
        if (!f->chSum2->Checked())
            realinput::ClickMiddle(f->chSum2);
        ASSERT_TRUE(f->chBorders2->Checked());
        ASSERT_TRUE(f->chSum2->Checked());
        realinput::ClickMiddle(f->btOk);
    };
    Open();
    EXPECT_EQ(messages, 0);
    const TXlsxReadBack r = ReadXlsx(File("runs.xlsx"));
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Cell("B5"), QStringLiteral("Sum:"));
    EXPECT_EQ(r.Cells["A5"].Formula, QStringLiteral("SUM(A2:A4)"));
    for (const char* cell : {"A1", "A4", "C4", "D4", "E4", "B5", "D5", "E5"})
        EXPECT_TRUE(r.Cells.value(QLatin1String(cell)).Border) << cell;
}

// The operator exports a results grid to a spreadsheet: the start times are
// day numbers with their time of day, shown in the short date picture with
// the time of day after it.
TEST_F(ExportDialog, SpreadsheetDateTimesShowTheDayAndTheTime)
{
    grid.reset();
    data = MakeResultsTable(3);
    grid = std::make_unique<TExportGrid>(data.get());
    files = {File("times.xlsx")};
    drive = [](TrDBExportForm* f) {
        realinput::Click(f->rg->Buttons(ekExcel), QPoint(8, 10));
        ASSERT_EQ(f->rg->ItemIndex(), int(ekExcel));
        f->cbAction_nostore->SetItemIndex(aaNone);
        realinput::ClickMiddle(f->btOk);
    };
    Open();
    EXPECT_EQ(messages, 0);
    const TXlsxReadBack r = ReadXlsx(File("times.xlsx"));
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Cell("H1"), QStringLiteral("STARTED"));
    EXPECT_EQ(r.Cells["H2"].NumFormat.toStdString(), "d.m.yyyy h:mm:ss");
    const double serial = r.Cell("H2").toDouble();
    EXPECT_GT(serial - std::floor(serial), 0.0) << "the time of day stays in the value";
}

// F1 in the shown dialog asks the program's help hook, which finds the
// dialog's help page on the form.
TEST_F(ExportDialog, F1AsksTheHelpHookForTheExportPage)
{
    QString asked;
    ParioCompConfig.Global_ProcOnHelp = [&asked](TCustomForm* F, int) { asked = F->HelpFile; };
    drive = [](TrDBExportForm* f) {
        f->Show();
        QApplication::processEvents();
        realinput::Key(f, Qt::Key_F1);
        f->Close();
    };
    Open();
    ParioCompConfig.Global_ProcOnHelp = nullptr;
    EXPECT_TRUE(driven);
    EXPECT_EQ(asked, QStringLiteral("rdbexport.htm"));
}
