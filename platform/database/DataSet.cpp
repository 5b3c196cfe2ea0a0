/*
 * Implements an in-memory dataset: FRecords owns every loaded record, and FView is the filtered,
 * index-ordered list of pointers into it that FCur, bookmarks and record numbers refer to. Field
 * reads go through ActiveValues, which picks the row being calculated, a row forced by Lookup or
 * filtering, the edit buffer, or the current row. Editing copies values into FEditValues, and Post
 * hands them to InternalPost before storing and placing them. Every move and change is announced
 * to the linked data sources. The filter compiler and value comparator are statics shared by all
 * datasets, and replacing the comparator changes every order signature.
 */
#include "platform/database/DataSet.h"

#include "platform/database/Collation.h"
#include "platform/database/DataSource.h"
#include "platform/database/FilterExpr.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// The filter compiler shared by every dataset; SetFilter and SetFiltered call it only when it is
// non-empty.
TDataSet::TFilterCompiler& FilterCompiler()
{
    static TDataSet::TFilterCompiler c = CompileFilterExpression;
    return c;
}

// The ordering used until SetValueComparator installs another one, and again whenever it is given
// an empty one.
int DefaultCompare(const TField& F, const QVariant& A, const QVariant& B, bool CaseInsensitive)
{
    return CollateFieldValues(F, A, B, CaseInsensitive);
}

TDataSet::TValueComparator& ValueComparator()
{
    static TDataSet::TValueComparator c = DefaultCompare;
    return c;
}

// Counts the comparator's replacements: a view ordered by another one is out
// of order.
int& ComparatorGeneration()
{
    static int g = 0;
    return g;
}

// Joins the key fields' values, taken by field number, each followed by the character 0x1f, so
// values ab,c and a,bc give different texts. RefreshRows builds Gone keys the same way, so both
// must stay in step.
QString KeyText(const std::vector<TField*>& Keys, const std::vector<QVariant>& Values)
{
    QString t;
    for (const TField* k : Keys)
        t += Values[size_t(k->FieldNo())].toString() + QChar(0x1f);
    return t;
}

// Splits a ';'-separated list, trimming each name and dropping blanks, so "A; ;B;" gives A and B.
QStringList SplitNames(const QString& Names)
{
    QStringList r;
    for (const QString& n : Names.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            r << n.trimmed();
    return r;
}

[[noreturn]] void NotActive()
{
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Runs an event handler through a copy, so a handler may replace itself.
void Fire(const TDataSet::TDataSetNotifyEvent& E, TDataSet* D)
{
    if (E) {
        auto copy = E;
        copy(D);
    }
}

}  // namespace

// The ordering ViewOrder derives from the index settings; Desc runs parallel to Fields, one flag
// per field.
struct TDataSet::TViewOrder {
    std::vector<TField*> Fields;
    std::vector<bool> Desc;
    bool CaseInsensitive = false;
    // Tells one ordering from another (index, descending fields, case,
    // comparator).
    QString Signature;

    // <0 when A comes first by the fields, 0 when they tie.
    int Compare(const TDataRecord* A, const TDataRecord* B) const
    {
        // The comparator is fetched on each call, so a replacement takes effect at once. The first
        // field that does not tie decides, and a descending field negates its result.
        const TValueComparator& cmp = ValueComparator();
        for (size_t i = 0; i < Fields.size(); ++i) {
            const size_t no = size_t(Fields[i]->FieldNo());
            const int r = cmp(*Fields[i], A->Values[no], B->Values[no], CaseInsensitive);
            if (r != 0)
                return Desc[i] ? -r : r;
        }
        return 0;
    }
};

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

// Walks a copy, so the loop is unaffected if unlinking a source changes FDataSources.
TDataSet::~TDataSet()
{
    auto sources = FDataSources;
    for (TDataSource* s : sources)
        s->SetDataSet(nullptr);
}

void TDataSet::SetFilterCompiler(TFilterCompiler Compiler) { FilterCompiler() = std::move(Compiler); }
void TDataSet::SetValueComparator(TValueComparator Comparator)
{
    // The generation bump makes every order signature differ from the one a view was built with,
    // so RefreshRows rebuilds the whole view instead of placing rows by the new rule.
    ValueComparator() = Comparator ? std::move(Comparator) : TValueComparator(DefaultCompare);
    ++ComparatorGeneration();
}

// ---- opening ----

void TDataSet::SetActive(bool v)
{
    if (v)
        Open();
    else
        Close();
}

// On failure the half-loaded records are dropped, the subclass cleans up, and the exception goes
// on with the dataset still inactive. On success calculated fields are filled before the view is
// built, because filters and indexes may read them.
void TDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen, this);
    try {
        ClearRecords();
        InternalOpen();
    } catch (...) {
        ClearRecords();
        InternalHandleOpenFailure();
        throw;
    }
    FOverride = -1;
    CalculateAll();
    RebuildView(false);
    // Cursor on the first row, or -1 with no rows; Eof is set only when the view is empty.
    FCur = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    FModified = false;
    SetState(dsBrowse);
    Fire(AfterOpen, this);
    DoAfterScroll();
}

