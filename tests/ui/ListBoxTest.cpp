// Self-painted list boxes: items and selection, owner drawing, scrolling,
// and the check list box driven by real mouse and key events.
#include "platform/ui/CheckLst.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListBoxes.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Sends a left-button press, or a double-click when Double is set, and then a release at the same
// widget-local point. Both events go through sendEvent, so the list has handled them before Press
// returns. The press carries LeftButton as the held button and the release carries none.
void Press(TControl* C, int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier, bool Double = false)
{
    QWidget* w = C->Widget();
    const QPointF p(X, Y);
    QMouseEvent down(Double ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                     Qt::LeftButton, Mods);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Mods);
    QApplication::sendEvent(w, &up);
}

// Sends only a key press, with no release. Text carries the typed character, such as " " for
// Space, which the check list's Space toggling is given.
void Key(TControl* C, int QtKey, const QString& Text = QString())
{
    QKeyEvent e(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
    QApplication::sendEvent(C->Widget(), &e);
}

// Each test gets a fresh 300x300 form, and TearDown deletes it. Make places a list at 10,10, 150
// pixels wide. The default height of 82 leaves 80 pixels inside the one-pixel border.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 300);
    }
    void TearDown() override { delete Form; }
    template <class T>
    T* Make(int Height = 82)
    {
        auto* l = new T(Form);
        l->SetParent(Form);
        l->SetBounds(10, 10, 150, Height);
        return l;
    }
    TForm* Form = nullptr;
};

// Turning Sorted on reorders the existing items, and each object pointer moves with its string. A
// later AddItem returns its sorted slot: Kemi lands between Espoo and Oulu, at 1.
TEST_F(ListBoxTest, ItemsKeepTheirObjectsAndSortedListsInsertInOrder)
{
    auto* l = Make<TListBox>();
    int a = 1, b = 2;
    l->AddItem(QStringLiteral("Oulu"), &a);
    l->AddItem(QStringLiteral("Espoo"), &b);
    l->SetSorted(true);
    EXPECT_EQ(l->Items(), (QStringList{QStringLiteral("Espoo"), QStringLiteral("Oulu")}));
    EXPECT_EQ(l->Objects(0), &b);
    EXPECT_EQ(l->AddItem(QStringLiteral("Kemi")), 1);
    // Oulu is selected at 2; deleting item 0 must shift the selection down to 1. Deleting the
    // selected item itself then leaves no selection.
    l->SetItemIndex(2);
    l->DeleteItem(0);
    EXPECT_EQ(l->ItemIndex(), 1);
    EXPECT_EQ(l->Strings(1), QStringLiteral("Oulu"));
    l->DeleteItem(1);
    EXPECT_EQ(l->ItemIndex(), -1);
    EXPECT_EQ(l->IndexOf(QStringLiteral("Kemi")), 0);
}

TEST_F(ListBoxTest, StandardItemsDrawSelectionInHighlightColour)
{
    auto* l = Make<TListBox>();
    l->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    l->SetItemIndex(1);
    const int h = l->ItemHeight();
    EXPECT_GT(h, 8);
    // Item 1 starts below the one-pixel border and one item height: top 1+h, bottom 1+2h. It runs
    // from x 1 to 149, inside the 150-pixel frame.
    EXPECT_EQ(l->ItemRect(1), Rect(1, 1 + h, 149, 1 + 2 * h));
    TBitmap bmp;
    l->PaintTo(&bmp);
    EXPECT_EQ(bmp.Pixel(140, 1 + h + h / 2), 0xD77800);  // clHighlight
    EXPECT_EQ(bmp.Pixel(140, 1 + h / 2), 0xFFFFFF);
    EXPECT_EQ(bmp.Pixel(0, 40), 0x7A7A7A);  // the border
}

