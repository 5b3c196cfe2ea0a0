// The finish dialog against the real event database: opening a read, the
// person and the course candidates, time edits, accepting, the forest, and
// the automatic acceptance at the result board.

#include "app/vrkMainForm.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkResultBoard.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "components/dbcontrols/TBoundLabel.h"
#include "components/dbcontrols/TDBBoundLabel.h"
#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/grid/rDBGrid.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcRadChk.h"
#include "results/vrkPerson.h"
#include "results/vrkResultsClass.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/CaptionInk.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWindow>


namespace {

const char* kRegister =
    "INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, PERSON_ID, ENTRY_FEE, "
    "INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, ORIGIN_CLIENT_NAME, RENTED_CHIP, RESULT_STATUS, "
    "FIRST_RESULT_STATUS, PERSON_NAME, REGISTERED_TIME) VALUES (%1, 100, 1, '%2', %3, 12, '2024-06-01 18:00:00', "
    "'2024-06-01 18:00:00', %5, 7, 'Testikone', '%4', 'M', 'M', '', '2024-06-01 18:00:00');";

// The operator's mouse click on an item of the status group.
void ClickStatus(TFcDBRadioGroup* Group, int Index)
{
    TControl* b = Group->Buttons(Index);
    b->MouseDown(mbLeft, ssLeft, 3, 3);
    b->MouseUp(mbLeft, 0, 3, 3);
}

// The operator's change of a time: the picker takes the row into edit
// first, as a key press or the drop-down does, then the value changes.
void Pick(TrDBDateTimePicker* Picker, TDateTime Value)
{
    Picker->DataLink()->Edit();
    Picker->SetDateTime(Value);
}

// The operator clicks into a start or finish picker and types midnight over
// its time; true when the picker has the focus.
bool ZeroByTyping(TrDBDateTimePicker* Picker)
{
    realinput::ClickMiddle(Picker);
    realinput::Key(Picker, Qt::Key_End);
    realinput::Key(Picker, Qt::Key_Home, Qt::ShiftModifier);
    realinput::Type(Picker, QStringLiteral("0:00:00"));
    return Picker->Focused();
}

}  // namespace

class FinishDialog : public FinishDesk {
protected:
    // Opens the dialog for a card read (modally); Act runs while it is open.
    void OpenRead(const QString& EmitString, std::function<void()> Act)
    {
        Dialog->vcChipString = EmitString;
        Dialog->iResultsClassId = 0;
        Open(std::move(Act));
    }
    void OpenRun(int64_t Id, std::function<void()> Act)
    {
        Dialog->vcChipString.clear();
        Dialog->iResultsClassId = Id;
        Open(std::move(Act));
    }
    void Open(std::function<void()> Act)
    {
        OnModal = [this, Act](TCustomForm*) {
            if (Act)
                Act();
            return int(mrCancel);
        };
        Dialog->ShowModal();
    }
    QString RunValue(const QString& Column, int64_t Id)
    {
        return Value(QStringLiteral("select %1 from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %2").arg(Column).arg(Id))
            .toString();
    }
    int Runs() { return Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(); }
    // A field of the run the dialog shows, as its data controls read it.
    static QVariant RunFieldValue(const char* Field)
    {
        TField* f = DataModule1->fbQueryCurrResultFD->FieldByName(QString::fromLatin1(Field));
        return f->IsNull() ? QVariant() : f->AsVariant();
    }
};

TEST_F(FinishDialog, ACleanReadOfAKnownRunnerIsAcceptedWithOK)
{
    int64_t id = 0;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        id = Dialog->iResultsClassId;
        EXPECT_EQ(Dialog->Caption(), fdtxt::FinishCaption);
        EXPECT_TRUE(Dialog->btnToForest->Visible());
        EXPECT_TRUE(Dialog->imgOK->Visible());
        EXPECT_TRUE(Dialog->imgOKC->Visible());
        EXPECT_EQ(Dialog->fcdbrdgrpSTATUS->Value(), "0");
        EXPECT_EQ(Dialog->edtTime->Text(), "00:25:00");
        EXPECT_TRUE(Dialog->chkPrintReceipt->Checked());
        // a punch row explains itself under the mouse
        auto hintOver = [&](int Row) {
            const TRect r = Dialog->rdbgrdPunches->CellRect(1, Row);
            QWidget* w = Dialog->rdbgrdPunches->Widget();
            const QPointF p(r.Left + 3, r.Top + 3);
            QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &move);
            return Dialog->rdbgrdPunches->Hint();
        };
        EXPECT_EQ(hintOver(1), "Nollaleimaus");
        EXPECT_EQ(hintOver(2), "Leima OK");
        Dialog->btnOKClick(nullptr);
    });
    ASSERT_NE(id, 0);
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
    EXPECT_EQ(RunValue(QStringLiteral("PERSON_ID"), id), "1001");
    EXPECT_EQ(formMain->vc_last_result_action, "MAALI_TULOS");
    EXPECT_EQ(formMain->vc_last_read_chip, "012345");
    ASSERT_FALSE(Host.GridRefreshes.empty());
    EXPECT_EQ(Host.GridRefreshes.back(), id);
    ASSERT_EQ(Host.LastResult.size(), 5);
    EXPECT_EQ(Host.LastResult[1], "Virtanen Matti");
    EXPECT_GE(Host.MainGridActivations, 1);
}

// "Lisää" (F10) at the finish: the person editor opens with the read card as
// the new person's own card; its OK makes the person the run's.
TEST_F(FinishDialog, AnUnknownCardGetsANewRunnerThroughTheAddKey)
{
    TformPerson person(nullptr);
    person.AfterConstruction();
    formPerson = &person;
    int64_t id = 0, chosen = -1;
    QString prefilledCard, notes;
    bool editorOpened = false;
    OnModal = [&](TCustomForm* F) {
        if (F == &person) {
            editorOpened = true;
            prefilledCard = person.edtCONTROL_CARD->Text();
            realinput::Type(person.edtPERSON_NAME, QStringLiteral("Uusikoski Uuno"));
            realinput::ClickMiddle(person.btnOK);
            return person.ModalResult();
        }
        id = Dialog->iResultsClassId;
        EXPECT_TRUE(Dialog->imgQuestion->Visible());
        Dialog->edtSearchPersons->SetFocus();
        realinput::Key(Dialog->edtSearchPersons, Qt::Key_F10);
        chosen = DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt();
        notes = DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("RESULT_NOTES"))->AsString();
        EXPECT_TRUE(Dialog->imgOK->Visible());
        EXPECT_TRUE(Dialog->actPersonEdit->Enabled());
        Dialog->btnOKClick(nullptr);
        return int(mrOk);
    };
    Dialog->vcChipString = CleanEmit(QStringLiteral("55555"));
    Dialog->iResultsClassId = 0;
    Dialog->ShowModal();
    formPerson = nullptr;
    ASSERT_TRUE(editorOpened);
    EXPECT_EQ(prefilledCard, QStringLiteral("055555"));
    const int64_t added =
        Value(QStringLiteral("select person_id from VRK_PERSON where PERSON_NAME = 'Uusikoski Uuno'")).toLongLong();
    ASSERT_GT(added, 0) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chosen, added);
    EXPECT_EQ(notes, QStringLiteral("X"));
    EXPECT_EQ(RunValue(QStringLiteral("PERSON_ID"), id).toLongLong(), added);
    EXPECT_EQ(Value(QStringLiteral("select CONTROL_CARD from VRK_PERSON where PERSON_ID = %1").arg(added)).toString(),
              QStringLiteral("055555"));
}

// "Lisää" whose editor stores a person already listed (renamed there)
// instead of a new one: the person list shows the new name, and the run
// keeps its runner, not taken from the editor.
TEST_F(FinishDialog, AListedPersonStoredFromTheAddKeyShowsAsStoredAndTheRunKeepsItsRunner)
{
    TformPerson person(nullptr);
    person.AfterConstruction();
    formPerson = &person;
    QString listed;
    int64_t runner = 0;
    QString notes;
    OnModal = [&](TCustomForm* F) {
        if (F == &person) {
            TDataSet& rows = person.Run().Persons();
            rows.Cancel();  // not the new row: Korhonen Anna
            rows.Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(1002));
            realinput::ClickMiddle(person.edtPERSON_NAME);
            realinput::Key(person.edtPERSON_NAME, Qt::Key_A, Qt::ControlModifier);
            realinput::Type(person.edtPERSON_NAME, QStringLiteral("Korhonen-Lahti Anna"));
            realinput::ClickMiddle(person.btnOK);
            return person.ModalResult();
        }
        Dialog->edtSearchPersons->SetFocus();
        realinput::Key(Dialog->edtSearchPersons, Qt::Key_F10);
        TDataSet& list = *DataModule1->fbQueryLookupPersonFD;
        list.Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(1002));
        listed = list.FieldByName(QStringLiteral("PERSON_NAME"))->AsString();
        runner = DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt();
        notes = DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("RESULT_NOTES"))->AsString();
        Dialog->cancelClick(nullptr);
        return int(mrCancel);
    };
    Dialog->vcChipString = CleanEmit(QStringLiteral("12345"));
    Dialog->iResultsClassId = 0;
    Dialog->ShowModal();
    formPerson = nullptr;
    ASSERT_EQ(Value(QStringLiteral("select PERSON_NAME from VRK_PERSON where PERSON_ID = 1002")).toString(),
              QStringLiteral("Korhonen-Lahti Anna"))
        << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listed, QStringLiteral("Korhonen-Lahti Anna"));
    EXPECT_EQ(runner, 1001);
    EXPECT_NE(notes, QStringLiteral("X"));
}

