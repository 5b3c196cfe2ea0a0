#pragma once
// The grid action module: one set of actions (edit, find, sort, filter,
// columns, properties, copy, export, print, refresh, close), popup menus and
// toolbars that act on the one grid a window announced with SetActiveGrid.
//
// Which actions are enabled, visible and reachable by shortcut follows from
// the active grid's action mask (its Tag: bit 1 no editing, 2 no sorting,
// 4 no filtering, 8 no column settings, 16 no table properties; 128 up hide
// single actions), the state of its dataset and two user-rights levels; each
// action's Tag holds the dataset flags that disable it (mod 100) and the
// rights level it needs (hundreds for editing, thousands for the rest).

#include "components/grid/rdbtool.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ActnList.h"

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TrDBGrid;
class TDataSet;
class TPopupMenu;
class TMenuItem;
class TImageList;
class TWinControl;
class TToolBar;

// The dialogs behind the module's actions that live in libraries above the
// grid's (find, filter, column choice, sort, stored filters, table
// properties, cell highlighting, export and print). The program installs
// them once (InstallDBActionDialogs of the data-control library, the export
// library's own); an action whose dialog is not installed says so.
struct TrDBActionDialogs {
    std::function<bool(TrDBGrid* Grid)> Find;
    std::function<bool(TrDBGrid* Grid)> FilterForm;
    // The filter switch and filter-by-cell of the filter dialog's unit; the
    // dataset utilities answer when none is installed.
    std::function<bool(TDataSet* DataSet, const QString& Filter, bool ShowError)> SetFilterString;
    std::function<bool(TrDBGrid* Grid, TFilterJoin Join)> FilterBySel;
    std::function<bool(TrDBGrid* Grid)> SortDialog;
    std::function<void(TrDBGrid* Grid)> ChooseFields;
    // Stored filters: save the present one, the dialog of stored filters,
    // the names for the tool bar's list and applying one by name.
    std::function<bool(TrDBGrid* Grid)> SaveFilter;
    std::function<bool(TrDBGrid* Grid)> LoadFilter;
    // The names fill the list; an entry's object is the item's tag.
    std::function<bool(TrDBGrid* Grid, TStringList* Names)> StoredFilterNames;
    std::function<bool(TrDBGrid* Grid, const QString& Name)> ActivateStoredFilter;
    std::function<void(TrDBGrid* Grid, bool ShowColumns, bool ShowCellConditions, bool ShowFilters, bool ShowStyles)> TableProperties;
    std::function<void(TrDBGrid* Grid)> CellParams;
    // Saved sorts for the sort button's list: each name with its slot as
    // the entry's object; a slot is applied by its number.
    std::function<bool(TrDBGrid* Grid, TStringList* Names)> SavedSortNames;
    std::function<bool(TrDBGrid* Grid, int Slot)> ActivateSavedSort;
    std::function<void(TrDBGrid* Grid, bool Filter, bool Columns)> Export;
    std::function<void(TrDBGrid* Grid, bool Columns, bool Filter)> Print;
    std::function<void(TrDBGrid* Grid, bool Columns, bool Filter)> PrintDirect;
};

class TTimer;

class TrDBActionLink;

class TrDBAction : public TComponent {
public:
    explicit TrDBAction(TComponent* AOwner);
    ~TrDBAction() override;

    TActionList* ActList;
    TAction *acoCopyCell, *aceView, *aceEdit, *aceAdd, *aceDuplic, *aceDelete, *aceSave, *aceSaveAdd, *aceCancel, *acoFind,
        *acfFilterSel, *acfFilterSelAnd, *acfFilterSelOr, *acfFilterDlg, *acfFilterForm, *acfFilter, *accColumns, *acsSort1,
        *acsSort2, *acsSort3, *acsSortDlg, *acoExport, *acoPrint, *acoPrintDirect, *acoRefresh, *acoClose, *accWidthAuto,
        *accWidthSame, *accWidthData, *accWidthDefault, *acsSortNone, *acfFilterSave, *acfFilterLoad, *aceAutoEdit, *acoImport,
        *acoPaste, *acoBatchEdit, *accDefaultGrid, *acoProperties, *acoOtherAction, *acoColor, *acoCopyRow, *acoCopyCol,
        *acoCopyAll, *acoCopyIncTitle, *acoCopyIncHidden;
    TPopupMenu *pmDBAction, *pmFilterSel, *pmFilterList, *pmColumnWidth, *pmSortList, *pmCopyData;
    TImageList *ImgEna, *ImgDis;

    TrDBActionDialogs Dialogs;
    std::function<void(TComponent* Sender, TrDBGrid* Grid)> OnRunOtherAction;
    std::function<void(TComponent* Sender, TrDBGrid* Grid, bool& Enabled)> OnGetOtherActionState;

