/*
 * Checks the Kit list classes: the 32- and 64-bit integer lists, their object-holding variants and
 * the method list. TProbeList and TProbeObjectList override the virtual operations only to log
 * their names in Calls before calling the base, so a test can see which overrides the list's own
 * operations go through. TCounted counts destructions to show which objects an owning list frees,
 * and Items and Drain turn a list or an enumerator into a vector so whole contents can be
 * compared. The other tests cover sorting and duplicate policies, text and hex forms, walks that
 * follow deletes and inserts, change notifications, stream and memory images, interfaces, object
 * ownership and index errors.
 */
#include "tasks/KitLists.h"
#include "tests/support/ExceptionMessage.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Copies the items through the list's begin and end into a vector, so one EXPECT_EQ compares the
// whole contents in order.
template <class L>
std::vector<typename L::TItem> Items(const L& l)
{
    return std::vector<typename L::TItem>(l.begin(), l.end());
}

// Each destruction adds one to the static Freed; tests reset it to 0 and read it to tell which
// objects an owning list deleted and when.
class TCounted : public TWeftObject {
public:
    static int Freed;
    ~TCounted() override { ++Freed; }
};
int TCounted::Freed = 0;

// A list that records which of its operations were reached, through the
// base class or from the list's own code.
class TProbeList : public TKitIntegerList {
public:
    using TKitIntegerList::Append;
    using TKitIntegerList::Assign;
    mutable std::vector<std::string> Calls;

    // Appends the name before running the base call, so the log shows an outer operation ahead of
    // the ones it makes: Remove(5) on the sorted list 1, 5, 9 logs Remove, then Find, then Delete.
    template <class F>
    auto Note(const char* name, F f) const
    {
        Calls.push_back(name);
        return f();
    }

    bool Find(int32_t value, int& idx) const override { return Note("Find", [&] { return TKitIntegerList::Find(value, idx); }); }
    int32_t GetItems(int idx) const override { return Note("GetItems", [&] { return TKitIntegerList::GetItems(idx); }); }
    int Add(int32_t item) override { return Note("Add", [&] { return TKitIntegerList::Add(item); }); }
    void Append(const std::vector<int32_t>& items) override { Note("Append", [&] { TKitIntegerList::Append(items); }); }
    void Assign(const std::vector<int32_t>& items) override { Note("Assign", [&] { TKitIntegerList::Assign(items); }); }
    void Clear() override { Note("Clear", [&] { TKitIntegerList::Clear(); }); }
    void Delete(int idx) override { Note("Delete", [&] { TKitIntegerList::Delete(idx); }); }
    int Ensure(int32_t item) override { return Note("Ensure", [&] { return TKitIntegerList::Ensure(item); }); }
    int32_t First() const override { return Note("First", [&] { return TKitIntegerList::First(); }); }
    int32_t Last() const override { return Note("Last", [&] { return TKitIntegerList::Last(); }); }
    int Remove(int32_t item) override { return Note("Remove", [&] { return TKitIntegerList::Remove(item); }); }
    void SetSorted(bool value) override { Note("SetSorted", [&] { TKitIntegerList::SetSorted(value); }); }
    void SetText(const QString& value) override { Note("SetText", [&] { TKitIntegerList::SetText(value); }); }
};

class TProbeObjectList : public TKitIntegerObjectList {
public:
    // False keeps the list from freeing its objects; the objects this probe holds are the test's
    // own stack objects.
    TProbeObjectList() : TKitIntegerObjectList(false) {}
    mutable std::vector<std::string> Calls;

