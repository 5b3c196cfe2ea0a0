// A window's place as the program reads it (the place its saver writes at
// the close and puts back at the next start) is where the program put the
// window's frame, whatever the window manager has reported by then: a window
// read too early must come back where it was, not moved by its frame's size.

#include "platform/ui/Forms.h"
#include "tests/support/OnXDisplay.h"
#include "tests/support/XWindowPlace.h"

#include <QList>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

std::string Places(const QList<QPoint>& Told)
{
    QStringList s;
    for (const QPoint& p : Told)
        s << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return s.join(QLatin1Char(' ')).toStdString();
}

// The form with every place it tells as it is moved.
struct TWatchedForm {
    TWatchedForm()
    {
        Form.SetCaption(QStringLiteral("Paikka"));
        Form.OnMove = [this](TComponent*) { Told << QPoint(Form.Left(), Form.Top()); };
    }
    // Runs the events until the frame stands at Place on the screen and the
    // form tells the same; then a moment longer, for any late report.
    bool SettlesAt(const QPoint& Place)
    {
        QString e;
        const bool there = QTest::qWaitFor(
            [&] { return FrameOnScreen(Form.Widget()->winId(), e) == Place && QPoint(Form.Left(), Form.Top()) == Place; },
            10000);
        QTest::qWait(300);
        if (!there)
            ADD_FAILURE() << "the frame is at " << Places({FrameOnScreen(Form.Widget()->winId(), e)}) << ", the form tells "
                          << Places({QPoint(Form.Left(), Form.Top())}) << e.toStdString();
        return there;
    }
    TForm Form{nullptr};
    QList<QPoint> Told;
};

// The window manager held back for as long as the object lives, as on a busy
// desktop: the program's requests wait for it, the reports it sent before
// are read by the program meanwhile.
class THeldWindowManager {
public:
    explicit THeldWindowManager(qint64 Pid) : FPid(pid_t(Pid)) { FHeld = FPid > 0 && ::kill(FPid, SIGSTOP) == 0; }
    ~THeldWindowManager()
    {
        if (FHeld)
            ::kill(FPid, SIGCONT);
    }
    THeldWindowManager(const THeldWindowManager&) = delete;
    THeldWindowManager& operator=(const THeldWindowManager&) = delete;
    bool Held() const { return FHeld; }

private:
    pid_t FPid;
    bool FHeld = false;
};

}  // namespace

// Moved right after it was shown, before the window manager framed it (a
// restored place set as the program starts, on a busy desktop whose window
// manager comes to the window only later), the window is framed where it was
// moved to, and tells that place from the first moment on: read at any
// moment, as the close reads it, it is the place it comes back to.
TEST(WindowPlace, AWindowMovedBeforeItIsFramedIsFramedWhereItWasMoved)
{
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    TWatchedForm w;
    {
        THeldWindowManager held(WindowManagerPid());
        ASSERT_TRUE(held.Held()) << "the window manager " << WindowManagerPid() << " could not be held";
        w.Form.SetBounds(200, 150, 400, 300);
        w.Form.Show();
        QTest::qWait(100);
        w.Told.clear();
        w.Form.SetBounds(300, 250, 400, 300);
        QTest::qWait(100);
        EXPECT_EQ(QPoint(w.Form.Left(), w.Form.Top()), QPoint(300, 250));
    }
    ASSERT_TRUE(w.SettlesAt(QPoint(300, 250)));
    for (const QPoint& p : w.Told)
        EXPECT_EQ(p, QPoint(300, 250)) << Places(w.Told);
}
