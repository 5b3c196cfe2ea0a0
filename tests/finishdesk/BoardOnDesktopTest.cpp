// The result board on a desktop with a window manager, clicked with the
// pointer as the operator clicks it: "Käsittele" opens the finish dialog (or
// brings the one showing beside the board) above the stay-on-top board at
// the first click on it, whether the board is on a screen of its own or
// covers the operator's one screen.

#include "app/vrkMainForm.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/OnXDisplay.h"
#include "tests/support/RealInput.h"
#ifdef SORVEX_DESKTOP_STACKING
#include "tests/support/DesktopStacking.h"
#endif

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

// The centre of a control on the screen.
QPoint OnScreen(TControl* Control)
{
    return Control->Widget()->mapToGlobal(QPoint(Control->Width() / 2, Control->Height() / 2));
}

void Shot(const QString& Name)
{
    if (const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !dir.isEmpty())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(dir + QLatin1Char('/') + Name + QStringLiteral(".png"), "PNG");
}

// The read Run waits for the operator in its dialog beside the board, as the
// dispatch leaves a read the desk could not accept by itself.
void ShowBeside(TformResultsClass2* Dialog, int64_t Run)
{
    Dialog->SetOpening(QString(), Run);
    Dialog->ShowBeside();
    PumpFor(100);
    ASSERT_TRUE(Dialog->Visible());
}

// A case's end: the dialog cancelled with the pointer where it still shows,
// and the board taken down.
void CancelAndTakeTheBoardDown(TformResultsClass2* Dialog, TformResultBoard* Board)
{
    if (Dialog->Visible())
        realinput::ClickMiddle(Dialog->btnCancel);
    PumpFor(100);
    EXPECT_FALSE(Dialog->Visible());
    Board->Hide();
    formMain->bResultBoardVisible = false;
}

}  // namespace

// "Käsittele" clicked with the mouse: the finish dialog it opens, or the one
// it brings from beside the board, is the board's own window, which the
// desktop keeps above the stay-on-top board.
TEST_F(FinishDesk, ProcessOnTheBoardMakesTheFinishDialogTheBoardsOwnWindow)
{
    formMain->nMainGridCurrentResultClassId = StoreRead(CleanEmit(QStringLiteral("12345")));
    formMain->vc_last_read_chip.clear();
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "showing beside" : "opened");
        formMain->bResultBoardVisible = true;
        Board->Show();
        QWindow* board = Board->Widget()->windowHandle();
        if (beside) {
            ASSERT_NO_FATAL_FAILURE(ShowBeside(Dialog, StoreRead(CleanEmit(QStringLiteral("54321")))));
        }
        QWindow* owner = nullptr;
        int opened = 0;
        OnModal = [&](TCustomForm*) {
            ++opened;
            owner = Dialog->Widget()->windowHandle()->transientParent();
            return int(mrCancel);
        };
        realinput::Click(Board, QPoint(8, 260));
        ASSERT_TRUE(Board->btnProcess->Visible());
        realinput::ClickMiddle(Board->btnProcess);
        PumpFor(100);
        EXPECT_EQ(opened, beside ? 0 : 1);
        if (beside) {
            EXPECT_TRUE(Dialog->Visible());
            owner = Dialog->Widget()->windowHandle()->transientParent();
        }
        EXPECT_EQ(owner, board) << "the dialog shows beneath the board";
        OnModal = nullptr;
        CancelAndTakeTheBoardDown(Dialog, Board);
    }
}

