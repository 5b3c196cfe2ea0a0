// The result board's standings over a class longer than the board: for every
// run of the class, the thirteen rows and the runner's place the board shows
// are checked against the rule worked out here from the runs themselves.
// Ties, penalties, runners read twice, runs without a person and runs that
// are not placed are mixed in, and the runner is found at the top, in the
// middle and at the very end of the list.

#include "tests/eventdb/EventDbFixture.h"

#include "platform/database/FbQuery.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <algorithm>

namespace {

struct TRun {
    qlonglong Id = 0;
    qlonglong Person = 0;
    int Total = 0;
    bool Placed = true;
    QString Name;
};

struct TShownRow {
    QString Sija, Nimi, Aika, Plus;
};

QString Time(int Sec)
{
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (Sec >= 3600)
        return QString::number(Sec / 3600) + QLatin1Char(':') + two(Sec % 3600 / 60) + QLatin1Char(':') + two(Sec % 60);
    return two(Sec / 60) + QLatin1Char(':') + two(Sec % 60);
}

std::string Text(const TShownRow& R)
{
    return QStringList({R.Sija, R.Nimi, R.Aika, R.Plus}).join(QLatin1Char('|')).toStdString();
}

// Placed runs, a runner once at the best run (time, then run id), best first.
std::vector<TRun> Standings(const std::vector<TRun>& Runs)
{
    std::vector<TRun> placed;
    for (const TRun& r : Runs)
        if (r.Placed)
            placed.push_back(r);
    const auto before = [](const TRun& a, const TRun& b) { return std::pair(a.Total, a.Id) < std::pair(b.Total, b.Id); };
    std::sort(placed.begin(), placed.end(), before);
    std::vector<TRun> listed;
    for (const TRun& r : placed)
        if (r.Person <= 0 || std::none_of(listed.begin(), listed.end(), [&](const TRun& l) { return l.Person == r.Person; }))
            listed.push_back(r);
    return listed;
}

// The rows the board shows for run Me, and the runner's place.
std::pair<std::vector<TShownRow>, QString> Expected(const std::vector<TRun>& Runs, const TRun& Me)
{
    const std::vector<TRun> s = Standings(Runs);
    const int n = int(s.size());
    std::vector<int> rank(size_t(n) + 1);
    int myRow = 0;
    for (int i = 1; i <= n; ++i) {
        rank[size_t(i)] = i > 1 && s[size_t(i - 1)].Total == s[size_t(i - 2)].Total ? rank[size_t(i - 1)] : i;
        const TRun& r = s[size_t(i - 1)];
        if (r.Id == Me.Id || (Me.Person > 0 && r.Person == Me.Person))
            myRow = i;
    }
    std::vector<int> shown;
    if (myRow <= 13) {
        for (int i = 1; i <= std::min(13, n); ++i)
            shown.push_back(i);
    } else {
        const int to = std::min(myRow + 4, n);
        for (int i = 1; i <= 3; ++i)
            shown.push_back(i);
        for (int i = std::max(4, to - 9); i <= to; ++i)
            shown.push_back(i);
    }
    std::vector<TShownRow> rows(13);
    for (size_t k = 0; k < shown.size(); ++k) {
        const TRun& r = s[size_t(shown[k] - 1)];
        const int behind = r.Total - s.front().Total;
        rows[k] = {QString::number(rank[size_t(shown[k])]) + QLatin1Char('.'), r.Name, Time(r.Total),
                   behind > 0 ? QLatin1Char('+') + Time(behind) : QString()};
    }
    const QString place = Me.Placed && myRow > 0 ? QString::number(rank[size_t(myRow)]) + QLatin1Char('.') : QString();
    return {rows, place};
}

void ExpectEveryRunShownByTheRule(EventDb& db, const std::vector<TRun>& runs);

QString NameOf(EventDb& db, qlonglong Id)
{
    return db.Value(QStringLiteral("select person_name from vrk_results_class where results_class_id = :id"), {{"ID", Id}})
        .toString();
}

// 40 runs of H21 (class-course 401): totals with ties, a few over an hour,
// runners 2001..2005 read twice, every seventh run without a person,
// every eleventh disqualified.
std::vector<TRun> LongClass(EventDb& db)
{
    std::vector<TRun> runs;
    for (int i = 0; i < 40; ++i) {
        TRun r;
        r.Id = 700000 + i;
        r.Person = i % 7 == 3 ? 0 : (i >= 30 && i < 35 ? 2001 + (i - 30) : 3000 + i);
        if (i >= 35)
            r.Person = 2001 + (i - 35);  // the second read of runners 2001..2005
        const int time = 1500 + (i * 389) % 2300;
        const int penalty = i % 5 == 0 ? 60 : 0;
        r.Total = time + penalty;
        r.Placed = i % 11 != 6;
        r.Name = QStringLiteral("Juoksija %1").arg(r.Person > 0 ? r.Person : r.Id);
        db.Exec(QStringLiteral("insert into vrk_results_class (results_class_id, event_id, class_course_id, result_status, "
                               "status, time_sec, credit_penalty_sec, person_id, person_name, control_card) values "
                               "(:id, 100, 401, 'V', :st, :t, :p, :person, :name, :card)"),
                {{"ID", r.Id}, {"ST", r.Placed ? "0" : "3"}, {"T", time}, {"P", penalty}, {"PERSON", r.Person},
                 {"NAME", r.Name}, {"CARD", QString::number(600000 + i)}});
        runs.push_back(r);
    }
    // the same total twice over, to share a place inside the board's window
    db.Exec(QStringLiteral("update vrk_results_class set time_sec = 2600, credit_penalty_sec = 0 "
                           "where results_class_id in (700020, 700021, 700022)"));
    for (TRun& r : runs)
        if (r.Id >= 700020 && r.Id <= 700022)
            r.Total = 2600;

    // the names as the database keeps them (a run's person gives its name)
    for (TRun& r : runs)
        r.Name = NameOf(db, r.Id);
    return runs;
}

TRun* Find(std::vector<TRun>& Runs, qlonglong Id)
{
    for (TRun& r : Runs)
        if (r.Id == Id)
            return &r;
    return nullptr;
}

TEST(BoardStandingsTest, EveryRunOfALongClassShowsTheRowsAroundItsRunner)
{
    EventDb db;
    std::vector<TRun> runs = LongClass(db);
    ExpectEveryRunShownByTheRule(db, runs);

    // and again with every runner read once
    db.Exec(QStringLiteral("delete from vrk_results_class where results_class_id >= 700035 and results_class_id < 700040"));
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TRun& r) { return r.Id >= 700035 && r.Id < 700040; }),
               runs.end());
    ExpectEveryRunShownByTheRule(db, runs);
}

