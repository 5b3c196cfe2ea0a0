#include "components/output/RtfPlainText.h"

#include <QStringDecoder>

#include <vector>

namespace {

// Control words that open a destination whose content is not document text; the match is exact and
// case-sensitive, so mmathPr must keep its capital P.
bool IsSkippedDestination(const QString& Word)
{
    static const char* const skipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                          "header", "footer", "listtable", "listoverridetable", "generator",
                                          "themedata", "colorschememapping", "latentstyles", "datastore",
                                          "xmlnstbl", "rsidtbl", "mmathPr", "pgdsctbl"};
    for (const char* s : skipped)
        if (Word == QLatin1String(s))
            return true;
    return false;
}

// Reads the text out of an RTF document, group by group: a skipped group
// (a destination such as the font table) gives no text.
class TRtfPlainReader {
public:
    explicit TRtfPlainReader(const QString& Rtf) : Rtf(Rtf) {}
    QString Read();

private:
    struct TGroup {
        bool Skip;
        int UnicodeSkip;
    };
    // Only a reference: the reader must not outlive the string it was built from, which holds in
    // RtfToPlainText because the reader there is a temporary.
    const QString& Rtf;
    QString out;
    std::vector<TGroup> stack{{false, 1}};
    int pendingSkip = 0;
    // Bytes written as \' are decoded as Windows-1252 whatever code page the document declares.
    QStringDecoder cp1252{"windows-1252"};

    // Each takes what starts at i and leaves i on its last character.
    void ReadHexByte(int& i);
    void ReadControlSymbol(int& i, QChar n);
    void ReadControlWord(int& i);
    bool SkipPending();
};

QString TRtfPlainReader::Read()
{
    for (int i = 0; i < Rtf.size(); ++i) {
        const QChar c = Rtf[i];
        TGroup& g = stack.back();
        if (c == QLatin1Char('{')) {
            stack.push_back(g);
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (stack.size() > 1)
                stack.pop_back();
            continue;
        }
        // Raw line breaks are only source formatting; output line breaks come from \par and \line.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if (c != QLatin1Char('\\')) {
            // SkipPending runs first, so a fallback character is used up even inside a skipped
            // group.
            if (!SkipPending() && !g.Skip)
                out += c;
            continue;
        }
        // A control symbol or word.
        if (i + 1 >= Rtf.size())
            break;
        const QChar n = Rtf[i + 1];
        // \' needs two hex digits after it; a shorter tail goes to ReadControlSymbol, which
        // outputs nothing for the apostrophe.
        if (n == QLatin1Char('\'') && i + 3 < Rtf.size())
            ReadHexByte(i);
        else if (!n.isLetter())
            ReadControlSymbol(i, n);
        else
            ReadControlWord(i);
    }
    return out;
}

// A character after \u... that stands in for it is dropped.
bool TRtfPlainReader::SkipPending()
{
    if (pendingSkip <= 0)
        return false;
    --pendingSkip;
    return true;
}

void TRtfPlainReader::ReadHexByte(int& i)
{
    // The two hex digits at i+2 and i+3 make one byte, e.g. \'e9 gives 0xE9; i ends on the second
    // digit, and a zero byte is dropped.
    const QByteArray byte(1, char(Rtf.mid(i + 2, 2).toInt(nullptr, 16)));
    i += 3;
    if (!SkipPending() && !stack.back().Skip && byte[0] != 0)
        out += cp1252.decode(byte);
}

void TRtfPlainReader::ReadControlSymbol(int& i, QChar n)
{
    TGroup& g = stack.back();
    ++i;
    // \* marks the current group as an ignorable destination; \\, \{ and \} give the literal
    // character, \~ a no-break space, anything else nothing.
    if (n == QLatin1Char('*'))
        g.Skip = true;
    else if (!g.Skip && (n == QLatin1Char('\\') || n == QLatin1Char('{') || n == QLatin1Char('}')))
        out += n;
    else if (!g.Skip && n == QLatin1Char('~'))
        out += QChar(0xA0);
}

void TRtfPlainReader::ReadControlWord(int& i)
{
    TGroup& g = stack.back();
    int j = i + 1;
    while (j < Rtf.size() && Rtf[j].isLetter())
        ++j;
    const QString word = Rtf.mid(i + 1, j - i - 1);
    int k = j;
    if (k < Rtf.size() && (Rtf[k] == QLatin1Char('-') || Rtf[k].isDigit())) {
        ++k;
        while (k < Rtf.size() && Rtf[k].isDigit())
            ++k;
    }
    const bool hasParam = k > j;
    const int param = hasParam ? Rtf.mid(j, k - j).toInt() : 0;
    // One space after the word is its delimiter and is consumed; i then ends on the last consumed
    // character.
    if (k < Rtf.size() && Rtf[k] == QLatin1Char(' '))
        ++k;
    i = k - 1;
    if (IsSkippedDestination(word)) {
        g.Skip = true;
    } else if (word == QLatin1String("uc")) {
        g.UnicodeSkip = param;
    } else if (word == QLatin1String("u") && hasParam) {
        if (!g.Skip)
            out += QChar(ushort(param < 0 ? param + 65536 : param));
        pendingSkip = g.UnicodeSkip;
    } else if (!g.Skip) {
        if (word == QLatin1String("par") || word == QLatin1String("line"))
            out += QStringLiteral("\r\n");
        else if (word == QLatin1String("tab"))
            out += QLatin1Char('\t');
    }
}

} // namespace

QString RtfToPlainText(const QString& Rtf)
{
    return TRtfPlainReader(Rtf).Read();
}
