/*
 * Tests TWeftValue, a tagged value that holds one of many kinds (booleans, integers, floats,
 * date-times, several string forms, variants, interfaces, objects, owned objects, exceptions,
 * pointers, arrays and records), together with its casts, its container TWeftValueContainer and
 * its log text. Tables pair a stored value with the kind it must report and with the reads it
 * allows; failure messages are compared as text through Msg. TCounted counts live and destroyed
 * instances so tests can show an owned object is freed exactly once, even when copies cross
 * threads. TPointSeparator fixes the decimal separator so number-to-text results can be compared.
 * The last test copies values as raw bytes and shows the copy must manage its holder's reference
 * by hand.
 */
#include "tasks/WeftValue.h"
#include "tasks/WeftSync.h"
#include "tests/support/ExceptionMessage.h"

#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Counts its instances so tests can see an object freed exactly once.
class TCounted : public TWeftObject {
public:
    // Live instances; a test compares it with a snapshot taken at the start, since other tests may
    // leave objects alive.
    static std::atomic<int> Alive;
    // Destructions so far; tests reset it to 0 before counting.
    static std::atomic<int> Freed;
    TCounted() { ++Alive; }
    ~TCounted() override
    {
        --Alive;
        ++Freed;
    }
};
std::atomic<int> TCounted::Alive{0};
std::atomic<int> TCounted::Freed{0};

class TSomeInterface : public IInterface {
public:
    // A plain interface type to store; Answer gives it some content.
    int Answer = 42;
};

// Pins "." as the decimal separator for the duration of a test.
class TPointSeparator {
public:
    // Saves the current separator before forcing '.', so the destructor can put it back.
    TPointSeparator() : FSaved(FormatSettings().DecimalSeparator) { FormatSettings().DecimalSeparator = QLatin1Char('.'); }
    ~TPointSeparator() { FormatSettings().DecimalSeparator = FSaved; }

private:
    QChar FSaved;
};

// A value given by calling code and the kind it must be stored as.
struct TIn {
    const char* Name;
    TWeftValue Value;
    TWeftValueDataType Kind;
};

// Which reads each kind allows: one row per kind, one column per read.
struct TConvRow {
    const char* Name;
    TWeftValue Value;
    // One flag per TryCastTo read; Exception_ carries an underscore because Exception already
    // names a type used by these tests.
    bool Boolean, Integer, Int64, Double, Extended, DateTime, String, Variant, Interface, Object, Exception_,
        Pointer;
};

}  // namespace

TEST(WeftValue, ConversionTable)
{
    // Freed by the owned-object row's value when the rows go out of scope.
    TCounted* obj = new TCounted;  // owned by the owned-object row below
    int plain = 0;
    auto intf = std::make_shared<TSomeInterface>();
    // A null value allows every read except boolean; a null object reads as object, exception and
    // pointer, while an owned object reads as object and pointer only.
    const std::vector<TConvRow> rows = {
        // name            value                                        B  I  I64 D  X  DT S  V  If O  E  P
        {"null", TWeftValue(), false, true, true, true, true, true, true, true, true, true, true, true},
        {"boolean", TWeftValue(true), true, false, false, false, false, false, true, false, false, false, false, false},
        {"integer", TWeftValue(7), false, true, true, true, true, false, true, false, false, false, false, false},
        {"int64", TWeftValue(int64_t(7)), false, true, true, true, true, false, true, false, false, false, false, false},
        {"double", TWeftValue(1.5), false, false, false, true, true, true, true, false, false, false, false, false},
        {"datetime", TWeftValue::FromDateTime(0.5), false, false, false, true, true, true, true, false, false, false, false, false},
        {"extended", TWeftValue(1.5L), false, false, false, true, true, true, true, false, false, false, false, false},
        {"string", TWeftValue(QStringLiteral("x")), false, false, false, false, false, false, true, false, false, false, false, false},
        {"wide", TWeftValue(std::u16string(u"x")), false, false, false, false, false, false, true, false, false, false, false, false},
        {"ansi", TWeftValue(std::string("x")), false, false, false, false, false, false, true, false, false, false, false, false},
        {"variant", TWeftValue(QVariant(QStringLiteral("12"))), false, true, true, false, false, false, true, true, false, false, false, false},
        {"interface", TWeftValue(IInterfacePtr(intf)), false, false, false, false, false, false, false, false, true, false, false, false},
        {"object", TWeftValue(static_cast<TWeftObject*>(nullptr)), false, false, false, false, false, false, false, false, false, true, true, true},
        {"pointer", TWeftValue(static_cast<void*>(&plain)), false, false, false, false, false, false, false, false, false, false, false, true},
        {"exception", TWeftValue(std::make_exception_ptr(std::runtime_error("e"))), false, false, false, false, false, false, false, false, false, false, true, false},
        {"array", TWeftValue::Create({1}), false, false, false, false, false, false, false, false, false, false, false, false},
        {"owned", [&] { TWeftValue v; v.SetAsOwnedObject(obj); return v; }(), false, false, false, false, false, false, false, false, false, true, false, true},
    };
    for (const TConvRow& r : rows) {
        SCOPED_TRACE(r.Name);
        // The outputs are left unset; only each read's success flag is checked.
        bool b;
        int32_t i;
        int64_t i64;
        double d;
        long double x;
        TDateTime dt;
        QString s;
        QVariant var;
        IInterfacePtr ip;
        TWeftObject* o;
        std::exception_ptr e;
        void* p;
        EXPECT_EQ(r.Value.TryCastToBoolean(b), r.Boolean);
        EXPECT_EQ(r.Value.TryCastToInteger(i), r.Integer);
        EXPECT_EQ(r.Value.TryCastToInt64(i64), r.Int64);
        EXPECT_EQ(r.Value.TryCastToDouble(d), r.Double);
        EXPECT_EQ(r.Value.TryCastToExtended(x), r.Extended);
        EXPECT_EQ(r.Value.TryCastToDateTime(dt), r.DateTime);
        EXPECT_EQ(r.Value.TryCastToString(s), r.String);
        EXPECT_EQ(r.Value.TryCastToVariant(var), r.Variant);
        EXPECT_EQ(r.Value.TryCastToInterface(ip), r.Interface);
        EXPECT_EQ(r.Value.TryCastToObject(o), r.Object);
        EXPECT_EQ(r.Value.TryCastToException(e), r.Exception_);
        EXPECT_EQ(r.Value.TryCastToPointer(p), r.Pointer);
        // The wide and ANSI reads follow the string read.
        std::u16string w;
        std::string a;
        EXPECT_EQ(r.Value.TryCastToWideString(w), r.String);
        EXPECT_EQ(r.Value.TryCastToAnsiString(a), r.String);
    }
}

