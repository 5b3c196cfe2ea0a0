// The print dialogs: what they offer per source, the page estimate and
// fitting they show, and the documents they produce.

#include "components/base/rEditNum.h"
#include "components/base/rdlg.h"
#include "components/output/TDBPrintRTF.h"
#include "components/output/TRTFReport2.h"
#include "components/base/rImageZoom.h"
#include "components/base/rListBoxes.h"
#include "components/dbcontrols/TrDBRecView.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/grid/TPropSaveFile.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "components/output/TDBPrintDirect.h"
#include "components/output/rDBPrint.h"
#include "components/output/rDBPrintDirect.h"
#include "components/output/rDBPrintDirectPreview.h"
#include "platform/print/PrinterSetupDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/TPrinter.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeViews.h"
#include "resources/PrintTexts.h"
#include "tests/print/PrivateCups.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/PageInk.h"
#include "tests/support/CaptionInk.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownFontDialog.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrintersForTesting(QStringList{QStringLiteral("Desk"), QStringLiteral("Office")}, QStringLiteral("Desk"));
        ParioCompConfig.rDBPrintCfg.PrintData_Dir = dir.path();
        data = MakeResultsTable(250);
        grid = std::make_unique<TExportGrid>(data.get());
        previousModal = SetModalHook([this](TCustomForm* F) {
            if (dynamic_cast<TrDlgForm*>(F)) {
                ++messages;
                return int(mrOk);
            }
            driven = true;
            if (auto* f = dynamic_cast<TrDBPrintForm*>(F); f && driveRtf)
                driveRtf(f);
            if (auto* f = dynamic_cast<TrDBPrintDirectForm*>(F); f && driveDirect)
                driveDirect(f);
            if (auto* f = dynamic_cast<TrDBPrintDirectPreviewForm*>(F); f && drivePreview)
                return drivePreview(f);
            if (auto* f = dynamic_cast<TrDBFieldsForm*>(F); f && driveFields)
                driveFields(f);
            return int(mrCancel);
        });
    }
    void TearDown() override
    {
        SetModalHook(previousModal);
        SetPrintersForTesting(std::nullopt);
        ParioCompConfig.rDBPrintCfg.PrintData_Dir.clear();
    }

    QTemporaryDir dir;
    std::unique_ptr<TClientDataSet> data;
    std::unique_ptr<TExportGrid> grid;
    std::function<void(TrDBPrintForm*)> driveRtf;
    std::function<void(TrDBPrintDirectForm*)> driveDirect;
    std::function<int(TrDBPrintDirectPreviewForm*)> drivePreview;
    std::function<void(TrDBFieldsForm*)> driveFields;
    bool driven = false;
    int messages = 0;
    TModalHook previousModal;
};

TEST_F(PrintDialog, RtfDialogOpensOnlyOverActiveData)
{
    data->Close();
    DBPrint(grid->Grid, true, true);
    EXPECT_FALSE(driven);
    EXPECT_EQ(ActivePrintForm(), nullptr);
}

TEST_F(PrintDialog, RtfDialogFitsEstimatesAndProducesDocuments)
{
    driveRtf = [this](TrDBPrintForm* f) {
        EXPECT_EQ(ActivePrintForm(), f);
        EXPECT_EQ(f->eCaption->Text(), QStringLiteral("Evening results"));
        EXPECT_EQ(f->lRec->Caption(), QStringLiteral("250"));
        EXPECT_FALSE(f->btFilter->Enabled());
        EXPECT_TRUE(f->lblSetDefaultCol->Visible());
        EXPECT_EQ(f->cbPrinter->Text(), QStringLiteral("Desk"));
        // fifteen columns do not fit portrait: autoformat turns the page
        EXPECT_EQ(f->cbPaperOrient_nostore->ItemIndex(), 1);
        const int lines = TDBPrintRTF::PageLines(f->cbPaperType_nostore->ItemIndex(), 1, f->cbFont_nostore->ItemIndex());
        EXPECT_EQ(f->lPages->Caption(), QString::number(250 / lines + 1));
        // a font chosen by hand switches autoformat off and may cut text columns
        f->cbFont_nostore->SetItemIndex(6);
        f->cbFont_nostoreClick();
        EXPECT_FALSE(f->chAutoformat->Checked());
        EXPECT_TRUE(f->chCut->Checked());
        f->chAutoformat->SetChecked(true);
        f->rbSelColClick();
        EXPECT_FALSE(f->chCut->Checked());
        f->RunExport(aaNone);
        f->RunExport(aaNone);
        EXPECT_TRUE(f->OutputFile().endsWith(QStringLiteral("printdata2.rtf")));
    };
    DBPrint(grid->Grid, true, false, QStringLiteral("Evening results"));
    EXPECT_TRUE(driven);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("printdata1.rtf"))));
    EXPECT_EQ(messages, 0);
}

// Calling code reaching the open dialog finds its document engine and its
// handlers under their names: the tags the page template asks, the printer
// chosen for the engine, and the buttons.
TEST_F(PrintDialog, RtfDialogAnswersItsEngineByNamedHandlers)
{
    driveRtf = [this](TrDBPrintForm* f) {
        TRTFReport2* engine = ActivePrintForm()->RTFRep;
        EXPECT_EQ(engine->DefaultCharset, 238);
        struct TCase {
            const char* Tag;
            bool Replace;
            QString Value;
        };
        for (const TCase& c : {TCase{"ReportName", true, QStringLiteral("Evening results")}, TCase{" FOOTER ", true, QString()},
                               TCase{"FS", false, QStringLiteral("FS")}}) {
            QString calc = QLatin1String(c.Tag).trimmed();
            bool replace = !c.Replace;
            f->RTFRepUserCalc(engine, calc, replace);
            EXPECT_EQ(replace, c.Replace) << c.Tag;
            EXPECT_EQ(calc, c.Value) << c.Tag;
        }
        f->cbPrinter->SetItemIndex(f->cbPrinter->Items().indexOf(QStringLiteral("Office")));
        f->RTFRepReadInfo(engine);
        EXPECT_EQ(engine->PrinterName, QStringLiteral("Office"));
        f->cbPrinter->SetItemIndex(f->cbPrinter->Items().indexOf(QStringLiteral("Desk")));
        f->RTFRepReadInfo(engine);
        EXPECT_TRUE(engine->PrinterName.isEmpty());
        // the dialog's run fills the document through that engine
        engine->ActionAfter = aaNone;
        f->RunExport(aaNone);
        QFile doc(f->OutputFile());
        ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
        EXPECT_TRUE(doc.readAll().contains("Evening results"));
        f->btFilterClick();
        f->btAbortClick();
    };
    DBPrint(grid->Grid, true, true, QStringLiteral("Evening results"));
    EXPECT_TRUE(driven);
    EXPECT_EQ(messages, 0);
}

// The operator hides every column but the first in the column chooser: the
// dialog fits the font again (the narrow table takes the largest one) and
// recounts the pages for it.
TEST_F(PrintDialog, RtfDialogFitsAgainAfterTheColumnChoice)
{
    driveFields = [](TrDBFieldsForm* f) {
        realinput::ClickMiddle(f->btAll);  // every column shown (they are)
        realinput::ClickMiddle(f->btAll);  // every column hidden
        realinput::Click(f->lbLabels, QPoint(60, f->lbLabels->ItemHeight() / 2));
        realinput::Key(f->lbLabels, Qt::Key_Space);
    };
    int fontBefore = -1;
    driveRtf = [&](TrDBPrintForm* f) {
        fontBefore = f->cbFont_nostore->ItemIndex();
        EXPECT_EQ(f->cbPaperOrient_nostore->ItemIndex(), 1);
        realinput::ClickMiddle(f->btFields);
        EXPECT_EQ(f->cbFont_nostore->ItemIndex(), 6) << "12 points fit one column";
        EXPECT_EQ(f->cbFont_nostore->Text(), QStringLiteral("12"));
        const int lines = TDBPrintRTF::PageLines(f->cbPaperType_nostore->ItemIndex(), f->cbPaperOrient_nostore->ItemIndex(), 6);
        EXPECT_EQ(f->lPages->Caption(), QString::number(250 / lines + 1));
        EXPECT_EQ(f->lRec->Caption(), QStringLiteral("250"));
        EXPECT_FALSE(f->chCut->Checked());
    };
    DBPrint(grid->Grid, true, true);
    EXPECT_LT(fontBefore, 6);
    EXPECT_EQ(grid->Grid->Columns()->Count(), 15) << "the caller's grid keeps its columns";
}

