/*
 * Implements the status panes that paint one line of text in a frame on the framed status bar. The
 * base pane handles the text, alignment, auto-size, blinking, frame style and fill colour, and can
 * take its framing from a frame controller. Paint runs DrawStatusBorder, then DrawCaption, then
 * draws the parent bar's size grip when the pane covers it. Polling panes register in the global
 * PollingControls list. The first pane creates that list and the last one deletes it, and its
 * single timer calls TimerExpired on each visible registered pane. The clock pane refreshes its
 * date-time text on each tick.
 */
#include "components/framed/FcStatus.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcStatusBar.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowSizing.h"

#include <algorithm>

// ---- TFcCustomStatusPane --------------------------------------------------------

TFcCustomStatusPane::TFcCustomStatusPane(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // FParentFillColor starts true, so the fill colour is taken from Color(). Registering as a
    // blinking control is paired with the unregistering in the destructor.
    FcCommonInitialize();
    SetBounds(0, 0, 100, 20);
    SetParentColor(true);
    FFillColor = Color();
    FFontColor = Font()->Color();
    FCurrentColor = FFontColor;
    TGraphicControl::SetTransparent(true);
    RegisterBlinkingControl(this);
}

TFcCustomStatusPane::~TFcCustomStatusPane()
{
    if (FFrameController)
        FFrameController->RemoveControl(this);
    UnregisterBlinkingControl(this);
}

void TFcCustomStatusPane::SetText(const QString& Value)
{
    // An equal text returns before the base setter, so TextChanged does not run and there is no
    // repaint or resize.
    if (Value == Text())
        return;
    TGraphicControl::SetText(Value);
}

void TFcCustomStatusPane::TextChanged()
{
    Invalidate();
    // AdjustBounds only changes the width when AutoSize is on and the component is not loading.
    AdjustBounds();
}

void TFcCustomStatusPane::SetAlignment(TAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        Invalidate();
    }
}

void TFcCustomStatusPane::SetAutoSize(bool Value)
{
    if (FAutoSize != Value) {
        FAutoSize = Value;
        AdjustBounds();
    }
}

void TFcCustomStatusPane::SetDefaultWidth(int Value)
{
    if (FDefaultWidth != Value) {
        FDefaultWidth = Value;
        AdjustBounds();
    }
}

void TFcCustomStatusPane::SetBlinking(bool Value)
{
    if (FBlinking == Value)
        return;
    FBlinking = Value;
    // Switching blinking off resets the state and the font colour at once. Switching it on changes
    // nothing until the next Blink call.
    if (!Value) {
        FBlinkState = bsOff;
        NormalColor();
        Invalidate();
    }
}

void TFcCustomStatusPane::SetBlinkColor(TColor Value)
{
    if (FBlinkColor != Value) {
        FBlinkColor = Value;
        Invalidate();
    }
}

// Each generated setter silently ignores a value equal to the current one and any value
// InFrameStyleRange rejects.
#define FC_PANE_SETTER(Name, Type, Field)                \
    void TFcCustomStatusPane::Set##Name(Type Value)      \
    {                                                    \
        if (Field == Value || !InFrameStyleRange(Value)) \
            return;                                      \
        Field = Value;                                   \
        Invalidate();                                    \
    }
FC_PANE_SETTER(CaptionOffset, int, FCaptionOffset)
FC_PANE_SETTER(FlatColor, TColor, FFlatColor)
FC_PANE_SETTER(FlatColorAdjustment, int, FFlatColorAdjustment)
FC_PANE_SETTER(FrameStyle, TFrameStyle, FFrameStyle)
#undef FC_PANE_SETTER

void TFcCustomStatusPane::SetBorderWidth(int Value)
{
    if (FBorderWidth != Value) {
        FBorderWidth = Value;
        Invalidate();
        // The border width enters both the caption rectangle and GetMinWidth, so the pane is
        // repainted and resized.
        AdjustBounds();
    }
}

void TFcCustomStatusPane::SetFillColor(TColor Value)
{
    // Any explicit fill colour detaches the pane from the parent colour, even when the value is
    // unchanged.
    FParentFillColor = false;
    if (FFillColor != Value) {
        FFillColor = Value;
        Invalidate();
    }
}

