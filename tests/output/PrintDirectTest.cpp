#include "components/dbcontrols/TrDBRecView.h"
#include "components/output/TDBPrintDirect.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/print/TPrinter.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TreeViews.h"
#include "resources/PrintTexts.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/PageInk.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <cmath>
#include <map>
#include <QRgb>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int PdfPages(const QByteArray& Pdf)
{
    return int(QString::fromLatin1(Pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

}  // namespace

TEST(PrintDirect, PrintsEveryRowOnCountedPdfPages)
{
    auto d = MakeResultsTable(500);
    QTemporaryDir dir;
    TDBPrintDirect p;
    p.Caption = QStringLiteral("Results");
    p.PrintPageNumber = true;
    p.PrintRecCount = true;
    p.FitColumns = true;
    p.ExportFile = dir.filePath(QStringLiteral("runs.pdf"));
    ASSERT_TRUE(p.Execute(d.get()));
    const int pages = PdfPages(ReadAll(p.ExportFile));
    EXPECT_EQ(pages, p.PageCount());
    EXPECT_GE(pages, 5);  // 500 lines at 8 points do not fit on four A4 pages

    TDBPrintDirect wide;
    wide.ExportFile = dir.filePath(QStringLiteral("wide.pdf"));
    wide.FitColumns = false;  // 15 columns wrap onto continuation lines: more pages
    ASSERT_TRUE(wide.Execute(d.get()));
    EXPECT_GT(wide.PageCount(), pages);
}

TEST(PrintDirect, AbortLeavesNoPdf)
{
    auto d = MakeResultsTable(500);
    QTemporaryDir dir;
    TDBPrintDirect p;
    p.ExportFile = dir.filePath(QStringLiteral("runs.pdf"));
    p.OnProgressEvent = [&](TComponent*, TExportProgressStage St, int Pct, bool, const TRect&, const QString&) {
        if (St == psRunning && Pct >= 50)
            p.DoAbort();
    };
    EXPECT_FALSE(p.Execute(d.get()));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// The lengths of the runs of set marks.
std::vector<int> RunLengths(const std::vector<bool>& Marks)
{
    std::vector<int> runs;
    bool inRun = false;
    for (const bool m : Marks) {
        if (m && !inRun)
            runs.push_back(0);
        if (m)
            ++runs.back();
        inRun = m;
    }
    return runs;
}

// The bands of rows that a solid line fills across the middle of a page.
std::vector<int> SolidLineBands(TBitmap& Page)
{
    const int from = Page.Width() / 5, to = Page.Width() * 4 / 5;
    std::vector<bool> solid;
    for (int y = 0; y < Page.Height(); ++y) {
        const uint32_t* row = Page.ScanLine(y);
        int dark = 0;
        for (int x = from; x < to; ++x)
            dark += qGray(row[x]) < 160;
        solid.push_back(dark >= (to - from) * 9 / 10);
    }
    return RunLengths(solid);
}

// The widths of the vertical lines of a page: runs of pixel columns each
// dark without a break over at least MinLength rows (text is broken between
// its lines).
std::vector<int> VerticalLineWidths(TBitmap& Page, int MinLength)
{
    std::vector<int> run(size_t(Page.Width()), 0), longest(size_t(Page.Width()), 0);
    for (int y = 0; y < Page.Height(); ++y) {
        const uint32_t* row = Page.ScanLine(y);
        for (size_t x = 0; x < run.size(); ++x) {
            run[x] = qGray(row[x]) < 160 ? run[x] + 1 : 0;
            longest[x] = std::max(longest[x], run[x]);
        }
    }
    std::vector<bool> line;
    for (const int n : longest)
        line.push_back(n >= MinLength);
    return RunLengths(line);
}

}  // namespace

// Without cell frames, the sum row is ruled off from the data by a solid
// line as thick as the one under the titles.
TEST(PrintDirect, SumRowIsRuledOffLikeTheTitles)
{
    auto d = MakeAwkwardTable();
    TDBPrintDirect p;
    p.PrintSum = true;
    p.FitColumns = true;
    p.PreviewMaxWidth = 800;
    ASSERT_TRUE(p.Execute(d.get()));
    auto pages = p.TakePreviewPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<int> bands = SolidLineBands(*pages[0]);
    ASSERT_EQ(bands.size(), 3u) << "under the titles, above and under the sums";
    EXPECT_EQ(bands[1], bands[0]);
    EXPECT_EQ(bands[2], bands[0]);
    EXPECT_GE(bands[1], 2);
}

// The first row that a line across half the page or more fills.
int FirstLongLine(TBitmap& Page)
{
    for (int y = 0; y < Page.Height(); ++y)
        for (const auto& run : DarkRuns(Page, y))
            if (run.second - run.first > Page.Width() / 2)
                return y;
    return -1;
}

// The one preview page of a grid printed across the line.
std::unique_ptr<TBitmap> FittedPage(TDBPrintDirect& P, TCustomDBGrid* Grid)
{
    P.FitColumns = true;
    P.PreviewMaxWidth = 800;
    EXPECT_TRUE(P.Execute(Grid));
    auto pages = P.TakePreviewPages();
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? std::make_unique<TBitmap>(1, 1) : std::move(pages[0]);
}

// A data grid's cells take their column's alignment, which may differ from
// the field's; a string grid's columns keep their own widths.
TEST(PrintDirect, CellsFollowTheGridsColumns)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 20);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Aino")});
    d.First();
    TExportGrid g(&d);
    ASSERT_EQ(g.Grid->Columns()->Count(), 1);
    g.Grid->Columns()->Items(0)->SetAlignment(taRightJustify);
    ASSERT_EQ(d.FieldByName(QStringLiteral("NAME"))->Alignment(), TFieldAlignment::LeftJustify);
    TDBPrintDirect p;
    const auto fitted = FittedPage(p, g.Grid);
    TBitmap& page = *fitted;
    // the data row lies below the line under the titles
    const int line = FirstLongLine(page);
    ASSERT_GT(line, 0);
    EXPECT_LT(InkLeft(page, 0, line - 1), page.Width() / 2) << "the title as the column's title";
    EXPECT_GT(InkLeft(page, line + 3, page.Height() - 1), page.Width() / 2) << "right-aligned as its column";

    // empty titles and cells: only the frames are drawn, one per column
    TForm form(nullptr);
    auto* sg = new TrStringGridEd(&form);
    sg->SetParent(&form);
    sg->SetColCount(3);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    sg->SetFixedCols(0);
    sg->SetColWidths(0, 320);
    sg->SetColWidths(1, 40);
    sg->SetColWidths(2, 40);
    p.FitColumns = false;
    p.FrameCells = true;
    ASSERT_TRUE(p.ExecuteSource(stStringGrid, sg));
    auto pages = p.TakePreviewPages();
    ASSERT_EQ(pages.size(), 1u);
    TBitmap& grid = *pages[0];
    int top = -1;
    for (int y = 0; y < grid.Height() && top < 0; ++y)
        for (const auto& run : DarkRuns(grid, y))
            if (run.second - run.first > 20)
                top = y;
    ASSERT_GE(top, 0);
    const auto frames = DarkRuns(grid, top + 4);
    ASSERT_EQ(frames.size(), 4u) << "the frame lines of three columns";
    const int first = frames[1].first - frames[0].first, second = frames[2].first - frames[1].first;
    EXPECT_GT(first, 6 * second) << first << " " << second;

    // a title follows its own alignment, not its column's data
    sg->SetColCount(1);
    sg->Columns()->Items(0)->SetTitleCaption(QStringLiteral("Km"));
    sg->Columns()->Items(0)->SetTitleAlignment(taRightJustify);
    p.FitColumns = true;
    p.FrameCells = false;
    ASSERT_TRUE(p.ExecuteSource(stStringGrid, sg));
    pages = p.TakePreviewPages();
    ASSERT_EQ(pages.size(), 1u);
    const int titleLine = FirstLongLine(*pages[0]);
    ASSERT_GT(titleLine, 0);
    EXPECT_GT(InkLeft(*pages[0], 0, titleLine - 1), pages[0]->Width() / 2);
}

