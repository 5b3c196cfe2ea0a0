/*
 * Implements self-drawn check boxes and radio buttons on a shared glyph-button base that holds the
 * glyph size, colours, caption alignment and an optional frame controller. The glyph size comes
 * from a custom image list, from a bitmap strip cut into FNumGlyphs equal frames, or from the
 * themed or classic default. AdjustSize fits the control to the glyph and the measured caption.
 * Paint fills the background, has DrawGlyph compose the subclass's SelectGlyph picture over it,
 * and writes the caption beside it. Check boxes step through their states in ChangeState; a radio
 * button that becomes checked unchecks the sibling radio buttons under its parent, and
 * FClicksDisabled lets the state follow an action without firing Click.
 */
#include "components/framed/FcRadChk.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/FocusByMouse.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcImageLink.h"
#include "platform/ui/ImgList.h"

// ---- TFcCustomGlyphButton ------------------------------------------------------------

TFcCustomGlyphButton::TFcCustomGlyphButton(TComponent* AOwner) : TFcCustomButton(AOwner)
{
    SetParentColor(true);
    FAutoSize = true;
    // Routing the strip's change event through CustomGlyphsChanged means that editing the bitmap
    // in place also recomputes the glyph size.
    FCustomGlyphs.OnChange = [this] { CustomGlyphsChanged(); };
}

TFcCustomGlyphButton::~TFcCustomGlyphButton()
{
    // The image list link and the frame controller's registration are both dropped here, so
    // neither keeps a pointer to this control after it is destroyed.
    UnlinkImageList(FCustomGlyphImages);
    if (FFrameController)
        FFrameController->RemoveControl(this);
}

// Each setter built from this macro returns early on an equal value; otherwise it stores the value
// and repaints, without resizing the control.
#define FC_GLYPH_SETTER(Name, Type, Field)              \
    void TFcCustomGlyphButton::Set##Name(Type Value)    \
    {                                                   \
        if (Field == Value)                             \
            return;                                     \
        Field = Value;                                  \
        Invalidate();                                   \
    }
FC_GLYPH_SETTER(FrameColor, TColor, FFrameColor)
FC_GLYPH_SETTER(TransparentColor, TColor, FTransparentColor)
FC_GLYPH_SETTER(WinMaskColor, TColor, FWinMaskColor)
FC_GLYPH_SETTER(FillColor, TColor, FFillColor)
FC_GLYPH_SETTER(FocusColor, TColor, FFocusColor)
FC_GLYPH_SETTER(DisabledColor, TColor, FDisabledColor)
FC_GLYPH_SETTER(ReadOnlyColor, TColor, FReadOnlyColor)
FC_GLYPH_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus)
FC_GLYPH_SETTER(HotTrackStyle, TFcButtonHotTrackStyle, FHotTrackStyle)
FC_GLYPH_SETTER(ReadOnly, bool, FReadOnly)
#undef FC_GLYPH_SETTER

void TFcCustomGlyphButton::SetAlignment(TAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        // Alignment decides which side the glyph sits on, and AdjustSize keeps that side fixed, so
        // the control is resized before it is repainted.
        AdjustSize();
        Invalidate();
    }
}

void TFcCustomGlyphButton::SetAutoSize(bool Value)
{
    if (FAutoSize != Value) {
        FAutoSize = Value;
        // Turning AutoSize on fits the control at once. Turning it off makes AdjustSize return
        // early, so the current bounds stay.
        AdjustSize();
    }
}

void TFcCustomGlyphButton::SetWordWrap(bool Value)
{
    if (FWordWrap != Value) {
        FWordWrap = Value;
        AdjustSize();
        Invalidate();
    }
}

