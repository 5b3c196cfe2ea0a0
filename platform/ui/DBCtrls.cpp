/*
 * Data-aware controls that show one dataset field and write edits back to it, plus a lookup list
 * and a combo box that pick a key from a second, list dataset. Each field control installs
 * callbacks on its TFieldDataLink: data and active changes refill the control, and update requests
 * copy the control's value into the field. Keys that change text first ask the link to Edit the
 * record and are swallowed when it refuses. Leaving a control writes through UpdateRecord and
 * keeps the focus if that throws. Lists read rows by index through RowOverride without moving the
 * list dataset.
 */
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DropDownWindow.h"

#include "platform/ui/ControlWidget.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// Reads fields of the row at Position of D for the length of the object.
class RowOverride {
public:
    // The override already in force is saved and put back on destruction, so overrides nest and a
    // read inside an outer override leaves the outer row current afterwards. A null dataset makes
    // both ends do nothing.
    RowOverride(TDataSet* D, int Position) : FD(D), FSaved(D ? D->ActiveRecordOverride() : -1)
    {
        if (FD)
            FD->SetActiveRecordOverride(Position);
    }
    ~RowOverride()
    {
        if (FD)
            FD->SetActiveRecordOverride(FSaved);
    }

private:
    TDataSet* FD;
    int FSaved;
};

// Splits at semicolons, skipping empty pieces and trimming the rest: "Name; Code;" gives Name and
// Code.
QStringList SplitFieldNames(const QString& S)
{
    QStringList r;
    for (const QString& n : S.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        r << n.trimmed();
    return r;
}

// A row with no key (a list's empty entry, "none") stands for a field with
// no value, so a null key matches it.
bool SameKey(const QVariant& A, const QVariant& B)
{
    // A null A is tested with isNull on B rather than compared by value, so null variants of
    // differing types still match.
    return A.isNull() ? B.isNull() : A == B;
}

// A field is cleared, not given a typed null, when the empty entry is chosen.
QVariant KeyOrNone(const QVariant& Key)
{
    // A typed null is valid and would reach SetAsVariant; an invalid variant instead makes the
    // combo box's UpdateData call Clear.
    return Key.isNull() ? QVariant() : Key;
}

}  // namespace

// ---- TDBControlLink ------------------------------------------------------------------

bool TDBControlLink::ExecuteAction(TBasicAction* Action)
{
    // Actions run against the link's own data source, so dataset actions aimed at the control act
    // on the dataset it shows.
    return ExecuteActionOn(DataSource(), Action);
}

bool TDBControlLink::UpdateAction(TBasicAction* Action)
{
    return UpdateActionOn(DataSource(), Action);
}

