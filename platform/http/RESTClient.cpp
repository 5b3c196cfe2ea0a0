#include "platform/http/RESTClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

const char* const SORVEX_CA_FILE_VARIABLE = "SORVEX_CA_FILE";

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reply body as it arrives, cut off at the client's limit: a reply that
// would pass it stops the transfer (a short write makes libcurl give up).
struct BodyState {
    QByteArray Bytes;
    qsizetype Limit = 0;
    bool TooLarge = false;
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* User)
{
    auto* Body = static_cast<BodyState*>(User);
    const auto Length = static_cast<qsizetype>(Size * Count);
    if (Body->Bytes.size() + Length > Body->Limit) {
        Body->TooLarge = true;
        return 0;
    }
    Body->Bytes.append(Data, Length);
    return Size * Count;
}

// Bytes going either way keep the exchange alive; a stall of the client's
// read time-out, or the caller's abort, ends it.
struct ProgressState {
    const std::function<bool()>* Abort = nullptr;
    int StallMs = 0;
    curl_off_t Moved = -1;
    std::chrono::steady_clock::time_point LastMoved;
    bool Stalled = false;
    bool Aborted = false;
};

int Progress(void* User, curl_off_t, curl_off_t DownNow, curl_off_t, curl_off_t UpNow)
{
    auto* State = static_cast<ProgressState*>(User);
    if (State->Abort && *State->Abort && (*State->Abort)()) {
        State->Aborted = true;
        return 1;
    }
    const auto Now = std::chrono::steady_clock::now();
    if (DownNow + UpNow != State->Moved) {
        State->Moved = DownNow + UpNow;
        State->LastMoved = Now;
        return 0;
    }
    if (State->StallMs > 0 && Now - State->LastMoved >= std::chrono::milliseconds(State->StallMs)) {
        State->Stalled = true;
        return 1;
    }
    return 0;
}

// Collects the reason phrase and the content type of the final reply.
struct HeaderState {
    QString StatusText;
    QString ContentType;
};

size_t ReadHeader(char* Data, size_t Size, size_t Count, void* User)
{
    auto* State = static_cast<HeaderState*>(User);
    const QByteArray Line = QByteArray(Data, static_cast<qsizetype>(Size * Count)).trimmed();
    if (Line.startsWith("HTTP/")) {
        // A new status line (after a 100 Continue, say) starts the reply afresh.
        const QList<QByteArray> Parts = Line.split(' ');
        State->StatusText = Parts.size() > 2 ? QString::fromUtf8(Line.mid(Line.indexOf(' ', Line.indexOf(' ') + 1) + 1)) : QString();
        State->ContentType.clear();
    } else if (Line.toLower().startsWith("content-type:")) {
        State->ContentType = QString::fromUtf8(Line.mid(13).trimmed());
    }
    return Size * Count;
}

// The system's trusted certificates, as libcurl would load them.
bool LoadSystemCertificates(CURL* H, X509_STORE* Store)
{
#if LIBCURL_VERSION_NUM >= 0x075400
    char* Bundle = nullptr;
    if (curl_easy_getinfo(H, CURLINFO_CAINFO, &Bundle) == CURLE_OK && Bundle && *Bundle)
        return X509_STORE_load_locations(Store, Bundle, nullptr) == 1;
#else
    Q_UNUSED(H);
#endif
    return X509_STORE_set_default_paths(Store) == 1;
}

// Every certificate of a PEM text; false when it holds none.
bool AddPemCertificates(X509_STORE* Store, const QByteArray& Pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> In(BIO_new_mem_buf(Pem.constData(), int(Pem.size())), BIO_free);
    int Added = 0;
    while (In) {
        X509* Certificate = PEM_read_bio_X509(In.get(), nullptr, nullptr, nullptr);
        if (!Certificate)
            break;
        if (X509_STORE_add_cert(Store, Certificate) == 1)
            ++Added;
        X509_free(Certificate);
    }
    ERR_clear_error();  // the end of the text reads as an error
    return Added > 0;
}

struct TStoreFree {
    void operator()(X509_STORE* Store) const { X509_STORE_free(Store); }
};