TEST(WeftValue, NullReadsAsZeroEmptyAndNothing)
{
    const TWeftValue v;
    // Null reads as 0, empty text and null pointers, but a boolean read raises; the Def form
    // returns its default instead.
    EXPECT_EQ(v.CastToInteger(), 0);
    EXPECT_EQ(v.CastToString(), QString());
    EXPECT_EQ(v.CastToObject(), nullptr);
    EXPECT_EQ(v.CastToInterface(), nullptr);
    EXPECT_FALSE(v.CastToVariant().isValid());
    EXPECT_EQ(Msg([&] { v.CastToBoolean(); }), QStringLiteral("TWeftValue cannot be converted to boolean"));
    EXPECT_TRUE(v.CastToBooleanDef(true));
}

TEST(WeftValue, ReadsConvertOnlyBetweenCompatibleKinds)
{
    TPointSeparator point;
    // 2^32 + 5 read as a 32-bit integer keeps the low 32 bits, giving 5.
    EXPECT_EQ(TWeftValue((int64_t(1) << 32) + 5).CastToInteger(), 5);
    EXPECT_EQ(TWeftValue(-3).CastToInt64(), -3);
    // -1 read as a cardinal is the same 32 bits unsigned, 0xFFFFFFFF.
    EXPECT_EQ(TWeftValue(-1).CastToCardinalDef(0), 0xFFFFFFFFu);
    // A date-time 0.5 reads as the text "0.5" once the separator is pinned to '.'.
    EXPECT_EQ(TWeftValue::FromDateTime(0.5).CastToString(), QStringLiteral("0.5"));
    // A variant holding "12" converts to an integer but not to a double.
    EXPECT_EQ(TWeftValue(QVariant(QStringLiteral("12"))).CastToInteger(), 12);
    EXPECT_EQ(Msg([] { TWeftValue(QVariant(QStringLiteral("12"))).CastToDouble(); }),
              QStringLiteral("TWeftValue cannot be converted to double"));
    // A string never reads as an integer; the message names int64, the form the integer read goes
    // through.
    EXPECT_EQ(Msg([] { TWeftValue(QStringLiteral("5")).CastToInteger(); }),
              QStringLiteral("TWeftValue cannot be converted to int64"));
    EXPECT_EQ(TWeftValue(true).CastToString(), QStringLiteral("True"));
    EXPECT_EQ(TWeftValue(false).CastToString(), QStringLiteral("False"));
    EXPECT_EQ(TWeftValue(1.0L / 3.0L).CastToExtended(), 1.0L / 3.0L) << "extended keeps full precision";
    EXPECT_EQ(TWeftValue(std::u16string(u"äö")).CastToString(), QStringLiteral("äö"));
    EXPECT_EQ(TWeftValue(std::string("äö")).CastToString(), QStringLiteral("äö"));
    EXPECT_EQ(TWeftValue(QStringLiteral("äö")).CastToAnsiString(), std::string("äö"));
    EXPECT_EQ(TWeftValue(12).CastToWideString(), std::u16string(u"12"));
    // An integer is refused as a date-time, while a double is taken as one.
    EXPECT_EQ(Msg([] { TWeftValue(1).CastToDateTime(); }), QStringLiteral("TWeftValue cannot be converted to TDateTime"));
    EXPECT_EQ(TWeftValue(2.5).CastToDateTime(), 2.5);
    EXPECT_EQ(TWeftValue(7).CastToDouble(), 7.0);
}

// The implicit conversions: in, each type stores its kind; out, each is the
// raising cast of its type.
TEST(WeftValue, ImplicitConversionsStoreKindsAndReadAsTheRaisingCasts)
{
    int plain = 0;
    TCounted counted;
    auto intf = std::make_shared<TSomeInterface>();
    // Each constructor argument type maps to exactly one stored kind.
    const std::vector<TIn> in = {
        {"boolean", true, ovtBoolean},
        {"integer", 7, ovtInteger},
        {"int64", int64_t(7), ovtInt64},
        {"double", 1.5, ovtDouble},
        {"extended", 1.5L, ovtExtended},
        {"string", QStringLiteral("x"), ovtString},
        {"wide string", std::u16string(u"x"), ovtWideString},
        {"ANSI string", std::string("x"), ovtAnsiString},
        {"variant", QVariant(3), ovtVariant},
        {"interface", IInterfacePtr(intf), ovtInterface},
        {"object", static_cast<TWeftObject*>(&counted), ovtObject},
        {"exception", std::make_exception_ptr(std::runtime_error("e")), ovtException},
        {"pointer", static_cast<void*>(&plain), ovtPointer},
    };
    for (const TIn& c : in)
        EXPECT_EQ(c.Value.DataType(), c.Kind) << c.Name;

    const bool b = TWeftValue(true);
    // The implicit 32-bit read keeps the low 32 bits: (2^32 | 5) gives 5.
    const int32_t i = TWeftValue(int64_t(1) << 32 | 5);
    const int64_t i64 = TWeftValue(-3);
    const double d = TWeftValue(7);
    const long double x = TWeftValue(1.0L / 3.0L);
    const QString s = TWeftValue(12);
    const std::u16string w = TWeftValue(QStringLiteral("äö"));
    const std::string a = TWeftValue(QStringLiteral("äö"));
    const IInterfacePtr ip = TWeftValue(IInterfacePtr(intf));
    TWeftObject* o = TWeftValue(static_cast<TWeftObject*>(&counted));
    void* p = TWeftValue(static_cast<void*>(&plain));
    const std::exception_ptr e = TWeftValue(std::make_exception_ptr(std::runtime_error("e")));
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(i64, -3);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(x, 1.0L / 3.0L);
    EXPECT_EQ(s, QStringLiteral("12"));
    EXPECT_EQ(w, std::u16string(u"äö"));
    EXPECT_EQ(a, std::string("äö"));
    EXPECT_EQ(ip, intf);
    EXPECT_EQ(o, &counted);
    EXPECT_EQ(p, &plain);
    EXPECT_TRUE(e);

    // The implicit reads raise with the same messages as the matching casts.
    EXPECT_EQ(Msg([] { [[maybe_unused]] const bool r = TWeftValue(); }),
              QStringLiteral("TWeftValue cannot be converted to boolean"));
    EXPECT_EQ(Msg([] { [[maybe_unused]] const int32_t r = TWeftValue(QStringLiteral("5")); }),
              QStringLiteral("TWeftValue cannot be converted to int64"));
    EXPECT_EQ(Msg([] { [[maybe_unused]] const double r = TWeftValue(QVariant(QStringLiteral("12"))); }),
              QStringLiteral("TWeftValue cannot be converted to double"));
    EXPECT_EQ(Msg([] { [[maybe_unused]] void* r = TWeftValue(QStringLiteral("x")); }),
              QStringLiteral("TWeftValue cannot be converted to pointer"));
}

