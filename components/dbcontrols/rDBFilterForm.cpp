/*
 * A filter dialog for a grid or a dataset. The operator picks a field and a comparison, types a
 * value in the editor that suits the field's kind, and adds conditions joined by AND or OR to a
 * free-text expression that can be tested, applied, loaded from a file or saved to one. FilterRec
 * creates the form and sets GDS, Sorted and the starting expression before the modal show. DoShow
 * fills the field list and reads the saved choices; FieldChanged and RefreshValueEditors keep the
 * comparison rows and the visible editors in step with the selected field; MakeCondition turns
 * FSelFld, the comparison row and the value into text. SetFilter puts the text on the dataset, and
 * TestClick and OkClick wrap it in TKeptFilter so the earlier filter comes back after a test or a
 * refused text.
 */
#include "components/dbcontrols/rDBFilterForm.h"

#include "components/dbcontrols/DlgControls.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "components/stringgrid/rStringGridEd.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"
#include "platform/database/Collation.h"

#include <QFile>
#include <QLocale>
#include <algorithm>

namespace {

// Row of sgSign that holds the range comparison for number and date fields. It matches index 6 of
// valueOps in FieldChanged (" - "), so the two must change together.
constexpr int RowBetween = 6;

// Builds a two-column grid with one row, no fixed rows or columns, row selection and no editing.
// W0 and W1 are the widths of column 0 (the caption) and column 1 (the field name or operator
// text).
TrStringGridEd* PutGrid(TWinControl* Parent, TComponent* Owner, int X, int Y, int W, int H, int W0, int W1)
{
    auto* g = PlaceControl<TrStringGridEd>(Parent, Owner, X, Y, W, H);
    g->SetColCount(2);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetRowCount(1);
    g->SetOptions((g->Options() | goRowSelect) & ~goEditing);
    // The widths after the columns, which set their own on creation.
    g->SetColWidths(0, W0);
    g->SetColWidths(1, W1);
    g->SetLeftCol(0);
    return g;
}

// True only for numeric and date/time fields, and false for null. These fields get the value
// comparisons and a range row instead of the text ones.
bool IsValueField(const TField* F)
{
    return F && (dynamic_cast<const TNumericField*>(F) || IsDateTimeField(F));
}

}  // namespace

// The builders run in a fixed order. SetNames must come before SetUpPropSave, which registers
// controls by Name(). SetAnchorsOnResize must come last, because it reads the positions of every
// control already placed. The starting client size is also the minimum size.
TrDBFilterForm::TrDBFilterForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBFilterForm"));
    SetCaption(dbctltxt::FilterCaption);
    SetClientWidth(674);
    SetClientHeight(404);
    Constraints.MinWidth = 674;
    Constraints.MinHeight = 404;
    auto* gb = PlaceControl<TGroupBox>(this, this, 8, 4, 658, 246, dbctltxt::AddOneCondition);
    BuildFieldAndSignLists(gb);
    BuildValueEditors(gb);
    BuildPeriodBar(gb);
    BuildOperatorAndAdd(gb);
    TLabel* lRes = BuildConditionsArea();
    BuildBottomRow();
    SetNames();
    SetAnchorsOnResize(gb, lRes);
    SetUpPropSave();
    FormCreate(this);
    OnActivate = [this](TComponent* S) { FormActivate(S); };
}

void TrDBFilterForm::BuildFieldAndSignLists(TGroupBox* gb)
{
    PlaceControl<TLabel>(gb, this, 8, 18, 120, 16, dbctltxt::FieldCaption);
    lFieldName = PlaceControl<TLabel>(gb, this, 130, 18, 120, 16, dbctltxt::FieldName);
    // Column 0 shows the caption and column 1 the field name. Every lookup reads the name from
    // Cells(1, Row()).
    sgPol = PutGrid(gb, this, 8, 34, 262, 172, 120, 120);
    sgPol->SetHint(dbctltxt::FieldsSelectionHint);
    sgPol->OnClick = [this](TComponent*) { FieldChanged(); };
    // A double click puts the quoted field name at the expression's caret.
    sgPol->OnDblClick = [this](TComponent*) { InsertText(GetQuotedFieldName(sgPol->Cells(1, sgPol->Row()))); };
    // Every drag is welcome over the field list; a drop there does nothing.
    sgPol->OnDragOver = [](TComponent*, TComponent*, int, int, TDragState, bool& Accept) { Accept = true; };
    PlaceControl<TLabel>(gb, this, 278, 18, 120, 16, dbctltxt::SignLabel);
    // Column 0 holds the comparison caption and column 1 the operator text that a double click
    // inserts.
    sgSign = PutGrid(gb, this, 278, 34, 160, 172, 112, 36);
    sgSign->SetHint(dbctltxt::SignHint);
    sgSign->SetScrollBars(ssNone);
    sgSign->OnClick = [this](TComponent*) { RefreshValueEditors(); };
    sgSign->OnDblClick = [this](TComponent*) { InsertText(sgSign->Cells(1, sgSign->Row())); };
}

