#include "platform/ui/RtfDocument.h"

#include "platform/rtl/TextFileEncoding.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RichEdit.h"

#include <QColor>
#include <QFont>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// ---- writing ---------------------------------------------------------------------------------

struct Tables {
    QStringList Fonts;
    std::vector<QRgb> Colors;  // index 0 is the "auto" colour

    int Font(const QString& Name)
    {
        int i = int(Fonts.indexOf(Name));
        if (i < 0) {
            Fonts.append(Name);
            i = int(Fonts.size()) - 1;
        }
        return i;
    }
    int Color(const QColor& C)
    {
        const QRgb v = C.rgb() & 0xFFFFFF;
        for (size_t i = 1; i < Colors.size(); ++i)
            if (Colors[i] == v)
                return int(i);
        Colors.push_back(v);
        return int(Colors.size()) - 1;
    }
};

QString EscapeText(const QString& Text)
{
    QString r;
    for (const QChar ch : Text) {
        const ushort u = ch.unicode();
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            r += QLatin1Char('\\') + ch;
        else if (ch == QLatin1Char('\t'))
            r += QStringLiteral("\\tab ");
        else if (u == 0x2028 || ch == QLatin1Char('\n'))
            r += QStringLiteral("\\line ");
        else if (u >= 0x80)
            r += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
        else if (u >= 0x20)
            r += ch;
    }
    return r;
}

int NumberingOf(const QTextBlock& Block)
{
    const QTextList* list = Block.textList();
    return list ? ListNumbering(list->format()) : 0;
}

// The paragraph's controls; the numbering groups come first so that the
// controls end with a control word and the blank after it is no text.
QString ParagraphControls(const QTextBlock& Block)
{
    const QTextBlockFormat f = Block.blockFormat();
    QString r = QStringLiteral("\\pard");
    switch (NumberingOf(Block)) {
    case 1:
        r += QStringLiteral("{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'B7}}");
        break;
    case 2:
        r += QStringLiteral("{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta.}}");
        break;
    case 3:
        r += QStringLiteral("{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1\\pnindent360{\\pntxta)}}");
        break;
    default:
        break;
    }
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        r += QStringLiteral("\\qc");
    else if (a & Qt::AlignRight)
        r += QStringLiteral("\\qr");
    else if (a & Qt::AlignJustify)
        r += QStringLiteral("\\qj");
    else
        r += QStringLiteral("\\ql");
    const int left = int(std::lround(f.leftMargin())), first = int(std::lround(f.textIndent()));
    const int right = int(std::lround(f.rightMargin()));
    if (left)
        r += QStringLiteral("\\li%1").arg(left * RtfTwipsPerPixel);
    if (first)
        r += QStringLiteral("\\fi%1").arg(first * RtfTwipsPerPixel);
    if (right)
        r += QStringLiteral("\\ri%1").arg(right * RtfTwipsPerPixel);
    return r + QLatin1Char(' ');
}

// The size of a font in points; the controls' fonts are given in pixels of a 96 dpi screen.
double PointsOf(const QFont& Font)
{
    return Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
}

QString CharControls(const QTextCharFormat& F, double DefaultPoints, const QString& DefaultName, const QString& DefaultFamily,
                     Tables& T)
{
    QString r;
    const QString name = RunFontName(F);
    r += QStringLiteral("\\f%1").arg(T.Font(!name.isEmpty() ? name : !DefaultName.isEmpty() ? DefaultName : DefaultFamily));
    const double pt = F.fontPointSize() > 0 ? F.fontPointSize() : DefaultPoints;
    r += QStringLiteral("\\fs%1").arg(int(std::lround(pt * 2)));
    if (F.foreground().style() != Qt::NoBrush)
        r += QStringLiteral("\\cf%1").arg(T.Color(F.foreground().color()));
    else
        r += QStringLiteral("\\cf0");
    r += F.fontWeight() >= QFont::Bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
    r += F.fontItalic() ? QStringLiteral("\\i") : QStringLiteral("\\i0");
    r += F.fontUnderline() ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
    r += F.fontStrikeOut() ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
    return r + QLatin1Char(' ');
}

// ---- reading ---------------------------------------------------------------------------------

