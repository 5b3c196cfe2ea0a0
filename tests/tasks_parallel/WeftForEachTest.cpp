// The parallel ForEach loop on the shared pool: aggregates, ordered and
// unordered output, state, sources, cancellation and failing bodies.

#include "ParallelTestSupport.h"

#include "tasks/WeftForEach.h"

#include <QSet>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

class WeftForEach : public ParallelTest {};

// Zero-timeout takes return what the collection holds right now, stopping at the first failed
// take. It is called only after a loop has finished.
std::vector<int64_t> Drain(const PWeftBlockingCollection& c)
{
    std::vector<int64_t> out;
    TWeftValue v;
    while (c->TryTake(v, 0))
        out.push_back(v.AsInt64());
    return out;
}

// Each body copies its item into the result and AggregateSum folds the results. Whatever the split
// among 1 to 16 workers, the total must be 100 * 101 / 2 = 5050.
TEST_F(WeftForEach, AggregateSumIsTheSameForAnyNumberOfWorkers)
{
    for (int workers = 1; workers <= 16; ++workers) {
        const TWeftValue sum = ParallelForEach(1, 100)
                                   ->NumTasks(workers)
                                   ->AggregateSum()
                                   ->Execute([](const TWeftValue& v, TWeftValue& r) { r = v; });
        EXPECT_EQ(sum.AsInt64(), 5050) << workers << " workers";
    }
}

// The builder calls themselves succeed; Execute is what rejects an aggregate combined with NoWait.
TEST_F(WeftForEach, AggregateWithNoWaitIsRefused)
{
    auto loop = ParallelForEach(1, 10)->NoWait()->AggregateSum();
    EXPECT_THROW(loop->Execute([](const TWeftValue& v, TWeftValue& r) { r = v; }), EAssertionFailed);
}

// Every multiple of 3 yields, so workers finish out of order. The output must still be 1..1000 in
// order and already completed by the loop, since the test never calls CompleteAdding itself.
TEST_F(WeftForEach, OrderedIntoKeepsTheSourceOrderAndCompletesTheCollection)
{
    for (int workers : {2, 4, 8}) {
        auto output = CreateBlockingCollection();
        ParallelForEach(1, 1000)
            ->NumTasks(workers)
            ->PreserveOrder()
            ->Into(output)
            ->Execute([](const TWeftValue& v, TWeftValue& r) {
                if (v.AsInt64() % 3 == 0)
                    std::this_thread::yield();
                r = v;
            });
        EXPECT_TRUE(output->IsCompleted());
        const std::vector<int64_t> got = Drain(output);
        ASSERT_EQ(got.size(), 1000u) << workers;
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(got[size_t(i)], i + 1) << workers << " workers, position " << i;
    }
}

// Only even items set a result, so 500 values arrive: item 2k gives 20k, from 20 up to 10000. They
// are sorted because the order is not kept.
TEST_F(WeftForEach, UnorderedIntoDeliversAllNonEmptyResults)
{
    auto output = CreateBlockingCollection();
    ParallelForEach(1, 1000)->NumTasks(4)->Into(output)->Execute([](const TWeftValue& v, TWeftValue& r) {
        if (v.AsInt64() % 2 == 0)
            r = TWeftValue(v.AsInt64() * 10);  // odd items leave the result empty
    });
    std::vector<int64_t> got = Drain(output);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), 500u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], int64_t(i + 1) * 20);
}

// Each worker's state starts at 0, sums its own items and is added into total under the lock by
// Finalize. Four finalizations and a total of 10000 * 10001 / 2 = 50005000 show that each worker
// finished once and no item was lost.
TEST_F(WeftForEach, StateLoopInitializesAndFinalizesEveryWorker)
{
    std::mutex lock;
    int64_t total = 0;
    int finalized = 0;
    ParallelForEach(1, 10000)
        ->NumTasks(4)
        ->Initialize([](TWeftValue& state) { state = TWeftValue(int64_t(0)); })
        ->Finalize([&](const TWeftValue& state) {
            std::lock_guard g(lock);
            total += state.AsInt64();
            ++finalized;
        })
        ->Execute([](const TWeftValue& v, TWeftValue& state) { state = TWeftValue(state.AsInt64() + v.AsInt64()); });
    EXPECT_EQ(total, int64_t(10000) * 10001 / 2);
    EXPECT_EQ(finalized, 4);
}

