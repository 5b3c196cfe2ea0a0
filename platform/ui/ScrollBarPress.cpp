#include "platform/ui/ScrollBarPress.h"

#include "platform/ui/ControlWidget.h"

#include <QMouseEvent>
#include <QScrollBar>

bool IsOwnScrollBarPress(const QObject* Receiver, const QEvent* Event)
{
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (!Event->spontaneous())
        return false;
    const auto* bar = qobject_cast<const QScrollBar*>(Receiver);
    // A scroll bar that is a control of its own takes the focus as any control.
    if (!bar || bar->focusPolicy() != Qt::NoFocus || TControlBridge::ControlOf(bar))
        return false;
    return bar->parentWidget() && TControlBridge::ControlOf(bar->parentWidget());
}

std::unique_ptr<QMouseEvent> PressGivingNoFocus(const QMouseEvent* Press)
{
    auto copy = std::make_unique<QMouseEvent>(Press->type(), Press->position(), Press->scenePosition(), Press->globalPosition(), Press->button(),
                                              Press->buttons(), Press->modifiers(), Press->pointingDevice());
    copy->setTimestamp(Press->timestamp());
    return copy;
}
