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

TZipPackage::TZipPackage(const QString& File, bool Write) : FFile(File)
{
    int err = 0;
    FZip = zip_open(QFile::encodeName(File).constData(), Write ? 0 : ZIP_RDONLY, &err);
    if (!FZip)
        throw Exception(QStringLiteral("Cannot open workbook \"%1\": it is not a readable .xlsx file.").arg(File));
}

TZipPackage::~TZipPackage()
{
    if (FZip)
        zip_discard(FZip);
}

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
    FKeep.push_back(Data);
    zip_source_t* src = zip_source_buffer(FZip, FKeep.back().constData(), zip_uint64_t(FKeep.back().size()), 0);
    if (!src || zip_file_add(FZip, Name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        throw Exception(QStringLiteral("Cannot write \"%1\" into \"%2\": %3").arg(Name, FFile, QString::fromUtf8(zip_strerror(FZip))));
    }
}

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
    FZip = nullptr;
    FKeep.clear();
}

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

QString NewerConditionals(const QString& Sheet)
{
    static const QRegularExpression item(QStringLiteral("<x14:conditionalFormatting[\\s>].*?</x14:conditionalFormatting>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString out;
    for (auto it = item.globalMatch(Sheet); it.hasNext();)
        out += it.next().captured(0);
    return out;
}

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
        if (si.isEmpty() || !m.captured(4).isEmpty())
            result = Edit(ref.match(m.captured(1) + m.captured(2)).captured(1), m.captured(4));
        else
            result.Act = groups.value(si, TFormulaResult::Drop) == TFormulaResult::Drop ? TFormulaResult::Drop : TFormulaResult::Keep;
        if (!si.isEmpty() && !m.captured(4).isEmpty())
            groups[si] = result.Act;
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
    if (at > 0)
        Sheet = out + Sheet.mid(at);
}

void DropFormulaResults(QString& Sheet, const std::function<bool(const QString&, const QString&)>& Stale)
{
    EditFormulaResults(Sheet, [&](const QString& Ref, const QString& Formula) {
        TFormulaResult r;
        r.Act = !Stale || Stale(Ref, Formula) ? TFormulaResult::Drop : TFormulaResult::Keep;
        return r;
    });
}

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

// A cell reference of a formula ("B2", "$B$2") or a range of two cells
// ("A1:$C3"), with the sheet before it when it names one ("Runs!B2",
// "'My runs'!B2"); captures: the sheet with its "!", then per cell "$",
// column, "$", row.
const QRegularExpression& ReferenceExpression()
{
    static const QRegularExpression ref(QStringLiteral("(?<![A-Za-z0-9_.])((?:'(?:[^']|'')+'|[A-Za-z0-9_.]+)!)?(\\$?)([A-Z]{1,3})(\\$?)([0-9]+)"
                                                       "(?::(\\$?)([A-Z]{1,3})(\\$?)([0-9]+))?(?![0-9A-Za-z_(!])"));
    return ref;
}

// Formula's parts outside texts in quotes, each handed to Edit and put
// back as Edit returns it.
QString EditOutsideQuotes(const QString& Formula, const std::function<QString(const QString&)>& Edit)
{
    QString out;
    const QStringList parts = Formula.split(QLatin1Char('"'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('"');
        out += i % 2 == 1 ? parts[i] : Edit(parts[i]);
    }
    return out;
}

// The cell of a reference's Nth cell (0 or 1) of the match; false when it
// names no cell of a sheet.
bool ReferencedCell(const QRegularExpressionMatch& M, int N, int& Row, int& Col)
{
    return TXlsxWorkbook::ParseCellName(M.captured(3 + 4 * N) + M.captured(5 + 4 * N), Row, Col);
}

constexpr int SheetRows = 1048576, SheetCols = 16384;

}  // namespace

QString ShiftFormula(const QString& Formula, int Rows, int Cols)
{
    return EditOutsideQuotes(Formula, [&](const QString& p) {
        QString shifted;
        qsizetype at = 0;
        for (auto it = ReferenceExpression().globalMatch(p); it.hasNext();) {
            const auto m = it.next();
            const int cells = m.capturedLength(7) > 0 ? 2 : 1;
            QString text;
            bool named = true, onSheet = true;
            for (int n = 0; n < cells && named; ++n) {
                int row = 0, col = 0;
                named = ReferencedCell(m, n, row, col);
                if (!named)
                    break;
                if (m.captured(2 + 4 * n).isEmpty())
                    col += Cols;
                if (m.captured(4 + 4 * n).isEmpty())
                    row += Rows;
                // a reference moved off the sheet refers to nothing, as a
                // spreadsheet's paste makes it (its sheet's name goes too),
                // and a range with an end off the sheet likewise
                onSheet = onSheet && row >= 0 && col >= 0 && row < SheetRows && col < SheetCols;
                const QString name = TXlsxWorkbook::CellName(row, col);
                const int digits = int(name.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
                text += (n > 0 ? QStringLiteral(":") : m.captured(1)) + m.captured(2 + 4 * n) + name.left(digits) + m.captured(4 + 4 * n)
                        + name.mid(digits);
            }
            if (!named)
                continue;  // no cell: left as it is
            shifted += p.mid(at, m.capturedStart() - at) + (onSheet ? text : QStringLiteral("#REF!"));
            at = m.capturedEnd();
        }
        return shifted + p.mid(at);
    });
}

bool FormulaReads(const QString& Formula, int Row, int Col)
{
    bool reads = false;
    EditOutsideQuotes(Formula, [&](const QString& p) {
        QString left;
        qsizetype at = 0;
        for (auto it = ReferenceExpression().globalMatch(p); it.hasNext();) {
            const auto m = it.next();
            int r0 = 0, c0 = 0;
            if (!ReferencedCell(m, 0, r0, c0))
                continue;
            int r1 = r0, c1 = c0;
            if (m.capturedLength(7) > 0 && !ReferencedCell(m, 1, r1, c1))
                continue;
            // (a sheet's name may be this sheet's)
            reads = reads || m.capturedLength(1) > 0
                    || (Row >= std::min(r0, r1) && Row <= std::max(r0, r1) && Col >= std::min(c0, c1) && Col <= std::max(c0, c1));
            left += p.mid(at, m.capturedStart() - at) + QLatin1Char('0');
            at = m.capturedEnd();
        }
        left += p.mid(at);
        // whole columns ("B:C") and whole rows ("2:4")
        static const QRegularExpression lines(QStringLiteral("(?<![A-Za-z0-9_.])\\$?(?:([A-Z]{1,3}):\\$?([A-Z]{1,3})|([0-9]+):\\$?([0-9]+))"
                                                             "(?![0-9A-Za-z_(!])"));
        QString plain;
        at = 0;
        for (auto it = lines.globalMatch(left); it.hasNext();) {
            const auto m = it.next();
            int r = 0, first = 0, last = 0;
            const bool columns = m.capturedLength(1) > 0;
            if (columns) {
                TXlsxWorkbook::ParseCellName(m.captured(1) + QLatin1Char('1'), r, first);
                TXlsxWorkbook::ParseCellName(m.captured(2) + QLatin1Char('1'), r, last);
            } else {
                first = m.captured(3).toInt() - 1;
                last = m.captured(4).toInt() - 1;
            }
            const int at0 = columns ? Col : Row;
            reads = reads || (at0 >= std::min(first, last) && at0 <= std::max(first, last));
            plain += left.mid(at, m.capturedStart() - at) + QLatin1Char('0');
            at = m.capturedEnd();
        }
        plain += left.mid(at);
        // what else may read any cell: another sheet's cells ("!"), a name,
        // a cell a function works out (INDIRECT, OFFSET)
        static const QRegularExpression wide(
            QStringLiteral("!|\\b(?:INDIRECT|OFFSET)\\s*\\(|(?<![A-Za-z0-9_.])[A-Za-z_\\\\][A-Za-z0-9_.]*(?![A-Za-z0-9_.]*\\s*\\()"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = wide.globalMatch(plain); it.hasNext() && !reads;) {
            const QString token = it.next().captured(0);
            reads = token.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0
                    && token.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
        }
        return plain;
    });
    return reads;
}
