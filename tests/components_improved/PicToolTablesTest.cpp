// The colour and picture tools against their rules, case by case: colour
// similarity, the colour list, squaring, the status bar's segments, smooth
// resizing, rotation, colour replacement and the brightness and contrast
// of the picture editor.
#include "components/base/rImageEdit.h"
#include "components/base/rpictool.h"
#include "platform/rtl/StringList.h"
#include "tests/support/TempProgramDir.h"

#include <QDataStream>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

// Windows' MulDiv: rounded, halves away from zero.
int64_t RoundedMulDiv(int64_t A, int64_t B, int64_t C)
{
    const int64_t p = A * B;
    return (p + C / 2) / C;
}

TBitmap RandomBitmap(int W, int H, quint32 Seed)
{
    QRandomGenerator g(Seed);
    TBitmap b(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            b.SetPixel(x, y, TColor(g.bounded(0x1000000)));
    return b;
}

int Channel(TColor C, int Byte)
{
    return int((C >> (8 * Byte)) & 0xFF);
}

}  // namespace

// Similar when the distance of the two colours, in percent of the largest
// distance (black to white, the square root of 195075), is less than 100
// minus the similarity.
TEST(PicToolTablesTest, ColourSimilarity)
{
    struct Case {
        TColor A, B;
        int Similarity;
        bool Same;
    } cases[] = {
        {clBlack, clWhite, 0, false},                     // the two extremes: 100 % apart
        {clBlack, clWhite, -1, true},                     {clBlack, RGB(254, 255, 255), 0, true},
        {clRed, clRed, 100, false},                       {clRed, clRed, 99, true},
        {RGB(10, 20, 30), RGB(14, 23, 30), 99, false},    // 5 of 441.67: 1.13 %
        {RGB(10, 20, 30), RGB(13, 20, 30), 99, true},     // 3: 0.68 %
        {RGB(0, 0, 0), RGB(44, 0, 0), 90, true},          // 9.96 %
        {RGB(0, 0, 0), RGB(45, 0, 0), 90, false},         // 10.19 %
        {clBtnFace, ColorToRGB(clBtnFace), 99, true},     // a system colour is resolved first
        {clNavy, clBlue, 71, true},                       // 127: 28.75 %
        {clNavy, clBlue, 72, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameColor(c.A, c.B, c.Similarity), c.Same) << std::hex << c.A << " " << c.B << std::dec << " " << c.Similarity;
}

// The list holds the basic colours, then the extra ones, then "Custom...",
// each with its place in the table; names or display names.
TEST(PicToolTablesTest, ColourList)
{
    struct Case {
        bool Extra, Custom, Display;
        int Count;
        const char* Last;
    } cases[] = {
        {false, false, false, 16, "White"},     {true, false, false, 20, "MedGray"}, {true, false, true, 20, "Med Gray"},
        {false, true, false, 17, "Custom..."}, {true, true, true, 21, "Custom..."},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.Add(QStringLiteral("vanha"));
        EXPECT_EQ(GetColorList(&l, c.Extra, c.Custom, c.Display), c.Count);
        ASSERT_EQ(l.Count(), c.Count);
        EXPECT_EQ(l[c.Count - 1], QString::fromLatin1(c.Last));
        const int lastIndex = int(reinterpret_cast<intptr_t>(l.Objects(c.Count - 1)));
        EXPECT_EQ(GetColorName(lastIndex, c.Display), QString::fromLatin1(c.Last));
        EXPECT_EQ(int(reinterpret_cast<intptr_t>(l.Objects(15))), 15);
    }
    EXPECT_EQ(GetColorValue(21), clNone);
    EXPECT_EQ(GetColorName(21, true), QString());
    EXPECT_EQ(GetColorIdx(clNone), 20);
    EXPECT_EQ(GetColorIdx(TColor(0x123456)), -1);
    EXPECT_EQ(ColorToString(clBtnFace, false),
              QStringLiteral("$") + QStringLiteral("%1").arg(uint32_t(ColorToRGB(clBtnFace)), 8, 16, QLatin1Char('0')).toUpper());
}

TEST(PicToolTablesTest, MakeSquareKeepsTheCentre)
{
    struct Case {
        TRect In, Out;
    } cases[] = {
        {Rect(0, 0, 10, 4), Rect(3, 0, 7, 4)},   {Rect(0, 0, 4, 10), Rect(0, 3, 4, 7)}, {Rect(2, 2, 9, 4), Rect(4, 2, 6, 4)},
        {Rect(5, 5, 8, 8), Rect(5, 5, 8, 8)},    {Rect(0, 0, 5, 10), Rect(0, 2, 5, 7)},
    };
    for (const Case& c : cases) {
        TRect r = c.In;
        MakeSquare(r);
        EXPECT_EQ(r, c.Out);
    }
}

// The segments of the status bar's styles: which pixels take the fill colour
// and which the empty one.
TEST(PicToolTablesTest, StatusBarSegments)
{
    const TColor fill = clRed, empty = clBlue, paper = clWhite;
    // rectangle 0,0,62,22: inner 1,1,61,21 (W 60, H 20); four segments of 15
    struct Case {
        int Style, Position, X, Y;
        TColor Expected;
    } cases[] = {
        // blocks: segment i covers inner.Left + 15 * (i - 1) + 1 .. inner.Left + 15 * i - 2 (exclusive)
        {sbtDots, 2, 3, 10, fill},         {sbtDots, 2, 1 + 15 + 1, 10, fill},   {sbtDots, 2, 1 + 30 + 1, 10, empty},
        {sbtDots, 2, 1 + 15 - 2, 10, paper}, {sbtDots, 2, 1 + 15, 10, paper},    {sbtDots, 2, 3, 1, paper},
        {sbtDots, 9, 58, 10, fill},
        // progress bar: filled up to Left + Round(W * P / C)
        {sbtProgressBar, 1, 10, 10, fill}, {sbtProgressBar, 1, 17, 10, empty},   {sbtProgressBar, 1, 15, 10, fill},
        {sbtProgressBar, 1, 16, 10, empty}, {sbtProgressBar, 3, 1, 10, empty},   // the frame in the empty colour
        {sbtProgressBar, 0, 30, 10, empty},
        // rising bars: 2 wide with a gap of 1, the group centred, heights H * i / C
        {sbtSignalStrength, 4, 1 + 24, 20, fill}, {sbtSignalStrength, 4, 1 + 24 + 2, 20, paper},
        {sbtSignalStrength, 1, 1 + 24 + 3, 20, empty}, {sbtSignalStrength, 4, 1 + 24, 21 - 5 - 1, paper},
        {sbtSignalStrength, 4, 1 + 24 + 9, 2, fill},
        // pie: from 12 o'clock clockwise; the square is 20 wide in the middle
        {sbtPie, 1, 36, 6, fill}, {sbtPie, 1, 25, 6, empty}, {sbtPie, 1, 36, 16, empty}, {sbtPie, 4, 25, 16, fill},
        {sbtPie, 2, 36, 16, fill}, {sbtPie, 2, 25, 16, empty}, {sbtPie, 3, 25, 16, fill}, {sbtPie, 3, 25, 6, empty},
        {99, 4, 10, 10, paper},
    };
    for (const Case& c : cases) {
        TBitmap b(62, 22);
        b.Canvas()->Brush()->SetColor(paper);
        b.Canvas()->FillRect(Rect(0, 0, 62, 22));
        DrawStatusBar(b.Canvas(), Rect(0, 0, 62, 22), c.Position, 4, c.Style, empty, fill);
        EXPECT_EQ(b.Pixel(c.X, c.Y), c.Expected) << "style " << c.Style << " position " << c.Position << " at " << c.X << ","
                                                 << c.Y;
        EXPECT_EQ(b.Canvas()->Brush()->Style(), bsClear);
    }
}

// Bilinear resizing in 16.16 fixed point, byte for byte as the rule gives it.
TEST(PicToolTablesTest, SmoothResizeFollowsTheFixedPointRule)
{
    struct Case {
        int SW, SH, TW, TH;
    } cases[] = {{7, 5, 13, 9}, {13, 9, 7, 5}, {10, 10, 3, 17}, {1, 6, 4, 3}, {5, 1, 9, 2}};
    for (const Case& c : cases) {
        TBitmap src = RandomBitmap(c.SW, c.SH, quint32(c.SW * 100 + c.TW));
        TBitmap dst(c.TW, c.TH);
        SmoothResizeToBitmap(&src, &dst);
        ASSERT_EQ(dst.Width(), c.TW);
        const int64_t stepX = RoundedMulDiv(c.SW - 1, 65536, c.TW), stepY = RoundedMulDiv(c.SH - 1, 65536, c.TH);
        for (int y = 0; y < c.TH; ++y) {
            const int64_t py = y * stepY, r0 = py >> 16, fy = py & 0xFFFF, r1 = r0 == c.SH - 1 ? r0 : r0 + 1;
            for (int x = 0; x < c.TW; ++x) {
                const int64_t px = x * stepX, c0 = px >> 16, fx = px & 0xFFFF;
                const int64_t c1 = std::min<int64_t>(c0 + 1, c.SW - 1);
                const int64_t w11 = RoundedMulDiv(fx, fy + 1, 65536), w01 = RoundedMulDiv(fx, 65536 - fy, 65536);
                const int64_t w00 = 65536 - fy - w01, w10 = fy + 1 - w11;
                for (int ch = 0; ch < 3; ++ch) {
                    const int64_t v = (w00 * Channel(src.Pixel(int(c0), int(r0)), ch) + w01 * Channel(src.Pixel(int(c1), int(r0)), ch)
                                       + w10 * Channel(src.Pixel(int(c0), int(r1)), ch)
                                       + w11 * Channel(src.Pixel(int(c1), int(r1)), ch))
                                      >> 16;
                    ASSERT_EQ(Channel(dst.Pixel(x, y), ch), std::min<int64_t>(v, 255))
                        << c.SW << "x" << c.SH << " to " << c.TW << "x" << c.TH << " at " << x << "," << y;
                }
            }
        }
    }
}

// The new size: width first (taken when enlarging or smaller), the height in
// proportion; a smaller height, or a height alone when enlarging, decides.
TEST(PicToolTablesTest, SmoothResizeBitmapSizes)
{
    struct Case {
        int Width, Height;
        bool Enlarge;
        int NewW, NewH;
    } cases[] = {
        {0, 0, true, 300, 200},   {600, 0, false, 300, 200}, {600, 0, true, 600, 400}, {150, 0, false, 150, 100},
        {150, 50, false, 75, 50}, {0, 50, false, 75, 50},    {0, 400, true, 600, 400}, {0, 400, false, 300, 200},
        {150, 150, false, 150, 100}, {301, 0, true, 301, 201},
    };
    for (const Case& c : cases) {
        TBitmap b(300, 200);
        SmoothResizeBitmap(&b, c.Width, c.Height, c.Enlarge);
        EXPECT_EQ(b.Width(), c.NewW) << c.Width << " " << c.Height << " " << c.Enlarge;
        EXPECT_EQ(b.Height(), c.NewH) << c.Width << " " << c.Height << " " << c.Enlarge;
    }
}

// Rotation maps every target pixel back onto the source (white outside),
// the target as large as the rotated corners reach.
TEST(PicToolTablesTest, RotationMapsEveryPixelBack)
{
    const double angles[] = {0, 90, 180, 270, 30, -45, 135};
    for (double deg : angles) {
        TBitmap src = RandomBitmap(9, 6, quint32(deg + 500));
        TBitmap dst;
        RotateToBitmap(&src, &dst, deg);
        const double a = deg * M_PI / 180, s = std::sin(a), co = std::cos(a);
        int minX = 0, minY = 0, maxX = INT32_MIN, maxY = INT32_MIN;
        for (auto [x, y] : {std::pair{8, 0}, std::pair{0, 5}, std::pair{8, 5}}) {
            const int rx = int(std::nearbyint(co * x - s * y)), ry = int(std::nearbyint(s * x + co * y));
            minX = std::min(minX, rx), minY = std::min(minY, ry), maxX = std::max(maxX, rx), maxY = std::max(maxY, ry);
        }
        ASSERT_EQ(dst.Width(), maxX - minX + 1) << deg;
        ASSERT_EQ(dst.Height(), maxY - minY + 1) << deg;
        for (int row = 0; row < dst.Height(); ++row)
            for (int col = 0; col < dst.Width(); ++col) {
                const int sx = int(std::nearbyint(co * (minX + col) + s * (minY + row)));
                const int sy = int(std::nearbyint(co * (minY + row) - s * (minX + col)));
                const TColor expected = sx >= 0 && sx < 9 && sy >= 0 && sy < 6 ? src.Pixel(sx, sy) : clWhite;
                ASSERT_EQ(dst.Pixel(col, row), expected) << deg << " at " << col << "," << row;
            }
    }
}

// Replacing one colour: a new colour of white becomes light grey DCDCDC.
TEST(PicToolTablesTest, ChangingOneColour)
{
    struct Case {
        TColor New, Old, ExpectedOld, ExpectedOther;
    } cases[] = {
        {clRed, clBlue, clRed, clGreen}, {clWhite, clBlue, TColor(0xDCDCDC), clGreen}, {clBlue, clGreen, clBlue, clBlue},
    };
    for (const Case& c : cases) {
        TBitmap src(4, 1);
        src.SetPixel(0, 0, clBlue);
        src.SetPixel(1, 0, clGreen);
        src.SetTransparent(true);
        TBitmap out;
        BitmapChangeColor(&src, &out, c.New, c.Old);
        EXPECT_TRUE(out.Transparent());
        EXPECT_EQ(out.Pixel(c.Old == clBlue ? 0 : 1, 0), c.ExpectedOld);
        EXPECT_EQ(out.Pixel(c.Old == clBlue ? 1 : 0, 0), c.ExpectedOther);
    }
}

// Brightness and contrast per channel: Round(exp(C / 50) * (v + shift - 127)
// + 127) within 0 to 255, halves to even, each channel with its own shift.
TEST(PicToolTablesTest, BrightnessAndContrastPerChannel)
{
    struct Case {
        int R, Contrast, B, G;
    } cases[] = {{0, 0, 0, 0}, {100, 0, 100, 100}, {0, -100, 0, 0}, {0, 100, 0, 0}, {-40, 25, 60, -255}, {255, -37, -220, 3}};
    TBitmap src(256, 2);
    for (int v = 0; v < 256; ++v)
        src.SetPixel(v, 0, RGB(v, 255 - v, (v * 7) % 256));
    // a see-through row: its colours count, not what they let through
    src.SetAlphaFormat(afDefined);
    for (int v = 0; v < 256; ++v)
        src.Image().setPixel(v, 1, qPremultiply(qRgba(v, 255 - v, 128, v)));
    for (const Case& c : cases) {
        TBitmap out;
        ChangeBrightContr(&src, &out, c.R, c.Contrast, c.B, c.G);
        const double f = std::exp(c.Contrast / 50.0);
        auto expect = [f](int v, int shift) { return std::clamp(int(std::nearbyint(f * (v + shift - 127) + 127)), 0, 255); };
        const QImage opaque = src.Image().convertToFormat(QImage::Format_RGB32);  // the colours, alone
        for (int v = 0; v < 256; ++v)
            for (int row = 0; row < 2; ++row) {
                const QRgb p = out.Image().pixel(v, row), s = opaque.pixel(v, row);
                ASSERT_EQ(qAlpha(p), 255) << v << " row " << row;
                ASSERT_EQ(qRed(p), expect(qRed(s), c.R)) << v << " row " << row;
                ASSERT_EQ(qGreen(p), expect(qGreen(s), c.G)) << v << " row " << row;
                ASSERT_EQ(qBlue(p), expect(qBlue(s), c.B)) << v << " row " << row;
            }
    }
}

// A JPEG read and written again keeps its bytes, also when written as a
// metafile or an other kind, which let the picture write its own format.
TEST(PicToolTablesTest, AJpegWritesItselfAsItWasRead)
{
    TBitmap noise = RandomBitmap(32, 24, 7);
    QByteArray jpeg;
    TPicture drawn;
    drawn.AssignBitmap(&noise);
    ASSERT_EQ(SavePictureToStream_Int(&drawn, jpeg, gtJPG, 60), gtJPG);
    TPicture read;
    ASSERT_EQ(ReadPictureFromBytes(jpeg, &read), gtJPG);
    for (TrGraphicType t : {gtJPG, gtEMF, gtOther}) {
        QByteArray again;
        EXPECT_EQ(SavePictureToStream(&read, again, t), t);
        EXPECT_EQ(again, jpeg) << int(t);
    }
}

namespace {

// A TIFF file of one row, uncompressed RGB.
QByteArray TiffOf(const QList<TColor>& Row)
{
    QByteArray out;
    QDataStream d(&out, QIODevice::WriteOnly);
    d.setByteOrder(QDataStream::LittleEndian);
    const quint32 entries = 10, bitsAt = 8 + 2 + entries * 12 + 4, pixelsAt = bitsAt + 6;
    d.writeRawData("II", 2);
    d << quint16(42) << quint32(8) << quint16(entries);
    auto entry = [&d](quint16 Tag, quint16 Type, quint32 Count, quint32 Value) { d << Tag << Type << Count << Value; };
    entry(256, 4, 1, quint32(Row.size()));  // width
    entry(257, 4, 1, 1);                    // height
    entry(258, 3, 3, bitsAt);               // 8 bits a sample
    entry(259, 3, 1, 1);                    // no compression
    entry(262, 3, 1, 2);                    // RGB
    entry(273, 4, 1, pixelsAt);             // where the row is
    entry(277, 3, 1, 3);                    // three samples a pixel
    entry(278, 4, 1, 1);                    // one row a strip
    entry(279, 4, 1, quint32(Row.size() * 3));
    entry(284, 3, 1, 1);                    // samples side by side
    d << quint32(0) << quint16(8) << quint16(8) << quint16(8);
    for (TColor c : Row)
        d << quint8(GetRValue(c)) << quint8(GetGValue(c)) << quint8(GetBValue(c));
    return out;
}

}  // namespace

// A file of a kind outside BMP, JPEG and PNG is read as its extension names
// it and reports "other": a TIFF, an icon.
TEST(PicToolTablesTest, OtherKindsOfFilesAreReadByTheirExtension)
{
    TempProgramDir dir;
    TBitmap b(3, 1);
    b.SetPixel(0, 0, clRed);
    b.SetPixel(1, 0, clLime);
    b.SetPixel(2, 0, clBlue);
    struct Case {
        const char* Name;
        QByteArray Data;
    } cases[] = {
        {"kuva.tif", TiffOf({clRed, clLime, clBlue})},
        {"kuva.TIFF", TiffOf({clRed, clLime, clBlue})},
        {"kuva.ico", b.SaveToData("ICO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        dir.Write(QLatin1String(c.Name), c.Data);
        TPicture pic;
        EXPECT_EQ(LoadPictureFromFile(&pic, dir.File(QLatin1String(c.Name)), false), gtOther);
        ASSERT_EQ(pic.Width(), 3);
        EXPECT_EQ(pic.Bitmap()->Pixel(0, 0), clRed);
        EXPECT_EQ(pic.Bitmap()->Pixel(2, 0), clBlue);
    }
}

// The data bar inside the cell less 1 pixel a side, as long as the value's
// share of the range (rounded, halves to even); a bar of one colour is filled
// plainly, else it runs from the bar colour to the end colour in a frame of
// the bar colour.
TEST(PicToolTablesTest, DataBarLengthAndLook)
{
    const TColor paper = clWhite, bar = clNavy;
    struct Case {
        double Value, Min, Max;
        TColor End;
        double Fraction;
        int LastBarPixel;  // -1: no bar
    } cases[] = {
        {25, 0, 100, clNavy, 0.25, 25},   {12.5, 0, 100, clNavy, 0.125, 12},  // 12.5 pixels: 12
        {13.5, 0, 100, clNavy, 0.135, 14}, // 13.5 pixels: 14
        {150, 0, 100, clNavy, 1, 100},    {-5, 0, 100, clNavy, 0, -1},        {5, 5, 5, clNavy, 0, -1},
        {5, 10, 0, clNavy, 0, -1},        // the maximum raised to the minimum
        {50, 0, 100, clNone, 0.5, 50},    // no end colour: white
    };
    for (const Case& c : cases) {
        TBitmap b(102, 10);
        b.Canvas()->Brush()->SetColor(paper);
        b.Canvas()->FillRect(Rect(0, 0, 102, 10));
        EXPECT_DOUBLE_EQ(DrawDataBar(b.Canvas(), Rect(0, 0, 102, 10), bar, c.Value, c.Min, c.Max, c.End), c.Fraction) << c.Value;
        EXPECT_EQ(b.Pixel(0, 5), paper);
        if (c.LastBarPixel < 0) {
            EXPECT_EQ(b.Pixel(1, 5), paper) << c.Value;
            continue;
        }
        EXPECT_EQ(b.Pixel(1, 5), bar) << c.Value;
        EXPECT_EQ(b.Pixel(c.LastBarPixel, 1), bar) << c.Value;  // fill or frame
        EXPECT_EQ(b.Pixel(c.LastBarPixel + 1, 5), paper) << c.Value;
        EXPECT_EQ(b.Pixel(c.LastBarPixel, 9), paper) << c.Value;
        if (c.End == clNone) {  // towards white inside the frame
            const TColor inner = b.Pixel(c.LastBarPixel - 1, 5);
            EXPECT_GT(GetRValue(inner), 200) << c.Value;
            EXPECT_EQ(b.Pixel(c.LastBarPixel, 5), bar) << "the frame's right side";
        }
    }
}
