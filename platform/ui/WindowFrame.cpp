#include "platform/ui/WindowFrame.h"

#include <QMargins>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame of the last window that had one; null until a window is framed.
QMargins& KnownFrame()
{
    static QMargins frame;
    return frame;
}

// The window's own frame once the window manager has put one round it.
QMargins FrameOf(QWidget* Window)
{
    QWindow* w = Window->windowHandle();
    const QMargins m = w && Window->isVisible() ? w->frameMargins() : QMargins();
    if (!m.isNull())
        KnownFrame() = m;
    return m;
}

bool Frameless(QWidget* Window)
{
    const Qt::WindowType type = Window->windowType();
    return (Window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
           || type == Qt::SplashScreen;
}

}  // namespace

void PlaceWindowFrame(QWidget* Window, int Left, int Top, int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (Frameless(Window)) {
        Window->setGeometry(Left, Top, Width, Height);
        return;
    }
    QMargins frame = FrameOf(Window);
    if (frame.isNull())
        frame = KnownFrame();
    if (frame.isNull()) {
        // No frame seen yet: the window system is asked to put the frame
        // there itself.
        Window->resize(Width, Height);
        Window->move(Left, Top);
        return;
    }
    Window->setGeometry(Left + frame.left(), Top + frame.top(), Width, Height);
}

void WindowFramePlace(QWidget* Window, int& Left, int& Top)
{
    // A window not framed yet gets the frame it was placed for.
    QMargins frame = FrameOf(Window);
    if (frame.isNull() && !Frameless(Window))
        frame = KnownFrame();
    Left = Window->geometry().x() - frame.left();
    Top = Window->geometry().y() - frame.top();
}
