// The framed controls worked as an operator works them: real mouse presses,
// moves and releases and real keys on the shown controls (the calculator's
// keypad, the caption check box of a group box, the check list's boxes and
// the tool buttons).
#include "components/framed/FcCalculator.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcLstBox.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcSystem.h"
#include "components/framed/FcToolButton.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Themes.h"
#include "tests/support/PaintCounter.h"
#include "tests/components_framed/ShownForm.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

namespace {

QPoint Middle(const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

void Press(TControl* C, QPoint At) { QTest::mousePress(C->Widget(), Qt::LeftButton, Qt::NoModifier, At); }
void Release(TControl* C, QPoint At) { QTest::mouseRelease(C->Widget(), Qt::LeftButton, Qt::NoModifier, At); }
void Move(TControl* C, QPoint At) { QTest::mouseMove(C->Widget(), At); }

// A check list of the tests on a form not shown yet.
TFcCheckList* PlaceCheckList(ShownForm& F)
{
    auto* list = new TFcCheckList(F.form.get());
    list->SetParent(F.form.get());
    list->SetBounds(10, 10, 200, 150);
    return list;
}

// A framed list of the hint tests: its first item too wide for it, its
// second one fitting.
TFcListBox* PlaceHintList(ShownForm& F)
{
    auto* list = new TFcListBox(F.form.get());
    list->SetParent(F.form.get());
    list->SetBounds(10, 10, 200, 150);
    list->SetItems({QStringLiteral("Kello, tietokone ja versio: rivi joka ei mahdu laatikkoon"), QStringLiteral("Versio")});
    return list;
}

// The hint window of a list's items, none before the first hint.
THintWindow* ItemHint(TFcCustomListBox* List)
{
    for (int i = 0; i < List->ComponentCount(); ++i)
        if (auto* h = dynamic_cast<THintWindow*>(List->Components(i)))
            return h;
    return nullptr;
}

// The horizontal scroll bar's thumb dragged sideways by Dx pixels.
void DragHorizontalThumb(TControl* List, int Dx)
{
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : List->Widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Horizontal && b->isVisible())
            bar = b;
    ASSERT_NE(bar, nullptr) << "no horizontal scroll bar shown";
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    const QPoint at = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    for (int x = 1; x <= Dx; ++x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(x, 0)), QPointF(bar->mapToGlobal(at + QPoint(x, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at + QPoint(Dx, 0));
    QApplication::processEvents();
}

// A group box captioned "Tulostus" with a caption check box and an edit inside.
std::pair<TFcCustomGroupBox*, TEdit*> PlaceCaptionCheckBox(ShownForm& F)
{
    auto* box = new TFcCustomGroupBox(F.form.get());
    box->SetParent(F.form.get());
    box->SetBounds(10, 10, 200, 120);
    box->SetCaption(QStringLiteral("Tulostus"));
    box->SetShowCheckBox(true);
    auto* child = new TEdit(F.form.get());
    child->SetParent(box);
    child->SetBounds(10, 40, 100, 22);
    return {box, child};
}

}  // namespace

// Clicks on the keypad: 1 2 + 3 = shows 15, = again repeats the addition; a
// press on 7 released over 8 is no key, released back over 7 it is 7.
TEST(GesturesTest, CalculatorKeysClickedWithTheMouse)
{
    ShownForm f;
    auto* calc = new TFcCalculator(f.form.get());
    calc->SetParent(f.form.get());
    calc->SetBounds(10, 10, 160, 160);
    int changes = 0;
    calc->OnChange = [&changes](TComponent*) { ++changes; };
    f.Show();
    auto click = [calc](TFcCalculatorArea Area) { realinput::Click(calc, Middle(calc->AreaRect(Area))); };
    for (TFcCalculatorArea a : {ccBtn1, ccBtn2, ccAdd, ccBtn3, ccEqual})
        click(a);
    EXPECT_EQ(calc->Result(), 15);
    EXPECT_EQ(changes, 1);
    click(ccEqual);
    EXPECT_EQ(calc->Result(), 18);

    click(ccClear);
    Press(calc, Middle(calc->AreaRect(ccBtn7)));
    Move(calc, Middle(calc->AreaRect(ccBtn8)));
    Release(calc, Middle(calc->AreaRect(ccBtn8)));
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("0") + FormatSettings().DecimalSeparator);
    Press(calc, Middle(calc->AreaRect(ccBtn7)));
    Move(calc, Middle(calc->AreaRect(ccBtn8)));
    Move(calc, Middle(calc->AreaRect(ccBtn7)));
    Release(calc, Middle(calc->AreaRect(ccBtn7)));
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("7") + FormatSettings().DecimalSeparator);
}

