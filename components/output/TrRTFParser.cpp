/*
 * Reads RtfContent, when it begins with "{\rtf1", into two lists: FFontTable with "key=name" font
 * entries, and FRtfElements with text runs and accepted control pieces in order. ParseText cuts
 * the text after that opening into top-level pieces through TRtfPieceSplitter, which keeps each
 * whole group as a single piece. ParseRtfContent then reopens right-to-left groups and hands the
 * font table group to ParseFontTbl. It keeps a control word or group only when it matches a
 * supported pattern, gathering the text between kept pieces into one element.
 */
#include "components/output/TrRTFParser.h"

#include <QStringDecoder>

bool TrRTFParser::IsRtfFormat() const
{
    return RtfContent.startsWith(QLatin1String("{\\rtf1"), Qt::CaseInsensitive);
}

namespace {

// Cuts RTF text into pieces: control words, groups and plain text runs.
class TRtfPieceSplitter {
public:
    explicit TRtfPieceSplitter(QStringList& Pieces) : Pieces(Pieces) {}
    // Takes the character at i (and what belongs to it); false where the text ends early.
    bool Take(const QString& Text, int& i);
    void Finish() { Add(); }

private:
    QStringList& Pieces;
    // piece is the piece being built, depth counts open groups, and tagActive marks a top-level
    // control word in progress.
    QString piece;
    int depth = 0;
    bool tagActive = false;
    // Decodes the single bytes of \'hh escapes.
    QStringDecoder ansi{"windows-1252"};

    void Add()
    {
        if (!piece.isEmpty())
            Pieces << piece;
        piece.clear();
    }
    // A control word at the top level ends here.
    void EndTopTag()
    {
        if (depth == 0 && tagActive) {
            Add();
            tagActive = false;
        }
    }
    void TakeBackslash(const QString& Text, int& i);
    bool TakeGroupEnd();
};

bool TRtfPieceSplitter::Take(const QString& Text, int& i)
{
    const QChar c = Text[i];
    // Line breaks end a top-level control word and are never kept.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        EndTopTag();
    } else if (c == QLatin1Char(' ')) {
        // A space after a top-level control word is its delimiter and is dropped; anywhere else it
        // is kept.
        if (depth == 0 && tagActive)
            EndTopTag();
        else
            piece += c;
    } else if (c == QLatin1Char('\\')) {
        TakeBackslash(Text, i);
    } else if (c == QLatin1Char('{')) {
        EndTopTag();
        piece += c;
        ++depth;
    } else if (c == QLatin1Char('}')) {
        return TakeGroupEnd();
    } else {
        // A control word ends at the first character that is not part of it.
        if (!(c.isLetter() || c.isDigit() || (c == QLatin1Char('-') && piece.size() > 1)))
            EndTopTag();
        piece += c;
    }
    return true;
}

void TRtfPieceSplitter::TakeBackslash(const QString& Text, int& i)
{
    // A backslash at the very end is treated as one followed by a space.
    const QChar next = i + 1 < Text.size() ? Text[i + 1] : QLatin1Char(' ');
    // Inside a group the backslash is kept as it is, since the whole group becomes one piece.
    if (depth > 0) {
        piece += QLatin1Char('\\');
    } else if (next == QLatin1Char('\'')) {
        bool ok = false;
        // For \'e9, the two hex digits "e9" are taken as one Windows-1252 byte; bad hex or 00 adds
        // nothing. i moves to the second digit, and the loop's step passes it.
        const int code = Text.mid(i + 2, 2).toInt(&ok, 16);
        EndTopTag();
        if (ok && code != 0)
            piece += ansi.decode(QByteArray(1, char(code)));
        i += 3;
    } else if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
        EndTopTag();
        // The leading space keeps a text piece that starts with an escaped backslash or brace from
        // being taken for a control word or group in ParseRtfContent.
        if (piece.isEmpty())
            piece += QLatin1Char(' ');
        piece += next;
        ++i;
    } else {
        // Any other backslash starts a new control word and closes the piece before it.
        Add();
        piece = QStringLiteral("\\");
        tagActive = true;
    }
}

bool TRtfPieceSplitter::TakeGroupEnd()
{
    // A closing brace with no open group, such as the one ending the whole document, flushes the
    // piece and stops the parse; any text after it is ignored.
    if (--depth < 0) {
        Add();
        return false;
    }
    piece += QLatin1Char('}');
    // Back at the top level, the group is complete and becomes one piece.
    if (depth == 0) {
        Add();
        tagActive = false;
    }
    return true;
}

} // namespace

