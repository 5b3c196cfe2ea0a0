/*
 * Writes the rows of a grid, string grid, dataset, tree view or record view into an RTF document
 * through a template that TRTFReport2 fills. The template sets the page, the header, the footer
 * and the font-size chains, and UserCalc answers its tags with the title line, the data lines or
 * the sum line. Widths are counted in characters of a fixed-pitch font: AnalyzeData finds each
 * column's widest text, SetAutoformat picks a font size and orientation that fit, and CalcColWidth
 * shrinks the text columns. Measure runs the export only to keep these widths, which a later Run
 * takes through UseMeasure and gives back afterwards. Documents are numbered printdataN.rtf files
 * in the print data folder, and DelFiles clears them when the application ends.
 */
#include "components/output/TDBPrintRTF.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rtool.h"
#include "components/dbcontrols/DataItemDefs.h"
#include "components/grid/rdbtool.h"
#include "components/output/TRTFReport2.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/TreeViews.h"
#include "resources/PrintTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Indexed by paper x 14 + orientation x 7 + font index (6 to 12 points).
constexpr int rtfw[42] = {138, 118, 103, 92, 82, 75, 68, 203, 174, 152, 135, 121, 110, 101,
                          138, 118, 103, 92, 82, 75, 68, 187, 160, 142, 126, 117, 107, 95,
                          138, 118, 103, 92, 82, 75, 68, 245, 208, 185, 160, 144, 131, 120};
// Lines per page, with the same indexing as rtfw; font index f stands for f + 6 points, as
// RunReport passes FS=FontIndex+6.
constexpr int rtfh[42] = {105, 90, 79, 70, 64, 57, 49, 70, 60, 52, 46, 42, 38, 35,
                          98,  86, 75, 67, 62, 56, 48, 70, 60, 52, 46, 42, 38, 35,
                          128, 111, 97, 87, 80, 72, 64, 70, 60, 52, 46, 42, 38, 35};

// Thrown by CalcColWidth before any output file is named, so a refused layout leaves no document.
const char* const TooWide = "Data to print is too wide, unselect some columns or select smaller font size.";

// Page width and height, then the left, right, top and bottom margins; TemplateText takes W - L -
// R as the text width.
struct TPage {
    int W, H, L, R, T, B;
};
// Per template number - 1: page size and margins in twips.
constexpr TPage Pages[6] = {{11906, 16838, 900, 926, 1438, 1079},  {16838, 11906, 900, 1178, 1438, 924},
                            {12242, 15842, 902, 1082, 1417, 1077}, {15842, 12242, 902, 1179, 1417, 924},
                            {12242, 20163, 902, 1083, 1417, 1077}, {20163, 12242, 1080, 1179, 1417, 924}};

// When the application ends, the documents folder is cleared. It runs while
// the application object is taken down, when the library's settings and Qt
// are still whole.
void ClearDocumentsAtEnd()
{
    // With no folder given, DelFiles asks PrintDataDir(false), so nothing is created at shutdown.
    TDBPrintRTF::DelFiles();
}

// The lambda runs once, at static initialisation, only to register the post routine; the bool is
// never read.
[[maybe_unused]] const bool ClearedAtEnd = [] {
    qAddPostRoutine(ClearDocumentsAtEnd);
    return true;
}();

int Clamp(int V, int Lo, int Hi)
{
    // Pins a value into Lo..Hi, e.g. Clamp(9, 0, 6) gives 6.
    return V < Lo ? Lo : (V > Hi ? Hi : V);
}

int Index(int Paper, int Orientation, int FontIndex)
{
    // E.g. paper 1, landscape, font index 2 gives 14 + 7 + 2 = 23; the clamps keep every index
    // inside 0..41.
    return Clamp(Paper, 0, 2) * 14 + Clamp(Orientation, 0, 1) * 7 + Clamp(FontIndex, 0, 6);
}

bool IsNumeric(const TField* F)
{
    return IsNumericFieldType(F->DataType());
}

