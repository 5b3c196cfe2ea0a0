// The spreadsheet export's data block and ranges over an open workbook:
// reading a sheet back, filling cells and named ranges, and the workbook
// surviving a save and a new open.
#include "components/base/rdlg.h"
#include "components/output/TrXLSExport.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxPartXml.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "tests/output/UserWorkbook.h"
#include "tests/output/XlsxReadBack.h"

#include <QDir>
#include <cmath>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

namespace {

// B3:D9 filled (row r, column c holds r * 10 + c), and a lone cell at F1.
void FillBlock(TrXLSExport& X)
{
    for (int r = 3; r <= 9; ++r)
        for (int c = 2; c <= 4; ++c)
            X.SetCellValue(r, c, r * 10 + c);
    X.SetCellValue(1, 6, QStringLiteral("yksin"));
}

// Answers every message box while it lives, counting them and keeping
// their lines.
class TShownBoxes {
public:
    TShownBoxes()
    {
        FOld = SetModalHook([this](TCustomForm* F) {
            ++Count;
            if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
                for (TrHTMLLabel* l : dlg->Lines)
                    Lines << l->Caption();
            return int(mrOk);
        });
    }
    ~TShownBoxes() { SetModalHook(FOld); }
    int Count = 0;
    QStringList Lines;

private:
    TModalHook FOld;
};

}  // namespace

TEST(XlsxRanges, UsedRangeAndCurrentRegionComeBackAsTheBlock)
{
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    FillBlock(x);
    ASSERT_TRUE(x.CopyUsedRangeToData());
    EXPECT_EQ(x.StartRow(), 1);
    EXPECT_EQ(x.StartCol(), 2);
    EXPECT_EQ(x.DataRowCount(), 9);
    EXPECT_EQ(x.DataColCount(), 5);
    EXPECT_EQ(x.Data(3, 1).toDouble(), 32.0);
    EXPECT_EQ(x.Data(1, 5).toString(), QStringLiteral("yksin"));
    EXPECT_FALSE(x.Data(1, 1).isValid());

    // without the lone cell the used range is B3:D9
    x.Worksheet()->Clear();
    for (int r = 3; r <= 9; ++r)
        for (int c = 2; c <= 4; ++c)
            x.SetCellValue(r, c, r * 10 + c);
    ASSERT_TRUE(x.CopyUsedRangeToData());
    EXPECT_EQ(x.StartRow(), 3);
    EXPECT_EQ(x.StartCol(), 2);
    EXPECT_EQ(x.DataRowCount(), 7);
    EXPECT_EQ(x.DataColCount(), 3);
    EXPECT_EQ(x.Range.Row, 3);

    // a start inside its region: a block of the region's size from the start cell
    x.SetStartRow(5);
    x.SetStartCol(3);
    ASSERT_TRUE(x.CopyCurrentRegionToData());
    EXPECT_EQ(x.DataRowCount(), 7);
    EXPECT_EQ(x.DataColCount(), 3);
    EXPECT_EQ(x.Data(1, 1).toDouble(), 53.0);
    EXPECT_FALSE(x.Data(7, 3).isValid());  // beyond the region's data

    // an empty block pasted writes empty cells over the rectangle
    x.SetDataSize(2, 2);
    ASSERT_TRUE(x.PasteDataToCells());
    EXPECT_FALSE(x.GetCellValue(5, 3).isValid());
    EXPECT_FALSE(x.GetCellValue(6, 4).isValid());
    EXPECT_EQ(x.GetCellValue(7, 4).toDouble(), 74.0);
    EXPECT_THROW(x.Data(3, 1), Exception);
}

TEST(XlsxRanges, NamedRangesAndSheetsSurviveSavingAndOpening)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("template.xlsx"));
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Maksut")));
    x.DefineRangeName(QStringLiteral("Summat"), 2, 2, 3, 1);
    x.SetRangeValue(QStringLiteral("Summat"), 12.5, QStringLiteral("0.00"));
    x.SetCellValue(1, 4, QDate(2026, 12, 10), QStringLiteral("d.m.yyyy"));
    ASSERT_TRUE(x.SelectSheet(false, QString(), 1));
    x.SetCellValue(1, 1, QStringLiteral("Etusivu"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    EXPECT_FALSE(x.AppOpened());

    ASSERT_TRUE(x.OpenFile(false, fn));
    EXPECT_EQ(x.GetSheetsCount(), 2);
    EXPECT_EQ(x.Workbook()->NameRef(QStringLiteral("summat")), QStringLiteral("Maksut!$B$2:$B$4"));
    // the name's sheet is activated before its range is taken
    QString summat = QStringLiteral("Maksut!Summat");
    ASSERT_TRUE(x.ActivateRangeSheet(summat));
    x.SetDataSizeFromRange(summat);
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Maksut"));
    EXPECT_EQ(x.StartRow(), 2);
    EXPECT_EQ(x.DataRowCount(), 3);
    ASSERT_TRUE(x.CopyCellsToData());
    EXPECT_EQ(x.Data(3, 1).toDouble(), 12.5);
    EXPECT_EQ(x.GetCellValue(1, 4).toDate(), QDate(2026, 12, 10));  // a date-formatted cell reads back as a date
    // an address with its sheet, and the sheet remembered
    x.RememberActiveSheet();
    QString name = QStringLiteral("Sheet1!A1");
    ASSERT_TRUE(x.ActivateRangeSheet(name));
    EXPECT_EQ(name, QStringLiteral("A1"));
    EXPECT_EQ(x.GetCellValue(1, 1).toString(), QStringLiteral("Etusivu"));
    x.SelectRememberSheet();
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Maksut"));
    // the clipboard carries cells as tab-separated lines
    x.SetStartRow(2);
    x.SetStartCol(2);
    ASSERT_TRUE(x.CopyCurrentRegionToClipboard());
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("12.5\r\n12.5\r\n12.5\r\n"));
    x.SetStartCol(4);
    ASSERT_TRUE(x.PasteClipboardToCells());
    EXPECT_EQ(x.GetCellValue(4, 4).toDouble(), 12.5);
    EXPECT_TRUE(x.DeleteSheet(true, QString()));
    EXPECT_EQ(x.GetSheetsCount(), 1);

    // errors are the application's errors, and nothing is left half done
    TShownBoxes boxes;
    // the workbook's last sheet stays, and the application says why
    EXPECT_FALSE(x.DeleteSheet(false, QStringLiteral("Maksut")));
    EXPECT_EQ(boxes.Count, 1);
    EXPECT_EQ(boxes.Lines.value(0), QStringLiteral("MSExcel application error."));
    EXPECT_TRUE(boxes.Lines.join(QLatin1Char('|')).contains(QStringLiteral("A workbook must contain at least one visible worksheet.")))
        << boxes.Lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(x.GetSheetsCount(), 1);
    boxes.Count = 0;
    x.SetRangeValue(QStringLiteral("EiOle"), 1);
    EXPECT_EQ(boxes.Count, 1);
    x.Disconnect();
    EXPECT_FALSE(x.CopyUsedRangeToData());
    EXPECT_EQ(boxes.Count, 2);
}

TEST(XlsxRanges, FormattingStepsAsOperations)
{
    QTemporaryDir dir;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.SetCellValue(1, 1, QStringLiteral("Nimi"));
    x.SetCellValue(2, 1, QStringLiteral("Hyvin pitkä juoksijan nimi"));
    x.SetCellValue(2, 2, 12.5);
    x.FormatCells(1, 1, 1, 2, QString(), QStringLiteral("Liberation Sans"), 12, cfOpt(TXLSCellFormat::cfBold));
    x.FormatCells(2, 2, 1, 1, QStringLiteral("0.00"), QString(), 0, cfOpt(TXLSCellFormat::cfNone));
    x.BorderCells(2, 1, 1, 2, 0, xlsDefaultColor, 2, 1);
    x.FreezePanes(1, 1);
    x.ColumnAutoFit(1, 20);
    x.SetPageZoom(75);
    x.SetWindowZoom(120);
    EXPECT_EQ(x.Range.RowCount, 1);
    EXPECT_EQ(x.ConvertDateFormat(QStringLiteral("dd/mm/yyyy")), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(x.GetShortDateFormat(), QStringLiteral("d.m.yyyy"));
    const QString fn = dir.filePath(QStringLiteral("formats.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const TXlsxReadBack r = ReadXlsx(fn);
    EXPECT_TRUE(r.Cells["A1"].Bold);
    EXPECT_TRUE(r.Cells["B1"].Bold);  // an empty cell takes the format too
    EXPECT_FALSE(r.Cells["A2"].Bold);
    EXPECT_EQ(r.Cells["B2"].NumFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(r.Cells["A2"].Border);
    EXPECT_NEAR(r.Widths.value(1), 20.0, 1.0);
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("xSplit=\"1\" ySplit=\"1\""))) << r.SheetXml.toStdString();
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("zoomScale=\"120\"")));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("scale=\"75\"")));
}

// A date column is fitted to the date as its format shows it, as the
// spreadsheet fits to the shown text, not to the stored value's long form.
TEST(XlsxRanges, AutoFitMeasuresDatesAsTheyAreShown)
{
    struct TCase {
        const char* Format;
        double Width;  // the shown text's length + 2
    };
    const TCase cases[] = {
        {"dd.mm.yyyy", 12},                   // 14.12.2026
        {"d.m.yyyy h:mm", 17},                // 14.12.2026 9:05
        {"[$-40B]yyyy\\-mm\\-dd;@", 12},      // 2026-12-14
        {"hh:mm:ss.000", 14},                 // 09:05:07.000
    };
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));
    for (const bool usedRange : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Format) + (usedRange ? " used range" : " column"));
            TrXLSExport x;
            ASSERT_TRUE(x.OpenFile(true, QString()));
            x.SetCellValue(1, 2, QVariant(when), QString::fromUtf8(c.Format));
            ASSERT_EQ(x.Worksheet()->Value(0, 1).metaType().id(), QMetaType::QDateTime);
            if (usedRange)
                x.UsedRangeAutoFit(0, 0, true, false);
            else
                x.ColumnAutoFit(2, 0);
            EXPECT_EQ(x.Worksheet()->ColumnWidth(1), c.Width);
        }
}

// A number column is fitted to the numbers as their formats show them (the
// program's separators, a negative section, literals, percents, colours and
// spaces of the code), not to the stored value.
TEST(XlsxRanges, AutoFitMeasuresNumbersAsTheyAreShown)
{
    struct TCase {
        double Value;
        const char* Format;
        const char* Shown;
    };
    const TCase cases[] = {
        {1234567.5, "#,##0.00", "1\u00A0234\u00A0567,50"},
        {-42, "0.00;(0.00)", "(42,00)"},
        {1.5, "0.000\\ \"km\"", "1,500 km"},
        {0.125, "0.0%", "12,5%"},
        {7, "[Red]0.00_)", "7,00 "},
        {123456789012.0, "", "123456789012"},
    };
    for (const bool usedRange : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Format) + (usedRange ? " used range" : " column"));
            TrXLSExport x;
            ASSERT_TRUE(x.OpenFile(true, QString()));
            x.SetCellValue(1, 2, c.Value, QString::fromUtf8(c.Format));
            if (usedRange)
                x.UsedRangeAutoFit(0, 0, true, false);
            else
                x.ColumnAutoFit(2, 0);
            EXPECT_EQ(x.Worksheet()->ColumnWidth(1), QString::fromUtf8(c.Shown).size() + 2);
        }
}

