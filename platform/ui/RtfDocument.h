#pragma once
// Our reader and writer of the RTF that rich text editors exchange: fonts,
// sizes, the colour table, bold, italic, underline, strike-out, paragraph
// alignment and indents, bullets and numbering, tabs, line breaks and
// non-ASCII text (\uN?). Other groups are skipped. Included only by
// platform/ui sources.

#include <QString>
#include <QTextListFormat>

class QFont;
class QTextDocument;

// Pixels (96 dpi) per twip, the unit of RTF indents.
constexpr int RtfTwipsPerPixel = 15;

// Least room between a paragraph's number and its text: 360 twips.
constexpr int RtfNumberGapPixels = 360 / RtfTwipsPerPixel;

// The list of a numbered paragraph (1 bullets, 2 "1.", 3 "a)"): one indent
// step in, so the number stands inside the paragraph, and numbers kept at
// least RtfNumberGapPixels before the text in the paragraph's Font.
QTextListFormat ParagraphListFormat(int Numbering, const QFont& Font);

QString WriteRtf(const QTextDocument& Doc);
// Replaces the document's content; false when Rtf is not RTF (then nothing changes).
bool ReadRtf(const QString& Rtf, QTextDocument& Doc);
