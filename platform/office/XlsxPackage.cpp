/*
 * Reads and edits .xlsx packages through zip entries and raw XML text. TZipPackage wraps a libzip
 * archive: Part, Has and Names read entries, Put and Remove stage changes that only Commit writes,
 * and the destructor drops anything uncommitted. The free functions resolve relationships and
 * rewrite sheet, workbook and content-type XML with regular expressions. The formula helpers share
 * one reference scanner, EditReferences.
 */
#include "platform/office/XlsxPackage.h"
#include "platform/office/TXlsxWorkbook.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

// Write drops ZIP_RDONLY but adds no ZIP_CREATE, so in both modes the file must already be a zip;
// failure throws.
TZipPackage::TZipPackage(const QString& File, bool Write) : FFile(File)
{
    int err = 0;
    FZip = zip_open(QFile::encodeName(File).constData(), Write ? 0 : ZIP_RDONLY, &err);
    if (!FZip)
        throw Exception(QStringLiteral("Cannot open workbook \"%1\": it is not a readable .xlsx file.").arg(File));
}

// Staged Puts and Removes that were never committed are thrown away here; after a successful
// Commit, FZip is null.
TZipPackage::~TZipPackage()
{
    if (FZip)
        zip_discard(FZip);
}

// A missing entry, an unknown size, a failed open or a short read all give an empty array, so an
// empty result can't tell a missing part from an empty one.
QByteArray TZipPackage::Part(const QString& Name) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(FZip, Name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return QByteArray();
    zip_file_t* f = zip_fopen(FZip, Name.toUtf8().constData(), 0);
    if (!f)
        return QByteArray();
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

bool TZipPackage::Has(const QString& Name) const
{
    return zip_name_locate(FZip, Name.toUtf8().constData(), 0) >= 0;
}

QStringList TZipPackage::Names() const
{
    QStringList out;
    const zip_int64_t n = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(FZip, zip_uint64_t(i), 0))
            out << QString::fromUtf8(name);
    return out;
}

void TZipPackage::Put(const QString& Name, const QByteArray& Data)
{
    // zip_source_buffer does not copy, and libzip reads the bytes only when Commit closes the
    // archive, so a copy of Data stays in FKeep until then.
    FKeep.push_back(Data);
    zip_source_t* src = zip_source_buffer(FZip, FKeep.back().constData(), zip_uint64_t(FKeep.back().size()), 0);
    // An entry of the same name is replaced. A source that zip_file_add did not take is freed here
    // before throwing.
    if (!src || zip_file_add(FZip, Name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        throw Exception(QStringLiteral("Cannot write \"%1\" into \"%2\": %3").arg(Name, FFile, QString::fromUtf8(zip_strerror(FZip))));
    }
}

// A name that is not in the archive is ignored.
void TZipPackage::Remove(const QString& Name)
{
    const zip_int64_t i = zip_name_locate(FZip, Name.toUtf8().constData(), 0);
    if (i >= 0)
        zip_delete(FZip, zip_uint64_t(i));
}

void TZipPackage::Commit()
{
    if (zip_close(FZip) != 0)
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(FFile, QString::fromUtf8(zip_strerror(FZip))));
    // The kept buffers may go only after a successful close, since zip_close reads them. A failed
    // close throws before this point and leaves FZip for the destructor to discard.
    FZip = nullptr;
    FKeep.clear();
}

// Resolves each target to an entry name: a leading '/' means the path starts from the package
// root, External targets stay as written, and others go under BaseFolder. With BaseFolder "xl/",
// "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../media/a.png" gives
// "media/a.png".
std::vector<TXlsxRel> ReadRels(const QByteArray& Xml, const QString& BaseFolder)
{
    std::vector<TXlsxRel> out;
    QXmlStreamReader r(Xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
            continue;
        const auto a = r.attributes();
        QString target = a.value(QLatin1String("Target")).toString();
        if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QDir::cleanPath(BaseFolder + target);
        out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), target});
    }
    return out;
}

