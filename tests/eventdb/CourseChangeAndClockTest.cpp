// Card clocks that wrap past their 16-bit range, and downloaded course
// changes that evaluate the read runs again when the download commits.

#include "tests/eventdb/EventDbFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string_view>

namespace {

using Punches = std::vector<std::pair<int, int>>;

class CourseChangeAndClockTest : public ::testing::Test {
protected:
    qlonglong Read(const QString& card, const Punches& punches)
    {
        TRow out = db.Row(kReadCardSql, {{"IN_EVENT_ID", 100}, {"IN_CHIP_STRING", EventDb::Emit(card, punches)},
                                        {"IN_TO_FOREST", "E"}, {"IN_START_TIME", QString()}, {"IN_LANGUAGE_CODE", "FI"},
                                        {"IN_CONTROL_CARD", QString()}});
        EXPECT_FALSE(out["OUT_MESSAGE"].isValid()) << out["OUT_MESSAGE"].toString().toStdString();
        return out["OUT_RESULTS_CLASS_ID"].toLongLong();
    }
    TRow Run(qlonglong id)
    {
        return db.Row(QStringLiteral("select r.*, cast(r.time_sec as integer) secs from vrk_results_class r "
                                     "where r.results_class_id = :id"),
                      {{"ID", id}});
    }
    TRow Split(qlonglong id, qlonglong cc, int punchedCode)
    {
        return db.Row(QStringLiteral("select cast(s.time_sec as integer) secs, cast(s.leg_time_sec as integer) leg, "
                                     "s.punch_time from vrk_results_splits s where s.results_class_id = :id "
                                     "and s.class_course_id = :cc and s.punched_code = :pc"),
                      {{"ID", id}, {"CC", cc}, {"PC", punchedCode}});
    }
    EventDb db;
};

TEST_F(CourseChangeAndClockTest, CardClockWrappingPast18HoursKeepsTimesRight)
{
    // the card clock passes 65535 s between controls 132 and 33; the same run
    // without a wrap takes 2400 s with legs of 600 s
    struct Case {
        const char* name;
        Punches punches;
    };
    const std::vector<Case> cases = {
        {"wrap between controls", {{0, 64000}, {31, 64600}, {132, 65200}, {33, 264}, {100, 864}, {250, 1164}}},
        {"wrap before the reader slot", {{0, 62000}, {31, 62600}, {132, 63200}, {33, 63800}, {100, 64400}, {250, 64700 - 65536 + 1000}}},
        {"no wrap: a small step back is not one", {{0, 1000}, {31, 1600}, {132, 2200}, {33, 2800}, {55, 2790}, {100, 3400}, {250, 3700}}},
    };
    for (const Case& c : cases) {
        const qlonglong id = Read(QStringLiteral("12345"), c.punches);
        TRow run = Run(id);
        EXPECT_EQ(run["STATUS"].toString(), QStringLiteral("0")) << c.name;
        EXPECT_EQ(run["SECS"].toInt(), 2400) << c.name;
        EXPECT_EQ(run["CLASS_COURSE_ID"].toLongLong(), 401) << c.name;
        TRow leg = Split(id, 401, 33);
        EXPECT_EQ(leg["SECS"].toInt(), 1800) << c.name;
        EXPECT_EQ(leg["LEG"].toInt(), 600) << c.name;
        // the finish is on the wall clock before the read (18:45:12 on the read's day)
        const QDateTime finish = run["FINISH_TIME"].toDateTime();
        EXPECT_EQ(finish.date(), QDate(2024, 6, 1)) << c.name;
        EXPECT_LT(finish, QDateTime(QDate(2024, 6, 1), QTime(18, 45, 13))) << c.name;
        EXPECT_GT(finish, QDateTime(QDate(2024, 6, 1), QTime(18, 0, 0))) << c.name;
    }
}

TEST_F(CourseChangeAndClockTest, DownloadedCourseChangeEvaluatesRunsAndProposesAnotherCourse)
{
    const qlonglong id = Read(QStringLiteral("12345"), {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}});
    ASSERT_EQ(Run(id)["CLASS_COURSE_ID"].toLongLong(), 401);
    ASSERT_EQ(Run(id)["RESULT_STATUS"].toString(), QStringLiteral("V"));