TEST(WeftValue, StoresDropTheOldReferenceAndCopiesAreIndependent)
{
    TWeftValue a(QStringLiteral("first"));
    // b is a separate value; the store into a that follows leaves b's text alone.
    TWeftValue b = a;
    a.SetAsString(QStringLiteral("second"));
    EXPECT_EQ(b.CastToString(), QStringLiteral("first"));
    a = 5;
    // Storing an integer drops the string's holder, so no interface is left.
    EXPECT_FALSE(a.RawIntf());
    EXPECT_TRUE(a.IsInteger());
    TWeftValue moved = std::move(b);
    EXPECT_TRUE(b.IsEmpty());  // NOLINT: a moved-from value is null by design
    EXPECT_EQ(moved.CastToString(), QStringLiteral("first"));
}

TEST(WeftValue, OwnedObjectIsFreedOnceWhenTheLastCopyGoes)
{
    TCounted::Freed = 0;
    {
        // a, b and c all share the one owned object.
        TWeftValue a;
        a.SetAsOwnedObject(new TCounted);
        TWeftValue b = a;
        TWeftValue c;
        c = b;
        EXPECT_EQ(a.CastToObject(), c.CastToObject());
        a.Clear();
        b = 1;
        // Clearing a and overwriting b still leaves c holding it, so nothing is freed yet.
        EXPECT_EQ(TCounted::Freed.load(), 0);
    }
    // The last holder, c, goes at scope end and frees the object exactly once.
    EXPECT_EQ(TCounted::Freed.load(), 1);
}

TEST(WeftValue, HeldValuesMovedBetweenThreadsAreFreedExactlyOnce)
{
    TCounted::Freed = 0;
    const int aliveBefore = TCounted::Alive.load();
    constexpr int kValues = 2000;
    std::vector<TWeftValue> source(kValues);
    for (int i = 0; i < kValues; ++i) {
        // Every third value owns a TCounted, the next an array of three items, the next a string.
        if (i % 3 == 0)
            source[size_t(i)].SetAsOwnedObject(new TCounted);
        else if (i % 3 == 1)
            source[size_t(i)] = TWeftValue::Create({i, QStringLiteral("text"), 2.5});
        else
            source[size_t(i)] = QStringLiteral("value %1").arg(i);
    }
    // Four threads take copies, pass them on by move and drop them in
    // different orders while the main thread drops the originals.
    std::vector<std::thread> ts;
    std::atomic<int> checked{0};
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&, t] {
            std::vector<TWeftValue> mine;
            // Threads 0 and 2 take the even indices, 1 and 3 the odd ones, so every value is
            // copied twice.
            for (int i = t % 2; i < kValues; i += 2)
                mine.push_back(source[size_t(i)]);
            std::vector<TWeftValue> passed;
            for (auto& v : mine)
                passed.push_back(std::move(v));
            for (auto& v : passed)
                if (!v.IsEmpty() && (v.IsOwnedObject() || v.IsArray() || v.IsString()))
                    ++checked;
        });
    // Copies read while the threads copy: holders never change.
    int sum = 0;
    // Reads the originals while the threads copy them; reading must be undisturbed.
    for (const auto& v : source)
        sum += v.IsArray() ? v.AsArray().Count() : 0;
    for (auto& t : ts)
        t.join();
    source.clear();
    // Indices with i % 3 == 1 below 2000 number (2000 + 1) / 3 = 667, each an array of 3, so the
    // sum is 2001.
    EXPECT_EQ(sum, 3 * ((kValues + 1) / 3));
    // Every copy is non-empty and of one of the three kinds: 2 × 2000 = 4000 counted.
    EXPECT_EQ(checked.load(), 2 * kValues);
    EXPECT_EQ(TCounted::Alive.load(), aliveBefore);
    // Owned objects sit at i % 3 == 0, (2000 + 2) / 3 = 667 of them, and each is freed once.
    EXPECT_EQ(TCounted::Freed.load(), (kValues + 2) / 3);
}

TEST(WeftValue, CreateBuildsArraysFromTypedArguments)
{
    // The char 'a' becomes a string item and 2.5 an extended item.
    const TWeftValue v = TWeftValue::Create({1, 'a', 2.5});
    ASSERT_TRUE(v.IsArray());
    TWeftValueContainer& c = v.AsArray();
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(c.GetItem(0).DataType(), ovtInteger);
    EXPECT_EQ(c.GetItem(1).DataType(), ovtString);
    EXPECT_EQ(c.GetItem(1).CastToString(), QStringLiteral("a"));
    EXPECT_EQ(c.GetItem(2).DataType(), ovtExtended);
    // A std::string argument is stored as an ANSI string.
    EXPECT_EQ(TWeftValue::Create({std::string("n"), std::u16string(u"w"), int64_t(8)}).AsArray().GetItem(0).DataType(),
              ovtAnsiString);
    // A QChar is not an argument kind Create accepts.
    EXPECT_EQ(Msg([] { TWeftValue::Create({QChar(u'x')}); }), QStringLiteral("TWeftValue.Create: invalid data type"));
}

TEST(WeftValue, CreateNamedReplacesRepeatedNamesAndChecksNameTypes)
{
    // Names compare without case, so "A" replaces "a": one item, named "a", holding 2.
    const TWeftValue v = TWeftValue::CreateNamed({"a", 1, "A", 2});
    ASSERT_EQ(v.AsArray().Count(), 1);
    EXPECT_EQ(v.AsArray().Name(0), QStringLiteral("a"));
    EXPECT_EQ(v.AsArray().GetItem(0).CastToInteger(), 2);
    // A trailing name with no value is dropped.
    EXPECT_EQ(TWeftValue::CreateNamed({"x", 1, "dangling"}).AsArray().Count(), 1);
    EXPECT_EQ(TWeftValue::CreateNamed({"x", 1}, true).AsArray().GetItem(0).CastToInteger(), 1) << "the second argument is ignored";
    // Names must be text; an integer in a name position is refused.
    EXPECT_EQ(Msg([] { TWeftValue::CreateNamed({1, 2}); }), QStringLiteral("TWeftValue.CreateNamed: invalid name type"));
    EXPECT_EQ(Msg([] { TWeftValue::CreateNamed({"x", QChar(u'y')}); }),
              QStringLiteral("TWeftValue.CreateNamed: invalid data type"));
}

TEST(WeftValue, ArrayItems)
{
    TWeftValue v;
    // Setting an item on an empty value turns it into an array first.
    v.SetAsArrayItem(QStringLiteral("name"), 5);
    ASSERT_TRUE(v.IsArray());
    // Names are looked up without case; integer keys are indices, with 1 and -1 out of range.
    EXPECT_TRUE(v.HasArrayItem(QStringLiteral("NAME")));
    EXPECT_TRUE(v.HasArrayItem(0));
    EXPECT_FALSE(v.HasArrayItem(1));
    EXPECT_FALSE(v.HasArrayItem(-1));
    // An integer key of 3 stores at index 3, growing the array so that index 3 exists.
    v.SetAsArrayItem(TWeftValue(3), QStringLiteral("third"));
    EXPECT_TRUE(v.HasArrayItem(TWeftValue(3)));
    // Only integer, string or array keys are accepted.
    EXPECT_EQ(Msg([&] { v.HasArrayItem(TWeftValue(1.5)); }),
              QStringLiteral("TWeftValue contains neither an integer, string nor array"));
    TWeftValue i(4);
    // A value that is neither null nor an array cannot take items.
    EXPECT_EQ(Msg([&] { i.SetAsArrayItem(QStringLiteral("x"), 1); }), QStringLiteral("TWeftValue does not contain an array"));
    // The kind is checked before the index: a negative one is no way round it.
    for (int idx : {0, -1}) {
        EXPECT_EQ(Msg([&] { i.HasArrayItem(idx); }), QStringLiteral("TWeftValue does not contain an array")) << idx;
        EXPECT_EQ(Msg([&] { i.HasArrayItem(TWeftValue(idx)); }), QStringLiteral("TWeftValue does not contain an array"))
            << idx;
    }
}

