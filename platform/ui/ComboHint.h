#pragma once
// The hint a combo box shows while nothing is in it: in the edit field of an
// editable box, in place of the chosen item of a list box.

#include <QString>

class TComboBox;

// Call again after the style changed (a new edit field is made then).
void SetComboTextHint(TComboBox* Combo, const QString& Hint);
