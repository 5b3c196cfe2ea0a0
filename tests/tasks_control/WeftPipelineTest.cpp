/*
 * Tests of the pipeline: stages are joined by blocking collections, running from the input the
 * caller fills, through each stage's output, to the final output, and a run ends when the input is
 * completed or when Cancel is called. The tests check the sums that come out, the names given to
 * stage tasks, the throttle numbers a stage derives, how exceptions are carried, the five named
 * parameters each stage task receives, the factory forms, and stop handlers. Run may be called
 * only once, and WaitFor only after Run.
 */
#include "TaskTestSupport.h"

#include "tasks/WeftPipeline.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

class WeftPipeline : public ::testing::Test {
protected:
    void SetUp() override { InitWeft(); }
};

TEST_F(WeftPipeline, OneStageDrainsCompletesAndStopsOnce)
{
    std::atomic<int> stops{0};
    // Each value from 1 to 100 is doubled, so the output must sum to 2 * 5050 = 10100.
    const PWeftPipeline p = Parallel::Pipeline()
                                ->Stage(TPipelineSimpleStageDelegate([](const TWeftValue& in, TWeftValue& out) {
                                    out = TWeftValue(in.AsInteger() * 2);
                                }))
                                ->OnStop([&] { stops.fetch_add(1); })
                                ->Run();
    for (int i = 1; i <= 100; ++i)
        p->GetInput()->Add(TWeftValue(i));
    // The stage ends only after the input is completed and drained; the output is then completed
    // as well, as IsCompleted checks.
    p->GetInput()->CompleteAdding();
    EXPECT_TRUE(p->WaitFor(5000));
    // A second wait with a zero timeout shows that the finished state holds, and the stop count
    // staying at 1 shows that waiting twice does not fire OnStop again.
    EXPECT_TRUE(p->WaitFor(0));
    EXPECT_EQ(stops.load(), 1);
    EXPECT_TRUE(p->GetOutput()->IsCompleted());
    int sum = 0;
    TWeftValue v;
    while (p->GetOutput()->TryTake(v))
        sum += v.AsInteger();
    EXPECT_EQ(sum, 2 * 5050);
    // A stage with a single task gets a name with no worker suffix.
    EXPECT_EQ(p->TaskNames(), (std::vector<QString>{QStringLiteral("Pipeline stage #1")}));
    // Calling Run a second time is refused with EAssertionFailed.
    EXPECT_THROW(p->Run(), EAssertionFailed);
}

TEST_F(WeftPipeline, StagesChainAndWorkersAreNamed)
{
    // Stage 1 adds 1, turning 0..9 into 1..10 (sum 55), and stage 2 multiplies by 10, so the
    // output sums to 550 = 10 * (45 + 10). NumTasks(3) comes after the second stage and gives that
    // stage three workers.
    const PWeftPipeline p =
        Parallel::Pipeline()
            ->Stage(TPipelineSimpleStageDelegate([](const TWeftValue& in, TWeftValue& out) { out = TWeftValue(in.AsInteger() + 1); }))
            ->Stage(TPipelineStageDelegate([](const PWeftBlockingCollection& in, const PWeftBlockingCollection& out) {
                TWeftValue v;
                // Take returns false once the input is completed and empty, which ends this task's
                // loop.
                while (in->Take(v))
                    out->Add(TWeftValue(v.AsInteger() * 10));
            }))
            ->NumTasks(3)
            ->Run();
    for (int i = 0; i < 10; ++i)
        p->GetInput()->Add(TWeftValue(i));
    p->GetInput()->CompleteAdding();
    EXPECT_TRUE(p->WaitFor(5000));
    int sum = 0;
    TWeftValue v;
    while (p->GetOutput()->TryTake(v))
        sum += v.AsInteger();
    EXPECT_EQ(sum, 10 * (45 + 10));
    EXPECT_EQ(p->TaskNames(), (std::vector<QString>{QStringLiteral("Pipeline stage #1"),
                                                    QStringLiteral("Pipeline stage #2 worker 1"),
                                                    QStringLiteral("Pipeline stage #2 worker 2"),
                                                    QStringLiteral("Pipeline stage #2 worker 3")}));
}

