#include "platform/office/XlsxPartXml.h"

#include "platform/rtl/Exception.h"

#include <QHash>
#include <QRegularExpression>

// Inserts Text before the first of the elements Following (in this order of
// the schema), else before the end tag of Root.
void InsertBefore(QString& Xml, const QString& Text, const QStringList& Following, const QString& Root)
{
    int at = -1;
    for (const QString& tag : Following) {
        static const QString tail = QStringLiteral("[\\s>/]");
        const QRegularExpressionMatch m = QRegularExpression(QLatin1Char('<') + tag + tail).match(Xml);
        if (m.hasMatch() && (at < 0 || m.capturedStart() < at))
            at = int(m.capturedStart());
    }
    if (at < 0)
        at = int(Xml.lastIndexOf(QStringLiteral("</") + Root + QLatin1Char('>')));
    if (at < 0)
        throw Exception(QStringLiteral("Bad part: no </%1>.").arg(Root));
    Xml.insert(at, Text);
}

QString XmlUnescaped(const QString& Text)
{
    static const QRegularExpression entity(QStringLiteral("&(lt|gt|quot|apos|amp|#[0-9]+|#[xX][0-9a-fA-F]+);"));
    static const QHash<QString, QString> named{{QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")},
                                               {QStringLiteral("amp"), QStringLiteral("&")}};
    QString out;
    int at = 0;
    for (auto it = entity.globalMatch(Text); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        QString plain = named.value(name);
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            bool ok = false;
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                continue;  // not a character: left as written
            const char32_t c = code;
            plain = QString::fromUcs4(&c, 1);
        }
        out += Text.mid(at, m.capturedStart() - at) + plain;
        at = int(m.capturedEnd());
    }
    return out + Text.mid(at);
}

// The children of a worksheet part in the order the schema gives them.
static const QStringList SheetOrder = {
    QStringLiteral("sheetPr"),         QStringLiteral("dimension"),       QStringLiteral("sheetViews"),     QStringLiteral("sheetFormatPr"),
    QStringLiteral("cols"),            QStringLiteral("sheetData"),       QStringLiteral("sheetCalcPr"),    QStringLiteral("sheetProtection"),
    QStringLiteral("protectedRanges"), QStringLiteral("scenarios"),       QStringLiteral("autoFilter"),     QStringLiteral("sortState"),
    QStringLiteral("dataConsolidate"), QStringLiteral("customSheetViews"), QStringLiteral("mergeCells"),    QStringLiteral("phoneticPr"),
    QStringLiteral("conditionalFormatting"), QStringLiteral("dataValidations"), QStringLiteral("hyperlinks"), QStringLiteral("printOptions"),
    QStringLiteral("pageMargins"),     QStringLiteral("pageSetup"),       QStringLiteral("headerFooter"),   QStringLiteral("rowBreaks"),
    QStringLiteral("colBreaks"),       QStringLiteral("customProperties"), QStringLiteral("cellWatches"),   QStringLiteral("ignoredErrors"),
    QStringLiteral("smartTags"),       QStringLiteral("drawing"),         QStringLiteral("legacyDrawing"),  QStringLiteral("legacyDrawingHF"),
    QStringLiteral("picture"),         QStringLiteral("oleObjects"),      QStringLiteral("controls"),       QStringLiteral("webPublishItems"),
    QStringLiteral("tableParts"),      QStringLiteral("extLst")};

// The worksheet children that follow Tag.
QStringList After(const QString& Tag)
{
    return SheetOrder.mid(SheetOrder.indexOf(Tag) + 1);
}

// The elements <Tag ...>...</Tag> or <Tag .../> directly inside the first <Section>.
QStringList Children(const QString& Xml, const QString& Section, const QString& Tag, int* Start, int* End)
{
    QStringList out;
    const QRegularExpression open(QLatin1Char('<') + Section + QStringLiteral("(\\s[^>]*)?>"));
    const QRegularExpressionMatch m = open.match(Xml);
    if (!m.hasMatch())
        return out;
    const int from = int(m.capturedEnd());
    const int to = int(Xml.indexOf(QStringLiteral("</") + Section + QLatin1Char('>'), from));
    if (to < 0)
        return out;
    if (Start)
        *Start = from;
    if (End)
        *End = to;
    // plain searches: a regular expression would check the whole text again at every match
    const QString tagOpen = QLatin1Char('<') + Tag;
    const auto ends = [&](int At) {
        const QChar c = Xml[At + tagOpen.size()];
        return c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('/');
    };
    int at = from;
    for (;;) {
        int s = int(Xml.indexOf(tagOpen, at));
        while (s >= 0 && s < to && !ends(s))
            s = int(Xml.indexOf(tagOpen, s + 1));
        if (s < 0 || s >= to)
            break;
        const int gt = int(Xml.indexOf(QLatin1Char('>'), s));
        int e;
        if (Xml[gt - 1] == QLatin1Char('/'))
            e = gt + 1;
        else
            e = int(Xml.indexOf(QStringLiteral("</") + Tag + QLatin1Char('>'), gt)) + Tag.size() + 3;
        out << Xml.mid(s, e - s);
        at = e;
    }
    return out;
}


