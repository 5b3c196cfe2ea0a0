// The data module's procedure methods and dataset edit rules over a fresh
// event database loaded with the small fixture event.

#include "data/vrkDataModule.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/eventdb/EventDbFixture.h"
#include "tests/support/DataModuleFixture.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Punches = std::vector<std::pair<int, int>>;
// Pairs of control code and punch time in seconds; against the fixture's course 401 this card
// gives a run of 2400 seconds, the time paired with code 100, and six splits typed N, R, R, R, M,
// L in punch order.
const Punches kCourseA = {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}};

// Each test gets a fresh database built from fixture.sql, with event 100 as the current event; m
// points at the data module owned by the fixture f, so it is valid only while f lives.
class Methods : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.Connect());
        // The path is built by joining the SORVEX_SOURCE_DIR literal with the relative script
        // path, so the fixture is read from the source tree.
        QFile fx(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
        ASSERT_TRUE(fx.open(QIODevice::ReadOnly));
        f.Exec(QString::fromUtf8(fx.readAll()));
        // The module reads the current event from formMain, so both values are set before any call
        // through m.
        formMain->nCurrentProcessedEvent = 100;
        formMain->nCurrentProcessedEventS = 1;
        m = f.Module.get();
    }
    // Collects the out-parameters of insertResultsClass; id stays 0 when the insert is refused.
    struct Read {
        int64_t id = 0;
        QString wasInForest, message, flag;
    };
    // A card read passes the raw chip string and the default "E"; a forest registration passes an
    // empty chip, "K" and the card number.
    Read Insert(const QString& chip, const QString& toForest = QStringLiteral("E"), const QString& card = QString())
    {
        Read r;
        m->insertResultsClass(chip, toForest, QString(), card, r.id, r.wasInForest, r.message, r.flag);
        return r;
    }
    QVariant V(const QString& sql) { return f.Value(sql); }
    // The column text is spliced into the SQL unchanged, so an expression such as a cast works as
    // well as a plain column name.
    QVariant Run(int64_t id, const char* column)
    {
        return V(QStringLiteral("select %1 from vrk_results_class where results_class_id = %2").arg(QLatin1String(column)).arg(id));
    }
    DataModuleFixture f;
    TDataModule1* m = nullptr;
};

// A full card gets status "0" and flag "O", a card that skips a control gets "H" and status "3",
// and a card with no code-100 punch gets status "2".
TEST_F(Methods, CardReadsAreMatchedAgainstTheCourses)
{
    Read r = Insert(EventDb::Emit(QStringLiteral("12345"), kCourseA));
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(r.flag, QStringLiteral("O"));
    EXPECT_EQ(r.wasInForest, QStringLiteral("E"));
    EXPECT_EQ(Run(r.id, "status").toString(), QStringLiteral("0"));
    EXPECT_EQ(Run(r.id, "cast(time_sec as integer)").toInt(), 2400);
    EXPECT_EQ(Run(r.id, "class_course_id").toLongLong(), 401);
    // list(punch_type, '') joins the split types with no separator, in punch_order, into a single
    // string.
    EXPECT_EQ(V(QStringLiteral("select list(punch_type, '') from (select punch_type from vrk_results_splits where "
                               "results_class_id = %1 and class_course_id = 401 order by punch_order)").arg(r.id)).toString(),
              QStringLiteral("NRRRML"));

    // This card has no code-33 punch, so 33 is reported as the missing control on course 401.
    Read miss = Insert(EventDb::Emit(QStringLiteral("99001"), {{0, 0}, {31, 600}, {32, 1200}, {100, 2400}, {250, 2700}}));
    EXPECT_EQ(miss.flag, QStringLiteral("H"));
    EXPECT_EQ(Run(miss.id, "status").toString(), QStringLiteral("3"));
    EXPECT_EQ(V(QStringLiteral("select missing_controls from vrk_results_class_all where results_class_id = %1 and "
                               "class_course_id = 401").arg(miss.id)).toString(),
              QStringLiteral("33"));
    // This card has no code-100 punch, which yields status "2" rather than the missing-control
    // status "3".
    Read dnf = Insert(EventDb::Emit(QStringLiteral("99002"), {{0, 0}, {31, 600}, {32, 1200}, {33, 1800}, {250, 2700}}));
    EXPECT_EQ(Run(dnf.id, "status").toString(), QStringLiteral("2"));

    // the manual re-check keeps the run's course and proposes the best one
    f.Exec(QStringLiteral("update vrk_results_class set class_course_id = 402 where results_class_id = %1;").arg(r.id));
    // The run is first moved to course 402 by hand, yet validatePunches still returns 401 in cc,
    // so it reports the best-matching course rather than the stored one.
    int64_t cc = 0;
    QString className, message;
    m->validatePunches(r.id, cc, className, message);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(cc, 401);
    EXPECT_EQ(className, QStringLiteral("H21"));
    EXPECT_EQ(m->getClassName(301), QStringLiteral("H21"));
    EXPECT_EQ(m->getClassName(4242), QString());  // a failure, logged
    // The only Error message logged in this test comes from getClassName(4242) just above.
    EXPECT_EQ(f.Messages(QStringLiteral("Error")).size(), 1);

    m->deleteResultsClass(dnf.id);
    // Id 0 matches no run; the call must not throw, and the dnf run is gone afterwards.
    m->deleteResultsClass(0);
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_results_class where results_class_id = %1").arg(dnf.id)).toInt(), 0);
}

