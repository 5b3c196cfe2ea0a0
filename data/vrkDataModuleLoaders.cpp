// The loaders of the entity mirrors and the client row's write-back. Each
// loader is one unit of work on fbTransactionDefaultFD with the shared query
// fbQueryDefaultFD; a missing row resets the mirror to its empty values.
//
// A loader is its mirror's table of fields (data/vrkEntityFields.def) and
// where the row is (its TRowSource below): the statement, the reads, the
// reset and the write-back are made from them by the one path here.

#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"

#include "core/vrkDoMessage.h"
#include "resources/ProgramTexts.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace vrkField;

// Where a mirror's row is read from.
struct TRowSource {
    // The loader's name in its log texts.
    const char* Method;
    // The tables of the statement, with their aliases.
    const char* From;
    // The key column: the statement's parameter takes its name and the id.
    // None: Where alone finds the row.
    const char* Key = nullptr;
    // A further condition, joining the tables or naming the row.
    const char* Where = nullptr;
    // The alias of the columns read as they are.
    const char* Alias = "A";
    // The columns read from elsewhere: column, its expression.
    std::vector<std::pair<const char*, const char*>> Columns = {};
    // The statement, made on the first read.
    mutable QString Statement = {};
};

template <class Rule, class... Rules>
constexpr bool IsOneOf = (std::is_same_v<Rule, Rules> || ...);

// Calls Do(field) for each field (a vrkField::TField) of E whose rule is one
// of Rules, in the table's order.
template <class... Rules, class E, class Act>
void EachOf(const E*, Act&& Do)
{
    E::EachField([&](const auto& field) {
        if constexpr (IsOneOf<typename std::decay_t<decltype(field)>::Rule, Rules...>)
            Do(field);
    });
}

template <class F>
QString ColumnOf(const F& Field)
{
    return QString::fromLatin1(Field.Column);
}

// The field's column of the row under its rule. (An optional date or money
// column reads null as zero.)
template <class F>
auto ReadColumn(const F& Field, TDataSet& D)
{
    using T = typename F::Type;
    constexpr bool req = std::is_same_v<typename F::Rule, Req>;
    const QString c = ColumnOf(Field);
    if constexpr (std::is_same_v<T, int64_t>)
        return req ? ReqId(D, c) : NullId(D, c, Field.Empty);
    else if constexpr (std::is_same_v<T, int>)
        return req ? ReqInt(D, c) : NullInt(D, c, Field.Empty);
    else if constexpr (std::is_same_v<T, QString>)
        return req ? ReqStr(D, c) : NullStr(D, c, Field.Empty);
    else if constexpr (std::is_same_v<T, TDateTime>)
        return req ? ReqDateTime(D, c) : NullDateTime(D, c);
    else if constexpr (std::is_same_v<T, float>) {
        static_assert(!req, "a required float column has no reader");
        return NullSingle(D, c, Field.Empty);
    } else {
        static_assert(std::is_same_v<T, Currency> && !req, "a column type without a reader");
        return NullMoney(D, c);
    }
}

// A field written back as an input parameter.
template <class T>
void SetParam(TParam& P, const T& Value)
{
    if constexpr (std::is_same_v<T, int64_t>) {
        P.SetAsLargeInt(Value);
    } else {
        static_assert(std::is_same_v<T, QString>, "a field type the write-back does not bind");
        P.SetAsString(Value);
    }
}

// The expression a column is read from.
QString ColumnSource(const TRowSource& S, const QString& Column)
{
    for (const auto& [column, expression] : S.Columns)
        if (Column == QLatin1String(column))
            return QString::fromUtf8(expression);
    return QString::fromLatin1(S.Alias) + QLatin1Char('.') + Column;
}

// The statement of the row: the table's columns, each from its source.
template <class E>
QString RowStatement(const TRowSource& S)
{
    QStringList columns;
    EachOf<Req, Opt>(static_cast<E*>(nullptr), [&](const auto& field) {
        const QString column = ColumnOf(field);
        const QString source = ColumnSource(S, column);
        columns << (source.endsWith(QLatin1Char('.') + column) ? source : source + QLatin1Char(' ') + column);
    });
    QStringList where;
    if (S.Where)
        where << QString::fromUtf8(S.Where);
    if (S.Key)
        where << ColumnSource(S, QString::fromLatin1(S.Key)) + QStringLiteral(" = :") + QString::fromLatin1(S.Key);
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
           QString::fromUtf8(S.From) + QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
}

// The row's fields (or the counters) set to their empty values.
template <class... Rules, class E>
void EmptyFields(E& Mirror)
{
    EachOf<Rules...>(&Mirror, [&](const auto& field) { (Mirror.*field.Set)(field.Empty); });
}

