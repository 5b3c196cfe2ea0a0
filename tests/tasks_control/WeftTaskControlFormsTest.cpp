// The less common forms of task control: method and dispatcher handlers,
// handler execs, invoking worker methods by name or address, indexed user
// data, timer and wait-object forms, groups, lent locks, parameter lists and
// the pool's per-thread data.

#include "TaskTestSupport.h"

#include "tasks/WeftEventMonitor.h"
#include "tasks/WeftParallel.h"
#include "tasks/WeftTask.h"
#include "tasks/WeftTaskGroup.h"
#include "tasks/WeftThreadPool.h"

#include "platform/rtl/Currency.h"

#include <QVariant>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

class WeftTaskControlForms : public ::testing::Test {
protected:
    void SetUp() override { InitWeft(); }
};

// Runs f and returns the Message of any Exception it throws, or a fixed marker if it throws
// nothing; exceptions of other types pass through. The tests compare this text with the expected
// error texts.
template <class F>
QString RaisedText(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

// Returns a marker for a null pointer; otherwise it rethrows the exception to read its Message,
// and an exception that is not an Exception escapes.
QString RaisedText(std::exception_ptr e)
{
    if (!e)
        return QStringLiteral("<no exception>");
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        return ex.Message();
    }
}

// Sends each id once (value = id) and ends.
PWeftTaskControl Sender(std::vector<uint16_t> ids)
{
    // The ids are captured by value because the delegate runs on the task's thread after Sender
    // has returned.
    return CreateTask(TWeftTaskDelegate([ids](const PWeftTask& t) {
                          for (uint16_t id : ids)
                              t->Comm()->Send(id, TWeftValue(int32_t(id)));
                      }),
                      QStringLiteral("sender"));
}

// An owner object whose methods handle a task's messages and its end.
class TOwner {
public:
    // The owner handlers record one text per message, so the tests can tell which handler received
    // which id.
    void OnSeven(const PWeftTaskControl&, TWeftMessage& msg) { Seen.push_back(QStringLiteral("seven%1").arg(msg.MsgData.AsInteger())); }
    void OnAny(const PWeftTaskControl&, TWeftMessage& msg) { Seen.push_back(QStringLiteral("general%1").arg(msg.MsgID)); }
    // EndedID stays 0 until the end handler runs, and the tests poll for a nonzero value.
    void OnEnd(const PWeftTaskControl& task) { EndedID = task->UniqueID(); }

    std::vector<QString> Seen;
    int64_t EndedID = 0;
};

// Handles 8 through its table and counts what reaches its default handler.
class TDispatcher final : public TWeftMessageDispatcher {
public:
    TDispatcher()
    {
        // Id 8 goes to this table entry, and every other id reaches DefaultHandler.
        SetMessageHandler(8, [this](TWeftMessage& msg) {
            Eights.push_back(msg.MsgData.AsInteger());
            msg.MsgData = TWeftValue(int32_t(-1));  // a copy: nobody else sees this
        });
    }
    void DefaultHandler(TWeftMessage& msg) override { Others.push_back(msg.MsgID); }
    std::vector<int> Eights;
    std::vector<int> Others;
};

}  // namespace

TEST_F(WeftTaskControlForms, MethodHandlersAndDispatcherObjectsOnTheOwnerThread)
{
    TOwner owner;
    auto dispatcher = std::make_shared<TDispatcher>();
    const PWeftTaskControl task = Sender({7, 8, 9});
    std::vector<int> eightsSeenByGeneral;
    // The dispatcher sees every id, 8 through its table and 7 and 9 through its default handler,
    // in addition to the other handlers. Ids 7 and 8 have their own handlers, so only 9 reaches
    // the general method.
    task->OnMessage(dispatcher)
        ->OnMessage(7, TWeftTaskMessageEvent::Of<&TOwner::OnSeven>(&owner))
        ->OnMessage(TWeftTaskMessageEvent::Of<&TOwner::OnAny>(&owner))
        ->OnMessage(8, [&](const PWeftTaskControl&, TWeftMessage& msg) { eightsSeenByGeneral.push_back(msg.MsgData.AsInteger()); })
        ->OnTerminated(TWeftTaskTerminatedEvent::Of<&TOwner::OnEnd>(&owner))
        ->Run();
    EXPECT_TRUE(PumpUntil([&] { return owner.EndedID != 0; }));
    EXPECT_EQ(owner.EndedID, task->UniqueID());
    EXPECT_EQ(owner.Seen, (std::vector<QString>{QStringLiteral("seven7"), QStringLiteral("general9")}));
    EXPECT_EQ(dispatcher->Eights, std::vector<int>{8});
    EXPECT_EQ(dispatcher->Others, (std::vector<int>{7, 9}));
    // The id-8 handler sees 8 and not -1, so the dispatcher's change to the message did not reach
    // it.
    EXPECT_EQ(eightsSeenByGeneral, std::vector<int>{8});
    EXPECT_TRUE(task->Terminate());
}

