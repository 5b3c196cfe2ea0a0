/*
 * Implements the tag-language text helpers: quote-aware bracket and list splitting, pattern
 * searches for tags, number and mask formatting, range-limited seek-and-replace and the template
 * errors. Every error goes through RaiseRepErrText, which builds a TReportException from the
 * kind's library text filled by FillText. GetListPart uses SepBracket for "str_" items and
 * GetFirstSep for plain ones, so both follow the same quote and bracket rules. SeekAndReplace
 * leaves each replacement to a caller's callback and keeps its range end in step with the edits.
 */
#include "components/output/rRepText.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rtool.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "resources/ReportTexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QLocale>

#include <algorithm>

namespace {

// A value outside the enumeration falls back to the tag error's text.
const QString& KindText(TRepErrKind Kind)
{
    switch (Kind) {
    case reBracket: return reptxt::ErrBracket;
    case reCalcField: return reptxt::ErrCalcField;
    case reDataset: return reptxt::ErrDataset;
    case reNotFound: return reptxt::ErrNotFound;
    case reCalcFunction: return reptxt::ErrCalcFunction;
    case reTag: return reptxt::ErrTag;
    case rePrinter: return reptxt::ErrPrinter;
    case reTableOneRow: return reptxt::ErrTableOneRow;
    }
    return reptxt::ErrTag;
}

} // namespace

QString FillText(const QString& Template, const QString& Value)
{
    QString s = Template;
    // "%d" is tried only when there is no "%s", and only one placeholder is filled: "Field %s"
    // with "A.X" gives "Field A.X".
    int p = s.indexOf(QLatin1String("%s"));
    if (p < 0)
        p = s.indexOf(QLatin1String("%d"));
    if (p >= 0)
        s.replace(p, 2, Value);
    return s;
}

void RaiseRepErr(TRepErrKind Kind, const QString& Text)
{
    // A tag text "a\^b" is reported as "a^b".
    QString t = Text;
    t.remove(QLatin1Char('\\'));
    RaiseRepErrText(Kind, t);
}

void RaiseRepErrText(TRepErrKind Kind, const QString& Text)
{
    throw TReportException(reptxt::BadFormat + QLatin1Char('\n') + FillText(KindText(Kind), Text));
}

TBracketParts SepBracket(const QString& Text, const std::function<QString(const QString&)>& ErrorText)
{
    // Both raising calls never return, so RaiseRepErr runs only when no ErrorText is given.
    const auto fail = [&] {
        if (ErrorText)
            RaiseRepErrText(reBracket, ErrorText(Text));
        RaiseRepErr(reBracket, Text);
    };
    int depth = 0;
    bool quoted = false;
    int open = -1, close = -1;
    // A double quote toggles quoting, and brackets inside quotes don't count; open is the first
    // '(' and close the ')' that first brings depth back to zero, so "f(a(b))x" splits into "f",
    // "a(b)" and "x".
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('(')) {
            if (open < 0)
                open = i;
            ++depth;
        } else if (!quoted && c == QLatin1Char(')')) {
            // A ')' with no '(' before it to match fails at once, even if later brackets would
            // balance the count.
            if (--depth < 0)
                fail();
            if (depth == 0 && close < 0 && open >= 0)
                close = i;
        }
    }
    if (depth != 0 || quoted)
        fail();
    // Text with no bracket is all Head, with Inside and Tail empty.
    if (open < 0)
        return {Text, QString(), QString()};
    return {Text.left(open), Text.mid(open + 1, close - open - 1), Text.mid(close + 1)};
}

int FindIfStartTag(const QString& Text, int From, const QString& Open, int* Len)
{
    // A match not followed by blanks and '(' is skipped one character on: with Open "iif",
    // "iiftext(" has 't' after the name and is passed over.
    for (int at = From;;) {
        const int p = Text.indexOf(Open, at, Qt::CaseInsensitive);
        if (p < 0)
            return -1;
        int j = p + int(Open.size());
        while (j < Text.size() && Text[j] == QLatin1Char(' '))
            ++j;
        if (j < Text.size() && Text[j] == QLatin1Char('(')) {
            if (Len)
                *Len = j + 1 - p;
            return p;
        }
        at = p + 1;
    }
}

int GetFirstSep(QChar Sep, const QString& Text)
{
    int round = 0, square = 0;
    bool quoted = false;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        // The quote is toggled before the check, so the quote characters themselves are skipped
        // along with what they enclose.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (quoted)
            continue;
        // Sep counts only outside both bracket kinds: ';' in "f(a;b);c" gives 7, the second ';'.
        if (c == Sep && round == 0 && square == 0)
            return i + 1;
        if (c == QLatin1Char('('))
            ++round;
        else if (c == QLatin1Char(')'))
            --round;
        else if (c == QLatin1Char('['))
            ++square;
        else if (c == QLatin1Char(']'))
            --square;
    }
    return 0;
}

