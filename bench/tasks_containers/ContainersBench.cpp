// Operations per second of the framework's hand-over containers with half
// the threads producing and half consuming (1P1C, 4P4C, 8P8C), against
// boost::lockfree of the same capacity and against mutex-based queues; and
// the round trip of a message through a task channel.
#include "tasks/WeftBlockingCollection.h"
#include "tasks/WeftComm.h"
#include "tasks/WeftContainers.h"
#include "tasks/WeftQueue.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>
#include <boost/lockfree/stack.hpp>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Capacity of every bounded container here, given alike to the framework's and Boost's so their
// full cases match; the growing and mutex-based queues have no bound.
constexpr int CCapacity = 1024;

// Waits for the other side without starving it on a small machine.
inline void Pause(int& spins)
{
    // Spins with CpuRelax for the first 63 failed attempts, yields on the 64th and restarts the
    // count at zero, so a waiting thread sometimes gives its core to the other side when threads
    // outnumber cores.
    if (++spins < 64) {
        CpuRelax();
    } else {
        std::this_thread::yield();
        spins = 0;
    }
}

// One shared container per benchmark run, made by thread 0 before the first
// iteration and freed by it after the last.
template <class C>
struct TShared {
    // One static per container type, so each benchmark function has its own slot; every thread of
    // a run reads the pointer that thread 0 set.
    static inline std::unique_ptr<C> Instance;
};

// Make builds the container; Put and Get return false when it is full or empty, and the thread
// then pauses and retries, so one iteration is always one value handed over or taken.
template <class C, class Make, class Put, class Get>
void ProducerConsumer(benchmark::State& state, Make make, Put put, Get get)
{
    if (state.thread_index() == 0)
        TShared<C>::Instance = make();
    // Every thread waits here until thread 0 has made the container.
    for (auto _ : state) {
        C& c = *TShared<C>::Instance;
        int spins = 0;
        // Producers and consumers are not paired: any consumer may take any producer's value, and
        // each thread counts only its own iterations.
        if (state.thread_index() % 2 == 0) {
            uint64_t v = uint64_t(state.iterations());
            while (!put(c, v))
                Pause(spins);
        } else {
            uint64_t v;
            while (!get(c, v))
                Pause(spins);
            // Keeps the taken value live so the compiler cannot drop the take.
            benchmark::DoNotOptimize(v);
        }
    }
    // Items are counted per thread: one put for a producer, one take for a consumer.
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        // Thread 0 leaves last only after every thread finished its loop.
    }
}

// --- Bounded queue -----------------------------------------------------------------------

void BM_WeftBoundedQueue(benchmark::State& state)
{
    // Enqueue and Dequeue take the value's address, so the put lambda passes its copy's address
    // and Dequeue writes straight into the consumer's v.
    ProducerConsumer<TWeftBaseBoundedQueue>(
        state, [] { return std::make_unique<TWeftBaseBoundedQueue>(CCapacity, 8); },
        [](TWeftBaseBoundedQueue& q, uint64_t v) { return q.Enqueue(&v); },
        [](TWeftBaseBoundedQueue& q, uint64_t& v) { return q.Dequeue(&v); });
}

using TBoostBoundedQueue = boost::lockfree::queue<uint64_t, boost::lockfree::fixed_sized<true>>;
void BM_BoostBoundedQueue(benchmark::State& state)
{
    // With fixed_sized<true> Boost allocates its CCapacity nodes up front, and bounded_push
    // returns false once all are in use.
    ProducerConsumer<TBoostBoundedQueue>(
        state, [] { return std::make_unique<TBoostBoundedQueue>(CCapacity); },
        [](TBoostBoundedQueue& q, uint64_t v) { return q.bounded_push(v); },
        [](TBoostBoundedQueue& q, uint64_t& v) { return q.pop(v); });
}

// --- Bounded stack -----------------------------------------------------------------------

void BM_WeftBoundedStack(benchmark::State& state)
{
    // The stacks go through the same harness; only the order in which values leave differs.
    ProducerConsumer<TWeftBaseBoundedStack>(
        state, [] { return std::make_unique<TWeftBaseBoundedStack>(CCapacity, 8); },
        [](TWeftBaseBoundedStack& s, uint64_t v) { return s.Push(&v); },
        [](TWeftBaseBoundedStack& s, uint64_t& v) { return s.Pop(&v); });
}