TEST_F(WeftTaskControlForms, MessageExecKindsCloneAndApply)
{
    const PWeftTaskControl task = Sender({3});
    TWeftMessage msg(3, TWeftValue(int32_t(3)));

    struct TCase {
        const char* Name;
        std::function<void(TWeftMessageExec&)> Setup;
        QString OnMessage, OnTerminated, Apply;
    };
    const QString none = QStringLiteral("<nothing raised>");
    // For each kind of exec, the rows give the texts expected from OnMessage, OnTerminated and
    // Apply. An empty exec refuses OnMessage and Apply but allows OnTerminated. Procedure execs
    // refuse all three. Anonymous functions are accepted by all three.
    const std::vector<TCase> cases = {
        {"empty", [](TWeftMessageExec&) {}, QStringLiteral("TWeftMessageExec.OnMessage: Unexpected kind oekNull"), none,
         QStringLiteral("TWeftMessageExec.Apply: Unexpected kind oekNull")},
        {"procedure",
         [](TWeftMessageExec& e) {
             e.SetOnMessageProc([] {});
             e.SetOnTerminatedProc([] {});
         },
         QStringLiteral("TWeftMessageExec.OnMessage: Unexpected kind oekProcedure"),
         QStringLiteral("TWeftMessageExec.OnTerminated: Unexpected kind oekProcedure"),
         QStringLiteral("TWeftMessageExec.Apply: Unexpected kind oekProcedure")},
        {"anonymous",
         [](TWeftMessageExec& e) {
             e.SetOnMessage(TWeftOnMessageFunction([](const PWeftTaskControl&, TWeftMessage&) {}));
             e.SetOnTerminated(TWeftOnTerminatedFunction([](const PWeftTaskControl&) {}));
         },
         none, none, none},
    };
    for (const TCase& c : cases) {
        TWeftMessageExec exec;
        c.Setup(exec);
        const auto clone = exec.Clone();
        // The original and its clone must behave the same, so Clone keeps the kind.
        for (const TWeftMessageExec* e : {&exec, clone.get()}) {
            EXPECT_EQ(RaisedText([&] { e->OnMessage(task, msg); }), c.OnMessage) << c.Name;
            EXPECT_EQ(RaisedText([&] { e->OnTerminated(task); }), c.OnTerminated) << c.Name;
            EXPECT_EQ(RaisedText([&] { e->Apply(3, Sender({})); }), c.Apply) << c.Name;
        }
    }

    // A configured exec applied to the task handles its messages there.
    TOwner owner;
    // An exec built from an owner method reports oekMethod. Applying a clone of it to the task for
    // id 3 registers the handler before Run, so the handler is in place for the sender's first
    // message.
    auto exec = std::make_shared<TWeftMessageExec>(TWeftTaskMessageEvent::Of<&TOwner::OnSeven>(&owner));
    EXPECT_EQ(exec->MessageKind(), oekMethod);
    exec->Clone()->Apply(3, task);
    bool ended = false;
    task->OnTerminated([&] { ended = true; })->Run();
    EXPECT_TRUE(PumpUntil([&] { return ended; }));
    EXPECT_EQ(owner.Seen, std::vector<QString>{QStringLiteral("seven3")});
    task->Terminate();
}

TEST_F(WeftTaskControlForms, OwnedExecAndTerminateInsideADispatcherIsDelayed)
{
    THandle release = CreateEvent(true, false);
    // The task sends 1 and then blocks on release, so it is still running while the owner handles
    // message 1.
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([release](const PWeftTask& t) {
                                                 t->Comm()->Send(1, TWeftValue(0));
                                                 WaitForSingleObject(release, 10000);
                                             }),
                                             QStringLiteral("delayed"));
    auto dispatcher = std::make_shared<TWeftMessageDispatcher>();
    bool answered = false;
    // Terminate is called from inside the dispatcher's handler. The test expects the actual end to
    // be put off until later rather than blocking the owner thread.
    dispatcher->SetMessageHandler(1, [&](TWeftMessage&) { answered = task->Terminate(INFINITE); });
    int handled = 0;
    task->OnMessage(dispatcher)
        ->OnMessage(1, std::make_shared<TWeftMessageExec>(
                           TWeftOnMessageFunction([&](const PWeftTaskControl&, TWeftMessage&) { ++handled; })))
        ->Run();
    EXPECT_TRUE(PumpUntil([&] { return handled == 1; }));
    EXPECT_TRUE(answered);  // returned at once
    // Only after the release can the delegate return, which lets WaitFor succeed.
    SetEvent(release);
    EXPECT_TRUE(task->WaitFor(10000));
    EXPECT_TRUE(task->Terminate());
}

// --- Invoking worker methods -------------------------------------------------------------

namespace {

// The kind and text of each entry of an array value.
using TEntries = std::vector<std::pair<TWeftValueDataType, QString>>;
// Returns the data type and text of each item in an array value, so values can be compared kind by
// kind.
TEntries EntriesOf(const TWeftValue& v)
{
    TEntries entries;
    for (int i = 0; i < v.AsArray().Count(); ++i) {
        const TWeftValue item = v.AsArray().GetItem(i);
        entries.emplace_back(item.DataType(), item.AsString());
    }
    return entries;
}

// The worker's methods are reached either by name through PublishedMethods or by address through
// WeftMethodAddress. Values and Lists are written on the task's thread and read on the test
// thread, so every access goes through Lock.
class TFormsWorker final : public TWeftWorker {
public:
    std::atomic<int> Pings{0};
    std::mutex Lock;
    std::vector<QString> Values;  // text of each value received
    std::vector<TEntries> Lists;  // entries of each list received by Entries

    QString ClassName() const override { return QStringLiteral("TFormsWorker"); }
    void Ping() { Pings.fetch_add(1); }
    // Arrays are rendered as "[a,b]" and an empty value as "null"; for example, the list {1,
    // "two"} becomes "[1,two]".
    void Take(const TWeftValue& v)
    {
        QString text;
        if (v.IsArray()) {
            QStringList items;
            for (int i = 0; i < v.AsArray().Count(); ++i)
                items << v.AsArray().GetItem(i).AsString();
            text = QStringLiteral("[%1]").arg(items.join(QLatin1Char(',')));
        } else {
            text = v.IsEmpty() ? QStringLiteral("null") : v.AsString();
        }
        std::lock_guard lock(Lock);
        Values.push_back(text);
    }
    void Entries(const TWeftValue& v)
    {
        const TEntries entries = EntriesOf(v);
        std::lock_guard lock(Lock);
        Lists.push_back(entries);
    }
    std::vector<TEntries> ListsTaken()
    {
        std::lock_guard lock(Lock);
        return Lists;
    }
    std::vector<QString> Taken()
    {
        std::lock_guard lock(Lock);
        return Values;
    }

    const TWeftMethodTable* PublishedMethods() const override
    {
        // The table is static, so it is built once for all instances. Only the names published
        // here can be invoked by name; test 752 shows what happens with any other name.
        static const TWeftMethodTable table = TWeftMethodTable(QStringLiteral("TFormsWorker"))
                                                  .Publish<&TFormsWorker::Ping>(QStringLiteral("Ping"))
                                                  .Publish<&TFormsWorker::Take>(QStringLiteral("Take"))
                                                  .Publish<&TFormsWorker::Entries>(QStringLiteral("Entries"));
        return &table;
    }
};

// Invoke messages are handled in order: a last call marks the end of those
// sent before it.
bool HandleInvokesAndTerminate(const PWeftTaskControl& task)
{
    // Terminate is called even if the pump timed out, so the task never outlives the row. The
    // result is false if either step fails.
    std::atomic<bool> done{false};
    task->Invoke(TWeftTaskControlInvokeFunction([&done] { done = true; }));
    const bool handled = PumpUntil([&] { return done.load(); });
    return task->Terminate(10000) && handled;
}

}  // namespace

