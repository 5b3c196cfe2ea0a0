// Tool buttons: groups, the drop-down menu and its reopen guard, settings
// taken from the tool bar, the image and caption layout arithmetic, and the drop-down part
// worked with the real mouse.
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbarButton.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Themes.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <malloc.h>
#include <functional>
#include <memory>

namespace {

struct ButtonForm {
    ButtonForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 200);
        bar = new TFcToolbar(form.get());
        bar->SetParent(form.get());
        for (auto*& b : buttons) {
            b = new TFcToolButton(form.get());
            b->SetParent(bar);
        }
        form->AfterConstruction();
    }
    void Press(TFcToolButton* B, int X = 3)
    {
        B->MouseDown(mbLeft, ssLeft, X, 3);
        B->MouseUp(mbLeft, 0, X, 3);
    }
    std::unique_ptr<TForm> form;
    TFcToolbar* bar;
    TFcToolButton* buttons[2];
};

}  // namespace

TEST(ToolButtonTest, GroupedButtons)
{
    ButtonForm f;
    int clicks = 0;
    for (auto* b : f.buttons) {
        b->SetGroupIndex(1);
        b->OnClick = [&](TComponent*) { ++clicks; };
    }
    f.Press(f.buttons[0]);
    EXPECT_TRUE(f.buttons[0]->Down());
    EXPECT_EQ(clicks, 1);
    f.Press(f.buttons[0]);
    EXPECT_TRUE(f.buttons[0]->Down()) << "a down button without AllowAllUp stays down";
    EXPECT_EQ(clicks, 1) << "and fires no click";
    f.Press(f.buttons[1]);
    EXPECT_TRUE(f.buttons[1]->Down());
    EXPECT_FALSE(f.buttons[0]->Down()) << "the other one went up";
    f.buttons[1]->SetAllowAllUp(true);
    EXPECT_TRUE(f.buttons[0]->AllowAllUp()) << "the group shares AllowAllUp";
    f.Press(f.buttons[1]);
    EXPECT_FALSE(f.buttons[1]->Down());
}

TEST(ToolButtonTest, DropDownMenuAndItsReopenGuard)
{
    ButtonForm f;
    TPopupMenu menu(nullptr);
    int popups = 0, clicks = 0;
    auto old = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = [&](TPopupMenu*) { ++popups; };
    TFcToolButton* b = f.buttons[0];
    b->SetUseToolbarButtonSize(false);
    b->SetBounds(0, 0, 40, 25);
    b->SetToolStyle(tsDropDown);
    EXPECT_EQ(b->Width(), 54);
    b->SetDropDownMenu(&menu);
    b->OnClick = [&](TComponent*) { ++clicks; };
    f.Press(b, 5);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(clicks, 1) << "the left part clicks";
    f.Press(b, 50);
    EXPECT_EQ(popups, 1) << "the arrow part opens the menu";
    EXPECT_EQ(clicks, 1);
    f.Press(b, 50);
    EXPECT_EQ(popups, 1) << "the press that closed the menu does not reopen it";
    b->OnClick = nullptr;
    b->SetDropDownMenu(&menu);
    f.Press(b, 5);
    EXPECT_EQ(popups, 2) << "without a click handler any press opens it";
    b->SetToolStyle(tsButton);
    EXPECT_EQ(b->Width(), 40) << "back to the width it had";
    TPopupMenu::PopupHook = old;
    b->SetDropDownMenu(nullptr);
}

TEST(ToolButtonTest, FollowsTheToolbarUntilSetItself)
{
    ButtonForm f;
    TFcToolButton* b = f.buttons[0];
    b->SetCaption(QStringLiteral("Uusi"));
    f.bar->SetShowButtonCaptions(true);
    EXPECT_TRUE(b->ShowCaption());
    f.bar->SetButtonWidth(60);
    f.bar->SetButtonHeight(40);
    EXPECT_EQ(b->Width(), 60);
    EXPECT_EQ(b->Height(), 40);
    f.bar->SetVisualStyle(vsGradient);
    EXPECT_EQ(b->VisualStyle(), vsGradient);
    b->SetShowCaption(false);
    f.bar->SetShowButtonCaptions(false);
    f.bar->SetShowButtonCaptions(true);
    EXPECT_FALSE(b->ShowCaption()) << "its own setting wins";
}

