/*
 * Holds a grid's ordered rules for conditional cell formatting and applies the font colour,
 * background, bold style and image of the matching rules to each cell being painted. Evaluate
 * compares a rule's field with a fixed value, or, when the value starts with "=", with today's
 * date, a column summary written "FUNC(FIELD)" or another field. GetFieldCond walks the rules in
 * order, chains results through AND and OR actions, caches each result per record in LastRecNo and
 * LastResult, and deactivates rules that throw. ResetCond clears that cache. The Ini methods read
 * or write the rules through an in-memory property file, and a bare data set stands in when there
 * is no grid.
 */
#include "components/grid/TCellParamsCondList.h"

#include "components/base/rdlg.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridSummaries.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"
#include "resources/GridCellCondTexts.h"
#include "platform/ui/Graphics.h"

#include <QDate>
#include <cmath>

namespace {

const QString InvalidCondition = QStringLiteral("Invalid condition for field %1. Condition will be deactivated.");
const QString YesWord = QStringLiteral("Yes");
const QString NoGridForSummary = QStringLiteral("A summary value needs a grid: %1");

// The index of the summary function in "FUNC(FIELD)" (cellcondtxt::SummaryFunctions),
// -1 when the text is not of that form or names no such function.
int SummaryFunction(const QString& E, int Open, int Close)
{
    // Open must be after at least one character and Close must not come before it; e.g.
    // "SUM(Price)" gives Open 3 and Close 9, and "SUM" is looked up.
    if (Open <= 0 || Close < Open)
        return -1;
    // The name is trimmed and upper-cased, so " sum (x)" matches as well; an unknown name gives -1
    // from indexOf.
    return int(cellcondtxt::SummaryFunctions.indexOf(E.left(Open).trimmed().toUpper()));
}

// Holds the compared value in number, truth and text forms; the field's type decides which one is
// used.
struct TCompared {
    double Number = 0;
    bool Bool = false;
    QString Text;
};

}  // namespace

TCellParamsCond* TCellParamsCondList::Add()
{
    // The list owns its rules; the returned pointer lives as long as the rule stays in the list.
    Items.push_back(std::make_unique<TCellParamsCond>());
    return Items.back().get();
}

void TCellParamsCondList::Assign(const TCellParamsCondList& Source)
{
    Items.clear();
    // A deep copy that also carries each rule's cached result.
    for (const auto& c : Source.Items)
        Items.push_back(std::make_unique<TCellParamsCond>(*c));
}

void TCellParamsCondList::ResetCond()
{
    // Clears the per-record cache so that the next paint evaluates every rule again.
    for (auto& c : Items)
        c->LastRecNo = -1;
}

TSummaryResults TCellParamsCondList::SummaryOf(TDataSet* DS, TField* F) const
{
    if (!FGrid || !Summaries)
        throw Exception(NoGridForSummary.arg(F->FieldName()));
    // First asks for the stored results without recounting.
    TSummaryResults r = Summaries->GetSummaryResults(F, false);
    bool shown = false;
    for (int i = 0; i < FGrid->Columns()->Count() && !shown; ++i)
        shown = FGrid->Columns()->Items(i)->Field() == F;
    // Stored results are used when summaries have been calculated and either there is a result for
    // the field or the field is not shown in any column.
    if (Summaries->Calculated() && (r.Field || !shown))
        return r;
    // Rules are read before the data opens, so the first paint over open
    // data finds nothing stored: count once now. Cells are painted through
    // a row override, which the record walk must not see.
    const int saved = DS->ActiveRecordOverride();
    // The override is cleared for the count and restored on both the normal and the exception
    // path.
    DS->SetActiveRecordOverride(-1);
    try {
        r = Summaries->GetSummaryResults(F, true);
    } catch (...) {
        DS->SetActiveRecordOverride(saved);
        throw;
    }
    DS->SetActiveRecordOverride(saved);
    return r;
}

void TCellParamsCondList::LoadFromIniContent(TStringList& IniContent, const QString& GridKey)
{
    ProcIniContent(IniContent, GridKey, true);
}

void TCellParamsCondList::StoreToIniContent(TStringList& IniContent, const QString& GridKey)
{
    ProcIniContent(IniContent, GridKey, false);
}

