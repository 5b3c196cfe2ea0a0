// The grid's sort state and its application (through a sorter or the sort
// events), the record scan with the dataset's events silenced, the general
// event dispatch and the column width modes.

#include "components/grid/rDBGrid.h"

#include "components/grid/TrDBGridFilterBar.h"

#include "components/base/rtool.h"
#include "components/grid/rDBGridSorter.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/ImgList.h"

#include <cmath>

// ---- sort state --------------------------------------------------------------------

QString TrDBGrid::TrimSortFields(const QString& Text)
{
    // Blank items are dropped and the rest trimmed, e.g. " a, ,b " becomes "a,b".
    QStringList out;
    for (const QString& s : Text.split(QLatin1Char(',')))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out.join(QLatin1Char(','));
}

QString TrDBGrid::TrimSortDirections(const QString& Text)
{
    QStringList out;
    for (const QString& s : Text.split(QLatin1Char(',')))
        if (!s.trimmed().isEmpty())
            out << (s.trimmed() == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A"));
    return out.join(QLatin1Char(','));
}

TSortFieldNames TrDBGrid::GetSortFieldNames(const QString& Text)
{
    // Items are neither trimmed nor normalised here; only empty ones are left out.
    TSortFieldNames r;
    for (const QString& s : Text.split(QLatin1Char(',')))
        if (!s.isEmpty())
            r << s;
    return r;
}

TSortDirections TrDBGrid::GetSortDirections(const QString& Text)
{
    TSortDirections r;
    for (const QString& s : Text.split(QLatin1Char(',')))
        if (!s.isEmpty())
            r.push_back(s.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0);
    return r;
}

void TrDBGrid::SetSortFieldName(const QString& v)
{
    FSortFieldName = TrimSortFields(v);
    Invalidate();
}

void TrDBGrid::SetSortDesc(bool v)
{
    FSortDesc = v;
    Invalidate();
}

void TrDBGrid::SetSortDirections(const QString& v)
{
    FSortDirections = TrimSortDirections(v);
    Invalidate();
}

void TrDBGrid::SetSorter(TrDBGridCustomSorter* v)
{
    // The free notification is moved from the old sorter to the new one, so the grid is notified
    // when the sorter it holds is destroyed.
    if (FSorter)
        FSorter->RemoveFreeNotification(this);
    FSorter = v;
    if (v)
        v->FreeNotification(this);
}

int TrDBGrid::PosInSortField(const QString& FieldName) const
{
    // Positions are 1-based and 0 means absent; the last case-insensitive match wins, e.g.
    // "Name,Date" and "date" give 2.
    const QStringList items = FSortFieldName.split(QLatin1Char(','));
    int pos = 0;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].trimmed().compare(FieldName.trimmed(), Qt::CaseInsensitive) == 0)
            pos = i + 1;
    return pos;
}

bool TrDBGrid::GetSortDirection(const QString& FieldName) const
{
    const int p = PosInSortField(FieldName);
    // A field outside the sort takes the grid's single direction; a field whose direction item is
    // missing counts as ascending.
    if (p == 0)
        return FSortDesc;
    const QStringList d = FSortDirections.trimmed().split(QLatin1Char(','));
    return p <= d.size() && d[p - 1] == QLatin1String("D");
}

QString TrDBGrid::ChangeSortDirection(const QString& FieldName) const
{
    const int p = PosInSortField(FieldName);
    if (p == 0)
        return QString();
    // The new direction is the flip of the field's present one; a field not in the sort yields an
    // empty string.
    const QString n = GetSortDirection(FieldName) ? QStringLiteral("A") : QStringLiteral("D");
    // A field beyond the last direction item gets the items it lacks.
    QStringList d = FSortDirections.isEmpty() ? QStringList() : FSortDirections.split(QLatin1Char(','));
    // E.g. sort "A,B,C", directions "D", field C: C is read as ascending, so it becomes "D", and
    // the gap is filled with the grid's direction, giving "D,A,D" when FSortDesc is false.
    while (d.size() < p)
        d << (FSortDesc ? QStringLiteral("D") : QStringLiteral("A"));
    d[p - 1] = n;
    return d.join(QLatin1Char(','));
}

