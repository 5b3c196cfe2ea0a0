#pragma once
// Bookkeeping lists of the task framework: integer lists (32- and 64-bit),
// optionally sorted with a duplicates policy, with change notifications and
// walks that follow inserts and deletes; the same with an object attached to
// each item (optionally owned); and a list of method references.
//
// None is thread-safe: each list belongs to one thread at a time.

#include "platform/rtl/StringList.h"  // TDuplicates
#include "tasks/WeftBase.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <memory>
#include <vector>

enum TKitListOperation { loInsert = 0, loDelete = 1 };

// Enumerates a list's items from the first to the last: MoveNext, then
// Current. It reads the list as it goes.
template <class TList, class TItem>
class TKitListEnumerator {
public:
    explicit TKitListEnumerator(const TList& list) : FList(&list) {}
    bool MoveNext()
    {
        if (FIndex >= FList->Count() - 1)
            return false;
        ++FIndex;
        return true;
    }
    TItem Current() const { return FList->Items(FIndex); }

private:
    const TList* FList;
    int FIndex = -1;
};

// Range-for over an enumerator (MoveNext, then Current) that it keeps in
// one place: walks register themselves with their list.
template <class E>
class TKitEnumerable {
public:
    explicit TKitEnumerable(std::unique_ptr<E> enumerator) : FEnum(std::move(enumerator)) {}
    E& GetEnumerator() { return *FEnum; }
    struct iterator {
        E* En;
        bool AtEnd;
        decltype(auto) operator*() const { return En->Current(); }
        iterator& operator++()
        {
            AtEnd = !En->MoveNext();
            return *this;
        }
        bool operator!=(const iterator& o) const { return AtEnd != o.AtEnd; }
    };
    iterator begin() { return iterator{FEnum.get(), !FEnum->MoveNext()}; }
    iterator end() { return iterator{FEnum.get(), true}; }

private:
    std::unique_ptr<E> FEnum;
};

// A list of (code, data) method references.
class TKitTMethodList {
public:
    int Add(const TMethod& m);
    // Insert (up to the count), Delete and Items raise "List index out of
    // bounds (%d)" for an index the list does not hold.
    void Insert(int idx, const TMethod& m);
    void Delete(int idx);
    // Deletes the first equal entry; its former index or -1.
    int Remove(const TMethod& m);
    void Clear();
    void Assign(const TKitTMethodList& other);
    int IndexOf(const TMethod& m) const;
    bool Contains(const TMethod& m) const { return IndexOf(m) >= 0; }
    // Adds m when absent; its index.
    int Ensure(const TMethod& m);
    TMethod Items(int idx) const;
    int Count() const { return int(mlCode.size()); }
    int Capacity() const { return int(mlCode.capacity()); }
    TKitListEnumerator<TKitTMethodList, TMethod> GetEnumerator() const
    {
        return TKitListEnumerator<TKitTMethodList, TMethod>(*this);
    }
    std::vector<TMethod>::const_iterator begin() const { return mlCode.begin(); }
    std::vector<TMethod>::const_iterator end() const { return mlCode.end(); }

private:
    std::vector<TMethod> mlCode;  // code and data pairs kept together
};

template <class T>
class TKitIntListT;

// A (key, object) pair a key-value walk hands out; the key is the item as a
// 64-bit number. One per walk, refilled at each step.
struct TKitKeyValue {
    int64_t kvKey = 0;
    TWeftObject* kvValue = nullptr;
};

// Enumerates indexes of a list and follows inserts and deletes made during
// the walk, so items before the current position neither repeat nor skip.
template <class T>
class TKitIntListWalkEnumeratorT {
public:
    TKitIntListWalkEnumeratorT(TKitIntListT<T>& list, int step, int idxTo, int idxFrom);
    ~TKitIntListWalkEnumeratorT();
    TKitIntListWalkEnumeratorT(const TKitIntListWalkEnumeratorT&) = delete;
    TKitIntListWalkEnumeratorT& operator=(const TKitIntListWalkEnumeratorT&) = delete;
    bool MoveNext();
    int Current() const { return ilweIndex; }
    void HandleListChange(TKitIntListT<T>* list, int idxItem, TKitListOperation operation);

private:
    int ilweIdxTo;
    int ilweIndex;
    TKitIntListT<T>* ilweList;
    int ilweStep;
};

