#pragma once
// The item list of a framed list box: the list's own items, not a copy.
// What calling code does through it (adding, deleting, moving, replacing,
// the update mode) is done on the list, which redraws and keeps its extent,
// tab stops and item hints in step as for its own operations.

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringList>

class TFcCustomListBox;

// A list refused a line it was given to hold.
SORVEX_EXCEPTION_KIND(EOutOfResources, EOutOfMemory)

class TFcListBoxStrings {
public:
    explicit TFcListBoxStrings(TFcCustomListBox* AListBox) : FListBox(AListBox) {}
    virtual ~TFcListBoxStrings() = default;
    TFcListBoxStrings(const TFcListBoxStrings&) = delete;
    TFcListBoxStrings& operator=(const TFcListBoxStrings&) = delete;

    TFcCustomListBox* ListBox() const { return FListBox; }
    int Count() const;
    // An index outside the items raises EStringListError "List index out of bounds (%d)".
    QString Strings(int Index) const;
    QString operator[](int Index) const { return Strings(Index); }
    // Replaces the text; the item keeps its object and the list its current item.
    void SetStrings(int Index, const QString& S);
    void* Objects(int Index) const;
    void SetObjects(int Index, void* Object);
    // Adds at the sorted place in a sorted list, else at the end. A line the
    // list cannot take (a virtual style's list holds none) raises
    // EOutOfResources "Unable to insert a line", as Insert does.
    int Add(const QString& S);
    int AddObject(const QString& S, void* Object);
    // Inserts at Index; an Index below 0 or above Count is a line the list
    // cannot take, with the same error.
    void Insert(int Index, const QString& S);
    void InsertObject(int Index, const QString& S, void* Object);
    void Delete(int Index);
    void Clear();
    int IndexOf(const QString& S) const;
    // Both carry the items' objects (and what the list keeps for each item).
    void Move(int CurIndex, int NewIndex);
    void Exchange(int Index1, int Index2);
    // While it lasts, the list's extent and automatic tab stops wait; the
    // last EndUpdate repaints the list.
    void BeginUpdate();
    void EndUpdate();
    // Each text with its object (a QStringList has none); a list given its own
    // items adds each of them once.
    virtual void AddStrings(const TFcListBoxStrings& Source);
    virtual void AddStrings(const TStringList& Source);
    virtual void AddStrings(const QStringList& Source);
    // Empties the list, then adds as AddStrings does.
    void Assign(const TFcListBoxStrings& Source);
    void Assign(const TStringList& Source);
    void Assign(const QStringList& Source);
    QStringList ToQStringList() const;

private:
    TFcCustomListBox* FListBox;
};
