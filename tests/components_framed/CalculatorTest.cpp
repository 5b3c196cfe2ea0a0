// The calculator's key sequences and layout, the popup position arithmetic
// and the numeric edit's calculator.
#include "components/framed/FcCalculator.h"
#include "components/framed/FcPopups.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PopupHost.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Themes.h"
#include "tests/components_framed/ShownForm.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>

namespace {

struct CalcForm {
    CalcForm()
    {
        form = std::make_unique<TForm>(nullptr);
        calc = new TFcCalculator(form.get());
        calc->SetParent(form.get());
        form->AfterConstruction();
    }
    // Keys by their captions: digits, ".", "+-*/", "=", "C".
    QString Press(const QString& Keys)
    {
        for (QChar k : Keys) {
            TFcCalculatorArea a = ccValue;
            if (k.isDigit())
                a = TFcCalculatorArea(k.digitValue());
            else if (k == QLatin1Char('.'))
                a = ccDecimal;
            else if (k == QLatin1Char('+'))
                a = ccAdd;
            else if (k == QLatin1Char('-'))
                a = ccSubtract;
            else if (k == QLatin1Char('*'))
                a = ccMultiply;
            else if (k == QLatin1Char('/'))
                a = ccDivide;
            else if (k == QLatin1Char('='))
                a = ccEqual;
            else if (k == QLatin1Char('C'))
                a = ccClear;
            calc->PressArea(a);
        }
        return calc->DisplayText();
    }
    std::unique_ptr<TForm> form;
    TFcCalculator* calc;
};

// A numeric edit with its calculator's drop button, on a form of its own.
struct CalcEditForm : ShownForm {
    CalcEditForm() : ShownForm(200, 100)
    {
        edit = new TFcNumericEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 80, 21);
        edit->SetCalculatorVisible(true);
    }
    TFcNumericEdit* edit;
};

// The calculator showing in the numeric edit's popup (none while it is shut):
// the edit owns the popup panel, whose calculator shows in its popup window.
TFcCalculator* ShowingCalculator(TFcNumericEdit* Edit)
{
    for (int i = 0; i < Edit->ComponentCount(); ++i)
        if (auto* panel = dynamic_cast<TFcPopupPanel*>(Edit->Components(i)); panel && panel->PopupWindow())
            return dynamic_cast<TFcCalculator*>(panel->PopupWindow()->Controls(0));
    return nullptr;
}

}  // namespace

TEST(CalculatorTest, KeySequences)
{
    struct Case {
        const char* keys;
        const char* display;
    } cases[] = {
        {"12+3=", "15,"}, {"12+3==", "18,"}, {"7/0=", "E"}, {"7/0=5+=", "E"}, {"7/0=C", "0,"},
        {"2+3=7+1=", "6,"}, {".5", "0,5"}, {"5.", "5,"}, {"1.00", "1,00"}, {"9-12=", "-3,"}, {"3*4=", "12,"},
    };
    for (const Case& c : cases) {
        CalcForm f;
        EXPECT_EQ(f.Press(QString::fromLatin1(c.keys)), QString::fromLatin1(c.display)) << c.keys;
    }
}

