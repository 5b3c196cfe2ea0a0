/*
 * The sort dialog of a data grid, kept in grSort. Row 0 is the header, rows 1 to count-2 hold one
 * criterion each (a field caption and a "1" or empty descending flag), and the last row, numbered
 * "*", is the empty row where a new criterion is picked. LoadFromGrid fills the parallel lists FN
 * (field names) and FL (captions) and copies in the grid's present sort. TrySort maps the captions
 * back to names for ChangeGridSort. Saved sorts live in numbered slots of the global property
 * file: PSSaveSort and GridsPropSave1 write or read grSort and a name under SortSection(SaveIdx),
 * so SaveIdx has to be set before either runs.
 */
#include "components/dbcontrols/rDBSortForm2.h"

#include "components/dbcontrols/DlgControls.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/grid/TGridsPropSave.h"
#include "components/grid/TPropSaveMain.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/rdbtool.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/rtl/StringList.h"
#include "components/base/rListBoxes.h"
#include "platform/ui/StdCtrls.h"
#include "components/dbcontrols/StringGridCellsStore.h"
#include "components/grid/TPropSaveFile.h"
#include "resources/DBControlsTexts.h"
#include "platform/database/Collation.h"

namespace {

// Column indices of grSort: the row number (or "*"), the field caption chosen from a pick list,
// and the descending checkbox.
constexpr int ColNo = 0, ColField = 1, ColDesc = 2;

}  // namespace

TrDBSortForm2::TrDBSortForm2(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBSortForm2"));
    SetCaption(dbctltxt::SortCaption);
    // Its own smallest size first: the base dialog's is taller than this one.
    Constraints.MinWidth = 520;
    Constraints.MinHeight = 264;
    SetClientWidth(514);
    SetClientHeight(235);
    BuildCriteriaGrid();
    BuildRowButtons();
    BuildSavedSorts();
    // Ok has no modal result of its own: btOkClick sets mrOk only when the sort is accepted, so a
    // refused sort leaves the dialog open.
    btOk = PlaceControl<TrButton>(this, this, 306, 202, 97, 25, dbctltxt::Ok);
    SetButtonGlyph(btOk, dgOk);
    btOk->SetDefault(true);
    btOk->SetHint(dbctltxt::UseSortingHint);
    btOk->OnClick = [this](TComponent*) { btOkClick(); };
    btCancel = PlaceControl<TrButton>(this, this, 409, 202, 97, 25, dbctltxt::Cancel);
    SetButtonGlyph(btCancel, dgCancel);
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetHint(dbctltxt::CancelHint);
    AnchorAroundGrowing(this, grSort);
    // Its place is read when shown and saved when closed, by the dialog itself.
    rDlgPropSave->PropSaveEvents = pseNone;
    FormCreate(this);
    OnActivate = [this](TComponent* S) { FormActivate(S); };
}

void TrDBSortForm2::SetUpSortSaver()
{
    PSSaveSort = new TPropSaveMain(this);
    PSSaveSort->SetName(QStringLiteral("PSSaveSort"));
    PSSaveSort->FormSavePos = false;
    PSSaveSort->PropSaveEvents = pseNone;
    PSSaveSort->SetPropSaveFile(GetGlobal_PropSaveFile());
    PSSaveSort->OnSaveProperties = [this](TPropSaveFile* F, const QString&) {
        F->WriteString(SortSection(SaveIdx), QStringLiteral("SortName"), SaveSortName);
    };
    GridsPropSave1 = NewCellsSaver(this, QStringLiteral("GridsPropSave1"));
    GridsPropSave1->SetPropSaveMain(PSSaveSort);
    GridsPropSave1->Components.Add(grSort->Name());
    GridsPropSave1->OnGetKeyString = [this](TComponent*, QString& Key) { Key = SortSection(SaveIdx); };
}

