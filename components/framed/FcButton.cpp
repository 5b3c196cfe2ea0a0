/*
 * Implements the framed base button and the push button. A left press on an enabled button sets
 * FDragging and the down look, moves toggle that look as the pointer crosses the client edge, and
 * a release inside calls ChangeState. Space does the same through KeyDown and KeyUp. The push
 * button's ChangeState toggles Down for grouped buttons, then calls Click, which sets the parent
 * form's modal result. Buttons with the same nonzero GroupIndex under one parent notify each
 * other, so pressing one raises the others. Paint picks the visual-style, hot-track or classic
 * look, then adds the group pattern, the caption from Draw3DText and the focus rectangle.
 */
#include "components/framed/FcButton.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcSystem.h"
#include "platform/ui/Defocus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/KeyboardCues.h"
#include "platform/ui/StdCtrls.h"

bool TFcCustomButton::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    // The name comparison ignores case, and any other name returns false untouched.
    if (Name.compare(LegacyHotTrackName(), Qt::CaseInsensitive) != 0)
        return false;
    SetHotTrack(LegacyBool(Value));
    return true;
}

TFcCustomButton::TFcCustomButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    FcCommonInitialize();
    // The base button defaults to 115 x 17 pixels.
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
}

// Each generated setter returns early on an equal value, so reassigning a property causes no
// repaint.
#define FC_BUTTON_SETTER(Name, Type, Field)         \
    void TFcCustomButton::Set##Name(Type Value)     \
    {                                               \
        if (Field == Value)                         \
            return;                                 \
        Field = Value;                              \
        Invalidate();                               \
    }
FC_BUTTON_SETTER(AlignmentVertical, TAlignmentVertical, FAlignmentVertical)
FC_BUTTON_SETTER(HotTrackColor, TColor, FHotTrackColor)
FC_BUTTON_SETTER(HotTrackColorType, TFcHotTrackColorType, FHotTrackColorType)
FC_BUTTON_SETTER(HighlightColor, TColor, FHighlightColor)
FC_BUTTON_SETTER(LightTextStyle, bool, FLightTextStyle)
FC_BUTTON_SETTER(TextStyle, TTextStyle, FTextStyle)
FC_BUTTON_SETTER(TextHighlightColor, TColor, FTextHighlightColor)
FC_BUTTON_SETTER(TextShadowColor, TColor, FTextShadowColor)
FC_BUTTON_SETTER(TextShadowDepth, int, FTextShadowDepth)
FC_BUTTON_SETTER(HotTrack, bool, FHotTrack)
FC_BUTTON_SETTER(ThemeAware, bool, FThemeAware)
#undef FC_BUTTON_SETTER

void TFcCustomButton::SetTransparent(bool Value)
{
    // Only a real change reaches the base class.
    if (Transparent() != Value)
        TCustomControl::SetTransparent(Value);
}

bool TFcCustomButton::UseThemes() const
{
    // Themed drawing needs both the button's own ThemeAware flag and style services being active.
    return FThemeAware && ActiveStyleServicesEnabled();
}

bool TFcCustomButton::ShowAccel() const
{
    return KeyboardCuesShown(this);
}

bool TFcCustomButton::ShowFocus() const
{
    return KeyboardCuesShown(this);
}

void TFcCustomButton::HotTrackColors(TColor& Start, TColor& Stop) const
{
    // htctActual ramps from a blend of white and the colour (weight 190) to the colour itself; the
    // other type starts from the colour's complement (180) and ends 30 darker.
    if (FHotTrackColorType == htctActual) {
        Start = BlendColors(clWhite, FHotTrackColor, 190);
        Stop = FHotTrackColor;
    } else {
        Start = ComplementaryColor(FHotTrackColor, 180);
        Stop = DarkerColor(Start, 30);
    }
}

void TFcCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && Enabled()) {
        // A focusable button must actually get the focus before it looks pressed: if SetFocus does
        // not take, the press is ignored. A button that can never be focused presses anyway.
        if (CanFocus())
            SetFocus();
        if (Focused() || !CanFocus()) {
            FShowDownVersion = true;
            UpdateDisplay();
            FDragging = true;
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TFcCustomButton::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        // The test uses half-open client bounds: on a 75-pixel-wide button, X = 74 is inside and X
        // = 75 is outside.
        const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
        // Repaints only when the pointer crosses the edge, not on every move.
        if (inside != FShowDownVersion) {
            FShowDownVersion = inside;
            UpdateDisplay();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TFcCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        FDragging = false;
        FShowDownVersion = false;
        // A release outside cancels the click: ChangeState is skipped, but the up look is still
        // restored.
        if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight())
            ChangeState();
        UpdateDisplay();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TFcCustomButton::MouseEnter()
{
    FMouseOverButton = true;
    // Only the hot-track and themed looks change under the mouse, so other looks skip the repaint.
    if (FHotTrack || UseThemes())
        Invalidate();
    TCustomControl::MouseEnter();
}

void TFcCustomButton::MouseLeave()
{
    FMouseOverButton = false;
    if (FHotTrack || UseThemes())
        Invalidate();
    TCustomControl::MouseLeave();
}

void TFcCustomButton::SetEnabled(bool Value)
{
    // a button being disabled gives the focus back to its window first, which
    // keeps it: the next control is not entered
    if (!Value && Enabled() && Parent())
        RemoveFocus(false);
    TCustomControl::SetEnabled(Value);
}

void TFcCustomButton::EnabledChanged()
{
    TCustomControl::EnabledChanged();
    Invalidate();
}

void TFcCustomButton::RemoveFocus(bool Removing)
{
    (void)Removing;  // the focus goes to the window itself either way
    DefocusControl(this);
}

void TFcCustomButton::TextChanged()
{
    // Repaint draws at once instead of waiting for the next invalidated paint.
    Repaint();
}

void TFcCustomButton::DoEnter()
{
    TCustomControl::DoEnter();
    // Repainting on focus changes keeps the default ring and focus rectangle current.
    RepaintDisplay();
}

void TFcCustomButton::DoExit()
{
    TCustomControl::DoExit();
    RepaintDisplay();
}

void TFcCustomButton::Draw3DText(TCanvas* C, TRect R, unsigned Flags)
{
    // 1.
    C->Brush()->SetStyle(bsClear);
    // A clear brush lets the several text passes draw over the face that is already painted.
    C->SetFont(*Font());
    // 2.
    QString text = Caption();
    // Without keyboard cues, the accelerator marks are taken out of the text, and DT_NOPREFIX
    // stops DrawText from treating the rest as accelerators.
    if (!ShowAccel()) {
        text = RemoveAccelerators(text);
        Flags |= DT_NOPREFIX;
    }
    // mirrored buttons read right to left
    if (UseRightToLeftAlignment())
        Flags |= DT_RTLREADING;
    // 3.
    TRect m = R;
    // DT_CALCRECT only measures: m gets the wrapped size, h the text height, and nothing is drawn.
    const int h = C->DrawText(text, m, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    // 4.
    switch (FAlignmentVertical) {
    case avTop: R.Bottom = R.Top + h; break;
    // Example: with R.Top 5, R.Bottom 20 and h 13, Top becomes (5 + 20 - 13) / 2 = 6 and Bottom
    // becomes 19.
    case avCenter: R.Top = (R.Top + R.Bottom - h) / 2; R.Bottom = R.Top + h; break;
    // Bottom alignment leaves one pixel free below the text.
    case avBottom: R.Top = R.Bottom - h - 1; break;
    }
    // Each pass draws the whole text in one colour at an offset from R; R itself stays unchanged.
    auto pass = [&](TColor color, int dx, int dy) {
        TRect r = R;
        r.Offset(dx, dy);
        C->Font()->SetColor(color);
        C->DrawText(text, r, Flags);
    };
    if (Enabled()) {
        // 7.
        if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
            // Raised text puts the highlight upper-left and the shadow lower-right; recessed text
            // swaps them.
            const TColor ul = FTextStyle == tsRaised ? FTextHighlightColor : FTextShadowColor;
            const TColor lr = FTextStyle == tsRaised ? FTextShadowColor : FTextHighlightColor;
            // LightTextStyle keeps only one edge: the lower-right one for recessed text, the
            // upper-left one for raised text. Otherwise both are drawn, lower-right first.
            if (FTextStyle == tsRecessed || !FLightTextStyle)
                pass(lr, 1, 1);
            if (FTextStyle == tsRaised || !FLightTextStyle)
                pass(ul, -1, -1);
        } else if (FTextStyle == tsShadow) {
            // Right-aligned text gets only a vertical shadow offset, because the face itself moves
            // left further down.
            pass(FTextShadowColor, (Flags & DT_RIGHT) ? 0 : FTextShadowDepth, FTextShadowDepth);
        }
        C->Font()->SetColor(Font()->Color());
        // For any style, right-aligned text moves left by FTextShadowDepth. With tsShadow and
        // depth 2, the shadow drawn at (0, 2) then lies 2 right and 2 below the face.
        if (Flags & DT_RIGHT)
            R.Offset(-FTextShadowDepth, 0);
    } else {
        // 8.
        C->Font()->SetColor(ColorsTooClose(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
    }
    // 9.
    C->DrawText(text, R, Flags);
    // The brush goes back to solid for later fills on the same canvas.
    C->Brush()->SetStyle(bsSolid);
}

// ---- TFcButton ---------------------------------------------------------------------------

TFcButton::TFcButton(TComponent* AOwner) : TFcCustomButton(AOwner)
{
    // A push button defaults to 75 x 25 pixels on the button face colour.
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

TFcButton::~TFcButton() = default;

void TFcButton::SetAlignment(TAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        Invalidate();
    }
}

void TFcButton::SetDefault(bool Value)
{
    // There is no equality check: every call re-evaluates the active role against the form's
    // current focus and repaints.
    FDefault = Value;
    TCustomForm* f = GetParentForm(this);
    FocusChanged(f ? f->ActiveControl() : nullptr);
    Invalidate();
}

void TFcButton::FocusChanged(TWinControl* NewFocus)
{
    const auto* target = dynamic_cast<TDialogKeyTarget*>(NewFocus);
    const bool pushButton = (target && target->IsPushButton()) || dynamic_cast<TButton*>(NewFocus);
    // If the focus is on any push button (a dialog-key target that says so, or a TButton), only
    // that button is active; otherwise the Default button is. Example: with OK as Default and
    // Cancel focused, Cancel is active; when focus moves to an edit, OK is active again.
    const bool active = pushButton ? NewFocus == this : FDefault;
    if (active != FActive) {
        FActive = active;
        Invalidate();
    }
}

bool TFcButton::DialogChar(Word Key, TShiftState)
{
    // The accelerator must match the caption and the button must be focusable; otherwise the
    // character is left to others.
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    Click();
    return true;
}

void TFcButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp != Value) {
        FAllowAllUp = Value;
        UpdateExclusive();
    }
}

void TFcButton::SetGroupIndex(int Value)
{
    if (FGroupIndex != Value) {
        FGroupIndex = Value;
        UpdateExclusive();
    }
}

void TFcButton::SetDown(bool Value)
{
    // A button outside any group can never stay down.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // In a group without AllowAllUp, a down button cannot be raised directly; it goes up only when
    // a sibling goes down.
    if (FDown && !FAllowAllUp && FGroupIndex != 0)
        return;
    FDown = Value;
    FState = Value ? bsExclusive : bsUp;
    Invalidate();
    // Only going down notifies the siblings; going up changes nothing for them.
    if (Value)
        UpdateExclusive();
}

void TFcButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !Parent())
        return;
    // The loop also reaches this button itself, which ButtonPressed skips.
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TFcButton*>(Parent()->Controls(i)))
            b->ButtonPressed(FGroupIndex, this);
}