TEST(XlsxRanges, BorderEdgesColoursFitToPagesAndIconThresholds)
{
    QTemporaryDir dir;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int r = 1; r <= 4; ++r)
        x.SetCellValue(r, 1, r * 10.0);
    // the bottom edge of the block: red, medium, dashed (a medium dashed line)
    x.BorderCells(1, 1, 4, 1, 9, TColor(0x0000FF), -4138, -4115);
    x.SetPageZoom(0, 2, 1, 2);
    TIconSetSetting s;
    s.IconSetType = 12;
    s.UseThresholds = true;
    s.ThresholdValues[0] = 15;
    s.ThresholdValues[1] = 25;
    s.ThresholdValues[2] = 35;
    x.IconSetCells(1, 1, 4, 1, s);
    const QString fn = dir.filePath(QStringLiteral("edges.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const TXlsxReadBack r = ReadXlsx(fn);
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("<bottom style=\"mediumDashed\"><color rgb=\"FFFF0000\"/></bottom>")))
        << r.StylesXml.toStdString();
    EXPECT_FALSE(r.Cells["A1"].Border);  // only the last row has a line, at its bottom
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"))) << r.SheetXml.toStdString();
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("fitToHeight=\"2\"")));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("orientation=\"landscape\"")));
    EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<cfvo type=\"num\" val=\"15\" gte=\"1\"/><cfvo type=\"num\" val=\"25\" gte=\"1\"/>"
                                                   "<cfvo type=\"num\" val=\"35\" gte=\"1\"/></iconSet>")))
        << r.SheetXml.toStdString();
}

