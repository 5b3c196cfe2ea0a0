#pragma once
// The close box of a window on an X display, pressed as the window manager
// presses it for the user: the window of that title gets the window
// manager's delete request (WM_DELETE_WINDOW), which the program sees as the
// user's close of the window.

#include <QRect>
#include <QString>

// False (with Error) when the display cannot be opened or no window of that
// title shows on it.
bool PressCloseBox(const QString& Display, const QString& Title, QString& Error);

// Where the window of that title lies on the screen: its frame as the window
// manager drew it (title bar included) and its inner area, in screen
// coordinates. False (with Error) as above.
bool WindowOnScreen(const QString& Display, const QString& Title, QRect& Frame, QRect& Inner, QString& Error);

// The same once the window manager has framed the window (its title bar
// above the inner area), waiting up to 5 s for it.
bool Framed(const QString& Display, const QString& Title, QRect& Frame, QRect& Inner, QString& Error);
