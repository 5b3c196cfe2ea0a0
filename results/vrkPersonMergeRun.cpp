// The person merge: choosing the person to merge and marking the kept row.

#include "results/vrkPersonMergeRun.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/database/FbConnection.h"
#include "core/vrkResultsClass2Util.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "resources/StartDeskTexts.h"

namespace st = txt::startdesk;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
TDataModule1& M() { return *DataModule1; }
// Uses the series being processed when its id is positive, else the global event series; for
// example, an nCurrentProcessedEventS of 0 falls back to eventSeries->event_series_id().
int64_t Series()
{
    const int64_t series = ProgramState()->nCurrentProcessedEventS;
    return series > 0 ? series : eventSeries->event_series_id();
}
}  // namespace

// Reads the current row of the shared candidate list, giving 0 when the list is closed or empty,
// so 0 means both "no row" and the blank row.
int64_t TPersonMergeRun::ListPersonId()
{
    TDataSet& p = *M().fbQueryLookupPersonFD;
    return p.Active() && !p.IsEmpty() ? p.FieldByName(L("PERSON_ID"))->AsLargeInt() : 0;
}

// Builds the filter from the first two words only. For example, KeptId 12 with "Anna Virtanen"
// gives PERSON_ID != '12' and (PERSON_NAME like '%Anna% %Virtanen%' or PERSON_NAME like
// '%Virtanen% %Anna%'), so either word order matches.
QString TPersonMergeRun::CandidateFilter(int64_t KeptId, const QString& Search)
{
    const QString base = L("PERSON_ID != ") + QuotedStr(QString::number(KeptId));
    const QString s = Search.trimmed();
    if (s.isEmpty())
        return base;
    // Split at every blank: two blanks in a row leave an empty second word.
    const QStringList w = s.split(QLatin1Char(' '));
    if (w.size() < 2)
        return base + L(" and PERSON_NAME like ") + QuotedStr(L("%") + s + L("%"));
    return base + L(" and (PERSON_NAME like ") + QuotedStr(L("%") + w[0] + L("% %") + w[1] + L("%")) +
           L(" or PERSON_NAME like ") + QuotedStr(L("%") + w[1] + L("% %") + w[0] + L("%")) + L(")");
}

// Clears the choice and the search before any data is read, so the filter and the Locate in
// ShowData start from nobody chosen. Without a kept person nothing is opened.
void TPersonMergeRun::Open()
{
    iSelectedPersonId = 0;
    iLastSelectedPerson = 0;
    Search.clear();
    M().fbQueryLookupPersonFD->SetFiltered(false);
    if (iPersonId != 0) {
        ShowData();
        ApplyFilter();
    }
    bDataChanged = false;
}

// Reopens the kept person's query, the club lookup and the candidate list, then puts each cursor
// back. Candidates are opened with the card parameter cleared and located on the chosen person,
// which is 0 right after Open.
void TPersonMergeRun::ShowData()
{
    TFbQuery& persons = *M().fbQueryPersonFD;
    persons.Close();
    persons.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(Series());
    persons.Open();
    persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iPersonId));
    TFbQuery& clubs = *M().fbQueryLookupClubFD;
    clubs.Close();
    clubs.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(Series());
    clubs.Open();
    TFbQuery& candidates = *M().fbQueryLookupPersonFD;
    candidates.Close();
    candidates.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(ProgramState()->nCurrentProcessedEventS);
    candidates.ParamByName(L("CONTROL_CARD")).Clear();
    candidates.Open();
    candidates.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iSelectedPersonId));
}

// A non-empty search hides the choice: the chosen id moves to iLastSelectedPerson, so ClearSearch
// can choose it again once the full list is back.
void TPersonMergeRun::ApplyFilter()
{
    TFbQuery& candidates = *M().fbQueryLookupPersonFD;
    candidates.SetFiltered(false);
    if (!Search.trimmed().isEmpty() && iSelectedPersonId != 0) {
        iLastSelectedPerson = iSelectedPersonId;
        iSelectedPersonId = 0;
    }
    candidates.SetFilterOptions(foCaseInsensitive);
    candidates.SetFilter(CandidateFilter(iPersonId, Search));
    candidates.SetFiltered(true);
}

void TPersonMergeRun::SetSearch(const QString& Text)
{
    Search = Text;
    ApplyFilter();
}

// There are three cases. With a search, it is emptied and the remembered person chosen again.
// Without one, the cursor returns to the chosen person, or else to the remembered row, and a real
// row there is chosen.
void TPersonMergeRun::ClearSearch()
{
    TFbQuery& candidates = *M().fbQueryLookupPersonFD;
    if (!Search.isEmpty()) {
        Search.clear();
        ApplyFilter();
        if (iLastSelectedPerson != 0) {
            candidates.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iLastSelectedPerson));
            SelectPerson(iLastSelectedPerson);
        }
    } else if (iSelectedPersonId != 0) {
        candidates.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iSelectedPersonId));
    } else {
        // Nobody remembered (0) is the blank row: then nobody is chosen.
        candidates.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iLastSelectedPerson));
        if (ListPersonId() != 0)
            SelectPerson(0);
    }
}

