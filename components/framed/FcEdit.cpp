#include "components/framed/FcEdit.h"
#include "platform/ui/FocusByMouse.h"

#include "platform/os/Sound.h"
#include "platform/ui/EditAlignment.h"
#include "platform/ui/Forms.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcFreeWatch.h"
#include "components/framed/FcSystem.h"

// ---- the drop button ------------------------------------------------------------------------------

TFcEditDropButton::TFcEditDropButton(TFcCustomEdit* AEdit) : TGraphicControl(AEdit), FEdit(AEdit)
{
    SetCursor(crArrow);
}

void TFcEditDropButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    if (FEdit->CanFocus() && !FEdit->Focused())
        FEdit->SetFocus();
    FEdit->DoDropDown();
}

// A right press over the button is the button's own: it would otherwise reach
// the edit behind it and open the edit's menu over the button.
void TFcEditDropButton::DoContextPopup(TPoint MousePos, bool& Handled)
{
    TGraphicControl::DoContextPopup(MousePos, Handled);
    Handled = true;
}

void TFcEditDropButton::MouseEnter()
{
    FHot = true;
    Invalidate();
    TGraphicControl::MouseEnter();
}

void TFcEditDropButton::MouseLeave()
{
    FHot = false;
    Invalidate();
    TGraphicControl::MouseLeave();
}

void TFcEditDropButton::Paint()
{
    FEdit->DrawButton(Canvas(), ClientRect());
}

// ---- TFcCustomEdit ----------------------------------------------------------------------------------

namespace {

// The line height of a new font, which the edit's default height of 21 fits.
int DefaultLineHeight()
{
    static const int height = GetMinFontHeight(TFont());
    return height;
}

}  // namespace

TFcCustomEdit::TFcCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FcCommonInitialize();
    FNormalColor = Color();
    FAutoSize = true;
    FLineHeight = DefaultLineHeight();
}

TFcCustomEdit::~TFcCustomEdit()
{
    if (FFrameController)
        FFrameController->RemoveControl(this);
}

QWidget* TFcCustomEdit::CreateWidget()
{
    QWidget* w = TCustomEdit::CreateWidget();
    FWidget = w;
    SetEditAlignment(this, BiDiAlignment(FAlignment));
    if (FFrameVisible)
        UpdateBorder();
    return w;
}

bool TFcCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight)
{
    (void)NewWidth;
    // the font's line height and the room the default edit has round its line
    NewHeight = GetMinFontHeight(*Font()) + 21 - DefaultLineHeight();
    return true;
}

void TFcCustomEdit::FontChanged()
{
    TCustomEdit::FontChanged();
    // only a font of another height sizes the edit: a size set in code stays
    // while the edit takes its parent's font of the same height
    const int lineHeight = GetMinFontHeight(*Font());
    if (lineHeight != FLineHeight) {
        FLineHeight = lineHeight;
        AdjustSize();
    }
}

void TFcCustomEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        SetEditAlignment(this, BiDiAlignment(Value));
    }
}

void TFcCustomEdit::SetDisabledColor(TColor Value)
{
    FDisabledColor = Value;
    if (!Enabled())
        UpdateColors();
}

void TFcCustomEdit::SetFocusColor(TColor Value)
{
    FFocusColor = Value;
    if (FInControl)
        UpdateColors();
}

void TFcCustomEdit::SetReadOnlyColor(TColor Value)
{
    FReadOnlyColor = Value;
    if (ReadOnlyValue())
        UpdateColors();
}

void TFcCustomEdit::SetReadOnlyColorOnFocus(bool Value)
{
    if (FReadOnlyColorOnFocus != Value) {
        FReadOnlyColorOnFocus = Value;
        UpdateColors();
    }
}

void TFcCustomEdit::SetReadOnly(bool Value)
{
    if (ReadOnly() == Value)
        return;
    TCustomEdit::SetReadOnly(Value);
    ReadOnlyChanged();
}