// The short date picture takes the locale's leading zeros, year digits and
// separator, always in the order day, month, year.
// Every icon set of the workbook's numbering is its own set, and takes as
// many thresholds as it has icons less one.
TEST(XlsxRanges, EachIconSetTypeGivesItsOwnSetAndThresholds)
{
    const QString names[] = {QString(),
                             QStringLiteral("3Arrows"),        QStringLiteral("3ArrowsGray"),    QStringLiteral("3Flags"),
                             QStringLiteral("3TrafficLights1"), QStringLiteral("3TrafficLights2"), QStringLiteral("3Signs"),
                             QStringLiteral("3Symbols"),       QStringLiteral("3Symbols2"),      QStringLiteral("4Arrows"),
                             QStringLiteral("4ArrowsGray"),    QStringLiteral("4RedToBlack"),    QStringLiteral("4Rating"),
                             QStringLiteral("4TrafficLights"), QStringLiteral("5Arrows"),        QStringLiteral("5ArrowsGray"),
                             QStringLiteral("5Rating"),        QStringLiteral("5Quarters"),      QStringLiteral("3Stars"),
                             QStringLiteral("3Triangles"),     QStringLiteral("5Boxes")};
    QTemporaryDir dir;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int type = 1; type <= 20; ++type) {
        for (int r = 1; r <= 5; ++r)
            x.SetCellValue(r, type, r * 10.0);
        TIconSetSetting s;
        s.IconSetType = type;
        s.UseThresholds = true;
        s.ThresholdValues[0] = 15;
        s.ThresholdValues[1] = 25;
        s.ThresholdValues[2] = 35;
        s.ThresholdValues[3] = 45;
        x.IconSetCells(1, type, 5, 1, s);
    }
    const QString fn = dir.filePath(QStringLiteral("icons.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const TXlsxReadBack r = ReadXlsx(fn);
    for (int type = 1; type <= 20; ++type) {
        const QString ref = TXlsxWorkbook::CellName(0, type - 1) + QLatin1Char(':') + TXlsxWorkbook::CellName(4, type - 1);
        const int icons = names[type].left(1).toInt();
        if (type >= 18) {
            // sets of the newer readers' own list: there alone, with their points
            EXPECT_FALSE(r.SheetXml.contains(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(ref))) << "type " << type;
            const int end = int(r.SheetXml.indexOf(QStringLiteral("<xm:sqref>%1</xm:sqref>").arg(ref)));
            ASSERT_GE(end, 0) << ref.toStdString();
            const int from = int(r.SheetXml.lastIndexOf(QStringLiteral("<x14:conditionalFormatting "), end));
            const QString block = r.SheetXml.mid(from, end - from);
            EXPECT_TRUE(block.contains(QStringLiteral("<x14:iconSet iconSet=\"%1\">").arg(names[type]))) << block.toStdString();
            EXPECT_EQ(int(block.count(QStringLiteral("<x14:cfvo "))), icons) << "type " << type;
            EXPECT_EQ(int(block.count(QStringLiteral("type=\"num\""))), icons - 1) << "type " << type;
            EXPECT_EQ(block.contains(QStringLiteral("<xm:f>45</xm:f>")), icons == 5) << "type " << type;
            continue;
        }
        const int from = int(r.SheetXml.indexOf(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(ref)));
        ASSERT_GE(from, 0) << ref.toStdString();
        const QString block = r.SheetXml.mid(from, r.SheetXml.indexOf(QStringLiteral("</conditionalFormatting>"), from) - from);
        // the set the reader assumes without a name is the workbook's fourth
        const QString name = block.contains(QStringLiteral("iconSet=\""))
                                 ? block.section(QStringLiteral("iconSet=\""), 1).section(QLatin1Char('"'), 0, 0)
                                 : QStringLiteral("3TrafficLights1");
        EXPECT_EQ(name, names[type]) << "type " << type;
        EXPECT_EQ(int(block.count(QStringLiteral("<cfvo "))), icons) << "type " << type;
        EXPECT_EQ(int(block.count(QStringLiteral("gte=\"1\""))), icons - 1) << "type " << type;
        EXPECT_EQ(block.contains(QStringLiteral("val=\"45\"")), icons == 5) << "type " << type;
    }
    QXmlStreamReader xml(r.SheetXml);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// Conditional formats over one block stand side by side: a data bar, a
// colour scale and icon sets of the newer readers' list or with thresholds
// each keep their own rule and points.
TEST(XlsxRanges, ConditionalFormatsOverOneBlockStandSideBySide)
{
    QTemporaryDir dir;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
            x.SetCellValue(r, c, r * 10.0);
    const auto icons = [](int Type, double First, double Second) {
        TIconSetSetting s;
        s.IconSetType = Type;
        s.UseThresholds = true;
        s.ThresholdValues[0] = First;
        s.ThresholdValues[1] = Second;
        return s;
    };
    // A: a data bar, then three stars
    x.DatabarCells(1, 1, 5, 1, TDatabarSetting());
    x.IconSetCells(1, 1, 5, 1, icons(18, 15, 35));
    // B: a colour scale, then two sets of three arrows with thresholds of their own
    x.ColorScaleCells(1, 2, 5, 1, TColorScaleSetting());
    x.IconSetCells(1, 2, 5, 1, icons(1, 12, 22));
    x.IconSetCells(1, 2, 5, 1, icons(3, 31, 41));
    // C: three triangles, then five boxes
    x.IconSetCells(1, 3, 5, 1, icons(19, 13, 23));
    x.IconSetCells(1, 3, 5, 1, icons(20, 14, 24));
    const QString fn = dir.filePath(QStringLiteral("side.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const QString xml = ReadXlsx(fn).SheetXml;
    const auto block = [&](const QString& Ref) {
        const int from = int(xml.indexOf(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(Ref)));
        return from < 0 ? QString() : xml.mid(from, xml.indexOf(QStringLiteral("</conditionalFormatting>"), from) - from);
    };
    const auto newer = [&](const QString& Ref) {
        QStringList sets;
        static const QRegularExpression item(QStringLiteral("<x14:conditionalFormatting[\\s>].*?</x14:conditionalFormatting>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        for (auto it = item.globalMatch(xml); it.hasNext();) {
            const QString one = it.next().captured(0);
            if (one.contains(QStringLiteral("<xm:sqref>%1</xm:sqref>").arg(Ref)) && one.contains(QStringLiteral("<x14:iconSet ")))
                sets << one;
        }
        return sets;
    };
    const QString a = block(QStringLiteral("A1:A5"));
    EXPECT_TRUE(a.contains(QStringLiteral("<cfRule type=\"dataBar\""))) << xml.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("iconSet"))) << a.toStdString();
    const QStringList stars = newer(QStringLiteral("A1:A5"));
    ASSERT_EQ(stars.size(), 1) << xml.toStdString();
    EXPECT_TRUE(stars[0].contains(QStringLiteral("iconSet=\"3Stars\"")));
    EXPECT_TRUE(stars[0].contains(QStringLiteral("<xm:f>15</xm:f></x14:cfvo><x14:cfvo type=\"num\"><xm:f>35</xm:f>"))) << stars[0].toStdString();

    const QString b = block(QStringLiteral("B1:B5"));
    EXPECT_TRUE(b.contains(QStringLiteral("<cfRule type=\"colorScale\""))) << b.toStdString();
    const int arrows = int(b.indexOf(QStringLiteral("iconSet=\"3Arrows\""))), flags = int(b.indexOf(QStringLiteral("iconSet=\"3Flags\"")));
    ASSERT_GE(arrows, 0) << b.toStdString();
    ASSERT_GT(flags, arrows) << b.toStdString();
    EXPECT_TRUE(b.mid(arrows, flags - arrows).contains(QStringLiteral("val=\"12\" gte=\"1\"/><cfvo type=\"num\" val=\"22\" gte=\"1\"/>")))
        << b.toStdString();
    EXPECT_TRUE(b.mid(flags).contains(QStringLiteral("val=\"31\" gte=\"1\"/><cfvo type=\"num\" val=\"41\" gte=\"1\"/>"))) << b.toStdString();

    EXPECT_TRUE(block(QStringLiteral("C1:C5")).isEmpty()) << xml.toStdString();
    const QStringList newerC = newer(QStringLiteral("C1:C5"));
    ASSERT_EQ(newerC.size(), 2) << xml.toStdString();
    EXPECT_TRUE(newerC.join(QString()).contains(QStringLiteral("iconSet=\"3Triangles\"")));
    EXPECT_TRUE(newerC.join(QString()).contains(QStringLiteral("iconSet=\"5Boxes\"")));
    EXPECT_TRUE(newerC.join(QString()).contains(QStringLiteral("<xm:f>13</xm:f>")));
    EXPECT_TRUE(newerC.join(QString()).contains(QStringLiteral("<xm:f>24</xm:f>")));
    QXmlStreamReader check(xml);
    while (!check.atEnd())
        check.readNext();
    EXPECT_FALSE(check.hasError()) << check.errorString().toStdString();
}

// A zoom outside 10 to 400 per cent is refused with the application's
// error, and the sheet's zoom and page set-up stay as they were; below 1
// the page zoom fits the sheet to pages instead.
TEST(XlsxRanges, AZoomOutsideItsRangeIsRefused)
{
    QTemporaryDir dir;
    TShownBoxes boxes;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.SetCellValue(1, 1, 1);
    x.SetPageZoom(0, 2, 1, 2);
    x.SetWindowZoom(150);
    for (const int zoom : {5, 9, 401, 1000}) {
        boxes.Lines.clear();
        x.SetPageZoom(zoom, 1, 1, 1);
        EXPECT_TRUE(boxes.Lines.contains(QStringLiteral("MSExcel application error."))) << zoom << boxes.Lines.join('|').toStdString();
        x.SetWindowZoom(zoom);
    }
    EXPECT_EQ(boxes.Count, 8);
    EXPECT_EQ(x.Worksheet()->WindowZoom, 150);
    EXPECT_EQ(x.Worksheet()->PrintZoom, 0);
    EXPECT_EQ(x.Worksheet()->FitTall, 2);
    EXPECT_EQ(x.Worksheet()->FitWide, 1);
    EXPECT_EQ(x.Worksheet()->Orientation, 2);
    const QString fn = dir.filePath(QStringLiteral("zoom.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const QString xml = ReadXlsx(fn).SheetXml;
    EXPECT_TRUE(xml.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("fitToHeight=\"2\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("orientation=\"landscape\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("zoomScale=\"150\""))) << xml.toStdString();
    // the ends of the range are zooms
    ASSERT_TRUE(x.OpenFile(true, QString()));
    boxes.Count = 0;
    x.SetPageZoom(10);
    x.SetWindowZoom(400);
    EXPECT_EQ(boxes.Count, 0);
    EXPECT_EQ(x.Worksheet()->PrintZoom, 10);
    EXPECT_EQ(x.Worksheet()->WindowZoom, 400);
}

TEST(XlsxRanges, ShortDatePictureFollowsTheLocale)
{
    struct TCase {
        const char* Short;
        char Sep;
        const char* Picture;
    };
    const TCase cases[] = {
        {"d.m.yyyy", '.', "d.m.yyyy"},
        {"dd.mm.yyyy", '.', "dd.mm.yyyy"},
        {"dd/MM/yy", '/', "dd/mm/yy"},
        {"mm/dd/yyyy", '/', "dd/mm/yyyy"},
    };
    const TFormatSettings saved = FormatSettings();
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (const TCase& c : cases) {
        FormatSettings().ShortDateFormat = QLatin1String(c.Short);
        FormatSettings().DateSeparator = QLatin1Char(c.Sep);
        EXPECT_EQ(x.GetShortDateFormat(), QLatin1String(c.Picture)) << c.Short;
    }
    FormatSettings() = saved;
}

// Sizes beyond what a workbook holds are refused with an error for the caller,
// not cut silently; the largest allowed sizes are taken.
TEST(XlsxRanges, SizesBeyondTheWorkbooksLimitsReachTheCaller)
{
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    EXPECT_THROW(x.SetColumnWidth(1, 300), Exception);
    EXPECT_THROW(x.SetRowHeight(1, 500), Exception);
    EXPECT_THROW(x.SetColumnWidth(1, -1), Exception);
    x.SetColumnWidth(2, 255);
    x.SetRowHeight(2, 409);
    EXPECT_EQ(x.Worksheet()->ColumnWidth(1), 255.0);
    EXPECT_EQ(x.Worksheet()->ColumnWidth(0), TXlsxSheet::DefaultColumnWidth);
}

// A Boolean value is a Boolean cell; sizing and bordering leave their errors
// to the caller instead of showing them.
TEST(XlsxRanges, BooleanCellsAndErrorsForTheCaller)
{
    int boxes = 0;
    auto old = SetModalHook([&](TCustomForm*) {
        ++boxes;
        return int(mrOk);
    });
    TrXLSExport x;
    EXPECT_THROW(x.SetColumnWidth(1, 10), Exception);
    EXPECT_THROW(x.SetRowHeight(1, 10), Exception);
    EXPECT_THROW(x.BorderCells(1, 1, 2, 2, 0, clBlack, 2, 1), Exception);
    EXPECT_EQ(boxes, 0);
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.SetCellValue(1, 1, true);
    x.SetCellValue(1, 2, false);
    // a cell address with a sheet: the active sheet's own, or the caller activates the other first
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Maksut")));
    x.SetRangeValue(QStringLiteral("Maksut!C3"), 7);
    EXPECT_EQ(boxes, 0);
    x.SetRangeValue(QStringLiteral("Sheet1!C3"), 8);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Maksut"));
    EXPECT_EQ(x.GetCellValue(3, 3).toDouble(), 7.0);
    ASSERT_TRUE(x.SelectSheet(false, QString(), 1));
    SetModalHook(old);
    for (const int col : {1, 2}) {
        const QVariant v = x.GetCellValue(1, col);
        EXPECT_EQ(v.typeId(), QMetaType::Bool) << col;
        EXPECT_EQ(v.toBool(), col == 1);
    }
}

// A value put into a cell keeps the cell's look (bold, borders, number
// format): only the value changes, as when a template's cells are filled.
TEST(XlsxRanges, AValueKeepsItsCellsLook)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("template.xlsx"));
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.FormatCells(1, 1, 1, 2, QStringLiteral("0.00"), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
        x.BorderCells(1, 1, 1, 2, 0, xlsDefaultColor, 2, 1);
        x.SetCellValue(1, 1, QStringLiteral("Otsikko"));
        x.SetCellValue(1, 2, 7.5);
        ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    }
    TXlsxReadBack r = ReadXlsx(fn);
    for (const char* cell : {"A1", "B1"}) {
        EXPECT_TRUE(r.Cells[QLatin1String(cell)].Bold) << cell;
        EXPECT_TRUE(r.Cells[QLatin1String(cell)].Border) << cell;
    }
    EXPECT_EQ(r.Cells["B1"].NumFormat, QStringLiteral("0.00"));

    // a cell of an opened workbook; a number format given with the value
    // replaces the cell's own and leaves the rest
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, fn));
    x.SetCellValue(1, 1, QStringLiteral("Tulokset"));
    x.SetCellValue(1, 2, 8.25, QStringLiteral("0.000"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    r = ReadXlsx(fn);
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("Tulokset"));
    for (const char* cell : {"A1", "B1"}) {
        EXPECT_TRUE(r.Cells[QLatin1String(cell)].Bold) << cell;
        EXPECT_TRUE(r.Cells[QLatin1String(cell)].Border) << cell;
    }
    EXPECT_EQ(r.Cells["B1"].NumFormat, QStringLiteral("0.000"));
}

// Saving under the workbook's own name, its file name alone in any case,
// saves it in place, not into the current folder.
TEST(XlsxRanges, SavingUnderTheWorkbooksOwnNameSavesItInPlace)
{
    QTemporaryDir dir, current;
    const QString fn = dir.filePath(QStringLiteral("club.xlsx"));
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    for (const char* name : {"club.xlsx", "CLUB.XLSX"}) {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
        ASSERT_TRUE(x.OpenFile(false, fn));
        x.SetCellValue(1, 1, QString::fromLatin1(name));
        EXPECT_TRUE(x.SaveCloseFile(true, true, QString::fromLatin1(name))) << name;
        EXPECT_EQ(ReadXlsx(fn).Cell("A1"), QString::fromLatin1(name));
        EXPECT_TRUE(QDir(current.path()).isEmpty()) << QDir(current.path()).entryList().join(QLatin1Char(' ')).toStdString();
    }
    QDir::setCurrent(here);
}

// A named range is a range of the target sheet: a name that points into
// another sheet is refused, and the caller's sheet stays the target of what
// it writes next. Once the caller activates the name's sheet, the name is
// filled there.
TEST(XlsxRanges, ANameIntoAnotherSheetLeavesTheCallersSheetTheTarget)
{
    TShownBoxes boxes;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Kansi")));
    x.DefineRangeName(QStringLiteral("EventName"), 2, 2, 1, 1);
    x.SetCellValue(2, 2, QStringLiteral("Kansi B2"));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Sheet1")));

    x.SetRangeValue(QStringLiteral("EventName"), QStringLiteral("Kevätrastit"));
    EXPECT_EQ(boxes.Count, 1);
    EXPECT_EQ(boxes.Lines.value(0), QStringLiteral("MSExcel application error."));
    EXPECT_THROW(x.SetDataSizeFromRange(QStringLiteral("EventName")), Exception);
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Sheet1"));
    // what the caller writes next goes to its own sheet
    x.SetCellValue(2, 2, QStringLiteral("Rata A"));
    x.SetStartRow(3);
    x.SetStartCol(2);
    x.SetDataSize(1, 1);
    x.Data(1, 1) = QStringLiteral("Rata B");
    ASSERT_TRUE(x.PasteDataToCells());
    EXPECT_EQ(x.GetCellValue(2, 2).toString(), QStringLiteral("Rata A"));
    EXPECT_EQ(x.GetCellValue(3, 2).toString(), QStringLiteral("Rata B"));

    // the name's own sheet activated first: the name is filled there
    QString name = QStringLiteral("Kansi!EventName");
    ASSERT_TRUE(x.ActivateRangeSheet(name));
    x.SetRangeValue(name, QStringLiteral("Kevätrastit"));
    x.SetDataSizeFromRange(QStringLiteral("Kansi!EventName"));
    EXPECT_EQ(boxes.Count, 1);
    EXPECT_EQ(x.StartRow(), 2);
    EXPECT_EQ(x.StartCol(), 2);
    EXPECT_EQ(x.GetCellValue(2, 2).toString(), QStringLiteral("Kevätrastit"));
    EXPECT_FALSE(x.GetCellValue(3, 2).isValid());
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Sheet1")));
    EXPECT_EQ(x.GetCellValue(2, 2).toString(), QStringLiteral("Rata A"));
}

// A cell of an opened workbook that the run formatted before giving it a
// value keeps the run's format in the saved file, whichever way the value
// comes; a cell the run never formatted keeps the file's style.
TEST(XlsxRanges, ACellFormattedBeforeItsValueKeepsTheFormat)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("template.xlsx"));
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        for (int row = 1; row <= 6; ++row)
            x.SetCellValue(row, 1, QStringLiteral("vanha"));
        x.FormatCells(6, 1, 1, 1, QString(), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
        ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    }
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, fn));
    x.FormatCells(1, 1, 1, 1, QString(), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
    x.SetCellValue(1, 1, QStringLiteral("Tulokset"));
    x.BorderCells(2, 1, 1, 1, 0, xlsDefaultColor, 2, 1);
    x.SetCellValue(2, 1, 12.5);
    x.SetCellValue(3, 1, 3.25, QStringLiteral("0.00"));
    x.SetCellValue(3, 1, 4.5);
    x.FormatCells(4, 1, 1, 1, QString(), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
    x.SetRangeValue(QStringLiteral("A4"), QStringLiteral("Sarja"));
    x.FormatCells(5, 1, 1, 1, QStringLiteral("0.0"), QString(), 0, cfOpt(TXLSCellFormat::cfNone));
    x.SetStartRow(5);
    x.SetStartCol(1);
    x.SetDataSize(1, 1);
    x.Data(1, 1) = 7.25;
    ASSERT_TRUE(x.PasteDataToCells());
    x.SetCellValue(6, 1, QStringLiteral("uusi"));  // never formatted by the run
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));

    const TXlsxReadBack r = ReadXlsx(fn);
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("Tulokset"));
    EXPECT_TRUE(r.Cells["A1"].Bold);
    EXPECT_TRUE(r.Cells["A2"].Border);
    EXPECT_EQ(r.Cells["A3"].NumFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(r.Cells["A4"].Bold);
    EXPECT_EQ(r.Cells["A5"].NumFormat, QStringLiteral("0.0"));
    EXPECT_EQ(r.Cell("A6"), QStringLiteral("uusi"));
    EXPECT_TRUE(r.Cells["A6"].Bold);
}

