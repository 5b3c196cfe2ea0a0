/*
 * Implements a list box with a frame, colours that change with state, group headers, type-ahead
 * search and hints for long items. UpdateColors picks the disabled, focus or normal colour from
 * FFocused and Enabled(), and ColorChanged records user-set colours, using FUpdatingColor to tell
 * them apart from state colours. AdjustHorzExtent measures every item to set the horizontal scroll
 * width after each item change, except while FUpdateCount is positive. Items whose text starts
 * with FGroupPrefix are group headers, drawn as coloured bands when groups are shown. KeyPress
 * builds FSearchString to select the first matching item, and the timer, the moving keys and a
 * left press clear it. Mouse moves show a hint window over any item too wide for the list.
 */
#include "components/framed/FcLstBox.h"

#include "components/framed/FcFrames.h"

#include "components/framed/FcGrafx.h"
#include "components/framed/FcSystem.h"
#include "platform/ui/KeyboardCues.h"
#include "platform/os/Sound.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/MouseCursor.h"

#include <QDateTime>
#include <algorithm>

TFcCustomListBox::TFcCustomListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
    FcCommonInitialize();
    SetColor(clWindow);
    // The normal colour is recorded here so it matches clWindow from the start.
    FNormalColor = Color();
    FTimer->SetEnabled(false);
    FTimer->SetInterval(IncrementalSearchResetDelay);
    FTimer->OnTimer = [this](TComponent*) { SearchTimerExpired(); };
    // The group font starts as a bold copy of the control's font in clHighlight. OnChange is
    // attached only afterwards, so these three settings do not set FGroupFontChanged.
    FGroupFont.Assign(*Font());
    FGroupFont.SetStyle(fsBold);
    FGroupFont.SetColor(clHighlight);
    // Any later change to the group font sets FGroupFontChanged, which ChangeScale checks before
    // it scales that font.
    FGroupFont.OnChange = [this] {
        FGroupFontChanged = true;
        GroupFontChanged();
        Invalidate();
    };
}

TFcCustomListBox::~TFcCustomListBox()
{
    // The handler is cleared first, so no change to the group font during teardown can call
    // GroupFontChanged or Invalidate on this control.
    FGroupFont.OnChange = nullptr;
    if (FFrameController)
        FFrameController->RemoveControl(this);
}

bool TFcCustomListBox::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    // HorzExtent is accepted as read but its value is not used; the frame look gets the first
    // chance at every name.
    return TFcFrameLook::ReadLegacyProperty(Name, Value) || Name.compare(QLatin1String("HorzExtent"), Qt::CaseInsensitive) == 0;
}

void TFcCustomListBox::SetDisabledColor(TColor Value)
{
    // The colour is always stored, but it is applied at once only while the list is disabled;
    // otherwise UpdateColors applies it on the next state change.
    FDisabledColor = Value;
    if (!Enabled())
        UpdateColors();
}

void TFcCustomListBox::SetFocusColor(TColor Value)
{
    FFocusColor = Value;
    if (FFocused)
        UpdateColors();
}

void TFcCustomListBox::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcCustomListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    // Once the controller is removed the pointer is cleared, so later calls do not reach a removed
    // component.
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TFcCustomListBox::SetFrameProperty(TFcFrameControllerProperty P, const TFcFrameController* C)
{
    // The four colour properties go through this control's own setters, and every other property
    // goes to TakeFrameProperty; the list repaints in every case.
    switch (P) {
    case fcpColor: SetColor(C->Color()); break;
    case fcpFocusColor: SetFocusColor(C->FocusColor()); break;
    case fcpDisabledColor: SetDisabledColor(C->DisabledColor()); break;
    case fcpParentColor: SetParentColor(C->ParentColor()); break;
    default: TakeFrameProperty(P, C); break;
    }
    Invalidate();
}

