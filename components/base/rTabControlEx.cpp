/*
 * Implements both tab controls as hosts around one shared TTabPropsEx. Each constructor makes the
 * helper and a hidden right-end button and label, names them after the control and reports
 * creation to the component configuration; Loaded renames them and reports loading. Layout runs
 * through AdjustClientRect, which widens the client area when no tab is shown and then places the
 * right-end controls. Owner drawing goes from DrawTab or Paint through SendDrawItem into the
 * helper's DrawItemMessage, and mouse events reach the helper after the base class has handled
 * them. The page control converts between page indices and shown-tab numbers wherever the helper
 * is involved.
 */
#include "components/base/rTabControlEx.h"

#include "components/base/ParioCompGlobalCfg.h"

#include <cmath>

namespace {

// Places the right-end button and label on the tab row; both controls share it.
void ArrangeRightEnd(TControl* Control, TTabPropsEx* Props, TrButton* Button, bool ButtonVisible, TrHTMLLabel* Label,
                     bool LabelVisible, int TabCount, const TRect& LastTab)
{
    // The button sits S(4) pixels from the right edge, and the label S(4) left of the button, or
    // at the edge when the button is hidden. Example: width 300, S(4)=4, button 20 wide: button
    // left 276, label right edge 272.
    const int w = Control->Width();
    Button->SetLeft(w - Props->S(4) - Button->Width());
    const int labelRight = ButtonVisible ? Button->Left() - Props->S(4) : w - Props->S(4);
    Label->SetLeft(labelRight - Label->Width());
    // With no tabs the vertical positions stay as they were, since LastTab holds no row then.
    if (TabCount > 0) {
        const int rowHeight = LastTab.Height();
        // Centres on the last tab's row. Example: row 24 high, button 18 high: (24-18-1)/2 = 2, so
        // the top is LastTab.Top+2.
        Button->SetTop(LastTab.Top + (rowHeight - Button->Height() - 1) / 2);
        Label->SetTop(LastTab.Top + (rowHeight - Label->Height() - 1) / 2);
    }
    // A control is shown only when its visibility flag is set and it keeps at least S(2) pixels
    // clear of the last tab's right edge; with no tabs that edge counts as 0.
    const int lastRight = TabCount > 0 ? LastTab.Right : 0;
    Button->SetVisible(ButtonVisible && Button->Left() - Props->S(2) >= lastRight);
    Label->SetVisible(LabelVisible && Label->Left() - Props->S(2) >= lastRight);
}

template <class C>
void MakeRightEnd(C* Control, TrButton*& Button, TrHTMLLabel*& Label)
{
    // Both start hidden with empty captions; the button gets a fixed 20 by 18 size, and
    // ArrangeRightEnd decides position and visibility later.
    Button = new TrButton(Control);
    Button->SetParent(Control);
    Button->SetCaption(QString());
    Button->SetBounds(0, 0, 20, 18);
    Button->SetVisible(false);
    Label = new TrHTMLLabel(Control);
    Label->SetParent(Control);
    Label->SetCaption(QString());
    Label->SetVisible(false);
}

// The drawing helper, right-end button and label carry the control's name;
// a window names its controls after making them, so they are named again
// once the window is built.
void NameAfterControl(TComponent* Control, TTabPropsEx* Props, TrButton* Button, TrHTMLLabel* Label)
{
    // Each name is the control's name plus a suffix, so this runs again in Loaded to follow the
    // name the control has received by then.
    Props->SetName(Control->Name() + QStringLiteral("TabPropsEx"));
    Button->SetName(Control->Name() + QStringLiteral("RightButton"));
    Label->SetName(Control->Name() + QStringLiteral("RightLabel"));
}

// The owner-draw request for one tab, as the window system sends it to an
// owner-drawn tab row; both controls draw their tabs through it.
void SendDrawItem(TTabPropsEx* Props, TCanvas* Surface, int TabIndex, const TRect& Rect, TOwnerDrawState State)
{
    // Builds a draw-item record with the tab index, state, rectangle and the canvas as device
    // context, and hands it to the helper as though the window system had sent it.
    TDrawItemStruct item;
    item.itemID = UINT(TabIndex);
    item.itemState = State;
    item.rcItem = Rect;
    item.hDC = Surface;
    TWMDrawItem message;
    message.DrawItemStruct = &item;
    Props->DrawItemMessage(message);
}

// Trims the caption and pads it to leave room for the close button. Example: " Doc " becomes "
// Doc  " when centred, "Doc    " otherwise.
QString WithCloseSpace(const QString& Text, bool Center)
{
    const QString t = Text.trimmed();
    return Center ? QStringLiteral("  ") + t + QStringLiteral("  ") : t + QStringLiteral("    ");
}

}  // namespace

