#pragma once
// The classic (unstyled) look of the small button controls, for controls
// that draw a check box themselves when visual styles are off.

#include "platform/ui/Graphics.h"

// A sunken 13 x 13 check box at R's top-left: the window colour inside (the
// face colour while pushed or inactive), the tick in the text colour (grey
// while inactive) when checked.
void DrawFrameControlCheck(TCanvas* Canvas, const TRect& R, bool Checked, bool Pushed, bool Inactive);
