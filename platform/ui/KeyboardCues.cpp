/*
 * Keeps one flag per top-level window as a widget property. NoteKeyForKeyboardCues sets it on the
 * first key that moves about and repaints the window and each child widget; KeyboardCuesShown
 * reads it from the window holding a control's widget.
 */
#include "platform/ui/KeyboardCues.h"

#include "platform/ui/Controls.h"

#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace {

const char* const CuesProperty = "sorvexKeyboardCues";

bool MovesAbout(const QKeyEvent* Key)
{
    switch (Key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Alt:
        return true;
    default:
        // Any other key counts only with Alt held, as an accelerator is.
        return (Key->modifiers() & Qt::AltModifier) != 0;
    }
}

}  // namespace

bool KeyboardCuesShown(const TControl* Control)
{
    const QWidget* w = Control ? Control->Widget() : nullptr;
    return w && w->window()->property(CuesProperty).toBool();
}

void NoteKeyForKeyboardCues(QWidget* Window, const QKeyEvent* Key)
{
    if (!Window || !MovesAbout(Key) || Window->property(CuesProperty).toBool())
        return;
    Window->setProperty(CuesProperty, true);
    Window->update();
    for (QWidget* w : Window->findChildren<QWidget*>())
        w->update();
}
