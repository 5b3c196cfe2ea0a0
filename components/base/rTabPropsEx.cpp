// The shared tab drawing, hot tracking and clicks of the improved tab and
// page controls.

#include "components/base/rTabControlEx.h"
#include "components/base/rtool.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Themes.h"

#include <QScopeGuard>
#include <cmath>

// ResetFont runs before the handlers are attached. It copies the control's font into the three tab
// fonts only while FParentFont is already on. From then on, any change made to one of the fonts
// from outside goes through FontChanged.
TTabPropsEx::TTabPropsEx(TComponent* AOwner, TTabHostEx* Host) : TComponent(AOwner), FHost(Host)
{
    ResetFont(*FHost->HostControl()->Font());
    auto changed = [this] { FontChanged(); };
    FTabFont.OnChange = changed;
    FSelectedTabFont.OnChange = changed;
    FHotTabFont.OnChange = changed;
}

// Scales a design-size pixel value by FScaleRatio, rounded to the nearest integer. At a ratio of
// 1.5, S(38) is 57 and S(2) is 3.
int TTabPropsEx::S(int V) const
{
    return int(std::nearbyint(V * FScaleRatio));
}

// A tab font edited directly no longer follows the control's font, so the flag drops and the tabs
// are repainted with the edited font.
void TTabPropsEx::FontChanged()
{
    FParentFont = false;
    FHost->HostControl()->Invalidate();
}

void TTabPropsEx::SetParentFont(bool V)
{
    // the control's font is copied in first, so the flag is already on for the copy
    FParentFont = V;
    // ResetFont copies only while FParentFont is true, which is why the flag is stored before the
    // call.
    if (V)
        ResetFont(*FHost->HostControl()->Font());
    FHost->HostControl()->Invalidate();
}

// The ratio is always kept for S, but the three fonts are rescaled only when they do not follow
// the control's font. A height of 12 with M 144 and D 96 becomes 18.
void TTabPropsEx::UpdateScale(double Ratio, int M, int D)
{
    FScaleRatio = Ratio;
    if (FParentFont)
        return;
    for (TFont* f : {&FTabFont, &FSelectedTabFont, &FHotTabFont}) {
        // The handler is detached while the height changes, so a rescale does not fire FontChanged
        // and invalidate the control once per font.
        auto handler = std::move(f->OnChange);
        f->SetHeight(MulDiv(f->Height(), M, D));
        f->OnChange = std::move(handler);
    }
}

void TTabPropsEx::ResetFont(const TFont& Font)
{
    // With the handlers detached, Assign cannot fire FontChanged, which would clear FParentFont
    // just after SetParentFont turned it on.
    if (!FParentFont)
        return;
    for (TFont* f : {&FTabFont, &FSelectedTabFont, &FHotTabFont}) {
        auto handler = std::move(f->OnChange);
        f->Assign(Font);
        f->OnChange = std::move(handler);
    }
}

void TTabPropsEx::ResetHotState(bool Repaint)
{
    // Nothing is hot, so there is nothing to clear and no repaint is needed. With Repaint false,
    // the indexes are simply reset.
    if (FHotTabIndex < 0 && FHotBtnIndex < 0)
        return;
    if (Repaint)
        FHost->HostControl()->Invalidate();
    FHotTabIndex = -1;
    FHotBtnIndex = -1;
}

bool TTabPropsEx::CheckRightBorder(int TabIndex, TRect& Rect, int Extra) const
{
    // a column of tabs at a side never reaches the row's reserved right end
    if (TabRowVertical(FHost->HostTabPosition()))
        return Rect.Width() > 0;
    // A tab that is not the last stops S(38) short of the client's right edge, and Extra widens
    // that margin. At a client width of 400, ratio 1, Extra 0, a Right of 370 is cut to 362. A
    // last tab is cut to 362 only once its Right reaches 400. The result tells whether any width
    // is left.
    const int clientWidth = FHost->HostControl()->ClientWidth();
    const int limit = FHost->HostIsLastTab(TabIndex) ? clientWidth : clientWidth - S(38);
    if (Rect.Right + Extra >= limit)
        Rect.Right = clientWidth - S(38) - Extra;
    return Rect.Width() > 0;
}