    // course A's second control becomes 35 in a download (the row arrives with
    // the rest of the course in one transaction)
    db.Script(QStringLiteral(
        "EXECUTE PROCEDURE E_COURSE.REPLICATE_COURSE(201, 100, 'A', 4500, NULL, NULL, '31,35,33', NULL, NULL, NULL, 'U');\n"
        "EXECUTE PROCEDURE E_COURSE_CONTROLS.REPLICATE_COURSE_C(2012, 201, 2, 0, 35, NULL, NULL, NULL, NULL, NULL, NULL, "
        "'E', 'U');\n"));

    TRow run = Run(id);
    EXPECT_EQ(run["STATUS"].toString(), QStringLiteral("3"));  // evaluated, not only marked
    EXPECT_EQ(run["RESULT_STATUS"].toString(), QStringLiteral("T"));
    EXPECT_EQ(run["VALIDATED_CLASS_COURSE_ID"].toLongLong(), 402);
    EXPECT_EQ(run["VALIDATED_CLASS_ID"].toLongLong(), 302);
    EXPECT_EQ(db.Value(QStringLiteral("select missing_controls from vrk_results_class_all where results_class_id = :id "
                                      "and class_course_id = 401"),
                       {{"ID", id}}).toString(),
              QStringLiteral("35"));
    // still a finished run in the counters, now a mispunched one
    TRow stats = db.Row(QStringLiteral("EXECUTE PROCEDURE E_EVENT.GET_EVENT_STATS(100, 'FI')"));
    EXPECT_EQ(stats["OUT_RESULTS"].toInt(), 1);
    EXPECT_EQ(stats["OUT_MP"].toInt(), 1);
    // the evaluation happened once, and nothing is left noted for the next transaction
    EXPECT_EQ(db.Value(QStringLiteral("select count(*) from vrk_recheck_course")).toInt(), 0);
}

TEST_F(CourseChangeAndClockTest, DownloadedControlChangeEvaluatesRunsOnTheirOwnCourse)
{
    // course B's control 34 may be missed; a read that skips it is OK
    const qlonglong id = Read(QStringLiteral("99001"), {{0, 0}, {31, 600}, {55, 700}, {33, 1800}, {100, 2400}, {250, 2700}});
    ASSERT_EQ(Run(id)["CLASS_COURSE_ID"].toLongLong(), 402);
    ASSERT_EQ(Run(id)["STATUS"].toString(), QStringLiteral("0"));

    // the download makes 34 mandatory: the run now misses it; no course fits
    // better, so it keeps its course and is not marked
    db.Exec(QStringLiteral("EXECUTE PROCEDURE E_CONTROLS.REPLICATE_CONTROLS(34, 100, 34, NULL, NULL, NULL, NULL, NULL, "
                           "'E', NULL, NULL, 'K', 'U')"));
    TRow run = Run(id);
    EXPECT_EQ(run["CLASS_COURSE_ID"].toLongLong(), 402);
    EXPECT_EQ(run["STATUS"].toString(), QStringLiteral("3"));
    EXPECT_EQ(run["RESULT_STATUS"].toString(), QStringLiteral("L"));
    EXPECT_FALSE(run["VALIDATED_CLASS_COURSE_ID"].isValid() && run["VALIDATED_CLASS_COURSE_ID"].toLongLong() != 0);

    // an unchanged download of the same control does not evaluate again
    db.Exec(QStringLiteral("update vrk_results_class set status = '0' where results_class_id = :id"), {{"ID", id}});
    db.Exec(QStringLiteral("EXECUTE PROCEDURE E_CONTROLS.REPLICATE_CONTROLS(34, 100, 34, NULL, NULL, NULL, NULL, NULL, "
                           "'E', NULL, NULL, 'K', 'U')"));
    EXPECT_EQ(Run(id)["STATUS"].toString(), QStringLiteral("0"));
}

