// Every way out of the course and control editor, taken with the operator's
// keys and mouse over a course or control edit in hand: OK (its button
// clicked or pressed, Enter in a field or in a list) stores the edit; "Peruuta"
// (clicked or pressed), Escape, the close box and Alt+F4 ask the question on
// the screen, whose "Kyllä" (Enter) drops the edit and closes and whose
// "Peruuta" (Escape) keeps the editor open with the edit in hand. The same
// holds for an edit already posted by a click on another row: dropped, it is
// not stored by the next OK either. A row the database refuses at OK keeps
// the editor open on it.

#include "StartDeskFixture.h"

#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkCourse.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

const char* kCourseCodes = "select controls_string from vrk_course where course_id = 201";
const char* kUnit2 = "select coalesce(punching_unit2, 0) from vrk_controls where control_id = 31";

// The middle of a data row of a grid (1 = the first row under the titles).
QPoint RowMiddle(TCustomGrid* Grid, int Row)
{
    const TRect r = Grid->CellRect(0, Row);
    return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// "Muokkaa" (F9) and control 34 typed at the end of the course's codes.
void EditCourseCodes(TformCourse& W)
{
    Key(&W, Qt::Key_F9);
    ClickMiddle(W.edtCONTROLS_STRING);
    Key(&W, Qt::Key_End);
    Type(&W, QStringLiteral(",34"));
}

// The edit posted by a click on another course: in the editor's transaction,
// not yet stored.
void EditCourseCodesAndLeaveTheRow(TformCourse& W)
{
    EditCourseCodes(W);
    Click(W.rdbgrdCourse, RowMiddle(W.rdbgrdCourse, W.rdbgrdCourse->Row() == 1 ? 2 : 1));
}

// The "Rastit" page, its "Muokkaa" and 131 typed as control 31's second unit.
void EditControlUnit(TformCourse& W)
{
    const TRect tab = W.pcPages->TabRect(1);
    Click(W.pcPages, QPoint(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2));
    EXPECT_TRUE(ClickActionButton(W, W.actControlEdit));
    ClickMiddle(W.edtPUNCHING_UNIT2);
    Key(&W, Qt::Key_A, Qt::ControlModifier);
    Type(&W, QStringLiteral("131"));
}

void CloseBox(TformCourse& W) { W.Widget()->window()->windowHandle()->close(); }

struct TWayOut {
    const char* Name;
    std::function<void(TformCourse&)> Edit;
    std::function<void(TformCourse&)> Gesture;
    bool Stored;              // the edit is in the database afterwards
    QStringList Asked;        // the questions shown, in order
    Qt::Key Answer = Qt::Key_Return;  // the key that answers them (Enter: "Kyllä")
};

class CourseEditorClosing : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
};