void TrDBSortForm2::BuildCriteriaGrid()
{
    PlaceControl<TLabel>(this, this, 8, 6, 200, 16, dbctltxt::SortingCriteria);
    grSort = PlaceControl<TrStringGridEd>(this, this, 8, 24, 262, 168);
    SetUpDialogListGrid(grSort, 3);
    grSort->SetName(QStringLiteral("grSort"));
    // It comes after SetName, because the cell saver records grSort by the name it has at that
    // moment.
    SetUpSortSaver();
    grSort->SetCells(ColField, 0, dbctltxt::SortField);
    grSort->SetCells(ColDesc, 0, dbctltxt::SortDescending);
    grSort->Columns()->Items(ColNo)->SetAlignment(taRightJustify);
    grSort->Columns()->Items(ColNo)->ReadOnly = true;
    grSort->Columns()->Items(ColField)->SetButtonStyle(sgbDropDownList);
    grSort->Columns()->Items(ColDesc)->SetButtonStyle(sgbCheckbox);
    // The widths after the columns, which set their own on creation.
    grSort->SetColWidths(ColNo, 15);
    grSort->SetColWidths(ColField, 153);
    grSort->SetColWidths(ColDesc, 69);
    grSort->SetLeftCol(0);
    // a field picked from the column's list, by mouse or by keys (the list
    // column takes no typing, so each text set here is a choice)
    grSort->OnSetEditText = [this](TComponent*, int ACol, int ARow, const QString&) {
        // Only the field column can grow the list; ticking the checkbox in the "*" row adds no
        // row.
        if (ACol == ColField)
            AddRowAfterChoice(ARow);
    };
}

// The saved sorts and the button that saves the criteria among them.
void TrDBSortForm2::BuildSavedSorts()
{
    btSave = PlaceControl<TrButton>(this, this, 308, 84, 30, 24);
    btSave->SetCaption(QStringLiteral(">>"));
    btSave->SetHint(dbctltxt::SaveSortingHint);
    PlaceControl<TLabel>(this, this, 344, 6, 160, 16, dbctltxt::SavedSorting);
    lbSavedSort = PlaceControl<TrListBox>(this, this, 344, 24, 162, 140);
    lbSavedSort->SetStyle(lbOwnerDrawFixed);
    btDelSort = PlaceControl<TrButton>(this, this, 344, 168, 26, 24);
    SetButtonGlyph(btDelSort, dgDeleteRow);
    btDelSort->SetHint(dbctltxt::DeleteRowHint);
    btDelSort->SetEnabled(false);
    btSave->OnClick = [this](TComponent*) { btSaveClick(); };
    lbSavedSort->OnClick = [this](TComponent*) {
        // Each item's object is a slot number, not a list position: the names are listed
        // alphabetically, so item 0 may hold slot 5.
        const int i = lbSavedSort->ItemIndex();
        btDelSort->SetEnabled(i >= 0);
        if (i >= 0)
            LoadSavedSort(int(reinterpret_cast<intptr_t>(lbSavedSort->Objects(i))));
    };
    // a double click applies the saved sort and leaves the dialog open
    lbSavedSort->OnDblClick = [this](TComponent*) {
        if (const int i = lbSavedSort->ItemIndex(); i >= 0) {
            LoadSavedSort(int(reinterpret_cast<intptr_t>(lbSavedSort->Objects(i))));
            TrySort();
        }
    };
    btDelSort->OnClick = [this](TComponent*) { DeleteSavedSort(); };
    // Without a global property file there is nowhere to save to.
    btSave->SetEnabled(GetGlobal_PropSaveFile() != nullptr);
    lbSavedSort->SetEnabled(GetGlobal_PropSaveFile() != nullptr);
}