TEST_F(WeftForEach, SourcesCollectionEnumeratorAndRange)
{
    auto collection = CreateBlockingCollection();
    for (int i = 1; i <= 500; ++i)
        collection->Add(TWeftValue(int32_t(i)));
    collection->CompleteAdding();
    // Items 1..500 sum to 125250.
    EXPECT_EQ(ParallelForEach(collection)
                  ->AggregateSum()
                  ->Execute([](const TWeftValue& v, TWeftValue& r) { r = v; })
                  .AsInt64(),
              125250);

    int next = 0;
    // The delegate yields 1..300 by counting next up, which sums to 300 * 301 / 2 = 45150.
    EXPECT_EQ(ParallelForEach(TEnumeratorDelegate([&next](TWeftValue& v) {
                  if (next >= 300)
                      return false;
                  v = TWeftValue(int32_t(++next));
                  return true;
              }))
                  ->AggregateSum()
                  ->Execute([](const TWeftValue& v, TWeftValue& r) { r = v; })
                  .AsInt64(),
              45150);

    const std::vector<int> items{5, 6, 7, 8};
    std::atomic<int> sum{0};
    // A typed int body over 5, 6, 7 and 8 adds up to 26.
    ParallelForEachOf(items)->Execute(WeftTyped<int>([&](int v) { sum += v; }));
    EXPECT_EQ(sum.load(), 26);

    auto output = CreateBlockingCollection();
    // Three string items on three workers, each doubled; order preservation keeps aa, bb, cc in
    // place.
    ParallelForEachOf(std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        ->PreserveOrder()
        ->NumTasks(3)
        ->Into(output)
        ->Execute([](const TWeftValue& v, TWeftValue& r) { r = TWeftValue(v.AsString() + v.AsString()); });
    QStringList got;
    TWeftValue v;
    while (output->TryTake(v, 0))
        got << v.AsString();
    EXPECT_EQ(got, QStringList({"aa", "bb", "cc"}));
}

// A typed loop hands the body each item in the kind of its type, and a typed
// body reads the kinds other sources give for its type.
TEST_F(WeftForEach, TypedItemsTravelInTheKindsOfTheirTypes)
{
    std::mutex lock;
    QStringList logs;
    // Bodies may run on several workers, so the log list is locked around each append.
    const auto logItem = [&](const TWeftValue& v) {
        std::lock_guard<std::mutex> guard(lock);
        logs << v.LogValue();
    };
    ParallelForEachOf(std::vector<std::string>{"a"})->Execute(logItem);
    ParallelForEachOf(std::vector<std::u16string>{u"w"})->Execute(logItem);
    ParallelForEachOf(std::vector<double>{2.0})->Execute(logItem);
    ParallelForEachOf(std::vector<QVariant>{QVariant(QStringLiteral("v"))})->Execute(logItem);
    ParallelForEachOf(std::vector<std::vector<int>>{{1, 2}})->Execute(logItem);
    ParallelForEachOf(std::vector<QChar>{QChar(u'q')})->Execute(logItem);
    // Narrow, wide and QChar items all arrive with the [S] tag. The double, the QVariant and the
    // two-int vector each carry their own tag.
    EXPECT_EQ(logs, QStringList({"[S]a", "[S]w", "[X]2", "[V]v", "[A]2", "[S]q"}));

    // Items another source produced: ANSI, wide and plain strings, variants.
    const auto source = [](std::initializer_list<TWeftValue> items) {
        auto c = CreateBlockingCollection();
        for (const TWeftValue& v : items)
            c->Add(v);
        c->CompleteAdding();
        return c;
    };
    std::vector<std::string> narrow;
    // A single task means the unlocked vector is filled in collection order. A std::string body
    // reads the u16string and QString items too.
    ParallelForEach(source({std::string("n"), std::u16string(u"w"), QStringLiteral("s")}))
        ->NumTasks(1)
        ->Execute(WeftTyped<std::string>([&](std::string v) { narrow.push_back(v); }));
    EXPECT_EQ(narrow, (std::vector<std::string>{"n", "w", "s"}));
    std::vector<std::u16string> wide;
    ParallelForEach(source({std::u16string(u"w"), std::string("n")}))
        ->NumTasks(1)
        ->Execute(WeftTyped<std::u16string>([&](std::u16string v) { wide.push_back(v); }));
    EXPECT_EQ(wide, (std::vector<std::u16string>{u"w", u"n"}));
    std::vector<QVariant> variants;
    ParallelForEach(source({QVariant(7)}))
        ->NumTasks(1)
        ->Execute(WeftTyped<QVariant>([&](QVariant v) { variants.push_back(v); }));
    EXPECT_EQ(variants, (std::vector<QVariant>{QVariant(7)}));
}

// The canceller signals once 1000 bodies have run. At 10 µs per body the full range would take
// about 1e8 * 10 µs / 4 = 250 s on four workers, so the 5 s bound and the 1000000-body bound show
// the signal stopped the loop.
TEST_F(WeftForEach, CancellationStopsTheWorkersPromptly)
{
    auto token = CreateWeftCancellationToken();
    std::atomic<int64_t> done{0};
    std::thread canceller([&] {
        while (done.load() < 1000)
            std::this_thread::yield();
        token->Signal();
    });
    const auto start = std::chrono::steady_clock::now();
    ParallelForEach(1, 100000000)->NumTasks(4)->CancelWith(token)->Execute([&](const TWeftValue&) {
        ++done;
        std::this_thread::sleep_for(std::chrono::microseconds(10));
    });
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(done.load(), 1000000);
}

// Item 500 throws, and Execute rethrows on the caller with the body's message.
TEST_F(WeftForEach, AnExceptionInABodyEndsTheLoopAndReachesTheCaller)
{
    std::atomic<int> ran{0};
    try {
        ParallelForEach(1, 1000)->NumTasks(4)->Execute([&](const TWeftValue& v) {
            ++ran;
            if (v.AsInt64() == 500)
                throw Exception(QStringLiteral("body failed at 500"));
        });
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("body failed at 500"));
    }
    EXPECT_GE(ran.load(), 500);

    // Every worker failing still ends the loop, also an ordered one.
    auto output = CreateBlockingCollection();
    // Every body throws in an ordered Into loop. Execute still throws, and the loop completes the
    // output collection on its way out.
    EXPECT_THROW(ParallelForEach(1, 1000)
                     ->NumTasks(4)
                     ->PreserveOrder()
                     ->Into(output)
                     ->Execute([](const TWeftValue&, TWeftValue&) { throw Exception(QStringLiteral("always")); }),
                 Exception);
    EXPECT_TRUE(output->IsCompleted());
}