void TFcCustomListBox::UpdateColors()
{
    // Nothing is applied while loading, because Loaded calls UpdateColors itself once loading
    // ends.
    if (Loading())
        return;
    // The flag stops ColorChanged from recording a state colour as the normal colour.
    FUpdatingColor = true;
    // Disabled wins over focused, which wins over normal: a focused list that becomes disabled
    // shows FDisabledColor.
    SetColor(!Enabled() ? FDisabledColor : FFocused ? FFocusColor : FNormalColor);
    FUpdatingColor = false;
}

void TFcCustomListBox::ColorChanged()
{
    if (!FUpdatingColor) {
        // A focus colour that equals the normal colour follows the new colour. With both at
        // clWindow, setting clYellow makes both yellow, but a focus colour of clInfoBk is kept.
        if (FFocusColor == FNormalColor)
            FFocusColor = Color();
        FNormalColor = Color();
    }
    TCustomListBox::ColorChanged();
}

void TFcCustomListBox::EnabledChanged()
{
    TCustomListBox::EnabledChanged();
    UpdateColors();
}

void TFcCustomListBox::FontChanged()
{
    TCustomListBox::FontChanged();
    // Group headers need an item height no smaller than the minimum height of the new font.
    if (FShowGroups)
        UpdateItemHeight();
    AdjustHorzExtent();
}

// a new size measures the items again: it catches what was added while the
// list was in update mode
void TFcCustomListBox::Resize()
{
    TCustomListBox::Resize();
    AdjustHorzExtent();
}

void TFcCustomListBox::ChangeScale(int M, int D)
{
    TCustomListBox::ChangeScale(M, D);
    // Only a group font changed after construction is scaled. With M = 3 and D = 2, a height of 12
    // becomes 18.
    if (M != D && FGroupFontChanged)
        FGroupFont.SetHeight(MulDiv(FGroupFont.Height(), M, D));
}

void TFcCustomListBox::Loaded()
{
    TCustomListBox::Loaded();
    if (FHorzScrollBar) {
        // Starting from 0 makes the measured widest + 1 (always at least 1) differ from the stored
        // value, so SetHorzExtent always passes it on to SetScrollWidth.
        FHorzExtent = 0;
        AdjustHorzExtent();
    }
    UpdateColors();
}

void TFcCustomListBox::DoEnter()
{
    // FFocused is set before UpdateFrame, so UpdateColors already chooses the focus colour.
    FFocused = true;
    UpdateFrame(false, true);
    TCustomListBox::DoEnter();
}

// the search string outlives the focus: only its timer, a left press and the
// moving keys end it
void TFcCustomListBox::DoExit()
{
    TCustomListBox::DoExit();
    // The base exit handling runs first, and only then does the list drop its focus look.
    FFocused = false;
    UpdateFrame(false, false);
}

void TFcCustomListBox::SetHorzScrollBar(bool Value)
{
    if (FHorzScrollBar == Value)
        return;
    FHorzScrollBar = Value;
    if (Value) {
        FHorzExtent = ClientWidth();
        AdjustHorzExtent();
    } else {
        // Turning the scroll bar off zeroes the scroll width but keeps FHorzExtent as it was.
        SetScrollWidth(0);
    }
}

void TFcCustomListBox::SetHorzExtent(int Value)
{
    if (FHorzExtent == Value)
        return;
    FHorzExtent = Value;
    SetScrollWidth(Value);
}

void TFcCustomListBox::AdjustHorzExtent()
{
    // Callers that hold FUpdateCount, such as DeleteSelectedItems, call this again once the count
    // drops.
    if (!FHorzScrollBar || FUpdateCount > 0)
        return;
    // A 1-by-1 bitmap provides a canvas on which texts can be measured in the control's font.
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*Font());
    int widest = 0;
    for (int i = 0; i < Count(); ++i)
        widest = std::max(widest, m.Canvas()->TextWidth(HorzExtentPrefix() + Strings(i) + QLatin1Char('x')));
    SetHorzExtent(widest + 1);
}

