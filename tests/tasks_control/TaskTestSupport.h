#pragma once
// Helpers of the task framework's control tests: start-up, pumping the
// calling thread's message queue while waiting, a count of the process's
// threads, and the exceptions that reach the calling thread's handler.

#include "platform/os/MessageWindow.h"
#include "platform/rtl/Exception.h"
#include "tasks/WeftInit.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

inline void InitWeft()
{
    QString error;
    ASSERT_TRUE(weft::initialize(&error)) << error.toStdString();
}

// Pumps the calling thread's queue until done() or the time-out (ms).
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000)
{
    return RunMessageLoopUntil(done, timeout_ms);
}

inline int ProcessThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// While it lives, the messages of the exceptions that reach the calling
// thread's exception handler, in order ("?" for one that is no Exception).
struct RaisedOnOwner {
    RaisedOnOwner()
    {
        SetMessageExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& ex) {
                Messages.push_back(ex.Message());
            } catch (...) {
                Messages.push_back(QStringLiteral("?"));
            }
        });
    }
    ~RaisedOnOwner() { SetMessageExceptionHandler(nullptr); }
    RaisedOnOwner(const RaisedOnOwner&) = delete;
    RaisedOnOwner& operator=(const RaisedOnOwner&) = delete;
    std::vector<QString> Messages;
};
