// Reading dates and times written in a display format, and 8-bit code pages.
#include "components/base/rtool.h"

#include <gtest/gtest.h>

namespace {

// Several cases expect the year to follow today's date, so it is read at run time from the decoded
// current date.
int CurrentYear()
{
    int y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    return y;
}

// Starts from the Finnish settings and swaps in English month names, "PM" and '-' as the date
// separator. That is why "1-2-2023" still reads under "d/m/yyyy" and "MAALIS" is refused.
TFormatSettings English()
{
    TFormatSettings fs = TFormatSettings::Finnish();
    fs.ShortMonthNames = QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    fs.LongMonthNames = QStringList{"January", "February", "March", "April", "May", "June", "July", "August", "September",
                                    "October", "November", "December"};
    fs.TimePMString = QStringLiteral("PM");
    fs.DateSeparator = QLatin1Char('-');
    return fs;
}

// Hour -1 marks a case with no time part, so the expected value is the date alone.
struct ScanCase {
    const char* Text;
    const char* Format;
    int Year, Month, Day, Hour, Min, Sec, MSec;  // Year 0: no date part; -1: the scan fails
};

TEST(ScanFormattedDateTime, CaseTable)
{
    // The century of today's year; in 2025 it is 2025 / 100 * 100 = 2000. So "24" reads as 2024
    // and "-5" reads as 1995.
    const int century = CurrentYear() / 100 * 100;
    // The year taken when the text gives year 0 or has no year part.
    const int now = CurrentYear();
    const ScanCase cases[] = {
        {"31.12.24 23:59", "dd.mm.yy hh:nn", century + 24, 12, 31, 23, 59, 0, 0},
        {"5 Mar 2024", "d mmm yyyy", 2024, 3, 5, -1, 0, 0, 0},
        {"5 march 2024", "d mmmm yyyy", 2024, 3, 5, -1, 0, 0, 0},
        {"13:45", "hh:nn", 0, 0, 0, 13, 45, 0, 0},
        {"13:45", "hh:mm", 0, 0, 0, 13, 45, 0, 0},
        {"01.02.2023 08:07", "dd.mm.yyyy hh:mm", 2023, 2, 1, 8, 7, 0, 0},
        {"2023-02-01", "yyyy-mm-dd", 2023, 2, 1, -1, 0, 0, 0},
        {"1/2/2023", "d/m/yyyy", 2023, 2, 1, -1, 0, 0, 0},
        {"1-2-2023", "d/m/yyyy", 2023, 2, 1, -1, 0, 0, 0},  // the locale separator stands for "/"
        {"\"1.2.2023\"", "\"d.m.yyyy\"", -1, 0, 0, 0, 0, 0, 0},  // quotes of the format go, those of the text stay
        {"1.2.0", "d.m.y", now, 2, 1, -1, 0, 0, 0},
        {"7.8.", "d.m.", now, 8, 7, -1, 0, 0, 0},  // no year part: the current year
        {"1.2.-5", "d.m.y", century - 5, 2, 1, -1, 0, 0, 0},  // any year below 100 takes the century
        {"5 MAALIS 2024", "d mmm yyyy", -1, 0, 0, 0, 0, 0, 0},  // not an English month name
        {"1:30 PM", "h:nn ampm", 0, 0, 0, 13, 30, 0, 0},
        {"12:30 pm", "h:nn ampm", 0, 0, 0, 12, 30, 0, 0},  // noon stays noon
        {"10:11:12.345", "hh:nn:ss.zzz", 0, 0, 0, 10, 11, 12, 345},
        {"32.1.2024", "dd.mm.yyyy", -1, 0, 0, 0, 0, 0, 0},
        {"1.13.2024", "dd.mm.yyyy", -1, 0, 0, 0, 0, 0, 0},
        {"25:00", "hh:nn", -1, 0, 0, 0, 0, 0, 0},
        {"-3:15", "hh:nn", 0, 0, 0, 0, 15, 0, 0},  // an hour below 1 counts as 0
        {"abc", "xyz", -1, 0, 0, 0, 0, 0, 0},
    };
    const TFormatSettings fs = English();
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " / " + c.Format);
        // -99 is a sentinel, so a failed scan can be shown to leave the output as it was.
        TDateTime v = -99;
        const bool ok = ScanFormattedDateTime(QString::fromUtf8(c.Text), QString::fromUtf8(c.Format), v, fs);
        if (c.Year == -1) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(v, -99);  // untouched on failure
            continue;
        }
        // Stops this case at once, because the comparison below would be meaningless after a
        // failed scan.
        ASSERT_TRUE(ok);
        TDateTime expected = 0;
        // The expected value is the date serial plus the time fraction. Year 0 leaves the date at
        // zero, so a time alone compares against EncodeTime alone.
        if (c.Year > 0)
            expected += EncodeDate(c.Year, c.Month, c.Day);
        if (c.Hour >= 0)
            expected += EncodeTime(c.Hour, c.Min, c.Sec, c.MSec);
        // The check allows a small tolerance because the time fraction is a floating-point sum.
        EXPECT_NEAR(v, expected, 1e-9);
    }
}

