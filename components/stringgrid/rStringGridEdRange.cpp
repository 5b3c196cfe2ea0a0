// The string grid's selected range and its text form (clipboard, copy,
// clear and paste), the table files and the INI-style key/value view.
#include "components/stringgrid/rStringGridEd.h"

#include "components/base/rWaitCursor.h"
#include "components/base/rtool.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipbrd.h"
#include "resources/StringGridTexts.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

// rmCopy builds the text and also puts it on the clipboard, rmText only builds the text into
// SelRangeText, and rmClear empties the cells and builds no text.
enum TRangeMode { rmCopy, rmText, rmClear };

const QString CRLF = QStringLiteral("\r\n");

// A blank or whitespace-only name counts as UTF-8 here, and case and the hyphen do not matter: "
// utf8 " and "UTF-8" both match.
bool IsUtf8Name(const QString& Encoding)
{
    const QString e = Encoding.trimmed().toUpper();
    return e.isEmpty() || e == QLatin1String("UTF-8") || e == QLatin1String("UTF8");
}

QByteArray EncodeText(const QString& Text, const QString& Encoding)
{
    // Text written as UTF-8 gets no byte order mark, because QString::toUtf8 adds none.
    if (IsUtf8Name(Encoding))
        return Text.toUtf8();
    QStringEncoder enc(Encoding.toLatin1().constData());
    // An unknown encoding name throws before any file is opened, so a save with a bad name never
    // touches the target.
    if (!enc.isValid())
        throw EInOutError(sgtxt::UnknownEncoding.arg(Encoding));
    return enc.encode(Text);
}

QString DecodeText(const QByteArray& Bytes, const QString& Encoding)
{
    // The blank check must come before IsUtf8Name, which also accepts a blank name; a blank name
    // goes to DecodeTextBytes instead of being forced to UTF-8.
    if (Encoding.trimmed().isEmpty())
        return DecodeTextBytes(Bytes);
    if (IsUtf8Name(Encoding))
        return QString::fromUtf8(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes);
    QStringDecoder dec(Encoding.toLatin1().constData());
    if (!dec.isValid())
        throw EInOutError(sgtxt::UnknownEncoding.arg(Encoding));
    return dec.decode(Bytes);
}

QString ReadTextFile(const QString& FileName, const QString& Encoding)
{
    QFile f(FileName);
    // The open error is reported with the file name and Qt's error text; the whole file is read at
    // once.
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(sgtxt::CannotReadFile.arg(FileName, f.errorString()));
    return DecodeText(f.readAll(), Encoding);
}

// Written through a temporary file, so a failed save leaves the old file whole.
void WriteTextFile(const QString& FileName, const QString& Text, const QString& Encoding)
{
    // Encoding comes first, so an encoding error throws before QSaveFile creates its temporary
    // file; a short write or failed commit throws, and the uncommitted temporary file is
    // discarded.
    const QByteArray bytes = EncodeText(Text, Encoding);
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(sgtxt::CannotWriteFile.arg(FileName, f.errorString()));
}

QStringList SplitLines(const QString& Text)
{
    QString t = Text;
    // CR LF must be replaced before lone CRs, or each CR LF would become two line breaks and add
    // an empty line.
    t.replace(CRLF, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = t.split(QLatin1Char('\n'));
    // Only one trailing empty entry is dropped: "a\r\nb\r\n" gives ["a","b"], and an empty text
    // gives an empty list.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Rows of a table file end in any line break; a line break inside a quoted
// cell belongs to the cell. There a CR LF is taken as the one line break it
// is (the paste turns the line feed back into CR LF): left as it is, the
// paste would cut the row at it.
QString TableLinesToPasteText(const QString& Text, QChar Quote)
{
    QString out;
    out.reserve(Text.size());
    // A doubled quote toggles the state twice, so "a""b" leaves it as it was and the escaped quote
    // is copied through unchanged.
    bool quoted = false;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar ch = Text[i];
        const bool crlf = ch == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n');
        if (ch == Quote) {
            quoted = !quoted;
            out += ch;
        } else if (!quoted && (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))) {
            // Outside quotes, a CR, an LF or a CR LF each become exactly one CR LF, so files with
            // Unix or old Mac line ends split into the same rows.
            if (crlf)
                ++i;
            out += CRLF;
        } else if (quoted && crlf) {
            // Inside quotes, only a CR LF is collapsed; a lone CR or LF in a quoted cell is kept
            // as it is.
            ++i;
            out += QLatin1Char('\n');
        } else {
            out += ch;
        }
    }
    // One final row break is dropped so the paste does not see an extra empty row after the last
    // one.
    if (out.endsWith(CRLF))
        out.chop(2);
    return out;
}

}  // namespace