bool IsNumOrDate(const TField* F)
{
    // Dates and times count with numbers: CalcColWidth never shrinks these columns.
    return IsNumeric(F) || IsDateTimeType(F->DataType());
}

// The tag chain that sets Tag in FS points (12 down to 7, else 6).
QString SizedTag(const QString& Tag)
{
    // Builds nested IIF/ELSEIIF tests on FS from 12 down to 7, each wrapping Tag in \fs with the
    // size in half-points; with FS=9 the tag prints inside {\fs18 ...}. The doubled backslashes
    // reach the engine as its tag delimiters.
    QString s;
    for (int fs = 12; fs >= 7; --fs)
        s += QStringLiteral("\\\\IIF(FS=%1)\\\\{\\fs%2 \\\\%3\\\\}\\\\ELSEIIF\\\\").arg(fs).arg(fs * 2).arg(Tag);
    // The last else branch: any other FS prints at 6 points.
    s += QStringLiteral("{\\fs12 \\\\%1\\\\}").arg(Tag);
    // One ENDIIF for each of the six IIFs opened above.
    for (int i = 0; i < 6; ++i)
        s += QStringLiteral("\\\\ENDIIF\\\\");
    return s;
}

}  // namespace

TDBPrintRTF::TDBPrintRTF(TComponent* AOwner) : TExportEngine(AOwner) {}

int TDBPrintRTF::LineChars(int Paper, int Orientation, int FontIndex)
{
    return rtfw[Index(Paper, Orientation, FontIndex)];
}

int TDBPrintRTF::PageLines(int Paper, int Orientation, int FontIndex)
{
    return rtfh[Index(Paper, Orientation, FontIndex)];
}

// Pages is indexed like the template number minus one in TemplateFile, so each paper and
// orientation gets its own template.
QByteArray TDBPrintRTF::TemplateText(int Paper, int Orientation)
{
    const TPage& p = Pages[Clamp(Paper, 0, 2) * 2 + Clamp(Orientation, 0, 1)];
    // Text width in twips; the footer's centre tab sits at half of it and the right tab at its
    // end.
    const int right = p.W - p.L - p.R;
    const QString border = QStringLiteral("\\brdrs\\brdrw10\\brsp20 ");
    QString t;
    // A fixed-pitch font (\fprq1), so widths counted in characters line up as columns; charset 238
    // matches the DefaultCharset RunReport gives its own report.
    t += QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset238\\fprq1 Courier New;}}\n");
    t += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
             .arg(p.W).arg(p.H).arg(p.L).arg(p.R).arg(p.T).arg(p.B)
             .arg(Orientation == 1 ? QStringLiteral("\\landscape") : QString());
    t += QStringLiteral("\\sectd%1\\pgwsxn%2\\pghsxn%3\\headery709\\footery709\n")
             .arg(Orientation == 1 ? QStringLiteral("\\lndscpsxn") : QString()).arg(p.W).arg(p.H);
    // Header: the report name centred in bold, then the column titles bold over a bottom rule, in
    // the size chosen by FS.
    t += QStringLiteral("{\\header\\pard\\plain\\f0\\qc\\sa120\\b \\\\ReportName\\\\\\b0\\par\n");
    t += QStringLiteral("\\pard\\plain\\f0\\ql\\brdrb%1\\b %2\\b0\\par}\n").arg(border, SizedTag(QStringLiteral("Header")));
    // Footer: the date on the left and "page / pages" from RTF fields at the right tab.
    t += QStringLiteral("{\\footer\\pard\\plain\\f0\\fs18\\brdrt%1\\tqc\\tx%2\\tqr\\tx%3 \\\\Date\\\\\\tab\\tab "
                        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} / {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\n")
             .arg(border).arg(right / 2).arg(right);
    // Body: the Line tag expands to every data line, followed by the sum line above a top rule.
    t += QStringLiteral("\\pard\\plain\\f0\\ql %1\\par\n").arg(SizedTag(QStringLiteral("Line")));
    t += QStringLiteral("\\pard\\plain\\f0\\ql\\brdrt%1%2\\par\n").arg(border, SizedTag(QStringLiteral("Footer")));
    t += QStringLiteral("\\pard\\plain\\f0\\fs16 \\\\Info(SetPrinter)\\\\\\par\n}\n");
    // Every literal here is ASCII and the inserted values are numbers, so the Latin-1 conversion
    // loses nothing.
    return t.toLatin1();
}

