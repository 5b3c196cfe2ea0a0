#pragma once
// do_message: the one routine through which the program reports anything.
// Every call is numbered and written as one line to the day log
// ("yyyymmdd_loki.csv" in the program folder); on request the text is shown in
// a modal box; all but debugging notes go to the settings dialog's message list.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// Kinds.
constexpr int MSG_INFORMATION = 0;
constexpr int MSG_WARNING = 1;
constexpr int MSG_ERROR = 2;
constexpr int MSG_REST = 3;
constexpr int MSG_DEBUG = 9;

// Never raises. Called from another thread, it hands the call to the main thread.
void do_message(bool in_isError, const QString& in_message, int in_message_type);

// The running number of this run's calls.
extern int iMessageCounter;

// Sends the component library's notes (LibraryLog) to the day log, as
// warnings not shown to the operator: the library showed its own box already.
void ConnectLibraryLog();

QString MessageKindText(int in_message_type);
QString DayLogFileName(const QDate& Day);

// The settings dialog's "Ilmoitukset" list, which keeps every line of the
// run. Until a sink is set the lines are kept here, and a new sink receives
// the kept lines first.
using TMessageListSink = std::function<void(const QString& Line)>;
void SetMessageListSink(TMessageListSink Sink);
QStringList PendingMessageListLines();