// After a run, "Visible items" and "All items" fit the font and set the cut
// box for the columns each takes, as they did before the run: the run's own
// column list (the visible ones only, or all) does not stand in for them.
TEST_F(PrintDialog, RtfRangeSwitchAfterARunFitsTheChosenColumns)
{
    for (int i = 3; i < grid->Grid->Columns()->Count(); ++i)
        grid->Grid->Columns()->Items(i)->SetVisible(false);
    struct Fit {
        int Font, Orient;
        bool Cut;
        bool operator==(const Fit&) const = default;
    };
    std::vector<std::pair<const char*, Fit>> seen;
    driveRtf = [&](TrDBPrintForm* f) {
        auto pick = [&](TRadioButton* Range, const char* What) {
            realinput::ClickMiddle(Range);
            ASSERT_TRUE(Range->Checked());
            seen.push_back({What, {f->cbFont_nostore->ItemIndex(), f->cbPaperOrient_nostore->ItemIndex(), f->chCut->Checked()}});
        };
        pick(f->rbAllCol, "all, before a run");
        pick(f->rbSelCol, "visible, before a run");
        f->RunExport(aaNone);
        pick(f->rbAllCol, "all, after a run of the visible items");
        f->RunExport(aaNone);
        pick(f->rbSelCol, "visible, after a run of all items");
    };
    DBPrint(grid->Grid, true, true);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[0].second, seen[1].second) << "three columns take a larger font than fifteen";
    EXPECT_EQ(seen[2].second, seen[0].second) << seen[2].first;
    EXPECT_EQ(seen[3].second, seen[1].second) << seen[3].first;
}

// "Cancel" pressed while a report is built stops its data lines: the report
// holds the lines gathered so far, with the widths the dialog measured when
// it opened (a run does not walk the records a second time).
TEST_F(PrintDialog, RtfCancelDuringARunStopsItsLines)
{
    QByteArray rtf;
    driveRtf = [&](TrDBPrintForm* f) {
        int rows = 0;
        f->PrintEng->OnProgressEvent = [&, f](TComponent*, TExportProgressStage St, int, bool, const TRect&, const QString&) {
            if (St == psRunning && ++rows == 40 && f->btAbort->Visible())
                realinput::ClickMiddle(f->btAbort);
        };
        f->RunExport(aaNone);
        f->PrintEng->OnProgressEvent = nullptr;
        EXPECT_EQ(rows, 40) << "one walk over the records, stopped after the record at hand";
        EXPECT_EQ(f->pc->ActivePageIndex(), 0);
        QFile out(f->OutputFile());
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        rtf = out.readAll();
    };
    DBPrint(grid->Grid, true, true);
    EXPECT_TRUE(rtf.contains("2000039")) << "cards of the records printed before the cancel";
    EXPECT_FALSE(rtf.contains("2000041"));
    EXPECT_FALSE(rtf.contains("2000200"));
}

TEST_F(PrintDialog, RtfDialogShowsWhatEachSourceOffers)
{
    driveRtf = [](TrDBPrintForm* f) {
        EXPECT_FALSE(f->lblSetDefaultCol->Visible());
        EXPECT_TRUE(f->btFields->Visible());
        EXPECT_TRUE(f->chSum->Visible());
        EXPECT_TRUE(f->lblCut->Visible());
        EXPECT_EQ(f->lRec->Caption(), QStringLiteral("250"));
    };
    DBPrintInt(stDataset, data.get(), true, true, QString());
    EXPECT_TRUE(driven);
}

TEST(PrintDirectLineSpace, ItemsGiveTheirRatio)
{
    EXPECT_DOUBLE_EQ(LineSpaceRatioOf(QStringLiteral("1,2")), 0.2);
    EXPECT_DOUBLE_EQ(LineSpaceRatioOf(QStringLiteral("1.5")), 0.5);
    EXPECT_DOUBLE_EQ(LineSpaceRatioOf(QStringLiteral("2")), 1.0);
    EXPECT_DOUBLE_EQ(LineSpaceRatioOf(QStringLiteral("wide")), 0.0);
}

TEST_F(PrintDialog, DirectDialogEstimatesPagesAndKeepsMargins)
{
    data->Close();
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_FALSE(driven);
    grid.reset();
    data = MakeResultsTable(250);
    grid = std::make_unique<TExportGrid>(data.get());
    const int before = ParioCompConfig.rDBPrintDirectCfg.HMarginMM;
    driveDirect = [](TrDBPrintDirectForm* f) {
        EXPECT_EQ(ActivePrintDirectForm(), f);
        EXPECT_EQ(f->eCaption->Text(), QStringLiteral("Results"));
        EXPECT_EQ(f->lblFont->Caption(), QStringLiteral("Tahoma"));
        EXPECT_EQ(f->lRec1->Caption(), QStringLiteral("250"));
        ASSERT_GE(f->LinesPerPage(), 2);
        EXPECT_EQ(f->lPages1->Caption(), QString::number(250 / (f->LinesPerPage() - 1) + 1));
        EXPECT_FALSE(f->chPrintImg->Enabled());
        EXPECT_TRUE(f->chUseColors->Visible());
        // a larger font needs more pages
        const int lines = f->LinesPerPage();
        f->cbFont_nostore->SetText(QStringLiteral("16"));
        f->cbFont_nostoreChange();
        EXPECT_LT(f->LinesPerPage(), lines);
        f->ePageHMargin->SetAsInteger(35);
    };
    DBPrintDirect(grid->Grid, true, true, QStringLiteral("Results"));
    EXPECT_EQ(ParioCompConfig.rDBPrintDirectCfg.HMarginMM, 35);
    ParioCompConfig.rDBPrintDirectCfg.HMarginMM = before;
}