void TrDBFilterForm::BuildValueEditors(TGroupBox* gb)
{
    lValue1 = PlaceControl<TLabel>(gb, this, 446, 18, 200, 16, dbctltxt::ValueLabel);
    eValue = PlaceControl<TComboBox>(gb, this, 446, 34, 204, 23);
    lblClearHist = PlaceControl<TrHTMLLabel>(gb, this, 446, 60, 204, 16);
    lblClearHist->SetCaptionStrings({dbctltxt::ClearHistory});
    lblClearHist->OnClick = [this](TComponent*) { eValue->Clear(); };
    // eValNum1 and eValDate1 share eValue's place. RefreshValueEditors shows only the one that
    // suits the field.
    eValNum1 = PlaceControl<TrEditNum>(gb, this, 446, 34, 204, 23);
    eValDate1 = PlaceControl<TDateTimePicker>(gb, this, 446, 34, 204, 23);
    rbValTrue = PlaceControl<TRadioButton>(gb, this, 446, 36, 80, 20, dbctltxt::YesText);
    rbValTrue->SetChecked(true);
    rbValFalse = PlaceControl<TRadioButton>(gb, this, 530, 36, 80, 20, dbctltxt::NoText);
    lValue2 = PlaceControl<TLabel>(gb, this, 446, 84, 200, 16, dbctltxt::ValueTo);
    // The second number and date editors hold the upper end of a range. They are shown only when
    // the range row is selected.
    eValNum2 = PlaceControl<TrEditNum>(gb, this, 446, 100, 204, 23);
    eValDate2 = PlaceControl<TDateTimePicker>(gb, this, 446, 100, 204, 23);
    // Both number editors take floating values and step by 1.
    for (TrEditNum* e : {eValNum1, eValNum2}) {
        e->Style = enFloat;
        e->StepValue = 1;
    }
}

void TrDBFilterForm::BuildPeriodBar(TGroupBox* gb)
{
    // The toolbar carries the drop-down button for ready-made periods, and RefreshValueEditors
    // shows it only for a date range.
    ToolBarPeriod = PlaceControl<TToolBar>(gb, this, 446, 128, 204, 24);
    ToolBarPeriod->SetAlign(alNone);
    ToolBarPeriod->SetBounds(446, 128, 204, 24);
    ToolBarPeriod->SetShowCaptions(true);
    ToolBarPeriod->SetButtonWidth(120);
    btPeriod = new TToolButton(this);
    btPeriod->SetParent(ToolBarPeriod);
    btPeriod->SetStyle(tbsDropDown);
    btPeriod->SetCaption(dbctltxt::SetPeriod);
    BuildPeriodMenu();
    btPeriod->DropdownMenu = pmPeriod;
    // The button width is set again once the button and its menu exist. RefreshValueEditors
    // repeats this each time the toolbar is shown.
    ToolBarPeriod->SetButtonWidth(130);
}

void TrDBFilterForm::BuildOperatorAndAdd(TGroupBox* gb)
{
    // Item 0 is AND and item 1 is OR. AddCondition treats ItemIndex() == 1 as OR and anything else
    // as AND.
    rgAndOr = PlaceControl<TRadioGroup>(gb, this, 446, 160, 204, 44, dbctltxt::LogicalOperator);
    rgAndOr->SetColumns(2);
    rgAndOr->SetItems({dbctltxt::AndText, dbctltxt::OrText});
    rgAndOr->SetItemIndex(0);
    btAdd = PlaceControl<TrButton>(gb, this, 8, 212, 200, 27, dbctltxt::AddCondition);
    btAdd->SetHint(dbctltxt::AddConditionHint);
    btAdd->OnClick = [this](TComponent*) { AddCondition(false); };
    btAddOk = PlaceControl<TrButton>(gb, this, 216, 212, 200, 27, dbctltxt::AddConditionOk);
    btAddOk->SetHint(dbctltxt::AddConditionOkHint);
    // The second add button replaces the whole expression with the new condition and applies it at
    // once.
    btAddOk->OnClick = [this](TComponent*) { AddCondition(true); };
}

// FilterRec calls this before the dialog is shown. The grey colour is set after the text, because
// the change handler resets the colour to window text whenever the text differs from FExpression.
void TrDBFilterForm::ShowExpression(const QString& Text, bool InForce)
{
    eRes->SetText(Text);
    // A text kept behind a switched-off filter is what the filter switch
    // brings back and what Ok applies, but it filters nothing now: greyed
    // until the operator edits it.
    if (!InForce && !Text.trimmed().isEmpty())
        eRes->Font()->SetColor(clGrayText);
}

TLabel* TrDBFilterForm::BuildConditionsArea()
{
    auto* lRes = PlaceControl<TLabel>(this, this, 8, 254, 200, 16, dbctltxt::FilterConditions);
    lRes->Font()->SetStyle(fsBold);
    eRes = PlaceControl<TMemo>(this, this, 8, 272, 520, 92);
    eRes->WantReturns = false;
    eRes->SetScrollBars(ssVertical);
    eRes->SetHint(dbctltxt::FilterConditionsHint);
    // FExpression holds the last text seen. Setting the same text again does nothing, while a real
    // change restores the normal colour, enables Test and clears its result.
    eRes->OnChange = [this](TComponent*) {
        if (eRes->Text() == FExpression)
            return;
        FExpression = eRes->Text();
        eRes->Font()->SetColor(clWindowText);
        ExpressionChanged();
    };
    btClear = PlaceControl<TrButton>(this, this, 536, 272, 130, 25, dbctltxt::ClearAll);
    btClear->SetHint(dbctltxt::ClearAllHint);
    btClear->OnClick = [this](TComponent*) { eRes->Clear(); };
    btLoad = PlaceControl<TrButton>(this, this, 536, 300, 62, 25, QStringLiteral("\u2191"));
    btLoad->SetHint(dbctltxt::LoadConditionsHint);
    btLoad->OnClick = [this](TComponent*) {
        if (OpenDlg->Execute())
            LoadConditions(OpenDlg->FileName);
    };
    btSave = PlaceControl<TrButton>(this, this, 604, 300, 62, 25, QStringLiteral("\u2193"));
    btSave->SetHint(dbctltxt::SaveConditionsHint);
    btSave->OnClick = [this](TComponent*) {
        if (SaveDlg->Execute())
            SaveConditions(SaveDlg->FileName);
    };
    // The load and save handlers read OpenDlg and SaveDlg only when clicked, so creating the
    // dialogs after those handlers is enough.
    OpenDlg = new TOpenDialog(this);
    SaveDlg = new TSaveDialog(this);
    SaveDlg->Options = SaveDlg->Options | ofOverwritePrompt;
    // SaveDlg is treated as a TOpenDialog so one loop gives both dialogs the "flt" extension and
    // the same file filter.
    for (TOpenDialog* d : {OpenDlg, static_cast<TOpenDialog*>(SaveDlg)}) {
        d->DefaultExt = QStringLiteral("flt");
        d->Filter = dbctltxt::FilterFiles + QStringLiteral("|") + dbctltxt::AllFiles;
    }
    return lRes;
}

