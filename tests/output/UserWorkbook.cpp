/*
 * Builds workbook files for the export tests and holds helpers that drive a TrXLSExport on them.
 * Most files are written with libxlsxwriter, which counts rows and columns from 0, so (1, 1) is
 * cell B2. Where a cell needs XML that libxlsxwriter does not write, such as error values, shared
 * formulas or a sheet view attribute, the file is first closed. It is then reopened as a
 * TZipPackage, and one sheet part is edited as text, put back and committed. Each text replacement
 * must match libxlsxwriter's serialization exactly; if it finds nothing, QString::replace leaves
 * the part unchanged. The helpers that take a TrXLSExport return false at the first step that
 * fails.
 */
#include "tests/output/UserWorkbook.h"

#include "components/output/TrXLSExport.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "tests/output/ExportFixture.h"

#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

// Two sheets, Club and Runs, with a mix of cell kinds: a filled and bordered string, a merged
// range, a boolean, numbers, formulas, a data bar rule and a picture.
void MakeUserWorkbook(const QString& FileName)
{
    // QFile::encodeName gives the file name in the local 8-bit encoding that the C library
    // expects.
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* club = workbook_add_worksheet(wb, "Club");
    lxw_worksheet* runs = workbook_add_worksheet(wb, "Runs");

    lxw_format* fill = workbook_add_format(wb);
    format_set_pattern(fill, LXW_PATTERN_SOLID);
    format_set_bg_color(fill, 0xFFFF00);
    format_set_border(fill, LXW_BORDER_THICK);
    format_set_border_color(fill, 0xC00000);
    worksheet_write_string(club, 0, 0, "Orienteers", fill);
    lxw_format* centre = workbook_add_format(wb);
    format_set_align(centre, LXW_ALIGN_CENTER);
    // Row 1, columns 1 to 3: the merged range is B2:D2, and its text sits in B2.
    worksheet_merge_range(club, 1, 1, 1, 3, "Merged", centre);
    worksheet_write_boolean(club, 2, 2, 1, nullptr);
    // Rows 3 to 5 are A4:A6, holding 30, 40 and 50. The formula text is 1-based, so for r = 3 it
    // reads "=A4*2". These formulas are given no cached result.
    for (int r = 3; r < 6; ++r) {
        worksheet_write_number(club, r, 0, r * 10, nullptr);
        worksheet_write_formula(club, r, 1, QStringLiteral("=A%1*2").arg(r + 1).toUtf8().constData(), nullptr);
    }
    lxw_conditional_format bar{};
    bar.type = LXW_CONDITIONAL_DATA_BAR;
    // The data bar covers the same rows as the numbers, A4:A6.
    worksheet_conditional_format_range(club, 3, 0, 5, 0, &bar);
    const QByteArray png = PngOf(40, 30, 0x1478C8);
    // The picture is anchored at E1, to the right of the used cells.
    worksheet_insert_image_buffer(club, 0, 4, reinterpret_cast<const unsigned char*>(png.constData()), size_t(png.size()));

    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(runs, 0, 0, "Name", bold);
    worksheet_write_string(runs, 0, 1, "Km", bold);
    worksheet_write_string(runs, 1, 0, "Mäkinen Liisa", nullptr);
    worksheet_write_number(runs, 1, 1, 7.5, nullptr);
    worksheet_write_string(runs, 2, 0, "Virtanen Aino", nullptr);
    worksheet_write_number(runs, 2, 1, 5.25, nullptr);
    // Nothing is on disk until workbook_close; it writes the whole package and frees every handle
    // made above.
    workbook_close(wb);
}

