/*
 * Drawing and picture helpers shared by the components. They cover a fixed table of named colours
 * with lookups and text conversion, and rectangle helpers that mirror edges on right-to-left
 * canvases. They also draw cell graphics such as data bars and status indicators, centre, tile,
 * smoothly resize and rotate bitmaps, and read and write pictures as bytes or files. Picture-level
 * functions turn the picture's graphic into a local TBitmap and work on that; resize and rotate
 * assign the result back. Storage picks the encoding from a TrGraphicType, which the file
 * functions take from the extension, and reading checks that content and extension agree.
 */
#include "components/base/rpictool.h"

#include "platform/ui/PictureCodec.h"
#include "platform/print/MetafilePicture.h"

#include <algorithm>

#include "components/base/rDialogsEx.h"
#include "components/base/rdlg.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"
#include "resources/ImprovedTexts.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace {

// Halves go to the even neighbour, as everywhere in the drawing code.
int RoundEven(double V)
{
    // std::nearbyint follows the current floating-point rounding mode; with the default mode 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(V));
}

// Indices 0 to 15 are the base colours, 16 to 19 the extra ones and 20 the Custom entry holding
// clNone; GetColorList's filters depend on this order.
const TColorDef ColorTable[ColorsDefCount] = {
    {0x000000, QStringLiteral("Black"), QStringLiteral("Black")},
    {0x000080, QStringLiteral("Maroon"), QStringLiteral("Maroon")},
    {0x008000, QStringLiteral("Green"), QStringLiteral("Green")},
    {0x008080, QStringLiteral("Olive"), QStringLiteral("Olive")},
    {0x800000, QStringLiteral("Navy"), QStringLiteral("Navy")},
    {0x800080, QStringLiteral("Purple"), QStringLiteral("Purple")},
    {0x808000, QStringLiteral("Teal"), QStringLiteral("Teal")},
    {0x808080, QStringLiteral("Gray"), QStringLiteral("Gray")},
    {0xC0C0C0, QStringLiteral("Silver"), QStringLiteral("Silver")},
    {0x0000FF, QStringLiteral("Red"), QStringLiteral("Red")},
    {0x00FF00, QStringLiteral("Lime"), QStringLiteral("Lime")},
    {0x00FFFF, QStringLiteral("Yellow"), QStringLiteral("Yellow")},
    {0xFF0000, QStringLiteral("Blue"), QStringLiteral("Blue")},
    {0xFF00FF, QStringLiteral("Fuchsia"), QStringLiteral("Fuchsia")},
    {0xFFFF00, QStringLiteral("Aqua"), QStringLiteral("Aqua")},
    {0xFFFFFF, QStringLiteral("White"), QStringLiteral("White")},
    {0xC0DCC0, QStringLiteral("MoneyGreen"), QStringLiteral("Money Green")},
    {0xF0CAA6, QStringLiteral("SkyBlue"), QStringLiteral("Sky Blue")},
    {0xF0FBFF, QStringLiteral("Cream"), QStringLiteral("Cream")},
    {0xA4A0A0, QStringLiteral("MedGray"), QStringLiteral("Med Gray")},
    {clNone, QStringLiteral("Custom..."), QStringLiteral("Custom...")},
};

QString FormatS(const QString& Text, const QString& Arg)
{
    QString r = Text;
    // Every %s is replaced, not only the first, so a text with two markers gets the argument
    // twice.
    return r.replace(QStringLiteral("%s"), Arg);
}

}  // namespace

QString GraphicTypeLabel(TrGraphicType T)
{
    // The unsigned cast also sends negative values past the bound, so any type outside 0..6 yields
    // an empty string.
    return unsigned(T) < 7 ? imptxt::GraphicTypeLabels[T] : QString();
}

// ---- colour table ---------------------------------------------------------------------

const TColorDef& ColorsDefArr(int Index)
{
    // Index must lie in 0..ColorsDefCount-1; unlike GetColorValue and GetColorName, it is used as
    // given.
    return ColorTable[Index];
}

int GetColorList(TStringList* Strings, bool AddExtra, bool AddCustom, bool UseDisplayNames)
{
    Strings->Clear();
    for (int i = 0; i < ColorsDefCount; ++i) {
        // Skipped entries leave gaps, so each string's object is the table index, not its list
        // position; with both flags false the list holds the 16 base colours.
        if ((i >= 16 && i <= 19 && !AddExtra) || (i == 20 && !AddCustom))
            continue;
        Strings->AddObject(UseDisplayNames ? ColorTable[i].DisplayName : ColorTable[i].Name,
                           reinterpret_cast<void*>(intptr_t(i)));
    }
    return Strings->Count();
}

TColor GetColorValue(int Index)
{
    return Index >= 0 && Index < ColorsDefCount ? ColorTable[Index].Value : clNone;
}

