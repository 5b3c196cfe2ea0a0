#include "components/base/rdlg.h"
#include "components/grid/TCellParamsCondList.h"
#include "components/output/TrXLSExport.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxPartXml.h"
#include "platform/office/rzip_interface.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/UserWorkbook.h"
#include "tests/output/XlsxReadBack.h"

#include <QBuffer>
#include <cmath>
#include <functional>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// One export run: an exporter that opens nothing afterwards, a folder of its
// own for the file, and the workbook read back.
struct XlsxRun {
    XlsxRun() { x.ActionAfter = aaNone; }
    // Exports the source into the named file of the folder and reads it back.
    template <class Source>
    void ExportAndRead(Source* S, const char* File)
    {
        x.ExportFile = dir.filePath(QString::fromUtf8(File));
        ExportAgainAndRead(S);
    }
    // Exports the source into the same file again and reads it back.
    template <class Source>
    void ExportAgainAndRead(Source* S)
    {
        ASSERT_TRUE(x.ExportDBTable(S)) << x.LastError().toStdString();
        r = ReadXlsx(x.ExportFile);
        ASSERT_TRUE(r.Ok);
    }
    QTemporaryDir dir;
    TrXLSExport x;
    TXlsxReadBack r;
};

// Answers every message box with its first button and collects its lines;
// returns the hook that was set before.
auto CollectBoxLines(QStringList& Shown)
{
    return SetModalHook([&Shown](TCustomForm* F) {
        if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : dlg->Lines)
                Shown << l->Caption();
        return 1;
    });
}

class XlsxExport : public ::testing::Test, protected XlsxRun {
protected:
    void PlainExportInto(const QString& File, void (*Make)(const QString&));
};

}  // namespace

// Without "Set cell format" a date still shows as a date and a time as a
// time: a cell with no number format of its own gets the short date picture
// (with the time of day when the value has one) or a time picture, as the
// spreadsheet application shows a date value; numbers keep the general form.
TEST_F(XlsxExport, DatesAndTimesShowAsSuchWithoutTheCellFormatOption)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("DAY"), ftDate);
    d.AddField(QStringLiteral("STARTED"), ftDateTime);
    d.AddField(QStringLiteral("AT"), ftTime);
    d.AddField(QStringLiteral("N"), ftInteger);
    d.CreateDataSet();
    d.AppendRecord({QDate(2025, 12, 14), QDateTime(QDate(2025, 12, 14), QTime(9, 5)), QTime(9, 5), 7});
    d.AppendRecord({QDate(2025, 12, 15), QDateTime(QDate(2025, 12, 15), QTime(0, 0)), QTime(18, 30), 8});
    d.First();
    x.SetOption(xleSetCellFormat, false);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "days.xlsx"));
    const QString date = r.Cells["A2"].NumFormat;
    EXPECT_TRUE(date.contains(QLatin1Char('d')) && date.contains(QLatin1Char('m')) && date.contains(QLatin1Char('y'))) << date.toStdString();
    EXPECT_EQ(r.Cells["B2"].NumFormat, date + QStringLiteral(" h:mm:ss"));
    EXPECT_EQ(r.Cells["B3"].NumFormat, date) << "a date-time at midnight shows the date";
    EXPECT_EQ(r.Cells["C2"].NumFormat, QStringLiteral("h:mm:ss"));
    EXPECT_EQ(r.Cells["D2"].NumFormat, QString());
}

// A column is fitted to its total as well as to its values, each as the
// cell shows it: a total longer than every value is not left as "###".
TEST_F(XlsxExport, AColumnIsWideEnoughForItsTotal)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("N"), ftInteger);
    d.AddField(QStringLiteral("F"), ftFloat);
    d.CreateDataSet();
    for (int i = 0; i < 200; ++i)
        d.AppendRecord({9999, 9999.0});
    d.First();
    x.SetOption(xleAddSumRow, true);
    x.DefaultNumFormat = QStringLiteral("#,##0.00");
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "totals.xlsx"));
    // 1999800 and "1,999,800.00": 7 and 12 characters, the values 4 and 8
    EXPECT_GE(r.Widths.value(1), 7.0);
    EXPECT_GE(r.Widths.value(2), 12.0);
}

// The file holds a fitted width with the writer's padding of a fraction of
// a character; the whole characters are the fitted width.
//
// A date or time column is as wide as its cells show the values, by the
// picture each cell shows them with, with the cell format option or without
// it: a day or a month name is longer than its picture, a day or an hour of
// two digits longer than its letter.
TEST(XlsxExportWidths, DateColumnsFitTheDatesAsTheyAreShown)
{
    struct TCase {
        const char* Name;
        bool CellFormat;
        TFieldType Type;
        const char* DisplayFormat;
        QVariant Value;
        const char* Shown;
    };
    const QDate day(2026, 9, 30);
    const TCase cases[] = {
        {"a date by its display format", true, ftDate, "dddd d. mmmm yyyy", day, "keskiviikko 30. syyskuu 2026"},
        {"a date by the short date", true, ftDate, "", day, "30.9.2026"},
        {"a date-time without the option", false, ftDateTime, "", QDateTime(day, QTime(18, 30, 5)), "30.9.2026 18:30:05"},
        {"a time without the option", false, ftTime, "", QTime(18, 30, 5), "18:30:05"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TClientDataSet d;
        d.AddField(QStringLiteral("D"), c.Type)->SetDisplayFormat(QString::fromUtf8(c.DisplayFormat));
        d.CreateDataSet();
        d.AppendRecord({c.Value});
        d.First();
        XlsxRun run;
        run.x.SetOption(xleSetCellFormat, c.CellFormat);
        ASSERT_NO_FATAL_FAILURE(run.ExportAndRead(&d, "days.xlsx"));
        EXPECT_EQ(std::floor(run.r.Widths.value(1)), QString::fromUtf8(c.Shown).size() + 2) << run.r.Cells["A2"].NumFormat.toStdString();
    }
}

// A string grid's numbers fit their column as the cells show them by the
// column's number format, not by the grid's texts, as a dataset of the same
// values does; without the cell format option a date-time shows the short
// date and the time, and its column fits that.
TEST(XlsxExportWidths, StringGridColumnsFitTheirValuesAsADatasetsDo)
{
    struct TCase {
        const char* Name;
        bool CellFormat;
        double NumberWidth;  // the longest number as shown, + 2
    };
    const TCase cases[] = {
        {"with the cell format option", true, 14},      // "1 234 567,50"
        {"without the cell format option", false, 11},  // "1234567,5"
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        TrStringGridEd* g = MakeTitledStringGrid(form, {QStringLiteral("N"), QStringLiteral("T")},
                                                 {{QStringLiteral("1234567,5"), QString()}, {QStringLiteral("-3"), QString()}});
        g->Columns()->Items(0)->DataType = sgdNumber;
        g->Columns()->Items(0)->NumFormat = QStringLiteral("#,##0.00");
        g->Columns()->Items(1)->DataType = sgdDateTime;
        g->SetDateTimeCells(1, 1, EncodeDate(2026, 9, 30) + EncodeTime(18, 30, 5, 0));
        XlsxRun grid;
        grid.x.SetOption(xleSetCellFormat, c.CellFormat);
        grid.x.SetOption(xleAddSumRow, false);
        ASSERT_NO_FATAL_FAILURE(grid.ExportAndRead(static_cast<TStringGrid*>(g), "grid.xlsx"));
        EXPECT_EQ(std::floor(grid.r.Widths.value(1)), c.NumberWidth);
        EXPECT_EQ(grid.r.Cells["B2"].NumFormat, QStringLiteral("d.m.yyyy h:mm:ss"));
        EXPECT_EQ(std::floor(grid.r.Widths.value(2)), QStringLiteral("30.9.2026 18:30:05").size() + 2);

        TClientDataSet d;
        d.AddField(QStringLiteral("N"), ftFloat)->SetDisplayFormat(QStringLiteral("#,##0.00"));
        d.CreateDataSet();
        d.AppendRecord({1234567.5});
        d.AppendRecord({-3.0});
        d.First();
        XlsxRun data;
        data.x.SetOption(xleSetCellFormat, c.CellFormat);
        data.x.SetOption(xleAddSumRow, false);
        ASSERT_NO_FATAL_FAILURE(data.ExportAndRead(&d, "data.xlsx"));
        EXPECT_EQ(std::floor(data.r.Widths.value(1)), c.NumberWidth);
    }
}

// A cell above the block that calling code wrote over measures its column
// by what it holds now: the long text it held before is gone from the
// sheet, and the column fits the short value in its place.
TEST(XlsxExportWidths, RowsAboveTheBlockMeasureTheValueTheyHoldNow)
{
    struct TCase {
        const char* Name;
        std::function<void(TrXLSExport&)> WriteOver;
    };
    const TCase cases[] = {
        {"SetCellValue", [](TrXLSExport& X) { X.SetCellValue(1, 1, QStringLiteral("x")); }},
        {"SetRangeValue", [](TrXLSExport& X) { X.SetRangeValue(QStringLiteral("A1"), 7); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        XlsxRun run;
        const QString file = run.dir.filePath(QStringLiteral("notes.xlsx"));
        {
            TrXLSExport t;
            ASSERT_TRUE(t.OpenFile(true, QString()));
            t.SetCellValue(1, 1, QStringLiteral("a long note that was written over"));
            ASSERT_TRUE(t.SaveCloseFile(true, true, file));
        }
        ASSERT_TRUE(run.x.OpenFile(false, file));
        c.WriteOver(run.x);
        TClientDataSet d;
        d.AddField(QStringLiteral("N"), ftInteger);
        d.CreateDataSet();
        d.AppendRecord({1});
        d.First();
        run.x.SetOption(xleAddToExistingRows, true);
        run.x.SetOption(xleAddSumRow, false);
        run.x.SetOption(xleExportTitles, false);
        ASSERT_NO_FATAL_FAILURE(run.ExportAndRead(&d, "notes.xlsx"));
        ASSERT_EQ(run.r.Cell("A2"), QStringLiteral("1"));
        EXPECT_EQ(std::floor(run.r.Widths.value(1)), 6.0);  // the narrowest fitted column
    }
}

// A total an earlier run left above the block keeps its column open: the
// workbook forgets the result the file stored for it at its first change,
// as the change may make it wrong, but the reader shows it (computed again,
// the same) until its rows change, so a column fitted to the shorter new
// rows alone would show "###" in its place. So whether the run opens the
// file or calling code opened it and changed a cell before.
TEST(XlsxExportWidths, AnEarlierTotalAboveTheBlockKeepsItsColumnOpen)
{
    struct TCase {
        const char* Name;
        bool ChangedBefore;
    };
    const TCase cases[] = {{"opened by the run", false}, {"opened and changed by calling code", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        XlsxRun run;
        const QString file = run.dir.filePath(QStringLiteral("totals.xlsx"));
        MakeTotalledRunFile(file);
        if (c.ChangedBefore) {
            ASSERT_TRUE(run.x.OpenFile(false, file));
            run.x.SetCellValue(1, 3, QStringLiteral("Kesä"));
        }
        ASSERT_TRUE(AddShortRowBelowTheTotal(run.x, file)) << run.x.LastError().toStdString();
        run.r = ReadXlsx(file);
        ASSERT_TRUE(run.r.Ok);
        ASSERT_EQ(run.r.Cells["A1002"].Formula, QStringLiteral("SUM(A2:A1001)"));
        ASSERT_EQ(run.r.Cell("A1003"), QStringLiteral("1"));
        // "99 999 000,00", the values "99 999,00"
        EXPECT_GE(std::floor(run.r.Widths.value(1)), QStringLiteral("99 999 000,00").size() + 2);
    }
}

// A total two runs back has no result in the file any more: the program's
// own save of the changed sheet stored none, and the next run loads the
// file afresh. LibreOffice computes it again and shows it, so its column
// stays as wide as it was, whether the third run fits it or calling code
// fits the column or the used range afterwards.
TEST(XlsxExportWidths, ATotalTwoRunsBackKeepsItsColumnOpen)
{
    enum class TFit { Run, Column, UsedRange };
    struct TCase {
        const char* Name;
        TFit Fit;
    };
    const TCase cases[] = {{"the third run", TFit::Run},
                           {"ColumnAutoFit after it", TFit::Column},
                           {"UsedRangeAutoFit after it", TFit::UsedRange}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
        MakeTotalledRunFile(file);
        const double first = ReadXlsx(file).Widths.value(1);
        {
            TrXLSExport second;
            ASSERT_TRUE(AddShortRowBelowTheTotal(second, file, true)) << second.LastError().toStdString();
        }
        {
            TrXLSExport third;
            ASSERT_TRUE(AddShortRowBelowTheTotal(third, file)) << third.LastError().toStdString();
        }
        if (c.Fit != TFit::Run) {
            TrXLSExport t;
            ASSERT_TRUE(t.OpenFile(false, file));
            if (c.Fit == TFit::Column)
                t.ColumnAutoFit(1, 0);
            else
                t.UsedRangeAutoFit(0, 0, true, false);
            ASSERT_TRUE(t.SaveCloseFile(true, true, file)) << t.LastError().toStdString();
        }
        const TXlsxReadBack r = ReadXlsx(file);
        ASSERT_TRUE(r.Ok);
        ASSERT_EQ(r.Cells["A1002"].Formula, QStringLiteral("SUM(A2:A1001)"));
        ASSERT_EQ(r.Cells["A1004"].Formula, QStringLiteral("SUM(A1003:A1003)"));
        ASSERT_EQ(r.Cell("A1005"), QStringLiteral("1"));
        EXPECT_GE(r.Widths.value(1), first);
        EXPECT_GE(std::floor(first), QStringLiteral("99 999 000,00").size() + 2);
    }
}

// The rows a run adds its block below keep their column wide enough for
// what they show: a number by its format, a date by its picture. A formula
// whose result is not known measures nothing, but keeps its column as wide
// as it was (here the sheet's default width), as it may need that.
TEST_F(XlsxExport, RowsAboveTheBlockFitTheirColumnAsTheyAreShown)
{
    const QString file = dir.filePath(QStringLiteral("kept.xlsx"));
    {
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(true, QString()));
        t.SetCellValue(1, 1, 1234567.5, QStringLiteral("#,##0.00"));
        t.SetCellValue(1, 2, QDate(2026, 9, 30), QStringLiteral("dddd d. mmmm yyyy"));
        t.SetCellValue(1, 3, QStringLiteral("x"));
        ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    }
    ASSERT_TRUE(x.OpenFile(false, file));
    x.Worksheet()->SetFormula(0, 2, QStringLiteral("A1*100000"), std::nan(""));
    TClientDataSet d;
    for (const char* name : {"A", "B", "C"})
        d.AddField(QString::fromLatin1(name), ftInteger);
    d.CreateDataSet();
    d.AppendRecord({1, 2, 3});
    d.First();
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleAddSumRow, false);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "kept.xlsx"));
    ASSERT_EQ(r.Cells["C1"].Formula, QStringLiteral("A1*100000"));
    EXPECT_EQ(std::floor(r.Widths.value(1)), QStringLiteral("1 234 567,50").size() + 2);
    EXPECT_EQ(std::floor(r.Widths.value(2)), QStringLiteral("keskiviikko 30. syyskuu 2026").size() + 2);
    // the default width (the file stores it with the cell padding added)
    EXPECT_GE(r.Widths.value(3), TXlsxSheet::DefaultColumnWidth);
    EXPECT_LT(r.Widths.value(3), TXlsxSheet::DefaultColumnWidth + 1);
}

TEST_F(XlsxExport, TypedCellsFormatsWidthsTitlesAndSums)
{
    auto d = MakeAwkwardTable();
    x.SetOption(xleSetCellBorders, true);
    x.SetOption(xleFreezeTitles, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "runs.xlsx"));
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("ID"));
    EXPECT_EQ(r.Cell("B1"), QStringLiteral("Runner"));
    EXPECT_TRUE(r.Cells["A1"].Bold);
    EXPECT_FALSE(r.Cells["A2"].Bold);
    EXPECT_EQ(r.Cell("B2"), QStringLiteral("a;b\"c"));  // no leading apostrophe
    EXPECT_EQ(r.Cell("B3"), QStringLiteral("Hämäläinen Säde, Österberg"));
    EXPECT_EQ(r.Cell("C2"), QStringLiteral("12.5"));
    EXPECT_EQ(r.Cells["C2"].NumFormat, QStringLiteral("0.00"));
    EXPECT_EQ(r.Cell("D2"), QStringLiteral("45366"));
    EXPECT_EQ(r.Cells["D2"].NumFormat, QStringLiteral("d.m.yyyy"));
    EXPECT_TRUE(r.Cell("E2").contains(QStringLiteral("line two")));
    EXPECT_EQ(r.Cell("E3").size(), 300);
    // a null stays empty, but inside the block it is framed like its neighbours
    ASSERT_TRUE(r.Cells.contains(QStringLiteral("A4")));
    EXPECT_EQ(r.Cell("A4"), QString());
    EXPECT_TRUE(r.Cells["A4"].Border);
    EXPECT_TRUE(r.Cells["E4"].Border);
    EXPECT_TRUE(r.Cells["D5"].Border) << "the sum row's empty cells too";
    EXPECT_FALSE(r.Cells["F4"].Border) << "nothing outside the block";
    EXPECT_EQ(r.Cells["A5"].Formula, QStringLiteral("SUM(A2:A4)"));
    EXPECT_EQ(r.Cell("B5"), QStringLiteral("Sum:"));
    EXPECT_EQ(r.Cells["C5"].Formula, QStringLiteral("SUM(C2:C4)"));
    EXPECT_EQ(r.Cell("C5"), QStringLiteral("19.75"));
    EXPECT_TRUE(r.Cells["C5"].Bold);
    EXPECT_TRUE(r.Cells["C2"].Border);
    EXPECT_NEAR(r.Widths.value(2), 28.0, 1.0);  // the file adds its own padding
    EXPECT_NEAR(r.Widths.value(5), 100.0, 1.0);  // capped
    EXPECT_EQ(r.FrozenRows, 1);
    // the current range is the whole block written: titles, three records, sums
    EXPECT_EQ(x.Range.Row, 1);
    EXPECT_EQ(x.Range.Col, 1);
    EXPECT_EQ(x.Range.RowCount, 5);
    EXPECT_EQ(x.Range.ColCount, 5);
    EXPECT_EQ(x.ExportedDataRange.RowCount, 3);
}

namespace {

// A table whose first columns cannot carry the sum caption: a Boolean, a
// picture, a whole number, a float and a currency without display formats.
std::unique_ptr<TClientDataSet> MakeKindsTable()
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("PAID"), ftBoolean);
    d->AddField(QStringLiteral("PHOTO"), ftGraphic);
    d->AddField(QStringLiteral("BIB"), ftInteger);
    d->AddField(QStringLiteral("KM"), ftFloat);
    d->AddField(QStringLiteral("FEE"), ftCurrency);
    d->AddField(QStringLiteral("NAME"), ftWideString, 20);
    d->AddField(QStringLiteral("CLUB"), ftWideString, 20);
    d->CreateDataSet();
    d->AppendRecord({true, PngOf(4, 4, 0xff0000), 101, 4.5, 12.5, QStringLiteral("Aino"), QStringLiteral("OK Espoo")});
    d->AppendRecord({false, QVariant(), 102, 6.25, 7.0, QStringLiteral("Eero"), QStringLiteral("Kiito")});
    d->First();
    return d;
}

}  // namespace

// "Sum:" goes into the first text column: Booleans are summed, pictures get
// nothing; only float fields take the default number format.
TEST_F(XlsxExport, SumCaptionAndDefaultNumberFormatFollowTheColumnKinds)
{
    auto d = MakeKindsTable();
    x.SetOption(xleExportPictures, true);
    x.DefaultNumFormat = QStringLiteral("0.000");
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "kinds.xlsx"));
    EXPECT_EQ(r.Cell("B1"), QStringLiteral("PHOTO"));
    EXPECT_EQ(r.Cells["A4"].Formula, QStringLiteral("SUM(A2:A3)")) << "a Boolean column is summed";
    EXPECT_EQ(r.Cell("B4"), QString()) << "a picture column has no sum";
    EXPECT_EQ(r.Cells["B4"].Formula, QString());
    EXPECT_EQ(r.Cells["C4"].Formula, QStringLiteral("SUM(C2:C3)"));
    EXPECT_EQ(r.Cell("F4"), QStringLiteral("Sum:"));
    EXPECT_EQ(r.Cell("G4"), QString());
    EXPECT_EQ(r.Cells["C2"].NumFormat, QString()) << "whole numbers keep the general format";
    EXPECT_EQ(r.Cells["D2"].NumFormat, QStringLiteral("0.000"));
    EXPECT_EQ(r.Cells["E2"].NumFormat, QStringLiteral("0.000")) << "a currency is a float field, with no picture of its own";
}

