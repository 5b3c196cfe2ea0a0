// A modal window or message box opened while a stay-on-top window (the
// result board) shows opens above it, whichever way it is opened: the
// program's own modal forms, its message boxes, the input box and the
// toolkit's file, font and colour dialogs. Without the board the windows are
// left as they were.

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/OnXDisplay.h"
#ifdef SORVEX_DESKTOP_STACKING
#include "tests/support/DesktopStacking.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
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

// Opens a modal window with Open and answers it, inside its loop, by Escape
// pressed on the desktop once it has the keyboard (Meanwhile runs first, as
// it shows). False when it did not have the keyboard or the key did not end
// it: the program closes it then, so that the test goes on.
bool OpenAndAnswerByKey(TDesktopInput& Input, const std::function<void()>& Open,
                        const std::function<void(QWidget*)>& Meanwhile = {})
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> modal = ModalOnScreen();
        if (!modal) {
            ADD_FAILURE() << "no modal window showed";
            return;
        }
        const QString title = modal->windowTitle();
        if (Meanwhile)
            Meanwhile(modal);
        if (modal && QTest::qWaitForWindowActive(modal->windowHandle(), 5000)
            && !Input.WaitFocused(title, QString(), 5000).isEmpty() && Input.Keys(QStringLiteral("Escape")))
            answered = QTest::qWaitFor([&] { return !modal || !modal->isVisible(); }, 5000);
        if (!answered) {
            ADD_FAILURE() << title.toStdString() << " was not answered by a key: " << Input.LastError().toStdString();
            if (modal)
                modal->close();
        }
    });
    Open();
    return answered;
}

// A line edit at the top of a form, for keys typed there.
QLineEdit* EditIn(TForm& Form)
{
    auto* edit = new QLineEdit(Form.Widget());
    edit->setGeometry(10, 10, 200, 24);
    edit->show();
    return edit;
}

// A button that Escape presses: the form's "Peruuta".
void GiveCancelButton(TForm& Form)
{
    auto* cancel = new TButton(&Form);
    cancel->SetParent(&Form);
    cancel->SetCaption(QStringLiteral("Peruuta"));
    cancel->SetBounds(10, 60, 90, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
}

QString ActiveTitle()
{
    return QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QStringLiteral("no window");
}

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

// On the desktop: the keyboard goes back to the window the operator was in
// when the modal window opened, also where the toolkit's active window still
// names another one then (a box just gone, a drop-down hidden to open the
// dialog, the window in use before the one just shown), and keys typed next
// reach it, not the board.
TEST(ModalAboveStayOnTop, OnTheDesktopTheWindowInUseGetsTheKeyboardBackWhateverTheToolkitCallsActive)
{
    if (RanOnXDisplayWithInput())
        return;
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    TBoardAndDesk f;
    GiveCancelButton(*f.Dialog);
    TForm drop(nullptr);
    drop.SetCaption(QStringLiteral("Pudotus"));
    drop.SetBorderStyle(bsNone);
    drop.SetBounds(100, 100, 200, 200);
    TForm beside(nullptr);
    beside.SetCaption(QStringLiteral("Beside"));
    beside.SetBorderStyle(bsDialog);
    beside.SetBounds(200, 200, 400, 300);
    if (!f.ShowOnTheDesktop())
        GTEST_SKIP() << "the board was not shown on the private display within 30 s";
    beside.SetPopupParent(f.Board.get());
    QLineEdit* deskEdit = EditIn(*f.Desk);
    QLineEdit* besideEdit = EditIn(beside);
    besideEdit->setFocus();
    const auto box = [&](const QString& Caption) {
        return [&input, Caption] {
            OpenAndAnswerByKey(input, [Caption] { MessageBox(QStringLiteral("Suoritukselle ei ole valittu henkilöä."), Caption, MB_OK); });
        };
    };
    struct TCase {
        const char* Name;
        TForm* InUse;  // the window to have the keyboard after
        QLineEdit* Edit;
        std::function<void()> Steps;
    };
    const TCase cases[] = {
        // the input box offered again after its error box, "OK" without a
        // person and then the time check
        {"a box right after a box", f.Desk.get(), deskEdit, [&] {
             box(QStringLiteral("Ensimmäinen"))();
             box(QStringLiteral("Toinen"))();
         }},
        // the funnel's "Filter…": the drop-down hides, its dialog opens
        {"a dialog right after the drop-down that opens it hides", f.Desk.get(), deskEdit, [&] {
             drop.Show();
             EXPECT_TRUE(QTest::qWaitForWindowActive(drop.Widget()->windowHandle(), 5000));
             OpenAndAnswerByKey(input, [&] {
                 drop.Hide();
                 f.Dialog->ShowModal();
             });
         }},
        // the finish dialog beside the board, whose first activation fails
        // with a box
        {"a box at the first activation of a window just shown", &beside, besideEdit, [&] {
             bool done = false;
             beside.OnShow = [&](TComponent*) {
                 QTimer::singleShot(0, [&] {
                     box(QStringLiteral("Virhe"))();
                     done = true;
                 });
             };
             beside.Show();
             EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
             beside.OnShow = nullptr;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Desk->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.Desk->Widget()->windowHandle(), 5000));
        deskEdit->setFocus();
        c.Steps();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.InUse->Widget(); }, 3000))
            << "the keyboard went to " << ActiveTitle().toStdString();
        c.Edit->clear();
        EXPECT_TRUE(input.Keys(QStringLiteral("k"))) << input.LastError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.Edit->text() == QStringLiteral("k"); }, 3000))
            << "the key did not reach " << c.InUse->Caption().toStdString();
        beside.Hide();
    }
}