// Any pending edit is discarded, not posted; InternalClose runs while the records still exist.
void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose, this);
    FEditValues.clear();
    FInsertAt = -1;
    InternalClose();
    ClearRecords();
    FCur = -1;
    FOverride = -1;
    FBof = FEof = true;
    FModified = false;
    SetState(dsInactive);
    Fire(AfterClose, this);
}

// Ends any edit, reloads, and returns to the bookmarked row. If that row cannot be found it keeps
// the old record number, clamped: a bookmark at RecNo 9 with 5 rows left lands on position 4. A
// failed reload leaves the dataset emptied and inactive.
void TDataSet::Refresh()
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    Fire(BeforeRefresh, this);
    const TBookmark bm = GetBookmark();
    InternalClose();
    ClearRecords();
    try {
        InternalOpen();
    } catch (...) {
        ClearRecords();
        InternalHandleOpenFailure();
        FCur = -1;
        FBof = FEof = true;
        SetState(dsInactive);
        throw;
    }
    CalculateAll();
    RebuildView(false);
    int pos = ResolveBookmark(bm);
    if (pos < 0 && !FView.empty())
        pos = std::clamp(bm.RecNo - 1, 0, int(FView.size()) - 1);
    FCur = FView.empty() ? -1 : pos;
    FBof = FCur <= 0;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
    Fire(AfterRefresh, this);
}

// An insert in progress counts as a row, so a dataset whose view is empty is not empty while
// inserting.
bool TDataSet::IsEmpty() const
{
    return FView.empty() && FState != dsInsert;
}

// ---- fields ----

std::vector<TField*> TDataSet::GetFieldList(const QString& Names) const
{
    std::vector<TField*> r;
    for (const QString& n : SplitNames(Names))
        r.push_back(FieldByName(n));
    return r;
}

// Fields can only be added while closed, because open records hold one value per field in
// field-number order.
TField* TDataSet::AddField(const QString& Name, TFieldType DataType, int Size, TFieldKind Kind)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot add a field to an open dataset"));
    TField* p = DefineField(Name, DataType, Size);
    p->SetFieldKind(Kind);
    return p;
}

// The field number is the field's place in FFields, and records index their Values by it.
TField* TDataSet::DefineField(const QString& Name, TFieldType DataType, int Size)
{
    auto f = CreateField(DataType);
    f->SetFieldName(Name);
    f->SetSize(Size);
    f->FDataSet = this;
    f->FFieldNo = FFields.Count();
    TField* p = f.get();
    FFields.Add(std::move(f));
    return p;
}

void TDataSet::ClearFields()
{
    FFields.Clear();
}

// Keeps the calculated and lookup fields; FFieldNo is not renumbered here, and FieldsChanged does
// that.
void TDataSet::ClearDataFields()
{
    auto& items = FFields.FItems;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const std::unique_ptr<TField>& f) { return f->FieldKind() == fkData; }),
                items.end());
    FFields.Reindex();
}

void TDataSet::FieldsChanged()
{
    // Data fields first (in the order they came), then the others.
    auto& items = FFields.FItems;
    std::stable_partition(items.begin(), items.end(),
                          [](const std::unique_ptr<TField>& f) { return f->FieldKind() == fkData; });
    // Renumbering after the partition makes each FFieldNo equal its place again, which record
    // values and TViewOrder rely on.
    for (int i = 0; i < FFields.Count(); ++i) {
        FFields[i]->FDataSet = this;
        FFields[i]->FFieldNo = i;
    }
    FFields.Reindex();
}