// The buttons beside the criteria: move, delete and delete all.
void TrDBSortForm2::BuildRowButtons()
{
    struct TRowButton {
        TrButton*& Button;
        int Y;
        TrDlgGlyph Glyph;
        const QString& Hint;
        std::function<void()> Click;
    };
    // Button is a reference member, so assigning r.Button below sets btUp, btDown, btDel and
    // btDelAll themselves, even though the array is const.
    const TRowButton buttons[] = {
        {btUp, 24, dgMoveUp, dbctltxt::MoveUpHint, [this] { MoveRow(true); }},
        {btDown, 52, dgMoveDown, dbctltxt::MoveDownHint, [this] { MoveRow(false); }},
        {btDel, 84, dgDeleteRow, dbctltxt::DeleteRowHint, [this] { DeleteRow(); }},
        {btDelAll, 112, dgDeleteAll, dbctltxt::DeleteAllRowsHint, [this] { DeleteAllRows(); }},
    };
    for (const TRowButton& r : buttons) {
        r.Button = PlaceControl<TrButton>(this, this, 276, r.Y, 26, 24);
        SetButtonGlyph(r.Button, r.Glyph);
        r.Button->SetHint(r.Hint);
        // Click is copied into the handler because the array is local and is gone when this method
        // returns.
        r.Button->OnClick = [Click = r.Click](TComponent*) { Click(); };
    }
}

void TrDBSortForm2::DoClose(TCloseAction& Action)
{
    // The dialog's place is saved by hand here, since its saver was set to pseNone in the
    // constructor.
    TrDBDlgBaseForm::DoClose(Action);
    rDlgPropSave->SaveProperties();
    FormClose(this, Action);
}

void TrDBSortForm2::DoShow()
{
    FormShow(this);
    // The saved place and settings are read before the grid and the lists are filled, and the base
    // dialog is shown only at the end.
    rDlgPropSave->ReadProperties();
    grSort->SetDrawingStyle(ParioCompConfig.rDBToolCfg.rDlg_GridDrawingStyle);
    LoadFromGrid();
    LoadSavedSortNames();
    TrDBDlgBaseForm::DoShow();
}

void TrDBSortForm2::LoadFromGrid()
{
    // 2. Names and captions of the visible simple and memo columns.
    FN.clear();
    FL.clear();
    if (!rDBGrid)
        return;
    // Names and captions are fetched in two calls with the same filter and paired by index; a
    // missing caption falls back to the field's name.
    TStringList names, captions;
    const TGetFldDefs defs = FldDef(fdVisibleFieldOnly) | FldDef(fdSimpleField) | FldDef(fdMemoField);
    GetFldList(rDBGrid, &names, defs);
    GetFldList(rDBGrid, &captions, defs | FldDef(fdGetLabels));
    for (int i = 0; i < names.Count(); ++i) {
        FN << names[i];
        FL << (i < captions.Count() ? captions[i] : names[i]);
    }
    if (ParioCompConfig.rDBSortCfg.SortFieldList) {
        // A selection sort on the captions by collation, swapping FN at the same time so FN[i]
        // stays the name of FL[i]. For example, captions "Town", "Name" with names TOWN, NAME
        // become "Name", "Town" and NAME, TOWN.
        for (int i = 0; i < FL.size(); ++i) {
            int min = i;
            for (int j = i + 1; j < FL.size(); ++j)
                if (CollateTexts(FL[j], FL[min], true) < 0)
                    min = j;
            FL.swapItemsAt(i, min);
            FN.swapItemsAt(i, min);
        }
    }
    // The pick list holds captions, so the field cells hold captions and never names.
    grSort->Columns()->Items(ColField)->PickList = FL;
    // 3. The grid's present sort.
    const QStringList fields = GetGridSortFields(rDBGrid);
    const std::vector<bool> dirs = GetGridSortDescending(rDBGrid);
    // One row for each sort field, plus the header and the "*" row. With two sort fields there are
    // 4 rows: header 0, criteria 1 and 2, "*" row 3.
    grSort->SetRowCount(int(fields.size()) + 2);
    for (int i = 0; i < fields.size(); ++i) {
        // Field names are compared without regard to case, as the sorter takes them.
        int at = -1;
        for (int k = 0; k < FN.size() && at < 0; ++k)
            if (FN[k].compare(fields[i], Qt::CaseInsensitive) == 0)
                at = k;
        // A sort field that is not among the visible columns shows its raw name. TrySort later
        // drops such a row unless that text equals a caption.
        grSort->SetCells(ColField, i + 1, at >= 0 ? FL[at] : fields[i]);
        // A direction list shorter than the field list leaves the rest ascending.
        grSort->SetCells(ColDesc, i + 1, i < int(dirs.size()) && dirs[size_t(i)] ? QStringLiteral("1") : QString());
    }
    grSort->SetCells(ColField, grSort->RowCount() - 1, QString());
    grSort->SetCells(ColDesc, grSort->RowCount() - 1, QString());
    // 4.
    Renumber();
    grSort->SetLeftCol(0);
}

