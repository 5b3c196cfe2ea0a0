// The numeric edit: texts typed and pasted, limits, steps, formats, and the
// pop-up calendar's placement.
#include "components/base/rEditNum.h"
#include "components/base/rPopupMonthCalendar.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/OnXDisplay.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct EditNumFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrEditNum* Edit = nullptr;

    void SetUp() override
    {
        Edit = new TrEditNum(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 80, 21);
    }

    void Type(const QString& Keys)
    {
        for (QChar ch : Keys) {
            Edit->KeyPress(ch);
            if (!ch.isNull())
                Edit->SetText(Edit->Text() + ch);
        }
    }
};

}  // namespace

TEST_F(EditNumFixture, ValuesOfTexts)
{
    struct Case {
        const char* Text;
        bool Paste;
        double Value;
    } cases[] = {
        {"12,5", false, 12.5},  {"1,5", true, 1.5},   {"", false, 0},
        {"abc", true, 0},       {"-3", false, -3},     {"2,5E2", false, 250},
        {" 7,25 ", true, 7.25},
        // only the program's format is a number: no point, no grouping
        {"1.5", true, 0},       {"1 234,5", true, 0}, {"1.234,5", true, 0},
        {"1.234.567", true, 0},
    };
    for (const Case& c : cases) {
        if (c.Paste) {
            Edit->SetText(QString());
            Clipboard()->SetAsText(QString::fromUtf8(c.Text));
            Edit->PasteFromClipboard();
        } else
            Edit->SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Edit->Text(), QString::fromUtf8(c.Text));
        EXPECT_DOUBLE_EQ(Edit->GetValue(), c.Value) << c.Text;
    }
}

TEST_F(EditNumFixture, TypedKeysAreFiltered)
{
    Edit->SetText(QString());
    Type(QStringLiteral("1a2,"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("12"));  // integer style: no letter, no decimal comma
    QChar back(VK_BACK);
    Edit->KeyPress(back);
    EXPECT_EQ(back, QChar(VK_BACK));
    Edit->Style = enFloat;
    Edit->SetText(QString());
    Type(QStringLiteral("1x2,5e"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("12,5e"));
}

TEST_F(EditNumFixture, EnterFormatsAndSelectsAll)
{
    Edit->Style = enFloat;
    Edit->SetFormat(QStringLiteral("0.00"));
    Form->Show();
    Edit->SetText(QStringLiteral("12,5"));
    QChar enter(VK_RETURN);
    Edit->KeyPress(enter);
    EXPECT_TRUE(enter.isNull());
    EXPECT_EQ(Edit->Text(), QStringLiteral("12,50"));
    EXPECT_EQ(Edit->SelLength(), 5);
    Edit->SetValue(3.14159);
    EXPECT_EQ(Edit->Text(), QStringLiteral("3,14"));
}

TEST_F(EditNumFixture, LimitsAndSteps)
{
    Edit->MinValue = 1;
    Edit->MaxValue = 10;
    struct Case {
        const char* In;
        const char* Out;
    } limits[] = {{"15", "10"}, {"-3", "1"}, {"5", "5"}, {"", "1"}};
    for (const Case& c : limits) {
        Edit->SetText(QString::fromUtf8(c.In));
        EXPECT_TRUE(Edit->CheckValue());
        EXPECT_EQ(Edit->Text(), QString::fromUtf8(c.Out)) << c.In;
    }
    Edit->MinValue = Edit->MaxValue = 0;
    Edit->Style = enFloat;
    Edit->StepOnly = true;
    Edit->StepValue = 0.5;
    Case steps[] = {{"1,3", "1,5"}, {"1,25", "1"}, {"1,75", "2"}};
    for (const Case& c : steps) {
        Edit->SetText(QString::fromUtf8(c.In));
        EXPECT_TRUE(Edit->CheckValue());
        EXPECT_EQ(Edit->Text(), QString::fromUtf8(c.Out)) << c.In;
    }
    Word up = VK_UP;
    Edit->KeyDown(up, 0);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(Edit->Text(), QStringLiteral("2,5"));  // 2 + 0,5
}

TEST_F(EditNumFixture, NotANumberKeepsTheTextAndAsIntegerIsZero)
{
    Edit->SetText(QStringLiteral("12x"));
    EXPECT_FALSE(Edit->CheckValue());
    EXPECT_EQ(Edit->Text(), QStringLiteral("12x"));
    EXPECT_EQ(Edit->AsInteger(), 0);
    EXPECT_EQ(Edit->GetValue(), 0);
    Edit->SetText(QStringLiteral("7,6"));
    EXPECT_EQ(Edit->AsInteger(), 8);
    for (const char* pasted : {"1.5", "1 234", "1.234,5", "   "}) {
        Edit->SetText(QString::fromUtf8(pasted));
        EXPECT_FALSE(Edit->CheckValue()) << pasted;
        EXPECT_EQ(Edit->Text(), QString::fromUtf8(pasted));
        EXPECT_EQ(Edit->AsInteger(), 0) << pasted;
    }
}

TEST(PopupMonthCalendarTest, OpensBelowOrAboveTheEditorAndReportsThePick)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 700);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(20, 600, 100, 21);
    form->Show();
    int picks = 0;
    auto* cal = TrPopupMonthCalendar::CreateEx(edit, [&](TComponent*) { ++picks; });
    cal->ScreenHeightOverride = 2000;
    const TDateTime day = EncodeDate(2026, 5, 14);
    cal->ShowCalendar(day);
    EXPECT_TRUE(cal->IsShown);
    EXPECT_EQ(cal->Top(), edit->ClientToScreen({0, 0}).Y + edit->Height());
    EXPECT_EQ(cal->Left(), edit->ClientToScreen({0, 0}).X);
    EXPECT_EQ(cal->Date(), day);
    cal->ShowCalendar(day + 3);  // already shown: nothing
    EXPECT_EQ(cal->Date(), day);
    cal->HideCalendar();
    cal->ScreenHeightOverride = edit->ClientToScreen({0, 0}).Y + 50;
    cal->ShowCalendar(day);
    EXPECT_EQ(cal->Top() + cal->Height(), edit->ClientToScreen({0, 0}).Y);
    cal->DateSelected(day + 1);
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(cal->IsShown);
    EXPECT_EQ(cal->Date(), day + 1);
}

