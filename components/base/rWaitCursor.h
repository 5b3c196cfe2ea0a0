#pragma once
// A screen cursor (the hourglass unless told otherwise) for as long as a
// piece of work runs: the cursor the user had comes back on every way out,
// an error included. Without a screen (no application yet) it does nothing.

#include "components/base/rtool.h"

class TWaitCursorScope {
public:
    explicit TWaitCursorScope(TCursor Cursor = crHourGlass)
        : FOn(Screen != nullptr), FPrevious(FOn ? ChCursor(Cursor) : crDefault)
    {
    }
    ~TWaitCursorScope()
    {
        if (FOn && Screen)
            ChCursor(FPrevious);
    }
    TWaitCursorScope(const TWaitCursorScope&) = delete;
    TWaitCursorScope& operator=(const TWaitCursorScope&) = delete;

private:
    bool FOn;
    TCursor FPrevious;
};
