// The main window after the master-data dialogs of a processed event, each
// driven with the operator's keys and mouse: a new course leaves the guidance
// at the processed event's step and shows in the rebuilt tree; the result
// board stays shown through a rebuild of the start tree; a rebuild folds
// the tree but for the way to the node chosen; a merge of two persons leaves
// one of them in the tree and in the person editor.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "components/grid/rDBGrid.h"
#include "data/vrkDataModule.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkNewClass.h"
#include "results/vrkPerson.h"
#include "resources/MainWindowLayoutTexts.h"
#include "results/vrkPersonMerge.h"
#include "tests/support/RealInput.h"

#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace realinput;

// The event tree's node texts, "+" after an open node.
QStringList TreeShown(bool MarkOpen = true)
{
    QStringList r;
    TTreeNodes* items = formMain->tvMainTreeEvent->Items();
    for (int i = 0; i < items->Count(); ++i)
        r << items->Item(i)->Text() + (MarkOpen && items->Item(i)->Expanded() ? QStringLiteral("+") : QString());
    return r;
}

// The open nodes of the event tree.
QStringList OpenNodes()
{
    return TreeShown().filter(QRegularExpression(QStringLiteral("\\+$")));
}

// The dialogs here are shown for real; the fixture's answering of modal
// windows steps aside while the test lives.
struct RealModals {
    TModalHook Old = SetModalHook(nullptr);
    ~RealModals() { SetModalHook(Old); }
};

// The processed event's tree shown with every node opened by the operator.
void OpenEventTree()
{
    formMain->ShowEventTree();
    formMain->refreshMainTreeEvent();
    formMain->tvMainTreeEvent->FullExpand();
}

// The new class dialog as the main window has it, shown for the course
// "D16": the operator types its name, length and controls and clicks "OK".
int AddCourseD16(TformNewClass& W)
{
    W.Run().OnRefreshTree = [] { formMain->refreshMainTree(); };
    W.Run().OnRefreshTreeEvent = [] { formMain->refreshMainTreeEvent(); };
    W.Opening();
    return ShowModalWith(W, [&W] {
        ClickMiddle(W.edtClassName);
        Type(W.edtClassName, QStringLiteral("D16"));
        ClickMiddle(W.edtLength);
        Type(W.edtLength, QStringLiteral("3"));
        ClickMiddle(W.edtControlsString);
        Type(W.edtControlsString, QStringLiteral("31,34,33"));
        ClickMiddle(W.btnOK);
    });
}

// The first club under "Seurat" in the event tree.
TTreeNode* FirstClubNode()
{
    for (TTreeNode* n = formMain->tvMainTreeEvent->Items()->Item(0); n; n = n->GetNext())
        if (n->Text() == mwtxt::Seurat)
            return n->GetFirstChild();
    return nullptr;
}

// A click on a node of the event tree.
void ClickNode(TTreeNode* Node)
{
    const TRect r = Node->DisplayRect(true);
    Click(formMain->tvMainTreeEvent, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    WorkingMainWindow::Settle();
}

TEST(MasterDataRefresh, ANewCourseLeavesTheGuidanceAsItWasAndShowsInTheTree)
{
    WorkingMainWindow m;
    RealModals modals;
    DataModule1->getProcessedEventData(100);
    formMain->MenuShow(QStringLiteral("MENU3_QUESTION"), QStringLiteral("MENU3_QUESTION"));
    OpenEventTree();
    QStringList before = TreeShown(false);

    TformNewClass w(nullptr);
    const int result = AddCourseD16(w);
    ASSERT_EQ(result, mrOk) << m.f.Boxes.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(formMain->vcMenuStatus, QStringLiteral("MENU3_QUESTION"));
    // the new course under the event
    before.insert(before.indexOf(QStringLiteral("D21")), QStringLiteral("D16"));
    EXPECT_EQ(TreeShown(false), before);
}

// The result board faces the runners while the desk works. A course added
// through the guidance's "Uusi" and the first synchronisation's "Valmis" each
// rebuild the start tree behind the event's tree; the board stays shown, and
// the guidance and the node chosen in the event tree stay as they were.
TEST(MasterDataRefresh, TheResultBoardStaysShownThroughAStartTreeRebuild)
{
    WorkingMainWindow m;
    RealModals modals;
    DataModule1->getProcessedEventData(100);
    formMain->MenuShow(QStringLiteral("MENU3_QUESTION"), QStringLiteral("MENU3_QUESTION"));
    OpenEventTree();
    WorkingMainWindow::Settle();
    TformResultBoard board(nullptr);
    formMain->Windows.ResultBoard = [&board](bool Show) {
        if (Show)
            board.Show();
        else
            board.Close();
    };
    TformNewClass course(nullptr);
    formMain->Windows.NewClassDialog = [&course] { AddCourseD16(course); };
    // a club chosen in the event tree, then "Tulos"
    TTreeNode* club = FirstClubNode();
    ASSERT_TRUE(club);
    ClickNode(club);
    ASSERT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));
    WorkingMainWindow::MouseClick(formMain->btnTulos);
    WorkingMainWindow::Settle();
    ASSERT_TRUE(board.Visible());

    const struct {
        const char* Name;
        std::function<void()> Gesture;
    } rebuilds[] = {
        {"Uusi", [] { WorkingMainWindow::MouseClick(formMain->btnRadatUusi); }},
        {"Valmis",
         [] {
             formMain->NotificationReady();
             WorkingMainWindow::Settle();
             WorkingMainWindow::MouseClick(formMain->buttonNotification);
         }},
    };
    for (const auto& rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.Name);
        rebuild.Gesture();
        WorkingMainWindow::Settle();
        EXPECT_TRUE(board.Visible());
        EXPECT_TRUE(formMain->bResultBoardVisible);
        EXPECT_EQ(formMain->vcMenuStatus, QStringLiteral("MENU3_QUESTION"));
        EXPECT_TRUE(formMain->btnTulos->Visible());
        EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));
    }
    EXPECT_EQ(m.f.Data.Value(QStringLiteral("select count(*) from vrk_class where class_name = 'D16'")).toInt(), 1)
        << m.f.Boxes.join(QLatin1Char('|')).toStdString();
    formMain->Windows.ResultBoard = nullptr;
    formMain->Windows.NewClassDialog = nullptr;
    board.Hide();
}

