// The table properties dialog. Each control changes the grid at once; while
// the dialog fills its controls from the grid no change handler runs.

#include "components/grid/rDBGridPropsForm.h"

#include "components/base/rEditNum.h"
#include "components/base/rGlyphs.h"
#include "components/base/rListBoxes.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/rDBDlgButtons.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/PlaceControl.h"
#include "platform/ui/StdCtrls.h"
#include "resources/GridDialogTexts.h"

#include <cmath>
#include <optional>

// Builds and runs a modal dialog that edits one data grid's display settings: lines, row colours,
// title gradient, filters, column widths, fonts, row heights and field groups. The constructor
// creates the controls and then attaches their handlers. Each handler is wrapped by Guarded, so it
// does nothing while FLoading is set or no grid is attached. FormShow, LoadColors and SetAll copy
// grid state into the controls under that flag. DBGridProperties attaches the grid, hides controls
// the caller or configuration leaves out, and shows the form. Optional callbacks come from one
// shared hook set and are tested before each call.
TrDBGridPropsHooks& DBGridPropsHooks()
{
    // Function-local static, so every dialog shares one hook set, created on the first call. Any
    // member may be empty, so each caller tests it before calling.
    static TrDBGridPropsHooks hooks;
    return hooks;
}

namespace {

TrColorBox* PutColorBox(TWinControl* Parent, TComponent* Owner, int X, int Y, int W)
{
    auto* b = PlaceControl<TrColorBox>(Parent, Owner, X, Y, W, 23);
    // The set includes a "none" entry, which the check-box handlers use to show an unchecked
    // setting as clNone.
    b->SetColorStyle(cbStandardColors | cbExtendedColors | cbSystemColors | cbIncludeNone | cbCustomColor | cbPrettyNames);
    b->NoneColorColor = clWindow;
    return b;
}

TrEditNum* PutNumber(TWinControl* Parent, TComponent* Owner, int X, int Y, int Min, int Max)
{
    auto* e = PlaceControl<TrEditNum>(Parent, Owner, X, Y, 50, 23);
    e->MinValue = Min;
    e->MaxValue = Max;
    // The arrow keys and spin buttons change the value by one.
    e->StepValue = 1;
    return e;
}

// The count typed into a number box, within its range, or none while the
// box is empty. The text is left to the typing: putting it right on every
// key would turn a cleared "1" back into "1" before the next digit arrives.
// Leaving the box puts its text right.
std::optional<int> TypedCount(TrEditNum* E)
{
    if (E->Text().trimmed().isEmpty())
        return std::nullopt;
    // Rounds first and then clamps. In the row-height box (1 to 10), "0" gives 1 and "12" gives
    // 10.
    return std::clamp(int(std::lround(E->GetValue())), int(E->MinValue), int(E->MaxValue));
}

}  // namespace

TrDBGridPropsForm::TrDBGridPropsForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBGridPropsForm"));
    SetCaption(gdlgtxt::TableProperties);
    // F1 opens this page through the library's help hook (the base form).
    HelpFile = QStringLiteral("rdbgridprops.htm");
    HelpContext = 1;
    SetKeyPreview(true);
    Constraints.MinWidth = 640;
    Constraints.MinHeight = 440;
    SetBounds(0, 0, 660, 470);
    // Every change applies at once: the only way out is "Close".
    const TDlgBottomRow bottom = AddDlgBottomRow(this, 110);
    pBottom = bottom.Panel;
    btClose = AddDlgButton(this, bottom, 4, gdlgtxt::Close, dgClose, mrClose);
    // Esc then works like the Close button.
    btClose->SetCancel(true);

    // The groups, and btDefault below, must exist before Wire, which attaches handlers to every
    // one of them.
    BuildLeftGroups();
    BuildRightGroups();
    btDefault = PlaceControl<TButton>(this, this, 326, 364, 180, 25, gdlgtxt::SetDefaultProperties);
    Wire();
    // "from - to" stays centred between the two colour panels.
    OnResize = [this](TComponent*) {
        // Example with the starting layout: the "from" panel ends at 180+24=204 and the "to" panel
        // starts at 276, so mid is 240 and the 64-wide label goes to 240-32=208.
        const int mid = (pGradFrom->Left() + pGradFrom->Width() + pGradTo->Left()) / 2;
        lFromTo->SetLeft(mid - lFromTo->Width() / 2);
    };
    BindDlgEvents(this);
    // Keeps whatever OnShow holds after BindDlgEvents and runs it before FormShow fills the
    // controls.
    const TNotifyEvent baseShow = OnShow;
    OnShow = [this, baseShow](TComponent* S) {
        baseShow(S);
        FormShow();
    };
}