// ---- TrTabControlEx ----------------------------------------------------------------------

TrTabControlEx::TrTabControlEx(TComponent* AOwner) : TCustomTabControl(AOwner)
{
    // The helper is made before the right-end controls, since naming and ArrangeRightEnd use all
    // three.
    FTabPropsEx = new TTabPropsEx(this, this);
    MakeRightEnd(this, FTabRightButton, FTabRightLabel);
    NameAfterControl(this, FTabPropsEx, FTabRightButton, FTabRightLabel);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TrTabControlEx::Loaded()
{
    // The base Loaded runs first so the control's loaded name is in place before the helpers are
    // renamed.
    TCustomTabControl::Loaded();
    NameAfterControl(this, FTabPropsEx, FTabRightButton, FTabRightLabel);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

int TrTabControlEx::UseScale(int Value) const
{
    // Scales a design value by the accumulated ratio, rounded to nearest. Example: ratio 1.5 turns
    // 4 into 6.
    return int(std::nearbyint(Value * FScaleRatio));
}

void TrTabControlEx::SetTabRightButtonVisible(bool V)
{
    // Realign leads to AdjustClientRect, where the button's visibility is computed again.
    FTabRightButtonVisible = V;
    Realign();
}

void TrTabControlEx::SetTabRightLabelVisible(bool V)
{
    FTabRightLabelVisible = V;
    Realign();
}

void TrTabControlEx::AdjustClientRect(TRect& R)
{
    TCustomTabControl::AdjustClientRect(R);
    // With no tabs the client area grows by 4 scaled pixels on each side, and 2 more upward when
    // tabs sit on top, covering the empty tab row's frame.
    if (TabCount() == 0) {
        const int s = UseScale(4);
        R.Inflate(s, s);
        if (TabPosition() == tpTop)
            R.Top -= 2;
    }
    if (FTabRightButton)
        ArrangeRightEnd(this, FTabPropsEx, FTabRightButton, FTabRightButtonVisible, FTabRightLabel,
                        FTabRightLabelVisible, TabCount(), TabRect(TabCount() - 1));
}

void TrTabControlEx::ChangeScale(int M, int D)
{
    TCustomTabControl::ChangeScale(M, D);
    // The ratio accumulates over rescalings. Example: 1.0 with M=3, D=2 becomes 1.5; a later M=2,
    // D=3 returns it to 1.0. The helper receives both the ratio and the step factors.
    FScaleRatio = FScaleRatio * M / D;
    FTabPropsEx->UpdateScale(FScaleRatio, M, D);
}

void TrTabControlEx::FontChanged()
{
    TCustomTabControl::FontChanged();
    if (FTabPropsEx)
        FTabPropsEx->ResetFont(*Font());
}

void TrTabControlEx::DrawTab(int TabIndex, const TRect& Rect, TOwnerDrawState State)
{
    // With OwnerDraw the helper draws the tab; otherwise the base class does.
    if (OwnerDraw)
        SendDrawItem(FTabPropsEx, Canvas(), TabIndex, Rect, State);
    else
        TCustomTabControl::DrawTab(TabIndex, Rect, State);
}

void TrTabControlEx::HostDrawTabHandler(int Index, const TRect& Rect, bool Active)
{
    // Calls OnDrawTab unchecked; HostHasDrawTabHandler tells whether it is set.
    OnDrawTab(this, Index, Rect, Active);
}

bool TrTabControlEx::SetActiveTabEx(int Index)
{
    // Returns false without changing anything when the tab is already selected or CanChange
    // refuses; Change notifies only after the new index is set.
    if (Index == TabIndex() || !CanChange())
        return false;
    SetTabIndex(Index);
    Change();
    return true;
}

QString TrTabControlEx::ActiveTabCaption() const
{
    // value() gives an empty string for an index outside the list.
    return TabCount() > 0 && TabIndex() >= 0 ? Tabs().value(TabIndex()) : QString();
}

void* TrTabControlEx::ActiveTabObject() const
{
    return TabCount() > 0 && TabIndex() >= 0 ? TabObject(TabIndex()) : nullptr;
}

void TrTabControlEx::AddSpaceForCloseBtn(bool Center)
{
    // Pads every caption once per call; calling it twice pads twice.
    for (int i = 0; i < TabCount(); ++i)
        SetTabText(i, WithCloseSpace(Tabs()[i], Center));
}

void TrTabControlEx::ReplaceAccelChar()
{
    for (int i = 0; i < TabCount(); ++i) {
        // Doubles each ampersand so it shows literally instead of marking an accelerator. Example:
        // "A&B" becomes "A&&B".
        QString t = Tabs()[i];
        SetTabText(i, t.replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
}

void TrTabControlEx::HostCloseTab(int Index)
{
    // Selects the tab before the closed one, or the first when the first was closed, and -1 when
    // no tab remains. Example: closing index 2 of 4 selects 1; closing the only tab selects -1.
    DeleteTab(Index);
    const int before = std::max(Index - 1, 0);
    SetTabIndex(before < TabCount() ? before : -1);
}

void TrTabControlEx::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomTabControl::MouseMove(Shift, X, Y);
    // The base class handles the event first; the helper then updates its hot tab and close-button
    // state.
    FTabPropsEx->CheckMouseMove(Shift, X, Y);
}

void TrTabControlEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTabControl::MouseDown(Button, Shift, X, Y);
    FTabPropsEx->CheckMouseClick(Button, Shift, X, Y);
}

void TrTabControlEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTabControl::MouseUp(Button, Shift, X, Y);
    // Clearing the flag at the end of every right press keeps a flag set by a press that got no
    // context-menu request from swallowing a later request.
    if (Button == mbRight)
        FTabPropsEx->TakeTabMenuShown();  // the press is over, with or without its request
}

void TrTabControlEx::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // A right press on a tab showed the tab's menu; the request that follows
    // it shows no second one.
    if (FTabPropsEx->TakeTabMenuShown()) {
        Handled = true;
        return;
    }
    TCustomTabControl::DoContextPopup(MousePos, Handled);
}

