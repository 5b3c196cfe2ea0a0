// The data grid's model: construction, loading, assignment, look styles,
// the small state tests every facet uses, frozen columns and the hot-track
// row, and the footer row's geometry.

#include "components/grid/rDBGrid.h"

#include "components/base/rtool.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridSummaries.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "components/grid/rDBGridSorter.h"
#include "components/grid/rDBGridTexts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

#include <cmath>

// ---- free functions ----------------------------------------------------------------

unsigned GetCellAlignment(TAlignment Alignment, TVerticalAlignment VerticalAlignment, bool SingleLine)
{
    // Text-drawing flags: no '&' prefix handling and expanded tabs in every case, one horizontal
    // and one vertical flag (left and top when neither named value matches), then single-line or
    // word-wrapping.
    unsigned f = DT_NOPREFIX | DT_EXPANDTABS;
    f |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
    f |= VerticalAlignment == taAlignBottom ? DT_BOTTOM : VerticalAlignment == taVerticalCenter ? DT_VCENTER : DT_TOP;
    f |= SingleLine ? DT_SINGLELINE : DT_WORDBREAK;
    return f;
}

TColor GetDefColor(TColor Color, TColor Default)
{
    // clNone means "not set", so the caller's default applies.
    return Color == clNone ? Default : Color;
}

int GetFldListrDBGrid(TrDBGrid* Grid, TStringList* List, TGetFldDefs FldsDef)
{
    // Indexes asked for win over labels.
    if (!HasFldDef(FldsDef, fdGetLabels) || HasFldDef(FldsDef, fdGetIndex))
        return GetFldListDBGrid(Grid, List, FldsDef);
    // The same choice of columns, captioned with the titles the grid shows
    // (a group's title for a grouped column).
    TStringList indexes;
    // Asks the plain lister for column indexes instead of labels, keeping the other flags, and
    // then turns each index into the title the grid shows.
    GetFldListDBGrid(Grid, &indexes, TGetFldDefs((FldsDef & ~FldDef(fdGetLabels)) | FldDef(fdGetIndex)));
    const ListUpdate update(List);
    List->Clear();
    for (int i = 0; i < indexes.Count(); ++i)
        List->Add(Grid->GetTitleText(Grid->Columns()->Items(indexes[i].toInt())));
    return List->Count();
}

// ---- footer row --------------------------------------------------------------------

TFooterRow::TFooterRow(TrDBGrid* Grid) : FGrid(Grid)
{
    FLink.Grid = Grid;
    // Font changes go through LayoutChanged, while changes to the definitions only repaint through
    // Refresh.
    Font.OnChange = [this] { FGrid->LayoutChanged(); };
    FieldFooterDefs.OnChange = [this] { Refresh(); };
}

void TFooterRow::SetParentFont(bool v)
{
    FParentFont = v;
    // Turning ParentFont on copies the grid's font now; FontChanged copies it again on each later
    // change of the grid's font.
    if (v)
        Font.Assign(*FGrid->Font());
}

void TFooterRow::Refresh()
{
    FGrid->Invalidate();
}

void TFooterRow::SetFooterVisible(bool v)
{
    if (FFooterVisible == v)
        return;
    FFooterVisible = v;
    FGrid->LayoutChanged();
}

void TFooterRow::SetFooterHeight(int v)
{
    // Heights under 8 become 0, which GetFooterRowHeight reads as "follow the data row height".
    FFooterHeight = v < 8 ? 0 : v;
    FGrid->LayoutChanged();
}

int TFooterRow::GetFooterRowHeight() const
{
    if (!FFooterVisible)
        return 0;
    if (FFooterHeight > 0)
        return FFooterHeight;
    // Without a fixed height the footer takes row 1's height, or the default row height while the
    // grid has a single row, plus 2: a 20-pixel row gives a 22-pixel footer.
    return (FGrid->RowCount() > 1 ? FGrid->RowHeights(1) : FGrid->DefaultRowHeight()) + 2;
}

TRect TFooterRow::FooterRect() const
{
    const TRect c = FGrid->ClientRect();
    const TRect g = FGrid->GridClientRect();
    // The footer starts where the cell area ends, since GridClientRect shrank that area by the
    // footer and filter panel heights.
    return Rect(c.Left, g.Bottom, g.Right, g.Bottom + GetFooterRowHeight());
}