void TrDBFilterForm::BuildBottomRow()
{
    chCase = PlaceControl<TCheckBox>(this, this, 400, 253, 130, 18, dbctltxt::CaseSensitive);
    // Changing case sensitivity counts as an expression change, so Test becomes available again.
    chCase->OnClick = [this](TComponent*) { ExpressionChanged(); };
    cbDelQuotes = PlaceControl<TCheckBox>(this, this, 536, 253, 130, 18, dbctltxt::DeleteQuotes);
    // Hidden until FilterRec shows it from the configuration.
    cbDelQuotes->SetVisible(false);
    btTest = PlaceControl<TrButton>(this, this, 8, 370, 80, 27, dbctltxt::Test);
    btTest->SetHint(dbctltxt::TestHint);
    // Test stays disabled until the expression or the case option changes. It is disabled again
    // after a passing test.
    btTest->SetEnabled(false);
    btTest->OnClick = [this](TComponent*) { TestClick(); };
    lTest = PlaceControl<TLabel>(this, this, 96, 376, 170, 16);
    chShowRecCount = PlaceControl<TCheckBox>(this, this, 270, 370, 140, 20, dbctltxt::ShowRecordCount);
    btOk = PlaceControl<TrButton>(this, this, 478, 370, 90, 27, dbctltxt::Ok);
    SetButtonGlyph(btOk, dgOk);
    btOk->SetDefault(true);
    btOk->SetHint(dbctltxt::UseFilterHint);
    // Ok has no modal result of its own; OkClick sets mrOk only when the dataset accepts the
    // filter. Cancel closes with mrCancel and leaves the filter alone.
    btOk->OnClick = [this](TComponent*) { OkClick(); };
    btCancel = PlaceControl<TrButton>(this, this, 576, 370, 90, 27, dbctltxt::Cancel);
    SetButtonGlyph(btCancel, dgCancel);
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetHint(dbctltxt::CancelHint);
}

void TrDBFilterForm::SetAnchorsOnResize(TGroupBox* Group, TLabel* ResLabel)
{
    // A wider window widens the field list and the expression; a higher one
    // gives the expression the room. Everything right of them follows the
    // right edge, the bottom row the bottom edge. The option boxes stand on
    // the line of the expression's label so the buttons beside the
    // expression keep clear of the bottom row in the smallest window.
    Group->SetAnchors(akLeft | akTop | akRight);
    sgPol->SetAnchors(akLeft | akTop | akRight);
    // A control in the group that starts beyond the field list's right edge, less 8, follows the
    // right edge. With the list at 8 and width 262 the limit is 262, so the sign list at 278 and
    // the value editors move right.
    for (int i = 0; i < Group->ControlCount(); ++i) {
        TControl* c = Group->Controls(i);
        if (c != sgPol && c->Left() > sgPol->Left() + sgPol->Width() - 8)
            c->SetAnchors(akRight | akTop);
    }
    ResLabel->SetAnchors(akLeft | akTop);
    eRes->SetAnchors(akLeft | akTop | akRight | akBottom);
    for (TControl* c : std::initializer_list<TControl*>{btClear, btLoad, btSave, chCase, cbDelQuotes})
        c->SetAnchors(akRight | akTop);
    for (TControl* c : std::initializer_list<TControl*>{btTest, lTest, chShowRecCount})
        c->SetAnchors(akLeft | akBottom);
    for (TControl* c : std::initializer_list<TControl*>{btOk, btCancel})
        c->SetAnchors(akRight | akBottom);
}

void TrDBFilterForm::SetNames()
{
    // These names are the keys that the property store uses for the registered controls. The
    // period items instead get their names from BuildFilterPeriodMenu.
    const std::pair<TComponent*, const char*> names[] = {
        {eValue, "eValue"},       {cbDelQuotes, "cbDelQuotes"}, {chShowRecCount, "chShowRecCount"}, {chCase, "chCase"},
        {eValNum1, "eValNum1"},   {eValNum2, "eValNum2"},       {eValDate1, "eValDate1"},           {eValDate2, "eValDate2"},
        {sgPol, "sgPol"},         {sgSign, "sgSign"},           {eRes, "eRes"},                     {rgAndOr, "rgAndOr"}};
    for (const auto& [c, n] : names)
        c->SetName(QLatin1String(n));
}

// ---- what the dialog keeps between uses --------------------------------------------------------

QString TrDBFilterForm::GridSection() const
{
    // The section is "rDBFilterForm.<owner>.<grid or dataset>", so each grid on each form keeps
    // its own choices. For example, owner "Main" and grid "Grid1" give "rDBFilterForm.Main.Grid1",
    // and a missing GDS gives "rDBFilterForm..".
    const TComponent* owner = GDS ? GDS->Owner() : nullptr;
    return QStringLiteral("rDBFilterForm.%1.%2").arg(owner ? owner->Name() : QString(), GDS ? GDS->Name() : QString());
}

