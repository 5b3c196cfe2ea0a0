/*
 * Implements a tool button drawn as a graphic control. The button follows its TFcToolbar parent's
 * caption, layout, size and visual-style settings until one of them is set on the button itself.
 * It shares an exclusive down state with sibling buttons of the same group index, and as a
 * drop-down it opens a popup menu from its arrow part or from the whole button. Mouse handling
 * moves FState between up, down, exclusive and dropped down. Paint then draws the border, fill,
 * down pattern, arrow, image and caption laid out by GetImageAndCaptionRects. FDropTime and
 * FTreatAsNormal carry over between presses, so the press that closes the menu neither reopens it
 * nor clicks.
 */
#include "components/framed/FcToolButton.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcFreeWatch.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcImageLink.h"
#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcSystem.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MouseCursor.h"

// Counts milliseconds since the first call. MouseDown compares the count with FDropTime, the
// moment the last menu returned.
qint64 FcTickCount()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() + 1;  // never 0: 0 means "no menu closed yet"
}

TFcToolButton::TFcToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // FSizing keeps the default 25 by 25 size from counting as a user resize, so the toolbar's
    // button size can still apply.
    FcCommonInitialize();
    FSizing = true;
    SetBounds(0, 0, 25, 25);
    FSizing = false;
    SetColor(clBtnFace);
}

TFcToolButton::~TFcToolButton()
{
    // Detaches from both image lists so neither calls back into the freed button.
    UnlinkImageList(FImages);
    UnlinkImageList(FDisabledImages);
}

TFcToolbar* TFcToolButton::Toolbar() const
{
    // Null unless the parent is a TFcToolbar, in which case every toolbar-driven setting is
    // skipped.
    return dynamic_cast<TFcToolbar*>(Parent());
}

TCustomImageList* TFcToolButton::ImageList() const
{
    // The button's own list wins, and otherwise the toolbar's is used. DisabledImageList works the
    // same way for disabled images.
    if (FImages)
        return FImages;
    TFcToolbar* bar = Toolbar();
    return bar ? bar->Images() : nullptr;
}

TCustomImageList* TFcToolButton::DisabledImageList() const
{
    if (FDisabledImages)
        return FDisabledImages;
    TFcToolbar* bar = Toolbar();
    return bar ? bar->DisabledImages() : nullptr;
}

TSize TFcToolButton::GetImageSize() const
{
    TCustomImageList* list = ImageList();
    // With no image index or no list the size is 0 by 0, so the layout leaves no room for a glyph.
    if (FImageIndex == -1 || !list)
        return {0, 0};
    return {list->Width(), list->Height()};
}

// ---- properties ------------------------------------------------------------------------

#define FC_TOOL_SETTER(Name, Type, Field)        \
    void TFcToolButton::Set##Name(Type Value)    \
    {                                            \
        if (Field == Value)                      \
            return;                              \
        Field = Value;                           \
        Invalidate();                            \
    }
// Each of these setters stores the value and repaints only when it differs.
FC_TOOL_SETTER(Alignment, TAlignment, FAlignment)
FC_TOOL_SETTER(Flat, bool, FFlat)
FC_TOOL_SETTER(ImageIndex, int, FImageIndex)
FC_TOOL_SETTER(DownIndex, int, FDownIndex)
FC_TOOL_SETTER(DisabledIndex, int, FDisabledIndex)
FC_TOOL_SETTER(HotIndex, int, FHotIndex)
FC_TOOL_SETTER(Spacing, int, FSpacing)
FC_TOOL_SETTER(Transparent, bool, FButtonTransparent)
FC_TOOL_SETTER(GradientColorStyle, TFcGradientColorStyle, FGradientColorStyle)
#undef FC_TOOL_SETTER

void TFcToolButton::SetLayout(TButtonLayout Value)
{
    // Setting the layout by hand unhooks it from the toolbar even when the value is unchanged.
    // ToolbarChanged sets the flag back after calling this, so only outside calls unhook it. The
    // caption and visual-style setters follow the same rule.
    FUseToolbarButtonLayout = false;
    if (FLayout != Value) {
        FLayout = Value;
        Invalidate();
    }
}

void TFcToolButton::SetShowCaption(bool Value)
{
    FUseToolbarShowCaption = false;
    if (FShowCaption != Value) {
        FShowCaption = Value;
        Invalidate();
    }
}

void TFcToolButton::SetVisualStyle(TFcVisualStyle Value)
{
    FUseToolbarVisualStyle = false;
    if (FVisualStyle != Value) {
        FVisualStyle = Value;
        Invalidate();
    }
}

void TFcToolButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const bool resized = AWidth != Width() || AHeight != Height();
    // Only a size change made outside FSizing and after loading unhooks the toolbar's button size.
    // A move alone keeps it.
    if (!FSizing && !Loading() && resized)
        FUseToolbarButtonSize = false;
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // the bar places its buttons again: a wider one moves those after it
    if (resized && !Loading())
        if (TFcToolbar* bar = Toolbar())
            bar->PositionControls();
}

