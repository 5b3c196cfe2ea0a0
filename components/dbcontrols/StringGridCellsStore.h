#pragma once
// A dialog's string grid kept in a property file by the dialog's own
// string-grid saver, without sizes: in the section Key its gradient colours
// and drawing style, "ColCount" and "RowCount", and each column's cells, top
// to bottom, as a string list in the section Key + ".Column" + n. The saved
// sorts and the stored filters keep their lists this way.

#include <QString>

class TComponent;
class TGridsPropSave;
class TPropSaveFile;
class TStringGrid;

// The dialog's saver: sizes are not stored.
TGridsPropSave* NewCellsSaver(TComponent* Owner, const QString& Name);
void SaveStrGridCells(TGridsPropSave* Saver, TPropSaveFile* File, const QString& Key, TStringGrid* Grid);
// Sets the counts first, then the cells (as far as the stored lists and the
// rows reach); false when nothing is stored under Key.
bool ReadStrGridCells(TGridsPropSave* Saver, TPropSaveFile* File, const QString& Key, TStringGrid* Grid);
// Erases the section Key and its column sections.
void DelStrGridCells(TPropSaveFile* File, const QString& Key, int ColCount);
