// The exporters' entries and walks for the sources that are not data
// grids: a record view (the current record), a tree view (its shown nodes)
// and a string grid (its data rows). Kept apart from the grid code because
// the string grid's and the data grid's type headers cannot meet.

#include "components/output/TExportEngine.h"

#include "components/dbcontrols/TrDBRecView.h"
#include "components/grid/rdbtool.h"
#include "components/stringgrid/rStringGridEd.h"
#include "platform/database/DataSource.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/TreeViews.h"

#include <functional>

bool TExportEngine::Execute(TrDBRecView* RecView)
{
    return ExecuteInt(stRecView, RecView);
}

bool TExportEngine::Execute(TTreeView* TreeView)
{
    return ExecuteInt(stTreeView, TreeView);
}

bool TExportEngine::Execute(TrStringGridEd* StringGrid)
{
    return ExecuteInt(stStringGrid, StringGrid);
}

namespace {

// Null when C is not a TrStringGridEd.
TrStringGridEd* Sg(TComponent* C)
{
    return dynamic_cast<TrStringGridEd*>(C);
}

// The last data row: the automatic empty new row at the end is no data.
int LastDataRow(TrStringGridEd* G)
{
    // With 10 rows and an automatic new row, rows 0 to 9 exist and row 8 is the last data row.
    return G->RowCount() - 1 - (G->AutoAddNewRow() ? 1 : 0);
}

}  // namespace

bool TExportEngine::ResolveRecView(TComponent* ASource)
{
    // A record view counts as a source only with an active dataset behind its data source.
    RecView = dynamic_cast<TrDBRecView*>(ASource);
    TDataSource* src = RecView ? RecView->GetDataSource() : nullptr;
    Dataset = src ? src->DataSet() : nullptr;
    return Dataset && Dataset->Active();
}

bool TExportEngine::ResolveStringGrid(TComponent* ASource)
{
    // The component is kept only when it is a string grid; StringGrid stays untyped, and each use
    // casts it again.
    StringGrid = Sg(ASource) ? ASource : nullptr;
    return StringGrid != nullptr;
}

void TExportEngine::BuildRecViewColumns()
{
    // the exporters ask the view for its exportable rows as they ask a grid
    // (simple fields, memos and pictures as each engine wants them); a
    // printer takes every row the view shows
    TStringList rows;
    const bool everyRow = TakesEveryRecViewRow();
    // The list holds the view's row indexes as text (fdGetIndex), which the loop below matches
    // against i.
    if (!everyRow)
        GetFldList(RecView, &rows,
                   TGetFldDefs(GetFldDefs(false, ExportOnlyVisibleFields, true, WantsMemoFields(), WantsPictureFields(), false, false)
                               | FldDef(fdGetIndex)));
    for (int i = 0; i < RecView->GetFieldCount(); ++i) {
        TField* f = RecView->GetField(i);
        // A printer takes every field but blobs when memos are unwanted; an exporter takes only
        // the rows in the list. Rows without a field are always skipped.
        if (!f || (everyRow ? !WantsMemoFields() && f->IsBlob() : rows.IndexOf(QString::number(i)) < 0))
            continue;
        TExportColumn c;
        c.Name = f->FieldName();
        c.Title = RealFieldNamesAsTitle ? f->FieldName() : RecView->GetCaption(i);
        c.Field = f;
        c.ViewIndex = i;
        FN.push_back(c);
    }
}

void TExportEngine::BuildStringGridColumns()
{
    TrStringGridEd* g = Sg(StringGrid);
    TStringList numbers, titles;
    // The names are the grid's column numbers as text, parsed into Col below; the titles pair with
    // them by position and fall back to the number.
    GetFldList(g, &numbers, GetFldDefs(false, ExportOnlyVisibleFields, true, true, false, false, false));
    GetFldList(g, &titles, GetFldDefs(true, ExportOnlyVisibleFields, true, true, false, false, false));
    for (int i = 0; i < numbers.Count(); ++i) {
        TExportColumn c;
        c.Name = numbers[i];
        c.Col = numbers[i].toInt();
        c.Title = RealFieldNamesAsTitle || i >= titles.Count() ? numbers[i] : titles[i];
        FN.push_back(c);
    }
}

