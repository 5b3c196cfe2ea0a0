// Every way out of the check-in window ends in its closing: only OK (clicked,
// pressed with Space or Enter, or Enter in a field, which stores what was
// typed there) keeps the run the opening inserted; "Peruuta" (clicked or
// pressed), Escape, the close box and Alt+F4 delete it, end the check-in's
// transactions and leave nothing open; an edited run closed without OK keeps
// its old values and is still shown in the main window. Only OK and "Peruuta" (its button or Escape) store the
// window's layout in "ResultsClassForest.ini"; the close box leaves the file
// as it was.

#include "CheckInWindowFixture.h"

#include "components/framed/FcEdit.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>

namespace {

using namespace realinput;

struct TWayOut {
    const char* Name;
    std::function<void(TformResultsClassForest&)> Gesture;
    bool Kept;         // the run stays (OK)
    bool SavesLayout;  // "ResultsClassForest.ini" is written
    // A kept run's value that the gesture typed: the query (%1 the run's id)
    // and its answer.
    const char* Typed = nullptr;
    const char* Expected = nullptr;
};

// The course chosen in the list the opening dropped down.
void ChooseCourse(TformResultsClassForest& W)
{
    ASSERT_TRUE(W.edtClassCourse->ListVisible());
    ASSERT_TRUE(ClickListRow(W.edtClassCourse, [](const QString& Row) { return Row.startsWith(QStringLiteral("H21")); }));
    QApplication::processEvents();
    ASSERT_TRUE(W.Visible()) << "choosing the course closed the window";
}

// With a course chosen, Text typed over what Field holds (Ctrl+A selects it
// all) and Enter pressed there.
template <class TField>
std::function<void(TformResultsClassForest&)> EnterIn(TField* TformResultsClassForest::*Field, const char* Text)
{
    return [Field, Text](TformResultsClassForest& w) {
        ChooseCourse(w);
        ClickMiddle(w.*Field);
        Key(&w, Qt::Key_A, Qt::ControlModifier);
        Type(&w, QString::fromLatin1(Text));
        Key(&w, Qt::Key_Return);
    };
}

// With a course chosen, Button focused and Key pressed on it.
std::function<void(TformResultsClassForest&)> KeyOn(TButton* TformResultsClassForest::*Button, Qt::Key K)
{
    return [Button, K](TformResultsClassForest& w) {
        ChooseCourse(w);
        (w.*Button)->SetFocus();
        QApplication::processEvents();
        Key(&w, K);
    };
}

class CheckInClosing : public CheckInWindow {
protected:
    std::vector<TWayOut> WaysOut()
    {
        return {
            {"Peruuta clicked", [](TformResultsClassForest& w) { ClickMiddle(w.btnCancel); }, false, true},
            // in the course list the opening dropped down, Escape cancels as
            // anywhere else
            {"Escape in the open course list",
             [](TformResultsClassForest& w) {
                 ASSERT_TRUE(w.edtClassCourse->ListVisible());
                 Key(&w, Qt::Key_Down);
                 Key(&w, Qt::Key_Escape);
             },
             false, true},
            {"close box", [](TformResultsClassForest& w) { CloseBox(w); }, false, false},
            {"close box with the course list open",
             [](TformResultsClassForest& w) {
                 ClickMiddle(w.edtClassCourse);
                 CloseBox(w);
             },
             false, false},
            {"Alt+F4", [](TformResultsClassForest& w) { Key(&w, Qt::Key_F4, Qt::AltModifier); }, false, false},
            {"Space on Peruuta", KeyOn(&TformResultsClassForest::btnCancel, Qt::Key_Space), false, true},
            {"Enter on Peruuta", KeyOn(&TformResultsClassForest::btnCancel, Qt::Key_Return), false, true},
            {"Escape in the fee field",
             [](TformResultsClassForest& w) {
                 ChooseCourse(w);
                 ClickMiddle(w.edtPaymentPrice);
                 Type(&w, QStringLiteral("7"));
                 Key(&w, Qt::Key_Escape);
             },
             false, true},
            {"close box after a typed fee",
             [](TformResultsClassForest& w) {
                 ChooseCourse(w);
                 ClickMiddle(w.edtPaymentPrice);
                 Type(&w, QStringLiteral("7"));
                 CloseBox(w);
             },
             false, false},
            {"OK clicked",
             [](TformResultsClassForest& w) {
                 ChooseCourse(w);
                 ClickMiddle(w.btnOK);
             },
             true, true},
            {"Space on OK", KeyOn(&TformResultsClassForest::btnOK, Qt::Key_Space), true, true},
            {"Enter on OK", KeyOn(&TformResultsClassForest::btnOK, Qt::Key_Return), true, true},
            {"Enter in the course selector",
             [](TformResultsClassForest& w) {
                 ChooseCourse(w);
                 Key(&w, Qt::Key_Return);
             },
             true, true, "select class_course_id from vrk_results_class where results_class_id = %1", "401"},
            {"Enter in the person search",
             [](TformResultsClassForest& w) {
                 ChooseCourse(w);
                 Key(&w, Qt::Key_F5);
                 Key(&w, Qt::Key_Return);
             },
             true, true, "select person_id from vrk_results_class where results_class_id = %1", "1001"},
            {"Enter in the person list on the chosen person",
             [](TformResultsClassForest& w) {
                 ChooseCourse(w);
                 const TRect r = w.rdbgrdPersons->CellRect(1, w.rdbgrdPersons->Row());
                 Click(w.rdbgrdPersons, QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
                 Key(&w, Qt::Key_Return);
             },
             true, true, "select person_id from vrk_results_class where results_class_id = %1", "1001"},
            {"Enter in the fee field", EnterIn(&TformResultsClassForest::edtPaymentPrice, "7"),
             true, true, "select cast(payment_price * 100 as integer) from vrk_results_class where results_class_id = %1",
             "700"},
            {"Enter in the fee's info", EnterIn(&TformResultsClassForest::edtPaymentInfo, "kateinen"),
             true, true, "select payment_info from vrk_results_class where results_class_id = %1", "kateinen"},
            {"Enter in the class notes",
             EnterIn(&TformResultsClassForest::edtADDITIONAL_CLASS_NOTES, "lisa"), true, true,
             "select additional_class_notes from vrk_results_class where results_class_id = %1", "lisa"},
            {"Enter in the phone field", EnterIn(&TformResultsClassForest::edtPhoneNumber, "0401234"),
             true, true,
             "select phone_number from vrk_person where person_id = (select person_id from vrk_results_class"
             " where results_class_id = %1)",
             "0401234"},
        };
    }
};

TEST_F(CheckInClosing, OnlyOkKeepsTheRunTheOpeningInserted)
{
    for (const TWayOut& way : WaysOut()) {
        SCOPED_TRACE(way.Name);
        const int before = Runs();
        Closed.clear();
        formMain->vc_last_read_chip.clear();
        TformResultsClassForest w(nullptr);
        const QString layout = w.propResultsClassForest->ResolveFileName(QString());
        QFile::remove(layout);
        w.Run().OnRunClosed = [this](int64_t Id) { Closed << Id; };
        w.Run().vcChipString = Card(QStringLiteral("12345"));
        ASSERT_TRUE(w.Opening());
        const int64_t id = w.Run().iResultsClassId;
        ASSERT_EQ(Runs(), before + 1);
        ShowModalWith(w, [&] {
            Settle();
            way.Gesture(w);
            Settle();
        });
        EXPECT_FALSE(w.Visible());
        EXPECT_FALSE(w.Run().ClosePending());
        EXPECT_EQ(Run(id, "count(*)").toInt(), way.Kept ? 1 : 0) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Runs(), before + (way.Kept ? 1 : 0));
        EXPECT_TRUE(TransactionsEnded());
        EXPECT_FALSE(w.edtClassCourse->ListVisible());
        EXPECT_EQ(QFile::exists(layout), way.SavesLayout);
        // The main window shows a kept run; a deleted one it never saw.
        EXPECT_EQ(Closed, way.Kept ? QList<int64_t>{id} : QList<int64_t>{});
        if (way.Kept) {
            EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
            if (way.Typed) {
                EXPECT_EQ(V(QString::fromLatin1(way.Typed).arg(id)).toString(), QString::fromLatin1(way.Expected));
            }
            // the card may come to the forest again
            f.Exec(QStringLiteral("delete from vrk_results_class where results_class_id = %1;").arg(id));
        }
    }
}

// An existing run closed with the close box drops what was changed, and the
// main window still shows it as the last one handled.
TEST_F(CheckInClosing, TheCloseBoxDropsTheChangesOfAnExistingRun)
{
    const int64_t id = SavedRun();
    Closed.clear();
    const QVariant updated = Run(id, "updated");
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [this](int64_t Id) { Closed << Id; };
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtPaymentPrice);
        w.edtPaymentPrice->SelectAll();
        Type(&w, QStringLiteral("7"));
        Key(&w, Qt::Key_Tab);
        CloseBox(w);
    });
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(Run(id, "cast(payment_price * 100 as integer)").toInt(), 1200);
    EXPECT_EQ(Run(id, "updated"), updated);
    EXPECT_EQ(Closed, QList<int64_t>{id});
    EXPECT_TRUE(TransactionsEnded());
}

}  // namespace
