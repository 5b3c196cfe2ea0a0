// Text from the desktop's input method (a dead key or compose sequence, a
// character picked in the input method's window) is typed into an edit,
// a memo and an editable combo box a character at a time through the
// control's key press, which may change or refuse each one as it does a
// character of the keyboard.
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

void SendToFocus(QInputMethodEvent& E)
{
    QApplication::sendEvent(QApplication::focusObject(), &E);
    QApplication::processEvents();
}

}  // namespace

TEST(InputMethodTextTest, CommittedTextPassesTheKeyPressOfEveryEditControl)
{
    struct Case {
        const char* kind;
        std::function<TWinControl*(TForm*)> make;
        std::function<QString(TWinControl*)> text;
    } cases[] = {
        {"edit", [](TForm* F) -> TWinControl* { return new TEdit(F); },
         [](TWinControl* C) { return static_cast<TEdit*>(C)->Text(); }},
        {"memo", [](TForm* F) -> TWinControl* { return new TMemo(F); },
         [](TWinControl* C) { return static_cast<TMemo*>(C)->Text(); }},
        {"combo box", [](TForm* F) -> TWinControl* { return new TComboBox(F); },
         [](TWinControl* C) { return static_cast<TComboBox*>(C)->Text(); }},
    };
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    for (const Case& c : cases) {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        TWinControl* control = c.make(form.get());
        control->SetParent(form.get());
        control->SetBounds(10, 10, 160, 60);
        QString pressed;
        control->OnKeyPress = [&](TComponent*, QChar& Key) {
            pressed += Key;
            if (Key == QLatin1Char('a'))
                Key = QLatin1Char('A');
            else if (Key == QLatin1Char('x'))
                Key = QChar();
        };
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        control->SetFocus();
        QApplication::processEvents();

        // a dead key shows its accent while it waits; the letter after it
        // commits the composed character in place of the accent
        QInputMethodEvent accent(QString::fromUtf8("\xC2\xB4"), {});
        SendToFocus(accent);
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8("\xC3\xA9"));
        SendToFocus(composed);
        QInputMethodEvent picked;
        picked.setCommitString(QStringLiteral("ax") + smiley);
        SendToFocus(picked);

        EXPECT_EQ(c.text(control), QString::fromUtf8("\xC3\xA9") + QStringLiteral("A") + smiley) << c.kind;
        // one key press a character; the one beyond 16 bits is one press
        EXPECT_EQ(pressed, QString::fromUtf8("\xC3\xA9") + QStringLiteral("ax") + smiley.left(1)) << c.kind;
        form->Hide();
    }
}

namespace {

struct Outcome {
    QString text;
    int selStart;
    int selLength;
    int changes;
};

std::ostream& operator<<(std::ostream& Out, const Outcome& O)
{
    return Out << '"' << O.text.toStdString() << "\" selected " << O.selStart << '+' << O.selLength << ", " << O.changes
               << " changes";
}

bool operator==(const Outcome& A, const Outcome& B)
{
    return A.text == B.text && A.selStart == B.selStart && A.selLength == B.selLength && A.changes == B.changes;
}

// "abcd" typed into a new control of kind C that refuses the letter x, "bc"
// selected by the keys, then Steps.
template <class C>
Outcome OverASelection(const std::function<void(C*)>& Steps)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* control = new C(form.get());
    control->SetParent(form.get());
    control->SetBounds(10, 10, 160, 60);
    form->AfterConstruction();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    control->SetFocus();
    QApplication::processEvents();
    realinput::Type(control, QStringLiteral("abcd"));
    realinput::Key(control, Qt::Key_Home);
    realinput::Key(control, Qt::Key_Right);
    realinput::Key(control, Qt::Key_Right, Qt::ShiftModifier);
    realinput::Key(control, Qt::Key_Right, Qt::ShiftModifier);
    int changes = 0;
    control->OnChange = [&](TComponent*) { ++changes; };
    control->OnKeyPress = [](TComponent*, QChar& Key) {
        if (Key == QLatin1Char('x'))
            Key = QChar();
    };
    Steps(control);
    const Outcome result{control->Text(), control->SelStart(), control->SelLength(), changes};
    form->Hide();
    return result;
}