TEST_F(WeftPipeline, ModifiersThrottleAndTaskCounts)
{
    const PWeftPipeline p = Parallel::Pipeline()->Stage(TPipelineSimpleStageDelegate([](const TWeftValue&, TWeftValue&) {}));
    // With a low mark of 0, the stage derives its two lower marks from the limit; for 1000 they
    // are 750 and 250. The vector holds the limit and then those two marks.
    p->Throttle(1000, 0);
    EXPECT_EQ(p->StageThrottle(0), (std::vector<int>{1000, 750, 250}));
    // An explicit low mark of 600 is used for both lower entries.
    p->Throttle(1000, 600);
    EXPECT_EQ(p->StageThrottle(0), (std::vector<int>{1000, 600, 600}));
    p->NoThrottling();
    EXPECT_EQ(p->StageThrottle(0)[0], 0);
    // A low mark equal to the limit is refused, and so is a task count of 0.
    EXPECT_THROW(p->Throttle(10, 10), EAssertionFailed);
    EXPECT_THROW(p->NumTasks(0), EAssertionFailed);
    // NumTasks(-1) is expected to resolve to the number of processors in the process affinity
    // minus one, so it is checked only when more than one processor is available.
    const int procs = Environment()->Process()->Affinity()->Count();
    if (procs > 1) {
        p->NumTasks(-1);
        EXPECT_EQ(p->StageNumTasks(0), procs - 1);
    }
    // Waiting on a pipeline that was never run, and passing an empty stage list, are both refused.
    EXPECT_THROW(Parallel::Pipeline()->WaitFor(0), EAssertionFailed);
    EXPECT_THROW(Parallel::Pipeline()->Stages(std::vector<TPipelineSimpleStageDelegate>{}), EAssertionFailed);
}

TEST_F(WeftPipeline, SimpleStageExceptionTravelsAsValueAndTheStageGoesOn)
{
    // HandleExceptions is given before the stage and still applies to it. The throw for input 2
    // becomes an exception value in the output in place of a result, and the stage goes on with 3.
    const PWeftPipeline p = Parallel::Pipeline()
                                ->HandleExceptions()
                                ->Stage(TPipelineSimpleStageDelegate([](const TWeftValue& in, TWeftValue& out) {
                                    if (in.AsInteger() == 2)
                                        throw Exception(QStringLiteral("two"));
                                    out = in;
                                }))
                                ->Run();
    for (int i = 1; i <= 3; ++i)
        p->GetInput()->Add(TWeftValue(i));
    p->GetInput()->CompleteAdding();
    EXPECT_TRUE(p->WaitFor(5000));
    std::vector<QString> got;
    TWeftValue v;
    while (p->GetOutput()->TryTake(v))
        got.push_back(v.IsException() ? QStringLiteral("exception") : QString::number(v.AsInteger()));
    EXPECT_EQ(got, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("exception"), QStringLiteral("3")}));
}

TEST_F(WeftPipeline, CancelEndsTheStages)
{
    const PWeftPipeline p =
        Parallel::Pipeline()
            ->Stage(TPipelineStageDelegateEx([](const PWeftBlockingCollection& in, const PWeftBlockingCollection&,
                                                const PWeftTask&) {
                // The input is never completed, so only Cancel can make this Take return false;
                // the test relies on that to let WaitFor succeed.
                TWeftValue v;
                while (in->Take(v)) {
                }
            }))
            ->Run();
    p->Cancel();
    EXPECT_TRUE(p->WaitFor(5000));
}

