/*
 * Keeps per-field filter conditions for a TrDBGrid in a component owned by that grid and named
 * "ColumnFilters". It holds the conditions in FStore, the filter-bar texts in EditValues and their
 * error marks in EditStatuses. ApplyBarText turns bar text into a condition through
 * BarTextCondition and PartCondition, which build date, number or text comparisons. It then hands
 * that condition to the grid's OnSetColumnFilter or IntSetFilterForField. GetColumnFilterString
 * ANDs the stored conditions, and ApplyStore joins them after FOtherFilter, a filter set by other
 * means, before setting the dataset filter. FJoinedFilter remembers the text last put in force, so
 * RefreshFilteredFieldNames and AdoptFilterInForce can tell a foreign filter from their own.
 */
#include "components/grid/TrDBGridColumnFilters.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>

namespace {

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Walking backwards lets deletions skip nothing, and every entry with that name is removed.
void RemoveName(TStringList& L, const QString& Name)
{
    for (int i = L.Count() - 1; i >= 0; --i)
        if (SameName(L.Names(i), Name))
            L.Delete(i);
}

// Replacing the old entry keeps at most one "Name=Value" line per name, matched
// case-insensitively.
void SetNameValue(TStringList& L, const QString& Name, const QString& Value)
{
    RemoveName(L, Name);
    L.Add(Name + QLatin1Char('=') + Value);
}

// A number as the desktop's settings read it: where the decimal mark is a
// comma, a point is no decimal mark, and "1.5" or "12.*" is no number (the
// bar marks the text red instead of filtering ten times off).
bool ToNumber(const QString& S, double& V)
{
    if (FormatSettings().DecimalSeparator != QLatin1Char('.') && S.contains(QLatin1Char('.')))
        return false;
    return TryStrToFloat(S, V);
}

// Both joins the two conditions with a bare AND, adding no brackets.
QString Both(const QString& A, const QString& B)
{
    return A + QStringLiteral(" AND ") + B;
}

QString DateCond(TField* F, TDateTime D, const QString& Op)
{
    return GetFilterCond(F, GetDateFieldFilterValue(D), false, Op);
}

// A date compared on a column that holds times of day stands for the whole
// day (a month or a year for all its days, From up to To), as it does
// without an operator: compared with its midnight, "<=24.12.2024" left out
// every time of that day after 00:00 and ">24.12.2024" kept them.
QString WholeDaysCond(TField* F, const QString& Op, TDateTime From, TDateTime To)
{
    // For day D, with From D and To D+1, ">" becomes ">= D+1", "<=" becomes "< D+1" and "<>"
    // becomes "< D OR >= D+1". Any other operator compares with From.
    if (Op == QLatin1String(">"))
        return DateCond(F, To, QStringLiteral(">="));
    if (Op == QLatin1String("<="))
        return DateCond(F, To, QStringLiteral("<"));
    if (Op == QLatin1String("<>"))
        return MakeSQLCondOR({DateCond(F, From, QStringLiteral("<")), DateCond(F, To, QStringLiteral(">="))});
    return DateCond(F, From, Op);
}

bool HoldsTimeOfDay(const TField* F)
{
    // Only these two types hold a time of day, so plain date fields keep the simple comparisons.
    return F->DataType() == ftDateTime || F->DataType() == ftTimeStamp;
}

}  // namespace

TrDBGridColumnFilters::TrDBGridColumnFilters(TrDBGrid* Grid) : TComponent(Grid), FGrid(Grid)
{
    SetName(QStringLiteral("ColumnFilters"));
}

TrDBGridColumnFilters* TrDBGridColumnFilters::Find(const TrDBGrid* Grid)
{
    // The dynamic_cast returns null when another kind of component holds the name.
    return Grid ? dynamic_cast<TrDBGridColumnFilters*>(Grid->FindComponent(QStringLiteral("ColumnFilters"))) : nullptr;
}

