#include "data/vrkDataModule.h"

#include "core/vrkDoMessage.h"
#include "core/vrkCommon.h"
#include "core/vrkProgramState.h"
#include "core/vrkFailureCause.h"
#include "data/vrkDbFailureCause.h"
#include "data/vrkDbMethod.h"
#include "platform/database/WriteGate.h"
#include "platform/rtl/Exception.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

#include <QCoreApplication>
#include <QDateTime>

TDataModule1* DataModule1 = nullptr;

TDataModule1::TDataModule1(TComponent* AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("DataModule1"));
    CreateComponents();
    CreateDatasets();
    CreateProcedureComponents();
    AttachEditRules();
    // A box that reports a database failure names its cause; a damaged
    // file is told once, on its own.
    SetFailureCauseHook([this](const QString& Text) {
        const QString db = convrkEventFD->DatabaseName;
        return DbFailureIsDamage(Text, db) ? QString() : DbFailureCause(Text, db);
    });
}

TDataModule1::~TDataModule1()
{
    // Closing rolls back every transaction still active.
    SetWriteGate(convrkEventFD, nullptr);
    try {
        convrkEventFD->Close();
    } catch (...) {
    }
    SetFailureCauseHook(nullptr);
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

TFbTransaction* TDataModule1::NewTransaction(const QString& Name)
{
    auto* t = new TFbTransaction(this);
    t->SetName(Name);
    t->SetConnection(convrkEventFD);
    // Every transaction reads committed data (record versions) and waits a
    // while for a locked row, so the web worker's connection and this one
    // see each other's commits and do not fail on a short lock.
    t->Isolation = xiReadCommitted;
    t->LockTimeout = 10;
    return t;
}

TFbQuery* TDataModule1::NewQuery(const QString& Name, TFbTransaction* Transaction)
{
    auto* q = new TFbQuery(this);
    q->SetName(Name);
    q->SetConnection(convrkEventFD);
    q->SetTransaction(Transaction);
    return q;
}

TDataSource* TDataModule1::NewSource(const QString& Name, TFbQuery* DataSet)
{
    auto* s = new TDataSource(this);
    s->SetName(Name);
    s->SetDataSet(DataSet);
    return s;
}

void TDataModule1::CreateComponents()
{
    convrkEventFD = new TFbConnection(this);
    convrkEventFD->SetName(QStringLiteral("convrkEventFD"));
    convrkEventFD->CharacterSet = QStringLiteral("UTF8");

    fbTransactionDefaultFD = NewTransaction(QStringLiteral("fbTransactionDefaultFD"));
    fbTransactionUpdateDefaultFD = NewTransaction(QStringLiteral("fbTransactionUpdateDefaultFD"));
    fbTrMainGridFD = NewTransaction(QStringLiteral("fbTrMainGridFD"));
    fbTrUpdateCallFD = NewTransaction(QStringLiteral("fbTrUpdateCallFD"));
    // The two the web worker asks for and the stored downloads leave the
    // isolation to the driver, whose default is read committed as well.
    fbTrUpdateCallWorkerFD = NewTransaction(QStringLiteral("fbTrUpdateCallWorkerFD"));
    fbTrRESTUpdateDefaultFD = NewTransaction(QStringLiteral("fbTrRESTUpdateDefaultFD"));
    fbTransactionTreeFD = NewTransaction(QStringLiteral("fbTransactionTreeFD"));
    fbTrClubFD = NewTransaction(QStringLiteral("fbTrClubFD"));
    fbTrPersonFD = NewTransaction(QStringLiteral("fbTrPersonFD"));
    fbTrControlFD = NewTransaction(QStringLiteral("fbTrControlFD"));
    fbTrCourseFD = NewTransaction(QStringLiteral("fbTrCourseFD"));
    fbTrPaymentMethodFD = NewTransaction(QStringLiteral("fbTrPaymentMethodFD"));
    fbTrChipBalanceOptionsFD = NewTransaction(QStringLiteral("fbTrChipBalanceOptionsFD"));
    convrkEventFD->SetDefaultTransaction(fbTransactionDefaultFD);
    SetWriteGate(convrkEventFD, [this] { HoldWriteUntilChecked(); });

    fbQueryDefaultFD = NewQuery(QStringLiteral("fbQueryDefaultFD"), fbTransactionDefaultFD);
    fbUpdateDefaultFD = NewQuery(QStringLiteral("fbUpdateDefaultFD"), fbTrUpdateCallFD);
    fbProcRESTFD = NewQuery(QStringLiteral("fbProcRESTFD"), fbTrRESTUpdateDefaultFD);
    fbQueryUpdateDefaultWFD = NewQuery(QStringLiteral("fbQueryUpdateDefaultWFD"), nullptr);

    fbProcEvent_GetEventStats = new TFbStoredProc(this);
    fbProcEvent_GetEventStats->SetName(QStringLiteral("fbProcEvent_GetEventStats"));
    fbProcEvent_GetEventStats->SetConnection(convrkEventFD);
    fbProcEvent_GetEventStats->SetTransaction(fbTransactionDefaultFD);
    // The event line's figures after every card read (our event database
    // answers from the run counts it keeps as runs change).
    fbProcEvent_GetEventStats->SetStoredProcName(QStringLiteral("E_EVENT.GET_EVENT_STATS"));

    fbProcUpdateClientFD = new TFbStoredProc(this);
    fbProcUpdateClientFD->SetName(QStringLiteral("fbProcUpdateClientFD"));
    fbProcUpdateClientFD->SetConnection(convrkEventFD);
    fbProcUpdateClientFD->SetTransaction(fbTrUpdateCallFD);
    fbProcUpdateClientFD->SetStoredProcName(QStringLiteral("E_CLIENT.UPDATE_CLIENT"));

    FDScript1 = new TFbScript(this);
    FDScript1->SetName(QStringLiteral("FDScript1"));
    FDScript1->Connection = convrkEventFD;
    FDScript1->Transaction = fbTransactionDefaultFD;
}

// ---- connection ----

bool TDataModule1::Connect()
{
    try {
        if (!ProgramState())
            throw EDatabaseError(QStringLiteral("No configuration"));
        convrkEventFD->DatabaseName = ProgramState()->s_db_name;
        convrkEventFD->UserName = ProgramState()->s_db_user_name;
        convrkEventFD->Password = ProgramState()->s_db_password;
        convrkEventFD->Open();
        if (!convrkEventFD->Connected())
            return false;
        ProbeAccess();
        if (!FKeptReadsLoaded) {
            WatchKeptReadsFile();
            FKeptReads.SetFile(GetExePath() + QStringLiteral("luennat_tallentamatta.txt"));
            FKeptReadsLoaded = true;
        }
        if (FFileCheck && !FVerdictTaken) {
            // Writes wait for the verdict from here on; one that came while
            // the file was being opened is taken at once.
            FileOpenedBeforeVerdict();
            FConnecting = true;
            FileChecked();
            FConnecting = false;
            if (FDamaged)
                return false;
        }
        // The clearing writes pages: a file still awaiting its verdict is
        // cleared once it has passed (the desk is open by then, so the
        // connection stays as it is), after the write the verdict let go on.
        if (FileCheckPending())
            AfterFileCheck([] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [] {
                        // (a failure is logged by the method; the clearing
                        // is only a tidy, and the desk goes on)
                        try {
                            if (DataModule1 && DataModule1->convrkEventFD->Connected())
                                DataModule1->TidyAfterCrash(false);
                        } catch (const std::exception&) {
                        }
                    },
                    Qt::QueuedConnection);
            });
        else
            TidyAfterCrash(true);
        do_message(false, txt::DbConnected, MSG_INFORMATION);
        return true;
    } catch (const std::exception& e) {
        // A file the engine cannot read at the start (a damaged page, a
        // stored definition it cannot parse) is damaged: told here once, as
        // when the file's check finds it so, and the reads are kept from now
        // on. Any other failure reads as the sentence alone.
        if (DbFailureIsDamage(ExceptionMessage(e), convrkEventFD->DatabaseName)) {
            FDamaged = true;
            FDamageTold = true;
            do_message(true, txt::DbConnectFailed + QStringLiteral("\r\n\r\n") +
                                 txt::DbCauseDamaged.arg(convrkEventFD->DatabaseName), MSG_ERROR);
            return false;
        }
        // (the sentence stands; the cause, when the engine's codes name one,
        // follows in the operator's words)
        const QString cause = DbFailureCause(ExceptionMessage(e), convrkEventFD->DatabaseName);
        do_message(true, cause.isEmpty() ? txt::DbConnectFailed : txt::DbConnectFailed + QStringLiteral("\r\n\r\n") + cause,
                   MSG_ERROR);
        return false;
    }
}

