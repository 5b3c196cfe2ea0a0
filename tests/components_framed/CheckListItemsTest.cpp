// The check list's items as calling code fills them: a list that can take no
// line (a virtual style) refuses each way of adding one with the list error
// and keeps its records whole; a list given its own items adds each once,
// with its record; and a string list carrying the records takes a check
// list's items and gives them back. In a virtual style every item the count
// gives has its record: drawn, toggled by a click or Space, read back, kept
// through a change of the count.
#include "components/framed/FcChkLst.h"
#include "components/framed/FcPacketStringList.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFiles.h"
#include "tests/components_framed/ListForm.h"
#include "tests/components_framed/ShownForm.h"
#include "tests/support/RealInput.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Record {
    TCheckBoxState State;
    bool Enabled;
    int ImageIndex;
    int DisabledIndex;
};

Record RecordOf(const TFcCheckList* L, int Index)
{
    return {L->GetItemState(Index), L->GetItemEnabled(Index), L->GetItemImageIndex(Index), L->GetItemDisabledIndex(Index)};
}

Record RecordOf(const TPacketStringList& L, int Index)
{
    const TPacket& p = L.Packets(Index);
    return {p.State, p.Enabled, p.ImageIndex, p.DisabledIndex};
}

bool operator==(const Record& A, const Record& B)
{
    return A.State == B.State && A.Enabled == B.Enabled && A.ImageIndex == B.ImageIndex && A.DisabledIndex == B.DisabledIndex;
}

std::ostream& operator<<(std::ostream& Out, const Record& R)
{
    return Out << "{" << int(R.State) << ", " << R.Enabled << ", " << R.ImageIndex << ", " << R.DisabledIndex << "}";
}

// "Tulosta" checked with images 3 and 4; "Avaa" disabled with image 1;
// "Muokkaa" grayed.
void FillThree(TFcCheckList* L)
{
    L->AddEx(QStringLiteral("Tulosta"), true, true, 3, 4);
    L->AddEx(QStringLiteral("Avaa"), false, false, 1, -1);
    L->SetItemState(L->AddEx(QStringLiteral("Muokkaa"), false, true), cbGrayed);
}

const Record Tulosta{cbChecked, true, 3, 4};
const Record Avaa{cbUnchecked, false, 1, -1};
const Record Muokkaa{cbGrayed, true, -1, -1};

struct RefusedLineCase {
    const char* Name;
    // Adds through one way calling code has; Other is a check list with items.
    std::function<void(TFcCheckList* List, TFcCheckList* Other, const QString& Dir)> Add;
    // What the list holds after the refusal: loading empties it first.
    int CountAfter;
};

QString WrittenFile(const QString& Dir)
{
    const QString name = Dir + QStringLiteral("/rivit.txt");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("@1 1 --- --- Uusi\r\nToinen\r\n");
    return name;
}

