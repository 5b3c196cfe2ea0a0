#pragma once
// A string list whose lines carry a check list's records (check state,
// enabled flag, images) beside their objects: calling code fills it from a
// check list's items and gives it back to a check list (AddStrings, Assign)
// with every record. A line added here gets a new record of its own; the
// records follow their lines when lines are inserted, deleted or exchanged.
// The whole-list reorderings of the plain list are not offered: they would
// part the lines from their records.

#include "components/framed/FcChkLst.h"
#include "platform/rtl/StringList.h"

#include <functional>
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

    // The text forms fill the list anew, each line with a new record; a
    // file that cannot be read leaves the list as it was.
    void SetText(const QString& S);
    void SetCommaText(const QString& S);
    void SetDelimitedText(const QString& S);
    void LoadFromFile(const QString& FileName);
    void Assign(const QStringList& L);
    // A changed value keeps its line's record; a new one gets a new record;
    // an empty value deletes the line with its record.
    void SetValues(const QString& Name, const QString& Value);

    // A reordering of the whole list would part the lines from their records.
    void Sort() = delete;
    void CustomSort(TStringListSortCompare) = delete;
    void SetSorted(bool) = delete;

private:
    // Clear and add the lines Fill puts into a plain list of the same settings.
    void Refill(const std::function<void(TStringList&)>& Fill);
    std::vector<TPacket> FPackets;
};
