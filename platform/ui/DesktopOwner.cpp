/*
 * Sets or deletes a window's WM_TRANSIENT_FOR property directly over the X connection, so that its
 * owner changes without the window being mapped again.
 */
#include "platform/ui/DesktopOwner.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

void SetDesktopOwner(QWindow* Window, QWindow* Owner)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 connection, or without a native window yet (no handle), there is nothing to
    // tell the window manager.
    if (!x11 || !x11->connection() || !Window || !Window->handle())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto window = xcb_window_t(Window->winId());
    if (Owner && Owner->handle()) {
        const auto owner = xcb_window_t(Owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
    } else {
        xcb_delete_property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}
