/*
 * Clears the focus from Control, or from any control inside it, at two levels: first the window's
 * toolkit focus widget, then the parent form's active control.
 */
#include "platform/ui/Defocus.h"

#include "platform/ui/Forms.h"

#include <QWidget>

void DefocusControl(TWinControl* Control)
{
    // A control without a widget has no focus to clear.
    if (!Control || !Control->Widget())
        return;
    QWidget* focus = Control->Widget()->window()->focusWidget();
    if (focus && (focus == Control->Widget() || Control->Widget()->isAncestorOf(focus)))
        focus->clearFocus();
    TCustomForm* form = GetParentForm(Control);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    if (active && (active == Control || Control->ContainsControl(active)))
        form->SetActiveControl(nullptr);
}
