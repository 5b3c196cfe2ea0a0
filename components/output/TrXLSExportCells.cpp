// The spreadsheet export's formatting steps as operations of their own:
// formats, fonts and borders of a block, frozen panes, column widths and
// row heights fitted to the texts, zoom, and date formats in the
// spreadsheet's codes.

#include "components/output/TrXLSExport.h"

#include <cmath>

#include "platform/office/XlsxShownText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

TXlsxFormat TrXLSExport::ShownFormat(const TXlsxSheet::TCell& C)
{
    // a cell without a style of its own shows the opened file's default
    // style (its font above all), not the writer's plain one
    const int shown = C.Format >= 0 ? C.Format : Target()->BaseFormat(C.Row, C.Col);
    return shown >= 0 ? FWorkbook->Format(shown) : TXlsxFormat();
}

void TrXLSExport::FormatCells(int Row, int Col, int RowCount, int ColCount, const QString& NumberFormat, const QString& FontName,
                              int FontSize, TXLSCellFormats Frm)
{
    Guard([&] {
        SetCurrentRange(Row, Col, RowCount, ColCount);
        Target()->ForEachCell(Row - 1, Col - 1, Row + RowCount - 2, Col + ColCount - 2, [&](TXlsxSheet::TCell& C) {
            // only what is given changes; the rest of the cell's style stays
            TXlsxFormat f = ShownFormat(C);
            if (!NumberFormat.isEmpty()) {
                f.NumFormat = NumberFormat;
                f.Mark(TXlsxFormat::mNumFormat);
            }
            if (!FontName.isEmpty()) {
                f.FontName = FontName;
                f.Mark(TXlsxFormat::mFontName);
            }
            if (FontSize != 0) {
                f.FontSize = FontSize;
                f.Mark(TXlsxFormat::mFontSize);
            }
            if (!Frm.Contains(cfNone)) {
                f.Bold = Frm.Contains(cfBold);
                f.Italic = Frm.Contains(cfItalic);
                f.Underline = Frm.Contains(cfUnderline);
                f.Mark(TXlsxFormat::mBold | TXlsxFormat::mItalic | TXlsxFormat::mUnderline);
            }
            C.Format = f == TXlsxFormat() ? -1 : FWorkbook->AddFormat(f);
        });
    });
}

namespace {

// The spreadsheet's line style and weight as a side style of the workbook
// model (TXlsxFormat::Sides): the dashed kinds come thin or medium, the
// slanted dash-dot is medium only.
uint8_t SideStyle(int LineStyle, int Weight)
{
    constexpr int xlDash = -4115, xlDot = -4118, xlDouble = -4119, xlNone = -4142, xlMedium = -4138, xlThick = 4;
    constexpr int xlDashDot = 4, xlDashDotDot = 5, xlSlantDashDot = 13;
    const bool medium = Weight == xlMedium || Weight == xlThick;
    switch (LineStyle) {
    case xlNone: return 0;
    case xlDouble: return 6;
    case xlDot: return 4;
    case xlDash: return medium ? 8 : 3;
    case xlDashDot: return medium ? 10 : 9;
    case xlDashDotDot: return medium ? 12 : 11;
    case xlSlantDashDot: return 13;
    default: break;
    }
    switch (Weight) {
    case 1: return 7;
    case xlMedium: return 2;
    case xlThick: return 5;
    default: return 1;
    }
}

}  // namespace

