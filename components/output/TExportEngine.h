#pragma once
// The rules every data exporter shares: which source it runs over, which
// columns and titles it takes, the walk over the records (selected rows
// only, abort after the record at hand), progress window and events, the
// after-action and the way text files reach the disk (whole or not at all).

#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Graphics.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class TCustomDBGrid;
class TrDBGrid;
class TColumn;
class TrDBRecView;
class TTreeView;
class TrStringGridEd;

// The stages of the platform's progress notifications.
using TExportProgressStage = TProgressStage;

// Sender, stage, percent, redraw-now flag, rectangle and message, as a
// picture's progress event; an export's rectangle is always empty and its
// redraw flag False.
using TExportProgressEvent = std::function<void(TComponent* Sender, TExportProgressStage Stage, int Percent, bool RedrawNow,
                                                const TRect& R, const QString& Msg)>;
using TExportNotifyEvent = std::function<void(TComponent* Sender)>;

// One exported column: the field behind it and its title.
struct TExportColumn {
    QString Name;
    QString Title;
    TField* Field = nullptr;
    int Col = -1;  // a string grid's column
    int ViewIndex = -1;  // a record view's item
};

class TExportEngine : public TComponent {
public:
    explicit TExportEngine(TComponent* AOwner = nullptr);

    bool Execute(TCustomDBGrid* Grid);
    bool Execute(TDataSet* Dataset);
    bool Execute(TrDBRecView* RecView);
    bool Execute(TTreeView* TreeView);
    bool Execute(TrStringGridEd* StringGrid);
    // Any of the five source kinds; True when the file was written.
    bool ExecuteSource(TSourceType AType, TComponent* ASource) { return ExecuteInt(AType, ASource); }

    QString ExportFile;
    bool ExportFieldName = true;
    bool RealFieldNamesAsTitle = false;
    bool ExportOnlyVisibleFields = true;
    bool ExportOnlySelectedRows = false;
    bool ExportStructureOnly = false;
    bool TrimData = false;
    TActionAfter ActionAfter = aaShow;
    bool UseDisableControl = true;
    bool ShowProgressBar = false;
    TExportProgressEvent OnProgressEvent;
    TExportNotifyEvent OnBeforeExport;
    TExportNotifyEvent OnAfterExport;

    // What a run over the source would list: records of a grid or dataset,
    // fields of a record view, shown nodes of a tree view, data rows of a
    // string grid (0 for a source that cannot run).
    int CountRows(TSourceType AType, TComponent* ASource);

    void DoAbort(TComponent* = nullptr) { Aborted = true; }
    bool WasAborted() const { return Aborted; }
    // The text of the error the last run reported (empty after a clean run).
    const QString& LastError() const { return FLastError; }

protected:
    // The engine's own run over a resolved source; True when written.
    virtual bool Run() = 0;
    // The first line of the error dialog when a run fails.
    virtual QString ErrorText() const;
    // Whether a run can start at all (nothing is shown or fired when not).
    virtual bool Ready() const { return true; }
    // Whether memo fields are part of the column list.
    virtual bool WantsMemoFields() const { return true; }
    // Whether picture fields are part of the column list.
    virtual bool WantsPictureFields() const { return false; }
    // Whether a data grid's columns take the titles it shows (a collapsed
    // field group's title on its master) or their own title captions.
    virtual bool TitlesAsShown() const { return true; }
    // Whether a tree walk goes into collapsed items too (exports take the
    // tree as it is shown; printers may be asked for all items).
    virtual bool WalksAllTreeItems() const { return false; }
    // Whether a tree walk stops once the run is aborted.
    virtual bool TreeWalkStopsOnAbort() const { return false; }
    // Whether a string-grid walk that is stopped raises the silent abort
    // exception after the row at hand (the exporters) rather than ending
    // with False (the printers, whose "Cancel" just ends the run).
    virtual bool StringGridAbortRaises() const { return false; }
    // Whether a failure of the run leaves Execute (after the progress window
    // is closed) instead of being reported with the error dialog.
    virtual bool LeavesExecute(const std::exception&) const { return false; }
    // Whether the progress of a walk over the selected rows only counts
    // those rows (and the rows taken so far as the position) rather than the
    // dataset's records and the record number.
    virtual bool CountsSelectedRows() const { return false; }
    // Whether a record view gives every row it shows (a printer) rather than
    // its exportable fields by kind.
    virtual bool TakesEveryRecViewRow() const { return false; }
    // The record count of a record view's one row (0: no running progress).
    virtual int RecordViewRecCount() const { return 1; }