bool TTabPropsEx::CloseBtnShown(int TabIndex)
{
    // The default comes from FShowCloseBtn, and OnTabGetProps may change it for this tab. The font
    // and colour given to the handler are throwaway copies, so only canClose is used.
    bool canClose = FShowCloseBtn;
    if (OnTabGetProps) {
        TFont font(*FHost->HostCanvas()->Font());
        TColor bk = clNone;
        OnTabGetProps(FHost->HostControl(), TabIndex, &font, bk, canClose);
    }
    return canClose;
}

TRect TTabPropsEx::CloseBtnRect(int TabIndex) const
{
    TRect tab = FHost->HostTabRect(TabIndex);
    if (TabIndex == FHost->HostSelectedTab()) {
        // the selected tab loses its two pixels on the pane's side
        switch (FHost->HostTabPosition()) {
        case tpTop: tab.Bottom -= 2; break;
        case tpBottom: tab.Top += 2; break;
        case tpLeft: tab.Right -= 2; break;
        case tpRight: tab.Left += 2; break;
        }
    }
    // The button is a square of S(FCloseBtnSize) unless a close picture is set, in which case the
    // picture's size is used. It sits S(2) inside the tab's right edge and is centred vertically:
    // a tab at Top 0, Height 20 with h 14 gives a top of 3.
    int w = S(FCloseBtnSize), h = w;
    if (!FCloseBtn.Empty()) {
        w = FCloseBtn.Width();
        h = FCloseBtn.Height();
    }
    const int right = tab.Right - S(2);
    const int top = tab.Top + (tab.Height() - h) / 2;
    return Rect(right - w, top, right, top + h);
}

void TTabPropsEx::DrawItemMessage(TWMDrawItem& Message)
{
    const TDrawItemStruct& item = *Message.DrawItemStruct;
    TCustomControl* control = FHost->HostControl();
    TCanvas* c = FHost->HostCanvas();
    // A request without a surface is drawn on the control's own canvas.
    TCanvas* dc = item.hDC ? item.hDC : c;
    // Whatever clipping the surface had, the whole tab is drawn.
    dc->RemoveClipping();
    const int saved = dc->SaveDC();
    c->Lock();
    // The control's canvas draws on the request's surface for the time of the
    // call; in the control's own painting it is that surface already.
    QPainter* const own = c->Painter();
    const TRect ownRect = c->DeviceRect();
    const bool bind = c != dc;
    if (bind)
        c->BeginPaint(dc->Painter(), dc->DeviceRect());
    {
        // The guard runs however the block is left, including when DrawTabEx throws. It ends the
        // borrowed binding before restoring the canvas's own painter, then unlocks, and restores
        // the surface state saved above.
        const auto release = qScopeGuard([&] {
            if (bind) {
                c->EndPaint();
                if (own)
                    c->BeginPaint(own, ownRect);
            }
            c->Unlock();
            dc->RestoreDC(saved);
            // The tab is finished: nothing drawn after it may paint over it.
            dc->SelectEmptyClipping();
        });
        // Each tab starts from the control's font and a solid brush in the control's colour, so
        // nothing left over from the previous tab carries into this one.
        c->Font()->Assign(*control->Font());
        c->Brush()->SetColor(control->Color());
        c->Brush()->SetStyle(bsSolid);
        DrawTabEx(int(item.itemID), item.rcItem, item.itemState);
    }
    // A result of 1 reports the draw request as handled.
    Message.Result = 1;
}

