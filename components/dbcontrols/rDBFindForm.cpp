/*
 * Searches a grid's dataset record by record for a text in the fields chosen in a list. DoShow
 * fills the list lbLabels with field labels and FN with the matching field names at the same
 * positions; MoveEntry keeps both in step whenever entries are reordered, sorted or restored.
 * btFindClick positions the cursor, TryFind scans from there, and the result goes to lblResult and
 * mInfo. The search text, comparison and case box carry over within the run through
 * ParioCompConfig.rDBFindCfg, written on destruction and read on construction. rDlgPropSave stores
 * controls, field order and selection per grid, and GActiveFindForm points at the dialog FindRec
 * shows until it is destroyed.
 */
#include "components/dbcontrols/rDBFindForm.h"

#include "components/dbcontrols/DlgControls.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rListBoxes.h"
#include "components/base/rMemoEx.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/rdbtool.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"
#include "platform/database/Collation.h"

namespace {

// Set by FindRec and cleared by the destructor; ActiveFindForm answers null when no dialog exists.
TrDBFindForm* GActiveFindForm = nullptr;

}  // namespace

TrDBFindForm* ActiveFindForm() { return GActiveFindForm; }

TrDBFindForm::TrDBFindForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBFindForm"));
    SetCaption(dbctltxt::FindCaption);
    Constraints.MinWidth = 500;
    Constraints.MinHeight = 384;
    SetClientWidth(520);
    SetClientHeight(400);
    BuildControls();
    SetUpPropSave();
    FormCreate(this);
    OnActivate = [this](TComponent* S) { FormActivate(S); };
    // The run's last search starts the next dialog.
    const TrDBFindCfg& cfg = ParioCompConfig.rDBFindCfg;
    rgOpt->SetItemIndex(cfg.LastOptIndex);
    cbCase->SetChecked(cfg.LastCaseSens);
    eText->SetText(cfg.LastFindStr);
    // Find next is usable only when there is a text to continue with.
    btFindNext->SetEnabled(!cfg.LastFindStr.isEmpty());
}

TrDBFindForm::~TrDBFindForm()
{
    TrDBFindCfg& cfg = ParioCompConfig.rDBFindCfg;
    cfg.LastOptIndex = rgOpt->ItemIndex();
    cfg.LastCaseSens = cbCase->Checked();
    cfg.LastFindStr = eText->Text();
    if (GActiveFindForm == this)
        GActiveFindForm = nullptr;
}

// ---- what the dialog keeps between uses --------------------------------------------------------

QString TrDBFindForm::GridKey() const
{
    const TComponent* owner = GDS ? GDS->Owner() : nullptr;
    // For example, form key "K", owner "MainForm" and grid "Grid1" give "K.MainForm.Grid1". A
    // missing grid or owner leaves its part empty.
    return rDlgPropSave->GetFormKey() + QLatin1Char('.') + (owner ? owner->Name() : QString()) + QLatin1Char('.') +
           (GDS ? GDS->Name() : QString());
}

void TrDBFindForm::SetUpPropSave()
{
    // Read when shown and saved when closed, by the dialog itself.
    rDlgPropSave->PropSaveEvents = pseNone;
    // chIgnoreDiacritics is not in this list, so its state is never stored.
    for (TComponent* c : std::initializer_list<TComponent*>{eText, cbCase, rgOpt, cbDelQuotes, chCloseFound, chShowMsg})
        rDlgPropSave->StdCtrl()->Components.Add(c->Name());
    // The history and the kind of comparison belong to the grid searched,
    // the check boxes to the dialog.
    rDlgPropSave->StdCtrl()->OnGetKeyString = [this](TComponent* Comp, QString& Key) {
        // For example, eText is kept under the grid key plus ".eText", and cbCase under the form
        // key plus ".cbCase".
        Key = (Comp == eText || Comp == rgOpt ? GridKey() : rDlgPropSave->GetFormKey()) + QLatin1Char('.') + Comp->Name();
    };
    // The field order and selection are read and saved together with the controls, at the same
    // calls.
    rDlgPropSave->OnReadProperties = [this](TPropSaveFile* F, const QString&) { ReadGridProps(F); };
    rDlgPropSave->OnSaveProperties = [this](TPropSaveFile* F, const QString&) { SaveGridProps(F); };
}