TrDBGridColumnFilters* TrDBGridColumnFilters::Of(TrDBGrid* Grid)
{
    if (!Grid)
        return nullptr;
    if (TrDBGridColumnFilters* f = Find(Grid))
        return f;
    // The new component is owned by the grid and named "ColumnFilters", so the next call finds it.
    return new TrDBGridColumnFilters(Grid);
}

bool TrDBGridColumnFilters::DefineColumnFilter(const QString& FieldName, const QString& FilterCondition,
                                               const QString& TextFilterValue, bool ActivateFilter)
{
    TDataSet* ds = FGrid->DataSet();
    // A field the dataset lacks is refused, and nothing is stored for it.
    if (!ds || !ds->FindField(FieldName))
        return false;
    // The search runs from the back, so the newest entry for the field is updated. A field with no
    // entry gets one appended.
    auto it = std::find_if(FStore.rbegin(), FStore.rend(), [&](const TColumnStoredProp& P) { return SameName(P.FieldName, FieldName); });
    if (it == FStore.rend())
        FStore.push_back({FieldName, 0, true, FilterCondition});
    else
        it->FilterString = FilterCondition;
    SetNameValue(EditValues, FieldName, TextFilterValue);
    bool result = true;
    if (ActivateFilter) {
        // Applying keeps any other filter in force and shows no error.
        result = ApplyStore(ds, false, true);
        Changed();
    }
    FGrid->Invalidate();
    return result;
}

QString TrDBGridColumnFilters::GetColumnFilterString()
{
    QString result, names;
    for (const TColumnStoredProp& p : FStore) {
        const QString f = p.FilterString.trimmed();
        if (f.isEmpty())
            continue;
        if (!result.isEmpty())
            result += QStringLiteral(" AND ");
        // A single bracketed group is kept as it is, while anything else is wrapped. "(A=1)"
        // stays, and "(A=1) OR (B=2)" becomes "((A=1) OR (B=2))".
        const bool wrapped = f.startsWith(QLatin1Char('(')) && f.endsWith(QLatin1Char(')')) && f.indexOf(QLatin1Char('('), 1) < 0;
        result += wrapped ? f : QLatin1Char('(') + f + QLatin1Char(')');
        names += p.FieldName + QLatin1Char(';');
    }
    // As a side effect, the grid learns which fields carry a condition, for example "A;B;".
    FGrid->SetFilteredFieldNames(names);
    return result;
}

bool TrDBGridColumnFilters::SetFilterForField(TField* Fld, const QString& FilterString, bool MultiFieldFilter, bool SetFilter,
                                              bool ShowError)
{
    // The field is passed as its own mapping field.
    return FGrid->IntSetFilterForField(Fld, Fld, FilterString, MultiFieldFilter, SetFilter, ShowError);
}

bool TrDBGridColumnFilters::StoreFieldFilter(TField* Fld, TField* MappingFld, const QString& FilterString,
                                             bool MultiFieldFilter, bool SetFilter, bool ShowError)
{
    TDataSet* ds = FGrid->DataSet();
    bool result = true;
    // A null field means a full reset, emptying the store and both filter texts, and it switches
    // the filter off only when SetFilter is set.
    if (!Fld) {
        if (SetFilter && ds)
            ds->SetFiltered(false);
        FStore.clear();
        FOtherFilter.clear();
        FJoinedFilter.clear();
    } else {
        if (FilterString.trimmed().isEmpty()) {
            // The bar text sits under the field whose column shows it, which is MappingFld when
            // one is given.
            const QString shown = (MappingFld ? MappingFld : Fld)->FieldName();
            RemoveName(EditValues, shown);
            RemoveName(EditStatuses, shown);
        }
        auto it = std::find_if(FStore.rbegin(), FStore.rend(),
                               [&](const TColumnStoredProp& P) { return SameName(P.FieldName, Fld->FieldName()); });
        if (it == FStore.rend()) {
            FStore.push_back({Fld->FieldName(), 0, true, QString()});
            it = FStore.rbegin();
        }
        it->FilterString = FilterString.trimmed();
        // In single-field mode, every other field loses its condition, bar text and error mark.
        if (!MultiFieldFilter)
            for (TColumnStoredProp& p : FStore)
                if (!SameName(p.FieldName, Fld->FieldName())) {
                    p.FilterString.clear();
                    RemoveName(EditValues, p.FieldName);
                    RemoveName(EditStatuses, p.FieldName);
                }
        if (SetFilter && ds)
            result = ApplyStore(ds, ShowError, MultiFieldFilter);
    }
    if (!Fld)
        GetColumnFilterString();
    FGrid->Invalidate();
    if (SetFilter)
        Changed();
    return result;
}