// Sheets come in workbook.xml order. The id is any attribute whose local name is "id", whatever
// its prefix. A sheet with no matching relationship gets an empty part, and where ids repeat, the
// last match wins.
std::vector<TXlsxSheetEntry> ReadSheetList(const TZipPackage& Package)
{
    std::vector<TXlsxRel> rels = ReadRels(Package.Part(QStringLiteral("xl/_rels/workbook.xml.rels")), QStringLiteral("xl/"));
    std::vector<TXlsxSheetEntry> out;
    QXmlStreamReader r(Package.Part(QStringLiteral("xl/workbook.xml")));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("sheet"))
            continue;
        QString id;
        for (const QXmlStreamAttribute& at : r.attributes())
            if (at.name() == QLatin1String("id"))
                id = at.value().toString();
        QString part;
        for (const TXlsxRel& rel : rels)
            if (rel.Id == id)
                part = rel.Target;
        out.push_back({r.attributes().value(QLatin1String("name")).toString(), part, id});
    }
    return out;
}

// Items go before the first close of an existing x14 list. Failing that, a new ext holding them
// goes before the first </extLst>, and failing that, a new extLst goes before the last
// </worksheet>.
void AddNewerConditionals(QString& Sheet, const QString& Items)
{
    if (Items.isEmpty())
        return;
    const QString list = QStringLiteral("</x14:conditionalFormattings>");
    if (Sheet.contains(list)) {
        Sheet.insert(Sheet.indexOf(list), Items);
        return;
    }
    const QString ext = QStringLiteral("<ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" "
                                       "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
                                       "<x14:conditionalFormattings>")
                        + Items + QStringLiteral("</x14:conditionalFormattings></ext>");
    if (Sheet.contains(QStringLiteral("</extLst>")))
        Sheet.insert(Sheet.indexOf(QStringLiteral("</extLst>")), ext);
    else
        Sheet.insert(Sheet.lastIndexOf(QStringLiteral("</worksheet>")), QStringLiteral("<extLst>") + ext + QStringLiteral("</extLst>"));
}

