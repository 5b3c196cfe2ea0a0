// The main window worked with the mouse and keyboard as an operator works
// it: the results to a workbook from the grid action module's bar, a receipt
// from the program's grid bar, the trees' and the grid's context menus, the
// module's shortcuts on the window, and the test entry.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "components/base/rGroupBox.h"
#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcToolbar.h"
#include "components/grid/rDBGrid.h"
#include "components/output/rDBExport.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"
#include "resources/MainWindowTexts.h"
#include "tests/output/XlsxReadBack.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QMap>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The captions of a menu's shown items as the operator sees them ("-" lines).
QStringList Captions(TMenuItem* Items)
{
    QStringList out;
    for (int i = 0; i < Items->Count(); ++i)
        if (Items->Items(i)->Visible())
            out << Items->Items(i)->Caption();
    return out;
}

TMenuItem* ItemCaptioned(TMenuItem* Items, const QString& Caption)
{
    for (int i = 0; i < Items->Count(); ++i)
        if (Items->Items(i)->Caption() == Caption)
            return Items->Items(i);
    return nullptr;
}

// A right click on a control at a point: the window system's context menu
// event, with the popped-up menu handed to Chosen instead of shown.
void RightClick(TControl* Control, const QPoint& At, const std::function<void(TPopupMenu*)>& Chosen)
{
    auto old = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = Chosen;
    QWidget* w = Control->Widget();
    QContextMenuEvent e(QContextMenuEvent::Mouse, At, w->mapToGlobal(At));
    QApplication::sendEvent(w, &e);
    TPopupMenu::PopupHook = old;
}

}  // namespace

