// A card held at the finish while the result board shows a runner's result,
// in the real program on a desktop with a window manager, the operator using
// the pointer and the keyboard: the desk turned to "Lähtö" (the box naming
// the card answered), then the processing ended in each of the operator's
// ways, and the event processed at "Maali" again. The card's run is stored
// once, with the card's own times.

#include "resources/FinishDeskTexts.h"
#include "resources/MainWindowLayoutTexts.h"
#include "resources/MainWindowTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/finishdesk/WindowCloseBox.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/HeldCardSteps.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tests/support/XDisplay.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

const QString kMain = QStringLiteral("formMain");
const QString kBoard = QStringLiteral("formResultBoard");
const QString kTabs = QStringLiteral("formMain.tabKasittely");
// How long a click on a desk tab may take to turn it: the program just
// started on a busy machine is still at its start-up work when the click
// comes (the wait ends as soon as the tab has turned).
constexpr int kTabTurnMs = 30000;

}  // namespace

class HeldCardOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TDesktopInput::Available())
            GTEST_SKIP() << "xdotool is not installed";
        // a desktop wide enough for both windows (the board at its top left,
        // the main window in its middle), as over two monitors side by side
        if (!x.Start(3400, 1024))
            GTEST_SKIP() << S(x.LastError());
        input = std::make_unique<TDesktopInput>(x.Name());
        // the fixture event held today and chosen at the last start, on a
        // computer linked with this version
        p.ExecFixtureEvent();
        p.Exec(FixtureEventTodayScript(true));
        p.Options.Display = x.Name();
        p.Options.ReaderPort = Reader.PortPath();
        // the board shows each result for 8 s, reading off meanwhile
        p.Options.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_DELAY=8")},
                                      {QStringLiteral("UI"), QStringLiteral("LANGUAGE=1")}};
    }

    // The program started and its main window on the desktop with the keyboard.
    void Launch()
    {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(d.Wait(kMain, 20000)) << S(d.LastError());
        MainWindow = input->WaitFocused(d.WindowTitle(kMain));
        ASSERT_FALSE(MainWindow.isEmpty()) << S(input->LastError());
    }

    // A control, or a tab of it, clicked with the pointer where it shows.
    void ClickOn(const QString& Name, const QString& Tab = QString())
    {
        QRect place;
        ASSERT_TRUE(d.PlaceOnScreen(Name, Tab, place)) << S(d.LastError());
        ASSERT_TRUE(input->Click(place.center())) << S(input->LastError());
    }

    // The message box with Text, which the action after ShowNextBox brings,
    // shown on the desktop (not answered by the driver) and answered with
    // Key once it has the keyboard. Unless the answer ends the program, the
    // box is gone once the main window has the keyboard again: a click on the
    // main window before that would meet the box still open and go nowhere.
    void ShowNextBox(const QString& Text) { ASSERT_TRUE(d.Answer(QStringLiteral("SHOW"), Text)) << S(d.LastError()); }
    void AnswerBox(const QString& Text, const QString& Key, bool Ends = false)
    {
        ASSERT_TRUE(p.WaitDialogLog(Text, 15000)) << S(p.DialogLog());
        // the box's caption, from its entry "[caption|flags]" in the log (a
        // box without one shows the program's name)
        const QString log = p.DialogLog();
        const qsizetype head = log.lastIndexOf(QLatin1Char('['), log.lastIndexOf(Text));
        const QString caption = log.mid(head + 1, log.indexOf(QLatin1Char('|'), head) - head - 1);
        const QString box = input->WaitFocused(caption, MainWindow);
        ASSERT_FALSE(box.isEmpty()) << S(input->LastError());
        ASSERT_TRUE(input->Keys(Key)) << S(input->LastError());
        if (!Ends) {
            ASSERT_FALSE(input->WaitFocused(d.WindowTitle(kMain), box, 15000).isEmpty()) << S(input->LastError());
        }
    }

    // "Aloita" at "Maali" with the pointer: the tab first when the desk is
    // at the other one.
    void StartAtTheFinish()
    {
        if (d.Get(kTabs).Text != fdtxt::FinishTabCaption) {
            ASSERT_NO_FATAL_FAILURE(ClickOn(kTabs, fdtxt::FinishTabCaption));
        }
        ASSERT_TRUE(d.WaitFor(kTabs, fdtxt::FinishTabCaption, kTabTurnMs)) << S(d.LastError());
        ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnAloita")));
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), 15000)) << S(d.LastError()) << S(p.DialogLog());
    }

    TXDisplay x;
    std::unique_ptr<TDesktopInput> input;
    QString MainWindow;  // the main window's id on the display
    SimulatedReader Reader;
    TProgramUnderTest p;
    TDriverClient& d = p.Driver;
};

