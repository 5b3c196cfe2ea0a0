/*
 * A list box that draws itself on a Qt widget. Item texts, per-item objects and selection flags
 * live in three parallel arrays kept in step by every edit; in the virtual styles, texts and
 * objects come from OnData, OnDataObject and OnDataFind instead. FTopIndex, FLeftOffset and
 * FColumns decide what shows, and ItemRect, ItemAtPos, VisibleItemCount and Paint share one walk
 * from FTopIndex down the client area. UpdateScrollBar creates the two bars on first use and keeps
 * their ranges in step, with FScrolling stopping the bars' signals from feeding back. Presses,
 * keys and typed characters end in UserSelect and MoveFocus, which raise OnChange and Click.
 */
#include "platform/ui/ListBoxes.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Themes.h"
#include "platform/database/Collation.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {

// the width of the frame a list with BorderStyle bsSingle draws round its items
constexpr int ListBorder = 1;
// Pixels each shown scroll bar takes from the item area, in ClientRect, UpdateScrollBar and
// UpdateColumnScrollBar alike.
constexpr int ScrollBarWidth = 17;

// The list's widget: a press moves the selection before the control's
// MouseDown runs (its own event filter is kept in front of the bridge's),
// after an automatic drag has begun as for any control.
// A list that is disabled, or inside a disabled container, takes no press,
// as the bridge drops every input of such a control.
class TListWidget : public TControlWidget {
public:
    explicit TListWidget(TCustomListBox* List) : TControlWidget(List, false), FList(List) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Acts only on presses and double clicks aimed at this widget while it is enabled; a
        // double click picks the item again but starts no drag.
        if (Watched == this && isEnabled() &&
            (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)) {
            auto* e = static_cast<QMouseEvent*>(Event);
            const QPoint p = e->position().toPoint();
            // Any button other than right or middle is taken as left.
            const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
            // an automatic drag begins before the press picks the item, so that
            // what the pick does (a question asked in OnClick) can end it first
            if (Event->type() == QEvent::MouseButtonPress) {
                const QPoint g = e->globalPosition().toPoint();
                FList->DragMousePress(b, {g.x(), g.y()});
            }
            FList->HandlePress(b, ShiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        }
        // Returning false lets the event go on to the bridge and the widget, so the control's
        // MouseDown still runs, after the selection has moved.
        return false;
    }

private:
    // The list each press is handed to.
    TCustomListBox* FList;
};

}  // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    // A new list is 121 by 97, window-coloured, framed and reachable with Tab.
    FWidth = 121;
    FHeight = 97;
    FColor = clWindow;
    FTabStop = true;
    FBorderStyle = bsSingle;
}

TCustomListBox::~TCustomListBox() = default;

QWidget* TCustomListBox::CreateWidget()
{
    auto* w = new TListWidget(this);
    // StrongFocus lets both Tab and a click give the list the keyboard focus.
    w->setFocusPolicy(Qt::StrongFocus);
    return w;
}