void TFcCustomListBox::ItemInserted(int Index)
{
    // Each insert, delete, replace and clear below measures the items again, so the scroll width
    // follows the texts.
    TCustomListBox::ItemInserted(Index);
    AdjustHorzExtent();
}

void TFcCustomListBox::ItemDeleted(int Index)
{
    TCustomListBox::ItemDeleted(Index);
    AdjustHorzExtent();
}

void TFcCustomListBox::ItemReplaced(int Index)
{
    TCustomListBox::ItemReplaced(Index);
    AdjustHorzExtent();
}

void TFcCustomListBox::ItemsCleared()
{
    TCustomListBox::ItemsCleared();
    AdjustHorzExtent();
}

void TFcCustomListBox::SetOwnerDrawIndent(int Value)
{
    if (FOwnerDrawIndent != Value) {
        FOwnerDrawIndent = Value;
        Invalidate();
    }
}

void TFcCustomListBox::SetGroupPrefix(const QString& Value)
{
    if (FGroupPrefix != Value) {
        FGroupPrefix = Value;
        Invalidate();
    }
}

void TFcCustomListBox::SetGroupColor(TColor Value)
{
    if (FGroupColor != Value) {
        FGroupColor = Value;
        Invalidate();
    }
}

void TFcCustomListBox::SetGroupColorFromTheme(bool Value)
{
    if (FGroupColorFromTheme != Value) {
        FGroupColorFromTheme = Value;
        Invalidate();
    }
}

void TFcCustomListBox::SetUseGradients(bool Value)
{
    if (FUseGradients != Value) {
        FUseGradients = Value;
        Invalidate();
    }
}

void TFcCustomListBox::SetShowGroups(bool Value)
{
    if (FShowGroups == Value)
        return;
    FShowGroups = Value;
    if (Value) {
        // Showing groups switches to fixed owner drawing, so DrawOwnItem can paint the headers.
        // Hiding them does not restore the previous style.
        SetStyle(lbOwnerDrawFixed);
        UpdateItemHeight();
    }
    Invalidate();
}

void TFcCustomListBox::UpdateItemHeight()
{
    // The height only grows: it becomes the larger of the current height and the minimum height
    // for the font.
    SetItemHeight(std::max(ItemHeight(), GetMinFontHeight(*Font())));
}

void TFcCustomListBox::InvalidKeyPressed()
{
    if (BeepOnInvalidKey)
        MessageBeep(0);
}

// ---- items and groups ---------------------------------------------------------------------------

void TFcCustomListBox::Delete(int Index)
{
    // The current item stays at its position, clamped to the end. With 5 items and item 4 current,
    // deleting leaves 4 items and makes item min(4, 3) = 3 current. Click fires in every case.
    const int old = ItemIndex();
    DeleteItem(Index);
    if (Count() > 0 && old >= 0)
        SetItemIndex(std::min(old, Count() - 1));
    Click();
}

QString TFcCustomListBox::SelectedItem() const
{
    // In multiple selection at least one item must also be selected, or an empty string comes
    // back.
    if (MultiSelect() ? SelCount() > 0 && ItemIndex() >= 0 : ItemIndex() >= 0)
        return Strings(ItemIndex());
    return QString();
}

bool TFcCustomListBox::FindItem(const QString& S)
{
    const int i = IndexOf(S);
    if (i >= 0)
        SetItemIndex(i);
    return i >= 0;
}

void TFcCustomListBox::DeleteSelectedItems()
{
    ShowCursorShape(crHourGlass);
    // Raising FUpdateCount skips the per-item measuring that each DeleteItem would start, and a
    // single AdjustHorzExtent follows the loop.
    ++FUpdateCount;
    // Deleting from the end keeps the indices of the items not yet visited valid.
    for (int i = Count() - 1; i >= 0; --i)
        if (Selected(i))
            DeleteItem(i);
    --FUpdateCount;
    ShowCursorShape(Cursor());
    AdjustHorzExtent();
    DoDeleteItems();
}

