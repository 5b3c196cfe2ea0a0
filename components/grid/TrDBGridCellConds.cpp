/*
 * Keeps each grid's cell-condition list in a child component found by a fixed name. Of returns the
 * existing one or creates it, while Find only looks it up. RefreshSummaries recalculates the title
 * popup's summaries when an active rule's value is a summary formula.
 */
#include "components/grid/TrDBGridCellConds.h"

#include "components/grid/TrDBGridTitlePopup.h"
#include "components/grid/rDBGrid.h"

#include <QRegularExpression>

namespace {

const QString CondsName = QStringLiteral("CellParamsCondList");

}  // namespace

TrDBGridCellConds::TrDBGridCellConds(TrDBGrid* Grid) : TComponent(Grid)
{
    SetName(CondsName);
    List.LinkGrid(Grid);
    // "=SUM(FIELD)" values come from the summaries the footer and title popup share.
    List.Summaries = TrDBGridTitlePopup::Of(Grid)->Summaries();
}

TrDBGridCellConds* TrDBGridCellConds::Find(const TrDBGrid* Grid)
{
    // Find never creates, so lookups made while painting add no component to a grid that has no
    // conditions.
    return Grid ? dynamic_cast<TrDBGridCellConds*>(Grid->FindComponent(CondsName)) : nullptr;
}

TrDBGridCellConds* TrDBGridCellConds::Of(TrDBGrid* Grid)
{
    if (!Grid)
        return nullptr;
    if (TrDBGridCellConds* c = Find(Grid))
        return c;
    return new TrDBGridCellConds(Grid);
}

TCellParamsCondList& TrDBGrid::CellParamsCondList()
{
    return TrDBGridCellConds::Of(this)->List;
}

void TrDBGridCellConds::RefreshSummaries()
{
    auto* grid = static_cast<TrDBGrid*>(Owner());
    // An inactive grid has nothing to summarise, so no recalculation runs.
    if (!grid->IsActive())
        return;
    // Matches values such as "= sum(" in any case; the first active matching rule triggers one
    // full recalculation, and the loop stops there.
    static const QRegularExpression summary(QStringLiteral("^=\\s*(SUM|MIN|MAX|AVG|COUNTVAL|COUNTNULL|COUNTALL)\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const auto& r : List.Items)
        if (!r->Deactive && summary.match(r->Value).hasMatch()) {
            TrDBGridTitlePopup::Of(grid)->RecalculateSummaryResults(true);
            return;
        }
}

// The first of the cell parameters' three steps.
void TrDBGrid::GetFieldCond(TField* Field, TFont* AFont, TColor& Background, TDataImageDef& DataImageDef, bool ActiveRow,
                            bool Highlight)
{
    // The list reads the option itself; asking first spares the look-up per cell.
    if (!FOptionsEx2.CellCondition.Active)
        return;
    // Uses Find, not Of, so cells of a grid that never got a list keep their font and colours
    // unchanged.
    if (TrDBGridCellConds* c = TrDBGridCellConds::Find(this))
        c->List.GetFieldCond(Field, AFont, Background, DataImageDef, ActiveRow, Highlight, false);
}