TEST(MainWindowMouse, ResultsToAWorkbookFromTheGridBar)
{
    WorkingMainWindow m;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    bool exported = false;
    m.f.OnModal = [&](TCustomForm* F) {
        auto* f = dynamic_cast<TrDBExportForm*>(F);
        if (!f)
            return int(mrOk);
        f->rg->SetItemIndex(ekExcel);
        f->cbAction_nostore->SetItemIndex(aaNone);  // save only
        f->btOkClick();
        exported = true;
        return int(mrCancel);
    };
    auto oldFiles = SetCommonDialogHook([&](TCommonDialog* D, QString&) {
        if (auto* o = dynamic_cast<TOpenDialog*>(D)) {
            o->FileName = file;
            return true;
        }
        return false;
    });
    TControl* button = ButtonOf(formMain->rDBToolBar, m.Actions->acoExport);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Visible() && button->Enabled());
    WorkingMainWindow::MouseClick(button);
    WorkingMainWindow::Settle();
    SetCommonDialogHook(oldFiles);
    ASSERT_TRUE(exported);
    ASSERT_TRUE(QFileInfo::exists(file)) << m.f.Boxes.join(QLatin1Char('|')).toStdString();
    const TXlsxReadBack book = ReadXlsx(file);
    QStringList texts;
    for (auto it = book.Cells.begin(); it != book.Cells.end(); ++it)
        texts << it.value().Value;
    EXPECT_TRUE(texts.contains(QStringLiteral("Virtanen Matti"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Korhonen Anna")));
}

TEST(MainWindowMouse, PrintButtonPrintsTheChosenRunsReceipt)
{
    WorkingMainWindow m;
    QList<int64_t> printed;
    formMain->Windows.PrintBadge = [&](int64_t Id) { printed << Id; };
    DataModule1->fbQueryResultsCFD->Locate(QStringLiteral("RESULTS_CLASS_ID"), QVariant::fromValue<qlonglong>(900));
    formMain->refreshMainGrid();
    TControl* button = ButtonOf(formMain->fctlbrMainGrid, formMain->actMainGridPrintBadge);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Enabled());
    WorkingMainWindow::MouseClick(button);
    WorkingMainWindow::Settle();
    EXPECT_EQ(printed, QList<int64_t>{900});
}

TEST(MainWindowMouse, GridMenuHoldsTheProgramsOwnEntries)
{
    WorkingMainWindow m;
    QStringList seen;
    RightClick(formMain->rdbgrdResultsClass, QPoint(60, 60), [&](TPopupMenu* P) { seen = Captions(P->Items()); });
    using namespace mwtxt;
    EXPECT_EQ(seen.join(QLatin1Char('|')).toStdString(),
              QStringList({Virkista, QStringLiteral("-"), Muokkaa, Kirjaa, MuokkaaHenkilo, YhdistaHenkilot, KirjaaUusi, Poista})
                  .join(QLatin1Char('|'))
                  .toStdString());
    // "Muokkaa henkilön tietoja" opens the person editor for the row's runner.
    QList<int64_t> persons;
    formMain->Windows.PersonEditor = [&](int64_t Id) {
        persons << Id;
        return false;
    };
    DataModule1->fbQueryResultsCFD->Locate(QStringLiteral("RESULTS_CLASS_ID"), QVariant::fromValue<qlonglong>(900));
    formMain->refreshMainGrid();
    RightClick(formMain->rdbgrdResultsClass, QPoint(60, 60),
               [&](TPopupMenu* P) { ItemCaptioned(P->Items(), MuokkaaHenkilo)->Click(); });
    EXPECT_EQ(persons, QList<int64_t>{1001});
}

TEST(MainWindowMouse, TreeMenuChoosesTheNodeUnderThePointerFirst)
{
    WorkingMainWindow m;
    formMain->nCurrentProcessedEvent = 0;
    TrDBTreeView* t = formMain->tvMainTree;
    t->FullExpand();
    // The series node lies on the first line; the event is selected now.
    TTreeNode* series = t->Items()->Root(0);
    ASSERT_NE(t->Selected(), series);
    QStringList seen;
    RightClick(t, QPoint(30, 8), [&](TPopupMenu* P) {
        if (P->OnPopup)
            P->OnPopup(P);
        seen = Captions(P->Items());
    });
    EXPECT_EQ(t->Selected(), series);
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("EVENT_SERIES"));
    EXPECT_TRUE(formMain->grpNavTree->Caption().isEmpty());  // a chosen node empties the box's title
    // A series node has nothing to edit: "Muokkaa" stays hidden.
    using namespace mwtxt;
    seen.removeAll(QStringLiteral("-"));
    EXPECT_EQ(seen.join(QLatin1Char('|')).toStdString(),
              QStringList({Virkista, TreeAloita, TreeLopeta, TreeValmis, TreeEmitLukija}).join(QLatin1Char('|')).toStdString());
    // "Emit -lukija" opens the device form.
    int devices = 0;
    formMain->Windows.DeviceForm = [&] { ++devices; };
    RightClick(t, QPoint(30, 8), [&](TPopupMenu* P) { ItemCaptioned(P->Items(), TreeEmitLukija)->Click(); });
    EXPECT_EQ(devices, 1);
}

// A double click on a tree is "Muokkaa" only where "Muokkaa" is offered: a
// title node does nothing, a person of the processed series opens the
// person editor for that person.
TEST(MainWindowMouse, TreeDoubleClickEditsWhereMuokkaaIsOffered)
{
    WorkingMainWindow m;
    TrDBTreeView* t = formMain->tvMainTreeEvent;
    // The processed event's tree, as "Aloita" leaves it.
    formMain->ShowEventTree();
    formMain->refreshMainTreeEvent();
    t->FullExpand();
    WorkingMainWindow::Settle();
    TTreeNode* title = nullptr;
    for (TTreeNode* n = t->Items()->Count() ? t->Items()->Item(0) : nullptr; n; n = n->GetNext())
        if (n->Text() == mwtxt::Henkilot)
            title = n;
    ASSERT_TRUE(title && title->GetFirstChild());
    TTreeNode* first = title->GetFirstChild();
    QList<int64_t> edited;
    formMain->Windows.PersonEditor = [&](int64_t Id) {
        edited << Id;
        return false;
    };
    auto doubleClick = [t](TTreeNode* N) {
        const TRect r = N->DisplayRect(true);
        realinput::Click(t, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), true);
        WorkingMainWindow::Settle();
    };
    doubleClick(first);
    EXPECT_EQ(t->Selected(), first);
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("PERSON"));
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0), ::person->person_id());
    EXPECT_GT(edited.at(0), 0);
    // (A title's double click also folds it; it is made last.)
    doubleClick(title);
    EXPECT_EQ(t->Selected(), title);
    EXPECT_EQ(edited.size(), 1);
}

