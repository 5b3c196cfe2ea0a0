/*
 * Provides a list of method values, integer lists in 32- and 64-bit widths, lists that pair each
 * integer with an object pointer, and two enumerators over the integer lists. Integer lists append
 * when unsorted; when sorted they place each item by binary search and apply a duplicates policy.
 * Inserts and deletes call Notify, which runs the handlers registered in the method list; a walk
 * enumerator registers one to keep its position valid. Object lists keep iolObjects parallel to
 * ilList, index for index, and delete objects only when built as owners.
 */
#include "tasks/KitLists.h"

#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cstring>

// --- Method list -----------------------------------------------------------

namespace {

// The list error its sister lists raise; the vector would corrupt the heap.
void CheckMethodIndex(int idx, int count)
{
    // The valid range is 0 to count-1: for a count of 3, indexes 0 to 2 pass and 3 throws, with
    // the index in the message.
    if (idx < 0 || idx >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(idx));
}

}  // namespace

// Appends without checking for duplicates and returns the new last index, so a list of 2 returns
// 2.
int TKitTMethodList::Add(const TMethod& m)
{
    mlCode.push_back(m);
    return Count() - 1;
}

void TKitTMethodList::Insert(int idx, const TMethod& m)
{
    CheckMethodIndex(idx, Count() + 1);  // inserting at the count appends
    mlCode.insert(mlCode.begin() + idx, m);
}

void TKitTMethodList::Delete(int idx)
{
    CheckMethodIndex(idx, Count());
    mlCode.erase(mlCode.begin() + idx);
}

// Only the first equal entry is removed; the result is its former index, or -1 with the list
// unchanged.
int TKitTMethodList::Remove(const TMethod& m)
{
    const int idx = IndexOf(m);
    if (idx >= 0)
        Delete(idx);
    return idx;
}

void TKitTMethodList::Clear()
{
    mlCode.clear();
}

void TKitTMethodList::Assign(const TKitTMethodList& other)
{
    // Replaces the contents with a copy of the other list; Notify depends on this to get a
    // snapshot it can walk.
    mlCode = other.mlCode;
}

// Linear search with ==, so the first matching entry wins.
int TKitTMethodList::IndexOf(const TMethod& m) const
{
    for (int i = 0; i < Count(); ++i)
        if (mlCode[size_t(i)] == m)
            return i;
    return -1;
}

// Adds only when missing and returns either the existing index or the new one.
int TKitTMethodList::Ensure(const TMethod& m)
{
    const int idx = IndexOf(m);
    return idx >= 0 ? idx : Add(m);
}

TMethod TKitTMethodList::Items(int idx) const
{
    CheckMethodIndex(idx, Count());
    return mlCode[size_t(idx)];
}

// --- Walk enumerator -------------------------------------------------------