// The board keeps the class's placed runs in standings order as the runs
// change; after each kind of change every run still shows what the rule
// gives from the runs as they now are.
TEST(BoardStandingsTest, TheStandingsFollowRunsChangedAfterTheyWerePlaced)
{
    EventDb db;
    std::vector<TRun> runs = LongClass(db);
    const auto exec = [&](const char* Sql, const TArgs& Args = {}) { db.Exec(QString::fromLatin1(Sql), Args); };

    // a long tie across the window's first row, and a faster time
    exec("update vrk_results_class set time_sec = 3000, credit_penalty_sec = 0 "
         "where results_class_id between 700010 and 700017");
    for (qlonglong id = 700010; id <= 700017; ++id)
        Find(runs, id)->Total = 3000;
    exec("update vrk_results_class set time_sec = 1000, credit_penalty_sec = 0 where results_class_id = 700025");
    Find(runs, 700025)->Total = 1000;
    SCOPED_TRACE("times changed");
    ExpectEveryRunShownByTheRule(db, runs);

    // placed and no longer placed: a mispunch, a mended status, a run taken
    // back to the check and accepted again, a run without a time
    exec("update vrk_results_class set status = '3' where results_class_id = 700001");
    Find(runs, 700001)->Placed = false;
    exec("update vrk_results_class set status = '0' where results_class_id = 700006");
    Find(runs, 700006)->Placed = true;
    exec("update vrk_results_class set result_status = 'L' where results_class_id = 700002");
    exec("update vrk_results_class set result_status = 'V' where results_class_id = 700002");
    exec("update vrk_results_class set time_sec = 0 where results_class_id = 700004");
    Find(runs, 700004)->Placed = false;
    SCOPED_TRACE("statuses changed");
    ExpectEveryRunShownByTheRule(db, runs);

    // another runner's run: the person changes, and the better of the two
    // runs lists the runner
    exec("update vrk_results_class set person_id = 3008, person_name = 'Juoksija 3008' where results_class_id = 700009");
    Find(runs, 700009)->Person = 3008;
    Find(runs, 700009)->Name = NameOf(db, 700009);
    exec("delete from vrk_results_class where results_class_id = 700012");
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TRun& r) { return r.Id == 700012; }), runs.end());
    SCOPED_TRACE("person changed, run deleted");
    ExpectEveryRunShownByTheRule(db, runs);

    // class-courses: a run moved to another class leaves; a run that came
    // before its class-course joins when the class-course comes; a whole
    // class-course moved into the class brings its runs
    exec("update vrk_results_class set class_course_id = 402 where results_class_id = 700013");
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TRun& r) { return r.Id == 700013; }), runs.end());
    exec("insert into vrk_results_class (results_class_id, event_id, class_course_id, result_status, status, time_sec, "
         "person_id, person_name, control_card) values (700100, 100, 405, 'V', '0', 1777, 4100, 'Juoksija 4100', '604100')");
    exec("insert into vrk_results_class (results_class_id, event_id, class_course_id, result_status, status, time_sec, "
         "person_id, person_name, control_card) values (700101, 100, 403, 'V', '0', 3000, 4101, 'Juoksija 4101', '604101')");
    exec("insert into vrk_class_course (class_course_id, class_id, course_id) values (405, 301, 202)");
    exec("update vrk_class_course set class_id = 301 where class_course_id = 403");
    for (qlonglong id : {700100, 700101}) {
        TRun r;
        r.Id = id;
        r.Person = id == 700100 ? 4100 : 4101;
        r.Total = id == 700100 ? 1777 : 3000;
        r.Name = NameOf(db, id);
        runs.push_back(r);
    }
    SCOPED_TRACE("class-courses changed");
    ExpectEveryRunShownByTheRule(db, runs);

    // and the class-course gone again
    exec("delete from vrk_class_course where class_course_id = 405");
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TRun& r) { return r.Id == 700100; }), runs.end());
    exec("delete from vrk_results_class where results_class_id = 700100");
    SCOPED_TRACE("class-course deleted");
    ExpectEveryRunShownByTheRule(db, runs);
}

