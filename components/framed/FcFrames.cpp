/*
 * Draws frames, bevels, borders, check-box and radio glyphs and the drop-down arrow on a TCanvas,
 * plus small invalidation and text helpers. The border routines build on DrawSides, which paints
 * one-pixel rings in an upper-left and a lower-right colour on the chosen sides and returns the
 * rectangle shrunk by them. Stacked rings give bevels, and a null canvas only measures.
 * DrawBorderSides takes system colours from two tables indexed by style, while the Color variants
 * derive shades from one colour. DrawInnerOuterBorders layers an outer border, a band and an inner
 * border, each inside the rectangle the previous one returned.
 */
#include "components/framed/FcFrames.h"

#include "components/framed/FcGrafx.h"

namespace {

// Upper-left and lower-right colours per frame style, indexed by the style's integer value. Each
// entry passes through ActiveStyleSystemColor before use. A clNone entry leaves that edge
// unpainted, while DrawSides still shrinks the rectangle.
const TColor ULFrameColor[11] = {clWindow,     cl3DDkShadow, clBtnShadow, clBtnHighlight, clBtnShadow,   clNone,
                                 cl3DDkShadow, clNone,       clBtnShadow, clBtnHighlight, clBtnShadow};
const TColor LRFrameColor[11] = {clWindow, cl3DDkShadow, clBtnHighlight, clBtnShadow, clBtnHighlight, clNone,
                                 clBtnFace, clNone, clBtnHighlight, clBtnShadow, clBtnShadow};

// Fills the half-open range X1 to X2 on row Y; an empty or reversed range draws nothing.
void HLine(TCanvas* C, int X1, int X2, int Y, TColor Color)
{
    if (X2 <= X1)
        return;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FillRect(Rect(X1, Y, X2, Y + 1));
}

// Like HLine, vertically, from Y1 up to but not including Y2.
void VLine(TCanvas* C, int X, int Y1, int Y2, TColor Color)
{
    if (Y2 <= Y1)
        return;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FillRect(Rect(X, Y1, X + 1, Y2));
}

void Dot(TCanvas* C, int X, int Y, TColor Color)
{
    // ColorToRGB turns a system colour constant into its actual colour before the pixel is set.
    C->SetPixel(X, Y, ColorToRGB(Color));
}

TRect Etched(TCanvas* C, TRect R, TColor UL, TColor LR, TSides S)
{
    const bool l = HasSide(S, sdLeft), t = HasSide(S, sdTop), r = HasSide(S, sdRight), b = HasSide(S, sdBottom);
    // The dots first set the corner pixels where a side meets a missing neighbour, in a colour
    // chosen by which sides are present. Two rings offset by one pixel then follow: the
    // lower-right colour shifted down and right, and the upper-left colour on top of it.
    if (r)
        Dot(C, R.Right - 1, R.Top, LR);
    if (t && !r)
        Dot(C, R.Right - 1, R.Top, UL);
    if (b)
        Dot(C, R.Left, R.Bottom - 1, LR);
    if (l && !b)
        Dot(C, R.Left, R.Bottom - 1, UL);
    if (t && !l)
        Dot(C, R.Left, R.Top + 1, LR);
    if (l && !t)
        Dot(C, R.Left + 1, R.Top, LR);
    if (b && !r)
        Dot(C, R.Right - 1, R.Bottom - 2, UL);
    if (r && !b)
        Dot(C, R.Right - 2, R.Bottom - 1, UL);
    DrawSides(C, Rect(R.Left + 1, R.Top + 1, R.Right, R.Bottom), LR, LR, S);
    DrawSides(C, Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1), UL, UL, S);
    // Both rings are measured on a null canvas. Example: R (0,0,10,10) with all sides returns
    // (2,2,8,8).
    return DrawSides(nullptr, DrawSides(nullptr, R, clNone, clNone, S), clNone, clNone, S);
}

TRect TwoPasses(TCanvas* C, TRect R, TColor UL1, TColor LR1, TColor UL2, TColor LR2, TSides S)
{
    // The second ring lies inside the first, and each pair splits into upper-left and lower-right
    // colours.
    return DrawSides(C, DrawSides(C, R, UL1, LR1, S), UL2, LR2, S);
}

}  // namespace

