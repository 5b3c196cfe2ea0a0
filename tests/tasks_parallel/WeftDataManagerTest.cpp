// Source providers and data managers: package sizes, refills, stealing,
// blocking-collection sources and ordered output, driven by real threads.

#include "ParallelTestSupport.h"

#include "tasks/WeftDataManager.h"

#include <QRandomGenerator>
#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// Fixture that adds nothing to ParallelTest, so each test below starts with the task framework
// already initialised by SetUp.
class WeftDataManager : public ParallelTest {};

// Pulls values until GetNext reports the end and converts each one to int64. Used on a queue that
// has no other worker, it returns the whole source in the order that queue hands it out.
std::vector<int64_t> DrainAll(TWeftLocalQueue& q)
{
    std::vector<int64_t> out;
    TWeftValue v;
    while (q.GetNext(v))
        out.push_back(v.AsInt64());
    return out;
}

// Ten items over four workers give one package size of 3. The first GetNext takes a whole package
// although it reads only one value, which is why the provider's count falls from 10 to 7.
TEST_F(WeftDataManager, CountableFastRangeAsksForAnEqualShare)
{
    auto provider = CreateSourceProvider(1, 10, 1);
    EXPECT_EQ(provider->Count(), 10);
    auto manager = CreateDataManager(*provider, 4, 0);
    auto* base = dynamic_cast<TWeftBaseDataManager*>(manager.get());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->PacketSizes(), std::vector<int32_t>({3}));
    auto q = manager->CreateLocalQueue();
    TWeftValue v;
    ASSERT_TRUE(q->GetNext(v));
    EXPECT_EQ(v.AsInt64(), 1);
    EXPECT_EQ(provider->Count(), 7);  // one package of 3 was taken
}

// With order kept, four workers and 100000 items, the sizes grow by a factor of 9. One worker gets
// a single package holding the whole range.
TEST_F(WeftDataManager, PackageSizeTablesFollowTheProvider)
{
    auto range = CreateSourceProvider(1, 100000, 1);
    auto ordered = CreateDataManager(*range, 4, dmoPreserveOrder);
    EXPECT_EQ(dynamic_cast<TWeftBaseDataManager&>(*ordered).PacketSizes(),
              std::vector<int32_t>({1, 9, 81, 729, 6561}));
    auto single = CreateDataManager(*range, 1, dmoPreserveOrder);
    EXPECT_EQ(dynamic_cast<TWeftBaseDataManager&>(*single).PacketSizes(), std::vector<int32_t>({100000}));
    // A range provider has no package size limit, and asking it for one throws.
    EXPECT_THROW(range->GetPackageSizeLimit(), Exception);

    auto collection = CreateBlockingCollection();
    auto provider = CreateSourceProvider(collection);
    // A blocking collection cannot tell its count, so the manager made for it is the heuristic
    // one.
    EXPECT_THROW(provider->Count(), Exception);
    auto heuristic = CreateDataManager(*provider, 4, 0);
    auto* h = dynamic_cast<TWeftHeuristicDataManager*>(heuristic.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->PacketSizes(), std::vector<int32_t>({1, 9, 81, 729, 6561}));
    // The heuristic estimate starts at the table's largest entry.
    EXPECT_EQ(h->EstimatedPackageSize(), 6561);
}

// The package estimate moves a quarter of the way toward what the source
// gives in 10 ms; a half, in the rate or in the estimate, goes to the even
// neighbour.
TEST_F(WeftDataManager, PackageEstimateRoundsHalvesToEven)
{
    // Each case holds a starting estimate and the count the source gave in elapsed milliseconds.
    // For case 4 the rate is 4 per ms, so 40 in 10 ms, and 0.75 * 4 + 0.25 * 40 = 13.
    struct Case {
        int32_t estimate, count;
        int64_t elapsed;
        int32_t expected;
    };
    for (const Case& c : {Case{2, 5, 2, 6},        // rate 2.5 -> 2; 1.5 + 5 = 6.5 -> 6
                          Case{2, 4, 2, 6},        // rate 2; 6.5 -> 6
                          Case{2, 7, 2, 12},       // rate 3.5 -> 4; 11.5 -> 12
                          Case{4, 4, 1, 13},       // rate 4; 3 + 10 = 13
                          Case{6561, 0, 5, 4921},  // rate 0; 4920.75 -> 4921
                          Case{1, 0, 1, 1}}) {     // never below 1
        EXPECT_EQ(TWeftHeuristicDataManager::NextPackageEstimate(c.estimate, c.count, c.elapsed), c.expected)
            << c.estimate << " " << c.count << "/" << c.elapsed;
    }
}

