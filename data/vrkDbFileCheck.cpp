#include "data/vrkDbFileCheck.h"

#include "platform/os/QuitSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <sys/prctl.h>

namespace {

// A large event's file validates in a few seconds. A validation that has
// not ended in a minute, or that has used no processor time for ten
// seconds, is ended: on a busy machine it may only be waiting for the disk
// or for processor time, so the file is left unchecked, never named damaged
// for it (only what the validation reports names damage).
constexpr int kValidationMs = 60000;
constexpr int kStalledMs = 10000;

// The processor time a process has used, in clock ticks (-1 when gone).
long long ProcessTicks(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// Waits for the validation to end; false when it ran too long or stalled.
bool WaitForValidation(QProcess& Process)
{
    QElapsedTimer total, still;
    total.start();
    still.start();
    long long ticks = ProcessTicks(Process.processId());
    while (!Process.waitForFinished(250)) {
        if (Process.state() == QProcess::NotRunning)
            return true;
        const long long now = ProcessTicks(Process.processId());
        if (now != ticks) {
            ticks = now;
            still.restart();
        }
        if (total.elapsed() > kValidationMs || still.elapsed() > kStalledMs)
            return false;
    }
    return true;
}

// A validation ended by a signal sent from outside (the system ending
// programs, an operator) said nothing of the file; one that crashed on its
// own (an assertion, a fault) met what it could not read.
bool EndedFromOutside(int Signal)
{
    return Signal == SIGKILL || Signal == SIGTERM || Signal == SIGINT || Signal == SIGHUP;
}

bool OnMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The lines of a report as one day-log text.
QString Joined(const QString& Output)
{
    QStringList lines;
    for (const QString& line : Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines.join(QStringLiteral("; "));
}

// A file the validation could not open for reasons of its own (no right to
// read it): not damage; the connection names the cause.
bool CouldNotOpen(const QString& Output)
{
    return Output.contains(QStringLiteral("Permission denied")) || Output.contains(QStringLiteral("Read-only file system"));
}

// Warnings are what a killed program leaves (database, index and pointer
// page warnings, such as pages it took and never linked in), which the
// engine tidies itself; not so a warning on the page inventory: its own
// counts disagree with the pages it marks in use, as when bytes were written
// over it, and every page the engine takes comes from it (a full validation
// of such a file may fail with "File size is less than expected").
bool WarnsOfTheInventory(const QString& Line)
{
    return Line.contains(QStringLiteral("inventory page warnings"));
}

// A folder of the validation's own in the temporary folder (empty when none
// could be made): the copy of the file and the engine's lock folder.
QString ValidationFolder()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sorvex-tarkistus-XXXXXX"));
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("lukot")))
        return QString();
    dir.setAutoRemove(false);
    return dir.path();
}

// Copies the file into Folder, the copy writable for the validation. Empty
// when it could not (no room for it).
QString CopyOf(const QString& Path, const QString& Folder)
{
    if (Folder.isEmpty())
        return QString();
    const QString copy = Folder + QStringLiteral("/tarkistus.fdb");
    if (!QFile::copy(Path, copy) || QFileInfo(copy).size() != QFileInfo(Path).size()) {
        QFile::remove(copy);
        return QString();
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

}  // namespace

QString ValidationDamage(const QString& Output, int ExitCode)
{
    const QString report = Joined(Output);
    if (ExitCode < 0)
        return QStringLiteral("gfix -v -full: the validation ended abnormally") +
               (report.isEmpty() ? QString() : QStringLiteral(": ") + report);
    // A validation that stopped ("Error during scan of table …", an
    // internal consistency check) found what it could not read: damage,
    // though no summary follows.
    if (ExitCode != 0)
        return report.isEmpty() ? QStringLiteral("gfix -v -full: exit code %1").arg(ExitCode) : report;
    // "Summary of validation errors", then "Number of <kind> errors : n" or
    // "... warnings : n" per kind found.
    if (!Output.contains(QStringLiteral("Summary of validation errors")))
        return QString();
    QStringList errors;
    for (const QString& line : Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString l = line.simplified();
        if (l.startsWith(QStringLiteral("Number of")) && (l.contains(QStringLiteral(" errors")) || WarnsOfTheInventory(l)))
            errors << l;
    }
    return errors.join(QStringLiteral("; "));
}

TDbFileCheck::TDbFileCheck() : FReceiver(std::make_unique<QObject>()) {}

TDbFileCheck::~TDbFileCheck()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FAbandoned = true;
        if (FChildPid > 0)
            ::kill(pid_t(FChildPid), SIGKILL);
    }
    if (FThread.joinable())
        FThread.join();
    if (!FCopyFolder.isEmpty())
        QDir(FCopyFolder).removeRecursively();
}

void TDbFileCheck::Begin(const QString& DbName, const QString& UserName)
{
    if (FState != fcNone)
        return;
    // A server path is the server's to look after, and a missing file is
    // told by the connection itself.
    if (DbName.isEmpty() || DbName.contains(QLatin1Char(':')) || !QFileInfo(DbName).isFile()) {
        FState = fcNotLooked;
        FCopied = true;
        return;
    }
    FState = fcRunning;
    const QString user = UserName.isEmpty() ? QStringLiteral("SYSDBA") : UserName;
    FThread = std::thread([this, DbName, user] { Run(DbName, user); });
}

