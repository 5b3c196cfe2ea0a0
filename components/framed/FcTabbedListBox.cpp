/*
 * Keeps tab stops as signed counts of average character widths of the list's font, where a
 * negative stop right-aligns its cell to end there. TFcTabStopList sends every public edit to
 * UpdateTabStops, which only repaints. The list's own bulk edits call the base TFcIntegerList
 * methods directly and repaint once at the end. In automatic mode the stops are rebuilt from
 * measured cell widths when items, fonts or loading change. Drawing and the horizontal extent both
 * turn stops into pixels through TabPixels.
 */
#include "components/framed/FcTabbedListBox.h"

#include "components/framed/FcGrafx.h"
#include "components/framed/FcSystem.h"
#include "platform/ui/HeaderControl.h"

#include <cmath>

TFcTabStopList::TFcTabStopList(TFcCustomTabbedListBox* AListBox) : FListBox(AListBox)
{
    // Both signs are allowed because a negative stop marks a right-aligned cell.
    SetMax(2147483647);
    SetMin(-2147483647);
}

void TFcTabStopList::SetItem(int Index, int Value)
{
    TFcIntegerList::SetItem(Index, Value);
    FListBox->UpdateTabStops();
}

int TFcTabStopList::Add(int Value)
{
    // Each public edit repaints the list, which is why code that builds many stops goes through
    // TFcIntegerList's own methods instead.
    const int i = TFcIntegerList::Add(Value);
    FListBox->UpdateTabStops();
    return i;
}

void TFcTabStopList::Delete(int Index)
{
    TFcIntegerList::Delete(Index);
    FListBox->UpdateTabStops();
}

void TFcTabStopList::Insert(int Index, int Value)
{
    TFcIntegerList::Insert(Index, Value);
    FListBox->UpdateTabStops();
}

TFcCustomTabbedListBox::TFcCustomTabbedListBox(TComponent* AOwner) : TFcCustomListBox(AOwner), FTabStops(this)
{
    ShowItemHints = false;
    // FDialogUnits is the pixel width of one average character. It converts every stop to pixels
    // and is refreshed in FontChanged.
    FDialogUnits = GetAvgCharWidth(*Font());
}

void TFcCustomTabbedListBox::SetTabStops(const TFcIntegerList& Value)
{
    FTabStops.Clear();
    for (int i = 0; i < Value.Count(); ++i)
        FTabStops.TFcIntegerList::Add(Value.Items(i));
    UpdateTabStops();
}

void TFcCustomTabbedListBox::SetTabStopsMode(TFcTabStopsMode Value)
{
    if (FTabStopsMode == Value)
        return;
    FTabStopsMode = Value;
    if (Value == tsmAutomatic)
        AdjustTabStops();
}

std::vector<int> TFcCustomTabbedListBox::GetTabArray() const
{
    std::vector<int> tabs;
    // Stops are multiplied by 4 into quarter-character units with their sign kept. Stops after the
    // first 1000 are left out.
    for (int i = 0; i < FTabStops.Count() && i < 1000; ++i)
        tabs.push_back(FTabStops.Items(i) * 4);
    return tabs;
}

std::vector<int> TFcCustomTabbedListBox::TabPixels() const
{
    std::vector<int> px;
    // The quarters are multiplied by the character width, divided by 4 and rounded. Stop 10 with
    // 7-pixel characters gives 40 quarters and 70 pixels, and stop -10 gives -70.
    for (int v : GetTabArray())
        px.push_back(int(std::nearbyint(double(v) * FDialogUnits / 4)));
    return px;
}

void TFcCustomTabbedListBox::UpdateTabStops()
{
    Invalidate();
}

