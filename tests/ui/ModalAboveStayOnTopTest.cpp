// A modal window or message box opened while a stay-on-top window (the
// result board) shows opens above it, whichever way it is opened: the
// program's own modal forms, its message boxes, the input box and the
// toolkit's file, font and colour dialogs. Without the board the windows are
// left as they were.

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/OnXDisplay.h"
#ifdef SORVEX_DESKTOP_STACKING
#include "tests/support/DesktopStacking.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TModalWay {
    const char* Name;
    std::function<void()> Open;
};

// A question box of the finish desk's, and the input box asking for a card.
TModalWay MessageBoxWay()
{
    return {"message box", [] {
                MessageBox(QStringLiteral("Suoritukselle ei ole valittu henkilöä."), QStringLiteral("Kysymys"), MB_YESNO | MB_ICONQUESTION);
            }};
}
TModalWay InputBoxWay()
{
    return {"input box", [] {
                QString v;
                InputQuery(QStringLiteral("Kortti"), QStringLiteral("Kilpailukortti"), v);
            }};
}

// Every way the program opens a modal window, each left by closing it.
std::vector<TModalWay> ModalWays(TForm* Dialog)
{
    return {
        {"modal form", [Dialog] { Dialog->ShowModal(); }},
        MessageBoxWay(),
        InputBoxWay(),
        {"file dialog", [] {
             TOpenDialog d(nullptr);
             d.Execute();
         }},
        {"font dialog", [] {
             TFontDialog d(nullptr);
             d.Execute();
         }},
        {"colour dialog", [] {
             TColorDialog d(nullptr);
             d.Execute();
         }},
    };
}

// The modal window on the screen, waited for while its loop runs.
QWidget* ModalOnScreen()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
            return w;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return nullptr;
}

// Opens the window one way and hands it, shown, to Look; then closes it.
void WhileShown(const TModalWay& Way, const std::function<void(QWidget*)>& Look)
{
    bool looked = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = ModalOnScreen();
        looked = true;
        if (!modal) {
            ADD_FAILURE() << "no modal window showed";
            return;
        }
        Look(modal);
        modal->close();
    });
    Way.Open();
    EXPECT_TRUE(looked);
}

// Where the window lies once the desktop has framed and placed it.
QRect FramedGeometry(QWidget* Window)
{
    QTest::qWaitFor([Window] { return Window->frameGeometry() != Window->geometry(); }, 3000);
    QTest::qWait(500);
    return Window->frameGeometry();
}

struct TBoardAndDesk {
    TBoardAndDesk()
    {
        Desk->SetCaption(QStringLiteral("Desk"));
        Desk->SetBounds(40, 60, 700, 500);
        Board->SetCaption(QStringLiteral("Board"));
        Board->SetFormStyle(fsStayOnTop);
        Board->SetBounds(0, 0, 800, 600);
        Dialog->SetCaption(QStringLiteral("Dialog"));
        Dialog->SetBorderStyle(bsDialog);
        Dialog->SetPosition(poScreenCenter);
        Dialog->SetBounds(0, 0, 400, 300);
    }
    // The desk and the board shown on the desktop; false when the board did
    // not show within 30 s.
    bool ShowOnTheDesktop()
    {
        Desk->Show();
        Board->Show();
        return QTest::qWaitForWindowExposed(Board->Widget()->windowHandle(), 30000);
    }
    std::unique_ptr<TForm> Desk = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> Board = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> Dialog = std::make_unique<TForm>(nullptr);
};

#ifdef SORVEX_DESKTOP_STACKING
// The modal window above the board in the window manager's stacking order.
void ExpectAboveTheBoard(const QString& Display, QWidget* Modal)
{
    QString e;
    EXPECT_TRUE(ShownAbove(Display, Modal->windowTitle(), QStringLiteral("Board"), e)) << e.toStdString();
}
#endif

}  // namespace

TEST(ModalAboveStayOnTop, EveryModalWindowOpenedWhileTheBoardShowsBelongsToTheBoard)
{
    TBoardAndDesk f;
    f.Desk->Show();
    f.Board->Show();
    // the operator works at the desk, the board beside it
    f.Desk->Widget()->activateWindow();
    QWindow* board = f.Board->Widget()->windowHandle();
    ASSERT_TRUE(board);
    for (const TModalWay& way : ModalWays(f.Dialog.get())) {
        SCOPED_TRACE(way.Name);
        WhileShown(way, [&](QWidget* Modal) {
            ASSERT_TRUE(Modal->windowHandle());
            EXPECT_EQ(Modal->windowHandle()->transientParent(), board) << "the window opens beneath the board";
        });
    }
    // the modal form goes back to having no owner once it is closed
    EXPECT_EQ(f.Dialog->Widget()->windowHandle()->transientParent(), nullptr);
    // shown without waiting, a form is the operator's own window beside the board
    f.Dialog->Show();
    EXPECT_EQ(f.Dialog->Widget()->windowHandle()->transientParent(), nullptr);
    f.Dialog->Hide();
}

TEST(ModalAboveStayOnTop, WithoutTheBoardAModalWindowGetsNoOwner)
{
    TBoardAndDesk f;
    f.Desk->Show();
    f.Board->Show();
    f.Board->Hide();
    for (const TModalWay& way : ModalWays(f.Dialog.get())) {
        SCOPED_TRACE(way.Name);
        WhileShown(way, [&](QWidget* Modal) {
            ASSERT_TRUE(Modal->windowHandle());
            EXPECT_NE(Modal->windowHandle()->transientParent(), f.Board->Widget()->windowHandle());
        });
    }
}

