/*
 * Saves, reads and erases the user-facing state of data-aware lists, datasets and grids in a
 * TPropSaveFile, with one section per component key and numbered sub-sections per column, field or
 * cell condition. ReadSaveProps picks the handler by the component's dynamic type, and each kind
 * has a matching Save/Read/Del trio that must use the same key and sub-section names.
 * TrDBGridsPropSave first runs the base grid handling (appearance, column order and widths), then
 * any registered grid saver part, then its own extended grid state: sorting, filters, groups,
 * footer, fixed column and the design lists. The StoreColumns, StoreColumnsProp, StoreFieldsGroup,
 * StoreFooterRow, StoreFilterSetting and StoreDesignSetting flags, and the global appearance
 * setting, decide which of these blocks take part on both save and read.
 */
#include "components/grid/TrDBGridsPropSave.h"

#include "components/grid/TCellParamsCondList.h"
#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TPropSaveParts.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DBListControls.h"

namespace {

// Key of the stored column count; SaveDBGrid writes it and ReadDBColumnList reads it back,
// defaulting to -1 when no grid was saved.
const QString kColCount = QStringLiteral("ColCount");

}  // namespace

// ---- TDBGridsPropSave -------------------------------------------------------

bool TDBGridsPropSave::CanSave(TComponent* Comp) const
{
    // Accepts the component kinds that ReadSaveProps can route; anything else is left to other
    // savers.
    return dynamic_cast<TDBComboBox*>(Comp) || dynamic_cast<TDBListBox*>(Comp) || dynamic_cast<TCustomDBGrid*>(Comp) ||
           dynamic_cast<TDataSet*>(Comp);
}

// Handles a data-aware combo box or list box. The caller has already checked that Comp is one of
// the two, so exactly one of combo and list is non-null; items are stored as the whole string list
// of the Key section.
void TDBGridsPropSave::ProcDBList(TPropSaveAction psAction, TPropSaveFile* F, const QString& Key, TComponent* Comp)
{
    auto* combo = dynamic_cast<TDBComboBox*>(Comp);
    auto* list = dynamic_cast<TDBListBox*>(Comp);
    // Deleting drops the entire section, so every stored item goes at once.
    if (psAction == psaDelete) {
        F->EraseSection(Key);
        return;
    }
    TStringList l;
    if (psAction == psaSave) {
        for (const QString& s : combo ? combo->Items() : list->Items())
            l.Add(s);
        F->WriteStrings(Key, l);
        return;
    }
    // Without a stored section the designed items stay as they are instead of being cleared.
    if (!F->SectionExists(Key))
        return;
    F->ReadStrings(Key, l);
    QStringList items;
    for (int i = 0; i < l.Count(); ++i)
        items << l[i];
    // A list box always re-syncs with its field after the items are replaced.
    if (list) {
        list->SetItems(items);
        list->DataChange();
        return;
    }
    combo->SetItems(items);
    // A drop-down list shows its field's value again among the new items.
    if (combo->Style() == csDropDownList) {
        // A failure while re-reading the field value is swallowed, so the restored items stay in
        // place even then.
        try {
            combo->DataChange();
        } catch (...) {
        }
    }
}

// Dispatches by the component's type: list controls, then datasets, then grids; a component
// matching none of them is ignored. Any action other than read or save is treated as delete.
void TDBGridsPropSave::ReadSaveProps(TPropSaveAction psAction, TPropSaveFile* PSFile, TComponent* Comp, const QString& Key)
{
    if (dynamic_cast<TDBComboBox*>(Comp) || dynamic_cast<TDBListBox*>(Comp)) {
        ProcDBList(psAction, PSFile, Key, Comp);
        return;
    }
    if (auto* ds = dynamic_cast<TDataSet*>(Comp)) {
        if (psAction == psaRead)
            ReadDataSet(PSFile, Key, ds);
        else if (psAction == psaSave)
            SaveDataSet(PSFile, Key, ds);
        else
            DelDataSet(PSFile, Key, ds);
        return;
    }
    auto* g = dynamic_cast<TCustomDBGrid*>(Comp);
    if (!g)
        return;
    if (psAction == psaRead)
        ReadDBGrid(PSFile, Key, g);
    else if (psAction == psaSave)
        SaveDBGrid(PSFile, Key, g);
    else
        DelDBGrid(PSFile, Key, g);
}