    bool ExecuteInt(TSourceType AType, TComponent* ASource);
    void BuildColumns();
    bool ResolveSource(TSourceType AType, TComponent* ASource);
    bool ResolveRecView(TComponent* ASource);
    bool ResolveStringGrid(TComponent* ASource);
    bool WalkStringGrid(const std::function<void(int RecIdx)>& Row);
    QString StringGridCell(int Col, int Row) const;
    int StringGridRows() const;
    void BuildRecViewColumns();
    void BuildStringGridColumns();
    // Walks all records (or only the grid's selected ones); Row gets the
    // record number from 1. False when the walk was aborted.
    bool WalkRecords(const std::function<void(int RecIdx)>& Row);
    // The walk of any source with columns: the records of a grid or
    // dataset, the current record of a record view (RecIdx 0), the data
    // rows of a string grid (RecIdx the row). False when aborted.
    bool WalkSource(const std::function<void(int RecIdx)>& Row);
    // A tree view's shown nodes, depth first, children of expanded nodes
    // only; Node gets the text and the depth from 0.
    void WalkTree(const std::function<void(const QString& Text, int Depth)>& Node);
    void WalkTreeNodes(const std::function<void(class TTreeNode* N, int Depth)>& Node);
    // The items a tree walk takes; Widest (when given) gets the longest item
    // text plus two characters per level.
    int TreeNodeCount(int* Widest = nullptr) const;
    // The text of a column in the record or row at hand.
    QString SourceText(const TExportColumn& C) const;
    // A string grid column's number in the row at hand (false: not a
    // number column, or no valid number there).
    bool StringGridNumber(const TExportColumn& C, double& Value) const;
    bool StringGridIsText(const TExportColumn& C) const;
    // Whether a string grid column holds text by its data type (dates,
    // times and bars do not, though they are no numbers either).
    bool StringGridIsTextType(const TExportColumn& C) const;
    int StringGridDataWidth(const TExportColumn& C) const;
    // A string grid column's own number format (empty: none).
    QString StringGridNumFormat(const TExportColumn& C) const;
    // The kind of a string grid column in the row at hand.
    enum class TGridCellKind { Text, Number, Date, Time, DateTime, Bar, Boolean };
    TGridCellKind StringGridKind(const TExportColumn& C) const;
    // A date, time or date-time cell's value (false: empty or not valid).
    bool StringGridDateTime(const TExportColumn& C, double& Value) const;
    // A check-box cell's value.
    bool StringGridBool(const TExportColumn& C) const;
    // Whether a string grid's column wraps its words.
    bool StringGridWordWraps(const TExportColumn& C) const;
    // The string grid source (nullptr for other sources).
    class TrStringGridEd* StringGridEd() const;
    TFieldAlignment StringGridAlignment(const TExportColumn& C, int Row) const;
    // How a string grid's column aligns its title.
    TFieldAlignment StringGridTitleAlignment(const TExportColumn& C) const;
    static TFieldAlignment FieldAlignmentOf(TAlignment A);
    // The text of a field as the source shows it: a TrDBGrid's own cell
    // value without display formatting (a collapsed field group's content
    // in its master), else the field's text.
    QString RawText(TField* F) const;
    // The same with the display formatting, as the grid shows the cell.
    QString DisplayTextOf(TField* F) const;
    // The column of the grid source that shows F (nullptr: none, or no grid).
    TColumn* ColumnOf(const TField* F) const;
    void ProgressStep();
    void RunAfterAction(const QString& FileName) const;
    // Writes Data to FileName through a temporary file, so an error never
    // leaves half a file behind; raises on failure.
    static void WriteWholeFile(const QString& FileName, const QByteArray& Data);
    static QString ProgressText();

    TSourceType SourceType = stDataset;
    TComponent* SourceObject = nullptr;
    TDataSet* Dataset = nullptr;
    TCustomDBGrid* DBGrid = nullptr;
    TrDBRecView* RecView = nullptr;
    TTreeView* TreeView = nullptr;
    TComponent* StringGrid = nullptr;  // a TrStringGridEd
    std::vector<TExportColumn> FN;
    int RecIdx = 0;
    int RecCount = 0;
    bool Aborted = false;
    QString FLastError;
};

// Removes blanks and control characters at both ends.
QString TrimControls(const QString& S);
