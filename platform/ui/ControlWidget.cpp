#include "platform/ui/ControlWidget.h"
#include "platform/ui/CancelMode.h"
#include "platform/ui/ComboListDraw.h"
#include "platform/ui/CompositionSelection.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/FocusByMouse.h"
#include "platform/ui/HintAction.h"
#include "platform/ui/HoverHint.h"
#include "platform/ui/KeyboardCues.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PopupHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QHash>
#include <QWheelEvent>
#include <utility>

namespace {

const char* const ControlProperty = "sorvexControl";
const char* const NativeProperty = "sorvexNative";

TMouseButton ButtonOf(Qt::MouseButton B)
{
    return B == Qt::RightButton ? mbRight : B == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// The key being re-sent with a changed character must not be handled twice.
bool GResending = false;
// The rest of the text of the key event whose first character KeyPress has.
QString GPendingKeyText;
// The text of the key event whose KeyDown runs.
QString GKeyDownText;

// A key down may send keys of its own (to a list or calendar it drives); the
// outer key's text comes back after them.
class TKeyDownTextScope {
public:
    explicit TKeyDownTextScope(const QString& Text) : FOuter(std::exchange(GKeyDownText, Text)) {}
    ~TKeyDownTextScope() { GKeyDownText = FOuter; }
    TKeyDownTextScope(const TKeyDownTextScope&) = delete;
    TKeyDownTextScope& operator=(const TKeyDownTextScope&) = delete;

private:
    QString FOuter;
};

// Set while a control is entered for a focus that a mouse press brought.
bool GEnteringByMouse = false;

}  // namespace

bool EnteringByMouse()
{
    return GEnteringByMouse;
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers Mods, Qt::MouseButtons Buttons)
{
    TShiftState s = 0;
    if (Mods & Qt::ShiftModifier)
        s |= ssShift;
    if (Mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (Mods & Qt::AltModifier)
        s |= ssAlt;
    if (Buttons & Qt::LeftButton)
        s |= ssLeft;
    if (Buttons & Qt::RightButton)
        s |= ssRight;
    if (Buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

void ApplyNativeLook(QWidget* Widget, TControl* Control, TColor Background)
{
    Widget->setFont(Control->Font()->ToQFont());
    QPalette pal = Widget->palette();
    const QColor text = ToQColor(Control->Font()->Color());
    // Only the enabled looks take the font's colour: a disabled control keeps
    // the application's grey text, so it shows that it takes no input whatever
    // colour the window gave its font. The background is the control's own in
    // every state (a control with a colour of its own for the disabled state
    // passes that one).
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::ButtonText, text);
    }
    pal.setColor(QPalette::Base, ToQColor(Background));
    Widget->setPalette(pal);
}

TControlWidget::TControlWidget(TControl* Control, bool Windowless) : FControl(Control)
{
    // a windowless control lets its parent's picture show where it does not paint
    setAttribute(Qt::WA_NoSystemBackground, Windowless);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFocusPolicy(Windowless ? Qt::NoFocus : Qt::ClickFocus);
}

void TControlWidget::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    TControlBridge::PaintControl(FControl, &p, e->rect());
}

TControlBridge* TControlBridge::Instance()
{
    static TControlBridge* bridge = new TControlBridge;
    return bridge;
}

void TControlBridge::Attach(QWidget* Widget, TControl* Control, bool Native)
{
    Widget->setProperty(ControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(Control)));
    Widget->setProperty(NativeProperty, Native);
    Widget->installEventFilter(Instance());
    if (Native)
        Widget->setMouseTracking(true);
}

TControl* TControlBridge::ControlOf(const QObject* Widget)
{
    const QVariant v = Widget ? Widget->property(ControlProperty) : QVariant();
    return v.isValid() ? reinterpret_cast<TControl*>(v.value<quintptr>()) : nullptr;
}

