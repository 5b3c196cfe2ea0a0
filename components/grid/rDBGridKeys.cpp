// The grid's keyboard handling and the incremental search that starts when
// the user types into a grid that is not being edited: over the dataset
// (locate by prefix, then a substring search over the records), the search
// filter, the pick-list completion and the automatic pick lists.

#include "components/grid/rDBGrid.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Forms.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "components/grid/rDBGridTextOrder.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

namespace {

bool IsNumericField(const TField* F)
{
    return IsNumericFieldType(F->DataType());
}

}  // namespace

// Opens the selected column's editor tool from the keyboard (F4 in KeyDown). An ellipsis column
// shows the editor and clicks its button. An auto-button column with a pick list or a lookup field
// shows the editor and drops its list. It returns true when either ran, so the caller swallows the
// key.
bool TrDBGrid::CheckDropDownEdit()
{
    // SelectedIndex is negative when no column is selected, and then nothing opens.
    TColumn* col = SelectedIndex() >= 0 ? Columns()->Items(SelectedIndex()) : nullptr;
    if (!col)
        return false;
    if (col->ButtonStyle == cbsEllipsis) {
        ShowEditor();
        EditButtonClick();
        return true;
    }
    TField* f = col->Field();
    // A lookup field counts as having a list even when its column's pick list is empty. CanEdit is
    // checked only for this drop-down case, not for the ellipsis.
    if (col->ButtonStyle == cbsAuto && (!col->PickList.isEmpty() || (f && f->FieldKind() == fkLookup)) && CanEdit()) {
        ShowEditor();
        // The editor can still be missing after ShowEditor; the key is reported as taken either
        // way.
        if (InplaceEditor())
            InplaceEditor()->DropDown();
        return true;
    }
    return false;
}

// ---- key down ----------------------------------------------------------------------

void TrDBGrid::KeyDown(Word& Key, TShiftState Shift)
{
    // Only Shift, Ctrl and Alt are kept, so other flags in Shift can't spoil the equality tests
    // below. Ctrl+Shift+C, for example, gives mods == ssCtrl|ssShift and is not a copy.
    const TShiftState mods = Shift & (ssShift | ssCtrl | ssAlt);
    // 1.
    if (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_DELETE)
        StopSearching();
    // 2. The search filter.
    if ((Key == VK_LEFT || Key == VK_RIGHT) && mods == ssCtrl &&
        (LookupCondition == lcBrowseFilter || LookupCondition == lcNotEditFilter)) {
        // Ctrl+Left passes Reset and drops the dataset filter, while Ctrl+Right filters the
        // dataset on the current search. When SearchGridFilter returns false (no search runs, or
        // no condition exists for the field's type), the arrow falls through to the base grid.
        if (SearchGridFilter(Key == VK_LEFT)) {
            Key = 0;
            return;
        }
    }
    // 3. The next or previous match.
    if ((Key == VK_UP || Key == VK_DOWN) && IsSearching() && SearchNext(Key == VK_UP)) {
        // Up finds the previous match and Down the next. SearchNext returns false in an editor
        // without a data list, and the arrow then keeps its usual meaning.
        Key = 0;
        return;
    }
    // 4. Tab leaves the grid unless a record is being edited.
    if (Key == VK_TAB && !FOptionsEx2.Appearance.StandardTabKey) {
        // In dsEdit or dsInsert, Tab stays with the base grid and moves between cells of the
        // record being edited. Otherwise focus leaves the grid.
        TDataSet* ds = DataSet();
        if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert)) {
            // Focus goes backward only for a plain Shift+Tab; since mods != ssShift is true for
            // Ctrl+Tab and Ctrl+Shift+Tab, those go forward.
            if (TCustomForm* form = GetParentForm(this))
                form->SelectNext(this, mods != ssShift, true);
            Key = 0;
            return;
        }
    }
    // 5. Enter as Tab.
    if (Key == VK_RETURN && mods == 0 && FOptionsEx2.Appearance.ReturnAsTabKey && !EditorMode()) {
        // The flag carries over to KeyPress, which turns the following Enter character into a tab.
        // Any other key clears it, so a stale flag can't convert a later Enter.
        isReturnAsTabKeyActive = true;
        Key = VK_TAB;
    } else {
        isReturnAsTabKeyActive = false;
    }
    // 6-7. Copy and cut.
    if (mods == ssCtrl && (Key == 'C' || Key == VK_INSERT)) {
        // Ctrl+C and Ctrl+Insert copy the cell, and the cleared key keeps the base grid from
        // acting on them again.
        CopyCellData(true);
        Key = 0;
        return;
    }
    if (mods == ssCtrl && Key == 'X') {
        CopyCellData(true);
        // A cut is a copy followed by the same clearing Delete does, so check-box and lookup cells
        // are cleared in their own ways. The key is taken even when DoDelete returns false.
        DoDelete();
        Key = 0;
        return;
    }
    // 8. Paste.
    if ((mods == ssCtrl && Key == 'V') || (mods == ssShift && Key == VK_INSERT)) {
        // When the grid can't be edited or the paste fails, Key stays as it is and Ctrl+V or
        // Shift+Insert goes on to the base grid.
        if (CanEdit() && PasteFromClipboard())
            Key = 0;
        if (Key == 0)
            return;
    }
    // 9. Delete clears the cell (the lookup editor hands its Delete over here).
    if (Key == VK_DELETE && mods == 0) {
        // DoDelete returns false when no field is selected, or when a non-check-box cell can't be
        // edited; Delete then reaches the base grid.
        if (DoDelete()) {
            Key = 0;
            return;
        }
    }
    // 10.
    if (Key == VK_F4 && mods == 0 && CheckDropDownEdit()) {
        Key = 0;
        return;
    }
    // 11-12. No records appended by keys.
    bool downInBrowse = false;
    // With BlockInsertByKey, Insert is dropped. A Down pressed in browse state is remembered,
    // because the base grid appends a record when Down passes the last row.
    if (FOptionsEx2.Editors.BlockInsertByKey && IsActive()) {
        if (Key == VK_INSERT) {
            Key = 0;
            return;
        }
        downInBrowse = Key == VK_DOWN && !(mods & ssCtrl) && DataSet()->State() == dsBrowse;
    }
    TDBGrid::KeyDown(Key, Shift);
    // The record that this Down appended is cancelled at once. A record that was already in insert
    // before the key doesn't count, since downInBrowse requires dsBrowse first.
    if (downInBrowse && DataSet()->State() == dsInsert)
        DataSet()->Cancel();
}