void TFcCustomListBox::DoDeleteItems()
{
    if (OnDeleteItems)
        OnDeleteItems(this);
}

void TFcCustomListBox::EndUpdate()
{
    // A call without a matching BeginUpdate does nothing, and only the call that brings the count
    // to 0 repaints.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Invalidate();
}

void TFcCustomListBox::CheckItemIndex(int Index, int Size) const
{
    if (Index < 0 || Index >= Size)
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TFcCustomListBox::Exchange(int Index1, int Index2)
{
    CheckItemIndex(Index1, Count());
    CheckItemIndex(Index2, Count());
    if (Index1 == Index2)
        return;
    // Taking MoveItem as moving one item to a new index, exchanging 1 and 4 in A B C D E gives A E
    // B C D after the first move and A E C D B after the second.
    const int low = std::min(Index1, Index2), high = std::max(Index1, Index2);
    // two moves carry the texts, objects and per-item records across
    MoveItem(high, low);
    MoveItem(low + 1, high);
}

void TFcCustomListBox::UnselectAll()
{
    // A list with single selection has nothing to unselect.
    if (!MultiSelect())
        return;
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, false);
}

// the focus flag follows the control's own focus (DoEnter, DoExit): a caller
// saying so cannot make an unfocused list look focused
void TFcCustomListBox::UpdateFrame(bool ViaMouse, bool Value)
{
    // Only mouse calls change FOverControl; focus calls leave it as it is.
    if (ViaMouse)
        FOverControl = Value;
    if (FFrameHotTrack)
        RepaintFrame();
    UpdateColors();
}

int TFcCustomListBox::FindClosest(const QString& S) const
{
    // Returns the first item whose text starts with S, ignoring case, or -1 if there is none.
    for (int i = 0; i < Count(); ++i)
        if (Strings(i).startsWith(S, Qt::CaseInsensitive))
            return i;
    return -1;
}

bool TFcCustomListBox::GetItemIsGroup(int Index) const
{
    return Index >= 0 && Index < Count() && Strings(Index).startsWith(FGroupPrefix);
}

void TFcCustomListBox::ItemToGroup(int Index)
{
    if (Index < 0 || Index >= Count() || GetItemIsGroup(Index))
        return;
    // Whether the item was current is noted before the text is replaced, so it can be made current
    // again afterwards.
    const bool selected = ItemIndex() == Index;
    SetStrings(Index, FGroupPrefix + Strings(Index));
    if (selected)
        SetItemIndex(Index);
}

void TFcCustomListBox::GroupToItem(int Index)
{
    if (!GetItemIsGroup(Index))
        return;
    const bool selected = ItemIndex() == Index;
    SetStrings(Index, Strings(Index).mid(FGroupPrefix.size()));
    if (selected)
        SetItemIndex(Index);
}

QString TFcCustomListBox::ItemCaption(int Index) const
{
    if (Index < 0 || Index >= Count())
        return QString();
    return GetItemIsGroup(Index) ? Strings(Index).mid(FGroupPrefix.size()) : Strings(Index);
}

int TFcCustomListBox::ItemIndexOfGroup(int GroupIndex) const
{
    int group = -1;
    for (int i = 0; i < Count(); ++i)
        if (GetItemIsGroup(i) && ++group == GroupIndex)
            return i;
    return -1;
}

int TFcCustomListBox::ItemsInGroup(int GroupIndex) const
{
    const int header = ItemIndexOfGroup(GroupIndex);
    if (header < 0)
        return 0;
    int n = 0;
    // Counting stops at the next header or at the end. With headers at 0 and 3 in a 6-item list,
    // group 0 holds 2 items and group 1 holds 2 items.
    for (int i = header + 1; i < Count() && !GetItemIsGroup(i); ++i)
        ++n;
    return n;
}