// Left: lines, colours, filters.
void TrDBGridPropsForm::BuildLeftGroups()
{
    BuildLinesGroup();
    BuildColorsGroup();
    BuildFiltersGroup();
}

// Right: columns, fonts and rows.
void TrDBGridPropsForm::BuildRightGroups()
{
    BuildColumnsGroup();
    BuildFontsGroup();
}

void TrDBGridPropsForm::BuildLinesGroup()
{
    // Positions are fixed pixels inside the parent. The left column starts at x=8 and the right
    // column at x=326.
    gbLines = PlaceControl<TGroupBox>(this, this, 8, 6, 310, 74, gdlgtxt::Lines);
    chRowLines = PlaceControl<TCheckBox>(gbLines, this, 10, 20, 180, 20, gdlgtxt::ShowHorizontalLines);
    chRowLineDot = PlaceControl<TCheckBox>(gbLines, this, 10, 46, 120, 20, gdlgtxt::DottedLine);
    cbColorDataLine = PutColorBox(gbLines, this, 150, 44, 150);
}

void TrDBGridPropsForm::BuildColorsGroup()
{
    gbColors = PlaceControl<TGroupBox>(this, this, 8, 84, 310, 196, gdlgtxt::Colors);
    chColorActiveRow = PlaceControl<TCheckBox>(gbColors, this, 10, 20, 140, 20, gdlgtxt::ColoredActiveRow);
    cbColorActiveRow = PutColorBox(gbColors, this, 150, 18, 150);
    chActiveRowGradient = PlaceControl<TCheckBox>(gbColors, this, 26, 44, 200, 20, gdlgtxt::ColorGradient);
    chColoredOdd = PlaceControl<TCheckBox>(gbColors, this, 10, 70, 140, 20, gdlgtxt::ColoredEvenRows);
    cbColorOdd = PutColorBox(gbColors, this, 150, 68, 150);
    chFontFiltered = PlaceControl<TCheckBox>(gbColors, this, 10, 98, 140, 20, gdlgtxt::FilteredRecordFont);
    cbColorFiltered = PutColorBox(gbColors, this, 150, 96, 150);
    chGradient = PlaceControl<TCheckBox>(gbColors, this, 10, 126, 170, 20, gdlgtxt::UseGradientForTitle);
    pGradFrom = PlaceControl<TPanel>(gbColors, this, 180, 126, 24, 20);
    lFromTo = PlaceControl<TLabel>(gbColors, this, 208, 128, 64, 16, gdlgtxt::FromTo);
    pGradTo = PlaceControl<TPanel>(gbColors, this, 276, 126, 24, 20);
    lStyle = PlaceControl<TLabel>(gbColors, this, 10, 160, 140, 16, gdlgtxt::SetColorsFromStyle);
    cbStyle = PlaceControl<TComboBox>(gbColors, this, 150, 156, 150, 23);
    cbStyle->SetStyle(csDropDownList);
}

void TrDBGridPropsForm::BuildFiltersGroup()
{
    gbFilters = PlaceControl<TGroupBox>(this, this, 8, 284, 310, 122, gdlgtxt::Filters);
    chTitleFilterBtn = PlaceControl<TCheckBox>(gbFilters, this, 10, 20, 290, 20, gdlgtxt::ShowFilterButtons);
    chTitleFilterBar = PlaceControl<TCheckBox>(gbFilters, this, 10, 44, 290, 20, gdlgtxt::ShowTextFilter);
    chFilterPanel = PlaceControl<TCheckBox>(gbFilters, this, 10, 68, 290, 20, gdlgtxt::ShowFilterFooter);
    chColorRec = PlaceControl<TCheckBox>(gbFilters, this, 10, 94, 200, 20, gdlgtxt::HighlightRecords);
    btColorRec = PlaceControl<TButton>(gbFilters, this, 210, 92, 92, 24, gdlgtxt::SetConditions);
}

