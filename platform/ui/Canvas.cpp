// The canvas: classic drawing rules over QPainter.
#include "platform/ui/Graphics.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>

namespace {

// Builds the QRect from width and height rather than from two corners, because TRect's Right and
// Bottom lie one past the last pixel. For example, Rect(0, 0, 10, 5) becomes a 10x5 QRect at the
// origin.
QRect ToQRect(const TRect& R)
{
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// Dash patterns of one-pixel pens, in pixels on/off.
const std::vector<int>& DashPattern(TPenStyle S)
{
    // Lengths alternate on, off, on, off, starting with "on". dashDot is 9 pixels on, 6 off, 3 on,
    // 6 off. The empty solid pattern makes PlotLine plot every pixel, and it is also what psSolid,
    // psClear, psInsideFrame and any other style get.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3}, solid{};
    switch (S) {
    case psDash:
        return dash;
    case psDot:
        return dot;
    case psDashDot:
        return dashDot;
    case psDashDotDot:
        return dashDotDot;
    default:
        return solid;
    }
}

// Pen mix modes become Qt raster operations. pmCopy and every mode not listed draw with plain
// SourceOver.
QPainter::CompositionMode ModeFor(TPenMode M)
{
    switch (M) {
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// bsSolid and any style not listed give a solid fill. bsClear maps to NoBrush, though FillRect and
// Polygon test for bsClear themselves before they get here.
Qt::BrushStyle QtBrushStyle(TBrushStyle S)
{
    switch (S) {
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    case bsClear:
        return Qt::NoBrush;
    default:
        return Qt::SolidPattern;
    }
}

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// Resets the origin, the save depth and the saved origins, so nothing from an earlier paint
// carries over. A null painter is accepted; every drawing method then returns after
// RequireSurface. Antialiasing is off so one-pixel lines and edges land on whole pixels, while
// text stays smoothed.
void TCanvas::BeginPaint(QPainter* Painter, const TRect& Bounds)
{
    FPainter = Painter;
    FDeviceRect = Bounds;
    FOrigin = {};
    FSaveDepth = 0;
    FSavedOrigins.clear();
    if (FPainter) {
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::TextAntialiasing, true);
        FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

void TCanvas::EndPaint()
{
    // Unwinds every SaveDC level not matched by a RestoreDC, so the painter goes back to its
    // caller balanced.
    while (FSaveDepth > 0 && FPainter) {
        FPainter->restore();
        --FSaveDepth;
    }
    FPainter = nullptr;
}

// Flat caps and miter joins keep a wide line from running past its end points by half the pen
// width. Only psClear changes the Qt style here; wide pens of the other styles draw as Qt's
// default solid line.
void TCanvas::ApplyPen() const
{
    QPen pen(ToQColor(FPen.Color()));
    pen.setWidth(FPen.Width());
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (FPen.Style() == psClear)
        pen.setStyle(Qt::NoPen);
    FPainter->setPen(pen);
    FPainter->setCompositionMode(ModeFor(FPen.Mode()));
}

void TCanvas::ApplyBrush() const
{
    // A non-empty bitmap brush tiles its image and takes the place of both the brush colour and
    // the brush style.
    if (FBrush.Bitmap() && !FBrush.Bitmap()->Empty()) {
        FPainter->setBrush(QBrush(FBrush.Bitmap()->Image()));
        return;
    }
    FPainter->setBrush(QBrush(ToQColor(FBrush.Color()), QtBrushStyle(FBrush.Style())));
}

void TCanvas::ApplyFont() const
{
    FPainter->setFont(FFont.ToQFont());
    // QPainter draws text with its pen, so the font colour goes into the pen. The composition is
    // reset so text never takes the pen's raster operation.
    FPainter->setPen(ToQColor(FFont.Color()));
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---- lines ---------------------------------------------------------------------

void TCanvas::PlotLine(int X1, int Y1, int X2, int Y2)
{
    RequireSurface();
    // Nothing is drawn without a painter or with a clear pen; LineTo still moves the pen position.
    if (!FPainter || FPen.Style() == psClear)
        return;
    // Wide pens go straight to QPainter, which draws both end points.
    if (FPen.Width() > 1) {
        ApplyPen();
        FPainter->drawLine(X1, Y1, X2, Y2);
        return;
    }
    // one-pixel pens walk the line themselves so the end point stays out
    const std::vector<int>& pattern = DashPattern(FPen.Style());
    QPolygon points;
    // These are the integer line-walking terms: dx is the x distance, dy the negated y distance,
    // and err their running sum. For (0,0) to (3,1): dx=3, dy=-1, err=2. The walk plots (0,0),
    // (1,0) and (2,1), then stops on reaching (3,1) without plotting it.
    int dx = std::abs(X2 - X1), sx = X1 < X2 ? 1 : -1;
    int dy = -std::abs(Y2 - Y1), sy = Y1 < Y2 ? 1 : -1;
    int err = dx + dy, x = X1, y = Y1;
    size_t seg = 0;
    // segLeft counts down the pixels left in the current dash segment. The phase starts afresh on
    // every call, so each Polyline segment begins with an "on" run.
    int segLeft = pattern.empty() ? 0 : pattern[0];
    // A line from a point to itself never enters the loop and plots nothing.
    while (!(x == X2 && y == Y2)) {
        // Even-numbered segments are the "on" runs. With psDot, 3 pixels are plotted, the next 3
        // skipped, and so on.
        if (pattern.empty() || seg % 2 == 0)
            points << QPoint(x, y);
        if (!pattern.empty() && --segLeft == 0) {
            seg = (seg + 1) % pattern.size();
            segLeft = pattern[seg];
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // This early return for a zero-length line leaves the painter's pen and mode as they were.
    if (points.isEmpty())
        return;
    QPen pen(ToQColor(FPen.Color()));
    pen.setWidth(1);
    FPainter->setPen(pen);
    FPainter->setCompositionMode(ModeFor(FPen.Mode()));
    FPainter->drawPoints(points);
    // The pen's raster mode is dropped again, so later fills and text draw in plain copy mode.
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::LineTo(int X, int Y)
{
    // The pen position moves to (X, Y) even though that pixel itself is not drawn.
    PlotLine(FPenPos.X, FPenPos.Y, X, Y);
    FPenPos = {X, Y};
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    // Each segment leaves out its end, and the next segment's start draws that pixel. The final
    // point stays undrawn, and fewer than two points draw nothing. FPenPos is not moved.
    for (size_t i = 1; i < Points.size(); ++i)
        PlotLine(Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    RequireSurface();
    // A single point or an empty list draws neither fill nor outline.
    if (!FPainter || Points.size() < 2)
        return;
    QPolygon poly;
    for (const TPoint& p : Points)
        poly << QPoint(p.X, p.Y);
    // The fill goes down first, without a pen, so the outline drawn after it lies on top.
    if (FBrush.Style() != bsClear) {
        FPainter->setPen(Qt::NoPen);
        ApplyBrush();
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FPainter->drawPolygon(poly);
    }
    Polyline(Points);
    // This is the closing edge from the last point back to the first, which also leaves out its
    // own end point.
    PlotLine(Points.back().X, Points.back().Y, Points.front().X, Points.front().Y);
    // the closing corner itself
    if (FPen.Style() != psClear && FPen.Width() == 1) {
        // PlotLine has left the composition at SourceOver, so this corner point is drawn in plain
        // copy mode.
        FPainter->setPen(ToQColor(FPen.Color()));
        FPainter->drawPoint(Points.front().X, Points.front().Y);
    }
}

// ---- areas -----------------------------------------------------------------------

void TCanvas::FillRect(const TRect& R)
{
    RequireSurface();
    // An empty rectangle or a clear brush fills nothing. R is edge-exclusive, so Rect(0,0,4,3)
    // fills columns 0 to 3 and rows 0 to 2.
    if (!FPainter || R.IsEmpty() || FBrush.Style() == bsClear)
        return;
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A plain solid colour takes the direct fill. Patterns and bitmap brushes go through drawRect
    // with NoPen, so no outline is added around R.
    if (FBrush.Style() == bsSolid && !FBrush.Bitmap()) {
        FPainter->fillRect(ToQRect(R), ToQColor(FBrush.Color()));
        return;
    }
    FPainter->setPen(Qt::NoPen);
    ApplyBrush();
    FPainter->drawRect(ToQRect(R));
}

void TCanvas::FrameRect(const TRect& R)
{
    RequireSurface();
    if (!FPainter || R.IsEmpty())
        return;
    // The frame is one pixel wide, inside R, in the brush colour, and it ignores brush style and
    // pen. For Rect(0,0,4,3), the rows are y=0 and y=2 and the columns are x=0 and x=3.
    const QColor c = ToQColor(FBrush.Color());
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(R.Left, R.Top, R.Width(), 1, c);
    FPainter->fillRect(R.Left, R.Bottom - 1, R.Width(), 1, c);
    FPainter->fillRect(R.Left, R.Top, 1, R.Height(), c);
    FPainter->fillRect(R.Right - 1, R.Top, 1, R.Height(), c);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    RequireSurface();
    if (!FPainter)
        return;
    // Corners are put in order first, so reversed arguments draw the same rectangle.
    if (X2 < X1)
        std::swap(X1, X2);
    if (Y2 < Y1)
        std::swap(Y1, Y2);
    if (FPen.Style() == psClear) {
        // without a pen the filled area is one pixel smaller on the right and bottom
        FillRect(Rect(X1, Y1, X2 - 1, Y2 - 1));
        return;
    }
    // With a pen, the interior shrinks by the pen width on every side and the border is w-wide
    // bands inside X1..X2. Rectangle(0,0,10,6) with w=1 fills x 1..8 and y 1..4, with the border
    // at x=0, x=9, y=0 and y=5.
    const int w = FPen.Width();
    FillRect(Rect(X1 + w, Y1 + w, X2 - w, Y2 - w));
    // Solid, inside-frame and all wide pens draw their border as filled bands, so a wide dashed
    // pen comes out solid. The pen mode still applies to those bands.
    if (FPen.Style() == psSolid || FPen.Style() == psInsideFrame || w > 1) {
        const QColor c = ToQColor(FPen.Color());
        FPainter->setCompositionMode(ModeFor(FPen.Mode()));
        FPainter->fillRect(X1, Y1, X2 - X1, w, c);
        FPainter->fillRect(X1, Y2 - w, X2 - X1, w, c);
        FPainter->fillRect(X1, Y1, w, Y2 - Y1, c);
        FPainter->fillRect(X2 - w, Y1, w, Y2 - Y1, c);
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        // A one-pixel styled pen is drawn through Polygon along the last inner row and column. Its
        // fill paints the same brush over the interior again.
        Polygon({{X1, Y1}, {X2 - 1, Y1}, {X2 - 1, Y2 - 1}, {X1, Y2 - 1}});
    }
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    RequireSurface();
    if (!FPainter)
        return;
    ApplyPen();
    ApplyBrush();
    // The box is one pixel smaller, as in Ellipse. X3 and Y3 are the corner ellipse's full size,
    // halved to radii, so X3=8 gives a 4-pixel radius.
    FPainter->drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    RequireSurface();
    if (!FPainter)
        return;
    ApplyPen();
    ApplyBrush();
    // Qt's outlined rect covers width+1 pixels, so subtracting one keeps the shape inside
    // X1..X2-1. Ellipse(0,0,10,10) passes QRect(0,0,9,9).
    FPainter->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

namespace {

// Angle of the radial through (X, Y) from the centre of the box, in 1/16 degrees.
int AngleOf(const QRectF& box, int X, int Y)
{
    // Y is negated because screen y grows downward, while Qt angles run counter-clockwise from
    // three o'clock. A point straight above the centre gives 90 degrees, returned as 1440.
    const double a = std::atan2(-(Y - box.center().y()), X - box.center().x()) * 180.0 / M_PI;
    return int(std::lround(a * 16));
}

}  // namespace

// The pie runs counter-clockwise from the radial through (X3,Y3) to the radial through (X4,Y4),
// using both pen and brush.
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    RequireSurface();
    if (!FPainter)
        return;
    ApplyPen();
    ApplyBrush();
    const QRectF box(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
    const int a1 = AngleOf(box, X3, Y3), a2 = AngleOf(box, X4, Y4);
    int span = a2 - a1;
    // A span of zero or less wraps by a full turn. With a1=1440 and a2=0 the span is 4320, or 270
    // degrees; equal points give the whole ellipse.
    if (span <= 0)
        span += 360 * 16;
    FPainter->drawPie(box, a1, span);
}

// Arc uses the same angle rules as Pie, but with the pen only and no brush.
void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    RequireSurface();
    if (!FPainter)
        return;
    ApplyPen();
    const QRectF box(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
    const int a1 = AngleOf(box, X3, Y3), a2 = AngleOf(box, X4, Y4);
    int span = a2 - a1;
    if (span <= 0)
        span += 360 * 16;
    FPainter->drawArc(box, a1, span);
}

void TCanvas::DrawFocusRect(const TRect& R)
{
    RequireSurface();
    if (!FPainter || R.IsEmpty())
        return;
    // every other pixel of the frame inverted, so drawing it twice removes it
    QPolygon points;
    // Every pixel is listed at most once, because a doubled point would be inverted twice and
    // vanish. The top row takes even offsets from Left.
    for (int x = R.Left; x < R.Right; x += 2) {
        points << QPoint(x, R.Top);
        // x-Left is always even here, so the bottom row shares the top row's columns exactly when
        // Height-1 is even. That keeps the checker pattern continuous around the corners.
        if (R.Height() > 1 && ((x - R.Left) + (R.Height() - 1)) % 2 == 0)
            points << QPoint(x, R.Bottom - 1);
    }
    // Otherwise the bottom row takes the odd columns.
    if (R.Height() > 1 && (R.Height() - 1) % 2 == 1)
        for (int x = R.Left + 1; x < R.Right; x += 2)
            points << QPoint(x, R.Bottom - 1);
    // The side columns skip the top and bottom rows, which the row loops already own. The left
    // column starts at Top+2 to keep the alternation.
    for (int y = R.Top + 2; y < R.Bottom - 1; y += 2) {
        points << QPoint(R.Left, y);
        // The right column takes the left column's rows when Width-1 is even; a width of 1 is left
        // to the left column alone.
        if (R.Width() > 1 && ((R.Width() - 1) % 2 == 0))
            points << QPoint(R.Right - 1, y);
    }
    // Otherwise the right column takes the odd rows from Top+1.
    if (R.Width() > 1 && (R.Width() - 1) % 2 == 1)
        for (int y = R.Top + 1; y < R.Bottom - 1; y += 2)
            points << QPoint(R.Right - 1, y);
    // XOR with white inverts each pixel, so the same call repeated on the same rectangle restores
    // what was there.
    FPainter->setPen(QColor(255, 255, 255));
    FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    FPainter->drawPoints(points);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int X, int Y) const
{
    RequireSurface();
    // Only a painter on a QImage can be read. Any other device, and any point outside the image,
    // gives clNone.
    if (!FPainter || FPainter->device()->devType() != QInternal::Image)
        return clNone;
    const QImage* img = static_cast<const QImage*>(FPainter->device());
    // The point goes through the painter's transform, so OffsetWindowOrg shifts are honoured.
    const QPoint p = FPainter->transform().map(QPoint(X, Y));
    if (!img->rect().contains(p))
        return clNone;
    return FromQColor(QColor::fromRgb(img->pixel(p)));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    RequireSurface();
    if (!FPainter)
        return;
    // A single pixel in plain copy mode; the pen's mode and style do not apply.
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(X, Y, 1, 1, ToQColor(Color));
}

// ---- text ------------------------------------------------------------------------

int TCanvas::TextWidth(const QString& Text) const
{
    // Text is measured from the font alone, so it works without a painter.
    return QFontMetrics(FFont.ToQFont()).horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString&) const
{
    const QFontMetrics fm(FFont.ToQFont());
    // The text argument is ignored: every string has the same height, ascent plus descent, without
    // leading.
    return fm.ascent() + fm.descent();
}

TSize TCanvas::TextExtent(const QString& Text) const
{
    return {TextWidth(Text), TextHeight(Text)};
}

TTextMetric TCanvas::TextMetrics() const
{
    const QFontMetrics fm(FFont.ToQFont());
    TTextMetric tm;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.ascent() + fm.descent();
    // Internal leading is estimated as line height minus the font's pixel size, held at zero or
    // more. The average width is taken from 'x'.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - FFont.ToQFont().pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
    tm.tmMaxCharWidth = fm.maxWidth();
    return tm;
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    RequireSurface();
    // The width is measured before the painter check, so the pen position advances even when
    // nothing is drawn.
    const int w = TextWidth(Text);
    if (FPainter) {
        const QFontMetrics fm(FFont.ToQFont());
        // Orientation is in tenths of a degree, counter-clockwise. 900 rotates by -90 in Qt's
        // y-down space, so the text runs upward from (X, Y).
        if (FFont.Orientation() != 0) {
            FPainter->save();
            FPainter->translate(X, Y);
            FPainter->rotate(-FFont.Orientation() / 10.0);
            // Only a solid brush paints the background cell behind the text, ascent plus descent
            // high, turned with the text.
            if (FBrush.Style() == bsSolid)
                FPainter->fillRect(0, 0, w, fm.ascent() + fm.descent(), ToQColor(FBrush.Color()));
            ApplyFont();
            // The baseline sits at ascent, so Y is the top of the text cell, not its baseline.
            FPainter->drawText(0, fm.ascent(), Text);
            FPainter->restore();
        } else {
            if (FBrush.Style() == bsSolid)
                FPainter->fillRect(X, Y, w, fm.ascent() + fm.descent(), ToQColor(FBrush.Color()));
            ApplyFont();
            FPainter->drawText(X, Y + fm.ascent(), Text);
        }
    }
    // The pen moves along x by the width even for rotated text.
    FPenPos = {X + w, Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text)
{
    RequireSurface();
    if (!FPainter)
        return;
    FPainter->save();
    // The clip is intersected inside a save, so the restore takes it away again. A solid brush
    // fills all of R, not just the text.
    FPainter->setClipRect(ToQRect(R), Qt::IntersectClip);
    if (FBrush.Style() == bsSolid)
        FPainter->fillRect(ToQRect(R), ToQColor(FBrush.Color()));
    const QFontMetrics fm(FFont.ToQFont());
    ApplyFont();
    FPainter->drawText(X, Y + fm.ascent(), Text);
    FPainter->restore();
}

namespace {

// One drawn line. Start and End index the prefix-stripped text, not the caller's string.
struct TextLine {
    int Start = 0;  // index into the prepared text
    int End = 0;    // exclusive
    QString Shown;  // what is drawn (may carry an ellipsis)
    int Underline = -1;  // index in Shown of the prefix-marked character
};

// The lines DrawText shows: the text with its prefixes taken out, broken at
// hard line ends and, when asked, wrapped and shortened with ellipses.
class TTextLayout
{
public:
    // A tab stop is eight widths of 'x', and at least 8 pixels if 'x' measures zero. The steps
    // must run in order: StripPrefixes, BreakLines, then AddEllipses.
    TTextLayout(const QFontMetrics& Fm, unsigned Flags, int MaxWidth)
        : fm(Fm), flags(Flags), maxWidth(MaxWidth), tabWidth(8 * std::max(1, Fm.horizontalAdvance(QLatin1Char('x'))))
    {
    }

    // 1. accelerator prefixes: "&x" underlines x, "&&" is one ampersand
    void StripPrefixes(const QString& Text)
    {
        // marked runs parallel to s, one flag per kept character. "&File" gives s = "File" with
        // marked[0] true.
        s.reserve(Text.size());
        for (int i = 0; i < Text.size(); ++i) {
            const QChar c = Text[i];
            // A trailing lone '&' is dropped and marks nothing.
            if (!(flags & DT_NOPREFIX) && c == QLatin1Char('&')) {
                if (i + 1 < Text.size()) {
                    ++i;
                    s += Text[i];
                    // "&&" keeps one '&' unmarked. DT_HIDEPREFIX still removes the prefix but
                    // underlines nothing.
                    marked.push_back(Text[i] != QLatin1Char('&') && !(flags & DT_HIDEPREFIX));
                }
                continue;
            }
            s += c;
            marked.push_back(false);
        }
    }

    int WidthOf(const QString& t) const
    {
        // Without DT_EXPANDTABS, a tab is measured as the font's own advance for the character.
        if (!(flags & DT_EXPANDTABS) || !t.contains(QLatin1Char('\t')))
            return fm.horizontalAdvance(t);
        int x = 0, from = 0;
        for (int i = 0; i <= t.size(); ++i)
            if (i == t.size() || t[i] == QLatin1Char('\t')) {
                x += fm.horizontalAdvance(t.mid(from, i - from));
                if (i < t.size())
                    x = (x / tabWidth + 1) * tabWidth;
                from = i + 1;
            }
        return x;
    }

    // 2. hard lines, then word wrapping inside the rectangle's width
    void BreakLines()
    {
        // Single-line mode deletes CR and LF characters while keeping marked aligned with s, then
        // makes one line.
        if (flags & DT_SINGLELINE) {
            QString joined;
            std::vector<bool> m2;
            for (int i = 0; i < s.size(); ++i)
                if (s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n')) {
                    joined += s[i];
                    m2.push_back(marked[size_t(i)]);
                }
            s = joined;
            marked = m2;
            AddLine(0, int(s.size()));
            return;
        }
        int a = 0;
        for (int i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n')) {
                WrapSegment(a, i);
                // A CR LF pair ends one line, not two. "a\r\nb" gives the segments [0,1) and
                // [3,4).
                if (i < s.size() && s[i] == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                    ++i;
                a = i + 1;
            }
        }
        // A layout always has at least one line, so DrawText always reserves one line's height.
        if (lines.empty())
            AddLine(0, 0);
    }

    // 3. ellipses for lines wider than the rectangle
    void AddEllipses()
    {
        // Measuring with DT_CALCRECT never shortens. End and word ellipses are treated alike:
        // characters are cut from the end.
        if ((flags & DT_CALCRECT) || !(flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)))
            return;
        const QString dots = QStringLiteral("...");
        for (TextLine& l : lines) {
            if (WidthOf(l.Shown) <= maxWidth)
                continue;
            if ((flags & DT_PATH_ELLIPSIS) && ShortenPath(l, dots))
                continue;
            QString head = l.Shown;
            // Characters are chopped until head plus "..." fits. If nothing fits, the line becomes
            // just "...".
            while (!head.isEmpty() && WidthOf(head + dots) > maxWidth)
                head.chop(1);
            // The underline is dropped when its letter was cut away.
            if (l.Underline >= head.size())
                l.Underline = -1;
            l.Shown = head + dots;
        }
    }

    int Widest() const
    {
        int widest = 0;
        for (const TextLine& l : lines)
            widest = std::max(widest, WidthOf(l.Shown));
        return widest;
    }

    // fm is held by reference, so the QFontMetrics must outlive the layout; DrawText declares it
    // first.
    const QFontMetrics& fm;
    const unsigned flags;
    const int maxWidth;
    const int tabWidth;
    std::vector<TextLine> lines;

private:
    void AddLine(int a, int b)
    {
        TextLine l;
        l.Start = a;
        l.End = b;
        l.Shown = s.mid(a, b - a);
        // If several letters are marked, the last one in the range wins.
        for (int k = a; k < b; ++k)
            if (marked[size_t(k)])
                l.Underline = k - a;
        lines.push_back(l);
    }

    // Only spaces and tabs are break points; line ends were already split off by BreakLines.
    bool IsBlank(int i) const { return s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t'); }

    // The end of the last word from lineStart that fits the width (a single
    // word wider than the rectangle stands alone).
    int LastFit(int lineStart, int b) const
    {
        int lastFit = -1;
        int i = lineStart;
        while (i < b) {
            int wordEnd = i;
            while (wordEnd < b && !IsBlank(wordEnd))
                ++wordEnd;
            // With letters 10px wide and maxWidth 50, "aa bb cc" stops here at "cc": "aa bb cc" is
            // 80 pixels, so LastFit returns 5, the end of "bb".
            if (WidthOf(s.mid(lineStart, wordEnd - lineStart)) > maxWidth && lastFit >= 0)
                break;
            lastFit = wordEnd;
            i = wordEnd;
            while (i < b && IsBlank(i))
                ++i;
            // A first word too wide on its own becomes lastFit before this check ends the loop, so
            // each line holds at least one word.
            if (WidthOf(s.mid(lineStart, lastFit - lineStart)) > maxWidth)
                break;
        }
        return lastFit;
    }

    void WrapSegment(int a, int b)
    {
        // There is no wrapping without DT_WORDBREAK, in single-line mode, or when the whole
        // segment already fits.
        if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE) || WidthOf(s.mid(a, b - a)) <= maxWidth) {
            AddLine(a, b);
            return;
        }
        int lineStart = a;
        while (lineStart < b) {
            const int lastFit = LastFit(lineStart, b);
            AddLine(lineStart, lastFit);
            // blanks at the break belong to no line
            int next = lastFit;
            while (next < b && IsBlank(next))
                ++next;
            lineStart = next;
        }
    }

    // A path keeps its last part: the dots go before the last separator.
    bool ShortenPath(TextLine& l, const QString& dots) const
    {
        // The later of '\\' and '/' counts, and the tail keeps its separator.
        // "C:\\dir\\sub\\file.txt" can become "C:\\di...\\file.txt".
        const int sep = std::max(l.Shown.lastIndexOf(QLatin1Char('\\')), l.Shown.lastIndexOf(QLatin1Char('/')));
        // A path with no separator, or with one only at index 0, falls back to the end ellipsis.
        if (sep <= 0)
            return false;
        QString head = l.Shown.left(sep);
        const QString tail = l.Shown.mid(sep);
        while (!head.isEmpty() && WidthOf(head + dots + tail) > maxWidth)
            head.chop(1);
        // If even an empty head leaves the tail too wide, the end ellipsis is used instead.
        if (WidthOf(head + dots + tail) > maxWidth)
            return false;
        l.Shown = head + dots + tail;
        l.Underline = -1;
        return true;
    }

    QString s;
    std::vector<bool> marked;
};

// What draws the lines: the painter, the plain and the underlined font, the colour.
struct TTextPen {
    // fm and font refer to DrawText's locals and live only for that call.
    QPainter* P;
    const QFontMetrics& fm;
    const QFont& font;
    QFont underlined;
    QColor textColor;
    bool rtl;
};

// One piece of a line between tab stops, at px (left to right) or mirrored
// inside the line's box [x, x + w) (right to left); Underline is the marked
// letter's index within the piece, or out of its range.
void DrawPiece(const TTextPen& Pen, const QString& piece, int u, int px, int x, int w, int y)
{
    QPainter* P = Pen.P;
    const QFontMetrics& fm = Pen.fm;
    const bool underline = u >= 0 && u < piece.size();
    if (Pen.rtl) {
        // right-to-left reading: the pieces run from the line's right end leftwards
        const int pw = fm.horizontalAdvance(piece);
        // The piece is mirrored inside the line's box. With x=0, w=100, px=20 and a 30-pixel
        // piece, rx=50, so it ends 20 pixels from the right edge.
        const int rx = x + w - (px - x) - pw;
        P->setFont(Pen.font);
        P->drawText(rx, y + fm.ascent(), piece);
        if (underline) {
            const int ux = rx + fm.horizontalAdvance(piece.left(u));
            // In right-to-left mode the underline is a filled bar, at least one pixel thick and
            // one pixel below the baseline, under the marked letter.
            const int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
            P->fillRect(ux, uy, fm.horizontalAdvance(piece.mid(u, 1)), std::max(1, fm.lineWidth()), Pen.textColor);
        }
    } else if (underline) {
        P->setFont(Pen.font);
        // Left-to-right text is drawn in three parts so that only the marked letter uses the
        // underlined font.
        P->drawText(px, y + fm.ascent(), piece.left(u));
        const int ux = px + fm.horizontalAdvance(piece.left(u));
        P->setFont(Pen.underlined);
        P->drawText(ux, y + fm.ascent(), piece.mid(u, 1));
        P->setFont(Pen.font);
        P->drawText(ux + fm.horizontalAdvance(piece.mid(u, 1)), y + fm.ascent(), piece.mid(u + 1));
    } else {
        P->setFont(Pen.font);
        P->drawText(px, y + fm.ascent(), piece);
    }
}

// A line drawn piece by piece so tabs land on their stops and the marked letter is underlined.
void DrawLinePieces(const TTextPen& Pen, const TTextLayout& L, const TextLine& l, int x, int w, int y)
{
    int px = x, from = 0;
    const QString& t = l.Shown;
    for (int i = 0; i <= t.size(); ++i) {
        const bool tab = i < t.size() && t[i] == QLatin1Char('\t');
        if (i == t.size() || tab) {
            const QString piece = t.mid(from, i - from);
            // The line's underline index is moved into piece coordinates; a piece that does not
            // contain it gets -1.
            DrawPiece(Pen, piece, l.Underline >= from && l.Underline < i ? l.Underline - from : -1, px, x, w, y);
            px += L.fm.horizontalAdvance(piece);
            if (tab && (L.flags & DT_EXPANDTABS))
                px = x + ((px - x) / L.tabWidth + 1) * L.tabWidth;
            from = i + 1;
        }
    }
}

}  // namespace

int TCanvas::DrawText(const QString& Text, TRect& R, unsigned Flags)
{
    const QFont font = FFont.ToQFont();
    const QFontMetrics fm(font);
    // The line height is ascent plus descent, plus the font's leading when DT_EXTERNALLEADING is
    // set.
    const int lineHeight = fm.ascent() + fm.descent() + ((Flags & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    // R's width is the wrap and ellipsis limit.
    TTextLayout layout(fm, Flags, R.Width());
    layout.StripPrefixes(Text);
    layout.BreakLines();
    layout.AddEllipses();
    const int total = lineHeight * int(layout.lines.size());

    // DT_CALCRECT only measures: R is resized to the widest line and total height, and nothing is
    // drawn. Three 16-pixel lines set Bottom to Top+48 and return 48.
    if (Flags & DT_CALCRECT) {
        R.Right = R.Left + layout.Widest();
        R.Bottom = R.Top + total;
        return total;
    }

    int y = R.Top;
    // Vertical alignment applies only to single-line text; several lines always start at the top.
    // With R 20 high and lineHeight 16, DT_VCENTER gives y = Top+2.
    if (Flags & DT_SINGLELINE) {
        if (Flags & DT_VCENTER)
            y = R.Top + (R.Height() - lineHeight) / 2;
        else if (Flags & DT_BOTTOM)
            y = R.Bottom - lineHeight;
    }
    // The result runs from R.Top to the bottom of the last line, and is worked out before any
    // surface is needed.
    const int result = (y - R.Top) + total;

    RequireSurface();
    if (!FPainter)
        return result;
    FPainter->save();
    // The clip and the layout direction set below are undone by the restore.
    if (!(Flags & DT_NOCLIP))
        FPainter->setClipRect(ToQRect(R), Qt::IntersectClip);
    // underlined starts as a copy of the font; only the underline flag is added to it.
    TTextPen pen{FPainter, fm, font, font, ToQColor(FFont.Color()), (Flags & DT_RTLREADING) != 0};
    pen.underlined.setUnderline(true);
    FPainter->setLayoutDirection(pen.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    for (const TextLine& l : layout.lines) {
        const int w = layout.WidthOf(l.Shown);
        int x = R.Left;
        // Each line is aligned on its own. R 100 wide with a 40-pixel line and DT_CENTER gives x =
        // Left+30.
        if (Flags & DT_CENTER)
            x = R.Left + (R.Width() - w) / 2;
        else if (Flags & DT_RIGHT)
            x = R.Right - w;
        // A solid brush fills only behind each line's own width, not the whole rectangle.
        if (FBrush.Style() == bsSolid && w > 0)
            FPainter->fillRect(x, y, w, lineHeight, ToQColor(FBrush.Color()));
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FPainter->setPen(pen.textColor);
        DrawLinePieces(pen, layout, l, x, w, y);
        y += lineHeight;
    }
    FPainter->restore();
    return result;
}

// ---- pictures, copies, gradients ----------------------------------------------------

void TCanvas::Draw(int X, int Y, const TGraphic* Graphic)
{
    // Draws at the graphic's natural size; a null or empty graphic is skipped.
    if (Graphic && !Graphic->Empty())
        Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic* Graphic)
{
    // Draws scaled into R.
    if (Graphic && !Graphic->Empty())
        Graphic->Draw(this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect)
{
    RequireSurface();
    if (!FPainter || !Source)
        return;
    Source->RequireSurface();
    QPainter* sp = Source->Painter();
    // The source must be painting into a QImage, otherwise nothing is copied.
    if (!sp || sp->device()->devType() != QInternal::Image)
        return;
    // SourceRect is cut in image pixels, without the source painter's transform. drawImage scales
    // the cut to Dest if their sizes differ.
    const QImage copy = static_cast<const QImage*>(sp->device())->copy(ToQRect(SourceRect));
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->drawImage(ToQRect(Dest), copy);
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor TransparentColor)
{
    RequireSurface();
    if (!FPainter || !Bitmap)
        return;
    TBitmap part;
    part.SetSize(Source.Width(), Source.Height());
    // The part is converted to RGB32 before its transparent colour is set and it is drawn into
    // Dest.
    part.Image() = Bitmap->Image().copy(ToQRect(Source)).convertToFormat(QImage::Format_RGB32);
    part.SetTransparentColor(TransparentColor);
    part.SetTransparent(true);
    part.Draw(this, Dest);
}

void TCanvas::GradientFill(const TRect& R, TColor StartColor, TColor EndColor, TGradientDirection Direction)
{
    RequireSurface();
    if (!FPainter || R.IsEmpty())
        return;
    const TColor a = ColorToRGB(StartColor), b = ColorToRGB(EndColor);
    // One band per row for a vertical gradient, one per column otherwise.
    const int n = Direction == gdVertical ? R.Height() : R.Width();
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // i/n never reaches 1, so the last band stops one step short of EndColor. A red channel from 0
    // to 255 over 4 rows gives 0, 63, 127 and 191.
    for (int i = 0; i < n; ++i) {
        // each channel moves linearly from the start colour (first row) towards the end colour
        auto mix = [&](int ca, int cb) { return ca + (cb - ca) * i / n; };
        const QColor c(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
        if (Direction == gdVertical)
            FPainter->fillRect(R.Left, R.Top + i, R.Width(), 1, c);
        else
            FPainter->fillRect(R.Left + i, R.Top, 1, R.Height(), c);
    }
}

// ---- clipping and origin -----------------------------------------------------------

TRect TCanvas::ClipRect() const
{
    // Without a painter, this is the device rectangle.
    if (!FPainter)
        return FDeviceRect;
    // With no clip, the device rectangle is moved into logical coordinates. Device (0,0,100,50)
    // with origin (10,5) gives (-10,-5,90,45).
    if (!FPainter->hasClipping()) {
        TRect r = FDeviceRect;
        r.Offset(-FOrigin.X, -FOrigin.Y);
        return r;
    }
    const QRect b = FPainter->clipBoundingRect().toAlignedRect();
    // QRect's right and bottom are inclusive, so one is added to each to get TRect's exclusive
    // edges.
    return Rect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

void TCanvas::IntersectClipRect(const TRect& R)
{
    RequireSurface();
    if (!FPainter)
        return;
    // When nothing is clipped yet, R simply becomes the clip.
    if (FPainter->hasClipping())
        FPainter->setClipRect(ToQRect(R), Qt::IntersectClip);
    else
        FPainter->setClipRect(ToQRect(R));
}

void TCanvas::ExcludeClipRect(const TRect& R)
{
    RequireSurface();
    if (!FPainter)
        return;
    // Without a clip, the whole visible area from ClipRect is the start, and R is cut out of it.
    QRegion region = FPainter->hasClipping() ? FPainter->clipRegion() : QRegion(ToQRect(ClipRect()));
    FPainter->setClipRegion(region.subtracted(QRegion(ToQRect(R))));
}

void TCanvas::RemoveClipping()
{
    RequireSurface();
    if (FPainter)
        FPainter->setClipping(false);
}

void TCanvas::SelectEmptyClipping()
{
    RequireSurface();
    if (FPainter)
        FPainter->setClipRect(QRect());
}

void TCanvas::OffsetWindowOrg(int DX, int DY)
{
    RequireSurface();
    // FOrigin is tracked even without a painter, so ClipRect can undo the shift. A logical point p
    // lands at device p + origin.
    FOrigin.X += DX;
    FOrigin.Y += DY;
    if (FPainter)
        FPainter->translate(DX, DY);
}

int TCanvas::SaveDC()
{
    RequireSurface();
    if (!FPainter)
        return 0;
    FPainter->save();
    FSavedOrigins.push_back(FOrigin);
    // Returns the new depth, 1 for the first save, or 0 when there is no painter.
    return ++FSaveDepth;
}

void TCanvas::RestoreDC(int Saved)
{
    // Restores every level from the current depth down to Saved. At depth 3, RestoreDC(2) restores
    // twice, leaving depth 1; a Saved of zero or less unwinds all levels.
    while (FPainter && FSaveDepth >= Saved && FSaveDepth > 0) {
        FPainter->restore();
        FOrigin = FSavedOrigins.back();
        FSavedOrigins.pop_back();
        --FSaveDepth;
    }
}

// ---- window-system helpers -----------------------------------------------------------

int DrawText(TCanvas* Canvas, const QString& Text, int Length, TRect& R, unsigned Flags)
{
    // A negative Length means the whole string; otherwise only the first Length characters are
    // used.
    return Canvas->DrawText(Length < 0 ? Text : Text.left(Length), R, Flags);
}

bool DrawEdge(TCanvas* Canvas, TRect& R, unsigned Edge, unsigned Flags)
{
    TRect r = R;
    // Each call paints one ring on the chosen sides, top and left in tl and bottom and right in
    // br. It then shrinks r on those sides, so the next ring lies inside.
    auto side = [&](TColor tl, TColor br) {
        TBrush saved(*Canvas->Brush());
        Canvas->Brush()->SetStyle(bsSolid);
        if (Flags & BF_TOP) {
            Canvas->Brush()->SetColor(tl);
            Canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
        }
        if (Flags & BF_LEFT) {
            Canvas->Brush()->SetColor(tl);
            Canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
        }
        if (Flags & BF_BOTTOM) {
            Canvas->Brush()->SetColor(br);
            Canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
        }
        if (Flags & BF_RIGHT) {
            Canvas->Brush()->SetColor(br);
            Canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
        }
        // The caller's brush comes back unchanged after each ring.
        Canvas->Brush()->Assign(saved);
        if (Flags & BF_LEFT)
            ++r.Left;
        if (Flags & BF_TOP)
            ++r.Top;
        if (Flags & BF_RIGHT)
            --r.Right;
        if (Flags & BF_BOTTOM)
            --r.Bottom;
    };
    const bool mono = Flags & BF_MONO, flat = Flags & BF_FLAT;
    // Outer ring. A raised edge without BF_SOFT uses 3D light above and dark shadow below; a
    // sunken edge uses shadow above and highlight below.
    if (Edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (mono)
            side(clWindowFrame, clWindowFrame);
        else if (flat)
            side(clBtnShadow, clBtnShadow);
        else if (Edge & BDR_RAISEDOUTER)
            side((Flags & BF_SOFT) ? clBtnHighlight : cl3DLight, cl3DDkShadow);
        else
            side(clBtnShadow, clBtnHighlight);
    }
    // Inner ring. It is drawn in the face colour for mono or flat edges, so it only takes space.
    if (Edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (mono || flat)
            side(clBtnFace, clBtnFace);
        else if (Edge & BDR_RAISEDINNER)
            side((Flags & BF_SOFT) ? cl3DLight : clBtnHighlight, clBtnShadow);
        else
            side(cl3DDkShadow, cl3DLight);
    }
    // The middle fills whatever area the rings left with the button face colour.
    if (Flags & BF_MIDDLE) {
        TBrush saved(*Canvas->Brush());
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->FillRect(r);
        Canvas->Brush()->Assign(saved);
    }
    // With BF_ADJUST, the caller's rectangle becomes the area inside the drawn rings. The result
    // is always true.
    if (Flags & BF_ADJUST)
        R = r;
    return true;
}

void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width)
{
    TPen saved;
    saved.Assign(*Canvas->Pen());
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetStyle(psSolid);
    // R is made inclusive because Polyline leaves out each end point.
    --R.Bottom;
    --R.Right;
    while (Width-- > 0) {
        Canvas->Pen()->SetColor(TopColor);
        Canvas->Polyline({{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}});
        Canvas->Pen()->SetColor(BottomColor);
        // The bottom run ends at Left-1, so the bottom-left pixel is drawn. The top-right pixel,
        // left out by the top run, comes from this run's start.
        Canvas->Polyline({{R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left - 1, R.Bottom}});
        R.Inflate(-1, -1);
    }
    // R goes back to exclusive edges as the area inside the rings; R (0,0,10,10) with Width 1 ends
    // as (1,1,9,9).
    ++R.Bottom;
    ++R.Right;
    Canvas->Pen()->Assign(saved);
}

void GradientFillCanvas(TCanvas* Canvas, TColor StartColor, TColor EndColor, const TRect& R, TGradientDirection Direction)
{
    // Takes the rectangle after the colours and passes it on to TCanvas::GradientFill.
    Canvas->GradientFill(R, StartColor, EndColor, Direction);
}