void TrXLSExport::BorderCells(int Row, int Col, int RowCount, int ColCount, int Border, TColor LineColor, int LineWidth,
                              int LineStyle)
{
    enum { Left, Top, Right, Bottom };
    const uint8_t style = SideStyle(LineStyle, LineWidth);
    // the default colour leaves each chosen line the colour it has
    const uint32_t colour = XlsRgb(LineColor);
    const bool coloured = colour != TXlsxConditional::Default;
    const int r0 = Row - 1, c0 = Col - 1, r1 = Row + RowCount - 2, c1 = Col + ColCount - 2;
    SetCurrentRange(Row, Col, RowCount, ColCount);
    Target()->ForEachCell(r0, c0, r1, c1, [&](TXlsxSheet::TCell& C) {
        TXlsxFormat f = ShownFormat(C);
        // which sides of this cell the chosen lines are
        bool side[4] = {false, false, false, false};
        switch (Border) {
        case 0: side[Left] = side[Top] = side[Right] = side[Bottom] = true; break;
        case 7: side[Left] = C.Col == c0; break;
        case 8: side[Top] = C.Row == r0; break;
        case 9: side[Bottom] = C.Row == r1; break;
        case 10: side[Right] = C.Col == c1; break;
        case 11: side[Left] = C.Col > c0; side[Right] = C.Col < c1; break;
        case 12: side[Top] = C.Row > r0; side[Bottom] = C.Row < r1; break;
        default: break;
        }
        // the diagonals: 5 from the top left down, 6 from the bottom left up
        if (Border == 5 || Border == 6) {
            f.Diagonal = style;
            if (coloured)
                f.DiagonalColor = colour;
            f.Diagonals = uint8_t(f.Diagonals | (Border == 5 ? TXlsxFormat::DiagonalDown : TXlsxFormat::DiagonalUp));
            if (style == 0)
                f.Diagonals = uint8_t(f.Diagonals & ~(Border == 5 ? TXlsxFormat::DiagonalDown : TXlsxFormat::DiagonalUp));
            f.Mark(TXlsxFormat::mDiagonal);
        }
        bool any = Border == 5 || Border == 6;
        for (int i = 0; i < 4; ++i)
            if (side[i]) {
                f.Sides[i] = style;
                if (coloured)
                    f.SideColors[i] = colour;
                f.Mark(uint16_t(TXlsxFormat::mLeft << i));
                any = true;
            }
        if (any && f.Border) {
            // the thin lines all round stay on the other sides
            f.Border = false;
            for (int i = 0; i < 4; ++i)
                if (!side[i] && f.Sides[i] == 0) {
                    f.Sides[i] = 1;
                    f.Mark(uint16_t(TXlsxFormat::mLeft << i));
                }
        }
        C.Format = f == TXlsxFormat() ? -1 : FWorkbook->AddFormat(f);
    });
}

void TrXLSExport::FreezePanes(int Row, int Col)
{
    Guard([&] {
        TXlsxSheet* s = Target();
        s->FreezeRows(std::max(0, Row));
        s->FreezeCols(std::max(0, Col));
    });
}

// Errors of these two and of BorderCells reach the caller.
// A workbook holds columns up to 255 characters wide and rows up to 409
// points high; a size beyond that is refused, not cut.
void TrXLSExport::SetColumnWidth(int Col, double ColWidth)
{
    TXlsxSheet* s = Target();
    if (ColWidth < 0 || ColWidth > 255)
        throw Exception(QStringLiteral("Cannot set the column width %1: a column is 0 to 255 characters wide.").arg(ColWidth));
    s->SetColumnWidth(Col - 1, ColWidth);
}

void TrXLSExport::SetRowHeight(int Row, double RowHeight)
{
    TXlsxSheet* s = Target();
    if (RowHeight < 0 || RowHeight > 409)
        throw Exception(QStringLiteral("Cannot set the row height %1: a row is 0 to 409 points high.").arg(RowHeight));
    s->SetRowHeight(Row - 1, RowHeight);
}

int TrXLSExport::ShownLength(const TXlsxSheet::TCell& C)
{
    // as wide as the cell shows its value: a number or a date through its
    // number format, a wrapping cell by its longest line
    const TXlsxFormat f = ShownFormat(C);
    const QString shown = XlsxShownText(C, f.NumFormat);
    if (!f.Wrap)
        return int(shown.size());
    int longest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        longest = std::max(longest, int(line.size()));
    return longest;
}

TrXLSExport::TColumnMeasure TrXLSExport::ShownColumnLength(int Col, int FirstRow, int EndRow)
{
    // each value as its cell shows it, not in its stored form, and only the
    // value the cell holds now: one written over is gone from the sheet; a
    // formula by the result its file stored while that still shows
    const TXlsxSheet* s = Target();
    TColumnMeasure m;
    bool unknown = false;
    for (int r = FirstRow; r < EndRow; ++r)
        if (const TXlsxSheet::TCell* c = s->CellAt(r, Col)) {
            const TXlsxSheet::TCell shown = s->WithFileResult(*c);
            unknown = unknown || (shown.Kind == TXlsxSheet::TKind::Formula && std::isnan(shown.Number));
            m.Longest = std::max(m.Longest, ShownLength(shown));
        }
    // A formula whose result is not known (the program computes none; its
    // own save of a changed sheet stores none, so an earlier run's total is
    // read back without one) may be wider than everything else: the width
    // the column has now is the one known to hold it, when it held it
    // before, so the column is not made narrower than that.
    if (unknown)
        m.Kept = s->ColumnWidth(Col);
    return m;
}

double TrXLSExport::FittedWidth(const TColumnMeasure& Measure, int Longest, int MaxWidth)
{
    const double w = std::max<double>(std::max(Longest, 4) + 2, Measure.Kept);
    // a MaxWidth of 0 or below sets no upper limit
    return MaxWidth > 0 ? std::min<double>(w, MaxWidth) : w;
}

