/*
 * Polls an X display for the window manager's popup menu. WaitWindowManagerMenu opens its own
 * connection and swaps in an error handler that ignores errors. Every 20 ms it asks MenuShown
 * whether the wanted state holds. MenuShown walks the root window's children and counts only a
 * mapped window that IsPopupMenu finds typed as a popup menu and that carries no class hint. The
 * previous error handler is restored before the wait returns.
 */
#include "tests/support/WindowManagerMenu.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

bool IsPopupMenu(Display* D, Window W)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool menu = false;
    if (XGetWindowProperty(D, W, XInternAtom(D, "_NET_WM_WINDOW_TYPE", False), 0, 16, False, XA_ATOM, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        const Atom popup = XInternAtom(D, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
        const auto* types = reinterpret_cast<const unsigned long*>(data);
        // Xlib hands 32-bit properties back as an array of long, hence the cast; a property of any
        // other format matches nothing.
        for (unsigned long i = 0; i < count && format == 32; ++i)
            menu = menu || types[i] == popup;
        XFree(data);
    }
    return menu;
}

// A menu window the window manager shows: a top-level window on the screen
// of the popup menu type that names no program's class (the program's own
// menus carry its class).
bool MenuShown(Display* D)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(D, DefaultRootWindow(D), &root, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(D, children[i], &a) || a.map_state != IsViewable || !IsPopupMenu(D, children[i]))
            continue;
        XClassHint hint{nullptr, nullptr};
        // A window whose class hint cannot be read counts as the manager's; the first such window
        // ends the loop.
        const bool named = XGetClassHint(D, children[i], &hint);
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
        shown = !named;
    }
    if (children)
        XFree(children);
    return shown;
}

// A window that goes while it is looked at is no error of the test's.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

bool WaitWindowManagerMenu(const QString& DisplayName, bool Shown, int Ms, QString& Error)
{
    std::unique_ptr<Display, int (*)(Display*)> d(XOpenDisplay(DisplayName.toLocal8Bit().constData()), XCloseDisplay);
    if (!d) {
        Error = QStringLiteral("cannot open display ") + DisplayName;
        return false;
    }
    const auto previous = XSetErrorHandler(IgnoreErrors);
    QElapsedTimer clock;
    clock.start();
    bool met = false;
    while (!(met = MenuShown(d.get()) == Shown) && clock.elapsed() < Ms)
        QThread::msleep(20);
    XSetErrorHandler(previous);
    if (!met)
        Error = QStringLiteral("the window manager's menu did not %1 within %2 ms").arg(Shown ? QStringLiteral("show") : QStringLiteral("go"))
                    .arg(Ms);
    return met;
}
