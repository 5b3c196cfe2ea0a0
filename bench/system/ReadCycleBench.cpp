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
//   build/bench/bin/read_cycle_bench

#include "bench/system/DayDesk.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDefaultStep = 100;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = qEnvironmentVariableIsSet("SORVEX_CYCLE_READS") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_READS") : 1000;
    const int kStep = qEnvironmentVariableIsSet("SORVEX_CYCLE_STEP") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_STEP") : kDefaultStep;
    TDayDesk day;
    // The finish desk shows the results grid of the event beside the board.
    if (!day.Start(true))
        return 1;
    std::vector<double> perRead;
    std::vector<double> probe;
    double probeBefore = SpeedProbeMs();
    double mark = ProcessCpuMs(day.Desk.Pid());
    for (int i = 1; i <= reads; ++i) {
        day.Read(kDayFirstCard + i);
        if (i % kStep == 0) {
            const double now = ProcessCpuMs(day.Desk.Pid());
            perRead.push_back((now - mark) / kStep);
            const double probeAfter = SpeedProbeMs();
            probe.push_back((probeBefore + probeAfter) / 2);
            probeBefore = probeAfter;
            mark = ProcessCpuMs(day.Desk.Pid());
            std::printf("reads %4d-%4d: %.1f ms of processor time per read (speed probe %.2f ms)\n", i - kStep + 1, i,
                        perRead.back(), probe.back());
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
    const double drift = probe.back() / probe.front();
    std::printf("%d of %d reads stored; first %d reads %.1f ms, last %d reads %.1f ms per read: ratio %.2f (goal <= 1.1); "
                "speed probe last/first %.2f, ratio without the drift %.2f\n",
                stored, reads, kStep, perRead.front(), kStep, perRead.back(), ratio, drift, ratio / drift);
    return 0;
}
