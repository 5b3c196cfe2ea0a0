// The grid's in-place editor, its button and its drop-down pick list.
#include "platform/ui/Grids.h"
#include "platform/ui/DropDownWindow.h"

#include "platform/ui/ComboEditKeys.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/GridButtonState.h"
#include "platform/ui/Themes.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

// ---- TInplaceEdit ------------------------------------------------------------------------

namespace {
const char* const HotProperty = "sorvexHot";
}  // namespace

// The button at the editor's right edge: painted by the editor's PaintButton.
// An ellipsis is clicked like a push button. A list button drops the list at
// the press; dragging into the list and releasing there picks the item under
// the pointer, as the list itself would on a press and release.
class TInplaceEditButton : public QWidget {
public:
    // The object name lets InplaceButtonHot find this button among the editor's direct children.
    // With no focus policy, a click here leaves the focus in the line edit. The arrow cursor
    // replaces the line edit's text cursor over the button.
    TInplaceEditButton(TInplaceEdit* Edit, QWidget* Parent) : QWidget(Parent), FEdit(Edit)
    {
        setObjectName(QStringLiteral("sorvexEditButton"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // The button draws nothing itself: it hands its whole rectangle and the editor's font to the
    // editor's PaintButton, along with the pressed flag that both classes share. Derived editors
    // can therefore change the look by overriding PaintButton.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        TCanvas c;
        const TRect r = Rect(0, 0, width(), height());
        c.BeginPaint(&p, r);
        c.Font()->Assign(*FEdit->Font());
        FEdit->PaintButton(&c, r, FEdit->FButtonPressed);
        c.EndPaint();
    }
    void enterEvent(QEnterEvent*) override { SetHot(true); }
    void leaveEvent(QEvent*) override { SetHot(false); }
    // A double click is accepted and goes no further, so a quick second click is not taken as a
    // second press.
    void mouseDoubleClickEvent(QMouseEvent* E) override { E->accept(); }
    // An ellipsis only shows the pressed look here and acts on the release. Any other style acts
    // at the press: EditButtonClick opens or closes the list. When no list is shown afterwards (an
    // open one was just closed, or there was nothing to drop), tracking ends and the button
    // springs back at once.
    void mousePressEvent(QMouseEvent* E) override
    {
        if (E->button() != Qt::LeftButton)
            return;
        FEdit->FButtonPressed = true;
        FInList = false;
        FTracking = FEdit->EditStyle() != esEllipsis;
        update();
        if (!FTracking)
            return;
        FEdit->EditButtonClick();  // drops the list down, or closes an open one
        if (!ShownList()) {
            FTracking = false;
            FEdit->FButtonPressed = false;
            update();
        }
    }
    // Until the pointer reaches the list, the pressed look follows whether it is over the button.
    // The first move over a list widget sends that widget a synthetic press. Every later move goes
    // to the same target, even after the pointer leaves it.
    void mouseMoveEvent(QMouseEvent* E) override
    {
        if (!FTracking)
            return;
        const QPoint global = E->globalPosition().toPoint();
        const bool inside = rect().contains(E->position().toPoint());
        if (!FInList && inside != FEdit->FButtonPressed) {
            FEdit->FButtonPressed = inside;
            update();
        }
        QWidget* list = ListWidgetAt(global);
        if (list && !FInList) {
            // the list takes over as if pressed there
            FInList = true;
            FEdit->FButtonPressed = false;
            update();
            Forward(list, QEvent::MouseButtonPress, global, Qt::LeftButton);
        } else if (FInList && FListTarget) {
            Forward(FListTarget, QEvent::MouseMove, global, Qt::LeftButton);
        }
    }
    // The pressed flag is read before it is cleared. A CancelMode between the press and the
    // release clears it and so cancels an ellipsis click. When tracking, the release goes to the
    // list target with no buttons held, so TPopupPickList::MouseUp picks the item under the
    // pointer. A release that never reached the list leaves the list open.
    void mouseReleaseEvent(QMouseEvent* E) override
    {
        if (E->button() != Qt::LeftButton)
            return;
        const bool wasPressed = FEdit->FButtonPressed;
        FEdit->FButtonPressed = false;
        update();
        if (FTracking) {
            FTracking = false;
            if (FInList && FListTarget)
                Forward(FListTarget, QEvent::MouseButtonRelease, E->globalPosition().toPoint(), Qt::NoButton);
            FInList = false;
            FListTarget = nullptr;
            return;
        }
        if (wasPressed && rect().contains(E->position().toPoint()))
            FEdit->EditButtonClick();
    }

private:
    // Repaints only when the hot state really changes, because enter and leave events can repeat.
    void SetHot(bool Hot)
    {
        if (property(HotProperty).toBool() != Hot) {
            setProperty(HotProperty, Hot);
            update();
        }
    }
    // The drop-down shown now, or none.
    TWinControl* ShownList() const
    {
        // Only a TInplaceEditList has lists. For a plain editor the cast yields null, so no list
        // is ever tracked.
        auto* lists = dynamic_cast<TInplaceEditList*>(FEdit);
        return lists && lists->ListVisible() ? lists->ActiveList() : nullptr;
    }
    // The shown list's widget under a screen point (its innermost child), or none.
    QWidget* ListWidgetAt(const QPoint& Global) const
    {
        TWinControl* list = ShownList();
        QWidget* top = list && list->HandleAllocated() ? list->Widget() : nullptr;
        // The point is first tested against the list's top-level window. childAt then finds the
        // innermost widget, such as a list box's viewport, because that is where mouse handling
        // happens.
        if (!top || !top->isVisible() || !top->rect().contains(top->mapFromGlobal(Global)))
            return nullptr;
        QWidget* child = top->childAt(top->mapFromGlobal(Global));
        return child ? child : top;
    }
    void Forward(QWidget* Target, QEvent::Type Type, const QPoint& Global, Qt::MouseButtons Buttons)
    {
        // A press fixes the target. Later moves and the release go to that same widget, as a mouse
        // grab would route them.
        if (Type == QEvent::MouseButtonPress)
            FListTarget = Target;
        const QPointF local = Target->mapFromGlobal(QPointF(Global));
        QMouseEvent e(Type, local, QPointF(Global), Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Target, &e);
    }

    // The editor that owns this button; the button only refers to it and does not own it.
    TInplaceEdit* FEdit;
    // Set while a press on a list-style button is being followed through to a possible release in
    // the list.
    bool FTracking = false;
    // Set once the press has been handed on to the list; from then on the button's pressed look
    // stays off.
    bool FInList = false;
    // A guarded pointer, so it reads as null if the list widget is destroyed during the drag.
    QPointer<QWidget> FListTarget;
};

// The answer is false when there is no editor, no widget yet, or no button (esSimple deletes it).
bool InplaceButtonHot(const TInplaceEdit* Edit)
{
    QWidget* w = Edit && Edit->HandleAllocated() ? Edit->Widget() : nullptr;
    QWidget* button = w ? w->findChild<QWidget*>(QStringLiteral("sorvexEditButton"), Qt::FindDirectChildrenOnly) : nullptr;
    return button && button->property(HotProperty).toBool();
}

// Starts hidden and out of the tab order; the grid's ShowEditor shows it over the current cell.
TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    SetVisible(false);
    SetTabStop(false);
}

namespace {

// The middle button pastes the desktop's selection with no key: in a cell
// editor that paste goes through the editor's Paste, as every other paste
// does (the cell's check whether it may change, the derived editors' cleaning).
class TMiddlePaste : public QObject {
public:
    // Parented to the line edit, so the filter is deleted along with it.
    TMiddlePaste(QLineEdit* Edit, std::function<void()> Paste) : QObject(Edit), FPaste(std::move(Paste))
    {
        Edit->installEventFilter(this);
    }

protected:
    // Returning true swallows the release, so the line edit does not paste the selection a second
    // time. Where the clipboard has no selection, the event is left to the line edit unchanged.
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
        // an editor of a disabled grid (or of one in a disabled container) takes no paste
        if (E->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(E)->button() != Qt::MiddleButton ||
            !static_cast<QWidget*>(Watched)->isEnabled() ||
            !QGuiApplication::clipboard()->supportsSelection())
            return false;
        FPaste();
        return true;
    }

private:
    std::function<void()> FPaste;
};

}  // namespace

