// Editing the string grid: when a cell may be edited, writing and finishing
// an edit (numbers and dates re-formatted, the change log), typed cell
// access, check boxes and button cells, validation, and the grid's keys and
// mouse.
#include "components/stringgrid/rStringGridEd.h"

#include "components/base/rtool.h"
#include "platform/os/Sound.h"
#include "platform/rtl/StrUtils.h"
#include "components/stringgrid/rStringGridEdInplaceEdit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "resources/StringGridTexts.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

bool IsNavigationKey(Word Key)
{
    // These are the paging, Home/End and arrow keys. KeyDown uses them to grow or reset a selected
    // range after the base grid has moved.
    return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_UP ||
           Key == VK_RIGHT || Key == VK_DOWN;
}

}  // namespace

// ---- edit permission -----------------------------------------------------------------------

bool TrStringGridEd::CanEditShow() const
{
    // The checks below call non-const members.
    auto* self = const_cast<TrStringGridEd*>(this);
    bool r = TStringGrid::CanEditShow();
    // The first request after loading that the grid's options allow is
    // granted once, so that the editor gets made and prepared (its owner told
    // "EditorCreated") whatever the current cell allows; every later request
    // is checked. A grid with editing off or whole-row selection gets none.
    if (r && FEditorFirstRequest) {
        FEditorFirstRequest = false;
        return true;
    }
    // A column that exists refuses editing when it is read-only, has a check box or button style,
    // or the row is an INI group row.
    TrStringGridEdColumn* c = self->ColumnOf(Col());
    if (r && c) {
        const TrStringGridEdEditStyle s = self->GetEditStyleEx(Col(), Row());
        r = !c->ReadOnly && s != sgbCheckbox && s != sgbButton && !IsIniGroupRow(Row());
    }
    // The owner is asked only while the answer is still yes.
    if (r && OnCanEdit)
        OnCanEdit(self, Col(), r, Row());
    // an editor already shown on a cell that may no longer be edited goes
    if (!r && EditorMode())
        self->HideEditor();
    return r;
}

bool TrStringGridEd::CanEditModify()
{
    // The text may change only if every check passes in turn: the base grid, column read-only, the
    // pick-only and button styles (skipped under FSkipStyleCheck), INI group rows, and last
    // OnCanEdit.
    bool r = TStringGrid::CanEditModify();
    TrStringGridEdColumn* c = ColumnOf(Col());
    if (r && c && c->ReadOnly)
        r = false;
    if (r && !FSkipStyleCheck) {
        const TrStringGridEdEditStyle s = GetEditStyleEx(Col(), Row());
        r = s != sgbEllipsisOnly && s != sgbDropDownList && s != sgbDropDownColor && s != sgbDropDownCheckListOnly && s != sgbButton;
    }
    if (r && IsIniGroupRow(Row()))
        r = false;
    if (r && OnCanEdit)
        OnCanEdit(this, Col(), r, Row());
    return r;
}

bool TrStringGridEd::CanEditModifyEx(bool SkipStyleCheck)
{
    // FSkipStyleCheck holds only for this one call. F4, Delete on a column with
    // DropDownListCanDelete, and clicks skip the style check. The result also needs goEditing and
    // no goRowSelect.
    FSkipStyleCheck = SkipStyleCheck;
    const bool r = CanEditModify();
    FSkipStyleCheck = false;
    return r && (Options() & goEditing) && !(Options() & goRowSelect);
}

bool TrStringGridEd::CanEditCell(int ACol, int ARow)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    // This is a looser test for any cell. A missing column, a read-only column or a check box
    // style refuses; buttons and group rows are not checked.
    if (!c || c->ReadOnly || GetEditStyleEx(ACol, ARow) == sgbCheckbox)
        return false;
    bool r = true;
    if (OnCanEdit)
        OnCanEdit(this, ACol, r, ARow);
    return r;
}

TInplaceEdit* TrStringGridEd::CreateEditor()
{
    auto* ed = new TrStringGridEdInplaceEdit(this);
    // The owner is told about the new editor together with the current cell.
    if (OnEditorEvent)
        OnEditorEvent(ed, Col(), sgtxt::EditorCreated, Row());
    return ed;
}

// ---- writing and finishing -------------------------------------------------------------------

QString TrStringGridEd::GetEditText(int ACol, int ARow)
{
    // The text is saved as the editor opens, so that Escape in EditorKeyPress can put it back.
    FOldEditText = Cells(ACol, ARow);
    return TStringGrid::GetEditText(ACol, ARow);
}

