#include "platform/rtl/TextFileEncoding.h"

#include "platform/rtl/StringList.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {

// The byte-order marks, each with the encoding it names; the four-byte marks
// first, as UTF-32LE's begins with UTF-16LE's.
struct TTextMark {
    const char* Bytes;
    int Size;
    TTextFileEncoding Encoding;
    QStringConverter::Encoding Converter;
};
const TTextMark TextMarks[] = {
    {"\xEF\xBB\xBF", 3, TTextFileEncoding::Utf8Bom, QStringConverter::Utf8},
    {"\xFF\xFE\x00\x00", 4, TTextFileEncoding::Utf32LE, QStringConverter::Utf32LE},
    {"\x00\x00\xFE\xFF", 4, TTextFileEncoding::Utf32BE, QStringConverter::Utf32BE},
    {"\xFF\xFE", 2, TTextFileEncoding::Utf16LE, QStringConverter::Utf16LE},
    {"\xFE\xFF", 2, TTextFileEncoding::Utf16BE, QStringConverter::Utf16BE},
};

QString DecodeWindows1252(const QByteArray& Bytes)
{
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(Bytes);
    return QString::fromLatin1(Bytes);
}

// The numbers of the named encodings.
const struct {
    int CodePage;
    TTextFileEncoding Encoding;
} NamedCodePages[] = {
    {65001, TTextFileEncoding::Utf8},     {1200, TTextFileEncoding::Utf16LE},   {1201, TTextFileEncoding::Utf16BE},
    {12000, TTextFileEncoding::Utf32LE},  {12001, TTextFileEncoding::Utf32BE}, {1252, TTextFileEncoding::Windows1252},
};

bool IsNamed(TTextFileEncoding Encoding)
{
    return int(Encoding) >= int(TTextFileEncoding::Utf8) && int(Encoding) <= int(TTextFileEncoding::Windows1252);
}

// The converter names of a code page number: ICU knows most pages as
// "cpN", "windows-N" or "ibm-N"; the ISO-8859 pages and UTF-7 go by name.
QStringList ConverterNames(int CodePage)
{
    if (CodePage >= 28591 && CodePage <= 28606)
        return {QStringLiteral("ISO-8859-%1").arg(CodePage - 28590)};
    if (CodePage == 65000)
        return {QStringLiteral("UTF-7")};
    if (CodePage == 20866)
        return {QStringLiteral("KOI8-R")};
    if (CodePage == 21866)
        return {QStringLiteral("KOI8-U")};
    if (CodePage <= 0)
        return {};
    return {QStringLiteral("windows-%1").arg(CodePage), QStringLiteral("cp%1").arg(CodePage),
            QStringLiteral("ibm-%1").arg(CodePage)};
}

// The converter's name of a code page chosen by number, or an empty one.
QByteArray ConverterName(int CodePage)
{
    for (const QString& name : ConverterNames(CodePage)) {
        const QByteArray n = name.toLatin1();
        if (QStringDecoder(n.constData()).isValid())
            return n;
    }
    return {};
}

QByteArray ConverterNameOrRaise(TTextFileEncoding Encoding)
{
    const QByteArray name = ConverterName(int(Encoding));
    if (name.isEmpty())
        throw EEncodingError(QStringLiteral("Invalid code page"));
    return name;
}

const TTextMark* MarkOf(TTextFileEncoding Encoding)
{
    for (const TTextMark& m : TextMarks)
        if (m.Encoding == Encoding)
            return &m;
    return nullptr;
}

}  // namespace

TTextFileEncoding CodePageEncoding(int CodePage)
{
    for (const auto& n : NamedCodePages)
        if (n.CodePage == CodePage)
            return n.Encoding;
    const TTextFileEncoding page{CodePage};
    // a number below the named encodings' would be taken for one of them
    if (IsNamed(page))
        throw EEncodingError(QStringLiteral("Invalid code page"));
    ConverterNameOrRaise(page);
    return page;
}

int CodePageOf(TTextFileEncoding Encoding)
{
    if (Encoding == TTextFileEncoding::Utf8Bom)
        return 65001;
    for (const auto& n : NamedCodePages)
        if (n.Encoding == Encoding)
            return n.CodePage;
    return int(Encoding);
}

QString DecodeTextBytes(const QByteArray& Bytes)
{
    TTextFileEncoding found;
    return DecodeTextBytes(Bytes, found);
}

QString DecodeTextBytes(const QByteArray& Bytes, TTextFileEncoding& Encoding)
{
    for (const TTextMark& m : TextMarks)
        if (Bytes.startsWith(QByteArray::fromRawData(m.Bytes, m.Size))) {
            Encoding = m.Encoding;
            return QStringDecoder(m.Converter).decode(Bytes.mid(m.Size));
        }
    Encoding = TTextFileEncoding::Utf8;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(Bytes);
    if (!utf8.hasError())
        return s;
    Encoding = TTextFileEncoding::Windows1252;
    return DecodeWindows1252(Bytes);
}

QString DecodeTextBytesIn(const QByteArray& Bytes, TTextFileEncoding Encoding)
{
    if (Encoding == TTextFileEncoding::Windows1252)
        return DecodeWindows1252(Bytes);
    if (!IsNamed(Encoding))
        return QStringDecoder(ConverterNameOrRaise(Encoding).constData()).decode(Bytes);
    // UTF-8 with or without its mark: the mark is UTF-8's either way
    const TTextMark* m = MarkOf(Encoding == TTextFileEncoding::Utf8 ? TTextFileEncoding::Utf8Bom : Encoding);
    const QByteArray mark = QByteArray::fromRawData(m->Bytes, m->Size);
    return QStringDecoder(m->Converter).decode(Bytes.startsWith(mark) ? Bytes.mid(m->Size) : Bytes);
}

QByteArray EncodeTextBytes(const QString& Text, TTextFileEncoding Encoding)
{
    if (Encoding == TTextFileEncoding::Utf8)
        return Text.toUtf8();
    if (Encoding == TTextFileEncoding::Windows1252)
        return EncodeWindows1252(Text);
    if (!IsNamed(Encoding))
        return QStringEncoder(ConverterNameOrRaise(Encoding).constData()).encode(Text);
    if (const TTextMark* m = MarkOf(Encoding))
        return QByteArray(m->Bytes, m->Size) + QByteArray(QStringEncoder(m->Converter).encode(Text));
    return Text.toUtf8();
}

QByteArray EncodeWindows1252(const QString& S)
{
    // 0x80..0x9F of Windows-1252; 0 marks the five unused places.
    static const char16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(S.size());
    for (QChar ch : S) {
        const char16_t u = ch.unicode();
        // the five unused places come back as the control characters they
        // were read as, so a file read in this code page is written back whole
        const bool unused = u >= 0x80 && u <= 0x9F && !High[u - 0x80];
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || unused) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (High[i] && High[i] == u)
                b = char(0x80 + i);
        out.append(b);
    }
    return out;
}