void TrDBFilterForm::SetUpPropSave()
{
    // Read when shown and saved when closed, by the dialog itself.
    rDlgPropSave->PropSaveEvents = pseNone;
    // These controls are restored and saved by the standard handler, found by the names SetNames
    // gave them. The selected field and comparison are handled separately by ReadOwnProps and
    // SaveOwnProps.
    for (TComponent* c :
         std::initializer_list<TComponent*>{cbDelQuotes, eValue, chShowRecCount, chCase, eValDate1, eValDate2, eValNum1, eValNum2})
        rDlgPropSave->StdCtrl()->Components.Add(c->Name());
    rDlgPropSave->OnReadProperties = [this](TPropSaveFile* F, const QString& Key) { ReadOwnProps(F, Key); };
    rDlgPropSave->OnSaveProperties = [this](TPropSaveFile* F, const QString& Key) { SaveOwnProps(F, Key); };
}

void TrDBFilterForm::ReadOwnProps(TPropSaveFile* F, const QString&)
{
    try {
        const QString section = GridSection();
        QString field;
        // When storing fields is blocked, no field is read and only the comparison row is
        // restored.
        if (!ParioCompConfig.rDBToolCfg.rDlg_BlockStoringGridFields)
            field = F->ReadString(section, QStringLiteral("SelectedField"), QString());
        // A field no longer listed leaves the grid's column selected.
        if (!field.isEmpty())
            SelectField(field);
        // The comparison comes after the field, because selecting a field of another kind rebuilds
        // the sign rows and resets them to row 0. SelectSign ignores a row outside the current
        // list but still refreshes the editors.
        SelectSign(F->ReadInteger(section, QStringLiteral("SelectedOperator"), 0));
    } catch (const std::exception&) {
        // A damaged entry leaves the dialog as it opened.
    }
}

void TrDBFilterForm::SaveOwnProps(TPropSaveFile* F, const QString&)
{
    const QString section = GridSection();
    if (!ParioCompConfig.rDBToolCfg.rDlg_BlockStoringGridFields)
        F->WriteString(section, QStringLiteral("SelectedField"), sgPol->Cells(1, sgPol->Row()));
    // Stores the row index, whose meaning depends on the field kind that was shown.
    F->WriteInteger(section, QStringLiteral("SelectedOperator"), sgSign->Row());
}

// Focuses the first visible, focusable editor among the text, number and date editors. For a
// boolean field none of them qualifies, so focus stays where it was.
void TrDBFilterForm::FocusValueEditor()
{
    for (TWinControl* c : std::initializer_list<TWinControl*>{eValue, eValNum1, eValDate1})
        if (c->Visible() && c->CanFocus()) {
            c->SetFocus();
            return;
        }
}

// Properties are saved on every close, including Cancel.
void TrDBFilterForm::DoClose(TCloseAction& Action)
{
    TrDBDlgBaseForm::DoClose(Action);
    rDlgPropSave->SaveProperties();
    FormClose(this, Action);
}

TDataSet* TrDBFilterForm::DataSet() const
{
    return GetDataSet(GDS);
}

void TrDBFilterForm::DoShow()
{
    // 1.
    FormShow(this);
    const bool hideNames = ParioCompConfig.rDBFilterCfg.HideFieldNames;
    // Hiding names only narrows column 1 to zero. The names stay in the cells and are still used
    // for lookups.
    if (hideNames)
        sgPol->SetColWidths(1, 0);
    lFieldName->SetVisible(!hideNames);
    sgPol->SetDrawingStyle(ParioCompConfig.rDBToolCfg.rDlg_GridDrawingStyle);
    sgSign->SetDrawingStyle(ParioCompConfig.rDBToolCfg.rDlg_GridDrawingStyle);
    // 2. The visible simple and memo fields, captions and names.
    TStringList captions, names;
    const TGetFldDefs defs = FldDef(fdVisibleFieldOnly) | FldDef(fdSimpleField) | FldDef(fdMemoField);
    GetFldList(GDS, &captions, defs | FldDef(fdGetLabels));
    GetFldList(GDS, &names, defs);
    // At least one row is kept even with no fields, and AddTextToFieldList treats that single
    // empty row as an empty list.
    sgPol->SetRowCount(std::max(1, names.Count()));
    for (int i = 0; i < names.Count(); ++i) {
        // Where there are fewer captions than names, the name is shown as the caption.
        sgPol->SetCells(0, i, i < captions.Count() ? captions[i] : names[i]);
        sgPol->SetCells(1, i, names[i]);
    }
    // 3.
    lTest->SetCaption(QString());
    TDataSet* ds = DataSet();
    FAdvantage = IsAdvantageDatabaseDataset(ds);
    // The box is ticked when the dataset's filter options do not include case insensitivity.
    chCase->SetChecked(!(ds->FilterOptions() & foCaseInsensitive));
    chCase->SetVisible(ParioCompConfig.rDBFilterCfg.ShowCaseSensitive);
    // 4. Sorted by caption, names moving along.
    if (Sorted) {
        const int n = names.Count();
        // An exchange sort over the caption column that swaps both cells of a row, so each name
        // stays beside its caption.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (CollateTexts(sgPol->Cells(0, j), sgPol->Cells(0, i), true) < 0)
                    for (int c = 0; c < 2; ++c) {
                        const QString t = sgPol->Cells(c, i);
                        sgPol->SetCells(c, i, sgPol->Cells(c, j));
                        sgPol->SetCells(c, j, t);
                    }
    }
    // The first row is selected again after sorting.
    sgPol->SetRow(0);
    // 5.
    eValDate1->SetDate(Date());
    eValDate2->SetDate(Date());
    // 6. The saved field, comparison, values and options; without a saved
    // field the grid's selected column, else the first row.
    TCustomDBGrid* grid = dynamic_cast<TCustomDBGrid*>(GDS);
    // The grid's selected column is preferred. With no grid, no selected field, or a field not in
    // the list, FieldChanged runs on row 0 so the sign list is still filled. A saved field read
    // next overrides either choice.
    TField* gridField = grid ? grid->SelectedField() : nullptr;
    if (!gridField || !SelectField(gridField->FieldName()))
        FieldChanged();
    rDlgPropSave->ReadProperties();
    // A box saved ticked while it was shown must not strip quotes unseen.
    if (!cbDelQuotes->Visible())
        cbDelQuotes->SetChecked(false);
    // Any text the saved state put into the value box is cleared, so each use starts with an empty
    // value.
    eValue->SetText(QString());
    // The caret goes to the end of the expression, so added conditions are appended after it.
    eRes->SetSelStart(int(eRes->Text().size()));
    TrDBDlgBaseForm::DoShow();
    FocusValueEditor();
}