TEST_F(WeftTaskControlForms, RunWithEachInvokeForm)
{
    void* ping = WeftMethodAddress<&TFormsWorker::Ping>();
    void* take = WeftMethodAddress<&TFormsWorker::Take>();
    struct TCase {
        const char* Name;
        std::function<void(const PWeftTaskControl&)> Start;
        int Pings;
        std::vector<QString> Taken;
    };
    // With a name and no argument, Take receives an empty value ("null"). An empty list arrives as
    // "[]". The plain procedure form changes nothing, and the form that gets the task reaches the
    // worker through GetImplementor and pings once.
    const std::vector<TCase> cases = {
        {"address", [&](const PWeftTaskControl& t) { t->Run(ping); }, 1, {}},
        {"address list", [&](const PWeftTaskControl& t) { t->Run(take, {1, "two"}); }, 0, {QStringLiteral("[1,two]")}},
        {"address value", [&](const PWeftTaskControl& t) { t->Run(take, TWeftValue(int32_t(42))); }, 0, {QStringLiteral("42")}},
        {"name", [&](const PWeftTaskControl& t) { t->Run(QStringLiteral("Take")); }, 0, {QStringLiteral("null")}},
        {"name list", [&](const PWeftTaskControl& t) { t->Run(QStringLiteral("Take"), {}); }, 0,
         {QStringLiteral("[]")}},
        {"name value", [&](const PWeftTaskControl& t) { t->Run(QStringLiteral("Take"), TWeftValue("x")); }, 0,
         {QStringLiteral("x")}},
        {"procedure", [&](const PWeftTaskControl& t) { t->Run(TWeftTaskControlInvokeFunction([] {})); }, 0, {}},
        {"procedure with task",
         [&](const PWeftTaskControl& t) {
             t->Run(TWeftTaskControlInvokeFunctionEx([](const PWeftTask& task) {
                 // For a worker task, GetImplementor is expected to return the worker object; the
                 // cast relies on that object being a TFormsWorker.
                 auto* w = dynamic_cast<TFormsWorker*>(task->GetImplementor());
                 w->Ping();
             }));
         },
         1, {}},
    };
    for (const TCase& c : cases) {
        // Each row gets a fresh worker and task, so the counts of one row never carry into the
        // next.
        auto worker = std::make_shared<TFormsWorker>();
        const PWeftTaskControl task = CreateTask(worker, QStringLiteral("invoke"));
        c.Start(task);
        EXPECT_TRUE(HandleInvokesAndTerminate(task)) << c.Name;
        EXPECT_EQ(worker->Pings.load(), c.Pings) << c.Name;
        EXPECT_EQ(worker->Taken(), c.Taken) << c.Name;
        EXPECT_FALSE(task->FatalException()) << c.Name;
    }
}

TEST_F(WeftTaskControlForms, InvokedListCarriesTheKindsASentListCarries)
{
    // The raw value 125000 is expected to arrive as the extended value 12.5. The value 1 << 40 is
    // 1099511627776, which needs ovtInt64.
    const Currency price = Currency::FromRaw(125000);
    const std::initializer_list<TWeftVarRec> list = {
        1.5, int32_t(2), int64_t(1) << 40, QStringLiteral("kolme"), true, price,
    };
    const TEntries expected = {
        {ovtExtended, TWeftValue(1.5L).AsString()},
        {ovtInteger, QStringLiteral("2")},
        {ovtInt64, QStringLiteral("1099511627776")},
        {ovtString, QStringLiteral("kolme")},
        {ovtBoolean, TWeftValue(true).AsString()},
        {ovtExtended, TWeftValue(12.5L).AsString()},
    };

    PWeftTwoWayChannel channel = CreateTwoWayChannel(10);
    // Sending the list over a channel first fixes the kinds the invoke forms must match.
    channel->Endpoint1()->Send(7, list);
    TWeftMessage sent;
    ASSERT_TRUE(channel->Endpoint2()->Receive(sent));
    ASSERT_EQ(EntriesOf(sent.MsgData), expected);

    void* entries = WeftMethodAddress<&TFormsWorker::Entries>();
    struct TCase {
        const char* Name;
        std::function<void(const PWeftTaskControl&)> Call;
    };
    // The four invoke forms cover Invoke before Run and Run itself, each by name and by address.
    const std::vector<TCase> cases = {
        {"by name", [&](const PWeftTaskControl& t) { t->Invoke(QStringLiteral("Entries"), list)->Run(); }},
        {"by address", [&](const PWeftTaskControl& t) { t->Invoke(entries, list)->Run(); }},
        {"run by name", [&](const PWeftTaskControl& t) { t->Run(QStringLiteral("Entries"), list); }},
        {"run by address", [&](const PWeftTaskControl& t) { t->Run(entries, list); }},
    };
    for (const TCase& c : cases) {
        auto worker = std::make_shared<TFormsWorker>();
        const PWeftTaskControl task = CreateTask(worker, QStringLiteral("entries"));
        c.Call(task);
        EXPECT_TRUE(HandleInvokesAndTerminate(task)) << c.Name;
        EXPECT_EQ(worker->ListsTaken(), std::vector<TEntries>{expected}) << c.Name;
        EXPECT_FALSE(task->FatalException()) << c.Name;
    }
}

TEST_F(WeftTaskControlForms, InvokedListRefusesAWideCharacterAsSendDoes)
{
    const QString invalid = QStringLiteral("TWeftValue.Create: invalid data type");
    PWeftTwoWayChannel channel = CreateTwoWayChannel(10);
    // A wide character in a list is refused with the same text whether the list is sent on a
    // channel or passed to Invoke in either form. The refusal is raised in the caller, before
    // anything is queued.
    EXPECT_EQ(RaisedText([&] { channel->Endpoint1()->Send(7, {1, QChar(u'x')}); }), invalid);

    auto worker = std::make_shared<TFormsWorker>();
    const PWeftTaskControl task = CreateTask(worker, QStringLiteral("refused"))->Run();
    void* entries = WeftMethodAddress<&TFormsWorker::Entries>();
    EXPECT_EQ(RaisedText([&] { task->Invoke(QStringLiteral("Entries"), {1, QChar(u'x')}); }), invalid);
    EXPECT_EQ(RaisedText([&] { task->Invoke(entries, {1, QChar(u'x')}); }), invalid);
    EXPECT_TRUE(HandleInvokesAndTerminate(task));
    EXPECT_TRUE(worker->ListsTaken().empty());  // nothing was sent
    EXPECT_FALSE(task->FatalException());
}

