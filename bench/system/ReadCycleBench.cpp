// Processor time of the whole read cycle in the running program as the event
// fills: the real program at the finish with the result board and the
// results grid open, over an event of 2,000 checked-in runners, cards from
// the reader simulator on a pseudo-terminal. The program's processor time
// (user and system, all its threads, read from /proc) is taken every 100
// reads; a read at the end of the day must cost no more than 1.2 times a read
// at its start (last 100 against the first 100). SORVEX_CYCLE_READS sets the
// reads (default 1,000).
//
//   build/bench/bin/read_cycle_bench

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tests/system/CardReads.h"
#include "tests/system/Scenario.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRunners = 2000;
constexpr int kFirstCard = 300000;
constexpr int kStep = 100;

// User and system processor time of a process in milliseconds (fields 14
// and 15 of /proc/<pid>/stat, after the command name in parentheses).
double ProcessCpuMs(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = qEnvironmentVariableIsSet("SORVEX_CYCLE_READS") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_READS") : 1000;
    SimulatedReader reader(115200);
    TProgramUnderTest desk;
    TDeskLogin login;
    login.Database = desk.Db.Path();
    LinkDesk(login, 7, QStringLiteral("s3cret"));
    RegisterRunners(login, kFirstCard, kRunners);
    CheckInRunners(login, kFirstCard, kRunners);
    desk.Options.LinkedClient = false;
    desk.Options.ReaderPort = reader.PortPath();
    desk.Options.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_DELAY=0")}};
    // The finish desk shows the results grid of the event beside the board.
    if (!desk.Start() || !desk.Driver.Wait(QStringLiteral("formMain"))
        || !desk.Driver.Click(QStringLiteral("formMain.actMaaliAloita")) || !desk.Driver.Click(QStringLiteral("formMain.actResultBoard"))
        || !desk.Driver.Grid(QStringLiteral("formMain.rdbgrdResultsClass"))) {
        std::fprintf(stderr, "the desk did not start: %s\n", qPrintable(desk.LastError() + desk.Driver.LastError()));
        return 1;
    }
    std::vector<double> perRead;
    double mark = ProcessCpuMs(desk.Pid());
    for (int i = 1; i <= reads; ++i) {
        reader.Place(CourseACard(uint32_t(kFirstCard + i)), 4);
        reader.Wait();
        // The board takes the next card once its wait after this one passed.
        QThread::msleep(600);
        if (i % kStep == 0) {
            const double now = ProcessCpuMs(desk.Pid());
            perRead.push_back((now - mark) / kStep);
            mark = now;
            std::printf("reads %4d-%4d: %.1f ms of processor time per read\n", i - kStep + 1, i, perRead.back());
            std::fflush(stdout);
        }
    }
    if (!desk.QuitAndWait()) {
        std::fprintf(stderr, "the desk did not end: %s\n", qPrintable(desk.LastError()));
        return 1;
    }
    const int stored =
        ValueOf(login, QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100 and RESULT_STATUS = 'V'")).toInt();
    if (perRead.size() < 2) {
        std::fprintf(stderr, "too few reads for two spans of %d\n", kStep);
        return 1;
    }
    std::printf("%d of %d reads stored; first %d reads %.1f ms, last %d reads %.1f ms per read: ratio %.2f (goal <= 1.2)\n",
                stored, reads, kStep, perRead.front(), kStep, perRead.back(), perRead.back() / perRead.front());
    return 0;
}
