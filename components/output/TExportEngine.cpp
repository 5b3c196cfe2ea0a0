/*
 * Carries every exporter's run from start to end: ExecuteInt resolves the source into one typed
 * pointer, BuildColumns fills FN, and the engine's Run writes its output. However the run ends,
 * the progress window is closed and psEnding is fired before Execute returns or rethrows. The
 * walks feed rows to Run and keep RecIdx and RecCount, which ProgressStep turns into a percent and
 * which SourceText uses to find a string grid's row. A field's text goes through a TrDBGrid's own
 * cell value when the field has a column there, and output files reach the disk whole through a
 * save file.
 */
#include "components/output/TExportEngine.h"

#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/rDBGrid.h"
#include "components/output/GridSelection.h"
#include "platform/database/DataSource.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/TreeViews.h"
#include "resources/ExportTexts.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <exception>

TExportEngine::TExportEngine(TComponent* AOwner) : TComponent(AOwner) {}

bool TExportEngine::Execute(TCustomDBGrid* Grid)
{
    return ExecuteInt(stGrid, Grid);
}

bool TExportEngine::Execute(TDataSet* Dataset)
{
    return ExecuteInt(stDataset, Dataset);
}

QString TExportEngine::ErrorText() const
{
    return exptxt::CannotExport;
}

QString TExportEngine::ProgressText()
{
    return exptxt::Exporting + exptxt::OfData;
}

bool TExportEngine::ExecuteInt(TSourceType AType, TComponent* ASource)
{
    // A missing source or an engine that is not ready returns False before anything is shown or
    // fired; so does a source that does not resolve, such as a dataset that is not active.
    if (!ASource || !Ready())
        return false;
    if (!ResolveSource(AType, ASource))
        return false;
    // Resetting the abort flag and the counters keeps an earlier run's abort or position out of
    // this run's progress.
    Aborted = false;
    RecIdx = 0;
    RecCount = 0;
    if (ShowProgressBar)
        ShowInfo(ProgressText(), nullptr);
    if (OnProgressEvent)
        OnProgressEvent(this, psStarting, 0, false, TRect(), ProgressText());
    bool Result = false;
    // Cleared here so that LastError is empty after a run that does not fail.
    FLastError.clear();
    // A failure the engine lets leave Execute is held here, so the progress window is still closed
    // and psEnding still fired before it is rethrown.
    std::exception_ptr leaving;
    try {
        BuildColumns();
        Result = Run();
    } catch (const std::exception& E) {
        Result = false;
        FLastError = ExceptionMessage(E);
        if (LeavesExecute(E))
            leaving = std::current_exception();
        else
            ShowErr(ErrorText(), E, false);
    }
    // FN is cleared after every run, failed or not, so no column list carries over to the next
    // source.
    FN.clear();
    if (ShowProgressBar)
        ShowInfo(QString(), nullptr);
    if (OnProgressEvent)
        OnProgressEvent(this, psEnding, 100, false, TRect(), QString());
    if (leaving)
        std::rethrow_exception(leaving);
    return Result;
}

bool TExportEngine::ResolveSource(TSourceType AType, TComponent* ASource)
{
    // All source pointers are reset first, so none left from an earlier source survives into this
    // run.
    SourceType = AType;
    SourceObject = ASource;
    DBGrid = nullptr;
    Dataset = nullptr;
    RecView = nullptr;
    TreeView = nullptr;
    StringGrid = nullptr;
    switch (AType) {
    case stGrid:
        DBGrid = dynamic_cast<TCustomDBGrid*>(ASource);
        // A grid without a data source leaves Dataset null, and the check below then returns
        // False.
        Dataset = DBGrid && DBGrid->DataSource() ? DBGrid->DataSource()->DataSet() : nullptr;
        break;
    case stDataset: Dataset = dynamic_cast<TDataSet*>(ASource); break;
    case stRecView: return ResolveRecView(ASource);
    case stTreeView: TreeView = dynamic_cast<TTreeView*>(ASource); return TreeView != nullptr;
    case stStringGrid: return ResolveStringGrid(ASource);
    }
    return Dataset && Dataset->Active();
}

void TExportEngine::BuildColumns()
{
    FN.clear();
    if (SourceType == stRecView)
        return BuildRecViewColumns();
    if (SourceType == stStringGrid)
        return BuildStringGridColumns();
    if (SourceType == stTreeView)
        return;
    // Field names come first; the titles list differs only in its first argument and uses the same
    // visibility, memo and picture options, so both lists line up entry by entry.
    const TGetFldDefs names = GetFldDefs(false, ExportOnlyVisibleFields, true, WantsMemoFields(), WantsPictureFields(), false, false);
    const TGetFldDefs titles =
        GetFldDefs(!RealFieldNamesAsTitle, ExportOnlyVisibleFields, true, WantsMemoFields(), WantsPictureFields(), false, false);
    // A data grid captions its columns as it shows them (a grouped column by its group's
    // title), unless the engine takes the columns' own titles.
    auto fieldList = [this](TStringList* L, TGetFldDefs D) {
        if (auto* g = dynamic_cast<TrDBGrid*>(SourceObject); g && TitlesAsShown())
            GetFldListrDBGrid(g, L, D);
        else
            GetFldList(SourceObject, L, D);
    };
    TStringList N, T;
    fieldList(&N, names);
    fieldList(&T, titles);
    for (int i = 0; i < N.Count(); ++i) {
        TExportColumn c;
        c.Name = N[i];
        // A name without a matching title is used as its own title.
        c.Title = i < T.Count() ? T[i] : N[i];
        // A name the dataset does not know leaves Field null and Col at -1, so SourceText gives
        // empty text for that column.
        c.Field = Dataset->FindField(c.Name);
        FN.push_back(c);
    }
}