TEST_F(Methods, ForestRegistrationAndTheFinish)
{
    // The registration alone creates a run row holding the card number, so its id is positive.
    Read in = Insert(QString(), QStringLiteral("K"), QStringLiteral("054321"));
    ASSERT_GT(in.id, 0);
    QString err;
    // The answer is "E" right after registration and "K" once result_status and
    // first_result_status are both 'M', so it follows those columns.
    EXPECT_EQ(m->onkoKirjattuMaastoon(100, QStringLiteral("054321"), err), QStringLiteral("E"));
    f.Exec(QStringLiteral("update vrk_results_class set result_status = 'M', first_result_status = 'M' where results_class_id = %1;")
               .arg(in.id));
    EXPECT_EQ(m->onkoKirjattuMaastoon(100, QStringLiteral("054321"), err), QStringLiteral("K"));
    EXPECT_TRUE(err.isEmpty());

    // The read of chip "54321" joins the run registered under card "054321": same id, a single row
    // for that card, wasInForest "K", and the status becomes "V".
    Read fin = Insert(EventDb::Emit(QStringLiteral("54321"), {{0, 0}, {31, 600}, {33, 1800}, {100, 2400}, {250, 2700}}));
    EXPECT_EQ(fin.wasInForest, QStringLiteral("K"));
    EXPECT_EQ(fin.id, in.id);
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_results_class where control_card = '054321'")).toInt(), 1);
    EXPECT_EQ(Run(fin.id, "result_status").toString(), QStringLiteral("V"));
}