// "Change font" confirmed on the shown font dialog without a change keeps
// the print font's name: the label still reads "Tahoma".
TEST_F(PrintDialog, DirectDialogFontConfirmedUnchangedKeepsItsName)
{
    driveDirect = [](TrDBPrintDirectForm* f) {
        ASSERT_EQ(f->lblFont->Caption(), QStringLiteral("Tahoma"));
        bool answered = false;
        shownfont::AnswerNext([](QFontDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, &answered);
        f->btFontClick();
        EXPECT_TRUE(answered);
        EXPECT_EQ(f->FontDlg->Font.Name(), QStringLiteral("Tahoma"));
        EXPECT_EQ(f->lblFont->Caption(), QStringLiteral("Tahoma"));
        EXPECT_EQ(f->cbFont_nostore->Text(), QStringLiteral("8"));
    };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_TRUE(driven);
}

// A colour chosen for the print font in the font dialog is the colour the
// report's text prints in: title, column titles and rows of a grid printed
// without its items' colours.
TEST_F(PrintDialog, DirectDialogPrintsInTheFontsChosenColour)
{
    int red = 0, grey = 0;
    drivePreview = [&](TrDBPrintDirectPreviewForm* p) {
        TBitmap* page = p->Img->Picture()->Bitmap();
        for (int y = 0; y < page->Height(); ++y) {
            const uint32_t* row = page->ScanLine(y);
            for (int x = 0; x < page->Width(); ++x) {
                const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
                if (r > 160 && g < 110 && b < 110)
                    ++red;
                else if (r < 110 && std::abs(r - g) < 20 && std::abs(r - b) < 20)
                    ++grey;
            }
        }
        return int(mrCancel);
    };
    driveDirect = [](TrDBPrintDirectForm* f) {
        bool answered = false;
        shownfont::AnswerNext(
            [](QFontDialog* d) {
                QComboBox* color = shownfont::ColorChoice(d);
                ASSERT_NE(color, nullptr);
                color->setFocus();
                QTest::keyClicks(color, QStringLiteral("Red"));
                ASSERT_EQ(color->currentText(), QStringLiteral("Red"));
                QTest::keyClick(color, Qt::Key_Return);
            },
            &answered);
        f->btFontClick();
        ASSERT_TRUE(answered);
        EXPECT_FALSE(f->chUseColors->Checked());
        realinput::ClickMiddle(f->btPreview);
    };
    DBPrintDirect(grid->Grid, true, true, QStringLiteral("Results"));
    EXPECT_GT(red, 2000) << "the text in red";
    // the rules under the title row stay black; text drawn in black would be many times more
    EXPECT_LT(grey, red) << "red " << red << ", dark grey or black " << grey;
}

// Calling code reaching the open direct print dialog calls its handlers by
// name: the line height, the margins and the saver's key for the grid.
TEST_F(PrintDialog, DirectDialogHandlersAnswerByName)
{
    const TrDBPrintDirectCfg saved = ParioCompConfig.rDBPrintDirectCfg;
    grid->Grid->SetName(QStringLiteral("grResults"));
    driveDirect = [this](TrDBPrintDirectForm* f) {
        TrDBPrintDirectForm* form = ActivePrintDirectForm();
        const int lines = form->LinesPerPage();
        form->cbLineSpace_nostore->SetItemIndex(form->cbLineSpace_nostore->Items().indexOf(QStringLiteral("2")));
        form->cbLineSpace_nostoreClick();
        EXPECT_DOUBLE_EQ(ParioCompConfig.rDBPrintDirectCfg.LineSpaceRatio, 1.0);
        EXPECT_LT(form->LinesPerPage(), lines);
        form->rbSelColClick(f->rbAllCol);
        form->ePageVMarginChange();
        EXPECT_EQ(ParioCompConfig.rDBPrintDirectCfg.VMarginMM, f->ePageVMargin->AsInteger());
        QString key = QStringLiteral("cols");
        form->DBGridsPSGetKeyString(form->TwinGrid(), key);
        const QString owner = grid->Grid->Owner() ? grid->Grid->Owner()->Name() : QString();
        EXPECT_EQ(key, QStringLiteral("cols.") + owner + QStringLiteral(".grResults"));
        form->lblSetDefaultColAnchorClick();
        EXPECT_EQ(form->lRec1->Caption(), QStringLiteral("250"));
        form->btAbortClick();
    };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_TRUE(driven);
    ParioCompConfig.rDBPrintDirectCfg = saved;
}

// Calling code reaches the dialog's four groups by name, and runs its own
// steps of creation (the printers listed with the default chosen, the
// buttons' page), showing (the choices of the source kind) and first
// activation (once: a later call leaves the caption alone).
TEST_F(PrintDialog, DirectDialogGroupsAndStepsByName)
{
    driveDirect = [](TrDBPrintDirectForm* f) {
        const struct {
            TGroupBox* Group;
            const char* Name;
            TControl* Inside;
        } groups[] = {{f->gbFormat, "gbFormat", f->chTrimCol},
                      {f->gbData1, "gbData1", f->rbSelCol},
                      {f->GroupBox2, "GroupBox2", f->ePageHMargin},
                      {f->GroupBox1, "GroupBox1", f->cbPrinter}};
        for (const auto& g : groups) {
            ASSERT_NE(g.Group, nullptr) << g.Name;
            EXPECT_EQ(f->FindComponent(QLatin1String(g.Name)), g.Group) << g.Name;
            EXPECT_EQ(g.Inside->Parent(), g.Group) << g.Name;
        }
        f->chTrimCol->SetVisible(false);
        f->btFilter->SetVisible(false);
        f->FormShow(f);
        EXPECT_TRUE(f->chTrimCol->Visible()) << "a grid source fits its columns";
        EXPECT_TRUE(f->btFilter->Visible());
        f->FormActivate(f);
        EXPECT_EQ(f->eCaption->Text(), QStringLiteral("Results")) << "the caller's caption";
        f->eCaption->SetText(QStringLiteral("Tulokset"));
        f->FormActivate(f);
        EXPECT_EQ(f->eCaption->Text(), QStringLiteral("Tulokset"));
        f->cbPrinter->SetItemIndex(f->cbPrinter->Items().indexOf(QStringLiteral("Office")));
        f->pc->SetActivePageIndex(1);
        f->FormCreate(f);
        EXPECT_EQ(f->cbPrinter->Text(), QStringLiteral("Desk"));
        EXPECT_EQ(f->pc->ActivePageIndex(), 0);
    };
    DBPrintDirect(grid->Grid, true, true, QStringLiteral("Results"));
    EXPECT_TRUE(driven);
}

TEST_F(PrintDialog, PreviewBrowsesPagesAndItsPrintButtonPrints)
{
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("runs.pdf"));
    int pagesSeen = 0;
    drivePreview = [&](TrDBPrintDirectPreviewForm* p) {
        pagesSeen = p->lPage->Caption().mid(2).toInt();
        EXPECT_GT(pagesSeen, 1);
        EXPECT_FALSE(p->btPrev->Enabled());
        EXPECT_TRUE(p->btNext->Enabled());
        EXPECT_LE(p->Img->Picture()->Bitmap()->Width(), 1600);
        p->btNextClick();
        EXPECT_EQ(p->PageIndex(), 1);
        p->ePage->SetText(QString::number(pagesSeen + 1));
        EXPECT_EQ(p->PageIndex(), 1);
        p->ePage->SetText(QString::number(pagesSeen));
        EXPECT_EQ(p->PageIndex(), pagesSeen - 1);
        EXPECT_FALSE(p->btNext->Enabled());
        return int(mrOk);
    };
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->PrintEng->ExportFile = pdf;
        f->chPrintFooter->SetChecked(true);
        f->btPreviewClick();
    };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(messages, 0);
}

// The preview shows the printer's page: its pictures have the shape of the
// printable area, the rows break into as many pages as on paper, and the
// page estimate is the printer's, the same before and after a preview.
TEST_F(PrintDialog, PreviewPagesAreThePrintersPages)
{
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("paper.pdf"));
    int previewPages = 0;
    QSize previewSize;
    drivePreview = [&](TrDBPrintDirectPreviewForm* p) {
        previewPages = p->lPage->Caption().mid(2).toInt();
        previewSize = QSize(p->Img->Picture()->Bitmap()->Width(), p->Img->Picture()->Bitmap()->Height());
        return int(mrCancel);
    };
    QString estimateBefore, estimateAfter;
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->PrintEng->ExportFile = pdf;
        estimateBefore = f->lPages1->Caption();
        realinput::ClickMiddle(f->btPreview);
        realinput::ClickMiddle(f->rbAllCol);
        estimateAfter = f->lPages1->Caption();
        realinput::ClickMiddle(f->rbSelCol);
        realinput::ClickMiddle(f->btPrint);
    };
    DBPrintDirect(grid->Grid, true, true);
    TPrinter paper;
    paper.OutputFileName = pdf;
    const TPrinter::TPageMeasures page = paper.PrinterPage();
    ASSERT_GT(page.Width, 0);
    ASSERT_GT(previewSize.width(), 0);
    EXPECT_LE(previewSize.width(), 1600);
    EXPECT_NEAR(double(previewSize.height()) / previewSize.width(), double(page.Height) / page.Width, 0.002);
    const int paperPages = int(TPrivateCups::PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts).size());
    EXPECT_GT(paperPages, 1);
    // the preview's fonts are scaled to whole pixels: a page break may fall one row apart
    EXPECT_NEAR(previewPages, paperPages, 1);
    EXPECT_EQ(estimateAfter, estimateBefore);
}

TEST_F(PrintDialog, PreviewStopsAtItsPageLimitWithAWarning)
{
    int pages = 0;
    drivePreview = [&](TrDBPrintDirectPreviewForm* p) {
        pages = p->lPage->Caption().mid(2).toInt();
        return int(mrCancel);
    };
    driveDirect = [](TrDBPrintDirectForm* f) {
        EXPECT_EQ(f->PrintEng->PreviewPageLimit, 60);
        f->PrintEng->PreviewPageLimit = 3;  // 250 runs take more pages than that
        f->btPreviewClick();
    };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(pages, 3);
}

