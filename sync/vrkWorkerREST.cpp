// The web worker's life cycle: building the background worker, one cycle,
// the completion handler, starting, stopping and rebuilding, and the
// worker's own database connection.

#include "sync/vrkWorkerREST.h"

#include "platform/database/FbConnection.h"
#include "platform/database/FbQuery.h"
#include "platform/http/RESTClient.h"
#include "platform/os/Waitable.h"
#include "platform/rtl/FileUtils.h"
#include "sync/UploadBuilders.h"

#include <algorithm>

namespace {

constexpr uint16_t WebMessageId = 1001;

QString ExceptionText(const std::exception_ptr& E)
{
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& X) {
        return QString::fromUtf8(X.what());
    } catch (...) {
        return QStringLiteral("tuntematon virhe");
    }
}

}  // namespace

TformWorkerREST* formWorkerREST = nullptr;

TformWorkerREST::TformWorkerREST(TWebSession& Session, IWebSyncHost& Host) : FSession(Session), FHost(Host)
{
    convrkEventWorkerFD = new TFbConnection();
    fbTrWorkerDefaultFD = new TFbTransaction();
    fbTrWorkerUpdateDefaultFD = new TFbTransaction();
    for (TFbTransaction* T : {fbTrWorkerDefaultFD, fbTrWorkerUpdateDefaultFD})
        T->SetConnection(convrkEventWorkerFD);
    convrkEventWorkerFD->SetDefaultTransaction(fbTrWorkerDefaultFD);
    auto Query = [&](TFbTransaction* T) {
        auto* Q = new TFbQuery();
        Q->SetConnection(convrkEventWorkerFD);
        Q->SetTransaction(T);
        return Q;
    };
    fbQueryReplDataFD = Query(fbTrWorkerUpdateDefaultFD);
    fbQueryReplData2FD = Query(fbTrWorkerUpdateDefaultFD);
    fbQueryReplData3FD = Query(fbTrWorkerUpdateDefaultFD);
    fbQueryReplData4FD = Query(fbTrWorkerUpdateDefaultFD);
    fbProcReplFD = Query(fbTrWorkerUpdateDefaultFD);
    fbProcRepl2FD = Query(fbTrWorkerUpdateDefaultFD);
    FDQueryUpdateDefaultFD = Query(fbTrWorkerUpdateDefaultFD);
    FBuilders = std::make_unique<TUploadBuilders>(fbQueryReplDataFD, fbQueryReplData2FD, fbQueryReplData3FD, fbQueryReplData4FD);
    RESTClient1 = std::make_unique<TRESTClient>();
    // A cancelled cycle (the program closing) breaks off its exchange: a
    // slow line's long reply does not keep the close waiting.
    RESTClient1->Abort = [this] { return Cancelled(); };
}

TformWorkerREST::~TformWorkerREST()
{
    if (FWorkerOnline)
        StopOnline();
    FBuilders.reset();
    FStatements.clear();
    for (TFbQuery* Q : {fbQueryReplDataFD, fbQueryReplData2FD, fbQueryReplData3FD, fbQueryReplData4FD,
                        fbProcReplFD, fbProcRepl2FD, FDQueryUpdateDefaultFD})
        delete Q;
    if (convrkEventWorkerFD->Connected())
        convrkEventWorkerFD->Close();
    delete fbTrWorkerUpdateDefaultFD;
    delete fbTrWorkerDefaultFD;
    delete convrkEventWorkerFD;
}

PWeftBackgroundWorker TformWorkerREST::BuildWorker()
{
    PWeftTaskConfig Config = Parallel::TaskConfig()->OnMessage(WebMessageId, [this](const PWeftTaskControl&, TWeftMessage& M) {
        OnlineMessage(M.MsgID, M.MsgData.AsString());
    });
    return Parallel::BackgroundWorker()
        ->NumTasks(1)
        ->OnRequestDone([this](const PWeftBackgroundWorker& W, const PWeftWorkItem& Item) { OnlineRequestDone(W, Item); })
        ->TaskConfig(Config)
        ->Execute([this](const PWeftWorkItem& Item) { ProcessOnline(Item); });
}

void TformWorkerREST::FormCreate(TComponent*)
{
    FWorkerOnline = BuildWorker();
}

void TformWorkerREST::StartOnline()
{
    if (!FWorkerOnline)
        return;
    FWorkerOnline->Schedule(FWorkerOnline->CreateWorkItem(TWeftValue(CyclePauseMs)));
}

void TformWorkerREST::StopOnline()
{
    if (!FWorkerOnline)
        return;
    FWorkerOnline->CancelAll();
    FWorkerOnline->Terminate(5);
    // Releasing the last reference waits for the running cycle; its pauses
    // and main-thread calls end at once now that it is cancelled.
    FWorkerOnline.reset();
}

void TformWorkerREST::ResetStopOnline()
{
    FHost.SetWebStatusCaption(QStringLiteral("Puretaan Web -yhteyttä..."));
    if (FWorkerOnline) {
        FWorkerOnline->CancelAll();
        FWorkerOnline->Terminate(INFINITE);
        FWorkerOnline.reset();
    }
    FWorkerOnline = BuildWorker();
    FWorkerOnline->Schedule(FWorkerOnline->CreateWorkItem(TWeftValue(0)));
    FHost.SetWebStatusCaption(QString());
}