TEST(ToolButtonTest, ImageAndCaptionLayout)
{
    ButtonForm f;
    TImageList images(nullptr);
    images.SetSize(32, 32);
    TBitmap pic(32, 32);
    images.Add(&pic);
    TFcToolButton* b = f.buttons[0];
    b->SetImages(&images);
    b->SetImageIndex(0);
    b->SetUseToolbarButtonSize(false);
    b->SetBounds(0, 0, 72, 50);
    b->SetLayout(blGlyphTop);
    b->SetShowCaption(true);
    b->SetVisualStyle(vsGradient);
    b->Font()->SetName(QStringLiteral("Segoe UI"));
    b->Font()->SetHeight(-16);
    b->SetCaption(QStringLiteral("Uusi"));
    TRect image, caption;
    b->GetImageAndCaptionRects(image, caption);
    const int th = caption.Height();
    EXPECT_EQ(image.Top, 2 + (46 - 4 - 32 - th) / 2) << "truncating division";
    EXPECT_EQ(caption.Top, image.Top + 32 + 4);
    if (th == 19) {
        EXPECT_EQ(image.Top, -2);
    }
    EXPECT_EQ(image.Left, 2 + (68 - 32) / 2);

    b->SetShowCaption(false);
    b->SetAlignment(taLeftJustify);
    b->GetImageAndCaptionRects(image, caption);
    EXPECT_EQ(image.Left, 4) << "the block starts Spacing from the left edge";
    EXPECT_EQ(image.Top, 2 + (46 - 32) / 2);
    b->SetAlignment(taCenter);
    b->SetVisualStyle(vsClassic);
    b->MouseDown(mbLeft, ssLeft, 3, 3);
    b->GetImageAndCaptionRects(image, caption);
    EXPECT_EQ(image.TopLeft(), Point(2 + 18 + 1, 2 + 7 + 1)) << "classic: pressed moves right and down";
    b->SetVisualStyle(vsWinXP);
    b->GetImageAndCaptionRects(image, caption);
    EXPECT_EQ(image.TopLeft(), Point(2 + 18 + 1, 2 + 7)) << "visual style: right only";
    b->MouseUp(mbLeft, 0, 3, 3);
    b->SetImages(nullptr);
}

TEST(ToolbarButtonTest, HotGlyphHiddenCaptionActionAndAccelerator)
{
    ButtonForm f;
    auto* b = new TFcToolbarButton(f.form.get());
    b->SetParent(f.bar);
    b->SetCaption(QStringLiteral("&Tulosta"));
    EXPECT_TRUE(b->Flat());
    TBitmap plain(16, 16), hot(32, 16);
    plain.Canvas()->Brush()->SetColor(clGreen);
    plain.Canvas()->FillRect(Rect(0, 0, 16, 16));
    hot.Canvas()->Brush()->SetColor(clRed);
    hot.Canvas()->FillRect(Rect(0, 0, 32, 16));
    b->SetGlyph(&plain);
    b->SetHotGlyph(&hot);
    EXPECT_TRUE(b->UseHotGlyph);
    EXPECT_EQ(b->HotNumGlyphs(), 2) << "a strip of two square cells";
    // under the mouse the hot glyph shows, and the plain one comes back
    static_cast<TControl*>(b)->MouseEnter();
    EXPECT_EQ(b->Glyph()->Pixel(1, 1), clRed);
    static_cast<TControl*>(b)->MouseLeave();
    EXPECT_EQ(b->Glyph()->Pixel(1, 1), clGreen);
    // a hidden caption is kept and comes back
    b->SetShowCaption(false);
    EXPECT_TRUE(b->Caption().isEmpty());
    b->SetCaption(QStringLiteral("&Esikatselu"));
    EXPECT_TRUE(b->Caption().isEmpty());
    b->SetShowCaption(true);
    EXPECT_EQ(b->Caption(), QStringLiteral("&Esikatselu"));
    // the action's caption is left alone with IgnoreActionCaption
    auto* action = new TAction(f.form.get());
    action->SetCaption(QStringLiteral("Toiminto"));
    b->IgnoreActionCaption = true;
    b->SetAction(action);
    EXPECT_EQ(b->Caption(), QStringLiteral("&Esikatselu"));
    // the bar's text options size it directly
    f.bar->UpdateButtonSize(70, 44, false);
    EXPECT_EQ(b->Width(), 70);
    EXPECT_EQ(b->Height(), 44);
    EXPECT_TRUE(b->Caption().isEmpty()) << "captions off";
    f.bar->UpdateButtonSize(70, 44, true);
    EXPECT_EQ(b->Layout(), blGlyphTop);
    // the accelerator: a grouped button goes down, then clicks
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    b->SetGroupIndex(3);
    f.form->Show();
    EXPECT_TRUE(b->DialogChar('E', ssAlt));
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->DialogChar('Q', ssAlt));
}

