#pragma once
// Popup panels: a framed panel whose children are shown in a drop-down
// window under another control; pressing outside it, Escape or losing the
// focus cancels it, Close accepts it.

#include "components/framed/FcFreeWatch.h"
#include "components/framed/FcPanel.h"

#include <memory>
#include <vector>

class TFcCustomPopup : public TFcCustomPanel {
public:
    explicit TFcCustomPopup(TComponent* AOwner);
    TControl* PopupControl() const { return FPopupControl; }
    // Where the children stand: inside the border and the frames.
    TRect InnerRect() const { return FixClientRect(ClientRect(), true); }

protected:
    // Under visual styles a popup shows as an edit in its disabled text
    // state; otherwise as the panel.
    void Paint() override;
    // An auto-sized popup fits its visible children with its border and
    // frames round them.
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    TControl* FPopupControl = nullptr;
    // False once the popup is freed: a popup's loop can outlive it (its
    // owner freed meanwhile), and then touches nothing of it afterwards.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

public:
    ~TFcCustomPopup() override { *FAlive = false; }
};

class TFcPopup;

class TFcPopupPanel : public TFcCustomPopup {
public:
    explicit TFcPopupPanel(TComponent* AOwner);
    // A popup showing when the panel goes is closed as accepted first.
    ~TFcPopupPanel() override;
    // Shows the panel under PopupControl (X, Y -1: aligned by Alignment);
    // true when it was closed by Close, false when cancelled or already showing.
    bool Popup(TControl* PopupControl, int X = -1, int Y = -1);
    void Close(TComponent* Sender);
    // A popup is showing.
    bool Active() const { return FPopup != nullptr; }
    // The showing popup window (none while the panel is not popped up).
    TFcPopup* PopupWindow() const { return FPopup; }
    // Where the popup of a W x H panel goes for a control's screen rectangle,
    // kept inside the work area.
    static TPoint PopupPosition(const TRect& ControlRect, int W, int H, TAlignment Alignment, int X, int Y,
                                const TRect& WorkArea);
    // Where it goes before it is kept inside a work area.
    static TPoint PopupAnchor(const TRect& ControlRect, int W, TAlignment Alignment, int X, int Y);
    // The monitor nearest to P (-1 without monitors).
    static int NearestMonitor(const TPoint& P, const std::vector<TRect>& Monitors);
    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

private:
    friend class TFcPopup;
    TFcPopup* FPopup = nullptr;
};

// A popup panel made for one showing by the control that owns it (a numeric
// edit's calculator, the copies of a tool bar's overflowing buttons). The
// control, or the window round it, may be freed while the popup shows (a
// timer or a posted call of the window runs in the popup's loop) and takes
// the panel with it: the showing then ends as cancelled and whoever opened it
// learns that its control is gone. Otherwise the panel is freed here.
class TFcOwnedPopup {
public:
    explicit TFcOwnedPopup(TControl* AOwner);
    ~TFcOwnedPopup();
    TFcOwnedPopup(const TFcOwnedPopup&) = delete;
    TFcOwnedPopup& operator=(const TFcOwnedPopup&) = delete;
    TFcPopupPanel* Panel() const { return FPanel; }
    // Pops the panel up under its owner; true when it was accepted, false
    // when it was cancelled or the owner or the panel went meanwhile.
    bool Popup();
    // The owner is still there: the code that opened the popup may go on.
    bool OwnerAlive() const { return FOwnerWatch.Alive(); }
    // Frees the panel now (when it is still there).
    void FreePanel();

private:
    TControl* FOwner;
    TFcPopupPanel* FPanel;
    TFcFreeWatch FOwnerWatch;
    TFcFreeWatch FPanelWatch;
};

// The drop-down window of a popup panel: the panel's children move into it
// while it shows under the control, and back when it hides. A press outside
// it, Escape, or the application losing the focus cancels it; the panel's
// Close accepts it.
class TFcPopup : public TFcCustomPopup {
public:
    // Owned by the panel; takes the panel's colour, font and hints, and
    // stands in the panel's form until it shows.
    explicit TFcPopup(TFcPopupPanel* APopupPanel);
    // Freed while it shows: the children go back to the panel.
    ~TFcPopup() override;
    // Shows the panel's children under PopupControl (X, Y -1: placed by
    // Alignment, else at that offset from the control) and waits until the
    // popup closes; true when it was accepted.
    bool Popup(TControl* PopupControl, TAlignment Alignment, int X, int Y);
    // Closes the showing popup as accepted.
    void Close();
    // Closes the showing popup as cancelled.
    void Cancel();
    TFcPopupPanel* PopupPanel() const { return FPopupPanel; }
    // The child that the keys typed into the popup go to.
    TWinControl* Target() const { return FTarget; }
    // Not (yet) accepted.
    bool Cancelled() const { return FCancel; }

private:
    friend class TFcPopupPanel;
    // Hides the window and gives the children back to the panel.
    void HidePopup();
    void GiveChildrenBack();
    TFcPopupPanel* FPopupPanel;
    TWinControl* FTarget = nullptr;
    bool FCancel = false;
};