void TFcCustomStatusPane::SetParentFillColor(bool Value)
{
    if (FParentFillColor == Value)
        return;
    FParentFillColor = Value;
    // Switching ParentFillColor off keeps the current fill colour. Only switching it on re-reads
    // Color().
    if (Value) {
        FFillColor = Color();
        Invalidate();
    }
}

void TFcCustomStatusPane::SetTransparent(bool Value)
{
    if (Transparent() != Value)
        TGraphicControl::SetTransparent(Value);
}

void TFcCustomStatusPane::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcCustomStatusPane::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Clears the pointer when the controller is freed, so later framing calls find no controller
    // instead of a freed object.
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TFcCustomStatusPane::CustomFramingChanged()
{
    const TFcFrameController* c = FFrameController;
    // Nothing is applied without a controller or while the controller's frame is hidden.
    if (!c || !c->FrameVisible())
        return;
    const TFcFrameControllerNotifications n = FrameControllerNotifications;
    if (HasNotification(n, fcpFrameStyle))
        FFrameStyle = c->FrameStyle();
    if (HasNotification(n, fcpFrameColor)) {
        FFlatColor = c->FrameColor();
        FFlatColorAdjustment = 0;
    }
    // Goes through SetFillColor, which also clears ParentFillColor.
    if (HasNotification(n, fcpColor))
        SetFillColor(c->Color());
    if (HasNotification(n, fcpParentColor))
        SetParentColor(c->ParentColor());
    Invalidate();
}

void TFcCustomStatusPane::NormalColor()
{
    FCurrentColor = FFontColor;
}

// Ignored unless Blinking is on. Repaint paints at once rather than waiting, so each blink step
// shows immediately.
void TFcCustomStatusPane::Blink(bool ShowBlinkColor)
{
    if (!FBlinking)
        return;
    if (ShowBlinkColor) {
        FBlinkState = bsOn;
        FCurrentColor = FBlinkColor;
    } else {
        FBlinkState = bsOff;
        NormalColor();
    }
    Repaint();
}

