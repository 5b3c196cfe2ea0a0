/*
 * Exercises a message-window layer in which a window allocated on a thread receives posted and
 * sent messages through a handler that runs on that thread. TOwnerThread gives a window its own
 * pumping thread. TFailureLog collects exceptions thrown by handlers. SpinEventLoopUntil drives
 * the Qt loop for windows owned by the test's main thread. The tests cover ordering and loss under
 * load, send results and time-outs, handler failures, nested loops, cross-thread sends, freed
 * windows and dead owners, selective pumping, registered message ids and the live window count.
 */
#include "platform/os/MessageWindow.h"
#include "platform/os/Waitable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Two private ids above WM_USER; MSG_FAIL is the one the handlers use to throw or to stall.
constexpr UINT MSG_DATA = WM_USER + 1;
constexpr UINT MSG_FAIL = WM_USER + 2;

// A std::thread that owns one window and pumps its queue until told to stop;
// the handler is the test's.
class TOwnerThread {
public:
    // Blocks until the new thread has allocated its window, so Wnd() is usable as soon as
    // construction returns; the window is allocated inside the new thread so that thread is the
    // one that receives its messages.
    explicit TOwnerThread(TWndMethod handler)
    {
        FThread = std::thread([this, handler = std::move(handler)]() mutable {
            HWND w = AllocateMessageWindow(std::move(handler));
            {
                // FWnd is written under FLock, the same lock the constructor's wait predicate
                // reads it under.
                std::lock_guard lock(FLock);
                FWnd = w;
                FReady.notify_one();
            }
            // Pumps until Stop sets FStop; the window is then freed on the same thread that
            // allocated it.
            RunMessageLoopUntil([this] { return FStop.load(); });
            DeallocateMessageWindow(w);
        });
        std::unique_lock lock(FLock);
        // A nonzero FWnd is the sign that the thread has published its window.
        FReady.wait(lock, [&] { return FWnd != 0; });
    }
    // Joining here keeps the thread from touching members after they are destroyed.
    ~TOwnerThread() { Stop(); }
    void Stop()
    {
        FStop = true;
        // Stop may run twice, once explicitly and once from the destructor; after the first join,
        // joinable() is false, so the second call only sets the flag again.
        if (FThread.joinable())
            FThread.join();
    }
    HWND Wnd() const { return FWnd; }

private:
    std::mutex FLock;
    std::condition_variable FReady;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    HWND FWnd = 0;
};

// Installs a failure reporter for the test's duration.
struct TFailureLog {
    std::mutex Lock;
    std::vector<std::string> Messages;
    TFailureLog()
    {
        // Rethrows the captured exception only to read its message; failures arrive on the
        // window's thread while the test calls Count() on its own, hence the lock.
        SetMessageExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                std::lock_guard lock(Lock);
                Messages.push_back(ex.what());
            }
        });
    }
    // Removes the reporter so a later failure does not write into a destroyed log.
    ~TFailureLog() { SetMessageExceptionHandler(nullptr); }
    size_t Count()
    {
        std::lock_guard lock(Lock);
        return Messages.size();
    }
};

