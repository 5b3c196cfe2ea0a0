#pragma once
// The item list of a check list: the texts in the list itself, each with
// its record (check state, enabled flag, images). Adding, moving, exchanging,
// replacing and copying items through it carries the records with them.

#include "components/framed/FcTextFile.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringList>

class QIODevice;
class TFcCheckList;

class TFcCheckListStrings {
public:
    explicit TFcCheckListStrings(TFcCheckList* ACheckList) : FCheckList(ACheckList) {}
    TFcCheckListStrings(const TFcCheckListStrings&) = delete;
    TFcCheckListStrings& operator=(const TFcCheckListStrings&) = delete;

    TFcCheckList* CheckList() const { return FCheckList; }
    int Count() const;
    // An index outside the items raises EStringListError "List index out of bounds (%d)".
    QString Strings(int Index) const;
    QString operator[](int Index) const { return Strings(Index); }
    // Replaces the text; the item keeps its record and the list its current item.
    void SetStrings(int Index, const QString& S);
    void* Objects(int Index) const;
    void SetObjects(int Index, void* Object);
    // Adds at the sorted place in a sorted list, else at the end, with a new record.
    int Add(const QString& S);
    int AddObject(const QString& S, void* Object);
    void Insert(int Index, const QString& S);
    void InsertObject(int Index, const QString& S, void* Object);
    void Delete(int Index);
    void Clear();
    int IndexOf(const QString& S) const;
    // Both carry the records with their texts.
    void Move(int CurIndex, int NewIndex);
    void Exchange(int Index1, int Index2);
    // The list is not redrawn until the last EndUpdate, which refreshes it.
    void BeginUpdate();
    void EndUpdate();
    // From another check list's items: each text with its object and a copy
    // of its record. From any other list: lines beginning with "@" or "&"
    // are read in the marked format with their records, others added plain.
    void AddStrings(const TFcCheckListStrings& Source);
    void AddStrings(const TStringList& Source);
    void AddStrings(const QStringList& Source);
    // Empties the list, then adds as AddStrings does.
    void Assign(const TFcCheckListStrings& Source);
    void Assign(const TStringList& Source);
    void Assign(const QStringList& Source);
    QStringList ToQStringList() const;
    // The marked text format, one line per item (as the check list's own).
    void SaveToFile(const QString& FileName, TFcIniFileEncoding Encoding = feDefault) const;
    void LoadFromFile(const QString& FileName);
    void LoadFromFile(const QString& FileName, TFcIniFileEncoding Encoding);
    void SaveToStream(QIODevice* Stream, TFcIniFileEncoding Encoding = feDefault) const;
    void LoadFromStream(QIODevice* Stream);
    void LoadFromStream(QIODevice* Stream, TFcIniFileEncoding Encoding);

private:
    TFcCheckList* FCheckList;
};
