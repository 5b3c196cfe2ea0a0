#include "components/framed/FcPopups.h"

#include "components/framed/FcSystem.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/PopupHost.h"
#include "platform/ui/Themes.h"

#include <algorithm>

TFcCustomPopup::TFcCustomPopup(TComponent* AOwner) : TFcCustomPanel(AOwner)
{
    SetVisible(false);
    SetBorderWidth(2);
    FBorderOuter = fsPopup;
    FFlatColorAdjustment = 0;
}

void TFcCustomPopup::Paint()
{
    if (!ThemeServicesEnabled()) {
        TFcCustomPanel::Paint();
        return;
    }
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    DrawThemedEditBorder(c, r, false, false);
}

bool TFcCustomPopup::CanAutoSize(int& NewWidth, int& NewHeight)
{
    int right = -1, bottom = -1;
    for (int i = 0; i < ControlCount(); ++i)
        if (const TControl* c = Controls(i); c->Visible()) {
            right = std::max(right, c->Left() + c->Width());
            bottom = std::max(bottom, c->Top() + c->Height());
        }
    if (right < 0)
        return false;
    const TRect inner = InnerRect();
    NewWidth = right + Width() - inner.Right;
    NewHeight = bottom + Height() - inner.Bottom;
    return true;
}

TFcPopupPanel::TFcPopupPanel(TComponent* AOwner) : TFcCustomPopup(AOwner)
{
    SetAlignment(taRightJustify);
    SetBounds(0, 0, 100, 100);
    SetColor(clBtnFace);
    SetAutoSize(true);
}

bool TFcPopupPanel::Active() const
{
    return PopupShowing(this);
}

TPoint TFcPopupPanel::PopupAnchor(const TRect& C, int W, TAlignment Alignment, int X, int Y)
{
    // 3. under the control, or at an offset from it
    if (X == -1 && Y == -1)
        return {Alignment == taLeftJustify ? C.Left : Alignment == taRightJustify ? C.Right - W : (C.Left + C.Right - W) / 2,
                C.Bottom};
    return {X + C.Left, Y + C.Top};
}

int TFcPopupPanel::NearestMonitor(const TPoint& P, const std::vector<TRect>& Monitors)
{
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < int(Monitors.size()); ++i) {
        const TRect& m = Monitors[size_t(i)];
        const long long dx = P.X < m.Left ? m.Left - P.X : P.X >= m.Right ? P.X - m.Right + 1 : 0;
        const long long dy = P.Y < m.Top ? m.Top - P.Y : P.Y >= m.Bottom ? P.Y - m.Bottom + 1 : 0;
        const long long distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

TPoint TFcPopupPanel::PopupPosition(const TRect& C, int W, int H, TAlignment Alignment, int X, int Y, const TRect& Work)
{
    const TPoint anchor = PopupAnchor(C, W, Alignment, X, Y);
    X = anchor.X;
    Y = anchor.Y;
    // 4. inside the work area: above the control when it does not fit below
    if (X + W > Work.Right)
        X = Work.Right - W;
    if (Y + H > Work.Bottom)
        Y = C.Top - H;
    if (X < Work.Left)
        X = Work.Left;
    if (Y < Work.Top)
        Y = Work.Top;
    return {X, Y};
}

bool TFcPopupPanel::Popup(TControl* PopupControl, int X, int Y)
{
    // 1.
    if (Active())
        return false;
    FPopupControl = PopupControl;
    TCustomForm* form = GetParentForm(PopupControl);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    bool accepted = false;
    try {
        // 2.
        if (OnPopup)
            OnPopup(this);
        // 3./4. placed under the control inside the work area
        const TPoint origin = PopupControl->ClientToScreen(Point(0, 0));
        const TRect c = Bounds(origin.X, origin.Y, PopupControl->Width(), PopupControl->Height());
        std::vector<TRect> monitors;
        for (int i = 0; i < MonitorCount(); ++i)
            monitors.push_back(GetMonitorBoundsRect(i));
        const int monitor = NearestMonitor(PopupAnchor(c, Width(), BiDiAlignment(Alignment()), X, Y), monitors);
        const TRect work = monitor >= 0 ? GetMonitorWorkArea(monitor) : GetDesktopClientRect();
        const TPoint at = PopupPosition(c, Width(), Height(), BiDiAlignment(Alignment()), X, Y, work);
        SetVisible(true);
        accepted = RunPopup(this, at.X, at.Y);
        SetVisible(false);
        // 5.
        if (OnClose)
            OnClose(this);
    } catch (...) {
        SetVisible(false);
        FPopupControl = nullptr;
        throw;
    }
    // 6.
    if (focused && focused->CanFocus() && Application && Application->Active())
        focused->SetFocus();
    FPopupControl = nullptr;
    return accepted;
}

void TFcPopupPanel::Close(TComponent*)
{
    ClosePopup(this, true);
}