TEST_F(XlsxExport, SharedRulesSelectedRowsAndStructureOnly)
{
    auto d = MakeAwkwardTable();
    TExportGrid g(d.get());
    g.Select({2});
    x.SetOption(xleOnlySelectedRows, true);
    x.SetOption(xleRealFieldNamesAsTitle, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, "sel.xlsx"));
    EXPECT_EQ(r.Cell("B1"), QStringLiteral("NAME"));
    EXPECT_EQ(r.Cell("A2"), QStringLiteral("2"));
    EXPECT_EQ(r.Cells["A3"].Formula, QStringLiteral("SUM(A2:A2)"));
    EXPECT_FALSE(r.Cells.contains(QStringLiteral("F1")));  // hidden field

    x.ExportStructureOnly = true;
    x.SetOption(xleExportTitles, false);
    ASSERT_NO_FATAL_FAILURE(ExportAgainAndRead(g.Grid));
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("ID"));
    EXPECT_FALSE(r.Cells.contains(QStringLiteral("A2")));
}

// Rows added below a sheet's rows fit the columns to all of them: a column
// does not become too narrow for the texts that were there.
TEST_F(XlsxExport, AddedRowsKeepTheColumnsWideEnoughForTheOldOnes)
{
    auto names = [](const QString& Name) {
        auto d = std::make_unique<TClientDataSet>();
        d->AddField(QStringLiteral("NAME"), ftWideString, 60);
        d->CreateDataSet();
        d->AppendRecord({Name});
        d->First();
        return d;
    };
    auto longer = names(QStringLiteral("Hämäläinen-Österberg Säde Annikki Johanna"));
    auto shorter = names(QStringLiteral("Li"));
    x.SetOption(xleAddSumRow, false);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(longer.get(), "names.xlsx"));
    const double before = r.Widths.value(1);
    ASSERT_GT(before, 40.0);
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleExportTitles, false);
    ASSERT_NO_FATAL_FAILURE(ExportAgainAndRead(shorter.get()));
    EXPECT_EQ(r.Cell("A3"), QStringLiteral("Li"));
    EXPECT_GE(r.Widths.value(1), before);
}

// Without a file, "as a new sheet" adds to the workbook the exporter still
// holds, by a run as by an open; without a workbook it starts one.
TEST_F(XlsxExport, ANewSheetWithoutAFileGoesIntoTheOpenWorkbook)
{
    auto d = MakeAwkwardTable();
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Runs"))) << x.LastError().toStdString();
    ASSERT_EQ(x.GetSheetsCount(), 1);
    x.SetOption(xleAddAsNewSheet, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    EXPECT_EQ(x.GetSheetsCount(), 2);
    ASSERT_TRUE(x.OpenFile(true, QString()));
    EXPECT_EQ(x.GetSheetsCount(), 2);
    EXPECT_EQ(x.GetCellValue(2, 2).toString(), QStringLiteral("a;b\"c"));
    x.SetOption(xleAddAsNewSheet, false);
    ASSERT_TRUE(x.OpenFile(true, QString()));
    EXPECT_EQ(x.GetSheetsCount(), 1);
}

// A workbook the caller opened takes a new sheet from a run without a file
// and is then saved in place, into the file it came from.
TEST_F(XlsxExport, AnOpenedWorkbookWithANewSheetIsSavedInPlace)
{
    const QString file = dir.filePath(QStringLiteral("club.xlsx"));
    MakeUserWorkbook(file);
    int boxes = 0;
    auto old = SetModalHook([&](TCustomForm*) {
        ++boxes;
        return 1;
    });
    ASSERT_TRUE(x.OpenFile(false, file));
    auto d = MakeAwkwardTable();
    x.SetOption(xleAddAsNewSheet, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    EXPECT_TRUE(x.SaveCloseFile(true, true, QString()));
    SetModalHook(old);
    EXPECT_EQ(boxes, 0);
    TXlsxWorkbook book;
    book.Load(file);
    ASSERT_EQ(book.SheetCount(), 3);
    EXPECT_EQ(book.Sheet(0)->Name, QStringLiteral("Club"));
    EXPECT_EQ(book.Sheet(2)->Value(1, 1).toString(), QStringLiteral("a;b\"c"));
}

TEST_F(XlsxExport, AppendsBelowTheRowsOrAsANewSheetKeepingTheOldData)
{
    auto d = MakeAwkwardTable();
    x.ExportFile = dir.filePath(QStringLiteral("runs.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Runs")));
    // below the five rows there: titles, three records and the sums again
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleExportTitles, false);
    ASSERT_NO_FATAL_FAILURE(ExportAgainAndRead(d.get()));
    EXPECT_EQ(x.StartRow(), 6);
    EXPECT_EQ(r.Cell("B1"), QStringLiteral("Runner"));
    EXPECT_EQ(r.Cell("B2"), QStringLiteral("a;b\"c"));
    EXPECT_EQ(r.Cells["A5"].Formula, QStringLiteral("SUM(A2:A4)"));
    EXPECT_EQ(r.Cell("A6"), QStringLiteral("1"));
    EXPECT_EQ(r.Cell("B7"), QStringLiteral("Hämäläinen Säde, Österberg"));
    EXPECT_EQ(r.Cells["A9"].Formula, QStringLiteral("SUM(A6:A8)"));
    EXPECT_TRUE(r.Cells["A1"].Bold);  // the old cells keep their look
    EXPECT_EQ(r.Cells["D2"].NumFormat, QStringLiteral("d.m.yyyy"));

    // a new sheet beside the old one, shown when the workbook opens
    x.SetOption(xleAddToExistingRows, false);
    x.SetOption(xleAddAsNewSheet, true);
    x.SetOption(xleExportTitles, true);
    x.SetStartRow(1);
    ASSERT_TRUE(x.ExportDBTable(d.get()));
    TXlsxWorkbook book;
    book.Load(x.ExportFile);
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.Sheet(0)->Name, QStringLiteral("Runs"));
    EXPECT_EQ(book.ActiveSheet, 1);
    EXPECT_EQ(book.Sheet(0)->Value(8, 0).toDouble(), 3.0);  // the appended sum row is still there
    EXPECT_EQ(book.Sheet(1)->Value(1, 1).toString(), QStringLiteral("a;b\"c"));

    // a plain export into the workbook replaces the shown sheet only
    x.SetOption(xleAddAsNewSheet, false);
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Runs")));
    book.Load(x.ExportFile);
    ASSERT_EQ(book.SheetCount(), 2);
    int row, col, rows, cols;
    ASSERT_TRUE(book.Sheet(0)->UsedRange(row, col, rows, cols));
    EXPECT_EQ(rows, 5);
}

TEST_F(XlsxExport, AFileThatIsNoWorkbookIsNotAddedToAndAbortKeepsTheOldFile)
{
    auto d = MakeResultsTable(300);
    const QString fn = dir.filePath(QStringLiteral("old.xlsx"));
    ASSERT_TRUE(WriteAll(fn, "previous"));
    int boxes = 0;
    auto old = SetModalHook([&](TCustomForm*) {
        ++boxes;
        return 1;
    });
    x.ExportFile = fn;
    x.SetOption(xleAddAsNewSheet, true);
    EXPECT_FALSE(x.ExportDBTable(d.get()));
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(x.LastError().contains(QStringLiteral("not a readable .xlsx"))) << x.LastError().toStdString();
    EXPECT_EQ(ReadAll(fn), QByteArray("previous"));

    x.SetOption(xleAddAsNewSheet, false);
    x.OnProgressEvent = [&](TComponent*, TExportProgressStage St, int Pct, bool, const TRect&, const QString&) {
        if (St == psRunning && Pct >= 50)
            x.DoAbort();
    };
    EXPECT_FALSE(x.ExportDBTable(d.get()));
    EXPECT_EQ(ReadAll(fn), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    SetModalHook(old);
}

// A plain export into a file that is no .xlsx package, here an older binary
// workbook the save dialog lists under "*.xls*": the run fails with the
// file's name and the reason, and the file keeps every byte (its sheets).
TEST_F(XlsxExport, APlainExportIntoAnOldBinaryWorkbookLeavesItAsItWas)
{
    auto d = MakeResultsTable(20);
    const QString fn = dir.filePath(QStringLiteral("tulokset.xls"));
    // the compound-file signature of a binary workbook, and more of its bytes
    QByteArray xls = QByteArray::fromHex("D0CF11E0A1B11AE1");
    for (int i = 0; i < 2000; ++i)
        xls += char(i * 7);
    ASSERT_TRUE(WriteAll(fn, xls));
    QStringList shown;
    auto old = CollectBoxLines(shown);
    x.ExportFile = fn;
    EXPECT_FALSE(x.ExportDBTable(d.get()));
    SetModalHook(old);
    EXPECT_EQ(shown.value(0), QStringLiteral("MSExcel application error.")) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.join(QLatin1Char(' ')).contains(fn)) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.join(QLatin1Char(' ')).contains(QStringLiteral("not a readable .xlsx"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ReadAll(fn), xls);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(x.AppOpened());
}

TEST_F(XlsxExport, TextOverTheCellLimitIsCutWithAMarkAndFilesAreShared)
{
    auto d = MakeAwkwardTable();
    d->Edit();
    d->FieldByName(QStringLiteral("NOTE"))->SetAsString(QString(40000, QLatin1Char('n')));
    d->Post();
    const mode_t mask = ::umask(022);
    ExportAndRead(d.get(), "long.xlsx");
    ::umask(mask);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(r.Cell("E2").size(), 32767);
    EXPECT_TRUE(r.Cell("E2").endsWith(QStringLiteral("n\u2026")));
    EXPECT_EQ(r.Cell("B3"), QStringLiteral("Hämäläinen Säde, Österberg"));  // the rest is all there
    // another user of a shared folder can read the workbook
    EXPECT_TRUE(QFileInfo(x.ExportFile).permissions() & QFile::ReadOther);
}

TEST_F(XlsxExport, GridColoursAndConditionalFormats)
{
    auto d = MakeResultsTable(20);
    TExportGrid g(d.get());
    g.Grid->FieldsAsDataBar.Add(QStringLiteral("KM=4;6;2;$0000FF00;$00FF0000"));
    g.Grid->FieldsAsStatusBar.Add(QStringLiteral("PLACE=5;4;$00C0C0C0;$00008000"));
    g.Grid->FieldsAsColor.Add(QStringLiteral("NOTE"));
    TColumn* club = g.Grid->Columns()->Items(3);
    ASSERT_EQ(club->FieldName(), QStringLiteral("CLUB"));
    club->SetColor(TColor(0x00FFFF));  // yellow
    TFont bold;
    bold.Assign(*club->Font());
    bold.SetStyle(fsBold);
    club->SetFont(bold);
    x.SetOption(xleUseColumnsColor, true);
    x.SetOption(xleSetBkColor, true);
    x.SetOption(xleSetFontColor, true);
    int scales = 0;
    x.GetFieldType = [](TComponent*, TField* F, int& Kind) {
        if (F->FieldName() == QLatin1String("SECS"))
            Kind = 4;
    };
    x.OnPrepareColorScaleEvent = [&](TComponent*, TField*, TColorScaleSetting& S) {
        ++scales;
        S.MinColor = TColor(0x0000FF);
        S.MaxColor = TColor(0x00FF00);
    };
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, "colours.xlsx"));
    EXPECT_EQ(scales, 1);
    // the club column: yellow cells in bold, the other columns plain
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("FFFFFF00"))) << r.StylesXml.toStdString();
    EXPECT_TRUE(r.Cells.value(QStringLiteral("D2")).Bold);
    EXPECT_FALSE(r.Cells.value(QStringLiteral("C2")).Bold);
    // a data bar over KM (J2:J21) with fixed ends, a 5-step signal icon set over PLACE, a colour scale over SECS
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("sqref=\"J2:J21\""))) << r.SheetXml.toStdString();
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<dataBar")));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("iconSet=\"5Rating\"")));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<colorScale>")));
}

// Cell colours start from the window's colours: a grid of another colour
// colours only the cells its conditions mark, and a column keeps its own
// colour (the grid's where the column has none) in the other rows.
TEST_F(XlsxExport, CellColoursAreTheGridsConditionsOverTheColumnColours)
{
    auto d = MakeResultsTable(4);
    TExportGrid g(d.get());
    g.Grid->SetColor(TColor(0xFFFF00));  // the grid itself is light blue
    TColumn* club = g.Grid->Columns()->Items(3);
    ASSERT_EQ(club->FieldName(), QStringLiteral("CLUB"));
    club->SetColor(TColor(0x00FFFF));  // yellow
    g.Grid->OptionsEx2().CellCondition.Active = true;
    TCellParamsCond* rule = g.Grid->CellParamsCondList().Add();
    rule->FieldName = QStringLiteral("ID");
    rule->CondOperator = cpoEqual;
    rule->Value = QStringLiteral("2");
    rule->BkColor = TColor(0x0000FF);  // red
    rule->WholeRow = true;
    x.SetOption(xleUseCellsColor, true);
    x.SetOption(xleSetBkColor, true);
    for (const bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "with the column colours" : "cell colours alone");
        x.SetOption(xleUseColumnsColor, columns);
        ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, columns ? "columns.xlsx" : "cells.xlsx"));
        for (int row = 2; row <= 5; ++row)
            for (const char* col : {"A", "C", "D"}) {
                const QString cell = QString::fromLatin1(col) + QString::number(row);
                const QString column = !columns ? QString() : cell.startsWith(QLatin1Char('D')) ? QStringLiteral("FFFFFF00") : QStringLiteral("FF00FFFF");
                EXPECT_EQ(r.Cells.value(cell).Fill, row == 3 ? QStringLiteral("FFFF0000") : column) << cell.toStdString();  // row 3: ID 2
            }
    }
}

// An export without data rows prepares each conditional format column's
// settings through its event, and puts no format over the title.
TEST_F(XlsxExport, NoDataRowsPrepareTheConditionalFormatsButAddNone)
{
    auto d = MakeResultsTable(0);
    TExportGrid g(d.get());
    g.Grid->FieldsAsDataBar.Add(QStringLiteral("KM=4;6;2;$0000FF00;$00FF0000"));
    g.Grid->FieldsAsStatusBar.Add(QStringLiteral("PLACE=5;4;$00C0C0C0;$00008000"));
    x.GetFieldType = [](TComponent*, TField* F, int& Kind) {
        if (F->FieldName() == QLatin1String("SECS"))
            Kind = 4;
    };
    int bars = 0, scales = 0, icons = 0;
    x.OnPrepareDatabarEvent = [&](TComponent*, TField* F, TDatabarSetting& S) {
        ++bars;
        EXPECT_EQ(F->FieldName(), QStringLiteral("KM"));
        EXPECT_EQ(S.MinValue, 4);  // loaded from the grid first
    };
    x.OnPrepareColorScaleEvent = [&](TComponent*, TField*, TColorScaleSetting&) { ++scales; };
    x.OnPrepareIconSetEvent = [&](TComponent*, TField*, TIconSetSetting& S) {
        ++icons;
        EXPECT_EQ(S.IconSetType, 16);
    };
    for (const bool structure : {false, true}) {
        SCOPED_TRACE(structure ? "structure only" : "no records");
        bars = scales = icons = 0;
        x.ExportStructureOnly = structure;
        ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, structure ? "structure.xlsx" : "empty.xlsx"));
        EXPECT_EQ(bars, 1);
        EXPECT_EQ(scales, 1);
        EXPECT_EQ(icons, 1);
        EXPECT_FALSE(r.SheetXml.contains(QStringLiteral("conditionalFormatting"))) << r.SheetXml.toStdString();
        EXPECT_EQ(r.Cell("J1"), QStringLiteral("KM"));
    }
}

// A coloured column is coloured down to its last data row: a record whose
// fields are null leaves no white holes in it.
TEST_F(XlsxExport, NullCellsOfAColouredColumnTakeItsColour)
{
    auto d = MakeAwkwardTable();
    TExportGrid g(d.get());
    for (int i : {0, 2, 3, 4})  // all but the runner's column
        g.Grid->Columns()->Items(i)->SetColor(TColor(0x00FFFF));  // yellow
    x.SetOption(xleUseColumnsColor, true);
    x.SetOption(xleSetBkColor, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, "holes.xlsx"));
    for (const char* name : {"A2", "A4", "C4", "D4", "E4"}) {
        EXPECT_EQ(r.Cells.value(QString::fromLatin1(name)).Fill, QStringLiteral("FFFFFF00")) << name;
    }
    EXPECT_EQ(r.Cell("A4"), QString()) << "the null stays empty";
    EXPECT_EQ(r.Cells.value(QStringLiteral("B4")).Fill, QString()) << "an uncoloured column";
    EXPECT_EQ(r.Cells.value(QStringLiteral("A5")).Fill, QString()) << "the sum row is no data row";
}

// A coloured picture column is coloured behind its pictures too, and in
// rows without a picture or with a picture's message; a column marked by a
// bold font alone is bold in its null cells as well.
TEST_F(XlsxExport, PictureCellsAndNullCellsTakeTheirColumnsColourAndBold)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Aino"), PngOf(4, 4, 0xff0000)});
    d.AppendRecord({QVariant(), QVariant()});
    d.AppendRecord({QStringLiteral("Eero"), QByteArray("no picture")});
    d.First();
    TExportGrid g(&d);
    TFont bold;
    bold.Assign(*g.Grid->Columns()->Items(0)->Font());
    bold.SetStyle(fsBold);
    g.Grid->Columns()->Items(0)->SetFont(bold);
    g.Grid->Columns()->Items(1)->SetColor(TColor(0x00FFFF));  // yellow
    x.SetOption(xleExportPictures, true);
    x.SetOption(xleUseColumnsColor, true);
    x.SetOption(xleSetBkColor, true);
    x.SetOption(xleSetFontColor, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, "colours.xlsx"));
    EXPECT_EQ(x.PicturesExported(), 1);
    for (const char* name : {"B2", "B3", "B4"})
        EXPECT_EQ(r.Cells.value(QString::fromLatin1(name)).Fill, QStringLiteral("FFFFFF00")) << name;
    EXPECT_EQ(r.Cell("B4"), QStringLiteral("Bad picture format."));
    for (const char* name : {"A2", "A3", "A4"})
        EXPECT_TRUE(r.Cells.value(QString::fromLatin1(name)).Bold) << name;
    EXPECT_EQ(r.Cell("A3"), QString()) << "the null stays empty";
}

// The sum row is bold all across, its empty cells too: a value typed there
// later looks like the sums.
TEST_F(XlsxExport, TheWholeSumRowIsBold)
{
    auto d = MakeAwkwardTable();
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "sums.xlsx"));
    for (const char* name : {"A5", "B5", "C5", "D5", "E5"}) {
        const QString cell = QString::fromLatin1(name);
        ASSERT_TRUE(r.Cells.contains(cell)) << name;
        EXPECT_TRUE(r.Cells[cell].Bold) << name;
    }
    EXPECT_FALSE(r.Cells.contains(QStringLiteral("F5"))) << "nothing beyond the block";
    EXPECT_FALSE(r.Cells.value(QStringLiteral("D4")).Bold);
}

// With "hide text" a colour cell shows its colour instead of its text; a
// value that gives no colour keeps its text, as nothing else would show it.
TEST_F(XlsxExport, HiddenTextOnlyWhereTheColourShowsTheValue)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 20);
    d.AddField(QStringLiteral("COLOUR"), ftWideString, 20);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("red"), QStringLiteral("$000000FF")});
    d.AppendRecord({QStringLiteral("none"), QStringLiteral("clNone")});
    d.AppendRecord({QStringLiteral("no colour"), QStringLiteral("bright")});
    TExportGrid g(&d);
    g.Grid->FieldsAsColor.Add(QStringLiteral("COLOUR"));
    x.SetOption(xleUseCellValueColor, true);
    x.SetOption(xleSetBkColor, true);
    x.SetOption(xleHideText, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(g.Grid, "hidden.xlsx"));
    EXPECT_EQ(r.Cell("B2"), QString()) << "the red fill shows the value";
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("FFFF0000"))) << r.StylesXml.toStdString();
    EXPECT_EQ(r.Cell("B3"), QStringLiteral("clNone"));
    EXPECT_EQ(r.Cell("B4"), QStringLiteral("bright"));
}

