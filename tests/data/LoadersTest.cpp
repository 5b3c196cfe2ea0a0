// Each loader fills its mirror from fixture rows, with the null rules and
// the defaults of a missing row.

#include "tests/support/DataModuleFixture.h"

#include "data/vrkEntities.h"
#include "resources/ProgramTexts.h"

#include <gtest/gtest.h>

namespace {

// Checks that each loader reads one seeded row into its mirror, maps null columns to fixed values,
// and falls back to defaults when the id has no row. SetUp connects the DataModuleFixture and runs
// one insert script before every test. The script seeds a client, a series with a season and an
// event, a club, two persons, a special card, a class with three courses, and one run. Each test
// calls selectDB or selectProcessedDB on a mirror and compares its getters. Messages logged as
// "Error" and the Active flags of the module's transactions show whether a load failed or left a
// transaction open.
class Loaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT stops the test here when the connection fails, so the inserts never run against a
        // database that is not open.
        ASSERT_TRUE(f.Connect());
        // The rows point at each other by id: season 20 to series 10, event 30 to season 20, class
        // 70 to event 30, and class courses 90–92 to class 70 and courses 80–82. This lets each
        // test load a mirror by its own key. The null club of person 51, the null web_entries, fee
        // and run status, and the courses of length 4500, 0 and null are the cases the tests below
        // depend on.
        f.Exec(QStringLiteral(
                   "insert into vrk_client (client_id, client_name, in_use, first_sync_done, owner, client_secret) "
                   "values (7, 'Maali-PC', 'K', 'N', null, 'sekret');\n"
                   "insert into vrk_event_series (event_series_id, event_series_name, chip_balance_in_use, payment_flex_amount) "
                   "values (10, 'Iltarastit', 'K', 2.5);\n"
                   "insert into vrk_event_series_season (event_series_season_id, event_series_id, event_series_season_name, "
                   "season_abbr, show_active) values (20, 10, 'Kesä 2026', 'K26', 'K');\n"
                   "insert into vrk_event (event_id, event_series_season_id, event_name, event_date, event_start_time, "
                   "finish_code, web_entries) values (30, 20, 'Keskiviikko', timestamp '2026-06-03 00:00', '17:00', 100, null);\n"
                   "insert into vrk_club (club_id, event_series_id, club_name, club_abbr) values (40, 10, 'Rasti-Jussit', 'RJ');\n"
                   "insert into vrk_person (person_id, event_series_id, person_name, club_id, control_card, print_receipt) "
                   "values (50, 10, 'Matti Meikäläinen', 40, '123456', 'K');\n"
                   "insert into vrk_person (person_id, event_series_id, person_name, club_id) values (51, 10, 'Ilman Seuraa', null);\n"
                   "insert into vrk_special_cc (chip_id, control_card, event_series_id, cc_name) values (60, 500123, 10, 'Laina 1');\n"
                   "insert into vrk_class (class_id, event_id, class_name, fee) values (70, 30, 'A-rata', null);\n"
                   "insert into vrk_course (course_id, event_id, course_name, course_length) values (80, 30, 'A', 4500);\n"
                   "insert into vrk_course (course_id, event_id, course_name, course_length) values (81, 30, 'B', 0);\n"
                   "insert into vrk_course (course_id, event_id, course_name, course_length) values (82, 30, 'C', null);\n"
                   "insert into vrk_class_course (class_course_id, class_id, course_id) values (90, 70, 80);\n"
                   "insert into vrk_class_course (class_course_id, class_id, course_id) values (91, 70, 81);\n"
                   "insert into vrk_class_course (class_course_id, class_id, course_id) values (92, 70, 82);\n"
                   "insert into vrk_results_class (results_class_id, event_id, control_card, person_id, class_course_id, "
                   "origin_client_id, origin_client_name, rented_chip, result_status, first_result_status, person_name, "
                   "status, time_sec, payment_price, start_time) values (100, 30, '123456', 50, 90, 7, 'Maali-PC', 'E', 'V', "
                   "'V', 'Matti Meikäläinen', null, 1234.5, 12.3456, timestamp '2026-06-03 18:01:02');\n"),
               true);
    }
    // Declared as a member, so each test gets its own fixture object and runs SetUp's script
    // again.
    DataModuleFixture f;
};