// Lazy matching ends each element at its own closing tag, and "[\s>]" after the name keeps the
// list element x14:conditionalFormattings from matching.
QString NewerConditionals(const QString& Sheet)
{
    static const QRegularExpression item(QStringLiteral("<x14:conditionalFormatting[\\s>].*?</x14:conditionalFormatting>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString out;
    for (auto it = item.globalMatch(Sheet); it.hasNext();)
        out += it.next().captured(0);
    return out;
}

// Edit gets the cell's reference and formula text. Keep leaves the cell as it is, Put writes
// Edit's type and escaped value as its result, and Drop leaves the formula with no result. Cells
// with no v element after the f element never match.
void EditFormulaResults(QString& Sheet, const std::function<TFormulaResult(const QString&, const QString&)>& Edit)
{
    // a cell whose formula is followed by its stored result; the type goes
    // with the result, as a cell without one is computed by the reader
    static const QRegularExpression cell(
        QStringLiteral("<c\\b([^>]*?)(?: t=\"[a-zA-Z]+\")?([^>]*)>(<f\\b[^>]*?(?:/>|>(.*?)</f>))<v>[^<]*</v>(</c>)"),
        QRegularExpression::DotMatchesEverythingOption);
    if (!Sheet.contains(QStringLiteral("<f")))
        return;
    static const QRegularExpression group(QStringLiteral("\\ssi=\"(\\d+)\"")), ref(QStringLiteral("\\sr=\"([A-Z]+[0-9]+)\""));
    QHash<QString, TFormulaResult::TAct> groups;  // a shared formula's cells go with its first cell
    QString out;
    qsizetype at = 0;
    for (auto it = cell.globalMatch(Sheet); it.hasNext();) {
        const auto m = it.next();
        const QString si = m.captured(3).contains(QStringLiteral("\"shared\"")) ? group.match(m.captured(3)).captured(1) : QString();
        TFormulaResult result;
        // Edit is asked for plain formulas and for the shared group's cell that carries the
        // formula text. Other cells of the group follow that cell: if it was dropped or has not
        // been seen yet, they are dropped; any other outcome keeps their stored results.
        if (si.isEmpty() || !m.captured(4).isEmpty())
            result = Edit(ref.match(m.captured(1) + m.captured(2)).captured(1), m.captured(4));
        else
            result.Act = groups.value(si, TFormulaResult::Drop) == TFormulaResult::Drop ? TFormulaResult::Drop : TFormulaResult::Keep;
        if (!si.isEmpty() && !m.captured(4).isEmpty())
            groups[si] = result.Act;
        // at stays put, so a kept cell goes out unchanged with the next stretch of copied text.
        if (result.Act == TFormulaResult::Keep)
            continue;
        out += Sheet.mid(at, m.capturedStart() - at) + QStringLiteral("<c") + m.captured(1) + m.captured(2);
        if (result.Act == TFormulaResult::Put)
            out += QStringLiteral(" t=\"%1\">").arg(result.Type) + m.captured(3) + QStringLiteral("<v>") + result.Value.toHtmlEscaped()
                   + QStringLiteral("</v>");
        else
            out += QLatin1Char('>') + m.captured(3);
        out += m.captured(5);
        at = m.capturedEnd();
    }
    // When no cell changed, at is still 0 and Sheet is not rebuilt.
    if (at > 0)
        Sheet = out + Sheet.mid(at);
}

// An empty Stale drops every formula result. Otherwise only the results Stale picks are dropped,
// and shared cells follow their group's first cell.
void DropFormulaResults(QString& Sheet, const std::function<bool(const QString&, const QString&)>& Stale)
{
    EditFormulaResults(Sheet, [&](const QString& Ref, const QString& Formula) {
        TFormulaResult r;
        r.Act = !Stale || Stale(Ref, Formula) ? TFormulaResult::Drop : TFormulaResult::Keep;
        return r;
    });
}

// An existing calcPr gets fullCalcOnLoad="1": any current value is replaced, or the attribute is
// added right after the tag name, so <calcPr calcId="1"/> becomes <calcPr fullCalcOnLoad="1"
// calcId="1"/>. Only the first calcPr is touched.
void AskRecalculation(QString& Workbook)
{
    static const QRegularExpression calc(QStringLiteral("<calcPr\\b[^>]*?/?>"));
    const QRegularExpressionMatch m = calc.match(Workbook);
    if (m.hasMatch()) {
        QString tag = m.captured(0);
        if (tag.contains(QStringLiteral("fullCalcOnLoad=")))
            tag.replace(QRegularExpression(QStringLiteral("fullCalcOnLoad=\"[^\"]*\"")), QStringLiteral("fullCalcOnLoad=\"1\""));
        else
            tag.insert(int(QStringLiteral("<calcPr").size()), QStringLiteral(" fullCalcOnLoad=\"1\""));
        Workbook.replace(m.capturedStart(), m.capturedLength(), tag);
        return;
    }
    // calcPr follows the defined names and sheets, before the workbook's other settings
    static const QStringList following = {QStringLiteral("oleSize"), QStringLiteral("customWorkbookViews"), QStringLiteral("pivotCaches"),
                                          QStringLiteral("smartTagPr"), QStringLiteral("smartTagTypes"), QStringLiteral("webPublishing"),
                                          QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"), QStringLiteral("extLst")};
    // The earliest of these elements in the text wins, and "[\s>/]" stops a longer tag name from
    // matching. If none is found, the element goes before </workbook>; without that tag, nothing
    // is inserted.
    int at = -1;
    for (const QString& tag : following) {
        const QRegularExpressionMatch f = QRegularExpression(QLatin1Char('<') + tag + QStringLiteral("[\\s>/]")).match(Workbook);
        if (f.hasMatch() && (at < 0 || f.capturedStart() < at))
            at = int(f.capturedStart());
    }
    if (at < 0)
        at = int(Workbook.lastIndexOf(QStringLiteral("</workbook>")));
    if (at >= 0)
        Workbook.insert(at, QStringLiteral("<calcPr fullCalcOnLoad=\"1\"/>"));
}

namespace {

constexpr int SheetRows = 1048576, SheetCols = 16384;

// One end of a reference: its column and row from 0, each with "$" or not.
// Whole columns have no row, whole rows no column.
struct TRefEnd {
    bool HasCol = false, HasRow = false;
    bool AbsCol = false, AbsRow = false;
    int Col = 0, Row = 0;
    bool OnSheet() const { return (!HasCol || (Col >= 0 && Col < SheetCols)) && (!HasRow || (Row >= 0 && Row < SheetRows)); }
    // The column letters come from CellName for row 0 with its trailing "1" cut off, and rows are
    // written counting from 1. For example, AbsCol with Col 0 and Row 4 gives "$A5".
    QString Text() const
    {
        QString t;
        if (HasCol) {
            const QString name = TXlsxWorkbook::CellName(0, Col);
            t += (AbsCol ? QStringLiteral("$") : QString()) + name.left(name.size() - 1);
        }
        if (HasRow)
            t += (AbsRow ? QStringLiteral("$") : QString()) + QString::number(Row + 1);
        return t;
    }
};

// A piece of a formula that names cells: a cell ("B2", "$B$2"), a range of
// two cells ("A1:$C3"), whole columns ("B:D", "$B:$B") or whole rows
// ("2:5"), with the sheet before it when it names one ("Runs!B2", "'My
// runs'!B:B"). Texts in quotes and quoted names are pieces of their own
// (Quoted), so that nothing inside them is taken for a reference; a piece
// that only looks like a reference (a column past the last, row 0) names
// nothing (None).
struct TReference {
    enum TKind { None, Quoted, Cells, Columns, Rows } Kind = None;
    QString Source;  // the piece as the formula spells it
    QString Sheet;   // with its "!"
    TRefEnd Ends[2];
    int Count = 0;
    // Whether the sheet's cell (Row, Col) lies in it.
    bool Covers(int Row, int Col) const
    {
        // A single cell serves as both corners. min and max let a range run either way, so "C3:A1"
        // covers B2. A missing column or row matches any. Count must be at least 1.
        const TRefEnd& a = Ends[0];
        const TRefEnd& b = Ends[Count - 1];
        return (!a.HasCol || (Col >= std::min(a.Col, b.Col) && Col <= std::max(a.Col, b.Col)))
               && (!a.HasRow || (Row >= std::min(a.Row, b.Row) && Row <= std::max(a.Row, b.Row)));
    }
    QString Text() const
    {
        QString t = Sheet + Ends[0].Text();
        if (Count > 1)
            t += QLatin1Char(':') + Ends[1].Text();
        return t;
    }
};

// Alternatives are tried in order: quoted text, then a reference with an optional sheet, then a
// lone quoted name. The lookahead rejects "LOG10(" as a function and "A1B" as part of a longer
// name; the lookbehind rejects the "A1" in "_A1".
const QRegularExpression& ReferenceExpression()
{
    // (a reference is no part of a longer name, nor a function's name, nor a
    // sheet's, nor the start of an R1C1 reference "C:R[-1]")
    static const QRegularExpression ref(QStringLiteral(
        "(?<text>\"(?:[^\"]|\"\")*\")"
        "|(?<![A-Za-z0-9_.])(?<sheet>(?:'(?:[^']|'')+'|[A-Za-z0-9_.]+)!)?"
        "(?:(?<ca1>\\$?)(?<c1>[A-Z]{1,3})(?<ra1>\\$?)(?<r1>[0-9]+)(?::(?<ca2>\\$?)(?<c2>[A-Z]{1,3})(?<ra2>\\$?)(?<r2>[0-9]+))?"
        "|(?<ka1>\\$?)(?<k1>[A-Z]{1,3}):(?<ka2>\\$?)(?<k2>[A-Z]{1,3})"
        "|(?<wa1>\\$?)(?<w1>[0-9]+):(?<wa2>\\$?)(?<w2>[0-9]+))"
        "(?![0-9A-Za-z_(!\\[])"
        "|(?<name>'(?:[^']|'')*')"));
    return ref;
}

// If any column or row is off the sheet, such as row 0 in "A0" or a row number too long for an
// int, the whole piece becomes None, and callers keep its spelling.
TReference ReadReference(const QRegularExpressionMatch& M)
{
    TReference r;
    r.Source = M.captured(0);
    if (M.hasCaptured(QStringLiteral("text")) || M.hasCaptured(QStringLiteral("name"))) {
        r.Kind = TReference::Quoted;
        return r;
    }
    r.Sheet = M.captured(QStringLiteral("sheet"));
    const auto column = [](const QString& Letters, int& Col) {
        int row = 0;
        return TXlsxWorkbook::ParseCellName(Letters + QLatin1Char('1'), row, Col);
    };
    const auto row = [](const QString& Digits, int& Row) {
        bool ok = false;
        Row = Digits.toInt(&ok) - 1;
        return ok && Row >= 0 && Row < SheetRows;
    };
    bool named = true;
    // (an end of whole rows has no column, one of whole columns no row)
    const auto end = [&](const char* AbsCol, const char* Col, const char* AbsRow, const char* Row) {
        TRefEnd e;
        if (Col) {
            e.HasCol = true;
            e.AbsCol = !M.captured(QString::fromLatin1(AbsCol)).isEmpty();
            named = named && column(M.captured(QString::fromLatin1(Col)), e.Col);
        }
        if (Row) {
            e.HasRow = true;
            e.AbsRow = !M.captured(QString::fromLatin1(AbsRow)).isEmpty();
            named = named && row(M.captured(QString::fromLatin1(Row)), e.Row);
        }
        r.Ends[r.Count++] = e;
    };
    if (M.hasCaptured(QStringLiteral("c1"))) {
        r.Kind = TReference::Cells;
        end("ca1", "c1", "ra1", "r1");
        if (M.hasCaptured(QStringLiteral("c2")))
            end("ca2", "c2", "ra2", "r2");
    } else if (M.hasCaptured(QStringLiteral("k1"))) {
        r.Kind = TReference::Columns;
        end("ka1", "k1", nullptr, nullptr);
        end("ka2", "k2", nullptr, nullptr);
    } else {
        r.Kind = TReference::Rows;
        end(nullptr, nullptr, "wa1", "w1");
        end(nullptr, nullptr, "wa2", "w2");
    }
    if (!named)
        r.Kind = TReference::None;
    return r;
}

// The formula with each piece that names cells or is quoted (see
// TReference) put in as Edit returns it.
QString EditReferences(const QString& Formula, const std::function<QString(TReference&)>& Edit)
{
    QString out;
    qsizetype at = 0;
    for (auto it = ReferenceExpression().globalMatch(Formula); it.hasNext();) {
        const auto m = it.next();
        TReference r = ReadReference(m);
        out += QStringView(Formula).mid(at, m.capturedStart() - at);
        out += Edit(r);
        at = m.capturedEnd();
    }
    out += QStringView(Formula).mid(at);
    return out;
}

}  // namespace

// Parts with "$" stay where they are, and quoted text is untouched. Rows 1 and Cols 1 turn
// "A1+$B$2" into "B2+$B$2", while Rows -1 turns "A1" into "#REF!".
QString ShiftFormula(const QString& Formula, int Rows, int Cols)
{
    return EditReferences(Formula, [&](TReference& R) {
        if (R.Kind == TReference::None || R.Kind == TReference::Quoted)
            return R.Source;
        bool onSheet = true;
        for (int n = 0; n < R.Count; ++n) {
            TRefEnd& e = R.Ends[n];
            if (e.HasCol && !e.AbsCol)
                e.Col += Cols;
            if (e.HasRow && !e.AbsRow)
                e.Row += Rows;
            onSheet = onSheet && e.OnSheet();
        }
        // a reference moved off the sheet refers to nothing, as a
        // spreadsheet's paste makes it (its sheet's name goes too), and a
        // range with an end off the sheet likewise
        return onSheet ? R.Text() : QStringLiteral("#REF!");
    });
}

// Errs towards yes. Each reference and quoted piece becomes "0", and a reference that names any
// sheet counts as a read. So "SUM(A1:A3)" reads Row 1, Col 0 by Covers. For Col 1 it leaves
// "SUM(0)", where SUM is followed by "(" and so is no name, giving false.
bool FormulaReads(const QString& Formula, int Row, int Col)
{
    bool reads = false;
    const QString plain = EditReferences(Formula, [&](TReference& R) {
        if (R.Kind == TReference::None)
            return R.Source;
        // (a sheet's name may be this sheet's)
        if (R.Kind != TReference::Quoted)
            reads = reads || !R.Sheet.isEmpty() || R.Covers(Row, Col);
        return QStringLiteral("0");
    });
    // what else may read any cell: another sheet's cells ("!"), a name, a
    // cell a function works out (INDIRECT, OFFSET)
    static const QRegularExpression wide(
        QStringLiteral("!|\\b(?:INDIRECT|OFFSET)\\s*\\(|(?<![A-Za-z0-9_.])[A-Za-z_\\\\][A-Za-z0-9_.]*(?![A-Za-z0-9_.]*\\s*\\()"),
        QRegularExpression::CaseInsensitiveOption);
    // Stops at the first hit. Any bare word not followed by "(" counts as a name unless it is TRUE
    // or FALSE, so a piece that named nothing, like "A0", counts too.
    for (auto it = wide.globalMatch(plain); it.hasNext() && !reads;) {
        const QString token = it.next().captured(0);
        reads = token.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0 && token.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
    }
    return reads;
}

QString WorkbookContentType(bool MacroEnabled)
{
    return MacroEnabled ? QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml")
                        : QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
}

namespace {
// The workbook part's entry among the content types, with its type as the
// second capture (attributes in either order).
const QRegularExpression& WorkbookTypeEntry()
{
    // The lookahead finds PartName anywhere in the tag, so attribute order does not matter. The
    // backreference ends the type at the same quote that opened it.
    static const QRegularExpression entry(
        QStringLiteral("<Override\\b(?=[^>]*\\bPartName\\s*=\\s*\"/xl/workbook\\.xml\")[^>]*?\\bContentType\\s*=\\s*(\"|')([^\"']*)\\1"),
        QRegularExpression::CaseInsensitiveOption);
    return entry;
}
}  // namespace

bool IsMacroEnabledBook(const QByteArray& ContentTypes)
{
    const QRegularExpressionMatch m = WorkbookTypeEntry().match(QString::fromUtf8(ContentTypes));
    return m.hasMatch() && m.captured(2) == WorkbookContentType(true);
}

// Returns true only when the text changed. A missing entry, or one already of that kind, is left
// alone.
bool SetWorkbookKind(QString& ContentTypes, bool MacroEnabled)
{
    const QRegularExpressionMatch m = WorkbookTypeEntry().match(ContentTypes);
    const QString type = WorkbookContentType(MacroEnabled);
    if (!m.hasMatch() || m.captured(2) == type)
        return false;
    ContentTypes.replace(m.capturedStart(2), m.capturedLength(2), type);
    return true;
}

// Only the rels part is written into Package, and only when something was dropped. ContentTypes is
// edited for the caller to write, and the workbook's own content type is not changed here.
bool DropMacroProject(TZipPackage& Package, QString& ContentTypes)
{
    const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
    QString rels = QString::fromUtf8(Package.Part(relsName));
    bool dropped = false;
    for (const TXlsxRel& rel : ReadRels(rels.toUtf8(), QStringLiteral("xl/"))) {
        if (!rel.Type.endsWith(QLatin1String("/vbaProject")))
            continue;
        rels.remove(QRegularExpression(QStringLiteral("<Relationship\\b[^>]*\\bId=\"%1\"[^>]*/>").arg(QRegularExpression::escape(rel.Id))));
        const int slash = int(rel.Target.lastIndexOf(QLatin1Char('/')));
        Package.Remove(rel.Target);
        // For example, "xl/vbaProject.bin" gives slash 2 and "xl/_rels/vbaProject.bin.rels".
        Package.Remove(rel.Target.left(slash + 1) + QStringLiteral("_rels/") + rel.Target.mid(slash + 1) + QStringLiteral(".rels"));
        // PartName has a leading "/" that the resolved Target lacks.
        ContentTypes.remove(QRegularExpression(QStringLiteral("<Override\\b[^>]*PartName=\"/%1\"[^>]*/>").arg(QRegularExpression::escape(rel.Target))));
        dropped = true;
    }
    if (dropped)
        Package.Put(relsName, rels.toUtf8());
    return dropped;
}
