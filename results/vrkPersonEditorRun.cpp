// The person editor's logic against fbQueryPersonFD and its transaction.

#include "results/vrkPersonEditorRun.h"
#include "results/EditorPattern.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/database/FbConnection.h"
#include "core/vrkResultsClass2Util.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "resources/ProgramTexts.h"
#include "resources/StartDeskTexts.h"

namespace st = txt::startdesk;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
TDataModule1& M() { return *DataModule1; }
}  // namespace

// The processed series wins when it is positive; otherwise the selected series is used, so a run
// without a processed event still has a series to filter on.
int64_t TPersonEditorRun::Series()
{
    const int64_t series = ProgramState()->nCurrentProcessedEventS;
    return series > 0 ? series : eventSeries->event_series_id();
}

TDataSet& TPersonEditorRun::Persons() const { return *M().fbQueryPersonFD; }

// Reopening with the series parameter refreshes the grid from the database; the name at the
// located row becomes the baseline Ok compares against to detect a rename, and it is empty when
// the series has no persons.
void TPersonEditorRun::Reload(int64_t PersonId)
{
    TFbQuery& q = *M().fbQueryPersonFD;
    q.Close();
    q.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(Series());
    q.Open();
    q.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(PersonId));
    vc_old_person_name = q.IsEmpty() ? QString() : q.FieldByName(L("PERSON_NAME"))->AsString();
}

// The flags are reset before reloading so nothing from an earlier showing survives; a zero
// iPersonId opens straight onto a new appended row, and bDataChanged is cleared last so that
// opening never counts as a change.
void TPersonEditorRun::Open()
{
    bNewPerson = false;
    bRentedCardRefused = false;
    Reload(iPersonId);
    ReopenClubs(ClubId());
    if (iPersonId == 0)
        AddNewRow();
    bDataChanged = false;
}

// A chip of "0" is the caller's "no card" value, so CONTROL_CARD stays unset then; the other
// caller fields are copied as given, and the web-show, receipt and sex defaults are the "K"/"M"
// codes the rest of the editor compares against.
void TPersonEditorRun::AddNewRow()
{
    TDataSet& p = Persons();
    p.Append();
    if (vcChip != L("0"))
        p.FieldByName(L("CONTROL_CARD"))->SetAsString(vcChip);
    p.FieldByName(L("SPORT_ID"))->SetAsString(vcSportID);
    p.FieldByName(L("PERSON_NAME"))->SetAsString(vcPersonName);
    p.FieldByName(L("EVENT_SERIES_ID"))->SetAsLargeInt(Series());
    p.FieldByName(L("WEB_SHOW"))->SetAsString(L("K"));
    p.FieldByName(L("PRINT_RECEIPT"))->SetAsString(L("K"));
    p.FieldByName(L("PERSON_SEX"))->SetAsString(L("M"));
    // The row is written with all its columns; a new person is not deleted.
    p.FieldByName(L("DELETED"))->SetAsString(L("E"));
    bNewPerson = true;
}

// The id and insert time are set at once; Save fetches an id only when PERSON_ID is null or 0, so
// this row is stored under the id taken here.
void TPersonEditorRun::NewPerson()
{
    AddNewRow();
    TDataSet& p = Persons();
    p.FieldByName(L("INSERTED"))->SetAsDateTime(Now());
    iNewPersonId = M().getNewPersonId();
    p.FieldByName(L("PERSON_ID"))->SetAsLargeInt(iNewPersonId);
}

// Only a browsing, non-empty dataset is put into edit; an edit or insert already in progress is
// left as it is.
void TPersonEditorRun::EditPerson()
{
    if (Persons().State() == dsBrowse && !Persons().IsEmpty())
        Persons().Edit();
}

void TPersonEditorRun::DeletePerson() { PlainMessage(st::PersonDeleteMissing); }

void TPersonEditorRun::SetName(const QString& Name)
{
    EditPerson();
    Persons().FieldByName(L("PERSON_NAME"))->SetAsString(Name);
}

void TPersonEditorRun::ResetCallerFields()
{
    vcChip = L("0");
    vcSportID.clear();
    vcPersonName.clear();
}

