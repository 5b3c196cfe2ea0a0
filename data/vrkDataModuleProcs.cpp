// One method per stored procedure of the event database that the windows
// call: each runs one unit of work with the module's method pattern, passes
// the inputs in the procedure's order and reads the outputs with their null
// rules.

#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDbFailureCause.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"

using vrk::L;

namespace {

// The shared steps of a method whose failure text goes to an output of the
// caller: the output is cleared first and holds the failure text after a
// failure. Returns the failure text (empty on success).
QString RunReporting(const QString& Method, TFbTransaction& Transaction, QString& Message,
                     const std::function<void()>& Body, TDbMethodOptions Options = {})
{
    // Cleared before the body runs, so a caller's earlier text never survives a successful call;
    // bodies that read a procedure's OUT_MESSAGE write it into this same output while they run.
    Message.clear();
    // RunDbMethod answers with the failure text, empty when the unit of work succeeded; the
    // options are taken by value, so a caller's copy is never changed here.
    const QString err = RunDbMethod(Method, Transaction, Body, Options);
    // A failure's text replaces whatever the body had already written into Message, such as an
    // OUT_MESSAGE read just before a failing commit.
    if (!err.isEmpty())
        Message = err;
    return err;
}

// The event the desk is processing, passed as IN_EVENT_ID; 0 when there is no program state.
int64_t ProcessedEvent()
{
    return ProgramState() ? ProgramState()->nCurrentProcessedEvent : 0;
}

// The processed event series, passed as IN_EVENT_SERIES_ID by the person and club checks and
// updates; 0 when there is no program state.
int64_t ProcessedSeries()
{
    return ProgramState() ? ProgramState()->nCurrentProcessedEventS : 0;
}

// Commits when the procedure gave no error text, rolls back otherwise.
void CommitWhenEmpty(TFbTransaction& T, const QString& ErrorText)
{
    // Used only by bodies run with CommitItself, which leave the ending of the transaction to the
    // body itself.
    if (ErrorText.isEmpty())
        T.Commit();
    else
        T.Rollback();
}

// A store the database refused with its own message is undone whole: the
// procedure catches a failure such as a full disk part way through the
// evaluation, and what it had written before it (the run without its status
// and time) must not be committed.
void UndoRefusedStore(TFbTransaction& T)
{
    // Only an active transaction is rolled back, so a call after the transaction has already ended
    // does nothing.
    if (T.Active())
        T.Rollback();
}

// Log style of the upload queue and chip print calls; getChipPrintRows and getNewSyncMessageId
// pass true, UnsentMessages passes false.
TDbMethodOptions OthersStyle(bool Reraise)
{
    TDbMethodOptions o;
    o.LogStyle = TDbLogStyle::Others;
    o.Reraise = Reraise;
    return o;
}

// Options for a body that ends its transaction itself through CommitWhenEmpty (insertClass,
// updateClass, RunMarkDeleted).
TDbMethodOptions CommitItself()
{
    TDbMethodOptions o;
    o.Commit = false;
    return o;
}

}  // namespace

// ---- procedure components ----

TFbStoredProc* TDataModule1::NewProcedure(const QString& Name, const QString& Procedure, TFbTransaction* Transaction)
{
    // Each component is bound to convrkEventFD and to the transaction given, which decides the
    // unit of work its calls belong to.
    auto* p = new TFbStoredProc(this);
    p->SetName(Name);
    p->SetConnection(convrkEventFD);
    p->SetTransaction(Transaction);
    p->SetStoredProcName(Procedure);
    return p;
}

void TDataModule1::CreateProcedureComponents()
{
    // Checked on every call from a unit of work's body: a non-null last component means the whole
    // set was already made, so this returns at once.
    if (fbProcDeleteResultsClassFD)
        return;
    fbProcInsertClientMessageFD =
        NewProcedure(L("fbProcInsertClientMessageFD"), L("E_CLIENT_MESSAGE.INSERT_CLIENT_MESSAGE"), fbTrUpdateCallFD);
    fbProcInsertClientFD = NewProcedure(L("fbProcInsertClientFD"), L("E_CLIENT.INSERT_CLIENT"), fbTrUpdateCallFD);
    fbProcChipPrint_GetDataFD = NewProcedure(L("fbProcChipPrint_GetDataFD"), L("E_CHIP_PRINT.GET_DATA"), fbTrUpdateCallFD);
    fbProcDataRepl_GetUnsentMessages =
        NewProcedure(L("fbProcDataRepl_GetUnsentMessages"), L("E_DATA_REPL.GET_UNSENT_MESSAGES"), fbTrUpdateCallFD);
    // The same procedure as the component above, bound to fbTrUpdateCallWorkerFD, so the worker's
    // calls run in their own transaction, apart from fbTrUpdateCallFD.
    fbProcDataRepl_GetUnsentMessages_Worker = NewProcedure(L("fbProcDataRepl_GetUnsentMessages_Worker"),
                                                           L("E_DATA_REPL.GET_UNSENT_MESSAGES"), fbTrUpdateCallWorkerFD);
    fbProcDataRepl_GetNewSyncMessageId = NewProcedure(L("fbProcDataRepl_GetNewSyncMessageId"),
                                                      L("E_DATA_REPL.GET_NEW_SYNC_MESSAGE_ID"), fbTrUpdateCallWorkerFD);
    // last: its presence tells that the set exists
    fbProcDeleteResultsClassFD =
        NewProcedure(L("fbProcDeleteResultsClassFD"), L("E_RESULTS_CLASS.RESULTS_CLASS_DELETE"), fbTrUpdateCallFD);
}

// ---- runs ----

