// The caller contracts of the framed edit, check box and numeric edit, with
// typed keys sent as real key events.
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcNumericEdit.h"
#include "components/framed/FcRadChk.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/os/Sound.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Themes.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each character becomes one KeyPress, with no release, sent straight to the control's widget:
// '\r' maps to Key_Return, any other uses its upper-case code (Qt's letter keys equal their
// capitals) while the event text keeps the original case.
void Type(TControl* C, const QString& Text)
{
    for (QChar ch : Text) {
        const int key = ch == QLatin1Char('\r') ? int(Qt::Key_Return) : int(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        // sendEvent delivers at once to that widget whatever has the focus, so the form need not
        // be shown.
        QApplication::sendEvent(C->Widget(), &press);
    }
}

// A 300 by 200 form held by a unique_ptr; Add creates a control with the form as owner and parent,
// and each caller calls AfterConstruction itself once its controls are added.
struct EditForm {
    EditForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
    }
    template <class T>
    T* Add()
    {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        return c;
    }
    std::unique_ptr<TForm> form;
};

}  // namespace

TEST(FcEditTest, SetTextRaisesOnChangeOnlyOnAChange)
{
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    f.form->AfterConstruction();
    int changes = 0, keys = 0;
    // Both counters are captured by reference; the keys counter shows SetText goes through no key
    // handling.
    e->OnChange = [&](TComponent*) { ++changes; };
    e->OnKeyPress = [&](TComponent*, QChar&) { ++keys; };
    e->SetText(QStringLiteral("040 123 4567"));
    // The same text a second time must not raise OnChange again.
    e->SetText(QStringLiteral("040 123 4567"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keys, 0) << "no key events";
    EXPECT_EQ(e->GetText(), QStringLiteral("040 123 4567"));
    // Clear empties the text and counts as a second change.
    e->Clear();
    EXPECT_EQ(e->GetText(), QString());
    EXPECT_EQ(changes, 2);
}

TEST(FcEditTest, ColourFollowsTheState)
{
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    f.form->AfterConstruction();
    // The focus colour is set before any state change, to check later that it survives an explicit
    // SetColor.
    e->SetFocusColor(clYellow);
    e->SetReadOnly(true);
    // Read-only while unfocused gives clInfoBk.
    EXPECT_EQ(e->Color(), clInfoBk);
    // DoEnter is called directly, standing in for the field taking the focus on a form that is
    // never shown.
    e->DoEnter();
    EXPECT_EQ(e->Color(), clYellow) << "focused: the focus colour unless read-only colour on focus";
    // With ReadOnlyColorOnFocus a focused read-only field keeps clInfoBk over the focus colour.
    e->SetReadOnlyColorOnFocus(true);
    EXPECT_EQ(e->Color(), clInfoBk);
    // Leaving first, so the colours checked next are the unfocused ones.
    e->DoExit();
    e->SetReadOnly(false);
    EXPECT_EQ(e->Color(), clWindow);
    e->SetEnabled(false);
    // Disabled overrides the rest with clBtnFace.
    EXPECT_EQ(e->Color(), clBtnFace);
    e->SetEnabled(true);
    e->SetColor(clAqua);
    EXPECT_EQ(e->Color(), clAqua);
    EXPECT_EQ(e->FocusColor(), clYellow) << "a focus colour set apart stays";
}

// The drop button of a read-only edit shows once asked for, until the
// read-only state changes; a descendant's own read-only answer decides the
// colour and the button.
TEST(FcEditTest, TheDropButtonAndTheReadOnlyAnswer)
{
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    e->SetBounds(10, 10, 150, 23);
    f.form->AfterConstruction();
    e->SetReadOnly(true);
    // The button is asked for while read-only and shows even so.
    e->SetDropButtonVisible(true);
    EXPECT_TRUE(e->ShowDropButton()) << "asked for: shown although read-only";
    EXPECT_LT(e->GetEditRect().Right, e->ClientRect().Right) << "the text stops at the button";
    // Off and on again counts as a change of the read-only state, which hides the button.
    e->SetReadOnly(false);
    e->SetReadOnly(true);
    EXPECT_FALSE(e->ShowDropButton()) << "a change to read-only hides it";
    e->SetReadOnly(false);
    EXPECT_TRUE(e->ShowDropButton());
    // HideButton and ShowButton switch the button only while SetDropButtonVisible(true) holds;
    // after it is withdrawn ShowButton has no effect.
    e->HideButton();
    EXPECT_FALSE(e->ShowDropButton());
    e->ShowButton();
    EXPECT_TRUE(e->ShowDropButton());
    e->SetDropButtonVisible(false);
    e->ShowButton();
    EXPECT_FALSE(e->ShowDropButton()) << "only while the button is asked for";
    // Without the button the text rectangle is the whole client area.
    EXPECT_EQ(e->GetEditRect(), e->ClientRect());

    // Locked answers read-only through the override alone, never through SetReadOnly; UpdateColors
    // must still pick clInfoBk from that answer.
    struct Locked : TFcEdit {
        using TFcEdit::TFcEdit;
        bool ReadOnlyValue() const override { return true; }
    };
    auto* locked = new Locked(f.form.get());
    locked->SetParent(f.form.get());
    locked->UpdateColors();
    EXPECT_EQ(locked->Color(), clInfoBk);
    // fcnAll with the bit numbered fcpFrameColor cleared: every notification but the frame colour
    // one.
    locked->SetFrameControllerNotifications(fcnAll & ~(1u << fcpFrameColor));
    EXPECT_FALSE(HasNotification(locked->FrameControllerNotifications(), fcpFrameColor));
}

// A disabled framed field looks disabled in its own colour: the background is
// its DisabledColor and the text is grey, for the edit and the editable combo
// box alike (the combo draws its field itself).
TEST(FcEditTest, ADisabledFieldShowsItsDisabledColourAndGreyText)
{
    // Four passes, edit or combo box, each enabled and disabled, each on a fresh form.
    for (const bool combo : {false, true}) {
        for (const bool enabled : {true, false}) {
            const QString why = QStringLiteral("%1, %2").arg(combo ? "combo box" : "edit", enabled ? "enabled" : "disabled");
            EditForm f;
            TWinControl* c;
            if (combo) {
                auto* b = f.Add<TFcComboBox>();
                // Color and DisabledColor are both yellow, so the background check is the same in
                // all passes and only the text lightness tells enabled from disabled.
                b->SetDisabledColor(clYellow);
                b->SetColor(clYellow);
                b->SetText(QStringLiteral("WWWWWW"));
                c = b;
            } else {
                auto* e = f.Add<TFcEdit>();
                e->SetDisabledColor(clYellow);
                e->SetColor(clYellow);
                e->SetText(QStringLiteral("WWWWWW"));
                c = e;
            }
            f.form->AfterConstruction();
            // Bounds are set after AfterConstruction, so construction cannot size the control
            // otherwise.
            c->SetBounds(8, 8, 200, 24);
            c->SetEnabled(enabled);
            f.form->Show();
            QApplication::processEvents();
            // The control's rectangle is grabbed from the form's widget, so image coordinates
            // count from the control's corner.
            const QImage image = f.form->Widget()->grab(QRect(8, 8, 200, 24)).toImage();
            // right of the text, clear of frame and button: the field's colour
            EXPECT_EQ(image.pixelColor(120, 12), QColor(255, 255, 0)) << qPrintable(why);
            // the text: black enabled, grey disabled
            int darkest = 255;
            // The box from x 4 to 89 and y 6 to 17 covers the six W's; the darkest lightness found
            // there stands for the text colour.
            for (int x = 4; x < 90; ++x)
                for (int y = 6; y < 18; ++y)
                    darkest = std::min(darkest, image.pixelColor(x, y).lightness());
            // Lightness runs 0 to 255: black text falls below 60, grey text stays above 90.
            if (enabled)
                EXPECT_LT(darkest, 60) << qPrintable(why);
            else
                EXPECT_GT(darkest, 90) << qPrintable(why);
            // Hidden before the form is freed at the end of the pass.
            f.form->Hide();
        }
    }
}

TEST(FcEditTest, OwnFrameOverTheEdge)
{
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    e->SetBounds(0, 0, 120, 21);
    f.form->AfterConstruction();
    // Custom framing, so the frame colour and visibility set below are what gets painted.
    e->SetFramingPreference(fpCustomFraming);
    e->SetFrameColor(clNavy);
    e->SetFrameVisible(true);
    TBitmap shot;
    e->PaintTo(&shot);
    // Columns 0 and 119 are the outer edges of the 120-wide field, at row 10, mid-height of 21.
    EXPECT_EQ(shot.Pixel(0, 10), clNavy);
    EXPECT_EQ(shot.Pixel(119, 10), clNavy);
    e->SetFrameHotTrack(true);
    e->SetFrameHotColor(clRed);
    e->DoEnter();
    e->PaintTo(&shot);
    // Column 1, inside the outer column, turns red once hot, so the hot frame is at least two
    // pixels wide.
    EXPECT_EQ(shot.Pixel(1, 10), clRed) << "hot: the bold hot frame";
}

TEST(FcEditTest, EnterMovesOnWithTabOnEnter)
{
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    f.form->AfterConstruction();
    e->TabOnEnter = true;
    // The characters go straight to this widget, so the 'c' after Enter still lands here; the '\r'
    // itself is not inserted.
    Type(e, QStringLiteral("ab\rc"));
    EXPECT_EQ(e->GetText(), QStringLiteral("abc"));
}

TEST(FcCheckBoxTest, CodeAndUserChanges)
{
    EditForm f;
    auto* c = f.Add<TFcCheckBox>();
    c->SetCaption(QStringLiteral("Ei korttia"));
    f.form->AfterConstruction();
    int clicks = 0;
    c->OnClick = [&](TComponent*) { ++clicks; };
    // A change made in code fires OnClick as a click would.
    c->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "code fires OnClick like a click";
    c->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "the same state fires nothing";
    // Read-only: neither the mouse nor the space bar may change the value.
    c->SetReadOnly(true);
    TControl* ctl = c;
    ctl->MouseDown(mbLeft, ssLeft, 3, 3);
    ctl->MouseUp(mbLeft, 0, 3, 3);
    EXPECT_TRUE(c->Checked()) << "read-only: a click keeps the value";
    // Passed as a variable and set again before KeyUp, so KeyUp sees VK_SPACE whatever KeyDown
    // left in it.
    Word space = VK_SPACE;
    static_cast<TWinControl*>(c)->KeyDown(space, 0);
    space = VK_SPACE;
    static_cast<TWinControl*>(c)->KeyUp(space, 0);
    EXPECT_TRUE(c->Checked());
    // Code still changes a read-only box and still fires OnClick, the second one.
    c->SetChecked(false);
    EXPECT_FALSE(c->Checked()) << "code still can";
    EXPECT_EQ(clicks, 2);
    c->SetReadOnly(false);
    // The box is unchecked here; with AllowGrayed three clicks cycle grayed, checked, unchecked.
    c->SetAllowGrayed(true);
    TCheckBoxState seen[3];
    for (auto& s : seen) {
        ctl->MouseDown(mbLeft, ssLeft, 3, 3);
        ctl->MouseUp(mbLeft, 0, 3, 3);
        s = c->State();
    }
    EXPECT_EQ(seen[0], cbGrayed);
    EXPECT_EQ(seen[1], cbChecked);
    EXPECT_EQ(seen[2], cbUnchecked);
}

TEST(FcCheckBoxTest, AutoSizeFitsGlyphAndCaption)
{
    EditForm f;
    auto* c = f.Add<TFcCheckBox>();
    // Left 30 is fixed; AutoSize must keep it and change only the size.
    c->SetBounds(30, 10, 200, 30);
    f.form->AfterConstruction();
    c->SetCaption(QStringLiteral("Ei korttia"));
    // A 1 by 1 bitmap supplies a canvas to measure the caption with the box's own font.
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*c->Font());
    // Width is the text width plus 19: a caption 60 wide gives 79.
    EXPECT_EQ(c->Width(), m.Canvas()->TextWidth(QStringLiteral("Ei korttia")) + 19);
    // Height is the text height plus 2 but never under 15: text 12 high gives 15, text 16 high
    // gives 18.
    EXPECT_EQ(c->Height(), std::max(15, m.Canvas()->TextHeight(QStringLiteral("Ei korttia")) + 2));
    EXPECT_EQ(c->Left(), 30);
    // a caption of two lines is sized two lines high, as it is painted
    c->SetCaption(QStringLiteral("Ei korttia\nLainakortti"));
    // Two lines need at least twice the line height plus 2.
    EXPECT_GE(c->Height(), 2 * m.Canvas()->TextHeight(QStringLiteral("Ei korttia")) + 2);
}