bool TExportEngine::WalkStringGrid(const std::function<void(int RecIdx)>& Row)
{
    TrStringGridEd* g = Sg(StringGrid);
    const int last = LastDataRow(g);
    // With 10 rows, one fixed row and an automatic new row, the last data row is 8 and RecCount is
    // 8; a grid with only fixed rows gives 0.
    RecCount = std::max(0, last + 1 - g->FixedRows());
    Aborted = false;
    for (int r = g->FixedRows(); r <= last; ++r) {
        // RecIdx is the grid row itself, so with one fixed row the first data row reports 1 and
        // the last reaches RecCount.
        RecIdx = r;
        Row(r);
        ProgressStep();
        // The exporters raise the silent abort after the row at hand; the printers end the walk
        // with False.
        if (Aborted && StringGridAbortRaises())
            Abort();
        if (Aborted)
            return false;
    }
    return true;
}

int TExportEngine::StringGridRows() const
{
    TrStringGridEd* g = Sg(StringGrid);
    return g ? std::max(0, LastDataRow(g) + 1 - g->FixedRows()) : 0;
}

QString TExportEngine::StringGridCell(int Col, int Row) const
{
    TrStringGridEd* g = Sg(StringGrid);
    // Out-of-range columns or rows give empty text.
    return g && Col >= 0 && Col < g->ColCount() && Row >= 0 && Row < g->RowCount() ? g->Cells(Col, Row) : QString();
}

bool TExportEngine::StringGridIsText(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    if (!g || C.Col < 0)
        return true;
    // The row is RecIdx but never above the fixed rows, so a call outside a walk, with RecIdx 0,
    // reads the first data row's type.
    const TrStringGridEdDataType t = g->GetDataType(C.Col, std::max(g->FixedRows(), RecIdx));
    return t != sgdNumber && t != sgdInteger;
}

bool TExportEngine::StringGridIsTextType(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    // Only sgdText counts here; dates, times and bars count as neither text nor number.
    return !g || C.Col < 0 || g->GetDataType(C.Col, std::max(g->FixedRows(), RecIdx)) == sgdText;
}

bool TExportEngine::StringGridNumber(const TExportColumn& C, double& Value) const
{
    TrStringGridEd* g = Sg(StringGrid);
    // Blank or invalid cells give False and leave Value untouched; the type is read at the clamped
    // row, the cell at RecIdx itself.
    if (!g || StringGridIsText(C) || g->Cells(C.Col, RecIdx).trimmed().isEmpty() || g->IsValidData(C.Col, RecIdx) != sdsOk)
        return false;
    Value = g->GetNumCells(C.Col, RecIdx);
    return true;
}

int TExportEngine::StringGridDataWidth(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    // The measured width is capped at 10000; with no grid or column the width is 200.
    return g && C.Col >= 0 ? std::min(10000, g->GetColumnDataWidth(C.Col, g->RowCount())) : 200;
}

QString TExportEngine::StringGridNumFormat(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    // A column number outside the grid's Columns gives empty, and the alignment and wrap helpers
    // below give left and False.
    return g && C.Col >= 0 && C.Col < g->Columns()->Count() ? g->Columns()->Items(C.Col)->NumFormat : QString();
}

TFieldAlignment TExportEngine::StringGridTitleAlignment(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    if (!g || C.Col < 0 || C.Col >= g->Columns()->Count())
        return TFieldAlignment::LeftJustify;
    return FieldAlignmentOf(g->Columns()->Items(C.Col)->TitleAlignment());
}

TFieldAlignment TExportEngine::FieldAlignmentOf(TAlignment A)
{
    return A == taRightJustify ? TFieldAlignment::RightJustify : A == taCenter ? TFieldAlignment::Center : TFieldAlignment::LeftJustify;
}

bool TExportEngine::StringGridWordWraps(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    return g && C.Col >= 0 && C.Col < g->Columns()->Count() && g->Columns()->Items(C.Col)->WordWrap();
}