// Cases of low, high, step and expected count. For example, 1..10 by 3 gives 1, 4, 7, 10, which is
// 4 values, and -5..5 by 2 gives 6. A high that lies behind low in the step's direction gives
// none.
TEST_F(WeftDataManager, RangesInBothDirectionsAndEmptyRanges)
{
    struct Case {
        int32_t low, high, step;
        int64_t count;
    };
    for (const Case& c : {Case{10, 1, -1, 10}, Case{1, 0, 1, 0}, Case{5, 2, 1, 0}, Case{1, 10, 3, 4}, Case{-5, 5, 2, 6}}) {
        auto provider = CreateSourceProvider(c.low, c.high, c.step);
        EXPECT_EQ(provider->Count(), c.count) << c.low << ".." << c.high;
        auto manager = CreateDataManager(*provider, 1, 0);
        auto q = manager->CreateLocalQueue();
        const std::vector<int64_t> got = DrainAll(*q);
        // ASSERT stops the case before the index loop could read past got.
        ASSERT_EQ(int64_t(got.size()), c.count);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.low + int64_t(i) * c.step);
    }
    // A zero step is refused when the provider is made.
    EXPECT_THROW(CreateSourceProvider(1, 10, 0), EAssertionFailed);
}

// Package size 3 again: a, b and c take three values each and d gets the lone remainder. A queue's
// first GetNext fetches its package and returns its first value.
TEST_F(WeftDataManager, AnEmptyWorkerStealsTheLowerHalfOfAnother)
{
    auto provider = CreateSourceProvider(1, 10, 1);
    auto manager = CreateDataManager(*provider, 4, 0);
    auto a = manager->CreateLocalQueue();
    auto b = manager->CreateLocalQueue();
    auto c = manager->CreateLocalQueue();
    auto d = manager->CreateLocalQueue();
    TWeftValue v;
    ASSERT_TRUE(a->GetNext(v));  // a: 1..3
    ASSERT_TRUE(b->GetNext(v));  // b: 4..6
    ASSERT_TRUE(c->GetNext(v));  // c: 7..9
    ASSERT_TRUE(d->GetNext(v));  // d: 10
    EXPECT_EQ(v.AsInt64(), 10);
    // d's range is gone: it steals from a (2..3 left), lower half rounded up.
    ASSERT_TRUE(d->GetNext(v));
    EXPECT_EQ(v.AsInt64(), 2);
    ASSERT_TRUE(a->GetNext(v));
    EXPECT_EQ(v.AsInt64(), 3);
}

// The owner takes one value at a time, so a thief's half is half of all
// the owner has not taken, also in a large package.
TEST_F(WeftDataManager, AThiefSplitsEverythingTheOwnerHasNotTaken)
{
    auto provider = CreateSourceProvider(1, 100, 1);
    auto manager = CreateDataManager(*provider, 1, 0);  // one package of 100
    auto owner = manager->CreateLocalQueue();
    auto thief = manager->CreateLocalQueue();
    TWeftValue v;
    ASSERT_TRUE(owner->GetNext(v));
    EXPECT_EQ(v.AsInt64(), 1);
    // 2..100 left: the thief gets the lower half, rounded up (2..51).
    for (int64_t expected = 2; expected <= 51; ++expected) {
        ASSERT_TRUE(thief->GetNext(v));
        EXPECT_EQ(v.AsInt64(), expected);
    }
    // The 99 values 2..100 split as 50 for the thief and 49 kept by the owner, whose next value is
    // therefore the first of its upper half.
    ASSERT_TRUE(owner->GetNext(v));
    EXPECT_EQ(v.AsInt64(), 52) << "the owner keeps the upper half";
}

// Twelve rounds use random start, length, step and worker count, each worker draining its own
// queue on its own thread. The fixed seed makes a failing round repeatable. Sorting the union and
// comparing it with the expected values shows that no value was lost or handed out twice through
// packages and steals.
TEST_F(WeftDataManager, RandomRangesThroughStealingManagersGiveEveryValueOnce)
{
    QRandomGenerator rng(20261210);
    for (int round = 0; round < 12; ++round) {
        const int32_t low = rng.bounded(-1000, 1000);
        const int32_t count = rng.bounded(0, 40000);
        const int32_t step = (rng.bounded(2) ? 1 : -1) * rng.bounded(1, 4);
        // High is derived from count so the range holds exactly count values. A count of 0 puts
        // high one step before low, which makes the range empty.
        const int32_t high = low + (count - 1) * step;
        const int workers = rng.bounded(1, 9);
        auto provider = CreateSourceProvider(low, high, step);
        auto manager = CreateDataManager(*provider, workers, 0);
        // Each thread writes only its own vector, so seen needs no lock. It is read only after
        // every thread has joined.
        std::vector<std::vector<int64_t>> seen(static_cast<size_t>(workers));
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                auto q = manager->CreateLocalQueue();
                TWeftValue v;
                int n = 0;
                while (q->GetNext(v)) {
                    seen[size_t(w)].push_back(v.AsInt64());
                    if (w == 0 && ++n % 64 == 0)
                        std::this_thread::yield();  // a slow worker, to be robbed
                }
            });
        for (auto& t : threads)
            t.join();
        std::vector<int64_t> all;
        for (auto& s : seen)
            all.insert(all.end(), s.begin(), s.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(int(all.size()), std::max(count, 0)) << "round " << round;
        std::vector<int64_t> expected;
        for (int i = 0; i < count; ++i)
            expected.push_back(low + int64_t(i) * step);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(all, expected) << "round " << round;
    }
}