TEST_F(CourseChangeAndClockTest, DownloadedMassStartMovesTimesAndUnchangedCourseLeavesRuns)
{
    // class M starts together at 18:00:00; the card clock starts 12 s later
    const qlonglong id = Read(QStringLiteral("99003"), {{0, 0}, {41, 500}, {42, 1000}, {100, 1500}, {250, 2700}});
    ASSERT_EQ(Run(id)["CLASS_COURSE_ID"].toLongLong(), 404);
    ASSERT_EQ(Run(id)["SECS"].toInt(), 1512);

    db.Exec(QStringLiteral("EXECUTE PROCEDURE E_CLASS.REPLICATE_CLASS(304, 100, 'M', 8, NULL, '18:05:00', NULL, NULL, "
                           "'K', 'U')"));
    EXPECT_EQ(Run(id)["SECS"].toInt(), 1212);

    // the same course again, its controls string written with blanks: nothing to evaluate
    db.Exec(QStringLiteral("update vrk_results_class set time_sec = 1 where results_class_id = :id"), {{"ID", id}});
    db.Exec(QStringLiteral("EXECUTE PROCEDURE E_COURSE.REPLICATE_COURSE(203, 100, 'C', 2000, NULL, NULL, '41, 42', "
                           "NULL, NULL, NULL, 'U')"));
    EXPECT_EQ(Run(id)["SECS"].toInt(), 1);
}

// An event file from before the marking of rows set by hand, with a run an
// older desk set "Kesk" by hand (its times changed): once the upgrade folder's
// scripts have run over it (twice, as a second start may), saving the run's
// course with other notes, or with other codes, leaves the run's status and
// times as they were; the other codes mark it to be checked.
TEST_F(CourseChangeAndClockTest, AnOlderEventFileKeepsARunSetByHandThroughItsUpgrade)
{
    const qlonglong id = Read(QStringLiteral("12345"), {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}});
    ASSERT_EQ(Run(id)["CLASS_COURSE_ID"].toLongLong(), 401);
    // and a run an older desk (or another desk, by the download) set "Kesk"
    // with no time changed: only the run's "X" tells it
    const qlonglong kesk = Read(QStringLiteral("12345"), {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}});
    ASSERT_EQ(Run(kesk)["CLASS_COURSE_ID"].toLongLong(), 401);
    for (const char* drop : {"DROP TRIGGER VRK_RECHECK_ON_COMMIT", "DROP PACKAGE BODY E_CLASS", "DROP PROCEDURE VRK_REVALIDATE_COURSE",
                             "DROP TRIGGER VRK_RESULTS_CLASS_ALL_BIU", "ALTER TABLE VRK_RESULTS_CLASS_ALL DROP SET_BY_HAND"})
        db.Exec(QString::fromLatin1(drop));
    db.Exec(QStringLiteral("update vrk_results_class_all set status = '2', times_changed = 'K', time_sec = 1500 "
                           "where results_class_id = :id and class_course_id = 401"),
            {{"ID", id}});
    db.Exec(QStringLiteral("update vrk_results_class set status = '2', result_notes = 'X', result_status = 'V' "
                           "where results_class_id = :id"),
            {{"ID", id}});
    ASSERT_EQ(Run(id)["SECS"].toInt(), 1500);
    db.Exec(QStringLiteral("update vrk_results_class_all set status = '2' where results_class_id = :id and class_course_id = 401"),
            {{"ID", kesk}});
    db.Exec(QStringLiteral("update vrk_results_class set status = '2', result_notes = 'X', result_status = 'V' "
                           "where results_class_id = :id"),
            {{"ID", kesk}});
    const int keskSecs = Run(kesk)["SECS"].toInt();
    for (int pass = 0; pass < 2; ++pass)
        for (const char* script : {"eventdb/118_hand_set_course_rows.sql", "eventdb/140_e_class.sql"}) {
            QFile f(QStringLiteral(SORVEX_SOURCE_DIR "/") + QLatin1String(script));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << script;
            ASSERT_NO_THROW(db.Script(QString::fromUtf8(f.readAll()))) << script << " pass " << pass;
        }
    EXPECT_TRUE(QString(QLatin1String(SORVEX_UPGRADE_SCRIPTS)).contains(QLatin1String("118_hand_set_course_rows.sql")));
    EXPECT_TRUE(QString(QLatin1String(SORVEX_UPGRADE_SCRIPTS)).contains(QLatin1String("140_e_class.sql")));

    const QString save = QStringLiteral(
        "select OUT_MESSAGE from E_CLASS.CLASS_UPDATE(100, 'H21', 12, '', '', :CODES, 4500, NULL, :NOTES, 100, 'FI', 301, 201, 'K')");
    for (const auto& [codes, notes] : {std::pair{"31,32,33", "Uusi kartta"}, std::pair{"31,41,33", "Uusi kartta"}}) {
        EXPECT_FALSE(db.Value(save, {{"CODES", codes}, {"NOTES", notes}}).isValid()) << codes;
        const TRow run = Run(id);
        EXPECT_EQ(run["STATUS"].toString(), QStringLiteral("2")) << codes;
        EXPECT_EQ(run["SECS"].toInt(), 1500) << codes;
        EXPECT_EQ(run["RESULT_STATUS"].toString(), std::string_view(codes) == "31,32,33" ? QStringLiteral("V") : QStringLiteral("T"))
            << codes;
        const TRow other = Run(kesk);
        EXPECT_EQ(other["STATUS"].toString(), QStringLiteral("2")) << codes;
        EXPECT_EQ(other["SECS"].toInt(), keskSecs) << codes;
        EXPECT_EQ(other["RESULT_STATUS"].toString(), run["RESULT_STATUS"].toString()) << codes;
    }
}