void TDataModule1::InsertRun(const QString& chipString, const QString& toForest, const QString& startTime,
                             const QString& controlCard, int64_t& resultsClassId, QString& wasInForest,
                             QString& message, QString& flag)
{
    // Runs inside the caller's unit of work and neither commits nor rolls back; the parameters
    // follow the procedure's order, and :IN_LANGUAGE_CODE is bound by SetLanguage below, nowhere
    // else.
    TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
        {L("SELECT OUT_RESULTS_CLASS_ID, OUT_WAS_IN_FOREST, OUT_MESSAGE, OUT_FLAG FROM E_RESULTS_CLASS.RESULTS_CLASS_INSERT("
           ":IN_EVENT_ID, :IN_CHIP_STRING, :IN_TO_FOREST, :IN_START_TIME, :IN_LANGUAGE_CODE, :IN_CONTROL_CARD) ")});
    q.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(ProcessedEvent());
    q.ParamByName(L("IN_CHIP_STRING")).SetAsString(chipString);
    q.ParamByName(L("IN_TO_FOREST")).SetAsString(toForest);
    q.ParamByName(L("IN_START_TIME")).SetAsString(startTime);
    SetLanguage(q);
    q.ParamByName(L("IN_CONTROL_CARD")).SetAsString(controlCard);
    q.Open();
    // The run the store made; OUT_WAS_IN_FOREST reads a null as "E", so only an explicit "K" makes
    // storeCardRead validate the run.
    resultsClassId = NullId(q, L("OUT_RESULTS_CLASS_ID"));
    wasInForest = NullStr(q, L("OUT_WAS_IN_FOREST"), L("E"));
    message = NullStr(q, L("OUT_MESSAGE"));
    flag = NullStr(q, L("OUT_FLAG"));
    q.Close();
}

// resultsClassId is captured by reference: the options are built before the store runs, and the
// look must see the id the store writes later, not the value at build time, so the variable has to
// outlive every call of the look.
TDbMethodOptions TDataModule1::StoreOptions(const QString& chipString, const int64_t& resultsClassId,
                                            bool* commitUnknown)
{
    TDbMethodOptions options;
    // The caller's flag; insertResultsClass and storeCardRead turn it into the run id they pass to
    // NoteStoring as CommitUnknownRun, and TakeKeptRead then looks before storing the read again.
    options.CommitUnknown = commitUnknown;
    // The commit's answer was lost with the connection: the run the store
    // answered with holds the read when the server took the commit.
    options.StoredAfterAll = [this, chipString, &resultsClassId] {
        // No run id means the store never answered with a run, so there is nothing to look for.
        if (resultsClassId == 0)
            return false;
        // The run counts only when its id and its chip string both match; the parameter is cast to
        // give trim a typed value, and it is trimmed before the comparison.
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("select count(*) as STORED_RUNS from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = :RESULTS_CLASS_ID "),
             L("and CHIP_STRING = trim(cast(:CHIP_STRING as varchar(4000))) ")});
        q.ParamByName(L("RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        q.ParamByName(L("CHIP_STRING")).SetAsString(chipString);
        q.Open();
        const bool stored = NullInt(q, L("STORED_RUNS")) > 0;
        q.Close();
        return stored;
    };
    return options;
}

void TDataModule1::insertResultsClass(const QString& chipString, const QString& toForest, const QString& startTime,
                                      const QString& controlCard, int64_t& resultsClassId, QString& wasInForest,
                                      QString& message, QString& flag)
{
    wasInForest.clear();
    flag.clear();
    // With a damaged file nothing goes to the database: the read is kept for the processed event
    // and desk function, and message names the damaged database.
    if (FDamaged) {
        KeepFromDamagedFile(chipString, message);
        return;
    }
    // Snapshots the kept reads before this store, which lets NoteStoring tell a read kept earlier
    // from one kept only while this store's verdict was awaited.
    BeginStoring(chipString);
    bool commitUnknown = false;
    // InsertRun writes the procedure's OUT_MESSAGE into the same message that RunReporting
    // cleared; a failure of the unit of work then overwrites it with its own text.
    const QString failure = RunReporting(L("insertResultsClass"), *fbTrUpdateCallFD, message, [&] {
        InsertRun(chipString, toForest, startTime, controlCard, resultsClassId, wasInForest, message, flag);
        // A non-empty OUT_MESSAGE is the procedure's refusal; rolling back here keeps its part-way
        // work from being committed when the body returns.
        if (!message.isEmpty())
            UndoRefusedStore(*fbTrUpdateCallFD);
    }, StoreOptions(chipString, resultsClassId, &commitUnknown));
    // Failure text empty and message empty: stored, remembered for a later cancel. Otherwise kept
    // or dropped by the cause. The last argument carries the run id only when the commit's answer
    // was lost, e.g. 4711 rather than 0.
    NoteStoring(chipString, message, !failure.isEmpty(), resultsClassId, commitUnknown ? resultsClassId : 0);
    NoteFailure(message);
}

void TDataModule1::storeCardRead(const QString& chipString, TStoredRead& read,
                                 const std::function<bool(const TStoredRead&)>& AcceptAtOnce)
{
    // Reset first, so a damaged file or a refusal returns no field of an earlier read.
    read = TStoredRead();
    if (FDamaged) {
        KeepFromDamagedFile(chipString, read.message);
        return;
    }
    BeginStoring(chipString);
    bool commitUnknown = false;
    const QString failure = RunReporting(L("insertResultsClass"), *fbTrUpdateCallFD, read.message, [&] {
        read.checkMessage.clear();
        read.runLoaded = false;
        // A card read always goes in with "E" and no start time or control card.
        InsertRun(chipString, L("E"), QString(), QString(), read.resultsClassId, read.wasInForest, read.message,
                  read.flag);
        if (!read.message.isEmpty()) {
            UndoRefusedStore(*fbTrUpdateCallFD);
            return;
        }
        // Validated only when the procedure marked the run as in the forest; otherwise
        // checkMessage stays empty.
        if (read.wasInForest == L("K"))
            read.checkMessage = CheckStoredRead(read.resultsClassId);
        // A check text that is the procedure's verdict on the punches stays in checkMessage and
        // the read is stored; only a database failure named by DbFailureCause undoes it.
        if (!DbFailureCause(read.checkMessage, convrkEventFD->DatabaseName).isEmpty()) {
            // The database itself failed the check (a full disk), and what it
            // left undone may be the run's status and time: the read is
            // undone whole and kept to be read again, not stored in part.
            read.message = read.checkMessage;
            read.checkMessage.clear();
            // Zeroed so that both the lost-commit look, which reads this field by reference, and
            // NoteStoring see no run to hold on to.
            read.resultsClassId = 0;
            UndoRefusedStore(*fbTrUpdateCallFD);
            return;
        }
        // Stays false unless AcceptStoredRead below succeeds.
        read.accepted = false;
        try {
            // Read with the update query in the store's own transaction, so the run is found
            // before it is committed; runLoaded tells the caller whether the resultsClass mirror
            // holds this run.
            ReadResultsClassRow(*fbUpdateDefaultFD, read.resultsClassId);
            read.runLoaded = true;
        } catch (const std::exception&) {
            // The read is stored all the same; the caller reads the run anew.
            return;
        }
        // An empty AcceptAtOnce skips acceptance; it is asked only after the run was loaded, so
        // AcceptStoredRead can set the mirror's status too.
        if (AcceptAtOnce && AcceptAtOnce(read))
            read.accepted = AcceptStoredRead(read.resultsClassId);
    }, StoreOptions(chipString, read.resultsClassId, &commitUnknown));
    // Taken before the reset below, which zeroes resultsClassId whenever message is set.
    const int64_t commitUnknownRun = commitUnknown ? read.resultsClassId : 0;
    if (!read.message.isEmpty()) {
        // Whatever failed (the store, its check, the commit), the read's
        // transaction was undone: no run of it is left, registered or not,
        // for a dialog to hold on to.
        const QString message = read.message;
        read = TStoredRead();
        read.message = message;
    }
    // After a failure the reset left resultsClassId at 0, so NoteStoring never records a run that
    // was undone as the last store.
    NoteStoring(chipString, read.message, !failure.isEmpty(), read.resultsClassId, commitUnknownRun);
    NoteFailure(read.message);
    // Both texts go to NoteFailure: the store's own and the check's.
    NoteFailure(read.checkMessage);
}

