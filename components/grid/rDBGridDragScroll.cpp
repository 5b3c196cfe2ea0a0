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
    // Below the rows (the footer, the empty space under the last record) the
    // drag counts from the row after the last one, so entering the last row
    // moves the data by one row, as from any other neighbouring row.
    if (Row >= 0 || RowCount() == 0)
        return Row;
    return Y >= CellRect(0, RowCount() - 1).Top ? RowCount() : Row;
}