void TCellParamsCondList::ProcIniContent(TStringList& IniContent, const QString& GridKey, bool Load)
{
    if (!FGrid)
        return;
    // Without a given key, the key is the grid's owner name and grid name joined, e.g.
    // "MainForm.Grid1", or ".Grid1" when the grid has no owner.
    const QString key = !GridKey.isEmpty() ? GridKey
                        : (FGrid->Owner() ? FGrid->Owner()->Name() : QString()) + QLatin1Char('.') + FGrid->Name();
    auto file = std::make_unique<TPropSaveFile>(FGrid);
    // A scratch file: freeing it must write nothing to disk, on any path.
    file->DisableAll = true;
    file->SetStrings(IniContent);
    if (Load) {
        TrDBGridsPropSave::ReadCellParamsCondList(file.get(), key, *this);
        // Loading any rule turns conditional formatting on for the grid.
        if (Count() > 0)
            FGrid->OptionsEx2().CellCondition.Active = true;
    } else {
        TrDBGridsPropSave::SaveCellParamsCondList(file.get(), key, *this);
        file->GetStrings(IniContent);
    }
    file.reset();
    // The grid repaints after both loading and storing.
    FGrid->Invalidate();
}

bool TCellParamsCondList::Evaluate(const TCellParamsCond& C) const
{
    TDataSet* ds = FGrid ? FGrid->DataSet() : FDataSet;
    TField* f = ds->FieldByName(C.FieldName);
    // An always-true rule is decided before any value is read.
    if (C.CondOperator == cpoAllways)
        return true;
    // The compared value: fixed, today, a column summary or another field.
    TCompared v;
    const bool isDate = IsDateTimeField(f);
    if (!C.Value.startsWith(QLatin1Char('='))) {
        v.Text = C.Value;
        TDateTime d = 0;
        if (isDate)
            v.Number = TryStrToDate(C.Value, d) ? d : 0;
        else
            v.Number = StrToFloatDef(C.Value, 0);
        // Truth is "1" or any non-empty start of "Yes", in any case: "y" and "YES" count as true,
        // "no" does not.
        v.Bool = C.Value == QLatin1String("1") || (!C.Value.isEmpty() && YesWord.startsWith(C.Value, Qt::CaseInsensitive));
    } else {
        // The expression after "=", cut to at most 255 characters.
        const QString e = C.Value.mid(1, 255);
        const int open = int(e.indexOf(QLatin1Char('('))), close = int(e.lastIndexOf(QLatin1Char(')')));
        if (e.compare(QLatin1String("$Date"), Qt::CaseInsensitive) == 0) {
            v.Number = QDateToDateTime(QDate::currentDate());
            // Today's date is turned into text with the "ddddd" format, so the value counts as
            // non-empty.
            v.Text = FormatDateTime(QStringLiteral("ddddd"), v.Number);
        } else if (const int fn = SummaryFunction(e, open, close); fn >= 0) {
            // The field name lies between the brackets; e.g. "SUM(Price)" with open 3 and close 9
            // gives mid(4, 5), which is "Price".
            const TSummaryResults r = SummaryOf(ds, ds->FieldByName(e.mid(open + 1, close - open - 1)));
            // This order must match cellcondtxt::SummaryFunctions, since fn indexes it; the last
            // entry is the values count plus the empties count.
            const double values[] = {r.Sum, r.Min, r.Max, r.Avg, double(r.CountValues), double(r.CountEmpty),
                                     double(r.CountValues + r.CountEmpty)};
            v.Number = values[fn];
            v.Text = FloatToStr(v.Number);
        } else {
            TField* other = ds->FieldByName(e);
            // If the other field cannot be read as a number or truth, those forms keep their
            // defaults of 0 and false, but its text is still taken.
            try {
                v.Number = other->AsFloat();
                v.Bool = other->AsBoolean();
            } catch (const std::exception&) {
            }
            v.Text = other->AsString();
        }
    }
    // With a null field or an empty value, only equality tests give an answer: Equal holds when
    // both are empty, NotEqual when either is not, and every other operator is false.
    if (f->IsNull() || v.Text.isEmpty()) {
        if (C.CondOperator == cpoEqual)
            return v.Text.isEmpty() && f->IsNull();
        if (C.CondOperator == cpoNotEqual)
            return !v.Text.isEmpty() || !f->IsNull();
        return false;
    }
    if (dynamic_cast<TNumericField*>(f) || isDate) {
        const double a = f->AsFloat();
        // Numbers and dates compare as doubles, and a difference of at most 1e-15 counts as equal.
        const int c = std::fabs(a - v.Number) <= 1e-15 ? 0 : (a < v.Number ? -1 : 1);
        switch (C.CondOperator) {
        case cpoEqual: return c == 0;
        case cpoLess: return c < 0;
        case cpoLessOrEq: return c <= 0;
        case cpoGreater: return c > 0;
        case cpoGreaterOrEq: return c >= 0;
        case cpoNotEqual: return c != 0;
        default: return false;
        }
    }
    if (dynamic_cast<TBooleanField*>(f))
        return C.CondOperator == cpoEqual ? f->AsBoolean() == v.Bool : f->AsBoolean() != v.Bool;
    // Equality, start and contain tests ignore case; the ordering tests use QString's
    // case-sensitive comparison.
    const QString s = f->AsString();
    switch (C.CondOperator) {
    case cpoEqual: return s.compare(v.Text, Qt::CaseInsensitive) == 0;
    case cpoNotEqual: return s.compare(v.Text, Qt::CaseInsensitive) != 0;
    case cpoLess: return s < v.Text;
    case cpoLessOrEq: return s <= v.Text;
    case cpoGreater: return s > v.Text;
    case cpoGreaterOrEq: return s >= v.Text;
    case cpoStart: return s.startsWith(v.Text, Qt::CaseInsensitive);
    case cpoNotStart: return !s.startsWith(v.Text, Qt::CaseInsensitive);
    case cpoContain: return s.contains(v.Text, Qt::CaseInsensitive);
    case cpoNotContain: return !s.contains(v.Text, Qt::CaseInsensitive);
    default: return false;
    }
}