void TFcCustomGlyphButton::SetCustomGlyphs(const TBitmap* Value)
{
    // A null value clears the strip to 0x0. An empty strip then turns custom glyphs off, unless
    // the image list still has images.
    if (Value)
        FCustomGlyphs.Assign(Value);
    else
        FCustomGlyphs.SetSize(0, 0);
    // Called explicitly, so the glyph size is refreshed even when Assign or SetSize does not raise
    // the strip's OnChange.
    CustomGlyphsChanged();
}

void TFcCustomGlyphButton::SetCustomGlyphImages(TCustomImageList* Value)
{
    if (FCustomGlyphImages == Value)
        return;
    // LinkImageList installs a callback so later edits to the list refresh the glyphs; the call
    // below applies the new list right away.
    LinkImageList(this, FCustomGlyphImages, Value, [this] { CustomGlyphsChanged(); });
    CustomGlyphsChanged();
}

void TFcCustomGlyphButton::CustomGlyphsChanged()
{
    // The image list counts only when it has a positive size and at least one image. Otherwise a
    // non-empty strip is enough to switch custom glyphs on.
    const bool images = FCustomGlyphImages && FCustomGlyphImages->Width() > 0 && FCustomGlyphImages->Height() > 0 &&
                        FCustomGlyphImages->Count() > 0;
    SetUseCustomGlyphs(images || !FCustomGlyphs.Empty());
}

void TFcCustomGlyphButton::SetUseCustomGlyphs(bool Value)
{
    // The size source is chosen in order: an image list with images, then the strip split into
    // FNumGlyphs frames, then the default. For example, a 117x13 strip on a check box (9 glyphs)
    // gives 13x13 frames, and a 78-pixel strip on a radio button (6 glyphs) also gives 13.
    // std::max keeps a zero count from dividing by zero.
    FUseCustomGlyphs = Value;
    if (Value && FCustomGlyphImages && FCustomGlyphImages->Count() > 0) {
        FGlyphWidth = FCustomGlyphImages->Width();
        FGlyphHeight = FCustomGlyphImages->Height();
    } else if (Value) {
        FGlyphWidth = FCustomGlyphs.Width() / std::max(1, FNumGlyphs);
        FGlyphHeight = FCustomGlyphs.Height();
    } else {
        // the drawn glyph of the classic look stays 13 pixels
        FGlyphWidth = UseThemes() ? FThemedGlyphWidth : ThemedCheckSize;
        FGlyphHeight = UseThemes() ? FThemedGlyphHeight : ThemedCheckSize;
    }
    // While the form is loading, sizing is left until later, because AdjustSize itself also
    // returns then.
    if (!Loading())
        AdjustSize();
    Invalidate();
}

void TFcCustomGlyphButton::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcCustomGlyphButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TFcCustomButton::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The freed frame controller is forgotten. ForgetFreedImageList reports whether it cleared the
    // glyph list, and only in that case is the glyph source recomputed.
    if (AComponent == FFrameController)
        FFrameController = nullptr;
    if (ForgetFreedImageList(FCustomGlyphImages, AComponent))
        CustomGlyphsChanged();
}

void TFcCustomGlyphButton::CustomFramingChanged()
{
    const TFcFrameController* c = FFrameController;
    // Framing applies only from a controller whose frame is visible. Each property is then copied
    // only if its flag is in FrameControllerNotifications.
    if (!c || !c->FrameVisible())
        return;
    SetHotTrack(true);
    const TFcFrameControllerNotifications n = FrameControllerNotifications;
    if (HasNotification(n, fcpColor)) SetFillColor(c->Color());
    if (HasNotification(n, fcpFrameColor)) SetFrameColor(c->FrameColor());
    if (HasNotification(n, fcpFocusColor)) SetFocusColor(c->FocusColor());
    if (HasNotification(n, fcpDisabledColor)) SetDisabledColor(c->DisabledColor());
    if (HasNotification(n, fcpReadOnlyColor)) SetReadOnlyColor(c->ReadOnlyColor());
    if (HasNotification(n, fcpReadOnlyColorOnFocus)) SetReadOnlyColorOnFocus(c->ReadOnlyColorOnFocus());
    // The hot-track style is set before the hot colour, so the test on the next line sees the
    // style the controller has just chosen.
    if (HasNotification(n, fcpFrameHotTrack)) SetHotTrackStyle(c->FrameHotTrack() ? htsFrame : htsInterior);
    if (HasNotification(n, fcpFrameHotColor) && FHotTrackStyle == htsFrame) SetHotTrackColor(c->FrameHotColor());
    Invalidate();
}