void LoadFromStream(TFcCheckList* L, bool ThroughItems)
{
    QByteArray bytes("@1 1 --- --- Uusi\r\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (ThroughItems)
        L->Items()->LoadFromStream(&buffer);
    else
        L->LoadFromStream(&buffer);
}

const RefusedLineCase RefusedLineCases[] = {
    {"ItemsAdd", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->Items()->Add(QStringLiteral("Uusi")); }, 2},
    {"ItemsAddObject", [](TFcCheckList* l, TFcCheckList* o, const QString&) { l->Items()->AddObject(QStringLiteral("Uusi"), o); }, 2},
    {"ItemsInsert", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->Items()->Insert(0, QStringLiteral("Uusi")); }, 2},
    {"ItemsAddStringsOfLines",
     [](TFcCheckList* l, TFcCheckList*, const QString&) { l->Items()->AddStrings(QStringList{QStringLiteral("@1 1 --- --- Uusi")}); }, 2},
    {"ItemsAddStringsOfAStringList",
     [](TFcCheckList* l, TFcCheckList*, const QString&) {
         TStringList s;
         s.Add(QStringLiteral("&1 2 Uusi"));
         l->Items()->AddStrings(s);
     },
     2},
    {"ItemsAddStringsOfACheckList", [](TFcCheckList* l, TFcCheckList* o, const QString&) { l->Items()->AddStrings(*o->Items()); }, 2},
    {"ItemsAddStringsOfAPacketList",
     [](TFcCheckList* l, TFcCheckList* o, const QString&) {
         TPacketStringList s;
         s.AddStrings(*o->Items());
         l->Items()->AddStrings(s);
     },
     2},
    {"ItemsAssign", [](TFcCheckList* l, TFcCheckList* o, const QString&) { l->Items()->Assign(*o->Items()); }, 0},
    {"ItemsLoadFromFile", [](TFcCheckList* l, TFcCheckList*, const QString& d) { l->Items()->LoadFromFile(WrittenFile(d)); }, 0},
    {"ItemsLoadFromStream", [](TFcCheckList* l, TFcCheckList*, const QString&) { LoadFromStream(l, true); }, 0},
    {"AddEx", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->AddEx(QStringLiteral("Uusi"), true, true, 2, 3); }, 2},
    {"AddItem", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->AddItem(QStringLiteral("Uusi")); }, 2},
    {"AddGroup", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->AddGroup(QStringLiteral("Ryhmä")); }, 2},
    {"Add", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->Add(QStringLiteral("Uusi")); }, 2},
    {"AddObject", [](TFcCheckList* l, TFcCheckList* o, const QString&) { l->AddObject(QStringLiteral("Uusi"), o); }, 2},
    {"Insert", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->Insert(0, QStringLiteral("Uusi")); }, 2},
    {"InsertObject", [](TFcCheckList* l, TFcCheckList* o, const QString&) { l->InsertObject(1, QStringLiteral("Uusi"), o); }, 2},
    {"InsertItemIntoGroup", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->InsertItemIntoGroup(0, 0, QStringLiteral("Uusi")); }, 2},
    {"AddItemToGroup", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->AddItemToGroup(0, QStringLiteral("Uusi")); }, 2},
    {"AddStringsOfACheckList", [](TFcCheckList* l, TFcCheckList* o, const QString&) { l->AddStrings(*o); }, 2},
    {"AddStringsOfLines",
     [](TFcCheckList* l, TFcCheckList*, const QString&) { l->AddStrings(QStringList{QStringLiteral("@0 2 001 --- Uusi")}); }, 2},
    {"SetItems", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->SetItems(QStringList{QStringLiteral("Uusi")}); }, 0},
    {"LoadFromFile", [](TFcCheckList* l, TFcCheckList*, const QString& d) { l->LoadFromFile(WrittenFile(d)); }, 0},
    {"LoadFromFileInAnEncoding",
     [](TFcCheckList* l, TFcCheckList*, const QString& d) { l->LoadFromFile(WrittenFile(d), TTextFileEncoding::Utf8Bom); }, 0},
    {"LoadFromStream", [](TFcCheckList* l, TFcCheckList*, const QString&) { LoadFromStream(l, false); }, 0},
    {"LoadFromText", [](TFcCheckList* l, TFcCheckList*, const QString&) { l->LoadFromText(QStringLiteral("Uusi\r\n")); }, 0},
};