// Checks run in a fixed order: the rented-card check, then clearing the caller fields, then the
// case with nothing pending, and finally the rename and duplicate-name checks before saving.
bool TPersonEditorRun::Ok()
{
    bRentedCardRefused = false;
    TDataSet& p = Persons();
    const QString card = p.Active() && !p.IsEmpty() ? p.FieldByName(L("CONTROL_CARD"))->AsString().trimmed() : QString();
    // The rented-card check applies only while an event is being processed; a card that does not
    // parse as a number skips it.
    if (ProgramState()->nCurrentProcessedEventS > 0 && !card.isEmpty()) {
        bool numeric = false;
        const qlonglong number = card.toLongLong(&numeric);
        QString message;
        if (numeric && M().onkoLainakortti(ProgramState()->nCurrentProcessedEventS, number, message) == L("K")) {
            PlainMessage(st::RentedAsOwnCard);
            bRentedCardRefused = true;
            return false;
        }
    }
    ResetCallerFields();
    // Nothing is pending: either rows were posted on the way, or nothing was done, in which case
    // no new id is reported.
    if (p.State() != dsEdit && p.State() != dsInsert) {
        // A person posted on the way (the operator moved to another row of
        // the grid) is stored by "OK" like the person in hand: committed, and
        // reported to the caller as changed. A new person left so is no
        // longer pending, so nothing else would commit it.
        if (bDataChanged) {
            if (M().fbTrPersonFD->Active())
                M().fbTrPersonFD->Commit();
            bNewPerson = false;
            return true;
        }
        iNewPersonId = 0;
        return true;
    }
    try {
        const QString name = p.FieldByName(L("PERSON_NAME"))->AsString();
        const bool inserting = p.State() == dsInsert;
        bool check = inserting;
        // On a rename, answering No keeps the row in edit but reports no change; answering Yes
        // moves the baseline to the new name and turns on the duplicate check.
        if (!inserting && name != vc_old_person_name) {
            if (MessageBox(txt::PersonRenameWarning, st::EditorCaption, MB_YESNO | MB_ICONWARNING) != IDYES) {
                iNewPersonId = 0;
                bDataChanged = false;
                return false;
            }
            vc_old_person_name = name;
            check = true;
        }
        if (check) {
            int64_t found = 0;
            QString foundName;
            M().checkPerson(name, found, foundName);
            // During a rename, finding the same PERSON_ID means the name is the person's own, so
            // no question is asked.
            if (found != 0 && !inserting && found != p.FieldByName(L("PERSON_ID"))->AsLargeInt() &&
                MessageBox(txt::PersonNameExists1 + foundName + txt::PersonNameExists2, st::EditorCaption,
                           MB_YESNO | MB_ICONWARNING) != IDYES)
                return false;
            // Yes drops the typed row and hands the existing person's id back as the result; No
            // falls through to Save and stores a second person with that name; Cancel leaves the
            // insert open.
            if (found != 0 && inserting) {
                const int answer = MessageBox(txt::PersonNameExists1 + foundName + st::PersonExistsInsert, st::EditorCaption,
                                              MB_YESNOCANCEL | MB_ICONWARNING);
                if (answer == IDCANCEL)
                    return false;
                if (answer == IDYES) {
                    iNewPersonId = found;
                    p.Cancel();
                    Reload(found);
                    bDataChanged = true;
                    if (M().fbTrPersonFD->Active())
                        M().fbTrPersonFD->Commit();
                    bNewPerson = false;
                    return true;
                }
            }
        }
        return Save();
    } catch (const EAbort&) {
        iNewPersonId = 0;
        bDataChanged = false;
        return false;
    } catch (const Exception& E) {
        do_message(false, E.Message(), MSG_ERROR);
        iNewPersonId = 0;
        bDataChanged = false;
        return false;
    }
}

// Example: "Uusi" gave PERSON_ID 57 and an earlier OK was refused; the insert still holds 57, so
// no new id is fetched and 57 is reported. A row appended on opening has a null id and gets one
// here.
bool TPersonEditorRun::Save()
{
    TDataSet& p = Persons();
    if (p.State() == dsInsert) {
        if (p.FieldByName(L("PERSON_ID"))->IsNull() || p.FieldByName(L("PERSON_ID"))->AsLargeInt() == 0) {
            p.FieldByName(L("INSERTED"))->SetAsDateTime(Now());
            const int64_t id = M().getNewPersonId();
            if (id == 0)
                throw Exception(st::NewIdFailed);
            p.FieldByName(L("PERSON_ID"))->SetAsLargeInt(id);
        }
        // The row keeps the id an earlier, refused OK (or "Uusi") gave it;
        // the caller is told that id, which the row is stored under.
        iNewPersonId = p.FieldByName(L("PERSON_ID"))->AsLargeInt();
    } else {
        iNewPersonId = 0;
    }
    p.FieldByName(L("UPDATED"))->SetAsDateTime(Now());
    p.FieldByName(L("DO_SYNC"))->SetAsString(L("K"));
    // The id is read before Post so that Reload can locate the stored row afterwards.
    const int64_t id = p.FieldByName(L("PERSON_ID"))->AsLargeInt();
    p.Post();
    M().fbTrPersonFD->Commit();
    Reload(id);
    bDataChanged = true;
    // The transaction is committed again if it is active after the reopen, so no open transaction
    // outlives the save.
    if (M().fbTrPersonFD->Active())
        M().fbTrPersonFD->Commit();
    bNewPerson = false;
    return true;
}

