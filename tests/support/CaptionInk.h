#pragma once
// The ink of a check box's or radio button's caption as it is on screen.

#include "platform/ui/Controls.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// The darkest pixel right of the box (the first 20 pixels), which the
// smoothing of the text lightens the least: the caption's colour. The outer
// rows and columns of what is drawn there are left out: a focused box's
// focus rectangle lies on them.
inline QColor CaptionInk(TControl* C)
{
    const QImage image = C->Widget()->grab().toImage();
    const QColor back = image.pixelColor(image.width() - 1, 0);
    const auto sum = [](const QColor& P) { return P.red() + P.green() + P.blue(); };
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 20; x < image.width(); ++x)
            if (std::abs(sum(image.pixelColor(x, y)) - sum(back)) > 30) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QColor darkest = Qt::white;
    for (int y = top + 1; y < bottom; ++y)
        for (int x = left + 1; x < right; ++x)
            if (sum(image.pixelColor(x, y)) < sum(darkest))
                darkest = image.pixelColor(x, y);
    return darkest;
}

// The caption's colour by name: "red", "black" (the usual text), "grey" (the
// disabled text), "navy", or its hex code when it is none of these.
inline QString CaptionInkName(TControl* C)
{
    const QColor ink = CaptionInk(C);
    const struct {
        const char* Name;
        QColor Color;
    } known[] = {{"red", QColor(255, 0, 0)}, {"black", QColor(0, 0, 0)}, {"grey", QColor(109, 109, 109)},
                 {"navy", QColor(0, 0, 128)}};
    for (const auto& k : known)
        if (std::abs(ink.red() - k.Color.red()) <= 24 && std::abs(ink.green() - k.Color.green()) <= 24
            && std::abs(ink.blue() - k.Color.blue()) <= 24)
            return QString::fromLatin1(k.Name);
    return ink.name();
}
