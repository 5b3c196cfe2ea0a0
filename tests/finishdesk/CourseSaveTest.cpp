// A course saved in the course editor while the finish desk has handled runs
// of it: a run whose status or times the operator set by hand keeps them,
// whatever of the course is saved, and is marked to be checked when what it
// was judged by changed; the other runs are judged again only then. A save
// keeps the course's own finish code unless the operator typed another.

#include "app/vrkMainForm.h"
#include "data/vrkDataModule.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkEmitReader.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/framed/FcDBRGrp.h"
#include "platform/rtl/DateUtils.h"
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
    // Text typed at the end of the field of Column, "OK". FinishShown takes
    // what "Maalin koodi" showed.
    void SaveCourse(const QString& Column, const QString& Text, bool ReplaceAll = false, QString* FinishShown = nullptr)
    {
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        OnModal = [&](TCustomForm*) {
            realinput::Key(&w, Qt::Key_F9);
            if (FinishShown)
                *FinishShown = CourseField(w, QStringLiteral("FINISH_CODE"))->Text();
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
    QString RowValue(const char* Column, int64_t Id)
    {
        return Value(QStringLiteral("select %1 from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %2 and CLASS_COURSE_ID = 401")
                         .arg(QLatin1String(Column))
                         .arg(Id))
            .toString();
    }
    int Queued(int64_t Id)
    {
        return Value(QStringLiteral("select count(*) from VRK_DATA_REPLICATION where REPL_DATA = 'VRK_RESULTS_CLASS' "
                                    "and REPL_DATA_ID = %1").arg(Id))
            .toInt();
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
    // set by hand keeps its "Kesk" and is marked to be checked
    SaveCourse(QStringLiteral("CONTROLS_STRING"), QStringLiteral("31,41,33"), true);
    EXPECT_EQ(Value(QStringLiteral("select CONTROLS_STRING from VRK_COURSE where COURSE_ID = 201")).toString(), "31,41,33");
    EXPECT_EQ(RunValue("STATUS", plain), "3");
    EXPECT_EQ(RunValue("STATUS", kesk), "2");
    EXPECT_EQ(RunValue("RESULT_STATUS", kesk), "T");
    EXPECT_EQ(Value(QStringLiteral("select STATUS from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 and CLASS_COURSE_ID = 401")
                        .arg(kesk))
                  .toString(),
              "2");
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

// A control added to the course of a run set "Kesk" by hand: the run keeps
// its status and times, and its row's punches are those of the course as it
// now is, the new control missing.
TEST_F(CourseSave, ARunSetByHandShowsTheControlAddedToItsCourse)
{
    const int64_t kesk = ReadAndAccept(CleanEmit(QStringLiteral("12345")),
                                       [this] { realinput::ClickMiddle(Dialog->fcdbrdgrpSTATUS->Buttons(2)); });
    ASSERT_NE(kesk, 0);
    ASSERT_EQ(RunValue("STATUS", kesk), "2");
    const QString secs = RowValue("TIME_SEC", kesk);
    const QString finish = RowValue("FINISH_TIME", kesk);
    Boxes.clear();

    SaveCourse(QStringLiteral("CONTROLS_STRING"), QStringLiteral("31,32,41,33"), true);
    EXPECT_EQ(RunValue("STATUS", kesk), "2");
    EXPECT_EQ(RunValue("RESULT_STATUS", kesk), "T");
    EXPECT_EQ(RowValue("STATUS", kesk), "2");
    EXPECT_EQ(RowValue("TIME_SEC", kesk), secs);
    EXPECT_EQ(RowValue("FINISH_TIME", kesk), finish);
    EXPECT_EQ(RowValue("MISSING_CONTROLS", kesk), "41");
    EXPECT_EQ(RowValue("COURSE_CONTROL_COUNT", kesk), "4");
    EXPECT_EQ(Value(QStringLiteral("select list(CONTROL_CODE || ':' || coalesce(PUNCHED_CODE, '-'), ',') from "
                                   "(select CONTROL_CODE, PUNCHED_CODE from VRK_RESULTS_SPLITS where RESULTS_CLASS_ID = %1 "
                                   "and CLASS_COURSE_ID = 401 and PUNCH_TYPE = 'R' order by CONTROL_NUMBER)")
                        .arg(kesk))
                  .toString(),
              "31:31,32:32,41:-,33:33");
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

// Course A has a finish code of its own, that of the event: a save of its
// notes alone leaves the rows of an accepted run as they were written.
TEST_F(CourseSave, ANotesOnlySaveJudgesNobodyAgain)
{
    Db.Exec(QStringLiteral("update VRK_COURSE set FINISH_CODE = 100 where COURSE_ID = 201"));
    const int64_t run = ReadAndAccept(CleanEmit(QStringLiteral("910001")));
    ASSERT_NE(run, 0);
    ASSERT_EQ(RunValue("STATUS", run), "0");
    const QString rowId = RowValue("RESULTS_CLASS_ALL_ID", run);
    const int queued = Queued(run);

    SaveCourse(QStringLiteral("NOTES"), QStringLiteral("Uusi kartta"));
    EXPECT_EQ(Value(QStringLiteral("select NOTES from VRK_COURSE where COURSE_ID = 201")).toString(), "Uusi kartta");
    EXPECT_EQ(Value(QStringLiteral("select FINISH_CODE from VRK_COURSE where COURSE_ID = 201")).toInt(), 100);
    EXPECT_EQ(RowValue("RESULTS_CLASS_ALL_ID", run), rowId);
    EXPECT_EQ(RunValue("STATUS", run), "0");
    EXPECT_EQ(Queued(run), queued);
}

// Course A ends at finish 101, the event's finish is 100. The editor shows
// the course's own code; a save of the fee keeps it and the accepted run as
// it is; the code typed over by the operator is stored and judges the run.
TEST_F(CourseSave, ACourseKeepsItsOwnFinishCodeUnlessTheOperatorTypesAnother)
{
    Db.Exec(QStringLiteral("update VRK_COURSE set FINISH_CODE = 101 where COURSE_ID = 201"));
    const int64_t run =
        ReadAndAccept(Emit(QStringLiteral("12345"), {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {101, 1500}, {250, 1600}}));
    ASSERT_NE(run, 0);
    ASSERT_EQ(RunValue("STATUS", run), "0");
    ASSERT_EQ(RunValue("RESULT_STATUS", run), "V");
    const QString time = RunValue("TIME_SEC", run);
    ASSERT_NE(time.toDouble(), 0);
    const int queued = Queued(run);

    QString shown;
    SaveCourse(QStringLiteral("FEE"), QStringLiteral("15"), true, &shown);
    EXPECT_EQ(shown, "101");
    EXPECT_EQ(Value(QStringLiteral("select FEE from VRK_CLASS where CLASS_ID = 301")).toDouble(), 15);
    EXPECT_EQ(Value(QStringLiteral("select FINISH_CODE from VRK_COURSE where COURSE_ID = 201")).toInt(), 101);
    EXPECT_EQ(RunValue("STATUS", run), "0");
    EXPECT_EQ(RunValue("TIME_SEC", run), time);
    EXPECT_EQ(RunValue("RESULT_STATUS", run), "V");
    EXPECT_EQ(Queued(run), queued);

    SaveCourse(QStringLiteral("FINISH_CODE"), QStringLiteral("100"), true);
    EXPECT_EQ(Value(QStringLiteral("select FINISH_CODE from VRK_COURSE where COURSE_ID = 201")).toInt(), 100);
    EXPECT_EQ(RunValue("STATUS", run), "2");
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

// Course A was typed with 37 for 32. Two runners punched the course as set;
// the operator typed one's finish by hand. Once the code is corrected, the
// untouched twin is OK; the run with the typed finish keeps its times and
// status and is marked to be checked. (Course B, which skips control 34,
// is out of the event: the cards would be OK on it.)
TEST_F(CourseSave, ARunWithATimeTypedByHandIsMarkedForCheckingWhenItsControlsAreCorrected)
{
    Db.Exec(QStringLiteral("update VRK_CLASS_COURSE set DELETED = 'K' where CLASS_COURSE_ID = 402"));
    SaveCourse(QStringLiteral("CONTROLS_STRING"), QStringLiteral("31,37,33"), true);
    const int64_t twin = ReadAndAccept(CleanEmit(QStringLiteral("910001")));
    const int64_t typed = ReadAndAccept(CleanEmit(QStringLiteral("910002")), [this] {
        realinput::ClickMiddle(Dialog->edtStartTime);
        realinput::Key(Dialog, Qt::Key_Tab);
        ASSERT_TRUE(Dialog->edtFINISH_TIME->Focused());
        const QTime held = DateTimeToQDateTime(Dialog->edtFINISH_TIME->DateTime()).time();
        realinput::Type(Dialog, QTime(held.hour(), held.minute(), held.second()).addSecs(63).toString(QStringLiteral("hhmmss")));
    });
    ASSERT_NE(twin, 0);
    ASSERT_NE(typed, 0);
    ASSERT_EQ(RunValue("STATUS", twin), "3");
    ASSERT_EQ(RunValue("STATUS", typed), "3");
    ASSERT_EQ(RunValue("TIME_SEC", typed).toDouble(), RunValue("TIME_SEC", twin).toDouble() + 63);
    const QString status = RunValue("RESULT_STATUS", typed);
    const QString time = RunValue("TIME_SEC", typed);
    const QString finish = RowValue("FINISH_TIME", typed);
    Boxes.clear();

    SaveCourse(QStringLiteral("CONTROLS_STRING"), QStringLiteral("31,32,33"), true);
    EXPECT_EQ(RunValue("STATUS", twin), "0");
    EXPECT_EQ(RunValue("RESULT_STATUS", twin), status);
    EXPECT_EQ(RunValue("STATUS", typed), "3");
    EXPECT_EQ(RowValue("STATUS", typed), "3");
    EXPECT_EQ(RunValue("TIME_SEC", typed), time);
    EXPECT_EQ(RowValue("FINISH_TIME", typed), finish);
    EXPECT_EQ(RunValue("RESULT_STATUS", typed), "T");
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();

    // opened in the finish dialog, the run shows what the operator set, and
    // "OK" accepts it so
    QString shownStatus, shownFinish;
    OnModal = [&](TCustomForm*) {
        shownStatus = Dialog->fcdbrdgrpSTATUS->Value();
        shownFinish = DateTimeToQDateTime(Dialog->edtFINISH_TIME->DateTime()).time().toString(QStringLiteral("hh:mm:ss"));
        realinput::ClickMiddle(Dialog->btnOK);
        return int(mrCancel);
    };
    Dialog->vcChipString.clear();
    Dialog->iResultsClassId = typed;
    Dialog->ShowModal();
    OnModal = nullptr;
    EXPECT_EQ(shownStatus, "3");
    EXPECT_EQ(shownFinish, Value(QStringLiteral("select FINISH_TIME from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 "
                                                "and CLASS_COURSE_ID = 401").arg(typed))
                               .toDateTime()
                               .time()
                               .toString(QStringLiteral("hh:mm:ss")));
    EXPECT_EQ(RowValue("FINISH_TIME", typed), finish);
    EXPECT_EQ(RunValue("TIME_SEC", typed), time);
    EXPECT_EQ(RunValue("STATUS", typed), "3");
    EXPECT_EQ(RunValue("RESULT_STATUS", typed), status);
}

}  // namespace
