/*
 * A framed panel that draws everything itself. Paint goes to PaintPanel, which draws the frames
 * from FrameSet, then the solid or gradient fill, the grid, the caption, the dock grabbers and
 * finally OnPaint. Each look property goes through one setter macro: a change of colour or style
 * only repaints (Changed), while a change of frame shape realigns as well (Rearranged), because
 * FixClientRect shrinks the children's area by the frame thickness. Disabling the panel records
 * its children's enabled state in FEnabledList and restores it once nothing holds them disabled.
 * Mouse input goes to the dock manager first.
 */
#include "components/framed/FcPanel.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcPanelDockManager.h"
#include "platform/ui/MouseCursor.h"

#include <algorithm>

TFcCustomPanel::TFcCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    FcCommonInitialize();
    // PaintPanel draws the frames from FBorderOuter and FBorderInner, so the inherited bevel is
    // set to none.
    FBevelOuter = bvNone;
}

TFcCustomPanel::~TFcCustomPanel()
{
    // Leaving the frame controller's list keeps the controller from calling back into a destroyed
    // panel.
    FDockManager.reset();
    if (FFrameController)
        FFrameController->RemoveControl(this);
}

void TFcCustomPanel::Changed()
{
    Invalidate();
}

void TFcCustomPanel::Rearranged()
{
    // Frame style or sides change how much FixClientRect takes off, so the children are realigned
    // before the repaint.
    Realign();
    Invalidate();
}

// An unchanged value returns at once, with no repaint or realign. After runs only once the new
// value is stored. The gradient setters also invalidate the child controls.
#define FC_PANEL_SETTER(Name, Type, Field, After)   \
    void TFcCustomPanel::Set##Name(Type Value)      \
    {                                               \
        if (Field == Value)                         \
            return;                                 \
        Field = Value;                              \
        After;                                      \
    }
FC_PANEL_SETTER(AlignmentVertical, TAlignmentVertical, FAlignmentVertical, Changed())
FC_PANEL_SETTER(BorderInner, TFrameStyleEx, FBorderInner, Rearranged())
FC_PANEL_SETTER(BorderOuter, TFrameStyleEx, FBorderOuter, Rearranged())
FC_PANEL_SETTER(BorderSides, TSides, FBorderSides, Rearranged())
FC_PANEL_SETTER(BorderColor, TColor, FBorderColor, Changed())
FC_PANEL_SETTER(BorderHighlight, TColor, FBorderHighlight, Changed())
FC_PANEL_SETTER(BorderShadow, TColor, FBorderShadow, Changed())
FC_PANEL_SETTER(FlatColor, TColor, FFlatColor, Changed())
FC_PANEL_SETTER(FlatColorAdjustment, int, FFlatColorAdjustment, Changed())
FC_PANEL_SETTER(PaintClientArea, bool, FPaintClientArea, Changed())
FC_PANEL_SETTER(VisualStyle, TFcVisualStyle, FVisualStyle, Changed())
FC_PANEL_SETTER(GradientColorStyle, TFcGradientColorStyle, FGradientColorStyle, Changed())
FC_PANEL_SETTER(GradientColorStart, TColor, FGradientColorStart, Changed(); InvalidateControls(this))
FC_PANEL_SETTER(GradientColorStop, TColor, FGradientColorStop, Changed(); InvalidateControls(this))
FC_PANEL_SETTER(GradientDirection, FcCommon::TGradientDirection, FGradientDirection, Changed(); InvalidateControls(this))
FC_PANEL_SETTER(GridColor, TColor, FGridColor, Changed())
FC_PANEL_SETTER(GridStyle, TFcGridStyle, FGridStyle, Changed())
FC_PANEL_SETTER(GridXSize, int, FGridXSize, Changed())
FC_PANEL_SETTER(GridYSize, int, FGridYSize, Changed())
FC_PANEL_SETTER(ShowGrid, bool, FShowGrid, Changed())
FC_PANEL_SETTER(TextMargin, int, FTextMargin, Changed())
FC_PANEL_SETTER(TextMarginVertical, int, FTextMarginVertical, Changed())
FC_PANEL_SETTER(WordWrap, bool, FWordWrap, Changed())
#undef FC_PANEL_SETTER