// Spins the main thread's Qt event loop until done() or the time-out.
bool SpinEventLoopUntil(const std::function<bool()>& done, int ms = 5000)
{
    // Returns false once more than ms milliseconds pass without done() becoming true; each round
    // lets Qt process events, which is how windows owned by this thread get their messages.
    const uint64_t start = OsMonotonicMs();
    while (!done()) {
        if (OsMonotonicMs() - start > uint64_t(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

}  // namespace

TEST(MessageWindow, PostsFromEightThreadsArriveInPerSenderOrderAndNoneIsLost)
{
    constexpr int kPerSender = 125000;  // 1,000,000 in all
    constexpr int kSenders = 8;
    std::vector<int> next(kSenders, 0);
    std::atomic<int> received{0};
    std::atomic<int> outOfOrder{0};
    // The handler runs only on the owner thread, so next needs no lock; each sender posts LParam
    // 0, 1, 2 and so on in order, so any gap or repeat for a sender counts as out of order.
    TOwnerThread owner([&](TMessage& m) {
        if (m.Msg != MSG_DATA)
            return;
        const int sender = int(m.WParam);
        if (int(m.LParam) != next[sender])
            ++outOfOrder;
        next[sender] = int(m.LParam) + 1;
        // Release pairs with the acquire in the wait loop below.
        received.fetch_add(1, std::memory_order_release);
    });
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            // ASSERT_TRUE inside a lambda returns only from that lambda, so a failed post ends
            // that sender early and the count check below catches the shortfall.
            for (int i = 0; i < kPerSender; ++i)
                ASSERT_TRUE(PostMessage(owner.Wnd(), MSG_DATA, WPARAM(s), LPARAM(i)));
        });
    for (auto& t : senders)
        t.join();
    const uint64_t start = OsMonotonicMs();
    // Every post has returned by now, but messages may still be queued, so this waits up to 60 s
    // for all deliveries.
    while (received.load(std::memory_order_acquire) < kSenders * kPerSender && OsMonotonicMs() - start < 60000)
        std::this_thread::sleep_for(1ms);
    // Stop joins the owner thread, so next[] is read only after all of its writes.
    owner.Stop();
    EXPECT_EQ(received.load(), kSenders * kPerSender);
    EXPECT_EQ(outOfOrder.load(), 0);
    for (int s = 0; s < kSenders; ++s)
        EXPECT_EQ(next[s], kPerSender) << s;
}

TEST(MessageWindow, SendReturnsTheHandlersResultFromTheOwnerThread)
{
    std::atomic<DWORD> handlerThread{0};
    TOwnerThread owner([&](TMessage& m) {
        handlerThread = GetCurrentThreadId();
        // For WParam 20 and LParam 2 this gives 20*2+2 = 42; for 1 and 1 it gives 3.
        m.Result = LRESULT(m.WParam * 2 + m.LParam);
    });
    LRESULT r = 0;
    EXPECT_TRUE(SendMessageTimeout(owner.Wnd(), MSG_DATA, 20, 2, 3000, &r));
    EXPECT_EQ(r, 42);
    EXPECT_EQ(SendMessage(owner.Wnd(), MSG_DATA, 1, 1), 3);
    // Both sends must have run the handler on the window's owner, not on the sending thread.
    EXPECT_EQ(handlerThread.load(), MessageWindowThreadId(owner.Wnd()));
    EXPECT_NE(handlerThread.load(), GetCurrentThreadId());
}

TEST(MessageWindow, SendToABusyThreadReturnsOnTimeAndTheHandlerStillRuns)
{
    std::atomic<int> handled{0};
    std::atomic<bool> busy{false};
    TOwnerThread owner([&](TMessage& m) {
        // Here MSG_FAIL sleeps 600 ms instead of throwing.
        if (m.Msg == MSG_FAIL) {  // keeps the owner busy
            busy = true;
            std::this_thread::sleep_for(600ms);
        } else {
            ++handled;
        }
    });
    ASSERT_TRUE(PostMessage(owner.Wnd(), MSG_FAIL));
    // the owner at the posted message, so the send below waits behind it
    const uint64_t posted = OsMonotonicMs();
    while (!busy.load() && OsMonotonicMs() - posted < 5000)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(busy.load());
    const uint64_t start = OsMonotonicMs();
    LRESULT r = 7;
    // The owner is stuck in the 600 ms handler, so the 150 ms send must give up: it returns false
    // with ERROR_TIMEOUT, takes at least 150 ms but well under the stall, and leaves r at its
    // sentinel 7.
    EXPECT_FALSE(SendMessageTimeout(owner.Wnd(), MSG_DATA, 0, 0, 150, &r));
    const uint64_t took = OsMonotonicMs() - start;
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_GE(took, 150u);
    EXPECT_LT(took, 450u);
    EXPECT_EQ(r, 7);
    const uint64_t wait = OsMonotonicMs();
    // The abandoned send is still delivered once the owner is free, so handled reaches 1.
    while (handled.load() == 0 && OsMonotonicMs() - wait < 5000)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(handled.load(), 1);
}

TEST(MessageWindow, AFailingHandlerIsReportedAndTheLoopGoesOn)
{
    TFailureLog log;
    std::atomic<int> handled{0};
    TOwnerThread owner([&](TMessage& m) {
        if (m.Msg == MSG_FAIL) {
            // The result is set before throwing, and the sender below still gets 5 back.
            m.Result = 5;
            throw std::runtime_error("handler failed");
        }
        ++handled;
    });
    ASSERT_TRUE(PostMessage(owner.Wnd(), MSG_FAIL));
    ASSERT_TRUE(PostMessage(owner.Wnd(), MSG_DATA));
    LRESULT r = 0;
    EXPECT_TRUE(SendMessageTimeout(owner.Wnd(), MSG_FAIL, 0, 0, 3000, &r));
    EXPECT_EQ(r, 5);
    EXPECT_TRUE(SendMessageTimeout(owner.Wnd(), MSG_DATA, 0, 0, 3000, &r));
    // Sent messages go before posted ones; wait for the posted pair too.
    const uint64_t start = OsMonotonicMs();
    // handled counts the sent and the posted MSG_DATA; the log counts the sent and the posted
    // MSG_FAIL, so each must reach 2.
    while ((handled.load() < 2 || log.Count() < 2) && OsMonotonicMs() - start < 5000)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(handled.load(), 2);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages[0], "handler failed");
}

