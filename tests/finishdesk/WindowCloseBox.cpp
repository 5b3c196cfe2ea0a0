#include "tests/finishdesk/WindowCloseBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace {

QString WindowTitle(Display* D, Window W)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    const Atom name = XInternAtom(D, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(D, "UTF8_STRING", False);
    if (XGetWindowProperty(D, W, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    return title;
}

// The first viewable window of that title at or below W (the window manager
// puts each client window inside a frame of its own).
Window FindWindow(Display* D, Window W, const QString& Title)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(D, W, &a) && a.map_state == IsViewable && WindowTitle(D, W) == Title)
        return W;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(D, W, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i)
            found = FindWindow(D, children[i], Title);
        if (children)
            XFree(children);
    }
    return found;
}

}  // namespace

bool PressCloseBox(const QString& DisplayName, const QString& Title, QString& Error)
{
    std::unique_ptr<Display, int (*)(Display*)> d(XOpenDisplay(DisplayName.toLocal8Bit().constData()), XCloseDisplay);
    if (!d) {
        Error = QStringLiteral("cannot open display ") + DisplayName;
        return false;
    }
    const Window w = FindWindow(d.get(), DefaultRootWindow(d.get()), Title);
    if (!w) {
        Error = QStringLiteral("no window \"%1\" shows").arg(Title);
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d.get(), w, False, NoEventMask, &e);
    XFlush(d.get());
    return true;
}