// A preview that an error ends tells the error and then shows the pages
// drawn before it.
TEST_F(PrintDialog, PreviewEndedByAnErrorShowsThePagesDrawn)
{
    TField* id = data->FieldByName(QStringLiteral("ID"));
    data->FieldByName(QStringLiteral("NOTE"))->OnGetText = [id](TField*, QString&, bool) {
        if (id->AsInteger() == 200)
            throw std::runtime_error("The note cannot be read.");
    };
    int pages = -1, messagesBefore = -1;
    drivePreview = [&](TrDBPrintDirectPreviewForm* p) {
        messagesBefore = messages;
        pages = p->lPage->Caption().mid(2).toInt();
        return int(mrCancel);
    };
    driveDirect = [](TrDBPrintDirectForm* f) { realinput::ClickMiddle(f->btPreview); };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_EQ(messages, 1) << "the error";
    EXPECT_EQ(messagesBefore, 1) << "the error is told before the preview opens";
    EXPECT_GE(pages, 2) << "199 records take more than a page";
}

// The two buttons say through IsPreview where RunPrint draws: calling code
// setting it runs a preview (pages kept, no window, no file) or a print, and
// the preview window's "Print" prints with the flag cleared.
TEST_F(PrintDialog, RunPrintDrawsWhereIsPreviewSays)
{
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("flag.pdf"));
    int previews = 0;
    bool previewFlag = false;
    TrDBPrintDirectForm* dialog = nullptr;
    drivePreview = [&](TrDBPrintDirectPreviewForm*) {
        ++previews;
        previewFlag = dialog->IsPreview;
        return int(mrOk);
    };
    driveDirect = [&](TrDBPrintDirectForm* f) {
        dialog = f;
        f->PrintEng->ExportFile = pdf;
        EXPECT_FALSE(f->IsPreview);
        f->IsPreview = true;
        f->RunPrint();
        EXPECT_EQ(previews, 0) << "the preview window is the button's";
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_GT(f->PrintEng->TakePreviewPages().size(), 1u);
        f->IsPreview = false;
        f->RunPrint();
        EXPECT_TRUE(QFileInfo::exists(pdf));
        QFile::remove(pdf);
        realinput::ClickMiddle(f->btPreview);
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(previewFlag) << "the preview button sets the flag";
        EXPECT_FALSE(f->IsPreview) << "the preview's Print prints";
        EXPECT_TRUE(QFileInfo::exists(pdf));
    };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_EQ(messages, 0);
}

// A page that cannot hold the title row and one row under it is refused
// before anything is printed or previewed, with an error that names it:
// every new page prints the title row, and a row that does not fit begins a
// new page, so on such a page the title row began new pages without end.
// Each way in, set as the dialog sets it, runs in a child process held to
// bounded memory and time: a run that never ends fails this test instead of
// stalling the suite.
TEST_F(PrintDialog, PageWithoutRoomForARowIsRefused)
{
    struct TWayIn {
        const char* Name;
        int Orientation;  // item of "Orientation:"
        int VMarginMM;
        const char* FontSize;  // typed into "Font size:"
        int LineSpace;  // item of "Line height:"
    };
    const TWayIn ways[] = {
        {"landscape, the largest vertical margins, 20 points", 1, 100, "20", 2},
        {"landscape, the largest vertical margins, 14 points, line height 2", 1, 100, "14", 7},
        {"a large font size typed in", 0, 20, "150", 2},
    };
    // the child's run: an exit code with one bit for each fault
    const auto refusedRun = [this](const TWayIn& way, bool preview) {
        const rlimit memory{rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_AS, &memory);
        alarm(120);
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("refused.pdf"));
        bool previewShown = false;
        QString error;
        drivePreview = [&](TrDBPrintDirectPreviewForm*) {
            previewShown = true;
            return int(mrCancel);
        };
        driveDirect = [&](TrDBPrintDirectForm* f) {
            f->cbPaperOrient_nostore->SetItemIndex(way.Orientation);
            f->rbSelColClick();
            f->ePageVMargin->SetAsInteger(way.VMarginMM);
            f->cbLineSpace_nostore->SetItemIndex(way.LineSpace);
            f->cbLineSpace_nostoreClick();
            f->cbFont_nostore->SetText(QString::fromLatin1(way.FontSize));
            f->cbFont_nostoreChange();
            f->PrintEng->ExportFile = pdf;
            realinput::ClickMiddle(preview ? f->btPreview : f->btPrint);
            error = f->PrintEng->LastError();
        };
        DBPrintDirect(grid->Grid, true, true);
        return (messages == 1 ? 0 : 1) | (error == prntxt::NoRoomForRow ? 0 : 2) | (previewShown ? 4 : 0)
               | (QFileInfo::exists(pdf) ? 8 : 0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TWayIn& way : ways)
        for (const bool preview : {true, false})
            EXPECT_EXIT({ std::_Exit(refusedRun(way, preview)); }, ::testing::ExitedWithCode(0), "")
                << way.Name << (preview ? ", preview" : ", print");
}

// While a print or preview runs, the dialog's settings are disabled: a click
// or a turn of the wheel on one of them, arriving while the run lets window
// messages through, changes nothing, and the run ends with the settings it
// started with; afterwards they take input again. (Taken during the run, the
// change put a new page into the running engine, whose next row then drew
// through no printer.) Each run is made in a child process, so a crash fails
// the case instead of ending the test program.
TEST_F(PrintDialog, SettingsWaitWhileARunIsUnderWay)
{
    struct TGesture {
        const char* Name;
        std::function<void(TrDBPrintDirectForm*)> Do;
        std::function<bool(TrDBPrintDirectForm*)> Unchanged;
    };
    const TGesture gestures[] = {
        {"a click on \"All items\"", [](TrDBPrintDirectForm* f) { realinput::ClickMiddle(f->rbAllCol); },
         [](TrDBPrintDirectForm* f) { return !f->rbAllCol->Checked(); }},
        {"the wheel on \"Orientation\"",
         [](TrDBPrintDirectForm* f) { realinput::Wheel(f->cbPaperOrient_nostore, QPoint(20, 10), -120); },
         [](TrDBPrintDirectForm* f) { return f->cbPaperOrient_nostore->ItemIndex() == 0; }},
        {"the wheel on \"Line height\"",
         [](TrDBPrintDirectForm* f) { realinput::Wheel(f->cbLineSpace_nostore, QPoint(20, 10), -120); },
         [](TrDBPrintDirectForm* f) { return f->cbLineSpace_nostore->ItemIndex() == 2; }},
    };
    // the child's run: an exit code with one bit for each fault
    const auto run = [this](const TGesture& g, bool preview) {
        alarm(120);
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("during.pdf"));
        int code = 0;
        drivePreview = [](TrDBPrintDirectPreviewForm*) { return int(mrCancel); };
        driveDirect = [&](TrDBPrintDirectForm* f) {
            f->PrintEng->ExportFile = pdf;
            int rows = 0;
            const auto progress = f->PrintEng->OnProgressEvent;
            f->PrintEng->OnProgressEvent = [&, f, progress](TComponent* S, TExportProgressStage St, int P, bool Redraw, const TRect& R,
                                                            const QString& M) {
                if (St == psRunning && ++rows == 20)
                    g.Do(f);
                progress(S, St, P, Redraw, R, M);
            };
            realinput::ClickMiddle(preview ? f->btPreview : f->btPrint);
            f->PrintEng->OnProgressEvent = progress;
            code |= (rows >= 250 ? 0 : 1) | (g.Unchanged(f) ? 0 : 2) | (f->rbAllCol->Widget()->isEnabled() ? 0 : 4)
                    | (preview || QFileInfo::exists(pdf) ? 0 : 8);
        };
        DBPrintDirect(grid->Grid, true, true);
        return code | (messages == 0 ? 0 : 16);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TGesture& g : gestures)
        for (const bool preview : {true, false})
            EXPECT_EXIT({ std::_Exit(run(g, preview)); }, ::testing::ExitedWithCode(0), "") << g.Name << (preview ? ", preview" : ", print");
}

