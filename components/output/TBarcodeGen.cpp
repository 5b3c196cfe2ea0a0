/*
 * Draws linear barcodes on a canvas. MakeData is the single entry to encoding: it resets the shown
 * text from the barcode text, derives the four element widths from the module and ratio, checks
 * the text and dispatches on the type to an encoder that returns a pattern of element codes.
 * OneBarProps turns each code into a width, a bar-or-space choice and a height. The width,
 * position, text and line routines all rerun MakeData, so settings changed between calls take
 * effect. DrawBarcode sizes the text font, draws the readable text and then the bars, and restores
 * the canvas, while DrawBarCode sets up a temporary generator from a rectangle and draws with it.
 */
#include "components/output/TBarcodeGen.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

// Indexed by TBarcodeType, so the entries must follow the enum order; Num marks the types whose
// text MakeData trims and accepts only as digits.
const TBCdata BCdata[bcTypeUndefined + 1] = {
    {"Code_2_5_interleaved", true}, {"Code_2_5_industrial", true}, {"Code_2_5_matrix", true},
    {"Code39", false}, {"Code39Extended", false}, {"Code128A", false}, {"Code128B", false},
    {"Code128C", true}, {"Code93", false}, {"Code93Extended", false}, {"CodeMSI", true},
    {"CodePostNet", true}, {"CodeCodabar", false}, {"CodeEAN8", true}, {"CodeEAN13", true},
    {"CodeUPC_A", true}, {"CodeUPC_E0", true}, {"CodeUPC_E1", true}, {"CodeUPC_Supp2", true},
    {"CodeUPC_Supp5", true}, {"CodeEAN128A", false}, {"CodeEAN128B", false}, {"CodeEAN128C", true},
    {"Undefined", true}};