// Reads the row of id into Mirror with the shared query Shared, in its
// transaction; false, Mirror as it was, when there is no such row.
template <class E>
bool ReadRow(TFbQuery& Shared, const TRowSource& S, E& Mirror, int64_t id)
{
    if (S.Statement.isEmpty())
        S.Statement = RowStatement<E>(S);
    TFbQuery& q = SetStatement(Shared, {S.Statement});
    if (S.Key)
        q.ParamByName(QString::fromLatin1(S.Key)).SetAsLargeInt(id);
    q.Open();
    const bool found = !q.IsEmpty();
    if (found)
        EachOf<Req, Opt>(&Mirror, [&](const auto& field) { (Mirror.*field.Set)(ReadColumn(field, q)); });
    q.Close();
    return found;
}

// The row of id into Mirror, or its empty values when there is none.
template <class E>
void ReadOrEmpty(TFbQuery& Shared, const TRowSource& S, E& Mirror, int64_t id)
{
    if (!ReadRow(Shared, S, Mirror, id))
        EmptyFields<Req, Opt>(Mirror);
}

// A loader: the row of id into the mirror of its role, one unit of work. A
// loader only reads: its transaction starts read-only (the client row's
// loader leaves the mode to the transaction).
template <class E>
void LoadRow(TDataModule1& M, const TRowSource& S, E* const& Mirror, int64_t id, bool ReadOnly = true)
{
    CreateEntityGlobals();
    TDbMethodOptions o;
    o.ReadOnly = ReadOnly;
    o.OnlyReads = true;
    RunDbMethod(QString::fromLatin1(S.Method), *M.fbTransactionDefaultFD,
                [&] { ReadOrEmpty(*M.fbQueryDefaultFD, S, *Mirror, id); }, o);
}

// ---- where each mirror's row is ----

const TRowSource ClientRow{.Method = "getClientData", .From = "VRK_CLIENT A", .Where = "A.IN_USE = 'K'"};
const TRowSource SeriesRow{.Method = "getEventSeriesData", .From = "VRK_EVENT_SERIES A", .Key = "EVENT_SERIES_ID"};
const TRowSource SeasonRow{
    .Method = "getEventSeriesSeasonData", .From = "VRK_EVENT_SERIES_SEASON A", .Key = "EVENT_SERIES_SEASON_ID"};
const TRowSource EventRow{.Method = "selectVrkEvent", .From = "VRK_EVENT A", .Key = "EVENT_ID"};
const TRowSource PersonRow{
    .Method = "getPersonData",
    .From = "VRK_PERSON A left outer join VRK_CLUB B on (B.CLUB_ID = A.CLUB_ID)",
    .Key = "PERSON_ID",
    .Columns = {{"PERSON_CLUB", "A.PERSON_NAME || case when B.CLUB_NAME is null then '' else ', ' || B.CLUB_NAME end"},
                {"CLUB_NAME", "B.CLUB_NAME"}}};
const TRowSource ClubRow{.Method = "getClubData", .From = "VRK_CLUB A", .Key = "CLUB_ID"};
const TRowSource SpecialCcRow{.Method = "getSpecialCcData", .From = "VRK_SPECIAL_CC A", .Key = "CHIP_ID"};
const TRowSource ClassRow{.Method = "getClassData", .From = "VRK_CLASS A", .Key = "CLASS_ID"};
// The class-course's own columns and its course's.
const TRowSource ClassCourseRow{
    .Method = "getClassCourseData",
    .From = "VRK_COURSE B, VRK_CLASS_COURSE A",
    .Key = "CLASS_COURSE_ID",
    .Where = "B.COURSE_ID = A.COURSE_ID",
    .Alias = "B",
    .Columns = {{"CLASS_COURSE_ID", "A.CLASS_COURSE_ID"},
                {"CLASS_ID", "A.CLASS_ID"},
                {"COURSE_NAME_TXT", "B.COURSE_NAME || ' ' || case when B.COURSE_LENGTH = 0 then '' else '(' || "
                                    "cast(B.COURSE_LENGTH / cast(1000 as numeric(8,1)) as varchar(10)) || ')' end"}}};
const TRowSource RunRow{.Method = "getResultsClassData", .From = "VRK_RESULTS_CLASS A", .Key = "RESULTS_CLASS_ID"};