void TFcCustomEdit::ReadOnlyChanged()
{
    // read-only hides the button; it comes back when the edit may be changed
    if (ReadOnlyValue())
        SetShowDropButton(false);
    else if (FDropButtonVisible)
        SetShowDropButton(true);
    UpdateColors();
}

void TFcCustomEdit::FrameLookChanged(TFcFrameControllerProperty Property)
{
    // the frame is painted into the sunken border's room
    if (Property == fcpFrameVisible && FFrameVisible)
        SetCtl3D(true);
    // these two decide whether the custom frame is painted at all
    if (Property == fcpFrameVisible || Property == fcpFramingPreference || Property == fcpAll)
        UpdateBorder();
    else
        Invalidate();
}

void TFcCustomEdit::UpdateBorder()
{
    if (FFrameVisible && !UseThemes())
        SetEditFramePainter(this, [this](TCanvas* C) { PaintFrame(C); });
    else
        TCustomEdit::UpdateBorder();
}

void TFcCustomEdit::PaintFrame(TCanvas* C)
{
    // hot: focused or under the mouse with FrameHotTrack
    const bool hot = FFrameHotTrack && (FInControl || FOverControl);
    DrawFrame(C, Width(), Height(), hot ? FFrameHotStyle : FFrameStyle, Color(), hot ? FFrameHotColor : FFrameColor,
              FFrameSides, false);
}

void TFcCustomEdit::SetFlatButtons(bool Value)
{
    if (FFlatButtons == Value)
        return;
    FFlatButtons = Value;
    Invalidate();
}

void TFcCustomEdit::SetDropButtonVisible(bool Value)
{
    if (FDropButtonVisible == Value)
        return;
    FDropButtonVisible = Value;
    SetShowDropButton(Value);
}

void TFcCustomEdit::SetShowDropButton(bool Value)
{
    if (FShowDropButton == Value)
        return;
    FShowDropButton = Value;
    LayoutDropButton();
}

void TFcCustomEdit::HideButton()
{
    if (FDropButtonVisible)
        SetShowDropButton(false);
}

void TFcCustomEdit::ShowButton()
{
    if (FDropButtonVisible)
        SetShowDropButton(true);
}

TRect TFcCustomEdit::GetEditRect() const
{
    TRect r = ClientRect();
    if (FShowDropButton && FDropButton) {
        if (UseRightToLeftAlignment())
            r.Left = std::max(r.Left, FDropButton->Left() + FDropButton->Width());
        else
            r.Right = std::min(r.Right, FDropButton->Left());
    }
    return r;
}

void TFcCustomEdit::DrawButton(TCanvas* Canvas, TRect R)
{
    TCanvas* c = Canvas;
    TRect r = R;
    const bool enabled = Enabled();
    const bool down = FButtonState == bsDown;
    // hot while the pointer is over the edit or its button, or the edit has the focus
    const bool hot = (FDropButton && FDropButton->Hot()) || FInControl || FOverControl;
    if (FFlatButtons && !hot) {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
        DrawDropDownArrow(c, r, uiWindows10, false, enabled);
        return;
    }
    if (ThemeServicesEnabled()) {
        // the element carries its own arrow
        DrawThemedComboButton(c, r, !enabled ? tsDisabled : down ? tsPressed : hot ? tsHot : tsNormal);
        return;
    }
    const TColor face = FFlatButtons ? FlatButtonColor : clBtnFace;
    c->Brush()->SetColor(face);
    c->FillRect(r);
    TRect inner = r;
    if (!FFlatButtons) {
        TRect edge = r;
        if (down)
            DrawBox(c, edge, clBtnShadow);
        else
            DrawEdge(c, edge, EDGE_RAISED, BF_RECT);
    } else if (ColorToRGB(face) == ColorToRGB(clBtnFace)) {
        DrawBevel(c, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, 1, sdAllSides);
    } else {
        DrawColorBorder(c, r, face, down ? fsLowered : fsRaised);
    }
    c->Brush()->SetColor(face);
    if (down)
        inner.Offset(1, 1);
    DrawDropDownArrow(c, inner, uiWindows10, false, enabled);
}