TEST(FcRadioButtonTest, SiblingsOnly)
{
    EditForm f;
    auto* a = f.Add<TFcRadioButton>();
    auto* b = f.Add<TFcRadioButton>();
    auto* panel = f.Add<TFcCheckBox>();
    (void)panel;
    // other is owned by the form but parented to a separate window, so it is no sibling of a and
    // b.
    auto* other = new TFcRadioButton(f.form.get());
    auto* holder = new TForm(nullptr);
    other->SetParent(holder);
    f.form->AfterConstruction();
    other->SetChecked(true);
    a->SetChecked(true);
    // Checking b unchecks its sibling a but leaves the button under the other parent checked.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(other->Checked()) << "another parent's button stays";
    // Read-only set on a spreads to the sibling b but not to other.
    a->SetReadOnly(true);
    EXPECT_TRUE(b->ReadOnly());
    EXPECT_FALSE(other->ReadOnly());
    // other is unparented before holder is freed; it stays owned by the form.
    other->SetParent(nullptr);
    delete holder;
}

namespace {

// A form with one numeric edit, already past AfterConstruction, so each case starts from a freshly
// built field.
struct NumberForm : EditForm {
    NumberForm()
    {
        edit = Add<TFcNumericEdit>();
        form->AfterConstruction();
    }
    TFcNumericEdit* edit;
};

}  // namespace

