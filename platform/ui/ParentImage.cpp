/*
 * Renders the parent's painting into an offscreen bitmap, shifted by the control's position, and
 * copies it onto the control's canvas. InvalidateParentSurface repaints only the parts of the
 * parent not covered by visible child windows.
 */
#include "platform/ui/ParentImage.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Controls.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

void PaintParentImage(TControl* Control, TCanvas* Canvas)
{
    TWinControl* parent = Control->Parent();
    if (!parent || Control->Width() <= 0 || Control->Height() <= 0)
        return;
    TBitmap under(Control->Width(), Control->Height());
    QImage& image = under.Image();
    // Areas the parent's paint leaves untouched show the parent's colour.
    image.fill(ToQColor(parent->Color()));
    {
        QPainter painter(&image);
        // The parent's point (Left, Top) lands at the bitmap's origin, and the clip keeps the
        // drawing within the parent's client area.
        painter.translate(-Control->Left(), -Control->Top());
        painter.setClipRect(QRect(0, 0, parent->ClientWidth(), parent->ClientHeight()));
        TControlBridge::PaintControl(parent, &painter, QRect(0, 0, parent->Width(), parent->Height()));
    }
    Canvas->Draw(0, 0, &under);
}

void InvalidateParentSurface(TControl* Control)
{
    TWinControl* parent = Control->Parent();
    if (!parent)
        return;
    QWidget* surface = parent->Widget();
    QRegion dirty(surface->rect());
    // Only visible direct children are cut out of the dirty region.
    for (QWidget* child : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            dirty -= child->geometry();
    surface->update(dirty);
}