// On a desktop with a window manager: the box and the modal form lie above
// the board in the manager's stacking order, the desk beneath it.
TEST(ModalAboveStayOnTop, OnTheDesktopTheBoxAndTheModalFormOpenAboveTheBoard)
{
#ifndef SORVEX_DESKTOP_STACKING
    GTEST_SKIP() << "built without the X11 library: the stacking order cannot be read";
#else
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    TBoardAndDesk f;
    if (!f.ShowOnTheDesktop())
        GTEST_SKIP() << "the board was not shown on the private display within 30 s";
    f.Desk->Widget()->activateWindow();
    QString error;
    ASSERT_TRUE(ShownAbove(display, QStringLiteral("Board"), QStringLiteral("Desk"), error)) << error.toStdString();
    TForm sizeable(nullptr);
    sizeable.SetCaption(QStringLiteral("Sizeable"));
    sizeable.SetBounds(100, 100, 500, 400);
    const TModalWay ways[] = {
        {"modal form", [&] { f.Dialog->ShowModal(); }},
        // the default border style: a plain resizable window, not a dialog
        {"resizable modal form", [&] { sizeable.ShowModal(); }},
        MessageBoxWay(),
    };
    for (const TModalWay& way : ways) {
        SCOPED_TRACE(way.Name);
        WhileShown(way, [&](QWidget* Modal) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(Modal->windowHandle(), 5000));
            ExpectAboveTheBoard(display, Modal);
            if (const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !dir.isEmpty()) {
                QTest::qWait(300);
                if (QScreen* screen = QGuiApplication::primaryScreen())
                    screen->grabWindow(0).save(dir + QStringLiteral("/modal_above_board_%1.png").arg(QString::fromLatin1(way.Name).replace(' ', '_')), "PNG");
            }
        });
    }
#endif
}

// On the desktop: the input box opens where it opens without the board (the
// toolkit places it itself), only above the board.
TEST(ModalAboveStayOnTop, OnTheDesktopTheInputBoxKeepsItsPlace)
{
#ifndef SORVEX_DESKTOP_STACKING
    GTEST_SKIP() << "built without the X11 library: the stacking order cannot be read";
#else
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    TBoardAndDesk f;
    // the board away from the screen's middle, so a box centred on it shows
    f.Board->SetBounds(700, 0, 560, 400);
    f.Desk->Show();
    if (!QTest::qWaitForWindowExposed(f.Desk->Widget()->windowHandle(), 30000))
        GTEST_SKIP() << "the desk was not shown on the private display within 30 s";
    const TModalWay box = InputBoxWay();
    QRect without, with;
    WhileShown(box, [&](QWidget* Modal) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Modal->windowHandle(), 5000));
        without = FramedGeometry(Modal);
    });
    f.Board->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.Board->Widget()->windowHandle(), 5000));
    f.Desk->Widget()->activateWindow();
    WhileShown(box, [&](QWidget* Modal) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Modal->windowHandle(), 5000));
        with = FramedGeometry(Modal);
        ExpectAboveTheBoard(display, Modal);
    });
    EXPECT_FALSE(without.isEmpty());
    // the same place, give or take the frame: the desktop puts a window's
    // frame now at, now around the asked place (a title bar's height apart)
    EXPECT_LE((with.topLeft() - without.topLeft()).manhattanLength(), 40)
        << "the input box moved over the board: at " << with.x() << "," << with.y() << " instead of " << without.x() << "," << without.y();
#endif
}

// On the desktop: a box shown above the board and answered by a key gives the
// keyboard back to the window that opened it (with its focus where it was),
// not to the board. Opened from the desk, and from a window of the board's
// own shown beside it (the finish dialog beside the board).
TEST(ModalAboveStayOnTop, OnTheDesktopTheOpenerGetsTheKeyboardBackAfterTheBox)
{
#ifndef SORVEX_DESKTOP_STACKING
    GTEST_SKIP() << "built without the X11 library: the stacking order cannot be read";
#else
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    TBoardAndDesk f;
    TForm beside(nullptr);
    beside.SetCaption(QStringLiteral("Beside"));
    beside.SetBounds(200, 200, 400, 300);
    if (!f.ShowOnTheDesktop())
        GTEST_SKIP() << "the board was not shown on the private display within 30 s";
    beside.SetPopupParent(f.Board.get());
    struct TOpener {
        const char* Name;
        TForm* Form;
    };
    for (const TOpener& o : {TOpener{"desk", f.Desk.get()}, TOpener{"window beside the board", &beside}}) {
        SCOPED_TRACE(o.Name);
        o.Form->Show();
        auto* edit = new QLineEdit(o.Form->Widget());
        edit->setGeometry(10, 10, 200, 24);
        edit->show();
        o.Form->Widget()->activateWindow();
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(o.Form->Widget()->windowHandle(), 5000));
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = ModalOnScreen();
            if (!box || !QTest::qWaitForWindowActive(box->windowHandle(), 5000)) {
                ADD_FAILURE() << "the box did not show with the keyboard";
                if (box)
                    box->close();
                return;
            }
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            answered = true;
        });
        MessageBox(QStringLiteral("Suoritukselle ei ole valittu henkilöä."), QStringLiteral("Kysymys"), MB_OKCANCEL | MB_ICONQUESTION);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == o.Form->Widget(); }, 3000))
            << "the keyboard went to "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : std::string("no window"));
        EXPECT_EQ(QApplication::focusWidget(), edit);
        o.Form->Hide();
    }
#endif
}
