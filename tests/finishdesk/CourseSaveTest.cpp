// A course saved in the course editor while the finish desk has handled runs
// of it: a run whose status the operator set by hand keeps it, whatever of
// the course is saved; the other runs are judged again only when what they
// are judged by changed.

#include "app/vrkMainForm.h"
#include "data/vrkDataModule.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkEmitReader.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcDBRGrp.h"
#include "results/vrkCourse.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

namespace {

// The editor's field bound to a column of the course.
TrDBEdit* CourseField(TformCourse& W, const QString& Column)
{
    for (int i = 0; i < W.ComponentCount(); ++i)
        if (auto* e = dynamic_cast<TrDBEdit*>(W.Components(i)); e && e->DataField() == Column)
            return e;
    return nullptr;
}

class CourseSave : public FinishDesk {
protected:
    void SetUp() override
    {
        FinishDesk::SetUp();
        SetMessageBoxHook([this](const TMessageBoxRequest& R) {
            Boxes.push_back(R);
            return shownbox::AnswerByKey(R);
        });
        formMain->vc_main_function = QStringLiteral("MAALI");
        formMain->vc_chip_read_forest = QStringLiteral("K");
        formMain->bResultBoardVisible = false;
    }
    // A card read at the finish and accepted with "OK"; Before runs in the
    // dialog first. The run's id.
    int64_t ReadAndAccept(const QString& EmitString, const std::function<void()>& Before = {})
    {
        int64_t id = 0;
        OnModal = [&](TCustomForm*) {
            id = Dialog->iResultsClassId;
            if (Before)
                Before();
            realinput::ClickMiddle(Dialog->btnOK);
            return int(mrCancel);
        };
        Reader->EnableDevice();
        ChipRead(EmitString);
        OnModal = nullptr;
        EXPECT_FALSE(Dialog->Visible());
        return id;
    }
    // The course of H21 (course A) edited in the editor's window: "Muokkaa",
    // Text typed at the end of the field of Column, "OK".
    void SaveCourse(const QString& Column, const QString& Text, bool ReplaceAll = false)
    {
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        OnModal = [&](TCustomForm*) {
            realinput::Key(&w, Qt::Key_F9);
            TrDBEdit* field = CourseField(w, Column);
            EXPECT_NE(field, nullptr) << Column.toStdString();
            if (!field)
                return int(mrCancel);
            realinput::ClickMiddle(field);
            realinput::Key(field, ReplaceAll ? Qt::Key_A : Qt::Key_End, ReplaceAll ? Qt::ControlModifier : Qt::NoModifier);
            realinput::Type(field, Text);
            realinput::ClickMiddle(w.btnOK);
            return int(w.ModalResult());
        };
        w.ShowModal();
        EXPECT_TRUE(w.Run().bDataChangedCourse);
        OnModal = nullptr;
    }
    QString RunValue(const char* Column, int64_t Id)
    {
        return Value(QStringLiteral("select %1 from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %2").arg(QLatin1String(Column)).arg(Id))
            .toString();
    }
};

TEST_F(CourseSave, ARunSetKeskByHandKeepsItWhenItsCourseIsSaved)
{
    // a clean run of course A set "Kesk" by the operator's click, and a clean
    // run of a runner the desk does not know, accepted as the card tells
    const int64_t kesk = ReadAndAccept(CleanEmit(QStringLiteral("12345")),
                                       [this] { realinput::ClickMiddle(Dialog->fcdbrdgrpSTATUS->Buttons(2)); });
    const int64_t plain = ReadAndAccept(CleanEmit(QStringLiteral("910001")));
    ASSERT_NE(kesk, 0);
    ASSERT_NE(plain, 0);
    ASSERT_EQ(RunValue("STATUS", kesk), "2");
    ASSERT_EQ(RunValue("STATUS", plain), "0");
    ASSERT_EQ(RunValue("CLASS_COURSE_ID", plain), "401");
    Boxes.clear();

    // only the notes: nobody is judged again
    SaveCourse(QStringLiteral("NOTES"), QStringLiteral("Uusi kartta"));
    EXPECT_EQ(Value(QStringLiteral("select NOTES from VRK_COURSE where COURSE_ID = 201")).toString(), "Uusi kartta");
    EXPECT_EQ(RunValue("STATUS", kesk), "2");
    EXPECT_EQ(RunValue("RESULT_STATUS", kesk), "V");
    EXPECT_EQ(RunValue("STATUS", plain), "0");

    // a control of the course changed: the other run misses it now, the run
    // set by hand keeps its "Kesk" and stays accepted as it was
    SaveCourse(QStringLiteral("CONTROLS_STRING"), QStringLiteral("31,41,33"), true);
    EXPECT_EQ(Value(QStringLiteral("select CONTROLS_STRING from VRK_COURSE where COURSE_ID = 201")).toString(), "31,41,33");
    EXPECT_EQ(RunValue("STATUS", plain), "3");
    EXPECT_EQ(RunValue("STATUS", kesk), "2");
    EXPECT_EQ(RunValue("RESULT_STATUS", kesk), "V");
    EXPECT_EQ(Value(QStringLiteral("select STATUS from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 and CLASS_COURSE_ID = 401")
                        .arg(kesk))
                  .toString(),
              "2");
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