TEST(MainWindowMouse, ModuleShortcutsReachTheResultsFromTheWindow)
{
    WorkingMainWindow m;
    int finds = 0;
    m.Actions->Dialogs.Find = [&](TrDBGrid*) {
        ++finds;
        return false;
    };
    formMain->rdbgrdResultsClass->SetFocus();
    QTest::keyClick(formMain->rdbgrdResultsClass->Widget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);
    // F5 stays the window's own "Virkistä" (the grid is requeried).
    m.f.Data.Exec(QStringLiteral("insert into VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, CONTROL_CARD, RESULT_STATUS, PERSON_NAME)"
                                 " values (902, 100, '077777', 'M', 'Uusi Juoksija');"),
                  true);
    QTest::keyClick(formMain->tvMainTree->Widget(), Qt::Key_F5);
    EXPECT_EQ(DataModule1->fbQueryResultsCFD->RecordCount(), 3);
}

TEST(MainWindowMouse, TestEntryDispatchesATypedCardAndHides)
{
    WorkingMainWindow m;
    formMain->ShowTestAction(true);
    formMain->refreshMainGrid();
    QStringList dispatched;
    bool panelWhileDispatched = false;
    formMain->Windows.ChipString = [&](const QString& S) {
        dispatched << S;
        panelWhileDispatched = formMain->fcpnlMainGrid->Visible();
    };
    TControl* button = ButtonOf(formMain->fctlbrMainGrid, formMain->actMainGridNewTest);
    ASSERT_NE(button, nullptr);
    WorkingMainWindow::MouseClick(button);
    WorkingMainWindow::Settle();
    ASSERT_TRUE(formMain->fcpnlMainGrid->Visible());
    EXPECT_TRUE(formMain->edtChipString->Focused());
    QTest::keyClicks(formMain->edtChipString->Widget(), QStringLiteral("1,2,3,012345"));
    WorkingMainWindow::MouseClick(formMain->btnChipStringOK);
    WorkingMainWindow::Settle();
    EXPECT_EQ(dispatched, QStringList{QStringLiteral("1,2,3,012345")});
    // the panel stays while the card's dialog is open and goes after it
    EXPECT_TRUE(panelWhileDispatched);
    EXPECT_FALSE(formMain->fcpnlMainGrid->Visible());
}

TEST(MainWindowMouse, LastResultBoxCollapsesWhenEmptied)
{
    WorkingMainWindow m;
    formMain->grpLastResult->SetMinimized(false);
    formMain->tabKasittely->SetTabIndex(0);
    formMain->tabKasittelyChange();
    EXPECT_TRUE(formMain->grpLastResult->Minimized());
    EXPECT_EQ(formMain->lblNimi->Caption(), QString());
}

// The program's framed bars: the gradient look, groups set apart by spacers,
// the grid bar's short captions kept through the actions' updates, the tree
// menu's default entry, and the splitter beside the navigation side dragged
// with the mouse.
TEST(MainWindowMouse, FramedBarsAndTheSplitter)
{
    WorkingMainWindow m;
    int bars = 0;
    for (int i = 0; i < formMain->ComponentCount(); ++i)
        if (auto* bar = dynamic_cast<TFcToolbar*>(formMain->Components(i))) {
            ++bars;
            EXPECT_EQ(bar->VisualStyle(), vsGradient) << bar->Name().toStdString();
        }
    EXPECT_EQ(bars, 3);  // the guidance's one bar, the tree's and the grid's
    int spacers = 0;
    for (int i = 0; i < formMain->fctlbrMainGrid->ControlCount(); ++i)
        spacers += dynamic_cast<TFcSpacer*>(formMain->fctlbrMainGrid->Controls(i)) != nullptr;
    EXPECT_EQ(spacers, 4);

    auto captionOf = [](const char* Name) { return formMain->FindComponent(QString::fromLatin1(Name)); };
    formMain->refreshMainGrid();
    formMain->actMainGridNew->SetCaption(mwtxt::KirjaaUusi);
    WorkingMainWindow::Settle();
    EXPECT_EQ(dynamic_cast<TControl*>(captionOf("btnGridNew"))->Caption(), mwtxt::Uusi);
    EXPECT_EQ(dynamic_cast<TControl*>(captionOf("btnGridMerge"))->Caption(), mwtxt::Yhdista);
    EXPECT_EQ(formMain->actMainGridNew->Caption(), mwtxt::KirjaaUusi);
    EXPECT_TRUE(ItemCaptioned(formMain->pmMainTree->Items(), mwtxt::Muokkaa)->Default());

    // Dragging the splitter by 80 pixels widens the navigation side by as much.
    const int before = formMain->pnlLeft->Width();
    realinput::Drag(formMain->splNavigation, QPoint(1, 100), 80, 0);
    WorkingMainWindow::Settle();
    EXPECT_EQ(formMain->pnlLeft->Width(), before + 80);
    EXPECT_EQ(formMain->splNavigation->Left(), formMain->pnlLeft->Width());
}

