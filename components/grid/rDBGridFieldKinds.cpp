// How the grid shows each field: the tests that pick a field's display kind
// from the per-field lists (each may be overruled by the general event), the
// values of check-box fields and their toggling, and the date and time
// values of fields edited as dates or times.

#include "components/grid/rDBGrid.h"

#include "components/base/rtool.h"
#include "platform/database/Fields.h"

#include <cmath>

namespace {

// A name entry: the whole line is the field name.
bool HasName(const TStringList& L, const TField* F)
{
    // A null field is never listed; HasName and HasPair both give false for it.
    return F && L.IndexOf(F->FieldName()) >= 0;
}

// A pair entry: FIELD=value.
bool HasPair(const TStringList& L, const TField* F)
{
    return F && L.IndexOfName(F->FieldName()) >= 0;
}

bool HasNameOrPair(const TStringList& L, const TField* F)
{
    // Accepts both the bare "FIELD" form and the "FIELD=value" form.
    return HasName(L, F) || HasPair(L, F);
}

}  // namespace

bool TrDBGrid::IsBoolEx(TField* Field)
{
    // Needs the BoolGlyphs option. A non-boolean field qualifies only through a pair entry, since
    // that entry holds its true and false texts.
    bool v = Field && FOptionsEx2.Editors.BoolGlyphs &&
             (Field->DataType() == ftBoolean || HasPair(FieldsAsBoolean, Field));
    // The general event runs even for a null field and may turn the result either way; every
    // Is...Ex below follows this pattern.
    DoGeneralEventFieldBool(geIsBool, Field, v);
    return v;
}

bool TrDBGrid::IsMemoEx(TField* Field, bool WithStrings)
{
    const TOptionsEditors& e = FOptionsEx2.Editors;
    bool v = false;
    if (Field) {
        // A real memo field counts only while memo editing is enabled.
        v = e.Memo != obtNone && IsMemoField(Field);
        // Otherwise a long text field is shown as a memo: with TextAsMemoSize 200, a 255-character
        // wide string field qualifies, but a plain string field qualifies only when WithStrings is
        // set.
        if (!v && e.TextAsMemoSize > 0 && Field->Size() > e.TextAsMemoSize)
            v = dynamic_cast<TWideStringField*>(Field) || (WithStrings && dynamic_cast<TStringField*>(Field));
    }
    DoGeneralEventFieldBool(geIsMemo, Field, v);
    return v;
}

bool TrDBGrid::IsMemoAsGlyph(TField* Field, bool WithStrings)
{
    // IsMemoEx has already fired geIsMemo, so one call here fires two events, and the second can
    // overrule the first.
    bool v = IsMemoEx(Field, WithStrings) && FOptionsEx2.Editors.Memo == obtGlyph;
    DoGeneralEventFieldBool(geIsMemoGlyph, Field, v);
    return v;
}

bool TrDBGrid::IsMemoAsText(TField* Field, bool WithStrings)
{
    bool v = IsMemoEx(Field, WithStrings) && FOptionsEx2.Editors.Memo == obtContent;
    DoGeneralEventFieldBool(geIsMemoText, Field, v);
    return v;
}

bool TrDBGrid::IsHTMLTextEx(TField* Field)
{
    bool v = HasName(FieldsAsHTMLText, Field);
    DoGeneralEventFieldBool(geIsHTMLText, Field, v);
    return v;
}

bool TrDBGrid::IsGraphicEx(TField* Field)
{
    // A field listed in FieldsAsGraphics is still ignored while graphic editing is off.
    bool v = Field && FOptionsEx2.Editors.Graphic != obtNone && (IsGraphicField(Field) || HasName(FieldsAsGraphics, Field));
    DoGeneralEventFieldBool(geIsGraphic, Field, v);
    return v;
}

bool TrDBGrid::IsFieldAsDateEx(TField* Field)
{
    bool v = HasName(FieldsAsDate, Field);
    DoGeneralEventFieldBool(geIsFieldAsDate, Field, v);
    return v;
}