// The operator opens the whole event tree with "Laajenna", clicks a club and
// then "Virkistä": the rebuilt tree keeps the club chosen and opens only the
// way to it (its series and "Seurat"); every other node comes back folded.
TEST(MasterDataRefresh, ARebuildFoldsTheTreeButForTheWayToTheChosenNode)
{
    WorkingMainWindow m;
    formMain->ShowEventTree();
    formMain->refreshMainTreeEvent();
    WorkingMainWindow::Settle();
    TrDBTreeView* t = formMain->tvMainTreeEvent;
    WorkingMainWindow::MouseClick(ButtonOf(formMain->fctlbrMainTree, formMain->actMainTreeExpand));
    WorkingMainWindow::Settle();
    ASSERT_TRUE(OpenNodes().contains(mwtxt::Henkilot + QStringLiteral("+")));
    TTreeNode* club = FirstClubNode();
    ASSERT_TRUE(club);
    const QString clubName = club->Text();
    ClickNode(club);
    ASSERT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));

    WorkingMainWindow::MouseClick(ButtonOf(formMain->fctlbrMainTree, formMain->actMainTreeRefresh));
    WorkingMainWindow::Settle();

    ASSERT_TRUE(t->Selected());
    EXPECT_EQ(t->Selected()->Text(), clubName);
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));
    const QString series = t->Items()->Item(0)->Text();
    EXPECT_EQ(OpenNodes(), QStringList({series + QStringLiteral("+"), mwtxt::Seurat + QStringLiteral("+")}))
        << TreeShown().join(QLatin1Char('|')).toStdString();
}

// The shown guidance controls in their order on the guidance bar, each
// marked "-" when it is not whole in sight: beyond its step's bar, beyond
// the window, or under the bar's overflow button.
QStringList GuidanceShown()
{
    QStringList r;
    const int barRight = formMain->grpMenu->Width();
    QSet<TFcToolbar*> seen;
    for (TFcToolbar* step : {formMain->tlbMenu1, formMain->tlbMenu2, formMain->tlbMenu3}) {
        if (!step->Visible() || seen.contains(step))
            continue;
        seen.insert(step);
        const int free = step->Width() - (step->ShowToolbarPopupButton() ? 15 : 0);
        QList<TControl*> shown;
        for (int i = 0; i < step->ControlCount(); ++i) {
            TControl* c = step->Controls(i);
            if (c->Visible() && !c->Name().isEmpty() && !c->Name().startsWith(QLatin1String("spc")))
                shown << c;
        }
        std::sort(shown.begin(), shown.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
        for (TControl* c : shown) {
            const int right = step->Left() + c->Left() + c->Width();
            const bool whole = c->Left() >= 0 && c->Left() + c->Width() <= free && right <= barRight;
            r << c->Name() + (whole ? QString() : QStringLiteral("-"));
        }
    }
    return r;
}

// A new course the database refuses: while the box telling so is open, the
// guidance shows the same steps and buttons, each whole, as before.
TEST(MasterDataRefresh, TheGuidanceStaysWholeWhileARefusedCoursesBoxIsOpen)
{
    WorkingMainWindow m;
    RealModals modals;
    formMain->SetBounds(0, 0, 1280, 800);
    DataModule1->getProcessedEventData(100);
    formMain->MenuShow(QStringLiteral("MENU3_QUESTION"), QStringLiteral("MENU3_QUESTION"));
    WorkingMainWindow::Settle();
    const QStringList before = GuidanceShown();
    ASSERT_TRUE(before.contains(QStringLiteral("btnValmis"))) << before.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("btnTulos"))) << before.join(QLatin1Char('|')).toStdString();

    QStringList during;
    m.f.BoxAnswer = IDOK;
    auto oldBoxes = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        m.f.Boxes << r.Text;
        WorkingMainWindow::Settle();
        during = GuidanceShown();
        return IDOK;
    });
    TformNewClass w(nullptr);
    w.Run().OnRefreshTree = [] { formMain->refreshMainTree(); };
    w.Run().OnRefreshTreeEvent = [] { formMain->refreshMainTreeEvent(); };
    w.Opening();
    ShowModalWith(w, [&] {
        ClickMiddle(w.edtClassName);
        Type(w.edtClassName, QStringLiteral("D21"));  // the event has it already
        ClickMiddle(w.edtLength);
        Type(w.edtLength, QStringLiteral("3"));
        ClickMiddle(w.edtControlsString);
        Type(w.edtControlsString, QStringLiteral("31,34,33"));
        ClickMiddle(w.btnOK);
    });
    SetMessageBoxHook(oldBoxes);
    ASSERT_FALSE(m.f.Boxes.isEmpty()) << "the course was refused";
    EXPECT_EQ(during, before);
    WorkingMainWindow::Settle();
    EXPECT_EQ(GuidanceShown(), before);
}

