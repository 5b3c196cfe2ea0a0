#include "core/vrkDoMessage.h"

#include "components/base/rLibraryLog.h"
#include "core/vrkCommon.h"
#include "core/vrkFailureCause.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

int iMessageCounter = 0;

namespace {

TMessageListSink& Sink()
{
    static TMessageListSink sink;
    return sink;
}

QStringList& Pending()
{
    static QStringList lines;
    return lines;
}

}  // namespace

namespace {

void AddToMessageList(const QString& Line)
{
    try {
        if (Sink())
            Sink()(Line);
        else
            Pending() << Line;
    } catch (...) {
        // the list is a convenience; the log line matters more
    }
}

// A day log that cannot be written loses every later line too, and the
// settings dialog's list is no place the user looks: say it once per log
// file in a box and on stderr.
void ReportUnwritableDayLog(const QString& FileName, const QString& Error)
{
    static QString reported;
    if (reported == FileName)
        return;
    reported = FileName;
    const QString text = txt::DayLogUnwritable.arg(FileName, Error);
    std::fprintf(stderr, "sorvex: %s\n", qPrintable(text));
    try {
        MessageBox(text, Application ? Application->Title : txt::MainCaption, MB_OK | MB_ICONWARNING);
    } catch (...) {
    }
}

// Appends one line; the file is closed again whatever happened.
bool AppendLine(const QString& FileName, const QString& Line, QString& Error)
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Error = f.errorString();
        return false;
    }
    const QByteArray bytes = Line.toUtf8();
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    if (!ok)
        Error = f.errorString();
    f.close();
    return ok;
}

}  // namespace

QString MessageKindText(int in_message_type)
{
    switch (in_message_type) {
    case MSG_INFORMATION:
        return txt::KindInformation;
    case MSG_WARNING:
        return txt::KindWarning;
    case MSG_ERROR:
        return txt::KindError;
    case MSG_REST:
        return txt::KindRest;
    case MSG_DEBUG:
        return txt::KindDebug;
    default:
        return txt::KindUnknown + IntToStr(in_message_type);
    }
}

QString DayLogFileName(const QDate& Day)
{
    return GetExePath() + Day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_loki.csv");
}

void SetMessageListSink(TMessageListSink NewSink)
{
    Sink() = std::move(NewSink);
    if (Sink()) {
        const QStringList kept = Pending();
        Pending().clear();
        for (const QString& l : kept)
            AddToMessageList(l);
    }
}

QStringList PendingMessageListLines()
{
    return Pending();
}

namespace {

// Writes the line, once more after half a second when the first attempt
// fails; the list hears of each failure.
void WriteDayLogLine(const QString& FileName, const QString& Line, const QString& Stamp)
{
    QString error;
    if (AppendLine(FileName, Line + QStringLiteral("\r\n"), error))
        return;
    AddToMessageList(Stamp + txt::LogTryAgain + Line + QStringLiteral(") ") + error);
    Sleep(500);
    if (AppendLine(FileName, Line + QStringLiteral("\r\n"), error))
        return;
    AddToMessageList(Stamp + txt::LogFileException + Line + QStringLiteral(") ") + error);
    ReportUnwritableDayLog(FileName, error);
}

}  // namespace

void do_message(bool in_isError, const QString& in_text, int in_message_type)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [=] { do_message(in_isError, in_text, in_message_type); }, Qt::QueuedConnection);
        return;
    }
    try {
        // A failure's box names its cause in the operator's words after the
        // text the caller gives, and the day log keeps what the box said.
        const QString in_message =
            in_isError && in_message_type != MSG_INFORMATION ? WithFailureCause(in_text) : in_text;
        const TDateTime now = Now();
        const QString fileName = DayLogFileName(DateTimeToQDate(now));
        const QString kindText = MessageKindText(in_message_type);
        ++iMessageCounter;
        const QString stamp = QLatin1Char('[') + DateToStr(now) + QLatin1Char(' ') + TimeToStr(now) + QStringLiteral("] ");
        const QString line = IntToStr(iMessageCounter) + QLatin1Char(';') +
                             FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss,zzz"), now) + QLatin1Char(';') +
                             kindText + QLatin1Char(';') + (in_isError ? QStringLiteral("X") : QString()) +
                             QLatin1Char(';') + in_message;
        // The line goes to the log before the box opens: a box may stay open
        // for hours at an unattended desk, and a program that ends under it
        // (the desktop session closed, the machine shut down, a kill) would
        // otherwise take the message with it.
        if (in_message_type != MSG_DEBUG)
            AddToMessageList(stamp + in_message);
        WriteDayLogLine(fileName, line, stamp);
        if (in_isError) {
            try {
                MessageBox(in_message, Application ? Application->Title : txt::MainCaption,
                           MB_OK | (in_message_type == MSG_INFORMATION ? MB_ICONINFORMATION : MB_ICONERROR));
            } catch (...) {
            }
        }
    } catch (...) {
        // the message routine never raises to its caller
    }
}

void ConnectLibraryLog()
{
    SetLibraryLogHook([](const QString& Text) { do_message(false, Text, MSG_WARNING); });
}
