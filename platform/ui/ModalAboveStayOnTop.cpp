#include "platform/ui/ModalAboveStayOnTop.h"

#include "platform/ui/DesktopOwner.h"
#include "platform/ui/MinimiseRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window the desktop keeps above the others and that owns what it opens:
// drop-down lists, tips and a calendar that never takes the focus are not.
bool StaysOnTop(const QWidget* W)
{
    const Qt::WindowFlags f = W->windowFlags();
    const Qt::WindowType type = W->windowType();
    return (f & Qt::WindowStaysOnTopHint) && !(f & Qt::WindowDoesNotAcceptFocus) && type != Qt::Popup
           && type != Qt::ToolTip && type != Qt::SplashScreen;
}

bool KeptAboveStayOnTop(const QWindow* W)
{
    for (const QWindow* p = W ? W->transientParent() : nullptr; p; p = p->transientParent())
        if (p->flags() & Qt::WindowStaysOnTopHint)
            return true;
    return false;
}

// A window the operator can be working in: shown and not minimised.
bool InUse(const QWidget* W)
{
    return W && W->isVisible() && !W->isMinimized();
}

// A window that takes the keyboard as it is shown (the program's forms ask
// for it), unlike a drop-down list, a tip or a window shown without it.
bool TakesTheKeyboard(const QWidget* W)
{
    const Qt::WindowType type = W->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop
           && !(W->windowFlags() & Qt::WindowDoesNotAcceptFocus) && !W->testAttribute(Qt::WA_ShowWithoutActivating);
}

// What a window held above a stay-on-top window had before: its owner, its
// kind, the window the operator was in as it opened, and the stay-on-top
// window's state then; and whether it is minimised on its own just now, let
// go of the stay-on-top window until it is back.
struct THeld {
    QPointer<QWindow> Owner;
    Qt::WindowFlags Flags;
    QPointer<QWidget> Opener;
    Qt::WindowStates BoardState;
    bool Apart = false;
};

QHash<QWindow*, THeld>& Held()
{
    static QHash<QWindow*, THeld> held;
    return held;
}

QWidget* WidgetOf(QWindow* Window)
{
    QWidget* w = Window ? QWidget::find(Window->winId()) : nullptr;
    return w && w->isWindow() && w->windowHandle() == Window ? w : nullptr;
}

