#include "components/framed/FcCheckListStrings.h"

#include "components/framed/FcChkLst.h"

int TFcCheckListStrings::Count() const
{
    return FCheckList->Count();
}

QString TFcCheckListStrings::Strings(int Index) const
{
    return FCheckList->Strings(Index);
}

void TFcCheckListStrings::SetStrings(int Index, const QString& S)
{
    FCheckList->CheckItemIndex(Index, Count());
    const int current = FCheckList->ItemIndex();
    FCheckList->SetStrings(Index, S);
    FCheckList->SetItemIndex(current);
}

void* TFcCheckListStrings::Objects(int Index) const
{
    return FCheckList->Objects(Index);
}

void TFcCheckListStrings::SetObjects(int Index, void* Object)
{
    FCheckList->CheckItemIndex(Index, Count());
    FCheckList->SetObjects(Index, Object);
}

int TFcCheckListStrings::Add(const QString& S)
{
    return AddObject(S, nullptr);
}

int TFcCheckListStrings::AddObject(const QString& S, void* Object)
{
    return FCheckList->AddItem(S, Object);
}

void TFcCheckListStrings::Insert(int Index, const QString& S)
{
    InsertObject(Index, S, nullptr);
}

void TFcCheckListStrings::InsertObject(int Index, const QString& S, void* Object)
{
    FCheckList->CheckItemIndex(Index, Count() + 1);
    FCheckList->InsertItem(Index, S, Object);
}

void TFcCheckListStrings::Delete(int Index)
{
    FCheckList->CheckItemIndex(Index, Count());
    FCheckList->DeleteItem(Index);
}

void TFcCheckListStrings::Clear()
{
    FCheckList->Clear();
}

int TFcCheckListStrings::IndexOf(const QString& S) const
{
    return FCheckList->IndexOf(S);
}

void TFcCheckListStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    FCheckList->CheckItemIndex(CurIndex, Count());
    FCheckList->CheckItemIndex(NewIndex, Count());
    FCheckList->MoveItem(CurIndex, NewIndex);
}

void TFcCheckListStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    try {
        FCheckList->Exchange(Index1, Index2);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TFcCheckListStrings::BeginUpdate()
{
    FCheckList->BeginUpdate();
}

void TFcCheckListStrings::EndUpdate()
{
    FCheckList->EndUpdate();
}

void TFcCheckListStrings::AddStrings(const TFcCheckListStrings& Source)
{
    FCheckList->AddStrings(*Source.FCheckList);
}

void TFcCheckListStrings::AddStrings(const TStringList& Source)
{
    for (int i = 0; i < Source.Count(); ++i)
        FCheckList->AddMarkedLine(Source.Strings(i), Source.Objects(i));
    FCheckList->Invalidate();
}

void TFcCheckListStrings::AddStrings(const QStringList& Source)
{
    FCheckList->AddStrings(Source);
}

void TFcCheckListStrings::Assign(const TFcCheckListStrings& Source)
{
    if (&Source == this)
        return;
    Clear();
    AddStrings(Source);
}

void TFcCheckListStrings::Assign(const TStringList& Source)
{
    Clear();
    AddStrings(Source);
}

void TFcCheckListStrings::Assign(const QStringList& Source)
{
    Clear();
    AddStrings(Source);
}

QStringList TFcCheckListStrings::ToQStringList() const
{
    return FCheckList->TCustomListBox::Items();
}

void TFcCheckListStrings::SaveToFile(const QString& FileName, TFcIniFileEncoding Encoding) const
{
    FCheckList->SaveToFile(FileName, Encoding);
}

void TFcCheckListStrings::LoadFromFile(const QString& FileName)
{
    FCheckList->LoadFromFile(FileName);
}

void TFcCheckListStrings::LoadFromFile(const QString& FileName, TFcIniFileEncoding Encoding)
{
    FCheckList->LoadFromFile(FileName, Encoding);
}

void TFcCheckListStrings::SaveToStream(QIODevice* Stream, TFcIniFileEncoding Encoding) const
{
    FCheckList->SaveToStream(Stream, Encoding);
}

void TFcCheckListStrings::LoadFromStream(QIODevice* Stream)
{
    FCheckList->LoadFromStream(Stream);
}

void TFcCheckListStrings::LoadFromStream(QIODevice* Stream, TFcIniFileEncoding Encoding)
{
    FCheckList->LoadFromStream(Stream, Encoding);
}
