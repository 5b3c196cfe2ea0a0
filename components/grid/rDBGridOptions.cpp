// The grid's option objects: what a changed option makes the grid do, the
// assignment of whole option objects through their setters, and the few
// values the filter options derive from the grid.

#include "components/grid/rDBGridTypes.h"

#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "components/grid/rdbtool.h"

namespace {

// A column counts as a date column only when it has a field and either the grid treats that field
// as a date (IsFieldAsDateEx) or the field itself is a date field. A column without a field is
// never one.
bool IsDateColumn(TrDBGrid* G, TColumn* C)
{
    TField* f = C->Field();
    return f && (G->IsFieldAsDateEx(f) || IsDateField(f));
}

// Only date columns are touched. Their button becomes an ellipsis while Editors.DateTimePicker is
// on and falls back to cbsAuto when it is off. Every other column keeps whatever ButtonStyle it
// already had.
void ApplyDateTimePicker(TrDBGrid* G)
{
    const bool on = G->OptionsEx2().Editors.DateTimePicker;
    TDBGridColumns* cols = G->Columns();
    for (int i = 0; i < cols->Count(); ++i)
        if (IsDateColumn(G, cols->Items(i)))
            cols->Items(i)->ButtonStyle = on ? cbsEllipsis : cbsAuto;
}

}  // namespace

// Each effect does its own grid work, then all of them fall through to one Invalidate. That is why
// oeRepaint needs no body of its own. oeNone is the only case that returns early and causes no
// repaint.
void GridOptionChanged(TrDBGrid* Grid, TOptionEffect Effect)
{
    TOptionsEx2& o = Grid->OptionsEx2();
    switch (Effect) {
    case oeNone:
        return;
    case oeRepaint:
        break;
    case oeLayout:
        Grid->LayoutChanged();
        break;
    case oeTitleClick: {
        // Title clicks stay enabled while either title button option is on. For example, TitleBtn
        // false with TitleExBtn true still adds dgTitleClick; only both off removes it.
        const bool click = o.FixedCell.TitleBtn || o.FixedCell.TitleExBtn;
        Grid->SetOptions(click ? Grid->Options() | dgTitleClick : Grid->Options() & ~dgTitleClick);
        break;
    }
    case oeFixedColClick:
        Grid->ApplyFixedColClick();
        break;
    case oeDateTimePicker:
        ApplyDateTimePicker(Grid);
        break;
    case oeHideHScrollBar:
        // Hiding gives ssNone rather than ssVertical. The vertical bar is kept separately, because
        // UpdateScrollBars forces it on while the grid is visible.
        Grid->SetScrollBars(o.Appearance.HideHScrollBar ? ssNone : ssHorizontal);
        break;
    case oeTextComboStyle:
        // Only the bar's box: the panel's keeps the style it was made with,
        // so a filter expression can still be typed there.
        if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(Grid))
            bar->FilterCombo()->SetStyle(o.Filters.TextComboStyle);
        break;
    case oeFilterPanelPadding:
        Grid->LayoutChanged();
        break;
    case oeGroupsActive:
        // The layout is recalculated before FixedGroupedCol runs, so that call sees the group band
        // as the new Active value leaves it.
        Grid->LayoutChanged();
        Grid->FixedGroupedCol(false, false);
        break;
    case oeFixedColParentFont:
        // The grid font is copied in through TakeParentFont, not through a plain Assign. A plain
        // Assign would fire the font's OnChange handler, which would clear the FixedColParentFont
        // flag just switched on.
        if (o.FixedCell.FixedColParentFont)
            o.FixedCell.TakeParentFont(*Grid->Font());
        Grid->LayoutChanged();
        break;
    }
    Grid->Invalidate();
}

// ---- assignment through the setters -------------------------------------------------

