#pragma once
// The 8-bit code page in which a port's text operations send and match text.

#include <QByteArray>
#include <QString>

// The text in Windows-1252, one byte per character, as the Finnish desks'
// devices read it; a character the code page lacks becomes "?".
QByteArray ToPortCodePage(const QString& Text);