// One step of an event loader, logged as the event loaders' failures are:
// the step's own line, then the loader's. False when it failed.
bool RunEventStep(const QString& LoaderName, const QString& Step, TFbTransaction& Transaction,
                  const std::function<void()>& Body)
{
    QString failure;
    TDbMethodOptions opt;
    opt.LogStyle = TDbLogStyle::Others;
    opt.MessagePrefix = txt::DbException + QLatin1Char(' ');
    opt.ErrorMessage = &failure;
    // (read after every card read: no header page written at its start)
    opt.ReadOnly = true;
    if (RunDbMethod(LoaderName + QLatin1Char('.') + Step, Transaction, Body, opt).isEmpty())
        return true;
    do_message(false, DbMethodLogText(LoaderName, failure, TDbLogStyle::Others), MSG_ERROR);
    return false;
}

}  // namespace

void TDataModule1::getClientData() { LoadRow(*this, ClientRow, Client, 0, false); }
void TDataModule1::getEventSeriesData(int64_t id) { LoadRow(*this, SeriesRow, eventSeries, id); }
void TDataModule1::getEventSeriesSeasonData(int64_t id) { LoadRow(*this, SeasonRow, eventSeriesSeason, id); }
void TDataModule1::getPersonData(int64_t id) { LoadRow(*this, PersonRow, person, id); }
void TDataModule1::getClubData(int64_t id) { LoadRow(*this, ClubRow, club, id); }
void TDataModule1::getSpecialCcData(int64_t id) { LoadRow(*this, SpecialCcRow, specialCc, id); }
void TDataModule1::getClassData(int64_t id) { LoadRow(*this, ClassRow, event_class, id); }
void TDataModule1::getClassCourseData(int64_t id) { LoadRow(*this, ClassCourseRow, classCourse, id); }
void TDataModule1::getResultsClassData(int64_t id) { LoadRow(*this, RunRow, resultsClass, id); }

void TDataModule1::ReadResultsClassRow(TFbQuery& Shared, int64_t id)
{
    CreateEntityGlobals();
    ReadOrEmpty(Shared, RunRow, *resultsClass, id);
}

// ---- events: the row, then the counters, each a unit of work ----

bool TDataModule1::LoadEventRow(const QString& LoaderName, int64_t id, bool IntoProcessed)
{
    TEvent& e = IntoProcessed ? *processedEvent : *event;
    return RunEventStep(LoaderName, QString::fromLatin1(EventRow.Method), *fbTransactionDefaultFD, [&] {
        // The processed event keeps what it had; only its counters follow.
        if (!ReadRow(*fbQueryDefaultFD, EventRow, e, id) && !IntoProcessed)
            EmptyFields<Req, Opt>(e);
    });
}

void TDataModule1::LoadEventStats(const QString& LoaderName, int64_t id, bool IntoProcessed)
{
    TEvent& e = IntoProcessed ? *processedEvent : *event;
    EmptyFields<Counted>(e);
    RunEventStep(LoaderName, QStringLiteral("getEventStats"), *fbTransactionDefaultFD, [&] {
        TFbStoredProc& p = *fbProcEvent_GetEventStats;
        p.ParamByName(QStringLiteral("IN_EVENT_ID")).SetAsLargeInt(id);
        SetLanguage(p);
        p.ExecProc();
        EachOf<Counted>(&e, [&](const auto& field) { (e.*field.Set)(NullInt(p.ParamByName(ColumnOf(field)))); });
    });
}

void TDataModule1::getEventData(int64_t id)
{
    CreateEntityGlobals();
    if (LoadEventRow(QStringLiteral("getEventData"), id, false))
        LoadEventStats(QStringLiteral("getEventData"), id, false);
}

void TDataModule1::getProcessedEventData(int64_t id)
{
    CreateEntityGlobals();
    if (LoadEventRow(QStringLiteral("getProcessedEventData"), id, true))
        LoadEventStats(QStringLiteral("getProcessedEventData"), id, true);
}

// ---- the client row's write-back ----

void TClient::updateDB()
{
    TDataModule1& dm = *DataModule1;
    TFbTransaction& t = *dm.fbTrUpdateCallFD;
    try {
        if (!t.Active())
            t.StartTransaction();
        TFbStoredProc& p = *dm.fbProcUpdateClientFD;
        // The row's key goes in as IN_CLIENT, every other field as IN_ and
        // its column.
        bool key = true;
        EachOf<Req, Opt, Written>(this, [&](const auto& field) {
            const QString param = key ? QStringLiteral("IN_CLIENT") : QStringLiteral("IN_") + ColumnOf(field);
            SetParam(p.ParamByName(param), (this->*field.Get)());
            key = false;
        });
        p.ExecProc();
        t.Commit();
    } catch (const std::exception& e) {
        const QString engineText = ExceptionMessage(e);
        dm.NoteFailure(engineText);
        do_message(true, QStringLiteral("(TClient.updateDB) ") + txt::DbException + QLatin1Char(' ') + engineText, MSG_ERROR);
        if (t.Active()) {
            try {
                t.Rollback();
            } catch (...) {
            }
        }
    }
}