void TFcCustomGlyphButton::GetGlyphPosition(int& X, int& Y) const
{
    // X puts the glyph against the left or right edge. Y keeps a 2-pixel inset at the top or
    // bottom; for example, centring a 13-pixel glyph in a 17-pixel control gives Y = 2.
    X = GlyphAtLeft() ? 0 : Width() - FGlyphWidth;
    switch (FAlignmentVertical) {
    case avTop: Y = 2; break;
    case avCenter: Y = (Height() - FGlyphHeight) / 2; break;
    case avBottom: Y = Height() - FGlyphHeight - 2; break;
    }
}

bool TFcCustomGlyphButton::GlyphAtLeft() const
{
    // mirrored, a caption right of the glyph moves to its left
    return UseRightToLeftAlignment() != (FAlignment == taRightJustify);
}

TAlignment TFcCustomGlyphButton::ControlsAlignment() const
{
    // Only a mirrored control whose caption is right-justified reports taLeftJustify; every other
    // case reports taRightJustify.
    return UseRightToLeftAlignment() && FAlignment == taRightJustify ? taLeftJustify : taRightJustify;
}

TRect TFcCustomGlyphButton::GetHotTrackRect()
{
    int x, y;
    GetGlyphPosition(x, y);
    // The hot-track area is the glyph's own box at its painted position, not the caption.
    return Rect(x, y, x + FGlyphWidth, y + FGlyphHeight);
}

void TFcCustomGlyphButton::ChangeScale(int M, int D)
{
    TFcCustomButton::ChangeScale(M, D);
    // When the scale is unchanged, or without themes, nothing more is done here, so custom strips
    // and the classic box keep their size.
    if (M == D || !UseThemes())
        return;
    // Each themed dimension is scaled and then made one pixel smaller, with a floor of 1; for
    // example, 13 at 192/96 becomes 26 - 1 = 25.
    FThemedGlyphWidth = std::max(1, MulDiv(FThemedGlyphWidth, M, D) - 1);
    FThemedGlyphHeight = std::max(1, MulDiv(FThemedGlyphHeight, M, D) - 1);
    // Custom glyphs keep their own size; only the themed default follows the scale.
    if (!FUseCustomGlyphs) {
        FGlyphWidth = FThemedGlyphWidth;
        FGlyphHeight = FThemedGlyphHeight;
    }
    // the base sized the box for the old glyph while it scaled the font
    AdjustSize();
    Invalidate();
}

void TFcCustomGlyphButton::AdjustSize()
{
    if (!FAutoSize || Loading())
        return;
    // 1.
    TRect c = ClientRect();
    // Step 1 computes the text area: the client rectangle inset by one pixel, minus the glyph and
    // a 4-pixel gap, and never narrower than 2 pixels, so that word wrapping still has a width to
    // break in.
    c.Inflate(-1, -1);
    c.Right -= FGlyphWidth + 4;
    if (c.Width() < 2)
        c.Right = c.Left + 2;
    // 2.
    TBitmap b(1, 1);
    // Step 2 measures on a 1x1 scratch bitmap that uses the control's font. DT_CALCRECT makes
    // DrawText shrink or grow c to the text's extent instead of painting it.
    b.Canvas()->SetFont(*Font());
    // measured as painted: the caption's line breaks count
    unsigned flags = DT_CALCRECT | DT_EXPANDTABS;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    b.Canvas()->DrawText(Caption(), c, flags);
    // 3.
    const int w = c.Width() + FGlyphWidth + 6, h = std::max(FGlyphHeight + 2, c.Height() + 2);
    // 4. the glyph side stays where it is
    const int left = GlyphAtLeft() ? Left() : Left() + Width() - w;
    SetBounds(left, Top(), w, h);
}