// A phone number typed for the shown runner belongs to that runner: a person
// added with "Lisää" afterwards shows and keeps the phone of its own.
TEST_F(FinishDialog, APhoneTypedForTheShownRunnerStaysOffANewlyAddedPerson)
{
    TformPerson person(nullptr);
    person.AfterConstruction();
    formPerson = &person;
    QString shownPhone = QStringLiteral("unread");
    OnModal = [&](TCustomForm* F) {
        if (F == &person) {
            realinput::Type(person.edtPERSON_NAME, QStringLiteral("Uusikoski Uuno"));
            realinput::ClickMiddle(person.btnOK);
            return person.ModalResult();
        }
        EXPECT_TRUE(Dialog->edtPhoneNumber->Enabled());
        Dialog->edtPhoneNumber->SetFocus();
        realinput::Type(Dialog->edtPhoneNumber, QStringLiteral("0401234567"));
        Dialog->edtSearchPersons->SetFocus();
        realinput::Key(Dialog->edtSearchPersons, Qt::Key_F10);
        shownPhone = Dialog->edtPhoneNumber->Text();
        Dialog->btnOKClick(nullptr);
        return int(mrOk);
    };
    Dialog->vcChipString = CleanEmit(QStringLiteral("12345"));
    Dialog->iResultsClassId = 0;
    Dialog->ShowModal();
    formPerson = nullptr;
    const int64_t added =
        Value(QStringLiteral("select person_id from VRK_PERSON where PERSON_NAME = 'Uusikoski Uuno'")).toLongLong();
    ASSERT_GT(added, 0) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shownPhone, QString());
    EXPECT_EQ(Value(QStringLiteral("select coalesce(PHONE_NUMBER, '') from VRK_PERSON where PERSON_ID = %1").arg(added))
                  .toString(),
              QString());
}

// A read that is deleted (the dialog cancelled) leaves the last run shown
// in "Viimeisin käsitelty" as it was.
TEST_F(FinishDialog, ACancelledReadDoesNotFillTheLastResultBox)
{
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] { Dialog->btnOKClick(nullptr); });
    ASSERT_EQ(Host.LastResult.size(), 5);
    const QStringList shown = Host.LastResult;
    OpenRead(CleanEmit(QStringLiteral("55555")), [&] {});
    EXPECT_EQ(Host.LastResult, shown);
}

TEST_F(FinishDialog, AnUnknownCardWithoutAPersonIsKeptLocally)
{
    int64_t id = 0;
    OpenRead(CleanEmit(QStringLiteral("33333")), [&] {
        id = Dialog->iResultsClassId;
        EXPECT_TRUE(Dialog->imgQuestion->Visible());
        EXPECT_FALSE(Dialog->chkPrintReceipt->Enabled());
        Answer(IDCANCEL);  // first: stay and choose a person
        Dialog->btnOKClick(nullptr);
        EXPECT_TRUE(Dialog->Visible());
        Dialog->btnOKClick(nullptr);  // then: save without one
    });
    EXPECT_TRUE(BoxTexts().contains(fdtxt::NoPersonAsk));
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "L");
}

TEST_F(FinishDialog, TheSameCardTwiceAsksWithNoPreselectedAndNoLeavesNoRun)
{
    OpenRead(CleanEmit(QStringLiteral("33333")), [&] { Dialog->btnOKClick(nullptr); });
    const int before = Runs();
    Boxes.clear();
    Answer(IDNO);
    OpenRead(CleanEmit(QStringLiteral("33333")), nullptr);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes[0].Text, fdtxt::SameChipAsk);
    EXPECT_TRUE(Boxes[0].Flags & MB_DEFBUTTON2);
    EXPECT_EQ(Runs(), before);
}

// Another card between does not make a card read again a new run: the
// operator is asked as for the same card twice in a row, and at the board the
// runner is told and sees the earlier result again.
TEST_F(FinishDialog, ACardReadAgainAfterAnotherCardIsToldAsTheSameCard)
{
    int64_t first = 0;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        first = Dialog->iResultsClassId;
        Dialog->btnOKClick(nullptr);
    });
    OpenRead(CleanEmit(QStringLiteral("33333")), [&] { Dialog->btnOKClick(nullptr); });
    const int before = Runs();
    Boxes.clear();
    Answer(IDNO);
    OpenRead(CleanEmit(QStringLiteral("12345")), nullptr);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, fdtxt::SameChipAsk);
    EXPECT_TRUE(Boxes[0].Flags & MB_DEFBUTTON2);
    EXPECT_EQ(Runs(), before);

    // other punches on the same card (run again), after another card, are a
    // new read: no question
    OpenRead(CleanEmit(QStringLiteral("54321")), [&] { Dialog->btnOKClick(nullptr); });
    Boxes.clear();
    OpenRead(Emit(QStringLiteral("12345"), {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {100, 1400}, {250, 1500}}),
             [&] { Dialog->btnOKClick(nullptr); });
    EXPECT_FALSE(BoxTexts().contains(fdtxt::SameChipAsk));
    EXPECT_EQ(Runs(), before + 2);

    // at the board: no run, the runner is told and sees the earlier result
    OpenRead(CleanEmit(QStringLiteral("44444")), [&] { Dialog->btnOKClick(nullptr); });
    formMain->bResultBoardVisible = true;
    Board->Show();
    Board->ShowReadPanel();
    Boxes.clear();
    Dialog->vcChipString = CleanEmit(QStringLiteral("12345"));
    Dialog->iResultsClassId = 0;
    Dialog->Show();
    ASSERT_TRUE(PumpUntil([this] { return !Dialog->Visible(); }, 5000));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Runs(), before + 3);
    EXPECT_EQ(Board->fcpNextChipPanel->Caption(), fdtxt::SameChip);
    EXPECT_EQ(Board->nlastResultsClass_id, first);
    EXPECT_EQ(Board->fcNimi->Caption(), "Virtanen Matti");
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

TEST_F(FinishDialog, ToTheForestStoresTheRegistrationWhenTheDialogCloses)
{
    int64_t id = 0;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        id = Dialog->iResultsClassId;
        Dialog->btnToForestClick(nullptr);
    });
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "M");
    EXPECT_EQ(RunValue(QStringLiteral("FIRST_RESULT_STATUS"), id), "M");
    EXPECT_EQ(formMain->vc_last_result_action, "MAALI_MAASTOON");
}

TEST_F(FinishDialog, ARegisteredCardAtTheBoardIsAcceptedWithoutTheOperator)
{
    Db.Exec(QString::fromLatin1(kRegister).arg(5001).arg("054321").arg(1002).arg("E").arg(401));
    formMain->bResultBoardVisible = true;
    formMain->vc_last_result_action = QStringLiteral("EI");
    Board->Show();
    Dialog->vcChipString = Emit(QStringLiteral("54321"), {{0, 0}, {31, 600}, {100, 2400}, {250, 2700}});
    Dialog->iResultsClassId = 0;
    Dialog->Show();
    ASSERT_TRUE(PumpUntil([this] { return !Dialog->Visible(); }, 5000));
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), 5001), "V");
    EXPECT_EQ(Board->nlastResultsClass_id, 5001);
    EXPECT_EQ(Board->fcNimi->Caption(), "Korhonen Anna");
    EXPECT_EQ(formMain->vc_last_result_action, "EI");
    EXPECT_TRUE(Boxes.empty());
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// A read the desk accepts by itself is accepted with its storing: the run
// goes up once, as when the acceptance was a step of its own. A read that
// waits for the operator is not queued before the operator's OK.
TEST_F(FinishDialog, AReadAcceptedWithoutTheOperatorIsQueuedForUploadOnce)
{
    struct Case {
        const char* name;
        bool board;
        const char* rented;  // the registration's card is rented ("K")
        bool byItself;
    };
    const std::vector<Case> cases = {
        {"registered card at the board", true, "E", true},
        {"clean run on an own card", false, "E", true},
        {"rented card", false, "K", false},
    };
    int64_t id = 5100;
    for (const Case& c : cases) {
        ++id;
        const QString card = QStringLiteral("0543%1").arg(id - 5100 + 30);
        Db.Exec(QString::fromLatin1(kRegister).arg(id).arg(card).arg(1002).arg(c.rented).arg(401));
        const QString queued = QStringLiteral("select count(*) from VRK_DATA_REPLICATION where REPL_DATA = "
                                              "'VRK_RESULTS_CLASS' and REPL_DATA_ID = %1").arg(id);
        // (the registration itself went up when it was made)
        const int before = Value(queued).toInt();
        formMain->bResultBoardVisible = c.board;
        if (c.board)
            Board->Show();
        Dialog->vcChipString = CleanEmit(card.mid(1));
        Dialog->iResultsClassId = 0;
        Dialog->Show();
        if (!c.byItself) {
            PumpUntil([] { return false; }, 300);
            ASSERT_TRUE(Dialog->Visible()) << c.name;
            EXPECT_EQ(Value(queued).toInt(), before) << c.name;
            Dialog->btnOKClick(nullptr);
        }
        ASSERT_TRUE(PumpUntil([this] { return !Dialog->Visible(); }, 5000)) << c.name;
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V") << c.name;
        EXPECT_EQ(RunValue(QStringLiteral("STATUS"), id), "0") << c.name;
        EXPECT_EQ(Value(queued).toInt(), before + 1) << c.name;
        EXPECT_TRUE(Boxes.empty()) << c.name;
        formMain->bResultBoardVisible = false;
        Board->Hide();
    }
}

TEST_F(FinishDialog, ARegisteredCardWithoutPunchesDoesNotShowOKOnTheBoard)
{
    Db.Exec(QString::fromLatin1(kRegister).arg(5002).arg("054321").arg(1002).arg("E").arg(0));
    formMain->bResultBoardVisible = true;
    Board->Show();
    Dialog->vcChipString = Emit(QStringLiteral("54321"), {});
    Dialog->iResultsClassId = 0;
    Dialog->Show();
    ASSERT_TRUE(PumpUntil([this] { return !Dialog->Visible(); }, 5000));
    TDataModule1::TResultBoardData d;
    DataModule1->getResultBoardData(5002, d);
    EXPECT_EQ(d.resultStatus, "5");
    EXPECT_NE(Board->fctila->Caption(), "OK");
    EXPECT_EQ(Board->fctila->Font()->Color(), RGB(0, 128, 0));
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

TEST_F(FinishDialog, ACardWithoutPunchesAcceptedByTheOperatorIsNotOK)
{
    int64_t id = 0;
    OpenRead(Emit(QStringLiteral("12345"), {}), [&] {
        id = Dialog->iResultsClassId;
        Dialog->btnOKClick(nullptr);
    });
    ASSERT_NE(id, 0);
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
    EXPECT_EQ(RunValue(QStringLiteral("STATUS"), id), "5");
    TDataModule1::TResultBoardData d;
    DataModule1->getResultBoardData(id, d);
    EXPECT_EQ(d.resultStatus, "5");
    EXPECT_TRUE(d.sija.isEmpty());
    // a run stored without a status (by an older program) reads as no time
    Db.Exec(QStringLiteral("UPDATE VRK_RESULTS_CLASS SET STATUS = NULL WHERE RESULTS_CLASS_ID = %1").arg(id), true);
    DataModule1->getResultBoardData(id, d);
    EXPECT_EQ(d.resultStatus, "5");
}

TEST_F(FinishDialog, ARegisteredRentedCardAtAHiddenBoardWaitsForOK)
{
    Db.Exec(QString::fromLatin1(kRegister).arg(5003).arg("077777").arg(1003).arg("K").arg(401));
    OpenRead(CleanEmit(QStringLiteral("77777")), [&] {
        EXPECT_EQ(Dialog->Caption(), fdtxt::FinishCaptionForest);
        EXPECT_FALSE(Dialog->btnToForest->Visible());
        EXPECT_FALSE(Dialog->btnCancel->Visible());
        // Escape while "Peruuta" is hidden: the dialog stays open
        Dialog->cancelClick(nullptr);
        EXPECT_TRUE(Dialog->Visible());
        Dialog->btnOKClick(nullptr);
    });
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), 5003), "V");
}

