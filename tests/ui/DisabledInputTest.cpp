// A disabled control, or one inside a disabled container, takes no input:
// the operator's real click on a button the window disabled to stop an
// action must not run the action or change the button's state; enabled
// again, the same click works. The mouse goes on to the container under the
// control, as the window system hands a click on a disabled control to the
// window under it; the hint still shows; the focus leaves a control that is
// disabled while it has it, and its keys do not run.

#include "components/base/rButton.h"
#include "components/framed/FcButton.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcTabbedListBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Describes one control kind: Make builds it with the given owner. When State is null, the test
// treats the state as a constant 0.
struct DisabledClickCase {
    const char* Name;
    std::function<TControl*(TComponent* Owner)> Make;
    // The state a click changes (checked, down); none for a push button.
    std::function<int(TControl*)> State;
    // The container is disabled instead of the control itself.
    bool DisableContainer;
};

TControl* MakeSpeedButton(TComponent* Owner)
{
    // Group index 1 makes a click toggle Down; AllowAllUp lets the group have no button down, so
    // the button can start up and be pressed down.
    auto* b = new TSpeedButton(Owner);
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    return b;
}

// A list with items; a click on its middle picks one, changing ItemIndex.
template <class List>
TControl* MakeList(TComponent* Owner)
{
    auto* l = new List(Owner);
    // The three names end up in this order in the list.
    for (const char* s : {"Espoo", "Helsinki", "Vantaa"})
        l->AddItem(QString::fromLatin1(s));
    return l;
}

// This cast is valid only for the list cases, whose controls are TListBox, TFcCheckList and
// TFcTabbedListBox.
int ListItemIndex(TControl* C)
{
    return static_cast<TCustomListBox*>(C)->ItemIndex();
}

// Each name becomes a test-name suffix through the generator below, so names must be unique and
// usable in a gtest name.
const DisabledClickCase Cases[] = {
    {"Button", [](TComponent* o) -> TControl* { return new TButton(o); }, nullptr, false},
    {"RadioButton", [](TComponent* o) -> TControl* { return new TRadioButton(o); },
     [](TControl* c) { return int(static_cast<TRadioButton*>(c)->Checked()); }, false},
    {"CheckBox", [](TComponent* o) -> TControl* { return new TCheckBox(o); },
     [](TControl* c) { return int(static_cast<TCheckBox*>(c)->State()); }, false},
    {"SpeedButton", MakeSpeedButton, [](TControl* c) { return int(static_cast<TSpeedButton*>(c)->Down()); }, false},
    {"LibraryButton", [](TComponent* o) -> TControl* { return new TrButton(o); }, nullptr, false},
    {"FramedButton", [](TComponent* o) -> TControl* { return new TFcButton(o); }, nullptr, false},
    {"ButtonInDisabledPanel", [](TComponent* o) -> TControl* { return new TButton(o); }, nullptr, true},
    {"RadioButtonInDisabledPanel", [](TComponent* o) -> TControl* { return new TRadioButton(o); },
     [](TControl* c) { return int(static_cast<TRadioButton*>(c)->Checked()); }, true},
    {"SpeedButtonInDisabledPanel", MakeSpeedButton,
     [](TControl* c) { return int(static_cast<TSpeedButton*>(c)->Down()); }, true},
    {"FramedButtonInDisabledPanel", [](TComponent* o) -> TControl* { return new TFcButton(o); }, nullptr, true},
    {"ListBox", MakeList<TListBox>, ListItemIndex, false},
    {"ListBoxInDisabledPanel", MakeList<TListBox>, ListItemIndex, true},
    {"CheckListInDisabledPanel", MakeList<TFcCheckList>, ListItemIndex, true},
    {"TabbedListBoxInDisabledPanel", MakeList<TFcTabbedListBox>, ListItemIndex, true},
};

