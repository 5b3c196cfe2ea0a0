/*
 * Exercises the shared task types through their behaviour: the executable holder that carries a
 * procedure, a bound method or a delegate; the message id holding an integer, string, pointer or
 * anonymous callback; atomic aligned integers and the process-wide WeftUID; the counter that is
 * never taken below zero; the bit-backed integer set with its change handler; the interface
 * dictionary; the waitable value; and per-thread names. Each test builds its own objects except
 * gProcCalls and WeftUID, which live for the whole process. Failures are checked either by exact
 * message through Msg or by exception type.
 */
#include "tasks/WeftCommon.h"
#include "tests/support/ExceptionMessage.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

// Shared by every test in this file; KindsAndWrongKindReads expects it to start at zero, and
// ConversionsAreTheGetters sets it back to zero before counting.
int gProcCalls = 0;
void CountingProc()
{
    ++gProcCalls;
}

// Target for MakeMethod: Calls lets a test see that the bound member ran once per Execute.
struct TRunner {
    int Calls = 0;
    void Run() { ++Calls; }
};

}  // namespace

TEST(WeftExecutable, KindsAndWrongKindReads)
{
    TWeftExecutable e;
    EXPECT_TRUE(e.IsNull());
    // A method whose object pointer is null leaves the executable null, so the following GetMethod
    // reports oekNull rather than oekMethod.
    e.SetMethod(TMethod{reinterpret_cast<void*>(&CountingProc), nullptr});
    EXPECT_TRUE(e.IsNull()) << "a method without an object is no method";
    EXPECT_EQ(Msg([&] { e.GetMethod(); }),
              QStringLiteral("TWeftExecutable: Wrong kind of executable oekNull, expected oekMethod"));
    e.SetProc(&CountingProc);
    EXPECT_EQ(e.Kind(), oekProcedure);
    e.Execute();
    EXPECT_EQ(gProcCalls, 1);
    TRunner r;
    e.SetMethod(MakeMethod<&TRunner::Run>(&r));
    e.Execute();
    EXPECT_EQ(r.Calls, 1);
    int n = 0;
    // The delegate is read back and called directly, not through Execute.
    e.SetDelegate([&] { ++n; });
    e.GetDelegate()();
    EXPECT_EQ(n, 1);
    e.Clear();
    EXPECT_TRUE(e.IsNull());
    // A null delegate leaves the executable null, the same as a method without an object.
    e.SetDelegate(nullptr);
    EXPECT_TRUE(e.IsNull());
}

// The conversions call the getters: each gives what the kind holds and
// raises for another kind; a delegate made from an executable runs it.
TEST(WeftExecutable, ConversionsAreTheGetters)
{
    gProcCalls = 0;
    // Assigning a function pointer selects the procedure kind, so the conversion to TWeftProcedure
    // succeeds and the conversion to TWeftDelegate raises.
    TWeftExecutable e = &CountingProc;
    const TWeftProcedure proc = e;
    proc();
    EXPECT_EQ(gProcCalls, 1);
    EXPECT_EQ(Msg([&] { [[maybe_unused]] const TWeftDelegate d = e; }),
              QStringLiteral("TWeftExecutable: Wrong kind of executable oekProcedure, expected oekDelegate"));
    TRunner r;
    e = MakeMethod<&TRunner::Run>(&r);
    const TMethod method = e;
    InvokeMethod<>(method);
    EXPECT_EQ(r.Calls, 1);
    int n = 0;
    e = TWeftDelegate([&] { ++n; });
    const TWeftDelegate copied = e;
    copied();
    // The std::function is built through the delegate conversion, so calling both copies brings n
    // to 2.
    std::function<void()> direct(e);
    direct();
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Msg([&] { [[maybe_unused]] const TWeftProcedure p = e; }),
              QStringLiteral("TWeftExecutable: Wrong kind of executable oekDelegate, expected oekProcedure"));
}

