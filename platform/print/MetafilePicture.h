#pragma once
// Windows enhanced metafiles (EMF) as bitmaps. Qt reads no metafile;
// LibreOffice Draw imports one and draws it into a PNG.

#include <QByteArray>

// True when Bytes start with a metafile header (its " EMF" signature).
bool IsMetafile(const QByteArray& Bytes);

// The metafile drawn at 96 pixels an inch, as PNG bytes of the picture's own
// size (a picture larger than a page comes smaller, as Draw fits it on one).
// The same bytes are drawn once: later calls take the remembered drawing.
// Raises Exception with the reason: not a metafile or a damaged one,
// LibreOffice not installed, failed or not done within three minutes.
QByteArray MetafileToPng(const QByteArray& Metafile);