// ---- the selected range ----------------------------------------------------------------------

TGridRect TrStringGridEd::SelectedRange() const
{
    // The two corners are put in order whatever the drag direction: start (5,3) and stop (2,7)
    // give Left 2, Top 3, Right 5, Bottom 7.
    return {std::min(FRangeStart.X, FRangeStop.X), std::min(FRangeStart.Y, FRangeStop.Y), std::max(FRangeStart.X, FRangeStop.X),
            std::max(FRangeStart.Y, FRangeStop.Y)};
}

void TrStringGridEd::SetSelectedRange(const TGridRect& R)
{
    // The std::max keeps std::clamp's bounds ordered when the grid has no data columns or rows:
    // with FixedCols 1 and ColCount 1, c0 and c1 are both 1.
    const int c0 = FixedCols(), c1 = std::max(c0, ColCount() - 1);
    const int r0 = FixedRows(), r1 = std::max(r0, RowCount() - 1);
    FRangeStart = {std::clamp(std::min(R.Left, R.Right), c0, c1), std::clamp(std::min(R.Top, R.Bottom), r0, r1)};
    FRangeStop = {std::clamp(std::max(R.Left, R.Right), c0, c1), std::clamp(std::max(R.Top, R.Bottom), r0, r1)};
    Invalidate();
}

// A single cell is never a range, even when the option is on.
bool TrStringGridEd::IsRangeSelected() const { return HasOptionEx(dgSelectRange) && GetRangeCellCount() > 1; }

int TrStringGridEd::GetRangeCellCount() const
{
    const TGridRect r = SelectedRange();
    // Bounds are inclusive: a range two columns wide and three rows high holds 6 cells.
    return (r.Right - r.Left + 1) * (r.Bottom - r.Top + 1);
}

bool TrStringGridEd::CellInSelectedRange(int ACol, int ARow) const
{
    if (!IsRangeSelected())
        return false;
    const TGridRect r = SelectedRange();
    return ACol >= r.Left && ACol <= r.Right && ARow >= r.Top && ARow <= r.Bottom;
}

void TrStringGridEd::ResetSelRange()
{
    // The range collapses onto the current cell; a repaint is needed only if a multi-cell range
    // was shown before.
    const bool had = IsRangeSelected();
    FRangeStart = {Col(), Row()};
    FRangeStop = FRangeStart;
    if (had)
        Invalidate();
}

void TrStringGridEd::InvalidateSelectedRange()
{
    if (IsRangeSelected())
        Invalidate();
}

void TrStringGridEd::ExtendRangeTo(int ACol, int ARow)
{
    // Repeated calls for the same cell, as while the mouse stays in it, cause no repaint.
    if (FRangeStop.X == ACol && FRangeStop.Y == ARow)
        return;
    FRangeStop = {ACol, ARow};
    Invalidate();
}

// ---- the text form -----------------------------------------------------------------------------

void TrStringGridEd::DoSelRangeProc(const TGridRect& Range, int Mode, QChar Separator)
{
    const TWaitCursorScope hourGlass;
    SelRangeText.clear();
    // Clearing touches only cells that CanEditCell allows and finishes each edit as accepted;
    // SelRangeText stays empty in this mode.
    if (Mode == rmClear) {
        for (int r = Range.Top; r <= Range.Bottom; ++r)
            for (int c = Range.Left; c <= Range.Right; ++c)
                if (CanEditCell(c, r)) {
                    SetEditText(c, r, QString());
                    DoFinishEditing(c, r, true);
                }
        CheckLastRow();
        return;
    }
    const bool withHidden = HasOptionEx(dgCopyPasteHiddenColumns);
    const QString quote(TextApostrophe);
    QString out;
    for (int r = Range.Top; r <= Range.Bottom; ++r) {
        if (r > Range.Top)
            out += CRLF;
        bool first = true;
        for (int c = Range.Left; c <= Range.Right; ++c) {
            TrStringGridEdColumn* col = ColumnOf(c);
            if (!withHidden && col && !col->Visible())
                continue;
            if (!first)
                out += Separator;
            first = false;
            QString cell = Cells(c, r);
            // Only row 0 falls back to the column's title caption when its cell is empty, not
            // every fixed row.
            if (r == 0 && cell.isEmpty() && col)
                cell = col->TitleCaption();
            // A CR is quoted as a line feed is: a table file's reader ends a row
            // at a CR outside quotes.
            if (!cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')) && !cell.contains(TextApostrophe) &&
                !cell.contains(Separator)) {
                out += cell;
                continue;
            }
            // A CR LF inside the cell is stored as a single LF and each quote is doubled: with a
            // double-quote TextApostrophe, a cell a"b with a separator in it is written with its
            // quote doubled inside outer quotes.
            cell.replace(CRLF, QStringLiteral("\n"));
            cell.replace(quote, quote + quote);
            out += quote + cell + quote;
        }
    }
    SelRangeText = out;
    // Only copy mode writes to the clipboard; both text modes leave the result in SelRangeText.
    if (Mode == rmCopy)
        Clipboard()->SetAsText(out);
}