void TFcCustomGlyphButton::TextChanged()
{
    // A caption change resizes before the base class handles it; a font change, below, resizes
    // only after the base class has handled it.
    AdjustSize();
    TFcCustomButton::TextChanged();
}

void TFcCustomGlyphButton::FontChanged()
{
    TFcCustomButton::FontChanged();
    AdjustSize();
}

void TFcCustomGlyphButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // FUsingMouse is true only while the base class handles the press, so a radio button's
    // DoEnter, reached through that press, does not choose the button. The catch clears the flag
    // before rethrowing, so it cannot stay set.
    FUsingMouse = true;
    try {
        TFcCustomButton::MouseDown(Button, Shift, X, Y);
    } catch (...) {
        FUsingMouse = false;
        throw;
    }
    FUsingMouse = false;
}

void TFcCustomGlyphButton::KeyDown(Word& Key, TShiftState Shift)
{
    // With TabOnEnter, Enter is swallowed and posts a Tab move instead, forward or, with Shift,
    // backward; without a parent the key is still swallowed.
    if (TabOnEnter && Key == VK_RETURN) {
        Key = 0;
        if (Parent())
            PostTab(!(Shift & ssShift));
        return;
    }
    TFcCustomButton::KeyDown(Key, Shift);
}

TFcButtonDisplayState TFcCustomGlyphButton::DisplayState() const
{
    // Disabled wins over pressed, and pressed wins over hot.
    if (!Enabled())
        return bdsDisabled;
    if (FShowDownVersion)
        return bdsDown;
    if (FMouseOverButton)
        return bdsHot;
    return bdsNormal;
}

void TFcCustomGlyphButton::HotColors(TColor& Stop, TColor& Hot) const
{
    // The htctActual type uses the hot colour as given, with a lighter stop colour blended towards
    // white. The other type starts from a complementary colour and uses a darker shade of it as
    // the hot colour.
    if (FHotTrackColorType == htctActual) {
        Stop = BlendColors(clWhite, FHotTrackColor, 190);
        Hot = FHotTrackColor;
    } else {
        Stop = ComplementaryColor(FHotTrackColor, 180);
        Hot = DarkerColor(Stop, 30);
    }
}

void TFcCustomGlyphButton::ExtractGlyph(int Index, TBitmap* Glyph, const TBitmap* Source) const
{
    // The bitmap is one frame wide and pre-filled with the transparent colour. The strip is drawn
    // shifted left by Index frames, so only frame Index lands inside it; for example, index 3 with
    // 13-pixel frames is drawn at x = -39.
    Glyph->SetSize(FGlyphWidth, FGlyphHeight);
    Glyph->Canvas()->Brush()->SetColor(FTransparentColor);
    Glyph->Canvas()->FillRect(Rect(0, 0, FGlyphWidth, FGlyphHeight));
    Glyph->Canvas()->Draw(-Index * FGlyphWidth, 0, Source);
}

