#pragma once
// A window's Left and Top name where its frame goes, title bar included, as
// on the desktop the program was made for; Width and Height are its inner
// area's. The frame's size is learnt from the windows the window manager has
// framed, so that a window shown for the first time lands where it is told.
// Private to platform/ui (it names Qt's widget).

class QWidget;
class QMargins;

// Marks a window the user cannot size (by its form's border): its fixed
// size (what the window manager lets the user drag it to) follows each size
// the program gives it. Unmarked, it loses the fixed size it had.
void SetSizedByProgramOnly(QWidget* Window, bool Value);
// Puts the window's frame at Left, Top and sizes its inner area.
void PlaceWindowFrame(QWidget* Window, int Left, int Top, int Width, int Height);
// Where the window's frame is now (and learns the frame's size from it).
void WindowFramePlace(QWidget* Window, int& Left, int& Top);
// The frame round the window: its own once the window manager has framed
// it, until then the frame the last framed window had (none known: null);
// null for a window without a frame.
QMargins WindowFrameMargins(QWidget* Window);
// Where the window's frame goes and how large its inner area is when it is
// neither maximised nor minimised (the place it goes back to); false while
// the window has no such place yet.
bool WindowNormalPlace(QWidget* Window, int& Left, int& Top, int& Width, int& Height);