TRect DrawSides(TCanvas* Canvas, TRect R, TColor UL, TColor LR, TSides Sides)
{
    // Lines are placed on the original edges. The shrink below happens whether or not there is a
    // canvas or a clNone colour, so a null canvas yields only the inner rectangle.
    const TRect outer = R;
    if (Canvas) {
        if (UL != clNone) {
            if (HasSide(Sides, sdLeft))
                VLine(Canvas, outer.Left, outer.Top, outer.Bottom, UL);
            if (HasSide(Sides, sdTop))
                HLine(Canvas, outer.Left, outer.Right, outer.Top, UL);
        }
        if (LR != clNone) {
            if (HasSide(Sides, sdRight))
                VLine(Canvas, outer.Right - 1, outer.Top, outer.Bottom, LR);
            if (HasSide(Sides, sdBottom))
                HLine(Canvas, outer.Left, outer.Right, outer.Bottom - 1, LR);
        }
    }
    // Example: R (0,0,20,10) with left and top only returns (1,1,20,10).
    if (HasSide(Sides, sdLeft))
        ++R.Left;
    if (HasSide(Sides, sdTop))
        ++R.Top;
    if (HasSide(Sides, sdRight))
        --R.Right;
    if (HasSide(Sides, sdBottom))
        --R.Bottom;
    return R;
}

TRect DrawBevel(TCanvas* Canvas, TRect R, TColor UL, TColor LR, int Width, TSides Sides)
{
    // Draws Width rings in the same two colours, each inside the last; a Width of 0 or less
    // returns R unchanged.
    for (int i = 0; i < Width; ++i)
        R = DrawSides(Canvas, R, UL, LR, Sides);
    return R;
}

TRect DrawBox(TCanvas* Canvas, TRect R, TColor Color)
{
    return DrawSides(Canvas, R, Color, Color, sdAllSides);
}

TRect DrawBoxCorners(TCanvas* C, TRect R, TColor Color, int N)
{
    // Draws arms of N pixels from each corner along both edges. Min and max clamp them so they
    // stop at the far corner on a small rectangle. Example: R (0,0,10,10) with N 3 puts the
    // top-left arm at x 0 to 2. The result is inset by one on every side, whatever N is.
    HLine(C, R.Left, std::min(R.Right, R.Left + N), R.Top, Color);
    VLine(C, R.Left, R.Top, std::min(R.Bottom, R.Top + N), Color);
    HLine(C, std::max(R.Left, R.Right - N), R.Right, R.Top, Color);
    VLine(C, R.Right - 1, R.Top, std::min(R.Bottom, R.Top + N), Color);
    HLine(C, R.Left, std::min(R.Right, R.Left + N), R.Bottom - 1, Color);
    VLine(C, R.Left, std::max(R.Top, R.Bottom - N), R.Bottom, Color);
    HLine(C, std::max(R.Left, R.Right - N), R.Right, R.Bottom - 1, Color);
    VLine(C, R.Right - 1, std::max(R.Top, R.Bottom - N), R.Bottom, Color);
    R.Inflate(-1, -1);
    return R;
}

TRect DrawFocusBorder(TCanvas* C, TRect R, TColor Color)
{
    // every second pixel, one after each corner; clNone inverts what is
    // there, through the pen (a window's own paint cannot be read back)
    TPen pen;
    pen.Assign(*C->Pen());
    const TPoint penPos = C->PenPos();
    // Inverting uses a one-pixel solid pen in pmNot mode. The caller's pen and pen position are
    // saved above and restored afterwards.
    if (Color == clNone) {
        C->Pen()->SetStyle(psSolid);
        C->Pen()->SetWidth(1);
        C->Pen()->SetMode(pmNot);
    }
    auto dot = [&](int x, int y) {
        if (Color == clNone) {
            C->MoveTo(x, y);
            C->LineTo(x + 1, y);
        } else {
            Dot(C, x, y, Color);
        }
    };
    // Dots start one past each corner and fall on every second pixel. Example: Left 0 and Right 6
    // give dots at x 1, 3 and 5 on the top and bottom rows.
    for (int x = R.Left + 1; x < R.Right; x += 2) {
        dot(x, R.Top);
        dot(x, R.Bottom - 1);
    }
    for (int y = R.Top + 1; y < R.Bottom; y += 2) {
        dot(R.Left, y);
        dot(R.Right - 1, y);
    }
    C->Pen()->Assign(pen);
    C->SetPenPos(penPos);
    R.Inflate(-1, -1);
    return R;
}