QWidget* TInplaceEdit::CreateWidget()
{
    auto* e = static_cast<QLineEdit*>(TCustomEdit::CreateWidget());
    // A selection made while the editor is away (the grid's search ending as
    // the grid is left selects the whole text) is the one it comes back with.
    // The line edit's own deselect as it loses the focus selects nothing.
    QObject::connect(e, &QLineEdit::selectionChanged, [this, e] {
        if (FAway && e->hasSelectedText())
            KeepSelection();
    });
    // The field's menu pastes as Ctrl+V does, through KeyDown and Paste.
    RouteFieldMenuToKeys(e);
    // The flag makes PastedText read the selection rather than the clipboard while Paste runs. It
    // is reset on every path, including a throwing Paste, so a later Ctrl+V reads the clipboard
    // again.
    new TMiddlePaste(e, [this] {
        FPasteSelection = true;
        try {
            Paste();
        } catch (...) {
            FPasteSelection = false;
            throw;
        }
        FPasteSelection = false;
    });
    return e;
}

QString TInplaceEdit::PastedText() const
{
    // Which buffer is read depends only on FPasteSelection, which is set just around a
    // middle-button paste.
    return QGuiApplication::clipboard()->text(FPasteSelection ? QClipboard::Selection : QClipboard::Clipboard);
}

