/*
 * Lays out, paints and drives a table of cells. Column widths and row heights sit in two vectors.
 * Leading fixed rows and columns always show, and the rest scroll from FTopLeft. Every position is
 * found by summing sizes plus grid lines from the fixed band, then from the top-left, and is
 * mirrored across the cell area for right-to-left layout. The current cell and the anchor span the
 * selection. Scroll bars are child widgets fed from the same sums, guarded against their own echo.
 * The cell editor is created on first use and placed over the current cell. UpdateText carries its
 * text back through SetEditText before a move, a scroll or leaving. TCustomDrawGrid passes the
 * hooks on to events, and TStringGrid keeps its text in a map keyed by cell.
 */
#include "platform/ui/Grids.h"

#include "platform/ui/CancelMode.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Themes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace {

// A grid with right-to-left alignment lays its columns out from the right
// edge of its cell area: positions worked out left to right are reflected
// across the area (a rectangle by its edges, a point by its pixel).
TRect MirroredIn(const TRect& Area, const TRect& R)
{
    // Worked example: in an area from 0 to 200, a rectangle from 10 to 50 becomes one from 150 to
    // 190.
    return TRect(Area.Left + Area.Right - R.Right, R.Top, Area.Left + Area.Right - R.Left, R.Bottom);
}

int MirroredXIn(const TRect& Area, int X)
{
    // Pixels are reflected with Right taken as exclusive. For example, in an area from 0 to 200,
    // pixel 0 maps to 199.
    return Area.Left + Area.Right - 1 - X;
}
// The distance in pixels on either side of a column's edge within which a press starts sizing that
// column.
constexpr int SizingMargin = 3;
// The width or height of each scroll bar, taken off the cell area whenever that bar shows.
constexpr int ScrollBarExtent = 16;
}  // namespace

// ---- TCustomGrid: geometry ---------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    // A new grid has 5 columns and 5 rows at the default sizes, and lines on every kind of cell.
    FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    FColWidths.assign(5, FDefaultColWidth);
    FRowHeights.assign(5, FDefaultRowHeight);
    FColor = clWindow;
    FParentColor = false;
    SetTabStop(true);
    FWidth = 320;
    FHeight = 120;
}

TCustomGrid::~TCustomGrid() = default;

namespace {

// A grid's own bar, whose repeating press can be stopped when taking the
// editor's text for the move fails.
class TGridScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    // Stops an auto-repeating press, so a held press on the bar does not retry a move that failed.
    void StopRepeat() { setRepeatAction(SliderNoAction); }
};

}  // namespace

QWidget* TCustomGrid::CreateWidget()
{
    auto* w = new TControlWidget(this, false);
    // The grid takes the focus itself; its scroll bars never do.
    w->setFocusPolicy(Qt::StrongFocus);
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    FVScroll = new TGridScrollBar(Qt::Vertical, w);
    FHScroll = new TGridScrollBar(Qt::Horizontal, w);
    FVScroll->setFocusPolicy(Qt::NoFocus);
    FHScroll->setFocusPolicy(Qt::NoFocus);
    QObject::connect(FVScroll, &QScrollBar::valueChanged, [this](int v) { OnVScroll(v); });
    QObject::connect(FHScroll, &QScrollBar::valueChanged, [this](int v) { OnHScroll(v); });
    // A bar's action arrives after its slider has moved but before its value changes.
    // BeforeScrollBarMove can therefore still put the slider back.
    QObject::connect(FVScroll, &QScrollBar::actionTriggered, [this](int) { BeforeScrollBarMove(FVScroll); });
    QObject::connect(FHScroll, &QScrollBar::actionTriggered, [this](int) { BeforeScrollBarMove(FHScroll); });
    return w;
}

int TCustomGrid::LineWidthH() const
{
    // One line width serves both fixed and body lines; it is zero only when neither vertical-line
    // option is set.
    return (FOptions & (goVertLine | goFixedVertLine)) ? FGridLineWidth : 0;
}

int TCustomGrid::LineWidthV() const
{
    return (FOptions & (goHorzLine | goFixedHorzLine)) ? FGridLineWidth : 0;
}