void TFcToolButton::SetUseToolbarButtonLayout(bool Value)
{
    // The toolbar's value is applied when the flag changes, but ToolbarChanged acts only while the
    // flag is on. The three setters below work the same way.
    if (FUseToolbarButtonLayout != Value) {
        FUseToolbarButtonLayout = Value;
        if (Parent())
            ToolbarChanged(tnButtonLayoutChanged);
    }
}

void TFcToolButton::SetUseToolbarButtonSize(bool Value)
{
    if (FUseToolbarButtonSize != Value) {
        FUseToolbarButtonSize = Value;
        if (Parent())
            ToolbarChanged(tnButtonSizeChanged);
    }
}

void TFcToolButton::SetUseToolbarShowCaption(bool Value)
{
    if (FUseToolbarShowCaption != Value) {
        FUseToolbarShowCaption = Value;
        if (Parent())
            ToolbarChanged(tnShowCaptionsChanged);
    }
}

void TFcToolButton::SetUseToolbarVisualStyle(bool Value)
{
    if (FUseToolbarVisualStyle != Value) {
        FUseToolbarVisualStyle = Value;
        if (Parent())
            ToolbarChanged(tnVisualStyleChanged);
    }
}

void TFcToolButton::SetToolStyle(TFcToolStyle Value)
{
    if (FToolStyle == Value)
        return;
    FToolStyle = Value;
    // A drop-down button is never grouped, and SetGroupIndex also keeps it at 0.
    FGroupIndex = 0;
    if (!Loading()) {
        const bool keep = FUseToolbarButtonSize;
        // Entering tsDropDown widens the button by 14 pixels for the arrow, and any other style
        // narrows it by 14. SetWidth would unhook the toolbar size, so the flag is saved and put
        // back.
        SetWidth(Width() + (Value == tsDropDown ? 14 : -14));
        FUseToolbarButtonSize = keep;
    }
    Invalidate();
}

void TFcToolButton::SetGroupIndex(int Value)
{
    FGroupIndex = FToolStyle == tsDropDown ? 0 : Value;
    UpdateExclusive();
}

void TFcToolButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp != Value) {
        FAllowAllUp = Value;
        UpdateExclusive();
    }
}

void TFcToolButton::SetDown(bool Value)
{
    // An ungrouped button can never be down. A down button whose group does not allow all up
    // ignores every call, so it goes up only through ButtonPressed when a sibling goes down.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    if (Value) {
        if (FState == tbsUp)
            Invalidate();
        FState = tbsExclusive;
        // Going down tells the siblings, so the one that was down in the group goes up.
        UpdateExclusive();
    } else {
        FState = tbsUp;
        Repaint();
    }
}

void TFcToolButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !Parent())
        return;
    // Every TFcToolButton on the same parent is told. Buttons in other groups ignore it.
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TFcToolButton*>(Parent()->Controls(i)))
            b->ButtonPressed(FGroupIndex, this);
}

void TFcToolButton::ButtonPressed(int GroupIndex, TFcToolButton* Sender)
{
    if (Sender == this || GroupIndex != FGroupIndex)
        return;
    // SetAllowAllUp and SetGroupIndex also reach this while the sender may be up. In that case
    // only AllowAllUp is copied, which keeps one setting across the group.
    if (Sender->FDown && FDown) {
        FDown = false;
        FState = tbsUp;
        Invalidate();
    }
    FAllowAllUp = Sender->FAllowAllUp;
}

void TFcToolButton::SetDropDownMenu(TPopupMenu* Value)
{
    FDropDownMenu = Value;
    // FreeNotification makes Notification clear the pointer when the menu is freed.
    if (Value)
        Value->FreeNotification(this);
}

void TFcToolButton::SetImages(TCustomImageList* Value)
{
    // LinkImageList calls ImagesChanged on every change of the list, and the call below covers the
    // newly set one.
    LinkImageList(this, FImages, Value, [this] { ImagesChanged(); });
    ImagesChanged();
}

void TFcToolButton::ImagesChanged()
{
    // the button grows to hold the images (it then keeps a size of its own)
    if (FImages && (Width() < FImages->Width() || Height() < FImages->Height()))
        SetBounds(Left(), Top(), std::max(Width(), FImages->Width()), std::max(Height(), FImages->Height()));
    Invalidate();
}

void TFcToolButton::SetDisabledImages(TCustomImageList* Value)
{
    LinkImageList(this, FDisabledImages, Value, [this] { Invalidate(); });
}

namespace {

// Stores a colour and repaints the button, only when it changes.
void SetButtonColor(TFcToolButton* Button, TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Button->Invalidate();
}

}  // namespace

void TFcToolButton::SetSelectionColorStart(TColor Value)
{
    SetButtonColor(this, FSelectionColorStart, Value);
}