void TCellParamsCondList::GetFieldCond(TField* Field, TFont* AFont, TColor& Background, TDataImageDef& DataImageDef,
                                       bool, bool Highlight, bool RefreshCond)
{
    TDataSet* ds = FGrid ? FGrid->DataSet() : FDataSet;
    // Without a grid, the rules are always active.
    const bool active = FGrid ? FGrid->OptionsEx2().CellCondition.Active : true;
    if (!active || !ds || !ds->Active())
        return;
    const int row = FGrid && FGrid->DataLink() ? FGrid->DataLink()->ActiveRecord() : -1;
    // Starting from Set and true lets the first rule stand on its own result.
    TCellParamsCondActions prevAction = cpaSet;
    bool prevResult = true;
    for (auto& rule : Items) {
        TCellParamsCond& c = *rule;
        if (c.Deactive)
            continue;
        bool result = false;
        TField* f = nullptr;
        try {
            f = ds->FieldByName(c.FieldName);
            if (c.CondOperator == cpoAllways)
                result = true;
            else if (!RefreshCond && FGrid && c.LastRecNo == row)
                result = c.LastResult;
            else
                result = Evaluate(c);
            c.LastRecNo = FGrid ? row : -1;
            c.LastResult = result;
        } catch (const Exception& E) {
            // A rule that throws is switched off for good, its message is kept in ErrorDesc, and
            // it does not enter the AND/OR chain.
            c.Deactive = true;
            c.ErrorDesc = E.Message();
            ShowErr(InvalidCondition.arg(c.FieldName), E, false);
            continue;
        }
        // A rule's Action says how the next rule combines with it; e.g. a true AND rule followed
        // by a false Set rule yields false, and nothing is formatted.
        if (prevAction == cpaAND)
            result = result && prevResult;
        else if (prevAction == cpaOR)
            result = result || prevResult;
        prevAction = c.Action;
        prevResult = result;
        // Formatting comes only from a true Set rule that covers the whole row or this cell's
        // field; later matches overwrite earlier ones.
        if (c.Action == cpaSet && result && (c.WholeRow || f == Field)) {
            // A highlighted cell keeps the selection's font and background colours, but bold and
            // the image still apply.
            if (!Highlight && c.FontColor != clNone && AFont)
                AFont->SetColor(c.FontColor);
            if (!Highlight && c.BkColor != clNone)
                Background = c.BkColor;
            if (c.Bold && AFont)
                AFont->SetStyle(AFont->Style() | fsBold);
            DataImageDef = c.ImageDef;
        }
        // StopIfTrue ends the walk at the first Set rule that applied, so later rules cannot
        // override it.
        if (c.StopIfTrue && c.Action == cpaSet && result)
            break;
    }
}
