#pragma once
// What the result dialogs (editors, merge, check-in, finish dialog) ask of
// the main window, which implements it: the results grid refreshed or made
// the grid actions' active grid again, and the window's place for centring a
// dialog on it.
// The program-wide state is read through ProgramState() (core/).

#include "core/vrkCurrentInstance.h"

#include <QRect>

class TResultsHost {
public:
    // Refreshes the results grid, keeping its row.
    virtual void refreshMainGrid() = 0;
    // Makes the results grid the grid action module's active grid again.
    virtual void ActivateMainGrid() = 0;
    // The main window's place and size on the screen.
    virtual QRect MainWindowBounds() const = 0;

protected:
    ~TResultsHost() = default;
};

// The main window the program has now, or null while there is none.
inline TResultsHost* ResultsHost()
{
    return TCurrentInstance<TResultsHost>::Get();
}