// The system's trusted certificates and those of the added file in one
// store, built in memory once per process for each content of the added
// file and handed to every new connection. Loading the system's whole
// bundle for each new connection costs some 30 ms of processor time; a copy
// of it in a file of our own would outlive a killed program in the
// temporary folder. Null when the added file cannot be read or holds no
// certificate.
X509_STORE* TrustStore(CURL* H, const QByteArray& Added)
{
    QFile AddedFile(QString::fromLocal8Bit(Added));
    if (!AddedFile.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray AddedPem = AddedFile.readAll();
    static std::mutex Lock;
    static std::map<QByteArray, std::unique_ptr<X509_STORE, TStoreFree>> Stores;
    std::lock_guard<std::mutex> Guard(Lock);
    std::unique_ptr<X509_STORE, TStoreFree>& Store = Stores[AddedPem];
    if (!Store) {
        std::unique_ptr<X509_STORE, TStoreFree> Made(X509_STORE_new());
        if (!Made || !AddPemCertificates(Made.get(), AddedPem) || !LoadSystemCertificates(H, Made.get())) {
            ERR_clear_error();
            return nullptr;
        }
        Store = std::move(Made);
    }
    return Store.get();
}

// Gives a new connection the store made above in place of the one libcurl
// began (which, with no bundle and no folder named, holds nothing).
CURLcode UseTrustStore(CURL*, void* SslCtx, void* User)
{
    auto* Store = static_cast<X509_STORE*>(User);
    if (X509_STORE_up_ref(Store) != 1)
        return CURLE_OUT_OF_MEMORY;
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(SslCtx), Store);
    return CURLE_OK;
}

// A transfer that failed without a reply, raised as the kind of its cause.
[[noreturn]] void RaiseTransferError(CURLcode Code, const QString& Text)
{
    switch (Code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        throw ERESTConnectException(Text);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        throw ERESTCertificateException(Text);
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        throw ERESTBrokenException(Text);
    default:
        throw ERESTException(Text);
    }
}

// Without an added file the system's bundle is what is trusted. libcurl
// also names the system's certificate folder, and with a folder set it
// builds its store anew for every new connection (some 30 ms of processor
// time); the folder holds the same certificates as the bundle, so the
// bundle alone is used and the store is kept.
void KeepSystemStore(CURL* H)
{
#if LIBCURL_VERSION_NUM >= 0x075400
    char* Bundle = nullptr;
    if (curl_easy_getinfo(H, CURLINFO_CAINFO, &Bundle) == CURLE_OK && Bundle && *Bundle)
        curl_easy_setopt(H, CURLOPT_CAPATH, nullptr);
#else
    Q_UNUSED(H);
#endif
}

}  // namespace

struct TRESTClient::Impl {
    CURL* Handle = nullptr;
    std::atomic<bool> Busy{false};
};

TRESTClient::TRESTClient() : FImpl(std::make_unique<Impl>())
{
    GlobalInit();
}

TRESTClient::~TRESTClient()
{
    if (FImpl->Handle)
        curl_easy_cleanup(FImpl->Handle);
}

QString TRESTClient::FullURL(const QString& Resource) const
{
    QString Base = BaseURL;
    while (Base.endsWith(QLatin1Char('/')))
        Base.chop(1);
    QString Res = Resource;
    while (Res.startsWith(QLatin1Char('/')))
        Res.remove(0, 1);
    return Res.isEmpty() ? Base : Base + QLatin1Char('/') + Res;
}