// ---- field, comparison and value ----------------------------------------------------------------

bool TrDBFilterForm::SelectField(const QString& FieldName)
{
    // Matches the name column without regard to case and stops at the first match. On no match the
    // current row and editors stay as they were and false is returned.
    for (int r = 0; r < sgPol->RowCount(); ++r)
        if (sgPol->Cells(1, r).compare(FieldName, Qt::CaseInsensitive) == 0) {
            sgPol->SetRow(r);
            FieldChanged();
            return true;
        }
    return false;
}

void TrDBFilterForm::SelectSign(int Row)
{
    if (Row >= 0 && Row < sgSign->RowCount())
        sgSign->SetRow(Row);
    RefreshValueEditors();
}

// Kind 1 means text (including no field found), 2 means a number or date, and 3 means a boolean.
// The sign rows are rebuilt only when the kind changes, so moving between two text fields keeps
// the chosen comparison.
void TrDBFilterForm::FieldChanged()
{
    TDataSet* ds = DataSet();
    const QString name = sgPol->Cells(1, sgPol->Row());
    FSelFld = ds && !name.isEmpty() ? ds->FindField(name) : nullptr;
    const int kind = !FSelFld ? 1 : FSelFld->DataType() == ftBoolean ? 3 : IsValueField(FSelFld) ? 2 : 1;
    if (kind != FSelFldType) {
        // The first two text rows both use LIKE. MakeCondition turns row 0 into "contains" and row
        // 1 into "begins with" through the placement of wildcards. Each operator list must have at
        // least as many entries as its caption list.
        static const QStringList textOps = {QStringLiteral("LIKE"), QStringLiteral("LIKE"), QStringLiteral("="), QStringLiteral("<>"),
                                            QStringLiteral(">"),    QStringLiteral(">="),   QStringLiteral("<"), QStringLiteral("<=")};
        static const QStringList valueOps = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                                             QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(" - ")};
        const QStringList& captions = kind == 1 ? dbctltxt::TextSigns : dbctltxt::ValueSigns;
        const QStringList& ops = kind == 1 ? textOps : valueOps;
        // A boolean field gets only the first two value rows, "=" and "<>".
        const int rows = kind == 3 ? 2 : int(captions.size());
        sgSign->SetRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            sgSign->SetCells(0, r, captions[r]);
            // For Advantage datasets, text rows 0 and 1 show "$" instead of LIKE, matching the
            // containment form that MakeCondition builds.
            sgSign->SetCells(1, r, kind == 1 && r < 2 && FAdvantage ? QStringLiteral("$") : ops[r]);
        }
        sgSign->SetRow(0);
        FSelFldType = kind;
    }
    RefreshValueEditors();
}

void TrDBFilterForm::RefreshValueEditors()
{
    // Number and date come from the field itself, while boolean comes from the stored kind. A
    // field that is none of these gets the text box.
    const bool number = FSelFld && dynamic_cast<TNumericField*>(FSelFld);
    const bool date = FSelFld && IsDateTimeField(FSelFld);
    const bool boolean = FSelFldType == 3;
    const bool text = !number && !date && !boolean;
    // A range needs a number or date field with row 6 selected. Only then are the second editor,
    // the period bar and the "to" label shown, and the first label switches to "from".
    const bool between = (number || date) && sgSign->Row() == RowBetween;
    eValue->SetVisible(text);
    lblClearHist->SetVisible(text);
    eValNum1->SetVisible(number);
    eValNum2->SetVisible(number && between);
    eValDate1->SetVisible(date);
    eValDate2->SetVisible(date && between);
    ToolBarPeriod->SetVisible(date && between);
    ToolBarPeriod->SetButtonWidth(130);  // lays the shown button out again
    rbValTrue->SetVisible(boolean);
    rbValFalse->SetVisible(boolean);
    lValue2->SetVisible(between);
    lValue1->SetCaption(between ? dbctltxt::ValueFrom : dbctltxt::ValueLabel);
}

void TrDBFilterForm::AddTextToFieldList(const QString& Caption, const QString& Name)
{
    // The single empty placeholder row is reused. For example, 1 empty row gives a write to row 0
    // with the count kept at 1, while 3 filled rows give a write to row 3 with the count raised to
    // 4.
    int r = sgPol->RowCount();
    if (r == 1 && sgPol->Cells(1, 0).isEmpty())
        r = 0;
    sgPol->SetRowCount(r + 1);
    sgPol->SetCells(0, r, Caption);
    sgPol->SetCells(1, r, Name);
}