void TrDBGridPropsForm::BuildColumnsGroup()
{
    gbColumns = PlaceControl<TGroupBox>(this, this, 326, 6, 318, 176, gdlgtxt::TableColumns);
    cbAutoWidth = PlaceControl<TCheckBox>(gbColumns, this, 10, 20, 180, 20, gdlgtxt::AutomaticColumnsWidth);
    cbSameWidth = PlaceControl<TCheckBox>(gbColumns, this, 200, 20, 110, 20, gdlgtxt::SameWidth);
    btWidthData = PlaceControl<TButton>(gbColumns, this, 10, 46, 196, 25, gdlgtxt::WidthAccordingData);
    btWidthDef = PlaceControl<TButton>(gbColumns, this, 10, 76, 196, 25, gdlgtxt::SetDefaultWidth);
    btColumn = PlaceControl<TButton>(gbColumns, this, 212, 46, 98, 25, gdlgtxt::EditColumns);
    lFixedCols = PlaceControl<TLabel>(gbColumns, this, 10, 114, 100, 16, gdlgtxt::FreezeColumns);
    lFixedColsCount = PlaceControl<TLabel>(gbColumns, this, 112, 114, 46, 16, gdlgtxt::Count);
    // Allows 0 to 10 frozen columns. Data rows may be 1 to 10 lines high and title rows 1 to 5.
    eFixedCols = PutNumber(gbColumns, this, 160, 110, 0, 10);
    lColorFixedCol = PlaceControl<TLabel>(gbColumns, this, 10, 144, 100, 16, gdlgtxt::ColorLabel);
    cbColorFixedCol = PutColorBox(gbColumns, this, 112, 140, 150);
}

void TrDBGridPropsForm::BuildFontsGroup()
{
    gbFonts = PlaceControl<TGroupBox>(this, this, 326, 186, 318, 170, gdlgtxt::Fonts);
    btFont = PlaceControl<TButton>(gbFonts, this, 10, 20, 140, 25, gdlgtxt::TextFont);
    btFontTitle = PlaceControl<TButton>(gbFonts, this, 160, 20, 150, 25, gdlgtxt::TitleRowFont);
    lRowLines = PlaceControl<TLabel>(gbFonts, this, 10, 58, 130, 16, gdlgtxt::DataRowHeight);
    eRowLines = PutNumber(gbFonts, this, 150, 54, 1, 10);
    lTitleLines = PlaceControl<TLabel>(gbFonts, this, 10, 86, 130, 16, gdlgtxt::TitleRowHeight);
    eTitleLines = PutNumber(gbFonts, this, 150, 82, 1, 5);
    chShowMemoContent = PlaceControl<TCheckBox>(gbFonts, this, 10, 112, 200, 20, gdlgtxt::ShowMemoPreview);
    chGroupFields = PlaceControl<TCheckBox>(gbFonts, this, 10, 138, 140, 20, gdlgtxt::GroupColumns);
    btGroupSettings = PlaceControl<TButton>(gbFonts, this, 160, 136, 110, 24, gdlgtxt::GroupSettings);
}

// Turns an action into an event handler and ignores the sender. It skips the action while controls
// are being filled from the grid or when Gr is null, so no handler writes a loaded value back or
// touches a missing grid.
TNotifyEvent TrDBGridPropsForm::Guarded(std::function<void()> F)
{
    return [this, F](TComponent*) {
        if (!FLoading && Gr)
            F();
    };
}

void TrDBGridPropsForm::Wire()
{
    WireLines();
    WireRowColors();
    WireGradient();
    WireFilters();
    WireFonts();
    WireColumns();
    WireGroups();
    // Only a "Yes" answer resets the grid. SetDefault then closes the dialog.
    btDefault->OnClick = Guarded([this] {
        if (DlgQ(gdlgtxt::ResetToDefaultQuestion) == mrYes)
            SetDefault();
    });
}

void TrDBGridPropsForm::WireLines()
{
    chRowLines->OnClick = Guarded([this] {
        // Sets or clears only the row-line bit and keeps every other option bit.
        Gr->SetOptions(chRowLines->Checked() ? Gr->Options() | dgRowLines : Gr->Options() & ~dgRowLines);
        Gr->Invalidate();
    });
    // The dotted-line box and the colour box both lead to LineChange, because style and colour are
    // written together.
    chRowLineDot->OnClick = Guarded([this] { LineChange(); });
    cbColorDataLine->OnChange = Guarded([this] { LineChange(); });
}

