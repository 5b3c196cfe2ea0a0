#pragma once
// The ink of a check box's or radio button's caption as it is on screen.

#include "platform/ui/Controls.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// The darkest pixel right of the box (the first 20 pixels), which the
// smoothing of the text does not lighten: the caption's colour.
inline QColor CaptionInk(TControl* C)
{
    const QImage image = C->Widget()->grab().toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 20; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() + p.green() + p.blue() < darkest.red() + darkest.green() + darkest.blue())
                darkest = p;
        }
    return darkest;
}