void TFcToolButton::SetSelectionColorStop(TColor Value)
{
    SetButtonColor(this, FSelectionColorStop, Value);
}

void TFcToolButton::SetSelectionFrameColor(TColor Value)
{
    SetButtonColor(this, FSelectionFrameColor, Value);
}

bool TFcToolButton::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    // Names are matched without regard to case. Each colour falls back to its current value when
    // LegacyColor cannot read the text.
    auto is = [&Name](const char* N) { return Name.compare(QLatin1String(N), Qt::CaseInsensitive) == 0; };
    if (is("GradientColorStart"))
        SetSelectionColorStart(LegacyColor(Value, FSelectionColorStart));
    else if (is("GradientColorStop"))
        SetSelectionColorStop(LegacyColor(Value, FSelectionColorStop));
    else if (is("FrameColor"))
        SetSelectionFrameColor(LegacyColor(Value, FSelectionFrameColor));
    else if (is("UseGradients")) {
        // Only a true value switches to the gradient style, and false leaves the style as it is.
        if (LegacyBool(Value))
            SetVisualStyle(vsGradient);
    } else if (is("GradientColorDefault") || is("ThemeAware"))
        return true;  // read and ignored: the look no longer depends on them
    else
        return false;
    // Reached only for a handled name. An unknown name has already returned false, leaving it to
    // the caller.
    Invalidate();
    return true;
}

void TFcToolButton::AssignTo(TCustomAction* Dest) const
{
    if (!Dest)
        return;
    Dest->SetCaption(Caption());
    Dest->SetHint(Hint());
    Dest->SetEnabled(Enabled());
    Dest->SetVisible(Visible());
    // An existing OnExecute is kept when the button has no OnClick.
    if (OnClick)
        Dest->OnExecute = OnClick;
    Dest->SetChecked(FDown);
    Dest->SetImageIndex(FImageIndex);
}

void TFcToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Both lists are checked before the ||, so a component set as both lists is forgotten in each.
    const bool images = ForgetFreedImageList(FImages, AComponent);
    if (ForgetFreedImageList(FDisabledImages, AComponent) || images)
        Invalidate();
    if (AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
}

void TFcToolButton::ActionChange(TBasicAction* Sender, bool CheckDefaults)
{
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    auto* a = dynamic_cast<TCustomAction*>(Sender);
    if (!a)
        return;
    // the link hands a changed state on while the button shows the action's own ...
    FActionLink.SetChecked(a->Checked());
    FActionLink.SetImageIndex(a->ImageIndex());
    // ... and every change of the action brings the button back to the
    // action's state, unless only defaults are filled in and it has its own
    if (!CheckDefaults || !FDown)
        SetDown(a->Checked());
    // With CheckDefaults true, a button that is already down stays down, and only an image index
    // of -1 takes the action's index.
    if (!CheckDefaults || FImageIndex == -1)
        SetImageIndex(a->ImageIndex());
}

bool TFcToolButtonActionLink::IsCheckedLinked() const
{
    auto* a = dynamic_cast<TCustomAction*>(FClient->Action());
    // Linked only while the action is a TCustomAction whose LinkedChecked equals the button's
    // Down. A button pressed away from that state stops following the action's checked changes.
    return a && a->LinkedChecked() == FClient->Down();
}

bool TFcToolButtonActionLink::IsImageIndexLinked() const
{
    auto* a = dynamic_cast<TCustomAction*>(FClient->Action());
    return a && a->LinkedImageIndex() == FClient->ImageIndex();
}

void TFcToolButtonActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked())
        FClient->SetDown(Value);
}

void TFcToolButtonActionLink::SetImageIndex(int Value)
{
    if (IsImageIndexLinked())
        FClient->SetImageIndex(Value);
}

// ---- the tool bar's settings ------------------------------------------------------------------

void TFcToolButton::PickupToolbarStyles()
{
    // Applies all four toolbar settings, and each case in ToolbarChanged acts only while its
    // UseToolbar flag is set.
    if (!Parent())
        return;
    for (TFcToolbarNotification n : {tnShowCaptionsChanged, tnButtonLayoutChanged, tnButtonSizeChanged, tnVisualStyleChanged})
        ToolbarChanged(n);
}