// The count is at least 1 and is rounded up to it.
void TCustomGrid::SetColCount(int v)
{
    v = std::max(v, 1);
    if (v == ColCount())
        return;
    const int oldCols = ColCount(), oldRows = RowCount();
    // Added columns get the default width; removed ones lose their widths.
    FColWidths.resize(size_t(v), FDefaultColWidth);
    // The fixed count is brought down first, so the clamps below always have a low bound no
    // greater than their high one.
    FFixedCols = std::min(FFixedCols, v - 1 < 0 ? 0 : std::max(0, v - 1));
    FCurrent.X = std::clamp(FCurrent.X, FFixedCols, v - 1);
    FAnchor.X = std::clamp(FAnchor.X, FFixedCols, v - 1);
    ClampTopLeft();
    SizeChanged(oldCols, oldRows);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetRowCount(int v)
{
    v = std::max(v, 1);
    if (v == RowCount())
        return;
    const int oldCols = ColCount(), oldRows = RowCount();
    FRowHeights.resize(size_t(v), FDefaultRowHeight);
    FFixedRows = std::min(FFixedRows, std::max(0, v - 1));
    FCurrent.Y = std::clamp(FCurrent.Y, FFixedRows, v - 1);
    FAnchor.Y = std::clamp(FAnchor.Y, FFixedRows, v - 1);
    ClampTopLeft();
    SizeChanged(oldCols, oldRows);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int v)
{
    // At least one column always scrolls. For example, with 5 columns the fixed count is at most
    // 4.
    v = std::clamp(v, 0, std::max(0, ColCount() - 1));
    FFixedCols = v;
    FCurrent.X = std::max(FCurrent.X, v);
    FAnchor.X = std::max(FAnchor.X, v);
    FTopLeft.X = std::max(FTopLeft.X, v);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int v)
{
    v = std::clamp(v, 0, std::max(0, RowCount() - 1));
    FFixedRows = v;
    FCurrent.Y = std::max(FCurrent.Y, v);
    FAnchor.Y = std::max(FAnchor.Y, v);
    FTopLeft.Y = std::max(FTopLeft.Y, v);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int v)
{
    FDefaultColWidth = v;
    // Every column is reset, including ones sized by hand.
    std::fill(FColWidths.begin(), FColWidths.end(), v);
    ColWidthsChanged();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int v)
{
    FDefaultRowHeight = v;
    std::fill(FRowHeights.begin(), FRowHeights.end(), v);
    RowHeightsChanged();
    Invalidate();
}

void TCustomGrid::SetColWidths(int i, int w)
{
    // Out-of-range indexes and unchanged widths are ignored, so neither one triggers a relayout.
    if (i < 0 || i >= ColCount() || FColWidths[size_t(i)] == w)
        return;
    FColWidths[size_t(i)] = w;
    ColWidthsChanged();
    Invalidate();
}

void TCustomGrid::SetRowHeights(int i, int h)
{
    if (i < 0 || i >= RowCount() || FRowHeights[size_t(i)] == h)
        return;
    FRowHeights[size_t(i)] = h;
    RowHeightsChanged();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int v)
{
    FGridLineWidth = std::max(0, v);
    Invalidate();
}

void TCustomGrid::SetTopRow(int v)
{
    // ClampTopLeft may then move the row back up, so that no empty space shows below the last row.
    v = std::clamp(v, FFixedRows, std::max(FFixedRows, RowCount() - 1));
    if (v == FTopLeft.Y)
        return;
    FTopLeft.Y = v;
    ClampTopLeft();
    // Runs only when the requested row differs from the old top row.
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int v)
{
    v = std::clamp(v, FFixedCols, std::max(FFixedCols, ColCount() - 1));
    if (v == FTopLeft.X)
        return;
    FTopLeft.X = v;
    ClampTopLeft();
    TopLeftChanged();
}

void TCustomGrid::SetCol(int v) { MoveColRow(v, FCurrent.Y, true, true); }
void TCustomGrid::SetRow(int v) { MoveColRow(FCurrent.X, v, true, true); }

TGridRect TCustomGrid::Selection() const
{
    // The selection is normalized whatever the drag direction. For example, anchor (3,5) and
    // current (1,2) give columns 1..3 and rows 2..5.
    TGridRect r;
    r.Left = std::min(FAnchor.X, FCurrent.X);
    r.Right = std::max(FAnchor.X, FCurrent.X);
    r.Top = std::min(FAnchor.Y, FCurrent.Y);
    r.Bottom = std::max(FAnchor.Y, FCurrent.Y);
    // Row select always spans every scrolling column.
    if (FOptions & goRowSelect) {
        r.Left = FFixedCols;
        r.Right = ColCount() - 1;
    }
    return r;
}

int TCustomGrid::VisibleRowCount() const
{
    const TRect area = GridClientRect();
    int y = area.Top;
    for (int r = 0; r < FFixedRows; ++r)
        y += FRowHeights[size_t(r)] + LineWidthV();
    int n = 0;
    for (int r = FTopLeft.Y; r < RowCount(); ++r) {
        y += FRowHeights[size_t(r)] + LineWidthV();
        // A row counts when its bottom, less the line that follows it, is within the area. Worked
        // example: an area 100 high with rows of 24 plus a 1-pixel line counts 4 rows (y reaches
        // 100 ≤ 101); the fifth, at 125, stops the count.
        if (y > area.Bottom + LineWidthV())
            break;
        ++n;
    }
    return n;
}

int TCustomGrid::VisibleColCount() const
{
    const TRect area = GridClientRect();
    int x = area.Left;
    for (int c = 0; c < FFixedCols; ++c)
        x += FColWidths[size_t(c)] + LineWidthH();
    int n = 0;
    for (int c = FTopLeft.X; c < ColCount(); ++c) {
        x += FColWidths[size_t(c)] + LineWidthH();
        if (x > area.Right + LineWidthH())
            break;
        ++n;
    }
    return n;
}

void TCustomGrid::SetOptions(TGridOptions v)
{
    if (FOptions == v)
        return;
    FOptions = v;
    if (!(v & goEditing))
        HideEditor();
    else if (v & goAlwaysShowEditor)
        ShowEditor();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor v)
{
    FFixedColor = v;
    Invalidate();
}

void TCustomGrid::SetDrawingStyle(grids::TGridDrawingStyle v)
{
    FDrawingStyle = v;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v)
{
    FScrollBars = v;
    UpdateScrollBars();
    Invalidate();
}

int TCustomGrid::ScrollBarSize()
{
    return ScrollBarExtent;
}

TRect TCustomGrid::GridClientRect() const
{
    TRect r = Rect(0, 0, Width(), Height());
    // Visibility is judged against the parent, so the answer already holds before the grid itself
    // is shown.
    if (FVScroll && FVScroll->isVisibleTo(FVScroll->parentWidget()))
        r.Right -= ScrollBarExtent;
    if (FHScroll && FHScroll->isVisibleTo(FHScroll->parentWidget()))
        r.Bottom -= ScrollBarExtent;
    return r;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    // Off-grid cells, scrolled-away cells and cells starting past the right or bottom edge all
    // give an empty rectangle.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return TRect();
    if (ACol >= FFixedCols && ACol < FTopLeft.X)
        return TRect();
    if (ARow >= FFixedRows && ARow < FTopLeft.Y)
        return TRect();
    const TRect area = GridClientRect();
    int x = area.Left;
    for (int c = 0; c < std::min(ACol, FFixedCols); ++c)
        x += FColWidths[size_t(c)] + LineWidthH();
    if (ACol >= FFixedCols)
        for (int c = FTopLeft.X; c < ACol; ++c)
            x += FColWidths[size_t(c)] + LineWidthH();
    int y = area.Top;
    for (int r = 0; r < std::min(ARow, FFixedRows); ++r)
        y += FRowHeights[size_t(r)] + LineWidthV();
    if (ARow >= FFixedRows)
        for (int r = FTopLeft.Y; r < ARow; ++r)
            y += FRowHeights[size_t(r)] + LineWidthV();
    if (x >= area.Right || y >= area.Bottom)
        return TRect();
    // A partly visible cell keeps its full size; painting clips it to the area.
    const TRect r = Rect(x, y, x + FColWidths[size_t(ACol)], y + FRowHeights[size_t(ARow)]);
    return UseRightToLeftAlignment() ? MirroredIn(area, r) : r;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const
{
    TGridCoord c{-1, -1};
    const TRect area = GridClientRect();
    if (!area.Contains({X, Y}))
        return c;
    // The pointer is mirrored into left-to-right coordinates before the sums are walked.
    if (UseRightToLeftAlignment())
        X = MirroredXIn(area, X);
    int x = area.Left;
    for (int i = 0; i < ColCount(); ++i) {
        if (i >= FFixedCols && i < FTopLeft.X)
            continue;
        // A column's hit band includes the grid line to its right, so a click on a line picks the
        // cell before it.
        const int w = FColWidths[size_t(i)] + LineWidthH();
        if (X >= x && X < x + w) {
            c.X = i;
            break;
        }
        x += w;
        if (x > area.Right)
            break;
    }
    int y = area.Top;
    for (int i = 0; i < RowCount(); ++i) {
        if (i >= FFixedRows && i < FTopLeft.Y)
            continue;
        const int h = FRowHeights[size_t(i)] + LineWidthV();
        if (Y >= y && Y < y + h) {
            c.Y = i;
            break;
        }
        y += h;
        if (y > area.Bottom)
            break;
    }
    // A point past the last row or column is no cell at all, even when the other axis matched.
    if (c.X < 0 || c.Y < 0)
        return TGridCoord{-1, -1};
    return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const
{
    TRect a = CellRect(ALeft, ATop), b = CellRect(ARight, ABottom);
    // When either corner cell is not shown, the box is empty.
    if (a.IsEmpty() || b.IsEmpty())
        return TRect();
    return Rect(a.Left, a.Top, b.Right, b.Bottom);
}

// These three repaint the whole grid rather than one cell, row or column.
void TCustomGrid::InvalidateCell(int, int) { Invalidate(); }
void TCustomGrid::InvalidateRow(int) { Invalidate(); }
void TCustomGrid::InvalidateCol(int) { Invalidate(); }

void TCustomGrid::EndUpdate()
{
    // Only the outermost EndUpdate refreshes the scroll bars, which UpdateScrollBars skips while
    // the lock is held. An unmatched call does nothing.
    if (FUpdateLock > 0 && --FUpdateLock == 0) {
        UpdateScrollBars();
        Invalidate();
    }
}

void TCustomGrid::ClampTopLeft()
{
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, ColCount() - 1));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, RowCount() - 1));
    // No empty space below the last row when rows are hidden above.
    const TRect area = GridClientRect();
    int fixedH = 0;
    for (int r = 0; r < FFixedRows; ++r)
        fixedH += FRowHeights[size_t(r)] + LineWidthV();
    // Rows are fitted from the bottom upwards into the room left below the fixed rows. Worked
    // example: 100 pixels of room and 10 rows of 24 plus 1 fit 4 rows, so the top row may be at
    // most 6.
    int room = area.Height() - fixedH;
    int top = RowCount();
    while (top > FFixedRows && room >= FRowHeights[size_t(top - 1)] + LineWidthV()) {
        room -= FRowHeights[size_t(top - 1)] + LineWidthV();
        --top;
    }
    FTopLeft.Y = std::min(FTopLeft.Y, std::max(FFixedRows, top));
}