TEST_F(XlsxExport, FilterPageSetupAlignmentRowHeightsAndDisplayFormats)
{
    auto d = MakeAwkwardTable();
    d->FieldByName(QStringLiteral("STARTED"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    x.SetOption(xleSetAutoFilter, true);
    x.SetOption(xleSetPageSetup, true);
    x.SetOption(xleWrapMemoField, true);
    x.WindowZoom = 80;
    x.PageZoom = 90;
    x.VerticalAlignment = vaTop;
    x.MaxRowHeight = 25;
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "setup.xlsx"));
    EXPECT_EQ(r.Cells["D2"].NumFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<autoFilter ref=\"A1:E5\"/>"))) << r.SheetXml.toStdString();
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("zoomScale=\"80\"")));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("scale=\"90\"")));
    // the two memo lines would need 30 points: the row stops at 25
    EXPECT_TRUE(r.SheetXml.contains(QRegularExpression(QStringLiteral("<row r=\"2\" spans=\"1:5\"[^>]* ht=\"25\" customHeight=\"1\">"))))
        << r.SheetXml.toStdString();
    EXPECT_FALSE(r.SheetXml.contains(QRegularExpression(QStringLiteral("<row r=\"3\" [^>]*ht="))));
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("vertical=\"top\"")));
    // the alignment is the whole row's, empty cells included
    int rows = 0;
    for (auto it = QRegularExpression(QStringLiteral("<row [^>]*>")).globalMatch(r.SheetXml); it.hasNext(); ++rows)
        EXPECT_TRUE(it.next().captured(0).contains(QStringLiteral("customFormat=\"1\""))) << r.SheetXml.toStdString();
    EXPECT_EQ(rows, 5);
    // the workbook read back keeps the heights and zooms for the next append
    TXlsxWorkbook book;
    book.Load(x.ExportFile);
    EXPECT_EQ(book.Sheet(0)->WindowZoom, 80);
    ASSERT_EQ(book.Sheet(0)->Heights().size(), 1u);
    EXPECT_EQ(book.Sheet(0)->Heights()[0].second, 25.0);
}

// The run's window zoom goes through the public step: one out of range is
// refused with the step's error, not dropped without a word.
TEST_F(XlsxExport, TheRunsWindowZoomOutOfRangeIsRefused)
{
    auto d = MakeAwkwardTable();
    x.SetOption(xleSetPageSetup, true);
    x.WindowZoom = 5;
    x.PageZoom = 90;
    QStringList shown;
    auto old = CollectBoxLines(shown);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "zoom.xlsx"));
    SetModalHook(old);
    EXPECT_EQ(shown.value(0), QStringLiteral("MSExcel application error.")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("Cannot set the zoom 5: a sheet is zoomed 10 to 400 per cent.")))
        << shown.join('|').toStdString();
    EXPECT_FALSE(r.SheetXml.contains(QStringLiteral("zoomScale="))) << r.SheetXml.toStdString();
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("scale=\"90\""))) << r.SheetXml.toStdString();
}

namespace {

QByteArray PartOf(const QString& File, const QString& Name)
{
    TZipPackage p(File);
    return p.Part(Name);
}

// What the first sheet of a file shows besides its cells, followed through
// the relationships as a reader follows them.
struct TSheetShapes {
    QString Sheet;      // the sheet part
    QString Drawing;    // its drawing part, empty when the sheet names none
    int Pictures = 0;   // pictures of the drawing
    int Charts = 0;     // charts of the drawing whose chart part is there
};

// The shapes of the workbook's sheet of that position.
TSheetShapes ShapesOf(const QString& File, int Index = 0)
{
    TSheetShapes out;
    TZipPackage p(File);
    const QString part = ReadSheetList(p).at(size_t(Index)).Part;
    out.Sheet = QString::fromUtf8(p.Part(part));
    const QString folder = part.left(part.lastIndexOf(QLatin1Char('/')) + 1);
    const QString rels = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    static const QRegularExpression drawingId(QStringLiteral("<drawing [^>]*r:id=\"([^\"]+)\""));
    const QString id = drawingId.match(out.Sheet).captured(1);
    for (const TXlsxRel& rel : ReadRels(p.Part(rels), folder))
        if (rel.Id == id && !id.isEmpty())
            out.Drawing = QString::fromUtf8(p.Part(rel.Target));
    out.Pictures = int(out.Drawing.count(QStringLiteral("<xdr:pic>")));
    const QString drawingPart = [&] {
        for (const TXlsxRel& rel : ReadRels(p.Part(rels), folder))
            if (rel.Id == id)
                return rel.Target;
        return QString();
    }();
    const QString dFolder = drawingPart.left(drawingPart.lastIndexOf(QLatin1Char('/')) + 1);
    for (const TXlsxRel& rel : ReadRels(p.Part(dFolder + QStringLiteral("_rels/") + drawingPart.mid(dFolder.size()) + QStringLiteral(".rels")),
                                        dFolder))
        if (rel.Type.endsWith(QLatin1String("/chart")) && !p.Part(rel.Target).isEmpty()
            && out.Drawing.contains(QStringLiteral("r:id=\"%1\"").arg(rel.Id)))
            ++out.Charts;
    return out;
}

// The cells that have notes, by the package's comments parts.
QStringList NotesOf(const QString& File)
{
    TZipPackage p(File);
    QStringList refs;
    static const QRegularExpression ref(QStringLiteral("<comment ref=\"([^\"]+)\""));
    for (const QString& name : p.Names())
        if (name.startsWith(QLatin1String("xl/comments")))
            for (auto it = ref.globalMatch(QString::fromUtf8(p.Part(name))); it.hasNext();)
                refs << it.next().captured(1);
    return refs;
}

// Every XML part of the package reads without an error.
void ExpectWellFormed(const QString& File)
{
    TZipPackage p(File);
    for (const QString& name : p.Names()) {
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader xml(p.Part(name));
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
    }
}

}  // namespace

// A plain export into a prepared workbook clears the sheet's cells, as
// clearing the used range does, and leaves its chart and logo where they
// were: the chart now shows the new rows. The merged title and a note lay in
// the cleared range and are gone with their cells.
TEST_F(XlsxExport, ExportIntoAPreparedSheetKeepsItsChartAndPicture)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file);
    const TSheetShapes before = ShapesOf(file);
    ASSERT_EQ(before.Pictures, 1);
    ASSERT_EQ(before.Charts, 1);
    ASSERT_TRUE(before.Sheet.contains(QStringLiteral("<mergeCell ref=\"A1:C1\"")));
    ASSERT_EQ(NotesOf(file), (QStringList{QStringLiteral("A3"), QStringLiteral("G10")}));

    auto d = MakeAwkwardTable();
    x.ExportFile = file;
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    const TSheetShapes after = ShapesOf(file);
    EXPECT_EQ(after.Pictures, 1) << after.Drawing.toStdString();
    EXPECT_EQ(after.Charts, 1) << after.Drawing.toStdString();
    EXPECT_FALSE(after.Sheet.contains(QStringLiteral("<mergeCell "))) << after.Sheet.toStdString();
    // the note of a cleared cell goes with it; the one beside the table stays
    EXPECT_EQ(NotesOf(file), QStringList{QStringLiteral("G10")});
    ExpectWellFormed(file);
    TXlsxWorkbook book;
    book.Load(file);
    ASSERT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.Sheet(0)->Value(0, 0).toString(), QStringLiteral("ID"));
    EXPECT_EQ(book.Sheet(0)->Value(1, 1).toString(), QStringLiteral("a;b\"c"));
    EXPECT_FALSE(book.Sheet(0)->Value(0, 2).toString().contains(QStringLiteral("Club results")));

    // a second run adds its pictures beside the ones there, each with an id of its own
    auto photos = MakePhotoTable();
    x.SetOption(xleExportPictures, true);
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(x.ExportDBTable(photos.get())) << x.LastError().toStdString();
    const TSheetShapes twice = ShapesOf(file);
    EXPECT_EQ(twice.Pictures, 3);
    EXPECT_EQ(twice.Charts, 1);
    QStringList ids;
    static const QRegularExpression idRe(QStringLiteral("<xdr:cNvPr id=\"(\\d+)\""));
    for (auto it = idRe.globalMatch(twice.Drawing); it.hasNext();)
        ids << it.next().captured(1);
    EXPECT_EQ(ids.size(), 4);  // three pictures and the chart
    EXPECT_EQ(ids.removeDuplicates(), 0) << twice.Drawing.toStdString();
    ExpectWellFormed(file);
}

// Filling a template's cells and saving it keeps everything that is no cell
// of those: the merged title, the chart and the logo. So does saving it when
// its file was moved or deleted after it was opened: what the file held then
// is saved.
TEST_F(XlsxExport, FillingTemplateCellsKeepsMergedCellsChartsAndPictures)
{
    enum TAfterOpening { Kept, Moved, Deleted };
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    for (const auto& [named, meanwhile] : {std::pair{false, Kept}, {true, Kept}, {false, Moved}, {false, Deleted}}) {
        SCOPED_TRACE(testing::Message() << "named " << named << ", file after opening " << meanwhile);
        QFile::remove(file);
        MakeResultsTemplate(file);
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(false, file));
        if (meanwhile == Moved) {
            ASSERT_TRUE(QFile::rename(file, dir.filePath(QStringLiteral("elsewhere.xlsx"))));
        } else if (meanwhile == Deleted) {
            ASSERT_TRUE(QFile::remove(file));
        }
        if (named) {
            t.DefineRangeName(QStringLiteral("Aika"), 3, 2, 1, 1);
            t.SetRangeValue(QStringLiteral("Aika"), 29.5);
        } else {
            t.SetCellValue(3, 2, 29.5);
        }
        ASSERT_TRUE(t.SaveCloseFile(true, true, file));
        const TSheetShapes after = ShapesOf(file);
        EXPECT_TRUE(after.Sheet.contains(QStringLiteral("<mergeCell ref=\"A1:C1\""))) << after.Sheet.toStdString();
        EXPECT_EQ(after.Pictures, 1) << after.Drawing.toStdString();
        EXPECT_EQ(after.Charts, 1) << after.Drawing.toStdString();
        EXPECT_EQ(NotesOf(file), (QStringList{QStringLiteral("A3"), QStringLiteral("G10")}));
        ExpectWellFormed(file);
        TXlsxWorkbook book;
        book.Load(file);
        EXPECT_EQ(book.Sheet(0)->Value(2, 1).toDouble(), 29.5);
        EXPECT_EQ(book.Sheet(0)->Value(0, 0).toString(), QStringLiteral("Club results"));
        EXPECT_EQ(book.Sheet(0)->Value(4, 0).toString(), QStringLiteral("Laine Sami"));
    }
}

// Deleting a sheet of an opened workbook and saving it takes out that sheet
// alone: the sheet after it keeps its part as the file had it (merged title,
// chart, logo, notes, alignment), and nothing of the deleted sheet stays in
// the package.
TEST_F(XlsxExport, DeletingASheetKeepsTheOtherSheetsAsTheyWere)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    QString before, beforeTypes;
    {
        TZipPackage p(file);
        const std::vector<TXlsxSheetEntry> sheets = ReadSheetList(p);
        ASSERT_EQ(sheets.size(), 2u);
        before = QString::fromUtf8(p.Part(sheets[1].Part));
        ASSERT_EQ(p.Names().filter(QStringLiteral("xl/media/")).size(), 2);
    }
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    ASSERT_TRUE(t.DeleteSheet(false, QStringLiteral("Ohje")));
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));

    TZipPackage p(file);
    const std::vector<TXlsxSheetEntry> sheets = ReadSheetList(p);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Name, QStringLiteral("Results"));
    // the one sheet is the active one now; nothing else of its part changed
    QString after = QString::fromUtf8(p.Part(sheets[0].Part));
    EXPECT_TRUE(after.contains(QStringLiteral(" tabSelected=\"1\"")));
    EXPECT_EQ(after.remove(QStringLiteral(" tabSelected=\"1\"")).toStdString(), before.toStdString());
    const TSheetShapes shapes = ShapesOf(file);
    EXPECT_EQ(shapes.Pictures, 1) << shapes.Drawing.toStdString();
    EXPECT_EQ(shapes.Charts, 1) << shapes.Drawing.toStdString();
    EXPECT_EQ(NotesOf(file), (QStringList{QStringLiteral("A3"), QStringLiteral("G10")}));
    // the guide's picture and drawing went with it
    EXPECT_EQ(p.Names().filter(QStringLiteral("xl/media/")).size(), 1) << p.Names().join(QLatin1Char(' ')).toStdString();
    const QString types = QString::fromUtf8(p.Part(QStringLiteral("[Content_Types].xml")));
    for (const QString& name : types.split(QStringLiteral("PartName=\"/")).mid(1))
        EXPECT_TRUE(p.Has(name.left(name.indexOf(QLatin1Char('"'))))) << name.toStdString();
    const QString workbook = QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(workbook.contains(QRegularExpression(QStringLiteral("<definedName name=\"Times\" localSheetId=\"0\">Results!\\$B\\$2:\\$B\\$5<"))))
        << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(QStringLiteral("<definedName name=\"Guide\">#REF!</definedName>"))) << workbook.toStdString();
    ExpectWellFormed(file);
    TXlsxWorkbook book;
    book.Load(file);
    ASSERT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.Sheet(0)->Value(0, 0).toString(), QStringLiteral("Club results"));
    EXPECT_EQ(book.Sheet(0)->Value(4, 1).toDouble(), 37.5);
}

// A sheet of an opened workbook renamed through the worksheet, as calling
// code renames it, is saved into its file under the new name: its merged
// title, chart, logo and notes stay as the file had them, and the chart, the
// sheet's own name and a formula of another sheet read it by its new name.
TEST_F(XlsxExport, ARenamedSheetIsSavedIntoItsFile)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const auto kept = [](const QString& File) {
        // the parts no rename reaches: pictures, notes, drawings
        QMap<QString, QByteArray> parts;
        TZipPackage p(File);
        for (const QString& name : p.Names())
            if (name.startsWith(QLatin1String("xl/media/")) || name.startsWith(QLatin1String("xl/comments"))
                || name.startsWith(QLatin1String("xl/drawings/")))
                parts[name] = p.Part(name);
        return parts;
    };
    const QMap<QString, QByteArray> before = kept(file);
    ASSERT_EQ(before.size(), 8) << QStringList(before.keys()).join(' ').toStdString();
    {
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(false, file));
        ASSERT_TRUE(TotalTheTimesAndRenameResults(t, QStringLiteral("Tulokset 2026")));
        t.SetCellValue(3, 2, 29.5);
        // the sheet's own name goes with it
        EXPECT_EQ(t.Workbook()->NameRef(QStringLiteral("'Tulokset 2026'!Times")), QStringLiteral("'Tulokset 2026'!$B$2:$B$5"));
        ASSERT_TRUE(t.SaveCloseFile(true, true));
    }
    TZipPackage p(file);
    const std::vector<TXlsxSheetEntry> sheets = ReadSheetList(p);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].Name, QStringLiteral("Ohje"));
    EXPECT_EQ(sheets[1].Name, QStringLiteral("Tulokset 2026"));
    const TSheetShapes after = ShapesOf(file, 1);
    EXPECT_TRUE(after.Sheet.contains(QStringLiteral("<mergeCell ref=\"A1:C1\""))) << after.Sheet.toStdString();
    EXPECT_EQ(after.Pictures, 1) << after.Drawing.toStdString();
    EXPECT_EQ(after.Charts, 1) << after.Drawing.toStdString();
    EXPECT_EQ(ShapesOf(file, 0).Pictures, 1);
    EXPECT_EQ(NotesOf(file), (QStringList{QStringLiteral("A3"), QStringLiteral("G10")}));
    EXPECT_EQ(kept(file), before);
    QString charts;
    for (const QString& name : p.Names())
        if (name.startsWith(QLatin1String("xl/charts/")))
            charts += QString::fromUtf8(p.Part(name));
    EXPECT_TRUE(charts.contains(QStringLiteral("<c:f>'Tulokset 2026'!$B$2:$B$5</c:f>"))) << charts.toStdString();
    EXPECT_FALSE(charts.contains(QStringLiteral("Results!"))) << charts.toStdString();
    const QString workbook = QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<definedName name=\"Times\" localSheetId=\"1\">'Tulokset 2026'!$B$2:$B$5</definedName>")))
        << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(QStringLiteral("<definedName name=\"Guide\">Ohje!$A$1</definedName>"))) << workbook.toStdString();
    EXPECT_TRUE(QString::fromUtf8(p.Part(sheets[0].Part)).contains(QStringLiteral("<f>SUM('Tulokset 2026'!B2:B5)</f>")));
    ExpectWellFormed(file);
    TXlsxWorkbook book;
    book.Load(file);
    EXPECT_EQ(book.Sheet(1)->Name, QStringLiteral("Tulokset 2026"));
    EXPECT_EQ(book.Sheet(1)->Value(2, 1).toDouble(), 29.5);
    EXPECT_EQ(book.Sheet(1)->Value(0, 0).toString(), QStringLiteral("Club results"));
}

namespace {

// Puts hand-made parts into the results template, then renames "Results"
// to "Tulokset 2026" through the export and saves.
void PutPartsAndRenameResults(const QString& File, const QMap<QString, QString>& Parts)
{
    {
        TZipPackage p(File, true);
        for (auto it = Parts.cbegin(); it != Parts.cend(); ++it)
            p.Put(it.key(), it.value().toUtf8());
        p.Commit();
    }
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, File));
    ASSERT_TRUE(TotalTheTimesAndRenameResults(t, QStringLiteral("Tulokset 2026")));
    ASSERT_TRUE(t.SaveCloseFile(true, true));
}

} // namespace

// The rename reaches the formulas held outside the cells too: a table's
// column and totals formulas, the cells form controls read and write
// (their properties and the older drawn controls), a linked text box.
TEST_F(XlsxExport, ARenamedSheetReachesTablesControlsAndTextBoxes)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const QMap<QString, QString> parts{
        {QStringLiteral("xl/tables/table9.xml"),
         QStringLiteral("<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"9\" name=\"Ajat\" ref=\"E1:F4\" "
                        "totalsRowCount=\"1\"><tableColumns count=\"2\"><tableColumn id=\"1\" name=\"Aika\"/><tableColumn id=\"2\" name=\"Ero\">"
                        "<calculatedColumnFormula>Results!B2-MIN(Results!$B$2:$B$5)</calculatedColumnFormula>"
                        "<totalsRowFormula>MAX(Results!$B$2:$B$5)</totalsRowFormula></tableColumn></tableColumns></table>")},
        {QStringLiteral("xl/ctrlProps/ctrlProp9.xml"),
         QStringLiteral("<formControlPr xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" objectType=\"Drop\" "
                        "dropStyle=\"combo\" fmlaLink=\"Results!$H$1\" fmlaRange=\"Results!$A$2:$A$5\" sel=\"0\"/>")},
        {QStringLiteral("xl/drawings/vmlDrawing9.vml"),
         QStringLiteral("<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
                        "<v:shape id=\"_x0000_s9\"><v:textbox>Mukana – Results!A1</v:textbox><x:ClientData ObjectType=\"Checkbox\">"
                        "<x:FmlaLink>Results!$H$2</x:FmlaLink><x:FmlaRange>Ohje!$A$1:$A$3</x:FmlaRange></x:ClientData></v:shape></xml>")},
        {QStringLiteral("xl/drawings/drawing9.xml"),
         QStringLiteral("<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"><xdr:sp macro=\"\" "
                        "textlink=\"Results!$B$6\"><xdr:txBody>Linked textlink=\"Results!$B$6\"</xdr:txBody></xdr:sp></xdr:wsDr>")},
    };
    PutPartsAndRenameResults(file, parts);
    // every other byte as it was: the old name swapped for the new one and
    // nothing else; a cell's text and a text box's words keep the old name
    const QString to = QStringLiteral("'Tulokset 2026'!");
    QMap<QString, QString> expected = parts;
    for (auto& xml : expected)
        xml.replace(QStringLiteral("Results!"), to);
    expected[QStringLiteral("xl/drawings/vmlDrawing9.vml")].replace(QStringLiteral("Mukana – ") + to, QStringLiteral("Mukana – Results!"));
    expected[QStringLiteral("xl/drawings/drawing9.xml")].replace(QStringLiteral("Linked textlink=\"") + to, QStringLiteral("Linked textlink=\"Results!"));
    TZipPackage p(file);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(QString::fromUtf8(p.Part(it.key())), it.value()) << it.key().toStdString();
}