// Checks the semicolon-separated configuration list case-insensitively, trimming blanks around
// each name. Example: with the list "Price; Qty", FieldName "qty" matches the trimmed "Qty" and
// the result is true. A blank list matches nothing.
bool TDBGridsPropSave::FieldInList(const QString& FieldName)
{
    const QString& list = ParioCompConfig.PropSaveCfg.FieldList_UseNewWidth;
    if (list.trimmed().isEmpty())
        return false;
    for (const QString& n : list.split(QLatin1Char(';')))
        if (n.trimmed().compare(FieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Free function giving callers outside the class the same check.
bool FieldInList(const QString& FieldName)
{
    return TDBGridsPropSave::FieldInList(FieldName);
}

// Grid looks are stored per grid only when the configuration does not apply one global setting to
// all grids; both SaveDBGrid and ReadDBGrid, and the row colours in the extended grid, depend on
// this.
bool TDBGridsPropSave::StoresAppearance()
{
    return !ParioCompConfig.PropSaveCfg.Grids_UseGlobalSetting;
}

// Writes line flags, gradient colours and drawing style under the grid's own key, and the grid and
// title fonts under Key and Key.Title.
void TDBGridsPropSave::SaveGridAppearance(TPropSaveFile* F, const QString& Key, TCustomDBGrid* G)
{
    F->WriteBool(Key, QStringLiteral("RowLines"), G->Options() & dgRowLines);
    F->WriteBool(Key, QStringLiteral("ColLines"), G->Options() & dgColLines);
    F->WriteInteger(Key, QStringLiteral("ColorStartGradient"), int(G->GradientStartColor));
    F->WriteInteger(Key, QStringLiteral("ColorEndGradient"), int(G->GradientEndColor));
    F->WriteInteger(Key, QStringLiteral("DrawingStyle"), int(G->DrawingStyle()));
    // A grid that inherits its parent's font has its stored fonts removed, so a later read finds
    // no font and keeps the inherited one.
    if (G->ParentFont()) {
        F->DeleteFont(Key);
        F->DeleteFont(Key + QStringLiteral(".Title"));
    } else {
        F->WriteFont(Key, *G->Font(), ScaleRatio);
        F->WriteFont(Key + QStringLiteral(".Title"), *G->TitleFont(), ScaleRatio);
    }
}

// Each value defaults to the grid's current setting, so missing keys leave the grid unchanged.
void TDBGridsPropSave::ReadGridAppearance(TPropSaveFile* F, const QString& Key, TCustomDBGrid* G)
{
    TDBGridOptions o = G->Options();
    // Sets or clears only the dgRowLines bit, keeping every other option flag as it was.
    o = F->ReadBool(Key, QStringLiteral("RowLines"), o & dgRowLines) ? (o | dgRowLines) : (o & ~dgRowLines);
    o = F->ReadBool(Key, QStringLiteral("ColLines"), o & dgColLines) ? (o | dgColLines) : (o & ~dgColLines);
    G->SetOptions(o);
    G->GradientStartColor = TColor(F->ReadInteger(Key, QStringLiteral("ColorStartGradient"), int(G->GradientStartColor)));
    G->GradientEndColor = TColor(F->ReadInteger(Key, QStringLiteral("ColorEndGradient"), int(G->GradientEndColor)));
    // The stored style is clamped into 0..gdsGradient, so an out-of-range number still yields a
    // valid enum value.
    G->SetDrawingStyle(grids::TGridDrawingStyle(
        std::clamp(F->ReadInteger(Key, QStringLiteral("DrawingStyle"), int(G->DrawingStyle())), 0, int(grids::gdsGradient))));
    // A font is read only when its section holds a FontName value; otherwise the grid keeps its
    // current font.
    if (F->ValueExists(Key, QStringLiteral("FontName"))) {
        TFont font = *G->Font();
        F->ReadFont(Key, font, ScaleRatio);
        G->Font()->Assign(font);
    }
    if (F->ValueExists(Key + QStringLiteral(".Title"), QStringLiteral("FontName"))) {
        TFont font = *G->TitleFont();
        F->ReadFont(Key + QStringLiteral(".Title"), font, ScaleRatio);
        G->SetTitleFont(font);
    }
}

// Appearance first, then, when columns are stored, the count followed by one sub-section per
// column in current display order.
void TDBGridsPropSave::SaveDBGrid(TPropSaveFile* F, const QString& Key, TCustomDBGrid* G)
{
    if (StoresAppearance())
        SaveGridAppearance(F, Key, G);
    if (!StoreColumns)
        return;
    TDBGridColumns* cols = G->Columns();
    F->WriteInteger(Key, kColCount, cols->Count());
    // A customised column set stores only the properties each column has been given; otherwise
    // every property is written.
    const bool customised = cols->State() == csCustomized;
    for (int i = 0; i < cols->Count(); ++i)
        SaveDBColumn(F, Key, i, cols->Items(i), customised);
}

// Writes one column's sub-section; in customised mode keys for unassigned properties are deleted
// rather than left over.
void TDBGridsPropSave::SaveDBColumn(TPropSaveFile* F, const QString& Key, int Idx, TColumn* C, bool Customised)
{
    const QString s = GetColumnKey(Key, Idx);
    F->WriteString(s, QStringLiteral("FieldName"), C->FieldName());
    // Hidden columns write no width, so reading keeps the column's current width unless the
    // section still holds an earlier one.
    if (C->Visible())
        F->WriteInteger(s, QStringLiteral("ColWidth"), C->Width());
    F->WriteBool(s, QStringLiteral("ColVisible"), C->Visible());
    // With StoreColumnsProp off only field name, width and visibility are stored.
    if (!StoreColumnsProp)
        return;
    const TColumnValues a = C->AssignedValues();
    // Writes the value when the condition holds, otherwise removes the key, so the section
    // reflects the current column only.
    auto put = [&](const QString& K, bool Write, int V) {
        if (Write)
            F->WriteInteger(s, K, V);
        else
            F->DeleteKey(s, K);
    };
    // A key not written now is removed: the section may hold what another
    // column stored at this place before the columns were moved.
    put(QStringLiteral("ColColor"), !Customised || ((a & cvColor) && C->Color() != C->DefaultColor()), int(C->Color()));
    // The column font follows the same rule, but as a font group rather than a single key.
    if (!Customised || (a & cvFont))
        F->WriteFont(s, *C->Font(), ScaleRatio);
    else
        F->DeleteFont(s);
    put(QStringLiteral("ColAlign"), !Customised || (a & cvAlignment), int(C->Alignment()));
    // A title shows the grid's fixed colour unless given its own.
    const TColor titleDefault = C->Grid() ? C->Grid()->FixedColor() : clBtnFace;
    put(QStringLiteral("ColTitleColor"), !Customised || ((a & cvTitleColor) && C->Title()->Color() != titleDefault),
        int(C->Title()->Color()));
    put(QStringLiteral("ColTitleAlign"), !Customised || (a & cvTitleAlignment), int(C->Title()->Alignment()));
    if (!Customised || (a & cvTitleCaption))
        F->WriteString(s, QStringLiteral("ColTitle"), C->Title()->Caption());
    else
        F->DeleteKey(s, QStringLiteral("ColTitle"));
    // Display width and format belong to the bound field; an unbound column removes both keys.
    if (TField* f = C->Field()) {
        F->WriteInteger(s, QStringLiteral("FieldWidth"), f->DisplayWidth());
        SaveFieldFormat(F, s, f);
    } else {
        F->DeleteKey(s, QStringLiteral("FieldWidth"));
        F->DeleteKey(s, QStringLiteral("FieldFormat"));
    }
}

namespace {

// True for numeric, date-time and SQL time-stamp fields, the types whose display format this code
// stores and restores.
bool HasDisplayFormat(TField* F)
{
    return dynamic_cast<TNumericField*>(F) || dynamic_cast<TDateTimeField*>(F) || dynamic_cast<TSQLTimeStampField*>(F);
}

}  // namespace

// An empty format or a field type without one removes the key, so the field keeps its designed
// format on read.
void TDBGridsPropSave::SaveFieldFormat(TPropSaveFile* F, const QString& Section, TField* Fld)
{
    if (HasDisplayFormat(Fld) && !Fld->DisplayFormat().isEmpty())
        F->WriteString(Section, QStringLiteral("FieldFormat"), Fld->DisplayFormat());
    else
        F->DeleteKey(Section, QStringLiteral("FieldFormat"));
}

void TDBGridsPropSave::ReadFieldWidthFormat(TPropSaveFile* F, const QString& Section, TField* Fld)
{
    // Fields the program now sizes itself keep their designed width and format.
    if (FieldInList(Fld->FieldName()))
        return;
    // Absent keys fall back to the field's current width and format.
    Fld->SetDisplayWidth(F->ReadInteger(Section, QStringLiteral("FieldWidth"), Fld->DisplayWidth()));
    if (HasDisplayFormat(Fld))
        Fld->SetDisplayFormat(F->ReadString(Section, QStringLiteral("FieldFormat"), Fld->DisplayFormat()));
}

// Fills SavedDBColumnFieldList with the stored field names in saved order and returns the stored
// count, -1 when no ColCount exists. A missing column section gives an empty name at that
// position.
int TDBGridsPropSave::ReadDBColumnList(TPropSaveFile* F, const QString& Key)
{
    SavedDBColumnFieldList.Clear();
    const int n = F->ReadInteger(Key, kColCount, -1);
    for (int i = 0; i < n; ++i)
        SavedDBColumnFieldList.Add(F->ReadString(GetColumnKey(Key, i), QStringLiteral("FieldName"), QString()));
    return n;
}

// Restores column order and settings: each stored field name is located among the grid's columns,
// moved to its target index and then has its own sub-section read.
void TDBGridsPropSave::ReadDBGrid(TPropSaveFile* F, const QString& Key, TCustomDBGrid* G)
{
    if (StoresAppearance())
        ReadGridAppearance(F, Key, G);
    if (!StoreColumns)
        return;
    const int n = ReadDBColumnList(F, Key);
    // Nothing stored (count -1 or 0) leaves the designed columns untouched.
    if (n <= 0)
        return;
    TDBGridColumns* cols = G->Columns();
    // Columns the file does not know keep their design places between the stored ones.
    std::vector<int> mark(size_t(cols->Count()), 0);
    // mark[p] is 1 for a design column whose field the saved list does not contain; it is computed
    // once from the positions before any column is moved.
    for (int p = 0; p < cols->Count(); ++p)
        mark[size_t(p)] = SavedDBColumnFieldList.IndexOf(cols->Items(p)->FieldName()) < 0 ? 1 : 0;
    for (int j = 0; j < n; ++j) {
        const QString name = SavedDBColumnFieldList[j];
        TColumn* found = nullptr;
        // If several columns share a field name, the last one found is used.
        for (int p = 0; p < cols->Count(); ++p)
            if (cols->Items(p)->FieldName() == name)
                found = cols->Items(p);
        // A stored column with no counterpart is skipped, and its sub-section erased when
        // EraseUnusedSection is set.
        if (!found) {
            if (EraseUnusedSection)
                F->EraseSection(GetColumnKey(Key, j));
            continue;
        }
        // The target shifts stored index j right by the unknown columns before j plus the run of
        // unknown columns starting at j. Example: design A,X,B with X unknown and saved B,A gives
        // mark 0,1,0; B goes to 0 (B,A,X), then A gets m = 0 + 1 and goes to 2, leaving B,X,A with
        // X still at index 1.
        int m = 0;
        for (int p = 0; p < j && p < int(mark.size()); ++p)
            m += mark[size_t(p)];
        for (int p = j; p < int(mark.size()) && mark[size_t(p)]; ++p)
            ++m;
        // Clamped to the last index, so a target past the end puts the column last.
        const int target = std::min(j + m, cols->Count() - 1);
        found->SetIndex(target);
        ReadDBColumn(F, Key, j, found);
        // After the column has been read, a sub-section whose index lies at or beyond the current
        // column count is erased when EraseUnusedSection is set.
        if (EraseUnusedSection && j >= cols->Count())
            F->EraseSection(GetColumnKey(Key, j));
    }
}

// Applies one stored column sub-section; width and visibility always, the rest only with
// StoreColumnsProp.
void TDBGridsPropSave::ReadDBColumn(TPropSaveFile* F, const QString& Key, int Idx, TColumn* C)
{
    const QString s = GetColumnKey(Key, Idx);
    C->SetWidth(F->ReadInteger(s, QStringLiteral("ColWidth"), C->Width()));
    C->SetVisible(F->ReadBool(s, QStringLiteral("ColVisible"), C->Visible()));
    if (!StoreColumnsProp)
        return;
    // -1 marks an absent colour key, so the column keeps its colour.
    const int color = F->ReadInteger(s, QStringLiteral("ColColor"), -1);
    if (color != -1)
        C->SetColor(TColor(color));
    if (F->ValueExists(s, QStringLiteral("FontName"))) {
        TFont font = *C->Font();
        F->ReadFont(s, font, ScaleRatio);
        C->SetFont(font);
    }
    const int align = F->ReadInteger(s, QStringLiteral("ColAlign"), -1);
    // Only alignments 0..2 are applied; other stored numbers are ignored.
    if (align >= 0 && align <= 2)
        C->SetAlignment(TAlignment(align));
    const int tcolor = F->ReadInteger(s, QStringLiteral("ColTitleColor"), -1);
    if (tcolor != -1)
        C->Title()->SetColor(TColor(tcolor));
    const int talign = F->ReadInteger(s, QStringLiteral("ColTitleAlign"), -1);
    if (talign >= 0 && talign <= 2)
        C->Title()->SetAlignment(TAlignment(talign));
    const QString title = F->ReadString(s, QStringLiteral("ColTitle"), QString());
    // An empty stored caption leaves the current title.
    if (!title.isEmpty())
        C->Title()->SetCaption(title);
    // The bound field takes the column's alignment and caption, then its stored width and format
    // unless listed in FieldList_UseNewWidth.
    if (TField* f = C->Field()) {
        f->SetAlignment(TFieldAlignment(int(C->Alignment())));
        f->SetDisplayLabel(C->Title()->Caption());
        ReadFieldWidthFormat(F, s, f);
    }
}

// Removes the grid fonts and the sub-sections of the columns the grid has now; the main section's
// other values stay.
void TDBGridsPropSave::DelDBGrid(TPropSaveFile* F, const QString& Key, TCustomDBGrid* G)
{
    F->DeleteFont(Key);
    F->DeleteFont(Key + QStringLiteral(".Title"));
    for (int i = 0; i < G->Columns()->Count(); ++i)
        F->EraseSection(GetColumnKey(Key, i));
}

// ---- datasets ---------------------------------------------------------------

void TDBGridsPropSave::SaveDataSet(TPropSaveFile* F, const QString& Key, TDataSet* DS)
{
    // Stores FieldCount and one sub-section per field in current field order; ReadDataSet relies
    // on that count to decide whether the stored data still fits.
    const int n = DS->FieldCount();
    F->WriteInteger(Key, QStringLiteral("FieldCount"), n);
    for (int i = 0; i < n; ++i) {
        TField* f = DS->Fields()[i];
        const QString s = GetFieldKey(Key, i);
        F->WriteString(s, QStringLiteral("FieldName"), f->FieldName());
        F->WriteInteger(s, QStringLiteral("FieldWidth"), f->DisplayWidth());
        F->WriteBool(s, QStringLiteral("FieldVisible"), f->Visible());
        if (StoreColumnsProp) {
            F->WriteInteger(s, QStringLiteral("ColAlign"), int(f->Alignment()));
            F->WriteString(s, QStringLiteral("ColTitle"), f->DisplayLabel());
            // A field's format is stored also when empty, so an emptied
            // format stays empty when read back.
            if (HasDisplayFormat(f))
                F->WriteString(s, QStringLiteral("FieldFormat"), f->DisplayFormat());
        }
    }
}

// Restores field order and display settings only when the stored count equals the dataset's
// current field count.
void TDBGridsPropSave::ReadDataSet(TPropSaveFile* F, const QString& Key, TDataSet* DS)
{
    const int n = F->ReadInteger(Key, QStringLiteral("FieldCount"), -1);
    // A missing count (-1) also counts as a mismatch, as does a dataset that gained or lost
    // fields.
    if (n != DS->FieldCount()) {
        // The fields changed since the save: what was stored no longer fits.
        for (int i = 0; i <= 1000 && F->SectionExists(GetFieldKey(Key, i)); ++i)
            F->EraseSection(GetFieldKey(Key, i));
        // The clean-up loop stops at the first missing sub-section and never looks past index
        // 1000.
        return;
    }
    // For each stored index i the field with the stored name is moved to position i, then the
    // field now at i receives that sub-section's settings; a name not found leaves whichever field
    // is already there to receive them.
    for (int i = 0; i < n; ++i) {
        const QString s = GetFieldKey(Key, i);
        const QString name = F->ReadString(s, QStringLiteral("FieldName"), QString());
        for (int k = 0; k < DS->FieldCount(); ++k)
            if (DS->Fields()[k]->FieldName() == name) {
                DS->Fields()[k]->SetIndex(i);
                break;
            }
        TField* f = DS->Fields()[i];
        // Fields listed in FieldList_UseNewWidth keep their designed width and, further down,
        // their format.
        if (!FieldInList(f->FieldName()))
            f->SetDisplayWidth(F->ReadInteger(s, QStringLiteral("FieldWidth"), f->DisplayWidth()));
        f->SetVisible(F->ReadBool(s, QStringLiteral("FieldVisible"), f->Visible()));
        if (StoreColumnsProp) {
            const int align = F->ReadInteger(s, QStringLiteral("ColAlign"), int(f->Alignment()));
            // Alignments outside 0..2 are ignored.
            if (align >= 0 && align <= 2)
                f->SetAlignment(TFieldAlignment(align));
            f->SetDisplayLabel(F->ReadString(s, QStringLiteral("ColTitle"), f->DisplayLabel()));
            if (HasDisplayFormat(f) && !FieldInList(f->FieldName()))
                f->SetDisplayFormat(F->ReadString(s, QStringLiteral("FieldFormat"), f->DisplayFormat()));
        }
    }
}

void TDBGridsPropSave::DelDataSet(TPropSaveFile* F, const QString& Key, TDataSet* DS)
{
    for (int i = 0; i < DS->FieldCount(); ++i)
        F->EraseSection(GetFieldKey(Key, i));
}

// ---- TrDBGridsPropSave ------------------------------------------------------

bool TrDBGridsPropSave::CanSave(TComponent* Comp) const
{
    // Also accepts components for which a grid saver part is registered, even if the base class
    // does not handle them.
    return TDBGridsPropSave::CanSave(Comp) || FindPropSavePart(ppGridSaver, Comp);
}

// Wraps the base grid handling with the extended grid state; the order matters because ReadRDBGrid
// assumes the columns have already been read and moved.
void TrDBGridsPropSave::ReadSaveProps(TPropSaveAction psAction, TPropSaveFile* PSFile, TComponent* Comp, const QString& Key)
{
    auto* g = dynamic_cast<TrDBGrid*>(Comp);
    if (g) {
        // The scale ratio is set before any font is read or written below, so stored font sizes
        // are scaled for this grid.
        ScaleRatio = g->ScaleRatio();
        // The look style is read before the base grid appearance is applied.
        if (psAction == psaRead && StoresAppearance())
            g->SetGridLookStyle(TGridLookStyles(PSFile->ReadInteger(Key, QStringLiteral("LookStyle"), int(g->GridLookStyle()))));
    }
    TDBGridsPropSave::ReadSaveProps(psAction, PSFile, Comp, Key);
    // A registered grid saver part gets the same action, key and file after the base handling.
    if (const TPropSavePart* part = FindPropSavePart(ppGridSaver, Comp))
        part->ReadSave(psAction, PSFile, Comp, Key);
    if (!g)
        return;
    if (psAction == psaRead)
        ReadRDBGrid(PSFile, Key, g);
    else if (psAction == psaSave)
        SaveRDBGrid(PSFile, Key, g);
    else
        DelRDBGrid(PSFile, Key, g);
    // The callback runs last, after all stored grid state has been handled for this action.
    if (OnReadSaveProps)
        OnReadSaveProps(g, psAction, PSFile);
}

// Writes the extended grid state under key K; list-valued parts go to sections named by appending
// a suffix to K, which DelRDBGrid erases by the same names.
void TrDBGridsPropSave::SaveRDBGrid(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    TOptionsEx2& o = G->OptionsEx2();
    if (StoresAppearance())
        F->WriteInteger(K, QStringLiteral("LookStyle"), int(G->GridLookStyle()));
    F->WriteString(K, QStringLiteral("SortField"), G->SortFieldName());
    F->WriteBool(K, QStringLiteral("SortDesc"), G->SortDesc());
    F->WriteString(K, QStringLiteral("SortDirections"), G->SortDirections());
    F->WriteInteger(K, QStringLiteral("ColumnWidth"), int(G->ColumnWidth()));
    F->WriteInteger(K, QStringLiteral("RowDataLines"), G->RowLines());
    F->WriteInteger(K, QStringLiteral("TitleLines"), G->TitleLines());
    F->WriteBool(K, QStringLiteral("FilterButtons"), o.Filters.FunnelBtn);
    F->WriteBool(K, QStringLiteral("FilterBar"), o.Filters.TextBar);
    F->WriteBool(K, QStringLiteral("FilterPanel"), o.Filters.FilterPanel);
    F->WriteInteger(K, QStringLiteral("RowDataLineColor"), int(o.Appearance.DataRowLineColor));
    F->WriteInteger(K, QStringLiteral("RowDataDotLine"), int(o.Appearance.DataRowLineStyle));
    F->WriteInteger(K, QStringLiteral("FixedColumnsCount"), G->GetFixedCols());
    F->WriteInteger(K, QStringLiteral("FixedColumnsColor"), int(o.FixedCell.FixedColColor));
    F->WriteBool(K, QStringLiteral("EditorMemoContent"), o.Editors.Memo == obtContent);
    SaveFixedColText(F, K, G);
    // Cell conditions are always stored, but read back only when a positive count is found.
    SaveCellParamsCondList(F, K, TrDBGridCellConds::Of(G)->List);
    F->WriteBool(K, QStringLiteral("UseCellParamsConditions"), o.CellCondition.Active);
    // Groups, footer, filters and design lists are each gated by their own Store flag; ReadRDBGrid
    // checks the same flags so the two stay in step.
    if (StoreFieldsGroup) {
        F->WriteBool(K, QStringLiteral("FieldGroups"), o.Groups.Active);
        F->WriteBool(K, QStringLiteral("FieldGroupMergedCell"), o.Groups.ShowMergedCell);
        F->WriteBool(K, QStringLiteral("FieldGroupCanExpand"), o.Groups.CanExpand);
        F->WriteStrings(K + QStringLiteral(".FieldsGroup"), G->FieldsGroups);
    }
    if (StoreFooterRow)
        SaveFooterRow(F, K, G);
    if (StoreFilterSetting)
        SaveFilterState(F, K + QStringLiteral(".Filter"), G);
    if (StoreDesignSetting)
        for (const auto& [list, suffix] : DesignLists(G))
            F->WriteStrings(K + suffix, *list);
    // The row colours are appearance: with one global setting for every grid they stay out.
    if (!StoresAppearance())
        return;
    F->WriteBool(K, QStringLiteral("DrawColored"), o.Appearance.DrawColoredRow);
    F->WriteInteger(K, QStringLiteral("ColorOddRow"), int(G->ColorOddRow()));
    F->WriteInteger(K, QStringLiteral("ColorActiveRow"), int(G->ColorActiveRow()));
    F->WriteBool(K, QStringLiteral("ActiveRowGradient"), o.Appearance.ActiveRowGradient);
    F->WriteInteger(K, QStringLiteral("FontColorFiltered"), int(G->FontColorFiltered()));
}

// Each value defaults to the grid's current setting, so missing keys leave the grid unchanged,
// except for the memo editor flag.
void TrDBGridsPropSave::ReadRDBGrid(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    TOptionsEx2& o = G->OptionsEx2();
    G->SetSortFieldName(F->ReadString(K, QStringLiteral("SortField"), G->SortFieldName()));
    G->SetSortDesc(F->ReadBool(K, QStringLiteral("SortDesc"), G->SortDesc()));
    G->SetSortDirections(F->ReadString(K, QStringLiteral("SortDirections"), G->SortDirections()));
    G->SetColumnWidth(TColumnWidth(F->ReadInteger(K, QStringLiteral("ColumnWidth"), int(G->ColumnWidth()))));
    G->SetRowLines(F->ReadInteger(K, QStringLiteral("RowDataLines"), G->RowLines()));
    G->SetTitleLines(F->ReadInteger(K, QStringLiteral("TitleLines"), G->TitleLines()));
    o.Filters.FunnelBtn = F->ReadBool(K, QStringLiteral("FilterButtons"), o.Filters.FunnelBtn);
    o.Filters.TextBar = F->ReadBool(K, QStringLiteral("FilterBar"), o.Filters.TextBar);
    o.Filters.FilterPanel = F->ReadBool(K, QStringLiteral("FilterPanel"), o.Filters.FilterPanel);
    o.Appearance.DataRowLineColor = TColor(F->ReadInteger(K, QStringLiteral("RowDataLineColor"), int(o.Appearance.DataRowLineColor)));
    // The stored pen style is clamped into 0..psInsideFrame before the cast.
    o.Appearance.DataRowLineStyle =
        TPenStyle(std::clamp(F->ReadInteger(K, QStringLiteral("RowDataDotLine"), int(o.Appearance.DataRowLineStyle)), 0, int(psInsideFrame)));
    G->SetFixedCols(F->ReadInteger(K, QStringLiteral("FixedColumnsCount"), G->GetFixedCols()));
    o.FixedCell.FixedColColor = TColor(F->ReadInteger(K, QStringLiteral("FixedColumnsColor"), int(o.FixedCell.FixedColColor)));
    // A missing key defaults to false, which selects obtGlyph regardless of the current setting.
    o.Editors.Memo = F->ReadBool(K, QStringLiteral("EditorMemoContent"), false) ? obtContent : obtGlyph;
    ReadFixedColText(F, K, G);
    ReadCellParamsCondList(F, K, TrDBGridCellConds::Of(G)->List);
    o.CellCondition.Active = F->ReadBool(K, QStringLiteral("UseCellParamsConditions"), o.CellCondition.Active);
    // Summaries are rebuilt only when the conditions are active.
    if (o.CellCondition.Active)
        TrDBGridCellConds::Of(G)->RefreshSummaries();
    if (StoreFieldsGroup) {
        // The group list is read and announced before the group flags are switched, so activating
        // groups uses the restored list.
        F->ReadStrings(K + QStringLiteral(".FieldsGroup"), G->FieldsGroups);
        G->FieldsGroupsChanged();
        G->SetGroupsActive(F->ReadBool(K, QStringLiteral("FieldGroups"), o.Groups.Active));
        G->SetGroupsShowMergedCell(F->ReadBool(K, QStringLiteral("FieldGroupMergedCell"), o.Groups.ShowMergedCell));
        o.Groups.CanExpand = F->ReadBool(K, QStringLiteral("FieldGroupCanExpand"), o.Groups.CanExpand);
    }
    if (StoreFooterRow)
        ReadFooterRow(F, K, G);
    if (StoreFilterSetting)
        ReadFilterState(F, K + QStringLiteral(".Filter"), G);
    if (StoreDesignSetting)
        for (const auto& [list, suffix] : DesignLists(G))
            F->ReadStrings(K + suffix, *list);
    if (StoresAppearance()) {
        o.Appearance.DrawColoredRow = F->ReadBool(K, QStringLiteral("DrawColored"), o.Appearance.DrawColoredRow);
        G->SetColorOddRow(TColor(F->ReadInteger(K, QStringLiteral("ColorOddRow"), int(G->ColorOddRow()))));
        G->SetColorActiveRow(TColor(F->ReadInteger(K, QStringLiteral("ColorActiveRow"), int(G->ColorActiveRow()))));
        o.Appearance.ActiveRowGradient = F->ReadBool(K, QStringLiteral("ActiveRowGradient"), o.Appearance.ActiveRowGradient);
        G->SetFontColorFiltered(TColor(F->ReadInteger(K, QStringLiteral("FontColorFiltered"), int(G->FontColorFiltered()))));
    }
    // The columns may have moved since the groups were laid out (the column
    // part reads first): keep every group together behind its master.
    G->FixedGroupedCol(false, false);
    // Repaints once after all settings have been changed.
    G->Invalidate();
}

// Erases the cell-condition sub-sections for the conditions the grid holds now, then the fixed
// column, group, footer, filter and design-list sections.
void TrDBGridsPropSave::DelRDBGrid(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    if (TrDBGridCellConds* c = TrDBGridCellConds::Find(G))
        for (int n = 0; n < c->List.Count(); ++n)
            F->EraseSection(GetCellParamKey(K, n));
    // The filter panel's history is no setting of the grid: it stays.
    for (const char* s : {".FixedCol", ".FieldsGroup", "FooterFieldFooterDefs", "FooterFont", ".FilterTextValues", ".Filter"})
        F->EraseSection(K + QLatin1String(s));
    // Uses the same DesignLists pairs as save and read, so the erased section names match the
    // written ones.
    for (const auto& [list, suffix] : DesignLists(G))
        F->EraseSection(K + suffix);
}

// Pairs each design string list of the grid with its section suffix; save, read and delete all
// iterate this one table, so a new list needs only an entry here.
std::vector<std::pair<TStringList*, QString>> TrDBGridsPropSave::DesignLists(TrDBGrid* G)
{
    return {{&G->FieldsAsBoolean, QStringLiteral("FieldsAsBoolean")},
            {&G->FieldsAsColor, QStringLiteral("FieldsAsColor")},
            {&G->FieldsAsDataBar, QStringLiteral("FieldsFieldsAsDataBar")},
            {&G->FieldsAsDate, QStringLiteral("FieldsAsDate")},
            {&G->FieldsAsGraphics, QStringLiteral("FieldsAsGraphics")},
            {&G->FieldsAsHTMLText, QStringLiteral("FieldsFieldsAsHTMLText")},
            {&G->FieldsAsLink, QStringLiteral("FieldsFieldsAsLink")},
            {&G->FieldsAsPassword, QStringLiteral("FieldsAsPassword")},
            {&G->FieldsAsRichText, QStringLiteral("FieldsFieldsAsRichText")},
            {&G->FieldsAsStatusBar, QStringLiteral("FieldsFieldsAsStatusBar")},
            {&G->FieldsAsTime, QStringLiteral("FieldsFieldsAsTime")},
            {&G->FieldsAutoPickList, QStringLiteral("FieldsAutoPickList")},
            {&G->FieldsDrawDropDown, QStringLiteral("FieldsDrawDropDown")},
            {&G->FieldsFilterButton, QStringLiteral("FieldsFilterButton")},
            {&G->FieldsFilterMapping, QStringLiteral("FieldsFieldsFilterMapping")},
            {&G->FieldsFixedColumnWidth, QStringLiteral("FieldsFieldsFixedColumnWidth")},
            {&G->TitleButtons, QStringLiteral("TitleButtons")},
            {&G->TitleHints, QStringLiteral("TitleHints")},
            {&G->TitleImages, QStringLiteral("TitleImages")},
            {&G->TitlePopupItems, QStringLiteral("TitlePopupItems")},
            {&G->DataImages, QStringLiteral("DataImages")}};
}

// The fixed column's texts and font, stored only when its width is not the default.
void TrDBGridsPropSave::SaveFixedColText(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    const TFixedColText& t = *G->FixedColText();
    // With the width at 11 nothing is written, and ReadFixedColText stops at the same test.
    if (t.FixedColWidth() == 11)
        return;
    F->WriteBool(K, QStringLiteral("FixedColParentFont"), t.ParentFont());
    // The font goes to its own K.FixedCol section only when the fixed column does not use its
    // parent's font.
    if (!t.ParentFont())
        F->WriteFont(K + QStringLiteral(".FixedCol"), t.Font(), G->ScaleRatio());
    F->WriteInteger(K, QStringLiteral("FixedColWidth"), t.FixedColWidth());
    F->WriteString(K, QStringLiteral("FixedColTitleText"), t.TitleText());
    F->WriteString(K, QStringLiteral("FixedColTextMask"), t.TextMask());
    F->WriteInteger(K, QStringLiteral("FixedColTextAlign"), int(t.TextAlign()));
}

void TrDBGridsPropSave::ReadFixedColText(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    TFixedColText& t = *G->FixedColText();
    // The width is read first because it decides whether the remaining values are read at all.
    t.SetFixedColWidth(F->ReadInteger(K, QStringLiteral("FixedColWidth"), t.FixedColWidth()));
    if (t.FixedColWidth() == 11)
        return;
    // A stored parent-font flag resets the fixed column to the parent font; otherwise the
    // K.FixedCol font is read over the current one.
    if (F->ReadBool(K, QStringLiteral("FixedColParentFont"), t.ParentFont())) {
        t.SetParentFont(true);
    } else {
        TFont font(t.Font());
        F->ReadFont(K + QStringLiteral(".FixedCol"), font, G->ScaleRatio());
        t.SetFont(font);
    }
    t.SetTitleText(F->ReadString(K, QStringLiteral("FixedColTitleText"), t.TitleText()));
    t.SetTextMask(F->ReadString(K, QStringLiteral("FixedColTextMask"), t.TextMask()));
    // Alignment is clamped into 0..2.
    t.SetTextAlign(TAlignment(std::clamp(F->ReadInteger(K, QStringLiteral("FixedColTextAlign"), int(t.TextAlign())), 0, 2)));
}

// Writes the footer values under K and its definitions list and font into sections named by
// appending to K without a dot.
void TrDBGridsPropSave::SaveFooterRow(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    TFooterRow* fr = G->FooterRow();
    F->WriteBool(K, QStringLiteral("FooterBoldText"), fr->BoldText);
    F->WriteInteger(K, QStringLiteral("FooterCellLinesColor"), int(fr->CellLinesColor));
    F->WriteInteger(K, QStringLiteral("FooterColor"), int(fr->Color));
    F->WriteStrings(K + QStringLiteral("FooterFieldFooterDefs"), fr->FieldFooterDefs);
    F->WriteString(K, QStringLiteral("FooterFixedColText"), fr->FixedColText);
    F->WriteFont(K + QStringLiteral("FooterFont"), fr->Font, G->ScaleRatio());
    F->WriteInteger(K, QStringLiteral("FooterFooterHeight"), fr->FooterHeight());
    F->WriteBool(K, QStringLiteral("FooterFooterVisible"), fr->FooterVisible());
    F->WriteBool(K, QStringLiteral("FooterParentFont"), fr->ParentFont());
    F->WriteBool(K, QStringLiteral("FooterShowCellLines"), fr->ShowCellLines);
    F->WriteString(K, QStringLiteral("FooterSimpleText"), fr->SimpleText);
    F->WriteInteger(K, QStringLiteral("FooterSimpleTextAlign"), int(fr->SimpleTextAlign));
}

// Mirrors SaveFooterRow key for key; missing keys keep the footer's current values.
void TrDBGridsPropSave::ReadFooterRow(TPropSaveFile* F, const QString& K, TrDBGrid* G)
{
    TFooterRow* fr = G->FooterRow();
    fr->BoldText = F->ReadBool(K, QStringLiteral("FooterBoldText"), fr->BoldText);
    fr->CellLinesColor = TColor(F->ReadInteger(K, QStringLiteral("FooterCellLinesColor"), int(fr->CellLinesColor)));
    fr->Color = TColor(F->ReadInteger(K, QStringLiteral("FooterColor"), int(fr->Color)));
    F->ReadStrings(K + QStringLiteral("FooterFieldFooterDefs"), fr->FieldFooterDefs);
    fr->FixedColText = F->ReadString(K, QStringLiteral("FooterFixedColText"), fr->FixedColText);
    F->ReadFont(K + QStringLiteral("FooterFont"), fr->Font, G->ScaleRatio());
    fr->SetFooterHeight(F->ReadInteger(K, QStringLiteral("FooterFooterHeight"), fr->FooterHeight()));
    fr->SetFooterVisible(F->ReadBool(K, QStringLiteral("FooterFooterVisible"), fr->FooterVisible()));
    fr->SetParentFont(F->ReadBool(K, QStringLiteral("FooterParentFont"), fr->ParentFont()));
    fr->ShowCellLines = F->ReadBool(K, QStringLiteral("FooterShowCellLines"), fr->ShowCellLines);
    fr->SimpleText = F->ReadString(K, QStringLiteral("FooterSimpleText"), fr->SimpleText);
    // Alignment is clamped into 0..2.
    fr->SimpleTextAlign = TAlignment(std::clamp(F->ReadInteger(K, QStringLiteral("FooterSimpleTextAlign"), int(fr->SimpleTextAlign)), 0, 2));
}

// Stores the column filters, the filter panel history and the dataset's filter text under section
// S, which callers pass as the grid key plus ".Filter".
void TrDBGridsPropSave::SaveFilterState(TPropSaveFile* F, const QString& S, TrDBGrid* G)
{
    TrDBGridColumnFilters* cf = TrDBGridColumnFilters::Of(G);
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(G);
    // The remembered text values are flattened into lines: a "[name]" line per section followed by
    // its name=value lines, which ReadFilterState parses back.
    if (G->OptionsEx2().Filters.TextListAddFilter) {
        TMemIniFile& used = G->OptionsEx2().Filters.TextValueList;
        TStringList lines, sections, values;
        used.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            lines.Add(QLatin1Char('[') + sections[i] + QLatin1Char(']'));
            used.ReadSectionValues(sections[i], values);
            for (int j = 0; j < values.Count(); ++j)
                lines.Add(values[j]);
        }
        F->WriteStrings(S + QStringLiteral("TextValues"), lines);
    }
    const auto& store = cf->ColumnFilters();
    // Conditions are numbered Field0/Cond0/Text0 onward inside the one section, with CondCount
    // telling the reader how many to expect.
    F->WriteInteger(S, QStringLiteral("CondCount"), int(store.size()));
    for (size_t n = 0; n < store.size(); ++n) {
        F->WriteString(S, QStringLiteral("Field%1").arg(n), store[n].FieldName);
        F->WriteString(S, QStringLiteral("Cond%1").arg(n), store[n].FilterString);
        F->WriteString(S, QStringLiteral("Text%1").arg(n), cf->EditValues.Values(store[n].FieldName));
    }
    // The panel's history keeps its 21 latest texts.
    QStringList history = bar->FilterPanelCombo()->Items().mid(0, 21);
    // The combo itself is trimmed to the same items, so the stored and shown history agree.
    bar->FilterPanelCombo()->SetItems(history);
    TStringList panel;
    panel.Assign(history);
    F->WriteStrings(S + QStringLiteral(".FilterPanelItems"), panel);
    // Without a dataset no filter text or flag is written.
    if (TDataSet* ds = G->DataSet()) {
        F->WriteString(S, QStringLiteral("FilterText"), ds->Filter());
        F->WriteBool(S, QStringLiteral("Filtered"), ds->Filtered());
    }
}

// Restores what SaveFilterState wrote, then lets the column filter helper take over the filter in
// force.
void TrDBGridsPropSave::ReadFilterState(TPropSaveFile* F, const QString& S, TrDBGrid* G)
{
    TrDBGridColumnFilters* cf = TrDBGridColumnFilters::Of(G);
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(G);
    if (G->OptionsEx2().Filters.TextListAddFilter) {
        TStringList lines;
        F->ReadStrings(S + QStringLiteral("TextValues"), lines);
        TMemIniFile& used = G->OptionsEx2().Filters.TextValueList;
        // The remembered values are cleared first, so the result holds only what was stored.
        used.Clear();
        QString field;
        for (int i = 0; i < lines.Count(); ++i) {
            const QString l = lines[i];
            // A text may hold "=" itself (">=10"): the value follows the last one.
            const qsizetype eq = l.lastIndexOf(QLatin1Char('='));
            // Lines before any section header, and lines whose last "=" is missing or first, are
            // skipped.
            if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']')))
                field = l.mid(1, l.size() - 2);
            else if (!field.isEmpty() && eq > 0)
                used.WriteString(field, l.left(eq), l.mid(eq + 1));
        }
    }
    // Each stored condition is handed to DefineColumnFilter in saved order; a missing CondCount
    // defines none.
    const int count = F->ReadInteger(S, QStringLiteral("CondCount"), 0);
    for (int n = 0; n < count; ++n)
        cf->DefineColumnFilter(F->ReadString(S, QStringLiteral("Field%1").arg(n), QString()),
                               F->ReadString(S, QStringLiteral("Cond%1").arg(n), QString()),
                               F->ReadString(S, QStringLiteral("Text%1").arg(n), QString()), false);
    // Without a stored history the combo keeps its current items.
    if (F->SectionExists(S + QStringLiteral(".FilterPanelItems"))) {
        TStringList panel;
        F->ReadStrings(S + QStringLiteral(".FilterPanelItems"), panel);
        bar->FilterPanelCombo()->SetItems(panel.ToQStringList());
    }
    TDataSet* ds = G->DataSet();
    if (!ds)
        return;
    try {
        // The filter text is set before the flag is switched on, so filtering starts with the
        // stored expression.
        ds->SetFilter(F->ReadString(S, QStringLiteral("FilterText"), QString()));
        ds->SetFiltered(F->ReadBool(S, QStringLiteral("Filtered"), false));
    } catch (const std::exception&) {
        // A stored filter that no longer fits the data leaves the data unfiltered.
    }
    // These run whether or not setting the filter succeeded.
    cf->AdoptFilterInForce();
    cf->RefreshFilteredFieldNames();
}