TEST_F(Methods, BoardStandingsAndReceipt)
{
    Read a = Insert(EventDb::Emit(QStringLiteral("12345"), kCourseA));
    // This runner's finish punch is at 2100 seconds, which is 35:00 against 40:00 for run a, so a
    // ranks second.
    Read b = Insert(EventDb::Emit(QStringLiteral("54321"), {{0, 0}, {31, 600}, {32, 1200}, {33, 1800}, {100, 2100}, {250, 2400}}));
    TDataModule1::TResultBoardData board;
    m->getResultBoardData(a.id, board);
    // The place is given with a trailing dot, as in "2.".
    EXPECT_EQ(board.sija, QStringLiteral("2."));
    EXPECT_EQ(board.sarja, QStringLiteral("H21"));
    EXPECT_EQ(board.personName, QStringLiteral("Virtanen Matti"));
    EXPECT_EQ(board.clubName, QStringLiteral("Helsingin Suunnistajat"));
    EXPECT_EQ(board.timeStr, QStringLiteral("40:00"));
    EXPECT_EQ(board.resultStatus, QStringLiteral("0"));
    EXPECT_EQ(board.status, QStringLiteral("OK"));
    EXPECT_EQ(board.rentedChip, QStringLiteral("E"));
    EXPECT_EQ(board.rows[0].nimi, QStringLiteral("Korhonen Anna"));
    EXPECT_EQ(board.rows[0].aika, QStringLiteral("35:00"));
    // rows[1] is run a's own row; its plus is its time minus the leader's, 40:00 − 35:00 = +05:00.
    EXPECT_EQ(board.rows[1].sija, board.sija);
    EXPECT_EQ(board.rows[1].plus, QStringLiteral("+05:00"));
    // Only two runs exist, so the third row and every row after it stay empty.
    EXPECT_TRUE(board.rows[2].nimi.isEmpty());
    (void)b;

    // The texts form gives the same outputs in the procedure's order.
    TDataModule1::TResultBoardTexts texts;
    // Every slot is filled with "stale" first, so the checks below show that the call overwrites
    // each one.
    texts.fill(QStringLiteral("stale"));
    m->getResultBoardData(a.id, texts);
    // The expected order is nine header values, then sija, nimi, aika and plus for each row.
    QStringList expected = {board.sija, board.sarja, board.personName, board.clubName, board.timeStr,
                            board.resultStatus, board.status, board.resultNotes, board.rentedChip};
    for (const auto& r : board.rows)
        expected << r.sija << r.nimi << r.aika << r.plus;
    // The text array must hold exactly 9 + 4 × rows entries, with nothing extra.
    ASSERT_EQ(expected.size(), int(texts.size()));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(texts[i], expected[i]) << "text " << i;
    EXPECT_EQ(texts[2], QStringLiteral("Virtanen Matti"));
    // Index 10 is 9 + 0 × 4 + 1, the name in row 0; index 16 is 9 + 1 × 4 + 3, the plus in row 1.
    EXPECT_EQ(texts[10], QStringLiteral("Korhonen Anna"));
    EXPECT_EQ(texts[16], QStringLiteral("+05:00"));
    EXPECT_TRUE(texts[60].isEmpty());

    EXPECT_EQ(m->getChipPrint(a.id, 81), QStringLiteral("Iltarastit 1"));
    EXPECT_EQ(m->getChipPrint(a.id, 83), QStringLiteral("Virtanen Matti, Helsingin Suunnistajat"));
    EXPECT_EQ(m->getChipPrint(a.id, 86), QStringLiteral("Tulos 40:00"));
    // The language change stays in effect for the rest of this test.
    formMain->vcUILanguageCode = QStringLiteral("EN");
    EXPECT_EQ(m->getChipPrint(a.id, 86), QStringLiteral("Result 40:00"));
    EXPECT_EQ(m->getChipPrint(a.id, 85), QString());
}

