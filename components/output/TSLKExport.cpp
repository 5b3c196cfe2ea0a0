/*
 * Writes the export source as SYLK text lines into ExportResult, then writes them to ExportFile.
 * Run emits the records in this order: the ID line, the picture table, the optional font table,
 * column widths, the title row, one row per record or tree node, an optional sum row, row
 * formatting and the closing E record. X and Y track the current column and row. FSums gathers
 * each column's total as rows are written, and MaxX records the rightmost column used. The picture
 * numbers that the cell writers put into F records depend on the order in which WritePictures
 * emits the pictures.
 */
#include "components/output/TSLKExport.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "platform/rtl/TextFileEncoding.h"

#include "resources/ExportTexts.h"

#include <cmath>

namespace {

bool IsDateTimeLike(const TField* F)
{
    const TFieldType t = F->DataType();
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

bool IsNumericClass(const TField* F)
{
    return IsNumericFieldType(F->DataType());
}

// Gives fifteen significant digits in the shorter of fixed or exponent form, for example 0.1 as
// "0.1" and 1e20 as "1e+20".
QString FloatText(double v)
{
    return QString::number(v, 'g', 15);
}

}  // namespace

TSLKExport::TSLKExport(TComponent* AOwner) : TExportEngine(AOwner)
{
    // Reports the new component to the shared component configuration; Loaded reports the finished
    // load the same way.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TSLKExport::Loaded()
{
    TExportEngine::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

// Builds one record: the type, then ";X" and ";Y" only for positions above zero, then the data
// part if there is one. For example, Rec("C", 2, 0, "K1") gives "C;X2;K1". A record without Y
// stays on the current row, which the title, row and sum writers rely on after their leading
// position record.
QString TSLKExport::Rec(const QString& Type, int Col, int Row, const QString& Data)
{
    QString r = Type;
    if (Col > 0)
        r += QStringLiteral(";X%1").arg(Col);
    if (Row > 0)
        r += QStringLiteral(";Y%1").arg(Row);
    if (!Data.isEmpty())
        r += QLatin1Char(';') + Data;
    return r;
}

QString TSLKExport::EncodeValue(const QString& Raw, bool IsNumber, bool IsText) const
{
    // Numbers only have a decimal comma turned into a dot. Text has its line breaks turned into
    // ESC " :" sequences, is capped in length and is put in double quotes. Other values pass
    // through unchanged apart from trimming. Every kind has its semicolons doubled last, so a
    // semicolon in the value cannot end the record.
    QString v = TrimData ? Raw.trimmed() : Raw;
    if (IsNumber) {
        v.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (IsText) {
        const QString esc = QString(QChar(27)) + QStringLiteral(" :");
        v.replace(QStringLiteral("\r\n"), esc);
        v.replace(QLatin1Char('\r'), esc);
        v.replace(QLatin1Char('\n'), esc);
        // Over 250 characters, 247 are kept and "..." is added, giving 250 before the quotes. A
        // line-break sequence cut by the limit first loses its leftover ESC, or ESC and space.
        // Semicolons are doubled afterwards and can make the result longer.
        if (v.size() > 250) {
            v = v.left(247);
            if (v.endsWith(QString(QChar(27)) + QLatin1Char(' ')))
                v.chop(2);
            if (v.endsWith(QChar(27)))
                v.chop(1);
            v += QStringLiteral("...");
        }
        v = QLatin1Char('"') + v + QLatin1Char('"');
    }
    v.replace(QLatin1Char(';'), QStringLiteral(";;"));
    return v;
}

bool TSLKExport::IsNumberValue(TField* F) const
{
    // Only non-integer numeric types and dates, times and date-times are written as number values;
    // integers and all other types take the field's raw text in WriteCell.
    const TFieldType t = F->DataType();
    // a time stamp is no number here: its text goes into the cell
    const bool num = (IsNumericFieldType(t) && !IsIntegerType(t)) || t == ftDate || t == ftTime || t == ftDateTime;
    if (!num)
        return false;
    // Spreadsheets count days from 1 January 1900 (day 2 of ours); earlier
    // values, a time of day among them, go as text.
    constexpr double FirstSheetDay = 2.0;
    return !(IsDateTimeLike(F) && F->AsDateTime() < FirstSheetDay);
}

// ExportText, ExportNum and SetCellFormat each write a comment marker and one record at the given
// column and row, leaving out a position that is zero. They append to ExportResult at whatever
// point Run has reached when they are called.
void TSLKExport::ExportText(const QString& Text, int AX, int AY)
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; CustomExport"));
    ExportLine(Rec(QStringLiteral("C"), AX, AY, QLatin1Char('K') + EncodeValue(Text, false, true)));
}

void TSLKExport::ExportNum(double Num, int AX, int AY)
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; CustomExport"));
    ExportLine(Rec(QStringLiteral("C"), AX, AY, QLatin1Char('K') + EncodeValue(FloatText(Num), true, false)));
}

void TSLKExport::SetCellFormat(slkCellFormat Fmt, int AX, int AY)
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; CustomExport"));
    // SM1 to SM3 select bold, italic and underline, matching the order in which Run writes those
    // font records after the plain one.
    ExportLine(Rec(QStringLiteral("F"), AX, AY, QStringLiteral("SM%1").arg(1 + int(Fmt))));
}

QString TSLKExport::DatePicture() const
{
    // Used for both the date picture and the date half of the date-time picture, so both follow
    // DefaultDateFormat.
    return DefaultDateFormat.isEmpty() ? QStringLiteral("d/m/yyyy") : DefaultDateFormat;
}

// Picture numbers count from zero in output order: General is 0, the date 1, the time 2, column i
// is 3 + i, and the date-time picture is 3 + FN.size(). With four columns, the columns take 3 to 6
// and the date-time picture takes 7. WriteCell, WriteGridCell and DateTimePictureOf use these
// numbers, so this order must stay in step with them.
void TSLKExport::WritePictures()
{
    ExportLine(QStringLiteral("P;PGeneral"));
    ExportLine(QStringLiteral("P;P") + DatePicture());
    ExportLine(QStringLiteral("P;P") + (DefaultTimeFormat.isEmpty() ? QStringLiteral("h:mm") : DefaultTimeFormat));
    for (const TExportColumn& c : FN) {
        QString pic;
        if (c.Field && IsNumericClass(c.Field))
            pic = c.Field->DisplayFormat().isEmpty() ? DefaultNumFormat : c.Field->DisplayFormat();
        else if (!c.Field && c.Col >= 0 && !StringGridIsTextType(c))
            pic = StringGridNumFormat(c).isEmpty() ? DefaultNumFormat : StringGridNumFormat(c);
        // Every column writes a picture, "General" when it has none of its own, so column i always
        // keeps number 3 + i.
        ExportLine(QStringLiteral("P;P") + (pic.isEmpty() ? QStringLiteral("General") : pic));
    }
    // a date-time shows its time of day as the grid shows it: a start or
    // finish time with the date picture alone would be a day and no time
    ExportLine(QStringLiteral("P;P") + DatePicture() + QLatin1Char(' ') +
               (DefaultTimeFormat.isEmpty() ? QStringLiteral("h:mm:ss") : DefaultTimeFormat));
}

void TSLKExport::WriteWidths()
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; Column Width"));
    for (int i = 0; i < int(FN.size()); ++i) {
        const int c = X + i;
        const TExportColumn& col = FN[size_t(i)];
        // Fields use their display width, grid columns their data width, and other columns 50. The
        // result is held to 5..50 and then widened by 2, so 3 gives 7 and 80 gives 52. Each "F;W"
        // record covers the single column c.
        const int w = col.Field ? col.Field->DisplayWidth() : col.Col >= 0 ? StringGridDataWidth(col) : 50;
        ExportLine(QStringLiteral("F;W%1 %2 %3").arg(c).arg(c).arg(std::clamp(w, 5, 50) + 2));
    }
}