// Lets gtest print a failing parameter by its name instead of the struct's raw bytes.
void PrintTo(const DisabledClickCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// A form with a panel holding the control a case makes.
struct PanelForm {
    // The form owns the control, but the control's parent is the panel, so disabling the panel
    // reaches it through the parent chain. ControlHeight is 30 for the click cases and 60 for the
    // list-key cases.
    PanelForm(const DisabledClickCase& Case, int ControlHeight)
    {
        form.SetBounds(0, 0, 300, 200);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 240, 120);
        control = Case.Make(&form);
        control->SetParent(panel);
        control->SetBounds(20, 20, 120, ControlHeight);
    }
    TForm form{nullptr};
    TPanel* panel;
    TControl* control;
};

class DisabledClick : public testing::TestWithParam<DisabledClickCase> {};

TEST_P(DisabledClick, RunsNothingUntilEnabledAgain)
{
    const DisabledClickCase& c = GetParam();
    PanelForm placed(c, 30);
    TForm& form = placed.form;
    TPanel* panel = placed.panel;
    TControl* control = placed.control;
    control->SetCaption(QStringLiteral("Tallenna"));
    form.Show();
    int clicks = 0;
    control->OnClick = [&](TComponent*) { ++clicks; };
    // Returning 0 for push buttons keeps the state comparisons below meaningful for every case.
    const auto state = [&] { return c.State ? c.State(control) : 0; };
    const int before = state();
    // Disabling either the panel or the control itself: the control's own Enabled stays true in
    // the container cases.
    TControl* disabled = c.DisableContainer ? static_cast<TControl*>(panel) : control;

    disabled->SetEnabled(false);
    // Both clicks land while disabled, and neither may count a click or change the state.
    realinput::ClickMiddle(control);
    realinput::Click(control, QPoint(control->Width() / 2, control->Height() / 2), true);
    EXPECT_EQ(clicks, 0) << "a disabled control's action does not run";
    EXPECT_EQ(state(), before) << "nor does its state change";

    disabled->SetEnabled(true);
    // Exactly one click counts after re-enabling, so neither of the clicks made while disabled ran
    // late.
    realinput::ClickMiddle(control);
    EXPECT_EQ(clicks, 1) << "enabled again, the click works";
    // Only stateful cases check for a change: radio Checked, check-box State, speed-button Down or
    // list ItemIndex.
    if (c.State) {
        EXPECT_NE(state(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, DisabledClick, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<DisabledClickCase>& i) { return std::string(i.param.Name); });

TEST(DisabledInput, MouseGoesToTheContainerAndHintStillShows)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 240, 120);
    auto* button = new TButton(&form);
    button->SetParent(panel);
    button->SetBounds(20, 20, 120, 30);
    button->SetHint(QStringLiteral("Valitse ensin luokka"));
    button->SetShowHint(true);
    form.Show();
    int heard = 0;
    // Every handler on the button increments the same counter, so a single zero covers all five
    // kinds of input.
    button->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++heard; };
    button->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++heard; };
    button->OnDblClick = [&](TComponent*) { ++heard; };
    button->OnMouseWheel = [&](TComponent*, TShiftState, int, TPoint, bool&) { ++heard; };
    button->OnContextPopup = [&](TComponent*, TPoint, bool&) { ++heard; };
    TPoint panelPress{-1, -1};
    // The panel reports the press in its own coordinates: the button sits at (20,20) in the panel,
    // so the click at (5,6) arrives as (25,26).
    panel->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int X, int Y) { panelPress = {X, Y}; };
    button->SetEnabled(false);

    const QPoint at(5, 6);
    realinput::Click(button, at, true);
    realinput::Wheel(button, at, 120);
    // The right click is sent to the window at the button's point mapped to top-level coordinates,
    // so it goes through the window's normal dispatch instead of being aimed at the widget.
    QTest::mouseClick(form.Widget()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      button->Widget()->mapTo(form.Widget()->window(), at));
    EXPECT_EQ(heard, 0) << "no press, release, double click, wheel or context menu reaches it";
    EXPECT_EQ(panelPress.X, 20 + at.x()) << "the container under it hears the press";
    EXPECT_EQ(panelPress.Y, 20 + at.y());
    // Resting the mouse on the disabled button must still bring up its hint text.
    EXPECT_EQ(realinput::RestOn(button), QStringLiteral("Valitse ensin luokka"));
}