void TrTabControlEx::MouseEnter()
{
    TCustomTabControl::MouseEnter();
    // Entering resets the hot state without repainting; leaving resets it with a repaint.
    FTabPropsEx->ResetHotState(false);
}

void TrTabControlEx::MouseLeave()
{
    TCustomTabControl::MouseLeave();
    FTabPropsEx->ResetHotState(true);
}

// ---- TrPageControlEx -----------------------------------------------------------------------

TrPageControlEx::TrPageControlEx(TComponent* AOwner) : TPageControl(AOwner)
{
    // Same construction order and naming as the tab control.
    FTabPropsEx = new TTabPropsEx(this, this);
    MakeRightEnd(this, FTabRightButton, FTabRightLabel);
    NameAfterControl(this, FTabPropsEx, FTabRightButton, FTabRightLabel);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TrPageControlEx::Loaded()
{
    TPageControl::Loaded();
    NameAfterControl(this, FTabPropsEx, FTabRightButton, FTabRightLabel);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

int TrPageControlEx::UseScale(int Value) const
{
    return int(std::nearbyint(Value * FScaleRatio));
}

void TrPageControlEx::SetTabRightButtonVisible(bool V)
{
    FTabRightButtonVisible = V;
    Realign();
}

void TrPageControlEx::SetTabRightLabelVisible(bool V)
{
    FTabRightLabelVisible = V;
    Realign();
}

int TrPageControlEx::VisiblePageCount() const
{
    int n = 0;
    for (int i = 0; i < PageCount(); ++i)
        n += Pages(i)->TabVisible() ? 1 : 0;
    return n;
}

int TrPageControlEx::PageOfTab(int Tab) const
{
    // n counts shown tabs; n++ == Tab compares before counting. Example: pages A shown, B hidden,
    // C shown: tab 1 is page 2.
    for (int i = 0, n = 0; i < PageCount(); ++i)
        if (Pages(i)->TabVisible() && n++ == Tab)
            return i;
    return -1;
}

int TrPageControlEx::TabOfPage(int Page) const
{
    // A hidden or out-of-range page has no tab; otherwise the result is the number of shown pages
    // before it. Example: with A, hidden B, C, page 2 is tab 1.
    if (Page < 0 || Page >= PageCount() || !Pages(Page)->TabVisible())
        return -1;
    int n = 0;
    for (int i = 0; i < Page; ++i)
        n += Pages(i)->TabVisible() ? 1 : 0;
    return n;
}

QString TrPageControlEx::HostTabText(int Index) const
{
    const int page = PageOfTab(Index);
    return page >= 0 ? Pages(page)->Caption() : QString();
}

int TrPageControlEx::HostTabImageIndex(int Index) const
{
    const int page = PageOfTab(Index);
    return page >= 0 ? Pages(page)->ImageIndex : -1;
}

int TrPageControlEx::HostTabAt(int X, int Y) const
{
    // Returns the shown-tab number of the first page whose tab rectangle holds the point, or -1.
    for (int i = 0; i < PageCount(); ++i)
        if (TabRect(i).Contains({X, Y}))
            return TabOfPage(i);
    return -1;
}

void TrPageControlEx::AdjustClientRect(TRect& R)
{
    TPageControl::AdjustClientRect(R);
    // Same widening as the tab control, counted over shown pages.
    if (VisiblePageCount() == 0) {
        const int s = UseScale(4);
        R.Inflate(s, s);
        if (TabPosition() == tpTop)
            R.Top -= 2;
    }
    // The last shown page's tab is the one the right-end controls must not overlap; with none, an
    // empty rectangle is passed.
    int last = -1;
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i)->TabVisible())
            last = i;
    if (FTabRightButton)
        ArrangeRightEnd(this, FTabPropsEx, FTabRightButton, FTabRightButtonVisible, FTabRightLabel,
                        FTabRightLabelVisible, VisiblePageCount(), last >= 0 ? TabRect(last) : TRect());
}

