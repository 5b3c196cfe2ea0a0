/*
 * Counts close events on one path through a non-blocking inotify descriptor made in the
 * constructor. If setup fails, the descriptor stays at -1, Closed stays at zero and WaitClosed
 * returns false at once. Closed drains whatever events are queued into a running total, and
 * WaitClosed alternates draining and polling until that total reaches the target.
 */
#include "tests/support/DeviceLooks.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

TDeviceLooks::TDeviceLooks(const QString& Path)
{
    FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Both kinds of close are watched, so a close after reading only counts as well as a close
    // after writing. If the watch cannot be made, the descriptor is closed and marked -1.
    if (FFd >= 0 && inotify_add_watch(FFd, QFile::encodeName(Path).constData(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(FFd);
        FFd = -1;
    }
}

TDeviceLooks::~TDeviceLooks()
{
    if (FFd >= 0)
        ::close(FFd);
}

int TDeviceLooks::Closed()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so a read with nothing queued returns -1 and ends the
        // drain instead of waiting.
        const ssize_t n = FFd < 0 ? -1 : ::read(FFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                ++FClosed;
            // len counts the name bytes that follow the fixed header, so each step moves past one
            // whole record within the bytes read.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return FClosed;
}

bool TDeviceLooks::WaitClosed(int Count, int Ms)
{
    if (FFd < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (Closed() < Count) {
        const qint64 left = Ms - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{FFd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 200)));
    }
    return true;
}
