#pragma once
// Waits in a test for a state another process or thread brings: polls Done
// every 50 ms for at most Ms milliseconds, true once it holds.

#include <QElapsedTimer>
#include <QThread>
#include <functional>

inline bool WaitUntil(const std::function<bool()>& Done, int Ms)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > Ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}