TRect TFooterRow::FooterCellRect(int ACol) const
{
    const TRect f = FooterRect();
    // There is no footer cell while the grid has only one row, or for a column past the last.
    if (FGrid->RowCount() < 2 || ACol >= FGrid->ColCount())
        return TRect();
    // The column's horizontal extent comes from the first row below the fixed rows, or from row 0
    // when no row lies below them.
    const TRect cell = FGrid->CellRect(ACol, FGrid->RowCount() > FGrid->FixedRows() ? FGrid->FixedRows() : 0);
    // A column scrolled out of view or hidden has no width, so it gets no footer cell.
    if (cell.Width() <= 0)
        return TRect();
    return Rect(cell.Left - 1, f.Top, cell.Right + 1, f.Bottom);
}

bool TFooterRow::IsFooterDefined(const TField* Field) const
{
    // A field has a footer when its name=definition entry in FieldFooterDefs is not blank.
    return Field && !FieldFooterDefs.Values(Field->FieldName()).trimmed().isEmpty();
}

QString TFooterRow::GetFooterText(const TField* Field) const
{
    if (!Field)
        return QString();
    const QString def = FieldFooterDefs.Values(Field->FieldName()).trimmed();
    // Only the text before the first ';' is shown: a definition "A;B" shows A, and one without ';'
    // shows whole.
    QString text = def.section(QLatin1Char(';'), 0, 0);
    // At design time the definition shows as written.
    if (!(FGrid->ComponentState() & TComponent::csDesigning) && text.contains(QLatin1Char('%'))) {
        TField* f = const_cast<TField*>(Field);
        // The '%' tags are filled from this field's current summary results.
        FGrid->ReplaceSummaryTags(text, f, FGrid->GetSummaryResults(f, false), true);
    }
    return text;
}

void TFooterRow::Assign(const TFooterRow& S)
{
    FFooterVisible = S.FFooterVisible;
    FFooterHeight = S.FFooterHeight;
    Font.Assign(S.Font);
    FParentFont = S.FParentFont;
    BoldText = S.BoldText;
    Color = S.Color;
    ShowCellLines = S.ShowCellLines;
    CellLinesColor = S.CellLinesColor;
    FixedColText = S.FixedColText;
    SimpleText = S.SimpleText;
    SimpleTextAlign = S.SimpleTextAlign;
    FieldFooterDefs.Assign(S.FieldFooterDefs.ToQStringList());
    RecalculateAfterOpen = S.RecalculateAfterOpen;
    RecalculateAfterFilter = S.RecalculateAfterFilter;
    RefreshAfterScroll = S.RefreshAfterScroll;
    // One layout pass after all the fields, since the copied visibility and height change the
    // footer's size.
    FGrid->LayoutChanged();
}

// ---- construction ------------------------------------------------------------------

TrDBGrid::TrDBGrid(TComponent* AOwner)
    : TDBGrid(AOwner), FFooterRow(this), FFixedColText(this), TempBmp(std::make_unique<TBitmap>()), FTitleLineText(this)
{
    SetOptions(Options() | dgTitleHotTrack);
    // ApplyFixedColClick then copies the fixed-column-button option into the base grid's
    // goFixedColClick flag.
    FOptionsEx2.SetGrid(this);
    ApplyFixedColClick();
    const TrDBGridCfg& cfg = ParioCompConfig.rDBGridCfg;
    // The styles are stored directly, so SetGridLookStyle's recolouring does not run during
    // construction.
    FGlyphLookStyle = cfg.DefaultGlyphLookStyle;
    FGridLookStyle = cfg.DefaultGridLookStyle;
    SetDrawingStyle(cfg.DefaultDrawingStyle);
    // All these lists compare without case, so "Amount" and "AMOUNT" name the same entry.
    for (TStringList* l : {&FieldsAsLink, &FieldsAsBoolean, &FieldsAsHTMLText, &FieldsAsRichText, &FieldsAsGraphics,
                           &FieldsAsDate, &FieldsAsTime, &FieldsAsColor, &FieldsAsPassword, &FieldsAsDataBar,
                           &FieldsAsStatusBar, &FieldsAutoPickList, &FieldsDrawDropDown, &FieldsFilterButton,
                           &FieldsFilterMapping, &FieldsFixedColumnWidth, &TitlePopupItems, &TitleHints, &TitleImages,
                           &TitleButtons, &DataImages, &FieldsGroups})
        l->SetCaseSensitive(false);
    // Whoever changes these lists (the host, a saver, Assign), the grid shows it.
    for (TStringList* l : {&DataImages, &TitleImages, &FieldsFilterButton, &FieldsFilterMapping,
                           &FieldsFixedColumnWidth})
        l->OnChange = [this] { Invalidate(); };
    TitleButtons.OnChange = [this] {
        // ForgetTitleButtons runs before the repaint so that no state from the old list is drawn.
        ForgetTitleButtons();
        Invalidate();
    };
    // Whoever changes the definitions (a window, Assign, a saver) gets the
    // columns regrouped and the band repainted.
    FieldsGroups.OnChange = [this] { FieldsGroupsChanged(); };
    OwnHintWin = new THintWindow(this);
    if (!(ComponentState() & csDesigning)) {
        // The grid paints every cell itself.
        DefaultDrawing = false;
        // The timer starts disabled and calls StopSearching when it fires.
        FTimer = new TTimer(this);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = [this](TComponent*) { StopSearching(); };
        // Keeps the application's hint pause, or 500 when there is no Application.
        oldHintPause = Application ? Application->HintPause : 500;
        // The filter bar's and panel's edit boxes exist from the start, so the
        // bar and panel heights follow the boxes' own heights.
        TrDBGridFilterBar::Of(this);
    }
    // Raises the library's general event 1101 once the grid is built; Loaded raises 1102.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, 1101);
}

