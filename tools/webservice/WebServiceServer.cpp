#include "tools/webservice/WebServiceServer.h"

#include "tools/webservice/Certificate.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace webservice {

namespace {

// Header names are lowercased so lookups such as "access_token" match whatever case the client
// sent; when a name repeats, the value met last replaces the earlier ones in the map.
QMap<QString, QString> LowerCaseHeaders(const httplib::Request& Req)
{
    QMap<QString, QString> Out;
    for (const auto& Header : Req.headers)
        Out.insert(QString::fromStdString(Header.first).toLower(), QString::fromUtf8(Header.second.c_str()));
    return Out;
}

// An empty resource matches every call.
bool ResourceMatches(const QString& Path, const QString& Resource)
{
    // The leading slash keeps "web/message" from matching a path ending in "xweb/message";
    // ".../v1/web/confirmation" matches "web/confirmation".
    return Resource.isEmpty() || Path.endsWith(QLatin1Char('/') + Resource);
}

void WriteCertificateFile(const QString& File, const QByteArray& Pem)
{
    QFile Out(File);
    // Throws when the file cannot be opened or fewer bytes than the PEM's size were written, so a
    // partial certificate file never goes unnoticed.
    if (!Out.open(QIODevice::WriteOnly | QIODevice::Truncate) || Out.write(Pem) != Pem.size())
        throw std::runtime_error("cannot write the certificate file " + File.toStdString());
    Out.close();
}

// Which interface a path calls (1 or 2, 0 for neither) and the resource after its base path.
int SplitBasePath(const QString& Path, QString& Resource)
{
    const QString First = QString::fromLatin1(FirstBasePath) + QLatin1Char('/');
    const QString Second = QString::fromLatin1(SecondBasePath) + QLatin1Char('/');
    // Example: "/apex/sorvex/api/v1/client/login" gives 1 and "client/login"; the bare base path
    // without a trailing slash gives 0.
    if (Path.startsWith(First)) {
        Resource = Path.mid(First.size());
        return 1;
    }
    if (Path.startsWith(Second)) {
        Resource = Path.mid(Second.size());
        return 2;
    }
    return 0;
}

// The reply onto the wire: whole, dropped after its headers, or cut in half.
// A slow line: the body in Pieces parts, PieceMs apart (0: at once).
struct TTrickle {
    // Milliseconds slept before each piece; 0 turns trickling off.
    int PieceMs = 0;
    // The number of parts the body is split into; TrickleNextReplies keeps it at least 1.
    int Pieces = 1;
};

void SendReply(const httplib::Request& Req, httplib::Response& Res, const TReply& Reply, bool Drop, bool Cut,
               TTrickle Trickle = {})
{
    Res.status = Reply.Status;
    // This server does not read the body of a GET, which the program sends
    // with "web/message"; close such a connection after the reply so the
    // unread body is never taken for the next request.
    if (Req.method == "GET" && Req.get_header_value("Content-Length") != "" && Req.get_header_value("Content-Length") != "0")
        Res.set_header("Connection", "close");
    if (Drop) {
        // Headers go out, then the connection is closed before the body.
        const std::string Body = Reply.Body.toStdString();
        // The declared length is one byte more than the body, and the provider writes nothing and
        // returns false, so the client gets a status and headers that promise a body that never
        // comes.
        Res.set_content_provider(Body.size() + 1, "application/json",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (Cut) {
        // Half of the body goes out, then the connection is closed.
        auto Body = std::make_shared<std::string>(Reply.Body.toStdString());
        // The length again exceeds the body, so a client reading to Content-Length always finds
        // the reply short. The first call (offset 0) writes half the body, 5 of 11 bytes for
        // example; the next call comes at the advanced offset and returns false, which ends the
        // connection.
        Res.set_content_provider(Body->size() + 1, "application/json", [Body](size_t Offset, size_t, httplib::DataSink& Sink) {
            if (Offset > 0)
                return false;
            Sink.write(Body->data(), Body->size() / 2);
            return true;
        });
        return;
    }
    if (Trickle.PieceMs > 0) {
        auto Body = std::make_shared<std::string>(Reply.Body.toStdString());
        // Piece is the body size divided by Pieces, rounded up and at least 1: a 10-byte body in 3
        // pieces gives 4, so the provider writes 4, 4 and 2 bytes, sleeping PieceMs before each.
        const size_t Piece = std::max<size_t>(1, (Body->size() + size_t(Trickle.Pieces) - 1) / size_t(Trickle.Pieces));
        Res.set_content_provider(Body->size(), "application/json; charset=utf-8",
                                 [Body, Piece, Trickle](size_t Offset, size_t, httplib::DataSink& Sink) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(Trickle.PieceMs));
                                     // The provider is called again at the advanced offset until
                                     // the declared length is written; the min keeps the last
                                     // piece inside the body.
                                     Sink.write(Body->data() + Offset, std::min(Piece, Body->size() - Offset));
                                     return true;
                                 });
        return;
    }
    Res.set_content(Reply.Body.toStdString(), "application/json; charset=utf-8");
}

}  // namespace

