/*
 * Tests a string-keyed table of 64-bit values and its object-valued variant. They cover
 * bucket-size choice and hash values, fixed versus growing capacity, and case-sensitive lookup
 * where a repeated Add hides the earlier entry. They also check Items and operator[] as read and
 * update, and ownership that frees replaced and remaining objects. TCounted counts destructor
 * calls in one shared static, so each ownership test resets Freed before building its table and
 * checks it after the table's scope closes.
 */
#include "tasks/KitStringHash.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Counts its own destructions in the static Freed, which is shared by every test in the process,
// so each test that reads it first sets it to zero.
class TCounted : public TWeftObject {
public:
    static int Freed;
    ~TCounted() override { ++Freed; }
};
int TCounted::Freed = 0;

}  // namespace

TEST(KitStringHash, SizesAndHash)
{
    // GetGoodHashSize is expected to return a bucket count larger than the request: 32 gives 53
    // and 33 gives 97, so the step lies between them. The largest accepted request is 1073741824,
    // and one more throws.
    EXPECT_EQ(GetGoodHashSize(32), 53u);
    EXPECT_EQ(GetGoodHashSize(33), 97u);
    EXPECT_EQ(GetGoodHashSize(1073741824u), 1610612741u);
    EXPECT_THROW(GetGoodHashSize(1073741825u), Exception);
    // An empty QString hashes to 0 rather than to a seeded value.
    EXPECT_EQ(HashOf(QString()), 0u);
    // Values of the reference C implementation for the same bytes.
    EXPECT_EQ(HashOf("a", 1), 0x115EA782u);
    EXPECT_EQ(HashOf("abcd", 4), 0xDAD8B8DBu);
    EXPECT_EQ(HashOf("abcdefg", 7), 0xF071C3EDu);
    EXPECT_EQ(HashOf(QStringLiteral("Abc")), 0x10C81AB5u) << "UTF-16 code units, little-endian";
    EXPECT_NE(HashOf(QStringLiteral("Abc")), HashOf(QStringLiteral("abc")));
}