// A registration ("M") without a card opened from the grid: "Ei korttia" is
// ticked, and the run accepted so is stored with the no-card number and as
// a result.
TEST_F(FinishDialog, ARegistrationAcceptedWithoutACardGetsTheNoCardNumber)
{
    Db.Exec(QString::fromLatin1(kRegister).arg(5004).arg("000000").arg(1002).arg("E").arg(401));
    int64_t picked = 0;
    OpenRun(5004, [&] {
        EXPECT_TRUE(Dialog->chkNoChip->Checked());
        EXPECT_FALSE(Dialog->edtChip1->Enabled());
        ClickStatus(Dialog->fcdbrdgrpSTATUS, 2);  // "Kesk": no times needed
        // the operator double-clicks another runner in the list (below the blank row
        // and the registered runner)
        const TRect row = Dialog->rdbgrdPersons->CellRect(1, 3);
        realinput::Click(Dialog->rdbgrdPersons, QPoint(row.Left + 3, row.Top + 3), true);
        picked = DataModule1->fbQueryLookupPersonFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt();
        realinput::ClickMiddle(Dialog->btnOK);
        EXPECT_FALSE(Dialog->Visible()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    });
    ASSERT_NE(picked, 0);
    EXPECT_EQ(RunValue(QStringLiteral("PERSON_ID"), 5004), QString::number(picked));
    EXPECT_EQ(RunValue(QStringLiteral("CONTROL_CARD"), 5004), "99999999");
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), 5004), "V");
    EXPECT_EQ(formMain->vc_last_result_action, "MAALI_TULOS");
}

// A runner checked in, opened with "Kirjaa" (or the board's "Käsittele") and
// accepted by a click on "OK" with nothing else touched is stored as a
// result: without a card under the no-card number, with a card under it.
TEST_F(FinishDialog, ACheckedInRunAcceptedWithOKAloneIsStored)
{
    struct Case {
        int64_t Id;
        const char* Card;
        const char* Stored;
    };
    // the runner's web-show choice stays as the dialog's box starts, so the
    // box does not turn over while the runner is shown
    Db.Exec(QStringLiteral("update VRK_PERSON set WEB_SHOW = 'E' where PERSON_ID = 1002"));
    ASSERT_FALSE(Dialog->chkWebShow->Checked());
    for (const Case& c : {Case{5010, "99999999", "99999999"}, Case{5011, "000000", "99999999"},
                          Case{5012, "054321", "054321"}}) {
        SCOPED_TRACE(c.Card);
        Db.Exec(QString::fromLatin1(kRegister).arg(c.Id).arg(QString::fromLatin1(c.Card)).arg(1002).arg("E").arg(401));
        OpenRun(c.Id, [&] {
            realinput::ClickMiddle(Dialog->btnOK);
            EXPECT_FALSE(Dialog->Visible()) << BoxTexts().join(QLatin1Char('|')).toStdString();
        });
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), c.Id), "V");
        EXPECT_EQ(RunValue(QStringLiteral("CONTROL_CARD"), c.Id), QString::fromLatin1(c.Stored));
        EXPECT_EQ(formMain->vc_last_result_action, "MAALI_TULOS");
        formMain->vc_last_result_action.clear();
    }
}

// "Näytä nimi Webissä" turned over by showing the run's person puts the run
// into edit as a click on it would: "OK" then stores the run again (it goes
// up to the web service once more). Shown unturned, "OK" writes nothing.
TEST_F(FinishDialog, TheWebShowBoxTurnedByShowingThePersonPutsTheRunIntoEdit)
{
    Db.Exec(QString::fromLatin1(kRegister).arg(5020).arg("054321").arg(1002).arg("E").arg(401));
    Db.Exec(QStringLiteral("update VRK_RESULTS_CLASS set RESULT_STATUS = 'V' where RESULTS_CLASS_ID = 5020"));
    const QString queued = QStringLiteral("select count(*) from VRK_DATA_REPLICATION where REPL_DATA = "
                                          "'VRK_RESULTS_CLASS' and REPL_DATA_ID = 5020");
    for (const bool turns : {true, false}) {
        SCOPED_TRACE(turns);
        // the box starts clear at the first showing; the runner's choice is "K"
        EXPECT_EQ(Dialog->chkWebShow->Checked(), !turns);
        const int before = Value(queued).toInt();
        OpenRun(5020, [&] {
            EXPECT_TRUE(Dialog->chkWebShow->Checked());
            realinput::ClickMiddle(Dialog->btnOK);
            EXPECT_FALSE(Dialog->Visible()) << BoxTexts().join(QLatin1Char('|')).toStdString();
        });
        EXPECT_EQ(Value(queued).toInt(), before + (turns ? 1 : 0));
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), 5020), "V");
    }
}

// A run stored without a card ("99999999") keeps "Ei korttia" ticked and
// read-only; a run of the no-card number "000000" lets the box be cleared.
// Either opens with no own card to tick and its card number as stored.
TEST_F(FinishDialog, TheNoCardBoxOfARunStoredWithoutACardIsReadOnly)
{
    struct TCase {
        int64_t Id;
        const char* Card;
        bool ReadOnly;
    };
    for (const TCase c : {TCase{5005, "99999999", true}, TCase{5006, "000000", false}}) {
        SCOPED_TRACE(c.Card);
        Db.Exec(QString::fromLatin1(kRegister).arg(c.Id).arg(c.Card).arg(1002).arg("E").arg(401));
        bool readOnly = !c.ReadOnly, ticked = c.ReadOnly, ownEnabled = true;
        QString card;
        OpenRun(c.Id, [&] {
            readOnly = Dialog->chkNoChip->ReadOnly();
            ownEnabled = Dialog->chkOwnChip->Enabled();
            card = Dialog->edtChip1->Text();
            realinput::ClickMiddle(Dialog->chkNoChip);
            ticked = Dialog->chkNoChip->Checked();
            Dialog->cancelClick(nullptr);
        });
        EXPECT_EQ(readOnly, c.ReadOnly);
        EXPECT_EQ(ticked, c.ReadOnly);
        EXPECT_FALSE(ownEnabled);
        EXPECT_EQ(card, QLatin1String(c.Card));
    }
}

TEST_F(FinishDialog, StatusOKIsRefusedWithoutATimeAndTimesFollowTheEdits)
{
    int64_t id = 0;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        id = Dialog->iResultsClassId;
        // an empty editable time reads as zero, an empty display-only one as
        // blanks and is passed over by Tab
        for (TrDBDateTimePicker* p : {Dialog->edtStartTime, Dialog->edtFINISH_TIME, Dialog->edtPENALTY_TIME})
            EXPECT_EQ(p->FormatEmpty(), "00:00:00");
        for (TrDBDateTimePicker* p : {Dialog->edtREGISTERED_TIME, Dialog->edtSTART_PUNC_TIME, Dialog->edtINSERTED, Dialog->edtUPDATED}) {
            EXPECT_EQ(p->FormatEmpty(), "__:__:__");
            EXPECT_FALSE(p->TabStop());
            // in the fields' light grey, not in the window's face colour
            EXPECT_EQ(p->Color(), TColor(0xF3F3F3));
        }
        EXPECT_EQ(Dialog->mmoRESULT_NOTES->ReadOnlyColor(), TColor(0xF3F3F3));
        EXPECT_EQ(Dialog->edtChip1->ReadOnlyColor(), TColor(0xF3F3F3));
        // a run over midnight: start 23:50, finish 00:20 of the read day
        const TDateTime day = EncodeDate(2024, 6, 1);
        Pick(Dialog->edtFINISH_TIME, day + EncodeTime(0, 20, 0, 0));
        Pick(Dialog->edtStartTime, day + EncodeTime(23, 50, 0, 0));
        EXPECT_EQ(DataModule1->fbQuerySelectClassCourseFD->FieldByName(QStringLiteral("TIME_SEC"))->AsInteger(), 1800);
        EXPECT_EQ(Dialog->edtTime->Text(), "00:30:00");
        EXPECT_TRUE(Dialog->mmoRESULT_NOTES->Text().contains(fdtxt::TimesChangedNote));
        // a two-minute penalty shows in "Aika" only
        Pick(Dialog->edtPENALTY_TIME, day + EncodeTime(0, 2, 0, 0));
        EXPECT_EQ(Dialog->edtTime->Text(), "00:32:00");
        EXPECT_EQ(DataModule1->fbQuerySelectClassCourseFD->FieldByName(QStringLiteral("TIME_SEC"))->AsInteger(), 1800);
        // the note is written once
        Pick(Dialog->edtStartTime, day + EncodeTime(23, 40, 0, 0));
        EXPECT_EQ(Dialog->mmoRESULT_NOTES->Text().count(fdtxt::TimesChangedNote), 1);
        // a zero start clears the time; "OK" is refused, "Kesk" is allowed
        Pick(Dialog->edtStartTime, day);
        EXPECT_EQ(DataModule1->fbQuerySelectClassCourseFD->FieldByName(QStringLiteral("TIME_SEC"))->AsInteger(), 0);
        EXPECT_TRUE(Dialog->edtPENALTY_TIME->ReadOnly());
        ClickStatus(Dialog->fcdbrdgrpSTATUS, 2);
        ClickStatus(Dialog->fcdbrdgrpSTATUS, 0);
        EXPECT_EQ(Dialog->fcdbrdgrpSTATUS->ItemIndex(), 2);
        EXPECT_TRUE(BoxTexts().contains(fdtxt::StatusOkNoTime));
        Dialog->btnOKClick(nullptr);
    });
    EXPECT_EQ(RunValue(QStringLiteral("STATUS"), id), "2");
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_NOTES"), id), "X");
    EXPECT_EQ(Value(QStringLiteral("select TIMES_CHANGED from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 and "
                                   "CLASS_COURSE_ID = 401").arg(id)).toString(), "K");
}

