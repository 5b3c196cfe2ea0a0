/*
 * Declares the tab drawing helper and the two controls that host it. The helper reaches its
 * control only through TTabHostEx, whose indices are shown-tab numbers: the tab control passes its
 * own indices straight through, while the page control converts them to page indices. Each control
 * owns a helper, a right-end button and a label, and forwards its mouse events and its font and
 * scale changes to the helper. The helper's setters invalidate the host only when a value really
 * changes. Each drawing step can be replaced through the OnDrawTab events or by overriding the
 * virtual Draw methods.
 */
#pragma once
// The tab control and page control with tab drawing of their own: fonts and
// colours per state (normal, selected, hot), a coloured strip on the
// selected or hot tab, a close button per tab, a menu per tab, and a button
// and an HTML label at the right end of the tab row. The drawing lives in
// TTabPropsEx, shared by both controls through TTabHostEx.

#include "components/base/rButton.h"
#include "components/base/rHTMLLabel.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DrawItemMessage.h"
#include "platform/ui/TabControl.h"

#include <functional>
#include <memory>

// Declared only because they are used through pointers.
class TPopupMenu;
class TCustomImageList;

using TTabGetPropsEvent = std::function<void(TComponent* Sender, int TabIndex, TFont* Font, TColor& BkColor, bool& CanClose)>;
using TTabCloseEvent = std::function<void(TComponent* Sender, int TabIndex, bool& CanClose)>;
using TTabGetPopupMenu = std::function<void(TComponent* Sender, int TabIndex, TPopupMenu*& PopupMenu)>;
using TTabDrawTabEvent = std::function<void(TComponent* Sender, int TabIndex, const TRect& PaneRect, const TRect& TabRect,
                                            TColor BkColor, bool Selected, bool Hot, bool CloseBtn)>;

// What the shared tab drawing needs of the control it draws.
class TTabHostEx {
public:
    virtual ~TTabHostEx() = default;
    // The helper invalidates this control whenever one of its settings changes.
    virtual TCustomControl* HostControl() = 0;
    virtual TCanvas* HostCanvas() = 0;
    // Whether no shown tab follows the tab Index.
    virtual bool HostIsLastTab(int Index) const = 0;
    // The rectangle of the tab with shown-tab number Index.
    virtual TRect HostTabRect(int Index) const = 0;
    virtual QString HostTabText(int Index) const = 0;
    virtual int HostTabImageIndex(int Index) const = 0;
    virtual TCustomImageList* HostImages() const = 0;
    virtual int HostSelectedTab() const = 0;
    virtual TTabPosition HostTabPosition() const = 0;
    virtual bool HostHotTrack() const = 0;
    virtual bool HostOwnerDraw() const = 0;
    virtual bool HostHasDrawTabHandler() const = 0;
    virtual void HostDrawTabHandler(int Index, const TRect& Rect, bool Active) = 0;
    // For the page control, -1 when no shown tab holds the point.
    virtual int HostTabAt(int X, int Y) const = 0;
    // Closes the tab whose close button was clicked.
    virtual void HostCloseTab(int Index) = 0;
    // Returns whether the selection changed.
    virtual bool HostSetActiveTab(int Index) = 0;
};

class TTabPropsEx : public TComponent {
public:
    // Host is stored and used by every setter that changes a value.
    TTabPropsEx(TComponent* AOwner, TTabHostEx* Host);

