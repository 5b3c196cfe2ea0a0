/*
 * Runs the program binary as a child process against a test database and gives tests access to it.
 * Start writes the two INI files into Home, adds a linked client row if the options ask for one,
 * sets the environment, launches the binary (optionally under a wrapper command) and, when driven,
 * connects Driver over a socket in Home. Exec and Value each open a short SYSDBA session whose
 * transaction is committed when it ends. Other methods stop the program, report how it ended, and
 * poll the dialog log or the day log for expected text. The destructor disconnects the driver and
 * then kills the process.
 */
#include "tests/support/ProgramUnderTest.h"

#include "core/vrkDecryptKeys.h"
#include "platform/database/FbConnection.h"
#include "platform/database/FbQuery.h"
#include "platform/database/FbScript.h"
#include "platform/database/Fields.h"
#include "resources/MainWindowTexts.h"
#include "tests/support/Scramble.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <stdexcept>
#include <QMap>
#include <csignal>
#include <sys/prctl.h>

namespace {

// QMap iterates by key, so sections come out in alphabetical order; lines end with CRLF.
QString IniText(const QMap<QString, QStringList>& Sections)
{
    QString text;
    for (auto it = Sections.begin(); it != Sections.end(); ++it) {
        text += QLatin1Char('[') + it.key() + QStringLiteral("]\r\n");
        for (const QString& line : it.value())
            text += line + QStringLiteral("\r\n");
    }
    return text;
}

// Opens its own connection as SYSDBA with one transaction; the destructor commits if that
// transaction is still active, so the changes are visible to the running program.
struct TDatabaseSession {
    explicit TDatabaseSession(const QString& Path)
    {
        Connection.DatabaseName = Path;
        Connection.UserName = QStringLiteral("SYSDBA");
        Connection.Open();
        Transaction.SetConnection(&Connection);
        Transaction.StartTransaction();
    }
    ~TDatabaseSession()
    {
        if (Transaction.Active())
            Transaction.Commit();
        Connection.Close();
    }
    TFbConnection Connection;
    TFbTransaction Transaction;
};

}  // namespace

TProgramUnderTest::TProgramUnderTest() = default;

TProgramUnderTest::~TProgramUnderTest()
{
    Driver.Disconnect();
    Kill();
}

void TProgramUnderTest::Exec(const QString& Script)
{
    // The session is destroyed at the end of this method, which commits the script's changes.
    TDatabaseSession s(Db.Path());
    TFbScript script;
    script.Connection = &s.Connection;
    script.Transaction = &s.Transaction;
    script.ExecuteScript(Script);
}

QVariant TProgramUnderTest::Value(const QString& Sql)
{
    TDatabaseSession s(Db.Path());
    TFbQuery q;
    q.SetConnection(&s.Connection);
    q.SetTransaction(&s.Transaction);
    q.SQL().Add(Sql);
    q.Open();
    // Gives the first column of the first row, or a null QVariant when the query returns no rows.
    const QVariant v = q.IsEmpty() ? QVariant() : q.Fields()[0]->AsVariant();
    q.Close();
    return v;
}

