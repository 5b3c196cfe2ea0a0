/*
 * Edits the field groups of a TrDBGrid: a list of groups on the left, the shown group's titles,
 * mask and colours below it, and on the right a check list of the grid's columns with a combo for
 * the master field. DoShow copies each column's caption and field name into Cols and Flds, which
 * stay index-parallel with the grid's columns and with the check list rows. LoadGroups reads the
 * grid's group names into the owned Groups list and fills the group list. Selecting a group first
 * offers to store pending edits, then reloads the editors under FLoading, so their change handlers
 * leave FChanged unset. UpdateGroup writes the editors back to the grid, master field first, and
 * reloads.
 */
#include "components/dbcontrols/rDBFieldsGroupForm.h"

#include "components/dbcontrols/DlgControls.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rListBoxes.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/rDBGrid.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"
#include "resources/LibraryTexts.h"

namespace {

// Builds a 140×23 colour box offering standard, extended, system and custom colours plus clNone,
// and starts it on clNone, the value the "default" links also restore.
TrColorBox* PutColorBox(TWinControl* Parent, int X, int Y)
{
    auto* b = PlaceControl<TrColorBox>(Parent, Parent, X, Y, 140, 23);
    b->SetColorStyle(cbStandardColors | cbExtendedColors | cbSystemColors | cbIncludeNone | cbCustomColor | cbPrettyNames);
    b->SetSelected(clNone);
    return b;
}

}  // namespace

// Groups is owned by the form and deleted in the destructor. FormCreate runs only after the Build
// methods, once every control exists.
TrDBFieldsGroupForm::TrDBFieldsGroupForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner), Groups(new TStringList)
{
    SetName(QStringLiteral("rDBFieldsGroupForm"));
    SetCaption(dbctltxt::FieldsGroupingCaption);
    SetClientWidth(600);
    SetClientHeight(452);
    Constraints.MinWidth = 580;
    Constraints.MinHeight = 480;
    BuildGroupList();
    BuildGroupProperties();
    BuildFieldChoice();
    BuildBottomRow();
    AnchorAroundGrowing(this, lbGroupFields);
    FormCreate(this);
    OnActivate = [this](TComponent* S) { FormActivate(S); };
}

// Left: the groups and the shown group's properties.
void TrDBFieldsGroupForm::BuildGroupList()
{
    PlaceControl<TLabel>(this, this, 8, 6, 200, 16, dbctltxt::GroupsLabel);
    lbGroups = PlaceControl<TListBox>(this, this, 8, 24, 200, 150);
    lbGroups->OnClick = [this](TComponent*) { lbGroupsClick(); };
    btNew = PlaceControl<TButton>(this, this, 216, 24, 84, 25, dbctltxt::NewGroup);
    btNew->OnClick = [this](TComponent*) { NewClick(); };
    btDelete = PlaceControl<TButton>(this, this, 216, 54, 84, 25, dbctltxt::DeleteGroup);
    btDelete->OnClick = [this](TComponent*) { DeleteClick(); };
    // Collapse and Expand share one handler, told apart by its flag.
    btCollapse = PlaceControl<TButton>(this, this, 216, 94, 84, 25, dbctltxt::CollapseGroup);
    btCollapse->OnClick = [this](TComponent*) { CollapseClick(false); };
    btExpand = PlaceControl<TButton>(this, this, 216, 124, 84, 25, dbctltxt::ExpandGroup);
    btExpand->OnClick = [this](TComponent*) { CollapseClick(true); };
    // Hidden until lbGroupsClick loads a locked group; EnableControls reads its visibility as the
    // locked state.
    lLocked = PlaceControl<TLabel>(this, this, 216, 158, 84, 16, dbctltxt::Locked);
    lLocked->Font()->SetStyle(fsBold);
    lLocked->Font()->SetColor(clMaroon);
    lLocked->SetVisible(false);
}

