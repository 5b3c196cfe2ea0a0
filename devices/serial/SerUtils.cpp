/*
 * Provides the serial layer's 55 ms tick clock, read through a replaceable source, and builds on
 * it timers that allow for the count running below their start, a delay that can handle the
 * thread's messages while it waits, and a check that a named file exists.
 */
#include "devices/serial/SerUtils.h"

#include "platform/os/MessageWindow.h"
#include "platform/os/MessageDelivered.h"
#include "platform/os/OsTypes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <thread>

namespace {

int32_t SystemTick()
{
    // Milliseconds become ticks by whole division, so at 1100 ms the tick is 20.
    return static_cast<int32_t>(SerTimeGetTime() / TickMs);
}

int32_t (*gTickSource)() = &SystemTick;

}  // namespace

uint32_t SerTimeGetTime()
{
    return static_cast<uint32_t>(OsMonotonicMs());
}

void SetTickSource(int32_t (*Source)())
{
    // A null source puts the system tick back.
    gTickSource = Source ? Source : &SystemTick;
}

int32_t CurrentTick()
{
    return gTickSource();
}

void NewTimer(EventTimer& ET, int32_t Ticks)
{
    if (Ticks > MaxTicks)
        Ticks = MaxTicks;
    ET.StartTicks = CurrentTick();
    ET.ExpireTicks = ET.StartTicks + Ticks;
}

bool TimerExpired(const EventTimer& ET)
{
    const int32_t c = CurrentTick();
    // With StartTicks 100 and a wait of 18 ticks, ExpireTicks is 118 and tick 119 is the first
    // expired; the second test takes a count below the start as having wrapped.
    if (c > ET.ExpireTicks)
        return true;
    return c < ET.StartTicks && c + MaxTicks > ET.ExpireTicks;
}

int32_t RemainingTime(const EventTimer& ET)
{
    const int32_t c = CurrentTick();
    const int32_t r = c >= ET.StartTicks ? ET.ExpireTicks - c : ET.ExpireTicks - MaxTicks - c;
    return r < 0 ? 0 : r;
}

int SafeYield()
{
    HWND wnd = 0;
    UINT msg = 0;
    if (!ProcessMessage(wnd, msg))
        return 0;
    return static_cast<int>(((static_cast<uint32_t>(wnd) & 0xFFFFu) << 16) | (msg & 0xFFFFu));
}

bool ExistFileZ(const QString& Name)
{
    return !Name.isEmpty() && QFileInfo(Name).isFile();
}

int DelayTicks(int32_t Ticks, bool Yield)
{
    if (Ticks <= 0)
        return 0;
    EventTimer et;
    NewTimer(et, Ticks);
    int result = 0;
    while (!TimerExpired(et)) {
        if (Yield) {
            result = SafeYield();
            if (result == 18 || QCoreApplication::closingDown())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}