// NoWait lets Execute return while the bodies spin on release. The exception from item 3 is then
// kept on the loop rather than thrown.
TEST_F(WeftForEach, NoWaitReportsThroughWaitForAndTheStopHandlerRunsOnTheOwner)
{
    const DWORD owner = GetThreadId();
    std::atomic<bool> release{false};
    std::atomic<DWORD> stopThread{0};
    {
        auto loop = ParallelForEach(1, 8)
                        ->NumTasks(2)
                        ->NoWait()
                        ->OnStopInvoke([&] { stopThread = GetThreadId(); });
        loop->Execute([&](const TWeftValue& v) {
            while (!release.load())
                std::this_thread::yield();
            if (v.AsInt64() == 3)
                throw Exception(QStringLiteral("three"));
        });
        // No body can finish before release, so a zero wait reports the loop as still running.
        EXPECT_FALSE(loop->WaitFor(0));
        release = true;
        EXPECT_TRUE(loop->WaitFor(10000));
        ASSERT_TRUE(loop->FatalException() != nullptr);
        // The stop handler is delivered to the owner thread; pumping lets it run there.
        EXPECT_TRUE(PumpUntil([&] { return stopThread.load() != 0; }));
    }
    // Checked after the inner block has let go of the loop.
    EXPECT_EQ(stopThread.load(), owner);

    DWORD waitingStop = 0;
    // Without NoWait the stop handler has already run on the owner by the time Execute returns, so
    // a plain DWORD is enough.
    ParallelForEach(1, 8)->OnStopInvoke([&] { waitingStop = GetThreadId(); })->Execute([](const TWeftValue&) {});
    EXPECT_EQ(waitingStop, owner);
}