void TTabPropsEx::DrawTabEx(int TabIndex, const TRect& Rect, TOwnerDrawState State)
{
    TCustomControl* control = FHost->HostControl();
    TCanvas* c = FHost->HostCanvas();
    const bool themed = GetThemeEnabled() && FDrawThemed;
    const bool selected = State & odSelected;
    const bool hot = FHost->HostHotTrack() && FHotTabIndex == TabIndex;
    bool closeBtn = FShowCloseBtn;
    // A host-level draw handler replaces every stage below, including the saving and restoring of
    // the canvas state.
    if (FHost->HostHasDrawTabHandler()) {
        FHost->HostDrawTabHandler(TabIndex, Rect, selected);
        return;
    }
    // The brush, font and pen are restored at the end, so the canvas goes back as it came in.
    const TBrush savedBrush(*c->Brush());
    const TFont savedFont(*c->Font());
    TPen savedPen;
    savedPen.Assign(*c->Pen());
    c->Font()->Assign(*control->Font());
    if (!FParentFont)
        c->Font()->Assign(selected ? FSelectedTabFont : hot ? FHotTabFont : FTabFont);
    TColor bk = TabBackColor(selected, hot);
    if (OnTabGetProps)
        OnTabGetProps(control, TabIndex, c->Font(), bk, closeBtn);
    TRect pane, tab;
    PaneAndTabRects(Rect, selected, pane, tab);
    // The stages run in this order: background, content, close button, finalize, then focus. Each
    // event replaces its default stage, except OnDrawTabFinalize, which only adds to the drawing.
    if (OnDrawTabBackground)
        OnDrawTabBackground(control, TabIndex, pane, tab, bk, selected, hot, closeBtn);
    else if (themed)
        DrawBkThemed(TabIndex, pane, tab, selected, hot);
    else
        DrawBkStandard(TabIndex, pane, tab, bk, selected, hot);
    if (OnDrawTabContent)
        OnDrawTabContent(control, TabIndex, pane, tab, bk, selected, hot, closeBtn);
    else
        DrawTabContent(TabIndex, tab, selected, hot, closeBtn);
    if (OnDrawTabCloseBtn)
        OnDrawTabCloseBtn(control, TabIndex, pane, tab, bk, selected, hot, closeBtn);
    else if (closeBtn)
        DrawCloseBtn(TabIndex, CloseBtnRect(TabIndex), FHotBtnIndex == TabIndex);
    if (OnDrawTabFinalize)
        OnDrawTabFinalize(control, TabIndex, pane, tab, bk, selected, hot, closeBtn);
    // Only the selected tab of a focused control gets a focus rectangle.
    if (selected && control->Focused())
        DrawTabFocus(Rect);
    c->Brush()->Assign(savedBrush);
    c->Font()->Assign(savedFont);
    c->Pen()->Assign(savedPen);
}

TColor TTabPropsEx::TabBackColor(bool selected, bool hot) const
{
    // clNone means a colour is unset. The selected colour wins, then the hot colour, then the tab
    // colour, and the control's colour is the fallback.
    TColor bk = FHost->HostControl()->Color();
    if (FTabColor != clNone)
        bk = FTabColor;
    if (selected && FSelectedTabColor != clNone)
        bk = FSelectedTabColor;
    else if (hot && !selected && FHotTabColor != clNone)
        bk = FHotTabColor;
    return bk;
}

// The pane beside the tab row, and the tab's own rectangle (a selected tab
// stands out by two pixels).
void TTabPropsEx::PaneAndTabRects(const TRect& Rect, bool selected, TRect& pane, TRect& tab) const
{
    const TTabPosition pos = FHost->HostTabPosition();
    // The pane is the client area cut at the tab's edge facing the pane. With tpTop and
    // Rect.Bottom 24, the pane starts at y 24.
    pane = FHost->HostControl()->ClientRect();
    switch (pos) {
    case tpTop: pane.Top = Rect.Bottom; break;
    case tpBottom: pane.Bottom = Rect.Top; break;
    case tpLeft: pane.Left = Rect.Right; break;
    case tpRight: pane.Right = Rect.Left; break;
    }
    tab = Rect;
    // A selected Rect of (10,2,80,22) becomes (8,0,82,24).
    if (selected)
        tab.Inflate(2, 2);
    // tabs facing the pane from below or from the right sit one pixel closer to it
    if (pos == tpBottom) {
        tab.Offset(0, -1);
        if (selected)
            tab.Top += 1;
    } else if (pos == tpRight) {
        tab.Offset(-1, 0);
        if (selected)
            tab.Left += 1;
    }
}

