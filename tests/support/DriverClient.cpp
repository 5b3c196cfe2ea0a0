/*
 * Speaks a line protocol over a local socket. A command is its words, percent-encoded and joined
 * by single spaces, ended by a newline. A reply is one line whose first word is "ok" on success,
 * optionally followed by a space and encoded text. Send keeps unread bytes in a buffer across
 * calls, so bytes that arrive after one reply line stay there for the next Send. PlaceOnScreen and
 * WindowTitle parse the payloads of the place and windows replies.
 */
#include "tests/support/DriverClient.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <QThread>
#include <QUrl>

namespace {

QByteArray EncodeWord(const QString& Word)
{
    // The second argument lists characters left unencoded. Space, newline and % are not among
    // them, so they are always encoded and can never break the framing of words or lines.
    return QUrl::toPercentEncoding(Word, QByteArray("!$&'()*+,;=:@/[]{}<>\"\\|^`~#?.-_"));
}

}  // namespace

bool TDriverClient::Connect(const QString& Path, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < TimeoutMs) {
        // Each attempt waits up to 500 ms, then aborts and pauses 50 ms; the last attempt can run
        // past TimeoutMs by up to that much.
        FSocket.connectToServer(Path);
        if (FSocket.waitForConnected(500))
            return true;
        FSocket.abort();
        QThread::msleep(50);  // the program is not listening yet
    }
    FLastError = QStringLiteral("cannot connect to ") + Path;
    return false;
}

TDriverReply TDriverClient::Send(const QStringList& Words, int ExtraMs)
{
    QByteArray line;
    for (const QString& w : Words)
        line += (line.isEmpty() ? QByteArray() : QByteArray(" ")) + EncodeWord(w);
    TDriverReply reply;
    FSocket.write(line + '\n');
    FSocket.waitForBytesWritten(5000);
    // SORVEX_DRIVER_SLACK_MS lengthens every wait, for a program run under
    // an instruction counter that slows it fifty times.
    const int slack = qEnvironmentVariableIntValue("SORVEX_DRIVER_SLACK_MS");
    QElapsedTimer clock;
    clock.start();
    // Reading stops at the first complete line, at the bound of ExtraMs + 15000 + slack
    // milliseconds, or when the socket disconnects.
    while (!FBuffer.contains('\n') && clock.elapsed() < ExtraMs + 15000 + slack && FSocket.state() == QLocalSocket::ConnectedState) {
        FSocket.waitForReadyRead(100);
        FBuffer += FSocket.readAll();
    }
    const int nl = FBuffer.indexOf('\n');
    // Without a whole line, any partial bytes stay in the buffer.
    if (nl < 0) {
        reply.Text = QStringLiteral("no reply to ") + Words.join(QLatin1Char(' '));
        FLastError = reply.Text;
        return reply;
    }
    const QByteArray answer = FBuffer.left(nl);
    // Only the consumed line and its newline are removed; anything after them is kept for the next
    // reply.
    FBuffer.remove(0, nl + 1);
    const int space = answer.indexOf(' ');
    // For example, "ok 10%2020" gives Ok true and Text "10 20"; a reply with no space gives an
    // empty Text.
    reply.Ok = answer.left(space < 0 ? answer.size() : space) == "ok";
    reply.Text = space < 0 ? QString() : QUrl::fromPercentEncoding(answer.mid(space + 1));
    if (!reply.Ok)
        FLastError = Words.join(QLatin1Char(' ')) + QStringLiteral(": ") + reply.Text;
    return reply;
}

bool TDriverClient::PlaceOnScreen(const QString& Name, const QString& Tab, QRect& Place)
{
    const TDriverReply reply = this->Place(Name, Tab);
    if (!reply)
        return false;
    const QStringList n = reply.Text.split(QLatin1Char(' '));
    // The reply must have exactly four space-separated words, read as x, y, width and height; a
    // word that is not a number reads as 0.
    if (n.size() != 4) {
        FLastError = QStringLiteral("no place in ") + reply.Text;
        return false;
    }
    Place = QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    return true;
}

QString TDriverClient::WindowTitle(const QString& Form)
{
    // Each line is the form name, a tab, then the title; section(…, 1) keeps everything after the
    // first tab.
    for (const QString& line : Windows().Lines())
        if (line.startsWith(Form + QLatin1Char('\t')))
            return line.section(QLatin1Char('\t'), 1);
    return QString();
}
