/*
 * Keeps named filters per grid in the global property file and shows the dialog that lists them.
 * The grid sgFilter holds them in three columns (mark, name, condition), with row 0 as titles.
 * ReadStore fills it from the section StoreKey builds from the grid's owner and name, and
 * SaveStore writes it back. The entry points either show the dialog modally (LoadFilter) or,
 * through WithDialog, work on the open dialog of the same grid or on a hidden one made and freed
 * for the call. The file-scope pointer rDBFilterSaverForm is set only by LoadFilter and cleared by
 * the destructor.
 */
#include "components/dbcontrols/rDBFilterSaver.h"

#include "components/dbcontrols/DlgControls.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/dbcontrols/StringGridCellsStore.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"

namespace {

// The characters that may stand beside a field name for it to count as a name. Brackets are not
// among them because PresetFilterName removes them before it searches.
bool IsNameBoundary(QChar C) { return C == QLatin1Char(' ') || C == QLatin1Char('<') || C == QLatin1Char('=') || C == QLatin1Char('>'); }

// Replaces the first occurrence of Name in S by Label when it stands as a
// name outside quotes; true when it did.
bool ReplaceFirstName(QString& S, const QString& Name, const QString& Label)
{
    // Only the first case-insensitive occurrence is tested. If that one fails the checks below,
    // later occurrences are not tried, so for field Amount in "Note='Amount' AND Amount>5" nothing
    // is replaced.
    const int at = int(S.indexOf(Name, 0, Qt::CaseInsensitive));
    if (at < 0)
        return false;
    // An odd number of single quotes before the match means it lies inside a quoted value.
    if (S.left(at).count(QLatin1Char('\'')) % 2 != 0)
        return false;
    const int end = at + int(Name.size());
    // A match inside a longer word is refused: field "Id" in "Kid=1" has 'K' before it.
    if (at > 0 && !IsNameBoundary(S[at - 1]))
        return false;
    if (end < S.size() && !IsNameBoundary(S[end]))
        return false;
    S.replace(at, Name.size(), Label);
    return true;
}

// The dialog while one exists (the entry points without a window use it).
TrDBFilterSaverForm* rDBFilterSaverForm = nullptr;

// Runs Work on the open dialog, or on a hidden one made for the call.
template <class F>
auto WithDialog(TrDBGrid* Grid, F Work)
{
    // The open dialog counts only when it serves this very grid; its rows in memory are then what
    // Work sees.
    if (rDBFilterSaverForm && rDBFilterSaverForm->G == Grid)
        return Work(rDBFilterSaverForm);
    // The hidden dialog is never shown and is freed once Work has answered.
    auto* f = new TrDBFilterSaverForm(GetActiveOwner());
    f->G = Grid;
    auto result = Work(f);
    FreeF(f);
    return result;
}

}  // namespace

QString PresetFilterName(TDataSet* Dataset)
{
    // Without a dataset the proposal is empty.
    if (!Dataset)
        return QString();
    QString s = Dataset->Filter();
    // With the brackets gone, a name that followed '(' or preceded ')' meets a boundary or the
    // string's end.
    s.remove(QLatin1Char('('));
    s.remove(QLatin1Char(')'));
    bool replaced = true;
    // A label that holds its own field name would replace for ever: the
    // passes are bounded.
    for (int pass = 0; replaced && pass < 101; ++pass) {
        replaced = false;
        for (int i = 0; i < Dataset->FieldCount(); ++i) {
            const TField* f = Dataset->Fields()[i];
            // A field whose label equals its name is skipped and never counts as a replacement.
            if (f->DisplayLabel() != f->FieldName())
                replaced = ReplaceFirstName(s, f->FieldName(), f->DisplayLabel()) || replaced;
        }
    }
    return s;
}

// ---- the dialog ----------------------------------------------------------------------------------