void TrDBGridPropsForm::WireRowColors()
{
    // Each check box and its colour box are one setting: unchecked shows
    // "none"; checked, "none" is not a choice and the usual colour is taken.
    auto activeRow = Guarded([this] {
        if (!chColorActiveRow->Checked())
            cbColorActiveRow->SetSelected(clNone);
        else if (cbColorActiveRow->Selected() == clNone)
            cbColorActiveRow->SetSelected(clInfoBk);
        // Runs after the colour box has been corrected, so an unchecked box writes clNone to the
        // grid.
        Gr->SetColorActiveRow(cbColorActiveRow->Selected());
        // SetAll then enables or disables the colour box and the gradient check to follow the
        // check box.
        SetAll();
    });
    chColorActiveRow->OnClick = activeRow;
    cbColorActiveRow->OnChange = activeRow;
    chActiveRowGradient->OnClick = Guarded([this] {
        Gr->OptionsEx2().Appearance.ActiveRowGradient = chActiveRowGradient->Checked();
        Gr->Invalidate();
        SetAll();
    });
    auto odd = Guarded([this] {
        // Unlike the active-row pair, the odd-row colour is written whatever the check box shows;
        // the check box only sets its own flag.
        Gr->OptionsEx2().Appearance.DrawColoredRow = chColoredOdd->Checked();
        Gr->SetColorOddRow(cbColorOdd->Selected());
        SetAll();
    });
    chColoredOdd->OnClick = odd;
    cbColorOdd->OnChange = odd;
    auto filtered = Guarded([this] {
        if (!chFontFiltered->Checked())
            cbColorFiltered->SetSelected(clNone);
        else if (cbColorFiltered->Selected() == clNone)
            cbColorFiltered->SetSelected(clNavy);
        // Same rule as the active row, with clNavy as the colour taken when "none" was selected.
        Gr->SetFontColorFiltered(cbColorFiltered->Selected());
        SetAll();
    });
    chFontFiltered->OnClick = filtered;
    cbColorFiltered->OnChange = filtered;
}

void TrDBGridPropsForm::WireGradient()
{
    // Unchecking always switches to themed drawing, not back to any earlier style.
    chGradient->OnClick = Guarded([this] { Gr->SetDrawingStyle(chGradient->Checked() ? grids::gdsGradient : grids::gdsThemed); });
    auto pickGradient = [this](TPanel* P, bool Start) {
        // Built without Guarded, so it tests Gr itself. Cancelling the colour dialog leaves both
        // the panel and the grid unchanged.
        return [this, P, Start](TComponent*) {
            if (!Gr)
                return;
            TColorDialog dlg(this);
            dlg.Color = P->Color();
            if (!dlg.Execute())
                return;
            P->SetColor(dlg.Color);
            (Start ? Gr->GradientStartColor : Gr->GradientEndColor) = dlg.Color;
            Gr->Invalidate();
        };
    };
    pGradFrom->OnClick = pickGradient(pGradFrom, true);
    pGradTo->OnClick = pickGradient(pGradTo, false);
}

void TrDBGridPropsForm::WireFilters()
{
    chTitleFilterBtn->OnClick = Guarded([this] {
        Gr->OptionsEx2().Filters.FunnelBtn = chTitleFilterBtn->Checked();
        Gr->Invalidate();
    });
    chTitleFilterBar->OnClick = Guarded([this] {
        Gr->OptionsEx2().Filters.TextBar = chTitleFilterBar->Checked();
        // The text bar and the footer change the grid's layout, so LayoutChanged runs before the
        // repaint. The funnel button only needs a repaint.
        Gr->LayoutChanged();
        Gr->Invalidate();
    });
    chFilterPanel->OnClick = Guarded([this] {
        Gr->OptionsEx2().Filters.FilterPanel = chFilterPanel->Checked();
        Gr->LayoutChanged();
        Gr->Invalidate();
    });
    chColorRec->OnClick = Guarded([this] {
        // With no setter, only a repaint happens. AdjustVisibility hides this box unless both the
        // getter and the setter exist.
        if (DBGridPropsHooks().SetCellConditionActive)
            DBGridPropsHooks().SetCellConditionActive(Gr, chColorRec->Checked());
        Gr->Invalidate();
    });
    btColorRec->OnClick = Guarded([this] {
        if (DBGridPropsHooks().CellParams)
            DBGridPropsHooks().CellParams(Gr);
        if (DBGridPropsHooks().GetCellConditionActive) {
            // The conditions editor may change the grid's state, so the box is read back. The flag
            // stops that SetChecked from running the click handler and writing the value back.
            FLoading = true;
            chColorRec->SetChecked(DBGridPropsHooks().GetCellConditionActive(Gr));
            FLoading = false;
        }
    });
}

