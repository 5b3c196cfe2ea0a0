/*
 * Draws a group box over the framed panel in six styles and handles an optional check box in its
 * caption that can enable or disable the children. MeasureCaptionRect sizes the caption from the
 * caption font and the style. Paint stores that rectangle in FCaptionRect and then takes one of
 * three paths: the themed frame, the panel's own painting for gsCustom, or PaintFrame followed by
 * PaintCaption. The mouse and keyboard handlers test FCaptionRect, so they act on the rectangle
 * from the last paint. Their press state (FDragging, FShowDownVersion, FMouseOverCheckBox) decides
 * how DrawCaptionCheckBox draws the box, and a finished click or Space toggles Checked through
 * ChangeState.
 */
#include "components/framed/FcGroupBox.h"

#include "components/framed/FcButton.h"
#include "components/framed/FcFrames.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcSystem.h"
#include "platform/ui/KeyboardCues.h"
#include "platform/ui/FrameControls.h"
#include "platform/ui/ThemedElements.h"

// The caption font starts as a copy of the control font. Its first change of its own sets
// FCaptionFontChanged, and from then on it no longer follows the control font.
TFcCustomGroupBox::TFcCustomGroupBox(TComponent* AOwner) : TFcCustomPanel(AOwner)
{
    FBorderOuter = fsNone;
    FBorderInner = fsNone;
    SetAlignment(taLeftJustify);
    FAlignmentVertical = avTop;
    SetHeight(105);
    FCaptionFont.Assign(*Font());
    FCaptionFont.OnChange = [this] {
        FCaptionFontChanged = true;
        Invalidate();
    };
}

void TFcCustomGroupBox::SetGroupBoxStyle(TFcGroupBoxStyle Value)
{
    if (FGroupStyle != Value) {
        FGroupStyle = Value;
        Rearranged();
    }
}

void TFcCustomGroupBox::SetBannerHeight(int Value)
{
    if (FBannerHeight != Value) {
        FBannerHeight = Value;
        Rearranged();
    }
}

void TFcCustomGroupBox::SetCaptionFont(const TFont& Value)
{
    if (!(FCaptionFont == Value))
        FCaptionFont.Assign(Value);
}

// Passes a new control font on to the caption font only while the caption font has never been
// changed on its own.
void TFcCustomGroupBox::FontChanged()
{
    TFcCustomPanel::FontChanged();
    if (!FCaptionFontChanged) {
        // The handler is unhooked for the copy, because otherwise the copy would set
        // FCaptionFontChanged and the caption font would stop following later font changes.
        auto keep = FCaptionFont.OnChange;
        FCaptionFont.OnChange = nullptr;
        FCaptionFont.Assign(*Font());
        FCaptionFont.OnChange = keep;
    }
}

void TFcCustomGroupBox::ChangeScale(int M, int D)
{
    TFcCustomPanel::ChangeScale(M, D);
    // Only a caption font of its own is scaled here; one that still follows the control font is
    // left alone by this override.
    if (FCaptionFontChanged)
        FCaptionFont.SetHeight(MulDiv(FCaptionFont.Height(), M, D));
}

// Sets the value and notifies even when the value is unchanged or set from code, so
// OnCheckBoxClick runs on every call.
void TFcCustomGroupBox::SetChecked(bool Value)
{
    FChecked = Value;
    if (FShowCheckBox && FEnableControlsOnCheck)
        EnableChildControls(Value);
    Invalidate();
    if (OnCheckBoxClick)
        OnCheckBoxClick(this);
}

bool TFcCustomGroupBox::HoldsChildrenDisabled() const
{
    // Children stay disabled while the caption check box is shown, controls the children and is
    // unchecked, in addition to whatever the panel already holds.
    return TFcCustomPanel::HoldsChildrenDisabled() || (FShowCheckBox && FEnableControlsOnCheck && !FChecked);
}

void TFcCustomGroupBox::SetEnableControlsOnCheck(bool Value)
{
    FEnableControlsOnCheck = Value;
    if (Value && FShowCheckBox)
        EnableChildControls(FChecked);
}