// A link or a pivot cache with a relationship id leads into another
// file: a sheet of that file named like the renamed one keeps its name,
// while the places inside this workbook follow the rename.
TEST_F(XlsxExport, ARenamedSheetLeavesPlacesInOtherFilesAlone)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const QString links = QStringLiteral("xl/worksheets/sheet9.xml");
    const QString external = QStringLiteral("xl/pivotCache/pivotCacheDefinition8.xml");
    const QString internal = QStringLiteral("xl/pivotCache/pivotCacheDefinition9.xml");
    const QString cache = QStringLiteral(
        "<pivotCacheDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" refreshOnLoad=\"1\">"
        "<cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:B5\" sheet=\"Results\"%1/></cacheSource></pivotCacheDefinition>");
    const QMap<QString, QString> parts{
        {links,
         QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData/><hyperlinks>"
                        "<hyperlink ref=\"A1\" location=\"Results!A1\" r:id=\"rId3\" display=\"Toinen\"/>"
                        "<hyperlink ref=\"A2\" location=\"Results!A1\" display=\"Oma\"/></hyperlinks></worksheet>")},
        {external, cache.arg(QStringLiteral(" r:id=\"rId1\""))},
        {internal, cache.arg(QString())},
    };
    PutPartsAndRenameResults(file, parts);
    QMap<QString, QString> expected = parts;
    expected[links].replace(QStringLiteral("location=\"Results!A1\" display=\"Oma\""),
                            QStringLiteral("location=\"'Tulokset 2026'!A1\" display=\"Oma\""));
    expected[internal].replace(QStringLiteral("sheet=\"Results\""), QStringLiteral("sheet=\"Tulokset 2026\""));
    TZipPackage p(file);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(QString::fromUtf8(p.Part(it.key())), it.value()) << it.key().toStdString();
}

// A name the workbook cannot hold is refused when calling code sets it, as
// the spreadsheet application refuses it: the sheet keeps its name, the
// references to it stay, and the workbook saves under the old name.
TEST_F(XlsxExport, ASheetNameTheWorkbookCannotHoldIsRefusedWhenSet)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const QByteArray bytes = ReadAll(file);
    const char* const refused[] = {"ohje", "OHJE", "Tulokset/2026", "Tulokset\\2026", "Aika:1", "Aika?", "Aika*", "[Aika]", "Aika]",
                                   "", "'Tulokset'", "'Tulokset", "Tulokset'", "Tulokset ja väliajat kaikilta rasteilta",
                                   "History", "history"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(false, file));
        ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Ohje")));
        t.Worksheet()->SetFormula(1, 0, QStringLiteral("SUM(Results!B2:B5)"), std::nan(""));
        ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Results")));
        EXPECT_THROW(t.Worksheet()->Name = QString::fromUtf8(name), Exception);
        EXPECT_EQ(t.Worksheet()->Name, QStringLiteral("Results"));
        EXPECT_EQ(t.Workbook()->NameRef(QStringLiteral("Results!Times")), QStringLiteral("Results!$B$2:$B$5"));
        ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Ohje")));
        EXPECT_EQ(t.Worksheet()->CellAt(1, 0)->Text, QStringLiteral("SUM(Results!B2:B5)"));
        ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Results")));
        t.SetCellValue(3, 2, 29.5);
        EXPECT_TRUE(t.SaveCloseFile(true, true));
        TZipPackage p(file);
        const std::vector<TXlsxSheetEntry> sheets = ReadSheetList(p);
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[1].Name, QStringLiteral("Results"));
        EXPECT_TRUE(QString::fromUtf8(p.Part(sheets[0].Part)).contains(QStringLiteral("<f>SUM(Results!B2:B5)</f>")));
        ASSERT_TRUE(WriteAll(file, bytes));
    }
    // the refusal reaches calling code with the sheet and the reason
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Results")));
    try {
        t.Worksheet()->Name = QStringLiteral("ohje");
        ADD_FAILURE() << "the name was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot rename the sheet \"Results\" to \"ohje\": another sheet of the workbook has that name."));
    }
    // a name that differs from the sheet's own in case alone is no other sheet's
    t.Worksheet()->Name = QStringLiteral("RESULTS");
    EXPECT_EQ(t.Worksheet()->Name, QStringLiteral("RESULTS"));
}

// A new sheet under a name no sheet can bear: the workbook adds nothing;
// the export's own step adds the sheet under its own name and refuses the
// name, the new sheet the target of what follows. A file's own odd name
// is kept as the file has it.
TEST_F(XlsxExport, ANewSheetUnderANameTheWorkbookCannotHoldIsRefused)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const QByteArray bytes = ReadAll(file);
    {
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(false, file));
        const int sheets = t.Workbook()->SheetCount();
        // straight on the workbook, nothing is added
        EXPECT_THROW(t.Workbook()->AddSheet(QStringLiteral("Tulokset/2026")), Exception);
        EXPECT_THROW(t.Workbook()->AddSheet(QStringLiteral("History")), Exception);
        EXPECT_THROW(t.Workbook()->AddSheet(QString(32, QLatin1Char('x'))), Exception);
        EXPECT_EQ(t.Workbook()->SheetCount(), sheets);
        // through the export's own step the sheet is added, then the name
        // refused: it stays under its own name, the target of what follows
        QStringList shown;
        auto old = CollectBoxLines(shown);
        EXPECT_FALSE(t.SelectSheet(true, QStringLiteral("Tulokset/2026")));
        SetModalHook(old);
        EXPECT_EQ(shown.value(0), QStringLiteral("MSExcel application error.")) << shown.join('|').toStdString();
        EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("\"Tulokset/2026\""))) << shown.join('|').toStdString();
        EXPECT_EQ(t.Workbook()->SheetCount(), sheets + 1);
        const QString added = t.Worksheet()->Name;
        EXPECT_EQ(added, QStringLiteral("Sheet%1").arg(sheets + 1));
        t.SetCellValue(1, 1, QStringLiteral("uusi"));
        EXPECT_TRUE(t.SaveCloseFile(true, true));
        EXPECT_NE(ReadAll(file), bytes);
        const auto list = ReadSheetList(TZipPackage(file));
        EXPECT_EQ(list.back().Name, added);
        EXPECT_EQ(int(list.size()), sheets + 1);
    }
    // a file's own name stays as the file has it, also one longer than
    // the program would give
    const QString longName = QStringLiteral("Tulokset ja väliajat kaikilta rasteilta");
    {
        TZipPackage p(file, true);
        const QString workbook = QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml")));
        p.Put(QStringLiteral("xl/workbook.xml"), QString(workbook).replace(QStringLiteral("name=\"Results\""), QStringLiteral("name=\"%1\"").arg(longName)).toUtf8());
        p.Commit();
    }
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    ASSERT_TRUE(t.SelectSheet(false, longName));
    // (set again as it is, it renames nothing)
    t.Worksheet()->Name = longName;
    t.SetCellValue(3, 2, 29.5);
    EXPECT_TRUE(t.SaveCloseFile(true, true));
    EXPECT_EQ(ReadSheetList(TZipPackage(file)).at(1).Name, longName);
}

namespace {

// The part of the workbook's sheet of that position.
QString SheetPartOf(const QString& File, int Index)
{
    TZipPackage p(File);
    return QString::fromUtf8(p.Part(ReadSheetList(p).at(size_t(Index)).Part));
}

// The elements of a sheet part by their reference: cells ("B2") or rows ("7").
QMap<QString, QString> ElementsOf(const QString& Sheet, const QString& Tag)
{
    QMap<QString, QString> out;
    const QRegularExpression element(QStringLiteral("<%1 r=\"([A-Z0-9]+)\"[^>]*?(?:/>|>.*?</%1>)").arg(Tag),
                                     QRegularExpression::DotMatchesEverythingOption);
    for (auto it = element.globalMatch(Sheet); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(1)] = m.captured(0);
    }
    return out;
}

}  // namespace

// Cells filled in an opened workbook, or rows exported into it: no formula
// keeps the result it had before, neither in the file (readers compute it on
// opening) nor in the program's own reading of the file.
TEST_F(XlsxExport, FormulasOverChangedCellsKeepNoOldResult)
{
    const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
    for (const bool exported : {false, true}) {
        SCOPED_TRACE(exported ? "export" : "fill");
        MakeTotalsWorkbook(file);
        TrXLSExport t;
        t.ActionAfter = aaNone;
        if (exported) {
            auto d = MakeAwkwardTable();
            t.ExportFile = file;
            ASSERT_TRUE(t.ExportDBTable(d.get())) << t.LastError().toStdString();
        } else {
            ASSERT_TRUE(t.OpenFile(false, file));
            t.SetCellValue(3, 2, 29.5);
            EXPECT_FALSE(t.GetCellValue(6, 2).isValid()) << t.GetCellValue(6, 2).toString().toStdString();
            // the other sheet's total over the changed cells, before saving too
            ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Summary"), 0));
            EXPECT_FALSE(t.GetCellValue(1, 1).isValid()) << t.GetCellValue(1, 1).toString().toStdString();
            ASSERT_TRUE(t.CopyUsedRangeToData());
            EXPECT_FALSE(t.Data(1, 1).isValid()) << t.Data(1, 1).toString().toStdString();
            ASSERT_TRUE(t.CopyUsedRangeToClipboard());
            EXPECT_FALSE(Clipboard()->AsText().contains(QStringLiteral("135"))) << Clipboard()->AsText().toStdString();
            ASSERT_TRUE(t.SaveCloseFile(true, true, file));
        }
        TZipPackage p(file);
        EXPECT_TRUE(QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml"))).contains(QStringLiteral("fullCalcOnLoad=\"1\"")));
        const QString summary = SheetPartOf(file, 1);
        EXPECT_TRUE(summary.contains(QStringLiteral("<f>SUM(Results!B2:B5)</f>"))) << summary.toStdString();
        EXPECT_FALSE(summary.contains(QStringLiteral("<v>"))) << summary.toStdString();
        TXlsxWorkbook book;
        book.Load(file);
        EXPECT_FALSE(book.Sheet(1)->Value(0, 0).isValid());
        if (!exported) {
            const QString total = ElementsOf(SheetPartOf(file, 0), QStringLiteral("c")).value(QStringLiteral("B6"));
            EXPECT_TRUE(total.contains(QStringLiteral("<f>SUM(B2:B5)</f>"))) << total.toStdString();
            EXPECT_FALSE(total.contains(QStringLiteral("<v>"))) << total.toStdString();
            EXPECT_FALSE(book.Sheet(0)->Value(5, 1).isValid());
            EXPECT_EQ(book.Sheet(0)->Value(2, 1).toDouble(), 29.5);
        }
        ExpectWellFormed(file);
    }
}

// Deleting a sheet that a formula of another sheet reads: that formula's
// old result is no longer given out.
TEST_F(XlsxExport, DeletingASheetForgetsTheResultsOfFormulasReadingIt)
{
    const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
    MakeTotalsWorkbook(file);
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    ASSERT_TRUE(t.SelectSheet(false, QStringLiteral("Summary"), 0));
    ASSERT_EQ(t.GetCellValue(1, 1).toDouble(), 135);
    ASSERT_TRUE(t.DeleteSheet(false, QStringLiteral("Results")));
    EXPECT_FALSE(t.GetCellValue(1, 1).isValid()) << t.GetCellValue(1, 1).toString().toStdString();
}

// Deleting a sheet turns the references to it into #REF!, in the formulas
// the program holds and in the saved file: a sheet added later under its
// name is not read by them.
TEST_F(XlsxExport, DeletingASheetTurnsTheReferencesToItIntoRefErrors)
{
    const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
    MakeTotalsWorkbook(file);
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.Workbook()->DefineName(QStringLiteral("Times"), QStringLiteral("Results!$B$2:$B$5"));
    ASSERT_TRUE(t.DeleteSheet(false, QStringLiteral("Results")));
    EXPECT_EQ(t.Workbook()->Sheet(0)->CellAt(0, 0)->Text, QStringLiteral("SUM(#REF!)"));
    EXPECT_EQ(t.Workbook()->NameRef(QStringLiteral("Times")), QStringLiteral("#REF!"));
    ASSERT_TRUE(t.SelectSheet(true, QStringLiteral("Results")));
    for (int row = 2; row <= 5; ++row)
        t.SetCellValue(row, 2, row);
    EXPECT_EQ(t.Workbook()->Sheet(0)->CellAt(0, 0)->Text, QStringLiteral("SUM(#REF!)"));
    ASSERT_TRUE(t.SaveCloseFile(true, true));
    const QString summary = SheetPartOf(file, 0);
    EXPECT_TRUE(summary.contains(QStringLiteral("<f>SUM(#REF!)</f>"))) << summary.toStdString();
    ExpectWellFormed(file);
}

// The file's own formulas into a deleted sheet, in sheets the save keeps as
// the file has them, become #REF! too; the file's other references stay.
TEST_F(XlsxExport, ADeletedSheetsReferencesInTheKeptPartsBecomeRefErrors)
{
    const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
    MakeTotalsWorkbook(file);
    {
        // a second kept sheet reading both: a cell and a validation list
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(false, file));
        ASSERT_TRUE(t.SelectSheet(true, QStringLiteral("Other")));
        t.SetCellValue(1, 1, 1);
        ASSERT_TRUE(t.SaveCloseFile(true, true));
        TZipPackage p(file, true);
        const QString part = ReadSheetList(p).at(2).Part;
        QString xml = QString::fromUtf8(p.Part(part));
        xml.replace(QStringLiteral("</sheetData>"),
                    QStringLiteral("<row r=\"3\"><c r=\"A3\"><f>Results!B2+Summary!A1</f></c></row></sheetData>"
                                   "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"B3\">"
                                   "<formula1>Results!$A$2:$A$5</formula1></dataValidation></dataValidations>"));
        p.Put(part, xml.toUtf8());
        p.Commit();
    }
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    ASSERT_TRUE(t.DeleteSheet(false, QStringLiteral("Results")));
    ASSERT_TRUE(t.SaveCloseFile(true, true));
    const QString other = SheetPartOf(file, 1);
    EXPECT_TRUE(other.contains(QStringLiteral("<f>#REF!+Summary!A1</f>"))) << other.toStdString();
    EXPECT_TRUE(other.contains(QStringLiteral("<formula1>#REF!</formula1>"))) << other.toStdString();
    EXPECT_TRUE(SheetPartOf(file, 0).contains(QStringLiteral("<f>SUM(#REF!)</f>"))) << SheetPartOf(file, 0).toStdString();
    ExpectWellFormed(file);
}

// A run into an existing workbook with a sheet name the workbook refuses
// adds the sheet as SelectSheet does: the name's refusal is shown, the rows
// go into the new sheet under its own name and the other sheets stay.
TEST_F(XlsxExport, ARunUnderANameTheWorkbookRefusesWritesIntoTheNewSheet)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const QString guide = SheetPartOf(file, 0);
    const QString results = SheetPartOf(file, 1);
    auto d = MakeAwkwardTable();
    x.ExportFile = file;
    QStringList shown;
    auto old = CollectBoxLines(shown);
    const bool done = x.ExportDBTable(d.get(), true, QStringLiteral("Tulokset/2026"));
    SetModalHook(old);
    EXPECT_TRUE(done) << x.LastError().toStdString();
    EXPECT_EQ(shown.value(0), QStringLiteral("MSExcel application error.")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("\"Tulokset/2026\""))) << shown.join('|').toStdString();
    const auto list = ReadSheetList(TZipPackage(file));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].Name, QStringLiteral("Sheet3"));
    TXlsxWorkbook back;
    back.Load(file);
    EXPECT_EQ(back.Sheet(2)->Value(0, 0).toString(), QStringLiteral("ID"));
    EXPECT_EQ(back.Sheet(2)->Value(1, 1).toString(), QStringLiteral("a;b\"c"));
    // (the tab shown is the new sheet's)
    const auto unselected = [](QString Part) { return Part.remove(QStringLiteral(" tabSelected=\"1\"")).toStdString(); };
    EXPECT_EQ(unselected(SheetPartOf(file, 0)), unselected(guide));
    EXPECT_EQ(unselected(SheetPartOf(file, 1)), unselected(results));
}

// A handler before the export deleting the run's target sheet: the rows
// have no sheet to go into, so the run fails with its error instead of
// writing them into the deleted sheet and saving the file without them.
TEST_F(XlsxExport, ARunWhoseTargetIsDeletedBeforeTheRowsFails)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    const QByteArray before = PartOf(file, QStringLiteral("xl/workbook.xml"));
    const QString results = SheetPartOf(file, 1);
    auto d = MakeAwkwardTable();
    x.ExportFile = file;
    int before_export = 0;
    x.OnBeforeExport = [&](TComponent*) {
        ++before_export;
        EXPECT_TRUE(x.DeleteSheet(false, QStringLiteral("Results")));
    };
    QStringList shown;
    auto old = CollectBoxLines(shown);
    const bool done = x.ExportDBTable(d.get(), true, QStringLiteral("Results"));
    SetModalHook(old);
    EXPECT_EQ(before_export, 1);
    EXPECT_FALSE(done);
    EXPECT_EQ(shown.value(0), QStringLiteral("Error: Cannot export data.")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("The sheet was deleted from the workbook."))) << shown.join('|').toStdString();
    EXPECT_TRUE(x.LastError().contains(QStringLiteral("\"Results\""))) << x.LastError().toStdString();
    // closed without saving: the file as it was, the sheet and its rows there
    EXPECT_EQ(PartOf(file, QStringLiteral("xl/workbook.xml")), before);
    EXPECT_EQ(SheetPartOf(file, 1), results);
}

// The run's open remembers the sheet the workbook opened on, the one
// SelectRememberSheet returns to after the run.
TEST_F(XlsxExport, TheRunRemembersTheSheetItOpenedOn)
{
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    for (const bool asNew : {false, true}) {
        SCOPED_TRACE(asNew ? "a new sheet" : "a named sheet");
        TXlsxWorkbook book;
        book.Load(file);
        const QString opened = book.Sheet(book.ActiveSheet)->Name;
        TrXLSExport t;
        t.ActionAfter = aaNone;
        t.ExportFile = file;
        t.SetOption(xleAddAsNewSheet, asNew);
        auto d = MakeAwkwardTable();
        ASSERT_TRUE(t.ExportDBTable(d.get(), false, asNew ? QString() : QStringLiteral("Runs"))) << t.LastError().toStdString();
        ASSERT_NE(t.Worksheet()->Name, opened);
        t.SelectRememberSheet();
        EXPECT_EQ(t.Worksheet()->Name.Text(), opened);
    }
    // a new workbook: its one sheet
    TrXLSExport t;
    t.ActionAfter = aaNone;
    t.ExportFile = dir.filePath(QStringLiteral("new.xlsx"));
    auto d = MakeAwkwardTable();
    ASSERT_TRUE(t.ExportDBTable(d.get(), false, QStringLiteral("Runs"))) << t.LastError().toStdString();
    ASSERT_TRUE(t.SelectSheet(true, QStringLiteral("Other")));
    t.SelectRememberSheet();
    EXPECT_EQ(t.Worksheet()->Name, QStringLiteral("Runs"));
}

namespace {

// The children of a sheet part's <worksheet>, whole, by their tag.
QMap<QString, QString> TopElements(const QString& Sheet)
{
    QMap<QString, QString> out;
    const int root = int(Sheet.indexOf(QStringLiteral("<worksheet")));
    int at = int(Sheet.indexOf(QLatin1Char('>'), root)) + 1;
    static const QRegularExpression name(QStringLiteral("<([A-Za-z0-9:]+)"));
    for (;;) {
        const QRegularExpressionMatch m = name.match(Sheet, at);
        if (!m.hasMatch())
            break;
        const QString tag = m.captured(1);
        const int gt = int(Sheet.indexOf(QLatin1Char('>'), m.capturedStart()));
        const int end = Sheet[gt - 1] == QLatin1Char('/')
                            ? gt + 1
                            : int(Sheet.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), gt)) + int(tag.size()) + 3;
        out[tag] = Sheet.mid(m.capturedStart(), end - m.capturedStart());
        at = end;
    }
    return out;
}

