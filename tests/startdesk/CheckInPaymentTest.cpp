// The entry fee a check-in stores, by the operator's keys and clicks in one
// window that checks in one runner after another: a run opened again keeps
// its own payment whatever the runner before paid, a runner whose web
// entry was paid with the entry is not charged the fee again at the desk,
// and a card with no fee proposed, or a series whose check-in shows no fee
// page, leaves no payment chosen, shown or stored.

#include "CheckInWindowFixture.h"

#include "components/base/rTabControlEx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcLabel.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

using namespace realinput;

class CheckInPayment : public CheckInWindow {
protected:
    // The run's payment as stored: type, method, fee and info.
    QString Payment(int64_t Id)
    {
        return V(QStringLiteral("select coalesce(payment_type, '-') || ':' || coalesce(payment_method_id, -1) || ':' || "
                                "coalesce(cast(payment_price as numeric(18,2)), -1) || ':' || "
                                "coalesce(payment_info, '-') from vrk_results_class where results_class_id = %1")
                     .arg(Id))
            .toString();
    }
    // The run's payment as stored, "" for none: type, method, fee, info and
    // the balance before.
    QString Stored(int64_t Id)
    {
        return V(QStringLiteral("select coalesce(payment_type, '') || ':' || iif(coalesce(payment_method_id, 0) = 0, '', "
                                "payment_method_id) || ':' || coalesce(cast(payment_price as numeric(18,2)), 0) || ':' || "
                                "coalesce(payment_info, '') || ':' || coalesce(cast(chip_balance_before as numeric(18,2)), 0) "
                                "from vrk_results_class where results_class_id = %1")
                     .arg(Id))
            .toString();
    }
    // A new run without a card opened in W, the runs of the case before
    // finished; the run's id.
    int64_t OpenWithoutCard(TformResultsClassForest& W)
    {
        f.Exec(QStringLiteral("update vrk_results_class set result_status = 'V';"));
        formMain->vc_last_read_chip.clear();
        W.Run().OnRunClosed = [](int64_t) {};
        EXPECT_TRUE(W.Opening());
        return W.iResultsClassId;
    }
    // What the fee part shows: the price's caption, the fee, the info, the
    // balance label and the warning picture.
    static QString FeeShown(TformResultsClassForest& W)
    {
        return QStringList{W.lblPaymentPrice->Caption(), W.edtPaymentPrice->Text(), W.edtPaymentInfo->Text(),
                           W.lblChipBalanceInfo->Caption(),
                           W.imgChipBalanceWarning->Visible() ? QStringLiteral("warning") : QStringLiteral("-")}
            .join(QLatin1Char('|'));
    }
    // A double click on the fee row named Name, as the operator chooses it.
    static void ChooseFeeRow(TformResultsClassForest& W, const QString& Name)
    {
        TDataSet& rows = *DataModule1->fbQueryPaymentMethodsFD;
        ASSERT_TRUE(rows.Locate(QStringLiteral("OUT_PAYMENT_METHOD_NAME"), Name)) << Name.toStdString();
        const int row = W.rdbgrdPaymentMethods->TitleOffset() + rows.RecNo() - 1;
        const TRect r = W.rdbgrdPaymentMethods->CellRect(W.rdbgrdPaymentMethods->IndicatorOffset(), row);
        realinput::Click(W.rdbgrdPaymentMethods, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), true);
    }
    // The course chosen in the course list with the mouse, then OK.
    static void CourseAndOk(TformResultsClassForest& W, const QString& Class)
    {
        Settle();
        if (!W.edtClassCourse->ListVisible())
            ClickMiddle(W.edtClassCourse);
        ClickCourseRow(W, Class);
        Settle();
        ClickMiddle(W.btnOK);
        Settle();
    }
};

