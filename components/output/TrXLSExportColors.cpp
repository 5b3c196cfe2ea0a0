// The spreadsheet export's colours and conditional formats: column colours
// and fonts of the grid, the cell colours the library grid paints, colour
// values, and data bars, colour scales and icon sets from the grid's own
// bar settings.

#include "components/base/rpictool.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "components/output/GridSelection.h"
#include "components/output/TrXLSExport.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/ui/DBGrids.h"

namespace {

uint32_t Rgb(TColor C)
{
    return XlsRgb(C);
}

}  // namespace

int TrXLSExport::FieldKind(TField* F)
{
    int kind = 0;
    // Only a TrDBGrid can classify the field; the checks run in this order, so a field the grid
    // calls graphic is kind 1 even if it is also a colour field. Kind 4 never comes from the grid
    // and can only be set by the GetFieldType callback below.
    if (auto* g = dynamic_cast<TrDBGrid*>(DBGrid); g && F) {
        if (g->IsGraphicEx(F))
            kind = 1;
        else if (g->IsColorEx(F))
            kind = 2;
        else if (g->IsDataBarEx(F))
            kind = 3;
        else if (g->IsStatusBarEx(F))
            kind = 5;
    }
    // Fallback for other grids, or for a field the grid gave no kind: a graphic field is still
    // kind 1.
    if (kind == 0 && F && IsGraphicField(F))
        kind = 1;
    // The callback sees the kind found so far and may replace it with any value, even when F is
    // null.
    if (GetFieldType)
        GetFieldType(this, F, kind);
    return kind;
}

// RangeColors treats these window colours as "nothing to set", so resetting to them clears the
// previous source's colours before the next source is read.
void TrXLSExport::SetDefaultColors()
{
    BkColor = clWindow;
    CellFont.SetColor(clWindowText);
    CellFont.SetStyle(0);
}

void TrXLSExport::RangeColors(TXlsxFormat& F, bool ValueMode) const
{
    // A colour taken from a cell's value fills the background, or, if only font colours may be
    // set, colours the text instead.
    if (ValueMode) {
        if (Has(xleSetBkColor))
            F.BgColor = Rgb(BkColor);
        else if (Has(xleSetFontColor))
            F.FontColor = Rgb(BkColor);
        return;
    }
    // Colours are compared as RGB, so a system colour that resolves to the window's own colour
    // also counts as unchanged and leaves F as it was.
    if (Has(xleSetBkColor) && ColorToRGB(BkColor) != ColorToRGB(clWindow))
        F.BgColor = Rgb(BkColor);
    if (Has(xleSetFontColor) && ColorToRGB(CellFont.Color()) != ColorToRGB(clWindowText))
        F.FontColor = Rgb(CellFont.Color());
    // Bold is only ever switched on here, never cleared.
    if (Has(xleSetFontColor) && (CellFont.Style() & fsBold))
        F.Bold = true;
}

void TrXLSExport::SetRangeColors(int Row, int Col, int RowCount, int ColCount, bool ValueMode)
{
    Guard([&] {
        SetCurrentRange(Row, Col, RowCount, ColCount);
        // The range is 1-based with counts; ForEachCell takes 0-based inclusive corners. For
        // example, Row 3 with RowCount 2 gives sheet rows 2 to 3 counted from 0.
        Target()->ForEachCell(Row - 1, Col - 1, Row + RowCount - 2, Col + ColCount - 2, [&](TXlsxSheet::TCell& C) {
            // only the colours change; the rest of the cell's style stays
            TXlsxFormat f = ShownFormat(C);
            const TXlsxFormat was = f;
            RangeColors(f, ValueMode);
            // Only the members that RangeColors actually changed are marked as the format's own.
            f.Mark(uint16_t((f.BgColor != was.BgColor ? TXlsxFormat::mBgColor : 0) | (f.FontColor != was.FontColor ? TXlsxFormat::mFontColor : 0)
                   | (f.Bold != was.Bold ? TXlsxFormat::mBold : 0)));
            C.Format = FWorkbook->AddFormat(f);
        });
    });
}