void TrDBGridPropsForm::WireFonts()
{
    btFont->OnClick = Guarded([this] {
        TFontDialog dlg(this);
        // The dialog opens on the grid's current font.
        dlg.Font.Assign(*Gr->Font());
        if (!dlg.Execute())
            return;
        Gr->Font()->Assign(dlg.Font);
        // Assigned to each column, so a customised column set keeps it too.
        for (int i = 0; i < Gr->Columns()->Count(); ++i)
            Gr->Columns()->Items(i)->SetFont(dlg.Font);
        Gr->LayoutChanged();
    });
    btFontTitle->OnClick = Guarded([this] {
        TFontDialog dlg(this);
        dlg.Font.Assign(*Gr->TitleFont());
        if (!dlg.Execute())
            return;
        Gr->TitleFont()->Assign(dlg.Font);
        // The grid's fonts are stored only while it has its own font: a
        // chosen title font makes the grid's font its own.
        Gr->SetParentFont(false);
        Gr->LayoutChanged();
    });
    eRowLines->OnChange = Guarded([this] {
        // An empty box leaves the grid as it is until a digit is typed.
        if (const std::optional<int> n = TypedCount(eRowLines))
            Gr->SetRowLines(*n);
    });
    eTitleLines->OnChange = Guarded([this] {
        if (const std::optional<int> n = TypedCount(eTitleLines))
            Gr->SetTitleLines(*n);
    });
    cbStyle->OnChange = Guarded([this] {
        // An index of -1 means nothing is selected.
        if (cbStyle->ItemIndex() < 0)
            return;
        // Styles are applied with gradient drawing. LoadColors then reloads the colour controls,
        // including the gradient box and panels, from the colours the style set.
        Gr->SetDrawingStyle(grids::gdsGradient);
        Gr->SetGridLookStyle(TGridLookStyles(cbStyle->ItemIndex()));
        LoadColors();
    });
}

void TrDBGridPropsForm::WireColumns()
{
    cbAutoWidth->OnClick = Guarded([this] {
        // Auto and same width share one ColumnWidth value. Checking one replaces the other, and
        // SetAll then unchecks the other box. Unchecking either sets cwNone.
        Gr->SetColumnWidth(cbAutoWidth->Checked() ? cwAutoWidth : cwNone);
        SetAll();
    });
    cbSameWidth->OnClick = Guarded([this] {
        Gr->SetColumnWidth(cbSameWidth->Checked() ? cwSameWidth : cwNone);
        SetAll();
    });
    btWidthData->OnClick = Guarded([this] {
        // The widths are computed once and kept.
        Gr->SetColumnWidth(cwDataLabelWidth);
        // Returning to cwNone keeps the computed widths fixed, and SetAll then clears both width
        // boxes.
        Gr->SetColumnWidth(cwNone);
        SetAll();
    });
    btWidthDef->OnClick = Guarded([this] {
        Gr->SetColumnWidth(cwDefaultWidth);
        Gr->SetColumnWidth(cwNone);
        Gr->RestoreColumnsWidth(false, false);
        SetAll();
    });
    btColumn->OnClick = Guarded([this] {
        if (DBGridPropsHooks().ChooseFields)
            DBGridPropsHooks().ChooseFields(Gr);
    });
    eFixedCols->OnChange = Guarded([this] {
        if (const std::optional<int> n = TypedCount(eFixedCols))
            Gr->SetFixedCols(*n);
    });
    cbColorFixedCol->OnChange = Guarded([this] {
        Gr->OptionsEx2().FixedCell.FixedColColor = cbColorFixedCol->Selected();
        Gr->Invalidate();
    });
}