QString GetListPart(QString& List, QChar Sep)
{
    List = List.trimmed();
    QString item;
    QString rest;
    // A "str_" item runs to the end of its first bracket pair, so separators inside its arguments
    // don't split it.
    if (List.startsWith(QLatin1String("str_"), Qt::CaseInsensitive)) {
        const TBracketParts p = SepBracket(List);
        item = p.Head + QLatin1Char('(') + p.Inside + QLatin1Char(')');
        rest = p.Tail.trimmed();
    } else if (List.startsWith(QLatin1Char('"'))) {
        // A doubled quote becomes one quote: "\"a\"\"b\";c" gives the item "\"a\"b\"" and leaves
        // "c" in List.
        int i = 1;
        QString inner;
        bool closed = false;
        while (i < List.size()) {
            if (List[i] == QLatin1Char('"')) {
                if (i + 1 < List.size() && List[i + 1] == QLatin1Char('"')) {
                    inner += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                closed = true;
                break;
            }
            inner += List[i++];
        }
        // A quoted item with no closing quote throws with the whole remaining list.
        if (!closed)
            throw Exception(List);
        item = QLatin1Char('"') + inner + QLatin1Char('"');
        rest = List.mid(i + 1).trimmed();
    } else {
        const int p = GetFirstSep(Sep, List);
        // With no separator left, the rest is the last item and List ends up empty.
        if (p == 0) {
            item = List.trimmed();
            rest.clear();
        } else {
            item = List.left(p - 1).trimmed();
            rest = List.mid(p - 1);
        }
    }
    // Whatever follows an item must start with Sep: "\"a\" x;b" leaves "x;b" and throws with it.
    if (!rest.isEmpty()) {
        if (rest[0] != Sep)
            throw Exception(rest);
        rest = rest.mid(1).trimmed();
    }
    List = rest;
    return item;
}

QString FindTagStr(const QString& Pattern, QString& Text, int Start, int& Pos, bool Delete, int* MatchLength)
{
    Pos = -1;
    // The pattern splits at its first 'X': "<<X>>" gives before "<<" and after ">>"; a pattern
    // without X is all before and returns empty text.
    const int x = Pattern.indexOf(QLatin1Char('X'));
    const QString before = x < 0 ? Pattern : Pattern.left(x);
    const QString after = x < 0 ? QString() : Pattern.mid(x + 1);
    const int b = Text.indexOf(before, std::max(0, Start), Qt::CaseInsensitive);
    if (b < 0)
        return QString();
    const int insideStart = b + before.size();
    // With nothing after X, the inside is empty and the match is before alone.
    const int a = after.isEmpty() ? insideStart : Text.indexOf(after, insideStart, Qt::CaseInsensitive);
    if (a < 0)
        return QString();
    Pos = b;
    const QString inside = Text.mid(insideStart, a - insideStart);
    // For "ab<<v>>c" with "<<X>>" from 0: b is 2, the inside "v" ends at 5, and the length is 5 +
    // 2 - 2 = 5.
    const int length = a + after.size() - b;
    if (MatchLength)
        *MatchLength = length;
    if (Delete)
        Text.remove(b, length);
    return inside;
}

bool IsConstantTag(const QString& Text)
{
    return !Text.isEmpty() && Text.front() == QLatin1Char('"') && Text.back() == QLatin1Char('"');
}

bool IsNumericTag(const QString& Text, double& Value)
{
    // The decimal separator is made the configured one before parsing; blank text is never
    // numeric.
    const QString t = UpdateToDecimalSeparator(Text.trimmed());
    if (t.isEmpty())
        return false;
    return TryStrToFloat(t, Value);
}

bool IsFieldTag(const QString& Text)
{
    // At least three characters: a capital A to Z, a dot, then anything, as "A.X".
    return Text.size() >= 3 && Text[0] >= QLatin1Char('A') && Text[0] <= QLatin1Char('Z') && Text[1] == QLatin1Char('.');
}

QString FloatToExprText(double Value)
{
    // Shortest digits that read back to the same double, in fixed notation, with '.' swapped for
    // the configured separator: 0.1 gives "0,1" when that is ','.
    QString s = QString::number(Value, 'f', QLocale::FloatingPointShortest);
    return s.replace(QLatin1Char('.'), GetDecimalSeparator());
}

QString FormatMaskText(const QString& EditMask, const QString& Value)
{
    QString mask = EditMask;
    // Only the part before the first ';' is the mask.
    const int semi = mask.indexOf(QLatin1Char(';'));
    if (semi >= 0)
        mask = mask.left(semi);
    static const QString takers = QStringLiteral("09#LlAaCc");
    QString out;
    int v = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i];
        if (m == QLatin1Char('\\') && i + 1 < mask.size()) {
            out += mask[++i];
        } else if (m == QLatin1Char('!') || m == QLatin1Char('>') || m == QLatin1Char('<')) {
            continue;
        } else if (takers.contains(m)) {
            // When the value runs out, the mask stops and no further literals are written: mask
            // "(000) 000" with "12345" gives "(123) 45"; value characters left over are appended
            // after the loop.
            if (v >= Value.size())
                break;
            out += Value[v++];
        } else {
            out += m;
        }
    }
    return out + Value.mid(v);
}

