// The tool bar's overflow popup and the customize dialog.
#include "components/framed/FcCustomizeToolbar.h"
#include "components/framed/FcPopups.h"
#include "components/framed/FcRegIniFile.h"
#include "components/framed/FcToolbarPopup.h"
#include "platform/ui/PopupHost.h"
#include "tests/support/RealInput.h"
#include "tests/support/OnXDisplay.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct OverflowForm {
    OverflowForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        bar = new TFcToolbar(form.get());
        bar->SetName(QStringLiteral("tbMain"));
        bar->SetParent(form.get());
        bar->SetAlign(alNone);
        bar->SetBounds(0, 0, 300, 32);
        for (int i = 0; i < 6; ++i) {
            auto* b = new TFcToolButton(form.get());
            b->SetName(QStringLiteral("btn%1").arg(i + 1));
            b->SetParent(bar);
            b->SetUseToolbarButtonSize(false);
            b->SetBounds(0, 0, 72, 25);
            b->SetCaption(QStringLiteral("Nappi %1").arg(i + 1));
            b->OnClick = [this, i](TComponent*) { clicked = i + 1; };
            buttons.push_back(b);
        }
        spacer = new TFcSpacer(form.get());
        spacer->SetParent(bar);
        form->AfterConstruction();
        bar->SetWrapControls(false);
        bar->PositionControls();
        bar->PositionControls();
    }
    std::unique_ptr<TForm> form;
    TFcToolbar* bar;
    TFcSpacer* spacer;
    std::vector<TFcToolButton*> buttons;
    int clicked = 0;
};

// Gives the bar an image list of one plain green picture, and the first
// button that picture.
void GiveTheFirstButtonAGreenPicture(OverflowForm& F)
{
    auto* images = new TImageList(F.form.get());
    images->SetSize(16, 16);
    TBitmap green(16, 16);
    green.Canvas()->Brush()->SetColor(clGreen);
    green.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images->Add(&green);
    F.bar->SetImages(images);
    F.buttons[0]->SetImageIndex(0);
}

// Fills the dialog from the bar, with its text options, and shows it.
void ShowFor(TFcFrmCustomizeToolbar& Dialog, TFcToolbar* Bar, TComponent* Owner)
{
    Dialog.Toolbar = Bar;
    Dialog.CompOwner = Owner;
    Dialog.UpdateControls(*Bar->CustomizeCaptions(), true);
    Dialog.Show();
    Application->ProcessMessages();
}

// The colour at (X, Y) of the picture cell of the list's row, as painted.
TColor PictureCellPixel(TFcFrmCustomizeToolbar& Dialog, int Row, int X, int Y)
{
    TBitmap shot;
    Dialog.LstControls->PaintTo(&shot);
    const int indent = Dialog.LstControls->GlyphWidth() + 8;
    const TRect r = Dialog.LstControls->ItemRect(Row);
    return shot.Pixel(r.Left + indent + 2 + X, r.Top + 2 + Y);
}

// Presses Tab in the dialog until Target has the focus; false when a round
// of the dialog's controls never reaches it.
bool TabTo(TForm& Dialog, TWinControl* Target)
{
    for (int i = 0; i < 12 && !Target->Focused(); ++i)
        realinput::Key(&Dialog, Qt::Key_Tab);
    return Target->Focused();
}

// Row From of the list dragged with the mouse onto row To: pressed on the
// row's text, moved with the button held and released on the other row.
void DragRow(TFcFrmCustomizeToolbar& Dialog, int From, int To)
{
    const TRect a = Dialog.LstControls->ItemRect(From), b = Dialog.LstControls->ItemRect(To);
    realinput::DragOnto(Dialog.LstControls, QPoint(a.Left + 60, a.Top + 5), Dialog.LstControls,
                        QPoint(b.Left + 60, b.Top + 5));
}

// The order and visibility the bar saves ("##" before a hidden control's name).
QStringList SavedLayout(TFcToolbar* Bar)
{
    QTemporaryDir dir;
    TFcRegIniFile ini(nullptr);
    ini.SetPath(dir.filePath(QStringLiteral("bars.ini")));
    Bar->SetRegIniFile(&ini);
    Bar->SaveLayout();
    Bar->SetRegIniFile(nullptr);
    QStringList saved;
    for (int i = 0; i < Bar->ToolbarControls()->Count(); ++i)
        saved << ini.ReadString(Bar->Name(), QStringLiteral("Control%1").arg(i), QStringLiteral("?"));
    return saved;
}

}  // namespace

TEST(OverflowTest, CopiesTheButtonsThatDoNotFit)
{
    OverflowForm f;
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    f.buttons[5]->SetEnabled(false);
    auto old = PopupHostHook;
    QStringList copies;
    bool disabledCopy = false;
    PopupHostHook = [&](TWinControl* Content) {
        auto* bar = dynamic_cast<TFcToolbar*>(Content->Controls(0));
        EXPECT_NE(bar, nullptr);
        TFcPopupToolButton* first = nullptr;
        for (int i = 0; bar && i < bar->ControlCount(); ++i)
            if (auto* copy = dynamic_cast<TFcPopupToolButton*>(bar->Controls(i))) {
                copies << copy->Caption();
                disabledCopy = disabledCopy || !copy->Enabled();
                if (!first)
                    first = copy;
            }
        if (first)
            first->Click();
        return true;
    };
    f.bar->ToolbarPopupButton()->DisplayButtons();
    PopupHostHook = old;
    EXPECT_EQ(copies, QStringList({QStringLiteral("Nappi 5"), QStringLiteral("Nappi 6")}));
    EXPECT_TRUE(disabledCopy) << "a copy of a disabled button stays disabled";
    EXPECT_EQ(f.clicked, 5) << "choosing the copy clicks the fifth button";
}

