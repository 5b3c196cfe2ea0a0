// The string grid's model: construction, the column collection kept in step
// with the column count, properties, the per-cell resolution of style, type
// and format, general events, hints, row heights, auto-fit and scaling.
#include "components/stringgrid/rStringGridEd.h"

#include "components/base/rGlyphs.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rRichEdit.h"
#include "components/stringgrid/rStringGridEdInplaceEdit.h"
#include "platform/ui/ExtCtrls.h"
#include "resources/StringGridTexts.h"

#include <algorithm>

namespace {
// Event codes passed to ParioCompConfig: the first at the end of the constructor, the second at
// the end of Loaded.
constexpr int GeneralEventCreated = 1101;
constexpr int GeneralEventLoaded = 1102;
// Extra width that SetColumnAutoFit adds to columns with a button edit style.
constexpr int VertScrollBarWidth = 16;
}  // namespace

// FColumns is built in the initializer list, so the CheckColumns call at the end of the body
// already finds a collection to fill.
TrStringGridEd::TrStringGridEd(TComponent* AOwner) : TStringGrid(AOwner), FColumns(std::make_unique<TrStringGridEdColumns>(this))
{
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    DefaultDrawing = false;
    SetDefaultRowHeight(17);
    SetDefaultColWidth(90);
    FEllipsisTimer = new TTimer(this);
    FEllipsisTimer->SetEnabled(false);
    FEllipsisTimer->SetInterval(120);
    // The handler disables the timer before it calls EllipsisClick, so each time the timer is
    // enabled it yields exactly one click, 120 ms later.
    FEllipsisTimer->OnTimer = [this](TComponent*) {
        FEllipsisTimer->SetEnabled(false);
        EllipsisClick();
    };
    // Fills the collection to the initial column count; each new column takes its width from the
    // grid.
    CheckColumns();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, GeneralEventCreated);
}

TrStringGridEd::~TrStringGridEd()
{
    // The editor asks the grid for its columns while it goes.
    FColumns->Clear();
}

TrStringGridEdInplaceEdit* TrStringGridEd::InplaceEditorEd() const
{
    return dynamic_cast<TrStringGridEdInplaceEdit*>(InplaceEditor());
}

// Appends columns, or deletes them from the end, until the count equals ColCount. For example,
// with ColCount 5 and 3 columns, columns 3 and 4 are added with the grid's current widths of those
// indexes.
void TrStringGridEd::CheckColumns()
{
    if (!FColumns)
        return;
    while (FColumns->Count() < ColCount()) {
        TrStringGridEdColumn* c = FColumns->Add();
        c->SetWidthFromGrid(ColWidths(FColumns->Count() - 1));
    }
    while (FColumns->Count() > ColCount())
        FColumns->Delete(FColumns->Count() - 1);
}

// Syncs the collection first, so any index valid for the grid is also valid here; a negative or
// too large index gives nullptr.
TrStringGridEdColumn* TrStringGridEd::ColumnOf(int ACol)
{
    CheckColumns();
    return ACol >= 0 && ACol < FColumns->Count() ? FColumns->Items(ACol) : nullptr;
}

void TrStringGridEd::SizeChanged(int OldColCount, int OldRowCount)
{
    TStringGrid::SizeChanged(OldColCount, OldRowCount);
    CheckColumns();
}

// After streaming, the column widths are pushed onto the grid, the selected range is reset and the
// next editor request is marked to be granted. With AutoRowHeight, row sizing is removed because
// heights follow the font.
void TrStringGridEd::Loaded()
{
    TStringGrid::Loaded();
    ApplyColumnWidths();
    ResetSelRange();
    FEditorFirstRequest = true;
    if (FAutoRowHeight)
        SetOptions(Options() & ~goRowSizing);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, GeneralEventLoaded);
}

void TrStringGridEd::ApplyColumnWidths()
{
    CheckColumns();
    // While this flag is set, ColWidthsChanged returns at once, so widths being applied are not
    // copied back into the columns.
    FSettingWidths = true;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TrStringGridEdColumn* c = FColumns->Items(i);
        // A hidden column gets width -1 in the grid, and its item keeps its own stored width.
        SetColWidths(i, c->Visible() ? c->Width() : -1);
    }
    FSettingWidths = false;
}

