#pragma once
// The program's web worker reached by its name, formWorkerREST, for the main
// window's suites: the worker's headers and the window's name some of the
// same system constants, so no file includes both.

#include <QString>

class TformWorkerREST;

namespace workerreach {

TformWorkerREST* Worker();
// Its own database connection, opened as its first cycle opens it.
int ConnectSync();
void ConnectOnline();
// One synchronisation pass on the calling thread.
int RunPass();
int hae_web_viestit(const QString& ClientId);
int iWebViestitLkm();
// Switched off for the rest of the run, as a refused login leaves it.
void SwitchOff();

}  // namespace workerreach