// WithGuide puts the "Ohje" sheet before "Results", so Results becomes the second sheet instead of
// the first. It also adds two defined names: one workbook-wide and one, "Times", local to Results.
void MakeResultsTemplate(const QString& FileName, bool WithGuide)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    if (WithGuide) {
        lxw_worksheet* guide = workbook_add_worksheet(wb, "Ohje");
        worksheet_write_string(guide, 0, 0, "Täytä tulokset", nullptr);
        const QByteArray png = PngOf(20, 20, 0xC81414);
        worksheet_insert_image_buffer(guide, 2, 1, reinterpret_cast<const unsigned char*>(png.constData()), size_t(png.size()));
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Results");
    if (WithGuide) {
        workbook_define_name(wb, "Guide", "=Ohje!$A$1");
        // The "Sheet!Name" form makes Times local to the Results sheet. It covers the four times
        // in B2:B5.
        workbook_define_name(wb, "Results!Times", "=Results!$B$2:$B$5");
    }
    lxw_format* centre = workbook_add_format(wb);
    format_set_align(centre, LXW_ALIGN_CENTER);
    // The title is merged over A1:C1. The four rows below hold a name in column A and a time in
    // column B: 30, 32.5, 35 and 37.5.
    worksheet_merge_range(ws, 0, 0, 0, 2, "Club results", centre);
    const char* names[] = {"Mäkinen Liisa", "Virtanen Aino", "Korhonen Eero", "Laine Sami"};
    for (int r = 0; r < 4; ++r) {
        worksheet_write_string(ws, lxw_row_t(r + 1), 0, names[r], nullptr);
        worksheet_write_number(ws, lxw_row_t(r + 1), 1, 30 + r * 2.5, nullptr);
    }
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
    // The chart's categories are the names and its values are the times. It is placed at E2, and a
    // picture goes below it at E16.
    chart_add_series(chart, "=Results!$A$2:$A$5", "=Results!$B$2:$B$5");
    worksheet_insert_chart(ws, 1, 4, chart);
    const QByteArray png = PngOf(40, 30, 0x1478C8);
    worksheet_insert_image_buffer(ws, 15, 4, reinterpret_cast<const unsigned char*>(png.constData()), size_t(png.size()));
    worksheet_write_comment(ws, 2, 0, "Seuran jäsen");
    // The second comment is at G10, away from every written cell.
    worksheet_write_comment(ws, 9, 6, "Tulokset päivitetään");
    workbook_close(wb);
}

// Results gets four timed rows and a Total row. Summary holds the same sum by a reference across
// sheets.
void MakeTotalsWorkbook(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Results");
    lxw_worksheet* summary = workbook_add_worksheet(wb, "Summary");
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_string(ws, 0, 1, "Time", nullptr);
    const char* names[] = {"Mäkinen Liisa", "Virtanen Aino", "Korhonen Eero", "Laine Sami"};
    for (int r = 0; r < 4; ++r) {
        worksheet_write_string(ws, lxw_row_t(r + 1), 0, names[r], nullptr);
        worksheet_write_number(ws, lxw_row_t(r + 1), 1, 30 + r * 2.5, nullptr);
    }
    worksheet_write_string(ws, 5, 0, "Total", nullptr);
    // 135 is the cached result, 30 + 32.5 + 35 + 37.5, so a reader sees the total without
    // recalculating.
    worksheet_write_formula_num(ws, 5, 1, "=SUM(B2:B5)", nullptr, 135);
    worksheet_write_formula_num(summary, 0, 0, "=SUM(Results!B2:B5)", nullptr, 135);
    workbook_close(wb);
}

