#pragma once
// Whether a window shows focus rectangles and accelerator underlines. As on
// the desktop, a window opens with both hidden and shows them from the
// moment the keyboard is used to move about in it (Tab, an arrow key) or Alt
// is pressed there, so a mouse user never sees them.

class QKeyEvent;
class QWidget;
class TControl;

// True when the window holding Control shows its keyboard cues.
bool KeyboardCuesShown(const TControl* Control);

// Notes a key pressed in Window; the first key that turns the cues on
// repaints the window so that they appear.
void NoteKeyForKeyboardCues(QWidget* Window, const QKeyEvent* Key);