TEST(FcNumericEditTest, TypedKeys)
{
    int beeps = 0;
    // The sink counts beeps; the expected texts assume a comma as the decimal separator.
    SetSoundSink([&](const QString&) { ++beeps; });
    struct Case {
        bool integers;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {
        {true, "12a3", "123", 1},
        // a decimal mark in a whole number stays for its exit to refuse:
        // dropped, 1,5 would be 15
        {true, "1,5", "1,5", 0},
        {true, "1.5", "1,5", 0},
        {false, "1.5", "1,5", 0},     // a point typed is the decimal separator
        {false, "1,5,2", "1,52", 1},  // one separator
        {false, "2e-3", "2e-3", 0},
        {true, "-5", "-5", 0},
        {true, "5-", "5", 1},         // a sign only at the start
        {true, "\r", "", 1},          // Enter without TabOnEnter
        {true, "1 000", "1000", 1},   // no blanks
    };
    for (const Case& c : cases) {
        NumberForm f;
        f.edit->SetIntegersOnly(c.integers);
        f.edit->SetText(QString());
        // Reset after SetText, so only the typed keys' beeps count.
        beeps = 0;
        Type(f.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.edit->Text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.typed;
    }
    // Cleared so later code never calls this lambda, whose captured counter lives only in this
    // test.
    SetSoundSink(nullptr);
}

TEST(FcNumericEditTest, SignRulesOfIntegerFields)
{
    NumberForm f;
    // With the caret at 0 of "-5", a digit would land before the sign and is refused.
    f.edit->SetText(QStringLiteral("-5"));
    f.edit->SetSelStart(0);
    EXPECT_FALSE(f.edit->IsValidChar(QLatin1Char('7'))) << "a digit before the sign";
    // With everything selected the sign replaces the whole text and is taken.
    f.edit->SelectAll();
    EXPECT_TRUE(f.edit->IsValidChar(QLatin1Char('+'))) << "replacing everything";
    // At position 2, the end of "-5", a minus is refused.
    f.edit->SetSelStart(2);
    EXPECT_FALSE(f.edit->IsValidChar(QLatin1Char('-')));
    // digits selected from the start of an unsigned number: the sign replaces them
    f.edit->SetText(QStringLiteral("123"));
    f.edit->SetSelStart(0);
    f.edit->SetSelLength(2);
    EXPECT_TRUE(f.edit->IsValidChar(QLatin1Char('-')));
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(1);
    EXPECT_FALSE(f.edit->IsValidChar(QLatin1Char('-'))) << "not at the start";
}

// Text the desktop's input method commits (a dead key or compose sequence
// gives its character without a key) passes the same character filter as
// the keyboard: an integer field never shows a letter.
TEST(FcNumericEditTest, InputMethodTextPassesTheCharacterFilter)
{
    int beeps = 0;
    SetSoundSink([&](const QString&) { ++beeps; });
    // eAcute is a letter given as its UTF-8 bytes, sent only through the input method here.
    const QString eAcute = QString::fromUtf8("\xC3\xA9");
    struct Case {
        bool integers;
        const char* typed;
        QString commit;
        const char* shown;
        int beeps;
    } cases[] = {
        {true, "12", eAcute, "12", 1},
        {true, "12", QStringLiteral("3") + eAcute + QStringLiteral("4"), "1234", 1},
        {false, "2", QStringLiteral("e3"), "2e3", 0},
        {false, "1", QStringLiteral(",5,"), "1,5", 1},
    };
    for (const Case& c : cases) {
        NumberForm f;
        f.edit->SetIntegersOnly(c.integers);
        // Shown, activated and focused, so the input method event sent to the focus object reaches
        // this field.
        f.form->Show();
        QApplication::setActiveWindow(f.form->Widget());
        f.edit->SetFocus();
        QApplication::processEvents();
        f.edit->SetText(QString());
        Type(f.edit, QString::fromLatin1(c.typed));
        // Reset after the typed prefix, so only the committed text's beeps count.
        beeps = 0;
        QInputMethodEvent commit;
        commit.setCommitString(c.commit);
        // Sent to whatever holds the focus, as the desktop's input method would.
        QApplication::sendEvent(QApplication::focusObject(), &commit);
        QApplication::processEvents();
        EXPECT_EQ(f.edit->Text(), QString::fromLatin1(c.shown)) << qPrintable(c.commit);
        EXPECT_EQ(beeps, c.beeps) << qPrintable(c.commit);
        f.form->Hide();
    }
    SetSoundSink(nullptr);
}

// A character over a selection meets the selection whether it is typed or
// composed by the desktop's input method: one the field refuses leaves the
// selected text there and selected, with a beep and no change; one it takes
// replaces the selection in one change. While the input method still shows
// its composition nothing of the field is gone yet.
TEST(FcNumericEditTest, CompositionOverASelectionWaitsForItsCharacter)
{
    int beeps = 0;
    SetSoundSink([&](const QString&) { ++beeps; });
    struct Case {
        const char* typed;
        int selStart;
        int selLength;
        const char* ch;
        const char* shown;
        int shownSelStart;
        int shownSelLength;
        int beeps;
        int changes;
    } cases[] = {
        {"12", 0, 2, "x", "12", 0, 2, 1, 0},  // a letter
        {"-5", 1, 1, "-", "-5", 1, 1, 1, 0},  // a sign after the start
        {"123", 1, 1, "+", "123", 1, 1, 1, 0},
        {"12", 0, 2, "7", "7", 1, 0, 0, 1},
        {"-5", 0, 2, "+", "+", 1, 0, 0, 1},   // the whole text selected
    };
    for (const Case& c : cases) {
        for (const bool composed : {false, true}) {
            // Each case runs twice, typed and composed, each time on a new form.
            NumberForm f;
            f.form->Show();
            QApplication::setActiveWindow(f.form->Widget());
            f.edit->SetFocus();
            QApplication::processEvents();
            f.edit->SetText(QString());
            // realinput sends real keys: Home, selStart Right presses, then selLength Shift+Right
            // presses select the range.
            realinput::Type(f.edit, QString::fromLatin1(c.typed));
            realinput::Key(f.edit, Qt::Key_Home);
            for (int i = 0; i < c.selStart; ++i)
                realinput::Key(f.edit, Qt::Key_Right);
            for (int i = 0; i < c.selLength; ++i)
                realinput::Key(f.edit, Qt::Key_Right, Qt::ShiftModifier);
            int changes = 0;
            // OnChange is hooked only after the setup typing, so only the final character's
            // changes count.
            f.edit->OnChange = [&](TComponent*) { ++changes; };
            beeps = 0;
            const QString why = QStringLiteral("%1 over %2 of \"%3\", %4")
                                    .arg(QLatin1String(c.ch))
                                    .arg(c.selLength)
                                    .arg(QLatin1String(c.typed))
                                    .arg(composed ? QStringLiteral("composed") : QStringLiteral("typed"));
            // While the composition is shown the field and its change count must be untouched;
            // only the commit may act.
            if (composed) {
                realinput::ShowComposition(QString::fromLatin1(c.ch));
                EXPECT_EQ(f.edit->Text(), QString::fromLatin1(c.typed)) << qPrintable(why) << ", while composing";
                EXPECT_EQ(changes, 0) << qPrintable(why) << ", while composing";
                realinput::CommitComposition(QString::fromLatin1(c.ch));
            } else {
                realinput::Type(f.edit, QString::fromLatin1(c.ch));
            }
            EXPECT_EQ(f.edit->Text(), QString::fromLatin1(c.shown)) << qPrintable(why);
            EXPECT_EQ(f.edit->SelStart(), c.shownSelStart) << qPrintable(why);
            EXPECT_EQ(f.edit->SelLength(), c.shownSelLength) << qPrintable(why);
            EXPECT_EQ(beeps, c.beeps) << qPrintable(why);
            EXPECT_EQ(changes, c.changes) << qPrintable(why);
            f.form->Hide();
        }
    }
    SetSoundSink(nullptr);
}

namespace {

// ModifiedCanBeSet holds when Modified can be assigned to.
template <class T>
concept ModifiedCanBeSet = requires(T& Edit) { Edit.Modified = true; };

}  // namespace

// Modified says whether the value the field accepted on leaving differs
// from the one it had when it was entered: typing that ends at the same
// number (or nothing typed) leaves it False, and typing alone, before the
// field is left, tells nothing. Only the field sets it.
TEST(FcNumericEditTest, ModifiedTellsAChangedValueNotTyping)
{
    // Checked at compile time: Modified is not assignable from outside.
    static_assert(!ModifiedCanBeSet<TFcNumericEdit>, "Modified is read only");
    struct Case {
        const char* typed;  // over the whole text; null: nothing typed
        bool modified;
    } cases[] = {
        {"5", false},
        {"05", false},
        {nullptr, false},
        {"7", true},
    };
    for (const Case& c : cases) {
        NumberForm f;
        // A second field to Tab into, so leaving the numeric edit runs its real exit.
        auto* next = f.Add<TFcEdit>();
        next->SetTop(40);
        // The value is 5 before the field is shown and entered.
        f.edit->SetValue(5);
        f.form->Show();
        QApplication::setActiveWindow(f.form->Widget());
        f.edit->SetFocus();
        QApplication::processEvents();
        const QString why = c.typed ? QStringLiteral("typed %1").arg(QLatin1String(c.typed)) : QStringLiteral("nothing typed");
        if (c.typed) {
            // Home then Shift+End selects the whole text, which the typing replaces.
            realinput::Key(f.edit, Qt::Key_Home);
            realinput::Key(f.edit, Qt::Key_End, Qt::ShiftModifier);
            realinput::Type(f.edit, QString::fromLatin1(c.typed));
        }
        // Typing alone never sets Modified.
        EXPECT_FALSE(f.edit->Modified()) << qPrintable(why) << ", before leaving";
        realinput::Key(f.edit, Qt::Key_Tab);
        QApplication::processEvents();
        // The focus must have moved, else the exit never ran and the next check means nothing.
        ASSERT_TRUE(next->Widget()->hasFocus()) << qPrintable(why);
        EXPECT_EQ(f.edit->Modified(), c.modified) << qPrintable(why);
        f.form->Hide();
    }
}

TEST(FcNumericEditTest, Evaluation)
{
    struct Case {
        const char* text;
        bool scientific;
        double value;
    } cases[] = {
        {"(1 234,5)", true, -1234.5}, {"1e-3", true, 0.001}, {"5-3", true, 53}, {"5-3", false, 0},
        {"1.5", true, 1.5},  // pasted with a point: read as the decimal separator
        {"1.234", true, 1234}, {"", true, 0}, {"12 km", true, 12}, {"abc", true, 0}, {"-7,25", true, -7.25},
    };
    NumberForm f;
    f.edit->SetIntegersOnly(false);
    for (const Case& c : cases) {
        // AllowScientificNotation is switched per case on the one field.
        f.edit->AllowScientificNotation = c.scientific;
        f.edit->SetText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(f.edit->EvaluateText(), c.value) << c.text;
    }
    // Negatives format in parentheses; thousands are split by U+00A0, a no-break space.
    EXPECT_EQ(f.edit->FormatText(-5), QStringLiteral("(5)"));
    EXPECT_EQ(f.edit->FormatText(1234567), QStringLiteral("1\u00A0234\u00A0567"));
}

TEST(FcNumericEditTest, AnExponentFormatShowsTheMantissaAndTheExponent)
{
    NumberForm f;
    f.edit->SetIntegersOnly(false);
    f.edit->SetDisplayFormat(QStringLiteral("0.00E+00"));
    f.edit->SetValue(1234.5);
    // 1234.5 with two decimals of mantissa shows as 1,23 times ten to the third.
    EXPECT_EQ(f.edit->Text(), QStringLiteral("1,23E+03"));
    // Reading the shown text gives 1230, not the 1234.5 that was set.
    EXPECT_DOUBLE_EQ(f.edit->EvaluateText(), 1230) << "the text shown reads back as itself";
}

TEST(FcNumericEditTest, EmptyFieldGivesItsMinimum)
{
    NumberForm f;
    f.edit->SetDisplayFormat(QStringLiteral("0"));
    f.edit->SetMin(3);
    // Cleared, the text is empty.
    f.edit->Clear();
    EXPECT_EQ(f.edit->Text(), QString());
    // Reading the value of the empty field gives Min and also writes "3" into the text.
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 3);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("3")) << "shown as well";
    // With AllowBlank, an empty field reads as BlankValue instead and stays empty after an enter
    // and exit.
    f.edit->AllowBlank = true;
    f.edit->BlankValue = -1;
    f.edit->Clear();
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), -1);
    f.edit->DoEnter();
    f.edit->DoExit();
    EXPECT_EQ(f.edit->Text(), QString()) << "stays empty on exit";
}