// Merges fresh rows into an open dataset by key text. A row matching a record replaces its values,
// any other row becomes a new record, and each key in Gone removes its record. The cursor follows
// its record by serial, or else keeps its position, clamped. Rows is consumed.
void TDataSet::RefreshRows(std::vector<std::vector<QVariant>>&& Rows, const QList<QVariantList>& Gone,
                           bool CalculateAllRows)
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    const std::vector<TField*> keys = GetFieldList(FKeyFields);
    if (keys.empty())
        throw EDatabaseError(QStringLiteral("%1: no key fields to refresh rows by").arg(Name()));
    const int oldPos = FCur;
    // A curSerial of 0 stands for no current row, and the search for it below is then skipped.
    const uint64_t curSerial = FCur >= 0 && FCur < int(FView.size()) ? FView[size_t(FCur)]->Serial : 0;
    // A few rows of a big dataset: while the view is still in its order, only
    // the given rows are placed again, so the cost follows the rows refreshed
    // and not the size of the dataset.
    const bool inPlace = !CalculateAllRows && FViewInOrder && !Filtering()
                         && FViewOrderSignature == ViewOrder().Signature;
    QHash<QString, TDataRecord*>& byKey = KeyIndex(keys);
    std::vector<TDataRecord*> changed;
    QList<std::pair<QString, TDataRecord*>> added;
    for (auto& row : Rows) {
        // Pads or trims each row to the field count, so calculated slots exist and KeyText can
        // index by field number.
        row.resize(size_t(FFields.Count()));
        QString key = KeyText(keys, row);
        TDataRecord* r = byKey.value(key);
        if (r) {
            // The record is updated in place, so it keeps its serial and FView's pointer to it
            // stays good.
            r->Values = std::move(row);
        } else {
            r = &NewRecord(std::move(row));
            // Keys of new rows enter the index only after the loop, so two new rows with the same
            // key in one call both become records.
            added.append({std::move(key), r});
        }
        changed.push_back(r);
    }
    for (const auto& [key, r] : added)
        byKey.insert(key, r);
    if (!Gone.isEmpty()) {
        QSet<const TDataRecord*> drop;
        // Each Gone entry holds the key values in key-field order and is joined exactly as KeyText
        // joins them.
        for (const QVariantList& g : Gone) {
            QString t;
            for (const QVariant& v : g)
                t += v.toString() + QChar(0x1f);
            if (TDataRecord* r = byKey.value(t)) {
                drop.insert(r);
                byKey.remove(t);
            }
        }
        // Dropped records leave changed and the view before FRecords, which owns and destroys
        // them.
        std::erase_if(changed, [&](const TDataRecord* r) { return drop.contains(r); });
        std::erase_if(FView, [&](const TDataRecord* r) { return drop.contains(r); });
        std::erase_if(FRecords, [&](const std::unique_ptr<TDataRecord>& r) { return drop.contains(r.get()); });
    }
    // The index was kept in step by hand above, so it stays valid even though NewRecord marked it
    // stale.
    FKeyIndexValid = true;
    if (CalculateAllRows)
        CalculateAll();
    else if (HasCalcFields())
        for (TDataRecord* r : changed)
            CalculateRecord(*r);
    if (inPlace)
        PlaceRows(changed);
    else
        RebuildView(false);
    // Looks for the old current record by serial first.
    int pos = -1;
    for (size_t i = 0; curSerial != 0 && i < FView.size() && pos < 0; ++i)
        if (FView[i]->Serial == curSerial)
            pos = int(i);
    // The record is gone or was never set: keep the old position, clamped, e.g. old position 7
    // with 5 rows left gives 4.
    if (pos < 0 && !FView.empty())
        pos = std::clamp(oldPos, 0, int(FView.size()) - 1);
    FCur = FView.empty() ? -1 : pos;
    FBof = FCur <= 0;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
}

bool TDataSet::HasCalcFields() const
{
    for (int i = 0; i < FFields.Count(); ++i)
        if (FFields[i]->FieldKind() != fkData)
            return true;
    return false;
}

// Fills R's non-data fields: a lookup searches its lookup dataset with this dataset's key field
// values, other kinds start null, and then OnCalcFields may set them. While this runs FCalcRecord
// points at R, so field reads and writes go to R. The earlier value is restored on every exit,
// including a throw, which lets calls nest.
void TDataSet::CalculateRecord(TDataRecord& R)
{
    R.Values.resize(size_t(FFields.Count()));
    TDataRecord* saved = FCalcRecord;
    FCalcRecord = &R;
    try {
        for (int i = 0; i < FFields.Count(); ++i) {
            TField* f = FFields[i];
            if (f->FieldKind() == fkData)
                continue;
            QVariant v;
            if (f->FieldKind() == fkLookup && f->LookupDataSet && f->LookupDataSet->Active()) {
                QVariantList keys;
                for (TField* k : GetFieldList(f->KeyFields))
                    keys << k->AsVariant();
                v = f->ToRaw(f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField));
            }
            R.Values[size_t(f->FFieldNo)] = v;
        }
        if (OnCalcFields) {
            auto handler = OnCalcFields;
            handler(this);
        }
    } catch (...) {
        FCalcRecord = saved;
        throw;
    }
    FCalcRecord = saved;
}

void TDataSet::CalculateAll()
{
    if (!HasCalcFields())
        return;
    for (auto& r : FRecords)
        CalculateRecord(*r);
}

// Any new record makes the key index stale; serials grow with each record made.
TDataRecord& TDataSet::NewRecord()
{
    FKeyIndexValid = false;
    auto r = std::make_unique<TDataRecord>();
    r->Serial = FNextSerial++;
    r->Values.resize(size_t(FFields.Count()));
    FRecords.push_back(std::move(r));
    return *FRecords.back();
}

// Takes Values as given, so the caller sizes it to the field count, as RefreshRows does.
TDataRecord& TDataSet::NewRecord(std::vector<QVariant>&& Values)
{
    FKeyIndexValid = false;
    auto r = std::make_unique<TDataRecord>();
    r->Serial = FNextSerial++;
    r->Values = std::move(Values);
    FRecords.push_back(std::move(r));
    return *FRecords.back();
}

void TDataSet::ClearRecords()
{
    FKeyIndexValid = false;
    FView.clear();
    FRecords.clear();
}

// ---- record access ----

const std::vector<QVariant>* TDataSet::ActiveValues() const
{
    // Which row field reads see, in order of precedence: a record being calculated, then a view
    // position forced through FOverride (nullptr if past the end), then the edit buffer while
    // editing or inserting, then the current row. With none of these, reads give null.
    if (FCalcRecord)
        return &FCalcRecord->Values;
    if (FOverride >= 0) {
        if (FOverride < int(FView.size()))
            return &FView[size_t(FOverride)]->Values;
        return nullptr;
    }
    if (FState == dsEdit || FState == dsInsert)
        return &FEditValues;
    if (FCur >= 0 && FCur < int(FView.size()))
        return &FView[size_t(FCur)]->Values;
    return nullptr;
}

