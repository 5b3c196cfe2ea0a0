// The datasets of the data module: their statements, parameters, keys,
// write permissions, update statements and transactions.

#include "data/vrkDataModule.h"

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The results grid's query: the columns its statement leaves empty are
// filled into each row as the rows arrive (at every open and requery).
class TResultsGridQuery : public TFbQuery {
public:
    using TFbQuery::TFbQuery;
    // Set once by CreateResultsGrid to fill every held record in place. While it is empty, opening
    // and FillAllRows leave the rows exactly as the statement returned them.
    std::function<void(std::vector<std::unique_ptr<TDataRecord>>& Rows)> FillRows;
    // The rows held are filled again (what they are filled from changed).
    void FillAllRows()
    {
        // An empty std::function would throw std::bad_function_call if called, so a query that has
        // no filler skips filling instead.
        if (FillRows)
            FillRows(FRecords);
    }

protected:
    // The base open reads the rows into FRecords first, and only then are they filled. Doing it
    // the other way round would leave the statement's null placeholder columns empty in the grid.
    void InternalOpen() override
    {
        TFbQuery::InternalOpen();
        FillAllRows();
    }
};

// Each piece is decoded as UTF-8 and the pieces are joined with '\n', with no newline after the
// last one. For example, Lines({"select *", "from t"}) gives "select *\nfrom t", and an empty list
// gives an empty string.
QString Lines(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r.join(QLatin1Char('\n'));
}