QString TDBPrintRTF::RtfEscape(const QString& S)
{
    QString r;
    r.reserve(S.size());
    for (const QChar c : RtfEscapeMarkup(S)) {
        const ushort u = c.unicode();
        if (u == '\r' || u == '\n' || u == '\t')
            r += QLatin1Char(' ');
        else if (u > 127)
            r += QStringLiteral("\\u%1?").arg(short(u));
        else
            r += c;
    }
    return r;
}

QString TDBPrintRTF::PrintDataDir(bool Create)
{
    // A configured folder is used as it stands, created only when Create is set.
    QString d = ParioCompConfig.rDBPrintCfg.PrintData_Dir;
    if (!d.isEmpty()) {
        if (Create)
            QDir().mkpath(d);
        return QDir(d).absolutePath();
    }
    // Otherwise the program folder, or a folder under the home directory when that is not
    // writable.
    d = GetAppDir();
    // a read-only program folder cannot hold documents: use the app data folder
    if (!QFileInfo(d).isWritable()) {
        d = QDir::homePath() + QStringLiteral("/.local/share/sorvex/printdata");
        if (Create)
            QDir().mkpath(d);
    }
    return QDir(d).absolutePath();
}

void TDBPrintRTF::DelFiles(const QString& Dir)
{
    // Removes printdata0.rtf to printdata100.rtf only; higher numbers and the printdata_template
    // files stay.
    const QDir d(Dir.isEmpty() ? PrintDataDir(false) : Dir);
    for (int i = 0; i <= 100; ++i)
        QFile::remove(d.filePath(QStringLiteral("printdata%1.rtf").arg(i)));
}

// ---- measuring and fitting ---------------------------------------------------------

void TDBPrintRTF::AnalyzeData()
{
    // SetColumnKinds starts every width at its title's length, so a column is never narrower than
    // its title.
    SetColumnKinds();
    // Tree views are measured later, by TreeNodeCount in SetAutoformat.
    if (SourceType == stTreeView)
        return;
    if (SourceType == stRecView) {
        // one line per field: caption, ":", value
        wRecView[0] = wRecView[1] = 0;
        for (const TExportColumn& c : FN) {
            wRecView[0] = std::max(wRecView[0], int(c.Title.size()));
            wRecView[1] = std::max(wRecView[1], int(TableText(c).size()));
        }
        return;
    }
    // One pass over the records keeps each simple column's longest display text, counted in UTF-16
    // characters.
    WalkSource([&](int) {
        for (size_t i = 0; i < FN.size(); ++i)
            if (wKind[i].Simple)
                wMax[i] = std::max(wMax[i], int(TableText(FN[i]).size()));
    });
    // "Cancel" while measuring keeps the widths measured so far; it does not stop the next run
    Aborted = false;
}

void TDBPrintRTF::SetColumnKinds()
{
    const size_t n = FN.size();
    wMax.assign(n, 0);
    wSumAdd.assign(n, 0);
    wKind.assign(n, TColKind{});
    Sums.assign(n, 0.0);
    TStringList visible;
    // When measuring, FN holds every field (Measure turns ExportOnlyVisibleFields off), so the
    // visible ones are listed here for Counts.
    if (FMeasureOnly)
        GetFldList(SourceObject, &visible, GetFldDefs(false, true, true, WantsMemoFields(), false, false, false));
    for (size_t i = 0; i < n; ++i) {
        wMax[i] = int(FN[i].Title.size());
        const TField* f = FN[i].Field;
        // A string grid column has no field and a Col of 0 or more; every such column counts as
        // simple.
        const bool gridNumber = !f && FN[i].Col >= 0 && !StringGridIsText(FN[i]);
        // a string grid keeps every column that does not hold text whole
        const bool gridNotText = !f && FN[i].Col >= 0 && !StringGridIsTextType(FN[i]);
        wKind[i].Simple = (f && IsSimpleField(f)) || FN[i].Col >= 0;
        wKind[i].Numeric = (f && IsNumeric(f)) || gridNumber;
        wKind[i].NumOrDate = (f && IsNumOrDate(f)) || gridNotText;
        wKind[i].Visible = !FMeasureOnly || visible.IndexOf(FN[i].Name) >= 0;
        // room for a sum: numeric fields, and every string grid column that is not text
        wSumAdd[i] = (f ? wKind[i].Numeric : wKind[i].NumOrDate) ? 2 : 0;
    }
}