// On a window with a default button, Enter on the calculator goes to that
// button; without one it is the calculator's "=".
TEST(CalculatorTest, EnterGoesToTheWindowsDefaultButtonFirst)
{
    ShownForm f(300, 320);
    auto* calc = new TFcCalculator(f.form.get());
    calc->SetParent(f.form.get());
    calc->SetLeft(10);
    calc->SetTop(10);
    auto* ok = new TButton(f.form.get());
    ok->SetParent(f.form.get());
    ok->SetBounds(10, 280, 75, 25);
    ok->SetDefault(true);
    int oks = 0, changes = 0;
    ok->OnClick = [&](TComponent*) { ++oks; };
    calc->OnChange = [&](TComponent*) { ++changes; };
    f.Show();
    calc->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(calc->Focused());
    for (Qt::Key k : {Qt::Key_2, Qt::Key_Plus, Qt::Key_3, Qt::Key_Return})
        QTest::keyClick(calc->Widget(), k);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(changes, 0);
    ok->SetDefault(false);
    calc->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(calc->Widget(), Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(calc->Result(), 5);
}

TEST(CalculatorTest, ClickIsAReleaseOverThePressedKey)
{
    CalcForm f;
    const TRect seven = f.calc->AreaRect(ccBtn7), eight = f.calc->AreaRect(ccBtn8);
    TControl* c = f.calc;
    c->MouseDown(mbLeft, ssLeft, seven.Left + 3, seven.Top + 3);
    c->MouseUp(mbLeft, 0, eight.Left + 3, eight.Top + 3);
    EXPECT_EQ(f.calc->DisplayText(), QStringLiteral("0,")) << "released over another key: nothing";
    c->MouseDown(mbLeft, ssLeft, seven.Left + 3, seven.Top + 3);
    c->MouseUp(mbLeft, 0, seven.Left + 3, seven.Top + 3);
    EXPECT_EQ(f.calc->DisplayText(), QStringLiteral("7,"));
    QChar k = QLatin1Char('*');
    static_cast<TWinControl*>(f.calc)->KeyPress(k);
    k = QLatin1Char('6');
    static_cast<TWinControl*>(f.calc)->KeyPress(k);
    k = QLatin1Char('=');
    static_cast<TWinControl*>(f.calc)->KeyPress(k);
    EXPECT_EQ(f.calc->DisplayText(), QStringLiteral("42,"));
}

// A calculator that tells which key the mouse is over and which is held.
class WatchedCalculator : public TFcCalculator {
public:
    using TFcCalculator::TFcCalculator;
    void SetOverArea(TFcCalculatorArea Value) override
    {
        Calls << QStringLiteral("over %1").arg(int(Value));
        TFcCalculator::SetOverArea(Value);
    }
    void SetPressedArea(TFcCalculatorArea Value) override
    {
        Calls << QStringLiteral("pressed %1").arg(int(Value));
        TFcCalculator::SetPressedArea(Value);
    }
    QStringList Calls;
};

// Pressing 7, sliding to 8 and back and letting go there: the mouse's keys
// go through the calculator's over and pressed setters, which a descendant
// may take over.
TEST(CalculatorTest, TheMouseSetsTheOverAndPressedKeys)
{
    ShownForm f(300, 300);
    auto* calc = new WatchedCalculator(f.form.get());
    calc->SetParent(f.form.get());
    f.Show();
    QWidget* w = calc->Widget();
    QWindow* window = w->window()->windowHandle();
    const auto at = [&](TFcCalculatorArea Area) {
        const TRect r = calc->AreaRect(Area);
        return w->mapTo(w->window(), QPoint(r.Left + 3, r.Top + 3));
    };
    QTest::mouseMove(window, at(ccBtn7));
    calc->Calls.clear();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(ccBtn7));
    EXPECT_EQ(calc->PressedArea(), ccBtn7);
    QTest::mouseMove(window, at(ccBtn8));
    EXPECT_EQ(calc->OverArea(), ccBtn8);
    QTest::mouseMove(window, at(ccBtn7));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(ccBtn7));
    EXPECT_EQ(calc->Calls, QStringList({QStringLiteral("over 7"), QStringLiteral("pressed 7"), QStringLiteral("over 8"),
                                        QStringLiteral("over 7"), QStringLiteral("over 7"),
                                        QStringLiteral("pressed %1").arg(int(ccValue))}));
    EXPECT_EQ(calc->PressedArea(), ccValue);
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("7,"));
}

// A focused calculator takes its own letters and digits: "1" and "c" typed
// into it are its keys even on a window with buttons "&1" and "&Clear".
TEST(CalculatorTest, TypedLettersAndDigitsAreTheCalculatorsOwn)
{
    ShownForm f(300, 320);
    auto* calc = new TFcCalculator(f.form.get());
    calc->SetParent(f.form.get());
    int clicks = 0;
    int top = 250;
    for (const char* caption : {"&1", "&Clear"}) {
        auto* b = new TButton(f.form.get());
        b->SetParent(f.form.get());
        b->SetBounds(10, top, 75, 25);
        b->SetCaption(QString::fromLatin1(caption));
        b->OnClick = [&](TComponent*) { ++clicks; };
        top += 30;
    }
    f.Show();
    calc->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(calc->Focused());
    realinput::Type(calc, QStringLiteral("21"));
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("21,"));
    realinput::Type(calc, QStringLiteral("c"));
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("0,"));
    EXPECT_EQ(clicks, 0);
}

TEST(CalculatorTest, SizeAndLayout)
{
    CalcForm f;
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*f.calc->Font());
    const int side = 5 * (m.Canvas()->TextHeight(QStringLiteral("0")) + 12) + 24;
    EXPECT_EQ(f.calc->MinimumSide(), side);
    EXPECT_EQ(f.calc->Width(), side);
    EXPECT_EQ(f.calc->Height(), side) << "square";
    EXPECT_TRUE(f.calc->AreaRect(ccSet).IsEmpty()) << "no set key outside popup use";
    EXPECT_EQ(f.calc->AreaRect(ccBtn0).Top, f.calc->AreaRect(ccDecimal).Top);
    EXPECT_GT(f.calc->AreaRect(ccBtn0).Width(), f.calc->AreaRect(ccDecimal).Width()) << "0 spans two columns";
    EXPECT_EQ(f.calc->HitTest(f.calc->AreaRect(ccEqual).Left + 2, f.calc->AreaRect(ccEqual).Bottom - 2), ccEqual);
}