TEST(WeftValue, EqualityAndLogText)
{
    // Comparison with an integer reads the value as int64; string comparison is case-sensitive.
    EXPECT_TRUE(TWeftValue(7) == 7);
    EXPECT_TRUE(TWeftValue(QStringLiteral("Ab")) == "Ab");
    EXPECT_FALSE(TWeftValue(QStringLiteral("Ab")) == "ab");
    EXPECT_EQ(Msg([] { (void)(TWeftValue(QStringLiteral("x")) == 1); }),
              QStringLiteral("TWeftValue cannot be converted to int64"));
    // Log text is a kind tag in brackets followed by the value: "[4]" and "[8]" for 32- and 64-bit
    // integers, "[A]" followed by the item count for arrays.
    EXPECT_EQ(TWeftValue(true).LogValue(), QStringLiteral("[B]T"));
    EXPECT_EQ(TWeftValue(7).LogValue(), QStringLiteral("[4]7"));
    EXPECT_EQ(TWeftValue(int64_t(-8)).LogValue(), QStringLiteral("[8]-8"));
    EXPECT_EQ(TWeftValue(IInterfacePtr(std::make_shared<TSomeInterface>())).LogValue(), QStringLiteral("[I]"));
    EXPECT_EQ(TWeftValue().LogValue(), QStringLiteral("[0]"));
    EXPECT_EQ(TWeftValue(QStringLiteral("hi")).LogValue(), QStringLiteral("[S]hi"));
    EXPECT_EQ(TWeftValue::Create({1, 2}).LogValue(), QStringLiteral("[A]2"));
    EXPECT_EQ(TWeftValue(static_cast<TWeftObject*>(nullptr)).LogValue(), QStringLiteral("!5"));
    // A date-time logs as digits for year, month, day, hour, minute, second and millisecond;
    // 13:04:05.006 gives "130405006".
    EXPECT_EQ(TWeftValue::FromDateTime(EncodeDateTime(2026, 12, 10, 13, 4, 5, 6)).LogValue(),
              QStringLiteral("[T]20261210130405006"));
    TWeftValue owned;
    owned.SetAsOwnedObject(new TCounted);
    // An owned object logs with "[o]" and its class name.
    EXPECT_TRUE(owned.LogValue().startsWith(QStringLiteral("[o]"))) << owned.LogValue().toStdString();
    EXPECT_TRUE(owned.LogValue().contains(QStringLiteral("TCounted")));
    EXPECT_EQ(TWeftValue(std::make_exception_ptr(std::runtime_error("x"))).LogValue(),
              QStringLiteral("[E]std::runtime_error"));
}

TEST(WeftValue, ExceptionsTravelAsValuesAndDetach)
{
    TWeftValue v(std::make_exception_ptr(std::runtime_error("failed in a task")));
    TWeftValue copy = v;
    // Detaching takes the exception out and leaves v empty.
    std::exception_ptr e = v.DetachException();
    EXPECT_TRUE(v.IsEmpty());
    ASSERT_TRUE(e);
    EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
    EXPECT_TRUE(copy.IsException()) << "the copy keeps its own reference";
}

TEST(WeftValue, TypedCastsAndWrapping)
{
    EXPECT_EQ(TWeftValue::CastFrom<int32_t>(5).CastTo<int32_t>(), 5);
    // A 32-bit CastFrom is stored as the integer kind.
    EXPECT_EQ(TWeftValue::CastFrom<int32_t>(5).DataType(), ovtInteger);
    try {
        // 2^40 does not fit 32 bits, so the cast raises with the value in the message.
        TWeftValue(int64_t(1) << 40).CastTo<int32_t>();
        FAIL() << "no exception";
    } catch (const EWeftValueConv& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Value 1099511627776 is too big to fit into Integer"));
    }
    EXPECT_EQ(TWeftValue(-5).CastTo<int32_t>(), -5);
    struct TPoint {
        int X, Y;
    };
    // A plain struct travels as a record and reads back field for field.
    const TWeftValue rec = TWeftValue::CastFrom(TPoint{3, 4});
    EXPECT_TRUE(rec.IsRecord());
    EXPECT_EQ(rec.CastTo<TPoint>().Y, 4);
    auto intf = std::make_shared<TSomeInterface>();
    EXPECT_EQ(TWeftValue::CastFrom(intf).CastTo<std::shared_ptr<TSomeInterface>>(), intf);

    int calls = 0;
    std::function<void()> delegate = [&] { ++calls; };
    TCounted::Freed = 0;
    {
        // Wrap stores the function as an owned object; Unwrap to a different type raises.
        TWeftValue w = TWeftValue::Wrap(delegate);
        EXPECT_TRUE(w.IsOwnedObject());
        w.Unwrap<std::function<void()>>()();
        EXPECT_EQ(calls, 1);
        EXPECT_THROW(w.Unwrap<int>(), EWeftValueConv);
    }
}

// An enumeration is an ordinal: it travels as the integer of its size, so
// a receiver reading an integer sees the ordinal, and it comes back whole.
TEST(WeftValue, EnumerationsAreStoredAsIntegersOfTheirSize)
{
    enum TPlain { pA, pB, pC };
    enum class TSmall : uint8_t { sLow = 1, sHigh = 200 };
    enum class TSigned : int16_t { gNeg = -300 };
    enum class TWide : int64_t { wBig = int64_t(1) << 40 };

    // A plain enumeration stores its ordinal, pC = 2, as an integer.
    const TWeftValue plain = TWeftValue::CastFrom(pC);
    EXPECT_TRUE(plain.IsInteger());
    EXPECT_EQ(plain.DataType(), ovtInteger);
    EXPECT_EQ(plain.AsInteger(), 2);
    EXPECT_EQ(plain.CastTo<TPlain>(), pC);

    const TWeftValue small = TWeftValue::CastFrom(TSmall::sHigh);
    EXPECT_EQ(small.DataType(), ovtInteger);
    EXPECT_EQ(small.AsInteger(), 200);
    EXPECT_EQ(small.CastTo<TSmall>(), TSmall::sHigh);
    // 300 is outside the range of a uint8_t enumeration, so reading it back raises.
    EXPECT_THROW(TWeftValue(300).CastTo<TSmall>(), EWeftValueConv) << "out of the ordinal's range";

    EXPECT_EQ(TWeftValue::CastFrom(TSigned::gNeg).AsInteger(), -300);
    EXPECT_EQ(TWeftValue::CastFrom(TSigned::gNeg).CastTo<TSigned>(), TSigned::gNeg);

    // An enumeration based on int64_t needs the 64-bit kind.
    const TWeftValue wide = TWeftValue::CastFrom(TWide::wBig);
    EXPECT_EQ(wide.DataType(), ovtInt64);
    EXPECT_EQ(wide.CastTo<TWide>(), TWide::wBig);
    // An integer stored elsewhere reads back as the ordinal: 1 gives pB.
    EXPECT_EQ(TWeftValue(int32_t(1)).CastTo<TPlain>(), pB) << "an integer from elsewhere reads as the ordinal";
}

