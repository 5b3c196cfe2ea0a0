// The module's datasets against the event database: every one opens with
// its parameters, the results grid's rules, the lookups, and the editors'
// posts through their update rules.

#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its own DataModuleFixture in f, connects it in SetUp and seeds one small event
// tree. The ids that SetParams hands out therefore point at existing rows.
class Datasets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT_TRUE in SetUp is fatal, so gtest skips the test body when the connection fails
        // instead of running every dataset against a closed module.
        ASSERT_TRUE(f.Connect());
        // The seed is one series (10) with season 20 and event 30, club 40, and person 50 on card
        // 111111. It adds a register chip 222222 that no person owns, and class 70 joined to
        // course 80 by class-course 90. It also adds three runs: 100 accepted with 600 s, 101 with
        // status M and no time, and 102 accepted with 700 s. Only run 102 has replication queue
        // rows (two), which the grid tests rely on.
        f.Exec(QStringLiteral(
                   "insert into vrk_client (client_id, client_name, in_use, first_sync_done) values (7, 'PC', 'K', 'Y');\n"
                   "insert into vrk_event_series (event_series_id, event_series_name) values (10, 'Sarja');\n"
                   "insert into vrk_client_event_series (client_id, event_series_id) values (7, 10);\n"
                   "insert into vrk_event_series_season (event_series_season_id, event_series_id, event_series_season_name) "
                   "values (20, 10, 'Kausi');\n"
                   "insert into vrk_event (event_id, event_series_season_id, event_name, event_date) "
                   "values (30, 20, 'Kisa', timestamp '2026-06-03 00:00');\n"
                   "insert into vrk_club (club_id, event_series_id, club_name) values (40, 10, 'Seura');\n"
                   "insert into vrk_person (person_id, event_series_id, person_name, club_id, control_card) "
                   "values (50, 10, 'Aino', 40, '111111');\n"
                   "insert into vrk_person_chips (control_card, person_name, club_name, person_chip_source) "
                   "values ('222222', 'Rekisteri Reijo', 'Muu', 'Tietokanta');\n"
                   "insert into vrk_class (class_id, event_id, class_name) values (70, 30, 'H21');\n"
                   "insert into vrk_course (course_id, event_id, course_name, course_length) values (80, 30, 'Pitkä', 5000);\n"
                   "insert into vrk_class_course (class_course_id, class_id, course_id) values (90, 70, 80);\n"
                   "insert into vrk_results_class (results_class_id, event_id, control_card, class_course_id, "
                   "origin_client_id, origin_client_name, result_status, first_result_status, person_name, status, "
                   "time_sec, credit_penalty_sec) values (100, 30, '000000', 90, 7, 'PC', 'V', 'V', 'Aino', '0', 600, 0);\n"
                   "insert into vrk_results_class (results_class_id, event_id, control_card, class_course_id, "
                   "origin_client_id, origin_client_name, result_status, first_result_status, person_name, status, "
                   "time_sec, credit_penalty_sec) values (101, 30, '333333', 90, 7, 'PC', 'M', 'M', 'Beata', '0', 0, 0);\n"
                   "insert into vrk_results_class (results_class_id, event_id, control_card, class_course_id, "
                   "origin_client_id, origin_client_name, result_status, first_result_status, person_name, status, "
                   "time_sec, credit_penalty_sec) values (102, 30, '444444', 90, 7, 'PC', 'V', 'V', 'Cecilia', '0', 700, 0);\n"
                   "insert into vrk_data_replication (replication_id, repl_data_id, repl_data) values (1, 102, 'VRK_RESULTS_CLASS');\n"
                   "insert into vrk_data_replication (replication_id, repl_data_id, repl_data) values (2, 102, 'VRK_RESULTS_CLASS');\n"),
               true);
    }
    // SetParams gives every parameter a value by its upper-cased name, so "event_series_id" gets
    // 10 just like "EVENT_SERIES_ID". Any name beginning RESULTS_CLASS_ID, RESULTS_CLASS_ID2
    // included, gets run 101, and any unknown name falls back to the large integer 1, so no
    // parameter is left unset.
    void SetParams(TFbQuery& q)
    {
        for (int i = 0; i < q.Params().Count(); ++i) {
            TParam& p = q.Params()[i];
            const QString n = p.Name().toUpper();
            if (n == QLatin1String("MESSAGE_LANGUAGE"))
                p.SetAsString(QStringLiteral("FI"));
            else if (n == QLatin1String("CONTROL_CARD"))
                p.SetAsString(QStringLiteral("222222"));
            else if (n == QLatin1String("EVENT_SERIES_ID"))
                p.SetAsLargeInt(10);
            else if (n == QLatin1String("EVENT_SERIES_SEASON_ID"))
                p.SetAsLargeInt(20);
            else if (n == QLatin1String("EVENT_ID"))
                p.SetAsLargeInt(30);
            else if (n == QLatin1String("CLASS_ID"))
                p.SetAsLargeInt(70);
            else if (n == QLatin1String("CLASS_COURSE_ID"))
                p.SetAsLargeInt(90);
            else if (n.startsWith(QLatin1String("RESULTS_CLASS_ID")))
                p.SetAsLargeInt(101);
            else
                p.SetAsLargeInt(1);
        }
    }
    // Constructed with the fixture object before SetUp runs and destroyed after each test, so no
    // test sees another test's rows or open transactions.
    DataModuleFixture f;
};