QVariant TDataSet::GetFieldRaw(const TField& F) const
{
    const std::vector<QVariant>* v = ActiveValues();
    if (!v || F.FFieldNo >= int(v->size()))
        return QVariant();
    return (*v)[size_t(F.FFieldNo)];
}

QVariant TDataSet::RowValue(int Position, const TField& F) const
{
    if (Position < 0 || Position >= int(FView.size()))
        return QVariant();
    const auto& v = FView[size_t(Position)]->Values;
    return F.FFieldNo < int(v.size()) ? v[size_t(F.FFieldNo)] : QVariant();
}

// The stored value before editing: the current row's own value, or null while inserting, since the
// new row has none.
QVariant TDataSet::GetFieldOldRaw(const TField& F) const
{
    if (FState == dsInsert)
        return QVariant();
    if (FCur >= 0 && FCur < int(FView.size()))
        return FView[size_t(FCur)]->Values[size_t(F.FFieldNo)];
    return QVariant();
}

// During calculation only non-data fields may be set, and they go straight into the record being
// calculated without events or validation. Otherwise the dataset must be editing or inserting and
// the field must be a writable data field.
void TDataSet::SetFieldRaw(TField& F, const QVariant& v)
{
    if (FCalcRecord) {
        if (F.FieldKind() == fkData)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(F.FieldName()));
        FCalcRecord->Values[size_t(F.FFieldNo)] = v;
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (F.ReadOnly() || F.FieldKind() != fkData)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(F.FieldName()));
    // Makes sure the buffer has a slot for this field number.
    if (F.FFieldNo >= int(FEditValues.size()))
        FEditValues.resize(size_t(FFields.Count()));
    if (F.OnValidate) {
        // The handler sees the new value; a raise keeps the old one.
        QVariant old = FEditValues[size_t(F.FFieldNo)];
        FEditValues[size_t(F.FFieldNo)] = v;
        try {
            F.OnValidate(&F);
        } catch (...) {
            FEditValues[size_t(F.FFieldNo)] = old;
            throw;
        }
    } else {
        FEditValues[size_t(F.FFieldNo)] = v;
    }
    FModified = true;
    // The calculated and lookup fields follow the record being edited at
    // once, before anyone hears of the change: a lookup field shows the row
    // its key now names, not the one it named as the edit began.
    if (F.FieldKind() == fkData && HasCalcFields())
        CalculateEditValues();
    if (F.OnChange)
        F.OnChange(&F);
    // The field's address travels as the event's info, so links can tell which field changed.
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&F));
}

// Calculates on a copy, so OnCalcFields sees the edited values, then copies back only the non-data
// fields, leaving edited data values untouched.
void TDataSet::CalculateEditValues()
{
    FEditValues.resize(size_t(FFields.Count()));
    TDataRecord r;
    r.Values = FEditValues;
    CalculateRecord(r);
    for (int i = 0; i < FFields.Count(); ++i)
        if (FFields[i]->FieldKind() != fkData)
            FEditValues[size_t(FFields[i]->FFieldNo)] = r.Values[size_t(FFields[i]->FFieldNo)];
}

// ---- navigation ----

void TDataSet::DoBeforeScroll() { Fire(BeforeScroll, this); }
void TDataSet::DoAfterScroll() { Fire(AfterScroll, this); }

// A one-row move is announced as a scroll of that distance, and any other move as a whole change;
// the override is cleared so reads see the new row.
void TDataSet::ScrollTo(int Position)
{
    const int old = FCur;
    FCur = Position;
    FOverride = -1;
    const int d = FCur - old;
    if (d == 1 || d == -1)
        DataEvent(deDataSetScroll, d);
    else
        DataEvent(deDataSetChange);
}

void TDataSet::First()
{
    // Like every move, it first posts or cancels a pending edit.
    if (!Active())
        NotActive();
    CheckBrowseMode();
    DoBeforeScroll();
    ScrollTo(FView.empty() ? -1 : 0);
    FBof = true;
    FEof = FView.empty();
    DoAfterScroll();
}

void TDataSet::Last()
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    DoBeforeScroll();
    ScrollTo(int(FView.size()) - 1);
    FEof = true;
    FBof = FView.empty();
    DoAfterScroll();
}

// Clamps the move to the view's ends and returns the distance actually moved. Eof or Bof is set
// when the move reached the end, e.g. FCur 8 of 10 rows with Distance 5 targets 9, moves 1 and
// sets Eof. No scroll events fire when nothing moves.
int TDataSet::MoveBy(int Distance)
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    if (Distance == 0 || FView.empty()) {
        if (Distance > 0)
            FEof = true;
        if (Distance < 0)
            FBof = true;
        return 0;
    }
    const int target = std::clamp(FCur + Distance, 0, int(FView.size()) - 1);
    const int moved = target - FCur;
    if (moved == 0) {
        if (Distance > 0)
            FEof = true;
        else
            FBof = true;
        return 0;
    }
    DoBeforeScroll();
    ScrollTo(target);
    FBof = false;
    FEof = false;
    if (moved != Distance) {
        if (Distance > 0)
            FEof = true;
        else
            FBof = true;
    }
    DoAfterScroll();
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// 1-based; 0 with no current row and -1 while inserting.
int TDataSet::RecNo() const
{
    if (FState == dsInsert)
        return -1;
    return FCur < 0 ? 0 : FCur + 1;
}