int TrDBSortForm2::SortRowCount() const { return grSort->RowCount(); }

QString TrDBSortForm2::CellText(int ACol, int ARow) const { return grSort->Cells(ACol, ARow); }

void TrDBSortForm2::SelectRow(int ARow) { grSort->SetRow(ARow); }

// The header and "*" rows are not counted, and the result never drops below zero.
int TrDBSortForm2::CriteriaCount() const { return std::max(0, grSort->RowCount() - 2); }

void TrDBSortForm2::Renumber()
{
    // With only 2 rows this loop does nothing, and row 1 becomes the "*" row.
    for (int r = 1; r < grSort->RowCount() - 1; ++r)
        grSort->SetCells(ColNo, r, QString::number(r));
    grSort->SetCells(ColNo, grSort->RowCount() - 1, QStringLiteral("*"));
}

void TrDBSortForm2::SetRowField(int Row, const QString& Caption, bool Descending)
{
    // Row 0 is the header and is refused, as is any row past the end.
    if (Row < 1 || Row >= grSort->RowCount())
        return;
    grSort->SetCells(ColField, Row, Caption);
    grSort->SetCells(ColDesc, Row, Descending ? QStringLiteral("1") : QString());
    AddRowAfterChoice(Row);
}

void TrDBSortForm2::AddRowAfterChoice(int Row)
{
    // The list grows only when the "*" row receives a field. The old "*" row is then numbered as a
    // criterion by Renumber, and the new last row is cleared to serve as the next "*" row.
    if (Row == grSort->RowCount() - 1 && !grSort->Cells(ColField, Row).isEmpty()) {
        grSort->SetRowCount(grSort->RowCount() + 1);
        grSort->SetCells(ColField, grSort->RowCount() - 1, QString());
        grSort->SetCells(ColDesc, grSort->RowCount() - 1, QString());
    }
    Renumber();
}

void TrDBSortForm2::SwapRows(int A, int B)
{
    // Only the field and the flag move; the numbers stay with the row positions.
    for (int c : {ColField, ColDesc}) {
        const QString t = grSort->Cells(c, A);
        grSort->SetCells(c, A, grSort->Cells(c, B));
        grSort->SetCells(c, B, t);
    }
}

void TrDBSortForm2::MoveRow(bool Up)
{
    const int r = grSort->Row();
    const int last = grSort->RowCount() - 1;
    if (Up) {
        if (r <= 1)
            return;
        // Moving up from the "*" row only moves the selection, so the empty row stays last.
        if (r < last)
            SwapRows(r, r - 1);
        grSort->SetRow(r - 1);
    } else {
        // A criterion never moves down into the "*" row. With 4 rows (last = 3), row 2 stays where
        // it is.
        if (r >= last - 1)
            return;
        SwapRows(r, r + 1);
        grSort->SetRow(r + 1);
    }
}

void TrDBSortForm2::DeleteRow()
{
    const int r = grSort->Row();
    const int last = grSort->RowCount() - 1;
    // The header and the "*" row cannot be deleted.
    if (r < 1 || r >= last)
        return;
    // The rows below shift up one, so the empty cells of the "*" row land in the old last
    // criterion before the row count shrinks.
    for (int i = r; i < last; ++i)
        for (int c : {ColField, ColDesc})
            grSort->SetCells(c, i, grSort->Cells(c, i + 1));
    // At least the header and the "*" row remain.
    if (grSort->RowCount() > 2)
        grSort->SetRowCount(grSort->RowCount() - 1);
    Renumber();
}