TEST(WeftMessageID, ImplicitConversionsReadTheKindHeld)
{
    int target = 0;
    // Each conversion reads the kind the id was built with; reading an integer from a string id
    // fails an assertion instead of converting.
    const int32_t i = TWeftMessageID(42);
    const QString s = TWeftMessageID(QStringLiteral("go"));
    void* p = TWeftMessageID(static_cast<void*>(&target));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(s, QStringLiteral("go"));
    EXPECT_EQ(p, &target);
    EXPECT_THROW([[maybe_unused]] const int32_t wrong = TWeftMessageID(QStringLiteral("go")), EAssertionFailed);
}

TEST(WeftMessageID, KindsAndText)
{
    EXPECT_EQ(TWeftMessageID(42).AsString(), QStringLiteral("42"));
    EXPECT_EQ(TWeftMessageID(QStringLiteral("go")).AsString(), QStringLiteral("go"));
    EXPECT_THROW(TWeftMessageID(QStringLiteral("go")).AsInteger(), EAssertionFailed);
    int got = 0;
    // Create with a callback makes the anonymous kind: AsAnon returns the callback, and AsString
    // has no text for it and raises.
    const TWeftMessageID anon = TWeftMessageID::Create([&](int32_t v) { got = v; });
    anon.AsAnon()(7);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(Msg([&] { anon.AsString(); }), QStringLiteral("TWeftMessageID.AsString: Unexpected message type 3"));
}

TEST(AlignedIntegers, ReturnValuesAndAtomicity)
{
    TWeftAlignedInt64 i64;
    // Increment, Add and Decrement return the new value: 0+1=1, 1+5=6, 6-2=4. CAS stores only when
    // the current value equals the first argument, so 4→10 succeeds and the repeat against 10
    // fails.
    EXPECT_EQ(i64.Increment(), 1);
    EXPECT_EQ(i64.Add(5), 6);
    EXPECT_EQ(i64.Decrement(2), 4);
    EXPECT_TRUE(i64.CAS(4, 10));
    EXPECT_FALSE(i64.CAS(4, 11));
    TWeftAlignedInt32 i32(5);
    EXPECT_EQ(i32 + 3, 8);
    EXPECT_EQ(i32.Value(), 5) << "the operators do not store";
    EXPECT_TRUE(i32 > 4);
    TWeftAlignedInt32 shared;
    // Four threads each increment 10000 times; the total of 40000 holds only if every increment is
    // atomic.
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int k = 0; k < 10000; ++k)
                shared.Increment();
        });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(shared.Value(), 40000);
}

TEST(AlignedIntegers, ConversionsAndComparisons)
{
    TWeftAlignedInt32 i32(-1);
    // -1 read as unsigned is all bits set.
    const uint32_t u = i32;
    EXPECT_EQ(u, 0xFFFFFFFFu);
    // The pointer conversion yields the underlying atomic itself, so a store through it is what
    // Value then reads.
    std::atomic<int32_t>* addr = i32;
    EXPECT_EQ(addr, i32.Addr());
    addr->store(9);
    EXPECT_EQ(i32.Value(), 9);
    EXPECT_TRUE(i32 == 9);
    EXPECT_TRUE(i32 != 8);
    EXPECT_TRUE(i32 >= 9 && i32 <= 9 && i32 < 10 && i32 > 8);
    EXPECT_EQ(i32 - 10, -1);
}

TEST(WeftUID, GrowsFromTheStart)
{
    // WeftUID is shared by the whole process, so only relative values are checked: at least 1, and
    // each call one more than the previous.
    const int64_t a = WeftUID.Increment();
    const int64_t b = WeftUID.Increment();
    EXPECT_GE(a, 1);
    EXPECT_EQ(b, a + 1);
}

TEST(Counter, TakeNeverGoesBelowZero)
{
    auto c = CreateCounter(5);
    // Take gives at most what is left: 5 yields 3, then the remaining 2, then 0. The two-argument
    // form returns false and sets its output to 0 when nothing is taken, and a negative value
    // gives nothing and stays as it is.
    EXPECT_EQ(c->Take(3), 3);
    EXPECT_EQ(c->Take(3), 2);
    EXPECT_EQ(c->Take(3), 0);
    int32_t taken = -1;
    EXPECT_FALSE(c->Take(1, taken));
    EXPECT_EQ(taken, 0);
    c->SetValue(-4);
    EXPECT_EQ(c->Take(1), 0);
    EXPECT_EQ(c->Value(), -4);
}

