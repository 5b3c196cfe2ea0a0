#include "tests/support/CommitAnswerLoss.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The wire's operation code of a commit, a big-endian 32-bit word followed
// by the transaction's 32-bit handle (a small number).
constexpr uchar kOpCommit = 30;

bool EndsWithCommit(const QByteArray& Chunk)
{
    const int n = Chunk.size();
    if (n < 8 || (n % 4) != 0)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(Chunk.constData()) + n - 8;
    return b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == kOpCommit && b[4] == 0 && b[5] == 0;
}

// How long a peer may leave what the relay passes on untaken before its
// connection counts as cut: the relay never waits on one peer for good.
constexpr int kSendBoundMs = 10000;

bool SendAll(int Socket, const char* Data, ssize_t Size)
{
    while (Size > 0) {
        pollfd room{Socket, POLLOUT, 0};
        if (::poll(&room, 1, kSendBoundMs) <= 0 || !(room.revents & POLLOUT))
            return false;
        const ssize_t w = ::send(Socket, Data, size_t(Size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (w <= 0)
            return false;
        Data += w;
        Size -= w;
    }
    return true;
}

// What has come on Socket without waiting: the count, 0 when the peer
// closed or the connection failed, -1 when nothing is there (yet).
ssize_t Take(int Socket, char* Buffer, size_t Size)
{
    const ssize_t n = ::recv(Socket, Buffer, Size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return -1;
    return n < 0 ? 0 : n;
}

int ConnectTo(int Port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

struct TPair {
    int Desk;
    int Server;
};

using TClock = std::chrono::steady_clock;

// How long the server may take to answer a late commit before the relay
// lets go of its side anyway.
constexpr auto kLateAnswerBound = std::chrono::seconds(10);

}  // namespace

// A commit held back on the server's side of a connection whose desk side
// is already cut.
struct TCommitAnswerLoss::TLateCommit {
    int Server;
    QByteArray Commit;
    TClock::time_point PassAt;
    bool Drop = false;  // cut at PassAt instead of passed on
    bool Passed = false;
    TClock::time_point GiveUpAt{};
};

TCommitAnswerLoss::TCommitAnswerLoss(int ServerPort) : FServerPort(ServerPort)
{
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("the relay cannot listen on loopback");
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Relay(); });
}

TCommitAnswerLoss::~TCommitAnswerLoss()
{
    FStop = true;
    FThread.join();
    ::close(FListen);
}

QString TCommitAnswerLoss::Remote(const QString& LocalPath) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(FPort).arg(LocalPath);
}

void TCommitAnswerLoss::CutAtNextCommit(TFate Fate, int LateMs)
{
    FFate = Fate;
    FLateMs = LateMs;
    FArmed = true;
}

bool TCommitAnswerLoss::LateCommitsTaken(int BoundMs) const
{
    const auto until = TClock::now() + std::chrono::milliseconds(BoundMs);
    while (FLateHeld > 0 && TClock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FLateHeld == 0 && FLateUnanswered == 0;
}

void TCommitAnswerLoss::CutEverything()
{
    FCutEverything = true;
}

void TCommitAnswerLoss::Relay()
{
    std::vector<TPair> pairs;
    std::vector<TLateCommit> late;
    const auto cut = [&](size_t i) {
        ::close(pairs[i].Desk);
        ::close(pairs[i].Server);
        pairs.erase(pairs.begin() + long(i));
    };
    const auto letGo = [&](size_t i) {
        ::close(late[i].Server);
        late.erase(late.begin() + long(i));
        --FLateHeld;
    };
    while (!FStop) {
        if (FCutEverything) {
            for (size_t i = pairs.size(); i-- > 0;)
                cut(i);
            FLateUnanswered += int(late.size());
            for (size_t i = late.size(); i-- > 0;)
                letGo(i);
        }
        // The held commits are served between the rounds, never waited for:
        // the desk's new connection goes through the relay meanwhile.
        for (size_t i = late.size(); i-- > 0;) {
            TLateCommit& l = late[i];
            const auto now = TClock::now();
            if (!l.Passed) {
                if (now < l.PassAt)
                    continue;
                if (l.Drop) {
                    letGo(i);
                    continue;
                }
                if (!SendAll(l.Server, l.Commit.constData(), l.Commit.size())) {
                    ++FLateUnanswered;
                    letGo(i);
                    continue;
                }
                l.Passed = true;
                l.GiveUpAt = now + kLateAnswerBound;
                continue;
            }
            // the server's answer (never passed on) tells that it committed
            pollfd answer{l.Server, POLLIN, 0};
            if (::poll(&answer, 1, 0) > 0) {
                letGo(i);
            } else if (now >= l.GiveUpAt) {
                ++FLateUnanswered;
                letGo(i);
            }
        }
        // Only the pairs polled are served in a round: one accepted below
        // joins in the next (its sockets have no poll result in this one).
        const size_t polled = pairs.size();
        std::vector<pollfd> fds{{FListen, POLLIN, 0}};
        for (const TPair& p : pairs) {
            fds.push_back({p.Desk, POLLIN, 0});
            fds.push_back({p.Server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        // (from the last pair back, so a cut pair leaves the others' places)
        for (size_t i = polled; i-- > 0;) {
            const short fromDesk = fds[1 + 2 * i].revents;
            const short fromServer = fds[2 + 2 * i].revents;
            char buffer[65536];
            if (fromServer & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = Take(pairs[i].Server, buffer, sizeof buffer);
                if (n == 0 || (n > 0 && !SendAll(pairs[i].Desk, buffer, n))) {
                    cut(i);
                    continue;
                }
            }
            if (fromDesk & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = Take(pairs[i].Desk, buffer, sizeof buffer);
                if (n == 0) {
                    cut(i);
                    continue;
                }
                if (n < 0)
                    continue;
                const QByteArray chunk(buffer, int(n));
                if (FArmed && EndsWithCommit(chunk)) {
                    FArmed = false;
                    const TFate fate = FFate;
                    if (fate == TFate::TakenLate || fate == TFate::DroppedLate) {
                        ++FLateHeld;
                        late.push_back({pairs[i].Server, chunk,
                                        TClock::now() + std::chrono::milliseconds(FLateMs.load()),
                                        fate == TFate::DroppedLate});
                        ::close(pairs[i].Desk);
                        pairs.erase(pairs.begin() + long(i));
                        ++FCuts;
                        continue;
                    }
                    if (fate == TFate::Taken) {
                        SendAll(pairs[i].Server, buffer, n);
                        // the server commits; its answer is never passed on
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    }
                    ++FCuts;
                    cut(i);
                    continue;
                }
                if (!SendAll(pairs[i].Server, buffer, n))
                    cut(i);
            }
        }
        if (fds[0].revents & POLLIN) {
            const int desk = ::accept(FListen, nullptr, nullptr);
            const int server = desk >= 0 && !FCutEverything ? ConnectTo(FServerPort) : -1;
            if (server >= 0)
                pairs.push_back({desk, server});
            else if (desk >= 0)
                ::close(desk);
        }
    }
    for (size_t i = pairs.size(); i-- > 0;)
        cut(i);
    for (size_t i = late.size(); i-- > 0;)
        letGo(i);
}