// Out-of-range numbers clamp, so 0 goes to the first row and 99 of 10 rows to the last.
void TDataSet::SetRecNo(int v)
{
    if (!Active())
        NotActive();
    if (FView.empty())
        return;
    v = std::clamp(v, 1, int(FView.size()));
    if (v - 1 != FCur)
        MoveBy(v - 1 - FCur);
}

// Searches the view linearly in view order and makes the first match current; it returns false
// without moving when nothing matches.
bool TDataSet::Locate(const QString& KeyFields, const QVariantList& KeyValues, TLocateOptions Options)
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    const std::vector<TField*> fields = GetFieldList(KeyFields);
    std::vector<QVariant> wanted;
    // KeyValues.value gives an invalid QVariant, a null, past the list's end, so missing values
    // match only nulls.
    for (size_t i = 0; i < fields.size(); ++i)
        wanted.push_back(fields[i]->ToRaw(KeyValues.value(int(i))));
    const bool ci = Options & loCaseInsensitive;
    const bool partial = Options & loPartialKey;
    for (size_t pos = 0; pos < FView.size(); ++pos) {
        const auto& vals = FView[pos]->Values;
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            const TField& f = *fields[i];
            const QVariant& have = vals[size_t(f.FFieldNo)];
            // A partial key compares text and memo fields as prefixes, and only when both values
            // are non-null; every other case compares in full with CompareRaw.
            if (partial && (IsStringType(f.DataType()) || f.DataType() == ftMemo || f.DataType() == ftWideMemo) &&
                wanted[i].isValid() && have.isValid())
                match = have.toString().startsWith(wanted[i].toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                match = f.CompareRaw(have, wanted[i], ci) == 0;
        }
        if (match) {
            DoBeforeScroll();
            ScrollTo(int(pos));
            FBof = FEof = false;
            DoAfterScroll();
            return true;
        }
    }
    return false;
}

// Finds a row like Locate but never moves the cursor, does not check Active and does not end an
// edit; it returns null when nothing matches.
QVariant TDataSet::Lookup(const QString& KeyFields, const QVariantList& KeyValues, const QString& ResultField)
{
    const std::vector<TField*> fields = GetFieldList(KeyFields);
    TField* result = FieldByName(ResultField);
    for (size_t pos = 0; pos < FView.size(); ++pos) {
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i)
            match = fields[i]->CompareRaw(FView[pos]->Values[size_t(fields[i]->FFieldNo)], fields[i]->ToRaw(KeyValues.value(int(i)))) == 0;
        if (match) {
            const int saved = FOverride;
            // For the read of the result field only, FOverride makes the matched row the one field
            // reads see.
            FOverride = int(pos);
            QVariant v = result->AsVariant();
            FOverride = saved;
            return v;
        }
    }
    return QVariant();
}

// ---- bookmarks ----

QVariantList TDataSet::KeyOf(const TDataRecord& R) const
{
    // An unknown key field name gives null in its slot, keeping the list aligned with FKeyFields.
    QVariantList key;
    for (const QString& n : SplitNames(FKeyFields)) {
        TField* f = FindField(n);
        key << (f ? R.Values[size_t(f->FFieldNo)] : QVariant());
    }
    return key;
}

// Empty with no current row or during insert; otherwise holds the record's serial, key values and
// 1-based position.
TBookmark TDataSet::GetBookmark() const
{
    TBookmark b;
    if (FCur < 0 || FCur >= int(FView.size()) || FState == dsInsert)
        return b;
    b.Serial = FView[size_t(FCur)]->Serial;
    b.Key = KeyOf(*FView[size_t(FCur)]);
    b.RecNo = FCur + 1;
    return b;
}

// Tries the cheapest match first: the saved position if the same record still sits there, then the
// serial anywhere in the view, then the key values. Returns -1 when nothing is found.
int TDataSet::ResolveBookmark(const TBookmark& B) const
{
    if (B.IsEmpty())
        return -1;
    if (B.RecNo >= 1 && B.RecNo <= int(FView.size()) && FView[size_t(B.RecNo - 1)]->Serial == B.Serial)
        return B.RecNo - 1;
    for (size_t i = 0; i < FView.size(); ++i)
        if (FView[i]->Serial == B.Serial)
            return int(i);
    // An all-null key would match any row whose key is all null, so it matches nothing.
    bool anyKey = false;
    for (const QVariant& k : B.Key)
        anyKey = anyKey || k.isValid();
    if (!anyKey)
        return -1;
    for (size_t i = 0; i < FView.size(); ++i)
        if (KeyOf(*FView[i]) == B.Key)
            return int(i);
    return -1;
}

bool TDataSet::BookmarkValid(const TBookmark& B) const
{
    return Active() && ResolveBookmark(B) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& B)
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    const int pos = ResolveBookmark(B);
    if (pos < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    DoBeforeScroll();
    ScrollTo(pos);
    FBof = FEof = false;
    DoAfterScroll();
}