void TFcCustomGroupBox::SetShowCheckBox(bool Value)
{
    if (FShowCheckBox == Value)
        return;
    FShowCheckBox = Value;
    // The box takes tab stops only while it shows a check box, so only then can it receive the
    // Space key that toggles it.
    SetTabStop(Value);
    if (Value && FEnableControlsOnCheck && !FChecked)
        EnableChildControls(false);
    Invalidate();
}

// Only the custom style takes its framing from the frame controller; the other styles draw their
// own frame.
void TFcCustomGroupBox::CustomFramingChanged()
{
    if (FGroupStyle == gsCustom)
        TFcCustomPanel::CustomFramingChanged();
}

// Shrinks the panel's client rectangle below the caption, which is measured as the height of "Yy"
// in the control font. For example, with h = 16 a standard box with BorderWidth 0 moves its top
// down by 16, with BorderWidth 10 by 7 (h/2 - 1), and then shrinks 2 pixels on every side.
void TFcCustomGroupBox::AdjustClientRect(TRect& R)
{
    TFcCustomPanel::AdjustClientRect(R);
    // The 1×1 bitmap provides a canvas for text measurement without painting on the control.
    TBitmap b(1, 1);
    b.Canvas()->SetFont(*Font());
    const int h = b.Canvas()->TextHeight(QStringLiteral("Yy"));
    switch (FGroupStyle) {
    case gsStandard:
    case gsFlat: {
        const int a = h / 2 - 1;
        R.Top += a >= BorderWidth() ? h - BorderWidth() : a;
        const int shrink = FGroupStyle == gsStandard ? 2 : 1;
        R.Inflate(-shrink, -shrink);
        break;
    }
    case gsCustom:
        if (!Caption().isEmpty())
            R.Top += h;
        R.Inflate(-2, -2);
        break;
    case gsTopLine:
        R.Top += h;
        break;
    case gsBanner:
        // A banner height of 0 means automatic: the text height plus 8, so 24 for h = 16.
        R.Top += FBannerHeight != 0 ? FBannerHeight : h + 8;
        break;
    case gsUnderline:
        R.Top += h + 4;
        break;
    }
}

// Returns an empty rectangle for an empty caption and for the custom style, which paints its
// caption through the panel.
TRect TFcCustomGroupBox::MeasureCaptionRect(TCanvas* C)
{
    if (Caption().isEmpty() || FGroupStyle == gsCustom)
        return TRect();
    // Standard and flat boxes under the visual style measure their text the way the theme will
    // draw it. Otherwise the accelerator "&" is removed before measuring so it does not add width.
    const bool themed = VisualStyle() == vsWinXP && ActiveStyleServicesEnabled() &&
                        (FGroupStyle == gsStandard || FGroupStyle == gsFlat);
    TSize s = themed ? ThemedGroupBoxTextExtent(C, Caption()) : C->TextExtent(RemoveAccelerators(Caption()));
    // Room for the 13-pixel box and a 4-pixel gap: text 60 wide becomes 77.
    if (FShowCheckBox)
        s.cx += FCheckBoxSize + 4;
    const int cw = Width();
    const bool rtl = UseRightToLeftAlignment();
    switch (FGroupStyle) {
    case gsStandard:
    // An 8-pixel indent from the leading edge. With text plus box 77 wide, left-to-right gives (8,
    // 0, 85, h), and right-to-left in a 200-wide box gives (115, 0, 192, h).
    case gsFlat: return rtl ? Rect(cw - s.cx - 8, 0, cw - 8, s.cy) : Rect(8, 0, s.cx + 8, s.cy);
    case gsTopLine: return rtl ? Rect(cw - s.cx - 4, 0, cw, s.cy) : Rect(0, 0, s.cx + 4, s.cy);
    case gsBanner: return Rect(0, 0, cw, FBannerHeight != 0 ? FBannerHeight : s.cy + 6);
    case gsUnderline: return Rect(0, 0, cw, s.cy + 2);
    default: return TRect();
    }
}

