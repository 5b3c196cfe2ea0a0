#pragma once
// Start-up of the task framework for the parallel API's tests.

#include "../tasks_control/TaskTestSupport.h"

#include "tasks/WeftBlockingCollection.h"

#include <mutex>

class ParallelTest : public ::testing::Test {
protected:
    void SetUp() override { InitWeft(); }
};

// A value enumerator of the caller's own, safe to take from on several
// threads (a value enumerator is used without a lock): hands out first ..
// last, then reports the end.
class TCountingValueEnumerator final : public IWeftValueEnumerator {
public:
    TCountingValueEnumerator(int first, int last) : FNext(first), FLast(last) {}
    const TWeftValue& GetCurrent() const override { return FCurrent; }
    bool MoveNext() override { return TryTake(FCurrent, INFINITE); }
    bool TryTake(TWeftValue& value, DWORD) override
    {
        std::lock_guard lock(FLock);
        if (FNext > FLast)
            return false;
        value = TWeftValue(int32_t(FNext++));
        return true;
    }

private:
    std::mutex FLock;
    int FNext;
    const int FLast;
    TWeftValue FCurrent;
};