TOptionsAppearance& TOptionsAppearance::operator=(const TOptionsAppearance& S)
{
    ActiveRowGradient = S.ActiveRowGradient;
    SkipCellHighlight = S.SkipCellHighlight;
    DrawRowFocus = S.DrawRowFocus;
    DrawColoredRow = S.DrawColoredRow;
    HighlightMultiselect = S.HighlightMultiselect;
    HideHScrollBar = S.HideHScrollBar;
    StandardTabKey = S.StandardTabKey;
    ReturnAsTabKey = S.ReturnAsTabKey;
    HintMaxLength = S.HintMaxLength;
    ColumnMinWidth = S.ColumnMinWidth;
    ColumnMaxWidth = S.ColumnMaxWidth;
    ColumnWidthMaxRecordsSearch = S.ColumnWidthMaxRecordsSearch;
    LookupResetDelay = S.LookupResetDelay;
    DataRowLineColor = S.DataRowLineColor;
    DataColLineColor = S.DataColLineColor;
    TitleRowLineColor = S.TitleRowLineColor;
    TitleColLineColor = S.TitleColLineColor;
    TitleColInGroupLineColor = S.TitleColInGroupLineColor;
    DataRowLineStyle = S.DataRowLineStyle;
    DataColLineStyle = S.DataColLineStyle;
    TitleRowLineStyle = S.TitleRowLineStyle;
    TitleColLineStyle = S.TitleColLineStyle;
    DataRowInFixedColsAsTitle = S.DataRowInFixedColsAsTitle;
    ColumnFontStyleColor = S.ColumnFontStyleColor;
    TitleFontStyleColor = S.TitleFontStyleColor;
    DragCell = S.DragCell;
    DragToScrollData = S.DragToScrollData;
    return *this;
}

TOptionsEditors& TOptionsEditors::operator=(const TOptionsEditors& S)
{
    BoolGlyphs = S.BoolGlyphs;
    BoolOneClickChange = S.BoolOneClickChange;
    BoolAutoSave = S.BoolAutoSave;
    BoolAllowsNull = S.BoolAllowsNull;
    Memo = S.Memo;
    Graphic = S.Graphic;
    DateTimePicker = S.DateTimePicker;
    OnlyPickListValues = S.OnlyPickListValues;
    TextAsMemoSize = S.TextAsMemoSize;
    NotProcDblClick = S.NotProcDblClick;
    NotProcMemoDblClick = S.NotProcMemoDblClick;
    NotProcGraphicDblClick = S.NotProcGraphicDblClick;
    AllowPasteMultipleCells = S.AllowPasteMultipleCells;
    AllowReadOnlyButton = S.AllowReadOnlyButton;
    AllowLookupFilter = S.AllowLookupFilter;
    AutoDropDown = S.AutoDropDown;
    AutoPickListWidth = S.AutoPickListWidth;
    BlockInsertByKey = S.BlockInsertByKey;
    return *this;
}

TFixedColsOption& TFixedColsOption::operator=(int N)
{
    // With a linked grid the count goes straight to the grid and Stored is left as it was. Without
    // a grid the value waits in Stored.
    if (FLink->Grid)
        FLink->Grid->SetFixedCols(N);
    else
        Stored = N;
    return *this;
}

TFixedColsOption::operator int() const
{
    // Reading mirrors the assignment: it gives the grid's live fixed-column count when linked,
    // otherwise the stored value.
    return FLink->Grid ? FLink->Grid->GetFixedCols() : Stored;
}

TOptionsFixedCell::TOptionsFixedCell()
{
    // Any change to the fixed-column font lands here. Changes made by TakeParentFont are ignored.
    // An outside change while the font follows the parent only clears FixedColParentFont, with no
    // layout call from this handler. Otherwise a linked grid gets a layout pass.
    FFixedColFont.OnChange = [this] {
        if (FTakingParentFont)
            return;
        if (FixedColParentFont)
            FixedColParentFont = false;
        else if (Link.Grid)
            GridOptionChanged(Link.Grid, oeLayout);
    };
}

TFont& TOptionsFixedCell::FixedColFontRef()
{
    return FFixedColFont;
}

void TOptionsFixedCell::TakeParentFont(const TFont& F)
{
    // The guard is raised around the Assign so that the OnChange handler returns early and leaves
    // FixedColParentFont set.
    FTakingParentFont = true;
    FFixedColFont.Assign(F);
    FTakingParentFont = false;
}

void TOptionsFixedCell::SetFixedColFont(const TFont& F)
{
    // The Assign already fires OnChange, which may clear the flag or request a layout. Clearing
    // the flag again afterwards makes the result the same whichever branch the handler took.
    FFixedColFont.Assign(F);
    FixedColParentFont = false;
}

