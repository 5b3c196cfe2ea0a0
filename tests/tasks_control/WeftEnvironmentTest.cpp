/*
 * Tests the processor environment: parsing of CPU lists, topology read from the fixture's tree
 * (groups, NUMA nodes, distances, system affinity), and the live process and thread affinity and
 * priority class. The live tests change affinity or scheduling on threads of their own or restore
 * it afterwards. They skip when the machine or its permissions cannot support a case.
 */
#include "TopologyFixture.h"

#include "tasks/OsWin32.h"
#include "tasks/WeftEnvironment.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <bit>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

TEST(WeftEnvironment, CpuListParsing)
{
    struct {
        const char* text;
        uint64_t mask;
    } cases[] = {{"0-3", 0xF}, {"0,2,4", 0x15}, {"1-2,8", 0x106}, {"", 0}, {"x,3", 0x8}, {"60-70", 0xFull << 60}};
    for (const auto& c : cases)
        EXPECT_EQ(WeftParseCpuList(QString::fromLatin1(c.text)), c.mask) << c.text;
}

TEST(WeftEnvironment, NodesGroupsAndDistancesFromFixture)
{
    TopologyFixture fx;
    const PWeftEnvironment env = fx.Environment();
    ASSERT_EQ(env->ProcessorGroups()->Count(), 1);
    // The fixture's online list "0-5" sets six bits, so the one group's mask is 0x3F.
    EXPECT_EQ(env->ProcessorGroups()->Item(0)->Affinity()->GetAsMask(), 0x3Fu);
    EXPECT_EQ(env->ProcessorGroups()->FindGroup(0)->GroupNumber(), 0);
    EXPECT_THROW(env->ProcessorGroups()->FindGroup(1), EListError);

    const PWeftNUMANodes nodes = env->NUMANodes();
    ASSERT_EQ(nodes->Count(), 2);
    // Sorted by node number although the tree listed node1 first.
    EXPECT_EQ(nodes->Item(0)->NodeNumber(), 0);
    EXPECT_EQ(nodes->Item(0)->Affinity()->GetAsMask(), 0xFu);
    EXPECT_EQ(nodes->Item(1)->Affinity()->GetAsMask(), 0x30u);
    EXPECT_EQ(nodes->Item(1)->GroupNumber(), 0);
    // All() is the set of node numbers {0, 1}, not of processors, so its mask is 0x3.
    EXPECT_EQ(nodes->All()->GetAsMask(), 0x3u);
    EXPECT_EQ(nodes->FindNode(1), nodes->Item(1));
    EXPECT_EQ(nodes->FindNode(7), nullptr);
    EXPECT_THROW(nodes->Item(2), EListError);
    // The rows come from the distance files: node0 has "10 21" and node1 has "21 10".
    EXPECT_EQ(nodes->Distance(0, 0), 10);
    EXPECT_EQ(nodes->Distance(0, 1), 21);
    EXPECT_EQ(nodes->Distance(1, 0), 21);
    // Node 2 lies outside the table built for nodes 0 and 1, so asking for it raises.
    EXPECT_THROW(nodes->Distance(0, 2), Exception);
    int seen = 0;
    for (const PWeftNUMANode& n : *nodes)
        EXPECT_EQ(n->NodeNumber(), seen++);
}

TEST(WeftEnvironment, DistancesFollowNodeNumbersThatHaveGaps)
{
    TopologyFixture fx(TopologyFixture::NodesWithAGap);
    const PWeftNUMANodes nodes = fx.Environment()->NUMANodes();
    ASSERT_EQ(nodes->Count(), 2);
    EXPECT_EQ(nodes->Item(1)->NodeNumber(), 2);
    EXPECT_EQ(nodes->Distance(0, 0), 10);
    // In the gapped layout the fixture writes 20, and the row entries map to nodes 0 and 2 in
    // order.
    EXPECT_EQ(nodes->Distance(0, 2), 20);
    EXPECT_EQ(nodes->Distance(2, 0), 20);
    EXPECT_EQ(nodes->Distance(2, 2), 10);
    // Node 1 does not exist; its cells keep the default.
    EXPECT_EQ(nodes->Distance(0, 1), 10);
    EXPECT_EQ(nodes->Distance(2, 1), 10);
}

