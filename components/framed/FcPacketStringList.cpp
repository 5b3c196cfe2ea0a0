/*
 * Keeps FPackets parallel to the string list's lines. The base list reports each insertion,
 * deletion, exchange, reorder, clear and copy through the Line* hooks, and each hook makes the
 * same change to the vector. AddPacket points FNewPacket at the caller's record for the span of
 * one AddObject, so the insertion hook copies that record instead of a new one. The guard clears
 * FNewPacket again whether or not a line was inserted. Both AddStrings overloads feed their lines
 * through AddPacket.
 */
#include "components/framed/FcPacketStringList.h"

#include "platform/rtl/Exception.h"

int TPacketStringList::AddPacket(const QString& S, void* Obj, const TPacket& P)
{
    // a repeat a sorted list ignores, or refuses, takes no record: none is left waiting
    struct TForget {
        const TPacket*& Packet;
        ~TForget() { Packet = nullptr; }
    } forget{FNewPacket};
    FNewPacket = &P;
    return AddObject(S, Obj);
}

void TPacketStringList::AddStrings(const TFcCheckListStrings& Source)
{
    const TFcCheckList* list = Source.CheckList();
    TStringListUpdate update(*this);
    for (int i = 0; i < Source.Count(); ++i) {
        const TPacket p{list->GetItemState(i), list->GetItemEnabled(i), list->GetItemImageIndex(i),
                        list->GetItemDisabledIndex(i)};
        AddPacket(Source.Strings(i), Source.Objects(i), p);
    }
}

void TPacketStringList::AddStrings(const TStringList& Source)
{
    // a list given itself reads its lines and records as they were before the first one was added
    if (&Source == this) {
        const TPacketStringList lines(*this);
        AddStrings(lines);
        return;
    }
    // A source that is only a plain string list has no records, so each of its lines gets a new
    // default TPacket.
    const auto* packets = dynamic_cast<const TPacketStringList*>(&Source);
    TStringListUpdate update(*this);
    for (int i = 0; i < Source.Count(); ++i)
        AddPacket(Source.Strings(i), Source.Objects(i), packets ? packets->Packets(i) : TPacket());
}

const TPacket& TPacketStringList::Packets(int Index) const
{
    if (Index < 0 || Index >= int(FPackets.size()))
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPackets[size_t(Index)];
}

TPacket& TPacketStringList::Packets(int Index)
{
    // The non-const form reuses the const one, so both share one bounds check and one error
    // message.
    return const_cast<TPacket&>(static_cast<const TPacketStringList*>(this)->Packets(Index));
}

void TPacketStringList::LineInserted(int Index)
{
    // Index is where the base list put the new line, so the record lands at the same position and
    // the vector stays aligned with the lines.
    FPackets.insert(FPackets.begin() + Index, FNewPacket ? *FNewPacket : TPacket());
    // a line the change handler adds meanwhile is a new one
    FNewPacket = nullptr;
}

void TPacketStringList::LineDeleted(int Index)
{
    FPackets.erase(FPackets.begin() + Index);
}

void TPacketStringList::LinesExchanged(int A, int B)
{
    std::swap(FPackets[size_t(A)], FPackets[size_t(B)]);
}

void TPacketStringList::LinesCleared()
{
    FPackets.clear();
}

void TPacketStringList::LinesReordered(const std::vector<int>& Order)
{
    std::vector<TPacket> packets;
    packets.reserve(FPackets.size());
    // Order[k] is the old index of the line now at position k. For example, Order {2,0,1} moves
    // the old third record to the front.
    for (int i : Order)
        packets.push_back(FPackets[size_t(i)]);
    FPackets.swap(packets);
}

void TPacketStringList::LinesCopied(const TStringList& Other)
{
    // Lines copied from a plain list carry no records, so every line now in the list gets a new
    // one.
    if (const auto* packets = dynamic_cast<const TPacketStringList*>(&Other))
        FPackets = packets->FPackets;
    else
        FPackets.assign(size_t(Count()), TPacket());
}
