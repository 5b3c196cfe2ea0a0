/*
 * Edits a data grid's cell-condition rules as rows of an editable string grid: LoadCond fills the
 * table through cellconddata::LoadRows, and StoreCond writes it back through StoreRows when Use or
 * OK is pressed. Row 0 holds the titles and column 0 is fixed. LoadCond leaves the last row empty
 * as the new-row slot, and StoreCond, MoveRow and DeleteRow treat only rows 1 to RowCount()-2 as
 * rules. The cells from colFontColor onward can be edited only in rows whose action is the first
 * action caption. The value column's ellipsis opens the value dialog, whose SetValue spreads a
 * value string over its inputs and whose Value builds the string again.
 */
#include "components/grid/TrDBGridCellParamsForm.h"

#include "platform/ui/PlaceControl.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rtool.h"
#include "components/grid/TGridsPropSave.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/TrDBGridCellParamsData.h"
#include "components/grid/rDBDlgButtons.h"
#include "components/stringgrid/rStringGridEd.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/GridCellCondTexts.h"
#include "resources/LibraryTexts.h"

#include <algorithm>

using namespace cellconddata;

// ---- the rule dialog -----------------------------------------------------------------------

TrDBGridCellParamsForm::TrDBGridCellParamsForm(TComponent* AOwner, TComponent* Grid) : TrDBDlgBaseForm(AOwner), rDBGrid(Grid)
{
    SetName(QStringLiteral("TrDBGridCellParamsForm"));
    SetCaption(cellcondtxt::Caption);
    // The user sizes this one: the rule list grows with the window.
    SetBorderStyle(bsSizeable);
    SetClientWidth(860);
    SetClientHeight(350);
    Constraints.MinWidth = 600;
    Constraints.MinHeight = 200;
    PlaceControl<TLabel>(this, this, 8, 6, 300, 16, cellcondtxt::ListOfConditions);
    auto* hint = PlaceControl<TLabel>(this, this, 500, 6, 352, 16, cellcondtxt::ShownTextHint);
    hint->Font()->SetColor(clGrayText);
    hint->SetAlignment(taRightJustify);
    // Right-aligned with the list under it, whatever the window's width.
    hint->SetAnchors(TAnchors(akTop) | akRight);
    // The grid is built first because every later step, column set-up, events, anchors and kept
    // widths, works on grCond.
    BuildRuleGrid();
    SetUpRuleColumns(Grid);
    WireRuleGrid();
    // The row buttons and their labels are returned only so they can be anchored to the bottom
    // below.
    const std::vector<TControl*> rowButtons = BuildRowButtons();
    BuildBottomButtons();
    // The rule grid takes what the dialog grows by; the row buttons stay
    // under it, clear of the bottom panel.
    grCond->SetAnchors(TAnchors(akLeft) | akTop | akRight | akBottom);
    for (TControl* c : rowButtons)
        c->SetAnchors(TAnchors(akLeft) | akBottom);
    // This runs after BuildRuleGrid has named the grid, because the saver finds it by that name.
    KeepColumnWidths();

    // The grid's simple and memo columns, hidden ones too.
    cellconddata::FieldLists(Grid, FieldNames, FieldCaptions);
    // The field column shows captions, and FieldNames stays in step so that a caption's index
    // gives the field's name.
    grCond->Columns()->Items(colField)->PickList = FieldCaptions;
    // LoadCond needs FieldNames and FieldCaptions filled first, since LoadRows receives both
    // lists.
    LoadCond();
    BindDlgEvents(this);
}

void TrDBGridCellParamsForm::BuildRuleGrid()
{
    grCond = PlaceControl<TrStringGridEd>(this, this, 8, 24, 844, 220);
    grCond->SetName(QStringLiteral("grCond"));
    grCond->SetDrawingStyle(ParioCompConfig.rDBToolCfg.rDlg_GridDrawingStyle);
    grCond->SetColCount(colCount);
    grCond->SetFixedCols(1);
    grCond->SetFixedRows(1);
    // Two rows means the title row plus one empty row for a new rule.
    grCond->SetRowCount(2);
    grCond->SetAutoAddNewRow(true);
    // There is one width per column, so this list must change whenever colCount does.
    const int widths[colCount] = {11, 130, 80, 110, 50, 80, 90, 40, 60, 50, 80, 60, 40};
    for (int c = 0; c < colCount; ++c) {
        grCond->SetColWidths(c, widths[c]);
        grCond->SetCells(c, 0, cellcondtxt::ColumnTitles[c]);
    }
}

