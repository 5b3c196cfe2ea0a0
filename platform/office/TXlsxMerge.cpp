// Saving a workbook that was read from a file: the file's package is copied
// and only what the model changed is put into it. Sheets the model did not
// touch keep every byte (fills, borders, pictures, charts, merged cells,
// conditional formats) but the stored results of formulas that look into
// other sheets, which a change there may have made wrong; a new sheet is added with its drawing and pictures;
// rows written below a sheet's old rows are merged into that sheet; any
// other changed sheet is replaced; a deleted sheet leaves with the parts
// only it used. The changed sheets are first written
// alone by libxlsxwriter; their cell styles are appended to the file's
// styles and their texts written inline, so the file's shared strings and
// styles stay valid for the sheets that keep them.

#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxPartXml.h"
#include "platform/office/XlsxSheetRename.h"
#include "platform/office/XlsxSheetSettings.h"
#include "platform/office/XlsxStyles.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <climits>
#include <functional>
#include <map>

namespace {

const char* const RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const WorksheetRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const DrawingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char* const ImageRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

QString Folder(const QString& Part)
{
    return Part.left(Part.lastIndexOf(QLatin1Char('/')) + 1);
}

QString RelsOf(const QString& Part)
{
    return Folder(Part) + QStringLiteral("_rels/") + Part.mid(Part.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".rels");
}

// A target relative to the folder of the part that refers to it.
QString Relative(const QString& FromPart, const QString& To)
{
    const QStringList from = Folder(FromPart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList to = To.split(QLatin1Char('/'));
    int same = 0;
    while (same < from.size() && same < to.size() - 1 && from[same] == to[same])
        ++same;
    QString out;
    for (int i = same; i < from.size(); ++i)
        out += QStringLiteral("../");
    return out + to.mid(same).join(QLatin1Char('/'));
}

QString FreeName(const TZipPackage& P, const QString& Stem, const QString& Ext, const QSet<QString>& Taken)
{
    for (int n = 1;; ++n) {
        const QString name = Stem + QString::number(n) + Ext;
        if (!P.Has(name) && !Taken.contains(name))
            return name;
    }
}

QString Escape(const QString& S)
{
    return S.toHtmlEscaped();
}

// A sheet part libxlsxwriter wrote, made to fit the old package: styles
// moved to their index in the merged styles (Xfs, by fresh index), or those
// Style gives a cell or row (by row and column, -1 for a row; a result of
// -1 keeps the moved one), shared strings written inline.
QString AdaptSheet(QString Xml, const std::vector<int>& Xfs, const QStringList& Strings,
                   const std::function<int(int Row, int Col)>& Style)
{
    // plain searches in the tags libxlsxwriter wrote (one space before each
    // attribute): a sheet of runs has cells by the ten thousand
    const auto value = [](QStringView Tag, QLatin1String Key, qsizetype& From) {
        From = Tag.indexOf(Key);
        if (From < 0)
            return QStringView();
        From += Key.size();
        return Tag.mid(From, Tag.indexOf(QLatin1Char('"'), From) - From);
    };
    static const QRegularExpression styled(QStringLiteral("<(c|row|col) [^>]*>"));
    QString out;
    out.reserve(Xml.size() + Xml.size() / 8);
    qsizetype at = 0;
    for (auto it = styled.globalMatch(Xml); it.hasNext();) {
        const auto m = it.next();
        const QStringView tag = m.capturedView(0), kind = m.capturedView(1);
        const bool col = kind == QLatin1String("col");
        const QLatin1String key = col ? QLatin1String(" style=\"") : QLatin1String(" s=\"");
        qsizetype from = -1, refFrom = -1;
        const QStringView fresh = value(tag, key, from);
        int style = -1;
        if (!col) {
            const QStringView ref = value(tag, QLatin1String(" r=\""), refFrom);
            int row = 0, column = -1;
            if (kind == QLatin1String("row")) {
                row = ref.toInt() - 1;
            } else {
                qsizetype i = 0;
                for (column = 0; i < ref.size() && ref[i].isUpper(); ++i)
                    column = column * 26 + (ref[i].unicode() - 'A' + 1);
                --column;
                row = ref.mid(i).toInt() - 1;
            }
            style = Style(row, column);
        }
        if (style < 0 && from >= 0) {
            style = fresh.toInt();
            if (style >= 0 && size_t(style) < Xfs.size())
                style = Xfs[size_t(style)];
        }
        out += QStringView(Xml).mid(at, m.capturedStart() - at);
        if (style < 0) {
            out += tag;
        } else if (from >= 0) {
            out += tag.left(from);
            out += QString::number(style);
            out += tag.mid(from + fresh.size());
        } else {
            const qsizetype end = tag.size() - (tag.endsWith(QLatin1String("/>")) ? 2 : 1);
            out += tag.left(end);
            out += key;
            out += QString::number(style);
            out += QLatin1Char('"');
            out += tag.mid(end);
        }
        at = m.capturedEnd();
    }
    out += QStringView(Xml).mid(at);
    static const QRegularExpression shared(QStringLiteral("<c ([^>]*?) t=\"s\"([^>]*)><v>(\\d+)</v></c>"));
    QString inl;
    at = 0;
    for (auto it = shared.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        inl += out.mid(at, m.capturedStart() - at) + QStringLiteral("<c ") + m.captured(1) + QStringLiteral(" t=\"inlineStr\"")
               + m.captured(2) + QStringLiteral("><is>") + Strings.value(m.captured(3).toInt()) + QStringLiteral("</is></c>");
        at = int(m.capturedEnd());
    }
    inl += out.mid(at);
    return inl;
}

// The raw inside of each <si> of a shared strings part.
QStringList RawStrings(const QString& Xml)
{
    QStringList out;
    static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = si.globalMatch(Xml); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

class TMerge {
public:
    TMerge(TZipPackage& Old, const TZipPackage& Fresh) : P(Old), F(Fresh) {}

    QString Text(const QString& Part) const { return Changed.contains(Part) ? Changed[Part] : QString::fromUtf8(P.Part(Part)); }
    void Set(const QString& Part, const QString& Xml) { Changed[Part] = Xml; }
    void Commit()
    {
        for (auto it = Changed.cbegin(); it != Changed.cend(); ++it)
            P.Put(it.key(), it.value().toUtf8());
    }

    void AddContentType(const QString& Part, const QString& Type)
    {
        QString ct = Text(QStringLiteral("[Content_Types].xml"));
        const QString entry = QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(Part, Type);
        if (!ct.contains(QStringLiteral("PartName=\"/%1\"").arg(Part)))
            ct.insert(ct.lastIndexOf(QStringLiteral("</Types>")), entry);
        Set(QStringLiteral("[Content_Types].xml"), ct);
    }
    void AddDefaultType(const QString& Ext)
    {
        QString ct = Text(QStringLiteral("[Content_Types].xml"));
        if (ct.contains(QStringLiteral("Extension=\"%1\"").arg(Ext), Qt::CaseInsensitive))
            return;
        const QString type = Ext == QLatin1String("jpeg") || Ext == QLatin1String("jpg") ? QStringLiteral("image/jpeg")
                                                                                          : QStringLiteral("image/") + Ext;
        ct.insert(ct.lastIndexOf(QStringLiteral("</Types>")), QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>").arg(Ext, type));
        Set(QStringLiteral("[Content_Types].xml"), ct);
    }
    // Adds a relationship to Part's relationships and returns its id.
    QString AddRel(const QString& Part, const QString& Type, const QString& Target)
    {
        const QString relsName = RelsOf(Part);
        QString rels = Text(relsName);
        if (rels.isEmpty())
            rels = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "</Relationships>");
        QString id;
        for (int n = 1; id.isEmpty() || rels.contains(QStringLiteral("Id=\"%1\"").arg(id)); ++n)
            id = QStringLiteral("rIdSx%1").arg(n);
        const QString entry = QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>").arg(id, Type, Relative(Part, Target));
        const int end = int(rels.lastIndexOf(QStringLiteral("</Relationships>")));
        if (end < 0)
            throw Exception(QStringLiteral("Bad part \"%1\".").arg(relsName));
        rels.insert(end, entry);
        Set(relsName, rels);
        return id;
    }

    // Copies the fresh drawing part with its pictures under free names and
    // returns the new drawing's name.
    QString CopyDrawing(const QString& FreshDrawing)
    {
        const QString name = FreeName(P, QStringLiteral("xl/drawings/drawing"), QStringLiteral(".xml"), Taken);
        Taken.insert(name);
        QString xml = QString::fromUtf8(F.Part(FreshDrawing));
        for (const TXlsxRel& rel : ReadRels(F.Part(RelsOf(FreshDrawing)), Folder(FreshDrawing)))
            xml.replace(QStringLiteral("\"%1\"").arg(rel.Id), QStringLiteral("\"%1\"").arg(CopyImage(name, rel)));
        Set(name, xml);
        AddContentType(name, QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml"));
        return name;
    }
    // Copies the picture a fresh relationship points to and relates it to Part.
    QString CopyImage(const QString& Part, const TXlsxRel& Rel)
    {
        const QString ext = QFileInfo(Rel.Target).suffix().toLower();
        const QString media = FreeName(P, QStringLiteral("xl/media/image"), QLatin1Char('.') + ext, Taken);
        Taken.insert(media);
        P.Put(media, F.Part(Rel.Target));
        AddDefaultType(ext);
        return AddRel(Part, QString::fromLatin1(ImageRel), media);
    }
    // The relationships of a fresh sheet redone for its new home Part.
    QString MoveSheetRels(const QString& FreshSheet, const QString& Part, QString Xml)
    {
        for (const TXlsxRel& rel : ReadRels(F.Part(RelsOf(FreshSheet)), Folder(FreshSheet))) {
            if (rel.Type != QLatin1String(DrawingRel))
                continue;
            const QString id = AddRel(Part, QString::fromLatin1(DrawingRel), CopyDrawing(rel.Target));
            Xml.replace(QStringLiteral("r:id=\"%1\"").arg(rel.Id), QStringLiteral("r:id=\"%1\"").arg(id));
        }
        return Xml;
    }

    TZipPackage& P;
    const TZipPackage& F;
    QHash<QString, QString> Changed;
    QSet<QString> Taken;
};

int RowNumber(const QString& RowTag)
{
    static const QRegularExpression r(QStringLiteral(" r=\"(\\d+)\""));
    return r.match(RowTag).captured(1).toInt();
}

// The <row> elements of a sheet part, each whole.
QStringList Rows(const QString& Sheet)
{
    return Children(Sheet, QStringLiteral("sheetData"), QStringLiteral("row"));
}

// One rectangle of a reference list; false for what is no cell or range
// of cells ("B:B", a name).
bool ParseRef(const QString& Ref, TXlsxSheet::TArea& R)
{
    const QStringList ends = Ref.split(QLatin1Char(':'));
    return TXlsxWorkbook::ParseCellName(ends.first(), R.FirstRow, R.FirstCol)
           && TXlsxWorkbook::ParseCellName(ends.last(), R.LastRow, R.LastCol);
}

bool Meet(const TXlsxSheet::TArea& R, const TXlsxSheet::TArea& A)
{
    return R.FirstRow <= A.LastRow && R.LastRow >= A.FirstRow && R.FirstCol <= A.LastCol && R.LastCol >= A.FirstCol;
}

bool Within(const TXlsxSheet::TArea& R, const TXlsxSheet::TArea& A)
{
    return R.FirstRow >= A.FirstRow && R.LastRow <= A.LastRow && R.FirstCol >= A.FirstCol && R.LastCol <= A.LastCol;
}

QString RefOf(const TXlsxSheet::TArea& R)
{
    const QString first = TXlsxWorkbook::CellName(R.FirstRow, R.FirstCol);
    if (R.FirstRow == R.LastRow && R.FirstCol == R.LastCol)
        return first;
    return first + QLatin1Char(':') + TXlsxWorkbook::CellName(R.LastRow, R.LastCol);
}

// What clearing a range does to the items over it (merged cells, links,
// conditional formats): as with the cells' values, formats and notes, an
// item wholly inside the cleared cells goes; what an item covers outside
// them stays.
struct TClearedItems {
    const TXlsxSheet::TArea& Area;

    // A reference list less what the clearing takes: a rectangle reaching
    // out of the cleared cells keeps the parts outside them ("B1:B50" less
    // A1:C5 is "B6:B50"). Empty when nothing is left.
    QString Rest(const QString& Refs) const
    {
        QStringList out;
        for (const QString& ref : Refs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            TXlsxSheet::TArea r;
            if (!ParseRef(ref, r) || !Meet(r, Area)) {
                out << ref;
                continue;
            }
            if (Within(r, Area))
                continue;
            // the bands above and below the area, then left and right of it
            const int top = std::max(r.FirstRow, Area.FirstRow), bottom = std::min(r.LastRow, Area.LastRow);
            if (r.FirstRow < Area.FirstRow)
                out << RefOf({r.FirstRow, r.FirstCol, Area.FirstRow - 1, r.LastCol});
            if (r.LastRow > Area.LastRow)
                out << RefOf({Area.LastRow + 1, r.FirstCol, r.LastRow, r.LastCol});
            if (r.FirstCol < Area.FirstCol)
                out << RefOf({top, r.FirstCol, bottom, Area.FirstCol - 1});
            if (r.LastCol > Area.LastCol)
                out << RefOf({top, Area.LastCol + 1, bottom, r.LastCol});
        }
        return out.join(QLatin1Char(' '));
    }

    // The top-left corner of a reference list, the cell a conditional
    // format's formulas are read from; false when no reference is a cell.
    static bool Corner(const QString& Refs, int& Row, int& Col)
    {
        Row = Col = INT_MAX;
        for (const QString& ref : Refs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            TXlsxSheet::TArea r;
            if (ParseRef(ref, r)) {
                Row = std::min(Row, r.FirstRow);
                Col = std::min(Col, r.FirstCol);
            }
        }
        return Row != INT_MAX;
    }

    // A conditional format whose range lost its first cells: its formulas
    // ("$C1>30" read from B1) moved with the new first cell, so that each
    // cell left still tests the cells it tested before ("$C6>30" from B6).
    static QString MoveFormulas(const QString& Element, const QString& From, const QString& To)
    {
        int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
        if (!Corner(From, fromRow, fromCol) || !Corner(To, toRow, toCol) || (fromRow == toRow && fromCol == toCol))
            return Element;
        static const QRegularExpression formula(QStringLiteral("(<(formula|xm:f)>)([^<]*)(</\\2>)"));
        QString out;
        int at = 0;
        for (auto it = formula.globalMatch(Element); it.hasNext();) {
            const auto m = it.next();
            const QString text = m.captured(3);
            const QString plain = XmlUnescaped(text);
            const QString moved = ShiftFormula(plain, toRow - fromRow, toCol - fromCol);
            if (moved == plain)
                continue;
            out += Element.mid(at, m.capturedStart(3) - at) + Escape(moved);
            at = int(m.capturedEnd(3));
        }
        return out + Element.mid(at);
    }

    // Whether a rule is tested cell by cell: its formulas read differently
    // from the first cell of one of the rectangles left.
    static bool Moves(const QString& Rule, const QString& From, const QStringList& Rects)
    {
        for (const QString& rect : Rects)
            if (MoveFormulas(Rule, From, rect) != Rule)
                return true;
        return false;
    }

    // The text with only the rules (cfRule elements) tested cell by cell
    // (Moving) or only the others; Found tells whether one was left out.
    static QString Keeping(const QString& Text, const QString& From, const QStringList& Rects, bool Moving, bool& Found)
    {
        static const QRegularExpression rule(QStringLiteral("<(x14:|)cfRule\\b(?:[^>]*?/>|.*?</\\1cfRule>)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        QString out;
        int at = 0;
        for (auto it = rule.globalMatch(Text); it.hasNext();) {
            const auto m = it.next();
            if (Moves(m.captured(0), From, Rects) == Moving)
                continue;
            Found = true;
            out += Text.mid(at, m.capturedStart() - at);
            at = int(m.capturedEnd());
        }
        return out + Text.mid(at);
    }

    // Each element the pattern matches, by the references of its group 1:
    // with Split (a conditional format), the references become their rest;
    // without it (a merge or a link is one whole) the element stays whole
    // unless it lies wholly inside the cleared cells. When the rest is
    // several rectangles, the rules tested cell by cell go into one element
    // per rectangle, their formulas read from that rectangle's own first
    // cell: readers disagree on which cell of a list of rectangles the
    // formulas belong to, but not for one rectangle. The rules measured over
    // their whole range (duplicates, top ten, averages, data bars, colour
    // scales, icon sets) have no such formula: they stay one element over
    // the list, or each rectangle would be measured alone (and a data bar's
    // copies would share the id of its newer settings).
    // True when a rule was copied so (its priority repeats).
    bool Apply(QString& Xml, const QRegularExpression& Element, bool Split) const
    {
        bool copied = false;
        QString out;
        int at = 0;
        for (auto it = Element.globalMatch(Xml); it.hasNext();) {
            const auto m = it.next();
            const QString refs = m.captured(1);
            QString keep;
            if (Split) {
                keep = Rest(refs);
            } else {
                TXlsxSheet::TArea r;
                keep = ParseRef(refs, r) && Within(r, Area) ? QString() : refs;
            }
            if (keep == refs)
                continue;
            out += Xml.mid(at, m.capturedStart() - at);
            if (!keep.isEmpty()) {
                const QString element = m.captured(0);
                const int from = int(m.capturedStart(1) - m.capturedStart()), to = int(m.capturedEnd(1) - m.capturedStart());
                const QString head = element.left(from), tail = element.mid(to);
                const QStringList rects = keep.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (rects.size() == 1) {
                    out += MoveFormulas(head, refs, keep) + keep + MoveFormulas(tail, refs, keep);
                } else {
                    bool moving = false, whole = false;
                    const QString wholeHead = Keeping(head, refs, rects, false, moving), wholeTail = Keeping(tail, refs, rects, false, moving);
                    const QString movingHead = Keeping(head, refs, rects, true, whole), movingTail = Keeping(tail, refs, rects, true, whole);
                    if (whole || !moving)
                        out += wholeHead + keep + wholeTail;
                    if (moving)
                        for (const QString& rect : rects)
                            out += MoveFormulas(movingHead, refs, rect) + rect + MoveFormulas(movingTail, refs, rect);
                    copied = copied || moving;
                }
            }
            at = int(m.capturedEnd());
        }
        Xml = out + Xml.mid(at);
        return copied;
    }
};

// The rules' priorities numbered again 1, 2, ... in their old order, after
// a rule copied onto several rectangles left its priority repeated: the
// copies cover different cells, so they stay side by side in the order.
void RenumberPriorities(QString& Xml)
{
    static const QRegularExpression priority(QStringLiteral("<(?:x14:)?cfRule\\b[^>]*?\\bpriority=\"(\\d+)\""));
    std::vector<QRegularExpressionMatch> found;
    std::vector<std::pair<qlonglong, int>> order;  // (priority, place in the part)
    for (auto it = priority.globalMatch(Xml); it.hasNext();) {
        found.push_back(it.next());
        order.emplace_back(found.back().captured(1).toLongLong(), int(order.size()));
    }
    std::sort(order.begin(), order.end());
    std::vector<int> rank(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        rank[size_t(order[i].second)] = int(i) + 1;
    QString out;
    int at = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        out += Xml.mid(at, found[i].capturedStart(1) - at) + QString::number(rank[i]);
        at = int(found[i].capturedEnd(1));
    }
    Xml = out + Xml.mid(at);
}

// Whether a list of references ("B2:D2 F5") reaches into the area.
bool Touches(const QString& Refs, const TXlsxSheet::TArea& A)
{
    for (const QString& ref : Refs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TXlsxSheet::TArea r;
        if (ParseRef(ref, r) && Meet(r, A))
            return true;
    }
    return false;
}

// Takes out every element the pattern matches whose references (its first
// group) reach into the area.
void DropTouching(QString& Xml, const QRegularExpression& Element, const TXlsxSheet::TArea& A)
{
    QString out;
    int at = 0;
    for (auto it = Element.globalMatch(Xml); it.hasNext();) {
        const auto m = it.next();
        if (!Touches(m.captured(1), A))
            continue;
        out += Xml.mid(at, m.capturedStart() - at);
        at = int(m.capturedEnd());
    }
    Xml = out + Xml.mid(at);
}

// What clearing a range takes with its cells in the sheet part (see
// TClearedItems): merged cells, conditional formats (also the newer
// readers' own list of them) and links. Containers left empty go too.
void DropCleared(QString& Xml, const TXlsxSheet& S)
{
    const TXlsxSheet::TArea& A = S.ClearedArea();
    if (A.FirstRow < 0)
        return;
    const TClearedItems items{A};
    const auto dot = QRegularExpression::DotMatchesEverythingOption;
    items.Apply(Xml, QRegularExpression(QStringLiteral("<mergeCell ref=\"([^\"]+)\"\\s*/>")), false);
    items.Apply(Xml, QRegularExpression(QStringLiteral("<hyperlink [^>]*?\\bref=\"([^\"]+)\"[^>]*?/>")), false);
    bool copied = items.Apply(Xml, QRegularExpression(QStringLiteral("<conditionalFormatting [^>]*?\\bsqref=\"([^\"]+)\"[^>]*>.*?</conditionalFormatting>"), dot),
                              true);
    copied |= items.Apply(Xml,
                QRegularExpression(QStringLiteral("<x14:conditionalFormatting[\\s>](?:(?!</x14:conditionalFormatting>).)*?<xm:sqref>([^<]+)</xm:sqref>"
                                                  "\\s*</x14:conditionalFormatting>"),
                                   dot),
                true);
    if (copied)
        RenumberPriorities(Xml);
    const int merges = int(Xml.count(QStringLiteral("<mergeCell ")));
    static const QRegularExpression mergeCount(QStringLiteral("<mergeCells count=\"\\d+\""));
    Xml.replace(mergeCount, QStringLiteral("<mergeCells count=\"%1\"").arg(merges));
    for (const char* empty : {"<mergeCells [^>]*>\\s*</mergeCells>", "<hyperlinks>\\s*</hyperlinks>",
                              "<x14:conditionalFormattings[^>]*>\\s*</x14:conditionalFormattings>", "<ext [^>]*>\\s*</ext>",
                              "<extLst>\\s*</extLst>"})
        Xml.remove(QRegularExpression(QString::fromLatin1(empty)));
}

// The notes of the cells in the area: out of the sheet's comments part and
// out of the drawing that shows them.
void DropClearedNotes(TMerge& M, const QString& Part, const TXlsxSheet::TArea& A)
{
    if (A.FirstRow < 0)
        return;
    const auto dot = QRegularExpression::DotMatchesEverythingOption;
    for (const TXlsxRel& rel : ReadRels(M.Text(RelsOf(Part)).toUtf8(), Folder(Part))) {
        QString xml = M.Text(rel.Target);
        const QString before = xml;
        if (rel.Type.endsWith(QLatin1String("/comments"))) {
            DropTouching(xml, QRegularExpression(QStringLiteral("<comment ref=\"([^\"]+)\".*?</comment>"), dot), A);
        } else if (rel.Type.endsWith(QLatin1String("/vmlDrawing"))) {
            // a note's shape names its cell by row and column, from 0
            static const QRegularExpression shape(QStringLiteral("<v:shape .*?</v:shape>"), dot);
            static const QRegularExpression row(QStringLiteral("<x:Row>(\\d+)</x:Row>")), col(QStringLiteral("<x:Column>(\\d+)</x:Column>"));
            QString out;
            int at = 0;
            for (auto it = shape.globalMatch(xml); it.hasNext();) {
                const auto m = it.next();
                const QRegularExpressionMatch r = row.match(m.captured(0)), c = col.match(m.captured(0));
                if (!r.hasMatch() || !c.hasMatch())
                    continue;
                const int rr = r.captured(1).toInt(), cc = c.captured(1).toInt();
                if (rr < A.FirstRow || rr > A.LastRow || cc < A.FirstCol || cc > A.LastCol)
                    continue;
                out += xml.mid(at, m.capturedStart() - at);
                at = int(m.capturedEnd());
            }
            xml = out + xml.mid(at);
        }
        if (xml != before)
            M.Set(rel.Target, xml);
    }
}

// The cells of a <row> element by column (from 0); a cell without its
// place gets it, as it may no longer follow its neighbour.
std::map<int, QString> RowCells(const QString& Row, int RowIndex)
{
    std::map<int, QString> out;
    if (Row.isEmpty() || StartTag(Row).endsWith(QLatin1String("/>")))
        return out;
    int next = 0;
    for (QString cell : Children(Row, QStringLiteral("row"), QStringLiteral("c"))) {
        int row = 0, col = next;
        const QString ref = Attr(StartTag(cell), QStringLiteral("r"));
        if (ref.isEmpty() || !TXlsxWorkbook::ParseCellName(ref, row, col)) {
            col = next;
            cell.insert(2, QStringLiteral(" r=\"%1\"").arg(TXlsxWorkbook::CellName(RowIndex, col)));
        }
        out[col] = cell;
        next = col + 1;
    }
    return out;
}

// A changed row: the old row's cells the run did not change as they were,
// the changed ones as the model wrote them (in Fresh); the old row's own
// attributes (hidden, outline level) stay, a changed height or format
// comes from Fresh.
QString MergeRow(const QString& Old, const QString& Fresh, const TXlsxSheet& S, int RowIndex)
{
    // (a changed cell's style comes with it: the model gives it the file's
    // style it was written over)
    std::map<int, QString> cells = RowCells(Old, RowIndex);
    for (auto it = cells.begin(); it != cells.end();)
        it = S.CellChanged(RowIndex, it->first) ? cells.erase(it) : std::next(it);
    for (const auto& [col, cell] : RowCells(Fresh, RowIndex))
        if (S.CellChanged(RowIndex, col))
            cells[col] = cell;
    QString tag = StartTag(Old.isEmpty() ? Fresh : Old);
    if (tag.isEmpty()) {
        if (cells.empty())
            return QString();
        tag = QStringLiteral("<row r=\"%1\">").arg(RowIndex + 1);
    }
    if (tag.endsWith(QLatin1String("/>")))
        tag = tag.left(tag.size() - 2).trimmed() + QLatin1Char('>');
    if (!Old.isEmpty() && S.RowHeightChanged(RowIndex) && S.RowHeight(RowIndex) < 0) {
        // a row left to fit its text loses the height of its own (readers
        // fit a row without one); hidden it stays hidden
        SetAttr(tag, QStringLiteral("ht"), QString());
        SetAttr(tag, QStringLiteral("customHeight"), QString());
    } else if (!Old.isEmpty() && S.RowHeightChanged(RowIndex)) {
        // a height shows a hidden row; a height of 0 hides it, as the
        // spreadsheet application does, and the row keeps the height it
        // shows again with
        const double height = S.RowHeight(RowIndex);
        if (height > 0) {
            SetAttr(tag, QStringLiteral("ht"), QString::number(height, 'g', 15));
            SetAttr(tag, QStringLiteral("customHeight"), QStringLiteral("1"));
        }
        SetAttr(tag, QStringLiteral("hidden"), height > 0 ? QString() : QStringLiteral("1"));
    }
    if (!Old.isEmpty() && S.RowFormatChanged(RowIndex)) {
        const QString freshTag = StartTag(Fresh);
        for (const QString& name : {QStringLiteral("s"), QStringLiteral("customFormat")}) {
            const QString v = Attr(freshTag, name);
            SetAttr(tag, name, v.isEmpty() ? QString() : v);
        }
    }
    // the cells it spans may differ now; the hint is optional
    SetAttr(tag, QStringLiteral("spans"), QString());
    if (Attr(tag, QStringLiteral("r")).isEmpty())
        SetAttr(tag, QStringLiteral("r"), QString::number(RowIndex + 1));
    // a row left with neither cells nor marks of its own says nothing
    static const QRegularExpression place(QStringLiteral("\\sr=\"\\d+\""));
    if (cells.empty() && QString(tag).remove(place) == QLatin1String("<row>"))
        return QString();
    if (cells.empty())
        return tag.left(tag.size() - 1) + QStringLiteral("/>");
    QString out = tag;
    for (const auto& [col, cell] : cells)
        out += cell;
    return out + QStringLiteral("</row>");
}

// The later cells of a shared formula hold no formula text of their own:
// they take their first cell's. When that first cell is written over, each
// of them gets its own formula written out, as the model read it, so that
// none is left without one.
void ExpandBrokenSharedFormulas(std::map<int, QString>& Rows, const TXlsxSheet& S)
{
    static const QRegularExpression master(QStringLiteral("<f\\b[^>]*\\bt=\"shared\"[^>]*>[^<]+</f>"));
    static const QRegularExpression follower(QStringLiteral("<f\\b[^>]*\\bt=\"shared\"[^>]*(?:/>|></f>)"));
    static const QRegularExpression group(QStringLiteral("\\ssi=\"(\\d+)\""));
    QSet<QString> broken;
    for (const auto& [index, row] : Rows)
        if (row.contains(QStringLiteral("\"shared\"")))
            for (const auto& [col, cell] : RowCells(row, index)) {
                const QRegularExpressionMatch m = master.match(cell);
                if (m.hasMatch() && S.CellChanged(index, col))
                    broken.insert(group.match(m.captured(0)).captured(1));
            }
    if (broken.isEmpty())
        return;
    for (auto& [index, row] : Rows) {
        if (!row.contains(QStringLiteral("\"shared\"")))
            continue;
        for (const auto& [col, cell] : RowCells(row, index)) {
            const QRegularExpressionMatch m = follower.match(cell);
            const TXlsxSheet::TCell* c = S.CellAt(index, col);
            if (!m.hasMatch() || S.CellChanged(index, col) || !broken.contains(group.match(m.captured(0)).captured(1)) || !c
                || c->Kind != TXlsxSheet::TKind::Formula)
                continue;
            row.replace(cell, QString(cell).replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<f>%1</f>").arg(Escape(c->Text))));
        }
    }
}

// The fresh sheet's rows merged into the old sheet part's rows: rows and
// cells the run did not change keep every byte (alignment, fills, rich
// text, error values, hidden and outlined rows the model has no room for).
void MergeRows(QString& Old, const QString& Fresh, const TXlsxSheet& S)
{
    if (Old.contains(QStringLiteral("<sheetData/>")))
        Old.replace(QStringLiteral("<sheetData/>"), QStringLiteral("<sheetData></sheetData>"));
    int start = -1, end = -1;
    const QStringList oldRows = Children(Old, QStringLiteral("sheetData"), QStringLiteral("row"), &start, &end);
    if (start < 0)
        throw Exception(QStringLiteral("Bad sheet \"%1\".").arg(S.SourcePart));
    std::map<int, QString> rows;  // by row index from 0
    int next = 0;
    for (QString row : oldRows) {
        int index = RowNumber(StartTag(row)) - 1;
        if (index < 0) {
            index = next;
            row.insert(4, QStringLiteral(" r=\"%1\"").arg(index + 1));
        }
        rows[index] = row;
        next = index + 1;
    }
    ExpandBrokenSharedFormulas(rows, S);
    std::set<int> changed = S.ChangedRows();
    if (S.AllCellsChanged())
        // the sheet was cleared: every old row loses its cells and keeps its marks
        for (const auto& [index, row] : rows)
            changed.insert(index);
    std::map<int, QString> fresh;
    for (const QString& row : Rows(Fresh))
        fresh[RowNumber(StartTag(row)) - 1] = row;
    for (const int index : changed) {
        const auto old = rows.find(index);
        const QString merged = MergeRow(old == rows.end() ? QString() : old->second, fresh.count(index) ? fresh[index] : QString(), S, index);
        if (merged.isEmpty())
            rows.erase(index);
        else
            rows[index] = merged;
    }
    QString data;
    for (const auto& [index, row] : rows)
        data += row;
    Old.replace(start, end - start, data);
}

// The fresh sheet merged into the old sheet part: the rows and cells the run
// changed take the place of the old ones, the rows' own marks (hidden,
// outlined, their style and height) staying unless the run set them, and
// the settings the run changed come along; everything else of the old
// sheet (its pictures and charts, merged cells, notes, links, print
// settings) stays, but for what a cleared range takes with its cells.
void MergeSheet(TMerge& M, const TXlsxSheet& S, const QString& FreshPart, const QString& Fresh, bool Active)
{
    const QString& Part = S.SourcePart;
    QString old = M.Text(Part);
    if (!old.contains(QStringLiteral("<sheetData")))
        throw Exception(QStringLiteral("Bad sheet \"%1\".").arg(Part));
    if (S.FirstChangedRow() != INT_MAX) {
        // the sheet's cells changed: no result its formulas had before holds
        // for sure, and the readers work out the used range again
        DropFormulaResults(old);
        MergeRows(old, Fresh, S);
        old.remove(QRegularExpression(QStringLiteral("<dimension [^>]*/>")));
    }
    DropCleared(old, S);
    DropClearedNotes(M, Part, S.ClearedArea());
    MergeSheetSettings(old, Fresh, S);
    SelectTab(old, Active);
    // conditional formats of the new rows
    static const QRegularExpression cf(QStringLiteral("<conditionalFormatting .*?</conditionalFormatting>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    QString formats;
    for (auto it = cf.globalMatch(Fresh); it.hasNext();)
        formats += it.next().captured(0);
    if (!formats.isEmpty())
        InsertBefore(old, formats, After(QStringLiteral("conditionalFormatting")), QStringLiteral("worksheet"));
    // and those of the newer readers' own list (data bars, the newer icon sets)
    AddNewerConditionals(old, NewerConditionals(Fresh));
    // pictures of the new rows: into the sheet's drawing, or a drawing of their own
    for (const TXlsxRel& rel : ReadRels(M.F.Part(RelsOf(FreshPart)), Folder(FreshPart))) {
        if (rel.Type != QLatin1String(DrawingRel))
            continue;
        QString drawing;
        for (const TXlsxRel& own : ReadRels(M.Text(RelsOf(Part)).toUtf8(), Folder(Part)))
            if (own.Type == QLatin1String(DrawingRel))
                drawing = own.Target;
        if (drawing.isEmpty() || !old.contains(QStringLiteral("<drawing "))) {
            const QString id = M.AddRel(Part, QString::fromLatin1(DrawingRel), M.CopyDrawing(rel.Target));
            InsertBefore(old, QStringLiteral("<drawing xmlns:r=\"%1\" r:id=\"%2\"/>").arg(QLatin1String(RelNs), id), After(QStringLiteral("drawing")),
                         QStringLiteral("worksheet"));
            continue;
        }
        QString anchors = QString::fromUtf8(M.F.Part(rel.Target));
        const int s = int(anchors.indexOf(QLatin1Char('>'), anchors.indexOf(QStringLiteral("<xdr:wsDr")))) + 1;
        anchors = anchors.mid(s, anchors.lastIndexOf(QStringLiteral("</xdr:wsDr>")) - s);
        for (const TXlsxRel& img : ReadRels(M.F.Part(RelsOf(rel.Target)), Folder(rel.Target)))
            anchors.replace(QStringLiteral("\"%1\"").arg(img.Id), QStringLiteral("\"%1\"").arg(M.CopyImage(drawing, img)));
        // drawing object ids stay unique in the old drawing, also when a later run adds more
        static const QRegularExpression idRe(QStringLiteral("<xdr:cNvPr id=\"(\\d+)\""));
        QString xml = M.Text(drawing);
        int next = 1000;
        for (auto it = idRe.globalMatch(xml); it.hasNext();)
            next = std::max(next, it.next().captured(1).toInt() + 1);
        QString renumbered;
        int at = 0;
        for (auto it = idRe.globalMatch(anchors); it.hasNext();) {
            const auto m = it.next();
            renumbered += anchors.mid(at, m.capturedStart(1) - at) + QString::number(next++);
            at = int(m.capturedEnd(1));
        }
        renumbered += anchors.mid(at);
        const int close = int(xml.lastIndexOf(QStringLiteral("</xdr:wsDr>")));
        if (close < 0)
            throw Exception(QStringLiteral("Bad drawing \"%1\".").arg(drawing));
        // the anchors use the r prefix for their pictures
        if (!xml.contains(QStringLiteral("xmlns:r=")))
            renumbered.replace(QStringLiteral(" r:embed="), QStringLiteral(" xmlns:r=\"%1\" r:embed=").arg(QLatin1String(RelNs)));
        xml.insert(close, renumbered);
        M.Set(drawing, xml);
    }
    M.Set(Part, old);
}

// What saving does with a sheet: new sheets, rows below the old ones, or more.
enum TAct { Keep, Add, Append, Replace };

TAct ActOf(const TXlsxSheet& s)
{
    if (s.SourcePart.isEmpty())
        return Add;
    if (s.FirstChangedRow() == INT_MAX && !s.SettingsChanged())
        return Keep;
    if (s.FirstChangedRow() >= s.SourceRowEnd)
        return Append;
    return Replace;
}

int NextSheetId(const QString& Workbook)
{
    int nextSheetId = 1;
    static const QRegularExpression sheetIdRe(QStringLiteral("sheetId=\"(\\d+)\""));
    for (auto it = sheetIdRe.globalMatch(Workbook); it.hasNext();)
        nextSheetId = std::max(nextSheetId, it.next().captured(1).toInt() + 1);
    return nextSheetId;
}

// A new sheet: its part under a free name, related to and listed in the
// workbook. Returns the part.
QString AddSheetPart(TMerge& M, QString& Workbook, const QString& Name, const QString& FreshPart, const QString& Xml, int SheetId)
{
    const QString part = FreeName(M.P, QStringLiteral("xl/worksheets/sheet"), QStringLiteral(".xml"), M.Taken);
    M.Taken.insert(part);
    M.Set(part, M.MoveSheetRels(FreshPart, part, Xml));
    M.AddContentType(part, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    const QString id = M.AddRel(QStringLiteral("xl/workbook.xml"), QString::fromLatin1(WorksheetRel), part);
    Workbook.insert(Workbook.indexOf(QStringLiteral("</sheets>")),
                    QStringLiteral("<sheet xmlns:r=\"%1\" name=\"%2\" sheetId=\"%3\" r:id=\"%4\"/>")
                        .arg(QLatin1String(RelNs), Escape(Name))
                        .arg(SheetId)
                        .arg(id));
    return part;
}

// The relationships files of the package with the part each belongs to.
std::vector<std::pair<QString, QString>> RelsFiles(const TMerge& M)
{
    std::vector<std::pair<QString, QString>> out;
    static const QRegularExpression relsRe(QStringLiteral("^(.*)_rels/([^/]+)\\.rels$"));
    for (const QString& name : M.P.Names()) {
        const QRegularExpressionMatch m = relsRe.match(name);
        if (m.hasMatch())
            out.push_back({name, m.captured(1) + m.captured(2)});
    }
    return out;
}

// A deleted sheet taken out of the package: its entry in the workbook part
// (Position in its list of sheets), relationship and content type, its part
// and the parts only it used (drawing, charts, pictures, notes). Names local
// to the sheets after it move down one place; names that point into it
// point nowhere now.
void RemoveSheetPart(TMerge& M, QString& Workbook, const TXlsxSheetEntry& E, int Position)
{
    Workbook.remove(QRegularExpression(QStringLiteral("<sheet\\b[^>]*:id=\"%1\"[^>]*/>").arg(QRegularExpression::escape(E.RelId))));
    static const QRegularExpression localRe(QStringLiteral("<definedName\\b[^>]*?\\slocalSheetId=\"(\\d+)\"[^>]*>.*?</definedName>"));
    QString names;
    qsizetype at = 0;
    for (auto it = localRe.globalMatch(Workbook); it.hasNext();) {
        const auto m = it.next();
        const int local = m.captured(1).toInt();
        names += Workbook.mid(at, m.capturedStart() - at);
        if (local > Position)
            names += QString(m.captured(0)).replace(m.capturedStart(1) - m.capturedStart(), m.capturedLength(1), QString::number(local - 1));
        else if (local < Position)
            names += m.captured(0);
        at = m.capturedEnd();
    }
    Workbook = names + Workbook.mid(at);
    // the sheet's name as a reference writes it, plain or quoted, not the end of a longer name
    const QString name = QRegularExpression::escape(Escape(E.Name));
    const QRegularExpression into(QStringLiteral("(?<![A-Za-z0-9_.'])(?:%1|&apos;%1&apos;|'%1')!").arg(name), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameRe(QStringLiteral("(<definedName\\b[^>]*>)(.*?)(</definedName>)"));
    QString pointed;
    at = 0;
    for (auto it = nameRe.globalMatch(Workbook); it.hasNext();) {
        const auto m = it.next();
        const QString ref = m.captured(2);
        if (!into.match(ref).hasMatch())
            continue;
        pointed += Workbook.mid(at, m.capturedStart() - at) + m.captured(1) + QStringLiteral("#REF!") + m.captured(3);
        at = m.capturedEnd();
    }
    Workbook = pointed + Workbook.mid(at);
    static const QRegularExpression firstRe(QStringLiteral("firstSheet=\"(\\d+)\""));
    const QRegularExpressionMatch first = firstRe.match(Workbook);
    if (first.hasMatch() && first.captured(1).toInt() > Position)
        Workbook.replace(first.capturedStart(1), first.capturedLength(1), QString::number(first.captured(1).toInt() - 1));
    const QString wbRels = QStringLiteral("xl/_rels/workbook.xml.rels");
    QString rels = M.Text(wbRels);
    rels.remove(QRegularExpression(QStringLiteral("<Relationship\\b[^>]*\\bId=\"%1\"[^>]*/>").arg(QRegularExpression::escape(E.RelId))));
    M.Set(wbRels, rels);

    // the parts the sheet leads to, and those they lead to in turn
    QSet<QString> reached{E.Part};
    for (QStringList todo{E.Part}; !todo.isEmpty();) {
        const QString part = todo.takeFirst();
        for (const TXlsxRel& rel : ReadRels(M.Text(RelsOf(part)).toUtf8(), Folder(part)))
            if (M.P.Has(rel.Target) && !reached.contains(rel.Target)) {
                reached.insert(rel.Target);
                todo << rel.Target;
            }
    }
    // of those, the parts no part that stays leads to go with the sheet
    std::vector<std::pair<QString, std::vector<TXlsxRel>>> links;
    for (const auto& [relsName, owner] : RelsFiles(M))
        links.push_back({owner, ReadRels(M.Text(relsName).toUtf8(), Folder(owner))});
    QSet<QString> gone{E.Part};
    for (bool more = true; more;) {
        more = false;
        for (const QString& part : reached) {
            if (gone.contains(part))
                continue;
            const bool used = std::any_of(links.begin(), links.end(), [&](const auto& L) {
                return !gone.contains(L.first)
                       && std::any_of(L.second.begin(), L.second.end(), [&](const TXlsxRel& R) { return R.Target == part; });
            });
            if (!used) {
                gone.insert(part);
                more = true;
            }
        }
    }
    QString ct = M.Text(QStringLiteral("[Content_Types].xml"));
    for (const QString& part : gone) {
        for (const QString& name : {part, RelsOf(part)}) {
            M.P.Remove(name);
            M.Changed.remove(name);
            M.Taken.insert(name);
        }
        ct.remove(QRegularExpression(QStringLiteral("<Override\\b[^>]*PartName=\"/%1\"[^>]*/>").arg(QRegularExpression::escape(part))));
    }
    M.Set(QStringLiteral("[Content_Types].xml"), ct);
}

// The active sheet; of the kept sheets only that one shows its tab selected.
void SetActiveTab(TMerge& M, QString& Workbook, const TXlsxWorkbook& Book, const std::vector<TXlsxSheetEntry>& OldSheets,
                  const std::vector<TAct>& Act)
{
    static const QRegularExpression activeRe(QStringLiteral("activeTab=\"(\\d+)\""));
    const QRegularExpressionMatch am = activeRe.match(Workbook);
    const int oldActive = am.hasMatch() ? am.captured(1).toInt() : 0;
    if (oldActive != Book.ActiveSheet) {
        if (am.hasMatch())
            Workbook.replace(am.capturedStart(1), am.capturedLength(1), QString::number(Book.ActiveSheet));
        else
            Workbook.replace(QStringLiteral("<workbookView "), QStringLiteral("<workbookView activeTab=\"%1\" ").arg(Book.ActiveSheet));
    }
    for (const TXlsxSheetEntry& e : OldSheets) {
        int i = Book.SheetCount() - 1;
        while (i >= 0 && Book.Sheet(i)->SourcePart != e.Part)
            --i;
        if (i < 0 || Act[size_t(i)] != Keep)
            continue;
        QString sheet = M.Text(e.Part);
        const QString before = sheet;
        SelectTab(sheet, i == Book.ActiveSheet);
        if (sheet != before)
            M.Set(e.Part, sheet);
    }
}

// Takes the file's definition of a name out of Workbook: a workbook name
// (Local -1) or the own name of the sheet at place Local; a workbook name
// and a sheet's own name of the same text are names of their own.
void RemoveDefinedName(QString& Workbook, const QString& Name, int Local)
{
    static const QRegularExpression nameRe(QStringLiteral("<definedName\\b[^>]*>.*?</definedName>"), QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype at = 0;
    for (auto it = nameRe.globalMatch(Workbook); it.hasNext();) {
        const auto m = it.next();
        const QString tag = StartTag(m.captured(0));
        const QString local = Attr(tag, QStringLiteral("localSheetId"));
        if (Attr(tag, QStringLiteral("name")).compare(Escape(Name), Qt::CaseInsensitive) != 0
            || (local.isEmpty() ? -1 : local.toInt()) != Local)
            continue;
        out += Workbook.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
    }
    Workbook = out + Workbook.mid(at);
}

// The defined names the workbook gains: the names the program defined or
// moved (the file's own definition of such a name taken out of Workbook),
// and the filters of the fresh sheets under their index in this workbook
// (their old definitions taken out of Workbook).
QString NewDefinedNames(QString& Workbook, const TXlsxWorkbook& Book, const TZipPackage& F, const std::vector<int>& Fresh,
                        const std::vector<TAct>& Act)
{
    QString names;
    for (const TXlsxWorkbook::TDefinedName& d : Book.DefinedNames) {
        if (!d.Defined)
            continue;
        // a sheet's own name is saved as a name of that sheet, by its place
        // among the sheets
        QString name = d.Name;
        int local = -1;
        const int bang = int(d.Name.lastIndexOf(QLatin1Char('!')));
        if (bang >= 0) {
            local = Book.IndexOfSheet(TXlsxWorkbook::LocalNameSheet(d.Name));
            if (local < 0)
                continue;  // its sheet is gone, and the name with it
            name = d.Name.mid(bang + 1);
        }
        RemoveDefinedName(Workbook, name, local);
        names += local < 0 ? QStringLiteral("<definedName name=\"%1\">%2</definedName>").arg(Escape(name), Escape(d.Ref))
                           : QStringLiteral("<definedName name=\"%1\" localSheetId=\"%2\">%3</definedName>").arg(Escape(name)).arg(local).arg(Escape(d.Ref));
    }
    static const QRegularExpression filterRe(
        QStringLiteral("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"(\\d+)\"([^>]*)>(.*?)</definedName>"));
    for (auto it = filterRe.globalMatch(QString::fromUtf8(F.Part(QStringLiteral("xl/workbook.xml")))); it.hasNext();) {
        const auto m = it.next();
        const int index = Fresh[size_t(m.captured(1).toInt())];
        if (Act[size_t(index)] != Add && !Book.Sheet(index)->FilterChanged())
            continue;  // the old sheet keeps its own filter
        RemoveDefinedName(Workbook, QStringLiteral("_xlnm._FilterDatabase"), index);
        names += QStringLiteral("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"%1\"%2>%3</definedName>")
                         .arg(index)
                         .arg(m.captured(2), m.captured(3));
    }
    return names;
}

void InsertDefinedNames(QString& Workbook, const QString& Names)
{
    if (Names.isEmpty())
        return;
    if (Workbook.contains(QStringLiteral("</definedNames>")))
        Workbook.insert(Workbook.indexOf(QStringLiteral("</definedNames>")), Names);
    else
        Workbook.insert(Workbook.indexOf(QStringLiteral("</sheets>")) + 9, QStringLiteral("<definedNames>") + Names + QStringLiteral("</definedNames>"));
}

// The file's sheets the model renamed get their new names: in the workbook
// part's list of sheets, and in every reference to them by the old name
// (formulas of every sheet, names, charts, links, pivot sources, table
// columns, form controls and linked text boxes), before
// the changed sheets are merged in; the references to the file's sheets
// deleted (Deleted, by their names in the file) in the same places turn
// into #REF!. Every other byte stays.
void RenameSheetParts(TMerge& M, QString& Workbook, const TXlsxWorkbook& Book, const std::vector<TXlsxSheetEntry>& Kept,
                      const QStringList& Deleted)
{
    TSheetRenames renames;
    for (const QString& name : Deleted)
        MarkSheetDeleted(renames, name);
    for (const TXlsxSheetEntry& e : Kept)
        for (int i = 0; i < Book.SheetCount(); ++i) {
            const TXlsxSheet& s = *Book.Sheet(i);
            if (s.SourcePart != e.Part || s.Name == e.Name)
                continue;
            renames.insert(e.Name.toCaseFolded(), s.Name);
            const QRegularExpression entry(QStringLiteral("<sheet\\b[^>]*:id=\"%1\"[^>]*/>").arg(QRegularExpression::escape(e.RelId)));
            const QRegularExpressionMatch m = entry.match(Workbook);
            if (!m.hasMatch())
                throw Exception(QStringLiteral("Bad workbook part: no sheet \"%1\".").arg(e.Name));
            QString tag = m.captured(0);
            SetAttr(tag, QStringLiteral("name"), Escape(s.Name));
            Workbook.replace(m.capturedStart(), m.capturedLength(), tag);
        }
    if (renames.isEmpty())
        return;
    RenameSheetsInPart(Workbook, renames);
    for (const QString& name : M.P.Names()) {
        if (!(name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".vml"))) || name == QLatin1String("xl/workbook.xml"))
            continue;
        // a part in another encoding is left as it is rather than spoiled
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString xml = M.Changed.contains(name) ? M.Text(name) : utf8(M.P.Part(name));
        if (utf8.hasError())
            continue;
        if (RenameSheetsInPart(xml, renames))
            M.Set(name, xml);
    }
}

// The readers build the chain again; an old one naming changed cells would be an error.
void DropCalcChain(TMerge& M)
{
    M.P.Remove(QStringLiteral("xl/calcChain.xml"));
    QString rels = M.Text(QStringLiteral("xl/_rels/workbook.xml.rels"));
    rels.remove(QRegularExpression(QStringLiteral("<Relationship [^>]*calcChain[^>]*/>")));
    M.Set(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    QString ct = M.Text(QStringLiteral("[Content_Types].xml"));
    ct.remove(QRegularExpression(QStringLiteral("<Override [^>]*calcChain[^>]*/>")));
    M.Set(QStringLiteral("[Content_Types].xml"), ct);
}

}  // namespace

QRegularExpression TXlsxWorkbook::OtherSheetsFormula() const
{
    QStringList names;
    for (const TDefinedName& d : DefinedNames)
        names << QRegularExpression::escape(d.Name.mid(d.Name.lastIndexOf(QLatin1Char('!')) + 1));
    return QRegularExpression(QStringLiteral("!|\\bINDIRECT\\(")
                                  + (names.isEmpty() ? QString() : QStringLiteral("|\\b(?:%1)\\b").arg(names.join(QLatin1Char('|')))),
                              QRegularExpression::CaseInsensitiveOption);
}

std::vector<QString> TXlsxWorkbook::SaveMerged(const QString& Temp) const
{
    std::vector<QString> parts;
    for (const auto& s : FSheets)
        parts.push_back(s->SourcePart);
    // 1. What changed: new sheets, rows below the old ones, or more.
    std::vector<TAct> act(FSheets.size(), Keep);
    std::vector<int> fresh;
    for (size_t i = 0; i < FSheets.size(); ++i) {
        act[i] = ActOf(*FSheets[i]);
        if (act[i] != Keep)
            fresh.push_back(int(i));
    }

    // 2. The changed sheets written alone.
    QTemporaryFile freshFile(QFileInfo(Temp).absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!freshFile.open())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(Temp, freshFile.errorString()));
    freshFile.close();
    WriteBook(freshFile.fileName(), fresh, false);
    const TZipPackage F(freshFile.fileName());
    const std::vector<TXlsxSheetEntry> freshSheets = ReadSheetList(F);
    // (with nothing changed libxlsxwriter still writes one empty sheet)
    if (freshSheets.size() < fresh.size())
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(Temp));

    // 3. The old package with the changes put in.
    QFile::remove(Temp);
    {
        QFile old(Temp);
        if (!old.open(QIODevice::WriteOnly) || old.write(FSourcePackage) != FSourcePackage.size() || !old.flush())
            throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(Temp));
    }
    QFile(Temp).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TZipPackage P(Temp, true);
    TMerge M(P, F);
    const std::vector<TXlsxSheetEntry> oldSheets = ReadSheetList(P);
    QString workbook = M.Text(QStringLiteral("xl/workbook.xml"));
    if (!workbook.contains(QStringLiteral("</sheets>")))
        throw Exception(QStringLiteral("Cannot write into workbook \"%1\": its workbook part is not readable.").arg(FSourceFile));

    QString styles = M.Text(QStringLiteral("xl/styles.xml"));
    const std::vector<int> xfs = fresh.empty() ? std::vector<int>() : MergeStyles(styles, QString::fromUtf8(F.Part(QStringLiteral("xl/styles.xml"))));
    // a format that is one of the file's styles is written as that style,
    // with what the program changed in it
    TXlsxStyles fileStyles(styles);
    QHash<int, int> styleOfFormat;
    const auto styleOf = [&](int Format) {
        if (Format < 0 || FFormats[size_t(Format)].FileStyle < 0)
            return -1;
        const auto it = styleOfFormat.constFind(Format);
        return it != styleOfFormat.constEnd() ? *it : *styleOfFormat.insert(Format, fileStyles.Derived(FFormats[size_t(Format)]));
    };
    const QStringList strings = RawStrings(QString::fromUtf8(F.Part(QStringLiteral("xl/sharedStrings.xml"))));

    // deleted sheets go first: the positions below are those of the model
    const auto deleted = [this](const TXlsxSheetEntry& E) {
        return std::any_of(FDeletedSheets.begin(), FDeletedSheets.end(), [&](const TDeletedSheet& D) { return D.Part == E.Part; });
    };
    QStringList removedNames;
    for (int j = int(oldSheets.size()) - 1; j >= 0; --j)
        if (deleted(oldSheets[size_t(j)])) {
            RemoveSheetPart(M, workbook, oldSheets[size_t(j)], j);
            removedNames << oldSheets[size_t(j)].Name;
        }
    const bool removed = !removedNames.isEmpty();
    std::vector<TXlsxSheetEntry> keptSheets;
    std::copy_if(oldSheets.begin(), oldSheets.end(), std::back_inserter(keptSheets), [&](const TXlsxSheetEntry& E) { return !deleted(E); });
    const bool changed = !fresh.empty() || removed;
    RenameSheetParts(M, workbook, *this, keptSheets, removedNames);

    int nextSheetId = NextSheetId(workbook);
    for (size_t k = 0; k < fresh.size(); ++k) {
        const TXlsxSheet& s = *FSheets[size_t(fresh[k])];
        const QString freshPart = freshSheets[k].Part;
        std::map<int, int> rowFormats;
        for (const auto& [row, format] : s.RowFormats())
            rowFormats[row] = format;
        QString xml = AdaptSheet(QString::fromUtf8(F.Part(freshPart)), xfs, strings, [&](int Row, int Col) {
            if (Col < 0) {
                const auto it = rowFormats.find(Row);
                return it == rowFormats.end() ? -1 : styleOf(it->second);
            }
            const TXlsxSheet::TCell* c = s.CellAt(Row, Col);
            return c ? styleOf(c->Format) : -1;
        });
        SelectTab(xml, fresh[k] == ActiveSheet);
        switch (act[size_t(fresh[k])]) {
        case Add:
            parts[size_t(fresh[k])] = AddSheetPart(M, workbook, s.Name, freshPart, xml, nextSheetId++);
            break;
        case Append:
        case Replace:
            MergeSheet(M, s, freshPart, xml, fresh[k] == ActiveSheet);
            break;
        case Keep:
            break;
        }
    }

    if (!fresh.empty()) {
        fileStyles.Commit(styles);
        M.Set(QStringLiteral("xl/styles.xml"), styles);
    }

    // 4. The active sheet, names, and the calculation chain.
    SetActiveTab(M, workbook, *this, keptSheets, act);
    InsertDefinedNames(workbook, NewDefinedNames(workbook, *this, F, fresh, act));
    if (changed) {
        // a formula of a kept sheet that looks into other sheets may count the
        // changed cells: its stored result goes, and readers are asked to
        // compute every formula
        const QRegularExpression outside = OtherSheetsFormula();
        for (size_t i = 0; i < FSheets.size(); ++i) {
            if (act[i] != Keep)
                continue;
            QString xml = M.Text(parts[i]);
            const int size = int(xml.size());
            DropFormulaResults(xml, [&](const QString&, const QString& Formula) { return outside.match(Formula).hasMatch(); });
            if (xml.size() != size)
                M.Set(parts[i], xml);
        }
        AskRecalculation(workbook);
    }
    M.Set(QStringLiteral("xl/workbook.xml"), workbook);
    if (changed && P.Has(QStringLiteral("xl/calcChain.xml")))
        DropCalcChain(M);
    M.Commit();
    P.Commit();
    return parts;
}