TEST(ScanFormattedDateTime, ProgramWideSettingsAreUsedByDefault)
{
    TDateTime v = 0;
    // With no settings argument the scan uses the program-wide FormatSettings().
    ASSERT_TRUE(ScanFormattedDateTime(QStringLiteral("24.12.2025"), QStringLiteral("dd.mm.yyyy"), v));
    EXPECT_EQ(v, EncodeDate(2025, 12, 24));
    // the Finnish month names of the program-wide settings
    ASSERT_TRUE(ScanFormattedDateTime(QStringLiteral("3 ") + FormatSettings().LongMonthNames.value(4) + QStringLiteral(" 2020"),
                                      QStringLiteral("d mmmm yyyy"), v));
    // LongMonthNames is indexed from 0, so value(4) is the fifth name and gives month 5.
    EXPECT_EQ(v, EncodeDate(2020, 5, 3));
}

TEST(FormattedStrToDateTimeDef, FormatDateExAndLocaleRoutes)
{
    const TDateTime def = EncodeDate(2000, 1, 1);
    // The format's surrounding spaces do not stop the read.
    EXPECT_EQ(FormattedStrToDateTimeDef(QStringLiteral("2.3.2024"), QStringLiteral(" d.m.yyyy "), def, false), EncodeDate(2024, 3, 2));
    EXPECT_EQ(FormattedStrToDateTimeDef(QStringLiteral("x"), QStringLiteral("d.m.yyyy"), def, true), def);
    // without a format: the typed-date reader first, then the locale's conversion
    EXPECT_EQ(FormattedStrToDateTimeDef(QStringLiteral("050324"), QString(), def, true), EncodeDate(2024, 3, 5));
    // A format of blanks counts as no format, and with false the compact "050324" is not read, so
    // the default comes back.
    EXPECT_EQ(FormattedStrToDateTimeDef(QStringLiteral("050324"), QStringLiteral("  "), def, false), def);
    EXPECT_NEAR(FormattedStrToDateTimeDef(QStringLiteral("5.3.2024 10:30"), QString(), def, false),
                EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0), 1e-9);
    // Empty text gives the default whatever the flag.
    EXPECT_EQ(FormattedStrToDateTimeDef(QString(), QString(), def, true), def);
    // a time alone is the locale conversion's too
    EXPECT_NEAR(FormattedStrToDateTimeDef(QStringLiteral("12:30"), QString(), def, false), EncodeTime(12, 30, 0, 0), 1e-9);
    EXPECT_NEAR(FormattedStrToDateTimeDef(QStringLiteral("12:30"), QString(), def, true), EncodeTime(12, 30, 0, 0), 1e-9);
}

TEST(SortDate, TimesAloneAreOrdered)
{
    // SortDate returns -1 or 1 by order. A time alone is compared as a time, so 9:30 sorts before
    // 10:00 rather than after it as text would.
    EXPECT_EQ(SortDate(QStringLiteral("9:30"), QStringLiteral("10:00")), -1);
    EXPECT_EQ(SortDate(QStringLiteral("10:00"), QStringLiteral("9:30")), 1);
    EXPECT_EQ(SortDate(QStringLiteral("1.1.2026"), QStringLiteral("1.1.2026 0:01")), -1);
    // Empty text sorts before any value.
    EXPECT_EQ(SortDate(QString(), QStringLiteral("9:30")), -1);
}

TEST(WideStringToString, CodePagesTable)
{
    struct Case {
        QString Text;
        int CodePage;
        QByteArray Expected;
    };
    // Characters outside the code page become '?', and a letter followed by a combining mark is
    // composed before conversion. CP_UTF8 and CP_ACP both give UTF-8 bytes here.
    const Case cases[] = {
        {QString(), CP_WINDOWS1252, QByteArray()},
        {QStringLiteral("Äijä €"), CP_WINDOWS1252, QByteArray("\xC4ij\xE4 \x80")},
        {QStringLiteral("A\u0308bc"), CP_WINDOWS1252, QByteArray("\xC4" "bc")},   // composed
        {QStringLiteral("x\u0323y"), CP_WINDOWS1252, QByteArray("xy")},           // a mark that composes with nothing is dropped
        {QStringLiteral("Ωk"), CP_WINDOWS1252, QByteArray("?k")},
        {QStringLiteral("€ä"), CP_ISO8859_1, QByteArray("?\xE4")},
        {QStringLiteral("äx"), CP_US_ASCII, QByteArray("?x")},
        {QStringLiteral("äx"), CP_UTF8, QByteArray("\xC3\xA4x")},
        {QStringLiteral("äx"), CP_ACP, QByteArray("\xC3\xA4x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideStringToString(c.Text, c.CodePage), c.Expected) << c.Text.toStdString() << " " << c.CodePage;
    // receipt letters in code page 437 where the system has the codec; "?" otherwise
    const QByteArray oem = WideStringToString(QStringLiteral("ä"), CP_OEM437);
    // Either result passes, because the codec may be missing on the system.
    EXPECT_TRUE(oem == QByteArray("\x84") || oem == QByteArray("?")) << oem.toHex().toStdString();
}

}  // namespace