// Returns the validation's OUT_MESSAGE, empty when the punches passed, or the logged failure text;
// storeCardRead runs that text through DbFailureCause to tell a database failure from a verdict.
QString TDataModule1::CheckStoredRead(int64_t resultsClassId)
{
    try {
        int64_t classCourseId = 0;
        QString className, message;
        // The class course and class name are not needed by the store and are dropped.
        ValidateRun(resultsClassId, classCourseId, className, message);
        return message;
    } catch (const std::exception& e) {
        // The failed statement undid only its own work: the read stays.
        const QString text = DbMethodLogText(L("validatePunches"), ExceptionMessage(e), TDbLogStyle::Parenthesized);
        do_message(false, text, MSG_ERROR);
        return text;
    }
}

// True only when the update ran; the resultsClass mirror is set to "V" too, so it matches the row
// it was loaded from.
bool TDataModule1::AcceptStoredRead(int64_t resultsClassId)
{
    try {
        // The run's own update, as the acceptance's post makes it: the
        // database queues an accepted run for upload when it is updated.
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("UPDATE VRK_RESULTS_CLASS SET RESULT_STATUS = 'V' WHERE RESULTS_CLASS_ID = :RESULTS_CLASS_ID")});
        q.ParamByName(L("RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        q.ExecSQL();
        // storeCardRead calls this only after ReadResultsClassRow loaded this run into the mirror.
        resultsClass->Setresult_status(L("V"));
        return true;
    } catch (const std::exception& e) {
        // The failed statement undid only its own work: the read stays stored.
        do_message(false, DbMethodLogText(L("acceptCardRead"), ExceptionMessage(e), TDbLogStyle::Parenthesized),
                   MSG_ERROR);
        return false;
    }
}

void TDataModule1::deleteResultsClass(int64_t resultsClassId)
{
    // Deleted by the operator's own hand (the main window's grid, also while
    // the board still waits for the next card after its dialog): the reads
    // its store ended are done with, and a dialog that ends later gives none
    // of them back.
    if (resultsClassId != 0 && resultsClassId == FLastStore.ResultsClassId)
        KeptReadsSettled();
    RunDbMethod(L("deleteResultsClass"), *fbTrUpdateCallFD, [&] {
        // Made inside the unit of work, so a failure to make the components is handled and logged
        // like the delete's own.
        CreateProcedureComponents();
        TFbStoredProc& p = *fbProcDeleteResultsClassFD;
        p.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        p.ExecProc();
    });
}

void TDataModule1::deleteCancelledRun(int64_t resultsClassId)
{
    // Given back first: GiveBackCancelledReads resets FLastStore, so the delete that follows no
    // longer matches the last store and does not settle the reads that were just kept again.
    GiveBackCancelledReads(resultsClassId);
    deleteResultsClass(resultsClassId);
}

void TDataModule1::ValidateRun(int64_t resultsClassId, int64_t& classCourseId, QString& className, QString& message)
{
    // Has no unit of work of its own; it runs in its caller's transaction (validatePunches, or
    // CheckStoredRead inside storeCardRead's store).
    TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
        {L("SELECT OUT_CLASS_COURSE_ID, OUT_CLASS_NAME, OUT_MESSAGE FROM E_RESULTS_CLASS.RESULTS_CLASS_VALIDATE("
           ":IN_RESULTS_CLASS_ID, :IN_LANGUAGE_CODE) ")});
    q.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
    SetLanguage(q);
    q.Open();
    classCourseId = NullId(q, L("OUT_CLASS_COURSE_ID"));
    className = NullStr(q, L("OUT_CLASS_NAME"));
    message = NullStr(q, L("OUT_MESSAGE"));
    q.Close();
}

void TDataModule1::validatePunches(int64_t resultsClassId, int64_t& classCourseId, QString& className, QString& message)
{
    // The class name is cleared up front; message ends up as the procedure's OUT_MESSAGE or, after
    // a failure, the failure text.
    className.clear();
    RunReporting(L("validatePunches"), *fbTrUpdateCallFD, message,
                 [&] { ValidateRun(resultsClassId, classCourseId, className, message); });
    NoteFailure(message);
}

QString TDataModule1::getClassName(int64_t classId)
{
    QString name;
    RunDbMethod(L("getClassName"), *fbTrUpdateCallFD, [&] {
        // The column is selected as a.class_name and read as CLASS_NAME: unquoted identifiers fold
        // to upper case in Firebird.
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {L("select a.class_name from vrk_class a where a.class_id = :IN_CLASS_ID ")});
        q.ParamByName(L("IN_CLASS_ID")).SetAsLargeInt(classId);
        q.Open();
        name = ReqStr(q, L("CLASS_NAME"));
        q.Close();
    });
    return name;
}