// Saves the filter state through the main saver's file under GetKey(G) plus ".Filter" plus
// KeySuffix; does nothing when there is no main saver or file.
void TrDBGridsPropSave::SaveFilterSetting(TrDBGrid* G, const QString& KeySuffix)
{
    if (PropSaveMain() && PropSaveMain()->PropSaveFile())
        SaveFilterState(PropSaveMain()->PropSaveFile(), GetKey(G) + QStringLiteral(".Filter") + KeySuffix, G);
}

// Reads the filter state back from the same key that SaveFilterSetting uses with that suffix; does
// nothing without a main saver or file.
void TrDBGridsPropSave::ReadFilterSetting(TrDBGrid* G, const QString& KeySuffix)
{
    if (PropSaveMain() && PropSaveMain()->PropSaveFile())
        ReadFilterState(PropSaveMain()->PropSaveFile(), GetKey(G) + QStringLiteral(".Filter") + KeySuffix, G);
}

// Writes the condition count under Key and one sub-section per condition, numbered by
// GetCellParamKey in list order.
void TrDBGridsPropSave::SaveCellParamsCondList(TPropSaveFile* F, const QString& Key, const TCellParamsCondList& L)
{
    F->WriteInteger(Key, QStringLiteral("CellParamsCondCount"), L.Count());
    for (int n = 0; n < L.Count(); ++n) {
        const TCellParamsCond& c = *L.Items[size_t(n)];
        const QString s = GetCellParamKey(Key, n);
        F->WriteString(s, QStringLiteral("Field"), c.FieldName);
        F->WriteInteger(s, QStringLiteral("Operator"), int(c.CondOperator));
        F->WriteString(s, QStringLiteral("Value"), c.Value);
        F->WriteInteger(s, QStringLiteral("Action"), int(c.Action));
        F->WriteInteger(s, QStringLiteral("FontColor"), int(c.FontColor));
        F->WriteInteger(s, QStringLiteral("BkColor"), int(c.BkColor));
        F->WriteBool(s, QStringLiteral("Bold"), c.Bold);
        F->WriteBool(s, QStringLiteral("WholeRow"), c.WholeRow);
        F->WriteBool(s, QStringLiteral("UseDataImage"), c.ImageDef.UseDataImage);
        F->WriteInteger(s, QStringLiteral("ImageIndex"), c.ImageDef.ImageIndex);
        F->WriteString(s, QStringLiteral("ImageAlignment"), c.ImageDef.ImageAlignment);
        F->WriteString(s, QStringLiteral("ShowText"), c.ImageDef.ShowText);
        F->WriteBool(s, QStringLiteral("StopIfTrue"), c.StopIfTrue);
        F->WriteBool(s, QStringLiteral("Deactive"), c.Deactive);
    }
}