// A bookmark that no longer resolves sorts after every other one, and two such bookmarks tie.
int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const
{
    int a = ResolveBookmark(A), b = ResolveBookmark(B);
    if (a < 0)
        a = INT32_MAX;
    if (b < 0)
        b = INT32_MAX;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// ---- editing ----

void TDataSet::SetState(TDataSetState v)
{
    // Each real state change clears FModified and is announced; setting the same state again does
    // neither.
    if (FState == v)
        return;
    FState = v;
    FModified = false;
    DataEvent(deUpdateState);
}

// Edit copies the current row into the buffer, which needs a valid FCur; insert starts from nulls
// and remembers the view position the new row will take.
void TDataSet::StartEdit(TDataSetState NewState, int InsertAt)
{
    if (NewState == dsEdit) {
        FEditValues = FView[size_t(FCur)]->Values;
    } else {
        FEditValues.assign(size_t(FFields.Count()), QVariant());
        FInsertAt = InsertAt;
    }
    FOverride = -1;
    SetState(NewState);
}

// Does nothing when already editing; with no rows, Edit becomes Insert.
void TDataSet::Edit()
{
    if (!Active())
        NotActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckUpdateKind(ukModify);
    if (FView.empty()) {
        Insert();
        return;
    }
    Fire(BeforeEdit, this);
    StartEdit(dsEdit, -1);
    DataEvent(deRecordChange);
    Fire(AfterEdit, this);
}

void TDataSet::Insert()
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    CheckUpdateKind(ukInsert);
    Fire(BeforeInsert, this);
    DoBeforeScroll();
    // Insert places the new row at the current position, before the current row, and Append places
    // it after the last row.
    StartEdit(dsInsert, std::max(FCur, 0));
    Fire(OnNewRecord, this);
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new row
    // nobody touched.
    FModified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert, this);
    DoAfterScroll();
}

void TDataSet::Append()
{
    if (!Active())
        NotActive();
    CheckBrowseMode();
    CheckUpdateKind(ukInsert);
    Fire(BeforeInsert, this);
    DoBeforeScroll();
    StartEdit(dsInsert, int(FView.size()));
    Fire(OnNewRecord, this);
    FModified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert, this);
    DoAfterScroll();
}

// Kind is not looked at; every change is refused while CanModify is false.
void TDataSet::CheckUpdateKind(TUpdateKind Kind) const
{
    (void)Kind;
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// Gives links the chance to write pending input into fields before a post.
void TDataSet::UpdateRecord()
{
    if (FState == dsEdit || FState == dsInsert)
        DataEvent(deUpdateRecord);
}

// Checks the required data fields, then hands the row to InternalPost, with nullptr for a new row
// or the stored record for an edit, before anything in the dataset changes, so a throw there
// leaves the edit open. The view is then marked out of order and the key index stale, because
// values changed.
void TDataSet::Post()
{
    if (!Active())
        NotActive();
    UpdateRecord();
    // Checked after UpdateRecord, since a handler of that event may have ended the edit.
    if (FState != dsEdit && FState != dsInsert)
        return;
    Fire(BeforePost, this);
    for (int i = 0; i < FFields.Count(); ++i) {
        TField* f = FFields[i];
        if (f->Required() && f->FieldKind() == fkData && !FEditValues[size_t(f->FFieldNo)].isValid())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
    }
    if (FState == dsInsert) {
        TDataRecord fresh;
        fresh.Serial = FNextSerial++;
        fresh.Values = FEditValues;
        InternalPost(fresh, nullptr);
        if (HasCalcFields())
            CalculateRecord(fresh);
        auto rec = std::make_unique<TDataRecord>(std::move(fresh));
        TDataRecord* p = rec.get();
        FRecords.push_back(std::move(rec));
        // Clamped to the view's current size; an edited row stays where it is, and an inserted one
        // becomes current.
        const int at = std::clamp(FInsertAt, 0, int(FView.size()));
        FView.insert(FView.begin() + at, p);
        FCur = at;
    } else {
        TDataRecord* cur = FView[size_t(FCur)];
        TDataRecord changed;
        changed.Serial = cur->Serial;
        changed.Values = FEditValues;
        InternalPost(changed, cur);
        if (HasCalcFields())
            CalculateRecord(changed);
        cur->Values = std::move(changed.Values);
    }
    FEditValues.clear();
    FInsertAt = -1;
    FBof = FEof = false;
    FViewInOrder = false;
    FKeyIndexValid = false;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Fire(AfterPost, this);
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    Fire(BeforeCancel, this);
    const bool wasInsert = FState == dsInsert;
    FEditValues.clear();
    FInsertAt = -1;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Fire(AfterCancel, this);
    // After an insert the cursor returns to the row it was on, which matches the BeforeScroll that
    // Insert fired.
    if (wasInsert)
        DoAfterScroll();
}

// While inserting, Delete cancels the insert. Otherwise the cursor keeps its position, which now
// holds the next row, or steps back to the new last row when the last one went.
void TDataSet::Delete()
{
    if (!Active())
        NotActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FView.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckUpdateKind(ukDelete);
    Fire(BeforeDelete, this);
    DoBeforeScroll();
    TDataRecord* cur = FView[size_t(FCur)];
    // Runs before anything is removed, so a throw leaves the row in place.
    InternalDelete(*cur);
    FKeyIndexValid = false;
    FView.erase(FView.begin() + FCur);
    for (auto it = FRecords.begin(); it != FRecords.end(); ++it)
        if (it->get() == cur) {
            FRecords.erase(it);
            break;
        }
    FEditValues.clear();
    // Erasing the last row leaves FCur at -1 when the view is now empty.
    if (FCur >= int(FView.size()))
        FCur = int(FView.size()) - 1;
    FEof = FView.empty();
    FBof = FCur <= 0;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Fire(AfterDelete, this);
    DoAfterScroll();
}

// Ends a pending edit before any move or reorder.
void TDataSet::CheckBrowseMode()
{
    if (!Active())
        NotActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        UpdateRecord();
        // An edit is always posted, but an insert only when something was changed; an untouched
        // new row is cancelled.
        if (FModified || FState == dsEdit)
            Post();
        else
            Cancel();
    }
}