void TrDBGridColumnFilters::ResetFilter()
{
    // The bar texts are cleared first, and a null field then asks the grid to drop every filter.
    EditValues.Clear();
    EditStatuses.Clear();
    SetFilterForField(nullptr, QString(), true, true, true);
}

bool TrDBGridColumnFilters::ApplyStore(TDataSet* Ds, bool ShowError, bool KeepOther)
{
    const QString s = GetColumnFilterString();
    // Only a filter in force is kept: one switched off applies to nothing.
    if (!KeepOther || !FGrid->IsFiltered())
        FOtherFilter.clear();
    // When both parts are present, the other filter comes first and the column conditions follow.
    const QString full = FOtherFilter.isEmpty() ? s : s.isEmpty() ? FOtherFilter : MakeSQLCondAND({FOtherFilter, s});
    bool result = true;
    if (full.isEmpty()) {
        Ds->SetFiltered(false);
        FJoinedFilter.clear();
    } else {
        result = SetFilterString(Ds, full, ShowError);
        // A failed filter leaves FJoinedFilter empty, so the next refresh treats whatever filter
        // stands as a foreign one.
        FJoinedFilter = result ? Ds->Filter() : QString();
    }
    if (!FOtherFilter.isEmpty())
        FGrid->SetFilteredFieldNames(FieldNamesIn(full));
    return result;
}

void TrDBGridColumnFilters::AdoptFilterInForce()
{
    const QString s = GetColumnFilterString();
    FOtherFilter.clear();
    FJoinedFilter.clear();
    if (!FGrid->IsFiltered())
        return;
    const QString text = FGrid->DataSet()->Filter();
    FJoinedFilter = text;
    // With no stored conditions, the whole filter in force counts as the other filter. When it
    // equals the stored conditions, there is no other part.
    if (s.isEmpty()) {
        FOtherFilter = text;
    } else if (text != s) {
        // The store's conditions stand last, joined as ApplyStore joins them.
        const QString tail = QStringLiteral(" AND ") + MakeSQLCondAND({s});
        if (text.endsWith(tail))
            FOtherFilter = text.left(text.size() - tail.size());
        else
            DropColumnConditions();  // the filter in force is not theirs
    }
    FGrid->SetFilteredFieldNames(FieldNamesIn(text));
}

void TrDBGridColumnFilters::DropColumnConditions()
{
    // The entries stay, and only their conditions are emptied, along with every bar text and error
    // mark.
    for (TColumnStoredProp& p : FStore)
        p.FilterString.clear();
    EditValues.Clear();
    EditStatuses.Clear();
}

QString TrDBGridColumnFilters::FieldNamesIn(const QString& Filter) const
{
    QString names;
    // Quoted values may hold words that look like field names.
    QString text = Filter;
    // An unclosed quote removes the rest of the text.
    for (int a = int(text.indexOf(QLatin1Char('\''))); a >= 0; a = int(text.indexOf(QLatin1Char('\'')))) {
        const int b = int(text.indexOf(QLatin1Char('\''), a + 1));
        text.remove(a, b < 0 ? text.size() - a : b - a + 1);
    }
    const QString seps = QStringLiteral("\t\n\v\f\r ()*+-/<=>[]");
    TDataSet* ds = FGrid->DataSet();
    for (int i = 0; ds && i < ds->FieldCount(); ++i) {
        const QString n = ds->Fields()[i]->FieldName();
        // Each field is listed at most once, in dataset order, and only where separators or the
        // text's ends bound it. With fields NAME and PRICE, "NAME='PRICE' AND PRICE2>1" gives
        // "NAME;", because the quoted PRICE is removed and PRICE2 goes on with '2'.
        for (int at = int(text.indexOf(n, 0, Qt::CaseInsensitive)); at >= 0; at = int(text.indexOf(n, at + 1, Qt::CaseInsensitive))) {
            const int end = at + int(n.size());
            if ((at == 0 || seps.contains(text[at - 1])) && (end >= text.size() || seps.contains(text[end]))) {
                names += n + QLatin1Char(';');
                break;
            }
        }
    }
    return names;
}