// The copies showing in the overflow button's popup (none while it is shut).
static std::vector<TFcPopupToolButton*> ShowingCopies(TFcToolbarPopupButton* Overflow)
{
    std::vector<TFcPopupToolButton*> copies;
    for (int i = 0; i < Overflow->ComponentCount(); ++i)
        if (auto* panel = dynamic_cast<TFcPopupPanel*>(Overflow->Components(i)); panel && panel->PopupWindow())
            if (auto* bar = dynamic_cast<TWinControl*>(panel->PopupWindow()->Controls(0)))
                for (int j = 0; j < bar->ControlCount(); ++j)
                    if (auto* copy = dynamic_cast<TFcPopupToolButton*>(bar->Controls(j)))
                        copies.push_back(copy);
    return copies;
}

// The tool bar, or its window, freed by a timer of the window while the
// overflow popup shows: the popup ends, nothing is clicked and nothing of
// what was freed is touched afterwards. A source button freed while its copy
// shows: choosing the copy closes the popup and clicks nothing; the other
// copies still click their buttons.
TEST(OverflowTest, FreeingTheBarOrAButtonWhileThePopupShows)
{
    enum What { Bar, Window, Source };
    for (What what : {Bar, Window, Source}) {
        SCOPED_TRACE(int(what));
        auto f = std::make_unique<OverflowForm>();
        auto* other = new TFcToolButton(f->form.get());
        other->SetParent(f->form.get());
        other->SetBounds(10, 100, 72, 25);
        other->OnClick = [&f](TComponent*) { f->clicked = -1; };
        f->form->Show();
        QApplication::setActiveWindow(f->form->Widget());
        QApplication::processEvents();
        ASSERT_TRUE(f->bar->ShowToolbarPopupButton());
        TFcToolbarPopupButton* overflow = f->bar->ToolbarPopupButton();
        std::size_t copies = 0;
        QTimer::singleShot(50, [&] {
            copies = ShowingCopies(overflow).size();
            if (what == Bar) {
                delete f->bar;
            } else if (what == Window) {
                f.reset();
            } else {
                delete f->buttons[4];
                f->buttons[4] = nullptr;
                const std::vector<TFcPopupToolButton*> shown = ShowingCopies(overflow);
                if (!shown.empty())
                    realinput::ClickMiddle(shown.front());
            }
        });
        realinput::ClickMiddle(overflow);
        QApplication::processEvents();
        EXPECT_EQ(copies, 2u);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (what == Window)
            continue;
        EXPECT_EQ(f->clicked, 0) << "nothing was clicked";
        realinput::ClickMiddle(other);
        EXPECT_EQ(f->clicked, -1) << "the window goes on working";
        if (what == Source) {
            f->clicked = 0;
            QTimer::singleShot(50, [&] {
                const std::vector<TFcPopupToolButton*> shown = ShowingCopies(overflow);
                if (!shown.empty())
                    realinput::ClickMiddle(shown.back());
                while (QWidget* still = QApplication::activePopupWidget())
                    still->hide();
            });
            realinput::ClickMiddle(overflow);
            QApplication::processEvents();
            EXPECT_EQ(f->clicked, 6) << "the sixth button's copy still clicks it";
        }
    }
}

// The copy of a grouped button that is down shows down too; its group
// partner in the popup shows up.
TEST(OverflowTest, TheCopyOfADownGroupedButtonShowsDown)
{
    OverflowForm f;
    f.buttons[4]->SetGroupIndex(3);
    f.buttons[5]->SetGroupIndex(3);
    f.buttons[4]->SetDown(true);
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    auto old = PopupHostHook;
    std::vector<bool> down;
    PopupHostHook = [&](TWinControl* Content) {
        auto* bar = dynamic_cast<TFcToolbar*>(Content->Controls(0));
        for (int i = 0; bar && i < bar->ControlCount(); ++i)
            if (auto* copy = dynamic_cast<TFcPopupToolButton*>(bar->Controls(i)))
                down.push_back(copy->Down() && copy->State() == tbsExclusive);
        return false;
    };
    f.bar->ToolbarPopupButton()->DisplayButtons();
    PopupHostHook = old;
    EXPECT_EQ(down, std::vector<bool>({true, false}));
    EXPECT_TRUE(f.buttons[4]->Down()) << "the source stays down";
}

TEST(OverflowTest, ThePopupFollowsTheBarsReadingOrderAndHintsAndTheCopiesTheirButtons)
{
    OverflowForm f;
    f.bar->SetBiDiMode(bdRightToLeft);
    f.bar->SetShowHint(true);
    f.buttons[4]->Tag = 7;
    f.buttons[4]->SetParentFont(false);
    f.buttons[4]->SetShowHint(false);
    f.bar->PositionControls();
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    auto old = PopupHostHook;
    TFcToolbar* popupBar = nullptr;
    std::vector<TFcPopupToolButton*> copies;
    PopupHostHook = [&](TWinControl* Content) {
        popupBar = dynamic_cast<TFcToolbar*>(Content->Controls(0));
        for (int i = 0; popupBar && i < popupBar->ControlCount(); ++i)
            if (auto* copy = dynamic_cast<TFcPopupToolButton*>(popupBar->Controls(i))) {
                copies.push_back(copy);
                EXPECT_GT(copy->Left(), popupBar->Margin()) << "laid out from the right like the bar";
            }
        if (!popupBar)
            return true;
        EXPECT_EQ(popupBar->BiDiMode(), bdRightToLeft);
        EXPECT_TRUE(popupBar->ShowHint());
        for (TFcPopupToolButton* copy : copies) {
            TFcToolButton* source = copy->MappedButton();
            EXPECT_EQ(copy->Tag, source->Tag) << copy->Caption().toStdString();
            EXPECT_EQ(copy->BiDiMode(), source->BiDiMode()) << copy->Caption().toStdString();
            EXPECT_EQ(copy->ParentBiDiMode(), source->ParentBiDiMode()) << copy->Caption().toStdString();
            EXPECT_EQ(copy->ParentFont(), source->ParentFont()) << copy->Caption().toStdString();
            EXPECT_EQ(copy->ShowHint(), source->ShowHint()) << copy->Caption().toStdString();
            EXPECT_EQ(copy->ParentShowHint(), source->ParentShowHint()) << copy->Caption().toStdString();
        }
        return true;
    };
    f.bar->ToolbarPopupButton()->DisplayButtons();
    PopupHostHook = old;
    ASSERT_NE(popupBar, nullptr);
    EXPECT_EQ(copies.size(), 2u);
}