// One sheet whose column A holds a cell for each kind of formatting: alignment with indent,
// rotation, strikeout, a pattern with two colours, and rich text with a bold run. It also has a
// hidden row and an outlined row.
void MakeStartListSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Start");
    lxw_format* centre = workbook_add_format(wb);
    format_set_align(centre, LXW_ALIGN_CENTER);
    worksheet_write_string(ws, 0, 0, "Start list", centre);
    lxw_format* right = workbook_add_format(wb);
    format_set_align(right, LXW_ALIGN_RIGHT);
    format_set_indent(right, 2);
    worksheet_write_string(ws, 1, 0, "10:00", right);
    lxw_format* turned = workbook_add_format(wb);
    format_set_rotation(turned, 45);
    worksheet_write_string(ws, 2, 0, "H21", turned);
    lxw_format* struck = workbook_add_format(wb);
    format_set_font_strikeout(struck);
    worksheet_write_string(ws, 3, 0, "Withdrawn", struck);
    lxw_format* pattern = workbook_add_format(wb);
    format_set_pattern(pattern, LXW_PATTERN_DARK_GRID);
    format_set_fg_color(pattern, 0x1478C8);
    format_set_bg_color(pattern, 0xFFFF00);
    worksheet_write_string(ws, 4, 0, "Vacant", pattern);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_rich_string_tuple first = {bold, const_cast<char*>("Club")};
    lxw_rich_string_tuple second = {nullptr, const_cast<char*>(" entries")};
    // The rich string's runs are a nullptr-terminated array. The second run has no format and
    // keeps the cell default.
    lxw_rich_string_tuple* rich[] = {&first, &second, nullptr};
    worksheet_write_rich_string(ws, 5, 0, rich, nullptr);
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    // Row 7 (index 6) is hidden and still gets a value, so a reader that skips hidden rows can be
    // told apart.
    worksheet_set_row_opt(ws, 6, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_write_string(ws, 6, 0, "Reserve", nullptr);
    lxw_row_col_options outlined{};
    outlined.level = 1;
    worksheet_set_row_opt(ws, 7, LXW_DEF_ROW_HEIGHT, nullptr, &outlined);
    worksheet_write_string(ws, 7, 0, "Detail", nullptr);
    // libxlsxwriter writes no error values: the number is made one below
    worksheet_write_number(ws, 1, 1, 7, nullptr);
    workbook_close(wb);
    // The Start sheet is the only sheet, so its part is sheet1.xml. The replacement turns the
    // number 7 in B2 into an error cell with "#N/A".
    TZipPackage p(FileName, true);
    QString sheet = QString::fromUtf8(p.Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    sheet.replace(QStringLiteral("<c r=\"B2\"><v>7</v></c>"), QStringLiteral("<c r=\"B2\" t=\"e\"><v>#N/A</v></c>"));
    p.Put(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    p.Commit();
}

// The formulas in A2:A5 double B2:B5 (10, 20, 30, 40), cached as 20, 40, 60 and 80. The file is
// then rewritten so that all four are one shared formula group.
void MakeFilledDownFormulaSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Laskenta");
    for (int r = 1; r < 5; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 1, r * 10, nullptr);
        // For r = 1 the formula is "=B2*2" in A2, cached as r * 20 = 20.
        worksheet_write_formula_num(ws, lxw_row_t(r), 0, QStringLiteral("=B%1*2").arg(r + 1).toUtf8().constData(), nullptr, r * 20);
    }
    workbook_close(wb);
    // libxlsxwriter writes no shared formulas: the group is made below
    TZipPackage p(FileName, true);
    QString sheet = QString::fromUtf8(p.Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    // A2 becomes the group's master: it keeps its formula text and gets the range A2:A5 with group
    // index 0.
    sheet.replace(QStringLiteral("<c r=\"A2\"><f>B2*2</f>"), QStringLiteral("<c r=\"A2\"><f t=\"shared\" ref=\"A2:A5\" si=\"0\">B2*2</f>"));
    for (int r = 3; r <= 5; ++r)
        sheet.replace(QStringLiteral("<c r=\"A%1\"><f>B%1*2</f>").arg(r), QStringLiteral("<c r=\"A%1\"><f t=\"shared\" si=\"0\"/>").arg(r));
    p.Put(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    p.Commit();
}

// Tulokset (sheet2) gets three rows in columns B to D. Summary, named Yhteenveto, is added first
// and is therefore sheet1.xml. Its B1:D1 total whole columns and are rewritten into one group of
// shared formulas filled to the right.
void MakeFilledRightTotalsSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* sums = workbook_add_worksheet(wb, "Yhteenveto");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Tulokset");
    for (int c = 1; c <= 3; ++c) {
        // CellName for row 0 with its last character dropped must give the column letters B, C and
        // D, the ones the replacements below look for.
        const QString col = TXlsxWorkbook::CellName(0, c).chopped(1);
        double total = 0;
        for (int r = 0; r < 3; ++r) {
            // Column c holds (r + 1) × 10^(c−1). B gets 1, 2, 3 (total 6), C gets 10, 20, 30
            // (total 60) and D gets 100, 200, 300 (total 600).
            const double v = (r + 1) * std::pow(10, c - 1);
            worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v, nullptr);
            total += v;
        }
        worksheet_write_formula_num(sums, 0, lxw_col_t(c), QStringLiteral("=SUM(Tulokset!%1:%1)").arg(col).toUtf8().constData(), nullptr,
                                    total);
    }
    workbook_close(wb);
    TZipPackage p(FileName, true);
    QString sheet = QString::fromUtf8(p.Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    // B1 becomes the master over B1:D1. C1 and D1 then keep only the reference to group 0, with
    // their cached totals.
    sheet.replace(QStringLiteral("<c r=\"B1\"><f>SUM(Tulokset!B:B)</f>"),
                  QStringLiteral("<c r=\"B1\"><f t=\"shared\" ref=\"B1:D1\" si=\"0\">SUM(Tulokset!B:B)</f>"));
    for (const char* col : {"C", "D"})
        sheet.replace(QStringLiteral("<c r=\"%1\"><f>SUM(Tulokset!%2:%2)</f>").arg(QLatin1String(col) + QLatin1Char('1'), QLatin1String(col)),
                      QStringLiteral("<c r=\"%1\"><f t=\"shared\" si=\"0\"/>").arg(QLatin1String(col) + QLatin1Char('1')));
    p.Put(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    p.Commit();
}

// Tulokset is given page, view and layout settings on its sheet, columns and rows, along with six
// timed rows. Its part is then left alone, and only the guide sheet's view is edited.
void MakePrintedResultsSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Tulokset");
    lxw_worksheet* guide = workbook_add_worksheet(wb, "Ohje");
    worksheet_write_string(guide, 0, 0, "Tulosta vaakasuuntaan", nullptr);
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    worksheet_set_tab_color(ws, 0x1478C8);
    worksheet_set_zoom(ws, 85);
    // Only column A is frozen. Column A is 12 wide and bold, column C is hidden, and D:E are
    // outlined at level 1.
    worksheet_freeze_panes(ws, 0, 1);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_set_column(ws, 0, 0, 12, bold);
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    worksheet_set_column_opt(ws, 2, 2, 9, nullptr, &hidden);
    lxw_row_col_options outlined{};
    outlined.level = 1;
    worksheet_set_column_opt(ws, 3, 4, 11, nullptr, &outlined);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    // Fit to one page wide; a height of 0 leaves the page count down the sheet open.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_margins(ws, 0.5, 0.5, 0.75, 0.75);
    // "&C" puts the header text in the centre section.
    worksheet_set_header(ws, "&CSeuran tulokset");
    // The autofilter covers A1:B5, fewer rows than the data, which runs to row 7.
    worksheet_autofilter(ws, 0, 0, 4, 1);
    lxw_format* italic = workbook_add_format(wb);
    format_set_italic(italic);
    // Row 3 (index 2) is italic and hidden. It holds the second runner, Virtanen Aino, once the
    // names are written below.
    worksheet_set_row_opt(ws, 2, LXW_DEF_ROW_HEIGHT, italic, &hidden);
    lxw_format* fill = workbook_add_format(wb);
    format_set_pattern(fill, LXW_PATTERN_SOLID);
    format_set_bg_color(fill, 0xFFF2CC);
    worksheet_set_row(ws, 3, 20, fill);
    worksheet_set_row_opt(ws, 5, LXW_DEF_ROW_HEIGHT, nullptr, &outlined);
    worksheet_set_row_opt(ws, 6, LXW_DEF_ROW_HEIGHT, nullptr, &outlined);
    worksheet_set_row(ws, 9, 30, nullptr);
    worksheet_set_row_opt(ws, 10, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_write_string(ws, 0, 0, "Nimi", nullptr);
    worksheet_write_string(ws, 0, 1, "Aika", nullptr);
    const char* names[] = {"Mäkinen Liisa", "Virtanen Aino", "Korhonen Eero", "Laine Sami", "Nieminen Ilkka", "Heikkinen Pia"};
    // The times are 30 + r × 2.5, from 30 in B2 to 42.5 in B7.
    for (int r = 0; r < 6; ++r) {
        worksheet_write_string(ws, lxw_row_t(r + 1), 0, names[r], nullptr);
        worksheet_write_number(ws, lxw_row_t(r + 1), 1, 30 + r * 2.5, nullptr);
    }
    workbook_close(wb);
    TZipPackage p(FileName, true);
    // Ohje was added second, so it is sheet2.xml. The attribute is inserted at the start of its
    // sheetView element.
    const QString part = QStringLiteral("xl/worksheets/sheet2.xml");
    QString sheet = QString::fromUtf8(p.Part(part));
    sheet.replace(QStringLiteral("<sheetView "), QStringLiteral("<sheetView tabSelected=\"false\" "));
    p.Put(part, sheet.toUtf8());
    p.Commit();
}

// Formats are set on whole columns and on a row, not on cells: B is bold and filled, C has a time
// number format, and row 6 is italic and filled. Only the three headers in A1:C1 are written.
void MakeStyledColumnsSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Kilpailijat");
    lxw_format* club = workbook_add_format(wb);
    format_set_bold(club);
    format_set_pattern(club, LXW_PATTERN_SOLID);
    format_set_bg_color(club, 0xFFFF00);
    worksheet_set_column(ws, 1, 1, 20, club);
    lxw_format* time = workbook_add_format(wb);
    format_set_num_format(time, "h:mm");
    worksheet_set_column(ws, 2, 2, 10, time);
    lxw_format* row = workbook_add_format(wb);
    format_set_italic(row);
    format_set_pattern(row, LXW_PATTERN_SOLID);
    format_set_bg_color(row, 0xC0C0C0);
    worksheet_set_row(ws, 5, LXW_DEF_ROW_HEIGHT, row);
    worksheet_write_string(ws, 0, 0, "Nimi", nullptr);
    worksheet_write_string(ws, 0, 1, "Seura", nullptr);
    worksheet_write_string(ws, 0, 2, "Aika", nullptr);
    workbook_close(wb);
}

// The only cell, B2, is blank and carries just a fill, so the sheet has formatting but no value.
void MakeOneStyledEmptyCellSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Tyhjä");
    lxw_format* green = workbook_add_format(wb);
    format_set_pattern(green, LXW_PATTERN_SOLID);
    format_set_bg_color(green, 0x00B050);
    worksheet_write_blank(ws, 1, 1, green);
    workbook_close(wb);
}

