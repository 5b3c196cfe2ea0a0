#pragma once
// The composition of the desktop's input method, shown in a field until the
// input method commits its text, is no change of the field's text. A field
// would delete a selection as soon as a composition shows over it, before
// the control's key press has seen the character the input method commits
// in the end: a character the control refuses would still have cost the
// operator the selected text. So the selection is held aside while the
// composition shows (the field keeps its text and shows the composition
// where the selection starts) and is back when the composition ends; the
// committed character then meets the selection as a typed one does.

class QInputMethodEvent;
class QWidget;

// Hands Widget an input-method event that commits no text (called by the
// control bridge, which takes the event from the widget). A composition
// shown over a selection holds the selection aside; when the composition
// ends without a commit (the commit's own clearing of the composition
// included) the held selection is back. True when the event was handed over.
bool HandComposition(QWidget* Widget, QInputMethodEvent* E);

// True while a composition that replaces no text is handed to a field: a
// field that reports a change of its document then has changed no text
// (it only shows the composition), and its control tells of no change.
bool ShowingComposition();