// Each stage task finds, by name and in this order, its stage, the stage's
// and the pipeline's counts of running tasks, the cancellation token and the
// shutdown event.
TEST_F(WeftPipeline, StageTasksGetTheirFiveNamedParameters)
{
    std::mutex lock;
    std::vector<QStringList> names;
    std::vector<bool> countsRunning;
    bool cancelledIsAToken = false;
    bool shutDownSet = false;
    std::atomic<int> arrived{0};
    PWeftPipeline p = Parallel::Pipeline();
    p->Stage(TPipelineStageDelegateEx([&](const PWeftBlockingCollection& in, const PWeftBlockingCollection& out,
                                         const PWeftTask& task) {
         TWeftValue v;
         while (in->Take(v))
             out->Add(v);
         // Both tasks read while neither has ended.
         arrived.fetch_add(1);
         // This spin relies on NumTasks(2); with only one task it would never end.
         while (arrived.load() < 2)
             std::this_thread::yield();
         const auto params = task->Param();
         // names, countsRunning and the flags are shared by the two stage tasks, so every write
         // happens under the lock.
         std::lock_guard g(lock);
         QStringList n;
         for (int i = 0; i < params->Count(); ++i)
             n << params->Name(i);
         names.push_back(n);
         const auto stage = std::dynamic_pointer_cast<IWeftPipelineStage>(params->ByName(QStringLiteral("Stage")).CastToInterface());
         EXPECT_TRUE(stage && stage->GetOutput() == out);
         // The counts are still above zero: their handles are not set.
         for (const char* name : {"Stopped", "TotalStopped"}) {
             const auto count = std::dynamic_pointer_cast<IWeftResourceCount>(
                 params->ByName(QString::fromLatin1(name)).CastToInterface());
             // A wait with a zero timeout only polls the handle; WAIT_OBJECT_0 would mean that the
             // count's handle has already been set.
             countsRunning.push_back(count && WaitForSingleObject(count->Handle(), 0) != WAIT_OBJECT_0);
         }
         cancelledIsAToken = std::dynamic_pointer_cast<IWeftCancellationToken>(
                                 params->ByName(QStringLiteral("Cancelled")).CastToInterface()) != nullptr;
         // ShutDownComplete is read as a 64-bit integer and is only checked to be nonzero.
         shutDownSet = params->ByName(QStringLiteral("ShutDownComplete")).AsInt64() != 0;
     }))
        ->NumTasks(2)
        ->Run();
    // No values are added, so completing the input at once lets both tasks leave their Take loops
    // right away.
    p->GetInput()->CompleteAdding();
    EXPECT_TRUE(p->WaitFor(5000));
    const QStringList expected{QStringLiteral("Stage"), QStringLiteral("Stopped"), QStringLiteral("TotalStopped"),
                               QStringLiteral("Cancelled"), QStringLiteral("ShutDownComplete")};
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], expected);
    EXPECT_EQ(names[1], expected);
    // Both tasks were still running when they read the counts.
    EXPECT_EQ(countsRunning, std::vector<bool>(4, true));
    EXPECT_TRUE(cancelledIsAToken);
    EXPECT_TRUE(shutDownSet);
}

// The factory forms: stages (and an input) given at once, a procedure that
// completes a queue, and adding an interface to a collection.
TEST_F(WeftPipeline, FactoryFormsWithStagesInputAndQueueHelpers)
{
    const PWeftBlockingCollection input = CreateBlockingCollection();
    const PWeftPipeline p =
        CreatePipeline(std::vector<TPipelineStageDelegate>{
                           [](const PWeftBlockingCollection& in, const PWeftBlockingCollection& out) {
                               TWeftValue v;
                               while (in->Take(v))
                                   out->Add(v);
                           },
                           [](const PWeftBlockingCollection& in, const PWeftBlockingCollection& out) {
                               TWeftValue v;
                               while (in->Take(v))
                                   out->Add(TWeftValue(v.IsInterface() ? 1 : 0));
                           }},
                       input)
            ->Run();
    // The collection passed in becomes the pipeline's input itself, not a copy.
    EXPECT_EQ(p->GetInput(), input);
    // The first value is an interface (a cancellation token), so stage 2 turns it into 1 through
    // IsInterface.
    AddToBC(input, CreateWeftCancellationToken());
    // CompleteQueue returns a callable, and the trailing call completes the input.
    CompleteQueue(input)();
    // Adding to a completed collection throws.
    EXPECT_THROW(AddToBC(input, CreateWeftCancellationToken()), Exception);
    EXPECT_TRUE(p->WaitFor(5000));
    TWeftValue v;
    ASSERT_TRUE(p->GetOutput()->TryTake(v));
    EXPECT_EQ(v.AsInteger(), 1);
    // Two stages with one task each give two task names.
    EXPECT_EQ(p->TaskNames().size(), 2u);

    // The same factory takes the extended delegates, which also receive the task.
    const PWeftPipeline ex = CreatePipeline(std::vector<TPipelineStageDelegateEx>{
        [](const PWeftBlockingCollection& in, const PWeftBlockingCollection& out, const PWeftTask&) {
            TWeftValue w;
            while (in->Take(w))
                out->Add(w);
        }})->Run();
    ex->GetInput()->Add(TWeftValue(7));
    ex->GetInput()->CompleteAdding();
    EXPECT_TRUE(ex->WaitFor(5000));
    ASSERT_TRUE(ex->GetOutput()->TryTake(v));
    EXPECT_EQ(v.AsInteger(), 7);
}