// Widths are stored by name and Col, so UseMeasure can match them even when a later run's FN is
// ordered differently.
void TDBPrintRTF::KeepMeasure()
{
    FMeasured.clear();
    for (size_t i = 0; i < FN.size(); ++i)
        FMeasured.push_back({FN[i].Name, FN[i].Col, wMax[i]});
    FMeasuredRecView[0] = wRecView[0];
    FMeasuredRecView[1] = wRecView[1];
    FMeasuredMax = wMax;
    FMeasuredSumAdd = wSumAdd;
    FMeasuredKind = wKind;
    FHasMeasure = true;
}

// Gives back the dialog's measure after a run, since UseMeasure may have widened wMax.
void TDBPrintRTF::RestoreMeasure()
{
    wMax = FMeasuredMax;
    wSumAdd = FMeasuredSumAdd;
    wKind = FMeasuredKind;
    wRecView[0] = FMeasuredRecView[0];
    wRecView[1] = FMeasuredRecView[1];
}

// Recomputes the kinds for the current FN, then takes for each matched column the larger of its
// title width and the measured width; unmatched columns keep their title width.
void TDBPrintRTF::UseMeasure()
{
    SetColumnKinds();
    wRecView[0] = FMeasuredRecView[0];
    wRecView[1] = FMeasuredRecView[1];
    for (size_t i = 0; i < FN.size(); ++i)
        for (const TMeasuredColumn& m : FMeasured)
            if (m.Col == FN[i].Col && m.Name == FN[i].Name) {
                wMax[i] = std::max(wMax[i], m.Width);
                break;
            }
}

bool TDBPrintRTF::Measure(TSourceType AType, TComponent* ASource)
{
    const bool visibleOnly = ExportOnlyVisibleFields;
    const bool progress = ShowProgressBar;
    ExportOnlyVisibleFields = false;
    FMeasureOnly = true;
    // Stays false unless Run reaches KeepMeasure, so a measure that fails is not used later.
    FHasMeasure = false;
    const bool ok = ExecuteInt(AType, ASource);
    FMeasureOnly = false;
    ExportOnlyVisibleFields = visibleOnly;
    ShowProgressBar = progress;
    return ok;
}

// A column prints when it is simple and either was visible when measured or the export is not
// limited to visible fields.
bool TDBPrintRTF::Counts(size_t i) const
{
    return wKind[i].Simple && (wKind[i].Visible || !ExportOnlyVisibleFields);
}

// Record views: separator, caption, value, plus one for the colon. Tables: e.g. widths 5 and 8
// with Sep 1 and no sum give 1 + 5 + 1 + 8 = 15; CountOnly counts the columns instead.
int TDBPrintRTF::WidthSum(bool NumericOnly, bool CountOnly) const
{
    if (SourceType == stRecView)
        return Sep + wRecView[0] + wRecView[1] + 1;
    if (SourceType == stTreeView)
        return tvMax;
    int w = 0;
    for (size_t i = 0; i < wKind.size() && i < wMax.size(); ++i) {
        if (!Counts(i) || (NumericOnly && !wKind[i].NumOrDate))
            continue;
        w += CountOnly ? 1 : Sep + wMax[i] + (Sum ? wSumAdd[i] : 0);
    }
    return w;
}