void TrStringGridEd::Notification(TComponent* AComponent, TOperation Operation)
{
    TStringGrid::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // On removal, the grid drops its references to the glyph component or a column's image list,
    // so painting never uses a freed component.
    if (AComponent == FCustomGlyphs) {
        FCustomGlyphs = nullptr;
        Invalidate();
    }
    for (int i = 0; FColumns && i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->DataImageList() == AComponent) {
            FColumns->Items(i)->SetDataImageList(nullptr);
            Invalidate();
        }
}

void TrStringGridEd::SetCustomGlyphs(TrCustomGlyphs* V)
{
    FCustomGlyphs = V;
    // Registers the grid with the glyph component so that Notification learns when it is freed.
    if (V)
        V->FreeNotification(this);
    Invalidate();
}

void TrStringGridEd::SetOptionsEx(TOptionsEx V)
{
    FOptionsEx = V;
    Invalidate();
}

void TrStringGridEd::SetInnerMargin(int V)
{
    FInnerMargin = std::max(0, V);
    Invalidate();
}

void TrStringGridEd::SetTitleRowHeight(int V)
{
    FTitleRowHeight = V;
    ApplyTitleRowHeight();
}

void TrStringGridEd::ApplyTitleRowHeight()
{
    // Without a fixed row there is no title row to size.
    if (FixedRows() < 1 || RowCount() < 1)
        return;
    // A title height of 0 or less means the title row uses the default row height.
    const int h = FTitleRowHeight <= 0 ? DefaultRowHeight() : FTitleRowHeight;
    // RowHeightsChanged calls back here, so the height is written only when it differs.
    if (RowHeights(0) != h)
        SetRowHeights(0, h);
}

void TrStringGridEd::SetAutoRowHeight(bool V)
{
    FAutoRowHeight = V;
    if (V) {
        // Automatic heights rule out user row sizing, and the default height is recomputed from
        // the font at once.
        SetOptions(Options() & ~goRowSizing);
        SetDefaultRowHeight();
    }
    Invalidate();
}

void TrStringGridEd::SetAutoAddNewRow(bool V)
{
    FAutoAddNewRow = V;
    // While loading, the last-row check is skipped.
    if (V && !Loading())
        CheckLastRows();
}

// ---- general events ------------------------------------------------------------------------

bool TrStringGridEd::DoGeneralEventParam(TGeneralEventType EventType, int ACol, QVariant& Value, void* ParamObject, int ARow)
{
    // The record is one shared member, so a nested event overwrites it. The handler may change
    // ParamValue and may clear Allow. The value is copied back even when there is no handler, and
    // then the result is true.
    FGeneralEventRec.Col = ACol;
    FGeneralEventRec.Row = ARow;
    FGeneralEventRec.ParamObject = ParamObject;
    FGeneralEventRec.ParamValue = Value;
    bool allow = true;
    if (OnGeneralEvent)
        OnGeneralEvent(this, EventType, allow, FGeneralEventRec);
    Value = FGeneralEventRec.ParamValue;
    return allow;
}

bool TrStringGridEd::DoGeneralEvent(TGeneralEventType EventType)
{
    // Grid-wide events carry -1 for both column and row and the value 0.
    QVariant v = 0;
    return DoGeneralEventParam(EventType, -1, v, nullptr, -1);
}

// ---- per-cell resolution --------------------------------------------------------------------

TrStringGridEdEditStyle TrStringGridEd::GetEditStyleEx(int ACol, int ARow)
{
    // The column gives the default and the handler may override it per row, for example a
    // different style for row 3 of the same column. Without a column item the style is sgbNone.
    TrStringGridEdColumn* c = ColumnOf(ACol);
    TrStringGridEdEditStyle s = c ? c->ButtonStyle() : sgbNone;
    if (OnGetEditStyle)
        OnGetEditStyle(this, ACol, s, ARow);
    return s;
}

TrStringGridEdDataType TrStringGridEd::GetDataType(int ACol, int ARow)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    TrStringGridEdDataType t = c ? c->DataType : sgdText;
    if (OnGetDataType)
        OnGetDataType(this, ACol, t, ARow);
    return t;
}

QString TrStringGridEd::GetNumFormat(int ACol, int ARow)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    QString f = c ? c->NumFormat : QString();
    if (OnGetNumFormat)
        OnGetNumFormat(this, ACol, f, ARow);
    return f;
}

TAlignment TrStringGridEd::GetDataAlignment(int ACol, int ARow)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    if (!c)
        return taLeftJustify;
    // Automatic alignment uses GetDataType, so a type set by the event counts. Text aligns left
    // and any other type aligns right.
    if (c->AutoAlignment)
        return GetDataType(ACol, ARow) == sgdText ? taLeftJustify : taRightJustify;
    return c->Alignment();
}

