#pragma once
// The look the desks' and editors' field controls share.

#include "platform/ui/Types.h"

// A field control that cannot be typed into (a display-only time, or any
// field while its record is not being edited) shows this light grey, a shade
// lighter than the window face around it, so that it still reads as a field.
constexpr TColor FieldReadOnlyColor = TColor(0xF3F3F3);