// A date given without a number format shows as a date in a cell that has
// no number format, and reads back as a date; a cell with a number format
// of its own keeps it.
TEST(XlsxRanges, ADateWithoutAFormatBecomesADateCell)
{
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = QStringLiteral("d.m.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("dates.xlsx"));
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.SetCellValue(1, 1, QStringLiteral("vanha"));
        x.SetCellValue(5, 1, 1.5, QStringLiteral("0.00"));
        ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    }
    const QDate day(2026, 12, 13);
    const QDateTime start(day, QTime(10, 30, 15));
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, fn));
    x.SetCellValue(1, 1, day);                                   // a General cell of the file
    x.SetCellValue(2, 1, QDateTime(day, QTime(0, 0)));           // a new cell, midnight
    x.SetRangeValue(QStringLiteral("A3"), start);                 // with a time of day
    x.SetStartRow(4);
    x.SetStartCol(1);
    x.SetDataSize(1, 1);
    x.Data(1, 1) = day;
    ASSERT_TRUE(x.PasteDataToCells());
    x.SetCellValue(5, 1, day);                                   // its own number format stays
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));

    const TXlsxReadBack r = ReadXlsx(fn);
    struct TCase {
        const char* Cell;
        const char* Format;
    };
    const TCase cases[] = {{"A1", "d.m.yyyy"}, {"A2", "d.m.yyyy"}, {"A3", "d.m.yyyy h:mm:ss"}, {"A4", "d.m.yyyy"}, {"A5", "0.00"}};
    for (const TCase& c : cases)
        EXPECT_EQ(r.Cells[QLatin1String(c.Cell)].NumFormat, QLatin1String(c.Format)) << c.Cell;
    FormatSettings() = saved;

    ASSERT_TRUE(x.OpenFile(false, fn));
    for (const int row : {1, 2, 4}) {
        const QVariant v = x.GetCellValue(row, 1);
        EXPECT_EQ(v.typeId(), QMetaType::QDateTime) << row;
        EXPECT_EQ(v.toDateTime(), QDateTime(day, QTime(0, 0))) << row;
    }
    EXPECT_EQ(x.GetCellValue(3, 1).toDateTime(), start);
    EXPECT_EQ(x.GetCellValue(5, 1).typeId(), QMetaType::Double);
}

// The results template with its guide sheet, opened; its message boxes
// answered and counted.
struct TOpenedResultsTemplate {
    TOpenedResultsTemplate()
    {
        MakeResultsTemplate(FileName, true);
        Opened = x.OpenFile(false, FileName);
    }
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("results.xlsx"));
    TShownBoxes boxes;
    TrXLSExport x;
    bool Opened = false;
};

// A name the opened file already has, defined again at another place, is
// saved at the place the run wrote to; the file's other names stay as they
// were, and a workbook name beside a sheet's own name of the same text is
// a name of its own.
TEST(XlsxRanges, ARedefinedNameIsSavedWhereTheRunPutIt)
{
    TOpenedResultsTemplate t;
    ASSERT_TRUE(t.Opened);
    TShownBoxes& boxes = t.boxes;
    TrXLSExport& x = t.x;
    const QString& fn = t.FileName;
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Ohje")));
    x.DefineRangeName(QStringLiteral("Guide"), 2, 2, 1, 1);
    x.SetRangeValue(QStringLiteral("Guide"), QStringLiteral("Lue tämä"));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Results")));
    x.DefineRangeName(QStringLiteral("Times"), 7, 1, 1, 2);
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    EXPECT_EQ(boxes.Count, 0);

    TXlsxWorkbook book;
    book.Load(fn);
    QStringList names;
    for (const TXlsxWorkbook::TDefinedName& d : book.DefinedNames)
        names << d.Name + QLatin1Char('=') + d.Ref;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Guide=Ohje!$B$2"), QStringLiteral("Results!Times=Results!$B$2:$B$5"),
                                  QStringLiteral("Times=Results!$A$7:$B$7")}))
        << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(book.Sheet(0)->Value(1, 1).toString(), QStringLiteral("Lue tämä"));
    EXPECT_EQ(book.Sheet(0)->Value(0, 0).toString(), QStringLiteral("Täytä tulokset"));
}

// A name local to a sheet is found on that sheet, plain and with the
// sheet's name before it; from another sheet it is no range of the target.
TEST(XlsxRanges, ASheetsOwnNameIsFoundOnItsSheetOnly)
{
    TOpenedResultsTemplate t;
    ASSERT_TRUE(t.Opened);
    TShownBoxes& boxes = t.boxes;
    TrXLSExport& x = t.x;
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Results")));
    x.SetRangeValue(QStringLiteral("Times"), 40.0);
    x.SetRangeValue(QStringLiteral("Results!Times"), 41.0, QStringLiteral("0.0"));
    EXPECT_EQ(boxes.Count, 0);
    for (int row = 2; row <= 5; ++row)
        EXPECT_EQ(x.GetCellValue(row, 2).toDouble(), 41.0) << row;
    for (const QString& name : {QStringLiteral("Times"), QStringLiteral("Results!Times")}) {
        x.SetDataSize(1, 1);
        x.SetDataSizeFromRange(name);
        EXPECT_EQ(x.StartRow(), 2) << name.toStdString();
        EXPECT_EQ(x.StartCol(), 2) << name.toStdString();
        EXPECT_EQ(x.DataRowCount(), 4) << name.toStdString();
        EXPECT_EQ(x.DataColCount(), 1) << name.toStdString();
    }

    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Ohje")));
    x.SetRangeValue(QStringLiteral("Times"), 1.0);
    x.SetRangeValue(QStringLiteral("Results!Times"), 1.0);
    EXPECT_EQ(boxes.Count, 2);
    EXPECT_EQ(boxes.Lines.count(QStringLiteral("MSExcel application error.")), 2) << boxes.Lines.join(QLatin1Char('|')).toStdString();
    EXPECT_THROW(x.SetDataSizeFromRange(QStringLiteral("Times")), Exception);
    EXPECT_THROW(x.SetDataSizeFromRange(QStringLiteral("Results!Times")), Exception);
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Ohje"));
    EXPECT_FALSE(x.GetCellValue(2, 2).isValid());
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Results")));
    EXPECT_EQ(x.GetCellValue(2, 2).toDouble(), 41.0);
}

// A sheet's own name that the run defines again, spelt with its sheet as a
// reference writes it or not, is saved as that sheet's name at the place the
// run wrote to: opened again, the name finds the new cells, and the file
// holds one definition of it. A new name of a sheet goes to that sheet.
TEST(XlsxRanges, ASheetsOwnNameDefinedByTheRunIsSavedOnItsSheet)
{
    TOpenedResultsTemplate t;
    ASSERT_TRUE(t.Opened);
    TrXLSExport& x = t.x;
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Results")));
    x.DefineRangeName(QStringLiteral("'Results'!Times"), 7, 1, 1, 2);
    x.SetRangeValue(QStringLiteral("Times"), 50.0);
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Ohje")));
    x.DefineRangeName(QStringLiteral("Ohje!Note"), 3, 1, 1, 1);
    x.SetRangeValue(QStringLiteral("Note"), QStringLiteral("Katso tulokset"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, t.FileName));
    EXPECT_EQ(t.boxes.Count, 0);

    const QString workbook = QString::fromUtf8(TZipPackage(t.FileName).Part(QStringLiteral("xl/workbook.xml")));
    static const QRegularExpression nameRe(QStringLiteral("<definedName [^>]*>[^<]*</definedName>"));
    QStringList defs;
    for (auto it = nameRe.globalMatch(workbook); it.hasNext();)
        defs << it.next().captured(0);
    defs.sort();
    EXPECT_EQ(defs, (QStringList{QStringLiteral("<definedName name=\"Guide\">Ohje!$A$1</definedName>"),
                                 QStringLiteral("<definedName name=\"Note\" localSheetId=\"0\">Ohje!$A$3</definedName>"),
                                 QStringLiteral("<definedName name=\"Times\" localSheetId=\"1\">Results!$A$7:$B$7</definedName>")}))
        << defs.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(x.OpenFile(false, t.FileName));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Results")));
    x.SetDataSizeFromRange(QStringLiteral("Times"));
    EXPECT_EQ(x.StartRow(), 7);
    EXPECT_EQ(x.StartCol(), 1);
    EXPECT_EQ(x.DataColCount(), 2);
    ASSERT_TRUE(x.CopyCellsToData());
    EXPECT_EQ(x.Data(1, 2).toDouble(), 50.0);
    EXPECT_EQ(x.GetCellValue(2, 2).toDouble(), 30.0);  // the old place keeps its time
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Ohje")));
    x.SetDataSizeFromRange(QStringLiteral("Note"));
    EXPECT_EQ(x.StartRow(), 3);
    EXPECT_EQ(t.boxes.Count, 0);
}