void TFcToolButton::ToolbarChanged(TFcToolbarNotification Notification)
{
    TFcToolbar* bar = Toolbar();
    if (!bar)
        return;
    switch (Notification) {
    case tnShowCaptionsChanged:
        if (FUseToolbarShowCaption) {
            // SetShowCaption clears the very flag it follows, so the flag is set again right
            // after. The same holds for the other three cases.
            SetShowCaption(bar->ShowButtonCaptions());
            FUseToolbarShowCaption = true;
        }
        break;
    case tnButtonLayoutChanged:
        if (FUseToolbarButtonLayout) {
            SetLayout(bar->ButtonLayout());
            FUseToolbarButtonLayout = true;
        }
        break;
    case tnButtonSizeChanged:
        if (FUseToolbarButtonSize) {
            // The toolbar width grows to hold a shown caption. A glyph above or below needs the
            // caption plus 8, and a glyph at the side needs image plus caption plus 12. A
            // drop-down adds 14. For example, width 23 with a 40-pixel caption beside a 16-pixel
            // image gives 68, or 82 as a drop-down.
            int w = bar->ButtonWidth();
            if (FShowCaption) {
                TBitmap m(1, 1);
                m.Canvas()->SetFont(*Font());
                const int tw = m.Canvas()->TextWidth(Caption());
                if (FLayout == blGlyphTop || FLayout == blGlyphBottom)
                    w = std::max(w, tw + 8);
                else
                    w = std::max(w, GetImageSize().cx + tw + 12);
            }
            if (FToolStyle == tsDropDown)
                w += 14;
            // FSizing keeps this resize from unhooking the toolbar size.
            FSizing = true;
            SetBounds(Left(), Top(), w, bar->ButtonHeight());
            FSizing = false;
        }
        break;
    case tnVisualStyleChanged:
        if (FUseToolbarVisualStyle) {
            SetVisualStyle(bar->VisualStyle());
            SetGradientColorStyle(bar->GradientColorStyle());
            FUseToolbarVisualStyle = true;
        }
        break;
    }
}

void TFcToolButton::Loaded()
{
    TGraphicControl::Loaded();
    // SetParent skips the toolbar settings while loading, so they are taken here once the
    // properties are in.
    PickupToolbarStyles();
}

void TFcToolButton::SetParent(TWinControl* AParent)
{
    TGraphicControl::SetParent(AParent);
    if (!Loading())
        PickupToolbarStyles();
}

void TFcToolButton::TextChanged()
{
    // A new caption can change the width a toolbar-sized button needs.
    PickupToolbarStyles();
    Invalidate();
}

// ---- mouse --------------------------------------------------------------------------------------

bool TFcToolButton::Split() const
{
    // A drop-down with its own click or action is split: the body clicks and the arrow part opens
    // the menu. Otherwise the whole button opens it.
    return FToolStyle == tsDropDown && (OnClick != nullptr || Action() != nullptr);
}

void TFcToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // only a single press of the left button: the second press of a double click is an ordinary press
    if (FToolStyle == tsDropDown && FDropDownMenu && Shift == ssLeft && Button == mbLeft) {
        // The arrow part is the last 14 pixels, or the first 14 when mirrored. A button that is
        // not split opens the menu from anywhere.
        const bool onArrow = UseRightToLeftAlignment() ? X <= 14 : X >= Width() - 14;
        if (onArrow || (!OnClick && !Action())) {
            // A press within 100 ms after the menu returned is the one that closed it. The menu is
            // not shown again, and the next body press counts as normal.
            if (FDropTime != 0 && FcTickCount() < FDropTime + 100) {
                // the press that closed the menu does not open it again
                FTreatAsNormal = true;
                FDropTime = 0;
            } else {
                FState = tbsDropDown;
                Repaint();
                // the menu's own loop may free the button (a chosen item, a timer)
                const TFcFreeWatch alive(this);
                DoDropDown();
                if (!alive)
                    return;
                FTreatAsNormal = false;
                FDropTime = FcTickCount();
            }
            // MouseUp runs at once to put the button back up and to set FTreatAsNormal from where
            // the cursor is now.
            MouseUp(Button, Shift, X, Y);
            return;
        }
    }
    // FTreatAsNormal is false after a menu closes with the cursor over the button. In that state a
    // body press on a drop-down is swallowed once, and normal handling is re-armed.
    if (FToolStyle == tsDropDown && !FTreatAsNormal) {
        FTreatAsNormal = true;
        return;
    }
    if (Button == mbLeft && Enabled()) {
        // An enabled left press shows the button down, unless it is already down in a state other
        // than exclusive. FDragging then lets MouseMove and MouseUp track the press.
        if (!FDown || FState == tbsExclusive) {
            FState = tbsDown;
            Invalidate();
        }
        FDragging = true;
    }
}

void TFcToolButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
    // A button held down in its group stays exclusive. Otherwise the face shows down only while
    // the cursor is over it.
    const TFcToolButtonState s = FDown ? tbsExclusive : (inside ? tbsDown : tbsUp);
    if (s != FState) {
        FState = s;
        Invalidate();
    }
}

void TFcToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
    if (FDragging) {
        FDragging = false;
        // A click needs the release to be inside the button. A grouped button also needs SetDown
        // to have changed its state, so a button its group keeps down does not click.
        bool click = inside;
        if (FGroupIndex == 0) {
            FState = tbsUp;
            if (inside)
                Repaint();
        } else if (inside) {
            const bool was = FDown;
            SetDown(!FDown);
            if (FDown == was)
                click = false;
            if (FDown) {
                FState = tbsExclusive;
                Repaint();
            }
        } else {
            // Released outside, a down button shows its exclusive face again and an up one shows
            // its normal face.
            if (FDown)
                FState = tbsExclusive;
            Repaint();
        }
        if (click)
            Click();
    }
    if (FToolStyle == tsDropDown) {
        // Where the mouse is now, not where it was released: after the menu
        // has closed this decides whether the next press belongs to the button
        // (an item was chosen away from it) or closed the menu over it.
        const TPoint now = ScreenToClient(MouseCursorPos());
        if (!ClientRect().Contains(now))
            FTreatAsNormal = true;
        FState = tbsUp;
        Repaint();
    }
}

void TFcToolButton::MouseEnter()
{
    FMouseOverButton = true;
    Repaint();
    TGraphicControl::MouseEnter();
}

void TFcToolButton::MouseLeave()
{
    // While the drop-down runs, leaving keeps the hot look, so the button holds its face while its
    // menu is shown.
    if (!FInDoDropDown) {
        FMouseOverButton = false;
        Repaint();
    }
    TGraphicControl::MouseLeave();
}

void TFcToolButton::Click()
{
    // A drop-down button clicks only while FTreatAsNormal is set, and a plain button always
    // clicks.
    if (FToolStyle == tsButton || FTreatAsNormal)
        TGraphicControl::Click();
}

void TFcToolButton::DropDown()
{
    // The handler gets the menu before it is measured and shown, so items added there count toward
    // the width.
    if (OnDropDown)
        OnDropDown(FDropDownMenu);
}

int GetMenuWidth(TControl*, TPopupMenu* Menu)
{
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*Screen->MenuFont());
    int w = 0;
    TMenuItem* items = Menu ? Menu->Items() : nullptr;
    for (int i = 0; items && i < items->Count(); ++i)
        w = std::max(w, m.Canvas()->TextWidth(items->Items(i)->Caption()));
    // The width is the widest top-level caption in the screen's menu font plus a fixed 56. Submenu
    // items are not measured, and a null menu gives 56.
    return w + 56;
}

int TFcToolButton::GetMenuWidth() const
{
    return ::GetMenuWidth(const_cast<TFcToolButton*>(this), FDropDownMenu);
}

void TFcToolButton::DoDropDown()
{
    if (!FDropDownMenu)
        return;
    FInDoDropDown = true;
    // the drop-down event and the menu's own loop may free the button
    const TFcFreeWatch alive(this);
    try {
        DropDown();
        int x = 0;
        switch (FDropDownMenu->Alignment) {
        // The anchor is the button's bottom edge at the side the menu's alignment names, with left
        // and right swapped when mirrored.
        case paLeft: x = UseRightToLeftAlignment() ? Width() : 0; break;
        case paRight: x = UseRightToLeftAlignment() ? 0 : Width(); break;
        case paCenter: x = Width() / 2; break;
        }
        TPoint p = ClientToScreen(Point(x, Height()));
        const int m = GetMenuWidth();
        const int monitor = GetMonitorContainingPoint(p);
        if (FDropDownMenu->Alignment == paLeft) {
            // A left-aligned menu is pulled inside the work area's right edge: p.X 1850 with width
            // 120 and edge 1920 becomes 1800. A right-aligned one is pushed clear of the left
            // edge: p.X 60 with edge 0 becomes 120. With no monitor under the point, the parent's
            // work-area width and 0 serve as the edges.
            const int limit = monitor >= 0 ? GetMonitorWorkArea(monitor).Right : GetActiveWorkAreaWidth(Parent());
            if (p.X + m > limit)
                p.X = limit - m;
        } else if (FDropDownMenu->Alignment == paRight) {
            const int limit = monitor >= 0 ? GetMonitorWorkArea(monitor).Left : 0;
            if (p.X - m < limit)
                p.X = m + limit;
        }
        FDropDownMenu->SetPopupComponent(this);
        FDropDownMenu->Popup(p.X, p.Y);
    } catch (...) {
        // The flag is reset on both paths, but only while the button still exists, since the event
        // or the menu may have freed it.
        if (alive)
            FInDoDropDown = false;
        throw;
    }
    if (alive)
        FInDoDropDown = false;
}

// ---- painting ------------------------------------------------------------------------------------

bool TFcToolButton::FaceShown() const
{
    // The border and face are drawn while the button is pressed, checked or dropped down, or while
    // it is hovered and enabled.
    return FState == tbsDown || FState == tbsExclusive || FState == tbsDropDown ||
           (FMouseOverButton && FState != tbsDisabled);
}

bool TFcToolButton::ShowsPressed() const
{
    // An open menu shows the button pressed only when the whole button opens it.
    return FState == tbsDown || FState == tbsExclusive || (FState == tbsDropDown && !OnClick && !Action());
}

