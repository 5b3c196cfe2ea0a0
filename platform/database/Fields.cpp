/*
 * Implements field objects that sit between a dataset's stored values and typed reads and writes.
 * Each field keeps its value in a raw form: whole numbers as qint64, fixed-point kinds as a qint64
 * scaled by FSize decimal places, date and time kinds as a TDateTime double, binary kinds as
 * QByteArray, and text as QString. Getters read the raw value from the owning dataset with
 * RawValue and convert it. Setters convert to raw and pass it through SetRawValue, which checks
 * narrow integer ranges before the dataset stores it. The subclasses change only text formatting,
 * text parsing and allowed input characters. CreateField picks the class for a kind, and TFields
 * owns the fields and finds them by upper-cased name.
 */
#include "platform/database/Fields.h"

#include "platform/database/DataSet.h"
#include "platform/database/FieldRangeError.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

#include <QRegularExpression>

#include <cmath>

bool IsStringType(TFieldType T)
{
    return T == ftString || T == ftWideString || T == ftFixedChar || T == ftFixedWideChar || T == ftGuid;
}
bool IsIntegerType(TFieldType T)
{
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftLargeint || T == ftAutoInc || T == ftLongWord ||
           T == ftShortint || T == ftByte;
}
bool IsFixedType(TFieldType T)
{
    return T == ftBCD || T == ftFMTBcd;
}
bool IsFloatType(TFieldType T)
{
    return T == ftFloat || T == ftSingle || T == ftCurrency || T == ftExtended;
}
bool IsNumericFieldType(TFieldType T)
{
    return IsIntegerType(T) || IsFixedType(T) || IsFloatType(T);
}
bool IsDateTimeType(TFieldType T)
{
    return T == ftDate || T == ftTime || T == ftDateTime || T == ftTimeStamp;
}
bool IsBlobType(TFieldType T)
{
    return T == ftBlob || T == ftMemo || T == ftGraphic || T == ftFmtMemo || T == ftTypedBinary || T == ftWideMemo;
}

namespace {
bool IsTextBlob(TFieldType T) { return T == ftMemo || T == ftWideMemo || T == ftFmtMemo; }

double FixedToDouble(int64_t v, int scale)
{
    // 12345 at scale 2 gives 123.45.
    return double(v) / std::pow(10.0, scale);
}

// The values a narrow whole-number kind can hold; false for the other kinds.
bool NarrowIntegerRange(TFieldType T, qint64& Lo, qint64& Hi)
{
    // ftLargeint is not listed, so its only limit is the 64-bit parse in StringToRaw.
    switch (T) {
    case ftShortint: Lo = -128; Hi = 127; return true;
    case ftByte: Lo = 0; Hi = 255; return true;
    case ftSmallint: Lo = -32768; Hi = 32767; return true;
    case ftWord: Lo = 0; Hi = 65535; return true;
    case ftInteger:
    case ftAutoInc: Lo = -2147483648LL; Hi = 2147483647LL; return true;
    case ftLongWord: Lo = 0; Hi = 4294967295LL; return true;
    default: return false;
    }
}

[[noreturn]] void OutOfRange(const TField& F, const QString& Value, const QString& Lo, const QString& Hi)
{
    throw EFieldRangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                               .arg(Value, F.FieldName(), Lo, Hi),
                           Lo, Hi);
}

void CheckRange(const TField& F, const QVariant& v)
{
    qint64 lo = 0, hi = 0;
    // Null values and kinds other than the narrow whole-number ones pass unchecked. Writing 300 to
    // an ftByte field raises "300 is not a valid value ... 0 to 255".
    if (!v.isValid() || !NarrowIntegerRange(F.DataType(), lo, hi))
        return;
    const qint64 n = v.toLongLong();
    if (n < lo || n > hi)
        OutOfRange(F, QString::number(n), QString::number(lo), QString::number(hi));
}

