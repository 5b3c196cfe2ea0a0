// The table-insertion tag of DOCX reports: a one-row template table becomes a
// table of every shown field (title row) and every record of a dataset.
#include "components/output/TrXMLReport.h"

#include "components/grid/rdbtool.h"
#include "components/output/rRepText.h"
#include "platform/database/Fields.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "resources/ReportTexts.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Options of one table tag, filled by ReadOption from the pieces after the first ';'. The heights
// go through Twentieths, MinRows, MaxRows and AddSumRows count rows, the flags are set by their
// key alone, and the align words, WhileCond and SkipCond are kept as written.
struct TDefineFormat {
    int TitleHeight = 0, RowHeight = 0, MinRows = 0, MaxRows = 0, AddSumRows = 0;
    bool NoIfEmpty = false, NoFirst = false, TitleRotate = false, DataWidth = false, SizeWidth = false;
    QString ID, TitleHAlign, TitleVAlign, DataHAlign, DataVAlign, WhileCond, SkipCond;
};

// Width data of one column. TitleRow and RecordRow fill it in characters, or in DisplayWidth with
// sizewidth, and GridColumns turns it into grid widths. AbsW is set only by the OnGetColumnWidth
// hook and makes ColW an absolute width instead of a share.
struct TColWRec {
    int TitleW = 0;
    int ColW = 0;
    bool AbsW = false;
};

int Twentieths(int Mm) { return int(std::lround(Mm * 566 / 10.0)); }

// Only right and centre alignment give a word. Left and any other alignment give an empty text,
// for which Cell writes no <w:jc> at all.
QString FieldAlign(const TField* F)
{
    switch (F->Alignment()) {
    case TFieldAlignment::RightJustify: return QStringLiteral("right");
    case TFieldAlignment::Center: return QStringLiteral("center");
    default: return QString();
    }
}

// Word writes rows with attributes ("<w:tr w:rsidR=...>"), so a row start is
// "<w:tr>" or "<w:tr ".
int FindRowStart(const QString& Text, int From)
{
    // Compiled once and shared by every call. "<w:tr[ >]" does not match "<w:trPr>" or
    // "<w:trHeight", which also start with "<w:tr".
    static const QRegularExpression re(QStringLiteral("<w:tr[ >]"));
    const QRegularExpressionMatch m = re.match(Text, From);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
}

