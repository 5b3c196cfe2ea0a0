/*
 * Finds a window on an X display by its title and either reports where it lies on the screen or
 * sends it the window manager's delete request. Each public call opens its own connection to the
 * display. The connection is held in a unique_ptr whose deleter is XCloseDisplay, so it is closed
 * on every return path. The search runs depth-first from the root and stops at the first viewable
 * window with a matching title. Framed calls WindowOnScreen again and again until the window's
 * inner area lies below the top of its frame.
 */
#include "tests/finishdesk/WindowCloseBox.h"

#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include "tests/support/XWindowTitle.h"

#include <memory>

namespace {

// The first viewable window of that title at or below W (the window manager
// puts each client window inside a frame of its own).
Window FindWindow(Display* D, Window W, const QString& Title)
{
    // A window is tested before its children, so an outer window with the same title is found
    // before an inner one; a window that is not viewable, or that has another title, passes the
    // search on to its children.
    XWindowAttributes a;
    if (XGetWindowAttributes(D, W, &a) && a.map_state == IsViewable && XWindowTitle(D, W) == Title)
        return W;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    // If XQueryTree fails, found stays 0; the child list is freed only when the server returned
    // one.
    if (XQueryTree(D, W, &root, &parent, &children, &n)) {
        // The loop stops at the first match, in the order in which XQueryTree lists the children.
        for (unsigned int i = 0; i < n && !found; ++i)
            found = FindWindow(D, children[i], Title);
        if (children)
            XFree(children);
    }
    return found;
}

using TDisplay = std::unique_ptr<Display, int (*)(Display*)>;

// The display and the window of that title on it (0 with Error).
Window Find(TDisplay& D, const QString& DisplayName, const QString& Title, QString& Error)
{
    // reset closes any display that the pointer already held before it takes the new one.
    D.reset(XOpenDisplay(DisplayName.toLocal8Bit().constData()));
    if (!D) {
        Error = QStringLiteral("cannot open display ") + DisplayName;
        return 0;
    }
    // Only the default screen's root is searched.
    const Window w = FindWindow(D.get(), DefaultRootWindow(D.get()), Title);
    if (!w)
        Error = QStringLiteral("no window \"%1\" shows").arg(Title);
    return w;
}

// Gives the window's area in root coordinates: its own origin (0,0) is translated to the root, and
// the width and height come from its attributes, without the border.
QRect OnScreen(Display* D, Window W)
{
    XWindowAttributes a;
    XGetWindowAttributes(D, W, &a);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

}  // namespace

bool WindowOnScreen(const QString& DisplayName, const QString& Title, QRect& Frame, QRect& Inner, QString& Error)
{
    TDisplay d(nullptr, XCloseDisplay);
    const Window w = Find(d, DisplayName, Title, Error);
    if (!w)
        return false;
    // The frame is the window manager's window right below the root that
    // holds the program's window.
    Window top = w;
    // Climbs the parent chain until the next parent is the root. With a client window inside a
    // frame inside the root, top ends on the frame; with no frame, top stays w and Frame equals
    // Inner.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d.get(), top, &root, &parent, &children, &n))
            break;
        if (children)
            XFree(children);
        // A parent of 0 also ends the climb, so the loop cannot run past the top of the tree.
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    Frame = OnScreen(d.get(), top);
    Inner = OnScreen(d.get(), w);
    return true;
}

bool PressCloseBox(const QString& DisplayName, const QString& Title, QString& Error)
{
    TDisplay d(nullptr, XCloseDisplay);
    const Window w = Find(d, DisplayName, Title, Error);
    if (!w)
        return false;
    // The event is zeroed first. Format 32 makes data.l hold the words: the WM_DELETE_WINDOW atom
    // first, then the time.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // The event goes to the client that owns w, with no event mask, and XFlush sends it out at
    // once.
    XSendEvent(d.get(), w, False, NoEventMask, &e);
    XFlush(d.get());
    return true;
}

bool Framed(const QString& Display, const QString& Title, QRect& Frame, QRect& Inner, QString& Error)
{
    // 50 tries 100 ms apart is the 5 s wait. If the window is found but never framed, false comes
    // back and Error stays as the last failed lookup left it, or empty.
    for (int i = 0; i < 50; ++i) {
        if (WindowOnScreen(Display, Title, Frame, Inner, Error) && Inner.top() > Frame.top())
            return true;
        QThread::msleep(100);
    }
    return false;
}
