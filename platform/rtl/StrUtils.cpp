/*
 * String, number and format routines over QString that count positions from 1 and meet
 * out-of-range positions and counts by clamping or returning empty text, never by raising. Each
 * conversion comes in three forms: a Try function that returns false, a plain one that raises
 * EConvertError, and a Def one that gives the caller's default. FormatFloat picks a picture
 * section by the value's sign and passes it to FormatFloatSection, which first counts the
 * placeholders and then writes the number among the literals. Format walks the directives with
 * TFormatReader, and FormatArg turns each argument into text, reusing FormatFloat and FloatToStr
 * for numbers.
 */
#include "platform/rtl/StrUtils.h"

#include "platform/rtl/Exception.h"

#include <cmath>
#include <limits>

int Length(const QString& S)
{
    return int(S.size());
}

QString Copy(const QString& S, int Index, int Count)
{
    // An Index below 1 counts as 1, so Copy("abc", 0, 2) gives "ab"; a Count past the end is cut
    // short by mid.
    if (Index < 1)
        Index = 1;
    if (Count <= 0 || Index > S.size())
        return QString();
    return S.mid(Index - 1, Count);
}

int Pos(const QString& SubStr, const QString& S, int Offset)
{
    // The result is 1-based, and a miss gives 0 because indexOf's -1 plus 1 is 0: Pos("c", "abc")
    // is 3.
    if (SubStr.isEmpty() || Offset < 1 || Offset > S.size())
        return 0;
    return int(S.indexOf(SubStr, Offset - 1, Qt::CaseSensitive)) + 1;
}

QString LeftStr(const QString& S, int Count)
{
    return Count <= 0 ? QString() : S.left(Count);
}

QString RightStr(const QString& S, int Count)
{
    return Count <= 0 ? QString() : S.right(Count);
}

QString StringOfChar(QChar Ch, int Count)
{
    return Count <= 0 ? QString() : QString(Count, Ch);
}

void Delete(QString& S, int Index, int Count)
{
    // An Index outside the string does nothing, and a Count past the end removes through the end.
    if (Index < 1 || Index > S.size() || Count <= 0)
        return;
    S.remove(Index - 1, Count);
}

void Insert(const QString& Source, QString& S, int Index)
{
    // Index is held to 1..size+1, so 0 prepends and any larger value appends.
    if (Index < 1)
        Index = 1;
    if (Index > S.size() + 1)
        Index = int(S.size()) + 1;
    S.insert(Index - 1, Source);
}

QString Trim(const QString& S)
{
    int a = 0, b = int(S.size()) - 1;
    // Every code up to 32, spaces and control characters alike, counts as blank; other Unicode
    // spaces are kept.
    while (a <= b && S[a].unicode() <= ' ')
        ++a;
    while (b >= a && S[b].unicode() <= ' ')
        --b;
    // For all-blank input a passes b, so the length b - a + 1 is 0 and the result is empty.
    return S.mid(a, b - a + 1);
}

QString TrimLeft(const QString& S)
{
    int a = 0;
    while (a < S.size() && S[a].unicode() <= ' ')
        ++a;
    return S.mid(a);
}

QString TrimRight(const QString& S)
{
    int b = int(S.size()) - 1;
    while (b >= 0 && S[b].unicode() <= ' ')
        --b;
    return S.left(b + 1);
}

QString UpperCase(const QString& S)
{
    QString r = S;
    // Only ASCII letters change, so "é" stays; AnsiUpperCase uses the full Unicode mapping
    // instead.
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

QString AnsiUpperCase(const QString& S)
{
    return S.toUpper();
}

QString AnsiLowerCase(const QString& S)
{
    return S.toLower();
}

bool SameText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

int CompareText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive);
}

int CompareStr(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseSensitive);
}

bool ContainsText(const QString& Text, const QString& SubText)
{
    return Text.contains(SubText, Qt::CaseInsensitive);
}

bool StartsText(const QString& SubText, const QString& Text)
{
    return Text.startsWith(SubText, Qt::CaseInsensitive);
}

