// A course edited in the course editor and left by a click on another course
// (which posts it) is stored whole by the later OK: its class values (name,
// fee) as well as its course values, through the class update as the course
// in hand's are; "Peruuta" answered "Kyllä" stores none of it. A posted course
// without a name is refused at OK and brought back for the operator to name,
// and a course posted, taken up again and changed is stored with both edits.
// Two classes sharing one course: the course changed on one class's row and
// another class's row changed after it are stored together, the course as
// changed, and its runs judged by the course as changed.

#include "StartDeskFixture.h"

#include "components/dbcontrols/TrDBEdit.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSet.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkCourse.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

// Course A is class 301 (H21, fee 12) on course 201 (31,32,33).
const char* kStoredA =
    "select c.class_name || '|' || cast(c.fee as numeric(9, 2)) || '|' || r.controls_string || '|' || "
    "(select count(*) from vrk_course_controls k where k.course_id = r.course_id) "
    "from vrk_class c, vrk_course r where c.class_id = 301 and r.course_id = 201";
const char* kUntouchedA = "H21|12.00|31,32,33|3";
const char* kOthers = "select list(class_id || ':' || class_name || ':' || fee, ' ') from vrk_class where class_id <> 301";

QPoint RowMiddle(TCustomGrid* Grid, int Row)
{
    const TRect r = Grid->CellRect(0, Row);
    return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// A field's text replaced as the operator replaces it.
void Retype(TformCourse& W, TControl* Field, const QString& Text)
{
    ClickMiddle(Field);
    Key(&W, Qt::Key_A, Qt::ControlModifier);
    if (Text.isEmpty())
        Key(&W, Qt::Key_Delete);
    else
        Type(&W, Text);
}

// "Muokkaa" (F9) on A, Name and Fee typed over its own and control 34 added
// to its codes; then a click on another course's row, which posts A.
void EditAAndLeaveIt(TformCourse& W, const QString& Name, const QString& Fee)
{
    Key(&W, Qt::Key_F9);
    Retype(W, W.edtCLASS_NAME, Name);
    Retype(W, W.edtFEE, Fee);
    ClickMiddle(W.edtCONTROLS_STRING);
    Key(&W, Qt::Key_End);
    Type(&W, QStringLiteral(",34"));
    Click(W.rdbgrdCourse, RowMiddle(W.rdbgrdCourse, W.rdbgrdCourse->Row() == 1 ? 2 : 1));
}

// Another showing of the editor, left by OK with nothing edited: a row
// dropped but still waiting in the editor's transaction would be stored now.
void OkInANewShowing(int64_t ClassId)
{
    TformCourse again(nullptr);
    again.Run().iClassId = ClassId;
    again.Opening();
    ShowModalWith(again, [&] { ClickMiddle(again.btnOK); });
}

int64_t CurrentClass(TformCourse& W) { return W.Run().Courses().FieldByName(QStringLiteral("CLASS_ID"))->AsLargeInt(); }

struct TCase {
    const char* Name;
    const char* TypedName;
    std::function<void(TformCourse&)> Then;  // after A is left for another row
    QStringList Asked;                       // the boxes shown, each answered by Enter
    const char* Stored;                      // A afterwards
};

class PostedCourse : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
};

