// Reading a CSV file into the workbook model. Saving it back as CSV goes
// through LibreOffice, which writes each cell as it shows it: the cells are
// typed so that what it writes is the field the file had.

#include "platform/office/CsvWorkbook.h"

#include "platform/office/TXlsxWorkbook.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The fields of each record.
std::vector<QStringList> Records(const QString& Text)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool anything = false;    // the record has begun
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = Text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"') && field.isEmpty()) {
            quoted = anything = true;
        } else if (ch == QLatin1Char(',')) {
            record << field;
            field.clear();
            anything = true;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && Text[i + 1] == QLatin1Char('\n'))
                ++i;
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            anything = false;
        } else {
            field += ch;
            anything = true;
        }
    }
    if (anything) {
        record << field;
        records.push_back(record);
    }
    return records;
}

// A field LibreOffice writes back as it is when it is given as a number:
// no sign but a minus, no leading zero ("007" is a code, not 7), no
// exponent, at most 15 significant digits. Format is the number format that
// shows it so ("0.00" for "12.50"), empty for the general one.
bool NumberField(const QString& Field, double& Value, QString& Format)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = number.match(Field);
    if (!m.hasMatch())
        return false;
    const QString whole = m.captured(1), fraction = m.captured(2);
    QString digits = whole + fraction;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 15 || (digits.isEmpty() && Field.startsWith(QLatin1Char('-'))))
        return false;
    bool ok = false;
    Value = Field.toDouble(&ok);
    if (!ok)
        return false;
    // the general format drops a fraction's last zeros and writes a small
    // number with an exponent
    int leadingZeros = 0;
    while (leadingZeros < fraction.size() && fraction[leadingZeros] == QLatin1Char('0'))
        ++leadingZeros;
    const bool general = fraction.isEmpty() || (!fraction.endsWith(QLatin1Char('0')) && (whole != QLatin1String("0") || leadingZeros <= 8));
    Format = general ? QString() : QStringLiteral("0.") + QString(fraction.size(), QLatin1Char('0'));
    return true;
}

// The application names the sheet after the file.
QString SheetNameOf(const QString& FileName)
{
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = QFileInfo(FileName).completeBaseName();
    name.replace(refused, QStringLiteral("_"));
    name = name.left(31);
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

}  // namespace

bool IsCsvFile(const QString& FileName)
{
    if (QFileInfo(FileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return true;  // reading it gives the reason
    const QByteArray head = f.read(8);
    return !head.startsWith("PK\x03\x04") && !head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

void ReadCsvWorkbook(TXlsxWorkbook& Book, const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // read in another code page the letters would change, and saving would
    // write the changed ones over the file
    if (utf8.hasError())
        throw Exception(QStringLiteral("Cannot read the CSV file \"%1\": it is not UTF-8 text.").arg(FileName));
    TXlsxSheet* sheet = Book.AddSheet(SheetNameOf(FileName));
    const std::vector<QStringList> records = Records(text);
    for (int row = 0; row < int(records.size()); ++row)
        for (int col = 0; col < records[size_t(row)].size(); ++col) {
            const QString& field = records[size_t(row)][col];
            double value;
            QString format;
            if (field.isEmpty())
                continue;
            if (!NumberField(field, value, format)) {
                sheet->SetText(row, col, field);
            } else if (format.isEmpty()) {
                sheet->SetNumber(row, col, value);
            } else {
                TXlsxFormat shown;
                shown.NumFormat = format;
                sheet->SetNumber(row, col, value, Book.AddFormat(shown));
            }
        }
    Book.ActiveSheet = 0;
}