void TrStringGridEd::SetEditText(int ACol, int ARow, const QString& Value)
{
    // The comparison is made before the write, because afterwards the texts are equal.
    const bool changed = Cells(ACol, ARow) != Value;
    TStringGrid::SetEditText(ACol, ARow, Value);
    // The cell written last is recorded; CellReadyToDraw checks that row's auto height.
    FEditCell = {ACol, ARow};
    TrStringGridEdColumn* c = ColumnOf(ACol);
    // A lone minus sign is the start of a negative number, not a mistake.
    if (Value != QLatin1String("-") && c && c->InvalidDataAction == sgaBeep && IsValidData(ACol, ARow) == sdsInvalid)
        MessageBeep(0);  // the default system sound
    // Only changes to the current cell count. DoFinishEditing does nothing unforced while the
    // count is zero.
    if (ACol == Col() && ARow == Row() && changed)
        ++FTextChangeCount;
    CheckLastRow();
}

void TrStringGridEd::DoFinishEditing(int ACol, int ARow, bool Force)
{
    // Without Force, nothing happens unless the current cell changed since the last finish.
    if (!Force && FTextChangeCount <= 0)
        return;
    try {
        const TrStringGridEdDataType t = GetDataType(ACol, ARow);
        const TrStringGridEdDataState st = IsValidData(ACol, ARow);
        const bool readable = st == sdsOk || st == sdsOutOfLimit;
        // 1. numbers
        if (IsNumberType(t) && readable) {
            const QString f = GetNumFormat(ACol, ARow);
            const double v = GetNumCells(ACol, ARow);
            // Out-of-limit values are re-formatted as well. The write goes through SetEditText and
            // may raise the change count again; the count is reset below.
            SetEditText(ACol, ARow, f.isEmpty() ? FloatToStr(v) : FormatFloat(f, v));
        }
        // 2. dates and times
        if (IsDateType(t) && readable) {
            const QString f = GetNumFormat(ACol, ARow);
            // Unreadable text falls back to today. A date drops its time part and a time drops its
            // date part, so a date read as 45000.75 becomes 45000.
            TDateTime v = FormattedStrToDateTimeDef(Cells(ACol, ARow), f, Date(), t == sgdDate);
            if (t == sgdDate)
                v = std::floor(v);
            else if (t == sgdTime)
                v = v - std::floor(v);
            SetEditText(ACol, ARow, DateTimeToFormattedStr(v, f, t == sgdTime));
        }
        // 3. the change log
        if (!UpdateLocked() || FUseChangeLog)
            AddToChangeLog(ACol, ARow);
    } catch (...) {
        // 4. a value that cannot be re-formatted stays as typed
    }
    // The count is reset even when re-formatting threw, so the next unforced finish needs a new
    // change.
    FTextChangeCount = 0;
    // The owner is not told while updates are locked.
    if (!UpdateLocked() && OnFinishCellEditing)
        OnFinishCellEditing(this, ACol, ARow);
}

void TrStringGridEd::SyncChangeLogSets() const
{
    // The lookup sets are rebuilt only when a list's size differs from the size seen at the last
    // sync. This works from const methods too.
    if (ChangedRows.size() != FChangedRowsSynced) {
        FChangedRowsSet = QSet<QString>(ChangedRows.begin(), ChangedRows.end());
        FChangedRowsSynced = ChangedRows.size();
    }
    if (ChangedCells.size() != FChangedCellsSynced) {
        FChangedCellsSet = QSet<QString>(ChangedCells.begin(), ChangedCells.end());
        FChangedCellsSynced = ChangedCells.size();
    }
}

void TrStringGridEd::AddToChangeLog(int ACol, int ARow)
{
    // The row and the "col;row" key are each added once. The synced sizes follow each append, so
    // the next sync does not rebuild. For example, column 3, row 7 adds "7" and "3;7".
    SyncChangeLogSets();
    const QString row = QString::number(ARow);
    if (!FChangedRowsSet.contains(row)) {
        ChangedRows << row;
        FChangedRowsSet.insert(row);
        FChangedRowsSynced = ChangedRows.size();
    }
    const QString cell = GetChangedCellStr(ACol, ARow);
    if (!FChangedCellsSet.contains(cell)) {
        ChangedCells << cell;
        FChangedCellsSet.insert(cell);
        FChangedCellsSynced = ChangedCells.size();
    }
}

QString TrStringGridEd::GetChangedCellStr(int ACol, int ARow) { return QString::number(ACol) + QLatin1Char(';') + QString::number(ARow); }

bool TrStringGridEd::IsCellChanged(int ACol, int ARow) const
{
    // An empty log answers without building any sets.
    if (ChangedCells.isEmpty())
        return false;
    SyncChangeLogSets();
    return FChangedCellsSet.contains(GetChangedCellStr(ACol, ARow));
}