void TrDBFieldsGroupForm::BuildGroupProperties()
{
    PlaceControl<TLabel>(this, this, 8, 184, 290, 16, dbctltxt::MergedCellTitle);
    eMergedCellTitle = PlaceControl<TEdit>(this, this, 8, 201, 292, 23);
    PlaceControl<TLabel>(this, this, 8, 230, 290, 16, dbctltxt::CollapsedGroupTitle);
    eCollapsedGroupTitle = PlaceControl<TEdit>(this, this, 8, 247, 292, 23);
    PlaceControl<TLabel>(this, this, 8, 276, 290, 16, dbctltxt::CollapsedGroupMask);
    eCollapsedGroupMask = PlaceControl<TEdit>(this, this, 8, 293, 200, 23);
    btToMask = PlaceControl<TButton>(this, this, 216, 292, 84, 25, dbctltxt::ToMask);
    btToMask->SetHint(dbctltxt::ToMaskHint);
    btToMask->OnClick = [this](TComponent*) { ToMaskClick(); };
    auto* note = PlaceControl<TLabel>(this, this, 8, 319, 290, 16, dbctltxt::MaskNote);
    note->Font()->SetColor(clGrayText);
    PlaceControl<TLabel>(this, this, 8, 346, 110, 16, dbctltxt::GroupTitleColor);
    cgGroupTitleColor = PutColorBox(this, 120, 342);
    btTitleColorDefault = PlaceControl<TrURLLabel>(this, this, 266, 346, 50, 16, dbctltxt::DefaultColor);
    PlaceControl<TLabel>(this, this, 8, 376, 110, 16, dbctltxt::GroupLineColor);
    cgGroupLineColor = PutColorBox(this, 120, 372);
    btLineColorDefault = PlaceControl<TrURLLabel>(this, this, 266, 376, 50, 16, dbctltxt::DefaultColor);
    // Each "default" link resets its own box to clNone. The init-capture copies the box pointer
    // out of the structured binding so the lambda can hold it.
    for (auto [link, box] : {std::pair{btTitleColorDefault, cgGroupTitleColor}, std::pair{btLineColorDefault, cgGroupLineColor}}) {
        link->OnClick = [this, box = box](TComponent*) {
            box->SetSelected(clNone);
            Edited();
        };
        box->OnChange = [this](TComponent*) { Edited(); };
    }
    // Every editor reports through Edited, so programmatic loads under FLoading do not count as
    // user changes.
    for (TEdit* e : {eMergedCellTitle, eCollapsedGroupTitle, eCollapsedGroupMask})
        e->OnChange = [this](TComponent*) { Edited(); };
}

// Right: the grid's columns to group and the master among them.
void TrDBFieldsGroupForm::BuildFieldChoice()
{
    PlaceControl<TLabel>(this, this, 316, 6, 276, 16, dbctltxt::GroupedFieldsSelection);
    lbGroupFields = PlaceControl<TrCheckListBox>(this, this, 316, 24, 276, 306);
    // ClickedCheckIndex gives the row whose box was clicked, which may differ from the selected
    // row.
    lbGroupFields->OnClickCheck = [this](TComponent*) { FieldCheckChanged(lbGroupFields->ClickedCheckIndex()); };
    lbGroupFields->OnClick = [this](TComponent*) { FieldClicked(lbGroupFields->ItemIndex()); };
    lbGroupFields->OnDblClick = [this](TComponent*) {
        const int i = lbGroupFields->ItemIndex();
        // A double click toggles the row only while the list is enabled, which is not the case for
        // a locked group or when no group is selected.
        if (i >= 0 && lbGroupFields->Enabled())
            SetFieldChecked(i, !lbGroupFields->Checked(i));
    };
    PlaceControl<TLabel>(this, this, 316, 338, 276, 16, dbctltxt::MasterField);
    cbGroupMaster = PlaceControl<TComboBox>(this, this, 316, 355, 276, 23);
    cbGroupMaster->SetStyle(csDropDownList);
    cbGroupMaster->OnChange = [this](TComponent*) { Edited(); };
}

void TrDBFieldsGroupForm::BuildBottomRow()
{
    chShowMergedCell = PlaceControl<TCheckBox>(this, this, 8, 404, 220, 20, dbctltxt::ShowMergedHeader);
    chShowMergedCell->OnClick = [this](TComponent*) {
        // Unlike the group properties, this option goes to the grid at once, without Use or Ok;
        // FLoading keeps DoShow's initial SetChecked from writing it back.
        if (!FLoading && Gr)
            Gr->SetGroupsShowMergedCell(chShowMergedCell->Checked());
    };
    btSetDefault = PlaceControl<TrURLLabel>(this, this, 8, 428, 200, 16, dbctltxt::SetDefaultGroups);
    btSetDefault->OnClick = [this](TComponent*) { SetDefaultClick(); };
    btUse = PlaceControl<TButton>(this, this, 336, 414, 80, 27, dbctltxt::Use);
    btUse->SetHint(dbctltxt::UseChangesHint);
    btUse->OnClick = [this](TComponent*) { UseClick(); };
    btOk = PlaceControl<TrButton>(this, this, 424, 414, 80, 27, dbctltxt::Ok);
    SetButtonGlyph(btOk, dgOk);
    btOk->SetDefault(true);
    btOk->OnClick = [this](TComponent*) { OkClick(); };
    btCancel = PlaceControl<TrButton>(this, this, 512, 414, 80, 27, dbctltxt::Cancel);
    SetButtonGlyph(btCancel, dgCancel);
    btCancel->SetHint(dbctltxt::CancelHint);
    btCancel->SetCancel(true);
    // Cancel closes through its modal result alone, so pending edits are never stored.
    btCancel->SetModalResult(mrCancel);
}

