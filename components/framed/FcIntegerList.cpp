/*
 * Keeps a vector of integers behind index-checked access, with three rules applied when values
 * come in. CheckRange enforces the inclusive range Min..Max whenever the two differ. While Sorted
 * is set, Add places each value where the binary search in Find says it belongs. The Duplicates
 * setting decides whether a repeated value is ignored, raises an error or is kept.
 * StoredProperties and ReadProperty turn the list into "Name = value" lines and read it back.
 */
#include "components/framed/FcIntegerList.h"

#include "components/framed/FcLegacyProps.h"

#include <utility>

void TFcIntegerList::CheckRange(int Value) const
{
    // With Min equal to Max (both 0 by default), every value is accepted.
    if (FMin != FMax && (Value < FMin || Value > FMax))
        throw EOutOfRange(QStringLiteral("Value must be within %1..%2").arg(FMin).arg(FMax));
}

void TFcIntegerList::SetMin(int Value)
{
    if (Value == FMin)
        return;
    // The bound is not moved past values the list already holds; if it would be, the call throws
    // and nothing changes.
    for (int v : FList)
        if (v < Value)
            throw EOutOfRange(QStringLiteral("Unable to set new minimum value.\rList contains values below %1").arg(Value));
    FMin = Value;
    // Keeps Min ≤ Max. For example, raising Min to 10 while Max is 5 makes Max 10 as well.
    if (FMax < FMin)
        FMax = FMin;
}

void TFcIntegerList::SetMax(int Value)
{
    if (Value == FMax)
        return;
    for (int v : FList)
        if (v > Value)
            throw EOutOfRange(QStringLiteral("Unable to set new maximum value.\rList contains values above %1").arg(Value));
    FMax = Value;
    if (FMin > FMax)
        FMin = FMax;
}

void TFcIntegerList::SetSorted(bool Value)
{
    // Sort runs before FSorted is set, because Sort returns at once on a list that is already
    // marked sorted.
    if (Value && !FSorted)
        Sort();
    FSorted = Value;
}