TrDBGrid::~TrDBGrid()
{
    // The footer grid's callback into this grid is cleared so that it cannot be called on a
    // destroyed grid.
    if (FFooterGrid)
        FFooterGrid->NotifyTopLeftChanged = nullptr;
}

void TrDBGrid::Loaded()
{
    TDBGrid::Loaded();
    // The configuration can force multi-field filtering on, over the stored setting.
    if (ParioCompConfig.rDBGridCfg.FilterMultiFieldForcedOn)
        FOptionsEx2.Filters.MultiFieldFilter = true;
    // Set again after loading, and here also at design time, where the constructor left it alone.
    DefaultDrawing = false;
    if (FOptionsEx2.FixedCell.TitlePopup)
        SetDefaultTitlePopup();
    // One entry per column, in column order, holding field, width and visibility as loaded.
    FColumnStoredProps.clear();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn* c = Columns()->Items(i);
        FColumnStoredProps.push_back({c->FieldName(), c->Width(), c->Visible(), QString()});
    }
    // Column filters held from before loading are dropped.
    if (TrDBGridColumnFilters* store = TrDBGridColumnFilters::Find(this))
        store->Clear();
    // One paint pass settles what painting measures; a grid whose data
    // cannot be painted yet still finishes loading.
    if (Width() > 0 && Height() > 0) {
        try {
            TBitmap scratch;
            PaintTo(&scratch);
        } catch (...) {
        }
    }
    FixedGroupedCol(false, false);
    // The loaded group definitions are kept as the defaults.
    FFieldsGroupsDefault.SetText(FieldsGroups.Text());
    ParioCompConfig.DoParioCompGeneralEventSimple(this, 1102);
}

void TrDBGrid::SetDefaultTitlePopup()
{
    // A list that has already been filled is left as it is.
    if (TitlePopupItems.Count() > 0)
        return;
    for (const QString& s : {libtxt::TitlePopupSum, libtxt::TitlePopupMin, libtxt::TitlePopupMax, libtxt::TitlePopupAvg,
                             QStringLiteral("-"), libtxt::TitlePopupCountVal, libtxt::TitlePopupCountNull,
                             libtxt::TitlePopupCountAll, libtxt::TitlePopupDistinct})
        TitlePopupItems.Add(s);
}

void TrDBGrid::Assign(const TCustomDBGrid& Source)
{
    // 1. What every data grid has.
    auto& from = const_cast<TCustomDBGrid&>(Source);
    SetColor(Source.Color());
    Columns()->Assign(*from.Columns());
    SetDataSource(Source.DataSource());
    SetDrawingStyle(Source.DrawingStyle());
    SetFixedColor(Source.FixedColor());
    GradientEndColor = Source.GradientEndColor;
    GradientStartColor = Source.GradientStartColor;
    Font()->Assign(*from.Font());
    SetOptions(Source.Options());
    SetTitleFont(*from.TitleFont());
    // 2. The settings of this grid's own kind.
    if (const auto* grid = dynamic_cast<const TrDBGrid*>(&Source))
        AssignOwnSettings(*grid);
}