// The code page of the bytes (\'xx) of text in a font of the given \fcharset;
// 0: the document's own (\ansicpg).
int CodePageOfCharset(int Charset)
{
    static const std::map<int, int> pages = {
        {0, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {134, 936},  {136, 950},  {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
    };
    const auto it = pages.find(Charset);
    return it == pages.end() ? 0 : it->second;
}

// A decoder for a Windows code page; Windows-1252 for one the system cannot decode.
// The two-byte pages are asked for by their Windows names first: the standards
// they extend (EUC-KR above all) lack the letters Windows added, such as most Hangul.
QStringDecoder DecoderOf(int CodePage)
{
    static const std::map<int, std::vector<const char*>> named = {
        {932, {"windows-31j", "Shift_JIS"}}, {936, {"windows-936", "GBK"}}, {949, {"windows-949", "EUC-KR"}},
        {950, {"windows-950", "Big5"}},      {10000, {"macintosh"}},
    };
    const auto it = named.find(CodePage);
    const std::vector<QByteArray> names = it != named.end()
        ? std::vector<QByteArray>(it->second.begin(), it->second.end())
        : std::vector<QByteArray>{QByteArray("windows-") + QByteArray::number(CodePage)};
    for (const QByteArray& name : names) {
        QStringDecoder d(name);
        if (d.isValid())
            return d;
    }
    return QStringDecoder("Windows-1252");
}

struct CharState {
    int Font = 0;
    int HalfPoints = 24;
    int Color = 0;
    bool Bold = false, Italic = false, Underline = false, Strike = false;
};

struct ParaState {
    Qt::Alignment Align = Qt::AlignLeft;
    int Left = 0, First = 0, Right = 0;  // twips
    int Numbering = 0;
    bool InTable = false;  // \intbl: a paragraph of a table cell
};

struct GroupState {
    CharState Char;
    ParaState Para;
    enum Kind { Text, Skip, FontTable, ColorTable, PnText } Dest = Text;
    int UnicodeSkip = 1;
};

class RtfReader {
public:
    RtfReader(const QString& Rtf, QTextDocument& Doc, int DefaultPoints) : FIn(Rtf), FDoc(Doc), FCursor(&Doc)
    {
        // text that names no size is shown in the control's own font size, as a rich edit control does
        const double pt = DefaultPoints > 0 ? DefaultPoints : PointsOf(Doc.defaultFont());
        FPlain.HalfPoints = pt > 0 ? int(std::lround(pt * 2)) : 24;
        FPlainIsDefault = pt > 0;
    }

    void Run()
    {
        FDoc.clear();
        FCursor = QTextCursor(&FDoc);
        GroupState start;
        start.Char = FPlain;
        FStack.push_back(start);
        while (FPos < FIn.size()) {
            const QChar ch = FIn[FPos++];
            if (ch == QLatin1Char('{'))
                FStack.push_back(FStack.back());
            else if (ch == QLatin1Char('}')) {
                EndGroup();
            } else if (ch == QLatin1Char('\\'))
                ControlWord();
            else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
                continue;
            else
                Literal(ch);
        }
        DropLeadByte();
        Flush();
        ApplyParagraph();
    }

private:
    GroupState& Top() { return FStack.back(); }

    void EndGroup()
    {
        DropLeadByte();
        const GroupState ended = FStack.back();
        if (ended.Dest == GroupState::FontTable && !FFontName.isEmpty())
            StoreFont();
        Flush();
        if (FStack.size() > 1)
            FStack.pop_back();
        // character formats end with their group; the paragraph's carry on
        if (ended.Dest == GroupState::Text)
            FStack.back().Para = ended.Para;
    }

    void ControlWord()
    {
        if (FPos >= FIn.size())
            return;
        const QChar ch = FIn[FPos];
        if (!ch.isLetter()) {
            ++FPos;
            if (ch == QLatin1Char('\''))
                HexChar();
            else if (ch == QLatin1Char('*'))
                Top().Dest = GroupState::Skip;
            else if (ch == QLatin1Char('~'))
                Text(QString(QChar(0xA0)));
            else if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
                Literal(ch);
            else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
                ApplyBreak(QStringLiteral("par"));  // a backslash before a line break is \par
            return;
        }
        QString word;
        while (FPos < FIn.size() && FIn[FPos].isLetter())
            word += FIn[FPos++];
        bool hasParam = false;
        int param = 0;
        int sign = 1;
        if (FPos < FIn.size() && FIn[FPos] == QLatin1Char('-')) {
            sign = -1;
            ++FPos;
        }
        QString digits;
        while (FPos < FIn.size() && FIn[FPos].isDigit())
            digits += FIn[FPos++];
        if (!digits.isEmpty()) {
            hasParam = true;
            param = sign * digits.toInt();
        }
        if (FPos < FIn.size() && FIn[FPos] == QLatin1Char(' '))
            ++FPos;
        Apply(word, hasParam, param);
    }

    void HexChar()
    {
        const int code = FIn.mid(FPos, 2).toInt(nullptr, 16);
        FPos += 2;
        if (FSkipChars > 0) {
            --FSkipChars;
            return;
        }
        const char byte = char(code);
        // the bytes are in the code page of the run's font, else of the document;
        // one decoder per page keeps the lead byte of a two-byte letter
        Decode(CurrentCodePage(), byte);
    }

    // Feeds a byte to the decoder of its page; a lead byte waits in it for its trail byte.
    void Decode(int Page, char Byte)
    {
        auto it = FDecoders.find(Page);
        if (it == FDecoders.end())
            it = FDecoders.emplace(Page, DecoderOf(Page)).first;
        const QString s = it->second(QByteArray(&Byte, 1));
        FLeadPage = s.isEmpty() ? Page : 0;
        if (!s.isEmpty())
            Text(s);
    }

    // A character written as itself; after a lead byte it is the letter's
    // trail byte (writers may spell trail bytes 0x40-0x7E as plain characters).
    void Literal(QChar Ch)
    {
        if (FLeadPage && Ch.unicode() < 0x80)
            Decode(FLeadPage, char(Ch.unicode()));
        else
            Text(QString(Ch));
    }

    // A lead byte whose letter was cut off by a group end, \u or a font change
    // stands for a letter that cannot be read; it must not join later bytes.
    void DropLeadByte()
    {
        if (!FLeadPage)
            return;
        FDecoders.erase(FLeadPage);
        FLeadPage = 0;
        Text(QString(QChar(QChar::ReplacementCharacter)));
    }

    int CurrentCodePage() const
    {
        const GroupState& g = FStack.back();
        int page = 0;
        if (g.Dest == GroupState::FontTable)
            page = FFontCodePage;
        else if (const auto it = FFontCodePages.find(g.Char.Font); it != FFontCodePages.end())
            page = it->second;
        return page ? page : FDocCodePage;
    }

    // The code pages of the document and of the fonts; true when W named one.
    bool ApplyCodePage(const QString& W, int P)
    {
        if (W == QLatin1String("ansicpg") && P > 0)
            FDocCodePage = P;
        else if (W == QLatin1String("deff")) {
            // text before any \f is in the default font
            FPlain.Font = P;
            Top().Char.Font = P;
        }
        else if (W == QLatin1String("fcharset") && Top().Dest == GroupState::FontTable)
            FFontCodePage = CodePageOfCharset(P);
        else
            return false;
        return true;
    }

    void Apply(const QString& W, bool HasParam, int P)
    {
        if (W == QLatin1String("u") || W == QLatin1String("f") || W == QLatin1String("plain"))
            DropLeadByte();
        if (ApplyCodePage(W, P))
            return;
        if (ApplyDestination(W, P))
            return;
        if (ApplyBreak(W))
            return;
        if (ApplyFormat(W, HasParam, P))
            return;
        ApplySpecialChar(W, P);
    }

    // The words that start a destination or numbering, and the words inside
    // the font and colour tables; true when W was one of them.
    bool ApplyDestination(const QString& W, int P)
    {
        GroupState& g = Top();
        if (W == QLatin1String("fonttbl"))
            g.Dest = GroupState::FontTable;
        else if (W == QLatin1String("colortbl")) {
            g.Dest = GroupState::ColorTable;
            FRed = FGreen = FBlue = -1;
        } else if (IsSkippedDestination(W))
            g.Dest = GroupState::Skip;
        else if (W == QLatin1String("pntext") || W == QLatin1String("listtext"))
            g.Dest = GroupState::PnText;
        else if (W == QLatin1String("pn")) {
            g.Dest = GroupState::Skip;
            SetNumbering(1);  // a bullet unless \pndec or \pnlcltr follows
        }
        else if (W == QLatin1String("pnlvlblt"))
            SetNumbering(1);
        else if (W == QLatin1String("pndec"))
            SetNumbering(2);
        else if (W == QLatin1String("pnlcltr"))
            SetNumbering(3);
        else if (g.Dest == GroupState::FontTable && W == QLatin1String("f"))
            FFontIndex = P;
        else if (g.Dest == GroupState::ColorTable) {
            if (W == QLatin1String("red"))
                FRed = P;
            else if (W == QLatin1String("green"))
                FGreen = P;
            else if (W == QLatin1String("blue"))
                FBlue = P;
        } else
            return false;
        return true;
    }

    // Groups whose text is not part of the body: tables of the document,
    // pictures and objects, headers, footers and notes, a field's
    // instruction (its result is the text shown), and the plain copy of
    // nested tables written for readers that know none.
    static bool IsSkippedDestination(const QString& W)
    {
        static const QStringList skipped = {
            QStringLiteral("stylesheet"), QStringLiteral("info"),    QStringLiteral("pict"),
            QStringLiteral("object"),     QStringLiteral("header"),  QStringLiteral("headerl"),
            QStringLiteral("headerr"),    QStringLiteral("headerf"), QStringLiteral("footer"),
            QStringLiteral("footerl"),    QStringLiteral("footerr"), QStringLiteral("footerf"),
            QStringLiteral("footnote"),   QStringLiteral("annotation"), QStringLiteral("fldinst"),
            QStringLiteral("xe"),         QStringLiteral("tc"),      QStringLiteral("txe"),
            QStringLiteral("nonesttables"), QStringLiteral("shp"),   QStringLiteral("nonshppict"),
            QStringLiteral("template"),   QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
            QStringLiteral("generator"),
        };
        return skipped.contains(W);
    }

    // The words that end a paragraph, a table cell or a table row; true when
    // W was one of them. Only text of the body makes paragraphs: a header's
    // or a skipped group's \par is no paragraph of the document.
    bool ApplyBreak(const QString& W)
    {
        const bool body = Top().Dest == GroupState::Text;
        if (W == QLatin1String("par")) {
            // a cell's paragraphs stay lines of its row
            if (body && Top().Para.InTable)
                Text(QString(QChar(0x2028)));
            else if (body)
                NewParagraph();
        } else if (W == QLatin1String("cell") || W == QLatin1String("nestcell")) {
            // a cell's text is kept apart from the next cell's by a tab, written
            // when the next cell's text comes or the row ends
            if (body)
                ++FCellsEnded;
        } else if (W == QLatin1String("row")) {
            // one paragraph per row; its empty cells at the end keep their tabs
            if (body) {
                EndRowCells();
                NewParagraph();
                Top().Para.InTable = false;
            }
        } else if (W == QLatin1String("nestrow")) {
            // a table inside a cell: its rows are lines of the outer cell
            if (body) {
                EndRowCells();
                Text(QString(QChar(0x2028)));
            }
        } else if (W == QLatin1String("intbl"))
            Top().Para.InTable = true;
        else
            return false;
        return true;
    }

    // The tabs between the row's last cells that had no text; the cell
    // after the last has none before it.
    void EndRowCells()
    {
        const int tabs = FCellsEnded - 1;
        FCellsEnded = 0;
        if (tabs > 0)
            Text(QString(tabs, QLatin1Char('\t')));
    }

    // Paragraph and character formats; true when W was one of them.
    bool ApplyFormat(const QString& W, bool HasParam, int P)
    {
        CharState& c = Top().Char;
        ParaState& p = Top().Para;
        const bool on = !HasParam || P != 0;
        if (W == QLatin1String("pard"))
            p = ParaState();
        else if (W == QLatin1String("plain"))
            c = FPlain;
        else if (W == QLatin1String("f"))
            c.Font = P;
        else if (W == QLatin1String("fs"))
            c.HalfPoints = HasParam ? P : 24;
        else if (W == QLatin1String("cf"))
            c.Color = P;
        else if (W == QLatin1String("b"))
            c.Bold = on;
        else if (W == QLatin1String("i"))
            c.Italic = on;
        else if (W == QLatin1String("ul"))
            c.Underline = on;
        else if (W == QLatin1String("ulnone"))
            c.Underline = false;
        else if (W == QLatin1String("strike"))
            c.Strike = on;
        else if (W == QLatin1String("ql"))
            p.Align = Qt::AlignLeft;
        else if (W == QLatin1String("qc"))
            p.Align = Qt::AlignHCenter;
        else if (W == QLatin1String("qr"))
            p.Align = Qt::AlignRight;
        else if (W == QLatin1String("qj"))
            p.Align = Qt::AlignJustify;
        else if (W == QLatin1String("li"))
            p.Left = P;
        else if (W == QLatin1String("fi"))
            p.First = P;
        else if (W == QLatin1String("ri"))
            p.Right = P;
        else
            return false;
        return true;
    }

    // The words that stand for a character.
    void ApplySpecialChar(const QString& W, int P)
    {
        if (W == QLatin1String("tab"))
            Text(QStringLiteral("\t"));
        else if (W == QLatin1String("line"))
            Text(QString(QChar(0x2028)));
        else if (W == QLatin1String("uc"))
            Top().UnicodeSkip = P;
        else if (W == QLatin1String("u")) {
            Text(QString(QChar(ushort(int16_t(P)))));
            FSkipChars = Top().UnicodeSkip;
        } else if (W == QLatin1String("emdash"))
            Text(QString(QChar(0x2014)));
        else if (W == QLatin1String("endash"))
            Text(QString(QChar(0x2013)));
        else if (W == QLatin1String("bullet"))
            Text(QString(QChar(0x2022)));
        else if (W == QLatin1String("lquote"))
            Text(QString(QChar(0x2018)));
        else if (W == QLatin1String("rquote"))
            Text(QString(QChar(0x2019)));
        else if (W == QLatin1String("ldblquote"))
            Text(QString(QChar(0x201C)));
        else if (W == QLatin1String("rdblquote"))
            Text(QString(QChar(0x201D)));
    }

    void SetNumbering(int N)
    {
        // \pn sits in its own group: the numbering belongs to the paragraph outside it
        for (size_t i = FStack.size(); i-- > 0;) {
            FStack[i].Para.Numbering = N;
            if (FStack[i].Dest == GroupState::Text)
                break;
        }
    }

    void Text(const QString& S)
    {
        GroupState& g = Top();
        if (FSkipChars > 0 && S.size() == 1 && g.Dest != GroupState::Skip) {
            // the fallback characters after \uN
            --FSkipChars;
            return;
        }
        switch (g.Dest) {
        case GroupState::FontTable:
            if (S == QLatin1String(";"))
                StoreFont();
            else
                FFontName += S;
            return;
        case GroupState::ColorTable:
            if (S == QLatin1String(";")) {
                FColors.push_back(FRed < 0 ? QColor() : QColor(FRed, std::max(FGreen, 0), std::max(FBlue, 0)));
                FRed = FGreen = FBlue = -1;
            }
            return;
        case GroupState::Skip:
        case GroupState::PnText:
            return;
        case GroupState::Text:
            break;
        }
        if (!FPending.isEmpty() && !SameFormat(FPendingFormat, g.Char))
            Flush();
        FPendingFormat = g.Char;
        if (FCellsEnded > 0) {
            FPending += QString(FCellsEnded, QLatin1Char('\t'));
            FCellsEnded = 0;
        }
        FPending += S;
    }

    static bool SameFormat(const CharState& A, const CharState& B)
    {
        return A.Font == B.Font && A.HalfPoints == B.HalfPoints && A.Color == B.Color && A.Bold == B.Bold
               && A.Italic == B.Italic && A.Underline == B.Underline && A.Strike == B.Strike;
    }

    void StoreFont()
    {
        FFonts[FFontIndex] = FFontName.trimmed();
        FFontName.clear();
        FFontCodePages[FFontIndex] = FFontCodePage;
        FFontCodePage = 0;
    }

    QTextCharFormat CharFormatOf(const CharState& C) const
    {
        QTextCharFormat f;
        const auto font = FFonts.find(C.Font);
        if (font != FFonts.end() && !font->second.isEmpty())
            SetRunFontName(f, font->second);
        // text at the control's own size stays in its font, drawn as typed text is
        if (!FPlainIsDefault || C.HalfPoints != FPlain.HalfPoints)
            f.setFontPointSize(C.HalfPoints / 2.0);
        if (C.Color > 0 && C.Color < int(FColors.size()) && FColors[size_t(C.Color)].isValid())
            f.setForeground(FColors[size_t(C.Color)]);
        f.setFontWeight(C.Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(C.Italic);
        f.setFontUnderline(C.Underline);
        f.setFontStrikeOut(C.Strike);
        return f;
    }

    void Flush()
    {
        if (FPending.isEmpty())
            return;
        const QTextCharFormat f = CharFormatOf(FPendingFormat);
        // a paragraph's bullet or number takes the format of its first text
        if (FCursor.block().length() == 1)
            FCursor.setBlockCharFormat(f);
        FCursor.insertText(FPending, f);
        FPending.clear();
    }

    // Gives the current block the paragraph format in force. List membership
    // is kept in the block format, so the margins are merged, never set over it;
    // lists are looked up afresh (Qt frees a list once its last block left it).
    void ApplyParagraph()
    {
        const ParaState& p = Top().Para;
        QTextBlockFormat bf;
        bf.setAlignment(p.Align);
        bf.setLeftMargin(double(p.Left) / RtfTwipsPerPixel);
        bf.setTextIndent(double(p.First) / RtfTwipsPerPixel);
        bf.setRightMargin(double(p.Right) / RtfTwipsPerPixel);
        const QTextBlock block = FCursor.block();
        QTextList* current = FCursor.currentList();
        if (p.Numbering == 0) {
            if (current)
                LeaveList(current, block);
            FCursor.mergeBlockFormat(bf);
            return;
        }
        if (!(current && ListNumbering(current->format()) == p.Numbering)) {
            if (current)
                LeaveList(current, block);
            QTextList* previous = block.previous().isValid() ? block.previous().textList() : nullptr;
            if (previous && ListNumbering(previous->format()) == p.Numbering)
                previous->add(block);
            else
                FCursor.createList(ParagraphListFormat(p.Numbering));
        }
        FCursor.mergeBlockFormat(bf);
    }

    void NewParagraph()
    {
        Flush();
        ApplyParagraph();
        FCursor.insertBlock();
    }

    QString FIn;
    int FPos = 0;
    QTextDocument& FDoc;
    QTextCursor FCursor;
    std::vector<GroupState> FStack;
    CharState FPlain;  // the character format \plain returns to
    std::map<int, QString> FFonts;
    bool FPlainIsDefault = false;
    QString FFontName;
    int FFontIndex = 0;
    std::map<int, int> FFontCodePages;  // 0: the document's
    int FFontCodePage = 0;              // of the font-table entry being read
    int FDocCodePage = 1252;
    std::map<int, QStringDecoder> FDecoders;
    int FLeadPage = 0;  // the page whose decoder holds a lead byte
    std::vector<QColor> FColors;
    int FRed = -1, FGreen = -1, FBlue = -1;
    QString FPending;
    CharState FPendingFormat;
    int FSkipChars = 0;
    int FCellsEnded = 0;  // cells of the row ended since its last text
};

}  // namespace

namespace {
constexpr int NumberingProperty = QTextFormat::UserProperty + 1;
constexpr int FontNameProperty = QTextFormat::UserProperty + 2;
}

void SetRunFontName(QTextCharFormat& Format, const QString& Name)
{
    Format.setFontFamilies({MatchedFontName(Name)});
    Format.setProperty(FontNameProperty, Name);
}

QString RunFontName(const QTextCharFormat& Format)
{
    const QString face = Format.fontFamilies().toStringList().value(0);
    const QString own = Format.stringProperty(FontNameProperty);
    // a face set since by other means (pasted text) names itself
    return !own.isEmpty() && MatchedFontName(own).compare(face, Qt::CaseInsensitive) == 0 ? own : face;
}

QTextListFormat ParagraphListFormat(int Numbering)
{
    QTextListFormat lf;
    // no mark of the window system's own: ours is drawn with the gap it needs
    lf.setStyle(QTextListFormat::ListStyleUndefined);
    lf.setProperty(NumberingProperty, std::clamp(Numbering, 1, 3));
    lf.setIndent(1);
    return lf;
}

void AdoptLists(QTextDocument& Doc)
{
    for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next())
        if (QTextList* list = b.textList(); list && list->format().style() != QTextListFormat::ListStyleUndefined)
            list->setFormat(ParagraphListFormat(ListNumbering(list->format())));
}

void ExportLists(QTextDocument& Doc)
{
    for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
        QTextList* list = b.textList();
        if (!list || list->format().style() != QTextListFormat::ListStyleUndefined)
            continue;
        QTextListFormat lf = list->format();
        switch (ListNumbering(lf)) {
        case 2:
            lf.setStyle(QTextListFormat::ListDecimal);
            lf.setNumberSuffix(QStringLiteral("."));
            break;
        case 3:
            lf.setStyle(QTextListFormat::ListLowerAlpha);
            lf.setNumberSuffix(QStringLiteral(")"));
            break;
        default:
            lf.setStyle(QTextListFormat::ListDisc);
            break;
        }
        list->setFormat(lf);
    }
}