// The <col> of a column list that holds column N (from 1).
QString ColOf(const QString& Cols, int N)
{
    static const QRegularExpression col(QStringLiteral("<col min=\"(\\d+)\" max=\"(\\d+)\"[^>]*/>"));
    for (auto it = col.globalMatch(Cols); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).toInt() <= N && N <= m.captured(2).toInt())
            return m.captured(0);
    }
    return QString();
}

// The start tag of an element without its optional spans hint, written as
// the start of an element with children.
QString TagOf(const QString& Element)
{
    QString tag = Element.left(Element.indexOf(QLatin1Char('>')) + 1).remove(QRegularExpression(QStringLiteral(" spans=\"[^\"]*\"")));
    if (tag.endsWith(QLatin1String("/>")))
        tag = tag.left(tag.size() - 2) + QLatin1Char('>');
    return tag;
}

}  // namespace

// A printed results sheet opened and changed by one step: the sheet's
// element the step reaches gets the step's setting and keeps the file's
// other marks; every other element stays as the file had it, byte for byte.
// (Widths go into the file with the writer's padding, as in new sheets.)
TEST_F(XlsxExport, SheetSettingsOfATemplateOutliveTheStepsThatSetOthers)
{
    using TElements = QMap<QString, QString>;
    struct TStep {
        const char* Name;
        std::function<void(TrXLSExport&)> Do;
        QStringList Reached;
        std::function<void(const TElements&, const TElements&)> Check;  // before, after
    };
    const auto has = [](const QString& Element, const char* Text) {
        EXPECT_TRUE(Element.contains(QString::fromUtf8(Text))) << Text << " in " << Element.toStdString();
    };
    const auto hasNot = [](const QString& Element, const char* Text) {
        EXPECT_FALSE(Element.contains(QString::fromUtf8(Text))) << Text << " in " << Element.toStdString();
    };
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    // the other sheet, marked unselected as LibreOffice marks it, is shown
    // when the workbook opens, and its view has one mark saying so
    const auto otherSheetShown = [&](const TElements&, const TElements& A) {
        hasNot(A["sheetViews"], "tabSelected");
        const QString guide = SheetPartOf(file, 1);
        const QString view = TagOf(TopElements(guide)[QStringLiteral("sheetViews")].mid(int(QStringLiteral("<sheetViews>").size())));
        EXPECT_EQ(view.count(QStringLiteral("tabSelected")), 1) << view.toStdString();
        has(view, "tabSelected=\"1\"");
    };
    const TStep steps[] = {
        {"a width for a column of its own", [](TrXLSExport& X) { X.SetColumnWidth(2, 20); }, {QStringLiteral("cols")},
         [&](const TElements& B, const TElements& A) {
             EXPECT_EQ(ColOf(A["cols"], 2), QStringLiteral("<col min=\"2\" max=\"2\" width=\"20.7109375\" customWidth=\"1\"/>"));
             for (const int n : {1, 3, 4, 5})
                 EXPECT_EQ(ColOf(A["cols"], n), ColOf(B["cols"], n)) << n;
         }},
        {"a width inside outlined columns", [](TrXLSExport& X) { X.SetColumnWidth(4, 15); }, {QStringLiteral("cols")},
         [&](const TElements& B, const TElements& A) {
             has(ColOf(A["cols"], 4), "min=\"4\" max=\"4\"");
             has(ColOf(A["cols"], 4), "width=\"15.7109375\"");
             has(ColOf(A["cols"], 4), "outlineLevel=\"1\"");
             EXPECT_EQ(ColOf(A["cols"], 5), QString(ColOf(B["cols"], 4)).replace(QStringLiteral("min=\"4\""), QStringLiteral("min=\"5\"")));
         }},
        {"a width for a hidden column", [](TrXLSExport& X) { X.SetColumnWidth(3, 10); }, {QStringLiteral("cols")},
         [&](const TElements&, const TElements& A) {
             has(ColOf(A["cols"], 3), "width=\"10.7109375\"");
             hasNot(ColOf(A["cols"], 3), "hidden");
         }},
        {"a width of 0 for the styled column", [](TrXLSExport& X) { X.SetColumnWidth(1, 0); }, {QStringLiteral("cols")},
         [&](const TElements&, const TElements& A) {
             has(ColOf(A["cols"], 1), "hidden=\"1\"");
             has(ColOf(A["cols"], 1), "style=\"");
         }},
        {"frozen panes", [](TrXLSExport& X) { X.FreezePanes(1, 0); }, {QStringLiteral("sheetViews")},
         [&](const TElements&, const TElements& A) {
             has(A["sheetViews"], "showGridLines=\"0\"");
             has(A["sheetViews"], "zoomScale=\"85\"");
             has(A["sheetViews"], "ySplit=\"1\"");
             has(A["sheetViews"], "state=\"frozen\"");
             hasNot(A["sheetViews"], "xSplit");
         }},
        {"the window zoom", [](TrXLSExport& X) { X.SetWindowZoom(120); }, {QStringLiteral("sheetViews")},
         [&](const TElements&, const TElements& A) {
             has(A["sheetViews"], "showGridLines=\"0\"");
             has(A["sheetViews"], "zoomScale=\"120\"");
             hasNot(A["sheetViews"], "zoomScale=\"85\"");
             has(A["sheetViews"], "<pane xSplit=\"1\"");
         }},
        {"titles frozen by an export below the rows",
         [&](TrXLSExport& X) {
             X.Disconnect();
             X.ExportFile = file;
             X.SetOption(xleAddToExistingRows, true);
             X.SetOption(xleFreezeTitles, true);
             X.SetOption(xleSetColumnWidth, false);
             auto d = MakeAwkwardTable();
             ASSERT_TRUE(X.ExportDBTable(d.get(), false, QStringLiteral("Tulokset"))) << X.LastError().toStdString();
         },
         {QStringLiteral("sheetData"), QStringLiteral("dimension"), QStringLiteral("sheetViews")},
         [&](const TElements&, const TElements& A) {
             has(A["sheetViews"], "ySplit=\"8\"");
             hasNot(A["sheetViews"], "xSplit");
             has(A["sheetViews"], "showGridLines=\"0\"");
             has(A["sheetViews"], "zoomScale=\"85\"");
         }},
        {"the page zoom", [](TrXLSExport& X) { X.SetPageZoom(75, 0, 0, 0); }, {QStringLiteral("pageSetup"), QStringLiteral("sheetPr")},
         [&](const TElements&, const TElements& A) {
             has(A["pageSetup"], "scale=\"75\"");
             has(A["pageSetup"], "orientation=\"landscape\"");
             has(A["pageSetup"], "paperSize=\"9\"");
             has(A["sheetPr"], "<tabColor ");
             hasNot(A["sheetPr"], "fitToPage=\"1\"");
         }},
        {"fitting to pages", [](TrXLSExport& X) { X.SetPageZoom(0, 2, 1, 0); }, {QStringLiteral("pageSetup")},
         [&](const TElements&, const TElements& A) {
             has(A["pageSetup"], "fitToHeight=\"2\"");
             has(A["pageSetup"], "orientation=\"landscape\"");
             has(A["pageSetup"], "paperSize=\"9\"");
         }},
        {"the orientation", [](TrXLSExport& X) { X.SetPageZoom(0, 0, 1, 1); }, {QStringLiteral("pageSetup")},
         [&](const TElements&, const TElements& A) {
             has(A["pageSetup"], "orientation=\"portrait\"");
             hasNot(A["pageSetup"], "landscape");
             has(A["pageSetup"], "paperSize=\"9\"");
             has(A["pageSetup"], "fitToHeight=\"0\"");
         }},
        {"a filter over pasted cells",
         [](TrXLSExport& X) {
             X.SetStartRow(1);
             X.SetStartCol(1);
             X.SetDataSize(1, 2);
             X.Data(1, 1) = QStringLiteral("Nimi");
             X.Data(1, 2) = QStringLiteral("Aika");
             ASSERT_TRUE(X.PasteDataToCells(true));
         },
         {QStringLiteral("autoFilter"), QStringLiteral("sheetData"), QStringLiteral("dimension")},
         [&](const TElements&, const TElements& A) { has(A["autoFilter"], "ref=\"A1:B1\""); }},
        {"rows added by an export with widths and a page zoom",
         [&](TrXLSExport& X) {
             X.Disconnect();
             X.ExportFile = file;
             X.SetOption(xleAddToExistingRows, true);
             X.SetOption(xleExportTitles, false);
             X.SetOption(xleSetPageSetup, true);
             X.PageZoom = 90;
             auto d = MakeAwkwardTable();
             ASSERT_TRUE(X.ExportDBTable(d.get(), false, QStringLiteral("Tulokset"))) << X.LastError().toStdString();
         },
         {QStringLiteral("sheetData"), QStringLiteral("dimension"), QStringLiteral("cols"), QStringLiteral("pageSetup"), QStringLiteral("sheetPr")},
         [&](const TElements& B, const TElements& A) {
             has(A["pageSetup"], "scale=\"90\"");
             has(A["pageSetup"], "orientation=\"landscape\"");
             hasNot(A["sheetPr"], "fitToPage=\"1\"");
             // the run's five columns are sized; each keeps its style and outline
             has(ColOf(A["cols"], 1), "style=\"");
             hasNot(ColOf(A["cols"], 3), "hidden");
             has(ColOf(A["cols"], 4), "outlineLevel=\"1\"");
             has(ColOf(A["cols"], 5), "outlineLevel=\"1\"");
             EXPECT_NE(ColOf(A["cols"], 5), ColOf(B["cols"], 5));
         }},
        {"a width on the other sheet",
         [](TrXLSExport& X) {
             ASSERT_TRUE(X.SelectSheet(false, QStringLiteral("Ohje")));
             X.SetColumnWidth(1, 30);
         },
         {QStringLiteral("sheetViews")}, otherSheetShown},
        {"a value on the other sheet",
         [](TrXLSExport& X) {
             ASSERT_TRUE(X.SelectSheet(false, QStringLiteral("Ohje")));
             X.SetCellValue(2, 1, QStringLiteral("Tarkista ajat"));
         },
         {QStringLiteral("sheetViews")}, otherSheetShown},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        MakePrintedResultsSheet(file);
        const TElements before = TopElements(SheetPartOf(file, 0));
        ASSERT_TRUE(before.contains(QStringLiteral("cols")));
        TrXLSExport t;
        t.ActionAfter = aaNone;
        ASSERT_TRUE(t.OpenFile(false, file));
        step.Do(t);
        ASSERT_TRUE(t.SaveCloseFile(true, true, file));
        ExpectWellFormed(file);
        const TElements after = TopElements(SheetPartOf(file, 0));
        // the used range's hint goes with changed cells; no other element comes or goes
        QStringList kept = before.keys(), now = after.keys();
        kept.removeAll(QStringLiteral("dimension"));
        now.removeAll(QStringLiteral("dimension"));
        EXPECT_EQ(now, kept);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!step.Reached.contains(it.key())) {
                EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
            }
        }
        step.Check(before, after);
    }
}

// A height given to a row of an opened sheet: the row keeps its own style
// and outline, a hidden row is shown, and a height of 0 hides a row, as
// the spreadsheet application does, in an opened sheet as in a new one.
// The rows' cells and the other rows stay as they were.
TEST_F(XlsxExport, ARowGivenAHeightKeepsItsOwnStyleAndIsShown)
{
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    MakePrintedResultsSheet(file);
    const QMap<QString, QString> before = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
    ASSERT_TRUE(TagOf(before.value(QStringLiteral("3"))).contains(QStringLiteral("hidden=\"1\""))) << before.value(QStringLiteral("3")).toStdString();
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.SetRowHeight(3, 25);  // hidden and italic
    t.SetRowHeight(4, 0);   // 20 points high with a fill
    t.SetRowHeight(6, 18);  // outlined
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    ExpectWellFormed(file);
    const QMap<QString, QString> after = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
    ASSERT_EQ(after.keys(), before.keys());

    const QString style3 = QStringLiteral(" s=\"%1\"").arg(Attr(TagOf(before.value(QStringLiteral("3"))), QStringLiteral("s")));
    const QString row3 = TagOf(after.value(QStringLiteral("3")));
    EXPECT_TRUE(row3.contains(QStringLiteral("ht=\"25\""))) << row3.toStdString();
    EXPECT_TRUE(row3.contains(QStringLiteral("customHeight=\"1\""))) << row3.toStdString();
    EXPECT_FALSE(row3.contains(QStringLiteral("hidden"))) << row3.toStdString();
    EXPECT_TRUE(row3.contains(style3) && row3.contains(QStringLiteral("customFormat=\"1\""))) << row3.toStdString();

    const QString row4 = TagOf(after.value(QStringLiteral("4")));
    EXPECT_TRUE(row4.contains(QStringLiteral("hidden=\"1\""))) << row4.toStdString();
    for (const char* kept : {"ht=\"20\"", "customFormat=\"1\""})
        EXPECT_TRUE(row4.contains(QString::fromLatin1(kept))) << kept << " in " << row4.toStdString();
    EXPECT_EQ(Attr(row4, QStringLiteral("s")), Attr(TagOf(before.value(QStringLiteral("4"))), QStringLiteral("s")));

    const QString row6 = TagOf(after.value(QStringLiteral("6")));
    EXPECT_TRUE(row6.contains(QStringLiteral("ht=\"18\"")) && row6.contains(QStringLiteral("outlineLevel=\"1\""))) << row6.toStdString();

    // the rows' cells, and the rows not given a height, as they were
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString cells = it.value().mid(it.value().indexOf(QLatin1Char('>')) + 1);
        EXPECT_EQ(after.value(it.key()).mid(after.value(it.key()).indexOf(QLatin1Char('>')) + 1).toStdString(), cells.toStdString()) << it.key().toStdString();
        if (it.key() != QLatin1String("3") && it.key() != QLatin1String("4") && it.key() != QLatin1String("6")) {
            EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        }
    }

    // a new workbook hides the row given a height of 0 too
    const QString fresh = dir.filePath(QStringLiteral("uusi.xlsx"));
    ASSERT_TRUE(t.OpenFile(true, QString()));
    t.SetCellValue(2, 1, QStringLiteral("piilossa"));
    t.SetRowHeight(2, 0);
    ASSERT_TRUE(t.SaveCloseFile(true, true, fresh));
    EXPECT_TRUE(TagOf(ElementsOf(SheetPartOf(fresh, 0), QStringLiteral("row")).value(QStringLiteral("2"))).contains(QStringLiteral("hidden=\"1\"")))
        << SheetPartOf(fresh, 0).toStdString();
}

// A cell filled below a sheet's used rows, or rows exported there: the
// empty rows further down keep their own height and hiding (an exported
// row fits its text, see AWrittenRowFitsItsText).
TEST_F(XlsxExport, FillingACellBelowTheUsedRowsKeepsTheLaterRows)
{
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    for (const bool exported : {false, true}) {
        SCOPED_TRACE(exported ? "export" : "fill");
        MakePrintedResultsSheet(file);
        const QMap<QString, QString> before = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
        ASSERT_TRUE(before.contains(QStringLiteral("10")) && before.contains(QStringLiteral("11")));
        TrXLSExport t;
        t.ActionAfter = aaNone;
        if (exported) {
            auto d = MakeAwkwardTable();
            t.ExportFile = file;
            t.SetOption(xleAddToExistingRows, true);
            t.SetOption(xleSetColumnWidth, false);
            t.SetOption(xleExportTitles, false);
            t.SetOption(xleAddSumRow, false);
            ASSERT_TRUE(t.ExportDBTable(d.get())) << t.LastError().toStdString();
        } else {
            ASSERT_TRUE(t.OpenFile(false, file));
            t.SetCellValue(9, 1, QStringLiteral("Lisätty"));
            ASSERT_TRUE(t.SaveCloseFile(true, true, file));
        }
        ExpectWellFormed(file);
        const QMap<QString, QString> after = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
        // the export's three records reach row 10: the last, all null, fits
        // its (no) text; the fill leaves row 10 below it
        for (const char* row : {"10", "11"})
            if (exported && QLatin1String(row) == QLatin1String("10"))
                EXPECT_FALSE(after.value(QString::fromLatin1(row)).contains(QStringLiteral("ht="))) << SheetPartOf(file, 0).toStdString();
            else
                EXPECT_EQ(TagOf(after.value(QString::fromLatin1(row))).toStdString(), TagOf(before.value(QString::fromLatin1(row))).toStdString()) << row;
        EXPECT_TRUE(after.value(exported ? QStringLiteral("8") : QStringLiteral("9")).contains(exported ? QStringLiteral("<v>1</v>") : QStringLiteral("Lisätty")))
            << SheetPartOf(file, 0).toStdString();
    }
}

// A plain export into an opened sheet clears its cells, as clearing the
// used range does, and writes its rows: the sheet's rows keep what is their
// own, hidden, outlined, styled or (below the written rows) of a height of
// their own; a written row fits its text.
TEST_F(XlsxExport, APlainExportKeepsTheSheetsHiddenOutlinedAndStyledRows)
{
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    MakePrintedResultsSheet(file);
    const QMap<QString, QString> before = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
    auto d = MakeAwkwardTable();
    x.SetOption(xleSetColumnWidth, false);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "tulokset.xlsx"));
    ExpectWellFormed(file);
    const QMap<QString, QString> after = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
    for (const char* row : {"6", "7"})
        EXPECT_EQ(TagOf(after.value(QString::fromLatin1(row))).toStdString(), TagOf(before.value(QString::fromLatin1(row))).toStdString()) << row;
    // rows 3 (hidden, italic) and 4 (20 points, a fill) are written rows:
    // each keeps its hiding and style, and row 4 its height no longer
    const auto fitted = [](QString Tag) {
        return Tag.remove(QRegularExpression(QStringLiteral(" (ht|customHeight)=\"[^\"]*\"")));
    };
    for (const char* row : {"3", "4"})
        EXPECT_EQ(TagOf(after.value(QString::fromLatin1(row))).toStdString(), fitted(TagOf(before.value(QString::fromLatin1(row)))).toStdString()) << row;
    ASSERT_TRUE(TagOf(before.value(QStringLiteral("4"))).contains(QStringLiteral("ht=\"20\"")));
    ASSERT_TRUE(TagOf(before.value(QStringLiteral("3"))).contains(QStringLiteral("hidden=\"1\"")));
    // the run's rows: titles, three records and the sums; the old names are gone
    EXPECT_EQ(r.Cell("B1"), QStringLiteral("Runner"));
    EXPECT_EQ(r.Cell("B3"), QStringLiteral("Hämäläinen Säde, Österberg"));
    EXPECT_EQ(r.Cells["A5"].Formula, QStringLiteral("SUM(A2:A4)"));
    for (const char* gone : {"A6", "B6", "A7", "B7"})
        EXPECT_TRUE(r.Cell(QString::fromLatin1(gone)).isEmpty()) << gone;
}

// Each written row fits its text, as the row heights step of an export
// does: a template row higher or lower than one line of text loses its own
// height, so that the reader fits it; rows of wrapped lines get the lines'
// height. Without the row heights option, or with pictures, every row keeps
// the height it had.
TEST_F(XlsxExport, AWrittenRowFitsItsText)
{
    struct TCase {
        const char* Name;
        bool SetRowHeight, Pictures;
        bool Fitted;
    };
    for (const TCase& c : {TCase{"row heights", true, false, true}, TCase{"no row heights", false, false, false},
                           TCase{"pictures", true, true, false}}) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
        MakePrintedResultsSheet(file);
        auto d = MakeAwkwardTable();
        TrXLSExport t;
        t.ActionAfter = aaNone;
        t.ExportFile = file;
        t.SetOption(xleSetRowHeight, c.SetRowHeight);
        t.SetOption(xleExportPictures, c.Pictures);
        t.SetOption(xleWrapMemoField, true);
        t.MaxRowHeight = 0;
        ASSERT_TRUE(t.ExportDBTable(d.get())) << t.LastError().toStdString();
        const QMap<QString, QString> rows = ElementsOf(SheetPartOf(file, 0), QStringLiteral("row"));
        // row 2: two wrapped memo lines; row 4: one line, 20 points in the template
        const QString two = TagOf(rows.value(QStringLiteral("2"))), one = TagOf(rows.value(QStringLiteral("4")));
        EXPECT_EQ(two.contains(QStringLiteral("ht=\"30\"")), c.Fitted) << two.toStdString();
        EXPECT_EQ(one.contains(QStringLiteral("ht=")), !c.Fitted) << one.toStdString();
        EXPECT_EQ(one.contains(QStringLiteral("customHeight")), !c.Fitted) << one.toStdString();
        EXPECT_TRUE(one.contains(QStringLiteral("customFormat=\"1\""))) << one.toStdString();
        // row 10, below the written rows, keeps its 30 points
        EXPECT_TRUE(TagOf(rows.value(QStringLiteral("10"))).contains(QStringLiteral("ht=\"30\""))) << rows.value(QStringLiteral("10")).toStdString();
    }
    // the step alone, over a row of one line
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    MakePrintedResultsSheet(file);
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.SetCellValue(4, 1, QStringLiteral("Laine Sami"));
    t.RowAutoFit(4, 30);
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    const QString row4 = TagOf(ElementsOf(SheetPartOf(file, 0), QStringLiteral("row")).value(QStringLiteral("4")));
    EXPECT_FALSE(row4.contains(QStringLiteral("ht=")) || row4.contains(QStringLiteral("customHeight"))) << row4.toStdString();
}