TEST(MasterDataRefresh, AMergeOfTwoPersonsLeavesOneInTheTreeAndInThePersonEditor)
{
    WorkingMainWindow m;
    RealModals modals;
    m.f.Data.Exec(QStringLiteral("insert into vrk_person (person_id, event_series_id, person_name) values (1004, 1, 'Virtanen M.');"));
    OpenEventTree();
    ASSERT_TRUE(TreeShown().contains(QStringLiteral("Virtanen M.")));
    TTreeNodes* items = formMain->tvMainTreeEvent->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->Item(i)->Text().startsWith(QLatin1String("Virtanen Matti")))
            formMain->tvMainTreeEvent->SetSelected(items->Item(i));

    // the tree's "Yhdistä henkilöt" opens the dialog as the program does
    TformPersonMerge w(nullptr);
    formMain->Windows.PersonMerge = [&](int64_t PersonId) {
        w.Run().iPersonId = PersonId;
        w.Opening();
        ShowModalWith(w, [&] {
            ClickMiddle(w.edtSearchPersons);
            Type(w.edtSearchPersons, QStringLiteral("virt"));
            const TRect r = w.rdbgrdPersons->CellRect(0, 1);
            Click(w.rdbgrdPersons, QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2), true);
            ClickMiddle(w.btnOK);
        });
        w.Run().Close();
        return w.Run().bDataChanged;
    };
    m.f.BoxAnswer = IDYES;
    ASSERT_TRUE(formMain->actMainTreeMergePerson->Execute());
    formMain->Windows.PersonMerge = nullptr;

    const QStringList shown = TreeShown();
    EXPECT_FALSE(shown.contains(QStringLiteral("Virtanen M."))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Henkilöt+"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m.f.Data.Value(QStringLiteral("select count(*) from vrk_person where person_name like 'Virtanen%' "
                                            "and deleted = 'E'")).toInt(), 1);

    TformPerson editor(nullptr);
    editor.Run().iPersonId = 1001;
    editor.Opening();
    TDataSet& persons = editor.Run().Persons();
    EXPECT_TRUE(persons.Locate(QStringLiteral("PERSON_ID"), 1001));
    EXPECT_FALSE(persons.Locate(QStringLiteral("PERSON_ID"), 1004));
    editor.Run().Close();
}

}  // namespace

// The event tree rebuilt by the download timer (3 s after a download that
// stored rows) chooses the same club again: the results grid's current run
// stays the run the operator chose, and "Poista" deletes that run.
TEST(MasterDataRefresh, ATreeRebuildAfterADownloadKeepsTheGridsChosenRun)
{
    WorkingMainWindow m;
    formMain->ShowEventTree();
    formMain->refreshMainTreeEvent();
    WorkingMainWindow::Settle();
    WorkingMainWindow::MouseClick(ButtonOf(formMain->fctlbrMainTree, formMain->actMainTreeExpand));
    WorkingMainWindow::Settle();
    TTreeNode* club = FirstClubNode();
    ASSERT_TRUE(club);
    ClickNode(club);
    ASSERT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));
    formMain->refreshMainGrid();
    const int64_t chosen = formMain->nMainGridCurrentResultClassId;
    ASSERT_NE(chosen, 0);

    m.f.WebSync->RefreshMainTreeEvent();  // as after a download that stored rows
    for (int i = 0; i < 1000 && formMain->TimerRefreshMainTreeEvent->Enabled(); ++i) {
        WorkingMainWindow::Settle();
        QThread::msleep(10);
    }
    ASSERT_FALSE(formMain->TimerRefreshMainTreeEvent->Enabled());
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));
    EXPECT_EQ(formMain->nMainGridCurrentResultClassId, chosen);

    m.f.BoxAnswer = IDYES;
    TControl* remove = ButtonOf(formMain->fctlbrMainGrid, formMain->actMainGridDelete);
    ASSERT_TRUE(remove);
    WorkingMainWindow::MouseClick(remove);
    WorkingMainWindow::Settle();
    EXPECT_EQ(m.f.Data.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(chosen)).toInt(), 0)
        << "the chosen run was not deleted";
}