TrDBFilterSaverForm::TrDBFilterSaverForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBFilterSaverForm"));
    SetCaption(dbctltxt::StoredFiltersCaption);
    Constraints.MinWidth = 310;
    Constraints.MinHeight = 250;
    SetClientWidth(400);
    SetClientHeight(266);
    sgFilter = PlaceControl<TrStringGridEd>(this, this, 8, 8, 384, 214);
    SetUpDialogListGrid(sgFilter, 3);
    sgFilter->SetCells(ColName, 0, dbctltxt::FilterNameTitle);
    sgFilter->SetCells(ColCondition, 0, dbctltxt::FilterConditionTitle);
    // The mark column is filled only by MarkActiveFilter, so the user cannot type in it.
    sgFilter->Columns()->Items(ColMark)->SetAlignment(taCenter);
    sgFilter->Columns()->Items(ColMark)->ReadOnly = true;
    sgFilter->SetColWidths(ColMark, 15);
    sgFilter->SetColWidths(ColName, 115);
    sgFilter->SetColWidths(ColCondition, 236);
    sgFilter->SetLeftCol(0);
    GridsPropSave = NewCellsSaver(this, QStringLiteral("GridsPropSave"));
    // A double click applies the row and leaves the dialog open; the Use button applies it and
    // closes.
    sgFilter->OnDblClick = [this](TComponent*) { UseSelected(false); };
    btUse = PlaceControl<TrButton>(this, this, 8, 232, 90, 27, dbctltxt::UseFilter);
    btUse->Font()->SetStyle(fsBold);
    btUse->SetHint(dbctltxt::SetSelectedFilterHint);
    btUse->OnClick = [this](TComponent*) { UseSelected(true); };
    btDel = PlaceControl<TrButton>(this, this, 104, 232, 90, 27, dbctltxt::DeleteGroup);
    btDel->SetHint(dbctltxt::DeleteSelectedFilterHint);
    btDel->OnClick = [this](TComponent*) { DeleteSelected(); };
    btClose = PlaceControl<TrButton>(this, this, 302, 232, 90, 27, dbctltxt::Close);
    SetButtonGlyph(btClose, dgClose);
    btClose->SetHint(dbctltxt::CloseHint);
    btClose->SetCancel(true);
    // Closing ends the modal loop with mrCancel, but LoadFilter reads mRes, which an earlier apply
    // may already have set to mrOk.
    btClose->SetModalResult(mrCancel);
    AnchorAroundGrowing(this, sgFilter);
    FormCreate(this);
}

TrDBFilterSaverForm::~TrDBFilterSaverForm()
{
    if (rDBFilterSaverForm == this)
        rDBFilterSaverForm = nullptr;
}

QString TrDBFilterSaverForm::StoreKey() const
{
    const TComponent* owner = G ? G->Owner() : nullptr;
    // For example, owner "MainForm" and grid "Grid1" give "rDBFilterSaverForm.MainForm.Grid1". A
    // missing grid or owner leaves its part empty.
    return QStringLiteral("rDBFilterSaverForm.%1.%2").arg(owner ? owner->Name() : QString(), G ? G->Name() : QString());
}

bool TrDBFilterSaverForm::ReadStore()
{
    TPropSaveFile* file = GetGlobal_PropSaveFile();
    if (!file || !G)
        return false;
    ReadStrGridCells(GridsPropSave, file, StoreKey(), sgFilter);
    // The stored titles are the ones of the language that wrote them.
    sgFilter->SetCells(ColName, 0, dbctltxt::FilterNameTitle);
    sgFilter->SetCells(ColCondition, 0, dbctltxt::FilterConditionTitle);
    // At least one data row stays even when nothing was stored, so row 1 can be edited and
    // AddFilter can test it as the blank row.
    sgFilter->SetRowCount(std::max(2, sgFilter->RowCount()));
    return true;
}

