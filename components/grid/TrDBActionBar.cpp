/*
 * Lays out and paints the grid module's tool bars. The base bar places its visible buttons left to
 * right and starts a new row after each button marked with SetWrap. When AutoSize is set, it also
 * resizes its own height to the rows it used. The two derived bars only preset their name,
 * alignment and look in their constructors.
 */
#include "components/grid/TrDBActionBar.h"

#include "platform/ui/ImgList.h"

#include <algorithm>

TrDBActionBar::TrDBActionBar(TComponent* AOwner) : TToolBar(AOwner) {}

TrDBToolBar::TrDBToolBar(TComponent* AOwner) : TrDBActionBar(AOwner)
{
    SetName(QStringLiteral("TrDBToolBar"));
    SetAlign(alTop);
    Gradient = true;
    SetShowHint(true);
    SetTransparent(true);
}

TrDBEditBar::TrDBEditBar(TComponent* AOwner) : TrDBActionBar(AOwner)
{
    SetName(QStringLiteral("TrDBEditBar"));
    SetAlign(alBottom);
    SetShowCaptions(true);
    SetButtonWidth(75);
    SetButtonHeight(36);
    EdgeBorders = true;
}

void TrDBActionBar::SetWrap(TToolButton* Button, bool Wrap)
{
    if (Wrap)
        FWraps.insert(Button);
    else
        FWraps.erase(Button);
    // Realigns at once so the changed row break shows without waiting for another layout pass.
    Realign();
}

int TrDBActionBar::ButtonWidthOf(TToolButton* B) const
{
    if (B->Style() == tbsSeparator || B->Style() == tbsDivider)
        return B->Width() > 0 && B->Width() < FButtonWidth ? B->Width() : 8;
    // A drop-down button gets 12 more for its arrow.
    int w = FButtonWidth + (B->Style() == tbsDropDown ? 12 : 0);
    // With captions shown beside the images (List), a button widens to fit its caption width plus
    // the image width plus 12.
    if (FShowCaptions && List) {
        TCanvas m;
        m.Font()->Assign(*const_cast<TrDBActionBar*>(this)->Font());
        w = std::max(w, m.TextWidth(B->Caption()) + (Images ? Images->Width() : 0) + 12);
    }
    return w;
}

void TrDBActionBar::AlignControls(TControl*, TRect& R)
{
    const int edge = EdgeBorders ? 2 : 0;
    int x = R.Left + edge, y = R.Top + edge + 2;
    FRows = 1;
    for (int i = 0; i < ControlCount(); ++i) {
        auto* b = dynamic_cast<TToolButton*>(Controls(i));
        if (!b || !b->Visible())
            continue;
        const int w = ButtonWidthOf(b);
        b->SetBounds(x, y, w, FButtonHeight);
        x += w;
        if (FWraps.count(b)) {
            x = R.Left + edge;
            y += FButtonHeight;
            ++FRows;
        }
    }
    // FSizing keeps the SetHeight below from starting another resize if it realigns the bar; two
    // rows of 36 with borders give 2*36+4+4 = 80.
    if (AutoSize && !FSizing) {
        const int h = FRows * FButtonHeight + 4 + 2 * edge;
        if (h != Height()) {
            FSizing = true;
            SetHeight(h);
            FSizing = false;
        }
    }
}

void TrDBActionBar::Paint()
{
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    if (Gradient) {
        GradientFillCanvas(c, clWhite, clSilver, r, gdVertical);
    } else {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    if (EdgeBorders) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right - 1, r.Top);
        c->Pen()->SetColor(clBtnHighlight);
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left, r.Bottom - 1);
    }
}