// Each column is bound to a parameter named :NEW_ plus the column name. For example, table T, Cols
// {A, B} and Returning {A} give "insert into T (A, B)\nvalues (:NEW_A, :NEW_B)\nreturning A". With
// an empty Returning the statement has no returning clause.
QString InsertSQL(const QString& Table, const QStringList& Cols, const QStringList& Returning = {})
{
    QStringList values;
    for (const QString& c : Cols)
        values << QStringLiteral(":NEW_") + c;
    QString sql = QStringLiteral("insert into %1 (%2)\nvalues (%3)")
                      .arg(Table, Cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    if (!Returning.isEmpty())
        sql += QStringLiteral("\nreturning ") + Returning.join(QStringLiteral(", "));
    return sql;
}

// Each listed column is set from its :NEW_ parameter, and the row is found by the key's :OLD_
// value. That way a row whose key was edited is still matched by the key as it was read.
QString ModifySQL(const QString& Table, const QStringList& Cols, const QString& Key, const QStringList& Returning = {})
{
    QStringList sets;
    for (const QString& c : Cols)
        sets << c + QStringLiteral(" = :NEW_") + c;
    // %3 appears twice, and arg() replaces both. For example, VRK_CLUB with key CLUB_ID ends in
    // "where CLUB_ID = :OLD_CLUB_ID".
    QString sql = QStringLiteral("update %1 set %2\nwhere %3 = :OLD_%3").arg(Table, sets.join(QStringLiteral(", ")), Key);
    if (!Returning.isEmpty())
        sql += QStringLiteral("\nreturning ") + Returning.join(QStringLiteral(", "));
    return sql;
}

// The row is matched on the key's value as read (:OLD_). For example, DeleteSQL("VRK_COURSE",
// "COURSE_ID") gives "delete from VRK_COURSE where COURSE_ID = :OLD_COURSE_ID".
QString DeleteSQL(const QString& Table, const QString& Key)
{
    return QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(Table, Key);
}

// Unlike the other three statements, the key parameter here has no OLD_ or NEW_ prefix. For
// example, FetchSQL("VRK_CLUB", "CLUB_ID") gives "select * from VRK_CLUB where CLUB_ID =
// :CLUB_ID".
QString FetchSQL(const QString& Table, const QString& Key)
{
    return QStringLiteral("select * from %1 where %2 = :%2").arg(Table, Key);
}

// Splits on single spaces and drops empty parts, so doubled, leading or trailing spaces add no
// empty column name. For example, "A  B " gives {A, B}.
QStringList Cols(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every column of the run, the placings included: what a dialog sets in the
// row is what is stored.
const QStringList RunColumns = Cols(
    "RESULTS_CLASS_ID EVENT_ID LEG_NUMBER START_NUMBER START_NUMBER_XTRA CONTROL_CARD VARIATION PERSON_ID CLUB_ID "
    "ENTRY_FEE TIME_SEC STATUS CREDIT_PENALTY_SEC CREDIT_PENALTY_NOTES TEAM_NUMBER INSERTED UPDATED START_TIME "
    "FINISH_TIME CLASS_COURSE_ID ORIGIN_CLIENT_ID ORIGIN_CLIENT_NAME RENTED_CHIP RESULT_STATUS FIXED_START_TIME "
    "REGISTERED_TIME START_PUNCH_TIME CHIP_STRING FIRST_RESULT_STATUS ONLINE1_CC_ID ONLINE1_TIME_SEC ONLINE1_POSITION "
    "ONLINE1_TIME_BEHIND ONLINE2_CC_ID ONLINE2_TIME_SEC ONLINE2_POSITION ONLINE2_TIME_BEHIND ONLINE3_CC_ID "
    "ONLINE3_TIME_SEC ONLINE3_POSITION ONLINE3_TIME_BEHIND PERSON_NAME CLUB_NAME CLUB_ABBR LOCATION_NAME REGION_NAME "
    "REGION_ABBR COUNTRY RESULT_NOTES ADDITIONAL_CLASS_ID SPORTID ADDITIONAL_CLASS_NOTES PAYMENT_TYPE "
    "PAYMENT_METHOD_ID PAYMENT_PRICE PAYMENT_INFO CHIP_BALANCE_OPTIONS_ID CHIP_BALANCE_PAID CHIP_BALANCE_INFO "
    "CHIP_BALANCE_ADD CHIP_BALANCE_BEFORE VALIDATED_CLASS_ID VALIDATED_CLASS_COURSE_ID FINISH_POSITION "
    "FINISH_REAL_POSITION TIME_BEHIND");

// These are the columns FDUpdateSQL2 writes to VRK_RESULTS_CLASS_ALL. The key RESULTS_CLASS_ALL_ID
// is among them, so inserts and modifies set the key column as well.
const QStringList RunCourseColumns = Cols(
    "RESULTS_CLASS_ALL_ID RESULTS_CLASS_ID CLASS_COURSE_ID TIME_SEC STATUS INSERTED UPDATED START_TIME FINISH_TIME "
    "FIXED_START_TIME REGISTERED_TIME START_PUNCH_TIME MISSING_CONTROLS MISSING_CONTROLS_COUNT COURSE_CONTROL_COUNT "
    "STATUS_REASON RESULT_NOTES CREDIT_PENALTY_TIME TIMES_CHANGED");

// These are the columns FDUpdateVRKCLUB inserts and modifies. It is built with TReturning::All, so
// the whole list also comes back in its returning clauses.
const QStringList ClubColumns = Cols(
    "CLUB_ID EVENT_SERIES_ID CLUB_NAME CLUB_ABBR LOCATION_NAME REGION_NAME REGION_ABBR COUNTRY WWW_ADDR "
    "SCORE_CALCULATION INSERTED UPDATED DO_SYNC DELETED");

// Used twice: as the columns of the unbound FDUpdateVRKPERSON, and, joined by ';', as the
// UpdateFields from which the person editor's statements are generated.
const QStringList PersonColumns = Cols(
    "PERSON_ID EVENT_SERIES_ID PERSON_NAME PERSON_SEX CLUB_ID CONTROL_CARD LICENSE COUNTRY WEB_SHOW INSERTED UPDATED "
    "DO_SYNC DELETED PRINT_RECEIPT WEB_SHOW_ASKED PHONE_NUMBER SPORT_ID NEW_PERSON_ID");

// Only VRK_COURSE's own columns. The class columns and the FINISH_CODE that the course editor's
// statement selects are not in this list, so FDUpdateVRKCOURSE does not write them.
const QStringList CourseColumns = Cols(
    "COURSE_ID EVENT_ID COURSE_NAME COURSE_LENGTH CLIMB NOTES CONTROLS_STRING DO_SYNC DELETED");

// These are the VRK_CONTROLS columns that FDUpdateVRKCONTROLS writes and returns.
const QStringList ControlColumns = Cols(
    "CONTROL_ID EVENT_ID CONTROL_CODE PUNCHING_UNIT1 PUNCHING_UNIT2 PUNCHING_UNIT3 PUNCHING_UNIT4 PUNCHING_UNIT5 "
    "ONLINE_CONTROL INSERTED UPDATED DO_SYNC MANDATORY_CONTROL");

// The event columns the trees show: the mirror's columns without the
// organiser id and the timestamps, the map scale a second time.
const char* const EventTreeColumns =
    "select a.event_id, a.event_series_season_id, a.event_name, a.event_name2, a.arena_name, a.map_name, a.map_year,\n"
    "       a.map_scale, a.arena_quidance, a.arena_link, a.arena_quidance_link, a.map_icon, a.notes, a.winsplits_url,\n"
    "       a.winsplits_number, a.winsplits_pwd, a.routegadget_url, a.xml_results_url, a.pdf_results, a.event_director,\n"
    "       a.event_director_tel, a.event_director_email, a.event_courses_head, a.event_courses_head_tel,\n"
    "       a.event_courses_head_email, a.event_courses_2, a.event_courses_2_tel, a.event_courses_2_email,\n"
    "       a.event_result_service, a.event_result_service_tel, a.event_result_service_email, a.event_result_service_2,\n"
    "       a.event_result_service_2_tel, a.event_result_service_2_email, a.event_other_organizers, a.event_date,\n"
    "       a.map_url, a.event_start_time, a.event_organizer_club, a.event_hosts, a.default_calc_scoring, a.map_lat,\n"
    "       a.map_long, a.finish_code, a.web_entries, a.map_scale map_scale_1";

// Like EventTreeColumns, these are only a select list with no trailing newline. Each tree dataset
// adds its own from, where and order by lines through Lines.
const char* const SeriesColumns =
    "select a.event_series_id, a.event_series_name, a.event_series_name2, a.www_addr, a.email, a.email2";
const char* const SeasonColumns =
    "select a.event_series_season_id, a.event_series_id, a.event_series_season_name, a.event_series_season_name2,\n"
    "       a.season_abbr, a.show_active";

// The columns of a run matched against a class-course (finish and check-in).
const char* const RunCourseSelect =
    "       C.CLASS_NAME, C2.COURSE_NAME, A.TIME_SEC, A.STATUS,\n"
    "       case when A.TIME_SEC = 0 then null else E_RESULTS_CLASS.HAE_AIKA(A.TIME_SEC) end TIME_STR,\n"
    "       A.START_TIME, A.FINISH_TIME, A.FIXED_START_TIME, A.REGISTERED_TIME, A.START_PUNCH_TIME,\n"
    "       A.MISSING_CONTROLS, A.MISSING_CONTROLS_COUNT, A.COURSE_CONTROL_COUNT, A.STATUS_REASON,\n"
    "       A.INSERTED, A.UPDATED, A.RESULT_NOTES, A.CREDIT_PENALTY_TIME, A.TIMES_CHANGED,\n"
    "       M.MESSAGE_TEXT STATUS_TXT,\n"
    "       case when C.ACTIVE_CLASS = 'K' then '' else\n"
    "         (select M2.MESSAGE_TEXT from VRK_MESSAGES M2\n"
    "          where M2.MESSAGE_NAME = 'class.active_class:' || C.ACTIVE_CLASS\n"
    "          and   M2.MESSAGE_LANGUAGE = :MESSAGE_LANGUAGE) end ACTIVE_CLASS_TXT\n";
// Spliced by CreateRunCourses right after a where clause, which is why it starts with "and". It
// keeps a class-course row only when the class's ACTIVE_CLASS is 'K' or has a message text in
// :MESSAGE_LANGUAGE, and it joins M to the run's status text. RunCourseSelect binds
// :MESSAGE_LANGUAGE again in its subselect.
const char* const RunCourseWhere =
    "and   M.MESSAGE_NAME = 'results_class.status:' || A.STATUS\n"
    "and   M.MESSAGE_LANGUAGE = :MESSAGE_LANGUAGE\n"
    "and   (C.ACTIVE_CLASS = 'K' or exists (select 1 from VRK_MESSAGES M3\n"
    "       where M3.MESSAGE_NAME = 'class.active_class:' || C.ACTIVE_CLASS\n"
    "       and   M3.MESSAGE_LANGUAGE = :MESSAGE_LANGUAGE))\n";


// How an update object answers with the row it wrote.
enum class TReturning { None, Key, All };

// The insert, modify, delete and fetch statements of one table over its
// columns; without delete and fetch for tables whose rows are never deleted
// from the dialog.
TFbUpdateSQL* NewUpdateSQL(TComponent* Owner, const QString& Name, const QString& Table, const QStringList& Columns,
                           const QString& Key, TReturning Returning, bool DeleteAndFetch = true)
{
    // Returning picks what each statement answers with. Key adds "returning <key>" to the insert
    // only. All adds every column to both insert and modify. None adds nothing. For example,
    // TReturning::Key with key RESULTS_CLASS_ID gives an insert ending in "returning
    // RESULTS_CLASS_ID" and a modify with no returning clause.
    auto* u = new TFbUpdateSQL(Owner);
    u->SetName(Name);
    // Stays empty unless All is chosen, so for Key and None the modify statement gets no returning
    // clause.
    const QStringList all = Returning == TReturning::All ? Columns : QStringList();
    u->InsertSQL = InsertSQL(Table, Columns, Returning == TReturning::Key ? QStringList{Key} : all);
    u->ModifySQL = ModifySQL(Table, Columns, Key, all);
    // When false, this function sets no delete or fetch statement, and they keep whatever the new
    // object starts with.
    if (DeleteAndFetch) {
        u->DeleteSQL = DeleteSQL(Table, Key);
        u->FetchRowSQL = FetchSQL(Table, Key);
    }
    return u;
}

// A dataset that only reads: its query and source, the transaction it runs
// in (none: the connection's default), its master source, key and statement.
struct TReadOnlyDataset {
    // Pointer to the module member that receives the created query. It is written through this->*
    // in CreateDatasets.
    TFbQuery* TDataModule1::*Query;
    const char* QueryName;
    // Pointer to the member that receives the data source built over the query.
    TDataSource* TDataModule1::*Source;
    const char* SourceName;
    // When null, NewQuery is given nullptr instead of a module transaction.
    TFbTransaction* TDataModule1::*Transaction;
    // The source handed to SetMasterSource. It is read when this dataset is built, so the master's
    // entry must be created earlier. When null, the query gets no master.
    TDataSource* TDataModule1::*Master;
    // Comma or semicolon list as SetKeyFieldNames takes it. When null, no key fields are set.
    const char* KeyFields;
    // Built once at static initialisation through Lines, and copied into the query's SQL on
    // creation.
    QString SQL;
};

using M = TDataModule1;

// The navigation trees: series, seasons and events to start with, the
// chosen event's series, season and event, and what hangs under them.
const TReadOnlyDataset kTreeDatasets[] = {
    {&M::fbQueryEventSeriesStartFD, "fbQueryEventSeriesStartFD", &M::IBCDSEventSeriesStartFD,
     "IBCDSEventSeriesStartFD", &M::fbTransactionTreeFD, nullptr, nullptr,
     Lines({SeriesColumns,
            "from vrk_client_event_series b, vrk_event_series a, vrk_client x",
            "where b.client_id = x.client_id",
            "and   b.event_series_id = a.event_series_id",
            "order by a.event_series_name"})},
    {&M::fbQueryEventSeriesSeasonStartFD, "fbQueryEventSeriesSeasonStartFD", &M::IBCDSEventSeriesSeasonStartFD,
     "IBCDSEventSeriesSeasonStartFD", &M::fbTransactionTreeFD, &M::IBCDSEventSeriesStartFD, nullptr,
     Lines({SeasonColumns,
            "from vrk_event_series_season a",
            "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
            "order by a.event_series_season_name"})},
    {&M::fbQueryEventStartFD, "fbQueryEventStartFD", &M::IBCDSEventStartFD, "IBCDSEventStartFD",
     &M::fbTransactionTreeFD, &M::IBCDSEventSeriesSeasonStartFD, nullptr,
     Lines({EventTreeColumns,
            "from vrk_event a",
            "where a.event_series_season_id = :event_series_season_id",
            "and   a.deleted = 'E'",
            "order by a.event_date"})},
    {&M::fbQueryEventSeriesFD, "fbQueryEventSeriesFD", &M::IBCDSEventSeriesFD, "IBCDSEventSeriesFD",
     &M::fbTransactionTreeFD, nullptr, nullptr,
     Lines({SeriesColumns,
            "from vrk_client_event_series b, vrk_event_series a, vrk_client x",
            "where b.client_id = x.client_id",
            "and   b.event_series_id = a.event_series_id",
            "and   a.event_series_id = :EVENT_SERIES_ID",
            "order by a.event_series_name"})},
    {&M::fbQueryEventSeriesSeasonFD, "fbQueryEventSeriesSeasonFD", &M::IBCDSEventSeriesSeasonFD,
     "IBCDSEventSeriesSeasonFD", &M::fbTransactionTreeFD, &M::IBCDSEventSeriesFD, nullptr,
     Lines({SeasonColumns,
            "from vrk_event_series_season a",
            "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
            "and   a.event_series_season_id = :EVENT_SERIES_SEASON_ID",
            "order by a.event_series_season_name"})},
    {&M::fbQueryEventFD, "fbQueryEventFD", &M::IBCDSEventFD, "IBCDSEventFD", &M::fbTransactionTreeFD,
     &M::IBCDSEventSeriesSeasonFD, nullptr,
     Lines({EventTreeColumns,
            "from vrk_event a",
            "where a.event_series_season_id = :event_series_season_id",
            "and   a.deleted = 'E'",
            "and   a.event_id = :EVENT_ID",
            "order by a.event_date"})},
    {&M::fbQueryPersonsFD, "fbQueryPersonsFD", &M::IBCDSPersonsFD, "IBCDSPersonsFD", &M::fbTransactionTreeFD,
     &M::IBCDSEventSeriesFD, nullptr,
     Lines({"select A.PERSON_ID, A.EVENT_SERIES_ID,",
            "       A.PERSON_NAME || case when B.CLUB_NAME is null then '' else ', ' || B.CLUB_NAME end PERSON_NAME,",
            "       A.CLUB_ID, A.CONTROL_CARD",
            "from VRK_PERSON A",
            "left outer join VRK_CLUB B on (B.CLUB_ID = A.CLUB_ID)",
            "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
            "and   A.DELETED = 'E'",
            "order by upper(A.PERSON_NAME), upper(B.CLUB_NAME)"})},
    {&M::fbQueryClubsFD, "fbQueryClubsFD", &M::IBCDSClubsFD, "IBCDSClubsFD", &M::fbTransactionTreeFD,
     &M::IBCDSEventSeriesFD, nullptr,
     Lines({"select A.CLUB_ID, A.EVENT_SERIES_ID, A.CLUB_NAME, A.CLUB_ABBR",
            "from VRK_CLUB A",
            "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
            "and   A.DELETED = 'E'",
            "order by upper(A.CLUB_NAME) "})},
    {&M::fbQuerySpecialCcFD, "fbQuerySpecialCcFD", &M::IBCDSSpecialCcFD, "IBCDSSpecialCcFD",
     &M::fbTransactionTreeFD, &M::IBCDSEventSeriesFD, nullptr,
     Lines({"select A.CHIP_ID, A.CONTROL_CARD, A.EVENT_SERIES_ID, A.CC_NAME, A.OWNER",
            "from VRK_SPECIAL_CC A",
            "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
            "and   A.DELETED = 'E'",
            "order by A.CONTROL_CARD  "})},
    {&M::fbQueryClassFD, "fbQueryClassFD", &M::IBCDSClassFD, "IBCDSClassFD", &M::fbTransactionTreeFD,
     &M::IBCDSEventFD, nullptr,
     Lines({"select A.CLASS_ID, A.EVENT_ID, A.CLASS_NAME, A.FEE, A.CALC_SCORING, A.MASS_START_TIME, A.ACTIVE_CLASS",
            "from VRK_CLASS A",
            "where A.EVENT_ID = :EVENT_ID",
            "and   A.DELETED = 'E'",
            "and   exists (select 1 from VRK_CLASS_COURSE B, VRK_COURSE C",
            "              where B.CLASS_ID = A.CLASS_ID and C.COURSE_ID = B.COURSE_ID",
            "              and   B.DELETED = 'E' and C.DELETED = 'E')",
            "order by A.CLASS_NAME  "})},
    {&M::fbQueryClassCourseFD, "fbQueryClassCourseFD", &M::IBCDSClassCourseFD, "IBCDSClassCourseFD",
     &M::fbTransactionTreeFD, &M::IBCDSClassFD, nullptr,
     Lines({"select A.CLASS_COURSE_ID, A.CLASS_ID, A.COURSE_ID, B.COURSE_NAME, B.COURSE_LENGTH, B.CLIMB, B.NOTES,",
            "       B.CONTROLS_STRING, B.INSERTED, B.UPDATED,",
            "       B.COURSE_NAME || ' ' || case when B.COURSE_LENGTH = 0 then '' else '(' ||",
            "       cast(B.COURSE_LENGTH / cast(1000 as numeric(8,1)) as varchar(10)) || ')' end COURSE_NAME_TXT",
            "from VRK_COURSE B, VRK_CLASS_COURSE A",
            "where B.COURSE_ID = A.COURSE_ID",
            "and   A.CLASS_ID = :CLASS_ID",
            "order by B.COURSE_NAME "})},
};

// What the result and check-in dialogs read besides the run and its
// class-courses.
const TReadOnlyDataset kResultDialogDatasets[] = {
    {&M::fbQueryPunchesFD, "fbQueryPunchesFD", &M::dsPunchesFD, "dsPunchesFD", &M::fbTransactionUpdateDefaultFD,
     nullptr, nullptr,
     Lines({"select case when B.CONTROL_NUMBER = 0 then null else B.CONTROL_NUMBER end CONTROL_NUMBER,",
            "       case when B.CONTROL_CODE = 0 then null else B.CONTROL_CODE end CONTROL_CODE,",
            "       B.PUNCHED_CODE, B.PUNCH_TYPE,",
            "       case B.PUNCH_TYPE when 'Y' then 'Y' when 'M' then 'M' when 'L' then 'L'",
            "            when 'R' then case when B.PUNCHED_CODE is null then 'P' else 'O' end",
            "            else null end PUNCH_TYPE_TXT,",
            "       case when B.PUNCH_TYPE = 'N' then null else E_RESULTS_CLASS.HAE_AIKA_SHORT(B.LEG_TIME_SEC) end LEG_TIME_SEC_TXT,",
            "       case when B.TIME_SEC = 0 and B.PUNCH_TYPE <> 'N' then null",
            "            else E_RESULTS_CLASS.HAE_AIKA_SHORT(B.TIME_SEC) end TIME_SEC_TXT,",
            "       B.LEG_TIME_SEC, B.TIME_SEC,",
            "       case when B.PUNCH_TYPE = 'Y' or (B.PUNCH_TYPE = 'R' and B.PUNCHED_CODE is null) then 'K' else 'E' end ERROR_CONTROL,",
            "       case when B.PUNCH_TYPE = 'R' and B.PUNCHED_CODE is not null then 'Leima OK'",
            "            when B.PUNCH_TYPE = 'R' then 'Leima puuttuu'",
            "            when B.PUNCH_TYPE = 'Y' then 'Ylimääräinen leima'",
            "            when B.PUNCH_TYPE = 'N' then 'Nollaleimaus'",
            "            when B.PUNCH_TYPE = 'M' then 'Maalileimaus (aika pysähtyy)'",
            "            when B.PUNCH_TYPE = 'L' then 'Kortin luku tulospalveluun'",
            "            else '' end ROW_HINT",
            "from VRK_RESULTS_SPLITS B, VRK_RESULTS_CLASS_ALL A",
            "where A.RESULTS_CLASS_ALL_ID = :RESULTS_CLASS_ALL_ID",
            "and   B.RESULTS_CLASS_ID = A.RESULTS_CLASS_ID",
            "and   B.CLASS_COURSE_ID = A.CLASS_COURSE_ID",
            "order by B.PUNCH_ORDER  "})},
    // The lookups name no transaction of their own: the connection's default.
    {&M::fbQueryLookupPersonFD, "fbQueryLookupPersonFD", &M::dsLookupPersonFD, "dsLookupPersonFD", nullptr, nullptr,
     "PERSON_ID",
     Lines({"select * from (",
            "select A.PERSON_ID, A.PERSON_NAME, B.CLUB_NAME, A.PRINT_RECEIPT, cast('1' as varchar(1)) CHIP_TYPE,",
            "       cast('' as varchar(50)) CHIP_SOURCE, A.CONTROL_CARD",
            "from VRK_PERSON A",
            "left outer join VRK_CLUB B on (B.CLUB_ID = A.CLUB_ID)",
            "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
            "and   A.DELETED = 'E'",
            "union",
            "select 0, '', '', 'E', '1', '', '' from RDB$DATABASE",
            "union",
            "select -999, P.PERSON_NAME, P.CLUB_NAME, 'K', '2', P.PERSON_CHIP_SOURCE, P.CONTROL_CARD",
            "from VRK_PERSON_CHIPS P",
            "where P.CONTROL_CARD = :CONTROL_CARD",
            "and   not exists (select 1 from VRK_PERSON Q",
            "                  where Q.EVENT_SERIES_ID = :EVENT_SERIES_ID and Q.DELETED = 'E'",
            "                  and   Q.CONTROL_CARD = :CONTROL_CARD)",
            ") X",
            "order by X.PERSON_NAME collate UNICODE_CI_AI"})},
    {&M::fbQuerySelectAdditionalClassFD, "fbQuerySelectAdditionalClassFD", &M::dsAdditionalClassFD,
     "dsAdditionalClassFD", &M::fbTransactionUpdateDefaultFD, nullptr, nullptr,
     Lines({"select * from (",
            "select distinct A.CLASS_ID, A.ADDITIONAL_CLASS_ID, A.CLASS_NAME",
            "from VRK_ADDITIONAL_CLASS A, VRK_CLASS_COURSE B",
            "where B.CLASS_COURSE_ID = :CLASS_COURSE_ID",
            "and   A.CLASS_ID = B.CLASS_ID",
            "union",
            "select cast(null as bigint), cast(null as bigint), '' from RDB$DATABASE",
            ") X",
            "order by X.CLASS_NAME collate UNICODE_CI"})},
    {&M::fbQueryWebEntriesFD, "fbQueryWebEntriesFD", &M::dsWebEntriesFD, "dsWebEntriesFD",
     &M::fbTransactionUpdateDefaultFD, nullptr, "RASTILIPPU_ENTRIES_ID",
     Lines({"select A.RASTILIPPU_ENTRIES_ID, A.EVENT_ID, A.REGISTRATION_TIME, A.SPORT_ID, A.EMIT_NR, A.LAST_NAME,",
            "       A.FIRST_NAME, A.STATUS, A.RENTAL_EMIT, cast(A.ENTRY_FEE as varchar(10)) ENTRY_FEE, A.RESULTS_CLASS_ID,",
            "       A.ADDITIONALDETAILS, case when A.PAYMENT_STATE = 'PAID' then 'K' else 'E' end PAYMENT_STATE",
            "from VRK_RASTILIPPU_ENTRIES A",
            "where A.STATUS = 'I' and",
            "A.EVENT_ID = :event_id",
            "order by A.LAST_NAME collate UNICODE_CI, A.FIRST_NAME collate UNICODE_CI"})},
    {&M::fbQueryPaymentMethodsFD, "fbQueryPaymentMethodsFD", &M::dsPaymentMethodsFD, "dsPaymentMethodsFD",
     &M::fbTrPaymentMethodFD, nullptr, "OUT_ID",
     Lines({"select OUT_ID, OUT_PAYMENT_TYPE, OUT_PAYMENT_METHOD_ID, OUT_PAYMENT_METHOD_NAME, OUT_PAYMENT_METHOD_PRICE, "
            "OUT_SELECTED_METHOD, OUT_CHIP_BALANCE_BEFORE",
            "from E_CHIP_BALANCE.GET_PAYMENT_METHODS(:EVENT_ID, :CONTROL_CARD, :RESULTS_CLASS_ID, :MESSAGE_LANGUAGE);"})},
    {&M::fbQueryChipBalanceOptionsFD, "fbQueryChipBalanceOptionsFD", &M::dsChipBalanceOptionsFD,
     "dsChipBalanceOptionsFD", &M::fbTrChipBalanceOptionsFD, nullptr, "CHIP_BALANCE_OPTIONS_ID",
     Lines({"select CHIP_BALANCE_OPTIONS_ID, PAYMENT_OPTION_NAME, PAYMENT_OPTION_PRICE, PAYMENT_OPTION_ADD_TO_BALANCE",
            "from vrk_chip_balance_options a",
            "where a.event_series_id = :EVENT_SERIES_ID",
            "and a.option_active = 'K'",
            "order by a.chip_balance_options_id;"})},
};

// The club choice of the person editor, with an empty row for no club.
const TReadOnlyDataset kLookupClubDataset = {
    &M::fbQueryLookupClubFD, "fbQueryLookupClubFD", &M::dsLookupClubFD, "dsLookupClubFD", nullptr, nullptr, nullptr,
    Lines({"select * from (",
           "select A.CLUB_ID, A.CLUB_NAME",
           "from VRK_CLUB A",
           "where A.EVENT_SERIES_ID = :EVENT_SERIES_ID",
           "and   A.DELETED = 'E'",
           "union",
           "select cast(null as bigint), '' from RDB$DATABASE",
           ") X",
           "order by X.CLUB_NAME collate UNICODE_CI "})};

// Fills the columns of a results grid row that its statement leaves empty:
// the status texts of the run's two codes and its class-course's class and
// course. Fields caches the grid's fields the filling reads and writes.
void FillResultsRow(TDataSet& Grid, std::vector<TField*>& Fields, const QHash<QString, QString>& Texts,
                    const QHash<int64_t, std::vector<QVariant>>& Courses, std::vector<QVariant>& Row)
{
    // Indexes into Fields, in the same order as the names pushed below. The six entries from
    // kCourseFirst are the class-course values in the order LoadResultsGridLookups stores them, so
    // kCourseFirst + i lines up with element i of a Courses entry.
    enum { kResultStatusCode, kStatusCode, kClassCourseId, kResultStatus, kStatus, kCourseFirst };
    // Fields are looked up by name only when the cache is empty. LoadResultsGridLookups clears the
    // cache, so the lookup is redone after each load.
    if (Fields.empty()) {
        for (const char* n : {"RESULT_STATUS_CODE", "STATUS_CODE", "CLASS_COURSE_ID", "RESULT_STATUS", "STATUS",
                              "CLASS_ID", "CLASS_NAME", "MASS_START_TIME", "COURSE_NAME", "COURSE_LENGTH", "CLIMB"})
            Fields.push_back(Grid.FieldByName(QString::fromLatin1(n)));
    }
    // Grows Row to at least the grid's field count and never shrinks it, so that at() can index a
    // slot for every grid field.
    Row.resize(std::max(Row.size(), size_t(Grid.FieldCount())));
    TField** f = Fields.data();
    // Gives a reference to the slot of one cached field in this row, so assigning through it
    // writes straight into the record.
    auto at = [&Row, f](int Which) -> QVariant& { return Row[size_t(f[Which]->FieldNo())]; };
    // A null code, or a code whose prefixed name has no message text, gives a null value. For
    // example, prefix "results_class.status:" and code "X" look up "results_class.status:X".
    auto text = [&Texts](const QString& Prefix, const QVariant& Code) {
        if (Code.isNull())
            return QVariant();
        auto it = Texts.constFind(Prefix + Code.toString());
        return it == Texts.constEnd() ? QVariant() : QVariant(*it);
    };
    // Copied by value, because the slots written below are separate from this one and the code is
    // read twice more.
    const QVariant code = at(kResultStatusCode);
    at(kResultStatus) = text(QStringLiteral("results_class.result_status:"), code);
    const QString c = code.toString();
    at(kStatus) = c == QLatin1String("I") || c == QLatin1String("M")
                      ? QVariant()
                      : text(QStringLiteral("results_class.status:"), at(kStatusCode));
    const QVariant cc = at(kClassCourseId);
    // A run with no class-course, or one missing from Courses, gets all six class and course
    // columns null. This matches the empty values a left join would give.
    auto it = cc.isNull() ? Courses.constEnd() : Courses.constFind(cc.toLongLong());
    // Six is the number of class and course columns that LoadResultsGridLookups keeps per
    // class-course, from CLASS_ID to CLIMB.
    for (int i = 0; i < 6; ++i)
        at(kCourseFirst + i) = it == Courses.constEnd() ? QVariant() : (*it)[size_t(i)];
}

}  // namespace

// Two reads go through statements set up by SetStatement for the grid. The first gets the status
// message texts in the grid's language, keyed by full message name. The second gets the class and
// course values of every class-course that a run of the grid's event uses, keyed by class-course
// id. FillResultsRow later reads both caches.
void TDataModule1::LoadResultsGridLookups()
{
    FResultsGridTexts.clear();
    FResultsGridCourses.clear();
    // Clearing the field cache makes the next FillResultsRow look the grid's fields up again.
    FResultsGridFields.clear();
    TFbQuery& q = SetStatement(*fbQueryResultsCFD,
        {Lines({"select M.MESSAGE_NAME, M.MESSAGE_TEXT from VRK_MESSAGES M",
                "where M.MESSAGE_LANGUAGE = :MESSAGE_LANGUAGE",
                "and   (M.MESSAGE_NAME starting with 'results_class.result_status:'",
                "       or M.MESSAGE_NAME starting with 'results_class.status:')"})});
    // The grid carries MESSAGE_LANGUAGE as an added parameter (CreateResultsGrid sets it), so the
    // lookup normally copies it. LanguageCode() is the fallback when the parameter is not there.
    if (TParam* lang = fbQueryResultsCFD->Params().FindParam(QStringLiteral("MESSAGE_LANGUAGE")))
        q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).AssignParam(*lang);
    else
        q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(LanguageCode());
    // Kept so RefreshChangedRuns can tell when the grid's language has changed since the texts
    // were read, and fall back to a full requery.
    FResultsGridLanguage = q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).AsString();
    q.Open();
    TField* name = q.FieldByName(QStringLiteral("MESSAGE_NAME"));
    TField* text = q.FieldByName(QStringLiteral("MESSAGE_TEXT"));
    // QHash::insert replaces an existing key, so if a message name occurs twice, the last row read
    // wins.
    for (; !q.Eof(); q.Next())
        FResultsGridTexts.insert(name->AsString(), text->AsString());
    q.Close();

    TFbQuery& k = SetStatement(*fbQueryResultsCFD,
        {Lines({"select B.CLASS_COURSE_ID, B.CLASS_ID, C.CLASS_NAME, C.MASS_START_TIME, D.COURSE_NAME,",
                "       D.COURSE_LENGTH, D.CLIMB",
                "from VRK_CLASS_COURSE B",
                "left outer join VRK_CLASS C on (C.CLASS_ID = B.CLASS_ID)",
                "left outer join VRK_COURSE D on (D.COURSE_ID = B.COURSE_ID)",
                "where B.CLASS_COURSE_ID in (select A.CLASS_COURSE_ID from VRK_RESULTS_CLASS A",
                "                            where A.EVENT_ID = :EVENT_ID)"})});
    // Only class-courses used by runs of the grid's own event are read, so the cache stays as
    // small as that event's runs need.
    k.ParamByName(QStringLiteral("EVENT_ID")).AssignParam(fbQueryResultsCFD->ParamByName(QStringLiteral("EVENT_ID")));
    k.Open();
    for (; !k.Eof(); k.Next()) {
        std::vector<QVariant> row;
        // Column 0 is the key and is skipped. The six remaining raw values are stored in select
        // order, which is the order FillResultsRow expects.
        for (int i = 1; i < k.FieldCount(); ++i)
            row.push_back(k.Fields()[i]->RawValue());
        FResultsGridCourses.insert(k.Fields()[0]->AsLargeInt(), std::move(row));
    }
    k.Close();
}

