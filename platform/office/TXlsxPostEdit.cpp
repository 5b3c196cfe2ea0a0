// What libxlsxwriter does not write is put into the parts it wrote: the
// thresholds of icon sets (it writes only the sets' own percentages), the
// icon sets the format's first version lacks, picture shadows (it writes
// no picture effects), formulas without a result (it always writes one) and
// the Boolean and error results of formulas (it writes numbers and texts).

#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxPartXml.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {

const QString Shadow = QStringLiteral(
    "<a:effectLst><a:outerShdw blurRad=\"50800\" dist=\"38100\" dir=\"2700000\" algn=\"tl\" rotWithShape=\"0\">"
    "<a:prstClr val=\"black\"><a:alpha val=\"40000\"/></a:prstClr></a:outerShdw></a:effectLst>");

QString Ref(const TXlsxConditional& C)
{
    const QString first = TXlsxWorkbook::CellName(C.FirstRow, C.Col);
    const bool one = C.LastRow == C.FirstRow && C.LastColumn() == C.Col;
    return one ? first : first + QLatin1Char(':') + TXlsxWorkbook::CellName(C.LastRow, C.LastColumn());
}

// The icon set's own rule in the sheet part: libxlsxwriter puts every rule
// over one range into one conditionalFormatting element, in the order they
// were added, so the set is the element's icon-set rule of that place (Nth:
// the icon sets over the same range added before it). The rules beside it
// (a data bar, a colour scale, another icon set) are no part of it.
struct TIconRule {
    int Block = -1, BlockEnd = -1;  // the element
    int Start = -1, End = -1;       // the rule
};

TIconRule FindIconRule(const QString& Sheet, const TXlsxConditional& C, int Nth)
{
    TIconRule r;
    const QString endTag = QStringLiteral("</conditionalFormatting>");
    const int block = int(Sheet.indexOf(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(Ref(C))));
    if (block < 0)
        return r;
    const int blockEnd = int(Sheet.indexOf(endTag, block));
    if (blockEnd < 0)
        return r;
    int at = block;
    for (int n = 0; n <= Nth; ++n) {
        at = int(Sheet.indexOf(QStringLiteral("<cfRule type=\"iconSet\""), n == 0 ? at : at + 1));
        if (at < 0 || at > blockEnd)
            return r;
    }
    const QString ruleEnd = QStringLiteral("</cfRule>");
    const int end = int(Sheet.indexOf(ruleEnd, at));
    if (end < 0 || end > blockEnd)
        return r;
    r = {block, blockEnd + int(endTag.size()), at, end + int(ruleEnd.size())};
    return r;
}

// The second and later value points of the icon set's rule become "number,
// greater or equal" points at the thresholds.
void PutThresholds(QString& Sheet, const TXlsxConditional& C, const TIconRule& R)
{
    const int set = int(Sheet.indexOf(QStringLiteral("<iconSet"), R.Start));
    if (set < 0 || set > R.End)
        return;
    const int setEnd = int(Sheet.indexOf(QStringLiteral("</iconSet>"), set));
    const int first = int(Sheet.indexOf(QStringLiteral("<cfvo "), set));
    if (setEnd < 0 || setEnd > R.End || first < 0 || first > setEnd)
        return;
    const int firstEnd = int(Sheet.indexOf(QStringLiteral("/>"), first)) + 2;
    const int icons = int(Sheet.mid(set, setEnd - set).count(QStringLiteral("<cfvo ")));
    QString points;
    for (int i = 1; i < icons; ++i) {
        if (size_t(i - 1) < C.Thresholds.size())
            points += QStringLiteral("<cfvo type=\"num\" val=\"%1\" gte=\"1\"/>").arg(QString::number(C.Thresholds[size_t(i - 1)], 'g', 15));
        else
            points += QStringLiteral("<cfvo type=\"percent\" val=\"%1\"/>").arg(100 * i / icons);
    }
    Sheet.replace(firstEnd, setEnd - firstEnd, points);
}

bool IsNewerIconSet(const TXlsxConditional& C)
{
    return C.Kind == TXlsxConditional::TKind::IconSet && C.IconSetType >= 18 && C.IconSetType <= 20;
}

