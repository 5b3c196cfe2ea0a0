/*
 * Lays a widget exactly over a combo box's widget and paints the box's frame through a painter
 * that gets a canvas and whether the mouse is over the box. SetComboFrameLayer finds the layer
 * among the box's direct children by its object name, then creates it, swaps its painter, or
 * deletes it when the painter is empty. Follow sizes, raises and shows it. The layer's filter on
 * the box keeps it sized and on top and repaints it on hover, focus and enable changes. When it
 * catches the mouse, it passes on only presses that begin over the edit field.
 */
#include "platform/ui/ComboFrameLayer.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// SetComboFrameLayer finds an existing layer by this name, so a second call reuses it instead of
// stacking another.
const QString LayerName = QStringLiteral("sorvexComboFrame");

class TComboFrameLayer : public QWidget {
public:
    TComboFrameLayer(QWidget* Parent, TComboLayerPainter Painter) : QWidget(Parent), FPainter(std::move(Painter))
    {
        setObjectName(LayerName);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        Parent->installEventFilter(this);
    }

    void Follow(bool CatchMouse)
    {
        setGeometry(parentWidget()->rect());
        // Without CatchMouse, clicks fall through to the box and the mouse handlers below never
        // run.
        setAttribute(Qt::WA_TransparentForMouseEvents, !CatchMouse);
        raise();
        show();
        update();
    }
    void SetPainter(TComboLayerPainter Painter) { FPainter = std::move(Painter); }

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        switch (E->type()) {
        case QEvent::Resize:
        case QEvent::ChildAdded:  // a new edit field must stay under the layer
            setGeometry(parentWidget()->rect());
            raise();
            update();
            break;
        case QEvent::Enter:
        case QEvent::Leave:
            // the edit field inside does not make the box lose the mouse
            FOver = E->type() == QEvent::Enter;
            update();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::EnabledChange:
            update();
            break;
        default:
            break;
        }
        return false;
    }
    // The box's own clicks are caught; those over its edit field go on to
    // the field, which places the caret and selects text (the box being
    // read-only, the text stays).
    void mousePressEvent(QMouseEvent* E) override
    {
        // Decided at press or double-click, so the whole press, move and release sequence goes to
        // the field or none of it does; release clears it.
        FToField = Field() && Field()->geometry().contains(E->position().toPoint());
        // Focus goes to the box rather than the field, and only if the box takes click focus.
        if (FToField && parentWidget()->focusPolicy() & Qt::ClickFocus)
            parentWidget()->setFocus(Qt::MouseFocusReason);
        PassOn(E);
    }
    void mouseDoubleClickEvent(QMouseEvent* E) override
    {
        FToField = Field() && Field()->geometry().contains(E->position().toPoint());
        PassOn(E);
    }
    void mouseMoveEvent(QMouseEvent* E) override { PassOn(E); }
    void mouseReleaseEvent(QMouseEvent* E) override
    {
        PassOn(E);
        FToField = false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!FPainter)
            return;
        QPainter painter(this);
        TCanvas canvas;
        canvas.BeginPaint(&painter, Rect(0, 0, width(), height()));
        FPainter(&canvas, FOver);
        canvas.EndPaint();
    }

private:
    QLineEdit* Field() const
    {
        auto* box = qobject_cast<QComboBox*>(parentWidget());
        return box ? box->lineEdit() : nullptr;
    }
    void PassOn(QMouseEvent* E)
    {
        // Accepted even when not passed on, so a click outside the field never reaches the box
        // beneath.
        E->accept();
        QLineEdit* field = Field();
        if (!FToField || !field)
            return;
        // the layer covers the box exactly: its points are the box's
        const QPointF at = field->mapFrom(parentWidget(), E->position().toPoint());
        QMouseEvent passed(E->type(), at, E->scenePosition(), E->globalPosition(), E->button(), E->buttons(), E->modifiers());
        QApplication::sendEvent(field, &passed);
    }

    TComboLayerPainter FPainter;
    bool FOver = false;
    bool FToField = false;
};

}  // namespace

void SetComboFrameLayer(TComboBox* Combo, TComboLayerPainter Painter, bool CatchMouse)
{
    // Without a native widget nothing is layered, and nothing is kept for a later call.
    if (!Combo->HandleAllocated())
        return;
    QWidget* w = Combo->Widget();
    // The cast holds only while every direct child with this name is a layer made here.
    auto* layer = static_cast<TComboFrameLayer*>(w->findChild<QWidget*>(LayerName, Qt::FindDirectChildrenOnly));
    // An empty painter removes the layer; if there is none, deleting null does nothing.
    if (!Painter) {
        delete layer;
        return;
    }
    if (!layer)
        layer = new TComboFrameLayer(w, Painter);
    else
        layer->SetPainter(Painter);
    layer->Follow(CatchMouse);
}