TRect DrawRoundedFlatBorder(TCanvas* C, TRect R, TColor Color, TSides S)
{
    const bool l = HasSide(S, sdLeft), t = HasSide(S, sdTop), r = HasSide(S, sdRight), b = HasSide(S, sdBottom);
    // A side is shortened by two pixels at a corner only where the neighbouring side is drawn, and
    // one dot inside that corner cuts it diagonally. A missing neighbour lets the side run to the
    // edge.
    if (l)
        VLine(C, R.Left, R.Top + (t ? 2 : 0), R.Bottom - (b ? 2 : 0), Color);
    if (t)
        HLine(C, R.Left + (l ? 2 : 0), R.Right - (r ? 2 : 0), R.Top, Color);
    if (r)
        VLine(C, R.Right - 1, R.Top + (t ? 2 : 0), R.Bottom - (b ? 2 : 0), Color);
    if (b)
        HLine(C, R.Left + (l ? 2 : 0), R.Right - (r ? 2 : 0), R.Bottom - 1, Color);
    if (l && t)
        Dot(C, R.Left + 1, R.Top + 1, Color);
    if (t && r)
        Dot(C, R.Right - 2, R.Top + 1, Color);
    if (r && b)
        Dot(C, R.Right - 2, R.Bottom - 2, Color);
    if (b && l)
        Dot(C, R.Left + 1, R.Bottom - 2, Color);
    // The returned rectangle is two pixels in on the chosen sides, as for the etched styles.
    return DrawSides(nullptr, DrawSides(nullptr, R, clNone, clNone, S), clNone, clNone, S);
}

TRect DrawCtl3DBorder(TCanvas* C, TRect R, bool Lowered)
{
    return DrawCtl3DBorderSides(C, R, Lowered, sdAllSides);
}

TRect DrawCtl3DBorderSides(TCanvas* C, TRect R, bool Lowered, TSides S)
{
    auto s = ActiveStyleSystemColor;
    // Lowered puts shadow and highlight outside, dark shadow and light inside. Raised uses light
    // and dark shadow outside, highlight and shadow inside. All are mapped through the active
    // style.
    if (Lowered)
        return TwoPasses(C, R, s(clBtnShadow), s(clBtnHighlight), s(cl3DDkShadow), s(cl3DLight), S);
    return TwoPasses(C, R, s(cl3DLight), s(cl3DDkShadow), s(clBtnHighlight), s(clBtnShadow), S);
}

TRect DrawButtonBorder(TCanvas* C, TRect R, bool Lowered)
{
    return DrawButtonBorderSides(C, R, Lowered, sdAllSides);
}

TRect DrawButtonBorderSides(TCanvas* C, TRect R, bool Lowered, TSides S)
{
    // Pressed draws a ring in the button text colour outside and shadow inside; released spreads
    // four system colours over the two rings.
    if (Lowered)
        return TwoPasses(C, R, clBtnText, clBtnText, clBtnShadow, clBtnShadow, S);
    return TwoPasses(C, R, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, S);
}

TRect DrawColorButtonBorder(TCanvas* C, TRect R, TColor Face, bool Lowered)
{
    return DrawColorButtonBorderSides(C, R, Face, Lowered, sdAllSides);
}

TRect DrawColorButtonBorderSides(TCanvas* C, TRect R, TColor Face, bool Lowered, TSides S)
{
    // All four colours are shades derived from Face, so a coloured button gets a border that
    // matches its own face.
    if (Lowered)
        return TwoPasses(C, R, DarkerColor(Face, 100), DarkerColor(Face, 100), DarkerColor(Face, 50),
                         DarkerColor(Face, 50), S);
    return TwoPasses(C, R, LighterColor(Face, 100), DarkerColor(Face, 100), LighterColor(Face, 40),
                     DarkerColor(Face, 50), S);
}

TRect DrawBorder(TCanvas* C, TRect R, TFrameStyleEx Style)
{
    return DrawBorderSides(C, R, Style, sdAllSides);
}

TRect DrawBorderSides(TCanvas* C, TRect R, TFrameStyleEx Style, TSides S)
{
    // the rounded frame has no table entry: it is drawn as a flat one
    const int row = Style == fsFlatRounded ? int(fsFlat) : int(Style);
    const TColor ul = ActiveStyleSystemColor(ULFrameColor[row]), lr = ActiveStyleSystemColor(LRFrameColor[row]);
    // fsNone returns R untouched. Flat-like styles are one ring from the table, fsFlatBold two
    // rings in those colours, and groove and bump are etched.
    switch (Style) {
    case fsNone:
        return R;
    case fsFlat:
    case fsStatus:
    case fsPopup:
    case fsFlatRounded:
        return DrawSides(C, R, ul, lr, S);
    case fsLowered:
    case fsRaised:
        return DrawCtl3DBorderSides(C, R, Style == fsLowered, S);
    case fsButtonDown:
    case fsButtonUp:
        return DrawButtonBorderSides(C, R, Style == fsButtonDown, S);
    case fsFlatBold:
        return DrawBevel(C, R, ul, lr, 2, S);
    case fsGroove:
    case fsBump:
        return Etched(C, R, ul, lr, S);
    }
    // Reached only for a value the switch doesn't name; R is returned as it came.
    return R;
}