TEST(FcNumericEditTest, ExitFormatsBeforeOnExitAndChecksTheRange)
{
    NumberForm f;
    f.edit->SetIntegersOnly(false);
    f.edit->SetDisplayFormat(QStringLiteral("0.##"));
    QString seen;
    // OnExit records the text as it stands when the event runs.
    f.edit->OnExit = [&](TComponent*) { seen = f.edit->Text(); };
    f.edit->DoEnter();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("0")) << "entering shows the formatted value";
    f.edit->SetText(QStringLiteral("1234,567"));
    // The exit rounds 1234,567 to two decimals before OnExit sees it, and the value differs from
    // that at entry, so Modified is true.
    f.edit->DoExit();
    EXPECT_EQ(seen, QStringLiteral("1234,57"));
    EXPECT_TRUE(f.edit->Modified());

    f.edit->DoEnter();
    f.edit->DoExit();
    EXPECT_FALSE(f.edit->Modified()) << "the same value as at entry";

    // Min = Max = 0 checks nothing; CheckRange makes every other value out of range
    f.edit->SetText(QStringLiteral("5"));
    // With Min and Max both 0 and CheckRange off, 5 is kept.
    f.edit->DoExit();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("5"));
    // With CheckRange on and both bounds 0, 5 is corrected to 0.
    f.edit->CheckRange = true;
    f.edit->DoExit();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("0")) << "corrected to the bound";
    f.edit->SetMax(10);
    f.edit->SetText(QStringLiteral("12"));
    double entered = 0, adjusted = 0;
    // The handler receives the entered and the corrected value; setting autoCorrect false refuses
    // the correction.
    f.edit->OnRangeError = [&](TComponent*, double e, double a, bool& autoCorrect) {
        entered = e;
        adjusted = a;
        autoCorrect = false;
    };
    // Cleared so the check below sees whether OnExit ran during this exit.
    seen.clear();
    f.edit->DoExit();
    EXPECT_DOUBLE_EQ(entered, 12);
    EXPECT_DOUBLE_EQ(adjusted, 10);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("12")) << "refused: no reformatting";
    EXPECT_TRUE(seen.isEmpty()) << "and no exit event";
}

