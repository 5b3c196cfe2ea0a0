#include "platform/ui/WindowFrame.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QVariant>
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
// While the manager is still putting it round, the window system can measure
// the frame from the manager's new frame window before that has its size (one
// pixel), which gives sides below zero: that is no frame yet, and taken as one
// it would size the window by the frame's deficit (a window read back at
// 900 x 700 opened at 1019 x 819).
QMargins FrameOf(QWidget* Window)
{
    QWindow* w = Window->windowHandle();
    QMargins m = w && Window->isVisible() ? w->frameMargins() : QMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        m = QMargins();
    if (!m.isNull())
        KnownFrame() = m;
    return m;
}

// The place a window was asked for before any frame was known: the window
// system may map it before it knows the frame, and then puts the inner area
// there instead of the frame. Kept until the window is framed.
constexpr const char* kPendingPlace = "sorvexPendingFramePlace";
constexpr const char* kSizedByProgram = "sorvexSizedByProgramOnly";

bool Frameless(QWidget* Window)
{
    const Qt::WindowType type = Window->windowType();
    return (Window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
           || type == Qt::SplashScreen;
}

}  // namespace

void SetSizedByProgramOnly(QWidget* Window, bool Value)
{
    const bool was = Window->property(kSizedByProgram).toBool();
    Window->setProperty(kSizedByProgram, Value);
    if (!Value && was) {
        // The user's limits are set as a sizeable window shows.
        Window->setMinimumSize(0, 0);
        Window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void PlaceWindowFrame(QWidget* Window, int Left, int Top, int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    // A size set in code still sizes a window the user cannot size: its
    // fixed size follows first, or the window would keep the old one.
    if (Window->property(kSizedByProgram).toBool())
        Window->setFixedSize(Width, Height);
    if (Frameless(Window)) {
        Window->setGeometry(Left, Top, Width, Height);
        return;
    }
    QMargins frame = FrameOf(Window);
    if (frame.isNull())
        frame = KnownFrame();
    if (frame.isNull()) {
        // No frame seen yet: the window system is asked to put the frame
        // there itself, and the place is checked once the frame is there.
        Window->setProperty(kPendingPlace, QPoint(Left, Top));
        Window->resize(Width, Height);
        Window->move(Left, Top);
        return;
    }
    Window->setProperty(kPendingPlace, QVariant());
    Window->setGeometry(Left + frame.left(), Top + frame.top(), Width, Height);
}

QMargins WindowFrameMargins(QWidget* Window)
{
    if (Frameless(Window))
        return QMargins();
    const QMargins own = FrameOf(Window);
    return own.isNull() ? KnownFrame() : own;
}

bool WindowNormalPlace(QWidget* Window, int& Left, int& Top, int& Width, int& Height)
{
    const QRect g = Window->normalGeometry();
    if (!g.isValid())
        return false;
    const QMargins frame = WindowFrameMargins(Window);
    Left = g.x() - frame.left();
    Top = g.y() - frame.top();
    Width = g.width();
    Height = g.height();
    return true;
}

void WindowFramePlace(QWidget* Window, int& Left, int& Top)
{
    QMargins frame = FrameOf(Window);
    const QVariant pending = Window->property(kPendingPlace);
    if (pending.isValid()) {
        const QPoint wanted = pending.toPoint();
        Left = wanted.x();
        Top = wanted.y();
        if (frame.isNull())
            return;  // not framed yet: it still stands where it was asked to
        // Framed now: if the inner area went where the frame should be, the
        // window is moved once by the frame's size. A window the desktop
        // maximised as it framed it is where the desktop put it: moved, it
        // would be taken out of its maximised state at the maximised size,
        // its foot below the screen.
        Window->setProperty(kPendingPlace, QVariant());
        const QRect g = Window->geometry();
        if (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
            Left = g.x() - frame.left();
            Top = g.y() - frame.top();
            return;
        }
        if (g.x() - frame.left() != wanted.x() || g.y() - frame.top() != wanted.y())
            Window->setGeometry(wanted.x() + frame.left(), wanted.y() + frame.top(), g.width(), g.height());
        return;
    }
    // A window not framed yet gets the frame it was placed for.
    if (frame.isNull() && !Frameless(Window))
        frame = KnownFrame();
    Left = Window->geometry().x() - frame.left();
    Top = Window->geometry().y() - frame.top();
}