TEST(OverflowTest, TheCopiesHintsPopUpAsTheirButtonsAndTheBarSay)
{
    OverflowForm f;
    f.bar->SetShowHint(false);
    f.buttons[4]->SetHint(QStringLiteral("Viides"));
    f.buttons[4]->SetShowHint(true);
    f.buttons[5]->SetHint(QStringLiteral("Kuudes"));
    f.form->Show();
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    EXPECT_EQ(realinput::RestOn(f.buttons[5]), QString()) << "the bar's hints are off";
    auto old = PopupHostHook;
    QStringList shown;
    PopupHostHook = [&](TWinControl* Content) {
        auto* bar = dynamic_cast<TFcToolbar*>(Content->Controls(0));
        for (int i = 0; bar && i < bar->ControlCount(); ++i)
            if (auto* copy = dynamic_cast<TFcPopupToolButton*>(bar->Controls(i)))
                shown << copy->Caption() + QLatin1Char('=') + realinput::RestOn(copy);
        return true;
    };
    f.bar->ToolbarPopupButton()->DisplayButtons();
    PopupHostHook = old;
    EXPECT_EQ(shown, QStringList({QStringLiteral("Nappi 5=Viides"), QStringLiteral("Nappi 6=")}))
        << "a copy with hints of its own shows them; one following the bar follows the popup's bar";
}

// A press outside the open overflow popup closes it and reaches nothing: the
// bar's own button under it is not clicked, and no copy is chosen.
TEST(OverflowTest, APressOutsideThePopupClosesItAndClicksNothing)
{
    OverflowForm f;
    f.form->Show();
    QApplication::setActiveWindow(f.form->Widget());
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    bool upBefore = false, upAfter = true;
    QTimer::singleShot(50, [&] {
        upBefore = QApplication::activePopupWidget() != nullptr;
        realinput::ClickMiddle(f.buttons[0]);
        QApplication::processEvents();
        upAfter = QApplication::activePopupWidget() != nullptr;
        while (QWidget* still = QApplication::activePopupWidget())
            still->hide();
    });
    realinput::ClickMiddle(f.bar->ToolbarPopupButton());
    QApplication::processEvents();
    EXPECT_TRUE(upBefore);
    EXPECT_FALSE(upAfter) << "the press closes the popup";
    EXPECT_EQ(f.clicked, 0) << "nothing was clicked";
}

// Under a real window system the popup holds the mouse: a press outside it
// reaches the popup, which closes, and the window system would hand that
// same press on to what lies under the pointer. The test runs itself again
// on a private X display and clicks with the pointer there.
TEST(OverflowTest, UnderAWindowSystemThePressThatClosesThePopupGoesNoFurther)
{
    if (!OnPrivateXDisplay()) {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        RunThisTestOnXDisplay();
        return;
    }
    OverflowForm f;
    f.form->SetBounds(100, 100, 300, 200);
    f.form->Show();
    // A loaded machine may take its time to bring the display's window up.
    if (!QTest::qWaitForWindowExposed(f.form->Widget()->windowHandle(), 30000))
        GTEST_SKIP() << "the window was not shown on the private display within 30 s";
    f.form->Widget()->activateWindow();
    QTest::qWait(300);
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    QWidget* under = f.buttons[0]->Widget();
    const QPoint target = under->mapToGlobal(QPoint(under->width() / 2, under->height() / 2));
    // A press handed on leaves the button pressed (its release came before
    // it), so the presses that reach it are counted, not its clicks.
    struct PressCount : QObject {
        int Presses = 0;
        bool eventFilter(QObject*, QEvent* E) override
        {
            Presses += E->type() == QEvent::MouseButtonPress;
            return false;
        }
    } presses;
    under->installEventFilter(&presses);
    QWidget* drop = f.bar->ToolbarPopupButton()->Widget();
    const QPoint opener = drop->mapToGlobal(QPoint(drop->width() / 2, drop->height() / 2));
    // Both presses with the pointer: one opens the popup, one outside closes it.
    bool upBefore = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { upBefore = upBefore || QApplication::activePopupWidget() != nullptr; });
    watch.start(20);
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(opener.x()), QString::number(opener.y()),
                             QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("2"),
                             QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                             QStringLiteral("click"), QStringLiteral("1")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    watch.stop();
    const bool closed = QApplication::activePopupWidget() == nullptr;
    while (QWidget* still = QApplication::activePopupWidget())
        still->hide();
    EXPECT_TRUE(upBefore);
    EXPECT_TRUE(closed) << "the press closes the popup";
    EXPECT_EQ(presses.Presses, 0) << "the press reached the button under the pointer";
    EXPECT_EQ(f.clicked, 0) << "nothing under the pointer was clicked";
    under->removeEventFilter(&presses);
}