TrStringGridEd* TExportEngine::StringGridEd() const
{
    return Sg(StringGrid);
}

TExportEngine::TGridCellKind TExportEngine::StringGridKind(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    if (!g || C.Col < 0)
        return TGridCellKind::Text;
    const int row = std::max(g->FixedRows(), RecIdx);
    // A check-box edit style wins over the cell's data type.
    if (g->GetEditStyleEx(C.Col, row) == sgbCheckbox)
        return TGridCellKind::Boolean;
    switch (g->GetDataType(C.Col, row)) {
    case sgdNumber: case sgdInteger: return TGridCellKind::Number;
    case sgdDate: return TGridCellKind::Date;
    case sgdTime: return TGridCellKind::Time;
    case sgdDateTime: return TGridCellKind::DateTime;
    case sgdDataBar: case sgdStatusBar: return TGridCellKind::Bar;
    default: return TGridCellKind::Text;
    }
}

bool TExportEngine::StringGridDateTime(const TExportColumn& C, double& Value) const
{
    TrStringGridEd* g = Sg(StringGrid);
    const TGridCellKind k = StringGridKind(C);
    // Value is set only for a date, time or date-time cell that is filled and valid.
    if (!g || (k != TGridCellKind::Date && k != TGridCellKind::Time && k != TGridCellKind::DateTime)
        || g->Cells(C.Col, RecIdx).trimmed().isEmpty() || g->IsValidData(C.Col, RecIdx) != sdsOk)
        return false;
    Value = g->GetDateTimeCells(C.Col, RecIdx);
    return true;
}

bool TExportEngine::StringGridBool(const TExportColumn& C) const
{
    TrStringGridEd* g = Sg(StringGrid);
    return g && C.Col >= 0 && g->GetBoolCells(C.Col, RecIdx);
}

TFieldAlignment TExportEngine::StringGridAlignment(const TExportColumn& C, int Row) const
{
    TrStringGridEd* g = Sg(StringGrid);
    if (!g || C.Col < 0)
        return TFieldAlignment::LeftJustify;
    return FieldAlignmentOf(g->GetDataAlignment(C.Col, Row));
}

void TExportEngine::WalkTree(const std::function<void(const QString& Text, int Depth)>& Node)
{
    WalkTreeNodes([&](TTreeNode* N, int Depth) { Node(N->Text(), Depth); });
}

void TExportEngine::WalkTreeNodes(const std::function<void(TTreeNode* N, int Depth)>& Node)
{
    // RecCount counts every item, collapsed ones included, so when collapsed children are skipped
    // the last percent stays below 100.
    RecCount = TreeView->Items()->Count();
    RecIdx = 0;
    const bool all = WalksAllTreeItems(), stoppable = TreeWalkStopsOnAbort();
    std::function<void(TTreeNode*, int)> walk = [&](TTreeNode* N, int Depth) {
        for (; N; N = N->GetNextSibling()) {
            // An abort returns from this level, and each outer level then stops at its next
            // sibling, so the whole walk ends.
            if (stoppable && Aborted)
                return;
            Node(N, Depth);
            // Counted after Node, so the first node reports position 1.
            ++RecIdx;
            ProgressStep();
            if (N->Expanded() || all)
                walk(N->GetFirstChild(), Depth + 1);
        }
    };
    walk(TreeView->Items()->GetFirstNode(), 0);
}

int TExportEngine::TreeNodeCount(int* Widest) const
{
    int n = 0, widest = 0;
    const bool all = WalksAllTreeItems();
    std::function<void(TTreeNode*, int)> count = [&](TTreeNode* N, int Depth) {
        for (; N; N = N->GetNextSibling()) {
            ++n;
            // Two characters per level: an item "Sales" at depth 2 counts 9.
            widest = std::max(widest, int(N->Text().size()) + 2 * Depth);
            if (N->Expanded() || all)
                count(N->GetFirstChild(), Depth + 1);
        }
    };
    // No tree view gives 0 items and a Widest of 0.
    count(TreeView ? TreeView->Items()->GetFirstNode() : nullptr, 0);
    if (Widest)
        *Widest = widest;
    return n;
}