void TFcButton::ButtonPressed(int GroupIndex, TFcButton* Sender)
{
    if (Sender == this || GroupIndex != FGroupIndex)
        return;
    // A sibling is raised only when both it and the sender are down, so calls from SetAllowAllUp
    // or SetGroupIndex on a raised sender just share settings.
    if (Sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        Invalidate();
    }
    // AllowAllUp is copied from the sender, so the last value set on any member holds for the
    // whole group.
    FAllowAllUp = Sender->FAllowAllUp;
}

#define FC_PUSH_SETTER(Name, Type, Field)       \
    void TFcButton::Set##Name(Type Value)       \
    {                                           \
        if (Field == Value)                     \
            return;                             \
        Field = Value;                          \
        Invalidate();                           \
    }
FC_PUSH_SETTER(FrameColor, TColor, FFrameColor)
FC_PUSH_SETTER(ShowDownPattern, bool, FShowDownPattern)
FC_PUSH_SETTER(ShowFocusRect, bool, FShowFocusRect)
#undef FC_PUSH_SETTER

void TFcButton::SetHotTrack(bool Value)
{
    TFcCustomButton::SetHotTrack(Value);
    // Transparency lets the parent's image, which Paint draws first, show around the hot-track
    // rings.
    SetTransparent(Value);
    Invalidate();
}