namespace {

// A line break inside a header would start a header of its own.
void CheckHeaderText(const QString& Name, const QString& Text)
{
    if (Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n')))
        throw ERESTException(QStringLiteral("The header %1 holds a line break and is not sent.").arg(Name.simplified()));
}

void CheckHeaders(const TRESTClient& C, const QVector<QPair<QString, QString>>& Headers)
{
    CheckHeaderText(QStringLiteral("Accept"), C.Accept);
    CheckHeaderText(QStringLiteral("Accept-Charset"), C.AcceptCharset);
    CheckHeaderText(QStringLiteral("Content-Type"), C.ContentType);
    for (const auto& Header : Headers) {
        CheckHeaderText(Header.first, Header.first);
        CheckHeaderText(Header.first, Header.second);
    }
}

// HTTPS only, no redirects, the peer verified, the client's time and size limits.
void SetTransferOptions(CURL* H, const TRESTClient& C, const QByteArray& UrlBytes, char* ErrorBuffer, BodyState* ReplyBody,
                        HeaderState* ReplyHeaders, ProgressState* Moving)
{
    curl_easy_setopt(H, CURLOPT_URL, UrlBytes.constData());
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, "https");
#else
    curl_easy_setopt(H, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTPS));
    curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(C.ConnectTimeout));
    curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(H, CURLOPT_XFERINFODATA, Moving);
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, ReplyBody);
    // A declared length over the limit is refused before any of it is read.
    curl_easy_setopt(H, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(C.MaxReplyBytes));
    curl_easy_setopt(H, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(H, CURLOPT_HEADERDATA, ReplyHeaders);
}

// The certificates trusted: the system's, with the file the variable names added.
void SetTrust(CURL* H)
{
    if (const char* Env = std::getenv(SORVEX_CA_FILE_VARIABLE); Env && *Env) {
        X509_STORE* Store = TrustStore(H, Env);
        if (!Store)
            throw ERESTCertificateException(QStringLiteral("The trusted certificate file %1 cannot be read.").arg(QString::fromLocal8Bit(Env)));
        // libcurl loads no bundle and no folder of its own; the store holds both.
        curl_easy_setopt(H, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(H, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(H, CURLOPT_SSL_CTX_FUNCTION, UseTrustStore);
        curl_easy_setopt(H, CURLOPT_SSL_CTX_DATA, Store);
    } else {
        KeepSystemStore(H);
    }
}

// The request's header lines (kept in Lines) as libcurl's list.
curl_slist* HeaderList(const TRESTClient& C, const QVector<QPair<QString, QString>>& Headers, QVector<QByteArray>& Lines)
{
    curl_slist* List = nullptr;
    auto AddLine = [&](const QByteArray& Line) {
        Lines.append(Line);
        List = curl_slist_append(List, Lines.last().constData());
    };
    AddLine("Accept: " + C.Accept.toUtf8());
    AddLine("Accept-Charset: " + C.AcceptCharset.toUtf8());
    AddLine("Content-Type: " + C.ContentType.toUtf8());
    AddLine("Expect:");  // no 100-continue round trip for larger bodies
    for (const auto& Header : Headers) {
        // "name;" is libcurl's way to send a header with an empty value.
        if (Header.second.isEmpty())
            AddLine(Header.first.toUtf8() + ';');
        else
            AddLine(Header.first.toUtf8() + ": " + Header.second.toUtf8());
    }
    return List;
}

void SetMethodAndBody(CURL* H, TRESTRequestMethod Method, const QByteArray* Body)
{
    if (Method == TRESTRequestMethod::rmPOST || Body) {
        const char* Data = Body ? Body->constData() : "";
        const long Size = Body ? static_cast<long>(Body->size()) : 0L;
        curl_easy_setopt(H, CURLOPT_POST, 1L);
        curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE, Size);
        curl_easy_setopt(H, CURLOPT_POSTFIELDS, Data);
        if (Method == TRESTRequestMethod::rmGET)
            curl_easy_setopt(H, CURLOPT_CUSTOMREQUEST, "GET");
    } else {
        curl_easy_setopt(H, CURLOPT_HTTPGET, 1L);
    }
}

// A transfer that ended without a whole reply.
[[noreturn]] void RaiseFailure(CURLcode Code, const char* ErrorBuffer, const QString& Url, bool TooLarge, qsizetype MaxReplyBytes,
                               const ProgressState& Moving)
{
    const QString Reason = QString::fromUtf8(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(Code));
    if (TooLarge || Code == CURLE_FILESIZE_EXCEEDED)
        throw ERESTReplyTooLargeException(
            QStringLiteral("The reply from %1 is larger than %2 bytes and was not read.").arg(Url).arg(MaxReplyBytes));
    if (Moving.Aborted)
        throw ERESTException(QStringLiteral("The call to %1 was broken off by the caller.").arg(Url));
    if (Moving.Stalled)
        throw ERESTTimeoutException(
            QStringLiteral("No reply from %1 within the time limit: nothing came for %2 ms").arg(Url).arg(Moving.StallMs));
    if (Code == CURLE_OPERATION_TIMEDOUT)
        throw ERESTTimeoutException(QStringLiteral("No reply from %1 within the time limit: %2").arg(Url, Reason));
    RaiseTransferError(Code, QStringLiteral("Error sending data to %1: %2").arg(Url, Reason));
}

}  // namespace