TEST(MessageWindow, MainThreadQueueIsPumpedByTheEventLoop)
{
    TFailureLog log;
    std::vector<int> got;
    DWORD ranOn = 0;
    // Allocated on the test's main thread, so only the event processing in SpinEventLoopUntil
    // delivers to it.
    HWND wnd = AllocateMessageWindow([&](TMessage& m) {
        ranOn = GetCurrentThreadId();
        if (m.Msg == MSG_FAIL)
            throw std::runtime_error("main thread handler failed");
        got.push_back(int(m.LParam));
        m.Result = 1;
    });
    std::atomic<bool> sendOk{false};
    std::thread t([&] {
        for (int i = 0; i < 100; ++i)
            PostMessage(wnd, i == 50 ? MSG_FAIL : MSG_DATA, 0, i);
        LRESULT r = 0;
        // LParam 1000 marks the sent message so it can be told apart from the posted values 0 to
        // 99.
        sendOk = SendMessageTimeout(wnd, MSG_DATA, 0, 1000, 3000, &r) && r == 1;
    });
    // 99 posted data messages and the sent one (which may overtake posted
    // ones: sent messages are delivered first).
    EXPECT_TRUE(SpinEventLoopUntil([&] { return got.size() == 100; }));
    t.join();
    // Freed only after the sender thread has joined, so no send is in flight.
    DeallocateMessageWindow(wnd);
    EXPECT_TRUE(sendOk.load());
    EXPECT_EQ(ranOn, GetCurrentThreadId());
    EXPECT_EQ(log.Count(), 1u);
    // Drops the sent 1000 and checks that the posted values kept their order: 0 to 49, then 51 to
    // 99.
    std::vector<int> posted;
    for (int v : got)
        if (v != 1000)
            posted.push_back(v);
    ASSERT_EQ(posted.size(), 99u);
    for (int i = 0, k = 0; i < 100; ++i) {
        if (i != 50) {
            EXPECT_EQ(posted[size_t(k++)], i);
        }
    }
}