void TDbFileCheck::Run(const QString& Path, const QString& UserName)
{
    const QString folder = ValidationFolder();
    const QString copy = CopyOf(Path, folder);
    {
        std::lock_guard<std::mutex> guard(FLock);
        FCopyFolder = folder;
        FOnOriginal = copy.isEmpty();
    }
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    // A program killed while it looks must not leave the validation holding
    // the file: the next start could not open it.
    gfix.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The engine's lock memory (the lock table, the engine's start-up guard)
    // lies in the folder of its own, used by no other engine: a validation
    // ended at any moment, even holding the lock table's mutex, holds no
    // other program's engine. The file it checks is a copy nobody else opens.
    if (!folder.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), folder + QStringLiteral("/lukot"));
        gfix.setProcessEnvironment(environment);
    }
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                        QStringLiteral("-user"), UserName, copy.isEmpty() ? Path : copy});
    const bool started = gfix.waitForStarted(10000);
    // The desk may open the file only once the validation's process is
    // started: a child forked while the engine opens the file holds the
    // engine's descriptor, and with it the file's lock, until it runs the
    // validation, and the desk's open is refused as "already opened".
    {
        std::lock_guard<std::mutex> guard(FLock);
        FCopied = true;
    }
    FDoneSignal.notify_all();
    if (!started)
        return Deliver(fcNotLooked, QString(), QStringLiteral("gfix: ") + gfix.errorString());
    {
        std::lock_guard<std::mutex> guard(FLock);
        FChildPid = gfix.processId();
        if (FAbandoned)
            ::kill(pid_t(FChildPid), SIGKILL);
    }
    const bool ended = WaitForValidation(gfix);
    if (!ended) {
        gfix.kill();
        gfix.waitForFinished(5000);
    }
    {
        std::lock_guard<std::mutex> guard(FLock);
        FChildPid = 0;
        if (FAbandoned)
            return;
    }
    // The copy goes as soon as it is checked: a program killed later leaves
    // nothing in the temporary folder.
    if (!folder.isEmpty()) {
        QDir(folder).removeRecursively();
        std::lock_guard<std::mutex> guard(FLock);
        FCopyFolder.clear();
    }
    const QString output = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (!ended)
        return Deliver(fcNotChecked, QString(),
                       QStringLiteral("gfix -v -full: no end in %1 s or no progress in %2 s (the validation was ended)")
                           .arg(kValidationMs / 1000)
                           .arg(kStalledMs / 1000));
    // (Qt gives the signal as the exit code of a crashed process)
    if (gfix.exitStatus() == QProcess::CrashExit && EndedFromOutside(gfix.exitCode()))
        return Deliver(fcNotChecked, QString(),
                       QStringLiteral("gfix -v -full: the validation was ended from outside (signal %1)").arg(gfix.exitCode()));
    if (copy.isEmpty() && CouldNotOpen(output))
        return Deliver(fcNotLooked, QString(), QStringLiteral("gfix -v -full: ") + Joined(output));
    const int exitCode = gfix.exitStatus() == QProcess::NormalExit ? gfix.exitCode() : -1;
    const QString damage = ValidationDamage(output, exitCode);
    if (!damage.isEmpty())
        return Deliver(fcDamaged, damage, QString());
    Deliver(fcSound, QString(), output.isEmpty() ? QString() : QStringLiteral("gfix -v -full: ") + Joined(output));
}

void TDbFileCheck::Deliver(TState State, const QString& Damage, const QString& Note)
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FState = State;
        FDamage = Damage;
        FNote = Note;
    }
    FDoneSignal.notify_all();
    QMetaObject::invokeMethod(FReceiver.get(), [this] { Delivered(); }, Qt::QueuedConnection);
}

void TDbFileCheck::Delivered()
{
    if (OnDone)
        OnDone();
}

TDbFileCheck::TState TDbFileCheck::State() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FState;
}

bool TDbFileCheck::Done() const
{
    const TState s = State();
    return s != fcRunning && s != fcNone;
}

QString TDbFileCheck::Damage() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FDamage;
}

QString TDbFileCheck::Note() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FNote;
}

bool TDbFileCheck::Wait(int Ms)
{
    if (Done() || State() == fcNone)
        return Done();
    if (!OnMainThread()) {
        std::unique_lock<std::mutex> lock(FLock);
        const auto done = [this] { return FState != fcRunning; };
        if (Ms < 0)
            FDoneSignal.wait(lock, done);
        else
            FDoneSignal.wait_for(lock, std::chrono::milliseconds(Ms), done);
        return FState != fcRunning;
    }
    // The event loop goes on meanwhile: the windows paint, and a request to
    // end the program (which ends every loop) ends the wait too.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (Done())
            loop.quit();
    });
    poll.start(5);
    if (Ms >= 0)
        QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return Done();
}

bool TDbFileCheck::WaitBeforeOpening(int Ms)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::mutex> lock(FLock);
    const auto mayOpen = [&] {
        if (!FCopied && FState != fcNone)
            return false;
        if (FState != fcRunning)
            return true;
        return !FOnOriginal && Ms >= 0 && clock.elapsed() >= Ms;
    };
    while (!mayOpen() && !QuitSignalArrived())
        FDoneSignal.wait_for(lock, std::chrono::milliseconds(10));
    return FState != fcRunning && FState != fcNone;
}