void LeaveList(QTextList* List, const QTextBlock& Block)
{
    // the window system moves a block that leaves a list in by the list's
    // indent, to keep its text in place; ours goes back to its own indents
    const int indent = Block.blockFormat().indent();
    List->remove(Block);
    QTextCursor c(Block);
    QTextBlockFormat f = c.blockFormat();
    f.setIndent(indent);
    c.setBlockFormat(f);
}

int ListNumbering(const QTextListFormat& Format)
{
    if (Format.hasProperty(NumberingProperty))
        return Format.intProperty(NumberingProperty);
    switch (Format.style()) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return 2;
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        return 3;
    default:
        return 1;
    }
}

QString WriteRtf(const QTextDocument& Doc, const QString& DefaultFontName, int DefaultPoints)
{
    const double defaultPoints = DefaultPoints > 0 ? DefaultPoints : PointsOf(Doc.defaultFont());
    const QString defaultFamily = Doc.defaultFont().family();
    Tables t;
    t.Colors.push_back(0);
    QString body;
    for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
        body += ParagraphControls(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            body += CharControls(frag.charFormat(), defaultPoints, DefaultFontName, defaultFamily, t) + EscapeText(frag.text());
        }
        if (b.next().isValid())
            body += QStringLiteral("\\par\n");
    }
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    for (int i = 0; i < t.Fonts.size(); ++i)
        r += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(EscapeText(t.Fonts[i]));
    if (t.Fonts.isEmpty())
        r += QStringLiteral("{\\f0\\fnil Tahoma;}");
    r += QStringLiteral("}\n{\\colortbl ;");
    for (size_t i = 1; i < t.Colors.size(); ++i)
        r += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(t.Colors[i])).arg(qGreen(t.Colors[i])).arg(qBlue(t.Colors[i]));
    r += QStringLiteral("}\n\\viewkind4") + body + QStringLiteral("\\par\n}\n");
    return r;
}

bool ReadRtf(const QString& Rtf, QTextDocument& Doc, int DefaultPoints)
{
    if (!Rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return false;
    RtfReader(Rtf, Doc, DefaultPoints).Run();
    // the writer ends every document with \par: the empty paragraph after it is not content
    QTextBlock last = Doc.lastBlock();
    if (Doc.blockCount() > 1 && last.text().isEmpty()) {
        QTextCursor c(&Doc);
        c.movePosition(QTextCursor::End);
        c.deletePreviousChar();
    }
    return true;
}

QString RtfFileText(const QByteArray& Bytes)
{
    TTextFileEncoding found;
    const QString text = DecodeTextBytes(Bytes, found);
    if (found != TTextFileEncoding::Windows1252 || !text.trimmed().startsWith(QLatin1String("{\\rtf")))
        return text;
    // the reader decodes \'xx in the run's code page; a raw byte means the same
    QString r;
    r.reserve(Bytes.size());
    for (const char b : Bytes) {
        const auto u = uchar(b);
        if (u < 0x80)
            r += QLatin1Char(b);
        else
            r += QStringLiteral("\\'%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return r;
}