void TrDBFilterForm::AddTextToValueList(const QString& Text)
{
    // A text already in the list, in any case, is not added again. The typed text is saved and put
    // back, because replacing the items can change it.
    for (const QString& s : eValue->Items())
        if (s.compare(Text, Qt::CaseInsensitive) == 0)
            return;
    const QString keep = eValue->Text();
    eValue->SetItems(eValue->Items() << Text);
    eValue->SetText(keep);
}

void TrDBFilterForm::SortValueList()
{
    QStringList items = eValue->Items();
    // A stable sort, so items that collate as equal keep their order.
    std::stable_sort(items.begin(), items.end(), [](const QString& A, const QString& B) { return CollateTexts(A, B, true) < 0; });
    const QString keep = eValue->Text();
    eValue->SetItems(items);
    eValue->SetText(keep);
}

// ---- building the expression --------------------------------------------------------------------

QString TrDBFilterForm::ValueHook(const QString& Text, int EventId)
{
    // Without a global event handler the text is returned unchanged. Otherwise the handler may
    // rewrite it through the variant. The shown calls pass 1 for a single value and 2 for a whole
    // condition.
    if (!ParioCompConfig.Global_OnParioCompGeneralEvent)
        return Text;
    QVariant v(Text);
    ParioCompConfig.Global_OnParioCompGeneralEvent(this, EventId, FSelFld, nullptr, v);
    return v.toString();
}

// Requires FSelFld to be set, which AddCondition checks. The quote is an apostrophe only for
// fields that IsApostrField accepts.
QString TrDBFilterForm::MakeCondition()
{
    TDataSet* ds = DataSet();
    const int sign = sgSign->Row();
    const QString quote = IsApostrField(FSelFld) ? QStringLiteral("'") : QString();
    const QString F = GetQuotedFieldName(FSelFld->FieldName());
    const bool number = dynamic_cast<TNumericField*>(FSelFld) != nullptr;
    const bool date = IsDateTimeField(FSelFld);
    if ((number || date) && sign == RowBetween) {
        const QString from = ValueHook(number ? GetNumericFieldFilterValue(eValNum1->Value()) : GetDateFieldFilterValue(eValDate1->Date()), 1);
        const QString to = ValueHook(number ? GetNumericFieldFilterValue(eValNum2->Value()) : GetDateFieldFilterValue(eValDate2->Date()), 1);
        // In a range, number ends go unquoted and date ends in apostrophes. Each end passes
        // through the value hook on its own.
        return MakeFilterBetweenCond(F, from, to, number ? QString() : QStringLiteral("'"));
    }
    // The Advantage text form for rows 0 and 1 is "(" quote value quote " $ " field ")", which
    // tests whether the value occurs in the field.
    if (FSelFldType == 1 && sign < 2 && FAdvantage)
        return QStringLiteral("(") + quote + FilterQuotedValue(ValueHook(eValue->Text(), 1), quote) + quote + QStringLiteral(" $ ") + F +
               QStringLiteral(")");
    QString value, op = sgSign->Cells(1, sign), N;
    if (number) {
        value = GetNumericFieldFilterValue(eValNum1->Value());
    } else if (date) {
        value = GetDateFieldFilterValue(eValDate1->Date());
    } else if (FSelFldType == 3) {
        // The boolean value is BooleanString[1] for Yes and BooleanString[0] for No.
        const QString* b = ParioCompConfig.rDBFilterCfg.BooleanString;
        value = rbValTrue->Checked() ? b[1] : b[0];
    } else {
        value = eValue->Text();
        // The wildcard comes from the dataset. Row 0 wraps the value on both sides ("abc" becomes
        // wildcard + abc + wildcard), and row 1 appends one, so rows 0 and 1 use the dataset's
        // LIKE operator instead of the grid's text.
        const QString wild(GetFilterWildCardChar(ds, false));
        if (sign == 0)
            value = wild + value + wild;
        else if (sign == 1)
            value += wild;
        if (sign < 2)
            op = GetFilterLikeOperator(ds, false);
        // For a memo field in a client dataset, "=" and "<>" become LIKE and NOT LIKE. The " NOT "
        // goes in front of the field name, and the value gets no wildcards.
        if (IsMemoField(FSelFld) && IsClientDataset(ds) && (sign == 2 || sign == 3)) {
            op = GetFilterLikeOperator(ds, false);
            if (sign == 3)
                N = QStringLiteral(" NOT ");
        }
    }
    // The value passes through the hook here, and AddCondition passes the whole condition through
    // it again.
    return MakeFilterCond(N + F, op, FilterQuotedValue(ValueHook(value, 1), quote), quote);
}