void TProgramUnderTest::WriteConfiguration()
{
    QMap<QString, QStringList> system;
    QStringList& connect = system[QStringLiteral("CONNECT_PARAMS")];
    // Options.DatabaseName, when set, replaces the test database's path; the user name is
    // scrambled with DecryptStartKey.
    connect = {QStringLiteral("DB_NAME=") + (Options.DatabaseName.isEmpty() ? Db.Path() : Options.DatabaseName),
               QStringLiteral("USER_NAME=") + ScrambleForTest(QStringLiteral("SYSDBA"), DecryptStartKey)};
    // A PASSWORD line is written only when a password is given.
    if (!Options.DatabasePassword.isEmpty())
        connect << QStringLiteral("PASSWORD=") + ScrambleForTest(Options.DatabasePassword, DecryptStartKey);
    if (!Options.RestBaseUrl.isEmpty())
        system[QStringLiteral("WEB_SERVICE")] = {QStringLiteral("REST_BASE_URL=") + Options.RestBaseUrl,
                                                 QStringLiteral("REST_BASE_URL_V2=") + Options.RestBaseUrlV2};
    Home.Write(QStringLiteral("vrkEventSystem.ini"), IniText(system).toUtf8());

    QMap<QString, QStringList> devices;
    devices[QStringLiteral("CHIP_READER")] = {QStringLiteral("COM=") + Options.ReaderPort};
    devices[QStringLiteral("CHIP_PRINTER")] = {QStringLiteral("COM=") + Options.PrinterPort,
                                               QStringLiteral("TYPE=") + QString::number(Options.PrinterType)};
    bool languageGiven = false;
    // Extra lines are appended after the defaults of their section, so CHIP_READER keeps its COM
    // line first.
    for (const auto& [section, line] : Options.ExtraDeviceLines) {
        devices[section] << line;
        languageGiven = languageGiven || line.startsWith(QStringLiteral("LANGUAGE="));
    }
    // A Finnish desk, as the delivered file gives, unless the test says otherwise.
    if (!languageGiven)
        devices[QStringLiteral("UI")] << QStringLiteral("LANGUAGE=1");
    Home.Write(QStringLiteral("vrkEvent.ini"), IniText(devices).toUtf8());
}