void TrXLSExport::ColumnAutoFit(int Col, int MaxWidth)
{
    Guard([&] {
        TXlsxSheet* s = Target();
        int r0, c0, rows, cols;
        if (!s->UsedRange(r0, c0, rows, cols))
            return;
        const TColumnMeasure m = ShownColumnLength(Col - 1, r0, r0 + rows);
        s->SetColumnWidth(Col - 1, FittedWidth(m, m.Longest, MaxWidth));
    });
}

void TrXLSExport::RowAutoFit(int Row, int MaxHeight)
{
    Guard([&] {
        TXlsxSheet* s = Target();
        int r0, c0, rows, cols;
        if (!s->UsedRange(r0, c0, rows, cols))
            return;
        int lines = 1;
        for (int c = c0; c < c0 + cols; ++c)
            lines = std::max(lines, int(s->Value(Row - 1, c).toString().count(QLatin1Char('\n'))) + 1);
        // one line the reader fits to its font; more lines get a height
        // that the upper limit can cut
        if (lines == 1) {
            s->FitRowHeight(Row - 1);
            return;
        }
        double h = 15.0 * lines;
        if (MaxHeight > 0)
            h = std::min<double>(h, MaxHeight);
        s->SetRowHeight(Row - 1, h);
    });
}

void TrXLSExport::UsedRangeAutoFit(int MaxWidth, int MaxHeight, bool SetColumnWidth, bool SetRowHeight)
{
    int r0 = 0, c0 = 0, rows = 0, cols = 0;
    if (!Guard([&] { Target()->UsedRange(r0, c0, rows, cols); }))
        return;
    Range = {r0 + 1, c0 + 1, rows, cols};
    if (SetColumnWidth)
        for (int c = c0; c < c0 + cols; ++c)
            ColumnAutoFit(c + 1, MaxWidth);
    if (SetRowHeight)
        for (int r = r0; r < r0 + rows; ++r)
            RowAutoFit(r + 1, MaxHeight);
}

namespace {

// A sheet is shown and printed at 10 to 400 per cent; the spreadsheet
// refuses any other zoom and leaves the sheet as it was.
void CheckZoom(int Zoom)
{
    if (Zoom < 10 || Zoom > 400)
        throw Exception(QStringLiteral("Cannot set the zoom %1: a sheet is zoomed 10 to 400 per cent.").arg(Zoom));
}

}  // namespace

void TrXLSExport::SetPageZoom(int Zoom, int FitToPagesTall, int FitToPagesWide, int Orientation)
{
    Guard([&] {
        TXlsxSheet* s = Target();
        if (Zoom >= 1)
            CheckZoom(Zoom);
        if (Zoom < 1) {
            s->PrintZoom = 0;
            s->FitTall = std::max(0, FitToPagesTall);
            s->FitWide = std::max(0, FitToPagesWide);
        } else {
            s->PrintZoom = Zoom;
            s->FitTall = s->FitWide = 0;
        }
        if (Orientation != 0)
            s->Orientation = Orientation;
    });
}

void TrXLSExport::SetWindowZoom(int Zoom)
{
    if (Zoom != 0)
        Guard([&] {
            TXlsxSheet* s = Target();
            CheckZoom(Zoom);
            s->WindowZoom = Zoom;
        });
}

QString TrXLSExport::ShortDateFormatIn(const QString& Day, const QString& Month, const QString& Year)
{
    // day, month and year in that order, with the leading zeros and the
    // year digits of the locale's short date
    const TFormatSettings& fs = FormatSettings();
    const QString shortDate = fs.ShortDateFormat.toLower();
    const QString sep = fs.DateSeparator;
    const QString day = Day.repeated(shortDate.contains(QLatin1String("dd")) ? 2 : 1);
    const QString month = Month.repeated(shortDate.contains(QLatin1String("mm")) ? 2 : 1);
    const QString year = Year.repeated(shortDate.contains(QLatin1String("yyy")) ? 4 : 2);
    return day + sep + month + sep + year;
}

QString TrXLSExport::DateFormatIn(const QString& Format, const QString& Day, const QString& Month, const QString& Year)
{
    // one pass, so that a code is never taken for another letter
    QString out;
    for (const QChar ch : Format)
        out += ch == QLatin1Char('d')   ? Day
               : ch == QLatin1Char('m') ? Month
               : ch == QLatin1Char('y') ? Year
               : ch == QLatin1Char('/') ? FormatSettings().DateSeparator
                                        : QString(ch);
    return out;
}

// Both answer in the open application's codes; with none open there are
// no codes to give: no picture, and the field's format as it is.
QString TrXLSExport::GetShortDateFormat() const
{
    return AppOpened() ? ShortDateFormatIn(DayCode, MonthCode, YearCode) : QString();
}

QString TrXLSExport::ConvertDateFormat(const QString& FieldDateFormat) const
{
    return AppOpened() ? DateFormatIn(FieldDateFormat, DayCode, MonthCode, YearCode) : FieldDateFormat;
}
