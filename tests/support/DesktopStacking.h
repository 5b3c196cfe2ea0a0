#pragma once
// The window manager's stacking order of the program's windows on an X
// display, as the desktop shows them: read from the root window's
// _NET_CLIENT_LIST_STACKING (bottom first), which the window manager keeps.

#include <QString>
#include <QStringList>

// The titles of the managed windows, bottom first (empty with Error when the
// display cannot be opened or has no window manager keeping the list).
QStringList StackingBottomFirst(const QString& Display, QString& Error);

// Whether the window titled Upper lies above the one titled Lower; waits up
// to Ms for the window manager to take both on (running the program's
// events meanwhile) (false with Error naming the
// order it saw).
bool ShownAbove(const QString& Display, const QString& Upper, const QString& Lower, QString& Error, int Ms = 5000);
