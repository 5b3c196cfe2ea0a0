#pragma once
// A horizontal track bar with tick marks. Its keys go as the desktop's track
// bars go: Left, Up and Page Up toward the minimum, Right, Down and Page Down
// toward the maximum, Home and End to the ends.

#include "platform/ui/Controls.h"

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int AMin, int AMax);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    // Page Up and Page Down, and a click beside the thumb, move by this much.
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int Value);
    // The position changed, by the user or in code.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget() override;

private:
    int FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1, FPageSize = 2;
    bool FSetting = false;
};
