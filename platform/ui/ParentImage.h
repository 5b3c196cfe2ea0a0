#pragma once
// Paints what a control's parent paints under it (the parent's own client
// painting, not its other children), so a see-through control shows the
// parent's gradient or picture rather than a flat colour.

class TControl;
class TCanvas;

// Draws onto Canvas at (0, 0), the control's size; nothing without a parent.
void PaintParentImage(TControl* Control, TCanvas* Canvas);

// Asks the parent to paint its own surface again, leaving out the windows on
// it: a control that calls this from its own paint is then not painted again
// by the parent's paint, which would ask once more, and so on for ever.
void InvalidateParentSurface(TControl* Control);