void TFcButton::ChangeState()
{
    // Grouped buttons toggle Down, subject to SetDown's rules; other buttons only repaint.
    if (FGroupIndex != 0)
        SetDown(!FDown);
    else
        UpdateDisplay();
    // FClicking stays true for the whole Click and is cleared on an exception too; PaintClassic
    // draws the outer frame while it is set.
    FClicking = true;
    try {
        Click();
    } catch (...) {
        FClicking = false;
        throw;
    }
    FClicking = false;
}

void TFcButton::Click()
{
    TCustomForm* f = GetParentForm(this);
    // The modal result is set before the base Click runs, and a value of 0 is assigned as well.
    if (f)
        f->SetModalResult(FModalResult);
    TFcCustomButton::Click();
}

bool TFcButton::DialogKey(Word Key, TShiftState Shift)
{
    // Any modifier key, or a button that cannot take focus, leaves dialog keys unused.
    if (Shift != 0 || !CanFocus())
        return false;
    if ((Key == VK_RETURN && FActive) || (Key == VK_ESCAPE && FCancel)) {
        Click();
        return true;
    }
    return false;
}

void TFcButton::KeyDown(Word& Key, TShiftState Shift)
{
    // Alt+Space is excluded. A press shows the down look, and the click happens on KeyUp only if
    // this KeyDown armed FKeyToggle, so a Space released after focus arrived does not click.
    if (Key == VK_SPACE && !(Shift & ssAlt)) {
        FKeyToggle = true;
        FShowDownVersion = true;
        UpdateDisplay();
    }
    TFcCustomButton::KeyDown(Key, Shift);
}

void TFcButton::KeyUp(Word& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        FShowDownVersion = false;
        if (FKeyToggle) {
            FKeyToggle = false;
            ChangeState();
        }
        UpdateDisplay();
    }
    TFcCustomButton::KeyUp(Key, Shift);
}

void TFcButton::DoEnter()
{
    // a focused push button takes the default role (also when the window learns of the focus late)
    FocusChanged(this);
    TFcCustomButton::DoEnter();
}

void TFcButton::DoExit()
{
    // Leaving while Space is held cancels the pending click.
    FKeyToggle = false;
    FShowDownVersion = false;
    UpdateDisplay();
    TFcCustomButton::DoExit();
}

bool TFcButton::Pressed() const
{
    // A button counts as pressed when it is latched down or while the mouse or Space holds it.
    return FState == bsDown || FState == bsExclusive || FShowDownVersion;
}

TRect TFcButton::GetCaptionRect()
{
    TRect r = ClientRect();
    r.Inflate(-5, -5);
    // Only the classic look nudges the caption 1 pixel when down: grouped buttons by Pressed,
    // ungrouped ones only while held.
    if (!FHotTrack && !UseThemes()) {
        const bool down = FGroupIndex != 0 ? Pressed() : FShowDownVersion;
        if (down)
            r.Offset(1, 1);
    }
    return r;
}