    bool Find(int32_t value, int& idx) const override
    {
        Calls.push_back("Find");
        return TKitIntegerObjectList::Find(value, idx);
    }
    TWeftObject* GetObject(int idx) const override
    {
        Calls.push_back("GetObject");
        return TKitIntegerObjectList::GetObject(idx);
    }
    TWeftObject* ExtractObject(int idx) override
    {
        Calls.push_back("ExtractObject");
        return TKitIntegerObjectList::ExtractObject(idx);
    }
    TWeftObject* FetchObject(int32_t item) const override
    {
        Calls.push_back("FetchObject");
        return TKitIntegerObjectList::FetchObject(item);
    }
    // Logs the call without calling the base, so nothing is freed or removed: that is why
    // ExtractObject(0) still gives back a after FreeObjects.
    void FreeObjects() override { Calls.push_back("FreeObjects"); }
};

// Steps the enumerator with MoveNext until it gives false, collecting each Current in order; the
// vector's element type follows what Current returns.
template <class E>
auto Drain(E e)
{
    std::vector<std::decay_t<decltype(e.Current())>> r;
    while (e.MoveNext())
        r.push_back(e.Current());
    return r;
}

}  // namespace

// A derived list's versions of the list's operations are the ones used:
// called through the base class, and by the list's own operations (Remove
// finds through Find, a sorted Add places through Find, First reads through
// GetItems, Assign clears and appends through Clear, Append and Add).
TEST(KitIntegerList, ADerivedListsOperationsAreTheOnesTheListUses)
{
    using TCalls = std::vector<std::string>;
    const struct {
        const char* Name;
        bool Sorted;
        std::function<void(TKitIntegerList&)> Run;
        TCalls Expected;
    } Cases[] = {
        {"Remove", true, [](TKitIntegerList& l) { EXPECT_EQ(l.Remove(5), 1); }, {"Remove", "Find", "Delete"}},
        {"Ensure", true, [](TKitIntegerList& l) { EXPECT_EQ(l.Ensure(4), 1); }, {"Ensure", "Find", "Add", "Find"}},
        {"IndexOf", true, [](TKitIntegerList& l) { EXPECT_EQ(l.IndexOf(9), 2); }, {"Find"}},
        {"First", false, [](TKitIntegerList& l) { EXPECT_EQ(l.First(), 1); }, {"First", "GetItems"}},
        {"Last", false, [](TKitIntegerList& l) { EXPECT_EQ(l.Last(), 9); }, {"Last", "GetItems"}},
        {"Assign", false, [](TKitIntegerList& l) { l.Assign(std::vector<int32_t>{7, 8}); },
         {"Assign", "Clear", "Append", "Add", "Add"}},
        {"SetText", false, [](TKitIntegerList& l) { l.SetText(QStringLiteral("7\r\n8")); }, {"SetText", "Clear", "Add", "Add"}},
        {"Sort", false, [](TKitIntegerList& l) { l.Sort(); }, {"SetSorted", "SetSorted"}},
    };
    // Every case starts from 1, 5, 9 added in that order, so unsorted First is 1 and Last is 9. In
    // the sorted Ensure case Find misses 4, then Add places it through a second Find at index 1,
    // which Ensure returns.
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        TProbeList probe;
        for (int32_t v : {1, 5, 9})
            probe.Add(v);
        probe.SetSorted(c.Sorted);
        // Clears the log after setup so only the case's own calls are compared.
        probe.Calls.clear();
        c.Run(probe);
        EXPECT_EQ(probe.Calls, c.Expected);
    }

    TProbeObjectList objects;
    TCounted a, b;
    objects.SetSorted(true);
    objects.AddObject(3, &a);
    objects.AddObject(6, &b);
    // The calls below go through the base-class reference, so the logged names show virtual
    // dispatch reaching the overrides; FetchObject(6) finds the item's index through Find and
    // reads its object through GetObject.
    TKitIntegerObjectList& base = objects;
    objects.Calls.clear();
    EXPECT_EQ(base.FetchObject(6), &b);
    EXPECT_EQ(objects.Calls, (TCalls{"FetchObject", "Find", "GetObject"}));
    objects.Calls.clear();
    // WalkKV reads each item's object through GetObject, once per item: twice here.
    for (const TKitKeyValue& kv : base.WalkKV())
        EXPECT_NE(kv.kvValue, nullptr);
    EXPECT_EQ(objects.Calls, (TCalls{"GetObject", "GetObject"}));
    objects.Calls.clear();
    base.FreeObjects();
    EXPECT_EQ(base.ExtractObject(0), &a);
    EXPECT_EQ(objects.Calls, (TCalls{"FreeObjects", "ExtractObject"}));
}