TEST_F(Methods, RefusalsComeInTheUserLanguageAndStoreNothing)
{
    // A chip string whose card field contains a letter, so it is refused before anything is
    // stored.
    const QString broken = QStringLiteral("\"X\",\"0\",\"0\",\"12a45\"");
    Read fi = Insert(broken);
    formMain->vcUILanguageCode = QStringLiteral("EN");
    Read en = Insert(broken);
    // The same refusal comes back in Finnish first and in English after vcUILanguageCode is set to
    // "EN".
    EXPECT_EQ(fi.message, QStringLiteral("Kilpailukortin numero on virheellinen."));
    EXPECT_EQ(en.message, QStringLiteral("The card number is malformed."));
    // A refused insert leaves the run id at 0.
    EXPECT_EQ(fi.id, 0);
    // Event 101 is created without any courses; once it becomes the current event, even a valid
    // card is refused.
    f.Exec(QStringLiteral("insert into vrk_event (event_id, event_series_season_id, event_name, event_date) "
                          "values (101, 10, 'Tyhjä', current_timestamp);"));
    formMain->nCurrentProcessedEvent = 101;
    Read none = Insert(EventDb::Emit(QStringLiteral("12345"), kCourseA));
    EXPECT_EQ(none.message, QStringLiteral("The event has no courses."));
    // The count covers the whole table, so none of the three refused inserts stored a row.
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_results_class")).toInt(), 0);

    // cc starts at 7 to show that validatePunches sets it to 0 when the run does not exist.
    int64_t cc = 7;
    QString name, message;
    m->validatePunches(4242, cc, name, message);
    EXPECT_EQ(message, QStringLiteral("The run does not exist."));
    EXPECT_EQ(cc, 0);
}

TEST_F(Methods, PersonsClubsAndCards)
{
    struct Case {
        const char* name;
        const char* part1;
        const char* part2;
    };
    // the procedure gets the first two words: check what it was given by the
    // person it finds
    f.Exec(QStringLiteral("insert into vrk_person (person_id, event_series_id, person_name) values (1004, 1, 'Kivi');"
                          "insert into vrk_person (person_id, event_series_id, person_name) values (1005, 1, 'Kivi Kalle Juhani');"));
    // id starts at -1 so that each check below shows a value the call actually wrote.
    int64_t id = -1;
    QString found;
    // Only the first two words are matched, and found returns the stored name "Korhonen Anna", not
    // the text that was given.
    m->checkPerson(QStringLiteral("Korhonen Anna Maria"), id, found);
    EXPECT_EQ(id, 1002);
    EXPECT_EQ(found, QStringLiteral("Korhonen Anna"));
    m->checkPerson(QStringLiteral("Kivi"), id, found);
    EXPECT_EQ(id, 1004);
    // The double blank leaves an empty second part, so only "Kivi" (1004) matches, not "Kivi Kalle
    // Juhani".
    m->checkPerson(QStringLiteral("Kivi  Kalle"), id, found);  // two blanks: empty second part
    EXPECT_EQ(id, 1004);
    m->checkPerson(QStringLiteral("Kivi Kalle"), id, found);
    EXPECT_EQ(id, 1005);
    // When no person matches, id becomes 0 and found is cleared.
    m->checkPerson(QStringLiteral("Ei Ketään"), id, found);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(found.isEmpty());

    int64_t club = -1;
    m->checkClub(QStringLiteral("Helsingin Suunnistajat"), club, found);
    EXPECT_EQ(club, 501);
    // Both new-id generators give values above 7000000000.
    EXPECT_GT(m->getNewPersonId(), 7000000000LL);
    EXPECT_GT(m->getNewClubId(), 7000000000LL);

    QString err;
    // The second call is refused because 77777 is a rental card (see onkoLainakortti below), and
    // the first card 066666 stays stored.
    m->updatePersonChip(1003, QStringLiteral("066666"), QStringLiteral("K"), err);
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(V(QStringLiteral("select control_card from vrk_person where person_id = 1003")).toString(), QStringLiteral("066666"));
    m->updatePersonChip(1003, QStringLiteral("077777"), QStringLiteral("K"), err);
    EXPECT_EQ(err, QStringLiteral("Lainakorttia ei voi syöttää henkilön omaksi kilpailukortiksi."));
    m->updatePersonReceiptPrint(1003, QStringLiteral("E"), err);
    EXPECT_TRUE(err.isEmpty());
    m->updatePersonPhoneNumber(1003, QStringLiteral("040 1"), err);
    m->updatePersonSportID(1003, QStringLiteral("S3"), err);
    // Setting web_show with an empty date still stamps web_show_asked, so it is not null
    // afterwards.
    m->updatePersonWebShow(1003, QStringLiteral("E"), QString(), err);
    EXPECT_TRUE(err.isEmpty());
    // The concatenation checks all four updates at once: web_show "E", print_receipt "E", sport_id
    // "S3", phone "040 1".
    EXPECT_EQ(V(QStringLiteral("select web_show || print_receipt || sport_id || phone_number from vrk_person "
                               "where person_id = 1003")).toString(),
              QStringLiteral("EES3040 1"));
    EXPECT_FALSE(V(QStringLiteral("select web_show_asked from vrk_person where person_id = 1003")).isNull());
    // A date text that cannot be read gives an error prefixed with the method name.
    m->updatePersonWebShow(1003, QStringLiteral("K"), QStringLiteral("ei päivä"), err);
    EXPECT_TRUE(err.startsWith(QStringLiteral("(updatePersonWebShow): "))) << err.toStdString();

    QString msg;
    // Both lookups take the card as a number with no leading zero; 54321 is the rental card held
    // by person 1002, and an unknown card gives 0.
    EXPECT_EQ(m->onkoLainakortti(1, 77777, msg), QStringLiteral("K"));
    EXPECT_EQ(m->onkoLainakortti(1, 12345, msg), QStringLiteral("E"));
    EXPECT_EQ(m->haeLainakorttiHenkilo(1, 54321, msg), 1002);
    EXPECT_EQ(m->haeLainakorttiHenkilo(1, 11111, msg), 0);
}

