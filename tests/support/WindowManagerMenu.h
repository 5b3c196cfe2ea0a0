#pragma once
// The window manager's own menu on an X display (openbox's window menu,
// opened by Alt+Space): a popup menu window of the manager's, which takes its
// keys only once it is up.

#include <QString>

// Waits up to Ms for the window manager's menu to show on Display (Shown) or
// to be gone from it; false (with Error) when it did not.
bool WaitWindowManagerMenu(const QString& Display, bool Shown, int Ms, QString& Error);