void TTabPropsEx::DrawTabFocus(const TRect& Rect)
{
    const TTabPosition pos = FHost->HostTabPosition();
    TRect f = Rect;
    // The focus rectangle lies 2 pixels inside the tab, and at tpBottom or tpRight one more pixel
    // is taken off the bottom or right edge.
    f.Inflate(-2, -2);
    if (pos == tpBottom)
        f.Bottom -= 1;
    else if (pos == tpRight)
        f.Right -= 1;
    FHost->HostCanvas()->DrawFocusRect(f);
}

void TTabPropsEx::DrawBkThemed(int TabIndex, const TRect& PaneRect, const TRect& TabRect, bool Selected, bool Hot)
{
    TCanvas* c = FHost->HostCanvas();
    DrawThemedTabPane(c, PaneRect);
    const TTabPosition pos = FHost->HostTabPosition();
    TRect tab = TabRect;
    // The pane is drawn even when the tab has been clipped away entirely.
    if (!CheckRightBorder(TabIndex, tab, 0))
        return;
    // the edge parts: the first tab on the pane's leading edge, and a last one
    // that reaches the trailing edge once widened by 2
    const TRect client = FHost->HostControl()->ClientRect();
    const bool vertical = TabRowVertical(pos);
    const bool first = TabIndex == 0;
    const bool last = vertical ? tab.Bottom + 2 >= client.Bottom : tab.Right + 2 >= client.Right;
    DrawThemedTabAt(c, tab, Selected, Hot, pos, first, last);
    // At tpBottom and tpRight, a gray line is also drawn along the tab's bottom or right edge.
    if (pos == tpBottom) {
        c->Pen()->SetColor(clGray);
        c->MoveTo(tab.Left, tab.Bottom - 1);
        c->LineTo(tab.Right, tab.Bottom - 1);
    } else if (pos == tpRight) {
        c->Pen()->SetColor(clGray);
        c->MoveTo(tab.Right - 1, tab.Top);
        c->LineTo(tab.Right - 1, tab.Bottom);
    }
}

void TTabPropsEx::DrawBkStandard(int TabIndex, const TRect& PaneRect, const TRect& TabRect, TColor BkColor,
                                 bool Selected, bool Hot)
{
    TCanvas* c = FHost->HostCanvas();
    const TTabPosition pos = FHost->HostTabPosition();
    // 1.
    TRect pane = PaneRect;
    // The pane gets a 1-pixel frame, light at top and left and dark at bottom and right.
    Frame3D(c, pane, clBtnHighlight, cl3DDkShadow, 1);
    TRect R = TabRect;
    if (!CheckRightBorder(TabIndex, R, 0))
        return;
    auto line = [c](TColor Color, int X1, int Y1, int X2, int Y2) {
        c->Pen()->SetColor(Color);
        c->MoveTo(X1, Y1);
        c->LineTo(X2, Y2);
    };
    // 2. the tab's outer edge (away from the pane) in light lines, its far side in shadow
    if (!TabRowVertical(pos)) {
        // y0 is the outer edge row, y1 the edge facing the pane, and in steps one pixel inward. At
        // tpTop with R from 0 to 24, y0 is 0, y1 is 24 and in is 1.
        const int y0 = pos == tpBottom ? R.Bottom - 1 : R.Top;
        const int y1 = pos == tpBottom ? R.Top : R.Bottom;
        const int in = pos == tpBottom ? -1 : 1;
        line(clWindow, R.Left, y0, R.Right, y0);
        line(clWindow, R.Left, y0, R.Left, y1);
        line(cl3DDkShadow, R.Right - 1, y0, R.Right - 1, y1);
        line(cl3DLight, R.Left + 1, y0 + in, R.Right - 1, y0 + in);
        line(cl3DLight, R.Left + 1, y0 + in, R.Left + 1, y1);
        line(cl3DLight, R.Right - 2, y0 + in, R.Right - 2, y1);
    } else {
        const int x0 = pos == tpRight ? R.Right - 1 : R.Left;
        const int x1 = pos == tpRight ? R.Left : R.Right;
        const int in = pos == tpRight ? -1 : 1;
        line(clWindow, x0, R.Top, x0, R.Bottom);
        line(clWindow, x0, R.Top, x1, R.Top);
        line(cl3DDkShadow, x0, R.Bottom - 1, x1, R.Bottom - 1);
        line(cl3DLight, x0 + in, R.Top + 1, x0 + in, R.Bottom - 1);
        line(cl3DLight, x0 + in, R.Top + 1, x1, R.Top + 1);
        line(cl3DLight, x0 + in, R.Bottom - 2, x1, R.Bottom - 2);
    }
    // 3.
    TRect inside = R;
    // The fill keeps 2 pixels off the outer edge and both sides but stays open on the pane side,
    // so it meets the pane.
    switch (pos) {
    case tpTop: inside = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom); break;
    case tpBottom: inside = Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom - 2); break;
    case tpLeft: inside = Rect(R.Left + 2, R.Top + 2, R.Right, R.Bottom - 2); break;
    case tpRight: inside = Rect(R.Left, R.Top + 2, R.Right - 2, R.Bottom - 2); break;
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(BkColor);
    c->FillRect(inside);
    // 4. the strip along the outer edge
    const TColor strip = Selected ? FSelectedBorderColor : Hot ? FHotBorderColor : clNone;
    if (strip == clNone)
        return;
    // The strip is inset by 1 on a selected tab and by 2 on a hot one. At tpTop with R.Left 8 and
    // R.Right 82, a selected strip spans 9 to 81 and is 2 pixels deep.
    const int k = Selected ? 1 : 2;
    TRect s;
    switch (pos) {
    case tpTop: s = Rect(R.Left + k, R.Top, R.Right - k, R.Top + 2); break;
    case tpBottom: s = Rect(R.Left + k, R.Bottom - 2, R.Right - k, R.Bottom); break;
    case tpLeft: s = Rect(R.Left, R.Top + k, R.Left + 2, R.Bottom - k); break;
    case tpRight: s = Rect(R.Right - 2, R.Top + k, R.Right, R.Bottom - k); break;
    }
    c->Brush()->SetColor(strip);
    c->FillRect(s);
}

