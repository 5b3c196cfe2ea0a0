#pragma once
// Whether the control being entered got the focus from a mouse press: the
// window system gives the focus before it hands the press to the control, so
// the control's press handler has not run yet when it is entered.

// True while a control's DoEnter runs for a focus that a mouse press brought.
bool EnteringByMouse();