void TFcCustomGlyphButton::DrawGlyph(TCanvas* C)
{
    int x, y;
    GetGlyphPosition(x, y);
    TBitmap glyph(FGlyphWidth, FGlyphHeight);
    const bool themed = UseThemes() && !FUseCustomGlyphs;
    // With themes or transparency, the canvas under the glyph is copied as its background;
    // otherwise the glyph gets a solid fill in the control's colour.
    if (themed || Transparent()) {
        // the canvas under the glyph shows through
        glyph.Canvas()->CopyRect(Rect(0, 0, FGlyphWidth, FGlyphHeight), C, Bounds(x, y, FGlyphWidth, FGlyphHeight));
    } else {
        glyph.Canvas()->Brush()->SetColor(ActiveStyleSystemColor(Color()));
        glyph.Canvas()->FillRect(Rect(0, 0, FGlyphWidth, FGlyphHeight));
    }
    // The picture starts in the transparent colour, so any pixel that SelectGlyph does not paint
    // is dropped when the picture is drawn with fixed transparency.
    TBitmap picture(FGlyphWidth, FGlyphHeight);
    picture.Canvas()->Brush()->SetColor(FTransparentColor);
    picture.Canvas()->FillRect(Rect(0, 0, FGlyphWidth, FGlyphHeight));
    SelectGlyph(&picture);
    if (FUseCustomGlyphs) {
        // the window-mask colour shows the window colour
        const TColor mask = ColorToRGB(FWinMaskColor), window = ColorToRGB(clWindow);
        for (int py = 0; py < FGlyphHeight; ++py)
            for (int px = 0; px < FGlyphWidth; ++px)
                if (picture.Pixel(px, py) == mask)
                    picture.SetPixel(px, py, window);
    }
    picture.SetTransparentColor(FTransparentColor);
    picture.SetTransparentMode(tmFixed);
    picture.SetTransparent(true);
    glyph.Canvas()->Draw(0, 0, &picture);
    // Only the classic drawn glyph over a see-through background gets its frame blended. The base
    // class does nothing here; the radio button softens its circle's edge pixels.
    if (!themed && !FUseCustomGlyphs && Transparent())
        BlendButtonFrame(&glyph);
    C->Draw(x, y, &glyph);
}

void TFcCustomGlyphButton::Paint()
{
    TCanvas* c = Canvas();
    // 1. the background
    if (!Transparent()) {
        // An opaque control paints its own background; a transparent one leaves whatever lies
        // beneath it.
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ActiveStyleSystemColor(Color()));
        c->FillRect(ClientRect());
    }
    // 2.
    DrawGlyph(c);
    // 3. the caption beside the glyph
    TRect r = ClientRect();
    r.Inflate(-1, -1);
    // The caption rectangle leaves the glyph width plus a 4-pixel gap on the left side, but only
    // the glyph width on the right side.
    if (GlyphAtLeft())
        r.Left += FGlyphWidth + 4;
    else
        r.Right -= FGlyphWidth;
    // DrawTextBiDiModeFlags adds the right-to-left reading flags when the control is mirrored.
    unsigned flags = DrawTextBiDiModeFlags(DT_LEFT | DT_EXPANDTABS);
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    Draw3DText(c, r, flags);
    // 4.
    if (ShowFocus() && Focused() && !Caption().isEmpty()) {
        TRect f = r;
        f.Inflate(1, 1);
        c->DrawFocusRect(f);
    }
}

// ---- TFcCustomCheckBox --------------------------------------------------------------------

TFcCustomCheckBox::TFcCustomCheckBox(TComponent* AOwner) : TFcCustomGlyphButton(AOwner)
{
    FAlignmentVertical = avTop;
    // A check box strip holds nine frames: unchecked, checked and grayed for normal (0-2), pressed
    // (3-5) and disabled (6-8). An image list with more than nine images adds hot frames at 9-11.
    FNumGlyphs = 9;
    AdjustSize();
}

void TFcCustomCheckBox::SetState(TCheckBoxState Value)
{
    // An equal state returns without a click. A changed state repaints at once and then fires
    // Click, unless an action update has set FClicksDisabled.
    if (FState == Value)
        return;
    FState = Value;
    Repaint();
    if (!FClicksDisabled)
        Click();
}

void TFcCustomCheckBox::InitState(TCheckBoxState Value)
{
    // Only repaints; no Click, unlike SetState.
    if (FState != Value) {
        FState = Value;
        Invalidate();
    }
}