QString TrStringGridEd::CopySelRange()
{
    DoSelRangeProc(SelectedRange(), rmCopy, QLatin1Char('\t'));
    return SelRangeText;
}

void TrStringGridEd::ClearSelRange()
{
    DoSelRangeProc(SelectedRange(), rmClear, QLatin1Char('\t'));
    // DoSelRangeProc has already called CheckLastRow; the range clear follows it with
    // CheckLastRows.
    CheckLastRows();
}

void TrStringGridEd::CopyEntireTable(bool IncludingFixedRows, bool IncludingFixedColumns, QString& Text, QChar Separator)
{
    // The range always runs to the last column and row; fixed cells are left out unless asked for.
    const TGridRect r{IncludingFixedColumns ? 0 : FixedCols(), IncludingFixedRows ? 0 : FixedRows(), ColCount() - 1, RowCount() - 1};
    DoSelRangeProc(r, rmCopy, Separator);
    Text = SelRangeText;
}

void TrStringGridEd::PasteSelRangeInt(int StartCol, int StartRow, QChar Separator, const QString& PasteData, bool SelectRange,
                                      bool SkipAllChecks, bool CanExpandGrid)
{
    QString text = PasteData;
    // Empty PasteData means the clipboard is read; a clipboard exception ends the paste quietly.
    if (text.isEmpty()) {
        try {
            text = Clipboard()->AsText();
        } catch (...) {
            return;
        }
    }
    // Spreadsheets end their copied rows with a line break; taken as one more
    // (empty) line it would empty the first cell of the row below.
    if (text.endsWith(CRLF))
        text.chop(2);
    // Only one trailing CR LF is removed, so a text that was just a line break pastes nothing.
    if (text.isEmpty())
        return;
    // Unless the checks are skipped, pasting needs goEditing and is refused in row-select mode.
    if (!SkipAllChecks && !((Options() & goEditing) && !(Options() & goRowSelect)))
        return;
    // A false result from the before event cancels the paste, and then the after event is not
    // raised either.
    if (!DoGeneralEvent(gePasteDataBefore))
        return;
    const TWaitCursorScope hourGlass;
    // The pasted rectangle starts as the start cell and is widened by PasteLine for every cell a
    // field lands on.
    TGridRect pasted{StartCol, StartRow, StartCol, StartRow};
    // Rows split only at CR LF; a lone LF stays inside the line and so inside a field, and line n
    // goes to row StartRow + n.
    const QStringList lines = text.split(CRLF);
    for (int n = 0; n < lines.size(); ++n)
        PasteLine(SplitPastedLine(lines[n], Separator), StartCol, StartRow + n, SkipAllChecks, CanExpandGrid, pasted);
    CheckLastRow();
    // SetSelectedRange clamps the rectangle to the data area, so a paste that reached fixed cells
    // selects only its data part.
    if (SelectRange)
        SetSelectedRange(pasted);
    Invalidate();
    DoGeneralEvent(gePasteDataAfter);
}

