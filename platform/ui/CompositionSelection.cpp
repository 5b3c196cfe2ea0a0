#include "platform/ui/CompositionSelection.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

namespace {

const char* const HeldProperty = "sorvexCompositionHeldSelection";
// Set on a field while a composition is shown in it.
const char* const ComposingProperty = "sorvexCompositionShowing";
const QLatin1StringView WatchName("sorvexCompositionWatch");

// Where a field's selection was started and where its caret stands, with
// the text the field held then.
struct TSelection {
    int Anchor = 0;
    int Caret = 0;
    QString Text;
    int Start() const { return qMin(Anchor, Caret); }
};

// The widget that holds the text: the widget itself, or the edit field of
// a combo or spin box, which hands it the input method's events.
QWidget* FieldOf(QWidget* Widget)
{
    if (auto* box = qobject_cast<QComboBox*>(Widget))
        return box->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(Widget))
        return Widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return Widget;
}

template <class TTextEdit>
TSelection SelectionOfText(const TTextEdit* Edit)
{
    const QTextCursor c = Edit->textCursor();
    return {c.anchor(), c.position(), Edit->toPlainText()};
}

template <class TTextEdit>
void SelectText(TTextEdit* Edit, int Anchor, int Caret)
{
    QTextCursor c = Edit->textCursor();
    c.setPosition(Anchor);
    c.setPosition(Caret, QTextCursor::KeepAnchor);
    Edit->setTextCursor(c);
}

// False for a widget that is no text field.
bool CurrentSelection(const QWidget* Field, TSelection& Out)
{
    if (auto* line = qobject_cast<const QLineEdit*>(Field)) {
        const int caret = line->cursorPosition();
        const int start = line->hasSelectedText() ? line->selectionStart() : caret;
        const int end = line->hasSelectedText() ? line->selectionEnd() : caret;
        Out = {caret == start ? end : start, caret, line->text()};
        return true;
    }
    if (auto* text = qobject_cast<const QTextEdit*>(Field)) {
        Out = SelectionOfText(text);
        return true;
    }
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(Field)) {
        Out = SelectionOfText(plain);
        return true;
    }
    return false;
}

// Nothing but the selection moves, and the control hears of none of it:
// for the control the selection never went away.
void Select(QWidget* Field, int Anchor, int Caret)
{
    const QSignalBlocker quiet(Field);
    if (auto* line = qobject_cast<QLineEdit*>(Field)) {
        if (Anchor == Caret)
            line->setCursorPosition(Caret);
        else
            line->setSelection(Anchor, Caret - Anchor);
    } else if (auto* text = qobject_cast<QTextEdit*>(Field)) {
        SelectText(text, Anchor, Caret);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Field)) {
        SelectText(plain, Anchor, Caret);
    }
}

// Set while a composition is handed to a field by HandComposition.
bool GShowing = false;
// Above 0 while HandComposition runs: the field's caret moves then belong
// to the composition.
int GHanding = 0;

void Forget(QWidget* Field)
{
    Field->setProperty(HeldProperty, QVariant());
    Field->setProperty(ComposingProperty, QVariant());
}