// A run whose status was set by hand on another desk reaches this desk by the
// download, where the mark of its row does not travel: a "Kesk" chosen in
// "Tila" (the run's RESULT_NOTES "X", no time changed) or a status only the
// operator gives. Course A then loses its second control, which the card's
// judgement would accept: the run keeps what the other desk set, is marked
// to be checked and is not sent up again.
TEST_F(CourseChangeAndClockTest, ARunSetByHandOnAnotherDeskKeepsItsStatusWhenItsCourseChanges)
{
    struct Case {
        const char* name;
        const char* status;
        const char* notes;
    };
    const std::vector<Case> cases = {{"Kesk chosen, times untouched", "2", "X"}, {"Ratamestari", "-1", ""}};
    qlonglong rowId = 9100000001LL;
    std::vector<qlonglong> runs;
    for (const Case& c : cases) {
        const qlonglong id = Read(QStringLiteral("12345"), {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}});
        ASSERT_EQ(Run(id)["CLASS_COURSE_ID"].toLongLong(), 401) << c.name;
        const QString chip = Run(id)["CHIP_STRING"].toString();
        db.Script(QStringLiteral("EXECUTE PROCEDURE VRK_QUEUE_OFF;\nDELETE FROM VRK_DATA_REPLICATION;\n"
                                 "EXECUTE PROCEDURE VRK_QUEUE_ON;\n"));
        db.Exec(kReplicateRunSql,
                {{"IN_RESULTS_CLASS_ID", id}, {"IN_EVENT_ID", 100}, {"IN_CONTROL_CARD", "12345"}, {"IN_TIME_SEC", 2400.0},
                 {"IN_STATUS", c.status}, {"IN_CLASS_COURSE_ID", 401}, {"IN_ORIGIN_CLIENT_ID", 9}, {"IN_ORIGIN_CLIENT_NAME", "Toinen"},
                 {"IN_RESULT_STATUS", "V"}, {"IN_CHIP_STRING", chip}, {"IN_RESULT_NOTES", QString::fromLatin1(c.notes)},
                 {"IN_REPL_TYPE", "U"}});
        db.Exec(kReplicateRunCourseSql,
                {{"IN_RESULTS_CLASS_ALL_ID", rowId++}, {"IN_RESULTS_CLASS_ID", id}, {"IN_CLASS_COURSE_ID", 401},
                 {"IN_TIME_SEC", 2400.0}, {"IN_STATUS", c.status}, {"IN_COURSE_CONTROL_COUNT", 3}, {"IN_TIMES_CHANGED", "E"}});
        ASSERT_EQ(db.Value(QStringLiteral("select count(*) from vrk_data_replication")).toInt(), 0) << c.name;
        runs.push_back(id);
    }

    const QString save = QStringLiteral(
        "select OUT_MESSAGE from E_CLASS.CLASS_UPDATE(100, 'H21', 12, '', '', '31,33', 4500, NULL, NULL, 100, 'FI', 301, 201, 'K')");
    EXPECT_FALSE(db.Value(save).isValid());
    for (size_t i = 0; i < cases.size(); ++i) {
        const TRow run = Run(runs[i]);
        EXPECT_EQ(run["STATUS"].toString(), QString::fromLatin1(cases[i].status)) << cases[i].name;
        EXPECT_EQ(run["SECS"].toInt(), 2400) << cases[i].name;
        EXPECT_EQ(run["RESULT_STATUS"].toString(), QStringLiteral("T")) << cases[i].name;
        EXPECT_EQ(db.Value(QStringLiteral("select status from vrk_results_class_all where results_class_id = :id "
                                          "and class_course_id = 401"),
                           {{"ID", runs[i]}}).toString(),
                  QString::fromLatin1(cases[i].status))
            << cases[i].name;
        EXPECT_EQ(db.Value(QStringLiteral("select count(*) from vrk_data_replication where repl_data = 'VRK_RESULTS_CLASS' "
                                          "and repl_data_id = :id"),
                           {{"ID", runs[i]}}).toInt(),
                  0)
            << cases[i].name;
    }
}

