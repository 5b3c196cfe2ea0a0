#pragma once
// The standard radio group: a group box that owns one radio button per line
// of Items, laid out in Columns, and keeps the chosen line in ItemIndex.

#include "platform/ui/StdCtrls.h"

#include <QStringList>
#include <vector>

class TCustomRadioGroup;

// A button of a radio group; a click that chooses it tells the group. The
// arrow keys move the focus to the next (Right, Down) or previous (Left, Up)
// line of the group, round at the ends, and choose it.
class TGroupButton : public TRadioButton {
public:
    TGroupButton(TCustomRadioGroup* AGroup);
    void Click() override;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    TCustomRadioGroup* FGroup;
};

class TCustomRadioGroup : public TCustomGroupBox {
public:
    explicit TCustomRadioGroup(TComponent* AOwner);

    QStringList Items() const { return FItems; }
    void SetItems(const QStringList& Value);
    int ItemIndex() const { return FItemIndex; }
    // Another line chosen, by a click or from code, raises OnClick.
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    int ButtonCount() const { return int(FButtons.size()); }
    TGroupButton* Buttons(int Index) const { return FButtons.at(size_t(Index)); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    friend class TGroupButton;
    void ButtonClick(TGroupButton* Button);
    void MoveChoice(TGroupButton* From, bool Forward);
    void ArrangeButtons();
    void EnabledChanged() override;
    void FontChanged() override;

private:
    QStringList FItems;
    std::vector<TGroupButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
};

class TRadioGroup : public TCustomRadioGroup {
public:
    explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};