// ---- TDBEdit -------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* AOwner) : TDBFieldControl(AOwner)
{
    // OnActiveChange reuses DataChange, so opening or closing the dataset refreshes the text as a
    // data change does.
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnEditingChange = [this](TFieldDataLink*) { EditingChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
}

// The link is detached while the edit is still whole, since the callbacks installed on it capture
// this.
TDBEdit::~TDBEdit() { FDataLink.SetDataSource(nullptr); }

// Both the link and the widget take the flag, because EditingChange recomputes the widget's flag
// from the link's and would undo a widget-only setting.
void TDBEdit::SetReadOnly(bool v)
{
    FDataLink.SetReadOnly(v);
    TCustomEdit::SetReadOnly(v);
}

void TDBEdit::DataChange()
{
    TField* f = FDataLink.Field();
    // FShowing tells Change that this text came from the field, so showing it does not mark the
    // link modified; Modified is cleared after for the same reason.
    FShowing = true;
    if (!f) {
        SetText(QString());
    } else {
        // String fields cap the length at their Size; every other type gets 0.
        SetMaxLength(IsStringType(f->DataType()) ? f->Size() : 0);
        // Focused: the text to edit; otherwise the formatted text.
        SetText(FFocused && FDataLink.CanModify() ? f->Text() : f->DisplayText());
    }
    Modified = false;
    FShowing = false;
}

// The widget turns read-only when the link is read-only or when the link reports it cannot modify
// the field.
void TDBEdit::EditingChange() { TCustomEdit::SetReadOnly(FDataLink.ReadOnly() || !FDataLink.CanModify()); }

// Writes through the field's text setter, the counterpart of f->Text shown while focused, so the
// field parses the typed form.
void TDBEdit::UpdateData()
{
    if (TField* f = FDataLink.Field())
        f->SetText(Text());
}

void TDBEdit::Change()
{
    // Only changes made while FShowing is false, that is by the operator, flag the link.
    if (!FShowing) {
        FDataLink.SetModified();
    }
    TCustomEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // Delete and Shift+Insert (paste) change the text without a character key, so they need the
    // record in editing here; a refused Edit zeroes the key.
    if (Key == VK_DELETE || (Key == VK_INSERT && (Shift & ssShift))) {
        if (!FDataLink.Edit())
            Key = 0;
    }
}

void TDBEdit::KeyPress(QChar& Key)
{
    TCustomEdit::KeyPress(Key);
    if (Key.isNull())
        return;
    // Escape (27) undoes the pending change through Reset and selects the whole restored text.
    if (Key == QChar(27)) {
        FDataLink.Reset();
        SelectAll();
        Key = QChar();
        return;
    }
    // Printable keys and Backspace need editing; other control characters such as Enter pass on
    // untouched.
    if ((Key.isPrint() || Key == QLatin1Char('\b')) && !FDataLink.Edit()) {
        Key = QChar();
        return;
    }
}

void TDBEdit::DoEnter()
{
    // Set before DataChange so the refill uses the editable Text rather than DisplayText.
    FFocused = true;
    DataChange();
    TCustomEdit::DoEnter();
}

void TDBEdit::DoExit()
{
    // A failing write keeps the focus here and passes the error on.
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        SelectAll();
        SetFocus();
        throw;
    }
    // Reached only after a successful write: the flag drops and DataChange brings back the display
    // form.
    FFocused = false;
    DataChange();
    TCustomEdit::DoExit();
}

// ---- TDBMemo -------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TDBFieldControl(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    // Writes only when the memo text differs from what DataChange last left in it, so leaving an
    // untouched memo leaves the field alone.
    FDataLink.OnUpdateData = [this](TFieldDataLink*) {
        if (TField* f = FDataLink.Field(); f && Text() != FShown)
            f->SetAsString(Text());
    };
}

TDBMemo::~TDBMemo() { FDataLink.SetDataSource(nullptr); }

void TDBMemo::DataChange()
{
    TField* f = FDataLink.Field();
    // As the edit: no more can be typed or pasted than the text field holds.
    SetMaxLength(f && IsStringType(f->DataType()) ? f->Size() : 0);
    FShown = f ? f->AsString() : QString();
    // Line breaks are made LF on both sides of the comparison, so a field stored with CRLF does
    // not count as changed just because the memo holds LF.
    FShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The text shown already keeps its caret and selection: the record put
    // into editing by a key (a paste over the selected notes) shows nothing
    // else, and the key goes on to act on what the operator selected.
    if (QString(Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) != FShown)
        SetText(FShown);
    // FShown takes the memo's own form of the text, so a later Text() != FShown means only an edit
    // by the operator.
    FShown = Text();
}

void TDBMemo::UpdateRecord()
{
    // The link is flagged only for a real change, so a memo the operator left alone is not marked
    // modified on exit.
    if (Text() != FShown)
        FDataLink.SetModified();
    FDataLink.UpdateRecord();
}