bool TExportEngine::WalkRecords(const std::function<void(int RecIdx)>& Row)
{
    Aborted = false;
    // Only a grid source has selected rows; for a dataset the flag is ignored.
    const bool selectedOnly = ExportOnlySelectedRows && SourceType == stGrid && DBGrid;
    const bool countSelected = selectedOnly && CountsSelectedRows();
    RecCount = countSelected ? SelectedRowCount(DBGrid) : Dataset->RecordCount();
    int taken = 0;
    const bool walked = ScanAllRecords(
        Dataset,
        [&](TDataSet*, int Index, bool& Abort) {
            if (selectedOnly && !IsCurrentRowSelected(DBGrid))
                return;
            // When only selected rows are counted, the third selected row gets RecIdx 3 even if it
            // is record 40; otherwise RecIdx is the scan index.
            RecIdx = countSelected ? ++taken : Index;
            Row(Index);
            ProgressStep();
            // An abort takes effect after the record at hand has been written.
            Abort = Aborted;
        },
        UseDisableControl, UseDisableControl, true);
    // False when the scan reports failure or the user aborted.
    return walked && !Aborted;
}

int TExportEngine::CountRows(TSourceType AType, TComponent* ASource)
{
    if (!ResolveSource(AType, ASource))
        return 0;
    switch (AType) {
    // A record view's count is the number of columns its builder would take, so FN is built and
    // cleared again; the resolved source pointers stay set.
    case stRecView: BuildColumns(); {
        const int n = int(FN.size());
        FN.clear();
        return n;
    }
    case stTreeView: return TreeNodeCount();
    case stStringGrid: return StringGridRows();
    default: return Dataset->RecordCount();
    }
}

bool TExportEngine::WalkSource(const std::function<void(int RecIdx)>& Row)
{
    switch (SourceType) {
    case stRecView:
        // A record view has one row at index 0; a RecordViewRecCount of 0 makes ProgressStep
        // return early.
        RecCount = RecordViewRecCount();
        RecIdx = 0;
        Row(0);
        ProgressStep();
        return true;
    case stStringGrid: return WalkStringGrid(Row);
    // A tree has no rows here; its nodes are walked through WalkTree.
    case stTreeView: return true;
    default: return WalkRecords(Row);
    }
}

QString TExportEngine::SourceText(const TExportColumn& C) const
{
    if (C.Field)
        return DisplayTextOf(C.Field);
    // For a string grid the row is RecIdx, which WalkStringGrid sets to the grid row; a column
    // with neither field nor grid column gives empty text.
    return C.Col >= 0 ? StringGridCell(C.Col, RecIdx) : QString();
}

void TExportEngine::ProgressStep()
{
    // With no records there is no percent to compute, and the division below is avoided.
    if (RecCount == 0)
        return;
    // 37 of 150 records gives 24.67, rounded to 25.
    const int percent = int(std::lround(RecIdx * 100.0 / RecCount));
    // The window is updated only at every hundredth position (0, 100, 200…), while the event fires
    // on each step; the window's cancel button sets Aborted through DoAbort.
    if (ShowProgressBar && RecIdx % 100 == 0)
        ShowInfoProgressBar(ProgressText(), nullptr, [this](TComponent* S) { DoAbort(S); }, percent);
    if (OnProgressEvent)
        OnProgressEvent(this, psRunning, percent, false, TRect(), ProgressText());
}

TColumn* TExportEngine::ColumnOf(const TField* F) const
{
    if (!DBGrid || !F)
        return nullptr;
    TDBGridColumns* cols = DBGrid->Columns();
    // A linear search; the first column bound to F is taken.
    for (int i = 0; i < cols->Count(); ++i)
        if (cols->Items(i)->Field() == F)
            return cols->Items(i);
    return nullptr;
}

QString TExportEngine::RawText(TField* F) const
{
    // a collapsed field group's master carries the whole group's content
    if (auto* g = dynamic_cast<TrDBGrid*>(DBGrid); g && ColumnOf(F))
        return g->GetCellValue(F, false);
    return F->Text();
}

QString TExportEngine::DisplayTextOf(TField* F) const
{
    if (auto* g = dynamic_cast<TrDBGrid*>(DBGrid); g && ColumnOf(F))
        return g->GetCellValue(F, true);
    return F->DisplayText();
}

void TExportEngine::RunAfterAction(const QString& FileName) const
{
    // Any other ActionAfter value does nothing after the file is written.
    if (ActionAfter == aaShow)
        RunFileSimple(FileName);
    else if (ActionAfter == aaPrint)
        PrintFileSimple(FileName);
}

void TExportEngine::WriteWholeFile(const QString& FileName, const QByteArray& Data)
{
    QSaveFile f(FileName);
    // A short write counts as failure; without commit the target file is left as it was. The
    // message carries the file name and Qt's error text.
    if (!f.open(QIODevice::WriteOnly) || f.write(Data) != Data.size() || !f.commit())
        throw Exception(exptxt::CannotWrite.arg(FileName) + QStringLiteral(" ") + f.errorString());
}

// Every character with a code of 32 or below counts as blank at either end; inner ones stay. "\t a
// b\n" gives "a b", and an all-blank string gives an empty one.
QString TrimControls(const QString& S)
{
    int a = 0, b = int(S.size());
    while (a < b && S[a].unicode() <= 32)
        ++a;
    while (b > a && S[b - 1].unicode() <= 32)
        --b;
    return S.mid(a, b - a);
}