TEST(CustomizeTest, RowsMovesAndVisibility)
{
    OverflowForm f;
    TFcFrmCustomizeToolbar dialog(nullptr);
    dialog.Toolbar = f.bar;
    dialog.CompOwner = f.form.get();
    dialog.UpdateControls(*f.bar->CustomizeCaptions(), false);
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Customize Toolbar"));
    ASSERT_EQ(dialog.LstControls->Count(), 7);
    EXPECT_EQ(dialog.LstControls->Strings(6), QStringLiteral("Spacer"));
    EXPECT_FALSE(dialog.BtnMoveUp->Enabled()) << "the first row cannot move up";
    EXPECT_TRUE(dialog.BtnMoveDown->Enabled());
    EXPECT_FALSE(dialog.CbxTextOptions->Visible());
    dialog.MoveDown();
    EXPECT_EQ(f.bar->ToolbarControls()->Items(1).Control, f.buttons[0]);
    EXPECT_EQ(f.buttons[0]->Left(), 4 + 72) << "the bar laid out again";
    dialog.LstControls->SetItemIndex(0);
    dialog.LstControls->ToggleCheckState();
    EXPECT_FALSE(f.buttons[1]->Visible()) << "unchecking hides the control";
    EXPECT_EQ(f.buttons[0]->Left(), 4) << "and the gap closes";
    dialog.LstControls->SetItemIndex(6);
    dialog.LstControls->Click();
    EXPECT_FALSE(dialog.BtnMoveDown->Enabled()) << "the last row cannot move down";
    // dragging the row of button 3 onto the first row
    dialog.Show();
    Application->ProcessMessages();
    DragRow(dialog, 2, 0);
    EXPECT_EQ(f.bar->ToolbarControls()->Items(0).Control, f.buttons[2]);
    EXPECT_EQ(dialog.LstControls->Strings(0), QStringLiteral("Nappi 3"));
    dialog.Hide();
    TFcCustomizeCaptions* captions = f.bar->CustomizeCaptions();
    EXPECT_EQ(captions->Close(), QStringLiteral("Close"));
    EXPECT_EQ(captions->SelectiveTextOnRight(), QStringLiteral("Selective text on right"));
    EXPECT_FALSE(captions->StoreCaptions());
    captions->SetTitle(QStringLiteral("Muokkaa työkaluriviä"));
    captions->SetMoveUp(QStringLiteral("Ylös"));
    EXPECT_TRUE(captions->StoreCaptions());
    EXPECT_EQ(captions->Caption(1), QStringLiteral("Muokkaa työkaluriviä"));
    dialog.UpdateControls(*captions, true);
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Muokkaa työkaluriviä"));
    EXPECT_EQ(dialog.BtnMoveUp->Caption(), QStringLiteral("Ylös"));
}

// A listed name whose control is not on the bar gets no row; the rows after
// it still check, move and draw their own controls, and the saved layout
// keeps what the operator did.
TEST(CustomizeTest, ANameWithoutAControlLeavesTheRowsOnTheirOwnControls)
{
    OverflowForm f;
    TFcToolbarControlList* listed = f.bar->ToolbarControls();
    listed->Move(listed->AddControlName(QStringLiteral("btnKassa")), 1);
    ASSERT_EQ(listed->Count(), 8);
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    ASSERT_EQ(dialog.LstControls->Count(), 7);
    EXPECT_EQ(dialog.LstControls->Strings(1), QStringLiteral("Nappi 2"));
    QWidget* list = dialog.LstControls->Widget();
    const auto checkBoxOf = [&](int Row) {
        const TRect r = dialog.LstControls->ItemRect(Row);
        return QPoint(r.Left + 6, r.Top + r.Height() / 2);
    };
    // the check mark of "Nappi 2" taken off
    QTest::mouseClick(list, Qt::LeftButton, {}, checkBoxOf(1));
    EXPECT_FALSE(f.buttons[1]->Visible());
    EXPECT_TRUE(f.buttons[0]->Visible());
    EXPECT_EQ(f.buttons[2]->Left(), 4 + 72) << "the bar closes the gap";
    // "Nappi 3" chosen and moved up a row
    const TRect third = dialog.LstControls->ItemRect(2);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(third.Left + 60, third.Top + 5));
    ASSERT_EQ(dialog.LstControls->ItemIndex(), 2);
    realinput::ClickMiddle(dialog.BtnMoveUp);
    EXPECT_EQ(dialog.LstControls->Strings(1), QStringLiteral("Nappi 3"));
    EXPECT_EQ(listed->Names(), (QStringList{"btn1", "btnKassa", "btn3", "btn2", "btn4", "btn5", "btn6", ""}));
    // the spacer's row dragged onto the first row
    const TRect last = dialog.LstControls->ItemRect(6), first = dialog.LstControls->ItemRect(0);
    const QPoint from(last.Left + 60, last.Top + 5), to(first.Left + 60, first.Top + 5);
    QTest::mousePress(list, Qt::LeftButton, {}, from);
    QTest::mouseMove(list, QPoint(from.x(), (from.y() + to.y()) / 2));
    QTest::mouseMove(list, to);
    QTest::mouseRelease(list, Qt::LeftButton, {}, to);
    EXPECT_EQ(listed->Items(0).Control, f.spacer);
    EXPECT_EQ(dialog.LstControls->Strings(0), QStringLiteral("Spacer"));
    // the rows after the move still draw their own controls' pictures
    GiveTheFirstButtonAGreenPicture(f);
    dialog.LstControls->Invalidate();
    EXPECT_EQ(PictureCellPixel(dialog, 1, 8, 8), clGreen) << "Nappi 1's image in its row";
    EXPECT_NE(PictureCellPixel(dialog, 2, 8, 8), clGreen);
    dialog.Hide();
    EXPECT_EQ(SavedLayout(f.bar), (QStringList{"", "btn1", "btnKassa", "btn3", "##btn2", "btn4", "btn5", "btn6"}));
}