// Every list hands out an enumerator of its items, first to last.
TEST(KitLists, GetEnumeratorWalksTheItems)
{
    EXPECT_EQ(Drain(TKitIntegerList(std::vector<int32_t>{4, -2, 9}).GetEnumerator()), (std::vector<int32_t>{4, -2, 9}));
    EXPECT_EQ(Drain(TKitIntegerList().GetEnumerator()), std::vector<int32_t>{});
    EXPECT_EQ(Drain(TKitInt64List(std::vector<int64_t>{int64_t(1) << 40, -1}).GetEnumerator()),
              (std::vector<int64_t>{int64_t(1) << 40, -1}));
    TKitInt64ObjectList objects(false);
    objects.AddObject(7, nullptr);
    objects.AddObject(2, nullptr);
    EXPECT_EQ(Drain(objects.GetEnumerator()), (std::vector<int64_t>{7, 2}));
    int x, y;
    TKitTMethodList methods;
    const TMethod m1{&x, &y}, m2{&y, &x};
    methods.Add(m1);
    methods.Add(m2);
    EXPECT_EQ(Drain(methods.GetEnumerator()), (std::vector<TMethod>{m1, m2}));
    // Slice(1, 3) of 0 to 4 yields 1, 2, 3: here the second argument is the last index taken,
    // inclusive.
    TKitIntegerList sliced(std::vector<int32_t>{0, 1, 2, 3, 4});
    EXPECT_EQ(Drain(sliced.Slice(1, 3).GetEnumerator()), (std::vector<int32_t>{1, 2, 3}));
}

TEST(KitIntegerList, SortedDuplicatesPolicies)
{
    struct TCase {
        TDuplicates Dup;
        std::vector<int32_t> Expected;
    };
    // Adding 3, 1, 3 to a sorted list: dupIgnore drops the second 3, dupAccept keeps it next to
    // the first.
    for (const TCase& c : {TCase{dupIgnore, {1, 3}}, TCase{dupAccept, {1, 3, 3}}}) {
        TKitIntegerList l;
        l.SetDuplicates(c.Dup);
        l.SetSorted(true);
        for (int v : {3, 1, 3})
            l.Add(v);
        EXPECT_EQ(Items(l), c.Expected);
    }
    TKitIntegerList l;
    l.SetDuplicates(dupError);
    l.SetSorted(true);
    l.Add(3);
    // dupError makes the second equal Add throw. A sorted list refuses Insert and Move because
    // either could break the order; Move(0, 0) is refused too, though it would change nothing.
    EXPECT_EQ(Msg([&] { l.Add(3); }), QStringLiteral("List does not allow duplicates ($03)"));
    EXPECT_EQ(Msg([&] { l.Insert(0, 1); }), QStringLiteral("Cannot insert element in sorted list."));
    EXPECT_EQ(Msg([&] { l.Move(0, 0); }), QStringLiteral("Cannot move elements in sorted list."));
    TKitIntegerList unsorted;
    int idx;
    // Find requires a sorted list; on an unsorted one it fails an assertion.
    EXPECT_THROW(unsorted.Find(1, idx), EAssertionFailed);
}

TEST(KitIntegerList, FindGivesTheFirstOfEqualItemsWhenDuplicatesAreAccepted)
{
    TKitIntegerList l;
    l.SetDuplicates(dupAccept);
    l.SetSorted(true);
    // The sorted list holds 1, 5, 5, 5, 9. Find(5) gives index 1, the first of the three; a miss
    // still sets idx to where the value would go, 4 for 6, just before 9.
    for (int v : {5, 1, 5, 5, 9})
        l.Add(v);
    int idx = -1;
    EXPECT_TRUE(l.Find(5, idx));
    EXPECT_EQ(idx, 1);
    EXPECT_FALSE(l.Find(6, idx));
    EXPECT_EQ(idx, 4);
}