void TFcCustomStatusPane::FontChanged()
{
    // the web connection pane turns red and back: the next paint uses the new colour
    FFontColor = Font()->Color();
    // While blinking, FCurrentColor is left alone. The new font colour is picked up by the next
    // Blink(false) through NormalColor.
    if (!FBlinking)
        NormalColor();
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TFcCustomStatusPane::ColorChanged()
{
    // The fill follows Color() only while ParentFillColor is on.
    if (FParentFillColor)
        FFillColor = Color();
    TGraphicControl::ColorChanged();
}

void TFcCustomStatusPane::Loaded()
{
    TGraphicControl::Loaded();
    // Re-read after loading, because the streamed font may have changed colour after the
    // constructor read it.
    FFontColor = Font()->Color();
    // a pane with a colour of its own fills its area
    if (!ParentColor())
        SetTransparent(false);
}

void TFcCustomStatusPane::ParentColorChanged()
{
    TGraphicControl::ParentColorChanged();
    if (FParentFillColor)
        FFillColor = Color();
}

bool TFcCustomStatusPane::ExecuteHint(const QString& Hint)
{
    if (!AutoHint)
        return false;
    SetCaption(Hint);
    return true;
}

bool TFcCustomStatusPane::ExecuteAction(TBasicAction* Action)
{
    // A hint action is consumed only when AutoHint is on. Otherwise it falls through to the
    // generic action handling.
    if (auto* hint = dynamic_cast<THintAction*>(Action); hint && ExecuteHint(hint->Hint()))
        return true;
    return ExecuteActionOn(this, Action);
}

TFcStatusBar* TFcCustomStatusPane::StatusBar() const
{
    // Null when the parent is not a framed status bar. Themed and UnderSizeGrip return false in
    // that case.
    return dynamic_cast<TFcStatusBar*>(Parent());
}

bool TFcCustomStatusPane::Themed() const
{
    const TFcStatusBar* bar = StatusBar();
    return bar && bar->VisualStyle() == vsWinXP && ActiveStyleServicesEnabled();
}

int TFcCustomStatusPane::GetMinWidth()
{
    // Empty text gives DefaultWidth (40 by default).
    if (Text().isEmpty())
        return FDefaultWidth;
    TBitmap b(1, 1);
    b.Canvas()->SetFont(*Font());
    TRect r(0, 0, 0, 0);
    b.Canvas()->DrawText(Text(), r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
    // Example: text 60 px wide, border 1, caption offset 2 gives 60 + 2 + 2 + 6 = 70.
    return r.Width() + 2 * FBorderWidth + FCaptionOffset + 6;
}

void TFcCustomStatusPane::AdjustBounds()
{
    // Skipped while loading. The clock pane's Loaded sets its text afterwards, which triggers the
    // sizing.
    if (Loading() || !FAutoSize)
        return;
    SetWidth(GetMinWidth());
}

TRect TFcCustomStatusPane::GetCaptionRect()
{
    TRect r = ClientRect();
    // The frame inset is 0 for fsNone, 1 for fsFlat, fsStatus and fsPopup, and 2 otherwise.
    // Example: a 100×20 pane with border 1 and fsFlat is inset by 2 on each side, giving 96×16.
    int frame = 2;
    switch (FFrameStyle) {
    case fsNone: frame = 0; break;
    case fsFlat:
    case fsStatus:
    case fsPopup: frame = 1; break;
    default: break;
    }
    r.Inflate(-(FBorderWidth + frame), -(FBorderWidth + frame));
    return r;
}

bool TFcCustomStatusPane::UnderSizeGrip() const
{
    const TFcStatusBar* bar = StatusBar();
    if (!bar || !bar->ShowSizeGrip())
        return false;
    // both in the bar's coordinates: the pane's right edge at the bar's right client edge
    TRect client = bar->ClientRect();
    client.Inflate(-bar->BorderWidth(), -bar->BorderWidth());
    return Left() + Width() >= client.Right;
}

bool TFcCustomStatusPane::OverSizeGrip(int X, int Y) const
{
    const TFcStatusBar* bar = StatusBar();
    // UnderSizeGrip returning true guarantees bar is not null before SizeGripValid is called. The
    // point is shifted by the pane's Left and Top into the bar's coordinates.
    if (!UnderSizeGrip() || !bar->SizeGripValid())
        return false;
    return bar->SizeGripRect().Contains(Point(Left() + X, Top() + Y));
}

void TFcCustomStatusPane::MouseMove(TShiftState Shift, int X, int Y)
{
    ShowCursorShape(OverSizeGrip(X, Y) ? crSizeNWSE : Cursor());
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TFcCustomStatusPane::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && OverSizeGrip(X, Y)) {
        // A left press on the grip starts resizing the form from its corner and skips the base
        // handler.
        StartWindowSizingFromCorner(GetParentForm(this));
        return;
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TFcCustomStatusPane::Paint()
{
    DrawStatusBorder();
    DrawCaption(Text());
    // the bar's grip lies under this pane: it is drawn over the pane, as it
    // is over the bar
    TFcStatusBar* bar = StatusBar();
    // DrawSizeGripOn offsets the bar's rectangle by the origin, so passing the pane's Left and Top
    // puts the grip at the same screen spot as on the bar.
    if (UnderSizeGrip() && bar->SizeGripValid())
        bar->DrawSizeGripOn(Canvas(), TPoint{Left(), Top()});
}

void TFcCustomStatusPane::DrawStatusBorder()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // 1. the visual style's pane
    if (Themed()) {
        // The themed pane starts 2 px below the top and replaces the fill and frame entirely.
        DrawThemedStatusPane(c, Rect(r.Left, r.Top + 2, r.Right, r.Bottom), false);
        return;
    }
    // 2. the fill
    if (!Transparent()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    // 3.
    r.Inflate(-FBorderWidth, -FBorderWidth);
    // 4. on a gradient bar only a divider left of every pane but the first
    const TFcStatusBar* bar = StatusBar();
    if (bar && bar->VisualStyle() == vsGradient) {
        // The first pane sits at the bar's border plus its left padding, so only later panes get
        // the one-pixel divider at their left edge.
        if (Left() > bar->BorderWidth() + bar->Padding.Left) {
            TColor stop, start, frame;
            GetGradientStatusBarColors(bar->GradientColorStyle(), stop, start, frame);
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(frame);
            c->FillRect(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1));
        }
        return;
    }
    // 5. the frame
    const TColor flat = UsingSystemStyle() ? AdjustColor(FFlatColor, FFlatColorAdjustment) : clGrayText;
    // Four one-pixel lines that leave the corner pixels unpainted.
    if (FFrameStyle == fsFlat) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(flat);
        c->FillRect(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1));
        c->FillRect(Rect(r.Left + 1, r.Top, r.Right - 1, r.Top + 1));
        c->FillRect(Rect(r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom));
        c->FillRect(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1));
    } else if (FFrameStyle == fsFlatBold) {
        DrawBevel(c, r, flat, flat, 2, sdAllSides);
    } else {
        DrawBorder(c, r, FFrameStyle);
    }
}