bool TrDBFilterSaverForm::SaveStore()
{
    TPropSaveFile* file = GetGlobal_PropSaveFile();
    if (!file || !G)
        return false;
    DelStrGridCells(file, StoreKey(), sgFilter->ColCount());
    SaveStrGridCells(GridsPropSave, file, StoreKey(), sgFilter);
    return true;
}

// Row 0 holds the titles, so it is not counted.
int TrDBFilterSaverForm::FilterRowCount() const { return sgFilter->RowCount() - 1; }
QString TrDBFilterSaverForm::FilterName(int Row) const { return sgFilter->Cells(ColName, Row); }
QString TrDBFilterSaverForm::FilterCondition(int Row) const { return sgFilter->Cells(ColCondition, Row); }
QString TrDBFilterSaverForm::Mark(int Row) const { return sgFilter->Cells(ColMark, Row); }

void TrDBFilterSaverForm::SelectRow(int Row)
{
    // The title row and rows out of range are ignored.
    if (Row >= 1 && Row < sgFilter->RowCount())
        sgFilter->SetRow(Row);
}

void TrDBFilterSaverForm::MarkActiveFilter()
{
    TDataSet* ds = G ? G->DataSet() : nullptr;
    const QString active = ds ? ds->Filter() : QString();
    for (int r = 1; r < sgFilter->RowCount(); ++r)
        sgFilter->SetCells(ColMark, r, ds && FilterCondition(r) == active ? QStringLiteral("+") : QString());
}

void TrDBFilterSaverForm::AddFilter(const QString& Name, const QString& Condition)
{
    // The list is read from the file first, so rows edited in an open dialog but not yet saved are
    // replaced by the stored ones.
    ReadStore();
    // After ReadStore there is always a row 1. A single row with a blank name and condition is
    // filled rather than a new one appended.
    const bool blankOnly = FilterRowCount() == 1 && FilterName(1).trimmed().isEmpty() && FilterCondition(1).trimmed().isEmpty();
    if (!blankOnly)
        sgFilter->SetRowCount(sgFilter->RowCount() + 1);
    const int last = sgFilter->RowCount() - 1;
    sgFilter->SetCells(ColMark, last, QString());
    sgFilter->SetCells(ColName, last, Name);
    sgFilter->SetCells(ColCondition, last, Condition);
    SaveStore();
}

bool TrDBFilterSaverForm::UseSelected(bool Close)
{
    const int r = sgFilter->Row();
    TDataSet* ds = G ? G->DataSet() : nullptr;
    if (!ds || r < 1 || r >= sgFilter->RowCount())
        return false;
    // This commits a cell still being edited, so an edited condition is the one applied.
    sgFilter->UpdateText();
    const bool ok = SetFilterString(ds, FilterCondition(r), true);
    MarkActiveFilter();
    // mRes becomes mrOk even when the filter could not be set; the caller gets that failure only
    // through the return value.
    mRes = mrOk;
    if (Close)
        SetModalResult(mrOk);
    return ok;
}

void TrDBFilterSaverForm::DeleteSelected()
{
    const int sel = sgFilter->Row();
    if (sel < 1 || sel >= sgFilter->RowCount() || DlgQ(dbctltxt::DeleteSelectedRecord) != mrYes)
        return;
    const int last = sgFilter->RowCount() - 1;
    // Only the name and condition shift up; the mark column is recomputed at the end. For example,
    // with rows 1 to 3, deleting row 2 copies row 3 into it, blanks row 3, drops the count to 3
    // and selects row 2.
    for (int c : {ColName, ColCondition}) {
        for (int r = sel; r < last; ++r)
            sgFilter->SetCells(c, r, sgFilter->Cells(c, r + 1));
        sgFilter->SetCells(c, last, QString());
    }
    // Removing the only filter leaves one blank row rather than none.
    if (FilterRowCount() > 1)
        sgFilter->SetRowCount(sgFilter->RowCount() - 1);
    sgFilter->SetRow(std::min(sel, sgFilter->RowCount() - 1));
    MarkActiveFilter();
}