// The results grid keeps its vertical scroll bar even while two runs fit in
// it, with and without the horizontal bar, and across a requery.
TEST(MainWindowMouse, ResultsGridKeepsItsVerticalScrollBar)
{
    WorkingMainWindow m;
    TrDBGrid* g = formMain->rdbgrdResultsClass;
    auto shown = [g](Qt::Orientation O) {
        for (QScrollBar* b : g->Widget()->findChildren<QScrollBar*>())
            if (b->orientation() == O && b->isVisibleTo(g->Widget()))
                return true;
        return false;
    };
    WorkingMainWindow::Settle();
    ASSERT_TRUE(g->Visible());
    ASSERT_EQ(DataModule1->fbQueryResultsCFD->RecordCount(), 2);
    ASSERT_LT(g->CellRect(1, g->RowCount() - 1).Bottom, g->ClientHeight() / 2) << "the runs fill not half the grid";
    EXPECT_TRUE(shown(Qt::Vertical)) << "every run fits, the bar still shows";
    for (bool hide : {true, false}) {
        g->OptionsEx2().Appearance.HideHScrollBar = hide;
        formMain->refreshMainGrid();
        WorkingMainWindow::Settle();
        EXPECT_TRUE(shown(Qt::Vertical)) << hide;
        if (hide) {
            EXPECT_FALSE(shown(Qt::Horizontal));
        }
    }
}

// The desk tabs under the operator's mouse: the tab under the pointer gets
// the orange hot strip, the chosen desk's tab stays the green one, the
// pointer on the chosen tab or away from the tabs leaves no hot tab, and a
// click on the other tab chooses that desk and turns it green.
TEST(MainWindowMouse, DeskTabsFollowThePointerAndShowTheChosenDeskGreen)
{
    WorkingMainWindow m;
    TrTabControlEx* tabs = formMain->tabKasittely;
    ASSERT_EQ(tabs->TabIndex(), 1);
    QWidget* w = tabs->Widget();
    auto middleOf = [tabs](int Index) {
        const TRect r = tabs->TabRect(Index);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    auto pixelAt = [tabs](int X, int Y) {
        TBitmap shot;
        tabs->PaintTo(&shot);
        return shot.Pixel(X, Y);
    };
    const TColor hotStrip = tabs->TabPropsEx()->HotBorderColor();
    ASSERT_EQ(hotStrip, TColor(0x0080FF));
    const TRect lahto = tabs->TabRect(0);
    const int stripX = (lahto.Left + lahto.Right) / 2;

    QTest::mouseMove(w, middleOf(0));
    WorkingMainWindow::Settle();
    EXPECT_EQ(tabs->TabPropsEx()->HotTabIndex(), 0);
    EXPECT_EQ(pixelAt(stripX, lahto.Top + 1), hotStrip) << "the hot tab's strip";

    QTest::mouseMove(w, middleOf(1));
    WorkingMainWindow::Settle();
    EXPECT_EQ(tabs->TabPropsEx()->HotTabIndex(), -1) << "the chosen tab is never hot";
    EXPECT_NE(pixelAt(stripX, lahto.Top + 1), hotStrip);

    QTest::mouseMove(w, middleOf(0));
    WorkingMainWindow::Settle();
    QTest::mouseMove(formMain->grpNavTree->Widget(), QPoint(20, 20));
    WorkingMainWindow::Settle();
    EXPECT_EQ(tabs->TabPropsEx()->HotTabIndex(), -1) << "leaving the tabs clears the hot tab";

    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, middleOf(0));
    WorkingMainWindow::Settle();
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_EQ(formMain->vc_main_function, QStringLiteral("LAHTO"));
    TRect chosen = tabs->TabRect(0);
    chosen.Inflate(2, 2);
    EXPECT_EQ(pixelAt(chosen.Left + 6, chosen.Bottom - 4), clMoneyGreen) << "the chosen desk's face";
}