namespace {

const QString ClassName = QStringLiteral("TBarcodeGen");

// Under the default rounding mode std::nearbyint rounds halves to even: 2.5 gives 2, 11.5 gives
// 12.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

bool IsDigits(const QString& s)
{
    // An empty string counts as digits.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The class name of what is assigned from, as the component base class names
// it in its refusal ("nil" for nothing).
QString SourceClassName(const TComponent* Source)
{
    if (!Source)
        return QStringLiteral("nil");
    // The dynamic type's demangled name with any namespace dropped, e.g. ns::TFoo gives TFoo; the
    // mangled name is used when demangling fails, and the buffer from __cxa_demangle is released
    // with free.
    const char* mangled = typeid(*Source).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name.section(QStringLiteral("::"), -1);
}

} // namespace

TBarcodeGen::TBarcodeGen(TComponent* AOwner)
    : TComponent(AOwner)
{
    FShowTextFont.SetName(QStringLiteral("Arial"));
    FShowTextFont.SetSize(8);
}

void TBarcodeGen::SetModul(int Value)
{
    // Values outside 1 to 49 are ignored and the module keeps its previous value.
    if (Value >= 1 && Value < 50)
        FModul = Value;
}

void TBarcodeGen::SetShowTextFont(const TFont& F) { FShowTextFont.Assign(F); }

void TBarcodeGen::Assign(const TComponent* Source)
{
    // Only another TBarcodeGen can be assigned, otherwise an exception names both classes; the
    // text font and any setting not copied below keep their values.
    const auto* g = dynamic_cast<const TBarcodeGen*>(Source);
    if (!g)
        throw Exception(QStringLiteral("Cannot assign a %1 to a %2").arg(SourceClassName(Source), ClassName));
    FHeight = g->FHeight;
    FBarCode = g->FBarCode;
    FTop = g->FTop;
    FLeft = g->FLeft;
    FModul = g->FModul;
    FRatio = g->FRatio;
    FBarCodeType = g->FBarCodeType;
    FShowText = g->FShowText;
    FShowTextPosition = g->FShowTextPosition;
    FColor = g->FColor;
    FColorBar = g->FColorBar;
}

void TBarcodeGen::MakeModules()
{
    // The wide-to-narrow ratio is clamped into the range its type accepts and the clamped value
    // stays in FRatio; the 128, 93, MSI and PostNet types leave it unchanged.
    switch (FBarCodeType) {
    case bcCode_2_5_matrix:
        FRatio = std::clamp(FRatio, 2.25, 3.0);
        break;
    case bcCode128A: case bcCode128B: case bcCode128C: case bcCodeEAN128A: case bcCodeEAN128B:
    case bcCodeEAN128C: case bcCode93: case bcCode93Extended: case bcCodeMSI: case bcCodePostNet:
        break;
    default:
        FRatio = std::clamp(FRatio, 2.0, 3.0);
        break;
    }
    // Element widths by code digit are narrow, wide, one and a half wide, and double wide. With
    // FModul 2 and FRatio 2.5 they are 2, RoundEven(5.0) = 5, 5*3/2 = 7 by integer division, and
    // 10.
    modules[0] = FModul;
    modules[1] = RoundEven(FModul * FRatio);
    modules[2] = modules[1] * 3 / 2;
    modules[3] = 2 * modules[1];
}

QString TBarcodeGen::MakeData()
{
    // FBCText starts again from FBarCode on every call, so trimming never piles up and the
    // readable text matches the last encoding.
    FBCText = FBarCode;
    MakeModules();
    // the text first, the type after it: the undefined type counts as numeric
    if (FBarCodeType >= 0 && FBarCodeType <= bcTypeUndefined && BCdata[FBarCodeType].Num) {
        FBCText = FBCText.trimmed();
        if (!IsDigits(FBCText))
            throw Exception(QStringLiteral("Barcode must be numeric"));
    }
    // bcTypeUndefined lies past bcCodeEAN128C and is refused here.
    if (FBarCodeType > bcCodeEAN128C || FBarCodeType < 0)
        throw Exception(QStringLiteral("%1: wrong BarcodeType").arg(ClassName));
    switch (FBarCodeType) {
    case bcCode_2_5_interleaved: return Code_2_5_interleaved();
    case bcCode_2_5_industrial: return Code_2_5_industrial();
    case bcCode_2_5_matrix: return Code_2_5_matrix();
    case bcCode39: return Code_39();
    case bcCode39Extended: return Code_39Extended();
    case bcCode93: return Code_93();
    case bcCode93Extended: return Code_93Extended();
    case bcCodeMSI: return Code_MSI();
    case bcCodePostNet: return Code_PostNet();
    case bcCodeCodabar: return Code_Codabar();
    case bcCodeEAN8: return Code_EAN8();
    case bcCodeEAN13: return Code_EAN13();
    case bcCodeUPC_A: return Code_UPC_A();
    case bcCodeUPC_E0: return Code_UPC_E0();
    case bcCodeUPC_E1: return Code_UPC_E1();
    case bcCodeUPC_Supp2: return Code_Supp2();
    case bcCodeUPC_Supp5: return Code_Supp5();
    // The remaining types, 128A to C and EAN128A to C, share the Code_128 encoder.
    default: return Code_128();
    }
}

void TBarcodeGen::InternalError() const
{
    throw Exception(QStringLiteral("%1: internal Error").arg(ClassName));
}

void TBarcodeGen::OneBarProps(QChar Code, int& Width, bool& Bar, bool& Half) const
{
    // Codes 0 to 3 are spaces, 5 to 8 full-height bars and A to D bars drawn from mid-height down,
    // each indexing modules by its offset; any other code, such as 4 or 9, throws.
    const char c = Code.toLatin1();
    if (c >= '0' && c <= '3') {
        Width = modules[c - '0'];
        Bar = false;
        Half = false;
    } else if (c >= '5' && c <= '8') {
        Width = modules[c - '5'];
        Bar = true;
        Half = false;
    } else if (c >= 'A' && c <= 'D') {
        Width = modules[c - 'A'];
        Bar = true;
        Half = true;
    } else {
        InternalError();
    }
}

int TBarcodeGen::PatternWidth(const QString& Pattern, int Count) const
{
    int w = 0;
    // Count is clamped to the pattern length; zero or a negative count gives 0.
    for (int i = 0; i < std::min<int>(Count, Pattern.size()); ++i) {
        int width;
        bool bar, half;
        OneBarProps(Pattern[i], width, bar, half);
        w += width;
    }
    return w;
}

// The codes whose first digit stands left of the bars in the readable line.
bool TBarcodeGen::HasLeadingDigitText() const
{
    if (!FShowText)
        return false;
    switch (FBarCodeType) {
    case bcCodeEAN8: case bcCodeEAN13: case bcCodeUPC_A: case bcCodeUPC_E0: case bcCodeUPC_E1: return true;
    default: return false;
    }
}

int TBarcodeGen::GetWidth()
{
    const QString pattern = MakeData();
    int w = PatternWidth(pattern, int(pattern.size()));
    // The EAN and UPC types with text get 15% extra for the digit left of the bars, and the UPC
    // types a further 10% of the enlarged width: from 100, EAN13 gives 115 and UPC_A gives 115 +
    // RoundEven(11.5) = 127.
    if (HasLeadingDigitText()) {
        w += RoundEven(w * 0.15);
        if (FBarCodeType == bcCodeUPC_A || FBarCodeType == bcCodeUPC_E0 || FBarCodeType == bcCodeUPC_E1)
            w += RoundEven(w * 0.10);
    }
    return w;
}

int TBarcodeGen::GetWidthPos(int N)
{
    const QString pattern = MakeData();
    int w = PatternWidth(pattern, N);
    // This is the same 10% left offset that DoLines gives the first bar, so the positions line up
    // with the drawn elements; GetWidth runs MakeData a second time.
    if (HasLeadingDigitText())
        w += RoundEven(GetWidth() * 0.10);
    return w;
}

void TBarcodeGen::SetWidth(int Value)
{
    // Steps the module up from 1 until the width reaches Value or the module reaches 49, then goes
    // back one step. If the widths were 95, 190, 285 and 380, a Value of 300 stops at 4 and ends
    // at 3, and module 1 is kept even when it is too wide.
    FModul = 1;
    while (GetWidth() < Value && FModul < 49)
        ++FModul;
    if (FModul > 1)
        --FModul;
}

void TBarcodeGen::SetTextWH(TCanvas* Canvas, bool AutoFontSize)
{
    TFont font(FShowTextFont);
    if (AutoFontSize) {
        // Grows the font from size 2 until the text is as wide as the bars (at most 400), then
        // takes 65% for EAN8 and UPC_A or 75% otherwise, and halves it if two digit heights exceed
        // the barcode height: size 20 becomes 13 or 15.
        const int width = GetWidth();
        int size = 2;
        font.SetSize(size);
        Canvas->SetFont(font);
        while (Canvas->TextWidth(FBCText) < width && size < 400) {
            font.SetSize(++size);
            Canvas->SetFont(font);
        }
        const bool narrowText = FBarCodeType == bcCodeEAN8 || FBarCodeType == bcCodeUPC_A;
        size = static_cast<int>(size * (narrowText ? 0.65 : 0.75));
        font.SetSize(std::max(1, size));
        Canvas->SetFont(font);
        if (2 * Canvas->TextHeight(QStringLiteral("8")) > FHeight)
            font.SetSize(std::max(1, size / 2));
        // The fitted font replaces FShowTextFont, so later draws keep it.
        FShowTextFont.Assign(font);
    }
    Canvas->SetFont(FShowTextFont);
    // These are one digit's width and height. DoLines shortens the bars by ShowTextH1 and
    // lengthens the guards by half of it, so this must run before DoLines.
    ShowTextW1 = Canvas->TextWidth(QStringLiteral("8"));
    ShowTextH1 = Canvas->TextHeight(QStringLiteral("8"));
}

void TBarcodeGen::DrawText(TCanvas* Canvas)
{
    Canvas->SetFont(FShowTextFont);
    Canvas->Pen()->SetColor(FShowTextFont.Color());
    Canvas->Brush()->SetColor(clWhite);
    Canvas->Brush()->SetStyle(bsSolid);
    const int width = GetWidth();
    const int textWidth = Canvas->TextWidth(FBCText);
    const int textHeight = Canvas->TextHeight(FBCText);
    int x = FLeft;
    if (FShowTextPosition == stpTopRight || FShowTextPosition == stpBottomRight)
        x = FLeft + width - textWidth;
    else if (FShowTextPosition == stpTopCenter || FShowTextPosition == stpBottomCenter)
        x = FLeft + (width - textWidth) / 2;
    // Relies on every bottom position following stpBottomLeft in the enum.
    const bool bottom = FShowTextPosition >= stpBottomLeft;
    const int y = bottom ? FTop + FHeight - textHeight : FTop;

    // Places a slice of the text at an element position measured from FLeft; the aligned x is used
    // only by the default case.
    auto at = [&](int from, int count, int pos) { Canvas->TextOut(FLeft + pos, y, FBCText.mid(from, count)); };
    switch (FBarCodeType) {
    // EAN and UPC text is split around the guards: the leading digit goes at 1 in the margin left
    // of the bars, and each group starts one pixel after the element position given to
    // GetWidthPos.
    case bcCodeEAN8:
        at(0, 4, GetWidthPos(3) + 1);
        at(4, 4, GetWidthPos(23) + 1);
        break;
    case bcCodeEAN13:
        at(0, 1, 1);
        at(1, 6, GetWidthPos(3) + 1);
        at(7, 6, GetWidthPos(31) + 1);
        break;
    case bcCodeUPC_A:
        at(0, 1, 1);
        at(1, 5, GetWidthPos(7) + 1);
        at(6, 5, GetWidthPos(32) + 1);
        at(11, 1, GetWidthPos(59) + 1);
        break;
    case bcCodeUPC_E0: case bcCodeUPC_E1:
        at(0, 1, 1);
        at(1, 6, GetWidthPos(4) + 1);
        at(7, 1, GetWidthPos(34) + 1);
        break;
    default:
        Canvas->TextOut(x, y, FBCText);
        break;
    }
}

bool TBarcodeGen::IsGuardElement(int Index) const
{
    // Element indices are 1-based and bound the start, centre and end guards of each type; DoLines
    // passes i + 1.
    auto in = [Index](int a, int b) { return Index >= a && Index <= b; };
    switch (FBarCodeType) {
    case bcCodeEAN8: return in(1, 3) || in(20, 24) || in(41, 43);
    case bcCodeEAN13: return in(1, 3) || in(28, 32) || in(57, 59);
    case bcCodeUPC_A: return in(1, 7) || in(28, 32) || in(53, 59);
    case bcCodeUPC_E0: case bcCodeUPC_E1: return in(1, 3) || in(30, 33);
    default: return false;
    }
}

void TBarcodeGen::DoLines(const QString& Pattern, TCanvas* Canvas)
{
    int x = FLeft;
    // The bars start after the 10% margin that holds the leading digit.
    if (HasLeadingDigitText())
        x += RoundEven(GetWidth() * 0.10);
    // Bar height leaves one text line free when text is shown; half bars start at the middle of
    // that height, and guard bars reach down half a text line.
    const int h = FHeight - (FShowText ? ShowTextH1 : 0);
    for (int i = 0; i < Pattern.size(); ++i) {
        int width;
        bool bar, half;
        OneBarProps(Pattern[i], width, bar, half);
        // Spaces are painted in the background colour as well, so the whole barcode area is
        // filled.
        const TColor c = bar ? FColorBar : FColor;
        Canvas->Pen()->SetColor(c);
        Canvas->Brush()->SetColor(c);
        Canvas->Brush()->SetStyle(bsSolid);
        const int top = half ? FTop + h / 2 : FTop;
        int bottom = FTop + h;
        if (IsGuardElement(i + 1))
            bottom += ShowTextH1 / 2;
        Canvas->FillRect(TRect(x, top, x + width, bottom));
        x += width;
    }
}

void TBarcodeGen::DrawBarcode(TCanvas* Canvas)
{
    // The font, pen and brush are copied and put back on both the normal and the exception path.
    const TFont font(*Canvas->Font());
    const TPen pen(*Canvas->Pen());
    const TBrush brush(*Canvas->Brush());
    try {
        // MakeData runs first, so invalid text throws before anything is drawn. The text goes down
        // before the bars, so the lengthened guard bars paint over its white background.
        const QString pattern = MakeData();
        SetTextWH(Canvas, FAutoFontSize);
        if (FShowText)
            DrawText(Canvas);
        DoLines(pattern, Canvas);
    } catch (...) {
        Canvas->SetFont(font);
        Canvas->SetPen(pen);
        Canvas->SetBrush(brush);
        throw;
    }
    Canvas->SetFont(font);
    Canvas->SetPen(pen);
    Canvas->SetBrush(brush);
}

TBarcodeType GetBarCodeType(const QString& Name)
{
    // Case-insensitive match on the table names; an unknown name gives bcTypeUndefined.
    for (int i = 0; i <= bcTypeUndefined; ++i)
        if (Name.compare(QLatin1String(BCdata[i].Name), Qt::CaseInsensitive) == 0)
            return TBarcodeType(i);
    return bcTypeUndefined;
}

void DrawBarCode(const QString& Text, TBarcodeType BarCodeType, TCanvas* Canvas, TRect& Rect, int& Modul,
                 const TFont& Font, bool AutoFontSize, bool ShowText, TShowTextPosition ShowTextPosition,
                 bool UseCheckSum)
{
    TBarcodeGen g;
    g.SetBarCode(Text);
    g.SetBarCodeType(BarCodeType);
    g.SetUseCheckSum(UseCheckSum);
    g.SetShowText(ShowText);
    g.SetShowTextFont(Font);
    g.SetAutoFontSize(AutoFontSize);
    g.SetShowTextPosition(ShowTextPosition);
    // A Modul of 0 keeps the default module and reports it back through Modul.
    if (Modul != 0)
        g.SetModul(Modul);
    else
        Modul = g.Modul();
    g.SetTop(Rect.Top);
    g.SetLeft(Rect.Left);
    g.SetHeight(Rect.Bottom - Rect.Top);
    // SetWidth then refits the module to the rectangle's width, starting again from 1, and
    // Rect.Right is moved to where the drawn barcode actually ends.
    g.SetWidth(Rect.Right - Rect.Left);
    Rect.Right = g.Left() + g.GetWidth();
    g.DrawBarcode(Canvas);
}