void TFcCustomGroupBox::DrawCaptionCheckBox(TCanvas* C, const TRect& Cap)
{
    const int left = UseRightToLeftAlignment() ? Cap.Right - FCheckBoxSize : Cap.Left;
    // The box sits at the caption's leading edge, centred vertically. With a caption 16 high and a
    // box of 13, its top is Cap.Top + 1.
    const TRect box = Bounds(left, Cap.Top + (Cap.Height() - FCheckBoxSize) / 2, FCheckBoxSize, FCheckBoxSize);
    if (!ActiveStyleServicesEnabled()) {
        DrawFrameControlCheck(C, box, FChecked, FShowDownVersion, !Enabled());
        return;
    }
    // Disabled takes priority over pressed, and pressed over hot.
    TThemedState s = tsNormal;
    if (!Enabled())
        s = tsDisabled;
    else if (FShowDownVersion)
        s = tsPressed;
    else if (FMouseOverCheckBox)
        s = tsHot;
    DrawThemedCheckBox(C, box, FChecked ? cbChecked : cbUnchecked, s);
}

void TFcCustomGroupBox::SkipCaptionCheckBox(TRect& Text) const
{
    if (UseRightToLeftAlignment())
        Text.Right -= FCheckBoxSize + 4;
    else
        Text.Left += FCheckBoxSize + 4;
}

namespace {

// A one-pixel line as a filled rectangle, the way the frames are drawn.
void FillLine(TCanvas* c, int x1, int y1, int x2, int y2, TColor col)
{
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(col);
    // The end point is left out: FillLine(c, 0, 5, 10, 5, col) fills (0, 5, 10, 6), which covers x
    // from 0 to 9.
    c->FillRect(Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + (y1 == y2 ? 0 : 1),
                     std::max(y1, y2) + (y1 == y2 ? 1 : 0)));
}

} // namespace

void TFcCustomGroupBox::Paint()
{
    TCanvas* c = Canvas();
    c->SetFont(FCaptionFont);
    // The frame begins half a caption-font line down, so its top edge runs through the middle of
    // the caption text.
    const int t = c->TextHeight(QStringLiteral("Pp"));
    FCaptionRect = MeasureCaptionRect(c);
    const TRect cap = FCaptionRect;
    const TRect f(0, t / 2 - 1, Width(), Height());
    const bool themed = VisualStyle() == vsWinXP && ActiveStyleServicesEnabled() &&
                        (FGroupStyle == gsStandard || FGroupStyle == gsFlat);
    if (themed) {
        PaintThemed(c, f, cap);
        c->SetFont(*Font());
        return;
    }
    // The custom style is painted by the panel itself, with frame and caption included.
    if (FGroupStyle == gsCustom) {
        c->SetFont(*Font());
        PaintPanel();
        return;
    }
    // The clipping set below is undone by RestoreDC before the caption is drawn, so the caption
    // itself is never clipped out.
    const int saved = c->SaveDC();
    if (!Transparent()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ActiveStyleSystemColor(Color()));
        c->FillRect(ClientRect());
    } else if (FGroupStyle != gsBanner && !cap.IsEmpty()) {
        // A transparent box has no fill to cover the frame line behind the caption, so the caption
        // is clipped out of the frame instead. A banner draws its frame around the caption and
        // keeps it.
        c->ExcludeClipRect(cap);
    }
    PaintFrame(c, f, cap);
    c->RestoreDC(saved);
    // An opaque box's caption paints its own background over the frame line here.
    if (!Caption().isEmpty())
        PaintCaption(c, cap);
    c->SetFont(*Font());
}

// The visual style's group frame over what the parent paints under the box.
void TFcCustomGroupBox::PaintThemed(TCanvas* c, const TRect& f, const TRect& cap)
{
    // An opaque box first gets the image of its parent behind it, and the themed frame is drawn
    // over that image.
    if (!Transparent())
        DrawParentImage(this, c, false);
    const int saved = c->SaveDC();
    if (!cap.IsEmpty())
        c->ExcludeClipRect(cap);
    DrawThemedGroupFrame(c, f, Enabled());
    c->RestoreDC(saved);
    if (Caption().isEmpty())
        return;
    TRect text = cap;
    if (FShowCheckBox) {
        DrawCaptionCheckBox(c, cap);
        SkipCaptionCheckBox(text);
    }
    c->SetFont(FCaptionFont);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(ThemedTextColor(Enabled()));
    // the caption rectangle was measured for this text, so only the alignment is given
    c->DrawText(Caption(), text, DrawTextAlignments[Alignment()]);
    c->Brush()->SetStyle(bsSolid);
    // the box's focus shows round its caption text once the keyboard is in use
    if (FShowCheckBox && KeyboardCuesShown(this) && Focused())
        DrawFocusBorder(c, text, clNone);
}

