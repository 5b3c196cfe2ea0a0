#include "components/framed/FcPacketStringList.h"

#include "platform/rtl/Exception.h"

int TPacketStringList::AddPacket(const QString& S, void* Obj, const TPacket& P)
{
    const int count = Count();
    const int index = TStringList::AddObject(S, Obj);
    if (Count() > count)
        FPackets.insert(FPackets.begin() + index, P);
    return index;
}

void TPacketStringList::Insert(int Index, const QString& S)
{
    TStringList::Insert(Index, S);
    FPackets.insert(FPackets.begin() + Index, TPacket());
}

void TPacketStringList::Delete(int Index)
{
    TStringList::Delete(Index);
    FPackets.erase(FPackets.begin() + Index);
}

void TPacketStringList::Clear()
{
    FPackets.clear();
    TStringList::Clear();
}

void TPacketStringList::Exchange(int A, int B)
{
    TStringList::Exchange(A, B);
    std::swap(FPackets[size_t(A)], FPackets[size_t(B)]);
}

void TPacketStringList::AddStrings(const TFcCheckListStrings& Source)
{
    const TFcCheckList* list = Source.CheckList();
    BeginUpdate();
    for (int i = 0; i < Source.Count(); ++i) {
        const TPacket p{list->GetItemState(i), list->GetItemEnabled(i), list->GetItemImageIndex(i),
                        list->GetItemDisabledIndex(i)};
        AddPacket(Source.Strings(i), Source.Objects(i), p);
    }
    EndUpdate();
}

void TPacketStringList::AddStrings(const TStringList& Source)
{
    const auto* packets = dynamic_cast<const TPacketStringList*>(&Source);
    // the lines taken first: a list given itself adds each line once
    const int count = Source.Count();
    BeginUpdate();
    for (int i = 0; i < count; ++i)
        AddPacket(Source.Strings(i), Source.Objects(i), packets ? packets->Packets(i) : TPacket());
    EndUpdate();
}

const TPacket& TPacketStringList::Packets(int Index) const
{
    if (Index < 0 || Index >= int(FPackets.size()))
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPackets[size_t(Index)];
}

TPacket& TPacketStringList::Packets(int Index)
{
    return const_cast<TPacket&>(static_cast<const TPacketStringList*>(this)->Packets(Index));
}

void TPacketStringList::Refill(const std::function<void(TStringList&)>& Fill)
{
    TStringList lines;
    lines.Delimiter = Delimiter;
    lines.QuoteChar = QuoteChar;
    lines.NameValueSeparator = NameValueSeparator;
    lines.StrictDelimiter = StrictDelimiter;
    lines.LineBreak = LineBreak;
    Fill(lines);
    BeginUpdate();
    Clear();
    AddStrings(lines);
    EndUpdate();
}

void TPacketStringList::SetText(const QString& S)
{
    Refill([&S](TStringList& L) { L.SetText(S); });
}

void TPacketStringList::SetCommaText(const QString& S)
{
    Refill([&S](TStringList& L) { L.SetCommaText(S); });
}

void TPacketStringList::SetDelimitedText(const QString& S)
{
    Refill([&S](TStringList& L) { L.SetDelimitedText(S); });
}

void TPacketStringList::LoadFromFile(const QString& FileName)
{
    Refill([&FileName](TStringList& L) { L.LoadFromFile(FileName); });
}

void TPacketStringList::Assign(const QStringList& L)
{
    Refill([&L](TStringList& Lines) { Lines.Assign(L); });
}

void TPacketStringList::SetValues(const QString& Name, const QString& Value)
{
    const int i = IndexOfName(Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = Name + NameValueSeparator + Value;
    if (i >= 0)
        SetStrings(i, line);
    else
        Add(line);
}
