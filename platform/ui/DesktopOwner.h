#pragma once
// The owner that the desktop knows a shown window by. The toolkit tells the
// window manager a window's owner (its transient parent) only as the window
// is mapped; a window that changes owner while it is on the screen or
// minimised is told here. Does nothing where the program does not run on X11.

class QWindow;

// The window manager is told that Window (shown or minimised) belongs to
// Owner from now on, or to no window when Owner is null.
void SetDesktopOwner(QWindow* Window, QWindow* Owner);
