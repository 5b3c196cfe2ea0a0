#pragma once
// app/ is the top room: the windows. Its headers are seen only by targets
// that link the program target (which defines SORVEX_APP_LAYER); a room below
// that needs the main window calls a host interface of its own room instead
// (devices/vrkFinishDeskHost.h, results/vrkResultsHost.h, sync/WebSyncHost.h)
// and reads the program-wide state through core/vrkProgramState.h.

#ifndef SORVEX_APP_LAYER
#error "an app/ header included below app/: use the room's own host interface or core/"
#endif