TEST_F(CourseEditorClosing, OnlyOkStoresAndEveryOtherWayOutAsksBeforeDropping)
{
    const auto ok = [](TformCourse& w) { ClickMiddle(w.btnOK); };
    const auto focusAndKey = [](TButton* TformCourse::*Button, Qt::Key K) {
        return [Button, K](TformCourse& w) {
            (w.*Button)->SetFocus();
            Key(&w, K);
        };
    };
    const QStringList course{st::CourseDiscard};
    const std::vector<TWayOut> ways{
        {"OK clicked", EditCourseCodes, ok, true, {}},
        {"Space on OK", EditCourseCodes, focusAndKey(&TformCourse::btnOK, Qt::Key_Space), true, {}},
        {"Enter on OK", EditCourseCodes, focusAndKey(&TformCourse::btnOK, Qt::Key_Return), true, {}},
        {"Enter in the name field", EditCourseCodes, [](TformCourse& w) { Key(&w, Qt::Key_Return); }, true, {}},
        {"Enter in the fee field", EditCourseCodes,
         [](TformCourse& w) {
             ClickMiddle(w.edtFEE);
             Key(&w, Qt::Key_Return);
         },
         true, {}},
        {"Enter in the course list", EditCourseCodes,
         [](TformCourse& w) {
             Click(w.rdbgrdCourse, RowMiddle(w.rdbgrdCourse, w.rdbgrdCourse->Row()));
             Key(&w, Qt::Key_Return);
         },
         true, {}},
        {"Enter in a control's unit", EditControlUnit, [](TformCourse& w) { Key(&w, Qt::Key_Return); }, true, {}},
        // the course taken into its edit too: storing it shows the courses
        // again, the control still being edited
        {"a control's unit, F9, then OK", EditControlUnit,
         [ok](TformCourse& w) {
             Key(&w, Qt::Key_F9);
             ok(w);
         },
         true, {}},
        {"Peruuta clicked", EditCourseCodes, [](TformCourse& w) { ClickMiddle(w.btnCancel); }, false, course},
        {"Space on Peruuta", EditCourseCodes, focusAndKey(&TformCourse::btnCancel, Qt::Key_Space), false, course},
        {"Enter on Peruuta", EditCourseCodes, focusAndKey(&TformCourse::btnCancel, Qt::Key_Return), false, course},
        {"Escape in the name field", EditCourseCodes, [](TformCourse& w) { Key(&w, Qt::Key_Escape); }, false, course},
        {"Escape in a control's unit", EditControlUnit, [](TformCourse& w) { Key(&w, Qt::Key_Escape); }, false,
         {st::ControlDiscard}},
        {"close box", EditCourseCodes, CloseBox, false, course},
        {"close box over a control", EditControlUnit, CloseBox, false, {st::ControlDiscard}},
        {"Alt+F4", EditCourseCodes, [](TformCourse& w) { Key(&w, Qt::Key_F4, Qt::AltModifier); }, false, course},
        {"Escape after leaving the row", EditCourseCodesAndLeaveTheRow, [](TformCourse& w) { Key(&w, Qt::Key_Escape); },
         false, course},
        {"close box after leaving the row", EditCourseCodesAndLeaveTheRow, CloseBox, false, course},
        {"Alt+F4 after leaving the row", EditCourseCodesAndLeaveTheRow,
         [](TformCourse& w) { Key(&w, Qt::Key_F4, Qt::AltModifier); }, false, course},
        // "Peruuta" to the question: the editor stays with the edit, and OK stores it
        {"close box kept open, then OK", EditCourseCodes,
         [ok](TformCourse& w) {
             CloseBox(w);
             EXPECT_TRUE(w.Visible());
             ok(w);
         },
         true, course, Qt::Key_Escape},
        {"Escape kept open, then Enter", EditCourseCodes,
         [](TformCourse& w) {
             Key(&w, Qt::Key_Escape);
             EXPECT_TRUE(w.Visible());
             ClickMiddle(w.edtCLASS_NAME);
             Key(&w, Qt::Key_Return);
         },
         true, course, Qt::Key_Escape},
    };
    for (const TWayOut& way : ways) {
        SCOPED_TRACE(way.Name);
        f.Exec(QStringLiteral("update vrk_course set controls_string = '31,32,33' where course_id = 201;"
                              "update vrk_controls set punching_unit2 = null where control_id = 31;"));
        Boxes.clear();
        SetMessageBoxHook([this, &way](const TMessageBoxRequest& R) {
            Boxes << R.Text;
            return shownbox::AnswerByKey(R, way.Answer);
        });
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        const bool control = way.Asked.contains(st::ControlDiscard) || QString::fromLatin1(way.Name).contains(QStringLiteral("control"));
        ShowModalWith(w, [&] {
            QApplication::processEvents();
            way.Edit(w);
            way.Gesture(w);
            QApplication::processEvents();
        });
        EXPECT_FALSE(w.Visible());
        EXPECT_EQ(Boxes, way.Asked);
        // nothing dropped is left waiting for the next OK to store it
        if (!way.Stored) {
            TformCourse again(nullptr);
            again.Run().iClassId = 301;
            again.Opening();
            ShowModalWith(again, [&] { ClickMiddle(again.btnOK); });
        }
        if (control)
            EXPECT_EQ(V(QString::fromLatin1(kUnit2)).toInt(), way.Stored ? 131 : 0);
        else
            EXPECT_EQ(V(QString::fromLatin1(kCourseCodes)).toString(), way.Stored ? QStringLiteral("31,32,33,34") : QStringLiteral("31,32,33"));
    }
}

}  // namespace

