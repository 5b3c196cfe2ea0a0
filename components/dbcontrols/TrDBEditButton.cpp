/*
 * Implements the buttons inside the data-aware edit. Each TrDBEditButton has a TGlyph, a small
 * control whose parent is the edit, and passes its visible, enabled, hint, custom hint and action
 * settings through to it. The glyph moves between normal, hot and pushed as the mouse enters,
 * presses and leaves, and paints the image for that state from the button's image list. A left
 * press either drops the button's menu down or pushes the glyph, whose click then runs DoClick. A
 * change of visibility places the glyph again and then calls the button's OnVisibleChange.
 */
#include "components/dbcontrols/TrDBEditButton.h"

#include "components/base/rtool.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/CustomHint.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// ---- the glyph ---------------------------------------------------------------------------------

TrDBEditButton::TGlyph::TGlyph(TrDBEditButton* AButton) : TGlyph(AButton->FEditControl, AButton) {}

TrDBEditButton::TGlyph::TGlyph(TComponent* AOwner, TrDBEditButton* AButton) : TCustomControl(AOwner), FButton(AButton)
{
    SetCursor(crArrow);
}

int TrDBEditButton::TGlyph::CurrentImageIndex() const
{
    // The disabled image comes first, then hot, then pushed; any of them left at -1 falls back to
    // ImageIndex. For example, a hot glyph with HotImageIndex -1 paints ImageIndex.
    int i = FButton->ImageIndex;
    if (!Enabled() && FButton->DisabledImageIndex != -1)
        i = FButton->DisabledImageIndex;
    else if (FState == bsHot && FButton->HotImageIndex != -1)
        i = FButton->HotImageIndex;
    else if (FState == bsPushed && FButton->PressedImageIndex != -1)
        i = FButton->PressedImageIndex;
    return i;
}

void TrDBEditButton::TGlyph::Paint()
{
    const int i = CurrentImageIndex();
    // The glyph is one image in size, so the image is drawn at its origin.
    if (i < 0 || !Visible() || !FButton->Images)
        return;
    FButton->Images->Draw(Canvas(), 0, 0, i, true);
}

void TrDBEditButton::TGlyph::SetCustomHint(TCustomHint* Value)
{
    if (FCustomHint == Value)
        return;
    // The glyph asks to be told when the hint is freed, and Notification then clears the pointer.
    if (FCustomHint)
        FCustomHint->RemoveFreeNotification(this);
    FCustomHint = Value;
    if (Value)
        Value->FreeNotification(this);
    SetControlCustomHint(this, Value);
}

void TrDBEditButton::TGlyph::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCustomHint)
        SetCustomHint(nullptr);
}

void TrDBEditButton::TGlyph::SetState(TButtonState S)
{
    if (FState == S)
        return;
    FState = S;
    Invalidate();
}

void TrDBEditButton::TGlyph::MouseEnter()
{
    TCustomControl::MouseEnter();
    SetState(bsHot);
}

void TrDBEditButton::TGlyph::MouseLeave()
{
    TCustomControl::MouseLeave();
    SetState(bsNormal);
}

void TrDBEditButton::TGlyph::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Without a menu the glyph only shows itself pushed, and Click runs DoClick. With a menu,
    // Click does nothing, so a menu button never clicks.
    if (!FButton->DropDownMenu()) {
        SetState(bsPushed);
        return;
    }
    // The menu opens at the glyph's left edge, the edit's height below the
    // glyph's top.
    const TPoint p = ClientToScreen(TPoint{0, FButton->FEditControl->Height()});
    FButton->DropDownMenu()->Popup(p.X, p.Y);
}

void TrDBEditButton::TGlyph::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The mouse is still over the glyph after the release, so the state goes back to hot, not
    // normal.
    if (Button == mbLeft)
        SetState(bsHot);
}

void TrDBEditButton::TGlyph::DoContextPopup(TPoint MousePos, bool& Handled)
{
    TCustomControl::DoContextPopup(MousePos, Handled);
    // Marking the event handled when the edit has no menu means no menu opens over the glyph.
    if (!FButton->FEditControl->PopupMenu())
        Handled = true;
}

void TrDBEditButton::TGlyph::Click()
{
    if (!FButton->DropDownMenu())
        FButton->DoClick();
}

