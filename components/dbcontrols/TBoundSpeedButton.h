#pragma once
// A small flat speed button a control carries beside itself (the markup
// memo's format and edit-window buttons): a glyph, or a caption when there
// is none, on the button face, framed while the mouse is over it and
// darkened while it is down, and a click.

#include "platform/ui/Buttons.h"

class TBoundSpeedButton : public TSpeedButton {
public:
    explicit TBoundSpeedButton(TComponent* AOwner);

protected:
    void PaintFrame(TCanvas* C, const TRect& R, bool IsPressed) override;
};