TEST_F(WeftForEach, WorkerCountsAndTaskHooks)
{
    const int cpus = WeftProcessorCount();
    struct Case {
        int numTasks;  // 0: not set
        bool preserveOrder;
        int expected;
    };
    // An unset NumTasks gives the processor count, or one fewer with PreserveOrder but never below
    // 1, so 8 CPUs give 7 ordered workers. Explicit counts are taken as given.
    for (const Case& c : {Case{0, false, cpus}, Case{0, true, std::max(1, cpus - 1)}, Case{8, true, 8},
                          Case{3, false, 3}}) {
        std::mutex lock;
        QSet<int64_t> tasks;
        std::atomic<int> controls{0};
        auto loop = ParallelForEach(1, 10000);
        if (c.numTasks)
            loop->NumTasks(c.numTasks);
        if (c.preserveOrder)
            loop->PreserveOrder();
        std::atomic<int> created{0};
        // Each form once; both forms together.
        loop->OnTaskCreate(TWeftTaskControlCreateDelegate([&](const PWeftTaskControl&) { ++controls; }));
        loop->OnTaskCreate(TWeftTaskDelegate([&](const PWeftTask&) { ++created; }));
        // Each hook form may be registered once; a second registration of either form throws.
        EXPECT_THROW(loop->OnTaskCreate(TWeftTaskDelegate([](const PWeftTask&) {})), EAssertionFailed);
        EXPECT_THROW(loop->OnTaskCreate(TWeftTaskControlCreateDelegate([](const PWeftTaskControl&) {})),
                     EAssertionFailed);
        loop->Execute([&](const PWeftTask& task, const TWeftValue&) {
            std::lock_guard g(lock);
            tasks.insert(task->UniqueID());
        });
        EXPECT_EQ(controls.load(), c.expected);
        EXPECT_EQ(created.load(), c.expected);
        // A worker that got no items never enters the body, so distinct task ids are at most the
        // worker count.
        EXPECT_LE(tasks.size(), c.expected);
    }
    // NumTasks(0) is refused.
    EXPECT_THROW(ParallelForEach(1, 2)->NumTasks(0), EAssertionFailed);
}

// Messages of the workers reach the owner through all three handler forms:
// a dispatcher object sees every one, the id handlers theirs.
TEST_F(WeftForEach, WorkerMessagesReachDispatcherMethodAndFunctionHandlers)
{
    // Records the id of every message sent to the loop.
    struct TDispatcher : IWeftMessageDispatcher {
        void DispatchMessage(TWeftMessage& msg) override { Seen.push_back(msg.MsgID); }
        std::vector<int> Seen;
    };
    struct TOwner {
        // Bound as a member handler through TWeftTaskMessageEvent::Of for id 7.
        void OnSeven(const PWeftTaskControl&, TWeftMessage& msg) { Sevens.push_back(msg.MsgData.AsInteger()); }
        std::vector<int> Sevens;
    };
    auto dispatcher = std::make_shared<TDispatcher>();
    TOwner owner;
    std::vector<int> eights;
    ParallelForEach(1, 6)
        ->NumTasks(2)
        ->OnMessage(dispatcher)
        ->OnMessage(7, TWeftTaskMessageEvent::Of<&TOwner::OnSeven>(&owner))
        ->OnMessage(8, [&](const PWeftTaskControl&, TWeftMessage& msg) { eights.push_back(msg.MsgData.AsInteger()); })
        ->Execute([](const PWeftTask& task, const TWeftValue& value) {
            const int i = value.AsInteger();
            // Odd items send id 7 and even items id 8, each with the item as data. The dispatcher
            // therefore expects all six messages, OnSeven gets 1, 3, 5 and the lambda gets 2, 4,
            // 6.
            task->Comm()->Send(uint16_t(i % 2 ? 7 : 8), TWeftValue(int32_t(i)));
        });
    // Messages reach the owner later, so the test pumps until all have arrived. The lists are
    // sorted because the arrival order from two workers is not fixed.
    EXPECT_TRUE(PumpUntil([&] { return dispatcher->Seen.size() == 6 && owner.Sevens.size() + eights.size() == 6; }));
    std::sort(owner.Sevens.begin(), owner.Sevens.end());
    std::sort(eights.begin(), eights.end());
    EXPECT_EQ(owner.Sevens, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(eights, (std::vector<int>{2, 4, 6}));
}

}  // namespace

