#pragma once
// Library code that waits for a move of a window (the move by which the
// window manager frames it) without standing in the form's OnMove, which
// belongs to the window's own code. The watch is held by the form's window
// and runs at each of its moves, before OnMove, until it returns true; it is
// taken out while it runs, so it may place the window or put a new watch in
// its stead.

#include <functional>

class TCustomForm;

using TMoveWatch = std::function<bool(TCustomForm* Form)>;

// The form's watch (empty: none), to be set, looked at or changed in place.
TMoveWatch& FormMoveWatch(TCustomForm* Form);
// Runs the form's watch for a move of its window (the form calls it).
void RunMoveWatch(TCustomForm* Form);
