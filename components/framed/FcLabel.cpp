/*
 * Paints a label that can have the framed controls' two borders, raised, recessed or shadowed
 * text, and text turned by an angle or laid along an arc. Paint draws the borders, fills the
 * background if needed, and then hands the text to Draw3DText or DrawArcText. AdjustBounds
 * measures the caption and grows the result by the same borders and margins that FixClientRect
 * takes away, so the automatic size fits what is painted. The face colour FCurrentColor is kept
 * apart from the font's own colour FFontColor, so that blinking and the fly-by colour can change
 * it. FSettingFlyBy tells FontChanged that a font colour change is only the temporary fly-by
 * colour.
 */
#include "components/framed/FcLabel.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcSystem.h"

#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;

// Writes Text so that the anchor (X, Y) is its baseline (centred or left) or
// its top-left corner, turned by the canvas font's orientation.
void TextAt(TCanvas* C, int X, int Y, const QString& Text, bool Baseline, bool Centre)
{
    // Orientation is in tenths of a degree, so 900 becomes π/2.
    const double a = C->Font()->Orientation() / 10.0 * Pi / 180.0;
    const double u = Centre ? -C->TextWidth(Text) / 2.0 : 0.0;
    const double v = Baseline ? -double(C->TextMetrics().tmAscent) : 0.0;
    // The offset from the anchor (u across the text, v down to the baseline) is rotated by the
    // angle. At 90° with a centred text 40 wide and an ascent of 12, the text starts 12 pixels
    // left of the anchor and 20 pixels below it.
    const int x = X + int(std::lround(u * std::cos(a) + v * std::sin(a)));
    const int y = Y + int(std::lround(-u * std::sin(a) + v * std::cos(a)));
    C->TextOut(x, y, Text);
}

}  // namespace

// Registration makes the label receive Blink calls. The destructor below undoes the registration.
TFcLabel::TFcLabel(TComponent* AOwner) : TCustomLabel(AOwner)
{
    FcCommonInitialize();
    SetColor(clBtnFace);
    SetParentColor(true);
    FFontColor = Font()->Color();
    FCurrentColor = FFontColor;
    RegisterBlinkingControl(this);
}

TFcLabel::~TFcLabel()
{
    if (FFrameController)
        FFrameController->RemoveControl(this);
    UnregisterBlinkingControl(this);
}

// These setters only repaint. The size setters further down also call AdjustBounds, because they
// change the frame thickness.
#define FC_LABEL_SETTER(Name, Type, Field)       \
    void TFcLabel::Set##Name(Type Value)         \
    {                                            \
        if (Field == Value)                      \
            return;                              \
        Field = Value;                           \
        Invalidate();                            \
    }
FC_LABEL_SETTER(CenterPoint, TCenterPoint, FCenterPoint)
FC_LABEL_SETTER(BlinkColor, TColor, FBlinkColor)
FC_LABEL_SETTER(BorderColor, TColor, FBorderColor)
FC_LABEL_SETTER(BorderHighlight, TColor, FBorderHighlight)
FC_LABEL_SETTER(BorderShadow, TColor, FBorderShadow)
FC_LABEL_SETTER(FlatColor, TColor, FFlatColor)
FC_LABEL_SETTER(FlatColorAdjustment, int, FFlatColorAdjustment)
FC_LABEL_SETTER(FlyByColor, TColor, FFlyByColor)
FC_LABEL_SETTER(LightTextStyle, bool, FLightTextStyle)
FC_LABEL_SETTER(TextStyle, TTextStyle, FTextStyle)
FC_LABEL_SETTER(HighlightColor, TColor, FHighlightColor)
FC_LABEL_SETTER(ShadowColor, TColor, FShadowColor)
FC_LABEL_SETTER(ShadowDepth, int, FShadowDepth)
FC_LABEL_SETTER(TextMargin, int, FTextMargin)
#undef FC_LABEL_SETTER

#define FC_LABEL_SIZE_SETTER(Name, Type, Field)  \
    void TFcLabel::Set##Name(Type Value)         \
    {                                            \
        if (Field == Value)                      \
            return;                              \
        Field = Value;                           \
        AdjustBounds();                          \
        Invalidate();                            \
    }