void TrDBGridCellParamsForm::SetUpRuleColumns(TComponent* Grid)
{
    TrStringGridEdColumns* cols = grCond->Columns();
    cols->Items(colField)->SetButtonStyle(sgbDropDownList);
    cols->Items(colField)->DropDownRows = 15;
    cols->Items(colSign)->SetButtonStyle(sgbDropDownList);
    cols->Items(colSign)->PickList = cellcondtxt::OperatorCaptions;
    cols->Items(colValue)->SetButtonStyle(sgbEllipsis);
    cols->Items(colAction)->SetButtonStyle(sgbDropDownList);
    cols->Items(colAction)->PickList = cellcondtxt::ActionCaptions;
    for (int c : {colFontColor, colBkColor}) {
        cols->Items(c)->SetButtonStyle(sgbDropDownColor);
        // The colour cells can be emptied again from their drop-down.
        cols->Items(c)->DropDownListCanDelete = true;
    }
    for (int c : {colBold, colWholeRow, colStop, colSkip})
        cols->Items(c)->SetButtonStyle(sgbCheckbox);
    cols->Items(colIcon)->SetButtonStyle(sgbDropDownDataImage);
    cols->Items(colIcon)->DataType = sgdInteger;
    cols->Items(colIcon)->DropDownListCanDelete = true;
    // The icon column gets an image list only when the grid supplies one.
    if (TCustomImageList* images = cellconddata::DataImages(Grid))
        cols->Items(colIcon)->SetDataImageList(images);
}

void TrDBGridCellParamsForm::WireRuleGrid()
{
    // Formats belong to ">>>" rows only.
    grCond->OnCanEdit = [this](TrStringGridEd*, int ACol, bool& CanEdit, int ARow) {
        // This check depends on the column order, with every format column at colFontColor or
        // after it. Row 0 is never a formatting row, so its cells stay locked here too.
        if (ACol >= colFontColor && !IsFormattingRow(ARow))
            CanEdit = false;
    };
    grCond->OnGetCellParams = [this](TrStringGridEd*, int ACol, bool&, TColor& Background, TFont*, int ARow) {
        // The same rows that cannot be edited are greyed, so the user sees which formats a rule
        // ignores.
        if (ARow > 0 && ACol >= colFontColor && !IsFormattingRow(ARow))
            Background = clBtnFace;
    };
    grCond->OnFinishCellEditing = [this](TrStringGridEd*, int ACol, int ARow) { CellEdited(ACol, ARow); };
    // EditValue's result is not used here, because it has already rewritten the cell when it
    // returns true.
    grCond->OnEllipsisClicked = [this](TrStringGridEd*, int, int ARow) { EditValue(ARow); };
}

std::vector<TControl*> TrDBGridCellParamsForm::BuildRowButtons()
{
    auto* moveLabel = PlaceControl<TLabel>(this, this, 8, 254, 120, 16, cellcondtxt::MoveOfCondition);
    btUp = PlaceControl<TButton>(this, this, 8, 272, 40, 25, QStringLiteral("\u2191"));
    btUp->SetHint(cellcondtxt::MoveUpHint);
    // Each button acts on the grid's current row.
    btUp->OnClick = [this](TComponent*) { MoveRow(grCond->Row(), true); };
    btDown = PlaceControl<TButton>(this, this, 52, 272, 40, 25, QStringLiteral("\u2193"));
    btDown->SetHint(cellcondtxt::MoveDownHint);
    btDown->OnClick = [this](TComponent*) { MoveRow(grCond->Row(), false); };
    auto* deleteLabel = PlaceControl<TLabel>(this, this, 140, 254, 140, 16, cellcondtxt::DeleteOfCondition);
    btClear = PlaceControl<TButton>(this, this, 140, 272, 70, 25, cellcondtxt::Clear);
    btClear->SetHint(cellcondtxt::ClearHint);
    btClear->OnClick = [this](TComponent*) { DeleteRow(grCond->Row()); };
    btAll = PlaceControl<TButton>(this, this, 214, 272, 70, 25, cellcondtxt::All);
    btAll->SetHint(cellcondtxt::AllHint);
    btAll->OnClick = [this](TComponent*) { ClearAll(); };
    return {moveLabel, btUp, btDown, deleteLabel, btClear, btAll};
}

