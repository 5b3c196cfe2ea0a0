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

#include "bench/system/DayDesk.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStep = 100;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = qEnvironmentVariableIsSet("SORVEX_CYCLE_READS") ? qEnvironmentVariableIntValue("SORVEX_CYCLE_READS") : 1000;
    TDayDesk day;
    // The finish desk shows the results grid of the event beside the board.
    if (!day.Start(true))
        return 1;
    std::vector<double> perRead;
    double mark = ProcessCpuMs(day.Desk.Pid());
    for (int i = 1; i <= reads; ++i) {
        day.Read(kDayFirstCard + i);
        if (i % kStep == 0) {
            const double now = ProcessCpuMs(day.Desk.Pid());
            perRead.push_back((now - mark) / kStep);
            mark = now;
            std::printf("reads %4d-%4d: %.1f ms of processor time per read\n", i - kStep + 1, i, perRead.back());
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
    std::printf("%d of %d reads stored; first %d reads %.1f ms, last %d reads %.1f ms per read: ratio %.2f (goal <= 1.2)\n",
                stored, reads, kStep, perRead.front(), kStep, perRead.back(), perRead.back() / perRead.front());
    return 0;
}
