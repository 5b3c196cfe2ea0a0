#pragma once
// A small EMF picture built record by record, for tests of pictures that
// only LibreOffice can draw.

#include <QByteArray>

// A Width x Height pixel metafile at 96 pixels an inch: red left half, blue right half, no outlines.
QByteArray TwoColourMetafile(int Width, int Height);