bool TrDBGrid::IsDateEx(TField* Field)
{
    // IsFieldAsDateEx fires its own event before this one, so a handler can make a field "as date"
    // and still have the picker refused here.
    bool v = Field && FOptionsEx2.Editors.DateTimePicker && (IsFieldAsDateEx(Field) || IsDateField(Field));
    DoGeneralEventFieldBool(geIsDate, Field, v);
    return v;
}

bool TrDBGrid::IsFieldAsTimeEx(TField* Field)
{
    bool v = HasNameOrPair(FieldsAsTime, Field);
    DoGeneralEventFieldBool(geIsFieldAsTime, Field, v);
    return v;
}

bool TrDBGrid::IsTimeEx(TField* Field)
{
    // Unlike dates, no editor option is required for a time field.
    bool v = Field && (IsFieldAsTimeEx(Field) || IsTimeField(Field));
    DoGeneralEventFieldBool(geIsTime, Field, v);
    return v;
}

bool TrDBGrid::IsDrawDropDownEx(TField* Field)
{
    bool v = HasName(FieldsDrawDropDown, Field);
    DoGeneralEventFieldBool(geIsDrawDropDown, Field, v);
    return v;
}

// The print engine's entry: it must print a check box exactly where the grid shows one.
bool TrDBGrid::IsFieldAsBoolean(TField* Field)
{
    // No event of its own, so printing follows exactly the decision IsBoolEx returns, including
    // any overruling by the general event.
    return IsBoolEx(Field);
}

bool TrDBGrid::IsColorEx(TField* Field)
{
    bool v = HasName(FieldsAsColor, Field);
    DoGeneralEventFieldBool(geIsColor, Field, v);
    return v;
}

bool TrDBGrid::IsLinkEx(TField* Field)
{
    bool v = HasPair(FieldsAsLink, Field);
    DoGeneralEventFieldBool(geIsLink, Field, v);
    return v;
}

bool TrDBGrid::IsPasswordEx(TField* Field)
{
    bool v = HasNameOrPair(FieldsAsPassword, Field);
    DoGeneralEventFieldBool(geIsPassword, Field, v);
    return v;
}

bool TrDBGrid::IsFixedColumnWidth(TField* Field, const QString& FieldName)
{
    // Matches by name rather than by field, so Field may be null; only a whole-line entry counts,
    // not a pair.
    bool v = FieldsFixedColumnWidth.IndexOf(FieldName) >= 0;
    DoGeneralEventFieldBool(geIsFixedColumn, Field, v);
    return v;
}

// ---- boolean values ----------------------------------------------------------------

namespace {

QString BoolValues(const TStringList& L, const TField* F)
{
    // The value holds "true text;false text". A field without one uses "1;0". F must not be null.
    const QString v = L.Values(F->FieldName());
    return v.isEmpty() ? QStringLiteral("1;0") : v;
}

}  // namespace

bool TrDBGrid::FieldAsBooleanValue(TField* F) const
{
    if (F->DataType() == ftBoolean)
        return F->AsBoolean();
    // Only the text before the first ";" matters: with values "Y;N" a field holding "y" is true,
    // and "N", "X" or an empty text are all false.
    const QString trueText = BoolValues(FieldsAsBoolean, F).section(QLatin1Char(';'), 0, 0).trimmed();
    return F->AsString().compare(trueText, Qt::CaseInsensitive) == 0;
}

QVariant TrDBGrid::FieldAsBooleanDefValue(TField* F, bool Value) const
{
    // A real boolean field takes the value as a bool; other fields get the matching text, so false
    // with values "Y;N" gives "N". A value with no ";" has an empty false text.
    if (F->DataType() == ftBoolean)
        return QVariant(Value);
    const QString v = BoolValues(FieldsAsBoolean, F);
    return Value ? v.section(QLatin1Char(';'), 0, 0).trimmed() : v.section(QLatin1Char(';'), 1, 1).trimmed();
}

