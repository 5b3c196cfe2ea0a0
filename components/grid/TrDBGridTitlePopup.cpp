/*
 * Builds and shows the right-click menu of a grid's title row, and routes the grid's summary calls
 * through it. One component per grid, found by name among the grid's components or created on
 * first use, owns the grid's TrDBGridSummaries. On a title click, ContextPopup picks the
 * fixed-column menu, the merged-group menu, or the column menu that BuildTitlePopup makes from
 * TitlePopupItems with their tags filled in. Clicking a line copies the values it shows, unless
 * the grid handles the click.
 */
#include "components/grid/TrDBGridTitlePopup.h"

#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridFieldGroups.h"
#include "platform/database/Fields.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Menus.h"

namespace {

const QString PopupName = QStringLiteral("TitlePopup");
const QString DistinctTag = QStringLiteral("%DISTINCTVALUES");

}  // namespace

TrDBGridTitlePopup::TrDBGridTitlePopup(TrDBGrid* Grid)
    : TComponent(Grid), FGrid(Grid), FSummaries(std::make_unique<TrDBGridSummaries>(Grid)), FTitlePopup(new TPopupMenu(this))
{
    SetName(PopupName);
    // The lines are values to read and copy, not commands: no letter of
    // theirs is taken for a hot key.
    FTitlePopup->Items()->AutoHotkeys = false;
}

TrDBGridTitlePopup::~TrDBGridTitlePopup() = default;

// The constructor names the component and the grid owns it, so later calls find it and each grid
// keeps a single instance.
TrDBGridTitlePopup* TrDBGridTitlePopup::Of(TrDBGrid* Grid)
{
    if (!Grid)
        return nullptr;
    if (auto* p = dynamic_cast<TrDBGridTitlePopup*>(Grid->FindComponent(PopupName)))
        return p;
    return new TrDBGridTitlePopup(Grid);
}

void TrDBGridTitlePopup::RecalculateSummaryResults(bool UseCalculatedSummaryForPopup)
{
    FUseCalculatedSummaryForPopup = UseCalculatedSummaryForPopup;
    const TOptionsFixedCell& fc = FGrid->OptionsEx2().FixedCell;
    // Distinct texts are hashed for every record, so they are gathered only when the option is on
    // and some popup line asks for them.
    FSummaries->CalculateDistinctValues =
        fc.TitlePopupDistinctValues && FGrid->TitlePopupItems.Text().contains(DistinctTag, Qt::CaseInsensitive);
    FSummaries->Recalculate();
    FGrid->Invalidate();
}

void TrDBGridTitlePopup::BuildTitlePopup(TColumn* Column)
{
    TMenuItem* root = FTitlePopup->Items();
    // Deleting from the end keeps the remaining indices valid while the loop runs.
    while (root->Count() > 0)
        delete root->Items(root->Count() - 1);
    const TOptionsFixedCell& fc = FGrid->OptionsEx2().FixedCell;
    if (fc.TitlePopup)
        FGrid->SetDefaultTitlePopup();
    if (!Column || FGrid->TitlePopupItems.Count() == 0 || FGrid->TitlePopupItems.Text().trimmed().isEmpty())
        return;
    TSummaryResults r;
    if (fc.TitlePopup) {
        // Unless results were already calculated for the popup, each build recounts every record;
        // with the TitlePopup option off, r stays an empty result.
        if (!FUseCalculatedSummaryForPopup)
            RecalculateSummaryResults(false);
        r = FSummaries->GetSummaryResults(Column->Field(), false);
    }
    auto add = [this](TMenuItem* Parent, const QString& Caption, const QString& Hint, int Tag) {
        auto* m = new TMenuItem(this);
        m->SetCaption(Caption);
        m->SetHint(Hint);
        m->Tag = Tag;
        m->OnClick = [this, m](TComponent*) { TitlePopupClick(m); };
        Parent->Add(m);
        return m;
    };
    // The column's title, the values and the sums are what the user typed
    // or the data holds: they show as written. Only the marks written into
    // the popup's own lines are hot keys.
    add(root, QuoteHotkeys(Column->Title()->Caption()) + QLatin1Char(':'), Column->FieldName(), 9);
    add(root, QStringLiteral("-"), QString(), 0);
    for (int i = 0; i < FGrid->TitlePopupItems.Count(); ++i) {
        QString line = FGrid->TitlePopupItems[i].trimmed();
        const bool dv = line.contains(DistinctTag, Qt::CaseInsensitive);
        if (dv && !fc.TitlePopupDistinctValues)
            continue;
        const QString values = FSummaries->ReplaceSummaryTags(line, Column->Field(), r, false, true);
        // The hint holds the plain joined values, which is what a click copies, while the caption
        // shows them inside the line's text.
        TMenuItem* m = add(root, line, values, dv ? 1 : 2);
        if (line == QLatin1String("-"))
            m->SetHint(QString());
        // The distinct line opens a submenu of up to 25 "text (count)" entries, each of which
        // copies the plain text.
        if (dv)
            for (const TDistinctValues& v : r.DistinctValues)
                add(m, QStringLiteral("%1 (%2)").arg(QuoteHotkeys(v.Value), QString::number(v.Count)), v.Value, 2);
    }
}

