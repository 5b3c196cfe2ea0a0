// Text from the desktop's input method (a dead key or compose sequence, a
// character picked in the input method's window) is typed into an edit,
// a memo and an editable combo box a character at a time through the
// control's key press, which may change or refuse each one as it does a
// character of the keyboard.
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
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

// A composition shown over the selection, the focus away and back before
// its end comes (the window no longer active, or a popup taking the focus),
// then the caret after "a" with nothing selected and the letter e: composed
// and committed there, or typed.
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
    for (const auto& away : leave) {
        const auto then = [&](C* c, bool Composed) {
            if (Composed)
                realinput::ShowComposition(QStringLiteral("y"));
            away(c->Widget()->window());
            QApplication::processEvents();
            realinput::Key(c, Qt::Key_Home);
            realinput::Key(c, Qt::Key_Right);
            if (Composed) {
                realinput::ShowComposition(QStringLiteral("e"));
                realinput::CommitComposition(QStringLiteral("e"));
            } else {
                realinput::Type(c, QStringLiteral("e"));
            }
        };
        const Outcome composed = OverASelection<C>([&](C* c) { then(c, true); });
        const Outcome typed = OverASelection<C>([&](C* c) { then(c, false); });
        EXPECT_EQ(composed.text, typed.text) << Kind;
        EXPECT_EQ(composed.text.left(2), QStringLiteral("ae")) << Kind;
        EXPECT_TRUE(composed.text.contains(QStringLiteral("bcd"))) << Kind;
    }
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