void TrStringGridEd::HideEditorAccepting()
{
    if (TrStringGridEdInplaceEdit* ed = InplaceEditorEd()) {
        // The rich and custom editors are closed accepting their content (true), before the
        // in-place text is read.
        ed->HideRichEditor(true);
        ed->HideCustomEditor(true);
    }
}

void TrStringGridEd::FinishEditing()
{
    // The order matters: the inner editors close, UpdateText moves the editor's text into the
    // cell, the editor hides, and then the cell is re-formatted and logged.
    HideEditorAccepting();
    UpdateText();
    HideEditor();
    DoFinishEditing(Col(), Row(), false);
}

void TrStringGridEd::EditorKeyPress(QChar& Key)
{
    // The key is nulled when the cell may not be edited.
    if (!CanEditShow()) {
        Key = QChar();
        return;
    }
    // Escape restores the text saved by GetEditText, reopening the editor under
    // goAlwaysShowEditor. Enter commits as FinishEditing does, reopens the editor and, with
    // dgNextRowAfterReturn, moves down one row unless on the last. The owner sees the key
    // afterwards.
    if (Key == QChar(27)) {
        HideEditorAccepting();
        HideEditor();
        SetEditText(Col(), Row(), FOldEditText);
        if (Options() & goAlwaysShowEditor)
            ShowEditor();
    } else if (Key == QLatin1Char('\r') && EditorMode()) {
        UpdateText();
        HideEditor();
        DoFinishEditing(Col(), Row(), false);
        ShowEditor();
        if (HasOptionEx(dgNextRowAfterReturn) && Row() < RowCount() - 1)
            SetRow(Row() + 1);
    }
    if (OnEditorKeyPress)
        OnEditorKeyPress(this, Key);
}

void TrStringGridEd::EditorKeyDown(Word& Key, TShiftState Shift)
{
    // Escape and Return without Alt or Ctrl go through EditorKeyPress and are consumed, so the
    // base grid does not act on them as well.
    if ((Key == VK_ESCAPE || Key == VK_RETURN) && !(Shift & (ssAlt | ssCtrl))) {
        QChar k = Key == VK_ESCAPE ? QChar(27) : QChar(QLatin1Char('\r'));
        EditorKeyPress(k);
        Key = 0;
        return;
    }
    TStringGrid::EditorKeyDown(Key, Shift);
}

bool TrStringGridEd::SelectCell(int ACol, int ARow)
{
    // The old cell is finished before the base grid decides on the move. Afterwards the editor
    // takes the new column's font and edit style.
    HideEditorAccepting();
    UpdateText();
    HideEditor();
    DoFinishEditing(Col(), Row(), false);
    const bool r = TStringGrid::SelectCell(ACol, ARow);
    if (TrStringGridEdInplaceEdit* ed = InplaceEditorEd()) {
        if (TrStringGridEdColumn* c = ColumnOf(ACol))
            ed->SetFont(*c->Font());
        ed->SetEditStyleEx(GetEditStyleEx(ACol, ARow));
    }
    return r;
}

void TrStringGridEd::CellMoved(int OldCol, int OldRow)
{
    TStringGrid::CellMoved(OldCol, OldRow);
    // The editor left with the old cell; with goAlwaysShowEditor it comes
    // back on the new one.
    if ((Options() & goAlwaysShowEditor) && (Options() & goEditing))
        ShowEditor();
}

void TrStringGridEd::DoEnter()
{
    TStringGrid::DoEnter();
    // Changes made before focus came back do not count toward the next finish.
    FTextChangeCount = 0;
}

void TrStringGridEd::DoExit()
{
    TStringGrid::DoExit();
    TrStringGridEdInplaceEdit* ed = InplaceEditorEd();
    // Focus going to the grid's own editors is no exit.
    if (ed && (ed->Focused() || ed->InnerEditorFocused()))
        return;
    UpdateText();
    HideEditor();
    DoFinishEditing(Col(), Row(), false);
}

// ---- typed access ---------------------------------------------------------------------------

void TrStringGridEd::SetStringCells(int ACol, int ARow, const QString& Value)
{
    // Equal text is skipped. Other writes are always finished, forced, so they are re-formatted
    // and logged even for a cell that is not current.
    if (Cells(ACol, ARow) == Value)
        return;
    SetEditText(ACol, ARow, Value);
    DoFinishEditing(ACol, ARow, true);
}

double TrStringGridEd::GetNumCells(int ACol, int ARow)
{
    QString s = Cells(ACol, ARow);
    // Empty text reads as 0. Text that does not read makes the offending cell current and the
    // exception is thrown again.
    if (s.isEmpty())
        s = QStringLiteral("0");
    try {
        return StrToFloat(CleanNumericString(RemoveThousandSeparator(s)));
    } catch (...) {
        SetCol(ACol);
        SetRow(ARow);
        throw;
    }
}