// Gives each modal window the stay-on-top window as its owner just before
// the desktop maps it, and what it had back as it goes. It is done on the
// native window's showing, after the widget has placed itself: a dialog that
// the toolkit places (the input box, the file, font, colour and printer
// dialogs) would otherwise centre itself over its new owner, the board,
// instead of where it opens without one. The desktop honours an owner only
// for a dialog-type window, so a modal window of another kind (a resizable
// form) is shown as a dialog for that time; its frame, buttons and resizing
// are set explicitly by its flags and stay as they are.
//
// A desktop hands the keyboard to the owner when an owned window goes, so
// the window the operator was in when the modal window opened is made active
// again. The toolkit's active window is no witness of that on X11: it names
// none once a box has just gone or the drop-down that opens the dialog has
// hidden, and the window in use before the one just shown and not yet
// activated. So the last window that had the keyboard is kept, each window
// shown is remembered with the window it was opened from, the window about
// to get the keyboard (shown last, or given it back) is followed until it
// has it, and a window that is gone by the time the modal window closes
// hands on to the one it was opened from.
//
// A desktop that minimises an owner's windows with it would take the box
// along with the board, the program then waiting for a box nobody sees. The
// board is the modal window's blocked owner, so it is not minimised while a
// window is held: a minimising is undone at once, which brings the held
// window back with it. A held window that has a minimise icon of its own
// (a sizeable form) and is minimised goes alone, unless the desktop was
// asked to minimise the board (a task bar names the window it minimises):
// the desktop takes the board along, so the window is let go of the board
// while it is minimised (else the board brought back would bring it back
// too) and the board comes back as it was; restored, the window is held
// above the board again and gets the keyboard.
class TModalAboveStayOnTop : public QObject {
public:
    explicit TModalAboveStayOnTop(QObject* Parent) : QObject(Parent)
    {
        // the keyboard has come: a window the operator works in is active
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* Now) {
            QWidget* w = WidgetOf(Now);
            if (w)
                FLastActive = w;
            if (w && !StaysOnTop(w))
                FComing = nullptr;
        });
    }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Show:
            Shown(qobject_cast<QWindow*>(Object));
            break;
        case QEvent::Hide:
            Hidden(qobject_cast<QWindow*>(Object));
            break;
        case QEvent::WindowStateChange:
            if (auto* own = qobject_cast<QWindow*>(Object); own && Held().contains(own))
                HeldStateChanged(own);
            else
                StateChanged(own);
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // the operator works in another window than the one expected
            if (auto* w = qobject_cast<QWidget*>(Object); w && Event->spontaneous() && w->window() != FComing)
                FComing = nullptr;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window the operator is in as Shown opens: the window about to get
    // the keyboard, else its parent's window, else the active one or the
    // last that had the keyboard (which may be gone already: the chain goes
    // on from it as Shown closes).
    QWidget* OpenerOf(const QWidget* Shown) const
    {
        if (FComing != Shown && InUse(FComing))
            return FComing;
        QWidget* parent = Shown->parentWidget() ? Shown->parentWidget()->window() : nullptr;
        if (parent != Shown && InUse(parent) && !StaysOnTop(parent))
            return parent;
        QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow() : FLastActive.data();
        return active != Shown ? active : nullptr;
    }

    // The window to have the keyboard back for Opener: itself, or when it
    // is hidden or minimised by now, the one it was opened from, in turn.
    QWidget* InUseFrom(QWidget* Opener) const
    {
        for (int steps = 0; Opener && !InUse(Opener) && steps < 64; ++steps)
            Opener = FOpenedFrom.value(Opener);
        return InUse(Opener) ? Opener : nullptr;
    }

    void Shown(QWindow* Own)
    {
        QWidget* w = Own ? WidgetOf(Own) : nullptr;
        if (!w)
            return;
        if (!FOpenedFrom.contains(w))
            QObject::connect(w, &QObject::destroyed, this, [this, w] { FOpenedFrom.remove(w); });
        FOpenedFrom.insert(w, OpenerOf(w));
        if (TakesTheKeyboard(w) && !StaysOnTop(w))
            FComing = w;
        QWindow* owner = StayOnTopOwnerOf(w);
        if (!owner || Held().contains(Own))
            return;
        const QWidget* board = WidgetOf(owner);
        Held().insert(Own, {QPointer<QWindow>(Own->transientParent()), Own->flags(), FOpenedFrom.value(w),
                            board ? board->windowState() : Qt::WindowNoState});
        QObject::connect(Own, &QObject::destroyed, this, [Own] { Held().remove(Own); });
        Own->setTransientParent(owner);
        if (Own->type() != Qt::Dialog)
            Own->setFlags((Own->flags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }

    void Hidden(QWindow* Own)
    {
        if (!Own || !Held().contains(Own))
            return;
        const THeld before = Held().take(Own);
        QObject::disconnect(Own, &QObject::destroyed, this, nullptr);
        Own->setTransientParent(before.Owner);
        if (Own->flags() != before.Flags)
            Own->setFlags(before.Flags);
        if (before.Apart)
            SetDesktopOwner(Own, before.Owner);
        QWidget* back = InUseFrom(before.Opener);
        if (!back)
            return;
        // a box opened next, before the desktop has moved the keyboard, is
        // opened from this window too
        FComing = back;
        // after the desktop has given the keyboard to the owner
        QTimer::singleShot(0, back, [back = QPointer<QWidget>(back)] {
            const QWidget* modal = QApplication::activeModalWidget();
            if (InUse(back) && (!modal || modal == back))
                back->activateWindow();
        });
    }

    void StateChanged(QWindow* Board)
    {
        if (Board && FQuiet.contains(Board) && !(Board->windowStates() & Qt::WindowMinimized)) {
            // back on the screen: it takes the keyboard again when clicked
            const Qt::WindowFlags flags = FQuiet.take(Board);
            QTimer::singleShot(0, Board, [Board, flags] { Board->setFlags(flags); });
        }
        if (!Board || !(Board->windowStates() & Qt::WindowMinimized))
            return;
        Qt::WindowStates was = Qt::WindowNoState;
        if (!HoldsAWindow(Board, &was))
            return;
        // after the desktop has done minimising the board and its own windows
        QTimer::singleShot(0, Board, [this, Board, was] {
            QWidget* board = WidgetOf(Board);
            if (!board || !board->isMinimized() || !HoldsAWindow(Board))
                return;
            if (HoldsAWindowApart(Board)) {
                BringBackQuietly(Board, was);
                return;
            }
            // The desktop minimises the board first and its own windows
            // after it, and a busy desktop's word of them may come later
            // still: a held window that goes alone brings the board back
            // itself once it is reported minimised. Brought back before that,
            // the board would bring the window back with it.
            if (HoldsAWindowGoingAlone(Board))
                return;
            board->setWindowState(was);
            if (QWidget* modal = QApplication::activeModalWidget(); modal && HeldAboveStayOnTop(modal)) {
                modal->raise();
                modal->activateWindow();
            }
        });
    }

    // A held window minimised by its own icon (or a task bar) goes alone; one
    // without a minimise icon, or minimised as the board was asked to be,
    // went with the board, which brings it back.
    void HeldStateChanged(QWindow* Own)
    {
        THeld& held = Held()[Own];
        QWindow* board = Own->transientParent();
        const bool minimised = Own->windowStates() & Qt::WindowMinimized;
        if (minimised && !held.Apart && MinimisedAlone(Own, held)) {
            held.Apart = true;
            // its own kind again: a dialog of no owner would be the whole
            // program's, minimised and restored with each of its windows
            if (Own->flags() != held.Flags)
                Own->setFlags(held.Flags);
            SetDesktopOwner(Own, nullptr);
            BringBackQuietly(board, held.BoardState);
        } else if (!minimised && held.Apart) {
            held.Apart = false;
            if (Own->type() != Qt::Dialog)
                Own->setFlags((Own->flags() & ~Qt::WindowType_Mask) | Qt::Dialog);
            SetDesktopOwner(Own, board);
            if (QWidget* w = WidgetOf(Own)) {
                w->raise();
                w->activateWindow();
            }
        }
    }

    // Whether a held window reported minimised went by itself: it has a
    // minimise icon of its own, and the desktop was not asked to minimise
    // its board or another window held above it (a task bar names the
    // window it minimises), which takes it along: that minimising is the
    // board's and is undone. The window manager's frame icons are asked for
    // nothing, so there the window is taken to be the one minimised, unless
    // another modal window (a box) is open above it: a window blocked by a
    // modal one takes no clicks on its icons, so the icon used was that
    // window's or the board's.
    static bool MinimisedAlone(QWindow* Own, const THeld& Before)
    {
        if (!(Before.Flags & Qt::WindowMinimizeButtonHint))
            return false;
        QWindow* asked = AskedToMinimise();
        if (asked == Own)
            return true;
        const QWindow* board = Own->transientParent();
        if (asked && (asked == board || (Held().contains(asked) && asked->transientParent() == board)))
            return false;
        const QWidget* modal = QApplication::activeModalWidget();
        return !modal || modal->windowHandle() == Own;
    }

    // Whether a window is held above Board; the board's state (not
    // minimised) as it opened.
    static bool HoldsAWindow(const QWindow* Board, Qt::WindowStates* Was = nullptr)
    {
        for (auto it = Held().cbegin(); it != Held().cend(); ++it)
            if (it.key()->transientParent() == Board) {
                if (Was)
                    *Was = it->BoardState & ~Qt::WindowMinimized;
                return true;
            }
        return false;
    }

    // The board back as it was, without the keyboard: the desktop hands it
    // to a window it brings back, and a window held above the board is
    // minimised on its own.
    void BringBackQuietly(QWindow* Board, Qt::WindowStates Was)
    {
        QWidget* board = WidgetOf(Board);
        if (!board || !board->isMinimized())
            return;
        if (!FQuiet.contains(Board)) {
            FQuiet.insert(Board, Board->flags());
            Board->setFlags(Board->flags() | Qt::WindowDoesNotAcceptFocus);
        }
        board->setWindowState(Was & ~Qt::WindowMinimized);
    }

    // Whether a window held above Board, not reported minimised yet, would
    // go alone as the desktop minimises it now.
    static bool HoldsAWindowGoingAlone(const QWindow* Board)
    {
        for (auto it = Held().cbegin(); it != Held().cend(); ++it)
            if (it.key()->transientParent() == Board && !it->Apart && !(it.key()->windowStates() & Qt::WindowMinimized)
                && MinimisedAlone(it.key(), *it))
                return true;
        return false;
    }

    // Whether a window held above Board is minimised on its own.
    static bool HoldsAWindowApart(const QWindow* Board)
    {
        for (auto it = Held().cbegin(); it != Held().cend(); ++it)
            if (it.key()->transientParent() == Board && it->Apart)
                return true;
        return false;
    }

    QHash<const QWidget*, QPointer<QWidget>> FOpenedFrom;
    // The boards brought back without the keyboard, with their own flags.
    QHash<QWindow*, Qt::WindowFlags> FQuiet;
    QPointer<QWidget> FComing;
    QPointer<QWidget> FLastActive;
};

}  // namespace

void KeepModalsAboveStayOnTop()
{
    static QPointer<QObject> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (filter || !qobject_cast<QApplication*>(app))
        return;
    filter = new TModalAboveStayOnTop(app);
    app->installEventFilter(filter);
    WatchMinimiseRequests();
}

QWindow* StayOnTopOwnerOf(const QWidget* Modal)
{
    if (!Modal || !Modal->isWindow() || !Modal->isModal() || StaysOnTop(Modal)
        || KeptAboveStayOnTop(Modal->windowHandle()))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Modal && w->isVisible() && !w->isMinimized() && StaysOnTop(w) && w->windowHandle())
            return w->windowHandle();
    return nullptr;
}

bool HeldAboveStayOnTop(const QWidget* Window)
{
    return Window && Window->windowHandle() && Held().contains(Window->windowHandle());
}