// An auto-sized calculator (its default) stays the square of its keys
// whatever size calling code gives it; without auto size it takes a larger
// size, and switching auto size on again brings the square back.
TEST(CalculatorTest, AutoSizeKeepsTheKeysSquare)
{
    CalcForm f;
    TFcCalculator* calc = f.calc;
    ASSERT_TRUE(calc->AutoSize());
    const int side = calc->MinimumSide();
    calc->SetBounds(5, 6, 200, 220);
    EXPECT_EQ(calc->BoundsRect(), Rect(5, 6, 5 + side, 6 + side));
    calc->SetWidth(300);
    EXPECT_EQ(calc->Width(), side);
    calc->SetAutoSize(false);
    calc->SetBounds(5, 6, 200, 220);
    EXPECT_EQ(calc->Width(), 200);
    EXPECT_EQ(calc->Height(), 220);
    calc->SetAutoSize(true);
    EXPECT_EQ(calc->BoundsRect(), Rect(5, 6, 5 + side, 6 + side));
    calc->Font()->SetSize(calc->Font()->Size() * 2);
    EXPECT_GT(calc->MinimumSide(), side);
    EXPECT_EQ(calc->Width(), calc->MinimumSide());
    EXPECT_EQ(calc->Height(), calc->MinimumSide());
}

// With two or more decimal places typed the display is fixed with as many
// places, rounded to 15 significant digits: the places past the fifteenth
// digit show zeros.
TEST(CalculatorTest, TheFixedDisplayShowsFifteenSignificantDigits)
{
    ShownForm f(300, 320);
    auto* calc = new TFcCalculator(f.form.get());
    calc->SetParent(f.form.get());
    f.Show();
    calc->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(calc->Focused());
    const QString dec = FormatSettings().DecimalSeparator;
    const struct {
        QString Typed, Shown;
    } cases[] = {
        {"1" + dec + "00", "1" + dec + "00"},
        {"2" + dec + "5", "2" + dec + "5"},
        {"0" + dec + "1234567890123456789", "0" + dec + "1234567890123460000"},
        {"1234567890" + dec + "123456789", "1234567890" + dec + "123460000"},
        {"0" + dec + "000001234567890123456", "0" + dec + "000001234567890123460"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        realinput::Type(calc, QStringLiteral("c") + c.Typed);
        EXPECT_EQ(calc->DisplayText(), c.Shown);
    }
}

TEST(PopupPanelTest, PositionKeepsInsideTheWorkArea)
{
    const TRect work(0, 0, 1000, 700);
    EXPECT_EQ(TFcPopupPanel::PopupPosition(Rect(100, 100, 180, 121), 150, 150, taRightJustify, -1, -1, work),
              Point(30, 121));
    EXPECT_EQ(TFcPopupPanel::PopupPosition(Rect(950, 100, 1000, 121), 150, 150, taLeftJustify, -1, -1, work),
              Point(850, 121)) << "moved left to fit";
    EXPECT_EQ(TFcPopupPanel::PopupPosition(Rect(100, 650, 180, 671), 150, 150, taLeftJustify, -1, -1, work),
              Point(100, 500)) << "above the control near the bottom";
}

// The popup is kept inside the monitor nearest to where it would go, also
// when that place is on no monitor at all.
TEST(PopupPanelTest, TheNearestMonitorTakesThePopup)
{
    const std::vector<TRect> monitors = {Rect(0, 0, 1000, 800), Rect(1000, 200, 2000, 1000)};
    EXPECT_EQ(TFcPopupPanel::NearestMonitor(Point(1500, 500), monitors), 1) << "inside the second";
    EXPECT_EQ(TFcPopupPanel::NearestMonitor(Point(1200, 100), monitors), 1) << "above the second";
    EXPECT_EQ(TFcPopupPanel::NearestMonitor(Point(-50, 900), monitors), 0) << "left of and below the first";
    EXPECT_EQ(TFcPopupPanel::NearestMonitor(Point(5, 5), {}), -1);
    // the right-aligned popup's corner, not the control's, picks the monitor
    EXPECT_EQ(TFcPopupPanel::PopupAnchor(Rect(1010, 300, 1090, 321), 150, taRightJustify, -1, -1), Point(940, 321));
    EXPECT_EQ(TFcPopupPanel::PopupAnchor(Rect(100, 100, 180, 121), 150, taLeftJustify, 5, 30), Point(105, 130));
}

TEST(PopupPanelTest, NumericEditTakesTheCalculatorsResult)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* edit = new TFcNumericEdit(form.get());
    edit->SetParent(form.get());
    form->AfterConstruction();
    edit->SetValue(6);
    edit->SetCalculatorVisible(true);
    ASSERT_NE(edit->DropButton(), nullptr);
    EXPECT_TRUE(edit->DropButton()->Visible());
    EXPECT_EQ(edit->DropButton()->Left() + edit->DropButton()->Width(), edit->Width() - 1) << "at the right edge";
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->DropButton()->Visible()) << "read-only hides it";
    edit->SetReadOnly(false);
    auto old = PopupHostHook;
    PopupHostHook = [](TWinControl* Content) {
        auto* calc = dynamic_cast<TFcCalculator*>(Content->Controls(0));
        EXPECT_TRUE(calc && calc->IsPopup());
        EXPECT_DOUBLE_EQ(calc->Result(), 6);
        calc->PressArea(ccMultiply);
        calc->PressArea(ccBtn7);
        calc->PressArea(ccSet);
        return true;
    };
    TControl* button = edit->DropButton();
    button->MouseDown(mbLeft, ssLeft, 3, 3);
    PopupHostHook = old;
    EXPECT_DOUBLE_EQ(edit->GetValue(), 42);
}