TEST_F(Methods, WebEntriesAndPayments)
{
    int64_t person = 0;
    QString status, message;
    // Web entry 802 belongs to person 1001 and is reported as "OK".
    m->selectWebEntry(802, person, status, message);
    EXPECT_EQ(person, 1001);
    EXPECT_EQ(status, QStringLiteral("OK"));
    Read in = Insert(QString(), QStringLiteral("K"), QStringLiteral("054321"));
    int64_t entry = 0;
    // The run registered under card 054321 is matched to web entry 801.
    m->selectWebEntryChip(in.id, QStringLiteral("054321"), entry, status, message);
    EXPECT_EQ(entry, 801);
    EXPECT_EQ(status, QStringLiteral("OK"));
    // Setting the status also links entry 801 to the run, which is checked through
    // results_class_id.
    m->setWebEntryStatus(801, in.id, QStringLiteral("M"), message);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(V(QStringLiteral("select results_class_id from vrk_rastilippu_entries where rastilippu_entries_id = 801")).toLongLong(),
              in.id);

    // RESULTS_CLASS_ID is cleared to null, so the methods are found from the event and the card;
    // three come back, and the selected one ("K") is SALDO with a balance of 50 before payment.
    TFbQuery& q = *m->fbQueryPaymentMethodsFD;
    q.ParamByName(QStringLiteral("EVENT_ID")).SetAsLargeInt(100);
    q.ParamByName(QStringLiteral("CONTROL_CARD")).SetAsString(QStringLiteral("012345"));
    q.ParamByName(QStringLiteral("RESULTS_CLASS_ID")).Clear();
    q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    ASSERT_TRUE(q.Locate(QStringLiteral("OUT_SELECTED_METHOD"), QStringLiteral("K")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("OUT_PAYMENT_TYPE"))->AsString(), QStringLiteral("SALDO"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("OUT_CHIP_BALANCE_BEFORE"))->AsFloat(), 50.0);
    q.Close();
    // Commits the transaction the payment-methods query ran in.
    m->fbTrPaymentMethodFD->Commit();
}