// Brings the grid up to date by rereading only the runs the change log reports. It returns true
// when that was done, and false when the caller should requery the whole grid: the grid is closed
// or being edited, the language changed, no log was started, too many runs changed, or reading
// failed.
bool TDataModule1::RefreshChangedRuns()
{
    // More changed runs than this are read faster by one requery.
    constexpr int kMostRunsReadAgain = 200;
    TFbQuery& grid = *fbQueryResultsCFD;
    // Refilling rows while a row is being edited, or under a different language than the cached
    // texts, would mix values. Only a browsing grid in the cached language is refreshed in place.
    if (!grid.Active() || grid.State() != dsBrowse
        || grid.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).AsString() != FResultsGridLanguage)
        return false;
    // Started() is false when the start in BeforeExecute failed. Without a log, the grid can only
    // be read whole.
    if (!FResultsGridChanges.Started())
        return false;
    try {
        const QSet<int64_t> changed = FResultsGridChanges.Changed(grid, QDateTime::currentMSecsSinceEpoch());
        // For example, 201 changed runs give false and lead to one requery, while 200 are read one
        // by one below.
        if (changed.size() > kMostRunsReadAgain)
            return false;
        // A changed run that is not read again was deleted (or is another
        // event's: the grid has no row of it to drop).
        QList<QVariantList> gone;
        // Class and course names and the status texts may have changed
        // without any run changing (the course editor refreshes the grid).
        const auto texts = FResultsGridTexts;
        // Copies of the old caches, so that after the reload it can be told whether any text or
        // class-course value differs.
        const auto courses = FResultsGridCourses;
        // This reload also clears the field cache, which FillResultsRow rebuilds on its next call.
        LoadResultsGridLookups();
        // The rows already held are filled again with the new ones.
        const bool lookupsChanged = texts != FResultsGridTexts || courses != FResultsGridCourses;
        // Only a TResultsGridQuery can refill its held rows. The cast guards against a grid of
        // another type, and refilling is skipped when the lookups are unchanged.
        if (auto* filled = dynamic_cast<TResultsGridQuery*>(&grid); filled && lookupsChanged)
            filled->FillAllRows();
        std::vector<std::vector<QVariant>> rows;
        if (!changed.isEmpty()) {
            // Appends one condition to the grid's own statement. This relies on that statement
            // ending with its where clause. The select list stays the same, so each reread row has
            // the grid's columns in the grid's order.
            TFbQuery& q = SetStatement(grid, {grid.SQL().Text(), QStringLiteral("and A.RESULTS_CLASS_ID = :RUN_ID")});
            // The reread statement uses the same event as the grid, so a changed run of another
            // event returns no row.
            q.ParamByName(QStringLiteral("event_id")).AssignParam(grid.ParamByName(QStringLiteral("event_id")));
            for (const int64_t run : changed) {
                // Closed before the parameter changes, so each open runs with the next run's id.
                q.Close();
                q.ParamByName(QStringLiteral("RUN_ID")).SetAsLargeInt(run);
                q.Open();
                // An empty result means the run is no longer in the grid's event. Its key goes
                // into gone as a one-value list, matching the single key field RESULTS_CLASS_ID.
                if (q.IsEmpty()) {
                    gone << QVariantList{QVariant::fromValue<qlonglong>(run)};
                    continue;
                }
                std::vector<QVariant> row;
                row.reserve(size_t(q.FieldCount()));
                // Raw values are taken in field order, which is the grid's field order, since both
                // use the same select list.
                for (int i = 0; i < q.FieldCount(); ++i)
                    row.push_back(q.Fields()[i]->RawValue());
                // Filled from the caches just reloaded, so reread rows and refilled rows show the
                // same texts.
                FillResultsRow(grid, FResultsGridFields, FResultsGridTexts, FResultsGridCourses, row);
                rows.push_back(std::move(row));
            }
            q.Close();
        }
        // Refilled rows may have moved in the sort or the filter.
        if (!rows.empty() || !gone.isEmpty() || lookupsChanged)
            grid.RefreshRows(std::move(rows), gone, lookupsChanged);
        // Reached after every changed run was reread, or when nothing changed.
        return true;
    } catch (const std::exception&) {
        // The whole requery tells what went wrong.
        return false;
    }
}