namespace {

// A sheet "Tulokset" with the numbers 0 to 42 in A1:C5 (row × 10 + column).
lxw_worksheet* ResultsSheet(lxw_workbook* Wb)
{
    // Cell (r, c) holds r × 10 + c, so A1 = 0, C1 = 2, A2 = 10 and C5 = 42.
    lxw_worksheet* ws = workbook_add_worksheet(Wb, "Tulokset");
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), r * 10 + c, nullptr);
    return ws;
}

}  // namespace

// Three "greater than 30" rules, each sized differently against the A1:C5 data. B1:B50 runs past
// the data, A2:C3 lies inside it, and E20:E30 covers only empty cells.
void MakeRuledResultsSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = ResultsSheet(wb);
    lxw_format* red = workbook_add_format(wb);
    format_set_bg_color(red, 0xFFC7CE);
    const auto rule = [&](lxw_row_t R0, lxw_col_t C0, lxw_row_t R1, lxw_col_t C1) {
        lxw_conditional_format f{};
        f.type = LXW_CONDITIONAL_TYPE_CELL;
        f.criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN;
        f.value = 30;
        f.format = red;
        worksheet_conditional_format_range(ws, R0, C0, R1, C1, &f);
    };
    rule(0, 1, 49, 1);   // B1:B50
    rule(1, 0, 2, 2);    // A2:C3
    rule(19, 4, 29, 4);  // E20:E30
    workbook_close(wb);
}

