/*
 * Holds the source a print or export dialog runs over, and the services around it. For a grid
 * source a twin is made from the caller's grid; column and filter choices and the saved column
 * layout act on the twin, and RunSource hands engines the twin. SetSource must run before the
 * dialog shows, since the saver's grid list, the key event and RunSource all read what it sets.
 * BuildBusyBar stores the page control that ShowBusyBar turns and that LockSettings leaves
 * enabled.
 */
#include "components/output/rDBSourceDlgForm.h"

#include "components/dbcontrols/TrDBRecView.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/output/rDBTwinGrid.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "resources/PrintTexts.h"
#include "platform/ui/TreeViews.h"

#include <functional>

TrDBSourceDlgForm::TrDBSourceDlgForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    rDlgPropSave->SetPropSaveFile(GetGlobal_PropSaveFile());
    rDlgPropSave->PropSaveEvents = pseFormShowHide;
    DBGridsPS = new TDBGridsPropSave(this);
    DBGridsPS->SetName(QStringLiteral("DBGridsPS"));
    DBGridsPS->SetPropSaveMain(rDlgPropSave);
    DBGridsPS->StoreColumnsProp = true;
    DBGridsPS->OnGetKeyString = [this](TComponent* Comp, QString& Key) { DBGridsPSGetKeyString(Comp, Key); };
}

void TrDBSourceDlgForm::DBGridsPSGetKeyString(TComponent* Comp, QString& Key)
{
    TComponent* named = OrigGr ? static_cast<TComponent*>(OrigGr) : Comp;
    // The original grid's owner and name are used even while the twin is saved, so key "K" for
    // grid grMain on form fmOrders becomes "K.fmOrders.grMain".
    Key += QLatin1Char('.') + (named->Owner() ? named->Owner()->Name() : QString()) + QLatin1Char('.') + named->Name();
}

void TrDBSourceDlgForm::DBGridsPSProcComponents(TCustomPropSave* Saver, TPropSaveAction Action)
{
    if (SourceType == stDataset && DataSet)
        Saver->ProcComp(Action, DataSet, false);
}

void TrDBSourceDlgForm::StoreControls(std::initializer_list<const char*> Names)
{
    for (const char* n : Names)
        rDlgPropSave->StdCtrl()->Components.Add(QLatin1String(n));
}

void TrDBSourceDlgForm::FormDestroy(TComponent*)
{
    // Cleared after deleting, so a second call deletes nothing.
    delete DBGrid;
    DBGrid = nullptr;
}

void TrDBSourceDlgForm::SetSource(TSourceType AType, TComponent* ASource, TDataSet* AData)
{
    SourceType = AType;
    DataSet = AData;
    if (AType == stGrid) {
        // A source of another class than AType names gives a null pointer here.
        OrigGr = dynamic_cast<TCustomDBGrid*>(ASource);
        DBGrid = MakeTwinGrid(this, OrigGr);
        DBGridsPS->Components.Add(QStringLiteral("gr"));
        // Saving the twin's columns can be switched off by the global configuration.
        DBGridsPS->Disable = ParioCompConfig.rDBToolCfg.rDlg_BlockStoringGridFields;
    } else if (AType == stRecView) {
        RecView = dynamic_cast<TrDBRecView*>(ASource);
    } else if (AType == stTreeView) {
        TreeView = dynamic_cast<TTreeView*>(ASource);
    } else if (AType == stStringGrid) {
        StringGrid = ASource;
    }
}

void TrDBSourceDlgForm::StoreDatasetFields()
{
    if (SourceType != stDataset || !DataSet)
        return;
    // Hooked only for a dataset source with data; DBGridsPSProcComponents checks the same again.
    DBGridsPS->OnProcComponents = [this](TCustomPropSave* Saver, TPropSaveAction Action) { DBGridsPSProcComponents(Saver, Action); };
}

void TrDBSourceDlgForm::AssignGridProps()
{
    CopyToTwin(OrigGr, DBGrid);
}

