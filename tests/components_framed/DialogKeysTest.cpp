// The window's dialog keys on the framed controls, typed as real key
// presses: Alt+letter of a caption, Enter and Escape through the default and
// cancel buttons (only one button looks default at a time), Enter as Tab.
#include "components/framed/FcButton.h"
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcLstBox.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcRadGrp.h"
#include "components/framed/FcToolButton.h"
#include "platform/ui/Forms.h"
#include "platform/ui/KeyboardCues.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"
#include "tests/support/PutControl.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct KeysForm : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcEdit* edit = nullptr;
    TFcButton* ok = nullptr;
    TFcButton* cancel = nullptr;
    TFcButton* other = nullptr;
    int oks = 0, cancels = 0, others = 0;

    void SetUp() override
    {
        form->SetBounds(0, 0, 420, 300);
        edit = Put<TFcEdit>(form.get(), form.get(), 10, 10, 150, 21);
        ok = Put<TFcButton>(form.get(), form.get(), 10, 250, 75, 25);
        ok->SetCaption(QStringLiteral("&Ok"));
        ok->SetDefault(true);
        ok->OnClick = [this](TComponent*) { ++oks; };
        cancel = Put<TFcButton>(form.get(), form.get(), 90, 250, 75, 25);
        cancel->SetCaption(QStringLiteral("Peruuta"));
        cancel->SetCancel(true);
        cancel->OnClick = [this](TComponent*) { ++cancels; };
        other = Put<TFcButton>(form.get(), form.get(), 170, 250, 75, 25);
        other->SetCaption(QStringLiteral("&Siirrä"));
        other->OnClick = [this](TComponent*) { ++others; };
    }
    void Show()
    {
        form->AfterConstruction();
        form->Show();
        Application->ProcessMessages();
    }
    void Focus(TWinControl* C)
    {
        C->SetFocus();
        Application->ProcessMessages();
    }
    static void Key(TWinControl* C, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QWidget* w = C->Widget();
        if (w->focusProxy())
            w = w->focusProxy();
        QTest::keyClick(w, K, M);
    }
};

}  // namespace

TEST_F(KeysForm, EnterAndEscapeGoToTheDefaultAndCancelButtons)
{
    Show();
    Focus(edit);
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // a focused push button takes the default role; Enter clicks it, not Ok
    Focus(other);
    EXPECT_TRUE(other->Active());
    EXPECT_FALSE(ok->Active());
    Key(other, Qt::Key_Return);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(oks, 1);
    // back on the edit, Ok is the default again
    Focus(edit);
    EXPECT_TRUE(ok->Active());
    EXPECT_FALSE(other->Active());
}

TEST_F(KeysForm, OnlyOneDefaultAtATime)
{
    Show();
    Focus(edit);
    other->SetDefault(true);
    ok->SetDefault(false);
    EXPECT_TRUE(other->Active());
    EXPECT_FALSE(ok->Active());
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(oks, 0);
}

// A push button hands its modal result to the form, also none: a button
// without one takes back a result set before it.
TEST_F(KeysForm, AClickedButtonSetsTheFormsModalResultAlsoToNone)
{
    other->SetModalResult(mrRetry);
    Show();
    QTest::mouseClick(other->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(others, 1);
    EXPECT_EQ(form->ModalResult(), mrRetry);
    QTest::mouseClick(cancel->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(form->ModalResult(), mrNone);
}

// Enter as Tab goes on from the control itself to the next one, and with
// Shift back, as Tab and Shift+Tab do, from an edit, a combo box, a list
// box and a check box (on a window without a default button).
TEST(EnterAsTabTest, ShiftEnterGoesBack)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 300);
    auto* first = Put<TEdit>(form.get(), form.get(), 10, 10, 150, 21);
    auto* edit = Put<TFcEdit>(form.get(), form.get(), 10, 40, 150, 21);
    edit->TabOnEnter = true;
    auto* combo = Put<TFcComboBox>(form.get(), form.get(), 10, 70, 150, 21);
    combo->TabOnEnter = true;
    auto* list = Put<TFcListBox>(form.get(), form.get(), 10, 100, 150, 60);
    list->SetItems({QStringLiteral("Aalto")});
    list->TabOnEnter = true;
    auto* check = Put<TFcCheckBox>(form.get(), form.get(), 10, 170, 150, 20);
    check->TabOnEnter = true;
    auto* last = Put<TEdit>(form.get(), form.get(), 10, 200, 150, 21);
    form->AfterConstruction();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    Application->ProcessMessages();
    const struct {
        const char* name;
        TWinControl* from;
        Qt::KeyboardModifiers shift;
        TWinControl* to;
    } cases[] = {{"edit", edit, Qt::NoModifier, combo}, {"edit back", edit, Qt::ShiftModifier, first},
                 {"combo", combo, Qt::NoModifier, list}, {"combo back", combo, Qt::ShiftModifier, edit},
                 {"list", list, Qt::NoModifier, check},  {"list back", list, Qt::ShiftModifier, combo},
                 {"check box", check, Qt::NoModifier, last}, {"check box back", check, Qt::ShiftModifier, list}};
    for (const auto& c : cases) {
        c.from->SetFocus();
        Application->ProcessMessages();
        KeysForm::Key(c.from, Qt::Key_Return, c.shift);
        Application->ProcessMessages();
        EXPECT_TRUE(c.to->Focused()) << c.name;
    }
}