// The board shows the runner before, and the next runner's card, put on
// before reading comes on again, is held for "Maali"; the operator turns to
// "Lähtö" (the box names the card) and ends the processing: "Lopeta",
// "Tapahtuma valmis" (its question answered), the main window's close (by
// Alt+F4, the close question answered) or SIGTERM at a logout. The event
// processed at "Maali" again (after a start of the program where it ended)
// reads the held card as it was put down.
TEST_F(HeldCardOnDesktop, ACardHeldWhenTheProcessingEndsIsStoredOnceWhenTheEventIsProcessedAtTheFinishAgain)
{
    enum TEnd { Lopeta, Valmis, CloseKey, Sigterm };
    struct TCase {
        const char* Name;
        TEnd End;
    };
    const TCase cases[] = {{"Lopeta", Lopeta}, {"Tapahtuma valmis", Valmis}, {"Alt+F4", CloseKey}, {"SIGTERM", Sigterm}};
    // two runners of their own for each case: cards 3000i1 and 3000i2
    QString script;
    for (int i = 1; i <= int(std::size(cases)); ++i)
        script += RegisteredRunnersScript(2, 20000 + 10 * i, 300000 + 10 * i, 30000 + 10 * i, QStringLiteral("current_timestamp"));
    p.Exec(script);
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartAtTheFinish());
    int i = 0;
    QStringList cards;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ++i;
        const QString card = QString::number(300002 + 10 * i);
        cards << card;
        // the board, and a runner's result on it; the next card held
        ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnTulos")));
        ASSERT_TRUE(d.Wait(kBoard)) << S(d.LastError());
        ASSERT_NO_FATAL_FAILURE(ResultThenACardHeld(p, Reader, 300000 + 10 * i));
        // the operator turns to "Lähtö": the box names the card waiting at "Maali"
        const QString elsewhere = fdtxt::ReaderCardsHeldElsewhere.arg(fdtxt::FinishTabCaption, card);
        ASSERT_NO_FATAL_FAILURE(ShowNextBox(elsewhere));
        ASSERT_NO_FATAL_FAILURE(ClickOn(kTabs, QStringLiteral("Lähtö")));
        ASSERT_NO_FATAL_FAILURE(AnswerBox(elsewhere, QStringLiteral("Return")));
        ASSERT_TRUE(d.WaitFor(kTabs, QStringLiteral("Lähtö"), kTabTurnMs)) << S(d.LastError());

        const QString kept = fdtxt::ReaderCardHeldKept.arg(card, fdtxt::FinishTabCaption);
        switch (c.End) {
        case Lopeta:
            // offline, the stop tells of the messages not sent yet
            ASSERT_NO_FATAL_FAILURE(ShowNextBox(mwtxt::StopUnsent));
            ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnLopeta")));
            ASSERT_NO_FATAL_FAILURE(AnswerBox(mwtxt::StopUnsent, QStringLiteral("Return")));
            break;
        case Valmis:
            // ... and the ready asks whether to go on all the same: "Kyllä"
            ASSERT_NO_FATAL_FAILURE(ShowNextBox(mwtxt::ReadyUnsent));
            ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnValmis")));
            ASSERT_NO_FATAL_FAILURE(AnswerBox(mwtxt::ReadyUnsent, QStringLiteral("Return")));
            break;
        case CloseKey: {
            // the board took the keyboard: the main window's title bar
            // clicked, then its close key; the close question (offline, the
            // one naming the messages not sent) answered "Kyllä"
            QRect frame, inner;
            QString error;
            ASSERT_TRUE(Framed(x.Name(), d.WindowTitle(kMain), frame, inner, error)) << S(error);
            ASSERT_TRUE(input->Click(QPoint(frame.center().x(), (frame.top() + inner.top()) / 2))) << S(input->LastError());
            ASSERT_FALSE(input->WaitFocused(d.WindowTitle(kMain)).isEmpty()) << S(input->LastError());
            ASSERT_NO_FATAL_FAILURE(ShowNextBox(txt::CloseUnsent));
            ASSERT_TRUE(input->Keys(QStringLiteral("alt+F4"))) << S(input->LastError());
            ASSERT_NO_FATAL_FAILURE(AnswerBox(txt::CloseUnsent, QStringLiteral("Return"), true));
            ASSERT_TRUE(p.WaitEnded(15000)) << S(p.DayLog());
            EXPECT_TRUE(p.EndedNormally()) << S(p.ErrorOutput());
            break;
        }
        case Sigterm:
            ASSERT_TRUE(p.Signal(SIGTERM));
            ASSERT_TRUE(p.WaitEnded(15000)) << S(p.DayLog());
            EXPECT_TRUE(p.EndedNormally()) << S(p.ErrorOutput());
            break;
        }
        ASSERT_TRUE(p.WaitDayLog(kept, 5000)) << S(p.DayLog()) << S(p.DialogLog());
        if (!p.Running()) {
            ASSERT_NO_FATAL_FAILURE(Launch());
        }
        ASSERT_NO_FATAL_FAILURE(StartAtTheFinish());
        ASSERT_NO_FATAL_FAILURE(TheHeldCardRead(p, card));
        EXPECT_FALSE(QFile::exists(p.Home.File(QStringLiteral("luennat_tallentamatta.txt"))))
            << p.Home.Read(QStringLiteral("luennat_tallentamatta.txt")).toStdString();
    }
    // each held card read once: nothing more comes once reading is on again
    // (whatever still waited for reading is handed on as it comes on)
    ASSERT_TRUE(ReadingOnAgain(p, 20000)) << S(p.DayLog());
    EXPECT_FALSE(d.Windows().Text.contains(QStringLiteral("formResultsClass2"))) << S(p.DayLog());
    EXPECT_FALSE(p.DialogLog().contains(fdtxt::SameChipAsk)) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    for (const QString& card : cards) {
        SCOPED_TRACE(S(card));
        EXPECT_EQ(p.DayLog().count(txt::ChipReadKeptRetried.arg(card)), 1) << S(p.DayLog());
        ExpectTheHeldCardStoredOnce(p, card);
    }
}