void TFcToolButton::GradientColors(TColor& Frame, TColor& Start, TColor& Stop) const
{
    if (FGradientColorStyle == gcsCustom) {
        Frame = FSelectionFrameColor;
        Start = FSelectionColorStart;
        Stop = FSelectionColorStop;
    } else {
        GetGradientSelectionColors(FGradientColorStyle, Frame, Start, Stop);
    }
}

void TFcToolButton::Paint()
{
    // 1.
    if (!Enabled()) {
        // A disabled button always paints as tbsDisabled and ends any drag. Once enabled again it
        // returns to exclusive if it is down in a group, and to up otherwise.
        FState = tbsDisabled;
        FDragging = false;
    } else if (FState == tbsDisabled) {
        FState = FDown && FGroupIndex != 0 ? tbsExclusive : tbsUp;
    }
    TCanvas* c = Canvas();
    // 2.
    TRect r = ClientRect();
    // r becomes the rect that DrawBorder or DrawBox return, and the fill below uses it.
    DrawBtnBorder(r);
    // 3.
    if (!FButtonTransparent) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    // 4. the pattern of a button held down
    const bool plain = FVisualStyle == vsClassic || (FVisualStyle == vsWinXP && !ThemeServicesEnabled());
    if (plain && FState == tbsExclusive && !(FFlat && FMouseOverButton)) {
        // Each pixel takes one of two colours by the parity of x + y, which gives a checker
        // pattern. Only the plain styles get it, and a flat button under the mouse does not.
        const TColor back = FButtonTransparent ? clBtnFace : Color();
        const TColor fore = FButtonTransparent ? clBtnHighlight : LighterColor(Color(), 20);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                c->SetPixel(x, y, ColorToRGB(((x + y) % 2) ? fore : back));
    }
    // 5.
    if (FToolStyle == tsDropDown)
        DrawArrow();
    // 6.
    TRect image, caption;
    // The rects leave out the arrow part and already include the pressed offset.
    GetImageAndCaptionRects(image, caption);
    DrawImage(image);
    DrawCaption(caption);
}

void TFcToolButton::DrawBtnBorder(TRect& R)
{
    TCanvas* c = Canvas();
    const bool face = FaceShown();
    if (FVisualStyle == vsWinXP && ThemeServicesEnabled()) {
        TRect e = R;
        // Themed drawing covers only the body of a split button, and DrawArrow draws its arrow
        // part.
        if (Split())
            TakeArrowPart(e);
        TThemedState s;
        if (FFlat) {
            if (!face)
                s = tsNormal;
            else if (FState == tbsDown || (FState == tbsDropDown && !Split()))
                s = tsPressed;  // a split body stays hot while its arrow part shows the open menu
            else if (FState == tbsExclusive)
                s = FMouseOverButton ? tsCheckedHot : tsChecked;
            else
                s = tsHot;
            DrawThemedToolButton(c, e, s);
        } else if (!Enabled()) {
            DrawThemedPushButton(c, e, tsDisabled);
        } else {
            s = !face ? tsNormal : (FState == tbsUp || FState == tbsDisabled) ? tsHot : tsPressed;
            DrawThemedPushButton(c, e, s);
        }
        return;
    }
    // A flat button with no face shown draws no border at all.
    if (!face && FFlat)
        return;
    switch (FVisualStyle) {
    case vsClassic:
        R = DrawBorder(c, R, (FState == tbsDown || FState == tbsExclusive) ? fsLowered : fsButtonUp);
        break;
    case vsWinXP:
        R = DrawBorder(c, R, (FState == tbsDown || FState == tbsExclusive) ? fsStatus : fsPopup);
        break;
    case vsGradient: {
        TColor frame, start, stop;
        GradientColors(frame, start, stop);
        R = DrawBox(c, R, frame);
        switch (FState) {
        case tbsDown:
        case tbsDropDown: PaintGradient(c, R, gdHorizontalEnd, stop, start); break;
        case tbsExclusive:
            // A checked button under the mouse reverses its gradient while down. Away from the
            // mouse it starts from a darker stop colour.
            if (FMouseOverButton)
                PaintGradient(c, R, gdHorizontalEnd, FDown ? stop : start, FDown ? start : stop);
            else
                PaintGradient(c, R, gdHorizontalEnd, DarkerColor(stop, 40), start);
            break;
        default: PaintGradient(c, R, gdHorizontalEnd, start, stop); break;
        }
        break;
    }
    }
}

void TFcToolButton::TakeArrowPart(TRect& R) const
{
    // the drop-down arrow has the right 14 pixels, the left ones when mirrored
    if (UseRightToLeftAlignment())
        R.Left += 14;
    else
        R.Right -= 14;
}

