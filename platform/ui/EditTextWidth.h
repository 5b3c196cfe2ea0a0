#pragma once
// How wide an edit must be to show a text whole: a read-only field showing
// a number is sized to it, so that no digit scrolls out of sight.

#include "platform/ui/StdCtrls.h"

#include <QString>

// The narrowest width at which Edit shows Text whole, in its font, frame
// and margins.
int EditWidthForText(TCustomEdit* Edit, const QString& Text);
