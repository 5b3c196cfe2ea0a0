/*
 * Builds the overflow button at the far end of a framed tool bar and the popup that shows the tool
 * buttons the bar has no room for. HiddenControls finds the bar's visible controls that cross its
 * far edge. A press and release over the button runs DisplayButtons, which builds a popup panel
 * holding a small tool bar styled like the owner and fills it with TFcPopupToolButton copies made
 * by Assign. Clicking a copy records its source button and clicks the small bar, whose OnClick
 * closes the panel. Once the popup returns, the panel is freed and the recorded source button is
 * clicked.
 */
#include "components/framed/FcToolbarPopup.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcPopups.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ThemedElements.h"

// ---- TFcPopupToolButton --------------------------------------------------------------------

void TFcPopupToolButton::Assign(TFcToolButton* S)
{
    // The free notification moves from any earlier source to the new one, so only the current
    // source's removal clears FMappedButton; S must not be null.
    if (FMappedButton)
        FMappedButton->RemoveFreeNotification(this);
    FMappedButton = S;
    S->FreeNotification(this);
    SetAlignment(S->Alignment());
    SetAllowAllUp(S->AllowAllUp());
    SetBiDiMode(S->BiDiMode());
    SetCaption(S->Caption());
    SetColor(S->Color());
    SetDisabledIndex(S->DisabledIndex());
    SetDownIndex(S->DownIndex());
    SetDropDownMenu(S->DropDownMenu());
    SetEnabled(S->Enabled());
    SetFlat(S->Flat());
    SetFont(*S->Font());
    SetGradientColorStyle(S->GradientColorStyle());
    SetGroupIndex(S->GroupIndex());
    SetDown(S->Down());
    SetHint(S->Hint());
    SetHotIndex(S->HotIndex());
    SetImageIndex(S->ImageIndex());
    SetImages(S->Images());
    SetDisabledImages(S->DisabledImages());
    SetLayout(S->Layout());
    SetSelectionColorStart(S->SelectionColorStart());
    SetSelectionColorStop(S->SelectionColorStop());
    SetSelectionFrameColor(S->SelectionFrameColor());
    SetShowCaption(S->ShowCaption());
    SetShowHint(S->ShowHint());
    SetToolStyle(S->ToolStyle());
    SetTransparent(S->Transparent());
    SetUseToolbarButtonLayout(S->UseToolbarButtonLayout());
    SetUseToolbarButtonSize(S->UseToolbarButtonSize());
    SetUseToolbarShowCaption(S->UseToolbarShowCaption());
    SetUseToolbarVisualStyle(S->UseToolbarVisualStyle());
    SetVisible(S->Visible());
    SetVisualStyle(S->VisualStyle());
    Tag = S->Tag;
    // Only the size is copied; the copy keeps its own place, which the popup bar's
    // PositionControls sets later.
    SetBounds(Left(), Top(), S->Width(), S->Height());
    // last: setting a value above ends following the parent, as the source may still do
    SetParentBiDiMode(S->ParentBiDiMode());
    SetParentFont(S->ParentFont());
    SetParentShowHint(S->ParentShowHint());
}

void TFcPopupToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TFcToolButton::Notification(AComponent, Operation);
    // a source button freed while its copy shows is not clicked
    if (Operation == opRemove && AComponent == FMappedButton)
        FMappedButton = nullptr;
}

// The base Click is not called here; the source button's own Click runs later in DisplayButtons,
// after the popup has closed.
void TFcPopupToolButton::Click()
{
    // The recorded source is null if it was freed while the popup showed, so nothing is clicked
    // then.
    if (FToolbarPopupButton)
        FToolbarPopupButton->SetSelectedButton(FMappedButton);
    // The parent is the popup's small bar, whose OnClick, set in DisplayButtons, closes the panel.
    if (auto* bar = dynamic_cast<TFcToolbar*>(Parent()))
        bar->Click();
}

// ---- TFcToolbarPopupButton --------------------------------------------------------------------

TFcToolbarPopupButton::TFcToolbarPopupButton(TFcToolbar* AToolbar) : TCustomControl(AToolbar), FToolbar(AToolbar)
{
    SetBounds(0, 0, 14, 25);
}

void TFcToolbarPopupButton::SetFrameColor(TColor Value)
{
    // Repaints only when the colour really changes.
    if (FFrameColor != Value) {
        FFrameColor = Value;
        Invalidate();
    }
}