// Korhonen Anna's run was checked in earlier; then, in one window, Virtanen
// Matti is checked in paying from his balance, and her run is opened again
// and given another course. Her payment stays hers:
//  - paid by card ("Kortti", 8.00), a method the season no longer offers;
//  - never paid, in a season that now offers no method at all.
TEST_F(CheckInPayment, ARunOpenedAgainKeepsItsOwnPaymentAfterAnotherRunner)
{
    struct TCase {
        const char* Name;
        const char* Stored;   // her run's payment columns, as SQL
        const char* Offered;  // what the season offers afterwards, as SQL
        const char* Kept;
    };
    const TCase cases[] = {
        {"a method no longer offered",
         "payment_type = 'MAKSU', payment_method_id = 602, payment_price = 8, payment_info = 'Kortti'",
         "update vrk_event_ss_payment_method set payment_method_active = 'E' where event_ss_payment_method_id = 602",
         "MAKSU:602:8.00:Kortti"},
        {"no payment in a season without methods",
         "payment_type = null, payment_method_id = null, payment_price = null, payment_info = null",
         "update vrk_event_ss_payment_method set payment_method_active = 'E'", "-:-1:-1.00:-"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // the runs of the case before have finished
        f.Exec(QStringLiteral("update vrk_event_ss_payment_method set payment_method_active = 'K';"
                              "update vrk_results_class set result_status = 'V';"));
        formMain->vc_last_read_chip.clear();
        run.vcChipString = Card(QStringLiteral("54321"));
        ASSERT_TRUE(run.Open());
        run.ChooseCourse(402);
        const int64_t hers = run.iResultsClassId;
        ASSERT_TRUE(run.Ok());
        f.Exec(QStringLiteral("update vrk_results_class set %1 where results_class_id = %2;").arg(QLatin1String(c.Stored)).arg(hers));
        formMain->vc_last_read_chip.clear();

        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.vcChipString = Card(QStringLiteral("12345"));
        ASSERT_TRUE(w.Opening());
        const int64_t his = w.iResultsClassId;
        ShowModalWith(w, [&] { CourseAndOk(w, QStringLiteral("H21")); });
        EXPECT_EQ(Payment(his), QStringLiteral("SALDO:601:12.00:Saldo")) << "his balance pays his fee";

        f.Exec(QString::fromLatin1(c.Offered) + QStringLiteral(";"));
        w.vcChipString.clear();
        w.iResultsClassId = hers;
        ASSERT_TRUE(w.Opening());
        QString fee, info;
        ShowModalWith(w, [&] {
            Settle();
            fee = w.edtPaymentPrice->Text();
            info = w.edtPaymentInfo->Text();
            CourseAndOk(w, QStringLiteral("H21"));
        });
        EXPECT_EQ(Run(hers, "class_course_id").toLongLong(), 401) << "OK stored her run";
        EXPECT_EQ(Payment(hers), QLatin1String(c.Kept)) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_NE(fee, QStringLiteral("12,00")) << "his fee is not shown as hers";
        EXPECT_NE(info, QStringLiteral("Saldo"));
    }
}

// Korhonen Anna's web entry is attached in the check-in of a new run; her
// entry was paid with the entry ("Maksettu") or not:
//  - paid: no fee is proposed and none stored;
//  - paid, and the entry left again with Enter: she pays the proposed fee;
//  - not paid: she pays the proposed fee.
TEST_F(CheckInPayment, AnEntryPaidWithTheEntryIsNotChargedAgain)
{
    struct TCase {
        const char* Name;
        const char* State;
        bool LeftAgain;
        const char* FeeShown;
        const char* Stored;
    };
    const TCase cases[] = {
        {"paid", "PAID", false, "0,00", "::0.00:"},
        {"paid and left again", "PAID", true, "12,00", "MAKSU:601:12.00:Käteinen"},
        {"not paid", "OPEN", false, "12,00", "MAKSU:601:12.00:Käteinen"},
    };
    f.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"));
    Reload();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Exec(QStringLiteral("update vrk_rastilippu_entries set status = 'I', results_class_id = null, "
                              "entry_fee = 10, payment_state = '%1' where rastilippu_entries_id = 801;")
                   .arg(QLatin1String(c.State)));
        formMain->vc_last_read_chip.clear();
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        ASSERT_TRUE(w.Opening());  // a new run without a card
        const int64_t id = w.iResultsClassId;
        QString feeShown;
        ShowModalWith(w, [&] {
            Settle();
            ClickMiddle(w.edtSearchWebEntries);
            Type(&w, QStringLiteral("korh"));
            Key(&w, Qt::Key_Return);  // attached
            Settle();
            if (c.LeftAgain) {
                ClickMiddle(w.edtSearchWebEntries);
                Key(&w, Qt::Key_Return);
                Settle();
            }
            if (w.edtClassCourse->ListVisible())
                ClickMiddle(w.edtClassCourse);
            feeShown = w.edtPaymentPrice->Text();
            ClickMiddle(w.edtClassCourse);
            ClickCourseRow(w, QStringLiteral("D21"));
            Settle();
            ClickMiddle(w.btnOK);
            Settle();
        });
        EXPECT_EQ(Run(id, "person_id").toLongLong(), 1002);
        EXPECT_EQ(feeShown, QLatin1String(c.FeeShown));
        // the fee the run keeps, "" for none: type, method, fee and info
        EXPECT_EQ(V(QStringLiteral("select coalesce(payment_type, '') || ':' || iif(coalesce(payment_method_id, 0) = 0, "
                                   "'', payment_method_id) || ':' || coalesce(cast(payment_price as numeric(18,2)), 0) "
                                   "|| ':' || coalesce(payment_info, '') from vrk_results_class where "
                                   "results_class_id = %1")
                      .arg(id))
                      .toString(),
                  QString::fromUtf8(c.Stored));
    }
}

