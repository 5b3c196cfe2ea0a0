/*
 * Reads a workbook's styles part into the model's cell formats and writes formats back into it,
 * reusing the elements the part already has. ReadCellStyles makes one streaming pass and resolves
 * each cellXfs entry's font, fill, border and number-format ids into a TXlsxFormat whose FileStyle
 * is its index. MergeStyles folds a whole styles part written by the writer into the file's part
 * and returns where each of its cell styles ended up. TXlsxStyles works in two steps: Derived
 * builds styles from a file style plus the members a format owns and keeps the additions pending,
 * then Commit appends them. Equality is by SameKey throughout, so equal elements share one index.
 */
#include "platform/office/XlsxStyles.h"
#include "platform/office/XlsxPartXml.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

namespace {

// The number formats every reader knows by their id alone.
const QHash<int, QString>& BuiltInNumFormats()
{
    // Keyed by numFmtId; an id with no entry here (0, or 5 to 8) reads through value() as an empty
    // code.
    static const QHash<int, QString> formats{
        {1, QStringLiteral("0")},          {2, QStringLiteral("0.00")},         {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},   {9, QStringLiteral("0%")},           {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},  {14, QStringLiteral("mm-dd-yy")},    {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},     {17, QStringLiteral("mmm-yy")},      {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")},    {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("m/d/yy h:mm")}, {45, QStringLiteral("mm:ss")},     {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mmss.0")},    {49, QStringLiteral("@")}};
    return formats;
}

// An ARGB colour of the styles part ("FF1F4E78") as 0xRRGGBB; theme and
// indexed colours stay the reader's default.
uint32_t StyleColor(const QXmlStreamAttributes& A)
{
    // A missing rgb (a theme or indexed colour) gives an empty string, so toUInt fails and the
    // colour stays DefaultColor; "FF1F4E78" keeps its last six digits and gives 0x1F4E78.
    bool ok = false;
    const uint32_t v = A.value(QLatin1String("rgb")).right(6).toUInt(&ok, 16);
    return ok ? v : 0xFFFFFFFF;
}

// The line styles of a border side by the model's numbers (TXlsxFormat::Sides).
const char* const SideStyles[TXlsxFormat::SideStyleCount] = {
    "", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
    "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};

// Maps a border side's style name to its index in SideStyles, for example "medium" to 2.
uint8_t SideStyleOf(QStringView Style)
{
    // No style and "none" both mean no line, so a side written "<left/>" reads as 0.
    if (Style.isEmpty() || Style == QLatin1String("none"))
        return 0;
    for (uint8_t i = 1; i < TXlsxFormat::SideStyleCount; ++i)
        if (Style == QLatin1String(SideStyles[i]))
            return i;
    // A name the table lacks still draws a line, read as index 3.
    return 3;
}

}  // namespace