void TrDBSortForm2::DeleteAllRows()
{
    for (int r = 1; r < grSort->RowCount(); ++r)
        for (int c : {ColField, ColDesc})
            grSort->SetCells(c, r, QString());
    grSort->SetRowCount(2);
    Renumber();
}

bool TrDBSortForm2::TrySort()
{
    if (!rDBGrid)
        return false;
    // Rows whose caption is empty or not in FL are skipped. For example, "Name" descending then
    // "Town" give fields "NAME,TOWN" and directions "D,A". With no criteria, empty strings are
    // passed on, and the grid's answer is returned.
    QStringList fields, dirs;
    for (int r = 1; r < grSort->RowCount() - 1; ++r) {
        const QString caption = grSort->Cells(ColField, r);
        const int at = int(FL.indexOf(caption));
        if (caption.isEmpty() || at < 0)
            continue;
        fields << FN[at];
        dirs << (grSort->Cells(ColDesc, r) == QLatin1String("1") ? QStringLiteral("D") : QStringLiteral("A"));
    }
    return ChangeGridSort(rDBGrid, fields.join(QLatin1Char(',')), dirs.join(QLatin1Char(',')));
}

void TrDBSortForm2::btOkClick()
{
    // Text still in the cell editor is committed first, so the last choice is part of the sort.
    grSort->UpdateText();
    if (TrySort())
        SetModalResult(mrOk);
    else
        DlgW(dbctltxt::SortingError);
}

bool ShowSortDialog(TComponent* Grid)
{
    if (!IsLinkedAndActive(Grid))
        return false;
    auto* f = new TrDBSortForm2(GetActiveOwner());
    f->rDBGrid = Grid;
    // The previous Open is kept and put back, so a dialog opened from within another one hands
    // Open back to the outer dialog when it closes.
    TrDBSortForm2* const outer = TrDBSortForm2::Open;
    TrDBSortForm2::Open = f;
    const bool ok = f->ShowModal() == mrOk;
    TrDBSortForm2::Open = outer;
    FreeF(f);
    return ok;
}

// ---- saved sorts --------------------------------------------------------------------------------

QString TrDBSortForm2::SortSection(int Slot) const
{
    // The section is "SortDlg2.<grid owner>.<grid>.<slot>"; slot 3 of a grid "G" on a form "F"
    // gives "SortDlg2.F.G.3". Without a grid, both names are empty.
    const TComponent* owner = rDBGrid ? rDBGrid->Owner() : nullptr;
    return QStringLiteral("SortDlg2.%1.%2.%3")
        .arg(owner ? owner->Name() : QString(), rDBGrid ? rDBGrid->Name() : QString())
        .arg(Slot);
}

void TrDBSortForm2::LoadSavedSortNames()
{
    lbSavedSort->Clear();
    QStringList names;
    TPropSaveFile* store = GetGlobal_PropSaveFile();
    if (store && rDBGrid) {
        std::vector<std::pair<QString, int>> used;
        // All slots are scanned and only named ones are kept; gaps are possible, for example slots
        // 0 and 4 used with 1 to 3 empty.
        for (int n = 0; n < MaxSavedSorts; ++n) {
            const QString name = store->ReadString(SortSection(n), QStringLiteral("SortName"), QString());
            if (!name.isEmpty())
                used.emplace_back(name, n);
        }
        std::sort(used.begin(), used.end(),
                  [](const auto& A, const auto& B) { return CollateTexts(A.first, B.first, true) < 0; });
        for (const auto& [name, slot] : used)
            lbSavedSort->AddItem(name, reinterpret_cast<void*>(intptr_t(slot)));
    }
    btDelSort->SetEnabled(lbSavedSort->ItemIndex() >= 0);
}