// The same for the document print dialog: "All items" clicked during a run
// stays unchosen, and the run's rows are the visible columns'.
TEST_F(PrintDialog, RtfSettingsWaitWhileARunIsUnderWay)
{
    bool clicked = false, unchanged = false, enabledAfter = false;
    driveRtf = [&](TrDBPrintForm* f) {
        f->PrintEng->OnProgressEvent = [&, f](TComponent*, TExportProgressStage St, int, bool, const TRect&, const QString&) {
            if (St == psRunning && !clicked) {
                clicked = true;
                realinput::ClickMiddle(f->rbAllCol);
                QApplication::processEvents();
            }
        };
        f->RunExport(aaNone);
        f->PrintEng->OnProgressEvent = nullptr;
        unchanged = !f->rbAllCol->Checked();
        enabledAfter = f->rbAllCol->Widget()->isEnabled();
    };
    DBPrint(grid->Grid, true, true);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(unchanged);
    EXPECT_TRUE(enabledAfter);
}

// While a run is under way its settings look as they are, disabled: the
// check boxes and radio buttons inside the dialogs' groups draw their
// captions grey, and the buttons there look as a disabled button does;
// after the run they look as before.
TEST_F(PrintDialog, SettingsLookDisabledWhileARunIsUnderWay)
{
    // How the settings look: the inks of the boxes' captions, and each
    // button as it is drawn.
    struct TLook {
        QStringList Inks;
        std::vector<QImage> Buttons;
    };
    const auto lookOf = [](std::initializer_list<TControl*> Boxes, std::initializer_list<TButton*> Buttons) {
        TLook l;
        for (TControl* c : Boxes)
            l.Inks << c->Name() + QLatin1Char(':') + CaptionInkName(c);
        for (TButton* b : Buttons)
            l.Buttons.push_back(b->Widget()->grab().toImage());
        return l;
    };
    // The buttons' look told by name, against how each looks enabled and
    // disabled after the run.
    const auto told = [](const TLook& L, std::initializer_list<TButton*> Buttons) {
        QStringList out = L.Inks;
        size_t i = 0;
        for (TButton* b : Buttons) {
            const QImage enabled = b->Widget()->grab().toImage();
            b->SetEnabled(false);
            const QImage disabled = b->Widget()->grab().toImage();
            b->SetEnabled(true);
            const QImage& seen = L.Buttons[i++];
            out << b->Name() + (seen == disabled ? QStringLiteral(":grey") : seen == enabled ? QStringLiteral(":black") : QStringLiteral(":?"));
        }
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // The look at the run's first row.
    const auto during = [](const std::function<TLook()>& Look, std::optional<TLook>& Seen) {
        return [Look, &Seen](TComponent*, TExportProgressStage St, int, bool, const TRect&, const QString&) {
            if (St == psRunning && !Seen) {
                QApplication::processEvents();
                Seen = Look();
            }
        };
    };
    std::optional<TLook> seenDirect, seenRtf;
    std::string directDuring, directAfter, rtfDuring, rtfAfter;
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->PrintEng->ExportFile = QDir(dir.path()).filePath(QStringLiteral("look.pdf"));
        const auto boxes = {static_cast<TControl*>(f->chTrimCol), static_cast<TControl*>(f->chSum), static_cast<TControl*>(f->rbSelCol)};
        const auto buttons = {f->btFields, f->btPrintSetup};
        const auto look = [&] { return lookOf(boxes, buttons); };
        const auto progress = f->PrintEng->OnProgressEvent;
        const auto seen = during(look, seenDirect);
        f->PrintEng->OnProgressEvent = [&, seen, progress](TComponent* S, TExportProgressStage St, int P, bool Redraw, const TRect& R,
                                                          const QString& M) {
            seen(S, St, P, Redraw, R, M);
            progress(S, St, P, Redraw, R, M);
        };
        realinput::ClickMiddle(f->btPrint);
        f->PrintEng->OnProgressEvent = progress;
        ASSERT_TRUE(seenDirect);
        directDuring = told(*seenDirect, buttons);
        directAfter = told(look(), buttons);
    };
    DBPrintDirect(grid->Grid, true, true);
    driveRtf = [&](TrDBPrintForm* f) {
        const auto boxes = {static_cast<TControl*>(f->chAutoformat), static_cast<TControl*>(f->chSum), static_cast<TControl*>(f->rbSelCol)};
        const auto buttons = {f->btFields, f->btPrintSetup};
        f->PrintEng->OnProgressEvent = during([&] { return lookOf(boxes, buttons); }, seenRtf);
        f->RunExport(aaNone);
        f->PrintEng->OnProgressEvent = nullptr;
        ASSERT_TRUE(seenRtf);
        rtfDuring = told(*seenRtf, buttons);
        rtfAfter = told(lookOf(boxes, buttons), buttons);
    };
    DBPrint(grid->Grid, true, true);
    EXPECT_EQ(directDuring, "chTrimCol:grey chSum:grey rbSelCol:grey btFields:grey btPrintSetup:grey");
    EXPECT_EQ(directAfter, "chTrimCol:black chSum:black rbSelCol:black btFields:black btPrintSetup:black");
    EXPECT_EQ(rtfDuring, "chAutoformat:grey chSum:grey rbSelCol:grey btFields:grey btPrintSetup:grey");
    EXPECT_EQ(rtfAfter, "chAutoformat:black chSum:black rbSelCol:black btFields:black btPrintSetup:black");
}

TEST_F(PrintDialog, AbortedPrintWarnsAndLeavesNoFile)
{
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("aborted.pdf"));
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->PrintEng->ExportFile = pdf;
        f->PrintEng->OnProgressEvent = [f](TComponent*, TExportProgressStage Stage, int, bool, const TRect&, const QString&) {
            if (Stage == psRunning)
                f->PrintEng->DoAbort();
        };
        f->btPrintClick();
        EXPECT_EQ(f->pc->ActivePageIndex(), 0);
    };
    DBPrintDirect(grid->Grid, true, true);
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// A tree with a collapsed item: "All items" counts and prints its children
// too, and "Cancel" stops a tree print with nothing printed.
TEST_F(PrintDialog, DirectTreePrintTakesAllItemsAndStopsOnCancel)
{
    TForm form(nullptr);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* a = tree->Items()->Add(nullptr, QStringLiteral("H21"));
    tree->Items()->AddChild(a, QStringLiteral("Korhonen Eero"));
    TTreeNode* b = tree->Items()->Add(nullptr, QStringLiteral("D21"));
    tree->Items()->AddChild(b, QStringLiteral("Hidden Child"));
    a->SetExpanded(true);
    form.AfterConstruction();
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("tree.pdf"));
    const QString stopped = QDir(dir.path()).filePath(QStringLiteral("stopped.pdf"));
    driveDirect = [&](TrDBPrintDirectForm* f) {
        EXPECT_EQ(f->lRec1->Caption(), QStringLiteral("3"));
        realinput::ClickMiddle(f->rbAllCol);
        ASSERT_TRUE(f->rbAllCol->Checked());
        EXPECT_EQ(f->lRec1->Caption(), QStringLiteral("4"));
        f->PrintEng->ExportFile = pdf;
        realinput::ClickMiddle(f->btPrint);
        // the operator cancels once the first item is printed
        f->PrintEng->ExportFile = stopped;
        const auto progress = f->PrintEng->OnProgressEvent;
        f->PrintEng->OnProgressEvent = [&, f, progress](TComponent* S, TExportProgressStage St, int P, bool Redraw, const TRect& R, const QString& M) {
            if (St == psRunning && f->btAbort->Visible())
                realinput::ClickMiddle(f->btAbort);
            progress(S, St, P, Redraw, R, M);
        };
        realinput::ClickMiddle(f->btPrint);
        f->PrintEng->OnProgressEvent = progress;
    };
    DBPrintDirectInt(stTreeView, tree, false, false, QStringLiteral("Luokat"));
    const QString text = TPrivateCups::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Hidden Child"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Korhonen Eero")));
    EXPECT_EQ(messages, 1) << "\"Action aborted.\"";
    EXPECT_FALSE(QFileInfo::exists(stopped));
}

// A tree view on Form with the one item "H21", the form constructed: a
// source without a title row.
TTreeView* OneItemTree(TForm& Form)
{
    auto* tree = new TTreeView(&Form);
    tree->SetParent(&Form);
    tree->Items()->Add(nullptr, QStringLiteral("H21"));
    Form.AfterConstruction();
    return tree;
}