// A list box is framed unless BorderStyle says bsNone: then its items reach
// its edges and no frame is drawn; the scroll bar moves out to the edge too.
TEST_F(ListBoxTest, BorderStyleSingleFramesTheListAndNoneLeavesTheFrameOut)
{
    auto* l = Make<TListBox>();
    for (int i = 0; i < 20; ++i)
        l->AddItem(QStringLiteral("Rivi %1").arg(i));
    l->SetItemIndex(0);
    const int h = l->ItemHeight();
    auto* bar = l->Widget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    // The points are the left, right, top and bottom edges (82 high, so row 81) and the left edge
    // beside item 0. Item 0 is selected, so without a frame that last pixel shows the highlight
    // colour. That is why the unframed check accepts 0xD77800 as well as white.
    const std::vector<std::pair<int, int>> edges = {{0, 40}, {149, 40}, {75, 0}, {75, 81}, {0, h / 2}};
    struct Case {
        TBorderStyle Style;
        bool Framed;
    };
    EXPECT_EQ(l->BorderStyle(), bsSingle) << "the default";
    // Single is tried again after None, so the frame must come back once it has been removed.
    for (const Case& c : {Case{bsSingle, true}, Case{bsNone, false}, Case{bsSingle, true}}) {
        l->SetBorderStyle(c.Style);
        TBitmap bmp;
        l->PaintTo(&bmp);
        for (const auto& [x, y] : edges) {
            // without a frame the scroll bar reaches the right edge itself
            if (!c.Framed && !bar->isHidden() && bar->geometry().contains(x, y))
                continue;
            const TColor pixel = bmp.Pixel(x, y);
            if (c.Framed)
                EXPECT_TRUE(pixel != 0xFFFFFF && pixel != 0xD77800) << "frame at " << x << "," << y;
            else
                EXPECT_TRUE(pixel == 0xFFFFFF || pixel == 0xD77800) << "no frame at " << x << "," << y;
        }
        // The frame shifts both item 0 and the scroll bar in by one pixel. Without it, both sit at
        // the control's edge: the bar's right is 149 and its top is 0.
        const int frame = c.Framed ? 1 : 0;
        EXPECT_EQ(l->ItemRect(0).Left, frame);
        EXPECT_EQ(l->ItemRect(0).Top, frame);
        EXPECT_EQ(bar->geometry().right(), 149 - frame);
        EXPECT_EQ(bar->geometry().top(), frame);
    }
}

TEST_F(ListBoxTest, OwnerDrawVariableMeasuresAndDrawsEachItem)
{
    auto* l = Make<TListBox>();
    l->SetStyle(lbOwnerDrawVariable);
    // Item heights become 10, 15, 20, 25 and 30. Tops then accumulate from 1: 1-11, 11-26, 26-46,
    // 46-71, 71-101.
    l->OnMeasureItem = [](TWinControl*, int Index, int& Height) { Height = 10 + 5 * Index; };
    QStringList drawn;
    l->OnDrawItem = [&](TWinControl* Control, int Index, const TRect& R, TOwnerDrawState State) {
        auto* list = static_cast<TListBox*>(Control);
        list->Canvas()->Brush()->SetColor(Index == 1 ? clRed : clWindow);
        list->Canvas()->FillRect(R);
        drawn << QStringLiteral("%1:%2-%3%4").arg(Index).arg(R.Top).arg(R.Bottom).arg(State & odSelected ? "s" : "");
    };
    l->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
    l->SetItemIndex(2);
    TBitmap bmp;
    l->PaintTo(&bmp);
    // 10 + 15 + 20 + 25 fit in the 80 pixels inside the border; the fifth is cut
    EXPECT_EQ(drawn.join(' '), QStringLiteral("0:1-11 1:11-26 2:26-46s 3:46-71 4:71-101"));
    // (50,15) lies in item 1, which the draw handler filled with clRed; it reads back as 0x0000FF.
    EXPECT_EQ(bmp.Pixel(50, 15), 0x0000FF);
    // y 30 falls in item 2's band, 26-46. y 200 lies below every item, so with the second argument
    // true the answer is -1.
    EXPECT_EQ(l->ItemAtPos({50, 30}, true), 2);
    EXPECT_EQ(l->ItemAtPos({50, 200}, true), -1);
}