void TrDBGridCellParamsForm::BuildBottomButtons()
{
    const TDlgBottomRow bottom = AddDlgBottomRow(this, 310);
    pBottom = bottom.Panel;
    btUse = PlaceControl<TButton>(bottom.Right, this, 4, 8, 97, 25, cellcondtxt::Use);
    btUse->SetHint(cellcondtxt::UseHint);
    // Use stores the rules and then reloads them, so the table shows the rules as they were stored
    // while the dialog stays open.
    btUse->OnClick = [this](TComponent*) {
        StoreCond();
        LoadCond();
    };
    // OK has no modal result of its own. The dialog closes only through the OnClick below, after
    // StoreCond has run.
    btOk = AddDlgButton(this, bottom, 108, libtxt::BaseFormOk, dgOk, mrNone);
    btOk->SetDefault(true);
    btOk->SetHint(cellcondtxt::OkHint);
    btCancel = AddDlgButton(this, bottom, 212, libtxt::BaseFormCancel, dgCancel, mrCancel);
    btCancel->SetCancel(true);
    btCancel->SetHint(cellcondtxt::CancelHint);
    btOk->OnClick = [this](TComponent*) {
        StoreCond();
        SetModalResult(mrOk);
    };
}

void TrDBGridCellParamsForm::KeepColumnWidths()
{
    // The rule grid's column widths are kept with the dialog's place.
    auto* columnWidths = new TGridsPropSave(this);
    // Only the column widths are kept, not the cell texts or the row and column counts.
    columnWidths->StoreStrings = false;
    columnWidths->StoreRowColCount = false;
    columnWidths->SetPropSaveMain(rDlgPropSave);
    columnWidths->Components.Add(grCond->Name());
}

TStringGrid* TrDBGridCellParamsForm::Table() const
{
    return grCond;
}

bool TrDBGridCellParamsForm::IsFormattingRow(int Row) const
{
    // The action cell's text is compared with the first action caption, and the title row never
    // counts.
    return Row > 0 && grCond->Cells(colAction, Row) == cellcondtxt::ActionCaptions[0];
}

void TrDBGridCellParamsForm::LoadCond()
{
    const std::vector<QStringList> rows = cellconddata::LoadRows(rDBGrid, FieldNames, FieldCaptions);
    // Shrinking to two rows and clearing row 1 means an empty rule list still leaves a blank new
    // row.
    grCond->SetRowCount(2);
    for (int c = 0; c < colCount; ++c)
        grCond->SetCells(c, 1, QString());
    // For example, three rules give RowCount 5, with the rules in rows 1 to 3 and row 4 left as
    // the new row.
    grCond->SetRowCount(int(rows.size()) + 2);
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 1; c < colCount; ++c)
            grCond->SetCells(c, i + 1, rows[size_t(i)].value(c));
    for (int c = 0; c < colCount; ++c)
        grCond->SetCells(c, grCond->RowCount() - 1, QString());
}

void TrDBGridCellParamsForm::StoreCond()
{
    std::vector<QStringList> rows;
    // The last row, the empty new row, is left out, while every column, 0 included, is passed to
    // StoreRows.
    for (int row = 1; row <= grCond->RowCount() - 2; ++row) {
        QStringList cells;
        for (int c = 0; c < colCount; ++c)
            cells << grCond->Cells(c, row);
        rows.push_back(cells);
    }
    cellconddata::StoreRows(rDBGrid, rows, FieldNames, FieldCaptions);
}

void TrDBGridCellParamsForm::CellEdited(int ACol, int ARow)
{
    // Picking a field fills an empty sign and action with their first captions, so a new rule is
    // complete at once.
    if (ACol == colField && !grCond->Cells(colField, ARow).isEmpty()) {
        if (grCond->Cells(colSign, ARow).isEmpty())
            grCond->SetCells(colSign, ARow, cellcondtxt::OperatorCaptions[0]);
        if (grCond->Cells(colAction, ARow).isEmpty())
            grCond->SetCells(colAction, ARow, cellcondtxt::ActionCaptions[0]);
    } else if (ACol == colAction && !IsFormattingRow(ARow)) {
        // A change away from the formatting action clears the font colour, background, bold,
        // whole-row and stop cells. The icon, shown-text and skip cells are left as they are.
        for (int c : {colFontColor, colBkColor, colBold, colWholeRow, colStop})
            grCond->SetCells(c, ARow, QString());
    }
    // The repaint keeps the grey background in step with the new action.
    grCond->Invalidate();
}