TEST_F(Loaders, ClientRowAndNoActiveRow)
{
    // do_sync is set before loading so the checks after both loads can show that neither load
    // touches it.
    Client->Setdo_sync(QStringLiteral("K"));
    Client->selectDB();
    EXPECT_EQ(Client->client_id(), 7);
    EXPECT_EQ(Client->client_name(), QStringLiteral("Maali-PC"));
    // The owner column is null in the insert and reads as an empty QString.
    EXPECT_EQ(Client->owner(), QString());
    EXPECT_EQ(Client->in_use(), QStringLiteral("K"));
    EXPECT_EQ(Client->first_sync_done(), QStringLiteral("N"));
    EXPECT_EQ(Client->client_secret(), QStringLiteral("sekret"));
    EXPECT_EQ(Client->do_sync(), QStringLiteral("K"));  // never loaded

    // The only client row no longer has in_use "K", so the next load finds nothing and resets to
    // the defaults: id 0, in_use "N", first_sync_done "Y", empty name.
    f.Exec(QStringLiteral("update vrk_client set in_use = 'E';"), true);
    Client->selectDB();
    EXPECT_EQ(Client->client_id(), 0);
    EXPECT_EQ(Client->in_use(), QStringLiteral("N"));
    EXPECT_EQ(Client->first_sync_done(), QStringLiteral("Y"));
    EXPECT_EQ(Client->client_name(), QString());
    EXPECT_EQ(Client->do_sync(), QStringLiteral("K"));
    // Finding no row is not an error: nothing is logged as "Error", and the default transaction is
    // closed again after the read.
    EXPECT_TRUE(f.Messages(QStringLiteral("Error")).isEmpty());
    EXPECT_FALSE(f.Module->fbTransactionDefaultFD->Active());
}

TEST_F(Loaders, SeriesAndSeason)
{
    eventSeries->selectDB(10);
    EXPECT_EQ(eventSeries->event_series_name(), QStringLiteral("Iltarastit"));
    // event_series_name2 is not in the insert, so it reads as an empty string.
    EXPECT_EQ(eventSeries->event_series_name2(), QString());
    EXPECT_EQ(eventSeries->chip_balance_in_use(), QStringLiteral("K"));
    EXPECT_FLOAT_EQ(eventSeries->payment_flex_amount(), 2.5f);
    // inserted is not given by the insert, yet the loader reads a non-empty value for it.
    EXPECT_FALSE(eventSeries->inserted().isEmpty());
    eventSeriesSeason->selectDB(20);
    EXPECT_EQ(eventSeriesSeason->event_series_id(), 10);
    EXPECT_EQ(eventSeriesSeason->season_abbr(), QStringLiteral("K26"));
    EXPECT_EQ(eventSeriesSeason->show_active(), QStringLiteral("K"));
    // Id 999 has no row, so every field goes back to its default, the float amount to 0.
    eventSeries->selectDB(999);
    EXPECT_EQ(eventSeries->event_series_id(), 0);
    EXPECT_EQ(eventSeries->event_series_name(), QString());
    EXPECT_FLOAT_EQ(eventSeries->payment_flex_amount(), 0.0f);
}

TEST_F(Loaders, EventRowCountersAndMissingEvent)
{
    event->selectDB(30);
    EXPECT_EQ(event->event_id(), 30);
    EXPECT_EQ(event->event_name(), QStringLiteral("Keskiviikko"));
    EXPECT_EQ(event->event_date(), EncodeDate(2026, 6, 3));
    EXPECT_EQ(event->event_start_time(), QStringLiteral("17:00"));
    // finish_code is inserted as the number 100 and read back as the text "100".
    EXPECT_EQ(event->finish_code(), QStringLiteral("100"));
    EXPECT_EQ(event->web_entries(), QStringLiteral("E"));  // null reads "E"
    // event_organizer_id is not in the insert and reads 0.
    EXPECT_EQ(event->event_organizer_id(), 0);
    EXPECT_EQ(event->classess(), 1);  // one class with live courses
    // The streamed log lines are printed only when the check fails, to show which query logged the
    // error.
    EXPECT_TRUE(f.Messages(QStringLiteral("Error")).isEmpty()) << f.LogLines().join('\n').toStdString();

    // Event 31 does not exist. The defaults include the date EncodeDate(2000, 1, 1) and
    // web_entries "E", the same value a null column gives.
    event->selectDB(31);
    EXPECT_EQ(event->event_id(), 0);
    EXPECT_EQ(event->event_name(), QString());
    EXPECT_EQ(event->event_date(), EncodeDate(2000, 1, 1));
    EXPECT_EQ(event->web_entries(), QStringLiteral("E"));
    EXPECT_EQ(event->classess(), 0);

    // A missing processed event keeps its values; only the counters follow.
    processedEvent->selectProcessedDB(30);
    EXPECT_EQ(processedEvent->event_id(), 30);
    processedEvent->selectProcessedDB(31);
    EXPECT_EQ(processedEvent->event_id(), 30);
    EXPECT_EQ(processedEvent->event_name(), QStringLiteral("Keskiviikko"));
    EXPECT_EQ(processedEvent->classess(), 0);
    // The processed loads, found or missing, leave the default transaction inactive.
    EXPECT_FALSE(f.Module->fbTransactionDefaultFD->Active());
}