QList<TDataModule1::TCardRead> TDataModule1::getOtherReadsOfCard(int64_t resultsClassId)
{
    QList<TCardRead> reads;
    RunDbMethod(L("getOtherReadsOfCard"), *fbTrUpdateCallFD, [&] {
        // Other runs of the same event and control card with a chip string, newest first; two
        // reads inserted together are ordered by the larger id first.
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("select b.results_class_id, b.chip_string from vrk_results_class a, vrk_results_class b "),
             L("where a.results_class_id = :IN_RESULTS_CLASS_ID and b.event_id = a.event_id "),
             L("and b.control_card = a.control_card and b.results_class_id <> a.results_class_id "),
             L("and b.chip_string is not null and b.chip_string <> '' "),
             L("order by b.inserted desc, b.results_class_id desc ")});
        q.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        q.Open();
        for (; !q.Eof(); q.Next())
            reads.append({ReqId(q, L("RESULTS_CLASS_ID")), NullStr(q, L("CHIP_STRING"))});
        q.Close();
    });
    return reads;
}

QString TDataModule1::onkoKirjattuMaastoon(int64_t eventId, const QString& controlCard, QString& errMsg)
{
    QString result;
    const QString err = RunReporting(L("onkoKirjattuMaastoon"), *fbTrUpdateCallFD, errMsg, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_ONKO_KIRJATTU FROM E_RESULTS_CLASS.ONKO_KIRJATTU_MAASTOON(:IN_EVENT_ID, :IN_CONTROL_CARD) ")});
        q.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(eventId);
        q.ParamByName(L("IN_CONTROL_CARD")).SetAsString(controlCard);
        q.Open();
        result = ReqStr(q, L("OUT_ONKO_KIRJATTU"));
        q.Close();
    });
    // After a failure the caller gets an empty result and the failure text in errMsg, never a
    // value read before the failure.
    if (!err.isEmpty())
        result.clear();
    return result;
}

TDataModule1::TReadsTogether::TReadsTogether()
{
    // Scopes nest: each one raises the count, and only the outermost scope's end commits.
    if (DataModule1)
        ++DataModule1->FReadsTogether;
}

TDataModule1::TReadsTogether::~TReadsTogether()
{
    // An inner scope's end only lowers the count; the commit waits for the outermost one.
    if (!DataModule1 || --DataModule1->FReadsTogether > 0)
        return;
    TFbTransaction& t = *DataModule1->fbTrUpdateCallFD;
    // A commit failure is logged, not thrown, since it happens in a destructor, and the
    // transaction is then detached.
    try {
        if (t.Active())
            t.Commit();
    } catch (const std::exception& e) {
        do_message(false, DbMethodLogText(L("readsTogether"), ExceptionMessage(e), TDbLogStyle::Parenthesized),
                   MSG_ERROR);
        t.Detach();
    }
}

void TDataModule1::getResultBoardData(int64_t resultsClassId, TResultBoardData& board)
{
    board = TResultBoardData();
    TDbMethodOptions o;
    // While reads are grouped in a TReadsTogether scope the read is not committed here; the
    // scope's end commits once for all of them.
    o.Commit = !ReadingTogether();
    o.ReadOnly = true;
    RunDbMethod(L("getResultBoardData"), *fbTrUpdateCallFD, [&] {
        QString rows;
        // Builds the 13 placings' columns, four per placing: i = 1 gives "OUT_P1_SIJA,
        // OUT_P1_NIMI, OUT_P1_AIKA, OUT_P1_PLUS, ", and the thirteenth ends in a blank before
        // "from".
        for (int i = 1; i <= 13; ++i) {
            const QString p = QStringLiteral("OUT_P%1_").arg(i);
            rows += p + L("SIJA, ") + p + L("NIMI, ") + p + L("AIKA, ") + p + L("PLUS") + (i < 13 ? L(", ") : L(" "));
        }
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("select OUT_SIJA, OUT_SARJA, OUT_PERSON_NAME, OUT_CLUB_NAME, OUT_TIME_STR, OUT_RESULT_STATUS, OUT_STATUS, "
               "OUT_RESULT_NOTES, OUT_RENTED_CHIP, "),
             rows, L("from E_RESULTS_CLASS.HAE_RESULT_BOARD_DATA(:IN_RESULTS_CLASS_ID) ")});
        q.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        q.Open();
        board.sija = NullStr(q, L("OUT_SIJA"));
        board.sarja = NullStr(q, L("OUT_SARJA"));
        board.personName = NullStr(q, L("OUT_PERSON_NAME"));
        board.clubName = NullStr(q, L("OUT_CLUB_NAME"));
        board.timeStr = NullStr(q, L("OUT_TIME_STR"));
        board.resultStatus = NullStr(q, L("OUT_RESULT_STATUS"));
        board.status = NullStr(q, L("OUT_STATUS"));
        board.resultNotes = NullStr(q, L("OUT_RESULT_NOTES"));
        board.rentedChip = NullStr(q, L("OUT_RENTED_CHIP"));
        // rows[0] takes placing 1's columns, and so on up to rows[12] for placing 13.
        for (int i = 0; i < 13; ++i) {
            const QString p = QStringLiteral("OUT_P%1_").arg(i + 1);
            TResultBoardRow& r = board.rows[i];
            r.sija = NullStr(q, p + L("SIJA"));
            r.nimi = NullStr(q, p + L("NIMI"));
            r.aika = NullStr(q, p + L("AIKA"));
            r.plus = NullStr(q, p + L("PLUS"));
        }
        q.Close();
    }, o);
}

