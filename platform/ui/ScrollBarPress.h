#pragma once
// A control's own scroll bars are part of the control's frame, as the window
// system has them: a press on one scrolls the control and does nothing else.
// It moves no focus (the control stays without it, or an edit box floating
// over the control keeps it and its typing) and is no press on a control, so
// it sends no cancel. A grid whose cell editor holds the focus takes the
// editor's typed text before it scrolls (TCustomGrid), and the editor keeps
// the focus and its typing.
//
// A wheel turn over such a bar is the control's wheel, as over the rest of
// the control: its DoMouseWheel and OnMouseWheel see it first (a cell
// editor's open list steps, its typed text is written, a picture zooms) and
// the control's own default scrolls. Only a turn that the control leaves
// untaken, or a sideways one (the control's wheel is the vertical one), is
// the bar's own.

#include <memory>

class QEvent;
class QMouseEvent;
class QObject;

// Event is a press (or double click) of the window system on a scroll bar
// that a control holds as its own: one that takes no focus, placed right on
// the control's widget.
bool IsOwnScrollBarPress(const QObject* Receiver, const QEvent* Event);
// The same press as one that gives no focus (the application gives the focus
// only for the window system's own presses): same place, buttons and time.
std::unique_ptr<QMouseEvent> PressGivingNoFocus(const QMouseEvent* Press);
// Event is a wheel turn of the window system over a control's own scroll bar:
// it is sent to the control's widget at the same place instead; true when the
// control took it (Event is then done with).
bool OwnScrollBarWheelToControl(const QObject* Receiver, QEvent* Event);