// The event line's figures come from the event package's own statistics:
// accepted runs and check-in closings are results, a runner in the forest
// is no result yet, and the accepted runs' course statuses are told apart.
TEST_F(Loaders, EventCountersFollowTheRuns)
{
    // These five runs join run 100 of SetUp, so event 30 now has six runs with a mix of
    // result_status and status values.
    f.Exec(QStringLiteral("insert into vrk_results_class (results_class_id, event_id, control_card, result_status, status) "
                          "values (101, 30, '2001', 'M', null);\n"
                          "insert into vrk_results_class (results_class_id, event_id, control_card, result_status, status) "
                          "values (102, 30, '2002', 'V', '3');\n"
                          "insert into vrk_results_class (results_class_id, event_id, control_card, result_status, status) "
                          "values (103, 30, '2003', 'L', '2');\n"
                          "insert into vrk_results_class (results_class_id, event_id, control_card, result_status, status) "
                          "values (104, 30, '2004', 'E', null);\n"
                          "insert into vrk_results_class (results_class_id, event_id, control_card, result_status, status) "
                          "values (105, 30, '2005', 'T', '5');\n"),
           true);
    processedEvent->selectProcessedDB(30);
    // The lambda reads the getters at each call, so the same list can be taken again after the
    // second load. The order is results, in_forest, mp, dnf, no_time, classess.
    const auto figures = [] {
        return QList<int>{processedEvent->results(), processedEvent->in_forest(), processedEvent->mp(),
                          processedEvent->dnf(), processedEvent->no_time(), processedEvent->classess()};
    };
    // Five of the six runs count as results. The run with result_status "M" counts only in
    // in_forest.
    EXPECT_EQ(figures(), (QList<int>{5, 1, 1, 1, 2, 1}));

    // The runner back from the forest, another run gone: the next read follows.
    f.Exec(QStringLiteral("update vrk_results_class set result_status = 'V', status = '0' where results_class_id = 101;\n"
                          "delete from vrk_results_class where results_class_id = 102;\n"),
           true);
    processedEvent->selectProcessedDB(30);
    // Run 101 leaving "M" takes in_forest from 1 to 0, and mp also drops to 0. results stays 5
    // because run 101 now counts in place of the deleted run 102.
    EXPECT_EQ(figures(), (QList<int>{5, 0, 0, 1, 2, 1}));
    EXPECT_TRUE(f.Messages(QStringLiteral("Error")).isEmpty()) << f.LogLines().join('\n').toStdString();
}

TEST_F(Loaders, EventLoaderFailureLogsBothLines)
{
    // With the module disconnected, the event query fails during selectDB.
    f.Module->Disconnect();
    event->selectDB(30);
    const QStringList errors = f.Messages(QStringLiteral("Error"));
    // ASSERT ends the test before errors[1] is indexed when fewer than two lines were logged.
    ASSERT_EQ(errors.size(), 2) << f.LogLines().join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("getEventData.selectVrkEvent.OTHERS: ") + txt::DbException + QLatin1Char(' ')));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("getEventData.OTHERS: ")));
    // The database exception text appears only on the inner line; the outer line names just its
    // own routine.
    EXPECT_FALSE(errors[1].contains(txt::DbException));
}

TEST_F(Loaders, PersonWithAndWithoutClub)
{
    person->selectDB(50);
    // person_club joins the person name and the club name with ", ". Person 51, with no club, gets
    // the name alone.
    EXPECT_EQ(person->person_club(), QStringLiteral("Matti Meikäläinen, Rasti-Jussit"));
    EXPECT_EQ(person->club_id(), 40);
    EXPECT_EQ(person->club_name(), QStringLiteral("Rasti-Jussit"));
    EXPECT_EQ(person->control_card(), QStringLiteral("123456"));
    EXPECT_EQ(person->print_receipt(), QStringLiteral("K"));
    // web_show is not in the insert and reads "K".
    EXPECT_EQ(person->web_show(), QStringLiteral("K"));
    person->selectDB(51);
    EXPECT_EQ(person->person_club(), QStringLiteral("Ilman Seuraa"));
    EXPECT_EQ(person->club_id(), 0);
    EXPECT_EQ(person->club_name(), QString());
    EXPECT_EQ(person->web_show_asked(), QString());
    // Person 52 has no row, so the id and name clear.
    person->selectDB(52);
    EXPECT_EQ(person->person_id(), 0);
    EXPECT_EQ(person->person_name(), QString());
}