// Each way of composing over the selection against what the keyboard does.
template <class C>
void CompositionMeetsTheSelectionAsTyping(const char* Kind)
{
    const QString eAcute = QString::fromUtf8("\xC3\xA9");
    struct Case {
        const char* how;
        std::function<void(C*)> composed;
        std::function<void(C*)> typed;
    } cases[] = {
        {"a refused letter", [](C*) { realinput::ShowComposition(QStringLiteral("x")); realinput::CommitComposition(QStringLiteral("x")); },
         [](C* c) { realinput::Type(c, QStringLiteral("x")); }},
        {"a letter taken", [&](C*) { realinput::ShowComposition(eAcute); realinput::CommitComposition(eAcute); },
         [&](C* c) { realinput::Type(c, eAcute); }},
        {"a composition given up", [](C*) { realinput::ShowComposition(QStringLiteral("y")); realinput::ShowComposition(QString()); },
         [](C*) {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverASelection<C>(c.composed), OverASelection<C>(c.typed)) << Kind << ": " << c.how;
}

}  // namespace

// A composition of the input method over a selection deletes nothing of it:
// its committed character meets the selection as a typed one does, and a
// composition given up leaves it as it was.
TEST(InputMethodTextTest, ACompositionOverASelectionLeavesItToTheCommittedCharacter)
{
    CompositionMeetsTheSelectionAsTyping<TEdit>("edit");
    CompositionMeetsTheSelectionAsTyping<TMemo>("memo");
    CompositionMeetsTheSelectionAsTyping<TComboBox>("combo box");
    CompositionMeetsTheSelectionAsTyping<TRichEdit>("rich edit");
}

namespace {

// A composition shown over the selection and then left behind by Between,
// which puts the caret after "a" with nothing selected; then the letter e,
// composed and committed there, or typed. Between runs in the same way when
// nothing was composed.
template <class C>
void TheNextCompositionAfterA(const char* Kind, const char* How, const std::function<void(C*)>& Between)
{
    const auto then = [&](C* c, bool Composed) {
        if (Composed)
            realinput::ShowComposition(QStringLiteral("y"));
        Between(c);
        QApplication::processEvents();
        if (Composed) {
            realinput::ShowComposition(QStringLiteral("e"));
            realinput::CommitComposition(QStringLiteral("e"));
        } else {
            realinput::Type(c, QStringLiteral("e"));
        }
    };
    const Outcome composed = OverASelection<C>([&](C* c) { then(c, true); });
    const Outcome typed = OverASelection<C>([&](C* c) { then(c, false); });
    EXPECT_EQ(composed.text, typed.text) << Kind << ": " << How;
    EXPECT_EQ(composed.text.left(2), QStringLiteral("ae")) << Kind << ": " << How;
    EXPECT_TRUE(composed.text.contains(QStringLiteral("bcd"))) << Kind << ": " << How;
}

// The focus away and back before the composition's end comes (the window no
// longer active, or a popup taking the focus), then the caret after "a".
template <class C>
void ACompositionLeftUnendedDoesNotReachTheNext(const char* Kind)
{
    const std::function<void(QWidget*)> leave[] = {
        [](QWidget* Window) {
            QApplication::setActiveWindow(nullptr);
            QApplication::processEvents();
            QApplication::setActiveWindow(Window);
        },
        [](QWidget* Window) {
            QWidget* field = QApplication::focusWidget();
            auto* popup = new QLineEdit(Window);
            popup->show();
            popup->setFocus(Qt::PopupFocusReason);
            QApplication::processEvents();
            field->setFocus(Qt::PopupFocusReason);
            delete popup;
        },
    };
    for (const auto& away : leave)
        TheNextCompositionAfterA<C>(Kind, "focus away and back", [&](C* c) {
            away(c->Widget()->window());
            QApplication::processEvents();
            realinput::Key(c, Qt::Key_Home);
            realinput::Key(c, Qt::Key_Right);
        });
}

}  // namespace

// A composition whose end the field never saw leaves no selection behind:
// the character of a later composition over no selection deletes nothing.
TEST(InputMethodTextTest, ACompositionWhoseEndWasNeverSeenLeavesNoSelectionBehind)
{
    ACompositionLeftUnendedDoesNotReachTheNext<TEdit>("edit");
    ACompositionLeftUnendedDoesNotReachTheNext<TMemo>("memo");
    ACompositionLeftUnendedDoesNotReachTheNext<TComboBox>("combo box");
    ACompositionLeftUnendedDoesNotReachTheNext<TRichEdit>("rich edit");
}

namespace {

// A click that puts the caret of the control's text field at Pos: at the
// middle of the stretch of the first line whose points land there.
void ClickAtPosition(TWinControl* Control, int Pos)
{
    QWidget* w = Control->Widget();
    if (auto* box = qobject_cast<QComboBox*>(w))
        w = box->lineEdit();
    std::function<int(QPoint)> at;
    QWidget* target = w;
    int y = w->height() / 2;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        at = [line](QPoint P) { return line->cursorPositionAt(P); };
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
        target = text->viewport();
        y = text->cursorRect(QTextCursor(text->document())).center().y();
        at = [text](QPoint P) { return text->cursorForPosition(P).position(); };
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        target = plain->viewport();
        y = plain->cursorRect(QTextCursor(plain->document())).center().y();
        at = [plain](QPoint P) { return plain->cursorForPosition(P).position(); };
    }
    ASSERT_TRUE(at) << "no text field";
    int first = -1;
    int last = -1;
    for (int x = 0; x < target->width() && (last < 0 || last == x - 1); ++x)
        if (at(QPoint(x, y)) == Pos) {
            if (first < 0)
                first = x;
            last = x;
        }
    ASSERT_GE(first, 0) << "no point for position " << Pos;
    realinput::Click(Control, target->mapTo(Control->Widget(), QPoint((first + last) / 2, y)));
}

// The field ends the composition by itself when the operator moves the
// caret away, by the keys or by a click outside the composition, and the
// input method sends no end of its own.
template <class C>
void ACompositionTheFieldEndedDoesNotReachTheNext(const char* Kind)
{
    TheNextCompositionAfterA<C>(Kind, "caret moved by the keys", [](C* c) {
        realinput::Key(c, Qt::Key_Home);
        realinput::Key(c, Qt::Key_Right);
    });
    TheNextCompositionAfterA<C>(Kind, "caret moved by clicks", [](C* c) {
        ClickAtPosition(c, 0);
        QApplication::processEvents();
        ClickAtPosition(c, 1);
    });
}

}  // namespace