void TrDBFindForm::ReadGridProps(TPropSaveFile* F)
{
    // The configuration switch blocks reading and saving alike.
    if (ParioCompConfig.rDBToolCfg.rDlg_BlockStoringGridFields)
        return;
    TStringList order, selected;
    F->ReadStrings(GridKey() + QStringLiteral(".Order"), order);
    F->ReadStrings(GridKey() + QStringLiteral(".Selected"), selected);
    // Stored names move to the top in stored order; fields added since stay after them.
    int top = 0;
    for (int i = 0; i < order.Count(); ++i) {
        const int at = int(FN.indexOf(order[i]));
        // Names no longer present are skipped, and so is a name already moved up. For example, FN
        // [A,B,C,D] with stored order [C,X,A] becomes [C,A,B,D]: C moves to 0, X is absent, and A
        // is already at 1.
        if (at < 0 || at < top)
            continue;
        MoveEntry(at, top++);
    }
    // An empty stored selection leaves DoShow's select-all in place, so a list saved with nothing
    // selected comes back fully selected.
    if (selected.Count() == 0)
        return;
    // Selection is restored by field name, so it follows the entries after they were moved.
    for (int i = 0; i < lbLabels->Count(); ++i)
        lbLabels->SetSelected(i, selected.IndexOf(FN.value(i)) >= 0);
}

void TrDBFindForm::SaveGridProps(TPropSaveFile* F)
{
    if (ParioCompConfig.rDBToolCfg.rDlg_BlockStoringGridFields)
        return;
    TStringList order, selected;
    // Every name is written in the current list order, and the selected ones separately.
    for (int i = 0; i < FN.size(); ++i) {
        order.Add(FN[i]);
        if (i < lbLabels->Count() && lbLabels->Selected(i))
            selected.Add(FN[i]);
    }
    F->WriteStrings(GridKey() + QStringLiteral(".Order"), order);
    F->DeleteStrings(GridKey() + QStringLiteral(".Selected"));
    F->WriteStrings(GridKey() + QStringLiteral(".Selected"), selected);
}