TEST(ValueContainer, IndexingGrowthAndLock)
{
    TWeftValueContainer c;
    // Inserting at index 5 into an empty container pads indices 0 to 4 with null values: count 6.
    c.Insert(5, 1);
    EXPECT_EQ(c.Count(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(c.GetItem(i).IsEmpty());
    TWeftValueContainer g;
    std::vector<int> caps;
    for (int i = 0; i < 8; ++i) {
        g.Add(i);
        caps.push_back(g.Capacity());
    }
    // Capacity grows to 2c + 1 when full: 1, 3, 7, 15.
    EXPECT_EQ(caps, (std::vector<int>{1, 3, 3, 7, 7, 7, 7, 15}));
    // Two adds under names that differ only in case: the second replaces the first, so the count
    // is 9 and the name reads 200.
    g.Add(100, QStringLiteral("Name"));
    g.Add(200, QStringLiteral("NAME"));
    EXPECT_EQ(g.Count(), 9);
    EXPECT_EQ(g.ByName(QStringLiteral("name")).CastToInteger(), 200);
    // The unnamed items have empty names, and the first of them sits at 0.
    EXPECT_EQ(g.IndexOf(QString()), 0) << "two empty names match";
    EXPECT_TRUE(g.ByName(QStringLiteral("none")).IsEmpty());
    // The second ByName argument is returned when the name is missing.
    EXPECT_EQ(g.ByName(QStringLiteral("none"), 9).CastToInteger(), 9);
    EXPECT_EQ(Msg([&] { g.GetItem(QStringLiteral("none")); }),
              QStringLiteral("TWeftValueContainer.GetItem: Parameter none does not exist"));
    EXPECT_EQ(Msg([&] { g.GetItem(TWeftValue(1.5)); }),
              QStringLiteral("TWeftValueContainer.GetItem: Container can only be indexed by integer or string."));
    // An out-of-range index trips an assertion rather than returning null.
    EXPECT_THROW(g.GetItem(99), EAssertionFailed);
    // Once locked, Add, SetItem and Assign each refuse with their own message.
    g.Lock();
    EXPECT_TRUE(g.IsLocked());
    EXPECT_EQ(Msg([&] { g.Add(1); }), QStringLiteral("TWeftValueContainer: Locked"));
    EXPECT_EQ(Msg([&] { g.SetItem(0, 1); }), QStringLiteral("TWeftValueContainer.SetItem: Container is locked"));
    EXPECT_EQ(Msg([&] { g.Assign({}); }), QStringLiteral("TWeftValueContainer: Already locked"));
    // Clear still works on a locked container.
    g.Clear();
    EXPECT_EQ(g.Count(), 0);
}

TEST(ValueContainer, AssignNamedTakesPairs)
{
    TWeftValueContainer c;
    // Arguments alternate name and value.
    c.AssignNamed({QStringLiteral("a"), 1, QStringLiteral("b"), QStringLiteral("two")});
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.GetItem(QStringLiteral("B")).CastToString(), QStringLiteral("two"));
    // An odd number of arguments cannot form pairs.
    EXPECT_EQ(Msg([&] { c.AssignNamed({QStringLiteral("a")}); }),
              QStringLiteral("TWeftValueContainer.AssignNamed: Not a proper number of parameters"));
    // Assign replaces the contents with unnamed items.
    c.Assign({5, 6, 7});
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Name(2), QString());
}

// The default property Item: assigning through it stores in the container,
// by index, by name (a QString or a literal) and by a tagged index or name.
TEST(ValueContainer, ItemWritesByEveryKeyKindAreReadBack)
{
    TWeftValueContainer c;
    // Writing to index 2 grows the container to hold it.
    c[2] = 20;
    c[QStringLiteral("Name")] = QStringLiteral("named");
    c["Literal"] = 1.5L;
    // An integer-tagged key is an index: this grows the container to 10.
    c[TWeftValue(9)] = 90;
    c[TWeftValue(QStringLiteral("Tagged"))] = true;
    c.Item(0) = 0;
    c.Item("Other") = int64_t(7);
    // A tagged name matches "Name" without case and replaces its value.
    c.Item(TWeftValue(QStringLiteral("name"))) = QStringLiteral("replaced");
    // The right side is read as a value, so index 1 gets a copy of 20.
    c[1] = c[2];

    EXPECT_EQ(c.GetItem(2).CastToInteger(), 20);
    EXPECT_EQ(c.GetItem(9).CastToInteger(), 90);
    EXPECT_EQ(c.GetItem(0).CastToInteger(), 0);
    EXPECT_EQ(c.GetItem(1).CastToInteger(), 20) << "one item assigned from another";
    EXPECT_EQ(c.GetItem("Name").CastToString(), QStringLiteral("replaced"));
    EXPECT_EQ(c.GetItem("Literal").CastToExtended(), 1.5L);
    EXPECT_TRUE(c.GetItem("tagged").CastToBoolean());
    EXPECT_EQ(c.GetItem("Other").DataType(), ovtInt64);

    // Reading through the property is GetItem, with its messages.
    const TWeftValue byIndex = c[2];
    const TWeftValue byValue = c.Item(TWeftValue(QStringLiteral("Literal")));
    const TWeftValueContainer& readOnly = c;
    EXPECT_EQ(byIndex.CastToInteger(), 20);
    EXPECT_EQ(byValue.CastToExtended(), 1.5L);
    EXPECT_EQ(readOnly[9].CastToInteger(), 90);
    EXPECT_EQ(readOnly.Item("Name").CastToString(), QStringLiteral("replaced"));
    EXPECT_EQ(Msg([&] { [[maybe_unused]] const TWeftValue v = c["absent"]; }),
              QStringLiteral("TWeftValueContainer.GetItem: Parameter absent does not exist"));
    // A double key is refused on write with SetItem's message.
    EXPECT_EQ(Msg([&] { c[TWeftValue(2.5)] = 1; }),
              QStringLiteral("TWeftValueContainer.SetItem: Container can only be indexed by integer or string."));

    // After Lock, writes by index and by name are refused but reads still work.
    c.Lock();
    EXPECT_EQ(Msg([&] { c[0] = 1; }), QStringLiteral("TWeftValueContainer.SetItem: Container is locked"));
    EXPECT_EQ(Msg([&] { c["Name"] = 1; }), QStringLiteral("TWeftValueContainer.SetItem: Container is locked"));
    EXPECT_EQ(c.GetItem(0).CastToInteger(), 0);
}

