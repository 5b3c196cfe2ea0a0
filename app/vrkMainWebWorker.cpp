// The web worker's life cycle for the main window. Kept in a file of its own:
// the worker's task headers and the window's headers name some of the same
// system constants.

#include "app/vrkMainWebLink.h"
#include "app/vrkMainWebSync.h"
#include "sync/vrkWorkerREST.h"
#include "data/vrkDataModule.h"
#include "platform/database/WriteGate.h"

PWebWorker NewWebWorker(TWebSession& Session, IWebSyncHost& Host)
{
    PWebWorker Worker(new TformWorkerREST(Session, Host));
    // The program's one worker, reached by its name as long as it lives.
    formWorkerREST = Worker.get();
    return Worker;
}

void TWebWorkerDeleter::operator()(TformWorkerREST* Worker) const
{
    if (formWorkerREST == Worker)
        formWorkerREST = nullptr;
    delete Worker;
}

void StartWebWorker(TformWorkerREST& Worker)
{
    // The worker's own connection writes into the event file: refused, as
    // the desk's, once the file is found damaged.
    SetWriteGate(Worker.Connection(), [] {
        if (DataModule1)
            DataModule1->RefuseWriteIfDamaged();
    });
    Worker.DoNotConnect = 0;
    Worker.FormCreate();
    Worker.StartOnline();
}

void ScheduleWebCycle(TformWorkerREST& Worker)
{
    Worker.StartOnline();
}

void StopWebWorker(TformWorkerREST& Worker)
{
    Worker.StopOnline();
}

void ResetStopWebWorker(TformWorkerREST& Worker)
{
    Worker.ResetStopOnline();
}

TMainWebSync::~TMainWebSync()
{
    if (DataModule1)
        DataModule1->OnDamaged = nullptr;
    StopOnline();
    SetMainWebLink(TMainWebLink());
    if (MainWebSync == this)
        MainWebSync = nullptr;
}