// A desk of its own (its own connection and transaction, waiting for a
// locked row as the program's do): what it stores stays its own until it
// commits, as a desk's store does.
class TDesk {
public:
    explicit TDesk(EventDb& Db)
    {
        FCon.DatabaseName = Db.Connection().DatabaseName;
        FCon.Open();
        FTr.SetConnection(&FCon);
    }
    void Exec(const char* Sql, const TArgs& Args = {})
    {
        TFbQuery q;
        q.SetConnection(&FCon);
        q.SetTransaction(&FTr);
        q.SQL().Add(QString::fromLatin1(Sql));
        for (const auto& [name, value] : Args)
            q.ParamByName(name).SetValue(value);
        q.ExecSQL();
    }
    void Commit() { FTr.Commit(); }

private:
    TFbConnection FCon;
    TFbTransaction FTr;
};

const char* const kStoreRun =
    "insert into vrk_results_class (results_class_id, event_id, class_course_id, result_status, status, time_sec, "
    "person_id, person_name, control_card) values (:id, 100, :cc, 'V', '0', :t, :person, :name, :card)";

TArgs RunArgs(qlonglong Id, qlonglong ClassCourse, int Total, qlonglong Person)
{
    return {{"ID", Id}, {"CC", ClassCourse}, {"T", Total}, {"PERSON", Person},
            {"NAME", QStringLiteral("Juoksija %1").arg(Person)}, {"CARD", QString::number(Id - 100000)}};
}

