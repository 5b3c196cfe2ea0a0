#include "components/grid/TrDBGridFilterBar.h"

#include "components/base/rGlyphs.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridTextOrder.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/ui/CancelMode.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"

#include <algorithm>
#include <set>

namespace {

const QString BarName = QStringLiteral("FilterBar");

bool Inside(const TRect& R, int X, int Y)
{
    return R.Width() > 0 && X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

void DrawGlyph(TrDBGrid* G, const TRect& R, int Index)
{
    if (TBitmap* b = rGlyphs.BmpFromIndex(Index, G->ScaleRatio(), G->CustomGlyphs())) {
        TBitmap copy;
        copy.Assign(b);
        G->DrawBMPInCell(R, &copy);
    }
}

}  // namespace

TrComboBoxExFilter::TrComboBoxExFilter(TrDBGrid* Grid, bool Panel) : TrComboBoxEx(Grid), Gr(Grid), FilterPanel(Panel)
{
    SetVisible(false);
    SetDropDownCount(18);
    SetHeight(21);
}

void TrComboBoxExFilter::CancelMode(TControl* Sender)
{
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(Gr))
        bar->CancelMode(this, Sender);
}

TrDBGridFilterBar::TrDBGridFilterBar(TrDBGrid* Grid) : TComponent(Grid), FGrid(Grid)
{
    SetName(BarName);
    FCombo = new TrComboBoxExFilter(Grid, false);
    FCombo->SetParent(Grid);
    FCombo->SetStyle(Grid->OptionsEx2().Filters.TextComboStyle);
    FCombo->OnChange = [this](TComponent*) {
        if (!FSettingText)
            FEditChanged = true;
    };
    FCombo->OnUpdateTimer = [this](TComponent*) { FilterComboUpdateTimer(); };
    FCombo->OnKeyDown = [this](TComponent*, Word& Key, TShiftState Shift) { ComboKeyDown(Key, Shift); };
    FCombo->OnExit = [this](TComponent*) { ComboExit(); };
    FPanelCombo = new TrComboBoxExFilter(Grid, true);
    FPanelCombo->SetParent(Grid);
    FPanelCombo->SetStyle(Grid->OptionsEx2().Filters.TextComboStyle);
    // The bar and the panel are as high as their boxes.
    Grid->OptionsEx2().Filters.TextBarHeight = FCombo->Height();
    Grid->OptionsEx2().Filters.FilterPanelComboHeight = FPanelCombo->Height();
    FPanelCombo->OnKeyDown = [this](TComponent*, Word& Key, TShiftState Shift) { PanelKeyDown(Key, Shift); };
    FPanelCombo->OnChange = [this](TComponent*) { FilterPanelComboChange(); };
    FPanelCombo->OnExit = [this](TComponent*) {
        FPanelCombo->SetVisible(false);
        FGrid->Invalidate();
    };
    // A press on any other control of the window closes the focused box.
    for (TrComboBoxExFilter* box : {FCombo, FPanelCombo})
        OnCancelMode(box, [box](TControl* Sender) { box->CancelMode(Sender); });
}

TrDBGridFilterBar* TrDBGridFilterBar::Find(const TrDBGrid* Grid)
{
    return Grid ? dynamic_cast<TrDBGridFilterBar*>(Grid->FindComponent(BarName)) : nullptr;
}

TrDBGridFilterBar* TrDBGridFilterBar::Of(TrDBGrid* Grid)
{
    if (!Grid)
        return nullptr;
    if (TrDBGridFilterBar* b = Find(Grid))
        return b;
    return new TrDBGridFilterBar(Grid);
}

TrDBGridColumnFilters* TrDBGridFilterBar::Store() const
{
    return TrDBGridColumnFilters::Of(FGrid);
}

// ---- which columns filter --------------------------------------------------------------

bool TrDBGridFilterBar::IsFilterColumn(int DataCol, bool AllowLookupField) const
{
    if (DataCol == -999)
        return true;
    if (DataCol < 0 || DataCol >= FGrid->Columns()->Count())
        return false;
    TColumn* c = FGrid->Columns()->Items(DataCol);
    TField* f = c->Field();
    if (!f)
        return false;
    bool result;
    if (!FGrid->FieldsFilterMapping.Values(f->FieldName()).isEmpty())
        result = true;
    else
        result = f->FieldKind() != fkCalculated && (AllowLookupField || f->FieldKind() != fkLookup) && (IsSimpleField(f) || IsMemoField(f)) &&
                 (FGrid->FieldsFilterButton.Count() == 0 || FGrid->FieldsFilterButton.IndexOf(f->FieldName()) >= 0);
    FGrid->DoGeneralEventFieldBool(geIsFilter, f, result);
    return result;
}