TWebServiceServer::TWebServiceServer(int Port, const QString& CertificateFile)
{
    TSelfSigned Cert = MakeSelfSignedCertificate();
    FCertificateFile = CertificateFile;
    if (FCertificateFile.isEmpty()) {
        // Auto-remove is off, so the folder outlives this scope and the destructor removes it; a
        // CertificateFile given by the caller is left in place.
        QTemporaryDir Temp(QDir::tempPath() + QStringLiteral("/sorvex-webservice-XXXXXX"));
        Temp.setAutoRemove(false);
        FTempFolder = Temp.path();
        FCertificateFile = FTempFolder + QStringLiteral("/service-cert.pem");
    }
    WriteCertificateFile(FCertificateFile, Cert.CertificatePem);

    FServer = std::make_unique<httplib::SSLServer>(Cert.Certificate, Cert.Key);
    X509_free(Cert.Certificate);
    EVP_PKEY_free(Cert.Key);
    if (!FServer->is_valid())
        throw std::runtime_error("the HTTPS server could not be set up");

    // Runs on the server's worker threads for every method and path. Order matters: the call is
    // recorded and the hook run first, then the delay. Drop, cut and trickle exclude each other in
    // that order, so a dropped reply does not use up a cut or trickle count.
    auto Handler = [this](const httplib::Request& Req, httplib::Response& Res) {
        SeeCall(Req);
        // fetch_sub returns the count before decrementing, so only a call that still found it
        // positive is delayed; the load first keeps an idle counter from being decremented on
        // every call.
        if (FDelayCount.load() > 0 && FDelayCount.fetch_sub(1) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs.load()));
        // The global drop count is checked before the per-resource one; when it fires,
        // DropThisReply is not called, so the resource count is kept for a later call.
        const bool Drop = (FDropCount.load() > 0 && FDropCount.fetch_sub(1) > 0) || DropThisReply(QString::fromStdString(Req.path));
        const bool Cut = !Drop && FCutCount.load() > 0 && FCutCount.fetch_sub(1) > 0;
        TTrickle Trickle;
        if (!Drop && !Cut && TrickleThisReply(QString::fromStdString(Req.path)))
            Trickle = {FTrickleMs.load(), FTricklePieces.load()};

        TReply Reply;
        // A failed call never reaches FState and so is absent from its request log. The fail body
        // is read under the lock because FailNextCalls writes it there. Failing does not stop the
        // same reply from being dropped, cut or trickled.
        if (FailThisCall(QString::fromStdString(Req.path))) {
            std::lock_guard<std::mutex> Guard(FControlLock);
            Reply.Status = FFailStatus.load();
            Reply.Body = FFailBody;
        } else {
            QString Resource;
            const int Base = SplitBasePath(QString::fromStdString(Req.path), Resource);
            // A path outside both base paths gets 404 without reaching FState.
            if (Base == 0) {
                Reply.Status = 404;
                Reply.Body = R"({"message": "Not found"})";
            } else {
                Reply = FState.Handle(Base, QString::fromStdString(Req.method), Resource, LowerCaseHeaders(Req),
                                      QByteArray::fromStdString(Req.body));
            }
        }
        SendReply(Req, Res, Reply, Drop, Cut, Trickle);
    };
    // Small replies go out at once instead of waiting for the client's
    // delayed acknowledgement (40 ms a call otherwise).
    FServer->set_tcp_nodelay(true);
    // A client keeps its connection for many calls (the server's default
    // closes after five, and every new TLS handshake costs).
    FServer->set_keep_alive_max_count(100000);
    // ".*" routes every path to the one handler, so unknown paths are answered by the handler
    // rather than by the library's default.
    FServer->Get(".*", Handler);
    FServer->Post(".*", Handler);
    FServer->Put(".*", Handler);
    FServer->Delete(".*", Handler);

    // With Port 0, bind_to_any_port chooses and returns a free port; otherwise bind_to_port
    // reports success and the requested port is kept. A failure leaves FPort non-positive and the
    // constructor throws.
    FPort = Port == 0 ? FServer->bind_to_any_port("127.0.0.1") : (FServer->bind_to_port("127.0.0.1", Port) ? Port : -1);
    if (FPort <= 0)
        throw std::runtime_error("the HTTPS server could not bind its port");
    // listen_after_bind blocks on this thread until Stop.
    FThread = std::thread([this] { FServer->listen_after_bind(); });
    // Waits at most 500 × 2 ms = 1 s for the server to start accepting; after that it returns
    // without throwing.
    for (int K = 0; K < 500 && !FServer->is_running(); ++K)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TWebServiceServer::~TWebServiceServer()
{
    // Stop joins the server thread first; a temporary folder exists only when no CertificateFile
    // was given.
    Stop();
    if (!FTempFolder.isEmpty())
        QDir(FTempFolder).removeRecursively();
}