void TrStringGridEd::SetNumCells(int ACol, int ARow, double Value)
{
    const QString f = GetNumFormat(ACol, ARow);
    SetStringCells(ACol, ARow, f.isEmpty() ? FloatToStr(Value) : FormatFloat(f, Value));
}

int TrStringGridEd::GetIntCells(int ACol, int ARow)
{
    QString s = Cells(ACol, ARow);
    if (s.isEmpty())
        s = QStringLiteral("0");
    try {
        // Unlike ReadCellValue, this reads the text without removing separators.
        return StrToInt(s);
    } catch (...) {
        SetCol(ACol);
        SetRow(ARow);
        throw;
    }
}

// The integer is written through the column's number format.
void TrStringGridEd::SetIntCells(int ACol, int ARow, int Value) { SetNumCells(ACol, ARow, Value); }

bool TrStringGridEd::GetBoolCells(int ACol, int ARow) { return CheckboxIsChecked(ACol, ARow); }

void TrStringGridEd::SetBoolCells(int ACol, int ARow, bool Value)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    // The value is written without a finish or a log entry; with no column, nothing is written.
    if (c)
        SetEditText(ACol, ARow, Value ? c->CheckBoxTrueValue : c->CheckBoxFalseValue);
}

TDateTime TrStringGridEd::GetDateTimeCells(int ACol, int ARow)
{
    const TrStringGridEdDataType t = GetDataType(ACol, ARow);
    // Unreadable text gives today. A date drops its time part.
    TDateTime v = FormattedStrToDateTimeDef(Cells(ACol, ARow), GetNumFormat(ACol, ARow), Date(), t == sgdDate);
    return t == sgdDate ? std::floor(v) : v;
}

void TrStringGridEd::SetDateTimeCells(int ACol, int ARow, TDateTime Value)
{
    // The value is written without a finish or a log entry.
    SetEditText(ACol, ARow, DateTimeToFormattedStr(Value, GetNumFormat(ACol, ARow), GetDataType(ACol, ARow) == sgdTime));
}

// ---- check boxes and buttons -------------------------------------------------------------------

bool TrStringGridEd::CheckboxIsChecked(int ACol, int ARow)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    // Only the true value, in any letter case, counts as checked; any other text is unchecked.
    return c && Cells(ACol, ARow).compare(c->CheckBoxTrueValue, Qt::CaseInsensitive) == 0;
}

void TrStringGridEd::ChangeCheckbox()
{
    // The full style check applies. The toggle is then finished and logged like a typed edit.
    if (!CanEditModifyEx(false))
        return;
    TrStringGridEdColumn* c = ColumnOf(Col());
    SetEditText(Col(), Row(), CheckboxIsChecked(Col(), Row()) ? c->CheckBoxFalseValue : c->CheckBoxTrueValue);
    HideEditor();
    DoFinishEditing(Col(), Row(), false);
}

TAlignment TrStringGridEd::GetCheckboxAlignment(int ACol, int)
{
    TrStringGridEdColumn* c = ColumnOf(ACol);
    // With no column, the box is centred.
    return c ? c->CheckboxAlignment() : taCenter;
}

void TrStringGridEd::EllipsisClick()
{
    if (OnEllipsisClicked)
        OnEllipsisClicked(this, Col(), Row());
}

void TrStringGridEd::ButtonClick()
{
    // The grid must be enabled and the owner must permit editing before the ellipsis handler runs.
    bool can = Enabled();
    if (can && OnCanEdit)
        OnCanEdit(this, Col(), can, Row());
    if (can)
        EllipsisClick();
}

void TrStringGridEd::DoEllipsisClick()
{
    // After the click has finished: the handler may open a window.
    FEllipsisTimer->SetEnabled(false);
    // Turning the timer off and on again restarts its interval.
    FEllipsisTimer->SetEnabled(true);
}

// ---- validation ---------------------------------------------------------------------------------

namespace {

// Reading dates is slow and every painted date cell is validated: answers
// are kept per type, format and text.
struct TDateReading {
    bool Ok = false;
    double Value = 0;
};

TDateReading* CachedDateReading(TrStringGridEdDataType T, const QString& Format, const QString& Text, QString& Key)
{
    thread_local QHash<QString, TDateReading> cache;
    if (Key.isEmpty()) {
        Key = QString::number(int(T)) + QChar(0x1F) + Format + QChar(0x1F) + Text;
        auto it = cache.find(Key);
        return it == cache.end() ? nullptr : &it.value();
    }
    if (cache.size() > 20000)
        cache.clear();
    return &cache[Key];
}

}  // namespace

