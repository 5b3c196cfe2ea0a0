/*
 * Starts a private Firebird server for tests in its own temporary root folder, listening only on a
 * free loopback port. The constructor links the installed engine's files into that root, makes the
 * lock and tmp folders, writes firebird.conf and an empty databases.conf, builds the security
 * database once with isql, and then starts the server. It tries up to three ports until one
 * accepts connections. Each child gets the parent's environment with FIREBIRD, FIREBIRD_LOCK and
 * FIREBIRD_TMP pointed at the root, and is killed if the starting thread dies. Stop sends SIGTERM
 * first and kills the whole process group if the server does not end in time; the destructor calls
 * Stop.
 */
#include "tests/support/FirebirdServer.h"

#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The process environment, copied by ServerEnvironment into each child's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Candidate paths are tried in order, and the first that exists is used.
const char* const kServerBinaries[] = {"/usr/sbin/firebird", "/opt/firebird/bin/firebird"};
const char* const kIsqlBinaries[] = {"/usr/bin/isql-fb", "/opt/firebird/bin/isql"};
// The installed engine's own files (plugins, messages, character sets) that
// the private root links to.
const char* const kLibraryFolders[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                                       "/opt/firebird"};

// Gives an empty string when none of the paths exists, and Installed treats empty as not
// installed.
QString FirstExisting(std::initializer_list<const char*> Paths)
{
    for (const char* p : Paths)
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return QString();
}

QString ServerBinary() { return FirstExisting({kServerBinaries[0], kServerBinaries[1]}); }
QString IsqlBinary() { return FirstExisting({kIsqlBinaries[0], kIsqlBinaries[1]}); }
// A folder counts only if it has a plugins subfolder, so a bare leftover directory is passed over.
QString LibraryFolder()
{
    for (const char* p : kLibraryFolders)
        if (QFileInfo::exists(QString::fromLatin1(p) + QStringLiteral("/plugins")))
            return QString::fromLatin1(p);
    return QString();
}

// Throws, so a failure inside the constructor leaves no object behind.
void Fail(const QString& Text)
{
    throw std::runtime_error(("Firebird server: " + Text).toStdString());
}

// A loopback port nobody listens on right now.
int FreePort()
{
    // The socket is bound to port 0 so the kernel picks a port, which getsockname reads back; the
    // socket is closed before returning so the server can bind that port.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    // A port of 0 here means that socket creation, bind or getsockname failed.
    if (port == 0)
        Fail(QStringLiteral("no free loopback port"));
    return port;
}

// A completed loopback TCP connect is taken to mean the server is ready; the connection is closed
// at once.
bool Accepts(int Port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The child's environment: ours, with the engine pointed at the private root
// (configuration, lock files, sort files).
std::vector<std::string> ServerEnvironment(const QString& Root)
{
    std::vector<std::string> env;
    // Drops any inherited FIREBIRD, FIREBIRD_LOCK or FIREBIRD_TMP, so the child cannot fall back
    // to another root; rfind with position 0 is a prefix test.
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("FIREBIRD=", 0) != 0 && v.rfind("FIREBIRD_LOCK=", 0) != 0 && v.rfind("FIREBIRD_TMP=", 0) != 0)
            env.push_back(v);
    }
    const std::string root = Root.toStdString();
    // Root ends with '/' (it comes from Folder), so root + "lock" names the lock folder made by
    // the constructor.
    env.push_back("FIREBIRD=" + root);
    env.push_back("FIREBIRD_LOCK=" + root + "lock");
    env.push_back("FIREBIRD_TMP=" + root + "tmp");
    return env;
}