// A new run whose first OK is refused for the missing card: the card typed
// and Enter pressed in its field. The fee the card proposes replaces only a
// fee nobody chose, and then only on the screen first:
//  - nothing chosen: the card's balance proposal is shown, and the next
//    Enter stores it;
//  - a fee typed by the operator is stored as typed.
TEST_F(CheckInPayment, TheFeeChosenStandsWhenTheCardIsTypedAtOk)
{
    struct TCase {
        const char* Name;
        const char* Typed;  // the fee typed, "" none
        bool ShownFirst;
        const char* Stored;
    };
    const TCase cases[] = {
        {"nothing chosen", "", true, "SALDO:601:12.00:Saldo"},
        {"a fee typed", "3", false, "MAKSU:601:3.00:Käteinen"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TformResultsClassForest w(nullptr);
        const int64_t id = OpenWithoutCard(w);
        w.Run().SelectPerson(1003);  // a runner without a card of his own
        w.Sync();
        bool openAfterCard = false;
        QString feeShown, infoShown;
        Boxes.clear();
        const int result = ShowModalWith(w, [&] {
            Settle();
            ClickMiddle(w.edtClassCourse);
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            if (*c.Typed) {
                ClickMiddle(w.edtPaymentPrice);
                w.edtPaymentPrice->SelectAll();
                Type(&w, QString::fromLatin1(c.Typed));
            }
            ClickMiddle(w.btnOK);  // refused: no card; the focus goes to the card
            Settle();
            Type(&w, QStringLiteral("012345"));
            Key(&w, Qt::Key_Return);
            Settle();
            openAfterCard = w.Visible();
            feeShown = w.edtPaymentPrice->Text();
            infoShown = w.edtPaymentInfo->Text();
            if (openAfterCard) {
                Key(&w, Qt::Key_Return);
                Settle();
            }
        });
        EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(openAfterCard, c.ShownFirst);
        if (c.ShownFirst) {
            EXPECT_EQ(feeShown, QStringLiteral("12,00"));
            EXPECT_EQ(infoShown, QStringLiteral("Saldo"));
        }
        EXPECT_EQ(Payment(id), QString::fromUtf8(c.Stored));
    }
}

// A season that offers no payment method: only card 012345 (Virtanen
// Matti, balance 50) has a payment, its season ticket "Kausikortti" (10.00)
// taken from the balance; the series warns at a balance of 45 or less.
// Every other card gets no payment row at all.
class CheckInNoProposal : public CheckInPayment {
protected:
    void SetUp() override
    {
        CheckInPayment::SetUp();
        f.Exec(QStringLiteral(
            "update vrk_event_ss_payment_method set payment_method_active = 'E';\n"
            "update vrk_event_series set payment_flex_amount = 45 where event_series_id = 1;\n"
            "insert into vrk_chip_balance_payment_o (chip_balance_id, chip_payment_option_id, option_active, "
            "payment_option_price, payment_option_name, event_series_id) values (701, 951, 'K', 10, 'Kausikortti', 1);"));
        Reload();
    }
    static inline const QString kTicketShown = QStringLiteral("Vähennetään saldosta|10,00|Kausikortti|SALDO tapahtuman jälkeen: 40,00|warning");
    static inline const QString kNothingShown = QStringLiteral("Osallistumismaksu|0,00|||-");
};

// In one window, Virtanen Matti checks in paying with his season ticket from
// his balance; the next runner's card (Korhonen Anna's) gets no payment row:
// her fee part shows no payment, and none is stored for her.
TEST_F(CheckInNoProposal, TheNextRunnerIsShownNoPaymentOfTheRunnerBefore)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    // A card read checked in on a course; what its fee part showed.
    auto checkIn = [&](const char* Number, const char* Class, int64_t& Id) {
        w.vcChipString = Card(QString::fromLatin1(Number));
        EXPECT_TRUE(w.Opening());
        Id = w.iResultsClassId;
        QString shown;
        ShowModalWith(w, [&] {
            Settle();
            shown = FeeShown(w);
            CourseAndOk(w, QString::fromLatin1(Class));
        });
        return shown;
    };
    int64_t his = 0, hers = 0;
    EXPECT_EQ(checkIn("12345", "H21", his), kTicketShown);
    EXPECT_EQ(Stored(his), QStringLiteral("MAKSULUOKKA:951:10.00:Kausikortti:50.00"));
    EXPECT_EQ(checkIn("54321", "D21", hers), kNothingShown);
    EXPECT_EQ(Run(hers, "person_id").toLongLong(), 1002) << "OK stored her run";
    EXPECT_EQ(Stored(hers), QStringLiteral("::0.00::0.00"));
}