void TControlBridge::PaintControl(TControl* Control, QPainter* Painter, const QRect&)
{
    TCanvas* canvas = Control->PaintCanvas();
    canvas->BeginPaint(Painter, Rect(0, 0, Control->Width(), Control->Height()));
    canvas->Font()->Assign(*Control->Font());
    canvas->Brush()->SetColor(Control->Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetMode(pmCopy);
    try {
        Control->PaintWindow(canvas);
    } catch (...) {
        canvas->EndPaint();
        throw;
    }
    canvas->EndPaint();
}

QString TControlBridge::PendingKeyText()
{
    return GPendingKeyText;
}

QString KeyDownText()
{
    return GKeyDownText;
}

// Enter or Escape with which a combo box's dropped list just picked or
// closed: the list's own key, not the window's default or cancel button.
// The key code of a key event. With Shift a punctuation or digit key
// reports the character it types shifted ("<" or ";" for the comma key, "!"
// for 1), where a shortcut names the key itself (Ctrl+Shift+, and
// Ctrl+Shift+1 are the comma and 1 keys): on the X window system the key's
// place on the keyboard (its key code, the same in every layout) says which.
static Word KeyEventToVK(const QKeyEvent* E)
{
    const Word key = QtKeyToVK(E->key(), E->modifiers() & Qt::KeypadModifier);
    const Qt::KeyboardModifiers mods = E->modifiers();
    if (key != 0 || !(mods & Qt::ShiftModifier) || !(mods & (Qt::ControlModifier | Qt::AltModifier)) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return key;
    const quint32 code = E->nativeScanCode();
    if (code >= 10 && code <= 18)
        return Word('1' + (code - 10));
    if (code == 19)
        return Word('0');
    if (code == 59)
        return VK_OEM_COMMA;
    if (code == 60)
        return VK_OEM_PERIOD;
    return 0;
}

static bool ListTookKey(const TWinControl* Control, Word Key)
{
    const QWidget* w = Control->Widget();
    return w && w->property(ComboListTookKey).toInt() == int(Key);
}

bool TControlBridge::KeyPress(TControl* Control, QWidget* Widget, QKeyEvent* E, bool Native)
{
    auto* ctl = dynamic_cast<TWinControl*>(Control);
    if (!ctl)
        return false;
    // moving about with the keys shows the window's focus rectangles and underlines
    NoteKeyForKeyboardCues(Widget->window(), E);
    TCustomForm* form = ctl->ParentForm();
    // A popup hands its keys straight to its own control: the window under it
    // takes none of them as a shortcut, dialog key, Tab or accelerator (Enter
    // in a drop-down calculator is the calculator's, not the default button's).
    TCustomForm* dialogs = InShowingPopup(ctl) ? nullptr : form;
    Word key = KeyEventToVK(E);
    const TShiftState shift = ShiftFromQt(E->modifiers(), Qt::NoButton);
    if (key != 0) {
        // Alt+F4 is the window system's close, as the close box: no control of
        // the window sees it (a window manager takes it before the program;
        // without one the program closes the window itself)
        if (form && key == VK_F4 && shift == TShiftState(ssAlt)) {
            form->Widget()->window()->close();
            return true;
        }
        // shortcuts of the pop-up menus of the control and its parents, then of
        // the window's menus and actions, then the dialog keys (none of them
        // for a control in a popup: the window under it does not hear its keys)
        if (dialogs && IsPopupMenuKey(ctl, key, shift))
            return true;
        if (dialogs && dialogs->IsShortCut(key, shift))
            return true;
        if ((key == VK_RETURN || key == VK_ESCAPE) && ListTookKey(ctl, key))
            return true;
        if (dialogs && (key == VK_RETURN || key == VK_ESCAPE) && !ctl->WantsKey(key, shift)) {
            ctl->BeforeDialogKey(key, shift);
            if (dialogs->DialogKey(key, shift))
                return true;
        }
        // Tab leaves a self-painted control that does not take it for the
        // next one of the window (the window system's own controls move on by themselves)
        if (dialogs && !Native && key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !ctl->WantsKey(key, shift)) {
            dialogs->SelectNext(ctl, !(shift & ssShift), true);
            return true;
        }
        // Alt+letter goes to the caption that carries it; a focused self-painted
        // button takes no typing, so there the plain letter counts too (not on
        // one that wants its letters and digits, such as a calculator)
        const bool plainOnButton = shift == 0 && dynamic_cast<TDialogKeyTarget*>(ctl) && IsAcceleratorKey(key, ssAlt) &&
                                   !ctl->WantsKey(key, shift);
        if (dialogs && (IsAcceleratorKey(key, shift) || plainOnButton) && DispatchDialogChar(dialogs, key, shift))
            return true;
        {
            const TKeyDownTextScope typed(E->text());
            if (form && form != ctl && form->KeyPreview())
                form->KeyDown(key, shift);
            if (key != 0)
                ctl->KeyDown(key, shift);
        }
        if (key == 0)
            return true;
    }
    const QString text = E->text();
    if (!text.isEmpty()) {
        QChar ch = text[0];
        if (form && form != ctl && form->KeyPreview()) {
            form->KeyPress(ch);
            if (ch.isNull())
                return true;
        }
        GPendingKeyText = text.mid(1);
        ctl->KeyPress(ch);
        GPendingKeyText.clear();
        if (ch.isNull())
            return true;
        if (ch != text[0] && Native) {
            QKeyEvent changed(E->type(), E->key(), E->modifiers(), QString(ch), E->isAutoRepeat(), ushort(E->count()));
            GResending = true;
            QApplication::sendEvent(Widget, &changed);
            GResending = false;
            return true;
        }
    }
    return !Native;
}

namespace {

// Text that the desktop's input method commits (a dead key or compose
// sequence, a character picked in the input method's own window) is typed
// text: the control's key press sees it a character at a time, as it sees
// the characters of the keyboard, and refuses or changes them with the same
// rules. The rest of the event (the composition shown so far, text it
// replaces) still goes to the field; only the commit becomes key presses.
bool CommitAsKeyPresses(QWidget* widget, QInputMethodEvent* e)
{
    const QString commit = e->commitString();
    if (commit.isEmpty())
        return false;
    QPointer<QWidget> target(widget);
    // the composition shown so far goes first, and with it comes back a
    // selection it held aside (HandComposition): the characters
    // meet the selection as typed ones do
    QInputMethodEvent before;
    before.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    QApplication::sendEvent(widget, &before);
    for (qsizetype i = 0; i < commit.size() && target; ++i) {
        // a character beyond 16 bits comes as one key with both halves, as from the keyboard
        const qsizetype n = commit[i].isHighSurrogate() && i + 1 < commit.size() && commit[i + 1].isLowSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, commit.mid(i, n));
        QApplication::sendEvent(target, &press);
        i += n - 1;
    }
    if (target && (!e->preeditString().isEmpty() || !e->attributes().isEmpty())) {
        QInputMethodEvent after(e->preeditString(), e->attributes());
        QApplication::sendEvent(target, &after);
    }
    e->accept();
    return true;
}

// An input-method event handed to the control; true when it is taken from
// the widget (delivered here).
bool InputMethodEventToControl(QWidget* widget, QInputMethodEvent* e)
{
    if (e->commitString().isEmpty())
        return HandComposition(widget, e);
    return CommitAsKeyPresses(widget, e);
}

// The operator's input: a disabled control, or one inside a disabled
// container, takes none of it.
bool IsInput(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// A press, double click, release or move of the mouse handed to the control;
// true when the event is taken from the widget.
bool MouseEventToControl(TControl* control, QWidget* widget, QMouseEvent* e, bool native)
{
    const QPoint p = e->position().toPoint();
    // A press or release may open a popup whose loop runs a call that frees
    // the control (its widget goes with it): then nothing more of it runs.
    const QPointer<QWidget> alive(widget);
    // a drag of the control onto others takes the mouse while it lasts
    const QPoint g = e->globalPosition().toPoint();
    const TPoint screen{g.x(), g.y()};
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (control->DragMousePress(ButtonOf(e->button()), screen))
            return true;
        control->MouseDown(ButtonOf(e->button()), ShiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return !native || !alive;
    case QEvent::MouseButtonDblClick:
        control->MouseDown(ButtonOf(e->button()), ShiftFromQt(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
        if (alive && e->button() == Qt::LeftButton)
            control->DblClick();
        return !native || !alive;
    case QEvent::MouseButtonRelease:
        if (control->DragMouseRelease(screen))
            return true;
        control->MouseUp(ButtonOf(e->button()), ShiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        if (alive && e->button() == Qt::LeftButton && widget->rect().contains(p) && control->ClicksOnMouseUp())
            control->Click();
        return !native || !alive;
    default:  // MouseMove
        if (control->DragMouseMove(screen))
            return true;
        control->MouseMove(ShiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return false;
    }
}

bool ContextMenuToControl(TControl* control, QContextMenuEvent* e)
{
    bool handled = false;
    control->DoContextPopup({e->pos().x(), e->pos().y()}, handled);
    if (!handled && control->PopupMenu()) {
        control->PopupMenu()->SetPopupComponent(control);
        control->PopupMenu()->Popup(e->globalPos().x(), e->globalPos().y());
        handled = true;
    }
    return handled;
}

// A released key, to the window first when it previews keys. A key held
// down repeats its press only: the window system's release that comes with
// every repeat is not the key's release (else holding Space would click a
// button once per repeat).
bool KeyReleaseToControl(TControl* control, QKeyEvent* e, bool native)
{
    auto* ctl = dynamic_cast<TWinControl*>(control);
    if (!ctl)
        return false;
    if (e->isAutoRepeat())
        return !native;
    Word key = KeyEventToVK(e);
    const TShiftState shift = ShiftFromQt(e->modifiers(), Qt::NoButton);
    TCustomForm* form = ctl->ParentForm();
    if (key && form && form != ctl && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0)
            return true;
    }
    if (key)
        ctl->KeyUp(key, shift);
    return key == 0 || !native;
}

// The control of each window that keeps the window's focus while another
// window (a message box, an editor opened from it, a drop-down list) is in
// front: the window system takes the focus away and gives it back, but the
// control was never left. Entering it again would show its field's stored
// value over what the operator typed, so it is entered only when the focus
// really moves on; a control that the window gives the focus to instead is
// entered after the kept one is left (its typed text written).
QHash<const QWidget*, QPointer<QWidget>>& KeptFocus()
{
    static QHash<const QWidget*, QPointer<QWidget>> kept;
    return kept;
}

bool WindowSystemFocus(Qt::FocusReason Reason)
{
    return Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason;
}

// The controls of each window that were entered and whose focus went on to
// a control inside them (a grid's cell editor or filter box, a tree's label
// editor), outermost first. As on the window system the program was made
// for, a control is left only when the focus goes out of it, not into a
// control of its own, and is not entered again when the focus comes back
// from one: a grid would otherwise cancel its just-inserted record as its
// editor opens, and take the editor's return for a new entry.
QHash<const QWidget*, QList<QPointer<QWidget>>>& EnteredOuters()
{
    static QHash<const QWidget*, QList<QPointer<QWidget>>> outers;
    return outers;
}

// The control of a widget: the nearest control from it out.
TControl* ControlAround(const QWidget* W)
{
    for (; W; W = W->isWindow() ? nullptr : W->parentWidget())
        if (TControl* control = TControlBridge::ControlOf(W))
            return control;
    return nullptr;
}

bool IsInside(const TControl* Inner, const TControl* Outer)
{
    for (const TControl* c = Inner; c; c = c->Parent())
        if (c == Outer)
            return true;
    return false;
}

// Left loses the focus (Widget, in its window) to Next: it is left unless Next
// is a control of its own; then every outer control still entered that Next
// is not inside is left too, innermost first.
void LeaveFor(TWinControl* Left, QWidget* Widget, const TControl* Next)
{
    QList<QPointer<QWidget>>& outers = EnteredOuters()[Widget->window()];
    if (Next && Next != Left && IsInside(Next, Left)) {
        // Listed once: a control of its own may hand the focus back to it
        // and take it again within one move (a calendar closed by a click on
        // the view's other cell focuses the view's editor), and a control
        // listed twice would be left twice.
        if (!outers.contains(Left->Widget()))
            outers.append(Left->Widget());
        return;
    }
    Left->DoExit();
    while (!outers.isEmpty()) {
        auto* outer = dynamic_cast<TWinControl*>(TControlBridge::ControlOf(outers.last()));
        if (outer && IsInside(Next, outer))
            break;
        outers.removeLast();
        if (outer)
            outer->DoExit();
    }
}

// The focus comes from outside to a control inside others that take the
// focus themselves (an always-shown cell editor clicked while its grid had
// no focus): those are entered first, outermost first, and left when the
// focus goes out of them.
void EnterOutersOf(TWinControl* Control)
{
    QList<TWinControl*> outside;
    for (TWinControl* p = Control->Parent(); p && p->Parent(); p = p->Parent())
        if (p->Widget() && (p->Widget()->focusPolicy() & Qt::TabFocus))
            outside.prepend(p);
    if (outside.isEmpty())
        return;
    QList<QPointer<QWidget>>& outers = EnteredOuters()[Control->Widget()->window()];
    for (TWinControl* p : outside) {
        if (outers.contains(p->Widget()))
            continue;
        outers.append(p->Widget());
        p->DoEnter();
    }
}

// The focus comes back to the control of Widget from a control inside it:
// it was never left, so it is not entered.
bool ReturnsToOuter(QWidget* Widget)
{
    QList<QPointer<QWidget>>& outers = EnteredOuters()[Widget->window()];
    const qsizetype at = outers.indexOf(Widget);
    if (at < 0)
        return false;
    outers.resize(at);
    return true;
}

void FocusToControl(TControl* control, QWidget* widget, QFocusEvent* e)
{
    auto* ctl = dynamic_cast<TWinControl*>(control);
    if (!ctl)
        return;
    const QWidget* window = widget->window();
    if (e->type() == QEvent::FocusIn) {
        const QPointer<QWidget> kept = KeptFocus().take(window);
        if (TCustomForm* f = ctl->ParentForm(); f && f != ctl)
            f->FocusControlChanged(ctl);
        if (kept == widget && WindowSystemFocus(e->reason()))
            return;
        if (kept && kept != widget)
            if (auto* left = dynamic_cast<TWinControl*>(TControlBridge::ControlOf(kept)))
                LeaveFor(left, kept, ctl);
        if (ReturnsToOuter(ctl->Widget()))
            return;
        const bool outer = GEnteringByMouse;
        GEnteringByMouse = e->reason() == Qt::MouseFocusReason;
        try {
            EnterOutersOf(ctl);
            ctl->DoEnter();
        } catch (...) {
            GEnteringByMouse = outer;
            throw;
        }
        GEnteringByMouse = outer;
    } else if (WindowSystemFocus(e->reason())) {
        KeptFocus().insert(window, widget);
    } else {
        if (e->reason() == Qt::MouseFocusReason)
            SendCancelModeOnLeaving(ctl);
        // the application names the new focus widget before it tells the old one
        LeaveFor(ctl, widget, ControlAround(QApplication::focusWidget()));
    }
}

}  // namespace

bool TControlBridge::eventFilter(QObject* Watched, QEvent* Event)
{
    // Every event of every control widget passes here (paints, moves, update
    // requests); only the kinds below are the control's, and the property
    // look-ups are not free.
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ToolTip:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::InputMethod:
        break;
    case QEvent::Show:
        // A window shown anew starts without a kept focus or an entered control.
        if (!Event->spontaneous() && Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()) {
            KeptFocus().remove(static_cast<QWidget*>(Watched));
            EnteredOuters().remove(static_cast<QWidget*>(Watched));
        }
        return false;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(Watched);
    TControl* control = ControlOf(Watched);
    if (!widget || !control)
        return false;
    // A disabled control (its own Enabled off or a container's) runs nothing
    // of the operator's input: the widget drops it and the mouse goes on to
    // the container under it, as the window system hands a click on a
    // disabled control to the window below and a container finds only its
    // enabled controls under the mouse. Entering, leaving and the hint stay:
    // the hint of a disabled control still shows.
    if (IsInput(Event->type()) && !widget->isEnabled())
        return false;
    const bool native = Watched->property(NativeProperty).toBool();
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // the focused control hears of the press first
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
            SendCancelMode(control, widget);
        return MouseEventToControl(control, widget, static_cast<QMouseEvent*>(Event), native);
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return MouseEventToControl(control, widget, static_cast<QMouseEvent*>(Event), native);
    case QEvent::Enter:
        control->MouseEnter();
        ControlHintEntered(control);
        return false;
    case QEvent::Leave:
        control->MouseLeave();
        return false;
    case QEvent::ToolTip:
        // the hint follows ShowHint and ParentShowHint, not the widget's own tool tip
        ShowHoverHint(control, widget, static_cast<QHelpEvent*>(Event));
        return true;
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(Event);
        const QPoint g = e->globalPosition().toPoint();
        return control->DoMouseWheel(ShiftFromQt(e->modifiers(), e->buttons()), e->angleDelta().y(), {g.x(), g.y()});
    }
    case QEvent::ContextMenu:
        return ContextMenuToControl(control, static_cast<QContextMenuEvent*>(Event));
    case QEvent::KeyPress:
        if (GResending)
            return false;
        return KeyPress(control, widget, static_cast<QKeyEvent*>(Event), native);
    case QEvent::KeyRelease:
        return KeyReleaseToControl(control, static_cast<QKeyEvent*>(Event), native);
    case QEvent::InputMethod:
        return InputMethodEventToControl(widget, static_cast<QInputMethodEvent*>(Event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        FocusToControl(control, widget, static_cast<QFocusEvent*>(Event));
        return false;
    default:
        return false;
    }
}
