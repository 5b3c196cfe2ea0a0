#include "platform/office/XlsxSheetRename.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPartXml.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The new name of a deleted sheet: no sheet can bear it (a backslash).
const QString& DeletedMark()
{
    static const QString mark = QStringLiteral("\\");
    return mark;
}

bool NameChar(QChar C)
{
    return C.isLetterOrNumber() || C == QLatin1Char('_') || C == QLatin1Char('.');
}

// The new name of a renamed sheet; empty when the sheet was not renamed.
QString Renamed(const QString& Name, const TSheetRenames& Renames)
{
    return Renames.value(Name.toCaseFolded());
}

// A sheet, or "First:Last" of a run of sheets, as a reference writes it
// before its "!": quoted unless it is a plain name that no reader could
// take for a cell ("A1", "R1C1").
QString SheetPrefix(const QString& Sheets)
{
    static const QRegularExpression cellLike(QStringLiteral("^(?:[A-Za-z]{1,3}[0-9]+|[Rr][0-9]*[Cc][0-9]*)$"));
    const QString quoted = TXlsxWorkbook::QuoteSheet(Sheets);
    if (quoted != Sheets || !cellLike.match(Sheets).hasMatch())
        return quoted + QLatin1Char('!');
    return QLatin1Char('\'') + Sheets + QStringLiteral("'!");
}

// The end of the cells or name a reference gives after its sheet's "!"
// at At ("B2:B9", "$A:$A", "Times").
qsizetype ReferenceEnd(const QString& F, qsizetype At)
{
    while (At < F.size() && (NameChar(F[At]) || F[At] == QLatin1Char('$') || F[At] == QLatin1Char(':')))
        ++At;
    return At;
}

// A reference to the renamed run of sheets, from its "!" at Bang: the new
// sheets' prefix; for a run with a deleted end the whole reference is
// "#REF!", as readers take it (a "#REF!B2" left behind is no reference
// to them). Returns where the reference's text goes on.
qsizetype RenamedReference(const QString& F, qsizetype Bang, const QString& Run, QString& Out)
{
    if (Run != DeletedMark()) {
        Out += SheetPrefix(Run);
        return Bang + 1;
    }
    Out += QStringLiteral("#REF!");
    return ReferenceEnd(F, Bang + 1);
}

// "First:Last" (or one sheet) with the renamed ends under their new names;
// empty when neither end was renamed.
QString RenamedRun(const QStringList& Ends, const TSheetRenames& Renames)
{
    QStringList out;
    bool changed = false;
    for (const QString& end : Ends) {
        const QString to = Renamed(end, Renames);
        if (to == DeletedMark())
            return to;
        changed = changed || !to.isEmpty();
        out << (to.isEmpty() ? end : to);
    }
    return changed ? out.join(QLatin1Char(':')) : QString();
}

}  // namespace

void MarkSheetDeleted(TSheetRenames& Renames, const QString& Name)
{
    Renames.insert(Name.toCaseFolded(), DeletedMark());
}

