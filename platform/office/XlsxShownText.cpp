#include "platform/office/XlsxShownText.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"

#include <QStringList>
#include <cmath>

namespace {

// The section of Code that shows Value: the second for a negative number
// when there is one (it shows no minus of its own), the third for a zero,
// else the first. A ";" inside quotes or escaped is text.
QString SectionOf(const QString& Code, double Value, bool& Negative)
{
    QStringList sections;
    QString section;
    bool quoted = false;
    for (qsizetype i = 0; i < Code.size(); ++i) {
        const QChar c = Code[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < Code.size()) {
            section += c;
            section += Code[++i];
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            sections << section;
            section.clear();
            continue;
        }
        section += c;
    }
    sections << section;
    Negative = Value < 0 && sections.size() > 1 && !sections[1].isEmpty();
    if (Negative)
        return sections[1];
    if (Value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return sections[2];
    return sections[0];
}

// A section in the program's picture language: brackets (colours,
// conditions, locales) dropped, elapsed hours, minutes and seconds as plain
// ones; an escaped character quoted; "_x" a space as wide as x; a repeated
// fill character and the text place "@" nothing; in a date, decimals of
// the second as milliseconds. Percents counts the "%" signs of a number.
QString PictureOf(const QString& Section, bool Date, int& Percents)
{
    QString picture;
    bool quoted = false;
    Percents = 0;
    for (qsizetype i = 0; i < Section.size(); ++i) {
        const QChar c = Section[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            picture += c;
        } else if (quoted) {
            picture += c;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = Section.indexOf(QLatin1Char(']'), i);
            const QString inside = Section.mid(i + 1, (end < 0 ? Section.size() : end) - i - 1);
            // elapsed hours, minutes or seconds ("[h]") are the one bracket
            // that shows a date code
            if (TXlsxSheet::IsDateFormat(QLatin1Char('[') + inside + QLatin1Char(']')))
                picture += inside;
            i = end < 0 ? Section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < Section.size()) {
            picture += QLatin1Char('"') + Section[++i] + QLatin1Char('"');
        } else if (c == QLatin1Char('_') && i + 1 < Section.size()) {
            picture += QStringLiteral("\" \"");
            ++i;
        } else if (c == QLatin1Char('*') && i + 1 < Section.size()) {
            ++i;
        } else if (c == QLatin1Char('@') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            continue;
        } else if (Date && c == QLatin1Char('0') && picture.endsWith(QLatin1Char('.'))) {
            picture += QStringLiteral("zzz");
            while (i + 1 < Section.size() && Section[i + 1] == QLatin1Char('0'))
                ++i;
        } else if (!Date && c == QLatin1Char('?')) {
            picture += QLatin1Char('#');  // a digit's place, a space when there is none
        } else {
            if (!Date && c == QLatin1Char('%'))
                ++Percents;
            picture += c;
        }
    }
    return picture;
}

}  // namespace

QString XlsxShownNumber(const QString& Code, double Value)
{
    bool negative = false;
    const QString section = SectionOf(Code, Value, negative);
    const bool date = TXlsxSheet::IsDateFormat(section);
    int percents = 0;
    QString picture = PictureOf(section, date, percents);
    if (date)
        return FormatDateTime(picture, TXlsxWorkbook::DaysOfSerial(Value));
    const double shown = (negative ? -Value : Value) * std::pow(100.0, percents);
    static const QString general = QStringLiteral("General");
    if (picture.trimmed().isEmpty() || picture.trimmed().compare(general, Qt::CaseInsensitive) == 0)
        return FloatToStr(shown);
    const qsizetype at = picture.indexOf(general, 0, Qt::CaseInsensitive);
    if (at >= 0)
        picture.replace(at, general.size(), QLatin1Char('"') + FloatToStr(shown) + QLatin1Char('"'));
    return FormatFloat(picture, shown);
}

QString XlsxShownText(const TXlsxSheet::TCell& C, const QString& Code)
{
    using K = TXlsxSheet::TKind;
    using R = TXlsxSheet::TResultKind;
    const auto truth = [](double V) { return V != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    switch (C.Kind) {
    case K::Text:
    case K::Error: return C.Text;
    case K::Boolean: return truth(C.Number);
    case K::Number: return XlsxShownNumber(Code, C.Number);
    case K::Formula: break;
    }
    // a formula shows its last result; one not known shows nothing the
    // program could measure
    if (std::isnan(C.Number))
        return QString();
    switch (C.ResultKind) {
    case R::Text:
    case R::Error: return C.Result;
    case R::Boolean: return truth(C.Number);
    case R::Number: break;
    }
    return XlsxShownNumber(Code, C.Number);
}
