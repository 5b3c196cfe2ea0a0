/*
 * Turns an exception into day-log text. A failure of the HTTP client gets a cause picked by its
 * exception class, then a detail separator and its own message; anything else goes through
 * Otherwise, or stays its bare message when Otherwise is empty.
 */
#include "sync/WebFailureText.h"

#include "platform/http/RESTClient.h"
#include "resources/SafeguardTexts.h"

namespace {

const QString& CauseOf(const ERESTException& E)
{
    // Tested in this order; a class that matches none of them gets the general cause.
    if (dynamic_cast<const ERESTConnectException*>(&E))
        return txt::WebCauseUnreachable;
    if (dynamic_cast<const ERESTTimeoutException*>(&E))
        return txt::WebCauseTimeout;
    if (dynamic_cast<const ERESTCertificateException*>(&E))
        return txt::WebCauseCertificate;
    if (dynamic_cast<const ERESTBrokenException*>(&E))
        return txt::WebCauseBroken;
    if (dynamic_cast<const ERESTReplyTooLargeException*>(&E))
        return txt::WebCauseTooLarge;
    if (dynamic_cast<const ERESTAddressException*>(&E))
        return txt::WebCauseAddress;
    return txt::WebCauseOther;
}

}  // namespace

QString WebFailureText(const std::exception& E, const std::function<QString(const QString&)>& Otherwise)
{
    const QString raw = QString::fromUtf8(E.what());
    if (const auto* web = dynamic_cast<const ERESTException*>(&E))
        return CauseOf(*web) + txt::WebCauseDetail + raw;
    return Otherwise ? Otherwise(raw) : raw;
}