// The drop button sits inside the edit's border, one pixel under the visual
// style and two without; the text ends where the button starts.
TEST(PopupPanelTest, TheDropButtonSitsInsideTheBorder)
{
    const struct {
        bool themes;
        int inset, room;
    } cases[] = {{true, 1, 16}, {false, 2, 17}};
    for (const auto& c : cases) {
        SetThemeServicesEnabled(c.themes);
        auto form = std::make_unique<TForm>(nullptr);
        auto* edit = new TFcNumericEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(0, 0, 80, 21);
        form->AfterConstruction();
        edit->SetCalculatorVisible(true);
        const TControl* b = edit->DropButton();
        EXPECT_EQ(b->Left() + b->Width(), 80 - c.inset) << c.themes;
        EXPECT_EQ(b->Width(), 17) << c.themes;
        EXPECT_EQ(b->Top(), c.inset) << c.themes;
        EXPECT_EQ(b->Height(), 21 - 2 * c.inset) << c.themes;
        EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->textMargins().right(), c.room) << c.themes;
    }
    SetThemeServicesEnabled(true);
}

// While the calculator is open the drop button is painted pressed at once,
// and up again when it has closed.
TEST(PopupPanelTest, TheDropButtonShowsPressedWhileTheCalculatorIsOpen)
{
    CalcEditForm f;
    f.Show();
    TControl* button = f.edit->DropButton();
    TPaintCounter counter(button->Widget());
    const QImage up = button->Widget()->grab().toImage();
    int paintsWhileOpen = 0;
    QImage open;
    auto old = PopupHostHook;
    PopupHostHook = [&](TWinControl*) {
        paintsWhileOpen = counter.Paints;
        open = button->Widget()->grab().toImage();
        return false;
    };
    counter.Paints = 0;
    realinput::ClickMiddle(button);
    PopupHostHook = old;
    EXPECT_GE(paintsWhileOpen, 1) << "painted pressed before the calculator shows";
    EXPECT_NE(open, up);
    QApplication::processEvents();
    EXPECT_EQ(button->Widget()->grab().toImage(), up) << "up again";
}

// A right press on the drop button stays with the button: the edit's own menu
// opens only for a right press over its text.
TEST(PopupPanelTest, ARightPressOnTheDropButtonOpensNoEditMenu)
{
    CalcEditForm f;
    TFcNumericEdit* edit = f.edit;
    int menus = 0;
    edit->OnContextPopup = [&](TComponent*, TPoint, bool& Handled) {
        ++menus;
        Handled = true;
    };
    f.Show();
    auto rightClick = [](TControl* C, QPoint At) {
        QWidget* w = C->Widget();
        QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, w->mapTo(w->window(), At));
        QApplication::processEvents();
    };
    TControl* button = edit->DropButton();
    rightClick(button, QPoint(button->Width() / 2, button->Height() / 2));
    EXPECT_EQ(menus, 0) << "over the button";
    rightClick(edit, QPoint(5, edit->Height() / 2));
    EXPECT_EQ(menus, 1) << "over the text";
}