bool TrStringGridEd::ReadCellValue(int ACol, int ARow, const QString& Text, TrStringGridEdDataType T, double& Value)
{
    if (IsDateType(T)) {
        // Times are read without the cell's format.
        const QString format = T == sgdTime ? QString() : GetNumFormat(ACol, ARow);
        QString key;
        if (const TDateReading* known = CachedDateReading(T, format, Text, key)) {
            Value = known->Value;
            return known->Ok;
        }
        TDateReading r;
        if (T == sgdTime) {
            TDateTime v = 0;
            r.Ok = TryStrToTime(Text, v);
            r.Value = v;
        } else {
            const TDateTime v = FormattedStrToDateTimeDef(Text, format, 0, T == sgdDate);
            r.Value = T == sgdDate ? std::floor(v) : v;
            // A date that reads as 0 counts as unreadable, since 0 is also the default for a
            // failed reading.
            r.Ok = r.Value != 0;
        }
        *CachedDateReading(T, format, Text, key) = r;
        Value = r.Value;
        return r.Ok;
    }
    // Numbers and data bars read as floats, integers and status bars as whole numbers, both after
    // separators and blanks are removed. Other types count as readable without a value.
    switch (T) {
    case sgdNumber:
    case sgdDataBar:
        return TryStrToFloat(CleanNumericString(RemoveThousandSeparator(Text)), Value);
    case sgdInteger:
    case sgdStatusBar: {
        // the cell's whole numbers are those its typed reading gives (GetIntCells)
        int i = 0;
        if (!TryStrToInt(CleanNumericString(RemoveThousandSeparator(Text)), i))
            return false;
        Value = double(i);
        return true;
    }
    default:
        break;
    }
    return true;
}

TrStringGridEdDataState TrStringGridEd::IsValidData(int ACol, int ARow)
{
    // 1.
    const QString text = Cells(ACol, ARow);
    // Empty text is sdsEmpty for every cell, and any cell outside the data area is sdsOk.
    if (text.isEmpty())
        return sdsEmpty;
    if (GetCoordPosition(ACol, ARow) != cpDataCell)
        return sdsOk;
    // 2.
    const TrStringGridEdDataType t = GetDataType(ACol, ARow);
    if (t == sgdText)
        return sdsOk;
    double v = 0;
    try {
        // A failed reading or an exception gives sdsInvalid.
        if (!ReadCellValue(ACol, ARow, text, t, v))
            return sdsInvalid;
    } catch (...) {
        return sdsInvalid;
    }
    // 3.
    TrStringGridEdColumn* c = ColumnOf(ACol);
    // Limits apply only when MinValue or MaxValue is non-zero, and both ends are inclusive. 0..0
    // means no limit, and 1..10 makes 11 out of limit.
    if (c->MinValue != 0 || c->MaxValue != 0) {
        if (v < c->MinValue || v > c->MaxValue)
            return sdsOutOfLimit;
    }
    return sdsOk;
}

bool TrStringGridEd::ValidateAllData(bool SelectInvalidCell)
{
    // Invalid and out-of-limit cells fail, empty ones do not. The break leaves only the column
    // loop, so every row is checked, and with SelectInvalidCell the focus ends on the first bad
    // cell of the last row that has one.
    bool ok = true;
    for (int r = FixedRows(); r < RowCount(); ++r)
        for (int c = FixedCols(); c < ColCount(); ++c) {
            const TrStringGridEdDataState st = IsValidData(c, r);
            if (st == sdsInvalid || st == sdsOutOfLimit) {
                ok = false;
                if (SelectInvalidCell)
                    FocusCell(c, r, true);
                break;
            }
        }
    return ok;
}

// ---- keys -----------------------------------------------------------------------------------------

QString TrStringGridEd::CleanTextForType(int ACol, int ARow, const QString& Text)
{
    // Pasted text is cleaned for the cell's data type: numeric, date and time, or else a trailing
    // line end is removed.
    const TrStringGridEdDataType t = GetDataType(ACol, ARow);
    if (IsNumberType(t))
        return CleanNumericString(Text);
    if (IsDateType(t))
        return CleanDateTimeString(Text);
    return CleanLastEOL(Text);
}

void TrStringGridEd::DoCopy()
{
    // The current cell's text is copied first; with dgSelectRange, CopySelRange runs as well.
    Clipboard()->SetAsText(Cells(Col(), Row()));
    if (HasOptionEx(dgSelectRange))
        CopySelRange();
}

