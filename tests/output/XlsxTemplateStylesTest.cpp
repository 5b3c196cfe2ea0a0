// Cells of an opened workbook that the program writes or formats keep the
// look the file gave them: their own style, or for a cell without an
// element of its own the style of its row or column. Only what a step sets
// changes; the rest of the style (alignment, indent, rotation,
// strike-through, patterns) is the file's. The styles are read back from
// the saved package itself.

#include "components/output/TrXLSExport.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/UserWorkbook.h"
#include "tests/output/XlsxReadBack.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One cell of a saved workbook's first sheet: its element, and the cell
// style it names with that style's font, fill, border and number format.
struct TCellStyle {
    QString Cell, Xf, Font, Fill, Border, NumFormat;
};

// The elements <Tag ...> of the first <Section> of a part, each whole.
QStringList ElementsIn(const QString& Xml, const QString& Section, const QString& Tag)
{
    const QRegularExpression section(QStringLiteral("<%1[\\s>].*?</%1>").arg(Section), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression element(QStringLiteral("<%1(?:\\s[^>]*?)?(?:/>|>.*?</%1>)").arg(Tag), QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    const QString inside = section.match(Xml).captured(0);
    for (auto it = element.globalMatch(inside); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

// The value of an attribute in the start tag of an element.
QString AttrOf(const QString& Element, const char* Name)
{
    const QString tag = Element.left(Element.indexOf(QLatin1Char('>')) + 1);
    return QRegularExpression(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QLatin1String(Name))).match(tag).captured(1);
}

TCellStyle StyleOf(const QString& File, const QString& Name)
{
    TZipPackage p(File);
    const QString sheet = QString::fromUtf8(p.Part(ReadSheetList(p).front().Part));
    const QString styles = QString::fromUtf8(p.Part(QStringLiteral("xl/styles.xml")));
    TCellStyle out;
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*?(?:/>|>.*?</c>)").arg(Name));
    out.Cell = cell.match(sheet).captured(0);
    out.Xf = ElementsIn(styles, QStringLiteral("cellXfs"), QStringLiteral("xf")).value(AttrOf(out.Cell, "s").toInt());
    const auto piece = [&](const char* Section, const char* Tag, const char* Id) {
        return ElementsIn(styles, QLatin1String(Section), QLatin1String(Tag)).value(AttrOf(out.Xf, Id).toInt());
    };
    out.Font = piece("fonts", "font", "fontId");
    out.Fill = piece("fills", "fill", "fillId");
    out.Border = piece("borders", "border", "borderId");
    const QString id = AttrOf(out.Xf, "numFmtId");
    out.NumFormat = QStringLiteral("builtin:") + id;
    for (const QString& f : ElementsIn(styles, QStringLiteral("numFmts"), QStringLiteral("numFmt")))
        if (AttrOf(f, "numFmtId") == id)
            out.NumFormat = AttrOf(f, "formatCode");
    return out;
}

// What one case expects of a cell: texts its element and each piece of its
// style hold (the number format as a part of its code), and texts the
// element and the font must not hold.
struct TExpected {
    QStringList Cell = {}, Xf = {}, Font = {}, Fill = {}, Border = {};
    QString NumFormat = {};
    QStringList NotInCell = {}, NotInFont = {};
};

void ExpectStyle(const TCellStyle& S, const TExpected& E)
{
    const auto has = [](const QString& Piece, const QStringList& Texts, bool Holds) {
        for (const QString& t : Texts) {
            EXPECT_EQ(Piece.contains(t), Holds) << t.toStdString() << (Holds ? " not in " : " in ") << Piece.toStdString();
        }
    };
    has(S.Cell, E.Cell, true);
    has(S.Cell, E.NotInCell, false);
    has(S.Xf, E.Xf, true);
    has(S.Font, E.Font, true);
    has(S.Font, E.NotInFont, false);
    has(S.Fill, E.Fill, true);
    has(S.Border, E.Border, true);
    if (!E.NumFormat.isEmpty()) {
        EXPECT_TRUE(S.NumFormat.contains(E.NumFormat)) << S.NumFormat.toStdString();
    }
}

struct TStep {
    const char* Name;
    std::function<void(TrXLSExport&)> Run;
    const char* Cell;
    TExpected Expected;
};

// Opens the workbook that Make writes, runs each step on a fresh copy,
// saves, and compares the cell's style.
void RunSteps(void (*Make)(const QString&), const std::vector<TStep>& Steps)
{
    QTemporaryDir dir;
    for (const TStep& step : Steps) {
        SCOPED_TRACE(step.Name);
        const QString file = dir.filePath(QStringLiteral("template.xlsx"));
        QFile::remove(file);
        Make(file);
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        step.Run(x);
        ASSERT_TRUE(x.SaveCloseFile(true, true, file));
        const TCellStyle s = StyleOf(file, QString::fromLatin1(step.Cell));
        ASSERT_FALSE(s.Cell.isEmpty()) << step.Cell;
        ExpectStyle(s, step.Expected);
    }
}

const QString Yellow = QStringLiteral("rgb=\"FFFFFF00\"");
const QString Grey = QStringLiteral("rgb=\"FFC0C0C0\"");

}  // namespace

// Each step sets part of a template cell's format: that part changes, the
// rest of the cell's style is the file's, also what the program does not
// read itself. An emptied cell keeps its style and loses its value.
TEST(XlsxTemplateStyles, PartialFormatsKeepTheRestOfATemplateCellsStyle)
{
    // the formats by their own names, as calling code writes them
    const TXLSCellFormats bold = cfBold, none = cfNone;
    RunSteps(MakeStartListSheet,
             {{"bold over a centred cell", [&](TrXLSExport& x) { x.FormatCells(1, 1, 1, 1, QString(), QString(), 0, bold); }, "A1",
               {.Cell = {QStringLiteral("Start list")}, .Xf = {QStringLiteral("horizontal=\"center\"")}, .Font = {QStringLiteral("<b/>")}}},
              {"lines round a right-aligned, indented cell", [](TrXLSExport& x) { x.BorderCells(2, 1, 1, 1, 0, xlsDefaultColor, 2, 1); },
               "A2",
               {.Xf = {QStringLiteral("horizontal=\"right\""), QStringLiteral("indent=\"2\"")},
                .Border = {QStringLiteral("<left style=\"thin\""), QStringLiteral("<right style=\"thin\""),
                           QStringLiteral("<top style=\"thin\""), QStringLiteral("<bottom style=\"thin\"")}}},
              {"a value with a number format in a turned cell",
               [](TrXLSExport& x) { x.SetCellValue(3, 1, 2.5, QStringLiteral("0.00")); }, "A3",
               {.Cell = {QStringLiteral("<v>2.5</v>")}, .Xf = {QStringLiteral("textRotation=\"45\"")}, .NumFormat = QStringLiteral("0.00")}},
              {"a date in a struck-through cell", [](TrXLSExport& x) { x.SetCellValue(4, 1, QDate(2026, 12, 13)); }, "A4",
               {.Font = {QStringLiteral("<strike")}, .NumFormat = QStringLiteral("yy")}},
              {"a font over a pattern fill",
               [&](TrXLSExport& x) { x.FormatCells(5, 1, 1, 1, QString(), QStringLiteral("Arial"), 14, none); }, "A5",
               {.Font = {QStringLiteral("<name val=\"Arial\"/>"), QStringLiteral("<sz val=\"14\"/>")},
                .Fill = {QStringLiteral("patternType=\"darkGrid\"")}}},
              {"a number format alone over a centred cell",
               [&](TrXLSExport& x) { x.FormatCells(1, 1, 1, 1, QStringLiteral("0.000"), QString(), 0, none); }, "A1",
               {.Xf = {QStringLiteral("horizontal=\"center\"")}, .NumFormat = QStringLiteral("0.000"), .NotInFont = {QStringLiteral("<b/>")}}},
              {"an emptied centred cell", [](TrXLSExport& x) { x.SetCellValue(1, 1, QVariant()); }, "A1",
               {.Xf = {QStringLiteral("horizontal=\"center\"")}, .NotInCell = {QStringLiteral("<v>"), QStringLiteral("<is>"), QStringLiteral("t=\"s\"")}}}});
}

// A cell without an element of its own shows its row's style, else its
// column's: written or formatted, it starts from that style.
TEST(XlsxTemplateStyles, ACellWithoutItsOwnElementKeepsItsRowsOrColumnsStyle)
{
    RunSteps(MakeStyledColumnsSheet,
             {{"a text in the yellow column", [](TrXLSExport& x) { x.SetCellValue(3, 2, QStringLiteral("Rasti")); }, "B3",
               {.Cell = {QStringLiteral("Rasti")}, .Font = {QStringLiteral("<b/>")}, .Fill = {Yellow}}},
              {"a text in the grey row", [](TrXLSExport& x) { x.SetCellValue(6, 1, QStringLiteral("Väliaika")); }, "A6",
               {.Font = {QStringLiteral("<i/>")}, .Fill = {Grey}}},
              {"the grey row over the yellow column", [](TrXLSExport& x) { x.SetCellValue(6, 2, QStringLiteral("OK-79")); }, "B6",
               {.Font = {QStringLiteral("<i/>")}, .Fill = {Grey}, .NotInFont = {QStringLiteral("<b/>")}}},
              {"underlined, no longer bold, in the yellow column",
               [](TrXLSExport& x) { x.FormatCells(4, 2, 1, 1, QString(), QString(), 0, cfUnderline); }, "B4",
               {.Font = {QStringLiteral("<u/>")}, .Fill = {Yellow}, .NotInFont = {QStringLiteral("<b/>")}}},
              {"bold and italic joined, in the yellow column",
               [](TrXLSExport& x) { x.FormatCells(3, 2, 1, 1, QString(), QString(), 0, cfBold | cfItalic); }, "B3",
               {.Font = {QStringLiteral("<b/>"), QStringLiteral("<i/>")}, .Fill = {Yellow}, .NotInFont = {QStringLiteral("<u/>")}}},
              {"lines in the time column", [](TrXLSExport& x) { x.BorderCells(5, 3, 1, 1, 9, xlsDefaultColor, 2, 1); }, "C5",
               {.Border = {QStringLiteral("<bottom style=\"thin\"")}, .NumFormat = QStringLiteral("h:mm")}}});
}

// Rows an export adds below a template's rows take the styles of the
// template's columns and rows, with what the run sets (titles and sums in
// bold, number formats, lines) over them.
TEST(XlsxTemplateStyles, AppendedRowsTakeTheStylesOfTheTemplatesColumnsAndRows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kilpailijat.xlsx"));
    MakeStyledColumnsSheet(file);
    auto d = MakeAwkwardTable();  // ID, NAME, FEE "0.00", STARTED, NOTE
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = file;
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleSetCellBorders, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    const QString thin = QStringLiteral("<left style=\"thin\"");
    const std::vector<std::pair<const char*, TExpected>> cells = {
        {"B2", {.Cell = {QStringLiteral("Runner")}, .Font = {QStringLiteral("<b/>")}, .Fill = {Yellow}, .Border = {thin}}},
        {"B3", {.Font = {QStringLiteral("<b/>")}, .Fill = {Yellow}, .Border = {thin}}},
        {"C3", {.Border = {thin}, .NumFormat = QStringLiteral("0.00")}},
        // the sum row, made bold and so not italic, on the grey row
        {"B6", {.Font = {QStringLiteral("<b/>")}, .Fill = {Grey}, .Border = {thin}, .NotInFont = {QStringLiteral("<i/>")}}},
        {"A6", {.Cell = {QStringLiteral("<f>")}, .Font = {QStringLiteral("<b/>")}, .Fill = {Grey}, .Border = {thin}}}};
    for (const auto& [cell, expected] : cells) {
        SCOPED_TRACE(cell);
        const TCellStyle s = StyleOf(file, QString::fromLatin1(cell));
        ASSERT_FALSE(s.Cell.isEmpty());
        ExpectStyle(s, expected);
    }
}

// "Add to existing rows" on a sheet whose only cell is empty, however
// styled, starts at the top, and the cell keeps its fill under the value.
TEST(XlsxTemplateStyles, AddingToASheetOfOneStyledEmptyCellStartsAtTheTop)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tyhja.xlsx"));
    MakeOneStyledEmptyCellSheet(file);
    auto d = MakeAwkwardTable();
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = file;
    x.SetOption(xleAddToExistingRows, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    const TXlsxReadBack r = ReadXlsx(file);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Cell("A1"), QStringLiteral("ID"));
    EXPECT_EQ(r.Cell("B1"), QStringLiteral("Runner"));
    EXPECT_FALSE(r.Cell("B2").isEmpty());
    ExpectStyle(StyleOf(file, QStringLiteral("B2")), {.Fill = {QStringLiteral("rgb=\"FF00B050\"")}});
}

// A template whose default font is Arial 10, as LibreOffice and many users
// keep them: the plain data cells an export frames show that font under
// their lines, as the titles and dated cells do.
TEST(XlsxTemplateStyles, FramedPlainCellsKeepTheTemplatesDefaultFont)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("arial.xlsx"));
    MakeOneStyledEmptyCellSheet(file);
    {
        TZipPackage p(file, true);
        QString styles = QString::fromUtf8(p.Part(QStringLiteral("xl/styles.xml")));
        const QRegularExpression first(QStringLiteral("(<fonts[^>]*>)<font>.*?</font>"), QRegularExpression::DotMatchesEverythingOption);
        ASSERT_TRUE(first.match(styles).hasMatch());
        styles.replace(first, QStringLiteral("\\1<font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font>"));
        p.Put(QStringLiteral("xl/styles.xml"), styles.toUtf8());
        p.Commit();
    }
    auto d = MakeAwkwardTable();  // ID, NAME, FEE "0.00", STARTED, NOTE
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = file;
    x.SetOption(xleSetCellBorders, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    const QString arial = QStringLiteral("<name val=\"Arial\"/>"), ten = QStringLiteral("<sz val=\"10\"/>");
    const QString thin = QStringLiteral("<left style=\"thin\"");
    for (const char* cell : {"A2", "A3", "B2"}) {
        SCOPED_TRACE(cell);
        const TCellStyle s = StyleOf(file, QString::fromLatin1(cell));
        ASSERT_FALSE(s.Cell.isEmpty());
        ExpectStyle(s, {.Font = {arial, ten}, .Border = {thin}, .NotInFont = {QStringLiteral("Calibri")}});
    }
}