void TSLKExport::WriteTitles()
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; Title"));
    // A record with both X and Y sets the title row; the title cells that follow give only X and
    // stay on that row.
    ExportLine(Rec(QStringLiteral("C"), X, Y, QString()));
    for (int i = 0; i < int(FN.size()); ++i)
        ExportLine(Rec(QStringLiteral("C"), X + i, 0, QLatin1Char('K') + EncodeValue(FN[size_t(i)].Title, false, true)));
    // Data rows start one row below the titles; WriteSumRow relies on this when it works out its
    // first row.
    ++Y;
}

int TSLKExport::DateTimePictureOf(const TField* F) const
{
    // a value without a day is a time of day
    if (std::floor(F->AsDateTime()) == 0)
        return 2;
    const TFieldType t = F->DataType();
    // the date-time picture follows the columns' own pictures
    return t == ftDateTime || t == ftTimeStamp ? 3 + int(FN.size()) : 1;
}

void TSLKExport::WriteCell(int i, TField* F)
{
    const int c = X + i;
    // The F record names the picture and column. The "C;K" value line after it names no column, so
    // it lands where this record left the position. A non-numeric cell gets a bare "C;X" record
    // for the same purpose.
    if (IsDateTimeLike(F))
        ExportLine(QStringLiteral("F;P%1;X%2").arg(DateTimePictureOf(F)).arg(c));
    else if (IsNumericClass(F))
        ExportLine(QStringLiteral("F;P%1;X%2").arg(3 + i).arg(c));
    else
        ExportLine(QStringLiteral("C;X%1").arg(c));
    const bool num = IsNumberValue(F);
    // Every numeric-class field adds to its column's total, integers included, even though
    // integers are written as raw text.
    if (IsNumericClass(F))
        FSums[size_t(i)] += F->AsFloat();
    // Date-like number values go as day counts from AsDateTime, other numbers from AsFloat, and
    // everything else as the field's raw text.
    const QString raw = num ? FloatText(IsDateTimeLike(F) ? F->AsDateTime() : F->AsFloat()) : RawText(F);
    // Booleans count as text here, as their words are what the cell shows
    ExportLine(QStringLiteral("C;K") + EncodeValue(raw, num, !num && (IsApostrField(F) || F->DataType() == ftBoolean)));
}

