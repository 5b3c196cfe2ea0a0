/*
 * Fills the data action's dialog table with this library's find, filter, sort, field-chooser,
 * saved-sort and stored-filter functions, which the action then calls through TrDBActionDialogs. A
 * null action is ignored.
 */
#include "components/dbcontrols/rDBActionDialogs.h"

#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/dbcontrols/rDBFilterSaver.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/grid/TrDBAction.h"
#include "components/grid/rDBGrid.h"

void InstallDBActionDialogs(TrDBAction* Actions)
{
    if (!Actions)
        return;
    TrDBActionDialogs& d = Actions->Dialogs;
    d.Find = [](TrDBGrid* Grid) { return FindRec(Grid, false); };
    d.FilterForm = [](TrDBGrid* Grid) { return FilterRec(Grid, false); };
    d.SetFilterString = rdbfilterform::SetFilterString;
    d.FilterBySel = [](TrDBGrid* Grid, TFilterJoin Join) { return rdbfilterform::FilterBySel(Grid, Join); };
    d.SortDialog = [](TrDBGrid* Grid) { return SortRec(Grid); };
    // Mode 0 is passed on; ChooseFields turns it into UseFixedCol through GetConfig_OnOffAuto.
    d.ChooseFields = [](TrDBGrid* Grid) { ChooseFields(Grid, 0); };
    d.SavedSortNames = [](TrDBGrid* Grid, TStringList* Names) { return SortRec_LoadSortNames(Grid, Names); };
    d.ActivateSavedSort = [](TrDBGrid* Grid, int Slot) { return SortRec_ActiveSortIdx(Grid, Slot); };
    d.SaveFilter = [](TrDBGrid* Grid) {
        // SaveFilter's outcome is not reported; this hook always returns true.
        SaveFilter(Grid);
        return true;
    };
    d.LoadFilter = [](TrDBGrid* Grid) { return LoadFilter(Grid); };
    d.StoredFilterNames = [](TrDBGrid* Grid, TStringList* Names) { return LoadFilterNames(Grid, Names); };
    d.ActivateStoredFilter = [](TrDBGrid* Grid, const QString& Name) { return ActiveFilterName(Grid, Name); };
}