// Starts Argv in its own process group with the private environment; stdin
// from /dev/null, stdout and stderr into Output. The child is killed when the
// starting thread ends, so no server outlives a crashed test.
pid_t Spawn(const QStringList& Argv, const QString& Root, const QString& Output)
{
    // All strings and pointer arrays are built before fork, so the child only uses them; argp and
    // envp point into args and env, which stay alive until execve.
    std::vector<std::string> args;
    for (const QString& a : Argv)
        args.push_back(a.toStdString());
    const std::vector<std::string> env = ServerEnvironment(Root);
    std::vector<char*> argp, envp;
    for (const std::string& a : args)
        argp.push_back(const_cast<char*>(a.c_str()));
    argp.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = Output.toStdString();
    const std::string dir = Root.toStdString();
    // Taken before fork so the child can tell whether its parent has already gone.
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0)
        Fail(QStringLiteral("cannot start a process"));
    if (pid == 0) {
        // only async-signal-safe calls from here on
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal will come and the child is
        // re-parented, so getppid differs and the child leaves.
        if (::getppid() != parent)
            ::_exit(127);
        const int in = ::open("/dev/null", O_RDONLY);
        // Append mode, so output from several attempts and restarts builds up in the same file.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Exit code 127 tells the waiting side that setup failed before the program ran.
        if (in < 0 || o < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(o, 2);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for Pid to end, at most Limit; true when it ended (and was reaped).
bool WaitEnd(pid_t Pid, std::chrono::milliseconds Limit, int* Status = nullptr)
{
    // The steady clock keeps wall-clock changes from stretching or cutting the limit.
    const auto until = std::chrono::steady_clock::now() + Limit;
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(Pid, &st, WNOHANG);
        // ECHILD means the pid is no longer a waitable child, which is counted as ended; Status is
        // then 0.
        if (r == Pid || (r < 0 && errno == ECHILD)) {
            if (Status)
                *Status = st;
            return true;
        }
        // With a Limit of 0 ms this is one non-blocking check, which is how Start probes for an
        // early exit.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

// SIGKILL goes to the group (the negative pid) and then to the pid itself, so the leader is hit
// even if the group signal fails; it is then reaped for at most 10 s.
void KillGroup(pid_t Pid)
{
    ::kill(-Pid, SIGKILL);
    ::kill(Pid, SIGKILL);
    WaitEnd(Pid, 10s);
}

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    // An unreadable file gives empty bytes; the result is only used inside error texts.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& Path, const QByteArray& Text)
{
    QFile f(Path);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Text) != Text.size())
        Fail(QStringLiteral("cannot write ") + Path);
}

}  // namespace

// The server binary, isql and the engine's library folder are all required.
bool TFirebirdServer::Installed()
{
    return !ServerBinary().isEmpty() && !IsqlBinary().isEmpty() && !LibraryFolder().isEmpty();
}

TFirebirdServer::TFirebirdServer()
{
    if (!Installed())
        Fail(QStringLiteral("the server package (firebird3.0-server) is not installed"));
    if (!FDir.isValid())
        Fail(QStringLiteral("cannot create a temporary folder"));
    const QString lib = LibraryFolder();
    // Symbolic links let the server running with FIREBIRD set to the root find the installed
    // plugins, character sets, UDFs, messages and plugin configuration.
    for (const char* item : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"})
        QFile::link(lib + QLatin1Char('/') + QLatin1String(item), Folder() + QLatin1String(item));
    // These folders back FIREBIRD_LOCK and FIREBIRD_TMP from ServerEnvironment; mkdir fails if one
    // already exists.
    for (const char* sub : {"lock", "tmp"})
        if (::mkdir((Folder() + QLatin1String(sub)).toLocal8Bit().constData(), 0700) != 0)
            Fail(QStringLiteral("cannot create ") + Folder() + QLatin1String(sub));
    // A port taken between choosing it and the server binding it: try another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // WriteRoot sets FPort and rewrites firebird.conf for the new port before Start reads
        // both.
        WriteRoot(FreePort());
        // The security database path does not depend on the port, so it is made only on the first
        // attempt.
        if (attempt == 0)
            MakeSecurityDatabase();
        // A false result means the child ended or timed out and was stopped, so the loop retries
        // with a fresh port.
        if (Start(FPort))
            return;
    }
    // server.out holds the appended output of every attempt.
    Fail(QStringLiteral("the server did not start: ") + QString::fromLocal8Bit(ReadAll(Folder() + "server.out")));
}