TRect DrawColorBorder(TCanvas* C, TRect R, TColor Color, TFrameStyleEx Style)
{
    return DrawColorBorderSides(C, R, Color, Style, sdAllSides);
}

TRect DrawColorBorderSides(TCanvas* C, TRect R, TColor Color, TFrameStyleEx Style, TSides S)
{
    // D and L give darker and lighter shades of Color by the given amount. The styles pair them
    // into one or two rings, as the system-colour version does.
    auto D = [Color](int n) { return DarkerColor(Color, uint8_t(n)); };
    auto L = [Color](int n) { return LighterColor(Color, uint8_t(n)); };
    switch (Style) {
    case fsNone:
        return R;
    case fsFlat:
        return DrawSides(C, R, D(50), D(50), S);
    case fsGroove:
        return Etched(C, R, D(50), L(100), S);
    case fsBump:
    // The rounded style is drawn here as an etched bump.
    case fsFlatRounded:
        return Etched(C, R, L(100), D(50), S);
    case fsLowered:
        return TwoPasses(C, R, D(50), L(100), D(100), L(50), S);
    case fsRaised:
        return TwoPasses(C, R, L(50), D(100), L(100), D(50), S);
    case fsButtonDown:
    case fsButtonUp:
        return DrawColorButtonBorderSides(C, R, Color, Style == fsButtonDown, S);
    case fsStatus:
        return DrawSides(C, R, D(50), L(100), S);
    case fsPopup:
        return DrawSides(C, R, L(100), D(50), S);
    case fsFlatBold:
        return TwoPasses(C, R, D(50), D(50), D(50), D(50), S);
    }
    return R;
}

int FrameStyleThickness(TFrameStyleEx Style, int BevelWidth)
{
    // Gives the pixels a style takes per side. Status and popup take BevelWidth, as
    // DrawInnerOuterBorders draws them that many rings deep. Any style not named takes two.
    switch (Style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return BevelWidth;
    default: return 2;
    }
}

namespace {

void Ring(TCanvas* C, const TRect& R, TColor Color, TSides S)
{
    DrawSides(C, R, Color, Color, S);
}

}  // namespace

TRect DrawInnerOuterBorders(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx BorderOuter, TFrameStyleEx BorderInner,
                            int BorderWidth, TSides BorderSides, int BevelWidth, TColor BorderColor,
                            TColor BorderHighlight, TColor BorderShadow, TColor FlatColor, int FlatColorAdjustment,
                            TColor Color, TColor ParentColor, bool Transparent, bool SoftInnerFlatBorder)
{
    // Packs the separate arguments into a TFcBorderSet in field order.
    return DrawInnerOuterBorders(Canvas, Bounds,
                                 TFcBorderSet{BorderOuter, BorderInner, BorderWidth, BorderSides, BevelWidth,
                                              BorderColor, BorderHighlight, BorderShadow, FlatColor,
                                              FlatColorAdjustment, Color, ParentColor, Transparent,
                                              SoftInnerFlatBorder});
}