void TrDBGridPropsForm::WireGroups()
{
    chGroupFields->OnClick = Guarded([this] {
        Gr->OptionsEx2().Groups.Active = chGroupFields->Checked();
        Gr->LayoutChanged();
        Gr->Invalidate();
    });
    btGroupSettings->OnClick = Guarded([this] {
        if (DBGridPropsHooks().FieldsGroups)
            DBGridPropsHooks().FieldsGroups(Gr);
        FLoading = true;
        // Read back under the flag after the group settings editor, the same way the
        // cell-condition box is read back.
        chGroupFields->SetChecked(Gr->OptionsEx2().Groups.Active);
        FLoading = false;
    });
    chShowMemoContent->OnClick = Guarded([this] {
        // An unchecked box shows a glyph in memo cells instead of their text.
        Gr->OptionsEx2().Editors.Memo = chShowMemoContent->Checked() ? obtContent : obtGlyph;
        Gr->Invalidate();
    });
}

void TrDBGridPropsForm::LineChange()
{
    const bool dot = chRowLineDot->Checked();
    TOptionsAppearance& ap = Gr->OptionsEx2().Appearance;
    ap.DataRowLineStyle = dot ? psDot : psSolid;
    // The box's stand-in colour for "no line colour" stays "none" on solid lines.
    const TColor col = cbColorDataLine->Selected();
    // LoadColors shows clNone as this same value, so a solid line loads and saves as "none". A
    // dotted line keeps whatever colour is selected.
    ap.DataRowLineColor = !dot && col == TColor(0xF0F0F0) ? clNone : col;
    Gr->Invalidate();
}

void TrDBGridPropsForm::AdjustVisibility(bool ShowColumns, bool ShowCellConditions, bool ShowFilters, bool ShowStyles)
{
    // Configuration flags can hide a control even when the caller asks to show it.
    const TrDBGridPropsCfg& cfg = ParioCompConfig.rDBGridPropsCfg;
    const TrDBGridPropsHooks& h = DBGridPropsHooks();
    gbColumns->SetVisible(ShowColumns);
    // The column editor button appears only when its hook exists.
    btColumn->SetVisible(ShowColumns && bool(h.ChooseFields));
    const bool cond = ShowCellConditions && !cfg.HideCellParams && h.GetCellConditionActive && h.SetCellConditionActive;
    chColorRec->SetVisible(cond);
    btColorRec->SetVisible(cond && bool(h.CellParams));
    chTitleFilterBtn->SetVisible(ShowFilters && !cfg.HideTitleFilterBtn);
    chTitleFilterBar->SetVisible(ShowFilters && !cfg.HideTitleFilterText);
    chFilterPanel->SetVisible(ShowFilters);
    // The second argument is whether the grid has any field groups; with no grid it is false.
    const bool groups = TParioCompConfig::GetConfig_OnOffAuto(cfg.HideTitleGroups, Gr && Gr->FieldsGroups.Count() > 0);
    chGroupFields->SetVisible(groups);
    btGroupSettings->SetVisible(groups && bool(h.FieldsGroups));
    // The row-height controls appear only when memo or graphic cells draw their content. This is
    // decided once, before the dialog shows; the memo preview box does not call this again.
    const bool contents = Gr && (Gr->OptionsEx2().Editors.Memo == obtContent || Gr->OptionsEx2().Editors.Graphic == obtContent);
    lRowLines->SetVisible(contents);
    eRowLines->SetVisible(contents);
    lStyle->SetVisible(ShowStyles && !cfg.HideGridStyles);
    cbStyle->SetVisible(ShowStyles && !cfg.HideGridStyles);
}

void TrDBGridPropsForm::FormShow()
{
    if (!Gr)
        return;
    // With no grid, the controls keep their defaults and every handler stays inert.
    FLoading = true;
    QStringList styles;
    LoadGridLookStyleList(styles);
    cbStyle->SetItems(styles);
    // A list position and a TGridLookStyles value are treated as the same thing here and in the
    // style handler.
    cbStyle->SetItemIndex(int(Gr->GridLookStyle()));
    chRowLines->SetChecked(Gr->Options() & dgRowLines);
    chRowLineDot->SetChecked(Gr->OptionsEx2().Appearance.DataRowLineStyle == psDot);
    if (DBGridPropsHooks().GetCellConditionActive)
        chColorRec->SetChecked(DBGridPropsHooks().GetCellConditionActive(Gr));
    // These run under the flag, so the number boxes' OnChange handlers do not write the values
    // back.
    eRowLines->SetAsInteger(Gr->RowLines());
    eTitleLines->SetAsInteger(Gr->TitleLines());
    eFixedCols->SetAsInteger(Gr->GetFixedCols());
    chGroupFields->SetChecked(Gr->OptionsEx2().Groups.Active);
    chShowMemoContent->SetChecked(Gr->OptionsEx2().Editors.Memo == obtContent);
    // Cleared before LoadColors and SetAll, which set and clear the flag themselves. The flag does
    // not nest, so calling them inside this block would clear it early.
    FLoading = false;
    LoadColors();
    SetAll();
}