void TrStringGridEd::DoPaste()
{
    // The full style check applies. In range mode the paste goes to PasteSelRange; otherwise the
    // cleaned text is written and its finish is forced.
    if (!CanEditModifyEx(false))
        return;
    if (HasOptionEx(dgSelectRange)) {
        PasteSelRange(FAutoAddNewRow, QString());
        return;
    }
    const QString text = CleanTextForType(Col(), Row(), Clipboard()->AsText());
    SetEditText(Col(), Row(), text);
    DoFinishEditing(Col(), Row(), true);
}

// What started the editor is known only while the key that opens it is
// handled: a rich cell's editor reads it as the in-place editor takes the
// focus, within that handling. An editor opened afterwards (by the mouse, by
// calling code, or by a click into an editor that code showed) was started
// by no key, even when the editor's own Enter or Escape ended an edit that a
// typed key started.
TrStringGridEd::TEditStartScope::~TEditStartScope()
{
    // The start key and the F2 flag are cleared when KeyDown or KeyPress returns.
    FGrid.FEditStartKey = QChar();
    FGrid.FEditStartF2 = false;
}

void TrStringGridEd::KeyDown(Word& Key, TShiftState Shift)
{
    const TrStringGridEdEditStyle style = GetEditStyleEx(Col(), Row());
    TrStringGridEdColumn* col = ColumnOf(Col());
    // Only Ctrl alone counts; Ctrl+Shift and the like do not.
    const bool ctrl = Shift == ssCtrl;
    const TEditStartScope start(*this);
    if (Key == VK_F2 && !(Shift & ssShift)) {
        FEditStartF2 = true;
    } else if ((ctrl && (Key == 'C' || Key == VK_INSERT)) || (ctrl && Key == 'X')) {
        // Ctrl+X copies and then becomes Delete, so the cut is cleared by the Delete handling
        // below.
        DoCopy();
        if (Key == 'X')
            Key = VK_DELETE, Shift = 0;
        else
            Key = 0;
    } else if ((ctrl && Key == 'V') || (Shift == ssShift && Key == VK_INSERT)) {
        DoPaste();
        Key = 0;
    }
    if (Key == VK_DELETE && !(Shift & ssShift)) {
        // Delete empties a selected range or the current cell, with a forced finish. A list column
        // with DropDownListCanDelete skips the style check so its cell can be emptied. The key is
        // consumed even when editing is refused.
        if (CanEditModifyEx(col && col->DropDownListCanDelete)) {
            if (HasOptionEx(dgSelectRange) && IsRangeSelected()) {
                ClearSelRange();
            } else {
                SetEditText(Col(), Row(), QString());
                DoFinishEditing(Col(), Row(), true);
            }
        }
        Key = 0;
        return;
    }
    // Space toggles a check box or presses a button; KeyPress swallows the matching character.
    if (Key == VK_SPACE && Shift == 0 && (style == sgbCheckbox || style == sgbButton)) {
        if (style == sgbCheckbox)
            ChangeCheckbox();
        else
            ButtonClick();
        Key = 0;
        return;
    }
    // F4 opens the editor on a button style, then either runs the ellipsis handler or drops the
    // list down.
    if (Key == VK_F4 && Shift == 0 && CanEditModifyEx(true) && IsButtonStyle(style)) {
        ShowEditor();
        if (IsEllipsisStyle(style))
            EllipsisClick();
        else if (TrStringGridEdInplaceEdit* ed = InplaceEditorEd())
            ed->DropDown();
        Key = 0;
        return;
    }
    if (HasOptionEx(dgSelectRange) && Key == VK_ESCAPE && IsRangeSelected()) {
        ResetSelRange();
        Key = 0;
        return;
    }
    // This is decided before the base grid may change Key. Shift grows the range to the new
    // current cell; a plain move resets a one-cell range.
    const bool nav = HasOptionEx(dgSelectRange) && IsNavigationKey(Key);
    TStringGrid::KeyDown(Key, Shift);
    if (nav) {
        if (Shift & ssShift)
            ExtendRangeTo(Col(), Row());
        else if (!IsRangeSelected())
            ResetSelRange();
    }
}