void TDataModule1::getResultBoardData(int64_t resultsClassId, TResultBoardTexts& texts)
{
    TResultBoardData board;
    getResultBoardData(resultsClassId, board);
    // The nine header texts take indexes 0 to 8.
    texts = {board.sija, board.sarja, board.personName, board.clubName, board.timeStr,
             board.resultStatus, board.status, board.resultNotes, board.rentedChip};
    // Row texts follow at index 9, four per row: rows[1].aika lands at 9 + 1*4 + 2 = 15, and the
    // last text at 60.
    int i = 9;
    for (const TResultBoardRow& r : board.rows)
        for (const QString* t : {&r.sija, &r.nimi, &r.aika, &r.plus})
            texts[i++] = *t;
}

QString TDataModule1::getChipPrint(int64_t resultsClassId, int rowNbr)
{
    // value() gives an empty text when the row number was not filled in.
    return getChipPrintRows(resultsClassId, {rowNbr}).value(rowNbr);
}

QHash<int, QString> TDataModule1::getChipPrintRows(int64_t resultsClassId, const QList<int>& rowNbrs, bool commit)
{
    QHash<int, QString> rows;
    TDbMethodOptions o = OthersStyle(true);
    o.Commit = commit;
    o.ReadOnly = true;
    RunDbMethod(L("getChipPrint"), *fbTrUpdateCallFD, [&] {
        CreateProcedureComponents();
        TFbStoredProc& p = *fbProcChipPrint_GetDataFD;
        // The same component is reused for every row, so its parameters are bound again on each
        // pass; a row number asked twice fills the same key twice.
        for (int rowNbr : rowNbrs) {
            p.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
            p.ParamByName(L("ROW_NBR")).SetAsInteger(rowNbr);
            SetLanguage(p);
            p.ExecProc();
            rows.insert(rowNbr, NullStr(p.ParamByName(L("OUT_DATAROW"))));
        }
    }, o);
    return rows;
}

// ---- persons, clubs and cards ----

int64_t TDataModule1::getNewPersonId()
{
    int64_t id = 0;
    RunDbMethod(L("getNewPersonId"), *fbTrUpdateCallFD, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {L("SELECT OUT_PERSON_ID FROM E_PERSON.GET_NEW_PERSON_ID ")});
        q.Open();
        id = ReqId(q, L("OUT_PERSON_ID"));
        q.Close();
    });
    return id;
}

void TDataModule1::checkPerson(const QString& personName, int64_t& personId, QString& foundName)
{
    // the first word, and the second (the text between the first and the
    // second blank); a third word is not passed
    const QStringList parts = personName.split(QLatin1Char(' '));
    // Split on single blanks: "aa bb cc" passes "aa" and "bb"; one word passes an empty second
    // part; a leading blank makes the first part empty.
    const QString part1 = parts.value(0), part2 = parts.value(1);
    RunDbMethod(L("checkPerson"), *fbTrUpdateCallFD, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_PERSON_ID, OUT_PERSON_NAME FROM E_PERSON.CHECK_PERSON(:IN_EVENT_SERIES_ID, :IN_PERSON_NAME1, "
               ":IN_PERSON_NAME2) ")});
        q.ParamByName(L("IN_EVENT_SERIES_ID")).SetAsLargeInt(ProcessedSeries());
        q.ParamByName(L("IN_PERSON_NAME1")).SetAsString(part1);
        q.ParamByName(L("IN_PERSON_NAME2")).SetAsString(part2);
        q.Open();
        // A null id means no match: id 0 and no name. If the unit of work fails, both outputs keep
        // the values they had.
        if (q.FieldByName(L("OUT_PERSON_ID"))->IsNull()) {
            personId = 0;
            foundName.clear();
        } else {
            const QString name = ReqStr(q, L("OUT_PERSON_NAME"));
            personId = ReqId(q, L("OUT_PERSON_ID"));
            foundName = name;
        }
        q.Close();
    });
}

void TDataModule1::RunPersonUpdate(const QString& Method, std::initializer_list<QString> Lines,
                                   const std::function<void(TFbQuery&)>& Bind, QString& errMsg)
{
    // errMsg holds the procedure's OUT_ERRMSG, or the failure text when the unit of work failed.
    RunReporting(Method, *fbTrUpdateCallFD, errMsg, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, Lines);
        Bind(q);
        q.Open();
        errMsg = NullStr(q, L("OUT_ERRMSG"));
        q.Close();
    });
}

void TDataModule1::updatePersonChip(int64_t personId, const QString& controlCard, const QString& personChip, QString& errMsg)
{
    RunPersonUpdate(L("updatePersonChip"),
                    {L("SELECT OUT_ERRMSG FROM E_PERSON.UPDATE_PERSON_CHIP(:IN_EVENT_SERIES_ID, :IN_PERSON_ID, :IN_CONTROL_CARD, "
                       ":IN_PERSON_CHIP) ")},
                    [&](TFbQuery& q) {
                        q.ParamByName(L("IN_EVENT_SERIES_ID")).SetAsLargeInt(ProcessedSeries());
                        q.ParamByName(L("IN_PERSON_ID")).SetAsLargeInt(personId);
                        q.ParamByName(L("IN_CONTROL_CARD")).SetAsString(controlCard);
                        q.ParamByName(L("IN_PERSON_CHIP")).SetAsString(personChip);
                    },
                    errMsg);
}

void TDataModule1::updatePersonReceiptPrint(int64_t personId, const QString& receiptPrint, QString& errMsg)
{
    RunPersonUpdate(L("updatePersonReceiptPrint"),
                    {L("SELECT OUT_ERRMSG FROM E_PERSON.UPDATE_PERSON_RECEIPT_PRINT(:IN_PERSON_ID, :IN_RECEIPT_PRINT) ")},
                    [&](TFbQuery& q) {
                        q.ParamByName(L("IN_PERSON_ID")).SetAsLargeInt(personId);
                        q.ParamByName(L("IN_RECEIPT_PRINT")).SetAsString(receiptPrint);
                    },
                    errMsg);
}

void TDataModule1::updatePersonPhoneNumber(int64_t personId, const QString& phoneNumber, QString& errMsg)
{
    RunPersonUpdate(L("updatePersonPhoneNumber"),
                    {L("SELECT OUT_ERRMSG FROM E_PERSON.UPDATE_PERSON_PHONE_NUMBER(:IN_PERSON_ID, :IN_PHONE_NUMBER) ")},
                    [&](TFbQuery& q) {
                        q.ParamByName(L("IN_PERSON_ID")).SetAsLargeInt(personId);
                        q.ParamByName(L("IN_PHONE_NUMBER")).SetAsString(phoneNumber);
                    },
                    errMsg);
}