void TTabPropsEx::DrawTabContent(int TabIndex, const TRect& TabRect, bool Selected, bool, bool CloseBtn)
{
    TCanvas* c = FHost->HostCanvas();
    const QString text = FHost->HostTabText(TabIndex).trimmed();
    TRect R = TabRect;
    if (!CheckRightBorder(TabIndex, R, 0))
        return;
    if (Selected) {
        switch (FHost->HostTabPosition()) {
        case tpTop: R.Bottom -= 2; break;
        case tpBottom: R.Bottom += 2; break;
        case tpLeft: R.Right -= 2; break;
        case tpRight: R.Left += 2; break;
        }
    }
    TCustomImageList* images = FHost->HostImages();
    const int image = FHost->HostTabImageIndex(TabIndex);
    // An image is used only when the list exists and the index lies inside it.
    const bool hasImage = images && image >= 0 && image < images->Count();
    // The text, image and close button together are centred in the tab, starting at least 4 pixels
    // in. For a width of 100, text 50 and image 16 at ratio 1, content is 68 and x is Left+16.
    // Content of 120 gives -10, so 4 is used.
    int content = c->TextWidth(text);
    if (hasImage)
        content += S(2) + images->Width();
    if (CloseBtn)
        content += S(FCloseBtnSize) + S(2);
    int x = R.Left + std::max((R.Width() - content) / 2, 4);
    if (hasImage) {
        // An image that would pass the tab's right edge is skipped, but its space is still taken.
        if (x + images->Width() <= R.Right)
            images->Draw(c, x, std::max(R.Top, R.Top + (R.Height() - images->Height()) / 2), image, true);
        x += images->Width() + S(2);
    }
    TRect textRect = R;
    textRect.Left = x;
    // The text ends S(2) before the close button, or S(4) before the tab's edge when there is no
    // button.
    if (CloseBtn)
        textRect.Right = std::min(CloseBtnRect(TabIndex).Left - S(2), R.Right);
    else
        textRect.Right = R.Right - S(4);
    c->Brush()->SetStyle(bsClear);
    // Wrapping is used only when it is enabled, the text is too wide and it has a space to break
    // at; otherwise the text is a single line, centred vertically.
    if (FWordWrap && c->TextWidth(text) > textRect.Width() && text.contains(QLatin1Char(' '))) {
        TRect w = textRect;
        w.Top += 2;
        c->DrawText(text, w, DT_CENTER | DT_WORDBREAK);
    } else
        c->DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    c->Brush()->SetStyle(bsSolid);
}

