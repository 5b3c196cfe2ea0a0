#pragma once
// The encodings of text files: read by their byte-order mark, or without one
// as strict UTF-8, else as the single-byte Windows-1252 of the Windows
// program's files; and written back in the encoding they were read in.

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QString>

// Any other value is a code page chosen by its number (see CodePageEncoding).
enum class TTextFileEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252 };

// A code page this system's converters do not have.
SORVEX_EXCEPTION_KIND(EEncodingError, Exception)

// The encoding of a code page chosen by its number (1250, 1251, 437, 850,
// 28591 ISO-8859-1, 65000 UTF-7 …): the numbers of the encodings above give
// them (65001 UTF-8, 1200/1201 UTF-16, 12000/12001 UTF-32, 1252), any other
// the code page itself. Raises EEncodingError, "Invalid code page", for a
// number no converter has.
TTextFileEncoding CodePageEncoding(int CodePage);
// The code page number of Encoding (65001 for both UTF-8 forms).
int CodePageOf(TTextFileEncoding Encoding);

// Decodes text file bytes, telling which encoding they had (DecodeTextBytes
// of StringList.h without it).
QString DecodeTextBytes(const QByteArray& Bytes, TTextFileEncoding& Encoding);
// Decodes text file bytes known to be in Encoding: its own byte-order mark,
// when they begin with it, is skipped.
QString DecodeTextBytesIn(const QByteArray& Bytes, TTextFileEncoding Encoding);
// Text as the bytes of a file in Encoding, with its byte-order mark; a
// character a code page lacks becomes its converter's substitute. Both raise
// EEncodingError for a code page no converter has.
QByteArray EncodeTextBytes(const QString& Text, TTextFileEncoding Encoding);
// Text in Windows-1252; a character the code page lacks becomes "?".
QByteArray EncodeWindows1252(const QString& S);