// The sources run in order, and each later one overrides the earlier ones. A source whose colours
// equal the window defaults leaves F as it was, because plain() only writes colours that differ
// from the defaults.
void TrXLSExport::CellColors(const TExportColumn& C, TXlsxFormat& F, bool& HideText)
{
    HideText = false;
    // each source of colours starts from the window's colours
    auto plain = [&](TColor Background, const TFont& Font) {
        SetDefaultColors();
        BkColor = Background;
        CellFont.SetColor(Font.Color());
        CellFont.SetStyle(Font.Style());
        RangeColors(F, false);
    };
    auto value = [&](TColor V) {
        BkColor = V;
        RangeColors(F, true);
        HideText = Has(xleHideText);
    };
    if (Has(xleUseColumnsColor))
        if (TColumn* col = ColumnOf(C.Field))
            plain(col->Color(), *col->Font());
    auto* g = dynamic_cast<TrDBGrid*>(DBGrid);
    if (Has(xleUseCellsColor) && g && C.Field) {
        // the grid changes the window's colours where a cell condition
        // holds; a cell it leaves as they are keeps its column's colours
        SetDefaultColors();
        TFont font;
        font.Assign(CellFont);
        TColor bg = BkColor;
        TDataImageDef image;
        // The grid overwrites font and bg where one of its cell conditions holds for the current
        // record.
        GetOutputCellParams(g, C.Field, &font, bg, image);
        plain(bg, font);
    }
    if (TrStringGridEd* sg = StringGridEd(); sg && !C.Field && C.Col >= 0) {
        TrStringGridEdColumn* col = sg->ColumnOf(C.Col);
        if (Has(xleUseColumnsColor) && col)
            plain(col->Color(), *col->Font());
        if (Has(xleUseCellsColor)) {
            // the grid's own cell style: column, changed and invalid cells, its events
            TBitmap canvas(1, 1);
            sg->GetCellStyle(C.Col, RecIdx, canvas.Canvas());
            plain(canvas.Canvas()->Brush()->Color(), *canvas.Canvas()->Font());
        }
        // Value colours are read only from drop-down colour columns. A blank cell, xlsDefaultColor
        // and clNone all leave the colours as they are.
        if (Has(xleUseCellValueColor) && sg->GetEditStyleEx(C.Col, RecIdx) == sgbDropDownColor) {
            const TColor v = StringToColor(sg->Cells(C.Col, RecIdx));
            if (!sg->Cells(C.Col, RecIdx).trimmed().isEmpty() && v != xlsDefaultColor && v != clNone)
                value(v);
        }
    }
    // Kind 2 is a colour field, whose text is parsed as a colour.
    if (Has(xleUseCellValueColor) && C.Field && !C.Field->IsNull() && FieldKind(C.Field) == 2) {
        const TColor v = StringToColor(C.Field->AsString());
        if (v != xlsDefaultColor && v != clNone)
            value(v);
    }
}

namespace {

// The block of sheet rows and columns from 1.
TXlsxConditional Over(int Row, int Col, int RowCount, int ColCount)
{
    TXlsxConditional c;
    // Sheet rows and columns from 1 become 0-based inclusive bounds. For example, Row 5 with
    // RowCount 3 gives FirstRow 4 and LastRow 6.
    c.FirstRow = Row - 1;
    c.LastRow = Row + RowCount - 2;
    c.Col = Col - 1;
    c.LastCol = Col + ColCount - 2;
    return c;
}

TXlsxConditional DatabarOf(TXlsxConditional c, const TDatabarSetting& s)
{
    c.Kind = TXlsxConditional::TKind::DataBar;
    // A minimum and maximum that are both 0 leave the bounds to the data; any non-zero value fixes
    // both of them.
    c.FixedPoints = s.MinValue != 0 || s.MaxValue != 0;
    c.MinValue = s.MinValue;
    c.MaxValue = s.MaxValue;
    c.BarColor = Rgb(s.FillColor);
    c.BarBorderColor = Rgb(s.BorderColor);
    c.ShowValue = s.ShowValue;
    return c;
}

TXlsxConditional ColorScaleOf(TXlsxConditional c, const TColorScaleSetting& s)
{
    c.Kind = TXlsxConditional::TKind::ColorScale;
    c.UseMid = s.UseMidValue;
    c.FixedPoints = s.MinValue != 0 || s.MaxValue != 0;
    c.MinValue = s.MinValue;
    c.MidValue = s.MidValue;
    c.MaxValue = s.MaxValue;
    c.MinColor = Rgb(s.MinColor);
    c.MidColor = Rgb(s.MidColor);
    c.MaxColor = Rgb(s.MaxColor);
    return c;
}

TXlsxConditional IconSetOf(TXlsxConditional c, const TIconSetSetting& s)
{
    c.Kind = TXlsxConditional::TKind::IconSet;
    c.IconSetType = s.IconSetType;
    c.IconsOnly = s.ShowIconOnly;
    if (s.UseThresholds) {
        // criteria 2 to the set's last icon
        c.Thresholds.assign(s.ThresholdValues, s.ThresholdValues + (TXlsxConditional::IconCount(s.IconSetType) - 1));
    }
    return c;
}

}  // namespace