// A conditional format covers the block it is given, rows and columns, and
// the block becomes the current range; black is black, not the workbook
// writer's default colour.
TEST(XlsxRanges, ConditionalFormatsCoverTheirBlockInBlack)
{
    QTemporaryDir dir;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int r = 2; r <= 4; ++r)
        for (int c = 2; c <= 3; ++c)
            x.SetCellValue(r, c, r * c);
    TDatabarSetting bar;
    bar.FillColor = clBlack;
    bar.BorderColor = clBlack;
    x.DatabarCells(2, 2, 3, 2, bar);
    EXPECT_EQ(x.Range.Row, 2);
    EXPECT_EQ(x.Range.Col, 2);
    EXPECT_EQ(x.Range.RowCount, 3);
    EXPECT_EQ(x.Range.ColCount, 2);
    TColorScaleSetting scale;
    scale.MinColor = clBlack;
    scale.MaxColor = clWhite;
    x.ColorScaleCells(6, 1, 2, 3, scale);
    TIconSetSetting icons;
    icons.IconSetType = 1;
    x.IconSetCells(9, 1, 1, 4, icons);
    const QString fn = dir.filePath(QStringLiteral("blocks.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const TXlsxReadBack r = ReadXlsx(fn);
    for (const char* ref : {"B2:C4", "A6:C7", "A9:D9"})
        EXPECT_TRUE(r.SheetXml.contains(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(QLatin1String(ref))))
            << ref << " " << r.SheetXml.toStdString();
    const int bars = int(r.SheetXml.indexOf(QStringLiteral("<dataBar")));
    ASSERT_GE(bars, 0);
    EXPECT_TRUE(r.SheetXml.mid(bars, 200).contains(QStringLiteral("<color rgb=\"FF000000\"/>"))) << r.SheetXml.mid(bars, 300).toStdString();
    const int scales = int(r.SheetXml.indexOf(QStringLiteral("<colorScale")));
    ASSERT_GE(scales, 0);
    EXPECT_TRUE(r.SheetXml.mid(scales, 300).contains(QStringLiteral("<color rgb=\"FF000000\"/>"))) << r.SheetXml.mid(scales, 300).toStdString();
}

// DeleteSheet deletes the sheet whose name equals the one given, letter
// case included.
TEST(XlsxRanges, DeleteSheetTakesTheNameAsItIsWritten)
{
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Maksut")));
    ASSERT_TRUE(x.SelectSheet(false, QString(), 1));
    EXPECT_FALSE(x.DeleteSheet(false, QStringLiteral("maksut")));
    EXPECT_EQ(x.GetSheetsCount(), 2);
    EXPECT_TRUE(x.DeleteSheet(false, QStringLiteral("Maksut")));
    EXPECT_EQ(x.GetSheetsCount(), 1);
}

namespace {

// A workbook of the named sheets, each holding its own name in A1, saved
// with the sheet Active (from 0) shown.
void MakeNamedSheets(const QString& File, const QStringList& Names, int Active)
{
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.Worksheet()->Name = Names.front();
    for (const QString& name : Names.mid(1))
        ASSERT_TRUE(x.SelectSheet(true, name));
    for (int i = 0; i < Names.size(); ++i) {
        ASSERT_TRUE(x.SelectSheet(false, QString(), i + 1));
        x.SetCellValue(1, 1, Names[i]);
    }
    ASSERT_TRUE(x.SelectSheet(false, QString(), Active + 1));
    ASSERT_TRUE(x.SaveCloseFile(true, true, File));
}

}  // namespace

// The sheet remembered is the sheet itself: a sheet deleted before it does
// not make its neighbour the one selected again, and once it is deleted
// itself, selecting it again is the application's error and no other sheet
// takes its place.
TEST(XlsxRanges, TheRememberedSheetIsTheSheetItself)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheets.xlsx"));
    ASSERT_NO_FATAL_FAILURE(MakeNamedSheets(file, {QStringLiteral("Ohje"), QStringLiteral("Results"), QStringLiteral("Data")}, 1));
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, file));
    ASSERT_EQ(x.Worksheet()->Name, QStringLiteral("Results"));
    x.RememberActiveSheet();
    ASSERT_TRUE(x.DeleteSheet(false, QStringLiteral("Ohje")));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Data")));
    x.SelectRememberSheet();
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Results"));
    EXPECT_EQ(x.Workbook()->ActiveSheet, 0);
    x.SetCellValue(1, 1, QStringLiteral("written"));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Data")));
    EXPECT_EQ(x.GetCellValue(1, 1).toString(), QStringLiteral("Data"));

    // the remembered sheet deleted: the target stays where it is
    ASSERT_TRUE(x.DeleteSheet(false, QStringLiteral("Results")));
    TShownBoxes boxes;
    x.SelectRememberSheet();
    EXPECT_EQ(boxes.Count, 1);
    EXPECT_EQ(boxes.Lines.value(0), QStringLiteral("MSExcel application error."));
    EXPECT_EQ(x.Worksheet()->Name, QStringLiteral("Data"));
    EXPECT_EQ(x.GetCellValue(1, 1).toString(), QStringLiteral("Data"));
}

// The target deleted, there is none: each operation on the target fails
// with the application's error and writes over no other sheet, until the
// caller selects one.
TEST(XlsxRanges, DeletingTheTargetLeavesNoTarget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheets.xlsx"));
    ASSERT_NO_FATAL_FAILURE(MakeNamedSheets(file, {QStringLiteral("Summary"), QStringLiteral("Results"), QStringLiteral("Data")}, 1));
    // (those without a result of their own give false)
    const std::vector<std::pair<const char*, std::function<bool(TrXLSExport&)>>> operations = {
        {"SetCellValue", [](TrXLSExport& X) { X.SetCellValue(1, 1, QStringLiteral("over")); return false; }},
        {"SetRangeValue", [](TrXLSExport& X) { X.SetRangeValue(QStringLiteral("A1:B2"), QStringLiteral("over")); return false; }},
        {"PasteDataToCells",
         [](TrXLSExport& X) {
             X.SetDataSize(1, 1);
             X.Data(1, 1) = QStringLiteral("over");
             return X.PasteDataToCells();
         }},
        {"CopyUsedRangeToData", [](TrXLSExport& X) { return X.CopyUsedRangeToData(); }},
        {"DeleteSheet of every other", [](TrXLSExport& X) { return X.DeleteSheet(true, QString()); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        ASSERT_EQ(x.Worksheet()->Name, QStringLiteral("Results"));
        ASSERT_TRUE(x.DeleteSheet(false, QStringLiteral("Results")));
        EXPECT_EQ(x.GetSheetsCount(), 2);
        TShownBoxes boxes;
        EXPECT_FALSE(operation(x));
        EXPECT_EQ(boxes.Count, 1);
        EXPECT_EQ(boxes.Lines.value(0), QStringLiteral("MSExcel application error."));
        EXPECT_TRUE(boxes.Lines.join(QLatin1Char('|')).contains(QStringLiteral("The sheet was deleted from the workbook.")))
            << boxes.Lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(x.GetSheetsCount(), 2);
        for (const QString& sheet : {QStringLiteral("Summary"), QStringLiteral("Data")}) {
            ASSERT_TRUE(x.SelectSheet(false, sheet));
            EXPECT_EQ(x.GetCellValue(1, 1).toString(), sheet);
            EXPECT_FALSE(x.GetCellValue(2, 2).isValid());
        }
        // a sheet selected, the operations work again
        x.SetCellValue(3, 3, QStringLiteral("here"));
        EXPECT_EQ(x.GetCellValue(3, 3).toString(), QStringLiteral("here"));
    }
}

// Calling code holding the target through Worksheet() after deleting it
// gets the application's error at the line that writes into it, instead of
// writing into a sheet no workbook holds; reading it stays harmless, and
// the workbook saved afterwards holds nothing of the refused writes.
TEST(XlsxRanges, WritingThroughTheDeletedTargetRaises)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheets.xlsx"));
    ASSERT_NO_FATAL_FAILURE(MakeNamedSheets(file, {QStringLiteral("Summary"), QStringLiteral("Results"), QStringLiteral("Data")}, 1));
    const std::vector<std::pair<const char*, std::function<void(TXlsxSheet&)>>> writes = {
        {"SetText", [](TXlsxSheet& S) { S.SetText(1, 1, QStringLiteral("over")); }},
        {"SetNumber", [](TXlsxSheet& S) { S.SetNumber(1, 1, 42); }},
        {"SetBoolean", [](TXlsxSheet& S) { S.SetBoolean(1, 1, true); }},
        {"SetError", [](TXlsxSheet& S) { S.SetError(1, 1, QStringLiteral("#N/A")); }},
        {"SetFormula", [](TXlsxSheet& S) { S.SetFormula(1, 1, QStringLiteral("Data!A1"), std::nan("")); }},
        {"SetCellFormat", [](TXlsxSheet& S) { S.SetCellFormat(0, 0, -1); }},
        {"ForEachCell", [](TXlsxSheet& S) { S.ForEachCell(0, 0, 1, 1, [](TXlsxSheet::TCell& C) { C.Text = QStringLiteral("over"); }); }},
        {"Clear", [](TXlsxSheet& S) { S.Clear(); }},
        {"SetRowHeight", [](TXlsxSheet& S) { S.SetRowHeight(0, 40); }},
        {"SetColumnWidth", [](TXlsxSheet& S) { S.SetColumnWidth(0, 40); }},
        {"SetRowFormat", [](TXlsxSheet& S) { S.SetRowFormat(0, -1); }},
        {"SetColumnFormat", [](TXlsxSheet& S) { S.SetColumnFormat(0, -1); }},
        {"FreezeRows", [](TXlsxSheet& S) { S.FreezeRows(1); }},
        {"SetAutoFilter", [](TXlsxSheet& S) { S.SetAutoFilter(0, 0, 1, 1); }},
        {"AddImage", [](TXlsxSheet& S) { S.AddImage({}); }},
        {"Name", [](TXlsxSheet& S) { S.Name = QStringLiteral("Renamed"); }},
        {"WindowZoom", [](TXlsxSheet& S) { S.WindowZoom = 150; }},
        {"PrintZoom", [](TXlsxSheet& S) { S.PrintZoom = 80; }},
        {"FitWide", [](TXlsxSheet& S) { S.FitWide = 1; }},
        {"FitTall", [](TXlsxSheet& S) { S.FitTall = 2; }},
        {"Orientation", [](TXlsxSheet& S) { S.Orientation = 2; }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        TXlsxSheet* target = x.Worksheet();
        ASSERT_EQ(target->Name, QStringLiteral("Results"));
        ASSERT_TRUE(x.DeleteSheet(false, QStringLiteral("Results")));
        EXPECT_EQ(x.Worksheet(), target);
        try {
            write(*target);
            ADD_FAILURE() << "the write into the deleted sheet went through";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot change the sheet \"Results\". The sheet was deleted from the workbook."));
        }
        EXPECT_EQ(target->Name, QStringLiteral("Results"));
        EXPECT_EQ(target->Value(0, 0).toString(), QStringLiteral("Results"));
        EXPECT_EQ(int(target->WindowZoom) + target->PrintZoom + target->FitWide + target->FitTall + target->Orientation, 0);
        ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Data")));
        ASSERT_TRUE(x.SaveCloseFile(true, true, file));

        TrXLSExport back;
        ASSERT_TRUE(back.OpenFile(false, file));
        ASSERT_EQ(back.GetSheetsCount(), 2);
        for (const QString& sheet : {QStringLiteral("Summary"), QStringLiteral("Data")}) {
            ASSERT_TRUE(back.SelectSheet(false, sheet));
            ASSERT_TRUE(back.CopyUsedRangeToData());
            EXPECT_EQ(back.DataRowCount(), 1);
            EXPECT_EQ(back.DataColCount(), 1);
            EXPECT_EQ(back.GetCellValue(1, 1).toString(), sheet);
            EXPECT_EQ(back.Worksheet()->RowHeight(0), TXlsxSheet::DefaultRowHeight);
            EXPECT_EQ(back.Worksheet()->FrozenRows(), 0);
            EXPECT_EQ(back.Worksheet()->AutoFilter().FirstRow, -1);
        }
        ASSERT_TRUE(back.SaveCloseFile(true, false));
        ASSERT_NO_FATAL_FAILURE(MakeNamedSheets(file, {QStringLiteral("Summary"), QStringLiteral("Results"), QStringLiteral("Data")}, 1));
    }
}