void TFcCustomTabbedListBox::AdjustTabStops()
{
    // Nothing is computed while loading, inside an update, during destruction or in manual mode.
    // Loaded and the item and font hooks call again later.
    if (Loading() || FUpdateCount > 0 || (ComponentState() & csDestroying) || FTabStopsMode != tsmAutomatic)
        return;
    FTabStops.Clear();
    int columns = 0;
    // The column count is the largest number of tabs in any item, so a stop follows every cell but
    // the last of the widest row.
    for (int i = 0; i < Count(); ++i)
        columns = std::max(columns, CountChar(QLatin1Char('\t'), Strings(i)));
    TBitmap plain(1, 1), group(1, 1);
    plain.Canvas()->SetFont(*Font());
    group.Canvas()->SetFont(FGroupFont);
    int stop = 0;
    for (int col = 0; col < columns; ++col) {
        int width = 0;
        for (int i = 0; i < Count(); ++i) {
            const bool header = GetItemIsGroup(i);
            QString text = header ? ItemCaption(i) : Strings(i);
            const QStringList cells = text.split(QLatin1Char('\t'));
            if (col >= cells.size())
                continue;
            // Group headers are measured from their caption in the group font and other rows in
            // the list font. Only ordinary rows add InitialTabStopOffset in the first column.
            int w = (header ? group : plain).Canvas()->TextWidth(cells.at(col));
            if (col == 0 && !header)
                w += InitialTabStopOffset();
            width = std::max(width, w);
        }
        // Each stop adds the column's widest cell in whole characters, truncated, plus a
        // four-character gap. With 7-pixel characters, widest cells of 100 and 50 pixels give
        // stops 18 and 29.
        stop += width / FDialogUnits + 4;
        FTabStops.TFcIntegerList::Add(stop);
    }
    UpdateTabStops();
}

void TFcCustomTabbedListBox::Loaded()
{
    TFcCustomListBox::Loaded();
    AdjustTabStops();
    UpdateTabStops();
}

void TFcCustomTabbedListBox::ItemInserted(int Index)
{
    TFcCustomListBox::ItemInserted(Index);
    AdjustTabStops();
}

void TFcCustomTabbedListBox::ItemDeleted(int Index)
{
    TFcCustomListBox::ItemDeleted(Index);
    AdjustTabStops();
}

void TFcCustomTabbedListBox::ItemReplaced(int Index)
{
    TFcCustomListBox::ItemReplaced(Index);
    AdjustTabStops();
}

void TFcCustomTabbedListBox::GroupFontChanged()
{
    AdjustTabStops();
}

void TFcCustomTabbedListBox::FontChanged()
{
    TFcCustomListBox::FontChanged();
    // The character width is refreshed first because AdjustTabStops divides every cell width by
    // it.
    FDialogUnits = GetAvgCharWidth(*Font());
    AdjustTabStops();
}

void TFcCustomTabbedListBox::AdjustHorzExtent()
{
    if (!FHorzScrollBar || FUpdateCount > 0)
        return;
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*Font());
    const std::vector<int> tabs = TabPixels();
    int widest = 0;
    for (int i = 0; i < Count(); ++i) {
        // The trailing 'x' adds one character of slack to each row, and HorzExtentPrefix is
        // measured as part of the first cell.
        const QStringList cells = (HorzExtentPrefix() + Strings(i) + QLatin1Char('x')).split(QLatin1Char('\t'));
        int x = 0;
        for (int c = 0; c < cells.size(); ++c) {
            if (c > 0)
                x = c - 1 < int(tabs.size()) ? std::max(x, std::abs(tabs[size_t(c - 1)])) : NextDefaultStop(x);
            x += m.Canvas()->TextWidth(cells.at(c));
        }
        widest = std::max(widest, x);
    }
    SetHorzExtent(widest + 1);
}

int TFcCustomTabbedListBox::NextDefaultStop(int X) const
{
    // The step is at least 1, so a zero character width cannot divide by zero. With 7-pixel
    // characters the step is 56, and X of 56 or 60 both give 112, so an X lying on a stop moves to
    // the next one.
    const int step = std::max(1, 8 * FDialogUnits);
    return (X / step + 1) * step;
}

void TFcCustomTabbedListBox::DrawTabbed(const QString& Text, const TRect& R)
{
    TCanvas* c = Canvas();
    const std::vector<int> tabs = TabPixels();
    // Text is centred vertically on the height of "Pp". TextRect clips each cell to R, with a
    // 2-pixel margin on the reading side.
    const int y = R.Top + (R.Height() - c->TextHeight(QStringLiteral("Pp"))) / 2;
    const QStringList cells = Text.split(QLatin1Char('\t'));
    const bool rtl = UseRightToLeftAlignment();
    // x counts from the reading side: mirrored, the cells run leftwards from the right edge
    auto put = [&](int X, const QString& Cell) {
        const int w = c->TextWidth(Cell);
        c->TextRect(R, rtl ? R.Right - 2 - X - w : R.Left + 2 + X, y, Cell);
        return X + w;
    };
    int x = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            if (i - 1 >= int(tabs.size())) {
                // past the given stops the list's default ones hold: every 8 characters
                x = put(NextDefaultStop(x), cells.at(i));
                continue;
            }
            const int stop = tabs[size_t(i - 1)];
            // The cell's left edge is the stop less the cell's width, so stop -100 with a 30-pixel
            // cell starts it at 70. The running x is not consulted.
            if (stop < 0) {
                // a right-aligned stop: the cell ends there
                x = -stop - c->TextWidth(cells.at(i));
            } else {
                x = std::max(x, stop);
            }
        }
        x = put(x, cells.at(i));
    }
}

