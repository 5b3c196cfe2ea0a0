#include "platform/ui/FrameControls.h"

void DrawFrameControlCheck(TCanvas* C, const TRect& R, bool Checked, bool Pushed, bool Inactive)
{
    TRect box = Bounds(R.Left, R.Top, 13, 13);
    DrawEdge(C, box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    TBrush saved(*C->Brush());
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Pushed || Inactive ? clBtnFace : clWindow);
    C->FillRect(box);
    if (Checked) {
        // the classic tick: three pixels high, from the left down and up to the right
        C->Brush()->SetColor(Inactive ? clBtnShadow : clWindowText);
        static const int columns[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int i = 0; i < 7; ++i)
            C->FillRect(Rect(box.Left + 1 + i, box.Top + 1 + columns[i], box.Left + 2 + i, box.Top + 4 + columns[i]));
    }
    C->Brush()->Assign(saved);
}
