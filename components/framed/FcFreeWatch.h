#pragma once
// Whether a component is still there after a call that may free it. A popup
// or drop-down runs the window's own loop while it shows, and a timer or a
// posted call of the window may free the control that opened it; the code
// after the call then touches nothing of it.

#include "platform/rtl/Component.h"

class TFcFreeWatch : private TComponent {
public:
    explicit TFcFreeWatch(TComponent* AComponent) : FComponent(AComponent) { FreeNotification(AComponent); }
    ~TFcFreeWatch() override
    {
        if (FComponent)
            RemoveFreeNotification(FComponent);
    }
    bool Alive() const { return FComponent != nullptr; }
    explicit operator bool() const { return Alive(); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        if (Operation == opRemove && AComponent == FComponent)
            FComponent = nullptr;
    }

private:
    TComponent* FComponent;
};