void TCustomGrid::ScrollIntoView(int ACol, int ARow)
{
    const TGridCoord old = FTopLeft;
    if (ARow >= FFixedRows) {
        if (ARow < FTopLeft.Y)
            FTopLeft.Y = ARow;
        else
            while (FTopLeft.Y < ARow && ARow >= FTopLeft.Y + std::max(1, VisibleRowCount()))
                ++FTopLeft.Y;
    }
    if (ACol >= FFixedCols) {
        if (ACol < FTopLeft.X)
            FTopLeft.X = ACol;
        else
            while (FTopLeft.X < ACol && ACol >= FTopLeft.X + std::max(1, VisibleColCount()))
                ++FTopLeft.X;
    }
    if (!(old == FTopLeft))
        TopLeftChanged();
}

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    // Targets are clamped into the scrolling cells, so a move never lands on a fixed cell.
    ACol = std::clamp(ACol, FFixedCols, std::max(FFixedCols, ColCount() - 1));
    ARow = std::clamp(ARow, FFixedRows, std::max(FFixedRows, RowCount() - 1));
    // A move to the current cell still resets the anchor and scrolls, but skips SelectCell and the
    // editor.
    if (ACol == FCurrent.X && ARow == FCurrent.Y) {
        if (MoveAnchor)
            FAnchor = FCurrent;
        if (Show)
            ScrollIntoView(ACol, ARow);
        return;
    }
    // SelectCell can veto the move, leaving everything as it was.
    if (!SelectCell(ACol, ARow))
        return;
    // Typed text is written before the current cell changes, so it goes to the cell it was typed
    // in.
    if (FEditorMode)
        UpdateText();
    const TGridCoord old = FCurrent;
    FCurrent = {ACol, ARow};
    // Without range selection, the anchor always follows the current cell.
    if (MoveAnchor || !(FOptions & goRangeSelect))
        FAnchor = FCurrent;
    if (Show)
        ScrollIntoView(ACol, ARow);
    // Asked as the editor follows the current cell, the grid may hide it
    // there, and an editor the cell may not show goes; an editor always
    // shown that was hidden comes back on a cell that lets it.
    if (FEditorMode) {
        if (!EditorMayShow())
            HideEditor();
    } else if ((FOptions & goAlwaysShowEditor) && (FOptions & goEditing) && FInplaceEdit)
        ShowEditor();
    // Places the editor over the new cell and loads that cell's text.
    if (FEditorMode || (FOptions & goAlwaysShowEditor))
        InvalidateEditor();
    Invalidate();
    // Receives the cell that was left.
    CellMoved(old.X, old.Y);
}

void TCustomGrid::SizeChanged(int, int) {}

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::TopLeftChanged()
{
    // The scroll bars are updated first, so the editor moves against the new top-left.
    UpdateScrollBars();
    if (FEditorMode) {
        // What the editor has open (its list, a calendar) stood under the
        // cell before the scroll: it closes untaken rather than stay behind
        // while the editor moves with its cell.
        if (FInplaceEdit)
            FInplaceEdit->CancelMode(this);
        MoveEditor();
    }
    Invalidate();
    // The event fires after the repaint is queued.
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TCustomGrid::ColWidthsChanged()
{
    UpdateScrollBars();
    // The editor follows its cell when widths change.
    if (FEditorMode)
        MoveEditor();
}

void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollBars();
    // The editor follows its cell when heights change.
    if (FEditorMode)
        MoveEditor();
}

void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

bool TCustomGrid::BeginColumnDrag(int& Origin, int& Destination, const TPoint&)
{
    // The drag starts with its destination at its origin; fixed columns cannot be dragged.
    Destination = Origin;
    return Origin >= FFixedCols;
}

bool TCustomGrid::CheckColumnDrag(int& Origin, int& Destination, const TPoint&)
{
    (void)Origin;
    // A drop target must be a scrolling column.
    return Destination >= FFixedCols;
}

bool TCustomGrid::EndColumnDrag(int& Origin, int& Destination, const TPoint&)
{
    // The drop counts only when it moves the column to another scrolling column.
    return Origin != Destination && Destination >= FFixedCols;
}

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs) const
{
    State = gsNormal;
    Index = -1;
    const TGridCoord c = MouseCoord(X, Y);
    // Sizing starts only from a press in the fixed rows and only with goColSizing.
    if (c.Y < 0 || c.Y >= FFixedRows || !(FOptions & goColSizing))
        return;
    // Near the right edge of a column in the fixed rows: size that column.
    for (int col = 0; col < ColCount(); ++col) {
        const TRect r = CellRect(col, c.Y);
        if (r.IsEmpty())
            continue;
        // The border a column is sized at is its far edge: the left one when mirrored.
        const int edge = UseRightToLeftAlignment() ? r.Left : r.Right;
        if (std::abs(X - edge) <= SizingMargin) {
            State = gsColSizing;
            Index = col;
            SizingPos = edge;
            // The offset keeps the sizing line from jumping as the drag starts. For example, an
            // edge at 120 pressed at 122 gives an offset of 2.
            SizingOfs = X - edge;
            return;
        }
    }
}

void TCustomGrid::CellClick(int, int, TMouseButton, TShiftState) {}

void TCustomGrid::DoHintShow(int ACol, int ARow, QString& HintStr, bool& CanShow)
{
    // Without a handler, the hint text and CanShow keep the values the caller passed in.
    if (OnCellHint)
        OnCellHint(this, ACol, ARow, HintStr, CanShow);
}
void TCustomGrid::FixedCellClick(int, int) {}

bool TCustomGrid::CanHotTrack(int ACol, int ARow) const
{
    // Only fixed cells hot track, and only with goFixedHotTrack.
    return (FOptions & goFixedHotTrack) && (ACol < FFixedCols || ARow < FFixedRows);
}

void TCustomGrid::SetHotTrackCell(TGridCoord C, bool Pressed)
{
    // Repaints only when the cell or its pressed state changes.
    if (C == HotTrackCell() && Pressed == FHotTrackInfo.Pressed)
        return;
    // The hot-track rectangle always covers the single cell C.
    FHotTrackInfo.Rect = {C.X, C.Y, C.X, C.Y};
    FHotTrackInfo.Pressed = Pressed;
    Invalidate();
}

// ---- scroll bars ---------------------------------------------------------------------

void TCustomGrid::GetVertScrollInfo(int& Min, int& Max, int& Page, int& Pos) const
{
    Page = std::max(1, VisibleRowCount());
    Min = FFixedRows;
    // Scroll positions count in top rows. For example, 20 rows with 5 visible scroll from the
    // first scrolling row to row 15.
    Max = std::max(FFixedRows, RowCount() - Page);
    Pos = FTopLeft.Y;
}

void TCustomGrid::VertScrollTo(int Pos) { SetTopRow(Pos); }

void TCustomGrid::VertScrollBy(int Lines) { SetTopRow(FTopLeft.Y + Lines); }

