#pragma once
// Insert-only hash tables keyed by case-sensitive strings: TKitStringHash
// maps a string to a 64-bit value, TKitStringObjectHash to an object (which
// it may own). Keys are hashed with SuperFastHash over the text's UTF-16
// bytes; bucket counts come from a fixed table of primes. A table has a
// fixed size or doubles when full. No locks: one owner at a time.

#include "tasks/WeftBase.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The bucket count for that many items; raises above 2^30 items.
uint32_t GetGoodHashSize(uint32_t dataSize);
// SuperFastHash (Paul Hsieh) of length bytes; 0 for no data.
uint32_t HashOf(const void* data, int length);
// The hash of the key's UTF-16 code units; 0 for the empty text.
uint32_t HashOf(const QString& key);

struct TKitStringHashKV {
    QString kvKey;
    int64_t kvValue = 0;
};

class TKitStringHash;

// Visits items in the order they were added (hidden duplicates included).
class TKitStringHashEnumerator {
public:
    explicit TKitStringHashEnumerator(const TKitStringHash& hash) : sheHash(hash) {}
    bool MoveNext();
    const TKitStringHashKV& Current();

private:
    const TKitStringHash& sheHash;
    uint32_t sheIndex = 0;
    TKitStringHashKV sheKV;
};

class TKitStringHash {
public:
    // A table needs a size: raises "Don't use this constructor".
    TKitStringHash();
    TKitStringHash(uint32_t numItems, bool canGrow);
    TKitStringHash(uint32_t numBuckets, uint32_t numItems, bool canGrow);

    // Puts the key in front of its chain without looking for it: a second
    // Add of a key hides the first for look-ups. A full fixed-size table
    // raises "TKitStringHash.Add: Maximum size reached".
    void Add(const QString& key, int64_t value);
    // Replaces the value of a present key, adds an absent one.
    void Update(const QString& key, int64_t value);
    bool Find(const QString& key, int64_t& value) const;
    bool HasKey(const QString& key) const { return FindBucket(key) != 0; }
    // Raises "TKitStringHash.ValueOf: Key %s does not exist".
    int64_t ValueOf(const QString& key) const;
    int Count() const { return int(shFirstEmpty - 1); }
    // The indexed property Items[key]: reading is ValueOf, writing Update.
    int64_t Items(const QString& key) const { return ValueOf(key); }
    void SetItems(const QString& key, int64_t value) { Update(key, value); }
    // The default property: hash[key] reads, hash[key] = v writes.
    class TItemRef {
    public:
        TItemRef(TKitStringHash& hash, const QString& key) : FHash(hash), FKey(key) {}
        operator int64_t() const { return FHash.ValueOf(FKey); }
        TItemRef& operator=(int64_t value)
        {
            FHash.Update(FKey, value);
            return *this;
        }

    private:
        TKitStringHash& FHash;
        QString FKey;
    };
    TItemRef operator[](const QString& key) { return TItemRef(*this, key); }
    int64_t operator[](const QString& key) const { return ValueOf(key); }
    void ForEach(const std::function<void(const TKitStringHashKV&)>& enumerator) const;
    TKitStringHashEnumerator GetEnumerator() const { return TKitStringHashEnumerator(*this); }
    uint32_t NumBuckets() const { return shNumBuckets; }
    uint32_t Size() const { return shSize; }

private:
    friend class TKitStringHashEnumerator;
    struct TKitHashItem {
        uint32_t Next = 0;
        QString Key;
        int64_t Value = 0;
    };
    uint32_t FindBucket(const QString& key) const;
    void Grow();
    void Link(uint32_t idx);

    std::vector<uint32_t> shBuckets;
    bool shCanGrow;
    uint32_t shFirstEmpty = 1;
    std::vector<TKitHashItem> shItems;
    uint32_t shNumBuckets;
    uint32_t shSize;
};

struct TKitStringObjectHashKV {
    QString kvKey;
    TWeftObject* kvValue = nullptr;
};

// Visits the object table's items in the order they were added.
class TKitStringObjectHashEnumerator {
public:
    explicit TKitStringObjectHashEnumerator(const TKitStringHash& hash) : soheInner(hash) {}
    bool MoveNext() { return soheInner.MoveNext(); }
    const TKitStringObjectHashKV& Current();

private:
    TKitStringHashEnumerator soheInner;
    TKitStringObjectHashKV soheKV;
};

class TKitStringObjectHash {
public:
    TKitStringObjectHash(uint32_t numItems, bool canGrow, bool ownsObjects);
    TKitStringObjectHash(uint32_t numBuckets, uint32_t numItems, bool canGrow, bool ownsObjects);
    ~TKitStringObjectHash();
    TKitStringObjectHash(const TKitStringObjectHash&) = delete;
    TKitStringObjectHash& operator=(const TKitStringObjectHash&) = delete;

    void Add(const QString& key, TWeftObject* value);
    // With ownership the old object of a present key is freed first when it
    // differs from the new one.
    void Update(const QString& key, TWeftObject* value);
    // value becomes nullptr when the key is absent.
    bool Find(const QString& key, TWeftObject*& value) const;
    bool HasKey(const QString& key) const { return sohHash.HasKey(key); }
    // Raises "TKitStringHash.ValueOf: Key %s does not exist".
    TWeftObject* ValueOf(const QString& key) const;
    // The indexed property Objects[key]: reading gives the object or
    // nullptr for an absent key, writing is Update.
    TWeftObject* Objects(const QString& key) const;
    void SetObjects(const QString& key, TWeftObject* value) { Update(key, value); }
    // The default property: table[key] reads, table[key] = object writes.
    class TObjectRef {
    public:
        TObjectRef(TKitStringObjectHash& hash, const QString& key) : FHash(hash), FKey(key) {}
        operator TWeftObject*() const { return FHash.Objects(FKey); }
        TObjectRef& operator=(TWeftObject* value)
        {
            FHash.Update(FKey, value);
            return *this;
        }

    private:
        TKitStringObjectHash& FHash;
        QString FKey;
    };
    TObjectRef operator[](const QString& key) { return TObjectRef(*this, key); }
    TWeftObject* operator[](const QString& key) const { return Objects(key); }
    int Count() const { return sohHash.Count(); }
    void ForEach(const std::function<void(const TKitStringObjectHashKV&)>& enumerator) const;
    TKitStringObjectHashEnumerator GetEnumerator() const { return TKitStringObjectHashEnumerator(sohHash); }

private:
    TKitStringHash sohHash;
    bool sohOwnsObjects;
};