void TformWorkerREST::ProcessOnline(const PWeftWorkItem& workItem)
{
    if (DoNotConnect != 0)
        return;
    TItemScope Running(FItem, workItem);
    if (convrkEventWorkerFD->Connected()) {
        const bool passFailed = SynchronizeOnlineAll(workItem) != 0;
        if (passFailed) {
            Report(QStringLiteral("Web -synkronointi epäonnistui."));
            LetGoOfLostConnection();
        }
        if (Cancelled())
            return;
    } else if (FDbLost) {
        ReattachLostConnection();
    } else if (ConnectSync(workItem) == 1) {
        // Tried again by the next cycle, after the cycle's pause.
        Report(QStringLiteral("Yhteyden muodostus tietokantaan epäonnistui (sync)."));
    } else {
        Report(QStringLiteral("Yhteys tietokantaan muodostettu (sync)."));
    }
    // Every cycle pauses the same: the counts reach the main window once per
    // cycle, and its stall alert counts cycles, also while the service is away.
    const TWeftValue Data = workItem->Data();
    Pause(Data.IsEmpty() ? 0 : Data.AsInteger());
}

void TformWorkerREST::LetGoOfLostConnection()
{
    if (convrkEventWorkerFD->Alive())
        return;
    convrkEventWorkerFD->Close();
    FDbLost = true;
    Report(QStringLiteral("Yhteys tietokantaan katkesi (sync); yhteyttä yritetään uudelleen."));
}

void TformWorkerREST::ReattachLostConnection()
{
    try {
        convrkEventWorkerFD->Open();
    } catch (const std::exception&) {
        return;  // still away: the next cycle tries again
    }
    FDbLost = false;
    Report(QStringLiteral("Yhteys tietokantaan muodostettu uudelleen (sync)."));
}

void TformWorkerREST::OnlineRequestDone(const PWeftBackgroundWorker&, const PWeftWorkItem& workItem)
{
    FHost.RefreshMessageCounts(FHost.UnsentMessagesWorker(), iWebViestitLkm);
    if (DoNotConnect == 1)
        return;
    if (workItem->IsExceptional())
        OnlineMessage(WebMessageId, QStringLiteral("Poikkeus suorituksessa: ") + ExceptionText(workItem->DetachException()) +
                                        QStringLiteral(" (työ %1)").arg(workItem->UniqueID()));
    if (!workItem->CancellationToken()->IsSignalled())
        StartOnline();
}

void TformWorkerREST::OnlineMessage(int, const QString& MsgString)
{
    FHost.DoMessage(MsgString, 3, false);
}

int TformWorkerREST::SynchronizeOnlineAll(const PWeftWorkItem& workItem)
{
    return Synchronize(workItem);
}

int TformWorkerREST::ConnectSync(const PWeftWorkItem& workItem)
{
    TItemScope Running(FItem, workItem);
    const TWebSession::TDbParams Db = FSession.Db();
    convrkEventWorkerFD->DatabaseName = Db.Name;
    convrkEventWorkerFD->UserName = Db.User;
    convrkEventWorkerFD->Password = Db.Password;
    QString Failure;
    try {
        convrkEventWorkerFD->Open();
    } catch (const std::exception& E) {
        Failure = QString::fromUtf8(E.what());
    }
    if (convrkEventWorkerFD->Connected()) {
        OnMain([this] {
            FHost.DoMessage(QStringLiteral("Yhteys tietokantaan muodostettu (sync)."), 0, false);
            FHost.SetWebStatus(true);
        });
        return 0;
    }
    // An open that failed with a cause (the file missing or held by another
    // program, the server away) is tried again by the next cycle: the cause
    // may pass while the program runs, and synchronisation must not stay off
    // until the program is started again. Only an open that ends without a
    // connection and without telling why switches the worker off.
    if (Failure.isEmpty())
        DoNotConnect = 1;
    OnMain([this, Failure] {
        if (!Failure.isEmpty())
            FHost.DoMessage(FHost.GetDbMessage(Failure), 2, false);
        FHost.SetWebStatus(false);
    });
    return 1;
}

int TformWorkerREST::RunPassHere()
{
    if (!convrkEventWorkerFD->Connected() && ConnectSync(nullptr) != 0)
        return 1;
    return SynchronizeOnlineAll(nullptr);
}

// ---------------------------------------------------------------------------
// Links to the main thread

void TformWorkerREST::Report(const QString& Text)
{
    if (FItem)
        FItem->Task()->Comm()->Send(WebMessageId, TWeftValue(Text));
    else
        OnlineMessage(WebMessageId, Text);
}

void TformWorkerREST::OnMain(const std::function<void()>& fn)
{
    if (FItem)
        FItem->Synchronize(fn);
    else
        fn();
}

bool TformWorkerREST::Cancelled() const
{
    return FItem && FItem->CancellationToken()->IsSignalled();
}

void TformWorkerREST::Pause(int Ms)
{
    if (Ms <= 0)
        return;
    if (FItem)
        WaitForSingleObject(FItem->CancellationToken()->Handle(), DWORD(Ms));
    else
        Sleep(DWORD(Ms));
}

QString TformWorkerREST::FailureText(const std::exception& E)
{
    // A web call's failure says nothing of the database: its text is not
    // looked at for a damaged file.
    const QString Text = QString::fromUtf8(E.what());
    return dynamic_cast<const ERESTException*>(&E) ? WebMessage(Text) : DbMessage(Text);
}

QString TformWorkerREST::DbMessage(const QString& Text)
{
    return HostMapped(Text, &IWebSyncHost::GetDbMessage);
}

QString TformWorkerREST::WebMessage(const QString& Text)
{
    return HostMapped(Text, &IWebSyncHost::GetWebMessage);
}

QString TformWorkerREST::HostMapped(const QString& Text, QString (IWebSyncHost::*Map)(const QString&))
{
    QString Mapped = Text;
    try {
        OnMain([&] { Mapped = (FHost.*Map)(Text); });
    } catch (const std::exception&) {
    }
    return Mapped;
}