TEST_F(Datasets, EveryDatasetOpensWithItsParameters)
{
    int opened = 0;
    for (int i = 0; i < f.Module->ComponentCount(); ++i) {
        auto* q = dynamic_cast<TFbQuery*>(f.Module->Components(i));
        // Only TFbQuery components with non-blank SQL are tried. The others are skipped without
        // counting, so the expected total below counts only queries that carry SQL.
        if (!q || q->SQL().Text().trimmed().isEmpty())
            continue;
        SetParams(*q);
        // Each query opens inside its own try, so a failing dataset is reported by name with the
        // engine's message while the loop goes on to the rest.
        try {
            q->Open();
            ++opened;
        } catch (const Exception& e) {
            ADD_FAILURE() << q->Name().toStdString() << ": " << e.Message().toStdString();
        }
        // Close runs after a failed Open too, so one failure leaves nothing open for the next
        // query.
        q->Close();
    }
    // The number of datasets with SQL that must open. Adding or removing such a query in the
    // module changes this count.
    EXPECT_EQ(opened, 26);
}

TEST_F(Datasets, ResultsGridRules)
{
    TFbQuery& q = *f.Module->fbQueryResultsCFD;
    q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    q.ParamByName(QStringLiteral("EVENT_ID")).SetAsLargeInt(30);
    q.Open();
    // Run 102 has two queue rows but still appears once, so the grid's join to the queue does not
    // multiply rows.
    EXPECT_EQ(q.RecordCount(), 3);  // two queue rows still make one grid row
    ASSERT_TRUE(q.Locate(QStringLiteral("RESULTS_CLASS_ID"), 100));
    // Run 100 was stored with card '000000' yet the grid gives that column as null.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("CONTROL_CARD"))->IsNull());
    // Run 100 is stored as V and has no queue rows, and the grid turns that combination into the
    // code W.
    EXPECT_EQ(q.FieldByName(QStringLiteral("RESULT_STATUS_CODE"))->AsString(), QStringLiteral("W"));
    // The shown status text comes from vrk_messages for the W code in the FI language, so the test
    // compares it with the table instead of a fixed word.
    EXPECT_EQ(q.FieldByName(QStringLiteral("RESULT_STATUS"))->AsString(),
              f.Value(QStringLiteral("select message_text from vrk_messages where message_name = "
                                     "'results_class.result_status:W' and message_language = 'FI'")).toString());
    EXPECT_FALSE(q.FieldByName(QStringLiteral("TIME_STR"))->IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("CLASS_NAME"))->AsString(), QStringLiteral("H21"));
    ASSERT_TRUE(q.Locate(QStringLiteral("RESULTS_CLASS_ID"), 101));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CONTROL_CARD"))->AsString(), QStringLiteral("333333"));
    // Run 101 has time 0 and status M, so it shows no time string. Its STATUS text is null while
    // STATUS_CODE still gives the stored '0'.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("TIME_STR"))->IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("STATUS"))->IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("STATUS_CODE"))->AsString(), QStringLiteral("0"));
    ASSERT_TRUE(q.Locate(QStringLiteral("RESULTS_CLASS_ID"), 102));
    // Run 102 is also stored as V, but because its queue rows remain it keeps V rather than W.
    EXPECT_EQ(q.FieldByName(QStringLiteral("RESULT_STATUS_CODE"))->AsString(), QStringLiteral("V"));
    // INSERTED is delivered as an eight-character string, not as a date value.
    EXPECT_EQ(q.FieldByName(QStringLiteral("INSERTED"))->AsString().size(), 8);
    EXPECT_EQ(q.FieldByName(QStringLiteral("COURSE_NAME"))->AsString(), QStringLiteral("Pitkä"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("COURSE_LENGTH"))->AsInteger(), 5000);
    const QString time102 = q.FieldByName(QStringLiteral("TIME_STR"))->AsString();
    EXPECT_FALSE(time102.isEmpty());
    // The grid is read-only: both Edit and Delete raise EDatabaseError.
    EXPECT_THROW(q.Edit(), EDatabaseError);
    EXPECT_THROW(q.Delete(), EDatabaseError);

    // The last queue row gone: the run shows "W" after a requery, which keeps
    // the row; a run without a class-course shows no class; a run without a
    // credit penalty shows its time as with none.
    f.Exec(QStringLiteral("delete from vrk_data_replication;\n"
                          "update vrk_results_class set class_course_id = 0 where results_class_id = 101;\n"
                          "update vrk_results_class set credit_penalty_sec = null where results_class_id = 102;"), true);
    // Refresh requeries and keeps the current row on 102, the row located last. The next line
    // checks this and then shows the W that the cleared queue brings.
    q.Refresh();
    EXPECT_EQ(q.FieldByName(QStringLiteral("RESULTS_CLASS_ID"))->AsLargeInt(), 102);
    EXPECT_EQ(q.FieldByName(QStringLiteral("RESULT_STATUS_CODE"))->AsString(), QStringLiteral("W"));
    // With credit_penalty_sec null the 700 s run shows the same time string as with penalty 0.
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIME_STR"))->AsString(), time102);
    ASSERT_TRUE(q.Locate(QStringLiteral("RESULTS_CLASS_ID"), 101));
    // A class_course_id of 0 joins to no class-course. Run 101 still appears, but its class name
    // and id come back null.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("CLASS_NAME"))->IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("CLASS_ID"))->IsNull());
    q.Close();
    // Ends fbTrMainGridFD, the transaction the grid was read in, once the query is closed.
    f.Module->fbTrMainGridFD->Commit();
}