void TrDBFindForm::BuildControls()
{
    PlaceControl<TLabel>(this, this, 8, 8, 188, 16, dbctltxt::FindValue);
    eText = PlaceControl<TComboBox>(this, this, 8, 24, 300, 23);
    eText->SetName(QStringLiteral("eText"));
    btClearHist = PlaceControl<TrHTMLLabel>(this, this, 200, 8, 108, 16);
    btClearHist->SetCaption(dbctltxt::DeleteHistory);
    btClearHist->OnAnchorClick = [this](TComponent*, const QString&) { eText->Clear(); };
    cbDelQuotes = PlaceControl<TCheckBox>(this, this, 8, 52, 300, 18, dbctltxt::DeleteQuotes);
    cbDelQuotes->SetName(QStringLiteral("cbDelQuotes"));
    rgOpt = PlaceControl<TRadioGroup>(this, this, 8, 72, 300, 80, dbctltxt::Compare);
    rgOpt->SetName(QStringLiteral("rgOpt"));
    rgOpt->SetHint(dbctltxt::CompareHint);
    // Positions 0, 1 and 2 are the whole field, its beginning and any part; TryFind tests these
    // numbers. The default of 2 is replaced by the constructor and by stored values.
    rgOpt->SetItems({dbctltxt::WholeField, dbctltxt::BeginningOfField, dbctltxt::AnyPartOfField});
    rgOpt->SetItemIndex(2);
    cbCase = PlaceControl<TCheckBox>(this, this, 8, 156, 300, 18, dbctltxt::CaseSensitive);
    chIgnoreDiacritics = PlaceControl<TCheckBox>(this, this, 8, 174, 300, 18, dbctltxt::IgnoreDiacritics);
    chCloseFound = PlaceControl<TCheckBox>(this, this, 8, 192, 300, 18, dbctltxt::CloseWhenFound);
    chShowMsg = PlaceControl<TCheckBox>(this, this, 8, 210, 300, 18, dbctltxt::ShowWarningNotFound);
    cbCase->SetName(QStringLiteral("cbCase"));
    chIgnoreDiacritics->SetName(QStringLiteral("chIgnoreDiacritics"));
    chCloseFound->SetName(QStringLiteral("chCloseFound"));
    chShowMsg->SetName(QStringLiteral("chShowMsg"));
    PlaceControl<TLabel>(this, this, 320, 8, 100, 16, dbctltxt::InFields);
    lbLabels = PlaceControl<TrListBox>(this, this, 320, 24, 192, 221);
    lbLabels->SetStyle(lbOwnerDrawFixed);
    // The selected entries are the fields searched; any number can be selected.
    lbLabels->SetMultiSelect(true);
    lbLabels->SetHint(dbctltxt::FieldsHint);
    btSort = PlaceControl<TrURLLabel>(this, this, 372, 251, 40, 16, dbctltxt::Sort);
    btSort->SetAlignment(taRightJustify);
    btSort->OnClick = [this](TComponent*) { btSortClick(); };
    btUp = PlaceControl<TrButton>(this, this, 420, 249, 40, 22);
    SetButtonGlyph(btUp, dgMoveUp);
    btUp->SetHint(dbctltxt::MoveUpHint);
    // Both arrows share btUpClick, which takes the direction as its argument.
    btUp->OnClick = [this](TComponent*) { btUpClick(true); };
    btDown = PlaceControl<TrButton>(this, this, 464, 249, 40, 22);
    SetButtonGlyph(btDown, dgMoveDown);
    btDown->SetHint(dbctltxt::MoveDownHint);
    btDown->OnClick = [this](TComponent*) { btUpClick(false); };
    btSelAll = PlaceControl<TrURLLabel>(this, this, 432, 273, 80, 16, dbctltxt::SelectAll);
    btSelAll->SetAlignment(taRightJustify);
    btSelAll->OnClick = [this](TComponent*) { btSelAllClick(); };
    lblResult = PlaceControl<TrHTMLLabel>(this, this, 8, 291, 504, 16);
    lblResult->Font()->SetStyle(fsBold);
    // Its width follows the window, not a result once shown: a narrower
    // window would otherwise cut the next result short.
    lblResult->SetAutoSize(false);
    mInfo = PlaceControl<TrMemoEx>(this, this, 8, 311, 504, 50);
    mInfo->SetHighlightedBrushColor(clYellow);
    mInfo->SetReadOnly(true);
    mInfo->SetColor(clBtnFace);
    mInfo->SetScrollBars(ssVertical);
    btFind = PlaceControl<TrButton>(this, this, 100, 366, 96, 25, dbctltxt::Find);
    SetButtonGlyph(btFind, dgFind);
    btFind->SetDefault(true);
    btFind->SetHint(dbctltxt::FindHint);
    btFindNext = PlaceControl<TrButton>(this, this, 202, 366, 96, 25, dbctltxt::FindNext);
    SetButtonGlyph(btFindNext, dgNext);
    btFindNext->SetHint(dbctltxt::FindNext);
    btFindPrev = PlaceControl<TrButton>(this, this, 304, 366, 96, 25, dbctltxt::Previous);
    SetButtonGlyph(btFindPrev, dgPrevious);
    btFindPrev->SetHint(dbctltxt::FindNext);
    // Previous starts disabled and becomes usable after a search.
    btFindPrev->SetEnabled(false);
    btClose = PlaceControl<TrButton>(this, this, 416, 366, 96, 25, dbctltxt::Close);
    SetButtonGlyph(btClose, dgClose);
    btClose->SetCancel(true);
    // FindRec answers true only for mrOk, so closing through this button makes it answer false.
    btClose->SetModalResult(mrAbort);
    btClose->SetHint(dbctltxt::CloseHint);
    for (TButton* b : {btFind, btFindNext, btFindPrev})
        b->OnClick = [this](TComponent* Sender) { btFindClick(Sender); };
    SetAnchorsOnResize();
}