TEST_F(ListBoxTest, ClicksAndKeysSelectAndScroll)
{
    // A height of 62 leaves 60 pixels inside the border, exactly three 20-pixel items.
    auto* l = Make<TListBox>(62);
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(20);
    QStringList items;
    for (int i = 0; i < 10; ++i)
        items << QStringLiteral("rivi %1").arg(i);
    l->SetItems(items);
    int changes = 0, clicks = 0;
    l->OnChange = [&](TComponent*) { ++changes; };
    l->OnClick = [&](TComponent*) { ++clicks; };
    // (25 - 1) / 20 gives item 1. The single press must raise one OnChange and one OnClick.
    Press(l, 20, 25);
    EXPECT_EQ(l->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 1);
    {
        // dragging with the button held moves the selection
        QWidget* w = l->Widget();
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 45), w->mapToGlobal(QPointF(20, 45)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        EXPECT_EQ(l->ItemIndex(), 2);
        EXPECT_EQ(changes, 2);
    }
    // End selects the last of ten items. It scrolls so that item is the bottom row: 10 - 3 = 7.
    Key(l, Qt::Key_End);
    EXPECT_EQ(l->ItemIndex(), 9);
    EXPECT_EQ(l->TopIndex(), 7);  // three items of 20 fit in 60
    // Item 8 is still among rows 7 to 9, so Up must not scroll.
    Key(l, Qt::Key_Up);
    EXPECT_EQ(l->ItemIndex(), 8);
    EXPECT_EQ(l->TopIndex(), 7);
    Key(l, Qt::Key_Home);
    EXPECT_EQ(l->TopIndex(), 0);
    // A top index past the end is clamped to the last full page, 7.
    l->SetTopIndex(50);
    EXPECT_EQ(l->TopIndex(), 7);
    EXPECT_EQ(l->VisibleItemCount(), 3);
}

TEST_F(ListBoxTest, MultiSelectExtendsWithShiftAndTogglesWithCtrl)
{
    // A height of 200 shows all four items, so no scrolling shifts the click positions.
    auto* l = Make<TListBox>(200);
    l->SetMultiSelect(true);
    l->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    const int h = l->ItemHeight();
    // A plain press on item 0 and a Shift-press on item 2 select 0 to 2. A Ctrl-press on item 1
    // then deselects it alone, leaving 0 and 2.
    Press(l, 20, 1 + h / 2);
    Press(l, 20, 1 + 2 * h + h / 2, Qt::ShiftModifier);
    EXPECT_EQ(l->SelCount(), 3);
    Press(l, 20, 1 + h + h / 2, Qt::ControlModifier);
    EXPECT_EQ(l->SelCount(), 2);
    EXPECT_FALSE(l->Selected(1));
    EXPECT_TRUE(l->Selected(2));
    // the anchor of a Shift range follows deleted items
    l->DeleteItem(3);
    l->DeleteItem(2);
    // Item 1 was deselected, so seeing it selected after this Shift-press shows the range reached
    // it from an anchor among the two items left.
    Press(l, 20, 1 + h / 2, Qt::ShiftModifier);
    EXPECT_TRUE(l->Selected(0));
    EXPECT_TRUE(l->Selected(1));
}