void TrDBGridCellParamsForm::MoveRow(int Row, bool Up)
{
    const int last = grCond->RowCount() - 1;  // the empty new row
    auto swap = [this](int A, int B) {
        for (int c = 0; c < colCount; ++c) {
            const QString t = grCond->Cells(c, A);
            grCond->SetCells(c, A, grCond->Cells(c, B));
            grCond->SetCells(c, B, t);
        }
    };
    // Moving up from the empty new row only moves the cursor to the last rule, so the empty row
    // stays last.
    if (Up && Row == last && Row > 1) {
        grCond->SetRow(Row - 1);
    } else if (Up && Row > 1 && Row < last) {
        swap(Row, Row - 1);
        grCond->SetRow(Row - 1);
    } else if (!Up && Row >= 1 && Row < last - 1) {
        swap(Row, Row + 1);
        grCond->SetRow(Row + 1);
    }
}

void TrDBGridCellParamsForm::DeleteRow(int Row)
{
    const int last = grCond->RowCount() - 1;
    // The title row and the new row cannot be deleted.
    if (Row < 1 || Row >= last)
        return;
    // For example, with RowCount 4 and rules in rows 1 and 2, deleting row 1 moves row 2 up and
    // the empty row 3 into row 2, then clears row 3 and shrinks RowCount to 3.
    for (int r = Row; r < last; ++r)
        for (int c = 0; c < colCount; ++c)
            grCond->SetCells(c, r, grCond->Cells(c, r + 1));
    for (int c = 0; c < colCount; ++c)
        grCond->SetCells(c, last, QString());
    if (grCond->RowCount() > 2)
        grCond->SetRowCount(grCond->RowCount() - 1);
}

void TrDBGridCellParamsForm::ClearAll()
{
    for (int r = 1; r < grCond->RowCount(); ++r)
        for (int c = 0; c < colCount; ++c)
            grCond->SetCells(c, r, QString());
    // Only the table is cleared, and the grid's rules change only when Use or OK stores it.
    grCond->SetRowCount(2);
}

bool TrDBGridCellParamsForm::EditValue(int Row)
{
    // 1.
    const int f = FieldCaptions.indexOf(grCond->Cells(colField, Row));
    // An unknown caption leaves f at -1 and passes an empty field name. When the field has no
    // values, no dialog is shown.
    const cellconddata::TFieldValues values = cellconddata::FieldValues(rDBGrid, f >= 0 ? FieldNames[f] : QString());
    if (!values.Exists)
        return false;
    TrDBGridCellParamsValuesForm dlg(this);
    dlg.cond = grCond->Cells(colField, Row) + QLatin1Char(' ') + grCond->Cells(colSign, Row);
    // 2.
    dlg.cbValue->SetItems(values.Values);
    // 3.
    dlg.cbField->SetItems(FieldNames);
    // The date inputs are enabled only when the field holds dates.
    const bool date = values.IsDate;
    dlg.rbDate->SetEnabled(date);
    dlg.dtDate->SetEnabled(date);
    dlg.chActualDate->SetEnabled(date);
    // 4.
    dlg.SetValue(grCond->Cells(colValue, Row));
    if (dlg.ShowModal() != mrOk)
        return false;
    grCond->SetCells(colValue, Row, dlg.Value());
    return true;
}

// ---- the value dialog -----------------------------------------------------------------------

