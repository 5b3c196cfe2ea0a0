// The library's search, split, replace, typed-date and sort routines as case
// tables (the program-wide Finnish settings: "." between date parts).
#include "components/base/rtool.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

namespace {

// Converts each literal from UTF-8, so the cases with ä, ı, ß and the Kelvin sign reach the
// routines as those characters rather than as their separate bytes.
QString Q(const char* Text) { return QString::fromUtf8(Text); }

// The result is a 1-based position, with 0 for no match. Offsets of 0 and -5 both search from the
// start, so both find the first b at 2. Offset 3 passes it and finds the b at 4, and offset 5 lies
// beyond the text, so it gives 0. An empty search text never matches. The ß case shows a character
// is never widened to two: ß is not found in "SS" at 2, only at 4.
TEST(TextSearch, AnsiPosExTable)
{
    struct Case {
        const char* Sub;
        const char* Text;
        int Offset;
        bool CaseSensitive;
        int Expected;
    } cases[] = {
        {"b", "abcb", 0, true, 2},      {"b", "abcb", -5, true, 2},    {"b", "abcb", 3, true, 4},
        {"b", "abcb", 5, true, 0},      {"B", "abcb", 1, true, 0},     {"B", "abcb", 1, false, 2},
        {"", "abc", 1, false, 0},       {"ä", "xÄyä", 0, false, 2},    {"ä", "xÄyä", 1, true, 4},
        // letter case is the upper case of each character: dotless i is an I,
        // the Kelvin sign is no K
        {"i", "xı", 1, false, 2},       {"k", "x\u212A", 1, false, 0}, {"ß", "xSSß", 1, false, 4},
    };
    // The tables run as one test, so the streamed text names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(AnsiPosEx(Q(c.Sub), Q(c.Text), c.Offset, c.CaseSensitive), c.Expected)
            << c.Sub << " in " << c.Text << " from " << c.Offset;
}

// Parts are numbered from 1, and part 0 is read as part 1. A number past the last part gives an
// empty text. An empty part between two separators still counts: "a;;c" has "" as part 2 and "c"
// as part 3. Ignoring case, "x" also splits at "X", so part 2 of "aXbxc" is "b". Matching case,
// only the lower x splits, so part 2 is "c". An empty separator gives back the whole text.
TEST(TextSearch, FindStrPartTable)
{
    struct Case {
        const char* Text;
        const char* Sep;
        int N;
        bool CaseSensitive;
        const char* Expected;
    } cases[] = {
        {"a;b;c", ";", 0, false, "a"},   {"a;b;c", ";", 1, false, "a"},   {"a;b;c", ";", 2, false, "b"},
        {"a;b;c", ";", 3, false, "c"},   {"a;b;c", ";", 4, false, ""},    {"a;;c", ";", 2, false, ""},
        {"a;;c", ";", 3, false, "c"},    {"  ", ";", 1, false, ""},       {"aXbxc", "x", 2, false, "b"},
        {"aXbxc", "x", 2, true, "c"},    {"a<>b<>c", "<>", 3, false, "c"}, {"abc", "", 1, false, "abc"},
        // the part number is a byte
        {"a;b;c", ";", 258, false, "b"}, {"a;b;c", ";", 256, false, "a"},
    };
    // The uint8_t conversion gives the wrap the last two cases expect: 258 becomes 2, giving "b",
    // and 256 becomes 0, read as part 1 and giving "a".
    for (const Case& c : cases)
        EXPECT_EQ(FindStrPart(Q(c.Text), Q(c.Sep), uint8_t(c.N), c.CaseSensitive), Q(c.Expected))
            << c.Text << " part " << c.N;
}

// The return value is the text before the first separator, and the argument keeps only what
// follows it. Only one separator is taken, so "a=b=c" leaves "b=c". With no separator the whole
// text is returned and the argument is emptied. A leading separator returns "" and leaves "x".
TEST(TextSearch, RemoveStrPartTable)
{
    struct Case {
        const char* Text;
        const char* Sep;
        bool CaseSensitive;
        const char* Returned;
        const char* Left;
    } cases[] = {
        {"key=value", "=", false, "key", "value"}, {"plain", "=", false, "plain", ""},
        {"a=b=c", "=", false, "a", "b=c"},         {"=x", "=", false, "", "x"},
        {"aXbxc", "x", true, "aXb", "c"},          {"aXbxc", "x", false, "a", "bxc"},
        {"", "=", false, "", ""},                   {"a::b", "::", false, "a", "b"},
    };
    for (const Case& c : cases) {
        // The routine rewrites its argument in place, so each case starts from a fresh copy, which
        // the second expectation then checks.
        QString s = Q(c.Text);
        EXPECT_EQ(RemoveStrPart(s, Q(c.Sep), c.CaseSensitive), Q(c.Returned)) << c.Text;
        EXPECT_EQ(s, Q(c.Left)) << c.Text;
    }
}

// The result is the text between the first start mark and the next end mark after it. An end mark
// before any start is skipped, so "}x{y}z}" gives "y". With WithoutStart false the start mark
// stays in the result, giving "{y". A missing start or end gives "", and so do adjacent marks such
// as "{}". Ignoring case, the marks "<b>" and "</B>" also match "<B>" and "</b>".
TEST(TextSearch, FindStrFromToTable)
{
    struct Case {
        const char* Start;
        const char* End;
        const char* Text;
        bool CaseSensitive, WithoutStart;
        const char* Expected;
    } cases[] = {
        {"{", "}", "x{y}z", false, true, "y"},     {"{", "}", "x{y}z", false, false, "{y"},
        {"{", "}", "x{y", false, true, ""},        {"{", "}", "xy}z", false, true, ""},
        {"{", "}", "}x{y}z}", false, true, "y"},   {"<b>", "</B>", "a<B>bold</b>c", false, true, "bold"},
        {"<b>", "</B>", "a<B>bold</b>c", true, true, ""}, {"{", "}", "{}", false, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindStrFromTo(Q(c.Start), Q(c.End), Q(c.Text), c.CaseSensitive, c.WithoutStart), Q(c.Expected)) << c.Text;
}

// With All false only the first match is replaced. Replaced text is not searched again: "&"
// becomes "&&" without looping, and "aaaa" with "aa" replaced by "a" ends as "aa", not "a". An
// empty search text leaves the text as it is, and an empty new text deletes each match.
TEST(TextReplace, ClearAndReplaceTable)
{
    struct Case {
        const char* Old;
        const char* New;
        const char* Text;
        bool All, CaseSensitive;
        const char* Expected;
    } cases[] = {
        {"&", "&&", "A&B&C", true, false, "A&&B&&C"},   {"&", "&&", "A&B&C", false, false, "A&&B&C"},
        {"b", "X", "abBb", true, true, "aXBX"},         {"b", "X", "abBb", true, false, "aXXX"},
        {"", "X", "abc", true, false, "abc"},            {"aa", "a", "aaaa", true, false, "aa"},
        {"x", "", "xaxbx", true, false, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceStr(Q(c.Old), Q(c.New), Q(c.Text), c.All, c.CaseSensitive), Q(c.Expected)) << c.Text;
    // occurrences removed left to right, never overlapping
    EXPECT_EQ(ClearStr(Q("aa"), Q("aaa"), false), Q("a"));
    // Ignoring case, both "ab" and "AB" go.
    EXPECT_EQ(ClearStr(Q("ab"), Q("xabyAB"), false), Q("xy"));
    // Matching case, only the lower "ab" goes and "AB" stays.
    EXPECT_EQ(ClearStr(Q("ab"), Q("xabyAB"), true), Q("xyAB"));
}

// Each span from "{" to "}" becomes "X". With IncludeEnd false the closing mark stays, giving
// "aX}bX}c". With All false only the first span changes. A start mark with no end after it is left
// alone, so "a{1}b{2" gives "aXb{2". Text with no marks comes back unchanged.
TEST(TextReplace, ReplaceStrFromToTable)
{
    struct Case {
        const char* Text;
        bool IncludeEnd, All, CaseSensitive;
        const char* Expected;
    } cases[] = {
        {"a{1}b{2}c", true, true, false, "aXbXc"},   {"a{1}b{2}c", false, true, false, "aX}bX}c"},
        {"a{1}b{2}c", true, false, false, "aXb{2}c"}, {"a{1}b{2", true, true, false, "aXb{2"},
        {"a{1b}", true, true, false, "aX"},           {"abc", true, true, false, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceStrFromTo(Q("{"), Q("}"), Q("X"), Q(c.Text), c.IncludeEnd, c.All, c.CaseSensitive), Q(c.Expected))
            << c.Text;
    // a new text holding the start mark is not replaced again
    EXPECT_EQ(ReplaceStrFromTo(Q("<"), Q(">"), Q("<x>"), Q("<a>-<b>"), true, true, false), Q("<x>-<x>"));
}

// An item goes in with the separator only when the list is not empty. An item that is empty or
// only white space, such as a blank or a tab, adds nothing. Any other item goes in as it is,
// untrimmed, as " x " shows.
TEST(TextReplace, AddToSepListAndCleaningTable)
{
    struct Case {
        const char* List;
        const char* Item;
        const char* Expected;
    } cases[] = {
        {"", "a", "a"}, {"a", "b", "a, b"}, {"a", " ", "a"}, {"a", "", "a"}, {"", " x ", " x "}, {"a", "\t", "a"},
    };
    for (const Case& c : cases) {
        QString list = Q(c.List);
        AddToSepList(list, Q(c.Item), Q(", "));
        EXPECT_EQ(list, Q(c.Expected)) << c.List << " + " << c.Item;
    }
    // letter case ignored as the upper case of each character
    EXPECT_EQ(CleanString(Q("aAbı"), Q("Ai")), Q("b"));
    // The upper case of "k" is K, not the Kelvin sign, so only the plain k is removed.
    EXPECT_EQ(CleanString(Q("x\u212Ak"), Q("k")), Q("x\u212A"));
}

// A date-time keeps the one blank before its time of day; other white space
// is a blank, several are one, and the ends are trimmed.
TEST(TextReplace, CleanDateTimeStringTable)
{
    // No-break spaces count as white space too. A text that is only a time of day keeps no leading
    // blank, and white space alone becomes "".
    struct Case {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"15.12.2026 10:30:00", "15.12.2026 10:30:00"},
        {"  15.12.2026   10:30:00 \r\n", "15.12.2026 10:30:00"},
        {"15.12.2026\t10:30", "15.12.2026 10:30"},
        {"15.12.2026\u00A0\u00A010:30", "15.12.2026 10:30"},
        {"15.12.2026\r\n", "15.12.2026"},
        {"\t10:30:00\n", "10:30:00"},
        {" \t\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanDateTimeString(Q(c.Text)), Q(c.Expected)) << c.Text;
}

// A match needs a separator or an end of the text on both sides, and letter case is ignored.
// Position 0 accepts a match anywhere. Any other position is the 1-based index where the word must
// start: in "the cat." the c is at 5, so 5 is true and 4 is false. A failed first match does not
// end the search: "a a" in "xa a a" fails at 2, after the x, and is found at 4.
TEST(TextSearch, ContainWholeWordTable)
{
    struct Case {
        const char* Word;
        const char* Text;
        int Position;
        bool Expected;
    } cases[] = {
        {"cat", "the cat.", 0, true},  {"cat", "concat cat", 0, true}, {"cat", "concat", 0, false},
        {"CAT", "the cat", 0, true},   {"cat", "cat", 0, true},        {"cat", "the cat.", 5, true},
        {"cat", "the cat.", 4, false}, {"cat", "concat cat", 4, false}, {"cat", "concat cat", 8, true},
        {"cat", "x\u00E4cat", 0, false}, {"cat", "a\u0100cat", 0, false},  // above 255: never a separator
        {"a a", "xa a a", 0, true},
    };
    const QString seps = Q(" .\u0100");
    for (const Case& c : cases)
        EXPECT_EQ(ContainWholeWord(Q(c.Word), Q(c.Text), seps, c.Position), c.Expected) << c.Text << " @" << c.Position;
}

// Builds a date in the current year, and in the current month when Month is 0. The expected values
// for partial dates then follow the day the test runs.
TDateTime Today(int Month, int Day)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    return EncodeDate(y, Month ? Month : m, Day);
}

// Text of digits only is read as day, day and month, then a two- or four-digit year; "24" reads as
// 2024. Parts left out come from today. Text with separators is read as day.month.year; a trailing
// separator and blanks are dropped. On failure the result is false and the value is left alone.
// Text with separators that cannot be read gives true and the default. A nonzero Min or Max clamps
// the result: "1.1.1990" with a minimum of 1.1.2000 gives 1.1.2000.
TEST(TypedDates, StrToDateExTable)
{
    const TDateTime def = EncodeDate(2001, 1, 1);
    struct Case {
        QString Text;
        TDateTime Min, Max;
        bool Ok;
        TDateTime Expected;
    } cases[] = {
        {Q("0503"), 0, 0, true, Today(3, 5)},
        {Q("05"), 0, 0, true, Today(0, 5)},
        {Q("050324"), 0, 0, true, EncodeDate(2024, 3, 5)},
        {Q("05031999"), 0, 0, true, EncodeDate(1999, 3, 5)},
        {Q("050324."), 0, 0, true, EncodeDate(2024, 3, 5)},      // a trailing separator goes
        {Q("5.3.2024"), 0, 0, true, EncodeDate(2024, 3, 5)},
        {Q("5. 3. 2024"), 0, 0, true, EncodeDate(2024, 3, 5)},   // blanks go
        {Q("5.3.2024."), 0, 0, true, EncodeDate(2024, 3, 5)},
        {Q("31.2.2024"), 0, 0, true, def},                        // unreadable with separators: the default
        {Q("3102"), 0, 0, false, 0},                              // no such day
        {Q("05x3"), 0, 0, false, 0},
        {Q(""), 0, 0, false, 0},
        {Q("1.1.1990"), EncodeDate(2000, 1, 1), 0, true, EncodeDate(2000, 1, 1)},
        {Q("1.1.2090"), 0, EncodeDate(2050, 1, 1), true, EncodeDate(2050, 1, 1)},
        {Q("1.1.2020"), EncodeDate(2000, 1, 1), EncodeDate(2050, 1, 1), true, EncodeDate(2020, 1, 1)},
    };
    for (const Case& c : cases) {
        // -7 is a value no case expects, so a failed read that still wrote into v is caught.
        TDateTime v = -7;
        EXPECT_EQ(StrToDateEx(c.Text, v, def, c.Min, c.Max), c.Ok) << c.Text.toStdString();
        EXPECT_EQ(v, c.Ok ? c.Expected : -7) << c.Text.toStdString();
    }
}

TEST(TypedDates, DateTimeToFormattedStrTable)
{
    const TDateTime day = EncodeDate(2024, 3, 5), moment = day + EncodeTime(14, 7, 9, 0);
    // The format is trimmed: " yyyy-mm-dd " gives no blanks in the result.
    EXPECT_EQ(DateTimeToFormattedStr(moment, Q(" yyyy-mm-dd "), false), Q("2024-03-05"));
    EXPECT_EQ(DateTimeToFormattedStr(moment, Q(""), true), TimeToStr(moment));
    EXPECT_EQ(DateTimeToFormattedStr(moment, Q(" "), false), DateTimeToStr(moment));
    EXPECT_EQ(DateTimeToFormattedStr(day, Q(""), false), DateToStr(day));
    // Shows the moment's text differs from the date alone, so the earlier expectations really tell
    // the three formatters apart.
    EXPECT_NE(DateToStr(day), DateTimeToStr(moment));
}

QStringList Lines(const TStringList& L)
{
    // A QStringList lets one EXPECT_EQ compare the whole order at once.
    return L.ToQStringList();
}

// SortNum puts the empty line first, then the text that is no number, then the numbers by value: "
// 9" comes before "10", so a leading blank is accepted and the order is numeric, not textual.
TEST(ListSorting, CustomSortByNumberAndDate)
{
    TStringList numbers;
    int objects[4] = {0, 1, 2, 3};
    const char* texts[] = {"10", "", "x", " 9"};
    for (int i = 0; i < 4; ++i)
        numbers.AddObject(Q(texts[i]), &objects[i]);
    int changes = 0;
    numbers.OnChange = [&changes] { ++changes; };
    numbers.CustomSort(SortNum);
    EXPECT_EQ(Lines(numbers), (QStringList{Q(""), Q("x"), Q(" 9"), Q("10")}));
    // "10" started with objects[0] and ends at index 3 still holding it.
    EXPECT_EQ(numbers.Objects(3), &objects[0]);  // each line keeps its object
    // OnChange fires once for the whole sort, not once per move.
    EXPECT_EQ(changes, 1);

    TStringList dates;
    dates.Assign({Q("2.1.2025"), Q(""), Q("31.12.2024 23:59"), Q("1.1.2025"), Q("?")});
    // SortDate puts the empty line first, then the unreadable "?", then the dates in time order.
    // "31.12.2024 23:59" sorts as a date-time before 1.1.2025.
    dates.CustomSort(SortDate);
    EXPECT_EQ(Lines(dates), (QStringList{Q(""), Q("?"), Q("31.12.2024 23:59"), Q("1.1.2025"), Q("2.1.2025")}));

    // empty lines only: every answer is -1, and the sort still ends within the list
    TStringList empties;
    for (int i = 0; i < 50; ++i)
        empties.Add(QString());
    empties.CustomSort(SortNum);
    // A count of 50 shows the sort neither lost nor duplicated a line.
    EXPECT_EQ(empties.Count(), 50);

    // a sorted list keeps its own order
    TStringList sorted;
    sorted.Assign({Q("10"), Q("9")});
    // Marked sorted first: SortNum would put 9 ahead of 10, yet CustomSort leaves the lines
    // unmoved.
    sorted.SetSorted(true);
    sorted.CustomSort(SortNum);
    EXPECT_EQ(Lines(sorted), (QStringList{Q("10"), Q("9")}));
}

}  // namespace
