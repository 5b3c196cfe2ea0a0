// The string grid's rows and columns: the automatic empty last row, the
// update lock, inserting, deleting and moving rows and columns with the
// change log kept in step, and sorting by a column.
#include "components/stringgrid/rStringGridEd.h"

#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "platform/rtl/StrUtils.h"
#include "resources/StringGridTexts.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Finnish order (å, ä, ö after z), letter case only breaking ties.
int CompareFinnish(const QString& A, const QString& B)
{
    // The two collators are built once, on the first call, and shared by every later call; the
    // folded one ignores letter case and the exact one does not.
    static QCollator folded = [] {
        QCollator c(QLocale(QLocale::Finnish, QLocale::Finland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    static QCollator exact = [] {
        QCollator c(QLocale(QLocale::Finnish, QLocale::Finland));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    // A difference found with case ignored decides outright; only texts that tie without case,
    // such as "Ab" and "ab", fall through to the case-sensitive collator.
    const int r = folded.compare(A, B);
    return r != 0 ? r : exact.compare(A, B);
}

// Reduces the difference of two sort values to -1, 0 or 1, so a gap of 0.4 gives 1 rather than
// truncating to 0.
int Sign(double D) { return D < 0 ? -1 : D > 0 ? 1 : 0; }

// Row or column numbers in the change log moved by an insertion or deletion.
QString ShiftIndex(const QString& S, int From, int By, int Deleted, bool& Gone)
{
    // Entries that are not whole numbers, or lie before From, come back unchanged. Example: From
    // 3, By -2, Deleted 2 turns "2" into "2", "3" and "4" into empty with Gone set, and "5" into
    // "3".
    bool ok = false;
    const int i = S.toInt(&ok);
    // Gone is reset on each call, so the caller reads it for this one entry only.
    Gone = false;
    if (!ok || i < From)
        return S;
    if (Deleted > 0 && i < From + Deleted) {
        Gone = true;
        return QString();
    }
    return QString::number(i + By);
}

}  // namespace

// ---- the automatic last row ---------------------------------------------------------------------

bool TrStringGridEd::IsRowEmpty(int ARow, bool SkipFixedCol, int ColumnGroup)
{
    // Fixed rows and indexes outside the grid count as empty.
    if (ARow < FixedRows() || ARow >= RowCount())
        return true;
    for (int c = SkipFixedCol ? FixedCols() : 0; c < ColCount(); ++c) {
        // With a nonzero ColumnGroup, only columns whose item belongs to that group are checked;
        // columns without an item are skipped.
        if (ColumnGroup != 0 && (!ColumnOf(c) || ColumnOf(c)->ColumnGroup != ColumnGroup))
            continue;
        // A cell holding only spaces still counts as empty.
        if (!Trim(Cells(c, ARow)).isEmpty())
            return false;
    }
    return true;
}

// Keeps one empty row at the end. If the last two rows are empty, one goes. If the last row is
// filled, an empty row is added. A single empty last row is left as it is. Returns true only when
// the row count changed, and does nothing during an update lock or with auto-add off.
bool TrStringGridEd::CheckLastRow()
{
    if (UpdateLocked() || !FAutoAddNewRow)
        return false;
    const int last = RowCount() - 1;
    // e1 requires more than two rows and a data row before the last one, so the grid never shrinks
    // into its fixed rows.
    const bool e1 = RowCount() > 2 && last - 1 >= FixedRows() && IsRowEmpty(last - 1, true, 0);
    const bool e2 = IsRowEmpty(last, true, 0);
    if (e1 && e2) {
        SetRowCount(RowCount() - 1);
        return true;
    }
    if (e2)
        return false;
    SetRowCount(RowCount() + 1);
    return true;
}

void TrStringGridEd::CheckLastRows()
{
    // Each successful CheckLastRow changes the count by one, so this repeats until it stops.
    // Example: one fixed row, six rows, rows 3 to 5 empty: the count drops to 5, then to 4, then
    // the call returns false because row 2 is filled. The guard bounds the number of passes.
    for (int guard = RowCount() + 2; guard > 0 && CheckLastRow(); --guard) {
    }
}

void TrStringGridEd::BeginUpdate(bool UseChangeLog)
{
    // The lock nests, but FUseChangeLog takes the latest call's value, and EndUpdate does not
    // restore it.
    ++FUpdateLockEd;
    FUseChangeLog = UseChangeLog;
    TStringGrid::BeginUpdate();
}

void TrStringGridEd::EndUpdate()
{
    // The counter and the base grid's lock are only lowered while positive, so a surplus EndUpdate
    // does not unbalance them. The last-row check and repaint run on every call, but CheckLastRow
    // returns at once while UpdateLocked() is true.
    if (FUpdateLockEd > 0) {
        --FUpdateLockEd;
        TStringGrid::EndUpdate();
    }
    CheckLastRows();
    Invalidate();
}

// ---- change log -----------------------------------------------------------------------------------

void TrStringGridEd::ShiftChangeLog(bool Rows, int From, int By, int DeletedCount)
{
    // ChangedRows holds row numbers as text and ChangedCells holds "col;row"; Rows picks which
    // number shifts.
    bool gone = false;
    if (Rows)
        for (QString& s : ChangedRows)
            s = ShiftIndex(s, From, By, DeletedCount, gone);
    for (QString& s : ChangedCells) {
        const int semi = s.indexOf(QLatin1Char(';'));
        if (semi < 0)
            continue;
        QString col = s.left(semi), row = s.mid(semi + 1);
        QString& part = Rows ? row : col;
        part = ShiftIndex(part, From, By, DeletedCount, gone);
        // A mark whose row or column was deleted becomes an empty entry instead of being removed,
        // so both lists keep their length.
        s = gone ? QString() : col + QLatin1Char(';') + row;
    }
    ChangeLogEdited();
}

void TrStringGridEd::ResetChangeLog()
{
    // Any open edit ends before both change lists are emptied.
    FinishEditing();
    ChangedRows.clear();
    ChangedCells.clear();
    ChangeLogEdited();
    Invalidate();
}

// ---- rows and columns ---------------------------------------------------------------------------------

void TrStringGridEd::ExchangeRows(int A, int B)
{
    // Swaps each column's text and object between the two rows. Equal texts, or two null objects,
    // are not rewritten. The change log is not touched here, so callers renumber it themselves.
    if (A == B)
        return;
    for (int c = 0; c < ColCount(); ++c) {
        const QString a = Cells(c, A), b = Cells(c, B);
        if (a != b) {
            SetCells(c, A, b);
            SetCells(c, B, a);
        }
        void* oa = Objects(c, A);
        void* ob = Objects(c, B);
        if (oa || ob) {
            SetObjects(c, A, ob);
            SetObjects(c, B, oa);
        }
    }
}

namespace {

// Where index I lands when the row or column at From moves to To: the moved
// one goes to To, those between shift by one towards From.
int MovedIndex(int I, int From, int To)
{
    // Example From 2, To 5: index 2 goes to 5 and indexes 3 to 5 go to 2 to 4. From 5, To 2: 5
    // goes to 2 and 2 to 4 go to 3 to 5.
    if (I == From)
        return To;
    if (From < To && I > From && I <= To)
        return I - 1;
    if (From > To && I >= To && I < From)
        return I + 1;
    return I;
}

// The same for an index kept as text; an emptied entry (its row or column
// deleted) names nothing and stays as it is.
QString MovedIndexText(const QString& S, int From, int To)
{
    bool ok = false;
    const int i = S.toInt(&ok);
    // Emptied entries fail toInt and stay empty.
    return ok ? QString::number(MovedIndex(i, From, To)) : S;
}

}  // namespace

void TrStringGridEd::MoveRowEx(int FromIndex, int ToIndex)
{
    // Editing and selection are reset before the range check, so even a rejected move ends an open
    // edit. The check does not exclude fixed rows.
    FinishEditing();
    ResetSelRange();
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount())
        return;
    const int step = FromIndex < ToIndex ? 1 : -1;
    // Exchanging neighbours one step at a time carries the row to ToIndex while the rows between
    // shift one place towards FromIndex, which is what MovedIndex assumes.
    for (int r = FromIndex; r != ToIndex; r += step)
        ExchangeRows(r, r + step);
    for (QString& s : ChangedRows)
        s = MovedIndexText(s, FromIndex, ToIndex);
    for (QString& s : ChangedCells) {
        const int semi = s.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            s = s.left(semi + 1) + MovedIndexText(s.mid(semi + 1), FromIndex, ToIndex);
    }
    ChangeLogEdited();
    Invalidate();
}

void TrStringGridEd::MoveColumnEx(int FromIndex, int ToIndex)
{
    FinishEditing();
    ResetSelRange();
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount())
        return;
    const int step = FromIndex < ToIndex ? 1 : -1;
    // a cell's object goes with its text
    for (int c = FromIndex; c != ToIndex; c += step)
        for (int r = 0; r < RowCount(); ++r) {
            // Unlike ExchangeRows, text and objects are swapped here without comparing them first.
            const QString a = Cells(c, r), b = Cells(c + step, r);
            void* oa = Objects(c, r);
            void* ob = Objects(c + step, r);
            SetCells(c, r, b);
            SetCells(c + step, r, a);
            SetObjects(c, r, ob);
            SetObjects(c + step, r, oa);
        }
    // The column items are reordered after the cells, and widths are then reapplied from the items
    // in their new order.
    CheckColumns();
    FColumns->Move(FromIndex, ToIndex);
    ApplyColumnWidths();
    // the changed-cell marks move with their column
    for (QString& s : ChangedCells) {
        const int semi = s.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            s = MovedIndexText(s.left(semi), FromIndex, ToIndex) + s.mid(semi);
    }
    ChangeLogEdited();
    Invalidate();
}

void TrStringGridEd::InsertRowEx(int RowIndex, int NumberOfRows, bool Activate)
{
    if (NumberOfRows <= 0)
        return;
    FinishEditing();
    ResetSelRange();
    // Out-of-range positions are clamped. Example: FixedRows 1, RowCount 5, RowIndex 9 inserts at
    // 5, so the rows are appended.
    RowIndex = std::clamp(RowIndex, FixedRows(), RowCount());
    const int oldRow = Row();
    // The lock is released by hand instead of through EndUpdate, which would run CheckLastRows and
    // trim the new rows again if they were inserted at the end. BeginUpdate(false) also leaves
    // FUseChangeLog false afterwards.
    BeginUpdate(false);
    SetRowCount(RowCount() + NumberOfRows);
    // Each pass carries one new blank row from the end up to RowIndex, so the blank rows end up at
    // RowIndex onward.
    for (int n = 0; n < NumberOfRows; ++n)
        for (int r = RowCount() - 1; r > RowIndex; --r)
            ExchangeRows(r, r - 1);
    --FUpdateLockEd;
    TStringGrid::EndUpdate();
    // Change marks at RowIndex or later move down by NumberOfRows.
    ShiftChangeLog(true, RowIndex, NumberOfRows, 0);
    // Without Activate the cursor stays on the same data. Example: row 4, with 2 rows inserted at
    // 3, becomes row 6.
    if (Activate)
        SetRow(RowIndex);
    else
        SetRow(oldRow >= RowIndex ? oldRow + NumberOfRows : oldRow);
    ResetSelRange();
    Invalidate();
}

void TrStringGridEd::DeleteRowEx(int RowIndex, int NumberOfRows)
{
    if (RowIndex < FixedRows() || RowIndex >= RowCount() || NumberOfRows <= 0)
        return;
    FinishEditing();
    ResetSelRange();
    // The count is cut to the rows that exist. Example: RowIndex 3, RowCount 5 and 10 requested
    // gives 2.
    NumberOfRows = std::min(NumberOfRows, RowCount() - RowIndex);
    const int oldRow = Row();
    // Each pass carries the first deleted row to the bottom and blanks it, so the blanks gathered
    // at the end are what SetRowCount cuts off.
    for (int n = 0; n < NumberOfRows; ++n) {
        for (int r = RowIndex; r < RowCount() - 1; ++r)
            ExchangeRows(r, r + 1);
        for (int c = 0; c < ColCount(); ++c) {
            SetCells(c, RowCount() - 1, QString());
            SetObjects(c, RowCount() - 1, nullptr);
        }
    }
    // At least one data row is kept, so deleting every data row leaves one blank row.
    SetRowCount(std::max(FixedRows() + 1, RowCount() - NumberOfRows));
    ShiftChangeLog(true, RowIndex, -NumberOfRows, NumberOfRows);
    // The cursor keeps its index, clamped to the new last row; CheckLastRows then restores the
    // trailing empty row if auto-add wants one.
    SetRow(std::min(oldRow, RowCount() - 1));
    CheckLastRows();
    ResetSelRange();
    Invalidate();
}

void TrStringGridEd::InsertColumnEx(int ColIndex, int NumberOfCols, bool Activate)
{
    if (NumberOfCols <= 0)
        return;
    FinishEditing();
    ResetSelRange();
    ColIndex = std::clamp(ColIndex, FixedCols(), ColCount());
    const int oldCol = Col();
    // oldCount is taken before the column items change, so the new count is exactly oldCount plus
    // NumberOfCols.
    const int oldCount = ColCount();
    // New column items first, so the columns right of the insertion keep theirs.
    CheckColumns();
    FColumns->Insert(ColIndex, NumberOfCols);
    // The inserted items are reset to defaults, whatever Insert put there.
    for (int i = ColIndex; i < ColIndex + NumberOfCols; ++i)
        FColumns->Items(i)->RestoreDefaults();
    SetColCount(oldCount + NumberOfCols);
    // Copying runs from the right end leftwards, so each source column is read before it is
    // overwritten. Example: oldCount 5 with 2 inserted at 2: columns 6, 5 and 4 take 4, 3 and 2,
    // then columns 2 and 3 are blanked.
    for (int c = ColCount() - 1; c >= ColIndex + NumberOfCols; --c)
        for (int r = 0; r < RowCount(); ++r) {
            SetCells(c, r, Cells(c - NumberOfCols, r));
            SetObjects(c, r, Objects(c - NumberOfCols, r));
        }
    for (int c = ColIndex; c < ColIndex + NumberOfCols; ++c)
        for (int r = 0; r < RowCount(); ++r) {
            SetCells(c, r, QString());
            SetObjects(c, r, nullptr);
        }
    ApplyColumnWidths();
    ShiftChangeLog(false, ColIndex, NumberOfCols, 0);
    if (Activate)
        SetCol(ColIndex);
    else
        SetCol(oldCol >= ColIndex ? oldCol + NumberOfCols : oldCol);
    ResetSelRange();
    Invalidate();
}

void TrStringGridEd::DeleteColumnEx(int ColIndex, int NumberOfCols)
{
    if (ColIndex < FixedCols() || ColIndex >= ColCount() || NumberOfCols <= 0)
        return;
    FinishEditing();
    ResetSelRange();
    NumberOfCols = std::min(NumberOfCols, ColCount() - ColIndex);
    const int oldCol = Col();
    // Each column takes the one NumberOfCols to its right, and the ones past the end come back
    // blank. Example: 6 columns with 2 deleted at 2: 2 takes 4, 3 takes 5, and 4 and 5 become
    // empty.
    for (int c = ColIndex; c < ColCount(); ++c)
        for (int r = 0; r < RowCount(); ++r) {
            const int from = c + NumberOfCols;
            SetCells(c, r, from < ColCount() ? Cells(from, r) : QString());
            SetObjects(c, r, from < ColCount() ? Objects(from, r) : nullptr);
        }
    CheckColumns();
    // At least one data column remains. Example: 6 columns, FixedCols 1, 2 deleted leaves keep at
    // 4, so two items are removed at ColIndex. When the item list is shorter than that, its last
    // item is removed instead.
    const int keep = std::max(FixedCols() + 1, ColCount() - NumberOfCols);
    for (int i = 0; i < ColCount() - keep; ++i)
        FColumns->Delete(ColIndex < FColumns->Count() ? ColIndex : FColumns->Count() - 1);
    SetColCount(keep);
    ApplyColumnWidths();
    ShiftChangeLog(false, ColIndex, -NumberOfCols, NumberOfCols);
    SetCol(std::min(oldCol, ColCount() - 1));
    ResetSelRange();
    Invalidate();
}

void TrStringGridEd::SelectFirstCell(int ACol, int ARow)
{
    FinishEditing();
    // Coordinates are clamped into the data area, so negative or oversized values pick the nearest
    // data cell.
    MoveColRow(std::clamp(ACol, FixedCols(), ColCount() - 1), std::clamp(ARow, FixedRows(), RowCount() - 1), true, true);
    ResetSelRange();
}

// ---- sorting --------------------------------------------------------------------------------------------

bool TrStringGridEd::ReadColumnValue(TrStringGridEdColumn* C, const QString& Text, double& Value)
{
    // Returns false when the text yields no value for the type: text columns always, and time text
    // that fails to parse. Date columns floor the value so only the day counts. The number types
    // have their thousand separators removed and are cleaned before parsing.
    switch (C->DataType) {
    case sgdText:
        return false;
    case sgdDate:
    case sgdDateTime: {
        TDateTime v = FormattedStrToDateTimeDef(Text, C->NumFormat, 0, C->DataType == sgdDate);
        Value = C->DataType == sgdDate ? std::floor(v) : v;
        return true;
    }
    case sgdTime: {
        TDateTime v = 0;
        if (!TryStrToTime(Text, v))
            return false;
        Value = v;
        return true;
    }
    default:
        return TryStrToFloat(CleanNumericString(RemoveThousandSeparator(Text)), Value);
    }
}

int TrStringGridEd::CompareValues(const QString& Text1, const QString& Text2, int EmptyResult, TrStringGridEdColumn* Column)
{
    // An empty Text1 returns the caller's EmptyResult, and an empty Text2 ties. QuickSort passes
    // Dir as EmptyResult, so Dir times the result is 1, and an empty cell ranks after a non-empty
    // pivot in either direction.
    if (Text1 == Text2)
        return 0;
    if (Text1.isEmpty())
        return EmptyResult;
    if (Text2.isEmpty())
        return 0;
    // Text columns, and columns without an item, use the Finnish collation.
    if (!Column || Column->DataType == sgdText)
        return CompareFinnish(Text1, Text2);
    double a = 0, b = 0;
    // A value that will not parse, or an exception while reading it, makes the pair tie.
    try {
        if (!ReadColumnValue(Column, Text1, a) || !ReadColumnValue(Column, Text2, b))
            return 0;
    } catch (...) {
        return 0;
    }
    return Sign(a - b);
}

int TrStringGridEd::CompareCellData(int ACol, int ARow1, int ARow2, int EmptyResult)
{
    // ColumnOf may return null, and then the cells compare as text.
    return CompareValues(Cells(ACol, ARow1), Cells(ACol, ARow2), EmptyResult, ColumnOf(ACol));
}

void TrStringGridEd::SortProgress(int& Count, int RowTotal)
{
    ++Count;
    // The position runs from 0 toward 50 as swaps mount. Example: 3000 swaps over 6000 rows gives
    // 25. The 64-bit product keeps Count * 50 from overflowing.
    const int pos = int(int64_t(Count) * 50 / std::max(1, RowTotal));
    // A handler may set the abort flag; it is only ever raised here, never cleared.
    bool aborted = FAborted;
    if (OnProgress)
        OnProgress(this, sgtxt::ProgressSort, aborted, pos);
    if (aborted)
        FAborted = true;
    // The bar refreshes on the 1st swap and every 1000th after it (1, 1001, 2001 and so on), and
    // its callback calls DoAbort.
    if (Count % 1000 == 1)
        ShowInfoProgressBar(sgtxt::Loading + sgtxt::OfData, this, [this](TComponent*) { DoAbort(); }, pos);
}

void TrStringGridEd::QuickSort(QStringList& List, std::vector<int>& Rows, int L, int R, int Dir, TrStringGridEdColumn* Column,
                               int& Count, int RowTotal, bool Counting)
{
    // Rows is swapped in step with List, so Rows[i] always names the original grid row whose text
    // is now at i.
    int I = L;
    do {
        // a.
        I = L;
        int J = R;
        // P is an index and not a copied value, so when a swap moves the pivot's text, P follows
        // it to its new place.
        int P = (L + R) / 2;
        do {
            // b.
            while (Dir * CompareValues(List[I], List[P], Dir, Column) < 0)
                ++I;
            while (Dir * CompareValues(List[J], List[P], Dir, Column) > 0)
                --J;
            // c.
            if (I <= J) {
                if (I != J) {
                    List.swapItemsAt(I, J);
                    std::swap(Rows[size_t(I)], Rows[size_t(J)]);
                    if (Counting)
                        SortProgress(Count, RowTotal);
                }
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
            // d.
        } while (I <= J && !FAborted);
        // After an abort both lists stay partly sorted, and SortData still applies that partial
        // order.
        if (FAborted)
            return;
        // e.
        if (L < J)
            QuickSort(List, Rows, L, J, Dir, Column, Count, RowTotal, Counting);
        // The left part is sorted by recursion, and the right part by the next pass of the outer
        // loop with L set to I.
        L = I;
    } while (I < R && !FAborted);
}

void TrStringGridEd::SortData(int ACol, bool Descending, bool ResetSelection)
{
    // 1.
    FinishEditing();
    if (ACol < 0 || ACol >= ColCount())
        return;
    const int first = FixedRows();
    // With auto-add on, the trailing empty row is left out, so it stays last after the sort.
    const int last = FAutoAddNewRow ? RowCount() - 2 : RowCount() - 1;
    // Progress is reported only with the option set and more than 1000 rows.
    const bool counting = HasOptionEx(dgSortShowProgress) && last > 1000;
    FAborted = false;
    // 2. The list and the row order are sorted together; the grid's rows
    // take the new order at the end, in one pass (exchanging rows cell by
    // cell as the sort goes is the same order, only slower).
    QStringList list = Cols(ACol);
    // The order starts as the identity over all rows, so fixed rows and the rows past last keep
    // their places.
    std::vector<int> rows(static_cast<size_t>(RowCount()));
    for (int r = 0; r < RowCount(); ++r)
        rows[size_t(r)] = r;
    BeginUpdate(false);
    int count = 0;
    // With fewer than two data rows there is nothing to sort.
    if (last > first)
        QuickSort(list, rows, first, last, Descending ? -1 : 1, ColumnOf(ACol), count, RowCount(), counting);
    PermuteRows(rows);
    // 4.
    EndUpdate();
    if (counting)
        ShowInfoProgressBar(QString(), this, nullptr, 0);
    bool aborted = FAborted;
    // The end notice is sent at 100 even after an abort.
    if (OnProgress)
        OnProgress(this, sgtxt::ProgressEnd, aborted, 100);
    FLastSortCol = ACol;
    FLastSortDesc = Descending;
    // The cursor goes to the sorted column's first data row unless that column is fixed.
    if (ACol >= FixedCols())
        MoveColRow(ACol, FixedRows(), true, true);
    if (ResetSelection)
        ResetSelRange();
}