void TFcCustomGlyphButton::ActionChange(TBasicAction* Sender, bool CheckDefaults)
{
    TFcCustomButton::ActionChange(Sender, CheckDefaults);
    auto* a = dynamic_cast<TCustomAction*>(Sender);
    // The box updates only when the sender is a custom action, its Checked differs from the box,
    // and LinksChecked accepts the box's state. A check box reaches SetState through SetChecked,
    // and a radio button reaches its own SetChecked; both test FClicksDisabled.
    if (!a || GetChecked() == a->Checked() || !a->LinksChecked(GetChecked()))
        return;
    // the action's own state, while the box shows it: the box follows
    // without firing its click
    FClicksDisabled = true;
    SetChecked(a->Checked());
    FClicksDisabled = false;
}

bool TFcCustomCheckBox::DialogChar(Word Key, TShiftState)
{
    // Returning false lets other controls handle the key. Once the box takes the accelerator it
    // returns true, but it toggles only if the focus really arrived and the box is not read-only.
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    SetFocus();
    if (Focused() && !FReadOnly) {
        ChangeState();
        Invalidate();
    }
    return true;
}

void TFcCustomCheckBox::ChangeState()
{
    if (FReadOnly)
        return;
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate, and a grayed state set from code goes to checked.
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TFcCustomCheckBox::KeyDown(Word& Key, TShiftState Shift)
{
    if (!FReadOnly) {
        // Pressing Space shows the pressed glyph and arms the toggle; Escape while the toggle is
        // armed cancels it, so releasing Space then does nothing.
        if (Key == VK_SPACE) {
            FKeyToggle = true;
            FShowDownVersion = true;
            Invalidate();
        } else if (Key == VK_ESCAPE && FKeyToggle) {
            FKeyToggle = false;
            FShowDownVersion = false;
            Invalidate();
        }
    }
    TFcCustomGlyphButton::KeyDown(Key, Shift);
}

void TFcCustomCheckBox::KeyUp(Word& Key, TShiftState Shift)
{
    if (!FReadOnly && Key == VK_SPACE) {
        FShowDownVersion = false;
        // The state changes on release, and only if the press was not cancelled.
        if (FKeyToggle) {
            FKeyToggle = false;
            ChangeState();
        }
        Invalidate();
    }
    TFcCustomGlyphButton::KeyUp(Key, Shift);
}

void TFcCustomCheckBox::DoExit()
{
    // Leaving the control clears both flags, so the pressed look and a pending toggle do not
    // outlast the focus.
    FShowDownVersion = false;
    FKeyToggle = false;
    TFcCustomGlyphButton::DoExit();
}

void TFcCustomCheckBox::SelectGlyph(TBitmap* Glyph)
{
    TCanvas* c = Glyph->Canvas();
    const TRect g(0, 0, FGlyphWidth, FGlyphHeight);
    if (FUseCustomGlyphs) {
        // The index relies on TCheckBoxState's order (unchecked 0, checked 1, grayed 2). For
        // example, grayed and disabled give 2 + 6 = 8, and checked and hot give 1 + 9 = 10, the
        // latter only with an image list of more than nine images.
        int index = int(FState);
        if (!Enabled())
            index += 6;
        else if (FShowDownVersion)
            index += 3;
        else if (FHotTrack && FMouseOverButton && FCustomGlyphImages && FCustomGlyphImages->Count() > 9)
            index += 9;
        // An image list with images draws its frame directly; otherwise the frame is cut from the
        // strip.
        if (FCustomGlyphImages && FCustomGlyphImages->Count() > 0)
            FCustomGlyphImages->Draw(c, 0, 0, index);
        else
            ExtractGlyph(index, Glyph, &FCustomGlyphs);
        return;
    }
    if (UseThemes()) {
        TThemedState s = tsNormal;
        if (!Enabled()) s = tsDisabled;
        else if (FShowDownVersion) s = tsPressed;
        else if (FMouseOverButton) s = tsHot;
        // The themed box is drawn square, using the smaller glyph dimension.
        DrawThemedCheckBox(c, g, FState, s, std::min(FGlyphWidth, FGlyphHeight));
        return;
    }
    TFcGlyphColors co;
    co.FrameColor = FFrameColor;
    co.MarkColor = FHighlightColor;
    co.FillColor = FFillColor;
    co.FocusColor = FFocusColor;
    co.DisabledColor = FDisabledColor;
    co.ReadOnlyColor = FReadOnlyColor;
    HotColors(co.HotTrackStopColor, co.HotTrackColor);
    // With hot tracking, the library's framed check box is drawn with the colours gathered above.
    if (FHotTrack) {
        DrawCheckBox(c, g, FState, DisplayState(), Focused(), FHotTrackStyle, co, FReadOnly, FReadOnlyColorOnFocus);
        return;
    }
    // the classic sunken box
    const TRect in = DrawCtl3DBorder(c, g, true);
    c->Brush()->SetColor(Enabled() && !FShowDownVersion ? clWindow : clBtnFace);
    c->FillRect(in);
    co.MarkColor = Enabled() ? clWindowText : clBtnShadow;
    if (FState == cbGrayed)
        co.MarkColor = clBtnShadow;
    if (FState != cbUnchecked) {
        // The mark is plotted from a fixed point list, relative to the inner rectangle's top-left
        // corner.
        static const int pts[21][2] = {{2, 4}, {2, 5}, {2, 6}, {3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 5}, {5, 6},
                                       {5, 7}, {6, 4}, {6, 5}, {6, 6}, {7, 3}, {7, 4}, {7, 5}, {8, 2}, {8, 3}, {8, 4}};
        for (const auto& p : pts)
            c->SetPixel(in.Left + p[0] - 1, in.Top + p[1] - 1, ColorToRGB(co.MarkColor));
    }
}

// ---- TFcRadioButton ------------------------------------------------------------------------

TFcRadioButton::TFcRadioButton(TComponent* AOwner) : TFcCustomGlyphButton(AOwner)
{
    FAlignmentVertical = avTop;
    // A radio strip holds six frames: unchecked and checked for normal (0-1), pressed (2-3) and
    // disabled (4-5). An image list with more than six images adds hot frames at 6-7.
    FNumGlyphs = 6;
    // The button starts outside the tab order; SetChecked makes only a checked button a tab stop,
    // so tabbing into a set of buttons lands on the chosen one.
    SetTabStop(false);
    AdjustSize();
}

void TFcRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    SetTabStop(Value);
    Repaint();
    // Unchecking neither touches the siblings nor fires Click.
    if (!Value)
        return;
    if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            // Each other TFcRadioButton under the same parent is unchecked. Their
            // SetChecked(false) returns before Click, so only this button fires Click.
            auto* other = dynamic_cast<TFcRadioButton*>(Parent()->Controls(i));
            if (other && other != this)
                other->SetChecked(false);
        }
    if (!FClicksDisabled)
        Click();
}