// The caller fields are cleared whether or not the window closes. The question is asked only when
// something was changed or is pending; the rollback also discards rows posted on the way but not
// yet committed.
bool TPersonEditorRun::Cancel()
{
    ResetCallerFields();
    try {
        TDataSet& p = Persons();
        const bool pending = p.State() == dsEdit || p.State() == dsInsert;
        if (bDataChanged || pending) {
            if (MessageBox(st::PersonDiscard, st::EditorCaption, MB_YESCANCEL | MB_ICONQUESTION) == IDCANCEL)
                return false;
            if (pending)
                p.Cancel();
            if (M().fbTrPersonFD->Active())
                M().fbTrPersonFD->Rollback();
            bDataChanged = false;
        }
        bNewPerson = false;
        iNewPersonId = 0;
        return true;
    } catch (const Exception&) {
        iNewPersonId = 0;
        bDataChanged = false;
        return true;
    }
}

void TPersonEditorRun::Close()
{
    EditorCloseKeepingPosted(Persons(), *M().fbTrPersonFD, bNewPerson, iNewPersonId);
    M().fbQueryPersonFD->Close();
}

bool TPersonEditorRun::CloseQuery() { return EditorCloseQuery(Persons(), bNewPerson, st::PersonDiscard); }

bool TPersonEditorRun::DropPending() { return EditorDropPending(Persons()); }

void TPersonEditorRun::SetSex(const QString& Sex)
{
    TDataSet& p = Persons();
    // When the value is already the same, no edit is started, so showing the row does not mark it
    // as changed.
    if (!p.Active() || (p.IsEmpty() && p.State() != dsInsert) || p.FieldByName(L("PERSON_SEX"))->AsString() == Sex)
        return;
    EditPerson();
    p.FieldByName(L("PERSON_SEX"))->SetAsString(Sex);
}

void TPersonEditorRun::WebShowClicked(bool Checked)
{
    TDataSet& p = Persons();
    if (p.State() != dsEdit && p.State() != dsInsert)
        return;
    // The box also follows the row when it is shown; only a change of the
    // stored choice is a choice made now.
    if ((p.FieldByName(L("WEB_SHOW"))->AsString() == L("K")) == Checked)
        return;
    // the date and time as the desk shows them (short formats: no seconds)
    const TDateTime now = Now();
    p.FieldByName(L("WEB_SHOW_ASKED"))
        ->SetAsString(DateToStr(now) + L(" ") + FormatDateTime(FormatSettings().ShortTimeFormat, now));
}

int64_t TPersonEditorRun::ClubId() const
{
    const TDataSet& p = Persons();
    // A new row that is being inserted still has its club read, even though the dataset counts as
    // empty.
    if (!p.Active() || (p.IsEmpty() && p.State() != dsInsert))
        return 0;
    TField* f = p.FindField(L("CLUB_ID"));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Locating 0 puts the list on the blank choice; the person's club is selected in the club control
// only when it is non-zero.
void TPersonEditorRun::ReopenClubs(int64_t ClubId)
{
    TFbQuery& clubs = *M().fbQueryLookupClubFD;
    clubs.Close();
    clubs.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(Series());
    clubs.Open();
    clubs.Locate(L("CLUB_ID"), QVariant::fromValue<qlonglong>(ClubId));
    if (ClubId != 0)
        club->selectDB(ClubId);
}

void TPersonEditorRun::EditWithStamp()
{
    EditPerson();
    Persons().FieldByName(L("UPDATED"))->SetAsDateTime(Now());
}

int64_t TPersonEditorRun::ClubListRow() const
{
    const TFbQuery& clubs = *M().fbQueryLookupClubFD;
    if (!clubs.Active() || clubs.IsEmpty())
        return 0;
    const TField* f = clubs.FindField(L("CLUB_ID"));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The list is reopened on the person's club, then moved back to the row that was current before
// the club editor ran; only an actual change stamps the person.
void TPersonEditorRun::ClubEdited(bool Changed, int64_t ListRow)
{
    ReopenClubs(ClubId());
    M().fbQueryLookupClubFD->Locate(L("CLUB_ID"), QVariant::fromValue<qlonglong>(ListRow));
    if (Changed)
        EditWithStamp();
}

// A zero id means no club was added. The list is reopened before CLUB_ID is set so that the lookup
// already contains the new club.
void TPersonEditorRun::ClubAdded(int64_t ClubId)
{
    if (ClubId == 0)
        return;
    ReopenClubs(ClubId);
    EditWithStamp();
    Persons().FieldByName(L("CLUB_ID"))->SetAsLargeInt(ClubId);
}