std::vector<TControl*> TFcToolbarPopupButton::HiddenControls() const
{
    // A right-edge example: with a bar Width of 200 and a Margin of 4, a control at Left 180 with
    // Width 23 ends at 203, which is past 196, so it counts as hidden; null and invisible entries
    // are skipped.
    std::vector<TControl*> hidden;
    TFcToolbarControlList* list = FToolbar->ToolbarControls();
    for (int i = 0; i < list->Count(); ++i) {
        TControl* c = list->Items(i).Control;
        if (!c || !c->Visible())
            continue;
        // a right-to-left bar runs its controls leftwards: they fall off its left edge
        const bool cutOff = FToolbar->UseRightToLeftAlignment() ? c->Left() < FToolbar->Margin()
                                                                 : c->Left() + c->Width() > FToolbar->Width() - FToolbar->Margin();
        if (cutOff)
            hidden.push_back(c);
    }
    return hidden;
}

void TFcToolbarPopupButton::Paint()
{
    // The themed background already draws its own chevron, so the plain chevron is added only for
    // the other styles.
    DrawBackground(ClientRect(), FDown);
    if (!(FToolbar->VisualStyle() == vsWinXP && ThemeServicesEnabled()))
        DrawChevron(ClientRect());
}

void TFcToolbarPopupButton::DrawBackground(const TRect& R, bool Down)
{
    TCanvas* c = Canvas();
    if (FToolbar->VisualStyle() == vsWinXP && ThemeServicesEnabled()) {
        // the rebar's chevron element: the band, a pressed face while down, the chevron
        DrawThemedRebarBackground(c, R);
        if (Down)
            DrawThemedToolButton(c, R, tsPressed);
        DrawThemedChevron(R, Down, clBtnText);
        return;
    }
    // DrawBox draws the frame in FFrameColor and returns the inner rectangle, which the face then
    // fills.
    const TRect in = DrawBox(c, R, FFrameColor);
    if (FToolbar->VisualStyle() == vsGradient) {
        TColor start, stop;
        FToolbar->GetGradientColors(start, stop);
        // While down, the gradient's start and stop colours swap, so the pressed face reads as the
        // unpressed one turned over.
        PaintGradient(c, in, FToolbar->GradientDirection(), Down ? stop : start, Down ? start : stop);
    } else {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Down ? DarkerColor(FToolbar->Color(), 20) : FToolbar->Color());
        c->FillRect(in);
    }
}

void TFcToolbarPopupButton::DrawChevron(const TRect& R)
{
    TCanvas* c = Canvas();
    // Draws a themed combo button into a 16 by 20 area of a scratch bitmap and samples its middle
    // pixel, which lies on the style's drop-down arrow.
    if (ThemeServicesEnabled()) {
        // the colour of the style's drop-down arrow, unless it would vanish on the window colour
        TBitmap sample(17, 21);
        DrawThemedComboButton(sample.Canvas(), Rect(0, 0, 16, 20), tsNormal);
        TColor colour = sample.Pixel(8, 10);
        // If the sampled colour is too close to the window colour to stand out, cl3DDkShadow is
        // used instead.
        if (ColorsTooClose(colour, clWindow))
            colour = cl3DDkShadow;
        DrawThemedChevron(R, FDown, colour);
        return;
    }
    // cx is the horizontal centre and ty is the tip row, one pixel lower while down so the arrow
    // looks pushed; e.g. a 14 by 25 rectangle gives cx 7 and ty 21 (22 when down).
    const int cx = R.Left + R.Width() / 2;
    const int ty = FDown ? R.Bottom - 3 : R.Bottom - 4;
    const TColor keep = c->Brush()->Color();
    // Fills the pixels x1 to x2 of row y, both ends included, hence the +1 on the right and
    // bottom.
    auto row = [c](int x1, int x2, int y) { c->FillRect(Rect(x1, y, x2 + 1, y + 1)); };
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlack);
    // Draws a 7-pixel bar, then after a one-row gap a downward triangle of rows 7, 5, 3 and 1 wide
    // ending at the tip.
    row(cx - 3, cx + 3, ty - 5);
    row(cx - 3, cx + 3, ty - 3);
    row(cx - 2, cx + 2, ty - 2);
    row(cx - 1, cx + 1, ty - 1);
    row(cx, cx, ty);
    // Only the brush colour is put back; the brush style stays solid.
    c->Brush()->SetColor(keep);
}

void TFcToolbarPopupButton::DrawThemedChevron(const TRect& R, bool Down, TColor Colour)
{
    TCanvas* c = Canvas();
    const int cx = R.Left + R.Width() / 2;
    // The same tip rule as the plain chevron: a 7-pixel bar at ty-6 over a polygon arrow whose
    // point is at ty.
    const int ty = Down ? R.Bottom - 3 : R.Bottom - 4;
    const TColor keepBrush = c->Brush()->Color();
    const TPenStyle keepPen = c->Pen()->Style();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Colour);
    c->FillRect(Rect(cx - 3, ty - 6, cx + 4, ty - 5));
    // The pen is cleared so the polygon is filled by the brush alone, without an outline; the pen
    // style and brush colour are restored afterwards.
    c->Pen()->SetStyle(psClear);
    c->Polygon({{cx, ty}, {cx - 3, ty - 4}, {cx, ty - 4}, {cx, ty - 3}, {cx + 1, ty - 4}, {cx + 4, ty - 4}});
    c->Pen()->SetStyle(keepPen);
    c->Brush()->SetColor(keepBrush);
}

void TFcToolbarPopupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // FPressed records that the mouse is held down; FDown is whether the face is drawn pressed.
    FPressed = true;
    FDown = true;
    Repaint();
}

void TFcToolbarPopupButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // Only while the mouse is held does dragging out raise the face and dragging back in press it
    // again, with a repaint only on a change.
    if (!FPressed)
        return;
    const bool inside = ClientRect().Contains(Point(X, Y));
    if (inside != FDown) {
        FDown = inside;
        Repaint();
    }
}

void TFcToolbarPopupButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FPressed = false;
    // The popup opens only if the release happens over the button; a release outside just ends the
    // press.
    if (FDown) {
        FDown = false;
        // DisplayButtons runs click handlers that can free this button, so it repaints only if it
        // is still alive.
        const TFcFreeWatch alive(this);
        DisplayButtons();
        if (alive)
            Repaint();
    }
}

void TFcToolbarPopupButton::DisplayButtons()
{
    // Without a parent form there is nowhere to show the popup, so nothing happens.
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return;
    // 1. a popup panel holding a small tool bar like the overflowing one
    TFcOwnedPopup popup(this);
    TFcPopupPanel* panel = popup.Panel();
    auto* bar = new TFcToolbar(panel);
    bar->SetBorderOuter(fsFlat);
    bar->SetBorderSides(sdAllSides);
    bar->SetAlign(alNone);
    // Fits three button widths plus 8, e.g. 3 × 23 + 8 = 77 for 23-wide buttons; PositionControls
    // lays the copies out within that width.
    bar->SetWidth(3 * FToolbar->ButtonWidth() + 8);
    bar->SetBackground(FToolbar->Background());
    bar->SetBiDiMode(FToolbar->BiDiMode());
    bar->SetShowHint(FToolbar->ShowHint());
    bar->SetButtonHeight(FToolbar->ButtonHeight());
    bar->SetButtonLayout(FToolbar->ButtonLayout());
    bar->SetButtonWidth(FToolbar->ButtonWidth());
    bar->SetGradientColorStart(FToolbar->GradientColorStart());
    bar->SetGradientColorStop(FToolbar->GradientColorStop());
    bar->SetGradientColorStyle(FToolbar->GradientColorStyle());
    bar->SetGradientDirection(FToolbar->GradientDirection());
    bar->SetImages(FToolbar->Images());
    bar->SetDisabledImages(FToolbar->DisabledImages());
    bar->SetRowHeight(FToolbar->RowHeight());
    bar->SetShowButtonCaptions(FToolbar->ShowButtonCaptions());
    bar->SetTextOptions(FToolbar->TextOptions());
    bar->SetVisualStyle(FToolbar->VisualStyle());
    // A gradient bar gives the popup a plain window-coloured ground instead of its own colour.
    bar->SetColor(FToolbar->VisualStyle() == vsGradient ? clWindow : FToolbar->Color());
    // 2. copies of the buttons cut off at the bar's end
    for (TControl* c : HiddenControls()) {
        // Only tool buttons are copied; other cut-off controls do not appear in the popup.
        auto* source = dynamic_cast<TFcToolButton*>(c);
        if (!source)
            continue;
        auto* copy = new TFcPopupToolButton(bar);
        // Links the copy back here so its Click can record the source through SetSelectedButton.
        copy->SetToolbarPopupButton(this);
        copy->Assign(source);
        // The source's click handler is copied as well.
        copy->OnClick = source->OnClick;
        copy->SetParent(bar);
        // Registers the copy so that PositionControls lays it out.
        bar->ToolbarControls()->AddControl(copy);
    }
    // 3.
    panel->SetParent(form);
    panel->Font()->SetName(Font()->Name());
    panel->Font()->SetColor(Font()->Color());
    bar->SetParent(panel);
    bar->PositionControls();
    // the panel sizes itself round the bar
    const TRect inner = panel->InnerRect();
    // The bar keeps the size PositionControls gave it and moves to the corner of the panel's inner
    // area.
    bar->SetBounds(inner.Left, inner.Top, bar->Width(), bar->Height());
    bar->OnClick = [panel](TComponent* Sender) { panel->Close(Sender); };
    // Cleared before showing, so closing the popup without choosing a button clicks nothing.
    FSelectedButton = nullptr;
    popup.Popup();
    // the bar, or its window, freed while the copies showed
    if (!popup.OwnerAlive())
        return;
    // The panel is freed before the chosen source is clicked, so its handler runs with the popup
    // already gone.
    popup.FreePanel();
    if (FSelectedButton)
        FSelectedButton->Click();
}
