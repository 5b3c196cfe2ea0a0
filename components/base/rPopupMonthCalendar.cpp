/*
 * A month calendar shown as a popup below its editor, or above it when it would pass the screen's
 * bottom edge. CreateEx makes it hidden with its callback. Choosing a date calls the callback and
 * then hides the calendar. IsShown keeps repeated show and hide calls from acting twice.
 */
#include "components/base/rPopupMonthCalendar.h"

#include "platform/ui/Forms.h"

TrPopupMonthCalendar::TrPopupMonthCalendar(TComponent* AOwner) : TMonthCalendar(AOwner) {}

TrPopupMonthCalendar* TrPopupMonthCalendar::CreateEx(TWinControl* Owner, TNotifyEvent OnSelectDate)
{
    auto* c = new TrPopupMonthCalendar(Owner);
    c->FEditor = Owner;
    c->FOnSelectDate = std::move(OnSelectDate);
    c->SetPopupWindow(true);
    // a window of its own, in its editor's reading order
    c->SetBiDiMode(Owner->BiDiMode());
    c->SetVisible(false);
    c->SetAutoSize(true);
    return c;
}

int TrPopupMonthCalendar::ScreenHeight() const
{
    // A positive override takes the place of the real screen height.
    return ScreenHeightOverride > 0 ? ScreenHeightOverride : Screen->Height();
}

void TrPopupMonthCalendar::ShowCalendar(TDateTime Date)
{
    if (IsShown)
        return;
    // re-measured: the calendar's size follows its month and font
    SetAutoSize(false);
    // Switching auto size off and on around a width change makes the calendar measure its size
    // again.
    SetWidth(Width() + 10);
    SetAutoSize(true);
    SetDate(Date);
    const TPoint origin = FEditor ? FEditor->ClientToScreen({0, 0}) : TPoint{0, 0};
    const int editorHeight = FEditor ? FEditor->Height() : 0;
    int top = origin.Y + editorHeight;
    // With the editor at 700, 20 high, a calendar 180 high and a screen 800 high: 720 + 180 passes
    // 800, so the top becomes 700 − 180 = 520.
    if (top + Height() > ScreenHeight())
        top = origin.Y - Height();
    SetBounds(origin.X, top, Width(), Height());
    ShowNoActivate();
    SetWidth(Width() + 1);
    IsShown = true;
}

void TrPopupMonthCalendar::HideCalendar()
{
    if (!IsShown)
        return;
    SetMouseCapture(false);
    HideNoActivate();
    IsShown = false;
}

void TrPopupMonthCalendar::DateSelected(TDateTime Value)
{
    TMonthCalendar::DateSelected(Value);
    if (FOnSelectDate)
        FOnSelectDate(this);
    // The callback runs before the calendar hides.
    HideCalendar();
}