void TrDBGridsPropSave::ReadCellParamsCondList(TPropSaveFile* F, const QString& Key, TCellParamsCondList& L)
{
    // A missing or non-positive count leaves the existing conditions in place instead of clearing
    // them.
    const int n = F->ReadInteger(Key, QStringLiteral("CellParamsCondCount"), 0);
    if (n <= 0)
        return;
    L.Clear();
    for (int i = 0; i < n; ++i) {
        const QString s = GetCellParamKey(Key, i);
        TCellParamsCond* c = L.Add();
        c->FieldName = F->ReadString(s, QStringLiteral("Field"), QString());
        // Operator is clamped into 0..10 and Action below into 0..2; missing colours default to
        // clNone and a missing image index to -1.
        c->CondOperator = TCellParamsCondOperators(std::clamp(F->ReadInteger(s, QStringLiteral("Operator"), 0), 0, 10));
        c->Value = F->ReadString(s, QStringLiteral("Value"), QString());
        c->Action = TCellParamsCondActions(std::clamp(F->ReadInteger(s, QStringLiteral("Action"), 0), 0, 2));
        c->FontColor = TColor(F->ReadInteger(s, QStringLiteral("FontColor"), int(clNone)));
        c->BkColor = TColor(F->ReadInteger(s, QStringLiteral("BkColor"), int(clNone)));
        c->Bold = F->ReadBool(s, QStringLiteral("Bold"), false);
        c->WholeRow = F->ReadBool(s, QStringLiteral("WholeRow"), false);
        c->ImageDef.UseDataImage = F->ReadBool(s, QStringLiteral("UseDataImage"), false);
        c->ImageDef.ImageIndex = F->ReadInteger(s, QStringLiteral("ImageIndex"), -1);
        c->ImageDef.ImageAlignment = F->ReadString(s, QStringLiteral("ImageAlignment"), QString());
        c->ImageDef.ShowText = F->ReadString(s, QStringLiteral("ShowText"), QString());
        c->StopIfTrue = F->ReadBool(s, QStringLiteral("StopIfTrue"), false);
        c->Deactive = F->ReadBool(s, QStringLiteral("Deactive"), false);
    }
}