void TrDBGrid::AssignOwnSettings(const TrDBGrid& S)
{
    // Setters are used where they exist so that each change repaints or lays out again; plain
    // fields are copied directly.
    SetColorActiveRow(S.FColorActiveRow);
    SetColorHotTrackRow(S.FColorHotTrackRow);
    SetColorOddRow(S.FColorOddRow);
    SetColumnWidth(S.FColumnWidth);
    ColumnWidthAfterDblClick = S.ColumnWidthAfterDblClick;
    SetCustomGlyphs(S.FCustomGlyphs);
    SetDataImageList(S.FDataImageList);
    const std::pair<TStringList*, const TStringList*> lists[] = {
        {&DataImages, &S.DataImages}, {&FieldsAsBoolean, &S.FieldsAsBoolean}, {&FieldsAsColor, &S.FieldsAsColor},
        {&FieldsAsDataBar, &S.FieldsAsDataBar}, {&FieldsAsDate, &S.FieldsAsDate}, {&FieldsAsGraphics, &S.FieldsAsGraphics},
        {&FieldsAsHTMLText, &S.FieldsAsHTMLText}, {&FieldsAsLink, &S.FieldsAsLink}, {&FieldsAsPassword, &S.FieldsAsPassword},
        {&FieldsAsRichText, &S.FieldsAsRichText}, {&FieldsAsStatusBar, &S.FieldsAsStatusBar}, {&FieldsAsTime, &S.FieldsAsTime},
        {&FieldsAutoPickList, &S.FieldsAutoPickList}, {&FieldsDrawDropDown, &S.FieldsDrawDropDown},
        {&FieldsFilterButton, &S.FieldsFilterButton}, {&FieldsFilterMapping, &S.FieldsFilterMapping},
        {&FieldsFixedColumnWidth, &S.FieldsFixedColumnWidth}, {&FieldsGroups, &S.FieldsGroups}};
    for (auto& [to, from] : lists)
        to->Assign(from->ToQStringList());
    FFixedColText.Assign(S.FFixedColText);
    SetFontColorFiltered(S.FFontColorFiltered);
    FontColorLink = S.FontColorLink;
    FontColorReadOnly = S.FontColorReadOnly;
    FFooterRow.Assign(S.FFooterRow);
    SetGlyphLookStyle(S.FGlyphLookStyle);
    SetGridLookStyle(S.FGridLookStyle);
    LookupCondition = S.LookupCondition;
    LookupListItemHeight = S.LookupListItemHeight;
    LookupListItemIncreaseHeight = S.LookupListItemIncreaseHeight;
    LookupListItemIncreaseWidth = S.LookupListItemIncreaseWidth;
    FOptionsEx2 = S.FOptionsEx2;
    PasswordChar = S.PasswordChar;
    SetPropSaveFile(S.FPropSaveFile);
    SetRowFixHeight(S.FRowFixHeight);
    SetRowLines(S.FRowLines);
    SetRowVerticalAlign(S.FRowVerticalAlign);
    SetSorter(S.FSorter);
    TitleButtons.Assign(S.TitleButtons.ToQStringList());
    SetTitleExPopupMenu(S.FTitleExPopupMenu);
    SetTitleFont(*const_cast<TrDBGrid&>(S).TitleFont());
    TitleHints.Assign(S.TitleHints.ToQStringList());
    SetTitleImageList(S.FTitleImageList);
    TitleImages.Assign(S.TitleImages.ToQStringList());
    SetTitleLines(S.FTitleLines);
    FTitleLineText.Assign(S.FTitleLineText);
    SetTitleMergedCellPopupMenu(S.FTitleMergedCellPopupMenu);
    TitlePopupItems.Assign(S.TitlePopupItems.ToQStringList());
    // Conditional cell parameters are copied when the source has them, creating this grid's store
    // if needed; otherwise this grid's own list is emptied but kept.
    if (TrDBGridCellConds* from = TrDBGridCellConds::Find(&S))
        TrDBGridCellConds::Of(this)->List.Assign(from->List);
    else if (TrDBGridCellConds* own = TrDBGridCellConds::Find(this))
        own->List.Clear();
}

void TrDBGrid::Invalidate()
{
    if (TrDBGridCellConds* c = TrDBGridCellConds::Find(this))
        c->List.ResetCond();
    TDBGrid::Invalidate();
}

