/*
 * Splits a script's text into statements and runs them one at a time on a connection. SplitScript
 * walks the text once. It skips blanks and comments between statements, follows SET TERM changes
 * of the terminator, and ends each statement at the terminator only outside quoted literals and
 * comments. It also keeps the line each statement starts on. ExecuteScript handles COMMIT,
 * ROLLBACK and SET AUTODDL itself, skips client settings and refuses a few commands; the rest are
 * prepared and executed on one TFbCommand. Any failure comes back as EFbScriptError, carrying the
 * statement's line and text. ExecuteFile reads a UTF-8 file and hands its contents to
 * ExecuteScript.
 */
#include "platform/database/FbScript.h"
#include "platform/database/WriteGate.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// True when word stands at `at`, matched without regard to case, and is not the head of a longer
// identifier: "SET TERM" matches "SET", but "SETTING" does not.
bool StartsWithWord(const QString& s, int at, const QString& word)
{
    if (at + word.size() > s.size())
        return false;
    if (QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const int end = at + int(word.size());
    // The word may end the text; otherwise the next character must not be a letter, digit or
    // underscore.
    return end >= s.size() || !(s[end].isLetterOrNumber() || s[end] == QLatin1Char('_'));
}

// Where a blank or a comment that starts at i ends; i when none starts there.
int BlankOrCommentEnd(const QString& S, int i)
{
    const int n = int(S.size());
    if (S[i].isSpace())
        return i + 1;
    // A "--" comment ends at its newline rather than past it, so the newline is consumed as a
    // blank on the next call and the caller's line count still sees it.
    if (S[i] == QLatin1Char('-') && i + 1 < n && S[i + 1] == QLatin1Char('-')) {
        int j = S.indexOf(QLatin1Char('\n'), i);
        return j < 0 ? n : j;
    }
    if (S[i] == QLatin1Char('/') && i + 1 < n && S[i + 1] == QLatin1Char('*')) {
        int j = S.indexOf(QStringLiteral("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return i;
}

// SET TERM <new> <old> at i: the new terminator into Term and true, with End
// where the command ends.
bool SetTerm(const QString& S, int i, QString& Term, int& End)
{
    const int n = int(S.size());
    if (!StartsWithWord(S, i, QStringLiteral("SET")))
        return false;
    int j = i + 3;
    while (j < n && S[j].isSpace())
        ++j;
    if (!StartsWithWord(S, j, QStringLiteral("TERM")))
        return false;
    // j now points past "TERM"; the new terminator is the run of non-blank characters that
    // follows.
    j += 4;
    while (j < n && S[j].isSpace())
        ++j;
    int k = j;
    while (k < n && !S[k].isSpace())
        ++k;
    QString newTerm = S.mid(j, k - j);
    const QString oldTerm = Term;
    // The command itself ends with the terminator in force before it; with none left in the text,
    // End becomes the text's end.
    int end = S.indexOf(oldTerm, k);
    if (newTerm.size() > oldTerm.size() && newTerm.endsWith(oldTerm)) {
        // "SET TERM ^;" written without a blank.
        newTerm.chop(oldTerm.size());
        // With Term ";", "SET TERM ^;" reads newTerm as "^;", which is chopped to "^", and end
        // points at the ";" just before k, so End is k.
        end = k - int(oldTerm.size());
    }
    Term = newTerm;
    End = end < 0 ? n : end + int(oldTerm.size());
    return true;
}

// A statement from i: up to the terminator outside literals and comments.
int StatementEnd(const QString& S, int i, const QString& Term)
{
    const int n = int(S.size());
    int j = i;
    while (j < n) {
        const QChar c = S[j];
        // Inside a literal, a doubled quote ('it''s') stands for one quote and does not close it,
        // so a terminator inside a literal never ends the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int k = j + 1;
            while (k < n) {
                if (S[k] == c) {
                    if (k + 1 < n && S[k + 1] == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            j = k + 1;
            continue;
        }
        if (c == QLatin1Char('-') && j + 1 < n && S[j + 1] == QLatin1Char('-')) {
            int k = S.indexOf(QLatin1Char('\n'), j);
            j = k < 0 ? n : k;
            continue;
        }
        if (c == QLatin1Char('/') && j + 1 < n && S[j + 1] == QLatin1Char('*')) {
            int k = S.indexOf(QStringLiteral("*/"), j + 2);
            j = k < 0 ? n : k + 2;
            continue;
        }
        // The terminator may be longer than one character, e.g. "^^" after SET TERM, so it is
        // compared over its full length.
        if (QStringView(S).mid(j, Term.size()) == Term)
            break;
        ++j;
    }
    return j;
}

}  // namespace

std::vector<TScriptStatement> SplitScript(const QString& S)
{
    std::vector<TScriptStatement> out;
    QString term = QStringLiteral(";");
    const int n = int(S.size());
    int i = 0;
    int line = 1;
    // Moves i forward and counts every newline passed, so line always gives the line that i is on.
    // Each step of the loop goes through it.
    auto advance = [&](int to) {
        for (; i < to && i < n; ++i)
            if (S[i] == QLatin1Char('\n'))
                ++line;
    };
    while (i < n) {
        // Skip blanks and comments between statements.
        if (const int skipped = BlankOrCommentEnd(S, i); skipped != i) {
            advance(skipped);
            continue;
        }
        // Taken after blanks and comments are skipped, so it is the line of the statement's first
        // character.
        const int startLine = line;
        if (int end = 0; SetTerm(S, i, term, end)) {
            advance(end);
            continue;
        }
        const int j = StatementEnd(S, i, term);
        const QString text = S.mid(i, j - i).trimmed();
        // Empty statements, such as a stray ";;", are dropped.
        if (!text.isEmpty())
            out.push_back(TScriptStatement{text, startLine});
        advance(j);
        // Steps over the terminator; min keeps i in the text when the last statement has no
        // terminator.
        advance(std::min(n, j + int(term.size())));
    }
    return out;
}

namespace {

bool IsIsqlSetting(const QString& t)
{
    // Anchored at the start, with \b after the name, so "SET NAMES UTF8" matches but a name merely
    // starting with one of these words does not. Matching statements are skipped by ExecuteScript.
    static const QRegularExpression re(
        QStringLiteral("^SET\\s+(NAMES|SQL\\s+DIALECT|ECHO|BAIL|LIST|STATS|COUNT|HEADING|WARNINGS|PLAN|PLANONLY|"
                       "TIME|BLOBDISPLAY|BLOB|ROWCOUNT|WIDTH|SQLDA_DISPLAY|WNG)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(t).hasMatch();
}

}  // namespace

void TFbScript::ExecuteScript(const QString& Script)
{
    if (!Connection || !Connection->Connected())
        RaiseNotConnected();
    // An explicit Transaction takes precedence; otherwise the connection's default transaction is
    // used.
    TFbTransaction* t = Transaction ? Transaction : Connection->DefaultTransaction();
    const std::vector<TScriptStatement> statements = SplitScript(Script);
    // Statements come trimmed and without their terminator, so these anchored patterns match whole
    // statements only; "COMMIT RETAIN" is not caught here and goes to the server.
    static const QRegularExpression commitRe(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollbackRe(QStringLiteral("^ROLLBACK(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression autoddlRe(QStringLiteral("^SET\\s+AUTODDL(\\s+(ON|OFF))?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refusedRe(QStringLiteral("^(CREATE\\s+DATABASE|CONNECT|INPUT|OUTPUT|QUIT|EXIT)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    TFbCommand cmd(Connection, t);
    for (size_t idx = 0; idx < statements.size(); ++idx) {
        const TScriptStatement& st = statements[idx];
        // Called for every statement, including those handled or skipped here, with its index in
        // the split list.
        if (OnStatement)
            OnStatement(int(idx), st);
        try {
            if (commitRe.match(st.Text).hasMatch()) {
                // COMMIT or ROLLBACK with no active transaction does nothing.
                if (t->Active())
                    t->Commit();
                continue;
            }
            if (rollbackRe.match(st.Text).hasMatch()) {
                if (t->Active())
                    t->Rollback();
                continue;
            }
            auto m = autoddlRe.match(st.Text);
            if (m.hasMatch()) {
                // A bare "SET AUTODDL" leaves group 2 empty and counts as ON.
                AutoCommitDDL = m.captured(2).isEmpty() || m.captured(2).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
                continue;
            }
            if (IsIsqlSetting(st.Text))
                continue;
            if (refusedRe.match(st.Text).hasMatch())
                throw EDatabaseError(QStringLiteral("Statement not allowed in a script run by the program"));
            PassWriteGate(Connection);
            // Restarts the transaction if an earlier COMMIT, ROLLBACK or DDL commit ended it.
            t->EnsureActive();
            cmd.SetTransaction(t);
            cmd.Prepare(st.Text, false);
            cmd.Execute(TParams(), nullptr);
            // Read before Unprepare, which would drop the prepared statement it is taken from.
            const bool ddl = cmd.IsDDL();
            cmd.Unprepare();
            if (ddl && AutoCommitDDL)
                t->Commit();
        } catch (const Exception& e) {
            // The command is unprepared so it holds no prepared statement after the throw. The
            // first failing statement ends the run, later ones are not executed, and the
            // transaction is not touched here.
            cmd.Unprepare();
            // The statement's own error, as the operator's box and its cause
            // mapping read it; where it stood is in Line().
            throw EFbScriptError(e.Message(), st.Line, st.Text);
        }
    }
}

void TFbScript::ExecuteFile(const QString& Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFbScriptError(QStringLiteral("Cannot read script file \"%1\"").arg(Path), 0, QString());
    ExecuteScript(QString::fromUtf8(f.readAll()));
}