void PrintTo(const RefusedLineCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RefusedLine : public testing::TestWithParam<RefusedLineCase> {};

// A check list given a virtual style holds no lines of its own: its items
// come from OnData. Each way of adding a line raises the list error and
// writes no record; the list keeps the items it has, and its records stay
// in step with its items once it holds lines again.
TEST_P(RefusedLine, RaisesTheListErrorAndKeepsTheRecordsWhole)
{
    const RefusedLineCase& c = GetParam();
    QTemporaryDir dir;
    ListForm<TFcCheckList> other;
    FillThree(other.list);
    ListForm<TFcCheckList> f;
    f.list->SetStyle(lbVirtual);
    // (its first item a group's header, so that a group can be added to)
    f.list->OnData = [&f](TWinControl*, int Index, QString& Data) {
        Data = (Index == 0 ? f.list->GroupPrefix() : QString()) + QStringLiteral("rivi %1").arg(Index);
    };
    f.list->SetCount(2);

    try {
        c.Add(f.list, other.list, dir.path());
        ADD_FAILURE() << "the line was taken";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to insert a line"));
    }
    EXPECT_EQ(f.list->Count(), c.CountAfter);
    EXPECT_EQ(f.list->Items()->Count(), c.CountAfter);
    EXPECT_EQ(f.list->ItemsChecked(), 0);
    EXPECT_EQ(other.list->Count(), 3) << "the source stays as it was";
    EXPECT_EQ(RecordOf(other.list, 0), Tulosta);

    f.list->SetStyle(lbOwnerDrawFixed);
    f.list->AddEx(QStringLiteral("Tulosta"), true, true, 3, 4);
    f.list->Items()->Insert(0, QStringLiteral("Avaa"));
    ASSERT_EQ(f.list->Items()->Count(), 2);
    EXPECT_EQ(RecordOf(f.list, 0), (Record{cbUnchecked, true, -1, -1}));
    EXPECT_EQ(RecordOf(f.list, 1), Tulosta);
    EXPECT_EQ(f.list->ItemsChecked(), 1);
}

INSTANTIATE_TEST_SUITE_P(WaysToAdd, RefusedLine, testing::ValuesIn(RefusedLineCases),
                         [](const testing::TestParamInfo<RefusedLineCase>& i) { return std::string(i.param.Name); });

// A place outside the items (below 0, past the end) is a line the list
// cannot take: each way calling code inserts raises the refused line's error
// and changes nothing; the end itself takes the line.
TEST(FcCheckListItemsTest, AnInsertOutsideTheItemsIsRefused)
{
    const std::vector<std::pair<const char*, std::function<void(TFcCheckList*)>>> ways = {
        {"Items()->Insert(-1)", [](TFcCheckList* l) { l->Items()->Insert(-1, QStringLiteral("Uusi")); }},
        {"Items()->InsertObject(Count + 1)",
         [](TFcCheckList* l) { l->Items()->InsertObject(l->Count() + 1, QStringLiteral("Uusi"), l); }},
        {"Insert(Count + 1)", [](TFcCheckList* l) { l->Insert(l->Count() + 1, QStringLiteral("Uusi")); }},
        {"InsertObject(-1)", [](TFcCheckList* l) { l->InsertObject(-1, QStringLiteral("Uusi"), l); }},
        {"a plain list box's Insert(Count + 1)",
         [](TFcCheckList* l) {
             ListForm<TFcListBox> plain;
             plain.list->SetItems({QStringLiteral("Yksi")});
             plain.list->Insert(2, QStringLiteral("Uusi"));
         }},
    };
    for (const auto& [name, insert] : ways) {
        SCOPED_TRACE(name);
        ListForm<TFcCheckList> f;
        FillThree(f.list);
        try {
            insert(f.list);
            ADD_FAILURE() << "the line was taken";
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to insert a line"));
        }
        ASSERT_EQ(f.list->Count(), 3);
        EXPECT_EQ(RecordOf(f.list, 0), Tulosta);
        EXPECT_EQ(RecordOf(f.list, 1), Avaa);
        EXPECT_EQ(RecordOf(f.list, 2), Muokkaa);
    }
    ListForm<TFcCheckList> f;
    FillThree(f.list);
    f.list->Insert(3, QStringLiteral("Uusi"));
    EXPECT_EQ(f.list->Items()->Strings(3), QStringLiteral("Uusi"));
    EXPECT_EQ(RecordOf(f.list, 3), (Record{cbUnchecked, true, -1, -1}));
}

// A stored state number that names no check state, in a marked line or in the
// window file's "ItemState" list, reads as unchecked, as an unreadable one does.
TEST(FcCheckListItemsTest, AStateNumberNamingNoStateReadsUnchecked)
{
    struct Line {
        const char* text;
        TCheckBoxState state;
        bool enabled;
    };
    const Line lines[] = {
        {"@1 7 --- --- Seitsemän", cbUnchecked, true}, {"@0 9 001 --- Yhdeksän", cbUnchecked, false},
        {"@1 2 --- --- Kaksi", cbGrayed, true},       {"&1 3 Kolme", cbUnchecked, true},
        {"&0 x Ei", cbUnchecked, false},              {"&1 1 Yksi", cbChecked, true},
    };
    ListForm<TFcCheckList> f;
    QString text;
    for (const Line& l : lines)
        text += QString::fromUtf8(l.text) + QStringLiteral("\r\n");
    f.list->LoadFromText(text);
    ASSERT_EQ(f.list->Count(), int(std::size(lines)));
    for (int i = 0; i < f.list->Count(); ++i) {
        EXPECT_EQ(f.list->GetItemState(i), lines[i].state) << lines[i].text;
        EXPECT_EQ(f.list->GetItemEnabled(i), lines[i].enabled) << lines[i].text;
    }

    f.list->CheckAll();
    EXPECT_TRUE(f.list->ReadItemProperty(QStringLiteral("ItemState"), QStringLiteral("(7 -1 2 1 3 0)")));
    const TCheckBoxState read[] = {cbUnchecked, cbUnchecked, cbGrayed, cbChecked, cbUnchecked, cbUnchecked};
    for (int i = 0; i < f.list->Count(); ++i)
        EXPECT_EQ(f.list->GetItemState(i), read[i]) << i;
}

// A check list given its own items adds each of them once, with its object
// and its record, sorted or not.
TEST(FcCheckListItemsTest, AListGivenItsOwnItemsDoublesWithItsRecords)
{
    const std::vector<std::pair<const char*, std::function<void(TFcCheckList*)>>> ways = {
        {"Items()->AddStrings(*Items())", [](TFcCheckList* l) { l->Items()->AddStrings(*l->Items()); }},
        {"AddStrings(*list)", [](TFcCheckList* l) { l->AddStrings(*l); }},
    };
    for (const bool sorted : {false, true}) {
        for (const auto& [name, addToItself] : ways) {
            SCOPED_TRACE(std::string(name) + (sorted ? " sorted" : ""));
            ListForm<TFcCheckList> f;
            f.list->SetSorted(sorted);
            FillThree(f.list);
            int object = 0;
            f.list->Items()->SetObjects(f.list->Items()->IndexOf(QStringLiteral("Avaa")), &object);

            addToItself(f.list);

            ASSERT_EQ(f.list->Count(), 6);
            const QStringList texts = f.list->Items()->ToQStringList();
            for (const char* t : {"Tulosta", "Avaa", "Muokkaa"})
                EXPECT_EQ(texts.count(QString::fromUtf8(t)), 2) << t;
            for (int i = 0; i < 6; ++i) {
                const QString text = f.list->Items()->Strings(i);
                const Record expected = text == QLatin1String("Tulosta") ? Tulosta : text == QLatin1String("Avaa") ? Avaa : Muokkaa;
                EXPECT_EQ(RecordOf(f.list, i), expected) << text.toStdString();
                EXPECT_EQ(f.list->Items()->Objects(i), text == QLatin1String("Avaa") ? &object : nullptr);
            }
            if (sorted) {
                EXPECT_EQ(texts, (QStringList{QStringLiteral("Avaa"), QStringLiteral("Avaa"), QStringLiteral("Muokkaa"),
                                              QStringLiteral("Muokkaa"), QStringLiteral("Tulosta"), QStringLiteral("Tulosta")}));
            }
        }
    }
}

// A sorted framed list given its own items adds each of them once.
TEST(FcCheckListItemsTest, ASortedListGivenItsOwnItemsAddsEachOnce)
{
    ListForm<TFcListBox> f;
    f.list->SetSorted(true);
    f.list->Items()->Add(QStringLiteral("Vantaa"));
    f.list->Items()->Add(QStringLiteral("Espoo"));
    f.list->Items()->AddStrings(*f.list->Items());
    EXPECT_EQ(f.list->Items()->ToQStringList(), (QStringList{QStringLiteral("Espoo"), QStringLiteral("Espoo"),
                                                             QStringLiteral("Vantaa"), QStringLiteral("Vantaa")}));
}

// Calling code keeps a check list's items with their records in a string
// list, works on it, and gives it back to a check list.
// The plain list's text forms and values on a packet list: every line they
// make has a record of its own, a changed value keeps its line's record, and
// a deleted value takes its record with it.
TEST(FcCheckListItemsTest, APacketStringListsTextFormsGiveEveryLineARecord)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rivit.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Tulosta\r\nAvaa\r\n");
    }
    const std::vector<std::pair<const char*, std::function<void(TPacketStringList&)>>> forms{
        {"text", [](TPacketStringList& L) { L.SetText(QStringLiteral("Tulosta\r\nAvaa\r\n")); }},
        {"comma text", [](TPacketStringList& L) { L.SetCommaText(QStringLiteral("Tulosta,Avaa")); }},
        {"delimited text", [](TPacketStringList& L) { L.SetDelimitedText(QStringLiteral("Tulosta,Avaa")); }},
        {"file", [&file](TPacketStringList& L) { L.LoadFromFile(file); }},
        {"list", [](TPacketStringList& L) { L.Assign(QStringList{"Tulosta", "Avaa"}); }},
    };
    for (const auto& [name, fill] : forms) {
        TPacketStringList l;
        l.AddPacket(QStringLiteral("vanha"), nullptr, TPacket{cbChecked, false, 3, 4});
        fill(l);
        ASSERT_EQ(l.Count(), 2) << name;
        EXPECT_EQ(l.Strings(1), QStringLiteral("Avaa")) << name;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(RecordOf(l, i), (Record{cbUnchecked, true, -1, -1})) << name << i;
        EXPECT_THROW(l.Packets(2), EStringListError) << name;
    }
    TPacketStringList v;
    v.SetValues(QStringLiteral("a"), QStringLiteral("1"));
    v.SetValues(QStringLiteral("b"), QStringLiteral("2"));
    v.Packets(1).State = cbChecked;
    v.SetValues(QStringLiteral("b"), QStringLiteral("3"));
    EXPECT_EQ(v.Strings(1), QStringLiteral("b=3"));
    EXPECT_EQ(v.Packets(1).State, cbChecked) << "the changed value keeps its record";
    v.Packets(0).State = cbGrayed;
    v.SetValues(QStringLiteral("a"), QString());
    ASSERT_EQ(v.Count(), 1);
    EXPECT_EQ(v.Strings(0), QStringLiteral("b=3"));
    EXPECT_EQ(v.Packets(0).State, cbChecked) << "the deleted line's record went with it";
    TPacketStringList missing;
    missing.Add(QStringLiteral("pysyy"));
    EXPECT_ANY_THROW(missing.LoadFromFile(dir.filePath(QStringLiteral("ei-ole.txt"))));
    ASSERT_EQ(missing.Count(), 1);
    EXPECT_EQ(missing.Strings(0), QStringLiteral("pysyy"));
}

