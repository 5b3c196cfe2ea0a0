// The club editor's logic against fbQueryClubFD and its transaction.

#include "results/vrkClubEditorRun.h"
#include "results/EditorPattern.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/database/FbConnection.h"
#include "core/vrkResultsClass2Util.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "resources/ProgramTexts.h"
#include "resources/StartDeskTexts.h"

namespace st = txt::startdesk;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
TDataModule1& M() { return *DataModule1; }
}  // namespace

// The series is the one being processed when ProgramState holds a positive id; with 0 or less it
// falls back to eventSeries's id, so the club list follows the event in hand.
int64_t TClubEditorRun::Series()
{
    const int64_t series = ProgramState()->nCurrentProcessedEventS;
    return series > 0 ? series : eventSeries->event_series_id();
}

TDataSet& TClubEditorRun::Clubs() const { return *M().fbQueryClubFD; }

void TClubEditorRun::PostClub() { EditorPost(Clubs(), txt::ClubPostRefused1, L("CLUB_NAME")); }

// Reopens the series' clubs from scratch and moves to ClubId; the query is closed first so that
// the changed series parameter takes effect on Open.
void TClubEditorRun::Reload(int64_t ClubId)
{
    TFbQuery& q = *M().fbQueryClubFD;
    q.Close();
    q.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(Series());
    q.Open();
    q.Locate(L("CLUB_ID"), QVariant::fromValue<qlonglong>(ClubId));
    // The name read here is the baseline Ok compares against, so an edited club whose name is
    // unchanged skips the duplicate check; with no clubs in the series it is empty.
    vc_old_club_name = q.IsEmpty() ? QString() : q.FieldByName(L("CLUB_NAME"))->AsString();
}

// bNewClub is cleared before AddNewRow may set it again, and bDataChanged is cleared last so that
// the opening's own new row is not reported as a change.
void TClubEditorRun::Open()
{
    bNewClub = false;
    Reload(iClubId);
    // iClubId 0 opens on an appended row: the list is loaded first, then the new club waits in
    // insert for its name.
    if (iClubId == 0)
        AddNewRow();
    bDataChanged = false;
}

// The series id and scoring flag are set at once, so the row belongs to the listed series however
// it gets posted.
void TClubEditorRun::AddNewRow()
{
    TDataSet& c = Clubs();
    c.Append();
    c.FieldByName(L("EVENT_SERIES_ID"))->SetAsLargeInt(Series());
    c.FieldByName(L("SCORE_CALCULATION"))->SetAsString(L("K"));
    // The row is written with all its columns, also when it is posted on the
    // way to another row of the grid: a new club is not deleted.
    c.FieldByName(L("DELETED"))->SetAsString(L("E"));
    bNewClub = true;
}

// Unlike an opening row, a row from "Uusi" takes its id and insert time at once, and iNewClubId
// reports that id.
void TClubEditorRun::NewClub()
{
    AddNewRow();
    Clubs().FieldByName(L("INSERTED"))->SetAsDateTime(Now());
    iNewClubId = M().getNewClubId();
    Clubs().FieldByName(L("CLUB_ID"))->SetAsLargeInt(iNewClubId);
}

// Only a browsed, non-empty list goes into edit; with an edit or insert already open, or with no
// clubs, nothing happens.
void TClubEditorRun::EditClub()
{
    if (Clubs().State() == dsBrowse && !Clubs().IsEmpty())
        Clubs().Edit();
}

// Only shows the ClubDeleteMissing text; no row is touched.
void TClubEditorRun::DeleteClub() { PlainMessage(st::ClubDeleteMissing); }

// Changes the current club's name, putting the row into edit first when it is being browsed.
void TClubEditorRun::SetName(const QString& Name)
{
    EditClub();
    Clubs().FieldByName(L("CLUB_NAME"))->SetAsString(Name);
}