void TFcCustomGroupBox::PaintFrame(TCanvas* c, const TRect& f, const TRect& cap)
{
    // Every non-custom style draws its lines in the flat colour after FlatColorAdjustment has been
    // applied.
    const TColor flat = AdjustColor(FlatColor(), FlatColorAdjustment());
    switch (FGroupStyle) {
    case gsStandard:
        if (FBorderOuter == fsNone)
            DrawBorderSides(c, f, fsGroove, sdAllSides);
        else if (FBorderOuter == fsFlat)
            DrawBox(c, f, flat);
        else if (FBorderOuter == fsFlatBold)
            DrawBevel(c, f, flat, flat, 2, sdAllSides);
        else
            DrawBorderSides(c, f, FBorderOuter, sdAllSides);
        break;
    case gsTopLine:
        if (FBorderOuter == fsNone) {
            DrawBorderSides(c, f, fsGroove, SideBit(sdTop));
        } else if (FBorderOuter == fsFlat || FBorderOuter == fsFlatBold) {
            FillLine(c, f.Left + 2, f.Top, f.Right - 2, f.Top, flat);
            if (FBorderOuter == fsFlatBold)
                FillLine(c, f.Left + 2, f.Top + 1, f.Right - 2, f.Top + 1, flat);
        } else {
            DrawBorderSides(c, f, FBorderOuter, SideBit(sdTop));
        }
        break;
    case gsFlat:
        // The four sides stop 2 pixels short of each corner, and the single pixels below fill
        // those gaps diagonally. With f.Left = 0, the left side starts at f.Top + 2 and the corner
        // pixel is (1, f.Top + 1), which gives a rounded corner.
        FillLine(c, f.Left, f.Top + 2, f.Left, f.Bottom - 2, flat);
        FillLine(c, f.Left + 2, f.Top, f.Right - 2, f.Top, flat);
        FillLine(c, f.Right - 1, f.Top + 2, f.Right - 1, f.Bottom - 2, flat);
        FillLine(c, f.Left + 2, f.Bottom - 1, f.Right - 2, f.Bottom - 1, flat);
        for (const TPoint& p : {TPoint(f.Left + 1, f.Top + 1), TPoint(f.Right - 2, f.Top + 1),
                                TPoint(f.Right - 2, f.Bottom - 2), TPoint(f.Left + 1, f.Bottom - 2)})
            c->SetPixel(p.X, p.Y, ColorToRGB(flat));
        break;
    case gsBanner:
        PaintBanner(c, cap, flat);
        break;
    case gsUnderline:
        FillLine(c, cap.Left, cap.Bottom, cap.Right, cap.Bottom, flat);
        break;
    default:
        break;
    }
}

void TFcCustomGroupBox::PaintBanner(TCanvas* c, const TRect& cap, TColor flat)
{
    TColor start, stop, frame;
    // A custom gradient uses the control's own colours and the flat colour for its frame. Any
    // other style looks up all three colours for that style.
    if (GradientColorStyle() == gcsCustom) {
        start = GradientColorStart();
        stop = GradientColorStop();
        frame = flat;
    } else {
        GetGradientStatusBarColors(GradientColorStyle(), stop, start, frame);
    }
    // each line stops short of its end point, leaving the corners open
    FillLine(c, cap.Left, cap.Top + 1, cap.Left, cap.Bottom - 1, frame);
    FillLine(c, cap.Left + 1, cap.Top, cap.Right - 1, cap.Top, frame);
    FillLine(c, cap.Right - 1, cap.Top + 1, cap.Right - 1, cap.Bottom - 1, frame);
    FillLine(c, cap.Left + 1, cap.Bottom - 1, cap.Right - 1, cap.Bottom - 1, frame);
    TRect in = cap;
    // The gradient fills the area inside the one-pixel frame.
    in.Inflate(-1, -1);
    PaintGradient(c, in, gdHorizontalEnd, start, stop, 1);
}

