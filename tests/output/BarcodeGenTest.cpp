/*
 * Tests for the barcode generator. Each case builds a TBarcodeGen through Encode (type, text,
 * check-sum flag, then MakeData) and turns its width pattern into a module string with Modules.
 * The result is compared with modules built from the L, G and R digit tables or with literal
 * patterns. ErrorOf turns a thrown Exception into its message, so refusals compare as text.
 * Further cases call the static unit operations, the name lookup and Assign on their own, and draw
 * into a bitmap to check where the first bar lands.
 */
#include "components/output/TBarcodeGen.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

// The pattern as modules at the default ratio 2 (widths 1 to 4): "1" bar, "0" space.
QString Modules(const QString& Pattern)
{
    // Each pattern character becomes one to four equal modules: '0'..'3' spaces, '5'..'8' bars,
    // 'A'..'D' 'h' modules. For example "51" gives "100". Any other character becomes '?', so an
    // unexpected width shows up in a comparison instead of vanishing.
    QString m;
    for (QChar c : Pattern) {
        // toLatin1 yields 0 for a character outside Latin-1, which lands in the '?' branch.
        const char ch = c.toLatin1();
        if (ch >= '0' && ch <= '3')
            m += QString(ch - '0' + 1, QLatin1Char('0'));
        else if (ch >= '5' && ch <= '8')
            m += QString(ch - '5' + 1, QLatin1Char('1'));
        else if (ch >= 'A' && ch <= 'D')
            m += QString(ch - 'A' + 1, QLatin1Char('h'));
        else
            m += QLatin1Char('?');
    }
    return m;
}

// Readable, when given, receives BCText after MakeData, which holds the text as encoded, padding
// and check digit included (e.g. "1234567890128").
QString Encode(TBarcodeType Type, const QString& Text, bool UseCheckSum = true, QString* Readable = nullptr)
{
    TBarcodeGen g;
    g.SetBarCodeType(Type);
    g.SetBarCode(Text);
    g.SetUseCheckSum(UseCheckSum);
    const QString m = Modules(g.MakeData());
    if (Readable)
        *Readable = g.BCText();
    return m;
}

