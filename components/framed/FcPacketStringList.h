#pragma once
// A string list whose lines carry a check list's records (check state,
// enabled flag, images) beside their objects: calling code fills it from a
// check list's items and gives it back to a check list (AddStrings, Assign)
// with every record. A line made here gets a new record of its own, and
// each record goes with its line whatever the list is asked to do, also
// through a plain string list reference: inserting, deleting, exchanging,
// sorting, clearing, filling anew from text, a file or values.

#include "components/framed/FcChkLst.h"
#include "platform/rtl/StringList.h"

#include <vector>

class TPacketStringList : public TStringList {
public:
    TPacketStringList() = default;

    // A line with its object and a copy of the record given (where a sorted
    // list puts it; a repeat a sorted list ignores adds nothing).
    int AddPacket(const QString& S, void* Obj, const TPacket& P);
    // From a check list's items: each text with its object and a copy of its record.
    void AddStrings(const TFcCheckListStrings& Source);
    // From another string list: its lines with their objects, and their
    // records when it carries them (new records otherwise).
    void AddStrings(const TStringList& Source) override;
    // The record of a line; an index outside the lines raises
    // EStringListError "List index out of bounds (%d)".
    const TPacket& Packets(int Index) const;
    TPacket& Packets(int Index);

protected:
    void LineInserted(int Index) override;
    void LineDeleted(int Index) override;
    void LinesExchanged(int A, int B) override;
    void LinesCleared() override;
    void LinesReordered(const std::vector<int>& Order) override;
    void LinesCopied(const TStringList& Other) override;

private:
    // The record the line AddPacket is adding takes; others get a new one.
    const TPacket* FNewPacket = nullptr;
    std::vector<TPacket> FPackets;
};