bool TClubEditorRun::Ok()
{
    TDataSet& c = Clubs();
    if (c.State() != dsEdit && c.State() != dsInsert) {
        // A club posted on the way (the operator moved to another row of the
        // grid) is stored by "OK" like the club in hand: committed, and
        // reported to the caller. Nothing else would ever commit it.
        if (bDataChanged) {
            if (M().fbTrClubFD->Active())
                M().fbTrClubFD->Commit();
            bNewClub = false;
            return true;
        }
        // Nothing was typed and nothing was posted on the way, so the window closes with no new
        // club reported.
        iNewClubId = 0;
        return true;
    }
    try {
        const bool inserting = c.State() == dsInsert;
        const QString name = c.FieldByName(L("CLUB_NAME"))->AsString();
        int64_t found = 0;
        QString foundName;
        // The duplicate search runs only for a new club or a renamed one; otherwise found stays 0
        // and an unchanged name goes straight to Save.
        if (inserting || name != vc_old_club_name)
            M().checkClub(name, found, foundName);
        if (found == 0)
            return Save();
        // An edited club may not take another club's name: the box names that club and the edit
        // stays open.
        if (!inserting) {
            MessageBox(txt::ClubNameExists1 + foundName + txt::ClubNameExists2, st::EditorCaption, MB_OK | MB_ICONQUESTION);
            return false;
        }
        // A new club with a taken name can open the existing club instead: typing a name held by
        // club 42 and answering Yes drops the typed row, shows club 42 and reports 42 in
        // iNewClubId.
        if (MessageBox(txt::ClubNameExists1 + foundName + st::ClubExistsInsert, st::EditorCaption,
                       MB_YESCANCEL | MB_ICONQUESTION) != IDYES)
            return false;
        iNewClubId = found;
        c.Cancel();
        Reload(found);
        bDataChanged = true;
        if (M().fbTrClubFD->Active())
            M().fbTrClubFD->Commit();
        bNewClub = false;
        return true;
    } catch (const EAbort&) {
    } catch (const Exception& E) {
        do_message(false, E.Message(), MSG_ERROR);
    }
    // Any failure, including an abort, leaves the window open and reports nothing stored.
    iNewClubId = 0;
    bDataChanged = false;
    return false;
}

// Stamps and posts the row in hand, commits it, and shows it again after reloading; Ok calls it
// only while an edit or insert is in progress.
bool TClubEditorRun::Save()
{
    TDataSet& c = Clubs();
    iNewClubId = 0;
    if (c.State() == dsInsert) {
        c.FieldByName(L("INSERTED"))->SetAsDateTime(Now());
        iNewClubId = M().getNewClubId();
        // An id of 0 from the data module stops the save with an error that Ok catches and shows.
        if (iNewClubId == 0)
            throw Exception(st::NewIdFailed);
        c.FieldByName(L("CLUB_ID"))->SetAsLargeInt(iNewClubId);
        c.FieldByName(L("DELETED"))->SetAsString(L("E"));
    }
    c.FieldByName(L("UPDATED"))->SetAsDateTime(Now());
    c.FieldByName(L("DO_SYNC"))->SetAsString(L("K"));
    // The id is read before the post so that Reload can find the same club again after the query
    // is reopened.
    const int64_t id = c.FieldByName(L("CLUB_ID"))->AsLargeInt();
    PostClub();
    M().fbTrClubFD->Commit();
    Reload(id);
    bDataChanged = true;
    // Reload reopens the query, so the transaction is committed once more only if it is active
    // again.
    if (M().fbTrClubFD->Active())
        M().fbTrClubFD->Commit();
    bNewClub = false;
    return true;
}

// Asks only when something would be lost: a pending edit or insert, or rows already posted on the
// way. Answering Cancel returns false and the window stays open; answering Yes also rolls back
// those posted rows.
bool TClubEditorRun::Cancel()
{
    try {
        TDataSet& c = Clubs();
        const bool pending = c.State() == dsEdit || c.State() == dsInsert;
        if (bDataChanged || pending) {
            if (MessageBox(st::ClubDiscard, st::EditorCaption, MB_YESCANCEL | MB_ICONQUESTION) == IDCANCEL)
                return false;
            if (pending)
                c.Cancel();
            if (M().fbTrClubFD->Active())
                M().fbTrClubFD->Rollback();
            bDataChanged = false;
        }
    } catch (const Exception& E) {
        // A rollback the database refuses (the connection is gone) leaves
        // nothing stored: the editor closes and tells its caller so.
        do_message(false, E.Message(), MSG_ERROR);
        bDataChanged = false;
    }
    // Every path that lets the window close reports no new club and no club row still being typed.
    iNewClubId = 0;
    bNewClub = false;
    return true;
}

// The shared editor helpers do the closing, the close question and the dropping, each working on
// the clubs dataset and this editor's flags.
void TClubEditorRun::Close() { EditorCloseKeepingPosted(Clubs(), *M().fbTrClubFD, bNewClub, iNewClubId); }

bool TClubEditorRun::CloseQuery() { return EditorCloseQuery(Clubs(), bNewClub, st::ClubDiscard); }

bool TClubEditorRun::DropPending() { return EditorDropPending(Clubs()); }
