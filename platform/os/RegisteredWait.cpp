#include "platform/os/RegisteredWait.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct TRegistration {
    THandle Object;
    TWaitOrTimerCallback Callback;
    DWORD Flags = 0;
    DWORD TimeoutMs = INFINITE;
    uint64_t DeadlineUs = 0;  // while TimeoutMs is not INFINITE
    int Due = 0;              // callbacks owed and not yet ended
};
using PRegistration = std::shared_ptr<TRegistration>;
using TDue = std::vector<std::pair<PRegistration, bool>>;  // (registration, timed out)

// One wait thread and the group of registrations it watches.
struct TWaitGroup {
    THandle Changed = CreateEvent(false, false);
    std::vector<PRegistration> Watched;
    TDue Owed;     // taken at registration, called back by the thread
    DWORD Tid = 0;
    size_t Start = 0;  // each pass begins one further, so no object is always first
};

// The 64th place of a group's wait is its Changed event.
constexpr size_t CGroupSize = MAXIMUM_WAIT_OBJECTS - 1;

class TRegistry {
public:
    uint64_t Register(const THandle& object, TWaitOrTimerCallback callback, DWORD timeoutMs, DWORD flags);
    bool Unregister(uint64_t waitHandle, bool waitForCallbacks);

private:
    TWaitGroup* GroupWithRoom();
    void Run(TWaitGroup& g);
    // Under FLock: what is due in g now; once-only registrations stop being watched.
    TDue TakeDue(TWaitGroup& g);
    static void Owe(TDue& due, const PRegistration& r, bool timedOut, uint64_t nowUs);
    static void StopWatching(TWaitGroup& g, const PRegistration& r);

    std::mutex FLock;
    std::condition_variable FCalledBack;
    std::vector<std::unique_ptr<TWaitGroup>> FGroups;
    std::unordered_map<uint64_t, std::pair<TWaitGroup*, PRegistration>> FRegistrations;
    uint64_t FNextHandle = 1;
};

// Made once and never destroyed: its threads run until the process ends.
TRegistry& Registry()
{
    static TRegistry* registry = new TRegistry;
    return *registry;
}

uint64_t DeadlineAfter(uint64_t nowUs, DWORD timeoutMs)
{
    return nowUs + uint64_t(timeoutMs) * 1000u;
}

void TRegistry::Owe(TDue& due, const PRegistration& r, bool timedOut, uint64_t nowUs)
{
    ++r->Due;
    due.emplace_back(r, timedOut);
    if (r->TimeoutMs != INFINITE)
        r->DeadlineUs = DeadlineAfter(nowUs, r->TimeoutMs);
}

void TRegistry::StopWatching(TWaitGroup& g, const PRegistration& r)
{
    const auto it = std::find(g.Watched.begin(), g.Watched.end(), r);
    if (it != g.Watched.end())
        g.Watched.erase(it);
}

TWaitGroup* TRegistry::GroupWithRoom()
{
    for (const auto& g : FGroups)
        if (g->Watched.size() < CGroupSize)
            return g.get();
    FGroups.push_back(std::make_unique<TWaitGroup>());
    TWaitGroup* g = FGroups.back().get();
    try {
        std::thread([this, g] { Run(*g); }).detach();
    } catch (const std::system_error&) {
        FGroups.pop_back();
        return nullptr;
    }
    return g;
}

uint64_t TRegistry::Register(const THandle& object, TWaitOrTimerCallback callback, DWORD timeoutMs, DWORD flags)
{
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto r = std::make_shared<TRegistration>();
    r->Object = object;
    r->Callback = std::move(callback);
    r->Flags = flags;
    r->TimeoutMs = timeoutMs;
    const uint64_t now = OsMonotonicUs();
    if (timeoutMs != INFINITE)
        r->DeadlineUs = DeadlineAfter(now, timeoutMs);
    std::lock_guard lock(FLock);
    TWaitGroup* g = GroupWithRoom();
    if (!g) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const uint64_t handle = FNextHandle++;
    FRegistrations.emplace(handle, std::make_pair(g, r));
    // An object signalled already is taken now, so that a wait that
    // registers and then looks at once finds it counted.
    if (WaitForSingleObject(object, 0) == WAIT_OBJECT_0) {
        Owe(g->Owed, r, false, now);
        if (!(flags & WT_EXECUTEONLYONCE))
            g->Watched.push_back(r);
    } else {
        g->Watched.push_back(r);
    }
    SetEvent(g->Changed);
    return handle;
}