    void SetActiveGrid(TrDBGrid* Grid);
    TrDBGrid* GetActiveGrid() const { return FGrid; }
    // The configuration's "default columns" callback: the window's other
    // action for the default grid layout, on the active grid.
    void OnSetDefaultGridColumns(TComponent* Sender);
    void StoreActiveGrid() { FStoredGrid = FGrid; }
    void RestoreActiveGrid() { SetActiveGrid(FStoredGrid); }
    // EditRights true sets the level of editing actions, else of the rest;
    // a value outside 0..9 raises "Invalid user rights value.".
    void SetUserRights(bool EditRights, int actRights);
    bool IsUserRightsOk(TCustomAction* Action) const;
    void RefreshAction();
    // Offers to save pending edits; true when the dataset no longer edits.
    bool CheckEditState(bool ShowDialog);
    void CheckShortcut(Word& Key, TShiftState Shift);
    void AddDBToolMenu(TMenuItem* M);
    // A `TrDBToolBar` of the module's actions (find, sort, filter, columns,
    // properties, copy, export, print, refresh) placed on Parent.
    TToolBar* CreateToolBar(TWinControl* Parent);
    // A `TrDBEditBar`: edit, add, duplicate, delete, save, save and new, cancel, close.
    TToolBar* CreateEditBar(TWinControl* Parent);

    // Moves the bindings of every control inside C (actions by their place in
    // the list, the tool buttons' drop-down menus by name) to another module.
    void RelinkActionTo(TWinControl* C, TrDBAction* NewDBAction);
    // For a window's own action: runs the click handler of the button or menu
    // item that triggered it (Trigger), with the module as sender.
    void acdIfBrowseExecute(TComponent* Trigger);

    // The dataset flags of the last refresh (255 without a grid).
    int DataSetFlags() const { return FFlags; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TAction* Make(const char* Name, const char* Category, const char* Caption, int Tag, const char* ShortCut, int Image,
                  const char* Hint = nullptr);
    void CreateActions();
    void CreateMenus();
    void CreateMainMenu();
    TMenuItem* AddMenuItem(TMenuItem* Parent, TAction* A);
    TMenuItem* AddSubMenu(TMenuItem* Parent, const QString& Caption, int Image, std::initializer_list<TAction*> Actions);
    TPopupMenu* NewPopupMenu(const char* Name);
    void FillFilterListMenu();
    void FillSortListMenu();
    void FillSavedItems(TPopupMenu* Menu, int Keep, const TStringList& Names,
                        const std::function<void(int, const QString&)>& Activate);
    void AddNoSavedItems(TMenuItem* Items);
    void CreateImages();
    void Execute(TAction* A);
    // Each gives false for an action it does not run.
    bool ExecuteRecordAction(TAction* A, TrDBGrid* Grid, TDataSet* DataSet);
    bool ExecuteViewAction(TAction* A, TrDBGrid* Grid, TDataSet* DataSet);
    void SortBySelectedField(TAction* A, TrDBGrid* Grid);
    void ExecuteCopyAction(TAction* A, TrDBGrid* Grid);
    // The actions whose work is a dialog; false for the others.
    bool RunDialog(TAction* A);
    int ComputeFlags() const;
    void SetStoredGrid(TrDBGrid*& Slot, TrDBGrid* Grid);
    TrDBGrid* FGrid = nullptr;
    TrDBGrid* FStoredGrid = nullptr;
    // The module is no window, so no idle pass updates its actions; the
    // timer keeps them in step with the active grid's dataset.
    TTimer* FRefreshTimer = nullptr;
    // Follows the active grid's dataset, so that opening, closing, editing or
    // emptying it changes what may run at once, not only at the timer's tick.
    std::unique_ptr<TrDBActionLink> FLink;
    friend class TrDBActionLink;
    // A refresh the link asks for from inside a dataset call (an insert among
    // them) leaves the dataset's state alone: a new record on a grid whose
    // "New" is hidden is cancelled at the next pass, after the caller's steps.
    void RefreshFromDataLink();
    bool FFromDataLink = false;
    int URights = 9;
    int URightsEdit = 9;
    int FFlags = 255;
    std::vector<TShortCut> acShortCuts;
    TShortCut acEditSC = 0;
    // The bars made here: their buttons follow the actions' visibility, and
    // the bar lays them out again after each refresh.
    std::vector<TToolBar*> FBars;
    TMenuItem *FMenuRecord = nullptr, *FMenuRecordSep = nullptr, *FMenuSort = nullptr, *FMenuFilter = nullptr,
              *FMenuColumns = nullptr;
};

// The single instance the program creates before its windows.
extern TrDBAction* rDBAction;