    double ScaleRatio() const { return FScaleRatio; }
    // Both are -1 while no tab or close button is hot.
    int HotTabIndex() const { return FHotTabIndex; }
    int HotBtnIndex() const { return FHotBtnIndex; }
    bool DrawThemed() const { return FDrawThemed; }
    // Store assigns and invalidates only on a real change, so setting the current value again
    // repaints nothing.
    void SetDrawThemed(bool V) { Store(FDrawThemed, V); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool V) { Store(FWordWrap, V); }
    TColor TabColor() const { return FTabColor; }
    void SetTabColor(TColor V) { Store(FTabColor, V); }
    TColor SelectedTabColor() const { return FSelectedTabColor; }
    void SetSelectedTabColor(TColor V) { Store(FSelectedTabColor, V); }
    TColor HotTabColor() const { return FHotTabColor; }
    void SetHotTabColor(TColor V) { Store(FHotTabColor, V); }
    TColor SelectedBorderColor() const { return FSelectedBorderColor; }
    void SetSelectedBorderColor(TColor V) { Store(FSelectedBorderColor, V); }
    TColor HotBorderColor() const { return FHotBorderColor; }
    void SetHotBorderColor(TColor V) { Store(FHotBorderColor, V); }
    bool ShowCloseBtn() const { return FShowCloseBtn; }
    void SetShowCloseBtn(bool V) { Store(FShowCloseBtn, V); }
    int CloseBtnSize() const { return FCloseBtnSize; }
    void SetCloseBtnSize(int V) { Store(FCloseBtnSize, V); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool V);
    // The fonts and pictures are members held by value; the returned pointers stay valid as long
    // as the helper.
    TFont* TabFont() { return &FTabFont; }
    TFont* SelectedTabFont() { return &FSelectedTabFont; }
    TFont* HotTabFont() { return &FHotTabFont; }
    TPicture* CloseBtn() { return &FCloseBtn; }
    TPicture* HotCloseBtn() { return &FHotCloseBtn; }

    // Hooks for the owner: per-tab font, colour and closability, a veto on closing, a menu per
    // tab, and replacement of each drawing step.
    TTabGetPropsEvent OnTabGetProps;
    TTabCloseEvent OnTabClose;
    TTabGetPopupMenu OnTabGetPopupMenu;
    TTabDrawTabEvent OnDrawTabBackground;
    TTabDrawTabEvent OnDrawTabContent;
    TTabDrawTabEvent OnDrawTabCloseBtn;
    TTabDrawTabEvent OnDrawTabFinalize;

    int S(int V) const;
    void UpdateScale(double Ratio, int M, int D);
    void ResetFont(const TFont& Font);
    void ResetHotState(bool Repaint);
    bool CheckRightBorder(int TabIndex, TRect& Rect, int Extra) const;
    bool CloseBtnShown(int TabIndex);
    TRect CloseBtnRect(int TabIndex) const;
    // Answers the owner-draw request for one tab: draws it with DrawTabEx on
    // the request's surface, leaves nothing else drawing over it, and sets
    // the result to 1. Both controls pass their own tab drawing through it.
    void DrawItemMessage(TWMDrawItem& Message);
    void DrawTabEx(int TabIndex, const TRect& Rect, TOwnerDrawState State);
    void CheckMouseMove(TShiftState Shift, int X, int Y);
    void CheckMouseClick(TMouseButton Button, TShiftState Shift, int X, int Y);
    // True once after a right press showed a tab's menu: the window system's
    // context-menu request for that press is answered already.
    bool TakeTabMenuShown();