// A sheet renamed through its Name: the formulas naming it follow at the
// assignment, so what calling code reads or copies next names the new name.
TEST(XlsxRanges, ARenameReachesTheFormulasAtOnce)
{
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.Worksheet()->Name = QStringLiteral("Runs");
    x.SetCellValue(2, 2, 42);
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Summary")));
    x.Worksheet()->SetFormula(0, 0, QStringLiteral("Runs!B2"), 42);
    TXlsxSheet* summary = x.Worksheet();
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Runs")));
    x.Worksheet()->Name = QStringLiteral("Results");
    EXPECT_EQ(summary->CellAt(0, 0)->Text, QStringLiteral("Results!B2"));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Summary")));
    x.SetStartRow(1);
    x.SetStartCol(1);
    x.SetDataSize(1, 1);
    ASSERT_TRUE(x.CopyCellsToClipboard());
    x.SetStartCol(2);
    ASSERT_TRUE(x.PasteClipboardToCells());
    ASSERT_NE(summary->CellAt(0, 1), nullptr);
    EXPECT_EQ(summary->CellAt(0, 1)->Text, QStringLiteral("Results!C2"));
}

// BorderCells draws the diagonals (5 down, 6 up) and the dash-dot kinds of
// line, thin or medium, as the workbook names them.
TEST(XlsxRanges, DiagonalsAndDashDotLines)
{
    constexpr int xlThin = 2, xlMedium = -4138, xlDash = -4115, xlDashDot = 4, xlDashDotDot = 5, xlSlantDashDot = 13;
    QTemporaryDir dir;
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.SetCellValue(2, 2, QStringLiteral("X"));
    x.BorderCells(2, 2, 1, 1, 5, clBlack, xlThin, xlDashDot);
    x.BorderCells(2, 2, 1, 1, 6, clBlack, xlThin, xlDashDot);
    x.BorderCells(4, 1, 1, 1, 7, clBlack, xlMedium, xlDashDotDot);
    x.BorderCells(4, 3, 1, 1, 8, clBlack, xlMedium, xlDash);
    x.BorderCells(4, 5, 1, 1, 9, clBlack, xlMedium, xlSlantDashDot);
    const QString fn = dir.filePath(QStringLiteral("lines.xlsx"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, fn));
    const TXlsxReadBack r = ReadXlsx(fn);
    static const QRegularExpression diagonal(QStringLiteral("<border diagonalUp=\"1\" diagonalDown=\"1\">.*<diagonal style=\"dashDot\">"));
    EXPECT_TRUE(r.StylesXml.contains(diagonal)) << r.StylesXml.toStdString();
    for (const char* line : {"<left style=\"mediumDashDotDot\">", "<top style=\"mediumDashed\">", "<bottom style=\"slantDashDot\">"})
        EXPECT_TRUE(r.StylesXml.contains(QLatin1String(line))) << line;
}

// Dates given to single cells, ranges and the data block are written as the
// format's serials, which count a 29 February 1900 (1 January 1900 is 1,
// 28 February 59, 1 March 61); a date before 1900 has none and goes in as
// its text. Opened again, the cells give the same dates back.
TEST(XlsxRanges, DatesOfEarly1900TakeTheFormatsSerials)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("days.xlsx"));
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    const QDate days[] = {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(1899, 12, 31), QDate(1900, 2, 15)};
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(true, QString()));
    t.SetCellValue(1, 1, days[0]);
    t.SetCellValue(2, 1, QDateTime(days[1], QTime(0, 0)));
    t.SetRangeValue(QStringLiteral("A3"), days[2]);
    t.SetRangeValue(QStringLiteral("A4"), days[3]);
    t.SetStartRow(5);
    t.SetDataSize(1, 1);
    t.Data(1, 1) = days[4];
    ASSERT_TRUE(t.PasteDataToCells(false));
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    const TXlsxReadBack r = ReadXlsx(file);
    const char* serials[] = {"1", "59", "61", "31.12.1899", "46"};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(r.Cell(QStringLiteral("A%1").arg(row)), QLatin1String(serials[row - 1])) << row;
    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    for (int row = 1; row <= 5; ++row) {
        const QVariant v = back.GetCellValue(row, 1);
        if (row == 4)
            EXPECT_EQ(v.toString(), QStringLiteral("31.12.1899"));
        else
            EXPECT_EQ(v.toDateTime(), QDateTime(days[row - 1], QTime(0, 0))) << row;
    }
    FormatSettings() = saved;
}

// Cells copied and pasted back keep their values, kinds and number formats,
// in the same workbook and in another one; a card number "007" stays a text.
TEST(XlsxRanges, CopiedCellsPasteBackAsTheyWere)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("kopio.xlsx"));
    const QString second = dir.filePath(QStringLiteral("toinen.xlsx"));
    const QDate day(2026, 12, 10);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.SetCellValue(1, 1, QStringLiteral("007"));
    x.SetCellValue(1, 2, day, QStringLiteral("d.m.yyyy"));
    x.SetCellValue(1, 3, true);
    x.SetCellValue(1, 4, 1234.5, QStringLiteral("#,##0.00"));
    x.SetStartRow(1);
    x.SetStartCol(1);
    ASSERT_TRUE(x.CopyCurrentRegionToClipboard());
    x.SetStartRow(3);
    ASSERT_TRUE(x.PasteClipboardToCells());
    TrXLSExport y;
    ASSERT_TRUE(y.OpenFile(true, QString()));
    y.SetStartRow(2);
    y.SetStartCol(2);
    ASSERT_TRUE(y.PasteClipboardToCells());
    ASSERT_TRUE(x.SaveCloseFile(true, true, first));
    ASSERT_TRUE(y.SaveCloseFile(true, true, second));

    struct TCase {
        QString File;
        int Row, Col;
        const char* Name;
    };
    for (const TCase& c : {TCase{first, 3, 1, "A3"}, TCase{second, 2, 2, "B2"}}) {
        TrXLSExport back;
        ASSERT_TRUE(back.OpenFile(false, c.File));
        const QVariant text = back.GetCellValue(c.Row, c.Col);
        EXPECT_EQ(text.typeId(), QMetaType::QString) << c.Name;
        EXPECT_EQ(text.toString(), QStringLiteral("007")) << c.Name;
        EXPECT_EQ(back.GetCellValue(c.Row, c.Col + 1).toDate(), day) << c.Name;
        const QVariant flag = back.GetCellValue(c.Row, c.Col + 2);
        EXPECT_EQ(flag.typeId(), QMetaType::Bool) << c.Name;
        EXPECT_TRUE(flag.toBool()) << c.Name;
        EXPECT_EQ(back.GetCellValue(c.Row, c.Col + 3).toDouble(), 1234.5) << c.Name;
        const TXlsxReadBack r = ReadXlsx(c.File);
        const QString row = QString::number(c.Row);
        const auto name = [&](int Col) { return QString(QLatin1Char(char('A' + Col - 1))) + row; };
        EXPECT_EQ(r.Cells[name(c.Col + 1)].NumFormat, QStringLiteral("d.m.yyyy")) << c.Name;
        EXPECT_EQ(r.Cells[name(c.Col + 3)].NumFormat, QStringLiteral("#,##0.00")) << c.Name;
    }

    // text another program put on the clipboard is read as typed
    Clipboard()->SetAsText(QStringLiteral("12\tnimi\r\n"));
    TrXLSExport z;
    ASSERT_TRUE(z.OpenFile(true, QString()));
    ASSERT_TRUE(z.PasteClipboardToCells());
    EXPECT_EQ(z.GetCellValue(1, 1).toDouble(), 12.0);
    EXPECT_EQ(z.GetCellValue(1, 2).toString(), QStringLiteral("nimi"));
}

// Text put on the clipboard by another program: only finite numbers written
// as the program writes numbers become numbers; "NaN", "inf" and the like are
// names and stay text, so the saved sheet holds them as typed.
TEST(XlsxRanges, PastedTextBecomesANumberOnlyWhenItIsOne)
{
    const TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = QLatin1Char(',');
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liitetty.xlsx"));
    const QStringList typed = {QStringLiteral("Nan"), QStringLiteral("INF"), QStringLiteral("-inf"),
                               QStringLiteral("NaN"), QStringLiteral("12,5"), QStringLiteral("1e3")};
    Clipboard()->SetAsText(typed.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    ASSERT_TRUE(x.PasteClipboardToCells());
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    FormatSettings() = saved;

    const TXlsxReadBack r = ReadXlsx(file);
    ASSERT_TRUE(r.Ok);
    for (int c = 0; c < 4; ++c) {
        const QString name = QString(QLatin1Char(char('A' + c))) + QStringLiteral("1");
        EXPECT_EQ(r.Cell(name), typed[c]) << name.toStdString();
        EXPECT_FALSE(r.SheetXml.contains(QStringLiteral("r=\"%1\"><v>").arg(name))) << name.toStdString();
    }
    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    EXPECT_EQ(back.GetCellValue(1, 1).typeId(), QMetaType::QString);
    EXPECT_EQ(back.GetCellValue(1, 5).toDouble(), 12.5);
    EXPECT_EQ(back.GetCellValue(1, 6).toDouble(), 1000.0);
}

// A text with a line break or another control character comes back from the
// file as it was written, not with the file's escapes in it.
TEST(XlsxRanges, ATextsControlCharactersComeBackAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rivit.xlsx"));
    const QString twoLines = QStringLiteral("rivi yksi\r\nrivi kaksi");
    const QString bell = QStringLiteral("kello") + QChar(7);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    x.SetCellValue(1, 1, twoLines);
    x.SetCellValue(1, 2, bell);
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));

    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    EXPECT_EQ(back.GetCellValue(1, 1).toString(), twoLines);
    EXPECT_EQ(back.GetCellValue(1, 2).toString(), bell);
    // written again into the opened file and read once more
    back.SetCellValue(2, 1, twoLines);
    ASSERT_TRUE(back.SaveCloseFile(true, true, file));
    TrXLSExport again;
    ASSERT_TRUE(again.OpenFile(false, file));
    EXPECT_EQ(again.GetCellValue(1, 1).toString(), twoLines);
    EXPECT_EQ(again.GetCellValue(2, 1).toString(), twoLines);
}

// Formulas copied and pasted go in as formulas, their relative references
// moved with them, even when their result is no longer known (a template's
// totals after the run changed the sheet).
TEST(XlsxRanges, CopiedFormulasPasteAsFormulas)
{
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("pohja.xlsx"));
    const QString file = dir.filePath(QStringLiteral("tulos.xlsx"));
    {
        TrXLSExport t;
        ASSERT_TRUE(t.OpenFile(true, QString()));
        for (int r = 1; r <= 3; ++r)
            t.SetCellValue(r, 1, r * 10);
        t.Worksheet()->SetFormula(3, 0, QStringLiteral("SUM(A1:A3)"), 60);
        t.Worksheet()->SetFormula(3, 1, QStringLiteral("$A$1*2"), 20);
        ASSERT_TRUE(t.SaveCloseFile(true, true, templ));
    }
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, templ));
    x.SetCellValue(2, 1, 25);  // the run fills the template: the totals' results no longer hold
    x.SetStartRow(1);
    x.SetStartCol(1);
    ASSERT_TRUE(x.CopyCurrentRegionToClipboard());
    x.SetStartCol(4);
    ASSERT_TRUE(x.PasteClipboardToCells());
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));

    const TXlsxReadBack r = ReadXlsx(file);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Cells.value(QStringLiteral("D4")).Formula, QStringLiteral("SUM(D1:D3)"));
    EXPECT_EQ(r.Cells.value(QStringLiteral("E4")).Formula, QStringLiteral("$A$1*2"));
    EXPECT_EQ(r.Cell(QStringLiteral("D2")), QStringLiteral("25"));
}