// Keys typed while the numeric edit's calculator is up go to the calculator:
// 1 2 + 3 and Enter set 15 into the edit; Escape cancels.
TEST(PopupPanelTest, KeysTypedIntoThePopupGoToTheCalculator)
{
    CalcEditForm f;
    TFcNumericEdit* edit = f.edit;
    f.Show();
    auto typeIntoPopup = [](const QList<Qt::Key>& Keys) {
        QTimer::singleShot(50, [Keys] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            for (Qt::Key k : Keys)
                QTest::keyClick(popup, k);
            // a popup the keys did not close is closed, so the test goes on
            if (QWidget* still = QApplication::activePopupWidget())
                still->hide();
        });
    };
    typeIntoPopup({Qt::Key_1, Qt::Key_2, Qt::Key_Plus, Qt::Key_3, Qt::Key_Return});
    realinput::ClickMiddle(edit->DropButton());
    QApplication::processEvents();
    EXPECT_EQ(edit->GetValue(), 15);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    typeIntoPopup({Qt::Key_4, Qt::Key_Escape});
    realinput::ClickMiddle(edit->DropButton());
    QApplication::processEvents();
    EXPECT_EQ(edit->GetValue(), 15) << "cancelled";
}

// On a dialog with a default and a cancel button the keys typed into the
// open calculator are the calculator's: Enter sets the sum into the edit and
// closes the calculator, Escape cancels it, and neither button hears them,
// whether the keys reach the popup or a key of the calculator clicked before
// holds the focus. Back in the edit, Enter and Escape are the buttons' again.
TEST(PopupPanelTest, EnterAndEscapeInTheCalculatorAreNotTheDialogsKeys)
{
    CalcEditForm f;
    f.form->SetBounds(0, 0, 300, 200);
    TFcNumericEdit* edit = f.edit;
    auto* ok = new TButton(f.form.get());
    ok->SetParent(f.form.get());
    ok->SetBounds(10, 160, 75, 25);
    ok->SetDefault(true);
    auto* cancel = new TButton(f.form.get());
    cancel->SetParent(f.form.get());
    cancel->SetBounds(90, 160, 75, 25);
    cancel->SetCancel(true);
    int oks = 0, cancels = 0;
    ok->OnClick = [&](TComponent*) { ++oks; };
    cancel->OnClick = [&](TComponent*) { ++cancels; };
    f.Show();
    const struct {
        const char* what;
        TFcCalculatorArea clickedFirst;  // ccValue: no click before the keys
        QList<Qt::Key> keys;
        double value;
    } cases[] = {
        {"typed, Enter", ccValue, {Qt::Key_1, Qt::Key_2, Qt::Key_Plus, Qt::Key_3, Qt::Key_Return}, 15},
        {"after a click on 2, Enter", ccBtn2, {Qt::Key_Asterisk, Qt::Key_4, Qt::Key_Return}, 8},
        {"after a click on 2, keypad Enter", ccBtn2, {Qt::Key_Minus, Qt::Key_1, Qt::Key_Enter}, 1},
        {"typed, Escape", ccValue, {Qt::Key_9, Qt::Key_Escape}, 1},
        {"after a click on 7, Escape", ccBtn7, {Qt::Key_Escape}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool up = false, closedByKeys = false, clickedHoldsTheFocus = false;
        QTimer::singleShot(50, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            TFcCalculator* calc = ShowingCalculator(edit);
            up = popup && calc;
            if (!up)
                return;
            if (c.clickedFirst != ccValue) {
                const TRect key = calc->AreaRect(c.clickedFirst);
                QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  calc->Widget()->mapTo(popup, QPoint((key.Left + key.Right) / 2, (key.Top + key.Bottom) / 2)));
                QApplication::processEvents();
                clickedHoldsTheFocus = popup->focusWidget() == calc->Widget();
            }
            for (Qt::Key k : c.keys)
                QTest::keyClick(popup->windowHandle(), k);
            QApplication::processEvents();
            closedByKeys = QApplication::activePopupWidget() == nullptr;
            // a popup the keys left open is closed, so the test goes on
            while (QWidget* still = QApplication::activePopupWidget())
                still->hide();
        });
        realinput::ClickMiddle(edit->DropButton());
        QApplication::processEvents();
        EXPECT_TRUE(up);
        EXPECT_TRUE(closedByKeys);
        if (c.clickedFirst != ccValue) {
            EXPECT_TRUE(clickedHoldsTheFocus) << "the keys go to the clicked calculator itself";
        }
        EXPECT_EQ(edit->GetValue(), c.value);
        EXPECT_EQ(oks, 0);
        EXPECT_EQ(cancels, 0);
    }
    edit->SetFocus();
    QApplication::processEvents();
    realinput::Key(edit, Qt::Key_Return);
    EXPECT_EQ(oks, 1) << "Enter in the edit";
    realinput::Key(edit, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1) << "Escape in the edit";
}