void TTabPropsEx::DrawCloseBtn(int TabIndex, const TRect& BtnRect, bool Hot)
{
    TRect R = BtnRect;
    // The S(4) margin applies, and a button that the border would shorten at all is not drawn, so
    // a partial button never appears.
    if (!CheckRightBorder(TabIndex, R, S(4)) || R.Width() != BtnRect.Width())
        return;
    TCanvas* c = FHost->HostCanvas();
    if (!FCloseBtn.Empty()) {
        // The hot picture is used only while hot and when it is set; otherwise the normal picture
        // is drawn.
        const TPicture& p = Hot && !FHotCloseBtn.Empty() ? FHotCloseBtn : FCloseBtn;
        c->Draw(R.Left, R.Top, p.Graphic());
        return;
    }
    DrawThemedPushButton(c, R, Hot ? tsHot : tsNormal);
    // The cross is inset a third of the button's height, and the pen goes back to width 1
    // afterwards.
    const int d = R.Height() / 3;
    c->Pen()->SetColor(clGray);
    c->Pen()->SetWidth(2);
    c->MoveTo(R.Left + d, R.Top + d);
    c->LineTo(R.Right - d, R.Bottom - d);
    c->MoveTo(R.Left + d, R.Bottom - d);
    c->LineTo(R.Right - d, R.Top + d);
    c->Pen()->SetWidth(1);
}

void TTabPropsEx::CheckMouseMove(TShiftState, int X, int Y)
{
    // Hot tracking applies only to owner-drawn hosts with hot tracking on.
    if (!FHost->HostOwnerDraw() || !FHost->HostHotTrack())
        return;
    TCustomControl* control = FHost->HostControl();
    int tab = FHost->HostTabAt(X, Y);
    // The selected tab never counts as a hot tab, though its close button can still be hot.
    if (tab == FHost->HostSelectedTab())
        tab = -1;
    // the button's place is hot whether or not the tab shows its button, as
    // an OnDrawTabCloseBtn handler may draw one there
    const int hitTab = FHost->HostTabAt(X, Y);
    const int btn = hitTab >= 0 && CloseBtnRect(hitTab).Contains({X, Y}) ? hitTab : -1;
    // A repaint happens only when the hot tab or hot button changes.
    if (tab != FHotTabIndex || btn != FHotBtnIndex) {
        FHotTabIndex = tab;
        FHotBtnIndex = btn;
        control->Invalidate();
    }
}

bool TTabPropsEx::TakeTabMenuShown()
{
    // The flag is read and cleared in one step, so each shown menu is reported once.
    const bool shown = FTabMenuShown;
    FTabMenuShown = false;
    return shown;
}

void TTabPropsEx::CheckMouseClick(TMouseButton Button, TShiftState, int X, int Y)
{
    const int tab = FHost->HostTabAt(X, Y);
    if (tab < 0)
        return;
    TCustomControl* control = FHost->HostControl();
    // A close needs the left button over a shown close button, and OnTabClose can veto it by
    // clearing canClose.
    if (Button == mbLeft && CloseBtnShown(tab) && CloseBtnRect(tab).Contains({X, Y})) {
        bool canClose = true;
        if (OnTabClose)
            OnTabClose(control, tab, canClose);
        if (canClose)
            FHost->HostCloseTab(tab);
    } else if (Button == mbRight) {
        // The control's menu is the default. OnTabGetPopupMenu may swap it, or set it to null so
        // no menu shows.
        TPopupMenu* menu = control->PopupMenu();
        if (OnTabGetPopupMenu)
            OnTabGetPopupMenu(control, tab, menu);
        if (menu) {
            // The clicked tab becomes active and the flag is raised before the menu opens.
            FHost->HostSetActiveTab(tab);
            const TPoint p = control->ClientToScreen({X, Y});
            FTabMenuShown = true;
            menu->Popup(p.X, p.Y);
        }
    }
}