// Three stars, three triangles and five boxes exist only in the newer
// readers' own list of conditional formats: the set libxlsxwriter wrote in
// their place (one of as many icons) moves there under its own name, with
// the thresholds or the set's own percentages. The element it leaves goes
// when the set was its only rule.
void PutNewerIconSet(QString& Sheet, const TXlsxConditional& C, const TIconRule& R)
{
    static const QRegularExpression priorityRe(QStringLiteral("priority=\"(\\d+)\""));
    const QString priority = priorityRe.match(Sheet.mid(R.Start, R.End - R.Start)).captured(1);
    Sheet.remove(R.Start, R.End - R.Start);
    if (Sheet.mid(R.Block, R.BlockEnd - (R.End - R.Start) - R.Block).indexOf(QStringLiteral("<cfRule")) < 0)
        Sheet.remove(R.Block, R.BlockEnd - (R.End - R.Start) - R.Block);
    static const char* const names[] = {"3Stars", "3Triangles", "5Boxes"};
    const int icons = TXlsxConditional::IconCount(C.IconSetType);
    QString points;
    for (int i = 0; i < icons; ++i) {
        if (i > 0 && size_t(i - 1) < C.Thresholds.size())
            points += QStringLiteral("<x14:cfvo type=\"num\"><xm:f>%1</xm:f></x14:cfvo>").arg(QString::number(C.Thresholds[size_t(i - 1)], 'g', 15));
        else
            points += QStringLiteral("<x14:cfvo type=\"percent\"><xm:f>%1</xm:f></x14:cfvo>").arg(100 * i / icons);
    }
    AddNewerConditionals(
        Sheet, QStringLiteral("<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
                              "<x14:cfRule type=\"iconSet\" priority=\"%1\" id=\"%2\"><x14:iconSet iconSet=\"%3\"%4>%5</x14:iconSet>"
                              "</x14:cfRule><xm:sqref>%6</xm:sqref></x14:conditionalFormatting>")
                   .arg(priority.isEmpty() ? QStringLiteral("1") : priority, QUuid::createUuid().toString().toUpper(),
                        QLatin1String(names[C.IconSetType - 18]), C.IconsOnly ? QStringLiteral(" showValue=\"0\"") : QString(), points,
                        Ref(C)));
}

// Each icon set's thresholds and newer set put into its own rule; from the
// last set to the first, so that a rule taken out moves none still to come.
void PutIconSets(QString& Sheet, const std::vector<TXlsxConditional>& Conditionals)
{
    const auto isIcons = [](const TXlsxConditional& C) { return C.Kind == TXlsxConditional::TKind::IconSet; };
    for (size_t i = Conditionals.size(); i-- > 0;) {
        const TXlsxConditional& c = Conditionals[i];
        if (!isIcons(c) || (c.Thresholds.empty() && !IsNewerIconSet(c)))
            continue;
        const int nth = int(std::count_if(Conditionals.begin(), Conditionals.begin() + std::ptrdiff_t(i),
                                          [&](const TXlsxConditional& O) { return isIcons(O) && Ref(O) == Ref(c); }));
        const TIconRule rule = FindIconRule(Sheet, c, nth);
        if (rule.Start < 0)
            continue;
        if (IsNewerIconSet(c))
            PutNewerIconSet(Sheet, c, rule);
        else
            PutThresholds(Sheet, c, rule);
    }
}

// A shadow for the pictures of the drawing whose flags are set, in the
// order the pictures were placed.
void PutShadows(QString& Drawing, const std::vector<TXlsxSheet::TImage>& Images)
{
    int at = 0;
    for (const TXlsxSheet::TImage& image : Images) {
        const int pic = int(Drawing.indexOf(QStringLiteral("<xdr:pic>"), at));
        if (pic < 0)
            return;
        const int props = int(Drawing.indexOf(QStringLiteral("</xdr:spPr>"), pic));
        if (props < 0)
            return;
        if (image.Shadow)
            Drawing.insert(props, Shadow);
        at = int(Drawing.indexOf(QStringLiteral("</xdr:pic>"), pic));
        if (at < 0)
            return;
    }
}

// A formula whose stored result the writer did not write as it is: one not
// known (the reader has to compute it), a Boolean or an error value (the
// writer stores numbers and texts alone).
bool ResultToEdit(const TXlsxSheet::TCell& C)
{
    using TResultKind = TXlsxSheet::TResultKind;
    return C.Kind == TXlsxSheet::TKind::Formula
           && (std::isnan(C.Number) || C.ResultKind == TResultKind::Boolean || C.ResultKind == TResultKind::Error);
}

bool ResultsToEdit(const TXlsxSheet& S)
{
    return std::any_of(S.Cells().begin(), S.Cells().end(), ResultToEdit);
}