// A press anywhere outside the open calculator, with any button, cancels it
// and goes no further: the panel under it hears nothing, the drop button does
// not open the calculator again, and the edit keeps its value although the
// calculator's result had changed.
TEST(PopupPanelTest, APressOutsideTheCalculatorCancelsIt)
{
    CalcEditForm f;
    f.form->SetBounds(0, 0, 400, 300);
    TFcNumericEdit* edit = f.edit;
    auto* other = new TPanel(f.form.get());
    other->SetParent(f.form.get());
    other->SetBounds(250, 10, 100, 100);
    int heard = 0;
    other->OnClick = [&](TComponent*) { ++heard; };
    other->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++heard; };
    edit->SetValue(6);
    f.Show();
    const struct {
        const char* what;
        TControl* target;
        Qt::MouseButton button;
    } cases[] = {
        {"left on a panel", other, Qt::LeftButton},
        {"right on a panel", other, Qt::RightButton},
        {"middle on a panel", other, Qt::MiddleButton},
        {"left on the drop button", edit->DropButton(), Qt::LeftButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool upBefore = false, upAfter = true;
        QTimer::singleShot(50, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            upBefore = popup != nullptr;
            if (!popup)
                return;
            for (Qt::Key k : {Qt::Key_Asterisk, Qt::Key_7, Qt::Key_Equal})
                QTest::keyClick(popup, k);
            QWidget* w = c.target->Widget();
            QTest::mouseClick(w->window()->windowHandle(), c.button, Qt::NoModifier,
                              w->mapTo(w->window(), QPoint(c.target->Width() / 2, c.target->Height() / 2)));
            QApplication::processEvents();
            upAfter = QApplication::activePopupWidget() != nullptr;
            // a popup the press left open (or opened anew) is closed, so the test goes on
            while (QWidget* still = QApplication::activePopupWidget())
                still->hide();
        });
        realinput::ClickMiddle(edit->DropButton());
        QApplication::processEvents();
        EXPECT_TRUE(upBefore);
        EXPECT_FALSE(upAfter) << "the press closes the calculator";
        EXPECT_EQ(edit->GetValue(), 6) << "cancelled, not accepted";
        EXPECT_EQ(heard, 0) << "the press went no further";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// A calculator asked for a size smaller than its keys need is as large as
// they need, and the popup round it shows all of it: its set key, in the
// far corner, takes a real click.
TEST(PopupPanelTest, ASmallCalculatorPopupShowsEveryKey)
{
    CalcEditForm f;
    f.form->SetBounds(0, 0, 400, 300);
    TFcNumericEdit* edit = f.edit;
    edit->PopupWidth = 100;
    edit->PopupHeight = 100;
    edit->SetValue(6);
    f.Show();
    bool inside = false;
    QTimer::singleShot(50, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        if (TFcCalculator* calc = ShowingCalculator(edit)) {
            const TRect key = calc->AreaRect(ccSet);
            const QPoint at = calc->Widget()->mapTo(popup, QPoint((key.Left + key.Right) / 2, (key.Top + key.Bottom) / 2));
            inside = popup->rect().contains(at);
            for (Qt::Key k : {Qt::Key_Asterisk, Qt::Key_7})
                QTest::keyClick(popup, k);
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
        }
        while (QWidget* still = QApplication::activePopupWidget())
            still->hide();
    });
    realinput::ClickMiddle(edit->DropButton());
    QApplication::processEvents();
    EXPECT_TRUE(inside) << "the set key lies inside the popup";
    EXPECT_EQ(edit->GetValue(), 42) << "and its click sets 6 * 7";
}

