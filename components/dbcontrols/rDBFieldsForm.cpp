/*
 * A modal dialog that lists the columns of a data grid, or the fields of a dataset, as a check
 * list. Ticking an entry shows or hides it, dragging or Ctrl+Up/Down reorders, and the group box
 * edits the selected entry's caption, format, width, font, colour and alignment. When a grid
 * offers the row header (UseFixedCol), entry 0 stands for the indicator column and FFixedNum is 1,
 * so a list index minus FFixedNum gives the column or field index. ReadProp loads the selected
 * entry into the controls under FReading, SetTest previews edits and enables Apply, and SetProp
 * writes them back. Apply's enabled state is the pending-edit flag that AskPending checks before
 * the entry changes or the form closes.
 */
#include "components/dbcontrols/rDBFieldsForm.h"

#include "components/dbcontrols/DlgControls.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rListBoxes.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"

#include <functional>

namespace {

// The alignment group's lines: "Left", "Right", "Center".
TAlignment AlignOf(int ItemIndex)
{
    // Any index other than 1 or 2, including -1 for no choice, means left.
    return ItemIndex == 1 ? taRightJustify : ItemIndex == 2 ? taCenter : taLeftJustify;
}

bool HasFormat(const TField* F)
{
    // Only numeric and date-time fields get the display format the form edits; others keep theirs.
    return F && (dynamic_cast<const TNumericField*>(F) || IsDateTimeField(F));
}

}  // namespace

TrDBFieldsForm::TrDBFieldsForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBFieldsForm"));
    SetCaption(dbctltxt::FieldsCaption);
    SetClientWidth(517);
    SetClientHeight(311);
    Constraints.MinWidth = 520;
    // Format suggestions for ordinary entries; the row header is offered mFldList instead.
    mNumFormat = {QStringLiteral("0"),        QStringLiteral("0.00"),       QStringLiteral("#,##0"),
                  QStringLiteral("#,##0.00"), QStringLiteral("d.m.yyyy"),   QStringLiteral("dd.mm.yyyy"),
                  QStringLiteral("d.mmm yy"), QStringLiteral("d.mmmm yy"),  QStringLiteral("h:nn"),
                  QStringLiteral("h:nn:ss"),  QStringLiteral("h:nn AM/PM")};
    BuildFieldList();
    BuildColumnGroup();
    BuildColorAlignAndTest();
    BuildBottomControls();
    AnchorAroundGrowing(this, lbLabels);
    FormCreate(this);
    OnActivate = [this](TComponent* S) { FormActivate(S); };
}

// The list of fields with its move buttons.
void TrDBFieldsForm::BuildFieldList()
{
    PlaceControl<TLabel>(this, this, 8, 6, 200, 16, dbctltxt::ListOfFields);
    lbLabels = PlaceControl<TrCheckListBox>(this, this, 8, 24, 200, 244);
    lbLabels->SetHint(dbctltxt::FieldsListHint);
    // A click goes through SelectEntry, which may refuse and put the selection back.
    lbLabels->OnClick = [this](TComponent*) { SelectEntry(lbLabels->ItemIndex()); };
    // A changed tick is applied to the column or field at once, without Apply.
    lbLabels->OnClickCheck = [this](TComponent*) { ApplyVisible(lbLabels->ClickedCheckIndex()); };
    SetUpListGestures();
    btUp = PlaceControl<TrButton>(this, this, 212, 24, 26, 24);
    SetButtonGlyph(btUp, dgMoveUp);
    btUp->SetHint(dbctltxt::MoveFieldUpHint);
    btUp->OnClick = [this](TComponent*) { MoveSelected(true); };
    btDown = PlaceControl<TrButton>(this, this, 212, 52, 26, 24);
    SetButtonGlyph(btDown, dgMoveDown);
    btDown->SetHint(dbctltxt::MoveFieldDownHint);
    btDown->OnClick = [this](TComponent*) { MoveSelected(false); };
    btAll = PlaceControl<TrButton>(this, this, 8, 276, 70, 25, dbctltxt::All);
    btAll->SetHint(dbctltxt::AllHint);
    btAll->OnClick = [this](TComponent*) { AllClick(); };
}