void TCustomGrid::UpdateScrollBars()
{
    // Does nothing before the widget exists or while updates are locked; EndUpdate catches up.
    if (!FVScroll || FUpdateLock > 0)
        return;
    // While set, the bars' own valueChanged calls do not scroll the grid back.
    FSettingScroll = true;
    int mn = 0, mx = 0, page = 1, pos = 0;
    GetVertScrollInfo(mn, mx, page, pos);
    // The vertical bar is decided first, because the width left by it decides the horizontal one.
    const bool vs = ForceVertScrollBar || ((FScrollBars == ssVertical || FScrollBars == ssBoth) && mx > mn);
    FVScroll->setRange(mn, std::max(mn, mx));
    FVScroll->setPageStep(page);
    FVScroll->setValue(pos);
    FVScroll->setVisible(vs);
    int total = 0;
    for (int c = FFixedCols; c < ColCount(); ++c)
        total += FColWidths[size_t(c)] + LineWidthH();
    int fixedW = 0;
    for (int c = 0; c < FFixedCols; ++c)
        fixedW += FColWidths[size_t(c)] + LineWidthH();
    // The horizontal bar shows only when the fixed and scrolling columns together overflow the
    // width left by the vertical bar.
    const bool hs = (FScrollBars == ssHorizontal || FScrollBars == ssBoth) && fixedW + total > Width() - (vs ? ScrollBarExtent : 0);
    // Unlike the vertical range, this range reaches every scrolling column, each of which can be
    // the left column.
    FHScroll->setRange(FFixedCols, std::max(FFixedCols, ColCount() - 1));
    FHScroll->setPageStep(std::max(1, VisibleColCount()));
    FHScroll->setValue(FTopLeft.X);
    FHScroll->setVisible(hs);
    LayoutScrollBars();
    FSettingScroll = false;
}

void TCustomGrid::LayoutScrollBars()
{
    if (!FVScroll)
        return;
    const bool vs = FVScroll->isVisibleTo(FVScroll->parentWidget());
    const bool hs = FHScroll->isVisibleTo(FHScroll->parentWidget());
    // Each bar is shortened by the other's extent when both show, leaving the corner free.
    FVScroll->setGeometry(Width() - ScrollBarExtent, 0, ScrollBarExtent, Height() - (hs ? ScrollBarExtent : 0));
    FHScroll->setGeometry(0, Height() - ScrollBarExtent, Width() - (vs ? ScrollBarExtent : 0), ScrollBarExtent);
}

void TCustomGrid::BeforeScrollBarMove(QScrollBar* Bar)
{
    // A press on the bar (or the wheel over it) moves no focus, and the cell
    // editor hands its typed text on only when it is left: the grid takes it
    // now, before the scroll fills the editor again from its cell (and a
    // data grid posts the record it leaves). Should taking it fail, the bar
    // stays where it was.
    try {
        UpdateText();
    } catch (...) {
        // The slider goes back to the value it still holds, since that value has not yet moved.
        Bar->setSliderPosition(Bar->value());
        // A press held on the bar would repeat the move, and with it the
        // failure, while the error's box holds the window: one failure, one box.
        if (auto* bar = dynamic_cast<TGridScrollBar*>(Bar))
            bar->StopRepeat();
        // The failure still reaches the caller.
        throw;
    }
}

void TCustomGrid::OnVScroll(int v)
{
    // Values set by UpdateScrollBars itself are ignored here.
    if (FSettingScroll)
        return;
    // SetTopRow clamps the value and may pull it back up.
    VertScrollTo(v);
}

void TCustomGrid::OnHScroll(int v)
{
    // Values set by UpdateScrollBars itself are ignored here.
    if (FSettingScroll)
        return;
    SetLeftCol(v);
}

void TCustomGrid::Resize()
{
    TCustomControl::Resize();
    // The height has changed, so the top row is clamped before the bars are fed from it.
    ClampTopLeft();
    UpdateScrollBars();
    if (FEditorMode)
        MoveEditor();
}

void TCustomGrid::FontChanged()
{
    TCustomControl::FontChanged();
    // The editor keeps the grid's font.
    if (FInplaceEdit)
        FInplaceEdit->SetFont(*Font());
}

// ---- painting ------------------------------------------------------------------------

TColor TCustomGrid::FixedCellColor() const { return FFixedColor; }