// A row set by hand keeps its status and times when its course's controls
// change, but its split rows and missing controls are those of the course as
// it now is, as "Leimaukset" shows them and the upload sends them.
TEST_F(CourseChangeAndClockTest, ARowSetByHandShowsTheNewControlsOfItsCourse)
{
    const qlonglong id = Read(QStringLiteral("12345"), {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}});
    ASSERT_EQ(Run(id)["CLASS_COURSE_ID"].toLongLong(), 401);
    // the finish dialog's post of the row with "Kesk" and a finish typed
    db.Exec(QStringLiteral("update vrk_results_class_all set status = '2', time_sec = 1500, "
                           "finish_time = dateadd(second, -900, finish_time) where results_class_id = :id and class_course_id = 401"),
            {{"ID", id}});
    db.Exec(QStringLiteral("update vrk_results_class set status = '2', result_notes = 'X' where results_class_id = :id"),
            {{"ID", id}});
    const QDateTime finish = db.Value(QStringLiteral("select finish_time from vrk_results_class_all where results_class_id = :id "
                                                     "and class_course_id = 401"),
                                      {{"ID", id}}).toDateTime();
    ASSERT_EQ(db.Value(QStringLiteral("select set_by_hand from vrk_results_class_all where results_class_id = :id "
                                      "and class_course_id = 401"),
                       {{"ID", id}}).toString(),
              QStringLiteral("K"));

    EXPECT_FALSE(db.Value(QStringLiteral("select OUT_MESSAGE from E_CLASS.CLASS_UPDATE(100, 'H21', 12, '', '', '31,32,41,33', "
                                         "4500, NULL, NULL, 100, 'FI', 301, 201, 'K')"))
                     .isValid());
    const TRow row = db.Row(QStringLiteral("select a.status, cast(a.time_sec as integer) secs, a.finish_time, a.set_by_hand, "
                                           "a.missing_controls, a.missing_controls_count, a.course_control_count "
                                           "from vrk_results_class_all a where a.results_class_id = :id and a.class_course_id = 401"),
                            {{"ID", id}});
    EXPECT_EQ(row["STATUS"].toString(), QStringLiteral("2"));
    EXPECT_EQ(row["SECS"].toInt(), 1500);
    EXPECT_EQ(row["FINISH_TIME"].toDateTime(), finish);
    EXPECT_EQ(row["SET_BY_HAND"].toString(), QStringLiteral("K"));
    EXPECT_EQ(row["MISSING_CONTROLS"].toString(), QStringLiteral("41"));
    EXPECT_EQ(row["MISSING_CONTROLS_COUNT"].toInt(), 1);
    EXPECT_EQ(row["COURSE_CONTROL_COUNT"].toInt(), 4);
    // the course's four controls in order, 41 without a punch
    std::vector<QString> splits;
    for (const TRow& s : db.Rows(QStringLiteral("select s.control_number, s.control_code, s.punched_code from vrk_results_splits s "
                                                "where s.results_class_id = :id and s.class_course_id = 401 and s.punch_type = 'R' "
                                                "order by s.control_number"),
                                 {{"ID", id}}))
        splits.push_back(QStringLiteral("%1:%2:%3").arg(s["CONTROL_NUMBER"].toInt()).arg(s["CONTROL_CODE"].toInt())
                             .arg(s["PUNCHED_CODE"].isValid() ? s["PUNCHED_CODE"].toString() : QStringLiteral("-")));
    EXPECT_EQ(splits, (std::vector<QString>{"1:31:31", "2:32:132", "3:41:-", "4:33:33"}));
    const TRow run = Run(id);
    EXPECT_EQ(run["STATUS"].toString(), QStringLiteral("2"));
    EXPECT_EQ(run["SECS"].toInt(), 1500);
    EXPECT_EQ(run["RESULT_STATUS"].toString(), QStringLiteral("T"));
}

}  // namespace
