// A controls string the event database cannot take, typed into the new class
// dialog and into the course editor and refused with OK: the dialog's own
// heading and the database's text in one box, nothing stored, and the
// window open with the string as typed (the course still being edited).

#include "StartDeskFixture.h"

#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "platform/database/DataSet.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkCourse.h"
#include "results/vrkCourseEditorRun.h"
#include "results/vrkNewClass.h"
#include "tests/support/RealInput.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

struct TBadControls {
    const char* Typed;
    const char* Refusal;  // the database's text in Finnish
};

const TBadControls kBadControls[] = {
    {"31-32-33", "Rastikoodi \"31-32-33\" on virheellinen (sallitut koodit 1-999)."},
    {"31,0,33", "Rastikoodi \"0\" on virheellinen (sallitut koodit 1-999)."},
    {"31,1000,33", "Rastikoodi \"1000\" on virheellinen (sallitut koodit 1-999)."},
    {"31,a3,33", "Rastikoodi \"a3\" on virheellinen (sallitut koodit 1-999)."},
    {"31.5,32", "Rastikoodi \"31.5\" on virheellinen (sallitut koodit 1-999)."},
    {"31;32;x", "Rastikoodi \"x\" on virheellinen (sallitut koodit 1-999)."},
    {",,", "Radalla ei ole rasteja."},
};

class BadControls : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
    // The boxes shown, readable in a failure.
    std::string Shown() const { return Boxes.join(QLatin1Char('|')).toStdString(); }
    // Everything a stored class or course would change.
    QString Stored()
    {
        return V(QStringLiteral("select (select count(*) from vrk_class) || '/' || (select count(*) from vrk_course) || '/' || "
                                "(select count(*) from vrk_course_controls) || '/' || (select count(*) from vrk_controls) || '/' || "
                                "(select list(controls_string, '|') from vrk_course) from rdb$database"))
            .toString();
    }
};

// A field's text replaced as the operator replaces it: a click into it,
// Ctrl+A and the new text typed.
void Retype(TControl* Field, const QString& Text)
{
    ClickMiddle(Field);
    Key(Field, Qt::Key_A, Qt::ControlModifier);
    Type(Field, Text);
}

TEST_F(BadControls, TheNewClassDialogGivesTheDatabasesRefusalAndStaysOpen)
{
    f.Module->getProcessedEventData(100);
    const QString before = Stored();
    // the cursor the operator reads each refusal under
    QList<TCursor> cursors;
    const TMessageBoxHook recording = SetMessageBoxHook(nullptr);
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        cursors << Screen->Cursor();
        return recording(R);
    });
    TformNewClass w(nullptr);
    w.Opening();
    ShowModalWith(w, [&] {
        Retype(w.edtClassName, QStringLiteral("D16"));
        Retype(w.edtLength, QStringLiteral("3,2"));
        for (const TBadControls& c : kBadControls) {
            const QString typed = QString::fromLatin1(c.Typed);
            Retype(w.edtControlsString, typed);
            Boxes.clear();
            ClickMiddle(w.btnOK);
            EXPECT_EQ(Shown(), (st::NewClassFailed + QString::fromUtf8(c.Refusal)).toStdString());
            EXPECT_EQ(w.ModalResult(), mrNone) << c.Typed;
            EXPECT_TRUE(w.Visible()) << c.Typed;
            EXPECT_EQ(w.edtControlsString->Text(), typed);
            EXPECT_EQ(w.edtClassName->Text(), QStringLiteral("D16"));
            EXPECT_EQ(Stored(), before) << c.Typed;
        }
    });
    SetMessageBoxHook(recording);
    EXPECT_EQ(cursors, QList<TCursor>(std::size(kBadControls), crDefault)) << "a refusal shown under the hourglass";
}

TEST_F(BadControls, TheCourseEditorGivesTheDatabasesRefusalAndKeepsTheCourseEdited)
{
    const QString before = Stored();
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        for (const TBadControls& c : kBadControls) {
            const QString typed = QString::fromLatin1(c.Typed);
            Retype(w.edtCONTROLS_STRING, typed);
            Boxes.clear();
            ClickMiddle(w.btnOK);
            EXPECT_EQ(Shown(), (st::CourseUpdateFailed + QStringLiteral(" ") + QString::fromUtf8(c.Refusal)).toStdString());
            EXPECT_EQ(w.ModalResult(), mrNone) << c.Typed;
            EXPECT_EQ(w.Run().Courses().State(), dsEdit) << c.Typed;
            EXPECT_EQ(w.edtCONTROLS_STRING->Text(), typed);
            EXPECT_FALSE(w.Run().bDataChangedCourse);
            EXPECT_EQ(Stored(), before) << c.Typed;
        }
        Answer = IDYES;
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(Stored(), before);
}

}  // namespace