TEST(KitIntegerList, SortingAnUnsortedList)
{
    TKitIntegerList l(std::vector<int32_t>{5, -2, 9, 0, 5, 3});
    // Turning Sorted on sorts the items already held, keeping both 5s.
    l.SetSorted(true);
    EXPECT_EQ(Items(l), (std::vector<int32_t>{-2, 0, 3, 5, 5, 9}));
    TKitIntegerList c(std::vector<int32_t>{1, 2, 3, 4});
    // The comparer gets two indexes and reads the items through c; returning c[b] - c[a] orders
    // largest first, so 1, 2, 3, 4 becomes 4, 3, 2, 1.
    c.CustomSort([&](int a, int b) { return c[b] - c[a]; });
    EXPECT_EQ(Items(c), (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST(KitIntegerList, TextForms)
{
    TKitIntegerList l(std::vector<int32_t>{1, -20, 300});
    EXPECT_EQ(l.AsDelimitedText(QStringLiteral(",")), QStringLiteral("1,-20,300"));
    EXPECT_EQ(l.Text(), QStringLiteral("1\r\n-20\r\n300\r\n"));
    // Hex shows each item as its unsigned 32-bit value in upper case without leading zeros: -20
    // becomes FFFFFFEC, 300 becomes 12C.
    EXPECT_EQ(l.AsHexText(QStringLiteral(" ")), QStringLiteral("1 FFFFFFEC 12C"));
    TKitIntegerList empty;
    // Text ends every item with CR LF, so an empty list gives an empty string.
    EXPECT_EQ(empty.Text(), QString());
    EXPECT_EQ(empty.AsDelimitedText(QStringLiteral(",")), QString());
    l.SetText(QStringLiteral("5\r\n7"));
    EXPECT_EQ(Items(l), (std::vector<int32_t>{5, 7}));
    // SetText takes LF, CR and CR LF as line ends alike.
    l.SetText(QStringLiteral("1\n2\r3"));
    EXPECT_EQ(Items(l), (std::vector<int32_t>{1, 2, 3}));
    // An empty line is not a number and throws EConvertError; SetText has already cleared the list
    // and added 4, which stays.
    EXPECT_THROW(l.SetText(QStringLiteral("4\r\n\r\n6")), EConvertError);
    EXPECT_EQ(Items(l), (std::vector<int32_t>{4}));
}

TEST(KitIntegerList, WalkFollowsDeletes)
{
    // a..e as 10..14; delete b when reached: c is skipped, the walk ends after e.
    TKitIntegerList l(std::vector<int32_t>{10, 11, 12, 13, 14});
    std::vector<int32_t> seen;
    for (int i : l.Walk()) {
        seen.push_back(l[i]);
        if (l[i] == 11)
            l.Delete(i);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 11, 13, 14}));

    // Deleting an item before the current index shifts the walk back with it, so no item is
    // skipped or repeated: on 12 at index 2, deleting index 0 moves 13 to index 2, and the walk
    // goes on there.
    TKitIntegerList m(std::vector<int32_t>{10, 11, 12, 13, 14});
    seen.clear();
    for (int i : m.Walk()) {
        seen.push_back(m[i]);
        if (m[i] == 12)
            m.Delete(0);  // before the current index
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 11, 12, 13, 14}));

    TKitIntegerList n(std::vector<int32_t>{1, 2, 3});
    seen.clear();
    // Inserting before the current index shifts the walk forward the same way: 2 moves to index 2
    // and the walk goes on with 3, not 2 again.
    for (int i : n.Walk()) {
        seen.push_back(n[i]);
        if (n[i] == 2)
            n.Insert(0, 0);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
    seen.clear();
    // n is now 0, 1, 2, 3; stepping by 2 from index 0 to the last index takes 0 and 2.
    for (int32_t v : n.Slice(0, CKitLastIndex, 2))
        seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2}));
}