bool TCustomGrid::IsCellSelected(int ACol, int ARow) const
{
    const TGridRect s = Selection();
    // Inclusive on all four sides.
    return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

namespace {

// The rows (or columns) Paint draws: the fixed ones, then the scrolled ones
// from First on, as far as the band From..To reaches.
std::vector<int> VisibleBands(const std::vector<int>& Sizes, int Fixed, int First, int Line, int From, int To)
{
    std::vector<int> out;
    int at = From;
    // Stops once the running edge reaches To, so the last band listed may be only partly visible.
    // Worked example: From 0 and To 100, with heights of 30 and a line of 1, list 4 bands.
    for (int i = 0; i < int(Sizes.size()) && at < To; ++i) {
        if (i >= Fixed && i < First)
            continue;
        out.push_back(i);
        at += Sizes[size_t(i)] + Line;
    }
    return out;
}

// The lines between a grid's cells, one stroke per row and column band.
struct TGridLines {
    // Refers to Paint's vectors, so it lives only while Paint runs.
    TCanvas* c;
    TRect area;
    bool mirrored;
    const std::vector<int>& rows;
    const std::vector<int>& cols;
    const std::vector<int>& rowHeights;
    const std::vector<int>& colWidths;
    int fixedRows, fixedCols;
    int lineV, lineH;
    TGridOptions options;
    TColor fixedColor, color;

    TRect M(const TRect& R) const { return mirrored ? MirroredIn(area, R) : R; }
    // A line whose option is on draws black on fixed cells and silver on body cells. A line whose
    // option is off takes the cell color and so blends in.
    TColor LineColor(bool fixed, bool on) const { return on ? (fixed ? clBlack : clSilver) : (fixed ? fixedColor : color); }

    void Horizontal() const
    {
        int ly = area.Top;
        for (int r : rows) {
            // The line lies just below each row's cells.
            ly += rowHeights[size_t(r)];
            const bool fixedRow = r < fixedRows;
            int lx = area.Left;
            for (int k : cols) {
                const bool fixed = fixedRow || k < fixedCols;
                const int w = colWidths[size_t(k)] + lineH;
                // Runs of cells of one kind share one stroke.
                c->Brush()->SetColor(LineColor(fixed, fixed ? (options & goFixedHorzLine) : (options & goHorzLine)));
                int run = w;
                // A body cell draws one stroke from its left to the end of the listed columns,
                // then ends the row. In a fixed row every cell is fixed, so each cell gets a
                // stroke of its own.
                if (!fixed) {
                    for (auto it = std::find(cols.begin(), cols.end(), k) + 1; it != cols.end() && *it >= fixedCols; ++it)
                        run += colWidths[size_t(*it)] + lineH;
                    c->FillRect(M(Rect(lx, ly, lx + run, ly + lineV)));
                    break;
                }
                c->FillRect(M(Rect(lx, ly, lx + run, ly + lineV)));
                lx += run;
            }
            ly += lineV;
        }
    }

    void Vertical(int maxY) const
    {
        int lx = area.Left;
        for (int k : cols) {
            lx += colWidths[size_t(k)];
            const bool fixedCol = k < fixedCols;
            int ly = area.Top;
            // The height of the fixed rows is the same for every column; it is recomputed inside
            // the loop.
            int fixedH = 0;
            for (int r : rows)
                if (r < fixedRows)
                    fixedH += rowHeights[size_t(r)] + lineV;
            if (fixedH > 0) {
                c->Brush()->SetColor(LineColor(true, options & goFixedVertLine));
                // The part of the line beside the fixed rows always follows the fixed-line option
                // and color.
                c->FillRect(M(Rect(lx, ly, lx + lineH, ly + fixedH)));
            }
            ly += fixedH;
            const bool fixedBody = fixedCol;
            c->Brush()->SetColor(LineColor(fixedBody, fixedBody ? (options & goFixedVertLine) : (options & goVertLine)));
            // The rest of the line runs down to the last painted row, in the kind of its column.
            c->FillRect(M(Rect(lx, ly, lx + lineH, maxY)));
            lx += lineH;
        }
    }
};

}  // namespace

void TCustomGrid::Paint()
{
    TCanvas* c = Canvas();
    const TRect area = GridClientRect();
    const bool mirrored = UseRightToLeftAlignment();
    auto M = [&](const TRect& R) { return mirrored ? MirroredIn(area, R) : R; };
    const int saved = c->SaveDC();
    c->IntersectClipRect(area);
    const bool focused = Focused();
    // Only the bands reaching into the area are walked, so a long grid costs no more than its
    // visible part.
    const std::vector<int> rows = VisibleBands(FRowHeights, FFixedRows, FTopLeft.Y, LineWidthV(), area.Top, area.Bottom);
    const std::vector<int> cols = VisibleBands(FColWidths, FFixedCols, FTopLeft.X, LineWidthH(), area.Left, area.Right);
    int maxX = area.Left, maxY = area.Top;
    int y = area.Top;
    for (int r : rows) {
        const int h = FRowHeights[size_t(r)];
        int x = area.Left;
        for (int k : cols) {
            const int w = FColWidths[size_t(k)];
            // Cells are laid out left to right, then mirrored as a whole by M.
            const TRect cell = Rect(x, y, x + w, y + h);
            const bool fixed = k < FFixedCols || r < FFixedRows;
            TGridDrawState st = 0;
            if (fixed) {
                st |= gdFixed;
                if (HotTrackCell() == TGridCoord{k, r} && CanHotTrack(k, r)) {
                    st |= gdHotTrack;
                    if (FHotTrackInfo.Pressed)
                        st |= gdPressed;
                }
            } else {
                const bool current = k == FCurrent.X && r == FCurrent.Y;
                if (current && focused)
                    st |= gdFocused;
                // A focused current cell shows its focus rectangle rather than the highlight. Row
                // select, goDrawFocusSelected or a grid without the focus highlight it as well.
                if (IsCellSelected(k, r) && (!current || (FOptions & (goDrawFocusSelected | goRowSelect)) || !focused))
                    st |= gdSelected;
            }
            DrawCell(k, r, M(cell), st);
            x += w + LineWidthH();
        }
        maxX = std::max(maxX, x);
        y += h + LineWidthV();
    }
    maxY = y;
    c->Brush()->SetStyle(bsSolid);
    const TGridLines lines{c,           area,        mirrored,    rows,        cols,      FRowHeights,      FColWidths,
                           FFixedRows,  FFixedCols,  LineWidthV(), LineWidthH(), FOptions, FixedCellColor(), Color()};
    // Lines are drawn after every cell, so no cell paints over them.
    if (LineWidthV() > 0)
        lines.Horizontal();
    if (LineWidthH() > 0)
        lines.Vertical(maxY);
    // What lies right of and below the cells.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // Fills the space to the right of the last column, then the space below the last row.
    if (maxX < area.Right)
        c->FillRect(M(Rect(maxX, area.Top, area.Right, area.Bottom)));
    if (maxY < area.Bottom)
        c->FillRect(M(Rect(area.Left, maxY, std::min(maxX, area.Right), area.Bottom)));
    // Column sizing line.
    if (FGridState == gsColSizing) {
        c->Pen()->SetColor(clBlack);
        // FSizingPos already holds widget coordinates, so the sizing line is not mirrored.
        c->MoveTo(FSizingPos, area.Top);
        c->LineTo(FSizingPos, area.Bottom);
    }
    // The clip is restored first, because the corner lies outside the cell area.
    c->RestoreDC(saved);
    // The corner between the scroll bars.
    if (FVScroll && FHScroll && FVScroll->isVisibleTo(FVScroll->parentWidget()) && FHScroll->isVisibleTo(FHScroll->parentWidget())) {
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(Rect(Width() - ScrollBarExtent, Height() - ScrollBarExtent, Width(), Height()));
    }
    // PaintBands runs last, after the clip has been restored.
    PaintBands();
}

void TCustomGrid::DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int, int)
{
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    if ((AState & gdFixed) && FDrawingStyle == grids::gdsThemed) {
        // Fixed cells are header sections of the light look.
        DrawThemedHeaderSection(c, ARect, (AState & gdPressed) ? tsPressed : (AState & gdHotTrack) ? tsHot : tsNormal);
        c->Brush()->SetColor(AColor);
        return;
    }
    if ((AState & gdFixed) && FDrawingStyle == grids::gdsGradient) {
        c->GradientFill(ARect, GradientStartColor, GradientEndColor, gdVertical);
    } else {
        c->Brush()->SetColor(AColor);
        c->FillRect(ARect);
    }
    // Only the classic look gives fixed cells a raised edge; the other looks outline a hot fixed
    // cell instead.
    if ((AState & gdFixed) && Ctl3D() && FDrawingStyle == grids::gdsClassic) {
        TRect r = ARect;
        DrawEdge(c, r, (AState & gdPressed) ? BDR_SUNKENINNER : BDR_RAISEDINNER, BF_RECT);
    } else if ((AState & gdFixed) && (AState & gdHotTrack)) {
        c->Brush()->SetColor((AState & gdPressed) ? clBtnShadow : clHighlight);
        c->FrameRect(ARect);
    }
}

void TCustomGrid::DrawCellHighlight(const TRect& ARect, TGridDrawState AState, int, int)
{
    TCanvas* c = Canvas();
    if (FDrawingStyle == grids::gdsThemed) {
        // The selection shows as active while the editor holds the focus too.
        DrawThemedItemSelection(c, ARect, Focused() || (FInplaceEdit && FInplaceEdit->Focused()));
        c->Brush()->SetColor(ThemedSelectionColor(Focused()));
        // A clear brush lets the text drawn afterwards keep the selection's painting underneath.
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(clWindowText);
        return;
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clHighlight);
    c->FillRect(ARect);
    c->Font()->SetColor(clHighlightText);
    (void)AState;
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (AState & gdFixed)
        DrawCellBackground(ARect, FixedCellColor(), AState, ACol, ARow);
    else if (AState & gdSelected)
        DrawCellHighlight(ARect, AState, ACol, ARow);
    else
        DrawCellBackground(ARect, Color(), AState, ACol, ARow);
    // Row select shows no focus rectangle, since the whole row is highlighted.
    if ((AState & gdFocused) && !(FOptions & goRowSelect))
        Canvas()->DrawFocusRect(ARect);
}

// ---- editing -------------------------------------------------------------------------

bool TCustomGrid::CanEditShow() const
{
    // Row select and fixed cells never edit.
    return (FOptions & goEditing) && !(FOptions & goRowSelect) && FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows;
}

bool TCustomGrid::CanEditModify() { return true; }

// Backspace is allowed with the printable characters, so a key can still erase.
bool TCustomGrid::CanEditAcceptKey(QChar Key) const { return Key.isPrint() || Key == QLatin1Char('\b'); }

QString TCustomGrid::GetEditText(int, int) { return QString(); }

void TCustomGrid::SetEditText(int, int, const QString&) {}

// By default the editor can show a pick list and a button.
TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEditList(this); }

void TCustomGrid::SetEditorMode(bool v)
{
    if (v)
        ShowEditor();
    else
        HideEditor();
}