namespace {
// The rule "$C1>30" over B1 to row 50 of the given last column.
void FormulaRuledSheet(const QString& FileName, int LastCol)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = ResultsSheet(wb);
    lxw_format* red = workbook_add_format(wb);
    format_set_bg_color(red, 0xFFC7CE);
    lxw_conditional_format f{};
    f.type = LXW_CONDITIONAL_TYPE_FORMULA;
    // Absolute column, relative row: each row of the range tests its own C cell. C holds 2, 12,
    // 22, 32 and 42, so only rows 4 and 5 match.
    f.value_string = const_cast<char*>("=$C1>30");
    f.format = red;
    worksheet_conditional_format_range(ws, 0, 1, 49, lxw_col_t(LastCol), &f);
    workbook_close(wb);
}
}  // namespace

void MakeFormulaRuledSheet(const QString& FileName)
{
    FormulaRuledSheet(FileName, 1);  // B1:B50
}

void MakeWideFormulaRuledSheet(const QString& FileName)
{
    FormulaRuledSheet(FileName, 3);  // B1:D50
}

// Three rules of different kinds share one range, B1:D50: a formula, a duplicate test and a data
// bar with the 2010 extension.
void MakeWideMeasuredRuledSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = ResultsSheet(wb);
    lxw_format* red = workbook_add_format(wb);
    format_set_bg_color(red, 0xFFC7CE);
    lxw_conditional_format formula{};
    formula.type = LXW_CONDITIONAL_TYPE_FORMULA;
    formula.value_string = const_cast<char*>("=$C1>30");
    formula.format = red;
    lxw_conditional_format duplicate{};
    duplicate.type = LXW_CONDITIONAL_TYPE_DUPLICATE;
    duplicate.format = red;
    lxw_conditional_format bar{};
    bar.type = LXW_CONDITIONAL_DATA_BAR;
    bar.data_bar_2010 = LXW_TRUE;
    for (lxw_conditional_format* f : {&formula, &duplicate, &bar})
        worksheet_conditional_format_range(ws, 0, 1, 49, 3, f);  // B1:D50
    workbook_close(wb);
}