TEST(Counter, TakesSumToTheStartUnderThreads)
{
    // Four threads take 7 at a time until Take reports nothing; the last take gets the remainder
    // (100000 = 7·14285 + 5), and the sum equals the start only if no two takes overlap.
    auto c = CreateCounter(100000);
    std::atomic<int> total{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            int32_t n;
            while (c->Take(7, n))
                total += n;
        });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(total.load(), 100000);
    EXPECT_EQ(c->Value(), 0);
}

TEST(IntegerSet, MaskArrayAndChanges)
{
    TWeftIntegerSet s;
    int changes = 0;
    s.SetOnChange([&](IWeftIntegerSet&) { ++changes; });
    // 0x5 sets bits 0 and 2: the array is {0, 2}, the capacity is the highest bit plus one (3),
    // and the count is 2.
    s.SetAsMask(0x5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.GetAsIntArray(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(s.BitCapacity(), 3);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Item(1), 2);
    // Add returns true when the number was already a member and then fires no change; Add(100)
    // returns false, fires once and grows the capacity to 101, which no longer fits the 64-bit
    // mask.
    EXPECT_TRUE(s.Add(2));
    EXPECT_EQ(changes, 1) << "adding a member changes nothing";
    EXPECT_FALSE(s.Add(100));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(s.Contains(100));
    EXPECT_EQ(Msg([&] { s.GetAsMask(); }), QStringLiteral("Cannot convert 101 elements to a 8-byte mask"));
    // Remove beyond the capacity raises EListError, while Contains beyond it only answers false.
    EXPECT_THROW(s.Remove(200), EListError);
    EXPECT_TRUE(s.Remove(100));
    TWeftIntegerSet t;
    // Bit 63 alone gives capacity 64; SetAsArray {3, 1} sets bits 1 and 3, giving mask 0xA and
    // capacity 4, and Clear leaves capacity 1.
    t.SetAsMask(uint64_t(1) << 63);
    EXPECT_EQ(t.BitCapacity(), 64);
    t.SetAsArray({3, 1});
    EXPECT_EQ(t.GetAsMask(), 0xAu);
    EXPECT_EQ(t.BitCapacity(), 4);
    TWeftIntegerSet copy(t);
    EXPECT_EQ(copy.GetAsMask(), 0xAu);
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.BitCapacity(), 1);
}

