#pragma once
// The cause of a failure in the operator's words, beside the text that
// reports it. A box may show a text the program's own routines give (an
// engine's message, a stored procedure's error code, a library's English
// line); the operator reads, after an empty line, what went wrong and what
// to do in Finnish. The data module tells the causes of database failures;
// files the program writes are looked at here.

#include <QString>
#include <functional>

// The cause named by a failure's text, or empty (set by the data module).
void SetFailureCauseHook(std::function<QString(const QString& Text)> Hook);

// Text with the cause of the failure it reports beside it, when one is
// known and not in the text already.
QString WithFailureCause(const QString& Text);

// Why a file could not be written, in the operator's words: a folder or file
// that may not be written, a full disk; empty when none of them is so.
QString FileWriteCause(const QString& FileName);
