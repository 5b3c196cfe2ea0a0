/*
 * Thin wrappers that hand a string grid to a TGridsPropSave built without metrics, after checking
 * the file and the grid. Saving erases what is stored under Key before writing it again, and
 * reading reports whether the section was there.
 */
#include "components/dbcontrols/StringGridCellsStore.h"

#include "components/grid/TGridsPropSave.h"
#include "components/grid/TPropSaveFile.h"
#include "platform/ui/Grids.h"

TGridsPropSave* NewCellsSaver(TComponent* Owner, const QString& Name)
{
    auto* saver = new TGridsPropSave(Owner);
    saver->SetName(Name);
    saver->StoreMetrix = false;
    return saver;
}

void SaveStrGridCells(TGridsPropSave* Saver, TPropSaveFile* File, const QString& Key, TStringGrid* Grid)
{
    if (!File || !Grid)
        return;
    Saver->DelStrGrid(File, Key, Grid);
    Saver->SaveStrGrid(File, Key, Grid);
}

bool ReadStrGridCells(TGridsPropSave* Saver, TPropSaveFile* File, const QString& Key, TStringGrid* Grid)
{
    if (!File || !Grid || !File->SectionExists(Key))
        return false;
    Saver->ReadStrGrid(File, Key, Grid);
    return true;
}

void DelStrGridCells(TPropSaveFile* File, const QString& Key, int ColCount)
{
    if (!File)
        return;
    File->EraseSection(Key);
    // Only columns below ColCount are erased, so ColCount must cover the stored column count; any
    // column section beyond it stays in the file.
    for (int c = 0; c < ColCount; ++c)
        File->EraseSection(TGridsPropSave::GetColumnKey(Key, c));
}