TEST(KitIntegerList, NotificationsForInsertsAndDeletesOnly)
{
    struct TRec {
        std::vector<std::pair<int, int>> Calls;
        void On(TKitIntegerList*, int idx, TKitListOperation op) { Calls.push_back({idx, int(op)}); }
    } rec;
    const TMethod h = MakeMethod<&TRec::On, TKitIntegerList*, int, TKitListOperation>(&rec);
    TKitIntegerList l;
    l.RegisterNotification(h);
    l.Add(5);
    l.Insert(0, 4);
    // Only inserts and deletes notify: Add(5) and Insert(0, 4) both report index 0, Exchange
    // reports nothing, Delete(1) reports index 1, Clear of the one item left reports nothing, and
    // after UnregisterNotification the Add goes unheard.
    l.Exchange(0, 1);
    l.Delete(1);
    l.Clear();
    l.UnregisterNotification(h);
    l.Add(1);
    EXPECT_EQ(rec.Calls, (std::vector<std::pair<int, int>>{{0, loInsert}, {0, loInsert}, {1, loDelete}}));
}

TEST(KitIntegerList, StreamsAndMemoryImages)
{
    TKitIntegerList l(std::vector<int32_t>{1, 2, 3});
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    l.SaveToStream(buf);
    // Three 32-bit items are saved as exactly 12 bytes, with nothing before them.
    EXPECT_EQ(buf.size(), 12);
    buf.write("ab", 2);  // a partial item: 10 bytes of a 32-bit list read two... below
    buf.seek(0);
    TKitIntegerList r;
    // The two extra bytes make 14, not a whole number of items: the load reports false but keeps
    // the three whole items read before them.
    EXPECT_FALSE(r.LoadFromStream(buf));
    EXPECT_EQ(Items(r), (std::vector<int32_t>{1, 2, 3}));
    QBuffer ten;
    ten.setData(QByteArray(10, '\0'));
    ten.open(QIODevice::ReadOnly);
    // Ten zero bytes hold two whole items and two bytes over: false, with two items loaded in
    // place of the three.
    EXPECT_FALSE(r.LoadFromStream(ten));
    EXPECT_EQ(r.Count(), 2);

    std::vector<uint8_t> mem(64);
    uint8_t* end = l.Dump(mem.data());
    // Dump writes 4 bytes more than the 12 of the items; the 64-bit list's Dump below writes 8
    // more than its 16.
    EXPECT_EQ(end - mem.data(), 16);
    TKitIntegerList back;
    back.SetSorted(true);
    TKitIntegerList src(std::vector<int32_t>{9, 4});
    src.Dump(mem.data());
    // Restoring into a sorted list sorts what it takes, so 9, 4 comes back as 4, 9.
    back.Restore(mem.data());
    EXPECT_EQ(Items(back), (std::vector<int32_t>{4, 9}));

    TKitInt64List big(std::vector<int64_t>{int64_t(1) << 40, -1});
    QBuffer b64;
    b64.open(QIODevice::ReadWrite);
    big.SaveToStream(b64);
    EXPECT_EQ(b64.size(), 16);
    EXPECT_EQ(big.Dump(mem.data()) - mem.data(), 24);
    b64.seek(0);
    TKitInt64List big2;
    EXPECT_TRUE(big2.LoadFromStream(b64));
    EXPECT_TRUE(big2.EqualTo(big));
    EXPECT_EQ(big.AsHexText(QStringLiteral(",")), QStringLiteral("10000000000,FFFFFFFFFFFFFFFF"));
    TKitIntegerList small(std::vector<int32_t>{-1, 2});
    // Appending a 32-bit list to the 64-bit one sign-extends: big2 becomes 2^40, -1, -1, 2, and
    // index 2 is the appended -1.
    big2.Append(small);
    EXPECT_EQ(big2.Last(), 2);
    EXPECT_EQ(big2[2], -1);
}