TRect DrawInnerOuterBorders(TCanvas* C, const TRect& Bounds, const TFcBorderSet& B)
{
    TRect r = Bounds;
    // The flat colour is adjusted once and used by every flat style, outer and inner.
    const TColor flat = AdjustColor(B.FlatColor, B.FlatColorAdjustment);
    const TSides s = B.BorderSides;
    // 2. the outer border
    switch (B.BorderOuter) {
    case fsFlat:
        r = DrawSides(C, r, flat, flat, s);
        break;
    case fsFlatBold:
        r = DrawBevel(C, r, flat, flat, 2, s);
        break;
    case fsFlatRounded: {
        // band tells whether anything follows inside the rounded frame: a band width or an inner
        // border.
        const bool band = B.BorderWidth > 0 || B.BorderInner != fsNone;
        // When opaque, the outer ring takes the parent colour. The ring inside takes the band
        // colour, or the control colour when nothing follows. The rounded border then paints over
        // both, so the corner pixels it skips show those colours.
        if (!B.Transparent) {
            Ring(C, r, B.ParentColor, s);
            Ring(C, DrawSides(nullptr, r, clNone, clNone, s), band ? B.BorderColor : B.Color, s);
        } else if (band) {
            Ring(C, DrawSides(nullptr, r, clNone, clNone, s), B.BorderColor, s);
        }
        r = DrawRoundedFlatBorder(C, r, flat, s);
        break;
    }
    case fsPopup:
        // Popup puts highlight upper-left and status puts shadow there, each BevelWidth rings
        // deep.
        r = DrawBevel(C, r, B.BorderHighlight, B.BorderShadow, B.BevelWidth, s);
        break;
    case fsStatus:
        r = DrawBevel(C, r, B.BorderShadow, B.BorderHighlight, B.BevelWidth, s);
        break;
    default:
        r = DrawBorderSides(C, r, B.BorderOuter, s);
        break;
    }
    // 3. the band
    if (B.BorderWidth > 0)
        r = DrawBevel(C, r, B.BorderColor, B.BorderColor, B.BorderWidth, s);
    // 4. the inner border
    switch (B.BorderInner) {
    case fsFlat:
        // The soft variant shortens each line by one pixel at both ends, leaving the four corner
        // pixels unpainted. It ignores BorderSides and insets all four sides.
        if (B.SoftInnerFlatBorder) {
            HLine(C, r.Left + 1, r.Right - 1, r.Top, flat);
            HLine(C, r.Left + 1, r.Right - 1, r.Bottom - 1, flat);
            VLine(C, r.Left, r.Top + 1, r.Bottom - 1, flat);
            VLine(C, r.Right - 1, r.Top + 1, r.Bottom - 1, flat);
            r.Inflate(-1, -1);
        } else {
            r = DrawSides(C, r, flat, flat, s);
        }
        break;
    case fsFlatBold:
        r = DrawBevel(C, r, flat, flat, 2, s);
        break;
    case fsFlatRounded: {
        // The rings and the rounded border both start from this rectangle, so the border lies over
        // the rings.
        const TRect start = r;
        if (!B.Transparent) {
            Ring(C, r, B.BorderColor, s);
            Ring(C, DrawSides(nullptr, r, clNone, clNone, s), B.Color, s);
        } else {
            Ring(C, r, B.BorderColor, s);
        }
        r = DrawRoundedFlatBorder(C, start, flat, s);
        break;
    }
    case fsStatus:
        r = DrawBevel(C, r, B.BorderShadow, B.BorderHighlight, B.BevelWidth, s);
        break;
    case fsPopup:
        r = DrawBevel(C, r, B.BorderHighlight, B.BorderShadow, B.BevelWidth, s);
        break;
    default:
        r = DrawBorderSides(C, r, B.BorderInner, s);
        break;
    }
    return r;
}

void DrawFrame(TCanvas* C, int Width, int Height, TFrameStyleEx Style, TColor Color, TColor FrameColor, TSides Sides,
               bool KeepInterior)
{
    const TRect r(0, 0, Width, Height);
    // Unless KeepInterior is set, the two outer pixel rings are first filled with Color on all
    // sides, wiping any earlier frame.
    if (!KeepInterior)
        DrawBevel(C, r, Color, Color, 2, sdAllSides);
    // Flat styles use FrameColor. Other styles use system colours when Color is clWindow and
    // shades of Color otherwise.
    if (Style == fsFlat)
        DrawSides(C, r, FrameColor, FrameColor, Sides);
    else if (Style == fsFlatBold)
        DrawBevel(C, r, FrameColor, FrameColor, 2, Sides);
    else if (Color == clWindow)
        DrawBorderSides(C, r, Style, Sides);
    else
        DrawColorBorderSides(C, r, Color, Style, Sides);
}

void DrawHighlightBox(TCanvas* C, const TRect& R, FcCommon::TGradientDirection Direction, TColor StartColor, TColor StopColor)
{
    // Nothing is drawn without full colour support. The gradient is clipped to the two-pixel ring
    // between R and R shrunk by 2, and the saved DC state restores the clip.
    if (!FullColorSupported)
        return;
    const int saved = C->SaveDC();
    TRect inner = R;
    inner.Inflate(-2, -2);
    C->IntersectClipRect(R);
    C->ExcludeClipRect(inner);
    PaintGradient(C, R, Direction, StartColor, StopColor, 1);
    C->RestoreDC(saved);
}

namespace {

TColor InteriorColor(TFcButtonDisplayState State, bool Focused, const TFcGlyphColors& Co, bool ReadOnly,
                     bool ReadOnlyColorOnFocus)
{
    // Order decides: pressed comes before disabled, disabled before focus. Example: focused and
    // read-only with ReadOnlyColorOnFocus false gives FocusColor, while unfocused and read-only
    // gives ReadOnlyColor.
    if (State == bdsDown)
        return DarkerColor(Co.FocusColor, 20);
    if (State == bdsDisabled)
        return Co.DisabledColor;
    if (Focused)
        return ReadOnly && ReadOnlyColorOnFocus ? Co.ReadOnlyColor : Co.FocusColor;
    return ReadOnly ? Co.ReadOnlyColor : Co.FillColor;
}

}  // namespace