TEST(FcCheckListItemsTest, APacketStringListCarriesTheRecordsThereAndBack)
{
    ListForm<TFcCheckList> f;
    FillThree(f.list);
    int object = 0;
    f.list->Items()->SetObjects(1, &object);

    TPacketStringList kept;
    kept.AddStrings(*f.list->Items());
    ASSERT_EQ(kept.Count(), 3);
    EXPECT_EQ(kept.Strings(1), QStringLiteral("Avaa"));
    EXPECT_EQ(kept.Objects(1), &object);
    EXPECT_EQ(RecordOf(kept, 0), Tulosta);
    EXPECT_EQ(RecordOf(kept, 1), Avaa);
    EXPECT_EQ(RecordOf(kept, 2), Muokkaa);

    // a line added here has a new record; the records follow their lines
    EXPECT_EQ(kept.Add(QStringLiteral("Sulje")), 3);
    EXPECT_EQ(RecordOf(kept, 3), (Record{cbUnchecked, true, -1, -1}));
    kept.Packets(3).State = cbChecked;
    kept.Exchange(0, 2);
    EXPECT_EQ(RecordOf(kept, 0), Muokkaa);
    EXPECT_EQ(RecordOf(kept, 2), Tulosta);
    kept.Insert(1, QStringLiteral("Uusi"));
    EXPECT_EQ(RecordOf(kept, 1), (Record{cbUnchecked, true, -1, -1}));
    EXPECT_EQ(RecordOf(kept, 2), Avaa);
    kept.Delete(1);
    EXPECT_EQ(RecordOf(kept, 1), Avaa);

    // given back: texts, objects and records
    ListForm<TFcCheckList> g;
    g.list->Items()->Add(QStringLiteral("vanha"));
    g.list->Items()->Assign(kept);
    ASSERT_EQ(g.list->Items()->ToQStringList(),
              (QStringList{QStringLiteral("Muokkaa"), QStringLiteral("Avaa"), QStringLiteral("Tulosta"), QStringLiteral("Sulje")}));
    EXPECT_EQ(RecordOf(g.list, 0), Muokkaa);
    EXPECT_EQ(RecordOf(g.list, 1), Avaa);
    EXPECT_EQ(g.list->Items()->Objects(1), &object);
    EXPECT_EQ(RecordOf(g.list, 2), Tulosta);
    EXPECT_TRUE(g.list->GetItemChecked(3));
    g.list->AddStrings(kept);
    ASSERT_EQ(g.list->Count(), 8);
    EXPECT_EQ(RecordOf(g.list, 6), Tulosta);

    // copied to another such list as a string list, the records come along
    TPacketStringList copy;
    const TStringList& plain = kept;
    copy.AddStrings(plain);
    EXPECT_EQ(RecordOf(copy, 2), Tulosta);

    // cleared, no record is left
    kept.Clear();
    EXPECT_EQ(kept.Count(), 0);
    try {
        kept.Packets(0);
        ADD_FAILURE() << "a record without a line";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (0)"));
    }
}

