#pragma once
// The operator's way through a dialog without the mouse: Tab until a
// control (or an editor inside it) has the focus.

#include "platform/ui/Controls.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QWidget>

inline bool FocusIsIn(TControl* Control)
{
    QWidget* focused = QApplication::focusWidget();
    QWidget* w = Control->Widget();
    return focused && (focused == w || w->isAncestorOf(focused));
}

// Presses Tab in the window until Control has the focus; false when a
// round of the window's controls never reached it.
inline bool TabTo(TControl* InWindowOf, TControl* Control, int MaxTabs = 60)
{
    QApplication::processEvents();
    for (int i = 0; i < MaxTabs && !FocusIsIn(Control); ++i) {
        realinput::Key(InWindowOf, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return FocusIsIn(Control);
}

