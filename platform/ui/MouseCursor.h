#pragma once
// Where the mouse pointer is, in screen coordinates, and whether it is over
// a control.

#include "platform/ui/Types.h"

class TWinControl;

TPoint MouseCursorPos();
// The pointer is over the control's window or one of the parts inside it
// (a combo box's edit field), as the window system last told it: the
// window's own enter and leave, not the pointer's position.
bool MouseOverControl(const TWinControl* Control);