// Lists made through their interface, appended from one, and the 64-bit
// list taking 32-bit lists.
TEST(KitIntegerList, InterfacesAndThirtyTwoBitSources)
{
    const IKitIntegerList empty = TKitIntegerList::CreateInterface();
    EXPECT_EQ(empty->Count(), 0);
    const IKitIntegerList small = TKitIntegerList::CreateInterface({-1, 2});
    const IKitIntegerList more = TKitIntegerList::CreateInterface();
    more->Append(small);
    // Append adds to what the list holds, so two appends give the pair twice; Assign then replaces
    // it.
    more->Append(small);
    EXPECT_EQ(Items(*more), (std::vector<int32_t>{-1, 2, -1, 2}));
    more->Assign(small);
    EXPECT_EQ(Items(*more), (std::vector<int32_t>{-1, 2}));

    const IKitInt64List big = TKitInt64List::CreateInterface({int64_t(1) << 40});
    big->Append(*small);
    EXPECT_EQ(Items(*big), (std::vector<int64_t>{int64_t(1) << 40, -1, 2})) << "sign-extended";
    big->Assign(*small);
    EXPECT_EQ(Items(*big), (std::vector<int64_t>{-1, 2}));
}

TEST(KitObjectList, ObjectsFollowTheirItemsAndAreOwned)
{
    TCounted::Freed = 0;
    {
        TKitIntegerObjectList l(true);
        auto* a = new TCounted;
        auto* b = new TCounted;
        l.AddObject(2, a);
        l.AddObject(1, b);
        l.Move(1, 0);
        // Move(1, 0) carries b with its item 1 to the front; FetchObject looks objects up by item
        // value, not by index.
        EXPECT_EQ(l.GetObject(0), b);
        EXPECT_EQ(l.FetchObject(2), a);
        EXPECT_EQ(l.FetchObject(7), nullptr);
        l.SetObject(0, new TCounted);
        EXPECT_EQ(TCounted::Freed, 1) << "replacing frees the old object";
        TWeftObject* x = l.ExtractObject(1);
        EXPECT_EQ(x, a);
        // ExtractObject removes the item and hands back its object without freeing it, so the test
        // deletes it, bringing Freed to 2.
        EXPECT_EQ(TCounted::Freed, 1);
        delete x;
        l.EnsureObject<TCounted>(5);
        EXPECT_NE(dynamic_cast<TCounted*>(l.FetchObject(5)), nullptr) << "an object of the class named";
        TWeftObject* made = l.FetchObject(5);
        l.EnsureObject<TCounted>(5);
        l.EnsureObject(5, [] { return new TCounted; });
        EXPECT_EQ(l.FetchObject(5), made) << "an item with an object keeps it";
        EXPECT_EQ(TCounted::Freed, 2);
        // Two items remain: 1 with its replacement object and 5 with the one EnsureObject made;
        // the later EnsureObject calls neither made nor freed one.
        EXPECT_EQ(l.Count(), 2);
    }
    // Leaving the scope, the owning list frees its two objects, taking Freed from 2 to 4.
    EXPECT_EQ(TCounted::Freed, 4);
}

TEST(KitObjectList, SortedIgnoreReplacesTheObject)
{
    TKitIntegerObjectList l(false);
    l.SetSorted(true);
    TCounted a, b;
    EXPECT_EQ(l.AddObject(3, &a), 0);
    // Adding an equal item to the sorted list gives back the existing index and puts the new
    // object on that item instead of adding a second one.
    EXPECT_EQ(l.AddObject(3, &b), 0);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.GetObject(0), &b);
}

