#pragma once
// The owner-draw request: the message with which the window system asks an
// owner-drawn control to draw one of its items, and the record it points to
// (which item, where, in which state, on which surface). The control answers
// with a Result of 1 when it drew the item.

#include "platform/os/OsTypes.h"
#include "platform/ui/ListBoxes.h"

class TCanvas;

constexpr UINT WM_DRAWITEM = 0x002B;
// The request as the control itself receives it back from its parent.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;

struct TDrawItemStruct {
    UINT itemID = 0;  // the item's index
    TOwnerDrawState itemState = 0;
    TRect rcItem;  // in the control's client coordinates
    // The surface to draw on, given as a canvas bound to it.
    TCanvas* hDC = nullptr;
};

struct TWMDrawItem {
    UINT Msg = CN_DRAWITEM;
    WPARAM Ctl = 0;
    TDrawItemStruct* DrawItemStruct = nullptr;
    LRESULT Result = 0;
};
