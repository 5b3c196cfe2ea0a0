/*
 * Works out and paints the marks of list paragraphs whose list style is left undefined, so the
 * text engine draws no marker of its own. ParagraphMark picks a bullet, a number or letters from
 * ListNumbering of the list format. DrawParagraphMarks walks every block, skips those outside the
 * clip, and places each mark so that it ends a fixed gap before the first line.
 */
#include "platform/ui/ParagraphMarks.h"

#include "platform/ui/RtfDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>

namespace {

// a, b, ... z, aa, ab, ... as lettered paragraphs count on
QString Letters(int Number)
{
    QString r;
    // Letters count in base 26 without a zero digit: 28 gives "b" for (27 % 26), then n becomes 1,
    // giving "ab". 26 gives "z". Zero or a negative number gives an empty string.
    for (int n = Number; n > 0; n = (n - 1) / 26)
        r.prepend(QChar(u'a' + (n - 1) % 26));
    return r;
}

// The format of the paragraph's first character (of the paragraph mark when empty).
QTextCharFormat FirstCharFormat(const QTextBlock& Block)
{
    // An empty paragraph has no fragments, so the block's own character format stands in.
    const QTextBlock::iterator it = Block.begin();
    return it.atEnd() ? Block.charFormat() : it.fragment().charFormat();
}

}  // namespace

QString ParagraphMark(const QTextBlock& Block)
{
    const QTextList* list = Block.textList();
    // A list with a style the engine draws itself gets no mark, so no paragraph shows two.
    if (!list || list->format().style() != QTextListFormat::ListStyleUndefined)
        return QString();
    // itemNumber counts from zero, and marks count from one.
    const int number = list->itemNumber(Block) + 1;
    // Any numbering code other than these three gives an empty mark, which is then not drawn.
    switch (ListNumbering(list->format())) {
    case 1:
        return QString(QChar(0x2022));
    case 2:
        return QString::number(number) + QLatin1Char('.');
    case 3:
        return Letters(number) + QLatin1Char(')');
    default:
        return QString();
    }
}

void DrawParagraphMarks(QPainter* Painter, const QTextDocument& Doc, const QRectF& Clip, const QColor& TextColor)
{
    QAbstractTextDocumentLayout* layout = Doc.documentLayout();
    for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
        const QString mark = ParagraphMark(b);
        const QTextLayout* lines = b.layout();
        // Blocks not laid out yet have no lines to place a mark on.
        if (mark.isEmpty() || !lines || lines->lineCount() == 0)
            continue;
        const QRectF box = layout->blockBoundingRect(b);
        // Only the vertical extent is tested against the clip.
        if (box.bottom() < Clip.top() || box.top() > Clip.bottom())
            continue;
        const QTextLine first = lines->lineAt(0);
        const QTextCharFormat f = FirstCharFormat(b);
        // Font attributes the character leaves unset are taken from the document's default font.
        const QFont font = f.font().resolve(Doc.defaultFont());
        const QFontMetricsF metrics(font);
        // the line's start is where the first line may begin: its text
        // indent included, its alignment not
        const qreal textStart = box.left() + first.x();
        // Clamped at 0, so a mark wider than its paragraph's indent starts at the document's left
        // edge.
        const qreal x = std::max(0.0, textStart - RtfNumberGapPixels - metrics.horizontalAdvance(mark));
        const qreal baseline = box.top() + first.y() + first.ascent();
        Painter->save();
        Painter->setFont(font);
        // A NoBrush foreground means the text has no colour of its own.
        Painter->setPen(f.foreground().style() == Qt::NoBrush ? TextColor : f.foreground().color());
        Painter->drawText(QPointF(x, baseline), mark);
        Painter->restore();
    }
}