// Items far apart are chosen by the keyboard alone: Ctrl moves only the
// focus and Ctrl+Space ticks the focused item; without extended selection
// the arrows never change the selection and Space ticks.
TEST_F(ListBoxTest, MultiSelectChoosesItemsFarApartByKeys)
{
    // Selected holds one character per item. Focus is the expected ItemIndex, and Clicks the
    // expected number of OnClick calls. Each case starts with item 0 focused and selected. Traced
    // "simple: Space ticks": Down focuses 1, Space ticks it, Down focuses 2, Space ticks it. That
    // gives "1110", focus 2 and one click per key, 4.
    struct Case {
        const char* Name;
        bool Extended;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;
        const char* Selected;  // "1" per selected item
        int Focus;
        int Clicks;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Case cases[] = {
        {"arrows choose one item", true, {{Qt::Key_Down, none}, {Qt::Key_Down, none}}, "0010", 2, 2},
        {"Shift extends from the anchor", true, {{Qt::Key_Down, none}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}}, "0111", 3, 3},
        {"Ctrl moves only the focus", true, {{Qt::Key_Down, ctrl}, {Qt::Key_Down, ctrl}}, "1000", 2, 2},
        {"Ctrl+Space ticks the focused item", true, {{Qt::Key_Down, ctrl}, {Qt::Key_Down, ctrl}, {Qt::Key_Space, ctrl}}, "1010", 2, 3},
        {"Ctrl+Space unticks it again", true, {{Qt::Key_Space, ctrl}}, "0000", 0, 1},
        {"plain Space leaves an extended selection", true, {{Qt::Key_Down, ctrl}, {Qt::Key_Space, none}}, "1000", 1, 1},
        {"simple: arrows move the focus", false, {{Qt::Key_Down, none}, {Qt::Key_End, none}}, "1000", 3, 2},
        {"simple: Space ticks", false, {{Qt::Key_Down, none}, {Qt::Key_Space, none}, {Qt::Key_Down, none}, {Qt::Key_Space, none}}, "1110", 2, 4},
    };
    for (const Case& c : cases) {
        auto* l = Make<TListBox>(200);
        l->SetMultiSelect(true);
        l->ExtendedSelect = c.Extended;
        l->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        l->SetItemIndex(0);
        l->SetSelected(0, true);
        int clicks = 0;
        l->OnClick = [&](TComponent*) { ++clicks; };
        // The form must be shown and the list focused, with pending events processed, before
        // realinput keys can reach it.
        Form->Show();
        l->SetFocus();
        QApplication::processEvents();
        for (const auto& [key, mods] : c.Keys)
            realinput::Key(l, key, mods);
        QString selected;
        for (int i = 0; i < l->Count(); ++i)
            selected += l->Selected(i) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(selected, QString::fromLatin1(c.Selected)) << c.Name;
        EXPECT_EQ(l->ItemIndex(), c.Focus) << c.Name;
        EXPECT_EQ(clicks, c.Clicks) << c.Name;
        // Each case builds its own list and deletes it, so no case's selection or OnClick counter
        // carries into the next.
        delete l;
    }
}