// A stop handler that raises still lets a wait for the pipeline end.
TEST_F(WeftPipeline, ARaisingStopHandlerStillEndsTheWait)
{
    std::atomic<bool> stopped{false};
    const PWeftPipeline p = Parallel::Pipeline()
                                ->Stage(TPipelineSimpleStageDelegate([](const TWeftValue& in, TWeftValue& out) { out = in; }))
                                ->OnStop([&] {
                                    stopped = true;
                                    // The throw happens after stopped is set. WaitFor must still
                                    // return true, and it does not pass the handler's exception to
                                    // the caller.
                                    throw Exception(QStringLiteral("stop handler"));
                                })
                                ->Run();
    p->GetInput()->Add(TWeftValue(1));
    p->GetInput()->CompleteAdding();
    EXPECT_TRUE(p->WaitFor(5000));
    EXPECT_TRUE(stopped.load());
}

// A stage task reaches its stage's settings through "Stage".
TEST_F(WeftPipeline, TheStageParameterCarriesTheStageSettings)
{
    const PWeftTaskConfig config = Parallel::TaskConfig();
    std::vector<int> seen;
    PWeftTaskConfig seenConfig;
    bool handles = false;
    // The configuration is given along with the stage, and HandleExceptions and Throttle(1000)
    // come after it; all of them must reach the stage. Throttle without a low mark gives 750 and
    // 250, the same as a low mark of 0 did above.
    const PWeftPipeline p = Parallel::Pipeline()
                                ->Stage(TPipelineStageDelegateEx([&](const PWeftBlockingCollection&,
                                                                     const PWeftBlockingCollection&, const PWeftTask& task) {
                                            // The stage parameter is cast to the wider
                                            // IWeftPipelineStageEx, which exposes the
                                            // configuration and the exception setting.
                                            const auto stage = std::dynamic_pointer_cast<IWeftPipelineStageEx>(
                                                task
                                                    ->Param()
                                                    ->ByName(QStringLiteral("Stage"))
                                                    .CastToInterface());
                                            // ASSERT_TRUE inside the lambda returns only from the
                                            // lambda, so a failure here leaves seen empty and the
                                            // checks below fail.
                                            ASSERT_TRUE(stage);
                                            seen = {stage->GetNumTasks(), stage->GetThrottle(), stage->GetThrottleLow(),
                                                    stage->GetThrottleLowSat()};
                                            seenConfig = stage->GetTaskConfig();
                                            handles = stage->GetHandleExceptions();
                                        }),
                                        config)
                                ->HandleExceptions()
                                ->Throttle(1000)
                                ->Run();
    p->GetInput()->CompleteAdding();
    EXPECT_TRUE(p->WaitFor(5000));
    EXPECT_EQ(seen, (std::vector<int>{1, 1000, 750, 250}));
    EXPECT_EQ(seenConfig, config);
    EXPECT_TRUE(handles);
}