TOptionsFixedCell& TOptionsFixedCell::operator=(const TOptionsFixedCell& S)
{
    TitleExBtn = S.TitleExBtn;
    TitleExBtnHintRecCount = S.TitleExBtnHintRecCount;
    TitleBtn = S.TitleBtn;
    FixedColBtn = S.FixedColBtn;
    TitlePopup = S.TitlePopup;
    TitlePopupDistinctValues = S.TitlePopupDistinctValues;
    TitleImageSpace = S.TitleImageSpace;
    TitleTextMinWidth = S.TitleTextMinWidth;
    // The grid freezes the columns at once rather than at its next layout pass.
    FixedCols = S.FixedCols;
    TitleTextSeparators = S.TitleTextSeparators;
    TitleForceWrapSeparators = S.TitleForceWrapSeparators;
    TitleTextCaseSeparator = S.TitleTextCaseSeparator;
    RotateTitleText = S.RotateTitleText;
    FixedColColor = S.FixedColColor;
    // The source's font is copied only when the source has its own font, and the flag is copied
    // last. The order matters: SetFixedColFont clears the flag, and the following line must be
    // able to set it back.
    if (!S.FixedColParentFont)
        SetFixedColFont(S.FFixedColFont);
    FixedColParentFont = S.FixedColParentFont;
    return *this;
}

TOptionsFilters& TOptionsFilters::operator=(const TOptionsFilters& S)
{
    FunnelBtn = S.FunnelBtn;
    FunnelBtnActiveOnly = S.FunnelBtnActiveOnly;
    MultiFieldFilter = S.MultiFieldFilter;
    TextBar = S.TextBar;
    TextBarTopLayout = S.TextBarTopLayout;
    TextMarginX = S.TextMarginX;
    TextMarginY = S.TextMarginY;
    TextBkColor = S.TextBkColor;
    TextListAutoLoad = S.TextListAutoLoad;
    TextListAddFilter = S.TextListAddFilter;
    TextFilterType = S.TextFilterType;
    TextFilterLikeChar = S.TextFilterLikeChar;
    TextFilterLikeOperator = S.TextFilterLikeOperator;
    TextComboStyle = S.TextComboStyle;
    UseDatePartAsRange = S.UseDatePartAsRange;
    UseNumberPartAsRange = S.UseNumberPartAsRange;
    NumberPartWildChar = S.NumberPartWildChar;
    SetFilterDelay = S.SetFilterDelay;
    FilterPanel = S.FilterPanel;
    FilterPanelColor = S.FilterPanelColor;
    // The panel's padding and combo width are public settings, not
    // published ones: each grid keeps its own.
    SetFilterPanelButtonList(S.FFilterPanelButtonList);
    return *this;
}

TOptionsGroups& TOptionsGroups::operator=(const TOptionsGroups& S)
{
    CanExpand = S.CanExpand;
    ShowMergedCell = S.ShowMergedCell;
    AlwaysUseGroupColors = S.AlwaysUseGroupColors;
    GroupHeightPixels = S.GroupHeightPixels;
    MergeCellHeightPixels = S.MergeCellHeightPixels;
    CollapseBtnSize = S.CollapseBtnSize;
    GroupLineWidth = S.GroupLineWidth;
    Active = S.Active;
    return *this;
}

int TOptionsGroups::GroupHeight() const
{
    // An inactive group band takes no height at all.
    if (!Active)
        return 0;
    // The merged-cell height is used when merged cells are shown, otherwise the group height. With
    // a grid linked, UseScale then scales it; for example ShowMergedCell with
    // MergeCellHeightPixels 20 gives UseScale(20).
    const int h = ShowMergedCell ? MergeCellHeightPixels : GroupHeightPixels;
    return Link.Grid ? Link.Grid->UseScale(h) : h;
}

TOptionsHighlightText& TOptionsHighlightText::operator=(const TOptionsHighlightText& S)
{
    HighlightText = S.HighlightText;
    HighlightInFields = S.HighlightInFields;
    FontColor = S.FontColor;
    BkColor = S.BkColor;
    Bold = S.Bold;
    Active = S.Active;
    return *this;
}

TOptionsEx2& TOptionsEx2::operator=(const TOptionsEx2& S)
{
    // Each part is copied through its own operator=. FixedCell's copy passes FixedCols to a linked
    // grid immediately, and Filters' copy goes through the button-list setter.
    Appearance = S.Appearance;
    CellCondition = S.CellCondition;
    Editors = S.Editors;
    Filters = S.Filters;
    FixedCell = S.FixedCell;
    Groups = S.Groups;
    HighlightText = S.HighlightText;
    return *this;
}

void TOptionsEx2::SetGrid(TrDBGrid* Grid)
{
    // Points the Link of all seven option parts at the same grid, or detaches them all when Grid
    // is null. The parts use this link to reach the grid.
    for (TOptionsLink* l : {&Appearance.Link, &Editors.Link, &FixedCell.Link, &Filters.Link, &Groups.Link,
                            &CellCondition.Link, &HighlightText.Link})
        l->Grid = Grid;
}

