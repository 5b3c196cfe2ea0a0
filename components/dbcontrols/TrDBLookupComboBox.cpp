/*
 * A data-aware lookup combo box that adds to its base several list fields painted side by side,
 * incremental search with a floating hint and optional filtering of the list dataset, a bound
 * label, a colour for read-only state, and a key that clears the field. Typed keys go from
 * KeyPress or the drop-down list to ProcessSearchKey. That calls TryLocate and TryFind, then
 * ProcHint, which moves the list or selects the key, shows the hint and restarts the timer that
 * ends the search. ListKeyDown turns Left/Right into find-previous/next or filter on/off. FSearch,
 * FSearchingPrevNext and the saved filter options carry search state between calls; StopSearching,
 * FilterOff and CloseUp reset it.
 */
#include "components/dbcontrols/TrDBLookupComboBox.h"

#include "components/base/rtool.h"
#include "components/grid/rdbtool.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Themes.h"
#include "resources/DBControlsTexts.h"

#include <algorithm>

namespace {

// Width of the drop-down button. It separates the painted text area from the button area, and from
// the disabled button drawn over it.
constexpr int ButtonWidth = 17;
// Typed search text stops growing at this many characters.
constexpr int MaxSearchLength = 32;

// Only stored or internal-calc fields of a simple type take part in searching and filtering.
bool IsListSearchField(const TField* F) { return F && (F->FieldKind() == fkData || F->FieldKind() == fkInternalCalc) && IsSimpleField(F); }

// The list row holding the key, or -1.
int KeyRow(TDataSet* D, const QString& KeyField, const QVariant& Key)
{
    // A missing key field gives -1, so the caller falls back to the field's own value.
    TField* k = D->FindField(KeyField);
    if (!k)
        return -1;
    // The rows are visited through the record override, so the list's cursor never moves; only
    // rows 0 to RecordCount-1 are scanned, and a null key value never matches.
    const int saved = D->ActiveRecordOverride();
    int found = -1;
    for (int i = 0; i < D->RecordCount() && found < 0; ++i) {
        D->SetActiveRecordOverride(i);
        if (!k->IsNull() && k->AsVariant() == Key)
            found = i;
    }
    D->SetActiveRecordOverride(saved);
    return found;
}

}  // namespace

TrDBLookupComboBox::TrDBLookupComboBox(TComponent* AOwner)
    : TDBLabeledControl(AOwner),
      FStateLink([this](TDataLink*) { UpdateState(nullptr); }, [this](TDataLink*) { UpdateState(nullptr); }, nullptr)
{
    // 1. Hint window, reset timer, labels, the library's own drop-down list.
    OwnHintWin = new THintWindow(this);
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(SearchingResetInterval);
    FTimer->OnTimer = [this](TComponent*) { StopSearching(); };
    FBoundLabel = new TBoundLabel(this);
    FBoundLabel->SetName(dbctltxt::SubLabelName);
    FBoundLabel->SetPosition(lpTopRight);
    DropDownRows = 15;
    // The colour at creation is what UpdateState restores while the field can be edited.
    oldColor = Color();
    auto* list = new TrPopupDataList(nullptr);
    list->PropsSender = this;
    list->SetVisible(false);
    list->OnSelect = [this](TDBLookupListBase*) { CloseUp(true); };
    list->OnReleaseOutside = [this](TComponent*) { CloseUp(false); };
    list->OnProcessSearchKey = [this](TComponent*, QChar& Key) {
        ProcessSearchKey(Key);
        // The key is cleared once handled, so the list does no search of its own with it.
        Key = QChar();
    };
    FList = list;
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

// The state link is unlinked first, so the data source cannot call UpdateState on a destroyed box.
TrDBLookupComboBox::~TrDBLookupComboBox() { FStateLink.SetDataSource(nullptr); }

void TrDBLookupComboBox::Loaded()
{
    TDBLabeledControl::Loaded();
    // Source and field are applied again once loading is done, which also links FStateLink and
    // sets colour and visibility.
    SetDataSource(DataSource(), DataField());
    if (FDBEditLabel)
        FDBEditLabel->SetLabelField(FListSource, ListField);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrDBLookupComboBox::SetParent(TWinControl* AParent)
{
    TDBLabeledControl::SetParent(AParent);
    if (FBoundLabel) {
        FBoundLabel->SetParent(AParent);
        FBoundLabel->RefreshPosition();
    }
}

void TrDBLookupComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TDBLabeledControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FBoundLabel)
        FBoundLabel->RefreshPosition();
}

