/*
 * Shows a TCustomHint's title and text as a rich tool tip over a control. SetControlCustomHint
 * hangs one named filter object on the control's widget and finds it again by that name on later
 * calls, so later calls only swap the hint it points at. The widget, as its Qt parent, owns the
 * filter. The filter takes tool tip events only while a hint with text is set.
 */
#include "platform/ui/CustomHint.h"

#include "platform/ui/Controls.h"
#include "platform/ui/HoverHint.h"

#include <QEvent>
#include <QHelpEvent>
#include <QObject>
#include <QToolTip>
#include <QWidget>

QString TCustomHint::TipText() const
{
    // Both parts are escaped, so markup typed into them shows as text beside the bold tag.
    if (FTitle.isEmpty())
        return FDescription.toHtmlEscaped();
    QString s = QStringLiteral("<b>") + FTitle.toHtmlEscaped() + QStringLiteral("</b>");
    if (!FDescription.isEmpty())
        s += QStringLiteral("<br>") + FDescription.toHtmlEscaped();
    return s;
}

namespace {

// Sits on the control's widget and answers its tool tip events before the
// control's own plain hint does.
class CustomHintFilter : public QObject {
public:
    CustomHintFilter(TControl* Control, QWidget* Widget) : QObject(Widget), FControl(Control)
    {
        setObjectName(Name());
    }
    static QString Name() { return QStringLiteral("CustomHintFilter"); }
    TCustomHint* Hint = nullptr;

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // With its ShowHint off the control leaves the hint to its parents.
        if (Event->type() != QEvent::ToolTip || !Hint || Hint->TipText().isEmpty() || HintControl(FControl) != FControl)
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), Hint->TipText(), static_cast<QWidget*>(Watched));
        return true;
    }

private:
    TControl* FControl;
};

}  // namespace

void SetControlCustomHint(TControl* Control, TCustomHint* Hint)
{
    QWidget* w = Control->Widget();
    auto* filter = static_cast<CustomHintFilter*>(w->findChild<QObject*>(CustomHintFilter::Name(), Qt::FindDirectChildrenOnly));
    if (!filter) {
        if (!Hint)
            return;
        filter = new CustomHintFilter(Control, w);
        w->installEventFilter(filter);
    }
    filter->Hint = Hint;
}
