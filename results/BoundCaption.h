#pragma once
// A data control's caption shown by the control's own bound label: the
// window's text instead of the field's name, left of the control or above
// it, without the required-field mark.

#include "components/dbcontrols/TDBBoundLabel.h"

template <class T>
T* BoundCaption(T* Control, const QString& Caption, TLabelPos At = lpLeftCenter)
{
    TDBBoundLabel* l = Control->DBEditLabel();
    l->SetShowRequiredMark(false);
    l->SetOwnCaption(Caption);
    l->SetPosition(At);
    l->SetVisible(true);
    l->StoreVisible();
    return Control;
}