// A Boolean without a value prints the empty check box, as the grid shows
// it, rather than an empty cell.
TEST(PrintDirect, ANullBooleanPrintsAnEmptyCheckBox)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("PAID"), ftBoolean);
    d.CreateDataSet();
    d.AppendRecord({QVariant()});
    d.First();
    ASSERT_TRUE(d.FieldByName(QStringLiteral("PAID"))->IsNull());
    TExportGrid g(&d);
    TDBPrintDirect p;
    const auto fitted = FittedPage(p, g.Grid);
    TBitmap& page = *fitted;
    const int line = FirstLongLine(page);
    ASSERT_GE(line, 0);
    EXPECT_GE(InkLeft(page, line + 3, page.Height() - 1), 0) << "the check box under the title";
}

// With "Print grid" every cell frame is one pixel wide and neighbouring
// frames share their lines, on the first page and the next: the 2-pixel
// rules under the report name and over the page number leave the frames as
// they were.
TEST(PrintDirect, CellFramesStayOnePixelUnderTheRules)
{
    auto d = MakeResultsTable(120);
    TDBPrintDirect p;
    p.Caption = QStringLiteral("Results");
    p.PrintPageNumber = true;
    p.FrameCells = true;
    p.PrintSum = true;
    p.FitColumns = true;
    p.PreviewMaxWidth = 800;
    ASSERT_TRUE(p.Execute(d.get()));
    auto pages = p.TakePreviewPages();
    ASSERT_GE(pages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // the frames' sides run down the whole table, a third of the page and more
        const std::vector<int> widths = VerticalLineWidths(*pages[i], pages[i]->Height() / 3);
        ASSERT_EQ(widths.size(), 16u) << "the sides of 15 columns, page " << i + 1;
        for (const int w : widths)
            EXPECT_EQ(w, 1) << "page " << i + 1;
    }
}