TRESTClient::TReply TRESTClient::Execute(TRESTRequestMethod Method, const QString& Resource,
                                         const QVector<QPair<QString, QString>>& Headers,
                                         const QByteArray* Body)
{
    // A pooled worker may run its cycles on different threads one after
    // another; two threads at once would corrupt the handle.
    if (FImpl->Busy.exchange(true))
        throw ERESTException(QStringLiteral("The HTTP client is already in use by another thread; every thread needs a client of its own."));
    struct TRelease {
        std::atomic<bool>& Flag;
        ~TRelease() { Flag = false; }
    } Release{FImpl->Busy};
    if (!FImpl->Handle) {
        FImpl->Handle = curl_easy_init();
        if (!FImpl->Handle)
            throw ERESTException(QStringLiteral("The HTTP client could not be created."));
    }
    CURL* H = FImpl->Handle;
    curl_easy_reset(H);  // keeps the open connections

    const QString Url = FullURL(Resource);
    const QByteArray UrlBytes = Url.toUtf8();
    // The access token travels in the headers: never in clear, never to a
    // local file or another protocol libcurl happens to know.
    if (!Url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw ERESTAddressException(QStringLiteral("Only HTTPS addresses are allowed: %1").arg(Url));
    CheckHeaders(*this, Headers);
    char ErrorBuffer[CURL_ERROR_SIZE] = {0};
    BodyState ReplyBody;
    ReplyBody.Limit = MaxReplyBytes;
    HeaderState ReplyHeaders;
    ProgressState Moving;
    Moving.Abort = &Abort;
    Moving.StallMs = ReadTimeout;
    Moving.LastMoved = std::chrono::steady_clock::now();
    SetTransferOptions(H, *this, UrlBytes, ErrorBuffer, &ReplyBody, &ReplyHeaders, &Moving);
    SetTrust(H);
    QVector<QByteArray> Lines;
    curl_slist* List = HeaderList(*this, Headers, Lines);
    curl_easy_setopt(H, CURLOPT_HTTPHEADER, List);
    SetMethodAndBody(H, Method, Body);

    const CURLcode Code = curl_easy_perform(H);
    curl_slist_free_all(List);
    if (Code != CURLE_OK)
        RaiseFailure(Code, ErrorBuffer, Url, ReplyBody.TooLarge, MaxReplyBytes, Moving);

    TReply Reply;
    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    Reply.StatusCode = static_cast<int>(Status);
    Reply.StatusText = ReplyHeaders.StatusText;
    Reply.ContentType = ReplyHeaders.ContentType;
    Reply.RawBytes = std::move(ReplyBody.Bytes);
    if (RaiseExceptionOn500 && Reply.StatusCode >= 500)
        throw ERESTException(QStringLiteral("%1 - %2").arg(Reply.StatusCode).arg(Reply.StatusText));
    return Reply;
}

void TRESTResponse::Clear()
{
    FStatusCode = 0;
    FStatusText.clear();
    FContentType.clear();
    FRawBytes.clear();
}

void TRESTRequest::Execute()
{
    if (!Client)
        throw ERESTException(QStringLiteral("The request has no client."));
    if (Response)
        Response->Clear();
    TRESTClient::TReply Reply = Client->Execute(Method, Resource, FHeaders, FHasBody ? &FBody : nullptr);
    if (Response) {
        Response->FStatusCode = Reply.StatusCode;
        Response->FStatusText = Reply.StatusText;
        Response->FContentType = Reply.ContentType;
        Response->FRawBytes = std::move(Reply.RawBytes);
    }
}