void TrDBGridColumnFilters::RefreshFilteredFieldNames()
{
    // A filter put in force by other means (the filter dialog, which shows
    // the whole filter, the panel's text, a stored filter, the filter switch)
    // is the whole filter from now on: the column conditions it replaced or
    // took in no longer show as bar texts, and later ones are joined to it.
    // A filter switched off leaves no condition shown.
    if (FGrid->IsFiltered()) {
        const QString text = FGrid->DataSet()->Filter();
        // The same text means the filter is still the one this component set, so the column
        // conditions stay.
        if (text != FJoinedFilter) {
            FOtherFilter = FJoinedFilter = text;
            DropColumnConditions();
        }
    } else {
        FOtherFilter.clear();
        FJoinedFilter.clear();
        DropColumnConditions();
    }
    FGrid->SetFilteredFieldNames(FGrid->IsFiltered() ? FieldNamesIn(FGrid->DataSet()->Filter()) : QString());
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(FGrid))
        bar->ResetFilterDlgLastColIdx();
    FGrid->Invalidate();
    Changed();
}

void TrDBGridColumnFilters::Changed()
{
    FGrid->DoFilterChange();
}

void TrDBGridColumnFilters::FilterChanged()
{
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(FGrid))
        bar->DoFilterChange();
    TFooterRow* footer = FGrid->FooterRow();
    // The footer is recalculated when it is visible and set to recalculate. Only otherwise do
    // active cell conditions refresh their summaries.
    if (footer->FooterVisible() && footer->RecalculateAfterFilter)
        FGrid->RecalculateSummaryResults(true);
    else if (TrDBGridCellConds* conds = TrDBGridCellConds::Find(FGrid); conds && FGrid->OptionsEx2().CellCondition.Active)
        conds->RefreshSummaries();
    if (OnFilterChanged)
        OnFilterChanged();
}

bool TrDBGridColumnFilters::ProcFilterBarFilter(TField* Field, const QString& Text)
{
    return FGrid->IntProcFilterBarFilter(Field, Text);
}

bool TrDBGridColumnFilters::ApplyBarText(TField* Field, const QString& Text)
{
    // The condition is built on the mapped field, while the typed text stays under the column's
    // own field name.
    TField* f = MappedField(Field);
    if (!f || !f->DataSet())
        return false;
    const QString shown = Field->FieldName();
    const bool blank = Text.trimmed().isEmpty();
    const QString c = BarTextCondition(f, Text);
    // Blank text succeeds with an empty condition, which clears the field's filter. Text that
    // yields no condition fails and is marked "E".
    bool result = blank || !c.isEmpty();
    SetNameValue(EditValues, shown, Text);
    if (FGrid->OnSetColumnFilter)
        FGrid->OnSetColumnFilter(FGrid, f->DataSet(), f, c, Text, nullptr, result);
    else if (result)
        result = FGrid->IntSetFilterForField(f, Field, c, true, true, false);
    SetNameValue(EditStatuses, shown, result ? QString() : QStringLiteral("E"));
    if (blank)
        RemoveName(EditValues, shown);
    return result;
}

TField* TrDBGridColumnFilters::MappedField(TField* Field) const
{
    if (!Field)
        return nullptr;
    const QString mapped = FGrid->FieldsFilterMapping.Values(Field->FieldName());
    if (mapped.isEmpty() || !FGrid->DataSet())
        return Field;
    // A mapping to a field the dataset lacks gives null, and ApplyBarText then fails.
    return FGrid->DataSet()->FindField(mapped);
}

