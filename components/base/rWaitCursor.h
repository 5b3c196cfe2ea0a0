#pragma once
// The hourglass for as long as a piece of work runs: the screen cursor the
// user had comes back on every way out, an error included.

#include "components/base/rtool.h"

class TWaitCursorScope {
public:
    TWaitCursorScope() : FPrevious(WCursor()) {}
    ~TWaitCursorScope() { ChCursor(FPrevious); }
    TWaitCursorScope(const TWaitCursorScope&) = delete;
    TWaitCursorScope& operator=(const TWaitCursorScope&) = delete;

private:
    TCursor FPrevious;
};