void TFcCustomPanel::SetDockSite(bool Value)
{
    // There is no early return here, so Realign runs on every call. Turning docking off destroys
    // the manager. Turning it on creates one only when UseDockManager is set and no manager exists
    // yet.
    FDockSite = Value;
    if (Value && UseDockManager && !FDockManager)
        FDockManager = std::make_unique<TFcPanelDockManager>(this);
    else if (!Value)
        FDockManager.reset();
    Realign();
}

void TFcCustomPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A left press the dock manager handles (it returns true) never reaches the inherited
    // handling. The same holds for moves and releases below.
    if (Button == mbLeft && FDockManager && FDockManager->MouseDown(X, Y))
        return;
    TCustomPanel::MouseDown(Button, Shift, X, Y);
}

void TFcCustomPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDockManager) {
        // The dock manager's cursor is shown over its own zones; anywhere else the panel's own
        // Cursor is shown.
        ShowCursorShape(FDockManager->CursorAt(X, Y) != crDefault ? FDockManager->CursorAt(X, Y) : Cursor());
        if (FDockManager->MouseMove(X, Y))
            return;
    }
    TCustomPanel::MouseMove(Shift, X, Y);
}

void TFcCustomPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FDockManager && FDockManager->MouseUp(X, Y))
        return;
    TCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TFcCustomPanel::FocusChanged(TWinControl*)
{
    // the grabbers show which docked client has the focus
    if (FDockManager && FDockManager->ClientCount() > 0)
        Invalidate();
}

void TFcCustomPanel::Resize()
{
    TCustomPanel::Resize();
    // The dock manager recomputes its layout from the new size only after the inherited resize has
    // run.
    if (FDockManager)
        FDockManager->ResetBounds();
}

void TFcCustomPanel::SetGridSize(int XSize, int YSize)
{
    SetGridXSize(XSize);
    SetGridYSize(YSize);
}

void TFcCustomPanel::PaintBackground(TCanvas* ACanvas)
{
    if (!Transparent() || FPaintClientArea) {
        TCustomPanel::PaintBackground(ACanvas);
        return;
    }
    ACanvas->Brush()->SetColor(Color());
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->FillRect(Rect(0, 0, Width(), Height()));
}

void TFcCustomPanel::SetTransparent(bool Value)
{
    if (Transparent() == Value)
        return;
    TCustomPanel::SetTransparent(Value);
    // The children are invalidated so they repaint against the new background.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

void TFcCustomPanel::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcCustomPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // Removal notices drop every pointer the panel keeps to the removed component: the controller
    // link, the dock manager's reference and its FEnabledList entry. Without this, a later restore
    // would touch a freed child.
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
    if (Operation == opRemove && FDockManager)
        FDockManager->Forget(AComponent);
    if (Operation == opRemove)
        FEnabledList.erase(std::remove_if(FEnabledList.begin(), FEnabledList.end(),
                                          [AComponent](const auto& e) { return e.first == AComponent; }),
                           FEnabledList.end());
}

void TFcCustomPanel::ReadLegacyUseGradients(bool Value)
{
    if (Value)
        SetVisualStyle(vsGradient);
}

bool TFcCustomPanel::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    if (Name.compare(QLatin1String("UseGradients"), Qt::CaseInsensitive) == 0) {
        ReadLegacyUseGradients(LegacyBool(Value));
        return true;
    }
    return Name.compare(QLatin1String("ThemeAware"), Qt::CaseInsensitive) == 0 ||
           Name.compare(QLatin1String("FrameSides"), Qt::CaseInsensitive) == 0;
}

// Keeps the fixed edge in place. For example, a bottom-aligned panel at Top 300 with Height 50,
// resized to 80, gets ATop 300+50-80 = 270, so its bottom stays at 350. A panel of zero height
// keeps the top it was given.
void TFcCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // a bottom-aligned panel grows upward, a right-aligned one leftward
    if (Align() == alBottom && AHeight != Height() && Height() > 0)
        ATop = Top() + Height() - AHeight;
    else if (Align() == alRight && AWidth != Width() && Width() > 0)
        ALeft = Left() + Width() - AWidth;
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TPoint TFcCustomPanel::CursorPosition() const
{
    return ScreenToClient(MouseCursorPos());
}