// Typed on the keyboard: Shift+8 multiplies, Shift+= adds, Enter equals.
TEST(GesturesTest, CalculatorKeysTyped)
{
    ShownForm f;
    auto* calc = new TFcCalculator(f.form.get());
    calc->SetParent(f.form.get());
    f.Show();
    calc->SetFocus();
    QApplication::processEvents();
    realinput::Type(calc, QStringLiteral("6"));
    realinput::Key(calc, Qt::Key_Asterisk, Qt::ShiftModifier);
    realinput::Type(calc, QStringLiteral("7"));
    realinput::Key(calc, Qt::Key_Return);
    EXPECT_EQ(calc->Result(), 42);
    realinput::Key(calc, Qt::Key_Plus, Qt::ShiftModifier);
    realinput::Type(calc, QStringLiteral("8="));
    EXPECT_EQ(calc->Result(), 50);
}

// The caption's check box: a click on the caption unchecks the box and
// disables its children, Space checks it again; a press on the caption
// released outside it changes nothing.
TEST(GesturesTest, GroupBoxCaptionCheckBoxByMouseAndSpace)
{
    ShownForm f;
    auto [box, child] = PlaceCaptionCheckBox(f);
    int clicks = 0;
    box->OnCheckBoxClick = [&clicks](TComponent*) { ++clicks; };
    f.Show();
    const QPoint onCaption = Middle(box->CaptionRect());
    ASSERT_FALSE(box->CaptionRect().IsEmpty());

    realinput::Click(box, onCaption);
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(child->Enabled());
    EXPECT_EQ(clicks, 1);

    Press(box, onCaption);
    Move(box, QPoint(150, 90));
    Release(box, QPoint(150, 90));
    EXPECT_FALSE(box->Checked()) << "released off the caption";

    box->SetFocus();
    QApplication::processEvents();
    realinput::Key(box, Qt::Key_Space);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(child->Enabled());
    EXPECT_EQ(clicks, 2);
}

// A window greys an unchecked group box while it works and enables it again;
// the operator's click on the caption then checks the box and brings its
// children back.
TEST(GesturesTest, GroupBoxCheckedByClickAfterTheBoxWasGreyed)
{
    ShownForm f;
    auto [box, child] = PlaceCaptionCheckBox(f);
    f.Show();
    const QPoint onCaption = Middle(box->CaptionRect());
    realinput::Click(box, onCaption);
    ASSERT_FALSE(box->Checked());
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_FALSE(child->Enabled());

    realinput::Click(box, onCaption);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(child->Enabled());
}

// An edit whose exit handler keeps the focus: a click on the caption then
// neither shows the box pressed nor toggles it.
TEST(GesturesTest, GroupBoxCaptionCheckBoxNeedsTheFocus)
{
    ShownForm f;
    auto* box = new TFcCustomGroupBox(f.form.get());
    box->SetParent(f.form.get());
    box->SetBounds(10, 10, 200, 120);
    box->SetCaption(QStringLiteral("Tulostus"));
    box->SetShowCheckBox(true);
    auto* edit = new TEdit(f.form.get());
    edit->SetParent(f.form.get());
    edit->SetBounds(10, 200, 100, 22);
    f.Show();
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->Focused());
    bool keep = true;
    edit->OnExit = [&](TComponent*) {
        if (keep)
            edit->SetFocus();
    };
    const QPoint onCaption = Middle(box->CaptionRect());
    Press(box, onCaption);
    EXPECT_FALSE(box->Focused());
    EXPECT_FALSE(box->ShowDownVersion()) << "not pressed without the focus";
    Release(box, onCaption);
    EXPECT_TRUE(box->Checked()) << "a release without the focus does not toggle";

    keep = false;
    realinput::Click(box, onCaption);
    EXPECT_TRUE(box->Focused());
    EXPECT_FALSE(box->Checked()) << "with the focus the click toggles";
}