void TrDBLookupComboBox::MouseEnter()
{
    // 6. The base's own text when it does not fit beside the button.
    ShowLongValueHint(this, Text(), ClientWidth() - 24, FAutoHint);
    TDBLabeledControl::MouseEnter();
}

void TrDBLookupComboBox::VisibleChanged()
{
    TDBLabeledControl::VisibleChanged();
    if (FBoundLabel)
        FBoundLabel->SetVisible(Visible());
}

void TrDBLookupComboBox::EnabledChanged()
{
    TDBLabeledControl::EnabledChanged();
    if (FBoundLabel)
        FBoundLabel->SetEnabled(Enabled());
}

void TrDBLookupComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TDBLabeledControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBoundLabel)
        FBoundLabel = nullptr;
}

void TrDBLookupComboBox::SetDataSource(TDataSource* ADataSource, const QString& ADataField)
{
    RememberColor();
    // Only changed values are passed to the base, but the state link always follows the new source
    // and the state is recomputed.
    if (DataSource() != ADataSource)
        TDBLookupComboBox::SetDataSource(ADataSource);
    if (DataField() != ADataField)
        SetDataField(ADataField);
    FStateLink.SetDataSource(ADataSource);
    UpdateState(nullptr);
}

void TrDBLookupComboBox::SetDataField(const QString& Value)
{
    TDBLookupComboBox::SetDataField(Value);
    if (FDBEditLabel) {
        FDBEditLabel->SetField(DataSource(), Value);
        FDBEditLabel->SetLabelField(FListSource, ListField);
    }
    SetDBCompName(this, FDefaultPrefix, Value);
}

void TrDBLookupComboBox::UpdateState(TComponent*)
{
    // 7.
    if (FDBEditLabel)
        FDBEditLabel->SetField(DataSource(), DataField());
    if (ComponentState() & csDesigning)
        return;
    // Example: the source is in edit state and the box can modify, so the box gets oldColor;
    // browse state or a read-only box gives FReadOnlyColor.
    SetColor(FStateLink.Editing() && CanModify() ? oldColor : FReadOnlyColor);
    SetVisibilityFromField(this, DataSource(), DataField());
}

void TrDBLookupComboBox::SetFocus()
{
    try {
        // CanFocus is checked, and anything the base throws is swallowed, so callers may ask for
        // focus at any time.
        if (CanFocus())
            TDBLookupComboBox::SetFocus();
    } catch (...) {
        // A hidden or disabled box is not an error here.
    }
}