// Returns an empty string when encoding throws nothing, so a case expecting an error fails with a
// readable difference.
QString ErrorOf(TBarcodeType Type, const QString& Text)
{
    try {
        Encode(Type, Text);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// The EAN/UPC digit codes as the standard prints them in modules.
const char* const L[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                           "0110001", "0101111", "0111011", "0110111", "0001011"};
// Each G code is the matching R code reversed, and each L code is R with every module inverted
// (L[0] 0001101, R[0] 1110010, G[0] 0100111).
const char* const G[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                           "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const R[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                           "1001110", "1010000", "1000100", "1001000", "1110100"};

TEST(BarcodeGen, Ean13GetsItsCheckDigitAndTheStandardModules)
{
    QString readable;
    // Check digit 8: odd positions 1+3+5+7+9+1 = 26, even positions (2+4+6+8+0+2)*3 = 66, 92
    // leaves 2, and 10 - 2 = 8.
    const QString m = Encode(bcCodeEAN13, QStringLiteral("123456789012"), true, &readable);
    EXPECT_EQ(readable, QStringLiteral("1234567890128"));
    // First digit 1: digits 2..7 in parity L L G L G G.
    QString expected = QStringLiteral("101");
    // The leading digit draws no bars of its own; it only picks this parity for the six digits
    // after it.
    const char parity[] = "LLGLGG";
    for (int i = 1; i < 7; ++i) {
        const int d = readable[i].digitValue();
        expected += QString::fromLatin1(parity[i - 1] == 'L' ? L[d] : G[d]);
    }
    expected += QStringLiteral("01010");
    for (int i = 7; i < 13; ++i)
        expected += QString::fromLatin1(R[readable[i].digitValue()]);
    expected += QStringLiteral("101");
    EXPECT_EQ(m, expected);
    // 95 = start 3 + 6*7 + middle 5 + 6*7 + end 3.
    EXPECT_EQ(m.size(), 95);
}

TEST(BarcodeGen, EanLengthsAndGivenCheckDigits)
{
    QString readable;
    Encode(bcCodeEAN8, QStringLiteral("123"), true, &readable);
    // "123" is padded to seven digits, 0000123; weights 3,1,3,... give 3+2+9 = 14, so the check
    // digit is 6.
    EXPECT_EQ(readable, QStringLiteral("00001236"));
    // 67 = 3 + 4*7 + 5 + 4*7 + 3.
    EXPECT_EQ(Encode(bcCodeEAN8, QStringLiteral("123")).size(), 67);
    // The check digit is always computed: a full-length text is refused, its own check digit right or not.
    for (const QString& full : {QStringLiteral("1234567890128"), QStringLiteral("1234567890127")})
        EXPECT_EQ(ErrorOf(bcCodeEAN13, full),
                  QStringLiteral("Invalid length for barcode \"EAN13\" (must be 12 digits, current \"%1\").").arg(full));
    EXPECT_EQ(ErrorOf(bcCodeEAN8, QStringLiteral("12345670")),
              QStringLiteral("Invalid length for barcode \"EAN8\" (must be 7 digits, current \"12345670\")."));
    EXPECT_EQ(ErrorOf(bcCodeUPC_A, QStringLiteral("036000291452")),
              QStringLiteral("Invalid length for barcode \"UPC_A\" (must be 11 digits, current \"036000291452\")."));
    EXPECT_EQ(ErrorOf(bcCodeEAN8, QStringLiteral("123456789")),
              QStringLiteral("Invalid length for barcode \"EAN8\" (must be 7 digits, current \"123456789\")."));
    // Eleven digits are the full UPC-A length before the check digit, here 2.
    Encode(bcCodeUPC_A, QStringLiteral("03600029145"), true, &readable);
    EXPECT_EQ(readable, QStringLiteral("036000291452"));
    EXPECT_EQ(ErrorOf(bcCodeEAN13, QStringLiteral("12A")), QStringLiteral("Barcode must be numeric"));
}

TEST(BarcodeGen, UpcEIsExpandedForItsCheckDigit)
{
    QString readable;
    const QString m = Encode(bcCodeUPC_E0, QStringLiteral("123455"), true, &readable);
    // The readable text is the expanded number system 0, the six digits and the check digit 8
    // taken from the UPC-A expansion 012345000058.
    EXPECT_EQ(readable, QStringLiteral("01234558"));
    // Check digit 8: parity E o E o o E over the six digits.
    QString expected = QStringLiteral("101");
    const char parity[] = "EoEooE";
    for (int i = 0; i < 6; ++i) {
        const int d = QStringLiteral("123455")[i].digitValue();
        expected += QString::fromLatin1(parity[i] == 'o' ? L[d] : G[d]);
    }
    // UPC-E has no middle guard; its end guard is six modules.
    expected += QStringLiteral("010101");
    EXPECT_EQ(m, expected);
}

TEST(BarcodeGen, AddOnsTakeTheirParityFromTheValue)
{
    // 2-digit add-on 12: 12 mod 4 = 0, both digits odd parity.
    EXPECT_EQ(Encode(bcCodeUPC_Supp2, QStringLiteral("12")),
              QStringLiteral("1011") + QString::fromLatin1(L[1]) + QStringLiteral("01") + QString::fromLatin1(L[2]));
    // 5-digit add-on 52495: check (5*3+2*9+4*3+9*9+5*3)=141 -> 1 -> G L G L L.
    const QString m = Encode(bcCodeUPC_Supp5, QStringLiteral("52495"));
    // Each add-on starts with "1011", and "01" separates the digits.
    EXPECT_EQ(m, QStringLiteral("1011") + QString::fromLatin1(G[5]) + QStringLiteral("01") + QString::fromLatin1(L[2])
                     + QStringLiteral("01") + QString::fromLatin1(G[4]) + QStringLiteral("01")
                     + QString::fromLatin1(L[9]) + QStringLiteral("01") + QString::fromLatin1(L[5]));
}

TEST(BarcodeGen, Code39AndFullAscii)
{
    // Start "*" and stop as the standard prints them (narrow 1, wide 2 modules).
    const QString star = QStringLiteral("100101101101");
    // Plain Code 39 drops lower case: only start, one gap module and stop remain.
    EXPECT_EQ(Encode(bcCode39, QStringLiteral("abc"), false), star + QStringLiteral("0") + star);
    EXPECT_EQ(Encode(bcCode39, QStringLiteral("A"), false),
              star + QStringLiteral("0") + QStringLiteral("110101001011") + QStringLiteral("0") + star);
    // Check character: A(10) + 1(1) = 11 -> "B".
    const QString withCheck = Encode(bcCode39, QStringLiteral("A1"), true);
    // Skips the start (12 modules) and the gap (1) to take the one character's 12 modules.
    const QString b = Encode(bcCode39, QStringLiteral("B"), false).mid(13, 12);
    // The check character sits just before the last gap and stop, 12 + 13 modules from the end.
    EXPECT_EQ(withCheck.mid(withCheck.size() - 12 - 13, 12), b);
    // Full ASCII writes lower case as "+" shifts.
    EXPECT_EQ(Encode(bcCode39Extended, QStringLiteral("a"), false), Encode(bcCode39, QStringLiteral("+A"), false));
}

TEST(BarcodeGen, Code128UsesOneCodeSetAndModulo103)
{
    const QString startB = QStringLiteral("11010010000");
    const QString stop = QStringLiteral("1100011101011");
    // "A" in set B is value 33; check (104 + 33) mod 103 = 34.
    const QString m = Encode(bcCode128B, QStringLiteral("A"));
    EXPECT_TRUE(m.startsWith(startB));
    EXPECT_TRUE(m.endsWith(stop));
    // Start, "A", check, stop: three 11-module symbols and the 13-module stop.
    EXPECT_EQ(m.size(), 11 * 3 + 13);
    EXPECT_EQ(m.mid(11, 11), QStringLiteral("10100011000"));  // value 33
    EXPECT_EQ(m.mid(22, 11), QStringLiteral("10001011000"));  // value 34
    // Code set C pads an odd text: 123 -> 01 23, check (105 + 1 + 2*23) mod 103 = 49.
    const QString c = Encode(bcCode128C, QStringLiteral("123"));
    // Start, 01, 23, check: four symbols; (105 + 1*1 + 2*23) = 152 and 152 mod 103 = 49.
    EXPECT_EQ(c.size(), 11 * 4 + 13);
    // Value 1 is "!" in set B, so the same 11 modules must appear.
    EXPECT_EQ(c.mid(11, 11), Encode(bcCode128B, QStringLiteral("!")).mid(11, 11));  // value 1
    // Blank (value 0) stands for what a code set cannot hold.
    EXPECT_EQ(Encode(bcCode128A, QStringLiteral("a")).mid(11, 11), QStringLiteral("11011001100"));
}

TEST(BarcodeGen, TwoOfFiveCodesAndOthers)
{
    // Interleaved 2 of 5 leaves an odd last digit out.
    EXPECT_EQ(Encode(bcCode_2_5_interleaved, QStringLiteral("12345")), Encode(bcCode_2_5_interleaved, QStringLiteral("1234")));
    EXPECT_NE(Encode(bcCode_2_5_interleaved, QStringLiteral("1234")), Encode(bcCode_2_5_interleaved, QStringLiteral("12")));
    // POSTNET: five bars per digit, two of them full; check digit 10 - 5 = 5.
    const QString p = Encode(bcCodePostNet, QStringLiteral("5"));
    // Full bars: one frame bar at each end and two for each of the digit 5 and check digit 5.
    EXPECT_EQ(p.count(QLatin1Char('1')), 1 + 2 + 2 + 1);
    EXPECT_EQ(p.count(QLatin1Char('h')), 3 + 3);
    // Codabar draws only table characters; others make the pattern unusable.
    EXPECT_FALSE(Encode(bcCodeCodabar, QStringLiteral("A12B")).contains(QLatin1Char('?')));
    TBarcodeGen g;
    g.SetBarCodeType(bcCodeCodabar);
    g.SetBarCode(QStringLiteral("A1x2B"));
    // The unusable pattern is refused when its width is measured.
    EXPECT_THROW(g.GetWidth(), Exception);
    // Plain Code 93 refuses lower case; the extended form takes it and '~'.
    EXPECT_EQ(ErrorOf(bcCode93, QStringLiteral("a")), QStringLiteral("TBarcodeGen:Code93 bad Data <a>"));
    EXPECT_NO_THROW(Encode(bcCode93Extended, QStringLiteral("a~")));
    EXPECT_NO_THROW(Encode(bcCodeMSI, QStringLiteral("1234567890123456")));
}

TEST(BarcodeGen, NamesOfTheSymbologies)
{
    // Names are matched without regard to case.
    EXPECT_EQ(GetBarCodeType(QStringLiteral("code128b")), bcCode128B);
    EXPECT_EQ(GetBarCodeType(QStringLiteral("CodeEAN13")), bcCodeEAN13);
    EXPECT_EQ(GetBarCodeType(QStringLiteral("QR")), bcTypeUndefined);
    // the text is checked first: the undefined type is a numeric one
    TBarcodeGen g;
    // "1" passes the numeric check and then fails on the type; "1A" already fails the numeric
    // check.
    g.SetBarCodeType(bcTypeUndefined);
    const std::pair<QString, QString> cases[] = {{QStringLiteral("1"), QStringLiteral("TBarcodeGen: wrong BarcodeType")},
                                                 {QStringLiteral("1A"), QStringLiteral("Barcode must be numeric")}};
    for (const auto& [text, message] : cases) {
        g.SetBarCode(text);
        try {
            g.MakeData();
            ADD_FAILURE() << text.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message) << text.toStdString();
        }
    }
}

// Only another generator can be assigned; anything else is refused naming both classes.
TEST(BarcodeGen, AssignTakesOnlyAGenerator)
{
    TBarcodeGen from, to;
    from.SetBarCode(QStringLiteral("123"));
    from.SetModul(3);
    // Assign carries over at least the text and the module width.
    to.Assign(&from);
    EXPECT_EQ(to.BarCode(), QStringLiteral("123"));
    EXPECT_EQ(to.Modul(), 3);
    TComponent other(nullptr);
    const struct { const TComponent* Source; const char* Message; } cases[] = {
        {&other, "Cannot assign a TComponent to a TBarcodeGen"},
        {nullptr, "Cannot assign a nil to a TBarcodeGen"},
    };
    for (const auto& c : cases) {
        try {
            to.Assign(c.Source);
            ADD_FAILURE() << c.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.Message));
        }
    }
}