bool TrStringGridEd::GetCellWordWrap(int ACol, int ARow)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    if (!c)
        return false;
    return ARow < FixedRows() ? c->TitleWordWrap() : c->WordWrap();
}

unsigned TrStringGridEd::GetTextFormatSetting(bool WordWrap)
{
    // Wrapping text breaks at words over several lines. Otherwise the text stays on one line and
    // is cut with an ellipsis.
    if (WordWrap)
        return DT_WORDBREAK | DT_VCENTER | DT_NOPREFIX;
    return DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
}

QString TrStringGridEd::GetCellText(int ACol, int ARow) const
{
    // The header row shows the column's title caption when it is not empty, and otherwise the
    // stored cell text.
    if (ARow == 0 && FixedRows() > 0 && FColumns && ACol >= 0 && ACol < FColumns->Count()) {
        const QString t = FColumns->Items(ACol)->TitleCaption();
        if (!t.isEmpty())
            return t;
    }
    return Cells(ACol, ARow);
}

int TrStringGridEd::GetCoordPosition(int ACol, int ARow) const
{
    // The checks run in this order: outside the grid, fixed corner, fixed row, fixed column, data
    // cell.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return cpOutside;
    const bool fixedCol = ACol < FixedCols(), fixedRow = ARow < FixedRows();
    if (fixedCol && fixedRow)
        return cpFixedCorner;
    if (fixedRow)
        return cpFixedRow;
    if (fixedCol)
        return cpFixedCol;
    return cpDataCell;
}

int TrStringGridEd::GetCoordPosition(const TPoint& P) const
{
    const TGridCoord c = MouseCoord(P.X, P.Y);
    return GetCoordPosition(c.X, c.Y);
}

// ---- row heights ----------------------------------------------------------------------------

void TrStringGridEd::SetDefaultRowHeight()
{
    // Only applies with AutoRowHeight. The height is that of "Wg" in the grid font plus 4 with
    // horizontal lines, or plus 2 without. For example, a text height of 13 gives 17.
    if (!FAutoRowHeight)
        return;
    TCanvas* c = Canvas();
    c->Font()->Assign(*Font());
    const int extra = (Options() & goHorzLine) ? 4 : 2;
    SetDefaultRowHeight(c->TextHeight(QStringLiteral("Wg")) + extra);
    ApplyTitleRowHeight();
}

int TrStringGridEd::CalcCellHeight(int ACol, int ARow)
{
    const QString text = GetCellText(ACol, ARow);
    // Returning 0 for empty text or a bad column lets the DefaultRowHeight floor in
    // CalcMaxRowHeight decide the height.
    if (text.isEmpty() || ACol < 0 || ACol >= ColCount())
        return 0;
    TCanvas* c = Canvas();
    TrStringGridEdColumn* col = ColumnOf(ACol);
    c->Font()->Assign(ARow < FixedRows() ? *col->TitleFont() : *col->Font());
    // The rectangle is the column width minus the inner margin on both sides and 4, and at least
    // 1. Its height starts at 0 for measuring. For example, width 90 with margin 3 gives 80.
    TRect r = Rect(0, 0, std::max(1, ColWidths(ACol) - 2 * FInnerMargin - 4), 0);
    // Only data rows are measured as rich text. In design mode there is no control, so the
    // rectangle stays empty and the result is FRichTextTopMargin + 2.
    if (ARow >= FixedRows() && GetEditStyleEx(ACol, ARow) == sgbRichText) {
        if (TrRichEdit* rich = RichTextControl(text))
            rich->CalculateTextHeight(r);
        return r.Height() + FRichTextTopMargin + 2;
    }
    // measured as drawn: a cell that does not wrap shows one line, line breaks or not
    c->DrawText(text, r, GetTextFormatSetting(GetCellWordWrap(ACol, ARow)) | DT_CALCRECT);
    return r.Height() + 2;
}

int TrStringGridEd::CalcMaxRowHeight(int ARow, bool UseMax)
{
    // The height starts at the default row height. With UseMax and a positive cap, it stops at the
    // first column that reaches the cap and returns the cap. For example, cap 60 and a cell of 75
    // give 60.
    int h = DefaultRowHeight();
    for (int c = 0; c < ColCount(); ++c) {
        h = std::max(h, CalcCellHeight(c, ARow));
        if (UseMax && AutoRowMaxHeight > 0 && h >= AutoRowMaxHeight)
            return AutoRowMaxHeight;
    }
    return h;
}