void TFcButton::DrawButtonContent()
{
    // The alignment is first mirrored for right-to-left layouts, then mapped to DrawText flags.
    const unsigned flags = DrawTextAlignments[BiDiAlignment(FAlignment)] | DT_WORDBREAK | DT_EXPANDTABS;
    Draw3DText(Canvas(), GetCaptionRect(), flags);
}

void TFcButton::PaintHotTrack(TRect R)
{
    TCanvas* c = Canvas();
    // 1. the recessed outer ring
    const TColor p = Parent() ? Parent()->Color() : clBtnFace;
    const TColor dark = Enabled() ? DarkerColor(p, 20) : p, light = Enabled() ? LighterColor(p, 20) : p;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(dark);
    c->FillRect(Rect(R.Left, R.Top + 2, R.Left + 1, R.Bottom - 2));
    c->FillRect(Rect(R.Left + 2, R.Top, R.Right - 2, R.Top + 1));
    c->SetPixel(R.Left + 1, R.Top + 1, ColorToRGB(dark));
    c->SetPixel(R.Right - 2, R.Top + 1, ColorToRGB(dark));
    c->SetPixel(R.Left + 1, R.Bottom - 2, ColorToRGB(dark));
    c->Brush()->SetColor(light);
    c->FillRect(Rect(R.Right - 1, R.Top + 2, R.Right, R.Bottom - 2));
    c->FillRect(Rect(R.Left + 2, R.Bottom - 1, R.Right - 2, R.Bottom));
    c->SetPixel(R.Right - 2, R.Bottom - 2, ColorToRGB(light));
    // Each Inflate(-1, -1) steps in one ring. After both, a 75 x 25 client rectangle leaves a 71 x
    // 21 face.
    R.Inflate(-1, -1);
    // 2. the frame with cut corners
    const TColor frame = Enabled() ? FFrameColor
                                   : (Color() == clBtnFace ? LighterColor(clBtnShadow, 30) : DarkerColor(Color(), 80));
    c->Brush()->SetColor(frame);
    c->FillRect(Rect(R.Left + 1, R.Top, R.Right - 1, R.Top + 1));
    c->FillRect(Rect(R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom));
    c->FillRect(Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1));
    c->FillRect(Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
    R.Inflate(-1, -1);
    // 3./4. the face
    if (!Enabled() || Pressed()) {
        c->Brush()->SetColor(Enabled() ? DarkerColor(Color(), 10) : Color());
        c->FillRect(R);
    } else {
        c->Brush()->SetColor(DarkerColor(Color(), 20));
        c->FillRect(Rect(R.Left, R.Bottom - 2, R.Right, R.Bottom - 1));
        c->Brush()->SetColor(DarkerColor(Color(), 30));
        c->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
        const TRect face(R.Left, R.Top, R.Right, R.Bottom - 2);
        if (FullColorSupported) {
            PaintGradient(c, face, gdHorizontalEnd, LighterColor(Color(), 30), DarkerColor(Color(), 10), 1);
        } else {
            c->Brush()->SetColor(Color());
            c->FillRect(face);
        }
    }
    // 5. the highlight ring
    if (!Enabled())
        return;
    // The mouse-over ring takes precedence. The default ring is drawn only for ungrouped buttons
    // that are active or focused and not held, and a highlight too close to the face is darkened
    // by 30.
    if (FMouseOverButton) {
        TColor start, stop;
        HotTrackColors(start, stop);
        DrawHighlightBox(c, R, gdHorizontalEnd, start, stop);
    } else if (FGroupIndex == 0 && (FActive || Focused()) && !FShowDownVersion) {
        const TColor l = LighterColor(Color(), 30);
        TColor h = FHighlightColor;
        if (ColorsTooClose(h, clBtnFace))
            h = DarkerColor(h, 30);
        DrawHighlightBox(c, R, gdHorizontalEnd, BlendColors(h, l, 60), BlendColors(h, l, 160));
    }
}

