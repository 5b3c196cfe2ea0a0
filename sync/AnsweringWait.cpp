/*
 * Runs a local event loop until a single-shot timer quits it, so events keep flowing during the
 * wait; only the timer's quit makes the result true.
 */
#include "sync/AnsweringWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool WaitAnswering(int Ms)
{
    // Zero or a negative time means there is nothing to wait for.
    if (Ms <= 0)
        return true;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(Ms));
        return true;
    }
    QEventLoop Loop;
    QTimer Timer;
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer);
    bool WaitedOut = false;
    QObject::connect(&Timer, &QTimer::timeout, &Loop, [&] {
        WaitedOut = true;
        Loop.quit();
    });
    Timer.start(Ms);
    // Returns at once when the program is already closing.
    Loop.exec();
    return WaitedOut;
}
