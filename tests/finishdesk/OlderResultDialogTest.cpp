// The older result dialog driven from the keyboard: Enter is no "OK" there,
// "Lisää" (F10) adds a person through the person editor and shows the new
// person in the drop-down list, and the times are recomputed when the
// operator leaves an edited start.

#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "data/vrkDataModule.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "components/framed/FcEdit.h"
#include "results/vrkPerson.h"
#include "results/vrkResultsClass.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/support/RealInput.h"

namespace {

class OlderResultDialog : public FinishDesk {
protected:
    int TimeSec() { return DataModule1->fbQuerySelectClassCourseFD->FieldByName(QStringLiteral("TIME_SEC"))->AsInteger(); }
};

TEST_F(OlderResultDialog, EnterIsNoOkTheAddKeyAddsAPersonAndLeavingTheStartRecomputes)
{
    TformPerson person(nullptr);
    person.AfterConstruction();
    formPerson = &person;
    TformResultsClass older(nullptr);
    older.AfterConstruction();
    older.vcChipString = CleanEmit(QStringLiteral("12345"));
    older.iResultsClassId = 0;
    bool openAfterEnter = false, editorOpened = false, recheckEnabled = false;
    int64_t shownPerson = 0;
    int before = -1, afterPick = -1, afterLeave = -1;
    OnModal = [&](TCustomForm* F) {
        if (F == &person) {
            editorOpened = true;
            realinput::Type(person.edtPERSON_NAME, QStringLiteral("Uusikoski Uuno"));
            realinput::ClickMiddle(person.btnOK);
            return person.ModalResult();
        }
        recheckEnabled = older.actValidatePunches->Enabled();
        // a start one minute earlier counts only when the operator leaves it
        before = TimeSec();
        realinput::ClickMiddle(older.dtpStart);
        older.dtpStart->DataLink()->Edit();
        older.dtpStart->SetDateTime(older.dtpStart->DateTime() - EncodeTime(0, 1, 0, 0));
        afterPick = TimeSec();
        realinput::Key(older.dtpStart, Qt::Key_Tab);
        afterLeave = TimeSec();

        older.edtPerson->SetFocus();
        realinput::Key(older.edtPerson, Qt::Key_Return);
        openAfterEnter = older.Visible() && older.ModalResult() == mrNone;
        realinput::Key(older.edtPerson, Qt::Key_F10);
        shownPerson = older.edtPerson->KeyValue().toLongLong();
        if (older.edtPerson->ListVisible())
            older.edtPerson->CloseUp(false);
        older.btnOKClick(nullptr);
        return int(mrOk);
    };
    older.ShowModal();
    formPerson = nullptr;

    EXPECT_TRUE(recheckEnabled) << "a card read can have its punches checked again";
    EXPECT_TRUE(openAfterEnter) << "Enter does not accept the run";
    ASSERT_TRUE(editorOpened) << "F10 opens the person editor";
    const int64_t added =
        Db.Value(QStringLiteral("select person_id from VRK_PERSON where PERSON_NAME = 'Uusikoski Uuno'")).toLongLong();
    ASSERT_GT(added, 0);
    EXPECT_EQ(shownPerson, added) << "the list shows the added person";
    EXPECT_EQ(Db.Value(QStringLiteral("select PERSON_ID from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1")
                           .arg(older.iResultsClassId))
                  .toLongLong(),
              added);
    EXPECT_EQ(afterPick, before) << "no recount while the start is being edited";
    EXPECT_EQ(afterLeave, before + 60) << "leaving the start recounts";
}

}  // namespace