// A report drawn by calling code through the dialog's page engine: the
// caption heads the page, the lines follow in order, the count closes it.
TEST_F(PrintDialog, DirectPageEngineDrawsFromCallingCode)
{
    TForm form(nullptr);
    TTreeView* tree = OneItemTree(form);
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("engine.pdf"));
    int pages = -1;
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->PrintEng->ExportFile = pdf;
        f->InitDoc(true);
        f->PrintText(QStringLiteral("Korhonen Eero"));
        const int y = f->PrintEng->CurrentY();
        f->PrintSepLine(false, false, false, y);
        EXPECT_EQ(f->PrintEng->CurrentY(), y) << "no rule for a plain row";
        f->PrintSepLine(true, false, false, y);
        EXPECT_EQ(f->PrintEng->CurrentY(), y + 5) << "a title rule is 2 pixels with a pixel either side";
        const TRect line{0, 0, 10, f->PrintEng->LineHeight()};
        EXPECT_TRUE(f->CheckSpaceForLine(line));
        f->MoveToNextLine(line);
        EXPECT_EQ(f->PrintEng->CurrentY(), y + 5 + f->PrintEng->LineHeight());
        // a titled row as the row printers draw it: the cell without moving
        // on, the rule under the cell's bottom, then on past the cell
        const int top = f->PrintEng->CurrentY();
        TRect cell{0, 0, 200, 0};
        f->PrintText(cell, 0, QStringLiteral("Nimi"), false, false, false, false, taLeftJustify);
        EXPECT_EQ(cell.Top, top);
        f->PrintSepLine(true, false, false, cell.Bottom);
        f->MoveToNextLine(cell);
        EXPECT_EQ(f->PrintEng->CurrentY(), top + 5 + cell.Height()) << "no empty line after a ruled row";
        f->PrintText(QStringLiteral("Virtanen Aino"));
        f->NewPage();
        f->PrintText(QStringLiteral("Second page"));
        f->ResetSum();
        f->PrintRecCount(3);
        f->FinalizeDoc(false);
        pages = f->PrintEng->PageCount();
    };
    DBPrintDirectInt(stTreeView, tree, false, false, QStringLiteral("Luokat"));
    EXPECT_EQ(pages, 2);
    const QStringList text = TPrivateCups::PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(text.size(), 2);
    const QString first = text[0];
    EXPECT_LT(first.indexOf(QStringLiteral("Luokat")), first.indexOf(QStringLiteral("Korhonen Eero"))) << first.toStdString();
    EXPECT_LT(first.indexOf(QStringLiteral("Korhonen Eero")), first.indexOf(QStringLiteral("Virtanen Aino")));
    EXPECT_GE(first.indexOf(QStringLiteral("Luokat")), 0);
    EXPECT_TRUE(text[1].contains(QStringLiteral("Luokat"))) << "the header on every page";
    EXPECT_LT(text[1].indexOf(QStringLiteral("Second page")), text[1].indexOf(QStringLiteral("Total count of records: 3")));
    EXPECT_GE(text[1].indexOf(QStringLiteral("Second page")), 0) << text[1].toStdString();
}

// The tree printer called through the dialog gives the dialog's own page.
TEST_F(PrintDialog, DirectTreePrinterByNameMatchesTheDialogsPrint)
{
    TForm form(nullptr);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* a = tree->Items()->Add(nullptr, QStringLiteral("H21"));
    tree->Items()->AddChild(a, QStringLiteral("Korhonen Eero"));
    a->SetExpanded(true);
    form.AfterConstruction();
    const QString own = QDir(dir.path()).filePath(QStringLiteral("own.pdf"));
    const QString byName = QDir(dir.path()).filePath(QStringLiteral("byname.pdf"));
    driveDirect = [&](TrDBPrintDirectForm* f) {
        realinput::ClickMiddle(f->chPrintRecCount);
        f->PrintEng->ExportFile = own;
        realinput::ClickMiddle(f->btPrint);
        f->PrintEng->ExportFile = byName;
        f->InitDoc(true);
        f->PrintRecCount(f->PrintTreeView());
        f->FinalizeDoc(false);
    };
    DBPrintDirectInt(stTreeView, tree, false, false, QStringLiteral("Luokat"));
    const QString text = TPrivateCups::PdfText(byName);
    EXPECT_TRUE(text.contains(QStringLiteral("Korhonen Eero"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total count of records: 2")));
    EXPECT_EQ(text, TPrivateCups::PdfText(own));
}

// Print to RTF of a tree: "All items" lists the children of collapsed items.
TEST_F(PrintDialog, RtfTreePrintTakesAllItems)
{
    TForm form(nullptr);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* b = tree->Items()->Add(nullptr, QStringLiteral("D21"));
    tree->Items()->AddChild(b, QStringLiteral("Hidden Child"));
    // 100 characters take the 8-point font on a portrait page
    tree->Items()->Add(nullptr, QString(100, QLatin1Char('x')));
    form.AfterConstruction();
    driveRtf = [&](TrDBPrintForm* f) {
        EXPECT_EQ(f->lRec->Caption(), QStringLiteral("2"));
        EXPECT_EQ(f->cbPaperOrient_nostore->ItemIndex(), 0);
        EXPECT_EQ(f->cbFont_nostore->Text(), QStringLiteral("8"));
        realinput::ClickMiddle(f->rbAllCol);
        EXPECT_EQ(f->lRec->Caption(), QStringLiteral("3"));
        f->RunExport(aaNone);
        QFile out(f->OutputFile());
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_TRUE(out.readAll().contains("  Hidden Child"));
    };
    DBPrintInt(stTreeView, tree, false, false, QString());
    EXPECT_TRUE(driven);
}

// A record view prints one line per field, caption and value: the widest of
// each decide the font (a 300-character note needs the smallest, across).
TEST_F(PrintDialog, RtfRecordViewFitsItsWidestCaptionAndValue)
{
    auto awkward = MakeAwkwardTable();
    awkward->Next();
    TExportRecView view(awkward.get());
    driveRtf = [](TrDBPrintForm* f) {
        EXPECT_TRUE(f->lblWrap->Visible());
        EXPECT_EQ(f->cbPaperOrient_nostore->ItemIndex(), 1);
        EXPECT_EQ(f->cbFont_nostore->Text(), QStringLiteral("6"));
    };
    DBPrintInt(stRecView, view.View, false, false, QString());
    EXPECT_TRUE(driven);
}

}  // namespace

namespace {

// A string grid with a hidden middle column; its data row holds Ville,
// Hidden Club and 12.
TrStringGridEd* MakeHiddenColumnGrid(TForm& Form)
{
    auto* sg = new TrStringGridEd(&Form);
    sg->SetParent(&Form);
    sg->SetColCount(3);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    sg->SetFixedCols(0);
    const char* titles[] = {"Name", "Club", "Fee"};
    const char* cells[] = {"Ville", "Hidden Club", "12"};
    for (int c = 0; c < 3; ++c) {
        sg->Columns()->Items(c)->SetTitleCaption(QLatin1String(titles[c]));
        sg->SetCells(c, 1, QLatin1String(cells[c]));
    }
    sg->Columns()->Items(1)->SetVisible(false);
    Form.AfterConstruction();
    return sg;
}


}  // namespace

// Print to RTF prints every column of a string grid, a hidden one too,
// whatever the range choice last held.
TEST_F(PrintDialog, StringGridPrintsTakeEveryColumn)
{
    TForm form(nullptr);
    TrStringGridEd* sg = MakeHiddenColumnGrid(form);
    QuietOpener opener;
    QString rtf;
    driveRtf = [&](TrDBPrintForm* f) {
        ASSERT_TRUE(f->rbSelCol->Checked());
        realinput::ClickMiddle(f->btShow);
        QFile out(f->OutputFile());
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        rtf = QString::fromLatin1(out.readAll());
    };
    DBPrintInt(stStringGrid, sg, false, false, QString());
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(rtf.contains(QStringLiteral("Hidden Club"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Ville")));

    // direct printing takes the grid's own widths: the hidden column has none
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("grid.pdf"));
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->PrintEng->ExportFile = pdf;
        realinput::ClickMiddle(f->btPrint);
    };
    DBPrintDirectInt(stStringGrid, sg, false, false, QString());
    const QString text = TPrivateCups::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Ville"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12")));
    EXPECT_FALSE(text.contains(QStringLiteral("Hidden")));
}