// Filling a few cells of an opened workbook leaves every other cell and row
// of the sheet as the file had it, also what the program itself does not
// read: alignment, indent, rotation, strike-through, pattern fills, rich
// text, error values, hidden and outlined rows.
TEST_F(XlsxExport, FillingCellsKeepsTheOtherCellsAndRowsAsTheyWere)
{
    const QString file = dir.filePath(QStringLiteral("start.xlsx"));
    MakeStartListSheet(file);
    const QString before = SheetPartOf(file, 0);
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.SetCellValue(2, 3, 42);                         // C2: beside the indented time and the error
    t.SetCellValue(7, 2, QStringLiteral("Spare"));    // B7: in the hidden row
    t.SetCellValue(10, 1, QStringLiteral("Added"));   // A10: a row of its own
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    const QString after = SheetPartOf(file, 0);
    const QMap<QString, QString> oldCells = ElementsOf(before, QStringLiteral("c")), newCells = ElementsOf(after, QStringLiteral("c"));
    ASSERT_EQ(oldCells.size(), 9) << before.toStdString();
    for (auto it = oldCells.cbegin(); it != oldCells.cend(); ++it)
        EXPECT_EQ(newCells.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    const QMap<QString, QString> oldRows = ElementsOf(before, QStringLiteral("row")), newRows = ElementsOf(after, QStringLiteral("row"));
    for (const char* row : {"1", "3", "4", "5", "6", "8"})
        EXPECT_EQ(newRows.value(QString::fromLatin1(row)).toStdString(), oldRows.value(QString::fromLatin1(row)).toStdString()) << row;
    const auto tag = [](const QString& Row) { return Row.left(Row.indexOf(QLatin1Char('>'))); };
    EXPECT_TRUE(tag(newRows.value(QStringLiteral("7"))).contains(QStringLiteral("hidden=\"1\""))) << after.toStdString();
    EXPECT_TRUE(tag(newRows.value(QStringLiteral("8"))).contains(QStringLiteral("outlineLevel=\"1\""))) << after.toStdString();
    EXPECT_TRUE(newCells.value(QStringLiteral("C2")).contains(QStringLiteral("<v>42</v>"))) << after.toStdString();
    EXPECT_TRUE(newCells.value(QStringLiteral("B7")).contains(QStringLiteral("Spare"))) << after.toStdString();
    EXPECT_TRUE(newCells.value(QStringLiteral("A10")).contains(QStringLiteral("Added"))) << after.toStdString();
    ExpectWellFormed(file);
    TXlsxWorkbook book;
    book.Load(file);
    EXPECT_EQ(book.Sheet(0)->Value(1, 2).toDouble(), 42);
    EXPECT_EQ(book.Sheet(0)->Value(0, 0).toString(), QStringLiteral("Start list"));
}

// Filling the first cell of a filled-down formula: the cells below keep
// their formulas, each written out on its own, as the group's formula was
// in the filled cell alone.
TEST_F(XlsxExport, FillingTheFirstCellOfAFilledDownFormulaKeepsTheOthers)
{
    const QString file = dir.filePath(QStringLiteral("laskenta.xlsx"));
    MakeFilledDownFormulaSheet(file);
    ASSERT_TRUE(SheetPartOf(file, 0).contains(QStringLiteral("<f t=\"shared\" si=\"0\"/>")));
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.SetCellValue(2, 1, 5);  // A2
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    const QString after = SheetPartOf(file, 0);
    const QMap<QString, QString> cells = ElementsOf(after, QStringLiteral("c"));
    EXPECT_TRUE(cells.value(QStringLiteral("A2")).contains(QStringLiteral("<v>5</v>"))) << after.toStdString();
    for (int r = 3; r <= 5; ++r) {
        const QString cell = cells.value(QStringLiteral("A%1").arg(r));
        EXPECT_TRUE(cell.contains(QStringLiteral("<f>B%1*2</f>").arg(r))) << cell.toStdString();
    }
    EXPECT_FALSE(after.contains(QStringLiteral("si=\"0\""))) << after.toStdString();
    ExpectWellFormed(file);
    TXlsxWorkbook book;
    book.Load(file);
    for (int r = 2; r <= 4; ++r) {
        const TXlsxSheet::TCell* c = book.Sheet(0)->CellAt(r, 0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Kind, TXlsxSheet::TKind::Formula);
        EXPECT_EQ(c->Text, QStringLiteral("B%1*2").arg(r + 1));
    }
}

// A value filled into a cell keeps the cell's style in the file, also what
// the program does not read (alignment, indent, rotation, strike-through,
// a pattern fill); a number format given with the value gives the cell a
// style of its own.
TEST_F(XlsxExport, FilledCellsKeepTheirStyle)
{
    const QString file = dir.filePath(QStringLiteral("start.xlsx"));
    MakeStartListSheet(file);
    const QMap<QString, QString> before = ElementsOf(SheetPartOf(file, 0), QStringLiteral("c"));
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.SetCellValue(1, 1, QStringLiteral("Lähtölista"));     // centred
    t.SetCellValue(2, 1, QStringLiteral("10:30"));          // right-aligned, indented
    t.SetRangeValue(QStringLiteral("A3"), QStringLiteral("D21"));  // turned
    t.SetCellValue(4, 1, QStringLiteral("Peruttu"));        // struck through
    t.SetCellValue(5, 1, 12.5);                             // pattern fill
    t.SetCellValue(7, 1, 3.25, QStringLiteral("0.00"));     // a plain cell given a format
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    const QMap<QString, QString> after = ElementsOf(SheetPartOf(file, 0), QStringLiteral("c"));
    static const QRegularExpression style(QStringLiteral("^<c [^>]*?\\ss=\"(\\d+)\""));
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) {
        const QString cell = QString::fromLatin1(name);
        const QString old = style.match(before.value(cell)).captured(1);
        ASSERT_FALSE(old.isEmpty()) << before.value(cell).toStdString();
        EXPECT_EQ(style.match(after.value(cell)).captured(1), old) << after.value(cell).toStdString();
    }
    EXPECT_TRUE(after.value(QStringLiteral("A5")).contains(QStringLiteral("<v>12.5</v>"))) << after.value(QStringLiteral("A5")).toStdString();
    ExpectWellFormed(file);
    const TXlsxReadBack back = ReadXlsx(file);
    EXPECT_EQ(back.Cell("A1"), QStringLiteral("Lähtölista"));
    EXPECT_EQ(back.Cell("A3"), QStringLiteral("D21"));
    EXPECT_EQ(back.Cells.value(QStringLiteral("A7")).NumFormat, QStringLiteral("0.00"));
}

TEST_F(XlsxExport, PicturesAreShrunkIntoTheirCellsAndRowsGrowForThem)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    QImage img(300, 150, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), png});
    d.AppendRecord({QStringLiteral("Ei kuvaa"), QVariant()});
    d.First();
    x.SetOption(xleExportPictures, true);
    x.PictureMaxWidth = 100;
    x.PictureUseShadow = true;
    int prepared = 0;
    x.OnPreparePictureEvent = [&](TComponent*, int Row, int Col, TField*, TPicture*) {
        EXPECT_EQ(Col, 2);
        EXPECT_TRUE(Row == 2 || Row == 3);
        ++prepared;
    };
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "photos.xlsx"));
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(x.PicturesExported(), 1);
    EXPECT_EQ(r.Cell("A2"), QStringLiteral("Mäkinen Liisa"));
    EXPECT_FALSE(r.Cells.contains(QStringLiteral("B2")));  // the picture, not its bytes
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<drawing r:id=")));
    // 150 pixels shrunk to 50, with 5 pixels above and below: 60 pixels, 1.65 of them a point
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<row r=\"2\" spans=\"1:2\" ht=\"36.36"))) << r.SheetXml.toStdString();
    // the column: 110 pixels, 9.15 of them a unit of width
    EXPECT_NEAR(r.Widths.value(2), 110 / 9.15, 0.8);
    EXPECT_TRUE(QString::fromUtf8(PartOf(x.ExportFile, QStringLiteral("xl/drawings/drawing1.xml"))).contains(QStringLiteral("<a:outerShdw")));
    Trzip_interface z;
    z.Load();
    ASSERT_EQ(z.OpenArchive(x.ExportFile), 0);
    QString list;
    z.GetFileList(list);
    z.CloseArchive(false);
    EXPECT_TRUE(list.contains(QStringLiteral("xl/media/image1.png"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("xl/media/image2")));
}


// Only the run's first picture sets its column's width outright: a small
// picture in a later column leaves that column's default width, and a row
// already higher than its picture keeps its height.
TEST_F(XlsxExport, SmallPicturesNeitherNarrowTheirColumnNorLowerTheirRow)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.AddField(QStringLiteral("FLAG"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({PngOf(300, 150, 0xff0000), QVariant()});
    d.AppendRecord({QVariant(), PngOf(20, 8, 0x00ff00)});
    d.First();
    x.SetOption(xleExportPictures, true);
    x.PictureMaxWidth = 100;
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "flags.xlsx"));
    EXPECT_EQ(x.PicturesExported(), 2);
    EXPECT_NEAR(r.Widths.value(1), 110 / 9.15, 0.8);
    // 30 pixels of picture and margins fit the default width of 8.43
    EXPECT_GE(r.Widths.value(2, 8.43), 8.0) << r.SheetXml.toStdString();
    // 18 pixels are 10.9 points: the row keeps its default 15
    EXPECT_FALSE(r.SheetXml.contains(QRegularExpression(QStringLiteral("<row r=\"3\"[^>]* ht="))))
        << r.SheetXml.toStdString();
}

// A template's row already higher than its picture keeps its own height;
// a template's lower row grows to hold the picture as any row does.
TEST_F(XlsxExport, ATemplatesRowHigherThanItsPictureKeepsItsHeight)
{
    const QString file = dir.filePath(QStringLiteral("photos.xlsx"));
    {
        TXlsxWorkbook t;
        TXlsxSheet* s = t.AddSheet(QStringLiteral("Photos"));
        s->SetRowHeight(1, 100);
        s->SetRowHeight(2, 20);
        t.Save(file);
    }
    TClientDataSet d;
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({PngOf(80, 80, 0xff0000)});
    d.AppendRecord({PngOf(80, 80, 0x00ff00)});
    d.First();
    x.SetOption(xleExportPictures, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "photos.xlsx"));
    EXPECT_EQ(x.PicturesExported(), 2);
    TXlsxWorkbook back;
    back.Load(file);
    EXPECT_DOUBLE_EQ(back.Sheet(0)->RowHeight(1), 100);
    // 80 pixels and 5 above and below: 90 pixels, 1.65 of them a point
    EXPECT_NEAR(back.Sheet(0)->RowHeight(2), 90 / 1.65, 0.01);
}

// A MaxColWidth of 0 sets no upper limit on fitted columns.
TEST_F(XlsxExport, MaxColWidthZeroMeansNoLimit)
{
    auto d = MakeAwkwardTable();
    x.MaxColWidth = 0;
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "wide.xlsx"));
    EXPECT_NEAR(r.Widths.value(2), 28.0, 1.0);
    EXPECT_NEAR(r.Widths.value(5), 255.0, 1.0) << "the widest column a workbook holds";
}

// A MaxRowHeight of 0 sets no upper limit on rows fitted to wrapped memo lines:
// the two-line row is 30 points high, not hidden.
TEST_F(XlsxExport, MaxRowHeightZeroMeansNoLimit)
{
    auto d = MakeAwkwardTable();
    x.SetOption(xleWrapMemoField, true);
    x.MaxRowHeight = 0;
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(d.get(), "tall.xlsx"));
    const QRegularExpressionMatch row = QRegularExpression(QStringLiteral("<row r=\"2\" [^>]*>")).match(r.SheetXml);
    ASSERT_TRUE(row.hasMatch()) << r.SheetXml.toStdString();
    EXPECT_TRUE(row.captured(0).contains(QStringLiteral(" ht=\"30\""))) << row.captured(0).toStdString();
    EXPECT_FALSE(row.captured(0).contains(QStringLiteral("hidden"))) << row.captured(0).toStdString();
}

// A memo column wraps as a whole: its title and cells, and through the
// column's own format what calling code writes into it after the export,
// also when an export is added below into the same workbook.
TEST_F(XlsxExport, MemoColumnWrapsItsTitleAndLaterCells)
{
    auto d = MakeAwkwardTable();
    x.SetOption(xleWrapMemoField, true);
    x.ExportFile = dir.filePath(QStringLiteral("wrap.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    x.SetCellValue(9, 5, QStringLiteral("written later"));
    x.SetCellValue(9, 2, QStringLiteral("beside it"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, x.ExportFile));
    // an export added below, without the wrap, into the workbook as saved
    TrXLSExport more;
    more.ActionAfter = aaNone;
    more.ExportFile = x.ExportFile;
    more.SetOption(xleAddToExistingRows, true);
    more.SetOption(xleExportTitles, false);
    more.SetOption(xleAddSumRow, false);
    ASSERT_TRUE(more.ExportDBTable(d.get(), true)) << more.LastError().toStdString();

    TXlsxWorkbook book;
    book.Load(x.ExportFile);
    const TXlsxSheet* s = book.Sheet(0);
    ASSERT_TRUE(s);
    const auto wraps = [&](int Row, int Col) {
        const TXlsxSheet::TCell* c = s->CellAt(Row, Col);
        const int f = c && c->Format >= 0 ? c->Format : s->BaseFormat(Row, Col);
        return f >= 0 && book.Format(f).Wrap;
    };
    EXPECT_EQ(s->Value(0, 4).toString(), QStringLiteral("NOTE"));
    EXPECT_TRUE(wraps(0, 4)) << "the title";
    EXPECT_TRUE(wraps(1, 4)) << "a memo cell";
    EXPECT_TRUE(wraps(8, 4)) << "a cell written after the export";
    EXPECT_TRUE(s->Value(9, 4).toString().startsWith(QStringLiteral("line one")));
    EXPECT_TRUE(wraps(9, 4)) << "a memo cell of the added rows";
    EXPECT_FALSE(wraps(0, 1));
    EXPECT_FALSE(wraps(8, 1));
    const int column = s->ColumnFormat(4);
    ASSERT_GE(column, 0);
    EXPECT_TRUE(book.Format(column).Wrap);
    EXPECT_LT(s->ColumnFormat(1), 0);
}

TEST_F(XlsxExport, AddingToAUsersWorkbookKeepsItsOtherSheetsWhole)
{
    const QString file = dir.filePath(QStringLiteral("club.xlsx"));
    MakeUserWorkbook(file);
    const QString clubPart = QStringLiteral("xl/worksheets/sheet1.xml");
    const QByteArray club = PartOf(file, clubPart);
    const QByteArray drawing = PartOf(file, QStringLiteral("xl/drawings/drawing1.xml"));
    const QByteArray image = PartOf(file, QStringLiteral("xl/media/image1.png"));
    const QString oldRuns = QString::fromUtf8(PartOf(file, QStringLiteral("xl/worksheets/sheet2.xml")));
    ASSERT_FALSE(club.isEmpty());
    ASSERT_FALSE(drawing.isEmpty());

    auto d = MakeAwkwardTable();
    x.ExportFile = file;
    x.SetOption(xleAddAsNewSheet, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    // the user's sheet, its picture and its look are there byte for byte, but
    // for the selected tab, which moved to the new sheet
    const QByteArray unselected = QByteArray(club).replace(" tabSelected=\"1\"", "");
    ASSERT_NE(unselected, club);
    EXPECT_EQ(PartOf(file, clubPart), unselected);
    EXPECT_EQ(PartOf(file, QStringLiteral("xl/drawings/drawing1.xml")), drawing);
    EXPECT_EQ(PartOf(file, QStringLiteral("xl/media/image1.png")), image);
    const QString styles = QString::fromUtf8(PartOf(file, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFFFF00"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("style=\"thick\"")));
    TXlsxWorkbook book;
    book.Load(file);
    ASSERT_EQ(book.SheetCount(), 3);
    EXPECT_EQ(book.ActiveSheet, 2);
    EXPECT_EQ(book.Sheet(0)->Value(2, 2), QVariant(true));  // a Boolean stays a Boolean
    EXPECT_EQ(book.Sheet(2)->Value(1, 1).toString(), QStringLiteral("a;b\"c"));
    EXPECT_EQ(book.Sheet(2)->Value(0, 0).toString(), QStringLiteral("ID"));
    const TXlsxSheet::TCell* title = book.Sheet(2)->CellAt(0, 0);
    ASSERT_NE(title, nullptr);
    ASSERT_GE(title->Format, 0);
    EXPECT_TRUE(book.Format(title->Format).Bold);  // the new sheet's own styles were added
    EXPECT_EQ(book.Sheet(2)->Value(1, 3).typeId(), QMetaType::QDateTime);  // a date reads back as a date
    EXPECT_EQ(book.Sheet(2)->Value(1, 3).toDateTime().date(), QDate(2024, 3, 15));

    // rows below the user's rows: the old rows stay as they were
    x.SetOption(xleAddAsNewSheet, false);
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleExportTitles, false);
    x.SetOption(xleAddSumRow, false);
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Runs"))) << x.LastError().toStdString();
    EXPECT_EQ(PartOf(file, clubPart), unselected);
    const QString runs = QString::fromUtf8(PartOf(file, QStringLiteral("xl/worksheets/sheet2.xml")));
    const int first = int(oldRuns.indexOf(QStringLiteral("<row r=\"1\"")));
    const QString oldFirstRow = oldRuns.mid(first, oldRuns.indexOf(QStringLiteral("</row>"), first) + 6 - first);
    EXPECT_TRUE(runs.contains(oldFirstRow)) << runs.toStdString();
    // a picture below the user's own on the sheet that has one: both in its drawing
    auto photos = MakePhotoTable();
    x.SetOption(xleExportPictures, true);
    x.PictureUseShadow = true;
    ASSERT_TRUE(x.ExportDBTable(photos.get(), false, QStringLiteral("Club"))) << x.LastError().toStdString();
    const QString clubDrawing = QString::fromUtf8(PartOf(file, QStringLiteral("xl/drawings/drawing1.xml")));
    EXPECT_EQ(clubDrawing.count(QStringLiteral("<xdr:pic>")), 2) << clubDrawing.toStdString();
    EXPECT_EQ(clubDrawing.count(QStringLiteral("<a:outerShdw")), 1);  // the new picture's shadow only
    EXPECT_EQ(PartOf(file, QStringLiteral("xl/media/image1.png")), image);

    // every part of the package is well-formed XML
    ExpectWellFormed(file);
    book.Load(file);
    EXPECT_EQ(book.Sheet(1)->Value(1, 0).toString(), QStringLiteral("Mäkinen Liisa"));
    EXPECT_EQ(book.Sheet(1)->Value(3, 0).toDouble(), 1.0);
    EXPECT_EQ(book.Sheet(1)->Value(4, 1).toString(), QStringLiteral("Hämäläinen Säde, Österberg"));
}

TEST_F(XlsxExport, ReadsBooleansAndFilledDownFormulas)
{
    const QString file = dir.filePath(QStringLiteral("club.xlsx"));
    MakeUserWorkbook(file);
    {
        // the formulas of column B as one shared group, as spreadsheets write a filled-down column
        TZipPackage p(file, true);
        QString sheet = QString::fromUtf8(p.Part(QStringLiteral("xl/worksheets/sheet1.xml")));
        sheet.replace(QStringLiteral("<f>A4*2</f>"), QStringLiteral("<f t=\"shared\" ref=\"B4:B6\" si=\"0\">A4*2</f>"));
        sheet.replace(QStringLiteral("<f>A5*2</f>"), QStringLiteral("<f t=\"shared\" si=\"0\"/>"));
        sheet.replace(QStringLiteral("<f>A6*2</f>"), QStringLiteral("<f t=\"shared\" si=\"0\"/>"));
        ASSERT_EQ(sheet.count(QStringLiteral("si=\"0\"")), 3);
        p.Put(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
        p.Commit();
    }
    TXlsxWorkbook book;
    book.Load(file);
    const TXlsxSheet* s = book.Sheet(0);
    for (int r = 3; r < 6; ++r) {
        const TXlsxSheet::TCell* c = s->CellAt(r, 1);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Kind, TXlsxSheet::TKind::Formula);
        EXPECT_EQ(c->Text, QStringLiteral("A%1*2").arg(r + 1));
    }
    EXPECT_EQ(s->Value(2, 2), QVariant(true));
    EXPECT_EQ(s->CellAt(2, 2)->Kind, TXlsxSheet::TKind::Boolean);
}

TEST_F(XlsxExport, PictureCellsSayWhyTheyHoldNoPicture)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.AddField(QStringLiteral("LOGO"), ftWideString, 30);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), QByteArray("no picture at all"), QStringLiteral("logo.png")});
    d.First();
    x.SetOption(xleExportPictures, true);
    x.GetFieldType = [](TComponent*, TField* F, int& Kind) {
        if (F->FieldName() == QLatin1String("LOGO"))
            Kind = 1;  // a picture the program has to supply
    };
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "photos.xlsx"));
    EXPECT_EQ(r.Cell("B2"), QStringLiteral("Bad picture format."));
    EXPECT_EQ(r.Cell("C2"), QStringLiteral("Use OnPreparePictureEvent to define picture"));
    EXPECT_EQ(x.PicturesExported(), 0);
}

