// The port list: registered pseudo-terminals are listed, numbered in text
// order, probing tells a present port from a missing one, and a port that
// went away is back only when no other program uses it.

#include "platform/comm/CommPorts.h"
#include "tests/support/PtyPair.h"

#include <QProcess>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(CommPorts, RegisteredPathsAreListedAndNumbered)
{
    PtyPair a;
    PtyPair b;
    const QStringList list = CommPortList();
    EXPECT_TRUE(list.contains(a.NearPath()));
    EXPECT_TRUE(list.contains(b.NearPath()));
    QStringList sorted = list;
    sorted.sort();
    EXPECT_EQ(list, sorted);
    EXPECT_EQ(CommPortPath(a.NearNumber()), a.NearPath());
    EXPECT_EQ(CommPortPath(0), QString());
    EXPECT_EQ(CommPortPath(list.size() + 1), QString());
    EXPECT_EQ(CommPortNumber(QStringLiteral("/dev/not-a-port")), 0);
}

TEST(CommPorts, ProbeTellsPresentFromMissing)
{
    PtyPair a;
    EXPECT_TRUE(CommPortExists(a.NearPath()));
    EXPECT_FALSE(CommPortExists(QStringLiteral("/dev/no-such-serial-port")));
    EXPECT_FALSE(CommPortExists(QStringLiteral("/dev/null")));
    EXPECT_FALSE(CommPortExists(QString()));
}

namespace {

// Another program that makes a pseudo-terminal and holds both of its ends, as
// socat does for a printer stand-in; ends when the test closes its pipe.
class FarEndProgram {
public:
    FarEndProgram()
    {
        int toParent[2];
        int fromParent[2];
        if (::pipe(toParent) != 0 || ::pipe(fromParent) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(toParent[0]);
            ::close(fromParent[1]);
            const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
            char name[128] = {};
            if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0)
                ::_exit(1);
            const int near = ::open(name, O_RDWR | O_NOCTTY);
            if (near < 0)
                ::_exit(1);
            if (::write(toParent[1], name, std::strlen(name)) < 0)
                ::_exit(1);
            ::close(toParent[1]);
            char c;
            while (::read(fromParent[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(fromParent[0]);
        FHold = fromParent[1];
        char name[128] = {};
        const ssize_t n = ::read(toParent[0], name, sizeof name - 1);
        ::close(toParent[0]);
        if (n > 0)
            FNear = QString::fromLocal8Bit(name, static_cast<int>(n));
    }
    ~FarEndProgram()
    {
        if (FHold >= 0)
            ::close(FHold);
        if (FPid > 0)
            ::waitpid(FPid, nullptr, 0);
    }
    const QString& NearPath() const { return FNear; }

private:
    pid_t FPid = -1;
    int FHold = -1;
    QString FNear;
};

}  // namespace

// A device back is one that no other program uses; the program that plays
// the device, holding both ends of its pseudo-terminal, is the device itself.
TEST(CommPorts, APortHeldByTheProgramPlayingTheDeviceIsThereAgain)
{
    FarEndProgram socatLike;
    ASSERT_FALSE(socatLike.NearPath().isEmpty());
    EXPECT_TRUE(CommPortReturned(socatLike.NearPath()));
}

TEST(CommPorts, APortOpenInAnotherProgramIsNotThereAgain)
{
    PtyPair a;
    QProcess other;
    other.setStandardInputFile(a.NearPath());
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted(5000));
    EXPECT_TRUE(CommPortExists(a.NearPath()));
    EXPECT_FALSE(CommPortReturned(a.NearPath()));
    other.kill();
    other.waitForFinished(5000);
    EXPECT_TRUE(CommPortReturned(a.NearPath()));
}