void TrDBFindForm::SetAnchorsOnResize()
{
    // The field list takes the room a larger window gives; what stands under
    // it and the buttons follow its right and bottom edges.
    lbLabels->SetAnchors(akLeft | akTop | akRight | akBottom);
    for (TControl* c : std::initializer_list<TControl*>{btSort, btUp, btDown, btSelAll})
        c->SetAnchors(akRight | akBottom);
    for (TControl* c : std::initializer_list<TControl*>{lblResult, mInfo})
        c->SetAnchors(akLeft | akRight | akBottom);
    for (TControl* c : std::initializer_list<TControl*>{btFind, btFindNext, btFindPrev, btClose})
        c->SetAnchors(akRight | akBottom);
}

void TrDBFindForm::DoShow()
{
    FormShow(this);
    lblResult->SetCaption(QString());
    mInfo->Clear();
    TStringList names, captions;
    const TGetFldDefs defs = FldDef(fdVisibleFieldOnly) | FldDef(fdSimpleField) | FldDef(fdMemoField);
    // Names and labels are fetched with the same field selection, so they line up by position. A
    // missing label falls back to the name.
    GetFldList(GDS, &names, defs);
    GetFldList(GDS, &captions, defs | FldDef(fdGetLabels));
    FN.clear();
    QStringList items;
    for (int i = 0; i < names.Count(); ++i) {
        FN << names[i];
        items << (i < captions.Count() ? captions[i] : names[i]);
    }
    lbLabels->SetItems(items);
    // Every field is searched unless a stored selection says otherwise.
    lbLabels->SelectAll();
    // Sorting runs before the stored properties are read, so a stored field order wins over it.
    if (Sorted)
        btSortClick();
    rDlgPropSave->ReadProperties();
    // A box saved ticked while it was shown must not strip quotes unseen.
    if (!cbDelQuotes->Visible())
        cbDelQuotes->SetChecked(false);
    if (lbLabels->Count() > 0)
        lbLabels->SetItemIndex(0);
    TrDBDlgBaseForm::DoShow();
    if (eText->CanFocus())
        eText->SetFocus();
}

void TrDBFindForm::DoClose(TCloseAction& Action)
{
    TrDBDlgBaseForm::DoClose(Action);
    // Properties are saved after the base close handling and before FormClose.
    rDlgPropSave->SaveProperties();
    FormClose(this, Action);
}

QString TrDBFindForm::Fold(const QString& S) const
{
    // Without the case box both the typed text and each field value are upper-cased, so the
    // comparison ignores case on both sides.
    QString r = cbCase->Checked() ? S : S.toUpper();
    if (chIgnoreDiacritics->Checked())
        r = ConvertUnicodeToAscii(r);
    return r;
}