QString GetColorName(int Index, bool UseDisplayName)
{
    if (Index < 0 || Index >= ColorsDefCount)
        return QString();
    return UseDisplayName ? ColorTable[Index].DisplayName : ColorTable[Index].Name;
}

int GetColorIdx(TColor Color)
{
    // Values are compared as given, without ColorToRGB, so a system colour constant only matches
    // an entry holding that same constant.
    for (int i = 0; i < ColorsDefCount; ++i)
        if (ColorTable[i].Value == Color)
            return i;
    return -1;
}

int GetColorIdx(const QString& Name)
{
    // Either name matches, ignoring case, so "moneygreen" and "Money Green" both give 16.
    for (int i = 0; i < ColorsDefCount; ++i)
        if (ColorTable[i].Name.compare(Name, Qt::CaseInsensitive) == 0
            || ColorTable[i].DisplayName.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ColorToString(TColor Color, bool UseDisplayName)
{
    const int i = GetColorIdx(Color);
    if (i >= 0)
        return GetColorName(i, UseDisplayName);
    // A colour not in the table becomes "$" and eight upper-case hex digits of its RGB value, e.g.
    // 0x123456 gives "$00123456", which StringToColor reads back.
    return QStringLiteral("$") + QStringLiteral("%1").arg(uint32_t(ColorToRGB(Color)), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& Text)
{
    const int i = GetColorIdx(Text);
    if (i >= 0)
        return ColorTable[i].Value;
    const QString t = Text.trimmed();
    bool ok = false;
    // Names are tried first; then "$" introduces hex and anything else is decimal, so "$FF" and
    // "255" both give 255. Text that parses as neither gives clNone.
    const qlonglong v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    return ok ? TColor(v) : clNone;
}

bool IsSameColor(TColor Color1, TColor Color2, int Similarity)
{
    const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    const int64_t dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    // distance in percent of the largest, sqrt(195075), compared in squares to stay exact
    const int64_t limit = 100 - Similarity;
    // Example: Similarity 90 gives limit 10; a difference of 20 in each channel squares to 1200,
    // and 1200*10000 = 12,000,000 is under 100*195075 = 19,507,500, so the colours count as the
    // same. Similarity 100 or more makes the limit 0 or below, and the result is false even for
    // equal colours.
    return limit > 0 && (dr * dr + dg * dg + db * db) * 10000 < limit * limit * 195075;
}

void FontGetRotated(TFont* Font, int Angle)
{
    Font->SetOrientation(Angle);
}

// ---- reading order --------------------------------------------------------------------

void BiDi_ModifyRect(TCanvas* Canvas, TRect& Rect)
{
    // On a right-to-left canvas Left and Right trade places, so the result may have Left > Right;
    // the drawers below reorder it with Ordered.
    if (Canvas && Canvas->CanvasOrientation() == coRightToLeft)
        std::swap(Rect.Left, Rect.Right);
}

namespace {

// The frame drawers take a rectangle whose edges are in order, whichever way
// the surface counts.
TRect Ordered(TRect R)
{
    if (R.Left > R.Right)
        std::swap(R.Left, R.Right);
    return R;
}

}  // namespace

void BiDi_FrameRect(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    TRect r = Rect;
    BiDi_ModifyRect(Canvas, r);
    // clNone keeps the canvas's current brush colour for the frame; a given colour stays set on
    // the brush afterwards.
    if (Color != clNone)
        Canvas->Brush()->SetColor(Color);
    Canvas->FrameRect(Ordered(r));
}

void BiDi_DrawFocusRect(TCanvas* Canvas, const TRect& Rect)
{
    TRect r = Rect;
    BiDi_ModifyRect(Canvas, r);
    Canvas->DrawFocusRect(Ordered(r));
}

// ---- gradients and geometry -------------------------------------------------------------

void DrawGradient(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, bool Vertical, int)
{
    Canvas->GradientFill(Rect, StartColor, EndColor, Vertical ? gdVertical : gdHorizontal);
}

void DrawGradientH(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor)
{
    DrawGradient(Canvas, Rect, StartColor, EndColor, false, 100);
}

void MakeSquare(TRect& Rect)
{
    // The longer side shrinks to the shorter one and is centred: a 10x4 rectangle at left 0
    // becomes 4x4 at left 3. At most one branch changes anything.
    if (Rect.Height() < Rect.Width()) {
        Rect.Left += (Rect.Width() - Rect.Height()) / 2;
        Rect.Right = Rect.Left + Rect.Height();
    }
    if (Rect.Width() < Rect.Height()) {
        Rect.Top += (Rect.Height() - Rect.Width()) / 2;
        Rect.Bottom = Rect.Top + Rect.Width();
    }
}

void AnimateResize(TControl* Control, const TRect& TargetRect)
{
    const TRect s = Control->BoundsRect();
    for (int i = 1; i <= 10; ++i) {
        // Each of the ten steps moves every edge a tenth of the way from the start, so step 10
        // lands exactly on the target; a left edge going from 0 to 25 passes 2, 5, 8, 10, 12 and
        // so on.
        auto edge = [i](int a, int b) { return RoundEven(a + (b - a) / 10.0 * i); };
        Control->SetBoundsRect(Rect(edge(s.Left, TargetRect.Left), edge(s.Top, TargetRect.Top),
                                    edge(s.Right, TargetRect.Right), edge(s.Bottom, TargetRect.Bottom)));
        // Update repaints the control at each step, so the intermediate sizes appear before the
        // pause.
        Control->Update();
        Sleep(10);
    }
}

// ---- cell graphics ----------------------------------------------------------------------

double DrawDataBar(TCanvas* Canvas, TRect Rect, TColor BarColor, double Value, double MinValue, double MaxValue,
                   TColor EndColor)
{
    if (BarColor == clNone)
        BarColor = clSkyBlue;
    if (EndColor == clNone)
        EndColor = clWhite;
    // An inverted range collapses to MinValue and an empty range gives fraction 0, so nothing is
    // drawn. Example: Value 30 in 0..120 gives 0.25, which is also the return value.
    if (MaxValue < MinValue)
        MaxValue = MinValue;
    Value = std::clamp(Value, MinValue, MaxValue);
    const double fraction = MinValue == MaxValue ? 0 : (Value - MinValue) / (MaxValue - MinValue);
    if (fraction > 0) {
        // The bar sits inside a one-pixel margin and its width is taken after that shrink: a
        // 42-wide cell at 0.25 gives 40*0.25 = 10 pixels.
        Rect.Inflate(-1, -1);
        Rect.Right = Rect.Left + RoundEven(Rect.Width() * fraction);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(BarColor);
        if (BarColor == EndColor)
            Canvas->FillRect(Rect);
        else {
            DrawGradientH(Canvas, Rect, BarColor, EndColor);
            // With a gradient the bar is outlined in BarColor, while the fill runs towards
            // EndColor at its right end.
            BiDi_FrameRect(Canvas, Rect, BarColor);
        }
    }
    return fraction;
}

void DrawStatusBar(TCanvas* Canvas, TRect Rect, int Position, int Count, int Style, TColor EmptyColor, TColor FillColor)
{
    // Position is held to 0..Count, and to 0 for a negative Count; with Count 0 or less only the
    // brush style changes.
    Position = std::clamp(Position, 0, std::max(Count, 0));
    if (EmptyColor == clNone)
        EmptyColor = clSilver;
    if (FillColor == clNone)
        FillColor = clTeal;
    Rect.Inflate(-1, -1);
    const int W = Rect.Width(), H = Rect.Height();
    TBrush* brush = Canvas->Brush();
    brush->SetStyle(bsSolid);
    if (Count > 0) {
        Canvas->Pen()->SetColor(EmptyColor);
        if (Style == sbtProgressBar) {
            // Example: inner width 100 and Position 3 of 8 split at Left + 37.5, which rounds to
            // 38.
            const int split = Rect.Left + RoundEven(double(W) * Position / Count);
            brush->SetColor(FillColor);
            Canvas->FillRect(::Rect(Rect.Left, Rect.Top, split, Rect.Bottom));
            brush->SetColor(EmptyColor);
            Canvas->FillRect(::Rect(split, Rect.Top, Rect.Right, Rect.Bottom));
            Canvas->FrameRect(Rect);
        } else if (Style == sbtPie) {
            TRect sq = Rect;
            MakeSquare(sq);
            // The empty disc is drawn only when the pie is not full, then the filled part over it:
            // a full circle at Position == Count, a sector in between, nothing more at 0.
            if (Position < Count) {
                brush->SetColor(EmptyColor);
                Canvas->Ellipse(sq);
            }
            brush->SetColor(FillColor);
            if (Position == Count)
                Canvas->Ellipse(sq);
            else if (Position > 0) {
                const double r = sq.Width() / 2.0;
                const int cx = sq.Left + sq.Width() / 2, cy = sq.Top + sq.Height() / 2;
                // The angle starts at minus 90 degrees, 12 o'clock; Position 1 of 4 gives angle 0,
                // the point on the right edge at centre height.
                const double a = 2 * M_PI * Position / Count - M_PI / 2;
                // The pie runs clockwise on screen: from the end point back to 12 o'clock.
                Canvas->Pie(sq.Left, sq.Top, sq.Right, sq.Bottom, cx + RoundEven(r * std::cos(a)),
                            cy + RoundEven(r * std::sin(a)), cx, sq.Top);
            }
        } else {
            const TRect inner = Rect;
            for (int i = 1; i <= Count; ++i) {
                brush->SetColor(i <= Position ? FillColor : EmptyColor);
                TRect s = inner;
                s.Inflate(-1, -1);
                // Each item gets an integer slot of W / Count pixels and the first Position slots
                // are filled; with W 100 and Count 3 the slots are 33 wide and the last pixel
                // column is not covered.
                s.Left = inner.Left + (W / Count) * (i - 1) + 1;
                s.Right = inner.Left + (W / Count) * i - 2;
                switch (Style) {
                case sbtDots:
                    Canvas->FillRect(s);
                    break;
                case sbtCircles:
                    // Circles take one pixel more on the right before MakeSquare centres them in
                    // their slot.
                    s.Right = inner.Left + (W / Count) * i - 1;
                    MakeSquare(s);
                    Canvas->Ellipse(s);
                    break;
                case sbtEllipses:
                    Canvas->Ellipse(s);
                    break;
                case sbtSignalStrength:
                    // Signal bars are 2 pixels wide on a 3-pixel pitch, centred as a group, and
                    // rise from the bottom: with height 20 and Count 4, bar i is 5*i tall.
                    s.Left = inner.Left + (W - 3 * Count) / 2 + 3 * (i - 1);
                    s.Right = s.Left + 2;
                    s.Bottom = inner.Bottom;
                    s.Top = s.Bottom - H * i / Count;
                    Canvas->FillRect(s);
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Every path ends with a clear brush, whatever style the caller had set.
    brush->SetStyle(bsClear);
}

// ---- bitmaps and pictures ----------------------------------------------------------------

void GetBitmapFromPicture(TBitmap* Bitmap, const TPicture* Picture)
{
    Bitmap->Assign(Picture->Graphic());
}

void ConvertBmpToIco(const TBitmap* Bitmap, TIcon* Icon, int Size)
{
    if (!Icon || Size <= 0)
        return;
    // The icon starts from a square in the button face colour with the bitmap centred on it, not
    // scaled, so a bitmap larger than Size shows only its centre.
    TBitmap square(Size, Size);
    square.Canvas()->Brush()->SetColor(clBtnFace);
    square.Canvas()->FillRect(Rect(0, 0, Size, Size));
    if (Bitmap && !Bitmap->Empty())
        DrawBmpCenter(square.Canvas(), Rect(0, 0, Size, Size), Bitmap);
    // the mask is the transparent colour: the bottom-left pixel, the button face
    const TColor face = square.Pixel(0, Size - 1);
    Icon->Assign(&square);
    Icon->Mask(face);
}

void DrawBmpCenter(TCanvas* Canvas, const TRect& Rect, const TBitmap* Bitmap, bool Stretch)
{
    // Empty bitmaps and rectangles under 3 pixels in width or height draw nothing.
    if (!Bitmap || Bitmap->Width() == 0 || Rect.Width() < 3 || Rect.Height() < 3)
        return;
    if (Stretch) {
        Canvas->StretchDraw(Rect, Bitmap);
        return;
    }
    // Example: a 40x40 bitmap in a 20x30 rectangle at 0,0 gives w 20, h 30, x 0, y 0 and source
    // offsets 10 and 5, so the middle 20x30 of the bitmap is drawn.
    const int w = std::min(Bitmap->Width(), Rect.Width()), h = std::min(Bitmap->Height(), Rect.Height());
    const int x = std::max(Rect.Left + (Rect.Width() - Bitmap->Width()) / 2, Rect.Left);
    const int y = std::max(Rect.Top + (Rect.Height() - Bitmap->Height()) / 2, Rect.Top);
    const int sx = std::max((Bitmap->Width() - w) / 2, 0), sy = std::max((Bitmap->Height() - h) / 2, 0);
    if (w == Bitmap->Width() && h == Bitmap->Height()) {
        Canvas->Draw(x, y, Bitmap);
        return;
    }
    // A bitmap larger than the rectangle shows its centre: draw it shifted, clipped to the drawn part.
    const int saved = Canvas->SaveDC();
    Canvas->IntersectClipRect(Bounds(x, y, w, h));
    Canvas->Draw(x - sx, y - sy, Bitmap);
    // SaveDC and RestoreDC put the caller's clipping region back as it was.
    Canvas->RestoreDC(saved);
}

void DrawBmpAlign(TCanvas* Canvas, TRect Rect, const TBitmap* Bitmap, int Margin, TAlignment Alignment)
{
    // Only a bitmap that fits with a margin on each side moves: the rectangle shrinks to the
    // bitmap plus two margins at the chosen edge, and centring in it leaves Margin pixels to that
    // edge. Centred alignment and larger bitmaps stay centred in the full rectangle.
    if (Bitmap->Width() < Rect.Width() - 2 * Margin) {
        if (Alignment == taLeftJustify)
            Rect.Right = Rect.Left + Bitmap->Width() + 2 * Margin;
        else if (Alignment == taRightJustify)
            Rect.Left = Rect.Right - Bitmap->Width() - 2 * Margin;
    }
    DrawBmpCenter(Canvas, Rect, Bitmap);
}

void DrawPictureCenter(TCanvas* Canvas, const TRect& Rect, const TPicture* Picture, bool Transparent, bool Stretch)
{
    if (!Picture || Picture->Width() == 0)
        return;
    TBitmap bmp;
    GetBitmapFromPicture(&bmp, Picture);
    // The flag is set on the local bitmap, not on Picture.
    bmp.SetTransparent(Transparent);
    DrawBmpCenter(Canvas, Rect, &bmp, Stretch);
}

void DrawBmpTiles(TCanvas* Canvas, const TRect& Rect, const TBitmap* Bitmap)
{
    if (!Bitmap || Bitmap->Width() == 0 || Bitmap->Height() == 0)
        return;
    // One extra column and row cover the remainder; tiles run past the right and bottom edges, as
    // nothing here clips them.
    const int cols = Rect.Width() / Bitmap->Width() + 1, rows = Rect.Height() / Bitmap->Height() + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            Canvas->Draw(Rect.Left + c * Bitmap->Width(), Rect.Top + r * Bitmap->Height(), Bitmap);
}

void DrawPictureTiles(TCanvas* Canvas, const TRect& Rect, const TPicture* Picture, bool Transparent)
{
    if (!Picture || Picture->Width() == 0)
        return;
    TBitmap bmp;
    GetBitmapFromPicture(&bmp, Picture);
    bmp.SetTransparent(Transparent);
    DrawBmpTiles(Canvas, Rect, &bmp);
}

void SmoothResizeBitmap(TBitmap* Bitmap, int Width, int Height, bool Enlarge)
{
    const int ow = Bitmap->Width(), oh = Bitmap->Height();
    if (ow == 0 || oh == 0)
        return;
    int nw = ow;
    // Without Enlarge the width only shrinks; Width 0 keeps it, and the height follows the aspect
    // ratio.
    if (Width > 0 && (Enlarge || Width < ow))
        nw = Width;
    int nh = MulDiv(nw, oh, ow);
    // Height wins when it is below the computed one, or when only Height is given with Enlarge;
    // the width is then recomputed. Example: 200x100 with Width 100 and Height 40 gives 100x50,
    // then 80x40.
    if (Height > 0 && (Height < nh || (Width == 0 && Enlarge))) {
        nh = Height;
        nw = MulDiv(Height, ow, oh);
    }
    // Nothing is done when the new width equals the old one, whatever the height.
    if (nw == ow)
        return;
    TBitmap target(nw, nh);
    SmoothResizeToBitmap(Bitmap, &target);
    Bitmap->Assign(&target);
}

void SmoothResizeToBitmap(TBitmap* Source, TBitmap* Target)
{
    Source->SetPixelFormat(pf24bit);
    Target->SetPixelFormat(pf24bit);
    const int sw = Source->Width(), sh = Source->Height(), tw = Target->Width(), th = Target->Height();
    if (sw == tw && sh == th) {
        Target->Assign(Source);
        return;
    }
    if (sw == 0 || sh == 0 || tw == 0 || th == 0)
        return;
    // Steps are 16.16 fixed point: 101 source pixels onto 50 give stepX = 100*65536/50 = 131072,
    // two source pixels per target pixel. The high 16 bits of x*stepX select the column and the
    // low 16 bits give the fraction.
    const int stepX = MulDiv(sw - 1, 65536, tw), stepY = MulDiv(sh - 1, 65536, th);
    for (int y = 0; y < th; ++y) {
        const int py = y * stepY, r0 = py >> 16, fy = py & 0xFFFF;
        // On the last row or column the second neighbour is the same pixel, so reads never pass
        // the edge.
        const int r1 = r0 >= sh - 1 ? r0 : r0 + 1;
        const uint32_t* s0 = Source->ScanLine(r0);
        const uint32_t* s1 = Source->ScanLine(r1);
        uint32_t* t = Target->ScanLine(y);
        for (int x = 0; x < tw; ++x) {
            const int px = x * stepX, c0 = px >> 16, fx = px & 0xFFFF;
            const int c1 = std::min(c0 + 1, sw - 1);
            // The four weights are the bilinear products of the fractions, scaled to about 65536,
            // so each channel is a weighted mean shifted back by 16 bits; the clamp keeps rounding
            // drift within 0..255.
            const int64_t w11 = MulDiv(fx, fy + 1, 65536), w01 = MulDiv(fx, 65536 - fy, 65536);
            const int64_t w00 = 65536 - fy - w01, w10 = fy + 1 - w11;
            // alpha is interpolated like the colours, so a mask survives (opaque stays opaque)
            uint32_t out = 0;
            for (int shift = 0; shift <= 24; shift += 8) {
                auto ch = [shift](uint32_t p) { return int64_t((p >> shift) & 0xFF); };
                const int64_t v = (w00 * ch(s0[c0]) + w01 * ch(s0[c1]) + w10 * ch(s1[c0]) + w11 * ch(s1[c1])) >> 16;
                out |= uint32_t(std::clamp<int64_t>(v, 0, 255)) << shift;
            }
            t[x] = out;
        }
    }
}

void SmoothResizePicture(TPicture* Picture, int Width, int Height, bool Enlarge)
{
    TBitmap bmp;
    GetBitmapFromPicture(&bmp, Picture);
    bmp.SetTransparent(true);
    SmoothResizeBitmap(&bmp, Width, Height, Enlarge);
    Picture->AssignBitmap(&bmp);
}

void RotateToBitmap(const TBitmap* Source, TBitmap* Target, double Degrees)
{
    const double a = Degrees * M_PI / 180, s = std::sin(a), c = std::cos(a);
    const int W = Source->Width(), H = Source->Height();
    // The target is the bounding box of the rotated corners and the origin, which minX and minY
    // include by starting at 0. Example: a 10x5 bitmap at 90 degrees gives corners (0,9), (-4,0)
    // and (-4,9), so the target is 5x10.
    const TPoint corners[3] = {{W - 1, 0}, {0, H - 1}, {W - 1, H - 1}};
    int minX = 0, minY = 0, maxX = INT32_MIN, maxY = INT32_MIN;
    for (const TPoint& p : corners) {
        const int x = RoundEven(c * p.X - s * p.Y), y = RoundEven(s * p.X + c * p.Y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    const int tw = maxX - minX + 1, th = maxY - minY + 1;
    TBitmap out(tw, th);
    for (int row = 0; row < th; ++row) {
        uint32_t* t = out.ScanLine(row);
        for (int col = 0; col < tw; ++col) {
            // Each target pixel is mapped back by the inverse rotation to one nearest source
            // pixel, with no smoothing; points outside the source get 0xFFFFFFFF.
            const int sx = RoundEven(c * (minX + col) + s * (minY + row));
            const int sy = RoundEven(c * (minY + row) - s * (minX + col));
            t[col] = sx >= 0 && sx < W && sy >= 0 && sy < H ? const_cast<TBitmap*>(Source)->ScanLine(sy)[sx] : 0xFFFFFFFFu;
        }
    }
    Target->Assign(&out);
}

void RotateBitmap(TBitmap* Bitmap, double Degrees)
{
    TBitmap copy(*Bitmap);
    RotateToBitmap(&copy, Bitmap, Degrees);
}

void RotatePicture(TPicture* Picture, double Degrees)
{
    if (Picture->Width() == 0)
        return;
    TBitmap bmp;
    GetBitmapFromPicture(&bmp, Picture);
    RotateBitmap(&bmp, Degrees);
    Picture->AssignBitmap(&bmp);
}

void BitmapChangeColor(const TBitmap* Source, TBitmap* Target, TColor NewColor, TColor OldColor)
{
    Target->Assign(Source);
    // A new colour that resolves to clWhite is replaced by 0xDCDCDC, so this function never paints
    // white.
    if (ColorToRGB(NewColor) == clWhite)
        NewColor = 0xDCDCDC;
    const TColor oldRgb = ColorToRGB(OldColor);
    for (int y = 0; y < Target->Height(); ++y)
        for (int x = 0; x < Target->Width(); ++x)
            if (Target->Pixel(x, y) == oldRgb)
                Target->SetPixel(x, y, NewColor);
}

// ---- picture storage ----------------------------------------------------------------------

TrGraphicType GetFileTypeFromFileName(const QString& FileName)
{
    // Case is ignored, so "A.JPEG" gives gtJPG; any other suffix, or none, gives gtOther.
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return gtBMP;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return gtJPG;
    if (ext == QLatin1String("png"))
        return gtPNG;
    if (ext == QLatin1String("emf"))
        return gtEMF;
    return gtOther;
}

QString GetFileTypeExtension(TrGraphicType GraphicType)
{
    switch (GraphicType) {
    case gtBMP:
        return QStringLiteral(".bmp");
    case gtJPG:
        return QStringLiteral(".jpg");
    case gtPNG:
        return QStringLiteral(".png");
    case gtEMF:
        return QStringLiteral(".emf");
    default:
        return QString();
    }
}

QString GetFileTypeFilterList(bool AllFormatsFirst)
{
    // The filters are joined with '|' in the order BMP, JPEG, PNG, and SaveDlg_PictureToFile picks
    // a filter by its position in this list.
    const QString list = imptxt::FilterBitmaps + QLatin1Char('|') + imptxt::FilterJpeg + QLatin1Char('|') + imptxt::FilterPng;
    return AllFormatsFirst ? imptxt::FilterAllGraphics + QLatin1Char('|') + list : list;
}

namespace {

// The picture's format as the codec read it: the kinds we store.
TrGraphicType TypeOfFormat(const QString& Format)
{
    // Metafiles and any other format map to gtOther, which ReadPictureFromBytes treats as an
    // error.
    if (Format == QLatin1String("BMP"))
        return gtBMP;
    if (Format == QLatin1String("JPEG") || Format == QLatin1String("JPG"))
        return gtJPG;
    if (Format == QLatin1String("PNG"))
        return gtPNG;
    return gtOther;
}

// Bytes as the stored kind wants them: JPEG with its quality, PNG, the
// picture's own format for the metafile and other kinds, else BMP.
QByteArray EncodePicture(const TPicture* Picture, TrGraphicType GraphicType, int JpegQuality)
{
    const TBitmap* bmp = Picture->Graphic();
    if (!bmp || bmp->Empty())
        return QByteArray();
    if (GraphicType == gtEMF || GraphicType == gtOther) {
        // A JPEG writes itself as it was read, not compressed once more.
        if (TypeOfFormat(Picture->Format()) == gtJPG)
            return EncodePicture(Picture, gtJPG, JpegQuality);
        // A format that has no writer here leaves the bytes empty: a bitmap then.
        const QByteArray own = Picture->Format().toLatin1();
        const QByteArray data = own.isEmpty() ? QByteArray() : EncodeBitmapData(bmp, own.constData(), -1);
        return data.isEmpty() ? bmp->SaveToData("BMP") : data;
    }
    if (GraphicType == gtJPG) {
        // at full quality a JPEG that was read and not changed keeps its bytes
        if (JpegQuality >= 100)
            if (const QByteArray own = Picture->SourceData(); !own.isEmpty())
                return own;
        TBitmap copy(*bmp);
        copy.SetPixelFormat(pf24bit);
        // The quality is held to 0..100 before encoding.
        return EncodeBitmapData(&copy, "JPG", std::clamp(JpegQuality, 0, 100));
    }
    if (GraphicType == gtPNG)
        return bmp->SaveToData("PNG");
    return bmp->SaveToData("BMP");
}

// Qt reads no metafile: LibreOffice draws it into a bitmap. The picture is
// still called a metafile, so that saving it keeps the picture's own format.
void LoadMetafile(const QByteArray& Data, TPicture* Picture)
{
    Picture->LoadFromData(MetafileToPng(Data));
}

// An image format's name as an extension would give it ("jpg" is "jpeg").
QString FormatName(QString Name)
{
    Name = Name.toLower();
    if (Name == QLatin1String("jpg"))
        return QStringLiteral("jpeg");
    if (Name == QLatin1String("tif"))
        return QStringLiteral("tiff");
    return Name;
}

// The extension of a metafile's name: only such a file is read as one, and
// it holds nothing else.
bool IsMetafileName(const QString& FileName)
{
    const QString ext = FormatName(QFileInfo(FileName).suffix());
    return ext == QLatin1String("emf") || ext == QLatin1String("wmf");
}

}  // namespace

TrGraphicType ReadPictureFromBytes(const QByteArray& Data, TPicture* Picture)
{
    // Empty data means no picture rather than an error.
    if (Data.isEmpty())
        return gtNoPicture;
    try {
        TPicture p;
        // Metafiles are detected from the bytes and reported as gtEMF. Other data must decode as
        // BMP, JPEG or PNG, else gtError is returned without a message and Picture stays as it
        // was.
        if (IsMetafile(Data)) {
            LoadMetafile(Data, &p);
            Picture->Assign(&p);
            return gtEMF;
        }
        p.LoadFromData(Data);
        const TrGraphicType t = TypeOfFormat(p.Format());
        if (t == gtOther)
            return gtError;
        Picture->Assign(&p);
        return t;
    } catch (const std::exception&) {
        return gtError;
    }
}

TrGraphicType SavePictureToStream_Int(const TPicture* Picture, QByteArray& Stream, TrGraphicType GraphicType, int JpegQuality)
{
    try {
        // gtNoPicture is stored as BMP; gtError or any value past gtOther shows a message and
        // returns gtNoPicture. An empty picture still succeeds, with empty bytes.
        if (GraphicType == gtNoPicture)
            GraphicType = gtBMP;
        if (GraphicType == gtError || GraphicType > gtOther)
            throw EInvalidGraphic(imptxt::BadPictureFormat);
        Stream = EncodePicture(Picture, GraphicType, JpegQuality);
        return GraphicType;
    } catch (const std::exception& e) {
        ShowErr(QString(), e, false);
        return gtNoPicture;
    }
}

TrGraphicType SavePictureToStream(const TPicture* Picture, QByteArray& Stream, TrGraphicType GraphicType)
{
    // Full quality lets an unchanged JPEG that was read earlier be written back byte for byte.
    return SavePictureToStream_Int(Picture, Stream, GraphicType, 100);
}

TrGraphicType SavePictureToFile(const TPicture* Picture, const QString& FileName, TrGraphicType GraphicType)
{
    // The name is remembered before saving, even if the save then fails.
    ParioCompConfig.rDBToolCfg.rpictool_LastFileName = FileName;
    QByteArray data;
    const TrGraphicType t = SavePictureToStream(Picture, data, GraphicType);
    if (t == gtNoPicture)
        return t;
    // The picture is encoded before the file is opened, so a picture that
    // cannot be encoded leaves an existing file whole; a file that cannot be
    // written is the caller's error.
    QFile f(FileName);
    // A failed open or a short write throws EFileStreamError, unlike encoding errors, which were
    // shown and returned gtNoPicture.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
    return t;
}

TrGraphicType LoadPictureFromFile(TPicture* Picture, const QString& FileName, bool ShowError)
{
    // A missing file returns gtError with no message, even with ShowError.
    if (!QFileInfo::exists(FileName))
        return gtError;
    const TrGraphicType byName = GetFileTypeFromFileName(FileName);
    try {
        QFile f(FileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EInvalidGraphic(FormatS(imptxt::CannotOpenFile, FileName));
        const QByteArray data = f.readAll();
        TPicture p;
        // a file holds the kind of graphic its extension names: a ".bmp"
        // holding a PNG is a bad picture
        const bool metafile = IsMetafile(data);
        // A name ending in emf or wmf must hold a metafile and no other name may. Other files must
        // also decode to the format their extension names, with jpg/jpeg and tif/tiff counted as
        // the same, so a .png holding JPEG bytes is rejected.
        if (metafile != IsMetafileName(FileName))
            throw EInvalidGraphic(imptxt::BadPictureFormat);
        try {
            if (metafile)
                LoadMetafile(data, &p);
            else
                p.LoadFromData(data);
        } catch (const std::exception&) {
            throw EInvalidGraphic(imptxt::BadPictureFormat);
        }
        if (!metafile && FormatName(p.Format()) != FormatName(QFileInfo(FileName).suffix()))
            throw EInvalidGraphic(imptxt::BadPictureFormat);
        Picture->Assign(&p);
        ParioCompConfig.rDBToolCfg.rpictool_LastFileName = FileName;
        // The type comes from the name, so a file whose extension is not bmp, jpg, jpeg, png or
        // emf returns gtOther even when it loads; the picture and the remembered name change only
        // on success.
        return byName;
    } catch (const std::exception& e) {
        if (ShowError)
            ShowErr(QString(), e, false);
        return gtError;
    }
}

TrGraphicType OpenDlg_PictureFromFile(TPicture* Picture, const QString& InitialDir, TrGraphicType GraphicType)
{
    TrOpenDialog dlg(Application);
    if (!InitialDir.isEmpty())
        dlg.InitialDir = InitialDir;
    // DefaultExt is the extension without its dot, e.g. "png" for gtPNG; filter 0 is the
    // all-graphics entry placed first.
    dlg.DefaultExt = GetFileTypeExtension(GraphicType).mid(1);
    dlg.Filter = GetFileTypeFilterList(true);
    dlg.FilterIndex = 0;
    if (!dlg.Execute())
        return gtNoPicture;
    QString name = dlg.FileName;
    // A name typed without an extension gets GraphicType's one; for gtOther that is empty and the
    // name stays as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += GetFileTypeExtension(GraphicType);
    return LoadPictureFromFile(Picture, name, true);
}

TrGraphicType SaveDlg_PictureToFile(const TPicture* Picture, const QString& InitialDir, TrGraphicType GraphicType)
{
    TrSaveDialog dlg(Application);
    dlg.Options |= ofOverwritePrompt;
    dlg.InitialDir = InitialDir;
    dlg.DefaultExt = GetFileTypeExtension(GraphicType).mid(1);
    dlg.Filter = GetFileTypeFilterList(false);
    dlg.FilterIndex = int(GraphicType) - 1;
    if (!dlg.Execute())
        return gtNoPicture;
    QString name = dlg.FileName;
    if (QFileInfo(name).suffix().isEmpty())
        name += GetFileTypeExtension(GraphicType);
    // The format follows the final name's extension, not GraphicType, so a name typed as "a.jpg"
    // writes JPEG. An extension outside the known ones gives gtOther, which keeps the picture's
    // own format.
    return SavePictureToFile(Picture, name, GetFileTypeFromFileName(name));
}