bool EndsText(const QString& SubText, const QString& Text)
{
    return Text.endsWith(SubText, Qt::CaseInsensitive);
}

QString StringReplace(const QString& S, const QString& OldPattern, const QString& NewPattern, int Flags)
{
    if (OldPattern.isEmpty())
        return S;
    const Qt::CaseSensitivity cs = (Flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // rfReplaceAll replaces every occurrence; without it only the first is replaced, found with
    // the same case rule.
    if (Flags & rfReplaceAll) {
        QString r = S;
        return r.replace(OldPattern, NewPattern, cs);
    }
    const qsizetype at = S.indexOf(OldPattern, 0, cs);
    if (at < 0)
        return S;
    QString r = S;
    r.replace(at, OldPattern.size(), NewPattern);
    return r;
}

QString AnsiQuotedStr(const QString& S, QChar Quote)
{
    QString r = S;
    // Quotes inside are doubled: QuotedStr("it's") gives "'it''s'".
    r.replace(Quote, QString(2, Quote));
    return Quote + r + Quote;
}

QString QuotedStr(const QString& S)
{
    return AnsiQuotedStr(S, QLatin1Char('\''));
}

QString AnsiDequotedStr(const QString& S, QChar Quote)
{
    // Stripped only when both ends carry Quote; doubled quotes inside become single: "'it''s'"
    // gives "it's".
    if (S.size() < 2 || S.front() != Quote || S.back() != Quote)
        return S;
    QString inner = S.mid(1, S.size() - 2);
    return inner.replace(QString(2, Quote), QString(Quote));
}

QString IntToStr(int64_t Value)
{
    return QString::number(qlonglong(Value));
}

QString IntToHex(uint64_t Value, int Digits)
{
    // Upper-case digits padded on the left to Digits and never cut: IntToHex(255, 4) gives "00FF",
    // and a longer number keeps all its digits.
    return QString::number(qulonglong(Value), 16).toUpper().rightJustified(Digits, QLatin1Char('0'));
}

// Accepts optional spaces before, a sign, decimal digits or a hexadecimal
// "$" / "0x" prefix, as the classic conversion does.
bool TryStrToInt64(const QString& S, int64_t& Value)
{
    QString t = S;
    int i = 0;
    // Only leading spaces are skipped; a trailing space is not a digit, so it makes the text fail.
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        neg = t[i] == QLatin1Char('-');
        ++i;
    }
    // The "$" or "0x" prefix follows the sign, so "-$10" gives -16.
    int base = 10;
    if (i < t.size() && t[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == QLatin1Char('0') && (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", fails.
    if (i >= t.size())
        return false;
    unsigned long long acc = 0;
    // The limit is the magnitude allowed, one larger for negatives, so "-9223372036854775808"
    // fits.
    const unsigned long long limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < t.size(); ++i) {
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts;
        // hexadecimal letters may be of either case.
        const int d = t[i].isDigit() && t[i].unicode() < 128 ? t[i].unicode() - '0'
                      : (base == 16 && t[i].toLower() >= QLatin1Char('a') && t[i].toLower() <= QLatin1Char('f'))
                          ? t[i].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0 || d >= base)
            return false;
        // Checked before the multiply so acc cannot wrap; a positive hexadecimal value may use the
        // full 64 bits, and "$FFFFFFFFFFFFFFFF" is stored as -1.
        if (acc > (limit - unsigned(d)) / unsigned(base)) {
            if (base == 16 && !neg) {
                // hexadecimal may fill all 64 bits
                if (acc > (std::numeric_limits<unsigned long long>::max() - unsigned(d)) / 16)
                    return false;
            } else {
                return false;
            }
        }
        acc = acc * unsigned(base) + unsigned(d);
    }
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 becomes the smallest
    // int64_t.
    Value = neg ? int64_t(0 - acc) : int64_t(acc);
    return true;
}

bool TryStrToInt(const QString& S, int& Value)
{
    int64_t v = 0;
    if (!TryStrToInt64(S, v))
        return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        // hexadecimal texts of 8 digits are 32-bit patterns
        if (v > 0 && v <= 0xFFFFFFFFLL && (S.contains(QLatin1Char('$')) || S.contains(QLatin1String("0x"), Qt::CaseInsensitive))) {
            Value = int(uint32_t(v));
            return true;
        }
        return false;
    }
    Value = int(v);
    return true;
}

