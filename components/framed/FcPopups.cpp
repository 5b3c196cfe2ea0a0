/*
 * Shows a panel's children in a drop-down window placed under another control, and waits until the
 * popup is accepted or cancelled. TFcPopupPanel::Popup creates a TFcPopup, which borrows the
 * panel's children, picks a monitor and a position through the panel's static helpers, runs the
 * popup loop and hands the children back. Either object, or the control owning the panel through
 * TFcOwnedPopup, may be freed inside that loop. The shared FAlive flags, and the pointers each
 * object clears in the other, let the code still running return without touching what went.
 */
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

// Fits the lowest and rightmost visible child, plus the space the border and frames take outside
// InnerRect. Width 100 with an inner right edge of 96 and children reaching 80 gives 84. With no
// visible child it returns false.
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

// With X and Y both -1 the popup goes under the control with left edges matched, right edges
// matched, or centred. For a control from 100 to 200 and W 60 that gives 100, 140 or 120.
TPoint TFcPopupPanel::PopupAnchor(const TRect& C, int W, TAlignment Alignment, int X, int Y)
{
    // 3. under the control, or at an offset from it
    if (X == -1 && Y == -1)
        return {Alignment == taLeftJustify ? C.Left : Alignment == taRightJustify ? C.Right - W : (C.Left + C.Right - W) / 2,
                C.Bottom};
    return {X + C.Left, Y + C.Top};
}

// Squared distance from P to each rectangle, zero inside it, with Right and Bottom counted as
// outside. The first of equally near monitors wins, and no monitors give -1.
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

TFcPopupPanel::~TFcPopupPanel()
{
    // A showing popup is closed as accepted and its children are taken back. Its link to the panel
    // is cut so its destructor does not reach into this panel. The running Popup call then finds
    // its alive flag false and returns.
    if (!FPopup)
        return;
    FPopup->Close();
    FPopup->GiveChildrenBack();
    FPopup->FPopupPanel = nullptr;
    FPopup = nullptr;
}

bool TFcPopupPanel::Popup(TControl* PopupControl, int X, int Y)
{
    // 1.
    if (Active())
        return false;
    FPopupControl = PopupControl;
    TCustomForm* form = GetParentForm(PopupControl);
    // The form's active control is remembered so the focus can go back to it afterwards.
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    bool accepted = false;
    try {
        // 2.
        if (OnPopup)
            OnPopup(this);
        // 3./4.
        const TAlignment alignment = BiDiAlignment(Alignment());
        FPopup = new TFcPopup(this);
        // The flag is copied before the loop: if the panel is freed inside the loop, only the copy
        // is left and the call returns at once.
        const std::shared_ptr<bool> alive = FAlive;
        accepted = FPopup->Popup(PopupControl, alignment, X, Y);
        if (!*alive)
            return accepted;
        // 5.
        if (OnClose)
            OnClose(this);
    } catch (...) {
        // On an exception the popup is freed and the panel is left not popped up before the
        // exception passes on.
        delete FPopup;
        FPopup = nullptr;
        FPopupControl = nullptr;
        throw;
    }
    // 6.
    if (focused && focused->CanFocus() && Application && Application->Active())
        focused->SetFocus();
    FPopupControl = nullptr;
    delete FPopup;
    FPopup = nullptr;
    return accepted;
}

// Accepts the showing popup; it does nothing when none is showing.
void TFcPopupPanel::Close(TComponent*)
{
    if (FPopup)
        FPopup->Close();
}

TFcOwnedPopup::TFcOwnedPopup(TControl* AOwner)
    : FOwner(AOwner), FPanel(new TFcPopupPanel(AOwner)), FOwnerWatch(AOwner), FPanelWatch(FPanel)
{
}

TFcOwnedPopup::~TFcOwnedPopup()
{
    FreePanel();
}

void TFcOwnedPopup::FreePanel()
{
    // Deletes the panel only while its watch still sees it, so a panel freed with its owner is not
    // deleted again.
    if (FPanelWatch)
        delete FPanel;
}

