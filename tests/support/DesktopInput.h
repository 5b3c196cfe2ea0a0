#pragma once
// The operator's mouse and keyboard on an X display: xdotool makes the
// events in the X server (XTEST), so the window manager and the program get
// them as from a real pointer and keyboard: a click lands on whatever window
// shows at that point, and keys go to the window that has the focus.
//
//   TDesktopInput input(x.Name());
//   if (!TDesktopInput::Available()) GTEST_SKIP() << "xdotool is not installed";
//   ASSERT_TRUE(input.Click(QPoint(100, 200))) << input.LastError().toStdString();
//   ASSERT_TRUE(input.Keys(QStringLiteral("alt+F4")));

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class TDesktopInput {
public:
    explicit TDesktopInput(const QString& Display) : FDisplay(Display) {}

    // Whether xdotool is installed.
    static bool Available();

    // The pointer moved to At (screen coordinates) and the left button
    // clicked there. WhileWaiting runs over and over until xdotool is done
    // (a test that shows the windows itself runs their events there).
    bool Click(QPoint At, const std::function<void()>& WhileWaiting = {});
    // Keys pressed and released in turn, as xdotool names them ("Return",
    // "alt+F4"), to the window that has the keyboard focus.
    bool Keys(const QString& Keys);
    // The window titled Title minimised as a task bar minimises it: asked of
    // the window manager, which minimises it as it does its own icon.
    bool Minimize(const QString& Title);
    // The window that has the keyboard minimised by the window manager
    // itself, as by its frame icon: the manager's own window menu (openbox's
    // Alt+Space, "Iconify"), which asks the desktop for nothing that a
    // program sees.
    bool MinimizeByWindowManager();
    // The same for maximising: the window menu's "Maximize" (Maximize
    // true) or "Restore", as the title bar's button maximises and restores.
    bool MaximizeByWindowManager(bool Maximize);
    // The window manager's state words of window Id (_NET_WM_STATE, such as
    // "_NET_WM_STATE_MAXIMIZED_VERT"); empty when it has none.
    QString WindowManagerState(const QString& Id);
    // The minimised window titled Title brought back as a task bar does: by
    // asking the window manager to map it again (Activate false) or to make
    // it the active window (_NET_ACTIVE_WINDOW).
    bool Restore(const QString& Title, bool Activate);
    // The window that has the keyboard focus: its id (empty when none) and title.
    QString Focused(QString* Title = nullptr);
    // Waits until a window titled Title (any title when empty) other than
    // the window NotId has the keyboard focus, and returns its id; empty
    // (LastError naming the focused one) after Ms.
    QString WaitFocused(const QString& Title, const QString& NotId = QString(), int Ms = 10000);

    const QString& LastError() const { return FLastError; }

private:
    // The id of the first window titled Title.
    bool WindowTitled(const QString& Title, QString& Id);
    bool Run(const QStringList& Args, QString* Output = nullptr, const std::function<void()>& WhileWaiting = {});
    QString FDisplay;
    QString FLastError;
};
