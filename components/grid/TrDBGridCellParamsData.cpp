/*
 * Converts a grid's cell-condition list to and from rows of text cells for an editing table, and
 * supplies field names and distinct field values for it. LoadRows writes field captions, operator
 * and action captions, colours, and flags as "1"/"0". StoreRows maps these back by position in the
 * same lists, replaces the whole list, switches the option on and refreshes summaries and
 * painting. A field is matched by its index in Names and Captions, so both lists must come from
 * FieldLists in matching order.
 */
#include "components/grid/TrDBGridCellParamsData.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/grid/TCellParamsCondList.h"
#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "platform/database/Collation.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/ui/ImgList.h"
#include "resources/GridCellCondTexts.h"

#include <QHash>
#include <algorithm>

namespace cellconddata {

namespace {

int IndexOfNoCase(const QStringList& L, const QString& S)
{
    for (int i = 0; i < L.size(); ++i)
        if (L[i].compare(S, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Bit(bool B)
{
    return B ? QStringLiteral("1") : QStringLiteral("0");
}

TrDBGrid* AsGrid(TComponent* C)
{
    return dynamic_cast<TrDBGrid*>(C);
}

}  // namespace

void FieldLists(TComponent* Grid, QStringList& Names, QStringList& Captions)
{
    TStringList names, captions;
    GetFldList(Grid, &names, FldDef(fdSimpleField) | FldDef(fdMemoField));
    // Same field filter as the names, plus labels, so a name and its caption share an index.
    GetFldList(Grid, &captions, FldDef(fdSimpleField) | FldDef(fdMemoField) | FldDef(fdGetLabels));
    Names = names.ToQStringList();
    Captions = captions.ToQStringList();
}

TCustomImageList* DataImages(TComponent* Grid)
{
    TrDBGrid* g = AsGrid(Grid);
    return g ? g->DataImageList() : nullptr;
}

bool GridIsActive(TComponent* Grid)
{
    TrDBGrid* g = AsGrid(Grid);
    return g && g->IsActive();
}

std::vector<QStringList> LoadRows(TComponent* Grid, const QStringList& Names, const QStringList& Captions)
{
    std::vector<QStringList> rows;
    TrDBGrid* g = AsGrid(Grid);
    if (!g)
        return rows;
    for (const auto& item : TrDBGridCellConds::Of(g)->List.Items) {
        const TCellParamsCond& r = *item;
        QStringList cells;
        for (int c = 0; c < colCount; ++c)
            cells << QString();
        // A field missing from the list shows an empty caption.
        const int f = IndexOfNoCase(Names, r.FieldName);
        cells[colField] = f >= 0 ? Captions.value(f) : QString();
        // The enum value indexes the caption table directly.
        cells[colSign] = cellcondtxt::OperatorCaptions[int(r.CondOperator)];
        cells[colValue] = r.Value;
        cells[colAction] = cellcondtxt::ActionCaptions[int(r.Action)];
        // clNone becomes an empty cell, and StoreRows reads an empty cell back as clNone.
        cells[colFontColor] = r.FontColor == clNone ? QString() : ColorToString(r.FontColor, true);
        cells[colBkColor] = r.BkColor == clNone ? QString() : ColorToString(r.BkColor, true);
        cells[colBold] = Bit(r.Bold);
        cells[colWholeRow] = Bit(r.WholeRow);
        // An icon index is shown only when a data image is used and the index is not negative.
        cells[colIcon] = r.ImageDef.UseDataImage && r.ImageDef.ImageIndex >= 0 ? QString::number(r.ImageDef.ImageIndex) : QString();
        cells[colShowText] = r.ImageDef.UseDataImage ? r.ImageDef.ShowText : QString();
        cells[colStop] = Bit(r.StopIfTrue);
        cells[colSkip] = Bit(r.Deactive);
        rows.push_back(cells);
    }
    return rows;
}

void StoreRows(TComponent* Grid, const std::vector<QStringList>& Rows, const QStringList& Names, const QStringList& Captions)
{
    TrDBGrid* g = AsGrid(Grid);
    if (!g)
        return;
    TCellParamsCondList& list = TrDBGridCellConds::Of(g)->List;
    list.Clear();
    for (const QStringList& cells : Rows) {
        TCellParamsCond* r = list.Add();
        // Captions are matched exactly; an unknown caption leaves the field name empty.
        const int f = Captions.indexOf(cells.value(colField));
        r->FieldName = f >= 0 ? Names.value(f) : QString();
        // Text that matches no operator gives -1, which is clamped to 0, the first operator; the
        // action below is handled the same way.
        r->CondOperator = TCellParamsCondOperators(std::max(0, IndexOfNoCase(cellcondtxt::OperatorCaptions, cells.value(colSign))));
        r->Value = cells.value(colValue);
        r->Action = TCellParamsCondActions(std::max(0, IndexOfNoCase(cellcondtxt::ActionCaptions, cells.value(colAction))));
        const QString fc = cells.value(colFontColor), bc = cells.value(colBkColor);
        r->FontColor = fc.isEmpty() ? clNone : StringToColor(fc);
        r->BkColor = bc.isEmpty() ? clNone : StringToColor(bc);
        r->Bold = cells.value(colBold) == QLatin1String("1");
        r->WholeRow = cells.value(colWholeRow) == QLatin1String("1");
        r->StopIfTrue = cells.value(colStop) == QLatin1String("1");
        r->Deactive = cells.value(colSkip) == QLatin1String("1");
        const QString icon = cells.value(colIcon), shown = cells.value(colShowText);
        // Either an icon or a shown text turns the data image on; an empty or non-numeric icon
        // gives index -1, so text "x" alone yields UseDataImage with index -1.
        r->ImageDef.UseDataImage = !icon.isEmpty() || !shown.isEmpty();
        bool ok = false;
        const int idx = icon.toInt(&ok);
        r->ImageDef.ImageIndex = ok ? idx : -1;
        r->ImageDef.ShowText = shown;
        r->ImageDef.ImageAlignment = shown.isEmpty() ? QString() : QStringLiteral("A");
    }
    // The summaries are refreshed only after the list is refilled, since they read its values, and
    // painting is refreshed last.
    g->OptionsEx2().CellCondition.Active = true;
    TrDBGridCellConds::Of(g)->RefreshSummaries();
    g->RefreshCellParamsCond();
}

TFieldValues FieldValues(TComponent* Grid, const QString& FieldName)
{
    TFieldValues v;
    TrDBGrid* g = AsGrid(Grid);
    TDataSet* ds = g ? g->DataSet() : nullptr;
    // An empty name or an unknown field returns Exists false with no values.
    TField* fld = ds && !FieldName.isEmpty() ? ds->FindField(FieldName) : nullptr;
    if (!fld)
        return v;
    v.Exists = true;
    v.IsDate = IsDateTimeField(fld);
    // Boolean fields offer only the Yes and No captions, without scanning any records.
    if (fld->DataType() == ftBoolean) {
        v.Values = {cellcondtxt::Yes, cellcondtxt::No};
        return v;
    }
    QHash<QString, int> seen;
    // A plain walk of the records: the grid's own scans (and the scan events
    // its host listens to) are for its own uses.
    ScanAllRecords(
        ds,
        [&](TDataSet*, int, bool&) {
            const QString t = fld->AsString();
            // Duplicates are dropped ignoring case, keeping the first spelling seen: "abc" and
            // then "ABC" keeps "abc".
            if (!seen.contains(t.toLower())) {
                seen.insert(t.toLower(), 1);
                v.Values << t;
            }
        },
        true, true, true);
    // Dates and numbers sort by value rather than as text.
    if (v.IsDate)
        std::sort(v.Values.begin(), v.Values.end(), SortDateLess);
    else if (dynamic_cast<TNumericField*>(fld))
        std::sort(v.Values.begin(), v.Values.end(), SortNumLess);
    else  // alphabetically as the operator reads it: Å, Ä and Ö after Z
        std::stable_sort(v.Values.begin(), v.Values.end(),
                         [](const QString& A, const QString& B) { return CollateTexts(A, B, true) < 0; });
    return v;
}

}  // namespace cellconddata