FC_LABEL_SIZE_SETTER(BevelWidth, int, FBevelWidth)
FC_LABEL_SIZE_SETTER(BorderSides, TSides, FBorderSides)
FC_LABEL_SIZE_SETTER(BorderInner, TFrameStyleEx, FBorderInner)
FC_LABEL_SIZE_SETTER(BorderOuter, TFrameStyleEx, FBorderOuter)
FC_LABEL_SIZE_SETTER(BorderWidth, int, FBorderWidth)
#undef FC_LABEL_SIZE_SETTER

void TFcLabel::SetAngle(int Value)
{
    // any whole number of turns, either way, gives an angle of 0..359
    Value = (Value % 360 + 360) % 360;
    // The normalising step above maps -90 to 270 and 720 to 0.
    if (FAngle == Value)
        return;
    FAngle = Value;
    // Turned text needs a TrueType font, so any other font is replaced, except while the label is
    // loading.
    if (!Loading() && Value != 0 && !IsTrueTypeFont(*Font()))
        Font()->SetName(QStringLiteral("Verdana"));
    // Any angle other than 0 makes the label turn its text flat.
    if (Value != 0 && FRotation == roNone)
        FRotation = roFlat;
    AdjustBounds();
    Repaint();
}

void TFcLabel::SetRotation(TRotation Value)
{
    if (FRotation == Value)
        return;
    if (!Loading() && Value != roNone && !IsTrueTypeFont(*Font()))
        Font()->SetName(QStringLiteral("Verdana"));
    FRotation = Value;
    // Both no rotation and flat rotation start over at 0°. Only roCurve keeps the angle, which it
    // uses as the arc's starting angle.
    if (Value == roNone) {
        FAngle = 0;
    } else if (Value == roFlat) {
        FAngle = 0;
        FCenterPoint = cpCenter;
    }
    Invalidate();
}

void TFcLabel::SetCondenseCaption(TFcCondenseCaption Value)
{
    FCondenseCaption = Value;
    // Shortened text needs a fixed width to shorten into, so automatic sizing is switched off.
    if (Value != ccNone)
        SetAutoSize(false);
    Invalidate();
}

void TFcLabel::SetFlyByEnabled(bool Value)
{
    if (FFlyByEnabled == Value)
        return;
    FFlyByEnabled = Value;
    // Switching fly-by off while the pointer is over the label puts the original font colour back.
    if (!Value && FFlyByOver) {
        FFlyByOver = false;
        FSettingFlyBy = true;
        Font()->SetColor(FOrigColor);
        FSettingFlyBy = false;
    }
}

void TFcLabel::SetBlinking(bool Value)
{
    if (FBlinking == Value)
        return;
    FBlinking = Value;
    // A label that stops blinking returns to its font colour at once.
    if (!Value) {
        FBlinkState = bsOff;
        FCurrentColor = ActiveStyleSystemColor(FFontColor);
        Invalidate();
    }
}

void TFcLabel::Blink(bool ShowBlinkColor)
{
    // Blink calls arrive from the registration; a label that is not blinking ignores them.
    if (!FBlinking)
        return;
    FBlinkState = ShowBlinkColor ? bsOn : bsOff;
    FCurrentColor = ActiveStyleSystemColor(ShowBlinkColor ? FBlinkColor : FFontColor);
    Repaint();
}

void TFcLabel::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLabel::Notification(AComponent, Operation);
    // Clears the pointer when its frame controller is destroyed.
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TFcLabel::CustomFramingChanged()
{
    const TFcFrameController* c = FFrameController;
    // Nothing is taken from a controller whose frame is hidden.
    if (!c || !c->FrameVisible())
        return;
    const TFcFrameControllerNotifications n = FrameControllerNotifications;
    if (HasNotification(n, fcpFrameStyle)) SetBorderOuter(c->FrameStyle());
    if (HasNotification(n, fcpFrameSides)) SetBorderSides(c->FrameSides());
    if (HasNotification(n, fcpFrameColor)) {
        SetFlatColor(c->FrameColor());
        SetFlatColorAdjustment(0);
    }
    if (HasNotification(n, fcpColor)) SetColor(c->Color());
    if (HasNotification(n, fcpParentColor)) SetParentColor(c->ParentColor());
    // The border's highlight and shadow are derived from the controller's colour: lighter by 100
    // and darker by 50.
    if (HasNotification(n, fcpColor)) {
        SetBorderHighlight(LighterColor(c->Color(), 100));
        SetBorderShadow(DarkerColor(c->Color(), 50));
    }
    Invalidate();
}