bool TrDBFindForm::TryFind(bool Backward)
{
    TDataSet* d = GetDataSet(GDS);
    if (!d)
        return false;
    // 1.
    const QString s = Fold(eText->Text());
    // 0 means equal to the whole value, 1 means the value starts with the text, and 2 means it
    // contains the text.
    const int opt = rgOpt->ItemIndex();
    // 2. No repainting and no scroll handlers while scanning.
    d->DisableControls();
    // The program's scroll handler is detached during the scan and called once afterwards.
    TDataSet::TDataSetNotifyEvent afterScroll = d->AfterScroll;
    d->AfterScroll = nullptr;
    const TCursor cursor = SQLCursor();
    bool found = false;
    auto restore = [&] {
        d->EnableControls();
        d->AfterScroll = afterScroll;
        ChCursor(cursor);
    };
    try {
        // 3.
        while (!found && !(Backward ? d->Bof() : d->Eof())) {
            for (int i = 0; i < lbLabels->Count() && !found; ++i) {
                // FN and lbLabels share positions, and only selected entries are searched.
                if (!lbLabels->Selected(i) || i >= FN.size())
                    continue;
                TField* f = d->FindField(FN[i]);
                if (!f)
                    continue;
                const QString text = f->AsString();
                const QString v = Fold(text);
                // An empty text matches only an empty value, and only under "whole field". For
                // example, text "AB" hits "ABC" under options 1 and 2 but not under 0.
                const bool hit = opt == 0 ? v == s : opt == 1 ? (!s.isEmpty() && v.startsWith(s)) : (!s.isEmpty() && v.contains(s));
                if (hit) {
                    found = true;
                    FoundIndex = i;
                    // The unfolded text is kept so the result box shows the field as it is.
                    FoundFieldText = text;
                }
            }
            if (!found) {
                if (Backward) {
                    // A RecNo of 1 or less ends a backward scan once that record has been tested.
                    if (d->RecNo() <= 1)
                        break;
                    d->Prior();
                } else {
                    d->Next();
                }
            }
        }
    } catch (...) {
        // The program's scroll handler learns where the failed search left
        // the cursor, as after any search.
        restore();
        if (afterScroll)
            afterScroll(d);
        throw;
    }
    // 4.
    restore();
    // The handler learns the final position whether or not a record was found.
    if (afterScroll)
        afterScroll(d);
    // 5.
    if (!found)
        FoundIndex = -1;
    // FoundIndex is -1 after a miss.
    return found;
}

void TrDBFindForm::btFindClick(TComponent* Sender)
{
    TDataSet* d = GetDataSet(GDS);
    if (!d)
        return;
    // 1.
    if (cbDelQuotes->Checked())
        eText->SetText(ClearStr(QStringLiteral("\""), eText->Text(), true));
    const QString typed = eText->Text();
    // 2. The history, sorted ignoring case.
    bool known = false;
    // The duplicate test ignores case: "abc" is not added when "ABC" is already listed.
    for (const QString& h : eText->Items())
        known = known || h.compare(typed, Qt::CaseInsensitive) == 0;
    if (!known) {
        QStringList items = eText->Items();
        items << typed;
        std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) { return CollateTexts(a, b, true) < 0; });
        eText->SetItems(items);
        // The text is set again after the item list is replaced.
        eText->SetText(typed);
    }
    // 3.
    const bool backward = Sender == btFindPrev;
    // Find next moves one record past the last hit and Previous one record before it, so the same
    // record is not found again. Find starts from the first record.
    if (Sender == btFindNext)
        d->Next();
    else if (backward)
        d->Prior();
    else
        d->First();
    // 4.
    const bool nextWas = btFindNext->Enabled(), prevWas = btFindPrev->Enabled();
    for (TButton* b : {btFind, btFindNext, btFindPrev})
        b->SetEnabled(false);
    lblResult->SetCaption(dbctltxt::Searching);
    mInfo->Clear();
    mInfo->SetHighlightWords({});
    // The repaint shows the searching message before the scan keeps the window busy.
    Repaint();
    // 5.
    const bool found = TryFind(backward);
    if (found) {
        // 6.
        const QString caption = FoundIndex < lbLabels->Count() ? lbLabels->Strings(FoundIndex) : QString();
        lblResult->SetCaption(Format(dbctltxt::FoundIn, {dbctltxt::Found, caption}));
        mInfo->SetText(FoundFieldText);
        // Nothing is highlighted when the whole field equals the typed text, ignoring case.
        if (FoundFieldText.compare(typed, Qt::CaseInsensitive) != 0) {
            // The typed text stands out in the field's text.
            mInfo->SetHighlightWords({typed});
            // The position found is 1-based; the caret goes to the first occurrence with nothing
            // selected.
            const int at = AnsiPosEx(typed, FoundFieldText, 1, cbCase->Checked());
            if (at > 0) {
                mInfo->SetSelStart(at - 1);
                mInfo->SetSelLength(0);
            }
        }
    } else {
        // 7.
        lblResult->SetCaption(dbctltxt::NotFound);
        if (chShowMsg->Checked())
            DlgW(dbctltxt::NotFound);
    }
    // 8.
    eText->SelectAll();
    btFind->SetEnabled(true);
    // After a miss, only the direction just exhausted is disabled. A failed Previous disables
    // Previous and keeps Find next as it was. A failed Find or Find next disables Find next and
    // keeps Previous as it was.
    btFindNext->SetEnabled(found || (backward && nextWas));
    btFindPrev->SetEnabled(found || (!backward && prevWas));
    eText->SetFocus();
    // After a hit the button that searches on in the same direction is the
    // one to press again.
    if (found)
        (backward ? btFindPrev : btFindNext)->SetFocus();
    // A hit with this box ticked closes the dialog with mrAbort, so FindRec answers false here
    // too.
    if (found && chCloseFound->Checked()) {
        Close();
        SetModalResult(mrAbort);
    }
    // 9.
    if (found && ParioCompConfig.rDBFindCfg.OnFoundEvent)
        ParioCompConfig.rDBFindCfg.OnFoundEvent(GDS);
}

