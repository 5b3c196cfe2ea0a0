#pragma once
// A gate before every statement that may write on a connection (a procedure
// executed, a statement executed, a row posted, a script's statement): the
// owner of the connection may hold the write for a while, or raise to refuse
// it (the database file not yet checked, or found damaged).

#include <functional>

class TFbConnection;

// Sets (or with an empty Gate, clears) the gate of Connection.
void SetWriteGate(const TFbConnection* Connection, std::function<void()> Gate);
// Passes the gate of Connection, if it has one (on the thread that writes).
void PassWriteGate(const TFbConnection* Connection);