void TrDBGridPropsForm::LoadColors()
{
    FLoading = true;
    const TOptionsAppearance& ap = Gr->OptionsEx2().Appearance;
    cbColorDataLine->SetSelected(ap.DataRowLineColor == clNone ? TColor(0xF0F0F0) : ap.DataRowLineColor);
    // A check box is ticked exactly when its colour is not clNone, the same rule its handler
    // enforces.
    chColorActiveRow->SetChecked(Gr->ColorActiveRow() != clNone);
    cbColorActiveRow->SetSelected(Gr->ColorActiveRow());
    chActiveRowGradient->SetChecked(ap.ActiveRowGradient);
    chColoredOdd->SetChecked(ap.DrawColoredRow);
    cbColorOdd->SetSelected(Gr->ColorOddRow());
    chFontFiltered->SetChecked(Gr->FontColorFiltered() != clNone);
    cbColorFiltered->SetSelected(Gr->FontColorFiltered());
    chGradient->SetChecked(Gr->DrawingStyle() == grids::gdsGradient);
    pGradFrom->SetColor(Gr->GradientStartColor);
    pGradTo->SetColor(Gr->GradientEndColor);
    chTitleFilterBtn->SetChecked(Gr->OptionsEx2().Filters.FunnelBtn);
    chTitleFilterBar->SetChecked(Gr->OptionsEx2().Filters.TextBar);
    chFilterPanel->SetChecked(Gr->OptionsEx2().Filters.FilterPanel);
    cbColorFixedCol->SetSelected(Gr->OptionsEx2().FixedCell.FixedColColor);
    FLoading = false;
}

void TrDBGridPropsForm::SetAll()
{
    // Needed because SetChecked on the width boxes would fire their click handlers, which would
    // set ColumnWidth and call SetAll again.
    FLoading = true;
    cbColorActiveRow->SetEnabled(chColorActiveRow->Checked());
    chActiveRowGradient->SetEnabled(chColorActiveRow->Checked());
    cbColorOdd->SetEnabled(chColoredOdd->Checked());
    cbAutoWidth->SetChecked(Gr->ColumnWidth() == cwAutoWidth);
    cbSameWidth->SetChecked(Gr->ColumnWidth() == cwSameWidth);
    FLoading = false;
}

void TrDBGridPropsForm::SetDefault()
{
    Gr->RestoreColumnsWidth(true, true);
    // The form's savers leave this grid's settings alone when the form closes.
    TComponent* o = Gr->Owner();
    // Walks up the owner chain to the first form. If no form owns the grid, the saver step is
    // skipped.
    while (o && !dynamic_cast<TCustomForm*>(o))
        o = o->Owner();
    if (o) {
        // Every TCustomPropSave component on that form gets the grid added to its
        // DisableComponents list.
        for (int i = 0; i < o->ComponentCount(); ++i)
            if (auto* s = dynamic_cast<TCustomPropSave*>(o->Components(i)))
                s->DisableComponents.push_back(Gr);
    }
    // Optional callback that gives the grid its default columns.
    if (ParioCompConfig.rDBFieldsCfg.OnSetDefaultGridColumns)
        ParioCompConfig.rDBFieldsCfg.OnSetDefaultGridColumns(Gr);
    // Closes the dialog instead of reloading its controls from the reset grid.
    SetModalResult(mrClose);
}

void DBGridProperties(TrDBGrid* Grid, bool ShowColumns, bool ShowCellConditions, bool ShowFilters, bool ShowStyles)
{
    // Without a grid, no dialog is shown.
    if (!Grid)
        return;
    // The form lives on the stack and is destroyed when ShowModal returns.
    TrDBGridPropsForm f(GetActiveOwner());
    // Gr must be set before AdjustVisibility, which reads the grid's groups and editors, and
    // before showing, because FormShow returns early without a grid.
    f.Gr = Grid;
    f.AdjustVisibility(ShowColumns, ShowCellConditions, ShowFilters, ShowStyles);
    f.ShowModal();
}