TEST_F(KeysForm, AltLetterClicksTheButtonOfThatCaption)
{
    auto* check = Put<TFcCheckBox>(form.get(), form.get(), 10, 50, 150, 20);
    check->SetCaption(QStringLiteral("&Näytä kaikki"));
    auto* box = Put<TFcCheckBox>(form.get(), form.get(), 10, 75, 150, 20);
    box->SetCaption(QStringLiteral("&Lukittu"));
    box->SetReadOnly(true);
    auto* radio = Put<TFcRadioButton>(form.get(), form.get(), 10, 100, 150, 20);
    radio->SetCaption(QStringLiteral("&Valitse"));
    Show();
    Focus(edit);
    Key(edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(oks, 1);
    Key(edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(others, 1);
    // a check box takes the focus and toggles; a read-only one only takes the focus
    Key(edit, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(box->Focused());
    EXPECT_FALSE(box->Checked());
    // a radio button is chosen
    Key(box, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(radio->Focused());
    EXPECT_TRUE(radio->Checked());
    // on the focused radio button its letter only keeps the focus there
    auto* second = Put<TFcRadioButton>(form.get(), form.get(), 10, 125, 150, 20);
    second->SetChecked(true);
    ASSERT_FALSE(radio->Checked());
    Key(radio, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(radio->Focused());
    EXPECT_FALSE(radio->Checked());
    EXPECT_TRUE(second->Checked());
    // a letter no caption carries does nothing
    Key(radio, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(oks + others, 2);
    // on a focused button the plain letter is enough
    Focus(other);
    Key(other, Qt::Key_O);
    EXPECT_EQ(oks, 2);
}

TEST_F(KeysForm, CheckBoxAcceleratorToggles)
{
    auto* check = Put<TFcCheckBox>(form.get(), form.get(), 10, 50, 150, 20);
    check->SetCaption(QStringLiteral("&Näytä kaikki"));
    Show();
    Focus(edit);
    // the Finnish letter Ä has no key of its own here; N does
    Key(edit, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(check->Focused());
    EXPECT_TRUE(check->Checked());
    Key(check, Qt::Key_N, Qt::AltModifier);
    EXPECT_FALSE(check->Checked());
}

TEST_F(KeysForm, GroupCaptionsFocusTheirFirstChild)
{
    auto* group = Put<TFcCustomGroupBox>(form.get(), form.get(), 200, 10, 200, 80);
    group->SetCaption(QStringLiteral("&Haku"));
    auto* inner = Put<TFcEdit>(form.get(), group, 10, 25, 100, 21);
    auto* radios = Put<TFcRadioGroup>(form.get(), form.get(), 200, 100, 200, 100);
    radios->SetCaption(QStringLiteral("&Tila"));
    radios->SetItems({QStringLiteral("Lähtenyt"), QStringLiteral("Maalissa")});
    Show();
    Focus(edit);
    Key(edit, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(inner->Focused());
    Key(inner, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(radios->Buttons(0)->Focused());
}

TEST_F(KeysForm, RadioGroupTabOnEnterMovesOn)
{
    auto* radios = Put<TFcRadioGroup>(form.get(), form.get(), 200, 100, 200, 100);
    radios->SetItems({QStringLiteral("A"), QStringLiteral("B")});
    radios->TabOnEnter = true;
    auto* after = Put<TFcEdit>(form.get(), form.get(), 200, 210, 100, 21);
    Show();
    Focus(radios->Buttons(1));
    Key(radios->Buttons(1), Qt::Key_Return);
    EXPECT_EQ(oks, 0);  // Enter did not reach the default button
    Application->ProcessMessages();
    EXPECT_TRUE(after->Focused());
}

TEST_F(KeysForm, ToolButtonAccelerator)
{
    auto* bar = Put<TFcToolbar>(form.get(), form.get(), 0, 40, 400, 30);
    auto* tool = new TFcToolButton(form.get());
    tool->SetParent(bar);
    tool->SetCaption(QStringLiteral("&Tulosta"));
    int clicks = 0;
    tool->OnClick = [&](TComponent*) { ++clicks; };
    Show();
    Focus(edit);
    Key(edit, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    tool->SetEnabled(false);
    Key(edit, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

namespace {

// A window of its own with an edit and, after it, the control under test.
struct CueWindow {
    explicit CueWindow(const std::function<TWinControl*(TForm*)>& Make)
    {
        form->SetBounds(0, 0, 300, 160);
        edit = Put<TFcEdit>(form.get(), form.get(), 10, 10, 150, 21);
        control = Make(form.get());
        control->SetTabStop(true);
        form->AfterConstruction();
        form->Show();
        Application->ProcessMessages();
    }
    QImage Picture()
    {
        Application->ProcessMessages();
        TBitmap b;
        control->PaintTo(&b);
        return b.Image();
    }
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcEdit* edit = nullptr;
    TWinControl* control = nullptr;
};

// A glyph or push button in the classic look: the pointer over it changes nothing.
template <class B>
TWinControl* ClassicButton(TForm* F)
{
    auto* b = Put<B>(F, F, 10, 50, 120, 25);
    b->SetCaption(QStringLiteral("&Tallenna"));
    b->SetThemeAware(false);
    return b;
}

}  // namespace

// A window opens with its focus rectangles and accelerator underlines hidden
// and shows them once Tab moves the focus in it: a control that Tab reaches
// shows where the focus is; one focused without the keyboard, in another
// window, does not.
TEST(KeyboardCuesTest, TabShowsTheFocusInItsOwnWindowOnly)
{
    const std::vector<std::pair<const char*, std::function<TWinControl*(TForm*)>>> kinds = {
        {"push button", ClassicButton<TFcButton>},
        {"check box", ClassicButton<TFcCheckBox>},
        {"list box", [](TForm* F) -> TWinControl* {
             auto* l = Put<TFcListBox>(F, F, 10, 50, 120, 80);
             l->SetItems({QStringLiteral("Yksi"), QStringLiteral("Kaksi")});
             l->SetItemIndex(0);
             return l;
         }},
    };
    for (const auto& [name, make] : kinds) {
        CueWindow tabbed(make);
        realinput::Click(tabbed.edit, QPoint(5, 5));
        realinput::Key(tabbed.edit, Qt::Key_Tab);
        ASSERT_TRUE(tabbed.control->Focused()) << name;
        const QImage byTab = tabbed.Picture();
        CueWindow plain(make);
        plain.control->SetFocus();
        ASSERT_TRUE(plain.control->Focused()) << name;
        EXPECT_NE(byTab, plain.Picture()) << name << ": Tab brings the focus rectangle";
        // the other window keeps its cues hidden, also after the keyboard was used in the first
        EXPECT_FALSE(KeyboardCuesShown(plain.control)) << name;
        EXPECT_TRUE(KeyboardCuesShown(tabbed.control)) << name;
    }
}

// A button disabled while it has the focus hands the focus back to its
// window: the next control is not entered, and Enter still reaches the
// window's default button.
TEST_F(KeysForm, ADisabledFocusedButtonGivesTheFocusToItsWindow)
{
    Show();
    QApplication::setActiveWindow(form->Widget());
    Focus(other);
    ASSERT_TRUE(other->Focused());
    int entered = 0;
    edit->OnEnter = [&](TComponent*) { ++entered; };
    ok->OnEnter = [&](TComponent*) { ++entered; };
    cancel->OnEnter = [&](TComponent*) { ++entered; };
    other->SetEnabled(false);
    Application->ProcessMessages();
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(other->Focused());
    EXPECT_EQ(form->ActiveControl(), nullptr);
}
