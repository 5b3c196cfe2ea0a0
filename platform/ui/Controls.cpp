/*
 * Builds the base control classes on top of Qt widgets and adds helpers for captions, hints,
 * shortcuts and key codes. TControl keeps its bounds, font, colour, bidi mode, cursor and
 * visibility as fields, and creates its QWidget only when first needed; every later change is
 * copied onto that widget if it exists. Settings marked as following the parent are pulled down
 * through the Parent*Changed methods, which a TWinControl calls on each child whenever its own
 * value changes. TWinControl owns the child list, whose order serves as the z-order, the tab order
 * and the hit-test order. It lays out its children by alignment and anchors in AlignControls,
 * grows to fit them when AutoSize is on, and walks them for Tab focus.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

// ---- TControl -------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // Any direct edit of the font stops the control from following its parent's font. Code that
    // changes the font on the control's own behalf sets FUpdatingFont first, so the change is not
    // counted as the caller's.
    FFont.OnChange = [this] {
        if (FUpdatingFont)
            return;
        FParentFont = false;
        FontChanged();
    };
}

// The steps run in this order: the running drag lets go of the control, the action forgets it, and
// the parent's list drops it. Only then is the widget deleted. A QWidget deletes its own child
// widgets, so any control whose widget sits inside this one must already be gone.
TControl::~TControl()
{
    DragControlGone(this);
    if (FAction)
        FAction->UnregisterClient(this);
    if (FParent)
        FParent->RemoveControl(this);
    delete FWidget;
    FWidget = nullptr;
}

// By default a control gets a self-painting widget. Subclasses that wrap a native Qt widget
// override this, and EnsureWidget tells the two kinds apart with dynamic_cast.
QWidget* TControl::CreateWidget()
{
    return new TControlWidget(this, true);
}

// Creates the widget lazily, even from const accessors, which is why FWidget is changed through a
// const_cast self. The widget is given its parent before ApplyGeometry, so the geometry is read in
// the parent's coordinates. All stored state (enabled, font and colour, direction, cursor,
// visibility, flat frame, focus policy) is then replayed onto the new widget.
void TControl::EnsureWidget() const
{
    if (FWidget)
        return;
    auto* self = const_cast<TControl*>(this);
    FWidget = self->CreateWidget();
    // The last argument marks a native widget, meaning any widget that is not a TControlWidget.
    TControlBridge::Attach(FWidget, self, dynamic_cast<TControlWidget*>(FWidget) == nullptr);
    if (FParent)
        FWidget->setParent(FParent->ClientWidget());
    self->ApplyGeometry();
    FWidget->setEnabled(FEnabled);
    // The font's look carries the control's colour as well. Making the widget
    // is no change of the colour, so it is not announced as one: controls that
    // keep the colour calling code gave them apart from the colour of their
    // state would take the state's colour for the caller's.
    self->FontChanged();
    if (UseRightToLeftAlignment())
        FWidget->setLayoutDirection(Qt::RightToLeft);
    if (FCursor != crDefault)
        self->SetCursor(FCursor);
    // Only a parented widget is shown or hidden here. A parentless widget is a top-level window
    // and stays hidden until it is shown on purpose.
    if (FParent)
        FWidget->setVisible(FVisible);
    // The widget starts out with its own frame, so Ctl3DChanged is needed only when the flat look
    // has been chosen.
    if (auto* w = dynamic_cast<TWinControl*>(self); w && !w->FCtl3D)
        w->Ctl3DChanged();
    // a self-painted control that is a tab stop is one for the window
    // system's own controls too, whose Tab goes round without asking us
    if (auto* w = dynamic_cast<TWinControl*>(self); w && w->FTabStop && dynamic_cast<TControlWidget*>(FWidget))
        FWidget->setFocusPolicy(Qt::StrongFocus);
}

QWidget* TControl::Widget() const
{
    EnsureWidget();
    return FWidget;
}

// Walks up the parent chain, starting with the control itself, so a form returns itself. Returns
// null for a control that is not placed on any form.
TCustomForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c) {
        if (auto* f = dynamic_cast<const TCustomForm*>(c))
            return const_cast<TCustomForm*>(f);
        c = c->FParent;
    }
    return nullptr;
}

// Moves the control between parents' child lists, then moves its widget. If the widget does not
// exist yet, it is created now, so a parented control always has one. The inherited settings are
// taken from the new parent afterwards, and both the new and the old parent get a chance to
// autosize.
void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    TWinControl* old = FParent;
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
    if (FWidget) {
        FWidget->setParent(AParent ? AParent->ClientWidget() : nullptr);
        ApplyGeometry();
        if (AParent)
            FWidget->setVisible(FVisible);
    } else if (AParent) {
        EnsureWidget();
    }
    if (AParent) {
        if (FParentFont)
            ParentFontChanged();
        if (FParentColor)
            ParentColorChanged();
        if (FParentBiDiMode)
            ParentBiDiModeChanged();
        if (FParentShowHint)
            ParentShowHintChanged();
        if (auto* w = dynamic_cast<TWinControl*>(this))
            w->ParentCtl3DChanged();
        RequestAlign();
        AParent->AdjustSize();
    }
    if (old)
        old->AdjustSize();
}

// Width and height are clamped at zero, so a negative size set in the fields never reaches Qt.
void TControl::ApplyGeometry()
{
    if (!FWidget)
        return;
    if (FWidget->isWindow()) {
        // A window at 0, 0 keeps its title bar and close box on the screen.
        PlaceWindowFrame(FWidget, FLeft, FTop, FWidth, FHeight);
        return;
    }
    FWidget->setGeometry(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
}

// Clamps the size to the size limits first; a limit of 0 means no limit. Changing only the
// position skips Realign and Resize. The distances to the parent's right and bottom edges are
// recorded only when the parent is not aligning. That way, positions set by AlignControls do not
// overwrite the distances that anchoring keeps. Example: parent client width 300, Left 20, Width
// 100 gives an FAnchorRight of 180.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const TSizeConstraints limits = SizeLimits();
    if (limits.MinWidth > 0)
        AWidth = std::max(AWidth, limits.MinWidth);
    if (limits.MaxWidth > 0)
        AWidth = std::min(AWidth, limits.MaxWidth);
    if (limits.MinHeight > 0)
        AHeight = std::max(AHeight, limits.MinHeight);
    if (limits.MaxHeight > 0)
        AHeight = std::min(AHeight, limits.MaxHeight);
    const bool moved = ALeft != FLeft || ATop != FTop;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    if (!moved && !sized)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FParent && !FParent->FRealigning) {
        FAnchorRight = FParent->ClientWidth() - (FLeft + FWidth);
        FAnchorBottom = FParent->ClientHeight() - (FTop + FHeight);
    }
    ApplyGeometry();
    if (sized) {
        if (auto* w = dynamic_cast<TWinControl*>(this))
            w->Realign();
        Resize();
    }
    RequestAlign();
    if (FParent)
        FParent->AdjustSize();
}

TRect TControl::ClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

// Keeps whatever the outer size adds around the client area. For example, if Width is 104 and
// ClientWidth is 100, setting a client width of 200 gives a Width of 204.
void TControl::SetClientWidth(int V)
{
    SetWidth(FWidth - ClientWidth() + V);
}

void TControl::SetClientHeight(int V)
{
    SetHeight(FHeight - ClientHeight() + V);
}

// These coordinate conversions go through Widget(), so they create the widget if it does not exist
// yet.
TPoint TControl::ClientOrigin() const
{
    const QPoint p = Widget()->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    const QPoint p = Widget()->mapToGlobal(QPoint(P.X, P.Y));
    return {p.x(), p.y()};
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    const QPoint p = Widget()->mapFromGlobal(QPoint(P.X, P.Y));
    return {p.x(), p.y()};
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    RequestAlign();
}

// Only stores the anchors; AlignControls applies them at the next realign.
void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
}

void TControl::SetAlignWithMargins(bool V)
{
    FAlignWithMargins = V;
    RequestAlign();
}

// Asks the parent to realign, but only for a control with an alignment other than alNone. Anchored
// controls are moved when the parent realigns for other reasons.
void TControl::RequestAlign()
{
    if (FParent && (FAlign != alNone || FParent->FRealigning == false))
        if (FAlign != alNone)
            FParent->Realign();
}

// The child list is kept in step with the widget stacking, with the frontmost control at the end.
// ControlAtPos depends on this, because it searches the list from the back.
void TControl::BringToFront()
{
    if (FWidget)
        FWidget->raise();
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::find(v.begin(), v.end(), this));
        v.push_back(this);
    }
}

void TControl::SendToBack()
{
    if (FWidget)
        FWidget->lower();
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::find(v.begin(), v.end(), this));
        v.insert(v.begin(), this);
    }
}

// A parentless form's widget is not shown or hidden here; the form's own code handles its window.
void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (FWidget && (FParent || dynamic_cast<TCustomForm*>(this) == nullptr))
        FWidget->setVisible(Value);
    VisibleChanged();
    if (FAlign != alNone)
        RequestAlign();
    if (FParent)
        FParent->AdjustSize();
}

bool TControl::Showing() const
{
    return FWidget && FWidget->isVisible();
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (FWidget)
        FWidget->setEnabled(Value);
    EnabledChanged();
    Invalidate();
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value)
        ParentFontChanged();
}

// FUpdatingFont keeps the font's OnChange handler from treating the inherited copy as the caller's
// own edit, which would end the inheritance.
void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    FUpdatingFont = true;
    FFont.Assign(*FParent->Font());
    FUpdatingFont = false;
    FontChanged();
}

void TControl::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    FParentColor = false;
    ColorChanged();
}

void TControl::SetParentColor(bool Value)
{
    FParentColor = Value;
    if (Value)
        ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (!FParentColor || !FParent)
        return;
    FColor = FParent->Color();
    ColorChanged();
}

TAlignment MirroredAlignment(TAlignment Value)
{
    if (Value == taLeftJustify)
        return taRightJustify;
    if (Value == taRightJustify)
        return taLeftJustify;
    return Value;
}

TAlignment TControl::BiDiAlignment(TAlignment Value) const
{
    return UseRightToLeftAlignment() ? MirroredAlignment(Value) : Value;
}

// In right-to-left mode the horizontal alignment is mirrored: DT_RIGHT is cleared, left (neither
// right nor centre) becomes DT_RIGHT, and centred text stays centred.
unsigned TControl::DrawTextBiDiModeFlags(unsigned Flags) const
{
    if (UseRightToLeftAlignment()) {
        if (Flags & DT_RIGHT)
            Flags &= ~DT_RIGHT;
        else if (!(Flags & DT_CENTER))
            Flags |= DT_RIGHT;
    }
    return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

// Choosing a mode ends following the parent, even when the value is the same as before.
void TControl::SetBiDiMode(TBiDiMode Value)
{
    FParentBiDiMode = false;
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    BiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool Value)
{
    FParentBiDiMode = Value;
    if (Value)
        ParentBiDiModeChanged();
}

// Does nothing when the mode already matches the parent's, so an unchanged mode does not repaint
// the whole tree below.
void TControl::ParentBiDiModeChanged()
{
    if (!FParentBiDiMode || !FParent || FParent->BiDiMode() == FBiDiMode)
        return;
    FBiDiMode = FParent->BiDiMode();
    BiDiModeChanged();
}

void TControl::BiDiModeChanged()
{
    // native pieces inside the control (line edits, lists, scroll bars) follow the mirroring
    if (FWidget)
        FWidget->setLayoutDirection(UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight);
    Invalidate();
}

void TControl::SetText(const QString& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    TextChanged();
}

void TControl::SetHint(const QString& Value)
{
    // read when the mouse rests on the control (HoverHint), so nothing to pass on here
    FHint = Value;
}

void TControl::SetShowHint(bool Value)
{
    // a value chosen for the control itself ends following the parent, even an equal one
    FParentShowHint = false;
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            w->Controls(i)->ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value)
        return;
    FParentShowHint = Value;
    if (Value)
        ParentShowHintChanged();
}

// SetShowHint clears FParentShowHint, so the flag is set back afterwards; the control keeps
// following its parent.
void TControl::ParentShowHintChanged()
{
    if (!FParentShowHint || !FParent)
        return;
    SetShowHint(FParent->ShowHint());
    FParentShowHint = true;
}

namespace {

// Several cursors share one Qt shape, for example both the hourglass and the SQL wait cursor
// become WaitCursor. Any cursor not listed falls back to the arrow.
Qt::CursorShape CursorShapeOf(TCursor C)
{
    switch (C) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crNo:
    case crNoDrop:
        return Qt::ForbiddenCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crNone:
        return Qt::BlankCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragMoveCursor;
    default:
        return Qt::ArrowCursor;
    }
}

}  // namespace

Qt::CursorShape CursorShapeForScreen(TCursor C)
{
    return CursorShapeOf(C);
}

void TControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    if (!FWidget)
        return;
    if (Value == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorShapeOf(Value));
}

// Changes only the shape shown on screen and leaves FCursor untouched. When the widget is next
// created, or SetCursor runs again, the stored cursor is used once more.
void TControl::ShowCursorShape(TCursor Value)
{
    if (!FWidget)
        return;
    if (Value == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorShapeOf(Value));
}

// Registers for a free notification, so Notification clears FPopupMenu when the menu is destroyed.
void TControl::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::SetTransparent(bool V)
{
    FTransparent = V;
    Invalidate();
}

// Copies the new action's caption, enabled state, hint and visibility onto the control right away.
// Clearing the action leaves these values as they are.
void TControl::SetAction(TBasicAction* Value)
{
    if (FAction == Value)
        return;
    if (FAction)
        FAction->UnregisterClient(this);
    FAction = Value;
    if (FAction) {
        FAction->RegisterClient(this);
        FAction->FreeNotification(this);
        ActionChange(FAction, false);
    }
}

void TControl::ActionChange(TBasicAction* Sender, bool)
{
    auto* a = dynamic_cast<TCustomAction*>(Sender);
    if (!a)
        return;
    SetCaption(a->Caption());
    SetEnabled(a->Enabled());
    SetHint(a->Hint());
    SetVisible(a->Visible());
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (AComponent == FPopupMenu)
            FPopupMenu = nullptr;
        if (AComponent == FAction)
            FAction = nullptr;
    }
}

// Realign and AdjustSize return early while the control is loading, so the layout that was skipped
// during loading is done here in one pass.
void TControl::Loaded()
{
    TComponent::Loaded();
    RequestAlign();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        w->AdjustSize();
}

// Invalidate and InvalidateRect only schedule a repaint. Update and Repaint paint straight away
// through QWidget::repaint.
void TControl::Invalidate()
{
    if (FWidget)
        FWidget->update();
}

void TControl::InvalidateRect(const TRect& R)
{
    if (FWidget && !R.IsEmpty())
        FWidget->update(R.Left, R.Top, R.Width(), R.Height());
}

void TControl::Update()
{
    if (FWidget)
        FWidget->repaint();
}

void TControl::Repaint()
{
    if (FWidget)
        FWidget->repaint();
}

// Sizes the bitmap to the control and fills it with the parent's colour, or clBtnFace when there
// is no parent. The widget and its children are then rendered on top, so transparent parts show
// that colour.
void TControl::PaintTo(TBitmap* Target)
{
    QWidget* w = Widget();
    Target->SetSize(FWidth, FHeight);
    QImage& img = Target->Image();
    img.fill(ToQColor(FParent ? FParent->Color() : clBtnFace));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
}

// Turns alignment off while scaling, so children moved by ChangeScale are not pushed back by
// realigns in the middle. EnableAlign then lays everything out once at the end.
void TControl::ScaleBy(int M, int D)
{
    auto* w = dynamic_cast<TWinControl*>(this);
    if (w)
        w->DisableAlign();
    ChangeScale(M, D);
    if (w)
        w->EnableAlign();
}

namespace {

// Set while ScaleForPPI runs: the scaling follows the screen's resolution.
int DpiChangeScalings = 0;

}  // namespace

// The counter is also decremented when an exception occurs, so ScalingForDpiChange cannot stay
// true. Example: going from 96 to 144 PPI calls ScaleBy(144, 96), so a Width of 100 becomes 150
// and FCurrentPPI becomes 144.
void TControl::ScaleForPPI(int NewPPI)
{
    if (NewPPI <= 0 || NewPPI == FCurrentPPI)
        return;
    ++DpiChangeScalings;
    try {
        ScaleBy(NewPPI, FCurrentPPI);
    } catch (...) {
        --DpiChangeScalings;
        throw;
    }
    --DpiChangeScalings;
}

bool TControl::ScalingForDpiChange()
{
    return DpiChangeScalings > 0;
}

void TControl::NotifyChanged()
{
    if (FParent)
        FParent->ControlChanged(this);
}

// FCurrentPPI is updated only when scaling for a resolution change. Plain ScaleBy calls resize the
// control without changing its recorded PPI. A font that follows the parent is not scaled here,
// because it will copy the parent's scaled font.
void TControl::ChangeScale(int M, int D)
{
    if (M == D)
        return;
    FScaleRatio = FScaleRatio * M / D;
    if (ScalingForDpiChange())
        FCurrentPPI = MulDiv(FCurrentPPI, M, D);
    SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
    if (!FParentFont) {
        FUpdatingFont = true;
        FFont.SetHeight(MulDiv(FFont.Height(), M, D));
        FUpdatingFont = false;
        FontChanged();
    }
}

void TControl::PaintWindow(TCanvas*)
{
    Paint();
}

void TControl::FontChanged()
{
    if (FWidget && dynamic_cast<TControlWidget*>(FWidget) == nullptr)
        ApplyNativeLook(FWidget, this, FColor);
    Invalidate();
}

void TControl::ColorChanged()
{
    if (FWidget && dynamic_cast<TControlWidget*>(FWidget) == nullptr)
        ApplyNativeLook(FWidget, this, FColor);
    Invalidate();
}

void TControl::EnabledChanged() {}
void TControl::VisibleChanged() {}

void TControl::TextChanged()
{
    Invalidate();
}

// An assigned OnClick takes over from the action; the action runs only when OnClick is empty.
void TControl::Click()
{
    if (FAction && OnClick == nullptr) {
        FAction->Execute();
        return;
    }
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Returns whatever the handler sets; with no handler, the wheel event counts as not handled.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

bool TControl::MouseCapture() const
{
    return FWidget && QWidget::mouseGrabber() == FWidget;
}

// The mouse is released only if this widget holds it, so releasing does not take a grab away from
// another widget.
void TControl::SetMouseCapture(bool Value)
{
    if (!FWidget)
        return;
    if (Value)
        FWidget->grabMouse();
    else if (QWidget::mouseGrabber() == FWidget)
        FWidget->releaseMouse();
}

// ---- TWinControl -------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Each child's destructor calls RemoveControl on this control, which erases it from FControls.
// That is what ends the loop.
TWinControl::~TWinControl()
{
    // the children go first, while this control's widget still holds theirs
    while (!FControls.empty())
        delete FControls.back();
}

QWidget* TWinControl::ClientWidget() const
{
    return Widget();
}

void TWinControl::InsertControl(TControl* AControl)
{
    AControl->FParent = this;
    FControls.push_back(AControl);
}

// Removing a child that is not in the list still clears its parent pointer. Only an aligned child
// causes a realign.
void TWinControl::RemoveControl(TControl* AControl)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it != FControls.end())
        FControls.erase(it);
    AControl->FParent = nullptr;
    if (AControl->FAlign != alNone)
        Realign();
}

// Walks up from Control; returns true for the control itself as well as for anything below it.
bool TWinControl::ContainsControl(const TControl* Control) const
{
    while (Control && Control != this)
        Control = Control->Parent();
    return Control == this;
}

// Searches from the back of the list, so the frontmost child wins where children overlap. Hidden
// children are skipped, and so are disabled ones unless AllowDisabled is set.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (AllowDisabled || c->Enabled()) && c->BoundsRect().Contains(Pos))
            return c;
    }
    return nullptr;
}

TRect TWinControl::ClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

// Shrinks the rectangle by the border on every side and then by the padding. Example: width 100,
// border 2, left and right padding 3 gives a horizontal range of 5 to 95.
void TWinControl::AdjustClientRect(TRect& R)
{
    R.Inflate(-FBorderWidth, -FBorderWidth);
    R.Left += Padding.Left;
    R.Top += Padding.Top;
    R.Right -= Padding.Right;
    R.Bottom -= Padding.Bottom;
}

// Realigns only when the count falls back to zero; a call with the count already at zero does
// nothing.
void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0 && --FAlignLevel == 0)
        Realign();
}

// FRealigning stops nested realigns triggered by children's SetBounds. It also tells SetBounds not
// to record anchor distances for the positions chosen here.
void TWinControl::Realign()
{
    if (FAlignLevel > 0 || FRealigning || Loading())
        return;
    FRealigning = true;
    TRect r = ClientRect();
    AdjustClientRect(r);
    AlignControls(nullptr, r);
    FRealigning = false;
}

// Hands out the space one alignment kind at a time, in this order: top, bottom, left, right, then
// client. Each placed child cuts its outer size off the remaining rectangle R. Example: R of 200
// by 100 and an alTop child of height 20 places the child at 0,0,200,20 and leaves R.Top at 20.
// With margins, the child's outer size covers its margins and place shrinks the child back inside
// them.
void TWinControl::AlignControls(TControl*, TRect& R)
{
    auto place = [](TControl* c, int l, int t, int w, int h) {
        if (c->FAlignWithMargins) {
            l += c->Margins.Left;
            t += c->Margins.Top;
            w -= c->Margins.Left + c->Margins.Right;
            h -= c->Margins.Top + c->Margins.Bottom;
        }
        c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    };
    auto outerW = [](TControl* c) { return c->Width() + (c->FAlignWithMargins ? c->Margins.Left + c->Margins.Right : 0); };
    auto outerH = [](TControl* c) { return c->Height() + (c->FAlignWithMargins ? c->Margins.Top + c->Margins.Bottom : 0); };
    auto ofKind = [&](TAlign a) {
        std::vector<TControl*> v;
        for (TControl* c : FControls)
            if (c->FAlign == a && c->FVisible)
                v.push_back(c);
        // Among children of the same kind, the one closest to that edge is placed first. For
        // alBottom and alRight this means sorting by the far edge, largest first.
        std::stable_sort(v.begin(), v.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop:
                return x->Top() < y->Top();
            case alBottom:
                return x->Top() + x->Height() > y->Top() + y->Height();
            case alLeft:
                return x->Left() < y->Left();
            case alRight:
                return x->Left() + x->Width() > y->Left() + y->Width();
            default:
                return false;
            }
        });
        return v;
    };
    for (TControl* c : ofKind(alTop)) {
        const int h = outerH(c);
        place(c, R.Left, R.Top, R.Width(), h);
        R.Top += h;
    }
    for (TControl* c : ofKind(alBottom)) {
        const int h = outerH(c);
        place(c, R.Left, R.Bottom - h, R.Width(), h);
        R.Bottom -= h;
    }
    for (TControl* c : ofKind(alLeft)) {
        const int w = outerW(c);
        place(c, R.Left, R.Top, w, R.Height());
        R.Left += w;
    }
    for (TControl* c : ofKind(alRight)) {
        const int w = outerW(c);
        place(c, R.Right - w, R.Top, w, R.Height());
        R.Right -= w;
    }
    for (TControl* c : ofKind(alClient))
        place(c, R.Left, R.Top, R.Width(), R.Height());
    // anchored controls keep their distance to the right and bottom edges
    for (TControl* c : FControls) {
        if (c->FAlign != alNone || c->FAnchorRight < 0)
            continue;
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        const int right = ClientWidth() - c->FAnchorRight, bottom = ClientHeight() - c->FAnchorBottom;
        if (c->FAnchors & akRight) {
            if (c->FAnchors & akLeft)
                w = right - l;
            else
                l = right - w;
        }
        if (c->FAnchors & akBottom) {
            if (c->FAnchors & akTop)
                h = bottom - t;
            else
                t = bottom - h;
        }
        c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    }
}

void TWinControl::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    Invalidate();
}

void TWinControl::SetCtl3D(bool Value)
{
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    FParentCtl3D = false;
    ApplyCtl3D();
}

void TWinControl::SetParentCtl3D(bool Value)
{
    if (FParentCtl3D == Value)
        return;
    FParentCtl3D = Value;
    if (Value)
        ParentCtl3DChanged();
}

void TWinControl::ParentCtl3DChanged()
{
    if (!FParentCtl3D || !FParent || FCtl3D == FParent->FCtl3D)
        return;
    FCtl3D = FParent->FCtl3D;
    ApplyCtl3D();
}

void TWinControl::ApplyCtl3D()
{
    Ctl3DChanged();
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->ParentCtl3DChanged();
}

// The first time the widget is a frame with a visible border, its frame style is stored in a
// dynamic property, and turning Ctl3D back on restores it. A frameless widget stores nothing and
// is left as it is. The flat look is a one-pixel plain box.
void TWinControl::Ctl3DChanged()
{
    Invalidate();
    auto* frame = qobject_cast<QFrame*>(FWidget);
    if (!frame)
        return;
    // the widget's own sunken frame is remembered, so that it can come back
    const char* key = "sorvexCtl3DFrame";
    if (!frame->property(key).isValid()) {
        if (frame->frameShape() == QFrame::NoFrame)
            return;  // a widget without a border has nothing to flatten
        frame->setProperty(key, frame->frameStyle());
    }
    if (FCtl3D) {
        frame->setFrameStyle(frame->property(key).toInt());
    } else {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    }
}

void TWinControl::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    AdjustSize();
}

// Finds the furthest right and bottom edges of the visible children that are not client-aligned,
// and adds the border and padding on the far side. Example: a child at Left 10 with Width 50 gives
// 60; with a Width of 100 and an inner right edge of 95, the new width is 65. Returns false when
// there is no such child, and the size is then left alone.
bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight)
{
    int right = 0, bottom = 0;
    bool any = false;
    for (TControl* c : FControls) {
        if (!c->FVisible || c->FAlign == alClient)
            continue;
        any = true;
        const bool margins = c->FAlignWithMargins;
        // a child aligned to a side stretches along it and counts only across it
        if (c->FAlign != alTop && c->FAlign != alBottom)
            right = std::max(right, c->FLeft + c->FWidth + (margins ? c->Margins.Right : 0));
        if (c->FAlign != alLeft && c->FAlign != alRight)
            bottom = std::max(bottom, c->FTop + c->FHeight + (margins ? c->Margins.Bottom : 0));
    }
    if (!any)
        return false;
    // the border and the padding stay round the children
    TRect inner = ClientRect();
    AdjustClientRect(inner);
    if (right > 0)
        NewWidth = right + FWidth - inner.Right;
    if (bottom > 0)
        NewHeight = bottom + FHeight - inner.Bottom;
    return true;
}

// FAutoSizing stops re-entry: the SetBounds below realigns the children, and each child's
// SetBounds calls AdjustSize on this control again. The flag is also cleared when an exception
// occurs.
void TWinControl::AdjustSize()
{
    if (!FAutoSize || FAutoSizing || Loading())
        return;
    int w = FWidth, h = FHeight;
    if (!CanAutoSize(w, h) || (w == FWidth && h == FHeight))
        return;
    FAutoSizing = true;
    try {
        SetBounds(FLeft, FTop, w, h);
    } catch (...) {
        FAutoSizing = false;
        throw;
    }
    FAutoSizing = false;
}

void TWinControl::SetBorderWidth(int Value)
{
    FBorderWidth = Value;
    Realign();
    Invalidate();
}

// Turning the tab stop off gives self-painted widgets click focus, while native widgets keep the
// focus policy they already have.
void TWinControl::SetTabStop(bool Value)
{
    FTabStop = Value;
    if (FWidget)
        FWidget->setFocusPolicy(Value ? Qt::StrongFocus : (dynamic_cast<TControlWidget*>(FWidget) ? Qt::ClickFocus : FWidget->focusPolicy()));
}

// Counts only windowed siblings in front of this control in the parent's list. Returns -1 when
// there is no parent.
int TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    int order = 0;
    for (TControl* c : FParent->FControls) {
        if (c == this)
            return order;
        if (dynamic_cast<TWinControl*>(c))
            ++order;
    }
    return -1;
}

// Reinserts the control in front of the Value-th windowed sibling, or at the end if Value is past
// them all. Example: [A, label, B, C], moving C to 1, gives [A, label, C, B]. The Qt tab chain is
// then rebuilt in the list's order, from widgets that already exist.
void TWinControl::SetTabOrder(int Value)
{
    if (!FParent)
        return;
    auto& v = FParent->FControls;
    v.erase(std::find(v.begin(), v.end(), this));
    int order = 0;
    auto it = v.begin();
    for (; it != v.end(); ++it)
        if (dynamic_cast<TWinControl*>(*it) && order++ == Value)
            break;
    v.insert(it, this);
    // the widget chain follows the list
    QWidget* prev = nullptr;
    for (TControl* c : v)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FWidget) {
            if (prev)
                QWidget::setTabOrder(prev, w->FWidget);
            prev = w->FWidget;
        }
}

// A control can take focus only if it and every parent up the chain are visible and enabled.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

// A widget that refuses focus is switched to strong focus first, otherwise setFocus would have no
// effect. The form is then told which control is active.
void TWinControl::SetFocus()
{
    QWidget* w = Widget();
    if (w->focusPolicy() == Qt::NoFocus)
        w->setFocusPolicy(Qt::StrongFocus);
    w->setFocus(Qt::OtherFocusReason);
    if (TCustomForm* f = ParentForm(); f && f != this)
        f->FocusControlChanged(this);
}

bool TWinControl::Focused() const
{
    return FWidget && (FWidget->hasFocus() || (FWidget->focusProxy() && FWidget->focusProxy()->hasFocus()));
}

// Collects the windowed descendants depth first, in child-list order, and steps round that list,
// wrapping at either end. Example: 4 entries, the current control at index 0, going backwards,
// step 1 gives ((0 - 1) % 4 + 4) % 4 = 3. An unknown CurControl starts from the first entry, or
// from the last one when going backwards.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool) const
{
    std::vector<TWinControl*> list;
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* p) {
        for (TControl* c : p->FControls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) {
                list.push_back(w);
                collect(w);
            }
    };
    collect(this);
    if (list.empty())
        return nullptr;
    int start = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == CurControl)
            start = int(i);
    const int n = int(list.size());
    for (int step = 1; step <= n; ++step) {
        int i = start < 0 ? (GoForward ? step - 1 : n - step) : ((start + (GoForward ? step : -step)) % n + n) % n;
        TWinControl* w = list[size_t(i)];
        if (w != CurControl && (!CheckTabStop || w->TabStop()) && w->CanFocus())
            return w;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    if (TWinControl* w = FindNextControl(CurControl, GoForward, CheckTabStop, true))
        w->SetFocus();
}

// The widget is the context object of the zero-delay timer. The call therefore runs once the
// current event is done, and Qt drops it if the widget is destroyed before then.
void TControl::PostCall(std::function<void()> Call)
{
    QTimer::singleShot(0, Widget(), std::move(Call));
}

// Moves focus from the form, or from this control when it has no form, so Tab can reach controls
// outside this one.
void TWinControl::PostTab(bool GoForward)
{
    QTimer::singleShot(0, Widget(), [this, GoForward] {
        TCustomForm* f = ParentForm();
        TWinControl* root = f ? static_cast<TWinControl*>(f) : this;
        root->SelectNext(this, GoForward, true);
    });
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

bool TWinControl::WantsKey(Word, TShiftState) const
{
    return false;
}

void TWinControl::BeforeDialogKey(Word, TShiftState) {}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = FText;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
}

// Starts from a fresh TCreateParams each time, so values left by an earlier call cannot carry
// over.
void TWinControl::CreateWnd()
{
    FParams = TCreateParams();
    CreateParams(FParams);
}

void TWinControl::RecreateWnd()
{
    CreateWnd();
    Invalidate();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* c : FControls)
        c->ParentFontChanged();
}

void TWinControl::BiDiModeChanged()
{
    TControl::BiDiModeChanged();
    // These loops run over a copy of the child list, so the loop does not depend on the list
    // staying unchanged.
    for (TControl* c : std::vector<TControl*>(FControls))
        c->ParentBiDiModeChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* c : FControls)
        c->ParentColorChanged();
}

// Passes a child's change up to the top of the parent chain; NotifyChanged is where the chain
// starts.
void TWinControl::ControlChanged(TControl* Sender)
{
    if (FParent)
        FParent->ControlChanged(Sender);
}

void TWinControl::ChangeScale(int M, int D)
{
    TControl::ChangeScale(M, D);
    for (TControl* c : std::vector<TControl*>(FControls))
        c->ChangeScale(M, D);
}

// A transparent control paints no background, so what lies underneath shows through.
void TWinControl::PaintBackground(TCanvas* ACanvas)
{
    if (FTransparent)
        return;
    ACanvas->Brush()->SetColor(FColor);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->FillRect(Rect(0, 0, FWidth, FHeight));
}

void TWinControl::PaintWindow(TCanvas* ACanvas)
{
    PaintBackground(ACanvas);
    Paint();
}

// ---- TCustomControl / TGraphicControl ------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TCustomControl::Paint() {}

// A graphic control takes its colour from its parent unless a colour is set on it.
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner)
{
    FParentColor = true;
}

void TGraphicControl::Paint() {}

// ---- helpers ---------------------------------------------------------------------------

bool IsAccel(Word VK, const QString& Caption)
{
    // A doubled ampersand stands for a literal '&' and is skipped. Only the first single ampersand
    // counts. Example: in "Save &&As &File" the key 'F' matches, because the letter is upper-cased
    // before it is compared with VK.
    for (int i = 0; i + 1 < Caption.size(); ++i)
        if (Caption[i] == QLatin1Char('&')) {
            if (Caption[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return Caption[i + 1].toUpper().unicode() == VK;
        }
    return false;
}

QString QuoteHotkeys(const QString& Text)
{
    return QString(Text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Drops each marker ampersand and keeps the character after it, so "&Open" becomes "Open" and
// "A&&B" becomes "A&B". A trailing lone '&' is dropped.
QString StripHotkey(const QString& Text)
{
    QString r;
    for (int i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('&') && i + 1 < Text.size())
            ++i;
        else if (Text[i] == QLatin1Char('&'))
            continue;
        r += Text[i];
    }
    return r;
}

// The hint is split at the first '|'. "Open|Opens a file" gives "Open" as the short hint and
// "Opens a file" as the long hint. Without a bar, both return the whole hint.
QString GetShortHint(const QString& Hint)
{
    const int i = Hint.indexOf(QLatin1Char('|'));
    return i < 0 ? Hint : Hint.left(i);
}

QString GetLongHint(const QString& Hint)
{
    const int i = Hint.indexOf(QLatin1Char('|'));
    return i < 0 ? Hint : Hint.mid(i + 1);
}

TShortCut ShortCut(Word Key, TShiftState Shift)
{
    // The key code is kept in the low byte and the modifiers are OR-ed on as flag bits.
    // ShortCutToKey below splits these parts back out.
    TShortCut s = TShortCut(Key & 0xFF);
    if (Shift & ssShift)
        s |= scShift;
    if (Shift & ssCtrl)
        s |= scCtrl;
    if (Shift & ssAlt)
        s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut S, Word& Key, TShiftState& Shift)
{
    Key = S & 0xFF;
    Shift = 0;
    if (S & scShift)
        Shift |= ssShift;
    if (S & scCtrl)
        Shift |= ssCtrl;
    if (S & scAlt)
        Shift |= ssAlt;
}

namespace {

// Digits and letters are named by their own character and F1 to F12 by number. Any other key gets
// an empty name, which ShortCutToText and TextToShortCut treat as unknown.
QString KeyName(Word K)
{
    if ((K >= '0' && K <= '9') || (K >= 'A' && K <= 'Z'))
        return QString(QChar(K));
    if (K >= VK_F1 && K <= VK_F12)
        return QStringLiteral("F%1").arg(K - VK_F1 + 1);
    switch (K) {
    case VK_BACK:
        return QStringLiteral("BkSp");
    case VK_TAB:
        return QStringLiteral("Tab");
    case VK_RETURN:
        return QStringLiteral("Enter");
    case VK_ESCAPE:
        return QStringLiteral("Esc");
    case VK_SPACE:
        return QStringLiteral("Space");
    case VK_PRIOR:
        return QStringLiteral("PgUp");
    case VK_NEXT:
        return QStringLiteral("PgDn");
    case VK_END:
        return QStringLiteral("End");
    case VK_HOME:
        return QStringLiteral("Home");
    case VK_LEFT:
        return QStringLiteral("Left");
    case VK_UP:
        return QStringLiteral("Up");
    case VK_RIGHT:
        return QStringLiteral("Right");
    case VK_DOWN:
        return QStringLiteral("Down");
    case VK_INSERT:
        return QStringLiteral("Ins");
    case VK_DELETE:
        return QStringLiteral("Del");
    // the punctuation keys by the characters they type unshifted
    case VK_OEM_COMMA:
        return QStringLiteral(",");
    case VK_OEM_PERIOD:
        return QStringLiteral(".");
    default:
        return QString();
    }
}

}  // namespace

// The modifiers are always written in the order Shift, Ctrl, Alt. A key without a name gives an
// empty text, even when modifiers are set.
QString ShortCutToText(TShortCut S)
{
    const QString name = KeyName(S & 0xFF);
    if (name.isEmpty())
        return QString();
    QString r;
    if (S & scShift)
        r += QStringLiteral("Shift+");
    if (S & scCtrl)
        r += QStringLiteral("Ctrl+");
    if (S & scAlt)
        r += QStringLiteral("Alt+");
    return r + name;
}

TShortCut TextToShortCut(const QString& Text)
{
    TShortCut mods = 0;
    QString rest = Text;
    // Removes modifier prefixes in any order and any case, so "ctrl+Shift+F5" leaves "F5" with
    // both flags set.
    for (;;) {
        if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
            mods |= scShift;
            rest = rest.mid(6);
        } else if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
            mods |= scCtrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
            mods |= scAlt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    // Finds the key by trying every code from 1 to 255 against KeyName. Text that matches no name
    // gives scNone, whatever modifiers came before it.
    for (int k = 1; k < 256; ++k)
        if (!KeyName(Word(k)).isEmpty() && KeyName(Word(k)).compare(rest, Qt::CaseInsensitive) == 0)
            return TShortCut(mods | k);
    return scNone;
}

// Digits and letters share their codes between Qt and the VK set, so they pass through unchanged.
// Keypad digits map to the numpad codes instead. Any key not listed returns 0.
Word QtKeyToVK(int K, bool Keypad)
{
    if (Keypad && K >= Qt::Key_0 && K <= Qt::Key_9)
        return Word(VK_NUMPAD0 + (K - Qt::Key_0));
    if ((K >= Qt::Key_0 && K <= Qt::Key_9) || (K >= Qt::Key_A && K <= Qt::Key_Z))
        return Word(K);
    if (K >= Qt::Key_F1 && K <= Qt::Key_F12)
        return Word(VK_F1 + (K - Qt::Key_F1));
    switch (K) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return Keypad ? VK_ADD : 0xBB;
    case Qt::Key_Minus:
        return Keypad ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
        return Keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    default:
        return 0;
    }
}