// Under visual styles a popup panel shows as a disabled edit; the calculator
// is never smaller than the square its keys need.
TEST(PopupPanelTest, ThemedPopupLookAndTheCalculatorsLeastSize)
{
    const bool themes = ThemeServicesEnabled();
    TForm form(nullptr);
    auto* panel = new TFcPopupPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 60, 40);
    TBitmap shot;
    SetThemeServicesEnabled(true);
    panel->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(0, 0), RGB(204, 204, 204)) << "the disabled edit's border";
    EXPECT_EQ(shot.Pixel(30, 20), ColorToRGB(clBtnFace));
    SetThemeServicesEnabled(themes);

    auto* calc = new TFcCalculator(&form);
    calc->SetParent(&form);
    const int side = calc->Width();
    ASSERT_EQ(calc->Height(), side);
    calc->SetAutoSize(false);
    calc->SetBounds(0, 0, 60, 60);
    EXPECT_EQ(calc->Width(), side);
    EXPECT_EQ(calc->Height(), side);
    calc->SetBounds(0, 0, side + 20, side + 10);
    EXPECT_EQ(calc->Width(), side + 20) << "larger is allowed";
}

// Calling code opens a popup panel and reaches its drop-down window while it
// shows: the panel's children stand in the popup window, the panel's size,
// and keys typed into it go to the first child that takes them. Close
// accepts, Cancel (or Escape) cancels; either way the children go back.
TEST(PopupPanelTest, ThePopupWindowHoldsThePanelsChildrenWhileItShows)
{
    ShownForm f(300, 200);
    auto* anchor = new TEdit(f.form.get());
    anchor->SetParent(f.form.get());
    anchor->SetBounds(10, 10, 100, 21);
    auto* panel = new TFcPopupPanel(f.form.get());
    panel->SetParent(f.form.get());
    panel->SetAutoSize(false);
    panel->SetBounds(0, 0, 120, 80);
    auto* off = new TEdit(panel);
    off->SetParent(panel);
    off->SetBounds(4, 4, 100, 21);
    off->SetEnabled(false);
    auto* typed = new TEdit(panel);
    typed->SetParent(panel);
    typed->SetBounds(4, 30, 100, 21);
    f.Show();
    const struct {
        const char* how;
        bool accepted;
    } cases[] = {{"Close", true}, {"Cancel", false}, {"Escape", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TFcPopup* shown = nullptr;
        bool inside = false, keyReached = false, cancelledWhileUp = false;
        QTimer::singleShot(50, [&] {
            shown = panel->PopupWindow();
            if (!shown)
                return;
            inside = panel->Active() && shown->PopupPanel() == panel && off->Parent() == shown &&
                     typed->Parent() == shown && shown->Width() == 120 && shown->Height() == 80;
            EXPECT_EQ(shown->Target(), typed) << "the first enabled windowed child";
            cancelledWhileUp = shown->Cancelled();
            typed->SetText(QString());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_K);
            keyReached = typed->Text() == QStringLiteral("k");
            if (c.accepted)
                panel->Close(nullptr);
            else if (QByteArray(c.how) == "Cancel")
                shown->Cancel();
            else
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        });
        // a popup the steps above left open is closed, so the test goes on
        QTimer::singleShot(2000, [] {
            while (QWidget* still = QApplication::activePopupWidget())
                still->hide();
        });
        const bool result = panel->Popup(anchor);
        EXPECT_NE(shown, nullptr) << "a popup window showed";
        EXPECT_TRUE(inside) << "the children and size of the panel";
        EXPECT_TRUE(cancelledWhileUp) << "cancelled until accepted";
        EXPECT_TRUE(keyReached) << "keys go to the target";
        EXPECT_EQ(result, c.accepted);
        EXPECT_FALSE(panel->Active());
        EXPECT_EQ(panel->PopupWindow(), nullptr);
        EXPECT_EQ(typed->Parent(), panel) << "the children went back";
        EXPECT_EQ(off->Parent(), panel);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// A key typed into the open calculator is the calculator's even when a pop-up
// menu of the window has it as an item's shortcut; in the window's own
// fields the shortcut runs the item.
TEST(PopupPanelTest, TheWindowsMenuShortcutsDoNotTakeThePopupsKeys)
{
    CalcEditForm f;
    auto* menu = new TPopupMenu(f.form.get());
    auto* item = new TMenuItem(f.form.get());
    item->SetCaption(QStringLiteral("One"));
    item->SetShortCut(ShortCut('1', 0));
    int chosen = 0;
    item->OnClick = [&](TComponent*) { ++chosen; };
    menu->Items()->Add(item);
    f.form->SetPopupMenu(menu);
    f.Show();
    QTimer::singleShot(50, [] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_Plus, Qt::Key_3, Qt::Key_Return})
            QTest::keyClick(popup, k);
        if (QWidget* still = QApplication::activePopupWidget())
            still->hide();
    });
    realinput::ClickMiddle(f.edit->DropButton());
    QApplication::processEvents();
    EXPECT_EQ(f.edit->GetValue(), 15);
    EXPECT_EQ(chosen, 0);
    f.edit->SetFocus();
    QApplication::processEvents();
    realinput::Key(f.edit, Qt::Key_1);
    EXPECT_EQ(chosen, 1) << "outside the popup the shortcut is the menu's";
}