TEST(MessageWindow, MessagesKeepComingInsideAModalLoopOfAHandler)
{
    std::vector<int> order;
    std::atomic<HWND> wndForThread{0};
    // Also on the main thread, so messages reach the handler only while an event loop runs: either
    // the outer spin or the nested loop below.
    HWND wnd = AllocateMessageWindow([&](TMessage& m) {
        order.push_back(int(m.LParam));
        if (m.LParam == 0) {
            // A handler that opens a dialog: a nested event loop that ends
            // when the next message has come through.
            QEventLoop loop;
            QTimer poll;
            // Checks every 5 ms whether the second message has been handled inside this nested
            // loop; the single-shot caps the loop at 5 s if that message never arrives.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (order.size() >= 2)
                    loop.quit();
            });
            poll.start(5);
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    });
    wndForThread = wnd;
    std::thread t([&] {
        PostMessage(wndForThread, MSG_DATA, 0, 0);
        // The delay lets the first handler enter its nested loop before the send arrives.
        std::this_thread::sleep_for(30ms);
        LRESULT r;
        SendMessageTimeout(wndForThread, MSG_DATA, 0, 1, 3000, &r);
    });
    EXPECT_TRUE(SpinEventLoopUntil([&] { return order.size() == 2; }));
    t.join();
    DeallocateMessageWindow(wnd);
    // Seeing 1 recorded after 0 shows the send was served while the first handler was still inside
    // loop.exec().
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST(MessageWindow, ThreadsSendingToEachOtherDoNotDeadlock)
{
    std::atomic<HWND> second{0};
    // a answers LParam+1 and b forwards to a and scales the answer by ten, so for i = 3 the caller
    // gets (3+1)*10 = 40.
    TOwnerThread a([&](TMessage& m) { m.Result = m.LParam + 1; });
    TOwnerThread b([&](TMessage& m) {
        // While b's handler waits for a, a's answer comes; meanwhile a
        // sends to b: b must serve it inside its own wait.
        LRESULT r = 0;
        // b's thread blocks in this send while the caller is blocked sending to b; on failure or
        // time-out b answers -1, which the caller's check rejects.
        if (m.Msg == MSG_DATA && SendMessageTimeout(a.Wnd(), MSG_DATA, 0, m.LParam, 3000, &r))
            m.Result = r * 10;
        else
            m.Result = -1;
    });
    std::thread caller([&] {
        for (int i = 0; i < 200; ++i) {
            LRESULT r = 0;
            ASSERT_TRUE(SendMessageTimeout(b.Wnd(), MSG_DATA, 0, i, 3000, &r));
            ASSERT_EQ(r, (i + 1) * 10);
        }
    });
    caller.join();
    (void)second;
}

