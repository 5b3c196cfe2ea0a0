#pragma once
// The encodings of text files: read by their byte-order mark, or without one
// as strict UTF-8, else as the single-byte Windows-1252 of the Windows
// program's files; and written back in the encoding they were read in.

#include <QByteArray>
#include <QString>

enum class TTextFileEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252 };

// Decodes text file bytes, telling which encoding they had (DecodeTextBytes
// of StringList.h without it).
QString DecodeTextBytes(const QByteArray& Bytes, TTextFileEncoding& Encoding);
// Decodes text file bytes known to be in Encoding: its own byte-order mark,
// when they begin with it, is skipped.
QString DecodeTextBytesIn(const QByteArray& Bytes, TTextFileEncoding Encoding);
// Text as the bytes of a file in Encoding, with its byte-order mark.
QByteArray EncodeTextBytes(const QString& Text, TTextFileEncoding Encoding);
// Text in Windows-1252; a character the code page lacks becomes "?".
QByteArray EncodeWindows1252(const QString& S);
