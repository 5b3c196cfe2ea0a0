#pragma once
// TformWorkerREST: the web worker. It keeps the local event database and the
// web result service in step without blocking the window: a background
// worker with one task runs one synchronisation cycle per work item on a
// pooled thread (connect the worker's own database connection, or run one
// pass: upload the queue, download and apply the waiting messages), then
// pauses; the completion handler on the main thread schedules the next one.
//
// The worker never touches the window: what it shows (day log, status pane,
// counters, tree and grid refreshes, the client row) goes through
// IWebSyncHost, called on the main thread. Its pauses and its HTTP call end
// at once when the cycle is cancelled, so closing does not wait for them.
//
// Member functions are split over several files by topic: the life cycle
// here, the HTTP calls (vrkWorkerRESTTransport.cpp), the pass
// (vrkWorkerRESTPass.cpp), the download dispatch and appliers
// (vrkWorkerRESTAppliers.cpp).

#include "sync/WebSession.h"
#include "sync/WebSyncHost.h"
#include "tasks/WeftBackgroundWorker.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class TComponent;
class TFbConnection;
class TFbTransaction;
class TFbQuery;
class TJsonNode;
class TRESTClient;
class TUploadBuilders;
class TAppliedMessages;
struct TApplierTable;

// The builders that take a change type, one per queue table but the client
// messages'.
#define SORVEX_WORKER_BUILDERS(X) \
    X(vrk_client_out) \
    X(vrk_event_out) \
    X(vrk_controls_out) \
    X(vrk_course_out) \
    X(vrk_course_controls_out) \
    X(vrk_class_out) \
    X(vrk_class_course_out) \
    X(vrk_additional_class_out) \
    X(vrk_club_out) \
    X(vrk_person_out) \
    X(vrk_special_cc_out) \
    X(vrk_rastilippu_entries_out) \
    X(vrk_results_class_out)

class TformWorkerREST {
public:
    TformWorkerREST(TWebSession& Session, IWebSyncHost& Host);
    ~TformWorkerREST();
    TformWorkerREST(const TformWorkerREST&) = delete;
    TformWorkerREST& operator=(const TformWorkerREST&) = delete;

    // ---- life cycle (main thread) ----
    // Builds the background worker (Sender: whoever asks, not read).
    void FormCreate(TComponent* Sender = nullptr);
    void StartOnline();
    void StopOnline();
    void ResetStopOnline();

    // 1 switches the worker off until the main window's first show clears it.
    std::atomic<int> DoNotConnect{0};
    // Messages waiting on the service, as last counted.
    std::atomic<int> iWebViestitLkm{0};

    // Pauses in ms: after every cycle, after a failed login. Tests shorten them.
    int CyclePauseMs = 2000;
    int LoginPauseMs = 10000;
    // Time-outs of the worker's HTTP calls (ms).
    int ConnectTimeoutMs = 15000;
    int ReadTimeoutMs = 30000;

    // ---- the HTTP calls (worker thread); the work item is the cycle they
    // run for, as for the pass below ----
    void ConnectOnline(const PWeftWorkItem& workItem);
    int json_rest_out(const PWeftWorkItem& workItem, const QString& in_message, QString& out_result);
    int json_rest_in(const PWeftWorkItem& workItem, const QString& in_message, QString& out_result);
    int send_confirmation_rest(const PWeftWorkItem& workItem, const QString& in_message, QString& out_result);
    int hae_web_viestit(const QString& in_client_id);

    // ---- one pass and its parts (worker thread) ----
    // The work item given to these calls is the cycle they run for: its
    // cancellation token is read between steps and its task carries the
    // texts for the day log. Outside a cycle (an empty item) the texts go to
    // the host directly and nothing cancels.
    int SynchronizeOnlineAll(const PWeftWorkItem& workItem);
    int Synchronize(const PWeftWorkItem& workItem);
    // out_text: the procedure's message, or the failure's text (logged too).
    void resetSyncTriedCounts(QString& out_text);
    int process_json(const PWeftWorkItem& workItem, QString& inout_result);