// Two desks store at the same moment, neither seeing the other's store until
// both have committed: a runner with runs from both is listed once, at the
// best run, and no desk's store waits for the other's.
TEST(BoardStandingsTest, StoresOfTwoDesksAtTheSameMomentListEachRunnerOnceAndWaitForNoOne)
{
    EventDb db;
    std::vector<TRun> runs = LongClass(db);
    const auto add = [&](qlonglong Id, qlonglong Person, int Total) {
        TRun r;
        r.Id = Id;
        r.Person = Person;
        r.Total = Total;
        runs.push_back(r);
    };
    // runners placed before the desks begin
    db.Exec(QString::fromLatin1(kStoreRun), RunArgs(700203, 401, 1900, 5002));
    add(700203, 5002, 1900);
    db.Exec(QString::fromLatin1(kStoreRun), RunArgs(700205, 401, 2500, 5003));
    add(700205, 5003, 2500);

    TDesk one(db), two(db);
    // a new runner read at both desks
    EXPECT_NO_THROW(one.Exec(kStoreRun, RunArgs(700201, 401, 2000, 5001)));
    EXPECT_NO_THROW(two.Exec(kStoreRun, RunArgs(700202, 401, 2100, 5001)));
    add(700201, 5001, 2000);
    add(700202, 5001, 2100);
    // the runner's placed run mispunched at one desk, a slower run stored at the other
    EXPECT_NO_THROW(one.Exec("update vrk_results_class set status = '3' where results_class_id = 700203"));
    EXPECT_NO_THROW(two.Exec(kStoreRun, RunArgs(700204, 401, 2200, 5002)));
    Find(runs, 700203)->Placed = false;
    add(700204, 5002, 2200);
    // a placed runner beaten at both desks
    EXPECT_NO_THROW(one.Exec(kStoreRun, RunArgs(700206, 401, 1800, 5003)));
    EXPECT_NO_THROW(two.Exec(kStoreRun, RunArgs(700207, 401, 2000, 5003)));
    add(700206, 5003, 1800);
    add(700207, 5003, 2000);
    // a class-course moved into the class (the web sync) while a run on it is stored
    EXPECT_NO_THROW(one.Exec("update vrk_class_course set class_id = 301 where class_course_id = 403"));
    EXPECT_NO_THROW(two.Exec(kStoreRun, RunArgs(700208, 403, 1700, 5004)));
    add(700208, 5004, 1700);
    one.Commit();
    two.Commit();

    for (TRun& r : runs)
        r.Name = NameOf(db, r.Id);
    ExpectEveryRunShownByTheRule(db, runs);
}

// Long ties: a tie that starts inside the top three and runs past the
// window's first row with new totals following inside the window, a runner
// whose slower run has that tied total, and then the whole class tied; on
// one class-course and on two.
TEST(BoardStandingsTest, ATieReachingFromTheTopThreeIntoTheWindowSharesItsPlace)
{
    EventDb db;
    std::vector<TRun> runs;
    const auto store = [&](qlonglong Id, qlonglong ClassCourse, int Total, qlonglong Person) {
        db.Exec(QString::fromLatin1(kStoreRun), RunArgs(Id, ClassCourse, Total, Person));
        TRun r;
        r.Id = Id;
        r.Person = Person;
        r.Total = Total;
        runs.push_back(r);
    };
    const auto named = [&] {
        for (TRun& r : runs)
            r.Name = NameOf(db, r.Id);
    };
    store(710001, 401, 1900, 6001);
    store(710002, 401, 1900, 0);
    store(709001, 401, 2000, 6001);  // the first runner's slower run, before the tie's runs
    for (int i = 0; i < 16; ++i)
        store(710010 + i, 401, 2000, i % 5 == 2 ? 0 : 6010 + i);
    store(710090, 401, 2000, 6011);  // a runner read twice with the same total
    for (int i = 0; i < 14; ++i)
        store(710100 + i, 401, 2100 + i / 2 * 30, 6100 + i);
    named();
    SCOPED_TRACE("tie from the top three into the window");
    ExpectEveryRunShownByTheRule(db, runs);

    // runs on a second class-course of the class, in the tie and after it
    for (int i = 0; i < 6; ++i) {
        db.Exec(QString::fromLatin1(kStoreRun), RunArgs(710200 + i, 403, i < 3 ? 2000 : 2115 + i, 6200 + i));
    }
    db.Exec(QStringLiteral("update vrk_class_course set class_id = 301 where class_course_id = 403"));
    for (int i = 0; i < 6; ++i) {
        TRun r;
        r.Id = 710200 + i;
        r.Person = 6200 + i;
        r.Total = i < 3 ? 2000 : 2115 + i;
        runs.push_back(r);
    }
    named();
    SCOPED_TRACE("two class-courses");
    ExpectEveryRunShownByTheRule(db, runs);

    // the whole class tied
    db.Exec(QStringLiteral("update vrk_results_class set time_sec = 2000 where event_id = 100"));
    for (TRun& r : runs)
        r.Total = 2000;
    SCOPED_TRACE("the whole class tied");
    ExpectEveryRunShownByTheRule(db, runs);
}