// A preview page is the printer's page scaled down by s: its margins are the
// printer's margins divided by s (20 mm at 300 dpi are 240 pixels, 77 on a
// page scaled by 3.1), not 20 of the preview's own rounded millimetres (97 dpi
// gives 4 pixels a millimetre, 80). The title rule runs from margin to margin.
TEST(PrintDirect, PreviewMarginsAreThePrintersDividedByTheScale)
{
    auto d = MakeResultsTable(5);
    TPrinter paper;
    const TPrinter::TPageMeasures page = paper.PrinterPage();
    ASSERT_GT(page.Width, 1600);
    TDBPrintDirect p;
    p.FitColumns = true;
    p.PreviewMaxWidth = int(page.Width / 3.1);
    ASSERT_TRUE(p.Execute(d.get()));
    auto pages = p.TakePreviewPages();
    ASSERT_EQ(pages.size(), 1u);
    const double s = double(page.Width) / p.PreviewMaxWidth;
    const int margin = int(std::nearbyint(std::nearbyint(page.Dpi / 25.4) * p.HMarginMM / s));
    const int y = FirstLongLine(*pages[0]);
    ASSERT_GE(y, 0);
    const auto runs = DarkRuns(*pages[0], y);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().first, margin);
    EXPECT_EQ(runs.back().second + 1, pages[0]->Width() - margin);
}

namespace {

// The rows of a page that hold any ink: the text lines' heights summed.
int InkRows(TBitmap& Page)
{
    int rows = 0;
    for (int y = 0; y < Page.Height(); ++y)
        rows += !DarkRuns(Page, y).empty();
    return rows;
}

// The rows with ink on the one page of a preview about 300 dots per inch
// across, as fine as paper.
int FineInkRows(TDBPrintDirect& P, TSourceType Type, TComponent* Source)
{
    P.PreviewMaxWidth = 2400;
    EXPECT_TRUE(P.ExecuteSource(Type, Source));
    auto pages = P.TakePreviewPages();
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? 0 : InkRows(*pages[0]);
}

}  // namespace

// A string grid's cells in the grid's own font and a record view's values in
// their own style are sized in points at the page's resolution, not the
// screen's: the same texts take as much height as in a dataset's plain cells
// in the print font of the same size, or the view's values without colours.
TEST(PrintDirect, SourceStylesAreSizedAtThePagesResolution)
{
    const std::vector<QStringList> rows{{QStringLiteral("Virtanen Aino"), QStringLiteral("12")},
                                        {QStringLiteral("Korhonen Eero"), QStringLiteral("8")}};
    TClientDataSet d;
    d.AddField(QStringLiteral("Name"), ftWideString, 20);
    d.AddField(QStringLiteral("Fee"), ftWideString, 5);
    d.CreateDataSet();
    for (const QStringList& r : rows)
        d.AppendRecord({r[0], r[1]});
    d.First();
    TForm form(nullptr);
    TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name"), QStringLiteral("Fee")}, rows);
    TDBPrintDirect p;
    p.FitColumns = true;
    const int plain = FineInkRows(p, stDataset, &d);
    EXPECT_GT(plain, 0);
    EXPECT_GE(FineInkRows(p, stStringGrid, sg), plain * 9 / 10) << "the string grid's cells as high";

    TExportRecView view(&d);
    const int values = FineInkRows(p, stRecView, view.View);
    p.UseColors = true;
    EXPECT_GE(FineInkRows(p, stRecView, view.View), values * 9 / 10) << "the view's values in its style as high";
}

// A string grid's cells print in the font the grid paints them in, its face,
// size and style, the size in points at the page's resolution: a column in
// its own face, and one cell the grid makes bold and larger. The canvas font
// is read as each cell is printed (the grid asks for the cell's type then).
TEST(PrintDirect, StringGridCellsPrintInTheGridsCellFont)
{
    TForm form(nullptr);
    TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name"), QStringLiteral("Club")},
                                              {{QStringLiteral("Virtanen Aino"), QStringLiteral("Kalevan Rasti")},
                                               {QStringLiteral("Korhonen Eero"), QStringLiteral("Vehkalahden Veikot")},
                                               {QStringLiteral("Nieminen Ilona"), QStringLiteral("Kalevan Rasti")}});
    TFont* clubFont = sg->Columns()->Items(1)->Font();
    clubFont->SetName(QStringLiteral("Courier New"));
    clubFont->SetSize(10);
    sg->OnGetCellParams = [](TrStringGridEd*, int ACol, bool&, TColor&, TFont* Font, int ARow) {
        if (ACol == 0 && ARow == 2) {
            Font->SetStyle(fsBold);
            Font->SetSize(16);
        }
    };
    TDBPrintDirect p;
    p.FitColumns = true;
    p.PreviewMaxWidth = 800;
    struct TSeen {
        QString Name;
        int Points = 0;
        TFontStyles Style = 0;
        int Ppi = 0;
        int Y = 0;  // the top of the row's line
    };
    std::map<std::pair<int, int>, TSeen> seen;  // by column and row
    sg->OnGetDataType = [&](TrStringGridEd*, int ACol, TrStringGridEdDataType&, int ARow) {
        if (TCanvas* c = p.Canvas(); c && ARow > 0)
            seen[{ACol, ARow}] = {c->Font()->Name(), c->Font()->Size(), c->Font()->Style(), c->Font()->PixelsPerInch, p.CurrentY()};
    };
    int pagePpi = 0;
    ASSERT_TRUE(p.TakeSource(stStringGrid, sg));
    p.InitDoc(true);
    pagePpi = p.Canvas()->Font()->PixelsPerInch;
    p.FinalizeDoc(true);
    ASSERT_GT(pagePpi, 0);
    seen.clear();
    ASSERT_TRUE(p.ExecuteSource(stStringGrid, sg));

    const TFont& nameFont = *sg->Columns()->Items(0)->Font();
    struct TCase {
        int Col, Row;
        QString Name;
        int Points;
        TFontStyles Style;
    };
    const TCase cases[] = {
        {0, 1, nameFont.Name(), nameFont.Size(), 0},
        {0, 2, nameFont.Name(), 16, fsBold},
        {1, 1, QStringLiteral("Courier New"), 10, 0},
        {1, 2, QStringLiteral("Courier New"), 10, 0},
    };
    for (const TCase& c : cases) {
        const auto at = seen.find({c.Col, c.Row});
        ASSERT_NE(at, seen.end()) << "cell " << c.Col << ", " << c.Row;
        EXPECT_EQ(at->second.Name, c.Name) << "cell " << c.Col << ", " << c.Row;
        EXPECT_EQ(at->second.Points, c.Points) << "cell " << c.Col << ", " << c.Row;
        EXPECT_EQ(at->second.Style, c.Style) << "cell " << c.Col << ", " << c.Row;
        EXPECT_EQ(at->second.Ppi, pagePpi) << "cell " << c.Col << ", " << c.Row << ": points on the page";
    }
    ASSERT_NE(p.FontName, QStringLiteral("Courier New"));
    // a line is as high as its highest cell
    // (Courier at 10 points against the print font's 8 in the first line)
    const int plainLine = seen[{0, 2}].Y - seen[{0, 1}].Y;
    const int largerLine = seen[{0, 3}].Y - seen[{0, 2}].Y;
    ASSERT_GT(plainLine, 0);
    EXPECT_GT(largerLine, plainLine * 5 / 4) << "16 points";
}