TEST_F(Methods, ClassesEventsAndTheUploadQueue)
{
    int64_t classId = -1;
    QString message;
    // The course length is given as 3.2 and stored on the linked course as 3200.
    m->insertClass(QStringLiteral("D16"), 8.5, QString(), QString(), QStringLiteral("31,34,33"), 3.2, 40, QString(), 100,
                   classId, message);
    EXPECT_TRUE(message.isEmpty());
    ASSERT_GT(classId, 0);
    EXPECT_EQ(V(QStringLiteral("select c.course_length from vrk_course c join vrk_class_course cc on cc.course_id = c.course_id "
                               "where cc.class_id = %1").arg(classId)).toInt(), 3200);
    // A second class with the same name is refused in Finnish, and classId is reset to 0.
    m->insertClass(QStringLiteral("D16"), 8.5, QString(), QString(), QStringLiteral("31"), 3.2, 40, QString(), 100, classId, message);
    EXPECT_EQ(message, QStringLiteral("Tapahtumassa on jo sarja D16."));
    EXPECT_EQ(classId, 0);

    // a fee typed with the decimal comma; an unreadable fee stores nothing
    m->updateClass(QStringLiteral("H21"), QStringLiteral("12,5"), QString(), QString(), QStringLiteral("31,32,33"),
                   QStringLiteral("4600"), QString(), QString(), QString(), 301, 201, QStringLiteral("K"), message);
    // The fee "12,5" with a decimal comma is stored as 12.5, and the length "4600" is stored
    // unchanged.
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_DOUBLE_EQ(V(QStringLiteral("select cast(fee as double precision) from vrk_class where class_id = 301")).toDouble(), 12.5);
    EXPECT_EQ(V(QStringLiteral("select course_length from vrk_course where course_id = 201")).toInt(), 4600);
    // An unreadable fee returns an error prefixed with the method name and leaves the stored fee
    // at 12.5.
    m->updateClass(QStringLiteral("H21"), QStringLiteral("kaksitoista"), QString(), QString(), QStringLiteral("31,32,33"),
                   QString(), QString(), QString(), QString(), 301, 201, QStringLiteral("K"), message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("(updateClass): "))) << message.toStdString();
    EXPECT_DOUBLE_EQ(V(QStringLiteral("select cast(fee as double precision) from vrk_class where class_id = 301")).toDouble(), 12.5);

    QString err;
    m->updateClientLastEvent(100, err);
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(m->getClientLastEvent(), 100);
    // The unsent count is taken first; one inserted client message raises both counters by exactly
    // one.
    const int before = m->getUnsentMessages();
    m->insertClientMessage(100, QStringLiteral("3"), QStringLiteral("100"), QStringLiteral("Tapahtuman kasittely alkaa"),
                           QStringLiteral("-"));
    EXPECT_EQ(m->getUnsentMessages(), before + 1);
    EXPECT_EQ(m->getUnsentMessagesWorker(), before + 1);
    // Each call gives a new sync id, larger than the one before.
    const int64_t s1 = m->getNewSyncMessageId(), s2 = m->getNewSyncMessageId();
    EXPECT_GT(s1, 0);
    EXPECT_GT(s2, s1);
    // Sending the event's messages queues at least one more unsent message.
    m->sendAllEventMessages(100, message);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_GT(m->getUnsentMessages(), before + 1);
    // Afterwards no class of event 100 is left with deleted = 'E'.
    m->markClassesDeleted(100, err);
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_class where event_id = 100 and deleted = 'E'")).toInt(), 0);
    // An unknown class id is reported through err.
    m->markClassDeleted(4242, err);
    EXPECT_FALSE(err.isEmpty());
}

// ---- dataset edit rules ----

class Rules : public Methods {
protected:
    // On top of the Methods setup, the edit rules are attached to the datasets, and message boxes
    // are intercepted: each text is recorded, and the reply is taken from answers in order, or
    // IDOK once it is empty.
    void SetUp() override
    {
        Methods::SetUp();
        m->AttachEditRules();
        previous = SetMessageBoxHook([this](const TMessageBoxRequest& r) {
            boxes.push_back(r.Text);
            return answers.empty() ? IDOK : answers.takeFirst();
        });
    }
    // Puts the earlier hook back so the lambda, which captures this fixture, is not called after
    // the test.
    void TearDown() override { SetMessageBoxHook(previous); }
    TMessageBoxHook previous;
    QStringList boxes;
    QList<int> answers;
};