// An emptied "Lähtö" left for "Peruuta" is checked as every leaving is: the
// box says the status cannot be OK; "Peruuta" then stores nothing.
TEST_F(FinishDialog, AnEmptiedStartLeftForPeruutaIsCheckedAndNothingStored)
{
    const int before = Runs();
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        ASSERT_EQ(Dialog->fcdbrdgrpSTATUS->Value(), "0");
        realinput::ClickMiddle(Dialog->edtStartTime);
        realinput::Key(Dialog->edtStartTime, Qt::Key_Delete);
        ASSERT_TRUE(Dialog->edtStartTime->Focused());
        realinput::ClickMiddle(Dialog->btnCancel);
        if (Dialog->Visible())
            realinput::ClickMiddle(Dialog->btnCancel);
    });
    EXPECT_TRUE(BoxTexts().contains(fdtxt::StatusOkNoTime)) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Runs(), before);
}

// The finish dialog belongs to the window it is opened from (the main
// window at the desk): the desktop keeps it above that window, which a click
// can raise but not use while the dialog is open.
TEST_F(FinishDialog, TheDialogStaysAboveTheWindowItIsOpenedFrom)
{
    TForm opener(nullptr);
    opener.SetBounds(50, 50, 400, 300);
    opener.Show();
    QApplication::setActiveWindow(opener.Widget());
    ASSERT_EQ(QApplication::activeWindow(), opener.Widget());
    QWindow* owner = nullptr;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        owner = Dialog->Widget()->windowHandle()->transientParent();
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(owner, opener.Widget()->windowHandle());
    opener.Hide();
}

// The operator zeroes the start or the finish and presses Enter at once, the
// caret still in the picker: the run has no time, so status OK is refused.
TEST_F(FinishDialog, EnterInAZeroedTimePickerDoesNotSaveStatusOKWithoutATime)
{
    for (bool start : {true, false}) {
        const size_t boxesBefore = Boxes.size();
        int64_t id = 0;
        bool openAfterEnter = false;
        OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
            id = Dialog->iResultsClassId;
            ASSERT_EQ(Dialog->fcdbrdgrpSTATUS->Value(), "0");
            TrDBDateTimePicker* picker = start ? Dialog->edtStartTime : Dialog->edtFINISH_TIME;
            ASSERT_TRUE(ZeroByTyping(picker));
            realinput::Key(picker, Qt::Key_Return);
            openAfterEnter = Dialog->Visible();
            Dialog->cancelClick(nullptr);
        });
        EXPECT_TRUE(openAfterEnter) << (start ? "start" : "finish");
        QStringList texts;
        for (size_t i = boxesBefore; i < Boxes.size(); ++i)
            texts << Boxes[i].Text;
        EXPECT_TRUE(texts.contains(fdtxt::StatusOkNoTime)) << (start ? "start: " : "finish: ") << texts.join('|').toStdString();
        EXPECT_NE(RunValue(QStringLiteral("RESULT_STATUS"), id).toStdString(), "V") << (start ? "start" : "finish");
    }
}

// Enter in a zeroed start or finish picker is the dialog's "OK": its refusal,
// shown on the screen and answered by Enter, leaves "Tila" at "OK" and stores
// nothing, and a second Enter is refused the same way; the run is never
// stored as "Kesk" by Enter.
TEST_F(FinishDialog, TheRefusalOfEnterInAZeroedPickerLeavesTheStatusAsItWas)
{
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        return shownbox::AnswerByKey(R);
    });
    for (bool start : {true, false}) {
        SCOPED_TRACE(start ? "start" : "finish");
        const size_t boxesBefore = Boxes.size();
        formMain->vc_last_read_chip.clear();  // not the same card read again
        int64_t id = 0;
        QList<int> statusAfterEnter;
        QStringList rowStatusAfterEnter;
        bool openAfterEnters = false;
        OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
            id = Dialog->iResultsClassId;
            TrDBDateTimePicker* picker = start ? Dialog->edtStartTime : Dialog->edtFINISH_TIME;
            ASSERT_TRUE(ZeroByTyping(picker));
            for (int i = 0; i < 2; ++i) {
                realinput::Key(picker, Qt::Key_Return);
                statusAfterEnter << Dialog->fcdbrdgrpSTATUS->ItemIndex();
                rowStatusAfterEnter << DataModule1->fbQuerySelectClassCourseFD->FieldByName(QStringLiteral("STATUS"))->AsString();
            }
            openAfterEnters = Dialog->Visible();
        });
        int refusals = 0;
        for (size_t i = boxesBefore; i < Boxes.size(); ++i)
            refusals += Boxes[i].Text == fdtxt::StatusOkNoTime;
        EXPECT_EQ(refusals, 2);
        EXPECT_EQ(statusAfterEnter, QList<int>({0, 0}));
        EXPECT_EQ(rowStatusAfterEnter, QStringList({QStringLiteral("0"), QStringLiteral("0")}));
        EXPECT_TRUE(openAfterEnters);
        EXPECT_NE(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
    }
}

// An arrow key onto "OK" in "Tila" while the run has no time is refused with
// one box, shown on the screen and answered by Enter; the status stays where
// the arrow left from.
TEST_F(FinishDialog, AnArrowOntoAStatusOKWithoutATimeIsRefusedOnce)
{
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        return shownbox::AnswerByKey(R);
    });
    int refusalsOnLeaving = 0, refusalsOnArrow = 0;
    int statusAfterArrow = -1;
    bool keptFocused = false;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        // the start zeroed and left: refused, and "Kesk" chosen
        TrDBDateTimePicker* picker = Dialog->edtStartTime;
        ASSERT_TRUE(ZeroByTyping(picker));
        realinput::Key(picker, Qt::Key_Tab);
        refusalsOnLeaving = int(BoxTexts().count(fdtxt::StatusOkNoTime));
        ASSERT_EQ(Dialog->fcdbrdgrpSTATUS->ItemIndex(), 2);
        TFcGroupButton* notStarted = Dialog->fcdbrdgrpSTATUS->Buttons(1);
        realinput::ClickMiddle(notStarted);
        ASSERT_EQ(Dialog->fcdbrdgrpSTATUS->ItemIndex(), 1);
        realinput::Key(notStarted, Qt::Key_Left);
        refusalsOnArrow = int(BoxTexts().count(fdtxt::StatusOkNoTime)) - refusalsOnLeaving;
        statusAfterArrow = Dialog->fcdbrdgrpSTATUS->ItemIndex();
        keptFocused = static_cast<TWinControl*>(notStarted)->Focused();
    });
    EXPECT_EQ(refusalsOnLeaving, 1);
    EXPECT_EQ(refusalsOnArrow, 1);
    EXPECT_EQ(statusAfterArrow, 1);
    EXPECT_TRUE(keptFocused);
}

TEST_F(FinishDialog, ChoosingAnotherCourseShowsItsStatusAndEmptiesTheAdditionalClass)
{
    int64_t id = 0;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        id = Dialog->iResultsClassId;
        Dialog->edtClassCourse->SetKeyValue(QVariant::fromValue<qlonglong>(404));
        Dialog->edtClassCourseClick(nullptr);
        EXPECT_TRUE(Dialog->imgExlamationC->Visible());
        EXPECT_FALSE(Dialog->imgOKC->Visible());
        EXPECT_NE(Dialog->fcdbrdgrpSTATUS->Value(), "0");
        EXPECT_TRUE(Dialog->edtAdditionalClass->KeyValue().isNull());
        Dialog->btnOKClick(nullptr);
    });
    EXPECT_EQ(RunValue(QStringLiteral("CLASS_COURSE_ID"), id), "404");
}

// The course and additional-class lists stand on the run's own fields: they
// show what the run holds, in the fields' grey while the run is only read,
// and follow the run when the program changes it.
TEST_F(FinishDialog, TheCourseListsStandOnTheRunsFields)
{
    struct Case {
        TrDBLookupComboBox* TformResultsClass2::*Box;
        const char* Field;
        const char* List;
        int IndexMax;
    };
    const Case cases[] = {
        {&TformResultsClass2::edtClassCourse, "CLASS_COURSE_ID", "CLASS_NAME;TIME_STR;STATUS_TXT;ACTIVE_CLASS_TXT", 3},
        {&TformResultsClass2::edtAdditionalClass, "ADDITIONAL_CLASS_ID", "CLASS_NAME", 0},
    };
    QVariant followed;
    TColor whileEdited = clNone;
    // the runner's web-show choice as the box starts: showing the runner
    // leaves the run out of its edit
    Db.Exec(QStringLiteral("update VRK_PERSON set WEB_SHOW = 'E' where PERSON_ID = 1001"));
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        for (const Case& c : cases) {
            TrDBLookupComboBox* box = Dialog->*c.Box;
            SCOPED_TRACE(c.Field);
            EXPECT_EQ(box->DataSource(), DataModule1->dsCurrResultFD);
            EXPECT_EQ(box->DataField(), QString::fromLatin1(c.Field));
            EXPECT_EQ(box->ListField, QString::fromLatin1(c.List));
            EXPECT_EQ(box->ListFieldIndexMax, c.IndexMax);
            EXPECT_EQ(box->DropDownRows, 15);
            EXPECT_EQ(box->ReadOnlyColor(), TColor(0xF3F3F3));
            EXPECT_EQ(box->BoundLabel()->Position(), lpTopRight);
            EXPECT_EQ(box->Color(), TColor(0xF3F3F3));
            EXPECT_EQ(box->KeyValue(), RunFieldValue(c.Field));
        }
        TDataSet* run = DataModule1->fbQueryCurrResultFD;
        run->Edit();
        run->FieldByName(QStringLiteral("CLASS_COURSE_ID"))->SetAsLargeInt(404);
        followed = Dialog->edtClassCourse->KeyValue();
        whileEdited = Dialog->edtClassCourse->Color();
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(followed.toLongLong(), 404);
    EXPECT_EQ(whileEdited, clWindow);
}