int TFcCustomListBox::InsertItemIntoGroup(int GroupIndex, int Index, const QString& S)
{
    const int header = ItemIndexOfGroup(GroupIndex);
    // Index may equal the group's item count, which places the new item after the group's last
    // one. A missing group or an Index out of range returns -1.
    if (header < 0 || Index < 0 || Index > ItemsInGroup(GroupIndex))
        return -1;
    // (a line the list cannot take raises, as the item list's Insert does)
    Items()->Insert(header + 1 + Index, S);
    return header + 1 + Index;
}

int TFcCustomListBox::AddItemToGroup(int GroupIndex, const QString& S)
{
    return InsertItemIntoGroup(GroupIndex, ItemsInGroup(GroupIndex), S);
}

int TFcCustomListBox::ItemGroupIndex(int Index) const
{
    // Index is clamped to the last item, and the search walks back to the nearest header at or
    // before it. The result is the header's item index, not a group number, and it is -1 when no
    // header is found.
    for (int i = std::min(Index, Count() - 1); i >= 0; --i)
        if (GetItemIsGroup(i))
            return i;
    return -1;
}

int TFcCustomListBox::GroupIndexOfItem(int Index) const
{
    if (!GetItemIsGroup(Index))
        return -1;
    // Counting the headers before Index gives a group number that starts at 0; an item that is not
    // a header gives -1.
    int groups = 0;
    for (int i = 0; i < Index; ++i)
        if (GetItemIsGroup(i))
            ++groups;
    return groups;
}

// ---- incremental search -----------------------------------------------------------------------------

void TFcCustomListBox::UpdateIndex(const QString& S, QChar Key)
{
    const int i = FindClosest(S);
    // When nothing matches, the list beeps if BeepOnInvalidKey is set, and FSearchString is left
    // unchanged.
    if (i < 0) {
        InvalidKeyPressed();
        return;
    }
    if (MultiSelect()) {
        // the other items of a multiple selection stay as the user chose them
        SetSelected(ItemIndex(), false);
        SetSelected(i, true);
        SetItemIndex(i);
    } else {
        SetItemIndex(i);
    }
    FSearchString = S;
    // FSearchString is set before the key-press and match events run, so their handlers see the
    // new search.
    FireKeyPress(Key);
    Match();
}

void TFcCustomListBox::FireKeyPress(QChar Key)
{
    // the search consumes the key: the key-press event still tells it
    if (OnKeyPress && !Key.isNull()) {
        QChar k = Key;
        OnKeyPress(this, k);
    }
}

void TFcCustomListBox::Match()
{
    if (OnMatch)
        OnMatch(this);
}

void TFcCustomListBox::SearchTimerExpired()
{
    // A tick that arrives while KeyPress holds FKeyCount at 1 is ignored, so the search is not
    // cleared in the middle of a key.
    if (FKeyCount != 0)
        return;
    FTimer->SetEnabled(false);
    FSearchString.clear();
}

void TFcCustomListBox::KeyDown(Word& Key, TShiftState Shift)
{
    // The Shift state is kept for KeyPress, where Enter uses it to choose the tab direction.
    FShiftOnKey = (Shift & ssShift) != 0;
    switch (Key) {
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        FSearchString.clear();
        break;
    default:
        break;
    }
    TCustomListBox::KeyDown(Key, Shift);
}

