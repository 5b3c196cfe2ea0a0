#pragma once
// A loopback relay between desks and a Firebird server that can lose the
// answer to a commit as a broken network does: the desk's commit reaches the
// server (or not), and the connection is cut before any answer comes back.
// The server's wire must be unencrypted (TFirebirdServer's is) so the relay
// can tell a commit among the operations it passes on.

#include <QString>
#include <atomic>
#include <thread>

class TCommitAnswerLoss {
public:
    // Listens on a free loopback port and passes every connection on to the
    // server on ServerPort.
    explicit TCommitAnswerLoss(int ServerPort);
    ~TCommitAnswerLoss();
    TCommitAnswerLoss(const TCommitAnswerLoss&) = delete;
    TCommitAnswerLoss& operator=(const TCommitAnswerLoss&) = delete;

    // The connection string of a database file through the relay.
    QString Remote(const QString& LocalPath) const;
    // The next commit is the last thing on its connection: passed on to the
    // server when ServerTakesIt (which then commits; the relay gives it a
    // moment) or dropped, and the connection cut before an answer.
    void CutAtNextCommit(bool ServerTakesIt);
    // Cuts every connection and refuses new ones from now on: whatever a
    // desk waits for on the relay ends with a network error.
    void CutEverything();
    // Connections cut so far.
    int Cuts() const { return FCuts; }

private:
    void Relay();

    int FServerPort;
    int FListen = -1;
    int FPort = 0;
    std::atomic<int> FArmed{0};  // 0 off, 1 cut after passing on, 2 cut without
    std::atomic<int> FCuts{0};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FCutEverything{false};
    std::thread FThread;
};
