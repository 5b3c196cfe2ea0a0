/*
 * Tests the text helpers: one-based Copy, Pos, Delete and Insert with out-of-range positions,
 * trimming and case, integer parsing with hex prefixes and overflow, float text with a comma
 * decimal separator and FormatFloat pictures, and Format with widths, argument indexes and errors.
 * The tables stream each input on failure, so a broken case can be named.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

TEST(TextHelpers, OneBasedCopyPosDelete)
{
    EXPECT_EQ(Copy("abcdef", 1, 3), "abc");
    EXPECT_EQ(Copy("abcdef", 4), "def");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");    // index below one starts at one
    EXPECT_EQ(Copy("abcdef", 7, 2), "");      // past the end
    // A negative count gives an empty string, not an error.
    EXPECT_EQ(Copy("abcdef", 2, -1), "");
    EXPECT_EQ(Pos("cd", "abcdef"), 3);
    EXPECT_EQ(Pos("x", "abcdef"), 0);
    // An empty search string is never found, so Pos gives 0.
    EXPECT_EQ(Pos("", "abc"), 0);
    // The third argument sets where the search starts: from 2 the first "a" is skipped and the one
    // at 4 is found.
    EXPECT_EQ(Pos("a", "abca", 2), 4);
    QString s = "abcdef";
    // Delete takes "bc" from position 2; Insert then puts "XY" so that it starts at position 2.
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    Insert("XY", s, 2);
    EXPECT_EQ(s, "aXYdef");
}

TEST(TextHelpers, TrimAndCase)
{
    EXPECT_EQ(Trim(" \t ab c\r\n"), "ab c");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(UpperCase("sorvex.fdb äö"), "SORVEX.FDB äö");  // ASCII only
    EXPECT_EQ(AnsiUpperCase("äö"), "ÄÖ");
    EXPECT_TRUE(SameText("Sorvex.FDB", "SORVEX.fdb"));
    EXPECT_FALSE(SameText("a", "b"));
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    // Without rfReplaceAll only the first match changes.
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
    EXPECT_EQ(StringReplace("aXbx", "x", "_", rfReplaceAll | rfIgnoreCase), "a_b_");
    // The inner quote is doubled and the whole string is wrapped in single quotes.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
}

TEST(TextHelpers, IntegerConversions)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // "$" and "0x" both mark hex, so "$1F" is 31; a leading space passes but a trailing one fails;
    // "2147483648" is one past the int range and fails, while "-2147483648" fits.
    const Case cases[] = {{"12", true, 12},     {"-7", true, -7},       {" 3", true, 3},
                          {"$1F", true, 31},    {"0x10", true, 16},     {"", false, 0},
                          {"3 ", false, 0},     {"1.5", false, 0},      {"abc", false, 0},
                          {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1}};
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // StrToIntDef gives the default -99 exactly in the cases where TryStrToInt fails.
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << c.text;
    }
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    // IntToHex uses upper case and pads with zeros to four digits.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
}

TEST(TextHelpers, FloatsUseTheFinnishSettingsAndAcceptAPoint)
{
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_DOUBLE_EQ(StrToFloat("1,25"), 1.25);
    EXPECT_DOUBLE_EQ(StrToFloat("1.25"), 1.25);
    double v = 0;
    // A string that uses both separators is refused.
    EXPECT_FALSE(TryStrToFloat("1,2.3", v));
    EXPECT_FALSE(TryStrToFloat("", v));
    EXPECT_EQ(FormatFloat("0.00", 3.14159), "3,14");
    // Groups of three digits are split by a no-break space, and .891 rounds to two places as ,89.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), QString("1\u00A0234\u00A0567,89"));
    // -0.4 rounds to zero and prints with no minus sign.
    EXPECT_EQ(FormatFloat("0", -0.4), "0");
    // The section after ";" formats negative values: -2.25 rounds to 2,3 and is shown in brackets
    // with no minus.
    EXPECT_EQ(FormatFloat("0.0;(0.0)", -2.25), "(2,3)");
}

TEST(TextHelpers, FloatPicturesWithAnExponent)
{
    struct Case {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"0.00E+00", 1234.5, "1,23E+03"},   {"0.00E+00", 0.000123, "1,23E-04"}, {"0.00E-00", 1234.5, "1,23E03"},
        {"0.00E-00", 0.0123, "1,23E-02"},   {"0.0e+0", 9.96, "1,0e+1"},         {"00.0E+0", 1234.5, "12,3E+2"},
        {"0.00E+00", -1234.5, "-1,23E+03"}, {"0.00E+00", 0, "0,00E+00"},        {"0.##E+000", 1500, "1,5E+003"},
        {"0.0E+00 'kg'", 2500, "2,5E+03 kg"},
    };
    // E+ always writes the exponent's sign and E- only a minus; the zeros after E give the least
    // exponent width. 9.96 rounds to 10,0, so the exponent moves to 1 ("1,0e+1"). Quoted text is
    // copied as it is.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.value), QString::fromLatin1(c.text)) << c.picture << " " << c.value;
}

TEST(TextHelpers, Format)
{
    EXPECT_EQ(Format("Unknown field: %s", {QString("name")}), "Unknown field: name");
    EXPECT_EQ(Format("Unknown index: %d", {5}), "Unknown index: 5");
    // %3d pads on the left to width three, %-3d pads on the right, and %.3d fills the number with
    // zeros to three digits.
    EXPECT_EQ(Format("%3d|%-3d|%.3d", {7, 7, 7}), "  7|7  |007");
    // "1:" picks an argument by its zero-based index, so the output swaps the order.
    EXPECT_EQ(Format("%1:s %0:s", {QString("a"), QString("b")}), "b a");
    // %x writes upper-case hex, %.2f uses the comma, and %% gives one percent sign.
    EXPECT_EQ(Format("%x %.2f %%", {255, 2.5}), "FF 2,50 %");
    // A string given for %d, or too few arguments, throws EConvertError.
    EXPECT_THROW(Format("%d", {QString("x")}), EConvertError);
    EXPECT_THROW(Format("%s %s", {QString("x")}), EConvertError);
}