QString RenameSheetReferences(const QString& Formula, const TSheetRenames& Renames)
{
    if (Renames.isEmpty() || !Formula.contains(QLatin1Char('!')))
        return Formula;
    const QString& f = Formula;
    const qsizetype n = f.size();
    QString out;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = f[i];
        if (c == QLatin1Char('"')) {
            // a text, up to its closing quote ("" inside it is a quote)
            qsizetype j = i + 1;
            while (j < n && (f[j] != QLatin1Char('"') || (j + 1 < n && f[j + 1] == QLatin1Char('"'))))
                j += f[j] == QLatin1Char('"') ? 2 : 1;
            j = std::min(n, j + 1);
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        // a sheet's name begins a token: not inside a longer name, an error
        // value ("#REF!") or after another workbook's number ("[1]Runs!")
        const QChar before = i > 0 ? f[i - 1] : QChar();
        const bool starts = !NameChar(before) && before != QLatin1Char(']') && before != QLatin1Char('#') && before != QLatin1Char('\'');
        if (c == QLatin1Char('\'') && starts) {
            QString name;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (f[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && f[j + 1] == QLatin1Char('\'')) {
                        name += QLatin1Char('\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                name += f[j];
            }
            // (a sheet's name holds no ":", a run of sheets does)
            const QString run = j + 1 < n && f[j + 1] == QLatin1Char('!') ? RenamedRun(name.split(QLatin1Char(':')), Renames) : QString();
            if (!run.isEmpty()) {
                i = RenamedReference(f, j + 1, run, out);
            } else {
                const qsizetype end = std::min(n, j + 1);
                out += f.mid(i, end - i);
                i = end;
            }
            continue;
        }
        if (NameChar(c) && starts) {
            qsizetype j = i;
            while (j < n && NameChar(f[j]))
                ++j;
            QStringList ends{f.mid(i, j - i)};
            qsizetype k = j;
            if (k < n && f[k] == QLatin1Char(':')) {
                qsizetype m = k + 1;
                while (m < n && NameChar(f[m]))
                    ++m;
                if (m > k + 1 && m < n && f[m] == QLatin1Char('!')) {
                    ends << f.mid(k + 1, m - k - 1);
                    k = m;
                }
            }
            if (k < n && f[k] == QLatin1Char('!')) {
                const QString run = RenamedRun(ends, Renames);
                if (run.isEmpty()) {
                    out += f.mid(i, k + 1 - i);
                    i = k + 1;
                } else {
                    i = RenamedReference(f, k, run, out);
                }
            } else {
                out += ends.first();
                i = j;
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool RenameSheetsInPart(QString& Xml, const TSheetRenames& Renames)
{
    if (Renames.isEmpty())
        return false;
    // the formulas: element texts as the file escapes them; a table's
    // column and totals formulas, and the links of the older drawn controls
    static const QRegularExpression formula(QStringLiteral(
        "<((?:[A-Za-z0-9]+:)?(?:f|formula|formula1|formula2|definedName|calculatedColumnFormula|totalsRowFormula"
        "|FmlaLink|FmlaRange|FmlaGroup|FmlaTxbx|FmlaPict))(?:\\s[^>]*)?>([^<]*)</\\1>"));
    // formulas held in attributes: the cells and lists form controls read,
    // and the cell a text box shows
    static const QRegularExpression linked(QStringLiteral("\\s(?:fmlaLink|fmlaRange|fmlaGroup|fmlaTxbx|textlink)=\"([^\"]*)\""));
    // the places links lead to, and the sheets pivot tables read: attributes
    static const QRegularExpression place(
        QStringLiteral("<(?:[A-Za-z0-9]+:)?(?:hyperlink|worksheetSource)\\s[^>]*?\\b(location|sheet)=\"([^\"]*)\""));
    bool changed = false;
    const auto edit = [&](const QRegularExpression& Re, int Group, const std::function<QString(const QRegularExpressionMatch&, const QString&)>& To) {
        QString out;
        qsizetype at = 0;
        for (auto it = Re.globalMatch(Xml); it.hasNext();) {
            const auto m = it.next();
            const QString plain = XmlUnescaped(m.captured(Group));
            const QString renamed = To(m, plain);
            if (renamed == plain)
                continue;
            out += QStringView(Xml).mid(at, m.capturedStart(Group) - at);
            out += renamed.toHtmlEscaped();
            at = m.capturedEnd(Group);
        }
        if (at == 0)
            return;
        out += QStringView(Xml).mid(at);
        Xml = out;
        changed = true;
    };
    if (Xml.contains(QLatin1Char('!'))) {
        const auto references = [&](const QRegularExpressionMatch&, const QString& Text) { return RenameSheetReferences(Text, Renames); };
        edit(formula, 2, references);
        // only inside a tag: the same words in a cell's text are no attribute
        edit(linked, 1, [&](const QRegularExpressionMatch& M, const QString& Text) {
            const qsizetype at = M.capturedStart();
            return Xml.lastIndexOf(QLatin1Char('<'), at) > Xml.lastIndexOf(QLatin1Char('>'), at) ? references(M, Text) : Text;
        });
    }
    // a relationship id on the element means the place lies in another
    // file, whose sheets are not the ones renamed here
    static const QRegularExpression external(QStringLiteral("\\s[A-Za-z0-9_]+:id=\""));
    edit(place, 2, [&](const QRegularExpressionMatch& M, const QString& Text) {
        const qsizetype end = Xml.indexOf(QLatin1Char('>'), M.capturedEnd());
        if (external.match(Xml.mid(M.capturedStart(), end < 0 ? -1 : end - M.capturedStart())).hasMatch())
            return Text;
        if (M.captured(1) == QLatin1String("location"))
            return RenameSheetReferences(Text, Renames);
        // a pivot table reading a deleted sheet keeps its source's name
        const QString to = Renamed(Text, Renames);
        return to.isEmpty() || to == DeletedMark() ? Text : to;
    });
    return changed;
}

QString TXlsxWorkbook::SheetNameFault(const QString& Name)
{
    if (Name.isEmpty())
        return QStringLiteral("a sheet needs a name");
    if (Name.toUcs4().size() > 31)
        return QStringLiteral("a sheet's name is at most 31 characters long");
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    if (Name.contains(refused))
        return QStringLiteral("a sheet's name holds none of the characters [ ] : * ? / \\");
    if (Name.startsWith(QLatin1Char('\'')) || Name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("a sheet's name neither begins nor ends with an apostrophe");
    // the spreadsheet application keeps this name for the sheet of its change history
    if (Name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"History\" is reserved");
    return QString();
}

QString TXlsxWorkbook::SheetNameError(const TXlsxSheet& S, const QString& Name) const
{
    const QString fault = SheetNameFault(Name);
    if (!fault.isEmpty())
        return fault;
    for (const auto& other : FSheets)
        if (other.get() != &S && other->Name.toCaseFolded() == Name.toCaseFolded())
            return QStringLiteral("another sheet of the workbook has that name");
    return QString();
}

TXlsxSheetName& TXlsxSheetName::operator=(const QString& Name)
{
    // the same name again renames nothing, also a file's own odd one
    if (Name == FText)
        return *this;
    FSheet.CheckKept();
    const QString why = FSheet.FBook ? FSheet.FBook->SheetNameError(FSheet, Name) : TXlsxWorkbook::SheetNameFault(Name);
    if (!why.isEmpty())
        throw Exception(QStringLiteral("Cannot rename the sheet \"%1\" to \"%2\": %3.").arg(FText, Name, why));
    FText = Name;
    // the references follow at once: what calling code copies or reads
    // next names the sheet by its new name
    if (FSheet.FBook)
        FSheet.FBook->SyncRenames();
    return *this;
}

void TXlsxWorkbook::CheckSheetNames() const
{
    // from the last sheet: of two sheets of one name, the later one is named
    for (auto it = FSheets.rbegin(); it != FSheets.rend(); ++it) {
        const auto& s = *it;
        if (!s->SourcePart.isEmpty() && s->Name == s->FSourceName)
            continue;
        const QString why = SheetNameError(*s, s->Name);
        if (!why.isEmpty())
            throw Exception(QStringLiteral("Cannot save the sheet \"%1\": %2. The workbook was not saved.").arg(s->Name.Text(), why));
    }
}

void TXlsxWorkbook::SyncRenames()
{
    // (a name is checked when it is set; one the workbook cannot take all
    // the same stays pending, and saving names the fault)
    TSheetRenames renames;
    std::vector<TXlsxSheet*> renamed;
    for (const auto& s : FSheets)
        if (s->Name != s->FKnownName && SheetNameError(*s, s->Name).isEmpty()) {
            renames.insert(s->FKnownName.toCaseFolded(), s->Name);
            renamed.push_back(s.get());
        }
    if (renamed.empty())
        return;
    for (TXlsxSheet* s : renamed)
        s->FKnownName = s->Name;
    for (const auto& s : FSheets)
        for (TXlsxSheet::TCell& c : s->FCells)
            if (c.Kind == TXlsxSheet::TKind::Formula)
                c.Text = RenameSheetReferences(c.Text, renames);
    for (TDefinedName& d : DefinedNames) {
        d.Ref = RenameSheetReferences(d.Ref, renames);
        // a sheet's own name goes with its sheet
        const QString local = LocalNameSheet(d.Name);
        const QString to = local.isEmpty() ? QString() : Renamed(local, renames);
        if (!to.isEmpty())
            d.Name = QuoteSheet(to) + d.Name.mid(d.Name.lastIndexOf(QLatin1Char('!')));
    }
}