// A template filled again and again with the same content (the same cells
// set, or the same export run) keeps its styles part the size the first
// save gave it: the number formats, fonts, fills, borders and cell styles
// that are already there are taken again, not added once more each time.
TEST(XlsxTemplateStyles, SavingTheSameContentAgainAddsNoStyles)
{
    struct TCase {
        const char* Name;
        std::function<void(const QString& File)> Save;
    };
    const TCase cases[] = {
        {"cells set",
         [](const QString& File) {
             TrXLSExport x;
             ASSERT_TRUE(x.OpenFile(false, File));
             x.SetCellValue(2, 3, 42);
             x.SetCellValue(10, 1, QStringLiteral("Lisätty"));
             x.SetCellValue(10, 2, 12.5, QStringLiteral("0.000"));
             x.SetCellValue(10, 3, QDateTime(QDate(2026, 6, 13), QTime(10, 30)), QStringLiteral("d.m.yyyy h:mm"));
             x.FormatCells(1, 1, 1, 2, QString(), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
             ASSERT_TRUE(x.SaveCloseFile(true, true, File));
         }},
        {"export",
         [](const QString& File) {
             auto d = MakeAwkwardTable();
             TrXLSExport x;
             x.ActionAfter = aaNone;
             x.ExportFile = File;
             x.SetOption(xleSetCellBorders, true);
             x.SetOption(xleWrapMemoField, true);
             x.SetFontName = QStringLiteral("Arial");
             ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("start.xlsx"));
        MakeStartListSheet(file);
        const auto counts = [&file] {
            TZipPackage p(file);
            const QString styles = QString::fromUtf8(p.Part(QStringLiteral("xl/styles.xml")));
            std::vector<qsizetype> out;
            for (const auto& [section, tag] : {std::pair{"numFmts", "numFmt"}, {"fonts", "font"}, {"fills", "fill"}, {"borders", "border"},
                                              {"cellXfs", "xf"}})
                out.push_back(ElementsIn(styles, QLatin1String(section), QLatin1String(tag)).size());
            return out;
        };
        ASSERT_NO_FATAL_FAILURE(c.Save(file));
        const std::vector<qsizetype> first = counts();
        ASSERT_GT(first[4], 0);
        for (int save = 2; save <= 4; ++save) {
            ASSERT_NO_FATAL_FAILURE(c.Save(file));
            EXPECT_EQ(counts(), first) << "save " << save;
        }
        // the cells still show what the run gave them
        TXlsxWorkbook book;
        book.Load(file);
        const TXlsxSheet* s = book.Sheet(0);
        if (QLatin1String(c.Name) == QLatin1String("export")) {
            EXPECT_TRUE(StyleOf(file, QStringLiteral("A1")).Font.contains(QStringLiteral("<b/>")));
            EXPECT_TRUE(StyleOf(file, QStringLiteral("B2")).Font.contains(QStringLiteral("Arial")));
            EXPECT_TRUE(StyleOf(file, QStringLiteral("D2")).NumFormat.contains(QStringLiteral("d.m.yyyy")));
        } else {
            EXPECT_EQ(s->Value(1, 2).toDouble(), 42);
            EXPECT_TRUE(StyleOf(file, QStringLiteral("B10")).NumFormat.contains(QStringLiteral("0.000")));
            EXPECT_TRUE(StyleOf(file, QStringLiteral("C10")).NumFormat.contains(QStringLiteral("h:mm")));
            EXPECT_TRUE(StyleOf(file, QStringLiteral("A1")).Font.contains(QStringLiteral("<b/>")));
        }
    }
}