void TFcLabel::Loaded()
{
    TCustomLabel::Loaded();
    // An angle read from the stream implies flat rotation.
    if (FAngle != 0 && FRotation == roNone)
        FRotation = roFlat;
    // FontChanged ignores the font while the label is loading, so its colour is taken here.
    FFontColor = Font()->Color();
    FCurrentColor = ActiveStyleSystemColor(FFontColor);
    AdjustBounds();
}

void TFcLabel::StyleChanged()
{
    FCurrentColor = FFontColor;
    Invalidate();
}

void TFcLabel::FontChanged()
{
    // A normal font change records the new colour as the label's own. A font that cannot be turned
    // drops the angle back to 0.
    if (!Loading() && !FSettingFlyBy) {
        FFontColor = Font()->Color();
        if (!FBlinking)
            FCurrentColor = ActiveStyleSystemColor(FFontColor);
        if (FAngle != 0 && !IsTrueTypeFont(*Font()))
            FAngle = 0;
    } else if (FSettingFlyBy && !FBlinking) {
        // During a fly-by change the new colour is only temporary. It is painted, unless the label
        // is blinking, but it never becomes FFontColor.
        FCurrentColor = Font()->Color();
    }
    TCustomLabel::FontChanged();
}

void TFcLabel::TextChanged()
{
    TCustomLabel::TextChanged();
    Repaint();
}

void TFcLabel::MouseEnter()
{
    if (FFlyByEnabled && !FFlyByOver) {
        FFlyByOver = true;
        // The colour in use before the fly-by is stored so that MouseLeave can restore it.
        FOrigColor = Font()->Color();
        FSettingFlyBy = true;
        Font()->SetColor(FFlyByColor);
        FSettingFlyBy = false;
    }
    TCustomLabel::MouseEnter();
}

void TFcLabel::MouseLeave()
{
    if (FFlyByEnabled && FFlyByOver) {
        FFlyByOver = false;
        FSettingFlyBy = true;
        Font()->SetColor(FOrigColor);
        FSettingFlyBy = false;
    }
    TCustomLabel::MouseLeave();
}

int TFcLabel::Thickness(TFrameStyleEx Style) const
{
    return FrameStyleThickness(Style, FBevelWidth);
}

TRect TFcLabel::FixClientRect(TRect R, bool IncludeBorderWidth) const
{
    // Takes away the border width on every side, then the thickness of the outer frame and the
    // inner frame on each side in FBorderSides.
    if (IncludeBorderWidth)
        R.Inflate(-FBorderWidth, -FBorderWidth);
    for (TFrameStyleEx style : {FBorderOuter, FBorderInner}) {
        const int t = Thickness(style);
        if (HasSide(FBorderSides, sdLeft)) R.Left += t;
        if (HasSide(FBorderSides, sdTop)) R.Top += t;
        if (HasSide(FBorderSides, sdRight)) R.Right -= t;
        if (HasSide(FBorderSides, sdBottom)) R.Bottom -= t;
    }
    return R;
}

void TFcLabel::AdjustForBorders(TRect& R) const
{
    // Grows the measured text rectangle from its top-left corner by everything FixClientRect and
    // the text margin take away, counting each enabled side.
    auto grow = [&](int t) {
        R.Right += t * ((HasSide(FBorderSides, sdLeft) ? 1 : 0) + (HasSide(FBorderSides, sdRight) ? 1 : 0));
        R.Bottom += t * ((HasSide(FBorderSides, sdTop) ? 1 : 0) + (HasSide(FBorderSides, sdBottom) ? 1 : 0));
    };
    grow(Thickness(FBorderOuter));
    grow(FBorderWidth);
    R.Right += 2 * FTextMargin;
    R.Bottom += 2 * FTextMargin;
    grow(Thickness(FBorderInner));
    // Unturned shadow text needs its full depth. Turned text draws the shadow half the depth one
    // way and the face half the other way, so it needs half.
    if (FRotation == roNone && FTextStyle == tsShadow) {
        R.Right += FShadowDepth;
        R.Bottom += FShadowDepth;
    } else if (FRotation == roFlat && FAngle != 0 && FAngle != 180) {
        if (FTextStyle == tsShadow) {
            R.Right += FShadowDepth / 2;
            R.Bottom += FShadowDepth / 2;
        }
        // The size becomes the bounding box of the turned rectangle. An angle of 120 uses 30°, and
        // 90 and 270 swap width and height. A 100×20 rectangle at 30° becomes 97×67.
        const double d = (FAngle == 90 || FAngle == 270 ? 90 : FAngle % 90) * Pi / 180.0;
        const int w = R.Width(), h = R.Height();
        R.Right = R.Left + int(std::lround(std::cos(d) * w + std::sin(d) * h));
        R.Bottom = R.Top + int(std::lround(std::sin(d) * w + std::cos(d) * h));
    }
}