void TDBMemo::KeyPress(QChar& Key)
{
    TMemo::KeyPress(Key);
    // Ctrl+V and Ctrl+X change the text as typing does: the record goes into
    // editing first, or what they changed would not reach the field.
    const bool changes = Key.isPrint() || Key == QLatin1Char('\r') || Key == QLatin1Char('\b') || Key == QChar(0x16) ||
                         Key == QChar(0x18);
    // A refused Edit swallows the key; any other key still standing flags the link, while
    // OnUpdateData still writes only when the text differs from FShown.
    if (!Key.isNull() && changes && !FDataLink.Edit())
        Key = QChar();
    else if (!Key.isNull())
        FDataLink.SetModified();
}

void TDBMemo::KeyDown(Word& Key, TShiftState Shift)
{
    TMemo::KeyDown(Key, Shift);
    // Delete changes text without a character, so it needs editing here like the typed keys.
    if (Key == VK_DELETE && !FDataLink.Edit())
        Key = 0;
}

void TDBMemo::DoExit()
{
    // Unlike the edit, a failed write leaves the selection as it was and only takes the focus
    // back.
    try {
        UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    TMemo::DoExit();
}

// ---- TDBCheckBox ---------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TDBFieldControl(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
}

TDBCheckBox::~TDBCheckBox()
{
    // Letting go of the field must not raise the box's click: the window
    // around it is being taken down and its handlers reach dead controls.
    OnClick = nullptr;
    FDataLink.SetDataSource(nullptr);
}

TCheckState TDBCheckBox::FieldState() const
{
    TField* f = FDataLink.Field();
    if (!f || f->IsNull())
        return cbGrayed;
    if (f->DataType() == ftBoolean)
        return f->AsBoolean() ? cbChecked : cbUnchecked;
    const QString t = f->Text();
    for (const QString& v : ValueChecked.split(QLatin1Char(';')))
        if (QString::compare(v, t, Qt::CaseInsensitive) == 0)
            return cbChecked;
    for (const QString& v : ValueUnchecked.split(QLatin1Char(';')))
        if (QString::compare(v, t, Qt::CaseInsensitive) == 0)
            return cbUnchecked;
    return cbGrayed;
}

void TDBCheckBox::DataChange() { SetState(FieldState()); }

void TDBCheckBox::UpdateData()
{
    TField* f = FDataLink.Field();
    if (!f)
        return;
    // Grayed clears the field; otherwise a non-boolean field gets the first entry of the matching
    // list, so ValueChecked "Yes;Y" writes "Yes".
    if (State() == cbGrayed) {
        f->Clear();
    } else if (f->DataType() == ftBoolean) {
        f->SetAsBoolean(State() == cbChecked);
    } else {
        const QString v = (State() == cbChecked ? ValueChecked : ValueUnchecked).section(QLatin1Char(';'), 0, 0);
        f->SetText(v);
    }
}

void TDBCheckBox::Click()
{
    // TCheckBox::Click is skipped altogether when the box is read-only or the record cannot enter
    // editing, so the state stays as it was.
    if (ReadOnly || !FDataLink.Edit())
        return;
    TCheckBox::Click();
    FDataLink.SetModified();
}

void TDBCheckBox::DoExit()
{
    // A failing write keeps the focus here and passes the error on.
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    TCheckBox::DoExit();
}

void TDBCheckBox::PostExit()
{
    // The box's window is the timer's context: a box freed meanwhile cancels it.
    QTimer::singleShot(0, Widget(), [this] { DoExit(); });
}

// ---- TDBText -------------------------------------------------------------------------

