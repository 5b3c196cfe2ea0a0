#pragma once
// Which of the program's windows a task bar (or any other program) asked the
// window manager to minimise. A desktop may minimise a window together with
// its own windows whichever of them was asked, so the states it reports do
// not say which window the operator meant; the request sent to the desktop
// for it does, as it names its window. The window manager's own frame icons
// send no request and leave nothing to read here. Does nothing where the
// program does not run on X11.

class QWindow;

// Starts following the requests (once; later calls do nothing).
void WatchMinimiseRequests();

// The program's window named by the last request to minimise a window, when
// that came within the last few seconds; null otherwise (none seen, or it
// named another program's window).
QWindow* AskedToMinimise();
