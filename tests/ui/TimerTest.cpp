// A timer armed again while it runs: enabling it or giving it the interval it
// already has keeps its countdown, so a wait that callers keep asking for
// still ends one interval after the first request; a new interval, or
// switching it off and on, starts the countdown afresh.
#include "platform/ui/ExtCtrls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the message loop for Ms milliseconds, calling Every each Step ms.
void RunFor(int Ms, int Step, const std::function<void()>& Every)
{
    QElapsedTimer t;
    t.start();
    qint64 next = Step;
    while (t.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (t.elapsed() >= next) {
            Every();
            next += Step;
        }
        QThread::msleep(1);
    }
}

struct CountingTimer {
    TTimer Timer{nullptr};
    int Fired = 0;
    explicit CountingTimer(int Interval)
    {
        Timer.SetEnabled(false);
        Timer.SetInterval(Interval);
        Timer.OnTimer = [this](TComponent*) { ++Fired; };
        Timer.SetEnabled(true);
    }
};

}  // namespace

// Asked again every 50 ms, as the web worker's counts ask the web box to
// hide, a 300 ms wait still runs out.
TEST(Timer, EnablingARunningTimerKeepsItsCountdown)
{
    for (const bool sameInterval : {false, true}) {
        CountingTimer c(300);
        RunFor(1000, 50, [&] {
            if (sameInterval)
                c.Timer.SetInterval(300);
            c.Timer.SetEnabled(true);
        });
        EXPECT_GE(c.Fired, 2) << (sameInterval ? "interval" : "enabled");
        EXPECT_TRUE(c.Timer.Enabled());
    }
}

// A different interval, or off and on again, restarts the countdown: asked
// every 50 ms, a wait of a second never runs out, though the loop runs well
// past the first second.
TEST(Timer, ANewIntervalOrOffAndOnStartsAfresh)
{
    for (const bool offAndOn : {false, true}) {
        CountingTimer c(1000);
        int i = 0;
        RunFor(1500, 50, [&] {
            if (offAndOn) {
                c.Timer.SetEnabled(false);
                c.Timer.SetEnabled(true);
            } else {
                c.Timer.SetInterval(++i % 2 ? 999 : 1000);
            }
        });
        EXPECT_EQ(c.Fired, 0) << (offAndOn ? "off and on" : "interval");
    }
}

// Switched off, a timer does not fire; an interval of 0 never fires.
TEST(Timer, OffOrWithoutIntervalItNeverFires)
{
    CountingTimer c(50);
    c.Timer.SetEnabled(false);
    RunFor(200, 50, [] {});
    EXPECT_EQ(c.Fired, 0);
    c.Timer.SetInterval(0);
    c.Timer.SetEnabled(true);
    RunFor(200, 50, [] {});
    EXPECT_EQ(c.Fired, 0);
}
