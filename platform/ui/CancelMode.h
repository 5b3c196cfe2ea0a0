#pragma once
// The window system's cancel-mode message: a press of the left button on a
// control of a window tells the window's focused control which control was
// pressed, so that what it has open (a floating edit box, a drop-down)
// closes when the press went elsewhere.

#include <functional>

class QWidget;
class TControl;

// Control hears of every left press in its window while it has the focus
// (Sender: the pressed control, Control itself included). An empty handler
// stops it.
void OnCancelMode(TControl* Control, std::function<void(TControl* Sender)> Handler);
// Called by the control bridge on a left press on Pressed (over Widget).
void SendCancelMode(TControl* Pressed, QWidget* Widget);
// Called by the control bridge when a press gave the focus away from Left:
// the window system gives the focus before it hands over the press, and the
// cancel comes before the leaving.
void SendCancelModeOnLeaving(TControl* Left);