// A pasted line's fields; a field may be quoted with TextApostrophe (doubled
// inside), its line breaks then kept.
QStringList TrStringGridEd::SplitPastedLine(const QString& line, QChar Separator) const
{
    QStringList fields;
    int i = 0;
    // The do-while yields at least one field: an empty line gives one empty field, and "a"
    // followed by a tab gives "a" and an empty field.
    do {
        QString f;
        if (i < line.size() && line[i] == TextApostrophe) {
            ++i;
            // An unclosed quote takes the rest of the line; text after a closing quote is appended
            // to the same field up to the separator.
            while (i < line.size()) {
                if (line[i] == TextApostrophe) {
                    if (i + 1 < line.size() && line[i + 1] == TextApostrophe) {
                        f += TextApostrophe;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
            // The LF that the copy stored for a line break inside the cell is turned back into CR
            // LF.
            f.replace(QStringLiteral("\n"), CRLF);
        }
        while (i < line.size() && line[i] != Separator)
            f += line[i++];
        fields << f;
        if (i < line.size())
            ++i;  // the separator
        else
            break;
    } while (true);
    return fields;
}

// One line's fields into a row from StartCol on (hidden columns skipped
// unless they take pasted data too); Pasted grows to the cells written.
void TrStringGridEd::PasteLine(const QStringList& fields, int StartCol, int row, bool SkipAllChecks, bool CanExpandGrid,
                               TGridRect& Pasted)
{
    const bool withHidden = HasOptionEx(dgCopyPasteHiddenColumns);
    int col = StartCol;
    for (const QString& field : fields) {
        // A skipped hidden column takes no field; the field goes to the next column that is
        // visible.
        while (!withHidden && col < ColCount() && ColumnOf(col) && !ColumnOf(col)->Visible())
            ++col;
        // Without expansion, fields past the last column and lines past the last row are dropped
        // by the bounds check below.
        if (CanExpandGrid) {
            if (col >= ColCount())
                SetColCount(col + 1);
            if (row >= RowCount())
                SetRowCount(row + 1);
        }
        if (col < ColCount() && row < RowCount()) {
            const QString value = GetDataType(col, row) == sgdText ? field : CleanTextForType(col, row, field);
            // Skipping the checks writes the cell directly; otherwise only editable cells are
            // written, and only data cells get DoFinishEditing.
            if (SkipAllChecks) {
                SetCells(col, row, value);
            } else if (CanEditCell(col, row)) {
                SetEditText(col, row, value);
                if (GetCoordPosition(col, row) == cpDataCell)
                    DoFinishEditing(col, row, true);
            }
            // The rectangle grows for each cell inside the grid, even when CanEditCell refused the
            // write.
            Pasted.Right = std::max(Pasted.Right, col);
            Pasted.Bottom = std::max(Pasted.Bottom, row);
        }
        ++col;
    }
}

void TrStringGridEd::PasteSelRange(bool CanExpandGrid, const QString& PasteData)
{
    // The paste starts at the current cell and selects what it filled.
    PasteSelRangeInt(Col(), Row(), QLatin1Char('\t'), PasteData, true, false, CanExpandGrid);
}

void TrStringGridEd::PasteEntireTable(bool CanExpandGrid, const QString& PasteData)
{
    // The whole-table paste starts at cell 0,0, so fixed cells are filled too, and it selects
    // nothing.
    PasteSelRangeInt(0, 0, QLatin1Char('\t'), PasteData, false, false, CanExpandGrid);
}

// ---- table files ---------------------------------------------------------------------------------

void TrStringGridEd::SaveToFile(const QString& FileName, const QString& Encoding, QChar Separator)
{
    QString text;
    // Fixed rows and columns are saved, so a load at 0,0 puts the titles back in place.
    CopyEntireTable(true, true, text, Separator);
    // Rows end in CR LF; a line break inside a (quoted) cell stays a single
    // line feed, so loading finds the same rows again.
    WriteTextFile(FileName, text.isEmpty() ? QString() : text + CRLF, Encoding);
}

void TrStringGridEd::LoadFromFile(const QString& FileName, bool SkipAllChecks, QChar Separator, const QString& Encoding)
{
    const QString text = TableLinesToPasteText(ReadTextFile(FileName, Encoding), TextApostrophe);
    // Rows are counted from the converted text: a file with fewer lines than FixedRows, or an
    // empty one, leaves the grid unchanged.
    const int lines = text.isEmpty() ? 0 : int(text.count(CRLF)) + 1;
    if (lines < FixedRows() || text.isEmpty())
        return;
    // Loading may always grow the grid; SkipAllChecks decides whether cells go through the editing
    // checks.
    PasteSelRangeInt(0, 0, Separator, text, false, SkipAllChecks, true);
}

void TrStringGridEd::ClearEntireTable(bool IncludingFixedCells)
{
    SelectFirstCell(FixedCols(), FixedRows());
    SelRangeText.clear();
    // Fixed cells are cleared only when asked; the objects attached to the cells are cleared
    // together with their text.
    const int c0 = IncludingFixedCells ? 0 : FixedCols(), r0 = IncludingFixedCells ? 0 : FixedRows();
    for (int r = r0; r < RowCount(); ++r)
        for (int c = c0; c < ColCount(); ++c) {
            SetCells(c, r, QString());
            SetObjects(c, r, nullptr);
        }
    CheckLastRows();
}

// ---- the INI view ----------------------------------------------------------------------------------

int TrStringGridEd::FindIniRow(const QString& Key) const
{
    // Every row is searched, fixed ones included, case-insensitively, and the first match wins; -1
    // means no match.
    for (int r = 0; r < RowCount(); ++r)
        if (Cells(IniKeyColumn, r).compare(Key, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

QString TrStringGridEd::GetIniValue(const QString& Key) const
{
    const int r = FindIniRow(Key);
    // A key found only in a fixed row, such as a title, counts as missing and gives an empty
    // value.
    return r >= FixedRows() ? Cells(IniValueColumn, r) : QString();
}

void TrStringGridEd::SetIniValue(const QString& Key, const QString& Value)
{
    const int r = FindIniRow(Key);
    // An unknown key is ignored; no row is added for it.
    if (r >= FixedRows())
        SetCells(IniValueColumn, r, Value);
}

bool TrStringGridEd::IsIniGroupRow(int ARow) const
{
    // A row is a group row when its key text equals a loaded group name, ignoring case, wherever
    // that row stands.
    return !FIniGroupRows.isEmpty() && ARow >= 0 && ARow < RowCount() &&
           FIniGroupRows.contains(Cells(IniKeyColumn, ARow), Qt::CaseInsensitive);
}

void TrStringGridEd::SaveToIniFile(const QString& FileName, const QString& Encoding, QString& Text)
{
    Text.clear();
    // Rows with an empty key are left out; every written line, the last included, ends in CR LF,
    // and with an empty FileName the text is only returned.
    for (int r = FixedRows(); r < RowCount(); ++r) {
        const QString key = Cells(IniKeyColumn, r);
        if (key.isEmpty())
            continue;
        Text += IsIniGroupRow(r) ? QLatin1Char('[') + key + QLatin1Char(']') : key + QLatin1Char('=') + Cells(IniValueColumn, r);
        Text += CRLF;
    }
    if (!FileName.isEmpty())
        WriteTextFile(FileName, Text, Encoding);
}

void TrStringGridEd::LoadFromIniFile(const QString& FileName, const QString& Content, const QString& Encoding)
{
    // Read first: a file that cannot be read leaves the grid as it was.
    const QStringList lines = SplitLines(FileName.isEmpty() ? Content : ReadTextFile(FileName, Encoding));
    // Group names are reset on each load, so groups from an earlier file no longer mark rows.
    FIniGroupRows.clear();
    // The grid only grows here; rows after the last line keep their old cells.
    if (RowCount() < FixedRows() + lines.size())
        SetRowCount(FixedRows() + int(lines.size()));
    for (int n = 0; n < lines.size(); ++n) {
        const int r = FixedRows() + n;
        const QString line = lines[n];
        // The trimmed line is used only to spot a group: " [Main] " gives the key "Main", while
        // key and value lines keep their spaces.
        const QString t = Trim(line);
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString key = t.mid(1, t.size() - 2);
            // the line fills the key only; like the rows after the last line,
            // the value cell keeps what it held
            SetCells(IniKeyColumn, r, key);
            FIniGroupRows << key;
            continue;
        }
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c", and a line without
        // '=' becomes a key with an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        SetCells(IniKeyColumn, r, eq < 0 ? line : line.left(eq));
        SetCells(IniValueColumn, r, eq < 0 ? QString() : line.mid(eq + 1));
    }
    Invalidate();
}

void TrStringGridEd::LoadValuesFromIniFile(const QString& FileName, const QString& Content, const QString& Encoding)
{
    TStringList source;
    source.Assign(SplitLines(FileName.isEmpty() ? Content : ReadTextFile(FileName, Encoding)));
    // Only rows whose key is present in the source get a new value; other rows keep theirs, and
    // source keys missing from the grid are ignored.
    for (int r = FixedRows(); r < RowCount(); ++r) {
        const QString key = Cells(IniKeyColumn, r);
        if (!key.isEmpty() && source.IndexOfName(key) >= 0)
            SetCells(IniValueColumn, r, source.Values(key));
    }
}