TEST(FcEditTest, TextHintGoesWhileFocusedUnlessAskedToStay)
{
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    auto* other = f.Add<TFcEdit>();
    other->SetTop(40);
    e->SetTextHint(QStringLiteral("Hae nimellä"));
    f.form->AfterConstruction();
    f.form->Show();
    // Reads the placeholder straight from the underlying QLineEdit, which is what appears on the
    // screen.
    auto shown = [&] { return static_cast<QLineEdit*>(e->Widget())->placeholderText(); };
    e->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(shown().isEmpty());
    // TextHint keeps the hint while the screen hides it.
    EXPECT_EQ(e->TextHint(), QStringLiteral("Hae nimellä")) << "hidden on the screen only";
    // a hint given by code while focused is the one that shows after the focus leaves
    e->SetTextHint(QStringLiteral("Hae numerolla"));
    EXPECT_TRUE(shown().isEmpty());
    other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(shown(), QStringLiteral("Hae numerolla"));
    e->SetFocus();
    Application->ProcessMessages();
    // Switched on while focused, the hint comes back at once; off again, it goes at once.
    e->SetTextHintVisibleOnFocus(true);
    EXPECT_EQ(shown(), QStringLiteral("Hae numerolla")) << "switched on while focused: back at once";
    e->SetTextHintVisibleOnFocus(false);
    EXPECT_TRUE(shown().isEmpty());
    // Left on, the hint stays visible after the focus leaves and returns.
    e->SetTextHintVisibleOnFocus(true);
    other->SetFocus();
    Application->ProcessMessages();
    e->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(shown(), QStringLiteral("Hae numerolla"));
}