std::vector<TXlsxFormat> ReadCellStyles(const QByteArray& Xml)
{
    // Sides and Colors are in the model's order left, top, right, bottom; a side with no colour
    // keeps DefaultColor.
    struct TBorder {
        uint8_t Sides[4] = {0, 0, 0, 0};
        uint32_t Colors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    };
    // Custom number-format codes by id; they are read wherever <numFmt> appears, because the list
    // comes before the styles that use it.
    QHash<int, QString> custom;
    // Only the font members of each entry are filled; the index in this vector is the fontId that
    // xf entries refer to.
    std::vector<TXlsxFormat> fonts;  // font parts only
    std::vector<uint32_t> fills;
    std::vector<TBorder> borders;
    std::vector<TXlsxFormat> out;
    QXmlStreamReader r(Xml);
    QString section;
    // The border side the last side element named, so that a following <color> child is stored
    // under that side; -1 drops the colour.
    int side = -1;
    while (!r.atEnd()) {
        r.readNext();
        // The section ends only at its own end tag, so the nested elements of a font or border
        // stay inside it.
        if (r.isEndElement() && r.name() == section)
            section.clear();
        if (!r.isStartElement())
            continue;
        const auto n = r.name();
        const auto a = r.attributes();
        // A missing val attribute counts as on, so "<b/>" is bold while "<b val="0"/>" is not.
        const auto on = [&] { return a.value(QLatin1String("val")) != QLatin1String("0") && a.value(QLatin1String("val")) != QLatin1String("false"); };
        if (n == QLatin1String("numFmt"))
            custom[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
        else if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") || n == QLatin1String("cellXfs")
                 || n == QLatin1String("cellStyleXfs"))
            section = n.toString();
        else if (section == QLatin1String("fonts")) {
            // Each <font> starts a new entry; any child read before the first one has nowhere to
            // go and is skipped.
            if (n == QLatin1String("font"))
                fonts.emplace_back();
            else if (fonts.empty())
                continue;
            else if (n == QLatin1String("b"))
                fonts.back().Bold = on();
            else if (n == QLatin1String("i"))
                fonts.back().Italic = on();
            else if (n == QLatin1String("u"))
                fonts.back().Underline = a.value(QLatin1String("val")) != QLatin1String("none");
            else if (n == QLatin1String("sz"))
                fonts.back().FontSize = a.value(QLatin1String("val")).toDouble();
            else if (n == QLatin1String("name"))
                fonts.back().FontName = a.value(QLatin1String("val")).toString();
            else if (n == QLatin1String("color"))
                fonts.back().FontColor = StyleColor(a);
        } else if (section == QLatin1String("fills")) {
            // Every fill starts without a colour; only the fgColor of its pattern sets one, so a
            // gradient fill reads as no colour.
            if (n == QLatin1String("fill"))
                fills.push_back(0xFFFFFFFF);
            else if (n == QLatin1String("fgColor") && !fills.empty())
                fills.back() = StyleColor(a);
        } else if (section == QLatin1String("borders")) {
            // the model's sides, under their older and newer names; a colour
            // belongs to the line it stands in
            static const QStringList sides = {QStringLiteral("left"),  QStringLiteral("top"),      QStringLiteral("right"),
                                              QStringLiteral("bottom"), QStringLiteral("start"), QStringLiteral("end")};
            // The newer "start" and "end" names fall on the left and right sides, indexes 0 and 2.
            static const int sideOf[6] = {0, 1, 2, 3, 0, 2};
            if (n == QLatin1String("border")) {
                borders.emplace_back();
                side = -1;
            } else if (borders.empty()) {
                continue;
            } else if (n == QLatin1String("color")) {
                if (side >= 0)
                    borders.back().Colors[side] = StyleColor(a);
            } else {
                const int at = int(sides.indexOf(n.toString()));
                const QStringView style = a.value(QLatin1String("style"));
                // an empty newer name leaves the older one's line
                side = at < 0 || (at >= 4 && style.isEmpty()) ? -1 : sideOf[at];
                if (side >= 0)
                    borders.back().Sides[side] = SideStyleOf(style);
            }
        } else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
            TXlsxFormat f;
            // FileStyle is the xf's position in cellXfs, the index cells use through their s
            // attribute.
            f.FileStyle = int(out.size());
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            // A custom code takes precedence over a built-in one with the same id.
            f.NumFormat = custom.contains(id) ? custom[id] : BuiltInNumFormats().value(id);
            const size_t font = size_t(a.value(QLatin1String("fontId")).toInt());
            if (font < fonts.size()) {
                const TXlsxFormat& ft = fonts[font];
                f.Bold = ft.Bold;
                f.Italic = ft.Italic;
                f.Underline = ft.Underline;
                f.FontColor = ft.FontColor;
                // the file's first font is its default: only a different one is the cell's own
                if (font > 0 && (ft.FontName != fonts[0].FontName || ft.FontSize != fonts[0].FontSize)) {
                    f.FontName = ft.FontName;
                    f.FontSize = ft.FontSize;
                }
            }
            const size_t fill = size_t(a.value(QLatin1String("fillId")).toInt());
            if (fill < fills.size())
                f.BgColor = fills[fill];
            const size_t border = size_t(a.value(QLatin1String("borderId")).toInt());
            if (border < borders.size())
                for (int i = 0; i < 4; ++i) {
                    f.Sides[i] = borders[border].Sides[i];
                    // A colour is taken only for a side that has a line, so an undrawn side keeps
                    // DefaultColor.
                    if (f.Sides[i] != 0)
                        f.SideColors[i] = borders[border].Colors[i];
                }
            out.push_back(f);
        } else if (n == QLatin1String("alignment") && section == QLatin1String("cellXfs") && !out.empty()) {
            // An <alignment> is a child of the xf read just before it, so it sets that format, the
            // last one in out; the wrap flag counts only for "1" or "true".
            out.back().Wrap = a.value(QLatin1String("wrapText")) == QLatin1String("1") || a.value(QLatin1String("wrapText")) == QLatin1String("true");
            const auto v = a.value(QLatin1String("vertical"));
            // VAlign uses 1 for top, 2 for center and 3 for bottom; 0 covers a missing value and
            // any other one.
            out.back().VAlign = v == QLatin1String("top") ? 1 : v == QLatin1String("center") ? 2 : v == QLatin1String("bottom") ? 3 : 0;
        }
    }
    return out;
}

