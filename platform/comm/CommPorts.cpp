#include "platform/comm/CommPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

QMutex gLock;
QStringList gRegistered;

bool HasDriver(const QString& TtyName)
{
    return QFileInfo::exists(QStringLiteral("/sys/class/tty/%1/device/driver").arg(TtyName));
}

// The number N of /dev/pts/N, -1 for any other device.
int PseudoTerminalIndex(const QString& Device)
{
    static const QString prefix = QStringLiteral("/dev/pts/");
    if (!Device.startsWith(prefix))
        return -1;
    bool ok = false;
    const int n = Device.mid(prefix.size()).toInt(&ok);
    return ok ? n : -1;
}

// Whether the process's descriptor Fd is the master of the pseudo-terminal
// Index (the kernel names it in the descriptor's information).
bool IsMasterOf(const QString& Pid, const QString& Fd, int Index)
{
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(Pid, Fd));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("tty-index:"))
            return line.mid(10).trimmed().toInt() == Index;
    return false;
}

bool UsedElsewhere(const QString& Path)
{
    const QString device = QFileInfo(Path).canonicalFilePath();
    if (device.isEmpty())
        return false;
    const int pty = PseudoTerminalIndex(device);
    const QString own = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == own || !pid.front().isDigit())
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        bool holds = false;
        bool farEnd = false;
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = fd.symLinkTarget();
            holds = holds || target == device;
            // The program that made the pseudo-terminal (socat, the reader
            // simulator) plays the device: its holding the near end too is
            // the device being there, not another program's terminal.
            farEnd = farEnd || (pty >= 0 && target.endsWith(QLatin1String("/ptmx")) && IsMasterOf(pid, fd.fileName(), pty));
        }
        if (holds && !farEnd)
            return true;
    }
    return false;
}

// Whether this program could open the device as the port layer does (read
// and write, and its lock). A terminal that refuses (another user's, which
// this program may neither open nor look into, or one held locked) is no
// device of this program's come back: opening it as the reader or printer
// would only fail.
bool OpensHere(const QString& Path)
{
    const QByteArray p = QFile::encodeName(Path);
    const int fd = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        flock(fd, LOCK_UN);
    ::close(fd);
    return free;
}

}  // namespace

QStringList CommPortList()
{
    QStringList result;
    QStringList covered;
    QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& fi : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        result << fi.absoluteFilePath();
        covered << fi.canonicalFilePath();
    }
    QDir dev(QStringLiteral("/dev"));
    const QStringList names = dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"), QStringLiteral("ttyS*")},
                                            QDir::System | QDir::Files);
    for (const QString& n : names) {
        const QString path = QStringLiteral("/dev/") + n;
        if (covered.contains(path))
            continue;
        // Most on-board ttyS entries are placeholders without hardware.
        if (n.startsWith(QLatin1String("ttyS")) && !HasDriver(n))
            continue;
        if (n.startsWith(QLatin1String("ttyS"))) {
            const QString type = QStringLiteral("/sys/class/tty/%1/type").arg(n);
            QFile f(type);
            if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "0")
                continue;
        }
        result << path;
    }
    {
        QMutexLocker g(&gLock);
        for (const QString& p : gRegistered)
            if (!result.contains(p))
                result << p;
    }
    result.sort();
    return result;
}

QString CommPortPath(int Number)
{
    const QStringList list = CommPortList();
    if (Number < 1 || Number > list.size())
        return QString();
    return list.at(Number - 1);
}

int CommPortNumber(const QString& Path)
{
    return static_cast<int>(CommPortList().indexOf(Path)) + 1;
}

bool CommPortExists(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    const QByteArray p = QFile::encodeName(Path);
    int fd = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    termios t{};
    const bool tty = tcgetattr(fd, &t) == 0;
    // A terminal that has hung up (a pseudo-terminal whose far end closed)
    // is gone, whatever its name still says, until it answers again.
    pollfd watch{fd, POLLIN, 0};
    const bool hungUp = ::poll(&watch, 1, 0) < 0 || (watch.revents & (POLLHUP | POLLERR | POLLNVAL));
    ::close(fd);
    return tty && !hungUp;
}

bool CommPortReturned(const QString& Path)
{
    return CommPortExists(Path) && OpensHere(Path) && !UsedElsewhere(Path);
}

QString CommPortDevice(const QString& Path)
{
    return Path.isEmpty() ? QString() : QFileInfo(Path).canonicalFilePath();
}

void TNamedPortDevice::Opening(const QString& Path)
{
    // Taken before the open: a name pointed elsewhere in between then counts
    // as moved, and the device it leads to is opened again, rather than the
    // old device counting as the one named.
    FName = Path;
    FDevice = CommPortDevice(Path);
}

bool TNamedPortDevice::Moved() const
{
    return CommPortDevice(FName) != FDevice;
}

void RegisterCommPort(const QString& Path)
{
    QMutexLocker g(&gLock);
    if (!gRegistered.contains(Path))
        gRegistered << Path;
}

void UnregisterCommPort(const QString& Path)
{
    QMutexLocker g(&gLock);
    gRegistered.removeAll(Path);
}