void TFcCustomEdit::LayoutDropButton()
{
    if (FShowDropButton && !FDropButton) {
        FDropButton = new TFcEditDropButton(this);
        FDropButton->SetParent(this);
    }
    // The system scroll bar's width, inside the edit's border: the themed
    // border is painted one pixel wide, the sunken one two. The text, inside
    // the two-pixel edge either way, ends where the button starts.
    const int w = 17;
    const int border = ThemeServicesEnabled() ? 1 : 2;
    if (FDropButton) {
        const int left = UseRightToLeftAlignment() ? border : Width() - w - border;
        FDropButton->SetBounds(left, border, w, std::max(0, Height() - 2 * border));
        FDropButton->SetVisible(FShowDropButton);
    }
    const int room = FShowDropButton ? w - (ThemeServicesEnabled() ? 1 : 0) : 0;
    if (UseRightToLeftAlignment())
        SetEditMargins(this, room, 0);
    else
        SetEditMargins(this, 0, room);
}

void TFcCustomEdit::BiDiModeChanged()
{
    // the text's alignment and the button change sides
    TCustomEdit::BiDiModeChanged();
    SetEditAlignment(this, BiDiAlignment(FAlignment));
    LayoutDropButton();
}

void TFcCustomEdit::Resize()
{
    TCustomEdit::Resize();
    if (FDropButton)
        LayoutDropButton();
}

void TFcCustomEdit::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcCustomEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TFcCustomEdit::SetFrameProperty(TFcFrameControllerProperty P, const TFcFrameController* C)
{
    switch (P) {
    case fcpColor: SetColor(C->Color()); break;
    case fcpFocusColor: SetFocusColor(C->FocusColor()); break;
    case fcpDisabledColor: SetDisabledColor(C->DisabledColor()); break;
    case fcpReadOnlyColor: SetReadOnlyColor(C->ReadOnlyColor()); break;
    case fcpReadOnlyColorOnFocus: SetReadOnlyColorOnFocus(C->ReadOnlyColorOnFocus()); break;
    case fcpParentColor: SetParentColor(C->ParentColor()); break;
    case fcpFlatButtonColor: FlatButtonColor = C->FlatButtonColor(); break;
    case fcpFlatButtons: SetFlatButtons(C->FlatButtons()); break;
    default: TakeFrameProperty(P, C); break;
    }
}

bool TFcCustomEdit::UseThemes() const
{
    return FFramingPreference == fpXPThemes && ActiveStyleServicesEnabled();
}

void TFcCustomEdit::InvalidKeyPressed()
{
    if (BeepOnInvalidKey)
        MessageBeep(0);
}

void TFcCustomEdit::UpdateColors()
{
    if (Loading())
        return;
    FUpdatingColor = true;
    try {
        TColor c;
        if (!Enabled())
            c = FDisabledColor;
        else if (FInControl)
            c = ReadOnlyValue() && FReadOnlyColorOnFocus ? FReadOnlyColor : FFocusColor;
        else
            c = ReadOnlyValue() ? FReadOnlyColor : FNormalColor;
        SetColor(c);
    } catch (...) {
        FUpdatingColor = false;
        throw;
    }
    FUpdatingColor = false;
}

void TFcCustomEdit::ColorChanged()
{
    if (!FUpdatingColor) {
        // a focus colour never set apart follows the normal colour
        if (FFocusColor == FNormalColor)
            FFocusColor = Color();
        FNormalColor = Color();
    }
    TCustomEdit::ColorChanged();
}

void TFcCustomEdit::EnabledChanged()
{
    TCustomEdit::EnabledChanged();
    UpdateColors();
}

void TFcCustomEdit::Loaded()
{
    TCustomEdit::Loaded();
    UpdateColors();
}

void TFcCustomEdit::UpdateFrame(bool ViaMouse, bool Value)
{
    if (ViaMouse)
        FOverControl = Value;
    else
        FInControl = Value;
    if (FFrameHotTrack || FShowDropButton)
        Invalidate();
    UpdateColors();
}