    // ---- the appliers, one per download message type: the confirmation
    // body replaces inout_body; 0 or 1 worked through, 9 failed as a whole ----
#define SORVEX_WORKER_APPLIER(Name) \
    int Name(const PWeftWorkItem& workItem, const TJsonNode& Root, QString& inout_body, const QString& MessageId);
    SORVEX_WORKER_APPLIER(vrk_client_in)
    SORVEX_WORKER_APPLIER(vrk_event_series_in)
    SORVEX_WORKER_APPLIER(vrk_client_event_s_in)
    SORVEX_WORKER_APPLIER(vrk_event_series_s_in)
    SORVEX_WORKER_APPLIER(vrk_event_in)
    SORVEX_WORKER_APPLIER(vrk_controls_in)
    SORVEX_WORKER_APPLIER(vrk_course_in)
    SORVEX_WORKER_APPLIER(vrk_course_controls_in)
    SORVEX_WORKER_APPLIER(vrk_class_in)
    SORVEX_WORKER_APPLIER(vrk_class_course_in)
    SORVEX_WORKER_APPLIER(vrk_additional_class_in)
    SORVEX_WORKER_APPLIER(vrk_club_in)
    SORVEX_WORKER_APPLIER(vrk_person_in)
    SORVEX_WORKER_APPLIER(vrk_special_cc_in)
    SORVEX_WORKER_APPLIER(vrk_rastilippu_entries_in)
    SORVEX_WORKER_APPLIER(vrk_results_class_in)
    SORVEX_WORKER_APPLIER(vrk_person_chips_in)
    SORVEX_WORKER_APPLIER(vrk_chip_balance_in)
    SORVEX_WORKER_APPLIER(vrk_chip_balance_payment_o_in)
#undef SORVEX_WORKER_APPLIER
    // ---- the upload builders, one per queue table: each appends its row's
    // record to inout_message (worker thread) ----
    void client_message_out(int i_sync_counter, int64_t replication_id, int64_t in_repl_data_id, QString& inout_message);
#define SORVEX_WORKER_BUILDER(Name)                                                                    \
    void Name(int i_sync_counter, int64_t replication_id, int64_t in_repl_data_id, QString& inout_message, \
              const QString& in_repl_type);
    SORVEX_WORKER_BUILDERS(SORVEX_WORKER_BUILDER)
#undef SORVEX_WORKER_BUILDER

    using TApplier = int (TformWorkerREST::*)(const PWeftWorkItem&, const TJsonNode&, QString&, const QString&);
    // The applier of a message type (compared exactly); null for a type
    // that has none.
    static TApplier ApplierOf(const QString& MessageType);

    // The worker's own database connection (opened by the first cycle).
    int ConnectSync(const PWeftWorkItem& workItem);
    TFbConnection* Connection() const { return convrkEventWorkerFD; }
    // Runs the given code as a cycle would: on the calling thread, with the
    // host reached directly (tests and benchmarks drive passes this way).
    int RunPassHere();

private:
    TWebSession& FSession;
    IWebSyncHost& FHost;
    PWeftBackgroundWorker FWorkerOnline;
    // The work item of the call running now (a cycle, or the item calling
    // code gave); null when none was given.
    PWeftWorkItem FItem;

    TFbConnection* convrkEventWorkerFD;
    TFbTransaction* fbTrWorkerDefaultFD;
    TFbTransaction* fbTrWorkerUpdateDefaultFD;
    TFbQuery* fbQueryReplDataFD;
    TFbQuery* fbQueryReplData2FD;
    TFbQuery* fbQueryReplData3FD;
    TFbQuery* fbQueryReplData4FD;
    TFbQuery* fbProcReplFD;
    TFbQuery* fbProcRepl2FD;
    TFbQuery* FDQueryUpdateDefaultFD;
    // The upload's statements, kept prepared, by text (worker thread).
    std::map<QString, std::unique_ptr<TFbQuery>> FStatements;
    // The message whose sent marks wait in the update transaction for the
    // next commit (0: none).
    int64_t FMarkedMessageId = 0;
    std::unique_ptr<TUploadBuilders> FBuilders;
    std::unique_ptr<TRESTClient> RESTClient1;
    int FLastUnsent = 0;

    PWeftBackgroundWorker BuildWorker();
    void ProcessOnline(const PWeftWorkItem& workItem);
    void OnlineRequestDone(const PWeftBackgroundWorker& Sender, const PWeftWorkItem& workItem);
    void OnlineMessage(int MsgID, const QString& MsgString);

    // Makes the given item the running one until the scope ends.
    class TItemScope {
    public:
        TItemScope(PWeftWorkItem& Running, const PWeftWorkItem& Item) : FRunning(Running), FBefore(Running) { Running = Item; }
        ~TItemScope() { FRunning = FBefore; }
        TItemScope(const TItemScope&) = delete;
        TItemScope& operator=(const TItemScope&) = delete;