TEST_F(Loaders, ClubCardAndClass)
{
    club->selectDB(40);
    EXPECT_EQ(club->club_abbr(), QStringLiteral("RJ"));
    // score_calculation and www_addr are not in the club insert; they read "K" and empty.
    EXPECT_EQ(club->score_calculation(), QStringLiteral("K"));
    EXPECT_EQ(club->www_addr(), QString());
    specialCc->selectDB(60);
    // The special card's control_card is an int here, while the person's is a string.
    EXPECT_EQ(specialCc->control_card(), 500123);
    EXPECT_EQ(specialCc->cc_name(), QStringLiteral("Laina 1"));
    event_class->selectDB(70);
    EXPECT_EQ(event_class->class_name(), QStringLiteral("A-rata"));
    // The class fee is null in the insert and Fee reads 0.
    EXPECT_FLOAT_EQ(event_class->Fee(), 0.0f);
    club->selectDB(1);
    EXPECT_EQ(club->club_id(), 0);
}

TEST_F(Loaders, ClassCourseNameText)
{
    struct Case {
        int64_t id;
        QString text;
        int length;
    };
    // Course 80, with length 4500, gives "A (4.5)", which is 4500 / 1000. Course 81, with length
    // 0, keeps the name and a trailing blank but no bracket. Course 82, with a null length, gives
    // an empty text, so the text tells null and zero apart even though course_length reads 0 for
    // both.
    const Case cases[] = {
        {90, QStringLiteral("A (4.5)"), 4500},
        {91, QStringLiteral("B "), 0},
        {92, QString(), 0},
    };
    for (const Case& c : cases) {
        classCourse->selectDB(c.id);
        // Streaming c.id names the failing case in the output.
        EXPECT_EQ(classCourse->courseNameTxt(), c.text) << c.id;
        EXPECT_EQ(classCourse->course_length(), c.length);
        EXPECT_EQ(classCourse->class_id(), 70);
    }
}

TEST_F(Loaders, RunAndMissingRun)
{
    resultsClass->selectDB(100);
    EXPECT_EQ(resultsClass->results_class_id(), 100);
    // leg_number is not in the run insert and reads 1.
    EXPECT_EQ(resultsClass->leg_number(), 1);
    EXPECT_EQ(resultsClass->control_card(), QStringLiteral("123456"));
    EXPECT_EQ(resultsClass->status(), QStringLiteral("0"));  // null reads "0"
    EXPECT_FLOAT_EQ(resultsClass->time_sec(), 1234.5f);
    // PaymentPrice is compared with a Currency made from the same double. The unset chip balance
    // compares equal to a default Currency.
    EXPECT_EQ(resultsClass->PaymentPrice(), Currency::FromDouble(12.3456));
    EXPECT_EQ(resultsClass->ChipBalancePaid(), Currency());
    EXPECT_EQ(resultsClass->start_time(), EncodeDateTime(2026, 6, 3, 18, 1, 2, 0));
    // finish_time and club_name are not columns of the inserted run; they read 0.0 and empty.
    EXPECT_EQ(resultsClass->finish_time(), 0.0);
    EXPECT_EQ(resultsClass->club_name(), QString());
    EXPECT_EQ(resultsClass->result_status(), QStringLiteral("V"));
    // Run 101 is not among this fixture's rows, so the mirror clears, while status still reads
    // "0".
    resultsClass->selectDB(101);
    EXPECT_EQ(resultsClass->results_class_id(), 0);
    EXPECT_EQ(resultsClass->status(), QStringLiteral("0"));
    EXPECT_EQ(resultsClass->person_name(), QString());
}

TEST_F(Loaders, ClientWriteBack)
{
    Client->selectDB();
    Client->Setclient_version(QStringLiteral("26.1"));
    Client->Setdo_sync(QStringLiteral("K"));
    // updateDB writes the mirror back. Afterwards the update transaction must no longer be active.
    Client->updateDB();
    EXPECT_FALSE(f.Module->fbTrUpdateCallFD->Active());
    // Reading the column straight from the table shows the new client_version reached the
    // database.
    EXPECT_EQ(f.Value(QStringLiteral("select client_version from vrk_client where client_id = 7")).toString(),
              QStringLiteral("26.1"));
    EXPECT_TRUE(f.Messages(QStringLiteral("Error")).isEmpty()) << f.LogLines().join('\n').toStdString();
}

}  // namespace
