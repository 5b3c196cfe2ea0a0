/*
 * Reports the pointer's screen position and whether the window system counts it inside a control's
 * window.
 */
#include "platform/ui/MouseCursor.h"

#include "platform/ui/Controls.h"

#include <QCursor>
#include <QWidget>

TPoint MouseCursorPos()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

bool MouseOverControl(const TWinControl* Control)
{
    // A control without a handle counts as not under the pointer.
    const QWidget* w = Control && Control->HandleAllocated() ? Control->Widget() : nullptr;
    return w && w->underMouse();
}