// A string grid row whose later cell the grid draws in a much larger font
// moves, whole, to the next page when it does not fit at the foot of one:
// each row's cells are read back from one page of the printed document.
TEST(PrintDirect, AStringGridRowInALargerFontMovesWholeToTheNextPage)
{
    std::vector<QStringList> rows;
    for (int r = 1; r <= 60; ++r)
        rows.push_back({QStringLiteral("N%1").arg(r, 3, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(r, 3, 10, QLatin1Char('0'))});
    TForm form(nullptr);
    TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name"), QStringLiteral("Club")}, rows);
    sg->OnGetCellParams = [](TrStringGridEd*, int ACol, bool&, TColor&, TFont* Font, int ARow) {
        if (ACol == 1 && ARow > 0)
            Font->SetSize(30);
    };
    QTemporaryDir dir;
    TDBPrintDirect p;
    p.FitColumns = true;
    p.UseColors = true;
    p.ExportFile = dir.filePath(QStringLiteral("rows.pdf"));
    ASSERT_TRUE(p.ExecuteSource(stStringGrid, sg));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {p.ExportFile, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    const auto pageOf = [&](const QString& Cell) {
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(Cell))))
                return i;
        return -1;
    };
    ASSERT_GE(p.PageCount(), 3);
    for (const QStringList& r : rows) {
        const int page = pageOf(r[0]);
        ASSERT_GE(page, 0) << r[0].toStdString();
        EXPECT_EQ(pageOf(r[1]), page) << "row " << r[0].toStdString();
    }
}

// The refusal of a page without room for a row names, in English as the
// dialog's other texts, the settings that make room.
TEST(PrintDirect, TheRefusalTextNamesTheSettingsInEnglish)
{
    for (const char* setting : {"\"Vertical:\"", "\"Font size:\"", "\"Line height:\""})
        EXPECT_TRUE(prntxt::NoRoomForRow.contains(QString::fromLatin1(setting))) << setting;
    EXPECT_TRUE(prntxt::NoRoomForRow.startsWith(QStringLiteral("No row fits on the page"))) << "in English";
}

