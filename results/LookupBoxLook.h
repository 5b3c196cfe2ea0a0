#pragma once
// The look the program's lookup boxes share: fifteen rows at a time, the
// fields' light grey while the box cannot be changed, the second label at the
// top right, and the box's own caption where the window wants it.

#include "components/dbcontrols/TBoundLabel.h"
#include "components/dbcontrols/TDBBoundLabel.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "results/FieldLook.h"

// ListFieldIndexMax: the last list field the closed box shows (0: the box
// shows its first field only).
inline void ProgramLookupBox(TrDBLookupComboBox* Box, const QString& Caption, TLabelPos CaptionAt, bool CaptionShown,
                             int ListFieldIndexMax)
{
    Box->DropDownRows = 15;
    Box->SetReadOnlyColor(FieldReadOnlyColor);
    Box->BoundLabel()->SetPosition(lpTopRight);
    Box->DBEditLabel()->SetOwnCaption(Caption);
    Box->DBEditLabel()->SetPosition(CaptionAt);
    Box->DBEditLabel()->SetVisible(CaptionShown);
    Box->DBEditLabel()->StoreVisible();
    Box->ListFieldIndexMax = ListFieldIndexMax;
}
