/*
 * Implements both string-keyed tables. Items live in one vector addressed from slot 1, so slot 0
 * can mean "no item", both in a bucket and at the end of a chain. Add fills the next free slot and
 * links it at the front of its bucket's chain; Grow enlarges the vector and relinks every item.
 * The object table keeps each pointer as a 64-bit value in an inner TKitStringHash. Enumerators
 * read the slots in insertion order.
 */
#include "tasks/KitStringHash.h"

#include <algorithm>
#include <cstring>

namespace {

// Bucket counts for item counts up to 2^5 .. 2^30.
constexpr uint32_t CKitGoodHashSizes[26] = {
    53,      97,      193,      389,      769,      1543,     3079,      6151,      12289,
    24593,   49157,   98317,    196613,   393241,   786433,   1572869,   3145739,   6291469,
    12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741};

// Reads two bytes as a little-endian 16-bit value, so the hash does not depend on the host's byte
// order.
inline uint32_t Get16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

// Pointers pass through uintptr_t, so an object stored as a 64-bit value comes back as the same
// pointer.
TWeftObject* AsObject(int64_t v)
{
    return reinterpret_cast<TWeftObject*>(static_cast<uintptr_t>(v));
}

int64_t AsValue(TWeftObject* o)
{
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(o));
}

}  // namespace

// Finds the smallest power of two from 2^5 up that holds dataSize and returns the table entry for
// it. For example, 100 items fit 2^7, which is entry 7 - 5 = 2, giving 193 buckets; 0 to 32 items
// give 53.
uint32_t GetGoodHashSize(uint32_t dataSize)
{
    for (int i = 5; i <= 30; ++i)
        if (uint64_t(dataSize) <= (uint64_t(1) << i))
            return CKitGoodHashSizes[i - 5];
    throw Exception(QStringLiteral("GetGoodHashSize: Only data sizes up to %1 are supported").arg(1073741824));
}