// The panel's window closing while the popup shows closes it as accepted;
// the panel, its owner or the whole window freed meanwhile end the popup
// without anything freed being touched.
TEST(PopupPanelTest, ThePopupEndsWhenItsWindowClosesOrItsPanelGoes)
{
    enum How { Close, FreeOwner, FreeWindow };
    for (How how : {Close, FreeOwner, FreeWindow}) {
        SCOPED_TRACE(int(how));
        auto* form = new TForm(nullptr);
        form->SetBounds(0, 0, 300, 200);
        auto* owner = new TComponent(nullptr);
        auto* anchor = new TEdit(form);
        anchor->SetParent(form);
        anchor->SetBounds(10, 10, 100, 21);
        auto* panel = new TFcPopupPanel(how == FreeOwner ? owner : form);
        panel->SetParent(form);
        panel->SetAutoSize(false);
        panel->SetBounds(0, 0, 120, 80);
        auto* inner = new TEdit(panel);
        inner->SetParent(panel);
        inner->SetBounds(4, 4, 100, 21);
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
        bool shown = false;
        QTimer::singleShot(50, [&] {
            shown = QApplication::activePopupWidget() != nullptr;
            if (how == Close)
                form->Close();
            else if (how == FreeOwner)
                delete owner;
            else
                delete form;
        });
        const bool accepted = panel->Popup(anchor);
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (how == Close) {
            EXPECT_TRUE(accepted);
            EXPECT_FALSE(panel->Active());
            EXPECT_EQ(inner->Parent(), panel);
            delete form;
            delete owner;
        } else if (how == FreeOwner) {
            delete form;
        } else {
            delete owner;
        }
    }
}

// A numeric edit, or the window round it, freed by a timer of the window
// while the edit's calculator shows (opened with the drop button or the
// keyboard, a number typed into it): the calculator ends as cancelled, no
// popup is left, nothing is written into the edit and nothing of what was
// freed is touched afterwards. A field freed alone leaves its window
// working, without the calculator's panel.
TEST(PopupPanelTest, AFieldFreedWhileItsCalculatorShowsEndsItUnwritten)
{
    enum What { Field, Window };
    const struct {
        const char* Name;
        What Freed;
        Qt::Key Key;  // Qt::Key_unknown: the drop button
        Qt::KeyboardModifiers Modifiers;
    } cases[] = {{"field, drop button", Field, Qt::Key_unknown, {}},
                 {"field, F4", Field, Qt::Key_F4, {}},
                 {"window, drop button", Window, Qt::Key_unknown, {}},
                 {"window, Alt+Down", Window, Qt::Key_Down, Qt::AltModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CalcEditForm f;
        TFcNumericEdit* edit = f.edit;
        auto* other = new TEdit(f.form.get());
        other->SetParent(f.form.get());
        other->SetBounds(10, 50, 80, 21);
        edit->SetValue(6);
        int changes = 0, closeUps = 0;
        edit->OnChange = [&](TComponent*) { ++changes; };
        edit->OnCloseUp = [&](TComponent*) { ++closeUps; };
        f.Show();
        edit->SetFocus();
        QApplication::processEvents();
        bool shown = false;
        QTimer::singleShot(50, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown = true;
                QTest::keyClick(popup, Qt::Key_7);
            }
            if (c.Freed == Field)
                delete edit;
            else
                f.form.reset();
        });
        // the operator's press; its release only when the window is still there
        const QPointer<QWindow> window = edit->Widget()->window()->windowHandle();
        if (c.Key != Qt::Key_unknown) {
            QTest::keyPress(window, c.Key, c.Modifiers);
            if (window)
                QTest::keyRelease(window, c.Key, c.Modifiers);
        } else {
            TControl* button = edit->DropButton();
            const QPoint at = button->Widget()->mapTo(button->Widget()->window(), QPoint(button->Width() / 2, 5));
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
            if (window)
                QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        }
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(changes, 0) << "nothing written";
        EXPECT_EQ(closeUps, 0);
        if (c.Freed == Field) {
            EXPECT_EQ(f.form->ControlCount(), 1) << "the panel went with its field";
            EXPECT_EQ(f.form->Controls(0), other);
            realinput::ClickMiddle(other);
            realinput::Type(other, QStringLiteral("12"));
            EXPECT_EQ(other->Text(), QStringLiteral("12"));
        }
    }
}