// ---- controls ----

void TDataSet::DisableControls()
{
    // Nested calls count up; only the outermost one resets the record of state changes. Events
    // still go out while disabled.
    if (FDisableCount++ == 0)
        FStateChangedWhileDisabled = false;
}

// Extra calls are ignored. The last one re-announces the state if it changed meanwhile, then sends
// a full change.
void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0) {
        if (FStateChangedWhileDisabled)
            DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::AddDataSource(TDataSource* S)
{
    if (std::find(FDataSources.begin(), FDataSources.end(), S) == FDataSources.end())
        FDataSources.push_back(S);
}

void TDataSet::RemoveDataSource(TDataSource* S)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), S), FDataSources.end());
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info)
{
    if (FDisableCount > 0 && Event == deUpdateState)
        FStateChangedWhileDisabled = true;
    // Sends through a copy, so a link's handler may add or remove links without disturbing the
    // loop.
    auto sources = FDataSources;
    for (TDataSource* s : sources)
        s->DataEvent(Event, Info);
}

// ---- filter and index ----

void TDataSet::SetFilter(const QString& v)
{
    // When filtered and open, the new text is compiled before anything is stored, so a compile
    // error keeps the old filter. Blank text gives no predicate, so only OnFilterRecord, if set,
    // still filters.
    if (FFilter == v)
        return;
    if (FFiltered && Active()) {
        CheckBrowseMode();
        TRecordPredicate p;
        if (!v.trimmed().isEmpty() && FilterCompiler())
            p = FilterCompiler()(*this, v, FFilterOptions);
        FFilter = v;
        FFilterPredicate = std::move(p);
        RebuildView(true);
        DataEvent(deDataSetChange);
    } else {
        FFilter = v;
        FFilterPredicate = nullptr;
    }
}

