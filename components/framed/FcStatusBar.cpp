/*
 * Implements a bottom-aligned panel that hosts the status panes. It paints either the themed bar
 * or the plain panel, and has a simple mode that hides every child and shows one caption. A size
 * grip at its lower right corner lets the parent form be resized. The border setters clear
 * AutoStyle, and Loaded reapplies the default style only while AutoStyle is still set. Resize
 * scales the child widths in proportion to the change in bar width.
 */
#include "components/framed/FcStatusBar.h"

#include "components/framed/FcFrames.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ThemedElements.h"
#include "platform/ui/WindowSizing.h"

#include <cmath>

TFcStatusBar::TFcStatusBar(TComponent* AOwner) : TFcCustomPanel(AOwner)
{
    // Sets the same style values as AdjustStyle, but writes the fields directly so AutoStyle is
    // not cleared.
    SetAlign(alBottom);
    FBorderInner = fsNone;
    FBorderOuter = fsNone;
    FBorderSides = sdAllSides;
    SetHeight(19);
    SetBorderWidth(0);
}

void TFcStatusBar::Loaded()
{
    TFcCustomPanel::Loaded();
    // While AutoStyle is still set, the defaults replace whatever border style was streamed in.
    if (FAutoStyle)
        AdjustStyle();
}

void TFcStatusBar::SetBorderInner(TFrameStyleEx Value)
{
    if (Value == FBorderInner)
        return;
    TFcCustomPanel::SetBorderInner(Value);
    // Only a real change clears AutoStyle. Setting an equal value keeps it.
    FAutoStyle = false;
}

void TFcStatusBar::SetBorderOuter(TFrameStyleEx Value)
{
    if (Value == FBorderOuter)
        return;
    TFcCustomPanel::SetBorderOuter(Value);
    FAutoStyle = false;
}

void TFcStatusBar::SetBorderSides(TSides Value)
{
    if (Value == FBorderSides)
        return;
    TFcCustomPanel::SetBorderSides(Value);
    FAutoStyle = false;
}

void TFcStatusBar::AdjustStyle()
{
    // The setters below clear AutoStyle, so the flag is saved and restored around them.
    const bool keep = FAutoStyle;
    SetBorderInner(fsNone);
    SetBorderOuter(fsNone);
    SetBorderSides(sdAllSides);
    SetHeight(19);
    SetBorderWidth(0);
    FAutoStyle = keep;
}

void TFcStatusBar::SetShowSizeGrip(bool Value)
{
    if (FShowSizeGrip != Value) {
        FShowSizeGrip = Value;
        Invalidate();
    }
}

void TFcStatusBar::SetSimpleCaption(const QString& Value)
{
    if (FSimpleCaption != Value) {
        FSimpleCaption = Value;
        Invalidate();
    }
}

void TFcStatusBar::SetSimpleFrameStyle(TFrameStyle Value)
{
    if (FSimpleFrameStyle != Value && InFrameStyleRange(Value)) {
        FSimpleFrameStyle = Value;
        Invalidate();
    }
}

void TFcStatusBar::SetSimpleStatus(bool Value)
{
    if (FSimpleStatus == Value)
        return;
    FSimpleStatus = Value;
    // Alignment is suspended while every child is hidden or shown, then runs once.
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetVisible(!Value);
    EnableAlign();
    Invalidate();
}

TRect TFcStatusBar::ClientRect() const
{
    TRect r = TFcCustomPanel::ClientRect();
    // Without themes, the client rectangle gains a bottom row and starts at Top 2 in simple mode.
    // Otherwise it starts at Top 1 and is widened by one pixel on each side.
    if (!ThemeServicesEnabled()) {
        ++r.Bottom;
        if (FSimpleStatus) {
            r.Top = 2;
        } else {
            r.Top = 1;
            --r.Left;
            ++r.Right;
        }
    } else if (FSimpleStatus) {
        ++r.Left;
        ++r.Top;
        --r.Right;
    }
    return r;
}

void TFcStatusBar::GetGradientColors(TColor& Start, TColor& Stop) const
{
    // handed over as (stop, start): the bar's gradient runs the other way round
    if (FGradientColorStyle == gcsCustom) {
        Start = FGradientColorStop;
        Stop = FGradientColorStart;
    } else {
        TColor frame;
        GetGradientStatusBarColors(FGradientColorStyle, Start, Stop, frame);
    }
}

bool TFcStatusBar::SizeGripValid() const
{
    const TCustomForm* f = GetParentForm(this);
    if (!f)
        return false;
    const TFormBorderStyle s = f->BorderStyle();
    // The grip works only for a sizeable or sizeable tool-window border, and not while the form is
    // maximized.
    return (s == bsSizeable || s == bsSizeToolWin) && f->WindowState() != wsMaximized;
}

void TFcStatusBar::MouseMove(TShiftState Shift, int X, int Y)
{
    const bool overGrip = FShowSizeGrip && SizeGripValid() && SizeGripRect().Contains(Point(X, Y));
    ShowCursorShape(overGrip ? crSizeNWSE : Cursor());
    TFcCustomPanel::MouseMove(Shift, X, Y);
}

void TFcStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FShowSizeGrip && SizeGripValid() && SizeGripRect().Contains(Point(X, Y))) {
        // Mouse capture is released before the window sizing takes over.
        SetMouseCapture(false);
        StartWindowSizingFromCorner(GetParentForm(this));
        return;
    }
    TFcCustomPanel::MouseDown(Button, Shift, X, Y);
}

void TFcStatusBar::Paint()
{
    TCanvas* c = Canvas();
    if (FVisualStyle == vsWinXP && ActiveStyleServicesEnabled()) {
        DrawThemedStatusBar(c, Rect(0, 0, Width(), Height()));
        if (FSimpleStatus && !FSimpleCaption.isEmpty()) {
            TRect r = ClientRect();
            c->SetFont(*Font());
            c->Font()->SetColor(ThemedTextColor(Enabled()));
            c->Brush()->SetStyle(bsClear);
            c->DrawText(FSimpleCaption, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            c->Brush()->SetStyle(bsSolid);
        }
    } else {
        PaintPanel();
        TRect r = ClientRect();
        // The plain painting works one pixel above the client rectangle's bottom, as
        // DrawSizeGripOn does.
        --r.Bottom;
        if (FSimpleStatus) {
            DrawSimpleStatusBorder(r);
            r.Inflate(-1, -1);
            if (!FSimpleCaption.isEmpty()) {
                c->SetFont(*Font());
                c->Brush()->SetStyle(bsClear);
                // The caption starts 2 px in and is centred on the height of "Pp".
                c->TextRect(r, r.Left + 2, r.Top + (r.Height() - c->TextHeight(QStringLiteral("Pp"))) / 2, FSimpleCaption);
                c->Brush()->SetStyle(bsSolid);
            }
        }
    }
    // Drawn at origin 0,0 in the bar's own coordinates. Panes covering the grip draw it again over
    // themselves.
    if (FShowSizeGrip && SizeGripValid())
        DrawSizeGripOn(Canvas(), TPoint{0, 0});
}

void TFcStatusBar::DrawSimpleStatusBorder(const TRect& R)
{
    TCanvas* c = Canvas();
    if (FVisualStyle == vsWinXP && ActiveStyleServicesEnabled()) {
        DrawThemedStatusPane(c, R, true);
        return;
    }
    if (FVisualStyle != vsClassic)
        return;
    if (FSimpleFrameStyle == fsFlat) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(AdjustColor(FFlatColor, FFlatColorAdjustment));
        c->FillRect(Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1));
        c->FillRect(Rect(R.Left + 1, R.Top, R.Right - 1, R.Top + 1));
        c->FillRect(Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
        c->FillRect(Rect(R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom));
    } else {
        DrawBorder(c, R, FSimpleFrameStyle);
    }
}

void TFcStatusBar::DrawSizeGripOn(TCanvas* c, TPoint Origin)
{
    TRect r = ClientRect();
    --r.Bottom;
    r.Offset(-Origin.X, -Origin.Y);
    if (FVisualStyle == vsWinXP && ActiveStyleServicesEnabled()) {
        // The themed grip takes the rightmost 20 px of the rectangle.
        DrawThemedSizeGrip(c, Rect(r.Right - 20, r.Top, r.Right, r.Bottom));
        return;
    }
    TColor light = clBtnHighlight, dark = clBtnShadow;
    if (FVisualStyle == vsGradient) {
        TColor stop;
        // A gradient bar takes the grip's light colour from the gradient's start and its dark
        // colour from its frame colour.
        GetGradientStatusBarColors(FGradientColorStyle, stop, light, dark);
    }
    // Six spots form a triangle: three at 5 px from the right, two at 9 px and one at 13 px. Each
    // dark 2×2 square is drawn one pixel up and left of its light one, so only the lower-right
    // pixels stay light.
    const TPoint spots[6] = {{r.Right - 5, r.Bottom - 12}, {r.Right - 5, r.Bottom - 8}, {r.Right - 5, r.Bottom - 4},
                             {r.Right - 9, r.Bottom - 8},  {r.Right - 9, r.Bottom - 4}, {r.Right - 13, r.Bottom - 4}};
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(light);
    for (const TPoint& p : spots)
        c->FillRect(Rect(p.X, p.Y, p.X + 2, p.Y + 2));
    c->Brush()->SetColor(dark);
    for (const TPoint& p : spots)
        c->FillRect(Rect(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1));
}

void TFcStatusBar::Resize()
{
    TFcCustomPanel::Resize();
    // Widths under 50 are ignored entirely, and the first wider width is only recorded.
    if (Width() < 50)
        return;
    if (FFirst) {
        FFirst = false;
        FLastWidth = Width();
        return;
    }
    FDelta = Width() - FLastWidth;
    if (AutoScalePanes && ControlCount() > 0 && FDelta != 0 && FLastWidth > 0) {
        DisableAlign();
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* p = Controls(i);
            // Example: last width 400, new width 500, so the delta is 100. An 80 px pane grows by
            // round(100 × 80 / 400) = 20, to 100.
            p->SetWidth(p->Width() + int(std::nearbyint(double(FDelta) * p->Width() / FLastWidth)));
        }
        EnableAlign();
    }
    // Recorded even when no scaling happened, so the next delta is measured from the current
    // width.
    FLastWidth = Width();
}