bool TCustomGrid::EditorMayShow()
{
    const bool was = FEditorMode;
    // FEditorMode is set while CanEditShow is asked, so an override sees the editor as showing. An
    // override that hides the editor while asked leaves the mode false, and the answer is then no.
    // A refusal restores the old mode.
    FEditorMode = true;
    const bool may = CanEditShow();
    if (!FEditorMode)
        return false;
    if (!may)
        FEditorMode = was;
    return may;
}

void TCustomGrid::ShowEditor()
{
    if (!EditorMayShow())
        return;
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        // The grid is set before the parent and the font, so the editor's later calls already
        // reach its grid.
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
        FInplaceEdit->SetFont(*Font());
    }
    FEditorMode = true;
    // The editor is placed and loaded before it is shown, so it never appears over another cell's
    // text.
    InvalidateEditor();
    FInplaceEdit->Show();
    // A press on another control of the window closes what the editor has
    // open (its list, a calendar), also where that control takes no focus
    // (a tool button, a label) and so the editor keeps it.
    OnCancelMode(FInplaceEdit, [Editor = FInplaceEdit](TControl* Sender) { Editor->CancelMode(Sender); });
    // The focus goes to the editor only from the grid, or when nothing in the application has it.
    if (Focused() || (FInplaceEdit->Widget() && QApplication::focusWidget() == nullptr))
        FInplaceEdit->SetFocus();
}

void TCustomGrid::HideEditor()
{
    // Hiding an editor that is already hidden does nothing.
    if (!FEditorMode)
        return;
    FEditorMode = false;
    if (FInplaceEdit) {
        // The grid takes the focus back before the editor goes: a focused
        // widget that is hidden hands the focus to the first control of the
        // window, which would leave the grid and enter it again.
        if (FInplaceEdit->Focused() && CanFocus())
            SetFocus();
        FInplaceEdit->Hide();
    }
    Invalidate();
}

void TCustomGrid::MoveEditor()
{
    if (!FInplaceEdit || !FEditorMode)
        return;
    const TRect r = CellRect(FCurrent.X, FCurrent.Y);
    if (r.IsEmpty()) {
        // A cell scrolled out of view parks the editor off-screen, still in editor mode, until its
        // cell shows again.
        FInplaceEdit->Move(Rect(-1000, -1000, -900, -980));
    } else {
        FInplaceEdit->Move(r);
    }
}

void TCustomGrid::InvalidateEditor()
{
    if (!FInplaceEdit || !FEditorMode)
        return;
    MoveEditor();
    // Reloading discards text that has not been saved, so callers write it back with UpdateText
    // first, as MoveColRow does.
    FInplaceEdit->UpdateContents();
}

void TCustomGrid::UpdateText()
{
    if (!FInplaceEdit || !FEditorMode)
        return;
    // Writes when the text differs from what was loaded or was marked changed. The new baseline
    // makes a second call write nothing.
    if (FInplaceEdit->Text() != FEditorStartText || FInplaceEdit->Modified) {
        SetEditText(FCurrent.X, FCurrent.Y, FInplaceEdit->Text());
        FEditorStartText = FInplaceEdit->Text();
        FInplaceEdit->Modified = false;
    }
}

void TCustomGrid::EditorKeyDown(Word& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_ESCAPE:
        if (FInplaceEdit) {
            // Escape brings the loaded text back and drops the changed mark, so UpdateText then
            // writes nothing.
            FInplaceEdit->SetText(FEditorStartText);
            FInplaceEdit->Modified = false;
        }
        if (!(FOptions & goAlwaysShowEditor))
            HideEditor();
        Key = 0;
        break;
    case VK_RETURN:
        UpdateText();
        if (!(FOptions & goAlwaysShowEditor))
            HideEditor();
        else
            InvalidateEditor();
        Key = 0;
        break;
    default:
        // Every other key reaches the grid's KeyDown and moves the current cell.
        KeyDown(Key, Shift);
        break;
    }
}

// ---- input ---------------------------------------------------------------------------

// Return and Escape end the edit of a cell; a grid that edits none leaves
// them to the window, whose default and Cancel buttons answer them.
bool TCustomGrid::WantsKey(Word Key, TShiftState) const
{
    if (Key == VK_RETURN || Key == VK_ESCAPE)
        return FEditorMode;
    // Tab is wanted only with goTabs; without it the window moves the focus.
    return Key == VK_TAB && (FOptions & goTabs);
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // A handler on the base may consume the key, and then nothing moves.
    if (Key == 0)
        return;
    // A page is the number of rows now visible, and at least one.
    const int page = std::max(1, VisibleRowCount());
    int c = FCurrent.X, r = FCurrent.Y;
    const bool ctrl = Shift & ssCtrl;
    bool moved = true;
    switch (Key) {
    case VK_UP:
        --r;
        break;
    case VK_DOWN:
        ++r;
        break;
    case VK_PRIOR:
        r -= page;
        break;
    case VK_NEXT:
        r += page;
        break;
    case VK_LEFT:
        if (FOptions & goRowSelect)
            SetLeftCol(LeftCol() - 1), moved = false;
        else
            --c;
        break;
    case VK_RIGHT:
        if (FOptions & goRowSelect)
            SetLeftCol(LeftCol() + 1), moved = false;
        else
            ++c;
        break;
    case VK_HOME:
        if (ctrl)
            r = FFixedRows;
        c = FFixedCols;
        break;
    case VK_END:
        if (ctrl)
            r = RowCount() - 1;
        c = ColCount() - 1;
        break;
    case VK_TAB:
        if (!(FOptions & goTabs)) {
            moved = false;
            break;
        }
        // Tab wraps across rows. Worked example: with 5 columns and 1 fixed, Tab at column 4 goes
        // to column 1 of the next row, and Shift+Tab at column 1 goes to column 4 of the row
        // above. Past the last row, MoveColRow's clamp keeps the row at the last one.
        if (Shift & ssShift) {
            if (--c < FFixedCols) {
                c = ColCount() - 1;
                --r;
            }
        } else if (++c >= ColCount()) {
            c = FFixedCols;
            ++r;
        }
        break;
    case VK_F2:
        ShowEditor();
        moved = false;
        Key = 0;
        break;
    default:
        moved = false;
        break;
    }
    if (moved) {
        const TGridCoord before = FCurrent;
        // Shift extends the selection only when range selection is on.
        MoveColRow(c, r, !(Shift & ssShift) || !(FOptions & goRangeSelect), true);
        Key = 0;
        // a cell chosen by the keyboard is chosen as a click on it would choose it
        if (!(FCurrent == before))
            Click();
    }
}

bool TCustomGrid::KeyGoesToShownEditor(QChar Key) const
{
    return (FOptions & goEditing) && FEditorMode && FInplaceEdit && FInplaceEdit->Visible() && !FInplaceEdit->Focused()
        && Key.isPrint() && CanEditAcceptKey(Key) && FInplaceEdit->Widget();
}

