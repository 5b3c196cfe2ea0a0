/*
 * Forwards each call to the program's global web worker, formWorkerREST, so tests can drive its
 * connections, passes and message fetches; the worker must already exist, since no function checks
 * it for null.
 */
#include "tests/app_main/WebWorkerReach.h"

#include "sync/vrkWorkerREST.h"

namespace workerreach {

TformWorkerREST* Worker()
{
    return formWorkerREST;
}

int ConnectSync()
{
    return formWorkerREST->ConnectSync(nullptr);
}

void ConnectOnline()
{
    formWorkerREST->ConnectOnline(nullptr);
}

int RunPass()
{
    return formWorkerREST->RunPassHere();
}

int hae_web_viestit(const QString& ClientId)
{
    return formWorkerREST->hae_web_viestit(ClientId);
}

int iWebViestitLkm()
{
    return formWorkerREST->iWebViestitLkm;
}

void SwitchOff()
{
    formWorkerREST->DoNotConnect = 1;
}

}  // namespace workerreach
