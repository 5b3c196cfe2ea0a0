#include "platform/ui/ModalAboveStayOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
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

// The owner each window held above a stay-on-top window had before.
QHash<QWindow*, QPointer<QWindow>>& OwnerBefore()
{
    static QHash<QWindow*, QPointer<QWindow>> before;
    return before;
}

// Gives each modal window the stay-on-top window as its owner just before
// the window appears (the desktop reads the owner as the window is mapped),
// and the owner it had back as it goes.
class TModalAboveStayOnTop : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            Shown(Object);
        else if (Event->type() == QEvent::Hide)
            Hidden(Object);
        return false;
    }

private:
    void Shown(QObject* Object)
    {
        auto* w = qobject_cast<QWidget*>(Object);
        if (!w || !w->isWindow())
            return;
        QWindow* own = w->windowHandle();
        QWindow* owner = StayOnTopOwnerOf(w);
        if (!own || !owner || OwnerBefore().contains(own))
            return;
        OwnerBefore().insert(own, QPointer<QWindow>(own->transientParent()));
        QObject::connect(own, &QObject::destroyed, this, [own] { OwnerBefore().remove(own); });
        own->setTransientParent(owner);
    }

    void Hidden(QObject* Object)
    {
        auto* w = qobject_cast<QWidget*>(Object);
        QWindow* own = w && w->isWindow() ? w->windowHandle() : nullptr;
        if (!own || !OwnerBefore().contains(own))
            return;
        const QPointer<QWindow> before = OwnerBefore().take(own);
        QObject::disconnect(own, &QObject::destroyed, this, nullptr);
        own->setTransientParent(before);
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
    return Window && Window->windowHandle() && OwnerBefore().contains(Window->windowHandle());
}