// A system colour prints as the desktop shows it, not as its index.
QString ColorHex(TColor Color)
{
    const TColor C = ColorToRGB(Color);
    // The lowest byte of the RGB value is written first, then the middle one, then the high one,
    // each as two upper-case hex digits: 0x0000FF gives "FF0000" and 0x102030 gives "302010".
    return QStringLiteral("%1%2%3")
        .arg(C & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((C >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((C >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

// Builds one inserted table: the tag's options, the title row, a row per
// record, the filler rows and the column widths of the template's grid.
class TrXMLReport::TTableInserter {
public:
    // The markup set is looked up once from the report's XML format and is held by reference for
    // the inserter's life, as the report is.
    explicit TTableInserter(TrXMLReport& Report) : R(Report), m(XMLMarkup(Report.FXMLFormat)) {}
    QString Run(const QString& Table);

private:
    TrXMLReport& R;
    const TXMLMarkup& m;
    // Filled by ReadOptions before any row is built; TitleRow may still raise TitleHeight
    // afterwards.
    TDefineFormat d;
    // The text between the report's open and close markers, unescaped and trimmed; it is also the
    // subject passed to RaiseErr.
    QString tag;
    // The dataset index taken from the tag's letter; every cursor call on the report uses it.
    int slot = 0;
    // fields and cols run in parallel, one entry per column. TitleRow fills both, so it has to run
    // before RecordRows, FillerRows and SetColumnWidths.
    std::vector<TField*> fields;
    std::vector<TColWRec> cols;

    void ReadTag(const QString& Table);
    void ReadOptions();
    void ReadOption(const QString& Piece);
    int CutTemplateRow(QString& Table);
    QString CellProps(const TTableCellFormatRec& f) const;
    static QString RunProps(const TTableCellFormatRec& f);
    QString Cell(QString Text, int Row, int Col, TField* F, const QString& HAlign, const QString& VAlign);
    QString Row(const QString& Cells, int Row);
    QString TitleRow(TDataSet* ds);
    QString RecordRows(int& Written);
    QString RecordRow(int Row);
    QString FillerRows(int Written);
    void SetColumnWidths(QString& Table);
    QString GridColumns(int GridWidth);
};

QString TrXMLReport::ProcInsertTable(const QString& Table)
{
    // Each tag gets a fresh inserter, so the options and column lists of one table never carry
    // into the next.
    return TTableInserter(*this).Run(Table);
}

QString TrXMLReport::TTableInserter::Run(const QString& Table)
{
    QString table = Table;
    ReadTag(table);
    ReadOptions();
    // The template row is cut before the dataset is checked, so the message path below also leaves
    // no template row. rs is where every built row goes.
    const int rs = CutTemplateRow(table);
    // A closed or unknown dataset does not raise an error. One message cell, as row -1, is put
    // where the template row stood, and the grid widths stay as the template has them.
    if (!R.DSActive(slot)) {
        const QString text = R.DS(slot) ? reptxt::ClosedDataset : reptxt::UnknownDataset;
        table.insert(rs, Row(Cell(text, -1, 1, nullptr, QString(), QString()), -1));
        return table;
    }
    TDataSet* ds = R.DS(slot);
    // emptiness is judged where the table starts: a dataset an earlier scan
    // left at its end still has records to show
    if (!d.NoFirst)
        R.FindFirst(slot);
    // With noifempty, an empty dataset yields an empty text instead of the table.
    if (d.NoIfEmpty && !R.DSNotEOF(slot))
        return QString();
    QString rows = TitleRow(ds);
    int written = 0;
    // written ends as the number of record rows made, and FillerRows continues its numbering from
    // there.
    rows += RecordRows(written);
    rows += FillerRows(written);
    table.insert(rs, rows);
    // Widths are set last, once RecordRow has widened the columns to their longest data.
    SetColumnWidths(table);
    return table;
}

void TrXMLReport::TTableInserter::ReadTag(const QString& Table)
{
    const QString open = R.TagOpen();
    // The close marker is searched for only after the open one, and the tag is the text between
    // the two.
    const int at = Table.indexOf(open), close = Table.indexOf(R.TagClose(), at + 1);
    tag = XMLToStr(Table.mid(at + open.size(), close - at - open.size())).trimmed();
    // The first ';'-piece names the dataset. What stands in its brackets must be one letter A to Z
    // after trimming and upper-casing: "b" and " B " both mean B, while "AB" or "1" raise error 2.
    const QString letter = R.TagBracket(tag.section(QLatin1Char(';'), 0, 0)).Inside.trimmed().toUpper();
    if (letter.size() != 1 || letter[0] < QLatin1Char('A') || letter[0] > QLatin1Char('Z'))
        R.RaiseErr(2, tag);
    slot = DatasetCharToIndex(letter[0]);
}

void TrXMLReport::TTableInserter::ReadOptions()
{
    // Piece 0 is the dataset piece that ReadTag has already read. Empty pieces, as from a trailing
    // ';', are skipped.
    const QStringList pieces = tag.split(QLatin1Char(';'));
    for (int i = 1; i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        if (!piece.isEmpty())
            ReadOption(piece);
    }
}

void TrXMLReport::TTableInserter::ReadOption(const QString& piece)
{
    // TagBracket splits the piece into key, bracket content and tail. The key is compared in lower
    // case, and any text after the closing bracket, an empty key or an unknown key raises error 5.
    const TBracketParts p = R.TagBracket(piece);
    const QString key = p.Head.trimmed().toLower();
    const QString v = p.Inside.trimmed();
    if (!p.Tail.trimmed().isEmpty() || key.isEmpty())
        R.RaiseErr(5, piece);
    // A number option whose value is not an integer takes 0. A key given twice keeps its later
    // value.
    const int n = StrToIntDef(v, 0);
    if (key == QLatin1String("id")) d.ID = v;
    else if (key == QLatin1String("while")) d.WhileCond = v;
    else if (key == QLatin1String("skipif")) d.SkipCond = v;
    else if (key == QLatin1String("noifempty")) d.NoIfEmpty = true;
    else if (key == QLatin1String("nofirst")) d.NoFirst = true;
    else if (key == QLatin1String("minrows")) d.MinRows = n;
    else if (key == QLatin1String("maxrows")) d.MaxRows = n;
    else if (key == QLatin1String("addsumrows")) d.AddSumRows = n;
    else if (key == QLatin1String("titlehalign")) d.TitleHAlign = v;
    else if (key == QLatin1String("titlevalign")) d.TitleVAlign = v;
    else if (key == QLatin1String("datahalign")) d.DataHAlign = v;
    else if (key == QLatin1String("datavalign")) d.DataVAlign = v;
    else if (key == QLatin1String("titlerotate")) d.TitleRotate = true;
    else if (key == QLatin1String("titleheight")) d.TitleHeight = n;
    else if (key == QLatin1String("rowheight")) d.RowHeight = n;
    else if (key == QLatin1String("datawidth")) d.DataWidth = true;
    else if (key == QLatin1String("sizewidth")) d.SizeWidth = true;
    else R.RaiseErr(5, piece);
}

// Removes the one template row and gives where the built rows go.
int TrXMLReport::TTableInserter::CutTemplateRow(QString& table)
{
    // The first row start and the first row end must both exist, in that order.
    const int rs = FindRowStart(table, 0);
    const int re = table.indexOf(m.TableRowEnd);
    if (rs < 0 || re < 0 || re < rs)
        R.RaiseErr(7, tag);
    // Removes from the row start through the end marker inclusive.
    table.remove(rs, re + m.TableRowEnd.size() - rs);
    // A row start or end left after the cut means the template had more than one row, which also
    // raises error 7.
    if (FindRowStart(table, 0) >= 0 || table.contains(m.TableRowEnd))
        R.RaiseErr(7, tag);
    return rs;
}

// Rotated text runs bottom to top (btLr), so the horizontal word sets the vertical alignment: with
// RotateText, HAlign "right" gives bottom and "center" stays center. Unrotated, VAlign "bottom"
// gives bottom. Any other word, including an empty one, gives top. Shading is written only for a
// colour other than clNone.
QString TrXMLReport::TTableInserter::CellProps(const TTableCellFormatRec& f) const
{
    const QString vWord = (f.RotateText ? f.HAlign : f.VAlign).toLower();
    QString props = QStringLiteral("<w:vAlign w:val=\"%1\"/>")
                        .arg(vWord == QLatin1String("center") ? QStringLiteral("center")
                             : (vWord == QLatin1String("bottom") || vWord == QLatin1String("right")) ? QStringLiteral("bottom")
                                                                                                     : QStringLiteral("top"));
    if (f.RotateText)
        props += QStringLiteral("<w:textDirection w:val=\"btLr\"/>");
    if (f.BkColor != clNone)
        props += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>").arg(ColorHex(f.BkColor));
    return props;
}

QString TrXMLReport::TTableInserter::RunProps(const TTableCellFormatRec& f)
{
    // Each property is written only when it differs from the defaults that Cell sets (font
    // "default", size 0, colour clNone). A cell that no hook has touched therefore gets no run
    // properties at all.
    QString run;
    if (f.Font.Name() != QLatin1String("default"))
        // a font name is text of the part (tables are DOCX only): escaped and in its encoding
        run += QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>").arg(StrToXML(f.Font.Name(), tfDOCX));
    if (f.Font.Size() != 0)
        run += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(2 * f.Font.Size());
    if (f.Font.Color() != clNone)
        run += QStringLiteral("<w:color w:val=\"%1\"/>").arg(ColorHex(f.Font.Color()));
    if (f.Font.Style() & fsBold) run += QStringLiteral("<w:b/>");
    if (f.Font.Style() & fsItalic) run += QStringLiteral("<w:i/>");
    if (f.Font.Style() & fsUnderline) run += QStringLiteral("<w:u w:val=\"single\"/>");
    if (f.Font.Style() & fsStrikeOut) run += QStringLiteral("<w:strike/>");
    return run;
}

// Row is -1 for the message, 0 for the title, and 1 up for data and filler rows. OnGetCellParams
// receives the table's id, field, row and column along with the text and format before anything is
// escaped.
QString TrXMLReport::TTableInserter::Cell(QString Text, int Row, int Col, TField* F, const QString& HAlign, const QString& VAlign)
{
    TTableCellFormatRec f;
    f.HAlign = HAlign;
    f.VAlign = VAlign;
    // Rotation applies to row 0 and to the message row -1, never to data rows.
    f.RotateText = Row <= 0 && d.TitleRotate;
    f.Font.SetName(QStringLiteral("default"));
    f.Font.SetSize(0);
    f.Font.SetColor(clNone);
    if (R.OnGetCellParams)
        R.OnGetCellParams(&R, d.ID, F, Row, Col, Text, f);
    // Checked after the hook, so a cell the hook empties still gets a one-space text.
    if (Text.isEmpty())
        Text = QStringLiteral(" ");
    Text = StrToXML(Text, R.FXMLFormat);
    // Only the vertical alignment falls back to center when empty; an empty horizontal one stays
    // empty.
    if (f.VAlign.isEmpty())
        f.VAlign = QStringLiteral("center");
    const QString props = CellProps(f);
    // This mirrors CellProps. When rotated, the vertical word sets the justification: "top" gives
    // right and "center" gives center. Unrotated, HAlign "right" gives right. Any other word
    // writes no <w:pPr>.
    const QString hWord = (f.RotateText ? f.VAlign : f.HAlign).toLower();
    const QString jc = hWord == QLatin1String("center") ? QStringLiteral("center")
                       : (hWord == QLatin1String("right") || hWord == QLatin1String("top")) ? QStringLiteral("right")
                                                                                             : QString();
    const QString run = RunProps(f);
    return m.TableCellBegin + QStringLiteral("<w:tcPr>") + props + QStringLiteral("</w:tcPr>") + QStringLiteral("<w:p>")
           + (jc.isEmpty() ? QString() : QStringLiteral("<w:pPr><w:jc w:val=\"%1\"/></w:pPr>").arg(jc)) + QStringLiteral("<w:r>")
           + (run.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + run + QStringLiteral("</w:rPr>")) + QStringLiteral("<w:t>")
           + Text + m.ParEndAll + m.TableCellEnd;
}

QString TrXMLReport::TTableInserter::Row(const QString& Cells, int Row)
{
    // Rows 0 and -1 take TitleHeight, while data and filler rows take RowHeight. The hook may
    // change the height, and only a height above 0 writes <w:trHeight>: 8 gives w:val="453".
    int height = Row >= 1 ? d.RowHeight : d.TitleHeight;
    if (R.OnGetRowHeight)
        R.OnGetRowHeight(&R, d.ID, Row, height);
    return m.TableRowBegin
           + (height > 0 ? QStringLiteral("<w:trPr><w:trHeight w:val=\"%1\"/></w:trPr>").arg(Twentieths(height)) : QString())
           + Cells + m.TableRowEnd;
}

// The shown fields become the columns; their labels the title row.
QString TrXMLReport::TTableInserter::TitleRow(TDataSet* ds)
{
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* f = ds->Fields()[i];
        // Only visible fields that are simple or memo become columns; other fields are left out of
        // the title, data and widths alike.
        if (f->Visible() && (IsSimpleField(f) || IsMemoField(f)))
            fields.push_back(f);
    }
    cols.assign(fields.size(), TColWRec());
    QString cells;
    for (size_t c = 0; c < fields.size(); ++c) {
        TField* f = fields[c];
        // An explicit titlehalign comes first, then center for rotated titles, then the field's
        // own alignment.
        const QString h = !d.TitleHAlign.isEmpty() ? d.TitleHAlign : (d.TitleRotate ? QStringLiteral("center") : FieldAlign(f));
        cells += Cell(f->DisplayLabel(), 0, int(c) + 1, f, h, d.TitleVAlign);
        // Without sizewidth, a column starts at width 1 with its label's length as its title
        // width. With sizewidth, both start at DisplayWidth.
        cols[c].TitleW = d.SizeWidth ? f->DisplayWidth() : int(f->DisplayLabel().size());
        cols[c].ColW = d.SizeWidth ? f->DisplayWidth() : 1;
    }
    // rotated titles stand in a row as high as the longest of them needs
    if (d.TitleRotate && d.TitleHeight == 0)
        for (const auto& c : cols)
            d.TitleHeight = std::max(d.TitleHeight, 2 * c.TitleW);
    return Row(cells, 0);
}

QString TrXMLReport::TTableInserter::RecordRows(int& written)
{
    QString rows;
    // whilecond ends the table at the first record that fails it. skipif leaves a record out
    // without counting it.
    while (R.DSNotEOF(slot) && (d.WhileCond.isEmpty() || R.GetConditionResult(d.WhileCond))) {
        if (d.SkipCond.isEmpty() || !R.GetConditionResult(d.SkipCond)) {
            // With maxrows 3, the fourth record to be shown ends the loop before it is written,
            // and the cursor stays on that record.
            if (d.MaxRows >= 1 && written >= d.MaxRows)
                break;
            ++written;
            rows += RecordRow(written);
        }
        if (!R.FindNext(slot))
            break;
    }
    return rows;
}

QString TrXMLReport::TTableInserter::RecordRow(int row)
{
    QString cells;
    for (size_t c = 0; c < fields.size(); ++c) {
        TField* f = fields[c];
        // Memo fields go through ParseRTFFormat on their raw text; other fields use their display
        // text.
        const QString text = IsMemoField(f) ? R.ParseRTFFormat(f->AsString()) : f->DisplayText();
        cells += Cell(text, row, int(c) + 1, f, d.DataHAlign.isEmpty() ? FieldAlign(f) : d.DataHAlign, d.DataVAlign);
        // datawidth widens a column to its longest data text, counted in characters.
        if (d.DataWidth)
            cols[c].ColW = std::max(cols[c].ColW, int(text.size()));
    }
    return Row(cells, row);
}

// Empty rows up to the minimum, then the rows left for sums.
QString TrXMLReport::TTableInserter::FillerRows(int written)
{
    QString rows;
    int rowCount = written;
    if (d.MinRows < 1 && d.AddSumRows < 1)
        return rows;
    // Worked example: minrows 10, 4 records and addsumrows 2 give a target of 12, so eight empty
    // rows numbered 5 to 12 are added. With 15 records, the same options add rows 16 and 17.
    const int target = std::max(d.MinRows, written) + d.AddSumRows;
    while (rowCount < target) {
        ++rowCount;
        QString cells;
        for (size_t c = 0; c < fields.size(); ++c)
            cells += Cell(QString(), rowCount, int(c) + 1, fields[c],
                          d.DataHAlign.isEmpty() ? FieldAlign(fields[c]) : d.DataHAlign, d.DataVAlign);
        rows += Row(cells, rowCount);
    }
    return rows;
}

// The template's grid width is shared out among the columns.
void TrXMLReport::TTableInserter::SetColumnWidths(QString& table)
{
    const int gs = table.indexOf(QLatin1String("<w:tblGrid>")), ge = table.indexOf(QLatin1String("</w:tblGrid>"));
    if (gs < 0 || ge <= gs)
        return;
    const QString grid = table.mid(gs, ge - gs);
    // The first quoted value inside the grid is taken as the width to share out; in the usual
    // <w:gridCol w:w="9000"/> this is the first column's width. A missing value, or one below 1,
    // leaves the grid as the template has it.
    const int q1 = grid.indexOf(QLatin1Char('"')), q2 = q1 >= 0 ? grid.indexOf(QLatin1Char('"'), q1 + 1) : -1;
    const int w = q2 > q1 ? grid.mid(q1 + 1, q2 - q1 - 1).toInt() : 0;
    if (w >= 1)
        table.replace(gs + 11, ge - gs - 11, GridColumns(w));
}

QString TrXMLReport::TTableInserter::GridColumns(int w)
{
    long long absSum = 0, relSum = 0;
    for (size_t c = 0; c < cols.size(); ++c) {
        TColWRec& col = cols[c];
        // When titles are not rotated, a width is first raised halfway toward its title width,
        // then given 3 more and held within 6 to 50: ColW 4 with TitleW 12 becomes 8, then 11. The
        // hook may change the result afterwards.
        if (!d.TitleRotate && col.ColW < col.TitleW)
            col.ColW += (col.TitleW - col.ColW) / 2;
        col.ColW = std::clamp(col.ColW + 3, 6, 50);
        if (R.OnGetColumnWidth)
            R.OnGetColumnWidth(&R, d.ID, fields[c], int(c) + 1, col.ColW, col.AbsW);
        if (col.AbsW)
            absSum += col.ColW;
        else
            relSum += col.ColW;
    }
    // Absolute columns take ColW through the same 56.6 scaling as Twentieths. Relative columns
    // share what is left of w in proportion to ColW: w 9000 with relative widths 10 and 20 gives
    // 3000 and 6000.
    const long long a = std::llround(absSum * 566 / 10.0);
    QString gridCols;
    for (const auto& col : cols) {
        long long width = col.AbsW ? std::llround(col.ColW * 566 / 10.0)
                                   : (relSum < 1 ? 0 : std::llround(double(col.ColW) * (w - a) / relSum));
        // Every column gets at least 283, even when the absolute columns take more than w or there
        // is no relative width to share.
        gridCols += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(std::max(283LL, width));
    }
    return gridCols;
}

// ---- table-row scans ------------------------------------------------------------------

bool TrXMLReport::ScanOption(TScanInfo& Info, const QString& Name, const QString& Inside)
{
    // Handles options named tblrowN(condition) in any case, and returns false for any other name.
    // N must be an integer from 1 up, or error 5 is raised.
    if (!Name.startsWith(QLatin1String("tblrow"), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const int n = Name.mid(6).toInt(&ok);
    if (!ok || n < 1)
        RaiseErr(5, Name);
    Info.TableRows = true;
    // The list is made exactly N long, padding with empty conditions and dropping any beyond N.
    // For example, tblrow2 given after tblrow5 drops the conditions of rows 3 to 5.
    while (Info.RowConds.size() < n)
        Info.RowConds << QString();
    while (Info.RowConds.size() > n)
        Info.RowConds.removeLast();
    Info.RowConds[n - 1] = Inside.trimmed();
    return true;
}

TTableRowParts TrXMLReport::SplitTableRows(const QString& Body, const TScanInfo& Info) const
{
    const TXMLMarkup& m = XMLMarkup(FXMLFormat);
    // Splits a table body into the text before the first row, each row with its kind and
    // condition, the text between rows, and the rest from the last row's end. A body without a row
    // comes back whole as Prefix.
    TTableRowParts parts;
    // DOCX rows carry attributes, so FindRowStart is used to find them; other formats match the
    // row-begin markup regardless of case.
    int start = FXMLFormat == tfDOCX ? FindRowStart(Body, 0) : int(Body.indexOf(m.TableRowBegin, 0, Qt::CaseInsensitive));
    if (start < 0) {
        parts.Prefix = Body;
        return parts;
    }
    parts.Prefix = Body.left(start);
    // Rows are looked for only before the first table end that follows the first row.
    const int suffix = Body.indexOf(m.TableTagEnd, start);
    if (suffix < 0)
        RaiseErr(5, m.TableTagEnd);
    // white space between rows is only the file's layout
    auto between = [&Body](int From, int To) {
        const QString gap = Body.mid(From, To - From);
        return gap.trimmed().isEmpty() ? QString() : gap;
    };
    int at = start, lastEnd = start;
    bool recordRowSeen = false;
    while (at >= 0 && at < suffix) {
        const int end = Body.indexOf(m.TableRowEnd, at);
        if (end < 0 || end > suffix)
            RaiseErr(5, m.TableRowEnd);
        const int rowEnd = end + m.TableRowEnd.size();
        // Row i takes the i-th tblrow condition. Rows beyond the list get an empty condition and
        // so count as rkEvery.
        const QString cond = Info.RowConds.value(parts.Rows.size()).trimmed();
        const QString c = cond.toLower();
        TTableRowParts::TKind kind = TTableRowParts::rkCondition;
        // Matched regardless of case: empty or "1" means every record, "h"/"header" a header,
        // "f"/"footer" a footer, and "0"/"hide" a hidden row. Any other text is a condition, kept
        // in Conds as written.
        if (c.isEmpty() || c == QLatin1String("1"))
            kind = TTableRowParts::rkEvery;
        else if (c == QLatin1String("h") || c == QLatin1String("header"))
            kind = TTableRowParts::rkHeader;
        else if (c == QLatin1String("f") || c == QLatin1String("footer"))
            kind = TTableRowParts::rkFooter;
        else if (c == QLatin1String("0") || c == QLatin1String("hide"))
            kind = TTableRowParts::rkHidden;
        // what stands between rows opens or closes a group of them: kept once
        (recordRowSeen ? parts.BeforeFooter : parts.AfterHeader) += between(lastEnd, at);
        parts.Rows << Body.mid(at, rowEnd - at);
        parts.Kinds.push_back(kind);
        parts.Conds << cond;
        // Headers and hidden rows before the first record row leave this false, so the text
        // between them still goes to AfterHeader.
        recordRowSeen = recordRowSeen || kind == TTableRowParts::rkEvery || kind == TTableRowParts::rkCondition;
        lastEnd = rowEnd;
        at = FXMLFormat == tfDOCX ? FindRowStart(Body, rowEnd) : int(Body.indexOf(m.TableRowBegin, rowEnd, Qt::CaseInsensitive));
    }
    // The text after the last row is kept only if it is more than white space; the table end and
    // everything after it follow.
    parts.Suffix = between(lastEnd, suffix) + Body.mid(suffix);
    return parts;
}

// ---- named tables -------------------------------------------------------------------

namespace {

const QString CaptionStart = QStringLiteral("<w:tblCaption w:val=\"");

struct TTableSpan {
    int Begin = -1, End = -1;            // the table in the part
    int CellBegin = -1, CellEnd = -1;    // its first cell's content, in the table
};

// The table around a caption at position C and its first cell's content.
TTableSpan TableAround(const QString& Part, int C, const TXMLMarkup& m)
{
    TTableSpan t;
    t.Begin = Part.lastIndexOf(m.TableTagBegin, C);
    const int end = Part.indexOf(m.TableTagEnd, C);
    if (t.Begin < 0 || end < 0)
        throw TReportException(reptxt::BadFormat + QStringLiteral("\nInvalid table structure."));
    t.End = end + m.TableTagEnd.size();
    const QString table = Part.mid(t.Begin, t.End - t.Begin);
    const int cell = table.indexOf(m.TableCellBegin);
    const int cellEnd = cell < 0 ? -1 : table.indexOf(m.TableCellEnd, cell);
    if (cell < 0 || cellEnd < 0)
        throw TReportException(reptxt::BadFormat + QStringLiteral("\nInvalid table structure."));
    int content = cell + m.TableCellBegin.size();
    // A leading <w:tcPr> block is skipped (9 is the length of "</w:tcPr>"), so CellBegin points at
    // what follows the cell's properties.
    if (QStringView(table).mid(content).startsWith(QLatin1String("<w:tcPr>"))) {
        const int props = table.indexOf(QLatin1String("</w:tcPr>"), content);
        if (props >= 0)
            content = props + 9;
    }
    t.CellBegin = content;
    t.CellEnd = cellEnd;
    return t;
}

} // namespace

int TrXMLReport::NamedTables_LoadContent(const QString& FileName, const QString& TableNamePrefix)
{
    // Only DOCX is read; other formats raise error -3 naming the tag. Earlier entries are cleared
    // before loading.
    SetReportFormat(FileName);
    if (FXMLFormat != tfDOCX)
        RaiseErr(-3, FillText(reptxt::NotSupportedTag, QStringLiteral("TableContent")));
    NamedTables_Content.clear();
    // An empty prefix becomes "*", which LoadNamedTables takes to mean every caption. The prefix
    // is held in FLoadTableNamePrefix only while ExtractProcXMLFiles runs, and is cleared on both
    // the normal and the exception path.
    FLoadTableNamePrefix = TableNamePrefix.isEmpty() ? QStringLiteral("*") : TableNamePrefix;
    bool ok = false;
    try {
        ok = ExtractProcXMLFiles(FileName, true);
    } catch (...) {
        FLoadTableNamePrefix.clear();
        throw;
    }
    FLoadTableNamePrefix.clear();
    // Returns the number of entries after loading, or 0 when the extraction reports failure.
    return ok ? int(NamedTables_Content.size()) : 0;
}

void TrXMLReport::NamedTables_DefineContent(const QString& TableNameID, const QString& CellXMLContent, const QString& PlainText)
{
    // A name already listed, matched regardless of case, has its cell content and plain text
    // replaced and takes the spelling given here. Otherwise a new entry is added with an empty
    // second member, the one LoadNamedTables fills with the whole table's markup.
    for (auto& r : NamedTables_Content)
        if (r.TableName.compare(TableNameID, Qt::CaseInsensitive) == 0) {
            r.TableName = TableNameID;
            r.CellXMLContent = CellXMLContent;
            r.PlainText = PlainText;
            return;
        }
    NamedTables_Content.push_back({TableNameID, QString(), CellXMLContent, PlainText});
}

void TrXMLReport::LoadNamedTables()
{
    const TXMLMarkup& m = XMLMarkup(FXMLFormat);
    // the captions stand in the part escaped and in its encoding: so must the prefix
    const QString prefix = FLoadTableNamePrefix == QLatin1String("*") ? QString() : StrToXML(FLoadTableNamePrefix, FXMLFormat);
    int at = 0;
    for (;;) {
        const int c = RepStr.indexOf(CaptionStart + prefix, at);
        if (c < 0)
            return;
        const int nameStart = c + CaptionStart.size();
        // The name runs to the next quote and is unescaped.
        const QString name = XMLToStr(RepStr.mid(nameStart, RepStr.indexOf(QLatin1Char('"'), nameStart) - nameStart));
        const TTableSpan t = TableAround(RepStr, c, m);
        const QString table = RepStr.mid(t.Begin, t.End - t.Begin);
        const QString cell = table.mid(t.CellBegin, t.CellEnd - t.CellBegin);
        QString plain = cell;
        // Each paragraph end gets a line break before the tags are stripped, and the last break is
        // dropped: a cell with the paragraphs "a" and "b" gives "a\r\nb".
        plain.replace(QLatin1String("</w:p>"), QLatin1String("</w:p>\r\n"));
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        plain.remove(tags);
        if (plain.endsWith(QLatin1String("\r\n")))
            plain.chop(2);
        // calling code gets the markup in characters, as it gives it back
        NamedTables_Content.push_back({name, PartToMarkup(table), PartToMarkup(cell), XMLToStr(plain)});
        // The search continues after this table, so a caption inside it is not read again.
        at = t.End;
    }
}

void TrXMLReport::WriteNamedTables()
{
    const TXMLMarkup& m = XMLMarkup(FXMLFormat);
    for (const auto& r : NamedTables_Content) {
        // The caption is searched for case-sensitively by the escaped name as stored. An entry
        // whose caption is absent is skipped, and only the first table with that caption is
        // written.
        const int c = RepStr.indexOf(CaptionStart + StrToXML(r.TableName, FXMLFormat));
        if (c < 0)
            continue;
        const TTableSpan t = TableAround(RepStr, c, m);
        // Non-empty cell markup takes precedence; otherwise the plain text goes in as one escaped
        // paragraph.
        const QString fresh = !r.CellXMLContent.isEmpty() ? MarkupToPart(r.CellXMLContent)
                                                         : m.ParBeginAll + StrToXML(r.PlainText, FXMLFormat) + m.ParEndAll;
        // the first cell only: another cell with the same content (empty
        // cells are alike) keeps its own
        RepStr.replace(t.Begin + t.CellBegin, t.CellEnd - t.CellBegin, fresh);
    }
}
