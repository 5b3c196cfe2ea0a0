#pragma once
// Taking the focus away from a control without giving it to another: the
// window keeps the focus itself (as when its focused control is disabled).

class TWinControl;

// When the focus is on Control or inside it, the window's focus and its
// active control are cleared; no other control is entered.
void DefocusControl(TWinControl* Control);
