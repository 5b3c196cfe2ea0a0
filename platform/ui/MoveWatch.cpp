/*
 * Keeps each form's move watch in a small QObject child of the form's window, found again through
 * a dynamic property, so the watch goes with the window. RunMoveWatch takes the watch out before
 * calling it. It puts it back only when the watch returned false, the holder still lives and no
 * new watch was set.
 */
#include "platform/ui/MoveWatch.h"

#include "platform/ui/Forms.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

const char* const HolderProperty = "sorvexMoveWatch";

// Goes with the window, so a watch never outlives its form.
class TMoveWatchHolder : public QObject {
public:
    explicit TMoveWatchHolder(QObject* Window) : QObject(Window) {}
    TMoveWatch Watch;
};

TMoveWatchHolder* Holder(TCustomForm* Form)
{
    QWidget* window = Form->Widget();
    // Null when no watch was ever asked for, because the property is then empty.
    return static_cast<TMoveWatchHolder*>(window->property(HolderProperty).value<QObject*>());
}

}  // namespace

TMoveWatch& FormMoveWatch(TCustomForm* Form)
{
    TMoveWatchHolder* h = Holder(Form);
    if (!h) {
        QWidget* window = Form->Widget();
        h = new TMoveWatchHolder(window);
        window->setProperty(HolderProperty, QVariant::fromValue<QObject*>(h));
    }
    return h->Watch;
}

void RunMoveWatch(TCustomForm* Form)
{
    TMoveWatchHolder* h = Holder(Form);
    if (!h || !h->Watch)
        return;
    TMoveWatch watch = std::move(h->Watch);
    h->Watch = nullptr;
    // Detects the holder being destroyed with its window during the call.
    const QPointer<QObject> alive(h);
    if (!watch(Form) && alive && !h->Watch)
        h->Watch = std::move(watch);
}