void TDBPrintRTF::SetAutoformat()
{
    if (SourceType == stTreeView)
        TreeNodeCount(&tvMax);
    const int w = WidthSum(false, false);
    int fit = -1;
    // Line capacity falls as the font grows, so the last index that fits is the largest font that
    // fits.
    for (int f = 0; f <= 6; ++f)
        if (LineChars(Paper, Orientation, f) >= w)
            fit = f;
    if (fit >= 0) {
        FontIndex = fit;
    } else if (Orientation == 0) {
        Orientation = 1;
        SetAutoformat();
    } else {
        // Nothing fits even in landscape: the smallest font, leaving the shrinking to
        // CalcColWidth.
        FontIndex = 0;
    }
}

void TDBPrintRTF::CalcColWidth()
{
    // 1. line, whole table, numeric part and the separators of text columns
    const int W = LineChars(Paper, Orientation, FontIndex);
    const int total = WidthSum(false, false);
    const int numW = WidthSum(true, false);
    // Separators of the text columns only; numW already holds those of the number and date
    // columns.
    const int S = Sep * (WidthSum(false, true) - WidthSum(true, true));
    // 2. numbers and dates are never shrunk
    if (W - S < numW)
        throw std::runtime_error(TooWide);
    // 3. text columns share what is left
    const double R = total <= W ? 1.0 : double(W - numW - S) / double(total - numW - S);
    if (R < 0.2)
        throw std::runtime_error(TooWide);
    // 4. the width of each printed column
    wCol.assign(FN.size(), 0);
    for (size_t i = 0; i < FN.size(); ++i) {
        if (!Counts(i))
            continue;
        wCol[i] = wKind[i].NumOrDate ? wMax[i] + (Sum ? wSumAdd[i] : 0) : int(wMax[i] * R);
    }
    // 5. the whole line must fit
    int used = 0;
    for (const int c : wCol)
        if (c > 0)
            used += Sep + c;
    if (used > W)
        throw std::runtime_error(TooWide);
}

// ---- content -----------------------------------------------------------------------

QString TDBPrintRTF::StyledText(const QString& Text, unsigned Style, bool Bold)
{
    QString t = Text;
    // The blank after each control word ends it, so text beginning with a letter is not read as
    // part of it; underline wraps outermost.
    if (Bold || (Style & fsBold))
        t = QStringLiteral("\\b ") + t + QStringLiteral("\\b0 ");
    if (Style & fsItalic)
        t = QStringLiteral("\\i ") + t + QStringLiteral("\\i0 ");
    if (Style & fsUnderline)
        t = QStringLiteral("\\ul ") + t + QStringLiteral("\\ul0 ");
    return t;
}

unsigned TDBPrintRTF::ColumnFontStyle(size_t i) const
{
    // grid and string grid sources print in the look of their columns' fonts
    if (SourceType == stGrid)
        if (TColumn* col = ColumnOf(FN[i].Field))
            return col->Font()->Style();
    if (SourceType == stStringGrid && FN[i].Col >= 0)
        if (TrStringGridEd* g = StringGridEd())
            if (TrStringGridEdColumn* col = g->ColumnOf(FN[i].Col))
                return col->Font()->Style();
    return 0;
}