void TFcCustomGroupBox::PaintCaption(TCanvas* c, TRect cap)
{
    // Opaque non-banner captions clear their rectangle, which erases the frame line under the
    // text. The banner keeps its gradient behind the text.
    if (!Transparent() && FGroupStyle != gsBanner) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ActiveStyleSystemColor(Color()));
        c->FillRect(cap);
    }
    // Banner text is set 4 pixels in from the sides and 1 pixel from the top and bottom.
    if (FGroupStyle == gsBanner)
        cap.Inflate(-4, -1);
    c->Brush()->SetStyle(bsClear);
    if (FShowCheckBox) {
        DrawCaptionCheckBox(c, cap);
        SkipCaptionCheckBox(cap);
        c->Brush()->SetStyle(bsClear);
    }
    // Disabled text is grey. Under the visual style the text takes the theme's group box colour;
    // otherwise it takes the caption font's colour.
    TColor text = FCaptionFont.Color();
    if (!Enabled())
        text = clGrayText;
    else if (VisualStyle() == vsWinXP && ActiveStyleServicesEnabled())
        text = GetXPThemeColor(xptcGroupBoxFont);
    c->Font()->SetColor(text);
    c->DrawText(Caption(), cap,
                DrawTextAlignments[BiDiAlignment(Alignment())] | DT_SINGLELINE | DT_VCENTER |
                    DrawTextBiDiModeFlagsReadingOnly());
    c->Brush()->SetStyle(bsSolid);
}

void TFcCustomGroupBox::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FShowCheckBox) {
        // The hot look covers the whole caption rectangle, text included, not only the box.
        const bool over = FCaptionRect.Contains(Point(X, Y));
        if (over != FMouseOverCheckBox) {
            FMouseOverCheckBox = over;
            Invalidate();
        }
        if (FDragging) {
            // During a press the pressed look follows whether the pointer is still over the client
            // area. The release toggles the box only inside the caption rectangle.
            const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
            if (inside != FShowDownVersion) {
                FShowDownVersion = inside;
                Invalidate();
            }
        }
    }
    TFcCustomPanel::MouseMove(Shift, X, Y);
}

void TFcCustomGroupBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press counts only with the left button, on an enabled box, inside the caption rectangle as
    // it was last painted.
    if (FShowCheckBox && Button == mbLeft && Enabled() && FCaptionRect.Contains(Point(X, Y))) {
        if (CanFocus())
            SetFocus();
        // As a push button: a control that kept the focus (its exit handler
        // refused) keeps the box from being pressed and toggled.
        if (Focused() || !CanFocus()) {
            FShowDownVersion = true;
            FDragging = true;
            Invalidate();
        }
    }
    TFcCustomPanel::MouseDown(Button, Shift, X, Y);
}

void TFcCustomGroupBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        FDragging = false;
        FShowDownVersion = false;
        Invalidate();
        // Releasing outside the caption cancels the click.
        if (FCaptionRect.Contains(Point(X, Y)))
            ChangeState();
    }
    TFcCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TFcCustomGroupBox::MouseLeave()
{
    if (FMouseOverCheckBox) {
        FMouseOverCheckBox = false;
        Invalidate();
    }
    TFcCustomPanel::MouseLeave();
}

void TFcCustomGroupBox::KeyDown(Word& Key, TShiftState Shift)
{
    // Space shows the box pressed, and the release toggles it.
    if (FShowCheckBox && Key == VK_SPACE) {
        FShowDownVersion = true;
        FKeyToggle = true;
        Invalidate();
    }
    TFcCustomPanel::KeyDown(Key, Shift);
}

void TFcCustomGroupBox::KeyUp(Word& Key, TShiftState Shift)
{
    if (FShowCheckBox && Key == VK_SPACE) {
        FShowDownVersion = false;
        Invalidate();
        if (FKeyToggle)
            ChangeState();
    }
    TFcCustomPanel::KeyUp(Key, Shift);
}

bool TFcCustomGroupBox::DialogChar(Word Key, TShiftState)
{
    if (!IsAccel(Key, Caption()) || !Showing())
        return false;
    // the first child in the tab order; without tab stops the first that takes the focus
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (!first)
        first = FindNextControl(nullptr, true, false, false);
    if (first)
        first->SetFocus();
    // The accelerator is consumed even when no child can take the focus.
    return true;
}