QString TrDBGridColumnFilters::BarTextCondition(TField* F, const QString& Text) const
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return QString();
    // The null keywords must make up the whole text, matched case-insensitively.
    for (const char* n : {"(null)", "is null", "=null"})
        if (SameName(t, QLatin1String(n)))
            return GetFilterCond(F, t, true, QString());
    for (const char* n : {"(not null)", "is not null", "<>null"})
        if (SameName(t, QLatin1String(n)))
            return GetFilterCondEx(F, t, false, true, QString());
    // No precedence: each condition joins the total with the separator read before it.
    QString total, rest = t;
    QChar pending = QLatin1Char('&');
    // For "a|b&c", the total becomes a OR b and then (a OR b) AND c. A part that yields no
    // condition is skipped without changing the pending separator.
    while (!rest.isEmpty()) {
        const int bar = int(rest.indexOf(QLatin1Char('|'))), amp = int(rest.indexOf(QLatin1Char('&')));
        const QChar sep = (bar >= 0 && (amp < 0 || bar < amp)) ? QLatin1Char('|') : QLatin1Char('&');
        const int at = int(rest.indexOf(sep));
        const QString part = (at < 0 ? rest : rest.left(at)).trimmed();
        rest = at < 0 ? QString() : rest.mid(at + 1);
        const QString c = PartCondition(F, part);
        if (c.isEmpty())
            continue;
        total = total.isEmpty() ? c
                : pending == QLatin1Char('&') ? MakeSQLCondAND({total, c})
                                                : MakeSQLCondOR({total, c});
        pending = sep;
    }
    return total;
}

QString TrDBGridColumnFilters::PartCondition(TField* F, const QString& Part) const
{
    int n = 0;
    // The leading run of '<', '>' and '=' is the operator, so ">=10" gives ">=" and "10".
    while (n < Part.size() && QStringLiteral("<>=").contains(Part[n]))
        ++n;
    QString op = Part.left(n);
    const QString value = Part.mid(n).trimmed();
    if (op == QLatin1String("="))
        op.clear();
    if (value.isEmpty())
        return QString();
    // Date fields are checked first. Numeric fields go to NumberCondition only without an
    // operator, and with one they are compared as text.
    if (IsDateTimeField(F))
        return DateCondition(F, op, value);
    if (dynamic_cast<TNumericField*>(F) && op.isEmpty())
        return NumberCondition(F, value);
    return TextCondition(F, op, value);
}

QString TrDBGridColumnFilters::TextCondition(TField* F, QString Op, QString Value) const
{
    // Wildcards apply only to quoted, non-date fields without an operator. With oftStartPos, "ab"
    // becomes "ab" followed by the like character, and oftAnyPosForNoLikeChar wraps only text with
    // no like character typed.
    if (Op.isEmpty() && IsApostrField(F) && !IsDateTimeField(F)) {
        const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
        const QString w = QString(o.GetTextFilterLikeChar());
        switch (o.TextFilterType) {
        case oftAnyPos: Value = w + Value + w; break;
        case oftStartPos: Value = Value + w; break;
        case oftExactValue: break;
        case oftAnyPosForNoLikeChar:
            if (!Value.contains(w))
                Value = w + Value + w;
            break;
        }
        Op = o.GetTextFilterLikeOperator();
    }
    return GetFilterCond(F, Value, false, Op);
}

