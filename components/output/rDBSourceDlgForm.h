#pragma once
// The common ground of the export and print dialogs: the source they run
// over (grid, dataset, record view, tree view or string grid), the hidden
// twin of a caller's grid, the saver of the dialog's choices and of the
// twin's columns, and the column and record choice buttons.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/rDBDlgBaseForm.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TButton;
class TCustomDBGrid;
class TLabel;
class TPageControl;
class TProgressBar;
class TTabSheet;
class TDataSet;
class TDBGridsPropSave;
class TPropSaveMain;
class TTreeView;
class TrDBRecView;

class TrDBSourceDlgForm : public TrDBDlgBaseForm {
public:
    explicit TrDBSourceDlgForm(TComponent* AOwner);

    TDBGridsPropSave* DBGridsPS;

    // Sets up the dialog for one source before it is shown.
    void SetSource(TSourceType AType, TComponent* ASource, TDataSet* AData);
    // The clean-up the dialogs run on destruction: the twin grid goes.
    void FormDestroy(TComponent* Sender = nullptr);
    // The twin of a grid source (its column choice leaves the caller's alone).
    TCustomDBGrid* TwinGrid() const { return DBGrid; }
    // Copies the caller's grid into the twin again ("Set columns according grid").
    void AssignGridProps();
    // "Data selection" and "Column selection" on the twin grid or the dataset.
    void RunFilterChoice();
    void RunColumnChoice();
    // The saver's events: each grid of each window keeps its own column
    // choice, and a dataset source its own fields.
    void DBGridsPSGetKeyString(TComponent* Comp, QString& Key);
    void DBGridsPSProcComponents(TCustomPropSave* Saver, TPropSaveAction Action);

protected:
    // The print dialogs keep a dataset source's own field choice (shown
    // fields and their order) between uses, as they keep a grid's columns.
    void StoreDatasetFields();
    // Lists controls whose state is kept between uses.
    void StoreControls(std::initializer_list<const char*> Names);
    // What an engine runs over: the twin for a grid, else the source.
    TComponent* RunSource() const;
    // The bottom bar of the print dialogs: a page control without tabs whose
    // page 1 holds the progress text, bar and "Cancel" (returned in the
    // references) and whose page 0, returned, takes the dialog's buttons.
    TTabSheet* BuildBusyBar(int Y, TPageControl*& Pc, TLabel*& Info, TProgressBar*& Bar, TButton*& Abort);
    // Turns the bottom bar to its progress page (Busy) or back to the
    // buttons. While a run is under way the dialog's settings are disabled:
    // the run lets window messages through for its "Cancel", and a setting
    // changed then would put a new font, page or source into the engine in
    // the middle of its rows.
    void ShowBusyBar(bool Busy);
    // Disables the dialog's controls that take input (Busy) or gives them
    // back, with the focus where it was: the run at hand lets window
    // messages through, and a control used then would reach its engine in
    // the middle of the run.
    void LockSettings(bool Busy);

    TSourceType SourceType = stGrid;
    TDataSet* DataSet = nullptr;
    TCustomDBGrid* OrigGr = nullptr;
    TCustomDBGrid* DBGrid = nullptr;
    TrDBRecView* RecView = nullptr;
    TTreeView* TreeView = nullptr;
    TComponent* StringGrid = nullptr;  // a TrStringGridEd

private:
    TPageControl* FBusyBar = nullptr;
    std::vector<TControl*> FLockedSettings;  // disabled for the run at hand
    TWinControl* FLockedFocus = nullptr;      // focused when the run began
};

// Places a new control of class T on Parent, named, with bounds and caption.
template <class T>
T* PutControl(TWinControl* Parent, TComponent* Owner, const char* Name, int X, int Y, int W, int H, const QString& Caption = QString())
{
    auto* c = new T(Owner);
    c->SetName(QLatin1String(Name));
    c->SetParent(Parent);
    c->SetBounds(X, Y, W, H);
    if (!Caption.isEmpty())
        c->SetCaption(Caption);
    return c;
}

// Shows a dialog modally with Active naming it meanwhile, and frees it
// afterwards whatever happens.
template <class T, class TPrepare>
void ShowModalAndFree(T* Form, T*& Active, TPrepare Prepare)
{
    std::unique_ptr<T> owned(Form);
    struct TReset {
        T*& A;
        ~TReset() { A = nullptr; }
    } reset{Active};
    Active = Form;
    Prepare(Form);
    Form->ShowModal();
}