namespace {

// Appends Items to the first <Section> and sets its count; returns the old count.
int AppendChildren(QString& Xml, const QString& Section, const QString& Tag, const QStringList& Items)
{
    // Children reports the list's bounds in start and end; Items go in at end, after the last
    // existing child.
    int start = -1, end = -1;
    // The old count is the index the first appended item gets, which callers use as its id.
    const int old = int(Children(Xml, Section, Tag, &start, &end).size());
    if (end < 0)
        throw Exception(QStringLiteral("Bad styles part: no <%1>.").arg(Section));
    Xml.insert(end, Items.join(QString()));
    // Only the first start tag of the section carrying a count attribute is changed; with four
    // fonts and two added, count="4" becomes count="6".
    const QRegularExpression count(QLatin1Char('<') + Section + QStringLiteral("\\b[^>]*?\\bcount=\"(\\d+)\""));
    const QRegularExpressionMatch m = count.match(Xml);
    if (m.hasMatch())
        Xml.replace(m.capturedStart(1), m.capturedLength(1), QString::number(old + Items.size()));
    return old;
}

// Adds number formats (<numFmt> elements) to a styles part, into a list
// of its own when it has none yet.
void AppendNumFmts(QString& Styles, const QStringList& Items)
{
    if (Items.isEmpty())
        return;
    // The bracket or space after the name keeps this from matching an element whose name only
    // begins with "numFmts".
    if (QRegularExpression(QStringLiteral("<numFmts[\\s>]")).match(Styles).hasMatch()) {
        AppendChildren(Styles, QStringLiteral("numFmts"), QStringLiteral("numFmt"), Items);
        return;
    }
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("<styleSheet[^>]*>")).match(Styles);
    if (!root.hasMatch())
        throw Exception(QStringLiteral("Bad styles part."));
    // A new list goes right after the root's start tag, because the number formats come first
    // among the styles part's children.
    Styles.insert(root.capturedEnd(),
                  QStringLiteral("<numFmts count=\"%1\">").arg(Items.size()) + Items.join(QString()) + QStringLiteral("</numFmts>"));
}

