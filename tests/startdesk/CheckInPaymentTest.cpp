// The entry fee a check-in stores, by the operator's keys and clicks in one
// window that checks in one runner after another: a run opened again keeps
// its own payment whatever the runner before paid, and a runner whose web
// entry was paid with the entry is not charged the fee again at the desk.

#include "CheckInWindowFixture.h"

#include "components/framed/FcEdit.h"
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
        f.Exec(QStringLiteral("update vrk_results_class set result_status = 'V';"));  // the case before has finished
        formMain->vc_last_read_chip.clear();
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        ASSERT_TRUE(w.Opening());  // a new run without a card
        const int64_t id = w.iResultsClassId;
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

}  // namespace
