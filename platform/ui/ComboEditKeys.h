#pragma once
// Lets a combo box see the keys typed into its edit field (KeyDown and
// KeyPress of the combo run before the field takes the key), for combo
// boxes that complete or filter what is typed.

#include <QString>
#include <functional>

class TComboBox;
class QLineEdit;

// Call again after the style changed (a new edit field is made then).
// TakesPaste, when given, tells whether the box takes a paste now; while it
// does not, the middle button's paste of the desktop's selection is kept
// out of the field (the keys and the field's menu go through the box's own
// key rules).
void RouteEditKeysToCombo(TComboBox* Combo, std::function<bool()> TakesPaste = {});
// The Cut, Paste and Delete of an edit field's own menu reach its control as
// their keys do (Ctrl+X, Ctrl+V, Delete), so the control's key rules decide.
void RouteFieldMenuToKeys(QLineEdit* Edit);
// During KeyPress: the rest of the typed text after the character handed
// over (the low half of a surrogate pair), empty otherwise.
QString PendingKeyText();