namespace {

// The typed integer path, the value path with an inline body and the value
// path with a delegate each see every item exactly once, for any step, and
// their sums agree (items whose body leaves the result empty count nothing).
TEST_F(WeftForEach, TypedIntegerPathCoversEveryItemOnce)
{
    struct Case {
        int32_t Low, High, Step;
        int Workers;
    };
    // The cases cover a plain range, an odd step 7 from a negative start, a descending range by
    // -3, a single item and an empty range.
    for (const Case c : {Case{1, 10000, 1, 4}, Case{-50, 9000, 7, 3}, Case{5000, -5000, -3, 8}, Case{3, 3, 1, 2},
                         Case{10, 1, 1, 4}}) {
        // Slot i + 10000 covers -10000..10000, which holds every item of every case (lowest -5000,
        // highest 10000).
        std::vector<std::atomic<int>> seen(20001);
        auto loop = [&] { return ParallelForEach(c.Low, c.High, c.Step)->NumTasks(c.Workers); };
        auto mark = [&](int64_t i) { ++seen[size_t(i + 10000)]; };
        // Checks each expected item was marked exactly once and resets its slot with exchange. It
        // then checks no other slot was touched, leaving seen clean for the next form.
        const std::function<void(const char*)> everyItemOnce = [&](const char* form) {
            for (int64_t i = c.Low; c.Step > 0 ? i <= c.High : i >= c.High; i += c.Step)
                ASSERT_EQ(seen[size_t(i + 10000)].exchange(0), 1) << form << " item " << i;
            for (const auto& s : seen)
                ASSERT_EQ(s.load(), 0) << form;
        };
        loop()->ExecuteInt(mark);
        everyItemOnce("typed");
        loop()->Execute([&](const TWeftValue& v) { mark(v.AsInt64()); });
        everyItemOnce("inline");
        loop()->Execute(TWeftIteratorDelegate([&](const TWeftValue& v) { mark(v.AsInt64()); }));
        everyItemOnce("delegate");

        // Evens include negative ones, since -50 % 2 == 0 in C++ while -3 % 2 == -1. For 3..3,
        // expected is 6 and expectedEven 0; the empty case gives 0 for both.
        int64_t expected = 0, expectedEven = 0;
        for (int64_t i = c.Low; c.Step > 0 ? i <= c.High : i >= c.High; i += c.Step) {
            expected += i * 2;
            expectedEven += i % 2 == 0 ? i : 0;
        }
        const TWeftValue sum = loop()->AggregateSum()->ExecuteInt([](int64_t i) { return i * 2; });
        EXPECT_EQ(sum.AsInt64(), expected) << c.Low << ".." << c.High << " by " << c.Step;
        auto evenOnly = [](const TWeftValue& v, TWeftValue& r) {
            if (v.AsInt64() % 2 == 0)
                r = v;
        };
        EXPECT_EQ(loop()->AggregateSum()->Execute(evenOnly).AsInt64(), expectedEven) << "inline";
        EXPECT_EQ(loop()->AggregateSum()->Execute(TWeftIteratorIntoDelegate(evenOnly)).AsInt64(), expectedEven)
            << "delegate";
    }

    auto collection = CreateBlockingCollection();
    for (int i = 1; i <= 500; ++i)
        collection->Add(TWeftValue(int32_t(i)));
    collection->CompleteAdding();
    // The typed integer path also reads its items from a collection source.
    EXPECT_EQ(ParallelForEach(collection)->AggregateSum()->ExecuteInt([](int64_t i) { return i; }).AsInt64(), 125250);

    // Every worker's aggregate is folded into the loop's, also an empty one.
    std::atomic<int> folds{0};
    // Two workers fold their aggregates twice, even though every body leaves its result empty.
    ParallelForEach(1, 8)
        ->NumTasks(2)
        ->Aggregate(TWeftValue(), [&](TWeftValue&, const TWeftValue&) { folds.fetch_add(1); })
        ->Execute([](const TWeftValue&, TWeftValue&) {});
    EXPECT_EQ(folds.load(), 2);

    // Only the sum folds without values; a body failure reaches the caller.
    auto loop = ParallelForEach(1, 10)->Aggregate(TWeftValue(), [](TWeftValue&, const TWeftValue&) {});
    // A custom Aggregate combined with ExecuteInt throws EAssertionFailed.
    EXPECT_THROW(loop->ExecuteInt([](int64_t i) { return i; }), EAssertionFailed);
    // A throw from a typed integer body at 700 reaches the caller as Exception.
    EXPECT_THROW(ParallelForEach(1, 1000)->NumTasks(4)->ExecuteInt([](int64_t i) {
        if (i == 700)
            throw Exception(QStringLiteral("typed body failed"));
    }),
                 Exception);
}

}  // namespace