// The calendar of a right-to-left editor reads right to left as its editor does.
TEST(PopupMonthCalendarTest, ReadsInItsEditorsOrder)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 300);
    for (const TBiDiMode mode : {bdRightToLeft, bdLeftToRight}) {
        auto* edit = new TEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(20, 20, 100, 21);
        edit->SetBiDiMode(mode);
        form->Show();
        auto* cal = TrPopupMonthCalendar::CreateEx(edit, nullptr);
        cal->ShowCalendar(EncodeDate(2026, 5, 14));
        EXPECT_EQ(cal->Widget()->layoutDirection(), mode == bdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        cal->HideCalendar();
    }
}

TEST_F(EditNumFixture, SetValueRaisesOnChangeAndSelectsTheText)
{
    Edit->Style = enFloat;
    Edit->SetFormat(QStringLiteral("0.00"));
    Form->Show();
    int changes = 0;
    Edit->OnChange = [&](TComponent*) { ++changes; };
    Edit->SetValue(1234.5);
    EXPECT_EQ(Edit->Text(), QStringLiteral("1234,50"));
    EXPECT_GE(changes, 1);
    EXPECT_EQ(Edit->SelLength(), 7);
    EXPECT_DOUBLE_EQ(Edit->GetValue(), 1234.5);
}

// The numeric edit is a buttoned edit: a button with a picture at either end,
// and a mouse click on it raises that side's event; typing still goes to the
// number.
TEST_F(EditNumFixture, ButtonsAtTheEndsRaiseTheirEvents)
{
    TImageList images(Form.get());
    TBitmap plus;
    plus.SetSize(16, 16);
    plus.Canvas()->Brush()->SetColor(clGreen);
    plus.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&plus);
    Edit->SetBounds(10, 10, 140, 24);
    Edit->SetImages(&images);
    Edit->LeftButton()->SetImageIndex(0);
    Edit->LeftButton()->SetVisible(true);
    Edit->RightButton()->SetImageIndex(0);
    Edit->RightButton()->SetVisible(true);
    QStringList clicks;
    Edit->OnLeftButtonClick = [&](TComponent*) { clicks << QStringLiteral("left"); };
    Edit->OnRightButtonClick = [&](TComponent*) { clicks << QStringLiteral("right"); };
    Form->AfterConstruction();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle()));
    realinput::Click(Edit, QPoint(Edit->Width() - 12, Edit->Height() / 2));
    realinput::Click(Edit, QPoint(12, Edit->Height() / 2));
    EXPECT_EQ(clicks, (QStringList{QStringLiteral("right"), QStringLiteral("left")}));
    realinput::Click(Edit, QPoint(Edit->Width() / 2, Edit->Height() / 2));
    EXPECT_EQ(clicks.size(), 2) << "the text between them is no button";
    Edit->RightButton()->SetVisible(false);
    realinput::Click(Edit, QPoint(Edit->Width() - 12, Edit->Height() / 2));
    EXPECT_EQ(clicks.size(), 2) << "a hidden button is gone";
}