bool TFcLabel::ReadLegacyProperty(const QString& Name, const QString&)
{
    // Accepts and discards the "FrameSides" line so that it is not reported as unknown.
    return Name.compare(QLatin1String("FrameSides"), Qt::CaseInsensitive) == 0;
}

unsigned TFcLabel::TextFlags() const
{
    unsigned flags = DrawTextAlignments[BiDiAlignment(Alignment())] | DT_EXPANDTABS | DrawTextBiDiModeFlagsReadingOnly();
    if (WordWrap())
        flags |= DT_WORDBREAK;
    if (!ShowAccelChar())
        flags |= DT_NOPREFIX;
    return flags | CondenseFlags();
}

// The condense setting adds only its ellipsis: a caption with line breaks
// keeps its lines, each shortened on its own.
unsigned TFcLabel::CondenseFlags() const
{
    if (FCondenseCaption == ccAtEnd)
        return DT_END_ELLIPSIS;
    if (FCondenseCaption == ccWithinPath)
        return DT_PATH_ELLIPSIS;
    return 0;
}

void TFcLabel::AdjustBounds()
{
    // The size is left alone while loading. Loaded calls this again afterwards.
    if (!AutoSize() || Loading())
        return;
    TRect r = FixClientRect(ClientRect(), true);
    r.Offset(-r.Left, -r.Top);
    TBitmap b(1, 1);
    b.Canvas()->SetFont(*Font());
    // measured as painted: line breaks count, and so do the condense flag
    // and an "&" shown as itself
    const unsigned flags = DT_CALCRECT | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0) | CondenseFlags() |
                           (ShowAccelChar() ? 0 : DT_NOPREFIX);
    // An empty caption is measured as a space, so the label keeps one line of height.
    b.Canvas()->DrawText(Caption().isEmpty() ? QStringLiteral(" ") : Caption(), r, flags);
    AdjustForBorders(r);
    // A right-justified label keeps its right edge in place. With Left 10 and Width 100, a new
    // width of 80 moves Left to 30.
    const int left = Alignment() == taRightJustify ? Left() + Width() - r.Width() : Left();
    SetBounds(left, Top(), r.Width(), r.Height());
}

void TFcLabel::AdjustForLayout(unsigned Flags, TRect& R)
{
    // Moves the text rectangle down by the spare height, or by half of it when centred. With a
    // height of 50 and text 20 high, the move is 30 at the bottom and 15 in the centre.
    if (Layout() == tlCenter || Layout() == tlBottom) {
        TRect m = R;
        const int h = Canvas()->DrawText(Caption(), m, Flags | DT_CALCRECT);
        const int room = R.Height() - h;
        R.Offset(0, Layout() == tlBottom ? room : room / 2);
    }
    if (FTextStyle == tsShadow) {
        // Shadow text is moved away from the right and bottom edges so that its shadow stays
        // inside.
        if (BiDiAlignment(Alignment()) == taRightJustify)
            R.Offset(-FShadowDepth, 0);
        if (Layout() == tlBottom)
            R.Offset(0, -FShadowDepth);
    }
}

void TFcLabel::Paint()
{
    TCanvas* c = Canvas();
    // 1./2. the borders
    TFcBorderSet b;
    b.BorderOuter = FBorderOuter;
    b.BorderInner = FBorderInner;
    b.BorderWidth = FBorderWidth;
    b.BorderSides = FBorderSides;
    b.BevelWidth = FBevelWidth;
    b.BorderColor = FBorderColor;
    b.BorderHighlight = FBorderHighlight;
    b.BorderShadow = FBorderShadow;
    b.FlatColor = FFlatColor;
    b.FlatColorAdjustment = FFlatColorAdjustment;
    b.Color = Color();
    b.ParentColor = Parent() ? Parent()->Color() : clBtnFace;
    b.Transparent = Transparent();
    // Draws both borders and returns the rectangle inside them, which is then filled.
    const TRect inside = DrawInnerOuterBorders(c, Rect(0, 0, Width(), Height()), b);
    // 3. the fill
    if (Transparent()) {
        c->Brush()->SetStyle(bsClear);
    } else {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(inside);
    }
    c->SetFont(*Font());
    c->Brush()->SetStyle(bsClear);
    // 4.
    if (FRotation == roCurve)
        DrawArcText(c);
    else
        Draw3DText(c);
    c->Brush()->SetStyle(bsSolid);
}