// Starts from the one-column formula rule and rewrites the formula XML. The new condition holds a
// string literal with line breaks written as decimal and hex character references.
void MakeLineBreakFormulaRuledSheet(const QString& FileName)
{
    FormulaRuledSheet(FileName, 1);
    TZipPackage p(FileName, true);
    QString sheet = QString::fromUtf8(p.Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    // a writer that gives the line break as a character reference
    sheet.replace(QStringLiteral("<formula>$C1&gt;30</formula>"),
                  QStringLiteral("<formula>AND($C1&gt;30,&quot;a&#10;b&#x0A;c&quot;&lt;&gt;&quot;&quot;)</formula>"));
    p.Put(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    p.Commit();
}

// Cells are placed well outside the A1:C5 data: a number at H30, a merged G25:H25, a hyperlink at
// G20 and a rule on G22:G23.
void MakeRemarkedResultsSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = ResultsSheet(wb);
    worksheet_write_number(ws, 29, 7, 1, nullptr);  // H30
    lxw_format* yellow = workbook_add_format(wb);
    format_set_bg_color(yellow, 0xFFFF00);
    worksheet_merge_range(ws, 24, 6, 24, 7, "Tarkista", yellow);  // G25:H25
    worksheet_write_url(ws, 19, 6, "https://example.org/tulokset", nullptr);  // G20
    lxw_conditional_format f{};
    f.type = LXW_CONDITIONAL_TYPE_CELL;
    f.criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN;
    f.value = 30;
    f.format = yellow;
    worksheet_conditional_format_range(ws, 21, 6, 22, 6, &f);  // G22:G23
    workbook_close(wb);
}

// A nullptr name leaves libxlsxwriter's default sheet name. A1:A3 hold 10, 20 and 30, and B1:B3
// hold 1, 2 and 3. A4 sums column A, with 60 as its cached result.
void MakeCopiedTotalSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < 3; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 0, (r + 1) * 10, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 1, r + 1, nullptr);
    }
    worksheet_write_formula_num(ws, 3, 0, "=SUM(A1:A3)", nullptr, 60);
    workbook_close(wb);
}

namespace {

// A float column N shown by "#,##0.00", Count rows of Value.
std::unique_ptr<TClientDataSet> NumberRows(int Count, double Value)
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("N"), ftFloat)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    d->CreateDataSet();
    for (int i = 0; i < Count; ++i)
        d->AppendRecord({Value});
    d->First();
    return d;
}

}  // namespace

void MakeTotalledRunFile(const QString& FileName)
{
    // 1000 rows of 99999 with the sum row on. The total is 99,999,000, which the "#,##0.00"
    // display format shows as "99,999,000.00".
    auto d = NumberRows(1000, 99999);
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleAddSumRow, true);
    x.ExportFile = FileName;
    x.ExportDBTable(d.get());
}