TDBText::TDBText(TComponent* AOwner) : TDBFieldControl(AOwner)
{
    SetAutoSize(false);
    SetShowAccelChar(false);
    // Data changes only repaint; the text is fetched again through GetLabelText rather than
    // stored.
    FDataLink.OnDataChange = [this](TFieldDataLink*) { Invalidate(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { Invalidate(); };
}

TDBText::~TDBText() { FDataLink.SetDataSource(nullptr); }

QString TDBText::GetLabelText()
{
    TField* f = FDataLink.Field();
    return f ? f->DisplayText() : QString();
}

// ---- TDBLookupListBase ---------------------------------------------------------------

TDBLookupListBase::TDBLookupListBase(TComponent* AOwner) : TCustomControl(AOwner)
{
    FColor = clWindow;
    SetTabStop(true);
    FWidth = 121;
    FHeight = 97;
}

TDBLookupListBase::~TDBLookupListBase() { FListLink.SetDataSource(nullptr); }

void TDBLookupListBase::SetListSource(TDataSource* v)
{
    FListLink.SetDataSource(v);
    Invalidate();
}

// A fixed row height wins; otherwise a fresh canvas in the control's font measures "Wg", covering
// the tall and descending parts of letters, plus RowHeightIncrease.
int TDBLookupListBase::GetTextHeight() const
{
    if (RowHeightFixed > 0)
        return RowHeightFixed;
    TCanvas c;
    c.Font()->Assign(*const_cast<TDBLookupListBase*>(this)->Font());
    return c.TextHeight(QStringLiteral("Wg")) + RowHeightIncrease;
}

void TDBLookupListBase::SetRowCount(int v)
{
    // At least one row; the extra 2 pixels hold the one-pixel frame above and below, so 5 rows of
    // 16 give 82.
    FRowCount = std::max(1, v);
    SetHeight(FRowCount * GetTextHeight() + 2);
}

int TDBLookupListBase::RecordCount() const
{
    TDataSet* d = const_cast<TListLink&>(FListLink).DataSet();
    return d && d->Active() ? d->RecordCount() : 0;
}

int TDBLookupListBase::RecordIndex() const { return FSelected; }

QString TDBLookupListBase::RowText(int Position)
{
    // Names in ListField missing from the dataset are skipped and the found ones joined by two
    // spaces, e.g. "A12  Red".
    TDataSet* d = FListLink.DataSet();
    if (!d || !d->Active() || Position < 0 || Position >= d->RecordCount())
        return QString();
    RowOverride row(d, Position);
    QStringList parts;
    for (const QString& n : SplitFieldNames(ListField))
        if (TField* f = d->FindField(n))
            parts << f->DisplayText();
    return parts.join(QStringLiteral("  "));
}

QVariant TDBLookupListBase::RowKey(int Position)
{
    TDataSet* d = FListLink.DataSet();
    // Out-of-range positions, a closed dataset or a missing key field all give an invalid variant.
    if (!d || !d->Active() || Position < 0 || Position >= d->RecordCount())
        return QVariant();
    RowOverride row(d, Position);
    TField* k = d->FindField(KeyField);
    return k ? k->AsVariant() : QVariant();
}

void TDBLookupListBase::SetKeyValue(const QVariant& v)
{
    // The type-ahead text restarts, the first row with a matching key is selected (-1 if none),
    // and the view scrolls only when that row is out of sight, centring it.
    FSearchText.clear();
    FKeyValue = v;
    FSelected = -1;
    for (int i = 0; i < RecordCount(); ++i)
        if (SameKey(v, RowKey(i))) {
            FSelected = i;
            break;
        }
    // With 5 rows shown and a match at 12 outside top 0, top becomes 12 - 2 = 10.
    if (FSelected >= 0 && (FSelected < FTop || FSelected >= FTop + FRowCount))
        FTop = std::max(0, FSelected - FRowCount / 2);
    // Keeps the top within 0..count-rows whether or not a row matched: 20 records and 5 rows allow
    // a top up to 15.
    FTop = std::clamp(FTop, 0, std::max(0, RecordCount() - FRowCount));
    Invalidate();
}

void TDBLookupListBase::SelectRow(int Row)
{
    // Clamps to a real row and scrolls by the least amount that brings it into view, then takes
    // its key; OnSelect is left to Select.
    if (RecordCount() == 0)
        return;
    const int p = std::clamp(Row, 0, RecordCount() - 1);
    FSelected = p;
    if (p < FTop)
        FTop = p;
    else if (p >= FTop + FRowCount)
        FTop = p - FRowCount + 1;
    FKeyValue = RowKey(p);
    Invalidate();
}

void TDBLookupListBase::Select(int Position)
{
    SelectRow(Position);
    if (OnSelect)
        OnSelect(this);
}

void TDBLookupListBase::Paint()
{
    TCanvas* c = Canvas();
    const int h = GetTextHeight();
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, 0, Width(), Height()));
    c->Font()->Assign(*Font());
    // Rows start at y 1 inside the frame, each GetTextHeight tall; drawing stops at the last
    // record even when rows remain.
    for (int i = 0; i < FRowCount; ++i) {
        const int pos = FTop + i;
        if (pos >= RecordCount())
            break;
        const TRect r = Rect(1, 1 + i * h, Width() - 1, 1 + (i + 1) * h);
        if (pos == FSelected) {
            c->Brush()->SetColor(clHighlight);
            c->FillRect(r);
            c->Font()->SetColor(clHighlightText);
        } else {
            c->Font()->SetColor(Font()->Color());
        }
        c->Brush()->SetStyle(bsClear);
        c->TextRect(r, r.Left + 2, r.Top + 1, RowText(pos));
        c->Brush()->SetStyle(bsSolid);
    }
    // The frame is drawn last, over the outer pixel the rows leave free.
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(Rect(0, 0, Width(), Height()));
}

