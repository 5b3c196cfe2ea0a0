/*
 * Passes each item-list operation on to the framed list box that owns the list. Reads and
 * replacements first check the index with the list's CheckItemIndex, which raises EStringListError
 * for an index outside 0..Count-1. Adds and inserts compare the count before and after the call
 * and raise EOutOfResources when the list did not grow. Exchange brackets its work in the list's
 * update mode, and AddStrings copies the source before adding, so a list can be given its own
 * items.
 */
#include "components/framed/FcListBoxStrings.h"

#include "components/framed/FcLstBox.h"
#include "platform/rtl/Exception.h"

#include <utility>
#include <vector>

int TFcListBoxStrings::Count() const
{
    return FListBox->Count();
}

QString TFcListBoxStrings::Strings(int Index) const
{
    FListBox->CheckItemIndex(Index, Count());
    return FListBox->Strings(Index);
}

void TFcListBoxStrings::SetStrings(int Index, const QString& S)
{
    FListBox->CheckItemIndex(Index, Count());
    // The current index is read before the replace and set again after it, so the same index is
    // current afterwards whatever the replace did to the selection.
    const int current = FListBox->ItemIndex();
    FListBox->SetStrings(Index, S);
    FListBox->SetItemIndex(current);
}

void* TFcListBoxStrings::Objects(int Index) const
{
    FListBox->CheckItemIndex(Index, Count());
    return FListBox->Objects(Index);
}

void TFcListBoxStrings::SetObjects(int Index, void* Object)
{
    FListBox->CheckItemIndex(Index, Count());
    FListBox->SetObjects(Index, Object);
}

int TFcListBoxStrings::Add(const QString& S)
{
    return AddObject(S, nullptr);
}

namespace {

// AddObject and InsertObject both use this one thrower, so both report a refused line the same
// way.
[[noreturn]] void RaiseLineRefused()
{
    throw EOutOfResources(QStringLiteral("Unable to insert a line"));
}

}  // namespace

int TFcListBoxStrings::AddObject(const QString& S, void* Object)
{
    // A refused add is caught either by a negative index or by an unchanged count: with 5 items,
    // AddItem returning 5 while Count stays 5 still raises.
    const int count = Count();
    const int index = FListBox->AddItem(S, Object);
    if (index < 0 || Count() == count)
        RaiseLineRefused();
    return index;
}

void TFcListBoxStrings::Insert(int Index, const QString& S)
{
    InsertObject(Index, S, nullptr);
}

void TFcListBoxStrings::InsertObject(int Index, const QString& S, void* Object)
{
    // a place the list has not got is refused as a line it cannot take
    if (Index < 0 || Index > Count())
        RaiseLineRefused();
    // InsertItem reports no index, so the count comparison is the only check after the call.
    const int count = Count();
    FListBox->InsertItem(Index, S, Object);
    if (Count() == count)
        RaiseLineRefused();
}

void TFcListBoxStrings::Delete(int Index)
{
    FListBox->CheckItemIndex(Index, Count());
    FListBox->DeleteItem(Index);
}

void TFcListBoxStrings::Clear()
{
    FListBox->Clear();
}

int TFcListBoxStrings::IndexOf(const QString& S) const
{
    return FListBox->IndexOf(S);
}

void TFcListBoxStrings::Move(int CurIndex, int NewIndex)
{
    // Equal indices return before any check, so Move(7, 7) on a 3-item list raises nothing.
    if (CurIndex == NewIndex)
        return;
    FListBox->CheckItemIndex(CurIndex, Count());
    FListBox->CheckItemIndex(NewIndex, Count());
    FListBox->MoveItem(CurIndex, NewIndex);
}

void TFcListBoxStrings::Exchange(int Index1, int Index2)
{
    // The catch calls EndUpdate before rethrowing, so an index error raised by Exchange still
    // leaves BeginUpdate and EndUpdate balanced.
    BeginUpdate();
    try {
        FListBox->Exchange(Index1, Index2);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TFcListBoxStrings::BeginUpdate()
{
    FListBox->BeginUpdate();
}

void TFcListBoxStrings::EndUpdate()
{
    FListBox->EndUpdate();
}

void TFcListBoxStrings::AddStrings(const TFcListBoxStrings& Source)
{
    // the items taken first: a list added to itself (sorted or not) adds each item once
    std::vector<std::pair<QString, void*>> items;
    // For a source of 3 items the vector holds 3 pairs, so exactly 3 AddObject calls follow, even
    // when Source is this list and grows while they run.
    items.reserve(size_t(Source.Count()));
    for (int i = 0; i < Source.Count(); ++i)
        items.emplace_back(Source.Strings(i), Source.Objects(i));
    for (const auto& [text, object] : items)
        AddObject(text, object);
}

void TFcListBoxStrings::AddStrings(const TStringList& Source)
{
    // A TStringList is a separate object, so its count does not change while the loop adds and no
    // snapshot is needed.
    for (int i = 0; i < Source.Count(); ++i)
        AddObject(Source.Strings(i), Source.Objects(i));
}

void TFcListBoxStrings::AddStrings(const QStringList& Source)
{
    // Add passes a null object, so every line from a QStringList arrives without one.
    for (const QString& s : Source)
        Add(s);
}

void TFcListBoxStrings::Assign(const TFcListBoxStrings& Source)
{
    // Without this check, Clear would empty the source before AddStrings could read it, and
    // assigning a list to itself would leave it empty.
    if (&Source == this)
        return;
    Clear();
    AddStrings(Source);
}

void TFcListBoxStrings::Assign(const TStringList& Source)
{
    Clear();
    AddStrings(Source);
}

void TFcListBoxStrings::Assign(const QStringList& Source)
{
    Clear();
    AddStrings(Source);
}

QStringList TFcListBoxStrings::ToQStringList() const
{
    // The qualified call reaches the base list box's Items() and returns its QStringList, instead
    // of the framed list's own Items().
    return FListBox->TCustomListBox::Items();
}
