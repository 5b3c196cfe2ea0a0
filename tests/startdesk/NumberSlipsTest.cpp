// Slips typed into every number field of the start desk's windows, key by
// key as the operator types them: the check-in's fee, the balance payment,
// the new class's fee, length, climb and finish code, and the course
// editor's fee, length, climb and finish code. Whatever is typed, the
// database holds what the field shows, or the field refuses it with a box,
// answered by Enter, and keeps the focus; never a point dropped from 12.5
// into 125, a thirty-digit fee wrapped round to a negative one, or the
// course's fee stored in place of a fee the field refused.

#include "CheckInWindowFixture.h"

#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkCourse.h"
#include "results/vrkNewClass.h"
#include "results/vrkSaldoMaksu.h"
#include "tests/support/ShownBox.h"

#include <cmath>
#include <optional>

namespace {

using namespace realinput;
namespace st = txt::startdesk;

// The keypad's decimal key as the desktop delivers it: Key_Period with the
// keypad modifier, its text "," on a Finnish desktop and "." on others.
void KeypadDecimal(TControl* Window, const char* Text)
{
    QTest::sendKeyEvent(QTest::Click, Window->Widget()->window()->windowHandle(), Qt::Key_Period,
                        QString::fromLatin1(Text), Qt::KeypadModifier);
}

struct TSlip {
    const char* Name;
    std::function<void(TControl* Window)> Type;
};

const std::vector<TSlip>& Slips()
{
    static const std::vector<TSlip> slips = {
        {"12,5,0", [](TControl* w) { Type(w, QStringLiteral("12,5,0")); }},
        {"12..5", [](TControl* w) { Type(w, QStringLiteral("12..5")); }},
        {"12.5", [](TControl* w) { Type(w, QStringLiteral("12.5")); }},
        {"12, keypad decimal (\",\"), 5",
         [](TControl* w) {
             Type(w, QStringLiteral("12"));
             KeypadDecimal(w, ",");
             Type(w, QStringLiteral("5"));
         }},
        {"12, keypad decimal (\".\"), 5",
         [](TControl* w) {
             Type(w, QStringLiteral("12"));
             KeypadDecimal(w, ".");
             Type(w, QStringLiteral("5"));
         }},
        {"abc", [](TControl* w) { Type(w, QStringLiteral("abc")); }},
        {"1e5", [](TControl* w) { Type(w, QStringLiteral("1e5")); }},
        {"-5", [](TControl* w) { Type(w, QStringLiteral("-5")); }},
        {"thirty digits", [](TControl* w) { Type(w, QStringLiteral("123456789012345678901234567890")); }},
        {"emptied", [](TControl* w) { Key(w, Qt::Key_Delete); }},
    };
    return slips;
}

// What became of a slip.
struct TOutcome {
    enum TKind {
        Stored,    // no box; the database holds Value (nullopt: null), as the field shows it
        Left,      // refused with a box as the field is left; it keeps the focus and nothing is stored
        AtOk,      // taken by the field, refused with a box at OK; nothing is stored
        AsShown,   // any of the three
    } Kind;
    std::optional<double> Value;
    bool AsTheFieldShows = true;  // the value stored is the one the field shows
};
TOutcome S(double V) { return {TOutcome::Stored, V}; }
const TOutcome Null{TOutcome::Stored, std::nullopt};
const TOutcome L{TOutcome::Left, std::nullopt};
const TOutcome O{TOutcome::AtOk, std::nullopt};
const TOutcome A{TOutcome::AsShown, std::nullopt};
// An emptied finish code: the course has no code of its own and follows the
// event's, 100.
const TOutcome EventsCode{TOutcome::Stored, 100, false};

// What the operator saw and the database holds after one slip.
struct TSeen {
    QStringList LeaveBoxes;  // shown as the field was left
    QStringList OkBoxes;     // shown at OK
    bool FocusKept = false;  // the field had the focus after the leaving's box
    QString Shown;           // the field's text once left
    bool Saved = false;      // OK closed the window
    std::optional<double> Stored;
    std::optional<double> Before;  // the database's value before the slip
};

// A number as the field shows it: empty is none.
std::optional<double> ShownNumber(const QString& Text)
{
    QString t = Text.trimmed();
    t.remove(QChar(0x00A0));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

class NumberSlips : public CheckInWindow {
protected:
    void SetUp() override
    {
        CheckInWindow::SetUp();
        SetMessageBoxHook([this](const TMessageBoxRequest& R) {
            // (a question on leaving the window is no answer to the slip)
            if (!FClosing)
                (FAtOk ? FSeen.OkBoxes : FSeen.LeaveBoxes) << R.Text;
            return shownbox::AnswerByKey(R);
        });
    }
    std::optional<double> Number(const QString& Sql)
    {
        const QVariant v = V(Sql);
        return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    }
    // The field's text replaced by the slip and the field left by Tab; what
    // the operator then sees. Ok is clicked when no box came.
    void TypeAndLeave(TControl* Window, TWinControl* Field, const TSlip& Slip)
    {
        ClickMiddle(Field);
        Key(Window, Qt::Key_A, Qt::ControlModifier);
        Slip.Type(Window);
        Key(Window, Qt::Key_Tab);
        Settle();
        FSeen.FocusKept = Field->Focused();
        FSeen.Shown = dynamic_cast<TCustomEdit*>(Field)->Text();
        // a refused slip: what follows leaves the window
        FClosing = !FSeen.LeaveBoxes.isEmpty();
    }
    // OK clicked; the boxes until the window is left are OK's.
    void ClickOk(TControl* Ok)
    {
        FAtOk = true;
        ClickMiddle(Ok);
        Settle();
        FClosing = true;
    }
    void Check(const char* Field, const TSlip& Slip, const TOutcome& Expected, double Scale = 1)
    {
        SCOPED_TRACE(std::string(Field) + ", typed " + Slip.Name + ", shown \"" + FSeen.Shown.toStdString() + "\", boxes: " +
                     (FSeen.LeaveBoxes + FSeen.OkBoxes).join(QLatin1Char('|')).toStdString());
        const std::optional<double> shown = ShownNumber(FSeen.Shown);
        auto same = [](std::optional<double> a, std::optional<double> b) {
            return a.has_value() == b.has_value() && (!a || std::fabs(*a - *b) < 1e-6);
        };
        auto scaled = [Scale](std::optional<double> v) { return v ? std::optional<double>(*v * Scale) : v; };
        TOutcome::TKind kind = Expected.Kind;
        if (kind == TOutcome::AsShown)
            kind = !FSeen.LeaveBoxes.isEmpty() ? TOutcome::Left : !FSeen.OkBoxes.isEmpty() ? TOutcome::AtOk : TOutcome::Stored;
        switch (kind) {
        case TOutcome::Stored:
            EXPECT_TRUE(FSeen.LeaveBoxes.isEmpty());
            EXPECT_TRUE(FSeen.OkBoxes.isEmpty());
            EXPECT_TRUE(FSeen.Saved);
            if (Expected.Kind == TOutcome::Stored) {
                EXPECT_TRUE(same(FSeen.Stored, Expected.Value)) << (FSeen.Stored ? *FSeen.Stored : -1);
            }
            if (Expected.AsTheFieldShows) {
                EXPECT_TRUE(same(FSeen.Stored, scaled(shown))) << "stored " << (FSeen.Stored ? *FSeen.Stored : -1);
            }
            break;
        case TOutcome::Left:
            EXPECT_EQ(FSeen.LeaveBoxes.size(), 1);
            EXPECT_TRUE(FSeen.FocusKept);
            EXPECT_FALSE(FSeen.Saved);
            EXPECT_TRUE(same(FSeen.Stored, FSeen.Before));
            break;
        case TOutcome::AtOk:
            EXPECT_TRUE(FSeen.LeaveBoxes.isEmpty());
            EXPECT_EQ(FSeen.OkBoxes.size(), 1);
            EXPECT_FALSE(FSeen.Saved);
            EXPECT_TRUE(same(FSeen.Stored, FSeen.Before));
            break;
        case TOutcome::AsShown: break;
        }
    }
    // The check-in window on the saved run Id.
    static void OpenRun(TformResultsClassForest& W, int64_t Id)
    {
        W.Run().OnRunClosed = [](int64_t) {};
        W.Run().iResultsClassId = Id;
        ASSERT_TRUE(W.Opening());
    }
    // "Maksa saldoa" clicked in the check-in; Steps run in the balance window
    // shown over it, which they leave.
    static void InBalanceWindow(TformResultsClassForest& W, TformSaldoMaksu& Pay, const std::function<void()>& Steps)
    {
        const TModalHook old = SetModalHook([&](TCustomForm* F) {
            if (F != &Pay)
                return int(mrCancel);
            Steps();
            Settle();
            return int(Pay.ModalResult());
        });
        ClickMiddle(W.btnPayBalance);
        SetModalHook(old);
        Settle();
    }
    void AddBalanceOption()
    {
        f.Exec(QStringLiteral("insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, "
                              "payment_option_name, payment_option_price, payment_option_add_to_balance) "
                              "values (1, 1, 'Kymppi', 10, 0);"));
    }
    void Start()
    {
        FSeen = TSeen();
        FAtOk = FClosing = false;
    }

    TSeen FSeen;
    bool FAtOk = false;
    bool FClosing = false;
};

// The check-in's fee ("Osallistumismaksu") of a saved run whose fee is 5,
// and the balance payment's price ("Maksu") with the option "Kymppi" chosen.
TEST_F(NumberSlips, CheckInFeeAndBalancePayment)
{
    AddBalanceOption();
    TformSaldoMaksu pay(nullptr);
    formSaldoMaksu = &pay;
    const int64_t id = SavedRun();
    //                                 12,5,0 12..5 12.5     kp,      kp.      abc   1e5          -5     30  emptied
    const TOutcome fee[] = {L, L, S(12.5), S(12.5), S(12.5), S(5), S(100000), S(-5), L, S(0)};
    const TOutcome balance[] = {L, L, S(12.5), S(12.5), S(12.5), S(10), S(100000), S(-5), L, S(0)};
    for (size_t i = 0; i < Slips().size(); ++i) {
        const TSlip& slip = Slips()[i];
        {
            Start();
            f.Exec(QStringLiteral("update vrk_results_class set payment_price = 5 where results_class_id = %1;").arg(id));
            FSeen.Before = Number(QStringLiteral("select payment_price from vrk_results_class where results_class_id = %1").arg(id));
            TformResultsClassForest w(nullptr);
            OpenRun(w, id);
            const int result = ShowModalWith(w, [&] {
                Settle();
                TypeAndLeave(&w, w.edtPaymentPrice, slip);
                if (FSeen.LeaveBoxes.isEmpty())
                    ClickOk(w.btnOK);
                if (w.Visible())
                    Key(&w, Qt::Key_Escape);
            });
            FSeen.Saved = result == mrOk;
            FSeen.Stored = Number(QStringLiteral("select payment_price from vrk_results_class where results_class_id = %1").arg(id));
            Check("the check-in's fee", slip, fee[i]);
            formMain->vc_last_read_chip.clear();
        }
        {
            Start();
            f.Exec(QStringLiteral("update vrk_results_class set chip_balance_paid = 0, chip_balance_options_id = null "
                                  "where results_class_id = %1;").arg(id));
            FSeen.Before = 0;
            TformResultsClassForest w(nullptr);
            OpenRun(w, id);
            const int result = ShowModalWith(w, [&] {
                Settle();
                InBalanceWindow(w, pay, [&] {
                    // the option chosen by a typed character: its price 10 in the field
                    ClickMiddle(pay.rdbgrdPaymentMethods);
                    Type(&pay, QStringLiteral("k"));
                    TypeAndLeave(&pay, pay.edtPaymentPrice, slip);
                    if (FSeen.LeaveBoxes.isEmpty())
                        ClickOk(pay.btnOK);
                    if (pay.Visible())
                        Key(&pay, Qt::Key_Escape);
                });
                // a refused payment: the check-in is left without saving
                if (FSeen.LeaveBoxes.isEmpty())
                    ClickMiddle(w.btnOK);
                if (w.Visible())
                    Key(&w, Qt::Key_Escape);
            });
            FSeen.Saved = result == mrOk;
            FSeen.Stored = Number(QStringLiteral("select chip_balance_paid from vrk_results_class where results_class_id = %1").arg(id));
            Check("the balance payment", slip, balance[i]);
            formMain->vc_last_read_chip.clear();
        }
    }
    formSaldoMaksu = nullptr;
}

// The new class dialog's fee ("Maksu", at most 9999), length ("Radan
// pituus", kilometres, at most 999, required), climb ("Nousu", whole, at
// most 9999) and finish code ("Maalin koodi", whole, three digits).
TEST_F(NumberSlips, NewClass)
{
    f.Module->getProcessedEventData(100);
    struct TField {
        const char* Name;
        TFcNumericEdit* TformNewClass::*Edit;
        const char* Column;  // of the class's course row (its class row for the fee)
        double Scale;        // stored per shown
        std::vector<TOutcome> Expected;
    };
    //                    12,5,0   12..5    12.5     kp,      kp.      abc   1e5      -5 30 emptied
    const TField fields[] = {
        {"fee", &TformNewClass::edtFee, "k.fee", 1, {S(12.5), S(12.5), S(12.5), S(12.5), S(12.5), S(0), L, L, L, S(0)}},
        {"length", &TformNewClass::edtLength, "c.course_length", 1000,
         {S(12500), S(12500), S(12500), S(12500), S(12500), S(3200), L, L, L, O}},
        {"climb", &TformNewClass::edtClimb, "c.climb", 1, {L, L, L, L, L, S(0), S(15), L, L, S(0)}},
        {"finish code", &TformNewClass::edtFinishCode, "c.finish_code", 1, {A, A, A, A, A, A, A, L, A, O}},
    };
    int n = 0;
    for (const TField& field : fields)
        for (size_t i = 0; i < Slips().size(); ++i) {
            const TSlip& slip = Slips()[i];
            Start();
            const QString name = QStringLiteral("Lipsu%1").arg(++n);
            TformNewClass w(nullptr);
            w.Opening();
            const int result = ShowModalWith(w, [&] {
                QCoreApplication::processEvents();
                Type(&w, name);  // the name has the focus
                for (auto [edit, text] : {std::pair<TWinControl*, const char*>{w.edtLength, "3,2"},
                                          std::pair<TWinControl*, const char*>{w.edtControlsString, "31,32,33"}}) {
                    ClickMiddle(edit);
                    Key(&w, Qt::Key_A, Qt::ControlModifier);
                    Type(&w, QString::fromLatin1(text));
                }
                TypeAndLeave(&w, w.*field.Edit, slip);
                if (FSeen.LeaveBoxes.isEmpty())
                    ClickOk(w.btnOK);
                if (w.Visible())
                    ClickMiddle(w.btnCancel);
            });
            FSeen.Saved = result == mrOk;
            FSeen.Stored = Number(QStringLiteral("select %1 from vrk_class k join vrk_class_course cc on cc.class_id = k.class_id "
                                                 "join vrk_course c on c.course_id = cc.course_id where k.class_name = '%2'")
                                      .arg(QLatin1String(field.Column), name));
            if (!FSeen.Saved) {
                EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_class where class_name = '%1'").arg(name)).toInt(), 0);
            }
            Check(field.Name, slip, field.Expected[i], field.Scale);
        }
}

// The course editor's "Maksu" (a fixed-point number of four decimals),
// "Radan pituus (m)", "Nousu" and "Maalin koodi" (whole numbers) of course
// H21: fee 12, length 4500 m, no climb, the event's finish code 100.
TEST_F(NumberSlips, CourseEditor)
{
    struct TField {
        const char* Name;
        const char* Edit;
        const char* Column;
        std::vector<TOutcome> Expected;
    };
    //                    12,5,0   12..5    12.5     kp,      kp.      abc    1e5    -5 30 emptied
    const TField fields[] = {
        {"fee", "edtFEE", "k.fee", {S(12.5), S(12.5), S(12.5), S(12.5), S(12.5), S(12), S(15), O, L, Null}},
        {"length", "edtCOURSE_LENGTH", "c.course_length", {L, L, L, L, L, S(4500), S(15), O, L, Null}},
        {"climb", "edtCLIMB", "c.climb", {L, L, L, L, L, Null, S(15), O, L, Null}},
        {"finish code", "edtFINISH_CODE", "coalesce(nullif(c.finish_code, 0), 100)", {L, L, L, L, L, A, A, A, L, EventsCode}},
    };
    const QString reset = QStringLiteral(
        "update vrk_class set fee = 12 where class_id = 301; "
        "update vrk_course set course_length = 4500, climb = null, finish_code = null where course_id = 201;");
    const QString column = QStringLiteral(
        "select %1 from vrk_class k join vrk_class_course cc on cc.class_id = k.class_id "
        "join vrk_course c on c.course_id = cc.course_id where k.class_id = 301");
    for (const TField& field : fields)
        for (size_t i = 0; i < Slips().size(); ++i) {
            const TSlip& slip = Slips()[i];
            Start();
            f.Exec(reset);
            FSeen.Before = Number(column.arg(QLatin1String(field.Column)));
            TformCourse w(nullptr);
            w.Run().iClassId = 301;
            w.Opening();
            auto* edit = dynamic_cast<TrDBEdit*>(w.FindComponent(QString::fromLatin1(field.Edit)));
            ASSERT_NE(edit, nullptr) << field.Edit;
            const int result = ShowModalWith(w, [&] {
                Settle();
                Key(&w, Qt::Key_F9);
                TypeAndLeave(&w, edit, slip);
                if (FSeen.LeaveBoxes.isEmpty())
                    ClickOk(w.btnOK);
                if (w.Visible())
                    w.SetModalResult(mrCancel);
            });
            FSeen.Saved = result == mrOk;
            if (!FSeen.Saved && f.Module->fbTrCourseFD->Active())
                f.Module->fbTrCourseFD->Rollback();
            FSeen.Stored = Number(column.arg(QLatin1String(field.Column)));
            Check(field.Name, slip, field.Expected[i]);
        }
}

// "Saldomaksu": 12,5 typed with no option chosen and OK is refused
// ("Saldovaihtoehtoa ei ole valittuna …", answered by Enter); the window then
// left by Escape leaves the check-in as it was: "Maksa saldoa", and OK
// stores no balance payment.
TEST_F(NumberSlips, ARefusedBalancePaymentLeftByEscapeChangesNothing)
{
    AddBalanceOption();
    TformSaldoMaksu pay(nullptr);
    formSaldoMaksu = &pay;
    const int64_t id = SavedRun();
    f.Exec(QStringLiteral("update vrk_results_class set chip_balance_paid = 0, chip_balance_options_id = null "
                          "where results_class_id = %1;").arg(id));
    Start();
    TformResultsClassForest w(nullptr);
    OpenRun(w, id);
    QString captionAfter;
    bool payOpenAfterRefusal = false;
    const int result = ShowModalWith(w, [&] {
        Settle();
        InBalanceWindow(w, pay, [&] {
            ClickMiddle(pay.edtPaymentPrice);
            Key(&pay, Qt::Key_A, Qt::ControlModifier);
            Type(&pay, QStringLiteral("12,5"));
            ClickOk(pay.btnOK);
            payOpenAfterRefusal = pay.Visible() && pay.ModalResult() == mrNone;
            Key(&pay, Qt::Key_Escape);
        });
        captionAfter = w.btnPayBalance->Caption();
        ClickMiddle(w.btnOK);
    });
    EXPECT_EQ(FSeen.OkBoxes, QStringList{st::NoBalanceOption});
    EXPECT_TRUE(payOpenAfterRefusal);
    EXPECT_EQ(captionAfter, st::PayBalance);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Run(id, "coalesce(chip_balance_paid, 0)").toDouble(), 0.0);
    EXPECT_EQ(Run(id, "coalesce(chip_balance_options_id, 0)").toLongLong(), 0);
    formSaldoMaksu = nullptr;
}

}  // namespace
