/*
 * Finds where a window's outermost frame sits on $DISPLAY. It opens its own connection, which
 * XCloseDisplay closes on every return, then climbs from the window to the root's direct child and
 * reads that window's position. Any failure sets Error and returns a null point.
 */
#include "tests/support/XWindowPlace.h"

#include <QByteArray>

#include <X11/Xlib.h>

#include <memory>

namespace {

using TDisplay = std::unique_ptr<Display, int (*)(Display*)>;

TDisplay OpenDisplay(QString& Error)
{
    TDisplay d(XOpenDisplay(nullptr), XCloseDisplay);
    if (!d)
        Error = QStringLiteral("cannot open display ") + QString::fromLocal8Bit(qgetenv("DISPLAY"));
    return d;
}

}  // namespace

QPoint FrameOnScreen(unsigned long W, QString& Error)
{
    TDisplay d = OpenDisplay(Error);
    if (!d)
        return {};
    // Up the tree to the child of the root: the window manager's frame.
    ::Window w = W, root = 0, parent = 0;
    for (;;) {
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d.get(), w, &root, &parent, &children, &count)) {
            Error = QStringLiteral("no window %1").arg(W);
            return {};
        }
        if (children)
            XFree(children);
        // A direct child of the root is either the window manager's frame or an unframed top-level
        // window, so the walk stops there.
        if (parent == root || parent == 0)
            break;
        w = parent;
    }
    // The coordinates are relative to the parent, which here is the root, so they are screen
    // coordinates.
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d.get(), w, &a)) {
        Error = QStringLiteral("no window %1").arg(w);
        return {};
    }
    // (the frame's own border lies outside its place)
    return QPoint(a.x, a.y);
}