// Calling code colours a block of a sheet it fills with the export's own
// colouring rule: plain mode only where the colours are not the window's,
// value mode with the colour value; the default colours colour nothing.
TEST(XlsxRanges, RangesTakeTheColouringRule)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("varit.xlsx"));
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            x.SetCellValue(r, c, r * 10 + c);
    x.SetOption(xleSetBkColor, true);
    x.SetOption(xleSetFontColor, true);
    x.BkColor = clYellow;
    x.CellFont.SetColor(clBlue);
    x.CellFont.SetStyle(fsBold);
    x.SetRangeColors(1, 1, 2, 2, false);
    EXPECT_EQ(x.Range.RowCount, 2);
    EXPECT_EQ(x.Range.ColCount, 2);
    x.SetDefaultColors();
    EXPECT_EQ(x.BkColor, clWindow);
    x.SetRangeColors(3, 1, 1, 1, false);
    x.BkColor = clLime;  // a colour value
    x.SetRangeColors(3, 2, 1, 1, true);
    x.SetOption(xleSetBkColor, false);
    x.SetRangeColors(3, 3, 1, 1, true);
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));

    const TXlsxReadBack r = ReadXlsx(file);
    ASSERT_TRUE(r.Ok);
    struct TCase {
        const char* Cell;
        const char* Fill;
        bool Bold;
    };
    for (const TCase& c : {TCase{"A1", "FFFFFF00", true}, TCase{"B2", "FFFFFF00", true}, TCase{"C1", "", false},
                           TCase{"A3", "", false}, TCase{"B3", "FF00FF00", false}, TCase{"C3", "", false}}) {
        const TReadCell cell = r.Cells.value(QLatin1String(c.Cell));
        EXPECT_EQ(cell.Fill, QLatin1String(c.Fill)) << c.Cell;
        EXPECT_EQ(cell.Bold, c.Bold) << c.Cell;
    }
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("<color rgb=\"FF0000FF\"/>"))) << "the blue font";
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("<color rgb=\"FF00FF00\"/>"))) << "the colour value as the font colour";
}

// The date pictures follow the open application's day, month and year
// codes for calling code, while the sheet keeps the file's own d, m and y
// (a "TT" in a workbook would be text, not a day). With no workbook open
// there is no short date picture, and a field's format comes back as it is.
TEST(XlsxRanges, DatePicturesTakeTheApplicationsCodes)
{
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("paiva.xlsx"));
    TrXLSExport x;
    x.DayCode = QStringLiteral("T");
    x.MonthCode = QStringLiteral("M");
    x.YearCode = QStringLiteral("J");
    EXPECT_EQ(x.GetShortDateFormat(), QString());
    EXPECT_EQ(x.ConvertDateFormat(QStringLiteral("dd/mm/yyyy")), QStringLiteral("dd/mm/yyyy"));
    ASSERT_TRUE(x.OpenFile(true, QString()));
    EXPECT_EQ(x.GetShortDateFormat(), QStringLiteral("TT.MM.JJJJ"));
    EXPECT_EQ(x.ConvertDateFormat(QStringLiteral("dd/mm/yyyy")), QStringLiteral("TT.MM.JJJJ"));
    EXPECT_EQ(x.ConvertDateFormat(QString()), QString());
    x.SetCellValue(1, 1, QDate(2026, 12, 14));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    FormatSettings() = saved;
    EXPECT_EQ(ReadXlsx(file).Cells.value(QStringLiteral("A1")).NumFormat, QStringLiteral("dd.mm.yyyy"));
}

// A copied formula pasted after the cells it reads changed, or onto another
// sheet, has no result until a reader computes it: GetCellValue gives null,
// the file stores none and asks to recalculate. A result the program gave a
// formula goes when a cell the formula reads is written, and only then.
TEST(XlsxRanges, APastedFormulaCarriesNoStaleResult)
{
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("pohja.xlsx"));
    const QString file = dir.filePath(QStringLiteral("tulos.xlsx"));
    MakeCopiedTotalSheet(templ);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, templ));
    EXPECT_EQ(x.GetCellValue(4, 1).toDouble(), 60.0);
    ASSERT_TRUE(CopyTotalChangeAndPasteBack(x));
    EXPECT_FALSE(x.GetCellValue(4, 1).isValid()) << x.GetCellValue(4, 1).toString().toStdString();
    // another sheet's cells
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Toinen")));
    x.SetCellValue(1, 1, 1);
    ASSERT_TRUE(x.PasteClipboardToCells());
    EXPECT_EQ(x.Worksheet()->CellAt(3, 0)->Text, QStringLiteral("SUM(A1:A3)"));
    EXPECT_FALSE(x.GetCellValue(4, 1).isValid()) << x.GetCellValue(4, 1).toString().toStdString();
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));

    TZipPackage saved(file);
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        const QString xml = QString::fromUtf8(saved.Part(QLatin1String(part)));
        EXPECT_TRUE(xml.contains(QStringLiteral("<f>SUM(A1:A3)</f></c>"))) << part << "\n" << xml.toStdString();
    }
    EXPECT_TRUE(QString::fromUtf8(saved.Part(QStringLiteral("xl/workbook.xml"))).contains(QStringLiteral("fullCalcOnLoad=\"1\"")));
    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    EXPECT_FALSE(back.GetCellValue(4, 1).isValid());

    // a result given by the program: cells the formula does not read leave
    // it, a cell it reads takes it
    struct TCase {
        int Row, Col;
        bool Holds;
    };
    TrXLSExport y;
    ASSERT_TRUE(y.OpenFile(true, QString()));
    y.Worksheet()->SetFormula(4, 1, QStringLiteral("SUM(B1:B3)+$D$1"), 7);
    for (const TCase& c : {TCase{5, 3, true}, TCase{1, 3, true}, TCase{4, 2, true}, TCase{1, 4, false}}) {
        y.SetCellValue(c.Row, c.Col, 1);
        EXPECT_EQ(y.GetCellValue(5, 2).isValid(), c.Holds) << c.Row << "," << c.Col;
    }
    y.Worksheet()->SetFormula(4, 1, QStringLiteral("SUM(B1:B3)"), 7);
    y.SetCellValue(2, 2, 1);
    EXPECT_FALSE(y.GetCellValue(5, 2).isValid());
}

namespace {

// A formula written at (FromRow, FromCol), copied and pasted at (ToRow,
// ToCol): the formula the pasted cell holds; empty when a step failed.
QString PastedFormula(int FromRow, int FromCol, const QString& Formula, int ToRow, int ToCol)
{
    TrXLSExport x;
    if (!x.OpenFile(true, QString()))
        return QString();
    x.Worksheet()->SetFormula(FromRow - 1, FromCol - 1, Formula, std::nan(""));
    x.SetStartRow(FromRow);
    x.SetStartCol(FromCol);
    x.SetDataSize(1, 1);
    if (!x.CopyCellsToClipboard())
        return QString();
    x.SetStartRow(ToRow);
    x.SetStartCol(ToCol);
    if (!x.PasteClipboardToCells())
        return QString();
    const TXlsxSheet::TCell* pasted = x.Worksheet()->CellAt(ToRow - 1, ToCol - 1);
    return pasted ? pasted->Text : QString();
}

struct TPasteCase {
    int FromRow, FromCol;
    const char* Formula;
    int ToRow, ToCol;
    const char* Pasted;
};

void ExpectPasted(const std::vector<TPasteCase>& Cases)
{
    for (const TPasteCase& c : Cases)
        EXPECT_EQ(PastedFormula(c.FromRow, c.FromCol, QLatin1String(c.Formula), c.ToRow, c.ToCol), QLatin1String(c.Pasted))
            << c.Formula << " at " << c.ToRow << "," << c.ToCol;
}

}  // namespace

// A pasted formula's relative references move with it; one moved off the
// sheet, or a range with an end off it, becomes #REF!, as LibreOffice
// writes such a paste into the file.
TEST(XlsxRanges, ReferencesPastedOffTheSheetBecomeRefErrors)
{
    const std::vector<TPasteCase> cases = {
        {2, 2, "A1", 1, 1, "#REF!"},
        {4, 1, "SUM(A1:A3)", 1, 1, "SUM(#REF!)"},
        {4, 1, "SUM(A1:A3)", 2, 1, "SUM(#REF!)"},
        {4, 1, "SUM(A1:A3)+A3", 2, 1, "SUM(#REF!)+A1"},
        {3, 3, "B2+$A1+A$1+$A$1", 1, 1, "#REF!+#REF!+#REF!+$A$1"},
        {7, 6, "SUM(E6:F7)", 3, 1, "SUM(#REF!)"},
        {3, 3, "SUM($A1:B2)", 3, 2, "SUM($A1:A2)"},
        {3, 3, "A1&\"A1\"", 1, 1, "#REF!&\"A1\""},
        {6, 6, "Sheet1!D4", 2, 2, "#REF!"},
        {1, 1, "B2*'Muu lehti'!C3", 4, 5, "F5*'Muu lehti'!G6"},
        {1, 1, "SUM(A1048575:A1048576)", 2, 1, "SUM(#REF!)"},
        {1, 1, "XFD1+A1", 1, 2, "#REF!+B1"},
    };
    ExpectPasted(cases);
}

// Whole columns and whole rows move with a pasted formula as cells do: a
// column total pasted one column right totals the next column. What only
// looks like such a reference stays: texts in quotes, sheet names, function
// names with digits.
TEST(XlsxRanges, WholeColumnsAndRowsMoveWithAPastedFormula)
{
    const std::vector<TPasteCase> cases = {
        {1, 1, "SUM(B:B)", 1, 2, "SUM(C:C)"},
        {1, 1, "COUNTIF(B:B,B1)", 1, 2, "COUNTIF(C:C,C1)"},
        {1, 1, "SUM(B:B)", 5, 1, "SUM(B:B)"},
        {1, 1, "SUM(2:2)", 2, 1, "SUM(3:3)"},
        {1, 1, "SUM(2:2)", 1, 3, "SUM(2:2)"},
        {1, 1, "SUM($B:$B)+SUM(B:$D)+SUM(B:D)", 2, 3, "SUM($B:$B)+SUM(D:$D)+SUM(D:F)"},
        {1, 1, "SUM(2:5)+SUM($2:$5)+SUM(2:$5)", 3, 1, "SUM(4:7)+SUM($2:$5)+SUM(4:$5)"},
        {1, 1, "INDEX(A:C,1,2)+MATCH(5,3:3,0)", 2, 2, "INDEX(B:D,1,2)+MATCH(5,4:4,0)"},
        {1, 1, "SUM(Tulokset!B:B)+SUM('Muu lehti'!2:2)", 2, 2, "SUM(Tulokset!C:C)+SUM('Muu lehti'!3:3)"},
        {1, 2, "SUM(A:A)+B1", 1, 1, "SUM(#REF!)+A1"},
        {2, 1, "SUM(1:1)+A2", 1, 1, "SUM(#REF!)+A1"},
        {1, 1, "SUM(XFD:XFD)", 1, 2, "SUM(#REF!)"},
        {1, 1, "SUM(1048576:1048576)", 2, 1, "SUM(#REF!)"},
        {1, 1, "LOG10(B1)+ATAN2(1,2)", 1, 2, "LOG10(C1)+ATAN2(1,2)"},
        {1, 1, "\"B:B\"&\"2:2\"&TEXT(A1,\"h:mm\")", 2, 2, "\"B:B\"&\"2:2\"&TEXT(B2,\"h:mm\")"},
        {1, 1, "'Kausi 1:2'!A1+SUM('B:B'!B:B)", 2, 2, "'Kausi 1:2'!B2+SUM('B:B'!C:C)"},
        {1, 1, "'Kausi 1:2'!Osuus+A1", 2, 2, "'Kausi 1:2'!Osuus+B2"},
    };
    ExpectPasted(cases);
}