TEST(BarcodeGen, DrawsIntoTheRectangleWithTheWidestModuleThatFits)
{
    TBitmap bmp(500, 120);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 500, 120));
    TRect r(5, 5, 490, 115);
    int modul = 2;
    TFont font;
    // modul is passed in and may be changed; r is shrunk to the drawn size, whose Right ends up
    // left of 490.
    DrawBarCode(QStringLiteral("123456789012"), bcCodeEAN13, c, r, modul, font, true, true, stpBottomCenter, true);
    EXPECT_LT(r.Right, 490);
    // Module 4 gives 95 * 4 = 380 modules of bars plus the text margin, more than half the
    // 485-pixel rectangle.
    EXPECT_GT(r.Right - r.Left, 485 / 2);  // module 4: 95 * 4 plus the text margin
    // The first guard bar starts after the leading digit's margin.
    TBarcodeGen g;
    g.SetBarCode(QStringLiteral("123456789012"));
    g.SetModul(4);
    // The leading digit's margin is a tenth of the width, rounded to the nearest pixel, after the
    // left edge at 5.
    const int x = 5 + static_cast<int>(std::nearbyint(g.GetWidth() * 0.10));
    EXPECT_EQ(c->Pixel(x, 20), clBlack);
    // With module 4, the first guard bar covers four pixels, so x + 4 is the space after it.
    EXPECT_EQ(c->Pixel(x + 4, 20), clWhite);
}

} // namespace