// Setting up the printer and the page shows the hourglass for that set-up and
// no longer: the title row drawn as the document starts sees it, the rows
// after it see the operator's own cursor, and that cursor is back after the
// page count and after a set-up that fails.
TEST(PrintDirect, PageSetUpShowsTheHourglass)
{
    TForm form(nullptr);
    TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name")}, {{QStringLiteral("Virtanen Aino")}});
    std::map<int, TCursor> seen;  // by row, the title row 0
    bool fail = false;
    sg->OnGetCellParams = [&](TrStringGridEd*, int, bool&, TColor&, TFont*, int ARow) {
        seen[ARow] = Screen->Cursor();
        if (fail)
            throw Exception(QStringLiteral("Title style unavailable"));
    };
    Screen->SetCursor(crHandPoint);
    TDBPrintDirect p;
    p.PreviewMaxWidth = 800;

    ASSERT_TRUE(p.ExecuteSource(stStringGrid, sg));
    EXPECT_EQ(seen[0], crHourGlass) << "the title row of a run";
    EXPECT_EQ(seen[1], crHandPoint) << "the data row";
    EXPECT_EQ(Screen->Cursor(), crHandPoint);

    // the page engine called by calling code
    seen.clear();
    ASSERT_TRUE(p.TakeSource(stStringGrid, sg));
    p.InitDoc(true);
    EXPECT_EQ(seen[0], crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    p.FinalizeDoc(true);

    fail = true;
    EXPECT_THROW(p.InitDoc(true), Exception);
    EXPECT_EQ(Screen->Cursor(), crHandPoint) << "after a failed set-up";
    p.FinalizeDoc(true);

    EXPECT_GE(p.LinesPerPage(), 2);
    EXPECT_EQ(Screen->Cursor(), crHandPoint) << "after the page count";
    Screen->SetCursor(crDefault);
}

// A string grid whose title cell the grid draws in a font too large for the
// page, with one row under it, is refused before anything is printed or
// previewed. Each run is held in a child process to bounded memory and time:
// a run that begins page after page fails this test instead of stalling it.
TEST(PrintDirect, ATitleCellTooLargeForThePageIsRefused)
{
    const auto refusedRun = [](bool preview) {
        const rlimit memory{rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_AS, &memory);
        alarm(30);
        // the error box is answered as the operator would, and counted
        int messages = 0;
        SetModalHook([&](TCustomForm*) {
            ++messages;
            return int(mrOk);
        });
        TForm form(nullptr);
        TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name"), QStringLiteral("Club")},
                                                  {{QStringLiteral("Virtanen Aino"), QStringLiteral("OK Ilves")}});
        sg->OnGetCellParams = [](TrStringGridEd*, int ACol, bool&, TColor&, TFont* Font, int ARow) {
            if (ACol == 1 && ARow == 0)
                Font->SetSize(150);
        };
        QTemporaryDir dir;
        TDBPrintDirect p;
        p.Orientation = poLandscape;
        p.VMarginMM = 80;
        p.PreviewMaxWidth = preview ? 800 : 0;
        p.ExportFile = dir.filePath(QStringLiteral("title.pdf"));
        const bool done = p.ExecuteSource(stStringGrid, sg);
        return (done ? 1 : 0) | (messages == 1 ? 0 : 16) | (p.LastError() == prntxt::NoRoomForRow ? 0 : 2) | (p.TakePreviewPages().empty() ? 0 : 4)
               | (QFileInfo::exists(p.ExportFile) ? 8 : 0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool preview : {true, false})
        EXPECT_EXIT({ std::_Exit(refusedRun(preview)); }, ::testing::ExitedWithCode(0), "") << (preview ? "preview" : "print");
}

// The page number sits at the bottom of the footer band, as the caption's
// text sits at the bottom of its own band of one line: the number's foot is
// as far above the band's lower edge as the caption's is above its rule.
TEST(PrintDirect, ThePageNumberSitsAtTheFootOfItsBand)
{
    auto d = MakeAwkwardTable();
    TDBPrintDirect p;
    p.Caption = QStringLiteral("1");
    p.PrintPageNumber = true;
    p.FontSize = 30;
    p.PreviewMaxWidth = 800;
    ASSERT_TRUE(p.Execute(d.get()));
    auto pages = p.TakePreviewPages();
    ASSERT_FALSE(pages.empty());
    TBitmap& page = *pages[0];
    const auto longLine = [&](int Y) {
        for (const auto& run : DarkRuns(page, Y))
            if (run.second - run.first > page.Width() / 2)
                return true;
        return false;
    };
    const auto lowestInk = [&](int FromY, int ToY) {
        for (int y = ToY; y >= FromY; --y)
            if (!DarkRuns(page, y).empty())
                return y;
        return -1;
    };
    const int captionRule = FirstLongLine(page);
    int footerRule = page.Height() - 1;
    while (footerRule > 0 && !longLine(footerRule))
        --footerRule;
    while (longLine(footerRule - 1))
        --footerRule;
    ASSERT_GT(captionRule, 0);
    ASSERT_GT(footerRule, captionRule);
    const int captionFoot = lowestInk(0, captionRule - 1);
    const int numberFoot = lowestInk(footerRule + 3, page.Height() - 1);
    ASSERT_GT(captionFoot, 0);
    ASSERT_GT(numberFoot, footerRule);
    const int bandBottom = footerRule + int(std::lround(1.1 * p.LineHeight()));
    EXPECT_NEAR(bandBottom - numberFoot, captionRule - captionFoot, 1);
}

// A string grid line whose cell the grid draws in a font taller than a page
// prints on one fresh page, all its cells there, running past the bottom margin,
// instead of beginning a new page for each cell (or without end). The run is
// held in a child process to bounded memory and time.
TEST(PrintDirect, ALineTallerThanThePagePrintsOnOnePage)
{
    const auto run = []() {
        const rlimit memory{rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_AS, &memory);
        alarm(60);
        int messages = 0;
        SetModalHook([&](TCustomForm*) {
            ++messages;
            return int(mrOk);
        });
        TForm form(nullptr);
        TrStringGridEd* sg = MakeTitledStringGrid(form, {QStringLiteral("Name"), QStringLiteral("Club"), QStringLiteral("Town")},
                                                  {{QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")},
                                                   {QStringLiteral("DDD"), QStringLiteral("EEE"), QStringLiteral("FFF")}});
        sg->OnGetCellParams = [](TrStringGridEd*, int ACol, bool&, TColor&, TFont* Font, int ARow) {
            if (ACol == 1 && ARow == 1)
                Font->SetSize(400);
        };
        QTemporaryDir dir;
        TDBPrintDirect p;
        p.Orientation = poLandscape;
        p.VMarginMM = 60;
        p.FitColumns = true;
        p.ExportFile = dir.filePath(QStringLiteral("tall.pdf"));
        const bool done = p.ExecuteSource(stStringGrid, sg);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {p.ExportFile, QStringLiteral("-")});
        text.waitForFinished(30000);
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
        const auto pageOf = [&](const char* Cell) {
            for (int i = 0; i < pages.size(); ++i)
                if (pages[i].contains(QLatin1String(Cell)))
                    return i;
            return -1;
        };
        const int first = pageOf("AAA");
        return (done ? 0 : 1) | (messages == 0 ? 0 : 2) | (first >= 0 && pageOf("CCC") == first ? 0 : 4)
               | (p.PageCount() <= 3 ? 0 : 8) | (pageOf("DDD") >= 0 && pageOf("DDD") == pageOf("FFF") ? 0 : 16);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ std::_Exit(run()); }, ::testing::ExitedWithCode(0), "");
}