TrDBFieldsGroupForm::~TrDBFieldsGroupForm()
{
    delete Groups;
}

void TrDBFieldsGroupForm::DoShow()
{
    FormShow(this);
    // Cols and Flds must be filled before LoadGroups, because LoadGroupFields builds its rows from
    // them; without a grid they stay empty.
    Cols.clear();
    Flds.clear();
    if (Gr)
        for (int i = 0; i < Gr->Columns()->Count(); ++i) {
            TColumn* c = Gr->Columns()->Items(i);
            Cols << c->Title()->Caption();
            Flds << c->FieldName();
        }
    LoadGroups(false);
    FLoading = true;
    chShowMergedCell->SetChecked(Gr && Gr->OptionsEx2().Groups.ShowMergedCell);
    FLoading = false;
    TrDBDlgBaseForm::DoShow();
}

void TrDBFieldsGroupForm::DoClose(TCloseAction& Action)
{
    // Runs on every close, whatever the modal result, with both flags false; Use and Ok pass true
    // and false, and SetDefaultClick passes true and true.
    if (Gr)
        Gr->FixedGroupedCol(false, false);
    FormClose(this, Action);
    TrDBDlgBaseForm::DoClose(Action);
}

int TrDBFieldsGroupForm::GroupCount() const { return Groups->Count(); }

void TrDBFieldsGroupForm::Edited()
{
    if (!FLoading)
        FChanged = true;
}

// ---- the group list ------------------------------------------------------------------------------

void TrDBFieldsGroupForm::LoadGroups(bool KeepSelected)
{
    // Pending edits are dropped before the reload, so the closing lbGroupsClick has nothing to ask
    // about.
    FChanged = false;
    // Read before the list is cleared so that KeepSelected can restore it.
    const int former = lbGroups->ItemIndex();
    if (Gr)
        Gr->Fields_GetGroupList(Groups);
    else
        Groups->Clear();
    lbGroups->Clear();
    for (int i = 0; i < Groups->Count(); ++i) {
        int id;
        QString merged, collapsed, mask;
        TColor title, line;
        bool locked;
        // Reached only with a grid, since Groups is cleared when Gr is null. For id 3 with an
        // empty merged title and collapsed title "Sum", the entry reads "3 - Sum".
        Gr->Fields_GetGroupSettingsEx((*Groups)[i], id, merged, collapsed, mask, title, line, locked, nullptr);
        lbGroups->AddItem(QStringLiteral("%1 - %2").arg(id).arg(merged.isEmpty() ? collapsed : merged));
    }
    lbGroups->SetItemIndex(-1);
    // The former index comes back only if it still exists; otherwise nothing is selected.
    if (KeepSelected && former >= 0 && former < lbGroups->Count())
        lbGroups->SetItemIndex(former);
    lbGroupsClick();
}

QString TrDBFieldsGroupForm::GetSelGroupName() const
{
    const int i = lbGroups->ItemIndex();
    if (i < 0)
        return QString();
    if (i < Groups->Count())
        return (*Groups)[i];
    // Rows past Groups are entries added by NewClick and not yet stored; their list text is the
    // new number.
    return lbGroups->Strings(i);
}

void TrDBFieldsGroupForm::SelectGroup(int Index)
{
    lbGroups->SetItemIndex(Index);
    lbGroupsClick();
}

