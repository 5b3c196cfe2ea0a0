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
    // What becomes of the next commit, the last thing on its connection.
    enum class TFate {
        Taken,      // passed on to the server, which commits (the relay gives
                    // it a moment); the connection then cut before an answer
        Dropped,    // never passed on; the connection cut
        TakenLate,  // the desk's side cut at once; the server's side kept
                    // (its transaction still active) and the commit passed on
                    // only LateMs later, as a loaded server takes it
        DroppedLate,  // as TakenLate, but after LateMs the server's side is
                      // cut instead: the commit never lands, the server
                      // rolls the transaction back
    };
    void CutAtNextCommit(TFate Fate, int LateMs = 0);
    // Cuts every connection and refuses new ones from now on: whatever a
    // desk waits for on the relay ends with a network error.
    void CutEverything();
    // Connections cut so far.
    int Cuts() const { return FCuts; }
    // Waits at most BoundMs until every commit held back (TakenLate) was
    // passed on and answered by the server (DroppedLate: cut); false when
    // one was not.
    bool LateCommitsTaken(int BoundMs) const;

private:
    struct TLateCommit;
    void Relay();

    int FServerPort;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FArmed{false};
    std::atomic<TFate> FFate{TFate::Taken};
    std::atomic<int> FLateMs{0};
    std::atomic<int> FCuts{0};
    std::atomic<int> FLateHeld{0};      // held back, not yet let go of
    std::atomic<int> FLateUnanswered{0};  // let go of without the server's answer
    std::atomic<bool> FStop{false};
    std::atomic<bool> FCutEverything{false};
    std::thread FThread;
};