    private:
        PWeftWorkItem& FRunning;
        PWeftWorkItem FBefore;
    };
    int ApplyPlain(const QString& MessageType, const PWeftWorkItem& workItem, const TJsonNode& Root, QString& inout_body,
                   const QString& MessageId);

    // Sends a text to the day log (task message 1001 inside a cycle).
    void Report(const QString& Text);
    // Runs fn on the main thread and waits for it (at once outside a cycle).
    void OnMain(const std::function<void()>& fn);
    bool Cancelled() const;
    // Waits Ms milliseconds or until the cycle is cancelled.
    void Pause(int Ms);

    QString DbMessage(const QString& Text);
    // A failed web call's text as the host tells it (login refusals only).
    QString WebMessage(const QString& Text);
    QString HostMapped(const QString& Text, QString (IWebSyncHost::*Map)(const QString&));
    // A failure of a pass for the day log: its text mapped as the data
    // module maps failures.
    QString FailureText(const std::exception& E);

    struct THttpReply {
        int Status = 0;
        QString Text;
    };
    THttpReply Call(bool SecondBase, bool Post, const QString& Resource, const QVector<QPair<QString, QString>>& Headers,
                    const QString* Body);
    // Tells the main window the login's outcome, changed or not.
    void ShowWebStatus(bool Reachable);
    // The database connection was lost (a server restarted under the desk):
    // closed after the failed pass and attached again by a later cycle.
    bool FDbLost = false;
    void LetGoOfLostConnection();
    void ReattachLostConnection();
    int RestExchange(bool Post, const QString& Resource, const QString& Body, QString& out_result);
    // The count of messages waiting on the service, stored as the last one
    // told; none when the count failed (another status, no reply, no number).
    std::optional<int> AskMessageCount(const QString& in_client_id);

    // Pass parts.
    struct TUploadBatch {
        int64_t SyncMessageId = 0;
        std::vector<int64_t> Claimed;  // queue rows, in the message's order
        QString Table;                 // their queue table
        QString Message;
    };
    bool UploadMessage(int MessageNo, bool& MoreRows);
    bool ClaimBatch(TUploadBatch& Batch);
    int64_t NewSyncMessageId();
    void MarkSentBatch(const TUploadBatch& Batch, int Sent, const QString& Reply);
    void MarkRefusedRows(const TJsonNode& Errors);
    // Commits the half's last sent marks and counts the queue; false when
    // the marks could not be written (their rows are then free again).
    bool EndUploadHalf();
    // Rolls back and frees the rows of the given messages.
    void ReleaseAfterFailure(std::initializer_list<int64_t> SyncMessageIds);
    bool ClaimRow(int64_t ReplicationId, int64_t SyncMessageId);
    void ReleaseClaims(int64_t SyncMessageId);
    TFbQuery& Statement(const QString& Sql);
    void ExecMark(const QString& Sql, const std::function<void(TFbQuery&)>& Bind);
    int DownloadHalf(bool& DownloadLimit);
    void MarkFirstSyncDone();
    void RefreshCounts(bool AskDatabase);

    // Dispatch and applier parts.
    void MarkConfirmed(TAppliedMessages& Applied, const QString& MessageId);
    int ApplyEachRow(const QString& Type, const QString& ErrorText, const TJsonNode& Root,
                     const std::function<void(const TJsonNode&)>& Apply, QString& inout_body, const QString& MessageId);
    void ApplyClassRow(const TJsonNode& Row);
    void ApplyRunRow(const TJsonNode& Row);
};

// The program's one worker, made by the main window at start-up after the
// data module (null until then).
extern TformWorkerREST* formWorkerREST;

// The confirmation body: {"message_id": "M", "processed": "[...]", "errors":
// "[...]"}, the two lists being JSON strings that hold a JSON array. Values
// are escaped at both levels, so texts with quotes, backslashes or line
// breaks keep the body valid.
namespace confirmation {
QString Processed(const QString& ReplicationId);
QString Error(const QString& ReplicationId, const QString& Text);
QString RequestError(const QString& ReplicationId, const QString& Text, const QString& RequestData, const QString& RequestId);
QString Body(const QString& MessageId, const QStringList& Processed, const QStringList& Errors);
// Download text cleaning: line feeds between members go; a line break inside
// a string stays one (the service's written-out \\r\\n becomes the
// escapes of CR LF), and an escaped backslash before "n" stays as it was.
QString CleanLineBreaks(const QString& Text);
}  // namespace confirmation
