/*
 * Keeps one gate function per connection in a process-wide map under a mutex. SetWriteGate
 * installs or removes a gate, and PassWriteGate looks it up and runs it on the caller's thread.
 */
#include "platform/database/WriteGate.h"

#include <QHash>
#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

QHash<const TFbConnection*, std::function<void()>>& Gates()
{
    static QHash<const TFbConnection*, std::function<void()>> gates;
    return gates;
}

}  // namespace

void SetWriteGate(const TFbConnection* Connection, std::function<void()> Gate)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (Gate)
        Gates().insert(Connection, std::move(Gate));
    else
        Gates().remove(Connection);
}

void PassWriteGate(const TFbConnection* Connection)
{
    // The gate is copied out so it runs after the lock is released: a gate that holds the write
    // for a while stalls no other connection, and a gate calling SetWriteGate cannot deadlock.
    std::function<void()> gate;
    {
        std::lock_guard<std::mutex> guard(Lock());
        gate = Gates().value(Connection);
    }
    if (gate)
        gate();
}