void TCustomListBox::FontChanged()
{
    // Zeroing the caches makes ItemHeight and TabStopPixels measure again with the new font on
    // their next call.
    FLineHeight = 0;
    FAverageCharWidth = 0;
    TCustomControl::FontChanged();
    // runs once the bridge is attached: put the list's own filter in front of it
    if (FWidget)
        FWidget->installEventFilter(FWidget);
    // Row heights depend on the font, so the bars' ranges are worked out again.
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::Resize()
{
    // The bars are fitted to the new size before the inherited Resize runs.
    UpdateScrollBar();
    TCustomControl::Resize();
}

// ---- items -------------------------------------------------------------------------------

void TCustomListBox::SetItems(const QStringList& Items)
{
    // Each text goes through AddItem, so a sorted list puts them in order and a virtual list takes
    // none of them.
    Clear();
    for (const QString& s : Items)
        AddItem(s);
}

void TCustomListBox::SetStrings(int Index, const QString& Value)
{
    // Out-of-range indices are ignored, and in a sorted list the changed item is not moved to a
    // new place.
    if (Index < 0 || Index >= Count())
        return;
    FItems[Index] = Value;
    ItemReplaced(Index);
    Invalidate();
}

void* TCustomListBox::Objects(int Index) const
{
    // A virtual list asks OnDataObject on every call and gives null when there is no handler; a
    // kept list gives null for an index out of range.
    if (IsVirtual()) {
        void* data = nullptr;
        if (OnDataObject)
            OnDataObject(const_cast<TCustomListBox*>(this), Index, data);
        return data;
    }
    return Index >= 0 && Index < Count() ? FObjects[size_t(Index)] : nullptr;
}

void TCustomListBox::SetObjects(int Index, void* Value)
{
    if (Index >= 0 && Index < Count())
        FObjects[size_t(Index)] = Value;
}

QString TCustomListBox::Strings(int Index) const
{
    // The range is checked before the virtual branch, so OnData only sees valid indices; with no
    // handler a virtual item reads as an empty string.
    if (Index < 0 || Index >= Count())
        return QString();
    if (IsVirtual()) {
        QString data;
        if (OnData)
            OnData(const_cast<TCustomListBox*>(this), Index, data);
        return data;
    }
    return FItems[Index];
}

int TCustomListBox::IndexOf(const QString& Item) const
{
    if (IsVirtual())
        return OnDataFind ? OnDataFind(const_cast<TCustomListBox*>(this), Item) : -1;
    // An exact, case-sensitive match, the first one found; a virtual list leaves the search to
    // OnDataFind and gives -1 without it.
    return int(FItems.indexOf(Item));
}

void TCustomListBox::SetCount(int Value)
{
    // Only a virtual list takes a count; a negative or unchanged count changes nothing.
    if (!IsVirtual() || Value < 0 || Value == Count())
        return;
    const int old = Count();
    // the texts stay with OnData; only the per-item state is kept here
    FItems.resize(Value);
    FObjects.resize(size_t(Value), nullptr);
    FSelected.resize(size_t(Value), false);
    // A current item past the new end is dropped to -1, and an anchor past it falls back to the
    // current item.
    if (FItemIndex >= Value)
        FItemIndex = -1;
    if (FAnchor >= Value)
        FAnchor = FItemIndex;
    ItemsCounted(old);
    // The top is clamped so that a shrunk list does not stay scrolled past its end.
    FTopIndex = std::min(FTopIndex, MaxTopIndex());
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::AddItem(const QString& Item, void* Object)
{
    if (IsVirtual())
        return -1;  // a virtual list's items come from OnData
    // In a sorted list SortedPlace chooses the place in FItems, otherwise the text goes last; the
    // index returned is where it landed.
    const int index = FSorted ? SortedPlace(FItems, Item) : Count();
    InsertItem(index, Item, Object);
    return index;
}

void TCustomListBox::InsertItem(int Index, const QString& Item, void* Object)
{
    if (IsVirtual())
        return;
    // An index out of range is clamped, so -5 inserts first and any index past the end appends.
    Index = std::clamp(Index, 0, Count());
    FItems.insert(Index, Item);
    FObjects.insert(FObjects.begin() + Index, Object);
    FSelected.insert(FSelected.begin() + Index, false);
    // The current item and the anchor stay on their items: with FItemIndex 3, inserting at 2 makes
    // it 4, while inserting at 5 leaves it 3.
    if (FItemIndex >= Index)
        ++FItemIndex;
    if (FAnchor >= Index)
        ++FAnchor;
    ItemInserted(Index);
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::DeleteItem(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.removeAt(Index);
    FObjects.erase(FObjects.begin() + Index);
    FSelected.erase(FSelected.begin() + Index);
    // Deleting the current item leaves none current; a current item after it moves up one.
    if (FItemIndex == Index)
        FItemIndex = -1;
    else if (FItemIndex > Index)
        --FItemIndex;
    // An anchor on the deleted item falls back to the current item, already adjusted above, so it
    // is -1 or a valid index.
    if (FAnchor == Index)
        FAnchor = FItemIndex;
    else if (FAnchor > Index)
        --FAnchor;
    ItemDeleted(Index);
    FTopIndex = std::min(FTopIndex, MaxTopIndex());
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::MoveItem(int CurIndex, int NewIndex)
{
    // Both indices must be valid and different; the three arrays are moved alike so each item
    // keeps its object and its selection flag.
    if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
        return;
    FItems.move(CurIndex, NewIndex);
    void* obj = FObjects[size_t(CurIndex)];
    FObjects.erase(FObjects.begin() + CurIndex);
    FObjects.insert(FObjects.begin() + NewIndex, obj);
    const bool sel = FSelected[size_t(CurIndex)];
    FSelected.erase(FSelected.begin() + CurIndex);
    FSelected.insert(FSelected.begin() + NewIndex, sel);
    // the current item travels with its highlight, so keys act on the row shown
    FItemIndex = IndexAfterMove(FItemIndex, CurIndex, NewIndex);
    FAnchor = IndexAfterMove(FAnchor, CurIndex, NewIndex);
    ItemMoved(CurIndex, NewIndex);
    Invalidate();
}

void TCustomListBox::Clear()
{
    FItems.clear();
    FObjects.clear();
    FSelected.clear();
    FItemIndex = -1;
    FAnchor = -1;
    FTopIndex = 0;
    // Called once everything is emptied and the top is back at the first item.
    ItemsCleared();
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Turning sorting off leaves the order as it stands, and a virtual list has no kept texts to
    // sort.
    if (!Value || IsVirtual())
        return;
    // Items are moved into order, not cleared and added again: a list that
    // keeps a record beside each item (a check list's state and images)
    // carries it along, and the selection stays on its item. Each item goes
    // after the equal ones before it, where adding it would put it.
    for (int i = 1; i < Count(); ++i) {
        // An insertion sort: at stops at the first earlier item that sorts after item i, and the
        // items before i are already in order. E.g. texts b, c, a: c stays, then a is placed
        // before b, giving a, b, c.
        int at = 0;
        while (at < i && CollateTexts(FItems[at], FItems[i], true) <= 0)
            ++at;
        if (at == i)
            continue;
        MoveItem(i, at);
    }
}

int TCustomListBox::IndexAfterMove(int Index, int CurIndex, int NewIndex)
{
    // Maps an index to where its item sits after moving CurIndex to NewIndex. E.g. moving 5 to 2:
    // index 5 becomes 2 and 2 to 4 become 3 to 5; moving 2 to 5: indices 3 to 5 become 2 to 4. The
    // value -1 stays -1.
    if (Index == CurIndex)
        return NewIndex;
    if (CurIndex > NewIndex && Index >= NewIndex && Index < CurIndex)
        return Index + 1;
    if (CurIndex < NewIndex && Index > CurIndex && Index <= NewIndex)
        return Index - 1;
    return Index;
}

// ---- selection -------------------------------------------------------------------------------

void TCustomListBox::SetItemIndex(int Value)
{
    // Values out of range become -1. The anchor follows, so a later Shift pick extends from here;
    // in single selection the flags are reset to this item alone.
    if (Value < -1 || Value >= Count())
        Value = -1;
    FItemIndex = Value;
    FAnchor = Value;
    if (!FMultiSelect) {
        std::fill(FSelected.begin(), FSelected.end(), false);
        if (Value >= 0)
            FSelected[size_t(Value)] = true;
    }
    if (Value >= 0)
        ScrollIntoView(Value);
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    // Applying the current item again makes a switch to single selection drop every other selected
    // item.
    FMultiSelect = Value;
    SetItemIndex(FItemIndex);
}

bool TCustomListBox::Selected(int Index) const
{
    return Index >= 0 && Index < Count() && FSelected[size_t(Index)];
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    if (Index < 0 || Index >= Count())
        return;
    // In single selection, selecting makes the item current; deselecting clears the current item
    // only when it is this one.
    if (!FMultiSelect) {
        SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
        return;
    }
    FSelected[size_t(Index)] = Value;
    Invalidate();
}

int TCustomListBox::SelCount() const
{
    // In single selection the current item is counted, not the flags.
    if (!FMultiSelect)
        return FItemIndex >= 0 ? 1 : 0;
    return int(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection()
{
    std::fill(FSelected.begin(), FSelected.end(), false);
    // In multiple selection the current item stays, so the focus keeps its place.
    if (!FMultiSelect)
        FItemIndex = -1;
    Invalidate();
}

void TCustomListBox::SelectAll()
{
    // Only a multiple selection can hold every item.
    if (!FMultiSelect)
        return;
    std::fill(FSelected.begin(), FSelected.end(), true);
    Invalidate();
}

void TCustomListBox::UserSelect(int Index, TShiftState Shift)
{
    // With ExtendedSelect, Shift selects the run from the anchor and keeps the anchor, Ctrl
    // toggles the item and moves the anchor, and a plain pick selects it alone; without
    // ExtendedSelect every pick toggles. MoveFocus then makes the item current.
    if (Index < 0 || Index >= Count())
        return;
    if (FMultiSelect) {
        if (ExtendedSelect && (Shift & ssShift) && FAnchor >= 0) {
            std::fill(FSelected.begin(), FSelected.end(), false);
            // Anchor 2 with Index 5 and anchor 5 with Index 2 both select items 2 to 5.
            for (int i = std::min(FAnchor, Index); i <= std::max(FAnchor, Index); ++i)
                FSelected[size_t(i)] = true;
        } else if (!ExtendedSelect || (Shift & ssCtrl)) {
            FSelected[size_t(Index)] = !FSelected[size_t(Index)];
            FAnchor = Index;
        } else {
            std::fill(FSelected.begin(), FSelected.end(), false);
            FSelected[size_t(Index)] = true;
            FAnchor = Index;
        }
    } else {
        std::fill(FSelected.begin(), FSelected.end(), false);
        FSelected[size_t(Index)] = true;
        FAnchor = Index;
    }
    MoveFocus(Index);
}

// ---- geometry -------------------------------------------------------------------------------

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (IsVirtual() != (Value == lbVirtual || Value == lbVirtualOwnerDraw))
        Clear();  // texts kept by the list and texts from OnData do not mix
    // Set only after the check above, which compares the old style with the new one.
    FStyle = Value;
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::ItemHeight() const
{
    // Owner-drawn styles take FItemHeight as set; the others measure the font once and keep it
    // until FontChanged. E.g. a text height of 13 gives 15.
    if (IsOwnerDrawn())
        return FItemHeight;
    if (FLineHeight == 0) {
        TCanvas measure;
        measure.Font()->Assign(FFont);
        // the line with a pixel of air above and below, as the light look's lists have
        FLineHeight = std::max(1, measure.TextHeight(QStringLiteral("Wg")) + 2);
    }
    return FLineHeight;
}

void TCustomListBox::SetItemHeight(int Value)
{
    // Zero and negative heights are ignored.
    if (Value <= 0)
        return;
    FItemHeight = Value;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

int TCustomListBox::ItemHeightOf(int Index) const
{
    // Only lbOwnerDrawVariable asks OnMeasureItem, starting from the plain height; any result
    // below 1 is raised to 1, so every item takes at least a pixel in the walks down the list.
    int h = ItemHeight();
    if (FStyle == lbOwnerDrawVariable)
        const_cast<TCustomListBox*>(this)->MeasureItem(Index, h);
    return std::max(1, h);
}

int TCustomListBox::FrameWidth() const
{
    return FBorderStyle == bsNone ? 0 : ListBorder;
}

TRect TCustomListBox::ClientRect() const
{
    // The inside of the frame less any shown bar, never negative in size. E.g. 121 by 97 with a
    // frame and the vertical bar: 1,1 to 103,96.
    const int frame = FrameWidth();
    TRect r = Rect(frame, frame, FWidth - frame, FHeight - frame);
    if (FScrollBar && !FScrollBar->isHidden())
        r.Right -= ScrollBarWidth;
    if (FHScrollBar && !FHScrollBar->isHidden())
        r.Bottom -= ScrollBarWidth;
    if (r.Right < r.Left)
        r.Right = r.Left;
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    return r;
}

int TCustomListBox::RowsPerColumn() const
{
    // Whole rows only, at least one: a client height of 94 with rows of 15 gives 6.
    return std::max(1, ClientRect().Height() / ItemHeight());
}

int TCustomListBox::ColumnWidth() const
{
    // The client width shared evenly among the columns; with FColumns 0 the whole width.
    return std::max(1, ClientRect().Width() / std::max(1, FColumns));
}

TRect TCustomListBox::ItemRect(int Index) const
{
    const TRect area = ClientRect();
    // Index may be Count(), the place after the last item, which gets the plain item height; an
    // item above the top gives an empty rectangle.
    if (Index < FTopIndex || Index >= Count() + 1)
        return TRect();
    if (FColumns > 0) {
        // down the first column shown, then on in the next
        const int rows = RowsPerColumn(), width = ColumnWidth(), h = ItemHeight();
        // E.g. 6 rows, FTopIndex 0, Index 14: column 2, row 2, so the item sits two widths across
        // and two rows down.
        const int left = area.Left + (Index - FTopIndex) / rows * width;
        if (left >= area.Right)
            return TRect();
        const int top = area.Top + (Index - FTopIndex) % rows * h;
        return Rect(left, top, left + width, top + h);
    }
    int y = area.Top;
    // Walks down from the top adding each height; an item starting at or below the bottom gets an
    // empty rectangle.
    for (int i = FTopIndex; i < Index; ++i) {
        y += ItemHeightOf(i);
        if (y >= area.Bottom)
            return TRect();
    }
    const int h = Index < Count() ? ItemHeightOf(Index) : ItemHeight();
    return Rect(area.Left, y, area.Right, y + h);
}

TRect TCustomListBox::DrawnItemRect(int Index) const
{
    const TRect r = ItemRect(Index);
    // Only rows in a single column follow the horizontal scroll.
    return FColumns > 0 || r.IsEmpty() ? r : ScrolledLine(r);
}

TRect TCustomListBox::ScrolledLine(const TRect& Line) const
{
    // scrolled lines start left of the area and are at least ScrollWidth wide
    const int left = Line.Left - FLeftOffset;
    return Rect(left, Line.Top, std::max(Line.Right, left + FScrollWidth), Line.Bottom);
}

int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    const TRect area = ClientRect();
    // Points outside the client area give -1. Below the last item, Existing chooses between -1 and
    // Count(), the place a new item would take.
    if (Pos.X < area.Left || Pos.X >= area.Right || Pos.Y < area.Top || Pos.Y >= area.Bottom)
        return -1;
    if (FColumns > 0) {
        // E.g. 6 rows of 15, columns 50 wide, FTopIndex 6 and a point 70,40 from the area's
        // corner: row 2, column 1, so index 6 + 6 + 2 = 14.
        const int rows = RowsPerColumn(), row = (Pos.Y - area.Top) / ItemHeight();
        if (row >= rows)
            return -1;  // below the last whole row
        const int index = FTopIndex + (Pos.X - area.Left) / ColumnWidth() * rows + row;
        return index < Count() ? index : Existing ? -1 : Count();
    }
    int y = area.Top;
    for (int i = FTopIndex; i < Count(); ++i) {
        const int h = ItemHeightOf(i);
        if (Pos.Y < y + h)
            return i;
        y += h;
    }
    return Existing ? -1 : Count();
}

int TCustomListBox::VisibleItemCount() const
{
    // With columns, every cell shown counts, whether an item fills it or not.
    if (FColumns > 0)
        return RowsPerColumn() * FColumns;
    const TRect area = ClientRect();
    // Counts the items that fit whole from the top; only when the walk reaches the last item is
    // the space left filled with rows of the plain height.
    int y = area.Top, n = 0;
    for (int i = FTopIndex; i < Count(); ++i) {
        y += ItemHeightOf(i);
        if (y > area.Bottom)
            break;
        ++n;
    }
    if (FTopIndex + n >= Count()) {
        // below the last item, count what would fit at the item height
        const int rest = area.Bottom - y;
        if (rest > 0)
            n += rest / ItemHeight();
    }
    return n;
}

int TCustomListBox::MaxTopIndex() const
{
    if (FColumns > 0) {
        // the last columns fill the list's width
        const int rows = RowsPerColumn(), columns = (Count() + rows - 1) / rows;
        return std::max(0, columns - FColumns) * rows;
    }
    const int height = ClientRect().Height();
    // Walks up from the last item while the heights still fit, giving the top that shows the end
    // of the list: 10 rows of 15 in 94 pixels give 6 that fit, so top 4. An empty list gives 0.
    int used = 0, top = Count();
    while (top > 0) {
        const int h = ItemHeightOf(top - 1);
        if (used + h > height)
            break;
        used += h;
        --top;
    }
    return std::max(0, std::min(top, Count() - 1));
}

void TCustomListBox::SetTopIndex(int Value)
{
    // Clamped to the scroll range, then in columns rounded down to the start of a column: with 6
    // rows, 14 becomes 12.
    Value = std::clamp(Value, 0, MaxTopIndex());
    if (FColumns > 0)
        Value = Value / RowsPerColumn() * RowsPerColumn();  // the column that holds it comes first
    if (Value == FTopIndex)
        return;
    FTopIndex = Value;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::ScrollIntoView(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    if (FColumns > 0) {
        // Scrolls only when the item's column lies off either side, bringing it in as the first or
        // the last column shown.
        const int rows = RowsPerColumn(), column = Index / rows, first = FTopIndex / rows;
        if (column < first)
            SetTopIndex(column * rows);
        else if (column >= first + FColumns)
            SetTopIndex((column - FColumns + 1) * rows);
        return;
    }
    // An item above the top becomes the top; otherwise the top moves down until the rows down to
    // the item fit, so it ends at the bottom, and an item taller than the area stays at the top.
    if (Index < FTopIndex) {
        SetTopIndex(Index);
        return;
    }
    const int height = ClientRect().Height();
    int used = 0;
    for (int i = FTopIndex; i <= Index; ++i)
        used += ItemHeightOf(i);
    int top = FTopIndex;
    while (used > height && top < Index) {
        used -= ItemHeightOf(top);
        ++top;
    }
    SetTopIndex(top);
}

void TCustomListBox::UpdateScrollBar()
{
    // Nothing is done before the widget exists, nor while a bar's own change is being applied.
    if (!FWidget || FScrolling)
        return;
    if (!FScrollBar) {
        FScrollBar = new QScrollBar(Qt::Vertical, FWidget);
        FScrollBar->setFocusPolicy(Qt::NoFocus);
        FScrollBar->hide();
        QObject::connect(FScrollBar, &QScrollBar::valueChanged, [this](int v) {
            // While UpdateScrollBar sets a bar's range and value FScrolling is true, so the
            // signals that raises change nothing here.
            if (FScrolling)
                return;
            FScrolling = true;
            FTopIndex = std::clamp(v, 0, std::max(0, Count() - 1));
            FScrolling = false;
            Invalidate();
        });
    }
    if (!FHScrollBar) {
        FHScrollBar = new QScrollBar(Qt::Horizontal, FWidget);
        FHScrollBar->setFocusPolicy(Qt::NoFocus);
        FHScrollBar->hide();
        QObject::connect(FHScrollBar, &QScrollBar::valueChanged, [this](int v) {
            if (FScrolling)
                return;
            // With columns the horizontal bar counts columns, so its value becomes the first item
            // of that column; otherwise it is a pixel offset.
            if (FColumns > 0)
                FTopIndex = std::clamp(v * RowsPerColumn(), 0, MaxTopIndex());
            else
                FLeftOffset = std::clamp(v, 0, MaxLeftOffset());
            Invalidate();
        });
    }
    // The frame the bars were placed for is kept, for Paint to compare against.
    FBarsFrameWidth = FrameWidth();
    if (FColumns > 0) {
        UpdateColumnScrollBar();
        return;
    }
    // each bar shows when the items do not fit without it; the one takes room from the other
    int total = 0;
    // The sum stops once it passes the list's height, as only whether the items fit matters, so a
    // long list is not measured to its end.
    for (int i = 0; i < Count() && total <= FHeight; ++i)
        total += ItemHeightOf(i);
    const int frame = FBarsFrameWidth;
    const int innerWidth = FWidth - 2 * frame, innerHeight = FHeight - 2 * frame;
    bool need = total > innerHeight;
    bool needH = FScrollWidth > 0 && FScrollWidth > innerWidth - (need ? ScrollBarWidth : 0);
    // E.g. inner 119 by 95, items totalling 90 and ScrollWidth 130: the horizontal bar is needed,
    // which leaves 78 pixels of height, so the vertical bar is needed too.
    if (needH && !need)
        need = total > innerHeight - ScrollBarWidth;
    if (need && !needH)
        needH = FScrollWidth > 0 && FScrollWidth > innerWidth - ScrollBarWidth;
    FScrollBar->setVisible(need);
    FHScrollBar->setVisible(needH);
    FScrollBar->setGeometry(FWidth - frame - ScrollBarWidth, frame, ScrollBarWidth,
                            std::max(0, innerHeight - (needH ? ScrollBarWidth : 0)));
    FHScrollBar->setGeometry(frame, FHeight - frame - ScrollBarWidth,
                             std::max(0, innerWidth - (need ? ScrollBarWidth : 0)), ScrollBarWidth);
    // Held over the range and value changes, which can themselves raise valueChanged.
    FScrolling = true;
    // With no vertical bar the range is 0 and the top goes back to the first item.
    const int maxTop = need ? MaxTopIndex() : 0;
    FScrollBar->setRange(0, maxTop);
    FScrollBar->setPageStep(std::max(1, VisibleItemCount()));
    FScrollBar->setSingleStep(1);
    if (FTopIndex > maxTop)
        FTopIndex = maxTop;
    FScrollBar->setValue(FTopIndex);
    const int maxLeft = MaxLeftOffset();
    FLeftOffset = std::min(FLeftOffset, maxLeft);
    FHScrollBar->setRange(0, maxLeft);
    FHScrollBar->setPageStep(std::max(1, ClientRect().Width()));
    // An arrow click on the horizontal bar moves a line height, the same step as Left and Right in
    // KeyDown.
    FHScrollBar->setSingleStep(std::max(1, ItemHeight()));
    FHScrollBar->setValue(FLeftOffset);
    FScrolling = false;
}

void TCustomListBox::SetColumns(int Value)
{
    if (FColumns == Value)
        return;
    // A negative count becomes 0, the single-column layout; the top returns to the first item,
    // since the old top may not start a column.
    FColumns = std::max(0, Value);
    FTopIndex = 0;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetIntegralHeight(bool Value)
{
    if (FIntegralHeight == Value)
        return;
    FIntegralHeight = Value;
    // Applies the current bounds again so SetBounds can trim the height to whole items.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // the window system's list cuts its height down to whole items
    if (FIntegralHeight && FStyle != lbOwnerDrawVariable) {
        const int item = ItemHeight();
        const int frame = FrameWidth();
        // E.g. height 97, frame 1, rows of 15: 6 whole rows, so the height becomes 92; a height
        // too small for one row is kept as asked.
        const int whole = (AHeight - 2 * frame) / item;
        if (whole > 0)
            AHeight = whole * item + 2 * frame;
    }
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomListBox::UpdateColumnScrollBar()
{
    // the columns scroll sideways, a column at a time
    const int frame = FrameWidth();
    const int innerWidth = FWidth - 2 * frame, innerHeight = FHeight - 2 * frame;
    FScrollBar->hide();
    // Whether the bar is needed is judged on the full inner height, but the rows below are counted
    // after the bar has been shown, so they allow for it.
    const int perColumn = std::max(1, innerHeight / ItemHeight());
    const bool need = Count() > perColumn * FColumns;
    FHScrollBar->setVisible(need);
    FHScrollBar->setGeometry(frame, FHeight - frame - ScrollBarWidth, std::max(0, innerWidth), ScrollBarWidth);
    FScrolling = true;
    const int rows = RowsPerColumn();
    const int maxTop = MaxTopIndex();
    FTopIndex = std::min(FTopIndex, maxTop) / rows * rows;
    // Pixel scrolling sideways is not used with columns.
    FLeftOffset = 0;
    // The bar's value is a column number: with 6 rows, top item 12 is column 2.
    FHScrollBar->setRange(0, maxTop / rows);
    FHScrollBar->setPageStep(std::max(1, FColumns));
    FHScrollBar->setSingleStep(1);
    FHScrollBar->setValue(FTopIndex / rows);
    FScrolling = false;
}

int TCustomListBox::MaxLeftOffset() const
{
    if (FColumns > 0)
        return 0;
    // How far lines wider than the client area can scroll: ScrollWidth 200 in a client 102 wide
    // gives 98.
    return std::max(0, FScrollWidth - ClientRect().Width());
}

void TCustomListBox::SetScrollWidth(int Value)
{
    FScrollWidth = std::max(0, Value);
    UpdateScrollBar();
    // Clamped here as well, since UpdateScrollBar does nothing before the widget exists.
    FLeftOffset = std::min(FLeftOffset, MaxLeftOffset());
    Invalidate();
}

void TCustomListBox::SetLeftOffset(int Value)
{
    Value = std::clamp(Value, 0, MaxLeftOffset());
    if (Value == FLeftOffset)
        return;
    FLeftOffset = Value;
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::TabStopPixels() const
{
    // TabWidth counts quarters of the average character width; 0 or less means no tab stops.
    if (TabWidth <= 0)
        return 0;
    if (FAverageCharWidth == 0) {
        TCanvas measure;
        measure.Font()->Assign(FFont);
        // the average character width as the window system takes it: the mean of the alphabet
        static const QString Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The width over 26 is halved with rounding: an alphabet 312 pixels wide gives (12 + 1) /
        // 2 = 6, and TabWidth 32 then gives 48 pixels.
        FAverageCharWidth = std::max(1, (measure.TextWidth(Alphabet) / 26 + 1) / 2);
    }
    return std::max(1, TabWidth * FAverageCharWidth / 4);
}

// ---- painting -------------------------------------------------------------------------------

TOwnerDrawState TCustomListBox::ItemState(int Index) const
{
    TOwnerDrawState s = 0;
    if (Selected(Index))
        s |= odSelected;
    if (!FEnabled)
        s |= odDisabled;
    // Focus is shown only on the current item and only while the widget holds the keyboard focus.
    if (Index == FItemIndex && FWidget && FWidget->hasFocus())
        s |= odFocused;
    return s;
}

void TCustomListBox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    TCanvas* c = Canvas();
    // With a handler an owner-drawn style draws everything itself; otherwise the brush Paint chose
    // fills the item and the text goes 2 pixels in, centred in height, with ampersands shown as
    // they are.
    if (IsOwnerDrawn() && OnDrawItem) {
        OnDrawItem(this, Index, R, State);
        return;
    }
    c->FillRect(R);
    const QString text = Strings(Index);
    const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const int tab = TabStopPixels();
    TRect t = R;
    t.Left += 2;
    if (tab <= 0 || !text.contains(QLatin1Char('\t'))) {
        c->DrawText(text, t, flags);
        return;
    }
    // columns at the list's own tab stops, measured from the text's start
    const int origin = t.Left;
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
        TRect p = t;
        c->DrawText(pieces[i], p, flags);
        if (i + 1 < pieces.size()) {
            // E.g. stops of 48: a piece ending at 30 sends the next to 48, and one ending exactly
            // at 48 sends it to 96.
            const int end = t.Left + c->TextWidth(pieces[i]);
            t.Left = origin + ((end - origin) / tab + 1) * tab;
        }
    }
}

void TCustomListBox::Paint()
{
    // a BorderStyle set since the bars were placed gives them another place
    if (FScrollBar && FBarsFrameWidth != FrameWidth())
        UpdateScrollBar();
    TCanvas* c = Canvas();
    const TRect area = ClientRect();
    // The whole control is filled first, frame included; the items are then clipped to the client
    // area, so cut rows and wide lines stop at the frame and bars.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FColor);
    c->FillRect(Rect(0, 0, FWidth, FHeight));
    const int saved = c->SaveDC();
    c->IntersectClipRect(area);
    int y = area.Top;
    // In a single column each row goes below the last and follows the horizontal scroll; with
    // columns ItemRect places it, and the first item past the last shown column ends the loop.
    for (int i = FTopIndex; i < Count() && y < area.Bottom; ++i) {
        const int h = ItemHeightOf(i);
        TRect r = ScrolledLine(Rect(area.Left, y, area.Right, y + h));
        if (FColumns > 0) {
            r = ItemRect(i);
            if (r.IsEmpty())
                break;
        }
        const TOwnerDrawState state = ItemState(i);
        c->Font()->Assign(FFont);
        c->Brush()->SetStyle(bsSolid);
        // A disabled list draws selected items without the highlight, in grey like the rest.
        if ((state & odSelected) && FEnabled) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
        } else {
            c->Brush()->SetColor(FColor);
            if (!FEnabled)
                c->Font()->SetColor(clGrayText);
        }
        DrawItem(i, r, state);
        if ((state & odFocused) && FocusRectShown()) {
            c->Brush()->SetColor(FColor);
            c->Font()->SetColor(clWindowText);
            c->DrawFocusRect(FocusRectOf(r));
        }
        if (FColumns == 0)
            y += h;
    }
    c->RestoreDC(saved);
    // With no border nothing more is drawn; Ctl3D lists get the themed edit border, drawn as
    // focused and enabled as the list is, others a plain frame.
    if (FBorderStyle == bsNone)
        return;
    if (Ctl3D()) {
        DrawThemedEditBorder(c, Rect(0, 0, FWidth, FHeight), FWidget && FWidget->hasFocus(), FEnabled);
    } else {
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(Rect(0, 0, FWidth, FHeight));
    }
}

// ---- input -------------------------------------------------------------------------------

void TCustomListBox::HandlePress(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press focuses the list first, even off the items; only left and right buttons pick, and a
    // press below the last item picks nothing.
    if (!FEnabled)
        return;
    if (CanFocus() && !Focused())
        SetFocus();
    if (Button != mbLeft && Button != mbRight)
        return;
    const int index = ItemAtPos({X, Y}, true);
    if (index < 0)
        return;
    // a right press keeps a multiple selection
    if (Button == mbRight && Selected(index))
        return;
    // A right press on an unselected item selects it as a left press would, with the same
    // modifiers.
    UserSelect(index, Shift);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // dragging with the left button held moves a single selection along
    if (!(Shift & ssLeft) || FMultiSelect || !FEnabled)
        return;
    const int index = ItemAtPos({X, Y}, true);
    // Nothing is done over the current item, so OnChange and Click are not raised again on every
    // move.
    if (index >= 0 && index != FItemIndex)
        UserSelect(index, 0);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if ((Key == VK_LEFT || Key == VK_RIGHT) && FColumns > 0 && Count() > 0) {
        // to the item beside in the next or previous column
        const int rows = RowsPerColumn();
        // E.g. 6 rows: from item 14 Left gives 8 and Right 20, clamped to the last item; from item
        // 3 Left stays on 3; with no current item both give 0. Ctrl is dropped so the pick does
        // not toggle.
        const int next = Key == VK_LEFT ? (FItemIndex >= rows ? FItemIndex - rows : std::max(0, FItemIndex))
                                        : std::min(Count() - 1, std::max(0, FItemIndex) + (FItemIndex < 0 ? 0 : rows));
        Key = 0;
        if (next != FItemIndex)
            UserSelect(next, Shift & ~ssCtrl);
        return;
    }
    // Without columns Left and Right scroll lines sideways by a line height, only when lines are
    // wider than the area.
    if ((Key == VK_LEFT || Key == VK_RIGHT) && MaxLeftOffset() > 0) {
        const int step = std::max(1, ItemHeight());
        SetLeftOffset(FLeftOffset + (Key == VK_LEFT ? -step : step));
        Key = 0;
        return;
    }
    if (Count() == 0)
        return;
    int next = -1;
    // A page is one row less than those shown, so the last row of one page is the first of the
    // next.
    const int page = std::max(1, VisibleItemCount() - 1);
    switch (Key) {
    case VK_UP:
        // With no current item Up and Down both give 0.
        next = std::max(0, FItemIndex - 1);
        break;
    case VK_DOWN:
        next = std::min(Count() - 1, FItemIndex + 1);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = Count() - 1;
        break;
    case VK_PRIOR:
        next = std::max(0, FItemIndex - page);
        break;
    case VK_NEXT:
        next = std::min(Count() - 1, std::max(0, FItemIndex) + page);
        break;
    case VK_SPACE:
        // the item with the focus is ticked or unticked by itself
        if (FMultiSelect && FItemIndex >= 0 && (!ExtendedSelect || (Shift & ssCtrl))) {
            UserSelect(FItemIndex, ssCtrl);
            Key = 0;
        }
        return;
    default:
        return;
    }
    // Every navigation key is taken, even when the item does not change. The pick, with Ctrl
    // dropped, is skipped only when the key lands on the current item and that item is already the
    // only one selected, as Up on the first item does.
    Key = 0;
    // In a multiple selection the keys may move only the focus, so that
    // items far apart can be chosen: always without extended selection,
    // with Ctrl held in it.
    if (FMultiSelect && (!ExtendedSelect || ((Shift & ssCtrl) && !(Shift & ssShift))))
        MoveFocus(next);
    else if (next != FItemIndex || !Selected(next) || (FMultiSelect && SelCount() > 1))
        UserSelect(next, Shift & ~ssCtrl);
}

// Makes Index current without touching the selection flags, scrolls to it and repaints; OnChange
// fires only when the current item changed, while Click fires on every call.
void TCustomListBox::MoveFocus(int Index)
{
    const int old = FItemIndex;
    FItemIndex = Index;
    ScrollIntoView(Index);
    Invalidate();
    if (old != FItemIndex && OnChange)
        OnChange(this);
    Click();
}

void TCustomListBox::KeyPress(QChar& Key)
{
    TCustomControl::KeyPress(Key);
    // Control characters and space are left alone; any other key is used up once the search has
    // run, found or not.
    if (Key.isNull() || Key <= QLatin1Char(' ') || Count() == 0)
        return;
    // the search wraps round after the last item
    for (int step = 1; step <= Count(); ++step) {
        // The search starts after the current item, or at 0 with none: with 5 items and item 3
        // current it tries 4, 0, 1, 2, then 3 itself, matching the first character without regard
        // to case.
        const int i = (std::max(FItemIndex, -1) + step) % Count();
        if (Strings(i).startsWith(Key, Qt::CaseInsensitive)) {
            UserSelect(i, 0);
            break;
        }
    }
    Key = QChar();
}

bool TCustomListBox::WantsKey(Word Key, TShiftState) const
{
    // The keys the list answers to in KeyDown; Left and Right only when it scrolls sideways or has
    // columns, and Space is not among them.
    if ((Key == VK_LEFT || Key == VK_RIGHT) && (MaxLeftOffset() > 0 || FColumns > 0))
        return true;
    return Key == VK_UP || Key == VK_DOWN || Key == VK_HOME || Key == VK_END || Key == VK_PRIOR || Key == VK_NEXT;
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // Unless the inherited handler took the wheel, the wheel is always reported as handled.
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // A notch of 120 scrolls one column of rows, or 3 rows in a single column; with integer
    // division, a turn under 40 (under 120 with columns) scrolls nothing.
    if (FColumns > 0)  // a column a notch
        SetTopIndex(FTopIndex - WheelDelta / 120 * RowsPerColumn());
    else
        SetTopIndex(FTopIndex - WheelDelta / 40);
    return true;
}