// A date-time given as one stays the date-time kind both ways; a plain
// double stays a double.
TEST(WeftValue, DateTimeGivenImplicitlyIsTheDateTimeKind)
{
    TPointSeparator point;
    const auto store = [](const TWeftValue& v) { return v; };
    // Converting from TWeftDateTime keeps the date-time kind; 0.5 is half a day, logged as hour
    // 12.
    const TWeftValue noon = TWeftDateTime(0.5);
    EXPECT_TRUE(noon.IsDateTime());
    EXPECT_EQ(noon.LogValue(), QStringLiteral("[T]18991230120000000"));
    EXPECT_EQ(store(TWeftDateTime(EncodeDateTime(2026, 12, 10, 13, 4, 5, 6))).LogValue(),
              QStringLiteral("[T]20261210130405006"));
    // A plain double of the same number stays the double kind, with tag "[D]".
    EXPECT_EQ(TWeftValue(0.5).LogValue(), QStringLiteral("[D]0.5"));

    const TWeftDateTime back = noon;
    const TDateTime plain = back;
    EXPECT_EQ(plain, 0.5);
    // A double reads as a date-time; integers of either size are refused.
    const TWeftDateTime fromDouble = TWeftValue(2.5);
    EXPECT_EQ(fromDouble.Value, 2.5);
    EXPECT_EQ(Msg([] { [[maybe_unused]] const TWeftDateTime d = TWeftValue(5); }),
              QStringLiteral("TWeftValue cannot be converted to TDateTime"));
    EXPECT_EQ(Msg([] { [[maybe_unused]] const TWeftDateTime d = TWeftValue(int64_t(5)); }),
              QStringLiteral("TWeftValue cannot be converted to TDateTime"));
}

// What calling code hands over: any framework interface, any integer type,
// const pointers, characters, and literals as names.
TEST(WeftValue, ArgumentsOfCallingCodeTakeTheirKinds)
{
    const PWeftCancellationToken token = CreateWeftCancellationToken();
    const TCounted counted;
    const int plain = 0;
    const uint32_t u32 = 0xFFFFFFFFu;
    const size_t size = 12;
    const long long ll = -(1LL << 40);
    const qint64 q64 = 1LL << 33;
    // Unsigned 32-bit and wider integer types are stored as int64; 16-bit types as integer; const
    // pointers as pointer; char as string.
    const std::vector<TIn> in = {
        {"token", token, ovtInterface},
        {"uint32", u32, ovtInt64},
        {"unsigned", 5u, ovtInt64},
        {"size_t", size, ovtInt64},
        {"long long", ll, ovtInt64},
        {"qint64", q64, ovtInt64},
        {"int16", int16_t(-3), ovtInteger},
        {"uint16", uint16_t(65535), ovtInteger},
        {"const void*", static_cast<const void*>(&plain), ovtPointer},
        {"const int*", &plain, ovtPointer},
        {"const object", static_cast<const TWeftObject*>(&counted), ovtObject},
        {"const derived object", &counted, ovtObject},
        {"char", 'x', ovtString},
    };
    for (const TIn& c : in)
        EXPECT_EQ(c.Value.DataType(), c.Kind) << c.Name;

    const TWeftValue tokenValue = token;
    // The interface reads back as the token's own shared-pointer type.
    const PWeftCancellationToken tokenBack = tokenValue;
    EXPECT_EQ(tokenBack, token);
    EXPECT_EQ(TWeftValue(static_cast<const void*>(&plain)).CastToPointer(), &plain);
    EXPECT_EQ(TWeftValue('x').CastToString(), QStringLiteral("x"));

    const long long llBack = TWeftValue(ll);
    const uint32_t u32Back = TWeftValue(u32);
    const size_t sizeBack = TWeftValue(size);
    const qint64 q64Back = TWeftValue(q64);
    // -(2^40) + 5 has 5 in its low 32 bits, since 2^40 has none set there.
    const unsigned low = TWeftValue(ll + 5);
    EXPECT_EQ(llBack, ll);
    EXPECT_EQ(u32Back, u32);
    EXPECT_EQ(sizeBack, size);
    EXPECT_EQ(q64Back, q64);
    EXPECT_EQ(low, 5u) << "a 32-bit read takes the low 32 bits, as the integer cast";

    // Create applies the same kinds to its arguments.
    const TWeftValue args = TWeftValue::Create({u32, token, q64, static_cast<const void*>(&plain), 7u});
    const TWeftValueContainer& items = args.AsArray();
    EXPECT_EQ(items.GetItem(0).DataType(), ovtInt64);
    EXPECT_EQ(items.GetItem(1).DataType(), ovtInterface);
    EXPECT_EQ(items.GetItem(2).DataType(), ovtInt64);
    EXPECT_EQ(items.GetItem(3).DataType(), ovtPointer);
    EXPECT_EQ(items.GetItem(4).CastToInt64(), 7);

    TWeftValue array;
    // Literals work as names for items and lookups, still without case.
    array.SetAsArrayItem("Name", 1);
    EXPECT_TRUE(array.HasArrayItem("name"));
    EXPECT_FALSE(array.HasArrayItem("other"));
    TWeftValueContainer c;
    c.SetItem("Key", 2);
    EXPECT_EQ(c.GetItem("KEY").CastToInteger(), 2);
}

