#pragma once
// The main window's own web calls, on the main thread with an HTTP client of
// their own: the login for the window's downloads, the registration that
// links this computer to the account, the event calendar download and the
// download of one event's classes, courses and controls. The window
// implements the two interfaces; these calls hold no window.

#include "sync/WebSession.h"
#include "sync/WebSyncHost.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class TFbQuery;
class TFbTransaction;
class TJsonNode;
class TRESTClient;
struct TReplProcedure;

// The "Datasynkronointi" status box, the hourglass and the tree.
class IWebDownloadView {
public:
    virtual ~IWebDownloadView() = default;
    virtual void SetActionMessage(const QString& Text) = 0;  // lblActionMessage
    virtual void SynkronointiActionShow() = 0;
    virtual void SynkronointiActionOK() = 0;     // done; hides itself after 5000 ms
    virtual void SynkronointiActionERROR() = 0;  // failed
    virtual void SynkronointiActionHide(int AfterMs) = 0;
    virtual void SetBusy(bool Busy) = 0;
    // Rebuilds the navigation tree and selects the selected event again.
    virtual void RefreshTreeAfterDownload() = 0;
    // Paints the main window now: the status box's "Ladataan …" is seen
    // while the request that follows holds the main thread.
    virtual void RepaintMainWindow() {}
};

class TWebMainCalls {
public:
    // Query and Transaction: the data module's fbProcRESTFD and
    // fbTrRESTUpdateDefaultFD on the main connection.
    // Loaded: where the calendar's success flag is kept (the main window's
    // own); the calls keep it themselves when none is given.
    TWebMainCalls(TWebSession& Session, IWebSyncHost& Host, IWebDownloadView& View, TFbQuery& Query,
                  TFbTransaction& Transaction, bool* Loaded = nullptr);
    ~TWebMainCalls();

    int ConnectTimeoutMs = 15000;
    int ReadTimeoutMs = 30000;
    // A refused login waits this long before the download goes on; the
    // window keeps answering meanwhile and the program's close ends it.
    int LoginWaitMs = 10000;
private:
    bool FOwnLoaded = false;

public:
    // True after a calendar download committed a series; the tree's refresh
    // repeats the download while it is false.
    bool& bWebTapahtumatHaettu;

    void ConnectOnline();
    int hae_tmp_client_rest(const QString& TempId, QString& Reply);
    // The calendar; the request sends the session's client id whatever
    // ClientId says.
    void hae_tapahtumat(const QString& ClientId);
    // The requests: ids as decimal text, sent as the headers "id" and
    // "event_id".
    // A request that cannot be made (no connection, no reply) raises.
    int hae_tapahtumat_rest(const QString& ClientId, QString& Reply);
    void hae_tapahtuma_tiedot(int64_t EventId);
    int hae_tapahtuma_tiedot_rest(const QString& EventId, const QString& ClientId, QString& Reply);

private:
    TWebSession& FSession;
    IWebSyncHost& FHost;
    IWebDownloadView& FView;
    TFbQuery& fbProcRESTFD;
    TFbTransaction& fbTrRESTUpdateDefaultFD;
    std::unique_ptr<TRESTClient> RESTClient1;

    struct TReply {
        int Status = 0;
        QString Text;
    };
    TReply Send(bool Post, const QString& Resource, const QVector<QPair<QString, QString>>& Headers);
    int DownloadRequest(const QString& Resource, const QVector<QPair<QString, QString>>& Headers, QString& Reply);
    // A download's request; one that could not be made gives 9.
    int Requested(const std::function<int()>& Request);
    // Runs one replicate statement; false (after the dialog Prefix + text) when it failed.
    bool Replicate(const TReplProcedure& P, const TJsonNode& Row, const QString& Prefix,
                   const std::function<void(TFbQuery&)>& Extra);
    void Fail(const QString& ActionText, const QString& DialogText);
    // A download logs in first when it holds no token; false when the
    // program closed during the login's wait (the download then stops).
    bool LogInIfNeeded();
    // The program's close ended the login's wait.
    bool FClosing = false;
    void RollbackIfActive();

    // The download's start: the status box and the login; false when the
    // program closed meanwhile.
    bool StartDownload(const QString& ActionText);
    // False when the series went no further than its own row (step over it).
    bool ReplicateSeries(const TJsonNode& Series, bool& Failed);
    // False when the class's own row failed.
    bool ReplicateClass(const TJsonNode& Class, int64_t EventId, bool& Failed);
    // The event's classes marked deleted before they come again.
    void MarkClassesDeleted(int64_t EventId);
    void ReplicateClassCourse(const TJsonNode& ClassCourse, int64_t ClassId, int64_t EventId, bool& Failed);
};
