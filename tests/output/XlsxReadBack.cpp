/*
 * Reads an .xlsx package back through Trzip_interface into a TXlsxReadBack. ReadXlsx takes each
 * part as text with Entry, turns sharedStrings.xml into an indexed list and styles.xml into
 * per-cellXfs vectors, then streams the first sheet, filling one TReadCell per <c> element. Styles
 * are parsed before the sheet because each cell's s attribute indexes those vectors. Column widths
 * and the frozen row count come from <col> and <pane>.
 */
#include "tests/output/XlsxReadBack.h"

#include "platform/office/rzip_interface.h"

#include <QXmlStreamReader>
#include <vector>

namespace {

QString Entry(Trzip_interface& Z, const char* Name)
{
    QString s;
    Z.ExtractToString(QString::fromLatin1(Name), s);
    return QString::fromUtf8(s.toLatin1());  // the package hands out one byte per character
}

QStringList SharedStrings(const QString& Xml)
{
    QStringList out;
    QXmlStreamReader r(Xml);
    QString cur;
    while (!r.atEnd()) {
        r.readNext();
        // A shared string split into several <t> runs is joined into one entry, so entry n of the
        // list matches the n-th <si>.
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            cur.clear();
        else if (r.isStartElement() && r.name() == QLatin1String("t"))
            cur += r.readElementText();
        else if (r.isEndElement() && r.name() == QLatin1String("si"))
            out << cur;
    }
    return out;
}

// Parallel vectors indexed by cellXfs position: entry i holds the format code, bold flag,
// left-border flag and fill colour of the i-th xf.
struct TStyles {
    std::vector<QString> Fmt;
    std::vector<bool> Bold, Border;
    std::vector<QString> Fill;
};

// Only ids 1 to 4 get a code; id 0 gives an empty string and any other id gives "builtin:<id>",
// for example 14 gives "builtin:14".
QString BuiltInFormat(int Id)
{
    switch (Id) {
    case 0: return QString();
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    default: return QStringLiteral("builtin:%1").arg(Id);
    }
}

TStyles Styles(const QString& Xml)
{
    QMap<int, QString> custom;
    std::vector<bool> fontBold, borderOn;
    std::vector<QString> fills;
    TStyles s;
    QXmlStreamReader r(Xml);
    // Remembers the last collection element opened, so <font>, <fill>, <border> and <xf> count
    // only inside their own list; an <xf> under cellStyleXfs is skipped.
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto n = r.name();
        if (n == QLatin1String("numFmt"))
            custom[r.attributes().value(QLatin1String("numFmtId")).toInt()] = r.attributes().value(QLatin1String("formatCode")).toString();
        else if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs") || n == QLatin1String("borders") || n == QLatin1String("fills"))
            section = n.toString();
        else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
            fontBold.push_back(false);
        else if (n == QLatin1String("b") && section == QLatin1String("fonts") && !fontBold.empty())
            fontBold.back() = true;
        else if (n == QLatin1String("fill") && section == QLatin1String("fills"))
            fills.push_back(QString());
        else if (n == QLatin1String("fgColor") && section == QLatin1String("fills") && !fills.empty())
            fills.back() = r.attributes().value(QLatin1String("rgb")).toString();
        else if (n == QLatin1String("border") && section == QLatin1String("borders"))
            borderOn.push_back(false);
        else if (section == QLatin1String("borders") && n == QLatin1String("left") && r.attributes().hasAttribute(QLatin1String("style")))
            borderOn.back() = true;
        else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
            // A custom numFmt with the same id takes precedence over the built-in table; numFmts
            // precedes cellXfs in the part, so the map is filled by now.
            const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
            s.Fmt.push_back(custom.contains(id) ? custom[id] : BuiltInFormat(id));
            const size_t font = size_t(r.attributes().value(QLatin1String("fontId")).toInt());
            const size_t border = size_t(r.attributes().value(QLatin1String("borderId")).toInt());
            // Ids past the collected lists give false or an empty fill instead of reading out of
            // range; with two fonts, fontId="3" gives Bold false.
            s.Bold.push_back(font < fontBold.size() && fontBold[font]);
            s.Border.push_back(border < borderOn.size() && borderOn[border]);
            const size_t fill = size_t(r.attributes().value(QLatin1String("fillId")).toInt());
            s.Fill.push_back(fill < fills.size() ? fills[fill] : QString());
        }
    }
    return s;
}

}  // namespace

TXlsxReadBack ReadXlsx(const QString& FileName)
{
    TXlsxReadBack out;
    Trzip_interface z;
    z.Load();
    // On a non-zero result the caller gets Ok false and no cells.
    if (z.OpenArchive(FileName) != 0)
        return out;
    const QStringList strings = SharedStrings(Entry(z, "xl/sharedStrings.xml"));
    const TStyles st = Styles(Entry(z, "xl/styles.xml"));
    const QString sheet = Entry(z, "xl/worksheets/sheet1.xml");
    out.SheetXml = sheet;
    out.StylesXml = Entry(z, "xl/styles.xml");
    z.CloseArchive(false);
    QXmlStreamReader r(sheet);
    QString ref, type;
    TReadCell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto n = r.name();
            const auto a = r.attributes();
            if (n == QLatin1String("col")) {
                // A <col min="2" max="4" width="12"> stores 12 for columns 2, 3 and 4.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    out.Widths[c] = a.value(QLatin1String("width")).toDouble();
            } else if (n == QLatin1String("pane")) {
                out.FrozenRows = a.value(QLatin1String("ySplit")).toInt();
            } else if (n == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                type = a.value(QLatin1String("t")).toString();
                cell = TReadCell();
                // A missing s reads as 0, the first cellXfs entry; an index past the list leaves
                // the cell's defaults.
                const size_t s = size_t(a.value(QLatin1String("s")).toInt());
                if (s < st.Fmt.size()) {
                    cell.NumFormat = st.Fmt[s];
                    cell.Bold = st.Bold[s];
                    cell.Border = st.Border[s];
                    cell.Fill = st.Fill[s];
                }
            } else if (n == QLatin1String("v")) {
                const QString v = r.readElementText();
                // For t="s" the text is an index into the shared strings; an index out of range
                // gives an empty value.
                cell.Value = type == QLatin1String("s") ? strings.value(v.toInt()) : v;
            } else if (n == QLatin1String("f")) {
                cell.Formula = r.readElementText();
            } else if (n == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                cell.Value += r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            // Stored at the closing tag, so the <v>, <f> and <t> children read before it are
            // included; a repeated reference replaces the earlier cell.
            out.Cells[ref] = cell;
        }
    }
    // Reflects only whether the sheet part parsed without error, not whether the other parts were
    // found.
    out.Ok = !r.hasError();
    return out;
}
