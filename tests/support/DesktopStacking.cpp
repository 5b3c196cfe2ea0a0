/*
 * Reads the window manager's stacking list from the root window through Xlib, turns the window ids
 * into titles, and polls that list until one title lies above another. Every read opens and closes
 * its own display connection, so nothing is kept between calls. ShownAbove runs the program's
 * events between reads so that its windows can be mapped while it waits.
 */
#include "tests/support/DesktopStacking.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include "tests/support/XWindowTitle.h"

#include <memory>

QStringList StackingBottomFirst(const QString& DisplayName, QString& Error)
{
    // The unique_ptr carries XCloseDisplay, so the connection is closed on every return path.
    std::unique_ptr<Display, int (*)(Display*)> d(XOpenDisplay(DisplayName.toLocal8Bit().constData()), XCloseDisplay);
    if (!d) {
        Error = QStringLiteral("cannot open display ") + DisplayName;
        return {};
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QStringList titles;
    // Asks for up to 4096 32-bit items without deleting the property. A failed call, a missing
    // property or a format other than 32 all count as having no window manager, and windows beyond
    // the 4096th are not read.
    if (XGetWindowProperty(d.get(), DefaultRootWindow(d.get()), XInternAtom(d.get(), "_NET_CLIENT_LIST_STACKING", False), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &after, &data)
            != Success
        || !data || format != 32) {
        if (data)
            XFree(data);
        Error = QStringLiteral("no window manager keeps the stacking order on ") + DisplayName;
        return {};
    }
    // Xlib hands back format-32 data as an array of long-sized items, the same size as Window, so
    // the ids can be read in place.
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i)
        titles << XWindowTitle(d.get(), windows[i]);
    XFree(data);
    return titles;
}

bool ShownAbove(const QString& Display, const QString& Upper, const QString& Lower, QString& Error, int Ms)
{
    QElapsedTimer clock;
    clock.start();
    QStringList order;
    do {
        order = StackingBottomFirst(Display, Error);
        // lastIndexOf compares the topmost window of each title when titles repeat. For example,
        // with bottom-first ["A","B","A"], Upper "A" and Lower "B" give 2 > 1, which is true.
        const qsizetype upper = order.lastIndexOf(Upper), lower = order.lastIndexOf(Lower);
        if (upper >= 0 && lower >= 0 && upper > lower)
            return true;
        // the program maps its windows as its events run
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (clock.elapsed() < Ms);
    // An error from a failed read is kept as it is; otherwise the error lists the last order that
    // was seen.
    if (Error.isEmpty())
        Error = QStringLiteral("\"%1\" is not above \"%2\"; bottom first: \"%3\"").arg(Upper, Lower, order.join(QStringLiteral("\", \"")));
    return false;
}
