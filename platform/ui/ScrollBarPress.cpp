#include "platform/ui/ScrollBarPress.h"

#include "platform/ui/ControlWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The widget of the control that holds Bar as its own scroll bar: one that
// takes no focus, placed right on the control's widget.
QWidget* OwnScrollBarControl(const QObject* Bar)
{
    const auto* bar = qobject_cast<const QScrollBar*>(Bar);
    // A scroll bar that is a control of its own takes the focus as any control.
    if (!bar || bar->focusPolicy() != Qt::NoFocus || TControlBridge::ControlOf(bar))
        return nullptr;
    QWidget* parent = bar->parentWidget();
    return parent && TControlBridge::ControlOf(parent) ? parent : nullptr;
}

}  // namespace

bool IsOwnScrollBarPress(const QObject* Receiver, const QEvent* Event)
{
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (!Event->spontaneous())
        return false;
    return OwnScrollBarControl(Receiver) != nullptr;
}

bool OwnScrollBarWheelToControl(const QObject* Receiver, QEvent* Event)
{
    if (Event->type() != QEvent::Wheel || !Event->spontaneous())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(Event);
    if (wheel->angleDelta().y() == 0)
        return false;
    QWidget* control = OwnScrollBarControl(Receiver);
    if (!control)
        return false;
    // Sent rather than spontaneous, so it goes to the control alone: a turn
    // the control leaves untaken comes back to the bar, not up to the window.
    QWheelEvent over(control->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                     wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
    over.setTimestamp(wheel->timestamp());
    // Only a turn that the control's widget ignored is left to the bar; one
    // whose handler failed (the error is shown) is done with, as over the
    // control's own area, rather than scroll into the same failure.
    QApplication::sendEvent(control, &over);
    if (!over.isAccepted())
        return false;
    wheel->accept();
    return true;
}

std::unique_ptr<QMouseEvent> PressGivingNoFocus(const QMouseEvent* Press)
{
    auto copy = std::make_unique<QMouseEvent>(Press->type(), Press->position(), Press->scenePosition(), Press->globalPosition(), Press->button(),
                                              Press->buttons(), Press->modifiers(), Press->pointingDevice());
    copy->setTimestamp(Press->timestamp());
    return copy;
}