// The same at the keyboard of a shown window: letters are dropped while
// Backspace works, the up arrow steps, Enter formats and selects the whole
// text, and Tab out of a text that is no number leaves the focus where it is.
TEST_F(EditNumFixture, TypedAtTheKeyboard)
{
    auto* next = new TrEditNum(Form.get());
    next->SetParent(Form.get());
    next->SetBounds(10, 40, 80, 21);
    Edit->Style = enFloat;
    Edit->SetFormat(QStringLiteral("0.00"));
    Edit->StepValue = 1;
    Form->AfterConstruction();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle()));
    std::vector<Word> seen;  // the keys the edit passes on to its handler
    Edit->OnKeyDown = [&seen](TComponent*, Word& Key, TShiftState) { seen.push_back(Key); };
    Edit->SetFocus();
    Edit->SelectAll();
    realinput::Type(Edit, QStringLiteral("1a2b"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("12"));
    realinput::Key(Edit, Qt::Key_Backspace);
    EXPECT_EQ(Edit->Text(), QStringLiteral("1"));
    realinput::Type(Edit, QStringLiteral("2"));
    realinput::Key(Edit, Qt::Key_Comma);
    realinput::Type(Edit, QStringLiteral("5"));
    realinput::Key(Edit, Qt::Key_Return);
    EXPECT_EQ(Edit->Text(), QStringLiteral("12,50"));
    EXPECT_EQ(Edit->SelLength(), 5);
    realinput::Key(Edit, Qt::Key_Up);
    EXPECT_EQ(Edit->Text(), QStringLiteral("13,50"));
    realinput::Key(Edit, Qt::Key_Down);
    realinput::Key(Edit, Qt::Key_Down);
    EXPECT_EQ(Edit->Text(), QStringLiteral("11,50"));
    // the arrows are the edit's own steps; other keys still reach the handler
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Word(VK_UP)), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Word(VK_DOWN)), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Word(VK_BACK)), 1);

    for (const char* pasted : {"1e", "1.5"}) {
        Edit->SetText(QString::fromUtf8(pasted));
        realinput::Key(Edit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(Edit->Focused()) << pasted << ": a text that is no number keeps the focus";
        EXPECT_EQ(Edit->Text(), QString::fromUtf8(pasted));
    }
    Edit->SetText(QStringLiteral("4"));
    realinput::Key(Edit, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(Edit->Text(), QStringLiteral("4,00"));
}

// Only the digits 0 to 9 are number characters: the digits of another script,
// typed with that script's keyboard, are dropped like letters.
TEST_F(EditNumFixture, DigitsOfAnotherScriptAreDropped)
{
    Form->AfterConstruction();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle()));
    Edit->SetFocus();
    Edit->SelectAll();
    realinput::Type(Edit, QStringLiteral("1\u0662\u0663\u09674"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("14"));
}

// The price and balance fields select their whole number when entered. A
// letter composed over it by the desktop's input method is refused as a
// typed one is, and the number stays, still selected; a digit composed
// over it replaces it.
TEST_F(EditNumFixture, ACompositionOverTheSelectedNumberWaitsForItsCharacter)
{
    Edit->Style = enFloat;
    Edit->SetFormat(QStringLiteral("0.00"));
    Form->AfterConstruction();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle()));
    Edit->SetFocus();
    Edit->SelectAll();
    realinput::Type(Edit, QStringLiteral("12"));
    realinput::Key(Edit, Qt::Key_Return);
    ASSERT_EQ(Edit->Text(), QStringLiteral("12,00"));
    ASSERT_EQ(Edit->SelLength(), 5);
    int changes = 0;
    Edit->OnChange = [&changes](TComponent*) { ++changes; };
    realinput::ShowComposition(QStringLiteral("a"));
    realinput::CommitComposition(QStringLiteral("a"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("12,00"));
    EXPECT_EQ(Edit->SelStart(), 0);
    EXPECT_EQ(Edit->SelLength(), 5);
    EXPECT_EQ(changes, 0);
    realinput::ShowComposition(QStringLiteral("7"));
    realinput::CommitComposition(QStringLiteral("7"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("7"));
    EXPECT_EQ(changes, 1);
}

// The desktop's keyboard: Ctrl+A types the control character U+0001, which
// the number field lets through, so the field selects its whole text and a
// digit typed next replaces it. The test keys of RealInput.h model Ctrl with
// a letter on this. Runs itself again on a private X display, where xdotool
// presses the keys in the X server.
TEST_F(EditNumFixture, OnTheDesktopCtrlASelectsAllAndADigitReplacesIt)
{
    if (!OnPrivateXDisplay()) {
        if (!TDesktopInput::Available())
            GTEST_SKIP() << "xdotool is not installed";
        RunThisTestOnXDisplay();
        return;
    }
    Edit->Style = enFloat;
    Edit->SetFormat(QStringLiteral("0.00"));
    Edit->SetBounds(10, 10, 100, 24);
    Edit->SetText(QStringLiteral("12,00"));
    Form->SetBounds(100, 100, 300, 120);
    Form->Show();
    if (!QTest::qWaitForWindowExposed(Form->Widget()->windowHandle(), 30000))
        GTEST_SKIP() << "the window was not shown on the private display within 30 s";
    Form->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle(), 10000));
    realinput::ClickMiddle(Edit);  // the caret after the text
    ASSERT_TRUE(Edit->Focused());
    ASSERT_EQ(Edit->SelLength(), 0);
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(input.Keys(QStringLiteral("ctrl+a"))) << input.LastError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->SelLength() == 5; }, 5000)) << Edit->SelLength();
    ASSERT_TRUE(input.Keys(QStringLiteral("7"))) << input.LastError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->Text() == QStringLiteral("7"); }, 5000)) << Edit->Text().toStdString();
}