// A click on a series, season, event, person, club or class node empties the
// tree box's title "Navigaatiopuu"; a click on a special card leaves it.
TEST(MainWindowMouse, AClickedNodeEmptiesTheTreeBoxTitle)
{
    WorkingMainWindow m;
    auto clickEmpties = [](TrDBTreeView* T, TTreeNode* N) {
        formMain->grpNavTree->SetCaption(mwtxt::Navigaatiopuu);
        const TRect r = N->DisplayRect(true);
        realinput::Click(T, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        WorkingMainWindow::Settle();
        EXPECT_EQ(T->Selected(), N) << N->Text().toStdString();
        return formMain->grpNavTree->Caption().isEmpty();
    };
    // The start tree, as before "Aloita": series, season, event.
    formMain->nCurrentProcessedEvent = 0;
    TrDBTreeView* start = formMain->tvMainTree;
    start->FullExpand();
    WorkingMainWindow::Settle();
    TTreeNode* series = start->Items()->Root(0);
    ASSERT_TRUE(series && series->GetFirstChild() && series->GetFirstChild()->GetFirstChild());
    for (TTreeNode* n : {series, series->GetFirstChild(), series->GetFirstChild()->GetFirstChild()})
        EXPECT_TRUE(clickEmpties(start, n)) << n->Text().toStdString();
    // The processed event's tree: a class, a person, a club, a special card.
    formMain->nCurrentProcessedEvent = 100;
    TrDBTreeView* t = formMain->tvMainTreeEvent;
    formMain->ShowEventTree();
    formMain->refreshMainTreeEvent();
    t->FullExpand();
    WorkingMainWindow::Settle();
    auto firstUnder = [t](const QString& Title) -> TTreeNode* {
        for (TTreeNode* n = t->Items()->Count() ? t->Items()->Item(0) : nullptr; n; n = n->GetNext())
            if (n->Text() == Title)
                return n->GetFirstChild();
        return nullptr;
    };
    TTreeNode* eventNode = t->Items()->Root(0)->GetFirstChild()->GetFirstChild();
    ASSERT_TRUE(eventNode && eventNode->GetFirstChild());
    TTreeNode* person = firstUnder(mwtxt::Henkilot);
    TTreeNode* club = firstUnder(mwtxt::Seurat);
    TTreeNode* card = firstUnder(mwtxt::Kilpailukortit);
    ASSERT_TRUE(person && club && card);
    EXPECT_TRUE(clickEmpties(t, eventNode->GetFirstChild()));
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLASS"));
    EXPECT_TRUE(clickEmpties(t, person));
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("PERSON"));
    EXPECT_TRUE(clickEmpties(t, club));
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("CLUB"));
    EXPECT_FALSE(clickEmpties(t, card));
    EXPECT_EQ(formMain->vcCurrentNodeType, QStringLiteral("SPECIAL_CC"));
}


