// The sort dialog's access to the data grid's sorting.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/grid/TPropSaveFile.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/base/rListBoxes.h"
#include "platform/ui/StdCtrls.h"
#include "components/grid/rDBGrid.h"

#include <memory>

QStringList GetGridSortFields(TComponent* Grid)
{
    auto* g = dynamic_cast<TrDBGrid*>(Grid);
    return g ? g->SortFieldNamesArr() : QStringList();
}

std::vector<bool> GetGridSortDescending(TComponent* Grid)
{
    auto* g = dynamic_cast<TrDBGrid*>(Grid);
    return g ? g->SortDirectionsArr() : std::vector<bool>();
}

bool ChangeGridSort(TComponent* Grid, const QString& Fields, const QString& Directions)
{
    auto* g = dynamic_cast<TrDBGrid*>(Grid);
    return g && g->ChangeSortEx(Fields, Directions);
}

bool SortRec(TrDBGrid* Grid) { return ShowSortDialog(Grid); }

bool SortRec_LoadSortNames(TrDBGrid* Grid, QStringList& Names, std::vector<int>* Slots)
{
    Names.clear();
    if (Slots)
        Slots->clear();
    if (!Grid || !GetGlobal_PropSaveFile())
        return false;
    TrDBSortForm2 f(nullptr);
    f.rDBGrid = Grid;
    f.LoadSavedSortNames();
    for (int i = 0; i < f.lbSavedSort->Count(); ++i) {
        Names << f.lbSavedSort->Strings(i);
        if (Slots)
            Slots->push_back(int(reinterpret_cast<intptr_t>(f.lbSavedSort->Objects(i))));
    }
    return true;
}

bool SortRec_LoadSortNames(TrDBGrid* Grid, TStrings* Names)
{
    QStringList names;
    std::vector<int> slotNos;
    if (Names)
        Names->Clear();
    if (!SortRec_LoadSortNames(Grid, names, &slotNos) || !Names)
        return false;
    for (int i = 0; i < names.size(); ++i)
        Names->AddObject(names[i], reinterpret_cast<void*>(intptr_t(slotNos[size_t(i)])));
    return true;
}

bool SortRec_ActiveSortIdx(TrDBGrid* Grid, int SortIdx)
{
    if (!Grid || !GetGlobal_PropSaveFile())
        return false;
    // The open dialog of this grid takes the sort in, so that it shows what
    // the grid now has; otherwise a hidden one does the work.
    std::unique_ptr<TrDBSortForm2> hidden;
    TrDBSortForm2* f = TrDBSortForm2::Open;
    if (!f || f->rDBGrid != Grid) {
        hidden = std::make_unique<TrDBSortForm2>(nullptr);
        f = hidden.get();
        f->rDBGrid = Grid;
    }
    // A free slot holds no sort: applying it would only clear the grid's own.
    if (GetGlobal_PropSaveFile()->ReadString(f->SortSection(SortIdx), QStringLiteral("SortName"), QString()).isEmpty())
        return false;
    f->LoadFromGrid();
    f->LoadSavedSort(SortIdx);
    return f->TrySort();
}