// A new run without a card, Nieminen Pekka chosen: card 012345 typed brings
// the season ticket, then it is corrected to 054321, which has no payment
// row. The ticket goes with its card, unless the operator made the fee their
// own:
//  - nothing chosen: no payment is shown or stored;
//  - a fee typed for the ticket: the ticket is not the new card's, so no
//    payment is shown or stored either.
TEST_F(CheckInNoProposal, ACardCorrectedToOneWithoutPaymentLeavesNoneOfTheCardBefore)
{
    struct TCase {
        const char* Name;
        const char* Typed;  // the fee typed before the card is corrected, "" none
        QString Shown;
        const char* Stored;
    };
    const TCase cases[] = {
        {"nothing chosen", "", kNothingShown, "::0.00::0.00"},
        {"a fee typed", "3", kNothingShown, "::0.00::0.00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TformResultsClassForest w(nullptr);
        const int64_t id = OpenWithoutCard(w);
        QString firstShown, shown;
        Boxes.clear();
        ShowModalWith(w, [&] {
            Settle();
            ClickPersonRow(w, 1003, true);  // chosen; the course list drops down
            Settle();
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            ClickMiddle(w.edtChip1);
            Type(&w, QStringLiteral("012345"));
            Key(&w, Qt::Key_Tab);
            Settle();
            firstShown = FeeShown(w);
            if (*c.Typed) {
                ClickMiddle(w.edtPaymentPrice);
                w.edtPaymentPrice->SelectAll();
                Type(&w, QString::fromLatin1(c.Typed));
                Key(&w, Qt::Key_Tab);
                Settle();
            }
            ClickMiddle(w.edtChip1);
            w.edtChip1->SelectAll();
            Type(&w, QStringLiteral("054321"));
            Key(&w, Qt::Key_Tab);
            Settle();
            shown = FeeShown(w);
            ClickMiddle(w.btnOK);
            Settle();
        });
        EXPECT_EQ(firstShown, kTicketShown);
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(Run(id, "control_card").toString(), QStringLiteral("054321")) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Stored(id), QString::fromUtf8(c.Stored));
    }
}

