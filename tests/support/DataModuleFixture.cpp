/*
 * Sets up a main form and a data module for the test database, then gives tests helpers that run
 * SQL scripts, read a single value and read today's log file. The constructor fills the main
 * form's connection fields before the data module is made, and the destructor releases both in
 * reverse order and clears the global pointers to them. Exec and Value each run on a fresh
 * transaction over the module's connection, so Connect must have succeeded first. LogLines and
 * Messages read the day's log file again on every call.
 */
#include "tests/support/DataModuleFixture.h"

#include "core/vrkDoMessage.h"
#include "data/vrkEntities.h"
#include "platform/database/FbScript.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

DataModuleFixture::DataModuleFixture()
{
    // The main form comes first so that its database path, user, empty password and language are
    // already set when the data module is made.
    Main = std::make_unique<TformMain>(nullptr);
    formMain = Main.get();
    formMain->s_db_name = Db.Path();
    formMain->s_db_user_name = QStringLiteral("SYSDBA");
    formMain->s_db_password.clear();
    formMain->vcUILanguageCode = QStringLiteral("FI");
    Module = std::make_unique<TDataModule1>(nullptr);
    DataModule1 = Module.get();
    CreateEntityGlobals();
}

DataModuleFixture::~DataModuleFixture()
{
    // Released in reverse order of making: the module before the main form, each global pointer
    // cleared once its object is gone.
    Module.reset();
    DataModule1 = nullptr;
    Main.reset();
    formMain = nullptr;
}

bool DataModuleFixture::Connect()
{
    return Module->Connect();
}

void DataModuleFixture::Exec(const QString& Script, bool Raw)
{
    TFbTransaction t;
    t.SetConnection(Module->convrkEventFD);
    TFbScript s;
    s.Connection = Module->convrkEventFD;
    s.Transaction = &t;
    t.StartTransaction();
    // With Raw, the context variable VRK_NO_QUEUE is set to '1' in USER_TRANSACTION scope, so it
    // holds only for this transaction and ends with it.
    if (Raw)
        s.ExecuteScript(QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'VRK_NO_QUEUE', '1') from rdb$database;"));
    s.ExecuteScript(Script);
    // Commits only while the transaction is still active, since the script itself may already have
    // ended it.
    if (t.Active())
        t.Commit();
}

QVariant DataModuleFixture::Value(const QString& Sql)
{
    TFbTransaction t;
    t.SetConnection(Module->convrkEventFD);
    TFbQuery q;
    q.SetConnection(Module->convrkEventFD);
    q.SetTransaction(&t);
    q.SQL().Add(Sql);
    q.Open();
    // An empty result gives a null QVariant; otherwise the first column of the first row, with any
    // further rows ignored.
    QVariant v = q.IsEmpty() ? QVariant() : q.Fields()[0]->AsVariant();
    q.Close();
    t.Commit();
    return v;
}

QStringList DataModuleFixture::LogLines() const
{
    QFile file(DayLogFileName(QDate::currentDate()));
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // Records are split on CRLF and blank lines dropped; a log file that is missing or cannot be
    // opened gives an empty list.
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines;
}

QStringList DataModuleFixture::Messages(const QString& Kind) const
{
    QFile file(DayLogFileName(QDate::currentDate()));
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // A record starts with its number, time, kind and box mark; a text of
    // several lines goes on over further lines until the next record.
    static const QRegularExpression start(
        QStringLiteral("(?:^|\r\n)\\d+;\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d,\\d{3};([^;\r\n]*);X?;"));
    QStringList r;
    // Each header match is paired with the next one: a message runs from the end of its header to
    // the start of the next header, or to the end of the file for the last record. For example,
    // "...;Kind;;first\r\nsecond\r\n" followed by the next header yields "first\r\nsecond".
    QRegularExpressionMatchIterator it = start.globalMatch(text);
    QRegularExpressionMatch m = it.hasNext() ? it.next() : QRegularExpressionMatch();
    while (m.hasMatch()) {
        const QRegularExpressionMatch next = it.hasNext() ? it.next() : QRegularExpressionMatch();
        const qsizetype end = next.hasMatch() ? next.capturedStart() : text.size();
        QString message = text.mid(m.capturedEnd(), end - m.capturedEnd());
        // Only the CRLF that precedes the next header is dropped; line breaks inside a message of
        // several lines are kept.
        if (message.endsWith(QStringLiteral("\r\n")))
            message.chop(2);
        // The kind field is compared exactly, so the case and any spaces in it must match.
        if (m.captured(1) == Kind)
            r << message;
        m = next;
    }
    return r;
}