void TrDBSourceDlgForm::RunFilterChoice()
{
    if (SourceType == stGrid) {
        // the twin shares the dataset: the caller's grid hears of every run
        // of the filter dialog and shows the filter as it now is
        FilterRec(DBGrid, false);
        // Only a TrDBGrid gets the notification.
        if (auto* orig = dynamic_cast<TrDBGrid*>(OrigGr))
            orig->FilterChangedNotification();
    } else if (SourceType == stDataset)
        FilterRec(DataSet, false);
}

void TrDBSourceDlgForm::RunColumnChoice()
{
    // Sources other than grid and dataset have no column choice here.
    if (SourceType == stGrid)
        ChooseFields(DBGrid, 0);
    else if (SourceType == stDataset)
        ChooseFields(DataSet, 0);
}

TComponent* TrDBSourceDlgForm::RunSource() const
{
    switch (SourceType) {
    case stGrid: return DBGrid;
    case stDataset: return DataSet;
    case stRecView: return RecView;
    case stTreeView: return TreeView;
    case stStringGrid: return StringGrid;
    }
    // Reached only for a SourceType outside the listed values.
    return nullptr;
}

TTabSheet* TrDBSourceDlgForm::BuildBusyBar(int Y, TPageControl*& Pc, TLabel*& Info, TProgressBar*& Bar, TButton*& Abort)
{
    Pc = PutControl<TPageControl>(this, this, "pc", 8, Y, ClientWidth() - 16, 32);
    auto* buttons = new TTabSheet(this);
    buttons->SetPageControl(Pc);
    auto* busy = new TTabSheet(this);
    busy->SetPageControl(Pc);
    buttons->SetTabVisible(false);
    busy->SetTabVisible(false);
    Info = PutControl<TLabel>(busy, this, "lInfo", 4, 6, 180, 16, prntxt::CreatingReport);
    // With ClientWidth 500 the page control is 484 wide, the bar runs from x 190 to 382 and Cancel
    // from 388 to 476.
    Bar = PutControl<TProgressBar>(busy, this, "PBar", 190, 4, ClientWidth() - 16 - 292, 20);
    Abort = PutControl<TButton>(busy, this, "btAbort", ClientWidth() - 16 - 96, 2, 88, 25, prntxt::Cancel);
    Pc->SetActivePageIndex(0);
    // Kept for ShowBusyBar and the lock, so BuildBusyBar must run before either.
    FBusyBar = Pc;
    return buttons;
}

void TrDBSourceDlgForm::ShowBusyBar(bool Busy)
{
    FBusyBar->SetActivePageIndex(Busy ? 1 : 0);
    LockSettings(Busy);
}

void TrDBSourceDlgForm::LockSettings(bool Busy)
{
    if (Busy) {
        // Focus is taken only on the first lock, so a repeated Busy call keeps the control focused
        // when the run began.
        if (FLockedSettings.empty())
            FLockedFocus = ActiveControl();
        // each control on its own: one inside a disabled group box takes no
        // input but is still drawn as taking it
        const std::function<void(TWinControl*)> lock = [&](TWinControl* Parent) {
            for (int i = 0; i < Parent->ControlCount(); ++i) {
                TControl* c = Parent->Controls(i);
                // Skipping the busy bar keeps its Cancel usable; hidden controls are left as they
                // are.
                if (c == FBusyBar || !c->Visible())
                    continue;
                if (c->Enabled()) {
                    c->SetEnabled(false);
                    // Only controls that were enabled are recorded, so unlocking leaves those
                    // disabled before still disabled, and a repeated lock adds nothing twice.
                    FLockedSettings.push_back(c);
                }
                if (auto* w = dynamic_cast<TWinControl*>(c))
                    lock(w);
            }
        };
        lock(this);
        return;
    }
    for (TControl* c : FLockedSettings)
        c->SetEnabled(true);
    FLockedSettings.clear();
    // Focus returns only if the form still shows and the control can take it.
    if (FLockedFocus && Visible() && FLockedFocus->CanFocus())
        FLockedFocus->SetFocus();
    FLockedFocus = nullptr;
}
