#pragma once
// The check-in dialog as the card reader sees it: whether it is on screen.
// The dialog lives a room above (results/) and implements this; the devices
// reach it only through CheckInDialog().

#include "core/vrkCurrentInstance.h"

class TCheckInDialogLink {
public:
    virtual bool Showing() const = 0;

protected:
    ~TCheckInDialogLink() = default;
};

// The check-in dialog the program has now, or null before it is created.
inline TCheckInDialogLink* CheckInDialog()
{
    return TCurrentInstance<TCheckInDialogLink>::Get();
}