namespace {

// Each GetEnumerator returns a fresh locked counting enumerator over 1..count.
class TCountingValueSource final : public IWeftValueEnumerable {
public:
    explicit TCountingValueSource(int count) : FCount(count) {}
    PWeftValueEnumerator GetEnumerator() override { return std::make_shared<TCountingValueEnumerator>(1, FCount); }

private:
    int FCount;
};

// An object item carrying its number N.
class TNumber final : public TWeftObject {
public:
    explicit TNumber(int n) : N(n) {}
    int N;
};

// The platform's plain enumerator over objects that stay the source's.
class TNumberEnumerator final : public IEnumerator {
public:
    // Holds a reference to the source's vector, so the source must outlive it. Index size_t(-1)
    // wraps to 0 on the first MoveNext.
    explicit TNumberEnumerator(const std::vector<std::unique_ptr<TNumber>>& items) : FItems(items) {}
    // Returns a raw pointer that stays owned by the vector.
    TWeftObject* GetCurrent() override { return FItems[FIndex].get(); }
    bool MoveNext() override { return ++FIndex < FItems.size(); }
    void Reset() override { FIndex = size_t(-1); }

private:
    const std::vector<std::unique_ptr<TNumber>>& FItems;
    size_t FIndex = size_t(-1);
};

// Owns its TNumber items; enumerators only borrow them.
class TNumberSource final : public IEnumerable {
public:
    explicit TNumberSource(int count)
    {
        for (int i = 1; i <= count; ++i)
            Items.push_back(std::make_unique<TNumber>(i));
    }
    PEnumerator GetEnumerator() override { return std::make_shared<TNumberEnumerator>(Items); }
    std::vector<std::unique_ptr<TNumber>> Items;
};

// Plain objects with a GetEnumerator method: one hands out its enumerator by
// value with Current, the other a new object with GetCurrent that whoever
// took it destroys.
struct TRangeObject {
    // Returned by value. MoveNext increments first, so starting at 0 it yields 1..Last.
    struct Enumerator {
        int Next, Last;
        bool MoveNext() { return ++Next <= Last; }
        int Current() const { return Next; }
    };
    int Count;
    Enumerator GetEnumerator() const { return {0, Count}; }
};

// Every destroyed enumerator increments Owner.Destroyed. GetEnumerator hands out a raw new object
// that whoever takes it must delete.
struct TCountedEnumeratorObject {
    struct Enumerator {
        TCountedEnumeratorObject& Owner;
        int Next = 0;
        ~Enumerator() { ++Owner.Destroyed; }
        bool MoveNext() { return ++Next <= Owner.Count; }
        TWeftValue GetCurrent() const { return TWeftValue(int64_t(Next)); }
    };
    int Count;
    int Destroyed = 0;
    Enumerator* GetEnumerator() { return new Enumerator{*this}; }
};

int64_t ItemNumber(const TWeftValue& v)
{
    // Items from TNumberSource arrive as objects, all others as integers.
    return v.IsObject() ? static_cast<TNumber*>(v.AsObject())->N : v.AsInt64();
}

// Every kind of source the loop is made from hands each of its items to a
// worker once, through the free functions and the factory alike; the loop
// keeps what it was given alive while it runs.
TEST_F(WeftForEach, EverySourceFormFeedsTheLoop)
{
    static constexpr int N = 2000;
    // 2000 * 2001 / 2 = 2001000.
    constexpr int64_t Sum = int64_t(N) * (N + 1) / 2;
    TNumberSource numbers(N);
    const TRangeObject range{N};
    TCountedEnumeratorObject counted{N};
    auto filledCollection = [] {
        auto c = CreateBlockingCollection();
        for (int i = 1; i <= N; ++i)
            c->Add(TWeftValue(int32_t(i)));
        c->CompleteAdding();
        return c;
    };
    struct Case {
        const char* Form;
        std::function<PWeftParallelLoop()> Make;
    };
    // The plain enumerable cases pass &numbers with an empty deleter, so the loop's pointer never
    // deletes the stack object.
    const std::vector<Case> cases{
        {"value enumerator", [] { return ParallelForEach(std::make_shared<TCountingValueEnumerator>(1, N)); }},
        {"factory value enumerator",
         [] { return Parallel::ForEach(PWeftValueEnumerator(std::make_shared<TCountingValueEnumerator>(1, N))); }},
        {"value enumerable", [] { return ParallelForEach(std::make_shared<TCountingValueSource>(N)); }},
        {"factory value enumerable",
         [] { return Parallel::ForEach(PWeftValueEnumerable(std::make_shared<TCountingValueSource>(N))); }},
        {"collection", [&] { return ParallelForEach(filledCollection()); }},
        {"collection as enumerable", [&] { return ParallelForEach(PWeftValueEnumerable(filledCollection())); }},
        {"factory collection", [&] { return Parallel::ForEach(filledCollection()); }},
        {"plain enumerator", [&] { return ParallelForEach(numbers.GetEnumerator()); }},
        {"factory plain enumerator", [&] { return Parallel::ForEach(numbers.GetEnumerator()); }},
        {"plain enumerable", [&] { return ParallelForEach(PEnumerable(&numbers, [](IEnumerable*) {})); }},
        {"factory plain enumerable", [&] { return Parallel::ForEach(PEnumerable(&numbers, [](IEnumerable*) {})); }},
        {"object by value", [&] { return ParallelForEach(range); }},
        {"factory object", [&] { return Parallel::ForEach(counted); }},
    };
    for (const Case& c : cases) {
        for (int workers : {1, 4}) {
            // Every form runs for 1 and 4 workers, and each item must be seen exactly once.
            std::vector<std::atomic<int>> seen(N + 1);
            const TWeftValue sum = c.Make()->NumTasks(workers)->AggregateSum()->Execute(
                [&](const TWeftValue& v, TWeftValue& r) {
                    ++seen[size_t(ItemNumber(v))];
                    r = TWeftValue(ItemNumber(v));
                });
            EXPECT_EQ(sum.AsInt64(), Sum) << c.Form << ", " << workers << " workers";
            for (int i = 1; i <= N; ++i)
                ASSERT_EQ(seen[size_t(i)].load(), 1) << c.Form << ", item " << i;
        }
    }
    // Only the factory object case uses counted. It runs twice, once for 1 worker and once for 4,
    // so two enumerators are made and both deleted.
    EXPECT_EQ(counted.Destroyed, 2) << "each loop destroys the enumerator it took";

    // The loop keeps a value enumerator given to it and lets go of it with
    // itself; results keep the source order when asked to.
    auto enumerator = std::make_shared<TCountingValueEnumerator>(1, N);
    // Watches the enumerator without keeping it alive. After the move the loop holds the only
    // reference, so it stays alive until loop.reset() frees it.
    std::weak_ptr<IWeftValueEnumerator> watch = enumerator;
    auto loop = ParallelForEach(PWeftValueEnumerator(std::move(enumerator)));
    auto output = CreateBlockingCollection();
    loop->NumTasks(4)->PreserveOrder()->Into(output)->Execute([](const TWeftValue& v, TWeftValue& r) { r = v; });
    EXPECT_FALSE(watch.expired());
    loop.reset();
    EXPECT_TRUE(watch.expired());
    const std::vector<int64_t> got = Drain(output);
    ASSERT_EQ(got.size(), size_t(N));
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(got[size_t(i)], i + 1);
}

}  // namespace

