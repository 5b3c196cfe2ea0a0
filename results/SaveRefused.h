#pragma once
// A result dialog's save at OK that the database refuses.

#include <functional>

// Runs Save. When the database refuses what the dialog writes (a value it
// does not take, a row another desk holds), the refusal is logged and told
// in a box with the database's own words, and false is returned: the dialog
// stays open with what the operator entered, to mend it and save again or to
// cancel. A database failure (a full disk, a damaged file, a lost connection)
// goes on to the program's handler, which names its cause and keeps the desk
// open as it does everywhere.
bool SavedOrTold(const std::function<void()>& Save);