void TFcCustomListBox::KeyPress(QChar& Key)
{
    // With IncrementalSearch off, every key goes to the base list box.
    if (!IncrementalSearch) {
        TCustomListBox::KeyPress(Key);
        return;
    }
    if (Key == QLatin1Char('\b')) {
        // With an empty search string FindClosest matches item 0, so a backspace here beeps and
        // then returns to the first item, or beeps twice on an empty list.
        if (FSearchString.isEmpty()) {
            InvalidKeyPressed();
            UpdateIndex(QString(), Key);
        } else {
            FSearchString.chop(1);
            if (FSearchString.isEmpty()) {
                // Removing the last character returns to the first item and fires Click.
                SetItemIndex(0);
                Click();
                FireKeyPress(Key);
            } else {
                UpdateIndex(FSearchString, Key);
            }
        }
        // The key is cleared so the base list box does not handle it as well.
        Key = QChar();
        return;
    }
    if (Key == QLatin1Char('\r')) {
        if (TabOnEnter && Parent())
            PostTab(!FShiftOnKey);  // Shift+Enter goes back, as Shift+Tab
        else
            FireKeyPress(Key);
        Key = QChar();
        return;
    }
    // Character 27 (Escape) removes the current item: ItemIndex becomes -1.
    if (Key == QChar(27)) {
        SetItemIndex(-1);
        Key = QChar();
        return;
    }
    // A space is searched for in single or extended selection, but in plain multiple selection it
    // goes to the base list box.
    const bool blankAllowed = !MultiSelect() || ExtendedSelect;
    if (Key == QLatin1Char(' ') && !blankAllowed) {
        // the list's own key (it turned the focused item's choice over): not searched
        TCustomListBox::KeyPress(Key);
        return;
    }
    // Each printable key extends the search, so "b" and then "r" within the delay search for "br".
    // Switching the timer off and on again restarts the delay from the last key.
    if (Key.unicode() >= 32) {
        FKeyCount = 1;
        UpdateIndex(FSearchString + Key, Key);
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
        FKeyCount = 0;
    }
    // Other control characters are swallowed.
    Key = QChar();
}

void TFcCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only a left press clears the search; other buttons leave it as it is.
    if (Button == mbLeft)
        FSearchString.clear();
    TCustomListBox::MouseDown(Button, Shift, X, Y);
}

// ---- drawing --------------------------------------------------------------------------------------

void TFcCustomListBox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    // a list in a standard style is drawn as every plain list: no indent
    // strip, its tabs expanded at TabWidth
    if (IsOwnerDrawn())
        DrawOwnItem(Index, R, State);
    else
        TCustomListBox::DrawItem(Index, R, State);
}

void TFcCustomListBox::DrawOwnItem(int Index, TRect R, TOwnerDrawState State)
{
    TCanvas* c = Canvas();
    // The list draws its own items in its own font and colour, and the
    // selection stays highlighted while the list is disabled: the window
    // system greys only the items it draws itself.
    c->Font()->Assign(*Font());
    // Selected items get highlight colours, and the rest get the list's colour with its font
    // colour.
    c->Brush()->SetColor(State & odSelected ? clHighlight : Color());
    if (State & odSelected)
        c->Font()->SetColor(clHighlightText);
    const bool header = FShowGroups && GetItemIsGroup(Index);
    // The indent strip is filled in the list's colour, so the selection band starts after it; in
    // right-to-left layout the strip is on the right.
    if (!header && OwnerDrawItemIndent() > 0) {
        const TColor keep = c->Brush()->Color();
        c->Brush()->SetColor(Color());
        const int indent = OwnerDrawItemIndent();
        if (UseRightToLeftAlignment()) {
            c->FillRect(Rect(R.Right - indent, R.Top, R.Right, R.Bottom));
            R.Right -= indent;
        } else {
            c->FillRect(Rect(R.Left, R.Top, R.Left + indent, R.Bottom));
            R.Left += indent;
        }
        c->Brush()->SetColor(keep);
    }
    // An index outside the items, such as -1, only fills the rectangle.
    if (Index < 0 || Index >= Count()) {
        c->FillRect(R);
        return;
    }
    if (header)
        DrawGroup(Index, R, State);
    else
        DrawListItem(Index, R, State);
}