// The picture step is the exporter's virtual ExportPicture: a descendant's
// own step is called for each picture cell with the sheet's row and column,
// and its text goes into the cell; the inherited step still places pictures.
TEST_F(XlsxExport, ADescendantsPictureStepFillsThePictureCells)
{
    struct Labelled : TrXLSExport {
        QStringList Calls;
        QString ExportPicture(TField* Field, int Row, int Column) override
        {
            Calls << QStringLiteral("%1 %2 %3").arg(Field->FieldName()).arg(Row).arg(Column);
            if (Row == 3)
                return TrXLSExport::ExportPicture(Field, Row, Column);
            return QStringLiteral("photo %1").arg(Row);
        }
    };
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), QByteArray("no picture at all")});
    d.AppendRecord({QStringLiteral("Korhonen Eero"), QByteArray("no picture either")});
    d.First();
    Labelled e;
    e.ActionAfter = aaNone;
    e.SetOption(xleExportPictures, true);
    e.SetStartCol(3);
    e.ExportFile = dir.filePath(QStringLiteral("labelled.xlsx"));
    ASSERT_TRUE(e.ExportDBTable(&d)) << e.LastError().toStdString();
    const TXlsxReadBack back = ReadXlsx(e.ExportFile);
    ASSERT_TRUE(back.Ok);
    EXPECT_EQ(e.Calls, (QStringList{QStringLiteral("PHOTO 2 4"), QStringLiteral("PHOTO 3 4")}));
    EXPECT_EQ(back.Cell("D2"), QStringLiteral("photo 2"));
    EXPECT_EQ(back.Cell("D3"), QStringLiteral("Bad picture format.")) << "the inherited step";
    EXPECT_EQ(back.Cell("C3"), QStringLiteral("Korhonen Eero"));
}

// A column the host marks as a picture is one also when picture fields were
// not asked for: it gets its picture, or the reason why it has none, never
// the field's own text.
TEST_F(XlsxExport, AMarkedPictureColumnNeedsNoPictureFieldsOption)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("LOGO"), ftWideString, 30);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), QStringLiteral("logo.png")});
    d.First();
    for (const bool prepared : {false, true}) {
        XlsxRun run;
        ASSERT_FALSE(run.x.Has(xleExportPictures));
        run.x.GetFieldType = [](TComponent*, TField* F, int& Kind) {
            if (F->FieldName() == QLatin1String("LOGO"))
                Kind = 1;
        };
        if (prepared)
            run.x.OnPreparePictureEvent = [](TComponent*, int, int, TField*, TPicture* Pic) {
                TBitmap bmp(20, 10);
                Pic->AssignBitmap(&bmp);
            };
        // margins and shadows belong to pictures asked for as such
        run.x.PictureUseShadow = true;
        ASSERT_NO_FATAL_FAILURE(run.ExportAndRead(&d, "logos.xlsx"));
        EXPECT_EQ(run.r.Cell("A2"), QStringLiteral("Mäkinen Liisa"));
        EXPECT_EQ(run.r.Cell("B2"), prepared ? QString() : QStringLiteral("Use OnPreparePictureEvent to define picture"));
        EXPECT_EQ(run.x.PicturesExported(), prepared ? 1 : 0);
        if (prepared) {
            const QString drawing = QString::fromUtf8(PartOf(run.x.ExportFile, QStringLiteral("xl/drawings/drawing1.xml")));
            EXPECT_EQ(drawing.count(QStringLiteral("<xdr:pic>")), 1) << drawing.toStdString();
            EXPECT_FALSE(drawing.contains(QStringLiteral("<a:outerShdw")));
        }
    }
}

// A picture column is not fitted to the texts that stand in it when no
// picture could be placed: it keeps its width; the name column is fitted.
TEST_F(XlsxExport, PictureColumnsWithoutPicturesKeepTheirWidth)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa Johanna"), QByteArray("no picture at all")});
    d.First();
    x.SetOption(xleExportPictures, true);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "nophoto.xlsx"));
    EXPECT_EQ(r.Cell("B2"), QStringLiteral("Bad picture format."));
    EXPECT_TRUE(r.Widths.contains(1));
    EXPECT_FALSE(r.Widths.contains(2)) << r.Widths.value(2);
}

// A picture that fails while it is prepared is told in its own cell; the
// next row's picture is still placed.
TEST_F(XlsxExport, AFailingPictureIsToldInItsCellAndTheRunGoesOn)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("LOGO"), ftWideString, 30);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), QStringLiteral("broken.png")});
    d.AppendRecord({QStringLiteral("Virtanen Pekka"), QStringLiteral("logo.png")});
    d.First();
    x.SetOption(xleExportPictures, true);
    x.GetFieldType = [](TComponent*, TField* F, int& Kind) {
        if (F->FieldName() == QLatin1String("LOGO"))
            Kind = 1;
    };
    x.OnPreparePictureEvent = [](TComponent*, int, int, TField* F, TPicture* Pic) {
        if (F->AsString() == QLatin1String("broken.png"))
            throw Exception(QStringLiteral("Cannot open file \"broken.png\"."));
        TBitmap bmp(20, 10);
        Pic->AssignBitmap(&bmp);
    };
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "logos.xlsx"));
    EXPECT_EQ(r.Cell("B2"), QStringLiteral("MSExcel application error. Cannot open file \"broken.png\"."));
    EXPECT_EQ(r.Cell("A3"), QStringLiteral("Virtanen Pekka"));
    EXPECT_EQ(x.PicturesExported(), 1);
}

TEST_F(XlsxExport, BooleansAndDaysAroundThe1900Start)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("PAID"), ftBoolean);
    d.AddField(QStringLiteral("DAY"), ftDate);
    d.CreateDataSet();
    d.AppendRecord({true, QDate(1900, 2, 1)});
    d.AppendRecord({false, QDate(1899, 12, 31)});
    d.AppendRecord({true, QDate(2024, 3, 15)});
    d.First();
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(&d, "kinds.xlsx"));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<c r=\"A2\" t=\"b\"><v>1</v></c>"))) << r.SheetXml.toStdString();
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<c r=\"A3\" t=\"b\"><v>0</v></c>")));
    // 1 February 1900 is day 32 of the sheet; the last day of 1899 does not exist there
    EXPECT_EQ(r.Cell("B2"), QStringLiteral("32"));
    EXPECT_EQ(r.Cell("B3"), QStringLiteral("31.12.1899"));
    EXPECT_EQ(r.Cell("B4"), QStringLiteral("45366"));
}

// A string grid's dates go into the sheet by the sheet's own day count, as
// a date field's do: 1 February 1900 is day 32, a date and time on it day 32
// and its time of day, and a date before 1900, which the sheet has no day
// for, goes in as the cell's text; a time of day is a time.
TEST_F(XlsxExport, StringGridDaysAroundThe1900StartAsADatasetsDays)
{
    TForm form(nullptr);
    TrStringGridEd* g = MakeTitledStringGrid(form, {QStringLiteral("DAY"), QStringLiteral("AT"), QStringLiteral("STARTED")},
                                             {{QString(), QString(), QString()}, {QString(), QString(), QString()},
                                              {QString(), QString(), QString()}});
    g->Columns()->Items(0)->DataType = sgdDate;
    g->Columns()->Items(1)->DataType = sgdTime;
    g->Columns()->Items(2)->DataType = sgdDateTime;
    const double days[] = {EncodeDate(1900, 2, 1), EncodeDate(1899, 12, 31), EncodeDate(2024, 3, 15)};
    for (int row = 1; row <= 3; ++row) {
        g->SetDateTimeCells(0, row, days[row - 1]);
        g->SetDateTimeCells(1, row, EncodeTime(10, 30, 0, 0));
        g->SetDateTimeCells(2, row, days[row - 1] + EncodeTime(10, 30, 0, 0));
    }
    x.SetOption(xleAddSumRow, false);
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(static_cast<TStringGrid*>(g), "days.xlsx"));
    const std::pair<const char*, QString> cells[] = {
        {"A2", QStringLiteral("32")},      {"A3", g->Cells(0, 2)},           {"A4", QStringLiteral("45366")},
        {"B2", QStringLiteral("0.4375")},  {"B3", QStringLiteral("0.4375")}, {"C2", QStringLiteral("32.4375")},
        {"C3", g->Cells(2, 2)},            {"C4", QStringLiteral("45366.4375")},
    };
    for (const auto& [cell, value] : cells)
        EXPECT_EQ(r.Cell(QLatin1String(cell)), value) << cell;
    EXPECT_TRUE(g->Cells(0, 2).contains(QStringLiteral("1899"))) << g->Cells(0, 2).toStdString();
}

// The pictures of date and time columns: a date takes the date picture (the
// given default with the locale's date separator, else the short date), a
// date-time the date picture and the time picture, a time the time picture.
// Without titles the autofilter sits on the first data row.
TEST_F(XlsxExport, DateColumnsTakeTheDatePictureAndTheFilterNeedsNoTitles)
{
    struct TCase {
        const char* Name;
        QString DefaultDate, DefaultTime;
        QString Date, DateTime, Time;
    };
    const TCase cases[] = {
        {"no defaults", QString(), QString(), QStringLiteral("d.m.yyyy"), QStringLiteral("d.m.yyyy h:mm:ss"), QStringLiteral("h:mm:ss")},
        {"defaults", QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:mm"), QStringLiteral("dd.mm.yyyy"), QStringLiteral("dd.mm.yyyy hh:mm"),
         QStringLiteral("hh:mm")},
    };
    TClientDataSet d;
    d.AddField(QStringLiteral("DAY"), ftDate);
    d.AddField(QStringLiteral("READ"), ftDateTime);
    d.AddField(QStringLiteral("AT"), ftTime);
    d.CreateDataSet();
    d.AppendRecord({QDate(2026, 12, 11), QDateTime(QDate(2026, 12, 11), QTime(18, 30)), QTime(18, 30)});
    d.First();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        XlsxRun run;
        run.x.SetOption(xleExportTitles, false);
        run.x.SetOption(xleSetAutoFilter, true);
        run.x.DefaultDateFormat = c.DefaultDate;
        run.x.DefaultTimeFormat = c.DefaultTime;
        ASSERT_NO_FATAL_FAILURE(run.ExportAndRead(&d, "days.xlsx"));
        EXPECT_EQ(run.r.Cells["A1"].NumFormat, c.Date);
        EXPECT_EQ(run.r.Cells["B1"].NumFormat, c.DateTime);
        EXPECT_EQ(run.r.Cells["C1"].NumFormat, c.Time);
        EXPECT_TRUE(run.r.SheetXml.contains(QStringLiteral("<autoFilter ref=\"A1:C2\"/>"))) << run.r.SheetXml.toStdString();
    }
}

// A structure-only run without "titles" still writes the titles, but plain
// and without frozen panes: bold and frozen titles go with the titles option.
TEST_F(XlsxExport, StructureOnlyTitlesAreNeitherBoldNorFrozenUnlessAsked)
{
    auto d = MakeAwkwardTable();
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "titles asked" : "no titles");
        XlsxRun run;
        run.x.ExportStructureOnly = true;
        run.x.SetOption(xleExportTitles, asked);
        run.x.SetOption(xleFreezeTitles, true);
        ASSERT_NO_FATAL_FAILURE(run.ExportAndRead(d.get(), asked ? "asked.xlsx" : "plain.xlsx"));
        EXPECT_EQ(run.r.Cell("A1"), QStringLiteral("ID"));
        EXPECT_EQ(run.r.Cells["A1"].Bold, asked);
        EXPECT_EQ(run.r.FrozenRows, asked ? 1 : 0);
    }
}

// Opening or saving the workbook fails as a step of the spreadsheet
// application: "MSExcel application error." with the reason; the run fails
// and its workbook is closed.
TEST_F(XlsxExport, WorkbookOpenAndSaveFailuresAreTheApplicationsErrors)
{
    auto d = MakeAwkwardTable();
    const QString notABook = dir.filePath(QStringLiteral("old.xlsx"));
    ASSERT_TRUE(WriteAll(notABook, "previous"));
    QStringList shown;
    auto old = CollectBoxLines(shown);
    const std::pair<QString, bool> cases[] = {
        {notABook, true},                                             // added to, but no workbook
        {dir.filePath(QStringLiteral("missing/runs.xlsx")), false},  // a folder that is not there
    };
    for (const auto& [file, addSheet] : cases) {
        shown.clear();
        XlsxRun run;
        run.x.ExportFile = file;
        run.x.SetOption(xleAddAsNewSheet, addSheet);
        EXPECT_FALSE(run.x.ExportDBTable(d.get(), false));
        EXPECT_EQ(shown.value(0), QStringLiteral("MSExcel application error.")) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(run.x.AppOpened());
    }
    SetModalHook(old);
    EXPECT_EQ(ReadAll(notABook), QByteArray("previous"));
}

// No-file mode shows a new, unsaved workbook: the office suite is asked for
// an untitled document made from the written file (LibreOffice's -n), and that
// file lies in the program's own temporary folder, not loose in /tmp.
namespace {

// A stand-in office suite first on PATH while it lives: it writes the
// arguments it is started with to Log() and copies the document it is given
// to Log() + ".xlsx".
class FakeOfficeSuite {
public:
    FakeOfficeSuite() : FPath(qgetenv("PATH"))
    {
        QFile f(FBin.filePath(QStringLiteral("soffice")));
        if (f.open(QIODevice::WriteOnly))
            f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Log() + ".part'\ncp \"$2\" '" + Log() + ".xlsx'\nmv '" + Log()
                     + ".part' '" + Log() + "'\n")
                        .toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // an office suite with windows has a window-system plug-in beside its program
        QFile plugin(FBin.filePath(QStringLiteral("libvclplug_gen.so")));
        plugin.open(QIODevice::WriteOnly);
        qputenv("PATH", QFile::encodeName(FBin.path()) + ":" + FPath);
    }
    ~FakeOfficeSuite() { qputenv("PATH", FPath); }
    QString Log() const { return FBin.filePath(QStringLiteral("args")); }
    // The arguments it was started with, waiting up to WaitMs for them; empty
    // when it was not started.
    QStringList Args(int WaitMs = 10000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(Log()) && clock.elapsed() < WaitMs)
            QThread::msleep(20);
        QFile f(Log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FBin;
    QByteArray FPath;
};

}  // namespace

TEST_F(XlsxExport, NoFileModeShowsANewUnsavedWorkbook)
{
    FakeOfficeSuite office;
    auto d = MakeAwkwardTable();
    x.ActionAfter = aaShow;
    ASSERT_TRUE(x.ExportDBTable(d.get(), true)) << x.LastError().toStdString();
    const QStringList args = office.Args();
    ASSERT_FALSE(args.isEmpty()) << "the office suite was not started";
    EXPECT_EQ(args, (QStringList{QStringLiteral("-n"), x.WrittenFile()}));
    EXPECT_NE(QFileInfo(x.WrittenFile()).absolutePath(), QDir::temp().absolutePath());
    EXPECT_EQ(ReadXlsx(office.Log() + QStringLiteral(".xlsx")).Cell("B1"), QStringLiteral("Runner"));
    EXPECT_TRUE(x.AppOpened()) << "a shown workbook stays open";
}

// A workbook shown after a run is the user's: what they saved into its file
// since is what the next run into that file adds its sheet to, not the copy
// the program kept; a file nobody saved since keeps the copy held open.
TEST_F(XlsxExport, TheNextRunIntoAShownFileReadsWhatTheUserSaved)
{
    auto d = MakeAwkwardTable();
    x.ExportFile = dir.filePath(QStringLiteral("naytetty.xlsx"));
    x.ActionAfter = aaShow;
    // (a desktop without an opener for the file says so in a box)
    QStringList shown;
    const auto old = CollectBoxLines(shown);
    ASSERT_TRUE(x.ExportDBTable(d.get(), true, QStringLiteral("Eka"))) << x.LastError().toStdString();
    ASSERT_TRUE(x.AppOpened());
    // the user's own sheets, saved over the shown file
    MakeUserWorkbook(x.ExportFile);
    x.SetOption(xleAddAsNewSheet, true);
    ASSERT_TRUE(x.ExportDBTable(d.get(), true, QStringLiteral("Toka"))) << x.LastError().toStdString();
    // calling code's change to the workbook still open, then a run with the file untouched
    x.SetCellValue(9, 1, QStringLiteral("lisätty"));
    ASSERT_TRUE(x.ExportDBTable(d.get(), true, QStringLiteral("Kolmas"))) << x.LastError().toStdString();
    TXlsxWorkbook book;
    book.Load(x.ExportFile);
    QStringList names;
    for (int i = 0; i < book.SheetCount(); ++i)
        names << book.Sheet(i)->Name;
    EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), "Club,Runs,Toka,Kolmas");
    EXPECT_EQ(book.Sheet(2)->Value(8, 0).toString(), QStringLiteral("lisätty")) << "A9";
    SetModalHook(old);
}

