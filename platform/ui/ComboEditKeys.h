#pragma once
// Lets a combo box see the keys typed into its edit field (KeyDown and
// KeyPress of the combo run before the field takes the key), for combo
// boxes that complete or filter what is typed.

#include "platform/ui/Controls.h"

#include <QString>
#include <functional>

class TComboBox;
class QLineEdit;

// What a combo box hears of its edit field beyond the keys, which it sees
// itself (every hook may be left empty).
struct TComboFieldHooks {
    // Whether the box takes a paste now; while it does not, the middle
    // button's paste of the desktop's selection is kept out of the field
    // (the keys and the field's menu go through the box's own key rules).
    std::function<bool()> TakesPaste;
    // The left button pressed in the field; a press on the box's button is
    // not one.
    std::function<void()> FieldPressed;
    // The field changes its text by itself: an undo or a redo by its menu, or
    // the middle button's paste. A change of the text that comes between
    // FieldChanging and FieldChanged is the field's own. (The undo and redo
    // keys reach the box first: see IsUndoOrRedoKey.)
    std::function<void()> FieldChanging;
    std::function<void()> FieldChanged;
};

// Call again after the style changed (a new edit field is made then).
void RouteEditKeysToCombo(TComboBox* Combo, const TComboFieldHooks& Hooks = {});
// The Cut, Paste and Delete of an edit field's own menu reach its control as
// their keys do (Ctrl+X, Ctrl+V, Delete), so the control's key rules decide.
void RouteFieldMenuToKeys(QLineEdit* Edit);
// Whether a key down is one of the desktop's undo or redo keys, which the
// edit field takes after the box's KeyDown.
bool IsUndoOrRedoKey(Word Key, TShiftState Shift);
// During KeyPress: the rest of the typed text after the character handed
// over (the low half of a surrogate pair), empty otherwise.
QString PendingKeyText();