TEST(WeftEnvironment, SingleNodeWhenNUMAIsAbsent)
{
    TopologyFixture fx(TopologyFixture::NoNodes);
    const PWeftEnvironment env = fx.Environment();
    ASSERT_EQ(env->NUMANodes()->Count(), 1);
    EXPECT_EQ(env->NUMANodes()->Item(0)->NodeNumber(), 0);
    // Without node directories, one node 0 is made to cover all six online processors.
    EXPECT_EQ(env->NUMANodes()->Item(0)->Affinity()->GetAsMask(), 0x3Fu);
    EXPECT_EQ(env->NUMANodes()->Distance(0, 0), 10);
}

TEST(WeftEnvironment, SystemAffinityCountsAndRefusesWrites)
{
    TopologyFixture fx;
    const PWeftAffinity sys = fx.Environment()->System()->Affinity();
    EXPECT_EQ(sys->Mask(), 0x3Fu);
    EXPECT_EQ(sys->Count(), 6);
    // Hyper-threading: two logical processors per core.
    EXPECT_EQ(sys->CountPhysical(), 3);
    // The text form matches the OS helper's formatting of the same mask.
    EXPECT_EQ(sys->AsString(), OsAffinityMaskToString(0x3F));
    try {
        sys->SetMask(1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWeftAffinity.SetMask: Cannot modify system affinity mask."));
    }
    // SetCount is refused on the system affinity as SetMask is.
    EXPECT_THROW(sys->SetCount(2), Exception);
}

TEST(WeftEnvironment, MissingTreeRaises)
{
    // A root without the tree raises rather than yielding an empty topology.
    EXPECT_THROW(ReadWeftTopology(QStringLiteral("/nonexistent/sorvex")), Exception);
}

TEST(WeftEnvironment, RealSystemAndThreadAffinity)
{
    const PWeftEnvironment env = Environment();
    // Repeated calls give the same shared environment object.
    EXPECT_EQ(env, Environment());
    EXPECT_GE(env->Process()->Affinity()->Count(), 1);
    EXPECT_GE(env->NUMANodes()->Count(), 1);
    // (a suite started under nice runs below normal)
    errno = 0;
    // errno is cleared first because -1 is a valid niceness. The class is only checked when the
    // niceness is exactly 0.
    if (::getpriority(PRIO_PROCESS, 0) == 0 && errno == 0)
        EXPECT_EQ(env->Process()->PriorityClass(), pcNormal);
    EXPECT_GT(env->Process()->Memory().WorkingSetSize, 0u);
    EXPECT_GT(env->Process()->Times().CreationTime, 0.0);

    // On a thread of its own, so the test process keeps its affinity.
    std::thread([&] {
        const PWeftThreadEnvironment t = env->Thread();
        EXPECT_EQ(t->ID(), GetThreadId());
        const uint64_t before = t->Affinity()->Mask();
        const TWeftGroupAffinity ga = t->GroupAffinity();
        EXPECT_EQ(ga.Group(), 0);
        EXPECT_EQ(ga.Affinity()->GetAsMask(), before);
        // x & (~x + 1) keeps the lowest set bit. For example, 0b1100 gives ~x+1 = ...0100, and the
        // AND gives 0b0100.
        const uint64_t lowest = before & (~before + 1);
        t->SetGroupAffinity(TWeftGroupAffinity(0, lowest));
        EXPECT_EQ(t->Affinity()->Mask(), lowest);
        // Two processors chosen at random from the system's; the process's
        // own restriction may leave fewer of them in force.
        t->Affinity()->SetCount(2);
        EXPECT_GE(t->Affinity()->Count(), 1);
        EXPECT_LE(t->Affinity()->Count(), 2);
        if (env->Process()->Affinity()->Mask() == env->System()->Affinity()->Mask() &&
            env->System()->Affinity()->Count() >= 2) {
            // Exactly two can only be required when the process is not narrower than the system
            // and the system has two processors.
            EXPECT_EQ(t->Affinity()->Count(), 2);
        }
    }).join();
}

// The class is the process's: a worker thread that lowers its own priority
// for a task does not make the process idle, and a process scheduled in
// real time is of the real-time class.
TEST(WeftEnvironment, PriorityClassIsTheProcesssOwn)
{
    const PWeftEnvironment env = Environment();
    ASSERT_EQ(::getpid(), pid_t(::gettid())) << "the test runs on the process's main thread";
    // The class the suite was started with (normal, or lower under nice).
    const TWeftProcessPriorityClass own = env->Process()->PriorityClass();
    std::thread([&] {
        // On Linux, setpriority with a thread id changes only that thread's nice value. Here it is
        // 19, the lowest, and the process class must stay as before.
        ASSERT_EQ(::setpriority(PRIO_PROCESS, id_t(::gettid()), 19), 0);
        EXPECT_EQ(env->Process()->PriorityClass(), own);
    }).join();

    sched_param realTime{};
    realTime.sched_priority = 1;
    // With pid 0 the policy applies to the calling thread. Without the needed privilege the call
    // fails and the test is skipped.
    if (::sched_setscheduler(0, SCHED_RR, &realTime) != 0)
        GTEST_SKIP() << "real-time scheduling is not permitted here";
    const TWeftProcessPriorityClass seen = env->Process()->PriorityClass();
    sched_param normal{};
    // Normal scheduling is restored before any expectation is judged, and the final check confirms
    // that the class is back to the original.
    ASSERT_EQ(::sched_setscheduler(0, SCHED_OTHER, &normal), 0);
    EXPECT_EQ(seen, pcRealtime);
    EXPECT_EQ(env->Process()->PriorityClass(), own);
}

TEST(WeftEnvironment, GroupAffinityRecord)
{
    TWeftGroupAffinity empty;
    const PWeftIntegerSet first = empty.Affinity();
    // The first read of an empty record installs a set, and later reads return that same pointer.
    EXPECT_EQ(empty.Affinity(), first);
    EXPECT_TRUE(first->IsEmpty());

    TWeftIntegerSet set;
    set.Add(3);
    TWeftGroupAffinity own(2, set);
    // The record keeps the set as it was when constructed. Adding 4 afterwards leaves its mask at
    // 0x8, with bit 3 only.
    set.Add(4);
    EXPECT_EQ(own.Group(), 2);
    EXPECT_EQ(own.Affinity()->GetAsMask(), 0x8u);

    // Racing first reads all see one installed set.
    TWeftGroupAffinity racy;
    PWeftIntegerSet got[4];
    std::thread ts[4];
    for (int i = 0; i < 4; ++i)
        ts[i] = std::thread([&, i] { got[i] = racy.Affinity(); });
    for (auto& t : ts)
        t.join();
    for (const auto& g : got)
        EXPECT_EQ(g, got[0]);
}

TEST(WeftEnvironment, ProcessAffinityReachesThreadsAlreadyRunning)
{
    const PWeftEnvironment env = Environment();
    const uint64_t original = env->Process()->Affinity()->Mask();
    if (std::popcount(original) < 2)
        GTEST_SKIP() << "needs two processors";
    const uint64_t lowest = original & (~original + 1);

    std::atomic<int> step{0};
    std::atomic<uint64_t> seenNarrow{0};
    std::atomic<uint64_t> seenRestored{0};
    // This thread is already running when the process mask is narrowed. The step counter makes it
    // read its own mask once after narrowing and once after restoring.
    std::thread running([&] {
        while (step.load() < 1)
            std::this_thread::yield();
        seenNarrow = OsGetThreadAffinityMask();
        step = 2;
        while (step.load() < 3)
            std::this_thread::yield();
        seenRestored = OsGetThreadAffinityMask();
    });
    // Setting the process mask also narrows the calling thread, as the next two checks show.
    env->Process()->Affinity()->SetMask(lowest);
    EXPECT_EQ(env->Process()->Affinity()->Mask(), lowest);
    EXPECT_EQ(OsGetThreadAffinityMask(), lowest);
    step = 1;
    while (step.load() < 2)
        std::this_thread::yield();
    env->Process()->Affinity()->SetMask(original);
    step = 3;
    running.join();
    EXPECT_EQ(seenNarrow.load(), lowest);
    EXPECT_EQ(seenRestored.load(), original);

    // A thread that narrows its own mask leaves the process's alone, so the
    // masks other threads may take stay as wide as before.
    std::thread([&] {
        env->Thread()->Affinity()->SetMask(lowest);
        EXPECT_EQ(env->Thread()->Affinity()->Mask(), lowest);
        EXPECT_EQ(env->Process()->Affinity()->Mask(), original);
    }).join();
    // Validating the original mask returns all of it, so the process mask was not narrowed by the
    // thread above.
    EXPECT_EQ(OsValidateThreadAffinityMask(original), original);
}

TEST(WeftEnvironment, SystemMaskIsTheOnlineList)
{
    QFile online(QStringLiteral("/sys/devices/system/cpu/online"));
    if (!online.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no sysfs";
    // Skipped where /sys is not mounted. Otherwise the system mask must equal the parsed online
    // list.
    EXPECT_EQ(OsGetSystemAffinityMask(), OsParseCpuList(QString::fromLatin1(online.readAll())));
}