// Calling code holds sets through IWeftIntegerSet; a copy is made from one,
// and the change handler gets the set as one.
TEST(IntegerSet, WorksThroughItsInterface)
{
    const PWeftIntegerSet set = std::make_shared<TWeftIntegerSet>();
    const IWeftIntegerSet* changed = nullptr;
    set->SetOnChange([&](IWeftIntegerSet& s) { changed = &s; });
    // {1, 4} sets bits 1 and 4, mask 0x2 + 0x10 = 0x12; the handler receives the very object held
    // by the shared pointer.
    set->SetAsArray({1, 4});
    EXPECT_EQ(changed, set.get());
    EXPECT_EQ(set->AsMask(), 0x12u);
    EXPECT_EQ(set->AsIntArray(), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(set->Item(1), 4);
    const IWeftIntegerSet& same = *set;
    // The copy is built from the interface reference, not from the concrete type.
    TWeftIntegerSet copy(same);
    EXPECT_EQ(copy.GetAsMask(), 0x12u);
    const PWeftIntegerSet other = std::make_shared<TWeftIntegerSet>();
    other->Assign(*set);
    EXPECT_TRUE(other->Contains(4));
    EXPECT_EQ(other->Count(), 2);
}

TEST(IntegerSet, EveryOperationOnANegativeNumberRaisesTheIndexError)
{
    TWeftIntegerSet s;
    s.SetAsMask(0x5);
    // Each operation given a negative number raises the same error and leaves the mask at 0x5, so
    // SetAsIntArray {1, -2} does not keep the valid 1 either.
    const std::function<void()> ops[] = {
        [&] { s.Contains(-1); },
        [&] { s.Add(-1); },
        [&] { s.Remove(-1); },
        [&] { s.SetAsIntArray({1, -2}); },
        [&] { s.SetAsArray({-1}); },
    };
    for (const auto& op : ops) {
        EXPECT_EQ(Msg(op), QStringLiteral("Bits index out of range"));
        EXPECT_EQ(s.GetAsMask(), 0x5u) << "the set is unchanged";
    }
    EXPECT_THROW(s.Contains(-1), EListError);
    EXPECT_FALSE(s.Contains(64)) << "a number beyond the capacity is no member";
}

TEST(InterfaceDictionary, AddReplaceRemove)
{
    auto d = CreateInterfaceDictionary();
    auto a = std::make_shared<IInterface>();
    auto b = std::make_shared<IInterface>();
    // Adding an existing key replaces its value, so the count stays 1 and the value is b; ValueOf
    // of a missing key gives null, and Remove of a missing key does nothing.
    d->Add(1, a);
    d->Add(1, b);
    EXPECT_EQ(d->Count(), 1);
    EXPECT_EQ(d->ValueOf(1), b);
    EXPECT_EQ(d->ValueOf(2), nullptr);
    d->Remove(2);
    d->Remove(1);
    EXPECT_EQ(d->Count(), 0);
}

TEST(InterfaceDictionary, EnumeratesEveryPairThroughItsInterface)
{
    const PWeftInterfaceDictionary d = CreateInterfaceDictionary();
    std::vector<IInterfacePtr> values{std::make_shared<IInterface>(), std::make_shared<IInterface>()};
    d->Add(10, values[0]);
    d->Add(20, values[1]);
    std::map<int64_t, IInterfacePtr> seen;
    // Pairs are collected into a map, so no enumeration order is assumed.
    auto en = d->GetEnumerator();
    while (en.MoveNext())
        seen[en.Current().first] = en.Current().second;
    EXPECT_EQ(seen, (std::map<int64_t, IInterfacePtr>{{10, values[0]}, {20, values[1]}}));
    IWeftInterfaceDictionary& same = *d;
    same.Clear();
    EXPECT_FALSE(same.GetEnumerator().MoveNext());
}

TEST(WaitableValue, SignalCarriesTheValueToAWaitingThread)
{
    // A value given at construction is readable but leaves the event unsignalled; Event and Handle
    // refer to the same object.
    const PWeftWaitableValue start = std::make_shared<TWeftWaitableValue>(TWeftValue(5));
    EXPECT_EQ(start->Value().CastToInteger(), 5);
    EXPECT_FALSE(start->WaitFor(0)) << "a value given at creation is not signalled";
    EXPECT_EQ(&start->Event(), start->Handle().get());
    auto v = std::make_shared<TWeftWaitableValue>();
    EXPECT_FALSE(v->WaitFor(0));
    // Signal on another thread stores the value and sets the event, which the 5000 ms wait sees;
    // Reset clears the event again.
    std::thread t([v] { v->Signal(TWeftValue(QStringLiteral("result"))); });
    EXPECT_TRUE(v->WaitFor(5000));
    t.join();
    EXPECT_EQ(v->Value().CastToString(), QStringLiteral("result"));
    v->Reset();
    EXPECT_FALSE(v->WaitFor(0));
}

TEST(ThreadName, IsRememberedPerThread)
{
    std::thread([] {
        // The full name is remembered for the thread, while the system name is cut to 15
        // characters to fit pthread's 16-byte limit with its terminator; the main thread keeps its
        // own name.
        SetThreadName(QStringLiteral("A very long worker thread name"));
        EXPECT_EQ(CurrentThreadName(), QStringLiteral("A very long worker thread name"));
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        EXPECT_STREQ(buf, "A very long wor");
    }).join();
    EXPECT_NE(CurrentThreadName(), QStringLiteral("A very long worker thread name"));
    EXPECT_EQ(StrPasA("abc"), std::string("abc"));
    // A null pointer gives an empty string.
    EXPECT_EQ(StrPasA(nullptr), std::string());
}