// A fixed-point number as the scaled whole number its kind stores. A
// number past what the kind holds (its digits, else a 64-bit whole number)
// is refused: rounded into the 64 bits it would wrap round to another
// amount, thirty nines to -922337203685477.5808.
qint64 ScaledFixed(const TField& F, const QString& Text, double d)
{
    // F.Size() is the number of decimal places and F.Precision() the total digits. With Size 2 and
    // Precision 5, 123.456 scales to 12346, which is under the limit 100000.
    const double scaled = std::round(d * std::pow(10.0, F.Size()));
    const double limit = F.Precision() > 0 ? std::pow(10.0, F.Precision()) : 9223372036854775807.0;
    // Written as a negated comparison so a NaN is refused as well. Writing 1000 with Size 2 and
    // Precision 5 gives 100000, which is not below the limit; top is 99999 / 100 = 999.99, so the
    // message reads -999.99 to 999.99, using the local decimal separator.
    if (!(std::fabs(scaled) < limit)) {
        const double top = (F.Precision() > 0 ? limit - 1 : limit) / std::pow(10.0, F.Size());
        QString hi = QString::number(top, 'f', F.Size());
        hi.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
        OutOfRange(F, Text.trimmed(), QLatin1Char('-') + hi, hi);
    }
    return qint64(scaled);
}

// A whole number of digits too long for 64 bits.
[[noreturn]] void BeyondLargeint(const TField& F, const QString& Text)
{
    // Used only when the text is all digits but does not fit 64 bits, so the message gives the
    // range instead of calling the text malformed.
    OutOfRange(F, Text.trimmed(), QStringLiteral("-9223372036854775808"), QStringLiteral("9223372036854775807"));
}

[[noreturn]] void BadValue(const TField& F, const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(s, F.FieldName()));
}
}  // namespace

TField::TField(TFieldType DataType) : FDataType(DataType) {}
TField::~TField() = default;

int TField::DisplayWidth() const
{
    // An explicit width wins; a string kind with Size 0 falls back to 20 characters.
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    if (IsStringType(FDataType))
        return FSize > 0 ? FSize : 20;
    if (IsDateTimeType(FDataType))
        return 18;
    if (FDataType == ftBoolean)
        return 5;
    return 10;
}

int TField::Index() const
{
    return FDataSet ? FDataSet->Fields().IndexOf(this) : -1;
}

void TField::SetIndex(int v)
{
    if (!FDataSet)
        return;
    // v is clamped into 0..FieldCount-1. Nothing is moved and no layout event is sent when the
    // field is already there.
    int cur = Index();
    if (v < 0)
        v = 0;
    if (v >= FDataSet->FieldCount())
        v = FDataSet->FieldCount() - 1;
    if (cur != v) {
        FDataSet->Fields().Move(cur, v);
        FDataSet->DataEvent(deLayoutChange);
    }
}

bool TField::CanModify() const
{
    // Read-only fields, and any field kind other than fkData, are never modifiable, whatever the
    // dataset allows.
    if (FReadOnly || FFieldKind != fkData)
        return false;
    return FDataSet == nullptr || FDataSet->CanModify();
}

QVariant TField::RawValue() const
{
    // A field not attached to a dataset reads as null, while writing to it throws.
    return FDataSet ? FDataSet->GetFieldRaw(*this) : QVariant();
}