TFormulaResult StoredResult(const TXlsxSheet& S, const QString& Ref)
{
    using TResultKind = TXlsxSheet::TResultKind;
    TFormulaResult r;
    int row = 0, col = 0;
    const TXlsxSheet::TCell* c = TXlsxWorkbook::ParseCellName(Ref, row, col) ? S.CellAt(row, col) : nullptr;
    if (c && !ResultToEdit(*c))
        return r;
    r.Act = TFormulaResult::Drop;
    if (!c || std::isnan(c->Number))
        return r;
    r.Act = TFormulaResult::Put;
    r.Type = c->ResultKind == TResultKind::Boolean ? QStringLiteral("b") : QStringLiteral("e");
    r.Value = c->ResultKind == TResultKind::Boolean ? QString::number(c->Number != 0 ? 1 : 0) : c->Result;
    return r;
}

bool HasErrorValues(const TXlsxSheet& S)
{
    return std::any_of(S.Cells().begin(), S.Cells().end(), [](const TXlsxSheet::TCell& C) { return C.Kind == TXlsxSheet::TKind::Error; });
}

// The cells holding error values, which the writer wrote as Booleans (it
// has no error values), made the error values they are.
void PutErrorValues(QString& Sheet, const TXlsxSheet& S)
{
    static const QRegularExpression written(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*) t=\"b\"><v>0</v></c>"));
    QString out;
    qsizetype at = 0;
    for (auto it = written.globalMatch(Sheet); it.hasNext();) {
        const auto m = it.next();
        int row = 0, col = 0;
        const TXlsxSheet::TCell* c = TXlsxWorkbook::ParseCellName(m.captured(1), row, col) ? S.CellAt(row, col) : nullptr;
        if (!c || c->Kind != TXlsxSheet::TKind::Error)
            continue;
        out += QStringView(Sheet).mid(at, m.capturedStart() - at);
        out += QStringLiteral("<c r=\"%1\"%2 t=\"e\"><v>%3</v></c>").arg(m.captured(1), m.captured(2), c->Text.toHtmlEscaped());
        at = m.capturedEnd();
    }
    if (at > 0)
        Sheet = out + Sheet.mid(at);
}

}  // namespace

void TXlsxWorkbook::PostEdit(const QString& FileName, const std::vector<int>& Sheets, const QHash<QString, QString>& Standins) const
{
    const auto wanted = [this](int i) {
        const TXlsxSheet& s = *FSheets[size_t(i)];
        for (const TXlsxConditional& c : s.Conditionals())
            if (c.Kind == TXlsxConditional::TKind::IconSet && (!c.Thresholds.empty() || IsNewerIconSet(c)))
                return true;
        for (const TXlsxSheet::TImage& image : s.Images())
            if (image.Shadow)
                return true;
        return ResultsToEdit(s) || HasErrorValues(s);
    };
    if (std::none_of(Sheets.begin(), Sheets.end(), wanted) && Standins.isEmpty())
        return;
    TZipPackage p(FileName, true);
    if (!Standins.isEmpty()) {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        QString strings = QString::fromUtf8(p.Part(part));
        for (auto it = Standins.cbegin(); it != Standins.cend(); ++it)
            strings.replace(QStringLiteral("<t>") + it.key() + QStringLiteral("</t>"),
                            QStringLiteral("<t xml:space=\"preserve\">") + StoredTextXml(it.value()) + QStringLiteral("</t>"));
        p.Put(part, strings.toUtf8());
    }
    const std::vector<TXlsxSheetEntry> list = ReadSheetList(p);
    for (size_t k = 0; k < Sheets.size() && k < list.size(); ++k) {
        const TXlsxSheet& s = *FSheets[size_t(Sheets[k])];
        if (!wanted(Sheets[k]))
            continue;
        const QString part = list[k].Part;
        QString sheet = QString::fromUtf8(p.Part(part));
        PutIconSets(sheet, s.Conditionals());
        if (ResultsToEdit(s))
            EditFormulaResults(sheet, [&s](const QString& Ref, const QString&) { return StoredResult(s, Ref); });
        if (HasErrorValues(s))
            PutErrorValues(sheet, s);
        p.Put(part, sheet.toUtf8());
        const QString folder = part.left(part.lastIndexOf(QLatin1Char('/')) + 1);
        const QString rels = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
        for (const TXlsxRel& rel : ReadRels(p.Part(rels), folder)) {
            if (!rel.Type.endsWith(QLatin1String("/drawing")))
                continue;
            QString drawing = QString::fromUtf8(p.Part(rel.Target));
            PutShadows(drawing, s.Images());
            p.Put(rel.Target, drawing.toUtf8());
        }
    }
    p.Commit();
}
