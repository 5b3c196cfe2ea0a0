// The factory operations of Parallel that hand on to the units of the
// loops, joins, fork-joins, pipelines, parallel and timed tasks.

#include "tasks/WeftBlockingCollection.h"
#include "tasks/WeftFor.h"
#include "tasks/WeftForEach.h"
#include "tasks/WeftForkJoin.h"
#include "tasks/WeftJoin.h"
#include "tasks/WeftParallel.h"
#include "tasks/WeftParallelTask.h"
#include "tasks/WeftPipeline.h"
#include "tasks/WeftTimedTask.h"

std::function<void()> Parallel::CompleteQueue(const PCollection& queue)
{
    return ::CompleteQueue(queue);
}

PWeftParallelSimpleLoop Parallel::For(int32_t first, int32_t last, int32_t step)
{
    return ParallelFor(first, last, step);
}

PWeftParallelLoop Parallel::ForEach(int32_t first, int32_t last, int32_t step)
{
    return ParallelForEach(first, last, step);
}

PWeftParallelLoop Parallel::ForEach(const PCollection& source)
{
    return ParallelForEach(source);
}

PWeftParallelLoop Parallel::ForEach(const PWeftValueEnumerable& source)
{
    return ParallelForEach(source);
}

PWeftParallelLoop Parallel::ForEach(const PEnumerable& source)
{
    return ParallelForEach(source);
}

PWeftParallelLoop Parallel::ForEach(const PWeftValueEnumerator& source)
{
    return ParallelForEach(source);
}

PWeftParallelLoop Parallel::ForEach(const PEnumerator& source)
{
    return ParallelForEach(source);
}

PWeftParallelLoop Parallel::ForEach(TWeftValueEnumerator* enumerator)
{
    return ParallelForEach(enumerator);
}

PWeftParallelLoop Parallel::ForEach(TWeftSourceProvider* sourceProvider)
{
    return CreateParallelLoop(sourceProvider, /*owned*/ false);
}

PWeftParallelLoop Parallel::ForEach(const std::function<bool(TWeftValue& next)>& enumerator)
{
    return ParallelForEach(TEnumeratorDelegate(enumerator));
}

PWeftForkJoin<void> Parallel::ForkJoin()
{
    return ParallelForkJoin();
}

PWeftParallelJoin Parallel::Join()
{
    return ParallelJoin();
}

PWeftParallelJoin Parallel::Join(const std::function<void()>& task1, const std::function<void()>& task2)
{
    return ParallelJoin(task1, task2);
}

PWeftParallelJoin Parallel::Join(const std::vector<std::function<void()>>& tasks)
{
    return ParallelJoin(tasks);
}

PWeftParallelJoin Parallel::Join(const TJoinDelegate& task1, const TJoinDelegate& task2)
{
    return ParallelJoin(task1, task2);
}

PWeftParallelJoin Parallel::Join(const std::vector<TJoinDelegate>& tasks)
{
    return ParallelJoin(tasks);
}

PWeftParallelTask Parallel::ParallelTask()
{
    return ::ParallelTask();
}

PWeftPipeline Parallel::Pipeline(const std::vector<TStage>& stages, const PCollection& input)
{
    return CreatePipeline(stages, input);
}

PWeftPipeline Parallel::Pipeline(const std::vector<TStageEx>& stages, const PCollection& input)
{
    return CreatePipeline(stages, input);
}

PWeftTimedTask Parallel::TimedTask()
{
    return ParallelTimedTask();
}