void TFcButton::PaintClassic(TRect& R)
{
    TCanvas* c = Canvas();
    // Ungrouped buttons that are active or focused and not held, or that are clicking, get a
    // window-frame outline, which shrinks R by one ring.
    if (FGroupIndex == 0 && (((FActive || Focused()) && !FShowDownVersion) || FClicking))
        R = DrawSides(c, R, clWindowFrame, clWindowFrame, sdAllSides);
    if (Color() == clBtnFace) {
        // On the standard face colour, ungrouped buttons draw a push border and grouped ones a
        // raised or lowered frame; other colours use the coloured variants.
        R = FGroupIndex == 0 ? DrawButtonBorder(c, R, FShowDownVersion)
                             : DrawBorder(c, R, Pressed() ? fsLowered : fsButtonUp);
    } else if (FGroupIndex == 0) {
        R = DrawColorButtonBorder(c, R, Color(), FShowDownVersion);
    } else {
        R = Pressed() ? DrawColorBorder(c, R, Color(), fsLowered) : DrawColorButtonBorder(c, R, Color(), false);
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // R is passed by reference and ends as the inner area, so Paint fills the group pattern into
    // the same area.
    c->FillRect(R);
}

std::unique_ptr<TBitmap> TFcButton::CreateBrushPattern()
{
    auto pattern = std::make_unique<TBitmap>(8, 8);
    // ColorToRGB turns system colour constants into actual values, so a silver background is
    // recognised and gets grey dots.
    const TColor ground = ColorToRGB(Color());
    const TColor dots = ground == clSilver ? clGray : clSilver;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern->SetPixel(x, y, (x % 2) == (y % 2) ? dots : ground);
    return pattern;
}

void TFcButton::Paint()
{
    TCanvas* c = Canvas();
    // 1.
    TRect focus = ClientRect();
    // The focus rectangle sits 3 pixels in for the hot-track and themed looks and 4 for classic. A
    // pressed grouped button shifts it 1 pixel to follow the caption.
    const int inset = (FHotTrack || UseThemes()) ? 3 : 4;
    focus.Inflate(-inset, -inset);
    if (FGroupIndex != 0 && Pressed())
        focus.Offset(1, 1);
    // 2.
    TRect r = ClientRect();
    if (UseThemes()) {
        // 3.
        TThemedState s = tsNormal;
        // States are checked in priority order: disabled, pressed, hot, then defaulted.
        if (!Enabled())
            s = tsDisabled;
        else if (Pressed())
            s = tsPressed;
        else if (FMouseOverButton)
            s = tsHot;
        else if (FGroupIndex == 0 && (FActive || Focused()) && !FShowDownVersion)
            s = tsDefaulted;
        // The parent's image goes down first because the themed and hot-track looks do not cover
        // the control's corners.
        DrawParentImage(this, c);
        DrawThemedPushButton(c, r, s);
    } else if (FHotTrack) {
        DrawParentImage(this, c);
        PaintHotTrack(r);
    } else {
        PaintClassic(r);
    }
    // 6. the pattern of a button held down in its group: R (inside the
    // hot-track rings, the whole button under visual styles) filled with it
    if (FGroupIndex != 0 && FState == bsExclusive && FShowDownPattern) {
        TRect in = r;
        // Moving 2 pixels in stays within the hot-track button's two outer rings, which
        // PaintHotTrack drew on its own copy of R.
        if (FHotTrack && !UseThemes())
            in.Inflate(-2, -2);
        // The brush is laid from the control's origin, so neighbouring
        // buttons of a group show the same dots in line.
        const std::unique_ptr<TBitmap> pattern = CreateBrushPattern();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetBitmap(pattern.get());
        c->FillRect(in);
        // The brush lets go of the bitmap before the pattern is freed at the end of this block.
        c->Brush()->SetBitmap(nullptr);
    }
    // 7.
    c->SetFont(*Font());
    // The caption's text passes draw on a face-coloured brush.
    c->Brush()->SetColor(Color());
    DrawButtonContent();
    // 8.
    if (ShowFocus() && Focused() && FShowFocusRect)
        DrawFocusBorder(c, focus, clNone);
}
