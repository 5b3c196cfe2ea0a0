#pragma once
// Notes of the component library for the program's log: what failed behind
// a message the user saw (the reason a file could not be printed) or what
// the library did instead of failing (a code page it cannot write). The
// program connects its day log; until then the notes go to stderr.

#include <QString>
#include <functional>

using TLibraryLogHook = std::function<void(const QString& Text)>;

void SetLibraryLogHook(TLibraryLogHook Hook);
// Never raises.
void LibraryLog(const QString& Text);