QString TDBPrintRTF::RecLine(int Kind)
{
    QString line;
    // Only a grid's or string grid's sum line is forced bold.
    const bool styled = (SourceType == stGrid || SourceType == stStringGrid) && Kind == 2;
    for (size_t i = 0; i < FN.size(); ++i) {
        TField* f = FN[i].Field;
        // a printed column keeps its place also when shrunk to no width: it prints "~"
        if (!Counts(i))
            continue;
        QString text;
        double v = 0;
        if (Kind == 0) {
            text = FN[i].Title;
        } else if (Kind == 1) {
            text = TableText(FN[i]);
            // Null numeric fields add nothing; string grid cells are added when StringGridNumber
            // reads a number from them.
            if (f && IsNumeric(f) && !f->IsNull())
                Sums[i] += f->AsFloat();
            else if (!f && StringGridNumber(FN[i], v))
                Sums[i] += v;
        } else if (wKind[i].Numeric) {
            const QString format = f ? f->DisplayFormat() : StringGridNumFormat(FN[i]);
            // Columns that are not numeric stay blank in the sum line and are only padded to their
            // width.
            text = format.isEmpty() ? FloatToStr(Sums[i]) : FormatFloat(format, Sums[i]);
        }
        const int w = wCol[i];
        // Over-long text is cut with a "~": at width 5, "Hello world" prints "Hell~".
        if (text.size() > w)
            text = text.left(std::max(0, w - 1)) + QLatin1Char('~');
        const int pad = std::max(0, w - int(text.size()));
        // a string grid's title and sum lines align as its row 0 does
        const TFieldAlignment align = f ? f->Alignment() : StringGridAlignment(FN[i], Kind == 1 ? RecIdx : 0);
        if (align == TFieldAlignment::RightJustify)
            text = QString(pad, QLatin1Char(' ')) + text;
        else if (align == TFieldAlignment::Center)
            text = QString(pad / 2, QLatin1Char(' ')) + text + QString(pad - pad / 2, QLatin1Char(' '));
        else
            text += QString(pad, QLatin1Char(' '));
        text = RtfEscape(text);
        if (Kind != 0)
            text = StyledText(text, ColumnFontStyle(i), styled);
        // Every column, the last included, is followed by Sep blanks.
        line += text + QString(Sep, QLatin1Char(' '));
    }
    return line;
}

QString TDBPrintRTF::Content(int Kind)
{
    // Tree and record views have no title or sum line, only the body.
    if (SourceType == stTreeView || SourceType == stRecView)
        return Kind == 1 ? ListLines() : QString();
    if (Kind != 1)
        return RecLine(Kind);
    QString lines;
    bool first = true;
    // One line per record, joined by \par; RecLine(1) also adds to Sums as it goes.
    WalkSource([&](int) {
        if (!first)
            lines += QStringLiteral("\\par ");
        first = false;
        lines += RecLine(1);
    });
    return lines;
}

QString TDBPrintRTF::TableText(const TExportColumn& C) const
{
    return C.Field ? C.Field->DisplayText() : SourceText(C);
}

QString TDBPrintRTF::ListLines()
{
    // tree views: two blanks per level; record views: caption, ":", value
    QStringList lines;
    if (SourceType == stTreeView) {
        WalkTreeNodes([&](TTreeNode* N, int Depth) {
            // the data-aware tree's items print in their own font style
            auto* node = dynamic_cast<TrTreeNode*>(N);
            // Items of other trees, or without a node object, print plain.
            const unsigned style = node && node->NodeObject() ? node->NodeObject()->Style : 0;
            lines << StyledText(RtfEscape(QString(2 * Depth, QLatin1Char(' ')) + N->Text()), style, false);
        });
        return lines.join(QStringLiteral("\\par "));
    }
    int captionW = 0;
    for (const TExportColumn& c : FN)
        captionW = std::max(captionW, int(c.Title.size()));
    // Continuation lines of a multi-line value start under the value: with captionW 6 and Sep 1
    // that is 8 blanks.
    const QString indent(Sep + captionW + 1, QLatin1Char(' '));
    for (const TExportColumn& c : FN) {
        QString value = SourceText(c);
        // CRLF becomes LF so each line is split out once; a lone CR later turns into a blank in
        // RtfEscape.
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList parts = value.split(QLatin1Char('\n'));
        for (QString& p : parts)
            p = RtfEscape(p);
        lines << RtfEscape(c.Title.leftJustified(captionW) + QStringLiteral(":") + QString(Sep, QLatin1Char(' '))) +
                     parts.join(QStringLiteral("\\par ") + indent);
    }
    return lines.join(QStringLiteral("\\par "));
}