TEST_F(PostedCourse, ACourseLeftForAnotherIsStoredWholeByOkAndNotAtAllByPeruuta)
{
    const auto ok = [](TformCourse& w) { ClickMiddle(w.btnOK); };
    const std::vector<TCase> cases{
        {"OK clicked", "H21 Pitkä", ok, {}, "H21 Pitkä|15.00|31,32,33,34|4"},
        {"Peruuta clicked, Kyllä by Enter", "H21 Pitkä", [](TformCourse& w) { ClickMiddle(w.btnCancel); },
         {st::CourseDiscard}, kUntouchedA},
        {"the name emptied: refused at OK, then named and OK clicked", "",
         [ok](TformCourse& w) {
             ok(w);
             // brought back to A, in its edit, with the name field in hand
             EXPECT_TRUE(w.Visible());
             EXPECT_EQ(CurrentClass(w), 301);
             EXPECT_EQ(w.Run().Courses().State(), dsEdit);
             EXPECT_TRUE(w.edtCLASS_NAME->Focused());
             Type(&w, QStringLiteral("H21 Uusi"));
             ok(w);
         },
         {st::RequiredField + QStringLiteral(" \"Radan nimi\"")}, "H21 Uusi|15.00|31,32,33,34|4"},
        {"A hidden by a filter of the grid, OK clicked", "H21 Pitkä",
         [ok](TformCourse& w) {
             TDataSet& courses = w.Run().Courses();
             courses.OnFilterRecord = [](TDataSet* D, bool& Accept) {
                 Accept = D->FieldByName(QStringLiteral("CLASS_ID"))->AsLargeInt() != 301;
             };
             courses.SetFiltered(true);
             ASSERT_NE(CurrentClass(w), 301);
             ok(w);
             EXPECT_TRUE(courses.Filtered()) << "the grid's filter is put back";
             courses.SetFiltered(false);
             courses.OnFilterRecord = nullptr;
         },
         {}, "H21 Pitkä|15.00|31,32,33,34|4"},
        {"A hidden by a filter of the grid, its name emptied: refused, A in sight in its edit", "",
         [ok](TformCourse& w) {
             TDataSet& courses = w.Run().Courses();
             courses.OnFilterRecord = [](TDataSet* D, bool& Accept) {
                 Accept = D->FieldByName(QStringLiteral("CLASS_ID"))->AsLargeInt() != 301;
             };
             courses.SetFiltered(true);
             ok(w);
             EXPECT_EQ(CurrentClass(w), 301);
             EXPECT_EQ(courses.State(), dsEdit);
             EXPECT_FALSE(courses.Filtered()) << "the refused course stays in sight";
             Type(&w, QStringLiteral("H21 Uusi"));
             ok(w);
             EXPECT_TRUE(courses.Filtered()) << "the filter is back once every course is stored";
             courses.SetFiltered(false);
             courses.OnFilterRecord = nullptr;
         },
         {st::RequiredField + QStringLiteral(" \"Radan nimi\"")}, "H21 Uusi|15.00|31,32,33,34|4"},
        {"A hidden by a filter of the grid, its name emptied: refused, then Peruuta clicked, Kyllä by Enter", "",
         [ok](TformCourse& w) {
             TDataSet& courses = w.Run().Courses();
             courses.OnFilterRecord = [](TDataSet* D, bool& Accept) {
                 Accept = D->FieldByName(QStringLiteral("CLASS_ID"))->AsLargeInt() != 301;
             };
             courses.SetFiltered(true);
             ok(w);
             ASSERT_FALSE(courses.Filtered());
             ClickMiddle(w.btnCancel);
             EXPECT_TRUE(courses.Filtered()) << "the grid's filter is put back";
             courses.SetFiltered(false);
             courses.OnFilterRecord = nullptr;
         },
         {st::RequiredField + QStringLiteral(" \"Radan nimi\""), st::CourseDiscard}, kUntouchedA},
        {"back to A, its fee typed again, OK clicked", "H21 Pitkä",
         [ok](TformCourse& w) {
             const int a = w.rdbgrdCourse->Row() == 1 ? 2 : 1;
             Click(w.rdbgrdCourse, RowMiddle(w.rdbgrdCourse, a));
             ASSERT_EQ(CurrentClass(w), 301);
             Key(&w, Qt::Key_F9);
             Retype(w, w.edtFEE, QStringLiteral("16"));
             ok(w);
         },
         {}, "H21 Pitkä|16.00|31,32,33,34|4"},
    };
    const QVariant others = V(QString::fromLatin1(kOthers));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Exec(QString::fromUtf8("update vrk_class set class_name = 'H21', fee = 12 where class_id = 301;"
                                 "update vrk_course set controls_string = '31,32,33' where course_id = 201;"
                                 "delete from vrk_course_controls where course_id = 201 and control_code = 34;"));
        Boxes.clear();
        SetMessageBoxHook([this](const TMessageBoxRequest& R) {
            Boxes << R.Text;
            return shownbox::AnswerByKey(R, Qt::Key_Return);
        });
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        ShowModalWith(w, [&] {
            QApplication::processEvents();
            ASSERT_EQ(CurrentClass(w), 301);
            EditAAndLeaveIt(w, QString::fromUtf8(c.TypedName), QStringLiteral("15"));
            ASSERT_NE(CurrentClass(w), 301);
            c.Then(w);
            QApplication::processEvents();
            if (w.Visible())
                ADD_FAILURE() << "the editor is still open";
        });
        EXPECT_EQ(Boxes.join(QLatin1Char('|')).toStdString(), c.Asked.join(QLatin1Char('|')).toStdString());
        // nothing dropped waits for the next OK
        OkInANewShowing(301);
        EXPECT_EQ(V(QString::fromLatin1(kStoredA)).toString().toStdString(), std::string(c.Stored));
        EXPECT_EQ(V(QString::fromLatin1(kOthers)), others);
    }
}