TRect TFcCustomPanel::FixClientRect(TRect R, bool IncludeBorderWidth) const
{
    // The border width is taken off only when asked. Then each of the two frames takes its
    // thickness from each chosen side. For example, a width of 100 with outer thickness 1, inner
    // thickness 2, and left and right chosen leaves 100-3-3 = 94.
    if (IncludeBorderWidth)
        R.Inflate(-BorderWidth(), -BorderWidth());
    for (TFrameStyleEx style : {FBorderOuter, FBorderInner}) {
        const int t = FrameStyleThickness(style, BevelWidth());
        if (HasSide(FBorderSides, sdLeft))
            R.Left += t;
        if (HasSide(FBorderSides, sdTop))
            R.Top += t;
        if (HasSide(FBorderSides, sdRight))
            R.Right -= t;
        if (HasSide(FBorderSides, sdBottom))
            R.Bottom -= t;
    }
    return R;
}

void TFcCustomPanel::AlignControls(TControl* AControl, TRect& R)
{
    // the inherited adjustment already took the border width
    R = FixClientRect(R, false);
    TCustomPanel::AlignControls(AControl, R);
}

void TFcCustomPanel::AdjustClientRect(TRect& R)
{
    TCustomPanel::AdjustClientRect(R);
    // The frames reduce the client rectangle only for dock sites.
    if (FDockSite)
        R = FixClientRect(R, false);
}

void TFcCustomPanel::EnabledChanged()
{
    TCustomPanel::EnabledChanged();
    Invalidate();
    EnableChildControls(Enabled());
}

void TFcCustomPanel::EnableChildControls(bool Enable)
{
    if (!Enable) {
        // Taken only as the children are first disabled: a second disabling
        // would record them all as disabled and none would come back. A child
        // added since is recorded as it is now.
        if (!FChildrenDisabled)
            FEnabledList.clear();
        FChildrenDisabled = true;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            // A child already recorded keeps its first state; only children not in the list are
            // added.
            if (std::none_of(FEnabledList.begin(), FEnabledList.end(), [c](const auto& e) { return e.first == c; }))
                FEnabledList.emplace_back(c, c->Enabled());
        }
        // Every child is disabled, including those that were disabled already.
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetEnabled(false);
        return;
    }
    // Restored once, when nothing keeps the children disabled any longer;
    // children the caller disabled meanwhile are not enabled behind its back.
    if (!FChildrenDisabled || HoldsChildrenDisabled())
        return;
    FChildrenDisabled = false;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        auto it = std::find_if(FEnabledList.begin(), FEnabledList.end(), [c](const auto& e) { return e.first == c; });
        // A child with no record is enabled; one recorded as disabled stays disabled.
        if (it == FEnabledList.end() || it->second)
            c->SetEnabled(true);
    }
    FEnabledList.clear();
}

void TFcCustomPanel::ColorChanged()
{
    // The new colour is stored before the inherited handling runs, so code reacting to the change
    // already reads it from PanelColor.
    FPanelColor = Color();
    TCustomPanel::ColorChanged();
}

void TFcCustomPanel::GetGradientColors(TColor& Start, TColor& Stop) const
{
    // The custom style uses the panel's own start and stop colours; any other style takes its pair
    // from GetGradientPanelColors.
    if (FGradientColorStyle == gcsCustom) {
        Start = FGradientColorStart;
        Stop = FGradientColorStop;
    } else {
        GetGradientPanelColors(FGradientColorStyle, Start, Stop);
    }
}

void TFcCustomPanel::GetGradientFrameColor(TColor& Color, int& Adjustment) const
{
    // A gradient with a named style uses that style's frame colour unadjusted. Every other case
    // uses FlatColor with its adjustment.
    if (FVisualStyle == vsGradient && FGradientColorStyle != gcsCustom) {
        Color = GetGradientPanelFrameColor(FGradientColorStyle);
        Adjustment = 0;
    } else {
        Color = FFlatColor;
        Adjustment = FFlatColorAdjustment;
    }
}