// The service is gone when the operator clicks "Valmis": the web box opens
// with "Tapahtuma on asetettu Valmis -tilaan. Odota hetki."; at the next
// count of an empty queue the text goes, the box is green and closes five
// seconds later, although the service is still away.
TEST(MainWindowMouse, AfterValmisTheWebBoxClosesOnAnEmptyQueueAlsoOffline)
{
    WorkingMainWindow m;
    m.f.Data.Exec(QStringLiteral("delete from VRK_DATA_REPLICATION;"), true);  // nothing to ask about
    TformMain& w = *formMain;
    w.MenuShow(QStringLiteral("MENU2_ON_RATOJA"), QStringLiteral("MENU2_ON_RATOJA"));
    WorkingMainWindow::Settle();
    w.SetWebStatus(false);
    w.refreshMessageCounts(0, 0);
    ASSERT_TRUE(w.gbWebTulospalvelu->Minimized());
    TControl* valmis = ButtonOf(w.tlbMenu1, w.actMaaliValmis);
    ASSERT_TRUE(valmis && valmis->Showing());
    WorkingMainWindow::MouseClick(valmis);
    WorkingMainWindow::Settle();
    ASSERT_TRUE(w.b_ready_pressed);
    EXPECT_EQ(w.lblWebMessage->Caption(), mwtxt::ReadyWait);
    EXPECT_FALSE(w.gbWebTulospalvelu->Minimized());
    w.refreshMessageCounts(0, 0);
    EXPECT_EQ(w.StatusPaneText(1), txt::WebNoConnection);
    EXPECT_TRUE(w.lblWebMessage->Caption().isEmpty());
    EXPECT_FALSE(w.bWebAlert);
    ASSERT_TRUE(w.TimerWebTulospalvelu->Enabled());
    w.TimerWebTulospalvelu->OnTimer(w.TimerWebTulospalvelu);
    EXPECT_TRUE(w.gbWebTulospalvelu->Minimized());
}

// Each level of both trees shows its picture of the window's tree pictures:
// series 0 (1 while open), season 2, event 3, the person, club and card
// titles 4, 11 and 13 with their records 5, 12 and 14, and classes 15; the
// pictures are drawn beside the node texts.
TEST(MainWindowMouse, TreeNodesShowTheirLevelsPictures)
{
    WorkingMainWindow m;
    auto pictures = [](TrDBTreeView* T) {
        QStringList r;
        for (TTreeNode* n = T->Items()->Count() ? T->Items()->Item(0) : nullptr; n; n = n->GetNext())
            r << QStringLiteral("%1:%2/%3/%4").arg(n->Level()).arg(n->ImageIndex).arg(n->SelectedIndex).arg(n->ExpandedImageIndex);
        r.removeDuplicates();
        return r;
    };
    TrDBTreeView* start = formMain->tvMainTree;
    ASSERT_NE(start->Images, nullptr);
    EXPECT_EQ(start->Images->Count(), 16);
    EXPECT_EQ(pictures(start), QStringList({QStringLiteral("0:0/0/1"), QStringLiteral("1:2/2/2"), QStringLiteral("2:3/3/3")}));

    formMain->ShowEventTree();
    formMain->refreshMainTreeEvent();
    TrDBTreeView* t = formMain->tvMainTreeEvent;
    t->FullExpand();
    WorkingMainWindow::Settle();
    EXPECT_EQ(t->Images, start->Images);
    QMap<QString, QString> byText;
    for (TTreeNode* n = t->Items()->Count() ? t->Items()->Item(0) : nullptr; n; n = n->GetNext())
        byText[n->Text()] = QStringLiteral("%1/%2/%3").arg(n->ImageIndex).arg(n->SelectedIndex).arg(n->ExpandedImageIndex);
    EXPECT_EQ(byText.value(mwtxt::Henkilot), QStringLiteral("4/4/4"));
    EXPECT_EQ(byText.value(mwtxt::Seurat), QStringLiteral("11/11/11"));
    EXPECT_EQ(byText.value(mwtxt::Kilpailukortit), QStringLiteral("13/13/13"));
    EXPECT_EQ(byText.value(QStringLiteral("Korhonen Anna")), QStringLiteral("5/5/5"));
    EXPECT_EQ(byText.value(QStringLiteral("H21")), QStringLiteral("15/15/15"));
    EXPECT_EQ(pictures(t).filter(QRegularExpression(QStringLiteral("^0:"))), QStringList{QStringLiteral("0:0/0/1")});
    QStringList clubsAndCards;
    for (TTreeNode* title = t->Items()->Item(0)->GetFirstChild(); title; title = title->GetNextSibling())
        if (title->Text() == mwtxt::Seurat || title->Text() == mwtxt::Kilpailukortit)
            for (TTreeNode* n = title->GetFirstChild(); n; n = n->GetNextSibling())
                clubsAndCards << title->Text() + QLatin1Char(':') + QString::number(n->ImageIndex);
    ASSERT_FALSE(clubsAndCards.isEmpty());
    for (const QString& c : clubsAndCards)
        EXPECT_TRUE(c == mwtxt::Seurat + QStringLiteral(":12") || c == mwtxt::Kilpailukortit + QStringLiteral(":14")) << c.toStdString();
    // Drawn: the picture's place left of a node's text is not the tree's
    // plain background.
    TBitmap shot;
    t->PaintTo(&shot);
    TTreeNode* first = t->Items()->Item(0);
    const TRect text = first->DisplayRect(true);
    int inked = 0;
    for (int x = text.Left - 18; x < text.Left - 2; ++x)
        for (int y = text.Top; y < text.Bottom; ++y)
            inked += x >= 0 && shot.Pixel(x, y) != shot.Pixel(text.Left - 1, text.Top);
    EXPECT_GT(inked, 20);
}