// The board refuses a card without a check-in ("Kilpailukortille ei löytynyt
// maastoon kirjausta. …"); the next runner puts the card on 1.6 s later, during
// the board's wait, and it is held for "Maali". The operator turns to "Lähtö"
// (the box names the card and promises it is handled back at "Maali"),
// answers the box, and turns back to "Maali" with the pointer: the held card
// is read there, once, as the box said. A registered runner's finish is
// accepted and shown on the board; a card without a check-in, whose runner
// has gone meanwhile, is opened in the finish dialog for the operator, not
// refused on the board to nobody.
TEST_F(HeldCardOnDesktop, ACardHeldBehindARefusalIsReadOnceBackAtTheFinish)
{
    struct TCase {
        const char* Name;
        uint32_t Card;
        bool Registered;
    };
    const TCase cases[] = {{"registered", 300102, true}, {"not checked in", 710003, false}};
    p.Exec(RegisteredRunnersScript(2, 20100, 300100, 30100, QStringLiteral("current_timestamp")));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartAtTheFinish());
    ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnTulos")));
    ASSERT_TRUE(d.Wait(kBoard)) << S(d.LastError());
    uint32_t refused = 710001;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // reading on again: the board invites the next card
        ASSERT_TRUE(refused == 710001
                    || d.WaitFor(QStringLiteral("formResultBoard.fcpNextChipPanel"), fdtxt::NextCard, 15000))
            << S(d.LastError());
        // a card nobody checked in
        Reader.Place(FixtureCard(refused++), 4);
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcpNextChipPanel"), fdtxt::NotInForest, 15000))
            << S(d.LastError()) << S(p.DialogLog());
        Reader.Wait();
        QThread::msleep(1600);
        TEmitCard held = FixtureCard(c.Card);
        held.Punches = {{0, 0}, {31, 310}, {32, 720}, {33, 1130}, {100, 1742}, {250, 1800}};
        Reader.Place(held, 4);
        Reader.Wait();
        const QString card = QString::number(c.Card);
        ASSERT_TRUE(p.WaitDayLog(fdtxt::ReaderCardHeld + card, 5000)) << S(p.DayLog());

        const QString elsewhere = fdtxt::ReaderCardsHeldElsewhere.arg(fdtxt::FinishTabCaption, card);
        ASSERT_NO_FATAL_FAILURE(ShowNextBox(elsewhere));
        ASSERT_NO_FATAL_FAILURE(ClickOn(kTabs, QStringLiteral("Lähtö")));
        ASSERT_NO_FATAL_FAILURE(AnswerBox(elsewhere, QStringLiteral("Return")));
        ASSERT_TRUE(d.WaitFor(kTabs, QStringLiteral("Lähtö"), kTabTurnMs)) << S(d.LastError());
        ASSERT_NO_FATAL_FAILURE(ClickOn(kTabs, fdtxt::FinishTabCaption));
        ASSERT_TRUE(d.WaitFor(kTabs, fdtxt::FinishTabCaption, kTabTurnMs)) << S(d.LastError());

        if (c.Registered) {
            EXPECT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcNimi"), QStringLiteral("Juoksija 2"), 20000))
                << S(d.LastError()) << S(p.DayLog()) << S(p.DialogLog());
        } else {
            const QString dialog = QStringLiteral("formResultsClass2");
            ASSERT_TRUE(d.Wait(dialog, 20000)) << S(d.LastError()) << S(p.DayLog());
            EXPECT_TRUE(d.WaitFor(dialog + QStringLiteral(".edtChip1"), card, 5000)) << S(d.LastError());
            // the operator lets the read go with Escape
            ASSERT_FALSE(input->WaitFocused(d.WindowTitle(dialog)).isEmpty()) << S(input->LastError());
            ASSERT_TRUE(input->Keys(QStringLiteral("Escape"))) << S(input->LastError());
            ASSERT_TRUE(d.Gone(dialog, 10000)) << S(d.LastError());
        }
        // read once: nothing more comes once the board invites the next card
        // (reading on again hands on whatever still waited for it)
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcpNextChipPanel"), fdtxt::NextCard, 20000))
            << S(d.LastError()) << S(p.DayLog());
        EXPECT_FALSE(d.Windows().Text.contains(QStringLiteral("formResultsClass2"))) << S(p.DayLog());
        EXPECT_FALSE(p.DialogLog().contains(fdtxt::SameChipAsk)) << S(p.DialogLog());
    }
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_FALSE(p.DayLog().contains(QStringLiteral("jäi käsittelemättä"))) << S(p.DayLog());
    ExpectTheHeldCardStoredOnce(p, QStringLiteral("300102"));
}