void TFcCustomPanel::CustomFramingChanged()
{
    const TFcFrameController* c = FFrameController;
    // With no controller, or with its frame hidden, the panel keeps its own settings.
    if (!c || !c->FrameVisible())
        return;
    const TFcFrameControllerNotifications n = FrameControllerNotifications;
    // Each notification bit decides which of the controller's values the panel adopts. The colour
    // bit also derives the highlight (lighter by 100) and the shadow (darker by 50) from the
    // controller's colour.
    if (HasNotification(n, fcpFrameStyle))
        SetBorderOuter(c->FrameStyle());
    if (HasNotification(n, fcpFrameSides))
        SetBorderSides(c->FrameSides());
    if (HasNotification(n, fcpFrameColor)) {
        SetFlatColor(c->FrameColor());
        SetFlatColorAdjustment(0);
    }
    if (HasNotification(n, fcpColor))
        SetColor(c->Color());
    if (HasNotification(n, fcpParentColor))
        SetParentColor(c->ParentColor());
    if (HasNotification(n, fcpColor)) {
        SetBorderHighlight(LighterColor(c->Color(), 100));
        SetBorderShadow(DarkerColor(c->Color(), 50));
    }
    Invalidate();
}

void TFcCustomPanel::Paint()
{
    PaintPanel();
}

TFcBorderSet TFcCustomPanel::FrameSet() const
{
    TFcBorderSet b;
    GetGradientFrameColor(b.FlatColor, b.FlatColorAdjustment);
    // A panel without a parent takes clBtnFace as its parent colour.
    b.ParentColor = Parent() ? Parent()->Color() : clBtnFace;
    b.BorderColor = FBorderColor;
    b.BorderHighlight = FBorderHighlight;
    b.BorderShadow = FBorderShadow;
    b.Color = Color();
    b.BorderOuter = FBorderOuter;
    b.BorderInner = FBorderInner;
    b.BorderWidth = BorderWidth();
    b.BorderSides = FBorderSides;
    b.BevelWidth = BevelWidth();
    b.Transparent = Transparent();
    return b;
}

void TFcCustomPanel::PaintPanel()
{
    TCanvas* c = Canvas();
    // 1.
    TRect r = GetControlRect();
    // 2. colours (only the system look exists) and 3. frames and band
    const TFcBorderSet b = FrameSet();
    // DrawInnerOuterBorders returns the rectangle inside the frames, and the fill, grid and
    // caption all use it.
    r = DrawInnerOuterBorders(c, r, b);
    // 4. the fill
    if (!Transparent() && FPaintClientArea) {
        // Rounded means the outer frame is flat-rounded with no inner frame and no border width,
        // or the inner frame is flat-rounded. Then the fill grows one pixel outward on each framed
        // side. Its corner pixels are repainted in the frame colour so the corners still look
        // rounded.
        const bool rounded = (FBorderOuter == fsFlatRounded && FBorderInner == fsNone && BorderWidth() == 0) ||
                             FBorderInner == fsFlatRounded;
        TRect f = r;
        if (rounded) {
            if (HasSide(FBorderSides, sdLeft)) --f.Left;
            if (HasSide(FBorderSides, sdTop)) --f.Top;
            if (HasSide(FBorderSides, sdRight)) ++f.Right;
            if (HasSide(FBorderSides, sdBottom)) ++f.Bottom;
        }
        if (FVisualStyle == vsGradient) {
            TColor start, stop;
            GetGradientColors(start, stop);
            PaintGradient(c, f, FGradientDirection, start, stop, 1);
        } else {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(Color());
            c->FillRect(f);
        }
        if (rounded) {
            const TColor corner = ColorToRGB(AdjustColor(b.FlatColor, b.FlatColorAdjustment));
            const TSides s = FBorderSides;
            if (HasSide(s, sdLeft) && HasSide(s, sdTop)) c->SetPixel(f.Left, f.Top, corner);
            if (HasSide(s, sdTop) && HasSide(s, sdRight)) c->SetPixel(f.Right - 1, f.Top, corner);
            if (HasSide(s, sdRight) && HasSide(s, sdBottom)) c->SetPixel(f.Right - 1, f.Bottom - 1, corner);
            if (HasSide(s, sdBottom) && HasSide(s, sdLeft)) c->SetPixel(f.Left, f.Bottom - 1, corner);
        }
    }
    // 5.
    if (FShowGrid)
        DrawGrid(r);
    // 6.
    c->Brush()->SetStyle(bsClear);
    // The caption is drawn inside the frames, over the fill and grid, with a clear brush so its
    // background does not cover them.
    DrawCaption(r);
    c->Brush()->SetStyle(bsSolid);
    // The dock grabbers are drawn after the caption. OnPaint runs last, so a handler draws on top
    // of everything.
    if (FDockManager)
        FDockManager->PaintSite(c);
    if (OnPaint)
        OnPaint(this);
}

