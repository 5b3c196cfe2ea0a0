/*
 * Keeps one shared list of blinking controls behind the global pointer BlinkingControls. The first
 * registration creates the list and the last unregistration deletes it. The list's timer starts in
 * the off phase and runs as soon as the list exists. Each tick flips the phase, rearms the timer
 * with that phase's length, and calls Blink on every registered control whose GetBlinking is true.
 * The interval accessors on IFcBlinkingControl reach the shared list; while no list exists, reads
 * fall back to 500 ms and writes are dropped.
 */
#include "components/framed/FcBlinking.h"

#include "platform/ui/ExtCtrls.h"

#include <algorithm>

TFcBlinkingControlsList* BlinkingControls = nullptr;

TFcBlinkingControlsList::TFcBlinkingControlsList() : FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetInterval(FIntervalOff);
    FTimer->OnTimer = [this](TComponent*) { TimerFired(); };
    FTimer->SetEnabled(true);
}

TFcBlinkingControlsList::~TFcBlinkingControlsList() = default;

void TFcBlinkingControlsList::Add(IFcBlinkingControl* Control)
{
    FControls.push_back(Control);
}

void TFcBlinkingControlsList::Remove(IFcBlinkingControl* Control)
{
    // Erase-remove takes out every entry equal to Control, so a control added twice is gone after
    // a single call.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
}

int TFcBlinkingControlsList::TimerInterval() const
{
    return FTimer->Interval();
}

void TFcBlinkingControlsList::TimerFired()
{
    // 1. the next phase, timed so the blink colour lasts IntervalOn
    FBlinkState = FBlinkState == bsOff ? bsOn : bsOff;
    // Rearming here is what gives each phase its own length: a changed IntervalOn or IntervalOff
    // is picked up at the next phase change, not the one running now.
    FTimer->SetInterval(FBlinkState == bsOn ? FIntervalOn : FIntervalOff);
    // 2. every blinking control hears of it, in registration order
    const std::vector<IFcBlinkingControl*> controls = FControls;
    for (IFcBlinkingControl* c : controls)
        if (c->GetBlinking())
            c->Blink(FBlinkState == bsOn);
}

void RegisterBlinkingControl(IFcBlinkingControl* Control)
{
    FcCommonInitialize();
    if (!BlinkingControls)
        BlinkingControls = new TFcBlinkingControlsList;
    BlinkingControls->Add(Control);
}

void UnregisterBlinkingControl(IFcBlinkingControl* Control)
{
    if (!BlinkingControls)
        return;
    BlinkingControls->Remove(Control);
    FreeBlinkingControlsListIfEmpty();
}

void FreeBlinkingControlsListIfEmpty()
{
    if (BlinkingControls && BlinkingControls->GetCount() == 0) {
        delete BlinkingControls;
        BlinkingControls = nullptr;
    }
}

int IFcBlinkingControl::GetBlinkIntervalOff() const
{
    // 500 matches the list's own default, so a control reports the same interval before and after
    // the list is created.
    return BlinkingControls ? BlinkingControls->IntervalOff() : 500;
}

void IFcBlinkingControl::SetBlinkIntervalOff(int Value)
{
    // The value is narrowed to uint16_t, so anything above 65535 wraps; e.g. 70000 is stored as
    // 4464.
    if (BlinkingControls)
        BlinkingControls->SetIntervalOff(uint16_t(Value));
}

int IFcBlinkingControl::GetBlinkIntervalOn() const
{
    return BlinkingControls ? BlinkingControls->IntervalOn() : 500;
}

void IFcBlinkingControl::SetBlinkIntervalOn(int Value)
{
    if (BlinkingControls)
        BlinkingControls->SetIntervalOn(uint16_t(Value));
}