bool TrDBGrid::ChangeBool(bool SetFalse, bool SetNull)
{
    TDataSet* ds = DataSet();
    // Taken before the field is changed, so the auto-save below posts only a record the toggle
    // itself put into editing, never one the user was already editing.
    const bool wasEditing = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
    if (!CanEdit())
        return false;
    TField* f = SelectedField();
    bool result = false;
    try {
        // SetNull clears the field; otherwise SetFalse forces false and a plain call flips the
        // current value.
        if (SetNull)
            f->Clear();
        else if (f->DataType() == ftBoolean)
            f->SetAsBoolean(SetFalse ? false : !f->AsBoolean());
        else
            f->SetAsString(FieldAsBooleanDefValue(f, SetFalse ? false : !FieldAsBooleanValue(f)).toString());
        // Success is decided once the value is set, so an exception from the click handler or from
        // Post is swallowed and still leaves true.
        result = true;
        if (OnBoolClick)
            OnBoolClick(this, ds, Columns()->Items(SelectedIndex()), f, f->AsVariant());
        if (FOptionsEx2.Editors.BoolAutoSave && !wasEditing)
            ds->Post();
    } catch (...) {
    }
    return result;
}

// ---- dates and times ---------------------------------------------------------------

namespace {

bool IsNumericType(TFieldType t)
{
    return IsNumericFieldType(t);
}

}  // namespace

TDateTime TrDBGrid::GetDateValueEx(TField* Field) const
{
    // The const_cast is needed because the Is...Ex tests fire events and are not const.
    if (!const_cast<TrDBGrid*>(this)->IsFieldAsDateEx(Field))
        return Field->AsDateTime();
    // A numeric field holds the date as its serial number.
    if (IsNumericType(Field->DataType()))
        return Field->AsFloat();
    const QString text = Field->AsString().trimmed();
    // A text that is no date raises; the editor's callers handle it.
    return text.isEmpty() ? 0 : StrToDate(text);
}

void TrDBGrid::SetDateValueEx(TField* Field, TDateTime Value)
{
    if (IsDateTimeField(Field)) {
        // Only the date part changes; a time of day stays.
        const TDateTime old = Field->IsNull() ? 0 : Field->AsDateTime();
        // Old 45000.75 and new 45010.2 give 45010 + 0.75 = 45010.75: the fraction of the new value
        // is dropped.
        Field->SetAsDateTime(std::floor(Value) + (old - std::floor(old)));
    } else if (IsNumericType(Field->DataType())) {
        // Numeric and text fields take the whole value, time fraction included.
        Field->SetAsFloat(Value);
    } else {
        Field->SetAsString(DateTimeToFormattedStr(Value, QString(), false));
    }
}

TDateTime TrDBGrid::GetTimeValueEx(TField* Field) const
{
    if (!const_cast<TrDBGrid*>(this)->IsFieldAsTimeEx(Field))
        return Field->AsDateTime();
    if (IsNumericType(Field->DataType()))
        return Field->AsFloat();
    // Only the first eight characters are read, so "12:30:45.123" is parsed as "12:30:45".
    const QString text = Field->AsString().left(8).trimmed();
    return text.isEmpty() ? 0 : StrToTime(text);
}

void TrDBGrid::SetTimeValueEx(TField* Field, TDateTime Value)
{
    // Only the time of day is kept: 45010.5 becomes 0.5 (noon).
    Value -= std::floor(Value);
    if (IsDateTimeField(Field)) {
        const TDateTime old = Field->IsNull() ? 0 : Field->AsDateTime();
        // A date-time field keeps its date and takes the new time; a null field gets day 0.
        Field->SetAsDateTime(std::floor(old) + Value);
    } else if (IsNumericType(Field->DataType())) {
        Field->SetAsFloat(Value);
    } else {
        Field->SetAsString(DateTimeToFormattedStr(Value, QStringLiteral("hh:nn:ss"), true));
    }
}

int TrDBGrid::TimeFieldMinuteStep(const TField* Field) const
{
    bool ok = false;
    const int v = FieldsAsTime.Values(Field->FieldName()).trimmed().toInt(&ok);
    // The pair value is the minute step, as in "START=15". A bare name entry, "0" or a non-number
    // gives 1.
    return ok && v > 0 ? v : 1;
}