void TFcCustomPanel::DrawCaption(TRect R)
{
    // 1.
    if (Caption().isEmpty())
        return;
    TCanvas* c = Canvas();
    c->SetFont(*Font());
    R.Left += FTextMargin;
    R.Right -= FTextMargin;
    R.Top += FTextMarginVertical;
    R.Bottom -= FTextMarginVertical;
    // 2. flags and the text's height
    // without word wrap the caption's own line breaks still count
    const unsigned flags = DrawTextWordWrap[FWordWrap ? 1 : 0] | DT_EXPANDTABS | DT_VCENTER |
                           DrawTextAlignments[BiDiAlignment(Alignment())] | DrawTextBiDiModeFlagsReadingOnly();
    // DT_CALCRECT measures without drawing, using the same flags so the wrapping matches. m is
    // scratch space, and only the returned height h is used.
    TRect m = R;
    const int h = c->DrawText(Caption(), m, flags | DT_CALCRECT);
    // 3. vertical placement
    switch (FAlignmentVertical) {
    case avTop:
        R.Bottom = std::min(R.Bottom, R.Top + h);
        break;
    case avCenter:
        // The text is centred within the margins. For example, Top 10, Bottom 50 and h 20 give Top
        // 20 and Bottom 40. Text taller than the space (h 60) gives Top 0, so it starts above the
        // margin.
        R.Top = (R.Top + R.Bottom - h) / 2;
        R.Bottom = std::min(R.Bottom, R.Top + h);
        break;
    case avBottom:
        // One pixel is left below the text, and the top never moves above R.Top.
        R.Top = std::max(R.Top, R.Bottom - h - 1);
        break;
    }
    // 4.
    c->Brush()->SetStyle(bsClear);
    // A disabled panel draws its caption in clGrayText.
    c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    c->DrawText(Caption(), R, flags);
}

void TFcCustomPanel::DrawGrid(const TRect& R)
{
    TCanvas* c = Canvas();
    // The colour is resolved through the active style, then converted to RGB for SetPixel.
    const TColor color = ColorToRGB(ActiveStyleSystemColor(FGridColor));
    // Only whole cells are counted; a size of zero or less draws nothing in that direction. For
    // example, a width of 100 with size 8 gives 12 columns.
    const int cols = FGridXSize > 0 ? R.Width() / FGridXSize : 0;
    const int rows = FGridYSize > 0 ? R.Height() / FGridYSize : 0;
    // The -1 puts each line on the last pixel of its cell: with size 8, at Left+7, Left+15 and so
    // on.
    auto xAt = [&](int i) { return R.Left + i * FGridXSize - 1; };
    auto yAt = [&](int j) { return R.Top + j * FGridYSize - 1; };
    switch (FGridStyle) {
    case gsDots:
        for (int i = 1; i <= cols; ++i)
            for (int j = 1; j <= rows; ++j)
                c->SetPixel(xAt(i), yAt(j), color);
        break;
    case gsSolidLines:
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(color);
        for (int i = 1; i <= cols; ++i)
            c->FillRect(Rect(xAt(i), R.Top, xAt(i) + 1, R.Bottom));
        for (int j = 1; j <= rows; ++j)
            c->FillRect(Rect(R.Left, yAt(j), R.Right, yAt(j) + 1));
        break;
    case gsDottedLines:
        for (int i = 1; i <= cols; ++i)
            for (int y = R.Top + 1; y < R.Bottom - 1; y += 2)
                c->SetPixel(xAt(i), y, color);
        for (int j = 1; j <= rows; ++j)
            for (int x = R.Left + 1; x < R.Right - 1; x += 2)
                c->SetPixel(x, yAt(j), color);
        break;
    }
}