namespace {

// The message is chosen by the width of T: 8 bytes gives the 64-bit enumerator's name, anything
// else the 32-bit one.
template <class T>
const char* WalkName()
{
    return sizeof(T) == 8 ? "TKitInt64ListWalkEnumerator.HandleListChange: Unexpected list operation"
                          : "TKitIntegerListWalkEnumerator.HandleListChange: Unexpected list operation";
}

template <class T>
T ParseItem(const QString& s)
{
    if constexpr (sizeof(T) == 8)
        return StrToInt64(s);
    else
        return StrToInt(s);
}

template <class V>
void PutLE(uint8_t*& p, V v)
{
    std::memcpy(p, &v, sizeof v);  // x86-64 is little-endian
    p += sizeof v;
}

// memcpy allows reading from an unaligned buffer; the pointer moves past the value read.
template <class V>
V GetLE(const uint8_t*& p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

}  // namespace

// CKitLastIndex is resolved to the last index at construction time. The index starts one step
// before idxFrom, so the first MoveNext lands on idxFrom: from 2 with step 1 it starts at 1.
// Registering HandleListChange lets the list's inserts and deletes move that position.
template <class T>
TKitIntListWalkEnumeratorT<T>::TKitIntListWalkEnumeratorT(TKitIntListT<T>& list, int step, int idxTo, int idxFrom)
    : ilweIdxTo(idxTo == CKitLastIndex ? list.Count() - 1 : idxTo), ilweIndex(idxFrom - step), ilweList(&list),
      ilweStep(step)
{
    ilweList->RegisterNotification(
        MakeMethod<&TKitIntListWalkEnumeratorT<T>::HandleListChange, TKitIntListT<T>*, int, TKitListOperation>(this));
}

// Unregisters the same method value registered by the constructor, so the list stops calling into
// this enumerator once it is destroyed.
template <class T>
TKitIntListWalkEnumeratorT<T>::~TKitIntListWalkEnumeratorT()
{
    ilweList->UnregisterNotification(
        MakeMethod<&TKitIntListWalkEnumeratorT<T>::HandleListChange, TKitIntListT<T>*, int, TKitListOperation>(this));
}

template <class T>
bool TKitIntListWalkEnumeratorT<T>::MoveNext()
{
    // The end is inclusive: from 0 to 5 with step 2 it visits 0, 2 and 4, then 6 ends the walk.
    ilweIndex += ilweStep;
    return ilweIndex <= ilweIdxTo;
}

template <class T>
void TKitIntListWalkEnumeratorT<T>::HandleListChange(TKitIntListT<T>*, int idxItem, TKitListOperation operation)
{
    // Any list operation other than insert or delete raises an Exception with the width-specific
    // message.
    int delta;
    if (operation == loInsert)
        delta = 1;
    else if (operation == loDelete)
        delta = -1;
    else
        throw Exception(QString::fromUtf8(WalkName<T>()));
    // A change before the current index shifts both index and end, so the same item stays current:
    // at index 3 with end 5, a delete at 1 gives index 2 and end 4. A change from the current
    // index up to the end moves only the end, and one past the end changes nothing.
    if (idxItem < ilweIndex) {
        ilweIndex += delta;
        ilweIdxTo += delta;
    } else if (idxItem <= ilweIdxTo) {
        ilweIdxTo += delta;
    }
}

// --- Slice enumerator ------------------------------------------------------

template <class T>
TKitIntListSliceEnumeratorT<T>::TKitIntListSliceEnumeratorT(const TKitIntListT<T>& list, int idxFrom, int idxTo, int step)
    : ilseIdxTo(idxTo == CKitLastIndex ? list.Count() - 1 : idxTo), ilseIndex(idxFrom - step), ilseList(&list),
      ilseStep(step)
{
}

template <class T>
T TKitIntListSliceEnumeratorT<T>::Current() const
{
    // Unlike the walk enumerator, the slice registers no change handler, so its index and end stay
    // as computed at construction.
    return ilseList->Items(ilseIndex);
}

// --- Integer list ----------------------------------------------------------

template <class T>
TKitIntListT<T>::TKitIntListT() = default;

template <class T>
TKitIntListT<T>::TKitIntListT(const std::vector<T>& items)
{
    // Goes through Assign, so every item passes through Add and the list's sort and duplicate
    // rules.
    Assign(items);
}

template <class T>
TKitIntListT<T>::~TKitIntListT() = default;

template <class T>
const char* TKitIntListT<T>::ListName() const
{
    return sizeof(T) == 8 ? "TKitInt64List" : "TKitIntegerList";
}

template <class T>
void TKitIntListT<T>::SetCapacity(int value)
{
    // Only grows the reserved space; a smaller value is ignored.
    if (value > Capacity())
        ilList.reserve(size_t(value));
}

template <class T>
void TKitIntListT<T>::SetCount(int value)
{
    // A negative count becomes 0 and new slots are zero. There is no notification and no re-sort,
    // so a sorted list can lose its order this way.
    ilList.resize(size_t(std::max(value, 0)), T(0));
}

template <class T>
void TKitIntListT<T>::CheckIndex(int idx) const
{
    if (idx < 0 || idx >= int(ilList.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(idx));
}

template <class T>
T TKitIntListT<T>::GetItems(int idx) const
{
    CheckIndex(idx);
    return ilList[size_t(idx)];
}

template <class T>
void TKitIntListT<T>::SetItems(int idx, T value)
{
    CheckIndex(idx);
    ilList[size_t(idx)] = value;
}

template <class T>
void TKitIntListT<T>::SetSorted(bool value)
{
    // Sorting happens only when switching from unsorted to sorted; turning the flag off leaves the
    // order as it is.
    if (value && !ilSorted)
        QuickSortAll();
    ilSorted = value;
}

template <class T>
void TKitIntListT<T>::QuickSortAll()
{
    if (Count() > 1)
        QuickSort(0, Count() - 1, [this](int a, int b) {
            const T x = ilList[size_t(a)], y = ilList[size_t(b)];
            return x < y ? -1 : (x > y ? 1 : 0);
        });
}

template <class T>
QString TKitIntListT<T>::GetText() const
{
    QString s;
    // Each value is followed by CRLF, the last one included: {1, 2} gives "1\r\n2\r\n".
    for (T v : ilList)
        s += QString::number(v) + QStringLiteral("\r\n");
    return s;
}

template <class T>
void TKitIntListT<T>::SetText(const QString& value)
{
    // Each line is added through Add, so a sorted list places and filters the items. For "1\r\n2",
    // 1 is read from offset 0, the CRLF pair is skipped and start moves to 3, then 2 is read. A
    // trailing line break ends the loop without adding an empty line.
    Clear();
    qsizetype start = 0;
    const qsizetype n = value.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && value[end] != QLatin1Char('\r') && value[end] != QLatin1Char('\n'))
            ++end;
        Add(ParseItem<T>(value.mid(start, end - start)));
        // A CR directly followed by LF counts as one break; without this, the LF would produce an
        // empty line.
        if (end < n && value[end] == QLatin1Char('\r') && end + 1 < n && value[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
}

template <class T>
int TKitIntListT<T>::AddIndex(T item, bool& exists)
{
    exists = false;
    // An unsorted list always appends, so the result is the count.
    if (!Sorted())
        return Count();
    int idx;
    // Find gives the slot where the item belongs. With dupIgnore, exists tells the caller to skip
    // the insert. With dupError, the item is shown as unsigned uppercase hex, so 32-bit -1 reads
    // FFFFFFFF. Other policies insert at the slot.
    if (Find(item, idx)) {
        const TDuplicates duplicates = Duplicates();
        if (duplicates == dupIgnore) {
            exists = true;
        } else if (duplicates == dupError) {
            throw EListError(QStringLiteral("List does not allow duplicates ($0%1)")
                                 .arg(QString::number(uint64_t(std::make_unsigned_t<T>(item)), 16).toUpper()));
        }
    }
    return idx;
}

template <class T>
int TKitIntListT<T>::Add(T item)
{
    bool exists;
    // For an ignored duplicate the index returned is that of the existing equal item, and no
    // notification is sent.
    const int idx = AddIndex(item, exists);
    if (!exists) {
        ilList.insert(ilList.begin() + idx, item);
        Notify(idx, loInsert);
    }
    return idx;
}

template <class T>
void TKitIntListT<T>::Append(const std::vector<T>& items)
{
    // Items are added one by one through Add, so each one is sorted, checked for duplicates and
    // notified.
    SetCapacity(Count() + int(items.size()));
    for (T v : items)
        Add(v);
}

template <class T>
std::vector<T> TKitIntListT<T>::ItemsOf(const TKitIntListT& list)
{
    // Taken first: the list may be this one.
    std::vector<T> items;
    items.reserve(size_t(std::max(list.Count(), 0)));
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Items(i));
    return items;
}

template <class T>
void TKitIntListT<T>::Append(const TKitIntListT& list)
{
    Append(ItemsOf(list));
}

template <class T>
void TKitIntListT<T>::Assign(const std::vector<T>& items)
{
    // Clear sends no delete notifications, so only the inserts from Append reach the handlers.
    Clear();
    Append(items);
}

template <class T>
void TKitIntListT<T>::Assign(const TKitIntListT& list)
{
    Assign(ItemsOf(list));
}

template <class T>
void TKitIntListT<T>::Clear()
{
    // No notification is sent, so a registered walk enumerator keeps its old index and end.
    ilList.clear();
}

template <class T>
void TKitIntListT<T>::Delete(int idx)
{
    CheckIndex(idx);
    // The notification comes after the erase, so handlers see the list without the item.
    ilList.erase(ilList.begin() + idx);
    Notify(idx, loDelete);
}

template <class T>
uint8_t* TKitIntListT<T>::Dump(uint8_t* baseAddress) const
{
    // Layout: the count in the width of T, then each item. The buffer needs (Count + 1) *
    // sizeof(T) bytes: a 32-bit list {5, 7} writes 12. The result points just past the last byte
    // written.
    uint8_t* p = baseAddress;
    if constexpr (sizeof(T) == 8)
        PutLE<int64_t>(p, Count());
    else
        PutLE<int32_t>(p, Count());
    for (T v : ilList)
        PutLE<T>(p, v);
    return p;
}

template <class T>
const uint8_t* TKitIntListT<T>::Restore(const uint8_t* baseAddress)
{
    const uint8_t* p = baseAddress;
    // The count is read in the same width Dump wrote. Items are appended through Add rather than
    // replacing the contents, and the result points past the data.
    const int64_t n = sizeof(T) == 8 ? GetLE<int64_t>(p) : GetLE<int32_t>(p);
    SetCapacity(Count() + int(n));
    for (int64_t i = 0; i < n; ++i)
        Add(GetLE<T>(p));
    return p;
}

template <class T>
int TKitIntListT<T>::Ensure(T item)
{
    const int idx = IndexOf(item);
    return idx >= 0 ? idx : Add(item);
}

template <class T>
void TKitIntListT<T>::Exchange(int idx1, int idx2)
{
    CheckIndex(idx1);
    CheckIndex(idx2);
    // No notification is sent and the sorted flag is left unchanged.
    std::swap(ilList[size_t(idx1)], ilList[size_t(idx2)]);
}

template <class T>
bool TKitIntListT<T>::Find(T value, int& idx) const
{
    WeftAssert(Sorted(), "Find only works on sorted lists!");
    bool result = false;
    // Binary search. When nothing matches, idx is the slot where the value would be inserted: in
    // {1, 3, 5}, 4 gives 2. With dupAccept, a match keeps moving left, so idx ends at the first of
    // the equal items. Other policies stop at the first match found by setting l past h.
    int l = 0, h = Count() - 1;
    while (l <= h) {
        const int i = (l + h) >> 1;
        const T v = ilList[size_t(i)];
        if (v < value) {
            l = i + 1;
        } else {
            h = i - 1;
            if (v == value) {
                result = true;
                if (Duplicates() != dupAccept)
                    l = i;
            }
        }
    }
    idx = l;
    return result;
}

template <class T>
T TKitIntListT<T>::First() const
{
    return Items(0);
}

template <class T>
T TKitIntListT<T>::Last() const
{
    return Items(Count() - 1);
}

template <class T>
void TKitIntListT<T>::Insert(int idx, T item)
{
    if (Sorted())
        throw EListError(QStringLiteral("Cannot insert element in sorted list."));
    // Unlike the bounds check on items, idx may equal the count.
    if (idx < 0 || idx > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(idx));
    ilList.insert(ilList.begin() + idx, item);
    Notify(idx, loInsert);
}

template <class T>
bool TKitIntListT<T>::LoadFromStream(QIODevice& stream)
{
    Clear();
    // Reads raw items in host byte order, each one through Add. A read of 0 bytes is a clean end
    // (true); a read error or a partial trailing item gives false.
    for (;;) {
        T v;
        const qint64 got = stream.read(reinterpret_cast<char*>(&v), sizeof v);
        if (got == 0 || got < 0)
            return got == 0;
        if (got < qint64(sizeof v))
            return false;
        Add(v);
    }
}

template <class T>
void TKitIntListT<T>::Move(int curIdx, int newIdx)
{
    if (Sorted())
        throw EListError(QStringLiteral("Cannot move elements in sorted list."));
    // Equal indexes return before the bounds checks, even when they are out of range.
    if (curIdx == newIdx)
        return;
    CheckIndex(curIdx);
    CheckIndex(newIdx);
    const T v = ilList[size_t(curIdx)];
    // After the erase, newIdx counts in the shortened list, so the item ends up exactly at newIdx.
    // No notification is sent.
    ilList.erase(ilList.begin() + curIdx);
    ilList.insert(ilList.begin() + newIdx, v);
}

template <class T>
int TKitIntListT<T>::Remove(T item)
{
    const int idx = IndexOf(item);
    if (idx >= 0)
        Delete(idx);
    return idx;
}

template <class T>
void TKitIntListT<T>::SaveToStream(QIODevice& stream) const
{
    // Writes raw items without a count; LoadFromStream reads until the end of the stream to match.
    for (T v : ilList)
        stream.write(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
int TKitIntListT<T>::IndexOf(T item) const
{
    // A sorted list uses binary search; an unsorted one does a linear scan for the first match.
    if (Sorted()) {
        int idx;
        return Find(item, idx) ? idx : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (ilList[size_t(i)] == item)
            return i;
    return -1;
}

template <class T>
void TKitIntListT<T>::Sort()
{
    // Turning the flag off and on forces a sort even when it was already set.
    SetSorted(false);
    SetSorted(true);
}

template <class T>
void TKitIntListT<T>::CustomSort(const std::function<int(int, int)>& compare)
{
    // A sorted list is left alone, so a custom order never replaces the sorted order. The comparer
    // receives indexes.
    if (!Sorted() && Count() > 1)
        QuickSort(0, Count() - 1, compare);
}

template <class T>
void TKitIntListT<T>::QuickSort(int l, int r, const std::function<int(int, int)>& compare)
{
    int i;
    do {
        i = l;
        int j = r;
        // The comparer takes indexes, so the pivot is tracked by its index p rather than by its
        // value.
        int p = (l + r) >> 1;
        do {
            while (compare(i, p) < 0)
                ++i;
            while (compare(j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    Exchange(i, j);
                // If the swap just moved the pivot, p follows it, so later comparisons still use
                // the pivot value.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(l, j, compare);
        // The right part is handled by looping instead of recursing, and only the left part
        // recurses.
        l = i;
    } while (i < r);
}

template <class T>
QString TKitIntListT<T>::AsDelimitedText(const QString& delimiter) const
{
    QString s;
    // The delimiter goes between items only: {1, 2} with "," gives "1,2".
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            s += delimiter;
        s += QString::number(ilList[size_t(i)]);
    }
    return s;
}

template <class T>
QString TKitIntListT<T>::AsHexText(const QString& delimiter) const
{
    // An empty delimiter becomes CRLF. Values print as unsigned uppercase hex, so 64-bit -1 gives
    // sixteen F digits.
    const QString sep = delimiter.isEmpty() ? QStringLiteral("\r\n") : delimiter;
    QString s;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            s += sep;
        s += QString::number(uint64_t(std::make_unsigned_t<T>(ilList[size_t(i)])), 16).toUpper();
    }
    return s;
}

template <class T>
void TKitIntListT<T>::Notify(int idx, TKitListOperation op)
{
    // A handler may unregister itself (a walk that ends): go over a copy.
    if (ilNotificationHandlers.Count() == 0)
        return;
    TKitTMethodList handlers;
    handlers.Assign(ilNotificationHandlers);
    for (const TMethod& m : handlers)
        InvokeMethod<TKitIntListT<T>*, int, TKitListOperation>(m, this, idx, op);
}

// --- Object lists ----------------------------------------------------------

template <class T>
TKitIntObjectListT<T>::TKitIntObjectListT(bool ownsObjects) : iolOwnsObjects(ownsObjects)
{
}

template <class T>
TKitIntObjectListT<T>::~TKitIntObjectListT()
{
    // Objects are deleted only when the list was built as their owner.
    if (iolOwnsObjects)
        for (TWeftObject* o : iolObjects)
            delete o;
}

template <class T>
const char* TKitIntObjectListT<T>::ListName() const
{
    return sizeof(T) == 8 ? "TKitInt64ObjectList" : "TKitIntegerObjectList";
}

template <class T>
void TKitIntObjectListT<T>::CheckCounts(const char* operation) const
{
    // Called before each insert or delete to check that the two parallel vectors have the same
    // length, and raises EAssertionFailed if they differ.
    if (iolObjects.size() != this->ilList.size())
        throw EAssertionFailed(QStringLiteral("%1.%2: Number of items and objects differ")
                                   .arg(QString::fromUtf8(ListName()), QString::fromUtf8(operation)));
}

template <class T>
void TKitIntObjectListT<T>::FreeIfOwned(TWeftObject* obj)
{
    if (iolOwnsObjects)
        delete obj;
}

template <class T>
void TKitIntObjectListT<T>::Clear()
{
    std::vector<TWeftObject*> objs;
    // The objects are detached and the integer list emptied before any object is deleted.
    objs.swap(iolObjects);
    TKitIntListT<T>::Clear();
    for (TWeftObject* o : objs)
        FreeIfOwned(o);
}

template <class T>
void TKitIntObjectListT<T>::SetCount(int value)
{
    value = std::max(value, 0);
    // Shrinking frees the owned trailing objects first; growing adds null slots, and the base
    // class then pads the values with zeros.
    while (int(iolObjects.size()) > value) {
        FreeIfOwned(iolObjects.back());
        iolObjects.pop_back();
    }
    iolObjects.resize(size_t(value), nullptr);
    TKitIntListT<T>::SetCount(value);
}

template <class T>
void TKitIntObjectListT<T>::Delete(int idx)
{
    this->CheckIndex(idx);
    CheckCounts("Delete");
    // The object is taken before the erase and freed only after it has left both vectors; the
    // notification comes last.
    TWeftObject* obj = iolObjects[size_t(idx)];
    this->ilList.erase(this->ilList.begin() + idx);
    iolObjects.erase(iolObjects.begin() + idx);
    FreeIfOwned(obj);
    this->Notify(idx, loDelete);
}

template <class T>
uint8_t* TKitIntObjectListT<T>::Dump(uint8_t* baseAddress) const
{
    uint8_t* p = baseAddress;
    // The count is always 32-bit here. Each value is followed by the pointer's bits, not the
    // object itself.
    PutLE<int32_t>(p, this->Count());
    for (int i = 0; i < this->Count(); ++i) {
        PutLE<T>(p, this->ilList[size_t(i)]);
        PutLE<TWeftObject*>(p, iolObjects[size_t(i)]);
    }
    return p;
}

template <class T>
const uint8_t* TKitIntObjectListT<T>::Restore(const uint8_t* baseAddress)
{
    const uint8_t* p = baseAddress;
    const int32_t n = GetLE<int32_t>(p);
    this->SetCapacity(this->Count() + n);
    for (int32_t i = 0; i < n; ++i) {
        const T item = GetLE<T>(p);
        // Pairs go through AddObject, so a duplicate ignored under dupIgnore replaces the existing
        // item's object.
        AddObject(item, GetLE<TWeftObject*>(p));
    }
    return p;
}

template <class T>
void TKitIntObjectListT<T>::Exchange(int idx1, int idx2)
{
    // The base call checks both indexes before the objects are swapped.
    TKitIntListT<T>::Exchange(idx1, idx2);
    std::swap(iolObjects[size_t(idx1)], iolObjects[size_t(idx2)]);
}

template <class T>
bool TKitIntObjectListT<T>::LoadFromStream(QIODevice& stream)
{
    Clear();
    for (;;) {
        // One record is a value followed by the bytes of a pointer, matching SaveToStream.
        char buf[sizeof(T) + sizeof(TWeftObject*)];
        const qint64 got = stream.read(buf, sizeof buf);
        if (got <= 0)
            return got == 0;
        if (got < qint64(sizeof buf))
            return false;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(buf);
        const T item = GetLE<T>(p);
        AddObject(item, GetLE<TWeftObject*>(p));
    }
}

template <class T>
void TKitIntObjectListT<T>::SaveToStream(QIODevice& stream) const
{
    for (int i = 0; i < this->Count(); ++i) {
        const T item = this->ilList[size_t(i)];
        TWeftObject* obj = iolObjects[size_t(i)];
        stream.write(reinterpret_cast<const char*>(&item), sizeof item);
        stream.write(reinterpret_cast<const char*>(&obj), sizeof obj);
    }
}

template <class T>
void TKitIntObjectListT<T>::Move(int curIdx, int newIdx)
{
    // The base call refuses sorted lists and checks the indexes; the object then moves to the same
    // position.
    TKitIntListT<T>::Move(curIdx, newIdx);
    if (curIdx == newIdx)
        return;
    TWeftObject* obj = iolObjects[size_t(curIdx)];
    iolObjects.erase(iolObjects.begin() + curIdx);
    iolObjects.insert(iolObjects.begin() + newIdx, obj);
}

template <class T>
TWeftObject* TKitIntObjectListT<T>::GetObject(int idx) const
{
    this->CheckIndex(idx);
    return iolObjects[size_t(idx)];
}

template <class T>
void TKitIntObjectListT<T>::SetObject(int idx, TWeftObject* value)
{
    this->CheckIndex(idx);
    TWeftObject*& slot = iolObjects[size_t(idx)];
    // Setting the same pointer again is a no-op, so it is not freed. A different one frees the old
    // object when owned.
    if (slot != value) {
        FreeIfOwned(slot);
        slot = value;
    }
}

template <class T>
int TKitIntObjectListT<T>::AddObject(T item, TWeftObject* obj)
{
    bool exists;
    const int idx = this->AddIndex(item, exists);
    // An existing equal item (dupIgnore) only gets its object replaced; otherwise the value and
    // the object go in at the same index.
    if (exists) {
        SetObject(idx, obj);
        return idx;
    }
    CheckCounts("AddObject");
    this->ilList.insert(this->ilList.begin() + idx, item);
    iolObjects.insert(iolObjects.begin() + idx, obj);
    this->Notify(idx, loInsert);
    return idx;
}

template <class T>
int TKitIntObjectListT<T>::EnsureObject(T item, TWeftObject* obj)
{
    // The object is always set, which frees a different old object when owned.
    const int idx = this->Ensure(item);
    SetObject(idx, obj);
    return idx;
}

template <class T>
int TKitIntObjectListT<T>::EnsureObject(T item, const std::function<TWeftObject*()>& factory)
{
    // The factory runs only when the slot is null; an existing object is kept.
    const int idx = this->Ensure(item);
    if (!GetObject(idx))
        SetObject(idx, factory());
    return idx;
}

template <class T>
TWeftObject* TKitIntObjectListT<T>::ExtractObject(int idx)
{
    // Removes the item without freeing its object, which passes to the caller.
    this->CheckIndex(idx);
    TWeftObject* obj = iolObjects[size_t(idx)];
    this->ilList.erase(this->ilList.begin() + idx);
    iolObjects.erase(iolObjects.begin() + idx);
    this->Notify(idx, loDelete);
    return obj;
}

template <class T>
TWeftObject* TKitIntObjectListT<T>::FetchObject(T item) const
{
    // Null both when the item is absent and when it is present without an object.
    const int idx = this->IndexOf(item);
    return idx >= 0 ? GetObject(idx) : nullptr;
}

template <class T>
void TKitIntObjectListT<T>::FreeObjects()
{
    // Deletes every object whatever the ownership flag, leaving the items in place with null
    // slots.
    for (TWeftObject*& o : iolObjects) {
        delete o;
        o = nullptr;
    }
}

template <class T>
void TKitIntObjectListT<T>::InsertObject(int idx, T item, TWeftObject* obj)
{
    // Same rules as Insert: refused on sorted lists, and idx may equal the count.
    if (this->Sorted())
        throw EListError(QStringLiteral("Cannot insert element in sorted list."));
    if (idx < 0 || idx > this->Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(idx));
    CheckCounts("InsertObject");
    this->ilList.insert(this->ilList.begin() + idx, item);
    iolObjects.insert(iolObjects.begin() + idx, obj);
    this->Notify(idx, loInsert);
}

// Explicit instantiation for the 32- and 64-bit widths, so other files can use these definitions.
template class TKitIntListT<int32_t>;
template class TKitIntListT<int64_t>;
template class TKitIntObjectListT<int32_t>;
template class TKitIntObjectListT<int64_t>;
template class TKitIntListWalkEnumeratorT<int32_t>;
template class TKitIntListWalkEnumeratorT<int64_t>;
template class TKitIntListSliceEnumeratorT<int32_t>;
template class TKitIntListSliceEnumeratorT<int64_t>;