void TDataSet::SetFiltered(bool v)
{
    if (FFiltered == v)
        return;
    if (Active())
        CheckBrowseMode();
    // The new predicate is compiled before FFiltered changes, so a compile error leaves FFiltered
    // as it was.
    FFilterPredicate = nullptr;
    if (v && !FFilter.trimmed().isEmpty() && FilterCompiler())
        FFilterPredicate = FilterCompiler()(*this, FFilter, FFilterOptions);
    FFiltered = v;
    if (Active()) {
        RebuildView(true);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::SetFilterOptions(TFilterOptions v)
{
    if (FFilterOptions == v)
        return;
    FFilterOptions = v;
    if (FFiltered) {
        const QString f = FFilter;
        // Clearing the text first defeats SetFilter's same-text check, so the filter is compiled
        // again with the new options.
        FFilter.clear();
        SetFilter(f);
    }
}

void TDataSet::AddIndex(const QString& Name, const QString& Fields, const QString& DescFields, bool CaseInsensitive)
{
    // A name already defined, matched ignoring case, replaces that definition.
    for (auto& d : FIndexDefs)
        if (SameTextName(d.Name, Name)) {
            d = TIndexDef{Name, Fields, DescFields, CaseInsensitive};
            return;
        }
    FIndexDefs.push_back(TIndexDef{Name, Fields, DescFields, CaseInsensitive});
}

void TDataSet::SetIndexName(const QString& v)
{
    // An unknown name throws before anything changes; an empty name drops the named index.
    if (!v.isEmpty()) {
        bool found = false;
        for (auto& d : FIndexDefs)
            found = found || SameTextName(d.Name, v);
        if (!found)
            throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(v));
    }
    if (Active())
        CheckBrowseMode();
    FIndexName = v;
    // A named index and a field list exclude each other; choosing one clears the other.
    FIndexFieldNames.clear();
    if (Active()) {
        RebuildView(true);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::SetIndexFieldNames(const QString& v)
{
    if (Active())
        CheckBrowseMode();
    FIndexFieldNames = v;
    FIndexName.clear();
    if (Active()) {
        RebuildView(true);
        DataEvent(deDataSetChange);
    }
}

bool TDataSet::SameTextName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

TDataSet::TViewOrder TDataSet::ViewOrder() const
{
    TViewOrder order;
    TIndexDef def;
    // IndexName wins over IndexFieldNames, and there is no order when neither is set. A name with
    // no matching definition leaves def empty, which also gives no order.
    if (!FIndexName.isEmpty()) {
        for (auto& d : FIndexDefs)
            if (SameTextName(d.Name, FIndexName))
                def = d;
    } else if (!FIndexFieldNames.isEmpty()) {
        def.Fields = FIndexFieldNames;
    } else {
        return order;
    }
    const QStringList descNames = SplitNames(def.DescFields);
    for (const QString& n : SplitNames(def.Fields)) {
        TField* f = FindField(n);
        if (!f)
            continue;
        order.Fields.push_back(f);
        bool d = false;
        for (const QString& dn : descNames)
            d = d || SameTextName(dn, n);
        order.Desc.push_back(d);
    }
    order.CaseInsensitive = def.CaseInsensitive;
    // Fields 2 ascending and 0 descending start the signature with 2a0d; the case setting and
    // comparator generation follow, so changing any of them changes it.
    for (size_t i = 0; i < order.Fields.size(); ++i)
        order.Signature += QString::number(order.Fields[i]->FieldNo()) + (order.Desc[i] ? u'd' : u'a');
    order.Signature += QStringLiteral("%1/%2").arg(def.CaseInsensitive).arg(ComparatorGeneration());
    return order;
}

void TDataSet::ApplyIndex()
{
    // The signature is recorded even with no order, so RefreshRows can later tell whether the
    // order changed. The stable sort keeps tying rows in FRecords order.
    const TViewOrder order = ViewOrder();
    FViewOrderSignature = order.Signature;
    if (order.Fields.empty())
        return;
    std::stable_sort(FView.begin(), FView.end(),
                     [&](const TDataRecord* a, const TDataRecord* b) { return order.Compare(a, b) < 0; });
}

bool TDataSet::Filtering() const
{
    // Filtering is in effect only with a compiled predicate or an OnFilterRecord handler, not
    // merely with Filtered set.
    return FFiltered && (FFilterPredicate || OnFilterRecord);
}

// Takes the given rows out of the view and puts each back by binary search, which relies on the
// rest of the view being sorted by the current order. Rows not yet in the view, such as new
// records, are simply inserted.
void TDataSet::PlaceRows(const std::vector<TDataRecord*>& Rows)
{
    std::vector<TDataRecord*> rows = Rows;
    // Sorted by address, and only so duplicates can be removed and the erase below can
    // binary-search.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(FView, [&](TDataRecord* r) { return std::binary_search(rows.begin(), rows.end(), r); });
    // The stable sort keeps tying rows in the order they came in, which is
    // the order of their serials.
    const TViewOrder order = ViewOrder();
    auto before = [&](const TDataRecord* a, const TDataRecord* b) {
        const int c = order.Compare(a, b);
        return c != 0 ? c < 0 : a->Serial < b->Serial;
    };
    for (TDataRecord* r : rows)
        FView.insert(std::lower_bound(FView.begin(), FView.end(), r, before), r);
}

QHash<QString, TDataRecord*>& TDataSet::KeyIndex(const std::vector<TField*>& Keys)
{
    // The cached map is reused unless it is stale or the key field list text has changed;
    // RefreshRows edits the returned map in place.
    if (FKeyIndexValid && FKeyIndexFields == FKeyFields)
        return FKeyIndex;
    FKeyIndex.clear();
    FKeyIndex.reserve(int(FRecords.size()));
    // Records with equal key text overwrite each other, so the last one in FRecords wins.
    for (auto& r : FRecords)
        FKeyIndex.insert(KeyText(Keys, r->Values), r.get());
    FKeyIndexFields = FKeyFields;
    return FKeyIndex;
}

void TDataSet::RebuildView(bool KeepCurrent)
{
    // Without KeepCurrent the caller places the cursor itself.
    const TDataRecord* cur = (KeepCurrent && FCur >= 0 && FCur < int(FView.size())) ? FView[size_t(FCur)] : nullptr;
    FView.clear();
    FView.reserve(FRecords.size());
    const bool filtering = Filtering();
    for (auto& r : FRecords) {
        if (filtering) {
            // Field reads inside the test see the candidate row.
            FView.push_back(r.get());
            const int saved = FOverride;
            // The candidate is pushed first so FOverride can point at it, and it is popped again
            // when rejected.
            FOverride = int(FView.size()) - 1;
            bool accept = true;
            try {
                if (FFilterPredicate)
                    accept = FFilterPredicate(*this);
                if (accept && OnFilterRecord)
                    OnFilterRecord(this, accept);
            } catch (...) {
                FOverride = saved;
                throw;
            }
            FOverride = saved;
            if (!accept)
                FView.pop_back();
        } else {
            FView.push_back(r.get());
        }
    }
    ApplyIndex();
    FViewInOrder = true;
    if (KeepCurrent) {
        // The cursor follows its record, or goes to the first row when that record is no longer in
        // the view.
        const int pos = cur ? FindPositionOf(cur) : -1;
        FCur = pos >= 0 ? pos : (FView.empty() ? -1 : 0);
        FBof = FCur <= 0;
        FEof = FView.empty();
    }
}

// A linear search by pointer; -1 when the record is not in the view.
int TDataSet::FindPositionOf(const TDataRecord* R) const
{
    for (size_t i = 0; i < FView.size(); ++i)
        if (FView[i] == R)
            return int(i);
    return -1;
}