TEST_F(Rules, ClubRenameToAnotherClubsNameIsRefused)
{
    f.Exec(QStringLiteral("insert into vrk_club (club_id, event_series_id, club_name) values (502, 1, 'OK Rasti');"));
    // The editor struct holds the addresses of these locals: oldName is filled when the cursor
    // moves to a record, and changed is set by a successful post.
    TAction n(nullptr), e(nullptr), d(nullptr);
    TEdit name(nullptr);
    QString oldName;
    bool changed = false;
    m->ClubEditor = {&n, &e, &d, &name, &oldName, &changed};
    TFbQuery& q = *m->fbQueryClubFD;
    q.ParamByName(QStringLiteral("event_series_id")).SetAsLargeInt(1);
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("CLUB_ID"), 501));
    EXPECT_EQ(oldName, QStringLiteral("Helsingin Suunnistajat"));
    q.Edit();
    // Putting the dataset in edit disables the e action.
    EXPECT_FALSE(e.Enabled());
    q.FieldByName(QStringLiteral("CLUB_NAME"))->SetAsString(QStringLiteral("OK Rasti"));
    name.SetText(QStringLiteral("OK Rasti"));
    // The rename to another club's name fails with EAbort after a single box, and the dataset
    // stays in edit so the user can correct the name.
    EXPECT_THROW(q.Post(), EAbort);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("Saman nimistä seuraa ei voi lisätä.")));
    EXPECT_EQ(q.State(), dsEdit);
    // back to the old name: posts without a check, stamped for upload
    q.FieldByName(QStringLiteral("CLUB_NAME"))->SetAsString(oldName);
    name.SetText(oldName);
    // Posting the unchanged old name sets changed, stamps do_sync 'K' and adds one VRK_CLUB
    // replication row.
    q.Post();
    m->fbTrClubFD->Commit();
    EXPECT_TRUE(changed);
    EXPECT_EQ(V(QStringLiteral("select do_sync from vrk_club where club_id = 501")).toString(), QStringLiteral("K"));
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_data_replication where repl_data = 'VRK_CLUB'")).toInt(), 1);
    // an empty name
    q.Edit();
    q.FieldByName(QStringLiteral("CLUB_NAME"))->SetAsString(QString());
    // An empty name is refused as well, with a box whose text starts with the required-name
    // message.
    EXPECT_THROW(q.Post(), EAbort);
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Seuran nimi on pakollinen tieto.")));
    q.Cancel();
    q.Close();
    // Clearing the editor drops the pointers to locals that are about to be destroyed.
    m->ClubEditor = {};
}

TEST_F(Rules, PersonRenameAsksTwiceAndMergeMovesRuns)
{
    TEdit name(nullptr);
    QString oldName;
    bool changed = false;
    // Null actions are allowed; only the name edit, old name and changed flag are wired.
    m->PersonEditor = {nullptr, nullptr, nullptr, &name, &oldName, &changed};
    TFbQuery& q = *m->fbQueryPersonFD;
    q.ParamByName(QStringLiteral("event_series_id")).SetAsLargeInt(1);
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("PERSON_ID"), 1003));
    q.Edit();
    q.FieldByName(QStringLiteral("PERSON_NAME"))->SetAsString(QStringLiteral("Korhonen Anna"));
    name.SetText(QStringLiteral("Korhonen Anna"));
    // The first answer lets the rename go on; the second declines the merge with the existing
    // "Korhonen Anna", so the post aborts after two boxes.
    answers = {IDYES, IDNO};
    EXPECT_THROW(q.Post(), EAbort);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Olet muuttamassa henkilön nimeä.")));
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Löytyy jo henkilö nimellä\r\n\r\nKorhonen Anna")));
    // The name is restored while the dataset is still in edit, ready for the merge post.
    q.FieldByName(QStringLiteral("PERSON_NAME"))->SetAsString(oldName);
    name.SetText(oldName);

    // the merge: the kept person names the person merged away
    Read run = Insert(EventDb::Emit(QStringLiteral("54321"), kCourseA));
    // The run read on card 54321 is marked 'V' before the merge.
    f.Exec(QStringLiteral("update vrk_results_class set result_status = 'V' where results_class_id = %1;").arg(run.id));
    // Posting with NEW_PERSON_ID 1002 moves that run to person 1003 under the name "Nieminen
    // Pekka" and marks person 1002 as deleted 'K'.
    q.FieldByName(QStringLiteral("NEW_PERSON_ID"))->SetAsLargeInt(1002);
    q.Post();
    m->fbTrPersonFD->Commit();
    EXPECT_TRUE(changed);
    EXPECT_EQ(Run(run.id, "person_id").toLongLong(), 1003);
    EXPECT_EQ(Run(run.id, "person_name").toString(), QStringLiteral("Nieminen Pekka"));
    EXPECT_EQ(V(QStringLiteral("select deleted from vrk_person where person_id = 1002")).toString(), QStringLiteral("K"));
    q.Close();
    m->PersonEditor = {};
}