int TrDBGrid::UseScale(int N) const
{
    // Rounds to the nearest value: 10 at ratio 1.25 is 12.5, which nearbyint in the default
    // rounding mode makes 12 (ties go to even).
    return int(std::nearbyint(N * FScaleRatio));
}

// ---- state tests -------------------------------------------------------------------

TDataSet* TrDBGrid::DataSet() const
{
    return DataSource() ? DataSource()->DataSet() : nullptr;
}

bool TrDBGrid::IsDatasetLinked() const
{
    return DataSet() != nullptr;
}

bool TrDBGrid::IsActive() const
{
    return IsDatasetLinked() && const_cast<TrDBGrid*>(this)->DataLink()->Active();
}

bool TrDBGrid::IsFiltered() const
{
    // A filter counts only when the switch is on and the filter text is not blank.
    return IsActive() && DataSet()->Filtered() && !DataSet()->Filter().trimmed().isEmpty();
}

bool TrDBGrid::IsEmpty() const
{
    if (!IsActive())
        return true;
    auto* link = const_cast<TrDBGrid*>(this)->DataLink();
    // With no current record in the buffer (0 >= 0 for an empty dataset) the grid counts as empty;
    // an inactive grid is empty too.
    return link->ActiveRecord() >= link->RecordCount();
}

TrDBGridInplaceEditEx* TrDBGrid::GetInplaceEditor() const
{
    return dynamic_cast<TrDBGridInplaceEditEx*>(InplaceEditor());
}

TInplaceEdit* TrDBGrid::CreateEditor()
{
    return new TrDBGridInplaceEditEx(this);
}

TEditStyle TrDBGrid::GetEditStyle(int ACol, int ARow) const
{
    auto* self = const_cast<TrDBGrid*>(this);
    // Date fields edit through an ellipsis button.
    if (TField* f = SelectedField(); f && self->IsDateEx(f))
        return esEllipsis;
    return TDBGrid::GetEditStyle(ACol, ARow);
}

// ---- look styles -------------------------------------------------------------------

void TrDBGrid::SetGridLookStyle(TGridLookStyles v)
{
    // On the same style, or while loading, nothing happens; while loading the new style is not
    // even stored.
    if (v == FGridLookStyle || Loading())
        return;
    FGridLookStyle = v;
    const int i = int(v);
    // A style outside the table is stored but changes no colour.
    if (i >= 0 && i < GridLookStyleCount) {
        // The recolouring may move the record; the visible rows stay where they were.
        SaveRowPos(true);
        // The guard restores the row position on every way out of this block, exceptions included.
        struct Restore {
            TrDBGrid* G;
            ~Restore() { G->RestoreRowPos(); }
        } restore{this};
        const TGridLookStyleDef& d = GridLookStyleDefs[size_t(i)];
        GradientStartColor = GetDefColor(d.GradientStartColor, clWhite);
        // A clNone entry in a style falls back to these defaults.
        GradientEndColor = GetDefColor(d.GradientEndColor, 0xD6D6D6);
        TitleFont()->SetColor(GetDefColor(d.TitleFontColor, clWindowText));
        Font()->SetColor(GetDefColor(d.TextFontColor, clWindowText));
        SetColor(GetDefColor(d.TextBkColor, clWindow));
        FColorActiveRow = GetDefColor(d.TextBkColorActiveRow, clInfoBk);
        FColorOddRow = GetDefColor(d.TextBkColorOddRow, 0xC0DCC0);
        // Odd-row colouring is on only when the style defines an odd-row colour.
        FOptionsEx2.Appearance.DrawColoredRow = d.TextBkColorOddRow != clNone;
        // The title line band takes the theme's title colours.
        FTitleLineText.SetColor(GradientStartColor);
        // The band's font is copied, recoloured and set back whole, so SetFont receives the
        // change.
        TFont lineFont;
        lineFont.Assign(FTitleLineText.Font());
        lineFont.SetColor(TitleFont()->Color());
        FTitleLineText.SetFont(lineFont);
    }
    Invalidate();
}

void TrDBGrid::SetGlyphLookStyle(TGlyphLookStyles v)
{
    FGlyphLookStyle = v;
    Invalidate();
}

// ---- linked components -------------------------------------------------------------

template <class T>
void TrDBGrid::LinkComponent(T*& Field, T* V)
{
    // Moves the free notification from the old component to the new one, so Notification can clear
    // the field when the linked component is destroyed.
    if (Field == V)
        return;
    if (Field)
        Field->RemoveFreeNotification(this);
    Field = V;
    if (V)
        V->FreeNotification(this);
}