void TrRTFParser::ParseText(const QString& Text, QStringList& Pieces) const
{
    TRtfPieceSplitter splitter(Pieces);
    for (int i = 0; i < Text.size(); ++i)
        if (!splitter.Take(Text, i))
            return;
    splitter.Finish();
}

bool TrRTFParser::MatchesPattern(const QString& Piece, const QString& Pattern)
{
    // A trailing "*" matches any piece with that prefix. A trailing "#" needs the prefix followed
    // by one or more digits only, so "\fs#" matches "\fs24" but not "\fs" or "\fsx". Otherwise the
    // whole piece must match. Case is ignored throughout.
    if (Pattern.endsWith(QLatin1Char('*')))
        return Piece.startsWith(Pattern.left(Pattern.size() - 1), Qt::CaseInsensitive);
    if (Pattern.endsWith(QLatin1Char('#'))) {
        const QString stem = Pattern.left(Pattern.size() - 1);
        if (!Piece.startsWith(stem, Qt::CaseInsensitive) || Piece.size() == stem.size())
            return false;
        for (int i = stem.size(); i < Piece.size(); ++i)
            if (!Piece[i].isDigit())
                return false;
        return true;
    }
    return Piece.compare(Pattern, Qt::CaseInsensitive) == 0;
}

void TrRTFParser::ParseFontTbl(const QString& Piece)
{
    // Skips past "{\fonttbl", which is nine characters.
    QString t = Piece.mid(Piece.indexOf(QLatin1String("{\\fonttbl"), 0, Qt::CaseInsensitive) + 9);
    for (;;) {
        // Each "{\*\" group, up to its first closing brace, is replaced by a space so these
        // destinations do not become entries.
        const int s = t.indexOf(QLatin1String("{\\*\\"));
        if (s < 0)
            break;
        const int e = t.indexOf(QLatin1Char('}'), s);
        if (e < 0)
            break;
        t.replace(s, e - s + 1, QLatin1String(" "));
    }
    for (;;) {
        const int s = t.indexOf(QLatin1String("{\\"));
        if (s < 0)
            break;
        t = t.mid(s + 2);
        const int e = t.indexOf(QLatin1Char('}'));
        // For "{\f0\fswiss Arial;}" the key is "f0". The name is what follows the first space
        // after the last backslash, up to the semicolon: "Arial", giving "f0=Arial". Entries
        // lacking a key or a name are skipped.
        const QString entry = e < 0 ? t : t.left(e);
        const int slash = entry.indexOf(QLatin1Char('\\'));
        const QString key = (slash < 0 ? entry : entry.left(slash)).trimmed();
        QString name = entry.mid(entry.lastIndexOf(QLatin1Char('\\')) + 1);
        const int space = name.indexOf(QLatin1Char(' '));
        name = space < 0 ? QString() : name.mid(space + 1);
        const int semi = name.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            name = name.left(semi);
        name = name.trimmed();
        if (!key.isEmpty() && !name.isEmpty())
            FFontTable.Add(key + QLatin1Char('=') + name);
        if (e < 0)
            break;
        t = t.mid(e + 1);
    }
}

void TrRTFParser::ParseRtfContent(const QStringList* SupportedTags)
{
    FRtfElements.Clear();
    FFontTable.Clear();
    if (!IsRtfFormat())
        return;
    QStringList pieces;
    // mid(6) drops "{\rtf1", so the document's closing brace becomes the unmatched one that ends
    // the split.
    ParseText(RtfContent.mid(6), pieces);
    // 1. Right-to-left groups are opened and their pieces taken in place.
    QStringList flat;
    for (const QString& p : pieces) {
        if (p.startsWith(QLatin1String("{\\rtlch"), Qt::CaseInsensitive))
            ParseText(p.mid(1), flat);
        else
            flat << p;
    }
    // 2. Text collects until an accepted control word.
    QString pending;
    for (const QString& p : flat) {
        if (!p.startsWith(QLatin1Char('\\')) && !p.startsWith(QLatin1Char('{'))) {
            pending += p;
            continue;
        }
        // The font table group is parsed and never added to the elements.
        if (p.contains(QLatin1String("{\\fonttbl"), Qt::CaseInsensitive)) {
            ParseFontTbl(p);
            continue;
        }
        // Without a pattern list, every control word and group is accepted. A rejected one is
        // dropped while the text around it keeps collecting.
        bool accepted = !SupportedTags;
        for (int i = 0; SupportedTags && i < SupportedTags->size() && !accepted; ++i)
            accepted = MatchesPattern(p, SupportedTags->at(i));
        if (!accepted)
            continue;
        if (!pending.isEmpty())
            FRtfElements.Add(pending);
        pending.clear();
        FRtfElements.Add(p);
    }
    if (!pending.isEmpty())
        FRtfElements.Add(pending);
}