namespace {

// A bar of more buttons than the dialog's list shows, so that it has to scroll.
struct LongBar {
    LongBar()
    {
        bar = new TFcToolbar(&form);
        bar->SetParent(&form);
        for (int i = 0; i < 19; ++i) {
            auto* b = new TFcToolButton(&form);
            b->SetParent(bar);
            b->SetCaption(QStringLiteral("Nappi %1").arg(i + 1));
            buttons.push_back(b);
        }
        form.AfterConstruction();
    }
    TForm form{nullptr};
    TFcToolbar* bar;
    std::vector<TFcToolButton*> buttons;
};

}  // namespace

TEST(CustomizeTest, DraggingARowScrollsAtTheEdgeAndDropsIt)
{
    LongBar f;
    TFcToolbar* bar = f.bar;
    const std::vector<TFcToolButton*>& buttons = f.buttons;
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, bar, &f.form);
    QWidget* list = dialog.LstControls->Widget();
    const TRect first = dialog.LstControls->ItemRect(0);
    const QPoint press(first.Left + 60, first.Top + 5);
    QTest::mousePress(list, Qt::LeftButton, {}, press);
    // held in the bottom band, the list scrolls down a row every 100 ms
    const QPoint edge(press.x(), dialog.LstControls->ClientHeight() - 4);
    QTest::mouseMove(list, QPoint(press.x(), press.y() + 30));
    EXPECT_FALSE(dialog.Timer1->Enabled()) << "no scrolling in the middle";
    QTest::mouseMove(list, edge);
    EXPECT_TRUE(dialog.Timer1->Enabled());
    QTest::qWait(450);
    EXPECT_GE(dialog.LstControls->TopIndex(), 2);
    // back in the middle the scrolling stops; the drop lands on the row under the pointer
    const QPoint middle(press.x(), dialog.LstControls->ClientHeight() / 2);
    QTest::mouseMove(list, middle);
    EXPECT_FALSE(dialog.Timer1->Enabled());
    const int target = dialog.LstControls->ItemAtPos(Point(middle.x(), middle.y()), true);
    ASSERT_GT(target, 0);
    QTest::mouseRelease(list, Qt::LeftButton, {}, middle);
    EXPECT_EQ(bar->ToolbarControls()->Items(target).Control, buttons[0]);
    EXPECT_EQ(dialog.LstControls->ItemIndex(), target);
    dialog.Hide();
}

// The list drags its rows as the list itself: its drag events hear the drag
// (calling code hooked in front of the dialog's handlers hears it too), a row
// dropped onto a row moves there and the bar saves the new order; a drop on
// the space below the rows, or another control dropped onto a row, is refused.
TEST(CustomizeTest, TheListTakesOnlyItsOwnRowsDroppedOntoARow)
{
    const QStringList unmoved{"btn1", "btn2", "btn3", "btn4", "btn5", "btn6", ""};
    const struct {
        const char* Name;
        bool FromPanel;     // else from row 3's text
        bool OntoFirstRow;  // else onto the space below the rows
        bool Taken;
        QStringList Saved;
    } cases[] = {
        {"row 3 onto row 1", false, true, true, {"btn3", "btn1", "btn2", "btn4", "btn5", "btn6", ""}},
        {"row 3 below the rows", false, false, false, unmoved},
        {"a panel onto row 1", true, true, false, unmoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OverflowForm f;
        TFcFrmCustomizeToolbar dialog(nullptr);
        auto* panel = new TPanel(&dialog);
        panel->SetParent(&dialog);
        panel->SetBounds(244, 160, 85, 40);
        panel->SetDragMode(dmAutomatic);
        ShowFor(dialog, f.bar, f.form.get());
        TFcCheckList* list = dialog.LstControls;
        EXPECT_EQ(list->DragMode(), dmAutomatic);
        ASSERT_TRUE(list->OnDragOver && list->OnDragDrop && list->OnEndDrag) << "the dialog's handlers are the list's events";
        TComponent* overSource = nullptr;
        bool accepted = false;
        int drops = 0, ends = 0;
        const TDragOverEvent over = list->OnDragOver;
        list->OnDragOver = [&, over](TComponent* Sender, TComponent* Source, int X, int Y, TDragState State, bool& Accept) {
            over(Sender, Source, X, Y, State, Accept);
            overSource = Source;
            if (State != dsDragLeave)
                accepted = Accept;
        };
        const TDragDropEvent drop = list->OnDragDrop;
        list->OnDragDrop = [&, drop](TComponent* Sender, TComponent* Source, int X, int Y) {
            ++drops;
            drop(Sender, Source, X, Y);
        };
        const TEndDragEvent end = list->OnEndDrag;
        list->OnEndDrag = [&, end](TComponent* Sender, TComponent* Target, int X, int Y) {
            ++ends;
            end(Sender, Target, X, Y);
        };
        const TRect first = list->ItemRect(0), third = list->ItemRect(2), last = list->ItemRect(list->Count() - 1);
        const QPoint onto = c.OntoFirstRow ? QPoint(first.Left + 60, first.Top + 5) : QPoint(60, last.Bottom + 20);
        if (c.FromPanel)
            realinput::DragOnto(panel, QPoint(40, 20), list, onto);
        else
            realinput::DragOnto(list, QPoint(third.Left + 60, third.Top + 5), list, onto);
        EXPECT_EQ(overSource, c.FromPanel ? static_cast<TComponent*>(panel) : list);
        EXPECT_EQ(accepted, c.Taken);
        EXPECT_EQ(drops, c.Taken ? 1 : 0);
        EXPECT_EQ(ends, c.FromPanel ? 0 : 1) << "the end is told to the dragged list";
        EXPECT_FALSE(list->Dragging());
        if (c.Taken) {
            EXPECT_EQ(list->Strings(0), QStringLiteral("Nappi 3"));
            EXPECT_EQ(list->ItemIndex(), 0);
            EXPECT_FALSE(dialog.BtnMoveUp->Enabled());
        }
        dialog.Hide();
        EXPECT_EQ(SavedLayout(f.bar), c.Saved);
    }
}

// The scrolling at the list's edge lasts while the dragged row is held there:
// it stops when the drag ends there (the row dropped on the row under the
// pointer) and when the pointer leaves the list.
TEST(CustomizeTest, TheScrollingStopsWhenTheDragEndsOrLeavesTheList)
{
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left the list" : "ended in the band");
        LongBar f;
        TFcFrmCustomizeToolbar dialog(nullptr);
        ShowFor(dialog, f.bar, &f.form);
        TFcCheckList* list = dialog.LstControls;
        QWidget* w = list->Widget();
        const TRect first = list->ItemRect(0);
        const QPoint press(first.Left + 60, first.Top + 5), edge(press.x(), list->ClientHeight() - 4);
        QTest::mousePress(w, Qt::LeftButton, {}, press);
        QTest::mouseMove(w, QPoint(press.x(), press.y() + 30));
        QTest::mouseMove(w, edge);
        ASSERT_TRUE(dialog.Timer1->Enabled());
        QTest::qWait(250);
        const QPoint at = leave ? QPoint(press.x(), list->Height() + 4) : edge;
        if (leave) {
            QTest::mouseMove(w, at);
            EXPECT_FALSE(dialog.Timer1->Enabled()) << "the pointer left the list";
        }
        const int target = list->ItemAtPos(Point(at.x(), at.y()), true);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        EXPECT_FALSE(dialog.Timer1->Enabled());
        if (leave)
            EXPECT_EQ(f.bar->ToolbarControls()->Items(0).Control, f.buttons[0]) << "nothing dropped";
        else {
            ASSERT_GT(target, 0);
            EXPECT_EQ(f.bar->ToolbarControls()->Items(target).Control, f.buttons[0]);
        }
        dialog.Hide();
    }
}