// The index sequence of a walk, for range-for: for (int i : list.Walk()) ...
template <class T>
using TKitIntListWalk = TKitEnumerable<TKitIntListWalkEnumeratorT<T>>;

// Enumerates the items at idxFrom, idxFrom + step, ... up to idxTo, reading
// each from the list when it is reached; inserts and deletes meanwhile are
// not followed.
template <class T>
class TKitIntListSliceEnumeratorT {
public:
    TKitIntListSliceEnumeratorT(const TKitIntListT<T>& list, int idxFrom, int idxTo, int step);
    bool MoveNext()
    {
        ilseIndex += ilseStep;
        return ilseStep > 0 ? ilseIndex <= ilseIdxTo : ilseIndex >= ilseIdxTo;
    }
    T Current() const;

private:
    int ilseIdxTo;
    int ilseIndex;
    const TKitIntListT<T>* ilseList;
    int ilseStep;
};

template <class T>
using TKitIntListSlice = TKitEnumerable<TKitIntListSliceEnumeratorT<T>>;

constexpr int CKitLastIndex = std::numeric_limits<int32_t>::max();

// An integer list (T = int32_t: TKitIntegerList, T = int64_t: TKitInt64List).
template <class T>
class TKitIntListT {
public:
    using TItem = T;
    TKitIntListT();
    explicit TKitIntListT(const std::vector<T>& items);
    // A new list through its interface (IKitIntegerList, IKitInt64List).
    static std::shared_ptr<TKitIntListT> CreateInterface() { return std::make_shared<TKitIntListT>(); }
    static std::shared_ptr<TKitIntListT> CreateInterface(const std::vector<T>& items)
    {
        return std::make_shared<TKitIntListT>(items);
    }
    virtual ~TKitIntListT();
    TKitIntListT(const TKitIntListT&) = delete;
    TKitIntListT& operator=(const TKitIntListT&) = delete;

    // The properties' readers and writers; the list's own code goes through
    // them, so a derived list's versions are the ones used.
    virtual int GetCapacity() const { return int(ilList.capacity()); }
    virtual int GetCount() const { return int(ilList.size()); }
    virtual T GetItems(int idx) const;
    // Every item in decimal followed by CR LF.
    virtual QString GetText() const;
    virtual TDuplicates GetDuplicates() const { return ilDuplicates; }
    virtual bool GetSorted() const { return ilSorted; }
    virtual void SetCapacity(int value);
    // Grows with zero items or drops items at the end.
    virtual void SetCount(int value);
    virtual void SetDuplicates(TDuplicates value) { ilDuplicates = value; }
    virtual void SetItems(int idx, T value);
    virtual void SetSorted(bool value);
    // Clears, then adds one item per line (CR, LF or CR LF); a line that is no
    // number raises EConvertError, the items before it stay added.
    virtual void SetText(const QString& value);

    int Capacity() const { return GetCapacity(); }
    int Count() const { return GetCount(); }
    T Items(int idx) const { return GetItems(idx); }
    T operator[](int idx) const { return GetItems(idx); }
    TDuplicates Duplicates() const { return GetDuplicates(); }
    bool Sorted() const { return GetSorted(); }
    QString Text() const { return GetText(); }

    virtual int Add(T item);
    virtual void Append(const std::vector<T>& items);
    virtual void Append(const TKitIntListT& list);
    virtual void Assign(const std::vector<T>& items);
    virtual void Assign(const TKitIntListT& list);
    void Append(const std::shared_ptr<TKitIntListT>& list) { Append(*list); }
    void Assign(const std::shared_ptr<TKitIntListT>& list) { Assign(*list); }
    // The 64-bit list also takes 32-bit lists, items sign-extended.
    void Append(const TKitIntListT<int32_t>& list)
        requires std::is_same_v<T, int64_t>
    {
        Append(std::vector<T>(list.begin(), list.end()));
    }
    void Assign(const TKitIntListT<int32_t>& list)
        requires std::is_same_v<T, int64_t>
    {
        Assign(std::vector<T>(list.begin(), list.end()));
    }
    virtual void Clear();
    virtual void Delete(int idx);
    // Writes count then items (both 8 bytes for 64-bit lists, both 4 bytes
    // for 32-bit ones; object lists: a 4-byte count, then item and object
    // pointer per entry); returns the address after the last.
    virtual uint8_t* Dump(uint8_t* baseAddress) const;
    virtual int Ensure(T item);
    virtual void Exchange(int idx1, int idx2);
    virtual bool Find(T value, int& idx) const;
    virtual T First() const;
    virtual void Insert(int idx, T item);
    virtual T Last() const;
    virtual bool LoadFromStream(QIODevice& stream);
    virtual void Move(int curIdx, int newIdx);
    virtual int Remove(T item);
    virtual const uint8_t* Restore(const uint8_t* baseAddress);
    virtual void SaveToStream(QIODevice& stream) const;