QStringList TrDBLookupComboBox::ListFieldNames() const
{
    QStringList r;
    // Example: "Name; City;;" gives ["Name", "City"].
    for (const QString& n : ListField.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        r << n.trimmed();
    return r;
}

// Example: DropDownItemIncreaseWidth 9 gives 2 + 3 = 5 spaces; two gaps separate each pair of
// values.
QString TrDBLookupComboBox::Gap() const { return QStringLiteral("  ") + QString(DropDownItemIncreaseWidth / 3, QLatin1Char(' ')); }

QString TrDBLookupComboBox::GetSelectedText() const { return FldValArr.join(Gap() + Gap()); }

int TrDBLookupComboBox::GetMaxItemWidth() { return PopupList()->GetMaxItemWidth(); }

void TrDBLookupComboBox::RefillValues()
{
    FldValArr.clear();
    // FFilledKey records the key these values belong to; Paint compares it with FKeyValue to see
    // whether they went stale.
    FFilledKey = FKeyValue;
    TDataSet* d = ListDataSet();
    const QStringList names = ListFieldNames();
    // The values are read in place, without moving the list: painting must
    // not save a row of it that is being edited.
    if (const int row = d && d->Active() && FKeyValue.isValid() ? KeyRow(d, KeyField, FKeyValue) : -1; row >= 0) {
        const int saved = d->ActiveRecordOverride();
        d->SetActiveRecordOverride(row);
        // Example: three names, ListFieldIndex 0 and ListFieldIndexMax 5 read fields 0 to 2; names
        // the list dataset lacks are skipped.
        const int last = std::min(ListFieldIndexMax, int(names.size()) - 1);
        for (int i = std::max(0, ListFieldIndex); i <= last; ++i)
            if (TField* f = d->FindField(names[i]))
                FldValArr << f->DisplayText();
        d->SetActiveRecordOverride(saved);
        return;
    }
    TField* f = Field();
    // With the key not in the list, a null field shows EmptyDisplayValue, and any other value
    // shows in parentheses.
    if (!f || f->IsNull())
        FldValArr << EmptyDisplayValue;
    else
        FldValArr << QStringLiteral("(") + f->DisplayText() + QStringLiteral(")");
}

void TrDBLookupComboBox::Paint()
{
    TDBLookupComboBox::Paint();
    TCanvas* c = Canvas();
    // Right to left the drop-down button is the first thing read: the text
    // area starts after it.
    const bool rtl = UseRightToLeftReading();
    // Without a field range the base's own painting stands, and only the disabled button below may
    // be drawn over it.
    if (ListFieldIndex < ListFieldIndexMax) {
        // 2. Multi-field display over the base's text area.
        const bool selectedLook = Focused() && !ListVisible();
        const TRect r = rtl ? Rect(1 + ButtonWidth, 1, ClientWidth(), ClientHeight() - 1)
                            : Rect(1, 1, ClientWidth() - ButtonWidth - 1, ClientHeight() - 1);
        // While the list is open its search and filter move and narrow the
        // list dataset, so the values shown stay as they were; but a key
        // changed meanwhile (a window loading another record as it opens
        // the list) is shown, or the box would show a value the field no
        // longer holds.
        if (!ListVisible() || FFilledKey != FKeyValue)
            RefillValues();
        c->Font()->Assign(*Font());
        TColor bk = Color();
        TColor fg = Enabled() ? Font()->Color() : GetStyleSystemColor(clGrayText);
        if (selectedLook) {
            bk = GetStyleSystemColor(clHighlight);
            fg = GetStyleSystemColor(clHighlightText);
        }
        c->Brush()->SetColor(bk);
        c->FillRect(r);
        c->Font()->SetColor(fg);
        const QString gap = Gap();
        const QString text = FldValArr.join(gap + gap);
        // Left to right, the text starts at 2. Right to left with right alignment, it ends 3
        // pixels before the button; otherwise it starts just after the button.
        const int x = !rtl ? 2 : UseRightToLeftAlignment() ? ClientWidth() - ButtonWidth - c->TextWidth(text) - 3 : 2 + ButtonWidth;
        c->TextRect(r, x, 2, text);
        c->Pen()->SetColor(GetStyleSystemColor(clBtnShadow));
        QString upTo;
        // A line goes between each pair of values. Example: "A" and "B" give upTo = "A" + gap, so
        // the line stands after the first gap, midway between them.
        for (int i = 0; i + 1 < FldValArr.size(); ++i) {
            upTo += FldValArr[i] + gap;
            // At the width of the texts up to the value and its first gap.
            const int lineX = x - 2 + c->TextWidth(upTo);
            c->MoveTo(lineX, 1);
            c->LineTo(lineX, ClientHeight() - 1);
            upTo += gap;
        }
        if (selectedLook)
            c->DrawFocusRect(r);
    }
    if (!CanModify()) {
        // A box that cannot change shows a disabled button: the themed one,
        // or without themes the classic flat face with a grey arrow.
        const TRect b = rtl ? Rect(2, 2, ButtonWidth + 2, ClientHeight() - 2)
                            : Rect(ClientWidth() - ButtonWidth - 2, 2, ClientWidth() - 2, ClientHeight() - 2);
        if (GetThemeEnabled()) {
            DrawThemedComboButton(c, b, tsDisabled);
        } else {
            c->Brush()->SetColor(clBtnFace);
            c->FillRect(b);
            DrawArrow(c, b, akDown, GetStyleSystemColor(clGrayText));
        }
    }
}

void TrDBLookupComboBox::SelectKey(const QVariant& Key)
{
    // Nothing is chosen when the box is read-only or the bound record refuses to edit.
    if (ReadOnly || (FDataLink.DataSource() && !FDataLink.Edit()))
        return;
    TDBLookupComboBox::SelectKey(Key);
    // What the box shows is up to date before the click handlers read it.
    if (ListFieldIndex < ListFieldIndexMax && !ListVisible())
        RefillValues();
    Invalidate();
    Click();
}

void TrDBLookupComboBox::FilterOff()
{
    TDataSet* d = ListDataSet();
    if (!d)
        return;
    if (d->Filtered())
        d->SetFiltered(false);
    // The filter options saved by SearchLookupFilter are put back once, and the flag lets the next
    // filter save them anew.
    if (FFilterOptionsSet) {
        d->SetFilterOptions(FOldFilterOptions);
        FFilterOptionsSet = false;
    }
}

void TrDBLookupComboBox::DropDown()
{
    // 3.
    TrPopupDataList* l = PopupList();
    // The list properties are copied on every call, also when the list does not open below.
    l->ItemHeight = DropDownItemHeight;
    l->ItemIncreaseHeight = DropDownItemIncreaseHeight;
    l->ItemIncreaseWidth = DropDownItemIncreaseWidth;
    l->GetListItemProps = OnGetListItemProps;
    // The list has no parent to read in its box's order from.
    l->SetBiDiMode(BiDiMode());
    if (ListVisible() || !CanModify())
        return;
    // The list opens only when the source is already editing or can be put into edit now.
    if (!FStateLink.Editing() && !FDataLink.Edit())
        return;
    if (DropDownAutoWidth) {
        // The filter is removed first, so the width is measured over every row.
        if (AllowLookupFilter)
            FilterOff();
        l->KeyField = KeyField;
        l->ListField = ListField;
        l->SetListSource(FListSource);
        l->SetFont(*Font());
        const int w = l->GetMaxItemWidth();
        // Example: a widest item of 300, box width 200 and DropDownMaxWidth 250 give 250; a widest
        // item of 150 gives 0.
        DropDownWidth = w < Width() ? 0 : std::min(w, DropDownMaxWidth);
        const int left = ClientToScreen(TPoint{0, 0}).X;
        const int right = Screen ? Screen->DesktopRect().Right : left + DropDownWidth;
        // Example: left 1800 and width 250 on a desktop ending at 1920 shrink the width to 120.
        if (DropDownWidth > 0 && left + DropDownWidth > right)
            DropDownWidth = right - left;
    }
    // The box's handler is told before the list shows, as the base tells it.
    if (OnDropDown && FListSource)
        OnDropDown(this);
    TDBLookupComboBox::DropDown();
}

void TrDBLookupComboBox::CloseUp(bool Accept)
{
    if (ListVisible()) {
        // Whether a row was chosen, and its key, are read before the list is hidden.
        const bool chosen = FList->RecordIndex() >= 0;
        const QVariant key = FList->KeyValue();
        FList->SetVisible(false);
        // The list's empty entry ("none") is a choice too: it clears the field.
        if (Accept && chosen)
            SelectKey(key.isNull() ? QVariant() : key);
        if (OnCloseUp)
            OnCloseUp(this);
        Invalidate();
    }
    // Closing always ends the search and, with filtering allowed, removes the filter.
    StopSearching();
    if (AllowLookupFilter)
        FilterOff();
}

void TrDBLookupComboBox::StopSearching()
{
    FTimer->SetEnabled(false);
    FSearch.clear();
    OwnHintWin->ReleaseHandle();
}

bool TrDBLookupComboBox::TryLocate(const QString& S)
{
    TDataSet* d = ListDataSet();
    for (const QString& n : ListFieldNames()) {
        TField* f = d->FindField(n);
        if (!IsListSearchField(f))
            continue;
        try {
            // Partial, case-insensitive locate matches from the start of the value. The first
            // searchable list field that matches wins, and the list dataset's cursor moves to that
            // record.
            if (d->Locate(n, S, loCaseInsensitive | loPartialKey))
                return true;
        } catch (const Exception&) {
            // A field that cannot be located in is skipped.
        }
    }
    return false;
}

bool TrDBLookupComboBox::TryFind(const QString& S)
{
    TDataSet* d = ListDataSet();
    std::vector<TField*> fields;
    for (const QString& n : ListFieldNames())
        if (TField* f = d->FindField(n); IsListSearchField(f))
            fields.push_back(f);
    // TryFind matches the text anywhere in a field's display text. It starts at the first record,
    // or one step from the current record in the search direction. With no match the cursor
    // returns to the bookmark.
    const TBookmark bm = d->GetBookmark();
    // Controls stay disabled during the walk, so the list does not repaint at each step; both ways
    // out enable them again.
    d->DisableControls();
    bool found = false;
    try {
        const bool back = FSearchingPrevNext == stFindPrev;
        if (FSearchingPrevNext == stFindFirst)
            d->First();
        else if (back)
            d->Prior();
        else
            d->Next();
        while (!found && !(back ? d->Bof() : d->Eof())) {
            for (TField* f : fields)
                if (f->DisplayText().contains(S, Qt::CaseInsensitive)) {
                    found = true;
                    break;
                }
            if (!found) {
                if (back) {
                    // A backward search stops at the first record.
                    if (d->RecNo() <= 1)
                        break;
                    d->Prior();
                } else {
                    d->Next();
                }
            }
        }
        if (!found) {
            try {
                d->GotoBookmark(bm);
            } catch (...) {
            }
        }
    } catch (...) {
        d->EnableControls();
        throw;
    }
    d->EnableControls();
    return found;
}

void TrDBLookupComboBox::ProcHint(const QString& Text, const QString& NewKey, bool Found)
{
    FSearch = Text;
    TDataSet* d = ListDataSet();
    // The key is read from the list dataset's current record, where TryLocate or TryFind left it.
    const QVariant key = d && !d->IsEmpty() && d->FindField(KeyField) ? d->FindField(KeyField)->AsVariant() : QVariant();
    // A search that found nothing leaves the field alone: the list's cursor
    // stands where it last stood, which is not the field's value when the
    // field is empty, and writing it would store a value nobody chose.
    if (ListVisible())
        FList->SetKeyValue(key);
    else if (key.isValid() && Found)
        SelectKey(key);
    // With the simple-hint setting, the hint is just the typed text.
    const QString hint = ParioCompConfig.rDBComponentsCfg.ShowSimpleLookupHint
                             ? Text
                             : GetSearchHintText(Text, NewKey, FSearchingPrevNext, Found, ListVisible() && AllowLookupFilter, d && d->Filtered());
    if (!hint.isEmpty()) {
        TRect r = OwnHintWin->CalcHintRect(Width(), hint);
        TPoint at;
        if (ListVisible()) {
            const TPoint listTop = FList->ClientToScreen(TPoint{0, 0});
            const TPoint mine = ClientToScreen(TPoint{0, 0});
            // When the list opened above the box, the hint goes above the list; otherwise it goes
            // below it.
            at = listTop.Y < mine.Y ? TPoint{listTop.X, listTop.Y - r.Height() - 4} : TPoint{listTop.X, listTop.Y + FList->Height()};
        } else {
            at = ClientToScreen(TPoint{0, Height()});
        }
        OwnHintWin->SetColor(Application ? Application->HintColor : clInfoBk);
        OwnHintWin->ActivateHint(Bounds(at.X, at.Y, r.Width() + 4, r.Height() + 1), hint);
        FTimer->SetEnabled(false);
        FTimer->SetInterval(SearchingResetInterval);
        // Each hint restarts the timer, which calls StopSearching; an interval of 0 keeps the
        // search open until it is ended by a key.
        FTimer->SetEnabled(SearchingResetInterval > 0);
    }
    // A null NewKey comes from calls made by the filter itself. Example: SearchLookupFilter calls
    // ProcessSearchKey with a null key, which reaches here with a null NewKey and does not filter
    // again.
    if (AllowLookupFilter && Found && !(NewKey.size() == 1 && NewKey[0].isNull()))
        SearchLookupFilter(false);
}

void TrDBLookupComboBox::ProcessSearchKey(QChar& Key)
{
    // 4.
    TDataSet* d = ListDataSet();
    if (!d || !d->Active())
        return;
    const QString s = FSearch;
    // Find-next or find-previous takes one TryFind step with the current text, then goes back to
    // first-match mode.
    if (FSearchingPrevNext != stFindFirst) {
        const bool found = TryFind(s);
        ProcHint(s, QString(Key), found);
        FSearchingPrevNext = stFindFirst;
        return;
    }
    const ushort k = Key.unicode();
    // A null key searches for the current text again, as after the filter changed.
    if (k == 0) {
        const bool found = TryLocate(s) || TryFind(s);
        ProcHint(s, QString(Key), found);
    } else if (k == 8) {
        // With nothing typed there is nothing to take back: the list's
        // cursor may stand on a record the field does not hold, and showing
        // it would store a value nobody chose.
        if (s.isEmpty())
            return;
        // Removing the last character ends the search and lifts the filter.
        if (s.size() == 1) {
            StopSearching();
            FilterOff();
        } else {
            ProcHint(s.left(s.size() - 1), QString(Key), true);
        }
    } else if (k == 27) {
        StopSearching();
    } else if (k >= 32 && CanModify() && s.size() < MaxSearchLength) {
        const QString t = s + Key;
        if (TryLocate(t) || TryFind(t))
            ProcHint(t, QString(Key), true);
        else
            ProcHint(s, QString(Key), false);
    }
}

bool TrDBLookupComboBox::SearchNext(bool Prior)
{
    // The step runs through ProcessSearchKey with a null key, and true is always returned.
    FSearchingPrevNext = Prior ? stFindPrev : stFindNext;
    QChar k;
    ProcessSearchKey(k);
    return true;
}

QString TrDBLookupComboBox::GetFilterString(TField* Field) const
{
    if (!IsListSearchField(Field))
        return QString();
    // A numeric field filters on exact equality, and only when the typed text parses as a number.
    if (dynamic_cast<const TNumericField*>(Field)) {
        double v = 0;
        return TryStrToFloat(FSearch, v, FormatSettings()) ? GetFilterCond(Field, GetNumericFieldFilterValue(v), false, QStringLiteral("="))
                                                            : QString();
    }
    if (IsApostrField(Field) && !IsDateTimeField(Field)) {
        const TDataSet* d = Field->DataSet();
        const QString w = GetFilterWildCardChar(d, false);
        // Example: the text "ann" becomes a LIKE condition with the dataset's wildcard on both
        // sides; date/time and other kinds give no condition.
        return GetFilterCond(Field, w + FSearch + w, false, GetFilterLikeOperator(d, false));
    }
    return QString();
}

bool TrDBLookupComboBox::SearchLookupFilter(bool Reset)
{
    TDataSet* d = ListDataSet();
    if (!d)
        return false;
    // Reset lifts the filter and searches the current text again in the full list.
    if (Reset) {
        FilterOff();
        if (IsSearching()) {
            QChar k;
            ProcessSearchKey(k);
        }
        return true;
    }
    if (!IsSearching())
        return false;
    QStringList conds;
    for (const QString& n : ListFieldNames())
        if (const QString c = GetFilterString(d->FindField(n)); !c.isEmpty())
            conds << c;
    if (conds.isEmpty())
        return false;
    // The filter ignores case as the search that found the text does.
    if (!FFilterOptionsSet) {
        FOldFilterOptions = d->FilterOptions();
        FFilterOptionsSet = true;
        d->SetFilterOptions(FOldFilterOptions | foCaseInsensitive);
    }
    // The conditions for the fields are joined with OR, so a row matches when any list field does;
    // the search then runs again on the filtered rows.
    const bool r = SetFilterString(d, conds.join(QStringLiteral(" OR ")), false);
    QChar k;
    ProcessSearchKey(k);
    return r;
}

void TrDBLookupComboBox::ListKeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
        StopSearching();
    } else if (Key == VK_LEFT || Key == VK_RIGHT) {
        // Ctrl+Left lifts the filter and Ctrl+Right applies it; plain Left/Right find the
        // previous/next match. The key is consumed in both cases.
        if ((Shift & ssCtrl) && AllowLookupFilter)
            SearchLookupFilter(Key == VK_LEFT);
        else
            SearchNext(Key == VK_LEFT);
        Key = 0;
    }
}

void TrDBLookupComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    // 5.
    if (Key == VK_F4) {
        if (ListVisible())
            CloseUp(true);
        else
            DropDown();
        Key = 0;
        return;
    }
    // Search keys are handled first; a key consumed there ends here.
    if (IsSearching() || ListVisible())
        ListKeyDown(Key, Shift);
    if (Key == 0)
        return;
    // A box that cannot change passes the null key on like any other key.
    if (NullValueKey != 0 && CanModify() && ShortCut(Key, Shift) == NullValueKey) {
        // A bound field is cleared only once the record enters edit; an unbound box just drops its
        // key.
        if (TField* f = Field()) {
            if (FDataLink.Edit()) {
                f->Clear();
                Click();
            }
        } else {
            SetKeyValue(QVariant());
        }
        Key = 0;
        return;
    }
    TDBLookupComboBox::KeyDown(Key, Shift);
}

void TrDBLookupComboBox::KeyPress(QChar& Key)
{
    // A printable key opens the list when AutoDropDown is set; the base sees the key before the
    // search does.
    if (AutoDropDown && !ListVisible() && Key.unicode() >= 32)
        DropDown();
    TDBLookupComboBox::KeyPress(Key);
    if (!Key.isNull()) {
        ProcessSearchKey(Key);
        Key = QChar();
    }
}

bool TrDBLookupComboBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    (void)MousePos;
    // Each notch (a partial one counts as one) is one arrow key.
    const int notches = std::max(1, (std::abs(WheelDelta) + 119) / 120);
    for (int i = 0; i < notches; ++i) {
        Word k = WheelDelta > 0 ? VK_UP : VK_DOWN;
        KeyDown(k, Shift);
    }
    return true;
}

void TrDBLookupComboBox::DoExit()
{
    // 8.
    StopSearching();
    // The hook may take the focus back; the box was left all the same.
    ::DoExitControl(this, Field());
    TDBLookupComboBox::DoExit();
}