// Exports a single row holding 1 into FileName below its existing rows, without titles. SumRow
// decides whether a new total follows. The return value is ExportDBTable's result.
bool AddShortRowBelowTheTotal(TrXLSExport& X, const QString& FileName, bool SumRow)
{
    auto d = NumberRows(1, 1);
    X.ActionAfter = aaNone;
    X.SetOption(xleAddToExistingRows, true);
    X.SetOption(xleAddSumRow, SumRow);
    X.SetOption(xleExportTitles, false);
    X.ExportFile = FileName;
    return X.ExportDBTable(d.get());
}

// Copies one cell, changes a cell and pastes the copy back, in that order, so the paste writes
// what was copied before the change. With MakeCopiedTotalSheet's layout counted from 1, row 4,
// column 1 is the SUM cell A4, and (2, 1) is A2, which goes from 20 to 25.
bool CopyTotalChangeAndPasteBack(TrXLSExport& X)
{
    X.SetStartRow(4);
    X.SetStartCol(1);
    X.SetDataSize(1, 1);
    if (!X.CopyCellsToClipboard())
        return false;
    X.SetCellValue(2, 1, 25);
    return X.PasteClipboardToCells();
}

// Expects a workbook with both an Ohje and a Results sheet, as MakeResultsTemplate writes with the
// guide. It returns false if either sheet cannot be selected.
bool TotalTheTimesAndRenameResults(TrXLSExport& X, const QString& NewName)
{
    if (!X.SelectSheet(false, QStringLiteral("Ohje")))
        return false;
    // The NaN cached value gives the new formula no stored result. The formula names Results
    // before the rename below, so it keeps the old sheet name.
    X.Worksheet()->SetFormula(1, 0, QStringLiteral("SUM(Results!B2:B5)"), std::nan(""));
    if (!X.SelectSheet(false, QStringLiteral("Results")))
        return false;
    X.Worksheet()->Name = NewName;
    return true;
}

// A1 and A2 become the error values "#N/A" and "#DIV/0!", and A3 holds 5. G1:G4 test C1, C2, E1
// and E2 with ISERROR; those are the cells CopyAndPasteErrorValues fills.
void MakeErrorValuesSheet(const QString& FileName)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Arvot");
    // libxlsxwriter writes no error values: the numbers are made ones below
    worksheet_write_number(ws, 0, 0, 1, nullptr);
    worksheet_write_number(ws, 1, 0, 2, nullptr);
    worksheet_write_number(ws, 2, 0, 5, nullptr);
    // row steps through 0 to 3, so each ISERROR formula gets its own row in column G.
    int row = 0;
    for (const char* cell : {"C1", "C2", "E1", "E2"})
        worksheet_write_formula(ws, lxw_row_t(row++), 6, QStringLiteral("=ISERROR(%1)").arg(QLatin1String(cell)).toUtf8().constData(), nullptr);
    workbook_close(wb);
    TZipPackage p(FileName, true);
    QString sheet = QString::fromUtf8(p.Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    sheet.replace(QStringLiteral("<c r=\"A1\"><v>1</v></c>"), QStringLiteral("<c r=\"A1\" t=\"e\"><v>#N/A</v></c>"));
    sheet.replace(QStringLiteral("<c r=\"A2\"><v>2</v></c>"), QStringLiteral("<c r=\"A2\" t=\"e\"><v>#DIV/0!</v></c>"));
    p.Put(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    p.Commit();
}

// Copies the block starting at row 1, column 1 by the clipboard to column 3, then by data to
// column 5. Counted from 1, these are the A1:A3 block and columns C and E, the ones the ISERROR
// formulas look at. Each step returns false as soon as one fails.
bool CopyAndPasteErrorValues(TrXLSExport& X)
{
    X.SetStartRow(1);
    X.SetStartCol(1);
    X.SetDataSize(3, 1);
    if (!X.CopyCellsToClipboard())
        return false;
    X.SetStartCol(3);
    if (!X.PasteClipboardToCells())
        return false;
    // The start column is set back to 1 before the second copy, so both routes copy the same
    // source block.
    X.SetStartCol(1);
    if (!X.CopyCellsToData())
        return false;
    X.SetStartCol(5);
    return X.PasteDataToCells();
}
