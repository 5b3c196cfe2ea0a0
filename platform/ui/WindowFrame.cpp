#include "platform/ui/WindowFrame.h"

#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QTimer>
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
QMargins FrameOf(QWidget* Window)
{
    QWindow* w = Window->windowHandle();
    const QMargins m = w && Window->isVisible() ? w->frameMargins() : QMargins();
    if (!m.isNull())
        KnownFrame() = m;
    return m;
}

// The place the program last asked for, which stays the window's place until
// the window manager has framed the window and reported it there. What the
// window system reports before that is no place of the window's: a report
// sent before the request was carried out (on a busy desktop it arrives after
// the frame is known), or the window mapped before the frame was known, its
// inner area put where the frame should be. Taken as the window's place, such
// a report is saved and put back at the next start by the frame's size.
constexpr const char* kAskedPlace = "sorvexAskedFramePlace";
// Whether the window was already moved once to the place asked for: a window
// manager that will not have it there is not asked again and again.
constexpr const char* kAskedAgain = "sorvexAskedFramePlaceAgain";
// Set while the program itself moves the window: the toolkit reports the new
// place at once, before the window system has done anything with it.
constexpr const char* kPlacing = "sorvexPlacingFrame";
// Set while a shown window is looked at until it is framed.
constexpr const char* kAwaitingFrame = "sorvexAwaitingFrame";
constexpr const char* kSizedByProgram = "sorvexSizedByProgramOnly";

bool Frameless(QWidget* Window)
{
    const Qt::WindowType type = Window->windowType();
    return (Window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
           || type == Qt::SplashScreen;
}

// A platform without a window manager frames no window.
bool NoWindowManager()
{
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

bool NormalState(QWidget* Window)
{
    return !(Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void ForgetAskedPlace(QWidget* Window)
{
    Window->setProperty(kAskedPlace, QVariant());
    Window->setProperty(kAskedAgain, QVariant());
}

// Moves the window as Place does, its own report of the move taken for no
// answer of the window system's.
template <typename F>
void Placing(QWidget* Window, F Place)
{
    Window->setProperty(kPlacing, true);
    Place();
    Window->setProperty(kPlacing, QVariant());
}

// A framed window with a place asked for, at the place the window system
// reported last: there, the place is the window's own from now on (it goes
// where the user and the window manager take it); elsewhere, either the
// report is from before the request was carried out or the inner area went
// where the frame should be, and the window is asked once more, by its
// frame's size.
void CheckAskedPlace(QWidget* Window, const QMargins& Frame)
{
    const QPoint wanted = Window->property(kAskedPlace).toPoint();
    const QRect g = Window->geometry();
    if (g.x() - Frame.left() == wanted.x() && g.y() - Frame.top() == wanted.y()) {
        ForgetAskedPlace(Window);
        return;
    }
    if (Window->property(kAskedAgain).isValid())
        return;
    Window->setProperty(kAskedAgain, true);
    Placing(Window, [&] { Window->setGeometry(wanted.x() + Frame.left(), wanted.y() + Frame.top(), g.width(), g.height()); });
}

// Looks for the frame of a shown window every Ms, less and less often: the
// window manager frames a window without moving it when its inner area stays
// where it was (and then nothing reports the place again).
void LookForFrame(QWidget* Window, int Ms)
{
    QTimer::singleShot(Ms, Window, [Window, Ms] {
        if (!Window->isVisible() || !Window->property(kAskedPlace).isValid()) {
            Window->setProperty(kAwaitingFrame, QVariant());
            return;
        }
        const QMargins frame = FrameOf(Window);
        if (frame.isNull()) {
            LookForFrame(Window, std::min(2 * Ms, 1000));
            return;
        }
        Window->setProperty(kAwaitingFrame, QVariant());
        if (NormalState(Window))
            CheckAskedPlace(Window, frame);
    });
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
        ForgetAskedPlace(Window);
        Window->setGeometry(Left, Top, Width, Height);
        return;
    }
    const QMargins own = FrameOf(Window);
    const QMargins frame = own.isNull() ? KnownFrame() : own;
    const QPoint target(Left + frame.left(), Top + frame.top());
    // A framed window that stands there already, with no other place on the
    // way, is only sized: no report of its place is waited for.
    if (!own.isNull() && !Window->property(kAskedPlace).isValid() && Window->geometry().topLeft() == target) {
        Placing(Window, [&] { Window->setGeometry(target.x(), target.y(), Width, Height); });
        return;
    }
    Window->setProperty(kAskedPlace, QPoint(Left, Top));
    Window->setProperty(kAskedAgain, QVariant());
    if (frame.isNull()) {
        // No frame seen yet: the window system is asked to put the frame
        // there itself, and the place is checked once the frame is there.
        Placing(Window, [&] {
            Window->resize(Width, Height);
            Window->move(Left, Top);
        });
    } else {
        Placing(Window, [&] { Window->setGeometry(target.x(), target.y(), Width, Height); });
    }
    if (own.isNull())
        WatchWindowFrame(Window);
}

void WatchWindowFrame(QWidget* Window)
{
    if (NoWindowManager() || Frameless(Window) || !Window->isVisible() || !Window->property(kAskedPlace).isValid()
        || Window->property(kAwaitingFrame).isValid())
        return;
    Window->setProperty(kAwaitingFrame, true);
    LookForFrame(Window, 10);
}

bool WindowNormalPlace(QWidget* Window, int& Left, int& Top, int& Width, int& Height)
{
    const QRect g = Window->normalGeometry();
    if (!g.isValid())
        return false;
    const QMargins own = FrameOf(Window);
    const QMargins frame = Frameless(Window) ? QMargins() : own.isNull() ? KnownFrame() : own;
    Left = g.x() - frame.left();
    Top = g.y() - frame.top();
    Width = g.width();
    Height = g.height();
    return true;
}

void WindowFramePlace(QWidget* Window, int& Left, int& Top)
{
    const QMargins frame = FrameOf(Window);
    const QVariant asked = Window->property(kAskedPlace);
    if (asked.isValid() && NormalState(Window)) {
        Left = asked.toPoint().x();
        Top = asked.toPoint().y();
        // (not framed yet, or the program's own move not yet answered)
        if (!frame.isNull() && !Window->property(kPlacing).isValid())
            CheckAskedPlace(Window, frame);
        return;
    }
    // Maximised or the like, the window is where the window manager put it.
    if (asked.isValid())
        ForgetAskedPlace(Window);
    QMargins used = frame;
    // A window not framed yet gets the frame it was placed for.
    if (used.isNull() && !Frameless(Window))
        used = KnownFrame();
    Left = Window->geometry().x() - used.left();
    Top = Window->geometry().y() - used.top();
}
