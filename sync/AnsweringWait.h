#pragma once
// A wait on the main thread that keeps the windows answering: input, paints,
// timers and the worker's calls to the main thread are handled while it
// waits. The program's close ends it at once (closing ends every event loop
// of the main thread, this one too), and so does a close asked before the
// wait began.

// Waits Ms milliseconds; false when the program's close ended the wait.
// Without an application object (a program without windows) it sleeps.
bool WaitAnswering(int Ms);