// The chosen column: caption, format, size and font.
void TrDBFieldsForm::BuildColumnGroup()
{
    gb = PlaceControl<TGroupBox>(this, this, 246, 6, 263, 222, QStringLiteral(" "));
    PlaceControl<TLabel>(gb, this, 8, 24, 60, 16, dbctltxt::CaptionLabel);
    eCaption = PlaceControl<TEdit>(gb, this, 90, 20, 165, 23);
    // Typing marks the caption as edited, so CaptionExit may widen the row header.
    eCaption->OnChange = [this](TComponent*) { FCaptionEdited = true; SetTest(); };
    eCaption->OnExit = [this](TComponent*) { CaptionExit(); };
    lFormat = PlaceControl<TLabel>(gb, this, 8, 52, 80, 16, dbctltxt::FormatLabel);
    cbFormat = PlaceControl<TComboBox>(gb, this, 90, 48, 165, 23);
    cbFormat->OnChange = [this](TComponent*) { SetTest(); };
    PlaceControl<TLabel>(gb, this, 8, 80, 60, 16, dbctltxt::SizeLabel);
    enWidth = PlaceControl<TrEditNum>(gb, this, 90, 76, 60, 23);
    enWidth->SetHint(dbctltxt::SizeHint);
    enWidth->OnChange = [this](TComponent*) { SetTest(); };
    btFont = PlaceControl<TrButton>(gb, this, 170, 75, 85, 25, dbctltxt::Font);
    btFont->SetHint(dbctltxt::FontHint);
    btFont->OnClick = [this](TComponent*) {
        // The dialog starts from the preview's font, and a chosen font goes only to the preview
        // until Apply.
        TFontDialog dlg(this);
        dlg.Font.Assign(*lTest->Font());
        if (dlg.Execute()) {
            lTest->Font()->Assign(dlg.Font);
            SetTest();
        }
    };
}

void TrDBFieldsForm::BuildColorAlignAndTest()
{
    lColor = PlaceControl<TLabel>(gb, this, 8, 108, 80, 16, dbctltxt::ColumnColor);
    cbColor = PlaceControl<TrColorBox>(gb, this, 90, 104, 165, 23);
    // A column colour the box does not list (a look style's grid colour)
    // becomes its custom item, so it is shown and kept rather than read as black.
    cbColor->SetColorStyle(cbStandardColors | cbExtendedColors | cbSystemColors | cbIncludeDefault | cbCustomColor |
                           cbPrettyNames);
    cbColor->DefaultColorColor = clWindow;
    cbColor->NoneColorColor = clWindow;
    cbColor->SetHint(dbctltxt::ColumnColorHint);
    cbColor->OnChange = [this](TComponent*) { SetTest(); };
    // "<<...>>" is no markup of the label, so the masks show as they are written.
    lContentInfo1 = PlaceControl<TrHTMLLabel>(gb, this, 8, 104, 250, 16, dbctltxt::ContentInfoField);
    lContentInfo2 = PlaceControl<TrHTMLLabel>(gb, this, 8, 120, 250, 16, dbctltxt::ContentInfoRecNo);
    // Both labels stay hidden until ReadProp selects the row header.
    for (TrHTMLLabel* l : {lContentInfo1, lContentInfo2}) {
        l->Font()->SetColor(clGrayText);
        l->SetVisible(false);
    }
    rgAlign = PlaceControl<TRadioGroup>(gb, this, 8, 136, 247, 40, dbctltxt::Alignment);
    rgAlign->SetColumns(3);
    rgAlign->SetItems({dbctltxt::AlignLeft, dbctltxt::AlignRight, dbctltxt::AlignCenter});
    rgAlign->OnClick = [this](TComponent*) { SetAlign(rgAlign->ItemIndex()); };
    pTest = PlaceControl<TPanel>(gb, this, 8, 184, 160, 30);
    pTest->SetBevelOuter(bvLowered);
    lTest = PlaceControl<TLabel>(pTest, this, 2, 2, 156, 26, dbctltxt::ExampleText);
    // the label fills the panel, so its alignment and centring show in it
    lTest->SetAutoSize(false);
    lTest->SetBounds(2, 2, 156, 26);
    lTest->SetLayout(tlCenter);
    btApply = PlaceControl<TrButton>(gb, this, 176, 186, 79, 27, dbctltxt::Use);
    btApply->Font()->SetStyle(fsBold);
    btApply->SetHint(dbctltxt::UseHint);
    btApply->OnClick = [this](TComponent*) { SetProp(); };
}

