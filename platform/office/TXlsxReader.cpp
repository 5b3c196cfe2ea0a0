// Reading a workbook back. libxlsxwriter only writes, so the package is
// opened with libzip and its parts read as XML: the workbook part for the
// sheets, named ranges and active sheet, the relationships for where each
// sheet lies, the shared strings, the styles for number formats and bold
// or italic fonts, and each sheet's cells and column widths. Any .xlsx that
// LibreOffice, Excel or we ourselves wrote reads this way.

#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxPartXml.h"
#include "platform/office/XlsxStyles.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Builds the shared string table that cells typed "s" index into, so position i in the returned
// list is the file's string i. Each si's t runs are joined, so
// "<si><r><t>ab</t></r><r><t>c</t></r></si>" gives "abc". The t inside an rPh phonetic run is left
// out. An empty or unreadable part yields fewer or no entries, and a lookup past the end then
// gives an empty text through QStringList::value.
QStringList SharedStrings(const QByteArray& Xml)
{
    QStringList out;
    QXmlStreamReader r(Xml);
    QString cur;
    bool inPhonetic = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si"))
                cur.clear();
            else if (r.name() == QLatin1String("rPh"))
                inPhonetic = true;
            else if (r.name() == QLatin1String("t") && !inPhonetic)
                cur += r.readElementText();
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("si"))
                out << UnescapedText(cur);
            else if (r.name() == QLatin1String("rPh"))
                inPhonetic = false;
        }
    }
    return out;
}

// Part is empty when the sheet's relationship id is not among the workbook's relationships.
struct TSheetEntry {
    QString Name;
    QString Part;
};

