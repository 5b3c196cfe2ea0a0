#include "components/framed/FcListBoxStrings.h"

#include "components/framed/FcLstBox.h"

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

int TFcListBoxStrings::AddObject(const QString& S, void* Object)
{
    return FListBox->AddItem(S, Object);
}

void TFcListBoxStrings::Insert(int Index, const QString& S)
{
    InsertObject(Index, S, nullptr);
}

void TFcListBoxStrings::InsertObject(int Index, const QString& S, void* Object)
{
    FListBox->CheckItemIndex(Index, Count() + 1);
    FListBox->InsertItem(Index, S, Object);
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
    if (CurIndex == NewIndex)
        return;
    FListBox->CheckItemIndex(CurIndex, Count());
    FListBox->CheckItemIndex(NewIndex, Count());
    FListBox->MoveItem(CurIndex, NewIndex);
}

void TFcListBoxStrings::Exchange(int Index1, int Index2)
{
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
    // the count taken first: a list added to itself adds each item once
    const int count = Source.Count();
    for (int i = 0; i < count; ++i)
        AddObject(Source.Strings(i), Source.Objects(i));
}

void TFcListBoxStrings::AddStrings(const TStringList& Source)
{
    for (int i = 0; i < Source.Count(); ++i)
        AddObject(Source.Strings(i), Source.Objects(i));
}

void TFcListBoxStrings::AddStrings(const QStringList& Source)
{
    for (const QString& s : Source)
        Add(s);
}

void TFcListBoxStrings::Assign(const TFcListBoxStrings& Source)
{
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
    return FListBox->TCustomListBox::Items();
}