TEST_F(WeftTaskControlForms, InvokeOfAnUnknownNameEndsTheWorkWithItsText)
{
    auto worker = std::make_shared<TFormsWorker>();
    const PWeftTaskControl task = CreateTask(worker, QStringLiteral("unknown"));
    // Ping is queued before the unknown name. A Pings count of 1 shows that the messages ahead of
    // the bad one were still handled before the work ended.
    task->Invoke(QStringLiteral("Ping"))->Invoke(QStringLiteral("Nope"), TWeftValue(int32_t(1)))->Run();
    EXPECT_TRUE(task->WaitFor(10000));
    EXPECT_EQ(worker->Pings.load(), 1);
    // DetachException takes the exception that ended the work and returns it as an exception_ptr.
    EXPECT_EQ(RaisedText(task->DetachException()),
              QStringLiteral("TWeftTaskExecutor.DispatchMessage: Cannot find message method TFormsWorker.Nope"));
    task->Terminate();
}

// --- User data, parameters, options -----------------------------------------------------

TEST_F(WeftTaskControlForms, UserDataByIndexAndByName)
{
    const PWeftTaskControl task = Sender({});
    // An int32, an int64 and a QVariant holding 1 are all accepted as integer indexes. Index 2 can
    // be set before index 1.
    task->SetUserData(TWeftValue(int32_t(0)), TWeftValue("zero"))
        ->SetUserData(TWeftValue(int64_t(2)), TWeftValue("two"))
        ->SetUserData(TWeftValue(QVariant(1)), TWeftValue("one"))
        ->SetUserData(QStringLiteral("name"), TWeftValue(int32_t(5)));
    EXPECT_EQ(task->UserData(TWeftValue(int32_t(0))).Value().AsString(), QStringLiteral("zero"));
    EXPECT_EQ(task->UserData(TWeftValue(QVariant(1))).Value().AsString(), QStringLiteral("one"));
    EXPECT_EQ(task->UserData(TWeftValue(int64_t(2))).Value().AsString(), QStringLiteral("two"));
    EXPECT_EQ(task->GetUserDataVal(QStringLiteral("name")).AsInteger(), 5);
    task->SetUserDataVal(QStringLiteral("name"), TWeftValue(int32_t(6)));  // same name: replaced
    EXPECT_EQ(task->UserData(QStringLiteral("name")).Value().AsInteger(), 6);
    EXPECT_EQ(task->UserData(TWeftValue(int32_t(3))).Value().AsInteger(), 6);  // the named entry came fourth

    const QString badKind = QStringLiteral("UserData can only be indexed by integer or string.");
    EXPECT_EQ(RaisedText([&] { task->UserData(TWeftValue(1.5)).Value(); }), badKind);
    EXPECT_EQ(RaisedText([&] { task->SetUserData(TWeftValue(true), TWeftValue()); }), badKind);
    // A QVariant index is converted to int64 whatever it holds, so the text "x" fails that
    // conversion instead of being refused for its kind.
    EXPECT_EQ(RaisedText([&] { task->SetUserData(TWeftValue(QVariant(QStringLiteral("x"))), TWeftValue()); }),
              QStringLiteral("TWeftValue cannot be converted to int64"));
    // A negative index is refused with its number in the text.
    EXPECT_EQ(RaisedText([&] { task->SetUserData(TWeftValue(int32_t(-1)), TWeftValue()); }),
              QStringLiteral("UserData index -1 is out of range"));
}

TEST_F(WeftTaskControlForms, UserDataIsWrittenThroughTheProperty)
{
    const PWeftTaskControl task = Sender({});
    // UserData returns an assignable reference. Assigning one reference from another copies the
    // value, and a reference converts to TWeftValue.
    task->UserData(TWeftValue(int32_t(0))) = TWeftValue("zero");
    task->UserData(QStringLiteral("name")) = TWeftValue(int32_t(5));
    task->UserData(TWeftValue(int32_t(2))) = task->UserData(QStringLiteral("name"));
    EXPECT_EQ(task->GetUserDataVal(TWeftValue(int32_t(0))).AsString(), QStringLiteral("zero"));
    EXPECT_EQ(task->GetUserDataVal(QStringLiteral("name")).AsInteger(), 5);
    EXPECT_EQ(TWeftValue(task->UserData(TWeftValue(int32_t(2)))).AsInteger(), 5);
    task->UserData(QStringLiteral("name")) = TWeftValue(int32_t(6));  // same name: replaced
    EXPECT_EQ(task->UserData(QStringLiteral("name")).Value().AsInteger(), 6);
    // The kind check applies to writes through the reference too.
    EXPECT_EQ(RaisedText([&] { task->UserData(TWeftValue(1.5)) = TWeftValue(); }),
              QStringLiteral("UserData can only be indexed by integer or string."));
}

TEST_F(WeftTaskControlForms, SetParametersReplacesTheList)
{
    std::atomic<int> count{-1};
    std::atomic<int> second{0};
    std::atomic<int> byName{0};
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&](const PWeftTask& t) {
                                                 const auto params = t->Param();
                                                 count = params->Count();
                                                 // Parameters are read by position and by name; after
                                                 // SetParameters replaced the list, item 1 is b's
                                                 // value, 20.
                                                 second = params->GetItem(1).AsInteger();
                                                 byName = params->ByName(QStringLiteral("b")).AsInteger();
                                             }),
                                             QStringLiteral("params"));
    // Pairs of name and value; an odd count is refused.
    EXPECT_THROW(task->SetParameters({TWeftValue(QStringLiteral("a"))}), Exception);
    task->SetParameter(QStringLiteral("old"), TWeftValue(int32_t(9)))
        ->SetParameters({TWeftValue(QStringLiteral("a")), TWeftValue(int32_t(10)), TWeftValue(QStringLiteral("b")),
                         TWeftValue(int32_t(20))})
        ->Run();
    EXPECT_TRUE(task->WaitFor(10000));
    EXPECT_EQ(count.load(), 2);
    EXPECT_EQ(second.load(), 20);
    EXPECT_EQ(byName.load(), 20);
    // The list is frozen once the task has started, so even an empty list is refused.
    EXPECT_THROW(task->SetParameters({}), Exception);  // frozen by the start
    auto* internals = dynamic_cast<IWeftTaskControlInternals*>(task.get());
    // The debug flags start at 0 and are reached only through the internals interface.
    EXPECT_EQ(internals->GetDebugFlags(), TWeftTaskControlInternalDebugFlags(0));
    internals->SetDebugFlags(dfLogDispatch);
    EXPECT_EQ(internals->GetDebugFlags(), TWeftTaskControlInternalDebugFlags(dfLogDispatch));
    task->Terminate();
}

