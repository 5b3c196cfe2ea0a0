#pragma once
// Modal windows above a stay-on-top window. The desktop keeps a stay-on-top
// window (the result board at the finish) above every ordinary window, so a
// modal window or message box opened while it shows would open beneath it:
// the box blocks the whole program where the operator cannot see it. A modal
// window shown then is made the stay-on-top window's own (transient for it),
// which the desktop keeps above that window, whatever the modal window's
// border style. It keeps the place it would have had without the board, and
// when it goes the window the operator was in as it opened gets the keyboard
// back (or, when that one is gone by then, the window it was opened from).
// The board is not minimised while a window is held above it: the desktop
// would minimise the held window with it. A held window minimised by its own
// icon goes alone, the board staying shown; the board minimised from a task
// bar comes back with it. One filter over the whole
// application does it, so the program's forms, its message boxes and the
// toolkit's own dialogs (files, fonts, colours, printers, the input box)
// all follow the rule.

class QWidget;
class QWindow;

// Puts the rule in force for the application (once; later calls do nothing).
void KeepModalsAboveStayOnTop();

// The stay-on-top window on the screen that the window of Modal is to stay
// above: null when Modal is not a modal window, is stay-on-top itself, is
// already kept above one, or no stay-on-top window shows.
QWindow* StayOnTopOwnerOf(const QWidget* Modal);

// Whether the window is shown above a stay-on-top window by this rule (its
// owner then is that window until it is hidden).
bool HeldAboveStayOnTop(const QWidget* Window);