void TrDBGrid::SetCustomGlyphs(TrCustomGlyphs* v)
{
    LinkComponent(FCustomGlyphs, v);
    Invalidate();
}

void TrDBGrid::SetDataImageList(TCustomImageList* v)
{
    LinkComponent(FDataImageList, v);
    Invalidate();
}

void TrDBGrid::SetTitleImageList(TCustomImageList* v)
{
    LinkComponent(FTitleImageList, v);
    ForgetTitleButtons();
    Invalidate();
}

void TrDBGrid::SetTitleExPopupMenu(TPopupMenu* v)
{
    LinkComponent(FTitleExPopupMenu, v);
}

void TrDBGrid::SetTitleMergedCellPopupMenu(TPopupMenu* v)
{
    LinkComponent(FTitleMergedCellPopupMenu, v);
}

void TrDBGrid::SetPropSaveFile(TPropSaveFile* v)
{
    LinkComponent(FPropSaveFile, v);
}

void TrDBGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TDBGrid::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each pointer below is cleared when its component is removed; the title image list also drops
    // the title-button state, and custom glyphs trigger a repaint.
    if (AComponent == FSorter)
        FSorter = nullptr;
    if (AComponent == FFooterGrid)
        FFooterGrid = nullptr;
    if (AComponent == FTitleImageList) {
        FTitleImageList = nullptr;
        ForgetTitleButtons();
    }
    if (AComponent == FDataImageList)
        FDataImageList = nullptr;
    if (AComponent == FTitleExPopupMenu)
        FTitleExPopupMenu = nullptr;
    if (AComponent == FTitleMergedCellPopupMenu)
        FTitleMergedCellPopupMenu = nullptr;
    if (AComponent == FPropSaveFile)
        FPropSaveFile = nullptr;
    if (AComponent == FCustomGlyphs) {
        FCustomGlyphs = nullptr;
        Invalidate();
    }
}

void TrDBGrid::SetColorOddRow(TColor v)
{
    FColorOddRow = v;
    Invalidate();
}

void TrDBGrid::SetColorActiveRow(TColor v)
{
    FColorActiveRow = v;
    Invalidate();
}

void TrDBGrid::SetColorHotTrackRow(TColor v)
{
    FColorHotTrackRow = v;
    Invalidate();
}

void TrDBGrid::SetFontColorFiltered(TColor v)
{
    FFontColorFiltered = v;
    Invalidate();
}

void TrDBGrid::SetRowVerticalAlign(TVerticalAlignment v)
{
    if (v == FRowVerticalAlign)
        return;
    FRowVerticalAlign = v;
    LayoutChanged();
}

void TrDBGrid::SetFilteredFieldNames(const QString& v)
{
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(this))
        bar->ResetFilterDlgLastColIdx();
    if (v == FFilteredFieldNames)
        return;
    FFilteredFieldNames = v;
    Invalidate();
}

// ---- layout numbers ----------------------------------------------------------------

void TrDBGrid::SetTitleLines(int v)
{
    // Values below 1 are ignored and the old count stays.
    if (v < 1)
        return;
    FTitleLines = v;
    LayoutChanged();
}

void TrDBGrid::SetRowLines(int v)
{
    if (v < 1)
        return;
    FRowLines = v;
    LayoutChanged();
}

void TrDBGrid::SetRowFixHeight(int v)
{
    // Fixed heights under 5 mean automatic height (0).
    v = v < 5 ? 0 : v;
    if (v == FRowFixHeight)
        return;
    FRowFixHeight = v;
    LayoutChanged();
}

namespace {

int TextHeightOf(TCanvas* C, const TFont& F)
{
    // The canvas font is put back afterwards, so the caller's drawing is unaffected.
    TFont saved(*C->Font());
    C->Font()->Assign(F);
    // "Wg" spans ascender and descender, so the height covers both.
    const int h = C->TextHeight(QStringLiteral("Wg"));
    C->Font()->Assign(saved);
    return h;
}

}  // namespace

int TrDBGrid::DataRowHeight() const
{
    if (FRowFixHeight > 0)
        return FRowFixHeight;
    auto* self = const_cast<TrDBGrid*>(this);
    // Example: a 13-pixel text height, 2 row lines and row lines on with a 1-pixel grid line give
    // 13*2+3+1 = 30.
    return TextHeightOf(self->Canvas(), *self->Font()) * FRowLines + 3 + ((Options() & dgRowLines) ? GridLineWidth() : 1);
}