void TrStringGridEd::KeyPress(QChar& Key)
{
    const TrStringGridEdEditStyle style = GetEditStyleEx(Col(), Row());
    const TEditStartScope start(*this);
    // The space was already handled in KeyDown.
    if (Key == QLatin1Char(' ') && (style == sgbCheckbox || style == sgbButton)) {
        Key = QChar();
        return;
    }
    // The start key is recorded only when editing is on and the editor is not yet open.
    if ((Key.isPrint() || Key == QLatin1Char('\b')) && (Options() & goEditing) && !EditorMode()) {
        FEditStartKey = Key;
        FEditStartF2 = false;
    }
    TrStringGridEdInplaceEdit* ed = nullptr;
    // Backspace starts editing as a typed character does: the cell's text,
    // selected in the editor, goes.
    const bool backspace = Key == QLatin1Char('\b');
    // Keys that do not open the editor go to the base grid.
    if (!((Options() & goEditing) && !EditorMode() && (Key.isPrint() || backspace) && CanEditAcceptKey(Key))) {
        TStringGrid::KeyPress(Key);
        return;
    }
    // The key that opens the editor is typed into it, so the editor's own
    // keys (date shortcuts, list search) apply to it as well.
    ShowEditor();
    ed = InplaceEditorEd();
    if (EditorMode() && ed && style != sgbRichText && style != sgbCustomEditor) {
        QChar k = Key;
        ed->KeyPress(k);
        // The editor may consume the key (null). Otherwise its text becomes that one character, or
        // empty for backspace, with the caret after it: typing "7" on "123" leaves "7" with the
        // caret at 1.
        if (!k.isNull() && CanEditModify()) {
            ed->SetText(backspace ? QString() : QString(k));
            ed->Modified = true;
            ed->SetSelStart(backspace ? 0 : 1);
        }
    }
    Key = QChar();
}

// ---- mouse ------------------------------------------------------------------------------------------

void TrStringGridEd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const TGridCoord c = MouseCoord(X, Y);
    // The press point and cell feed the pressed-button look, the check box hit test and the button
    // click in MouseUp.
    FMouseDownPoint = {X, Y};
    FMouseDownCell = c;
    FMouseCell = c;
    FButtonDown = Button == mbLeft;
    // Pressing a cell other than the current one closes the inner editors, accepting their
    // content.
    if (c.X >= 0 && !(c.X == Col() && c.Y == Row()))
        HideEditorAccepting();
    const int pos = GetCoordPosition(c.X, c.Y);
    // Double click near a title's edge fits the column; elsewhere on the
    // title it is a title click like any other.
    if (Button == mbLeft && (Shift & ssDouble) && pos == cpFixedRow) {
        const TRect r = CellRect(c.X, c.Y);
        // Within 3 pixels of the right edge fits this column, and within 3 of the left edge fits
        // the column to its left. For a cell spanning 100 to 180, X 178 fits c.X, X 102 fits c.X -
        // 1, and X 140 fits nothing. FClickBlocked then holds until MouseUp.
        const int fitted = X >= r.Right - 3 ? c.X : X <= r.Left + 3 ? c.X - 1 : -1;
        if (fitted >= 0) {
            SetColumnAutoFit(fitted);
            FClickBlocked = true;
            return;
        }
    }
    // A right click on a data cell makes it current.
    if (Button == mbRight && pos == cpDataCell)
        MoveColRow(c.X, c.Y, true, true);
    // A right click on a fixed cell acts as a title click when fixed clicks are on.
    if (Button == mbRight && pos != cpDataCell && pos != cpOutside && (Options() & (goFixedColClick | goFixedRowClick)) &&
        HotTrackCell().X >= 0)
        FixedCellClick(HotTrackCell().X, HotTrackCell().Y);
    TStringGrid::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && pos == cpDataCell) {
        if (HasOptionEx(dgSelectRange)) {
            // Shift moves only the range's end; a plain press starts a new one-cell range that
            // dragging grows.
            if (Shift & ssShift) {
                FRangeStop = c;
            } else {
                FRangeStart = c;
                FRangeStop = c;
            }
            FRangeDragging = true;
            Invalidate();
        }
        if (HasOptionEx(dgDragCell))
            BeginDrag(false);
    }
    // Repainting shows the button pressed.
    if (GetEditStyleEx(c.X, c.Y) == sgbButton)
        Invalidate();
}

void TrStringGridEd::CellClick(int ACol, int ARow, TMouseButton Button, TShiftState Shift)
{
    // Only left clicks go on. The owner's OnCellClick runs before the edit check.
    TStringGrid::CellClick(ACol, ARow, Button, Shift);
    if (Button != mbLeft)
        return;
    CellClick(ACol, ARow);
    if (!CanEditModifyEx(true))
        return;
    const TrStringGridEdEditStyle style = GetEditStyleEx(ACol, ARow);
    TrStringGridEdColumn* col = ColumnOf(ACol);
    const bool dbl = Shift & ssDouble;
    if (style == sgbCheckbox) {
        // The box toggles when the click kind matches CheckBoxDblClick and the press point lay
        // inside CheckboxRect.
        if (dbl == col->CheckBoxDblClick && CheckboxRect(ACol, ARow).Contains(FMouseDownPoint))
            ChangeCheckbox();
        return;
    }
    if (!dbl)
        return;
    // On a double click, list styles drop down and ellipsis styles open the editor and run the
    // delayed click.
    if (IsListStyle(style)) {
        ShowEditor();
        if (TrStringGridEdInplaceEdit* ed = InplaceEditorEd())
            ed->DropDown();
    } else if (IsEllipsisStyle(style)) {
        ShowEditor();
        DoEllipsisClick();
    }
}