void TFcRadioButton::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    Repaint();
    // The value spreads to every radio button under the parent. The recursion stops because each
    // button, this one included, returns early once it already holds the value.
    if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TFcRadioButton*>(Parent()->Controls(i)))
                other->SetReadOnly(Value);
}

void TFcRadioButton::ChangeState()
{
    // A radio button can only be chosen here, never unchecked; unchecking happens when a sibling
    // is chosen.
    if (!FChecked && !FReadOnly)
        SetChecked(true);
}

bool TFcRadioButton::DialogChar(Word Key, TShiftState)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    // the focus entry chooses it, as the keyboard's does
    SetFocus();
    // The selection itself happens in DoEnter when the focus arrives.
    return true;
}

void TFcRadioButton::DoEnter()
{
    TFcCustomGlyphButton::DoEnter();
    // the keyboard reaching a button chooses it; a press chooses only when it
    // is released on the button, and its focus arrives before the press does
    if (!FUsingMouse && !EnteringByMouse() && !FReadOnly)
        SetChecked(true);
}

void TFcRadioButton::KeyDown(Word& Key, TShiftState Shift)
{
    // Down on a button that can take the focus answers as a click does
    if (Key == VK_DOWN && Shift == 0 && CanFocus()) {
        if (!FClicksDisabled)
            Click();
        // Clearing Key keeps the base class and the parent from acting on the same Down press.
        Key = 0;
        return;
    }
    TFcCustomGlyphButton::KeyDown(Key, Shift);
}