void TInplaceEdit::SetEditStyle(TEditStyle v)
{
    // The early return needs the button's existence to match the style as well. A repeated call
    // with an unchanged style still builds a missing button or removes a stray one.
    if (FEditStyle == v && (v == esSimple) == (FButton == nullptr))
        return;
    FEditStyle = v;
    if (v == esSimple) {
        // Deleting the button and then laying out gives the text its full width again, since
        // ButtonRect is zero wide for esSimple.
        delete FButton;
        FButton = nullptr;
        LayoutButton();
        return;
    }
    if (!FButton)
        FButton = new TInplaceEditButton(this, Widget());
    LayoutButton();
    FButton->show();
    FButton->update();
}

TRect TInplaceEdit::ButtonRect() const
{
    // Takes the right-hand strip of the editor. For example, an editor 100 wide with a button 17
    // wide gives a strip from 83 to 100; under esSimple the strip has no width.
    const int w = FEditStyle == esSimple ? 0 : ButtonWidth();
    return Rect(Width() - w, 0, Width(), Height());
}

void TInplaceEdit::LayoutButton()
{
    const TRect r = ButtonRect();
    // The text keeps the inset and stops where the button begins.
    const int inset = TextInset();
    // The right margin is the button width plus the inset, so text never runs under the button.
    // For example, an inset of 2 and a button of 17 give margins of 2 on the left and 19 on the
    // right.
    static_cast<QLineEdit*>(Widget())->setTextMargins(inset, 0, r.Width() + inset, 0);
    if (FButton)
        FButton->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void TInplaceEdit::InvalidateButton()
{
    if (FButton) {
        LayoutButton();
        FButton->update();
    }
}

void TInplaceEdit::PaintButton(TCanvas* ACanvas, const TRect& R, bool Pressed)
{
    // The states take precedence in this order: disabled, then pressed, then hot, then normal.
    const TThemedState st = !Enabled() ? tsDisabled : Pressed ? tsPressed : InplaceButtonHot(this) ? tsHot : tsNormal;
    if (FEditStyle != esEllipsis) {
        DrawThemedComboButton(ACanvas, R, st);
        return;
    }
    if (ThemeServicesEnabled()) {
        DrawThemedPushButton(ACanvas, R, st);
    } else {
        ACanvas->Brush()->SetStyle(bsSolid);
        ACanvas->Brush()->SetColor(clBtnFace);
        ACanvas->FillRect(R);
        TRect e = R;
        DrawEdge(ACanvas, e, Pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
    }
    // Three dots in the middle, one pixel lower and to the right when pressed.
    const int d = std::max(1, R.Width() / 8);
    const int x = (R.Left + R.Right - d) / 2 + (Pressed ? 1 : 0);
    const int y = (R.Top + R.Bottom - d) / 2 + (Pressed ? 1 : 0);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(Enabled() ? clBlack : clGrayText);
    for (int i = -1; i <= 1; ++i)
        ACanvas->FillRect(Rect(x + i * 2 * d, y, x + i * 2 * d + d, y + d));
}

void TInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    // The mask and the style are set before the text, so the text goes in under the cell's mask
    // and with the right button.
    const int c = FGrid->Col(), r = FGrid->Row();
    SetMaxLength(FGrid->GetEditLimit());
    EditMask = FGrid->GetEditMask(c, r);
    SetEditStyle(FGrid->GetEditStyle(c, r));
    SetText(FGrid->GetEditText(c, r));
    // Clearing Modified and recording the start text after SetText gives the grid's UpdateText a
    // baseline. Text that was only loaded is then never written back.
    Modified = false;
    FGrid->FEditorStartText = Text();
}

void TInplaceEdit::Move(const TRect& Loc)
{
    SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
    // The button's strip depends on the editor's new width and height, so it is laid out again
    // after every move.
    LayoutButton();
}

void TInplaceEdit::Hide()
{
    // Hiding a hidden editor does nothing. Otherwise an open list is closed without taking its
    // item, and any kept selection is forgotten.
    if (!FShown)
        return;
    CloseUp(false);
    FShown = false;
    FAway = false;
    FKeptAnchor = FKeptCaret = -1;
    SetVisible(false);
}

void TInplaceEdit::Show()
{
    FShown = true;
    SetVisible(true);
}

void TInplaceEdit::Change()
{
    TCustomEdit::Change();
    // Only a shown editor repaints its cell. Text loaded while the editor is hidden does not
    // trigger a repaint.
    if (FGrid && FShown)
        FGrid->InvalidateCell(FGrid->Col(), FGrid->Row());
}

void TInplaceEdit::Paste()
{
    // Both a read-only editor and a grid that refuses changes take no paste from any source.
    if (ReadOnly() || (FGrid && !FGrid->CanEditModify()))
        return;
    auto* e = static_cast<QLineEdit*>(Widget());
    if (FPasteSelection) {
        // Deselecting first makes the selection buffer go in at the caret instead of replacing the
        // selected text.
        e->deselect();
        e->insert(PastedText());
    } else {
        e->paste();
    }
    // Marks the text as changed, so the grid's UpdateText writes it to the cell even if it reads
    // the same.
    Modified = true;
}

void TInplaceEdit::CancelMode(TControl* Sender)
{
    // A cancel that the editor itself started keeps its list open; one from any other control
    // closes the list without taking its item.
    if (Sender != this)
        CloseUp(false);
    if (FButtonPressed) {
        FButtonPressed = false;
        InvalidateButton();
    }
}

void TInplaceEdit::KillFocus() { CloseUp(false); }

// Places a drop-down under the editor in screen coordinates. When no screen is known, a very large
// desktop is assumed, so no limit applies.
void TInplaceEdit::ShowPopup(TWinControl* List, int AWidth, int AHeight)
{
    QWidget* w = Widget();
    const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    int x = topLeft.x();
    int y = topLeft.y() + Height();
    // A list that would pass the bottom opens above the editor.
    if (y + AHeight > desk.bottom() + 1)
        y = topLeft.y() - AHeight;
    // Cut at the desktop's right edge; an editor starting near or past that
    // edge moves the list left instead, so it is never narrower than the
    // editor (or than it asked to be, when smaller) and never of no width.
    const int room = desk.right() + 1 - x;
    // Worked example, on a desktop 1920 wide: x = 1850 leaves room = 70, but 200 is asked and the
    // editor is 120 wide. The room is less than 120, so the width stays 200 and x moves to 1720.
    // With 150 of room instead, the list would be cut to 150 wide and stay at x.
    if (AWidth > room) {
        const int least = std::max(1, std::min(AWidth, Width()));
        if (room >= least)
            AWidth = room;
        else {
            AWidth = std::max(1, std::min(AWidth, desk.width()));
            x = std::max(desk.left(), desk.right() + 1 - AWidth);
        }
    }
    // Closing through this callback never takes the list's item.
    OwnDropDown(List->Widget(), w, [this] { CloseUp(false); });
    // The list is placed and sized before it is shown, so it never appears at a stale position.
    List->SetBounds(x, y, AWidth, AHeight);
    List->SetVisible(true);
    List->Widget()->show();
    if (FButton)
        FButton->update();
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (!FGrid) {
        TCustomEdit::KeyDown(Key, Shift);
        return;
    }
    // Ctrl+V and Shift+Insert go through Paste, so the cell's permission check applies to keyboard
    // pastes too.
    if ((Key == 'V' && Shift == ssCtrl) || (Key == VK_INSERT && Shift == ssShift)) {
        Paste();
        Key = 0;
        return;
    }
    const int len = Text().size();
    // A caret at the very start or end with nothing selected is what lets Left or Right leave the
    // editor for the next cell.
    const bool atStart = SelStart() == 0 && SelLength() == 0;
    const bool atEnd = SelStart() >= len && SelLength() == 0;
    bool toGrid = false;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_TAB:
        toGrid = true;
        break;
    case VK_LEFT:
        // Left also goes to the grid when the whole text is selected. For example, with "abc"
        // fully selected, Left moves to the previous cell instead of collapsing the selection.
        toGrid = atStart || SelLength() == len;
        break;
    case VK_RIGHT:
        toGrid = atEnd || SelLength() == len;
        break;
    case VK_HOME:
    case VK_END:
        // Home and End move within the text; only with Ctrl do they move the grid.
        toGrid = Shift & ssCtrl;
        break;
    case VK_INSERT:
    case VK_DELETE:
    case VK_BACK:
        // Insert, Delete and Backspace are swallowed when the cell may not change; other keys pass
        // on to the line edit.
        if (!FGrid->CanEditModify())
            Key = 0;
        break;
    default:
        break;
    }
    if (toGrid) {
        FGrid->EditorKeyDown(Key, Shift);
        // The key is cleared after the grid handles it, so the line edit does not act on it a
        // second time.
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

bool TInplaceEdit::WantsKey(Word Key, TShiftState Shift) const
{
    // Return, Escape and Tab are wanted only when the grid wants them; the other keys follow the
    // base edit's rule.
    if (FGrid && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_TAB))
        return FGrid->WantsKey(Key, Shift);
    return TCustomEdit::WantsKey(Key, Shift);
}

void TInplaceEdit::KeyPress(QChar& Key)
{
    if (FGrid && !Key.isNull()) {
        // A character the cell rejects, or any character when the cell may not change, is cleared
        // before the line edit sees it.
        if (!FGrid->CanEditAcceptKey(Key) || !FGrid->CanEditModify()) {
            Key = QChar();
            return;
        }
    }
    TCustomEdit::KeyPress(Key);
}

// An editor left shown (its grid holds the focus, or it is always shown)
// keeps its selection for its return, as an edit of the window system keeps
// it unfocused. The line edit drops it as it loses the focus.
void TInplaceEdit::DoEnter()
{
    TCustomEdit::DoEnter();
    FAway = false;
    auto* e = static_cast<QLineEdit*>(Widget());
    // The kept selection comes back only if the text has not changed since it was kept and the
    // selection was not empty. A negative length selects backwards, which puts the caret back
    // where it was.
    if (e && FKeptAnchor >= 0 && e->text() == FKeptText && FKeptAnchor != FKeptCaret)
        e->setSelection(FKeptAnchor, FKeptCaret - FKeptAnchor);
    FKeptAnchor = FKeptCaret = -1;
    FKeptText.clear();
}

void TInplaceEdit::KeepSelection()
{
    auto* e = static_cast<QLineEdit*>(Widget());
    FKeptCaret = e->cursorPosition();
    // The anchor is whichever end of the selection the caret is not at. For example, a selection
    // from 2 to 5 with the caret at 2 keeps the anchor at 5.
    FKeptAnchor = FKeptCaret == e->selectionStart() ? e->selectionEnd() : e->selectionStart();
    FKeptText = e->text();
}

void TInplaceEdit::DoExit()
{
    // The selection is kept before the base DoExit, because the line edit drops it as it loses the
    // focus.
    if (auto* e = static_cast<QLineEdit*>(Widget()); e && e->hasSelectedText())
        KeepSelection();
    FAway = true;
    TCustomEdit::DoExit();
    KillFocus();
    // The typed text goes to the cell whenever the editor is left. The editor then hides unless
    // the grid always shows it or the focus went to the grid itself.
    if (FGrid && FShown) {
        FGrid->UpdateText();
        if (!(FGrid->Options() & goAlwaysShowEditor) && !FGrid->Focused())
            FGrid->HideEditor();
    }
}

void TInplaceEdit::EditButtonClick()
{
    // A plain editor only passes the click on to the grid.
    if (FGrid)
        FGrid->EditButtonClick();
}

// ---- TPopupPickList ----------------------------------------------------------------------

TPopupPickList::TPopupPickList(TComponent* AOwner) : TCustomListBox(AOwner) { SetTabStop(false); }

QWidget* TPopupPickList::CreateWidget()
{
    QWidget* w = TCustomListBox::CreateWidget();
    // Over everything, without taking the focus from the editor.
    w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

void TPopupPickList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    // A right or middle release does the base work but picks nothing.
    if (Button != mbLeft)
        return;
    const int i = ItemAtPos({X, Y}, true);
    if (i >= 0)
        SetItemIndex(i);
    // A release away from every item still calls OnPick, with false, so the list closes without
    // taking an item.
    if (OnPick)
        OnPick(i >= 0);
}

// ---- TInplaceEditList --------------------------------------------------------------------

TInplaceEditList::TInplaceEditList(TComponent* AOwner) : TInplaceEdit(AOwner) {}

// The pick list is created with no owner, so the editor deletes it itself.
TInplaceEditList::~TInplaceEditList() { delete FPickList; }

TPopupPickList* TInplaceEditList::PickListBox()
{
    if (!FPickList) {
        FPickList = new TPopupPickList(nullptr);
        // The list closes taking its item only when the release was on an item.
        FPickList->OnPick = [this](bool OnItem) { CloseUp(OnItem); };
    }
    return FPickList;
}

void TInplaceEditList::DropDown()
{
    if (ListVisible())
        return;
    TWinControl* list = ActiveList();
    // A list set as active that is not the pick list is shown at its own height, without the
    // pick-list checks.
    if (list != FPickList) {
        ShowPopup(list, std::max(Width(), 80), list->Height());
        return;
    }
    // The pick list drops only under esPickList and when there are items; otherwise the call does
    // nothing.
    if (FEditStyle != esPickList || PickList.isEmpty())
        return;
    TPopupPickList* l = PickListBox();
    l->SetStyle(l->OnDrawItem ? lbOwnerDrawVariable : lbStandard);
    l->SetFont(*Font());
    l->SetItems(PickList);
    // Selects the item equal to the text, or none (-1) when the text matches no item.
    l->SetItemIndex(PickList.indexOf(Text()));
    // Worked example: DropDownRows 8 with 3 items gives 3 rows. At 16 pixels each that is 48, plus
    // 4 makes a popup 52 high. Owner-drawn variable rows each ask OnMeasureItem for their height.
    const int rows = std::min<int>(std::max(1, DropDownRows), PickList.size());
    int h = 0;
    for (int i = 0; i < rows; ++i) {
        int ih = l->ItemHeight();
        if (l->Style() == lbOwnerDrawVariable && l->OnMeasureItem)
            l->OnMeasureItem(l, i, ih);
        h += ih;
    }
    ShowPopup(l, std::max(Width(), 80), h + 4);
    // Setting the index again once the list has its final size scrolls that item into view.
    if (l->ItemIndex() >= 0)
        l->SetItemIndex(l->ItemIndex());  // scrolled into view at its final size
}

void TInplaceEditList::ListHidden()
{
    if (FButton)
        FButton->update();
    Invalidate();
}

void TInplaceEditList::CloseUp(bool Accept)
{
    // Closing a list that is not shown does nothing.
    if (!ListVisible())
        return;
    TWinControl* list = ActiveList();
    list->Widget()->hide();
    list->SetVisible(false);
    ListHidden();
    // Only the pick list hands an item to the editor; other lists just hide.
    if (list != FPickList)
        return;
    const int i = FPickList->ItemIndex();
    // The item is taken only when Accept is true, the index is within PickList, and the grid
    // allows the change. UpdateText then writes it to the cell at once.
    if (Accept && i >= 0 && i < PickList.size() && FGrid && FGrid->CanEditModify()) {
        SetText(PickList[i]);
        Modified = true;
        FGrid->UpdateText();
    }
}

bool TInplaceEditList::ListVisible() const
{
    // An active list set by the caller takes precedence over the pick list.
    TWinControl* list = FActiveList ? FActiveList : FPickList;
    return list && list->HandleAllocated() && list->Widget()->isVisible();
}

int TInplaceEditList::ListItemIndex() const { return FPickList ? FPickList->ItemIndex() : -1; }

void TInplaceEditList::SetListItemIndex(int i)
{
    if (FPickList)
        FPickList->SetItemIndex(i);
}

void TInplaceEditList::DblClick()
{
    // A double click opens the pick list when it is closed; otherwise it goes to the base editor.
    if (FEditStyle == esPickList && !ListVisible())
        DropDown();
    else
        TInplaceEdit::DblClick();
}

void TInplaceEditList::KeyDown(Word& Key, TShiftState Shift)
{
    if (ListVisible()) {
        // With the list open: Return and Alt+Down close it taking the item, and Escape and Alt+Up
        // close it without.
        if (Key == VK_RETURN || Key == VK_ESCAPE || (Key == VK_DOWN && (Shift & ssAlt)) || (Key == VK_UP && (Shift & ssAlt))) {
            CloseUp(Key == VK_RETURN || Key == VK_DOWN);
            Key = 0;
            return;
        }
        if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) {
            if (PickListActive()) {
                const int last = int(PickList.size()) - 1;
                // One page is DropDownRows - 1 items, and at least 1. For example, index 2 with 8
                // rows and PageDown gives 9, clamped to the last item. From no item (-1), Down
                // goes to item 0. With no items, the index is clamped to 0.
                const int page = std::max(1, DropDownRows - 1);
                int i = ListItemIndex();
                i = Key == VK_UP ? i - 1 : Key == VK_DOWN ? i + 1 : Key == VK_PRIOR ? i - page : i + page;
                SetListItemIndex(std::clamp(i, 0, std::max(0, last)));
            } else {
                ActiveList()->KeyDown(Key, Shift);
            }
            Key = 0;
            return;
        }
    } else if (((Key == VK_DOWN && (Shift & ssAlt)) || (Key == VK_F4 && Shift == 0))
               && (FEditStyle == esPickList || FEditStyle == esDataList)) {
        DropDown();
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TInplaceEditList::EditButtonClick()
{
    // List styles toggle their list and do nothing more. Other styles fire OnEditButtonClick and
    // then pass the click on to the grid.
    if (FEditStyle == esPickList || FEditStyle == esDataList) {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
        return;
    }
    if (OnEditButtonClick)
        OnEditButtonClick(this);
    TInplaceEdit::EditButtonClick();
}