void TDataModule1::updatePersonWebShow(int64_t personId, const QString& webShow, const QString& webShowAsked, QString& errMsg)
{
    RunPersonUpdate(L("updatePersonWebShow"),
                    {L("SELECT OUT_ERRMSG FROM E_PERSON.UPDATE_PERSON_WEB_SHOW(:IN_PERSON_ID, :IN_WEB_SHOW, :IN_WEB_SHOW_ASKED) ")},
                    [&](TFbQuery& q) {
                        q.ParamByName(L("IN_PERSON_ID")).SetAsLargeInt(personId);
                        q.ParamByName(L("IN_WEB_SHOW")).SetAsString(webShow);
                        // a text that is not a date fails the call
                        q.ParamByName(L("IN_WEB_SHOW_ASKED"))
                            .SetAsDateTime(webShowAsked.isEmpty() ? Now() : StrToDateTime(webShowAsked));
                    },
                    errMsg);
}

void TDataModule1::updatePersonSportID(int64_t personId, const QString& sportId, QString& errMsg)
{
    RunPersonUpdate(L("updatePersonSportID"),
                    {L("SELECT OUT_ERRMSG FROM E_PERSON.UPDATE_PERSON_SPORT_ID(:IN_PERSON_ID, :IN_SPORT_ID) ")},
                    [&](TFbQuery& q) {
                        q.ParamByName(L("IN_PERSON_ID")).SetAsLargeInt(personId);
                        q.ParamByName(L("IN_SPORT_ID")).SetAsString(sportId);
                    },
                    errMsg);
}

int64_t TDataModule1::getNewClubId()
{
    int64_t id = 0;
    RunDbMethod(L("getNewClubId"), *fbTrUpdateCallFD, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {L("SELECT OUT_CLUB_ID FROM E_CLUB.GET_NEW_CLUB_ID ")});
        q.Open();
        id = ReqId(q, L("OUT_CLUB_ID"));
        q.Close();
    });
    return id;
}

void TDataModule1::checkClub(const QString& clubName, int64_t& clubId, QString& foundName)
{
    RunDbMethod(L("checkClub"), *fbTrUpdateCallFD, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_CLUB_ID, OUT_CLUB_NAME FROM E_CLUB.CHECK_CLUB(:IN_EVENT_SERIES_ID, :IN_CLUB_NAME) ")});
        q.ParamByName(L("IN_EVENT_SERIES_ID")).SetAsLargeInt(ProcessedSeries());
        q.ParamByName(L("IN_CLUB_NAME")).SetAsString(clubName);
        q.Open();
        // A null id means no club matched: id 0 and no name; after a failure both outputs keep
        // what they had.
        if (q.FieldByName(L("OUT_CLUB_ID"))->IsNull()) {
            clubId = 0;
            foundName.clear();
        } else {
            const QString name = ReqStr(q, L("OUT_CLUB_NAME"));
            clubId = ReqId(q, L("OUT_CLUB_ID"));
            foundName = name;
        }
        q.Close();
    });
}

QString TDataModule1::onkoLainakortti(int64_t eventSeriesId, int64_t controlCard, QString& message)
{
    QString result;
    const QString err = RunReporting(L("onkoLainakortti"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_ONKO_LAINAKORTTI, OUT_MESSAGE FROM E_SPECIAL_CC.ONKO_LAINAKORTTI(:IN_EVENT_SERIES_ID, :IN_CONTROL_CARD) ")});
        q.ParamByName(L("IN_EVENT_SERIES_ID")).SetAsLargeInt(eventSeriesId);
        // Here the control card goes in as a number, where the run procedures take it as text.
        q.ParamByName(L("IN_CONTROL_CARD")).SetAsLargeInt(controlCard);
        q.Open();
        result = ReqStr(q, L("OUT_ONKO_LAINAKORTTI"));
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
    });
    // On failure the answer is cleared and message holds the failure text instead of OUT_MESSAGE.
    if (!err.isEmpty())
        result.clear();
    return result;
}

int64_t TDataModule1::haeLainakorttiHenkilo(int64_t eventSeriesId, int64_t controlCard, QString& message)
{
    int64_t person = 0;
    const QString err = RunReporting(L("haeLainakorttiHenkilo"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_PERSON_ID, OUT_MESSAGE FROM E_SPECIAL_CC.HAE_LAINAKORTTI_HENKILO(:IN_EVENT_SERIES_ID, :IN_CONTROL_CARD) ")});
        q.ParamByName(L("IN_EVENT_SERIES_ID")).SetAsLargeInt(eventSeriesId);
        q.ParamByName(L("IN_CONTROL_CARD")).SetAsLargeInt(controlCard);
        q.Open();
        person = ReqId(q, L("OUT_PERSON_ID"));
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
    });
    // A failure yields person 0, never an id read before the failure.
    if (!err.isEmpty())
        person = 0;
    return person;
}

// ---- web entries ----

void TDataModule1::selectWebEntry(int64_t entriesId, int64_t& personId, QString& personStatus, QString& message)
{
    // The status is cleared up front; personId is set only when the statement ran.
    personStatus.clear();
    RunReporting(L("selectWebEntry"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_PERSON_ID, OUT_PERSON_STATUS, OUT_MESSAGE FROM E_RESULTS_CLASS.SELECT_WEB_ENTRY("
               ":IN_RASTILIPPU_ENTRIES_ID, :IN_LANGUAGE_CODE) ")});
        q.ParamByName(L("IN_RASTILIPPU_ENTRIES_ID")).SetAsLargeInt(entriesId);
        SetLanguage(q);
        q.Open();
        personId = NullId(q, L("OUT_PERSON_ID"));
        personStatus = NullStr(q, L("OUT_PERSON_STATUS"));
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
    });
}

