// Slips typed into every number and time field of the start desk's windows,
// key by key as the operator types them: the check-in's fee, the balance
// payment, the new class's fee, length, climb, finish code and mass start
// time, and the course editor's fee, length, climb, finish code, mass start
// time and a control's punching units. Whatever is typed, the
// database holds what the field shows, or the field refuses it with a box,
// answered by Enter, and keeps the focus; never a point dropped from 12.5
// into 125, a thirty-digit fee wrapped round to a negative one, or the
// course's fee stored in place of a fee the field refused.

#include "CheckInWindowFixture.h"

#include "components/base/rTabControlEx.h"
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

// A slip that is the text it types.
TSlip Typed(const char* Text)
{
    return {Text, [Text](TControl* w) { Type(w, QString::fromUtf8(Text)); }};
}

const std::vector<TSlip>& Slips()
{
    static const std::vector<TSlip> slips = {
        Typed("12,5,0"),
        Typed("12..5"),
        Typed("12.5"),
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
        Typed("abc"),
        Typed("1e5"),
        Typed("-5"),
        {"thirty digits", [](TControl* w) { Type(w, QStringLiteral("123456789012345678901234567890")); }},
        {"emptied", [](TControl* w) { Key(w, Qt::Key_Delete); }},
    };
    return slips;
}

// What became of a slip.
struct TOutcome {
    enum TKind {
        Stored,    // no box; the database holds Value (null: none), as the field shows it
        Left,      // refused with a box as the field is left; it keeps the focus and nothing is stored
        AtOk,      // taken by the field, refused with a box at OK; nothing is stored
        AsShown,   // any of the three
    } Kind;
    QVariant Value;
    bool AsTheFieldShows = true;  // the value stored is the one the field shows
};
TOutcome S(double V) { return {TOutcome::Stored, V}; }
TOutcome T(const char* V) { return {TOutcome::Stored, QString::fromLatin1(V)}; }
const TOutcome Null{TOutcome::Stored, QVariant()};
const TOutcome L{TOutcome::Left, QVariant()};
const TOutcome O{TOutcome::AtOk, QVariant()};
const TOutcome A{TOutcome::AsShown, QVariant()};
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
    QVariant Stored;
    QVariant Before;  // the database's value before the slip
};

