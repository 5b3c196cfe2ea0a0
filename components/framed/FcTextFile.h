#pragma once
// Text files of the framed controls in a chosen encoding. Writing goes
// through a temporary file, so a failed write leaves the old file as it was.
// Reading without an encoding goes by the byte-order mark (strict UTF-8, else
// Windows-1252, without one); with an encoding the bytes are read in it, its
// own mark skipped.

#include "platform/rtl/TextFileEncoding.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The INI file's encodings: the default (UTF-8 without a preamble), UTF-8
// with its preamble, or UTF-16 little endian with its preamble.
enum TFcIniFileEncoding { feDefault, feUTF8, feUnicode };
TTextFileEncoding TextFileEncoding(TFcIniFileEncoding Encoding);

// Raises EFileStreamError "Cannot create file ..." when the file cannot be written.
void SaveTextFile(const QString& FileName, const QString& Text, TTextFileEncoding Encoding);
// Raises EFileStreamError "Cannot open file ..." when the file cannot be read.
QString LoadTextFile(const QString& FileName);
QString LoadTextFile(const QString& FileName, TTextFileEncoding Encoding);
// Raises EWriteError "Stream write error" when the device takes less than all
// (a full disk, a device not open for writing).
void SaveTextStream(QIODevice* Stream, const QString& Text, TTextFileEncoding Encoding);
QString LoadTextStream(QIODevice* Stream);
QString LoadTextStream(QIODevice* Stream, TTextFileEncoding Encoding);