void TFcRadioButton::SelectGlyph(TBitmap* Glyph)
{
    TCanvas* c = Glyph->Canvas();
    const TRect g(0, 0, FGlyphWidth, FGlyphHeight);
    if (FUseCustomGlyphs) {
        // For example, a checked and pressed button uses 1 + 2 = 3, and a checked and hot button
        // uses 1 + 6 = 7, the latter only with an image list of more than six images.
        int index = FChecked ? 1 : 0;
        if (!Enabled())
            index += 4;
        else if (FShowDownVersion)
            index += 2;
        else if (FHotTrack && FMouseOverButton && FCustomGlyphImages && FCustomGlyphImages->Count() > 6)
            index += 6;
        if (FCustomGlyphImages && FCustomGlyphImages->Count() > 0)
            FCustomGlyphImages->Draw(c, 0, 0, index);
        else
            ExtractGlyph(index, Glyph, &FCustomGlyphs);
        return;
    }
    if (UseThemes()) {
        TThemedState s = tsNormal;
        if (!Enabled()) s = tsDisabled;
        else if (FShowDownVersion) s = tsPressed;
        else if (FMouseOverButton) s = tsHot;
        DrawThemedRadioButton(c, g, FChecked, s, std::min(FGlyphWidth, FGlyphHeight));
        return;
    }
    TFcGlyphColors co;
    // Without hot tracking, the frame and the mark use the classic system colours instead of the
    // configured ones.
    co.FrameColor = FHotTrack ? FFrameColor : clBtnShadow;
    co.MarkColor = FHotTrack ? FHighlightColor : clWindowText;
    co.FillColor = FFillColor;
    co.FocusColor = FFocusColor;
    co.DisabledColor = FDisabledColor;
    co.ReadOnlyColor = FReadOnlyColor;
    co.BackgroundColor = Color();
    co.TransparentKeyColor = FTransparentColor;
    HotColors(co.HotTrackStopColor, co.HotTrackColor);
    // without hot tracking a press still shows: the button is drawn pushed
    DrawRadioButton(c, g, FChecked, FHotTrack || DisplayState() != bdsHot ? DisplayState() : bdsNormal, Focused(),
                    FHotTrackStyle, co, true, FReadOnly, FReadOnlyColorOnFocus);
}

void TFcRadioButton::BlendButtonFrame(TBitmap* Glyph)
{
    static const int heavy[16][2] = {{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4},
                                     {0, 8}, {12, 8}, {1, 10}, {11, 10}, {2, 11}, {10, 11}, {4, 12}, {8, 12}};
    static const int soft[8][2] = {{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}};
    // Glyphs smaller than 13x13 are left as they are. On larger ones, fixed edge pixels are
    // blended towards the frame colour at two strengths.
    if (Glyph->Width() < 13 || Glyph->Height() < 13)
        return;
    for (const auto& p : heavy)
        Glyph->SetPixel(p[0], p[1], BlendColors(FFrameColor, Glyph->Pixel(p[0], p[1]), 128));
    for (const auto& p : soft)
        Glyph->SetPixel(p[0], p[1], BlendColors(FFrameColor, Glyph->Pixel(p[0], p[1]), 40));
}
