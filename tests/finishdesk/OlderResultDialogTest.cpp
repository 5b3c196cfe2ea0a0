// The older result dialog driven as the operator drives it, with real keys
// and clicks: Enter belongs to the control that has it and accepts nothing,
// an edited start or finish counts when it is left (in the finish dialog
// too) and when "OK" is clicked, "Lisää" (F10) and "Muokkaa" (F9) go to the
// person editor and the drop-down list shows the run's person afterwards,
// and the punches can be checked again unless the run came from the forest.

#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "data/vrkDataModule.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkPerson.h"
#include "results/vrkResultsClass.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/support/RealInput.h"

#include <QApplication>

using namespace realinput;

namespace {

// What the times of the chosen course row hold.
struct TRowTimes {
    QString Start, Finish;
    int Seconds = -1;
    QString Changed;
};

TRowTimes RowTimes()
{
    TFbQuery* rows = DataModule1->fbQuerySelectClassCourseFD;
    auto time = [&](const char* F) {
        TField* f = rows->FieldByName(QString::fromLatin1(F));
        return f->IsNull() ? QString() : FormatDateTime(QStringLiteral("hh:nn:ss"), f->AsDateTime());
    };
    return {time("START_TIME"), time("FINISH_TIME"), rows->FieldByName(QStringLiteral("TIME_SEC"))->AsInteger(),
            rows->FieldByName(QStringLiteral("TIMES_CHANGED"))->AsString()};
}

void Settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Clicks into a picker and types a whole new time over its text.
void TypeTime(TrDBDateTimePicker* Picker, const QString& Time)
{
    ClickMiddle(Picker);
    Key(Picker, Qt::Key_End);
    Key(Picker, Qt::Key_Home, Qt::ShiftModifier);
    Type(Picker, Time);
    Settle();
}

class OlderResultDialog : public FinishDesk {
protected:
    void SetUp() override
    {
        FinishDesk::SetUp();
        Older = new TformResultsClass(nullptr);
        Older->AfterConstruction();
    }
    void TearDown() override
    {
        delete Older;
        FinishDesk::TearDown();
    }
    // Shows the dialog for a card read; Act runs while it is open.
    void OpenRead(const QString& Card, const std::function<void()>& Act)
    {
        Older->vcChipString = CleanEmit(Card);
        Older->iResultsClassId = 0;
        Open(Act);
    }
    void Open(const std::function<void()>& Act)
    {
        OnModal = [&](TCustomForm* F) {
            if (F != Older)
                return OnEditor ? OnEditor(F) : int(mrCancel);
            Settle();
            Act();
            return Older->ModalResult() == mrNone ? int(mrCancel) : Older->ModalResult();
        };
        Older->ShowModal();
    }
    bool StillOpen() const { return Older->Visible() && Older->ModalResult() == mrNone; }
    QString RunValue(const QString& Column)
    {
        return Value(QStringLiteral("select %1 from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %2")
                         .arg(Column)
                         .arg(Older->iResultsClassId))
            .toString();
    }

