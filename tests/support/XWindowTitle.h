#pragma once
// A window's title on an X display as the window manager shows it: its
// _NET_WM_NAME in UTF-8 (empty when it has none), for the helpers that find
// the program's windows there by their titles. Included after the toolkit's
// headers, as the X library's own are: its macros (None, Bool) clash with them.

#include <QString>

#include <X11/Xlib.h>

inline QString XWindowTitle(Display* D, Window W)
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
