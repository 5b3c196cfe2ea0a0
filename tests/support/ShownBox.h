#pragma once
// A message box shown on the screen as the program shows it, and answered
// there by the operator's key once it is the active window. For a message box
// hook: the hook records the request and returns what this returns.

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace shownbox {

// The box on the screen, if any.
inline QMessageBox* OnScreen()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

// Shows the box and presses Key on it (Enter: its default button); the
// button the box answers. As the window system does, the window under the
// box is active again when the key is released, so the release goes there.
inline int AnswerByKey(const TMessageBoxRequest& Request, Qt::Key Key = Qt::Key_Return)
{
    QPointer<QWidget> under = QApplication::activeWindow();
    QTimer::singleShot(0, [Key, under] {
        QMessageBox* box = OnScreen();
        if (!box || !QTest::qWaitForWindowActive(box->windowHandle(), 3000)) {
            ADD_FAILURE() << "the box was not shown";
            if (box)
                box->reject();
            return;
        }
        QTest::keyPress(box->windowHandle(), Key);
        QWindow* after = box->windowHandle();
        if (under && under->isVisible()) {
            under->activateWindow();
            if (QTest::qWaitForWindowActive(under->windowHandle(), 3000))
                after = under->windowHandle();
        }
        QTest::keyRelease(after, Key);
    });
    return ShowMessageBoxWindow(Request);
}

}  // namespace shownbox
