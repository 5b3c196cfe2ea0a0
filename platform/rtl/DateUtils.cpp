/*
 * Converts between TDateTime values (whole days counted from the day kJulianOfZero names, with the
 * time of day as the fraction) and calendar parts, QDate and QDateTime. It also formats them with
 * format strings and TFormatSettings and parses date and time text. Split is the one decoder:
 * decoding, the Qt conversions and formatting all start from its Parts. Before day 0 the time
 * counts away from zero, so encoders add the time to non-negative days and subtract it from
 * negative ones. Formatting walks the format once and hands runs of specifier letters to helpers,
 * which may recurse into the settings' named formats.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// TDateTime's day 0 as a Julian day number; every conversion offsets by it.
const qint64 kJulianOfZero = QDate(1899, 12, 30).toJulianDay();
constexpr qint64 kMsPerDay = 86400000;

struct Parts {
    int year = 1899, month = 12, day = 30, hour = 0, min = 0, sec = 0, msec = 0;
};

Parts Split(TDateTime DT)
{
    qint64 days;
    qint64 ms;
    if (DT >= 0) {
        // Non-negative values are rounded to whole milliseconds first, so 0.9999999999 becomes day
        // 1 at 0 ms rather than a 24th hour.
        const qint64 total = std::llround(DT * MSecsPerDay);
        days = total / kMsPerDay;
        ms = total % kMsPerDay;
    } else {
        // Negative values keep the whole part as the day and read the fraction's size as the time:
        // -1.25 gives day -1 at 06:00.
        days = qint64(std::trunc(DT));
        ms = std::llround(std::fabs(DT - std::trunc(DT)) * MSecsPerDay);
        // Rounding can reach a full day, so the time is capped at the day's last millisecond.
        if (ms >= kMsPerDay)
            ms = kMsPerDay - 1;
    }
    Parts p;
    const QDate d = QDate::fromJulianDay(kJulianOfZero + days);
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = int(ms / 3600000);
    p.min = int(ms / 60000 % 60);
    p.sec = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

}  // namespace

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    const TDateTime n = Now();
    return n - std::trunc(n);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result)
{
    // Years outside 1..9999 are refused even where QDate would accept them.
    if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
        return false;
    Result = double(QDate(Year, Month, Day).toJulianDay() - kJulianOfZero);
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    Result = (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(Year, Month, Day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec)
{
    const TDateTime d = EncodeDate(Year, Month, Day);
    const TDateTime t = EncodeTime(Hour, Min, Sec, MSec);
    // Negative days subtract the time to match Split, e.g. day -1 at 06:00 gives -1.25.
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day)
{
    const Parts p = Split(DT);
    Year = p.year;
    Month = p.month;
    Day = p.day;
}

void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec)
{
    const Parts p = Split(DT);
    Hour = p.hour;
    Min = p.min;
    Sec = p.sec;
    MSec = p.msec;
}

int DayOfWeek(TDateTime DT)
{
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns this into Sunday 1, Monday 2, up to Saturday
    // 7.
    return DateTimeToQDate(DT).dayOfWeek() % 7 + 1;
}

TDateTime DateOf(TDateTime DT)
{
    return std::trunc(DT);
}

TDateTime TimeOf(TDateTime DT)
{
    // fabs makes the time of a negative value positive, as Split reads it.
    return std::fabs(DT - std::trunc(DT));
}

TDateTime IncMilliSecond(TDateTime DT, int64_t N)
{
    // Milliseconds are added to a QDateTime and converted back, rather than added to the day
    // fraction.
    return QDateTimeToDateTime(DateTimeToQDateTime(DT).addMSecs(N));
}

TDateTime IncSecond(TDateTime DT, int64_t N)
{
    return IncMilliSecond(DT, N * 1000);
}

TDateTime IncDay(TDateTime DT, int N)
{
    return DT + N;
}

int64_t MilliSecondsBetween(TDateTime A, TDateTime B)
{
    // The difference is absolute, so argument order does not matter. SecondsBetween then
    // truncates, so 1999 ms is 1 second.
    return std::llabs(DateTimeToQDateTime(A).msecsTo(DateTimeToQDateTime(B)));
}

int64_t SecondsBetween(TDateTime A, TDateTime B)
{
    return MilliSecondsBetween(A, B) / 1000;
}

double HourSpan(TDateTime A, TDateTime B)
{
    return double(MilliSecondsBetween(A, B)) / 3600000.0;
}

QDateTime DateTimeToQDateTime(TDateTime DT)
{
    const Parts p = Split(DT);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.min, p.sec, p.msec));
}

TDateTime QDateTimeToDateTime(const QDateTime& DT)
{
    if (!DT.isValid())
        return 0;
    const double days = double(DT.date().toJulianDay() - kJulianOfZero);
    const double t = DT.time().msecsSinceStartOfDay() / MSecsPerDay;
    return days >= 0 ? days + t : days - t;
}

QDate DateTimeToQDate(TDateTime DT)
{
    const Parts p = Split(DT);
    return QDate(p.year, p.month, p.day);
}

TDateTime QDateToDateTime(const QDate& D)
{
    return D.isValid() ? double(D.toJulianDay() - kJulianOfZero) : 0;
}

namespace {

QString Pad(int v, int w)
{
    return QString::number(v).rightJustified(w, QLatin1Char('0'));
}

void FormatInto(QString& out, const QString& fmt, const Parts& p, TDateTime DT, const TFormatSettings& FS, int depth);

// "am/pm", "a/p" or "ampm" at i (a lone "a" is itself); returns the characters used.
int FormatAmPm(QString& out, const QString& fmt, int i, const Parts& p, const TFormatSettings& FS)
{
    if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
        const QString s = fmt.mid(i, 5);
        // The specifier prints its own letters in their own case: "AM/PM" gives "AM" or "PM", and
        // "am/pm" gives "am" or "pm".
        out += p.hour < 12 ? s.left(2) : s.right(2);
        return 5;
    }
    if (fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
        const QString s = fmt.mid(i, 3);
        out += p.hour < 12 ? s.left(1) : s.right(1);
        return 3;
    }
    if (fmt.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
        out += p.hour < 12 ? FS.TimeAMString : FS.TimePMString;
        return 4;
    }
    out += fmt[i];
    return 1;
}

// A run of k "d": the day, padded, its names, the short or long date; returns the characters used.
int FormatDay(QString& out, int k, const Parts& p, TDateTime DT, const TFormatSettings& FS, int depth)
{
    if (k == 1)
        out += QString::number(p.day);
    else if (k == 2)
        out += Pad(p.day, 2);
    else if (k == 3)
        out += FS.ShortDayNames.value(DayOfWeek(DT) - 1);
    else if (k == 4)
        out += FS.LongDayNames.value(DayOfWeek(DT) - 1);
    else if (k == 5)
        FormatInto(out, FS.ShortDateFormat, p, DT, FS, depth + 1);
    else
        FormatInto(out, FS.LongDateFormat, p, DT, FS, depth + 1);
    // At most six letters are consumed, so a longer run restarts the scan on the rest: seven "d"
    // give the long date, then the plain day.
    return qMin(k, 6);
}

// A run of k "m": the month or its names, or right after an hour the minutes;
// returns the characters used.
int FormatMonth(QString& out, int k, bool afterHour, const Parts& p, const TFormatSettings& FS)
{
    // "h:mm" prints minutes because separators do not change lastToken. Three or more "m" after an
    // hour are still month names.
    if (afterHour && k <= 2) {
        out += k == 1 ? QString::number(p.min) : Pad(p.min, 2);
        return k;
    }
    if (k == 1)
        out += QString::number(p.month);
    else if (k == 2)
        out += Pad(p.month, 2);
    else if (k == 3)
        out += FS.ShortMonthNames.value(p.month - 1);
    else
        out += FS.LongMonthNames.value(p.month - 1);
    return qMin(k, 4);
}

// A run of k "h", "n", "s" or "z": the clock's parts; returns the characters used.
int FormatClock(QString& out, QChar lc, int k, const Parts& p, bool twelve)
{
    switch (lc.unicode()) {
    case 'h': {
        int h = p.hour;
        if (twelve) {
            // On the twelve-hour clock, 0 and 12 show as 12 and 13 shows as 1.
            h %= 12;
            if (h == 0)
                h = 12;
        }
        out += k == 1 ? QString::number(h) : Pad(h, 2);
        return qMin(k, 2);
    }
    case 'n':
        out += k == 1 ? QString::number(p.min) : Pad(p.min, 2);
        return qMin(k, 2);
    case 's':
        out += k == 1 ? QString::number(p.sec) : Pad(p.sec, 2);
        return qMin(k, 2);
    default:  // 'z'
        // One or two "z" give unpadded milliseconds; three give three digits, so 7 ms prints as
        // "007".
        out += k < 3 ? QString::number(p.msec) : Pad(p.msec, 3);
        return qMin(k, 3);
    }
}

void FormatInto(QString& out, const QString& fmt, const Parts& p, TDateTime DT, const TFormatSettings& FS, int depth)
{
    // Nested named formats stop after two levels, so a setting that names itself (a short date
    // format holding "c", for instance) cannot recurse without end.
    if (depth > 2)
        return;
    // Twelve-hour clock when the format holds an am/pm specifier.
    const QString lower = fmt.toLower();
    // The check is made per format string, so a nested time format decides its own clock.
    const bool twelve = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                        lower.contains(QLatin1String("ampm"));
    QChar lastToken;
    const int n = int(fmt.size());
    int i = 0;
    auto run = [&](QChar c) {
        int k = 0;
        while (i + k < n && fmt[i + k].toLower() == c)
            ++k;
        return k;
    };
    while (i < n) {
        const QChar c = fmt[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is copied without interpretation; an unclosed quote copies to the end of
            // the format.
            int j = i + 1;
            while (j < n && fmt[j] != c)
                out += fmt[j++];
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            // "/" and ":" always print the separators from the settings, never themselves.
            out += c == QLatin1Char('/') ? FS.DateSeparator : FS.TimeSeparator;
            ++i;
            continue;
        }
        if (lc == QLatin1Char('a')) {
            i += FormatAmPm(out, fmt, i, p, FS);
            continue;
        }
        const int k = (lc == QLatin1Char('d') || lc == QLatin1Char('m') || lc == QLatin1Char('y') ||
                       lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s') ||
                       lc == QLatin1Char('z') || lc == QLatin1Char('t') || lc == QLatin1Char('c'))
                          ? run(lc)
                          : 0;
        if (k == 0) {
            out += c;
            ++i;
            continue;
        }
        switch (lc.unicode()) {
        case 'c':
            FormatInto(out, FS.ShortDateFormat, p, DT, FS, depth + 1);
            // "c" adds the long time only when the time is not exactly midnight.
            if (p.hour || p.min || p.sec || p.msec) {
                out += QLatin1Char(' ');
                FormatInto(out, FS.LongTimeFormat, p, DT, FS, depth + 1);
            }
            // Each "c" consumes one letter, so "cc" prints the whole value twice.
            i += 1;
            continue;
        case 'd':
            i += FormatDay(out, k, p, DT, FS, depth);
            break;
        case 'm':
            i += FormatMonth(out, k, lastToken == QLatin1Char('h'), p, FS);
            break;
        case 'y':
            // Two letters or fewer give year % 100 padded to two digits, so a year ending in 07
            // gives "07". Three or more give four digits, and the whole run is consumed.
            out += k <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4);
            i += k;
            break;
        case 't':
            FormatInto(out, k == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, p, DT, FS, depth + 1);
            // One "t" is the short time, and two or more are the long time; at most two letters
            // are consumed.
            i += qMin(k, 2);
            break;
        default:
            i += FormatClock(out, lc, k, p, twelve);
            break;
        }
        lastToken = lc;
    }
}

}  // namespace

QString FormatDateTime(const QString& Format, TDateTime DT, const TFormatSettings& FS)
{
    QString out;
    FormatInto(out, Format.isEmpty() ? QStringLiteral("c") : Format, Split(DT), DT, FS, 0);
    return out;
}

QString DateToStr(TDateTime DT, const TFormatSettings& FS)
{
    return FormatDateTime(FS.ShortDateFormat, DT, FS);
}

QString TimeToStr(TDateTime DT, const TFormatSettings& FS)
{
    return FormatDateTime(FS.LongTimeFormat, DT, FS);
}

QString DateTimeToStr(TDateTime DT, const TFormatSettings& FS)
{
    return FormatDateTime(QStringLiteral("c"), DT, FS);
}

namespace {

// Order of day, month and year in the short date format, e.g. "dmy".
QString DateOrder(const TFormatSettings& FS)
{
    QString order;
    // The first appearance of each letter sets the order: "yyyy-mm-dd" gives "ymd". A format
    // lacking one of the three falls back to "dmy".
    for (QChar c : FS.ShortDateFormat.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

bool ParseDatePart(const QString& s, TDateTime& v, const TFormatSettings& FS)
{
    // Any of ".", "/" or "-" separates, whatever DateSeparator says; only two or three parts are
    // accepted.
    const QStringList parts = s.split(QRegularExpression(QStringLiteral("[./\\-]")));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    const QString order = DateOrder(FS);
    int d = 0, m = 0, y = QDate::currentDate().year();
    bool ok = true;
    int idx = 0;
    for (QChar o : order) {
        if (idx >= parts.size())
            break;
        // With two parts the year is skipped and stays the current year, so "5.3" under "dmy" is
        // day 5 of month 3.
        if (o == QLatin1Char('y') && parts.size() == 2)
            continue;
        bool okOne = false;
        const int value = parts[idx].trimmed().toInt(&okOne);
        // A part that is not a number fails the whole date, but the remaining parts are still
        // read.
        ok = ok && okOne;
        if (o == QLatin1Char('d'))
            d = value;
        else if (o == QLatin1Char('m'))
            m = value;
        else {
            y = value;
            if (parts[idx].trimmed().size() <= 2) {
                // two-digit years fall within fifty years of this year
                const int cur = QDate::currentDate().year();
                // With the current year ending in 30, "85" first lands 55 years ahead in this
                // century and so moves back one century, while "40" stays, 10 years ahead.
                y += cur / 100 * 100;
                if (y > cur + 50)
                    y -= 100;
                else if (y < cur - 50)
                    y += 100;
            }
        }
        ++idx;
    }
    // Day and month validity, such as day 31 of month 2, is left to TryEncodeDate.
    return ok && TryEncodeDate(y, m, d, v);
}

bool ParseTimePart(const QString& s, TDateTime& v, const TFormatSettings& FS)
{
    QString t = s.trimmed();
    // "12:30" gives 12 h 30 min. A fourth part is milliseconds, so "12:30:15.25" gives 250 ms.
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[:.]")));
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    int f[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        QString piece = parts[i].trimmed();
        // With "," as the decimal separator, "12:30:15,5" gives 15 s and 500 ms, the fraction
        // padded to three digits.
        if (i == 3 || (i == 2 && piece.contains(FS.DecimalSeparator))) {
            // seconds may carry milliseconds after the decimal separator
            const QStringList sm = piece.split(FS.DecimalSeparator);
            if (i == 2 && sm.size() == 2) {
                f[2] = sm[0].toInt(&ok);
                if (!ok)
                    return false;
                f[3] = sm[1].leftJustified(3, QLatin1Char('0')).left(3).toInt(&ok);
                if (!ok)
                    return false;
                continue;
            }
            f[i] = piece.leftJustified(3, QLatin1Char('0')).left(3).toInt(&ok);
        } else {
            f[i] = piece.toInt(&ok);
        }
        if (!ok)
            return false;
    }
    // A single number is not a time; at least hours and minutes are required.
    if (parts.size() == 1)
        return false;
    return TryEncodeTime(f[0], f[1], f[2], f[3], v);
}

}  // namespace

bool TryStrToDate(const QString& S, TDateTime& Value, const TFormatSettings& FS)
{
    return ParseDatePart(S.trimmed(), Value, FS);
}

bool TryStrToTime(const QString& S, TDateTime& Value, const TFormatSettings& FS)
{
    return ParseTimePart(S.trimmed(), Value, FS);
}

bool TryStrToDateTime(const QString& S, TDateTime& Value, const TFormatSettings& FS)
{
    const QString t = S.trimmed();
    // The first space splits date from time, and a text with no space must be a date alone.
    const qsizetype sp = t.indexOf(QLatin1Char(' '));
    TDateTime d = 0, tm = 0;
    if (sp < 0) {
        if (ParseDatePart(t, d, FS)) {
            Value = d;
            return true;
        }
        return false;
    }
    if (!ParseDatePart(t.left(sp), d, FS) || !ParseTimePart(t.mid(sp + 1), tm, FS))
        return false;
    Value = d >= 0 ? d + tm : d - tm;
    return true;
}

TDateTime StrToDate(const QString& S, const TFormatSettings& FS)
{
    TDateTime v = 0;
    if (!TryStrToDate(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(S));
    return v;
}

TDateTime StrToTime(const QString& S, const TFormatSettings& FS)
{
    TDateTime v = 0;
    if (!TryStrToTime(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(S));
    return v;
}

TDateTime StrToDateTime(const QString& S, const TFormatSettings& FS)
{
    TDateTime v = 0;
    if (!TryStrToDateTime(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(S));
    return v;
}