// A key that only changes what the next key types ends no composition.
bool EndsNoComposition(int Key)
{
    switch (Key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Multi_key:
        return true;
    default:
        return Key >= Qt::Key_Dead_Grave && Key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

// A held selection belongs to the composition shown when it was held, and
// the field may end that composition without the input method telling of
// it: it loses the focus (a popup takes it, the window is no longer
// active), or the operator moves its caret by a key or a click, or code
// moves it (the field then drops the composition by itself when the input
// method has nothing to commit). The selection noted then is old: a later
// composition at the same place given it back would let its character
// replace text the operator did not select.
// A key or mouse press is handled first: a field whose caret is to move asks
// the input method to commit, and the input method's commit comes inside
// that press; it is the character composed over the selection and still
// meets it. Only once the press is handled (back in the event loop, before
// anything the desktop sends later) is the note forgotten.
class TForgetWhenLeft : public QObject {
public:
    explicit TForgetWhenLeft(QWidget* Field)
        : QObject(Field)
        , FField(Field)
    {
        const auto moved = [this] {
            if (!GHanding)
                Forget(FField);
        };
        if (auto* line = qobject_cast<QLineEdit*>(Field)) {
            connect(line, &QLineEdit::cursorPositionChanged, this, moved);
            connect(line, &QLineEdit::selectionChanged, this, moved);
        } else if (auto* text = qobject_cast<QTextEdit*>(Field)) {
            connect(text, &QTextEdit::cursorPositionChanged, this, moved);
            connect(text, &QTextEdit::selectionChanged, this, moved);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Field)) {
            connect(plain, &QPlainTextEdit::cursorPositionChanged, this, moved);
            connect(plain, &QPlainTextEdit::selectionChanged, this, moved);
        }
    }

    bool eventFilter(QObject*, QEvent* E) override
    {
        switch (E->type()) {
        case QEvent::FocusOut:
            Forget(FField);
            break;
        case QEvent::KeyPress:
            if (!GHanding && !EndsNoComposition(static_cast<QKeyEvent*>(E)->key()))
                ForgetAfterPress();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!GHanding)
                ForgetAfterPress();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void ForgetAfterPress()
    {
        if (FForgetQueued)
            return;
        FForgetQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FForgetQueued = false;
                Forget(FField);
            },
            Qt::QueuedConnection);
    }

    QWidget* FField;
    bool FForgetQueued = false;
};

// The events may come to the widget or to its edit field (a combo box
// hands its own to its field without the field's filters), and the mouse
// to the page of a text field that scrolls.
void ForgetWhenLeft(QWidget* Widget, QWidget* Field)
{
    QObject* watch = Field->findChild<QObject*>(WatchName, Qt::FindDirectChildrenOnly);
    if (!watch) {
        watch = new TForgetWhenLeft(Field);
        watch->setObjectName(WatchName);
    }
    Widget->installEventFilter(watch);
    if (Field != Widget)
        Field->installEventFilter(watch);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Field))
        area->viewport()->installEventFilter(watch);
}

void HoldSelection(QWidget* Widget)
{
    QWidget* field = FieldOf(Widget);
    if (!field)
        return;
    ForgetWhenLeft(Widget, field);
    const bool starts = !field->property(ComposingProperty).toBool();
    field->setProperty(ComposingProperty, true);
    TSelection s;
    if (!CurrentSelection(field, s) || s.Anchor == s.Caret) {
        // a composition going on holds its selection already; one that
        // starts over no selection has none to give back
        if (starts)
            field->setProperty(HeldProperty, QVariant());
        return;
    }
    // a field that takes no input method (read-only) shows no composition
    if (!Widget->inputMethodQuery(Qt::ImEnabled).toBool())
        return;
    field->setProperty(HeldProperty, QVariantList{s.Anchor, s.Caret, s.Text});
    Select(field, s.Start(), s.Start());
}

// The held selection comes back unless the field changed meanwhile (its
// text, or a click that moved the caret away from the composition).
void GiveBackSelection(QWidget* Field)
{
    const QVariantList held = Field->property(HeldProperty).toList();
    Field->setProperty(HeldProperty, QVariant());
    if (held.size() != 3)
        return;
    const TSelection was{held[0].toInt(), held[1].toInt(), held[2].toString()};
    TSelection now;
    if (CurrentSelection(Field, now) && now.Anchor == now.Caret && now.Caret == was.Start() && now.Text == was.Text)
        Select(Field, was.Anchor, was.Caret);
}

}  // namespace

bool ShowingComposition()
{
    return GShowing;
}

bool HandComposition(QWidget* Widget, QInputMethodEvent* E)
{
    ++GHanding;
    const auto handed = qScopeGuard([] { --GHanding; });
    const bool ends = E->preeditString().isEmpty();
    if (!ends)
        HoldSelection(Widget);
    QWidget* field = FieldOf(Widget);
    {
        // a composition that replaces nothing of the text changes none of it
        const bool outer = GShowing;
        GShowing = E->replacementLength() == 0;
        const auto restore = qScopeGuard([&] { GShowing = outer; });
        static_cast<QObject*>(Widget)->event(E);
    }
    // the field has cleared its composition first, or it would clear the
    // selection with it
    if (ends && field) {
        field->setProperty(ComposingProperty, QVariant());
        if (field->property(HeldProperty).isValid())
            GiveBackSelection(field);
    }
    return true;
}