TEST_F(FinishDesk, OnTheDesktopProcessOnTheBoardShowsTheFinishDialogAboveTheBoardAtTheFirstClick)
{
#ifndef SORVEX_DESKTOP_STACKING
    GTEST_SKIP() << "built without the X11 library: the stacking order cannot be read";
#else
    if (RanOnXDisplayWithInput())
        return;
    const QString display = qEnvironmentVariable("DISPLAY");
    const int64_t gridRow = StoreRead(CleanEmit(QStringLiteral("12345")));
    formMain->nMainGridCurrentResultClassId = gridRow;
    formMain->vc_last_read_chip.clear();
    struct TCase {
        const char* Name;
        bool Beside;  // a read's dialog already shows beside the board
    };
    // opened first: as on a fresh program's first "Käsittele", the dialog has
    // never shown beside the board, so nothing but the rule for modal windows
    // makes it the board's own
    for (const TCase& c : {TCase{"opened", false}, TCase{"showing beside", true}}) {
        SCOPED_TRACE(c.Name);
        formMain->bResultBoardVisible = true;
        Board->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Board->Widget()->windowHandle(), 30000));
        // a run waits for the operator beside the board
        if (c.Beside) {
            ASSERT_NO_FATAL_FAILURE(ShowBeside(Dialog, StoreRead(CleanEmit(QStringLiteral("54321")))));
        }
        const QString board = Board->Caption();
        QString error;
        // What the operator sees once "Käsittele" was clicked: the modal
        // dialog is looked at while it shows, the one beside the board after
        // the click.
        bool shown = false, above = false;
        const auto look = [&] {
            shown = Dialog->Visible() && QTest::qWaitForWindowExposed(Dialog->Widget()->windowHandle(), 5000);
            above = ShownAbove(display, fdtxt::FinishCaption, board, error);
            QTest::qWait(300);
            Shot(QStringLiteral("board_process_%1").arg(c.Beside ? QStringLiteral("beside") : QStringLiteral("opened")));
        };
        int opened = 0;
        OnModal = [&](TCustomForm*) {
            ++opened;
            look();
            return int(mrCancel);
        };
        // the pointer: once on the board for its buttons, once on "Käsittele"
        const auto events = [] { QApplication::processEvents(QEventLoop::AllEvents, 20); };
        TDesktopInput pointer(display);
        QElapsedTimer clock;
        // On a loaded machine the window manager may still be placing the
        // board as it is exposed: a click that came before it landed
        // elsewhere, so the pointer clicks again where the board is now.
        for (int attempt = 0; attempt < 5 && !Board->btnProcess->Visible(); ++attempt) {
            ASSERT_TRUE(pointer.Click(Board->Widget()->mapToGlobal(QPoint(8, 260)), events)) << pointer.LastError().toStdString();
            clock.start();
            while (!Board->btnProcess->Visible() && clock.elapsed() < 2000)
                events();
        }
        ASSERT_TRUE(Board->btnProcess->Visible()) << "the board's buttons did not show";
        ASSERT_TRUE(pointer.Click(OnScreen(Board->btnProcess), events)) << pointer.LastError().toStdString();
        clock.restart();
        while (!c.Beside && opened == 0 && clock.elapsed() < 10000)
            events();
        QTest::qWait(300);
        if (c.Beside) {
            look();
            EXPECT_EQ(opened, 0) << "a second dialog was opened over the read";
        } else {
            EXPECT_EQ(opened, 1) << "the first click opened no dialog";
        }
        EXPECT_TRUE(shown);
        EXPECT_TRUE(above) << error.toStdString();
        OnModal = nullptr;
        CancelAndTakeTheBoardDown(Dialog, Board);
    }
#endif
}