bool TRegistry::Unregister(uint64_t waitHandle, bool waitForCallbacks)
{
    std::unique_lock lock(FLock);
    const auto it = FRegistrations.find(waitHandle);
    if (it == FRegistrations.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    TWaitGroup* g = it->second.first;
    const PRegistration r = it->second.second;
    FRegistrations.erase(it);
    StopWatching(*g, r);
    // The thread lets go of the object and looks at its group again.
    SetEvent(g->Changed);
    if (r->Due == 0)
        return true;
    if (!waitForCallbacks) {
        SetLastError(ERROR_IO_PENDING);
        return false;
    }
    // From its own callback the wait would be for itself.
    if (g->Tid != GetCurrentThreadId())
        FCalledBack.wait(lock, [&] { return r->Due == 0; });
    return true;
}

TDue TRegistry::TakeDue(TWaitGroup& g)
{
    TDue due = std::move(g.Owed);
    g.Owed.clear();
    const uint64_t now = OsMonotonicUs();
    const size_t n = g.Watched.size();
    std::vector<PRegistration> ended;
    for (size_t k = 0; k < n; ++k) {
        const PRegistration& r = g.Watched[(g.Start + k) % n];
        if (WaitForSingleObject(r->Object, 0) == WAIT_OBJECT_0)
            Owe(due, r, false, now);
        else if (r->TimeoutMs != INFINITE && now >= r->DeadlineUs)
            Owe(due, r, true, now);
        else
            continue;
        if (r->Flags & WT_EXECUTEONLYONCE)
            ended.push_back(r);
    }
    g.Start = n ? (g.Start + 1) % n : 0;
    for (const PRegistration& r : ended)
        StopWatching(g, r);
    return due;
}

void TRegistry::Run(TWaitGroup& g)
{
    std::vector<THandle> objects;
    {
        std::lock_guard lock(FLock);
        g.Tid = GetCurrentThreadId();
    }
    for (;;) {
        DWORD wait = INFINITE;
        objects.assign(1, g.Changed);
        {
            std::lock_guard lock(FLock);
            const uint64_t now = OsMonotonicUs();
            for (const PRegistration& r : g.Watched) {
                objects.push_back(r->Object);
                if (r->TimeoutMs != INFINITE) {
                    const uint64_t leftMs = r->DeadlineUs > now ? (r->DeadlineUs - now + 999u) / 1000u : 0;
                    wait = DWORD(std::min<uint64_t>(wait, leftMs));
                }
            }
        }
        // Only watched here: the pass below takes the objects under the
        // registry's lock, so a cancelled registration never takes one.
        WaitForAnySignalled(objects, wait);
        objects.clear();
        WaitForSingleObject(g.Changed, 0);
        TDue due;
        {
            std::lock_guard lock(FLock);
            due = TakeDue(g);
        }
        for (auto& [r, timedOut] : due) {
            r->Callback(timedOut);
            {
                std::lock_guard lock(FLock);
                --r->Due;
            }
            FCalledBack.notify_all();
        }
    }
}

}  // namespace

uint64_t RegisterWaitForSingleObject(const THandle& object, TWaitOrTimerCallback callback, DWORD timeoutMs,
                                     DWORD flags)
{
    return Registry().Register(object, std::move(callback), timeoutMs, flags);
}

bool UnregisterWaitEx(uint64_t waitHandle, bool waitForCallbacks)
{
    return Registry().Unregister(waitHandle, waitForCallbacks);
}