void TFcCustomListBox::DrawListItem(int Index, TRect R, TOwnerDrawState State)
{
    // OnDrawListItem comes first, then OnDrawItem for owner-drawn lists, then the default drawing.
    if (OnDrawListItem)
        OnDrawListItem(this, Index, R, State);
    else if (IsOwnerDrawn() && OnDrawItem)
        OnDrawItem(this, Index, R, State);
    else
        DefaultDrawItem(Index, R, State);
}

void TFcCustomListBox::DefaultDrawItem(int Index, TRect R, TOwnerDrawState State)
{
    (void)State;
    TCanvas* c = Canvas();
    c->FillRect(R);
    TRect t = TextRect(R);
    // DT_NOPREFIX draws '&' as itself instead of as an underline marker.
    c->DrawText(Strings(Index), t, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
}

TRect TFcCustomListBox::TextRect(TRect R) const
{
    // the text stands 2 pixels in from the side it starts on
    if (UseRightToLeftAlignment())
        R.Right -= 2;
    else
        R.Left += 2;
    return R;
}

void TFcCustomListBox::GroupBandColors(TColor& Text, TColor& Band) const
{
    // Theme colours are used only when theming is enabled and FGroupColorFromTheme is set;
    // otherwise the group font's colour and FGroupColor are used.
    if (ThemeServicesEnabled() && FGroupColorFromTheme) {
        Text = GetXPThemeColor(xptcListGroupFont);
        Band = GetXPThemeColor(xptcListGroupFill);
    } else {
        Text = FGroupFont.Color();
        Band = FGroupColor;
    }
}

void TFcCustomListBox::PaintGroupBand(const TRect& R, TOwnerDrawState State)
{
    TCanvas* c = Canvas();
    c->SetFont(FGroupFont);
    TColor text, band;
    GroupBandColors(text, band);
    // A selected header uses highlight colours; otherwise a gradient is drawn when gradients are
    // on and full colour is supported, and a flat band is drawn in all other cases.
    if (State & odSelected) {
        c->Font()->SetColor(clHighlightText);
        c->Brush()->SetColor(clHighlight);
        c->FillRect(R);
    } else if (FUseGradients && FullColorSupported) {
        // the band runs from the list's colour, on the reading side, to the group colour
        if (UseRightToLeftAlignment())
            PaintGradient(c, R, gdVerticalEnd, band, Color());
        else
            PaintGradient(c, R, gdVerticalEnd, Color(), band);
        c->Font()->SetColor(text);
    } else {
        c->Brush()->SetColor(band);
        c->FillRect(R);
        c->Font()->SetColor(text);
    }
    // A clear brush lets the header text be drawn over the band without filling its own
    // background. DrawGroup sets the brush back to solid afterwards.
    c->Brush()->SetStyle(bsClear);
}

void TFcCustomListBox::DrawGroup(int Index, TRect R, TOwnerDrawState State)
{
    TCanvas* c = Canvas();
    PaintGroupBand(R, State);
    TRect t = TextRect(R);
    c->DrawText(ItemCaption(Index), t, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    c->Brush()->SetStyle(bsSolid);
}

// ---- hints for items wider than the list ------------------------------------------------------------

bool TFcCustomListBox::ItemNeedsHint(int Index) const
{
    if (Index < 0 || Index >= Count())
        return false;
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*const_cast<TFcCustomListBox*>(this)->Font());
    // A hint is needed when the caption width plus 2 is greater than the client width minus the
    // indent. With a client width of 200, an indent of 16 and a 190-pixel text, 184 < 192, so a
    // hint shows.
    return ClientWidth() - OwnerDrawItemIndent() < m.Canvas()->TextWidth(ItemCaption(Index)) + 2;
}

void TFcCustomListBox::HideItemHint()
{
    if (FHintWnd)
        FHintWnd->ReleaseHandle();
}

void TFcCustomListBox::UpdateItemHint(int X, int Y)
{
    if (!ShowItemHints)
        return;
    const int item = ItemAtPos(Point(X, Y), true);
    // the item just clicked keeps its hint away for a moment
    if (item >= 0 && item == FClickedItem && QDateTime::currentMSecsSinceEpoch() - FClickedItemTime < 1500)
        return;
    // The hint is hidden when the pointer is over no item, the item fits, or the application is
    // not active.
    if (item < 0 || !ItemNeedsHint(item) || !Application || !Application->Active()) {
        HideItemHint();
        return;
    }
    if (!FHintWnd) {
        // The hint window is created on first use with this list as its owner, and is reused after
        // that.
        FHintWnd = new THintWindow(this);
        FHintWnd->SetColor(Application->HintColor);
    }
    QString caption = ItemCaption(item);
    // Each tab in the caption becomes 8 spaces before the hint is measured.
    caption.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    TRect r = FHintWnd->CalcHintRect(Screen ? Screen->Width() : 1920, caption);
    // over the item where it is drawn: a list scrolled sideways draws it further left
    const TRect itemRect = DrawnItemRect(item);
    // The hint's left edge sits at the item's left edge plus the indent minus 1, and is mirrored
    // from the right edge in right-to-left layout. Vertically it is centred on the item and raised
    // by 2 pixels.
    const int left = UseRightToLeftAlignment() ? itemRect.Right - OwnerDrawItemIndent() + 1 - r.Width()
                                               : itemRect.Left + OwnerDrawItemIndent() - 1;
    const TPoint at = ClientToScreen(Point(left, itemRect.Top + (itemRect.Height() - r.Height()) / 2 - 2));
    r.Offset(at.X, at.Y);
    // the same hint moves along when the list was scrolled under it
    if (FHintWnd->Showing() && FHintWnd->HintText() == caption && FHintWnd->BoundsRect() == r)
        return;
    FHintWnd->ActivateHint(r, caption);
}

void TFcCustomListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseMove(Shift, X, Y);
    UpdateItemHint(X, Y);
}