void DrawCheckBox(TCanvas* Canvas, const TRect& R, TCheckBoxState State, TFcButtonDisplayState DisplayState,
                  bool Focused, TFcButtonHotTrackStyle HotTrackStyle, TColor FrameColor, TColor MarkColor,
                  TColor FillColor, TColor FocusColor, TColor DisabledColor, TColor HotTrackStopColor,
                  TColor HotTrackColor, bool ReadOnly, bool ReadOnlyColorOnFocus, TColor ReadOnlyColor)
{
    const TFcGlyphColors c{FrameColor,        MarkColor,     FillColor,    FocusColor, DisabledColor,
                           HotTrackStopColor, HotTrackColor, ReadOnlyColor};
    DrawCheckBox(Canvas, R, State, DisplayState, Focused, HotTrackStyle, c, ReadOnly, ReadOnlyColorOnFocus);
}

void DrawCheckBox(TCanvas* C, const TRect& R, TCheckBoxState State, TFcButtonDisplayState DisplayState, bool Focused,
                  TFcButtonHotTrackStyle HotTrackStyle, const TFcGlyphColors& Co, bool ReadOnly,
                  bool ReadOnlyColorOnFocus)
{
    const bool hot = DisplayState == bdsHot;
    // A hot check box with the frame hot-track style draws its one-pixel box in the hot colour,
    // and the fill goes inside it.
    TColor frame = hot && HotTrackStyle == htsFrame ? Co.HotTrackColor : Co.FrameColor;
    const TRect interior = DrawBox(C, R, frame);
    TColor mark = Co.MarkColor;
    if (DisplayState == bdsDisabled)
        mark = clBtnShadow;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(InteriorColor(DisplayState, Focused, Co, ReadOnly, ReadOnlyColorOnFocus));
    C->FillRect(interior);
    // The check mark is a fixed table of pixel offsets from the interior's top-left corner and is
    // not scaled to R.
    if (State == cbChecked) {
        static const int pts[21][2] = {{2, 4}, {2, 5}, {2, 6}, {3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 5}, {5, 6},
                                       {5, 7}, {6, 4}, {6, 5}, {6, 6}, {7, 3}, {7, 4}, {7, 5}, {8, 2}, {8, 3}, {8, 4}};
        for (const auto& p : pts)
            Dot(C, interior.Left + p[0], interior.Top + p[1], mark);
    } else if (State == cbGrayed) {
        // Grayed fills the interior, shrunk by two pixels, with the mark colour.
        TRect g = interior;
        g.Inflate(-2, -2);
        C->Brush()->SetColor(mark);
        C->FillRect(g);
    }
    // A hot interior style gets a diagonal gradient ring inside the box. Any other hot style gets
    // an extra one-pixel box in the hot colour just inside the frame.
    if (hot && HotTrackStyle == htsInterior)
        DrawHighlightBox(C, interior, gdDiagonalDown, Co.HotTrackColor, Co.HotTrackStopColor);
    else if (hot)
        DrawBox(C, interior, Co.HotTrackColor);
}

namespace {

// The 13 x 13 radio outline: B background, Q/H blends, L light frame, F frame,
// a/b/c inner shading, '.' interior.
const char* const RadioMap[13] = {"BBBQHLFLHQBBB", "BBHFabcbaFHBB", "BHLb.....bLHB", "QFb.......bFQ", "Ha.........aH",
                                  "Lb.........bL", "Fc.........cF", "Lb.........bL", "Ha.........aH", "QFb.......bFQ",
                                  "BHLb.....bLHB", "BBHFabcbaFHBB", "BBBQHLFLHQBBB"};

// Colours for the RadioMap letters; Interior is the fill that the inner shading blends toward.
struct TRadioColors {
    TColor Frame, Light, Back, Half, Quarter, Interior;
};

// The outline pixel by pixel from RadioMap; a hot frame (HotRing) draws
// the ring in the frame colours, thicker at its diagonals.
void DrawRadioOutline(TCanvas* bc, const TRadioColors& k, bool HotRing)
{
    // Each map cell picks its colour by letter, and '.' leaves the interior fill showing.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const char m = RadioMap[y][x];
            switch (m) {
            case 'B': bc->SetPixel(x, y, k.Back); break;
            case 'H': bc->SetPixel(x, y, k.Half); break;
            case 'Q': bc->SetPixel(x, y, k.Quarter); break;
            case 'F': bc->SetPixel(x, y, k.Frame); break;
            case 'L': bc->SetPixel(x, y, k.Light); break;
            case 'a':
                // inner shading
                if (HotRing)
                    bc->SetPixel(x, y, k.Frame);
                else if (FullColorSupported)
                    bc->SetPixel(x, y, BlendColors(k.Frame, k.Interior, 128));
                else
                    bc->SetPixel(x, y, k.Frame);
                break;
            case 'b':
            case 'c':
                if (HotRing)
                    bc->SetPixel(x, y, k.Light);
                else if (FullColorSupported)
                    bc->SetPixel(x, y, BlendColors(k.Frame, k.Interior, m == 'b' ? 80 : 40));
                else if (m == 'b')
                    bc->SetPixel(x, y, RGB(192, 192, 192));
                break;
            default: break;
            }
        }
    // The hot ring then blends the frame colour over two pixels near each corner, on top of what
    // is already drawn, with a heavier weight for the first list.
    if (HotRing) {
        static const int heavy[8][2] = {{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}};
        static const int lightPts[8][2] = {{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}};
        for (const auto& p : heavy)
            bc->SetPixel(p[0], p[1], BlendColors(k.Frame, bc->Pixel(p[0], p[1]), 150));
        for (const auto& p : lightPts)
            bc->SetPixel(p[0], p[1], BlendColors(k.Frame, bc->Pixel(p[0], p[1]), 80));
    }
}

