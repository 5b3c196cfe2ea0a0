// The real program's start as the operator sees it, from the exec to the
// first window that answers: on a new database (as delivered) the first-use
// dialog, on a linked computer over an event of 5,000 runs the main window
// with its start-up done (the computer's name in its status bar). Each is started five times; the median counts
// (goal: 600 ms or less for both). After each start the program is ended by
// SIGTERM, and the time it takes to end is given too (the database file's
// check must not keep it). Offscreen unless SORVEX_BENCH_DISPLAY names an X
// display (":18") to show the windows on.
//
//   build/bench/bin/start_bench

#include "tests/support/ProgramUnderTest.h"
#include "tests/system/CardReads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStarts = 5;
constexpr int kEventRuns = 5000;
constexpr int kFirstCard = 500000;

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

struct TFigures {
    std::vector<double> Shown;
    std::vector<double> Ended;
};

// Starts the program until Window shows (with Text, when given); false when
// it did not.
bool StartOnce(TProgramUnderTest& P, const QString& Window, const QString& Text, TFigures& Figures)
{
    QElapsedTimer clock;
    clock.start();
    const bool shown = P.Start() && (Text.isEmpty() ? bool(P.Driver.Wait(Window, 30000)) : bool(P.Driver.WaitFor(Window, Text, 30000)));
    if (!shown) {
        std::fprintf(stderr, "%s did not show: %s %s\n", qPrintable(Window), qPrintable(P.LastError()),
                     qPrintable(P.Driver.LastError()));
        P.Kill();
        return false;
    }
    Figures.Shown.push_back(double(clock.nsecsElapsed()) / 1e6);
    clock.restart();
    P.Signal(SIGTERM);
    if (!P.WaitEnded(60000)) {
        std::fprintf(stderr, "the program did not end on SIGTERM\n");
        P.Kill();
        return false;
    }
    Figures.Ended.push_back(double(clock.nsecsElapsed()) / 1e6);
    return true;
}

void Report(const char* What, const TFigures& F)
{
    std::printf("%s:", What);
    for (const double ms : F.Shown)
        std::printf(" %.0f", ms);
    std::printf(" ms; median %.0f ms (goal <= 600); ended on SIGTERM in median %.0f ms\n", Median(F.Shown), Median(F.Ended));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString display = qEnvironmentVariable("SORVEX_BENCH_DISPLAY");

    TFigures first;
    for (int i = 0; i < kStarts; ++i) {
        // A new database each time, as the build delivers it.
        TProgramUnderTest p;
        p.Options.LinkedClient = false;
        p.Options.Display = display;
        if (!StartOnce(p, QStringLiteral("FormFirstUse"), QString(), first))
            return 1;
    }
    Report("exec -> first-use dialog, delivered database", first);

    TProgramUnderTest desk;
    desk.Options.Display = display;
    TDeskLogin login;
    login.Database = desk.Db.Path();
    LinkDesk(login, 7, QStringLiteral("s3cret"));
    RegisterRunners(login, kFirstCard, kEventRuns);
    CheckInRunners(login, kFirstCard, kEventRuns);
    const TReadBatch reads = StoreReads(login, kFirstCard, kEventRuns);
    if (!reads.Error.isEmpty()) {
        std::fprintf(stderr, "the event could not be filled: %s\n", qPrintable(reads.Error));
        return 1;
    }
    desk.Options.LinkedClient = false;
    TFigures linked;
    for (int i = 0; i < kStarts; ++i)
        // The computer's name in the status bar is the main window's start's last step.
        if (!StartOnce(desk, QStringLiteral("formMain.fcstspnClient"), QStringLiteral("Maalikone"), linked))
            return 1;
    Report("exec -> main window ready, linked desk, event of 5,000 runs", linked);
    std::printf("(the event's database file: %lld MB)\n", QFileInfo(desk.Db.Path()).size() / (1024 * 1024));
    // SORVEX_BENCH_VERBOSE: the day log of the last start, for where its time went.
    if (qEnvironmentVariableIsSet("SORVEX_BENCH_VERBOSE"))
        std::printf("%s\n", qPrintable(desk.DayLog()));
    return 0;
}
