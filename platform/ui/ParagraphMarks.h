#pragma once
// The bullets and numbers of a rich text's numbered paragraphs (lists made by
// ParagraphListFormat), drawn by us: each mark ends RtfNumberGapPixels before
// where its paragraph's first line begins, in the font of the paragraph's
// first character. Included only by platform/ui sources.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QTextBlock;
class QTextDocument;

// The mark of a numbered paragraph ("•", "3.", "c)"); empty for any other.
QString ParagraphMark(const QTextBlock& Block);

// Draws the marks of the paragraphs that reach into Clip (document
// coordinates, as the painter is set); text without a colour of its own is
// TextColor, as the document's text is drawn.
void DrawParagraphMarks(QPainter* Painter, const QTextDocument& Doc, const QRectF& Clip, const QColor& TextColor);