void DrawRadioDot(TCanvas* bc, TColor dot, TColor interior)
{
    bc->Brush()->SetColor(dot);
    // Draws a 3 x 3 block at 5 to 7 with one extra pixel at the middle of each side. The pixels
    // beside those extras are blended toward the interior when full colour is available.
    bc->FillRect(Rect(5, 5, 8, 8));
    for (const auto& p : {TPoint(6, 4), TPoint(4, 6), TPoint(8, 6), TPoint(6, 8)})
        bc->SetPixel(p.X, p.Y, dot);
    const TColor edge = FullColorSupported ? BlendColors(dot, interior, 153) : dot;
    for (const auto& p : {TPoint(5, 4), TPoint(7, 4), TPoint(4, 5), TPoint(8, 5), TPoint(4, 7), TPoint(8, 7),
                          TPoint(5, 8), TPoint(7, 8)})
        bc->SetPixel(p.X, p.Y, edge);
}

}  // namespace

void DrawRadioButton(TCanvas* Canvas, const TRect& R, bool Checked, TFcButtonDisplayState DisplayState, bool Focused,
                     TFcButtonHotTrackStyle HotTrackStyle, TColor FrameColor, TColor DotColor, TColor FillColor,
                     TColor FocusColor, TColor DisabledColor, TColor HotTrackStopColor, TColor HotTrackColor,
                     TColor BackgroundColor, bool Transparent, TColor TransparentKeyColor, bool ReadOnly,
                     bool ReadOnlyColorOnFocus, TColor ReadOnlyColor)
{
    const TFcGlyphColors c{FrameColor,        DotColor,      FillColor,     FocusColor,      DisabledColor,
                           HotTrackStopColor, HotTrackColor, ReadOnlyColor, BackgroundColor, TransparentKeyColor};
    DrawRadioButton(Canvas, R, Checked, DisplayState, Focused, HotTrackStyle, c, Transparent, ReadOnly,
                    ReadOnlyColorOnFocus);
}

void DrawRadioButton(TCanvas* C, const TRect& R, bool Checked, TFcButtonDisplayState DisplayState, bool Focused,
                     TFcButtonHotTrackStyle HotTrackStyle, const TFcGlyphColors& Co, bool Transparent, bool ReadOnly,
                     bool ReadOnlyColorOnFocus)
{
    // the glyph is 13 x 13; a smaller rectangle shows only its part of it
    const int w = R.Width(), h = R.Height();
    // An empty rectangle draws nothing. Otherwise the glyph is built on an off-screen bitmap of
    // R's size at fixed coordinates and copied with one Draw at the end.
    if (w <= 0 || h <= 0)
        return;
    TBitmap b(w, h);
    TCanvas* bc = b.Canvas();
    // the interior colour fills everything
    const TColor interior = ColorToRGB(InteriorColor(DisplayState, Focused, Co, ReadOnly, ReadOnlyColorOnFocus));
    bc->Brush()->SetColor(interior);
    bc->FillRect(Rect(0, 0, w, h));
    const bool hot = DisplayState == bdsHot;
    TRadioColors k;
    k.Interior = interior;
    k.Frame = ColorToRGB(hot && HotTrackStyle == htsFrame ? Co.HotTrackColor : Co.FrameColor);
    k.Light = FullColorSupported ? LighterColor(k.Frame, 10) : k.Frame;
    // hot interior gradient
    if (hot && FullColorSupported && HotTrackStyle == htsInterior) {
        // The gradient covers the whole glyph. Three overlapping rectangles then refill the centre
        // with the interior, so only the ring around it keeps the gradient.
        PaintGradient(bc, Rect(0, 0, 13, 13), gdDiagonalDown, Co.HotTrackColor, Co.HotTrackStopColor, 1);
        bc->Brush()->SetColor(interior);
        bc->FillRect(Rect(4, 4, 9, 9));
        bc->FillRect(Rect(5, 3, 8, 10));
        bc->FillRect(Rect(3, 5, 10, 8));
    }
    // With Transparent, background cells get the key colour so they drop out when drawn. On full
    // colour, Half and Quarter blend toward the real background colour; otherwise they fall back
    // to the key or frame colour.
    k.Back = Transparent ? Co.TransparentKeyColor : ColorToRGB(Co.BackgroundColor);
    k.Half = FullColorSupported ? BlendColors(k.Frame, Co.BackgroundColor, 128) : (Transparent ? k.Back : k.Frame);
    k.Quarter = FullColorSupported ? BlendColors(k.Frame, Co.BackgroundColor, 40) : k.Back;
    // The heavier hot ring is drawn only with full colour; without it a hot frame shows just in
    // the frame colour.
    DrawRadioOutline(bc, k, hot && FullColorSupported && HotTrackStyle == htsFrame);
    if (Checked)
        DrawRadioDot(bc, ColorToRGB(DisplayState == bdsDisabled ? clBtnShadow : Co.MarkColor), interior);
    if (Transparent) {
        // Fixed mode makes the bitmap use TransparentKeyColor instead of a colour taken from its
        // own pixels.
        b.SetTransparentColor(Co.TransparentKeyColor);
        b.SetTransparentMode(tmFixed);
        b.SetTransparent(true);
    }
    C->Draw(R.Left, R.Top, &b);
}