void TFcCustomEdit::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    if (FWidget && !Focused())
        SetSelectionHighlighted(!Value);
}

void TFcCustomEdit::DoEnter()
{
    UpdateFrame(false, true);
    FTextOnEnter = Text();
    SetSelectionHighlighted(true);
    // the selection left behind shows again; entering from the keyboard
    // with AutoSelect still takes the whole text, as it does with none kept
    if (FSelectionKept && AutoSelect() && !EnteringByMouse())
        SelectAll();
    FSelectionKept = false;
    TCustomEdit::DoEnter();
    UpdateTextHintShown(true);
}

void TFcCustomEdit::DoExit()
{
    try {
        ValidateEdit();
    } catch (const Exception& e) {
        // the focus stays on the edit until the text fills its mask or Escape restores it
        SetFocus();
        if (Application)
            Application->HandleException(&e);
        return;
    }
    // the line edit drops its selection as the focus leaves: it is put back
    // once the focus has gone, unpainted with HideSelection, so it is still
    // there (and shows again) when the focus returns
    const int selStart = SelStart(), selLength = SelLength();
    TCustomEdit::DoExit();
    if (selLength > 0)
        PostCall([this, selStart, selLength] {
            if (!Focused()) {
                SetSelectionHighlighted(!FHideSelection);
                SetSelStart(selStart);
                SetSelLength(selLength);
                FSelectionKept = true;
            }
        });
    UpdateFrame(false, false);
    UpdateTextHintShown(false);
}

void TFcCustomEdit::SetTextHintVisibleOnFocus(bool Value)
{
    if (FTextHintVisibleOnFocus == Value)
        return;
    FTextHintVisibleOnFocus = Value;
    if (!Loading())
        UpdateTextHintShown(Focused());
}

void TFcCustomEdit::UpdateTextHintShown(bool HasFocus)
{
    // the hint goes while the user types here, unless asked to stay
    SetTextHintShown(FTextHintVisibleOnFocus || !HasFocus);
}

void TFcCustomEdit::MouseEnter()
{
    UpdateFrame(true, true);
    TCustomEdit::MouseEnter();
}

void TFcCustomEdit::MouseLeave()
{
    UpdateFrame(true, false);
    TCustomEdit::MouseLeave();
}

void TFcCustomEdit::KeyDown(Word& Key, TShiftState Shift)
{
    FShiftOnKey = (Shift & ssShift) != 0;
    // Escape abandons what was typed into a masked edit
    if (Key == VK_ESCAPE && Shift == 0 && !EditMask.isEmpty() && Text() != FTextOnEnter) {
        SetText(FTextOnEnter);
        SelectAll();
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
    if (FShowDropButton && ((Key == VK_DOWN && Shift == ssAlt) || (Key == VK_F4 && Shift == 0))) {
        DoDropDown();
        Key = 0;
    }
}

void TFcCustomEdit::KeyPress(QChar& Key)
{
    if (TabOnEnter && Key == QLatin1Char('\r')) {
        Key = QChar();
        if (Parent())
            PostTab(!FShiftOnKey);  // Shift+Enter goes back, as Shift+Tab
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TFcCustomEdit::DoDropDown()
{
    if (!FShowDropButton)
        return;
    // the drop-down's own loop may run a call of the window that frees the
    // edit; then nothing of it is touched afterwards
    const TFcFreeWatch alive(this);
    FDroppedDown = true;
    try {
        SetButtonState(bsDown);
        DropDown();
        if (!alive)
            return;
        CloseUp();
        if (!alive)
            return;
        SetButtonState(bsUp);
    } catch (...) {
        if (alive)
            FDroppedDown = false;
        throw;
    }
    FDroppedDown = false;
}

void TFcCustomEdit::SetButtonState(TFcButtonState Value)
{
    if (!FShowDropButton || Value == FButtonState)
        return;
    FButtonState = Value;
    // painted now: the drop-down that follows may hold the window's loop
    if (FDropButton)
        FDropButton->Repaint();
}

void TFcCustomEdit::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TFcCustomEdit::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}