void TFcCustomStatusPane::DrawCaption(const QString& Text)
{
    TCanvas* c = Canvas();
    // 1.
    const TRect r = GetCaptionRect();
    c->SetFont(*Font());
    // 2. the anchor
    const TAlignment alignment = BiDiAlignment(FAlignment);
    int x;
    switch (alignment) {
    case taLeftJustify: x = r.Left + FCaptionOffset + 1; break;
    case taRightJustify: x = r.Right - FCaptionOffset - 1; break;
    default: x = r.Left + r.Width() / 2; break;
    }
    // Centres on the height of "Pp". Example: a rectangle 16 high with text 13 high gives y = Top
    // + 1.
    const int y = r.Top + (r.Height() - c->TextHeight(QStringLiteral("Pp"))) / 2;
    // 3. the background
    c->Brush()->SetStyle(bsClear);
    if (Themed()) {
        const TFcStatusBar* bar = StatusBar();
        // Paints the whole bar into a scratch bitmap and copies the piece lying under the caption
        // rectangle, so the text sits on the bar's themed background.
        TBitmap scratch(bar->Width(), bar->Height());
        DrawThemedStatusBar(scratch.Canvas(), Rect(0, 0, bar->Width(), bar->Height()));
        c->CopyRect(r, scratch.Canvas(), Bounds(Left() + r.Left, Top() + r.Top, r.Width(), r.Height()));
    } else if (!Transparent()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(FFillColor);
        c->FillRect(r);
    }
    // 4. the colour
    c->Font()->SetColor(Enabled() ? FCurrentColor : clGrayText);
    // 5. one line clipped to the caption rectangle
    c->Brush()->SetStyle(bsClear);
    TextRectAligned(c, r, x, y, Text, SetTextAlignments[alignment]);
    // Leaves the brush solid for the next drawing on this canvas.
    c->Brush()->SetStyle(bsSolid);
}

// ---- the polling list -------------------------------------------------------------

TFcPollingList* PollingControls = nullptr;

// The timer has no owner and is freed with the list through the unique pointer. It starts enabled
// at 500 ms.
TFcPollingList::TFcPollingList() : FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetInterval(500);
    FTimer->OnTimer = [this](TComponent*) { TimerFired(); };
    FTimer->SetEnabled(true);
}

// Clears the shared flag so that a TimerFired still running, which holds its own copy of the flag,
// stops before touching the freed list.
TFcPollingList::~TFcPollingList()
{
    *FAlive = false;
}

void TFcPollingList::Add(TFcPollingStatus* Pane)
{
    // No duplicate check. Each polling pane adds itself once in its constructor.
    FControls.push_back(Pane);
}

void TFcPollingList::Remove(TFcPollingStatus* Pane)
{
    // Removes every occurrence of the pane.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Pane), FControls.end());
}

bool TFcPollingList::GetEnabled() const
{
    return FTimer->Enabled();
}

void TFcPollingList::SetEnabled(bool Value)
{
    // The timer is shared, so enabling it or setting its interval affects every polling pane.
    FTimer->SetEnabled(Value);
}

int TFcPollingList::GetInterval() const
{
    return FTimer->Interval();
}

