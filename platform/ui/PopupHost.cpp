#include "platform/ui/PopupHost.h"

#include "platform/ui/Controls.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <map>

std::function<bool(TWinControl* Content)> PopupHostHook;

namespace {

struct TPopupRun {
    QEventLoop Loop;
    bool Accepted = false;
};

std::map<const TWinControl*, TPopupRun*>& Runs()
{
    static std::map<const TWinControl*, TPopupRun*> runs;
    return runs;
}

// Ends the loop when the popup hides, however that happens; Escape and a
// press outside the popup cancel, and other keys go to the popup's key target.
class TPopupWatcher : public QObject {
public:
    TPopupWatcher(TPopupRun* Run, TWinControl* Target) : FRun(Run), FTarget(Target) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (type == QEvent::Hide) {
            FRun->Loop.quit();
            return false;
        }
        // While the popup is up the window system hands it every press, also
        // one on another window. The popup's own control takes presses inside
        // it; one outside, of any button, goes no further than closing it.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            auto* popup = static_cast<QWidget*>(Watched);
            if (popup->rect().contains(static_cast<QMouseEvent*>(Event)->position().toPoint()))
                return false;
            popup->hide();
            return true;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            static_cast<QWidget*>(Watched)->hide();
            return true;
        }
        if (!FTarget || !FTarget->Widget() || FTarget->Widget() == Watched)
            return false;
        QApplication::sendEvent(FTarget->Widget(), Event);
        return true;
    }

private:
    TPopupRun* FRun;
    TWinControl* FTarget;
};

// A control inside the popup that the operator clicked holds the keyboard
// focus there, so the window system hands the keys to it and not to the
// popup: they are the popup's keys all the same. Escape cancels; the others
// go to the key target.
class TPopupKeys : public QObject {
public:
    TPopupKeys(QWidget* Popup, TWinControl* Target) : FPopup(Popup), FTarget(Target) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
            return false;
        auto* receiver = qobject_cast<QWidget*>(Watched);
        if (!FPopup || !receiver || receiver == FPopup || !FPopup->isAncestorOf(receiver))
            return false;
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            FPopup->hide();
            return true;
        }
        QWidget* target = FTarget ? FTarget->Widget() : nullptr;
        if (!target || target == receiver || target->isAncestorOf(receiver))
            return false;
        QApplication::sendEvent(target, Event);
        return true;
    }

private:
    QPointer<QWidget> FPopup;
    TWinControl* FTarget;
};

// The window of the control the popup belongs to closing (a hide the
// program makes, not the window system's minimizing) closes the popup as
// accepted.
class TWindowClosing : public QObject {
public:
    TWindowClosing(TPopupRun* Run, QWidget* Popup) : FRun(Run), FPopup(Popup) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Hide && !Event->spontaneous() && FPopup) {
            FRun->Accepted = true;
            FPopup->hide();
        }
        return false;
    }

private:
    TPopupRun* FRun;
    QPointer<QWidget> FPopup;
};

}  // namespace

bool RunPopup(TWinControl* Content, int X, int Y, TWinControl* Target, TWinControl* ClosesWith)
{
    if (PopupHostHook)
        return PopupHostHook(Content);
    QPointer<QWidget> w = Content->Widget();
    if (!w || Runs().count(Content))
        return false;
    QPointer<QWidget> parent = w->parentWidget();
    const QPoint oldPos = w->pos();
    const bool wasVisible = w->isVisible();
    TPopupRun run;
    TPopupWatcher watcher(&run, Target);
    TPopupKeys keys(w, Target);
    TWindowClosing closing(&run, w);
    QPointer<QWidget> window = ClosesWith && ClosesWith->Widget() ? ClosesWith->Widget()->window() : nullptr;
    Runs()[Content] = &run;
    w->setParent(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    // A press outside that closes the popup ends there: on a desktop with a
    // mouse grab the window system would otherwise hand the same press again
    // to whatever lies under it (the drop button would open the popup anew).
    const bool hadNoReplay = w->testAttribute(Qt::WA_NoMouseReplay);
    w->setAttribute(Qt::WA_NoMouseReplay);
    w->move(X, Y);
    w->installEventFilter(&watcher);
    qApp->installEventFilter(&keys);
    // The control may be freed while its popup shows (its owner went):
    // the loop ends and nothing of it is touched afterwards.
    QObject::connect(w, &QObject::destroyed, &run.Loop, [&run, Content] {
        Runs().erase(Content);
        run.Loop.quit();
    });
    if (window)
        window->installEventFilter(&closing);
    w->show();
    run.Loop.exec();
    if (window)
        window->removeEventFilter(&closing);
    qApp->removeEventFilter(&keys);
    Runs().erase(Content);
    if (!w)
        return run.Accepted;
    w->removeEventFilter(&watcher);
    w->hide();
    w->setParent(parent, Qt::Widget);
    w->setAttribute(Qt::WA_NoMouseReplay, hadNoReplay);
    w->move(oldPos);
    w->setVisible(wasVisible);
    return run.Accepted;
}

void ClosePopup(TWinControl* Content, bool Accepted)
{
    auto it = Runs().find(Content);
    if (it == Runs().end())
        return;
    it->second->Accepted = Accepted;
    Content->Widget()->hide();
}

bool PopupShowing(const TWinControl* Content)
{
    return Runs().count(Content) != 0;
}

bool InShowingPopup(const TControl* Control)
{
    for (const TControl* c = Control; c; c = c->Parent())
        if (auto* w = dynamic_cast<const TWinControl*>(c); w && PopupShowing(w))
            return true;
    return false;
}