// Reads the sheet as one stream. Start elements only record the open cell's position, type, style,
// value and formula. The end of each c element stores that cell, so values and formulas have to
// lie inside their own c element.
void ReadSheet(const QByteArray& Xml, TXlsxSheet& Sheet, const QStringList& Strings, const std::vector<int>& FormatOfStyle)
{
    // Maps a file style index to a workbook format index, or -1 when out of range: with
    // FormatOfStyle {7,8,9}, S=1 gives 8 and S=3 gives -1.
    const auto StyleFormat = [&FormatOfStyle](int S) { return S >= 0 && size_t(S) < FormatOfStyle.size() ? FormatOfStyle[size_t(S)] : -1; };
    QXmlStreamReader r(Xml);
    // A row of -1 means no cell is open; it is set again after each cell is stored.
    int row = -1, col = -1, style = -1;
    QString type, value, formula;
    // the first cell and formula of each shared formula group
    struct TShared {
        int Row, Col;
        QString Formula;
    };
    QHash<QString, TShared> shared;
    bool hasValue = false;
    // pageSetUpPr comes before pageSetup in a sheet part, so this flag is already known when
    // pageSetup is read.
    bool fitToPage = false;
    const auto on = [](QStringView V) { return V == QLatin1String("1") || V == QLatin1String("true"); };
    // These positions stand in for absent r attributes: a cell with no r takes the column after
    // the previous cell of its row.
    int nextRow = 0, nextCol = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto n = r.name();
            const auto a = r.attributes();
            if (n == QLatin1String("row")) {
                // The r attribute counts rows from 1 and the sheet counts from 0, so r="3" becomes
                // row 2.
                nextRow = a.hasAttribute(QLatin1String("r")) ? a.value(QLatin1String("r")).toInt() - 1 : nextRow;
                nextCol = 0;
                if (a.value(QLatin1String("customHeight")) == QLatin1String("1") || a.value(QLatin1String("customHeight")) == QLatin1String("true"))
                    Sheet.SetRowHeight(nextRow, a.value(QLatin1String("ht")).toDouble());
                if (a.value(QLatin1String("customFormat")) == QLatin1String("1") || a.value(QLatin1String("customFormat")) == QLatin1String("true"))
                    Sheet.SetFileRowStyle(nextRow, StyleFormat(a.value(QLatin1String("s")).toInt()));
            } else if (n == QLatin1String("sheetView")) {
                // An absent zoomScale reads as 0, and so does an absent print scale below.
                Sheet.WindowZoom = a.value(QLatin1String("zoomScale")).toInt();
            } else if (n == QLatin1String("pageSetUpPr")) {
                fitToPage = on(a.value(QLatin1String("fitToPage")));
            } else if (n == QLatin1String("pageSetup")) {
                Sheet.PrintZoom = a.value(QLatin1String("scale")).toInt();
                // fitting counts one page each way unless the sheet says otherwise
                if (fitToPage) {
                    Sheet.FitWide = a.hasAttribute(QLatin1String("fitToWidth")) ? a.value(QLatin1String("fitToWidth")).toInt() : 1;
                    Sheet.FitTall = a.hasAttribute(QLatin1String("fitToHeight")) ? a.value(QLatin1String("fitToHeight")).toInt() : 1;
                }
                const auto orientation = a.value(QLatin1String("orientation"));
                // 1 stands for portrait and 2 for landscape; 0 means the attribute is absent or
                // has another value.
                Sheet.Orientation = orientation == QLatin1String("portrait") ? 1 : orientation == QLatin1String("landscape") ? 2 : 0;
            } else if (n == QLatin1String("c")) {
                row = nextRow;
                col = nextCol;
                if (a.hasAttribute(QLatin1String("r")))
                    TXlsxWorkbook::ParseCellName(a.value(QLatin1String("r")).toString(), row, col);
                // Set from the cell's final column, so an r attribute also moves where the next
                // cell without one lands.
                nextCol = col + 1;
                type = a.value(QLatin1String("t")).toString();
                const int s = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                // the default style is no style of the cell's own
                style = s > 0 ? StyleFormat(s) : -1;
                value.clear();
                formula.clear();
                hasValue = false;
            } else if (n == QLatin1String("v")) {
                value = r.readElementText();
                // An empty <v/> still counts as a value; it is what tells an empty result apart
                // from none.
                hasValue = true;
            } else if (n == QLatin1String("f")) {
                const bool isShared = a.value(QLatin1String("t")) == QLatin1String("shared");
                const QString si = a.value(QLatin1String("si")).toString();
                formula = r.readElementText();
                // A later cell of the group gets the first cell's formula shifted by its offset:
                // with the first cell at B2 and this cell at B4, ShiftFormula receives 2 rows and
                // 0 columns. A cell whose si was never seen keeps its empty formula and is read as
                // a plain cell.
                if (isShared && !formula.isEmpty())
                    shared.insert(si, {row, col, formula});
                else if (isShared && shared.contains(si))
                    formula = ShiftFormula(shared[si].Formula, row - shared[si].Row, col - shared[si].Col);
            } else if (n == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                // Appended, so the several t runs of a rich inline string join into one text.
                value += r.readElementText();
                hasValue = true;
            } else if (n == QLatin1String("col")) {
                const double w = a.value(QLatin1String("width")).toDouble();
                // Capped at 16384 columns. Widths are set only up to column 1024, while the column
                // style covers the whole min to max range.
                const int last = std::min(a.value(QLatin1String("max")).toInt(), 16384);
                if (a.value(QLatin1String("style")).toInt() > 0)
                    Sheet.SetFileColumnStyle(a.value(QLatin1String("min")).toInt() - 1, last - 1, StyleFormat(a.value(QLatin1String("style")).toInt()));
                if (a.value(QLatin1String("customWidth")) == QLatin1String("1") || a.value(QLatin1String("customWidth")) == QLatin1String("true"))
                    for (int c = a.value(QLatin1String("min")).toInt(); c >= 1 && c <= last && c <= 1024; ++c)
                        Sheet.SetColumnWidth(c - 1, w);
            } else if (n == QLatin1String("pane") && a.value(QLatin1String("state")) == QLatin1String("frozen")) {
                // ySplit counts the frozen rows and xSplit the frozen columns; either one reads as
                // 0 when absent.
                Sheet.FreezeRows(a.value(QLatin1String("ySplit")).toInt());
                Sheet.FreezeCols(a.value(QLatin1String("xSplit")).toInt());
            }
            // Start elements never reach the code below, which runs only at the end of an open c
            // element.
            continue;
        }
        if (!r.isEndElement() || r.name() != QLatin1String("c") || row < 0)
            continue;
        if (!formula.isEmpty()) {
            // the last result stays for readers that do not recalculate, in
            // the kind the cell's type gives it; a formula stored without one
            // has none we could show
            using TResultKind = TXlsxSheet::TResultKind;
            // NaN marks a formula with no stored result. PostEdit's StoredResult drops the result
            // element for such cells when the file is written.
            if (!hasValue) {
                Sheet.SetFormula(row, col, formula, std::nan(""), style);
            } else if (type == QLatin1String("str") || type == QLatin1String("s") || type == QLatin1String("inlineStr")) {
                const QString text = type == QLatin1String("s") ? Strings.value(value.toInt()) : UnescapedText(value);
                Sheet.SetFormula(row, col, formula, TResultKind::Text, 0, text, style);
            } else if (type == QLatin1String("e")) {
                Sheet.SetFormula(row, col, formula, TResultKind::Error, 0, value.trimmed(), style);
            } else if (type == QLatin1String("b")) {
                const bool on = value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true");
                Sheet.SetFormula(row, col, formula, TResultKind::Boolean, on ? 1 : 0, QString(), style);
            } else {
                bool number = false;
                const double result = value.toDouble(&number);
                // A type that is absent or numeric keeps the value as a number: "3.5" gives 3.5,
                // while text that is no number gives NaN, the same as no result.
                Sheet.SetFormula(row, col, formula, number ? result : std::nan(""), style);
            }
        } else if (!hasValue) {
            // An empty cell is kept only when it has a style of its own, so its format survives;
            // unstyled empty cells create nothing.
            if (style >= 0)
                Sheet.SetText(row, col, QString(), style);
        } else if (type == QLatin1String("s")) {
            Sheet.SetText(row, col, Strings.value(value.toInt()), style);
        } else if (type == QLatin1String("b")) {
            Sheet.SetBoolean(row, col, value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true"), style);
        } else if (type == QLatin1String("e")) {
            Sheet.SetError(row, col, value.trimmed(), style);
        } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
            Sheet.SetText(row, col, UnescapedText(value), style);
        } else {
            // Type "n" or no type; text that does not parse becomes 0.
            Sheet.SetNumber(row, col, value.toDouble(), style);
        }
        row = -1;
    }
    if (r.hasError())
        throw Exception(QStringLiteral("Bad sheet \"%1\": %2").arg(Sheet.Name, r.errorString()));
}

}  // namespace