// Under the list's automatic drag a press and release on a row is still the
// list's own: on the check box it shows or hides the control, on the text (a
// double click too) it picks the row; a drag begun on a check box moves the
// row and toggles nothing, neither then nor at the next click.
TEST(CustomizeTest, ClicksOnTheRowsStillCheckAndPickUnderTheDrag)
{
    OverflowForm f;
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    TFcCheckList* list = dialog.LstControls;
    QWidget* w = list->Widget();
    const auto checkBoxOf = [&](int Row) {
        const TRect r = list->ItemRect(Row);
        return QPoint(r.Left + 6, r.Top + r.Height() / 2);
    };
    const auto textOf = [&](int Row) {
        const TRect r = list->ItemRect(Row);
        return QPoint(r.Left + 60, r.Top + 5);
    };
    QTest::mouseClick(w, Qt::LeftButton, {}, checkBoxOf(1));
    EXPECT_FALSE(f.buttons[1]->Visible());
    EXPECT_FALSE(list->GetItemChecked(1));
    QTest::mouseClick(w, Qt::LeftButton, {}, checkBoxOf(1));
    EXPECT_TRUE(f.buttons[1]->Visible());
    int doubles = 0;
    list->OnDblClick = [&](TComponent*) { ++doubles; };
    QTest::mouseDClick(w, Qt::LeftButton, {}, textOf(4));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_TRUE(dialog.BtnMoveUp->Enabled()) << "picking the row updated the move buttons";
    // row 4 dragged by its check box onto row 1
    realinput::DragOnto(list, checkBoxOf(3), list, textOf(0));
    EXPECT_EQ(f.bar->ToolbarControls()->Items(0).Control, f.buttons[3]);
    // a click on the text of the row where that drag began
    QTest::mouseClick(w, Qt::LeftButton, {}, textOf(3));
    EXPECT_EQ(list->ItemIndex(), 3);
    for (int row = 0; row < list->Count(); ++row)
        EXPECT_TRUE(list->GetItemChecked(row)) << row;
    for (TFcToolButton* b : f.buttons)
        EXPECT_TRUE(b->Visible()) << b->Name().toStdString();
    dialog.Hide();
}

TEST(CustomizeTest, RowsShowTheControlsPictures)
{
    OverflowForm f;
    GiveTheFirstButtonAGreenPicture(f);
    f.spacer->SetGrooved(true);
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    EXPECT_EQ(PictureCellPixel(dialog, 0, 8, 8), clGreen) << "the button's image";
    // the grooved spacer's picture: its sunken line in the middle of the cell
    EXPECT_EQ(PictureCellPixel(dialog, 6, 7, 8), ColorToRGB(clBtnShadow));
    dialog.Hide();
}

TEST(CustomizeTest, TheButtonsLightUpUnderTheMouseOnAPaleFace)
{
    TFcFrmCustomizeToolbar dialog(nullptr);
    for (TFcButton* b : {dialog.BtnClose, dialog.BtnMoveUp, dialog.BtnMoveDown}) {
        EXPECT_TRUE(b->HotTrack()) << b->Caption().toStdString();
        EXPECT_EQ(b->Color(), TColor(0xF0F4F4)) << b->Caption().toStdString();
    }
    EXPECT_EQ(dialog.BtnClose->ModalResult(), mrOk);
}

// A disabled tool button's row shows the button's image itself, not greyed.
TEST(CustomizeTest, ADisabledButtonsRowShowsItsImage)
{
    OverflowForm f;
    GiveTheFirstButtonAGreenPicture(f);
    f.buttons[0]->SetEnabled(false);
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    EXPECT_EQ(PictureCellPixel(dialog, 0, 8, 8), clGreen);
    dialog.Hide();
}