void TWebServiceServer::Stop()
{
    // Stop can be called more than once: after the join the thread is no longer joinable.
    if (FServer)
        FServer->stop();
    if (FThread.joinable())
        FThread.join();
}

QString TWebServiceServer::Origin() const
{
    // FPort holds the bound port, so Origin is meaningful only after the constructor has returned.
    return QStringLiteral("https://127.0.0.1:%1").arg(FPort);
}

QString TWebServiceServer::FirstBaseURL() const
{
    return Origin() + QString::fromLatin1(FirstBasePath);
}

QString TWebServiceServer::SecondBaseURL() const
{
    return Origin() + QString::fromLatin1(SecondBasePath);
}

void TWebServiceServer::FailNextCalls(int Count, int Status, const QByteArray& Body, const QString& Resource)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    FFailResource = Resource;
    FFailStatus = Status;
    // An empty Body is replaced by a JSON error with both "result" and "message". FFailCount is
    // set last with the lock held, so FailThisCall never sees a count without its resource, status
    // and body.
    FFailBody = Body.isEmpty() ? QByteArray(R"({"result": "Palvelussa tapahtui virhe.", "message": "Palvelussa tapahtui virhe."})") : Body;
    FFailCount = Count;
}

void TWebServiceServer::DropNextConnections(int Count)
{
    // Set without the lock, because the handler reads this atomic directly; it applies to calls on
    // any path.
    FDropCount = Count;
}

void TWebServiceServer::DropNextReplies(const QString& Resource, int Count)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    // Replaces any earlier resource and count instead of adding to them.
    FDropResource = Resource;
    FDropResourceCount = Count;
}

bool TWebServiceServer::FailThisCall(const QString& Path)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    // Checked and decremented under one lock, so with Count 2 exactly two matching calls fail even
    // when they arrive together.
    if (FFailCount.load() <= 0 || !ResourceMatches(Path, FFailResource))
        return false;
    --FFailCount;
    return true;
}

bool TWebServiceServer::DropThisReply(const QString& Path)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    // An empty FDropResource matches every path, as in ResourceMatches.
    if (FDropResourceCount <= 0 || !ResourceMatches(Path, FDropResource))
        return false;
    --FDropResourceCount;
    return true;
}

void TWebServiceServer::BeforeEachCall(std::function<void(const QString& Path)> Hook)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    // The hook replaces any earlier one; an empty function turns it off.
    FBeforeEachCall = std::move(Hook);
}

int TWebServiceServer::ConnectionsSeen()
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    // Counts distinct remote address and port pairs: calls on one kept-alive connection count
    // once, and each new connection adds one.
    return int(FConnections.size());
}

void TWebServiceServer::SeeCall(const httplib::Request& Req)
{
    // The hook is copied under the lock and called outside it, so it may call the control methods,
    // which take FControlLock, without deadlocking.
    std::function<void(const QString&)> Hook;
    {
        std::lock_guard<std::mutex> Guard(FControlLock);
        FConnections.insert(QStringLiteral("%1:%2").arg(QString::fromStdString(Req.remote_addr)).arg(Req.remote_port));
        Hook = FBeforeEachCall;
    }
    if (Hook)
        Hook(QString::fromStdString(Req.path));
}

void TWebServiceServer::CutNextReplies(int Count)
{
    // Like DropNextConnections, this is an atomic that the handler reads without the lock.
    FCutCount = Count;
}

void TWebServiceServer::TrickleNextReplies(int PieceMs, int Pieces, const QString& Resource, int Count)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    FTrickleMs = PieceMs;
    // Pieces below 1 become 1, so the piece size in SendReply never divides by zero.
    FTricklePieces = std::max(1, Pieces);
    FTrickleResource = Resource;
    FTrickleCount = Count;
}

bool TWebServiceServer::TrickleThisReply(const QString& Path)
{
    std::lock_guard<std::mutex> Guard(FControlLock);
    // An empty resource matches every path; otherwise the path must end with the resource text
    // itself.
    if (FTrickleCount <= 0 || (!FTrickleResource.isEmpty() && !Path.endsWith(FTrickleResource)))
        return false;
    --FTrickleCount;
    return true;
}

void TWebServiceServer::DelayNextReplies(int Milliseconds, int Count)
{
    // The delay is stored before the count, so a handler that sees the new count also reads the
    // new delay.
    FDelayMs = Milliseconds;
    FDelayCount = Count;
}

}  // namespace webservice
