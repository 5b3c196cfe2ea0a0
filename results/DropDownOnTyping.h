#pragma once
// The release of a key in a lookup list opens the list, so that the
// operator sees where the keys lead (Tab and Shift into the list as well);
// the keys that move in the list, choose or close it leave it as it is, and
// so do F5-F7, which take the finish dialog and the check-in to their parts.

#include "platform/database/DataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBCtrls.h"

inline bool ListOwnKey(Word Key)
{
    return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
}

inline bool DeskPartKey(Word Key) { return Key == VK_F5 || Key == VK_F6 || Key == VK_F7; }

// In the editors' lists every key but the list's own opens it.
inline void DropDownOnTyping(TDBLookupComboBox* List, Word Key)
{
    if (!ListOwnKey(Key) && List->Enabled() && !List->ListVisible())
        List->DropDown();
}

// In the finish dialog's and the check-in's lists F5-F7 open nothing either.
inline void DeskDropDownOnTyping(TDBLookupComboBox* List, Word Key)
{
    if (!DeskPartKey(Key))
        DropDownOnTyping(List, Key);
}

// Up or Down released in a search field moves the list it searches one row;
// false for any other key or a closed list.
inline bool StepListOnArrow(TDataSet& List, Word Key)
{
    if ((Key != VK_UP && Key != VK_DOWN) || !List.Active())
        return false;
    if (Key == VK_UP)
        List.Prior();
    else
        List.Next();
    return true;
}