bool TFcOwnedPopup::Popup()
{
    const bool accepted = FPanel->Popup(FOwner);
    // a panel freed under the popup closes it as accepted; for its owner
    // nothing was chosen
    return accepted && FOwnerWatch && FPanelWatch;
}

TFcPopup::TFcPopup(TFcPopupPanel* APopupPanel) : TFcCustomPopup(APopupPanel), FPopupPanel(APopupPanel)
{
    SetBorderOuter(APopupPanel->BorderOuter());
    SetFlatColor(APopupPanel->FlatColor());
    SetColor(APopupPanel->Color());
    Font()->Assign(*APopupPanel->Font());
    SetHint(APopupPanel->Hint());
    SetShowHint(APopupPanel->ShowHint());
    SetCtl3D(false);
    if (TCustomForm* form = GetParentForm(APopupPanel))
        SetParent(form);
}

TFcPopup::~TFcPopup()
{
    // A null FPopupPanel means the panel is being freed and has taken its children back already.
    if (!FPopupPanel)
        return;
    GiveChildrenBack();
    if (FPopupPanel->FPopup == this)
        FPopupPanel->FPopup = nullptr;
}

bool TFcPopup::Popup(TControl* PopupControl, TAlignment Alignment, int X, int Y)
{
    FPopupControl = PopupControl;
    // 1. the control's place on the screen
    const TPoint origin = PopupControl->ClientToScreen(Point(0, 0));
    const TRect c = Bounds(origin.X, origin.Y, PopupControl->Width(), PopupControl->Height());
    // 2. the panel's children move in; keys go to the first that takes them
    FTarget = nullptr;
    // Controls(0) is taken each time because moving a child here removes it from the panel. The
    // first enabled, visible windowed child becomes the key target.
    while (FPopupPanel->ControlCount() > 0) {
        TControl* child = FPopupPanel->Controls(0);
        child->SetParent(this);
        auto* w = dynamic_cast<TWinControl*>(child);
        if (!FTarget && w && w->Enabled() && w->Visible())
            FTarget = w;
    }
    // 3./4. the panel's size, under the control inside the work area
    SetBounds(0, 0, FPopupPanel->Width(), FPopupPanel->Height());
    std::vector<TRect> monitors;
    for (int i = 0; i < MonitorCount(); ++i)
        monitors.push_back(GetMonitorBoundsRect(i));
    // The monitor is chosen by where the popup would go before clamping. The popup is then kept
    // inside that monitor's work area, or the desktop's when there are no monitors.
    const int monitor = TFcPopupPanel::NearestMonitor(TFcPopupPanel::PopupAnchor(c, Width(), Alignment, X, Y), monitors);
    const TRect work = monitor >= 0 ? GetMonitorWorkArea(monitor) : GetDesktopClientRect();
    const TPoint at = TFcPopupPanel::PopupPosition(c, Width(), Height(), Alignment, X, Y, work);
    // 5.
    FCancel = true;
    const std::shared_ptr<bool> alive = FAlive;
    try {
        SetVisible(true);
        const bool accepted = RunPopup(this, at.X, at.Y, FTarget, FPopupPanel);
        if (!*alive)
            return true;
        if (accepted)
            FCancel = false;
    } catch (...) {
        // On an exception the children still go back to the panel before the exception passes on.
        HidePopup();
        throw;
    }
    HidePopup();
    return !FCancel;
}

void TFcPopup::HidePopup()
{
    SetVisible(false);
    GiveChildrenBack();
}

void TFcPopup::GiveChildrenBack()
{
    // Controls(0) is taken until none are left, since each SetParent takes the child out of this
    // popup. The key target goes with them.
    while (ControlCount() > 0)
        Controls(0)->SetParent(FPopupPanel);
    FTarget = nullptr;
}

void TFcPopup::Close()
{
    // FCancel is cleared before ClosePopup, so Popup returns true whatever RunPopup reports.
    FCancel = false;
    ClosePopup(this, true);
}

void TFcPopup::Cancel()
{
    ClosePopup(this, false);
}