// A backlog opens the web box: the upload picture stands left of the count
// still to send and the download picture left of the count still to come,
// each beside its own counter, and no text label stands beside them.
TEST(MainWindowMouse, TheWebBoxShowsTheUploadAndDownloadPicturesBesideTheirCounters)
{
    WorkingMainWindow m;
    TformMain& w = *formMain;
    w.refreshMessageCounts(12, 3);
    WorkingMainWindow::Settle();
    ASSERT_FALSE(w.gbWebTulospalvelu->Minimized());
    const struct {
        TImage* Picture;
        TEdit* Counter;
        const char* Sign;
        const char* Count;
    } pairs[] = {{w.imgUpload, w.edtLahettamatta, "\u2191", "12"}, {w.imgDownload, w.edtVastaanottamatta, "\u2193", "3"}};
    for (const auto& p : pairs) {
        ASSERT_NE(p.Picture, nullptr);
        SCOPED_TRACE(p.Picture->Name().toStdString());
        EXPECT_EQ(p.Picture->Parent(), w.gbWebTulospalvelu);
        EXPECT_TRUE(p.Picture->Showing());
        EXPECT_EQ(p.Picture->Text(), QString::fromUtf8(p.Sign));
        EXPECT_EQ(p.Counter->Text(), QString::fromLatin1(p.Count));
        EXPECT_LE(p.Picture->Left() + p.Picture->Width(), p.Counter->Left());
        const int middle = p.Picture->Top() + p.Picture->Height() / 2;
        EXPECT_GE(middle, p.Counter->Top());
        EXPECT_LE(middle, p.Counter->Top() + p.Counter->Height());
    }
    EXPECT_EQ(w.FindComponent(QStringLiteral("lblLahettamatta")), nullptr);
    EXPECT_EQ(w.FindComponent(QStringLiteral("lblVastaanottamatta")), nullptr);
}

// The worker reports its counts every two seconds or so: once a backlog alert
// has opened the web box, the box closes five seconds after the counts
// settle, although the reports go on (each asks again for the same hiding).
TEST(MainWindowMouse, TheWebBoxClosesFiveSecondsAfterTheCountsSettleWhileReportsGoOn)
{
    WorkingMainWindow m;
    TformMain& w = *formMain;
    w.refreshMessageCounts(12, 0);
    ASSERT_FALSE(w.gbWebTulospalvelu->Minimized());
    ASSERT_TRUE(w.bWebAlert);
    QElapsedTimer settled;
    settled.start();
    qint64 closedAt = -1, lastReport = -1;
    while (settled.elapsed() < 9000 && closedAt < 0) {
        if (lastReport < 0 || settled.elapsed() - lastReport >= 1000) {
            lastReport = settled.elapsed();
            w.refreshMessageCounts(0, 0);
        }
        QTest::qWait(20);
        if (w.gbWebTulospalvelu->Minimized())
            closedAt = settled.elapsed();
    }
    ASSERT_GE(closedAt, 0) << "the box never closed";
    EXPECT_GE(closedAt, 4500);
    EXPECT_FALSE(w.bWebAlert);
}