// The holders answer through their interfaces: GetValue, SetValue, Value.
TEST(WeftValue, HoldersAnswerThroughTheirInterfaces)
{
    // GetValue and Value agree, and SetValue changes what GetValue returns.
    const auto check = [](auto holder, const auto& first, const auto& second) {
        EXPECT_EQ(holder->GetValue(), first);
        EXPECT_EQ(holder->Value(), first);
        holder->SetValue(second);
        EXPECT_EQ(holder->GetValue(), second);
    };
    check(std::shared_ptr<IWeftStringData>(std::make_shared<TWeftStringData>(QStringLiteral("a"))),
          QStringLiteral("a"), QStringLiteral("b"));
    check(std::shared_ptr<IWeftAnsiStringData>(std::make_shared<TWeftAnsiStringData>("a")), std::string("a"),
          std::string("b"));
    check(std::shared_ptr<IWeftWideStringData>(std::make_shared<TWeftWideStringData>(u"a")), std::u16string(u"a"),
          std::u16string(u"b"));
    check(std::shared_ptr<IWeftVariantData>(std::make_shared<TWeftVariantData>(QVariant(1))), QVariant(1),
          QVariant(2));
    check(std::shared_ptr<IWeftExtendedData>(std::make_shared<TWeftExtendedData>(1.5L)), 1.5L, 2.5L);

    // A value's holder is reached through the same interface.
    const TWeftValue text(QStringLiteral("held"));
    // A string value's raw interface is its string holder.
    EXPECT_EQ(std::dynamic_pointer_cast<IWeftStringData>(text.RawIntf())->GetValue(), QStringLiteral("held"));

    TCounted::Freed = 0;
    TCounted* obj = new TCounted;
    {
        // The wrapper owns obj and frees it when it goes.
        const PWeftAutoDestroyObject wrapper = CreateAutoDestroyObject(obj);
        EXPECT_EQ(wrapper->GetValue(), obj);
        EXPECT_EQ(wrapper->Value(), obj);
    }
    EXPECT_EQ(TCounted::Freed.load(), 1);
    TCounted* kept = new TCounted;
    {
        const PWeftAutoDestroyObject wrapper = CreateAutoDestroyObject(kept);
        // Detach hands the object back and leaves the wrapper empty, so the caller deletes it.
        EXPECT_EQ(wrapper->Detach(), kept);
        EXPECT_EQ(wrapper->GetValue(), nullptr);
    }
    EXPECT_EQ(TCounted::Freed.load(), 1) << "a detached object survives its wrapper";
    delete kept;
}

// The typed conversions give the kinds of the value's own stores: floats
// extended, characters and texts strings, variants, vectors arrays.
const double kThreeDoubles[3] = {0.5, 1.5, 2.5};