// "Suurenna" on a desktop whose window manager frames the board: the whole
// window, frame included, grows to the screen's height, so that the
// next-card panel at its bottom stays on the screen; "Pienennä" puts back
// the window's size and every place and font on it. Shown first with no
// frame known yet (the board the first window framed), then again.
TEST_F(FinishDesk, OnTheDesktopTheEnlargedBoardFitsTheScreenWithItsFrame)
{
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay(1920, 1080);
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect desk = screen->geometry();
    struct TLook {
        std::vector<TRect> Places;
        std::vector<int> Fonts;
        bool operator==(const TLook&) const = default;
    };
    const auto look = [this] {
        TLook l{{Board->FrameBoundsRect(), Board->BoundsRect()}, {Board->Font()->Height()}};
        std::function<void(TWinControl*)> walk = [&](TWinControl* Parent) {
            for (int i = 0; i < Parent->ControlCount(); ++i) {
                TControl* c = Parent->Controls(i);
                l.Places.push_back(c->BoundsRect());
                l.Fonts.push_back(c->Font()->Height());
                if (auto* w = dynamic_cast<TWinControl*>(c))
                    walk(w);
            }
        };
        walk(Board);
        return l;
    };
    // the window manager has the window at the size the program gave it
    const auto settled = [this](QWindow* Window) {
        return QTest::qWaitFor([&] { return Window->height() == Board->Height() && Window->width() == Board->Width(); }, 5000);
    };
    const auto buttons = [this] {
        if (!Board->btnEnlarge->Visible())
            realinput::Click(Board, QPoint(8, 260));
    };
    const int64_t run = StoreRead(CleanEmit(QStringLiteral("12345")));
    for (const char* round : {"first showing", "shown again"}) {
        SCOPED_TRACE(round);
        formMain->bResultBoardVisible = true;
        Board->Show();
        Board->ShowResultData(run);
        QWindow* window = Board->Widget()->windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->frameMargins().isNull(); }, 10000)) << "the board has no frame";
        QTest::qWait(300);
        const TLook before = look();
        const int frameHeight = window->frameMargins().top() + window->frameMargins().bottom();
        buttons();
        ASSERT_TRUE(Board->btnEnlarge->Visible());
        realinput::ClickMiddle(Board->btnEnlarge);
        ASSERT_TRUE(Board->bExpanded);
        ASSERT_TRUE(settled(window));
        QTest::qWait(300);
        const TRect whole = Board->FrameBoundsRect();
        EXPECT_LE(whole.Height(), desk.height());
        EXPECT_GE(whole.Height(), desk.height() - frameHeight) << "the board did not grow to the screen";
        EXPECT_LE(window->frameGeometry().bottom(), desk.bottom()) << "the frame reaches past the screen";
        TControl* next = Board->fcpNextChipPanel;
        EXPECT_LE(next->Widget()->mapToGlobal(QPoint(0, next->Height() - 1)).y(), desk.bottom())
            << "the next-card panel is cut by the screen's edge";
        Shot(QStringLiteral("board_enlarged_framed"));
        buttons();
        ASSERT_TRUE(Board->btnShrink->Visible());
        realinput::ClickMiddle(Board->btnShrink);
        EXPECT_FALSE(Board->bExpanded);
        ASSERT_TRUE(settled(window));
        EXPECT_TRUE(look() == before) << "shrinking did not put the board back";
        Board->Hide();
        formMain->bResultBoardVisible = false;
    }
}

// On the desktop: the board owns the finish dialog only while it shows
// beside it. Shown modally from the desk after a read beside the board (the
// results grid's "Muokkaa"), the dialog answered with the pointer gives the
// keyboard back to the desk, where the operator's next key goes, not to the
// board.
TEST_F(FinishDesk, OnTheDesktopTheFinishDialogShownModallyAfterShowingBesideTheBoardGivesTheKeyboardBackToTheDesk)
{
    if (RanOnXDisplayWithInput())
        return;
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    const auto events = [] { QApplication::processEvents(QEventLoop::AllEvents, 20); };
    const int64_t gridRow = StoreRead(CleanEmit(QStringLiteral("12345")));
    TForm desk(nullptr);
    desk.SetCaption(QStringLiteral("Desk"));
    desk.SetBounds(40, 60, 700, 500);
    auto* edit = new QLineEdit(desk.Widget());
    edit->setGeometry(10, 10, 200, 24);
    desk.Show();
    formMain->bResultBoardVisible = true;
    Board->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Board->Widget()->windowHandle(), 30000));
    // a read waits beside the board; the operator lets it go
    ASSERT_NO_FATAL_FAILURE(ShowBeside(Dialog, StoreRead(CleanEmit(QStringLiteral("54321")))));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog->Widget()->windowHandle(), 5000));
    ASSERT_TRUE(input.Click(OnScreen(Dialog->btnCancel), events)) << input.LastError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialog->Visible(); }, 5000));
    // at the desk the operator opens a run of the results grid
    desk.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.Widget()->windowHandle(), 5000));
    edit->setFocus();
    bool answered = false;
    OnModal = [&](TCustomForm*) {
        if (QTest::qWaitForWindowActive(Dialog->Widget()->windowHandle(), 5000) && input.Click(OnScreen(Dialog->btnCancel), events))
            answered = QTest::qWaitFor([&] { return !Dialog->Visible(); }, 5000);
        return int(mrCancel);
    };
    Dialog->SetOpening(QString(), gridRow);
    Dialog->ShowModal();
    OnModal = nullptr;
    EXPECT_TRUE(answered) << "the dialog was not answered with the pointer " << input.LastError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == desk.Widget(); }, 3000))
        << "the keyboard went to "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : std::string("no window"));
    EXPECT_TRUE(input.Keys(QStringLiteral("k"))) << input.LastError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("k"); }, 3000)) << "the key did not reach the desk";
    Board->Hide();
    formMain->bResultBoardVisible = false;
}