TrDBGridCellParamsValuesForm::TrDBGridCellParamsValuesForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("TrDBGridCellParamsValuesForm"));
    SetCaption(cellcondtxt::ValueCaption);
    // Its own minimum, smaller than the dataset dialogs' one, before the size.
    Constraints.MinWidth = 360;
    Constraints.MinHeight = 312;
    SetClientWidth(360);
    SetClientHeight(312);
    // Only the condition itself is bold.
    lCond = PlaceControl<TrHTMLLabel>(this, this, 8, 8, 344, 18);
    // The label asks for the Cond variable by name through OnGetParameter and does not hold its
    // text, so it shows whatever cond holds.
    lCond->SetCaptionStrings({cellcondtxt::EnteredCondition + QStringLiteral("<B><VAR>Cond</VAR>")});
    lCond->OnGetParameter = [this](TComponent*, QString& Param) {
        if (Param.compare(QLatin1String("Cond"), Qt::CaseInsensitive) == 0)
            Param = cond;
    };
    auto* gb = PlaceControl<TGroupBox>(this, this, 8, 32, 344, 230, cellcondtxt::ComparedValue);
    rbFix = PlaceControl<TRadioButton>(gb, this, 8, 20, 320, 20, cellcondtxt::FixValue);
    // A fixed value is chosen until SetValue or the user picks another kind.
    rbFix->SetChecked(true);
    cbValue = PlaceControl<TComboBox>(gb, this, 24, 42, 300, 23);
    cbValue->SetDropDownCount(15);
    rbDate = PlaceControl<TRadioButton>(gb, this, 8, 74, 320, 20, cellcondtxt::DateValue);
    dtDate = PlaceControl<TDateTimePicker>(gb, this, 24, 96, 140, 23);
    dtDate->SetDate(QDateToDateTime(QDate::currentDate()));
    chActualDate = PlaceControl<TCheckBox>(gb, this, 24, 122, 300, 20, cellcondtxt::ActualDate);
    rbField = PlaceControl<TRadioButton>(gb, this, 8, 150, 320, 20, cellcondtxt::OtherField);
    cbField = PlaceControl<TComboBox>(gb, this, 24, 172, 140, 23);
    PlaceControl<TLabel>(gb, this, 172, 156, 150, 16, cellcondtxt::UseSummary);
    cbSummary = PlaceControl<TComboBox>(gb, this, 172, 172, 150, 23);
    cbSummary->SetItems(cellcondtxt::SummaryFunctions);
    // Editing any input checks that input's radio button, so Value reads the kind the user last
    // touched.
    cbValue->OnChange = [this](TComponent*) { rbFix->SetChecked(true); };
    dtDate->OnChange = [this](TComponent*) { rbDate->SetChecked(true); };
    chActualDate->OnClick = [this](TComponent*) { rbDate->SetChecked(true); };
    cbField->OnChange = [this](TComponent*) { rbField->SetChecked(true); };
    cbSummary->OnChange = [this](TComponent*) { rbField->SetChecked(true); };
    const TDlgBottomRow bottom = AddDlgBottomRow(this, 210);
    // OK has no modal result of its own, so the dialog closes only when CanClose allows it.
    btOk = AddDlgButton(this, bottom, 4, libtxt::BaseFormOk, dgOk, mrNone);
    btOk->SetDefault(true);
    btOk->SetHint(cellcondtxt::OkHint);
    btCancel = AddDlgButton(this, bottom, 108, libtxt::BaseFormCancel, dgCancel, mrCancel);
    btCancel->SetCancel(true);
    btCancel->SetHint(cellcondtxt::CancelHint);
    btOk->OnClick = [this](TComponent*) {
        if (CanClose())
            SetModalResult(mrOk);
    };
    BindDlgEvents(this);
}

void TrDBGridCellParamsValuesForm::SetValue(const QString& V)
{
    // Any value without a leading '=' is a fixed value.
    if (!V.startsWith(QLatin1Char('='))) {
        cbValue->SetText(V);
        rbFix->SetChecked(true);
        return;
    }
    if (V == QLatin1String("=$Date")) {
        chActualDate->SetChecked(true);
        rbDate->SetChecked(true);
        return;
    }
    const QString rest = V.mid(1);
    const int open = int(rest.indexOf(QLatin1Char('('))), close = int(rest.lastIndexOf(QLatin1Char(')')));
    // For "=sum(PRICE)" the rest is "sum(PRICE)", with the opening bracket at 3 and the closing
    // one at 9, which gives summary "SUM" and field "PRICE". Text with no name before '(' or with
    // an unknown function is taken whole as a field name.
    if (open > 0 && close > open && cellcondtxt::SummaryFunctions.contains(rest.left(open), Qt::CaseInsensitive)) {
        cbSummary->SetText(rest.left(open).toUpper());
        cbField->SetText(rest.mid(open + 1, close - open - 1));
    } else {
        cbField->SetText(rest);
    }
    rbField->SetChecked(true);
}

QString TrDBGridCellParamsValuesForm::Value() const
{
    // Value builds the same forms that SetValue reads, so a stored value shows again in the same
    // inputs.
    if (rbDate->Checked())
        return chActualDate->Checked() ? QStringLiteral("=$Date") : DateToStr(dtDate->Date());
    if (rbField->Checked()) {
        const QString fn = cbSummary->Text().trimmed();
        return fn.isEmpty() ? QLatin1Char('=') + cbField->Text() : QLatin1Char('=') + fn + QLatin1Char('(') + cbField->Text() + QLatin1Char(')');
    }
    return cbValue->Text();
}

bool TrDBGridCellParamsValuesForm::CanClose() const
{
    // Only the field choice with a blank field keeps the dialog open.
    return !(rbField->Checked() && cbField->Text().trimmed().isEmpty());
}

bool DBGridCellParams(TComponent* Grid)
{
    if (!cellconddata::GridIsActive(Grid))
        return false;
    TrDBGridCellParamsForm dlg(GetActiveOwner(), Grid);
    dlg.ShowModal();
    // True means only that the dialog was shown, whether the user pressed OK or Cancel.
    return true;
}
