/*
 * Keeps a check state and an enabled flag for each item in FStates, a vector that runs parallel to
 * the list's items. The base list's item notifications (insert, delete, move, clear, count) keep
 * it in step. A left press inside the check column or the space key goes through ToggleClickCheck,
 * which advances the state, records the item and raises OnClickCheck. Drawing paints the box in a
 * column CheckWidth pixels wide and hands the rest of the row to the base list box, and the focus
 * rectangle is moved right to match.
 */
#include "platform/ui/CheckLst.h"

namespace {

// Side of the drawn box in pixels; CheckWidth adds 4, which DrawItem uses as 2 pixels left of the
// box and 2 to its right.
constexpr int CheckBoxSize = 13;

}  // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

TCheckState TCheckListBox::State(int Index) const
{
    // An index outside FStates reads as unchecked instead of failing.
    return Index >= 0 && Index < int(FStates.size()) ? FStates[size_t(Index)].Check : cbUnchecked;
}

void TCheckListBox::SetState(int Index, TCheckState Value)
{
    // Out-of-range indexes and unchanged values return without a repaint.
    if (Index < 0 || Index >= int(FStates.size()) || FStates[size_t(Index)].Check == Value)
        return;
    FStates[size_t(Index)].Check = Value;
    Invalidate();
}

bool TCheckListBox::ItemEnabled(int Index) const
{
    // An index outside FStates reads as disabled, so MouseDown and ToggleClickCheck ignore it.
    return Index >= 0 && Index < int(FStates.size()) && FStates[size_t(Index)].Enabled;
}

void TCheckListBox::SetItemEnabled(int Index, bool Value)
{
    if (Index < 0 || Index >= int(FStates.size()))
        return;
    FStates[size_t(Index)].Enabled = Value;
    Invalidate();
}

void TCheckListBox::CheckAll(TCheckState Value, bool AllowGrayedItems, bool AllowDisabled)
{
    // Disabled items are skipped unless AllowDisabled, and grayed items unless AllowGrayedItems;
    // one repaint covers all items, and OnClickCheck is not raised.
    for (TItemState& s : FStates) {
        if (!AllowDisabled && !s.Enabled)
            continue;
        if (!AllowGrayedItems && s.Check == cbGrayed)
            continue;
        s.Check = Value;
    }
    Invalidate();
}

int TCheckListBox::CheckWidth() const
{
    return CheckBoxSize + 4;
}

void TCheckListBox::ClickCheck()
{
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBox::ClickCheckOf(int Index)
{
    // Stored before the event fires, so an OnClickCheck handler can read ClickedCheckIndex.
    FClickedCheck = Index;
    ClickCheck();
}

void TCheckListBox::ToggleClickCheck(int Index)
{
    if (Index < 0 || Index >= Count() || !ItemEnabled(Index))
        return;
    // Cycle: unchecked goes to checked, checked goes to grayed only when AllowGrayed and otherwise
    // to unchecked, and grayed goes to unchecked; the state is set before the event so the handler
    // sees it.
    TCheckState next = cbUnchecked;
    switch (State(Index)) {
    case cbUnchecked:
        next = cbChecked;
        break;
    case cbChecked:
        next = AllowGrayed ? cbGrayed : cbUnchecked;
        break;
    case cbGrayed:
        next = cbUnchecked;
        break;
    }
    SetState(Index, next);
    ClickCheckOf(Index);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        const int index = ItemAtPos({X, Y}, true);
        // the box where it is drawn: a list scrolled sideways draws it further left
        if (index >= 0 && ItemEnabled(index) && X - DrawnItemRect(index).Left < CheckWidth())
            ToggleClickCheck(index);
    }
    // The base handler runs after the toggle, so the check changes before the press selects the
    // item.
    TCustomListBox::MouseDown(Button, Shift, X, Y);
}

void TCheckListBox::KeyPress(QChar& Key)
{
    // The base list sees the key first; a space on the current item then toggles it and is cleared
    // so nothing else treats it as typed.
    TCustomListBox::KeyPress(Key);
    if (Key == QLatin1Char(' ') && ItemIndex() >= 0) {
        ToggleClickCheck(ItemIndex());
        Key = QChar();
    }
}

TOwnerDrawState TCheckListBox::ItemState(int Index) const
{
    // Adds the check and enabled marks to the base flags, so owner-draw code sees them.
    TOwnerDrawState s = TCustomListBox::ItemState(Index);
    if (Checked(Index))
        s |= odChecked;
    if (State(Index) == cbGrayed)
        s |= odGrayed;
    if (!ItemEnabled(Index))
        s |= odDisabled;
    return s;
}

void TCheckListBox::DrawItem(int Index, TRect R, TOwnerDrawState ItemStateBits)
{
    TCanvas* c = Canvas();
    // the check box sits on the list's own colour, left of the item
    const TRect box = Rect(R.Left, R.Top, R.Left + CheckWidth(), R.Bottom);
    // The caller's brush colour, such as the selection highlight, is saved for the text part,
    // while the box column is filled with the control's colour.
    const TColor itemBrush = c->Brush()->Color();
    c->Brush()->SetColor(FColor);
    c->FillRect(box);
    // Centres the box vertically, e.g. a 17-pixel row: top = R.Top + (17 - 13) / 2 = R.Top + 2.
    const int top = R.Top + (R.Height() - CheckBoxSize) / 2;
    const TRect check = Rect(R.Left + 2, top, R.Left + 2 + CheckBoxSize, top + CheckBoxSize);
    // The box looks disabled when either the item or the whole control is disabled.
    DrawThemedCheckBox(c, check, State(Index), ItemEnabled(Index) && FEnabled ? tsNormal : tsDisabled);
    c->Brush()->SetColor(itemBrush);
    c->Brush()->SetStyle(bsSolid);
    // A selected disabled item keeps the highlight text colour; only unselected ones turn gray.
    if (!ItemEnabled(Index) && !(ItemStateBits & odSelected))
        c->Font()->SetColor(clGrayText);
    TRect text = R;
    // The base drawing gets only the part right of the box.
    text.Left += CheckWidth();
    TCustomListBox::DrawItem(Index, text, ItemStateBits);
}

TRect TCheckListBox::FocusRectOf(const TRect& ItemRect) const
{
    TRect r = ItemRect;
    r.Left += CheckWidth();
    return r;
}

void TCheckListBox::ItemInserted(int Index)
{
    // A new item starts unchecked and enabled, from TItemState's defaults.
    FStates.insert(FStates.begin() + Index, TItemState());
}

void TCheckListBox::ItemDeleted(int Index)
{
    FStates.erase(FStates.begin() + Index);
}

void TCheckListBox::ItemMoved(int CurIndex, int NewIndex)
{
    // Copied before erasing, since erase shifts the vector; NewIndex counts positions after the
    // removal.
    const TItemState s = FStates[size_t(CurIndex)];
    FStates.erase(FStates.begin() + CurIndex);
    FStates.insert(FStates.begin() + NewIndex, s);
}

void TCheckListBox::ItemsCleared()
{
    FStates.clear();
}

void TCheckListBox::ItemsCounted(int)
{
    // a virtual list's items have their marks too: new ones unchecked and enabled
    FStates.resize(size_t(Count()));
}
