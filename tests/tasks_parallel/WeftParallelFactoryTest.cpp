// The factory class reaches every high-level object: loops, joins,
// fork-joins, parallel and timed tasks, pipelines and the queue completer.

#include "ParallelTestSupport.h"

#include "tasks/WeftFor.h"
#include "tasks/WeftForEach.h"
#include "tasks/WeftForkJoin.h"
#include "tasks/WeftJoin.h"
#include "tasks/WeftParallelTask.h"
#include "tasks/WeftPipeline.h"
#include "tasks/WeftTimedTask.h"

#include <atomic>
#include <vector>

namespace {

class WeftParallelFactory : public ParallelTest {};

TEST_F(WeftParallelFactory, LoopsJoinsAndForkJoinsComeFromTheFactory)
{
    std::atomic<int64_t> sum{0};
    // For(1, 10) includes both bounds: the body runs for 1 through 10, and 1 + 2 + … + 10 = 55.
    Parallel::For(1, 10)->Execute([&](int32_t i) { sum += i; });
    EXPECT_EQ(sum.load(), 55);
    sum = 0;
    // ForEach over the same bounds hands each value over as a TWeftValue, so the same sum of 55
    // shows that it visits the same ten values.
    Parallel::ForEach(1, 10)->Execute([&](const TWeftValue& v) { sum += v.AsInt64(); });
    EXPECT_EQ(sum.load(), 55);
    sum = 0;
    // ForEachOf walks the given container's elements: 1 + 2 + 3 = 6.
    Parallel::ForEachOf(std::vector<int>{1, 2, 3})->Execute([&](const TWeftValue& v) { sum += v.AsInt64(); });
    EXPECT_EQ(sum.load(), 6);
    sum = 0;
    auto provider = CreateSourceProvider(1, 4, 1);
    // Only a raw pointer is handed over; the provider yields 1 through 4 (sum 10) and stays owned
    // by the object CreateSourceProvider returned.
    Parallel::ForEach(provider.get())->Execute([&](const TWeftValue& v) { sum += v.AsInt64(); });
    EXPECT_EQ(sum.load(), 10) << "the caller keeps the provider";

    // Each delegate adds a different power of ten, so 111 shows that each of the three ran exactly
    // once; a missing or repeated run changes a digit.
    std::atomic<int> ran{0};
    Parallel::Join([&] { ran += 1; }, [&] { ran += 10; })->Execute();
    Parallel::Join(std::vector<std::function<void()>>{[&] { ran += 100; }})->Execute();
    EXPECT_EQ(ran.load(), 111);
    EXPECT_EQ(Parallel::ForkJoin<int>()->Compute([] { return 42; })->Value(), 42);
    ran = 0;
    Parallel::ForkJoin()->Compute([&] { ran += 1; })->Await();
    EXPECT_EQ(ran.load(), 1);
    // NumTasks(2) runs the delegate twice, taking ran from 1 to 3; WaitFor returns true once both
    // finish within its limit.
    EXPECT_TRUE(Parallel::ParallelTask()->NumTasks(2)->Execute([&] { ran += 1; })->WaitFor(5000));
    EXPECT_EQ(ran.load(), 3);
    // A TimedTask that was never started reports itself inactive.
    EXPECT_FALSE(Parallel::TimedTask()->Active());
}

TEST_F(WeftParallelFactory, APipelineReadsTheGivenInputAndCompleteQueueEndsIt)
{
    const PWeftBlockingCollection input = CreateBlockingCollection();
    // The single stage takes values until Take returns false and passes on each value plus one.
    const PWeftPipeline p =
        Parallel::Pipeline({TPipelineStageDelegate([](const PWeftBlockingCollection& in, const PWeftBlockingCollection& out) {
                               TWeftValue v;
                               while (in->Take(v))
                                   out->Add(TWeftValue(v.AsInteger() + 1));
                           })},
                           input)
            ->Run();
    input->Add(TWeftValue(1));
    // CompleteQueue returns a callable that is invoked at once; completing the input lets the
    // stage's Take loop end, and without it WaitFor would only time out.
    Parallel::CompleteQueue(input)();
    EXPECT_TRUE(p->WaitFor(5000));
    TWeftValue v;
    // The one input value 1 comes out as 1 + 1 = 2.
    ASSERT_TRUE(p->GetOutput()->TryTake(v));
    EXPECT_EQ(v.AsInteger(), 2);
}

}  // namespace