int StrToInt(const QString& S)
{
    int v = 0;
    if (!TryStrToInt(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return v;
}

int StrToIntDef(const QString& S, int Default)
{
    int v = 0;
    return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64(const QString& S)
{
    int64_t v = 0;
    if (!TryStrToInt64(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return v;
}

int64_t StrToInt64Def(const QString& S, int64_t Default)
{
    int64_t v = 0;
    return TryStrToInt64(S, v) ? v : Default;
}

QString FloatToStr(double Value, const TFormatSettings& FS)
{
    // NaN and the infinities get fixed upper-case words rather than what QString::number would
    // give.
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // At most 15 significant digits in the shorter 'g' form: 0.1 gives "0.1" and 1e20 gives
    // "1e+20" before the exponent is reshaped.
    QString r = QString::number(Value, 'g', 15);
    if (r.contains(QLatin1Char('e'))) {
        r = r.toUpper();
        // the classic form writes the exponent with a sign and at least two digits
        const qsizetype e = r.indexOf(QLatin1Char('E'));
        QString mant = r.left(e), exp = r.mid(e + 1);
        QChar sign = QLatin1Char('+');
        if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
            sign = exp[0];
            exp = exp.mid(1);
        }
        // "1e+20" becomes "1E+20", and a one-digit exponent is padded to two.
        r = mant + QLatin1Char('E') + sign + exp.rightJustified(2, QLatin1Char('0'));
    }
    // Applies to the exponent form's mantissa as well.
    r.replace(QLatin1Char('.'), FS.DecimalSeparator);
    return r;
}

bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& FS)
{
    QString t = Trim(S);
    if (t.isEmpty())
        return false;
    if (FS.DecimalSeparator != QLatin1Char('.')) {
        // With a separator other than ".", either mark is accepted but only one in all: with ","
        // both "1,5" and "1.5" parse, while "1.000,5" fails.
        if (t.count(FS.DecimalSeparator) + t.count(QLatin1Char('.')) > 1)
            return false;
        t.replace(FS.DecimalSeparator, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    Value = v;
    return true;
}

double StrToFloat(const QString& S, const TFormatSettings& FS)
{
    double v = 0;
    if (!TryStrToFloat(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    return v;
}

double StrToFloatDef(const QString& S, double Default, const TFormatSettings& FS)
{
    double v = 0;
    return TryStrToFloat(S, v, FS) ? v : Default;
}

namespace {

QString GroupThousands(const QString& digits, QChar sep)
{
    QString r;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit whose count of digits left is a multiple of three:
        // "1234567" gives "1,234,567", and three digits get none.
        if (i > 0 && (n - i) % 3 == 0)
            r += sep;
        r += digits[i];
    }
    return r;
}

// An exponent in a picture: "E+" or "E-" (either case) and up to four "0"s.
// "E+" always writes the exponent's sign, "E-" only a minus.
bool IsExponentAt(const QString& section, qsizetype i)
{
    return (section[i] == QLatin1Char('E') || section[i] == QLatin1Char('e')) && i + 1 < section.size()
        && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'));
}

qsizetype ExponentDigitsAt(const QString& section, qsizetype i)
{
    qsizetype n = 0;
    // Counts at most four "0"s after the sign, so "E+000" gives 3.
    while (n < 4 && i + 2 + n < section.size() && section[i + 2 + n] == QLatin1Char('0'))
        ++n;
    return n;
}

QString FormatFloatSection(const QString& section, double value, const TFormatSettings& FS)
{
    // Scan the placeholders: digits before and after the decimal point, and the exponent.
    int intZeros = 0, intHashes = 0, fracZeros = 0, fracHashes = 0;
    bool seenPoint = false, thousands = false;
    bool hasExponent = false, exponentPlus = false;
    int exponentDigits = 0;
    bool inQuote = false;
    QChar quote;
    // The scan stops at the first exponent, and quoted text is passed over, so a "." inside quotes
    // is no decimal point.
    for (qsizetype i = 0; i < section.size() && !hasExponent; ++i) {
        const QChar c = section[i];
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inQuote = true;
            quote = c;
        } else if (c == QLatin1Char('0')) {
            (seenPoint ? fracZeros : intZeros)++;
        } else if (c == QLatin1Char('#')) {
            (seenPoint ? fracHashes : intHashes)++;
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
        } else if (c == QLatin1Char(',')) {
            thousands = true;
        } else if (IsExponentAt(section, i)) {
            hasExponent = true;
            exponentPlus = section[i + 1] == QLatin1Char('+');
            exponentDigits = int(ExponentDigitsAt(section, i));
        }
    }
    // "0" and "#" places both count here; the fraction's trailing zeros in "#" places are dropped
    // further down.
    const int decimals = fracZeros + fracHashes;
    double shown = std::fabs(value);
    int exponent = 0;
    if (hasExponent && shown != 0) {
        // as many digits before the point as the picture has places there
        const int intDigits = intZeros + intHashes;
        // Chosen so the mantissa has as many digits before the point as the picture has places
        // there: 12345 with "0.00E+00" gives exponent 4 and mantissa 1.2345.
        exponent = int(std::floor(std::log10(shown))) + 1 - intDigits;
        double mantissa = shown / std::pow(10.0, exponent);
        // With "0.00E+0", 9.996 rounds to "10.00", so the exponent rises to 1 and the mantissa
        // 0.9996 shows as "1.00".
        if (QString::number(mantissa, 'f', decimals).toDouble() >= std::pow(10.0, intDigits)) {
            // rounding carried into one more digit
            ++exponent;
            mantissa = shown / std::pow(10.0, exponent);
        }
        shown = mantissa;
    }
    // Rounded to the picture's places; shown holds the magnitude, and FormatFloat adds any minus.
    QString num = QString::number(shown, 'f', decimals);
    QString intPart = num, fracPart;
    const qsizetype dot = num.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = num.left(dot);
        fracPart = num.mid(dot + 1);
    }
    // Zeros beyond the "0" places are dropped: "0.0##" gives "1.5" for 1.5 and "1.25" for 1.25.
    while (fracPart.size() > fracZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // A "#"-only integer part drops a lone zero: "#.##" with 0.5 gives ".5".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    // Padded to the "0" places: "000" with 7 gives "007".
    intPart = intPart.rightJustified(intZeros, QLatin1Char('0'));
    if (thousands)
        intPart = GroupThousands(intPart, FS.ThousandSeparator);
    QString numberText = intPart;
    // The separator appears only when fraction digits remain, so "0.##" with 2 gives "2".
    if (!fracPart.isEmpty())
        numberText += FS.DecimalSeparator + fracPart;
    QString exponentText;
    if (exponent < 0)
        exponentText = QStringLiteral("-");
    else if (exponentPlus)
        exponentText = QStringLiteral("+");
    // A minus for a negative exponent, a plus only when the picture says "E+", and the digits
    // padded to the picture's "0" count.
    exponentText += QString::number(std::abs(exponent)).rightJustified(exponentDigits, QLatin1Char('0'));

    // Write literals around the number where they stand in the picture.
    QString out;
    bool numberWritten = false, exponentWritten = false;
    inQuote = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inQuote = true;
            quote = c;
        } else if (exponentWritten && c == QLatin1Char('#')) {
            // the digit places belong to the number before the exponent
        } else if (!exponentWritten && (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(','))) {
            if (!numberWritten) {
                out += numberText;
                numberWritten = true;
            }
        } else if (hasExponent && !exponentWritten && IsExponentAt(section, i)) {
            if (!numberWritten) {
                out += numberText;
                numberWritten = true;
            }
            // The picture's own "E" or "e" is kept, and the loop then skips the sign and the
            // counted zeros.
            out += c + exponentText;
            i += 1 + ExponentDigitsAt(section, i);
            exponentWritten = true;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString FormatFloat(const QString& Fmt, double Value, const TFormatSettings& FS)
{
    // Up to three sections: for positive values, for negative ones, and for zero.
    QStringList sections = Fmt.split(QLatin1Char(';'));
    QString section = sections.value(0);
    bool negativeSection = false;
    if (Value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        // The negative section receives the magnitude, so it writes no minus of its own:
        // "0.0;(0.0)" with -2 gives "(2.0)".
        section = sections[1];
        negativeSection = true;
    } else if (Value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    if (section.isEmpty())
        return FloatToStr(Value, FS);
    QString r = FormatFloatSection(section, Value, FS);
    if (Value < 0 && !negativeSection) {
        // no minus for a value that rounds to zero
        bool allZero = true;
        for (QChar c : r)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        // With "0.00", -0.001 gives "0.00" and not "-0.00".
        if (!allZero)
            r.prepend(QLatin1Char('-'));
    }
    return r;
}

namespace {

EConvertError InvalidFormat(const QString& Fmt)
{
    return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Fmt));
}

// Walks a format string's directives: after a '%', the argument index,
// the left alignment, the width and the precision.
struct TFormatReader {
    // Format binds its loop counter to i, so each step ReadSpec takes also moves Format's loop.
    const QString& Fmt;
    const QVariantList& Args;
    const int n;
    int i = 0;
    int argIndex = 0;

    bool ReadNumber(int& value)
    {
        // A "*" takes its number from the next argument and consumes that argument.
        if (Fmt[i] == QLatin1Char('*')) {
            if (argIndex >= Args.size())
                throw InvalidFormat(Fmt);
            value = Args[argIndex++].toInt();
            ++i;
            return true;
        }
        if (!Fmt[i].isDigit())
            return false;
        value = 0;
        // Digits are read greedily; when neither "*" nor a digit is next, i stays where it was.
        while (i < n && Fmt[i].isDigit())
            value = value * 10 + (Fmt[i++].unicode() - '0');
        return true;
    }

    // i stops at the directive's type letter.
    void ReadSpec(bool& left, int& width, int& prec)
    {
        int num = -1;
        if (ReadNumber(num)) {
            // A number followed by ":" is the argument index and sets where later directives
            // continue: "%1:s" uses argument 1, "%5d" has width 5.
            if (i < n && Fmt[i] == QLatin1Char(':')) {
                argIndex = num;
                ++i;
                num = -1;
            } else {
                width = num;
            }
        }
        if (i < n && Fmt[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        // A width may follow "-" when none came before it, as in "%-8s".
        if (width < 0 && i < n)
            ReadNumber(width);
        if (i < n && Fmt[i] == QLatin1Char('.')) {
            ++i;
            // A "." with no number after it means precision 0.
            if (i >= n || !ReadNumber(prec))
                prec = 0;
        }
    }
};

bool IsIntegral(const QVariant& arg)
{
    // bool is not among these types, so "%d" of a bool does not match.
    return arg.typeId() == QMetaType::Int || arg.typeId() == QMetaType::LongLong || arg.typeId() == QMetaType::UInt ||
           arg.typeId() == QMetaType::ULongLong || arg.typeId() == QMetaType::Long || arg.typeId() == QMetaType::ULong ||
           arg.typeId() == QMetaType::Short || arg.typeId() == QMetaType::UShort || arg.typeId() == QMetaType::Char ||
           arg.typeId() == QMetaType::UChar;
}

// "%e", "%f", "%g", "%n" and "%m" of a number.
QString FloatPiece(QChar type, double v, int prec, const TFormatSettings& FS)
{
    QString piece;
    if (type == QLatin1Char('e')) {
        // The precision counts significant digits, one before the point, so one fewer goes after
        // it; the default gives 15.
        piece = QString::number(v, 'E', prec < 0 ? 14 : qMax(prec - 1, 0));
    } else if (type == QLatin1Char('g')) {
        // "%g" ignores the precision.
        piece = FloatToStr(v, FS);
    } else {
        const int d = prec < 0 ? 2 : prec;
        const QString pat = (type == QLatin1Char('f')) ? QStringLiteral("0.") + QString(d, QLatin1Char('0'))
                                                        : QStringLiteral("#,##0.") + QString(d, QLatin1Char('0'));
        // Two decimals by default; "n" and "m" add grouping, and precision 0 drops the trailing
        // point, so "0." becomes "0".
        piece = FormatFloat(d == 0 ? pat.left(pat.size() - 1) : pat, v, FS);
        if (type == QLatin1Char('m'))
            piece += QLatin1Char(' ') + FS.CurrencyString;
    }
    // Only "e" needs the settings' separator here; FormatFloat has already placed it in the other
    // types.
    piece.replace(QLatin1Char('.'), type == QLatin1Char('e') ? FS.DecimalSeparator : QChar(QLatin1Char('.')));
    return piece;
}

// One directive's text before its width is applied; false when the type is
// unknown or the argument does not suit it.
bool FormatArg(QChar type, const QVariant& arg, int prec, const TFormatSettings& FS, QString& piece)
{
    const bool isNumber = IsIntegral(arg);
    const bool isFloat = arg.typeId() == QMetaType::Double || arg.typeId() == QMetaType::Float;
    switch (type.unicode()) {
    case 'd':
    case 'u': {
        if (!isNumber)
            return false;
        const qlonglong v = arg.toLongLong();
        // The magnitude is padded before the sign goes on, so "%.5d" of -42 gives "-00042"; "u" is
        // handled like "d".
        piece = QString::number(v < 0 ? -v : v);
        if (prec > 0)
            piece = piece.rightJustified(prec, QLatin1Char('0'));
        if (v < 0)
            piece.prepend(QLatin1Char('-'));
        return true;
    }
    case 'x':
        if (!isNumber)
            return false;
        piece = QString::number(arg.toULongLong(), 16).toUpper();
        if (prec > 0)
            piece = piece.rightJustified(prec, QLatin1Char('0'));
        return true;
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm':
        if (!isFloat && !isNumber)
            return false;
        piece = FloatPiece(type, arg.toDouble(), prec, FS);
        return true;
    case 'p':
        // Any argument is accepted and written as 16 hexadecimal digits.
        piece = IntToHex(arg.toULongLong(), 16);
        return true;
    case 's':
        if (isFloat || !arg.canConvert<QString>())
            return false;
        piece = arg.toString();
        // The precision cuts the text: "%.3s" of "abcdef" gives "abc".
        if (prec >= 0)
            piece = piece.left(prec);
        return true;
    default:
        return false;
    }
}

}  // namespace

QString Format(const QString& Fmt, const QVariantList& Args, const TFormatSettings& FS)
{
    QString out;
    TFormatReader r{Fmt, Args, int(Fmt.size())};
    for (int& i = r.i; i < r.n; ++i) {
        const QChar c = Fmt[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A "%" at the very end of the format raises.
        if (++i >= r.n)
            throw InvalidFormat(Fmt);
        if (Fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        bool left = false;
        int width = -1, prec = -1;
        r.ReadSpec(left, width, prec);
        // Raises when the format ends inside a directive or the arguments run out.
        if (i >= r.n || r.argIndex >= Args.size())
            throw InvalidFormat(Fmt);
        QString piece;
        // The type letter is read without regard to case, so "%D" works as "%d".
        if (!FormatArg(Fmt[i].toLower(), Args[r.argIndex++], prec, FS, piece))
            throw InvalidFormat(Fmt);
        // Spaces pad to the width and never cut the text: "%-5d" of 42 gives "42   ".
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}