void TrDBGridTitlePopup::TitlePopupClick(TMenuItem* Item)
{
    if (FGrid->OnTitlePopupItemClick)
        FGrid->OnTitlePopupItemClick(Item);
    else if (Item && Item->Tag > 1)
        Clipboard()->SetAsText(Item->Hint());
}

void TrDBGridTitlePopup::ContextPopup(TPoint MousePos, bool& Handled)
{
    QVariant param = QStringLiteral("%1;%2").arg(MousePos.X).arg(MousePos.Y);
    // The general event gets the mouse position as "x;y". A veto returns with Handled untouched,
    // leaving the click to the grid.
    if (!FGrid->DoGeneralEventParam(geContextPopup, nullptr, param, nullptr, nullptr))
        return;
    const TGridCoord c = FGrid->MouseCoordEx(MousePos.X, MousePos.Y);
    if (c.Y != FGrid->TitleRow() || FGrid->TitleRow() < 0)
        return;
    const TPoint screen = FGrid->ClientToScreen(MousePos);
    // Every branch below owns the right click on the titles, also when it has
    // no menu to show: the grid's own popup menu is for the data. Only a
    // general event that vetoes leaves it to the grid.
    if (c.X == FGrid->FixCol() && c.X >= 0) {
        QVariant v;
        if (!FGrid->DoGeneralEventParam(geContextTitleExPopup, nullptr, v, FGrid->TitleExPopupMenu(), nullptr))
            return;
        if (FGrid->TitleExPopupMenu())
            FGrid->TitleExPopupMenu()->Popup(screen.X, screen.Y);
        Handled = true;
        return;
    }
    TColumn* column = FGrid->ColumnAt(c.X);
    if (!column)
        return;
    TGroupInfo info;
    if (FGrid->PointInGroupMergedCell(FGrid->CellRect(c.X, c.Y), MousePos, c.X, info)) {
        QVariant v;
        if (!FGrid->DoGeneralEventParam(geContextTitleMergedCellPopup, column, v, FGrid->TitleMergedCellPopupMenu(), column->Field()))
            return;
        if (FGrid->TitleMergedCellPopupMenu())
            FGrid->TitleMergedCellPopupMenu()->Popup(screen.X, screen.Y);
        Handled = true;
        return;
    }
    // The menu is built before the general event so its handler sees it. It pops up only when it
    // has items, yet Handled is set either way.
    BuildTitlePopup(column);
    QVariant v;
    if (!FGrid->DoGeneralEventParam(geContextTitlePopup, column, v, FTitlePopup, column->Field()))
        return;
    if (FTitlePopup->Items()->Count() > 0)
        FTitlePopup->Popup(screen.X, screen.Y);
    Handled = true;
}

void TrDBGrid::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // The base class runs afterwards and gets the same Handled flag.
    TrDBGridTitlePopup::Of(this)->ContextPopup(MousePos, Handled);
    TDBGrid::DoContextPopup(MousePos, Handled);
}

// ---- the grid's summary operations ----------------------------------------------------

TrDBGridSummaries* TrDBGrid::SummaryStore()
{
    // The summaries live in the popup component, so this call creates that component on first use.
    return TrDBGridTitlePopup::Of(this)->Summaries();
}

void TrDBGrid::RecalculateSummaryResults(bool UseCalculatedSummaryForPopup)
{
    TrDBGridTitlePopup::Of(this)->RecalculateSummaryResults(UseCalculatedSummaryForPopup);
}

TSummaryResults TrDBGrid::GetSummaryResults(TField* F, bool Recalculate)
{
    if (Recalculate)
        RecalculateSummaryResults(false);
    return SummaryStore()->GetSummaryResults(F, false);
}

TSummaryResults TrDBGrid::SummaryResults(TColumn* Column, bool Recalculate)
{
    return GetSummaryResults(Column ? Column->Field() : nullptr, Recalculate);
}

QString TrDBGrid::ReplaceSummaryTags(QString& S, TField* F, const TSummaryResults& R, bool ForFooter)
{
    return SummaryStore()->ReplaceSummaryTags(S, F, R, ForFooter);
}