// The collection is completed before the loop starts, so no worker waits for more input. Values
// 0..19999 sum to 20000 * 19999 / 2 = 199990000.
TEST_F(WeftDataManager, EnumeratorSourcesStealToo)
{
    auto collection = CreateBlockingCollection();
    for (int i = 0; i < 20000; ++i)
        collection->Add(TWeftValue(int32_t(i)));
    collection->CompleteAdding();
    auto provider = CreateSourceProvider(collection);
    auto manager = CreateDataManager(*provider, 4, 0);
    std::atomic<int64_t> sum{0}, n{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([&] {
            auto q = manager->CreateLocalQueue();
            TWeftValue v;
            while (q->GetNext(v)) {
                sum += v.AsInt64();
                ++n;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(n.load(), 20000);
    EXPECT_EQ(sum.load(), int64_t(20000) * 19999 / 2);
}

// The support header's enumerator takes its own lock. Three workers pulling through one manager
// must together see 0..4999 exactly once.
TEST_F(WeftDataManager, ACallersValueEnumeratorFeedsEveryWorker)
{
    auto provider = CreateSourceProvider(PWeftValueEnumerator(std::make_shared<TCountingValueEnumerator>(0, 4999)));
    auto manager = CreateDataManager(*provider, 3, 0);
    std::vector<std::vector<int64_t>> seen(3);
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w)
        threads.emplace_back([&, w] {
            auto q = manager->CreateLocalQueue();
            seen[size_t(w)] = DrainAll(*q);
        });
    for (auto& t : threads)
        t.join();
    std::vector<int64_t> all;
    for (const auto& s : seen)
        all.insert(all.end(), s.begin(), s.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 5000u);
    for (int64_t i = 0; i < 5000; ++i)
        ASSERT_EQ(all[size_t(i)], i);
}

// The producer adds 7 only after a 20 ms sleep, so the first GetNext has to block until it
// arrives.
TEST_F(WeftDataManager, ABlockingCollectionSourceWaitsForTheFirstItemOnly)
{
    auto collection = CreateBlockingCollection();
    auto provider = CreateSourceProvider(collection);
    auto manager = CreateDataManager(*provider, 1, 0);
    auto q = manager->CreateLocalQueue();
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        collection->Add(TWeftValue(int32_t(7)));
    });
    TWeftValue v;
    ASSERT_TRUE(q->GetNext(v));  // waited for the producer
    EXPECT_EQ(v.AsInteger(), 7);
    producer.join();
    collection->CompleteAdding();
    // Adding is complete and nothing is left, so GetNext returns false rather than waiting.
    EXPECT_FALSE(q->GetNext(v));
}

// Two workers take items with their positions and submit results to their own buffers. Worker 0
// yields on every item so the two finish out of step, and items with value % 7 == 3 get no result.
// The output must still hold the other values in source order.
TEST_F(WeftDataManager, OrderedOutputLeavesInSourceOrderWhateverTheFinishingOrder)
{
    auto provider = CreateSourceProvider(0, 999, 1);
    auto manager = CreateDataManager(*provider, 2, dmoPreserveOrder);
    auto output = CreateBlockingCollection();
    manager->SetOutput(output);
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            auto q = manager->CreateLocalQueue();
            TWeftOutputBuffer* buffer = manager->AllocateOutputBuffer();
            // The buffer is tied to this worker's queue before any item is taken.
            q->AssociateBuffer(buffer);
            int64_t pos;
            TWeftValue v;
            while (q->GetNext(pos, v)) {
                if (w == 0)
                    std::this_thread::yield();
                if (v.AsInt64() % 7 != 3)  // results may skip positions
                    buffer->Submit(v, pos);
            }
            manager->ReleaseOutputBuffer(buffer);
        });
    for (auto& t : threads)
        t.join();
    // Output is completed only after both threads joined, and it is then drained with a zero
    // timeout.
    output->CompleteAdding();
    std::vector<int64_t> got;
    TWeftValue v;
    while (output->TryTake(v, 0))
        got.push_back(v.AsInt64());
    std::vector<int64_t> expected;
    for (int i = 0; i < 1000; ++i)
        if (i % 7 != 3)
            expected.push_back(i);
    EXPECT_EQ(got, expected);
}

// After a submit at pos, the buffer's position has moved past pos, so submitting at pos again
// throws.
TEST_F(WeftDataManager, SubmittingBelowTheBufferPositionIsAnError)
{
    auto provider = CreateSourceProvider(0, 99, 1);
    auto manager = CreateDataManager(*provider, 2, dmoPreserveOrder);
    manager->SetOutput(CreateBlockingCollection());
    auto q = manager->CreateLocalQueue();
    TWeftOutputBuffer* buffer = manager->AllocateOutputBuffer();
    q->AssociateBuffer(buffer);
    int64_t pos;
    TWeftValue v;
    ASSERT_TRUE(q->GetNext(pos, v));
    buffer->Submit(v, pos);
    EXPECT_THROW(buffer->Submit(v, pos), EAssertionFailed);
    manager->ReleaseOutputBuffer(buffer);
}

}  // namespace