// A click that only opens the course list, and Escape, choose nothing: the
// run's additional class stays.
TEST_F(FinishDialog, AClickThatOnlyOpensTheCourseListKeepsTheAdditionalClass)
{
    QVariant shown, afterClick;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        TDataSet* run = DataModule1->fbQueryCurrResultFD;
        run->Edit();
        run->FieldByName(QStringLiteral("ADDITIONAL_CLASS_ID"))->SetAsLargeInt(9001);
        realinput::ClickMiddle(Dialog->edtClassCourse);
        realinput::Key(Dialog->edtClassCourse, Qt::Key_Escape);
        afterClick = run->FieldByName(QStringLiteral("ADDITIONAL_CLASS_ID"))->AsVariant();
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(afterClick.toLongLong(), 9001);
}

// The operator steps onto an additional class with Down and back to none
// with Up (the list's cursor stays on the class), then presses Backspace in the box with nothing typed: the run
// gets no additional class, in the box or in the database.
TEST_F(FinishDialog, BackspaceInAnEmptyAdditionalClassBoxChoosesNothing)
{
    Db.Exec(QStringLiteral("insert into VRK_ADDITIONAL_CLASS (ADDITIONAL_CLASS_ID, CLASS_ID, CLASS_NAME) "
                           "values (9001, 301, 'H21 kunto');"));
    int64_t id = 0;
    QVariant stepped, back, afterBackspace;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        TrDBLookupComboBox* box = Dialog->edtAdditionalClass;
        realinput::ClickMiddle(box);  // the list opened and closed unused
        realinput::Key(box, Qt::Key_Escape);
        realinput::Key(box, Qt::Key_Down);
        stepped = RunFieldValue("ADDITIONAL_CLASS_ID");
        realinput::Key(box, Qt::Key_Up);
        back = RunFieldValue("ADDITIONAL_CLASS_ID");
        realinput::Key(box, Qt::Key_Backspace);
        afterBackspace = RunFieldValue("ADDITIONAL_CLASS_ID");
        Dialog->btnOKClick(nullptr);
        id = Dialog->iResultsClassId;
    });
    EXPECT_EQ(stepped.toLongLong(), 9001);
    EXPECT_FALSE(back.isValid());
    EXPECT_FALSE(afterBackspace.isValid()) << afterBackspace.toString().toStdString();
    ASSERT_NE(id, 0);
    EXPECT_EQ(RunValue(QStringLiteral("ADDITIONAL_CLASS_ID"), id), QString());
}

// The same empty box with the list's cursor left on a class, and a letter
// typed that no class holds: the search fails and the run still has no
// additional class, in the box or in the database.
TEST_F(FinishDialog, ALetterMatchingNoAdditionalClassChoosesNothing)
{
    Db.Exec(QStringLiteral("insert into VRK_ADDITIONAL_CLASS (ADDITIONAL_CLASS_ID, CLASS_ID, CLASS_NAME) "
                           "values (9001, 301, 'H21 kunto');"));
    int64_t id = 0;
    QVariant back, afterLetter;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        TrDBLookupComboBox* box = Dialog->edtAdditionalClass;
        realinput::ClickMiddle(box);  // the list opened and closed unused
        realinput::Key(box, Qt::Key_Escape);
        realinput::Key(box, Qt::Key_Down);
        realinput::Key(box, Qt::Key_Up);
        back = RunFieldValue("ADDITIONAL_CLASS_ID");
        realinput::Type(box, QStringLiteral("q"));
        afterLetter = RunFieldValue("ADDITIONAL_CLASS_ID");
        Dialog->btnOKClick(nullptr);
        id = Dialog->iResultsClassId;
    });
    EXPECT_FALSE(back.isValid());
    EXPECT_FALSE(afterLetter.isValid()) << afterLetter.toString().toStdString();
    ASSERT_NE(id, 0);
    EXPECT_EQ(RunValue(QStringLiteral("ADDITIONAL_CLASS_ID"), id), QString());
}

