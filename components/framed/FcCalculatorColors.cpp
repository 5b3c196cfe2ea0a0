/*
 * Keeps the calculator's eight colours in one array, read and written by index with bounds checks,
 * and repaints the owning control after every in-range write and every copy.
 */
#include "components/framed/FcCalculatorColors.h"

#include "platform/ui/Controls.h"

TColor TFcCalculatorColors::GetColor(int Index) const
{
    return Index >= 0 && Index < ciCount ? FColors[Index] : clNone;
}

void TFcCalculatorColors::SetColor(int Index, TColor Value)
{
    if (Index < 0 || Index >= ciCount)
        return;
    FColors[Index] = Value;
    if (FCalculator)
        FCalculator->Invalidate();
}

void TFcCalculatorColors::Assign(const TFcCalculatorColors& Source)
{
    if (&Source == this)
        return;
    for (int i = 0; i < ciCount; ++i)
        FColors[i] = Source.FColors[i];
    if (FCalculator)
        FCalculator->Invalidate();
}