// A click on the grid's row of a class.
void ClickClassRow(TformCourse& W, int64_t ClassId)
{
    TDataSet& courses = W.Run().Courses();
    const TField& classId = *courses.FieldByName(QStringLiteral("CLASS_ID"));
    int row = 0;
    while (row < courses.RecordCount() && courses.RowValue(row, classId).toLongLong() != ClassId)
        ++row;
    Click(W.rdbgrdCourse, RowMiddle(W.rdbgrdCourse, row + 1));
    ASSERT_EQ(CurrentClass(W), ClassId);
}

// H21 (class 301) and H35 (class 303) both run course 201 (31,32,33), and a
// run read on it punched 31, 32 and 33: the course's codes and notes changed
// on H21's row, H35's row clicked (which posts H21's) and its fee changed,
// then OK or "Peruuta".
TEST_F(PostedCourse, ACourseChangedOnOneOfItsClassesIsStoredAsChangedWhenAnotherOfItsClassesIsStoredToo)
{
    const auto stored = [this] {
        return V(QStringLiteral("select r.controls_string || '|' || coalesce(r.notes, '') || '|' || "
                                "cast(h.fee as numeric(9, 2)) || '|' || cast(a.fee as numeric(9, 2)) || '|' || "
                                "(select list(control_code) from (select k.control_code from vrk_course_controls k "
                                "where k.course_id = 201 order by k.control_sequence)) || '|' || d.controls_string "
                                "from vrk_course r, vrk_class a, vrk_class h, vrk_course d "
                                "where r.course_id = 201 and a.class_id = 301 and h.class_id = 303 and d.course_id = 202"))
            .toString()
            .toStdString();
    };
    const auto ok = [](TformCourse& w) { ClickMiddle(w.btnOK); };
    struct TMergeCase {
        const char* Name;
        std::function<void(TformCourse&)> Between;  // after H21's row is changed, before H35's is clicked
        std::function<void(TformCourse&)> OnH35;    // after H35's fee is typed
        std::function<void(TformCourse&)> Then;
        // codes|notes|H35's fee|H21's fee|the course's controls|D21's codes
        const char* Stored;
        const char* Missing;  // the run's missing controls on H21's course
        QStringList Asked;    // the boxes shown, each answered by Enter
        const char* Card;     // read before the editor opens
        QString EscapedBox;   // the box answered by Escape instead
    };
    const std::vector<TMergeCase> cases{
        {"OK clicked", nullptr, nullptr, ok, "31,32,33,41|Uusi reitti|20.00|12.00|31,32,33,41|31,34,33", "41", {},
         "12345"},
        {"Peruuta clicked, Kyllä by Enter", nullptr, nullptr, [](TformCourse& w) { ClickMiddle(w.btnCancel); },
         "31,32,33||12.00|12.00|31,32,33|31,34,33", "", {st::CourseDiscard}, "54321"},
        {"the codes changed again on H35's row: the later change holds", nullptr,
         [](TformCourse& w) { Retype(w, w.edtCONTROLS_STRING, QStringLiteral("31,41,33")); }, ok,
         "31,41,33|Uusi reitti|20.00|12.00|31,41,33|31,34,33", "41", {}, "77777"},
        {"D21's bad codes refused between the two classes' rows, then corrected and OK clicked",
         [](TformCourse& w) {
             ClickClassRow(w, 302);
             Key(&w, Qt::Key_F9);
             Retype(w, w.edtCONTROLS_STRING, QStringLiteral("31,0,33"));
         },
         nullptr,
         [ok](TformCourse& w) {
             ok(w);
             ASSERT_EQ(CurrentClass(w), 302);
             ASSERT_EQ(w.Run().Courses().State(), dsEdit);
             Retype(w, w.edtCONTROLS_STRING, QStringLiteral("31,33"));
             ok(w);
         },
         "31,32,33,41|Uusi reitti|20.00|12.00|31,32,33,41|31,33", "41",
         {st::CourseUpdateFailed + QStringLiteral(" Rastikoodi \"0\" on virheellinen (sallitut koodit 1-999).")},
         "88888"},
        // H21's course is stored before D21 is refused; "Peruuta" drops the
        // rest, the controls kept, and H35's fee typed again is stored
        // without H35's row putting back the course as read at opening.
        {"D21 refused, Peruuta with the controls kept, H35's fee typed again and OK clicked",
         [](TformCourse& w) {
             ClickClassRow(w, 302);
             Key(&w, Qt::Key_F9);
             Retype(w, w.edtCONTROLS_STRING, QStringLiteral("31,0,33"));
         },
         nullptr,
         [ok](TformCourse& w) {
             ok(w);
             ASSERT_EQ(CurrentClass(w), 302);
             Key(&w, Qt::Key_F9);  // the course in its edit: a control's
             ASSERT_EQ(w.Run().Controls().State(), dsEdit);
             ClickMiddle(w.btnCancel);
             ASSERT_TRUE(w.Visible());
             ClickClassRow(w, 303);
             Key(&w, Qt::Key_F9);
             Retype(w, w.edtFEE, QStringLiteral("25"));
             ok(w);
         },
         "31,32,33,41|Uusi reitti|25.00|12.00|31,32,33,41|31,33" /* D21 as the case before stored it */, "41",
         {st::CourseUpdateFailed + QStringLiteral(" Rastikoodi \"0\" on virheellinen (sallitut koodit 1-999)."),
          st::CourseDiscard, st::ControlDiscard},
         "99999", st::ControlDiscard},
    };
    for (const TMergeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Exec(QString::fromUtf8("update vrk_class set fee = 12 where class_id in (301, 303);"
                                 "update vrk_course set controls_string = '31,32,33', notes = null where course_id = 201;"
                                 "delete from vrk_course_controls where course_id = 201 and control_code = 41;"));
        const int64_t run =
            V(QStringLiteral("select OUT_RESULTS_CLASS_ID from E_RESULTS_CLASS.RESULTS_CLASS_INSERT(100, '%1', 'E', NULL, "
                             "'FI', NULL)")
                  .arg(EventDb::Emit(QString::fromLatin1(c.Card), {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}})))
                .toLongLong();
        const QString missing = QStringLiteral("select coalesce(missing_controls, '') from vrk_results_class_all "
                                               "where results_class_id = %1 and class_course_id = 401")
                                    .arg(run);
        ASSERT_EQ(V(missing).toString().toStdString(), "");
        Boxes.clear();
        SetMessageBoxHook([this, &c](const TMessageBoxRequest& R) {
            Boxes << R.Text;
            return shownbox::AnswerByKey(R, R.Text == c.EscapedBox ? Qt::Key_Escape : Qt::Key_Return);
        });
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        ShowModalWith(w, [&] {
            QApplication::processEvents();
            ASSERT_EQ(CurrentClass(w), 301);
            Key(&w, Qt::Key_F9);
            ClickMiddle(w.edtCONTROLS_STRING);
            Key(&w, Qt::Key_End);
            Type(&w, QStringLiteral(",41"));
            Retype(w, static_cast<TControl*>(w.FindComponent(QStringLiteral("edtNOTES"))), QStringLiteral("Uusi reitti"));
            if (c.Between)
                c.Between(w);
            ClickClassRow(w, 303);
            Key(&w, Qt::Key_F9);
            Retype(w, w.edtFEE, QStringLiteral("20"));
            if (c.OnH35)
                c.OnH35(w);
            c.Then(w);
            QApplication::processEvents();
            if (w.Visible())
                ADD_FAILURE() << "the editor is still open";
        });
        EXPECT_EQ(Boxes.join(QLatin1Char('|')).toStdString(), c.Asked.join(QLatin1Char('|')).toStdString());
        // nothing dropped waits for the next OK
        OkInANewShowing(303);
        EXPECT_EQ(stored(), std::string(c.Stored));
        EXPECT_EQ(V(missing).toString().toStdString(), std::string(c.Missing));
    }
}

}  // namespace