// Lays out the image and caption in the client area less the arrow part and a 2-pixel margin. Both
// are then shifted for Alignment and for the pressed look.
void TFcToolButton::GetImageAndCaptionRects(TRect& ImageRect, TRect& CaptionRect)
{
    // 1.
    TRect r = ClientRect();
    if (FToolStyle == tsDropDown)
        TakeArrowPart(r);
    r.Inflate(-2, -2);
    const TSize is = GetImageSize();
    const int iw = is.cx, ih = is.cy, s = FSpacing;
    TCanvas* c = Canvas();
    c->SetFont(*Font());
    int a;
    // 2./3.
    if (FShowCaption && !Caption().isEmpty()) {
        TRect t = r;
        switch (FLayout) {
        case blGlyphLeft: t.Left += iw; break;
        case blGlyphRight: t.Right -= iw; break;
        case blGlyphTop: t.Top += ih; break;
        case blGlyphBottom: t.Bottom -= ih; break;
        }
        // DT_CALCRECT only measures: t becomes the wrapped caption's size within the space the
        // image leaves.
        c->DrawText(Caption(), t, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
        const int tw = t.Width(), th = t.Height(), w = r.Width(), h = r.Height();
        int ix, iy, cx, cy;
        switch (FLayout) {
        case blGlyphLeft:
            // Example with the glyph on the left: r from 2 to 62 (w 60), a 16-pixel image, spacing
            // 4 and a 30-pixel caption give ix = 2 + (60 - 4 - 16 - 30) / 2 = 7, cx = 27 and a =
            // 3.
            ix = r.Left + (w - s - iw - tw) / 2;
            iy = r.Top + (h - ih) / 2;
            cx = ix + iw + s;
            cy = r.Top + (h - th) / 2;
            a = iw != 0 ? ix - s : ix;
            break;
        case blGlyphRight:
            cx = r.Left + (w - s - iw - tw) / 2;
            cy = r.Top + (h - th) / 2;
            ix = cx + tw + s;
            iy = r.Top + (h - ih) / 2;
            a = iw != 0 ? cx - s : cx;
            break;
        case blGlyphTop:
            ix = r.Left + (w - iw) / 2;
            iy = r.Top + (h - s - ih - th) / 2;
            cx = r.Left + (w - tw) / 2;
            cy = iy + ih + s;
            a = std::min(ix, cx) - s;
            break;
        default:  // blGlyphBottom
            ix = r.Left + (w - iw) / 2;
            iy = r.Bottom - ih - (h - s - ih - th) / 2;
            cx = r.Left + (w - tw) / 2;
            cy = iy - th - s;
            a = std::min(ix, cx) - s;
            break;
        }
        ImageRect = Rect(ix, iy, ix + iw, iy + ih);
        CaptionRect = Rect(cx, cy, cx + tw, cy + th);
    } else {
        // 4.
        ImageRect = CenterRect(r, iw, ih);
        CaptionRect = TRect();
        a = ImageRect.Left - s;
    }
    // 5.
    if (FAlignment == taLeftJustify) {
        // a is an absolute left position. Left justify shifts by -a, putting the example's image
        // at 4 and caption at 24, and right justify shifts by +a.
        ImageRect.Offset(-a, 0);
        CaptionRect.Offset(-a, 0);
    } else if (FAlignment == taRightJustify) {
        ImageRect.Offset(a, 0);
        CaptionRect.Offset(a, 0);
    }
    // 6.
    if (ShowsPressed() && FVisualStyle != vsGradient) {
        // Pressed contents move one pixel right and one down, only right in the themed look, and
        // not at all in the gradient look.
        const int dy = FVisualStyle == vsWinXP && ThemeServicesEnabled() ? 0 : 1;
        ImageRect.Offset(1, dy);
        CaptionRect.Offset(1, dy);
    }
}

void TFcToolButton::DrawImage(const TRect& ImageRect)
{
    TCustomImageList* list = ImageList();
    if (!list || FImageIndex == -1)
        return;
    TCanvas* c = Canvas();
    const int x = ImageRect.Left, y = ImageRect.Top;
    if (Enabled()) {
        int index = FImageIndex;
        // When enabled, the button shows the down image while pressed, else the hot image while
        // hovered, else the normal one. When disabled, it uses DisabledIndex from the main list,
        // else the same index from the disabled list, else the main list drawn greyed.
        if (FDownIndex != -1 && ShowsPressed())
            index = FDownIndex;
        else if (FHotIndex != -1 && FMouseOverButton)
            index = FHotIndex;
        list->Draw(c, x, y, index, true);
    } else if (FDisabledIndex != -1) {
        list->Draw(c, x, y, FDisabledIndex, true);
    } else if (TCustomImageList* disabled = DisabledImageList()) {
        disabled->Draw(c, x, y, FImageIndex, true);
    } else {
        list->Draw(c, x, y, FImageIndex, false);
    }
}

void TFcToolButton::DrawCaption(const TRect& CaptionRect)
{
    if (!FShowCaption)
        return;
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsClear);
    c->SetFont(*Font());
    // A disabled caption uses the shadow colour, and a pressed non-gradient button uses the
    // highlight text colour. Otherwise the font's own colour applies.
    if (!Enabled())
        c->Font()->SetColor(clBtnShadow);
    else if (FVisualStyle != vsGradient && FState == tbsDown)
        c->Font()->SetColor(clHighlightText);
    TRect r = CaptionRect;
    c->DrawText(Caption(), r,
                DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS | (UseRightToLeftAlignment() ? DT_RTLREADING : 0u));
    c->Brush()->SetStyle(bsSolid);
}