TEST_F(WeftTaskControlForms, WorkerOnlyWaitOptions)
{
    const PWeftTaskControl plain = Sender({});
    const QString text = QStringLiteral("TWeftTaskExecutor.SetOptions: Trying to set IWeftWorker specific option(s)");
    // A task built from a plain delegate refuses both worker-only options. A worker task accepts
    // them and can still be run by method name.
    EXPECT_EQ(RaisedText([&] { plain->Alertable(); }), text);
    EXPECT_EQ(RaisedText([&] { plain->MsgWait(0xFF); }), text);

    auto worker = std::make_shared<TFormsWorker>();
    const PWeftTaskControl task = CreateTask(worker, QStringLiteral("waits"));
    task->Alertable()->MsgWait(0xFF)->Run(QStringLiteral("Ping"));
    EXPECT_TRUE(HandleInvokesAndTerminate(task));
    EXPECT_EQ(worker->Pings.load(), 1);
}

// --- Timers and wait objects ---------------------------------------------------------------

namespace {

class TTimerWorker final : public TWeftWorker {
public:
    // Initialize, called on the task's thread, sets up timer 0 with interval 1 to send message 6,
    // timer 4 to call a function with its own id, and a wait object on Signal. The task side adds
    // timer 3 before the start.
    std::atomic<int> WorkerTimers{0};
    std::atomic<int> Procs{0};
    std::atomic<int> ProcID{-1};
    std::atomic<int> Message6Data{-1};
    std::atomic<int> Message6Count{0};
    std::atomic<int> Signals{0};
    THandle Signal = CreateEvent(false, false);

    TTimerWorker()
    {
        SetMessageHandler(6, [this](TWeftMessage& msg) {
            Message6Data = msg.MsgData.AsInteger();
            // Only the first message 6 stops timer 0, so Message6Count stops at 1 or just above
            // it.
            if (Message6Count.fetch_add(1) == 0)
                TaskEx()->StopTimer();  // timer 0 goes
        });
    }
    bool Initialize() override
    {
        TaskEx()->SetTimer(DWORD(1), TWeftMessageID(6));
        // The callback receives the id of the timer that fired, so ProcID becomes 4.
        TaskEx()->SetTimer(4, 1, TWeftTimerProcWithID([this](int32_t id) { ProcID = id; }));
        TaskEx()->RegisterWaitObject(Signal, MakeMethod<&TTimerWorker::Signalled>(this));
        return true;
    }
    void Signalled() { Signals.fetch_add(1); }
    // Timer counts only the firings of the task side's timer 0 that happen before Initialize
    // replaces it, so the test never checks this count.
    void Timer() override { WorkerTimers.fetch_add(1); }
    PWeftTask TaskEx() { return Task(); }
};

}  // namespace

TEST_F(WeftTaskControlForms, TimerFormsOnBothSidesAndAWaitObjectMethod)
{
    auto worker = std::make_shared<TTimerWorker>();
    const PWeftTaskControl task = CreateTask(worker, QStringLiteral("timers"));
    // The task side sets timer 0 and timer 3 before Run, and Initialize then replaces timer 0 with
    // the message-6 form.
    task->SetTimer(DWORD(1))  // timer 0: the worker's Timer, until the task side replaces it
        ->SetTimer(3, 1, TWeftTimerProc([&worker] { worker->Procs.fetch_add(1); }))
        ->Run();
    EXPECT_TRUE(PumpUntil([&] {
        return worker->Message6Count.load() >= 1 && worker->Procs.load() >= 1 && worker->ProcID.load() == 4;
    }));
    EXPECT_EQ(worker->Message6Data.load(), 0);  // timer 0's id as the data
    // Timers 3 and 4 are cleared before the event is set, so only the wait object is left to be
    // checked.
    task->ClearTimer(3)->ClearTimer(4);
    SetEvent(worker->Signal);
    EXPECT_TRUE(PumpUntil([&] { return worker->Signals.load() == 1; }));
    EXPECT_TRUE(task->Terminate(10000));
    EXPECT_FALSE(task->FatalException());
}

// --- Groups and locks ------------------------------------------------------------------------

TEST_F(WeftTaskControlForms, TasksJoinAndLeaveAGroup)
{
    const PWeftTaskGroup group = CreateTaskGroup();
    // Each task blocks on its terminate event for up to 10 s, so both stay alive until StopAll
    // signals them.
    auto waiter = [](const PWeftTask& t) { WaitForSingleObject(t->TerminateEvent(), 10000); };
    const PWeftTaskControl a = CreateTask(TWeftTaskDelegate(waiter), QStringLiteral("a"));
    const PWeftTaskControl b = CreateTask(TWeftTaskDelegate(waiter), QStringLiteral("b"));
    // Joining twice counts once, and b joins before Schedule, so Count is 2.
    a->Join(group)->Join(group)->Run();
    b->Join(group)->Schedule();
    EXPECT_EQ(group->Count(), 2);
    EXPECT_TRUE(group->Contains(b->UniqueID()));
    group->StopAll();
    EXPECT_TRUE(group->WaitForAll(10000));
    // Leaving twice removes b once and leaves a as the only member.
    b->Leave(group)->Leave(group);
    EXPECT_EQ(group->Count(), 1);
    EXPECT_FALSE(group->Contains(b->UniqueID()));
    EXPECT_EQ(group->Tasks().front(), a);
    a->Terminate();
    b->Terminate();
}

namespace {

class TCountingLock final : public TSynchroObject {
public:
    // The destruction count lives outside the object, so the test can still read it after the lock
    // is deleted.
    explicit TCountingLock(std::atomic<int>& destroyed) : Destroyed(destroyed) {}
    ~TCountingLock() override { Destroyed.fetch_add(1); }
    void Acquire() override { M.lock(); Acquired.fetch_add(1); }
    void Release() override { M.unlock(); }
    std::mutex M;
    std::atomic<int> Acquired{0};
    std::atomic<int>& Destroyed;
};

}  // namespace

