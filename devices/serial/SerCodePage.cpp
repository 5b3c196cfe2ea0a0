/*
 * Converts text to one byte per code point for a serial port: code points up to 0x7F and from 0xA0
 * to 0xFF keep their value, table entries map by position, and anything else becomes '?'.
 */
#include "devices/serial/SerCodePage.h"

#include <QList>
#include <array>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; 0 where the code page has no character.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ByteOf(char32_t C)
{
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
        return static_cast<char>(C);
    // Entry i gives byte 0x80 + i, so the entry at i = 2 yields 0x82; zero slots never match.
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == C)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray ToPortCodePage(const QString& Text)
{
    QByteArray out;
    // UCS-4 makes a character beyond 0xFFFF one code point, so it yields a single '?' rather than
    // two.
    const QList<uint> chars = Text.toUcs4();
    out.reserve(chars.size());
    for (uint c : chars)
        out += ByteOf(static_cast<char32_t>(c));
    return out;
}