// A composition that the field ended by itself (the caret moved by a key or
// a click) leaves no selection behind either.
TEST(InputMethodTextTest, ACompositionTheFieldEndedLeavesNoSelectionBehind)
{
    ACompositionTheFieldEndedDoesNotReachTheNext<TEdit>("edit");
    ACompositionTheFieldEndedDoesNotReachTheNext<TMemo>("memo");
    ACompositionTheFieldEndedDoesNotReachTheNext<TComboBox>("combo box");
    ACompositionTheFieldEndedDoesNotReachTheNext<TRichEdit>("rich edit");
}

namespace {

// The desktop's input method, asked to commit by a field whose caret is to
// move, commits its composition inside the key or mouse press that moves it,
// before the field has handled that press.
class TCommitsInThePress : public QObject {
public:
    explicit TCommitsInThePress(TWinControl* Control, const QString& Text)
        : FText(Text)
    {
        QWidget* w = Control->Widget();
        w->installEventFilter(this);
        if (auto* box = qobject_cast<QComboBox*>(w))
            box->lineEdit()->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* E) override
    {
        if (!FText.isEmpty() && (E->type() == QEvent::KeyPress || E->type() == QEvent::MouseButtonPress)) {
            QInputMethodEvent commit;
            commit.setCommitString(FText);
            FText.clear();
            QApplication::sendEvent(QApplication::focusObject(), &commit);
        }
        return false;
    }

private:
    QString FText;
};

// "y" composed over the selection and committed inside a press that moves
// the caret, against "y" typed and the same press.
template <class C>
void ACommitInThePressMeetsTheSelection(const char* Kind)
{
    struct Way {
        const char* how;
        std::function<void(C*)> press;
    } ways[] = {
        {"the End key", [](C* c) { realinput::Key(c, Qt::Key_End); }},
        {"a click", [](C* c) { ClickAtPosition(c, 0); }},
    };
    for (const Way& w : ways) {
        const Outcome composed = OverASelection<C>([&](C* c) {
            // the input method's watch on the field is there before its composition
            TCommitsInThePress im(c, QStringLiteral("y"));
            realinput::ShowComposition(QStringLiteral("y"));
            w.press(c);
            QApplication::processEvents();
        });
        const Outcome typed = OverASelection<C>([&](C* c) {
            realinput::Type(c, QStringLiteral("y"));
            w.press(c);
            QApplication::processEvents();
        });
        EXPECT_EQ(composed, typed) << Kind << ": " << w.how;
        EXPECT_EQ(composed.text.toStdString(), "ayd") << Kind << ": " << w.how;
    }
}

}  // namespace

// The input method commits its composition when the operator moves the
// caret; the committed character still replaces the selection it was
// composed over, as a typed one does.
TEST(InputMethodTextTest, ACommitThePressBringsReplacesTheSelection)
{
    ACommitInThePressMeetsTheSelection<TEdit>("edit");
    ACommitInThePressMeetsTheSelection<TMemo>("memo");
    ACommitInThePressMeetsTheSelection<TComboBox>("combo box");
    ACommitInThePressMeetsTheSelection<TRichEdit>("rich edit");
}