void TrStringGridEd::RowHeightsChanged()
{
    TStringGrid::RowHeightsChanged();
    ApplyTitleRowHeight();
}

// ---- hints -----------------------------------------------------------------------------------

void TrStringGridEd::DoHintShow(int ACol, int ARow, QString& HintStr, bool& CanShow)
{
    // The cells the mouse left and entered repaint (hot states follow it).
    FMouseCell = {ACol, ARow};
    // Any exception while the hint is built hides the hint instead of passing the exception on.
    try {
        const QString text = GetCellText(ACol, ARow);
        QString hint = text;
        if (OnGetHintText)
            OnGetHintText(this, ACol, hint, ARow);
        // A hint text changed by the handler wins, and an empty one hides the hint. Otherwise the
        // hint shows only when the content is more than 4 px taller than the row.
        if (hint != text) {
            HintStr = hint;
            CanShow = !hint.isEmpty();
        } else if (!text.isEmpty() && CalcCellHeight(ACol, ARow) > RowHeights(ARow) + 4) {
            HintStr = text;
            // RTF: plain text, or the RTF itself for the HTML hint window to render.
            if (ARow >= FixedRows() && GetEditStyleEx(ACol, ARow) == sgbRichText)
                HintStr = ParioCompConfig.Global_HTMLHintComponent ? text + sgtxt::HintRichTextMarker : RichTextToPlainText(text);
            CanShow = true;
        } else {
            CanShow = false;
        }
    } catch (...) {
        CanShow = false;
    }
    TStringGrid::DoHintShow(ACol, ARow, HintStr, CanShow);
}

// ---- auto-fit and widths -----------------------------------------------------------------------

void TrStringGridEd::SetColumnAutoFit(int Index)
{
    // Fixed and rich text columns are skipped. The width starts at the larger of 40 and the title
    // width in the title font, then grows to the widest cell in the column font. The loop also
    // measures row 0.
    TrStringGridEdColumn* col = ColumnOf(Index);
    if (!col || Index < FixedCols() || col->ButtonStyle() == sgbRichText)
        return;
    TCanvas* c = Canvas();
    c->Font()->Assign(*col->TitleFont());
    int w = std::max(40, c->TextWidth(col->TitleCaption()));
    c->Font()->Assign(*col->Font());
    const int limit = Width() * 2 / 3;
    for (int r = 0; r < RowCount(); ++r) {
        const int tw = c->TextWidth(GetCellText(Index, r));
        // A single cell wider than two thirds of the grid caps the width there and ends the scan.
        if (tw > limit) {
            w = limit;
            break;
        }
        w = std::max(w, tw);
    }
    if (IsButtonStyle(col->ButtonStyle()))
        w += VertScrollBarWidth;
    QVariant v = w;
    // The handler may change or veto the width; 12 px is added on top. For example, a widest cell
    // of 100 in a button column gives 116, and the final width is 128.
    if (DoGeneralEventParam(geSetColumnWidth, Index, v, nullptr, -1))
        col->SetWidth(v.toInt() + 12);
}

void TrStringGridEd::SetColumnsAutoFit()
{
    for (int i = FixedCols(); i < ColCount(); ++i)
        SetColumnAutoFit(i);
}

// The width is measured in characters, not pixels, and is at least 10. MaxRowsToTest is the last
// row index read, not a count of rows.
int TrStringGridEd::GetColumnDataWidth(int ColIdx, int MaxRowsToTest)
{
    if (ColIdx < 0 || ColIdx >= ColCount())
        return -1;
    int w = 10;
    const int last = std::min(MaxRowsToTest, RowCount() - 1);
    for (int r = FixedRows(); r <= last; ++r)
        w = std::max(w, int(Cells(ColIdx, r).size()));
    return w;
}

void TrStringGridEd::ColWidthsChanged()
{
    TStringGrid::ColWidthsChanged();
    if (FSettingWidths || !FColumns)
        return;
    // A width the user gave a visible column is the column's width from now on.
    for (int i = 0; i < std::min(ColCount(), FColumns->Count()); ++i) {
        TrStringGridEdColumn* c = FColumns->Items(i);
        if (c->Visible() && ColWidths(i) > 0)
            c->SetWidthFromGrid(ColWidths(i));
    }
}

