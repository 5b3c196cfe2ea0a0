// The grid with its own record selection: the bookmark list, the three
// queries exports and printouts use, and the selection's colouring.

#include "components/grid/rDBGrid_MS.h"

#include "platform/database/DataSource.h"
#include "platform/ui/Graphics.h"

#include <algorithm>

// ---- the selection -------------------------------------------------------------------

TBookmark TrBookmarkList::CurrentRow() const
{
    // The selection's checks and the toggle all reach the bookmark through here, so on a closed
    // link or a grid without a dataset they throw instead of testing a bookmark that no longer
    // means anything.
    if (!FLinkActive || !FGrid->DataSet())
        throw EInvalidGridOperation(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return FGrid->DataSet()->GetBookmark();
}

int TrBookmarkList::IndexOf(const TBookmark& B) const
{
    // Linear search with bookmark equality, so each lookup costs time in proportion to the number
    // of selected rows; -1 means the bookmark is not selected.
    const auto it = std::find(FList.begin(), FList.end(), B);
    return it == FList.end() ? -1 : int(it - FList.begin());
}

bool TrBookmarkList::GetCurrentRowSelected() const
{
    return IndexOf(CurrentRow()) >= 0;
}

void TrBookmarkList::SetCurrentRowSelected(bool Value)
{
    const TBookmark b = CurrentRow();
    const int i = IndexOf(b);
    // Adding only when absent and removing only when present keeps each bookmark in the list at
    // most once, so selecting an already selected row changes nothing.
    if (Value && i < 0)
        FList.push_back(b);
    else if (!Value && i >= 0)
        FList.erase(FList.begin() + i);
    // Repaints even when nothing changed, so the colouring that GetCellParams derives from the
    // list catches up.
    FGrid->Invalidate();
}

void TrBookmarkList::SetLinkActive(bool Value)
{
    // Bookmarks of a closed or reopened dataset point nowhere.
    if (Value != FLinkActive)
        FList.clear();
    FLinkActive = Value;
}

// ---- the grid ------------------------------------------------------------------------

bool TrDBGrid_MS::IsActiveSelected()
{
    // Painting asks this for every cell, so it must not throw: an inactive link or a failing
    // bookmark read both count as not selected.
    if (!DataLink()->Active())
        return false;
    try {
        return FrBookmarks.GetCurrentRowSelected();
    } catch (...) {
        return false;
    }
}

void TrDBGrid_MS::GetCellParamsAsNotSelected(TField* Field, TFont* AFont, TColor& Background, TDataImageDef& DataImageDef,
                                             bool ActiveRow, bool Highlight)
{
    // The flag tells the override below to stop after the base colours; it is cleared on both the
    // normal and the throwing path so later cells are still coloured by selection.
    FParamsSkipSelection = true;
    try {
        GetCellParams(Field, AFont, Background, DataImageDef, ActiveRow, Highlight);
    } catch (...) {
        FParamsSkipSelection = false;
        throw;
    }
    FParamsSkipSelection = false;
}

void TrDBGrid_MS::GetCellParams(TField* Field, TFont* AFont, TColor& Background, TDataImageDef& DataImageDef, bool ActiveRow,
                                bool Highlight)
{
    // Base colours first; a selected active record then has only its background and font colour
    // replaced, and its other font attributes and the image definition stay as the base set them.
    TrDBGrid::GetCellParams(Field, AFont, Background, DataImageDef, ActiveRow, Highlight);
    if (FParamsSkipSelection || !IsActiveSelected())
        return;
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
}

void TrDBGrid_MS::ToggleCurrentRow()
{
    if (IsActive())
        FrBookmarks.SetCurrentRowSelected(!FrBookmarks.GetCurrentRowSelected());
}

void TrDBGrid_MS::KeyDown(Word& Key, TShiftState Shift)
{
    // Shift == ssCtrl means Ctrl alone, so Ctrl+Shift+Space goes to the base grid; clearing Key
    // consumes it so the base never also handles the space.
    if (Key == VK_SPACE && Shift == ssCtrl && IsActive() && !EditorMode()) {
        ToggleCurrentRow();
        Key = 0;
        return;
    }
    TrDBGrid::KeyDown(Key, Shift);
}

void TrDBGrid_MS::LinkActive(bool Value)
{
    // The selection is cleared before the base grid reacts, so nothing it does on the change can
    // see bookmarks of the old dataset.
    FrBookmarks.SetLinkActive(Value);
    TrDBGrid::LinkActive(Value);
}

void TrDBGrid_MS::CellClick(int ACol, int ARow, TMouseButton Button, TShiftState Shift)
{
    // Ctrl marks the row with the click, on the release.
    if (InBasePress())
        return;
    TrDBGrid::CellClick(ACol, ARow, Button, Shift);
    // Only a left Ctrl-click inside the data area toggles: title rows lie above TitleOffset and
    // the indicator column lies before IndicatorOffset.
    if (Button == mbLeft && (Shift & ssCtrl) && ARow >= TitleOffset() && ACol >= IndicatorOffset())
        ToggleCurrentRow();
}