void TSLKExport::WriteRow()
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; Row"));
    ExportLine(Rec(QStringLiteral("C"), X, Y, QString()));
    for (int i = 0; i < int(FN.size()); ++i) {
        TField* f = FN[size_t(i)].Field;
        // Null fields, and columns with neither a field nor a grid column, write no records and
        // leave their cell empty.
        if (f && !f->IsNull())
            WriteCell(i, f);
        else if (!f && FN[size_t(i)].Col >= 0)
            WriteGridCell(i);
    }
    ++Y;
    // MaxX becomes the row's last column whether or not its cells were empty; Run passes it to
    // OnAfterExport.
    MaxX = X + int(FN.size()) - 1;
}

void TSLKExport::WriteGridCell(int i)
{
    const TExportColumn& col = FN[size_t(i)];
    const QString text = SourceText(col);
    // An empty grid cell writes nothing and adds nothing to the column total.
    if (text.isEmpty())
        return;
    double v = 0;
    const TGridCellKind kind = StringGridKind(col);
    // A cell read as a number takes its column's picture, and a date or time cell takes the shared
    // date or time picture. Both fall through to the number value line at the end.
    if (StringGridNumber(col, v)) {
        // number cells take their column's picture, as number fields do
        FSums[size_t(i)] += v;
        ExportLine(QStringLiteral("F;P%1;X%2").arg(3 + i).arg(X + i));
    } else if ((kind == TGridCellKind::Date || kind == TGridCellKind::Time) && StringGridDateTime(col, v)) {
        FSums[size_t(i)] += v;  // the sum row adds these up too
        ExportLine(QStringLiteral("F;P%1;X%2").arg(kind == TGridCellKind::Date ? 1 : 2).arg(X + i));
    } else {
        // All remaining cells are written as text and left out of the column's total.
        ExportLine(QStringLiteral("C;X%1").arg(X + i));
        // date-time and bar columns stay bare, text columns are quoted
        const bool bare = kind == TGridCellKind::DateTime || kind == TGridCellKind::Bar;
        ExportLine(QStringLiteral("C;K") + EncodeValue(text, false, !bare));
        return;
    }
    ExportLine(QStringLiteral("C;K") + EncodeValue(FloatText(v), true, false));
}

// Each node gets a row of its own with its text shifted right by its depth, so a node at depth 2
// lands at X + 2. MaxX follows the deepest column used.
void TSLKExport::WriteTreeNode(const QString& Text, int Depth)
{
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; Row"));
    ExportLine(Rec(QStringLiteral("C"), X, Y, QString()));
    ExportLine(QStringLiteral("C;X%1").arg(X + Depth));
    ExportLine(QStringLiteral("C;K") + EncodeValue(Text, false, true));
    MaxX = std::max(MaxX, X + Depth);
    ++Y;
}

void TSLKExport::WriteSumRow()
{
    // The summed range starts below the title row when one was written. With FStartRow 1, titles
    // and ten data rows, first is 2 and last is 11, giving ESUM(R2C:R11C), where "C" without a
    // number means the sum's own column.
    const int first = FStartRow + ((ExportFieldName || ExportStructureOnly) ? 1 : 0);
    const int last = Y - 1;
    // No data rows means no sum row at all.
    if (last < first)
        return;
    ExportLine(QStringLiteral(";"));
    ExportLine(QStringLiteral("; Sum"));
    // Y is not advanced after this row, so Run's bold formatting for the sum row uses this same Y.
    ExportLine(Rec(QStringLiteral("C"), X, Y, QString()));
    bool sumWritten = false;
    for (int i = 0; i < int(FN.size()); ++i) {
        TField* f = FN[size_t(i)].Field;
        const bool summable = f ? !IsApostrField(f) : FN[size_t(i)].Col >= 0 && !StringGridIsTextType(FN[size_t(i)]);
        // Only the first non-summable column gets the Sum label; later ones stay empty. Fields are
        // summable unless they are apostrophe fields, and grid columns unless they are text
        // columns; other columns never are.
        if (!summable) {
            if (!sumWritten)
                ExportLine(Rec(QStringLiteral("C"), X + i, 0, QLatin1Char('K') + EncodeValue(exptxt::Sum, false, true)));
            sumWritten = true;
            continue;
        }
        // the sum goes along as the cell's value, so readers that do not
        // recalculate on opening (LibreOffice among them) show it
        ExportLine(Rec(QStringLiteral("C"), X + i, 0,
                       QLatin1Char('K') + EncodeValue(FloatText(FSums[size_t(i)]), true, false) +
                           QStringLiteral(";ESUM(R%1C:R%2C)").arg(first).arg(last)));
    }
}

