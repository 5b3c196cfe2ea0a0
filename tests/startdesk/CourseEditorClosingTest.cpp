// Every way out of the course and control editor, taken with the operator's
// keys and mouse over a course or control edit in hand: OK (its button
// clicked or pressed, Enter in a field or in a list) stores the edit; "Peruuta"
// (clicked or pressed), Escape, the close box and Alt+F4 ask the question on
// the screen, whose "Kyllä" (Enter) drops the edit and closes and whose
// "Peruuta" (Escape) keeps the editor open with the edit in hand.

#include "StartDeskFixture.h"

#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkCourse.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

const char* kCourseName = "select class_name from vrk_class where class_id = 301";
const char* kUnit2 = "select coalesce(punching_unit2, 0) from vrk_controls where control_id = 31";

// The middle of a data row of a grid (1 = the first row under the titles).
QPoint RowMiddle(TCustomGrid* Grid, int Row)
{
    const TRect r = Grid->CellRect(0, Row);
    return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// "Muokkaa" (F9) and "X" typed at the end of the course's name.
void EditCourseName(TformCourse& W)
{
    Key(&W, Qt::Key_F9);
    ClickMiddle(W.edtCLASS_NAME);
    Key(&W, Qt::Key_End);
    Type(&W, QStringLiteral("X"));
}

// The edit posted by a click on another course.
void EditCourseNameAndLeaveTheRow(TformCourse& W)
{
    EditCourseName(W);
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
        {"OK clicked", EditCourseName, ok, true, {}},
        {"Space on OK", EditCourseName, focusAndKey(&TformCourse::btnOK, Qt::Key_Space), true, {}},
        {"Enter on OK", EditCourseName, focusAndKey(&TformCourse::btnOK, Qt::Key_Return), true, {}},
        {"Enter in the name field", EditCourseName, [](TformCourse& w) { Key(&w, Qt::Key_Return); }, true, {}},
        {"Enter in the fee field", EditCourseName,
         [](TformCourse& w) {
             ClickMiddle(w.edtFEE);
             Key(&w, Qt::Key_Return);
         },
         true, {}},
        {"Enter in the course list", EditCourseName,
         [](TformCourse& w) {
             Click(w.rdbgrdCourse, RowMiddle(w.rdbgrdCourse, w.rdbgrdCourse->Row()));
             Key(&w, Qt::Key_Return);
         },
         true, {}},
        {"Enter in a control's unit", EditControlUnit, [](TformCourse& w) { Key(&w, Qt::Key_Return); }, true, {}},
        {"Peruuta clicked", EditCourseName, [](TformCourse& w) { ClickMiddle(w.btnCancel); }, false, course},
        {"Space on Peruuta", EditCourseName, focusAndKey(&TformCourse::btnCancel, Qt::Key_Space), false, course},
        {"Enter on Peruuta", EditCourseName, focusAndKey(&TformCourse::btnCancel, Qt::Key_Return), false, course},
        {"Escape in the name field", EditCourseName, [](TformCourse& w) { Key(&w, Qt::Key_Escape); }, false, course},
        {"Escape in a control's unit", EditControlUnit, [](TformCourse& w) { Key(&w, Qt::Key_Escape); }, false,
         {st::ControlDiscard}},
        {"close box", EditCourseName, CloseBox, false, course},
        {"close box over a control", EditControlUnit, CloseBox, false, {st::ControlDiscard}},
        {"Alt+F4", EditCourseName, [](TformCourse& w) { Key(&w, Qt::Key_F4, Qt::AltModifier); }, false, course},
        {"Escape after leaving the row", EditCourseNameAndLeaveTheRow, [](TformCourse& w) { Key(&w, Qt::Key_Escape); },
         false, course},
        // a row already left has no edit in hand: nothing to ask
        {"close box after leaving the row", EditCourseNameAndLeaveTheRow, CloseBox, false, {}},
        // "Peruuta" to the question: the editor stays with the edit, and OK stores it
        {"close box kept open, then OK", EditCourseName,
         [ok](TformCourse& w) {
             CloseBox(w);
             EXPECT_TRUE(w.Visible());
             ok(w);
         },
         true, course, Qt::Key_Escape},
        {"Escape kept open, then Enter", EditCourseName,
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
        f.Exec(QStringLiteral("update vrk_class set class_name = 'H21' where class_id = 301;"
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
            EXPECT_EQ(V(QString::fromLatin1(kCourseName)).toString(), way.Stored ? QStringLiteral("H21X") : QStringLiteral("H21"));
    }
}

}  // namespace