void TrDBFilterForm::AddCondition(bool AndOk)
{
    // Nothing happens while no field is selected.
    if (!FSelFld)
        return;
    // 1.
    const QString typed = eValue->Text().trimmed();
    // A new typed value joins the history list, which is then kept sorted. Duplicates in any case
    // are skipped, and hidden text boxes are ignored.
    if (eValue->Visible() && !typed.isEmpty() && !eValue->Items().contains(typed, Qt::CaseInsensitive)) {
        AddTextToValueList(typed);
        SortValueList();
    }
    // 3.
    if (AndOk)
        eRes->Clear();
    // A joiner goes in only when some text is already there. Like the condition, it goes in at the
    // caret, replacing any selection.
    if (!eRes->Text().trimmed().isEmpty())
        InsertText(rgAndOr->ItemIndex() == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    // 4.-6.
    InsertText(ValueHook(MakeCondition(), 2));
    eValue->SetText(QString());
    if (sgPol->CanFocus())
        sgPol->SetFocus();
    // The filter is applied at once. If the dataset refuses the text, the dialog stays open and
    // the earlier filter is restored.
    if (AndOk)
        OkClick();
}

void TrDBFilterForm::InsertText(const QString& Text)
{
    // Replaces the memo's selection, or inserts at the caret when nothing is selected.
    eRes->SetSelText(Text);
}

void TrDBFilterForm::ExpressionChanged()
{
    btTest->SetEnabled(true);
    lTest->SetCaption(QString());
}

// ---- applying -----------------------------------------------------------------------------------

bool TrDBFilterForm::SetFilter(bool TestOnly)
{
    TDataSet* ds = DataSet();
    // 1.
    try {
        // The case option is set before the text. A failure to set it is ignored, and the text is
        // still applied.
        TFilterOptions o = ds->FilterOptions();
        ds->SetFilterOptions(chCase->Checked() ? o & ~TFilterOptions(foCaseInsensitive) : o | foCaseInsensitive);
    } catch (const std::exception&) {
    }
    // 2.
    QString text = eRes->Text().trimmed();
    // Removes every double quote in the text, including any inside values.
    if (cbDelQuotes->Checked())
        text.remove(QLatin1Char('"'));
    // 3.
    const bool ok = ::SetFilterString(ds, text, true);
    // An accepted empty text also clears the dataset's filter.
    if (ok && text.isEmpty())
        ds->SetFilter(QString());
    // 4.
    if (TestOnly || !ok)
        return ok;
    // 5.
    if (chShowRecCount->Checked()) {
        int count = 0;
        // Counts the records by visiting them through ScanAllRecords, and "%d" in the message is
        // replaced with the count.
        ScanAllRecords(ds, [&](TDataSet*, int, bool&) { ++count; }, true, false, true);
        DlgI(QString(dbctltxt::SelectedRecords).replace(QStringLiteral("%d"), QString::number(count)));
    }
    // 6. The grid marks the columns the expression filters by.
    if (auto* g = dynamic_cast<TrDBGrid*>(GDS))
        TrDBGridColumnFilters::Of(g)->RefreshFilteredFieldNames();
    return true;
}

namespace {

// The dataset's filter as it stood, put back after a test or a refused
// expression: a refused text is stored while the filter is switched off, and
// would replace the text kept behind the switch. The filter goes off before
// the old text comes back: a filtered dataset applies a text at once, and the
// text kept behind a switched-off filter may be one the dataset refused.
class TKeptFilter {
public:
    // With a grid, its marks of the filtered fields go back too: a tested
    // expression marks its own fields.
    explicit TKeptFilter(TDataSet* DS, TrDBGrid* Grid = nullptr)
        : FDS(DS), FGrid(Grid), FOptions(DS->FilterOptions()), FFilter(DS->Filter()), FFiltered(DS->Filtered()),
          FMarks(Grid ? Grid->FilteredFieldNames() : QString())
    {
    }
    void Restore() const
    {
        // The order follows the class comment: switch off, set options and text, then switch back
        // on only if the filter was on.
        FDS->SetFiltered(false);
        FDS->SetFilterOptions(FOptions);
        FDS->SetFilter(FFilter);
        if (FFiltered)
            FDS->SetFiltered(true);
        if (FGrid)
            FGrid->SetFilteredFieldNames(FMarks);
    }

private:
    TDataSet* FDS;
    TrDBGrid* FGrid;
    TFilterOptions FOptions;
    QString FFilter;
    bool FFiltered;
    QString FMarks;
};

}  // namespace

void TrDBFilterForm::TestClick()
{
    TDataSet* ds = DataSet();
    // The earlier filter is captured before the test text is applied. Every path, including an
    // exception that is rethrown, puts it back, so a test never leaves its filter in force.
    const TKeptFilter kept(ds, dynamic_cast<TrDBGrid*>(GDS));
    bool ok = false;
    try {
        ok = SetFilter(true);
        if (ok)
            lTest->SetCaption(dbctltxt::AllOk + QStringLiteral(" ")
                              + QString(dbctltxt::SelectedRecords).replace(QStringLiteral("%d"), QString::number(ds->RecordCount())));
    } catch (...) {
        kept.Restore();
        throw;
    }
    // A passing test disables Test until the next change. A failing one clears the result label.
    if (ok)
        btTest->SetEnabled(false);
    else
        lTest->SetCaption(QString());
    kept.Restore();
}

void TrDBFilterForm::OkClick()
{
    // No grid is passed, because SetFilter changes the column marks only after the dataset accepts
    // the text. A refusal therefore leaves them untouched.
    const TKeptFilter kept(DataSet());
    if (SetFilter(false))
        SetModalResult(mrOk);
    else
        kept.Restore();
}

// ---- files --------------------------------------------------------------------------------------

void TrDBFilterForm::LoadConditions(const QString& FileName)
{
    QFile f(FileName);
    // A file that cannot be opened shows its error and leaves the expression as it was.
    if (!f.open(QIODevice::ReadOnly)) {
        DlgE(f.errorString());
        return;
    }
    // A file the Windows program wrote is in its 8-bit code page, without a mark.
    eRes->SetText(DecodeTextBytes(f.readAll()).trimmed());
}

void TrDBFilterForm::SaveConditions(const QString& FileName)
{
    QFile f(FileName);
    // The expression is written as UTF-8 and the file is truncated first. An open or write failure
    // shows the file's error.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(eRes->Text().toUtf8()) < 0) {
        DlgE(f.errorString());
        return;
    }
}

