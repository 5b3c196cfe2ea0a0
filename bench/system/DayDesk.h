#pragma once
// The desk both day benchmarks run: the real program at the finish beside
// the result board over an event of 2,000 checked-in runners, cards from the
// reader simulator, and the figures they read of it from /proc.

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tests/system/CardReads.h"
#include "tests/system/Scenario.h"

#include <functional>

constexpr int kDayRunners = 2000;
constexpr int kDayFirstCard = 300000;

struct TDayDesk {
    SimulatedReader Reader{115200};
    TProgramUnderTest Desk;
    TDeskLogin Login;

    // Links the desk, registers and checks in the runners, lets BeforeStart
    // touch the database file, starts the program at the finish with the
    // board (and the results grid when asked); says why when it could not.
    bool Start(bool WithGrid, const std::function<void()>& BeforeStart = {});
    // Card Number on the reader, then the board's wait after it.
    void Read(int Number);
    // Ends the program; the runs accepted in the event.
    bool End(int& Stored);
};

// User and system processor time of a process in milliseconds.
double ProcessCpuMs(qint64 Pid);
// Resident size of a process in KB.
long ResidentKb(qint64 Pid);
// Processor time of a fixed piece of work in this process (arithmetic and
// small system calls, as a read has both), the best of three: the speed of a
// shared machine drifts by a third within minutes, and the figures of a long
// run are read against it.
double SpeedProbeMs();