void TrDBGrid::CheckFormatSortDirection(QString& FieldNames, QString& Directions, const QString& RemoveFieldName)
{
    if (FieldNames.isEmpty())
        return;
    // Both lists are normalised first; a field whose direction item is missing gets "A", e.g.
    // "a,b,c" and "D,A" without "b" give "a,c" and "D,A".
    const QStringList f = TrimSortFields(FieldNames).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList d = TrimSortDirections(Directions).toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString names, dirs;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i].compare(RemoveFieldName, Qt::CaseInsensitive) == 0)
            continue;
        AddToSepList(names, f[i], QStringLiteral(","));
        AddToSepList(dirs, i < d.size() && d[i] == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A"),
                     QStringLiteral(","));
    }
    FieldNames = names;
    Directions = dirs;
}

bool TrDBGrid::CanSort() const
{
    // Sorting is offered when a sorter or either sort event exists.
    return FSorter || OnChangeSort || OnChangeSortEx;
}

// ---- applying a sort ---------------------------------------------------------------

bool TrDBGrid::ChangeSortEx(const QString& NewSortFieldNames, const QString& NewSortDirections)
{
    TDataSet* ds = DataSet();
    // A sorter takes precedence over the OnChangeSortEx event.
    if (!ds || (!FSorter && !OnChangeSortEx))
        return false;
    bool ok = false;
    try {
        if (FSorter) {
            ok = FSorter->DoSort(this, ds, GetSortFieldNames(NewSortFieldNames), GetSortDirections(NewSortDirections));
        } else {
            // The listener starts from success and clears ok to refuse the sort.
            ok = true;
            OnChangeSortEx(this, ds, GetSortFieldNames(NewSortFieldNames), GetSortDirections(NewSortDirections), ok);
        }
    } catch (...) {
        // An error raised while sorting counts as a failed sort and is not passed on.
        ok = false;
    }
    // The grid's sort state changes only after a successful sort; the directions are stored as
    // passed, and the field names trimmed.
    if (ok) {
        FSortDirections = NewSortDirections;
        SetSortFieldName(NewSortFieldNames);
    }
    return ok;
}

bool TrDBGrid::ChangeSort(const QString& NewSortFieldName, bool NewSortDesc)
{
    const QString d = NewSortDesc ? QStringLiteral("D") : QStringLiteral("A");
    TDataSet* ds = DataSet();
    // Without a sorter or OnChangeSort the single-field request is passed on as a one-item list
    // sort.
    if (!ds || (!FSorter && !OnChangeSort))
        return ChangeSortEx(NewSortFieldName, d);
    bool ok = false;
    try {
        if (FSorter) {
            ok = FSorter->DoSort(this, ds, GetSortFieldNames(NewSortFieldName), GetSortDirections(d));
        } else {
            ok = true;
            OnChangeSort(this, ds, NewSortFieldName, NewSortDesc, ok);
        }
    } catch (...) {
        ok = false;
    }
    if (ok) {
        FSortDesc = NewSortDesc;
        // The one direction item goes with the new sort, so that a later
        // ReSort or title glyph does not show an older direction.
        FSortDirections = d;
        SetSortFieldName(NewSortFieldName);
    }
    return ok;
}

bool TrDBGrid::ReSort()
{
    // The current state is reapplied through the sorter first, then OnChangeSortEx, then
    // ChangeSort, which may still fall back to ChangeSortEx.
    if (FSorter)
        return FSorter->DoSort(this, DataSet(), SortFieldNamesArr(), SortDirectionsArr());
    if (OnChangeSortEx)
        return ChangeSortEx(FSortFieldName, FSortDirections);
    return ChangeSort(FSortFieldName, FSortDesc);
}

// ---- record scan -------------------------------------------------------------------

void TrDBGrid::SaveResetDatasetEvents(int Reason)
{
    TDataSet* ds = DataSet();
    if (!ds)
        return;
    if (BeforeScanDataset)
        BeforeScanDataset(this, ds, Reason);
    // The detached handlers are pushed on a stack, so nested scans each put back what they
    // removed, in reverse order.
    FSavedEvents.emplace_back(ds->BeforeScroll, ds->AfterScroll, DataSource()->OnDataChange);
    ds->BeforeScroll = nullptr;
    ds->AfterScroll = nullptr;
    // Scroll and data-change handlers are cleared so that walking the records does not fire them
    // per record.
    DataSource()->OnDataChange = nullptr;
}

