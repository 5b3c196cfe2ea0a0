#include "platform/ui/CancelMode.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Controls.h"

#include <QApplication>
#include <QObject>
#include <QWidget>

namespace {

const char* const HandlerName = "sorvexCancelMode";

// Held by the control's widget, so it goes with it.
class TCancelModeHandler : public QObject {
public:
    TCancelModeHandler(QWidget* Widget, std::function<void(TControl*)> Handler) : QObject(Widget), Handler(std::move(Handler))
    {
        setObjectName(QLatin1String(HandlerName));
    }
    std::function<void(TControl*)> Handler;
};

TCancelModeHandler* HandlerOf(QWidget* Widget)
{
    return Widget ? Widget->findChild<TCancelModeHandler*>(QLatin1String(HandlerName), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void OnCancelMode(TControl* Control, std::function<void(TControl* Sender)> Handler)
{
    QWidget* w = Control->Widget();
    delete HandlerOf(w);
    if (Handler)
        new TCancelModeHandler(w, std::move(Handler));
}

namespace {

// The control of a widget: the nearest control from it out.
TControl* ControlAt(QWidget* W)
{
    TControl* control = nullptr;
    for (; W && !control; W = W->isWindow() ? nullptr : W->parentWidget())
        control = TControlBridge::ControlOf(W);
    return control;
}

void Notify(TControl* Focused, TControl* Sender)
{
    if (TCancelModeHandler* h = Focused ? HandlerOf(Focused->Widget()) : nullptr) {
        // the handler may close (and so free) what holds it
        const std::function<void(TControl*)> handler = h->Handler;
        handler(Sender);
    }
}

}  // namespace

void SendCancelMode(TControl* Pressed, QWidget* Widget)
{
    if (Widget)
        Notify(ControlAt(Widget->window()->focusWidget()), Pressed);
}

void SendCancelModeOnLeaving(TControl* Left)
{
    Notify(Left, ControlAt(QApplication::focusWidget()));
}
