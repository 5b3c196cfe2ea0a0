// Processor time of the whole read cycle in the running program as the event
// fills: the real program at the finish with the result board and the
// results grid open, over an event of 2,000 checked-in runners, cards from
// the reader simulator on a pseudo-terminal. The program's processor time
// (user and system, all its threads, read from /proc) is taken every 100
// reads; a read at the end of the day must cost no more than 1.1 times a read
// at its start (last 100 against the first 100). SORVEX_CYCLE_READS sets the
// reads (default 1,000), SORVEX_CYCLE_STEP the reads of a span (default 100). Beside each hundred stands the speed probe of the
// machine over it; the ratio is also given with the drift of the probe taken
// out (the machine's speed wanders by a third within minutes).
//
// The desk also spends processor time by the clock, card or not: the port's
// status thread looks at the modem lines every 20 ms, the web worker runs its
// cycle, the board and the grid keep their timers. On a busy machine a read
// takes longer by the wall clock and that share of each read grows with it,
// whatever the read itself costs. After each span the desk stands idle for a
// while (SORVEX_CYCLE_IDLE_MS, default 5,000) and its processor time per
// second of that idle time is taken off the span's by the span's wall time:
// what is left is the reads' own cost, given beside the whole.
//
//   build/bench/bin/read_cycle_bench

#include "bench/system/DayDesk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDefaultStep = 100;
constexpr int kDefaultIdleMs = 5000;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = qEnvironmentVariableIsSet("SORVEX_CYCLE_READS") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_READS") : 1000;
    const int kStep = qEnvironmentVariableIsSet("SORVEX_CYCLE_STEP") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_STEP") : kDefaultStep;
    const int idleMs = qEnvironmentVariableIsSet("SORVEX_CYCLE_IDLE_MS") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_IDLE_MS")
                                                                         : kDefaultIdleMs;
    TDayDesk day;
    // The finish desk shows the results grid of the event beside the board.
    if (!day.Start(true))
        return 1;
    std::vector<double> perRead;
    std::vector<double> ownPerRead;
    std::vector<double> probe;
    double probeBefore = SpeedProbeMs();
    double mark = ProcessCpuMs(day.Desk.Pid());
    QElapsedTimer wall;
    wall.start();
    for (int i = 1; i <= reads; ++i) {
        day.Read(kDayFirstCard + i);
        if (i % kStep == 0) {
            const double now = ProcessCpuMs(day.Desk.Pid());
            const double spanWallMs = double(wall.elapsed());
            perRead.push_back((now - mark) / kStep);
            // the desk idle: its processor time by the clock
            QThread::msleep(unsigned(idleMs));
            const double idleCpuPerMs = (ProcessCpuMs(day.Desk.Pid()) - now) / double(idleMs);
            ownPerRead.push_back(perRead.back() - idleCpuPerMs * spanWallMs / kStep);
            const double probeAfter = SpeedProbeMs();
            probe.push_back((probeBefore + probeAfter) / 2);
            probeBefore = probeAfter;
            mark = ProcessCpuMs(day.Desk.Pid());
            wall.restart();
            std::printf("reads %4d-%4d: %.1f ms of processor time per read, %.1f ms its own (idle %.1f ms/s, %.0f ms a read "
                        "by the clock; speed probe %.2f ms)\n",
                        i - kStep + 1, i, perRead.back(), ownPerRead.back(), idleCpuPerMs * 1000, spanWallMs / kStep,
                        probe.back());
            std::fflush(stdout);
        }
    }
    int stored = 0;
    if (!day.End(stored))
        return 1;
    if (perRead.size() < 2) {
        std::fprintf(stderr, "too few reads for two spans of %d\n", kStep);
        return 1;
    }
    const double ratio = perRead.back() / perRead.front();
    const double ownRatio = ownPerRead.back() / ownPerRead.front();
    const double drift = probe.back() / probe.front();
    std::printf("%d of %d reads stored; first %d reads %.1f ms, last %d reads %.1f ms per read: ratio %.2f (goal <= 1.1); "
                "speed probe last/first %.2f, ratio without the drift %.2f; the reads' own cost %.1f ms and %.1f ms: "
                "ratio %.2f, without the drift %.2f\n",
                stored, reads, kStep, perRead.front(), kStep, perRead.back(), ratio, drift, ratio / drift,
                ownPerRead.front(), ownPerRead.back(), ownRatio, ownRatio / drift);
    return 0;
}
