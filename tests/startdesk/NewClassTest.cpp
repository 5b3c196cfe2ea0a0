// The new class dialog against the event database: limits on leaving a
// field, the required fields in order, the insert and a database refusal.

#include "StartDeskFixture.h"

#include "components/framed/FcNumericEdit.h"
#include "components/framed/FcEdit.h"
#include "resources/StartDeskTexts.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkNewClass.h"
#include "results/vrkNewClassRun.h"
#include "tests/support/RealInput.h"

namespace st = txt::startdesk;

namespace {

TEST_F(StartDesk, NewClassLimitsRequiredFieldsAndInsert)
{
    // Event 100's data is loaded before Open, and the dialog then starts with the finish code
    // "100"; the later steps clear that code and put it back.
    f.Module->getProcessedEventData(100);
    TNewClassRun d;
    d.Open();
    EXPECT_EQ(d.FinishCode, QStringLiteral("100"));

    // Each case sets one field's text and calls that field's leave check. It expects the given
    // acceptance, and exactly one box with Message, or no box when Message is empty.
    struct Leave {
        QString* Field;
        QString Text;
        bool Accepted;
        QString Message;
    };
    // the length in kilometres
    for (const Leave& c : {Leave{&d.Length, QStringLiteral("999"), true, QString()},
                           Leave{&d.Length, QStringLiteral("999,5"), false, st::BadLength},
                           Leave{&d.Fee, QStringLiteral("9999"), true, QString()},
                           Leave{&d.Fee, QStringLiteral("10000"), false, st::BadFee},
                           Leave{&d.Climb, QStringLiteral("9999"), true, QString()},
                           Leave{&d.Climb, QStringLiteral("10000"), false, st::BadClimb},
                           Leave{&d.Climb, QStringLiteral("abc"), false, st::BadClimb}}) {
        *c.Field = c.Text;
        Boxes.clear();
        // The field pointer chooses the check: Length goes to LeaveLength, Fee to LeaveFee, and
        // any other field to LeaveClimb.
        const bool ok = c.Field == &d.Length ? d.LeaveLength() : c.Field == &d.Fee ? d.LeaveFee() : d.LeaveClimb();
        EXPECT_EQ(ok, c.Accepted) << c.Text.toStdString();
        EXPECT_EQ(Boxes, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    }

    // The class count is taken before the refused OKs and compared after them, to show that no
    // refusal inserted a class.
    const int classes = V(QStringLiteral("select count(*) from vrk_class")).toInt();
    d.Open();
    struct Step {
        std::function<void()> Fill;
        QString Label;
    };
    // The fields are filled one step at a time, and each refused OK names the next missing field:
    // the name, then the length, then the controls, then the finish code. A length of "0" still
    // counts as missing. Clearing the finish code that Open filled in makes it the last field
    // left.
    for (const Step& s : {Step{[] {}, QStringLiteral("Radan nimi")},
                          Step{[&] { d.ClassName = QStringLiteral("D16"); d.Length = QStringLiteral("0"); }, QStringLiteral("Radan pituus")},
                          Step{[&] { d.Length = QStringLiteral("3,2"); }, QStringLiteral("Koodit")},
                          Step{[&] { d.ControlsString = QStringLiteral("31,34,33"); d.FinishCode.clear(); }, QStringLiteral("Maalin koodi")}}) {
        s.Fill();
        Boxes.clear();
        EXPECT_FALSE(d.Ok());
        EXPECT_EQ(Boxes, QStringList{st::RequiredField + QStringLiteral(" \"") + s.Label + QStringLiteral("\"")});
        // a box of the dialog, not a message of the day
        EXPECT_EQ(BoxFlags.last(), unsigned(MB_OK | MB_ICONERROR));
        // The refusal text must not appear in the log, so it was shown only as the dialog's error
        // box.
        EXPECT_FALSE(f.LogLines().join(QLatin1Char('\n')).contains(Boxes.last()));
    }
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_class")).toInt(), classes);

    int treeRefreshes = 0, eventRefreshes = 0;
    d.OnRefreshTree = [&] { ++treeRefreshes; };
    d.OnRefreshTreeEvent = [&] { ++eventRefreshes; };
    // Restoring the finish code completes the dialog, and the fee takes a comma decimal.
    d.FinishCode = QStringLiteral("100");
    d.Fee = QStringLiteral("8,5");
    Boxes.clear();
    ASSERT_TRUE(d.Ok()) << Boxes.join(QLatin1Char('|')).toStdString();
    // The length "3,2" kilometres is stored as 3200 in the course row, which is reached from the
    // class through vrk_class_course.
    EXPECT_EQ(V(QStringLiteral("select c.course_length from vrk_course c join vrk_class_course cc on cc.course_id = c.course_id "
                               "join vrk_class k on k.class_id = cc.class_id where k.class_name = 'D16'")).toInt(),
              3200);
    EXPECT_EQ(eventRefreshes, 1);
    // the same class again: the database refuses, the fields stay as typed
    Boxes.clear();
    // OK on the same class name again is refused by the database. The box starts with
    // NewClassFailed, and the field values stay as typed.
    EXPECT_FALSE(d.Ok());
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(st::NewClassFailed));
    EXPECT_EQ(d.ClassName, QStringLiteral("D16"));
    // After the insert and the refusal, the tree callback has run twice, while the event callback
    // has still run only once.
    EXPECT_EQ(treeRefreshes, 2);
    EXPECT_EQ(eventRefreshes, 1);
}

// A number too big for its field is refused as the field is left: the
// message, and the operator is back in the field with the number selected.
// A controls string with dashes is refused by the class insert and stays as
// typed.
TEST_F(StartDesk, NewClassWindowRefusesABadNumberOnLeavingAndBadCodesByTheDatabase)
{
    f.Module->getProcessedEventData(100);
    TformNewClass w(nullptr);
    w.Opening();
    w.edtClassName->SetText(QStringLiteral("D16"));
    bool backInLength = false;
    QString afterLeaving;
    realinput::ShowModalWith(w, [&] {
        QCoreApplication::processEvents();
        w.edtLength->SetFocus();
        // "1000" is over the length's limit of 999, and the letter typed after it never reaches
        // the field.
        realinput::Type(&w, QStringLiteral("1000x"));  // the letter is not taken
        Boxes.clear();
        realinput::Key(&w, Qt::Key_Tab);
        // Several event passes let the box raised on leaving and the return of the focus finish
        // before the focus is checked.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        backInLength = w.ActiveControl() == static_cast<TWinControl*>(w.edtLength);
        // The refused number is left selected, so Backspace removes it all and "5,2" takes its
        // place. That value is accepted on the second Tab without a box.
        realinput::Key(&w, Qt::Key_Backspace);  // the selected number goes
        realinput::Type(&w, QStringLiteral("5,2"));
        realinput::Key(&w, Qt::Key_Tab);
        afterLeaving = w.edtLength->Text();
        w.SetModalResult(mrNone);
    });
    EXPECT_EQ(Boxes, QStringList{st::BadLength});
    EXPECT_TRUE(backInLength);
    EXPECT_EQ(afterLeaving, QStringLiteral("5,2"));
    w.SetModalResult(mrNone);
    Boxes.clear();
    // Dashes instead of commas make the insert fail: the dialog stays open, and the codes stay as
    // typed.
    w.edtControlsString->SetText(QStringLiteral("31-32-33"));
    w.btnOK->Click();
    EXPECT_EQ(w.ModalResult(), mrNone);
    EXPECT_EQ(Boxes, QStringList{st::NewClassFailed + QStringLiteral("Rastikoodi \"31-32-33\" on virheellinen (sallitut koodit 1-999).")});
    EXPECT_EQ(w.edtControlsString->Text(), QStringLiteral("31-32-33"));
    w.edtControlsString->SetText(QStringLiteral("31,32,33"));
    Boxes.clear();
    // With commas OK closes the dialog, and the length 5,2 km is stored as 5200.
    w.btnOK->Click();
    EXPECT_EQ(w.ModalResult(), mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(V(QStringLiteral("select c.course_length from vrk_course c join vrk_class_course cc on cc.course_id = c.course_id "
                               "join vrk_class k on k.class_id = cc.class_id where k.class_name = 'D16'")).toInt(),
              5200);

    // Escape closes the dialog without adding anything
    w.SetModalResult(mrNone);
    // The dialog is reopened and shown modeless, so that Escape in the name field can be seen to
    // set mrCancel.
    w.Opening();
    w.Show();
    w.edtClassName->SetFocus();
    realinput::Type(w.edtClassName, QStringLiteral("H99"));
    realinput::Key(w.edtClassName, Qt::Key_Escape);
    EXPECT_EQ(w.ModalResult(), mrCancel);
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_class where class_name = 'H99'")).toInt(), 0);
}

}  // namespace