    int IndexOf(T item) const;
    bool Contains(T item) const { return IndexOf(item) >= 0; }
    bool Contains(T item, int& idx) const
    {
        idx = IndexOf(item);
        return idx >= 0;
    }
    bool EqualTo(const TKitIntListT& other) const
    {
        if (Count() != other.Count())
            return false;
        for (int i = 0; i < Count(); ++i)
            if (Items(i) != other.Items(i))
                return false;
        return true;
    }
    void Sort();
    // Sorts an unsorted list with compare(idx1, idx2) < 0, 0, > 0.
    virtual void CustomSort(const std::function<int(int, int)>& compare);
    QString AsDelimitedText(const QString& delimiter) const;
    QString AsHexText(const QString& delimiter = QString()) const;

    // Handlers are called as (list, index, operation) after every insert
    // and delete; make them with MakeMethod<&C::M, TKitIntListT<T>*, int,
    // TKitListOperation>(obj).
    void RegisterNotification(const TMethod& handler) { ilNotificationHandlers.Add(handler); }
    void UnregisterNotification(const TMethod& handler) { ilNotificationHandlers.Remove(handler); }

    TKitListEnumerator<TKitIntListT, T> GetEnumerator() const { return TKitListEnumerator<TKitIntListT, T>(*this); }
    typename std::vector<T>::const_iterator begin() const { return ilList.begin(); }
    typename std::vector<T>::const_iterator end() const { return ilList.end(); }
    // The items at idxFrom, idxFrom + step, ... up to idxTo (CKitLastIndex:
    // the last one).
    TKitIntListSlice<T> Slice(int idxFrom, int idxTo = CKitLastIndex, int step = 1) const
    {
        return TKitIntListSlice<T>(std::make_unique<TKitIntListSliceEnumeratorT<T>>(*this, idxFrom, idxTo, step));
    }
    // Indexes from idxFrom to idxTo, following changes made during the walk.
    TKitIntListWalk<T> Walk(int idxFrom = 0, int idxTo = CKitLastIndex, int step = 1)
    {
        return TKitIntListWalk<T>(std::make_unique<TKitIntListWalkEnumeratorT<T>>(*this, step, idxTo, idxFrom));
    }

protected:
    // The class name used in messages ("TKitIntegerList", "TKitInt64List").
    virtual const char* ListName() const;
    // Raises "List index out of bounds" for an index the list does not hold.
    void CheckIndex(int idx) const;
    // The items of list, taken before anything changes.
    static std::vector<T> ItemsOf(const TKitIntListT& list);
    void Notify(int idx, TKitListOperation op);
    // Where Add puts item: the end of an unsorted list, its sorted place
    // otherwise; exists is set when dupIgnore finds it (dupError raises).
    int AddIndex(T item, bool& exists);
    void QuickSortAll();
    void QuickSort(int l, int r, const std::function<int(int, int)>& compare);

    TDuplicates ilDuplicates = dupIgnore;
    std::vector<T> ilList;
    TKitTMethodList ilNotificationHandlers;
    bool ilSorted = false;
};

// An integer list with an object per item, freed on removal when owned.
template <class T>
class TKitIntObjectListT : public TKitIntListT<T> {
public:
    explicit TKitIntObjectListT(bool ownsObjects = false);
    ~TKitIntObjectListT() override;