bool TrDBSortForm2::SaveSorting(const QString& Name)
{
    TPropSaveFile* store = GetGlobal_PropSaveFile();
    if (!store || !rDBGrid || Name.trimmed().isEmpty())
        return false;
    // The slot of that name, else the first free one.
    int slot = -1, free = -1;
    // The scan stops at a name equal to Name in any letter case, and such a save overwrites that
    // slot. Otherwise the first empty slot is taken: with slots 0 and 2 named, a new name goes to
    // slot 1.
    for (int n = 0; n < MaxSavedSorts && slot < 0; ++n) {
        const QString name = store->ReadString(SortSection(n), QStringLiteral("SortName"), QString());
        if (!name.isEmpty() && name.compare(Name, Qt::CaseInsensitive) == 0)
            slot = n;
        else if (name.isEmpty() && free < 0)
            free = n;
    }
    if (slot < 0)
        slot = free;
    if (slot < 0) {
        // A slot past the last listed one would be saved but never shown again.
        DlgW(dbctltxt::SavedSortsFull);
        return false;
    }
    grSort->UpdateText();
    // The slot's section is cleared first, with the grid's column count, before the new cells and
    // name are written into it.
    DelStrGridCells(store, SortSection(slot), grSort->ColCount());
    // Both values must be set before SaveProperties: the key callback reads SaveIdx and the name
    // writer reads SaveSortName.
    SaveIdx = slot;
    SaveSortName = Name;
    PSSaveSort->SetPropSaveFile(store);
    PSSaveSort->SaveProperties();
    LoadSavedSortNames();
    // The rebuilt list is sorted, so the saved entry is found again by its slot number, not by its
    // old position.
    for (int i = 0; i < lbSavedSort->Count(); ++i)
        if (reinterpret_cast<intptr_t>(lbSavedSort->Objects(i)) == slot)
            lbSavedSort->SetItemIndex(i);
    btDelSort->SetEnabled(lbSavedSort->ItemIndex() >= 0);
    return true;
}

void TrDBSortForm2::LoadSavedSort(int Slot)
{
    TPropSaveFile* store = GetGlobal_PropSaveFile();
    if (!store)
        return;
    // A slot with no section leaves the criteria and SaveIdx as they are.
    if (!store->SectionExists(SortSection(Slot)))
        return;
    SaveIdx = Slot;
    PSSaveSort->SetPropSaveFile(store);
    PSSaveSort->ReadProperties();
    // Whatever was read, the header and the "*" row are kept.
    grSort->SetRowCount(std::max(2, grSort->RowCount()));
}

void TrDBSortForm2::DeleteSavedSort()
{
    TPropSaveFile* store = GetGlobal_PropSaveFile();
    const int i = lbSavedSort->ItemIndex();
    if (!store || i < 0)
        return;
    // The section is cleared with 3 columns, the name with it, so the slot is counted as free from
    // then on.
    DelStrGridCells(store, SortSection(int(reinterpret_cast<intptr_t>(lbSavedSort->Objects(i)))), 3);
    LoadSavedSortNames();
}

void TrDBSortForm2::btSaveClick()
{
    QStringList captions;
    for (int r = 1; r < grSort->RowCount() - 1; ++r)
        if (!grSort->Cells(ColField, r).isEmpty())
            captions << grSort->Cells(ColField, r);
    // The proposed name is the selected saved name, which overwrites that slot if kept; otherwise
    // it is the chosen captions, for example "Name, Town".
    QString name = lbSavedSort->ItemIndex() >= 0 ? lbSavedSort->Strings(lbSavedSort->ItemIndex())
                                                 : captions.join(QStringLiteral(", "));
    // A cancelled prompt or a blank name saves nothing.
    if (!InputStr(dbctltxt::Input, dbctltxt::NameOfSavedItem, name) || name.trimmed().isEmpty())
        return;
    SaveSorting(name);
}
