#pragma once
// What the day log says of a web call that got no reply: the cause in
// Finnish first (no connection, no answer in time, a certificate that does
// not verify, a connection broken off, an address that is no HTTPS
// address), then the transport's own text for whoever mends it.

#include <QString>
#include <exception>
#include <functional>

// The Finnish cause and the transport's text for a failure of the HTTP
// client; for any other failure, Otherwise applied to its text (the data
// module's mapping of database failures).
QString WebFailureText(const std::exception& E, const std::function<QString(const QString&)>& Otherwise);