// The lines "Tulosta", "Avaa" and "Muokkaa" with records of their own; any
// other line is one made later and has a new record.
void FillRecords(TPacketStringList& L)
{
    for (const auto& [text, r] : {std::pair{"Tulosta", Tulosta}, std::pair{"Avaa", Avaa}, std::pair{"Muokkaa", Muokkaa}})
        L.AddPacket(QString::fromUtf8(text), nullptr, TPacket{r.State, r.Enabled, r.ImageIndex, r.DisabledIndex});
}

Record OwnRecord(const QString& Text)
{
    return Text == QLatin1String("Tulosta") ? Tulosta
           : Text == QLatin1String("Avaa")  ? Avaa
           : Text == QLatin1String("Muokkaa") ? Muokkaa
                                              : Record{cbUnchecked, true, -1, -1};
}

// Every line has its own record, none is left over, and a check list given
// the lines back shows each item as its line had it.
void ExpectOwnRecords(const TPacketStringList& L, const QStringList& Lines)
{
    ASSERT_EQ(L.ToQStringList(), Lines);
    EXPECT_THROW(L.Packets(L.Count()), EStringListError) << "a record without a line";
    for (int i = 0; i < L.Count(); ++i)
        EXPECT_NO_THROW(EXPECT_EQ(RecordOf(L, i), OwnRecord(L.Strings(i))) << L.Strings(i).toStdString());
    ListForm<TFcCheckList> g;
    EXPECT_NO_THROW(g.list->Items()->Assign(L));
    ASSERT_EQ(g.list->Count(), L.Count());
    for (int i = 0; i < g.list->Count(); ++i)
        EXPECT_EQ(RecordOf(g.list, i), OwnRecord(L.Strings(i))) << "given back: " << L.Strings(i).toStdString();
}