void TCustomGrid::KeyPress(QChar& Key)
{
    TCustomControl::KeyPress(Key);
    if (Key.isNull())
        return;
    // Return shows the editor when hidden and hides it when shown.
    if (Key == QLatin1Char('\r')) {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        Key = QChar();
        return;
    }
    // The editor shown while the grid holds the focus: the key goes on in the
    // editor, where its caret is.
    if (KeyGoesToShownEditor(Key)) {
        FInplaceEdit->SetFocus();
        // The key is sent to the editor's widget as a typed key, so it goes in at the caret
        // instead of replacing the text.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(Key));
        QApplication::sendEvent(FInplaceEdit->Widget(), &typed);
        Key = QChar();
        return;
    }
    if ((FOptions & goEditing) && !FEditorMode && Key.isPrint() && CanEditAcceptKey(Key)) {
        ShowEditor();
        if (FEditorMode && FInplaceEdit && CanEditModify()) {
            // Typing over a cell replaces its text with the key.
            FInplaceEdit->SetText(QString(Key));
            FInplaceEdit->Modified = true;
            FInplaceEdit->SetSelStart(1);
        }
        Key = QChar();
    }
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    FMouseDownPt = {X, Y};
    FDragPt = {X, Y};
    // The press takes the focus for the grid unless its editor already holds it.
    if (CanFocus() && !Focused() && !(FInplaceEdit && FInplaceEdit->Focused()))
        SetFocus();
    if (Button != mbLeft)
        return;
    TGridState st = gsNormal;
    int idx = -1, pos = 0, ofs = 0;
    // Sizing is checked first, so a press on a column edge never selects a cell.
    CalcSizingState(X, Y, st, idx, pos, ofs);
    if (st == gsColSizing) {
        FGridState = gsColSizing;
        FSizingIndex = idx;
        FSizingPos = pos;
        FSizingOfs = ofs;
        return;
    }
    const TGridCoord c = MouseCoord(X, Y);
    if (c.X < 0)
        return;
    if (c.X < FFixedCols || c.Y < FFixedRows) {
        if (CanHotTrack(c.X, c.Y))
            SetHotTrackCell(c, true);
        // Only scrolling columns in the fixed rows start a column drag.
        if ((FOptions & goColMoving) && c.Y < FFixedRows && c.X >= FFixedCols) {
            int origin = c.X, dest = c.X;
            if (BeginColumnDrag(origin, dest, {X, Y})) {
                FMoveIndex = origin;
                FMovePos = dest;
                FGridState = gsColMoving;
            }
        }
        return;
    }
    // A press on the edited cell is left alone, so the editor's own click handling decides.
    if (FEditorMode && c.X == FCurrent.X && c.Y == FCurrent.Y)
        return;
    // Without Shift, the anchor moves with the cell; with it, the selection extends.
    MoveColRow(c.X, c.Y, !(Shift & ssShift), true);
    if (Shift & ssDouble) {
        if (FOptions & goEditing)
            ShowEditor();
    } else if ((FOptions & goAlwaysShowEditor) && (FOptions & goEditing)) {
        ShowEditor();
    }
    // Runs after the move and any editor showing.
    CellClick(c.X, c.Y, Button, Shift);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    FDragPt = {X, Y};
    // A pending drag starts once the pointer has moved more than the threshold from the press, on
    // either axis.
    if (FDragPending && (Shift & ssLeft)
        && (std::abs(X - FMouseDownPt.X) > FDragThreshold || std::abs(Y - FMouseDownPt.Y) > FDragThreshold))
        BeginDrag(true);
    if (FDragging) {
        ShowDragTarget(X, Y);
        return;
    }
    switch (FGridState) {
    case gsColSizing: {
        const TRect r = CellRect(FSizingIndex, 0);
        if (UseRightToLeftAlignment())
            FSizingPos = std::min((r.IsEmpty() ? Width() : r.Right) - 4, X - FSizingOfs);
        else
            FSizingPos = std::max((r.IsEmpty() ? 0 : r.Left) + 4, X - FSizingOfs);
        Invalidate();
        return;
    }
    case gsColMoving: {
        const TGridCoord c = MouseCoord(X, Y);
        if (c.X >= 0) {
            int origin = FMoveIndex, dest = c.X;
            if (CheckColumnDrag(origin, dest, {X, Y}))
                FMovePos = dest;
        }
        return;
    }
    default:
        break;
    }
    TGridState st = gsNormal;
    int idx = -1, pos = 0, ofs = 0;
    CalcSizingState(X, Y, st, idx, pos, ofs);
    // Only the shape shown: the grid's own Cursor stays what its owner set.
    ShowCursorShape(st == gsColSizing ? crHSplit : Cursor());
    const TGridCoord c = MouseCoord(X, Y);
    // The hint is refreshed only when the pointer enters another cell.
    if (!(c == FHintCell))
        RefreshCellHint(X, Y);
    if (c.X >= 0 && CanHotTrack(c.X, c.Y))
        SetHotTrackCell(c, FHotTrackInfo.Pressed && (Shift & ssLeft) && c == HotTrackCell());
    else if (HotTrackCell().X >= 0)
        SetHotTrackCell({-1, -1}, false);
}

void TCustomGrid::RefreshCellHint(int X, int Y)
{
    const TGridCoord c = MouseCoord(X, Y);
    FHintCell = c;
    QString hint;
    bool show = true;
    if (c.X >= 0)
        DoHintShow(c.X, c.Y, hint, show);
    // A '|' in a hint starts a new line.
    hint.replace(QLatin1Char('|'), QLatin1Char('\n'));
    SetHint(show ? hint : QString());
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FDragPt = {X, Y};
    if (FDragging && Button == mbLeft) {
        EndDrag(true);
        return;
    }
    FDragPending = false;
    const TGridState st = FGridState;
    if (st == gsColSizing) {
        // The new width is set while the grid still sizes, so that whoever
        // hears of it knows the mouse did it.
        const TRect r = CellRect(FSizingIndex, 0);
        try {
            if (!r.IsEmpty())
                SetColWidths(FSizingIndex, std::max(4, UseRightToLeftAlignment() ? r.Right - FSizingPos : FSizingPos - r.Left));
        } catch (...) {
            // The state is reset on failure too, and the error goes on.
            FGridState = gsNormal;
            throw;
        }
        FGridState = gsNormal;
        Invalidate();
        return;
    }
    FGridState = gsNormal;
    if (st == gsColMoving) {
        int origin = FMoveIndex, dest = FMovePos;
        if (origin != dest && EndColumnDrag(origin, dest, {X, Y})) {
            // Only the two columns' widths trade places; the columns between them keep theirs.
            std::swap(FColWidths[size_t(origin)], FColWidths[size_t(dest)]);
            ColumnMoved(origin, dest);
            Invalidate();
            FHotTrackInfo.Pressed = false;
            return;
        }
    }
    const TGridCoord c = MouseCoord(X, Y);
    const bool wasPressed = FHotTrackInfo.Pressed;
    if (FHotTrackInfo.Pressed)
        SetHotTrackCell(HotTrackCell(), false);
    if (Button == mbLeft && c.X >= 0 && (c.X < FFixedCols || c.Y < FFixedRows)) {
        const TGridCoord down = MouseCoord(FMouseDownPt.X, FMouseDownPt.Y);
        // A fixed-cell click needs the press and the release on the same cell. A hot-tracked cell
        // must also still show pressed.
        if (down == c && (wasPressed || !CanHotTrack(c.X, c.Y)))
            FixedCellClick(c.X, c.Y);
    }
}

void TCustomGrid::MouseLeave()
{
    TCustomControl::MouseLeave();
    // Leaving the grid clears any hot cell.
    if (HotTrackCell().X >= 0)
        SetHotTrackCell({-1, -1}, false);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // Each step of 120 scrolls 3 rows. Smaller deltas are cut to zero, so -240 scrolls down 6 rows
    // but 60 scrolls none.
    const int steps = WheelDelta / 120;
    if (steps != 0)
        VertScrollBy(-steps * 3);
    // The grid always claims the wheel, even when it did not scroll.
    return true;
}

