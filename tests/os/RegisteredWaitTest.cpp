/*
 * Tests registered waits, where a callback runs each time a watched object is signalled or its
 * time-out passes, until the registration is cancelled. The tests check which signals the wait
 * takes from an auto-reset event and how once-only waits differ from repeating ones. They also
 * cover time-out callbacks, many registrations served together, and what cancelling with and
 * without waiting guarantees, including a cancel made from inside the callback.
 */
#include "platform/os/RegisteredWait.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

bool IsSet(const THandle& h)
{
    // Valid only for handles made by CreateEvent; every call here passes one.
    return static_cast<TEventObject&>(*h).IsSet();
}

}  // namespace

TEST(RegisteredWait, CallsBackForEachSignalTakingTheObjectUntilCancelled)
{
    const THandle ev = CreateEvent(false, false);
    const THandle called = CreateEvent(false, false);
    std::atomic<int> calls{0};
    const uint64_t w = RegisterWaitForSingleObject(
        ev,
        [&](bool timedOut) {
            EXPECT_FALSE(timedOut);
            ++calls;
            SetEvent(called);
        },
        INFINITE, WT_EXECUTEINPERSISTENTTHREAD);
    ASSERT_NE(w, 0u);
    for (int i = 1; i <= 3; ++i) {
        SetEvent(ev);
        ASSERT_EQ(WaitForSingleObject(called, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(calls.load(), i);
        // The wait that fired the callback resets the auto-reset event, so each Set yields exactly
        // one call.
        EXPECT_FALSE(IsSet(ev)) << "taken by the wait";
    }
    EXPECT_TRUE(UnregisterWaitEx(w, true));
    SetEvent(ev);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), 3);
    // After the waiting cancel no further call comes, and the event set afterwards stays set.
    EXPECT_TRUE(IsSet(ev)) << "a cancelled wait takes nothing";
    // Cleared first, so the error seen must come from this second cancel.
    SetLastError(0);
    EXPECT_FALSE(UnregisterWaitEx(w, true));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(RegisteredWait, OnceOnlyTakesASignalledObjectAtRegistrationAndCallsBackOnce)
{
    // The event is created already signalled, so the wait is satisfied at registration time.
    const THandle ev = CreateEvent(false, true);
    const THandle called = CreateEvent(false, false);
    std::atomic<int> calls{0};
    const uint64_t w = RegisterWaitForSingleObject(
        ev,
        [&](bool) {
            ++calls;
            SetEvent(called);
        },
        INFINITE, WT_EXECUTEONLYONCE);
    ASSERT_NE(w, 0u);
    EXPECT_FALSE(IsSet(ev)) << "taken when registered";
    ASSERT_EQ(WaitForSingleObject(called, 5000), WAIT_OBJECT_0);
    SetEvent(ev);
    std::this_thread::sleep_for(20ms);
    // The once-only wait has ended, so this second Set is neither taken nor called back.
    EXPECT_TRUE(IsSet(ev));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(UnregisterWaitEx(w, true));
}

TEST(RegisteredWait, TimeOutCallsBackAsTimedOut)
{
    for (DWORD flags : {WT_EXECUTEDEFAULT, WT_EXECUTEONLYONCE}) {
        const THandle never = CreateEvent(true, false);
        const THandle called = CreateEvent(false, false);
        std::atomic<int> timedOut{0};
        const uint64_t w = RegisterWaitForSingleObject(
            never,
            [&](bool t) {
                EXPECT_TRUE(t);
                ++timedOut;
                SetEvent(called);
            },
            10, flags);
        ASSERT_EQ(WaitForSingleObject(called, 5000), WAIT_OBJECT_0);
        if (flags == WT_EXECUTEDEFAULT)
            ASSERT_EQ(WaitForSingleObject(called, 5000), WAIT_OBJECT_0) << "the time-out starts again";
        EXPECT_TRUE(UnregisterWaitEx(w, true));
        // The count is read after a waiting cancel, so no late call can still change it.
        if (flags == WT_EXECUTEONLYONCE)
            EXPECT_EQ(timedOut.load(), 1);
    }
}

// More registrations than one wait thread watches: every one is served.
TEST(RegisteredWait, ManyRegistrationsAreEachServed)
{
    constexpr int kCount = 200;
    const THandle allCalled = CreateEvent(true, false);
    std::atomic<int> calls{0};
    std::vector<THandle> ev;
    std::vector<uint64_t> w;
    std::vector<std::atomic<int>> perObject(kCount);
    for (int i = 0; i < kCount; ++i) {
        ev.push_back(CreateEvent(false, false));
        w.push_back(RegisterWaitForSingleObject(
            ev.back(),
            [&, i](bool) {
                ++perObject[size_t(i)];
                // Each once-only callback counts its own object, and the 200th call overall opens
                // the manual-reset allCalled.
                if (++calls == kCount)
                    SetEvent(allCalled);
            },
            INFINITE, WT_EXECUTEONLYONCE));
        ASSERT_NE(w.back(), 0u);
    }
    for (const THandle& e : ev)
        SetEvent(e);
    ASSERT_EQ(WaitForSingleObject(allCalled, 10000), WAIT_OBJECT_0);
    for (uint64_t r : w)
        EXPECT_TRUE(UnregisterWaitEx(r, true));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(perObject[size_t(i)].load(), 1) << i;
}

// A cancel that waits returns only after a running callback has ended, so
// what the callback reaches may go then; one that does not wait says the
// callback is still due. From its own callback the cancel does not wait.
TEST(RegisteredWait, WaitingCancelReturnsAfterTheRunningCallback)
{
    const THandle ev = CreateEvent(false, false);
    const THandle started = CreateEvent(true, false);
    const THandle gate = CreateEvent(true, false);
    std::atomic<bool> ended{false};
    const auto slowCallback = [&](bool) {
        SetEvent(started);
        WaitForSingleObject(gate, 5000);
        ended = true;
    };
    for (bool waiting : {true, false}) {
        // started and gate are manual-reset, so each round clears them first.
        ResetEvent(started);
        ResetEvent(gate);
        ended = false;
        const uint64_t w = RegisterWaitForSingleObject(ev, slowCallback, INFINITE, WT_EXECUTEDEFAULT);
        SetEvent(ev);
        ASSERT_EQ(WaitForSingleObject(started, 5000), WAIT_OBJECT_0);
        if (waiting) {
            std::thread opener([&] {
                std::this_thread::sleep_for(30ms);
                SetEvent(gate);
            });
            EXPECT_TRUE(UnregisterWaitEx(w, true));
            EXPECT_TRUE(ended.load());
            opener.join();
        } else {
            SetLastError(0);
            // A non-waiting cancel made while the callback runs returns false with
            // ERROR_IO_PENDING.
            EXPECT_FALSE(UnregisterWait(w));
            EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
            EXPECT_FALSE(ended.load());
            SetEvent(gate);
            // Waits for the callback to finish before the next round reuses the same events and
            // flag.
            while (!ended)
                std::this_thread::sleep_for(1ms);
        }
    }

    std::atomic<int> result{-1};
    const THandle done = CreateEvent(true, false);
    std::atomic<uint64_t> self{0};
    const THandle go = CreateEvent(true, false);
    // go is manual-reset and stays set, so the callback may run more than once; the result == -1
    // check lets only the first run cancel, and self is stored before SetEvent(go), so that run
    // reads the real id.
    self = RegisterWaitForSingleObject(
        go,
        [&](bool) {
            if (result == -1) {
                result = UnregisterWaitEx(self, true) ? 1 : 0;
                SetEvent(done);
            }
        },
        INFINITE, WT_EXECUTEDEFAULT);
    SetEvent(go);
    ASSERT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
    // A waiting cancel made from inside its own callback returns success rather than blocking on
    // that callback.
    EXPECT_EQ(result.load(), 1);
}
