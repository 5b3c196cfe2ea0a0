/*
 * Tests TStringList: comma and delimited text in both directions, sorted lists that drop
 * case-insensitive duplicates and refuse bad indexes, name=value lines, UTF-8 files with a
 * Windows-1252 fallback, change notices, and adding a list to itself. Each test builds its own
 * lists, but the ChangeNotices table runs every case against the same list, so each case starts
 * from the state the one before left.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StringList, DelimitedAndCommaText)
{
    TStringList l;
    // A quoted field may hold spaces and doubled quotes, and the empty field between two commas
    // still counts, so there are four items; CommaText quotes only the items that need it and
    // gives back the input unchanged.
    l.SetCommaText("a,\"b c\",,\"d\"\"e\"");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[1], "b c");
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3], "d\"e");
    EXPECT_EQ(l.CommaText(), "a,\"b c\",,\"d\"\"e\"");

    TStringList s;
    s.Delimiter = ';';
    // With StrictDelimiter the space in "x y" does not split the item, and the trailing semicolon
    // gives a last empty item.
    s.StrictDelimiter = true;
    s.SetDelimitedText("x y;;z;");
    EXPECT_EQ(s.ToQStringList(), QStringList({"x y", "", "z", ""}));
}

TEST(StringList, SortedFindValuesAndText)
{
    TStringList l;
    l.SetSorted(true);
    l.Add("b");
    l.Add("A");
    l.Add("c");
    l.Add("B");  // ignored duplicate: the list is case-insensitive
    EXPECT_EQ(l.ToQStringList(), QStringList({"A", "b", "c"}));
    // IndexOf ignores case, so "C" finds "c" at index 2.
    EXPECT_EQ(l.IndexOf("C"), 2);
    // A sorted list throws on Insert at a position, and reading past Count throws instead of
    // returning an empty string.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    EXPECT_THROW(l[5], EStringListError);

    TStringList v;
    // SetText splits on both CR LF and a bare LF, and a last line with no line end still becomes
    // an item.
    v.SetText("k1=v1\r\nK2=v2\nlast");
    EXPECT_EQ(v.Values("k2"), "v2");
    // Setting a name's value to empty removes its whole line, so three lines become two, and Text
    // ends every line with CR LF, the last one too.
    v.SetValues("k1", "");
    EXPECT_EQ(v.Count(), 2);
    EXPECT_EQ(v.Text(), "K2=v2\r\nlast\r\n");
}

TEST(StringList, FilesAreUtf8AndOldFilesFallBackToWindows1252)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/l.txt";
    TStringList l;
    l.Add("Hämeenlinna");
    // SaveToFile writes UTF-8, so the ä comes back unchanged through LoadFromFile.
    l.SaveToFile(name);
    TStringList r;
    r.LoadFromFile(name);
    EXPECT_EQ(r[0], "Hämeenlinna");

    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8, so LoadFromFile reads them as Windows-1252, and the CR LF
    // is taken as a line end.
    f.write("H\xe4me\r\n");
    f.close();
    r.LoadFromFile(name);
    EXPECT_EQ(r[0], "Häme");
    EXPECT_THROW(r.LoadFromFile(dir.path() + "/missing"), EInOutError);
}

// Every change tells the owner once; a compound change (text, assignment,
// an update bracket) once at its end; a copy does not take the handler.
TEST(StringList, ChangeNotices)
{
    TStringList l;
    int changes = 0;
    l.OnChange = [&] { ++changes; };
    // The cases share the list l in order, so "clear empty" expects no notice only because "clear"
    // has just emptied it; "copy into" still counts one, which shows assignment keeps l's own
    // handler.
    const struct {
        const char* What;
        std::function<void()> Do;
        int Expected;
    } cases[] = {
        {"add", [&] { l.Add("A=1"); }, 1},
        {"set value", [&] { l.SetValues("A", "2"); }, 1},
        {"set line", [&] { l.SetStrings(0, "A=3"); }, 1},
        {"insert", [&] { l.Insert(0, "B=1"); }, 1},
        {"exchange", [&] { l.Exchange(0, 1); }, 1},
        {"sort", [&] { l.Sort(); }, 1},
        {"delete", [&] { l.Delete(0); }, 1},
        {"text", [&] { l.SetText("x\ny\nz"); }, 1},
        {"assign", [&] { l.Assign(QStringList{"p", "q"}); }, 1},
        {"bracket", [&] { l.BeginUpdate(); l.Add("r"); l.Add("s"); l.EndUpdate(); }, 1},
        {"empty bracket", [&] { l.BeginUpdate(); l.EndUpdate(); }, 0},
        {"copy into", [&] { TStringList o; o.Add("k"); l = o; }, 1},
        {"clear", [&] { l.Clear(); }, 1},
        {"clear empty", [&] { l.Clear(); }, 0},
    };
    for (const auto& c : cases) {
        changes = 0;
        c.Do();
        EXPECT_EQ(changes, c.Expected) << c.What;
    }
    l.Add("t");
    // The copy constructor takes the lines but leaves OnChange empty.
    TStringList copy(l);
    EXPECT_FALSE(bool(copy.OnChange));
    EXPECT_EQ(copy.ToQStringList(), QStringList{"t"});
}

// A list given itself adds each of its lines once, with its object, sorted or
// not; a sort takes each line's object with it.
TEST(StringList, AListGivenItselfAddsEachLineOnceAndSortsKeepObjects)
{
    int b = 0, a = 0;
    for (const bool sorted : {false, true}) {
        TStringList l;
        // dupAccept lets each line appear twice once the list adds itself.
        l.Duplicates = dupAccept;
        l.AddObject("b", &b);
        l.AddObject("a", &a);
        l.SetSorted(sorted);
        // Only the lines there when the call starts are added, so two lines become four instead of
        // growing without end; in the sorted pass each copy lands next to its original.
        l.AddStrings(l);
        const QStringList lines = sorted ? QStringList{"a", "a", "b", "b"} : QStringList{"b", "a", "b", "a"};
        ASSERT_EQ(l.ToQStringList(), lines) << sorted;
        // After both the self-add and the sort, every line must still carry the int it was added
        // with.
        for (int i = 0; i < l.Count(); ++i)
            EXPECT_EQ(l.Objects(i), l[i] == "a" ? &a : &b) << sorted << i;
    }
    TStringList s;
    s.AddObject("b", &b);
    s.AddObject("a", &a);
    // Sort on an unsorted list moves each object together with its line.
    s.Sort();
    EXPECT_EQ(s.ToQStringList(), QStringList({"a", "b"}));
    EXPECT_EQ(s.Objects(0), &a);
    EXPECT_EQ(s.Objects(1), &b);
}