namespace {

// The text of each page of a printed PDF file, as pdftotext reads it.
QStringList PdfPageTexts(const QString& File)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {File, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The page whose text holds Word as a whole word (-1: none).
int PageOfWord(const QStringList& Pages, const QString& Word)
{
    const QRegularExpression re(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(Word)));
    for (int i = 0; i < Pages.size(); ++i)
        if (Pages[i].contains(re))
            return i;
    return -1;
}

}  // namespace

// A string grid record taller than a fresh page goes on over the pages after
// it line by line: a line whose later cell, in a larger font of the grid's
// own, does not fit above the bottom margin goes whole to the next page, its
// short first cell with it. Each record's tall cells have a size of their own,
// so the pages end at many different places in the lines.
TEST(PrintDirect, ALineOfATallStringGridRecordStaysOnOnePage)
{
    constexpr int LinesPerRecord = 20;
    QStringList titles;
    for (int i = 0; i < 2 * LinesPerRecord; ++i)
        titles << QStringLiteral("C%1").arg(i);
    std::vector<QStringList> rows;
    for (int r = 1; r <= 6; ++r) {
        QStringList cells;
        for (int l = 0; l < LinesPerRecord; ++l)
            cells << QStringLiteral("R%1S%2").arg(r).arg(l) << QStringLiteral("R%1T%2").arg(r).arg(l);
        rows.push_back(cells);
    }
    TForm form(nullptr);
    TrStringGridEd* sg = MakeTitledStringGrid(form, titles, rows);
    // two columns to a printed line: each a little less than half of it
    TCanvas screen;
    screen.Font()->Assign(*sg->Font());
    for (int c = 0; c < sg->ColCount(); ++c)
        sg->SetColWidths(c, 24 * screen.TextWidth(QStringLiteral("W")));
    sg->OnGetCellParams = [](TrStringGridEd*, int ACol, bool&, TColor&, TFont* Font, int ARow) {
        if (ACol % 2 == 1 && ARow > 0)
            Font->SetSize(18 + 4 * ARow);
    };
    QTemporaryDir dir;
    TDBPrintDirect p;
    p.ExportFile = dir.filePath(QStringLiteral("tall.pdf"));
    ASSERT_TRUE(p.ExecuteSource(stStringGrid, sg));
    const QStringList pages = PdfPageTexts(p.ExportFile);
    ASSERT_EQ(int(pages.size()), p.PageCount());
    ASSERT_GE(p.PageCount(), 8) << "every record over two pages";
    for (const QStringList& r : rows)
        for (int l = 0; l < LinesPerRecord; ++l) {
            const int page = PageOfWord(pages, r[2 * l]);
            ASSERT_GE(page, 0) << r[2 * l].toStdString();
            EXPECT_EQ(PageOfWord(pages, r[2 * l + 1]), page) << "the line of " << r[2 * l].toStdString();
        }
}

// A number the grid shows as a check box still counts in its column's sum:
// the sum row under a flag column is the flags' total, not 0.
TEST(PrintDirect, ANumberShownAsACheckBoxCountsInTheSum)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 20);
    d.AddField(QStringLiteral("RENTED"), ftInteger);
    d.CreateDataSet();
    for (int i = 0; i < 5; ++i)
        d.AppendRecord({QStringLiteral("Juoksija%1").arg(i), i % 2 == 0 ? 1 : 0});
    d.First();
    TExportGrid g(&d);
    g.Grid->FieldsAsBoolean.Add(QStringLiteral("RENTED=1;0"));
    ASSERT_TRUE(g.Grid->IsBoolEx(d.FieldByName(QStringLiteral("RENTED"))));
    QTemporaryDir dir;
    TDBPrintDirect p;
    p.PrintSum = true;
    p.ExportFile = dir.filePath(QStringLiteral("flags.pdf"));
    ASSERT_TRUE(p.Execute(g.Grid));
    const QString all = PdfPageTexts(p.ExportFile).join(QLatin1Char(' '));
    // three flags of five are set: the sum row says so
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("(^|\\s)3(\\s|$)")))) << all.toStdString();
}