void TDataModule1::ProbeAccess()
{
    // The embedded engine lets any user name in; a name the database does
    // not know then reads nothing, and an empty client table would look like
    // a new computer and open the first-use dialog. Reading the client table
    // once tells a refused user apart before anything is decided.
    try {
        TFbQuery probe;
        probe.SetConnection(convrkEventFD);
        probe.SetTransaction(fbTransactionDefaultFD);
        TFbQuery& q = SetStatement(probe, {QStringLiteral("select first 1 CLIENT_ID from VRK_CLIENT")});
        q.Open();
        q.Close();
        if (fbTransactionDefaultFD->Active())
            fbTransactionDefaultFD->Commit();
    } catch (...) {
        if (fbTransactionDefaultFD->Active())
            fbTransactionDefaultFD->Rollback();
        convrkEventFD->Close();
        throw;
    }
}

void TDataModule1::TidyAfterCrash(bool Reopen)
{
    // Rows deleted or changed (the web queue's sent rows above all), and the
    // rows of a transaction a kill cut off, leave old row versions that the
    // engine clears away only when a reader comes across them; it writes the
    // pages of that clearing in no set order, so a kill after an index page
    // went out and before the row's page did leaves old versions without
    // index entries, which full validation reports as a damaged index (a
    // plain writer shows the same). Old versions a kill left are therefore
    // cleared here, before the desk writes anything, by reading through the
    // tables a card read and the web worker write (one event's reads); and
    // the connection is closed and opened again, as the engine writes every
    // changed page when the last connection to the file closes.
    static const char* const Tables[] = {"VRK_DATA_REPLICATION", "VRK_RESULTS_CLASS", "VRK_RESULTS_CLASS_ALL",
                                         "VRK_RESULTS_SPLITS", "VRK_SPECIAL_PUNCHES"};
    RunDbMethod(QStringLiteral("TidyAfterCrash"), *fbTransactionDefaultFD, [&] {
        for (const char* table : Tables) {
            TFbQuery& q = SetStatement(*fbQueryDefaultFD, {QStringLiteral("select count(*) from ") + QLatin1String(table)});
            q.Open();
            q.Close();
        }
    });
    if (!Reopen)
        return;
    convrkEventFD->Close();
    convrkEventFD->Open();
}

