/*
 * Maps the INI encodings to text-file encodings and moves text between strings and files or open
 * devices through EncodeTextBytes, DecodeTextBytes and DecodeTextBytesIn. Files are saved through
 * QSaveFile and read whole. A failure to open, write or commit becomes an exception carrying the
 * file name and the system's error text.
 */
#include "components/framed/FcTextFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

TTextFileEncoding TextFileEncoding(TFcIniFileEncoding Encoding)
{
    switch (Encoding) {
    case feUTF8: return TTextFileEncoding::Utf8Bom;
    case feUnicode: return TTextFileEncoding::Utf16LE;
    case feDefault: break;
    }
    // feDefault, and any value outside the enum, falls to UTF-8 without a mark.
    return TTextFileEncoding::Utf8;
}

void SaveTextFile(const QString& FileName, const QString& Text, TTextFileEncoding Encoding)
{
    QSaveFile f(FileName);
    const QByteArray bytes = EncodeTextBytes(Text, Encoding);
    // A short write counts as a failure too. Without commit, the QSaveFile drops its temporary
    // file when it goes out of scope.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

static QByteArray ReadTextFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    return f.readAll();
}

QString LoadTextFile(const QString& FileName)
{
    return DecodeTextBytes(ReadTextFile(FileName));
}

QString LoadTextFile(const QString& FileName, TTextFileEncoding Encoding)
{
    return DecodeTextBytesIn(ReadTextFile(FileName), Encoding);
}

void SaveTextStream(QIODevice* Stream, const QString& Text, TTextFileEncoding Encoding)
{
    const QByteArray bytes = EncodeTextBytes(Text, Encoding);
    if (!Stream || Stream->write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

QString LoadTextStream(QIODevice* Stream)
{
    // A null device gives empty text rather than an exception. Otherwise everything from the
    // device's current position to its end is decoded.
    return Stream ? DecodeTextBytes(Stream->readAll()) : QString();
}

QString LoadTextStream(QIODevice* Stream, TTextFileEncoding Encoding)
{
    return Stream ? DecodeTextBytesIn(Stream->readAll(), Encoding) : QString();
}
