/*
 * Implements a radio group: TCustomRadioGroup creates, deletes and lays out one TGroupButton per
 * item, and holds the choice in FItemIndex, where -1 means none. Buttons report back through
 * ButtonClick and MoveChoice, which they reach as friends. ArrangeButtons runs again after each
 * change of items, columns, bounds or font.
 */
#include "platform/ui/RadioGroup.h"

#include "platform/ui/Graphics.h"

#include <algorithm>

TGroupButton::TGroupButton(TCustomRadioGroup* AGroup) : TRadioButton(AGroup), FGroup(AGroup)
{
    // Each button is a child window of its group.
    SetParent(AGroup);
}

void TGroupButton::Click()
{
    // Only a click that changes the button from unchecked to checked tells the group, so clicking
    // the chosen line raises nothing.
    const bool was = Checked();
    TRadioButton::Click();
    if (!was && Checked())
        FGroup->ButtonClick(this);
}

void TGroupButton::KeyDown(Word& Key, TShiftState Shift)
{
    const bool arrow = Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
    // Only unmodified arrows move the choice; setting Key to 0 keeps the base class from handling
    // the key too.
    if (arrow && !(Shift & (ssShift | ssCtrl | ssAlt))) {
        FGroup->MoveChoice(this, Key == VK_RIGHT || Key == VK_DOWN);
        Key = 0;
        return;
    }
    TRadioButton::KeyDown(Key, Shift);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {}

void TCustomRadioGroup::SetItems(const QStringList& Value)
{
    FItems = Value;
    // Existing buttons are reused. Surplus ones are deleted from the end and missing ones are
    // appended, then every caption and enabled state is set again.
    while (int(FButtons.size()) > FItems.size()) {
        delete FButtons.back();
        FButtons.pop_back();
    }
    while (int(FButtons.size()) < FItems.size())
        FButtons.push_back(new TGroupButton(this));
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->SetCaption(FItems[qsizetype(i)]);
        FButtons[i]->SetEnabled(Enabled());
    }
    // An index beyond the new count is cleared to -1. One still in range is kept, even though its
    // line's text may have changed.
    if (FItemIndex >= int(FButtons.size()))
        FItemIndex = -1;
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(int(i) == FItemIndex);
    ArrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int Value)
{
    // Clamped to the buttons: with 3 buttons, 7 becomes 2 and -5 becomes -1. An unchanged value
    // raises nothing, and -1 unchecks all without a click.
    Value = std::clamp(Value, -1, int(FButtons.size()) - 1);
    if (Value == FItemIndex)
        return;
    FItemIndex = Value;
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(int(i) == Value);
    if (Value >= 0)
        Click();
}

void TCustomRadioGroup::SetColumns(int Value)
{
    // Kept between 1 and 16 columns.
    FColumns = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

void TCustomRadioGroup::ButtonClick(TGroupButton* Button)
{
    // The index is stored directly rather than through SetItemIndex, so OnClick runs exactly once.
    FItemIndex = int(std::find(FButtons.begin(), FButtons.end(), Button) - FButtons.begin());
    Click();
}

// The next line that can take the focus; a hidden or disabled one is passed by.
void TCustomRadioGroup::MoveChoice(TGroupButton* From, bool Forward)
{
    const int count = int(FButtons.size());
    const int from = int(std::find(FButtons.begin(), FButtons.end(), From) - FButtons.begin());
    // A button not in this group moves nothing.
    if (from >= count)
        return;
    // Tries at most count - 1 other lines, wrapping around: with 4 buttons, going back from 0
    // tries (0 + 3) % 4 = 3 first. If none can take the focus, nothing changes.
    for (int step = 1; step < count; ++step) {
        TGroupButton* b = FButtons[size_t((from + (Forward ? step : count - step)) % count)];
        if (b->CanFocus()) {
            b->SetFocus();
            // The button's Click checks it and, through TGroupButton::Click, tells the group.
            b->Click();
            return;
        }
    }
}

void TCustomRadioGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    ArrangeButtons();
}

// Columns filled top to bottom: the box's width shared evenly, the height
// under the caption shared by the rows, the remainder split above and below.
void TCustomRadioGroup::ArrangeButtons()
{
    if (FButtons.empty())
        return;
    // Line height is measured in the group's font.
    TCanvas c;
    c.Font()->Assign(*Font());
    const int textHeight = c.TextHeight(QStringLiteral("0"));
    const int count = int(FButtons.size());
    // Rows per column round up: 7 items in 2 columns give 4 rows.
    const int perCol = (count + FColumns - 1) / FColumns;
    const int buttonWidth = (Width() - 10) / FColumns;
    // With Height 100 and text height 13, room is 82; 4 rows get 20 each, and the remainder 2 puts
    // the first row at 13 + 1 + 1 = 15.
    const int room = Height() - textHeight - 5;
    const int buttonHeight = room / perCol;
    const int topMargin = textHeight + 1 + (room % perCol) / 2;
    for (int i = 0; i < count; ++i) {
        int left = (i / perCol) * buttonWidth + 8;
        // Right-to-left layouts mirror the columns within the client width.
        if (UseRightToLeftAlignment())
            left = ClientWidth() - left - buttonWidth;
        FButtons[size_t(i)]->SetBounds(left, (i % perCol) * buttonHeight + topMargin, buttonWidth, buttonHeight);
    }
}

void TCustomRadioGroup::EnabledChanged()
{
    TCustomGroupBox::EnabledChanged();
    // Buttons follow the group's enabled state.
    for (TGroupButton* b : FButtons)
        b->SetEnabled(Enabled());
}

void TCustomRadioGroup::FontChanged()
{
    TCustomGroupBox::FontChanged();
    ArrangeButtons();
}