// The unit operations of the codes, called on their own.
TEST(BarcodeGen, UnitOperationsOnTheirOwn)
{
    // 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(TBarcodeGen::SumOfDigit(1234), 10);
    EXPECT_EQ(TBarcodeGen::CheckSumModulo10(QStringLiteral("123456789012")), 8);
    // Weights 3,1,... from the left: 3+2+9+4+15+6+21 = 60, so the appended check digit is 0.
    EXPECT_EQ(TBarcodeGen::DoCheckSumming(QStringLiteral("1234567")), QStringLiteral("12345670"));
    // A short text is padded on the left with zeros to the code's length.
    EXPECT_EQ(TBarcodeGen::CheckSetLen(QStringLiteral("123"), QStringLiteral("EAN8"), 7), QStringLiteral("0000123"));
    try {
        TBarcodeGen::CheckSetLen(QStringLiteral("12345678"), QStringLiteral("EAN8"), 7);
        ADD_FAILURE() << "a text longer than its code is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid length for barcode \"EAN8\" (must be 7 digits, current \"12345678\")."));
    }
    // With the check sum the text is padded to seven digits and the check digit 6 appended;
    // without it, it is padded to the full eight.
    EXPECT_EQ(TBarcodeGen::SetLenCheckSum(QStringLiteral("123"), true, QStringLiteral("EAN8"), 7, 8), QStringLiteral("00001236"));
    EXPECT_EQ(TBarcodeGen::SetLenCheckSum(QStringLiteral("123"), false, QStringLiteral("EAN8"), 7, 8), QStringLiteral("00000123"));
    EXPECT_EQ(TBarcodeGen::Convert(QStringLiteral("2114")), QStringLiteral("6053"));
    // The last digit 5 makes the first five digits the manufacturer part and puts 5 after zeros;
    // the check digit 8 is then appended.
    EXPECT_EQ(TBarcodeGen::GenCodeUPC_A(QStringLiteral("123455"), QStringLiteral("0")), QStringLiteral("012345000058"));
    // Weights 3 and 9 alternate: 15+18+12+81+15 = 141, and 141 mod 10 = 1.
    EXPECT_EQ(TBarcodeGen::getSupp(QStringLiteral("52495")), 1);
}
