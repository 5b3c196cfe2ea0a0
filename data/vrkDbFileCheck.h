#pragma once
// A look at the event database file as the desk found it. Damage that the
// engine trips over only when it writes (a page inventory that calls pages
// in use free hands them out again, over the runs stored in them) is found
// by the engine's own full validation, read-only, while nobody has the file
// open. The validation runs in a child process of its own (an engine that
// meets a damaged page may fail an assertion or crash the process it runs
// in), on a copy of the file taken before the desk opens it: the desk opens
// the file at once and works while the copy is checked, and the damage is
// named when it is found. The validation's engine keeps its lock memory in a
// folder of its own: ending it, as a validation that does not get on is
// ended, can never hold the desk's engine or any other program's. Only what
// the validation reports names a file damaged; one that was ended leaves the
// file unchecked.

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

class TDbFileCheck {
public:
    enum TState {
        fcNone,       // not begun
        fcRunning,    // the validation runs
        fcSound,      // no error found
        fcDamaged,    // damage found, or the validation itself failed
        fcNotLooked,  // nothing to look at (a server path, a missing file) or no validation tool
        fcNotChecked, // the validation did not end (a busy machine, ended from outside): no verdict
    };

    TDbFileCheck();
    // Ends a validation still running (its child process is killed) and
    // removes the copy.
    ~TDbFileCheck();
    TDbFileCheck(const TDbFileCheck&) = delete;
    TDbFileCheck& operator=(const TDbFileCheck&) = delete;

    // Copies the file DbName and starts the validation of the copy as user
    // UserName. When the copy cannot be made (no room for it), the file
    // itself is validated, and the desk must not open it before the end
    // (MustWaitBeforeOpening). A server path and a missing file are not
    // looked at. Call once, on the main thread.
    void Begin(const QString& DbName, const QString& UserName);
    TState State() const;
    bool Done() const;
    // Waits until the verdict, at most Ms milliseconds (-1: no limit), or
    // until the program is asked to end; true when the verdict is in. On the
    // main thread the event loop is served meanwhile (not the operator's
    // input).
    bool Wait(int Ms);
    // Waits until the desk may open the file: the copy is taken and its
    // validation started, and when
    // no copy could be taken, the verdict on the file itself is in; besides
    // that it waits for the verdict at most Ms milliseconds (-1: until it is
    // in). Nothing else runs meanwhile (the start is not done); the wait
    // ends when SIGTERM or SIGINT arrives. True when the verdict is in.
    bool WaitBeforeOpening(int Ms);
    // What the validation found (its error lines or how it failed); empty
    // unless damaged.
    QString Damage() const;
    // What the day log should keep of a look that could not be made or
    // that did not end.
    QString Note() const;
    // Called on the main thread once the verdict is in (not from Begin).
    std::function<void()> OnDone;

private:
    void Run(const QString& Path, const QString& UserName);
    void Deliver(TState State, const QString& Damage, const QString& Note);
    void Delivered();

    mutable std::mutex FLock;
    std::condition_variable FDoneSignal;
    TState FState = fcNone;
    QString FDamage;
    QString FNote;
    bool FOnOriginal = false;
    bool FCopied = false;
    QString FCopyFolder;
    qint64 FChildPid = 0;
    bool FAbandoned = false;
    std::thread FThread;
    // Receives the verdict on the main thread; gone with the check, so a
    // verdict that arrives later is dropped.
    std::unique_ptr<QObject> FReceiver;
};

// How gfix's report of the file reads: the error lines of a validation that
// found damage (with its warnings on the page inventory), or of one that
// stopped, failed or crashed; empty for a clean file (other warnings only
// are what a killed program leaves and the engine tidies itself). ExitCode
// is -1 for a crashed validation.
QString ValidationDamage(const QString& Output, int ExitCode);
