// Drag-to-scroll: with the option on, a press that pushes no button and a
// drag over the data move the rows with the mouse, as on a touch screen.

#include "components/grid/rDBGrid.h"


void TrDBGrid::DataScrollMove(int Row)
{
    if (!isDataScrolling || Row <= TitleRow() || Row == FDataScrollRow || !IsActive())
        return;
    // Dragging down brings earlier records into view.
    const int delta = FDataScrollRow - Row;
    FDataScrollRow = Row;
    ScrollData(delta);
}

int TrDBGrid::DataScrollAnchorRow(int Row, int Y) const
{
    if (Row >= 0 || RowCount() == 0)
        return Row;
    // Beside the cells (past the last column) the drag counts from the row
    // level with the press, so moving sideways onto the cells moves nothing.
    const TRect area = GridClientRect();
    if (Y >= area.Top && Y < area.Bottom)
        for (int r = 0; r < RowCount(); ++r) {
            const TRect cell = CellRect(LeftCol(), r);
            if (!cell.IsEmpty() && Y >= cell.Top && Y < cell.Bottom + LineWidthV())
                return r;
        }
    // Below the rows (the footer, the empty space under the last record) the
    // drag counts from the row after the last one, so entering the last row
    // moves the data by one row, as from any other neighbouring row.
    return Y >= CellRect(LeftCol(), RowCount() - 1).Top ? RowCount() : Row;
}