bool TrDBGrid::PasteFromClipboard()
{
    // CleanLastEOL drops a trailing line end, so a single copied cell (its text plus a line end)
    // stays one value instead of being taken for a table.
    QString t = CleanLastEOL(Clipboard()->AsText());
    // A table has lines ending at CR LF or, from other programs on Linux, at LF.
    if (FOptionsEx2.Editors.AllowPasteMultipleCells && (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\t')))) {
        // IntPasteData takes the whole table starting at the selected column, and false is
        // returned after it.
        IntPasteData(SelectedIndex(), false);
        return false;
    }
    TField* f = SelectedField();
    if (!f)
        return false;
    // Numbers and dates are cleaned by their own rules before SetAsString parses them; other text
    // goes in as it is.
    if (IsNumericField(f))
        t = CleanNumericString(t);
    else if (IsDateTimeField(f))
        t = CleanDateTimeString(t);
    try {
        // A text the field can't convert throws. The exception is swallowed, and false lets the
        // key go on to the base grid.
        f->SetAsString(t);
    } catch (...) {
        return false;
    }
    // The editor opens on the cell with the value that was just written.
    ShowEditor();
    return true;
}

// Clears the selected cell. A check-box cell is handed to ChangeBool with the BoolAllowsNull
// option, a lookup cell clears its key field in the dataset, and any other cell clears its own
// field. Once an editable cell was reached it returns true, even when the clearing threw.
bool TrDBGrid::DoDelete()
{
    TField* f = SelectedField();
    if (!f)
        return false;
    if (IsBoolEx(f))
        return ChangeBool(true, FOptionsEx2.Editors.BoolAllowsNull);
    if (!CanEdit())
        return false;
    try {
        // A lookup field has no stored value of its own, so clearing its key field is what empties
        // the lookup text.
        if (f->FieldKind() == fkLookup) {
            if (TField* key = DataSet()->FindField(f->KeyFields))
                key->Clear();
        } else {
            f->Clear();
        }
        // A shown editor is emptied as well, so it doesn't keep showing the old value.
        if (InplaceEditor() && EditorMode())
            InplaceEditor()->SetText(QString());
        Invalidate();
    } catch (...) {
    }
    return true;
}

// ---- key press ---------------------------------------------------------------------

void TrDBGrid::KeyPress(QChar& Key)
{
    // 1.
    if (Key == QLatin1Char('\r') && FOptionsEx2.Appearance.ReturnAsTabKey && !EditorMode() && isReturnAsTabKeyActive) {
        // The Enter that KeyDown turned into VK_TAB arrives here as a carriage return. It becomes
        // a tab character, and the flag is spent.
        Key = QLatin1Char('\t');
        isReturnAsTabKeyActive = false;
    }
    TField* f = SelectedField();
    // 2. Space toggles a check box.
    if (Key == QLatin1Char(' ') && f && IsBoolEx(f) && ChangeBool(false, false)) {
        // ChangeBool(false, false) returns false when the cell can't be toggled; the space then
        // goes on as a typed character.
        Key = QChar();
        return;
    }
    // 3. Enter ends a search and opens a picture or a memo shown as a glyph.
    if (Key == QLatin1Char('\r')) {
        // This is read before StopSearching clears the search. An Enter that ended a search is
        // swallowed instead of also acting on the grid.
        const bool searching = IsSearching();
        StopSearching();
        bool opened = false;
        if (f && IsActive() && IsGraphicEx(f)) {
            ShowGraphic(f);
            opened = true;
        } else if (f && IsActive() && IsMemoAsGlyph(f, true)) {
            ShowMemo(f);
            opened = true;
        }
        if (searching || opened) {
            Key = QChar();
            return;
        }
    }
    // 4. Edit or search.
    const bool typed = Key.unicode() >= 32 || (IsSearching() && (Key == QLatin1Char('\b') || Key.unicode() == 27));
    // A typed key means a printable character, or Backspace or Escape (27) only while a search
    // runs. Outside a search those two keep their usual meaning.
    if (f && !Key.isNull() && typed) {
        TDataSet* ds = DataSet();
        const bool dsEditing = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
        const bool notEditCond = LookupCondition == lcNotEdit || LookupCondition == lcNotEditFilter;
        const bool browseCond = LookupCondition == lcBrowse || LookupCondition == lcBrowseFilter;
        // LookupCondition decides whether typing edits or searches. The NotEdit conditions search
        // unless the record is already in edit or insert. The Browse conditions search unless
        // dgEditing is on. Any other condition always edits. Example: lcNotEdit with the dataset
        // in browse makes edits false, so the key starts a grid search.
        const bool edits = (!notEditCond || dsEditing) && (!browseCond || (Options() & dgEditing));
        TColumn* col = SelectedIndex() >= 0 ? Columns()->Items(SelectedIndex()) : nullptr;
        if (edits) {
            // Pick-list completion is only for a writable, non-lookup column that has a pick list.
            // A read-only column falls through to the base grid's KeyPress.
            if (col && !col->ReadOnly() && !f->ReadOnly() && f->FieldKind() != fkLookup && !col->PickList.isEmpty()) {
                if (KeyGoesToShownEditor(Key)) {
                    // Left to the platform, which hands the key to the shown
                    // editor that has no focus: the editor's own completion
                    // takes it there, once.
                } else if (FOptionsEx2.Editors.OnlyPickListValues) {
                    // With OnlyPickListValues, a character that isn't handed to the shown editor
                    // is dropped.
                    Key = QChar();
                } else if (CanEdit()) {
                    ProcessPicklistSearchKey(Key);
                }
            } else if (col && !col->ReadOnly() && f->FieldKind() == fkLookup && CanEdit()) {
                // A writable lookup column searches its lookup dataset and sets the grid's key
                // from the record found.
                ProcessLookupSearchKey(Key);
            }
        } else {
            // Outside editing, every typed key extends the grid search over the dataset.
            ProcessGridSearchKey(Key);
        }
    }
    // Each search path nulls Key once it has handled it, and whatever remains goes to the base
    // grid.
    if (!Key.isNull())
        TDBGrid::KeyPress(Key);
}

// ---- grid search -------------------------------------------------------------------

void TrDBGrid::ProcessGridSearchKey(QChar& Key)
{
    // A Prev/Next request from SearchNext arrives here with a null key. The same text is searched
    // again from the neighbouring record, and the mode returns to stFindFirst so that the next
    // typed key starts again from the top.
    if (FSearchingPrevNext != stFindFirst) {
        const bool found = TryFind(FSearchText);
        ShowSearchHint(FSearchText, QString(), found, Key);
        FSearchingPrevNext = stFindFirst;
        return;
    }
    // A null key in stFindFirst re-runs the current text from the first record; SearchGridFilter
    // calls it this way after setting or lifting a filter.
    if (Key.isNull()) {
        const bool found = TryLocate(FSearchText, QChar()) || TryFind(FSearchText);
        // The re-run's key is a blank in the hint, as a typed key would show.
        ShowSearchHint(FSearchText, QString(QChar(0)), found, Key);
    } else if (Key == QLatin1Char('\b')) {
        // Erasing the only character ends the search. Otherwise the hint shows the text one
        // character shorter ("abc" becomes "ab"), marked as found, and no search runs, so the
        // current record stays.
        if (FSearchText.size() <= 1) {
            StopSearching();
            Key = QChar();
            return;
        }
        ShowSearchHint(FSearchText.left(FSearchText.size() - 1), QString(), true, Key);
    } else if (Key.unicode() == 27) {
        StopSearching();
        Key = QChar();
    } else if (Key.unicode() >= 32) {
        // The longer text is tried first as a prefix, then as a substring. On a miss the old text
        // stays and the hint reports the failure: "sm" plus "x" with no match keeps "sm".
        const QString n = FSearchText + Key;
        if (TryLocate(n, Key) || TryFind(n))
            ShowSearchHint(n, QString(Key), true, Key);
        else
            ShowSearchHint(FSearchText, QString(Key), false, Key);
    }
}

// A case-insensitive partial-key Locate on a string field holding the dataset's own or calculated
// data. It is skipped on a filtered grid and on other field types or kinds, which leaves the
// record scan in TryFind to do the work.
bool TrDBGrid::TryLocate(const QString& Text, QChar Typed)
{
    TField* f = SelectedField();
    TDataSet* ds = DataSet();
    if (!f || IsFiltered() || !(f->DataType() == ftString || f->DataType() == ftWideString || f->DataType() == ftFixedChar) ||
        !(f->FieldKind() == fkData || f->FieldKind() == fkCalculated))
        return false;
    try {
        if (ds->Locate(f->FieldName(), Text, loCaseInsensitive | loPartialKey))
            return true;
        // Finnish sorts "ch" as one letter: "c" may be the start of "ch".
        if (Typed == QLatin1Char('c') || Typed == QLatin1Char('C'))
            return ds->Locate(f->FieldName(), QString(Text + QLatin1Char('h')), loCaseInsensitive | loPartialKey);
    } catch (...) {
    }
    return false;
}

// Walks the records and stops at the first whose display text contains Text, ignoring case. On a
// miss the cursor returns to the saved bookmark. The saved BeforeScroll runs before the walk and
// the saved AfterScroll after it, once each.
bool TrDBGrid::TryFind(const QString& Text)
{
    TField* f = SelectedField();
    TDataSet* ds = DataSet();
    if (!f || !ds || !ds->Active() || Text.isEmpty())
        return false;
    // 1. Controls and events off; the saved BeforeScroll runs once.
    ds->DisableControls();
    const TBookmark bm = ds->GetBookmark();
    SaveResetDatasetEvents(3);
    const auto savedBefore = std::get<0>(FSavedEvents.back());
    const auto savedAfter = std::get<1>(FSavedEvents.back());
    bool found = false;
    // finish runs on both the normal path and the exception path, so events and controls are
    // restored before an exception goes on.
    auto finish = [&] {
        if (!found)
            try {
                if (ds->BookmarkValid(bm))
                    ds->GotoBookmark(bm);
            } catch (...) {
            }
        if (savedAfter)
            savedAfter(ds);
        RestoreDatasetEvents(3);
        ds->EnableControls();
    };
    try {
        if (savedBefore)
            savedBefore(ds);
        // 2-3. Forward or backward from the first record or the next one.
        const bool back = FSearchingPrevNext == stFindPrev;
        // Yes and no letters find the values of a Boolean field; a field shown
        // as a check box through FieldsAsBoolean is searched by its own text.
        const bool isBool = f->DataType() == ftBoolean;
        // Only stFindFirst starts at the first record. Prev and Next first step off the current
        // record, so a match already shown isn't found again.
        if (FSearchingPrevNext == stFindFirst)
            ds->First();
        else if (back)
            ds->Prior();
        else
            ds->Next();
        auto matches = [&] {
            if (isBool && Text.size() == 1) {
                const QChar t = Text[0].toUpper();
                const bool v = FieldAsBooleanValue(f);
                // A single letter on a Boolean field compares against its value; any longer text
                // is matched against the display text.
                return (QStringLiteral("1AYT").contains(t) && v) || (QStringLiteral("0NF").contains(t) && !v);
            }
            return f->DisplayText().contains(Text, Qt::CaseInsensitive);
        };
        // Forward, Eof turns true only after stepping past the last record, so the last record is
        // tested. Backward, the loop stops on the first record before testing it.
        while (back ? !ds->Bof() : !ds->Eof()) {
            if (matches()) {
                found = true;
                break;
            }
            if (back)
                ds->Prior();
            else
                ds->Next();
        }
        // Bof is also true on the first record itself.
        if (!found && back && matches())
            found = true;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return found;
}

// Stores Text as the search text whatever Found is, and always nulls the caller's key so the
// character never reaches the editor or the grid.
void TrDBGrid::ShowSearchHint(const QString& Text, const QString& Key, bool Found, QChar& KeyOut)
{
    FSearchText = Text;
    const bool allowFilter = LookupCondition == lcBrowseFilter || LookupCondition == lcNotEditFilter;
    FSearchHint = GetSearchHintText(Text, Key, FSearchingPrevNext, Found, allowFilter, IsFiltered());
    if (!FSearchHint.isEmpty()) {
        const TRect cell = CellRect(Col(), Row());
        // The hint sits 8 pixels right of the cell and one default row height plus 8 below the
        // cell's top. A cell at (100, 40) with rows 20 high gives (108, 68).
        ShowIntHint(FSearchHint, TPoint(cell.Left + 8, cell.Top + DefaultRowHeight() + 8), true);
    }
    KeyOut = QChar();
}

// Shows the grid's own hint window at TopLeft in the grid's client coordinates, with the width
// bounded by the grid's width (at least 40). With UseDelay, the timer restarts for
// LookupResetDelay.
void TrDBGrid::ShowIntHint(const QString& Text, TPoint TopLeft, bool UseDelay)
{
    if (!OwnHintWin)
        return;
    const TRect r = OwnHintWin->CalcHintRect(std::max(Width(), 40), Text);
    const TPoint p = ClientToScreen(TopLeft);
    OwnHintWin->SetColor(Application ? Application->HintColor : clInfoBk);
    OwnHintWin->ActivateHint(::Rect(p.X, p.Y, p.X + r.Width() + 4, p.Y + r.Height() + 1), Text);
    if (FTimer) {
        // The timer is always stopped first, so a hint without delay also cancels the countdown an
        // earlier hint started.
        FTimer->SetEnabled(false);
        if (UseDelay) {
            FTimer->SetInterval(int(FOptionsEx2.Appearance.LookupResetDelay));
            FTimer->SetEnabled(true);
        }
    }
}

// Ends any search: the timer, text, hint and direction are reset, the hint window is released and
// the application's hint pause restored. A shown editor then has its text selected from the start
// (up to 1000 characters).
void TrDBGrid::StopSearching()
{
    if (FTimer)
        FTimer->SetEnabled(false);
    FSearchText.clear();
    FSearchHint.clear();
    FSearchingPrevNext = stFindFirst;
    if (OwnHintWin && OwnHintWin->Showing())
        OwnHintWin->ReleaseHandle();
    if (Application) {
        Application->HintPause = oldHintPause;
        Application->CancelHint();
    }
    NCursor();
    if (InplaceEditor() && EditorMode()) {
        InplaceEditor()->SetSelStart(0);
        InplaceEditor()->SetSelLength(1000);
    }
}

// Sets the direction and re-runs the current text with a null key. It searches the dataset when no
// editor is shown, or the lookup dataset when the editor uses a data list. In a plain editor the
// direction is reset and false is returned.
bool TrDBGrid::SearchNext(bool Prev)
{
    if (!IsSearching())
        return false;
    FSearchingPrevNext = Prev ? stFindPrev : stFindNext;
    QChar k;
    if (!EditorMode()) {
        ProcessGridSearchKey(k);
        return true;
    }
    if (auto* ed = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor()); ed && ed->UseDataList()) {
        ProcessLookupSearchKey(k);
        return true;
    }
    FSearchingPrevNext = stFindFirst;
    return false;
}

// ---- lookup search -------------------------------------------------------------------

bool TrDBGrid::IsLookupFilterColumn(TColumn* Column)
{
    // A column qualifies when AllowLookupFilter is on and its field has an active lookup dataset.
    // The geIsLookupFilterColumn event may change the answer either way.
    TField* f = Column ? Column->Field() : nullptr;
    bool v = FOptionsEx2.Editors.AllowLookupFilter && f && f->LookupDataSet && f->LookupDataSet->Active();
    DoGeneralEventFieldBool(geIsLookupFilterColumn, f, v);
    return v;
}

// Prefix search on the lookup result field. It is skipped on a filtered lookup dataset, where
// TryFindLookup scans the records the filter leaves.
bool TrDBGrid::TryLocateLookup(TField* Lookup, const QString& Text, QChar Typed)
{
    TDataSet* ld = Lookup->LookupDataSet;
    if (ld->Filtered())
        return false;
    try {
        if (ld->Locate(Lookup->LookupResultField, Text, loCaseInsensitive | loPartialKey))
            return true;
        if (Typed == QLatin1Char('c') || Typed == QLatin1Char('C'))
            return ld->Locate(Lookup->LookupResultField, QString(Text + QLatin1Char('h')), loCaseInsensitive | loPartialKey);
    } catch (...) {
    }
    return false;
}

// The same scan as TryFind over the lookup dataset's result field, but only controls are disabled;
// no dataset events are saved or run.
bool TrDBGrid::TryFindLookup(TField* Lookup, const QString& Text)
{
    TDataSet* ld = Lookup->LookupDataSet;
    TField* rf = ld->FindField(Lookup->LookupResultField);
    if (!rf || Text.isEmpty())
        return false;
    ld->DisableControls();
    const TBookmark bm = ld->GetBookmark();
    bool found = false;
    try {
        const bool back = FSearchingPrevNext == stFindPrev;
        if (FSearchingPrevNext == stFindFirst)
            ld->First();
        else if (back)
            ld->Prior();
        else
            ld->Next();
        while (!found && (back ? !ld->Bof() : !ld->Eof())) {
            found = rf->DisplayText().contains(Text, Qt::CaseInsensitive);
            if (!found)
                back ? ld->Prior() : ld->Next();
        }
        if (!found && back && rf->DisplayText().contains(Text, Qt::CaseInsensitive))
            found = true;
        // On a miss, the lookup cursor returns to where it was.
        if (!found && ld->BookmarkValid(bm))
            ld->GotoBookmark(bm);
    } catch (...) {
        ld->EnableControls();
        throw;
    }
    ld->EnableControls();
    return found;
}

// On a match, the key of the lookup record found goes into the open data list. Otherwise it goes
// into the grid's key field, and the editor shows the lookup text. SelectAll selects the whole
// text; otherwise the typed part stays unselected. Typed "Ber", found "Berlin": SelStart 3,
// SelLength 3.
void TrDBGrid::ShowLookupResult(TField* Lookup, const QString& Text, const QString& Key, bool Found, bool SelectAll, QChar& KeyOut)
{
    FSearchText = Text;
    TDataSet* ld = Lookup->LookupDataSet;
    // The lookup cursor stands on the record found, so its key is read there. On a miss, Found
    // keeps that key from being used.
    const QVariant key = ld->FieldByName(Lookup->LookupKeyFields)->AsVariant();
    auto* ed = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
    if (Found) {
        if (ed && ed->ListVisible() && ed->DataList()) {
            ed->DataList()->SetKeyValue(key);
        } else if (TField* kf = DataSet()->FindField(Lookup->KeyFields)) {
            try {
                kf->SetAsVariant(key);
            } catch (...) {
            }
            if (ed && EditorMode()) {
                ed->SetText(Lookup->DisplayText());
                ed->SetSelStart(SelectAll ? 0 : int(Text.size()));
                ed->SetSelLength(SelectAll ? ed->Text().size() : ed->Text().size() - int(Text.size()));
            }
        }
    }
    const bool listOpen = ed && ed->ListVisible();
    // ShowSimpleLookupHint shows just the typed text in place of the full search hint.
    FSearchHint = ParioCompConfig.rDBComponentsCfg.ShowSimpleLookupHint
                      ? Text
                      : GetSearchHintText(Text, Key, FSearchingPrevNext, Found,
                                          listOpen && IsLookupFilterColumn(Columns()->Items(SelectedIndex())), ld->Filtered());
    if (!FSearchHint.isEmpty()) {
        // Beside the open list (above it when it opened upwards), else under the cell.
        const TRect cell = CellRect(Col(), Row());
        TPoint at(cell.Left, cell.Top + DefaultRowHeight() + 8);
        if (TWinControl* list = listOpen ? ed->ActiveList() : nullptr) {
            const TPoint lt = ScreenToClient(list->ClientToScreen(TPoint(0, 0)));
            // The hint goes 24 pixels above a list that opened above the cell, or 8 pixels below
            // the list's bottom.
            at = lt.Y < cell.Top ? TPoint(lt.X, lt.Y - 24) : TPoint(lt.X, lt.Y + list->Height() + 8);
        }
        ShowIntHint(FSearchHint, TPoint(at.X + 4, at.Y), false);
    }
    // A typed key that matched in an open list on a filter column narrows the lookup dataset at
    // once. The re-run inside SearchLookupFilter passes an empty Key, so this doesn't repeat.
    if (Found && listOpen && !Key.isEmpty() && IsLookupFilterColumn(Columns()->Items(SelectedIndex())))
        SearchLookupFilter(false);
    KeyOut = QChar();
}

// Mirrors ProcessGridSearchKey over the lookup dataset of the selected lookup field. It does
// nothing while that dataset is inactive.
void TrDBGrid::ProcessLookupSearchKey(QChar& Key)
{
    TField* f = SelectedField();
    if (!f || f->FieldKind() != fkLookup || !f->LookupDataSet || !f->LookupDataSet->Active())
        return;
    if (FSearchingPrevNext != stFindFirst) {
        const bool found = TryFindLookup(f, FSearchText);
        ShowLookupResult(f, FSearchText, QString(), found, true, Key);
        FSearchingPrevNext = stFindFirst;
        return;
    }
    if (Key.isNull()) {
        const bool located = TryLocateLookup(f, FSearchText, QChar());
        const bool found = located || TryFindLookup(f, FSearchText);
        // A prefix match leaves the typed part unselected. A substring match selects everything,
        // since the text found doesn't start with what was typed.
        ShowLookupResult(f, FSearchText, QString(), found, !located, Key);
    } else if (Key == QLatin1Char('\b')) {
        if (FSearchText.size() <= 1) {
            StopSearching();
            // Ending the search by Backspace also lifts the filter the search had put on the
            // lookup dataset.
            f->LookupDataSet->SetFiltered(false);
            Key = QChar();
            return;
        }
        // The key goes along, so that the open list is filtered again on the
        // shorter text; no search runs, so the text stays wholly selected.
        ShowLookupResult(f, FSearchText.left(FSearchText.size() - 1), QString(Key), true, true, Key);
    } else if (Key.unicode() == 27) {
        StopSearching();
        Key = QChar();
    } else if (Key.unicode() >= 32) {
        const QString n = FSearchText + Key;
        const bool located = TryLocateLookup(f, n, Key);
        if (located || TryFindLookup(f, n))
            ShowLookupResult(f, n, QString(Key), true, !located, Key);
        else
            ShowLookupResult(f, FSearchText, QString(Key), false, true, Key);
    }
}

// Reset lifts the lookup filter and re-runs any search. Otherwise the lookup dataset is filtered
// by a condition built from its result field, and the search re-runs over what remains. It returns
// false when no search runs or no condition can be built.
bool TrDBGrid::SearchLookupFilter(bool Reset)
{
    TField* f = SelectedField();
    if (!f || f->FieldKind() != fkLookup || !f->LookupDataSet)
        return false;
    TDataSet* ld = f->LookupDataSet;
    QChar k;
    if (Reset) {
        ld->SetFiltered(false);
        if (IsSearching())
            ProcessLookupSearchKey(k);
        return true;
    }
    if (!IsSearching())
        return false;
    // The list is filtered as the grid is: a text result field on the typed
    // text, any other kind on the value of the lookup record found.
    TField* rf = ld->FindField(f->LookupResultField);
    const QString s = rf ? SearchGetFilterString(rf) : QString();
    if (s.isEmpty())
        return false;
    const bool ok = SetFilterString(ld, s, false);
    ProcessLookupSearchKey(k);
    return ok;
}

// Boolean fields give a condition on the text of their value, null included. Numbers and dates
// give one on the current value. Text fields give the search text wrapped in the like character,
// with the like operator. Any other type gives an empty string, which callers treat as no filter.
QString TrDBGrid::SearchGetFilterString(TField* Field)
{
    if (!Field)
        return QString();
    if (Field->DataType() == ftBoolean)
        return GetFilterCond(Field, GetBooleanFieldTextValue(Field, Field->AsBoolean()), Field->IsNull(), QString());
    if (IsNumericField(Field) || IsDateTimeField(Field))
        return GetFilterCond(Field, Field->AsString(), false, QString());
    if (IsApostrField(Field)) {
        const QChar w = FOptionsEx2.Filters.GetTextFilterLikeChar();
        return GetFilterCond(Field, w + FSearchText + w, false, FOptionsEx2.Filters.GetTextFilterLikeOperator());
    }
    return QString();
}

// Works like SearchLookupFilter on the grid's own dataset, and reports every change through
// FilterChangedNotification.
bool TrDBGrid::SearchGridFilter(bool Reset)
{
    if (!IsSearching())
        return false;
    QChar k;
    if (Reset) {
        DataSet()->SetFiltered(false);
        ProcessGridSearchKey(k);
        FilterChangedNotification();
        return true;
    }
    const QString s = SearchGetFilterString(SelectedField());
    if (s.isEmpty())
        return false;
    const bool ok = SetFilterString(DataSet(), s, false);
    ProcessGridSearchKey(k);
    FilterChangedNotification();
    return ok;
}

// ---- pick-list completion ------------------------------------------------------------

void TrDBGrid::ProcessPicklistSearchKey(QChar& Key)
{
    TInplaceEdit* ed = InplaceEditor();
    TColumn* col = Columns()->Items(SelectedIndex());
    // The completion goes on only from the state a previous match left.
    if (!ed || !EditorMode() || ed->SelStart() != FSearchText.size() || ed->SelStart() + ed->SelLength() != ed->Text().size()) {
        FSearchText.clear();
        // After the caret was moved by hand, completion restarts only in an empty or wholly
        // selected editor; partly typed text is left to normal typing.
        if (!ed || !EditorMode() || ed->Text().isEmpty() || ed->SelLength() == ed->Text().size()) {
            // A fresh cell: the typed character starts the completion.
            if (Key.unicode() < 32)
                return;
        } else {
            return;
        }
    }
    if (Key == QLatin1Char('\b')) {
        FSearchText.chop(1);
    } else if (Key.unicode() >= 32) {
        FSearchText += Key;
    } else {
        return;
    }
    // Backspace shows the shortened text itself; a character the first item
    // that starts with the text.
    QString text = FSearchText;
    if (Key != QLatin1Char('\b')) {
        text.clear();
        for (const QString& item : col->PickList)
            if (item.startsWith(FSearchText, Qt::CaseInsensitive)) {
                text = item;
                break;
            }
        if (text.isEmpty())
            return;  // typed normally
    }
    if (!CanEditModify())
        return;
    if (!EditorMode())
        ShowEditor();
    ed = InplaceEditor();
    ed->SetText(text);
    // Besides being shown, the completed text is handed to the grid as the cell's edit text.
    SetEditText(Col(), Row(), text);
    ed->SetSelStart(FSearchText.size());
    ed->SetSelLength(text.size() - FSearchText.size());
    Key = QChar();
}

// ---- automatic pick lists ------------------------------------------------------------

void TrDBGrid::LoadAutoPickList()
{
    // Fills the pick lists of the columns named in FieldsAutoPickList. When OnLoadPickList is
    // assigned it does all the filling. Otherwise each list gets the distinct display texts of the
    // records, sorted like the filter bar's lists.
    if (!IsActive() || FieldsAutoPickList.Count() == 0)
        return;
    std::vector<TColumn*> cols;
    for (int i = 0; i < Columns()->Count(); ++i)
        if (FieldsAutoPickList.IndexOf(Columns()->Items(i)->FieldName()) >= 0)
            cols.push_back(Columns()->Items(i));
    if (OnLoadPickList) {
        for (TColumn* c : cols)
            OnLoadPickList(this, DataSet(), c->FieldName(), c->PickList);
        return;
    }
    for (TColumn* c : cols)
        c->PickList.clear();
    // Each record adds each column's display text once; the contains check keeps duplicates out,
    // at a cost that grows with the list.
    ScanAllRecords(4, 0, true, true, [&](TDataSet*, int) {
        for (TColumn* c : cols)
            if (TField* f = c->Field(); f && !c->PickList.contains(f->DisplayText()))
                c->PickList << f->DisplayText();
    });
    // In the order of the filter bar's list of the same values.
    for (TColumn* c : cols)
        SortFieldTexts(c->Field(), c->PickList);
}

// Every column whose field is listed in FieldsAsColor gets the same full list of colour names,
// replacing any pick list it had.
void TrDBGrid::LoadColorPickList()
{
    TStringList colors;
    GetColorList(&colors, true, true, true);
    const QStringList names = colors.ToQStringList();
    for (int i = 0; i < Columns()->Count(); ++i)
        if (FieldsAsColor.IndexOf(Columns()->Items(i)->FieldName()) >= 0)
            Columns()->Items(i)->PickList = names;
}