// A new run without a card, Nieminen Pekka chosen: card 012345 typed (a
// balance of 50), a fee row chosen with a double click, then the card
// corrected by typing. What the operator chose stays; the balance before,
// and the balance a "Saldo" row pays from, are the corrected card's:
//  - "Saldo", corrected to 077777 (a balance of 3): its own balance row,
//    shown with what its balance is after the fee;
//  - "Saldo", corrected to 054321 (no balance): no payment chosen.
TEST_F(CheckInPayment, AFeeRowChosenKeepsNothingOfTheCardBefore)
{
    struct TCase {
        const char* Name;
        const char* First;  // chosen for 012345 first, "" none
        const char* Row;    // then chosen for 012345
        const char* Corrected;
        const char* Shown;
        const char* Stored;
    };
    const TCase cases[] = {
        {"balance, to a card with a balance", "Käteinen", "Saldo", "077777",
         "Vähennetään saldosta|12,00|Saldo|SALDO tapahtuman jälkeen: -9,00|warning", "SALDO:601:12.00:Saldo:3.00"},
        {"balance, to a card without", "Käteinen", "Saldo", "054321", "Osallistumismaksu|0,00|||-", "::0.00::0.00"},
    };
    f.Exec(QStringLiteral("insert into vrk_chip_balance (chip_balance_id, event_series_id, chip_number, chip_active, "
                          "person_name, balance_usable) values (702, 1, '077777', 'K', 'Lainaaja', 3);"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TformResultsClassForest w(nullptr);
        const int64_t id = OpenWithoutCard(w);
        QString shown;
        Boxes.clear();
        ShowModalWith(w, [&] {
            Settle();
            ClickPersonRow(w, 1003, true);  // chosen; the course list drops down
            Settle();
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            ClickMiddle(w.edtChip1);
            Type(&w, QStringLiteral("012345"));
            Key(&w, Qt::Key_Tab);
            Settle();
            // another row first where the row is what the card proposes
            if (*c.First) {
                ChooseFeeRow(w, QString::fromUtf8(c.First));
                Settle();
            }
            ChooseFeeRow(w, QString::fromUtf8(c.Row));
            Settle();
            ClickMiddle(w.edtChip1);
            w.edtChip1->SelectAll();
            Type(&w, QString::fromLatin1(c.Corrected));
            Key(&w, Qt::Key_Tab);
            Settle();
            shown = FeeShown(w);
            ClickMiddle(w.btnOK);
            Settle();
        });
        EXPECT_EQ(shown, QString::fromUtf8(c.Shown));
        EXPECT_EQ(Run(id, "control_card").toString(), QLatin1String(c.Corrected)) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Stored(id), QString::fromUtf8(c.Stored));
    }
}

// A series without chip balances: the check-in shows no fee page, and so
// takes no fee row and stores no payment for a new run, though the season
// offers its cash fee; a run checked in already keeps its own payment when
// it is opened again and given another course.
TEST_F(CheckInPayment, WithoutTheFeePageNoPaymentIsTaken)
{
    f.Exec(QStringLiteral("update vrk_event_series set chip_balance_in_use = 'E' where event_series_id = 1;"));
    Reload();
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.vcChipString = Card(QStringLiteral("12345"));
    ASSERT_TRUE(w.Opening());
    const int64_t his = w.iResultsClassId;
    bool pageShown = true;
    ShowModalWith(w, [&] {
        Settle();
        pageShown = w.pcPayment->Visible();
        CourseAndOk(w, QStringLiteral("H21"));
    });
    EXPECT_FALSE(pageShown);
    EXPECT_EQ(Run(his, "class_course_id").toLongLong(), 401) << "OK stored his run";
    EXPECT_EQ(Stored(his), QStringLiteral("::0.00::0.00"));

    f.Exec(QStringLiteral("update vrk_results_class set payment_type = 'MAKSU', payment_method_id = 602, payment_price = 8, "
                          "payment_info = 'Kortti', result_status = 'M' where results_class_id = %1;")
               .arg(his));
    w.vcChipString.clear();
    w.iResultsClassId = his;
    ASSERT_TRUE(w.Opening());
    ShowModalWith(w, [&] { CourseAndOk(w, QStringLiteral("D21")); });
    EXPECT_EQ(Run(his, "class_course_id").toLongLong(), 402) << "OK stored his run";
    EXPECT_EQ(Payment(his), QStringLiteral("MAKSU:602:8.00:Kortti"));
}

}  // namespace
