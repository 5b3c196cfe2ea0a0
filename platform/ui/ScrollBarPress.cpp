#include "platform/ui/ScrollBarPress.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Grids.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The control holding the focus: the focus widget may be an inner part of it.
TControl* FocusedControl()
{
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (TControl* control = TControlBridge::ControlOf(w))
            return control;
    return nullptr;
}

}  // namespace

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
    TControl* owner = bar->parentWidget() ? TControlBridge::ControlOf(bar->parentWidget()) : nullptr;
    if (!owner)
        return false;
    // The grid's own cell editor writes its typed text only when it is left;
    // the grid takes the focus so that it is, before the grid scrolls away
    // from the cell.
    const auto* editor = dynamic_cast<const TInplaceEdit*>(FocusedControl());
    return !(editor && editor->Grid() == owner);
}

std::unique_ptr<QMouseEvent> PressGivingNoFocus(const QMouseEvent* Press)
{
    auto copy = std::make_unique<QMouseEvent>(Press->type(), Press->position(), Press->scenePosition(), Press->globalPosition(), Press->button(),
                                              Press->buttons(), Press->modifiers(), Press->pointingDevice());
    copy->setTimestamp(Press->timestamp());
    return copy;
}