void TFcToolButton::DrawArrow()
{
    TCanvas* c = Canvas();
    const bool rtl = UseRightToLeftAlignment();
    // x is the left edge of the 14-pixel arrow part, or its right edge when mirrored.
    int x = rtl ? 14 : Width() - 14;
    const bool themed = FVisualStyle == vsWinXP && ThemeServicesEnabled();
    if (themed) {
        // A themed split button draws its arrow part and a small arrow, then returns before the
        // triangle. A themed button that is not split gets only the triangle.
        if (Split()) {
            const TRect part = rtl ? Rect(0, 0, 14, Height()) : Rect(x, 0, Width(), Height());
            TThemedState s = tsNormal;
            if (!Enabled())
                s = tsDisabled;
            else if (FState == tbsDown || FState == tbsDropDown)
                s = tsPressed;
            else if (FMouseOverButton)
                s = tsHot;
            // the split button's drop-down element carries its own arrow: no triangle here
            DrawThemedToolButton(c, part, s);
            ::DrawArrow(c, Rect(part.Left, part.Top + part.Height() / 2 - 3, part.Right, part.Top + part.Height() / 2 + 3),
                      akDown, s == tsDisabled ? clBtnShadow : clBtnText);
            return;
        }
    } else if (FState == tbsDropDown) {
        TRect r = ClientRect();
        // With the menu open, a split button frames only its arrow part, one pixel wider in the
        // gradient style. A button that is not split frames the whole button.
        if (Split() && rtl)
            r.Right = FVisualStyle == vsGradient ? 15 : 14;
        else if (Split())
            r.Left = Width() - (FVisualStyle == vsGradient ? 15 : 14);
        if (FVisualStyle == vsGradient) {
            TColor frame, start, stop;
            GradientColors(frame, start, stop);
            PaintGradient(c, DrawBox(c, r, frame), gdHorizontalEnd, stop, start);
        } else {
            DrawBorder(c, r, fsStatus);
        }
    } else if (Enabled() && (!FFlat || FMouseOverButton)) {
        // Otherwise a split button gets a separator at the arrow part's edge, moved one pixel
        // while pressed. The gradient style draws one frame-coloured line. Other styles draw a
        // shadow line, with a highlight line beside it unless pressed.
        if (FVisualStyle != vsGradient && FState == tbsDown)
            ++x;
        if (Split()) {
            c->Brush()->SetStyle(bsSolid);
            if (FVisualStyle == vsGradient) {
                TColor frame, start, stop;
                GetGradientSelectionColors(FGradientColorStyle, frame, start, stop);
                c->Brush()->SetColor(frame);
                c->FillRect(Rect(x - 1, 0, x, Height()));
            } else {
                if (FState != tbsDown) {
                    c->Brush()->SetColor(clBtnHighlight);
                    c->FillRect(Rect(x, 0, x + 1, Height()));
                }
                c->Brush()->SetColor(clBtnShadow);
                c->FillRect(Rect(x - 1, 0, x, Height()));
            }
        }
    }
    TColor color = FVisualStyle == vsGradient && FGradientColorStyle == gcsCustom ? Font()->Color() : clWindowText;
    if (!Enabled())
        color = clBtnShadow;
    // The triangle points down and is 4 pixels wide and 2 high. It sits 8 pixels from the right
    // edge (6 from the left when mirrored), just below mid-height. A pressed non-gradient button
    // moves it 1 right and 1 down.
    int px = rtl ? 6 : ClientWidth() - 8, py = ClientHeight() / 2 + 2;
    if (FVisualStyle != vsGradient && (FState == tbsDown || FState == tbsDropDown)) {
        ++px;
        ++py;
    }
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(color);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(color);
    c->Polygon({{px, py}, {px - 2, py - 2}, {px + 2, py - 2}});
}

bool TFcToolButton::DialogChar(Word Key, TShiftState)
{
    // The key is taken only when it is the caption's accelerator and the button is enabled,
    // visible and on a showing parent. Plain and split buttons then click, and the others open the
    // menu.
    if (!IsAccel(Key, Caption()) || !Enabled() || !Visible() || !Parent() || !Parent()->Showing())
        return false;
    if (FToolStyle == tsButton || Split())
        Click();
    else
        DoDropDown();
    return true;
}