void TFcCustomListBox::MouseLeave()
{
    HideItemHint();
    UpdateFrame(true, false);
    TCustomListBox::MouseLeave();
}

void TFcCustomListBox::MouseEnter()
{
    UpdateFrame(true, true);
    TCustomListBox::MouseEnter();
    // a list shown or uncovered under a resting pointer gets no move first
    const TPoint at = ScreenToClient(MouseCursorPos());
    UpdateItemHint(at.X, at.Y);
}

void TFcCustomListBox::FrameLookChanged(TFcFrameControllerProperty Property)
{
    if (Property == fcpFrameVisible && FFrameVisible)
        SetCtl3D(true);
    Invalidate();
}

bool TFcCustomListBox::UseThemes() const
{
    return FFramingPreference == fpXPThemes && ActiveStyleServicesEnabled();
}

void TFcCustomListBox::Paint()
{
    TCustomListBox::Paint();
    // No frame is drawn when the frame is hidden or when theming draws it.
    if (!FFrameVisible || UseThemes())
        return;
    // hot: focused or under the mouse, with FrameHotTrack
    const bool hot = FFrameHotTrack && (FFocused || FOverControl);
    DrawFrame(Canvas(), Width(), Height(), hot ? FFrameHotStyle : FFrameStyle, Color(), hot ? FFrameHotColor : FFrameColor,
              FFrameSides, false);
}

// the focused item's rectangle shows once the window shows its keyboard cues
bool TFcCustomListBox::FocusRectShown() const
{
    return KeyboardCuesShown(this);
}

void TFcCustomListBox::Click()
{
    // The item and time recorded here let UpdateItemHint hold back the hint for the clicked item.
    FClickedItem = ItemIndex();
    FClickedItemTime = QDateTime::currentMSecsSinceEpoch();
    HideItemHint();
    TCustomListBox::Click();
}