void TrDBFieldsGroupForm::lbGroupsClick()
{
    if (!Gr)
        return;
    // 1.
    if (FChanged && DlgQ(dbctltxt::UseChanges) == mrYes)
        UpdateGroup(false);
    FLoading = true;
    // 2.
    lLocked->SetVisible(false);
    // Tag 0 marks that no group is loaded.
    lbGroups->Tag = 0;
    eMergedCellTitle->SetText(QString());
    eCollapsedGroupTitle->SetText(QString());
    eCollapsedGroupMask->SetText(QString());
    cgGroupTitleColor->SetSelected(clNone);
    cgGroupLineColor->SetSelected(clNone);
    QStringList fields;
    // 3.
    const QString def = GetSelGroupName();
    if (!def.isEmpty()) {
        int id;
        QString merged, collapsed, mask;
        TColor title, line;
        bool locked;
        if (Gr->Fields_GetGroupSettingsEx(def, id, merged, collapsed, mask, title, line, locked, &fields)) {
            eMergedCellTitle->SetText(merged);
            eCollapsedGroupTitle->SetText(collapsed);
            eCollapsedGroupMask->SetText(mask);
            cgGroupTitleColor->SetSelected(title);
            cgGroupLineColor->SetSelected(line);
            lLocked->SetVisible(locked);
        }
        // The group's id is kept in Tag for UpdateGroup, which writes by id.
        lbGroups->Tag = id;
    }
    LoadGroupFields(fields);
    FLoading = false;
    // 4.
    FChanged = false;
    EnableControls();
}

void TrDBFieldsGroupForm::EnableControls()
{
    const bool selected = lbGroups->ItemIndex() >= 0;
    // A locked group can be viewed, collapsed and expanded, but not edited or deleted.
    const bool editable = selected && !lLocked->Visible();
    for (TControl* c : std::initializer_list<TControl*>{eMergedCellTitle, eCollapsedGroupTitle, eCollapsedGroupMask,
                                                        cgGroupTitleColor, cgGroupLineColor, btTitleColorDefault,
                                                        btLineColorDefault, lbGroupFields, cbGroupMaster, btDelete})
        c->SetEnabled(editable);
    btCollapse->SetEnabled(selected);
    btExpand->SetEnabled(selected);
    // Stays disabled until FieldClicked reports a selected row in an enabled list.
    btToMask->SetEnabled(false);
}

// ---- the fields of the shown group -------------------------------------------------------------

void TrDBFieldsGroupForm::LoadGroupFields(const QStringList& FieldList)
{
    lbGroupFields->Clear();
    cbGroupMaster->Clear();
    for (const QString& caption : Cols)
        lbGroupFields->AddItem(caption);
    int master = -1;
    for (int i = 0; i < Flds.size(); ++i) {
        // Field names are compared case-insensitively. With columns A, B, C and FieldList
        // {"B","A"}, rows A and B are checked, the combo holds [A, B], and the master is index 1,
        // because UpdateGroup stores the master first.
        const bool in = std::any_of(FieldList.begin(), FieldList.end(), [&](const QString& f) { return SameText(f, Flds[i]); });
        if (!in)
            continue;
        lbGroupFields->SetChecked(i, true);
        cbGroupMaster->AddItem(Cols[i]);
        if (!FieldList.isEmpty() && SameText(FieldList.first(), Flds[i]))
            master = cbGroupMaster->Count() - 1;
    }
    cbGroupMaster->SetItemIndex(master);
}

void TrDBFieldsGroupForm::SetFieldChecked(int Index, bool Checked)
{
    if (Index < 0 || Index >= lbGroupFields->Count())
        return;
    // Selects the row before checking it so FieldClicked sees it as the current row.
    lbGroupFields->SetItemIndex(Index);
    lbGroupFields->SetChecked(Index, Checked);
    FieldCheckChanged(Index);
}

void TrDBFieldsGroupForm::FieldCheckChanged(int Index)
{
    if (Index < 0 || Index >= Cols.size())
        return;
    const QString caption = Cols[Index];
    const QString shown = cbGroupMaster->Text();
    bool firstChanged = false;
    // The combo follows the check list: a checked caption is appended, and an unchecked one is
    // removed, after which the caption shown before is selected again by its text.
    if (lbGroupFields->Checked(Index)) {
        firstChanged = cbGroupMaster->Count() == 0;
        cbGroupMaster->AddItem(caption);
    } else if (const int at = cbGroupMaster->IndexOf(caption); at >= 0) {
        firstChanged = at == 0;
        QStringList items = cbGroupMaster->Items();
        items.removeAt(at);
        cbGroupMaster->SetItems(items);
        cbGroupMaster->SetItemIndex(cbGroupMaster->IndexOf(shown));
    }
    // When the removed item was the first one, or the combo was empty, the first item is selected.
    // Combo [A, B, C] showing A, uncheck A: items become [B, C], A is no longer found, and B is
    // selected.
    if (firstChanged && cbGroupMaster->Count() > 0)
        cbGroupMaster->SetItemIndex(0);
    FChanged = true;
    FieldClicked(Index);
}