// On a desktop that minimises a window's own windows with it: a window held
// above the board never goes with the board when the board is minimised
// while it shows (by the task bar, which names the board): a box, and a
// sizeable form that could be minimised alone by its own icon (the chip
// balance dialog). The board comes back, the held window stays above it,
// answerable and with the keyboard (a key reaches the form's field), and the
// board shows after it.
TEST(ModalAboveStayOnTop, OnTheDesktopAHeldWindowNeverGoesWithTheBoard)
{
    if (RanOnXDisplayWithInput())
        return;
    const QString display = qEnvironmentVariable("DISPLAY");
    TDesktopInput input(display);
    TBoardAndDesk f;
    // the chip balance dialog: the default border, minimise icon included
    TForm balance(nullptr);
    balance.SetCaption(QStringLiteral("Saldo"));
    balance.SetBounds(150, 150, 400, 300);
    GiveCancelButton(balance);
    QLineEdit* amount = EditIn(balance);
    if (!f.ShowOnTheDesktop())
        GTEST_SKIP() << "the board was not shown on the private display within 30 s";
    QWidget* board = f.Board->Widget();
    struct TCase {
        const char* Name;
        std::function<void()> Open;
        QLineEdit* Field;  // the held window's field for a key, if any
    };
    const TCase cases[] = {
        {"a box", [] { MessageBox(QStringLiteral("Kortilla ei ole saldoa."), QStringLiteral("Saldo puuttuu"), MB_OK); }, nullptr},
        {"a sizeable form", [&] { balance.ShowModal(); }, amount},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Desk->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.Desk->Widget()->windowHandle(), 5000));
        const bool answered = OpenAndAnswerByKey(input, c.Open, [&](QWidget* Modal) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(Modal->windowHandle(), 5000));
            if (c.Field) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(Modal->windowHandle(), 5000));
                c.Field->clear();
                c.Field->setFocus();
            }
            QTest::qWait(300);
            EXPECT_TRUE(input.Minimize(QStringLiteral("Board"))) << input.LastError().toStdString();
            QTest::qWait(1000);
            EXPECT_FALSE(Modal->isMinimized()) << "the held window went with the board";
            EXPECT_TRUE(Modal->windowHandle()->isExposed()) << "the held window is not on the screen";
            EXPECT_TRUE(QTest::qWaitFor([&] { return !board->isMinimized() && board->windowHandle()->isExposed(); }, 3000))
                << "the board stayed minimised";
            if (!c.Field)
                return;