bool TrDBGridFilterBar::IsFunnelButtonColumn(int DataCol) const
{
    return FGrid->OptionsEx2().Filters.FunnelBtn && IsFilterColumn(DataCol, true);
}

bool TrDBGridFilterBar::IsFilterTextBarColumn(int DataCol) const
{
    return FGrid->OptionsEx2().Filters.TextBar && IsFilterColumn(DataCol, false);
}

bool TrDBGridFilterBar::IsFilterFieldActive(const QString& FieldName) const
{
    const QStringList names = FGrid->FilteredFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return std::any_of(names.begin(), names.end(), [&](const QString& N) { return N.compare(FieldName, Qt::CaseInsensitive) == 0; });
}

// ---- geometry ----------------------------------------------------------------------------

TRect TrDBGridFilterBar::FilterComboRect(const TRect& CellRect, bool UseMargin) const
{
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    // The bar is the title's top part below the title line band (above the
    // group band) or its bottom part.
    TRect r = CellRect;
    r.Top += FGrid->TitleLineText()->SumHeight();
    if (o.TextBarTopLayout)
        r.Bottom = r.Top + o.TextBarTopHeight();
    else
        r.Top = r.Bottom - o.TextBarBottomHeight();
    if (UseMargin) {
        const int mx = FGrid->UseScale(TOptionsFilters::ClampMargin(o.TextMarginX));
        const int my = FGrid->UseScale(TOptionsFilters::ClampMargin(o.TextMarginY));
        r = Rect(r.Left + mx, r.Top + my, r.Right - mx, r.Bottom - my);
        if (r.Width() < 24)
            return TRect();
    }
    return r;
}

TRect TrDBGridFilterBar::ClearButtonRect(const TRect& BarRect) const
{
    // A square as wide as the box's inside is high, less 4, at its right.
    const TRect inside = Rect(BarRect.Left + 3, BarRect.Top, BarRect.Right - 3, BarRect.Bottom - 1);
    const int w = std::max(0, inside.Height() - 4);
    return Rect(inside.Right - w, inside.Top, inside.Right, inside.Bottom);
}

TRect TrDBGridFilterBar::FunnelRect(const TRect& CellRect) const
{
    const TRect t = FGrid->TitleRectToTextRect(CellRect);
    const int w = rGlyphs.FilterWidth(FGrid->ScaleRatio()) + 2;
    return Rect(t.Right - w - 1, t.Top, t.Right - 1, t.Bottom);
}

int TrDBGridFilterBar::TitleReservedWidth(TColumn* Column) const
{
    if (!Column || !IsFunnelButtonColumn(Column->Index()))
        return 0;
    const int w = rGlyphs.FilterWidth(FGrid->ScaleRatio());
    if (FGrid->UseScale(FGrid->OptionsEx2().FixedCell.TitleTextMinWidth) >= Column->Width() - w - 2)
        return 0;
    return w + 3;
}

TRect TrDBGridFilterBar::FilterPanelRect() const
{
    return FGrid->OptionsEx2().Filters.FilterPanelRect();
}

TRect TrDBGridFilterBar::FilterPanelComboRect() const
{
    TRect p = FilterPanelRect();
    if (p.Width() <= 0 || p.Height() <= 0)
        return TRect();
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    const int h = FPanelCombo ? FPanelCombo->Height() : 21;
    const int n = int(o.FilterPanelButtonIndexes().size());
    TRect r;
    r.Top = p.Top + (p.Height() - h) / 2;
    r.Bottom = r.Top + h;
    r.Left = p.Left + 8 + (FGrid->IndicatorOffset() ? FGrid->ColWidths(0) : 0);
    r.Right = p.Right - (n > 0 ? h / 2 + (h * n) / 4 + h * n : 0);
    if (o.FilterPanelComboMaxWidth > 0)
        r.Right = std::min(r.Right, r.Left + o.FilterPanelComboMaxWidth);
    return r;
}

TRect TrDBGridFilterBar::FilterPanelButtonRect(int Index) const
{
    const TRect c = FilterPanelComboRect();
    const int h = c.Height();
    const int left = c.Right + h / 2 + (Index * h) / 4 + Index * h;
    return Rect(left, c.Top, left + h, c.Bottom);
}

// ---- painting ----------------------------------------------------------------------------