TEST_F(Datasets, ResultsGridReadsAgainWhatAnyDeskChanged)
{
    TFbQuery& q = *f.Module->fbQueryResultsCFD;
    q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    q.ParamByName(QStringLiteral("EVENT_ID")).SetAsLargeInt(30);
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("RESULTS_CLASS_ID"), 101));
    // Reads one field of any run by its id through Lookup, so the checks below can look at several
    // runs without a Locate for each.
    auto value = [&](int64_t Run, const char* Field) {
        return q.Lookup(QStringLiteral("RESULTS_CLASS_ID"), {QVariant::fromValue<qlonglong>(Run)}, QString::fromLatin1(Field))
            .toString();
    };
    // Nothing changed: nothing is read again and the rows stay.
    ASSERT_TRUE(f.Module->RefreshChangedRuns());
    EXPECT_EQ(q.RecordCount(), 3);

    // Another desk stores a read, a run is renamed, one is deleted and the
    // last queue rows of an accepted run go: the grid shows each change and
    // stays on its row.
    f.Exec(QStringLiteral(
               "insert into vrk_results_class (results_class_id, event_id, control_card, class_course_id, "
               "origin_client_id, origin_client_name, result_status, first_result_status, person_name, status, "
               "time_sec, credit_penalty_sec) values (103, 30, '555555', 90, 8, 'Toinen', 'M', 'M', 'Daniel', '0', 0, 0);\n"
               "update vrk_results_class set person_name = 'Beata B' where results_class_id = 101;\n"
               "delete from vrk_results_class where results_class_id = 100;\n"
               "delete from vrk_data_replication;\n"),
           true);
    // After the changes the count is still 3: run 100 was deleted and run 103, stored under client
    // 8, was added.
    ASSERT_TRUE(f.Module->RefreshChangedRuns());
    EXPECT_EQ(q.RecordCount(), 3);
    // The current row stays on 101, the row located before the refresh, even though run 101 itself
    // was changed.
    EXPECT_EQ(q.FieldByName(QStringLiteral("RESULTS_CLASS_ID"))->AsLargeInt(), 101);
    EXPECT_EQ(value(101, "PERSON_NAME"), QStringLiteral("Beata B"));
    EXPECT_EQ(value(103, "PERSON_NAME"), QStringLiteral("Daniel"));
    EXPECT_EQ(value(103, "CLASS_NAME"), QStringLiteral("H21"));
    // Run 102 lost its queue rows in the batch above, so it now shows W like run 100 did.
    EXPECT_EQ(value(102, "RESULT_STATUS_CODE"), QStringLiteral("W"));
    EXPECT_FALSE(q.Locate(QStringLiteral("RESULTS_CLASS_ID"), 100));

    // A class renamed in the course editor changes no run: its name follows.
    f.Exec(QStringLiteral("update vrk_class set class_name = 'H21A' where class_id = 70;"), true);
    // Only vrk_class changed, no run row, yet the refresh brings the new class name into run 102's
    // CLASS_NAME.
    ASSERT_TRUE(f.Module->RefreshChangedRuns());
    EXPECT_EQ(value(102, "CLASS_NAME"), QStringLiteral("H21A"));
    q.Close();
    f.Module->fbTrMainGridFD->Commit();
}