void TrDBFindForm::MoveEntry(int From, int To)
{
    // The moved entry's selection goes with it, and FN moves the same way so names stay aligned
    // with labels.
    const bool sel = lbLabels->Selected(From);
    lbLabels->MoveItem(From, To);
    FN.move(From, To);
    lbLabels->SetSelected(To, sel);
}

void TrDBFindForm::btUpClick(bool Up)
{
    const int i = lbLabels->ItemIndex();
    const int to = Up ? i - 1 : i + 1;
    // Nothing happens without a current entry, or when the move would pass the top or bottom.
    if (i < 0 || to < 0 || to >= lbLabels->Count())
        return;
    MoveEntry(i, to);
    lbLabels->SetItemIndex(to);
    lbLabels->SetSelected(to, lbLabels->Selected(to));
}

void TrDBFindForm::btSortClick()
{
    // Selection of the smallest remaining entry, moving the names along.
    for (int i = 0; i < lbLabels->Count(); ++i) {
        int min = i;
        for (int j = i + 1; j < lbLabels->Count(); ++j)
            if (CollateTexts(lbLabels->Strings(j), lbLabels->Strings(min), true) < 0)
                min = j;
        if (min != i)
            MoveEntry(min, i);
    }
    if (lbLabels->Count() > 0)
        lbLabels->SetItemIndex(0);
}

void TrDBFindForm::btSelAllClick()
{
    lbLabels->SelectAll();
    if (lbLabels->Count() > 0)
        lbLabels->SetItemIndex(0);
}

bool FindRec(TCustomDBGrid* Grid, bool Sorted)
{
    // The dialog opens only for a grid that is linked to a dataset and active.
    if (!IsLinkedAndActive(Grid))
        return false;
    auto* f = new TrDBFindForm(GetActiveOwner());
    GActiveFindForm = f;
    const TrDBFindCfg& cfg = ParioCompConfig.rDBFindCfg;
    f->cbDelQuotes->SetVisible(cfg.ShowDelQuotes);
    // Hidden boxes are also unticked, so a hidden option never takes effect. DoShow unticks the
    // quotes box again after stored values are read.
    if (!cfg.ShowDelQuotes)
        f->cbDelQuotes->SetChecked(false);
    f->chIgnoreDiacritics->SetVisible(cfg.ShowIgnoreDiacritics);
    if (!cfg.ShowIgnoreDiacritics)
        f->chIgnoreDiacritics->SetChecked(false);
    f->GDS = Grid;
    f->Sorted = Sorted;
    // True only when the dialog ends with mrOk.
    const bool ok = f->ShowModal() == mrOk;
    FreeF(f);
    return ok;
}