void TrStringGridEd::CellClick(int ACol, int ARow)
{
    if (OnCellClick)
        OnCellClick(this, ACol, ARow);
}

void TrStringGridEd::MouseMove(TShiftState Shift, int X, int Y)
{
    TStringGrid::MouseMove(Shift, X, Y);
    const TGridCoord c = MouseCoord(X, Y);
    if (!(c == FMouseCell)) {
        // Moving onto or off a button repaints, so its hot or pressed look follows the mouse.
        const bool buttons = GetEditStyleEx(c.X, c.Y) == sgbButton || GetEditStyleEx(FMouseCell.X, FMouseCell.Y) == sgbButton;
        FMouseCell = c;
        if (buttons)
            Invalidate();
    }
    TrStringGridEdInplaceEdit* ed = InplaceEditorEd();
    const bool calendar = ed && ed->CalendarVisible();
    if ((Shift & ssLeft) && FRangeDragging && HasOptionEx(dgSelectRange) && !EditorMode() && !calendar && !FClickBlocked &&
        GetCoordPosition(c.X, c.Y) == cpDataCell)
        ExtendRangeTo(c.X, c.Y);
    // Sizing or moving rows or columns hides the editor.
    if (GridState() == gsColSizing || GridState() == gsRowSizing || GridState() == gsColMoving || GridState() == gsRowMoving)
        HideEditor();
}

void TrStringGridEd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The state is read before the base grid ends the drag and clears it.
    const TGridState st = GridState();
    TStringGrid::MouseUp(Button, Shift, X, Y);
    FRangeDragging = false;
    // After a blocked click or a column or row move, the range is reset.
    if (FClickBlocked || st == gsColMoving || st == gsRowMoving) {
        FClickBlocked = false;
        ResetSelRange();
    }
    const TGridCoord c = MouseCoord(X, Y);
    const bool wasDown = FButtonDown;
    FButtonDown = false;
    // A button clicks only when released on the same data cell where it was pressed.
    if (Button == mbLeft && wasDown && c == FMouseDownCell && GetCoordPosition(c.X, c.Y) == cpDataCell &&
        GetEditStyleEx(c.X, c.Y) == sgbButton) {
        ButtonClick();
        InvalidateCell(c.X, c.Y);
    }
}

bool TrStringGridEd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    TrStringGridEdInplaceEdit* ed = InplaceEditorEd();
    // The wheel is swallowed (true) while a list, rich editor or custom editor is open.
    if (ed && (ed->ListVisible() || ed->RichEditorVisible() || ed->CustomEditorVisible()))
        return true;
    // The press point is cleared, so it lies outside every CheckboxRect until the next press.
    FMouseDownPoint = {-1, -1};
    return TStringGrid::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TrStringGridEd::FixedCellClick(int ACol, int ARow)
{
    TStringGrid::FixedCellClick(ACol, ARow);
    const int pos = GetCoordPosition(ACol, ARow);
    if (HasOptionEx(dgSortAfterTitleClick) && ARow < FixedRows() && (pos == cpFixedRow || HasOptionEx(dgSortFixedCol))) {
        // Clicking the column of the last sort again flips the direction; any other column sorts
        // ascending.
        const bool desc = ACol == FLastSortCol ? !FLastSortDesc : false;
        SortData(ACol, desc, true);
        return;
    }
    if (!HasOptionEx(dgSelectRange))
        return;
    const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
    // The corner selects all data cells, a title selects its column, and a fixed column selects
    // its row. Any other spot leaves the range alone.
    if (pos == cpFixedCorner)
        SetSelectedRange({FixedCols(), FixedRows(), lastCol, lastRow});
    else if (pos == cpFixedRow)
        SetSelectedRange({ACol, FixedRows(), ACol, lastRow});
    else if (pos == cpFixedCol)
        SetSelectedRange({FixedCols(), ARow, lastCol, ARow});
    else
        return;
    const TGridRect r = SelectedRange();
    // The current cell moves to the range's top-left corner, and then the same range is set again.
    MoveColRow(r.Left, r.Top, true, true);
    SetSelectedRange(pos == cpFixedCorner ? TGridRect{FixedCols(), FixedRows(), lastCol, lastRow}
                     : pos == cpFixedRow  ? TGridRect{ACol, FixedRows(), ACol, lastRow}
                                          : TGridRect{FixedCols(), ARow, lastCol, ARow});
}
