#pragma once
// Our reader and writer of the RTF that rich text editors exchange: fonts,
// sizes, the colour table, bold, italic, underline, strike-out, paragraph
// alignment and indents, bullets and numbering, tabs, line breaks and
// non-ASCII text (\uN?). Other groups are skipped. Included only by
// platform/ui sources.

#include <QString>
#include <QTextListFormat>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextList;

// Pixels (96 dpi) per twip, the unit of RTF indents.
constexpr int RtfTwipsPerPixel = 15;

// Least room between a paragraph's number and its text: 360 twips.
constexpr int RtfNumberGapPixels = 360 / RtfTwipsPerPixel;

// How far a numbered paragraph's text stands in from its indent: the
// number's own room and the gap after it.
constexpr int RtfNumberIndentPixels = 40;

// The list of a numbered paragraph (1 bullets, 2 "1.", 3 "a)"): one indent
// step (RtfNumberIndentPixels, the document's indent width) in. The window
// system's own list marks are not used, as their gap to the text is fixed at
// one blank: DrawParagraphMarks (ParagraphMarks.h) draws ours.
QTextListFormat ParagraphListFormat(int Numbering);
// Gives the lists of a text brought in from elsewhere our marks, keeping
// each list's kind of numbering.
void AdoptLists(QTextDocument& Doc);
// Gives the lists of a text going to other programs the window system's own
// marks of each list's kind ("•", "1.", "a)"), which the exchanged formats
// know; our lists carry none.
void ExportLists(QTextDocument& Doc);
// Takes Block out of List, its indents staying its own.
void LeaveList(QTextList* List, const QTextBlock& Block);
// The numbering (0 none, 1 bullet, 2 "1.", 3 "a)") of a list, also of one
// pasted from elsewhere.
int ListNumbering(const QTextListFormat& Format);

// A run's font is drawn as the face its name stands for (MatchedFontName: a
// Windows face in its stand-in, as every control draws it, any other name
// in the face the system matches to it) and keeps the name it was given,
// which the RTF written back and the font dialog carry.
void SetRunFontName(QTextCharFormat& Format, const QString& Name);
// The run's own font name; empty when the run names no font.
QString RunFontName(const QTextCharFormat& Format);

// Text in the document's default font is written under DefaultFontName (the
// control's own font name, which the default font draws through a stand-in);
// empty: the default font's family. DefaultPoints is the size of that text in whole
// points as the control's font gives it (its default font is sized in pixels);
// 0: the default font's size taken from its pixels.
QString WriteRtf(const QTextDocument& Doc, const QString& DefaultFontName = {}, int DefaultPoints = 0);
// Replaces the document's content; false when Rtf is not RTF (then nothing changes).
// Text that names no size gets DefaultPoints (0: the default font's own size).
bool ReadRtf(const QString& Rtf, QTextDocument& Doc, int DefaultPoints = 0);