// The operator minimises the web box by its button while its hiding after
// the counts settled is still pending, and then opens it again by the same
// button: the box stays open at the next counts, as the operator wants it.
// (The pending hiding, finding the box already minimised, left its mark for
// the program's own change behind, and the operator's opening was taken for
// the program's: the box was hidden again five seconds later.)
TEST(MainWindowMouse, TheWebBoxOpenedByHandAfterItsHidingFiredStaysOpen)
{
    WorkingMainWindow m;
    TformMain& w = *formMain;
    TrGroupBox* box = w.gbWebTulospalvelu;
    w.refreshMessageCounts(12, 0);
    WorkingMainWindow::Settle();
    ASSERT_FALSE(box->Minimized());
    w.refreshMessageCounts(0, 0);
    ASSERT_TRUE(w.TimerWebTulospalvelu->Enabled()) << "the hiding after 5 s";
    const auto clickButton = [box] {
        const int h = box->ScaledCaptionHeight();
        realinput::Click(box, QPoint(box->Width() - h / 2 - 1, h / 2));
        WorkingMainWindow::Settle();
    };
    clickButton();
    ASSERT_TRUE(box->Minimized());
    EXPECT_TRUE(w.bWebTulospalveluManualMin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.TimerWebTulospalvelu->Enabled(); }, 15000)) << "the hiding never fired";
    EXPECT_TRUE(box->Minimized());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickButton();
    ASSERT_FALSE(box->Minimized());
    EXPECT_TRUE(w.bWebTulospalveluManualMax) << "the opening by hand was not remembered";
    w.refreshMessageCounts(0, 0);
    EXPECT_FALSE(w.TimerWebTulospalvelu->Enabled()) << "the box opened by hand is hidden again";
    EXPECT_FALSE(box->Minimized());
}

// "Virkistä" on the tree's bar downloads the calendar first as long as no
// download of this run has succeeded (or the latest failed); once one has,
// it only rebuilds the tree.
TEST(MainWindowMouse, TreeRefreshDownloadsTheCalendarUntilADownloadSucceeded)
{
    WorkingMainWindow m;
    formMain->nCurrentProcessedEvent = 0;
    bool succeeds = false, loaded = false;
    TMainWebLink link;
    link.DownloadCalendar = [&](const QString& Id) {
        m.f.Calendars << Id;
        loaded = succeeds;
    };
    link.CalendarLoaded = [&] { return loaded; };
    const TMainWebLink old = SetMainWebLink(link);
    TControl* refresh = ButtonOf(formMain->fctlbrMainTree, formMain->actMainTreeRefresh);
    ASSERT_TRUE(refresh && refresh->Showing());
    m.f.Calendars.clear();
    for (const auto& [works, downloads] : {std::pair{false, 1}, std::pair{false, 2}, std::pair{true, 3}, std::pair{true, 3}}) {
        succeeds = works;
        WorkingMainWindow::MouseClick(refresh);
        WorkingMainWindow::Settle();
        EXPECT_EQ(m.f.Calendars.size(), downloads);
    }
    SetMainWebLink(old);
}

// Runs that the web worker stores reach the results grid at once only while
// the grid bar's "Automaattivirkistys" box is ticked; the operator unticks
// and ticks it with the mouse.
TEST(MainWindowMouse, DownloadedRunsReachTheGridWhileAutomaticRefreshIsTicked)
{
    WorkingMainWindow m;
    auto* box = dynamic_cast<TCheckBox*>(formMain->FindComponent(QStringLiteral("chkAutomaattivirkistys")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption(), QStringLiteral("Automaattivirkistys"));
    EXPECT_TRUE(box->Checked());
    TDataSet* runs = m.f.Data.Module->fbQueryResultsCFD;
    formMain->refreshMainGrid();
    const int before = runs->RecordCount();
    IWebSyncHost& worker = *m.f.WebSync;
    const struct {
        bool Ticked;
        int Id;
        int Shown;
    } cases[] = {{false, 902, before}, {true, 903, before + 2}};
    for (const auto& c : cases) {
        WorkingMainWindow::MouseClick(box);
        WorkingMainWindow::Settle();
        ASSERT_EQ(box->Checked(), c.Ticked);
        m.f.Data.Exec(QStringLiteral("insert into VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, CONTROL_CARD, RESULT_STATUS,"
                                     " PERSON_ID, PERSON_NAME) values (%1, 100, '0%1', 'M', 1001, 'Virtanen Matti');")
                          .arg(c.Id),
                      true);
        worker.RefreshResultsGrid();
        EXPECT_EQ(runs->RecordCount(), c.Shown) << "ticked " << c.Ticked;
    }
}