void TFcLabel::Draw3DText(TCanvas* C)
{
    // 1.
    TRect r = FixClientRect(ClientRect(), true);
    r.Inflate(-FTextMargin, -FTextMargin);
    const unsigned flags = TextFlags();
    const QString text = GetLabelText();
    // a flat-rotated label at 0 degrees is placed as turned text too: one
    // line, vertically centred, whatever the layout and word wrap say
    const bool rotated = FRotation == roFlat;
    // 2. the anchor of rotated text
    int x = Width() / 2, y = Height() / 2;
    bool baseline = true, centre = true;
    // The shadow of turned text uses half its depth on each side; see the face pass at the end.
    const int e = FTextStyle == tsShadow ? FShadowDepth / 2 : 0;
    if (rotated) {
        // The direction across the turned text, used to move the baseline anchor by a quarter of
        // the text height.
        const double a = (FAngle + 90) * Pi / 180.0;
        const int q = C->TextHeight(QStringLiteral("Pp")) / 4;
        const int w = C->TextWidth(text), f = w + e, h = C->TextHeight(QStringLiteral("Pp")) + e;
        const TAlignment al = BiDiAlignment(Alignment());
        switch (FAngle) {
        case 0:
            centre = al == taCenter;
            if (!centre)
                x = al == taRightJustify ? r.Right - w - 2 * e : r.Left + e;
            // At 0° the anchor is the text's top edge, moved up half a line so the line is centred
            // vertically.
            y -= h / 2;
            baseline = false;
            break;
        // At 90° the text reads upwards, so the alignment decides the vertical position of the
        // anchor's baseline start. It is not centred on it.
        case 90:
            x -= int(std::lround(std::cos(a) * q));
            y = al == taCenter ? r.Bottom - (r.Bottom - f) / 2 : al == taRightJustify ? r.Top + e + f : r.Bottom - e;
            centre = false;
            break;
        case 180:
            x = al == taCenter ? r.Right - (r.Right - f) / 2 : al == taRightJustify ? r.Left + f : r.Right - e;
            y -= h / 4;
            centre = false;
            break;
        case 270:
            x -= int(std::lround(std::cos(a) * q));
            y = al == taCenter ? (r.Bottom - f) / 2 : al == taRightJustify ? r.Bottom - f - e : r.Top + e;
            centre = false;
            break;
        // Other angles anchor at the label's centre, with the baseline moved a quarter of the text
        // height across the text's direction.
        default:
            x -= int(std::lround(std::cos(a) * q));
            y += int(std::lround(std::sin(a) * q));
            break;
        }
        C->SetFont(RotateFont(*Font(), FAngle));
    }
    auto pass = [&](TColor color, int dx, int dy) {
        C->Font()->SetColor(ActiveStyleSystemColor(color));
        if (rotated) {
            // turned text stays inside the text rectangle
            const int saved = C->SaveDC();
            // Turned text is clipped to the text rectangle.
            C->IntersectClipRect(r);
            TextAt(C, x + dx, y + dy, text, baseline, centre);
            C->RestoreDC(saved);
        } else {
            TRect t = r;
            AdjustForLayout(flags, t);
            t.Offset(dx, dy);
            C->DrawText(text, t, flags);
        }
    };
    // 5. disabled: one grey pass
    if (!Enabled()) {
        pass(clGrayText, 0, 0);
        return;
    }
    // 3. the 3-D passes
    if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
        // Raised text has its shadow at +1,+1 and its highlight at -1,-1, and recessed text has
        // them the other way round. Light text style leaves out the pass in the shadow colour, so
        // raised light text gets only the highlight, and recessed light text gets only the
        // highlight at +1,+1.
        const TColor light = FTextStyle == tsRaised ? FHighlightColor : FShadowColor;
        const TColor dark = FTextStyle == tsRaised ? FShadowColor : FHighlightColor;
        if (FTextStyle == tsRecessed || !FLightTextStyle)
            pass(dark, 1, 1);
        if (FTextStyle == tsRaised || !FLightTextStyle)
            pass(light, -1, -1);
    } else if (FTextStyle == tsShadow) {
        // Turned shadow text puts the shadow at +e and the face at -e, so the two are the full
        // depth apart. Unturned text puts the shadow at the full depth and the face at 0.
        const int d = rotated ? e : FShadowDepth;
        pass(FShadowColor, d, d);
    }
    // 4. the face
    if (rotated && FTextStyle == tsShadow)
        pass(FCurrentColor, -e, -e);
    else
        pass(FCurrentColor, 0, 0);
}

