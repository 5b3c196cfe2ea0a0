#pragma once
// A string list whose lines carry a check list's records (check state,
// enabled flag, images) beside their objects: calling code fills it from a
// check list's items and gives it back to a check list (AddStrings, Assign)
// with every record. A line added here gets a new record of its own; the
// records follow their lines when lines are inserted, deleted or exchanged.
// The whole-list reorderings and text forms of the plain list are not
// offered: lines they made would have no records.

#include "components/framed/FcChkLst.h"
#include "platform/rtl/StringList.h"

#include <vector>

class TPacketStringList : public TStringList {
public:
    TPacketStringList() = default;

    int Add(const QString& S) { return AddObject(S, nullptr); }
    int AddObject(const QString& S, void* Obj) { return AddPacket(S, Obj, TPacket()); }
    // A line with its object and a copy of the record given (where a sorted
    // list puts it; a repeat a sorted list ignores adds nothing).
    int AddPacket(const QString& S, void* Obj, const TPacket& P);
    void Insert(int Index, const QString& S);
    void Delete(int Index);
    void Clear();
    void Exchange(int A, int B);
    // From a check list's items: each text with its object and a copy of its record.
    void AddStrings(const TFcCheckListStrings& Source);
    // From another string list: its lines with their objects, and their
    // records when it carries them (new records otherwise).
    void AddStrings(const TStringList& Source);
    // The record of a line; an index outside the lines raises
    // EStringListError "List index out of bounds (%d)".
    const TPacket& Packets(int Index) const;
    TPacket& Packets(int Index);

    void Sort() = delete;
    void CustomSort(TStringListSortCompare) = delete;
    void SetSorted(bool) = delete;
    void SetText(const QString&) = delete;
    void SetCommaText(const QString&) = delete;
    void SetDelimitedText(const QString&) = delete;
    void LoadFromFile(const QString&) = delete;
    void Assign(const QStringList&) = delete;
    void SetValues(const QString&, const QString&) = delete;

private:
    std::vector<TPacket> FPackets;
};