int TrDBGrid::TitleRowHeight() const
{
    // Without titles, the title row is as tall as a data row.
    if (!(Options() & dgTitles))
        return DataRowHeight();
    auto* self = const_cast<TrDBGrid*>(this);
    int th = TextHeightOf(self->Canvas(), *self->TitleFont());
    // The tallest of the title font and every column's title font sets the line height.
    for (int i = 0; i < self->Columns()->Count(); ++i)
        th = std::max(th, TextHeightOf(self->Canvas(), *self->Columns()->Items(i)->Title()->Font()));
    // The title lines, plus 4, then the line-text bands, the group band and the filter bars above
    // and below the text.
    return th * FTitleLines + 4 + FTitleLineText.SumHeight() + GroupHeight() + FOptionsEx2.Filters.TextBarTopHeight() +
           FOptionsEx2.Filters.TextBarBottomHeight();
}

// ---- frozen columns and hot-track row ----------------------------------------------

int TrDBGrid::SetFixedCols(int N)
{
    // N counts frozen data columns after the indicator; N below 1 freezes none.
    const int off = IndicatorOffset();
    int c = N < 1 ? off : off + N;
    // Only an active, loaded grid with more than one data column applies the count, capped so that
    // one column stays free: with an indicator and 5 columns (ColCount 6), N 9 gives c = min(10,
    // 5) = 5, which is 4 frozen columns.
    if (IsActive() && !Loading() && ColCount() > off + 1) {
        c = std::min(c, ColCount() - 1);
        FOptionsEx2.FixedCell.FixedCols.Stored = c - off;
        const int row = Row();
        TCustomGrid::SetFixedCols(c);
        // The current row is saved before the base call and set again after it.
        SetRow(row);
    }
    // Otherwise the count is only stored, and LinkActive applies it when the data opens.
    FOptionsEx2.FixedCell.FixedCols.Stored = c - off;
    return FOptionsEx2.FixedCell.FixedCols.Stored;
}

int TrDBGrid::GetFixedCols() const
{
    // An inactive grid reports the stored count.
    return IsActive() ? FixedCols() - IndicatorOffset() : FOptionsEx2.FixedCell.FixedCols.Stored;
}

bool TrDBGrid::HasParentNormalState() const
{
    return Parent() && !Loading() && !(ComponentState() & csDestroying);
}

void TrDBGrid::CheckSelectedCol()
{
    // Moves the cursor off a frozen column onto the first free one.
    if (IsActive() && Col() < FixedCols() && FixedCols() < ColCount())
        SetCol(FixedCols());
}

void TrDBGrid::StopUpdate(bool Stop)
{
    if (Stop)
        BeginUpdate();
    else
        EndUpdate();
}

void TrDBGrid::FixCellRectHiddenColumns(TRect& Rect, int ACol) const
{
    // Without column lines, each zero-width column right after ACol takes one pixel off the right
    // edge; columns up to FixCol are left alone.
    if (ACol <= FixCol() || (Options() & dgColLines))
        return;
    for (int c = ACol + 1; c < ColCount() && ColWidths(c) <= 0; ++c)
        --Rect.Right;
}

bool TrDBGrid::SelectCell(int ACol, int ARow)
{
    // Frozen columns cannot take the cursor.
    if (ACol < FixedCols())
        return false;
    return TDBGrid::SelectCell(ACol, ARow);
}

void TrDBGrid::SetMouseOverRow(int Row)
{
    // No hot tracking at design time or when the colour is clNone; the same row again does
    // nothing.
    if ((ComponentState() & csDesigning) || FColorHotTrackRow == clNone || Row == FMouseOverRow)
        return;
    // The old row is repainted to clear its highlight; the new one is repainted only when it lies
    // below the title row.
    if (FMouseOverRow >= 0)
        InvalidateRowEx(FMouseOverRow);
    FMouseOverRow = Row;
    if (Row > TitleRow())
        InvalidateRowEx(Row);
}

void TrDBGrid::InvalidateRowEx(int Row)
{
    if (Row >= 0 && Row < RowCount())
        InvalidateRow(Row);
}