// Builds every dataset of the module in an order that matters. Within kTreeDatasets, each master
// entry comes before the entries that name it, because readOnly reads the master member when it
// builds the detail. The lookup club dataset is built after the editors.
void TDataModule1::CreateDatasets()
{
    auto readOnly = [this](const TReadOnlyDataset& e) {
        // A null Transaction field passes nullptr rather than dereferencing the pointer-to-member.
        TFbQuery* q = NewQuery(QString::fromLatin1(e.QueryName), e.Transaction ? this->*e.Transaction : nullptr);
        q->SQL().SetText(e.SQL);
        if (e.Master)
            q->SetMasterSource(this->*e.Master);
        if (e.KeyFields)
            q->SetKeyFieldNames(QString::fromLatin1(e.KeyFields));
        // Every dataset built by this lambda is read-only. Writing is done only by the editor
        // datasets that have update objects.
        q->SetReadOnly(true);
        this->*e.Query = q;
        this->*e.Source = NewSource(QString::fromLatin1(e.SourceName), q);
    };
    for (const TReadOnlyDataset& e : kTreeDatasets)
        readOnly(e);
    // The grid, current result and run-course datasets are built by their own methods because they
    // need update objects, a custom query type or spliced statements.
    CreateResultsGrid();
    CreateCurrentResult();
    CreateRunCourses();
    for (const TReadOnlyDataset& e : kResultDialogDatasets)
        readOnly(e);
    CreateClubEditor();
    CreatePersonEditor();
    readOnly(kLookupClubDataset);
    CreateCourseEditor();
    CreateControlEditor();
}

