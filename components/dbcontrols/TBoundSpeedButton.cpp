#include "components/dbcontrols/TBoundSpeedButton.h"

TBoundSpeedButton::TBoundSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner)
{
    SetFlat(true);
    SetCursor(crArrow);
}

void TBoundSpeedButton::PaintFrame(TCanvas* C, const TRect& R, bool IsPressed)
{
    // A raised button when asked for; flat, the face stays filled so the
    // button reads as one beside the control, not as loose text.
    if (!Flat()) {
        TSpeedButton::PaintFrame(C, R, IsPressed);
        return;
    }
    C->Brush()->SetColor(IsPressed ? clBtnShadow : clBtnFace);
    C->FillRect(R);
    if (MouseInControl() || IsPressed) {
        C->Brush()->SetColor(IsPressed ? clBtnText : clBtnShadow);
        C->FrameRect(R);
    }
}