TEST_F(FinishDialog, AnExistingRunOpensWithItsCoursePictureAndCancelKeepsIt)
{
    int64_t id = 0;
    OpenRead(Emit(QStringLiteral("12345"), {{0, 0}, {31, 600}, {100, 2400}, {250, 2700}}),
             [&] {
                 id = Dialog->iResultsClassId;
                 Dialog->btnOKClick(nullptr);
             });
    OpenRun(id, [&] {
        EXPECT_TRUE(Dialog->imgExlamationC->Visible());
        EXPECT_FALSE(Dialog->btnToForest->Visible());
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
}

TEST_F(FinishDialog, SearchingFiltersThePersonsAndDropsTheChosenOne)
{
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        realinput::ClickMiddle(Dialog->edtSearchPersons);
        realinput::Type(Dialog->edtSearchPersons, QStringLiteral("matti virt"));
        TFbQuery* list = DataModule1->fbQueryLookupPersonFD;
        EXPECT_EQ(list->RecordCount(), 1);
        EXPECT_EQ(Dialog->iLastSelectedPerson, 1001);
        EXPECT_TRUE(Dialog->imgQuestion->Visible());
        Dialog->rButton1Click(nullptr);
        EXPECT_TRUE(Dialog->imgOK->Visible());
        EXPECT_EQ(DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 1001);
        // the chosen person chosen again is dropped
        Dialog->SelectPerson(0);
        EXPECT_EQ(DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 0);
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(Runs(), 0);
}

// With no person chosen and none remembered, the clear button takes the list
// back to the blank row from a row the operator only moved over.
TEST_F(FinishDialog, TheClearButtonWithAnEmptySearchTakesTheListBackToTheBlankRow)
{
    // A card no person holds: the read opens without a person.
    OpenRead(CleanEmit(QStringLiteral("55555")), [&] {
        TFbQuery* list = DataModule1->fbQueryLookupPersonFD;
        realinput::ClickMiddle(Dialog->edtSearchPersons);
        realinput::Key(Dialog->edtSearchPersons, Qt::Key_Down);
        realinput::Key(Dialog->edtSearchPersons, Qt::Key_Down);
        ASSERT_NE(list->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 0);
        ASSERT_EQ(Dialog->iLastSelectedPerson, 0);
        realinput::ClickMiddle(Dialog->rButton1);
        EXPECT_EQ(list->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 0);
        EXPECT_EQ(DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 0);
        EXPECT_TRUE(Dialog->imgQuestion->Visible());
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(Runs(), 0);
}

// The rented-card label follows its tick also while no person is chosen.
TEST_F(FinishDialog, TheRentedCardLabelFollowsItsTickWithoutAPerson)
{
    QStringList captions;
    OpenRead(CleanEmit(QStringLiteral("55555")), [&] {
        ASSERT_EQ(DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 0);
        // A read card holds the box disabled, and a disabled box takes no
        // click; the label's rule is that of a dialog whose box is free.
        ASSERT_FALSE(Dialog->chkRentedChip->Enabled());
        Dialog->chkRentedChip->SetEnabled(true);
        realinput::Click(Dialog->chkRentedChip, QPoint(6, Dialog->chkRentedChip->Height() / 2));
        captions << Dialog->lblLainakortti->Caption();
        realinput::Click(Dialog->chkRentedChip, QPoint(6, Dialog->chkRentedChip->Height() / 2));
        captions << Dialog->lblLainakortti->Caption();
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(captions, QStringList({QStringLiteral("Lainakortti,"), QString()}));
}

// The rented-card box of a rented run is red, of any other run in the usual
// text colour; a box the card's number holds disabled is greyed. A run
// without a card lets the operator clear "Ei korttia", which frees the box.
TEST_F(FinishDialog, TheRentedCardBoxOfARentedRunIsRed)
{
    struct TCase {
        int64_t Id;
        const char* Card;
        const char* Rented;
        bool FreeTheBox;  // the operator clears "Ei korttia"
        const char* Ink;
    };
    const TCase cases[] = {
        {5201, "000000", "K", true, "red"},
        {5202, "000000", "E", true, "black"},
        {5203, "054321", "K", false, "grey"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Db.Exec(QString::fromLatin1(kRegister).arg(c.Id).arg(c.Card).arg(1002).arg(c.Rented).arg(401));
        QString ink;
        bool enabled = false;
        OpenRun(c.Id, [&] {
            if (c.FreeTheBox)
                realinput::Click(Dialog->chkNoChip, QPoint(6, Dialog->chkNoChip->Height() / 2));
            enabled = Dialog->chkRentedChip->Enabled();
            ink = CaptionInkName(Dialog->chkRentedChip);
            Dialog->cancelClick(nullptr);
        });
        EXPECT_EQ(enabled, c.FreeTheBox);
        EXPECT_EQ(ink.toStdString(), c.Ink);
    }
}

// The list follows every change of the search text, signs and the keypad
// digits included, so it always matches what the operator reads.
TEST_F(FinishDialog, TheListFollowsEveryChangeOfTheSearch)
{
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        TFcEdit* search = Dialog->edtSearchPersons;
        TFbQuery* list = DataModule1->fbQueryLookupPersonFD;
        realinput::ClickMiddle(search);
        realinput::Type(search, QStringLiteral("ni"));
        EXPECT_EQ(list->RecordCount(), 1);  // Nieminen Pekka
        realinput::Key(search, Qt::Key_Minus);
        EXPECT_EQ(search->Text(), QStringLiteral("ni-"));
        EXPECT_EQ(list->RecordCount(), 0) << "a sign counts as any letter";
        realinput::Key(search, Qt::Key_Backspace);
        EXPECT_EQ(list->RecordCount(), 1);
        realinput::Key(search, Qt::Key_Home);
        realinput::Key(search, Qt::Key_Delete);
        EXPECT_EQ(search->Text(), "i");
        EXPECT_EQ(list->RecordCount(), 2);  // Virtanen Matti, Nieminen Pekka
        realinput::Key(search, Qt::Key_End);
        realinput::Key(search, Qt::Key_5, Qt::KeypadModifier);
        EXPECT_EQ(list->RecordCount(), 0);
        Dialog->cancelClick(nullptr);
    });
}

// The read is written into the chip-string memo under the tab page, out of
// the Tab walk.
TEST_F(FinishDialog, TheReadIsRecordedInTheChipStringMemo)
{
    const QString chipString = CleanEmit(QStringLiteral("12345"));
    OpenRead(chipString, [&] {
        EXPECT_TRUE(Dialog->mmoChipString->Text().startsWith(QLatin1Char('[')));
        EXPECT_TRUE(Dialog->mmoChipString->Text().endsWith(QStringLiteral("] ") + chipString));
        EXPECT_FALSE(Dialog->mmoChipString->TabStop());
        Dialog->cancelClick(nullptr);
    });
}

TEST_F(FinishDialog, TheOlderDialogAcceptsWithoutAPersonAsVAndLeavesTheDeskStateAlone)
{
    TformResultsClass older(nullptr);
    older.AfterConstruction();
    EXPECT_FALSE(older.chkNoChip->Visible());
    EXPECT_FALSE(older.rdbgrdPersons->Visible());
    formMain->vc_last_result_action = QStringLiteral("EI");
    older.vcChipString = CleanEmit(QStringLiteral("33333"));
    older.iResultsClassId = 0;
    bool flagAfterF5 = false, keptOpenByTheList = false;
    OnModal = [&](TCustomForm*) {
        // F5 goes to the person list as if it were open: the first OK only
        // closes it up, the second accepts
        Word f5 = VK_F5;
        older.FormKeyUp(&older, f5, TShiftState());
        flagAfterF5 = bPersonDroppedDown;
        older.btnOKClick(nullptr);
        keptOpenByTheList = older.ModalResult() == mrNone && !bPersonDroppedDown;
        older.btnOKClick(nullptr);
        return int(mrOk);
    };
    older.ShowModal();
    EXPECT_TRUE(flagAfterF5);
    EXPECT_TRUE(keptOpenByTheList);
    const int64_t id = older.iResultsClassId;
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
    EXPECT_EQ(formMain->vc_last_result_action, "EI");
    EXPECT_TRUE(Host.LastResult.isEmpty());

    // a registered clean card on the runner's own chip: accepted by itself,
    // with the board shown or not (it is never consulted)
    Db.Exec(QString::fromLatin1(kRegister).arg(5004).arg("054321").arg(1002).arg("E").arg(401));
    formMain->bResultBoardVisible = true;
    older.vcChipString = CleanEmit(QStringLiteral("54321"));
    older.iResultsClassId = 0;
    OnModal = nullptr;
    older.ShowModal();
    EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), 5004), "V");
    EXPECT_EQ(Board->nlastResultsClass_id, 0);
    formMain->bResultBoardVisible = false;
}

TEST_F(FinishDialog, TheCardFieldOfARunByHandFindsRentedCardsAndTheirPersons)
{
    int64_t id = 0;
    Dialog->vcChipString.clear();
    Dialog->iResultsClassId = 0;
    Open([&] {
        id = Dialog->iResultsClassId;
        EXPECT_EQ(Dialog->edtChip1->Text(), "000000");
        EXPECT_TRUE(Dialog->chkNoChip->Checked());
        // the card field opens when "Ei korttia" is cleared
        Dialog->chkNoChip->SetChecked(false);
        EXPECT_TRUE(Dialog->edtChip1->Enabled());
        Dialog->edtChip1->SetText(QStringLiteral("077777"));
        Dialog->edtChip1Exit(nullptr);
        EXPECT_TRUE(Dialog->chkRentedChip->Checked());
        EXPECT_FALSE(Dialog->chkOwnChip->Enabled());
        // a text that is no card number is no card at all
        Dialog->edtChip1->SetText(QStringLiteral("abc"));
        Dialog->edtChip1Exit(nullptr);
        EXPECT_FALSE(Dialog->chkRentedChip->Checked());
        EXPECT_TRUE(Dialog->imgQuestion->Visible());
        // emptied: "000000" again
        Dialog->edtChip1->SetText(QString());
        Dialog->edtChip1Exit(nullptr);
        EXPECT_EQ(DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("CONTROL_CARD"))->AsString(), "000000");
        // a card of a person when no person is chosen: that person
        Dialog->edtChip1->SetText(QStringLiteral("054321"));
        Dialog->edtChip1Exit(nullptr);
        EXPECT_FALSE(Dialog->chkRentedChip->Checked());
        EXPECT_EQ(DataModule1->fbQueryCurrResultFD->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt(), 1002);
        EXPECT_TRUE(Dialog->imgOK->Visible());
        Dialog->cancelClick(nullptr);
    });
    EXPECT_EQ(Runs(), 0);
}

// A card typed while a search hides its owner: the owner becomes the run's
// person and is the one shown, so the receipt and anything changed on the
// details are the owner's, not those of the runner the search had left on
// the list.
TEST_F(FinishDialog, ACardWhoseOwnerTheSearchHidesShowsTheOwner)
{
    struct Case {
        const char* OwnerReceipt;  // Korhonen Anna, card 054321
        const char* OtherReceipt;  // Virtanen Matti, whom the search leaves
        bool Printed;
    };
    for (const Case c : {Case{"E", "K", false}, Case{"K", "E", true}}) {
        SCOPED_TRACE(c.OwnerReceipt);
        Db.Exec(QStringLiteral("UPDATE VRK_PERSON SET PRINT_RECEIPT = '%1', PHONE_NUMBER = '0401110002' "
                               "WHERE PERSON_ID = 1002;"
                               "UPDATE VRK_PERSON SET PRINT_RECEIPT = '%2', PHONE_NUMBER = '0401110001' "
                               "WHERE PERSON_ID = 1001;")
                    .arg(QLatin1String(c.OwnerReceipt), QLatin1String(c.OtherReceipt)));
        bPrintReceipt = !c.Printed;
        int64_t id = 0, shownRow = 0;
        QString phone, search;
        bool receiptTicked = !c.Printed, cardFieldOpen = false;
        Boxes.clear();
        Dialog->vcChipString.clear();
        Dialog->iResultsClassId = 0;
        Open([&] {
            id = Dialog->iResultsClassId;
            realinput::ClickMiddle(Dialog->edtSearchPersons);
            realinput::Type(Dialog, QStringLiteral("Virt"));
            realinput::ClickMiddle(Dialog->chkNoChip);
            cardFieldOpen = Dialog->edtChip1->Enabled();
            realinput::ClickMiddle(Dialog->edtChip1);
            realinput::Key(Dialog, Qt::Key_End);
            realinput::Key(Dialog, Qt::Key_Home, Qt::ShiftModifier);
            realinput::Type(Dialog, QStringLiteral("054321"));
            realinput::Key(Dialog, Qt::Key_Tab);
            TFbQuery* list = DataModule1->fbQueryLookupPersonFD;
            shownRow = list->IsEmpty() ? 0 : list->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt();
            phone = Dialog->edtPhoneNumber->Text();
            receiptTicked = Dialog->chkPrintReceipt->Checked();
            search = Dialog->edtSearchPersons->Text();
            realinput::ClickMiddle(Dialog->btnOK);
        });
        ASSERT_TRUE(cardFieldOpen);
        EXPECT_EQ(search.toStdString(), "");
        EXPECT_EQ(shownRow, 1002);
        EXPECT_EQ(phone.toStdString(), "0401110002");
        EXPECT_EQ(receiptTicked, c.Printed);
        EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(RunValue(QStringLiteral("PERSON_ID"), id), "1002");
        EXPECT_EQ(RunValue(QStringLiteral("CONTROL_CARD"), id), "054321");
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
        EXPECT_EQ(bPrintReceipt, c.Printed);
    }
}

// Enter typed in "Kortti" of a run by hand accepts the card as leaving the
// field does before it accepts the run: a rented card is stored as rented, a
// tick of "Lainakortti" does not stay under the owner's own card, the card's
// owner becomes the run's person, and an emptied field is stored as no card.
// The question about a run without a person is shown and answered by Enter.
TEST_F(FinishDialog, EnterInTheCardFieldTakesTheCardAsLeavingItDoes)
{
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        return shownbox::AnswerByKey(R);
    });
    struct Case {
        const char* Name;
        bool TickRentedFirst;
        const char* Typed;
        const char* RentedChip;
        const char* Card;
        const char* PersonId;  // as read back; "" for none
        const char* Status;
        bool AskedForAPerson;
    };
    for (const Case c : {Case{"rented card", false, "077777", "K", "077777", "", "L", true},
                         Case{"owner's card over a rented tick", true, "054321", "E", "054321", "1002", "V", false},
                         Case{"emptied field", false, "", "E", "000000", "", "L", true}}) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        int64_t id = 0;
        bool cardFocused = false, closedByEnter = false;
        Dialog->vcChipString.clear();
        Dialog->iResultsClassId = 0;
        Open([&] {
            id = Dialog->iResultsClassId;
            realinput::ClickMiddle(Dialog->chkNoChip);
            if (c.TickRentedFirst)
                realinput::ClickMiddle(Dialog->chkRentedChip);
            realinput::ClickMiddle(Dialog->edtChip1);
            cardFocused = Dialog->edtChip1->Focused();
            realinput::Key(Dialog, Qt::Key_End);
            realinput::Key(Dialog, Qt::Key_Home, Qt::ShiftModifier);
            if (*c.Typed)
                realinput::Type(Dialog, QString::fromLatin1(c.Typed));
            else
                realinput::Key(Dialog, Qt::Key_Backspace);
            realinput::Key(Dialog, Qt::Key_Return);
            closedByEnter = !Dialog->Visible();
        });
        ASSERT_TRUE(cardFocused);
        EXPECT_TRUE(closedByEnter);
        EXPECT_EQ(BoxTexts().contains(fdtxt::NoPersonAsk), c.AskedForAPerson) << BoxTexts().join('|').toStdString();
        EXPECT_EQ(RunValue(QStringLiteral("RENTED_CHIP"), id).toStdString(), c.RentedChip);
        EXPECT_EQ(RunValue(QStringLiteral("CONTROL_CARD"), id).toStdString(), c.Card);
        const QString person = RunValue(QStringLiteral("PERSON_ID"), id);
        EXPECT_EQ((person == QLatin1String("0") ? QString() : person).toStdString(), c.PersonId);
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id).toStdString(), c.Status);
    }
}