void TCustomGrid::DoEnter()
{
    TCustomControl::DoEnter();
    // An editor that is always shown comes back when the grid is entered.
    if ((FOptions & goAlwaysShowEditor) && !FEditorMode)
        ShowEditor();
    Invalidate();
}

void TCustomGrid::DoExit()
{
    TCustomControl::DoExit();
    // A sizing, move, drag or pressed header in progress is cancelled when the focus leaves.
    if (FGridState != gsNormal || FDragging || FDragPending || FHotTrackInfo.Pressed)
        CancelMode(nullptr);
    Invalidate();
}

// ---- dragging and cancel mode ------------------------------------------------------------

void TCustomGrid::BeginDrag(bool Immediate, int Threshold)
{
    if (FDragging)
        return;
    // A negative threshold means the default of 5 pixels.
    FDragThreshold = Threshold < 0 ? 5 : Threshold;
    // With Immediate or a zero threshold the drag starts now; otherwise it waits for MouseMove to
    // pass the threshold.
    if (Immediate || FDragThreshold == 0) {
        FDragPending = false;
        FDragging = true;
        ShowCursorShape(crDrag);
        DoStartDrag();
    } else {
        FDragPending = true;
    }
}

void TCustomGrid::EndDrag(bool Drop)
{
    FDragPending = false;
    // A drag that was only pending just ends; no DoEndDrag is called.
    if (!FDragging)
        return;
    FDragging = false;
    ShowCursorShape(Cursor());
    const TPoint p = FDragPt;
    TComponent* target = nullptr;
    if (Drop)
        // The control under the drop point (the grid itself when it is there).
        target = ControlAt(p.X, p.Y);
    DoEndDrag(target, p.X, p.Y);
}

TControl* TCustomGrid::ControlAt(int X, int Y) const
{
    const QPoint global = const_cast<TCustomGrid*>(this)->Widget()->mapToGlobal(QPoint(X, Y));
    // Walks up from the widget under the point to the nearest one that belongs to a control.
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (TControl* c = TControlBridge::ControlOf(w))
            return c;
    // When no control is found, the grid itself counts if the point lies within it.
    return X >= 0 && Y >= 0 && X < Width() && Y < Height() ? const_cast<TCustomGrid*>(this) : nullptr;
}

void TCustomGrid::ShowDragTarget(int X, int Y)
{
    // The cursor says whether the grid under the mouse would take the drop.
    auto* g = dynamic_cast<TCustomGrid*>(ControlAt(X, Y));
    bool accept = false;
    if (g) {
        // The point is converted into the target grid's own coordinates.
        const TPoint p = g->ScreenToClient(ClientToScreen({X, Y}));
        accept = g->DragOverAt(this, p.X, p.Y);
    }
    ShowCursorShape(accept ? crDrag : crNoDrop);
}

bool TCustomGrid::DragOverAt(TComponent* Source, int X, int Y)
{
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, dsDragMove, accept);
    return accept;
}

void TCustomGrid::CancelMode(TControl* Sender)
{
    FGridState = gsNormal;
    FSizingIndex = -1;
    FMoveIndex = -1;
    FMovePos = -1;
    if (FHotTrackInfo.Pressed)
        SetHotTrackCell(HotTrackCell(), false);
    if (FDragging || FDragPending)
        EndDrag(false);
    ShowCursorShape(Cursor());
    // The editor is not asked again when it started the cancel itself.
    if (FInplaceEdit && Sender != FInplaceEdit)
        FInplaceEdit->CancelMode(Sender);
    Invalidate();
}

// ---- TCustomDrawGrid -----------------------------------------------------------------

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    // The default look is drawn when DefaultDrawing is set or there is no handler. The handler
    // then paints on top of it.
    if (DefaultDrawing || !OnDrawCell)
        TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TCustomDrawGrid::SelectCell(int ACol, int ARow)
{
    bool ok = true;
    // Without a handler, every cell may be selected.
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, ok);
    return ok;
}

QString TCustomDrawGrid::GetEditText(int ACol, int ARow)
{
    QString v;
    // Without a handler, the edit text is empty.
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, v);
    return v;
}

QString TCustomDrawGrid::GetEditMask(int ACol, int ARow) const
{
    QString v;
    // Without a handler, the mask is empty.
    if (OnGetEditMask)
        OnGetEditMask(const_cast<TCustomDrawGrid*>(this), ACol, ARow, v);
    return v;
}

void TCustomDrawGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    // Without a handler, edits are dropped.
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

void TCustomDrawGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // Called after the widths have been swapped.
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::RowMoved(int FromIndex, int ToIndex)
{
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::FixedCellClick(int ACol, int ARow)
{
    // Called only when the press and the release were on the same fixed cell.
    if (OnFixedCellClick)
        OnFixedCellClick(this, ACol, ARow);
}

// ---- TStringGrid ---------------------------------------------------------------------

QString TStringGrid::Cells(int ACol, int ARow) const
{
    // Cells never set read as empty.
    auto it = FCells.find({ACol, ARow});
    return it == FCells.end() ? QString() : it->second;
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value)
{
    // An empty value removes the entry, so the map holds only non-empty text.
    if (Value.isEmpty())
        FCells.erase({ACol, ARow});
    else
        FCells[{ACol, ARow}] = Value;
    InvalidateCell(ACol, ARow);
}

void* TStringGrid::Objects(int ACol, int ARow) const
{
    auto it = FObjects.find({ACol, ARow});
    return it == FObjects.end() ? nullptr : it->second;
}

// Unlike text, a null object is stored too.
void TStringGrid::SetObjects(int ACol, int ARow, void* Value) { FObjects[{ACol, ARow}] = Value; }

QStringList TStringGrid::Cols(int ACol) const
{
    QStringList r;
    // Cells never set come back as empty strings in the list.
    for (int i = 0; i < RowCount(); ++i)
        r << Cells(ACol, i);
    return r;
}

QStringList TStringGrid::Rows(int ARow) const
{
    QStringList r;
    for (int i = 0; i < ColCount(); ++i)
        r << Cells(i, ARow);
    return r;
}

void TStringGrid::SetRows(int ARow, const QStringList& Values)
{
    // Values beyond the last column are ignored; columns past the end of Values keep their text.
    for (int i = 0; i < Values.size() && i < ColCount(); ++i)
        SetCells(i, ARow, Values[i]);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (DefaultDrawing) {
        TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
        TCanvas* c = Canvas();
        c->Font()->Assign(*Font());
        // Selected body cells use the highlight text color; fixed cells keep the font's color.
        if ((AState & gdSelected) && !(AState & gdFixed))
            c->Font()->SetColor(clHighlightText);
        c->Brush()->SetStyle(bsClear);
        // Text is inset 2 pixels and clipped to the cell.
        c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
        c->Brush()->SetStyle(bsSolid);
    }
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

QString TStringGrid::GetEditText(int ACol, int ARow)
{
    QString v = Cells(ACol, ARow);
    // The handler may replace the stored text the editor starts with.
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, v);
    return v;
}

void TStringGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    // The text is stored before the event, so a handler reading Cells sees the new value.
    SetCells(ACol, ARow, Value);
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // Swaps the two columns' text row by row, matching the width swap in MouseUp.
    for (int r = 0; r < RowCount(); ++r) {
        const QString a = Cells(FromIndex, r), b = Cells(ToIndex, r);
        SetCells(FromIndex, r, b);
        SetCells(ToIndex, r, a);
    }
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    // Swaps the two rows' text column by column.
    for (int k = 0; k < ColCount(); ++k) {
        const QString a = Cells(k, FromIndex), b = Cells(k, ToIndex);
        SetCells(k, FromIndex, b);
        SetCells(k, ToIndex, a);
    }
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}