#ifdef SORVEX_DESKTOP_STACKING
            QString error;
            EXPECT_TRUE(ShownAbove(display, QStringLiteral("Saldo"), QStringLiteral("Board"), error)) << error.toStdString();
#endif
            EXPECT_TRUE(QTest::qWaitForWindowActive(Modal->windowHandle(), 5000)) << "the keyboard is in " << ActiveTitle().toStdString();
            EXPECT_FALSE(input.WaitFocused(QStringLiteral("Saldo"), QString(), 5000).isEmpty()) << input.LastError().toStdString();
            EXPECT_TRUE(input.Keys(QStringLiteral("k"))) << input.LastError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.Field->text() == QStringLiteral("k"); }, 3000))
                << "the key did not reach the form's field";
        });
        EXPECT_TRUE(answered);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !board->isMinimized() && board->windowHandle()->isExposed(); }, 3000))
            << "the board stayed minimised";
    }
}

// On the desktop: a sizeable modal form held above the board (the chip
// balance dialog) minimised by its own icon (the window manager's own
// minimising, which names no window to the program) or the task bar goes
// alone; the board stays on the screen, above the desk and without the
// keyboard. Brought
// back (mapped again or made active, as a task bar does), the form is above
// the board again with the keyboard and its focus where it was; closed, it
// gives the keyboard back to the desk.
TEST(ModalAboveStayOnTop, OnTheDesktopAHeldFormMinimisedByItsOwnIconGoesAlone)
{
#ifndef SORVEX_DESKTOP_STACKING
    GTEST_SKIP() << "built without the X11 library: the stacking order cannot be read";
#else
    if (RanOnXDisplayWithInput())
        return;
    const QString display = qEnvironmentVariable("DISPLAY");
    TDesktopInput input(display);
    TBoardAndDesk f;
    // the chip balance dialog: the default border, minimise icon included
    TForm balance(nullptr);
    balance.SetCaption(QStringLiteral("Saldo"));
    balance.SetBounds(150, 150, 400, 300);
    GiveCancelButton(balance);
    QLineEdit* amount = EditIn(balance);
    if (!f.ShowOnTheDesktop())
        GTEST_SKIP() << "the board was not shown on the private display within 30 s";
    QLineEdit* deskEdit = EditIn(*f.Desk);
    QWidget* board = f.Board->Widget();
    for (const auto& [byManager, activate] : {std::pair{false, false}, std::pair{false, true}, std::pair{true, false}, std::pair{true, true}}) {
        SCOPED_TRACE(byManager ? "minimised by the window manager" : "minimised by the task bar");
        SCOPED_TRACE(activate ? "brought back as the active window" : "mapped again");
        f.Desk->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.Desk->Widget()->windowHandle(), 5000));
        deskEdit->setFocus();
        amount->clear();
        const bool answered = OpenAndAnswerByKey(input, [&] { balance.ShowModal(); }, [&](QWidget* Modal) {
            QString error;
            ASSERT_TRUE(QTest::qWaitForWindowActive(Modal->windowHandle(), 5000));
            amount->setFocus();
            QTest::qWait(300);
            ASSERT_TRUE(byManager ? input.MinimizeByWindowManager() : input.Minimize(QStringLiteral("Saldo")))
                << input.LastError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Modal->isMinimized(); }, 3000)) << "the form was not minimised";
            QTest::qWait(1000);
            EXPECT_TRUE(Modal->isMinimized()) << "the form came back by itself";
            EXPECT_FALSE(board->isMinimized()) << "the board went with the form";
            EXPECT_TRUE(board->windowHandle()->isExposed()) << "the board is not on the screen";
            EXPECT_TRUE(ShownAbove(display, QStringLiteral("Board"), QStringLiteral("Desk"), error)) << error.toStdString();
            QString focused;
            input.Focused(&focused);
            EXPECT_NE(focused.toStdString(), "Board") << "the board got the keyboard";
            ASSERT_TRUE(input.Restore(QStringLiteral("Saldo"), activate)) << input.LastError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !Modal->isMinimized() && Modal->windowHandle()->isExposed(); }, 3000))
                << "the form did not come back";
            EXPECT_TRUE(ShownAbove(display, QStringLiteral("Saldo"), QStringLiteral("Board"), error)) << error.toStdString();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Modal->windowHandle(), 5000)) << "the keyboard is in " << ActiveTitle().toStdString();
            EXPECT_FALSE(input.WaitFocused(QStringLiteral("Saldo"), QString(), 5000).isEmpty()) << input.LastError().toStdString();
            EXPECT_TRUE(input.Keys(QStringLiteral("k"))) << input.LastError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return amount->text() == QStringLiteral("k"); }, 3000))
                << "the key did not reach the form's field";
        });
        EXPECT_TRUE(answered);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f.Desk->Widget(); }, 3000))
            << "the keyboard went to " << ActiveTitle().toStdString();
        deskEdit->clear();
        EXPECT_TRUE(input.Keys(QStringLiteral("k"))) << input.LastError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return deskEdit->text() == QStringLiteral("k"); }, 3000)) << "the key did not reach the desk";
        EXPECT_FALSE(board->isMinimized());
    }