// A read the database refused at an earlier day's work at "Maali", kept in
// "luennat_tallentamatta.txt", for a card nobody checked in. The desk starts
// at "Lähtö" (the box names the read waiting for "Maali"), the board is
// shown, and the operator turns to "Maali": the kept read is retried there
// with the board shown. Its runner left long ago, so it is opened in the
// finish dialog for the operator, not refused on the board to whoever stands
// at the reader; accepted, its run is stored once and the read is no longer
// kept.
TEST_F(HeldCardOnDesktop, AKeptReadWithoutACheckInIsOpenedForTheOperatorBesideTheBoard)
{
    const QString card = QStringLiteral("710005");
    // the card's line as the reader sends it: punches (code, card time s)
    QString read = QStringLiteral("\"X\",\"0\",\"0\",\"%1\",\"%2\",\"%2\",%1,0012,0019")
                       .arg(card, QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm.ss.zzz")));
    const std::pair<int, int> punches[] = {{0, 0}, {31, 310}, {32, 720}, {33, 1130}, {100, 1742}, {250, 1800}};
    for (int i = 0; i < 50; ++i) {
        const auto pu = i < int(std::size(punches)) ? punches[i] : std::pair<int, int>(0, 0);
        read += QStringLiteral(",%1,%2").arg(pu.first, 3, 10, QLatin1Char('0')).arg(pu.second, 5, 10, QLatin1Char('0'));
    }
    p.Home.Write(QStringLiteral("luennat_tallentamatta.txt"), (QStringLiteral("100\tMAALI\t") + read + QLatin1Char('\n')).toUtf8());
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ClickOn(kTabs, QStringLiteral("Lähtö")));
    ASSERT_TRUE(d.WaitFor(kTabs, QStringLiteral("Lähtö"), kTabTurnMs)) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(ShowNextBox(txt::ChipReadsKeptElsewhere));
    ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnAloita")));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(txt::ChipReadsKeptElsewhere, QStringLiteral("Return")));
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), 15000)) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(ClickOn(QStringLiteral("formMain.btnTulos")));
    ASSERT_TRUE(d.Wait(kBoard)) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(ClickOn(kTabs, fdtxt::FinishTabCaption));
    ASSERT_TRUE(d.WaitFor(kTabs, fdtxt::FinishTabCaption, kTabTurnMs)) << S(d.LastError());

    const QString dialog = QStringLiteral("formResultsClass2");
    ASSERT_TRUE(p.WaitDayLog(txt::ChipReadKeptRetried.arg(card), 15000)) << S(p.DayLog());
    ASSERT_TRUE(d.Wait(dialog, 20000)) << S(d.LastError()) << S(p.DayLog());
    EXPECT_TRUE(d.WaitFor(dialog + QStringLiteral(".edtChip1"), card, 5000)) << S(d.LastError());
    EXPECT_NE(d.Get(QStringLiteral("formResultBoard.fcpNextChipPanel")).Text, fdtxt::NotInForest);
    ASSERT_NO_FATAL_FAILURE(ClickOn(dialog + QStringLiteral(".btnOK")));
    ASSERT_TRUE(d.Gone(dialog, 10000)) << S(d.LastError());
    // read once: nothing more comes once the board invites the next card
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcpNextChipPanel"), fdtxt::NextCard, 20000))
        << S(d.LastError()) << S(p.DayLog());
    EXPECT_FALSE(d.Windows().Text.contains(dialog)) << S(p.DayLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_FALSE(p.DayLog().contains(txt::ChipReadKeptStill.arg(card))) << S(p.DayLog());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where CONTROL_CARD = '%1'").arg(card)).toInt(), 1);
    EXPECT_FALSE(QFile::exists(p.Home.File(QStringLiteral("luennat_tallentamatta.txt"))))
        << p.Home.Read(QStringLiteral("luennat_tallentamatta.txt")).toStdString();
}