using TBoostBoundedStack = boost::lockfree::stack<uint64_t, boost::lockfree::fixed_sized<true>>;
void BM_BoostBoundedStack(benchmark::State& state)
{
    ProducerConsumer<TBoostBoundedStack>(
        state, [] { return std::make_unique<TBoostBoundedStack>(CCapacity); },
        [](TBoostBoundedStack& s, uint64_t v) { return s.bounded_push(v); },
        [](TBoostBoundedStack& s, uint64_t& v) { return s.pop(v); });
}

// --- Unbounded queue ----------------------------------------------------------------------

void BM_WeftQueue(benchmark::State& state)
{
    // The unbounded queue stores TWeftValue, so each put wraps the number and each take unwraps it
    // with AsInt64; Enqueue has no full case, so put always reports success.
    ProducerConsumer<TWeftBaseQueue>(
        state, [] { return std::make_unique<TWeftBaseQueue>(); },
        [](TWeftBaseQueue& q, uint64_t v) {
            q.Enqueue(TWeftValue(int64_t(v)));
            return true;
        },
        [](TWeftBaseQueue& q, uint64_t& v) {
            TWeftValue t;
            // An empty queue makes TryDequeue return false, and the consumer pauses and retries
            // instead of blocking.
            if (!q.TryDequeue(t))
                return false;
            v = uint64_t(t.AsInt64());
            return true;
        });
}

using TBoostGrowingQueue = boost::lockfree::queue<uint64_t>;
void BM_BoostGrowingQueue(benchmark::State& state)
{
    // The growing Boost queue starts with 128 nodes and push allocates more when they run out, so
    // like the Weft queue it has no full case.
    ProducerConsumer<TBoostGrowingQueue>(
        state, [] { return std::make_unique<TBoostGrowingQueue>(128); },
        [](TBoostGrowingQueue& q, uint64_t v) { return q.push(v); },
        [](TBoostGrowingQueue& q, uint64_t& v) { return q.pop(v); });
}

// Plain reference: put and take each hold Lock for their whole step, and take reports empty
// instead of waiting.
struct TMutexDeque {
    std::mutex Lock;
    std::deque<TWeftValue> Items;
};
void BM_MutexDeque(benchmark::State& state)
{
    ProducerConsumer<TMutexDeque>(
        state, [] { return std::make_unique<TMutexDeque>(); },
        [](TMutexDeque& q, uint64_t v) {
            std::lock_guard l(q.Lock);
            q.Items.emplace_back(int64_t(v));
            return true;
        },
        [](TMutexDeque& q, uint64_t& v) {
            std::lock_guard l(q.Lock);
            if (q.Items.empty())
                return false;
            v = uint64_t(q.Items.front().AsInt64());
            q.Items.pop_front();
            return true;
        });
}

// --- Blocking collection -------------------------------------------------------------------

struct TBlockingHolder {
    // The collection is made by a factory, so the holder gives ProducerConsumer a type it can
    // build with make_unique.
    PWeftBlockingCollection C = CreateBlockingCollection();
};
void BM_WeftBlockingCollection(benchmark::State& state)
{
    ProducerConsumer<TBlockingHolder>(
        state, [] { return std::make_unique<TBlockingHolder>(); },
        [](TBlockingHolder& h, uint64_t v) {
            h.C->Add(TWeftValue(int64_t(v)));
            return true;
        },
        [](TBlockingHolder& h, uint64_t& v) {
            TWeftValue t;
            // A false Take sends the consumer to Pause and back, as for the other containers.
            if (!h.C->Take(t))
                return false;
            v = uint64_t(t.AsInt64());
            return true;
        });
}

// The consumer sleeps on NotEmpty instead of spinning, so this get lambda never returns false.
struct TCondQueue {
    std::mutex Lock;
    std::condition_variable NotEmpty;
    std::deque<TWeftValue> Items;
};
void BM_MutexCondVarQueue(benchmark::State& state)
{
    ProducerConsumer<TCondQueue>(
        state, [] { return std::make_unique<TCondQueue>(); },
        [](TCondQueue& q, uint64_t v) {
            {
                std::lock_guard l(q.Lock);
                q.Items.emplace_back(int64_t(v));
            }
            // Notifying after the lock is released lets the woken consumer take the lock at once.
            q.NotEmpty.notify_one();
            return true;
        },
        [](TCondQueue& q, uint64_t& v) {
            std::unique_lock l(q.Lock);
            // The predicate covers spurious wake-ups and an item another consumer took first.
            q.NotEmpty.wait(l, [&] { return !q.Items.empty(); });
            v = uint64_t(q.Items.front().AsInt64());
            q.Items.pop_front();
            return true;
        });
}

