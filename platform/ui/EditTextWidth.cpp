#include "platform/ui/EditTextWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

int EditWidthForText(TCustomEdit* Edit, const QString& Text)
{
    auto* e = static_cast<QLineEdit*>(Edit->Widget());
    const QFontMetrics fm(e->font());
    // The line edit keeps 2 pixels at each side of its text, and one for
    // the cursor after the last character.
    const QMargins tm = e->textMargins(), cm = e->contentsMargins();
    const int inner = fm.horizontalAdvance(Text) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), e).width();
}