void TrXLSExport::DatabarCells(int Row, int Col, int RowCount, int ColCount, const TDatabarSetting& Setting)
{
    Guard([&] {
        // If Target throws, Guard reports the error and neither the conditional nor Range changes.
        Target()->AddConditional(DatabarOf(Over(Row, Col, RowCount, ColCount), Setting));
        SetCurrentRange(Row, Col, RowCount, ColCount);
    });
}

void TrXLSExport::ColorScaleCells(int Row, int Col, int RowCount, int ColCount, const TColorScaleSetting& Setting)
{
    Guard([&] {
        Target()->AddConditional(ColorScaleOf(Over(Row, Col, RowCount, ColCount), Setting));
        SetCurrentRange(Row, Col, RowCount, ColCount);
    });
}

void TrXLSExport::IconSetCells(int Row, int Col, int RowCount, int ColCount, const TIconSetSetting& Setting)
{
    Guard([&] {
        Target()->AddConditional(IconSetOf(Over(Row, Col, RowCount, ColCount), Setting));
        SetCurrentRange(Row, Col, RowCount, ColCount);
    });
}

void TrXLSExport::AddConditionalFormats()
{
    auto* g = dynamic_cast<TrDBGrid*>(DBGrid);
    for (int i = 0; i < int(FN.size()); ++i) {
        TField* f = FN[size_t(i)].Field;
        if (!f)
            continue;
        const int kind = FieldKind(f);
        // Column i of FN sits at sheet column FStartCol + i. The rows run from FFirstDataRow + 1
        // to FRow; with FFirstDataRow 1 and FRow 11 that is Over(2, …, 10, 1), which covers sheet
        // rows 2 to 11.
        const TXlsxConditional c = Over(FFirstDataRow + 1, FStartCol + i, FRow - FFirstDataRow, 1);
        // the settings are prepared for every such column; without data
        // rows there are no cells to format (the title is no value)
        const auto add = [&](const TXlsxConditional& Format) {
            if (FExported > 0)
                FSheet->AddConditional(Format);
        };
        if (kind == 3) {
            TDatabarSetting s;
            TrDataBarText text = dbtValue;
            TColor to = clNone;
            // Without a TrDBGrid the setting's own bounds and colour stay, and the text mode stays
            // dbtValue.
            if (g)
                g->Fields_GetDataBarSettings(f->FieldName(), s.MinValue, s.MaxValue, text, s.FillColor, to);
            // The value is hidden only for dbtNothing.
            s.ShowValue = text != dbtNothing;
            // The event runs after the grid's settings are read, so it can override them.
            if (OnPrepareDatabarEvent)
                OnPrepareDatabarEvent(this, f, s);
            add(DatabarOf(c, s));
        } else if (kind == 4) {
            TColorScaleSetting s;
            if (OnPrepareColorScaleEvent)
                OnPrepareColorScaleEvent(this, f, s);
            add(ColorScaleOf(c, s));
        } else if (kind == 5) {
            TIconSetSetting s;
            int steps = 0;
            TrStatusBarType type = sbtProgressBar;
            TColor all = clNone, done = clNone;
            // The set type is chosen from the status-bar type and the step count. If the grid
            // gives no status-bar settings, the default IconSetType of TIconSetSetting stays.
            if (g && g->Fields_GetStatusBarSettings(f->FieldName(), steps, type, all, done))
                s.IconSetType = type == sbtSignalStrength ? (steps >= 5 ? 16 : 12) : 17;
            if (OnPrepareIconSetEvent)
                OnPrepareIconSetEvent(this, f, s);
            add(IconSetOf(c, s));
        }
    }
}
