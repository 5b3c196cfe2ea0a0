// One reader at both desks, in the real program on a desktop with a window
// manager: a card checked in at "Lähtö" is read at "Maali" and finishes its
// run; a finish read thrown away with the dialog's close box (after the
// question) is still the card read last; with the stay-on-top result board
// shown, "Käsittele" clicked with the pointer opens the finish dialog above it.

#include "resources/FinishDeskTexts.h"
#include "resources/MainWindowLayoutTexts.h"
#include "tests/finishdesk/WindowCloseBox.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tests/support/XDisplay.h"
#ifdef SORVEX_DESKTOP_STACKING
#include "tests/support/DesktopStacking.h"
#endif

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// A card as it lies on the reader at the start: the start punch only.
TEmitCard StartCard(uint32_t Number)
{
    TEmitCard c = FixtureCard(Number);
    c.Punches = {{0, 0}};
    return c;
}

const QString kCheckIn = QStringLiteral("formResultsClassForest");
const QString kFinish = QStringLiteral("formResultsClass2");

}  // namespace

class ReadAgainProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.Start())
            GTEST_SKIP() << S(x.LastError());
        // the fixture event held today, on a computer linked with this version
        p.ExecFixtureEvent();
        p.Exec(FixtureEventTodayScript(true));
        p.Options.Display = x.Name();
        p.Options.ReaderPort = Reader.PortPath();
        // The same card is not read twice in a row.
        p.Options.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_SUCCESSIVELY=E")},
                                      {QStringLiteral("CHIP_READER"), QStringLiteral("READ_FOREST=K")},
                                      {QStringLiteral("UI"), QStringLiteral("LANGUAGE=1")}};
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(d.Wait(QStringLiteral("formMain"), 20000)) << S(d.LastError());
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.actMaaliAloita"))) << S(d.LastError());
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"))) << S(d.LastError()) << S(p.DialogLog());
    }

    // Puts the card on the reader and waits for the dialog it opens.
    void Read(const TEmitCard& Card, const QString& Dialog)
    {
        Reader.Place(Card, 4);
        ASSERT_TRUE(d.Wait(Dialog + QStringLiteral(".btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog()) << S(p.DayLog());
        Reader.Wait();
    }
    // Waits until the window manager has given the keyboard to the window:
    // the operator's keys reach it only then, and only then does the focus
    // leaving a field close the field's open list (the check-in opens with
    // its course list down). A busy desktop may take its time.
    void HasTheKeyboard(const QString& Form)
    {
        const QString title = d.WindowTitle(Form);
        ASSERT_FALSE(title.isEmpty()) << S(d.Windows().Text);
        TDesktopInput input(x.Name());
        ASSERT_FALSE(input.WaitFocused(title, QString(), 30000).isEmpty()) << S(input.LastError());
    }
    // The desk's tab, chosen from the keyboard.
    void Desk(const char* Key)
    {
        ASSERT_TRUE(d.Key(QStringLiteral("formMain.tabKasittely"), QLatin1String(Key))) << S(d.LastError());
    }
    QString Shots() const { return qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); }

    TXDisplay x;
    SimulatedReader Reader;
    TProgramUnderTest p;
    TDriverClient& d = p.Driver;
};

TEST_F(ReadAgainProcess, CheckedInAtTheStartTheCardFinishesAndAClosedReadIsNotOpenedAgain)
{
    // the check-in at "Lähtö": the card's owner, course H21 from the keyboard
    ASSERT_NO_FATAL_FAILURE(Desk("Left"));
    ASSERT_NO_FATAL_FAILURE(Read(StartCard(12345), kCheckIn));
    ASSERT_NO_FATAL_FAILURE(HasTheKeyboard(kCheckIn));
    ASSERT_TRUE(d.Key(kCheckIn, QStringLiteral("F6"))) << S(d.LastError());
    for (int i = 0; i < 8 && d.Get(kCheckIn + QStringLiteral(".lblMenu2")).Text != QLatin1String("Rata: H21    "); ++i)
        d.Key(kCheckIn + QStringLiteral(".edtClassCourse"), QStringLiteral("Down"));
    ASSERT_TRUE(d.Click(kCheckIn + QStringLiteral(".btnOK"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(kCheckIn, 15000)) << S(d.LastError()) << S(p.DialogLog());

    // the same card at "Maali": the registered clean run is accepted at once
    ASSERT_NO_FATAL_FAILURE(Desk("Right"));
    Reader.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblNimi"), QStringLiteral("Virtanen Matti"), 15000)) << S(p.DayLog());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblTulos"), QStringLiteral("OK"), 15000))
        << S(d.Get(QStringLiteral("formMain.lblTulos")).Text) << S(p.DayLog());
    Reader.Wait();

    // another card, its dialog closed with the close box: thrown away unasked
    ASSERT_NO_FATAL_FAILURE(Read(FixtureCard(44444), kFinish));
    if (!Shots().isEmpty())
        d.Grab(kFinish, Shots() + QStringLiteral("/finish_dialog_before_close_box.png"));
    const QString boxesBefore = p.DialogLog();
    QString error;
    ASSERT_TRUE(PressCloseBox(x.Name(), fdtxt::FinishCaption, error)) << S(error);
    ASSERT_TRUE(d.Gone(kFinish, 15000)) << S(d.LastError()) << S(p.DialogLog());
    EXPECT_EQ(p.DialogLog(), boxesBefore);
    // ... and the same card again is the card read last: told, not opened
    Reader.Place(FixtureCard(44444), 4);
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.grpLastResult"),
                          mwtxt::ViimeisinKasitelty + QStringLiteral(": ") + fdtxt::SameChip + QStringLiteral(" (044444)"),
                          15000))
        << S(d.Get(QStringLiteral("formMain.grpLastResult")).Text) << S(p.DayLog());
    Reader.Wait();
    // the finished card read again after another: the dialog asks whether the
    // same card is handled again, and opens
    ASSERT_TRUE(d.Answer(QStringLiteral("IDYES"))) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(Read(FixtureCard(12345), kFinish));
    EXPECT_TRUE(p.DialogLog().contains(fdtxt::SameChipAsk)) << S(p.DialogLog());
    ASSERT_TRUE(d.Click(kFinish + QStringLiteral(".btnCancel"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(kFinish, 15000)) << S(d.LastError());

    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select RESULT_STATUS from VRK_RESULTS_CLASS where CONTROL_CARD = '012345'")).toString(), "V");
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where CONTROL_CARD = '044444'")).toInt(), 0);
}

// The check-in opens centred on the main window, frame on frame (within the
// few pixels by which the window manager's frames of a sizeable and a fixed
// window differ).
TEST_F(ReadAgainProcess, TheCheckInOpensCentredOnTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(Desk("Left"));
    ASSERT_NO_FATAL_FAILURE(Read(StartCard(12345), kCheckIn));
    QRect main, mainInner, dialog, dialogInner;
    QString error;
    ASSERT_TRUE(Framed(x.Name(), d.WindowTitle(QStringLiteral("formMain")), main, mainInner, error)) << S(error);
    ASSERT_TRUE(Framed(x.Name(), d.WindowTitle(kCheckIn), dialog, dialogInner, error)) << S(error);
    EXPECT_NEAR(dialog.center().x(), main.center().x(), 4) << "main " << main.x() << ", check-in " << dialog.x();
    EXPECT_NEAR(dialog.center().y(), main.center().y(), 4) << "main " << main.y() << ", check-in " << dialog.y();
    ASSERT_TRUE(d.Click(kCheckIn + QStringLiteral(".btnCancel"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(kCheckIn, 15000)) << S(d.LastError());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The result board opens at the screen's top left: its frame goes there,
// title bar included, so its close box can be reached with the mouse.
TEST_F(ReadAgainProcess, TheResultBoardsFrameStartsAtTheScreensTopLeft)
{
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.actResultBoard"))) << S(d.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard"), 15000)) << S(d.LastError());
    const QString title = d.WindowTitle(QStringLiteral("formResultBoard"));
    ASSERT_FALSE(title.isEmpty()) << S(d.Windows().Text);
    QRect frame, inner;
    QString error;
    ASSERT_TRUE(Framed(x.Name(), title, frame, inner, error)) << S(error);
    if (!Shots().isEmpty())
        d.Grab(QStringLiteral("formResultBoard"), Shots() + QStringLiteral("/result_board_at_top_left.png"));
    EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
    EXPECT_GE(inner.top(), 10) << "the title bar lies above the screen";
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

#ifdef SORVEX_DESKTOP_STACKING
// With the result board on the operator's one screen, "Käsittele" on the
// board opens the finish dialog of the run just read above the stay-on-top
// board.
TEST_F(ReadAgainProcess, WithTheBoardShownProcessOpensTheFinishDialogAboveTheBoard)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(Desk("Right"));
    // a card read before the board shows: cancelled at the desk, its run in the
    // grid; the finish dialog has never shown beside the board, as on the
    // program's first "Käsittele"
    ASSERT_NO_FATAL_FAILURE(Read(FixtureCard(44444), kFinish));
    ASSERT_TRUE(d.Click(kFinish + QStringLiteral(".btnCancel"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(kFinish, 15000)) << S(d.LastError()) << S(p.DialogLog());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.actResultBoard"))) << S(d.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard"), 15000)) << S(d.LastError());
    const QString board = d.WindowTitle(QStringLiteral("formResultBoard"));
    ASSERT_FALSE(board.isEmpty()) << S(d.Windows().Text);
    // the pointer on the board for its buttons, then on "Käsittele" at its top right
    QRect frame, inner;
    QString error;
    ASSERT_TRUE(Framed(x.Name(), board, frame, inner, error)) << S(error);
    const QPoint onBoard = inner.topLeft() + QPoint(8, 260), process = inner.topLeft() + QPoint(inner.width() - 50, 18);
    TDesktopInput pointer(x.Name());
    ASSERT_TRUE(pointer.Click(onBoard)) << S(pointer.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard.btnProcess"), 15000)) << S(d.LastError());
    ASSERT_TRUE(pointer.Click(process)) << S(pointer.LastError());
    ASSERT_TRUE(d.Wait(kFinish + QStringLiteral(".btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog());
    EXPECT_TRUE(ShownAbove(x.Name(), fdtxt::FinishCaption, board, error)) << S(error);
    ASSERT_TRUE(d.Click(kFinish + QStringLiteral(".btnCancel"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(kFinish, 15000)) << S(d.LastError());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}
#endif