// CastFrom maps types to the value's own stores: a double becomes extended, unlike the double
// constructor, and a std::string becomes a string, unlike the ANSI constructor.
TEST(WeftValue, TypedConversionsGiveTheKindsOfTheirTypes)
{
    TPointSeparator point;
    struct TOut {
        const char* Name;
        TWeftValue Value;
        TWeftValueDataType Kind;
        QString Log;
    };
    const std::vector<TOut> out = {
        {"double", TWeftValue::CastFrom(1.5), ovtExtended, QStringLiteral("[X]1.5")},
        {"float", TWeftValue::CastFrom(1.5f), ovtExtended, QStringLiteral("[X]1.5")},
        {"std::string", TWeftValue::CastFrom(std::string("a")), ovtString, QStringLiteral("[S]a")},
        {"std::u16string", TWeftValue::CastFrom(std::u16string(u"w")), ovtString, QStringLiteral("[S]w")},
        {"QChar", TWeftValue::CastFrom(QChar(u'q')), ovtString, QStringLiteral("[S]q")},
        {"char", TWeftValue::CastFrom('c'), ovtString, QStringLiteral("[S]c")},
        {"QVariant", TWeftValue::CastFrom(QVariant(QStringLiteral("v"))), ovtVariant, QStringLiteral("[V]v")},
        {"vector", TWeftValue::CastFrom(std::vector<int>{1, 2, 3}), ovtArray, QStringLiteral("[A]3")},
        {"empty vector", TWeftValue::CastFrom(std::vector<int>{}), ovtArray, QStringLiteral("[A]0")},
        {"date-time", TWeftValue::CastFrom(TWeftDateTime(0.5)), ovtDateTime, QStringLiteral("[T]18991230120000000")},
        {"uint32", TWeftValue::CastFrom(uint32_t(5)), ovtInt64, QStringLiteral("[8]5")},
        {"std::array", TWeftValue::CastFrom(std::array<int, 2>{4, 5}), ovtArray, QStringLiteral("[A]2")},
        {"C array", TWeftValue::CastFrom(kThreeDoubles), ovtArray, QStringLiteral("[A]3")},
    };
    for (const TOut& c : out) {
        EXPECT_EQ(c.Value.DataType(), c.Kind) << c.Name;
        EXPECT_EQ(c.Value.LogValue(), c.Log) << c.Name;
    }

    // Each reads back, and reads the kinds other code stores for its type.
    EXPECT_EQ(TWeftValue(std::string("ansi")).CastTo<std::string>(), std::string("ansi"));
    // Reading back converts between the string forms where needed.
    EXPECT_EQ(TWeftValue(QStringLiteral("text")).CastTo<std::string>(), std::string("text"));
    EXPECT_EQ(TWeftValue(std::u16string(u"wide")).CastTo<std::u16string>(), std::u16string(u"wide"));
    EXPECT_EQ(TWeftValue(QStringLiteral("text")).CastTo<std::u16string>(), std::u16string(u"text"));
    EXPECT_EQ(TWeftValue(QVariant(3)).CastTo<QVariant>(), QVariant(3));
    EXPECT_EQ(TWeftValue::CastFrom(QChar(u'q')).CastTo<QChar>(), QChar(u'q'));
    EXPECT_EQ(TWeftValue::CastFrom(1.5).CastTo<double>(), 1.5);
    EXPECT_EQ(TWeftValue::CastFrom(std::vector<int>{1, 2, 3}).CastTo<std::vector<int>>(), (std::vector<int>{1, 2, 3}));
    // Integer items read into a vector of int64_t.
    EXPECT_EQ(TWeftValue::Create({1, 2}).CastTo<std::vector<int64_t>>(), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(TWeftValue::CastFrom(TWeftDateTime(2.5)).CastTo<TWeftDateTime>().Value, 2.5);
    // CastFrom of a TWeftValue keeps it as it is.
    EXPECT_EQ(TWeftValue::CastFrom(TWeftValue(7)).DataType(), ovtInteger) << "a tagged value stays itself";
    EXPECT_EQ(Msg([] { TWeftValue(1).CastTo<QVariant>(); }), QStringLiteral("TWeftValue cannot be converted to variant"));
}

// Fixed-size arrays travel as arrays of their elements, as vectors do, and
// read back only at their own size.
TEST(WeftValue, FixedSizeArraysAreArrayValues)
{
    // A std::array becomes an array value whose items keep the integer kind.
    const TWeftValue fixed = TWeftValue::CastFrom(std::array<int, 3>{7, 8, 9});
    EXPECT_EQ(fixed.AsArray().GetItem(2).DataType(), ovtInteger);
    EXPECT_EQ(fixed.CastTo<std::vector<int>>(), (std::vector<int>{7, 8, 9}));
    using TThree = std::array<int, 3>;
    using TTwo = std::array<int, 2>;
    EXPECT_EQ(fixed.CastTo<TThree>(), (TThree{7, 8, 9}));
    // Reading into a std::array requires the same element count: 3 items cannot fill 2.
    EXPECT_THROW(fixed.CastTo<TTwo>(), EWeftValueConv);
    const TWeftValue plain = TWeftValue::CastFrom(kThreeDoubles);
    // A C array of doubles stores each element as extended, as CastFrom of a double does.
    EXPECT_EQ(plain.AsArray().GetItem(1).DataType(), ovtExtended);
    using TDoubles = std::array<double, 3>;
    using TPair64 = std::array<int64_t, 2>;
    EXPECT_EQ(plain.CastTo<TDoubles>(), (TDoubles{0.5, 1.5, 2.5}));
    EXPECT_EQ(TWeftValue::Create({1, 2}).CastTo<TPair64>(), (TPair64{1, 2}));
}

namespace {
struct TMethodOwner {
    // Gives a member function to take a reference to.
    void Run() {}
};
}  // namespace

// A method reference has no value kind: giving one raises with its type's name.
TEST(WeftValue, MethodReferencesCannotBeCastFrom)
{
    TMethodOwner owner;
    // The message names the type that was given.
    EXPECT_EQ(Msg([] { TWeftValue::CastFrom(TMethod{}); }), QStringLiteral("TWeftValue: CastFrom<TMethod> is broken!"));
    EXPECT_EQ(Msg([&] { TWeftValue::CastFrom(TMethodOf<>::Of<&TMethodOwner::Run>(&owner)); }),
              QStringLiteral("TWeftValue: CastFrom<TMethodOf<>> is broken!"));
    EXPECT_EQ(Msg([] { TWeftValue::CastFrom(&TMethodOwner::Run); }),
              QStringLiteral("TWeftValue: CastFrom<void ((anonymous namespace)::TMethodOwner::*)()> is broken!"));
    EXPECT_THROW(TWeftValue::CastFrom(TMethod{}), EWeftValueConv);
}

// The typed integer read gives a boolean's data, 0 or 1; kinds whose data
// word holds no integer read as the integer cast does.
TEST(WeftValue, TypedIntegerReadsOfOtherKinds)
{
    // Booleans read as 0 or 1 and null as 0; a variant holding "12" converts; doubles, date-times
    // and strings raise.
    EXPECT_EQ(TWeftValue(true).CastTo<int32_t>(), 1);
    EXPECT_EQ(TWeftValue(false).CastTo<int32_t>(), 0);
    EXPECT_EQ(TWeftValue(true).CastTo<int64_t>(), 1);
    EXPECT_EQ(TWeftValue(true).CastTo<uint8_t>(), 1);
    EXPECT_EQ(TWeftValue().CastTo<int32_t>(), 0);
    EXPECT_EQ(TWeftValue(QVariant(QStringLiteral("12"))).CastTo<int32_t>(), 12);
    for (const TWeftValue& v : {TWeftValue(2.0), TWeftValue(TWeftDateTime(1.0)), TWeftValue(QStringLiteral("3"))})
        EXPECT_EQ(Msg([&] { v.CastTo<int32_t>(); }), QStringLiteral("TWeftValue cannot be converted to int64"))
            << v.LogValue().toStdString();
}

namespace {
// A holder that tells when it is freed.
class TObservedHolder : public IInterface {
public:
    // The flag is held by reference, so it must outlive the holder.
    explicit TObservedHolder(bool& freed) : FFreed(freed) {}
    ~TObservedHolder() override { FFreed = true; }

private:
    bool& FFreed;
};

// Room for a value moved as raw bytes, as a queue's slot holds it.
struct TRawSlot {
    // Bytes aligned and sized for a value, never constructed or destroyed as one by TRawSlot
    // itself.
    alignas(TWeftValue) unsigned char Bytes[sizeof(TWeftValue)];
    // std::launder is needed to reach the value that lives in these bytes through a pointer made
    // from them.
    TWeftValue& Value() { return *std::launder(reinterpret_cast<TWeftValue*>(Bytes)); }
    // memcpy skips the copy constructor, so the copy takes no reference of its own.
    void CopyFrom(const TWeftValue& v) { std::memcpy(Bytes, v.RawData(), sizeof(TWeftValue)); }
    bool AllZero() const
    {
        return std::all_of(std::begin(Bytes), std::end(Bytes), [](unsigned char b) { return b == 0; });
    }
};
}  // namespace

// A container that copies values as bytes keeps the holder alive by
// _AddRef and lets it go by _Release or _ReleaseAndClear; RawZero hands
// the source's own reference over to the copy.
TEST(WeftValue, RawByteCopiesKeepTheirHolderByHand)
{
    TWeftValue v(QStringLiteral("text"));
    // RawData is the value's own address.
    EXPECT_EQ(v.RawData(), static_cast<void*>(&v));

    enum TEnd { eRelease, eReleaseAndClear };
    for (TEnd end : {eRelease, eReleaseAndClear}) {
        bool freed = false;
        TRawSlot slot;
        {
            // The original holds the only reference; once the bytes are copied, _AddRef gives the
            // copy one too, so the original's destructor at scope end does not free the holder.
            TWeftValue original(IInterfacePtr(std::make_shared<TObservedHolder>(freed)));
            slot.CopyFrom(original);
            slot.Value()._AddRef();
        }
        EXPECT_FALSE(freed) << "the copy's reference keeps the holder";
        EXPECT_TRUE(slot.Value().IsInterface());
        EXPECT_TRUE(std::dynamic_pointer_cast<TObservedHolder>(slot.Value().CastToInterface()));
        if (end == eRelease) {
            // _Release drops the copy's reference but leaves its bytes.
            slot.Value()._Release();
            EXPECT_FALSE(slot.AllZero()) << "_Release leaves the bytes";
        } else {
            // _ReleaseAndClear drops the reference and zeroes the bytes, leaving an empty value.
            slot.Value()._ReleaseAndClear();
            EXPECT_TRUE(slot.AllZero());
            EXPECT_TRUE(slot.Value().IsEmpty());
        }
        EXPECT_TRUE(freed) << end;
    }

    // A string read from its byte copy after the source is gone.
    TRawSlot text;
    {
        TWeftValue original(QStringLiteral("moved"));
        text.CopyFrom(original);
        // The added reference keeps the string holder alive after the original goes.
        text.Value()._AddRef();
    }
    EXPECT_EQ(text.Value().CastToString(), QStringLiteral("moved"));
    text.Value()._ReleaseAndClear();

    // Handing over: the source is zeroed without a release, the copy is then
    // a value of its own and frees the holder when it goes.
    bool freed = false;
    TRawSlot moved;
    {
        TWeftValue original(IInterfacePtr(std::make_shared<TObservedHolder>(freed)));
        moved.CopyFrom(original);
        // RawZero empties the original without releasing, so its reference passes to the byte
        // copy.
        original.RawZero();
        EXPECT_TRUE(original.IsEmpty());
    }
    EXPECT_FALSE(freed);
    // Destroying the copy releases the last reference and frees the holder.
    std::destroy_at(&moved.Value());
    EXPECT_TRUE(freed);

    // Kinds holding no reference are left alone.
    TWeftValue plain(5);
    // An integer holds no reference, so these three calls leave it as it was.
    plain._AddRef();
    plain._Release();
    plain._ReleaseAndClear();
    EXPECT_EQ(plain.AsInteger(), 5);
}