// Values a record view aligns right print in a column narrowed to the
// widest of them, and the widest still prints whole on one line: not broken
// into two lines, not shrunk away to nothing.
TEST(PrintDirect, RightAlignedValuesPrintWholeInTheirNarrowColumn)
{
    const std::vector<QStringList> cases = {{QStringLiteral("Korhonen"), QStringLiteral("12345")},
                                            {QStringLiteral("12"), QStringLiteral("7")},
                                            {QStringLiteral("100"), QStringLiteral("99")}};
    QTemporaryDir dir;
    for (const QStringList& values : cases) {
        TClientDataSet d;
        d.AddField(QStringLiteral("NAME"), ftWideString, 30);
        d.AddField(QStringLiteral("CLUB"), ftWideString, 30);
        d.CreateDataSet();
        d.AppendRecord({values[0], values[1]});
        d.First();
        TExportRecView view(&d);
        view.View->SetOptionsEx(GridOptEx(goDataRight));
        // with "Use items color" the values print in the view's bold style
        for (const bool bold : {false, true}) {
            if (bold)
                view.View->Font()->SetStyle(fsBold);
            TDBPrintDirect p;
            p.UseColors = bold;
            p.ExportFile = dir.filePath(QStringLiteral("right.pdf"));
            ASSERT_TRUE(p.ExecuteSource(stRecView, view.View));
            const QString all = PdfPageTexts(p.ExportFile).join(QLatin1Char(' '));
            for (const QString& v : values)
                EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(v))))
                    << v.toStdString() << (bold ? " bold" : "") << " in: " << all.toStdString();
        }
    }
}

// A record view's caption and value and a tree item's text keep half the
// column spacing from their frame's left line, beside the cell's indent.
TEST(PrintDirect, CellTextsKeepTheirSpacingFromTheFrame)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Korhonen Eero")});
    d.First();
    TExportRecView view(&d);
    TForm treeForm(nullptr);
    auto* tree = new TTreeView(&treeForm);
    tree->SetParent(&treeForm);
    tree->Items()->Add(nullptr, QStringLiteral("Hiihtajat"));
    treeForm.AfterConstruction();
    TPrinter paper;
    const TPrinter::TPageMeasures measures = paper.PrinterPage();
    struct TCase {
        const char* Name;
        TSourceType Type;
        TComponent* Source;
        int Indent;
    };
    const TCase cases[] = {{"record view", stRecView, view.View, 2}, {"tree view", stTreeView, tree, 4}};
    for (const TCase& c : cases) {
        TDBPrintDirect p;
        p.FrameCells = true;
        p.PreviewMaxWidth = 1600;
        ASSERT_TRUE(p.ExecuteSource(c.Type, c.Source)) << c.Name;
        auto pages = p.TakePreviewPages();
        ASSERT_FALSE(pages.empty()) << c.Name;
        TBitmap& pg = *pages[0];
        const double scale = std::max(1.0, double(measures.Width) / p.PreviewMaxWidth);
        const int mm = int(std::nearbyint(std::nearbyint(measures.Dpi / 25.4) / scale));
        const int spacing = int(std::nearbyint(mm * (p.LineSpaceRatio + 1))) / 2;
        // the narrowest gap from a frame's left line to the text right of it,
        // over the rows that cross text
        int gap = -1;
        for (int y = 0; y < pg.Height() / 3; ++y) {
            const auto runs = DarkRuns(pg, y);
            if (runs.size() < 3 || runs[0].second - runs[0].first > 3)
                continue;
            const int g = runs[1].first - runs[0].second - 1;
            gap = gap < 0 ? g : std::min(gap, g);
        }
        ASSERT_GE(gap, 0) << c.Name << ": no framed text found";
        EXPECT_GE(gap, c.Indent + spacing - 1) << c.Name << " (spacing " << spacing << ")";
    }
}

// A word wider than the value's column is broken at the column's edge and
// goes on in the next line, also when other words follow it in its
// paragraph: none of it is cut away at the cell's edge.
TEST(PrintDirect, AWordWiderThanTheColumnPrintsWhole)
{
    QString word = QStringLiteral("A");
    for (int i = 0; i < 40; ++i)
        word += QStringLiteral("0123456789");
    word += QStringLiteral("Z");
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("NOTE"), ftMemo);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Korhonen Eero"), QStringLiteral("alku %1 loppu\nkeski %1").arg(word)});
    d.First();
    TExportRecView view(&d);
    TForm treeForm(nullptr);
    auto* tree = new TTreeView(&treeForm);
    tree->SetParent(&treeForm);
    tree->Items()->Add(nullptr, QStringLiteral("alku %1 loppu").arg(word));
    treeForm.AfterConstruction();
    struct TCase {
        const char* Name;
        TSourceType Type;
        TComponent* Source;
        int Times;
    };
    const TCase cases[] = {{"record view", stRecView, view.View, 2}, {"tree view", stTreeView, tree, 1}};
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        TDBPrintDirect p;
        p.ExportFile = dir.filePath(QStringLiteral("word.pdf"));
        ASSERT_TRUE(p.ExecuteSource(c.Type, c.Source)) << c.Name;
        QString all = PdfPageTexts(p.ExportFile).join(QLatin1Char(' '));
        EXPECT_TRUE(all.contains(QStringLiteral("alku"))) << c.Name;
        EXPECT_TRUE(all.contains(QStringLiteral("loppu"))) << c.Name;
        all.remove(QRegularExpression(QStringLiteral("\\s")));
        // broken into lines, the word reads whole once the breaks are gone
        EXPECT_EQ(int(all.count(word)), c.Times) << c.Name << ": " << all.toStdString();
        EXPECT_FALSE(all.contains(QChar(0x2026))) << c.Name << ": cut with an ellipsis";
    }
}