TEST(MessageWindow, AFreedWindowRefusesPostsAndFailsWaitingSenders)
{
    std::atomic<HWND> wnd{0};
    std::atomic<bool> release{false};
    // Manual-reset and unsignalled, it holds the owner without pumping until the sender is
    // waiting.
    THandle busy = CreateEvent(true, false);
    std::thread owner([&] {
        HWND w = AllocateMessageWindow([&](TMessage&) {});
        wnd = w;
        WaitForSingleObject(busy, INFINITE);  // not pumping
        DeallocateMessageWindow(w);
        // The owner stays alive after freeing the window, so the sender's failure comes from the
        // deallocation itself, not from the thread ending.
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    while (wnd.load() == 0)
        std::this_thread::sleep_for(1ms);
    std::atomic<bool> sendResult{true};
    std::atomic<uint64_t> sendTook{0};
    std::thread sender([&] {
        const uint64_t start = OsMonotonicMs();
        sendResult = SendMessageTimeout(wnd, MSG_DATA, 0, 0, 10000);
        sendTook = OsMonotonicMs() - start;
    });
    // Gives the sender time to block in its send before the owner frees the window.
    std::this_thread::sleep_for(50ms);
    SetEvent(busy);
    sender.join();
    EXPECT_FALSE(sendResult.load());
    // The 10 s send must fail promptly once the window is freed, not wait out its time-out.
    EXPECT_LT(sendTook.load(), 5000u);
    EXPECT_FALSE(PostMessage(wnd, MSG_DATA));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(IsMessageWindow(wnd));
    release = true;
    owner.join();
}

TEST(MessageWindow, WindowsOfAnEndedThreadAreGone)
{
    HWND wnd = 0;
    // The thread ends without freeing its window; the handle stays nonzero but no longer names a
    // window.
    std::thread([&] { wnd = AllocateMessageWindow([](TMessage&) {}); }).join();
    EXPECT_NE(wnd, 0u);
    EXPECT_FALSE(IsMessageWindow(wnd));
    EXPECT_FALSE(PostMessage(wnd, MSG_DATA));
}

TEST(MessageWindow, ASenderLearnsAtOnceWhenTheOwnerThreadEnds)
{
    std::atomic<HWND> wnd{0};
    THandle quit = CreateEvent(true, false);
    std::thread owner([&] {
        wnd = AllocateMessageWindow([](TMessage& m) { m.Result = 1; });
        WaitForSingleObject(quit, INFINITE);  // ends without pumping
    });
    while (wnd.load() == 0)
        std::this_thread::sleep_for(1ms);
    std::atomic<bool> sent{true};
    // With an INFINITE time-out, only the end of the owner thread can release this sender.
    std::thread sender([&] { sent = SendMessageTimeout(wnd, MSG_DATA, 0, 0, INFINITE); });
    std::this_thread::sleep_for(30ms);
    SetEvent(quit);
    owner.join();
    sender.join();  // returns although the time-out is INFINITE
    EXPECT_FALSE(sent.load());
}

TEST(MessageWindow, AHandlerMayFreeItsOwnWindow)
{
    HWND wnd = 0;
    int calls = 0;
    std::thread([&] {
        wnd = AllocateMessageWindow([&](TMessage&) {
            ++calls;
            // Freeing the window from its own handler must drop the second queued post, so calls
            // stays 1.
            DeallocateMessageWindow(wnd);
        });
        PostMessage(wnd, MSG_DATA);
        PostMessage(wnd, MSG_DATA);
        ProcessMessages();
    }).join();
    EXPECT_EQ(calls, 1);
}

TEST(MessageWindow, MessageAwareWaitSeesInputThatWasAlreadyWaiting)
{
    std::thread([] {
        int calls = 0;
        HWND w = AllocateMessageWindow([&](TMessage&) { ++calls; });
        THandle never = CreateEvent(true, false);
        PostMessage(w, MSG_DATA);
        // The message came before the wait began; the wait must still see it.
        EXPECT_EQ(MsgWaitForMultipleObjects(std::span<const THandle>(&never, 1), false, 1000), WAIT_OBJECT_0 + 1);
        // Message input is reported at the position just after the one handle, and a zero time-out
        // reports it again, so the wait does not consume it.
        EXPECT_EQ(MsgWaitForMultipleObjects(std::span<const THandle>(&never, 1), false, 0), WAIT_OBJECT_0 + 1);
        // ProcessMessages returns how many messages it handled, here the single post; once the
        // queue is drained, the next wait times out.
        EXPECT_EQ(ProcessMessages(), 1);
        EXPECT_EQ(MsgWaitForMultipleObjects(std::span<const THandle>(&never, 1), false, 10), WAIT_TIMEOUT);
        EXPECT_EQ(calls, 1);
        DeallocateMessageWindow(w);
    }).join();
}

TEST(MessageWindow, OneWindowsMessagesCanBePumpedAlone)
{
    std::thread([] {
        std::vector<int> a, b;
        HWND wa = AllocateMessageWindow([&](TMessage& m) { a.push_back(int(m.LParam)); });
        HWND wb = AllocateMessageWindow([&](TMessage& m) { b.push_back(int(m.LParam)); });
        for (int i = 0; i < 3; ++i) {
            PostMessage(wa, MSG_DATA, 0, i);
            PostMessage(wb, MSG_DATA, 0, i);
        }
        // Pumps only wb's three messages and leaves wa's three queued for the general
        // ProcessMessages call.
        EXPECT_EQ(ProcessWindowMessages(wb), 3);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(b, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(ProcessMessages(), 3);
        EXPECT_EQ(a, (std::vector<int>{0, 1, 2}));
        DeallocateMessageWindow(wa);
        DeallocateMessageWindow(wb);
    }).join();
}

TEST(MessageWindow, RegisteredIdsAreStablePerNameAndIgnoreCase)
{
    const UINT a = RegisterWindowMessage(QStringLiteral("Test.Registered.A"));
    const UINT b = RegisterWindowMessage(QStringLiteral("Test.Registered.B"));
    // Registered ids must fall between 0xC000 and 0xFFFF; names compare without regard to case, an
    // empty name yields 0, and another thread gets the same id for the same name.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("test.registered.a")), a);
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    UINT fromThread = 0;
    std::thread([&] { fromThread = RegisterWindowMessage(QStringLiteral("TEST.REGISTERED.B")); }).join();
    EXPECT_EQ(fromThread, b);
}

TEST(MessageWindow, WindowCountFollowsAllocations)
{
    const int before = MessageWindowCount();
    HWND a = AllocateMessageWindow([](TMessage&) {});
    HWND b = AllocateMessageWindow([](TMessage&) {});
    EXPECT_EQ(MessageWindowCount(), before + 2);
    DeallocateMessageWindow(a);
    EXPECT_EQ(MessageWindowCount(), before + 1);
    DeallocateMessageWindow(b);
    // Freeing handle 0 is accepted and leaves the count unchanged.
    DeallocateMessageWindow(0);
    EXPECT_EQ(MessageWindowCount(), before);
}