// The child elements of an element, each whole, in order.
QStringList Inner(const QString& Element)
{
    QStringList out;
    // A short empty element has no children, and neither does an empty text.
    if (Element.isEmpty() || StartTag(Element).endsWith(QLatin1String("/>")))
        return out;
    static const QRegularExpression child(QStringLiteral("<([A-Za-z][\\w:]*)\\b[^>]*?(?:/>|>.*?</\\1>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Only the text between the start tag and the last closing tag is searched, so the element's
    // own tags are never matched as children.
    const int from = int(StartTag(Element).size());
    const int to = int(Element.lastIndexOf(QStringLiteral("</")));
    for (auto it = child.globalMatch(Element.mid(from, to - from)); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

QString TagName(const QString& Element)
{
    // Gives an empty name for text that doesn't start with an element.
    static const QRegularExpression name(QStringLiteral("^<([A-Za-z][\\w:]*)"));
    return name.match(Element).captured(1);
}

// What makes two style elements the same: their name, attributes in any
// order, and their children; an empty element written open and closed is
// the one written short. A style the program derives from a file's style
// and the writer's own equal style then share one entry.
QString SameKey(const QString& Element)
{
    // Each attribute is kept whole as name="value" and the list is sorted, so <b val="1" x="2">
    // and <b x="2" val="1"> give the same key; "<b/>" and "<b></b>" both give "b |".
    static const QRegularExpression attribute(QStringLiteral("([\\w:]+)=\"([^\"]*)\""));
    QStringList attributes;
    for (auto it = attribute.globalMatch(StartTag(Element)); it.hasNext();)
        attributes << it.next().captured(0);
    attributes.sort();
    return TagName(Element) + QLatin1Char(' ') + attributes.join(QLatin1Char(' ')) + QLatin1Char('|') + Inner(Element).join(QString());
}

// Element Tag again with some children put in (a child of that name in
// Set takes the old one's place, an empty text takes it out), the children
// in the order the schema gives (Order), others after them as they were.
QString Rebuilt(const QString& Old, const QString& Tag, const QStringList& Order, const QHash<QString, QString>& Set)
{
    // With no old element a bare start tag is made; a short one is opened so that children can
    // follow.
    QString start = Old.isEmpty() ? QStringLiteral("<%1>").arg(Tag) : StartTag(Old);
    if (start.endsWith(QLatin1String("/>")))
        start = start.left(start.size() - 2).trimmed() + QLatin1Char('>');
    // Children named in Set win over the old ones; an empty value in Set removes that child, since
    // value() writes nothing for it.
    QHash<QString, QString> children = Set;
    QStringList others;
    for (const QString& c : Inner(Old)) {
        const QString name = TagName(c);
        if (Set.contains(name))
            continue;
        // For one name in Order only the last old child of that name is kept, since the hash holds
        // one per name.
        if (Order.contains(name))
            children[name] = c;
        else
            others << c;
    }
    QString out = start;
    for (const QString& name : Order)
        out += children.value(name);
    // Rebuilding "<font><name val="A"/><b/><x/></font>" with Order b, name and Set b empty gives
    // "<font><name val="A"/><x/></font>".
    return out + others.join(QString()) + QStringLiteral("</%1>").arg(Tag);
}

QString Argb(uint32_t Rgb)
{
    // The alpha byte is always written opaque: 0x1F4E78 gives "FF1F4E78", and any bits above the
    // low 24 are dropped.
    return QStringLiteral("FF%1").arg(Rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// The model's mark for no colour of its own, the value StyleColor gives when a colour has no rgb.
constexpr uint32_t DefaultColor = 0xFFFFFFFF;

}  // namespace

namespace {

// Adds to the first <Section> each of Items it holds no equal of (the
// same text); returns the index each item has there afterwards.
std::vector<int> MergeChildren(QString& Xml, const QString& Section, const QString& Tag, const QStringList& Items)
{
    // The indexes returned count from the start of Section, so a new item's index is the old count
    // plus its place among the added ones.
    const QStringList old = Children(Xml, Section, Tag);
    QHash<QString, int> at;
    // Walking backwards lets the first of several equal old elements keep the key, so an item
    // equal to two of them maps to the lower index.
    for (int i = int(old.size()) - 1; i >= 0; --i)
        at[SameKey(old[i])] = i;
    QStringList added;
    std::vector<int> out;
    out.reserve(size_t(Items.size()));
    for (const QString& item : Items) {
        auto it = at.constFind(SameKey(item));
        if (it == at.constEnd()) {
            // An item equal to one added earlier in this call reuses that index, so duplicate
            // items are appended once.
            it = at.insert(SameKey(item), int(old.size() + added.size()));
            added << item;
        }
        out.push_back(*it);
    }
    if (!added.isEmpty())
        AppendChildren(Xml, Section, Tag, added);
    return out;
}

}  // namespace

std::vector<int> MergeStyles(QString& Old, const QString& Fresh)
{
    // number formats: a fresh code the file has takes the file's id, the
    // others new ids above the file's
    QHash<int, int> numIds;
    QHash<QString, int> idOfCode;
    // New custom ids begin at 164, the first id the format gives to custom codes, or above the
    // file's highest id if that is larger.
    int nextId = 164;
    for (const QString& f : Children(Old, QStringLiteral("numFmts"), QStringLiteral("numFmt"))) {
        const int id = Attr(f, QStringLiteral("numFmtId")).toInt();
        // Codes are compared as the attribute text reads, so a fresh code equal to one in the file
        // reuses the file's id.
        idOfCode.insert(Attr(f, QStringLiteral("formatCode")), id);
        nextId = std::max(nextId, id + 1);
    }
    QStringList newFmts;
    static const QRegularExpression idRe(QStringLiteral("numFmtId=\"(\\d+)\""));
    for (QString f : Children(Fresh, QStringLiteral("numFmts"), QStringLiteral("numFmt"))) {
        const QRegularExpressionMatch m = idRe.match(f);
        const QString code = Attr(f, QStringLiteral("formatCode"));
        const auto known = idOfCode.constFind(code);
        if (known != idOfCode.constEnd()) {
            // A fresh numFmtId of 166 whose code the file has as 170 maps to 170, and nothing is
            // added.
            numIds[m.captured(1).toInt()] = *known;
            continue;
        }
        numIds[m.captured(1).toInt()] = nextId;
        idOfCode.insert(code, nextId);
        // Only the id inside the element changes, so the new element keeps the fresh code as
        // written.
        f.replace(m.capturedStart(1), m.capturedLength(1), QString::number(nextId++));
        newFmts << f;
    }
    // The number formats go in before the xf entries are rewritten, because the numIds map is
    // needed for that.
    AppendNumFmts(Old, newFmts);
    // fonts, fills, borders and cell styles the file has equals of are
    // those, so that saving the same content again adds nothing
    const std::vector<int> fonts = MergeChildren(Old, QStringLiteral("fonts"), QStringLiteral("font"),
                                                 Children(Fresh, QStringLiteral("fonts"), QStringLiteral("font")));
    const std::vector<int> fills = MergeChildren(Old, QStringLiteral("fills"), QStringLiteral("fill"),
                                                 Children(Fresh, QStringLiteral("fills"), QStringLiteral("fill")));
    const std::vector<int> borders = MergeChildren(Old, QStringLiteral("borders"), QStringLiteral("border"),
                                                   Children(Fresh, QStringLiteral("borders"), QStringLiteral("border")));
    const auto moved = [](const std::vector<int>& To) {
        // An id outside the fresh list stays as it is, so a value that can't be mapped passes
        // through.
        return [&To](int V) { return V >= 0 && size_t(V) < To.size() ? To[size_t(V)] : V; };
    };
    QStringList xfs;
    for (QString xf : Children(Fresh, QStringLiteral("cellXfs"), QStringLiteral("xf"))) {
        // The leading space in the pattern keeps "fontId" from matching inside a longer attribute
        // name; only the first match is replaced.
        const auto shift = [&xf](const char* Attr, const std::function<int(int)>& To) {
            const QRegularExpression re(QStringLiteral(" %1=\"(\\d+)\"").arg(QLatin1String(Attr)));
            const QRegularExpressionMatch m = re.match(xf);
            if (m.hasMatch())
                xf.replace(m.capturedStart(1), m.capturedLength(1), QString::number(To(m.captured(1).toInt())));
        };
        // A built-in id isn't in numIds and stays as it is.
        shift("numFmtId", [&](int v) { return numIds.value(v, v); });
        shift("fontId", moved(fonts));
        shift("fillId", moved(fills));
        shift("borderId", moved(borders));
        // Every merged cell style points to the file's first cell style, because the fresh part's
        // cellStyleXfs aren't merged.
        shift("xfId", [](int) { return 0; });
        xfs << xf;
    }
    // The result gives, for each fresh xf in order, its index in the file's cellXfs, equal ones
    // shared.
    return MergeChildren(Old, QStringLiteral("cellXfs"), QStringLiteral("xf"), xfs);
}

void TXlsxStyles::TList::Read(const QString& Styles, const QString& Section, const QString& Tag)
{
    // Old keeps the file's elements in order, so an index into it is the id the file already uses.
    Old = Children(Styles, Section, Tag);
    // Walking backwards lets the first of equal elements own the key, as in MergeChildren.
    for (int i = int(Old.size()) - 1; i >= 0; --i)
        Index[SameKey(Old[i])] = i;
}

// Returns the id of an element equal to Element, adding it to the pending list when there is none;
// with ten old elements the first added one gets 10 and the next new one 11.
int TXlsxStyles::TList::Add(const QString& Element)
{
    const QString key = SameKey(Element);
    const auto it = Index.constFind(key);
    if (it != Index.constEnd())
        return *it;
    Added << Element;
    const int i = int(Old.size() + Added.size()) - 1;
    Index[key] = i;
    return i;
}

TXlsxStyles::TXlsxStyles(const QString& Styles)
{
    // Each list takes the file's section as it stands; the ids that Add returns continue after it,
    // and the Added lists become true ids only once Commit appends them.
    FXfs.Read(Styles, QStringLiteral("cellXfs"), QStringLiteral("xf"));
    FFonts.Read(Styles, QStringLiteral("fonts"), QStringLiteral("font"));
    FFills.Read(Styles, QStringLiteral("fills"), QStringLiteral("fill"));
    FBorders.Read(Styles, QStringLiteral("borders"), QStringLiteral("border"));
    for (auto it = BuiltInNumFormats().cbegin(); it != BuiltInNumFormats().cend(); ++it)
        FNumIds[it.value().toHtmlEscaped()] = it.key();
    for (const QString& f : Children(Styles, QStringLiteral("numFmts"), QStringLiteral("numFmt"))) {
        const int id = Attr(f, QStringLiteral("numFmtId")).toInt();
        // A file's code replaces a built-in entry with the same text, so its custom id is used.
        FNumIds[Attr(f, QStringLiteral("formatCode"))] = id;
        FNextNumId = std::max(FNextNumId, id + 1);
    }
}

// Font gives Old again with only the members F owns changed, keeping the rest of the file's font
// (family, charset, strike and so on).
QString TXlsxStyles::Font(const QString& Old, const TXlsxFormat& F) const
{
    using M = TXlsxFormat;
    QHash<QString, QString> set;
    const auto flag = [&](uint16_t Member, const char* Tag, bool On) {
        // An owned flag that is off removes the element, so owning Bold with Bold false turns
        // "<font><b/><sz val="11"/></font>" into "<font><sz val="11"/></font>".
        if (F.Own & Member)
            set[QLatin1String(Tag)] = On ? QStringLiteral("<%1/>").arg(QLatin1String(Tag)) : QString();
    };
    flag(M::mBold, "b", F.Bold);
    flag(M::mItalic, "i", F.Italic);
    flag(M::mUnderline, "u", F.Underline);
    // A size of 0 or less leaves the old size even when owned.
    if ((F.Own & M::mFontSize) && F.FontSize > 0)
        set[QStringLiteral("sz")] = QStringLiteral("<sz val=\"%1\"/>").arg(F.FontSize);
    if ((F.Own & M::mFontName) && !F.FontName.isEmpty()) {
        set[QStringLiteral("name")] = QStringLiteral("<name val=\"%1\"/>").arg(F.FontName.toHtmlEscaped());
        // a theme's font scheme would show the theme's font instead
        set[QStringLiteral("scheme")] = QString();
    }
    if (F.Own & M::mFontColor)
        set[QStringLiteral("color")] = F.FontColor == DefaultColor ? QString() : QStringLiteral("<color rgb=\"%1\"/>").arg(Argb(F.FontColor));
    static const QStringList order = {QStringLiteral("b"),    QStringLiteral("i"),         QStringLiteral("strike"), QStringLiteral("condense"),
                                      QStringLiteral("extend"), QStringLiteral("outline"), QStringLiteral("shadow"), QStringLiteral("u"),
                                      QStringLiteral("vertAlign"), QStringLiteral("sz"),   QStringLiteral("color"),  QStringLiteral("name"),
                                      QStringLiteral("family"), QStringLiteral("charset"), QStringLiteral("scheme")};
    return Rebuilt(Old, QStringLiteral("font"), order, set);
}

QString TXlsxStyles::Fill(const QString& Old, const TXlsxFormat& F) const
{
    // No colour of the program's clears the fill entirely, whatever pattern it had.
    if (F.BgColor == DefaultColor)
        return QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>");
    // a pattern stays, over the colour given; a plain colour fills the cell
    const QStringList inner = Inner(Old);
    // Only a patternFill that is the fill's first child counts as a pattern; a gradient fill is
    // replaced by a plain one.
    const QString pattern = inner.isEmpty() || TagName(inner.first()) != QLatin1String("patternFill") ? QString()
                                                                                                      : inner.first();
    const QString type = Attr(StartTag(pattern), QStringLiteral("patternType"));
    // For no pattern or a solid one, the colour is the foreground of a solid fill.
    if (type.isEmpty() || type == QLatin1String("none") || type == QLatin1String("solid"))
        return QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"%1\"/><bgColor indexed=\"64\"/></patternFill></fill>")
            .arg(Argb(F.BgColor));
    QHash<QString, QString> set;
    // In a patterned fill the colour goes behind the pattern as bgColor, while the pattern and its
    // fgColor stay as the file had them.
    set[QStringLiteral("bgColor")] = QStringLiteral("<bgColor rgb=\"%1\"/>").arg(Argb(F.BgColor));
    return QStringLiteral("<fill>") + Rebuilt(pattern, QStringLiteral("patternFill"), {QStringLiteral("fgColor"), QStringLiteral("bgColor")}, set)
           + QStringLiteral("</fill>");
}

QString TXlsxStyles::Border(const QString& Old, const TXlsxFormat& F) const
{
    // the model's sides left, top, right, bottom; the newer names of the first and third
    static const char* const names[4] = {"left", "top", "right", "bottom"};
    static const char* const newer[4] = {"start", "", "end", ""};
    QHash<QString, QString> oldSides;
    for (const QString& c : Inner(Old))
        oldSides[TagName(c)] = c;
    QHash<QString, QString> set;
    // Relies on mTop, mRight and mBottom being mLeft shifted left by 1, 2 and 3, in the model's
    // side order.
    for (int i = 0; i < 4; ++i) {
        if (!(F.Own & (TXlsxFormat::mLeft << i)))
            continue;
        const QString name = QLatin1String(names[i]);
        // A side the file wrote under its newer name is found there, so its colour can still be
        // kept.
        const QString was = oldSides.value(name, oldSides.value(QLatin1String(newer[i])));
        // The newer name is removed and the side written under its older one, so no side appears
        // twice.
        if (*newer[i])
            set[QLatin1String(newer[i])] = QString();
        set[name] = Line(name, F.Sides[i], F.SideColors[i], was);
    }
    // The old start tag keeps the file's border attributes; the diagonal flags are set on it
    // before it replaces the rebuilt start.
    QString start = Old.isEmpty() ? QStringLiteral("<border>") : StartTag(Old);
    if (start.endsWith(QLatin1String("/>")))
        start = start.left(start.size() - 2).trimmed() + QLatin1Char('>');
    if (F.Own & TXlsxFormat::mDiagonal) {
        set[QStringLiteral("diagonal")] = Line(QStringLiteral("diagonal"), F.Diagonal, F.DiagonalColor, oldSides.value(QStringLiteral("diagonal")));
        // Only the directions F names are set; a direction flag already in the tag stays.
        if (F.Diagonals & TXlsxFormat::DiagonalDown)
            SetAttr(start, QStringLiteral("diagonalDown"), QStringLiteral("1"));
        if (F.Diagonals & TXlsxFormat::DiagonalUp)
            SetAttr(start, QStringLiteral("diagonalUp"), QStringLiteral("1"));
    }
    static const QStringList order = {QStringLiteral("left"),     QStringLiteral("start"),    QStringLiteral("right"),
                                      QStringLiteral("end"),      QStringLiteral("top"),      QStringLiteral("bottom"),
                                      QStringLiteral("diagonal"), QStringLiteral("vertical"), QStringLiteral("horizontal")};
    const QString rebuilt = Rebuilt(Old, QStringLiteral("border"), order, set);
    // Rebuilt opened with the old start tag, so its start is cut off and replaced by the one that
    // carries the diagonal flags.
    return start + rebuilt.mid(StartTag(rebuilt).size());
}

// One line of a border: none, or the style with the program's colour, else
// with the colour the line had.
QString TXlsxStyles::Line(const QString& Name, uint8_t Style, uint32_t Colour, const QString& Was)
{
    // Style 0 writes the side as an empty element, which shows no line.
    if (Style == 0)
        return QStringLiteral("<%1/>").arg(Name);
    QString colour;
    if (Colour != DefaultColor)
        colour = QStringLiteral("<color rgb=\"%1\"/>").arg(Argb(Colour));
    else
        for (const QString& c : Inner(Was))
            if (TagName(c) == QLatin1String("color"))
                colour = c;
    // A style index past the table is written as "thin", so an unknown style still shows a line.
    const char* style = Style < TXlsxFormat::SideStyleCount ? SideStyles[Style] : SideStyles[1];
    // Style 2 and colour 0xC00000 on "left" give <left style="medium"><color
    // rgb="FFC00000"/></left>.
    return QStringLiteral("<%1 style=\"%2\">%3</%1>").arg(Name, QLatin1String(style), colour);
}

int TXlsxStyles::NumFmtId(const QString& Code)
{
    // An empty code gets id 0 and adds nothing.
    if (Code.isEmpty())
        return 0;
    // The code is escaped so that it can go straight into the formatCode attribute and match keys
    // stored the same way.
    const QString code = Code.toHtmlEscaped();
    const auto it = FNumIds.constFind(code);
    if (it != FNumIds.constEnd())
        return *it;
    const int id = FNextNumId++;
    FNumIds[code] = id;
    // A new id is only pending in FNewNumFmts until Commit writes it, but is reserved at once so
    // repeated calls with the same code get the same id.
    FNewNumFmts << QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(code);
    return id;
}

int TXlsxStyles::Derived(const TXlsxFormat& F)
{
    using M = TXlsxFormat;
    // A format with no file style, or with an index the file's cellXfs don't have, can't be
    // derived here; -1 reports that.
    if (F.FileStyle < 0 || F.FileStyle >= FXfs.Old.size())
        return -1;
    // A format owning nothing is its file style unchanged, with no new xf.
    if (!F.Own)
        return F.FileStyle;
    const QString old = FXfs.Old[F.FileStyle];
    QString tag = StartTag(old);
    QStringList inner = Inner(old);
    // The copy's start tag is opened so that children can follow it and the closing tag written
    // below fits.
    if (tag.endsWith(QLatin1String("/>")))
        tag = tag.left(tag.size() - 2).trimmed() + QLatin1Char('>');
    // Each part sets its id and the apply flag that tells a reader the xf uses it.
    const auto use = [&tag](const char* Id, const char* Apply, int Value) {
        SetAttr(tag, QLatin1String(Id), QString::number(Value));
        SetAttr(tag, QLatin1String(Apply), QStringLiteral("1"));
    };
    if (F.Own & (M::mBold | M::mItalic | M::mUnderline | M::mFontName | M::mFontSize | M::mFontColor)) {
        // The base font is the one the xf names; when that comes back empty the file's first font,
        // its default, is used.
        const QString font = FFonts.At(Attr(tag, QStringLiteral("fontId")).toInt());
        use("fontId", "applyFont", FFonts.Add(Font(font.isEmpty() ? FFonts.At(0) : font, F)));
    }
    if (F.Own & M::mBgColor)
        use("fillId", "applyFill", FFills.Add(Fill(FFills.At(Attr(tag, QStringLiteral("fillId")).toInt()), F)));
    if (F.Own & (M::mLeft | M::mTop | M::mRight | M::mBottom | M::mDiagonal))
        use("borderId", "applyBorder", FBorders.Add(Border(FBorders.At(Attr(tag, QStringLiteral("borderId")).toInt()), F)));
    // A new code's id comes from NumFmtId and its <numFmt> is written by Commit.
    if (F.Own & M::mNumFormat)
        use("numFmtId", "applyNumberFormat", NumFmtId(F.NumFormat));
    if (F.Own & (M::mWrap | M::mVAlign)) {
        QString alignment = QStringLiteral("<alignment/>");
        for (const QString& c : inner)
            if (TagName(c) == QLatin1String("alignment"))
                alignment = c;
        // Any old alignment is taken out, so the xf never holds two.
        inner.removeIf([](const QString& c) { return TagName(c) == QLatin1String("alignment"); });
        static const char* const vertical[4] = {nullptr, "top", "center", "bottom"};
        if (F.Own & M::mWrap)
            SetAttr(alignment, QStringLiteral("wrapText"), F.Wrap ? QStringLiteral("1") : QString());
        if (F.Own & M::mVAlign)
            SetAttr(alignment, QStringLiteral("vertical"),
                    F.VAlign > 0 && F.VAlign < 4 ? QLatin1String(vertical[F.VAlign]) : QString());
        // the alignment comes first among the style's children
        inner.prepend(alignment);
        SetAttr(tag, QStringLiteral("applyAlignment"), QStringLiteral("1"));
    }
    // Added through FXfs, two formats that derive the same xf share one index; an unchanged result
    // is the file's own index.
    return FXfs.Add(tag + inner.join(QString()) + QStringLiteral("</xf>"));
}

void TXlsxStyles::Commit(QString& Styles) const
{
    // Number formats go first, as the styles part lists them first; each list is appended in the
    // order Add gave its ids.
    AppendNumFmts(Styles, FNewNumFmts);
    // Sections with nothing added are left as they are, counts included.
    if (!FFonts.Added.isEmpty())
        AppendChildren(Styles, QStringLiteral("fonts"), QStringLiteral("font"), FFonts.Added);
    if (!FFills.Added.isEmpty())
        AppendChildren(Styles, QStringLiteral("fills"), QStringLiteral("fill"), FFills.Added);
    if (!FBorders.Added.isEmpty())
        AppendChildren(Styles, QStringLiteral("borders"), QStringLiteral("border"), FBorders.Added);
    // The xf entries come last; their font, fill and border ids may point at elements appended
    // just above.
    if (!FXfs.Added.isEmpty())
        AppendChildren(Styles, QStringLiteral("cellXfs"), QStringLiteral("xf"), FXfs.Added);
}
