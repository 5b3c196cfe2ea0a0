#pragma once
// How one drawn item of a list or a box is on screen, read from a grabbed
// image, and whether a seen colour is near an expected one.

#include "platform/ui/Types.h"

#include <QColor>
#include <QImage>
#include <cstdlib>

// The colour behind an item's text (at the item's right end) and the colour
// of its text (the pixel of the text area farthest from that background,
// the least lightened by the smoothing).
struct ItemLook {
    QColor Back, Ink;
};

inline ItemLook LookOfItem(const QImage& Shot, const TRect& Item, int TextLeft)
{
    ItemLook look;
    look.Back = Shot.pixelColor(Item.Right - 3, (Item.Top + Item.Bottom) / 2);
    const auto distance = [&](const QColor& P) {
        return std::abs(P.red() - look.Back.red()) + std::abs(P.green() - look.Back.green())
            + std::abs(P.blue() - look.Back.blue());
    };
    look.Ink = look.Back;
    for (int y = Item.Top + 1; y < Item.Bottom - 1; ++y)
        for (int x = TextLeft; x < Item.Right - 3; ++x)
            if (distance(Shot.pixelColor(x, y)) > distance(look.Ink))
                look.Ink = Shot.pixelColor(x, y);
    return look;
}

inline bool Near(const QColor& Seen, TColor Expected)
{
    const TColor rgb = ColorToRGB(Expected);
    const QColor e(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    return std::abs(Seen.red() - e.red()) <= 24 && std::abs(Seen.green() - e.green()) <= 24
        && std::abs(Seen.blue() - e.blue()) <= 24;
}