TEST(KitObjectList, Int64ObjectListRoundTripsThroughAStream)
{
    TCounted a, b;
    TKitInt64ObjectList l(false);
    l.AddObject(int64_t(1) << 33, &a);
    l.AddObject(-5, &b);
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    l.SaveToStream(buf);
    buf.seek(0);
    TKitInt64ObjectList r(false);
    EXPECT_TRUE(r.LoadFromStream(buf));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r[0], int64_t(1) << 33);
    // The loaded list gives back the same object addresses along with the items, in the order they
    // were saved.
    EXPECT_EQ(r.GetObject(0), &a);
    EXPECT_EQ(r.GetObject(1), &b);
    std::vector<int64_t> keys;
    std::vector<TWeftObject*> objects;
    for (const TKitKeyValue& kv : r.WalkKV()) {
        keys.push_back(kv.kvKey);
        objects.push_back(kv.kvValue);
    }
    EXPECT_EQ(keys, (std::vector<int64_t>{int64_t(1) << 33, -5}));
    EXPECT_EQ(objects, (std::vector<TWeftObject*>{&a, &b}));
}

TEST(KitMethodList, FindsByCodeAndData)
{
    int x, y;
    TKitTMethodList l;
    const TMethod a{&x, &y}, b{&y, &x};
    l.Add(a);
    // Methods are told apart by both halves, so a and b, with the same two pointers swapped,
    // differ. Ensure(a) gives the existing index 0, Ensure(b) adds at 1, and Remove(a) returns the
    // index it had.
    EXPECT_EQ(l.Ensure(a), 0);
    EXPECT_EQ(l.Ensure(b), 1);
    EXPECT_TRUE(l.Contains(b));
    EXPECT_EQ(l.Remove(a), 0);
    EXPECT_EQ(l.Items(0), b);
    EXPECT_EQ(l.Count(), 1);
}

// An index the method list does not hold is refused with the list error, as
// the integer and object lists refuse it, and the list stays as it was.
TEST(KitMethodList, RefusesIndexesItDoesNotHold)
{
    int x, y;
    const TMethod a{&x, &y}, b{&y, &x};
    struct TCase {
        const char* What;
        std::function<void(TKitTMethodList&)> Call;
        QString Error;
    };
    // With two methods held, Delete and Items take 0 and 1 only and Insert takes 0 to 2; anything
    // else throws EListError with the index in its message.
    const std::vector<TCase> cases{
        {"Delete(2)", [](TKitTMethodList& l) { l.Delete(2); }, QStringLiteral("List index out of bounds (2)")},
        {"Delete(-1)", [](TKitTMethodList& l) { l.Delete(-1); }, QStringLiteral("List index out of bounds (-1)")},
        {"Insert(3)", [&](TKitTMethodList& l) { l.Insert(3, a); }, QStringLiteral("List index out of bounds (3)")},
        {"Insert(5)", [&](TKitTMethodList& l) { l.Insert(5, a); }, QStringLiteral("List index out of bounds (5)")},
        {"Insert(-1)", [&](TKitTMethodList& l) { l.Insert(-1, a); }, QStringLiteral("List index out of bounds (-1)")},
        {"Items(2)", [](TKitTMethodList& l) { l.Items(2); }, QStringLiteral("List index out of bounds (2)")},
        {"Items(-1)", [](TKitTMethodList& l) { l.Items(-1); }, QStringLiteral("List index out of bounds (-1)")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TKitTMethodList l;
        l.Add(a);
        l.Add(b);
        bool listError = false;
        try {
            c.Call(l);
        } catch (const EListError& e) {
            listError = true;
            EXPECT_EQ(e.Message(), c.Error);
        }
        EXPECT_TRUE(listError);
        // A refused call leaves both methods where they were.
        ASSERT_EQ(l.Count(), 2);
        EXPECT_EQ(l.Items(0), a);
        EXPECT_EQ(l.Items(1), b);
    }
    // The ends themselves are held: insert at the count appends.
    TKitTMethodList l;
    l.Insert(0, a);
    l.Insert(1, b);
    l.Delete(0);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Items(0), b);
}