TEST(FcEditTest, MaskCasesAndTheValidateErrorMessage)
{
    struct Case {
        const char* mask;
        const char* text;
        bool fits;
    } cases[] = {{"00:00;1;_", "12:05", true}, {"00:00", "1:05", false}, {"99:00", "1:05", false},
                 {"9900", "0512", true},       {"LL-000", "AB-123", true}, {"LL-000", "A1-123", false},
                 {"\\A00", "A12", true},       {"\\A00", "B12", false},   {">cccc", "", true}};
    // "1:05" fails both "00:00" and "99:00", an escaped A must appear as itself, and ">cccc"
    // accepts empty text.
    for (const Case& c : cases)
        EXPECT_EQ(EditMaskMatches(QLatin1String(c.mask), QString::fromUtf8(c.text)), c.fits) << c.mask << " " << c.text;
    EditForm f;
    auto* e = f.Add<TFcEdit>();
    // The field's mask is set directly, and "1:5" does not fit it.
    e->EditMask = QStringLiteral("00:00");
    e->SetText(QStringLiteral("1:5"));
    int beeps = 0;
    SetSoundSink([&](const QString&) { ++beeps; });
    try {
        // ValidateEdit must throw EDBEditError; FAIL() marks the case where it returns normally.
        e->ValidateEdit();
        FAIL();
    } catch (const EDBEditError& err) {
        EXPECT_EQ(err.Message(), QStringLiteral("Invalid input value. Use escape key to abandon changes."));
    }
    // The refused value beeps once.
    EXPECT_EQ(beeps, 1);
    // OnValidateError may rewrite the message before it is thrown.
    e->OnValidateError = [](TComponent*, QString& Message) { Message = QStringLiteral("Anna aika muodossa tt:mm"); };
    try {
        e->ValidateEdit();
        FAIL();
    } catch (const EDBEditError& err) {
        EXPECT_EQ(err.Message(), QStringLiteral("Anna aika muodossa tt:mm"));
    }
    // Text that fits the mask passes without an exception.
    e->SetText(QStringLiteral("12:05"));
    EXPECT_NO_THROW(e->ValidateEdit());
    SetSoundSink(nullptr);
}