// Printing a dataset, the operator leaves only its first field shown in the
// column chooser; both print dialogs bring that choice back the next time.
TEST_F(PrintDialog, DatasetPrintsRememberTheirFieldChoice)
{
    TPropSaveFile global(nullptr);
    global.SetFileName(QDir(dir.path()).filePath(QStringLiteral("props.ini")));
    global.SetUseAsGlobalFile(true);
    data->SetName(QStringLiteral("RunsToRemember"));
    driveFields = [](TrDBFieldsForm* f) {
        realinput::ClickMiddle(f->btAll);  // every field shown (they are)
        realinput::ClickMiddle(f->btAll);  // every field hidden
        realinput::Click(f->lbLabels, QPoint(60, f->lbLabels->ItemHeight() / 2));
        realinput::Key(f->lbLabels, Qt::Key_Space);
    };
    // the first opening chooses, the second one finds the choice again
    bool choose = true, shownAgain = true;
    const auto step = [&](TButton* Fields) {
        if (choose)
            realinput::ClickMiddle(Fields);
        else
            shownAgain = data->FieldByName(QStringLiteral("BIB"))->Visible();
    };
    driveRtf = [&](TrDBPrintForm* f) { step(f->btFields); };
    driveDirect = [&](TrDBPrintDirectForm* f) { step(f->btFields); };
    const auto showAll = [this] {
        for (int i = 0; i < data->FieldCount(); ++i)
            data->Fields()[i]->SetVisible(true);
    };
    const std::function<void()> opens[] = {[this] { DBPrintInt(stDataset, data.get(), true, true, QString()); },
                                           [this] { DBPrintDirectInt(stDataset, data.get(), true, true, QString()); }};
    for (const auto& open : opens) {
        choose = true;
        open();
        ASSERT_FALSE(data->FieldByName(QStringLiteral("BIB"))->Visible());
        ASSERT_TRUE(data->Fields()[0]->Visible());
        showAll();
        choose = false;
        shownAgain = true;
        open();
        EXPECT_FALSE(shownAgain) << (&open == &opens[0] ? "print to RTF" : "direct printing");
        EXPECT_TRUE(data->Fields()[0]->Visible());
        showAll();
    }
    global.SetUseAsGlobalFile(false);
}

// Calling code reaching the open dialog prints a string grid by name: the
// whole grid with its sum and record count, or one chosen row below the
// page's title row.
TEST_F(PrintDialog, DirectStringGridPrintersByName)
{
    TForm form(nullptr);
    TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name"), QStringLiteral("Fee")},
                                              {{QStringLiteral("Virtanen Aino"), QStringLiteral("12")},
                                               {QStringLiteral("Korhonen Eero"), QStringLiteral("8")},
                                               {QStringLiteral("Makinen Liisa"), QStringLiteral("4")}});
    sg->Columns()->Items(1)->DataType = sgdNumber;
    const QString whole = QDir(dir.path()).filePath(QStringLiteral("whole.pdf"));
    const QString one = QDir(dir.path()).filePath(QStringLiteral("one.pdf"));
    bool walked = false;
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->chSum->SetChecked(true);
        f->chPrintRecCount->SetChecked(true);
        f->PrintEng->ExportFile = whole;
        f->InitDoc(true);
        walked = f->PrintStringGrid();
        f->FinalizeDoc(false);
        f->chSum->SetChecked(false);
        f->chPrintRecCount->SetChecked(false);
        f->PrintEng->ExportFile = one;
        f->InitDoc(true);
        f->PrintStringGridRow(false, false, 2);
        f->FinalizeDoc(false);
    };
    DBPrintDirectInt(stStringGrid, sg, false, false, QStringLiteral("Fees"));
    EXPECT_TRUE(walked);
    const QString text = TPrivateCups::PdfText(whole);
    const QStringList order{QStringLiteral("Fees"), QStringLiteral("Name"), QStringLiteral("Virtanen Aino"), QStringLiteral("Korhonen Eero"),
                            QStringLiteral("Makinen Liisa"), QStringLiteral("24"), QStringLiteral("Total count of records: 3")};
    int at = -1;
    for (const QString& piece : order) {
        const int next = text.indexOf(piece, at + 1);
        EXPECT_GT(next, at) << piece.toStdString() << " in " << text.toStdString();
        at = std::max(at, next);
    }
    const QString row = TPrivateCups::PdfText(one);
    EXPECT_LT(row.indexOf(QStringLiteral("Name")), row.indexOf(QStringLiteral("Korhonen Eero"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("8")));
    EXPECT_FALSE(row.contains(QStringLiteral("Virtanen")));
    EXPECT_FALSE(row.contains(QStringLiteral("Makinen")));
}

// The same for a data grid: the record at hand by itself, then every
// record over as many pages as they take, with the record count.
TEST_F(PrintDialog, DirectGridPrintersByName)
{
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("grid.pdf"));
    bool walked = false;
    int pages = 0;
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->chTrimCol->SetChecked(true);
        f->chPrintRecCount->SetChecked(true);
        f->PrintEng->ExportFile = pdf;
        f->InitDoc(true);
        f->PrintDBGridRow(false, false);
        f->PrintText(QStringLiteral("All runs"));
        walked = f->PrintGrid();
        f->FinalizeDoc(false);
        pages = f->PrintEng->PageCount();
    };
    DBPrintDirect(grid->Grid, true, true, QStringLiteral("Runs"));
    EXPECT_TRUE(walked);
    const QStringList text = TPrivateCups::PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(int(text.size()), pages);
    ASSERT_GE(pages, 2) << "250 records take more than a page";
    const QString& first = text.front();
    EXPECT_LT(first.indexOf(QStringLiteral("Korhonen Eero")), first.indexOf(QStringLiteral("All runs"))) << first.toStdString();
    EXPECT_GE(first.indexOf(QStringLiteral("Korhonen Eero")), 0);
    EXPECT_TRUE(text.back().contains(QStringLiteral("Total count of records: 250"))) << text.back().toStdString();
    EXPECT_TRUE(text.back().contains(QStringLiteral("350"))) << "the last record's bib";
}

