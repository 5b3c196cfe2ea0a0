/*
 * Keeps an ordered list of texts, each with an untyped object pointer, and reports changes through
 * OnChange. BeginUpdate and EndUpdate, or a TStringListUpdate scope, hold that report until the
 * outermost update ends. After each change to which line stands where, the matching protected hook
 * runs before Changed. A sorted list places new lines by the binary search in Find, and
 * CompareStrings supplies the order used by searching, sorting and name lookup. The remaining
 * methods convert the lines to and from line-break text, delimited text, name=value pairs, files
 * and QStringList.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>

// The copy leaves OnChange empty and starts with no update pending, and it calls no hooks.
TStringList::TStringList(const TStringList& Other)
    : Duplicates(Other.Duplicates), Delimiter(Other.Delimiter), QuoteChar(Other.QuoteChar),
      NameValueSeparator(Other.NameValueSeparator), StrictDelimiter(Other.StrictDelimiter), LineBreak(Other.LineBreak),
      FItems(Other.FItems), FSorted(Other.FSorted), FCaseSensitive(Other.FCaseSensitive)
{
}

TStringList& TStringList::operator=(const TStringList& Other)
{
    // Assigning a list to itself returns at once, without calling LinesCopied or OnChange.
    if (this == &Other)
        return *this;
    Duplicates = Other.Duplicates;
    Delimiter = Other.Delimiter;
    QuoteChar = Other.QuoteChar;
    NameValueSeparator = Other.NameValueSeparator;
    StrictDelimiter = Other.StrictDelimiter;
    LineBreak = Other.LineBreak;
    FItems = Other.FItems;
    FSorted = Other.FSorted;
    FCaseSensitive = Other.FCaseSensitive;
    // Runs after every field is copied, so an override sees the new lines. The target keeps its
    // own OnChange and its update count.
    LinesCopied(Other);
    Changed();
    return *this;
}

void TStringList::EndUpdate()
{
    // An EndUpdate with no matching BeginUpdate does nothing. OnChange fires only when the
    // outermost update ends, and only if something changed during it.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange)
            OnChange();
    }
}

void TStringList::Changed()
{
    // Inside an update the change is only recorded, and EndUpdate reports it once.
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange)
        OnChange();
}

const QString& TStringList::operator[](int Index) const
{
    CheckIndex(Index);
    return FItems[size_t(Index)].S;
}

void TStringList::CheckIndex(int Index) const
{
    // Valid indexes run from 0 to Count() - 1, so any index on an empty list throws.
    if (Index < 0 || Index >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TStringList::SetStrings(int Index, const QString& S)
{
    CheckIndex(Index);
    FItems[size_t(Index)].S = S;
    Changed();
}

void* TStringList::Objects(int Index) const
{
    CheckIndex(Index);
    return FItems[size_t(Index)].Obj;
}

void TStringList::SetObjects(int Index, void* Obj)
{
    CheckIndex(Index);
    FItems[size_t(Index)].Obj = Obj;
    Changed();
}

int TStringList::CompareStrings(const QString& A, const QString& B) const
{
    // Case-insensitive unless SetCaseSensitive(true). IndexOf, IndexOfName, Find and Sort all
    // compare through here.
    return A.compare(B, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStringList::Add(const QString& S)
{
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const QString& S, void* Obj)
{
    if (!FSorted) {
        FItems.push_back({S, Obj});
        LineInserted(Count() - 1);
        Changed();
        return Count() - 1;
    }
    // Find leaves the insertion point in at. For example, adding "b" to [a, c] gives 1.
    int at = 0;
    if (Find(S, at)) {
        if (Duplicates == dupIgnore)
            return at;
        if (Duplicates == dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    }
    // With dupAccept, the new line goes before the existing equal lines, because Find returns the
    // first of them.
    FItems.insert(FItems.begin() + at, Item{S, Obj});
    LineInserted(at);
    Changed();
    return at;
}

void TStringList::AddStrings(const TStringList& Other)
{
    // a list given itself reads its lines as they were before the first one was added
    if (&Other == this) {
        const TStringList lines(*this);
        TStringList::AddStrings(lines);
        return;
    }
    // All the adds produce one OnChange. AddObject still applies the sorting and duplicate rules
    // to each line.
    TStringListUpdate scope(*this);
    for (int i = 0; i < Other.Count(); ++i)
        AddObject(Other[i], Other.Objects(i));
}

void TStringList::Insert(int Index, const QString& S)
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    // Index may equal Count(), which appends.
    if (Index < 0 || Index > Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.insert(FItems.begin() + Index, Item{S, nullptr});
    LineInserted(Index);
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
    LineDeleted(Index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list calls no hook and fires no change.
    if (FItems.empty())
        return;
    FItems.clear();
    LinesCleared();
    Changed();
}

void TStringList::Exchange(int A, int B)
{
    CheckIndex(A);
    CheckIndex(B);
    std::swap(FItems[size_t(A)], FItems[size_t(B)]);
    LinesExchanged(A, B);
    Changed();
}

int TStringList::IndexOf(const QString& S) const
{
    if (FSorted) {
        int at = 0;
        return Find(S, at) ? at : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FItems[size_t(i)].S, S) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[size_t(i)].S;
        // The name is the text before the first separator, so "a=b=c" has the name "a" and the
        // value "b=c". A line with no separator has no name.
        const qsizetype p = s.indexOf(NameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), Name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const void* Obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Obj == Obj)
            return i;
    return -1;
}

// The result is only meaningful when the lines are ordered by CompareStrings.
bool TStringList::Find(const QString& S, int& Index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(FItems[size_t(mid)].S, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // For [a, b, b, c] and "b", with dupAccept the search keeps narrowing leftward and
            // stops at 1. Otherwise lo = mid ends the loop at once, also at 1 in this case.
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    // When nothing matches, Index is the insertion point. For example, "b" in [a, c] gives 1.
    Index = lo;
    return found;
}

QString TStringList::Names(int Index) const
{
    const QString& s = (*this)[Index];
    const qsizetype p = s.indexOf(NameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int Index) const
{
    const QString& s = (*this)[Index];
    const qsizetype p = s.indexOf(NameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

QString TStringList::Values(const QString& Name) const
{
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString& Name, const QString& Value)
{
    const int i = IndexOfName(Name);
    // An empty value removes the pair, or does nothing if the name is absent.
    if (Value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    // A new pair goes through Add, so a sorted list puts it in its sorted place.
    const QString line = Name + NameValueSeparator + Value;
    if (i >= 0)
        SetStrings(i, line);
    else
        Add(line);
}

QString TStringList::Text() const
{
    // Every line, the last included, gets LineBreak. So [a, b] gives "a\r\nb\r\n", and an empty
    // list gives "".
    QString r;
    for (const Item& it : FItems)
        r += it.S + LineBreak;
    return r;
}

void TStringList::SetText(const QString& S)
{
    TStringListUpdate scope(*this);
    Clear();
    int start = 0;
    const int n = int(S.size());
    for (int i = 0; i < n; ++i) {
        // CR, LF and CRLF each end a line. "a\n\nb" yields a, "", b, while a single trailing break
        // adds no empty line.
        if (S[i] == QLatin1Char('\r') || S[i] == QLatin1Char('\n')) {
            Add(S.mid(start, i - start));
            if (S[i] == QLatin1Char('\r') && i + 1 < n && S[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        Add(S.mid(start));
}

QString TStringList::DelimitedText() const
{
    QString r;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[size_t(i)].S;
        // A line is quoted if it contains the quote or delimiter character, or, when
        // StrictDelimiter is false, any character at or below a space. An empty line has no
        // characters, so it is written unquoted as nothing.
        bool quote = s.contains(QuoteChar) || s.contains(Delimiter);
        if (!StrictDelimiter)
            for (QChar c : s)
                if (c.unicode() <= ' ')
                    quote = true;
        if (i > 0)
            r += Delimiter;
        if (quote) {
            QString q = s;
            // Inner quotes are doubled: say "hi" becomes "say ""hi""" inside the outer quotes.
            q.replace(QuoteChar, QString(2, QuoteChar));
            r += QuoteChar + q + QuoteChar;
        } else {
            r += s;
        }
    }
    return r;
}

void TStringList::SetDelimitedText(const QString& S)
{
    TStringListUpdate scope(*this);
    Clear();
    const int n = int(S.size());
    int i = 0;
    // When StrictDelimiter is false, control characters and spaces also separate items, except
    // NUL.
    auto isSep = [&](QChar c) { return c == Delimiter || (!StrictDelimiter && c.unicode() <= ' ' && c.unicode() > 0); };
    if (!StrictDelimiter)
        while (i < n && S[i].unicode() <= ' ')
            ++i;
    while (i < n) {
        QString item;
        // Inside quotes a doubled quote yields one quote. Any text after the closing quote, up to
        // the next separator, joins the same item.
        if (S[i] == QuoteChar) {
            ++i;
            while (i < n) {
                if (S[i] == QuoteChar) {
                    if (i + 1 < n && S[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += S[i++];
            }
            while (i < n && !isSep(S[i]))
                item += S[i++];
        } else {
            while (i < n && !isSep(S[i]))
                item += S[i++];
        }
        Add(item);
        // Blanks before a delimiter are skipped, so non-strict 'a b,"c,d"' yields a, b, c,d.
        if (!StrictDelimiter)
            while (i < n && S[i].unicode() <= ' ' && S[i] != Delimiter)
                ++i;
        if (i < n && S[i] == Delimiter) {
            ++i;
            // A trailing delimiter adds an empty last item, so "a," yields a and "".
            if (i == n)
                Add(QString());
            if (!StrictDelimiter)
                while (i < n && S[i].unicode() <= ' ' && S[i] != Delimiter)
                    ++i;
        }
    }
}

QString TStringList::CommaText() const
{
    // The copy is default-constructed, so the text always uses a comma, a double quote and
    // non-strict rules, whatever this list's settings are.
    TStringList copy;
    for (const Item& it : FItems)
        copy.Add(it.S);
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString& S)
{
    // The comma and non-strict rules apply only for this call. QuoteChar is left as it is.
    const QChar d = Delimiter;
    const bool strict = StrictDelimiter;
    Delimiter = QLatin1Char(',');
    StrictDelimiter = false;
    SetDelimitedText(S);
    Delimiter = d;
    StrictDelimiter = strict;
}

void TStringList::Sort()
{
    // Sorting indexes with a stable sort keeps equal lines in their order, and it produces the
    // Order that Reorder and LinesReordered expect.
    std::vector<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return CompareStrings(FItems[size_t(a)].S, FItems[size_t(b)].S) < 0; });
    Reorder(order);
}

void TStringList::Reorder(const std::vector<int>& Order)
{
    std::vector<Item> items;
    items.reserve(FItems.size());
    for (int i : Order)
        items.push_back(std::move(FItems[size_t(i)]));
    FItems.swap(items);
    LinesReordered(Order);
    Changed();
}

void TStringList::CustomSort(TStringListSortCompare Compare)
{
    // a sorted list keeps the order its own comparison gives it
    if (FSorted || Count() < 2)
        return;
    // a merge of index runs: it asks about lines of the unchanged list and
    // never leaves its ranges, whatever the answers
    std::vector<int> order(FItems.size()), merged(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    // A bottom-up merge with run widths 1, 2, 4 and so on. Five lines take three passes.
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi)
                merged[out++] = Compare(this, order[b], order[a]) < 0 ? order[b++] : order[a++];
            while (a < mid)
                merged[out++] = order[a++];
            while (b < hi)
                merged[out++] = order[b++];
        }
        // Each pass writes every slot of merged, so after the swap order is a complete
        // permutation.
        order.swap(merged);
    }
    Reorder(order);
}

void TStringList::SetSorted(bool V)
{
    // Turning Sorted on sorts the lines first. Turning it off keeps the current order.
    if (V && !FSorted)
        Sort();
    FSorted = V;
}

void TStringList::SetCaseSensitive(bool V)
{
    // The lines are re-sorted under the new comparison, because Find depends on that order.
    FCaseSensitive = V;
    if (FSorted)
        Sort();
}

void TStringList::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    SetText(DecodeTextBytes(f.readAll()));
}

void TStringList::SaveToFile(const QString& FileName) const
{
    QSaveFile f(FileName);
    // QSaveFile writes to a temporary file and replaces the target on commit. The fallback writes
    // in place when a temporary file cannot be used.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(Text().toUtf8()) < 0 || !f.commit())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

QStringList TStringList::ToQStringList() const
{
    QStringList r;
    for (const Item& it : FItems)
        r << it.S;
    return r;
}

void TStringList::Assign(const QStringList& L)
{
    // The lines are replaced with a single OnChange, and a sorted list sorts the added lines as
    // they arrive.
    TStringListUpdate scope(*this);
    Clear();
    for (const QString& s : L)
        Add(s);
}