TEST(ToolButtonTest, FollowsItsImageListAndHandsItsStateToAnAction)
{
    ButtonForm f;
    TFcToolButton* b = f.buttons[0];
    auto* images = new TImageList(nullptr);
    images->SetSize(16, 16);
    b->SetImages(images);
    EXPECT_TRUE(b->UseToolbarButtonSize());
    images->SetSize(40, 30);  // a change of the list: the button grows to hold its pictures
    EXPECT_GE(b->Width(), 40);
    EXPECT_GE(b->Height(), 30);
    EXPECT_FALSE(b->UseToolbarButtonSize()) << "grown, it keeps a size of its own";
    delete images;
    EXPECT_EQ(b->Images(), nullptr);
    // assigning the button to an action
    TAction action(nullptr);
    b->SetCaption(QStringLiteral("Tulosta"));
    b->SetGroupIndex(1);
    b->SetDown(true);
    b->SetImageIndex(3);
    b->AssignTo(&action);
    EXPECT_TRUE(action.Checked());
    EXPECT_EQ(action.ImageIndex(), 3);
    EXPECT_EQ(action.Caption(), QStringLiteral("Tulosta"));
}

namespace {

// A split drop-down button with a one-item menu, shown on a form; the menu's
// opening only counts (and leaves the mouse where the test wants it).
struct SplitForm {
    SplitForm()
    {
        form->SetBounds(0, 0, 400, 300);
        split = new TFcToolButton(form.get());
        split->SetParent(form.get());
        split->SetBounds(150, 10, 60, 40);
        auto* menu = new TPopupMenu(form.get());
        menu->Items()->Add(new TMenuItem(menu));
        split->SetDropDownMenu(menu);
        split->SetToolStyle(tsDropDown);
        split->OnClick = [this](TComponent*) { ++clicks; };
        oldHook = TPopupMenu::PopupHook;
        TPopupMenu::PopupHook = [this](TPopupMenu*) {
            ++drops;
            QCursor::setPos(split->Widget()->mapToGlobal(Arrow()));
            if (OnDrop)
                OnDrop();
        };
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    ~SplitForm() { TPopupMenu::PopupHook = oldHook; }
    QPoint Arrow() const { return QPoint(split->Width() - 5, split->Height() / 2); }
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcToolButton* split;
    int clicks = 0, drops = 0;
    std::function<void()> OnDrop;
    std::function<void(TPopupMenu*)> oldHook;
};

}  // namespace

// The second press of a double click on the arrow, coming after the menu that
// the first press opened has closed, is an ordinary press: it opens no menu
// again (and, being the press that belongs to the closed menu, clicks nothing).
TEST(ToolButtonTest, TheSecondPressOfADoubleClickOnTheArrowOpensNoMenu)
{
    SplitForm f;
    realinput::Click(f.split, f.Arrow());
    ASSERT_EQ(f.drops, 1);
    QTest::qWait(150);
    QWidget* w = f.split->Widget();
    const QPoint at = f.Arrow();
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
    EXPECT_EQ(f.drops, 1);
    EXPECT_EQ(f.clicks, 0);
}

// A flat split button under the visual style: while its menu is open the
// arrow part shows pressed and the body keeps its hot look.
TEST(ToolButtonTest, AFlatSplitButtonsBodyStaysHotWhileItsMenuIsOpen)
{
    SplitForm f;
    ASSERT_TRUE(ThemeServicesEnabled());
    ASSERT_TRUE(f.split->Flat());
    QWidget* w = f.split->Widget();
    QEnterEvent enter(f.Arrow(), w->mapTo(w->window(), f.Arrow()), w->mapToGlobal(f.Arrow()));
    QApplication::sendEvent(w, &enter);
    const QImage hot = w->grab().toImage();
    QImage open;
    f.OnDrop = [&] { open = w->grab().toImage(); };
    realinput::Click(f.split, f.Arrow());
    ASSERT_EQ(f.drops, 1);
    const QRect body(0, 0, f.split->Width() - 14, f.split->Height());
    const QRect arrow(f.split->Width() - 14, 0, 14, f.split->Height());
    ASSERT_FALSE(open.isNull());
    ASSERT_EQ(open.size(), hot.size());
    EXPECT_EQ(open.copy(body), hot.copy(body)) << "the body as when hot";
    EXPECT_NE(open.copy(arrow), hot.copy(arrow)) << "the arrow part pressed";
}

// A button freed by the item chosen from its drop-down menu (a window that
// closes itself from there) is touched no more once the menu has closed.
// Freed memory is filled, so that a button read after its end fails at once.
TEST(ToolButtonTest, AButtonFreedByItsMenusItemIsLeftAlone)
{
    SplitForm f;
    TPopupMenu::PopupHook = nullptr;  // the real menu
    TMenuItem* item = f.split->DropDownMenu()->Items()->Items(0);
    item->SetCaption(QStringLiteral("Sulje"));
    bool chosen = false;
    item->OnClick = [&](TComponent*) {
        chosen = true;
        delete f.split;
        f.split = nullptr;
    };
    const QPoint arrow = f.Arrow();
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
            pick.stop();
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    pick.start(5);
    mallopt(M_PERTURB, 0xA5);
    realinput::Click(f.split, arrow);
    mallopt(M_PERTURB, 0);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(f.split, nullptr);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A tool button is transparent until told otherwise; then its face is
// filled with its colour.
TEST(ToolButtonTest, AButtonMadeOpaqueFillsItsFaceWithItsColour)
{
    ButtonForm f;
    TFcToolButton* b = f.buttons[0];
    b->SetBounds(0, 0, 40, 30);
    b->SetColor(clRed);
    EXPECT_TRUE(b->Transparent());
    TBitmap shot;
    b->PaintTo(&shot);
    EXPECT_NE(shot.Pixel(20, 15), clRed);
    b->SetTransparent(false);
    EXPECT_FALSE(b->Transparent());
    b->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(20, 15), clRed);
}

// A drop-down menu opens under the button by its alignment: its left edge at
// the button's left, its right edge at the button's right, or its middle
// under the button's middle; the width the button measures a menu with is the
// widest caption in the menu font and 56 more.
TEST(ToolButtonTest, TheDropDownMenuOpensByItsAlignment)
{
    SplitForm f;
    TPopupMenu::PopupHook = nullptr;  // the real menu
    TPopupMenu* menu = f.split->DropDownMenu();
    menu->Items()->Items(0)->SetCaption(QStringLiteral("Tulosta tuloslista"));
    menu->Items()->Add(new TMenuItem(menu));
    menu->Items()->Items(1)->SetCaption(QStringLiteral("Vie"));
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(*Screen->MenuFont());
    EXPECT_EQ(GetMenuWidth(f.split, menu), measure.Canvas()->TextWidth(QStringLiteral("Tulosta tuloslista")) + 56);

    QWidget* w = f.split->Widget();
    const struct {
        TPopupAlignment alignment;
        int expected;  // the button's x that the menu's part stands at
        bool byRight, byMiddle;
        const char* what;
    } cases[] = {
        {paLeft, 0, false, false, "left edge under the left edge"},
        {paRight, f.split->Width(), true, false, "right edge under the right edge"},
        {paCenter, f.split->Width() / 2, false, true, "middle under the middle"},
    };
    for (const auto& c : cases) {
        menu->Alignment = c.alignment;
        QRect shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
                shown = popup->geometry();
                popup->close();
            }
        });
        watch.start(5);
        realinput::Click(f.split, f.Arrow());
        watch.stop();
        ASSERT_TRUE(shown.isValid()) << c.what;
        const int x = w->mapToGlobal(QPoint(c.expected, 0)).x();
        const int at = c.byRight ? shown.x() + shown.width() : c.byMiddle ? shown.x() + shown.width() / 2 : shown.x();
        EXPECT_NEAR(at, x, 1) << c.what;
        EXPECT_EQ(shown.y(), w->mapToGlobal(QPoint(0, f.split->Height())).y()) << c.what;
        QTest::qWait(150);  // past the guard against the press that closed the menu
    }
}