// ---- period menu --------------------------------------------------------------------------------

void TrDBFilterForm::SetPeriod(TFilterPeriodKind Kind, int N)
{
    // FilterPeriod works out the period from today's date, and both editors get the start of their
    // day.
    const auto [from, to] = FilterPeriod(Kind, N, DateTimeToQDateTime(Date()).date());
    eValDate1->SetDate(QDateTimeToDateTime(QDateTime(from, QTime())));
    eValDate2->SetDate(QDateTimeToDateTime(QDateTime(to, QTime())));
}

void TrDBFilterForm::BuildPeriodMenu()
{
    pmPeriod = BuildFilterPeriodMenu(this, QStringLiteral("Other"), [this](TFilterPeriodKind Kind, int N) { SetPeriod(Kind, N); });
    // The builder names every item; the dialog keeps its own pointer to each.
#define PERIOD_ITEM(N) {#N, &TrDBFilterForm::N}
    // Pairs each menu item's name with the member that should point at it. A name FindComponent
    // does not find leaves that member null.
    static const struct {
        const char* Name;
        TMenuItem* TrDBFilterForm::*Item;
    } items[] = {
        PERIOD_ITEM(rDay1), PERIOD_ITEM(rDay2), PERIOD_ITEM(rDay3),
        PERIOD_ITEM(aDay1), PERIOD_ITEM(aDay2),
        PERIOD_ITEM(rWeek1), PERIOD_ITEM(rWeek2), PERIOD_ITEM(rWeek3),
        PERIOD_ITEM(rMonth1), PERIOD_ITEM(rMonth2), PERIOD_ITEM(rMonth3),
        PERIOD_ITEM(aMonth1), PERIOD_ITEM(aMonth2), PERIOD_ITEM(aMonth3), PERIOD_ITEM(aMonth4), PERIOD_ITEM(aMonth5), PERIOD_ITEM(aMonth6), PERIOD_ITEM(aMonth7), PERIOD_ITEM(aMonth8), PERIOD_ITEM(aMonth9), PERIOD_ITEM(aMonth10), PERIOD_ITEM(aMonth11), PERIOD_ITEM(aMonth12),
        PERIOD_ITEM(rQuarter1), PERIOD_ITEM(rQuarter2), PERIOD_ITEM(rQuarter3),
        PERIOD_ITEM(aQuarter1), PERIOD_ITEM(aQuarter2), PERIOD_ITEM(aQuarter3), PERIOD_ITEM(aQuarter4),
        PERIOD_ITEM(rHalf1), PERIOD_ITEM(rHalf2), PERIOD_ITEM(rHalf3),
        PERIOD_ITEM(aHalf1), PERIOD_ITEM(aHalf2),
        PERIOD_ITEM(rYear1), PERIOD_ITEM(rYear2), PERIOD_ITEM(rYear3),
        PERIOD_ITEM(aYear1), PERIOD_ITEM(aYear2), PERIOD_ITEM(aYear3), PERIOD_ITEM(aYear4), PERIOD_ITEM(aYear5), PERIOD_ITEM(aYear6), PERIOD_ITEM(aYear7), PERIOD_ITEM(aYear8), PERIOD_ITEM(aYear9), PERIOD_ITEM(aYear10), PERIOD_ITEM(aYear11),
        PERIOD_ITEM(rOther1), PERIOD_ITEM(rOther2), PERIOD_ITEM(rOther3), PERIOD_ITEM(rOther4), PERIOD_ITEM(rOther5), PERIOD_ITEM(rOther6), PERIOD_ITEM(rOther7), PERIOD_ITEM(rOther8),
    };
#undef PERIOD_ITEM
    for (const auto& i : items)
        this->*i.Item = static_cast<TMenuItem*>(FindComponent(QLatin1String(i.Name)));
}

bool FilterRec(TComponent* GridOrDataSet, bool Sorted)
{
    // Without a linked, active dataset no dialog is shown and false is returned.
    if (!IsLinkedAndActive(GridOrDataSet))
        return false;
    auto* f = new TrDBFilterForm(GetActiveOwner());
    f->GDS = GridOrDataSet;
    TDataSet* ds = GetDataSet(GridOrDataSet);
    // The dialog starts from the dataset's current filter text, greyed when the filter is switched
    // off.
    f->ShowExpression(ds->Filter(), ds->Filtered());
    f->cbDelQuotes->SetVisible(ParioCompConfig.rDBFilterCfg.ShowDelQuotes);
    // A hidden quote box is also unticked, so quotes are never removed without the option being
    // shown.
    if (!ParioCompConfig.rDBFilterCfg.ShowDelQuotes)
        f->cbDelQuotes->SetChecked(false);
    f->Sorted = Sorted;
    // True only when OkClick applied an accepted filter. The form is freed on every path after the
    // modal show.
    const bool ok = f->ShowModal() == mrOk;
    FreeF(f);
    return ok;
}

// Both typed overloads forward to the component version.
bool FilterRec(TCustomDBGrid* Grid, bool Sorted) { return FilterRec(static_cast<TComponent*>(Grid), Sorted); }

bool FilterRec(TDataSet* DataSet, bool Sorted) { return FilterRec(static_cast<TComponent*>(DataSet), Sorted); }

namespace rdbfilterform {

// These wrappers forward unchanged to the global functions of the same names.
bool SetFilterString(TDataSet* DataSet, const QString& Filter, bool ShowError)
{
    return ::SetFilterString(DataSet, Filter, ShowError);
}

bool FilterBySel(TCustomDBGrid* Grid, TFilterJoin Join) { return ::FilterBySel(Grid, Join); }

}  // namespace rdbfilterform