void TDataModule1::selectWebEntryChip(int64_t resultsClassId, const QString& controlCard, int64_t& entriesId,
                                      QString& status, QString& message)
{
    status.clear();
    RunReporting(L("selectWebEntryChip"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_RASTILIPPU_ENTRIES_ID, OUT_STATUS, OUT_MESSAGE FROM E_RESULTS_CLASS.SELECT_WEB_ENTRY_CHIP("
               ":IN_RESULTS_CLASS_ID, :IN_CONTROL_CARD, :IN_LANGUAGE_CODE) ")});
        q.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        q.ParamByName(L("IN_CONTROL_CARD")).SetAsString(controlCard);
        SetLanguage(q);
        q.Open();
        entriesId = NullId(q, L("OUT_RASTILIPPU_ENTRIES_ID"));
        status = NullStr(q, L("OUT_STATUS"));
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
    });
}

void TDataModule1::setWebEntryStatus(int64_t entriesId, int64_t resultsClassId, const QString& status, QString& message)
{
    RunReporting(L("setWebEntryStatus"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_MESSAGE FROM E_RASTILIPPU_ENTRIES.SET_WEB_ENTRY_STATUS(:IN_RASTILIPPU_ENTRIES_ID, "
               ":IN_RESULTS_CLASS_ID, :IN_STATUS, :IN_LANGUAGE_CODE) ")});
        q.ParamByName(L("IN_RASTILIPPU_ENTRIES_ID")).SetAsLargeInt(entriesId);
        q.ParamByName(L("IN_RESULTS_CLASS_ID")).SetAsLargeInt(resultsClassId);
        q.ParamByName(L("IN_STATUS")).SetAsString(status);
        SetLanguage(q);
        q.Open();
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
    });
}

// ---- classes and courses ----

namespace {
// The insert and the update share their 14 parameters: this first part leaves the list open, and
// the second part adds the ids and the active flag and closes it.
const QString kClassStatement1 = QStringLiteral(
    "(:IN_EVENT_ID, :IN_CLASS_NAME, :IN_FEE, :IN_CALC_SCORING, :IN_MASS_START_TIME, :IN_CONTROLS_STRING, "
    ":IN_COURSE_LENGTH, :IN_CLIMB, :IN_NOTES, :IN_FINISH_CODE, :IN_LANGUAGE_CODE");
const QString kClassStatement2 = QStringLiteral(", :IN_CLASS_ID, :IN_COURSE_ID, :IN_ACTIVE_CLASS) ");

// An editor's number field: null when empty, else the number in the
// system's format (a text that is not a number raises). Passed as a double:
// a single-precision number would change a fee of 1024 or more in its
// fourth decimal (2345.67 stored as 2345.6699).
void SetFloatText(TParam& P, const QString& Text)
{
    // An empty field passes a null, so the procedure keeps or defaults the value itself.
    if (Text.isEmpty())
        P.Clear();
    else
        P.SetAsFloat(StrToFloat(Text));
}
}  // namespace

// The numbers arrive as doubles, not as texts, and pass as they are; a new class has no class or
// course id yet and goes in active ("K").
void TDataModule1::insertClass(const QString& className, double fee, const QString& calcScoring, const QString& massStartTime,
                               const QString& controlsString, double courseLength, double climb, const QString& notes,
                               int finishCode, int64_t& classId, QString& message)
{
    RunReporting(L("insertClass"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_CLASS_ID, OUT_MESSAGE FROM E_CLASS.CLASS_INSERT") + kClassStatement1, kClassStatement2});
        q.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(ProcessedEvent());
        q.ParamByName(L("IN_CLASS_NAME")).SetAsString(className);
        q.ParamByName(L("IN_FEE")).SetAsFloat(fee);
        q.ParamByName(L("IN_CALC_SCORING")).SetAsString(calcScoring);
        q.ParamByName(L("IN_MASS_START_TIME")).SetAsString(massStartTime);
        q.ParamByName(L("IN_CONTROLS_STRING")).SetAsString(controlsString);
        q.ParamByName(L("IN_COURSE_LENGTH")).SetAsFloat(courseLength);
        q.ParamByName(L("IN_CLIMB")).SetAsFloat(climb);
        q.ParamByName(L("IN_NOTES")).SetAsString(notes);
        q.ParamByName(L("IN_FINISH_CODE")).SetAsInteger(finishCode);
        SetLanguage(q);
        q.ParamByName(L("IN_CLASS_ID")).Clear();
        q.ParamByName(L("IN_COURSE_ID")).Clear();
        q.ParamByName(L("IN_ACTIVE_CLASS")).SetAsString(L("K"));
        q.Open();
        classId = NullId(q, L("OUT_CLASS_ID"));
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
        // Commits only when the procedure gave no OUT_MESSAGE; a refused insert is rolled back and
        // classId holds what the procedure answered.
        CommitWhenEmpty(*fbTrUpdateCallFD, message);
    }, CommitItself());
}

// Each number comes as an editor text: an empty one becomes null, and one that is not a number
// raises, failing the unit of work with its text in message.
void TDataModule1::updateClass(const QString& className, const QString& fee, const QString& calcScoring,
                               const QString& massStartTime, const QString& controlsString, const QString& courseLength,
                               const QString& climb, const QString& notes, const QString& finishCode, int64_t classId,
                               int64_t courseId, const QString& activeClass, QString& message)
{
    RunReporting(L("updateClass"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD,
            {L("SELECT OUT_CLASS_ID, OUT_MESSAGE FROM E_CLASS.CLASS_UPDATE") + kClassStatement1, kClassStatement2});
        q.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(ProcessedEvent());
        q.ParamByName(L("IN_CLASS_NAME")).SetAsString(className);
        SetFloatText(q.ParamByName(L("IN_FEE")), fee);
        q.ParamByName(L("IN_CALC_SCORING")).SetAsString(calcScoring);
        q.ParamByName(L("IN_MASS_START_TIME")).SetAsString(massStartTime);
        q.ParamByName(L("IN_CONTROLS_STRING")).SetAsString(controlsString);
        SetFloatText(q.ParamByName(L("IN_COURSE_LENGTH")), courseLength);
        SetFloatText(q.ParamByName(L("IN_CLIMB")), climb);
        q.ParamByName(L("IN_NOTES")).SetAsString(notes);
        if (finishCode.isEmpty())
            q.ParamByName(L("IN_FINISH_CODE")).Clear();
        else
            q.ParamByName(L("IN_FINISH_CODE")).SetAsInteger(StrToInt(finishCode));
        SetLanguage(q);
        q.ParamByName(L("IN_CLASS_ID")).SetAsLargeInt(classId);
        q.ParamByName(L("IN_COURSE_ID")).SetAsLargeInt(courseId);
        q.ParamByName(L("IN_ACTIVE_CLASS")).SetAsString(activeClass);
        q.Open();
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
        CommitWhenEmpty(*fbTrUpdateCallFD, message);
    }, CommitItself());
}