TEST_F(ListBoxTest, CheckBoxPressTogglesOnceButTextPressOnlySelects)
{
    auto* l = Make<TCheckListBox>();
    l->SetItems({QStringLiteral("Hiihto"), QStringLiteral("Suunnistus"), QStringLiteral("Pyöräily")});
    int checks = 0;
    QStringList order;
    l->OnClickCheck = [&](TComponent*) { ++checks; order << QStringLiteral("check"); };
    // This logs the item index seen at mouse-down. It proves the press had already moved the
    // selection when the handler ran.
    l->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { order << QStringLiteral("down%1").arg(l->ItemIndex()); };
    const int h = l->ItemHeight();
    // x 6 lies on the check box. x 80, used next, lies on the text, which selects without
    // toggling.
    Press(l, 6, 1 + h + h / 2);  // on the check box of the second item
    EXPECT_TRUE(l->Checked(1));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(order.join(','), QStringLiteral("check,down1"));  // the press selected first
    Press(l, 80, 1 + h / 2);  // on the text of the first item
    EXPECT_FALSE(l->Checked(0));
    EXPECT_EQ(l->ItemIndex(), 0);
    EXPECT_EQ(checks, 1);
    // A disabled item neither toggles by a press on its box nor by Space, yet the press still
    // makes it current.
    l->SetItemEnabled(2, false);
    Press(l, 6, 1 + 2 * h + h / 2);
    EXPECT_FALSE(l->Checked(2));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(l->ItemIndex(), 2);  // a disabled item can still be the current one
    Key(l, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_FALSE(l->Checked(2));
    // space toggles the current item; grayed comes between when allowed
    l->SetItemIndex(0);
    // With AllowGrayed, Space cycles unchecked, checked, grayed, unchecked. The three toggles add
    // to the earlier one, making 4 OnClickCheck calls.
    l->AllowGrayed = true;
    Key(l, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(l->State(0), cbChecked);
    Key(l, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(l->State(0), cbGrayed);
    Key(l, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(l->State(0), cbUnchecked);
    EXPECT_EQ(checks, 4);
}

TEST_F(ListBoxTest, CheckMarksMoveAndVanishWithTheirItems)
{
    auto* l = Make<TCheckListBox>();
    l->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    l->SetChecked(0, true);
    l->SetItemEnabled(2, false);
    // Moving a to the end carries its check to 2. The disabled c moves down to 1 with its mark.
    l->MoveItem(0, 2);
    EXPECT_EQ(l->Items(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_TRUE(l->Checked(2));
    EXPECT_FALSE(l->ItemEnabled(1));
    // Inserting at 0 shifts the check to 3. Deleting item 0 brings it back to 2.
    l->InsertItem(0, QStringLiteral("z"));
    EXPECT_TRUE(l->Checked(3));
    EXPECT_FALSE(l->Checked(0));
    l->DeleteItem(0);
    EXPECT_TRUE(l->Checked(2));
    // CheckAll checks item 0 but leaves the disabled item 1 unchecked.
    l->CheckAll(cbChecked, true, false);
    EXPECT_TRUE(l->Checked(0));
    EXPECT_FALSE(l->Checked(1));  // disabled items kept
    l->Clear();
    // After Clear, Checked(0) is expected to read false on the empty list.
    EXPECT_FALSE(l->Checked(0));
}

// A virtual list's items (from SetCount) have their marks: new ones enabled
// and unchecked, kept for the items that remain when the count changes.
TEST_F(ListBoxTest, VirtualCheckListItemsKeepTheirMarks)
{
    auto* l = Make<TCheckListBox>();
    // Virtual items take their text from OnData, and their count from SetCount.
    l->SetStyle(lbVirtual);
    l->OnData = [](TWinControl*, int Index, QString& Data) { Data = QString::number(Index); };
    l->SetCount(4);
    EXPECT_TRUE(l->ItemEnabled(3));
    l->SetChecked(1, true);
    l->SetChecked(3, true);
    l->SetItemEnabled(0, false);
    EXPECT_TRUE(l->Checked(1));
    // Shrinking to 2 and growing back to 4 keeps the marks of items 0 and 1. Items 2 and 3 return
    // as new: enabled and unchecked.
    l->SetCount(2);
    l->SetCount(4);
    EXPECT_FALSE(l->ItemEnabled(0));
    EXPECT_TRUE(l->Checked(1));
    EXPECT_FALSE(l->Checked(3)) << "a new item";
    EXPECT_TRUE(l->ItemEnabled(3));
    // Deleting 3 and then 0 leaves the checked former item 1 at index 0.
    l->DeleteItem(3);
    l->DeleteItem(0);
    EXPECT_TRUE(l->Checked(0));
    EXPECT_EQ(l->Count(), 2);
}

TEST_F(ListBoxTest, OwnerDrawnCheckListGetsTheRectangleRightOfTheBox)
{
    auto* l = Make<TCheckListBox>();
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(18);
    TRect seen;
    l->OnDrawItem = [&](TWinControl*, int Index, const TRect& R, TOwnerDrawState State) {
        if (Index == 0) {
            seen = R;
            EXPECT_TRUE(State & odChecked);
        }
    };
    l->SetItems({QStringLiteral("a")});
    l->SetChecked(0, true);
    TBitmap bmp;
    l->PaintTo(&bmp);
    // The handler's rectangle starts after the border and CheckWidth. It spans one 18-pixel item,
    // rows 1 to 19, and ends at x 149.
    EXPECT_EQ(seen, Rect(1 + l->CheckWidth(), 1, 149, 19));
}

}  // namespace

namespace {

TEST(ListBoxScrollBar, ShowsOnlyWhenTheItemsDoNotFit)
{
    TForm f(nullptr);
    auto* l = new TListBox(&f);
    l->SetParent(&f);
    // The height is the border plus exactly three items, so three items fit without a scroll bar.
    l->SetBounds(0, 0, 100, 2 + 3 * l->ItemHeight());
    l->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto* bar = l->Widget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(l->ClientRect().Right, 99);
    // A fourth item shows the bar and narrows the client area by its 17 pixels. The maximum, 1, is
    // four items less three visible.
    l->AddItem(QStringLiteral("d"));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(l->ClientRect().Right, 99 - 17);
    EXPECT_EQ(bar->maximum(), 1);
    // Moving the bar scrolls the list, so the top index follows its value.
    bar->setValue(1);
    EXPECT_EQ(l->TopIndex(), 1);
    // Back to three items, the bar hides and the top index returns to 0.
    l->DeleteItem(0);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(l->TopIndex(), 0);
}

}  // namespace