// Builds a whole new workbook and moves it into this object only at the end, so any throw before
// then leaves this object as it was. The raw file bytes are kept beside the parsed content.
void TXlsxWorkbook::Load(const QString& FileName)
{
    QByteArray bytes;
    {
        QFile f(FileName);
        // A file that cannot be opened here leaves the bytes empty without failing.
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    const TZipPackage package(FileName);
    const QByteArray workbook = package.Part(QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty())
        throw Exception(QStringLiteral("Cannot open workbook \"%1\": it holds no workbook part.").arg(FileName));
    QHash<QString, QString> rels;
    // Relationship targets are resolved against "xl/" so they name package parts directly.
    for (const TXlsxRel& rel : ReadRels(package.Part(QStringLiteral("xl/_rels/workbook.xml.rels")), QStringLiteral("xl/")))
        rels[rel.Id] = rel.Target;
    std::vector<TSheetEntry> sheets;
    std::vector<TDefinedName> names;
    int active = 0;
    QXmlStreamReader r(workbook);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("sheet")) {
            QString id;
            // The sheet's id attribute carries a namespace prefix, so it is matched by its local
            // name; a lookup by "id" alone would not find the prefixed attribute.
            for (const QXmlStreamAttribute& at : a)
                if (at.name() == QLatin1String("id"))
                    id = at.value().toString();
            sheets.push_back({a.value(QLatin1String("name")).toString(), rels.value(id)});
        } else if (r.name() == QLatin1String("workbookView")) {
            active = a.value(QLatin1String("activeTab")).toInt();
        } else if (r.name() == QLatin1String("definedName")) {
            const QString name = a.value(QLatin1String("name")).toString();
            const bool local = a.hasAttribute(QLatin1String("localSheetId"));
            const int localSheet = a.value(QLatin1String("localSheetId")).toInt();
            // Read before the built-in check, so the reader moves past the element either way.
            const QString ref = r.readElementText();
            // built-in names (print areas, filters) belong to their sheets' settings
            if (name.startsWith(QLatin1String("_xlnm.")))
                continue;
            // A sheet-scoped name becomes "Sheet!name" with the sheet name quoted as needed. This
            // relies on the sheet elements coming before definedNames in the workbook part. A
            // localSheetId past the known sheets leaves the name global.
            names.push_back({local && size_t(localSheet) < sheets.size() ? QuoteSheet(sheets[size_t(localSheet)].Name) + QLatin1Char('!') + name
                                                                         : name,
                             ref});
        }
    }
    if (r.hasError())
        throw Exception(QStringLiteral("Bad workbook \"%1\": %2").arg(FileName, r.errorString()));
    if (sheets.empty())
        throw Exception(QStringLiteral("Cannot open workbook \"%1\": it holds no sheets.").arg(FileName));

    TXlsxWorkbook book;
    const QStringList strings = SharedStrings(package.Part(QStringLiteral("xl/sharedStrings.xml")));
    // every cell style of the file is a format of its own, which saving
    // into the file writes as that style
    std::vector<int> formatOfStyle;
    // Each cell style gets its own format appended after those already in the book, and
    // formatOfStyle[i] records where style i went.
    for (const TXlsxFormat& f : ReadCellStyles(package.Part(QStringLiteral("xl/styles.xml")))) {
        formatOfStyle.push_back(int(book.FFormats.size()));
        book.FFormats.push_back(f);
    }
    // The file's first style stands as its default format, or -1 when the styles part gives none.
    book.FFileDefault = formatOfStyle.empty() ? -1 : formatOfStyle.front();
    for (const TSheetEntry& e : sheets) {
        // (a file's own name is kept as the file has it)
        TXlsxSheet* s = book.AddSheetAsNamed(e.Name);
        const QByteArray xml = package.Part(e.Part);
        if (xml.isEmpty())
            throw Exception(QStringLiteral("Bad workbook \"%1\": sheet \"%2\" is missing.").arg(FileName, e.Name));
        s->FReading = true;
        ReadSheet(xml, *s, strings, formatOfStyle);
        s->SourcePart = e.Part;
        s->MarkRead();
        s->FSourceName = e.Name;
        book.FSourceSheets.push_back(e.Part);
    }
    // An activeTab that is absent or out of range selects the first sheet.
    book.ActiveSheet = active >= 0 && active < book.SheetCount() ? active : 0;
    book.DefinedNames = std::move(names);
    book.FSourceFile = QFileInfo(FileName).absoluteFilePath();
    book.FSourcePackage = std::move(bytes);
    book.MacroEnabled = IsMacroEnabledBook(package.Part(QStringLiteral("[Content_Types].xml")));
    *this = std::move(book);
    // After the move each sheet is pointed at this object's formats and at this object, since the
    // local book no longer owns them.
    for (auto& s : FSheets) {
        s->FFormats = &FFormats;
        s->FBook = this;
    }
}
