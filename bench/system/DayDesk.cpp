/*
 * Drives the finish-desk program for the day benchmarks and reads figures of a process from /proc.
 * Start fills the database through Login, runs the optional BeforeStart hook, then launches the
 * program on the reader's port and clicks through its main form. Read places one card and waits
 * out the board's pause, and End quits the program and counts the accepted results. ProcessCpuMs
 * and ResidentKb parse another process's /proc files, and SpeedProbeMs times fixed work in the
 * calling thread.
 */
#include "bench/system/DayDesk.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <unistd.h>

bool TDayDesk::Start(bool WithGrid, const std::function<void()>& BeforeStart)
{
    // Login is pointed at the desk's own database file before runners are registered, so both work
    // on one file.
    Login.Database = Desk.Db.Path();
    LinkDesk(Login, 7, QStringLiteral("s3cret"));
    RegisterRunners(Login, kDayFirstCard, kDayRunners);
    CheckInRunners(Login, kDayFirstCard, kDayRunners);
    // BeforeStart sees a database that already holds the checked-in runners, but no running
    // program.
    if (BeforeStart)
        BeforeStart();
    Desk.Options.LinkedClient = false;
    Desk.Options.ReaderPort = Reader.PortPath();
    Desk.Options.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_DELAY=0")}};
    // The first step that fails stops the chain, and the results grid is required only when
    // WithGrid is set.
    if (!Desk.Start() || !Desk.Driver.Wait(QStringLiteral("formMain"))
        || !Desk.Driver.Click(QStringLiteral("formMain.actMaaliAloita")) || !Desk.Driver.Click(QStringLiteral("formMain.actResultBoard"))
        || (WithGrid && !Desk.Driver.Grid(QStringLiteral("formMain.rdbgrdResultsClass")))) {
        std::fprintf(stderr, "the desk did not start: %s\n", qPrintable(Desk.LastError() + Desk.Driver.LastError()));
        return false;
    }
    return true;
}

void TDayDesk::Read(int Number)
{
    Reader.Place(CourseACard(uint32_t(Number)), 4);
    Reader.Wait();
    // The board takes the next card once its wait after this one passed
    // (SORVEX_CYCLE_PAUSE_MS: longer, for a program run under an instruction
    // counter).
    const int pause = qEnvironmentVariableIntValue("SORVEX_CYCLE_PAUSE_MS");
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the 600
    // ms default applies then and for any negative value.
    QThread::msleep(pause > 0 ? unsigned(pause) : 600u);
}

bool TDayDesk::End(int& Stored)
{
    if (!Desk.QuitAndWait()) {
        std::fprintf(stderr, "the desk did not end: %s\n", qPrintable(Desk.LastError()));
        return false;
    }
    // The count is taken only after the program has quit.
    Stored = ValueOf(Login, QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100 and RESULT_STATUS = 'V'")).toInt();
    return true;
}

double ProcessCpuMs(qint64 Pid)
{
    // fields 14 and 15 of /proc/<pid>/stat, after the command name in parentheses
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // Searching for the last ')' skips a command name that may itself hold spaces or parentheses,
    // and +2 skips ") ". Field 3 becomes index 0, so fields 14 and 15 are indexes 11 and 12.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // A missing field gives an empty value, which counts as 0 ticks.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    // Clock ticks are turned into milliseconds, e.g. 250 ticks at 100 ticks a second gives 2500
    // ms.
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long ResidentKb(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double SpeedProbeMs()
{
    // Thread time counts only the probe's own work, not other threads of this process.
    const auto threadCpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        const double start = threadCpuMs();
        // The volatile keeps the shifting loop from being optimised away.
        volatile uint64_t x = 88172645463325252ull;
        for (int i = 0; i < 2000000; ++i) {
            x = x ^ (x << 13);
            x = x ^ (x >> 7);
            x = x ^ (x << 17);
        }
        for (int i = 0; i < 2000; ++i)
            (void)getppid();
        const double spent = threadCpuMs() - start;
        // The first round sets best, and later rounds keep the smallest time of the three.
        best = round == 0 ? spent : std::min(best, spent);
    }
    return best;
}