void TDBLookupListBase::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    int target = FSelected;
    // Page keys move by a screenful; SelectRow clamps past the end and max clamps below zero. Keys
    // not listed keep their value and pass on.
    switch (Key) {
    case VK_UP: target = FSelected - 1; break;
    case VK_DOWN: target = FSelected + 1; break;
    case VK_PRIOR: target = FSelected - FRowCount; break;
    case VK_NEXT: target = FSelected + FRowCount; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = RecordCount() - 1; break;
    default: return;
    }
    Select(std::max(0, target));
    Key = 0;
}

void TDBLookupListBase::KeyPress(QChar& Key)
{
    TCustomControl::KeyPress(Key);
    if (!Key.isNull())
        ProcessSearchKey(Key);
}

void TDBLookupListBase::ProcessSearchKey(QChar& Key)
{
    // OnSearchKey may change or null the key before the search sees it.
    if (OnSearchKey)
        OnSearchKey(this, Key);
    if (Key.isNull())
        return;
    // Backspace shortens the search text without moving the selection.
    if (Key == QLatin1Char('\b')) {
        FSearchText.chop(1);
        Key = QChar();
        return;
    }
    if (!Key.isPrint())
        return;
    const auto find = [this](const QString& Prefix) {
        for (int i = 0; i < RecordCount(); ++i)
            if (RowText(i).startsWith(Prefix, Qt::CaseInsensitive))
                return i;
        return -1;
    };
    // A key first extends the search; if no row text starts with the longer prefix it starts a
    // fresh search from that key alone. Rows "Blue" and "Brown": b selects Blue, then r gives "br"
    // and Brown.
    int row = find(FSearchText + Key);
    if (row >= 0) {
        FSearchText += Key;
    } else if ((row = find(QString(Key))) >= 0) {
        FSearchText = QString(Key);
    }
    if (row >= 0)
        SelectRow(row);
    // The key is consumed even when nothing matched, and the search text stays as it was.
    Key = QChar();
}

void TDBLookupListBase::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && Y >= 1) {
        // Past the one-pixel frame, Y divides by the row height: rows of 16 and Y 35 give the row
        // two below the top.
        const int pos = FTop + (Y - 1) / GetTextHeight();
        if (pos < RecordCount())
            SelectRow(pos);
    }
}