TEST_F(Datasets, PersonLookupTakesTheCardRegisterOnlyForUnknownCards)
{
    TFbQuery& q = *f.Module->fbQueryLookupPersonFD;
    q.ParamByName(QStringLiteral("EVENT_SERIES_ID")).SetAsLargeInt(10);
    q.ParamByName(QStringLiteral("CONTROL_CARD")).SetAsString(QStringLiteral("222222"));
    q.Open();
    // Card 222222 belongs to no person in series 10, so the result includes a row from
    // vrk_person_chips under PERSON_ID -999 next to a PERSON_ID 0 row, making three rows.
    EXPECT_EQ(q.RecordCount(), 3);
    ASSERT_TRUE(q.Locate(QStringLiteral("PERSON_ID"), -999));
    // The register row carries CHIP_TYPE '2', its name and source from vrk_person_chips, and
    // PRINT_RECEIPT 'K'. The row with PERSON_ID 0 gives 'E' instead.
    EXPECT_EQ(q.FieldByName(QStringLiteral("CHIP_TYPE"))->AsString(), QStringLiteral("2"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("PERSON_NAME"))->AsString(), QStringLiteral("Rekisteri Reijo"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CHIP_SOURCE"))->AsString(), QStringLiteral("Tietokanta"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("PRINT_RECEIPT"))->AsString(), QStringLiteral("K"));
    ASSERT_TRUE(q.Locate(QStringLiteral("PERSON_ID"), 0));
    EXPECT_EQ(q.FieldByName(QStringLiteral("PRINT_RECEIPT"))->AsString(), QStringLiteral("E"));
    q.Close();

    // Once person 50 holds card 222222, the register row is dropped: two rows, and no -999.
    f.Exec(QStringLiteral("update vrk_person set control_card = '222222' where person_id = 50;"), true);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_FALSE(q.Locate(QStringLiteral("PERSON_ID"), -999));
    q.Close();
    // Commits fbTransactionDefaultFD after the lookup is closed, ending the transaction the reads
    // left open.
    f.Module->fbTransactionDefaultFD->Commit();
}

TEST_F(Datasets, ClubEditorPostsThroughItsUpdateObject)
{
    TFbQuery& q = *f.Module->fbQueryClubFD;
    q.ParamByName(QStringLiteral("event_series_id")).SetAsLargeInt(10);
    q.Open();
    // Only club 40 belongs to series 10 before the append.
    EXPECT_EQ(q.RecordCount(), 1);
    q.Append();
    // The new club's id is set by hand to 41, so the insert needs no generated key.
    q.FieldByName(QStringLiteral("CLUB_ID"))->SetAsLargeInt(41);
    q.FieldByName(QStringLiteral("EVENT_SERIES_ID"))->SetAsLargeInt(10);
    q.FieldByName(QStringLiteral("CLUB_NAME"))->SetAsString(QStringLiteral("Uusi Seura"));
    // The editor's new-record rules fill these (not part of this module).
    q.FieldByName(QStringLiteral("INSERTED"))->SetAsDateTime(Now());
    q.FieldByName(QStringLiteral("UPDATED"))->SetAsDateTime(Now());
    q.FieldByName(QStringLiteral("DELETED"))->SetAsString(QStringLiteral("E"));
    // After Post the appended row stays current and keeps its name.
    q.Post();
    EXPECT_EQ(q.FieldByName(QStringLiteral("CLUB_NAME"))->AsString(), QStringLiteral("Uusi Seura"));
    q.Locate(QStringLiteral("CLUB_ID"), 40);
    q.Edit();
    q.FieldByName(QStringLiteral("CLUB_ABBR"))->SetAsString(QStringLiteral("SE"));
    q.Post();
    // The club editor accepts inserts and edits but refuses Delete with EDatabaseError.
    EXPECT_THROW(q.Delete(), EDatabaseError);
    // Posts stay in fbTrClubFD until this Commit. Afterwards the table holds clubs 40 and 41, and
    // club 40 has the abbreviation SE.
    f.Module->fbTrClubFD->Commit();
    EXPECT_EQ(f.Value(QStringLiteral("select count(*) from vrk_club where event_series_id = 10")).toInt(), 2);
    EXPECT_EQ(f.Value(QStringLiteral("select club_abbr from vrk_club where club_id = 40")).toString(), QStringLiteral("SE"));
    q.Close();
}

TEST_F(Datasets, PersonEditorPostsThroughGeneratedStatements)
{
    TFbQuery& q = *f.Module->fbQueryPersonFD;
    q.ParamByName(QStringLiteral("event_series_id")).SetAsLargeInt(10);
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("PERSON_ID"), 50));
    q.Edit();
    q.FieldByName(QStringLiteral("PHONE_NUMBER"))->SetAsString(QStringLiteral("040 123"));
    q.FieldByName(QStringLiteral("INFOTEXT"))->SetAsString(QStringLiteral("not written by the editor"));
    q.Post();
    // Posted changes live only in fbTrPersonFD. The rollback discards them, and the phone column
    // reads back as a null QVariant.
    f.Module->fbTrPersonFD->Rollback();
    EXPECT_EQ(f.Value(QStringLiteral("select phone_number from vrk_person where person_id = 50")), QVariant());
    // The query is closed and reopened after the rollback before the same edit is made again, this
    // time to be committed.
    q.Close();
    q.Open();
    q.Locate(QStringLiteral("PERSON_ID"), 50);
    q.Edit();
    q.FieldByName(QStringLiteral("PHONE_NUMBER"))->SetAsString(QStringLiteral("040 123"));
    q.FieldByName(QStringLiteral("INFOTEXT"))->SetAsString(QStringLiteral("not written by the editor"));
    q.Post();
    f.Module->fbTrPersonFD->Commit();
    EXPECT_EQ(f.Value(QStringLiteral("select phone_number from vrk_person where person_id = 50")).toString(),
              QStringLiteral("040 123"));
    // The committed update stores the phone but leaves INFOTEXT null, although the field was set
    // on the record.
    EXPECT_EQ(f.Value(QStringLiteral("select infotext from vrk_person where person_id = 50")), QVariant());
    q.Close();
}