void TrDBGridFilterBar::DrawTitle(int ACol, const TRect& CellRect, TColumn* Column)
{
    if (!Column)
        return;
    TCanvas* c = FGrid->Canvas();
    const int dataCol = Column->Index();
    TrDBGridColumnFilters* store = Store();
    // The funnel at the right of the title text; with FunnelBtnActiveOnly
    // only on a filtered column and on the title under the mouse.
    const bool active = IsFilterFieldActive(Column->FieldName());
    const TGridCoord hot = FGrid->HotTrackCell();
    const bool hovered = hot.X == ACol && hot.Y == FGrid->TitleRow();
    if (TitleReservedWidth(Column) > 0 && (!FGrid->OptionsEx2().Filters.FunnelBtnActiveOnly || active || hovered))
        DrawGlyph(FGrid, FunnelRect(CellRect), TrGlyphsRec::FilterIndex(active));
    if (!IsFilterTextBarColumn(dataCol))
        return;
    const TRect bar = FilterComboRect(CellRect, true);
    if (bar.Width() <= 0 || (FCombo->Visible() && FEditColumnIndex == dataCol))
        return;
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(o.TextBkColor);
    c->FillRect(bar);
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(bar);
    const QString name = Column->FieldName();
    const QString text = store->EditValues.Values(name);
    if (text.isEmpty())
        return;
    // The text in the title's font, and a grey "x" that clears it, set off by a line.
    const TRect clear = ClearButtonRect(bar);
    const TColor titleColour = c->Font()->Color();
    c->Font()->Assign(*Column->Title()->Font());
    c->Font()->SetColor(store->EditStatuses.Values(name) == QLatin1String("E") ? clRed : clWindowText);
    c->Brush()->SetStyle(bsClear);
    TRect tr = Rect(bar.Left + 3, clear.Top, clear.Left, clear.Bottom);
    c->DrawText(text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    c->Font()->SetColor(clGrayText);
    TRect x = clear;
    c->DrawText(QStringLiteral("x"), x, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const TPen saved = *c->Pen();
    c->Pen()->SetColor(clGrayText);
    c->Pen()->SetWidth(1);
    c->MoveTo(clear.Left - 1, clear.Top + 2);
    c->LineTo(clear.Left - 1, clear.Bottom - 1);
    c->SetPen(saved);
    c->Font()->SetColor(titleColour);
    c->Brush()->SetStyle(bsSolid);
}

void TrDBGridFilterBar::DrawFilterPanel()
{
    const TRect p = FilterPanelRect();
    if (p.Width() <= 0 || p.Height() <= 0 || !FGrid->Visible())
        return;
    TCanvas* c = FGrid->Canvas();
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    const int saved = c->SaveDC();
    c->IntersectClipRect(p);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(o.FilterPanelColor == clNone ? FGrid->Color() : o.FilterPanelColor);
    c->FillRect(p);
    TRect rest = p;
    if (FGrid->IndicatorOffset()) {
        const TRect ind = Rect(p.Left, p.Top, p.Left + FGrid->ColWidths(0), p.Bottom);
        c->Brush()->SetColor(FGrid->FixedColor());
        c->FillRect(ind);
        FGrid->DrawGlyphRecoloured(ind, TrGlyphsRec::FilterBarIndex(FGrid->IsFiltered()),
                                   GetStyleFontColor_GridText(FGrid->TitleFont()->Color(), true, false, false));
        rest.Left = ind.Right + 1;
    }
    // framed as the footer row's cells are
    c->Brush()->SetColor(FGrid->GetCellLineColor(FGrid->FooterRow()->CellLinesColor));
    c->FrameRect(rest);
    if (!FPanelCombo->Visible()) {
        const TRect r = FilterPanelComboRect();
        c->Brush()->SetColor(o.TextBkColor);
        c->FillRect(r);
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        c->Font()->Assign(*FGrid->Font());
        c->Font()->SetColor(clWindowText);
        c->Brush()->SetStyle(bsClear);
        TRect tr = Rect(r.Left + 3, r.Top, r.Right - 3, r.Bottom);
        c->DrawText(FGrid->IsFiltered() ? FGrid->DataSet()->Filter().trimmed() : QString(), tr,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        c->Brush()->SetStyle(bsSolid);
    }
    const std::vector<int>& buttons = o.FilterPanelButtonIndexes();
    // A button is an image of the title image list on the button face; an
    // index the list does not hold draws nothing.
    TCustomImageList* images = FGrid->TitleImageList();
    for (int i = 0; images && i < int(buttons.size()); ++i) {
        if (buttons[size_t(i)] >= images->Count())
            continue;
        const TRect b = FilterPanelButtonRect(i);
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(b);
        FGrid->DrawListImage(images, buttons[size_t(i)], b);
    }
    c->RestoreDC(saved);
}

// ---- mouse -------------------------------------------------------------------------------

bool TrDBGridFilterBar::MouseDown(int X, int Y)
{
    return Element(X, Y, false);
}

bool TrDBGridFilterBar::MouseUp(int X, int Y)
{
    return Element(X, Y, true);
}

bool TrDBGridFilterBar::Element(int X, int Y, bool Act)
{
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    if (o.FilterPanel && Inside(FilterPanelRect(), X, Y)) {
        if (!Act)
            return true;
        const TRect p = FilterPanelRect();
        // The filter glyph under the indicator column switches the filter off and back on.
        if (FGrid->IndicatorOffset() && X < p.Left + FGrid->ColWidths(0))
            ToggleFilter();
        if (Inside(FilterPanelComboRect(), X, Y))
            FilterPanelComboShow();
        for (int i = 0; i < int(o.FilterPanelButtonIndexes().size()); ++i)
            if (Inside(FilterPanelButtonRect(i), X, Y))
                FilterPanelButtonClick(i);
        return true;
    }
    const TGridCoord c = FGrid->MouseCoord(X, Y);
    if (!(FGrid->Options() & dgTitles) || c.Y != 0)
        return false;
    // The bar's corner in the top-left cell switches the filter off and back on.
    if (c.X == 0 && FGrid->IndicatorOffset() && o.TextBar) {
        if (!Inside(FilterComboRect(FGrid->CellRect(0, 0), false), X, Y))
            return false;
        if (Act)
            ToggleFilter();
        return true;
    }
    if (c.X < FGrid->IndicatorOffset())
        return false;
    const int dataCol = FGrid->RawToDataColumn(c.X);
    TColumn* column = dataCol >= 0 && dataCol < FGrid->Columns()->Count() ? FGrid->Columns()->Items(dataCol) : nullptr;
    if (!column)
        return false;
    const TRect cell = FGrid->CellRect(c.X, 0);
    if (TitleReservedWidth(column) > 0 && Inside(FunnelRect(cell), X, Y)) {
        // A press on the funnel of the open list closes it (the release must
        // not open it again, even when the press itself already closed it).
        if (!Act) {
            FFunnelOpenAtPress = FFunnel && FFunnel->Visible() && FFilterDlgLastColIdx == c.X;
        } else if (FFunnelOpenAtPress) {
            FFunnelOpenAtPress = false;
            if (FFunnel)
                FFunnel->Hide();
            FFilterDlgLastColIdx = -1;
        } else {
            IntShowFilterDlg(c.X);
        }
        return true;
    }
    if (!IsFilterTextBarColumn(dataCol))
        return false;
    const TRect bar = FilterComboRect(cell, true);
    if (!Inside(bar, X, Y))
        return false;
    if (!Act)
        return true;
    const QString text = Store()->EditValues.Values(column->FieldName());
    // The clear square takes the click from one bar height (less 3) before
    // the bar's right end to that end, the whole height of the bar.
    const TRect clearHit = Rect(bar.Right + bar.Top - bar.Bottom + 3, bar.Top, bar.Right, bar.Bottom);
    if (!text.isEmpty() && Inside(clearHit, X, Y)) {
        FilterComboHide(false, false);
        Store()->ProcFilterBarFilter(column->Field(), QString());
        FGrid->Invalidate();
        return true;
    }
    FilterComboShow(bar, dataCol);
    return true;
}

void TrDBGridFilterBar::ToggleFilter()
{
    if (FGrid->IsFiltered())
        FilterComboHide(true, true);
    else
        ReactivateFilter();
}

// ---- the bar -----------------------------------------------------------------------------

TField* TrDBGridFilterBar::EditField() const
{
    if (FEditColumnIndex < 0 || FEditColumnIndex >= FGrid->Columns()->Count())
        return nullptr;
    return FGrid->Columns()->Items(FEditColumnIndex)->Field();
}

bool TrDBGridFilterBar::OpenTextFilter(TColumn* Column, bool BringIntoView)
{
    if (!Column) {
        const int sel = FGrid->SelectedIndex();
        Column = sel >= 0 && sel < FGrid->Columns()->Count() ? FGrid->Columns()->Items(sel) : nullptr;
    }
    if (!Column || !IsFilterTextBarColumn(Column->Index()))
        return false;
    const int raw = FGrid->DataToRawColumn(Column->Index());
    // A box to be typed into is shown over its column: a column scrolled
    // sideways out of sight is scrolled back into it first.
    if (BringIntoView && Column->Visible() && FGrid->CellRect(raw, 0).Width() <= 0) {
        if (raw < FGrid->LeftCol())
            FGrid->SetLeftCol(raw);
        while (FGrid->CellRect(raw, 0).Width() <= 0 && FGrid->LeftCol() < raw) {
            const int left = FGrid->LeftCol();
            FGrid->SetLeftCol(left + 1);
            if (FGrid->LeftCol() == left)
                break;
        }
    }
    FilterComboShow(FilterComboRect(FGrid->CellRect(raw, 0), true), Column->Index());
    return FEditColumnIndex == Column->Index();
}

void TrDBGridFilterBar::ShowTextFilter(TColumn* Column)
{
    // A box left with no room (a column too narrow for it) closes at once,
    // as leaving it does.
    if (OpenTextFilter(Column, true) && !FCombo->Visible()) {
        CloseAsLeaving();
        FocusBack();
    }
}

void TrDBGridFilterBar::SetTextFilter(TColumn* Column, const QString& FilterText, bool ActivateFilter)
{
    // A text put in force from code needs no box to be seen: the column is
    // filtered whether it is in sight or not.
    if (!OpenTextFilter(Column, !ActivateFilter))
        return;
    FCombo->SetText(FilterText);
    FEditChanged = true;
    if (ActivateFilter || !FCombo->Visible()) {
        // The focus goes back: the box is left, its text applied at once.
        FocusBack();
        CloseAsLeaving();
    } else {
        FCombo->SetSelStart(int(FilterText.size()));
    }
}

void TrDBGridFilterBar::FilterListLoadValues(TField* F, QStringList& List)
{
    std::set<QString> seen;
    FGrid->ScanAllRecords(4, 0, true, true, [&](TDataSet*, int) {
        const QString t = F->DisplayText();
        if (seen.insert(t).second)
            List << t;
    });
    SortFieldTexts(F, List);
}

void TrDBGridFilterBar::FilterComboShow(const TRect& R, int DataCol)
{
    FocusGridForBox();
    if (DataCol < 0 || DataCol >= FGrid->Columns()->Count() || !FGrid->Columns()->Items(DataCol)->Field()) {
        FocusBack();
        return;
    }
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    TField* f = FGrid->Columns()->Items(DataCol)->Field();
    FEditColumnIndex = DataCol;
    FEditChanged = false;
    FSettingText = true;
    FCombo->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    FCombo->SetColor(o.TextBkColor);
    FCombo->UpdateTimerDelay = int(o.SetFilterDelay);
    QStringList items;
    if (FGrid->OnLoadFilterList)
        FGrid->OnLoadFilterList(FGrid, FGrid->DataSet(), f->FieldName(), items);
    else if (o.TextListAutoLoad) {
        // A mapped column lists the values of the field it filters.
        if (TField* m = Store()->MappedField(f))
            FilterListLoadValues(m, items);
    } else {
        items = UsedTexts(f);
    }
    SortTextsAlphabetically(items);
    FCombo->SetItems(items);
    FCombo->SetText(Store()->EditValues.Values(f->FieldName()));
    FSettingText = false;
    FilterComboRefreshColor();
    // A rectangle with no room leaves the box open over its column but
    // hidden; the caller closes it as leaving it does.
    if (R.Width() <= 0)
        return;
    FCombo->SetVisible(true);
    FCombo->BringToFront();
    if (FCombo->CanFocus())
        FCombo->SetFocus();
    FGrid->OptionsEx2().Filters.TextBarHeight = FCombo->Height();
}

void TrDBGridFilterBar::FilterComboHide(bool ClearAllValues, bool ClearAllFilters)
{
    FCombo->UpdateTimer()->SetEnabled(false);
    FCombo->SetVisible(false);
    if (ClearAllValues) {
        Store()->EditValues.Clear();
        Store()->EditStatuses.Clear();
    }
    if (ClearAllFilters)
        Store()->SetFilterForField(nullptr, QString(), true, true, false);
    FEditColumnIndex = -1;
    FEditChanged = false;
    FGrid->Invalidate();
}

void TrDBGridFilterBar::FilterComboRefreshBounds()
{
    if (!FCombo->Visible() || FEditColumnIndex < 0 || !(FGrid->Options() & dgTitles))
        return;
    const TRect cell = FGrid->CellRect(FGrid->DataToRawColumn(FEditColumnIndex), 0);
    const TRect r = FilterComboRect(cell, true);
    // A column scrolled out of sight, or too narrow for the box, leaves no
    // room for it: the box closes as leaving it does, so that a text typed
    // in the last moments is applied and kept rather than lost.
    if (r.Width() <= 0) {
        // The grid takes the focus the box had (a press on the grid's scroll
        // bar leaves it in the box), so typing goes on where it is seen.
        if (FCombo->Focused())
            FocusBack();
        ComboExit();
    } else {
        FCombo->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
}

void TrDBGridFilterBar::ReactivateFilter()
{
    TDataSet* ds = FGrid->DataSet();
    if (!ds || ds->Filter().trimmed().isEmpty())
        return;
    if (SetFilterString(ds, ds->Filter(), true)) {
        FFilterDlgLastColIdx = -1;
        // The titles mark the columns the restored filter names.
        Store()->RefreshFilteredFieldNames();
    }
}

QStringList TrDBGridFilterBar::UsedTexts(TField* F) const
{
    TStringList keys;
    FGrid->OptionsEx2().Filters.TextValueList.ReadSection(F->FieldName(), keys);
    return keys.ToQStringList();
}

void TrDBGridFilterBar::FilterComboRefreshColor()
{
    TField* f = EditField();
    const bool error = f && Store()->EditStatuses.Values(f->FieldName()) == QLatin1String("E");
    if (FCombo->Font()->Color() != clRed)
        FComboFontColor = FCombo->Font()->Color();
    FCombo->Font()->SetColor(error ? clRed : FComboFontColor);
}

void TrDBGridFilterBar::FilterComboUpdateTimer()
{
    FCombo->UpdateTimer()->SetEnabled(false);
    if (!FEditChanged || FEditColumnIndex < 0)
        return;
    FEditChanged = false;
    TField* shown = EditField();
    if (!shown)
        return;
    const QString text = FCombo->Text();
    TrDBGridColumnFilters* store = Store();
    // The mapping and the window's own handler are the bar filter's own steps.
    const bool ok = store->ProcFilterBarFilter(shown, text);
    store->EditStatuses.SetValues(shown->FieldName(), ok ? QString() : QStringLiteral("E"));
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    if (ok && o.TextListAddFilter && !o.TextListAutoLoad && text.trimmed().size() > 2) {
        TMemIniFile& used = FGrid->OptionsEx2().Filters.TextValueList;
        if (!used.ValueExists(shown->FieldName(), text.trimmed())) {
            used.WriteString(shown->FieldName(), text.trimmed(), QStringLiteral("1"));
            const int caret = FCombo->SelStart();
            FSettingText = true;
            QStringList items = UsedTexts(shown);
            SortTextsAlphabetically(items);
            FCombo->SetItems(items);
            FCombo->SetText(text);
            FCombo->SetSelStart(caret);
            FSettingText = false;
        }
    }
    FilterComboRefreshColor();
    FGrid->Invalidate();
}

void TrDBGridFilterBar::CancelMode(TrComboBoxExFilter* Combo, TControl* Sender)
{
    if (Sender == Combo || !Combo->Visible())
        return;
    // A control that takes no focus (a tool button) leaves it where it was
    // before the box rather than with whatever follows the closed box; so
    // does a press into the grid, whose cell editor goes on with its typing.
    const bool back = Sender && (!dynamic_cast<TWinControl*>(Sender) || Sender == FGrid || Sender->Parent() == FGrid);
    if (back)
        FocusBack();
    else
        FEditorHadFocus = false;
    if (Combo == FPanelCombo) {
        FPanelCombo->SetVisible(false);
        FGrid->Invalidate();
    } else if (FEditChanged) {
        // A text still waiting for its delay is dropped: the press went
        // elsewhere before the text was put in force.
        FilterComboHide(false, false);
    } else {
        // A text the delay has already put in force stays the column's bar
        // text, so the bar never shows another text than the grid filters by.
        ComboExit();
    }
}

void TrDBGridFilterBar::FocusGridForBox()
{
    // A press on the grid may have given the grid the focus already; the
    // editor shown under a focused grid had it until then.
    TInplaceEdit* editor = FGrid->InplaceEditor();
    const bool fromOutside = !FCombo->Focused() && !FPanelCombo->Focused() && !FMovingBox;
    if (fromOutside)
        FEditorHadFocus = editor && FGrid->EditorMode() && editor->Visible() && (editor->Focused() || FGrid->Focused());
    if (FGrid->CanFocus())
        FGrid->SetFocus();
    // The box is where the typing goes now, as on a control beside the grid:
    // the grid's search ends as leaving the grid ends it, and the editor that
    // gets the focus back has its whole text selected.
    if (fromOutside)
        FGrid->StopSearching();
}

void TrDBGridFilterBar::FocusBack()
{
    TInplaceEdit* editor = FGrid->InplaceEditor();
    const bool toEditor = FEditorHadFocus && editor && FGrid->EditorMode() && editor->Visible() && editor->CanFocus();
    FEditorHadFocus = false;
    // The box is closed by the caller, after the focus has gone: a focused
    // box that hides hands the focus on to the window's next control, which
    // may lie outside the grid, and Escape drops the text that leaving the
    // box would apply.
    const bool handing = FHandingBack;
    FHandingBack = true;
    if (toEditor)
        editor->SetFocus();
    else if (FGrid->CanFocus())
        FGrid->SetFocus();
    FHandingBack = handing;
}

void TrDBGridFilterBar::ComboExit()
{
    if (FCombo->Visible() && !FHandingBack)
        CloseAsLeaving();
}

void TrDBGridFilterBar::CloseAsLeaving()
{
    FilterComboUpdateTimer();
    if (TField* f = EditField()) {
        const QString t = FCombo->Text();
        if (t.trimmed().isEmpty())
            Store()->EditValues.SetValues(f->FieldName(), QString());
        else
            Store()->EditValues.SetValues(f->FieldName(), t);
    }
    FilterComboHide(false, false);
}

void TrDBGridFilterBar::ComboKeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN) {
        FEditChanged = true;
        FilterComboUpdateTimer();
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        FEditChanged = false;
        Key = 0;
        FocusBack();
        FilterComboHide(false, false);
    } else if ((Key == VK_UP || Key == VK_DOWN) && FCombo->Style() == csSimple) {
        FocusBack();
        ComboExit();
    } else if ((Key == VK_TAB && (Shift & ssCtrl)) || ((Key == VK_LEFT || Key == VK_RIGHT) && (Shift & ssAlt))) {
        if (FilterComboMoveToNextCol(Key == VK_LEFT))
            Key = 0;
    }
}

bool TrDBGridFilterBar::FilterComboMoveToNextCol(bool Prev)
{
    const int n = FGrid->Columns()->Count();
    if (FEditColumnIndex < 0 || n == 0)
        return false;
    const int start = FEditColumnIndex;
    int i = start;
    do {
        i = (i + (Prev ? n - 1 : 1)) % n;
        if (FGrid->Columns()->Items(i)->Visible() && IsFilterTextBarColumn(i))
            break;
    } while (i != start);
    if (i == start)
        return false;
    // Leaving the box applies its text; the next column's bar opens. The grid
    // holds the focus between the two boxes (a focused box that hides would
    // hand it on to the window's next control), and the focus goes back to
    // where it was before the first box when the last one closes.
    FHandingBack = true;
    FMovingBox = true;
    if (FGrid->CanFocus())
        FGrid->SetFocus();
    FHandingBack = false;
    ComboExit();
    ShowTextFilter(FGrid->Columns()->Items(i));
    FMovingBox = false;
    return true;
}

// ---- the funnel --------------------------------------------------------------------------

void TrDBGridFilterBar::ShowFunnelFilter(TColumn* Column)
{
    if (!Column) {
        const int sel = FGrid->SelectedIndex();
        Column = sel >= 0 && sel < FGrid->Columns()->Count() ? FGrid->Columns()->Items(sel) : nullptr;
    }
    if (Column && IsFunnelButtonColumn(Column->Index()))
        IntShowFilterDlg(FGrid->DataToRawColumn(Column->Index()));
}

void TrDBGridFilterBar::IntShowFilterDlg(int RawCol)
{
    FGrid->IntShowFilterDlg(RawCol);
}

void TrDBGridFilterBar::OpenFunnelForm(int RawCol)
{
    if (!FGrid->IsActive())
        return;
    // A long load reads its records with the window's messages going on, and
    // the grid stays usable meanwhile. A funnel clicked then ends that load
    // as its Abort does, and the list is not shown: the list of the column
    // clicked last opens once the load has put the dataset back, and a click
    // on the funnel that is loading leaves the list closed. Two loads at once
    // would share the one form and its lists and mix the two columns.
    if (FFunnel && FFunnel->Loading()) {
        FFunnel->Aborted = true;
        FFunnelNextCol = RawCol == FFunnelLoadingCol ? -1 : RawCol;
        return;
    }
    try {
        for (;;) {
            FFilterDlgLastColIdx = RawCol;
            if (!FFunnel)
                FFunnel = new TrDBGridFilterForm(FGrid);
            TColumn* column = FGrid->ColumnAt(RawCol);
            FFunnelNextCol = NoFunnelCol;
            FFunnelLoadingCol = RawCol;
            FFunnel->LoadList(FGrid, column);
            if (FFunnelNextCol == NoFunnelCol)
                break;
            if (FFunnelNextCol < 0 || !FGrid->IsActive()) {
                FFilterDlgLastColIdx = -1;
                return;
            }
            RawCol = FFunnelNextCol;
        }
        const TRect cell = FGrid->CellRect(RawCol, FGrid->TitleRow() + 1);
        const TPoint at = FGrid->ClientToScreen(TPoint{cell.Left, cell.Top});
        const TPoint gridRight = FGrid->ClientToScreen(TPoint{FGrid->ClientWidth(), 0});
        int w = std::max(FFunnel->Constraints.MinWidth, cell.Width());
        int h = std::max(FFunnel->Constraints.MinHeight, FGrid->ClientHeight() - cell.Top - 8);
        int left = at.X;
        if (left + w > gridRight.X - 16)
            left = gridRight.X - 16 - FFunnel->Constraints.MinWidth, w = FFunnel->Constraints.MinWidth;
        FFunnel->chAnd->SetVisible(FGrid->OptionsEx2().Filters.MultiFieldFilter);
        h = std::min(h, FFunnel->WantedHeight());
        FFunnel->SetBounds(left, at.Y, w, h);
        FFunnel->Show();
    } catch (const std::exception& E) {
        ShowErr(QStringLiteral("This function is not supported."), E, false);
    }
}

// ---- the panel ---------------------------------------------------------------------------

void TrDBGridFilterBar::FilterPanelComboShow()
{
    const TRect r = FilterPanelComboRect();
    if (r.Width() <= 0)
        return;
    FPanelCombo->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FPanelCombo->SetColor(FGrid->OptionsEx2().Filters.TextBkColor);
    FPanelCombo->SetText(FGrid->IsFiltered() ? FGrid->DataSet()->Filter().trimmed() : QString());
    FocusGridForBox();
    FPanelCombo->SetVisible(true);
    FPanelCombo->BringToFront();
    if (FPanelCombo->CanFocus())
        FPanelCombo->SetFocus();
    FGrid->OptionsEx2().Filters.FilterPanelComboHeight = FPanelCombo->Height();
}

bool TrDBGridFilterBar::FilterPanelApply(const QString& Text)
{
    TDataSet* ds = FGrid->DataSet();
    if (!ds)
        return false;
    bool ok;
    if (Text.trimmed().isEmpty()) {
        ds->SetFiltered(false);
        ok = true;
    } else {
        ok = SetFilterString(ds, Text, true);
    }
    if (ok)
        Store()->RefreshFilteredFieldNames();
    return ok;
}

void TrDBGridFilterBar::FilterPanelComboChange()
{
    // Only a change that the list's close-up just came before is a pick from
    // the history: typing waits for Enter, and a list left without a pick
    // changes nothing.
    if (FPanelCombo->JustClosed)
        FilterPanelApply(FPanelCombo->Text());
}

void TrDBGridFilterBar::PanelKeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN) {
        FilterPanelApply(FPanelCombo->Text());
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        FocusBack();
    }
}

void TrDBGridFilterBar::FilterPanelUpdateFilterList()
{
    if (!FGrid->IsFiltered())
        return;
    const QString f = FGrid->DataSet()->Filter().trimmed();
    QStringList items = FPanelCombo->Items();
    items.erase(std::remove_if(items.begin(), items.end(), [&](const QString& S) { return S.compare(f, Qt::CaseInsensitive) == 0; }),
                items.end());
    items.prepend(f);
    FPanelCombo->SetItems(items);
    FPanelCombo->SetItemIndex(0);
}

void TrDBGridFilterBar::FilterPanelButtonClick(int Index)
{
    if (FGrid->OnFilterPanelButtonClick)
        FGrid->OnFilterPanelButtonClick(FGrid, FGrid->DataSet(), nullptr, nullptr, Index);
}

void TrDBGridFilterBar::DoFilterChange()
{
    FilterPanelUpdateFilterList();
    FGrid->Invalidate();
}