// A number as the field shows it: empty is none.
QVariant ShownNumber(const QString& Text)
{
    QString t = Text.trimmed();
    t.remove(QChar(0x00A0));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

// A text as the field shows it: empty is none.
QVariant ShownText(const QString& Text)
{
    const QString t = Text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Two values alike: none and none, texts the same, numbers within a millionth.
bool Same(const QVariant& A, const QVariant& B)
{
    if (A.isNull() || B.isNull())
        return A.isNull() == B.isNull();
    if (A.typeId() == QMetaType::QString || B.typeId() == QMetaType::QString)
        return A.toString() == B.toString();
    return std::fabs(A.toDouble() - B.toDouble()) < 1e-6;
}

std::string Shown(const QVariant& V) { return V.isNull() ? "none" : V.toString().toStdString(); }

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
    QVariant Number(const QString& Sql)
    {
        const QVariant v = V(Sql);
        return v.isNull() ? QVariant() : QVariant(v.toDouble());
    }
    QVariant Text(const QString& Sql)
    {
        const QVariant v = V(Sql);
        return v.isNull() ? QVariant() : QVariant(v.toString());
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
    // A number field's slip: the database holds Scale times what it shows.
    void Check(const char* Field, const TSlip& Slip, const TOutcome& Expected, double Scale = 1)
    {
        QVariant shown = ShownNumber(FSeen.Shown);
        if (!shown.isNull())
            shown = shown.toDouble() * Scale;
        CheckSeen(Field, Slip, Expected, shown);
    }
    // A text field's slip (a time): the database holds the text it shows.
    void CheckText(const char* Field, const TSlip& Slip, const TOutcome& Expected)
    {
        CheckSeen(Field, Slip, Expected, ShownText(FSeen.Shown));
    }
    void CheckSeen(const char* Field, const TSlip& Slip, const TOutcome& Expected, const QVariant& Shown)
    {
        SCOPED_TRACE(std::string(Field) + ", typed " + Slip.Name + ", shown \"" + FSeen.Shown.toStdString() + "\", boxes: " +
                     (FSeen.LeaveBoxes + FSeen.OkBoxes).join(QLatin1Char('|')).toStdString());
        TOutcome::TKind kind = Expected.Kind;
        if (kind == TOutcome::AsShown)
            kind = !FSeen.LeaveBoxes.isEmpty() ? TOutcome::Left : !FSeen.OkBoxes.isEmpty() ? TOutcome::AtOk : TOutcome::Stored;
        switch (kind) {
        case TOutcome::Stored:
            EXPECT_TRUE(FSeen.LeaveBoxes.isEmpty());
            EXPECT_TRUE(FSeen.OkBoxes.isEmpty());
            EXPECT_TRUE(FSeen.Saved);
            if (Expected.Kind == TOutcome::Stored) {
                EXPECT_TRUE(Same(FSeen.Stored, Expected.Value)) << "stored " << ::Shown(FSeen.Stored);
            }
            if (Expected.AsTheFieldShows) {
                EXPECT_TRUE(Same(FSeen.Stored, Shown)) << "stored " << ::Shown(FSeen.Stored);
            }
            break;
        case TOutcome::Left:
            EXPECT_EQ(FSeen.LeaveBoxes.size(), 1);
            EXPECT_TRUE(FSeen.FocusKept);
            EXPECT_FALSE(FSeen.Saved);
            EXPECT_TRUE(Same(FSeen.Stored, FSeen.Before)) << "stored " << ::Shown(FSeen.Stored);
            break;
        case TOutcome::AtOk:
            EXPECT_TRUE(FSeen.LeaveBoxes.isEmpty());
            EXPECT_EQ(FSeen.OkBoxes.size(), 1);
            EXPECT_FALSE(FSeen.Saved);
            EXPECT_TRUE(Same(FSeen.Stored, FSeen.Before)) << "stored " << ::Shown(FSeen.Stored);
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
    void NewClassSlip(const std::function<TWinControl*(TformNewClass&)>& Edit, const char* Column, const TSlip& Slip);
    void CourseEditorSlip(const std::function<TWinControl*(TformCourse&)>& Open, const QString& Column, const TSlip& Slip);
    void CourseSlip(const char* Edit, const char* Column, const TSlip& Slip);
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
// A fee or payment below zero is refused as the field is left.
TEST_F(NumberSlips, CheckInFeeAndBalancePayment)
{
    AddBalanceOption();
    TformSaldoMaksu pay(nullptr);
    formSaldoMaksu = &pay;
    const int64_t id = SavedRun();
    //                                 12,5,0 12..5 12.5     kp,      kp.      abc   1e5          -5     30  emptied
    const TOutcome fee[] = {L, L, S(12.5), S(12.5), S(12.5), S(5), S(100000), L, L, S(0)};
    const TOutcome balance[] = {L, L, S(12.5), S(12.5), S(12.5), S(10), S(100000), L, L, S(0)};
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
            if (slip.Name == std::string("-5")) {
                EXPECT_EQ(FSeen.LeaveBoxes, QStringList{st::FeeNegative});
            }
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
            if (slip.Name == std::string("-5")) {
                EXPECT_EQ(FSeen.LeaveBoxes, QStringList{st::FeeNegative});
            }
            formMain->vc_last_read_chip.clear();
        }
    }
    formSaldoMaksu = nullptr;
}

// The time slips typed into a mass start time ("HH:MM:SS", or "HH:MM"; a
// point for the colon as the clock reads).
const std::vector<TSlip>& TimeSlips()
{
    static const std::vector<TSlip> slips = {
        Typed("12:30:00"),
        Typed("12:30"),
        Typed("12.30"),
        Typed("9:05"),
        Typed("12,30"),
        Typed("1230"),
        Typed("25:00"),
        Typed("12:60"),
        Typed("12:3"),
        Typed("-1:00"),
        Typed("abc"),
        Typed("12:30:00:00"),
        {"emptied", [](TControl* w) { Key(w, Qt::Key_Delete); }},
    };
    return slips;
}

// The new class dialog filled in as the operator fills it, the slip typed
// into the field Edit gives and left, and OK; Column read from the class's
// course row (its class row for the fee and the mass start time) after.
void NumberSlips::NewClassSlip(const std::function<TWinControl*(TformNewClass&)>& Edit, const char* Column, const TSlip& Slip)
{
    static int n = 0;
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
        TypeAndLeave(&w, Edit(w), Slip);
        if (FSeen.LeaveBoxes.isEmpty())
            ClickOk(w.btnOK);
        if (w.Visible())
            ClickMiddle(w.btnCancel);
    });
    FSeen.Saved = result == mrOk;
    FSeen.Stored = V(QStringLiteral("select %1 from vrk_class k join vrk_class_course cc on cc.class_id = k.class_id "
                                    "join vrk_course c on c.course_id = cc.course_id where k.class_name = '%2'")
                         .arg(QLatin1String(Column), name));
    if (!FSeen.Saved) {
        EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_class where class_name = '%1'").arg(name)).toInt(), 0);
    }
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
        const char* Column;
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
    for (const TField& field : fields)
        for (size_t i = 0; i < Slips().size(); ++i) {
            NewClassSlip([&](TformNewClass& w) { return w.*field.Edit; }, field.Column, Slips()[i]);
            FSeen.Stored = FSeen.Stored.isNull() ? QVariant() : QVariant(FSeen.Stored.toDouble());
            Check(field.Name, Slips()[i], field.Expected[i], field.Scale);
        }
}

// The mass start time's slips, in the new class dialog and in the course
// editor: a time the clock reads is stored as shown, any other is refused
// with a box, never stored to be read as no mass start or another time.
//                                 12:30:00       12:30       12.30       9:05    12,30 1230 25:00 12:60 12:3 -1:00 abc  11 chars emptied
const std::vector<TOutcome> kMassStart = {T("12:30:00"), T("12:30"), T("12.30"), T("9:05"), O, O, O, O, O, O, O, O, Null};

TEST_F(NumberSlips, MassStartTime)
{
    f.Module->getProcessedEventData(100);
    for (size_t i = 0; i < TimeSlips().size(); ++i) {
        NewClassSlip([](TformNewClass& w) { return w.edtMassStartTime; }, "k.mass_start_time", TimeSlips()[i]);
        CheckText("the new class's mass start", TimeSlips()[i], kMassStart[i]);
    }
    for (size_t i = 0; i < TimeSlips().size(); ++i) {
        CourseSlip("edtMASS_START_TIME", "k.mass_start_time", TimeSlips()[i]);
        CheckText("the course editor's mass start", TimeSlips()[i], kMassStart[i]);
    }
}

// The course editor opened on course H21, Open run in it (a page and its
// "Muokkaa"), the slip typed into the field Open gives and left, and OK;
// Column's query read before and after.
void NumberSlips::CourseEditorSlip(const std::function<TWinControl*(TformCourse&)>& Open, const QString& Column,
                                   const TSlip& Slip)
{
    FSeen.Before = V(Column);
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    const int result = ShowModalWith(w, [&] {
        Settle();
        TWinControl* edit = Open(w);
        ASSERT_NE(edit, nullptr);
        TypeAndLeave(&w, edit, Slip);
        if (FSeen.LeaveBoxes.isEmpty())
            ClickOk(w.btnOK);
        if (w.Visible())
            w.SetModalResult(mrCancel);
    });
    FSeen.Saved = result == mrOk;
    for (TFbTransaction* t : {f.Module->fbTrCourseFD, f.Module->fbTrControlFD})
        if (!FSeen.Saved && t->Active())
            t->Rollback();
    FSeen.Stored = V(Column);
}

// Course H21 (fee 12, length 4500 m, no climb, the event's finish code 100,
// no mass start) edited with F9, the slip typed into the field named Edit;
// Column read from the class's course row.
void NumberSlips::CourseSlip(const char* Edit, const char* Column, const TSlip& Slip)
{
    Start();
    f.Exec(QStringLiteral("update vrk_class set fee = 12, mass_start_time = null where class_id = 301; "
                          "update vrk_course set course_length = 4500, climb = null, finish_code = null where course_id = 201;"));
    CourseEditorSlip(
        [Edit](TformCourse& w) {
            Key(&w, Qt::Key_F9);
            return dynamic_cast<TrDBEdit*>(w.FindComponent(QString::fromLatin1(Edit)));
        },
        QStringLiteral("select %1 from vrk_class k join vrk_class_course cc on cc.class_id = k.class_id "
                       "join vrk_course c on c.course_id = cc.course_id where k.class_id = 301")
            .arg(QLatin1String(Column)),
        Slip);
}

// The course editor's "Maksu" (a fixed-point number of four decimals),
// "Radan pituus (m)", "Nousu" and "Maalin koodi" (whole numbers).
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
    for (const TField& field : fields)
        for (size_t i = 0; i < Slips().size(); ++i) {
            CourseSlip(field.Edit, field.Column, Slips()[i]);
            for (QVariant* v : {&FSeen.Before, &FSeen.Stored})
                *v = v->isNull() ? QVariant() : QVariant(v->toDouble());
            Check(field.Name, Slips()[i], field.Expected[i]);
        }
}

// The course editor's "Rastit" page: control 31's "Leimasinkoodi 2", a whole
// number, with no unit of its own before.
TEST_F(NumberSlips, ControlUnit)
{
    //                         12,5,0 12..5 12.5 kp, kp. abc   1e5 -5 30 emptied
    const TOutcome expected[] = {L, L, L, L, L, Null, S(15), S(-5), L, Null};
    for (size_t i = 0; i < Slips().size(); ++i) {
        Start();
        f.Exec(QStringLiteral("update vrk_controls set punching_unit2 = null where control_id = 31;"));
        CourseEditorSlip(
            [](TformCourse& w) -> TWinControl* {
                const TRect tab = w.pcPages->TabRect(1);
                Click(w.pcPages, QPoint(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2));
                if (!w.Run().Controls().Locate(QStringLiteral("CONTROL_ID"), 31) || !ClickActionButton(w, w.actControlEdit))
                    return nullptr;
                return w.edtPUNCHING_UNIT2;
            },
            QStringLiteral("select punching_unit2 from vrk_controls where control_id = 31"), Slips()[i]);
        Check("the control's second unit", Slips()[i], expected[i]);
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
