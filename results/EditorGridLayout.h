#pragma once
// The editors' grids keep their column settings (widths, order, which are
// shown) in the application-wide property file, under the window's and the
// grid's names: read as the editor opens, written as it closes. The file
// itself is written with the main window's layout.

#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <initializer_list>

namespace editorgrids {

inline QString Key(const TCustomForm* Form, const TCustomDBGrid* Grid)
{
    return Form->Name() + QLatin1Char('.') + Grid->Name();
}

// Reads (Save false) or writes the grids' settings.
inline void Keep(const TCustomForm* Form, std::initializer_list<TCustomDBGrid*> Grids, bool Save)
{
    TPropSaveFile* file = GetGlobal_PropSaveFile();
    if (!file)
        return;
    // (widths, order and which columns show; the fields' own widths and
    // formats stay as the program sets them)
    TDBGridsPropSave saver(nullptr);
    for (TCustomDBGrid* g : Grids) {
        if (Save)
            saver.SaveDBGrid(file, Key(Form, g), g);
        else
            saver.ReadDBGrid(file, Key(Form, g), g);
    }
}

inline void Read(const TCustomForm* Form, std::initializer_list<TCustomDBGrid*> Grids) { Keep(Form, Grids, false); }
inline void Save(const TCustomForm* Form, std::initializer_list<TCustomDBGrid*> Grids) { Keep(Form, Grids, true); }

}  // namespace editorgrids