// A row the database refuses when OK posts it (here a constraint of the test's
// database: a course marked for upload, a control's second unit 131) is named
// in an error box shown on the screen; the editor stays open on that row's
// page with the row in its edit, and nothing of the part is committed: a
// control posted before on the way waits with it. The operator corrects what
// the database refused and OK stores the part whole; a refused course, which
// cannot be corrected here, is dropped by "Peruuta".
TEST_F(CourseEditorClosing, ARowTheDatabaseRefusesAtOkKeepsTheEditorOpenOnIt)
{
    f.Exec(QStringLiteral("alter table vrk_course add constraint course_not_uploaded check (do_sync is distinct from 'K');"
                          "alter table vrk_controls add constraint unit2_known check (punching_unit2 is distinct from 131);"));
    const auto stored = [this](const char* Sql) { return RowOnOwnConnection(f.Db.Path(), QString::fromLatin1(Sql)); };
    QList<unsigned> flags;
    SetMessageBoxHook([this, &flags](const TMessageBoxRequest& R) {
        Boxes << R.Text;
        flags << R.Flags;
        return shownbox::AnswerByKey(R, Qt::Key_Return);
    });

    // the control part: control 31's second unit posted on the way, another
    // control's refused at OK, then corrected
    {
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        int64_t first = 0;
        int64_t refused = 0;
        QString refusedCode;
        ShowModalWith(w, [&] {
            QApplication::processEvents();
            EditControlUnit(w);
            Type(&w, QStringLiteral("2"));  // 1312
            first = w.Run().Controls().FieldByName(QStringLiteral("CONTROL_ID"))->AsLargeInt();
            Click(w.rdbgrdControl, RowMiddle(w.rdbgrdControl, w.rdbgrdControl->Row() == 1 ? 2 : 1));
            refused = w.Run().Controls().FieldByName(QStringLiteral("CONTROL_ID"))->AsLargeInt();
            refusedCode = w.Run().Controls().FieldByName(QStringLiteral("CONTROL_CODE"))->AsString();
            EXPECT_TRUE(ClickActionButton(w, w.actControlEdit));
            ClickMiddle(w.edtPUNCHING_UNIT2);
            Key(&w, Qt::Key_A, Qt::ControlModifier);
            Type(&w, QStringLiteral("131"));
            Boxes.clear();
            ClickMiddle(w.btnOK);
            QApplication::processEvents();
            EXPECT_TRUE(w.Visible());
            EXPECT_EQ(w.pcPages->ActivePage(), w.tsControl);
            EXPECT_EQ(w.Run().Controls().State(), dsEdit);
            EXPECT_EQ(w.Run().Controls().FieldByName(QStringLiteral("CONTROL_ID"))->AsLargeInt(), refused);
            EXPECT_EQ(stored("select coalesce(punching_unit2, 0) from vrk_controls where control_id = 31"),
                      QStringList{QStringLiteral("0")})
                << "nothing of the part is committed";
            ClickMiddle(w.edtPUNCHING_UNIT2);
            Key(&w, Qt::Key_A, Qt::ControlModifier);
            Type(&w, QStringLiteral("133"));
            ClickMiddle(w.btnOK);
        });
        EXPECT_FALSE(w.Visible());
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_TRUE(Boxes.first().startsWith(st::ControlPostRefused + refusedCode + QLatin1Char('"'))) << Boxes.first().toStdString();
        EXPECT_EQ(flags.first(), unsigned(MB_OK | MB_ICONERROR));
        EXPECT_EQ(first, 31);
        EXPECT_NE(refused, 31);
        EXPECT_TRUE(w.Run().bDataChangedControl);
        EXPECT_EQ(stored(qPrintable(QStringLiteral("select a.punching_unit2, b.punching_unit2 from vrk_controls a, vrk_controls b "
                                                   "where a.control_id = 31 and b.control_id = %1").arg(refused))),
                  (QStringList{QStringLiteral("1312"), QStringLiteral("133")}));
    }

    // the course part: the course in hand refused, then dropped
    {
        Boxes.clear();
        flags.clear();
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        const QString name = w.Run().Courses().FieldByName(QStringLiteral("CLASS_NAME"))->AsString();
        ShowModalWith(w, [&] {
            QApplication::processEvents();
            EditCourseCodes(w);
            ClickMiddle(w.btnOK);
            QApplication::processEvents();
            EXPECT_TRUE(w.Visible());
            EXPECT_EQ(w.pcPages->ActivePage(), w.tsCourses);
            EXPECT_EQ(w.Run().Courses().State(), dsEdit);
            EXPECT_EQ(w.Run().Courses().FieldByName(QStringLiteral("CONTROLS_STRING"))->AsString(), QStringLiteral("31,32,33,34"));
            ClickMiddle(w.btnCancel);
        });
        EXPECT_FALSE(w.Visible());
        ASSERT_EQ(Boxes.size(), 2);
        EXPECT_TRUE(Boxes[0].startsWith(st::CoursePostRefused + name + QLatin1Char('"'))) << Boxes[0].toStdString();
        EXPECT_EQ(flags[0], unsigned(MB_OK | MB_ICONERROR));
        EXPECT_EQ(Boxes[1], st::CourseDiscard);
        EXPECT_EQ(stored("select count(*) from vrk_course where course_id = 201 and do_sync = 'K'"), QStringList{QStringLiteral("0")});
    }
}