bool TSLKExport::Run()
{
    // Each run starts from an empty result, with position, totals and MaxX reset to the start
    // cell, so the component can run again.
    ExportResult.Clear();
    X = FStartCol;
    Y = FStartRow;
    FSums.assign(FN.size(), 0.0);
    MaxX = X;
    // The program name goes in the ID record's P field: LibreOffice takes a
    // file for SYLK only when it starts with "ID;P", and opens anything else
    // as plain text.
    ExportLine(SLKIdHeaderLine.isEmpty() ? QStringLiteral("ID;PSLKExport") : SLKIdHeaderLine);
    WritePictures();
    // The font table comes straight after the pictures and before any cell, in the order plain,
    // bold, italic, underline that the SM numbers refer to.
    if (UseFonts()) {
        ExportLine(QStringLiteral("P;F") + SetFontName);
        ExportLine(QStringLiteral("P;F") + SetFontName + QStringLiteral(";SB"));
        ExportLine(QStringLiteral("P;F") + SetFontName + QStringLiteral(";SI"));
        ExportLine(QStringLiteral("P;F") + SetFontName + QStringLiteral(";SU"));
    }
    // The before event gets the start column and row and can add records before any generated
    // cell.
    if (OnBeforeExport)
        OnBeforeExport(this, FStartCol, FStartRow);
    if (SetColWidth)
        WriteWidths();
    if (ExportFieldName || ExportStructureOnly)
        WriteTitles();
    if (!ExportStructureOnly) {
        if (SourceType == stTreeView)
            WalkTree([this](const QString& Text, int Depth) { WriteTreeNode(Text, Depth); });
        else if (!WalkSource([this](int) { WriteRow(); }))
            return false;
        if (MakeSumRow)
            WriteSumRow();
    }
    if (UseFonts()) {
        ExportLine(QStringLiteral(";"));
        ExportLine(QStringLiteral("; Global Formating"));
        // The title row is made bold only when field names were exported, not in a structure-only
        // run. The sum row sits at Y, the row after the last data row.
        if (ExportFieldName)
            ExportLine(QStringLiteral("F;R%1;SM1").arg(FStartRow));
        if (MakeSumRow)
            ExportLine(QStringLiteral("F;R%1;SM1").arg(Y));
    }
    if (OnAfterExport)
        OnAfterExport(this, MaxX, Y);
    // The E record closes the record list.
    ExportLine(QStringLiteral("E"));
    // The whole text is encoded at once and written in one piece to ExportFile, which Ready
    // requires to be set.
    WriteWholeFile(ExportFile, Encode(ExportResult.Text(), Encoding));
    RunAfterAction(ExportFile);
    return true;
}

TSLKEncoding TSLKExport::SystemEncoding(const QString& Locale)
{
    const QString l = Locale.toLower();
    // The test ignores case: "fi_FI.UTF-8" gives seUtf8, while "C" or "de_DE@euro" gives
    // seWindows1252.
    return l.contains(QLatin1String("utf-8")) || l.contains(QLatin1String("utf8")) ? seUtf8 : seWindows1252;
}

TSLKEncoding TSLKExport::SystemEncoding()
{
    // Unset or empty variables are skipped; when none is set, the result is Windows-1252.
    for (const char* v : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString l = qEnvironmentVariable(v);
        if (!l.isEmpty())
            return SystemEncoding(l);
    }
    return seWindows1252;
}

QByteArray TSLKExport::Encode(const QString& Text, TSLKEncoding Enc)
{
    // seSystem is resolved on every call from the environment as it is at that moment.
    if (Enc == seSystem)
        Enc = SystemEncoding();
    // no byte-order mark: a file not starting with "ID;" is not taken for SYLK
    return Enc == seUtf8 ? Text.toUtf8() : EncodeWindows1252(Text);
}