TEST_F(Datasets, CurrentRunPostsAndFetchesTheStoredRow)
{
    TFbQuery& q = *f.Module->fbQueryCurrResultFD;
    // Opens just run 101, and the RecordCount check below confirms a single row comes back.
    f.Module->OpenCurrentResult(101);
    ASSERT_EQ(q.RecordCount(), 1);  // the one run, not every run of the table
    ASSERT_EQ(q.FieldByName(QStringLiteral("RESULTS_CLASS_ID"))->AsLargeInt(), 101);
    q.Edit();
    q.FieldByName(QStringLiteral("RESULT_NOTES"))->SetAsString(QStringLiteral("X"));
    // The placings are columns of the row like the others: set, they are stored.
    q.FieldByName(QStringLiteral("FINISH_POSITION"))->SetAsInteger(3);
    q.FieldByName(QStringLiteral("FINISH_REAL_POSITION"))->SetAsInteger(4);
    q.FieldByName(QStringLiteral("TIME_BEHIND"))->SetAsFloat(12.5);
    q.Post();
    // The edit is written only when fbTransactionUpdateDefaultFD commits. The reads below then see
    // the stored values.
    f.Module->fbTransactionUpdateDefaultFD->Commit();
    EXPECT_EQ(f.Value(QStringLiteral("select result_notes from vrk_results_class where results_class_id = 101")).toString(),
              QStringLiteral("X"));
    // Concatenating the three columns in SQL gives "3/4/12.50", so TIME_BEHIND is stored with two
    // decimals.
    EXPECT_EQ(f.Value(QStringLiteral("select finish_position || '/' || finish_real_position || '/' || time_behind "
                                     "from vrk_results_class where results_class_id = 101"))
                  .toString(),
              QStringLiteral("3/4/12.50"));
    q.Close();
}