void TrDBGrid::RestoreDatasetEvents(int Reason)
{
    TDataSet* ds = DataSet();
    // Only what a SaveResetDatasetEvents detached goes back.
    if (FSavedEvents.empty() || !ds)
        return;
    auto& [before, after, change] = FSavedEvents.back();
    ds->BeforeScroll = before;
    ds->AfterScroll = after;
    DataSource()->OnDataChange = change;
    FSavedEvents.pop_back();
    if (AfterScanDataset)
        AfterScanDataset(this, ds, Reason);
}

void TrDBGrid::ScanAllRecords(int Reason, int MaxRecords, bool FromFirst, bool IgnoreFilter, const TScanCallBack& CallBack)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // 1-3. Hourglass, the current record, controls off, events off.
    WCursor();
    // The bookmark is taken before anything changes, so the position can be restored when the scan
    // ends.
    const TBookmark bm = ds->GetBookmark();
    ds->DisableControls();
    SaveResetDatasetEvents(Reason);
    // 4-6. The walk; the filter and the position come back on every exit
    // path (a callback that raises must not leave the grid unfiltered).
    const bool filterOff = IgnoreFilter && ds->Filtered();
    // Errors while refiltering or returning to the bookmark are swallowed, so the events, the
    // controls and the cursor are always restored; the bookmark is used only if it is still valid.
    auto restore = [&] {
        try {
            if (filterOff)
                ds->SetFiltered(true);
            if (ds->BookmarkValid(bm))
                ds->GotoBookmark(bm);
        } catch (...) {
        }
        RestoreDatasetEvents(Reason);
        ds->EnableControls();
        NCursor();
    };
    try {
        if (filterOff)
            ds->SetFiltered(false);
        if (FromFirst)
            ds->First();
        int i = 0;
        // Without FromFirst the callback runs once, for the current record; otherwise the walk
        // stops at Eof or once the count passes MaxRecords, and MaxRecords 0 or less walks every
        // record.
        while (!ds->Eof()) {
            CallBack(ds, i);
            ++i;
            if ((MaxRecords > 0 && i > MaxRecords) || !FromFirst)
                break;
            ds->Next();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TrDBGrid::ScanAllRecords(TPersistent* Obj, int Reason, int MaxRecords, bool FromFirst, bool IgnoreFilter,
                              const TScanObjCallBack& CallBack)
{
    ScanAllRecords(Reason, MaxRecords, FromFirst, IgnoreFilter,
                   [&](TDataSet* DataSet, int RecIndex) { CallBack(Obj, DataSet, RecIndex); });
}

// ---- general event -----------------------------------------------------------------

bool TrDBGrid::DoGeneralEventParam(TGeneralEventType EventType, TColumn* Column, QVariant& ParamValue, void* ParamObject,
                                   TField* Field)
{
    // The record tells what was asked last, also when nobody listens.
    FGeneralEventRec.Column = Column;
    FGeneralEventRec.Field = Field;
    FGeneralEventRec.ParamObject = ParamObject;
    FGeneralEventRec.ParamValue = ParamValue;
    // FieldValue is refreshed only while the field's dataset is active; otherwise it keeps the
    // value of an earlier call.
    if (Field && Field->DataSet() && Field->DataSet()->Active())
        FGeneralEventRec.FieldValue = Field->AsVariant();
    // With no listener the answer is "go on".
    if (!OnGeneralEvent)
        return true;
    bool cont = true;
    OnGeneralEvent(this, EventType, FGeneralEventRec, cont);
    // The listener's changes to ParamValue are copied back to the caller.
    ParamValue = FGeneralEventRec.ParamValue;
    return cont;
}

bool TrDBGrid::DoGeneralEventFieldBool(TGeneralEventType EventType, TField* Field, bool& Value)
{
    // This wrapper returns before the record is filled when nobody listens, so Value keeps its
    // input.
    if (!OnGeneralEvent)
        return true;
    QVariant v(Value);
    const bool cont = DoGeneralEventParam(EventType, nullptr, v, nullptr, Field);
    Value = v.toBool();
    return cont;
}

bool TrDBGrid::DoGeneralEventField(TGeneralEventType EventType, TField* Field)
{
    // The value starts false and is not read back; only the continue flag counts.
    bool v = false;
    return DoGeneralEventFieldBool(EventType, Field, v);
}

bool TrDBGrid::DoGeneralEvent(TGeneralEventType EventType)
{
    return DoGeneralEventField(EventType, nullptr);
}

// ---- column widths -----------------------------------------------------------------

int TrDBGrid::GetLimitColumnWidth(int Width, bool UseMin, bool UseMax) const
{
    // Both limits are scaled to the screen, and the minimum is checked first, so it wins when it
    // exceeds the maximum.
    const int mn = UseScale(FOptionsEx2.Appearance.ColumnMinWidth);
    const int mx = UseScale(FOptionsEx2.Appearance.ColumnMaxWidth);
    if (UseMin && Width < mn)
        return mn;
    if (UseMax && Width > mx)
        return mx;
    return Width;
}

int TrDBGrid::GetTitleWidth(TColumn* Column)
{
    const TFont* font = Column->Title()->Font();
    const QString title = GetTitleText(Column);
    int a = GetLineWidth(title, font) + 4;
    // A title of several lines is as wide as its widest line, or as the text
    // spread over the title's lines when it has more lines than room.
    if (a > UseScale(FOptionsEx2.Appearance.ColumnMinWidth) && FTitleLines > 1) {
        QString rest = title;
        int widest = 0, lines = 0;
        while (!rest.isEmpty()) {
            widest = std::max(widest, GetLineWidth(GetLine(rest, 0, true), font));
            ++lines;
        }
        const int spread = int(std::nearbyint(a * ((lines - FTitleLines) * 0.2 + 1) / FTitleLines));
        a = std::max(widest + 4, spread);
    }
    TField* f = Column->Field();
    // Room is added for title buttons, the title image, the filter bar's funnel glyph and, on
    // sortable simple fields, the sort glyph, each glyph with 6 px spare.
    a += GetTitleButtonsWidth(f, true) + GetTitleImageWidth(f, true);
    if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(this); bar && bar->IsFunnelButtonColumn(Column->Index()))
        a += rGlyphs.FilterWidth(FScaleRatio) + 6;
    if (f && IsSimpleField(f) && CanSort())
        a += rGlyphs.SortWidth(FScaleRatio) + 6;
    return GetLimitColumnWidth(a, true, true);
}

void TrDBGrid::IntSetColumnWidth(TColumn* Column, int Width)
{
    // Setting a column to its present width does nothing and raises no event.
    if (Column->Width() == Width)
        return;
    QVariant v(Width);
    // A geSetColumnWidth listener can change the width through the parameter or refuse it by
    // returning false.
    if (DoGeneralEventParam(geSetColumnWidth, Column, v, nullptr, Column->Field())) {
        // OnColWidthChanged tells the window of widths set by code too.
        FLastColWidthChangedIdx = DataToRawColumn(Column->Index());
        Column->SetWidth(v.toInt());
        // The layout takes the width without a width-change pass: tell the window here.
        if (FLastColWidthChangedIdx >= 0) {
            FLastColWidthChangedIdx = -1;
            if (OnColWidthChanged && Column->Visible())
                OnColWidthChanged(this, Column, false);
        }
    }
}

namespace {

// What a column's cell shows, measured for its width: one column knows a
// memo by its data type, all columns by what the grid shows as memo text.
QString MeasuredText(TrDBGrid* G, TField* F, bool OneColumn)
{
    if (!F)
        return QString();
    // Simple fields show their group master content first when groups are active, else their
    // display text.
    if (IsSimpleField(F)) {
        QString group;
        if (G->OptionsEx2().Groups.Active && G->GetGroupMasterCellContent(F, group))
            return group;
        return F->DisplayText();
    }
    const TFieldType t = F->DataType();
    const bool memo = OneColumn ? (t == ftMemo || t == ftFmtMemo || t == ftWideMemo) : IsMemoField(F);
    // Memo text is measured only when the memo editor shows content; other fields give an empty
    // string and add no width.
    if (memo && G->OptionsEx2().Editors.Memo == obtContent)
        return F->AsString();
    return QString();
}

}  // namespace

void TrDBGrid::SetOneColumnWidth(TColumnWidth Mode, TColumn* Column, int AdditionalSpace)
{
    if (!Column)
        return;
    int a = 0;
    switch (Mode) {
    case cwNone: a = Column->Width(); break;
    case cwDefaultWidth: a = Column->DefaultWidth(); break;
    case cwLabelWidth: a = GetTitleWidth(Column); break;
    case cwDataWidth:
    case cwDataLabelWidth: {
        if (!IsActive())
            return;
        // The data-only mode starts at -1 so any measured width wins; the data-and-label mode
        // keeps the title width as its floor.
        a = Mode == cwDataLabelWidth ? GetTitleWidth(Column) : -1;
        TCanvas* c = Canvas();
        int widest = 0;
        ScanAllRecords(1, FOptionsEx2.Appearance.ColumnWidthMaxRecordsSearch, true, false, [&](TDataSet*, int) {
            // The column's font is put on the canvas before each measure, as that canvas is shared
            // with the rest of the grid.
            c->Font()->Assign(*Column->Font());
            widest = std::max(widest, c->TextWidth(MeasuredText(this, Column->Field(), true)) + 8);
        });
        // Date fields get one row height extra.
        if (widest >= 1) {
            if (IsDateEx(Column->Field()))
                widest += DefaultRowHeight();
            if (widest >= a)
                a = widest;
        }
        break;
    }
    default: return;
    }
    // The extra space is added after the limits, so it can take a column beyond the maximum width.
    if (a > 0)
        IntSetColumnWidth(Column, AdditionalSpace + GetLimitColumnWidth(a, true, true));
}

void TrDBGrid::SetColumnWidth(TColumnWidth Mode, int AdditionalSpace)
{
    const int n = Columns()->Count();
    if (Mode == cwNone || n == 0)
        return;
    // The fixed-width columns' share and the others' count and sum.
    int f = 0, k = 0, t = 0;
    std::vector<TColumn*> free;
    for (int i = 0; i < n; ++i) {
        TColumn* col = Columns()->Items(i);
        if (!col->Visible())
            continue;
        // A visible column wider than the whole grid is first cut to the grid's width.
        if (col->Width() > Width())
            col->SetWidth(Width());
        if (IsFixedColumnWidth(col->Field(), col->FieldName())) {
            // Fixed-width columns only reduce the room, with one pixel each for column lines, and
            // are never resized here.
            f += col->Width() + ((Options() & dgColLines) ? 1 : 0);
        } else {
            ++k;
            t += col->Width();
            free.push_back(col);
        }
    }
    // With no visible resizable column, or all of them zero wide, nothing changes.
    if (k == 0 || t == 0)
        return;
    const int c = FreeColumnsRoom(k);
    switch (Mode) {
    case cwDefaultWidth:
    case cwLabelWidth:
        for (TColumn* col : free)
            SetOneColumnWidth(Mode, col, AdditionalSpace);
        return;
    case cwSameWidth:
        for (TColumn* col : free)
            IntSetColumnWidth(col, GetLimitColumnWidth((c - f) / k, true, false));
        return;
    case cwAutoWidth:
        SetAutoColumnWidths(free, c - f, t);
        return;
    default: break;
    }
    // Every other mode measures data, which needs an active grid.
    if (IsActive())
        SetDataColumnWidths(Mode, AdditionalSpace);
}

// The free width: the grid's width less a vertical scroll bar's room,
// whether the bar shows yet or not, and less the border, so that the
// columns still fit without a horizontal bar once rows fill the grid.
int TrDBGrid::FreeColumnsRoom(int FreeCount)
{
    // E.g. width 800, scroll bar 17, an indicator of 11, a 3D single border and 4 free columns
    // with lines: 800 - 17 - 2 - 11 - 4 - 4 = 762.
    int c = Width() - ScrollBarSize() - 2;
    if (Options() & dgIndicator)
        c -= ColWidths(0);
    if (BorderStyle() == bsSingle)
        c -= Ctl3D() ? 4 : 2;
    if (Options() & dgColLines)
        c -= FreeCount;
    return c;
}

// The free columns keep their proportions within Room; none narrower than
// the minimum width while there is room for it.
void TrDBGrid::SetAutoColumnWidths(const std::vector<TColumn*>& free, int Room, int t)
{
    const int k = int(free.size());
    // x is the shared scaling factor; without the minimum rule each width is simply multiplied by
    // it.
    double x = double(Room) / t;
    int m = UseScale(FOptionsEx2.Appearance.ColumnMinWidth);
    bool below = false;
    for (TColumn* col : free)
        below = below || int(x * col->Width()) < m;
    if (x < 1 && below)
        x = k * m < t ? double(Room - k * m) / (t - k * m) : 0;
    else
        m = 0;
    for (TColumn* col : free)
        IntSetColumnWidth(col, GetLimitColumnWidth(m + int(x * (col->Width() - m)), true, false));
}

// The data modes measure every column in one scan.
void TrDBGrid::SetDataColumnWidths(TColumnWidth Mode, int AdditionalSpace)
{
    const int n = Columns()->Count();
    // One entry per column, all starting at 0, so a column with no text stays 0.
    std::vector<int> measure(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (Mode == cwDataLabelWidth)
            measure[size_t(i)] = GetTitleWidth(Columns()->Items(i));
    TCanvas* cv = Canvas();
    ScanAllRecords(1, FOptionsEx2.Appearance.ColumnWidthMaxRecordsSearch, true, false, [&](TDataSet*, int) {
        for (int i = 0; i < n; ++i) {
            TColumn* col = Columns()->Items(i);
            const QString s = MeasuredText(this, col->Field(), false);
            if (s.isEmpty())
                continue;
            cv->Font()->Assign(*col->Font());
            measure[size_t(i)] = std::max(measure[size_t(i)], cv->TextWidth(s) + 8);
        }
    });
    for (int i = 0; i < n; ++i) {
        TColumn* col = Columns()->Items(i);
        int m = measure[size_t(i)];
        if (Mode == cwHideEmptyCol) {
            // In this mode a column whose scanned records show no text is hidden and keeps its
            // width; other columns are left as they are.
            if (m == 0)
                col->SetVisible(false);
            continue;
        }
        // With more than four columns none is measured wider than a quarter of the grid.
        if (n > 4)
            m = std::min(m, Width() / 4);
        if (m == 0)
            m = 8;
        if (IsDateEx(col->Field()))
            m += DefaultRowHeight();
        // Fixed-width columns are measured but keep their width.
        if (!IsFixedColumnWidth(col->Field(), col->FieldName()))
            IntSetColumnWidth(col, AdditionalSpace + GetLimitColumnWidth(m, true, true));
    }
}

void TrDBGrid::SetColumnWidth(TColumnWidth v)
{
    SetColumnWidth(v, 0);
    // The default and data modes apply once and leave the stored mode at cwNone; any other mode is
    // stored as given.
    FColumnWidth = (v == cwDefaultWidth || v == cwDataWidth || v == cwDataLabelWidth) ? cwNone : v;
}

void TrDBGrid::RestoreColumnsWidth(bool RestoreVisibility, bool RestorePosition)
{
    for (size_t i = 0; i < FColumnStoredProps.size(); ++i) {
        const TColumnStoredProp& p = FColumnStoredProps[i];
        const int c = GetFieldNameColumnIndex(p.FieldName);
        // Stored entries whose field has no column are skipped; with RestorePosition each found
        // column moves to its entry's position in the stored list.
        if (c < 0)
            continue;
        TColumn* col = Columns()->Items(c);
        col->SetWidth(p.Width);
        if (RestoreVisibility)
            col->SetVisible(p.Visible);
        if (RestorePosition)
            col->SetIndex(int(i));
    }
}

int TrDBGrid::GetFieldNameColumnIndex(const QString& FieldName) const
{
    // The cast is there only because Columns() is not const; the first case-insensitive name match
    // is returned, or -1.
    auto* cols = const_cast<TrDBGrid*>(this)->Columns();
    for (int i = 0; i < cols->Count(); ++i)
        if (cols->Items(i)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