void TDBLookupListBase::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The press selects and the release fires OnSelect, so a drag settles on the row where the
    // button went down.
    if (Button == mbLeft && FSelected >= 0 && OnSelect)
        OnSelect(this);
}

bool TDBLookupListBase::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    (void)Shift;
    (void)MousePos;
    // One notch of 120 scrolls one row, upward for a positive delta; the selection does not move.
    FTop = std::clamp(FTop - WheelDelta / 120, 0, std::max(0, RecordCount() - FRowCount));
    Invalidate();
    return true;
}

// ---- TPopupDataList ------------------------------------------------------------------

TPopupDataList::TPopupDataList(TComponent* AOwner) : TDBLookupListBase(AOwner) { SetTabStop(false); }

QWidget* TPopupDataList::CreateWidget()
{
    auto* w = new TControlWidget(this, false);
    // Shown over everything without taking the focus from the combo box.
    w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

// ---- TDBLookupComboBox ---------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FColor = clWindow;
    SetTabStop(true);
    FWidth = 145;
    FHeight = 23;
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    FDataLink.SetDataSource(nullptr);
    // The popup list is created with no owner in DropDown, so the box frees it here.
    delete FList;
}

void TDBLookupComboBox::SetListSource(TDataSource* v)
{
    // Kept as a plain pointer with no data link: the box reads this dataset on demand in Text,
    // SetKeyValue and the arrow keys.
    FListSource = v;
    Invalidate();
}

QString TDBLookupComboBox::Text() const
{
    TDataSet* d = FListSource ? FListSource->DataSet() : nullptr;
    // An invalid key, a closed list or an empty ListField gives empty text; otherwise the key is
    // looked up in KeyField.
    if (!d || !d->Active() || !FKeyValue.isValid())
        return QString();
    const QStringList names = SplitFieldNames(ListField);
    if (names.isEmpty())
        return QString();
    // The box shows one list field, the one ListFieldIndex names (the first
    // when it names none); a box showing several paints the others itself.
    const int shown = ListFieldIndex >= 0 && ListFieldIndex < names.size() ? ListFieldIndex : 0;
    return d->Lookup(KeyField, {FKeyValue}, names[shown]).toString();
}

void TDBLookupComboBox::SetKeyValue(const QVariant& v)
{
    FKeyValue = v;
    // The list dataset follows the key, but moves only when it must: moving
    // it saves what its own controls hold unsaved (a row being edited, a
    // value chosen in a control on an empty list), behind its owner's back,
    // or fails on a row that cannot be saved yet.
    TDataSet* d = FListSource ? FListSource->DataSet() : nullptr;
    if (d && d->Active() && v.isValid() && d->State() == dsBrowse && !d->IsEmpty()) {
        const TField* k = d->FindField(KeyField);
        if (!k || !SameKey(v, k->AsVariant()))
            d->Locate(KeyField, v);
    }
    // An open popup follows the key too, so its highlight stays on the chosen row.
    if (FList)
        FList->SetKeyValue(v);
    Invalidate();
}

void TDBLookupComboBox::DataChange()
{
    TField* f = FDataLink.Field();
    TField* key = f;
    // For a lookup field the key is read from its KeyFields field in the same dataset; a null or
    // missing key becomes an invalid variant, which shows as empty text.
    if (f && f->FieldKind() == fkLookup && f->DataSet())
        key = f->DataSet()->FindField(f->KeyFields);
    SetKeyValue(key && !key->IsNull() ? key->AsVariant() : QVariant());
}

void TDBLookupComboBox::UpdateData()
{
    TField* f = FDataLink.Field();
    // Writes to the same field DataChange reads, the key field behind a lookup field; an invalid
    // key clears it.
    if (f && f->FieldKind() == fkLookup && f->DataSet())
        f = f->DataSet()->FindField(f->KeyFields);
    if (!f)
        return;
    if (FKeyValue.isValid())
        f->SetAsVariant(FKeyValue);
    else
        f->Clear();
}