TEST_F(WeftTaskControlForms, LentLockIsFreedWithTheTaskOnlyWhenHandedOver)
{
    for (bool autoDestroy : {true, false}) {
        std::atomic<int> destroyed{0};
        // The raw lock passes to the task only when autoDestroy is true; otherwise the test must
        // delete it itself.
        auto* lock = new TCountingLock(destroyed);
        {
            const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                                         const auto l = t->GetLock();
                                                         l->Acquire();
                                                         l->Release();
                                                     }),
                                                     QStringLiteral("locked"));
            task->WithLock(lock, autoDestroy)->Run();
            EXPECT_TRUE(task->WaitFor(10000));
            // The delegate takes the lock once, so Acquired is exactly 1 for each form.
            EXPECT_EQ(lock->Acquired.load(), 1);
            EXPECT_TRUE(task->Terminate());
        }
        if (autoDestroy) {
            // The task's thread lets go of it as its last step.
            EXPECT_TRUE(PumpUntil([&] { return destroyed.load() == 1; }));
        } else {
            EXPECT_EQ(destroyed.load(), 0);
            delete lock;
        }
    }
}

// The owner's Lock is the last lock given, in either form.
TEST_F(WeftTaskControlForms, LockIsTheLastLockGivenInEitherForm)
{
    std::atomic<int> destroyed{0};
    auto object = std::make_shared<TCountingLock>(destroyed);
    const std::shared_ptr<IWeftCriticalSection> section = CreateWeftCriticalSection();
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("lock"));
    // Before any WithLock, the task has no lock.
    EXPECT_EQ(task->GetLock(), nullptr);
    task->WithLock(object);
    ASSERT_NE(task->GetLock(), nullptr);
    task->GetLock()->Acquire();
    task->GetLock()->Release();
    EXPECT_EQ(object->Acquired.load(), 1);
    // A section is given as its padded lock: taking that one leaves the
    // section's own count alone.
    task->WithLock(section);
    EXPECT_EQ(static_cast<const void*>(task->GetLock().get()), static_cast<const void*>(section->GetSyncObj()));
    task->GetLock()->Acquire();
    EXPECT_EQ(section->LockCount(), 0);
    task->GetLock()->Release();
    task->WithLock(object);
    task->GetLock()->Acquire();
    task->GetLock()->Release();
    // Giving the object again after the section puts it back as the lock, so its count rises to 2
    // while the section's own count stays 0.
    EXPECT_EQ(object->Acquired.load(), 2);
    EXPECT_EQ(section->LockCount(), 0);
}

// --- The pool's per-thread data ---------------------------------------------------------------

namespace {

class TThreadData final : public IInterface {
public:
    // N records which factory call made the data, so the tests can tell whether the data was made
    // again.
    explicit TThreadData(int n) : N(n) {}
    int N;
};

}  // namespace

TEST_F(WeftTaskControlForms, PoolThreadDataIsMadeOncePerWorkerThread)
{
    const PWeftThreadPool pool = CreateThreadPool(QStringLiteral("thread data"));
    std::atomic<int> made{0};
    // Threads made before the factory is set have no data.
    pool->SetThreadDataFactory([&made]() -> IInterfacePtr { return std::make_shared<TThreadData>(made.fetch_add(1) + 1); });
    // At most one executing task and at least one worker make one thread serve all three tasks in
    // turn.
    pool->SetMaxExecuting(1);
    pool->SetMinWorkers(1);
    std::vector<int> seen(3, -1);
    for (int i = 0; i < 3; ++i) {
        // The first factory call yields 1, since fetch_add returns the old value 0.
        const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&seen, i](const PWeftTask& t) {
                                                     const auto data = std::dynamic_pointer_cast<TThreadData>(
                                                         t->GetThreadData());
                                                     // 0 marks a thread with no data, while the -1 start
                                                     // marks a task that never ran.
                                                     seen[size_t(i)] = data ? data->N : 0;
                                                 }),
                                                 QStringLiteral("data"));
        task->Schedule(pool);
        EXPECT_TRUE(task->WaitFor(10000));
        task->Terminate();
    }
    // One worker served all three tasks with the data made for it.
    EXPECT_EQ(pool->CountWorkers(), 1);
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));

    // A factory that raises leaves the thread without data; tasks still run.
    const PWeftThreadPool failing = CreateThreadPool(QStringLiteral("failing data"));
    failing->SetThreadDataFactory([]() -> IInterfacePtr { throw Exception(QStringLiteral("no data")); });
    std::atomic<int> dataSeen{-1};
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&dataSeen](const PWeftTask& t) {
                                                 dataSeen = t->GetThreadData() ? 1 : 0;
                                             }),
                                             QStringLiteral("no data"));
    task->Schedule(failing);
    EXPECT_TRUE(task->WaitFor(10000));
    EXPECT_EQ(dataSeen.load(), 0);
    task->Terminate();
}

// The task reads its counter, lock, worker object and thread data by the
// names of its properties, and the owner its lock.
TEST_F(WeftTaskControlForms, TheTaskReadsItsPropertiesByName)
{
    const PWeftThreadPool pool = CreateThreadPool(QStringLiteral("properties"));
    const IInterfacePtr data = std::make_shared<TThreadData>(7);
    // The factory returns the same object every time, so ThreadData can be compared by pointer.
    pool->SetThreadDataFactory([data] { return data; });
    const PWeftCounter counter = CreateCounter(3);
    // The pool's thread may let go of the task's lock after this test.
    static std::atomic<int> destroyed{0};
    const auto lock = std::make_shared<TCountingLock>(destroyed);
    const auto worker = std::make_shared<TFormsWorker>();
    const PWeftTaskControl task = CreateTask(worker, QStringLiteral("properties"));
    // Lock() reads the same lock as GetLock: null before WithLock, and the given pointer after it.
    EXPECT_EQ(task->Lock(), nullptr);
    task->WithCounter(counter)->WithLock(lock);
    EXPECT_EQ(task->Lock(), lock);

    struct TSeen {
        PWeftCounter Counter;
        std::shared_ptr<TSynchroObject> Lock;
        TWeftObject* Implementor = nullptr;
        IInterfacePtr ThreadData;
    } seen;
    std::atomic<bool> done{false};
    task->Schedule(pool);
    // The invoked function runs on the pool thread with the task's view, and writes seen before
    // done is set; the test reads seen only after done.
    task->Invoke(TWeftTaskControlInvokeFunctionEx([&](const PWeftTask& t) {
        seen = {t->Counter(), t->Lock(), t->Implementor(), t->ThreadData()};
        done = true;
    }));
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_TRUE(task->Terminate(10000));
    EXPECT_EQ(seen.Counter, counter);
    EXPECT_EQ(seen.Lock, lock);
    EXPECT_EQ(seen.Implementor, worker.get());
    EXPECT_EQ(seen.ThreadData, data);
}