TEST_F(Rules, WebEntryFeeColoursAndMainGridActions)
{
    TEdit fee(nullptr);
    TLabel caption(nullptr);
    TImage ok(nullptr);
    // The image is shown first so that hiding it can be observed.
    ok.Show();
    m->WebEntries = {&fee, &caption, &ok, nullptr, nullptr, {}};
    // Entry 801 is paid with a zero fee and FREE_EVENT, which turns the fee edit and caption red
    // and hides the image; entry 802, paid with its fee, gives clBtnFace.
    f.Exec(QStringLiteral("update vrk_rastilippu_entries set payment_state = 'PAID', entry_fee = 0, "
                          "additionaldetails = 'FREE_EVENT' where rastilippu_entries_id = 801;"
                          "update vrk_rastilippu_entries set payment_state = 'PAID' where rastilippu_entries_id = 802;"));
    TFbQuery& w = *m->fbQueryWebEntriesFD;
    w.ParamByName(QStringLiteral("event_id")).SetAsLargeInt(100);
    w.Open();
    ASSERT_TRUE(w.Locate(QStringLiteral("RASTILIPPU_ENTRIES_ID"), 801));
    EXPECT_EQ(fee.Color(), clRed);
    EXPECT_EQ(caption.Font()->Color(), clRed);
    EXPECT_FALSE(ok.Visible());
    ASSERT_TRUE(w.Locate(QStringLiteral("RASTILIPPU_ENTRIES_ID"), 802));
    EXPECT_EQ(fee.Color(), clBtnFace);
    w.Close();
    m->WebEntries = {};

    TAction edit(nullptr), del(nullptr), book(nullptr);
    // Edit and delete start disabled, so the checks show that opening the grid enabled them.
    edit.SetEnabled(false);
    del.SetEnabled(false);
    m->MainGrid = {&edit, &del, &book};
    Read in = Insert(QString(), QStringLiteral("K"), QStringLiteral("054321"));
    f.Exec(QStringLiteral("update vrk_results_class set result_status = 'M' where results_class_id = %1;").arg(in.id));
    TFbQuery& g = *m->fbQueryResultsCFD;
    g.ParamByName(QStringLiteral("event_id")).SetAsLargeInt(100);
    g.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(QStringLiteral("FI"));
    g.Open();
    // Opening the grid on a run with status 'M' records it as the current run and enables all
    // three actions.
    EXPECT_EQ(formMain->nMainGridCurrentResultClassId, in.id);
    EXPECT_TRUE(edit.Enabled());
    EXPECT_TRUE(del.Enabled());
    EXPECT_TRUE(book.Enabled());
    g.Close();
    // Clearing the struct leaves no pointers to these local actions.
    m->MainGrid = {};
}

}  // namespace