bool IsSeekWordBoundary(QChar C)
{
    static const QString chars = QStringLiteral("\\ .,;()[]_?!\"'<>+-*/=");
    return chars.contains(C);
}

void SeekAndReplace(QString& Text, const QString& Old, bool WholeWord, const QString& SeekFrom, const QString& SeekTo,
                    const std::function<TSeekReplacement(const QString& Text, int Pos)>& Make)
{
    if (Old.isEmpty())
        return;
    // a range start that is not found leaves the range starting at the top
    const int start = SeekFrom.isEmpty() ? 0 : std::max(0, int(Text.indexOf(SeekFrom, 0, Qt::CaseInsensitive)));
    // SeekTo is searched from the range start; when it is not found, the range runs to the end of
    // the text.
    int limit = SeekTo.isEmpty() ? -1 : int(Text.indexOf(SeekTo, start, Qt::CaseInsensitive));
    if (limit < 0)
        limit = Text.size();
    int at = start;
    for (;;) {
        const int p = Text.indexOf(Old, at, Qt::CaseInsensitive);
        // An occurrence must end at or before the limit, so one straddling SeekTo is not replaced.
        if (p < 0 || p + Old.size() > limit)
            return;
        if (WholeWord) {
            const bool before = p == 0 || IsSeekWordBoundary(Text[p - 1]);
            // The after test needs a following character, so a whole word at the very end of the
            // text is never replaced.
            const bool after = p + Old.size() < Text.size() && IsSeekWordBoundary(Text[p + Old.size()]);
            if (!before || !after) {
                at = p + 1;
                continue;
            }
        }
        // Make may replace a span other than the match itself; the search resumes after the
        // inserted text, so it is never searched again, and the limit moves by the length change,
        // 2 when 3 characters become 5.
        const TSeekReplacement r = Make(Text, p);
        Text.replace(r.Start, r.Length, r.Text);
        limit += r.Text.size() - r.Length;
        at = r.Start + r.Text.size();
    }
}

QString ApplyScriptMarks(const QString& Text, const QString& Super, const QString& Sub, const QString& Plain)
{
    QString n = Text;
    // Superscript is handled before subscript, each mark only once; the closing "\=" is searched
    // after the inserted code, so it can't be the mark just replaced.
    for (const auto& [mark, code] : {std::pair{QStringLiteral("\\^"), Super}, std::pair{QStringLiteral("\\_"), Sub}}) {
        const int a = n.indexOf(mark);
        if (a < 0)
            continue;
        n.replace(a, mark.size(), code);
        const int b = n.indexOf(QLatin1String("\\="), a + code.size());
        if (b >= 0)
            n.replace(b, 2, Plain);
        else
            n += Plain;
    }
    return n;
}

bool SplitScientific(const QString& Text, QString& Mantissa, QString& Sign, QString& Digits)
{
    // Only a number's own text: an "E" of a format's literal ("EUR") or of
    // a word is no exponent.
    static const QRegularExpression scientific(
        QStringLiteral("^\\s*[-+]?[0-9][0-9.,' \\x{00A0}\\x{00C2}\\x{202F}]*E[-+]?[0-9]+\\s*$"));
    // The pattern must match the whole text, so trailing words keep it from counting as
    // scientific.
    if (!scientific.match(Text).hasMatch())
        return false;
    const int e = Text.indexOf(QLatin1Char('E'));
    Mantissa = Text.left(e);
    Digits = Text.mid(e + 1);
    // Only "-" becomes Sign and "+" is dropped; leading zeros go but one digit stays: "1,5E-007"
    // gives "1,5", "-", "7", and "2E+000" gives "0".
    Sign = Digits.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : QString();
    if (Digits.startsWith(QLatin1Char('-')) || Digits.startsWith(QLatin1Char('+')))
        Digits.remove(0, 1);
    while (Digits.size() > 1 && Digits.startsWith(QLatin1Char('0')))
        Digits.remove(0, 1);
    return true;
}

QString InsertedFileText(const QString& Path, bool& Found)
{
    QFile f(Path);
    // A file that can't be opened gives empty text and Found false.
    Found = f.open(QIODevice::ReadOnly);
    if (!Found)
        return QString();
    QString text = DecodeTextBytes(f.readAll());
    // Line ends become LF and one final LF is dropped, then lines are joined by CR LF with one CR
    // LF added: "a\r\nb\r\n" and "a\nb" both give "a\r\nb\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