// ---- the filter options' derived values ---------------------------------------------

void TOptionsFilters::SetFilterPanelButtonList(const QString& V)
{
    // Keeps the raw text and rebuilds the index list. The text is split at commas, each part is
    // trimmed, and only non-negative integers are kept, in order and including repeats. For
    // example "2, x, -1,4" gives [2, 4].
    FFilterPanelButtonList = V;
    FFilterPanelButtonIndexes.clear();
    for (const QString& p : V.split(QLatin1Char(','))) {
        bool ok = false;
        const int i = p.trimmed().toInt(&ok);
        if (ok && i >= 0)
            FFilterPanelButtonIndexes.push_back(i);
    }
    if (Link.Grid)
        GridOptionChanged(Link.Grid, oeRepaint);
}

int TOptionsFilters::Scaled(int N) const
{
    // Without a grid the value passes through unscaled.
    return Link.Grid ? Link.Grid->UseScale(N) : N;
}

TField* TOptionsFilters::GetEditField() const
{
    // EditColumnIndex gives -1 whenever there is no grid or no filter bar. A column index that
    // passes the range check therefore implies that Link.Grid is set.
    const int col = EditColumnIndex();
    if (col < 0 || col >= Link.Grid->Columns()->Count())
        return nullptr;
    return Link.Grid->Columns()->Items(col)->Field();
}

TStringList& TOptionsFilters::EditValues() const
{
    // The edit values live in the grid's column-filter object, not in this options object.
    return TrDBGridColumnFilters::Of(Link.Grid)->EditValues;
}

TStringList& TOptionsFilters::EditStatuses() const
{
    return TrDBGridColumnFilters::Of(Link.Grid)->EditStatuses;
}

int TOptionsFilters::EditColumnIndex() const
{
    // Gives -1 when no grid is linked or the grid has no filter bar.
    const TrDBGridFilterBar* bar = Link.Grid ? TrDBGridFilterBar::Find(Link.Grid) : nullptr;
    return bar ? bar->EditColumnIndex() : -1;
}

bool TOptionsFilters::EditChanged() const
{
    const TrDBGridFilterBar* bar = Link.Grid ? TrDBGridFilterBar::Find(Link.Grid) : nullptr;
    // Reports false when there is no grid or no filter bar.
    return bar && bar->EditChanged();
}

TRect TOptionsFilters::FilterPanelRect() const
{
    if (!Link.Grid)
        return TRect();
    // The panel sits under the grid's client area and its footer row, and spans the client area's
    // width. For example, client bottom 300, footer 20 and panel height 24 give Top 320 and Bottom
    // 344.
    TRect r = Link.Grid->GridClientRect();
    r.Top = r.Bottom + Link.Grid->FooterRow()->GetFooterRowHeight();
    r.Bottom = r.Top + GetFilterPanelHeight();
    return r;
}

QChar TOptionsFilters::GetTextFilterLikeChar() const
{
    // A null character means unset. The lookup falls back from the option, to the grid's sorter,
    // to the value GetFilterWildCardChar derives from the dataset (or from null when there is no
    // grid).
    QChar c = TextFilterLikeChar;
    if (c.isNull() && Link.Grid && Link.Grid->Sorter())
        c = Link.Grid->Sorter()->GetFilterWildCardChar();
    if (c.isNull())
        c = GetFilterWildCardChar(Link.Grid ? Link.Grid->DataSet() : nullptr, false);
    return c;
}

QString TOptionsFilters::GetTextFilterLikeOperator() const
{
    // Same fallback chain as the wildcard character, with an empty string meaning unset: option,
    // then sorter, then the dataset-derived operator.
    QString op = TextFilterLikeOperator;
    if (op.isEmpty() && Link.Grid && Link.Grid->Sorter())
        op = Link.Grid->Sorter()->GetFilterLikeOperator();
    if (op.isEmpty())
        op = GetFilterLikeOperator(Link.Grid ? Link.Grid->DataSet() : nullptr, false);
    return op;
}

// Hiding the horizontal bar (the option, or a footer grid that scrolls for
// both) leaves the vertical bar, which shows where the data is, on a visible
// grid.
void TrDBGrid::UpdateScrollBars()
{
    // The flag must be set before the base class recomputes the bars. A hidden grid forces no
    // vertical bar.
    ForceVertScrollBar = Visible();
    TCustomDBGrid::UpdateScrollBars();
}