// Choosing "Show text labels" from the text option list with the mouse sets
// the bar's text options.
TEST(CustomizeTest, TheTextOptionChosenWithTheMouseIsTheBars)
{
    OverflowForm f;
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    QApplication::setActiveWindow(dialog.Widget());
    Application->ProcessMessages();
    ASSERT_TRUE(dialog.CbxTextOptions->Visible());
    const TFcToolbarTextOptions before = f.bar->TextOptions();
    const int row = before == ttoShowTextLabels ? 0 : 1;
    dialog.CbxTextOptions->SetDroppedDown(true);
    QAbstractItemView* list = static_cast<QComboBox*>(dialog.CbxTextOptions->Widget())->view();
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Application->ProcessMessages();
    EXPECT_EQ(f.bar->TextOptions(), row == 1 ? ttoShowTextLabels : ttoNoTextLabels);
    dialog.Hide();
}

// The text options chosen by keys alone: an arrow in the closed box, or the
// list opened with Alt+Down, an arrow and Enter; each choice is the bar's,
// and a Backspace afterwards chooses nothing.
TEST(CustomizeTest, TheTextOptionChosenByKeysIsTheBars)
{
    OverflowForm f;
    f.bar->SetTextOptions(ttoNoTextLabels);
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    QApplication::setActiveWindow(dialog.Widget());
    Application->ProcessMessages();
    ASSERT_TRUE(TabTo(dialog, dialog.CbxTextOptions));
    realinput::Key(&dialog, Qt::Key_Down);
    Application->ProcessMessages();
    EXPECT_EQ(f.bar->TextOptions(), ttoShowTextLabels);
    realinput::Key(&dialog, Qt::Key_Down, Qt::AltModifier);
    Application->ProcessMessages();
    ASSERT_TRUE(dialog.CbxTextOptions->DroppedDown());
    QWidget* list = static_cast<QComboBox*>(dialog.CbxTextOptions->Widget())->view();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    Application->ProcessMessages();
    EXPECT_FALSE(dialog.CbxTextOptions->DroppedDown());
    EXPECT_EQ(f.bar->TextOptions(), ttoSelectiveTextOnRight);
    EXPECT_TRUE(dialog.Visible()) << "Enter in the list only chose";

    // Backspace with nothing typed is refused: the option shown and the
    // bar's stay as chosen, and nothing is clicked
    int clicks = 0;
    const auto chosen = dialog.CbxTextOptions->OnClick;
    dialog.CbxTextOptions->OnClick = [&](TComponent* Sender) {
        ++clicks;
        chosen(Sender);
    };
    realinput::Key(&dialog, Qt::Key_Backspace);
    Application->ProcessMessages();
    EXPECT_EQ(dialog.CbxTextOptions->ItemIndex(), 2);
    EXPECT_EQ(f.bar->TextOptions(), ttoSelectiveTextOnRight);
    EXPECT_EQ(clicks, 0);
    dialog.CbxTextOptions->OnClick = chosen;
    dialog.Hide();
}

// A popup copy made by calling code takes its button's look and maps to it.
TEST(OverflowTest, AnAssignedCopyMapsToItsButton)
{
    OverflowForm f;
    f.buttons[2]->SetHint(QStringLiteral("Kolmas"));
    TFcPopupToolButton copy(nullptr);
    copy.Assign(f.buttons[2]);
    EXPECT_EQ(copy.Caption(), QStringLiteral("Nappi 3"));
    EXPECT_EQ(copy.Hint(), QStringLiteral("Kolmas"));
    EXPECT_EQ(copy.MappedButton(), f.buttons[2]);
}


// Tab goes from the list to "Close", the move button that can act, the text
// options and round to the list.
TEST(CustomizeTest, TabGoesThroughTheDialogInReadingOrder)
{
    OverflowForm f;
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    QApplication::setActiveWindow(dialog.Widget());
    dialog.LstControls->SetFocus();
    Application->ProcessMessages();
    const std::vector<TWinControl*> order{dialog.LstControls, dialog.BtnClose, dialog.BtnMoveDown, dialog.CbxTextOptions,
                                          dialog.LstControls};
    std::vector<TWinControl*> seen{dialog.LstControls};
    for (size_t i = 1; i < order.size(); ++i) {
        realinput::Key(&dialog, Qt::Key_Tab);
        for (TWinControl* c : order)
            if (c->Focused()) {
                seen.push_back(c);
                break;
            }
    }
    EXPECT_EQ(seen, order) << "Move Up is disabled on the first row";
    dialog.Hide();
}