void TrStringGridEd::ColumnMoved(int FromIndex, int ToIndex)
{
    TStringGrid::ColumnMoved(FromIndex, ToIndex);
    CheckColumns();
    // The items move with the grid column, so each column's settings follow its data.
    FColumns->Move(FromIndex, ToIndex);
}

void TrStringGridEd::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TStringGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Only runs with dgResizeLastColumn set and the collection in step with the grid.
    if (!HasOptionEx(dgResizeLastColumn) || !FColumns || FColumns->Count() != ColCount() || ColCount() < 1)
        return;
    int others = 0;
    for (int i = 0; i < ColCount() - 1; ++i)
        others += std::max(0, ColWidths(i));
    // The last column takes the client width minus the other columns and 8. For example, 500 − 380
    // − 8 = 112. Results of 30 or less are ignored.
    const int w = ClientWidth() - others - 8;
    if (w > 30)
        FColumns->Items(ColCount() - 1)->SetWidth(w);
}

void TrStringGridEd::ChangeScale(int M, int D)
{
    // The before-event can veto the whole scaling.
    if (!DoGeneralEvent(geChangeScaleBefore))
        return;
    TStringGrid::ChangeScale(M, D);
    // FScaleRatio accumulates every M/D applied to the grid.
    FScaleRatio = FScaleRatio * M / D;
    CheckColumns();
    FSettingWidths = true;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TrStringGridEdColumn* c = FColumns->Items(i);
        if (c->Width() > 0)
            c->SetWidth(MulDiv(c->Width(), M, D));
        // Fonts that follow the parent are scaled through it, so only the columns' own fonts are
        // scaled here.
        if (!c->ParentFont())
            c->Font()->SetHeight(MulDiv(c->Font()->Height(), M, D));
        if (!c->TitleParentFont())
            c->TitleFont()->SetHeight(MulDiv(c->TitleFont()->Height(), M, D));
    }
    FSettingWidths = false;
    // Only an explicit title height is scaled; 0 keeps following the default.
    if (FTitleRowHeight > 0)
        SetTitleRowHeight(MulDiv(FTitleRowHeight, M, D));
    DoGeneralEvent(geChangeScaleAfter);
}

void TrStringGridEd::FontChanged()
{
    TStringGrid::FontChanged();
    for (int i = 0; FColumns && i < FColumns->Count(); ++i)
        FColumns->Items(i)->GridFontChanged();
    // Columns are told about the new font before the default row height is recomputed from it.
    SetDefaultRowHeight();
}

void TrStringGridEd::TopLeftChanged()
{
    TStringGrid::TopLeftChanged();
    // After scrolling, the stored mouse-down point no longer matches a cell, so it is cleared.
    FMouseDownPoint = {-1, -1};
}

TEditStyle TrStringGridEd::GetEditStyle(int ACol, int ARow) const
{
    // The const is cast away because the style lookup and ColumnOf may resize the collection.
    auto* self = const_cast<TrStringGridEd*>(this);
    const TrStringGridEdEditStyle s = self->GetEditStyleEx(ACol, ARow);
    // Ellipsis styles are checked first; other button styles map to a pick list and the rest to a
    // simple editor.
    if (IsEllipsisStyle(s))
        return esEllipsis;
    return IsButtonStyle(s) ? esPickList : esSimple;
}

// ---- RTF cells -------------------------------------------------------------------------------

TrRichEdit* TrStringGridEd::RichTextControl(const QString& Text)
{
    // In design mode there is no control, and callers handle the nullptr.
    if (ComponentState() & csDesigning)
        return nullptr;
    // One hidden, zero-size control is created on first use and reused for every cell. Each call
    // replaces its content, so only the last text is valid.
    if (!FRichText) {
        FRichText = new TrRichEdit(this);
        FRichText->SetVisible(false);
        FRichText->SetBorderStyle(bsNone);
        FRichText->SetParent(this);
        FRichText->SetBounds(0, 0, 0, 0);
    }
    // Text that starts with "{\rtf" is loaded as RTF; any other text is loaded as plain text.
    if (IsRtfText(Text))
        FRichText->SetRtfText(Text);
    else
        FRichText->SetText(Text);
    return FRichText;
}

QString TrStringGridEd::RichTextToPlainText(const QString& RtfText)
{
    TrRichEdit* rich = RichTextControl(RtfText);
    // Without a control, in design mode, the input comes back unchanged.
    return rich ? rich->Text() : RtfText;
}