QString TrDBGridColumnFilters::NumberCondition(TField* F, const QString& Value) const
{
    double v = 0;
    // A whole number gives a plain equality.
    if (ToNumber(Value, v))
        return GetFilterCond(F, Value, false, QString());
    const TOptionsFilters& o = FGrid->OptionsEx2().Filters;
    const int i = int(Value.indexOf(o.NumberPartWildChar));
    // A wildcard in the first place is refused, like any range when UseNumberPartAsRange is off.
    if (!o.UseNumberPartAsRange || i < 1)
        return QString();
    const QChar sep = FormatSettings().DecimalSeparator;
    int head = i;
    // A decimal mark just before the wildcard belongs to neither part, so "12,*" has the head
    // "12".
    if (Value[i - 1] == sep)
        head = i - 1;
    double n = 0, first = 0;
    if (!ToNumber(Value.left(head), n) || !ToNumber(QString(Value).replace(o.NumberPartWildChar, QLatin1Char('0')), first))
        return QString();
    // The range holds the numbers written as the head followed by any digits:
    // the next one starts one unit of the head's last typed digit further, so
    // "12*" is 120 <= x < 130, "1,5*" 1.5 <= x < 1.6 and "12,*" 12 <= x < 13.
    const int point = int(Value.indexOf(sep));
    // For "1,5*" the mark is at 1 and the head ends at 3, so places is 1 + 1 - 3 = -1 and unit is
    // 0.1.
    const int places = point >= 0 && point < head ? point + 1 - head : (point < 0 ? int(Value.size()) : point) - head;
    const double unit = std::pow(10.0, places);
    // A negative head grows away from zero: "-1*" is -20 < x <= -10.
    if (Value.startsWith(QLatin1Char('-')))
        return Both(GetFilterCond(F, GetNumericFieldFilterValue(first - unit), false, QStringLiteral(">")),
                    GetFilterCond(F, GetNumericFieldFilterValue(first), false, QStringLiteral("<=")));
    return Both(GetFilterCond(F, GetNumericFieldFilterValue(first), false, QStringLiteral(">=")),
                GetFilterCond(F, GetNumericFieldFilterValue(first + unit), false, QStringLiteral("<")));
}

QString TrDBGridColumnFilters::DateCondition(TField* F, const QString& Op, const QString& Value) const
{
    TDateTime d = 0;
    // A full date on a time-of-day field covers the whole day. On a date field, an operator
    // compares with it directly, and without one the day d <= x < d+1 is used.
    if (TryStrToDate(Value, d)) {
        if (!Op.isEmpty() && HoldsTimeOfDay(F))
            return WholeDaysCond(F, Op, d, d + 1);
        if (!Op.isEmpty())
            return GetFilterCond(F, GetDateFieldFilterValue(d), false, Op);
        return Both(GetFilterCond(F, GetDateFieldFilterValue(d), false, QStringLiteral(">=")),
                    GetFilterCond(F, GetDateFieldFilterValue(d + 1), false, QStringLiteral("<")));
    }
    if (!FGrid->OptionsEx2().Filters.UseDatePartAsRange)
        return QString();
    bool ok = false;
    int y = Value.toInt(&ok);
    int m = 0;
    if (!ok) {
        y = 0;
        for (int i = 0; i < Value.size(); ++i)
            if (QStringLiteral("/-.,").contains(Value[i])) {
                m = Value.left(i).toInt();
                y = Value.mid(i + 1).toInt();
                if (y < m)
                    std::swap(y, m);
            }
    }
    TDateTime from = 0, to = 0;
    const bool lastDay = Op == QLatin1String(">") || Op == QLatin1String("<=");
    // A month outside 1 to 12, including the 0 a plain year leaves, means the whole year. A year
    // that cannot be encoded gives no condition.
    if (m < 1 || m > 12) {
        if (!TryEncodeDate(y, 1, 1, from) || !TryEncodeDate(y + 1, 1, 1, to))
            return QString();
    } else if (!TryEncodeDate(y, m, 1, from) || !TryEncodeDate(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1, to)) {
        return QString();
    }
    if (!Op.isEmpty() && HoldsTimeOfDay(F))
        return WholeDaysCond(F, Op, from, to);
    if (!Op.isEmpty())
        return GetFilterCond(F, GetDateFieldFilterValue(lastDay ? to - 1 : from), false, Op);
    return Both(GetFilterCond(F, GetDateFieldFilterValue(from), false, QStringLiteral(">=")),
                GetFilterCond(F, GetDateFieldFilterValue(to), false, QStringLiteral("<")));
}
