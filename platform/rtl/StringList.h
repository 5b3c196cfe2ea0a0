#pragma once
// TStringList: an ordered list of texts with an optional object per line,
// name=value access, delimited and line-break forms, sorting and files.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// A custom sort's compare routine: the list and two line indexes; below 0
// when line Index1 goes first, 0 when equal, above 0 when it goes after.
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;
    // A copy takes the lines and settings, never the owner's change handler.
    TStringList(const TStringList& Other);
    TStringList& operator=(const TStringList& Other);

    // Called after every change of the lines; between BeginUpdate and the
    // matching EndUpdate only once, at the end, when anything changed.
    std::function<void()> OnChange;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    int Count() const { return int(FItems.size()); }
    const QString& operator[](int Index) const;
    QString Strings(int Index) const { return (*this)[Index]; }
    void SetStrings(int Index, const QString& S);
    void* Objects(int Index) const;
    void SetObjects(int Index, void* Obj);

    int Add(const QString& S);
    int AddObject(const QString& S, void* Obj);
    // Each line of Other with its object (a list given itself adds each once);
    // a list that keeps more beside its lines takes that along too.
    virtual void AddStrings(const TStringList& Other);
    void Insert(int Index, const QString& S);
    void Delete(int Index);
    void Clear();
    void Exchange(int A, int B);
    int IndexOf(const QString& S) const;
    int IndexOfName(const QString& Name) const;
    int IndexOfObject(const void* Obj) const;
    bool Find(const QString& S, int& Index) const;  // binary search on a sorted list

    QString Names(int Index) const;
    QString ValueFromIndex(int Index) const;
    QString Values(const QString& Name) const;
    void SetValues(const QString& Name, const QString& Value);  // empty value deletes the line

    QString Text() const;  // lines joined with LineBreak, each line ended by it
    void SetText(const QString& S);
    QString CommaText() const;
    void SetCommaText(const QString& S);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& S);

    void Sort();
    // Orders the lines (with their objects) by Compare. Any answers are safe,
    // also ones that contradict each other; lines Compare finds equal keep
    // their order. A Sorted list stays as it is.
    void CustomSort(TStringListSortCompare Compare);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool V);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool V);

    TDuplicates Duplicates = dupIgnore;
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    QChar NameValueSeparator = QLatin1Char('=');
    bool StrictDelimiter = false;
    QString LineBreak = QStringLiteral("\r\n");

    void LoadFromFile(const QString& FileName);  // UTF-8 (BOM honoured), Windows-1252 when not UTF-8
    void SaveToFile(const QString& FileName) const;  // UTF-8 without BOM; raises EFCreateError-like EInOutError

    QStringList ToQStringList() const;
    void Assign(const QStringList& L);

protected:
    int CompareStrings(const QString& A, const QString& B) const;

    // A list that keeps something beside each line keeps it in step here:
    // every operation that changes which line stands where tells it, after
    // the change and before OnChange, whatever way calling code reached it.
    virtual void LineInserted(int /*Index*/) {}
    virtual void LineDeleted(int /*Index*/) {}
    virtual void LinesExchanged(int /*A*/, int /*B*/) {}
    virtual void LinesCleared() {}
    // After a sort: the line now at I was at Order[I].
    virtual void LinesReordered(const std::vector<int>& /*Order*/) {}
    // After a copy of Other took the place of all the lines.
    virtual void LinesCopied(const TStringList& /*Other*/) {}

private:
    struct Item {
        QString S;
        void* Obj = nullptr;
    };
    void CheckIndex(int Index) const;
    void Changed();
    // Puts the lines in Order (the line now at I was at Order[I]).
    void Reorder(const std::vector<int>& Order);
    std::vector<Item> FItems;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
    bool FSorted = false;
    bool FCaseSensitive = false;
};

// Holds a list's change notice until a compound change is complete, also
// when it ends in an exception.
class TStringListUpdate {
public:
    explicit TStringListUpdate(TStringList& L) : FList(L) { FList.BeginUpdate(); }
    ~TStringListUpdate() { FList.EndUpdate(); }
    TStringListUpdate(const TStringListUpdate&) = delete;
    TStringListUpdate& operator=(const TStringListUpdate&) = delete;

private:
    TStringList& FList;
};

// Decodes text file bytes: BOM first, then strict UTF-8, else Windows-1252.
QString DecodeTextBytes(const QByteArray& Bytes);
