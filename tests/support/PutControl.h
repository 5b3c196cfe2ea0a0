#pragma once
// Puts a control on a test's form as a form's designer would: made with its
// owner, placed on its parent and given its bounds.

#include "platform/ui/Controls.h"

template <class C>
C* Put(TComponent* Owner, TWinControl* Parent, int X, int Y, int Width, int Height)
{
    auto* c = new C(Owner);
    c->SetParent(Parent);
    c->SetBounds(X, Y, Width, Height);
    return c;
}

template <class C>
C* Put(TComponent* Owner, TWinControl* Parent, const TRect& R)
{
    return Put<C>(Owner, Parent, R.Left, R.Top, R.Width(), R.Height());
}