void TDataModule1::CreateResultsGrid()
{
    // Created directly instead of through NewQuery, so that the grid is a TResultsGridQuery whose
    // rows can be filled.
    auto* grid = new TResultsGridQuery(this);
    grid->SetName(QStringLiteral("fbQueryResultsCFD"));
    grid->SetConnection(convrkEventFD);
    grid->SetTransaction(fbTrMainGridFD);
    // Fills each held record's Values through the shared caches. The lambda captures grid itself,
    // so FillResultsRow reads that query's fields.
    grid->FillRows = [this, grid](std::vector<std::unique_ptr<TDataRecord>>& Rows) {
        for (auto& r : Rows)
            FillResultsRow(*grid, FResultsGridFields, FResultsGridTexts, FResultsGridCourses, r->Values);
    };
    fbQueryResultsCFD = grid;
    // One row per run. A run with several upload-queue rows stays one row:
    // the queue is asked with EXISTS rather than joined and made distinct,
    // which gives the same rows without sorting every run of the event.
    // RESULT_STATUS_CODE is "V" for an accepted run while the upload queue
    // holds a row for it, "W" once none is left, else the run's own code.
    // RESULT_STATUS and STATUS are the VRK_MESSAGES texts of the two codes
    // in MESSAGE_LANGUAGE, and CLASS_ID, CLASS_NAME, MASS_START_TIME,
    // COURSE_NAME, COURSE_LENGTH and CLIMB those of the run's class-course
    // (left joined: empty without one). The statement leaves these columns
    // empty and each row is filled as it arrives from what is read before
    // each open, since five index lookups per run cost the database more
    // than the rest of the row; they are columns like any other, so the
    // grid sorts, filters and searches by them.
    fbQueryResultsCFD->SQL().SetText(Lines({
        "select A.RESULTS_CLASS_ID, A.EVENT_ID, A.LEG_NUMBER, A.START_NUMBER, A.START_NUMBER_XTRA, A.VARIATION,",
        "       A.PERSON_ID, A.CLUB_ID, A.ENTRY_FEE, A.TIME_SEC, A.CREDIT_PENALTY_SEC, A.CREDIT_PENALTY_NOTES,",
        "       A.TEAM_NUMBER, substring(cast(cast(A.INSERTED as time) as varchar(13)) from 1 for 8) INSERTED,",
        "       A.UPDATED, A.START_TIME, A.FINISH_TIME, A.CLASS_COURSE_ID, A.ORIGIN_CLIENT_ID, A.ORIGIN_CLIENT_NAME,",
        "       A.RENTED_CHIP, A.FIXED_START_TIME, A.REGISTERED_TIME, A.START_PUNCH_TIME, A.PERSON_NAME, A.CLUB_NAME,",
        "       A.LOCATION_NAME, A.REGION_NAME, A.RESULT_NOTES,",
        "       case when A.CONTROL_CARD in ('000000', '99999999') then null else A.CONTROL_CARD end CONTROL_CARD,",
        "       case when A.RESULT_STATUS = 'V' then",
        "         case when exists (select 1 from VRK_DATA_REPLICATION X",
        "                           where X.REPL_DATA_ID = A.RESULTS_CLASS_ID",
        "                           and   X.REPL_DATA = 'VRK_RESULTS_CLASS') then 'V' else 'W' end",
        "       else A.RESULT_STATUS end RESULT_STATUS_CODE,",
        "       A.STATUS STATUS_CODE,",
        "       case when A.RESULT_STATUS in ('I', 'M') then null",
        // most runs have no penalty at all (null), and their time must show
        "            else E_RESULTS_CLASS.HAE_AIKA(A.TIME_SEC + coalesce(A.CREDIT_PENALTY_SEC, 0)) end TIME_STR,",
        "       case when A.RESULT_STATUS in ('I', 'M') then null",
        "            else E_RESULTS_CLASS.HAE_AIKA(A.CREDIT_PENALTY_SEC) end PENALTY_TIME_STR,",
        "       cast(null as bigint) CLASS_ID, cast(null as varchar(100)) CLASS_NAME,",
        "       cast(null as varchar(10)) MASS_START_TIME, cast(null as varchar(100)) COURSE_NAME,",
        "       cast(null as integer) COURSE_LENGTH, cast(null as integer) CLIMB,",
        "       cast(null as varchar(1000)) RESULT_STATUS, cast(null as varchar(1000)) STATUS",
        "from VRK_RESULTS_CLASS A",
        "where A.EVENT_ID = :event_id"}));
    // The statement binds only :event_id. MESSAGE_LANGUAGE is added by hand, defaulting to FI, so
    // that LoadResultsGridLookups and RefreshChangedRuns can read the language from the grid.
    fbQueryResultsCFD->Params().Add(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    // The change log is read before the runs: a run changed in between is
    // read again by the next refresh rather than missed. Without a log the
    // grid is read whole at each refresh.
    fbQueryResultsCFD->BeforeExecute = [this](TFbQuery*) {
        // Loaded before each execution, so the rows filled in InternalOpen use texts and
        // class-courses current for this open.
        LoadResultsGridLookups();
        try {
            // A failure here is swallowed. The log is then not started, Started() stays false, and
            // RefreshChangedRuns returns false so that each refresh rereads the whole grid.
            FResultsGridChanges.Start(*fbQueryResultsCFD, QDateTime::currentMSecsSinceEpoch());
        } catch (const std::exception&) {
        }
    };
    // RESULTS_CLASS_ID identifies the rows that RefreshRows replaces or drops. It is the key the
    // gone lists carry.
    fbQueryResultsCFD->SetKeyFieldNames(QStringLiteral("RESULTS_CLASS_ID"));
    // Insert, update and delete are all disabled. The grid is only read and refreshed, and runs
    // are written through fbQueryCurrResultFD.
    fbQueryResultsCFD->UpdateOptions().EnableInsert = false;
    fbQueryResultsCFD->UpdateOptions().EnableUpdate = false;
    fbQueryResultsCFD->UpdateOptions().EnableDelete = false;
    dsResultsClassFD = NewSource(QStringLiteral("dsResultsClassFD"), fbQueryResultsCFD);
}

// Reopens fbQueryCurrResultFD on one run and positions it there. ReadOnly affects only a
// transaction this call starts itself.
void TDataModule1::OpenCurrentResult(int64_t ResultsClassId, bool ReadOnly)
{
    TFbQuery* run = fbQueryCurrResultFD;
    // Closed first so the new RESULTS_CLASS_ID takes effect when the query opens.
    run->Close();
    TFbTransaction* t = fbTransactionUpdateDefaultFD;
    // Only a transaction that is not yet running is started read-only. An active one is used as it
    // is, whatever ReadOnly says.
    if (ReadOnly && !t->Active()) {
        t->ReadOnly = true;
        try {
            t->StartTransaction();
        } catch (...) {
            // The flag is restored before rethrowing, so a failed start does not leave later
            // starts read-only.
            t->ReadOnly = false;
            throw;
        }
        // Reset after the start, so transactions started later default to read-write again.
        t->ReadOnly = false;
    }
    run->ParamByName(QStringLiteral("RESULTS_CLASS_ID")).SetAsLargeInt(ResultsClassId);
    run->Open();
    // Moves the cursor onto the run's row once the query is open.
    run->Locate(QStringLiteral("RESULTS_CLASS_ID"), QVariant::fromValue<qlonglong>(ResultsClassId));
}

void TDataModule1::CreateCurrentResult()
{
    // TReturning::Key makes the insert return RESULTS_CLASS_ID, and the modify returns nothing.
    FDUpdateSQL1 = NewUpdateSQL(this, QStringLiteral("FDUpdateSQL1"), QStringLiteral("VRK_RESULTS_CLASS"), RunColumns,
                                QStringLiteral("RESULTS_CLASS_ID"), TReturning::Key);
    fbQueryCurrResultFD = NewQuery(QStringLiteral("fbQueryCurrResultFD"), fbTransactionUpdateDefaultFD);
    // The dialogs handle one run at a time: reading every run of the table
    // to go to one made each card read cost more the more runs there were.
    fbQueryCurrResultFD->SQL().SetText(Lines({"select *", "from   vrk_results_class a",
                                              "where  a.results_class_id = :RESULTS_CLASS_ID"}));
    fbQueryCurrResultFD->SetKeyFieldNames(QStringLiteral("RESULTS_CLASS_ID"));
    // Edits to the current run are written through FDUpdateSQL1's generated statements over
    // RunColumns.
    fbQueryCurrResultFD->SetUpdateObject(FDUpdateSQL1);
    dsCurrResultFD = NewSource(QStringLiteral("dsCurrResultFD"), fbQueryCurrResultFD);
}

// The run's class-courses: the check-in dialog edits them; the finish
// dialog reads them with a row for a run read at the finish only.
void TDataModule1::CreateRunCourses()
{
    // FDUpdateSQL2 writes the VRK_RESULTS_CLASS_ALL rows of the check-in dialog, and the insert
    // returns RESULTS_CLASS_ALL_ID.
    FDUpdateSQL2 = NewUpdateSQL(this, QStringLiteral("FDUpdateSQL2"), QStringLiteral("VRK_RESULTS_CLASS_ALL"),
                                RunCourseColumns, QStringLiteral("RESULTS_CLASS_ALL_ID"), TReturning::Key);
    // This query leaves out class-course rows whose class-course or class has DELETED other than
    // 'E'. Its first four columns come before RunCourseSelect.
    fbQuerySelectClassCourseFD = NewQuery(QStringLiteral("fbQuerySelectClassCourseFD"), fbTransactionUpdateDefaultFD);
    fbQuerySelectClassCourseFD->SQL().SetText(Lines({
        "select A.RESULTS_CLASS_ALL_ID, A.RESULTS_CLASS_ID, A.CLASS_COURSE_ID, A.SET_BY_HAND,", RunCourseSelect,
        "from VRK_RESULTS_CLASS_ALL A, VRK_CLASS_COURSE B, VRK_CLASS C, VRK_COURSE C2, VRK_MESSAGES M",
        "where A.RESULTS_CLASS_ID = :RESULTS_CLASS_ID",
        "and   B.CLASS_COURSE_ID = A.CLASS_COURSE_ID and B.DELETED = 'E'",
        "and   C.CLASS_ID = B.CLASS_ID and C.DELETED = 'E'",
        "and   C2.COURSE_ID = B.COURSE_ID", RunCourseWhere,
        "order by C.CLASS_NAME, C2.COURSE_NAME "}));
    fbQuerySelectClassCourseFD->SetKeyFieldNames(QStringLiteral("RESULTS_CLASS_ALL_ID"));
    // Bound to FDUpdateSQL2, so the check-in dialog can write this run's class-course rows.
    fbQuerySelectClassCourseFD->SetUpdateObject(FDUpdateSQL2);
    dsClassCourseFD = NewSource(QStringLiteral("dsClassCourseFD"), fbQuerySelectClassCourseFD);

    // Unlike the check-in query, this one does not test B.DELETED or C.DELETED. A second union
    // branch adds a row taken from the run itself.
    fbQuerySelectClassCourseFFD = NewQuery(QStringLiteral("fbQuerySelectClassCourseFFD"), fbTransactionUpdateDefaultFD);
    fbQuerySelectClassCourseFFD->SQL().SetText(Lines({
        "select A.RESULTS_CLASS_ALL_ID, A.CLASS_COURSE_ID,", RunCourseSelect,
        "from VRK_RESULTS_CLASS_ALL A, VRK_CLASS_COURSE B, VRK_CLASS C, VRK_COURSE C2, VRK_MESSAGES M",
        "where A.RESULTS_CLASS_ID = :RESULTS_CLASS_ID",
        "and   B.CLASS_COURSE_ID = A.CLASS_COURSE_ID",
        "and   C.CLASS_ID = B.CLASS_ID",
        "and   C2.COURSE_ID = B.COURSE_ID", RunCourseWhere,
        "union",
        "select 0, 0, '', '', 0, '', null,",
        "       R.START_TIME, R.FINISH_TIME, R.FIXED_START_TIME, R.REGISTERED_TIME, R.START_PUNCH_TIME,",
        "       '', 0, 0, '', R.INSERTED, R.UPDATED, '', null, '', '', ''",
        "from VRK_RESULTS_CLASS R",
        "where R.RESULTS_CLASS_ID = :RESULTS_CLASS_ID2",
        "and   (R.RESULT_STATUS = 'M' or R.FIRST_RESULT_STATUS = 'M')",
        "order by 3, 4  "}));  // CLASS_NAME, COURSE_NAME (a union sorts by position)
    // Read-only and given no update object: the finish dialog only reads these rows.
    fbQuerySelectClassCourseFFD->SetReadOnly(true);
    dsClassCourseFFD = NewSource(QStringLiteral("dsClassCourseFFD"), fbQuerySelectClassCourseFFD);
}

void TDataModule1::CreateClubEditor()
{
    // TReturning::All makes insert and modify return every club column.
    FDUpdateVRKCLUB = NewUpdateSQL(this, QStringLiteral("FDUpdateVRKCLUB"), QStringLiteral("VRK_CLUB"), ClubColumns,
                                   QStringLiteral("CLUB_ID"), TReturning::All);
    fbQueryClubFD = NewQuery(QStringLiteral("fbQueryClubFD"), fbTrClubFD);
    // Only clubs of the series with DELETED = 'E' are read, sorted by name with the UNICODE_CI
    // collation.
    fbQueryClubFD->SQL().SetText(Lines({"select *", "from   vrk_club a", "where a.event_series_id = :event_series_id",
                                        "and a.deleted = 'E'", "order by a.club_name collate UNICODE_CI"}));
    fbQueryClubFD->SetKeyFieldNames(QStringLiteral("CLUB_ID"));
    // Deletes are disabled even though a delete statement is generated.
    fbQueryClubFD->UpdateOptions().EnableDelete = false;
    fbQueryClubFD->SetUpdateObject(FDUpdateVRKCLUB);
    dsClubFD = NewSource(QStringLiteral("dsClubFD"), fbQueryClubFD);
}

// The person editor writes through statements generated from the key over
// the person columns; the explicit update object is kept but bound to none.
void TDataModule1::CreatePersonEditor()
{
    // Built with TReturning::None and never passed to SetUpdateObject.
    FDUpdateVRKPERSON = NewUpdateSQL(this, QStringLiteral("FDUpdateVRKPERSON"), QStringLiteral("VRK_PERSON"),
                                     PersonColumns, QStringLiteral("PERSON_ID"), TReturning::None);
    fbQueryPersonFD = NewQuery(QStringLiteral("fbQueryPersonFD"), fbTrPersonFD);
    fbQueryPersonFD->SQL().SetText(Lines({"select *", "from   vrk_person a", "where a.event_series_id = :event_series_id",
                                          "and a.deleted = 'E'"}));
    fbQueryPersonFD->SetKeyFieldNames(QStringLiteral("PERSON_ID"));
    fbQueryPersonFD->UpdateOptions().EnableDelete = false;
    // With no update object, the statements are generated from this table name and the ';'
    // separated field list.
    fbQueryPersonFD->UpdateOptions().UpdateTableName = QStringLiteral("VRK_PERSON");
    fbQueryPersonFD->UpdateOptions().UpdateFields = PersonColumns.join(QLatin1Char(';'));
    dsPersonFD = NewSource(QStringLiteral("dsPersonFD"), fbQueryPersonFD);
}

// Courses are never deleted from the editor: no delete or fetch statement.
// The finish code shown is the one the course's runs are judged by (its own,
// else the event's): the save hands it back to the class procedure, which
// would otherwise put the event's code over a course's own.
void TDataModule1::CreateCourseEditor()
{
    // The final false leaves out the delete and fetch statements.
    FDUpdateVRKCOURSE = NewUpdateSQL(this, QStringLiteral("FDUpdateVRKCOURSE"), QStringLiteral("VRK_COURSE"),
                                     CourseColumns, QStringLiteral("COURSE_ID"), TReturning::All, false);
    // Reads one row per class-course of the event. A course linked to two classes appears on two
    // rows that share its COURSE_ID.
    fbQueryCourseFD = NewQuery(QStringLiteral("fbQueryCourseFD"), fbTrCourseFD);
    fbQueryCourseFD->SQL().SetText(Lines({
        "select A.EVENT_ID, A.CLASS_ID, A.CLASS_NAME, A.FEE, A.CALC_SCORING, A.MASS_START_TIME, A.INSERTED, A.UPDATED,",
        "       A.ACTIVE_CLASS, C.COURSE_ID, C.COURSE_NAME, C.COURSE_LENGTH, C.CLIMB, C.NOTES, C.CONTROLS_STRING,",
        "       C.DO_SYNC, C.DELETED, coalesce(nullif(C.FINISH_CODE, 0), D.FINISH_CODE) as FINISH_CODE",
        "from VRK_EVENT D, VRK_COURSE C, VRK_CLASS_COURSE B, VRK_CLASS A",
        "where D.EVENT_ID = :event_id",
        "and   A.EVENT_ID = D.EVENT_ID and A.DELETED = 'E'",
        "and   B.CLASS_ID = A.CLASS_ID and B.DELETED = 'E'",
        "and   C.COURSE_ID = B.COURSE_ID"}));
    // Keyed by COURSE_ID, so rows from different classes for the same course share one key.
    fbQueryCourseFD->SetKeyFieldNames(QStringLiteral("COURSE_ID"));
    fbQueryCourseFD->UpdateOptions().EnableDelete = false;
    fbQueryCourseFD->SetUpdateObject(FDUpdateVRKCOURSE);
    // worked out by the statement, yet the operator types another code there
    fbQueryCourseFD->AfterOpen = [](TDataSet* D) {
        // AfterOpen runs at every open, so each open's FINISH_CODE field is made writable again.
        // FindField returns null if the column is missing, and then nothing is changed.
        if (TField* f = D->FindField(QStringLiteral("FINISH_CODE")))
            f->SetReadOnly(false);
    };
    dsCourseFD = NewSource(QStringLiteral("dsCourseFD"), fbQueryCourseFD);
}

void TDataModule1::CreateControlEditor()
{
    // Unlike the course editor, this keeps the delete and fetch statements, and deletes are not
    // disabled on fbQueryControlFD.
    FDUpdateVRKCONTROLS = NewUpdateSQL(this, QStringLiteral("FDUpdateVRKCONTROLS"), QStringLiteral("VRK_CONTROLS"),
                                       ControlColumns, QStringLiteral("CONTROL_ID"), TReturning::All);
    fbQueryControlFD = NewQuery(QStringLiteral("fbQueryControlFD"), fbTrControlFD);
    // Reads every control of the event with no sort and no DELETED test.
    fbQueryControlFD->SQL().SetText(Lines({"select *", "from   vrk_controls a", "where a.event_id = :event_id"}));
    fbQueryControlFD->SetKeyFieldNames(QStringLiteral("CONTROL_ID"));
    fbQueryControlFD->SetUpdateObject(FDUpdateVRKCONTROLS);
    dsControlFD = NewSource(QStringLiteral("dsControlFD"), fbQueryControlFD);
}