TEST(DisabledInput, FocusLeavesAndKeysDoNotRun)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 240, 120);
    auto* ok = new TButton(&form);
    ok->SetParent(panel);
    ok->SetBounds(20, 20, 80, 30);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetBounds(10, 140, 80, 30);
    form.Show();
    // The form is made the active window so that the SetFocus calls below can give a control the
    // focus.
    QApplication::setActiveWindow(form.Widget());
    int clicks = 0, keys = 0;
    ok->OnClick = [&](TComponent*) { ++clicks; };
    ok->OnKeyDown = [&](TComponent*, Word&, TShiftState) { ++keys; };
    ok->OnKeyPress = [&](TComponent*, QChar&) { ++keys; };

    for (TControl* disabled : {static_cast<TControl*>(ok), static_cast<TControl*>(panel)}) {
        ok->SetFocus();
        ASSERT_TRUE(ok->Focused());
        disabled->SetEnabled(false);
        EXPECT_FALSE(ok->Focused()) << "a disabled control does not keep the focus";
        ok->SetFocus();
        EXPECT_FALSE(ok->Focused()) << "nor takes it";
        // Space would press a focused button and A would reach OnKeyPress; neither may run on the
        // disabled button.
        realinput::Key(ok, Qt::Key_Space);
        realinput::Key(ok, Qt::Key_A);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(keys, 0) << "its keys do not run";
        disabled->SetEnabled(true);
    }
}

}  // namespace

namespace {

// The keys of a list whose container is disabled while it has the focus do
// not move its current item; enabled again and focused, they do.
const DisabledClickCase ListCases[] = {
    {"ListBox", MakeList<TListBox>, ListItemIndex, true},
    {"CheckList", MakeList<TFcCheckList>, ListItemIndex, true},
    {"TabbedListBox", MakeList<TFcTabbedListBox>, ListItemIndex, true},
};

class DisabledListKeys : public testing::TestWithParam<DisabledClickCase> {};

TEST_P(DisabledListKeys, DoNotMoveTheCurrentItem)
{
    PanelForm placed(GetParam(), 60);
    TForm& form = placed.form;
    TPanel* panel = placed.panel;
    auto* list = static_cast<TCustomListBox*>(placed.control);
    form.Show();
    QApplication::setActiveWindow(form.Widget());
    // Starting at item 0 means each key below would move the current item in an enabled list.
    list->SetItemIndex(0);
    int changes = 0;
    list->OnChange = [&](TComponent*) { ++changes; };
    list->SetFocus();
    ASSERT_TRUE(list->Focused());

    panel->SetEnabled(false);
    // Down would go to item 1 and End to the last item; V matches only Vantaa among the items.
    realinput::Key(list, Qt::Key_Down);
    realinput::Key(list, Qt::Key_End);
    realinput::Key(list, Qt::Key_V);
    EXPECT_EQ(list->ItemIndex(), 0) << "a disabled container's list takes no key";
    EXPECT_EQ(changes, 0);

    panel->SetEnabled(true);
    // The focus is set again because disabling the panel took it away, as
    // FocusLeavesAndKeysDoNotRun checks.
    list->SetFocus();
    realinput::Key(list, Qt::Key_Down);
    // Down from item 0 gives item 1 and exactly one OnChange, so the keys pressed while disabled
    // left no trace.
    EXPECT_EQ(list->ItemIndex(), 1) << "enabled again, the key works";
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, DisabledListKeys, testing::ValuesIn(ListCases),
                         [](const testing::TestParamInfo<DisabledClickCase>& i) { return std::string(i.param.Name); });

}  // namespace