// A plain radio button (no hot tracking, no visual styles) held down with
// the mouse is drawn pushed, as a check box is.
TEST(GesturesTest, APlainRadioButtonShowsThePress)
{
    const bool themes = ThemeServicesEnabled();
    SetThemeServicesEnabled(false);
    ShownForm f;
    auto* radio = new TFcRadioButton(f.form.get());
    radio->SetParent(f.form.get());
    radio->SetBounds(10, 10, 120, 20);
    radio->SetCaption(QStringLiteral("Hylätty"));
    f.Show();
    TBitmap before, pressed;
    radio->PaintTo(&before);
    Press(radio, QPoint(6, 10));
    radio->PaintTo(&pressed);
    Release(radio, QPoint(6, 10));
    int changed = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < 16; ++x)
            changed += before.Pixel(x, y) != pressed.Pixel(x, y);
    EXPECT_GT(changed, 0) << "the glyph looks pushed while the button is held";
    EXPECT_TRUE(radio->Checked());
    SetThemeServicesEnabled(themes);
}

// The check list's boxes: a click in the box toggles, a click on the text
// does not (unless ToggleOnItemClick), a press on one item released on
// another does not, Space toggles the current item, a disabled item never.
TEST(GesturesTest, CheckListToggledByMouseAndSpace)
{
    ShownForm f;
    auto* list = PlaceCheckList(f);
    list->SetItems({QStringLiteral("Kello"), QStringLiteral("Tietokone"), QStringLiteral("Versio")});
    list->SetItemEnabled(2, false);
    f.Show();
    auto box = [list](int I) { return Middle(list->CheckBoxZone(I)); };
    auto text = [list](int I) { const TRect r = list->ItemRect(I); return QPoint(r.Right - 20, (r.Top + r.Bottom) / 2); };

    realinput::Click(list, box(0));
    EXPECT_EQ(list->GetItemState(0), cbChecked);
    realinput::Click(list, text(0));
    EXPECT_EQ(list->GetItemState(0), cbChecked) << "the text is no box";
    list->ToggleOnItemClick = true;
    realinput::Click(list, text(0));
    EXPECT_EQ(list->GetItemState(0), cbUnchecked);

    Press(list, box(0));
    Move(list, box(1));
    Release(list, box(1));
    EXPECT_EQ(list->GetItemState(0), cbUnchecked);
    EXPECT_EQ(list->GetItemState(1), cbUnchecked);

    realinput::Click(list, text(1));
    EXPECT_EQ(list->GetItemState(1), cbChecked);
    realinput::Key(list, Qt::Key_Space);
    EXPECT_EQ(list->GetItemState(1), cbUnchecked);

    realinput::Click(list, box(2));
    EXPECT_EQ(list->GetItemState(2), cbUnchecked) << "a disabled item";
}

// A larger font makes the items taller whether or not group headers are
// shown, set on the list or taken from its window.
TEST(GesturesTest, CheckListItemsGrowWithTheFont)
{
    struct Case {
        const char* name;
        bool groups;
        bool fromWindow;
    };
    for (const Case& c : {Case{"own font, no groups", false, false}, Case{"window's font, no groups", false, true},
                          Case{"own font, groups", true, false}}) {
        SCOPED_TRACE(c.name);
        ShownForm f;
        auto* list = PlaceCheckList(f);
        list->SetShowGroups(c.groups);
        list->SetItems({QStringLiteral("Kello"), QStringLiteral("Versio")});
        f.Show();
        const int before = list->ItemHeight();
        TFont big;
        big.Assign(*list->Font());
        big.SetSize(28);
        if (c.fromWindow)
            f.form->Font()->Assign(big);
        else
            list->Font()->Assign(big);
        QApplication::processEvents();
        EXPECT_GT(list->ItemHeight(), before);
        EXPECT_GE(list->ItemHeight(), GetMinFontHeight(*list->Font())) << "the text is not cut";
        // the second item is where the taller first one ends: a click there toggles it
        realinput::Click(list, Middle(list->CheckBoxZone(1)));
        EXPECT_EQ(list->GetItemState(1), cbChecked);
        EXPECT_EQ(list->GetItemState(0), cbUnchecked);
    }
}