void TrPageControlEx::Paint()
{
    // With OwnerDraw the control fills its background and draws each tab itself: inactive tabs
    // first, then the active one with odSelected, so it is painted over its neighbours.
    if (!OwnerDraw) {
        TPageControl::Paint();
        return;
    }
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    TTabSheet* active = ActivePage();
    for (int i = 0; i < PageCount(); ++i) {
        const TRect r = TabRect(i);
        // Tabs with empty rectangles are skipped, and page indices become shown-tab numbers for
        // the helper.
        if (!r.IsEmpty() && Pages(i) != active)
            SendDrawItem(FTabPropsEx, c, TabOfPage(i), r, 0);
    }
    if (active && !TabRect(active->PageIndex()).IsEmpty())
        SendDrawItem(FTabPropsEx, c, TabOfPage(active->PageIndex()), TabRect(active->PageIndex()), odSelected);
}

void TrPageControlEx::ChangeScale(int M, int D)
{
    TPageControl::ChangeScale(M, D);
    FScaleRatio = FScaleRatio * M / D;
    FTabPropsEx->UpdateScale(FScaleRatio, M, D);
}

void TrPageControlEx::FontChanged()
{
    TPageControl::FontChanged();
    if (FTabPropsEx)
        FTabPropsEx->ResetFont(*Font());
}