namespace {

// Bodies that take their item as a T get each item converted to T in every
// form of the loop; an item that does not convert ends the loop with the
// conversion's exception.
TEST_F(WeftForEach, TypedBodiesGetTheirItemsConverted)
{
    // 1..100 sums to 5050 in every form.
    static constexpr int64_t Sum = 5050;
    std::atomic<int64_t> sum{0};
    auto add = [&](int v) { sum += v; };
    struct Case {
        const char* Form;
        std::function<void()> Run;
    };
    // Runs an Into loop and adds up what the output collection received.
    auto intoSum = [](auto body) {
        auto output = CreateBlockingCollection();
        ParallelForEach(1, 100)->NumTasks(3)->Into(output)->Execute(body);
        int64_t s = 0;
        for (int64_t v : Drain(output))
            s += v;
        return s;
    };
    // The bodies take int, int32_t, int16_t and int64_t, so each item is converted to that type.
    const std::vector<Case> cases{
        {"plain", [&] { ParallelForEach(1, 100)->NumTasks(3)->Execute([&](int v) { add(v); }); }},
        {"plain with task",
         [&] { ParallelForEach(1, 100)->NumTasks(3)->Execute([&](const PWeftTask&, int32_t v) { add(v); }); }},
        {"into", [&] { sum = intoSum([](int v, TWeftValue& r) { r = TWeftValue(int64_t(v)); }); }},
        {"into with task",
         [&] { sum = intoSum([](const PWeftTask&, int16_t v, TWeftValue& r) { r = TWeftValue(int64_t(v)); }); }},
        {"state",
         [&] {
             ParallelForEach(1, 100)
                 ->NumTasks(3)
                 ->Initialize([](TWeftValue& state) { state = TWeftValue(int64_t(0)); })
                 ->Finalize([&](const TWeftValue& state) { sum += state.AsInt64(); })
                 ->Execute([](int v, TWeftValue& state) { state = TWeftValue(state.AsInt64() + v); });
         }},
        {"aggregate",
         [&] {
             sum = ParallelForEach(1, 100)
                       ->NumTasks(3)
                       ->AggregateSum()
                       ->Execute([](const PWeftTask&, int64_t v, TWeftValue& r) { r = TWeftValue(v); })
                       .AsInt64();
         }},
    };
    for (const Case& c : cases) {
        sum = 0;
        c.Run();
        EXPECT_EQ(sum.load(), Sum) << c.Form;
    }

    auto words = CreateBlockingCollection();
    words->Add(TWeftValue(QStringLiteral("not a number")));
    words->CompleteAdding();
    // A string that does not convert to int makes Execute throw.
    EXPECT_THROW(ParallelForEach(words)->Execute([](int) {}), Exception);
}

// Typed enumerators of calling code: one the loop owns and destroys, one it
// shares; an empty shared one has no items.
TEST_F(WeftForEach, TypedEnumeratorsFeedTheLoop)
{
    // Counts its destructions through the pointer it was given.
    struct Enumerator {
        int Next = 0, Last;
        int* Destroyed;
        ~Enumerator() { ++*Destroyed; }
        bool MoveNext() { return ++Next <= Last; }
        int Current() const { return Next; }
    };
    int destroyed = 0;
    auto sumOf = [](const PWeftParallelLoop& loop) {
        return loop->NumTasks(4)->AggregateSum()->Execute([](int v, TWeftValue& r) { r = TWeftValue(v); }).AsInt64();
    };
    auto owned = std::make_unique<Enumerator>(Enumerator{0, 100, &destroyed});
    auto shared = std::make_shared<Enumerator>(Enumerator{0, 10, &destroyed});
    // Each temporary Enumerator passed to make_unique and make_shared was destroyed and already
    // counted, so the count restarts here.
    destroyed = 0;
    EXPECT_EQ(sumOf(ParallelForEach(std::move(owned))), 5050);
    EXPECT_EQ(destroyed, 1) << "the loop destroyed the enumerator it owned";
    destroyed = 0;
    EXPECT_EQ(sumOf(ParallelForEach(shared)), 55);
    // The test still holds shared, so the loop's release leaves it alive; 1..10 sums to 55.
    EXPECT_EQ(destroyed, 0);
    // An empty shared pointer yields no items, so the sum is 0.
    EXPECT_EQ(sumOf(ParallelForEach(std::shared_ptr<Enumerator>())), 0);
}

}  // namespace
