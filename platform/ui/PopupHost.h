#pragma once
// Shows a control as a borderless popup window at a screen point and waits
// until it closes: by ClosePopup (accepted or not), by a press outside it,
// by Escape or when the application loses the focus (cancelled).

#include <functional>

class TControl;
class TWinControl;

// Returns whether the popup was accepted. The keys typed into the popup go
// to Target (when there is one). Closing the window of ClosesWith (when
// given) closes the popup as accepted.
bool RunPopup(TWinControl* Content, int X, int Y, TWinControl* Target, TWinControl* ClosesWith = nullptr);
void ClosePopup(TWinControl* Content, bool Accepted);
// Whether Content is showing as a popup now.
bool PopupShowing(const TWinControl* Content);
// Whether Control is a showing popup or stands inside one: its keys are the
// popup's own, not its window's dialog keys, shortcuts or Tab.
bool InShowingPopup(const TControl* Control);
// Test hook: called instead of showing the popup; its result is RunPopup's.
extern std::function<bool(TWinControl* Content)> PopupHostHook;