void TrDBGrid::ApplyFixedColClick()
{
    const TGridOptions g = TCustomGrid::Options();
    // Mirrors FixedColBtn into the base grid's goFixedColClick flag and keeps the other base
    // options.
    TCustomGrid::SetOptions(FOptionsEx2.FixedCell.FixedColBtn ? g | goFixedColClick : g & ~goFixedColClick);
}

void TrDBGrid::FontChanged()
{
    TDBGrid::FontChanged();
    // Parts that follow the grid's font take it again on every change of the grid's font.
    if (FTitleLineText.ParentFont())
        FTitleLineText.SetParentFont(true);
    if (FFooterRow.ParentFont())
        FFooterRow.SetParentFont(true);
    if (FFixedColText.ParentFont())
        FFixedColText.SetParentFont(true);
}

void TrDBGrid::Resize()
{
    TDBGrid::Resize();
    // Only a new width asks for the width mode again (cwDataWidth scans every record).
    if (Width() != FLastWidth && FColumnWidth != cwNone)
        SetColumnWidth(FColumnWidth, 0);
    // Updated on every resize, so a later resize to the same width skips the width mode.
    FLastWidth = Width();
    // The filter bar's combo boxes are moved to fit the new size.
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(this))
        bar->FilterComboRefreshBounds();
}

TRect TrDBGrid::TitleRectToTextRect(const TRect& R) const
{
    TRect t = R;
    // The text area lies below the line-text bands, the top filter bar and the group band, and
    // above the bottom filter bar.
    t.Top += FTitleLineText.SumHeight() + FOptionsEx2.Filters.TextBarTopHeight() + GroupHeight();
    t.Bottom -= FOptionsEx2.Filters.TextBarBottomHeight();
    return t;
}

TRect TrDBGrid::ClientRectToParentRect(const TRect& R) const
{
    // The client area's corner as the parent sees it (a frame, where the
    // window has one, and a right-to-left scroll bar included).
    TPoint off(Left(), Top());
    // Maps the client origin through the screen into the parent's coordinates.
    if (Parent())
        off = Parent()->ScreenToClient(ClientToScreen(TPoint(0, 0)));
    return Rect(R.Left + off.X, R.Top + off.Y, R.Right + off.X, R.Bottom + off.Y);
}

void TrDBGrid::InvalidateHotTrackCell()
{
    const TGridCoord c = HotTrackCell();
    // (-1, -1) means no hot cell; any cell with one coordinate at 0 or above is repainted.
    if (c.X >= 0 || c.Y >= 0)
        InvalidateCell(c.X, c.Y);
}

void TrDBGrid::ResetHotTrackCell()
{
    SetHotTrackCell({-1, -1}, false);
}

TRect TrDBGrid::GridClientRect() const
{
    TRect r = TDBGrid::GridClientRect();
    // The footer and filter panel heights come off the bottom, so the cell area ends above them
    // and FooterRect starts there.
    r.Bottom -= FFooterRow.GetFooterRowHeight() + FOptionsEx2.Filters.FilterPanelHeight();
    return r;
}

void TrDBGrid::LinkActive(bool Value)
{
    // An editor must not outlive the data it was opened on.
    HideEditor();
    TDBGrid::LinkActive(Value);
    ForgetTitleButtons();  // the fields are new (or gone): a kept field would be a stale pointer
    // On closing nothing more happens; on opening, the stored frozen count, grouped columns, pick
    // lists, width mode and, when asked, footer totals are applied in that order.
    if (!Value)
        return;
    // The count stored while inactive is applied now that the columns exist.
    SetFixedCols(FOptionsEx2.FixedCell.FixedCols.Stored);
    FixedGroupedCol(false, false);
    LoadAutoPickList();
    LoadColorPickList();
    if (FColumnWidth != cwNone)
        SetColumnWidth(FColumnWidth, 0);
    if (FFooterRow.FooterVisible() && FFooterRow.RecalculateAfterOpen)
        RecalculateSummaryResults(true);
}

void TrDBGrid::DoEnter()
{
    TDBGrid::DoEnter();
    ForgetFilterDialogColumn();
}

void TrDBGrid::DoExit()
{
    // The exit handler may still read what the user was searching for.
    TDBGrid::DoExit();
    ForgetFilterDialogColumn();
    // Ends any incremental search after the base handler has run.
    StopSearching();
}

// A click on a funnel after the focus moved opens its list again rather
// than taking it for the second click that closes it.
void TrDBGrid::ForgetFilterDialogColumn()
{
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(this))
        bar->ResetFilterDlgLastColIdx();
}