// The workbook a run keeps open is shown to the user when the application is
// made visible: a new document made from it as it is now, the user's file
// left alone. Made invisible, nothing is started.
TEST_F(XlsxExport, SetVisibilityShowsTheWorkbookKeptOpen)
{
    FakeOfficeSuite office;
    auto d = MakeAwkwardTable();
    x.ExportFile = dir.filePath(QStringLiteral("pidetty.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(d.get(), false)) << x.LastError().toStdString();
    ASSERT_TRUE(x.AppOpened());
    x.SetVisibility(false);
    EXPECT_TRUE(office.Args(300).isEmpty()) << "nothing to show";
    x.SetCellValue(9, 1, QStringLiteral("lisätty"));
    const QDateTime saved = QFileInfo(x.ExportFile).lastModified();
    x.SetVisibility(true);
    EXPECT_TRUE(x.Visibility());
    const QStringList args = office.Args();
    ASSERT_EQ(args.size(), 2) << "the office suite was not started";
    EXPECT_EQ(args[0], QStringLiteral("-n"));
    EXPECT_NE(args[1], x.ExportFile);
    TXlsxReadBack shown = ReadXlsx(office.Log() + QStringLiteral(".xlsx"));
    EXPECT_EQ(shown.Cell("B1"), QStringLiteral("Runner"));
    EXPECT_EQ(shown.Cell("A9"), QStringLiteral("lisätty"));
    EXPECT_EQ(QFileInfo(x.ExportFile).lastModified(), saved);
    EXPECT_TRUE(ReadXlsx(x.ExportFile).Cell("A9").isEmpty());
}

// After a run the data block is the one row every row was written from, as
// wide as the columns, holding the last row written: the sum row's caption
// and formulas, or without a sum row the last record.
TEST_F(XlsxExport, TheDataBlockHoldsTheLastWrittenRow)
{
    auto d = MakeResultsTable(3);
    for (const bool sums : {true, false}) {
        SCOPED_TRACE(sums);
        x.SetOption(xleAddSumRow, sums);
        x.SetDataSize(4, 2);
        ExportAndRead(d.get(), "lohko.xlsx");
        ASSERT_EQ(x.DataRowCount(), 1);
        ASSERT_EQ(x.DataColCount(), 15);
        if (sums) {
            EXPECT_EQ(x.Data(1, 1).toString(), QStringLiteral("=SUM(R[-3]C:R[-1]C)")) << "ID";
            EXPECT_EQ(x.Data(1, 3).toString(), QStringLiteral("Sum:")) << "NAME, the first text column";
            EXPECT_TRUE(x.Data(1, 4).toString().isEmpty()) << "CLUB";
            EXPECT_EQ(x.Data(1, 14).toString(), QStringLiteral("=SUM(R[-3]C:R[-1]C)")) << "PLACE";
        } else {
            EXPECT_EQ(x.Data(1, 1).toDouble(), 3.0);
            EXPECT_EQ(x.Data(1, 3).toString(), QString::fromUtf8("Österberg Ville"));
            EXPECT_EQ(x.Data(1, 15).toString(), QStringLiteral("ok; \"fine\""));
        }
    }
}

// A plain export of the awkward table into the sheet Make prepares in
// File, read back into r.
void XlsxExport::PlainExportInto(const QString& File, void (*Make)(const QString&))
{
    Make(File);
    auto d = MakeAwkwardTable();
    x.ExportFile = File;
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    r = ReadXlsx(File);
    ASSERT_TRUE(r.Ok);
}

// A plain export clears the values of the sheet's used cells, not the rules
// that reach beyond them: a rule over a longer column keeps the rows below
// the cleared cells, one elsewhere stays whole, and one wholly over cells
// the export writes goes with them.
TEST_F(XlsxExport, APlainExportKeepsTheRulesOutsideTheClearedCells)
{
    const QString file = dir.filePath(QStringLiteral("saannot.xlsx"));
    ASSERT_NO_FATAL_FAILURE(PlainExportInto(file, MakeRuledResultsSheet));
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("ID"));
    const struct {
        const char* Ref;
        bool Kept;
    } rules[] = {{"B6:B50", true}, {"E20:E30", true}, {"A2:C3", false}, {"B1:B50", false}};
    for (const auto& rule : rules) {
        EXPECT_EQ(r.SheetXml.contains(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(QLatin1String(rule.Ref))), rule.Kept)
            << rule.Ref << "\n" << r.SheetXml.toStdString();
    }
    EXPECT_EQ(r.SheetXml.count(QStringLiteral("<conditionalFormatting ")), 2);
    ExpectWellFormed(file);
}

// A rule cut to the rows below the cleared cells still colours each of
// those rows by its own C cell: its formula is read from the rule's first
// cell, now B6, so "$C1>30" from B1 becomes "$C6>30".
// A rule over B1:D50 keeps two rectangles, below the cleared cells and right
// of them; each becomes a rule of its own read from its own first cell (D1
// tests C1 as before, B6 tests C6), with priorities that stay distinct.
// Rules measured over their whole range (duplicate values, a data bar) stay
// one rule over both rectangles, and the data bar's newer settings keep one
// rule under their one id.
TEST_F(XlsxExport, ATrimmedRuleTestsTheSameCellsAsBefore)
{
    const struct {
        void (*Make)(const QString&);
        std::vector<std::pair<const char*, const char*>> Rules;  // (sqref, a text of the rule)
        int NewerRules;                                          // rules of the newer readers' list
    } cases[] = {
        {MakeFormulaRuledSheet, {{"B6:B50", "<formula>$C6&gt;30</formula>"}}, 0},
        {MakeWideFormulaRuledSheet, {{"B6:D50", "<formula>$C6&gt;30</formula>"}, {"D1:D5", "<formula>$C1&gt;30</formula>"}}, 0},
        {MakeLineBreakFormulaRuledSheet, {{"B6:B50", "<formula>AND($C6&gt;30,&quot;a\nb\nc&quot;&lt;&gt;&quot;&quot;)</formula>"}}, 0},
        {MakeWideMeasuredRuledSheet,
         {{"B6:D50", "<formula>$C6&gt;30</formula>"},
          {"D1:D5", "<formula>$C1&gt;30</formula>"},
          {"B6:D50 D1:D5", "type=\"duplicateValues\""},
          {"B6:D50 D1:D5", "type=\"dataBar\""}},
         1},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("kaava%1.xlsx").arg(&c - cases));
        ASSERT_NO_FATAL_FAILURE(PlainExportInto(file, c.Make));
        const QString& xml = r.SheetXml;
        QMap<QString, int> perRef;  // rules each element holds
        for (const auto& [ref, text] : c.Rules)
            ++perRef[QLatin1String(ref)];
        EXPECT_EQ(xml.count(QStringLiteral("<conditionalFormatting ")), qsizetype(perRef.size())) << xml.toStdString();
        for (auto it = perRef.cbegin(); it != perRef.cend(); ++it) {
            const QRegularExpression element(QStringLiteral("<conditionalFormatting sqref=\"%1\">.*?</conditionalFormatting>").arg(QRegularExpression::escape(it.key())),
                                             QRegularExpression::DotMatchesEverythingOption);
            EXPECT_EQ(element.match(xml).captured(0).count(QStringLiteral("<cfRule ")), it.value()) << it.key().toStdString() << "\n" << xml.toStdString();
        }
        for (const auto& [ref, text] : c.Rules) {
            const QRegularExpression rule(QStringLiteral("<conditionalFormatting sqref=\"%1\">(?:(?!</conditionalFormatting>).)*%2")
                                              .arg(QRegularExpression::escape(QLatin1String(ref)), QRegularExpression::escape(QLatin1String(text))),
                                          QRegularExpression::DotMatchesEverythingOption);
            EXPECT_TRUE(rule.match(xml).hasMatch()) << ref << " " << text << "\n" << xml.toStdString();
        }
        QSet<QString> priorities;
        static const QRegularExpression priority(QStringLiteral("<cfRule [^>]*\\bpriority=\"(\\d+)\""));
        for (auto it = priority.globalMatch(xml); it.hasNext();)
            priorities.insert(it.next().captured(1));
        EXPECT_EQ(priorities.size(), qsizetype(c.Rules.size())) << xml.toStdString();
        // the newer settings once each, over the same rectangles, under an id given once
        EXPECT_EQ(xml.count(QStringLiteral("<x14:id>")), c.NewerRules) << xml.toStdString();
        EXPECT_EQ(xml.count(QStringLiteral("<x14:cfRule ")), c.NewerRules) << xml.toStdString();
        EXPECT_EQ(xml.count(QStringLiteral("<xm:sqref>B6:D50 D1:D5</xm:sqref>")), c.NewerRules) << xml.toStdString();
        ExpectWellFormed(file);
    }
}

// A plain export clears the whole used range, and with its cells go the
// merged cells, links and rules lying wholly inside it, also over cells the
// export does not write (the old remark G25:H25 of a sheet used to H30).
TEST_F(XlsxExport, APlainExportTakesTheItemsLyingInTheClearedCells)
{
    const QString file = dir.filePath(QStringLiteral("huomautus.xlsx"));
    ASSERT_NO_FATAL_FAILURE(PlainExportInto(file, MakeRemarkedResultsSheet));
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("ID"));
    for (const char* gone : {"<mergeCell ", "<hyperlink ", "<conditionalFormatting "})
        EXPECT_FALSE(r.SheetXml.contains(QLatin1String(gone))) << gone << "\n" << r.SheetXml.toStdString();
    EXPECT_TRUE(r.Cell("G25").isEmpty());
    ExpectWellFormed(file);
}

namespace {

// The content type the package gives its workbook part.
QString WorkbookTypeOf(const QString& File)
{
    const QString types = QString::fromUtf8(TZipPackage(File).Part(QStringLiteral("[Content_Types].xml")));
    static const QRegularExpression entry(QStringLiteral("<Override PartName=\"/xl/workbook.xml\" ContentType=\"([^\"]+)\""));
    return entry.match(types).captured(1);
}

const QString PlainBook = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString MacroBook = QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml");

}  // namespace

// The name's extension gives the format a workbook is saved in: .xlsm a
// macro-enabled workbook, also saved into an opened one; a name the
// program has no writer for (the older binary format of .xls and every
// other extension) is refused with the file's name and nothing is written.
TEST_F(XlsxExport, ASaveTakesItsFormatFromTheNameAndNeedsLibreOfficeForTheOthers)
{
    auto d = MakeAwkwardTable();
    // every other name is saved in the Excel 97-2003 format, which LibreOffice
    // writes (LibreOfficeOpens.BinaryAndCsvFormatsComeThroughLibreOffice):
    // without it such a save fails and writes nothing
    NoOffice noOffice;
    struct Case {
        const char* File;
        bool Saved;
        QString Type;
    };
    for (const Case& c : {Case{"results.xlsm", true, MacroBook}, Case{"results.XLSM", true, MacroBook}, Case{"results.xlsx", true, PlainBook},
                          Case{"results.xls", false, QString()}, Case{"results.dat", false, QString()}, Case{"results", false, QString()}}) {
        SCOPED_TRACE(c.File);
        x.ExportFile = dir.filePath(QString::fromUtf8(c.File));
        QStringList shown;
        auto old = CollectBoxLines(shown);
        EXPECT_EQ(x.ExportDBTable(d.get()), c.Saved);
        SetModalHook(old);
        if (!c.Saved) {
            EXPECT_EQ(shown.value(0), QStringLiteral("MSExcel application error.")) << shown.join('|').toStdString();
            EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("Cannot save the workbook \"%1\"").arg(x.ExportFile))) << shown.join('|').toStdString();
            EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("Excel 97-2003 workbooks (.xls) are written by LibreOffice (soffice), which is not installed")))
                << shown.join('|').toStdString();
            EXPECT_FALSE(QFileInfo::exists(x.ExportFile));
            continue;
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_EQ(WorkbookTypeOf(x.ExportFile), c.Type);
        EXPECT_EQ(ReadXlsx(x.ExportFile).Cell("B2"), QStringLiteral("a;b\"c"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no half file left";

    // an opened .xlsm stays one with its macros, saved in place or added to by a run
    const QString xlsm = dir.filePath(QStringLiteral("results.xlsm"));
    {
        TZipPackage p(xlsm, true);
        p.Put(QStringLiteral("xl/vbaProject.bin"), QByteArray("macros"));
        QString types = QString::fromUtf8(p.Part(QStringLiteral("[Content_Types].xml")));
        types.replace(QStringLiteral("</Types>"),
                      QStringLiteral("<Override PartName=\"/xl/vbaProject.bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/></Types>"));
        p.Put(QStringLiteral("[Content_Types].xml"), types.toUtf8());
        QString rels = QString::fromUtf8(p.Part(QStringLiteral("xl/_rels/workbook.xml.rels")));
        rels.replace(QStringLiteral("</Relationships>"),
                     QStringLiteral("<Relationship Id=\"rId99\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
                                    "Target=\"vbaProject.bin\"/></Relationships>"));
        p.Put(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8());
        p.Commit();
    }
    const auto hasMacros = [](const QString& File) {
        const TZipPackage p(File);
        return p.Has(QStringLiteral("xl/vbaProject.bin")) && p.Part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("vbaProject")
               && p.Part(QStringLiteral("[Content_Types].xml")).contains("vbaProject");
    };
    ASSERT_TRUE(x.OpenFile(false, xlsm));
    x.SetCellValue(2, 2, QStringLiteral("muutettu"));
    ASSERT_TRUE(x.SaveCloseFile(false, true));
    EXPECT_EQ(WorkbookTypeOf(xlsm), MacroBook);
    x.ExportFile = xlsm;
    x.SetOption(xleAddAsNewSheet, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    EXPECT_EQ(WorkbookTypeOf(xlsm), MacroBook);
    EXPECT_EQ(ReadSheetList(TZipPackage(xlsm)).size(), 2u);
    EXPECT_TRUE(hasMacros(xlsm));
    // saved under another name it takes that name's format, or none
    const QString copy = dir.filePath(QStringLiteral("copy.xlsx")), binary = dir.filePath(QStringLiteral("copy.xls"));
    ASSERT_TRUE(x.SaveCloseFile(false, true, copy));
    EXPECT_EQ(WorkbookTypeOf(copy), PlainBook);
    // (a workbook without macros keeps no macro project, as the application saves it)
    EXPECT_FALSE(TZipPackage(copy).Has(QStringLiteral("xl/vbaProject.bin")));
    EXPECT_FALSE(TZipPackage(copy).Part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("vbaProject"));
    EXPECT_FALSE(TZipPackage(copy).Part(QStringLiteral("[Content_Types].xml")).contains("/xl/vbaProject.bin"));
    EXPECT_EQ(ReadXlsx(copy).Cell("B2"), QStringLiteral("muutettu"));
    ASSERT_TRUE(x.OpenFile(false, xlsm));
    ASSERT_TRUE(x.SaveCloseFile(false, true, dir.filePath(QStringLiteral("copy.xlsm"))));
    EXPECT_EQ(WorkbookTypeOf(dir.filePath(QStringLiteral("copy.xlsm"))), MacroBook);
    EXPECT_TRUE(hasMacros(dir.filePath(QStringLiteral("copy.xlsm"))));
    QStringList shown;
    auto old = CollectBoxLines(shown);
    EXPECT_FALSE(x.SaveCloseFile(false, true, binary));
    // (a format given is taken as given: these need LibreOffice, the
    // binary workbook (50) has no writer here at all)
    for (int format : {-4143, 56, 6, 50})
        EXPECT_FALSE(x.SaveCloseFile(false, true, copy, format)) << format;
    SetModalHook(old);
    EXPECT_EQ(shown.count(QStringLiteral("MSExcel application error.")), 5) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("CSV files are written by LibreOffice"))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("Cannot save the workbook \"%1\" in file format 50: the program has no writer for that format. "
                                              "The file was not written.").arg(copy)))
        << shown.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(binary));
    EXPECT_EQ(WorkbookTypeOf(copy), PlainBook);
    ASSERT_TRUE(x.SaveCloseFile(true, true, copy, 52));
    EXPECT_EQ(WorkbookTypeOf(copy), MacroBook);
}

// A run into the file whose workbook the caller holds open takes that
// workbook, as the application hands back a workbook it has open: the
// caller's changes not yet saved stay and are saved with the run's sheet.
TEST_F(XlsxExport, ARunIntoTheOpenWorkbooksFileKeepsTheCallersChanges)
{
    const QString file = dir.filePath(QStringLiteral("club.xlsx"));
    MakeUserWorkbook(file);
    ASSERT_TRUE(x.OpenFile(false, file));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Runs")));
    x.SetCellValue(5, 1, QStringLiteral("lisätty"));
    x.Worksheet()->Name = QStringLiteral("Juoksut");
    auto d = MakeAwkwardTable();
    // the same file under another spelling of its path
    x.ExportFile = dir.path() + QStringLiteral("/./club.xlsx");
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Tulokset"))) << x.LastError().toStdString();
    TXlsxWorkbook book;
    book.Load(file);
    ASSERT_EQ(book.SheetCount(), 3);
    EXPECT_EQ(book.Sheet(0)->Name, QStringLiteral("Club"));
    EXPECT_EQ(book.Sheet(1)->Name, QStringLiteral("Juoksut"));
    EXPECT_EQ(book.Sheet(1)->Value(4, 0).toString(), QStringLiteral("lisätty"));
    EXPECT_EQ(book.Sheet(2)->Name, QStringLiteral("Tulokset"));
    EXPECT_EQ(book.Sheet(2)->Value(1, 1).toString(), QStringLiteral("a;b\"c"));
    // opened anew, a file on its own is read from the disk again
    x.Disconnect();
    ASSERT_TRUE(x.OpenFile(false, file));
    EXPECT_EQ(x.GetSheetsCount(), 3);
}

// A file's own sheet name the writer refuses (over 31 characters) goes to
// the writer under a stand-in, never under the name the writer would make
// up, which may be another changed sheet's ("Sheet1").
TEST_F(XlsxExport, AFilesOverLongSheetNameSavesBesideASheetNamedLikeTheWritersOwn)
{
    const QString file = dir.filePath(QStringLiteral("club.xlsx"));
    MakeUserWorkbook(file);
    const QString longName = QStringLiteral("Tulokset ja väliajat kaikilta rasteilta!");
    ASSERT_EQ(longName.size(), 40);
    {
        TZipPackage p(file, true);
        QString workbook = QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml")));
        workbook.replace(QStringLiteral("name=\"Club\""), QStringLiteral("name=\"%1\"").arg(longName));
        workbook.replace(QStringLiteral("name=\"Runs\""), QStringLiteral("name=\"Sheet1\""));
        p.Put(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
        p.Commit();
    }
    ASSERT_TRUE(x.OpenFile(false, file));
    ASSERT_TRUE(x.SelectSheet(false, longName));
    x.SetCellValue(20, 1, QStringLiteral("pitkä"));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Sheet1")));
    x.SetCellValue(20, 1, QStringLiteral("lyhyt"));
    QStringList shown;
    auto old = CollectBoxLines(shown);
    EXPECT_TRUE(x.SaveCloseFile(true, true));
    SetModalHook(old);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    TXlsxWorkbook book;
    book.Load(file);
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.Sheet(0)->Name, longName);
    EXPECT_EQ(book.Sheet(1)->Name, QStringLiteral("Sheet1"));
    EXPECT_EQ(book.Sheet(0)->Value(19, 0).toString(), QStringLiteral("pitkä"));
    EXPECT_EQ(book.Sheet(1)->Value(19, 0).toString(), QStringLiteral("lyhyt"));
}

// An existing CSV file opens as the application opens one: a sheet named
// after the file holding its records, a number as a number and every other
// field as its text (a code "007" keeps its zeros), whatever its byte order
// mark and line ends. Reading it needs no LibreOffice; saving it back as
// CSV does, and without it the save fails naming the file, which stays.
TEST_F(XlsxExport, AnExistingCsvFileOpensAsASheetOfItsValues)
{
    NoOffice noOffice;
    const QByteArray records[] = {"Nimi,Seura,Aika,Koodi", "\"Virtanen, \"\"Ville\"\"\nJr\",OK Ääkkönen,12.50,007", "Åberg,Sisu,42,-0.5"};
    struct Case {
        const char* Name;
        QByteArray Start, End;
    };
    for (const Case& c : {Case{"CR LF", "", "\r\n"}, Case{"LF with a byte order mark", "\xEF\xBB\xBF", "\n"}}) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QStringLiteral("Tulokset 2026.csv"));
        const QByteArray bytes = c.Start + records[0] + c.End + records[1] + c.End + records[2] + c.End;
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QStringList shown;
        auto old = CollectBoxLines(shown);
        ASSERT_TRUE(x.OpenFile(false, file)) << shown.join('|').toStdString();
        EXPECT_EQ(x.GetSheetsCount(), 1);
        EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Tulokset 2026"));
        EXPECT_EQ(x.GetCellValue(1, 1), QVariant(QStringLiteral("Nimi")));
        EXPECT_EQ(x.GetCellValue(2, 1), QVariant(QStringLiteral("Virtanen, \"Ville\"\nJr")));
        EXPECT_EQ(x.GetCellValue(2, 2), QVariant(QStringLiteral("OK Ääkkönen")));
        EXPECT_EQ(x.GetCellValue(2, 3), QVariant(12.5));
        EXPECT_EQ(x.GetCellValue(2, 4), QVariant(QStringLiteral("007")));
        EXPECT_EQ(x.GetCellValue(3, 1), QVariant(QStringLiteral("Åberg")));
        EXPECT_EQ(x.GetCellValue(3, 3), QVariant(42.0));
        EXPECT_EQ(x.GetCellValue(3, 4), QVariant(-0.5));
        EXPECT_TRUE(x.CopyUsedRangeToData());
        EXPECT_EQ(x.DataRowCount(), 3);
        EXPECT_EQ(x.DataColCount(), 4);
        x.SetCellValue(3, 2, QStringLiteral("Sisu ry"));
        EXPECT_FALSE(x.SaveCloseFile(true, true));
        SetModalHook(old);
        EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("Cannot save the workbook \"%1\"").arg(file))) << shown.join('|').toStdString();
        EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("CSV files are written by LibreOffice (soffice), which is not installed")))
            << shown.join('|').toStdString();
        EXPECT_EQ(ReadAll(file), bytes);
        x.Disconnect();
    }
}