    // Overridable drawing steps; the themed or the standard background is drawn, then the content
    // and the close button.
    virtual void DrawBkThemed(int TabIndex, const TRect& PaneRect, const TRect& TabRect, bool Selected, bool Hot);
    virtual void DrawBkStandard(int TabIndex, const TRect& PaneRect, const TRect& TabRect, TColor BkColor, bool Selected,
                                bool Hot);
    virtual void DrawTabContent(int TabIndex, const TRect& TabRect, bool Selected, bool Hot, bool CloseBtn);
    virtual void DrawCloseBtn(int TabIndex, const TRect& BtnRect, bool Hot);

private:
    TColor TabBackColor(bool Selected, bool Hot) const;
    void PaneAndTabRects(const TRect& Rect, bool Selected, TRect& Pane, TRect& Tab) const;
    void DrawTabFocus(const TRect& Rect);
    template <class T>
    void Store(T& Field, T Value)
    {
        // Repaints only through the host, so FHost must be set before any setter is called.
        if (Field != Value) {
            Field = Value;
            FHost->HostControl()->Invalidate();
        }
    }
    void FontChanged();
    TTabHostEx* FHost;
    // Accumulated scale, starting at 1.0 like the controls' own ratio.
    double FScaleRatio = 1.0;
    int FHotTabIndex = -1;
    int FHotBtnIndex = -1;
    bool FTabMenuShown = false;
    bool FDrawThemed = true;
    bool FWordWrap = false;
    TColor FTabColor = clNone, FSelectedTabColor = clNone, FHotTabColor = clNone;
    bool FParentFont = true;
    TFont FTabFont, FSelectedTabFont, FHotTabFont;
    // Both border colours start out the same.
    TColor FSelectedBorderColor = 0x0080FF, FHotBorderColor = 0x0080FF;
    bool FShowCloseBtn = false;
    // The close button's size before scaling.
    int FCloseBtnSize = 16;
    TPicture FCloseBtn, FHotCloseBtn;
};

// Hosts the helper on a plain tab control, where every tab is shown and the tab index is the
// shown-tab number.
class TrTabControlEx : public TCustomTabControl, public TTabHostEx {
public:
    explicit TrTabControlEx(TComponent* AOwner);
    TTabPropsEx* TabPropsEx() const { return FTabPropsEx; }
    TrButton* TabRightButton() const { return FTabRightButton; }
    bool TabRightButtonVisible() const { return FTabRightButtonVisible; }
    void SetTabRightButtonVisible(bool V);
    TrHTMLLabel* TabRightLabel() const { return FTabRightLabel; }
    bool TabRightLabelVisible() const { return FTabRightLabelVisible; }
    void SetTabRightLabelVisible(bool V);
    double ScaleRatio() const { return FScaleRatio; }
    int UseScale(int Value) const;

    bool SetActiveTabEx(int Index);
    QString ActiveTabCaption() const;
    void* ActiveTabObject() const;
    void AddSpaceForCloseBtn(bool Center);
    void ReplaceAccelChar();

    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // ---- TTabHostEx ----
    TCustomControl* HostControl() override { return this; }
    TCanvas* HostCanvas() override { return Canvas(); }
    // Also true for any index beyond the last tab.
    bool HostIsLastTab(int Index) const override { return Index >= TabCount() - 1; }
    TRect HostTabRect(int Index) const override { return TabRect(Index); }
    QString HostTabText(int Index) const override { return Tabs().value(Index); }
    // Tab Index uses image Index of the image list.
    int HostTabImageIndex(int Index) const override { return Index; }
    TCustomImageList* HostImages() const override { return Images; }
    int HostSelectedTab() const override { return TabIndex(); }
    TTabPosition HostTabPosition() const override { return TabPosition(); }
    bool HostHotTrack() const override { return HotTrack; }
    bool HostOwnerDraw() const override { return OwnerDraw; }
    // Whether OnDrawTab is set, and so whether HostDrawTabHandler may be called.
    bool HostHasDrawTabHandler() const override { return bool(OnDrawTab); }
    void HostDrawTabHandler(int Index, const TRect& Rect, bool Active) override;
    int HostTabAt(int X, int Y) const override { return IndexOfTabAt(X, Y); }
    void HostCloseTab(int Index) override;
    bool HostSetActiveTab(int Index) override { return SetActiveTabEx(Index); }

protected:
    void Loaded() override;
    void AdjustClientRect(TRect& Rect) override;
    void ChangeScale(int M, int D) override;
    void FontChanged() override;
    void DrawTab(int TabIndex, const TRect& Rect, TOwnerDrawState State) override;

private:
    // Created in the constructor with this control as owner and parent.
    TTabPropsEx* FTabPropsEx;
    TrButton* FTabRightButton;
    // The flags only request the controls; ArrangeRightEnd still hides them when the tab row
    // leaves no room.
    bool FTabRightButtonVisible = false;
    TrHTMLLabel* FTabRightLabel;
    bool FTabRightLabelVisible = false;
    // Multiplied by M/D at each ChangeScale.
    double FScaleRatio = 1.0;
};

