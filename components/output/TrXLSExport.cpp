#include "components/output/TrXLSExport.h"

#include "components/base/ParioCompGlobalCfg.h"

#include "components/base/rShellOpen.h"
#include "components/base/rpictool.h"
#include "components/grid/rdbtool.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "components/dbcontrols/TrDBRecView.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Grids.h"
#include "platform/ui/TreeViews.h"
#include "resources/ExportTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QUuid>
#include <cmath>

namespace {

bool IsDateTimeLike(const TField* F)
{
    const TFieldType t = F->DataType();
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

bool IsNumber(const TField* F)
{
    return IsNumericFieldType(F->DataType());
}

// The float field kinds: float and its single, extended and currency variants.
bool IsFloatField(const TField* F)
{
    const TFieldType t = F->DataType();
    return t == ftFloat || t == ftCurrency || t == ftSingle || t == ftExtended;
}

// A field's display format in the spreadsheet's own codes: "n" is the
// minute there as "m", milliseconds are decimals of the second, and "/" is
// the date separator of the program's settings.
QString SheetDateFormat(const QString& DisplayFormat)
{
    QString out;
    const QString f = DisplayFormat;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = f.indexOf(c, i + 1);
            const QString lit = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            out += QLatin1Char('"') + lit + QLatin1Char('"');
            i = end < 0 ? f.size() : end;
        } else if (c.toLower() == QLatin1Char('n')) {
            out += QLatin1Char('m');
        } else if (c.toLower() == QLatin1Char('z')) {
            int n = 0;
            while (i < f.size() && f[i].toLower() == QLatin1Char('z')) {
                ++i;
                ++n;
            }
            --i;
            out += QLatin1Char('.') + QString(std::min(n, 3), QLatin1Char('0'));
        } else if (f.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AM/PM");
            i += 3;
        } else if (c == QLatin1Char('/')) {
            out += FormatSettings().DateSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

// A date-time value (days from 30 December 1899) as the sheet's serial
// number, the time of day alone for a time; a date before 1 January 1900
// has none (false: the text goes in instead).
bool SheetSerial(double Days, bool TimeOnly, double& Serial)
{
    if (TimeOnly) {
        Serial = Days - std::floor(Days);
        return true;
    }
    return TXlsxWorkbook::SerialOfDays(Days, Serial);
}

bool SheetSerial(const TField* F, double& Serial)
{
    return SheetSerial(F->AsDateTime(), F->DataType() == ftTime, Serial);
}

// A title or sum row's format: bold, and so neither italic nor underlined,
// whatever the style it was written over showed.
int BoldRow(TXlsxWorkbook& Book, int Format)
{
    TXlsxFormat f = Format >= 0 ? Book.Format(Format) : TXlsxFormat();
    f.Bold = true;
    f.Italic = f.Underline = false;
    f.Mark(TXlsxFormat::mBold | TXlsxFormat::mItalic | TXlsxFormat::mUnderline);
    return Book.AddFormat(f);
}

// A cell's format gives it a colour or a bold font of its own: an empty
// cell of a coloured or bold column is still written, so that the column
// shows no white or plain holes.
bool Coloured(TXlsxWorkbook& Book, int Format)
{
    if (Format < 0)
        return false;
    const TXlsxFormat f = Book.Format(Format);
    return f.BgColor != TXlsxFormat().BgColor || f.FontColor != TXlsxFormat().FontColor || f.Bold;
}

}  // namespace

TrXLSExport::TrXLSExport(TComponent* AOwner) : TExportEngine(AOwner)
{
    Options = xleOpt(xleExportTitles) | xleOpt(xleBoldTitles) | xleOpt(xleAddSumRow) | xleOpt(xleSetCellFormat) |
              xleOpt(xleSetColumnWidth) | xleOpt(xleSetRowHeight) | xleOpt(xleOnlyVisibleFields);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TrXLSExport::Loaded()
{
    TExportEngine::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

bool TrXLSExport::ExportDBTable(TCustomDBGrid* Grid, bool AutoCloseApp, const QString& ExportToSheetName)
{
    return ExportSource(stGrid, Grid, AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportDBTable(TDataSet* Dataset, bool AutoCloseApp, const QString& ExportToSheetName)
{
    return ExportSource(stDataset, Dataset, AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportDBTable(TrDBRecView* RecView, bool AutoCloseApp, const QString& ExportToSheetName)
{
    return ExportSource(stRecView, static_cast<TComponent*>(RecView), AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportDBTable(TTreeView* TreeView, bool AutoCloseApp, const QString& ExportToSheetName)
{
    return ExportSource(stTreeView, static_cast<TComponent*>(TreeView), AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportDBTable(TStringGrid* StringGrid, bool AutoCloseApp, const QString& ExportToSheetName)
{
    return ExportSource(stStringGrid, static_cast<TComponent*>(StringGrid), AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportSource(TSourceType AType, TComponent* ASource, bool AutoCloseApp, const QString& ExportToSheetName)
{
    FSheetName = ExportToSheetName;
    FAutoCloseApp = AutoCloseApp;
    FInAppStep = false;
    SyncSharedFlags();
    return ExecuteInt(AType, ASource);
}

void TrXLSExport::SyncSharedFlags()
{
    ExportFieldName = Has(xleExportTitles);
    RealFieldNamesAsTitle = Has(xleRealFieldNamesAsTitle);
    ExportOnlyVisibleFields = Has(xleOnlyVisibleFields);
    ExportOnlySelectedRows = Has(xleOnlySelectedRows);
    TrimData = Has(xleTrimData);
}

QString TrXLSExport::NumFormatOf(const TField* F) const
{
    if (!Has(xleSetCellFormat))
        return QString();
    if (IsDateTimeLike(F) && !F->DisplayFormat().isEmpty())
        return SheetDateFormat(F->DisplayFormat());
    if (F->DataType() == ftTime)
        // a time cell without a picture would show its fraction of a day
        return DefaultTimeFormat.isEmpty() ? QStringLiteral("h:mm:ss") : DefaultTimeFormat;
    const QString date = DefaultDateFormat.isEmpty() ? SheetShortDateFormat() : SheetDateFormatOf(DefaultDateFormat);
    if (F->DataType() == ftDate)
        return date;
    // a date-time shows its time of day as the grid shows it: a start or
    // finish time without it would be a day and no time
    if (IsDateTimeLike(F))
        return date + QLatin1Char(' ') + (DefaultTimeFormat.isEmpty() ? QStringLiteral("h:mm:ss") : DefaultTimeFormat);
    if (!IsNumber(F))
        return QString();
    if (!F->DisplayFormat().isEmpty())
        return F->DisplayFormat();
    // whole numbers show as they are; only fractions need a default picture
    return IsFloatField(F) ? DefaultNumFormat : QString();
}

void TrXLSExport::FitToCell(int i, int Col)
{
    // the cell as written, with the format it shows (its own, or the
    // template's row, column or default style), measures the column
    if (const TXlsxSheet::TCell* c = FSheet->CellAt(FRow, Col))
        FTextLen[size_t(i)] = std::max(FTextLen[size_t(i)], ShownLength(*c));
}

int TrXLSExport::DatedStyle(int Style, double Serial)
{
    // a date or time written into a cell that has no number format shows as
    // one, as the spreadsheet application shows a date value: the short date,
    // with the time of day when it has one, a time of day alone as a time;
    // a cell's own number format (the template's, or the one set) is kept
    if (Style >= 0 && !FBook->Format(Style).NumFormat.isEmpty())
        return Style;
    TXlsxFormat f = Style >= 0 ? FBook->Format(Style) : TXlsxFormat();
    const bool day = Serial >= 1.0, time = Serial != std::floor(Serial);
    f.NumFormat = !day ? QStringLiteral("h:mm:ss") : time ? SheetShortDateFormat() + QStringLiteral(" h:mm:ss") : SheetShortDateFormat();
    return FBook->AddFormat(f);
}

int TrXLSExport::CellFormat(const TExportColumn& C, bool Bold, bool Data, bool* Hide)
{
    TXlsxFormat f;
    bool hide = false;
    if (Data)
        CellColors(C, f, hide);
    if (Hide)
        *Hide = hide;
    f.Bold = Bold || f.Bold;
    f.VAlign = int(VerticalAlignment);
    f.FontName = Has(xleSetCellFormat) ? SetFontName : QString();
    f.FontSize = Has(xleSetCellFormat) ? SetFontSize : 0;
    if (C.Field && !Bold)
        f.NumFormat = NumFormatOf(C.Field);
    if (!C.Field && C.Col >= 0 && !Bold && Has(xleSetCellFormat))
        f.NumFormat = StringGridFormat(C);
    if (!Bold && Has(xleWrapMemoField) && (C.Field ? IsMemoField(C.Field) : StringGridWordWraps(C)))
        f.Wrap = true;
    if (f == TXlsxFormat())
        return -1;
    return FBook->AddFormat(f);
}

QString TrXLSExport::StringGridFormat(const TExportColumn& C) const
{
    const QString date = SheetDateFormatOf(DefaultDateFormat.isEmpty() ? QStringLiteral("d/m/yyyy") : DefaultDateFormat);
    const QString time = DefaultTimeFormat.isEmpty() ? QStringLiteral("h:mm:ss") : DefaultTimeFormat;
    switch (StringGridKind(C)) {
    case TGridCellKind::Number: {
        const QString own = StringGridNumFormat(C);
        return own.isEmpty() ? DefaultNumFormat : own;
    }
    case TGridCellKind::Date: return date;
    case TGridCellKind::Time: return time;
    case TGridCellKind::DateTime: return date + QLatin1Char(' ') + time;
    default: return QString();
    }
}

void TrXLSExport::WriteTitles()
{
    // a structure-only run writes titles that nobody asked to have bold
    const bool bold = Has(xleBoldTitles) && Has(xleExportTitles);
    for (int i = 0; i < int(FN.size()); ++i) {
        TExportColumn title = FN[size_t(i)];
        title.Field = nullptr;
        const QString t = TrimData ? TrimControls(FN[size_t(i)].Title) : FN[size_t(i)].Title;
        const int fmt = FSheet->StyleFor(FRow, FStartCol - 1 + i, CellFormat(title, bold));
        FSheet->SetText(FRow, FStartCol - 1 + i, t, bold ? BoldRow(*FBook, fmt) : fmt);
        FitToCell(i, FStartCol - 1 + i);
    }
    NextRow();
}

// A written row is done: the data block holds it (the block is the one row
// each row is written from); with a vertical alignment the whole row gets
// it, so that its empty cells line up with the filled ones.
void TrXLSExport::NextRow()
{
    for (int c = 1; c <= FDataCols; ++c)
        Data(1, c) = FSheet->Value(FRow, FStartCol - 2 + c);
    if (VerticalAlignment != vaNone) {
        TXlsxFormat f;
        f.VAlign = int(VerticalAlignment);
        FSheet->SetRowFormat(FRow, FSheet->StyleFor(FRow, -1, FBook->AddFormat(f)));
    }
    ++FRow;
}

void TrXLSExport::WriteRow()
{
    for (int i = 0; i < int(FN.size()); ++i) {
        TField* f = FN[size_t(i)].Field;
        if (!f && FN[size_t(i)].Col >= 0)
            WriteGridCell(i);
        // a picture column gets its picture whether or not picture fields
        // were asked for: a column the grid or the host marks as a picture is
        // one, whatever its field's kind
        if (f && WritePicture(i))
            continue;
        if (!f)
            continue;
        const int col = FStartCol - 1 + i;
        bool hide = false;
        const int own = CellFormat(FN[size_t(i)], false, true, &hide);
        if (f->IsNull()) {
            if (Coloured(*FBook, own))
                FSheet->SetText(FRow, col, QString(), FSheet->StyleFor(FRow, col, own));
            continue;
        }
        const int fmt = FSheet->StyleFor(FRow, col, own);
        if (hide) {
            // the colour alone shows the value; a default colour or a text that
            // is no colour keeps its text, as nothing else would show it
            FSheet->SetText(FRow, col, QString(), fmt);
            continue;
        }
        double serial = 0;
        if (IsDateTimeLike(f) && SheetSerial(f, serial)) {
            FSheet->SetNumber(FRow, col, serial, DatedStyle(fmt, serial));
        } else if (f->DataType() == ftBoolean) {
            FSheet->SetBoolean(FRow, col, f->AsBoolean(), fmt);
        } else if (IsNumber(f)) {
            const double v = f->AsFloat();
            FSheet->SetNumber(FRow, col, v, fmt);
            FSums[size_t(i)] += v;
        } else {
            // written as a text cell as it is: no leading apostrophe, a "=" stays text
            QString t = RawText(f);
            if (TrimData)
                t = TrimControls(t);
            FSheet->SetText(FRow, col, t, fmt);
            if (fmt >= 0 && FBook->Format(fmt).Wrap)
                NoteLines(int(t.count(QLatin1Char('\n'))) + 1);
        }
        // a column is as wide as its cells show their values: a date by its
        // picture, a number by its number format
        FitToCell(i, col);
    }
    NextRow();
    ++FExported;
}

void TrXLSExport::NoteLines(int Lines)
{
    const size_t at = size_t(FRow - (FStartRow - 1));
    if (FRowLines.size() <= at)
        FRowLines.resize(at + 1, 1);
    FRowLines[at] = std::max(FRowLines[at], Lines);
}

QString TrXLSExport::PictureText(TField* F, TPicture& Pic)
{
    if (F && IsGraphicField(F)) {
        if (F->IsNull() || F->AsBytes().isEmpty())
            return QString();
        const TrGraphicType t = ReadPictureFromField(F, &Pic);
        // a metafile comes back drawn into a bitmap, so it is placed as any picture
        if (t == gtError || t == gtOther || Pic.Empty())
            return exptxt::BadPictureFormat;
        return QString();
    }
    if (!OnPreparePictureEvent)
        return exptxt::UsePreparePictureEvent;
    return QString();
}

bool TrXLSExport::WritePicture(int i)
{
    TField* f = FN[size_t(i)].Field;
    if (f && FieldKind(f) != 1)
        return false;
    const int col = FStartCol - 1 + i;
    const QString text = ExportPicture(f, FRow + 1, col + 1);
    // the cell under a picture, or with its text, is coloured as the
    // column's other cells are
    const int own = CellFormat(FN[size_t(i)], false, true);
    if (!text.isEmpty()) {
        FSheet->SetText(FRow, col, text, FSheet->StyleFor(FRow, col, own));
        FitToCell(i, col);
    } else if (Coloured(*FBook, own)) {
        FSheet->SetText(FRow, col, QString(), FSheet->StyleFor(FRow, col, own));
    }
    return true;
}

QString TrXLSExport::ExportPicture(TField* Field, int Row, int Column)
{
    // a failure of one picture is told in its cell; the run goes on
    try {
        return PlacePicture(Field, Row - 1, Column - 1);
    } catch (const Exception& e) {
        return exptxt::ExcelAppError + QLatin1Char(' ') + e.Message();
    } catch (const std::exception& e) {
        return exptxt::ExcelAppError + QLatin1Char(' ') + QString::fromLocal8Bit(e.what());
    }
}

QString TrXLSExport::PlacePicture(TField* f, int row, int col)
{
    TPicture pic;
    const QString text = PictureText(f, pic);
    if (!text.isEmpty())
        return text;
    if (OnPreparePictureEvent)
        OnPreparePictureEvent(this, row + 1, col + 1, f, &pic);
    QByteArray png;
    if (pic.Empty() || pic.Width() <= 0 || pic.Height() <= 0 || SavePictureToStream(&pic, png, gtPNG) != gtPNG || png.isEmpty())
        return QString();
    // shrunk to the largest size allowed, set off from the cell's corner
    const double scale = std::min({1.0, double(PictureMaxWidth) / pic.Width(), double(PictureMaxHeight) / pic.Height()});
    const double margin = std::max(0, PictureCellMargin);
    const double w = pic.Width() * scale + 2 * margin, h = pic.Height() * scale + 2 * margin;
    // pictures asked for as such are set off from the corner and shadowed;
    // a picture of a marked column alone sits in the corner
    const bool asked = Has(xleExportPictures);
    TXlsxSheet::TImage image{row, col, png, asked ? margin : 0, asked ? margin : 0, scale, scale};
    image.Shadow = asked && PictureUseShadow;
    FSheet->AddImage(image);
    // the run's first picture sets its column's width; a later one only
    // widens a column narrower than it is
    const double width = w / ColWidthPixelRatio;
    if (FPictures == 0 || FSheet->ColumnWidth(col) * ColWidthPixelRatio < w)
        FSheet->SetColumnWidth(col, width);
    // a column holding pictures is not fitted to its texts afterwards
    const int i = col - (FStartCol - 1);
    if (i >= 0) {
        if (FPicColumnSet.size() <= size_t(i))
            FPicColumnSet.resize(std::max(FN.size(), size_t(i) + 1), false);
        FPicColumnSet[size_t(i)] = true;
    }
    // a row lower than the picture grows to hold it; a higher one stays,
    // be it high from an earlier picture or from the sheet itself (a
    // template's row); a row left to fit its text counts as one line high
    const size_t at = size_t(std::max(0, row - (FStartRow - 1)));
    if (FRowHeights.size() <= at)
        FRowHeights.resize(at + 1, 0.0);
    const double own = FSheet->RowHeight(row);
    const double rowHeight = FRowHeights[at] > 0 ? FRowHeights[at] : own >= 0 ? own : TXlsxSheet::DefaultRowHeight;
    if (rowHeight * RowHeightPixelRatio < h)
        FRowHeights[at] = h / RowHeightPixelRatio;
    else if (FRowHeights[at] <= 0 && own > TXlsxSheet::DefaultRowHeight)
        // the sheet's own height holds the picture: fitting the row to its
        // text afterwards must not lower it under the picture
        FRowHeights[at] = own;
    ++FPictures;
    return QString();
}

void TrXLSExport::FitRows()
{
    for (size_t i = 0; i < FRowHeights.size(); ++i)
        if (FRowHeights[i] > 0)
            FSheet->SetRowHeight(FStartRow - 1 + int(i), FRowHeights[i]);
    // every written row is fitted to its text: wrapped memo lines make it
    // taller, up to MaxRowHeight points; a row of one line is left to the
    // reader to fit, so that a template row higher or lower than its new
    // text fits it too; rows holding pictures keep the height the pictures
    // gave them
    if (!Has(xleSetRowHeight) || Has(xleExportPictures))
        return;
    for (int i = 0; i < FRow - (FStartRow - 1); ++i) {
        const int row = FStartRow - 1 + i;
        if (size_t(i) < FRowHeights.size() && FRowHeights[size_t(i)] > 0)
            continue;
        const int lines = size_t(i) < FRowLines.size() ? FRowLines[size_t(i)] : 1;
        if (lines <= 1) {
            FSheet->FitRowHeight(row);
            continue;
        }
        // a MaxRowHeight of 0 or below sets no upper limit
        const double fitted = 15.0 * lines;
        FSheet->SetRowHeight(row, MaxRowHeight > 0 ? std::min<double>(MaxRowHeight, fitted) : fitted);
    }
}

void TrXLSExport::WriteGridCell(int i)
{
    const TExportColumn& c = FN[size_t(i)];
    QString t = SourceText(c);
    if (TrimData)
        t = TrimControls(t);
    const int col = FStartCol - 1 + i;
    bool hide = false;
    const int own = CellFormat(c, false, true, &hide);
    if (t.isEmpty()) {
        if (Coloured(*FBook, own))
            FSheet->SetText(FRow, col, QString(), FSheet->StyleFor(FRow, col, own));
        return;
    }
    const int fmt = FSheet->StyleFor(FRow, col, own);
    double v = 0;
    if (hide)
        FSheet->SetText(FRow, col, QString(), fmt);
    else if (StringGridNumber(c, v)) {
        FSheet->SetNumber(FRow, col, v, fmt);
        FSums[size_t(i)] += v;
    } else if (StringGridDateTime(c, v) && SheetSerial(v, StringGridKind(c) == TGridCellKind::Time, v)) {
        FSheet->SetNumber(FRow, col, v, DatedStyle(fmt, v));
        FSums[size_t(i)] += v;  // the sum row adds these up too
    } else {
        FSheet->SetText(FRow, col, t, fmt);
    }
    // measured as the cell shows the value, not by the grid's text: a string
    // grid and a dataset of the same values fit alike
    FitToCell(i, col);
}

void TrXLSExport::WriteTreeNode(const QString& Text, int Depth)
{
    const QString t = TrimData ? TrimControls(Text) : Text;
    FSheet->SetText(FRow, FStartCol - 1 + Depth, t, FSheet->StyleFor(FRow, FStartCol - 1 + Depth, -1));
    if (int(FTextLen.size()) <= Depth) {
        FTextLen.resize(size_t(Depth) + 1, 0);
        FSums.resize(size_t(Depth) + 1, 0.0);
    }
    FTextLen[size_t(Depth)] = std::max(FTextLen[size_t(Depth)], int(t.size()));
    // a node's row is as wide as its depth: the text in the last cell
    SetDataSize(1, Depth + 1);
    NextRow();
    ++FExported;
}

void TrXLSExport::WriteSumRow()
{
    const bool bold = Has(xleBoldTitles);
    if (SourceType == stTreeView) {
        // no tree column can be summed: the text goes into the first one
        TExportColumn plain;
        const int fmt = FSheet->StyleFor(FRow, FStartCol - 1, CellFormat(plain, bold));
        FSheet->SetText(FRow, FStartCol - 1, exptxt::Sum, bold ? BoldRow(*FBook, fmt) : fmt);
        NextRow();
        return;
    }
    bool sumText = false;
    std::vector<int> sums;
    for (int i = 0; i < int(FN.size()); ++i) {
        const TExportColumn& c = FN[size_t(i)];
        const int col = FStartCol - 1 + i;
        if (c.Field && FieldKind(c.Field) == 1)
            continue;  // a picture has no sum and no caption
        const bool summable = c.Field ? !IsApostrField(c.Field) : c.Col >= 0 && !StringGridIsTextType(c);
        if (!summable) {
            if (!sumText) {
                TExportColumn plain = c;
                plain.Field = nullptr;
                const int fmt = FSheet->StyleFor(FRow, col, CellFormat(plain, bold));
                FSheet->SetText(FRow, col, exptxt::Sum, bold ? BoldRow(*FBook, fmt) : fmt);
                sumText = true;
            }
            continue;
        }
        TXlsxFormat f;
        const int base = CellFormat(c, false);
        if (base >= 0)
            f = FBook->Format(base);
        f.Bold = bold;
        const QString formula = QStringLiteral("SUM(%1:%2)").arg(TXlsxWorkbook::CellName(FFirstDataRow, col),
                                                                 TXlsxWorkbook::CellName(FRow - 1, col));
        const int fmt = FSheet->StyleFor(FRow, col, f == TXlsxFormat() ? -1 : FBook->AddFormat(f));
        FSheet->SetFormula(FRow, col, formula, FSums[size_t(i)], bold ? BoldRow(*FBook, fmt) : fmt);
        // the column is fitted to its total too, as it shows
        FitToCell(i, col);
        sums.push_back(i + 1);
    }
    NextRow();
    // the block holds the sums as the formulas they were given as, relative to the row
    for (const int c : sums)
        Data(1, c) = QStringLiteral("=SUM(R[-%1]C:R[-1]C)").arg(FExported);
}

void TrXLSExport::FitColumns()
{
    // Only the exported columns are fitted. A tree view has none: its block
    // grows to the right with the depth of its nodes, but those cells keep
    // the sheet's own width.
    const size_t columns = std::min(FN.size(), FTextLen.size());
    // rows that were on the sheet before, above the added ones, are fitted
    // too, as they show: a column must not become too narrow for what it
    // holds (a formula's result the file stored counts; one not known keeps
    // the column as wide as it is)
    std::vector<TColumnMeasure> above(columns);
    int r0, c0, rows, cols;
    if (FSheet->UsedRange(r0, c0, rows, cols))
        for (size_t i = 0; i < columns; ++i)
            above[i] = ShownColumnLength(FStartCol - 1 + int(i), r0, FStartRow - 1);
    for (int i = 0; i < int(columns); ++i) {
        // a picture column keeps the width its pictures gave it, or its own
        // when none was placed; its messages do not widen it
        TField* f = FN[size_t(i)].Field;
        if ((size_t(i) < FPicColumnSet.size() && FPicColumnSet[size_t(i)]) || (f && FieldKind(f) == 1))
            continue;
        const TColumnMeasure& m = above[size_t(i)];
        FSheet->SetColumnWidth(FStartCol - 1 + i, FittedWidth(m, std::max(FTextLen[size_t(i)], m.Longest), MaxColWidth));
    }
}

void TrXLSExport::WrapColumn(int Col)
{
    // the whole column wraps, as the spreadsheet's column property does: the
    // cells it holds (the title and the sum among them, rows from before the
    // run too) and, through the column's own format, those written later
    const auto wrapped = [this](int Format) {
        TXlsxFormat f = Format >= 0 ? FBook->Format(Format) : TXlsxFormat();
        f.Wrap = true;
        f.Mark(TXlsxFormat::mWrap);
        return FBook->AddFormat(f);
    };
    std::vector<std::pair<int, int>> cells;  // row and shown format
    for (const TXlsxSheet::TCell& c : FSheet->Cells())
        if (c.Col == Col)
            cells.push_back({c.Row, c.Format >= 0 ? c.Format : FSheet->BaseFormat(c.Row, c.Col)});
    for (const auto& [row, format] : cells)
        FSheet->SetCellFormat(row, Col, wrapped(format));
    FSheet->SetColumnFormat(Col, wrapped(FSheet->ColumnFormat(Col)));
}

bool TrXLSExport::Run()
{
    // a failed or stopped run closes its workbook without saving
    bool ok = false;
    try {
        ok = RunSheet();
    } catch (...) {
        Disconnect();
        throw;
    }
    if (!ok)
        Disconnect();
    return ok;
}

QString TrXLSExport::ErrorText() const
{
    return FInAppStep ? exptxt::ExcelAppError : TExportEngine::ErrorText();
}

bool TrXLSExport::RunSheet()
{
    FWritten.clear();
    // opening and saving the workbook fail as the spreadsheet application's own steps
    FInAppStep = true;
    OpenForRun();
    FInAppStep = false;
    FRow = FStartRow - 1;
    FExported = 0;
    FTextLen.assign(FN.size(), 0);
    FSums.assign(FN.size(), 0.0);
    FRowLines.clear();
    FRowHeights.clear();
    FPicColumnSet.clear();
    FPictures = 0;
    if (OnBeforeExport)
        OnBeforeExport(this);
    SetDataSize(1, std::max(1, int(FN.size())));
    const bool titles = Has(xleExportTitles) || ExportStructureOnly;
    if (titles)
        WriteTitles();
    if (!ExportStructureOnly) {
        FFirstDataRow = FRow;
        if (SourceType == stTreeView)
            WalkTree([this](const QString& Text, int Depth) { WriteTreeNode(Text, Depth); });
        else if (!WalkSource([this](int) { WriteRow(); }))
            return false;
        AddConditionalFormats();
        if (FExported > 0)
            SetExportedDataRange(FFirstDataRow + 1, FStartCol, FExported, std::max(1, int(FN.size())));
        if (Has(xleAddSumRow) && FExported > 0)
            WriteSumRow();
    } else {
        // the columns' conditional formats are prepared all the same
        AddConditionalFormats();
    }
    const int blockRows = FRow - (FStartRow - 1);
    const int blockCols = std::max({1, int(FN.size()), int(FTextLen.size())});
    if (Has(xleSetCellFormat) && blockRows > 0 && (!SetFontName.isEmpty() || SetFontSize != 0))
        // the block's empty cells take the font too
        FormatCells(FStartRow, FStartCol, blockRows, blockCols, QString(), SetFontName, SetFontSize, cfOpt(TXLSCellFormat::cfNone));
    if (Has(xleSetCellBorders) && blockRows > 0)
        // empty cells of the block are framed as well, so the table has no holes
        BorderCells(FStartRow, FStartCol, blockRows, blockCols, 0, xlsDefaultColor, 2, 1);
    if (!ExportStructureOnly && Has(xleAddSumRow) && FExported > 0 && Has(xleBoldTitles))
        // the whole sum row, its empty cells too: a value typed there later is bold like the sums
        FormatCells(FRow, FStartCol, 1, blockCols, QString(), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
    if (Has(xleSetColumnWidth))
        FitColumns();
    if (Has(xleWrapMemoField))
        for (int i = 0; i < int(FN.size()); ++i)
            if (FN[size_t(i)].Field ? IsMemoField(FN[size_t(i)].Field) : StringGridWordWraps(FN[size_t(i)]))
                WrapColumn(FStartCol - 1 + i);
    FitRows();
    if (Has(xleSetPageSetup)) {
        // a zoom of 0 leaves the window's own; one out of range is refused
        // as the public step refuses it
        SetWindowZoom(WindowZoom);
        if (PageZoom > 0)
            SetPageZoom(PageZoom, 1, 1, 0);
    }
    if (Has(xleExportTitles) && Has(xleFreezeTitles))
        // below the titles alone: a sheet's frozen columns are let go
        FreezePanes(FStartRow, 0);
    if (Has(xleSetAutoFilter) && blockRows > 0)
        // the block's first row carries the filter buttons, be it titles or data
        FSheet->SetAutoFilter(FStartRow - 1, FStartCol - 1, std::max(FStartRow - 1, FRow - 1), FStartCol - 2 + std::max(1, int(FN.size())));
    SetCurrentRange(FStartRow, FStartCol, blockRows, blockCols);
    if (OnAfterExport)
        OnAfterExport(this);
    if (ActionAfter == aaPrint)
        PrintSheet();
    FInAppStep = true;
    // a new, unsaved workbook has no file of its own to save into; one still
    // open keeps the file it was opened from
    if (ExportFile.isEmpty()) {
        FWritten = UnsavedWorkbookFile();
        FBook->Save(FWritten);
    } else {
        SaveWorkbook(ExportFile, 0);
        FWritten = ExportFile;
    }
    FInAppStep = false;
    if (ExportFile.isEmpty() && ActionAfter == aaShow)
        ShowUnsaved();
    else if (ActionAfter != aaPrint)
        RunAfterAction(FWritten);
    if (ActionAfter != aaShow && FAutoCloseApp)
        Disconnect();
    return true;
}

QString TrXLSExport::UnsavedWorkbookFile()
{
    // the office suite has read its new documents long before the program
    // ends, and the folder goes with the program
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sorvex-unsaved-XXXXXX")));
    return QDir(dir.path()).filePath(QStringLiteral("export-%1.xlsx").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

void TrXLSExport::ShowUnsaved()
{
    if (ShellOpenAsNew(FWritten) > 32)
        return;
    // Without LibreOffice the desktop's opener shows the file itself; it is
    // kept, as the user may save into it.
    const QString kept = QDir::temp().filePath(QFileInfo(FWritten).fileName());
    if (QFile::copy(FWritten, kept))
        FWritten = kept;
    RunAfterAction(FWritten);
}

void TrXLSExport::OpenForRun()
{
    auto book = std::make_unique<TXlsxWorkbook>();
    bool loaded = false;
    // the file of a workbook still open stays its file: saving it in place goes there
    QString opened;
    if (KeepsOpenWorkbook(ExportFile)) {
        // a new sheet goes into the workbook still open, beside its sheets
        book = std::move(FWorkbook);
        opened = FOpenedFile;
        loaded = true;
    } else {
        // the new or read workbook is a package, whatever the one before was saved as
        FOpenedFormat = 0;
    }
    if (!loaded && !ExportFile.isEmpty() && QFileInfo::exists(ExportFile)) {
        // (a file that cannot be read fails the run with its name and the
        // reason, and stays as it was)
        FOpenedFormat = ReadWorkbook(*book, ExportFile);
        loaded = true;
    }
    // the sheet to return to (RememberActiveSheet): the workbook's active
    // one as opened, or the new workbook's sheet
    TXlsxSheet* active = loaded && book->SheetCount() > 0 ? book->Sheet(book->ActiveSheet) : nullptr;
    int target = book->ActiveSheet;
    if (!FSheetName.isEmpty()) {
        target = book->IndexOfSheet(FSheetName);
        if (target < 0) {
            // A new workbook's sheet is named as it is made; a sheet added
            // to a workbook is added, then named (SelectSheet): a name the
            // workbook refuses is shown and the rows go into the new sheet
            // under its own name, none of the other sheets touched.
            TXlsxSheet* added = book->AddSheet(loaded ? QString() : FSheetName);
            target = book->SheetCount() - 1;
            if (loaded)
                Guard([&] { added->Name = FSheetName; });
        }
    } else if (!loaded || Has(xleAddAsNewSheet)) {
        book->AddSheet(QString());
        target = book->SheetCount() - 1;
    }
    book->ActiveSheet = target;
    FWorkbook = std::move(book);
    FBook = FWorkbook.get();
    FSheet = FBook->Sheet(target);
    FRememberedSheet = active ? active : FSheet;
    FOpenedFile = !ExportFile.isEmpty() && loaded ? ExportFile : opened;
    NoteOpenedFile();
    if (Has(xleAddToExistingRows)) {
        // below the rows that are there; an empty sheet, or one whose only
        // cell is empty (a styled one), starts at the top
        int r, c, rows, cols;
        const bool used = FSheet->UsedRange(r, c, rows, cols)
                          && !(rows == 1 && cols == 1 && FSheet->CellAt(r, c)->Kind == TXlsxSheet::TKind::Text && FSheet->CellAt(r, c)->Text.isEmpty());
        FStartRow = used ? r + rows + 1 : 1;
    } else {
        FSheet->Clear();
    }
}