void TField::SetRawValue(const QVariant& v)
{
    if (!FDataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
    // The range check runs before the dataset sees the value, so an out-of-range number is never
    // stored.
    CheckRange(*this, v);
    FDataSet->SetFieldRaw(*this, v);
}

QVariant TField::OldValue() const
{
    if (!FDataSet)
        return QVariant();
    QVariant raw = FDataSet->GetFieldOldRaw(*this);
    if (!raw.isValid())
        return raw;
    // Converted in the same way as AsVariant: fixed-point to a double, date and time kinds to a
    // QDateTime.
    switch (FDataType) {
    case ftBCD:
    case ftFMTBcd:
        return FixedToDouble(raw.toLongLong(), FSize);
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return DateTimeToQDateTime(raw.toDouble());
    default:
        return raw;
    }
}

// ---- reading ----

QString TField::RawToString(const QVariant& v, bool Display) const
{
    if (!v.isValid())
        return QString();
    switch (FDataType) {
    case ftBoolean:
        // Written as fixed English words; TBooleanField overrides this with its DisplayValues.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftBCD:
    case ftFMTBcd: {
        // The text is built with "." and then switched to the local decimal separator.
        QString s = FixedToPlainString(v.toLongLong(), FSize);
        return s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    }
    case ftFloat:
    case ftSingle:
    case ftExtended:
    case ftCurrency:
        // DisplayFormat applies only to display text; AsString always passes Display false.
        if (Display && !FDisplayFormat.isEmpty())
            return FormatFloat(FDisplayFormat, v.toDouble());
        return FloatToStr(v.toDouble());
    case ftDate:
        if (Display && !FDisplayFormat.isEmpty())
            return FormatDateTime(FDisplayFormat, v.toDouble());
        return DateToStr(v.toDouble());
    case ftTime:
        if (Display && !FDisplayFormat.isEmpty())
            return FormatDateTime(FDisplayFormat, v.toDouble());
        return TimeToStr(v.toDouble());
    case ftDateTime:
    case ftTimeStamp:
        if (Display && !FDisplayFormat.isEmpty())
            return FormatDateTime(FDisplayFormat, v.toDouble());
        return DateTimeToStr(v.toDouble());
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftBytes:
    case ftVarBytes:
        // Binary content is read as UTF-8 text.
        return QString::fromUtf8(v.toByteArray());
    default:
        if (IsIntegerType(FDataType)) {
            if (Display && !FDisplayFormat.isEmpty())
                return FormatFloat(FDisplayFormat, double(v.toLongLong()));
            return QString::number(v.toLongLong());
        }
        return v.toString();
    }
}

// The base field accepts any character; the numeric subclasses narrow this to the characters their
// parsing accepts.
bool TField::IsValidChar(QChar) const { return true; }

bool TNumericField::IsValidChar(QChar C) const
{
    return (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || C == QLatin1Char('+') || C == QLatin1Char('-');
}

bool TFloatField::IsValidChar(QChar C) const
{
    return TNumericField::IsValidChar(C) || C == FormatSettings().DecimalSeparator || C == QLatin1Char('E') ||
           C == QLatin1Char('e');
}

bool TFMTBCDField::IsValidChar(QChar C) const
{
    return TNumericField::IsValidChar(C) || C == FormatSettings().DecimalSeparator;
}

QString TFloatField::RawToString(const QVariant& v, bool Display) const
{
    if (v.isValid() && Display && Currency && DisplayFormat().isEmpty()) {
        const TFormatSettings& fs = FormatSettings();
        // With CurrencyDecimals 2, the format is "#,##0.00", and the currency string follows after
        // a space.
        QString fmt = QStringLiteral("#,##0.") + QString(fs.CurrencyDecimals, QLatin1Char('0'));
        return FormatFloat(fmt, v.toDouble()) + QLatin1Char(' ') + fs.CurrencyString;
    }
    return TField::RawToString(v, Display);
}

QString TFMTBCDField::RawToString(const QVariant& v, bool Display) const
{
    if (v.isValid() && Display) {
        // The raw value is scaled by Size(). Here a DisplayFormat takes precedence over Currency,
        // and with neither set the number goes through FloatToStr.
        const double d = FixedToDouble(v.toLongLong(), Size());
        if (!DisplayFormat().isEmpty())
            return FormatFloat(DisplayFormat(), d);
        if (Currency) {
            const TFormatSettings& fs = FormatSettings();
            QString fmt = QStringLiteral("#,##0.") + QString(fs.CurrencyDecimals, QLatin1Char('0'));
            return FormatFloat(fmt, d) + QLatin1Char(' ') + fs.CurrencyString;
        }
        return FloatToStr(d);
    }
    return TField::RawToString(v, Display);
}

QString TBooleanField::RawToString(const QVariant& v, bool Display) const
{
    if (!v.isValid())
        return QString();
    if (!DisplayValues.isEmpty()) {
        // DisplayValues holds "true text;false text", e.g. "Yes;No". A missing second part gives
        // an empty false text.
        const QStringList parts = DisplayValues.split(QLatin1Char(';'));
        const QString t = parts.value(0);
        const QString f = parts.value(1);
        return v.toBool() ? t : f;
    }
    return TField::RawToString(v, Display);
}

QVariant TBooleanField::StringToRaw(const QString& s) const
{
    if (s.isEmpty())
        return QVariant();
    QString t = QStringLiteral("True"), f = QStringLiteral("False");
    if (!DisplayValues.isEmpty()) {
        const QStringList parts = DisplayValues.split(QLatin1Char(';'));
        t = parts.value(0);
        f = parts.value(1);
    }
    // A leading part of either text is accepted, so with "Yes;No", "y" gives true and "N" gives
    // false. The true text is tried first, so a prefix shared by both texts reads as true.
    if (SameText(s, t) || (!t.isEmpty() && SameText(s, t.left(s.length()))))
        return true;
    if (SameText(s, f) || (!f.isEmpty() && SameText(s, f.left(s.length()))))
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(s, FieldName()));
}

QVariant TField::StringToRaw(const QString& s) const
{
    // Text kinds keep the input exactly, untrimmed, and an empty string stays an empty string
    // rather than becoming null.
    if (IsStringType(FDataType) || IsTextBlob(FDataType))
        return s;
    // For every other kind, blank input means null.
    if (s.trimmed().isEmpty())
        return QVariant();
    const QString t = s.trimmed();
    switch (FDataType) {
    case ftBoolean:
        if (SameText(t, QStringLiteral("True")))
            return true;
        if (SameText(t, QStringLiteral("False")))
            return false;
        // BadValue never returns, so control does not run on into the float case.
        BadValue(*this, s);
    case ftFloat:
    case ftSingle:
    case ftExtended:
    case ftCurrency: {
        double d = 0;
        if (!TryStrToFloat(t, d))
            BadValue(*this, s);
        return d;
    }
    case ftBCD:
    case ftFMTBcd: {
        double d = 0;
        if (!TryStrToFloat(t, d))
            BadValue(*this, s);
        // The original text is passed only for the range message; d is what gets scaled.
        return ScaledFixed(*this, s, d);
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: {
        TDateTime d = 0;
        // ftTime parses a time alone; the other date kinds parse a date with an optional time.
        bool ok = FDataType == ftTime ? TryStrToTime(t, d) : TryStrToDateTime(t, d);
        if (!ok)
            BadValue(*this, s);
        return d;
    }
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftBytes:
    case ftVarBytes:
        return s.toUtf8();
    default:
        if (IsIntegerType(FDataType)) {
            bool ok = false;
            qint64 v = t.toLongLong(&ok);
            if (!ok) {
                // toLongLong fails both on junk and on overflow. The regex tells them apart:
                // "99999999999999999999" gives a range error, while "12a" gives a conversion
                // error. Narrower limits such as ftByte's are checked later in SetRawValue.
                static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
                if (digits.match(t).hasMatch())
                    BeyondLargeint(*this, s);
                BadValue(*this, s);
            }
            return v;
        }
        return s;
    }
}

QString TField::AsString() const
{
    return RawToString(RawValue(), false);
}

void TField::SetAsString(const QString& v)
{
    // Parsing happens in StringToRaw and the range check in SetRawValue, so both text writes and
    // typed writes end in the same checks.
    SetRawValue(StringToRaw(v));
}

int64_t TField::AsLargeInt() const
{
    QVariant v = RawValue();
    // Null reads as 0, so callers cannot tell null from zero here; IsNull-style checks must use
    // RawValue.
    if (!v.isValid())
        return 0;
    if (IsIntegerType(FDataType))
        return v.toLongLong();
    if (IsFixedType(FDataType))
        return RescaleFixed(v.toLongLong(), FSize, 0);
    if (FDataType == ftBoolean)
        return v.toBool() ? 1 : 0;
    if (IsFloatType(FDataType))
        return int64_t(std::llround(v.toDouble()));
    if (IsStringType(FDataType) || IsTextBlob(FDataType)) {
        bool ok = false;
        qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            BadValue(*this, v.toString());
        return r;
    }
    throw EConvertError(QStringLiteral("Field '%1' cannot be read as an integer").arg(FFieldName));
}

void TField::SetAsLargeInt(int64_t v)
{
    if (IsIntegerType(FDataType))
        SetRawValue(qint64(v));
    else if (IsFixedType(FDataType))
        SetRawValue(qint64(RescaleFixed(v, 0, FSize)));
    else if (IsFloatType(FDataType))
        SetRawValue(double(v));
    else if (FDataType == ftBoolean)
        SetRawValue(v != 0);
    else
        SetAsString(QString::number(v));
}

double TField::AsFloat() const
{
    QVariant v = RawValue();
    if (!v.isValid())
        return 0;
    if (IsFixedType(FDataType))
        return FixedToDouble(v.toLongLong(), FSize);
    if (IsIntegerType(FDataType))
        return double(v.toLongLong());
    if (IsFloatType(FDataType) || IsDateTimeType(FDataType))
        return v.toDouble();
    if (FDataType == ftBoolean)
        return v.toBool() ? 1 : 0;
    // The remaining kinds, text among them, are parsed as a float with the local settings.
    double d = 0;
    if (!TryStrToFloat(v.toString().trimmed(), d))
        BadValue(*this, v.toString());
    return d;
}

void TField::SetAsFloat(double v)
{
    if (IsFixedType(FDataType))
        SetRawValue(qint64(std::llround(v * std::pow(10.0, FSize))));
    else if (IsIntegerType(FDataType))
        SetRawValue(qint64(std::llround(v)));
    else if (IsFloatType(FDataType) || IsDateTimeType(FDataType))
        SetRawValue(v);
    else
        SetAsString(FloatToStr(v));
}

Currency TField::AsCurrency() const
{
    QVariant v = RawValue();
    if (!v.isValid())
        return Currency();
    if (IsFixedType(FDataType))
        return Currency::FromScaled(v.toLongLong(), FSize);
    if (IsIntegerType(FDataType))
        return Currency::FromScaled(v.toLongLong(), 0);
    // Kinds other than fixed-point and whole-number go through a double.
    return Currency::FromDouble(AsFloat());
}

void TField::SetAsCurrency(Currency v)
{
    if (IsFixedType(FDataType))
        SetRawValue(qint64(v.ToScaled(FSize)));
    else
        SetAsFloat(v.ToDouble());
}

bool TField::AsBoolean() const
{
    QVariant v = RawValue();
    if (!v.isValid())
        return false;
    if (FDataType == ftBoolean)
        return v.toBool();
    if (IsIntegerType(FDataType) || IsFixedType(FDataType))
        return v.toLongLong() != 0;
    if (IsStringType(FDataType)) {
        const QString s = v.toString().trimmed();
        // Text is true only when it is "True" in any case, "1" or "K"; any other text reads false
        // without an error.
        return SameText(s, QStringLiteral("True")) || s == QLatin1String("1") || s == QLatin1String("K");
    }
    // Float and date kinds are true when nonzero.
    return AsFloat() != 0;
}

void TField::SetAsBoolean(bool v)
{
    if (FDataType == ftBoolean)
        SetRawValue(v);
    else if (IsStringType(FDataType))
        SetRawValue(v ? QStringLiteral("True") : QStringLiteral("False"));
    else
        SetAsLargeInt(v ? 1 : 0);
}

TDateTime TField::AsDateTime() const
{
    QVariant v = RawValue();
    if (!v.isValid())
        return 0;
    if (IsDateTimeType(FDataType))
        return v.toDouble();
    if (IsStringType(FDataType))
        return StrToDateTime(v.toString());
    throw EConvertError(QStringLiteral("Field '%1' cannot be read as a date-time").arg(FFieldName));
}

void TField::SetAsDateTime(TDateTime v)
{
    if (IsDateTimeType(FDataType))
        SetRawValue(FDataType == ftDate ? double(DateOf(v)) : (FDataType == ftTime ? double(TimeOf(v)) : v));
    else if (IsStringType(FDataType))
        SetRawValue(DateTimeToStr(v));
    else
        SetAsFloat(v);
}

QByteArray TField::AsBytes() const
{
    QVariant v = RawValue();
    if (!v.isValid())
        return QByteArray();
    // Raw byte arrays come back unchanged; every other value is encoded as UTF-8 of its AsString
    // text.
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& v)
{
    if (IsStringType(FDataType) || IsTextBlob(FDataType))
        SetRawValue(QString::fromUtf8(v));
    else
        SetRawValue(v);
}

QVariant TField::AsVariant() const
{
    QVariant v = RawValue();
    if (!v.isValid())
        return v;
    if (IsFixedType(FDataType))
        return FixedToDouble(v.toLongLong(), FSize);
    if (IsDateTimeType(FDataType))
        return DateTimeToQDateTime(v.toDouble());
    return v;
}

QVariant TField::ToRaw(const QVariant& v) const
{
    // The reverse of AsVariant. Invalid and null variants both become a null raw value.
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        // A date given to a field of another kind is stored as ISO 8601 text.
        return IsDateTimeType(FDataType) ? QVariant(QDateTimeToDateTime(v.toDateTime())) : QVariant(v.toDateTime().toString(Qt::ISODate));
    case QMetaType::QDate:
        return IsDateTimeType(FDataType) ? QVariant(QDateToDateTime(v.toDate())) : QVariant(v.toDate().toString(Qt::ISODate));
    case QMetaType::QString:
        return StringToRaw(v.toString());
    case QMetaType::Bool:
        if (FDataType == ftBoolean)
            return v.toBool();
        // A bool given to a non-boolean field goes on to the whole-number path below as 1 or 0.
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (IsFixedType(FDataType))
            return qint64(std::llround(v.toDouble() * std::pow(10.0, FSize)));
        if (IsIntegerType(FDataType))
            return qint64(std::llround(v.toDouble()));
        if (IsStringType(FDataType))
            return FloatToStr(v.toDouble());
        return v.toDouble();
    case QMetaType::QByteArray:
        if (IsStringType(FDataType) || IsTextBlob(FDataType))
            return QString::fromUtf8(v.toByteArray());
        return v;
    default:
        break;
    }
    // Whole numbers.
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        return StringToRaw(v.toString());
    if (IsIntegerType(FDataType))
        return n;
    if (IsFixedType(FDataType))
        return qint64(RescaleFixed(n, 0, FSize));
    if (FDataType == ftBoolean)
        return n != 0;
    if (IsStringType(FDataType) || IsTextBlob(FDataType))
        return QString::number(n);
    // What is left, such as float and date kinds, takes the number as a double.
    return double(n);
}

void TField::SetAsVariant(const QVariant& v)
{
    SetRawValue(ToRaw(v));
}

QString TField::DisplayText() const
{
    QString s = RawToString(RawValue(), true);
    if (OnGetText) {
        QString t = s;
        // The handler works on a copy and gets true for display text; its result replaces the
        // text.
        OnGetText(const_cast<TField*>(this), t, true);
        return t;
    }
    return s;
}

QString TField::Text() const
{
    QVariant v = RawValue();
    QString s;
    if (v.isValid() && !FEditFormat.isEmpty() && !IsStringType(FDataType))
        s = IsDateTimeType(FDataType) ? FormatDateTime(FEditFormat, v.toDouble()) : FormatFloat(FEditFormat, AsFloat());
    else
        s = RawToString(v, false);
    if (OnGetText) {
        QString t = s;
        OnGetText(const_cast<TField*>(this), t, false);
        return t;
    }
    return s;
}

void TField::SetText(const QString& v)
{
    // A handler replaces parsing entirely, so nothing is written unless the handler writes it.
    if (OnSetText)
        OnSetText(this, v);
    else
        SetAsString(v);
}

int TField::CompareRaw(const QVariant& a, const QVariant& b, bool CaseInsensitive) const
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsIntegerType(FDataType) || IsFixedType(FDataType)) {
        // Fixed-point values compare as scaled whole numbers, which holds because both values come
        // from this field and share its scale.
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsFloatType(FDataType) || IsDateTimeType(FDataType)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (FDataType == ftBoolean)
        return int(a.toBool()) - int(b.toBool());
    if (a.typeId() == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    return QString::compare(a.toString(), b.toString(), CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

std::unique_ptr<TField> CreateField(TFieldType DataType)
{
    switch (DataType) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
        return std::make_unique<TStringField>(DataType);
    case ftWideString:
    case ftFixedWideChar: {
        // Both wide kinds use one class, which is told apart by FixedChar.
        auto f = std::make_unique<TWideStringField>();
        f->FixedChar = DataType == ftFixedWideChar;
        return f;
    }
    case ftSmallint:
        return std::make_unique<TSmallintField>();
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return std::make_unique<TIntegerField>(DataType);
    case ftLargeint:
        return std::make_unique<TLargeintField>();
    case ftFloat:
        return std::make_unique<TFloatField>();
    case ftSingle:
        return std::make_unique<TSingleField>();
    case ftExtended:
        return std::make_unique<TExtendedField>();
    case ftLongWord:
        return std::make_unique<TLongWordField>();
    case ftShortint:
        return std::make_unique<TShortintField>();
    case ftByte:
        return std::make_unique<TByteField>();
    case ftCurrency:
        return std::make_unique<TCurrencyField>();
    case ftBCD:
        return std::make_unique<TBCDField>();
    case ftFMTBcd:
        return std::make_unique<TFMTBCDField>();
    case ftBoolean:
        return std::make_unique<TBooleanField>();
    case ftDate:
        return std::make_unique<TDateField>();
    case ftTime:
        return std::make_unique<TTimeField>();
    case ftDateTime:
        return std::make_unique<TDateTimeField>();
    case ftTimeStamp:
        return std::make_unique<TSQLTimeStampField>();
    case ftMemo:
    case ftFmtMemo:
        return std::make_unique<TMemoField>(DataType);
    case ftWideMemo:
        return std::make_unique<TWideMemoField>();
    case ftGraphic:
        return std::make_unique<TGraphicField>();
    case ftBlob:
    case ftTypedBinary:
    case ftBytes:
    case ftVarBytes:
        return std::make_unique<TBlobField>(DataType);
    default:
        // Kinds not listed get a plain TField.
        return std::make_unique<TField>(DataType);
    }
}

// ---- TFields ----

TField* TFields::FindField(const QString& Name) const
{
    // Names are mostly written in capitals already; only others need folding.
    auto it = FByName.constFind(Name);
    if (it != FByName.constEnd())
        return *it;
    // The map is keyed by upper-cased names (see Add and Reindex), so an exact hit needs no
    // folding.
    return FByName.value(Name.toUpper(), nullptr);
}

TField* TFields::FieldByName(const QString& Name) const
{
    TField* f = FindField(Name);
    if (!f)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
    return f;
}

int TFields::IndexOf(const TField* F) const
{
    // A linear search by pointer identity; -1 when the field is not in this collection.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == F)
            return int(i);
    return -1;
}

void TFields::Add(std::unique_ptr<TField> F)
{
    // The map holds non-owning pointers keyed by the name at the time of adding; FItems owns the
    // fields.
    FByName.insert(F->FieldName().toUpper(), F.get());
    FItems.push_back(std::move(F));
}

void TFields::Clear()
{
    // Destroys the fields; the map is cleared with them so that it holds no pointers to them.
    FItems.clear();
    FByName.clear();
}

void TFields::Move(int From, int To)
{
    // From and To are not checked here; SetIndex clamps To. Because the field is removed before it
    // is inserted, To is its final position: A,B,C with Move(0,2) gives B,C,A.
    auto f = std::move(FItems[size_t(From)]);
    FItems.erase(FItems.begin() + From);
    FItems.insert(FItems.begin() + To, std::move(f));
}

void TFields::Reindex()
{
    // Needed after a field's name changes, since the map keeps the name each field had when it was
    // added.
    FByName.clear();
    for (auto& f : FItems)
        FByName.insert(f->FieldName().toUpper(), f.get());
}