// Hosts the helper on a page control, where pages with hidden tabs are left out of the shown-tab
// numbering.
class TrPageControlEx : public TPageControl, public TTabHostEx {
public:
    explicit TrPageControlEx(TComponent* AOwner);
    TTabPropsEx* TabPropsEx() const { return FTabPropsEx; }
    TrButton* TabRightButton() const { return FTabRightButton; }
    bool TabRightButtonVisible() const { return FTabRightButtonVisible; }
    void SetTabRightButtonVisible(bool V);
    TrHTMLLabel* TabRightLabel() const { return FTabRightLabel; }
    bool TabRightLabelVisible() const { return FTabRightLabelVisible; }
    void SetTabRightLabelVisible(bool V);
    double ScaleRatio() const { return FScaleRatio; }
    int UseScale(int Value) const;
    // Plain fields with no setter, so changing them repaints nothing by itself.
    bool HotTrack = false;
    bool OwnerDraw = false;
    // Draws one owner-drawn tab in place of the control's own drawing, as the
    // tab control's handler does; TabIndex counts the shown tabs.
    std::function<void(TPageControl* Control, int TabIndex, const TRect& Rect, bool Active)> OnDrawTab;

    bool SetActivePageEx(TTabSheet* Sheet);
    bool SetActiveTabEx(int Index);
    QString ActiveTabCaption() const;
    // The active page, or null when there is none.
    TTabSheet* ActiveTabObject() const { return ActivePage(); }
    void AddSpaceForCloseBtn(bool Center);
    int VisiblePageCount() const;
    // Tabs are counted among the shown ones, as the window system numbers
    // them: the page of a tab, and the tab of a page (-1 when it has none).
    int PageOfTab(int Tab) const;
    int TabOfPage(int Page) const;

    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // ---- TTabHostEx ----
    TCustomControl* HostControl() override { return this; }
    TCanvas* HostCanvas() override { return Canvas(); }
    // Compared against the shown tabs, not all pages.
    bool HostIsLastTab(int Index) const override { return Index >= VisiblePageCount() - 1; }
    // A tab number matching no page passes -1 to TabRect.
    TRect HostTabRect(int Index) const override { return TabRect(PageOfTab(Index)); }
    QString HostTabText(int Index) const override;
    int HostTabImageIndex(int Index) const override;
    TCustomImageList* HostImages() const override { return Images; }
    // -1 when there is no active page or its tab is hidden.
    int HostSelectedTab() const override { return TabOfPage(ActivePageIndex()); }
    TTabPosition HostTabPosition() const override { return TabPosition(); }
    bool HostHotTrack() const override { return HotTrack; }
    bool HostOwnerDraw() const override { return OwnerDraw; }
    bool HostHasDrawTabHandler() const override { return bool(OnDrawTab); }
    // Calls OnDrawTab unchecked; an empty std::function throws std::bad_function_call when called.
    void HostDrawTabHandler(int Index, const TRect& Rect, bool Active) override { OnDrawTab(this, Index, Rect, Active); }
    int HostTabAt(int X, int Y) const override;
    void HostCloseTab(int Index) override;
    bool HostSetActiveTab(int Index) override { return SetActiveTabEx(Index); }

protected:
    void Loaded() override;
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;
    void ChangeScale(int M, int D) override;
    void FontChanged() override;

private:
    // Created in the constructor with this control as owner, like the tab control's.
    TTabPropsEx* FTabPropsEx;
    TrButton* FTabRightButton;
    bool FTabRightButtonVisible = false;
    TrHTMLLabel* FTabRightLabel;
    bool FTabRightLabelVisible = false;
    double FScaleRatio = 1.0;
};