QString TDBPrintRTF::TemplateFile(const QString& Dir) const
{
    // Template number 1 to 6, from paper and orientation as in TemplateText.
    const int n = Clamp(Paper, 0, 2) * 2 + Clamp(Orientation, 0, 1) + 1;
    const QString t = QDir(Dir).filePath(QStringLiteral("printdata_template%1c.rtf").arg(n));
    // An existing template file is used as it is; only a missing one is written.
    if (!QFileInfo::exists(t)) {
        QFile f(t);
        if (!f.open(QIODevice::WriteOnly) || f.write(TemplateText(Paper, Orientation)) < 0 || !f.flush())
            throw std::runtime_error(("Cannot write " + t.toStdString()).c_str());
    }
    return t;
}

bool TDBPrintRTF::Run()
{
    // Measure-only runs keep the widths and write no document.
    if (FMeasureOnly) {
        AnalyzeData();
        KeepMeasure();
        return true;
    }
    // Without a kept measure, the records are walked twice: once to measure and once for the
    // lines.
    if (!FHasMeasure) {
        AnalyzeData();
        return RunReport();
    }
    // the widths the dialog measured are the ones it showed the fit for; a run
    // walks the records once, so "Cancel" stops the lines, not a second measuring
    UseMeasure();
    // The kept measure is restored on success and on an exception alike, so the next run starts
    // from the dialog's figures.
    try {
        const bool ok = RunReport();
        RestoreMeasure();
        return ok;
    } catch (...) {
        RestoreMeasure();
        throw;
    }
}

bool TDBPrintRTF::RunReport()
{
    // This may change FontIndex and Orientation, so it must come before the template is chosen.
    if (Autoformat)
        SetAutoformat();
    // 1.-3. folder, template and the next free output file
    const QString dir = Folder.isEmpty() ? PrintDataDir(true) : Folder;
    QDir().mkpath(dir);
    TRTFReport2 own;
    // Only the report made here gets charset 238; a caller's Report keeps its own settings.
    if (!Report)
        own.DefaultCharset = 238;
    TRTFReport2& rep = Report ? *Report : own;
    rep.ReportFile = TemplateFile(dir);
    // The first free number from 1 up; an existing document is never overwritten.
    int k = 1;
    while (QFileInfo::exists(QDir(dir).filePath(QStringLiteral("printdata%1.rtf").arg(k))))
        ++k;
    FOutput = QDir(dir).filePath(QStringLiteral("printdata%1.rtf").arg(k));
    rep.OutputFile = FOutput;
    // 4. the font size for the template's size chain
    rep.Variables.Clear();
    rep.Variables.Add(QStringLiteral("FS=%1").arg(FontIndex + 6));
    rep.ActionAfter = ActionAfter;
    // Handlers are set only when the report has none, so a caller's own handlers win.
    if (!rep.OnReadInfo)
        rep.OnReadInfo = [this, &rep](TComponent*) { ReadInfo(rep); };
    // 6. widths and sums
    if (SourceType != stTreeView && SourceType != stRecView)
        CalcColWidth();
    // Sums fill while the Line tag builds the data lines; the Footer tag follows Line in the
    // template's body.
    std::fill(Sums.begin(), Sums.end(), 0.0);
    if (!rep.OnUserCalc)
        rep.OnUserCalc = [this](TComponent*, QString& Calc, bool& Replace) { UserCalc(Calc, Replace); };
    // 7. the engine writes the document and opens or prints it
    rep.Execute({Dataset});
    // The run counts as done when the output file exists.
    return QFileInfo::exists(FOutput);
}

void TDBPrintRTF::UserCalc(QString& Calc, bool& Replace)
{
    // Tag names are matched trimmed and in lower case; any other tag is left to the engine with
    // Replace false.
    const QString name = Calc.trimmed().toLower();
    Replace = true;
    if (name == QLatin1String("reportname"))
        Calc = RtfEscape(Caption);
    else if (name == QLatin1String("date"))
        Calc = DateToStr(Date());
    else if (name == QLatin1String("header"))
        Calc = Content(0);
    else if (name == QLatin1String("line"))
        Calc = Content(1);
    else if (name == QLatin1String("footer"))
        Calc = Sum ? Content(2) : QString();
    else
        Replace = false;
}

QString TDBPrintRTF::ErrorText() const
{
    return prntxt::ErrorCreating;
}