namespace {

void CheckIndex(int Index, size_t Count)
{
    if (Index < 0 || size_t(Index) >= Count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// a new cell may also go after the last one
void CheckInsertIndex(int Index, size_t Count)
{
    // Index == Count is accepted here, so a value can be appended.
    CheckIndex(Index, Count + 1);
}

}  // namespace

int TFcIntegerList::Items(int Index) const
{
    CheckIndex(Index, FList.size());
    return FList[size_t(Index)];
}

void TFcIntegerList::SetItem(int Index, int Value)
{
    CheckIndex(Index, FList.size());
    CheckRange(Value);
    FList[size_t(Index)] = Value;
}

bool TFcIntegerList::Find(int Value, int& Index) const
{
    bool found = false;
    // A binary search over a list that must already be sorted ascending. On a miss, Index gets the
    // place where Value would be inserted. For [2, 4, 6] and 5, Index ends at 2.
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (FList[size_t(mid)] < Value) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (FList[size_t(mid)] == Value) {
                found = true;
                // Without dupAccept the first match found ends the search, because lo becomes mid
                // while hi is already mid - 1. With dupAccept the search goes on to the left and
                // lands on the first of the equal values.
                if (FDuplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

void TFcIntegerList::QuickSort(int L, int R)
{
    // Hoare partitioning about the middle item, then both parts
    int i = L, j = R;
    // The pivot is the middle item. For [3, 1, 2] it is 1, and the pass swaps 3 and 1 and then
    // recurses on [3, 2].
    const int pivot = FList[size_t((L + R) / 2)];
    do {
        while (FList[size_t(i)] < pivot)
            ++i;
        while (FList[size_t(j)] > pivot)
            --j;
        if (i <= j) {
            std::swap(FList[size_t(i)], FList[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j)
        QuickSort(L, j);
    if (i < R)
        QuickSort(i, R);
}

void TFcIntegerList::Sort()
{
    // A list already marked sorted is never sorted again.
    if (FSorted || Count() <= 1)
        return;
    QuickSort(0, Count() - 1);
}

int TFcIntegerList::Add(int Value)
{
    int index = Count();
    // An unsorted list appends. A sorted list inserts at the position Find reports, and with
    // dupAccept a repeated value goes in before its equals.
    if (FSorted && Find(Value, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EListError(QStringLiteral("Duplicates not allowed"));
    }
    InsertNumber(index, Value);
    return index;
}

void TFcIntegerList::AddIntegers(const TFcIntegerList& List)
{
    // Each value goes through Add, so the receiver's own sorting, duplicates and range rules apply
    // to every value.
    for (int v : List.FList)
        Add(v);
}

void TFcIntegerList::Delete(int Index)
{
    CheckIndex(Index, FList.size());
    FList.erase(FList.begin() + Index);
}

void TFcIntegerList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1, FList.size());
    CheckIndex(Index2, FList.size());
    std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

int TFcIntegerList::IndexOf(int Value) const
{
    if (FSorted) {
        int index;
        return Find(Value, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)] == Value)
            return i;
    return -1;
}

void TFcIntegerList::Insert(int Index, int Value)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    CheckInsertIndex(Index, FList.size());
    InsertNumber(Index, Value);
}

void TFcIntegerList::InsertNumber(int Index, int Value)
{
    CheckRange(Value);
    // with dupIgnore a value already held is silently dropped, also unsorted
    if (FDuplicates == dupIgnore && IndexOf(Value) >= 0)
        return;
    // the cell goes in through the list's own insertion, which refuses a place outside it
    CheckInsertIndex(Index, FList.size());
    FList.insert(FList.begin() + Index, Value);
}

void TFcIntegerList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex, FList.size());
    CheckIndex(NewIndex, FList.size());
    const int v = FList[size_t(CurIndex)];
    FList.erase(FList.begin() + CurIndex);
    // NewIndex was checked against the size before the erase, so after the erase it is at most the
    // new size and points at the end at the furthest.
    FList.insert(FList.begin() + NewIndex, v);
}

void TFcIntegerList::Assign(const TFcIntegerList& Source)
{
    // Clears first and then adds one by one, so the Min, Max, Sorted and Duplicates settings of
    // this list apply, not those of Source.
    Clear();
    AddIntegers(Source);
}

void TFcIntegerList::ReadIntegers(const std::vector<int>& Values)
{
    Clear();
    for (int v : Values)
        Add(v);
}

QStringList TFcIntegerList::StoredProperties(const TFcIntegerList* Ancestor) const
{
    QStringList lines;
    if (FMin != 0)
        lines << QStringLiteral("Min = %1").arg(FMin);
    if (FMax != 0)
        lines << QStringLiteral("Max = %1").arg(FMax);
    // Without an ancestor an empty list writes no "Integers" line. With an ancestor the line is
    // written only when the two lists differ.
    if (Ancestor ? !Equals(*Ancestor) : Count() > 0) {
        QStringList values;
        for (int v : FList)
            values << QString::number(v);
        lines << QStringLiteral("Integers = (%1)").arg(values.join(QLatin1Char(' ')));
    }
    return lines;
}

bool TFcIntegerList::ReadProperty(const QString& Name, const QString& Value)
{
    auto is = [&Name](const char* N) { return Name.compare(QLatin1String(N), Qt::CaseInsensitive) == 0; };
    if (is("Min")) {
        // Min and Max are read straight into their fields without range checks. Because they are
        // written before "Integers", the range is already in place when the values are added.
        FMin = Value.trimmed().toInt();
    } else if (is("Max")) {
        FMax = Value.trimmed().toInt();
    } else if (is("Integers")) {
        std::vector<int> values;
        for (const QString& v : LegacyList(Value))
            values.push_back(v.toInt());
        ReadIntegers(values);
    } else {
        return false;
    }
    return true;
}