void TrDBEditButton::TGlyph::VisibleChanged()
{
    TCustomControl::VisibleChanged();
    // The edit uses this to give the text its room again.
    FButton->UpdateBounds();
    if (FButton->OnVisibleChange)
        FButton->OnVisibleChange();
}

// ---- the button --------------------------------------------------------------------------------

TrDBEditButton::TrDBEditButton(TCustomEdit* EditControl, TButtonPosition APosition)
    : FEditControl(EditControl), FGlyph(new TGlyph(this)), FPosition(APosition)
{
    // The glyph is hidden until asked for. Its parent is the edit, so UpdateBounds works in the
    // edit's client coordinates.
    FGlyph->SetVisible(false);
    FGlyph->SetParent(EditControl);
}

TrDBEditButton::~TrDBEditButton() { delete FGlyph; }

bool TrDBEditButton::Visible() const { return FGlyph->Visible(); }
void TrDBEditButton::SetVisible(bool V) { FGlyph->SetVisible(V); }
bool TrDBEditButton::Enabled() const { return FGlyph->Enabled(); }
void TrDBEditButton::SetEnabled(bool V) { FGlyph->SetEnabled(V); }
QString TrDBEditButton::Hint() const { return FGlyph->Hint(); }
void TrDBEditButton::SetHint(const QString& V) { FGlyph->SetHint(V); }

void TrDBEditButton::UpdateBounds()
{
    if (!FGlyph)
        return;
    // Example: an edit 100 wide with 21 client height, 16x16 images, themes on and Ctl3D set puts
    // a right glyph at left 100-16-4 = 80 and top (21-16)/2 = 2.
    const int w = Images ? Images->Width() : 0, h = Images ? Images->Height() : 0;
    const bool themes = GetThemeEnabled();
    int left = 0;
    int top = themes ? 0 : 1;
    if (FPosition == bpLeft) {
        left = themes ? 0 : 1;
    } else {
        // The platform's edit always draws its border, with no bevels.
        left = FEditControl->Width() - w - 4 - (themes ? 0 : 1);
    }
    // A flat edit's frame is one line thin.
    if (!FEditControl->Ctl3D()) {
        top = 2;
        left += 2;
    }
    // Centred in the edit's height.
    if (Images)
        top = std::max(0, (FEditControl->ClientHeight() - h) / 2);
    FGlyph->SetBounds(left, top, w, h);
}

void TrDBEditButton::SetDropDownMenu(TPopupMenu* Value)
{
    FDropDownMenu = Value;
    // The edit is the one told when the menu is freed, and its Notification sets the menu back to
    // nullptr.
    if (Value)
        Value->FreeNotification(FEditControl);
}

void TrDBEditButton::Assign(const TrDBEditButton& Source)
{
    // The image list, the position and OnVisibleChange stay those of this button.
    ButtonClickAction = Source.ButtonClickAction;
    SetDropDownMenu(Source.DropDownMenu());
    ImageIndex = Source.ImageIndex;
    HotImageIndex = Source.HotImageIndex;
    PressedImageIndex = Source.PressedImageIndex;
    DisabledImageIndex = Source.DisabledImageIndex;
    OnClick = Source.OnClick;
    SetAction(Source.Action());
    SetHint(Source.Hint());
    SetCustomHint(Source.CustomHint());
    SetEnabled(Source.Enabled());
    SetVisible(Source.Visible());
}

void TrDBEditButton::DoClick()
{
    // For web, mail and file the text gets its scheme in front and goes to RunFileSimple; "a"
    // becomes "mailto:a". An empty text does nothing. caClick runs OnClick with the edit as
    // Sender, otherwise the action, except while designing.
    const QString s = FEditControl->Text();
    switch (ButtonClickAction) {
    case caClick:
        if (OnClick)
            OnClick(FEditControl);
        else if (Action() && !(FGlyph->ComponentState() & TComponent::csDesigning))
            Action()->Execute();
        break;
    case caHTTP:
        if (!s.isEmpty())
            RunFileSimple(QStringLiteral("http://") + s);
        break;
    case caMailTo:
        if (!s.isEmpty())
            RunFileSimple(QStringLiteral("mailto:") + s);
        break;
    case caFile:
        if (!s.isEmpty())
            RunFileSimple(QStringLiteral("file:") + s);
        break;
    }
}
