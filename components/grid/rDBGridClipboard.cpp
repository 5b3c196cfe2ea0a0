// Copying grid contents to the clipboard as tab-separated text and pasting
// such text back into the current or new records.
//
// The table text: one line per record, each ended by CR LF; cells separated
// by TAB; a cell holding a line feed, a double quote or a TAB is enclosed in
// double quotes with inner quotes doubled and CR LF written as LF.

#include "components/grid/rDBGrid.h"

#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/rDBGridTexts.h"
#include "platform/database/Fields.h"
#include "platform/ui/Clipbrd.h"

namespace {

bool IsNumericField(const TField* F)
{
    return IsNumericFieldType(F->DataType());
}

}  // namespace

QString TrDBGrid::GetCellValue(TField* Fld, bool UseDisplayText)
{
    if (!Fld)
        return QString();
    QString group;
    if (FOptionsEx2.Groups.Active && GetGroupMasterCellContent(Fld, group))
        return group;
    if (IsGraphicField(Fld) || (UseDisplayText && !IsMemoField(Fld)))
        return Fld->DisplayText();
    return Fld->AsString();
}

QString TrDBGrid::QuoteClipboardCell(const QString& Text)
{
    if (!Text.contains(QLatin1Char('\n')) && !Text.contains(QLatin1Char('"')) && !Text.contains(QLatin1Char('\t')))
        return Text;
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString TrDBGrid::CopyCellData(bool CopyToClipboard)
{
    QString s;
    try {
        s = GetCellValue(SelectedField(), true);
        if (CopyToClipboard)
            Clipboard()->SetAsText(s);
    } catch (...) {
    }
    return s;
}

QString TrDBGrid::IntCopyData(bool ToClipboard, bool AllRec, bool AllFields, bool IncTitles, bool IncHidden,
                              const QStringList* FieldNames)
{
    // 1. The columns, in column order.
    std::vector<TColumn*> cols;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn* c = Columns()->Items(i);
        const bool listed = FieldNames && FieldNames->contains(c->FieldName(), Qt::CaseInsensitive);
        if ((AllFields && (IncHidden || c->Visible())) || listed)
            cols.push_back(c);
    }
    // 2. The title line.
    QString out;
    if (IncTitles) {
        QStringList cells;
        for (TColumn* c : cols)
            cells << QuoteClipboardCell(c->Title()->Caption());
        out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    // 3. The records.
    if (IsActive() && !DataSet()->IsEmpty()) {
        ScanAllRecords(5, 0, AllRec, false, [&](TDataSet*, int) {
            QString line;
            for (size_t i = 0; i < cols.size(); ++i) {
                if (i)
                    line += QLatin1Char('\t');
                line += QuoteClipboardCell(GetCellValue(cols[i]->Field(), true));
            }
            out += line + QStringLiteral("\r\n");
        });
    }
    // 4.
    if (ToClipboard)
        Clipboard()->SetAsText(out);
    return out;
}

void TrDBGrid::CopyFieldsData(const QStringList& FieldNames, bool IncludeTitles)
{
    IntCopyData(true, true, false, IncludeTitles, true, &FieldNames);
}

void TrDBGrid::CopyActiveFieldData(bool IncludeTitles)
{
    QStringList names;
    if (TField* f = SelectedField())
        names << f->FieldName();
    IntCopyData(true, true, false, IncludeTitles, true, &names);
}

void TrDBGrid::CopyActiveRecordData(bool IncludeTitles, bool IncludeHidden)
{
    IntCopyData(true, false, true, IncludeTitles, IncludeHidden, nullptr);
}

void TrDBGrid::CopyAllData(bool IncludeTitles, bool IncludeHidden)
{
    IntCopyData(true, true, true, IncludeTitles, IncludeHidden, nullptr);
}

// ---- paste -------------------------------------------------------------------------

namespace {

// Where the quote opening a cell at From - 1 closes within the text (-1 when
// it does not): a doubled quote is a quote inside the cell, a single one
// closes it.
int ClosingQuote(const QString& Text, int From)
{
    for (int j = From; j < Text.size(); ++j) {
        if (Text[j] != QLatin1Char('"'))
            continue;
        if (j + 1 < Text.size() && Text[j + 1] == QLatin1Char('"'))
            ++j;
        else
            return j;
    }
    return -1;
}

}  // namespace

// Splits a line at TABs outside quoted cells (a cell the copy quoted may hold
// TABs). A quote that opens a cell but is not closed before the line's end is
// an ordinary character: a title typed with an opening quotation mark only
// stays in its own cell, and the rest of the line goes on splitting at TABs.
QStringList TrDBGrid::SplitClipboardLine(const QString& Line)
{
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < Line.size(); ++i) {
        const QChar ch = Line[i];
        if (ch == QLatin1Char('"')) {
            if (cur.isEmpty() && !quoted) {
                quoted = ClosingQuote(Line, i + 1) >= 0;
            } else if (quoted && i + 1 < Line.size() && Line[i + 1] == QLatin1Char('"')) {
                cur += ch;
                ++i;
                cur += QLatin1Char('"');
                continue;
            } else if (quoted) {
                quoted = false;
            }
            cur += ch;
        } else if (ch == QLatin1Char('\t') && !quoted) {
            cells << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    cells << cur;
    return cells;
}

QString TrDBGrid::UnquoteClipboardCell(const QString& Cell)
{
    QString t = Cell;
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) {
        t = t.mid(1, t.size() - 2);
        t.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return t;
}


void TrDBGrid::IntPasteData(int FromCol, bool AddAsNewRecs)
{
    // 1-2.
    QString t;
    try {
        t = Clipboard()->AsText();
    } catch (...) {
        return;
    }
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    if (!IsActive() || FromCol < 0 || FromCol >= Columns()->Count() || t.isEmpty())
        return;
    TDataSet* ds = DataSet();
    // 3.
    // Every CR LF ends a line: the copy writes a cell's own line breaks as LF.
    const QStringList lines = t.split(QStringLiteral("\r\n"));
    const bool multi = lines.size() > 1;
    // 4. Each line into a record.
    for (int li = 0; li < lines.size(); ++li) {
        if (AddAsNewRecs)
            ds->Append();
        else
            ds->Edit();
        if (ds->State() != dsEdit && ds->State() != dsInsert)
            return;
        const QStringList cells = SplitClipboardLine(lines[li]);
        int col = FromCol;
        for (const QString& raw : cells) {
            while (col < Columns()->Count() && !Columns()->Items(col)->Visible())
                ++col;
            if (col >= Columns()->Count())
                break;
            TField* f = Columns()->Items(col)->Field();
            QString v = UnquoteClipboardCell(raw);
            if (f) {
                if (IsNumericField(f))
                    v = CleanNumericString(RemoveThousandSeparator(v));
                else if (IsDateTimeField(f))
                    v = CleanDateTimeString(v);
                try {
                    f->SetAsString(v);
                } catch (...) {
                }
            }
            ++col;
        }
        if (!multi)
            return;  // a single line stays in edit state for the user
        try {
            ds->Post();
        } catch (const std::exception& E) {
            const QString err = QString::fromUtf8(E.what());
            const bool goOn = OnPasteErrorQuery
                                  ? OnPasteErrorQuery(err)
                                  : DlgQ2(libtxt::CannotSaveRecord + QLatin1Char('\r') + libtxt::ContinueQuestion,
                                          libtxt::ErrorDescription + QLatin1Char('\r') + err) == mrYes;
            if (!goOn)
                return;
            ds->Cancel();
        }
        // Over existing records the paste stops at the last one: surplus
        // lines would otherwise be written over it again and again.
        if (!AddAsNewRecs && li + 1 < lines.size()) {
            ds->Next();
            if (ds->Eof())
                return;
        }
    }
}

bool TrDBGrid::FillCellData(bool FillUp, const QString& SpecificFieldNames)
{
    TDataSet* ds = DataSet();
    if (!IsActive() || !ds->CanModify())
        return false;
    const int colIdx = SelectedIndex();
    ds->CheckBrowseMode();
    std::vector<TField*> fields;
    if (!SpecificFieldNames.isEmpty()) {
        for (const QString& n : SpecificFieldNames.split(QLatin1Char(',')))
            if (TField* f = ds->FindField(n.trimmed()); f && int(fields.size()) < Columns()->Count())
                fields.push_back(f);
    } else if (TField* f = SelectedField()) {
        fields.push_back(f);
    }
    std::vector<QVariant> values;
    for (TField* f : fields)
        values.push_back(f->AsVariant());
    if (FillUp)
        ds->Prior();
    else
        ds->Next();
    if (!ds->Bof() && !ds->Eof())
        ds->Edit();
    else if (FillUp)
        ds->Insert();
    else
        ds->Append();
    SetSelectedIndex(colIdx);
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        return false;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->SetAsVariant(values[i]);
    return true;
}
