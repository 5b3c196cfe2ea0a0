/*
 * Drives the X display named at construction through xdotool and xprop child processes, each
 * started with DISPLAY set to that display. Run is the single path to xdotool: it starts the
 * process, waits about ten seconds at most, and returns false with LastError set when the process
 * fails to start, does not end or exits with an error. The other methods chain Run calls: a lookup
 * by exact title supplies the id for minimising and restoring, and the window-manager menu calls
 * press Alt+Space, then wait for the menu to come up and go away again when built with the menu
 * watcher.
 */
#include "tests/support/DesktopInput.h"
#ifdef SORVEX_WINDOW_MANAGER_MENU
#include "tests/support/WindowManagerMenu.h"
#endif

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

bool TDesktopInput::Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool TDesktopInput::Run(const QStringList& Args, QString* Output, const std::function<void()>& WhileWaiting)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), Args);
    // A process that has not started within 5 s counts as a failure, and Qt's error string is kept
    // in LastError.
    if (!xdotool.waitForStarted(5000)) {
        FLastError = QStringLiteral("xdotool did not start: ") + xdotool.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // With WhileWaiting the process is polled every 20 ms and the callback runs between polls, so
    // a caller that shows windows keeps their events flowing. Without it there is one 10 s wait.
    // In both cases the loop stops once the clock passes 10 s.
    while (!xdotool.waitForFinished(WhileWaiting ? 20 : 10000) && clock.elapsed() < 10000)
        if (WhileWaiting)
            WhileWaiting();
    // An xdotool still running after the bound is killed and given up to 3 s to end, so it does
    // not linger into later calls.
    if (xdotool.state() != QProcess::NotRunning) {
        xdotool.kill();
        xdotool.waitForFinished(3000);
        FLastError = QStringLiteral("xdotool %1 did not end").arg(Args.join(QLatin1Char(' ')));
        return false;
    }
    // Output is filled even when the exit check below then reports a failure.
    if (Output)
        *Output = QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        FLastError = QStringLiteral("xdotool %1 failed: %2")
                         .arg(Args.join(QLatin1Char(' ')), QString::fromUtf8(xdotool.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool TDesktopInput::Click(QPoint At, const std::function<void()>& WhileWaiting)
{
    return Run({QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y()), QStringLiteral("click"),
                QStringLiteral("1")},
               nullptr, WhileWaiting);
}

bool TDesktopInput::Keys(const QString& Keys)
{
    // Keys are split on spaces into separate arguments, so "Return alt+F4" becomes "key Return
    // alt+F4" and both are pressed in turn.
    return Run(QStringList{QStringLiteral("key")} + Keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

bool TDesktopInput::WindowTitled(const QString& Title, QString& Id)
{
    QString ids;
    // The title is anchored with ^ and $ so that only the whole name matches, but it is still a
    // pattern, so characters in Title that have a meaning in patterns act as pattern syntax.
    if (!Run({QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + Title + QLatin1Char('$')}, &ids))
        return false;
    // xdotool prints one id per line; only the first line is taken.
    Id = ids.split(QLatin1Char('\n')).value(0);
    return true;
}

bool TDesktopInput::Minimize(const QString& Title)
{
    QString id;
    // The minimise runs only after the title lookup succeeded and gave an id.
    return WindowTitled(Title, id) && Run({QStringLiteral("windowminimize"), id});
}

bool TDesktopInput::MinimizeByWindowManager()
{
    // Alt+Space goes to the window that has the focus, which opens that window's menu from the
    // window manager.
    if (!Keys(QStringLiteral("alt+space")))
        return false;
#ifdef SORVEX_WINDOW_MANAGER_MENU
    // the menu takes its key once it is up, and is gone once the window
    // manager has taken the key
    return WaitWindowManagerMenu(FDisplay, true, 10000, FLastError) && Keys(QStringLiteral("n"))
           && WaitWindowManagerMenu(FDisplay, false, 10000, FLastError);
#else
    FLastError = QStringLiteral("built without the X library: the window manager's menu cannot be seen");
    return false;
#endif
}

bool TDesktopInput::MaximizeByWindowManager(bool Maximize)
{
    if (!Keys(QStringLiteral("alt+space")))
        return false;
#ifdef SORVEX_WINDOW_MANAGER_MENU
    // The menu must be up before its key is sent and gone afterwards, so each step depends on the
    // one before. Maximize selects "x" and otherwise "e".
    return WaitWindowManagerMenu(FDisplay, true, 10000, FLastError) && Keys(Maximize ? QStringLiteral("x") : QStringLiteral("e"))
           && WaitWindowManagerMenu(FDisplay, false, 10000, FLastError);
#else
    FLastError = QStringLiteral("built without the X library: the window manager's menu cannot be seen");
    return false;
#endif
}

QString TDesktopInput::WindowManagerState(const QString& Id)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), Id, QStringLiteral("_NET_WM_STATE")});
    // xprop gets 10 s to answer; after that it is killed and reaped before the empty result is
    // returned.
    if (!xprop.waitForFinished(10000)) {
        xprop.kill();
        xprop.waitForFinished();
        FLastError = QStringLiteral("xprop did not answer");
        return QString();
    }
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    // Only the text after the first "=" is returned, trimmed; output without "=" gives an empty
    // string.
    const qsizetype at = out.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : out.mid(at + 1).trimmed();
}

bool TDesktopInput::Restore(const QString& Title, bool Activate)
{
    QString id;
    // Activate chooses between windowactivate and windowmap, and either runs only once the lookup
    // found an id.
    return WindowTitled(Title, id) && Run({Activate ? QStringLiteral("windowactivate") : QStringLiteral("windowmap"), id});
}

QString TDesktopInput::Focused(QString* Title)
{
    QString id;
    if (!Run({QStringLiteral("getwindowfocus")}, &id))
        return QString();
    // The title is fetched only when the caller asks for it; if that fetch fails, the id is
    // discarded as well.
    if (Title && !Run({QStringLiteral("getwindowname"), id}, Title))
        return QString();
    return id;
}

QString TDesktopInput::WaitFocused(const QString& Title, const QString& NotId, int Ms)
{
    QElapsedTimer clock;
    clock.start();
    QString id, title;
    do {
        id = Focused(&title);
        // The check runs at least once even when Ms is 0, and repeats every 100 ms. An empty Title
        // accepts any title, while an empty id is never accepted.
        if ((Title.isEmpty() || title == Title) && !id.isEmpty() && id != NotId)
            return id;
        QThread::msleep(100);
    } while (clock.elapsed() < Ms);
    // The error names the last title and id that were seen to have the focus.
    FLastError = QStringLiteral("no window \"%1\" has the keyboard; \"%2\" (%3) has").arg(Title, title, id);
    return QString();
}