// A record view's value and a tree item's text with more lines than a page
// holds go on over the pages after it, line by line: every line is printed,
// in order, the field's caption beside the value's first line, and nothing is
// drawn below the bottom margin of any page of the preview.
TEST(PrintDirect, AValueLongerThanAPageGoesOnOverThePages)
{
    QStringList memo;
    for (int i = 1; i <= 200; ++i)
        memo << QStringLiteral("Line%1").arg(i, 3, 10, QLatin1Char('0'));
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("NOTE"), ftMemo);
    d.AddField(QStringLiteral("CLUB"), ftWideString, 30);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Korhonen Eero"), memo.join(QLatin1Char('\n')), QStringLiteral("Kalevan Rasti")});
    d.First();
    TExportRecView view(&d);

    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'));
    TForm treeForm(nullptr);
    auto* tree = new TTreeView(&treeForm);
    tree->SetParent(&treeForm);
    tree->Items()->Add(nullptr, QStringLiteral("First"));
    tree->Items()->Add(nullptr, words.join(QLatin1Char(' ')));
    tree->Items()->Add(nullptr, QStringLiteral("Last"));
    treeForm.AfterConstruction();

    struct TCase {
        const char* Name;
        TSourceType Type;
        TComponent* Source;
        QStringList Lines;  // in the order they print
        QString Beside;     // on the page of the long text's first line
    };
    const TCase cases[] = {
        {"record view", stRecView, view.View, QStringList{QStringLiteral("Korhonen")} + memo + QStringList{QStringLiteral("Kalevan")},
         QStringLiteral("NOTE:")},
        {"tree view", stTreeView, tree, QStringList{QStringLiteral("First")} + words + QStringList{QStringLiteral("Last")},
         QStringLiteral("First")},  // a text longer than a page starts where it is
    };
    QTemporaryDir dir;
    TPrinter paper;
    const TPrinter::TPageMeasures measures = paper.PrinterPage();
    for (const TCase& c : cases) {
        TDBPrintDirect p;
        p.ExportFile = dir.filePath(QStringLiteral("long.pdf"));
        ASSERT_TRUE(p.ExecuteSource(c.Type, c.Source)) << c.Name;
        const QStringList pages = PdfPageTexts(p.ExportFile);
        ASSERT_EQ(int(pages.size()), p.PageCount()) << c.Name;
        EXPECT_GE(p.PageCount(), 2) << c.Name;
        int page = 0;
        qsizetype at = 0;
        for (const QString& line : c.Lines) {
            // the next line is further on the same page or on a later one
            const QRegularExpression re(QStringLiteral("(^|\\s)%1(\\s|$)").arg(line));
            qsizetype found = -1;
            while (page < pages.size() && (found = pages[page].indexOf(re, at)) < 0) {
                ++page;
                at = 0;
            }
            ASSERT_GE(found, 0) << c.Name << ": " << line.toStdString() << " printed after the line before it";
            at = found + 1;
        }
        const int first = PageOfWord(pages, c.Lines[1]);
        EXPECT_EQ(PageOfWord(pages, c.Beside), first) << c.Name;

        p.PreviewMaxWidth = 800;
        ASSERT_TRUE(p.ExecuteSource(c.Type, c.Source)) << c.Name;
        auto preview = p.TakePreviewPages();
        EXPECT_GE(preview.size(), 2u) << c.Name;
        const double s = double(measures.Width) / p.PreviewMaxWidth;
        const int margin = int(std::nearbyint(std::nearbyint(measures.Dpi / 25.4) * p.VMarginMM / s));
        for (size_t i = 0; i < preview.size(); ++i) {
            TBitmap& pg = *preview[i];
            EXPECT_EQ(InkSpan(pg, pg.Height() - margin + 1, pg.Height() - 1).first, -1)
                << c.Name << ": ink below the bottom margin of page " << i + 1;
        }
    }
}

// A record view's photo made smaller for its value column is resampled
// smoothly: a fine black and white pattern comes out in greys, not as a
// jagged pick of its black and white pixels.
TEST(PrintDirect, AReducedPictureIsResampledSmoothly)
{
    QImage stripes(5000, 400, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    stripes.save(&buf, "PNG");
    TClientDataSet data;
    data.AddField(QStringLiteral("NAME"), ftWideString, 30);
    data.AddField(QStringLiteral("PHOTO"), ftGraphic);
    data.CreateDataSet();
    data.AppendRecord({QStringLiteral("Mäkinen Liisa"), png});
    data.First();
    TExportRecView v(&data);
    TDBPrintDirect p;
    p.PrintPictures = true;
    p.PreviewMaxWidth = 2400;
    ASSERT_TRUE(p.ExecuteSource(stRecView, v.View));
    auto pages = p.TakePreviewPages();
    ASSERT_FALSE(pages.empty());
    TBitmap& page = *pages[0];
    // the picture's rows are those with the most ink
    int best = -1, most = 0;
    for (int y = 0; y < page.Height(); ++y) {
        int ink = 0;
        for (const auto& run : DarkRuns(page, y))
            ink += run.second - run.first + 1;
        if (ink > most) {
            most = ink;
            best = y;
        }
    }
    ASSERT_GT(most, 500);
    const uint32_t* row = page.ScanLine(best);
    int greys = 0;
    for (int x = 0; x < page.Width(); ++x)
        greys += qGray(row[x]) > 40 && qGray(row[x]) < 215;
    EXPECT_GT(greys, 500) << "of " << most << " dark pixels";
}