void TrDBFieldsForm::BuildBottomControls()
{
    chGroupFields = PlaceControl<TCheckBox>(this, this, 246, 236, 150, 20, dbctltxt::GroupColumns);
    btGroupSettings = PlaceControl<TrURLLabel>(this, this, 400, 238, 110, 16, dbctltxt::GroupSettings);
    chGroupFields->OnClick = [this](TComponent*) {
        // FReading keeps the programmatic SetChecked calls in DoShow and below from switching
        // groups.
        if (FReading || !RGr)
            return;
        RGr->SetGroupsActive(chGroupFields->Checked());
        RefState();
    };
    btGroupSettings->OnClick = [this](TComponent*) {
        if (!RGr)
            return;
        SetFieldsGroup(RGr);
        FReading = true;
        chGroupFields->SetChecked(RGr->OptionsEx2().Groups.Active);
        FReading = false;
        // After the group settings dialog, the whole list and the selected entry are read again.
        LoadAll();
    };
    btDefault = PlaceControl<TrURLLabel>(this, this, 246, 262, 200, 16, dbctltxt::SetDefaultProperties);
    btDefault->OnClick = [this](TComponent*) { SetDefaultClick(); };
    btClose = PlaceControl<TrButton>(this, this, 420, 278, 89, 25, dbctltxt::Close);
    SetButtonGlyph(btClose, dgClose);
    btClose->SetCancel(true);
    btClose->SetHint(dbctltxt::CloseHint);
    btClose->OnClick = [this](TComponent*) {
        // The form closes only when AskPending allows it: unused edits are applied or dropped, or
        // the close is called off.
        if (TryClose())
            SetModalResult(mrCancel);
    };
}

void TrDBFieldsForm::SetUpListGestures()
{
    // A double-click toggles the entry; Ctrl+Up/Down and dragging reorder.
    lbLabels->CheckboxUpdateMode = chmItemDblClick;
    lbLabels->OnKeyDown = [this](TComponent*, Word& Key, TShiftState Shift) {
        if ((Key == VK_UP || Key == VK_DOWN) && (Shift & ssCtrl)) {
            MoveSelected(Key == VK_UP);
            // Zeroing Key keeps the list from also moving its selection.
            Key = 0;
        }
    };
    // The list drags its own entries (the press picks the dragged entry).
    lbLabels->SetDragMode(dmAutomatic);
    lbLabels->OnDragOver = [this](TComponent*, TComponent* Source, int, int Y, TDragState State, bool& Accept) {
        // Leaving the list only answers whether the drop is accepted; it moves nothing.
        Accept = DragOver(Source, Y, State != dsDragLeave);
    };
    // A drop is one more move; when the entry is already at that row, MoveEntry returns false
    // because From equals To.
    lbLabels->OnDragDrop = [this](TComponent*, TComponent* Source, int, int Y) { DragOver(Source, Y, true); };
    lbLabels->SetStyle(lbOwnerDrawFixed);
    lbLabels->OnDrawItem = [this](TWinControl*, int Index, const TRect& Rect, TOwnerDrawState) { DrawEntry(Index, Rect); };
}

bool TrDBFieldsForm::DragOver(TComponent* Source, int Y, bool Move)
{
    // Only the list's own entries are taken, and neither the dragged entry
    // nor the row under the mouse may be the row header; the entry goes to
    // that row at once, while the drag goes on.
    const int row = Y / std::max(1, lbLabels->ItemHeight()) + lbLabels->TopIndex();
    const int from = lbLabels->ItemIndex();
    if (Source != lbLabels || from < FFixedNum || row < FFixedNum || row >= lbLabels->Count())
        return false;
    // The moved entry's properties are loaded again, which drops edits not yet applied.
    if (Move && MoveEntry(from, row))
        ReadProp();
    return true;
}