void DrawDropDownArrow(TCanvas* C, const TRect& R, TFcUIStyle UIStyle, bool, bool Enabled)
{
    (void)UIStyle;  // the running system (NT 10.0) decides the shape
    const TFcUIStyle style = uiWindows10;
    const TColor oldBrush = C->Brush()->Color();
    // Enabled arrows are black unless the current brush is too close to black, in which case they
    // use cl3DDkShadow. Disabled arrows use clBtnShadow.
    TColor color = clBlack;
    if (!Enabled)
        color = clBtnShadow;
    else if (ColorsTooClose(oldBrush, clBlack))
        color = cl3DDkShadow;
    const int x = R.Left + R.Width() / 2;
    // Even heights move the centre up one. Example: Top 0 with Height 10 gives y 4, and Height 9
    // also gives y 4.
    const int y = R.Top + R.Height() / 2 - (R.Height() % 2 == 0 ? 1 : 0);
    // With the pen cleared, only the brush fills the polygon. Afterwards the brush colour is
    // restored and the pen style set to solid.
    C->Pen()->SetStyle(psClear);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(color);
    if (style == uiWindows10)
        C->Polygon({{x, y + 3}, {x - 3, y - 1}, {x - 3, y - 3}, {x, y + 1}, {x + 4, y - 2}, {x + 5, y - 2}, {x + 1, y + 3}});
    C->Pen()->SetStyle(psSolid);
    C->Brush()->SetColor(oldBrush);
}

void InvalidateWindowFrame(TControl* Window, const TRect& R)
{
    // Nothing happens for a missing or hidden window or an empty rectangle. Otherwise the whole
    // window is invalidated, not just R.
    if (!Window || !Window->Showing() || R.IsEmpty())
        return;
    Window->Invalidate();
}

void InvalidateControls(TWinControl* Container)
{
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* c = Container->Controls(i);
        // Only transparent children are invalidated.
        if (c->Transparent())
            c->Invalidate();
    }
}

int DrawString(TCanvas* Canvas, const QString& Text, TRect& R, unsigned Flags)
{
    // Returns what the canvas's DrawText returns; R is passed to it by reference.
    return Canvas->DrawText(Text, R, Flags);
}

void DrawStringCentered(TCanvas* Canvas, const QString& Text, const TRect& R)
{
    // Works on a copy because DrawText takes the rectangle by reference.
    TRect r = R;
    Canvas->DrawText(Text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TextRectAligned(TCanvas* Canvas, const TRect& R, int X, int Y, const QString& Text, unsigned TextAlign)
{
    const int w = Canvas->TextWidth(Text);
    // X is the anchor point. Centre is tested first against the whole mask, so a value carrying
    // the centre flag is never taken as right-aligned. Example: text width 40 at X 100 starts at
    // 80 when centred and at 60 when right-aligned.
    if ((TextAlign & TA_CENTER) == TA_CENTER)
        X -= w / 2;
    else if (TextAlign & TA_RIGHT)
        X -= w;
    Canvas->TextRect(R, X, Y, Text);
}