    TformResultsClass* Older = nullptr;
    // What the person editor does when a person action opens it.
    std::function<int(TCustomForm*)> OnEditor;
};

TEST_F(OlderResultDialog, EnterAcceptsNothingAndAnEditedTimeCountsWhenItIsLeftOrOKIsClicked)
{
    TRowTimes loaded, passedThrough, afterEnter, afterLeaving, afterZero;
    bool openAfterCardEnter = false, openAfterTimeEnter = false;
    QString finishText;
    OpenRead(QStringLiteral("12345"), [&] {
        loaded = RowTimes();
        // a key to the focused control, and the row's times after it
        auto press = [&](Qt::Key K) {
            Key(Older, K);
            Settle();
            return RowTimes();
        };
        // Enter in the card field and in a time: the window stays
        ClickMiddle(Older->edtChip1);
        press(Qt::Key_Return);
        openAfterCardEnter = StillOpen();
        // passing through the start changes nothing
        ClickMiddle(Older->edtStartTime);
        passedThrough = press(Qt::Key_Tab);
        // a finish typed and taken with Enter is the row's at once, its
        // time is counted when the finish is left
        TypeTime(Older->edtFINISH_TIME, QStringLiteral("18:50:00"));
        afterEnter = press(Qt::Key_Return);
        openAfterTimeEnter = StillOpen();
        finishText = Older->edtFINISH_TIME->Text();
        afterLeaving = press(Qt::Key_Tab);
        // a start at zero leaves no time; the typed finish then counts on
        // "OK" without the finish ever being left by the keyboard
        TypeTime(Older->edtStartTime, QStringLiteral("00:00:00"));
        afterZero = press(Qt::Key_Tab);
        TypeTime(Older->edtStartTime, loaded.Start);
        TypeTime(Older->edtFINISH_TIME, QStringLiteral("18:55:00"));
        ClickMiddle(Older->btnOK);
        Settle();
    });
    ASSERT_FALSE(loaded.Start.isEmpty());
    ASSERT_GT(loaded.Seconds, 0);
    EXPECT_TRUE(openAfterCardEnter) << "Enter in the card field accepted the run";
    EXPECT_TRUE(openAfterTimeEnter) << "Enter in the finish accepted the run";
    EXPECT_EQ(passedThrough.Seconds, loaded.Seconds);
    EXPECT_NE(passedThrough.Changed, QStringLiteral("K")) << "a time only passed through was taken as changed by hand";
    EXPECT_EQ(finishText, QStringLiteral("18:50:00"));
    EXPECT_EQ(afterEnter.Finish, QStringLiteral("18:50:00")) << "Enter did not take the typed finish";
    EXPECT_EQ(afterEnter.Seconds, loaded.Seconds) << "the time was counted while the finish was still edited";
    const int startOfDay = QTime::fromString(loaded.Start, QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
    EXPECT_EQ(afterLeaving.Seconds, 18 * 3600 + 50 * 60 - startOfDay);
    EXPECT_EQ(afterLeaving.Changed, QStringLiteral("K"));
    EXPECT_EQ(afterZero.Seconds, 0) << "a start at zero left a time";
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS")), QStringLiteral("V")) << "OK did not accept the run";
    EXPECT_EQ(Value(QStringLiteral("select cc.TIME_SEC from VRK_RESULTS_CLASS r join VRK_RESULTS_CLASS_ALL cc on "
                                   "cc.RESULTS_CLASS_ID = r.RESULTS_CLASS_ID and cc.CLASS_COURSE_ID = r.CLASS_COURSE_ID "
                                   "where r.RESULTS_CLASS_ID = %1")
                        .arg(Older->iResultsClassId))
                  .toInt(),
              18 * 3600 + 55 * 60 - startOfDay)
        << "the finish typed before OK was not counted";
}

TEST_F(OlderResultDialog, TheAddAndEditKeysGoToThePersonEditorAndTheListShowsTheRunsPerson)
{
    formPerson = new TformPerson(nullptr);
    formPerson->AfterConstruction();
    QString editorOpenedFor;
    Qt::Key held = Qt::Key_unknown;
    OnEditor = [&](TCustomForm* F) {
        auto* person = dynamic_cast<TformPerson*>(F);
        if (!person)
            return int(mrCancel);
        // the function key is let go while the editor is in front
        QTest::keyRelease(person->Widget()->window()->windowHandle(), held);
        editorOpenedFor += QString::number(person->Run().iPersonId) + QLatin1Char(';');
        if (person->Run().iPersonId == 0) {
            ClickMiddle(person->edtPERSON_NAME);
            Type(person, QStringLiteral("Uusikoski Uuno"));
        }
        ClickMiddle(person->btnOK);
        Settle();
        return person->ModalResult();
    };
    qlonglong shownAfterAdd = 0, shownAfterEdit = 0;
    bool editWithoutPerson = true;
    auto press = [&](Qt::Key K) {
        held = K;
        QTest::keyPress(Older->Widget()->window()->windowHandle(), K);
        Settle();
    };
    OpenRead(QStringLiteral("44444"), [&] {
        editWithoutPerson = Older->actPersonEdit->Enabled();
        press(Qt::Key_F10);
        shownAfterAdd = Older->edtPerson->KeyValue().toLongLong();
        press(Qt::Key_F9);
        shownAfterEdit = Older->edtPerson->KeyValue().toLongLong();
        ClickMiddle(Older->btnOK);
        Settle();
    });
    delete formPerson;
    formPerson = nullptr;

    const qlonglong added =
        Value(QStringLiteral("select PERSON_ID from VRK_PERSON where PERSON_NAME = 'Uusikoski Uuno'")).toLongLong();
    ASSERT_GT(added, 0) << "F10 added no person; the editor was opened for: " << editorOpenedFor.toStdString();
    EXPECT_FALSE(editWithoutPerson) << "\"Muokkaa\" without a person";
    EXPECT_EQ(editorOpenedFor, QStringLiteral("0;%1;").arg(added)) << "F9 edits the run's person";
    EXPECT_EQ(shownAfterAdd, added) << "the list does not show the added person";
    EXPECT_EQ(shownAfterEdit, added);
    EXPECT_EQ(RunValue(QStringLiteral("PERSON_ID")).toLongLong(), added);
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS")), QStringLiteral("V"));
}

// The re-check goes by the run's result status alone: a run by hand without
// a card can be checked, a run from the forest cannot.
// The rented-card label of the older dialog is a plain "Lainakortti" that a
// click on the box shows and hides, whatever the person's info text.
TEST_F(OlderResultDialog, TheRentedCardLabelIsShownAndHiddenByTheBox)
{
    Db.Exec(QStringLiteral("update VRK_PERSON set INFOTEXT = 'Palauta kortti' where PERSON_ID = 1001"));
    bool shownOnOpening = true;
    QStringList afterClicks;
    OpenRead(QStringLiteral("12345"), [&] {
        shownOnOpening = Older->lblLainakortti->Visible();
        for (int i = 0; i < 2; ++i) {
            ClickMiddle(Older->chkRentedChip);
            Settle();
            afterClicks << QStringLiteral("%1 %2").arg(Older->lblLainakortti->Visible() ? "shown" : "hidden",
                                                      Older->lblLainakortti->Caption());
        }
    });
    EXPECT_FALSE(shownOnOpening) << "the run was not rented";
    EXPECT_EQ(afterClicks, (QStringList{QStringLiteral("shown Lainakortti"), QStringLiteral("hidden Lainakortti")}));
}

TEST_F(OlderResultDialog, ThePunchesAreCheckedAgainUnlessTheRunCameFromTheForest)
{
    struct TCase {
        const char* Status;
        bool Checkable;
    };
    for (const TCase c : {TCase{"V", true}, TCase{"I", false}, TCase{"M", false}}) {
        SCOPED_TRACE(c.Status);
        const int64_t id = StoreRead(CleanEmit(QStringLiteral("22222")));
        ASSERT_GT(id, 0);
        Db.Exec(QStringLiteral("update VRK_RESULTS_CLASS set CONTROL_CARD = '000000', RESULT_STATUS = '%1' "
                               "where RESULTS_CLASS_ID = %2;")
                    .arg(QString::fromLatin1(c.Status))
                    .arg(id));
        bool enabled = !c.Checkable;
        QString card;
        Boxes.clear();
        Older->vcChipString.clear();
        Older->iResultsClassId = id;
        Open([&] {
            card = Older->edtChip1->Text();
            enabled = Older->actValidatePunches->Enabled();
            if (enabled)
                ClickMiddle(Older->btnValidate);
            Settle();
            Key(Older, Qt::Key_Escape);
        });
        EXPECT_EQ(card, QStringLiteral("000000"));
        EXPECT_EQ(enabled, c.Checkable);
        EXPECT_TRUE(BoxTexts().filter(QStringLiteral("Virhe")).isEmpty()) << BoxTexts().join(QLatin1Char('/')).toStdString();
    }
}

// Both dialogs count a finish that is typed and left with Tab, without Enter.
TEST_F(OlderResultDialog, AFinishTypedAndLeftWithTabIsCountedInBothDialogs)
{
    for (TformResultsClass2* dialog : {Dialog, static_cast<TformResultsClass2*>(Older)}) {
        SCOPED_TRACE(dialog->Older() ? "older" : "finish");
        TRowTimes loaded, left;
        dialog->vcChipString = CleanEmit(QStringLiteral("12345"));
        dialog->iResultsClassId = 0;
        OnModal = [&](TCustomForm*) {
            Settle();
            loaded = RowTimes();
            TypeTime(dialog->edtFINISH_TIME, QStringLiteral("18:50:00"));
            Key(dialog, Qt::Key_Tab);
            Settle();
            left = RowTimes();
            return int(mrCancel);
        };
        dialog->ShowModal();
        ASSERT_FALSE(loaded.Start.isEmpty());
        const int startOfDay = QTime::fromString(loaded.Start, QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
        EXPECT_EQ(left.Finish, QStringLiteral("18:50:00"));
        EXPECT_EQ(left.Seconds, 18 * 3600 + 50 * 60 - startOfDay);
    }
}

// A start emptied with Delete and typed again key by key, as the operator
// types a time, is the row's start once the picker is left with Tab.
TEST_F(OlderResultDialog, AStartTypedIntoTheEmptiedPickerIsKept)
{
    bool emptied = false;
    QString shown;
    TRowTimes left;
    OpenRead(QStringLiteral("12345"), [&] {
        ClickMiddle(Older->edtStartTime);
        Key(Older, Qt::Key_Delete);
        Settle();
        emptied = RowTimes().Start.isEmpty();
        Type(Older, QStringLiteral("745"));
        Settle();
        shown = Older->edtStartTime->Text();
        Key(Older, Qt::Key_Tab);
        Settle();
        left = RowTimes();
    });
    EXPECT_TRUE(emptied) << "Delete did not empty the start";
    EXPECT_EQ(shown, FormatDateTime(FormatSettings().LongTimeFormat, EncodeTime(7, 45, 0, 0)));
    EXPECT_EQ(left.Start, QStringLiteral("07:45:00")) << "the typed start was thrown away";
}

}  // namespace

// A start at zero clears the course row's time each time it is left, also
// when it was only passed through; "Peruuta" deletes the read and closes
// nothing else (the lists stay until the next opening reloads them).
TEST_F(OlderResultDialog, AZeroStartAlwaysClearsTheTimeAndACancelledReadIsOnlyDeleted)
{
    int afterZero = -1, afterPassingThrough = -1;
    int64_t id = 0;
    OpenRead(QStringLiteral("12345"), [&] {
        TypeTime(Older->edtStartTime, QStringLiteral("00:00:00"));
        Key(Older, Qt::Key_Tab);
        Settle();
        afterZero = RowTimes().Seconds;
        // a time put into the row meanwhile (the row is in editing)
        DataModule1->fbQuerySelectClassCourseFD->FieldByName(QStringLiteral("TIME_SEC"))->SetAsFloat(123);
        ClickMiddle(Older->edtStartTime);
        Key(Older, Qt::Key_Tab);
        Settle();
        afterPassingThrough = RowTimes().Seconds;
        id = Older->iResultsClassId;
        ClickMiddle(Older->btnCancel);
        Settle();
    });
    EXPECT_EQ(afterZero, 0);
    EXPECT_EQ(afterPassingThrough, 0) << "an unchanged zero start left the time";
    ASSERT_NE(id, 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(id)).toInt(), 0);
    EXPECT_TRUE(DataModule1->fbQueryLookupPersonFD->Active()) << "the person list was closed";
}