// The first element <Tag ...>...</Tag> or <Tag .../> of Xml; false when none.
bool FindElement(const QString& Xml, const QString& Tag, int& Start, int& Length)
{
    const QRegularExpressionMatch m = QRegularExpression(QLatin1Char('<') + Tag + QStringLiteral("[\\s>/]")).match(Xml);
    if (!m.hasMatch())
        return false;
    Start = int(m.capturedStart());
    const int gt = int(Xml.indexOf(QLatin1Char('>'), Start));
    if (gt < 0)
        return false;
    const int end = Xml[gt - 1] == QLatin1Char('/') ? gt + 1 : int(Xml.indexOf(QStringLiteral("</") + Tag + QLatin1Char('>'), gt));
    if (end < 0)
        return false;
    Length = (Xml[gt - 1] == QLatin1Char('/') ? end : end + int(Tag.size()) + 3) - Start;
    return true;
}

// The fresh sheet's element Tag in place of the old sheet's own (or where
// the schema puts it); the old one stays when the fresh sheet has none.
void TakeElement(QString& Old, const QString& Fresh, const QString& Tag)
{
    int fs = 0, fl = 0, os = 0, ol = 0;
    if (!FindElement(Fresh, Tag, fs, fl))
        return;
    if (FindElement(Old, Tag, os, ol))
        Old.replace(os, ol, Fresh.mid(fs, fl));
    else
        InsertBefore(Old, Fresh.mid(fs, fl), After(Tag), QStringLiteral("worksheet"));
}


// The value of attribute Name in a start tag; empty when it has none.
namespace {

// The pattern of one attribute, made once per name: rows and cells by the
// thousand ask for the same few names.
const QRegularExpression& AttrPattern(const QString& Name)
{
    static QHash<QString, QRegularExpression> made;
    auto it = made.find(Name);
    if (it == made.end())
        it = made.insert(Name, QRegularExpression(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QRegularExpression::escape(Name))));
    return *it;
}

}  // namespace

QString Attr(const QString& Tag, const QString& Name)
{
    const QRegularExpressionMatch m = AttrPattern(Name).match(Tag);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Sets (a null Value: removes) attribute Name of a start tag.
void SetAttr(QString& Tag, const QString& Name, const QString& Value)
{
    const QRegularExpressionMatch m = AttrPattern(Name).match(Tag);
    if (m.hasMatch() && !Value.isNull()) {
        // in its place: the tag keeps the order of its attributes
        Tag.replace(m.capturedStart(1), m.capturedLength(1), Value);
        return;
    }
    if (m.hasMatch())
        Tag.remove(m.capturedStart(), m.capturedLength());
    if (Value.isNull())
        return;
    static const QRegularExpression end(QStringLiteral("\\s*/?>$"));
    const int at = int(Tag.indexOf(end));
    Tag.insert(at, QStringLiteral(" %1=\"%2\"").arg(Name, Value));
}

// The start tag of a row or cell element.
QString StartTag(const QString& Element)
{
    return Element.left(Element.indexOf(QLatin1Char('>')) + 1);
}

namespace {

// "_xHHHH_" at I.
bool EscapeAt(const QString& Text, qsizetype I)
{
    if (I + 6 >= Text.size() || Text[I] != QLatin1Char('_') || Text[I + 1] != QLatin1Char('x') || Text[I + 6] != QLatin1Char('_'))
        return false;
    for (qsizetype k = I + 2; k < I + 6; ++k) {
        const char16_t c = Text[k].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

}  // namespace

QString UnescapedText(const QString& Stored)
{
    if (!Stored.contains(QLatin1String("_x")))
        return Stored;
    QString out;
    out.reserve(Stored.size());
    for (qsizetype i = 0; i < Stored.size(); ++i) {
        if (EscapeAt(Stored, i)) {
            out += QChar(Stored.mid(i + 2, 4).toUShort(nullptr, 16));
            i += 6;
        } else {
            out += Stored[i];
        }
    }
    return out;
}

QString EscapedText(const QString& Text)
{
    if (!Text.contains(QLatin1String("_x")))
        return Text;
    QString out;
    out.reserve(Text.size() + 14);
    // sequences may share an underscore ("_x005F_x0041_"): each is escaped
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (EscapeAt(Text, i))
            out += QLatin1String("_x005F_");
        else
            out += Text[i];
    return out;
}

QString StoredTextXml(const QString& Stored)
{
    QString out;
    out.reserve(Stored.size() + Stored.size() / 8);
    for (const QChar c : Stored)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            out += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')) + QLatin1Char('_');
        else if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    return out;
}