// When the chosen person is the current row and the call names nobody or that same person, the
// choice is undone. Any search is cleared, and the cursor stays on the freed row. Both ids drop to
// 0.
void TPersonMergeRun::SelectPerson(int64_t PersonId)
{
    TFbQuery& candidates = *M().fbQueryLookupPersonFD;
    if (iSelectedPersonId != 0 && ListPersonId() == iSelectedPersonId && (PersonId == 0 || PersonId == iSelectedPersonId)) {
        const int64_t removed = iSelectedPersonId;
        if (!Search.isEmpty()) {
            Search.clear();
            ApplyFilter();
        }
        iSelectedPersonId = 0;
        candidates.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(removed));
        iLastSelectedPerson = 0;
        return;
    }
    // A 0 argument takes the list's current row. For example, with kept person 3 and the cursor on
    // 5, person 5 is chosen; negative ids are left alone.
    const int64_t id = PersonId != 0 ? PersonId : ListPersonId();
    // The kept person is never chosen, nor a card-register row: it is no
    // person of the series that the merge could remove. The blank row
    // chooses nobody.
    if (id < 0 || (id != 0 && id == iPersonId))
        return;
    // The search is cleared before Locate so the chosen row is in the unfiltered list and the
    // cursor can reach it.
    if (!Search.isEmpty()) {
        Search.clear();
        ApplyFilter();
    }
    iSelectedPersonId = id;
    candidates.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(id));
    iLastSelectedPerson = id;
}

// With a choice, Enter chooses only when the cursor has left the chosen person. Without a choice,
// it chooses any row but the blank one.
void TPersonMergeRun::EnterKey()
{
    const int64_t current = ListPersonId();
    if (iSelectedPersonId != 0 ? current != iSelectedPersonId : current != 0)
        SelectPerson(0);
}

// Escape first undoes a search, then brings a chosen person that is out of view back under the
// cursor. Only with neither left to undo does it let the dialog cancel.
bool TPersonMergeRun::EscapeKey()
{
    if (!Search.isEmpty()) {
        ClearSearch();
        return false;
    }
    if (iSelectedPersonId != 0 && ListPersonId() != iSelectedPersonId) {
        ShowChosen();
        return false;
    }
    return true;
}

void TPersonMergeRun::ShowChosen()
{
    if (iSelectedPersonId != 0)
        M().fbQueryLookupPersonFD->Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iSelectedPersonId));
}

bool TPersonMergeRun::IsChosenRow() const { return iSelectedPersonId != 0 && ListPersonId() == iSelectedPersonId; }

// Marks the kept person's row with the chosen id, a fresh UPDATED time and DO_SYNC 'K', then
// commits. Afterwards the choice is reset and the data reread; the reread can start the
// transaction again, hence the second commit. An EAbort is ended silently; any pending edit is
// cancelled first.
bool TPersonMergeRun::Ok()
{
    if (iSelectedPersonId == 0) {
        PlainMessage(st::MergeChooseFirst);
        return false;
    }
    if (MessageBox(st::MergeAsk, st::MergeCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        bDataChanged = false;
        return false;
    }
    try {
        TDataSet& p = *M().fbQueryPersonFD;
        if (!p.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iPersonId)))
            throw Exception(st::MergeKeptMissing);
        p.Edit();
        p.FieldByName(L("UPDATED"))->SetAsDateTime(Now());
        p.FieldByName(L("DO_SYNC"))->SetAsString(L("K"));
        p.FieldByName(L("NEW_PERSON_ID"))->SetAsLargeInt(iSelectedPersonId);
        p.Post();
        M().fbTrPersonFD->Commit();
        iSelectedPersonId = 0;
        ShowData();
        bDataChanged = true;
        if (M().fbTrPersonFD->Active())
            M().fbTrPersonFD->Commit();
        return true;
    } catch (const Exception& E) {
        if (M().fbQueryPersonFD->State() == dsEdit)
            M().fbQueryPersonFD->Cancel();
        if (!dynamic_cast<const EAbort*>(&E))
            do_message(false, E.Message(), MSG_ERROR);
        bDataChanged = false;
        return false;
    }
}

void TPersonMergeRun::Cancel() { bDataChanged = false; }

// Drops the filter as well as closing the queries, so the next user of the shared candidate list
// sees it unfiltered.
void TPersonMergeRun::Close()
{
    M().fbQueryPersonFD->Close();
    M().fbQueryLookupPersonFD->Close();
    M().fbQueryLookupPersonFD->SetFiltered(false);
    if (M().fbTrPersonFD->Active())
        M().fbTrPersonFD->Commit();
}