// --- Queue size and invoke from the task side -------------------------------------------------

TEST_F(WeftTaskControlForms, QueueSizeSetBeforeTheStartLimitsEachQueue)
{
    const PWeftTaskControl task = Sender({});
    // The size is set before the task starts. Twenty sends fit, and the twenty-first raises Queue
    // is full.
    const PWeftCommunicationEndpoint comm = task->SetQueueSize(20)->Comm();
    for (int i = 0; i < 20; ++i)
        comm->Send(1, TWeftValue(int32_t(i)));
    EXPECT_EQ(RaisedText([&] { comm->Send(1); }), QStringLiteral("TWeftCommunicationEndpoint.Send: Queue is full"));
}

namespace {

class TSelfWorker final : public TWeftWorker {
public:
    std::mutex Lock;
    std::vector<QString> Steps;
    std::atomic<DWORD> LoopThread{0};
    std::atomic<DWORD> SelfThread{0};
    std::atomic<DWORD> OwnerThread{0};

    TSelfWorker()
    {
        // While message 1 is handled, InvokeOnSelf queues work on the task's own thread to run
        // after this handler returns, so the steps are "begin", "end", "self". Invoke runs its
        // function on the owner thread instead.
        SetMessageHandler(1, [this](TWeftMessage&) {
            LoopThread = GetThreadId();
            Step(QStringLiteral("begin"));
            const auto task = Task();
            task->InvokeOnSelf([this] {
                SelfThread = GetThreadId();
                Step(QStringLiteral("self"));
            });
            task->Invoke([this] { OwnerThread = GetThreadId(); });
            Step(QStringLiteral("end"));
        });
    }
    void Step(const QString& s)
    {
        std::lock_guard lock(Lock);
        Steps.push_back(s);
    }
    std::vector<QString> Taken()
    {
        std::lock_guard lock(Lock);
        return Steps;
    }
};

}  // namespace

TEST_F(WeftTaskControlForms, TaskInvokesOnItselfAfterTheCurrentMessageAndOnTheOwner)
{
    auto worker = std::make_shared<TSelfWorker>();
    const PWeftTaskControl task = CreateTask(worker, QStringLiteral("self"));
    task->Unobserved()->Run();
    // The message is sent after Run, from the owner side.
    task->Comm()->Send(1);
    EXPECT_TRUE(PumpUntil([&] { return worker->SelfThread.load() != 0 && worker->OwnerThread.load() != 0; }));
    EXPECT_EQ(worker->Taken(), (std::vector<QString>{QStringLiteral("begin"), QStringLiteral("end"), QStringLiteral("self")}));
    // The self call ran on the same thread as the message handler, and the owner call ran on the
    // test thread.
    EXPECT_EQ(worker->SelfThread.load(), worker->LoopThread.load());
    EXPECT_EQ(worker->OwnerThread.load(), GetThreadId());
    EXPECT_TRUE(task->Terminate(10000));
}

// --- Task configurations carry the same forms ------------------------------------------------

TEST_F(WeftTaskControlForms, ConfigurationAppliesDispatcherMethodsAndOneSharedLockToEveryTask)
{
    TOwner owner;
    auto dispatcher = std::make_shared<TDispatcher>();
    std::atomic<int> destroyed{0};
    auto* lock = new TCountingLock(destroyed);
    int ended = 0;
    {
        PWeftTaskConfig config = Parallel::TaskConfig();
        config->OnMessage(dispatcher)
            ->OnMessage(7, TWeftTaskMessageEvent::Of<&TOwner::OnSeven>(&owner))
            ->OnMessage(TWeftTaskMessageEvent::Of<&TOwner::OnAny>(&owner))
            ->OnTerminated(TWeftOnTerminatedFunctionSimple([&ended] { ++ended; }))
            ->WithLock(lock, true);
        std::vector<PWeftTaskControl> tasks;
        for (int i = 0; i < 2; ++i) {
            const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                                         const auto l = t->GetLock();
                                                         l->Acquire();
                                                         t->Comm()->Send(7, TWeftValue(int32_t(7)));
                                                         t->Comm()->Send(8, TWeftValue(int32_t(8)));
                                                         l->Release();
                                                     }),
                                                     QStringLiteral("configured"));
            // Applying the configuration before Run puts the handlers in place before the first
            // message.
            Parallel::ApplyConfig(config, task);
            task->Run();
            tasks.push_back(task);
        }
        EXPECT_TRUE(PumpUntil([&] { return ended == 2; }));
        for (const PWeftTaskControl& task : tasks)
            EXPECT_TRUE(task->Terminate());
        EXPECT_EQ(lock->Acquired.load(), 2);
    }
    // The two tasks' messages may interleave.
    std::sort(owner.Seen.begin(), owner.Seen.end());
    // The configuration has no handler of its own for 8, so the general method receives 8 while
    // the dispatcher's table also sees it.
    EXPECT_EQ(owner.Seen, (std::vector<QString>{QStringLiteral("general8"), QStringLiteral("general8"),
                                                QStringLiteral("seven7"), QStringLiteral("seven7")}));
    EXPECT_EQ(dispatcher->Eights, (std::vector<int>{8, 8}));
    EXPECT_EQ(dispatcher->Others, (std::vector<int>{7, 7}));
    // The first wait allows for the lock being freed on a task's thread, and the equality check
    // that follows shows it was not freed twice.
    EXPECT_TRUE(PumpUntil([&] { return destroyed.load() >= 1; }));
    EXPECT_EQ(destroyed.load(), 1);  // freed once, by the last holder
}