void TProgramUnderTest::ExecFixtureEvent()
{
    // The path comes from the source folder fixed at build time.
    QFile fixture(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("tests/eventdb/fixture.sql cannot be read");
    Exec(QString::fromUtf8(fixture.readAll()));
}

bool TProgramUnderTest::Start()
{
    // Any earlier run is killed first, so at most one program runs at a time.
    Kill();
    Driver.Disconnect();  // a restart connects afresh
    WriteConfiguration();
    // A client is inserted through E_CLIENT.INSERT_CLIENT, with the program's version, only when
    // no client is in use yet.
    if (Options.LinkedClient && Value(QStringLiteral("select count(*) from vrk_client where in_use = 'K'")).toInt() == 0)
        Exec(QStringLiteral("execute procedure E_CLIENT.INSERT_CLIENT(5, 'Maalikone', 'Tiistairastit', 'K', null, '%1', 's3cret');")
                 .arg(txt::ProgramVersion));
    const QString socket = Home.File(QStringLiteral("driver.sock"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVEX_HOME"), Home.Path());
    env.insert(QStringLiteral("SORVEX_RUNTIME_DIR"), Home.Path());
    // The dialog log and the driver socket are set only for driven runs.
    if (Options.Driven) {
        env.insert(QStringLiteral("SORVEX_DIALOG_LOG"), Home.File(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("SORVEX_TEST_DRIVER"), socket);
    }
    // With no display given, the program runs on the offscreen platform.
    if (Options.Display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), Options.Display);
    }
    if (!Options.CaFile.isEmpty())
        env.insert(QStringLiteral("SORVEX_CA_FILE"), Options.CaFile);
    if (!Options.TempFolder.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), Options.TempFolder);
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(env);
    FProcess->setWorkingDirectory(Home.Path());
    FProcess->setStandardOutputFile(Home.File(QStringLiteral("stdout.txt")));
    FProcess->setStandardErrorFile(Home.File(QStringLiteral("stderr.txt")), QIODevice::Append);
    // Dies with the test process, whatever ends it.
    FProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // SORVEX_PROGRAM_WRAPPER: a command the program runs under (a memory
    // profiler, for a measurement), its words separated by spaces.
    QStringList command = QString::fromLocal8Bit(qgetenv("SORVEX_PROGRAM_WRAPPER")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << QStringLiteral(SORVEX_BIN_DIR "/sorvex");
    // The first word is the wrapper, or the binary itself when no wrapper is set.
    FProcess->start(command.takeFirst(), command);
    if (!FProcess->waitForStarted(10000)) {
        FLastError = QStringLiteral("sorvex did not start: ") + FProcess->errorString();
        return false;
    }
    // An undriven run counts as started as soon as the process is up.
    if (!Options.Driven)
        return true;
    QElapsedTimer clock;
    clock.start();
    // Retries for up to 30 s, each Connect waiting at most 200 ms, and stops early if the program
    // ends.
    while (clock.elapsed() < 30000) {
        // waitForFinished(0) takes note of a program that has already ended:
        // nothing else here runs the event loop that would.
        if (!Running() || FProcess->waitForFinished(0)) {
            FLastError = QStringLiteral("sorvex ended at start: ") + ErrorOutput();
            return false;
        }
        if (Driver.Connect(socket, 200))
            return true;
    }
    // After 30 s without a connection, the driver's last error is reported.
    FLastError = Driver.LastError();
    return false;
}

bool TProgramUnderTest::Running() const
{
    // False before the first Start as well.
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

qint64 TProgramUnderTest::Pid() const
{
    return Running() ? FProcess->processId() : 0;
}

bool TProgramUnderTest::QuitAndWait(int TimeoutMs)
{
    if (!Running())
        return true;
    // The quit request goes through the driver; if it cannot be sent, the program is left running.
    if (!Driver.Quit()) {
        FLastError = Driver.LastError();
        return false;
    }
    if (!FProcess->waitForFinished(TimeoutMs)) {
        FLastError = QStringLiteral("sorvex did not end after quit");
        // A program that ignores quit is killed so it does not outlive the test.
        Kill();
        return false;
    }
    Driver.Disconnect();
    // Only a normal exit with code 0 counts; otherwise the error text carries the code and stderr.
    if (!EndedNormally()) {
        FLastError = QStringLiteral("sorvex ended with %1: ").arg(FProcess->exitCode()) + ErrorOutput();
        return false;
    }
    return true;
}

void TProgramUnderTest::Kill()
{
    if (!Running())
        return;
    // Waits up to 10 s so the process has ended before a restart or the destructor goes on.
    FProcess->kill();
    FProcess->waitForFinished(10000);
}

bool TProgramUnderTest::Signal(int Signal)
{
    if (!Running())
        return false;
    // Sends a raw signal to the program's pid; false if it is not running or kill fails.
    return ::kill(static_cast<pid_t>(FProcess->processId()), Signal) == 0;
}

bool TProgramUnderTest::EndedNormally() const
{
    return FProcess && !Running() && FProcess->exitStatus() == QProcess::NormalExit && FProcess->exitCode() == 0;
}

int TProgramUnderTest::ExitCode() const
{
    // Gives -1 while the program runs or before it was ever started.
    return FProcess && !Running() ? FProcess->exitCode() : -1;
}

bool TProgramUnderTest::WaitEnded(int TimeoutMs)
{
    if (!Running())
        return true;
    if (!FProcess->waitForFinished(TimeoutMs))
        return false;
    // The driver is disconnected only once the program has really ended.
    Driver.Disconnect();
    return true;
}

QString TProgramUnderTest::ErrorOutput()
{
    return QString::fromUtf8(Home.Read(QStringLiteral("stderr.txt")));
}

QString TProgramUnderTest::DialogLog() const
{
    return QString::fromUtf8(Home.Read(QStringLiteral("dialogs.log")));
}

QString TProgramUnderTest::DayLog() const
{
    // The name is the current date as yyyyMMdd followed by _loki.csv, so it changes at midnight.
    return QString::fromUtf8(Home.Read(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_loki.csv")));
}

namespace {
// Waits until Read() holds Text; false after Ms.
template <class TRead>
bool WaitUntilHeld(TRead Read, const QString& Text, int Ms)
{
    QElapsedTimer clock;
    clock.start();
    // Re-reads the whole text on every 50 ms poll; the wait can run up to one poll past Ms.
    while (!Read().contains(Text)) {
        if (clock.elapsed() > Ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}
}  // namespace

bool TProgramUnderTest::WaitDialogLog(const QString& Text, int Ms) const
{
    return WaitUntilHeld([this] { return DialogLog(); }, Text, Ms);
}

bool TProgramUnderTest::WaitDayLog(const QString& Text, int Ms) const
{
    return WaitUntilHeld([this] { return DayLog(); }, Text, Ms);
}