bool TrPageControlEx::SetActivePageEx(TTabSheet* Sheet)
{
    // Unlike SetActivePage alone, this lets OnChanging veto the change and fires OnChange
    // afterwards; it returns whether the active page changed.
    if (Sheet == ActivePage())
        return false;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return false;
    SetActivePage(Sheet);
    if (OnChange)
        OnChange(this);
    return true;
}

bool TrPageControlEx::SetActiveTabEx(int Index)
{
    const int page = PageOfTab(Index);
    // A tab number matching no page passes null to SetActivePageEx.
    return SetActivePageEx(page >= 0 ? Pages(page) : nullptr);
}

QString TrPageControlEx::ActiveTabCaption() const
{
    return ActivePage() ? ActivePage()->Caption() : QString();
}

void TrPageControlEx::AddSpaceForCloseBtn(bool Center)
{
    // Pads every page's caption, hidden ones included.
    for (int i = 0; i < PageCount(); ++i)
        Pages(i)->SetCaption(WithCloseSpace(Pages(i)->Caption(), Center));
}

void TrPageControlEx::HostCloseTab(int Tab)
{
    // The page whose close button was pressed is the one closed, also when
    // another page is the active one.
    const int Index = PageOfTab(Tab);
    if (Index < 0)
        return;
    // The page is hidden, not deleted, so its tab can be shown again.
    TTabSheet* closing = Pages(Index);
    const bool wasActive = closing == ActivePage();
    closing->SetTabVisible(false);
    if (!wasActive)
        return;
    // The new active page is the nearest shown one before the closed page, else the nearest after
    // it, else null; "previous" may therefore hold a following page.
    TTabSheet* previous = nullptr;
    for (int i = Index - 1; i >= 0 && !previous; --i)
        if (Pages(i)->TabVisible())
            previous = Pages(i);
    for (int i = Index + 1; i < PageCount() && !previous; ++i)
        if (Pages(i)->TabVisible())
            previous = Pages(i);
    // Sets the page directly, so OnChanging and OnChange do not fire here.
    SetActivePage(previous);
}

void TrPageControlEx::MouseMove(TShiftState Shift, int X, int Y)
{
    // The mouse handlers below mirror the tab control's: base handling first, then the helper.
    TPageControl::MouseMove(Shift, X, Y);
    FTabPropsEx->CheckMouseMove(Shift, X, Y);
}

void TrPageControlEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TPageControl::MouseDown(Button, Shift, X, Y);
    FTabPropsEx->CheckMouseClick(Button, Shift, X, Y);
}

void TrPageControlEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TPageControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbRight)
        FTabPropsEx->TakeTabMenuShown();  // the press is over, with or without its request
}

void TrPageControlEx::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // A right press on a tab showed the tab's menu; the request that follows
    // it shows no second one.
    if (FTabPropsEx->TakeTabMenuShown()) {
        Handled = true;
        return;
    }
    TPageControl::DoContextPopup(MousePos, Handled);
}

void TrPageControlEx::MouseEnter()
{
    TPageControl::MouseEnter();
    FTabPropsEx->ResetHotState(false);
}

void TrPageControlEx::MouseLeave()
{
    TPageControl::MouseLeave();
    FTabPropsEx->ResetHotState(true);
}