bool TDataModule1::Disconnect()
{
    convrkEventFD->Close();
    return !convrkEventFD->Connected();
}

void TDataModule1::DisconnectOnline()
{
    if (ProgramState())
        ProgramState()->n_online_connected = 0;
}

QString TDataModule1::GetWebMessage(const QString& Msg)
{
    if (Msg.contains(QLatin1String("ORA-01017")))
        return txt::WebBadCredentials;
    if (Msg.contains(QLatin1String("ORA-28000")))
        return txt::WebUserLocked;
    return Msg;
}

QString TDataModule1::GetDbMessage(const QString& Msg)
{
    // (a text that means a damaged file still marks the file damaged,
    // whoever met it)
    NoteFailure(Msg);
    return GetWebMessage(Msg);
}

void TDataModule1::NoteFailure(const QString& EngineText)
{
    const QString db = convrkEventFD ? convrkEventFD->DatabaseName : QString();
    if (FDamaged || !DbFailureIsDamage(EngineText, db) || FDamaged.exchange(true))
        return;
    // Every write into a damaged file may spread the damage over pages still
    // sound: from here on the desk keeps its card reads instead. The
    // operator hears it once, from the main thread, whichever method met it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [db] {
            if (DataModule1 && DataModule1->TakeDamageTelling())
                do_message(true, txt::DbCauseDamaged.arg(db), MSG_ERROR);
            if (DataModule1 && DataModule1->OnDamaged)
                DataModule1->OnDamaged();
        },
        Qt::QueuedConnection);
}

// ---- helpers ----

QString TDataModule1::LanguageCode() const
{
    return ProgramState() ? ProgramState()->vcUILanguageCode : QStringLiteral("FI");
}

void TDataModule1::SetLanguage(TFbQuery& Q, const QString& Param)
{
    Q.ParamByName(Param).SetAsString(LanguageCode());
}

void TDataModule1::SetLanguage(TFbStoredProc& P, const QString& Param)
{
    P.ParamByName(Param).SetAsString(LanguageCode());
}