// After a paste the current range is the start cell; the filter the paste
// sets covers the filled block around it, as a filter set on one cell does.
TEST(XlsxRanges, PasteLeavesTheStartCellAsTheRangeAndFiltersItsBlock)
{
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            x.SetCellValue(r, c, r * 10 + c);
    x.SetStartRow(1);
    x.SetStartCol(1);
    x.SetDataSize(3, 3);
    ASSERT_TRUE(x.CopyCellsToClipboard());
    x.SetStartRow(2);
    x.SetStartCol(5);
    ASSERT_TRUE(x.PasteClipboardToCells(true));
    EXPECT_EQ(x.Range.Row, 2);
    EXPECT_EQ(x.Range.Col, 5);
    EXPECT_EQ(x.Range.RowCount, 1);
    EXPECT_EQ(x.Range.ColCount, 1);
    const TXlsxSheet::TArea& f = x.Worksheet()->AutoFilter();
    EXPECT_EQ(f.FirstRow, 1);
    EXPECT_EQ(f.FirstCol, 4);
    EXPECT_EQ(f.LastRow, 3);
    EXPECT_EQ(f.LastCol, 6);
    // text from another program likewise
    Clipboard()->SetAsText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    x.SetStartRow(6);
    x.SetStartCol(1);
    ASSERT_TRUE(x.PasteClipboardToCells(true));
    EXPECT_EQ(x.Range.Row, 6);
    EXPECT_EQ(x.Range.RowCount, 1);
    EXPECT_EQ(x.Range.ColCount, 1);
    EXPECT_EQ(x.Worksheet()->AutoFilter().FirstRow, 5);
    EXPECT_EQ(x.Worksheet()->AutoFilter().LastRow, 6);
    EXPECT_EQ(x.Worksheet()->AutoFilter().LastCol, 1);
}

// A text within the cell limit is stored whole, also when the file spells
// it longer (each "_xHHHH_" in it stored six characters longer, a carriage
// return as such a sequence): written into a new workbook, and into an
// opened one saved again, it reads back as it was, and the save succeeds. A
// text beyond the limit keeps its start and ends in the cut mark.
TEST(XlsxRanges, TextsNearTheLimitFitWithTheirEscapes)
{
    const int most = TXlsxSheet::MaxTextLength;
    const QString seq = QStringLiteral("_x0041_");
    const QString cases[] = {
        QString(most - 13, QLatin1Char('a')) + seq,                  // stored 32767 characters
        QString(most - 7, QLatin1Char('a')) + seq,                   // 32767 characters, stored 32773
        seq.repeated(most / 7),                                      // stored twice as long
        QStringLiteral("_x0041").repeated(most / 6) + QLatin1Char('_'),  // the sequences share their underscores
        QString(most - 12, QLatin1Char('c')) + QStringLiteral("&<\r>") + seq,
        QString(most + 5, QLatin1Char('b')),
    };
    const auto expected = [&](const QString& Text) {
        return Text.size() <= most ? Text : Text.left(most - TXlsxSheet::CutMark.size()) + TXlsxSheet::CutMark;
    };
    const int count = int(std::size(cases));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pitka.xlsx"));
    TShownBoxes boxes;
    const auto write = [&](TrXLSExport& X, int Col) {
        for (int r = 1; r <= count; ++r) {
            X.SetCellValue(r, Col, cases[r - 1]);
            EXPECT_EQ(X.GetCellValue(r, Col).toString(), expected(cases[r - 1])) << r << "," << Col;
        }
        ASSERT_TRUE(X.SaveCloseFile(true, true, file));
        EXPECT_EQ(boxes.Count, 0) << boxes.Lines.join(QLatin1Char('|')).toStdString();
    };
    const auto expectBack = [&](int Cols) {
        TrXLSExport back;
        ASSERT_TRUE(back.OpenFile(false, file));
        for (int c = 1; c <= Cols; ++c)
            for (int r = 1; r <= count; ++r)
                EXPECT_EQ(back.GetCellValue(r, c).toString(), expected(cases[r - 1])) << r << "," << c;
    };
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        write(x, 1);
    }
    expectBack(1);
    {
        // saved into the opened file: the merge takes the new cells' texts
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        write(x, 2);
    }
    expectBack(2);
}

// An error value read from a file comes back as an error value, its text
// what the sheet shows; copied and pasted, or read into the data block and
// pasted from it, it stays an error value, and the saved file holds it as
// one.
TEST(XlsxRanges, ErrorValuesPasteAsErrorValues)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("virheet.xlsx"));
    MakeErrorValuesSheet(file);
    TrXLSExport x;
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.OpenFile(false, file));
    const QVariant na = x.GetCellValue(1, 1);
    ASSERT_EQ(na.metaType(), QMetaType::fromType<TXlsxError>()) << na.typeName();
    EXPECT_EQ(na.toString(), QStringLiteral("#N/A"));
    EXPECT_EQ(na.value<TXlsxError>().Code(), 2042);
    EXPECT_EQ(x.GetCellValue(2, 1).value<TXlsxError>().Code(), 2007);
    ASSERT_TRUE(CopyAndPasteErrorValues(x));
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("#N/A\r\n#DIV/0!\r\n5\r\n"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    const QString xml = QString::fromUtf8(TZipPackage(file).Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    const auto holds = [&](int Row, int Col, const QString& Error) {
        const QString cell = QStringLiteral("<c r=\"%1\"[^>]* t=\"e\"[^>]*><v>%2</v></c>").arg(TXlsxWorkbook::CellName(Row, Col), Error);
        return xml.contains(QRegularExpression(cell));
    };
    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    for (const int col : {3, 5}) {
        EXPECT_TRUE(holds(0, col - 1, QStringLiteral("#N/A"))) << col << "\n" << xml.toStdString();
        EXPECT_TRUE(holds(1, col - 1, QStringLiteral("#DIV/0!"))) << col;
        EXPECT_EQ(back.GetCellValue(1, col), QVariant::fromValue(TXlsxError{QStringLiteral("#N/A")})) << col;
        EXPECT_EQ(back.GetCellValue(2, col), QVariant::fromValue(TXlsxError{QStringLiteral("#DIV/0!")})) << col;
        EXPECT_EQ(back.GetCellValue(3, col), QVariant(5.0)) << col;
    }
}

// Formula results of every kind the program holds go into the workbook it
// saves: a new one written whole, and an opened one whose renamed sheet
// they are written into, merged into its file. Text, Boolean and error
// results read back as they were before the save.
TEST(XlsxRanges, FormulaResultsOfEveryKindAreStoredWhenTheWorkbookIsWrittenWhole)
{
    using TResultKind = TXlsxSheet::TResultKind;
    struct TCase {
        const char* Formula;
        TResultKind Kind;
        double Number;
        const char* Result;
        QVariant Read;
        const char* Stored;  // the cell as the file holds it
    };
    const TCase cases[] = {
        {"\"A\"&\"B\"", TResultKind::Text, 0, "AB", QStringLiteral("AB"), "t=\"str\"><f>\"A\"&amp;\"B\"</f><v>AB</v>"},
        {"\"_x0041_\"", TResultKind::Text, 0, "_x0041_", QStringLiteral("_x0041_"), "<v>_x005F_x0041_</v>"},
        {"1>0", TResultKind::Boolean, 1, "", true, "t=\"b\"><f>1&gt;0</f><v>1</v>"},
        {"1<0", TResultKind::Boolean, 0, "", false, "t=\"b\"><f>1&lt;0</f><v>0</v>"},
        {"1/0", TResultKind::Error, 0, "#DIV/0!", QVariant::fromValue(TXlsxError{QStringLiteral("#DIV/0!")}), "t=\"e\"><f>1/0</f><v>#DIV/0!</v>"},
        {"NA()", TResultKind::Error, 0, "#N/A", QVariant::fromValue(TXlsxError{QStringLiteral("#N/A")}), "t=\"e\"><f>NA()</f><v>#N/A</v>"},
        {"2*3", TResultKind::Number, 6, "", 6.0, "<f>2*3</f><v>6</v>"},
        {"LEFT(\"a\",0)", TResultKind::Text, 0, "", QString(QLatin1String("")), "t=\"str\"><f>LEFT(\"a\",0)</f><v></v>"},
    };
    const int count = int(std::size(cases));
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("uusi.xlsx"));
    const QString second = dir.filePath(QStringLiteral("nimetty.xlsx"));
    const auto same = [](const QVariant& Got, const QVariant& Want) { return Got.typeId() == Want.typeId() && Got == Want; };
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        for (int i = 0; i < count; ++i)
            x.Worksheet()->SetFormula(i, 0, QLatin1String(cases[i].Formula), cases[i].Kind, cases[i].Number,
                                      QLatin1String(cases[i].Result));
        ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Toinen")));
        x.SetCellValue(1, 1, 1);
        ASSERT_TRUE(x.SaveCloseFile(true, true, first));
    }
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, first));
        ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Toinen")));
        x.Worksheet()->Name = QStringLiteral("Kolmas");
        for (int i = 0; i < count; ++i)
            x.Worksheet()->SetFormula(i, 0, QLatin1String(cases[i].Formula), cases[i].Kind, cases[i].Number,
                                      QLatin1String(cases[i].Result));
        ASSERT_TRUE(x.SaveCloseFile(true, true, second));
    }
    for (const QString& file : {first, second}) {
        // the new workbook's first sheet, the opened one's renamed second
        const int sheet = file == first ? 0 : 1;
        TZipPackage package(file);
        const TXlsxSheetEntry entry = ReadSheetList(package).at(size_t(sheet));
        EXPECT_EQ(entry.Name, file == first ? QStringLiteral("Sheet1") : QStringLiteral("Kolmas"));
        const QString xml = QString::fromUtf8(package.Part(entry.Part));
        TrXLSExport back;
        ASSERT_TRUE(back.OpenFile(false, file));
        ASSERT_TRUE(back.SelectSheet(false, QString(), sheet + 1));
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(xml.contains(QLatin1String(cases[i].Stored))) << cases[i].Formula << "\n" << xml.toStdString();
            const QVariant got = back.GetCellValue(i + 1, 1);
            EXPECT_TRUE(same(got, cases[i].Read)) << file.toStdString() << " " << cases[i].Formula << ": " << got.typeName() << " "
                                                  << got.toString().toStdString();
        }
    }
}