void TDBLookupComboBox::SelectKey(const QVariant& Key)
{
    // Without a data source the key simply changes; with one, the record must enter editing, and
    // the new key is written at once through UpdateRecord rather than on exit.
    if (ReadOnly || (FDataLink.DataSource() && !FDataLink.Edit()))
        return;
    SetKeyValue(Key);
    if (FDataLink.DataSource()) {
        FDataLink.SetModified();
        FDataLink.UpdateRecord();
    }
}

bool TDBLookupComboBox::CanModify() const
{
    if (ReadOnly)
        return false;
    // A box with no data source is free to change its key.
    if (!FDataLink.DataSource())
        return true;
    const TField* f = FDataLink.Field();
    return f && f->CanModify() && !FDataLink.ReadOnly();
}

void TDBLookupComboBox::DropDown()
{
    if (ListVisible() || !FListSource)
        return;
    // The popup is made once and kept; its OnSelect accepts the row and closes.
    if (!FList) {
        FList = new TPopupDataList(nullptr);
        FList->OnSelect = [this](TDBLookupListBase*) { CloseUp(true); };
    }
    FList->SetListSource(FListSource);
    FList->ListField = ListField;
    FList->KeyField = KeyField;
    FList->SetFont(*Font());
    // At most DropDownRows rows and at least one: 3 records with 8 DropDownRows give 3.
    FList->SetRowCount(std::min(DropDownRows, std::max(1, FList->RecordCount())));
    FList->SetKeyValue(FKeyValue);
    QWidget* w = Widget();
    const QPoint below = w->mapToGlobal(QPoint(0, w->height()));
    // OwnDropDown gets a callback that closes without accepting.
    OwnDropDown(FList->Widget(), w, [this] { CloseUp(false); });
    // Placed right below the box, DropDownWidth wide when set, otherwise as wide as the box.
    FList->SetBounds(below.x(), below.y(), DropDownWidth > 0 ? DropDownWidth : Width(), FList->Height());
    FList->SetVisible(true);
    FList->Widget()->show();
}

void TDBLookupComboBox::CloseUp(bool Accept)
{
    if (!ListVisible())
        return;
    // Selection and key are read before hiding; only an accepted close with a selected row writes,
    // and a row with an empty key clears the field through KeyOrNone.
    const bool chosen = FList->RecordIndex() >= 0;
    const QVariant key = FList->KeyValue();
    FList->Widget()->hide();
    FList->SetVisible(false);
    if (Accept && chosen)
        SelectKey(KeyOrNone(key));
    // OnCloseUp fires on each close of a visible list, accepted or not.
    if (OnCloseUp)
        OnCloseUp(this);
}

// Both the control's flag and the widget must show; a popup hidden by the window system counts as
// closed.
bool TDBLookupComboBox::ListVisible() const { return FList && FList->Visible() && FList->Widget()->isVisible(); }

bool TDBLookupComboBox::WantsKey(Word Key, TShiftState) const
{
    // Enter and Escape close an open list before the dialog sees them.
    return ListVisible() && (Key == VK_RETURN || Key == VK_ESCAPE);
}

void TDBLookupComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    // A box that cannot change leaves the null key to whoever comes next.
    if (NullValueKey != 0 && CanModify() && ShortCut(Key, Shift) == NullValueKey) {
        SelectKey(QVariant());
        Key = 0;
        return;
    }
    if (ListVisible()) {
        if (Key == VK_RETURN) {
            CloseUp(true);
            Key = 0;
        } else if (Key == VK_ESCAPE) {
            CloseUp(false);
            Key = 0;
        } else if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END) {
            int target = FList->RecordIndex();
            // Page keys move by DropDownRows; SelectRow clamps the upper end and max the lower.
            target = Key == VK_UP ? target - 1 : Key == VK_DOWN ? target + 1 : Key == VK_HOME ? 0 : Key == VK_END ? FList->RecordCount() - 1
                     : Key == VK_PRIOR ? target - DropDownRows : target + DropDownRows;
            FList->SelectRow(std::max(0, target));
            Key = 0;
        }
        return;
    }
    // Alt+Down or F4 open the list.
    if ((Key == VK_DOWN && (Shift & ssAlt)) || Key == VK_F4) {
        DropDown();
        Key = 0;
    } else if (Key == VK_UP || Key == VK_DOWN) {
        // Without the list the arrows step through the list's rows.
        TDataSet* d = FListSource ? FListSource->DataSet() : nullptr;
        if (d && d->Active() && !d->IsEmpty()) {
            // The current key's row is found by scanning with RowOverride, which leaves the list
            // dataset where it is.
            int pos = -1;
            for (int i = 0; i < d->RecordCount(); ++i) {
                RowOverride row(d, i);
                if (TField* k = d->FindField(KeyField); k && SameKey(FKeyValue, k->AsVariant())) {
                    pos = i;
                    break;
                }
            }
            // With no matching row pos is -1, so Down picks row 0 and Up, clamped from -2, also
            // row 0.
            pos = std::clamp(pos + (Key == VK_DOWN ? 1 : -1), 0, d->RecordCount() - 1);
            QVariant key;
            {
                RowOverride row(d, pos);
                if (TField* k = d->FindField(KeyField))
                    key = k->AsVariant();
            }
            SelectKey(KeyOrNone(key));
        }
        // Up and Down are consumed even when the list dataset offers no rows.
        Key = 0;
    }
}

void TDBLookupComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus())
        SetFocus();
    if (Button == mbLeft) {
        // A left click anywhere on the box toggles the list.
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    }
}

void TDBLookupComboBox::DoExit()
{
    // Leaving the box drops an open list without taking its row.
    CloseUp(false);
    TCustomControl::DoExit();
}

void TDBLookupComboBox::Paint()
{
    TCanvas* c = Canvas();
    // The button is 17 pixels wide, inset 2 pixels from the sunken edge like the text.
    const int bw = 17;
    c->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
    c->FillRect(Rect(0, 0, Width(), Height()));
    TRect frame = Rect(0, 0, Width(), Height());
    DrawEdge(c, frame, EDGE_SUNKEN, BF_RECT);
    const bool focused = Focused();
    // Right to left the button stands at the left end and the text after it.
    const bool rtl = UseRightToLeftReading();
    const TRect textRect = rtl ? Rect(bw + 2, 2, Width() - 2, Height() - 2) : Rect(2, 2, Width() - bw - 2, Height() - 2);
    // The text area shows highlighted while the box has the focus and the list is closed.
    if (focused && !ListVisible()) {
        c->Brush()->SetColor(clHighlight);
        c->FillRect(textRect);
        c->Font()->Assign(*Font());
        c->Font()->SetColor(clHighlightText);
    } else {
        c->Font()->Assign(*Font());
    }
    c->Brush()->SetStyle(bsClear);
    const QString text = Text();
    // Right to left the text is aligned to the right edge of its area; it is centred vertically by
    // the height of "Wg".
    c->TextRect(textRect, rtl ? textRect.Right - 2 - c->TextWidth(text) : textRect.Left + 2,
                textRect.Top + std::max(0, (textRect.Height() - c->TextHeight(QStringLiteral("Wg"))) / 2), text);
    c->Brush()->SetStyle(bsSolid);
    TRect btn = rtl ? Rect(2, 2, bw + 2, Height() - 2) : Rect(Width() - bw - 2, 2, Width() - 2, Height() - 2);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(btn);
    DrawEdge(c, btn, EDGE_RAISED, BF_RECT);
    // A small triangle pointing down, centred on the button and grayed when disabled.
    const int cx = (btn.Left + btn.Right) / 2, cy = (btn.Top + btn.Bottom) / 2;
    c->Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
    c->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
    c->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
}