TPoint TFcLabel::CalcCenterPoint() const
{
    // The centre point is set in from the edges by the border width.
    const int bw = FBorderWidth, w = Width(), h = Height();
    switch (FCenterPoint) {
    case cpUpperLeft: return {bw, bw};
    case cpUpperCenter: return {w / 2, bw};
    case cpUpperRight: return {w - bw, bw};
    case cpLeftCenter: return {bw, h / 2};
    case cpCenter: return {w / 2, h / 2};
    case cpRightCenter: return {w - bw, h / 2};
    case cpLowerLeft: return {bw, h - bw};
    case cpLowerCenter: return {w / 2, h - bw};
    case cpLowerRight: return {w - bw, h - bw};
    }
    return {w / 2, h / 2};
}

void TFcLabel::CalcRadius(int& RX, int& RY) const
{
    const int bw = FBorderWidth, w = Width(), h = Height();
    // The radii keep the arc inside the label. A centre on an edge's midpoint gets half of that
    // side. For a 200×100 label with a border of 2 and cpLowerCenter, RX = 96 and RY = 96.
    switch (FCenterPoint) {
    case cpUpperCenter:
    case cpLowerCenter: RX = w / 2 - 2 * bw; RY = h - 2 * bw; break;
    case cpLeftCenter:
    case cpRightCenter: RX = w - 2 * bw; RY = h / 2 - 2 * bw; break;
    case cpCenter: RX = w / 2 - 2 * bw; RY = h / 2 - 2 * bw; break;
    default: RX = w - 2 * bw; RY = h - 2 * bw; break;
    }
}

void TFcLabel::DrawArcText(TCanvas* C)
{
    // 1.-3.
    const TPoint centre = CalcCenterPoint();
    int rx, ry;
    CalcRadius(rx, ry);
    // With no room for a radius there is no arc to draw.
    if (rx <= 0)
        return;
    double theta = FAngle * Pi / 180.0;
    const int yy = C->TextHeight(QStringLiteral("Yy"));
    const int step = C->TextWidth(QStringLiteral("w")) + 2;
    const QString text = GetLabelText();
    // 4. character by character along the arc
    for (const QChar ch : text) {
        // Each character sits on an ellipse whose radius is shortened by one text height. At angle
        // 0 that is straight above the centre, ry - yy up.
        const int x = centre.X - int(std::lround(std::sin(theta) * (rx - yy)));
        const int y = centre.Y - int(std::lround(std::cos(theta) * (ry - yy)));
        TFont f(*Font());
        // The character is turned to the tangent: theta in radians times 1800/π gives tenths of a
        // degree.
        f.SetOrientation(int(std::lround(theta * 1800 / Pi)));
        C->SetFont(f);
        const QString s(ch);
        // A disabled label draws each character embossed: highlight at +1,+1, then shadow on top.
        if (!Enabled()) {
            C->Font()->SetColor(clBtnHighlight);
            TextAt(C, x + 1, y + 1, s, true, true);
            C->Font()->SetColor(clBtnShadow);
            TextAt(C, x, y, s, true, true);
        } else {
            if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
                const TColor light = FTextStyle == tsRaised ? FHighlightColor : FShadowColor;
                const TColor dark = FTextStyle == tsRaised ? FShadowColor : FHighlightColor;
                if (FTextStyle == tsRecessed || !FLightTextStyle) {
                    C->Font()->SetColor(dark);
                    TextAt(C, x + 1, y + 1, s, true, true);
                }
                if (FTextStyle == tsRaised || !FLightTextStyle) {
                    C->Font()->SetColor(light);
                    TextAt(C, x - 1, y - 1, s, true, true);
                }
            } else if (FTextStyle == tsShadow) {
                C->Font()->SetColor(FShadowColor);
                TextAt(C, x + FShadowDepth, y + FShadowDepth, s, true, true);
            }
            C->Font()->SetColor(FCurrentColor);
            TextAt(C, x, y, s, true, true);
        }
        // Each character moves the angle back by an arc of the width of "w" plus 2 on radius rx.
        // With rx = 96 and a step of 10, that is about 6° per character, going clockwise.
        theta -= double(step) / rx;
    }
}