// A cell printed by PrintText, one parameter at a time, read back from the
// preview page: where the text lies, how high the cell is, what is filled
// and framed, and where the next line starts.
TEST_F(PrintDialog, DirectPrintTextTakesEachParameter)
{
    TForm form(nullptr);
    TTreeView* tree = OneItemTree(form);
    struct Cell {
        const char* what;
        int indent;
        QString text;
        bool wrap, fill, frame;
        TAlignment align;
        int least;  // in lines
    };
    const QString longText = QStringLiteral("Virtanen Aino Korhonen Eero Makinen Liisa Osterberg Ville Rasti-Helsinki");
    const QString name = QStringLiteral("Virtanen");
    const std::vector<Cell> cells{
        {"left", 0, name, false, false, false, taLeftJustify, 0},      {"right", 0, name, false, false, false, taRightJustify, 0},
        {"centre", 0, name, false, false, false, taCenter, 0},         {"indent", 100, name, false, false, false, taLeftJustify, 0},
        {"fill", 0, name, false, true, false, taLeftJustify, 0},       {"frame", 0, name, false, false, true, taLeftJustify, 0},
        {"wrap", 0, longText, true, false, false, taLeftJustify, 0},   {"cut", 0, longText, false, false, false, taLeftJustify, 0},
        {"least", 0, name, false, false, false, taLeftJustify, 3},
    };
    const int left = 200, right = 500;
    std::vector<TRect> placed;
    int lineH = 0, unmovedY = -1, unmovedTop = -2, secondPageTop = -1, firstPageY = 0;
    std::vector<std::unique_ptr<TBitmap>> pages;
    driveDirect = [&](TrDBPrintDirectForm* f) {
        f->eCaption->SetText(QString());
        f->PrintEng->PreviewMaxWidth = 800;
        f->InitDoc(true);
        lineH = f->PrintEng->LineHeight();
        // a grey that the ink readings below do not count
        f->PrintEng->Canvas()->Brush()->SetColor(clSilver);
        for (const Cell& c : cells) {
            TRect r{left, 0, right, c.least * lineH};
            const int y = f->PrintEng->CurrentY();
            f->PrintText(r, c.indent, c.text, c.wrap, true, c.fill, c.frame, c.align);
            EXPECT_EQ(r.Top, y) << c.what;
            EXPECT_EQ(f->PrintEng->CurrentY(), r.Bottom) << c.what << ": moved below the cell";
            placed.push_back(r);
        }
        TRect still{left, 0, right, 0};
        unmovedY = f->PrintEng->CurrentY();
        f->PrintText(still, 0, name, false, false, false, false, taLeftJustify);
        unmovedTop = still.Top;
        EXPECT_EQ(f->PrintEng->CurrentY(), unmovedY) << "without MoveNext";
        // down to the bottom margin: the next cell begins a page
        const TRect line{0, 0, 1, lineH};
        while (f->CheckSpaceForLine(line))
            f->MoveToNextLine(line);
        firstPageY = f->PrintEng->CurrentY();
        TRect next{left, 0, right, 0};
        f->PrintText(next, 0, QStringLiteral("Korhonen"), false, true, false, false, taLeftJustify);
        secondPageTop = next.Top;
        f->FinalizeDoc(false);
        pages = f->PrintEng->TakePreviewPages();
    };
    DBPrintDirectInt(stTreeView, tree, false, false, QString());
    ASSERT_EQ(placed.size(), cells.size());
    EXPECT_EQ(unmovedTop, unmovedY);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_LT(secondPageTop, firstPageY / 4) << "the cell at the top of the new page";
    TBitmap& page = *pages[0];
    std::map<std::string, TRect> at;
    std::map<std::string, std::pair<int, int>> ink;
    for (size_t i = 0; i < cells.size(); ++i) {
        at[cells[i].what] = placed[i];
        ink[cells[i].what] = InkSpan(page, placed[i].Top + 1, placed[i].Bottom - 1);
        EXPECT_GE(ink[cells[i].what].first, left) << cells[i].what;
        EXPECT_LE(ink[cells[i].what].second, right) << cells[i].what << ": nothing past the cell";
    }
    const int oneLine = at["left"].Bottom - at["left"].Top;
    EXPECT_GE(oneLine, lineH);
    EXPECT_LT(ink["left"].first, left + 10);
    EXPECT_LT(ink["left"].second, (left + right) / 2);
    EXPECT_GT(ink["right"].first, (left + right) / 2);
    EXPECT_GT(ink["right"].second, right - 10);
    EXPECT_NEAR((ink["centre"].first + ink["centre"].second) / 2, (left + right) / 2, 6);
    EXPECT_EQ(ink["indent"].first - ink["left"].first, 100);
    // the fill covers the cell, the text drawn over it
    const auto colourAt = [&](int X, int Y) { return QColor::fromRgb(page.ScanLine(Y)[X]); };
    EXPECT_EQ(colourAt(right - 2, at["fill"].Top + 1), QColor(192, 192, 192));
    EXPECT_EQ(colourAt(right - 2, at["left"].Top + 1), QColor(Qt::white));
    // the frame's lines on the cell's edges, its right edge and bottom included
    const TRect& fr = at["frame"];
    const int middle = (fr.Top + fr.Bottom) / 2;
    EXPECT_LT(qGray(page.ScanLine(middle)[fr.Left]), 160);
    EXPECT_LT(qGray(page.ScanLine(middle)[fr.Right]), 160);
    EXPECT_LT(qGray(page.ScanLine(fr.Bottom)[(fr.Left + fr.Right) / 2]), 160);
    EXPECT_GE(qGray(page.ScanLine((at["left"].Top + at["left"].Bottom) / 2)[left]), 160) << "no frame unless asked";
    EXPECT_GE(at["wrap"].Bottom - at["wrap"].Top, oneLine + lineH) << "wrapped onto two lines or more";
    EXPECT_EQ(at["cut"].Bottom - at["cut"].Top, oneLine) << "one line, cut";
    EXPECT_GT(ink["cut"].second, right - 30) << "cut at the cell's end";
    EXPECT_EQ(at["least"].Bottom - at["least"].Top, 3 * lineH);
}

// F1 in each shown print window asks the program's help hook, which finds the
// window's help page on the form.
TEST_F(PrintDialog, F1AsksTheHelpHookForEachWindowsPage)
{
    QStringList asked;
    ParioCompConfig.Global_ProcOnHelp = [&asked](TCustomForm* F, int) { asked << F->HelpFile; };
    const auto pressF1 = [](TCustomForm* f) {
        f->Show();
        QApplication::processEvents();
        realinput::Key(f, Qt::Key_F1);
        f->Hide();
    };
    driveRtf = pressF1;
    DBPrint(grid->Grid, true, true);
    drivePreview = [&](TrDBPrintDirectPreviewForm* p) {
        pressF1(p);
        return int(mrCancel);
    };
    driveDirect = [&](TrDBPrintDirectForm* f) {
        pressF1(f);
        f->btPreviewClick();
    };
    DBPrintDirect(grid->Grid, true, true);
    ParioCompConfig.Global_ProcOnHelp = nullptr;
    EXPECT_EQ(asked, (QStringList{QStringLiteral("rdbprint.htm"), QStringLiteral("rdbprintdirect.htm"),
                                  QStringLiteral("rdbprintdirectpreview.htm")}));
}

// The print dialogs keep their printer set-up dialog (and the direct one its
// font dialog, whose font is the print font) as members the handlers use;
// the preview pages and the twin grid go with the dialog's clean-up.
TEST_F(PrintDialog, DialogsKeepTheirDialogsAndCleanUp)
{
    SetPrinterSetupHook([](QString& Name, TPrinterOrientation& O) {
        Name = QStringLiteral("Office");
        O = poLandscape;
        return true;
    });
    const TCommonDialogHook previousCommon = SetCommonDialogHook([](TCommonDialog* D, QString&) {
        auto* font = dynamic_cast<TFontDialog*>(D);
        if (!font)
            return false;
        font->Font.SetSize(12);
        font->Font.SetStyle(fsBold);
        return true;
    });
    driveRtf = [](TrDBPrintForm* f) {
        f->btPrintSetupClick();
        EXPECT_EQ(f->PrinterDlg->PrinterName, QStringLiteral("Office"));
        EXPECT_EQ(f->cbPrinter->Text(), QStringLiteral("Office"));
        ASSERT_NE(f->TwinGrid(), nullptr);
        f->FormDestroy(f);
        EXPECT_EQ(f->TwinGrid(), nullptr);
    };
    DBPrint(grid->Grid, true, true);
    driveDirect = [](TrDBPrintDirectForm* f) {
        f->btPrintSetupClick();
        EXPECT_EQ(f->PrinterDlg->Orientation, poLandscape);
        EXPECT_EQ(f->cbPrinter->Text(), QStringLiteral("Office"));
        EXPECT_EQ(f->cbPaperOrient_nostore->ItemIndex(), 1);
        f->FontDlg->Font.SetName(QStringLiteral("DejaVu Sans"));
        f->btFontClick();
        EXPECT_EQ(f->FontDlg->Font.Size(), 12);
        EXPECT_EQ(f->FontDlg->Font.Style(), 0) << "the print font is always regular";
        EXPECT_EQ(f->cbFont_nostore->Text(), QStringLiteral("12"));
        EXPECT_EQ(f->lblFont->Caption(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(f->PrintEng->FontSize, 12);
        // preview pages drawn through the page engine, then cleared
        for (bool clear : {false, true}) {
            f->PrintEng->PreviewMaxWidth = 600;
            f->InitDoc(true);
            f->PrintText(QStringLiteral("Korhonen Eero"));
            f->FinalizeDoc(false);
            if (clear)
                f->ClearPreviewList();
            EXPECT_EQ(f->PrintEng->TakePreviewPages().size(), clear ? 0u : 1u);
        }
        ASSERT_NE(f->TwinGrid(), nullptr);
        f->FormDestroy(f);
        EXPECT_EQ(f->TwinGrid(), nullptr);
    };
    DBPrintDirect(grid->Grid, true, true);
    SetCommonDialogHook(previousCommon);
    SetPrinterSetupHook(nullptr);
}