void TrDBFieldsGroupForm::FieldClicked(int Index)
{
    btToMask->SetEnabled(Index >= 0 && lbGroupFields->Enabled());
}

// ---- storing and the buttons --------------------------------------------------------------------

bool TrDBFieldsGroupForm::UpdateGroup(bool Delete)
{
    // Returns true with nothing stored when there is no grid or no selected group.
    if (!Gr || lbGroups->ItemIndex() < 0)
        return true;
    // 1.
    QStringList fields;
    if (!Delete) {
        const QString master = cbGroupMaster->Text();
        for (int i = 0; i < Cols.size(); ++i) {
            if (!lbGroupFields->Checked(i))
                continue;
            // The master is matched by caption and put first, which is how LoadGroupFields
            // recognises it later.
            if (Cols[i] == master)
                fields.prepend(Flds[i]);
            else
                fields.append(Flds[i]);
        }
        // Returning false warns the user and leaves the editors as they are, so Use and Ok keep
        // the dialog open.
        if (fields.isEmpty()) {
            DlgW2(libtxt::ErrorInInputParameters, dbctltxt::GroupedFieldsSelection);
            return false;
        }
    }
    // 2.
    Gr->Fields_SetGroupSettingsEx(lbGroups->Tag, eMergedCellTitle->Text(), eCollapsedGroupTitle->Text(),
                                  eCollapsedGroupMask->Text(), cgGroupTitleColor->Selected(), cgGroupLineColor->Selected(),
                                  lLocked->Visible(), fields);
    // 3.
    LoadGroups(true);
    return true;
}

void TrDBFieldsGroupForm::NewClick()
{
    // The new id is one above the largest existing one, so ids 1 and 4 give 5. The entry exists
    // only in the list until UpdateGroup stores it.
    int last = 0;
    for (int i = 0; i < Groups->Count(); ++i)
        last = std::max(last, TrDBGrid::GetGroupID((*Groups)[i]));
    lbGroups->AddItem(QString::number(last + 1));
    SelectGroup(lbGroups->Count() - 1);
}

void TrDBFieldsGroupForm::DeleteClick()
{
    if (lbGroups->ItemIndex() >= 0)
        UpdateGroup(true);
}

void TrDBFieldsGroupForm::CollapseClick(bool Expand)
{
    if (!Gr || lbGroups->ItemIndex() < 0)
        return;
    // Acts on the grid at once and does not depend on pending edits.
    const int id = TrDBGrid::GetGroupID(GetSelGroupName());
    if (Expand)
        Gr->ExpandGroup(id);
    else
        Gr->CollapseGroup(id);
}

void TrDBFieldsGroupForm::ToMaskClick()
{
    const int i = lbGroupFields->ItemIndex();
    if (i < 0 || i >= Flds.size())
        return;
    // Appends the selected field as a placeholder; a mask "Total " with field AMOUNT becomes
    // "Total <<AMOUNT>>".
    eCollapsedGroupMask->SetText(eCollapsedGroupMask->Text() + QStringLiteral("<<") + Flds[i] + QStringLiteral(">>"));
    if (eCollapsedGroupMask->CanFocus())
        eCollapsedGroupMask->SetFocus();
    FChanged = true;
}

void TrDBFieldsGroupForm::UseClick()
{
    if (!UpdateGroup(false))
        return;
    // Reached only after a successful store; the reselect then reloads the editors from the grid.
    Gr->FixedGroupedCol(true, false);
    lbGroupsClick();
}

void TrDBFieldsGroupForm::OkClick()
{
    if (!UpdateGroup(false))
        return;
    if (Gr)
        Gr->FixedGroupedCol(true, false);
    // Set only after a successful store, so a validation failure keeps the dialog open.
    SetModalResult(mrOk);
}

void TrDBFieldsGroupForm::SetDefaultClick()
{
    if (!Gr || DlgQ(dbctltxt::ResetToDefault) != mrYes)
        return;
    // Pending edits are dropped by the reload that follows.
    Gr->FixedGroupedCol(true, true);
    LoadGroups(false);
}

void SetFieldsGroup(TrDBGrid* rDBGrid)
{
    if (!rDBGrid)
        return;
    // The form is freed with FreeF after ShowModal returns, whatever the user chose; a null grid
    // shows nothing.
    auto* f = new TrDBFieldsGroupForm(GetActiveOwner());
    f->Gr = rDBGrid;
    f->ShowModal();
    FreeF(f);
}