#endif
}

// On the desktop: a sizeable form held above the board with a box open above
// it (an error box of the chip balance dialog) does not go alone when the box
// is minimised by the window manager (the desktop takes the board and both
// windows along) or the board by the task bar: the form is blocked by the box
// and takes no minimising of its own. Both stay above the board, the box is
// answered by a key, and then a key reaches the form's field.
TEST(ModalAboveStayOnTop, OnTheDesktopAFormBeneathABoxStaysWithTheBox)
{
    if (RanOnXDisplayWithInput())
        return;
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    TBoardAndDesk f;
    TForm balance(nullptr);
    balance.SetCaption(QStringLiteral("Saldo"));
    balance.SetBounds(150, 150, 400, 300);
    GiveCancelButton(balance);
    QLineEdit* amount = EditIn(balance);
    if (!f.ShowOnTheDesktop())
        GTEST_SKIP() << "the board was not shown on the private display within 30 s";
    QWidget* board = f.Board->Widget();
    struct TCase {
        const char* Name;
        std::function<bool()> Minimise;
    };
    const TCase cases[] = {
        {"the box minimised by the window manager", [&] { return input.MinimizeByWindowManager(); }},
        {"the board minimised by the task bar", [&] { return input.Minimize(QStringLiteral("Board")); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Desk->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.Desk->Widget()->windowHandle(), 5000));
        amount->clear();
        const bool answered = OpenAndAnswerByKey(input, [&] { balance.ShowModal(); }, [&](QWidget* Form) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form->windowHandle(), 5000));
            amount->setFocus();
            const bool boxAnswered = OpenAndAnswerByKey(
                input, [] { MessageBox(QStringLiteral("Maksu puuttuu."), QStringLiteral("Virhe"), MB_OK); },
                [&](QWidget* Box) {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(Box->windowHandle(), 5000));
                    QTest::qWait(300);
                    EXPECT_TRUE(c.Minimise()) << input.LastError().toStdString();
                    QTest::qWait(1000);
                    EXPECT_FALSE(Form->isMinimized()) << "the form beneath the box went alone";
                    EXPECT_TRUE(Form->windowHandle()->isExposed()) << "the form is not on the screen";
                    EXPECT_FALSE(Box->isMinimized()) << "the box was left minimised";
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !board->isMinimized() && board->windowHandle()->isExposed(); }, 3000))
                        << "the board stayed minimised";
                });
            EXPECT_TRUE(boxAnswered);
            EXPECT_TRUE(QTest::qWaitForWindowActive(Form->windowHandle(), 5000)) << "the keyboard is in " << ActiveTitle().toStdString();
            EXPECT_FALSE(input.WaitFocused(QStringLiteral("Saldo"), QString(), 5000).isEmpty()) << input.LastError().toStdString();
            EXPECT_TRUE(input.Keys(QStringLiteral("k"))) << input.LastError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return amount->text() == QStringLiteral("k"); }, 3000))
                << "the key did not reach the form's field";
        });
        EXPECT_TRUE(answered);
        EXPECT_FALSE(board->isMinimized());
    }
}
