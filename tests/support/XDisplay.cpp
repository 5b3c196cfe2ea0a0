#include "tests/support/XDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#ifdef SORVEX_XLIB
#include <X11/Xlib.h>
#include <memory>
#endif

TXDisplay::~TXDisplay()
{
    Stop(FManager);
    Stop(FServer);
}

std::unique_ptr<QProcess> TXDisplay::StartProcess(const QString& Program, const QStringList& Args, bool ReadOutput)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FName);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!ReadOutput)
        p->setStandardOutputFile(QProcess::nullDevice());
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p->start(Program, Args);
    if (!p->waitForStarted(5000)) {
        FLastError = Program + QStringLiteral(" did not start: ") + p->errorString();
        return nullptr;
    }
    return p;
}

void TXDisplay::Stop(std::unique_ptr<QProcess>& Process)
{
    if (!Process)
        return;
    if (Process->state() != QProcess::NotRunning) {
        Process->terminate();
        if (!Process->waitForFinished(3000)) {
            Process->kill();
            Process->waitForFinished(3000);
        }
    }
    Process.reset();
}

bool TXDisplay::ServerOwns(int Number)
{
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        FServer->waitForReadyRead(100);
        said += FServer->readAllStandardOutput();
        if (said.contains('\n'))
            return said.trimmed().toInt() == Number;
        if (FServer->state() == QProcess::NotRunning)
            return false;
    }
    FLastError = QStringLiteral("Xvfb did not come up on ") + FName;
    return false;
}

bool TXDisplay::Start(int Width, int Height)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        FLastError = QStringLiteral("Xvfb or openbox is not installed");
        return false;
    }
    // A display number that no other server holds, spread by the process id
    // so that tests running side by side seldom meet. The server itself
    // decides whether a number is free: it takes the number's lock or ends,
    // and writes the number back (-displayfd) only once the number is its
    // own and it accepts clients; so two programs trying the same number at
    // the same moment cannot both believe they hold it.
    for (int i = 0; i < 40 && !FServer; ++i) {
        const int n = 300 + (int(::getpid()) + i * 7) % 600;
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        FName = QStringLiteral(":%1").arg(n);
        FServer = StartProcess(xvfb, {FName, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(Width).arg(Height), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")},
                               true);
        if (!FServer)
            return false;
        if (!ServerOwns(n))
            Stop(FServer);
    }
    if (!FServer) {
        FName.clear();
        FLastError = QStringLiteral("no free X display number");
        return false;
    }
    FManager = StartProcess(openbox, {QStringLiteral("--sm-disable")});
    if (!FManager)
        return false;
    // The manager takes the screen over in a moment; windows mapped before
    // would be placed without it.
    if (!ManagerTookOver()) {
        FLastError = FManager->state() == QProcess::NotRunning ? QStringLiteral("openbox ended at once")
                                                                : QStringLiteral("openbox did not take the screen over");
        return false;
    }
    return true;
}

bool TXDisplay::ManagerTookOver()
{
#ifdef SORVEX_XLIB
    // A window manager owns the screen's manager selection from the moment
    // it redirects the windows mapped on the screen to itself.
    std::unique_ptr<Display, int (*)(Display*)> d(XOpenDisplay(FName.toLocal8Bit().constData()), XCloseDisplay);
    if (!d)
        return false;
    const Atom selection = XInternAtom(d.get(), "WM_S0", False);
    QElapsedTimer clock;
    clock.start();
    while (XGetSelectionOwner(d.get(), selection) == None) {
        if (FManager->state() == QProcess::NotRunning || clock.elapsed() > 20000)
            return false;
        QThread::msleep(20);
    }
    return true;
#else
    // Without the X library nothing tells; the manager is given its moment.
    QThread::msleep(1500);
    return FManager->state() != QProcess::NotRunning;
#endif
}