// Calling code that has the list as the plain string list it is (an INI
// file's section read into it, a sort, an insert, new text...) still finds
// every line with its own record.
TEST(FcCheckListItemsTest, APacketStringListKeepsEachRecordWithItsLineAsAPlainList)
{
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("rivit.txt"));
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Uusi\r\nToinen\r\n");
    }
    TMemIniFile ini(dir.filePath(QStringLiteral("painikkeet.ini")));
    for (const char* key : {"Uusi", "Toinen", "Kolmas", "Nelja"})
        ini.WriteString(QStringLiteral("Painikkeet"), QString::fromUtf8(key), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Yksi"), QStringLiteral("Uusi"), QStringLiteral("1"));
    TPacketStringList other;
    FillRecords(other);
    TStringList plainLines;
    plainLines.Assign(QStringList{QStringLiteral("Uusi"), QStringLiteral("Toinen")});
    auto byLengthLongestFirst = [](TStringList* L, int A, int B) { return int(L->Strings(B).size() - L->Strings(A).size()); };

    struct Case {
        const char* Name;
        std::function<void(TStringList&)> Change;
        QStringList Lines;
    };
    const std::vector<Case> cases{
        {"Add", [](TStringList& L) { L.Add(QStringLiteral("Uusi")); }, {"Tulosta", "Avaa", "Muokkaa", "Uusi"}},
        {"AddObject", [](TStringList& L) { L.AddObject(QStringLiteral("Uusi"), nullptr); }, {"Tulosta", "Avaa", "Muokkaa", "Uusi"}},
        {"Insert", [](TStringList& L) { L.Insert(1, QStringLiteral("Uusi")); }, {"Tulosta", "Uusi", "Avaa", "Muokkaa"}},
        {"Delete", [](TStringList& L) { L.Delete(0); }, {"Avaa", "Muokkaa"}},
        {"Exchange", [](TStringList& L) { L.Exchange(0, 2); }, {"Muokkaa", "Avaa", "Tulosta"}},
        {"Clear, Add",
         [](TStringList& L) {
             L.Clear();
             L.Add(QStringLiteral("Uusi"));
         },
         {"Uusi"}},
        {"Sort", [](TStringList& L) { L.Sort(); }, {"Avaa", "Muokkaa", "Tulosta"}},
        {"SetSorted, Add",
         [](TStringList& L) {
             L.SetSorted(true);
             L.Add(QStringLiteral("Sulje"));
         },
         {"Avaa", "Muokkaa", "Sulje", "Tulosta"}},
        {"CustomSort", [&](TStringList& L) { L.CustomSort(byLengthLongestFirst); }, {"Tulosta", "Muokkaa", "Avaa"}},
        {"SetText", [](TStringList& L) { L.SetText(QStringLiteral("Uusi\r\nToinen")); }, {"Uusi", "Toinen"}},
        {"SetCommaText", [](TStringList& L) { L.SetCommaText(QStringLiteral("Uusi,Toinen")); }, {"Uusi", "Toinen"}},
        {"LoadFromFile", [&](TStringList& L) { L.LoadFromFile(textFile); }, {"Uusi", "Toinen"}},
        {"Assign", [](TStringList& L) { L.Assign(QStringList{QStringLiteral("Uusi"), QStringLiteral("Toinen")}); }, {"Uusi", "Toinen"}},
        {"SetValues", [](TStringList& L) { L.SetValues(QStringLiteral("Uusi"), QStringLiteral("1")); },
         {"Tulosta", "Avaa", "Muokkaa", "Uusi=1"}},
        {"AddStrings of itself", [](TStringList& L) { L.AddStrings(L); },
         {"Tulosta", "Avaa", "Muokkaa", "Tulosta", "Avaa", "Muokkaa"}},
        {"AddStrings of a list with records", [&](TStringList& L) { L.AddStrings(other); },
         {"Tulosta", "Avaa", "Muokkaa", "Tulosta", "Avaa", "Muokkaa"}},
        {"copy of a plain list", [&](TStringList& L) { L = plainLines; }, {"Uusi", "Toinen"}},
        {"copy of a list with records", [&](TStringList& L) { L = other; }, {"Tulosta", "Avaa", "Muokkaa"}},
        {"ReadSectionValues, more lines", [&](TStringList& L) { ini.ReadSectionValues(QStringLiteral("Painikkeet"), L); },
         {"Uusi=1", "Toinen=1", "Kolmas=1", "Nelja=1"}},
        {"ReadSectionValues, fewer lines", [&](TStringList& L) { ini.ReadSectionValues(QStringLiteral("Yksi"), L); },
         {"Uusi=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPacketStringList l;
        FillRecords(l);
        c.Change(l);
        ExpectOwnRecords(l, c.Lines);
    }

    // the sorting asked of the list itself; a repeat the sorted list ignores
    // leaves no record behind for the next line
    TPacketStringList s;
    FillRecords(s);
    s.SetSorted(true);
    EXPECT_EQ(s.AddPacket(QStringLiteral("avaa"), nullptr, TPacket{cbChecked, true, 9, 9}), 0);
    s.Add(QStringLiteral("Sulje"));
    ExpectOwnRecords(s, {"Avaa", "Muokkaa", "Sulje", "Tulosta"});
    s.SetSorted(false);
    s.CustomSort(byLengthLongestFirst);
    ExpectOwnRecords(s, {"Muokkaa", "Tulosta", "Sulje", "Avaa"});
    s.Sort();
    ExpectOwnRecords(s, {"Avaa", "Muokkaa", "Sulje", "Tulosta"});
}

}  // namespace

// A check list in a virtual style (texts from OnData, items from SetCount):
// each item has a record as a new one gets, so the list paints, a click on a
// box and Space toggle, the states read back and are stored; changing the
// count keeps the records of the items that remain and gives the new ones
// fresh records; an index outside the items still raises the list error.
TEST(FcCheckListItemsTest, AVirtualListHasARecordForEveryItem)
{
    for (const TListBoxStyle style : {lbVirtual, lbVirtualOwnerDraw}) {
        SCOPED_TRACE(int(style));
        ShownForm f;
        auto* list = new TFcCheckList(f.form.get());
        list->SetParent(f.form.get());
        list->SetBounds(10, 10, 200, 150);
        list->SetStyle(style);
        list->OnData = [](TWinControl*, int Index, QString& Data) { Data = QStringLiteral("rivi %1").arg(Index); };
        std::vector<std::pair<int, TCheckBoxState>> changes;
        list->OnChange = [&](TComponent*, int Index, TCheckBoxState State) { changes.emplace_back(Index, State); };
        list->SetCount(5);
        f.Show();
        list->SetFocus();
        QApplication::processEvents();

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(RecordOf(list, i), (Record{cbUnchecked, true, -1, -1})) << i;
        EXPECT_FALSE(list->GetItemChecked(4));

        // a click on the box of item 1, Space on item 3
        const TRect box1 = list->CheckBoxZone(1);
        realinput::Click(list, QPoint((box1.Left + box1.Right) / 2, (box1.Top + box1.Bottom) / 2));
        EXPECT_EQ(list->GetItemState(1), cbChecked);
        list->SetItemIndex(3);
        QTest::keyClick(list->Widget(), Qt::Key_Space);
        EXPECT_TRUE(list->GetItemChecked(3));
        EXPECT_EQ(changes, (std::vector<std::pair<int, TCheckBoxState>>{{1, cbChecked}, {3, cbChecked}}));
        EXPECT_EQ(list->ItemsChecked(), 2);

        // painted: the checked item's box is drawn, unlike the unchecked one's
        const QImage shot = list->Widget()->grab().toImage();
        auto boxOf = [&](int I) {
            const TRect z = list->CheckBoxZone(I);
            return shot.copy(z.Left, z.Top, z.Right - z.Left, z.Bottom - z.Top);
        };
        EXPECT_NE(boxOf(1), boxOf(0));
        EXPECT_EQ(boxOf(0), boxOf(2));

        list->SetItemEnabled(0, false);
        list->SetItemImageIndex(2, 7);
        list->SetItemDisabledIndex(2, 8);
        EXPECT_EQ(list->StoredItemProperties().mid(0, 2),
                  (QStringList{QStringLiteral("ItemEnabled = (False True True True True)"),
                               QStringLiteral("ItemState = (0 1 0 1 0)")}));
        EXPECT_EQ(list->SaveToText().count(QStringLiteral("\r\n")), 5);

        // fewer items: those that remain keep their records
        list->SetCount(3);
        EXPECT_EQ(RecordOf(list, 0), (Record{cbUnchecked, false, -1, -1}));
        EXPECT_EQ(RecordOf(list, 1), (Record{cbChecked, true, -1, -1}));
        EXPECT_EQ(RecordOf(list, 2), (Record{cbUnchecked, true, 7, 8}));
        EXPECT_EQ(list->ItemsChecked(), 1);
        for (const int outside : {3, -1})
            EXPECT_THROW(list->GetItemState(outside), EStringListError) << outside;
        EXPECT_THROW(list->SetItemChecked(3, true), EStringListError);
        EXPECT_THROW(list->SetItemEnabled(3, true), EStringListError);
        EXPECT_THROW(list->SetItemImageIndex(3, 1), EStringListError);
        // more again: the items added are new ones, not the ones gone
        list->SetCount(5);
        EXPECT_EQ(RecordOf(list, 3), (Record{cbUnchecked, true, -1, -1}));
        EXPECT_EQ(RecordOf(list, 4), (Record{cbUnchecked, true, -1, -1}));
        EXPECT_EQ(list->ItemsChecked(), 1);
        EXPECT_NO_THROW(list->Widget()->grab());

        // exchanged and deleted items carry their records
        list->Items()->Exchange(0, 1);
        EXPECT_EQ(RecordOf(list, 0), (Record{cbChecked, true, -1, -1}));
        EXPECT_EQ(RecordOf(list, 1), (Record{cbUnchecked, false, -1, -1}));
        list->Items()->Delete(0);
        EXPECT_EQ(list->Count(), 4);
        EXPECT_EQ(RecordOf(list, 0), (Record{cbUnchecked, false, -1, -1}));
        EXPECT_EQ(RecordOf(list, 1), (Record{cbUnchecked, true, 7, 8}));
        EXPECT_EQ(list->ItemsChecked(), 0);
    }
}