void TFcPollingList::SetInterval(int Value)
{
    FTimer->SetInterval(Value);
}

void TFcPollingList::TimerFired()
{
    // a pane's handler may free panes, the last one and this list with it:
    // each pane is asked for only while it is still registered
    const std::shared_ptr<bool> alive = FAlive;
    // The loop runs over a copy because a handler may add or remove panes in FControls.
    const std::vector<TFcPollingStatus*> panes = FControls;
    for (TFcPollingStatus* p : panes) {
        // The list itself may have been deleted by the last pane's destructor during the previous
        // handler.
        if (!*alive)
            return;
        // A pane removed during this tick is skipped, and so is an invisible one.
        if (std::find(FControls.begin(), FControls.end(), p) != FControls.end() && p->Visible())
            p->TimerExpired();
    }
}

// ---- TFcPollingStatus -----------------------------------------------------------------

TFcPollingStatus::TFcPollingStatus(TComponent* AOwner) : TFcCustomStatusPane(AOwner)
{
    // The first polling pane creates the shared list.
    if (!PollingControls)
        PollingControls = new TFcPollingList;
    PollingControls->Add(this);
}

TFcPollingStatus::~TFcPollingStatus()
{
    PollingControls->Remove(this);
    // The last pane deletes the list. A pane created later gets a new list, back at 500 ms and
    // enabled, so earlier Active and Interval settings are lost.
    if (PollingControls->GetCount() == 0) {
        delete PollingControls;
        PollingControls = nullptr;
    }
}

bool TFcPollingStatus::GetActive() const
{
    // Active and Interval are read from and written to the shared list, not stored per pane.
    return PollingControls->GetEnabled();
}

void TFcPollingStatus::SetActive(bool Value)
{
    PollingControls->SetEnabled(Value);
}

int TFcPollingStatus::GetInterval() const
{
    return PollingControls->GetInterval();
}

void TFcPollingStatus::SetInterval(int Value)
{
    PollingControls->SetInterval(Value);
}

void TFcPollingStatus::TimerExpired()
{
    if (OnTimerExpired)
        OnTimerExpired(this);
}

// ---- TFcClockStatus ---------------------------------------------------------------------

TFcClockStatus::TFcClockStatus(TComponent* AOwner) : TFcPollingStatus(AOwner)
{
    SetWidth(150);
}

void TFcClockStatus::SetFormat(const QString& Value)
{
    if (FFormat == Value)
        return;
    FFormat = Value;
    // A new format is applied at once rather than at the next tick.
    SetCurrentDateTimeStr();
    Invalidate();
}

void TFcClockStatus::Loaded()
{
    TFcPollingStatus::Loaded();
    // Setting the text after loading lets AdjustBounds size the pane, because Loading() is now
    // false.
    SetCurrentDateTimeStr();
}

void TFcClockStatus::TimerExpired()
{
    // The text is updated before the event, so OnTimerExpired handlers see the new time.
    SetCurrentDateTimeStr();
    TFcPollingStatus::TimerExpired();
}

void TFcClockStatus::SetCurrentDateTimeStr()
{
    // OnGetDateTime can replace the time through its reference parameter.
    TDateTime now = Now();
    if (OnGetDateTime)
        OnGetDateTime(this, now);
    // without a format: the standard date-time text of the program's settings
    const QString text = FormatDateTime(FFormat.isEmpty() ? QStringLiteral("c") : FFormat, now);
    // Unchanged text, for example a format without seconds, causes no SetText, repaint or resize
    // on that tick.
    if (text == FDateTimeStr)
        return;
    FDateTimeStr = text;
    TFcPollingStatus::SetText(text);
}

TRect TFcClockStatus::GetCaptionRect()
{
    TRect r = TFcPollingStatus::GetCaptionRect();
    // Keeps the clock text 12 px clear of the grip drawn over the pane.
    if (UnderSizeGrip())
        r.Right -= 12;
    return r;
}

void TFcClockStatus::Paint()
{
    // the time goes into the caption as it is painted; setting it the usual
    // way would ask for another paint (and a new size) from inside this one
    FText = FDateTimeStr;
    TFcPollingStatus::Paint();
}