TEST(KitStringHash, FixedSizeRefusesWhenFullAndGrowingKeepsEveryKey)
{
    // A fixed table of 17 takes exactly 17 entries; the 18th Add throws, and Count stays at 17.
    TKitStringHash fixed(17, false);
    for (int i = 0; i < 17; ++i)
        fixed.Add(QStringLiteral("key%1").arg(i), i);
    try {
        fixed.Add(QStringLiteral("one too many"), 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKitStringHash.Add: Maximum size reached"));
    }
    EXPECT_EQ(fixed.Count(), 17);
    // Growing from 17, the 18th Add doubles Size to 36 and NumBuckets to 97, and every earlier key
    // must still resolve after the rehash.
    TKitStringHash growing(17, true);
    for (int i = 0; i < 18; ++i)
        growing.Add(QStringLiteral("key%1").arg(i), i * 10);
    EXPECT_EQ(growing.Size(), 36u);
    EXPECT_EQ(growing.NumBuckets(), 97u);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(growing.ValueOf(QStringLiteral("key%1").arg(i)), i * 10);
    // Going on to 1000 keys forces further growth. Find reports success through its bool and
    // writes the value into v.
    for (int i = 18; i < 1000; ++i)
        growing.Add(QStringLiteral("key%1").arg(i), i * 10);
    int64_t v = 0;
    EXPECT_TRUE(growing.Find(QStringLiteral("key777"), v));
    EXPECT_EQ(v, 7770);
}

TEST(KitStringHash, ConstructorWithoutSizeRefuses)
{
    try {
        // The default constructor is expected to throw instead of making a table with no size.
        TKitStringHash h;
        FAIL() << "a table without a size was made";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Don't use this constructor"));
    }
}

TEST(KitStringHash, KeysAreCaseSensitiveAndLaterAddsHideEarlierOnes)
{
    TKitStringHash h(10, true);
    h.Add(QStringLiteral("Abc"), 1);
    h.Add(QStringLiteral("abc"), 2);
    EXPECT_EQ(h.ValueOf(QStringLiteral("Abc")), 1);
    EXPECT_EQ(h.ValueOf(QStringLiteral("abc")), 2);
    // A second Add of "abc" adds a new entry rather than replacing one. Count becomes 3, ValueOf
    // gives the latest value 3, and ForEach still visits all three in insertion order 1, 2, 3.
    h.Add(QStringLiteral("abc"), 3);
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(h.ValueOf(QStringLiteral("abc")), 3);
    std::vector<int64_t> order;
    h.ForEach([&](const TKitStringHashKV& kv) { order.push_back(kv.kvValue); });
    EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 3}));
    // Update differs from Add: the first call on an absent key adds it and the second overwrites
    // it, so Count rises by only one, to 4.
    h.Update(QStringLiteral("new"), 9);
    h.Update(QStringLiteral("new"), 10);
    EXPECT_EQ(h.ValueOf(QStringLiteral("new")), 10);
    EXPECT_EQ(h.Count(), 4);
    try {
        // ValueOf on an absent key throws with the key named in the message, while HasKey just
        // returns false, here for an upper-case spelling.
        h.ValueOf(QStringLiteral("missing"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKitStringHash.ValueOf: Key missing does not exist"));
    }
    EXPECT_FALSE(h.HasKey(QStringLiteral("ABC")));
}

// Items[key] reads as ValueOf and writes as Update, also as the default
// property.
TEST(KitStringHash, ItemsReadsAsValueOfAndWritesAsUpdate)
{
    TKitStringHash h(10, true);
    h.SetItems(QStringLiteral("a"), 1);
    h[QStringLiteral("b")] = 2;
    h[QStringLiteral("a")] = 3;
    EXPECT_EQ(h.Count(), 2) << "a present key is updated, not added again";
    EXPECT_EQ(h.Items(QStringLiteral("a")), 3);
    // A read through operator[] on a non-const table converts to the value, and the const
    // reference below exercises the const overload.
    const int64_t b = h[QStringLiteral("b")];
    EXPECT_EQ(b, 2);
    const TKitStringHash& read = h;
    EXPECT_EQ(read[QStringLiteral("a")], 3);
    EXPECT_THROW(h.Items(QStringLiteral("missing")), Exception);
    // Even a read through operator[] of a missing key throws, unlike the object table below, where
    // such a read gives nullptr.
    EXPECT_THROW([[maybe_unused]] const int64_t v = h[QStringLiteral("missing")], Exception);
}

TEST(KitStringObjectHash, OwnershipFreesReplacedAndRemainingObjects)
{
    TCounted::Freed = 0;
    {
        // This table owns its objects. Updating a key with the object it already holds must not
        // free it, but replacing it with a new object frees the old one.
        TKitStringObjectHash h(4, true, true);
        auto* a = new TCounted;
        h.Add(QStringLiteral("a"), a);
        h.Update(QStringLiteral("a"), a);
        EXPECT_EQ(TCounted::Freed, 0) << "the same object is not freed";
        h.Update(QStringLiteral("a"), new TCounted);
        EXPECT_EQ(TCounted::Freed, 1);
        EXPECT_EQ(h.Objects(QStringLiteral("none")), nullptr);
        // o is preset to a nonzero dummy pointer so the test can see that a failed Find writes
        // nullptr into it.
        TWeftObject* o = reinterpret_cast<TWeftObject*>(1);
        EXPECT_FALSE(h.Find(QStringLiteral("none"), o));
        EXPECT_EQ(o, nullptr);
        // Objects on an absent key returns nullptr, but ValueOf still throws.
        EXPECT_THROW(h.ValueOf(QStringLiteral("none")), Exception);
        auto* b = new TCounted;
        h.Add(QStringLiteral("b"), b);
        std::vector<std::pair<QString, TWeftObject*>> seen;
        // The enumerator visits entries in insertion order, a then b, and exposes key and object
        // through Current.
        auto en = h.GetEnumerator();
        while (en.MoveNext())
            seen.emplace_back(en.Current().kvKey, en.Current().kvValue);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].first, QStringLiteral("a"));
        EXPECT_EQ(seen[1], std::make_pair(QStringLiteral("b"), static_cast<TWeftObject*>(b)));
    }
    // Destroying the table frees the two objects it still holds, for three in all with the one
    // replaced earlier.
    EXPECT_EQ(TCounted::Freed, 3);
}

TEST(KitStringObjectHash, ObjectsReadsGivingNilAndWritesAsUpdate)
{
    TCounted::Freed = 0;
    {
        TKitStringObjectHash h(4, true, true);
        auto* a = new TCounted;
        h.SetObjects(QStringLiteral("a"), a);
        h[QStringLiteral("b")] = new TCounted;
        EXPECT_EQ(h.Count(), 2);
        // Writing through operator[] to a present key replaces the owned object, and the replaced
        // one is freed at once.
        h[QStringLiteral("a")] = new TCounted;
        EXPECT_EQ(h.Count(), 2) << "a present key is updated, not added again";
        EXPECT_EQ(TCounted::Freed, 1) << "the owned object it replaced is freed";
        TWeftObject* missing = h[QStringLiteral("missing")];
        EXPECT_EQ(missing, nullptr) << "reading an absent key gives nil, not a raise";
        const TKitStringObjectHash& read = h;
        EXPECT_EQ(read[QStringLiteral("a")], h.Objects(QStringLiteral("a")));
        // After the replacement, "a" yields the new object, not the freed original a.
        EXPECT_NE(read[QStringLiteral("a")], static_cast<TWeftObject*>(a));
    }
    // Three in all: the replaced original plus the two objects held when the table was destroyed.
    EXPECT_EQ(TCounted::Freed, 3);
}