// The mark is committed only when OUT_ERRMSG is empty; otherwise it is rolled back and errMsg
// tells why.
void TDataModule1::RunMarkDeleted(const QString& Method, const QString& Statement, const QString& Param, int64_t id,
                                  QString& errMsg)
{
    RunReporting(Method, *fbTrUpdateCallFD, errMsg, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {Statement});
        q.ParamByName(Param).SetAsLargeInt(id);
        q.Open();
        errMsg = NullStr(q, L("OUT_ERRMSG"));
        q.Close();
        CommitWhenEmpty(*fbTrUpdateCallFD, errMsg);
    }, CommitItself());
}

void TDataModule1::markClassesDeleted(int64_t eventId, QString& errMsg)
{
    RunMarkDeleted(L("markClassesDeleted"), L("SELECT OUT_ERRMSG FROM E_EVENT.MARK_CLASSES_DELETED(:IN_EVENT_ID) "),
                   L("IN_EVENT_ID"), eventId, errMsg);
}

void TDataModule1::markClassDeleted(int64_t classId, QString& errMsg)
{
    RunMarkDeleted(L("markClassDeleted"), L("SELECT OUT_ERRMSG FROM E_CLASS.MARK_CLASS_DELETED(:IN_CLASS_ID) "),
                   L("IN_CLASS_ID"), classId, errMsg);
}

// ---- client and event ----

void TDataModule1::insertClientMessage(int64_t eventId, const QString& messageType, const QString& messageKey,
                                       const QString& messageInfo, const QString& messageData)
{
    RunDbMethod(L("insertClientMessage"), *fbTrUpdateCallFD, [&] {
        CreateProcedureComponents();
        TFbStoredProc& p = *fbProcInsertClientMessageFD;
        p.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(eventId);
        p.ParamByName(L("IN_MESSAGE_TYPE")).SetAsString(messageType);
        p.ParamByName(L("IN_MESSAGE_KEY")).SetAsString(messageKey);
        p.ParamByName(L("IN_MESSAGE_INFO")).SetAsString(messageInfo);
        p.ParamByName(L("IN_MESSAGE_DATA")).SetAsString(messageData);
        p.ExecProc();
    });
}

void TDataModule1::updateClientLastEvent(int64_t eventId, QString& errMsg)
{
    RunReporting(L("updateClientLastEvent"), *fbTrUpdateCallFD, errMsg, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {L("SELECT OUT_ERRMSG FROM E_CLIENT.UPDATE_CLIENT_LAST_EVENT(:IN_EVENT_ID) ")});
        q.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(eventId);
        q.Open();
        errMsg = NullStr(q, L("OUT_ERRMSG"));
        q.Close();
    });
}

int64_t TDataModule1::getClientLastEvent()
{
    int64_t id = 0;
    TDbMethodOptions o;
    o.OnlyReads = true;
    // Read on fbTrUpdateCallFD with OnlyReads set, unlike the loaders, which use the default
    // transaction.
    RunDbMethod(L("getClientLastEvent"), *fbTrUpdateCallFD, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {L("SELECT OUT_EVENT_ID FROM E_CLIENT.HAE_CLIENT_LAST_EVENT ")});
        q.Open();
        id = ReqId(q, L("OUT_EVENT_ID"));
        q.Close();
    }, o);
    return id;
}

void TDataModule1::sendAllEventMessages(int64_t eventId, QString& message)
{
    RunReporting(L("sendAllEventMessages"), *fbTrUpdateCallFD, message, [&] {
        TFbQuery& q = SetStatement(*fbUpdateDefaultFD, {L("SELECT OUT_MESSAGE FROM E_EVENT.SEND_ALL_EVENT_MESSAGES(:IN_EVENT_ID) ")});
        q.ParamByName(L("IN_EVENT_ID")).SetAsLargeInt(eventId);
        q.Open();
        message = NullStr(q, L("OUT_MESSAGE"));
        q.Close();
    });
}

// ---- upload queue ----

int TDataModule1::UnsentMessages(const QString& Method, bool Worker)
{
    // A failure also answers 0, so to the caller a failed count looks like an empty queue.
    int count = 0;
    const QString err = RunDbMethod(Method, Worker ? *fbTrUpdateCallWorkerFD : *fbTrUpdateCallFD, [&] {
        CreateProcedureComponents();
        // Worker decides the transaction and the component alike, so the worker never uses the UI
        // thread's fbTrUpdateCallFD.
        TFbStoredProc& p = Worker ? *fbProcDataRepl_GetUnsentMessages_Worker : *fbProcDataRepl_GetUnsentMessages;
        p.ExecProc();
        count = NullInt(p.ParamByName(L("OUT_MESSAGE_COUNT")));
    }, OthersStyle(false));
    return err.isEmpty() ? count : 0;
}

int TDataModule1::getUnsentMessages()
{
    return UnsentMessages(L("getUnsentMessages"), false);
}

int TDataModule1::getUnsentMessagesWorker()
{
    return UnsentMessages(L("getUnsentMessagesWorker"), true);
}

int64_t TDataModule1::getNewSyncMessageId()
{
    int64_t id = 0;
    // Runs on the worker's transaction; the id stays 0 when the procedure returns no id.
    RunDbMethod(L("getNewSyncMessageId"), *fbTrUpdateCallWorkerFD, [&] {
        CreateProcedureComponents();
        TFbStoredProc& p = *fbProcDataRepl_GetNewSyncMessageId;
        p.ExecProc();
        id = NullId(p.ParamByName(L("OUT_SYNC_MESSAGE_ID")));
    }, OthersStyle(true));
    return id;
}