// --- Message round trip ------------------------------------------------------------------------

void BM_ChannelRoundTrip(benchmark::State& state)
{
    THandle terminated = CreateEvent(true, false);
    // The echo thread's loop ends only when ReceiveWait fails, and setting terminated after the
    // timed loop is the one step before join.
    PWeftTwoWayChannel ch = CreateTwoWayChannel(1000, terminated);
    PWeftCommunicationEndpoint owner = ch->Endpoint1(), task = ch->Endpoint2();
    // Every message received on the task endpoint goes straight back, so one iteration is a send
    // plus a blocking wait for its reply.
    std::thread echo([&] {
        TWeftMessage m;
        while (task->ReceiveWait(m, INFINITE))
            task->Send(m);
    });
    TWeftMessage reply;
    for (auto _ : state) {
        owner->Send(1001, TWeftValue(int32_t(7)));
        owner->ReceiveWait(reply, INFINITE);
    }
    SetEvent(terminated);
    echo.join();
    state.SetItemsProcessed(state.iterations());
}

// Up carries requests to the echo thread and Down carries replies back, standing for the channel's
// two directions.
struct TCondChannel {
    TCondQueue Up, Down;
};
void BM_CondVarRoundTrip(benchmark::State& state)
{
    TCondChannel ch;
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        for (;;) {
            TWeftValue v;
            {
                std::unique_lock l(ch.Up.Lock);
                // Wakes for a new item or for stop; the thread returns only once Up is empty, so a
                // queued item is still echoed.
                ch.Up.NotEmpty.wait(l, [&] { return stop.load() || !ch.Up.Items.empty(); });
                if (ch.Up.Items.empty())
                    return;
                v = std::move(ch.Up.Items.front());
                ch.Up.Items.pop_front();
            }
            {
                std::lock_guard l(ch.Down.Lock);
                ch.Down.Items.push_back(std::move(v));
            }
            ch.Down.NotEmpty.notify_one();
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard l(ch.Up.Lock);
            ch.Up.Items.emplace_back(int32_t(7));
        }
        ch.Up.NotEmpty.notify_one();
        std::unique_lock l(ch.Down.Lock);
        ch.Down.NotEmpty.wait(l, [&] { return !ch.Down.Items.empty(); });
        ch.Down.Items.pop_front();
    }
    {
        // Setting stop under Up.Lock keeps the echo thread from seeing stop false and then missing
        // the notify before it sleeps.
        std::lock_guard l(ch.Up.Lock);
        stop = true;
    }
    ch.Up.NotEmpty.notify_all();
    echo.join();
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Even thread indices produce and odd ones consume, so 2, 8 and 16 threads give 1P1C, 4P4C and
// 8P8C; real time is reported because threads spend time waiting.
#define PRODUCER_CONSUMER(fn) BENCHMARK(fn)->Threads(2)->Threads(8)->Threads(16)->UseRealTime()

PRODUCER_CONSUMER(BM_WeftBoundedQueue);
PRODUCER_CONSUMER(BM_BoostBoundedQueue);
PRODUCER_CONSUMER(BM_WeftBoundedStack);
PRODUCER_CONSUMER(BM_BoostBoundedStack);
PRODUCER_CONSUMER(BM_WeftQueue);
PRODUCER_CONSUMER(BM_BoostGrowingQueue);
PRODUCER_CONSUMER(BM_MutexDeque);
// These two run with 2 and 8 threads only: 1P1C and 4P4C.
BENCHMARK(BM_WeftBlockingCollection)->Threads(2)->Threads(8)->UseRealTime();
BENCHMARK(BM_MutexCondVarQueue)->Threads(2)->Threads(8)->UseRealTime();
// Each round trip runs on one benchmark thread; its partner is the echo thread the function starts
// itself.
BENCHMARK(BM_ChannelRoundTrip)->UseRealTime();
BENCHMARK(BM_CondVarRoundTrip)->UseRealTime();