TFirebirdServer::~TFirebirdServer()
{
    Stop();
}

QString TFirebirdServer::Folder() const
{
    // The trailing slash lets callers append file names directly, as in Folder() +
    // "firebird.conf".
    return FDir.path() + QLatin1Char('/');
}

QString TFirebirdServer::Remote(const QString& LocalPath) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(FPort).arg(LocalPath);
}

QString TFirebirdServer::CopyEventDatabase(const QString& Name) const
{
    const QString path = Folder() + Name;
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(path);
    if (!QFile::copy(TestDatabase::TemplatePath(), path))
        Fail(QStringLiteral("cannot copy the event database template ") + TestDatabase::TemplatePath());
    // Owner read and write are set whatever the template's permissions were, so the server,
    // running as this user, can write the copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void TFirebirdServer::WriteRoot(int Port)
{
    FPort = Port;
    // Binds the server to loopback on the chosen port, points it at the root's security database
    // and turns UDF access and wire encryption off.
    const QByteArray conf = "RemoteServicePort = " + QByteArray::number(Port)
                            + "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " + Folder().toUtf8()
                            + "security3.fdb\nUdfAccess = None\n"
                              // (loopback only: a test may stand between a desk and the
                              // server and tell the operations it passes on)
                              "WireCrypt = Disabled\n";
    WriteFile(Folder() + "firebird.conf", conf);
    // An empty alias file in the root, so databases are reached by path only.
    WriteFile(Folder() + "databases.conf", QByteArray());
}

// The security database is made with isql on the embedded engine inside the
// private root, and SYSDBA gets its password there before the server starts.
void TFirebirdServer::MakeSecurityDatabase()
{
    const QString script = Folder() + "security.sql";
    // The script creates security3.fdb at the very path firebird.conf names, then gives SYSDBA its
    // password under the Srp plugin.
    WriteFile(script, "create database '" + Folder().toUtf8() + "security3.fdb';\n"
                      "create or alter user SYSDBA password '" + Password().toUtf8() + "' using plugin Srp;\n"
                      "commit;\n");
    const QString out = Folder() + "isql.out";
    // isql runs with the root's environment, so the embedded engine uses the root's configuration;
    // its output goes to isql.out.
    const pid_t pid = Spawn({IsqlBinary(), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), User(),
                             QStringLiteral("-i"), script},
                            Folder(), out);
    int status = 0;
    // On timeout the whole group is killed before throwing, so no isql is left running.
    if (!WaitEnd(pid, 60s, &status)) {
        KillGroup(pid);
        Fail(QStringLiteral("isql did not finish making the security database"));
    }
    // Only a normal exit with status 0 counts; a signal or a nonzero code fails with isql's
    // output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(QStringLiteral("isql could not make the security database: ") + QString::fromLocal8Bit(ReadAll(out)));
}

bool TFirebirdServer::Start(int Port)
{
    // FPid is set before polling, so Stop can end the server if it never accepts.
    FPid = Spawn({ServerBinary()}, Folder(), Folder() + "server.out");
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
        // The port is checked before the exit check, so a server that is already listening counts
        // as started.
        if (Accepts(Port))
            return true;
        // The child has ended and is reaped; FPid is cleared so a later Stop does nothing.
        if (WaitEnd(FPid, 0ms)) {
            FPid = -1;
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    // After 20 s with neither a listener nor an exit, the server is stopped and the start counts
    // as failed.
    Stop();
    return false;
}

bool TFirebirdServer::Restart()
{
    Stop();
    // Reuses the same port and configuration, so databases and the security database stay in
    // place.
    return Start(FPort);
}

void TFirebirdServer::Stop()
{
    // A negative FPid means nothing is running, which makes Stop a no-op after a failed start or
    // an earlier Stop.
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGTERM);
    // SIGTERM gives the server a chance to shut down; after 10 s the whole group is killed.
    if (!WaitEnd(FPid, 10s))
        KillGroup(FPid);
    FPid = -1;
}
