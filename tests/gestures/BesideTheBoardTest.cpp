// The main window while a finish dialog still shows beside the result board
// (its automatic acceptance failed, or it waited for the operator when the
// board was shown): the window's dialog actions bring that dialog to the
// front with its own read, instead of opening it again over the grid's run.

#include "tests/gestures/GestureDesk.h"
#include "tests/gestures/Gestures.h"

#include "app/vrkMainForm.h"
#include "components/framed/FcToolbar.h"
#include "data/vrkDataModule.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkResultsClass2.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>

namespace {

// A card read whose finish dialog shows without waiting (it waits for the
// operator), then the board shown beside it; the read's run (0: the dialog
// did not stay).
int64_t ReadLeftBesideTheBoard(GestureDesk& Desk)
{
    formMain->vc_last_read_chip.clear();
    formResultsClass2->vcChipString = Desk.NextCard();
    formResultsClass2->iResultsClassId = 0;
    formResultsClass2->Show();
    gesture::Settle();
    if (!formResultsClass2->Visible())
        return 0;
    formMain->bResultBoardVisible = true;
    formResultBoard->Show();
    return formResultsClass2->iResultsClassId;
}

}  // namespace

TEST(BesideTheBoard, MuokkaaBringsTheFinishDialogShowingBesideTheBoard)
{
    GestureDesk desk;
    // the finish dialog as the main window opens it
    formMain->Windows.FinishDialog = [](int64_t ResultsClassId, bool NoChip) {
        formResultsClass2->vcChipString.clear();
        formResultsClass2->bNoChip = NoChip;
        formResultsClass2->iResultsClassId = ResultsClassId;
        formResultsClass2->ShowModal();
    };
    const int64_t read = ReadLeftBesideTheBoard(desk);
    ASSERT_NE(read, 0);
    // the grid's run 900 (a finish run) chosen, then "Muokkaa" on the grid's bar
    ASSERT_TRUE(DataModule1->fbQueryResultsCFD->Locate(QStringLiteral("RESULTS_CLASS_ID"), 900));
    ASSERT_EQ(formMain->nMainGridCurrentResultClassId, 900);
    ASSERT_TRUE(formMain->actMainGridEdit->Enabled());
    TControl* edit = ButtonOf(formMain->fctlbrMainGrid, formMain->actMainGridEdit);
    ASSERT_NE(edit, nullptr);
    realinput::ClickMiddle(edit);
    gesture::Settle();
    EXPECT_TRUE(formResultsClass2->Visible());
    EXPECT_EQ(formResultsClass2->iResultsClassId, read);
    realinput::ClickMiddle(formResultsClass2->btnCancel);
    gesture::Settle();
    EXPECT_FALSE(formResultsClass2->Visible());
    EXPECT_EQ(desk.Value(QStringLiteral("select count(*) from vrk_results_class where results_class_id = 900")).toInt(), 1)
        << "the grid's run was deleted";
    EXPECT_EQ(desk.Value(QStringLiteral("select count(*) from vrk_results_class where results_class_id = %1").arg(read)).toInt(),
              0)
        << "the read let go stayed";
    formMain->bResultBoardVisible = false;
    formResultBoard->Hide();
    formMain->Windows.FinishDialog = nullptr;
}

// The test entry's "Käsittele" likewise: the typed read waits in its field.
TEST(BesideTheBoard, TheTestEntryWaitsForTheFinishDialogShowingBesideTheBoard)
{
    GestureDesk desk;
    formMain->Windows.ChipString = [](const QString& EmitString) { ChipStringOK(EmitString); };
    const int64_t read = ReadLeftBesideTheBoard(desk);
    ASSERT_NE(read, 0);
    formMain->actMainGridNewTest->SetVisible(true);
    formMain->actMainGridNewTest->SetEnabled(true);
    formMain->actMainGridNewTest->Execute();
    gesture::Settle();
    const QString typed = desk.NextCard();
    formMain->edtChipString->SetText(typed);
    // (the main window taken into use, into the field, Tab to "Käsittele",
    // and its Space)
    gesture::BackTo(formMain);
    realinput::Click(formMain->edtChipString, QPoint(5, 5));
    ASSERT_TRUE(formMain->edtChipString->Focused());
    realinput::Key(formMain, Qt::Key_Tab);
    ASSERT_TRUE(formMain->btnChipStringOK->Focused());
    realinput::Key(formMain, Qt::Key_Space);
    gesture::Settle();
    EXPECT_TRUE(formResultsClass2->Visible());
    EXPECT_EQ(formResultsClass2->iResultsClassId, read);
    EXPECT_EQ(formMain->edtChipString->Text(), typed);
    realinput::ClickMiddle(formResultsClass2->btnCancel);
    gesture::Settle();
    EXPECT_EQ(desk.Value(QStringLiteral("select count(*) from vrk_results_class where results_class_id = %1").arg(read)).toInt(),
              0)
        << "the read let go stayed";
    formMain->bResultBoardVisible = false;
    formResultBoard->Hide();
    formMain->Windows.ChipString = nullptr;
}