TEST(FcCheckBoxTest, TheActionSetsTheBoxWithoutItsClick)
{
    EditForm f;
    auto* box = f.Add<TFcCheckBox>();
    auto* list = new TActionList(f.form.get());
    auto* action = new TAction(f.form.get());
    action->SetActionList(list);
    // The action's caption, ampersand included, becomes the box's caption.
    action->SetCaption(QStringLiteral("&Näytä"));
    int clicks = 0;
    box->OnClick = [&](TComponent*) { ++clicks; };
    box->SetAction(action);
    // Checked through the action, the box follows without OnClick.
    action->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 0) << "the action's change is no click";
    EXPECT_EQ(box->Caption(), QStringLiteral("&Näytä"));
    // SetChecked in code still fires OnClick.
    box->SetChecked(false);
    EXPECT_EQ(clicks, 1) << "a change made in code still clicks";
}

TEST(FcCheckBoxTest, ThemedGlyphsFollowTheFormsScaling)
{
    // The theme setting is saved and put back at the end, so later code sees it unchanged.
    const bool themes = ThemeServicesEnabled();
    SetThemeServicesEnabled(true);
    EditForm f;
    auto* c = f.Add<TFcCheckBox>();
    auto* r = f.Add<TFcRadioButton>();
    auto* custom = f.Add<TFcCheckBox>();
    // A strip of nine 10 by 10 cells, so the custom glyph is 10 wide.
    TBitmap strip(9 * 10, 10);
    custom->SetCustomGlyphs(&strip);
    f.form->AfterConstruction();
    ASSERT_TRUE(c->UseThemes());
    // ScaleBy(2, 1) doubles; the themed glyph of 13 becomes 2*13-1, 25.
    f.form->ScaleBy(2, 1);
    // The radio button is moved below the enlarged check box so their pictures do not overlap.
    r->SetTop(c->Top() + c->Height() + 10);
    f.form->Show();
    Application->ProcessMessages();
    for (TFcCustomGlyphButton* b : {static_cast<TFcCustomGlyphButton*>(c), static_cast<TFcCustomGlyphButton*>(r)}) {
        EXPECT_EQ(b->GlyphWidth(), 2 * 13 - 1);
        EXPECT_EQ(b->GlyphHeight(), 2 * 13 - 1);
        // the drawn glyph is as wide as that: the widest row of its outline
        TBitmap shot;
        b->PaintTo(&shot);
        int widest = 0;
        // Each row of the first 40 columns is scanned for the outline colour; the widest span from
        // its first to its last such pixel must reach 24.
        for (int y = 0; y < shot.Height(); ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < std::min(40, shot.Width()); ++x)
                if (shot.Pixel(x, y) == RGB(51, 51, 51)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            widest = std::max(widest, first < 0 ? 0 : last - first + 1);
        }
        EXPECT_GE(widest, 2 * 13 - 2) << (b == c ? "check box" : "radio button");
    }
    // The custom strip's width is not scaled.
    EXPECT_EQ(custom->GlyphWidth(), 10) << "a custom strip keeps its size";
    custom->SetUseCustomGlyphs(false);
    EXPECT_EQ(custom->GlyphWidth(), 2 * 13 - 1) << "the themed size followed the scaling";
    // Without theme awareness the classic glyph stays at 13 despite the scaling.
    custom->SetThemeAware(false);
    custom->SetUseCustomGlyphs(false);
    EXPECT_EQ(custom->GlyphWidth(), 13) << "the classic drawn glyph keeps its size";
    f.form->Hide();
    SetThemeServicesEnabled(themes);
}

TEST(FcCheckBoxTest, AScaledThemedBoxIsSizedForItsNewGlyph)
{
    const bool themes = ThemeServicesEnabled();
    SetThemeServicesEnabled(true);
    EditForm f;
    auto* c = f.Add<TFcCheckBox>();
    auto* r = f.Add<TFcRadioButton>();
    for (TFcCustomGlyphButton* b : {static_cast<TFcCustomGlyphButton*>(c), static_cast<TFcCustomGlyphButton*>(r)})
        b->SetCaption(QStringLiteral("Lähtöaika"));
    f.form->AfterConstruction();
    f.form->ScaleBy(2, 1);
    for (TFcCustomGlyphButton* b : {static_cast<TFcCustomGlyphButton*>(c), static_cast<TFcCustomGlyphButton*>(r)}) {
        // The width ScaleBy gave must equal the width AutoSize computes afresh for the scaled
        // glyph and font.
        const int scaled = b->Width();
        b->SetAutoSize(false);
        b->SetAutoSize(true);  // sized afresh for the glyph and font it has now
        EXPECT_EQ(scaled, b->Width()) << (b == c ? "check box" : "radio button");
    }
    SetThemeServicesEnabled(themes);
}