QString ScriptText(const QString& Path)
{
    QFile f(QStringLiteral(SORVEX_SOURCE_DIR "/") + Path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// An event file from before the placings gets them when the program's
// upgrade runs the script over it, and the script run again changes nothing.
TEST(BoardStandingsTest, TheUpgradeWritesThePlacingsOfAnOlderEventFile)
{
    EventDb db;
    std::vector<TRun> runs = LongClass(db);
    for (const char* drop : {"DROP PACKAGE BODY E_RESULTS_CLASS", "DROP PROCEDURE VRK_CLASS_SHOWN_ROWS",
                             "DROP PROCEDURE VRK_CLASS_LISTED", "DROP FUNCTION VRK_RUN_LISTED",
                             "DROP TRIGGER VRK_RESULTS_CLASS_PLACINGS", "DROP TABLE VRK_CLASS_PLACINGS"})
        db.Exec(QString::fromLatin1(drop));
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* script : {"eventdb/117_class_placings.sql", "eventdb/120_e_results_class.sql"}) {
            const QString text = ScriptText(QString::fromLatin1(script));
            ASSERT_FALSE(text.isEmpty());
            ASSERT_NO_THROW(db.Script(text)) << script << " pass " << pass;
        }
        ExpectEveryRunShownByTheRule(db, runs);
    }
}

void ExpectEveryRunShownByTheRule(EventDb& db, const std::vector<TRun>& runs)
{
    QStringList columns = {QStringLiteral("OUT_SIJA")};
    for (int i = 1; i <= 13; ++i)
        for (const char* c : {"SIJA", "NIMI", "AIKA", "PLUS"})
            columns << QStringLiteral("OUT_P%1_%2").arg(i).arg(QLatin1String(c));
    const QString board = QStringLiteral("select %1 from E_RESULTS_CLASS.HAE_RESULT_BOARD_DATA(:ID)").arg(columns.join(", "));
    const int listed = int(Standings(runs).size());
    ASSERT_GT(listed, 13 + 10);
    for (const TRun& me : runs) {
        const TRow b = db.Row(board, {{"ID", me.Id}});
        std::vector<TShownRow> shown(13);
        for (int i = 1; i <= 13; ++i) {
            const auto at = [&](const char* c) { return b[QStringLiteral("OUT_P%1_%2").arg(i).arg(QLatin1String(c))].toString(); };
            shown[size_t(i - 1)] = {at("SIJA"), at("NIMI"), at("AIKA"), at("PLUS")};
        }
        const auto [rows, place] = Expected(runs, me);
        EXPECT_EQ(b["OUT_SIJA"].toString().toStdString(), place.toStdString()) << "run " << me.Id;
        for (size_t k = 0; k < 13; ++k)
            EXPECT_EQ(Text(shown[k]), Text(rows[k])) << "run " << me.Id << " row " << k + 1;
    }
}

}  // namespace