void TrDBFieldsForm::DrawEntry(int Index, const TRect& Rect)
{
    // The row header in italics, the master column of a field group in bold.
    TCanvas* c = lbLabels->Canvas();
    c->FillRect(Rect);
    // Bold and italic are cleared before the entry's own style is added, so no style carries from
    // one entry to the next.
    c->Font()->SetStyle((c->Font()->Style() & ~(fsBold | fsItalic)) | EntryFontStyle(Index));
    TRect t = Rect;
    t.Left += 2;
    // DT_NOPREFIX shows an '&' in a caption as written.
    c->DrawText(lbLabels->Strings(Index), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

TFontStyles TrDBFieldsForm::EntryFontStyle(int Index) const
{
    // Only when the row header is offered is entry 0 italic.
    if (FFixedNum == 1 && Index == 0)
        return fsItalic;
    return IsGroupMaster(Index) ? fsBold : TFontStyles(0);
}

bool TrDBFieldsForm::IsGroupMaster(int Index) const
{
    // Field groups exist only on the library's own grid.
    TColumn* col = RGr ? ColumnOf(Index) : nullptr;
    if (!col || !col->Field())
        return false;
    const TGroupInfo info = RGr->GetFieldGroupInfo(col->Field());
    return info.IsGrouped && info.IsMaster;
}

void TrDBFieldsForm::DoShow()
{
    FormShow(this);
    DS = GetDataSet(GDS);
    // Gr is null for a dataset, and RGr is set only for the library's own grid.
    Gr = dynamic_cast<TCustomDBGrid*>(GDS);
    RGr = dynamic_cast<TrDBGrid*>(GDS);
    btDefault->SetEnabled(Gr != nullptr);
    // Whether the group controls show comes from the configuration's on/off/auto setting, with the
    // grid having field groups as the automatic value.
    const bool groups = RGr && TParioCompConfig::GetConfig_OnOffAuto(ParioCompConfig.rDBGridPropsCfg.HideTitleGroups,
                                                                     RGr->FieldsGroups.Count() > 0);
    chGroupFields->SetVisible(groups);
    btGroupSettings->SetVisible(groups);
    FReading = true;
    chGroupFields->SetChecked(RGr && RGr->OptionsEx2().Groups.Active);
    FReading = false;
    LoadAll();
    TrDBDlgBaseForm::DoShow();
}

// ---- the list -----------------------------------------------------------------------------------

TColumn* TrDBFieldsForm::ColumnOf(int Index) const
{
    // For example, FFixedNum 1 and Index 3 give column 2, while Index 0, the row header, gives
    // null.
    const int i = Index - FFixedNum;
    return Gr && i >= 0 && i < Gr->Columns()->Count() ? Gr->Columns()->Items(i) : nullptr;
}

TField* TrDBFieldsForm::FieldOf(int Index) const
{
    // With a grid, fields come only through columns, so a column without a field gives null.
    if (Gr) {
        TColumn* c = ColumnOf(Index);
        return c ? c->Field() : nullptr;
    }
    const int i = Index - FFixedNum;
    return DS && i >= 0 && i < DS->FieldCount() ? DS->Fields()[i] : nullptr;
}

void TrDBFieldsForm::LoadAll()
{
    // FReading keeps the list changes below from applying visibility or previews.
    FReading = true;
    // 1. Every column (or field), ticked when visible.
    TStringList labels;
    GetFldList(GDS, &labels, FldDef(fdGetLabels) | FldDef(fdAllField));
    lbLabels->Clear();
    for (int i = 0; i < labels.Count(); ++i) {
        lbLabels->AddItem(labels[i]);
        // Here the list is not yet shifted, because the row header is inserted afterwards.
        TColumn* c = Gr && i < Gr->Columns()->Count() ? Gr->Columns()->Items(i) : nullptr;
        TField* f = !Gr && i < DS->FieldCount() ? DS->Fields()[i] : nullptr;
        lbLabels->SetChecked(i, c ? c->Visible() : f && f->Visible());
    }
    // 2. The row header first when offered.
    SetAll = true;
    FFixedNum = 0;
    mFldList.clear();
    // Any data grid has its indicator column to show or hide; only our own
    // grid has the row-header settings the properties show.
    if (Gr && UseFixedCol) {
        FFixedNum = 1;
        lbLabels->InsertItem(0, dbctltxt::RowHeader);
        lbLabels->SetChecked(0, Gr->Options() & dgIndicator);
        TStringList names;
        GetFldList(GDS, &names, FldDef(fdAllField));
        // The row header's content choices are "<<#>>" and each field name written as "<<name>>".
        mFldList << QStringLiteral("<<#>>");
        for (int i = 0; i < names.Count(); ++i)
            mFldList << QStringLiteral("<<") + names[i] + QStringLiteral(">>");
    }
    // 3. The grid's selected column, else the first entry.
    int sel = 0;
    // The grid's selected column is shifted past the row header; an index beyond the list falls
    // back to 0.
    if (Gr && Gr->SelectedIndex() >= 0)
        sel = Gr->SelectedIndex() + FFixedNum;
    lbLabels->SetItemIndex(sel < lbLabels->Count() ? sel : 0);
    // 4.
    btFont->SetEnabled(Gr != nullptr);
    cbColor->SetEnabled(Gr != nullptr);
    lColor->SetEnabled(Gr != nullptr);
    FReading = false;
    // The states and properties are read after FReading is cleared, so the preview updates.
    RefState();
    ReadProp();
}

void TrDBFieldsForm::RefState()
{
    // A member's entry follows its master: off while the master is hidden.
    for (int i = 0; i < lbLabels->Count(); ++i) {
        TColumn* c = RGr ? ColumnOf(i) : nullptr;
        const TGroupInfo info = RGr ? RGr->GetFieldGroupInfo(c ? c->Field() : nullptr) : TGroupInfo{};
        // An entry is disabled only when it is a grouped member whose master is hidden; disabled
        // entries are also unticked.
        const bool enabled = !info.IsGrouped || info.IsMaster || RGr->IsFieldGroupMasterVisible(info.Field);
        lbLabels->SetItemEnabled(i, enabled);
        if (!enabled)
            lbLabels->SetChecked(i, false);
    }
}

void TrDBFieldsForm::DoClose(TCloseAction& Action)
{
    if (RGr)
        RGr->FixedGroupedCol(false, false);
    TrDBDlgBaseForm::DoClose(Action);
    FormClose(this, Action);
}

// ---- properties ---------------------------------------------------------------------------------

void TrDBFieldsForm::ReadProp()
{
    FReading = true;
    act = lbLabels->ItemIndex();
    // The row header is the current entry only when it is offered and entry 0 is selected.
    SelFixedCol = FFixedNum == 1 && act == 0;
    gb->SetCaption(act >= 0 ? QStringLiteral(" ") + lbLabels->Strings(act) + QStringLiteral(": ") : QStringLiteral(" "));
    lColor->SetVisible(!SelFixedCol);
    cbColor->SetVisible(!SelFixedCol);
    lContentInfo1->SetVisible(SelFixedCol);
    lContentInfo2->SetVisible(SelFixedCol);
    lFormat->SetCaption(SelFixedCol ? dbctltxt::HeaderContent : dbctltxt::FormatLabel);
    TAlignment align = taLeftJustify;
    // what a plain grid's row header disabled comes back for the other entries
    eCaption->SetEnabled(true);
    btFont->SetEnabled(Gr != nullptr);
    rgAlign->SetEnabled(true);
    // A plain grid's row header can only be shown or hidden.
    if (SelFixedCol && !RGr) {
        ReadNoProp();
    } else if (SelFixedCol) {
        TFixedColText* fc = RGr->FixedColText();
        cbFormat->SetItems(mFldList);
        cbFormat->SetEnabled(true);
        enWidth->SetEnabled(true);
        lTest->Font()->Assign(fc->Font());
        align = fc->TextAlign();
        eCaption->SetText(fc->TitleText());
        enWidth->SetValue(fc->FixedColWidth());
        cbFormat->SetText(fc->TextMask());
    } else {
        cbFormat->SetItems(mNumFormat);
        TField* f = FieldOf(act);
        if (TColumn* c = ColumnOf(act)) {
            cbColor->SetSelected(c->Color());
            lTest->Font()->Assign(*c->Font());
            align = c->Alignment();
            eCaption->SetText(c->Title()->Caption());
        } else if (f) {
            // The field's alignment is taken by its ordinal value, as SetProp converts it back.
            align = TAlignment(int(f->Alignment()));
            eCaption->SetText(f->DisplayLabel());
        }
        // An entry without a field shows width 0 and no format.
        enWidth->SetValue(f ? f->DisplayWidth() : 0);
        cbFormat->SetText(f ? f->DisplayFormat() : QString());
        cbFormat->SetEnabled(HasFormat(f));
        enWidth->SetEnabled(f != nullptr);
    }
    // Disabled boxes are greyed so it is clear they cannot be edited.
    cbFormat->SetColor(cbFormat->Enabled() ? clWindow : clBtnFace);
    enWidth->SetColor(enWidth->Enabled() ? clWindow : clBtnFace);
    rgAlign->SetItemIndex(align == taRightJustify ? 1 : align == taCenter ? 2 : 0);
    // Only caption typing after this load counts as an edit.
    FCaptionEdited = false;
    FReading = false;
    SetTest();
    // SetTest has just enabled Apply, so it is disabled again: a freshly loaded entry has nothing
    // pending.
    btApply->SetEnabled(false);
}

// A plain data grid's row header: shown or hidden only, nothing to edit.
void TrDBFieldsForm::ReadNoProp()
{
    eCaption->SetEnabled(false);
    btFont->SetEnabled(false);
    rgAlign->SetEnabled(false);
    lContentInfo1->SetVisible(false);
    lContentInfo2->SetVisible(false);
    cbFormat->SetItems(QStringList());
    cbFormat->SetText(QString());
    cbFormat->SetEnabled(false);
    enWidth->SetValue(0);
    enWidth->SetEnabled(false);
    eCaption->SetText(QString());
}

void TrDBFieldsForm::SetAlign(int Index)
{
    rgAlign->SetItemIndex(Index);
    SetTest();
}

void TrDBFieldsForm::SetTest()
{
    if (FReading)
        return;
    // The row header's preview uses the button face, and none or default show as the window
    // colour.
    const TColor c = cbColor->Visible() ? cbColor->Selected() : clBtnFace;
    pTest->SetColor(c == clNone || c == clDefault ? clWindow : c);
    lTest->SetAlignment(AlignOf(rgAlign->ItemIndex()));
    lTest->Invalidate();
    btApply->SetEnabled(true);
}

void TrDBFieldsForm::CaptionExit()
{
    // The row header widens to show an edited caption whole.
    if (!SelFixedCol || !FCaptionEdited)
        return;
    TBitmap measure;
    measure.Canvas()->Font()->Assign(*lTest->Font());
    // The caption needs its text width plus 19 pixels: text 80 wide gives 99. The width is only
    // raised, never lowered.
    const int need = measure.Canvas()->TextWidth(eCaption->Text()) + 19;
    if (int(enWidth->Value()) < need)
        enWidth->SetValue(need);
}

void TrDBFieldsForm::SetProp()
{
    // With no entry selected, nothing is written.
    if (act < 0)
        return;
    const TAlignment align = AlignOf(rgAlign->ItemIndex());
    if (SelFixedCol && !RGr) {
        // a plain grid's row header has nothing to set
    } else if (SelFixedCol) {
        TFixedColText* fc = RGr->FixedColText();
        fc->SetFont(*lTest->Font());
        fc->SetTextAlign(align);
        fc->SetTitleText(eCaption->Text());
        fc->SetFixedColWidth(int(enWidth->Value()));
        fc->SetTextMask(cbFormat->Text());
        RGr->Invalidate();
    } else {
        // A column and its field both receive the edits, the column also its colour, font and
        // title.
        if (TColumn* c = ColumnOf(act)) {
            c->SetColor(cbColor->Selected());
            c->SetFont(*lTest->Font());
            c->SetAlignment(align);
            c->Title()->SetAlignment(align);
            c->Title()->SetCaption(eCaption->Text());
        }
        if (TField* f = FieldOf(act)) {
            // The alignment is passed by ordinal value, as ReadProp read it.
            f->SetAlignment(TFieldAlignment(int(align)));
            f->SetDisplayLabel(eCaption->Text());
            f->SetDisplayWidth(int(enWidth->Value()));
            if (HasFormat(f))
                f->SetDisplayFormat(cbFormat->Text());
        }
        // The list entry takes the new caption as its text.
        lbLabels->SetStrings(act, eCaption->Text());
        if (Gr)
            Gr->Invalidate();
    }
    btApply->SetEnabled(false);
}

bool TrDBFieldsForm::Pending() const
{
    return btApply->Enabled();
}

bool TrDBFieldsForm::AskPending()
{
    if (!Pending())
        return true;
    // The question takes the mouse: a drag begun by the press that asked ends first.
    lbLabels->EndDrag(false);
    // Yes applies the edits and No drops them; both return true. Cancel, or closing the question,
    // keeps the current entry and returns false.
    switch (ShowDlg(dtQuestion, btnYesNoCancel, {dbctltxt::UseChanges}, true)) {
    case mrYes:
        SetProp();
        return true;
    case mrNo:
        btApply->SetEnabled(false);
        return true;
    default:
        return false;
    }
}

bool TrDBFieldsForm::SelectEntry(int Index)
{
    if (Index < 0 || Index >= lbLabels->Count())
        return false;
    // Selecting the current entry again asks nothing and reloads nothing.
    if (Index == act) {
        lbLabels->SetItemIndex(Index);
        return true;
    }
    if (!AskPending()) {
        // When refused, the selection goes back to the entry being edited.
        lbLabels->SetItemIndex(act);
        return false;
    }
    lbLabels->SetItemIndex(Index);
    ReadProp();
    return true;
}

bool TrDBFieldsForm::TryClose()
{
    return AskPending();
}

// ---- visibility and order -----------------------------------------------------------------------

void TrDBFieldsForm::SetEntryChecked(int Index, bool Checked)
{
    // Disabled entries (members whose group master is hidden) are skipped.
    if (Index < 0 || Index >= lbLabels->Count() || !lbLabels->ItemEnabled(Index))
        return;
    lbLabels->SetChecked(Index, Checked);
    ApplyVisible(Index);
}

void TrDBFieldsForm::ApplyVisible(int Index)
{
    // Ignored while loading, and for index -1 when no tick was clicked.
    if (FReading || Index < 0)
        return;
    const bool on = lbLabels->Checked(Index);
    // 1. The row header is the grid's indicator column.
    if (FFixedNum == 1 && Index == 0) {
        // The row header stands for the grid's dgIndicator option.
        Gr->SetOptions(on ? Gr->Options() | dgIndicator : Gr->Options() & ~dgIndicator);
        return;
    }
    // 2.
    if (TColumn* c = ColumnOf(Index)) {
        c->SetVisible(on);
        // 3. A column shown again gets its width, the grid's width mode again.
        if (RGr) {
            // Hiding a group's master collapses the group, and RefState then disables and unticks
            // its members.
            if (const TGroupInfo info = RGr->GetFieldGroupInfo(c->Field()); info.IsGrouped && info.IsMaster && !on)
                RGr->CollapseGroup(c->Field());
            RefState();
            if (on)
                RGr->SetOneColumnWidth(cwNone, c, 0);
            // Same-width and auto-width modes are recomputed over the new set of visible columns.
            if (RGr->ColumnWidth() == cwSameWidth || RGr->ColumnWidth() == cwAutoWidth)
                RGr->SetColumnWidth(RGr->ColumnWidth(), 0);
        }
    } else if (TField* f = FieldOf(Index)) {
        f->SetVisible(on);
    }
}

void TrDBFieldsForm::AllClick()
{
    // Every enabled entry takes SetAll, and the next click does the opposite.
    for (int i = 0; i < lbLabels->Count(); ++i)
        SetEntryChecked(i, SetAll);
    SetAll = !SetAll;
}

bool TrDBFieldsForm::MoveEntry(int From, int To)
{
    // Nothing moves above or onto the row header.
    if (From < FFixedNum || To < FFixedNum || To >= lbLabels->Count() || From == To)
        return false;
    // When the list cannot move the entry, the grid or dataset is left unchanged.
    if (!MoveCheckListBox(lbLabels, From, To))
        return false;
    // The grid's column or the dataset's field moves to the same place, its index being the list
    // index minus FFixedNum.
    if (Gr)
        Gr->Columns()->Items(From - FFixedNum)->SetIndex(To - FFixedNum);
    else if (DS)
        DS->Fields()[From - FFixedNum]->SetIndex(To - FFixedNum);
    lbLabels->SetItemIndex(To);
    // act follows the moved entry, so its properties stay with it.
    act = To;
    lbLabels->Invalidate();
    return true;
}

bool TrDBFieldsForm::MoveSelected(bool Up)
{
    const int i = lbLabels->ItemIndex();
    if (i < 0)
        return false;
    // A moved entry shows its own properties again, as after a drag: edits
    // not yet used are dropped rather than left waiting for another column.
    if (!MoveEntry(i, Up ? i - 1 : i + 1))
        return false;
    ReadProp();
    return true;
}

// ---- defaults -----------------------------------------------------------------------------------

void TrDBFieldsForm::SetDefaultClick()
{
    // Only a grid can be reset, and only after the user confirms.
    if (!Gr || DlgQ(dbctltxt::ResetToDefault) != mrYes)
        return;
    // The library's own grid restores its column widths, while a plain grid rebuilds its columns.
    if (RGr)
        RGr->RestoreColumnsWidth(true, true);
    else
        Gr->Columns()->RebuildColumns();
    DisableGridSavers(Gr);
    if (ParioCompConfig.rDBFieldsCfg.OnSetDefaultGridColumns)
        ParioCompConfig.rDBFieldsCfg.OnSetDefaultGridColumns(Gr);
    btApply->SetEnabled(false);
    // The form closes after a reset.
    SetModalResult(mrCancel);
}

void TrDBFieldsForm::DisableGridSavers(TCustomDBGrid* Grid)
{
    // The next save removes the grid's stored settings instead of writing the
    // ones just reset, so the defaults are what the next start shows.
    TComponent* form = GetParentForm(Grid);
    if (!form)
        form = Grid->Owner();
    // Walks through every component owned below the start, recursively; each property saver found
    // gets the grid in DisableComponents.
    std::function<void(TComponent*)> walk = [&](TComponent* Owner) {
        for (int i = 0; Owner && i < Owner->ComponentCount(); ++i) {
            TComponent* c = Owner->Components(i);
            if (auto* saver = dynamic_cast<TCustomPropSave*>(c)) {
                auto& list = saver->DisableComponents;
                // A grid already in the list is not added twice.
                if (std::find(list.begin(), list.end(), Grid) == list.end())
                    list.push_back(Grid);
            }
            walk(c);
        }
    };
    walk(form);
}

void ChooseFields(TComponent* GridOrDataSet, int Mode)
{
    // Nothing opens unless the grid or dataset is linked and active.
    if (!IsLinkedAndActive(GridOrDataSet))
        return;
    auto* f = new TrDBFieldsForm(GetActiveOwner());
    f->GDS = GridOrDataSet;
    // UseFixedCol comes from Mode together with the configuration's SetFixedCol setting.
    f->UseFixedCol = TParioCompConfig::GetConfig_OnOffAuto(Mode, ParioCompConfig.rDBFieldsCfg.SetFixedCol);
    f->ShowModal();
    FreeF(f);
}

// Both typed overloads forward to the TComponent version.
void ChooseFields(TCustomDBGrid* Grid, int Mode) { ChooseFields(static_cast<TComponent*>(Grid), Mode); }

void ChooseFields(TDataSet* DataSet, int Mode) { ChooseFields(static_cast<TComponent*>(DataSet), Mode); }