TEST(FcEditTest, TabIntoTheFieldSelectsItsTextUnlessAutoSelectIsOff)
{
    EditForm f;
    auto* first = f.Add<TFcEdit>();
    auto* second = f.Add<TFcEdit>();
    second->SetTop(40);
    second->SetText(QStringLiteral("12,50"));
    f.form->AfterConstruction();
    // AutoSelect is on by default.
    EXPECT_TRUE(second->AutoSelect());
    f.form->Show();
    QApplication::setActiveWindow(f.form->Widget());
    for (bool autoSelect : {true, false}) {
        second->SetAutoSelect(autoSelect);
        // The first field takes the focus in each pass, so the Tab always enters the second
        // freshly.
        first->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(first->Widget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(second->Widget()->hasFocus());
        // "12,50" has five characters: all selected, or none.
        EXPECT_EQ(second->SelLength(), autoSelect ? 5 : 0) << autoSelect;
    }
    f.form->Hide();
}

namespace {

// Dots of the selection's colour in the edit's picture.
int HighlightDots(TControl* Edit)
{
    // Counts pixels exactly equal to the active palette's Highlight colour in a fresh grab of the
    // widget.
    const QImage shot = Edit->Widget()->grab().toImage();
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    int dots = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dots += shot.pixelColor(x, y) == highlight;
    return dots;
}

}  // namespace

// A selection made with the keyboard stays when Tab leaves the field: with
// HideSelection it is not painted meanwhile, without it stays painted; when
// Shift+Tab brings the focus back it shows again. With AutoSelect the
// return from the keyboard takes the whole text; a click puts the caret.
TEST(FcEditTest, ASelectionLeftBehindShowsAgainWhenTheFocusReturns)
{
    const struct {
        bool hide, autoSelect;
        const char* back;  // what is selected after Shift+Tab
    } cases[] = {{true, false, "St"}, {false, false, "St"}, {true, true, "Start 12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hide " << c.hide << " autoselect " << c.autoSelect);
        EditForm f;
        auto* first = f.Add<TFcEdit>();
        auto* second = f.Add<TFcEdit>();
        second->SetTop(40);
        first->SetText(QStringLiteral("Start 12"));
        first->SetHideSelection(c.hide);
        first->SetAutoSelect(c.autoSelect);
        f.form->AfterConstruction();
        f.form->Show();
        QApplication::setActiveWindow(f.form->Widget());
        first->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(first->Widget(), Qt::Key_Home);
        QTest::keyClick(first->Widget(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(first->Widget(), Qt::Key_Right, Qt::ShiftModifier);
        // The selection must be painted while focused, or the later comparisons mean nothing.
        ASSERT_GT(HighlightDots(first), 0) << "painted while focused";
        QTest::keyClick(first->Widget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(second->Widget()->hasFocus());
        EXPECT_EQ(first->SelText(), QStringLiteral("St")) << "kept while the focus is elsewhere";
        // After Tab leaves, highlight pixels remain only without HideSelection.
        EXPECT_EQ(HighlightDots(first) > 0, !c.hide) << "painted only without HideSelection";
        // Backtab with Shift brings the focus back to the first field.
        QTest::keyClick(second->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::processEvents();
        ASSERT_TRUE(first->Widget()->hasFocus());
        EXPECT_EQ(first->SelText(), QString::fromLatin1(c.back));
        EXPECT_GT(HighlightDots(first), 0) << "shown again";
        // leaving again and coming back with a click: the caret, no selection
        QTest::keyClick(first->Widget(), Qt::Key_Tab);
        QApplication::processEvents();
        // A click returns the focus with the caret and no selection, whatever AutoSelect says.
        realinput::ClickMiddle(first);
        QApplication::processEvents();
        EXPECT_TRUE(first->Widget()->hasFocus());
        EXPECT_EQ(first->SelText(), QString()) << "a click puts the caret";
        f.form->Hide();
    }
}

TEST(FcEditTest, HideSelectionAndAutoSizeFollowTheFocusAndTheFont)
{
    EditForm f;
    auto* first = f.Add<TFcEdit>();
    auto* second = f.Add<TFcEdit>();
    second->SetTop(40);
    // HideSelection and AutoSize are both on by default.
    EXPECT_TRUE(first->HideSelection());
    EXPECT_TRUE(first->AutoSize());
    first->SetText(QStringLiteral("Start 12"));
    f.form->AfterConstruction();
    f.form->Show();
    QApplication::setActiveWindow(f.form->Widget());
    // a selection made with the keyboard, then Tab to the next field
    for (bool hide : {true, false}) {
        first->SetHideSelection(hide);
        first->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(first->Widget(), Qt::Key_Home);
        QTest::keyClick(first->Widget(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(first->Widget(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(first->Widget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(second->Widget()->hasFocus());
        auto* line = static_cast<QLineEdit*>(first->Widget());
        EXPECT_EQ(line->selectedText(), QStringLiteral("St")) << "kept either way, " << hide;
    }
    // a larger font makes the field taller; without AutoSize it keeps its height
    const int before = first->Height();
    // Font() is changed in place; with AutoSize on, the height follows without any further call.
    first->Font()->SetSize(20);
    EXPECT_GT(first->Height(), before);
    // With AutoSize off, the same font change leaves the height as it was.
    second->SetAutoSize(false);
    const int kept = second->Height();
    second->Font()->SetSize(20);
    EXPECT_EQ(second->Height(), kept);
    f.form->Hide();
}
