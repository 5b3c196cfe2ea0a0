#pragma once
// A window's place on an X display as the window manager keeps it, for tests
// of where the program's windows really stand. Windows are named by their X
// ids (the toolkit's winId()); the display is the one the test runs on
// ($DISPLAY).

#include <QPoint>
#include <QString>

// Where the window's outermost frame is on the screen: the window the window
// manager put round it, or the window itself while it has none.
QPoint FrameOnScreen(unsigned long Window, QString& Error);

