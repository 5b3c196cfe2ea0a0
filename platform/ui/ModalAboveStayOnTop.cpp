#include "platform/ui/ModalAboveStayOnTop.h"

#include <QApplication>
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

// What a window held above a stay-on-top window had before: its owner, its
// kind, and the window that was active as it opened.
struct THeld {
    QPointer<QWindow> Owner;
    Qt::WindowFlags Flags;
    QPointer<QWidget> Opener;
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
// are set explicitly by its flags and stay as they are. A desktop hands the
// keyboard to the owner when an owned window goes, so the window that was
// active when the modal window opened is made active again.
class TModalAboveStayOnTop : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            Shown(qobject_cast<QWindow*>(Object));
        else if (Event->type() == QEvent::Hide)
            Hidden(qobject_cast<QWindow*>(Object));
        return false;
    }

private:
    void Shown(QWindow* Own)
    {
        QWidget* w = Own ? WidgetOf(Own) : nullptr;
        QWindow* owner = StayOnTopOwnerOf(w);
        if (!owner || Held().contains(Own))
            return;
        Held().insert(Own, {QPointer<QWindow>(Own->transientParent()), Own->flags(), QApplication::activeWindow()});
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
        // after the desktop has given the keyboard to the owner
        QTimer::singleShot(0, before.Opener, [opener = before.Opener] {
            const QWidget* modal = QApplication::activeModalWidget();
            if (opener && opener->isVisible() && !opener->isMinimized() && (!modal || modal == opener))
                opener->activateWindow();
        });
    }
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