// Seeds the hash with the byte count and mixes four bytes per round as two 16-bit halves. It folds
// in the 1 to 3 leftover bytes by their own rule, then scrambles the result with six final steps;
// 7 bytes take one round plus the three-byte tail.
uint32_t HashOf(const void* data, int length)
{
    if (!data || length <= 0)
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t hash = uint32_t(length);
    const int rem = length & 3;
    for (int n = length >> 2; n > 0; --n) {
        hash += Get16(p);
        const uint32_t tmp = (Get16(p + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        p += 4;
        hash += hash >> 11;
    }
    switch (rem) {
    case 3:
        hash += Get16(p);
        hash ^= hash << 16;
        hash ^= uint32_t(p[2]) << 18;
        hash += hash >> 11;
        break;
    case 2:
        hash += Get16(p);
        hash ^= hash << 11;
        hash += hash >> 17;
        break;
    case 1:
        hash += p[0];
        hash ^= hash << 10;
        hash += hash >> 1;
        break;
    default: break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 4;
    hash += hash >> 17;
    hash ^= hash << 25;
    hash += hash >> 6;
    return hash;
}

uint32_t HashOf(const QString& key)
{
    // Hashes size() * 2 bytes, the raw UTF-16 units; the empty text gives length 0 and so hash 0.
    return HashOf(key.utf16(), int(key.size() * 2));
}

// --- TKitStringHash ----------------------------------------------------------

TKitStringHash::TKitStringHash()
{
    throw Exception(QStringLiteral("Don't use this constructor"));
}

TKitStringHash::TKitStringHash(uint32_t numItems, bool canGrow)
    : TKitStringHash(GetGoodHashSize(numItems), numItems, canGrow)
{
}

// The bucket count is forced to at least 1 so the modulo in Link and FindBucket never divides by
// zero. There are numItems + 1 slots because slot 0 never holds a key.
TKitStringHash::TKitStringHash(uint32_t numBuckets, uint32_t numItems, bool canGrow)
    : shBuckets(std::max<uint32_t>(numBuckets, 1), 0), shCanGrow(canGrow), shItems(size_t(numItems) + 1),
      shNumBuckets(std::max<uint32_t>(numBuckets, 1)), shSize(numItems)
{
    shItems[0].Value = -1;
}

// Prepends the item to its chain, which is why a key added again is found before its older copy.
void TKitStringHash::Link(uint32_t idx)
{
    const uint32_t bucket = HashOf(shItems[idx].Key) % shNumBuckets;
    shItems[idx].Next = shBuckets[bucket];
    shBuckets[bucket] = idx;
}

// A table made for 10 items has 11 slots and grows to 23, holding 22. Items keep their slots and
// are relinked in slot order, so a later duplicate still heads its chain. Past 2^30 items,
// GetGoodHashSize is called only to raise.
void TKitStringHash::Grow()
{
    const size_t newLength = 2 * shItems.size() + 1;
    if (newLength - 1 > (size_t(1) << 30))
        GetGoodHashSize(uint32_t(std::min<size_t>(newLength, 0xFFFFFFFFu)));  // raises
    shItems.resize(newLength);
    shNumBuckets = GetGoodHashSize(uint32_t(newLength));
    shBuckets.assign(shNumBuckets, 0);
    shSize = uint32_t(newLength - 1);
    for (uint32_t i = 1; i < shFirstEmpty; ++i)
        Link(i);
}

void TKitStringHash::Add(const QString& key, int64_t value)
{
    // Slots 1..shSize are usable, so the table is full once shFirstEmpty passes shSize.
    if (shFirstEmpty > shSize) {
        if (!shCanGrow)
            throw Exception(QStringLiteral("TKitStringHash.Add: Maximum size reached"));
        Grow();
    }
    const uint32_t idx = shFirstEmpty;
    shItems[idx].Key = key;
    shItems[idx].Value = value;
    Link(idx);
    ++shFirstEmpty;
}

// Returns the slot of the newest item with that key, or 0 when its chain holds none.
uint32_t TKitStringHash::FindBucket(const QString& key) const
{
    for (uint32_t i = shBuckets[HashOf(key) % shNumBuckets]; i != 0; i = shItems[i].Next)
        if (shItems[i].Key == key)
            return i;
    return 0;
}

void TKitStringHash::Update(const QString& key, int64_t value)
{
    const uint32_t idx = FindBucket(key);
    if (idx)
        shItems[idx].Value = value;
    else
        Add(key, value);
}

bool TKitStringHash::Find(const QString& key, int64_t& value) const
{
    const uint32_t idx = FindBucket(key);
    if (!idx)
        return false;
    value = shItems[idx].Value;
    return true;
}

int64_t TKitStringHash::ValueOf(const QString& key) const
{
    const uint32_t idx = FindBucket(key);
    if (!idx)
        throw Exception(QStringLiteral("TKitStringHash.ValueOf: Key %1 does not exist").arg(key));
    return shItems[idx].Value;
}

void TKitStringHash::ForEach(const std::function<void(const TKitStringHashKV&)>& enumerator) const
{
    TKitStringHashEnumerator e(*this);
    while (e.MoveNext())
        enumerator(e.Current());
}

bool TKitStringHashEnumerator::MoveNext()
{
    // sheIndex starts at 0 and steps through 1..Count, the used slots.
    if (sheIndex >= uint32_t(sheHash.Count()))
        return false;
    ++sheIndex;
    return true;
}

const TKitStringHashKV& TKitStringHashEnumerator::Current()
{
    // Copies into sheKV, so the returned reference is overwritten by the next Current.
    sheKV.kvKey = sheHash.shItems[sheIndex].Key;
    sheKV.kvValue = sheHash.shItems[sheIndex].Value;
    return sheKV;
}

// --- TKitStringObjectHash ------------------------------------------------------

TKitStringObjectHash::TKitStringObjectHash(uint32_t numItems, bool canGrow, bool ownsObjects)
    : sohHash(numItems, canGrow), sohOwnsObjects(ownsObjects)
{
}

TKitStringObjectHash::TKitStringObjectHash(uint32_t numBuckets, uint32_t numItems, bool canGrow, bool ownsObjects)
    : sohHash(numBuckets, numItems, canGrow), sohOwnsObjects(ownsObjects)
{
}

TKitStringObjectHash::~TKitStringObjectHash()
{
    // Deletes the object of every added item, shadowed duplicates included.
    if (sohOwnsObjects)
        sohHash.ForEach([](const TKitStringHashKV& kv) { delete AsObject(kv.kvValue); });
}

void TKitStringObjectHash::Add(const QString& key, TWeftObject* value)
{
    sohHash.Add(key, AsValue(value));
}

void TKitStringObjectHash::Update(const QString& key, TWeftObject* value)
{
    if (sohOwnsObjects) {
        int64_t old;
        // Deleting only when the object differs keeps an update with the same object from freeing
        // what stays stored.
        if (sohHash.Find(key, old) && AsObject(old) != value)
            delete AsObject(old);
    }
    sohHash.Update(key, AsValue(value));
}

bool TKitStringObjectHash::Find(const QString& key, TWeftObject*& value) const
{
    int64_t v;
    const bool found = sohHash.Find(key, v);
    value = found ? AsObject(v) : nullptr;
    return found;
}

TWeftObject* TKitStringObjectHash::ValueOf(const QString& key) const
{
    return AsObject(sohHash.ValueOf(key));
}

TWeftObject* TKitStringObjectHash::Objects(const QString& key) const
{
    TWeftObject* o;
    Find(key, o);
    return o;
}

void TKitStringObjectHash::ForEach(const std::function<void(const TKitStringObjectHashKV&)>& enumerator) const
{
    sohHash.ForEach([&](const TKitStringHashKV& kv) { enumerator(TKitStringObjectHashKV{kv.kvKey, AsObject(kv.kvValue)}); });
}

const TKitStringObjectHashKV& TKitStringObjectHashEnumerator::Current()
{
    const TKitStringHashKV& kv = soheInner.Current();
    soheKV = TKitStringObjectHashKV{kv.kvKey, AsObject(kv.kvValue)};
    return soheKV;
}