void TFcCustomTabbedListBox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    // An owner-drawn list hands its items to the base class, and any other list uses the tabbed
    // default drawing.
    if (IsOwnerDrawn())
        TFcCustomListBox::DrawItem(Index, R, State);
    else
        DefaultDrawItem(Index, R, State);
}

void TFcCustomTabbedListBox::DefaultDrawItem(int Index, TRect R, TOwnerDrawState)
{
    // The background is filled with the current brush. The brush is then cleared so the text
    // leaves that fill as it is, and set solid again afterwards.
    Canvas()->FillRect(R);
    Canvas()->Brush()->SetStyle(bsClear);
    DrawTabbed(Strings(Index), R);
    Canvas()->Brush()->SetStyle(bsSolid);
}

void TFcCustomTabbedListBox::DrawGroup(int Index, TRect R, TOwnerDrawState State)
{
    PaintGroupBand(R, State);
    DrawTabbed(ItemCaption(Index), R);
    Canvas()->Brush()->SetStyle(bsSolid);
}

QString TFcCustomTabbedListBox::GetCellText(int ACol, int ARow) const
{
    // Cells are the tab-separated parts, so "a\tb" has columns 0 and 1. A row or column outside
    // these throws EListError.
    if (ARow < 0 || ARow >= Count())
        throw EListError(QStringLiteral("Row parameter out of range"));
    const QStringList cells = Strings(ARow).split(QLatin1Char('\t'));
    if (ACol < 0 || ACol >= cells.size())
        throw EListError(QStringLiteral("Column parameter out of range"));
    return cells.at(ACol);
}

void TFcCustomTabbedListBox::SetCellText(int ACol, int ARow, const QString& Value)
{
    if (ARow < 0 || ARow >= Count())
        throw EListError(QStringLiteral("Row parameter out of range"));
    QStringList cells = Strings(ARow).split(QLatin1Char('\t'));
    if (ACol < 0 || ACol >= cells.size())
        throw EListError(QStringLiteral("Column parameter out of range"));
    cells[ACol] = Value;
    // The row is joined back with tabs, so the other cells keep their text.
    SetStrings(ARow, cells.join(QLatin1Char('\t')));
}

void TFcCustomTabbedListBox::UpdateFromHeader(TControl* Header)
{
    auto* header = dynamic_cast<TCustomHeaderControl*>(Header);
    if (!header)
        throw EHeaderError(
            QStringLiteral("Only THeader and THeaderControl components can be passed to TFcCustomTabbedListBox.UpdateFromHeader"));
    const bool headerControl = dynamic_cast<THeaderControl*>(header) != nullptr;
    const int sections = header->SectionCount();
    // A THeaderControl maps all its sections and the other header kind all but its last. Only
    // existing stops are overwritten, and no stop is added.
    const int last = std::min(sections - (headerControl ? 1 : 2), FTabStops.Count() - 1);
    int sum = 0;
    for (int i = 0; i <= last; ++i) {
        const int width = header->Section(i).Width;
        sum += width;
        const int stop = FTabStops.Items(i);
        int value;
        // With 7-pixel characters, sections 70 and 50 wide, stops 10 and -5, and a 200-pixel list,
        // a THeaderControl gets 11 and then 1 - 28 = -27. The general right-aligned case gives 1 -
        // (sum + width + 1) / 7, so sum 120 and width 50 give -23.
        if (stop >= 0)
            value = sum / FDialogUnits + 1;
        else if (headerControl && i == sections - 1)
            value = 1 - Width() / FDialogUnits;
        else
            value = 1 - (sum + width + 1) / FDialogUnits;
        FTabStops.TFcIntegerList::SetItem(i, value);
    }
    UpdateTabStops();
}
