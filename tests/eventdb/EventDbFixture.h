#pragma once
// A fresh event database (a copy of the one the build makes from eventdb/)
// loaded with the small fixture event of fixture.sql, and plain helpers to
// call its procedures: every call runs in its own transaction and commits,
// as the program's data module does.

#include "platform/database/FbConnection.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

using TRow = QVariantMap;  // column name (upper case) -> value; invalid = null
using TArgs = std::vector<std::pair<QString, QVariant>>;

// The procedures' calls, every input named (one a test leaves out is null):
// a card read stored as the desks store it,
inline const QString kReadCardSql = QStringLiteral(
    "SELECT OUT_RESULTS_CLASS_ID, OUT_WAS_IN_FOREST, OUT_MESSAGE, OUT_FLAG FROM E_RESULTS_CLASS.RESULTS_CLASS_INSERT("
    ":IN_EVENT_ID, :IN_CHIP_STRING, :IN_TO_FOREST, :IN_START_TIME, :IN_LANGUAGE_CODE, :IN_CONTROL_CARD) ");
// and a run and its row for one class-course as the download applies them.
inline const QString kReplicateRunSql = QStringLiteral(
    "EXECUTE PROCEDURE E_RESULTS_CLASS.REPLICATE_RESULTS_CLASS(:IN_RESULTS_CLASS_ID, :IN_EVENT_ID, "
    ":IN_LEG_NUMBER, :IN_START_NUMBER, :IN_START_NUMBER_XTRA, :IN_CONTROL_CARD, :IN_VARIATION, :IN_PERSON_ID, "
    ":IN_CLUB_ID, :IN_ENTRY_FEE, :IN_TIME_SEC, :IN_STATUS, :IN_CREDIT_PENALTY_SEC, :IN_CREDIT_PENALTY_NOTES, "
    ":IN_TEAM_NUMBER, :IN_INSERTED, :IN_UPDATED, :IN_START_TIME, :IN_FINISH_TIME, :IN_CLASS_COURSE_ID, "
    ":IN_ORIGIN_CLIENT_ID, :IN_ORIGIN_CLIENT_NAME, :IN_RENTED_CHIP, :IN_RESULT_STATUS, :IN_FIXED_START_TIME, "
    ":IN_REGISTERED_TIME, :IN_START_PUNCH_TIME, :IN_CHIP_STRING, :IN_FIRST_RESULT_STATUS, :IN_ONLINE1_CC_ID, "
    ":IN_ONLINE1_TIME_SEC, :IN_ONLINE1_POSITION, :IN_ONLINE1_TIME_BEHIND, :IN_ONLINE2_CC_ID, :IN_ONLINE2_TIME_SEC, "
    ":IN_ONLINE2_POSITION, :IN_ONLINE2_TIME_BEHIND, :IN_ONLINE3_CC_ID, :IN_ONLINE3_TIME_SEC, :IN_ONLINE3_POSITION, "
    ":IN_ONLINE3_TIME_BEHIND, :IN_PERSON_NAME, :IN_CLUB_NAME, :IN_CLUB_ABBR, :IN_LOCATION_NAME, :IN_REGION_NAME, "
    ":IN_REGION_ABBR, :IN_COUNTRY, :IN_RESULT_NOTES, :IN_REPL_TYPE, :IN_ADDITIONAL_CLASS_ID, :IN_SPORTID, "
    ":IN_ADDITIONAL_CLASS_NOTES, :IN_PAYMENT_TYPE, :IN_PAYMENT_METHOD_ID, :IN_PAYMENT_PRICE, :IN_PAYMENT_INFO, "
    ":IN_CHIP_BALANCE_OPTIONS_ID, :IN_CHIP_BALANCE_PAID, :IN_CHIP_BALANCE_INFO)");
inline const QString kReplicateRunCourseSql = QStringLiteral(
    "EXECUTE PROCEDURE RESULTS_CLASS_ALL.REPLICATE_RESULTS_CLASS_ALL(:IN_RESULTS_CLASS_ALL_ID, "
    ":IN_RESULTS_CLASS_ID, :IN_CLASS_COURSE_ID, :IN_TIME_SEC, :IN_STATUS, :IN_START_TIME, :IN_FINISH_TIME, "
    ":IN_FIXED_START_TIME, :IN_REGISTERED_TIME, :IN_START_PUNCH_TIME, :IN_MISSING_CONTROLS, "
    ":IN_MISSING_CONTROLS_COUNT, :IN_COURSE_CONTROL_COUNT, :IN_STATUS_REASON, :IN_CREDIT_PENALTY_TIME, "
    ":IN_TIMES_CHANGED, :IN_RESULT_NOTES, :IN_INSERTED, :IN_UPDATED)");

class EventDb {
public:
    // LoadFixture false gives the bare event database.
    explicit EventDb(bool LoadFixture = true);

    std::vector<TRow> Rows(const QString& Sql, const TArgs& Args = {});
    TRow Row(const QString& Sql, const TArgs& Args = {});  // first row, empty when none
    QVariant Value(const QString& Sql, const TArgs& Args = {});
    void Exec(const QString& Sql, const TArgs& Args = {});
    void Script(const QString& Text);

    TFbConnection& Connection() { return FCon; }

    // A card read as the reader sends it: punches are (code, card time s).
    static QString Emit(const QString& Card, const std::vector<std::pair<int, int>>& Punches,
                        const QString& ReadTime = QStringLiteral("01.06.2024 18.45.12.345"));

private:
    TestDatabase FDb;
    TFbConnection FCon;
    TFbTransaction FTr;
};