// A check list scrolled sideways draws its boxes further left, partly or
// wholly out of view: a press toggles where the box is drawn, not where it
// would be unscrolled. The framed check list and the platform's, which the
// library's dialogs use, worked alike.
TEST(GesturesTest, CheckListScrolledSidewaysTogglesTheBoxWhereItIsDrawn)
{
    const QString wide = QStringLiteral("Kello, tietokone ja versio: rivi joka ei mahdu laatikkoon");
    struct Case {
        const char* name;
        // a list on the form, its first item's line wider than the list;
        // the width of the zone in front of the text where a press toggles
        std::function<TCustomListBox*(ShownForm&, int& ZoneWidth)> place;
        std::function<bool(TCustomListBox*)> firstChecked;
    };
    const Case cases[] = {
        {"framed check list",
         [&](ShownForm& F, int& ZoneWidth) -> TCustomListBox* {
             auto* list = PlaceCheckList(F);
             list->SetHorzScrollBar(true);
             list->SetItems({wide, QStringLiteral("Versio")});
             ZoneWidth = list->GlyphWidth() + 4;
             return list;
         },
         [](TCustomListBox* L) { return static_cast<TFcCheckList*>(L)->GetItemState(0) == cbChecked; }},
        {"check list box",
         [&](ShownForm& F, int& ZoneWidth) -> TCustomListBox* {
             auto* list = new TCheckListBox(F.form.get());
             list->SetParent(F.form.get());
             list->SetBounds(10, 10, 200, 150);
             list->SetItems({wide, QStringLiteral("Versio")});
             list->SetScrollWidth(600);
             ZoneWidth = list->CheckWidth();
             return list;
         },
         [](TCustomListBox* L) { return static_cast<TCheckListBox*>(L)->Checked(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownForm f;
        int zoneWidth = 0;
        TCustomListBox* list = c.place(f, zoneWidth);
        f.Show();
        list->SetFocus();
        const TRect area = list->ClientRect();
        const int middle = (list->ItemRect(0).Top + list->ItemRect(0).Bottom) / 2;

        // keys to the right scroll the whole box out of view
        for (int i = 0; i < 4 && list->LeftOffset() < zoneWidth; ++i)
            realinput::Key(list, Qt::Key_Right);
        ASSERT_GE(list->LeftOffset(), zoneWidth);
        realinput::Click(list, QPoint(area.Left + 5, middle));
        EXPECT_FALSE(c.firstChecked(list)) << "the box there is scrolled out of view";

        // back to the start, and a small drag of the bar: the box is partly in view
        for (int i = 0; i < 4 && list->LeftOffset() > 0; ++i)
            realinput::Key(list, Qt::Key_Left);
        ASSERT_EQ(list->LeftOffset(), 0);
        DragHorizontalThumb(list, 3);
        const int offset = list->LeftOffset();
        ASSERT_GT(offset, 3);
        ASSERT_LT(offset, zoneWidth - 4);
        const int drawnRight = area.Left - offset + zoneWidth;
        realinput::Click(list, QPoint(drawnRight - 3, middle));
        EXPECT_TRUE(c.firstChecked(list)) << "a click on the box as drawn";
        realinput::Click(list, QPoint(area.Left + zoneWidth - 2, middle));
        EXPECT_TRUE(c.firstChecked(list)) << "beside the box as drawn";
    }
}

// The hint of an item too wide for the list lies over the item where it is
// drawn: in a list scrolled sideways further left, whether the list was
// scrolled before the pointer came or under a hint already shown.
TEST(GesturesTest, AnItemHintLiesOverTheItemOfAListScrolledSideways)
{
    int argc = 0;
    TApplication app(argc, nullptr);  // items show their hints while the application is in front
    for (const bool hintFirst : {false, true}) {
        SCOPED_TRACE(hintFirst ? "scrolled under the hint" : "scrolled before the pointer came");
        ShownForm f;
        auto* list = PlaceHintList(f);
        list->SetHorzScrollBar(true);
        list->SetOwnerDrawIndent(6);
        f.Show();
        list->SetFocus();
        const TRect item = list->ItemRect(0);
        const QPoint over(item.Left + 40, (item.Top + item.Bottom) / 2);
        const auto hint = [list] { return ItemHint(list); };
        if (hintFirst) {
            Move(list, over);
            ASSERT_NE(hint(), nullptr);
            ASSERT_TRUE(hint()->Showing());
            EXPECT_EQ(hint()->Left(), list->ClientToScreen(Point(item.Left + 6 - 1, 0)).X) << "unscrolled";
        }
        realinput::Key(list, Qt::Key_Right);
        const int offset = list->LeftOffset();
        ASSERT_GT(offset, 0);
        Move(list, over + QPoint(1, 0));
        ASSERT_NE(hint(), nullptr);
        ASSERT_TRUE(hint()->Showing());
        const TPoint at = list->ClientToScreen(Point(item.Left - offset + 6 - 1, 0));
        EXPECT_EQ(hint()->Left(), at.X);
        EXPECT_EQ(hint()->Top(), list->ClientToScreen(Point(0, item.Top + (item.Height() - hint()->Height()) / 2 - 2)).Y);
    }
}

// A list shown under a pointer already resting on an item too wide for it
// hears only that the pointer entered, with no move: the hint shows all the
// same. Shown again under the pointer resting where an item fits, it shows
// none.
TEST(GesturesTest, AnItemHintShowsWhenThePointerEnters)
{
    int argc = 0;
    TApplication app(argc, nullptr);  // items show their hints while the application is in front
    ShownForm f;
    auto* list = PlaceHintList(f);
    list->SetVisible(false);
    f.Show();
    int entered = 0;
    list->OnMouseEnter = [&](TComponent*) { ++entered; };
    // the pointer comes to rest on the form where the list is to appear, then the list appears
    const auto showUnderThePointerAt = [&](int Item) {
        list->SetVisible(false);
        const TRect r = list->ItemRect(Item);
        const QPoint over(r.Left + 40, (r.Top + r.Bottom) / 2);
        QCursor::setPos(list->Widget()->parentWidget()->mapToGlobal(list->Widget()->geometry().topLeft() + over));
        QApplication::processEvents();
        list->SetVisible(true);
        QApplication::processEvents();
    };
    showUnderThePointerAt(0);
    ASSERT_EQ(entered, 1) << "the list is told the pointer came";
    THintWindow* hint = ItemHint(list);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Showing());
    EXPECT_EQ(hint->HintText(), list->Strings(0));
    EXPECT_EQ(hint->Left(), list->ClientToScreen(Point(list->ItemRect(0).Left - 1, 0)).X) << "over the item";
    showUnderThePointerAt(1);
    ASSERT_GT(entered, 1);
    EXPECT_FALSE(hint->Showing()) << "the item fits";
    QCursor::setPos(-1000, -1000);
}

// Space on a check list: its key down and key up go on to the list's key
// events and handling (a multiple selection without extended selection turns
// the focused item's choice); only the typed blank is swallowed; the item
// toggles once.
TEST(GesturesTest, CheckListSpaceKeysReachTheKeyEvents)
{
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multiple selection" : "single selection");
        ShownForm f;
        auto* list = PlaceCheckList(f);
        list->SetItems({QStringLiteral("Kello"), QStringLiteral("Tietokone")});
        list->SetMultiSelect(multi);
        list->ExtendedSelect = false;
        f.Show();
        list->SetFocus();
        realinput::Key(list, Qt::Key_Down);
        ASSERT_EQ(list->ItemIndex(), 0);
        const bool selectedBefore = list->Selected(0);
        QStringList seen;
        list->OnKeyDown = [&seen](TComponent*, Word& Key, TShiftState) { seen << QStringLiteral("down %1").arg(Key); };
        list->OnKeyUp = [&seen](TComponent*, Word& Key, TShiftState) { seen << QStringLiteral("up %1").arg(Key); };
        list->OnKeyPress = [&seen](TComponent*, QChar& Key) { seen << QStringLiteral("char %1").arg(Key.unicode()); };
        int changes = 0;
        list->OnChange = [&changes](TComponent*, int, TCheckBoxState) { ++changes; };

        realinput::Key(list, Qt::Key_Space);
        EXPECT_EQ(seen, QStringList({QStringLiteral("down %1").arg(VK_SPACE), QStringLiteral("up %1").arg(VK_SPACE)}));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(list->GetItemState(0), cbChecked);
        if (multi)
            EXPECT_NE(list->Selected(0), selectedBefore) << "Space turns the focused item's choice";
        else
            EXPECT_TRUE(list->Selected(0));
    }
}

// The typed search goes on after what does not end it: a right or middle
// press on the list, or the focus taken away by Tab and brought back by
// Shift+Tab. "b" chose "Bodom"; "e" typed within the delay searches "be" and
// chooses "Berg", not "Eerola" (what a new search for "e" would choose). A
// left press ends it: "e" then starts a search of its own.
TEST(GesturesTest, AListSearchGoesOnUntilWhatEndsIt)
{
    struct Case {
        const char* name;
        void (*between)(TFcListBox* List, TWinControl* Other);
        int chosen;
    };
    static const Case cases[] = {
        {"right press",
         [](TFcListBox* L, TWinControl*) {
             QTest::mouseClick(L->Widget()->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                               L->Widget()->mapTo(L->Widget()->window(), QPoint(100, 150)));
         },
         3},
        {"middle press",
         [](TFcListBox* L, TWinControl*) {
             QTest::mouseClick(L->Widget()->window()->windowHandle(), Qt::MiddleButton, Qt::NoModifier,
                               L->Widget()->mapTo(L->Widget()->window(), QPoint(100, 150)));
         },
         3},
        {"focus away and back",
         [](TFcListBox* L, TWinControl* Other) {
             realinput::Key(L, Qt::Key_Tab);
             EXPECT_TRUE(Other->Focused());
             realinput::Key(L, Qt::Key_Tab, Qt::ShiftModifier);
             EXPECT_TRUE(L->Focused());
         },
         3},
        {"left press", [](TFcListBox* L, TWinControl*) { realinput::Click(L, QPoint(100, 150)); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownForm f;
        auto* list = new TFcListBox(f.form.get());
        list->SetParent(f.form.get());
        list->SetBounds(10, 10, 200, 180);
        auto* other = new TEdit(f.form.get());
        other->SetParent(f.form.get());
        other->SetBounds(220, 10, 120, 21);
        list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Bodom"), QStringLiteral("Eerola"), QStringLiteral("Berg")});
        f.Show();
        list->SetFocus();
        QApplication::processEvents();
        realinput::Type(list, QStringLiteral("b"));
        ASSERT_EQ(list->ItemIndex(), 1);
        c.between(list, other);
        realinput::Type(list, QStringLiteral("e"));
        EXPECT_EQ(list->ItemIndex(), c.chosen) << list->SearchString().toStdString();
    }
}

// Tool buttons: a plain click fires once; a grouped button stays down and a
// second click on it without AllowAllUp fires nothing; a drop-down button's
// arrow part opens the menu, its left part clicks.
TEST(GesturesTest, ToolButtonsClickedGroupedAndDropped)
{
    ShownForm f;
    auto* plain = new TFcToolButton(f.form.get());
    plain->SetParent(f.form.get());
    plain->SetBounds(10, 10, 60, 40);
    auto* grouped = new TFcToolButton(f.form.get());
    grouped->SetParent(f.form.get());
    grouped->SetBounds(80, 10, 60, 40);
    grouped->SetGroupIndex(1);
    auto* split = new TFcToolButton(f.form.get());
    split->SetParent(f.form.get());
    split->SetBounds(150, 10, 60, 40);
    auto* menu = new TPopupMenu(f.form.get());
    menu->Items()->Add(new TMenuItem(menu));
    split->SetDropDownMenu(menu);
    split->SetToolStyle(tsDropDown);
    int plainClicks = 0, groupedClicks = 0, splitClicks = 0, drops = 0;
    plain->OnClick = [&](TComponent*) { ++plainClicks; };
    grouped->OnClick = [&](TComponent*) { ++groupedClicks; };
    split->OnClick = [&](TComponent*) { ++splitClicks; };
    split->OnDropDown = [&](TComponent*) { ++drops; };
    f.Show();

    realinput::ClickMiddle(plain);
    EXPECT_EQ(plainClicks, 1);
    EXPECT_EQ(plain->State(), tbsUp);

    realinput::ClickMiddle(grouped);
    EXPECT_TRUE(grouped->Down());
    EXPECT_EQ(groupedClicks, 1);
    realinput::ClickMiddle(grouped);
    EXPECT_TRUE(grouped->Down());
    EXPECT_EQ(groupedClicks, 1) << "a down button of a group without AllowAllUp";

    auto oldHook = TPopupMenu::PopupHook;
    // the menu closes with the mouse still on the arrow
    const QPoint arrow(split->Width() - 5, split->Height() / 2);
    TPopupMenu::PopupHook = [&](TPopupMenu*) { QCursor::setPos(split->Widget()->mapToGlobal(arrow)); };
    realinput::Click(split, arrow);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(splitClicks, 0);
    // the next press on the button is the one that closes the open menu: it
    // is taken by the menu; after it the left part clicks
    QTest::qWait(150);
    realinput::Click(split, QPoint(10, split->Height() / 2));
    EXPECT_EQ(splitClicks, 0);
    realinput::Click(split, QPoint(10, split->Height() / 2));
    EXPECT_EQ(splitClicks, 1);
    EXPECT_EQ(drops, 1);

    // an item chosen away from the button: the next click is the button's
    TPopupMenu::PopupHook = [&](TPopupMenu*) { QCursor::setPos(split->Widget()->mapToGlobal(QPoint(10, 200))); };
    realinput::Click(split, arrow);
    EXPECT_EQ(drops, 2);
    QTest::qWait(150);
    realinput::Click(split, QPoint(10, split->Height() / 2));
    EXPECT_EQ(splitClicks, 2) << "the first click after the menu is not swallowed";
    TPopupMenu::PopupHook = oldHook;
}

// With visual styles the focus of a box with a caption check box goes round
// the caption's text rectangle, which starts after the check box.
TEST(GesturesTest, GroupBoxFocusGoesRoundTheCaptionText)
{
    const bool themes = ThemeServicesEnabled();
    SetThemeServicesEnabled(true);
    ShownForm f;
    auto* box = new TFcCustomGroupBox(f.form.get());
    box->SetParent(f.form.get());
    box->SetBounds(10, 10, 200, 120);
    box->SetCaption(QStringLiteral("Tulostus"));
    box->SetVisualStyle(vsWinXP);
    box->SetShowCheckBox(true);
    f.Show();
    box->SetFocus();
    realinput::Key(box, Qt::Key_Left);  // the keyboard is in use: focus cues show
    QApplication::processEvents();
    ASSERT_TRUE(box->Focused());
    TBitmap shot;
    box->PaintTo(&shot);
    const TRect cap = box->CaptionRect();
    const int textLeft = cap.Left + box->CheckBoxSize() + 4;
    const TColor face = ColorToRGB(f.form->Color());
    for (int y = cap.Top; y < cap.Bottom; ++y)
        EXPECT_EQ(shot.Pixel(textLeft - 1, y), face) << "nothing left of the text rectangle, row " << y;
    int dots = 0;
    for (int x = textLeft; x < textLeft + 8; ++x)
        dots += shot.Pixel(x, cap.Top) != face;
    EXPECT_GT(dots, 0) << "the focus border's top edge";
    SetThemeServicesEnabled(themes);
}

// A check box or radio button held down with the mouse shows its pushed
// glyph on the screen at once, a read-only one too, and looks normal again
// when let go: the press and the release each bring a paint.
TEST(GesturesTest, AHeldGlyphButtonShowsThePressOnTheScreen)
{
    const struct {
        const char* name;
        bool radio;
        bool readOnly;
    } cases[] = {{"check box", false, false}, {"read-only check box", false, true}, {"radio button", true, false}};
    for (const auto& c : cases) {
        ShownForm f;
        TFcCustomGlyphButton* b = c.radio ? static_cast<TFcCustomGlyphButton*>(new TFcRadioButton(f.form.get()))
                                          : new TFcCheckBox(f.form.get());
        b->SetParent(f.form.get());
        b->SetBounds(10, 10, 120, 20);
        b->SetCaption(QStringLiteral("Kuitti"));
        b->SetReadOnly(c.readOnly);
        f.Show();
        b->SetFocus();
        TPaintCounter counter(b->Widget());
        EXPECT_GT(counter.PaintsAfter([b] { Press(b, QPoint(6, 10)); }), 0) << c.name << ": pressed";
        EXPECT_TRUE(b->ShowDownVersion()) << c.name;
        EXPECT_GT(counter.PaintsAfter([b] { Release(b, QPoint(6, 10)); }), 0) << c.name << ": let go";
    }
}