TEST_F(WeftTaskControlForms, AHandlerThatRaisesLeavesTheTaskControlOutOfHandlerState)
{
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask& t) {
                                                 t->Comm()->Send(1);
                                                 WaitForSingleObject(t->TerminateEvent(), 10000);
                                             }),
                                             QStringLiteral("raising handler"));
    bool called = false;
    task->OnMessage(1, [&](const PWeftTaskControl&, TWeftMessage&) {
        called = true;
        throw Exception(QStringLiteral("handler failed"));
    });
    // The exception reaches the message loop that ran the monitor, which
    // reports it and goes on.
    QString reported;
    // The message loop reports exceptions through this handler. It is reset afterwards so that
    // later tests get the default reporting.
    SetMessageExceptionHandler([&reported](std::exception_ptr e) { reported = RaisedText(e); });
    task->Run();
    EXPECT_TRUE(PumpUntil([&] { return called && !reported.isEmpty(); }));
    SetMessageExceptionHandler(nullptr);
    EXPECT_EQ(reported, QStringLiteral("handler failed"));
    // Not taken for a call from inside a handler: the task really ends.
    EXPECT_TRUE(task->Terminate(10000));
    EXPECT_TRUE(task->WaitFor(0));
}

TEST_F(WeftTaskControlForms, TerminateOfAPooledTaskThatIgnoresItCancelsItInThePool)
{
    const PWeftThreadPool pool = CreateThreadPool(QStringLiteral("stubborn pool"));
    // A wait-on-terminate of 0 lets the pool give up on a worker at once when its task ignores
    // termination.
    pool->SetWaitOnTerminate_sec(0);
    std::atomic<bool> started{false};
    std::atomic<bool> go{false};
    const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([&started, &go](const PWeftTask&) {
                                                 started = true;
                                                 while (!go.load())
                                                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                             }),
                                             QStringLiteral("stubborn"));
    task->Schedule(pool);
    EXPECT_TRUE(PumpUntil([&] { return started.load(); }));
    // The delegate never checks for termination, so Terminate(100) fails.
    EXPECT_FALSE(task->Terminate(100));
    // Its worker was let go by the pool, not counted any more.
    EXPECT_EQ(pool->CountExecuting(), 0);
    EXPECT_EQ(pool->CountWorkers(), 0);
    // Setting go lets the abandoned thread's delegate return, which lets WaitFor succeed.
    go = true;  // the abandoned thread ends by itself
    EXPECT_TRUE(task->WaitFor(10000));
}

// A configuration keeps a lock of each form; a task it is applied to gets
// the critical section first and the object after it, whatever order the
// configuration was given them in.
TEST_F(WeftTaskControlForms, ConfigurationGivesTheSectionFirstAndTheObjectLast)
{
    std::atomic<int> destroyed{0};
    auto* object = new TCountingLock(destroyed);
    const std::shared_ptr<IWeftCriticalSection> section = CreateWeftCriticalSection();
    for (const bool objectFirst : {true, false}) {
        PWeftTaskConfig config = Parallel::TaskConfig();
        if (objectFirst)
            config->WithLock(object, false)->WithLock(section);
        else
            config->WithLock(section)->WithLock(object, false);
        const PWeftTaskControl task = CreateTask(TWeftTaskDelegate([](const PWeftTask&) {}), QStringLiteral("lock"));
        Parallel::ApplyConfig(config, task);
        ASSERT_NE(task->GetLock(), nullptr);
        // In both orders, the object is the lock the task ends up with.
        EXPECT_EQ(task->GetLock().get(), static_cast<TSynchroObject*>(object)) << objectFirst;
    }
    // Both WithLock calls passed false, so the test deletes the object and expects it to be
    // destroyed exactly once.
    delete object;
    EXPECT_EQ(destroyed.load(), 1);
}

namespace {

// Each kind of work notes the task it ran under; the worker kind through an
// invoked method, the others in their body.
std::mutex gRanLock;
// A plain procedure cannot capture anything, so the notes go to this global; the tasks write it on
// their own threads, so every write goes through gRanLock.
std::vector<QString> gRan;
void NoteRan(const QString& kind, const PWeftTask& task)
{
    std::lock_guard lock(gRanLock);
    gRan.push_back(kind + QLatin1Char('=') + task->Name());
}
void RanAsProcedure(const PWeftTask& task) { NoteRan(QStringLiteral("procedure"), task); }
struct TRanAsMethod {
    void Run(const PWeftTask& task) { NoteRan(QStringLiteral("method"), task); }
};

}  // namespace

TEST_F(WeftTaskControlForms, TaskControlMadeDirectlyForEachKindOfWork)
{
    TRanAsMethod methodOwner;
    auto worker = std::make_shared<TFormsWorker>();
    struct TCase {
        const char* Kind;
        std::function<TWeftTaskControl()> Make;
    };
    const std::vector<TCase> cases = {
        {"worker", [&] { return TWeftTaskControl(PWeftWorker(worker), QStringLiteral("w")); }},
        {"method",
         [&] {
             return TWeftTaskControl(MakeMethod<&TRanAsMethod::Run, const PWeftTask&>(&methodOwner),
                                     QStringLiteral("m"));
         }},
        {"procedure", [] { return TWeftTaskControl(&RanAsProcedure, QStringLiteral("p")); }},
        {"delegate",
         [] {
             return TWeftTaskControl(
                 TWeftTaskDelegate([](const PWeftTask& t) { NoteRan(QStringLiteral("delegate"), t); }),
                 QStringLiteral("d"));
         }},
    };
    // Each row's task is terminated before the next row starts. Terminate lets the body finish
    // first, which fixes the order of the notes checked after the loop.
    for (const TCase& c : cases) {
        const TWeftTaskControl made = c.Make();
        // A directly made TWeftTaskControl converts to the shared task control, and both report
        // the same name.
        const PWeftTaskControl task = made;
        ASSERT_NE(task, nullptr) << c.Kind;
        EXPECT_EQ(made->Name(), task->Name()) << c.Kind;
        // The worker kind has no body of its own; running Ping by address marks it as run, and the
        // other kinds note themselves in gRan.
        const bool isWorker = std::string(c.Kind) == "worker";
        if (isWorker)
            task->Run(WeftMethodAddress<&TFormsWorker::Ping>());
        else
            task->Run();
        EXPECT_TRUE(PumpUntil([&] { return !isWorker || worker->Pings.load() == 1; })) << c.Kind;
        EXPECT_TRUE(task->Terminate(10000)) << c.Kind;
        EXPECT_FALSE(task->FatalException()) << c.Kind;
    }
    std::lock_guard lock(gRanLock);
    EXPECT_EQ(gRan, (std::vector<QString>{QStringLiteral("method=m"), QStringLiteral("procedure=p"),
                                          QStringLiteral("delegate=d")}));
    EXPECT_EQ(worker->Pings.load(), 1);
}
