#pragma once
// Registered waits: a callback runs each time an object is signalled, on a
// wait thread of this layer, while the registering thread goes on. A wait
// takes at most MAXIMUM_WAIT_OBJECTS objects; registered waits watch any
// number, each wait thread watching a group of up to 63 of them (the 64th
// place wakes it when its group changes). The wait threads live as long as
// the process.
//
//   const uint64_t w = RegisterWaitForSingleObject(ev, [](bool timedOut) { ... },
//                                                  INFINITE, WT_EXECUTEONLYONCE);
//   ...
//   UnregisterWaitEx(w, true);   // no callback of w runs after this returns

#include "platform/os/Waitable.h"

#include <cstdint>
#include <functional>

// Flags of a registration. Callbacks always run on the wait thread, so the
// thread flags are accepted as they are.
constexpr DWORD WT_EXECUTEDEFAULT = 0x00;
constexpr DWORD WT_EXECUTEINWAITTHREAD = 0x04;
constexpr DWORD WT_EXECUTEONLYONCE = 0x08;           // one callback, then the wait ends
constexpr DWORD WT_EXECUTEINPERSISTENTTHREAD = 0x80;

// timedOut is false when the object was signalled (and taken, as a wait
// takes it), true when timeoutMs ran out first.
using TWaitOrTimerCallback = std::function<void(bool timedOut)>;

// Watches object until the registration is cancelled (or, with
// WT_EXECUTEONLYONCE, until the first callback): each time the object is
// signalled the wait thread takes it and calls back; each time timeoutMs
// passes without that it calls back with timedOut (INFINITE: never). An
// object that stays signalled (a manual-reset event) calls back again and
// again. Returns the registration's handle, or 0 with the last error set.
uint64_t RegisterWaitForSingleObject(const THandle& object, TWaitOrTimerCallback callback, DWORD timeoutMs,
                                     DWORD flags);

// Cancels a registration. An object taken before the cancel still gets its
// callback. With waitForCallbacks the call returns only once no callback of
// the registration runs or can run any more (at once on the wait thread
// itself, from a callback); without it, it returns at once, false with
// ERROR_IO_PENDING when such a callback is still due. False with
// ERROR_INVALID_HANDLE for a handle that is not registered.
bool UnregisterWaitEx(uint64_t waitHandle, bool waitForCallbacks);
inline bool UnregisterWait(uint64_t waitHandle)
{
    return UnregisterWaitEx(waitHandle, false);
}