void TrDBFilterSaverForm::DoShow()
{
    FormShow(this);
    // Read first: the configured drawing style stands over the stored one.
    ReadStore();
    sgFilter->SetDrawingStyle(ParioCompConfig.rDBToolCfg.rDlg_GridDrawingStyle);
    MarkActiveFilter();
    // Each showing starts as "nothing applied".
    mRes = mrCancel;
    TrDBDlgBaseForm::DoShow();
}

void TrDBFilterSaverForm::DoHide()
{
    // Edits made in the dialog are committed and written whenever it hides.
    sgFilter->UpdateText();
    SaveStore();
    TrDBDlgBaseForm::DoHide();
}

void TrDBFilterSaverForm::DoClose(TCloseAction& Action)
{
    FormClose(this, Action);
    TrDBDlgBaseForm::DoClose(Action);
}

// ---- entry points --------------------------------------------------------------------------------

void SaveFilter(TrDBGrid* Grid)
{
    TDataSet* ds = Grid ? Grid->DataSet() : nullptr;
    // Nothing happens without a dataset or a property file to store into.
    if (!ds || !GetGlobal_PropSaveFile())
        return;
    QString name = PresetFilterName(ds);
    // The proposal can be edited; cancelling the input stores nothing.
    if (!InputStr(dbctltxt::Input, dbctltxt::FilterNameTitle + QLatin1Char(':'), name))
        return;
    WithDialog(Grid, [&](TrDBFilterSaverForm* f) {
        // The condition stored is the dataset's filter text as it stands, not the name shown to
        // the user.
        f->AddFilter(name, ds->Filter());
        return true;
    });
}

bool LoadFilter(TrDBGrid* Grid)
{
    if (!Grid || !Grid->DataSet())
        return false;
    auto* f = new TrDBFilterSaverForm(GetActiveOwner());
    f->G = Grid;
    // This registers the dialog so that WithDialog calls made while it is shown use it and its
    // grid rows.
    rDBFilterSaverForm = f;
    f->ShowModal();
    // True also when a filter was applied by double click and the dialog was then closed with
    // Close.
    const bool applied = f->mRes == mrOk;
    FreeF(f);
    return applied;
}

bool LoadFilterNames(TrDBGrid* Grid, QStringList& List)
{
    List.clear();
    if (!Grid || !GetGlobal_PropSaveFile())
        return false;
    return WithDialog(Grid, [&](TrDBFilterSaverForm* f) {
        // Only a hidden dialog made for the call reads the file; the open one is taken with the
        // rows it shows.
        if (f != rDBFilterSaverForm)
            f->ReadStore();
        for (int r = 1; r < f->sgFilter->RowCount(); ++r)
            if (!f->FilterName(r).trimmed().isEmpty())
                List << f->FilterName(r);
        return true;
    });
}

bool LoadFilterNames(TrDBGrid* Grid, TStrings* List)
{
    QStringList names;
    // The list is cleared even when the names cannot be read.
    if (List)
        List->Clear();
    if (!LoadFilterNames(Grid, names) || !List)
        return false;
    for (const QString& name : names)
        List->Add(name);
    return true;
}

bool ActiveFilterName(TrDBGrid* Grid, const QString& FilterName)
{
    if (!Grid || !Grid->DataSet() || !GetGlobal_PropSaveFile())
        return false;
    return WithDialog(Grid, [&](TrDBFilterSaverForm* f) {
        if (f != rDBFilterSaverForm)
            f->ReadStore();
        bool result = false;
        // The loop does not stop at the first match: each row of that name is applied in turn and
        // the last answer is kept. When no name matches, the answer is false.
        for (int r = 1; r < f->sgFilter->RowCount(); ++r)
            if (SameText(f->FilterName(r), FilterName))
                result = SetFilterString(Grid->DataSet(), f->FilterCondition(r), true);
        return result;
    });
}