// Each way out of the customize dialog as the operator takes it, after a row
// was hidden with Space and moved with the mouse: the bar keeps both, as
// every change acts at once; the close box, "Close" clicked or reached by
// Tab and pressed with Space or Enter close it; Escape and Enter in the list
// (the dialog has neither a cancel nor a default button) leave it open.
TEST(CustomizeTest, EveryWayOutKeepsWhatTheOperatorDid)
{
    using Way = std::function<void(TFcFrmCustomizeToolbar&)>;
    const struct {
        const char* Name;
        Way Leave;
        bool OpenAfter;
    } cases[] = {
        {"close box", [](TFcFrmCustomizeToolbar& D) { D.Widget()->window()->windowHandle()->close(); }, false},
        {"Close clicked", [](TFcFrmCustomizeToolbar& D) { realinput::ClickMiddle(D.BtnClose); }, false},
        {"Tab to Close, Space",
         [](TFcFrmCustomizeToolbar& D) {
             ASSERT_TRUE(TabTo(D, D.BtnClose));
             realinput::Key(&D, Qt::Key_Space);
         },
         false},
        {"Tab to Close, Enter",
         [](TFcFrmCustomizeToolbar& D) {
             ASSERT_TRUE(TabTo(D, D.BtnClose));
             realinput::Key(&D, Qt::Key_Return);
         },
         false},
        {"Escape", [](TFcFrmCustomizeToolbar& D) { realinput::Key(&D, Qt::Key_Escape); }, true},
        {"Enter in the list", [](TFcFrmCustomizeToolbar& D) { realinput::Key(&D, Qt::Key_Return); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OverflowForm f;
        bool openAfter = false, driven = false;
        const TModalHook previous = SetModalHook([&](TCustomForm* F) {
            auto* d = dynamic_cast<TFcFrmCustomizeToolbar*>(F);
            if (!d)
                return int(mrCancel);
            driven = true;
            Application->ProcessMessages();
            TFcCheckList* list = d->LstControls;
            const TRect second = list->ItemRect(1);
            // the second row picked and hidden by Space, then the fourth
            // dragged onto the first row
            QTest::mouseClick(list->Widget(), Qt::LeftButton, {}, QPoint(second.Left + 60, second.Top + 5));
            realinput::Key(d, Qt::Key_Space);
            DragRow(*d, 3, 0);
            c.Leave(*d);
            Application->ProcessMessages();
            openAfter = d->Visible();
            return int(mrCancel);
        });
        f.bar->Customize(true);
        SetModalHook(previous);
        EXPECT_TRUE(driven);
        EXPECT_EQ(openAfter, c.OpenAfter);
        EXPECT_FALSE(f.buttons[1]->Visible()) << "Space hid the second button";
        EXPECT_EQ(f.bar->ToolbarControls()->Items(0).Control, f.buttons[3]) << "the fourth button moved first";
        EXPECT_EQ(SavedLayout(f.bar).mid(0, 3),
                  (QStringList{QStringLiteral("btn4"), QStringLiteral("btn1"), QStringLiteral("##btn2")}));
    }
}

// The list's keys: the arrows, Home and End pick a row and the move buttons
// follow it; Space shows or hides the picked row's control; Ctrl+... nothing
// else. A double-click on a row's text picks it and toggles nothing.
TEST(CustomizeTest, TheListsKeysPickRowsAndSpaceShowsOrHides)
{
    OverflowForm f;
    TFcFrmCustomizeToolbar dialog(nullptr);
    ShowFor(dialog, f.bar, f.form.get());
    QApplication::setActiveWindow(dialog.Widget());
    TFcCheckList* list = dialog.LstControls;
    list->SetFocus();
    Application->ProcessMessages();
    const int last = list->Count() - 1;
    const struct {
        Qt::Key Key;
        int Row;
    } steps[] = {{Qt::Key_End, last}, {Qt::Key_Up, last - 1}, {Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, last}};
    for (const auto& s : steps) {
        realinput::Key(&dialog, s.Key);
        EXPECT_EQ(list->ItemIndex(), s.Row) << s.Key;
        EXPECT_EQ(dialog.BtnMoveUp->Enabled(), s.Row > 0) << s.Key;
        EXPECT_EQ(dialog.BtnMoveDown->Enabled(), s.Row < last) << s.Key;
    }
    realinput::Key(&dialog, Qt::Key_Home);
    realinput::Key(&dialog, Qt::Key_Down);
    realinput::Key(&dialog, Qt::Key_Space);
    EXPECT_FALSE(f.buttons[1]->Visible());
    EXPECT_FALSE(list->GetItemChecked(1));
    realinput::Key(&dialog, Qt::Key_Space);
    EXPECT_TRUE(f.buttons[1]->Visible());
    const TRect r = list->ItemRect(2);
    QTest::mouseDClick(list->Widget(), Qt::LeftButton, {}, QPoint(r.Left + 60, r.Top + 5));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(f.buttons[2]->Visible()) << "a double-click toggles nothing";
    for (int row = 0; row < list->Count(); ++row)
        EXPECT_EQ(f.bar->ToolbarControls()->Items(row).Control, row < 6 ? static_cast<TControl*>(f.buttons[size_t(row)]) : f.spacer)
            << "nothing moved";
    dialog.Hide();
}

// On a desktop with a window manager: Alt+F4 and a click on the close box of
// the window's frame close the customize dialog; the row hidden before with
// Space stays hidden on the bar.
TEST(CustomizeTest, AltF4AndTheCloseBoxOnTheDesktopClose)
{
    if (RanOnXDisplayWithInput())
        return;
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    for (const char* keys : {"alt+F4", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(keys ? keys : "close box");
        OverflowForm f;
        f.form->Show();
        bool sent = false, gone = false;
        QTimer::singleShot(0, [&] {
            TFcFrmCustomizeToolbar* dialog = nullptr;
            for (int i = 0; i < Screen->FormCount() && !dialog; ++i)
                dialog = dynamic_cast<TFcFrmCustomizeToolbar*>(Screen->Forms(i));
            if (!dialog)
                return;
            QWidget* window = dialog->Widget()->window();
            if (QTest::qWaitForWindowActive(window->windowHandle(), 10000) &&
                !input.WaitFocused(dialog->Caption(), QString(), 5000).isEmpty()) {
                dialog->LstControls->SetFocus();
                QApplication::processEvents();
                if (input.Keys(QStringLiteral("Down space")))
                    (void)QTest::qWaitFor([&] { return !f.buttons[1]->Visible(); }, 3000);
                if (keys) {
                    sent = input.Keys(QString::fromLatin1(keys));
                } else {
                    (void)QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 3000);
                    QTest::qWait(300);
                    const QRect frame = window->frameGeometry();
                    const int bar = window->geometry().top() - frame.top();
                    sent = input.Click(QPoint(frame.right() - bar / 2, frame.top() + bar / 2));
                }
                gone = QTest::qWaitFor([&] { return !window->isVisible(); }, 5000);
            }
            if (!gone)
                dialog->Close();  // the test goes on
        });
        f.bar->Customize(true);
        EXPECT_TRUE(sent) << input.LastError().toStdString();
        EXPECT_TRUE(gone) << "the dialog stayed open";
        EXPECT_FALSE(f.buttons[1]->Visible()) << "Space hid the second button";
        f.form->Hide();
    }
}