    int Add(T item) override { return AddObject(item, nullptr); }
    void Clear() override;
    void Delete(int idx) override;
    uint8_t* Dump(uint8_t* baseAddress) const override;
    void Exchange(int idx1, int idx2) override;
    void Insert(int idx, T item) override { InsertObject(idx, item, nullptr); }
    bool LoadFromStream(QIODevice& stream) override;
    void Move(int curIdx, int newIdx) override;
    const uint8_t* Restore(const uint8_t* baseAddress) override;
    void SaveToStream(QIODevice& stream) const override;
    void SetCount(int value) override;

    virtual TWeftObject* GetObject(int idx) const;
    TWeftObject* Objects(int idx) const { return GetObject(idx); }
    virtual void SetObject(int idx, TWeftObject* value);
    virtual int AddObject(T item, TWeftObject* obj);
    virtual int EnsureObject(T item, TWeftObject* obj);
    // Ensures the item; creates its object with factory when it has none.
    virtual int EnsureObject(T item, const std::function<TWeftObject*()>& factory);
    // Ensures the item; creates an object of class C when it has none.
    template <class C>
    int EnsureObject(T item)
    {
        return EnsureObject(item, [] { return static_cast<TWeftObject*>(new C); });
    }
    virtual TWeftObject* ExtractObject(int idx);
    virtual TWeftObject* FetchObject(T item) const;
    virtual void FreeObjects();
    virtual void InsertObject(int idx, T item, TWeftObject* obj);
    bool OwnsObjects() const { return iolOwnsObjects; }

    using TKeyValue = TKitKeyValue;
    // Enumerates a walk's indexes as the one key-value entry, refilled with
    // the item and its object at each step.
    class TWalkKVEnumerator {
    public:
        TWalkKVEnumerator(TKitIntObjectListT& list, int idxFrom, int idxTo, int step)
            : FList(list), FWalk(list, step, idxTo, idxFrom)
        {
        }
        bool MoveNext()
        {
            if (!FWalk.MoveNext())
                return false;
            const int i = FWalk.Current();
            FKV.kvKey = int64_t(FList.Items(i));
            FKV.kvValue = FList.GetObject(i);
            return true;
        }
        const TKeyValue& Current() const { return FKV; }

    private:
        TKitIntObjectListT& FList;
        TKitIntListWalkEnumeratorT<T> FWalk;
        TKeyValue FKV;
    };
    // Like Walk, following changes made during the walk; each step yields
    // the key-value entry.
    TKitEnumerable<TWalkKVEnumerator> WalkKV(int idxFrom = 0, int idxTo = CKitLastIndex, int step = 1)
    {
        return TKitEnumerable<TWalkKVEnumerator>(std::make_unique<TWalkKVEnumerator>(*this, idxFrom, idxTo, step));
    }

protected:
    const char* ListName() const override;
    void CheckCounts(const char* operation) const;
    void FreeIfOwned(TWeftObject* obj);

    std::vector<TWeftObject*> iolObjects;
    bool iolOwnsObjects;
};

using TKitIntegerList = TKitIntListT<int32_t>;
using TKitInt64List = TKitIntListT<int64_t>;
using TKitIntegerObjectList = TKitIntObjectListT<int32_t>;
using TKitInt64ObjectList = TKitIntObjectListT<int64_t>;
using TKitIntegerListWalkEnumerator = TKitIntListWalkEnumeratorT<int32_t>;
using TKitInt64ListWalkEnumerator = TKitIntListWalkEnumeratorT<int64_t>;
using TKitIntegerListEnumerator = TKitListEnumerator<TKitIntegerList, int32_t>;
using TKitInt64ListEnumerator = TKitListEnumerator<TKitInt64List, int64_t>;
using TKitTMethodListEnumerator = TKitListEnumerator<TKitTMethodList, TMethod>;
using IKitIntegerList = std::shared_ptr<TKitIntegerList>;
using IKitInt64List = std::shared_ptr<TKitInt64List>;


extern template class TKitIntListT<int32_t>;
extern template class TKitIntListT<int64_t>;
extern template class TKitIntObjectListT<int32_t>;
extern template class TKitIntObjectListT<int64_t>;
extern template class TKitIntListWalkEnumeratorT<int32_t>;
extern template class TKitIntListWalkEnumeratorT<int64_t>;
extern template class TKitIntListSliceEnumeratorT<int32_t>;
extern template class TKitIntListSliceEnumeratorT<int64_t>;