// A run only looked at (a read accepted with its storing, shown until the
// window closes) is read in a read-only transaction; the next opening for
// editing gets a transaction it can post in.
TEST_F(Datasets, CurrentRunOnlyLookedAtIsReadReadOnly)
{
    TFbQuery& q = *f.Module->fbQueryCurrResultFD;
    TFbTransaction& t = *f.Module->fbTransactionUpdateDefaultFD;
    // The second argument opens the run for looking only. The transaction is then active read-only
    // while its ReadOnly property stays false, so the read-only state belongs to that start alone.
    f.Module->OpenCurrentResult(101, true);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(t.ActiveReadOnly());
    EXPECT_FALSE(t.ReadOnly);
    q.Close();
    // Committing ends the read-only transaction. The ordinary opening that follows starts it again
    // without the read-only flag.
    t.Commit();
    f.Module->OpenCurrentResult(101);
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.ActiveReadOnly());
    q.Close();
    t.Commit();
}

TEST_F(Datasets, CourseCandidatesPostThroughTheirUpdateObject)
{
    // Two candidate rows for run 101 on class-course 90: 500 with status '0' and time 0, and 501
    // with a null status and time 100.
    f.Exec(QStringLiteral(
               "insert into vrk_results_class_all (results_class_all_id, results_class_id, class_course_id, time_sec, "
               "status) values (500, 101, 90, 0, '0');\n"
               "insert into vrk_results_class_all (results_class_all_id, results_class_id, class_course_id, time_sec, "
               "status) values (501, 101, 90, 100, null);\n"),
           true);
    TFbQuery& q = *f.Module->fbQuerySelectClassCourseFD;
    q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    q.ParamByName(QStringLiteral("RESULTS_CLASS_ID")).SetAsLargeInt(101);
    q.Open();
    // Only row 500 appears; it shows the status text OK, an empty active-class text and no time
    // string for time 0.
    ASSERT_EQ(q.RecordCount(), 1);  // a row without a status text is not shown
    EXPECT_EQ(q.FieldByName(QStringLiteral("STATUS_TXT"))->AsString(), QStringLiteral("OK"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ACTIVE_CLASS_TXT"))->AsString(), QString());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("TIME_STR"))->IsNull());
    q.Edit();
    q.FieldByName(QStringLiteral("TIMES_CHANGED"))->SetAsString(QStringLiteral("K"));
    q.Post();
    // TIMES_CHANGED posted on the candidate row is written by this commit, as the read of row 500
    // shows.
    f.Module->fbTransactionUpdateDefaultFD->Commit();
    EXPECT_EQ(f.Value(QStringLiteral("select times_changed from vrk_results_class_all where results_class_all_id = 500")).toString(),
              QStringLiteral("K"));
    q.Close();

    // The check-in list adds the run's own row while it is in the forest.
    TFbQuery& ci = *f.Module->fbQuerySelectClassCourseFFD;
    ci.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    ci.ParamByName(QStringLiteral("RESULTS_CLASS_ID")).SetAsLargeInt(101);
    // The check-in list needs the run id twice, under RESULTS_CLASS_ID and RESULTS_CLASS_ID2.
    ci.ParamByName(QStringLiteral("RESULTS_CLASS_ID2")).SetAsLargeInt(101);
    ci.Open();
    // Row 500 plus the run's own row, which comes first with CLASS_COURSE_ID 0 and cannot be
    // edited.
    EXPECT_EQ(ci.RecordCount(), 2);
    ci.First();
    EXPECT_EQ(ci.FieldByName(QStringLiteral("CLASS_COURSE_ID"))->AsLargeInt(), 0);
    EXPECT_THROW(ci.Edit(), EDatabaseError);
    ci.Close();
    f.Module->fbTransactionUpdateDefaultFD->Commit();
}

TEST_F(Datasets, CourseAndControlEditorsWriteTheirTables)
{
    TFbQuery& c = *f.Module->fbQueryCourseFD;
    c.ParamByName(QStringLiteral("event_id")).SetAsLargeInt(30);
    c.Open();
    ASSERT_EQ(c.RecordCount(), 1);
    // Each course row carries the name of its class through class-course 90.
    EXPECT_EQ(c.FieldByName(QStringLiteral("CLASS_NAME"))->AsString(), QStringLiteral("H21"));
    c.Edit();
    c.FieldByName(QStringLiteral("COURSE_LENGTH"))->SetAsInteger(5200);
    c.FieldByName(QStringLiteral("DO_SYNC"))->SetAsString(QStringLiteral("K"));
    c.Post();
    // The posted row keeps the new length at once, and the table holds 5200 only after
    // fbTrCourseFD commits.
    EXPECT_EQ(c.FieldByName(QStringLiteral("COURSE_LENGTH"))->AsInteger(), 5200);
    f.Module->fbTrCourseFD->Commit();
    EXPECT_EQ(f.Value(QStringLiteral("select course_length from vrk_course where course_id = 80")).toInt(), 5200);
    c.Close();

    TFbQuery& k = *f.Module->fbQueryControlFD;
    k.ParamByName(QStringLiteral("event_id")).SetAsLargeInt(30);
    k.Open();
    // Event 30 starts with no controls.
    EXPECT_TRUE(k.IsEmpty());
    k.Append();
    k.FieldByName(QStringLiteral("CONTROL_ID"))->SetAsLargeInt(700);
    k.FieldByName(QStringLiteral("EVENT_ID"))->SetAsLargeInt(30);
    k.FieldByName(QStringLiteral("CONTROL_CODE"))->SetAsInteger(31);
    k.FieldByName(QStringLiteral("ONLINE_CONTROL"))->SetAsString(QStringLiteral("E"));
    k.FieldByName(QStringLiteral("MANDATORY_CONTROL"))->SetAsString(QStringLiteral("K"));
    k.FieldByName(QStringLiteral("INSERTED"))->SetAsDateTime(Now());
    k.FieldByName(QStringLiteral("UPDATED"))->SetAsDateTime(Now());
    k.Post();
    // The control posted as 700 with code 31 is deleted again before the commit. After the commit
    // list(control_code) gives only 32, from control 701.
    k.Delete();
    EXPECT_TRUE(k.IsEmpty());
    k.Append();
    k.FieldByName(QStringLiteral("CONTROL_ID"))->SetAsLargeInt(701);
    k.FieldByName(QStringLiteral("EVENT_ID"))->SetAsLargeInt(30);
    k.FieldByName(QStringLiteral("CONTROL_CODE"))->SetAsInteger(32);
    k.FieldByName(QStringLiteral("ONLINE_CONTROL"))->SetAsString(QStringLiteral("E"));
    k.FieldByName(QStringLiteral("MANDATORY_CONTROL"))->SetAsString(QStringLiteral("K"));
    k.FieldByName(QStringLiteral("INSERTED"))->SetAsDateTime(Now());
    k.FieldByName(QStringLiteral("UPDATED"))->SetAsDateTime(Now());
    k.Post();
    f.Module->fbTrControlFD->Commit();
    EXPECT_EQ(f.Value(QStringLiteral("select list(control_code) from vrk_controls where event_id = 30")).toString(),
              QStringLiteral("32"));
    k.Close();
}

TEST_F(Datasets, TreeDetailsFollowTheirMasters)
{
    TFbQuery& series = *f.Module->fbQueryEventSeriesStartFD;
    TFbQuery& seasons = *f.Module->fbQueryEventSeriesSeasonStartFD;
    TFbQuery& events = *f.Module->fbQueryEventStartFD;
    // Seasons and events are opened after series, their master. Each gives the single seeded row,
    // and the event row exposes the MAP_SCALE_1 field.
    series.Open();
    seasons.Open();
    events.Open();
    ASSERT_EQ(series.RecordCount(), 1);
    EXPECT_EQ(seasons.RecordCount(), 1);
    ASSERT_EQ(events.RecordCount(), 1);
    EXPECT_EQ(events.FieldByName(QStringLiteral("EVENT_NAME"))->AsString(), QStringLiteral("Kisa"));
    EXPECT_NE(events.FindField(QStringLiteral("MAP_SCALE_1")), nullptr);
    // Closing the series also closes seasons and events, so the details depend on their master
    // being open.
    series.Close();
    EXPECT_FALSE(seasons.Active());
    EXPECT_FALSE(events.Active());
    // Ends fbTransactionTreeFD, which the three tree queries were read in.
    f.Module->fbTransactionTreeFD->Commit();
}

}  // namespace
