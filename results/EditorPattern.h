#pragma once
// What the editors share around their editable datasets: the closing
// question while a row is still typed, the drop of a row still typed when its
// edit is to end without saving, the post of a row the database may refuse,
// and the closing that keeps the rows posted on the way.

#include "core/vrkResultsClass2Util.h"
#include "platform/database/DataSet.h"
#include "platform/database/FbConnection.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "resources/ProgramTexts.h"
#include "resources/StartDeskTexts.h"

#include <cstdint>

// True when the window may close: nothing pending, a new entry still being
// typed (it goes without asking), or the operator lets the changes go.
inline bool EditorCloseQuery(const TDataSet& Data, bool NewEntry, const QString& Question)
{
    if (NewEntry || (Data.State() != dsEdit && Data.State() != dsInsert))
        return true;
    return MessageBox(Question, txt::startdesk::EditorCaption, MB_YESCANCEL | MB_ICONQUESTION) != IDCANCEL;
}

// Drops a pending edit or insert; true when there was one.
inline bool EditorDropPending(TDataSet& Data)
{
    if (Data.State() != dsEdit && Data.State() != dsInsert)
        return false;
    Data.Cancel();
    return true;
}

// Posts the row in hand. A row the database refuses is named in an error box
// (What, the row's name in NameField, the database's text) and stays in its
// edit; the post then ends silently (EAbort), so the operator's work is
// neither lost nor taken as stored.
inline void EditorPost(TDataSet& Data, const QString& What, const QString& NameField)
{
    try {
        Data.Post();
    } catch (const EDatabaseError& E) {
        ErrorBox(What + Data.FieldByName(NameField)->AsString() + txt::RowPostRefused + E.Message());
        Abort();
    }
}

// The window closes: the rows posted on the way (left for another row of the
// grid) are kept, as the caller is told they changed; only "Peruuta" answered
// Yes rolls them back. A row still typed is not posted and goes; a new row
// among them leaves no new id for the caller.
inline void EditorCloseKeepingPosted(TDataSet& Data, TFbTransaction& Transaction, bool& NewEntry, int64_t& NewId)
{
    if (NewEntry && Data.State() == dsInsert)
        NewId = 0;
    EditorDropPending(Data);
    NewEntry = false;
    if (Transaction.Active())
        Transaction.Commit();
}