namespace {

// The dialog's control that holds the keyboard focus: its name, or its
// caption when it has none ("?" when the focus is on nothing of the dialog).
QString FocusedControl(TComponent* Dialog)
{
    QWidget* focus = QApplication::focusWidget();
    TWinControl* best = nullptr;
    for (int i = 0; i < Dialog->ComponentCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(Dialog->Components(i));
        if (!w || !focus || !(w->Widget() == focus || w->Widget()->isAncestorOf(focus)))
            continue;
        if (!best || best->Widget()->isAncestorOf(w->Widget()))
            best = w;
    }
    if (!best)
        return QStringLiteral("?");
    const QString name = best->Name();
    return (name.isEmpty() ? QStringLiteral("\"") + best->Caption() + QStringLiteral("\"") : name) +
           (focus->isVisible() ? QString() : QStringLiteral(" (hidden)"));
}

}  // namespace

// The operator tabs from "Lähtö" into "Maali", which holds a finish, types a
// corrected finish as digits, as the time is read off a clock, and accepts:
// with "OK" clicked for a read, with Enter in the picker for the stored run
// opened again. The run keeps the finish typed.
TEST_F(FinishDialog, AFinishTypedAsDigitsOverTheHeldFinishIsStored)
{
    int64_t id = 0;
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "the stored run, Enter" : "a read, OK clicked");
        QTime typed;
        QString shown;
        const auto correct = [&] {
            id = Dialog->iResultsClassId;
            realinput::ClickMiddle(Dialog->edtStartTime);
            realinput::Key(Dialog, Qt::Key_Tab);
            ASSERT_TRUE(Dialog->edtFINISH_TIME->Focused());
            const QTime held = DateTimeToQDateTime(Dialog->edtFINISH_TIME->DateTime()).time();
            typed = QTime(held.hour(), held.minute(), held.second()).addSecs(again ? -61 : 7 * 60 + 3);
            realinput::Type(Dialog, typed.toString(QStringLiteral("hhmmss")));
            shown = Dialog->edtFINISH_TIME->Text();
            if (again)
                realinput::Key(Dialog, Qt::Key_Return);
            else
                realinput::ClickMiddle(Dialog->btnOK);
        };
        if (again)
            OpenRun(id, correct);
        else
            OpenRead(CleanEmit(QStringLiteral("12345")), correct);
        ASSERT_NE(id, 0);
        EXPECT_EQ(shown, FormatDateTime(FormatSettings().LongTimeFormat, EncodeTime(typed.hour(), typed.minute(), typed.second(), 0)));
        const QVariant stored = Value(QStringLiteral("select FINISH_TIME from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 "
                                                     "and CLASS_COURSE_ID = 401").arg(id));
        EXPECT_EQ(stored.toDateTime().time(), typed) << stored.toString().toStdString();
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V");
    }
}

// The operator tabs into "Sakko", types a two-minute penalty and leaves it
// by Tab or by clicking "OK": "Aika" takes the penalty in, and the times of
// the candidate count as changed by hand.
TEST_F(FinishDialog, APenaltyTypedAndLeftCountsInTheTimeAndMarksTheTimesChanged)
{
    for (bool byTab : {true, false}) {
        SCOPED_TRACE(byTab ? "left by Tab" : "left by clicking OK");
        int64_t id = 0;
        QString before, after;
        OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
            id = Dialog->iResultsClassId;
            realinput::ClickMiddle(Dialog->edtStartTime);
            realinput::Key(Dialog, Qt::Key_Tab);
            realinput::Key(Dialog, Qt::Key_Tab);
            ASSERT_TRUE(Dialog->edtPENALTY_TIME->Focused());
            ASSERT_FALSE(Dialog->edtPENALTY_TIME->ReadOnly());
            before = Dialog->edtTime->Text();
            realinput::Type(Dialog, QStringLiteral("000200"));
            if (byTab) {
                realinput::Key(Dialog, Qt::Key_Tab);
                after = Dialog->edtTime->Text();
                EXPECT_TRUE(Dialog->mmoRESULT_NOTES->Text().contains(fdtxt::TimesChangedNote));
            }
            realinput::ClickMiddle(Dialog->btnOK);
        });
        ASSERT_NE(id, 0);
        if (byTab)
            EXPECT_EQ(after, QTime::fromString(before, QStringLiteral("hh:mm:ss")).addSecs(120).toString(QStringLiteral("hh:mm:ss")))
                << before.toStdString();
        EXPECT_EQ(Value(QStringLiteral("select TIMES_CHANGED from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 and "
                                       "CLASS_COURSE_ID = 401").arg(id)).toString(), "K");
    }
}

// "Lisätiedot" takes no more than its column holds, and the note of a time
// changed by hand never overruns it:
//  - a long text pasted is cut at the column's end and stored;
//  - notes nearly full and then a penalty typed: the note is left out with
//    a word, the notes stay as the operator wrote them, the change is marked;
//  - the full notes of a stored run selected whole and pasted over: the
//    paste replaces them.
TEST_F(FinishDialog, TheNotesTakeNoMoreThanTheirColumnHolds)
{
    QString text;
    for (int i = 0; text.size() < 1500; ++i)
        text += QStringLiteral("Huomio %1. ").arg(i);
    struct TCase {
        const char* Name;
        const char* Card;
        int Pasted;
        bool Penalty;
        int Stored;
    };
    const TCase cases[] = {{"pasted past the end", "12345", 1500, false, 1000},
                           {"nearly full, then a penalty", "54321", 980, true, 980},
                           {"the first run again, its notes replaced by a shorter paste", nullptr, 500, false, 500}};
    int64_t first = 0;
    for (const TCase& c : cases) {
        int64_t id = 0;
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        QGuiApplication::clipboard()->setText(text.left(c.Pasted));
        const auto edit = [&] {
            id = Dialog->iResultsClassId;
            realinput::ClickMiddle(Dialog->mmoRESULT_NOTES);
            realinput::Key(Dialog, Qt::Key_A, Qt::ControlModifier);
            realinput::Key(Dialog, Qt::Key_V, Qt::ControlModifier);
            if (c.Penalty) {
                realinput::ClickMiddle(Dialog->edtStartTime);
                realinput::Key(Dialog, Qt::Key_Tab);
                realinput::Key(Dialog, Qt::Key_Tab);
                ASSERT_TRUE(Dialog->edtPENALTY_TIME->Focused());
                realinput::Type(Dialog, QStringLiteral("000200"));
                realinput::Key(Dialog, Qt::Key_Tab);
            }
            realinput::ClickMiddle(Dialog->btnOK);
        };
        if (c.Card)
            OpenRead(CleanEmit(QString::fromLatin1(c.Card)), edit);
        else
            OpenRun(first, edit);
        if (first == 0)
            first = id;
        ASSERT_NE(id, 0);
        const QString row = QStringLiteral(" from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 and CLASS_COURSE_ID = 401").arg(id);
        const QString notes = Value(QStringLiteral("select RESULT_NOTES") + row).toString();
        EXPECT_EQ(notes, text.left(c.Stored)) << notes.size() << ": " << notes.right(60).toStdString();
        EXPECT_EQ(RunValue(QStringLiteral("RESULT_STATUS"), id), "V") << BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Value(QStringLiteral("select coalesce(TIMES_CHANGED, 'E')") + row).toString(), c.Penalty ? "K" : "E");
        EXPECT_EQ(BoxTexts().contains(fdtxt::TimesChangedNoRoom), c.Penalty) << BoxTexts().join(QLatin1Char('|')).toStdString();
    }
}

// The operator empties "Maali" or "Lähtö" with Delete: the run has no time
// from then on, as with a time typed to zero. "Aika" reads zero, "Sakko" is
// locked and the note is written at once; leaving by Tab with "OK" selected
// is refused with the box and turns "Tila" to "Kesk". Stored with "OK" (after
// Tab) or with "Kesk" chosen first and "OK" clicked straight after Delete,
// the row holds no such time and no time of the run.
struct TEmptiedTime {
    bool Start;
    bool ByTab;
};

class FinishDialogEmptiedTime : public FinishDialog, public ::testing::WithParamInterface<TEmptiedTime> {};

TEST_P(FinishDialogEmptiedTime, LeavesTheRunWithoutATime)
{
    const TEmptiedTime c = GetParam();
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        return shownbox::AnswerByKey(R);
    });
    const char* column = c.Start ? "START_TIME" : "FINISH_TIME";
    int64_t id = 0;
    bool emptied = false, penaltyLocked = false, noted = false;
    QString timeBefore, timeShown;
    int statusShown = -1;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        id = Dialog->iResultsClassId;
        timeBefore = Dialog->edtTime->Text();
        if (!c.ByTab)
            realinput::ClickMiddle(Dialog->fcdbrdgrpSTATUS->Buttons(2));
        TrDBDateTimePicker* picker = c.Start ? Dialog->edtStartTime : Dialog->edtFINISH_TIME;
        realinput::ClickMiddle(picker);
        ASSERT_TRUE(picker->Focused());
        realinput::Key(picker, Qt::Key_Delete);
        emptied = picker->Field()->IsNull();
        if (c.ByTab)
            realinput::Key(picker, Qt::Key_Tab);
        timeShown = Dialog->edtTime->Text();
        penaltyLocked = Dialog->edtPENALTY_TIME->ReadOnly();
        noted = Dialog->mmoRESULT_NOTES->Text().contains(fdtxt::TimesChangedNote);
        statusShown = Dialog->fcdbrdgrpSTATUS->ItemIndex();
        realinput::ClickMiddle(Dialog->btnOK);
    });
    ASSERT_NE(id, 0);
    EXPECT_EQ(timeBefore, "00:25:00");
    EXPECT_TRUE(emptied);
    EXPECT_EQ(timeShown, "00:00:00");
    EXPECT_TRUE(penaltyLocked);
    EXPECT_TRUE(noted);
    EXPECT_EQ(statusShown, 2);
    EXPECT_EQ(BoxTexts().count(fdtxt::StatusOkNoTime), c.ByTab ? 1 : 0);
    const QString row = QStringLiteral(" from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %1 and CLASS_COURSE_ID = 401").arg(id);
    EXPECT_TRUE(Value(QStringLiteral("select %1").arg(QLatin1String(column)) + row).isNull());
    EXPECT_EQ(Value(QStringLiteral("select TIME_SEC") + row).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("select STATUS") + row).toString(), "2");
    EXPECT_EQ(Value(QStringLiteral("select TIMES_CHANGED") + row).toString(), "K");
}

INSTANTIATE_TEST_SUITE_P(Ways, FinishDialogEmptiedTime,
                         ::testing::Values(TEmptiedTime{false, true}, TEmptiedTime{false, false}, TEmptiedTime{true, true}),
                         [](const ::testing::TestParamInfo<TEmptiedTime>& I) {
                             return std::string(I.param.Start ? "Start" : "Finish") + (I.param.ByTab ? "LeftByTab" : "WithKeskAndOK");
                         });

// A card read at the finish whose runner the desk does not know; the
// operator empties the start (left by Tab) or the finish (left by a click on
// "OK"), the refusal of "OK" turns "Tila" to "Kesk", and "OK" is accepted
// without a person. The run stored, and the last-processed box, hold what
// the dialog showed: no start or finish, no time, "Kesk" -- not the card's
// own times of the read.
class FinishDialogEmptiedOnRead : public FinishDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(FinishDialogEmptiedOnRead, StoresWhatTheDialogShowed)
{
    const bool start = GetParam();
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        return shownbox::AnswerByKey(R);
    });
    formMain->vc_main_function = QStringLiteral("MAALI");
    formMain->vc_chip_read_forest = QStringLiteral("K");
    formMain->bResultBoardVisible = false;
    int64_t id = 0;
    QString timeBefore, timeShown, otherBefore, otherShown;
    int statusShown = -1;
    bool emptied = false;
    OnModal = [&](TCustomForm*) {
        id = Dialog->iResultsClassId;
        timeBefore = Dialog->edtTime->Text();
        TrDBDateTimePicker* picker = start ? Dialog->edtStartTime : Dialog->edtFINISH_TIME;
        TrDBDateTimePicker* other = start ? Dialog->edtFINISH_TIME : Dialog->edtStartTime;
        otherBefore = other->Text();
        realinput::ClickMiddle(picker);
        EXPECT_TRUE(picker->Focused());
        realinput::Key(picker, Qt::Key_Delete);
        if (start)
            realinput::Key(picker, Qt::Key_Tab);
        else
            realinput::ClickMiddle(Dialog->btnOK);
        emptied = picker->Field()->IsNull();
        timeShown = Dialog->edtTime->Text();
        otherShown = other->Text();
        statusShown = Dialog->fcdbrdgrpSTATUS->ItemIndex();
        // the click that left the finish went to the refusal; the dialog waits
        EXPECT_TRUE(Dialog->Visible());
        realinput::ClickMiddle(Dialog->btnOK);
        return int(mrCancel);
    };
    Reader->EnableDevice();
    ChipRead(CleanEmit(QStringLiteral("910001")));
    ASSERT_NE(id, 0);
    EXPECT_EQ(timeBefore, "00:25:00");
    EXPECT_TRUE(emptied);
    EXPECT_EQ(timeShown, "00:00:00");
    EXPECT_EQ(statusShown, 2);
    EXPECT_EQ(otherShown, otherBefore);
    EXPECT_EQ(BoxTexts(), QStringList({fdtxt::StatusOkNoTime, fdtxt::NoPersonAsk}));
    EXPECT_FALSE(Dialog->Visible());
    // the run: the emptied time is gone, the other is the card's, no time
    const QString run = QStringLiteral(" from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(id);
    EXPECT_TRUE(Value(QStringLiteral("select %1").arg(start ? "START_TIME" : "FINISH_TIME") + run).isNull());
    EXPECT_EQ(Value(QStringLiteral("select cast(%1 as time)").arg(start ? "FINISH_TIME" : "START_TIME") + run)
                  .toTime()
                  .toString(QStringLiteral("HH:mm:ss")),
              start ? "18:43:32" : "18:18:32");
    EXPECT_EQ(Value(QStringLiteral("select TIME_SEC") + run).toDouble(), 0.0);
    EXPECT_EQ(Value(QStringLiteral("select STATUS") + run).toString(), "2");
    EXPECT_EQ(Value(QStringLiteral("select RESULT_STATUS") + run).toString(), "L");
    // the last-processed box shows the run as stored: "Kesk" without a time
    ASSERT_EQ(Host.LastResult.size(), 5);
    EXPECT_EQ(Host.LastResult[3], QString()) << Host.LastResult.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Host.LastResult[4], fdtxt::StatusItems[2]) << Host.LastResult.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, FinishDialogEmptiedOnRead, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& I) {
                             return std::string(I.param ? "StartLeftByTab" : "FinishLeftByAClickOnOK");
                         });

// Tab walks the controls the operator sees, in their order on the window
// (person, course, status, times, punches, notes, buttons) and comes round
// again; Shift+Tab walks back.
TEST_F(FinishDialog, TabWalksTheVisibleControlsInTheirOrder)
{
    QStringList walk, back;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        realinput::ClickMiddle(Dialog->rdbgrdPersons);
        walk << FocusedControl(Dialog);
        for (int i = 0; i < 19; ++i) {
            realinput::Key(Dialog, Qt::Key_Tab);
            walk << FocusedControl(Dialog);
        }
        for (int i = 0; i < 3; ++i) {
            realinput::Key(Dialog, Qt::Key_Backtab, Qt::ShiftModifier);
            back << FocusedControl(Dialog);
        }
    });
    const QStringList round = {"rdbgrdPersons", "chkOwnChip", "chkPrintReceipt", "chkWebShow", "edtPhoneNumber",
                               "edtClassCourse", "edtAdditionalNotes", "edtAdditionalClass", "fcdbrdgrpSTATUS",
                               "edtStartTime", "edtFINISH_TIME", "edtPENALTY_TIME", "rdbgrdPunches", "mmoRESULT_NOTES", "btnOK",
                               "btnCancel", "btnToForest", "edtSearchPersons", "rButton1", "rdbgrdPersons"};
    EXPECT_EQ(walk, round) << walk.join(QStringLiteral(" > ")).toStdString();
    EXPECT_EQ(back, QStringList({"rButton1", "edtSearchPersons", "btnToForest"})) << back.join(QStringLiteral(" < ")).toStdString();
}

// The times show in the default time format ("9:05:00"), each with its
// caption at its left, centred on it; Tab from the card field of a run by
// hand passes over "Lainakortti".
TEST_F(FinishDialog, TimesShowInTheDefaultFormatAndTabPassesTheRentedCardBox)
{
    QString shown;
    QStringList misplaced;
    OpenRead(CleanEmit(QStringLiteral("12345")), [&] {
        Pick(Dialog->edtStartTime, EncodeDate(2024, 6, 1) + EncodeTime(9, 5, 0, 0));
        shown = Dialog->edtStartTime->Text();
        for (TrDBDateTimePicker* p : {Dialog->edtREGISTERED_TIME, Dialog->edtSTART_PUNC_TIME, Dialog->edtINSERTED, Dialog->edtUPDATED,
                                      Dialog->edtStartTime, Dialog->edtFINISH_TIME, Dialog->edtPENALTY_TIME}) {
            const auto* l = p->DBEditLabel();
            const int middle = l->Top() + l->Height() / 2, pickerMiddle = p->Top() + p->Height() / 2;
            if (!l->Visible() || l->Caption().isEmpty() || l->Left() + l->Width() > p->Left()
                || std::abs(middle - pickerMiddle) > 2)
                misplaced << p->DBEditLabel()->Caption();
        }
    });
    EXPECT_EQ(shown, QStringLiteral("9:05:00"));
    EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(QLatin1Char(',')).toStdString();

    QStringList walk;
    Dialog->vcChipString.clear();
    Dialog->iResultsClassId = 0;
    Open([&] {
        realinput::ClickMiddle(Dialog->chkNoChip);
        realinput::ClickMiddle(Dialog->edtChip1);
        walk << FocusedControl(Dialog);
        for (int i = 0; i < 3; ++i) {
            realinput::Key(Dialog, Qt::Key_Tab);
            walk << FocusedControl(Dialog);
        }
        realinput::ClickMiddle(Dialog->edtSearchPersons);
        for (int i = 0; i < 3; ++i) {
            realinput::Key(Dialog, Qt::Key_Backtab, Qt::ShiftModifier);
            walk << FocusedControl(Dialog);
        }
    });
    EXPECT_EQ(walk.first(), "edtChip1");
    EXPECT_FALSE(walk.contains("chkRentedChip")) << walk.join(QStringLiteral(" > ")).toStdString();
}

// A card that missed control 32: the operator clicks the missing control's
// row in the punches list; its leg and total cells stay empty instead of
// showing a time of 0, and its seconds cell shows the stored seconds, 0.
TEST_F(FinishDialog, AMissingControlShowsNoTimeInThePunchesList)
{
    const QString mispunched = Emit(QStringLiteral("12345"), {{0, 0}, {31, 300}, {33, 1100}, {100, 1500}, {250, 1600}});
    QStringList missingCells;
    QStringList punchedCells;
    OpenRead(mispunched, [&] {
        TDataSet* punches = DataModule1->fbQueryPunchesFD;
        int missingRow = 0, punchedRow = 0, row = 0;
        for (punches->First(); !punches->Eof(); punches->Next()) {
            ++row;
            if (punches->FieldByName(QStringLiteral("PUNCH_TYPE"))->AsString() != QLatin1String("R"))
                continue;
            if (punches->FieldByName(QStringLiteral("PUNCHED_CODE"))->IsNull())
                missingRow = row;
            else if (punchedRow == 0)
                punchedRow = row;
        }
        ASSERT_GT(missingRow, 0);
        ASSERT_GT(punchedRow, 0);
        TrDBGrid* grid = Dialog->rdbgrdPunches;
        auto cellsOfClickedRow = [&](int Row) {
            const TRect r = grid->CellRect(5, Row);
            realinput::Click(grid, QPoint(r.Left + 3, r.Top + 3));
            QStringList cells;
            for (int col = 3; col <= 5; ++col)
                cells << grid->GetCellText(grid->Columns()->Items(col));
            return cells;
        };
        punchedCells = cellsOfClickedRow(punchedRow);
        missingCells = cellsOfClickedRow(missingRow);
        EXPECT_EQ(punches->FieldByName(QStringLiteral("ROW_HINT"))->AsString(), QStringLiteral("Leima puuttuu"));
    });
    EXPECT_EQ(missingCells, QStringList({QString(), QString(), QStringLiteral("0")}))
        << missingCells.join(QLatin1Char('|')).toStdString();
    // a punched control keeps its times
    ASSERT_EQ(punchedCells.size(), 3);
    EXPECT_EQ(punchedCells[0], QStringLiteral("5:00"));
    EXPECT_EQ(punchedCells[1], QStringLiteral("5:00"));
    EXPECT_EQ(punchedCells[2], QStringLiteral("300"));
}
