// The finish desk in the real program: the reader simulator writes cards into
// a pseudo-terminal that the program opens as its reader; each read opens the
// finish dialog, which the test accepts through the driver; the receipt comes
// out of a second pseudo-terminal and the run shows in the results grid.

#include "tests/support/DeviceLooks.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/HeldCardSteps.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tools/webservice/WebServiceServer.h"
#include "resources/FinishDeskTexts.h"
#include "resources/MainWindowTexts.h"
#include "resources/SafeguardTexts.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

QString Fixture()
{
    QFile f(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The clean read's receipt for the fixture event held today.
QByteArray ExpectedReceipt()
{
    QFile f(QStringLiteral(SORVEX_SOURCE_DIR "/tests/finishdesk/golden/receipt_clean_epr3.bin"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().replace("01.06.2024", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
}

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The boxes of a dialog log other than the two downloads' own failure boxes,
// which a desk without the web service shows at the start and at "Aloita".
QString BoxesBesidesTheOfflineDownloads(const QString& DialogLog)
{
    QStringList Kept;
    for (const QString& Entry : DialogLog.split(QStringLiteral("----\n"), Qt::SkipEmptyParts)) {
        const QString Text = Entry.section(QLatin1Char('\n'), 1);
        if (!Text.startsWith(QStringLiteral("Tapahtumien haku epäonnistui."))
            && !Text.startsWith(QStringLiteral("Tapahtuman ratatietojen haku epäonnistui.")))
            Kept << Entry;
    }
    return Kept.join(QStringLiteral("----\n"));
}

}  // namespace

class FinishDeskProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.Exec(Fixture());
        // held today, on a computer linked with this version
        p.Exec(FixtureEventTodayScript(false));
        p.Options.ReaderPort = Reader.PortPath();
        p.Options.PrinterPort = Printer.NearPath();
        p.Options.PrinterType = 1;
        // Finnish receipts
        p.Options.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_DELAY=0")},
                                      {QStringLiteral("UI"), QStringLiteral("LANGUAGE=1")}};
    }

    void Launch()
    {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(d.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(d.LastError());
    }

    // Chooses the fixture event in the tree and starts its finish desk (the
    // reader on Port, or on the fixture's reader) within Ms.
    void StartFinishDesk(const QString& Port = QString(), int Ms = 10000)
    {
        // the series opens to its events as the user expands it
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTreeExpand"))) << S(d.LastError());
        const QStringList nodes = d.Tree(QStringLiteral("formMain.tvMainTree")).Lines().filter(QStringLiteral("Iltarastit 1"));
        ASSERT_EQ(nodes.size(), 1) << S(d.Tree(QStringLiteral("formMain.tvMainTree")).Text);
        ASSERT_TRUE(d.Select(QStringLiteral("formMain.tvMainTree"), nodes[0].trimmed())) << S(d.LastError());
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError());
        // the guidance marks the reader ready once its port is open
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblMenu3"), Port.isEmpty() ? Reader.PortPath() : Port, Ms)) << S(d.LastError());
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"))) << S(d.LastError()) << S(p.DialogLog());
    }

    // Reads a fixture card on the fixture's reader (or On) and accepts its dialog.
    void ReadAndAccept(int Card, SimulatedReader* On = nullptr)
    {
        SimulatedReader& reader = On ? *On : Reader;
        reader.Place(FixtureCard(Card), 4);
        ASSERT_TRUE(d.Wait(QStringLiteral("formResultsClass2.btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog()) << S(p.DayLog());
        reader.Wait();
        ASSERT_TRUE(d.Click(QStringLiteral("formResultsClass2.btnOK"))) << S(d.LastError());
        ASSERT_TRUE(d.Gone(QStringLiteral("formResultsClass2"))) << S(d.LastError());
    }

    // A reader under a link of its own at Port, as the stable name of a USB
    // adapter: the desk started on it.
    void StartOnALinkedReader(std::unique_ptr<SimulatedReader>& Linked, const QString& Port)
    {
        Linked = std::make_unique<SimulatedReader>();
        ASSERT_TRUE(QFile::link(Linked->PortPath(), Port));
        p.Options.ReaderPort = Port;
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(StartFinishDesk(Port));
    }

    // The linked reader's cable pulled: the reader state turns to "!" and
    // the reader is gone; its link stays.
    void PullReader(std::unique_ptr<SimulatedReader>& Linked)
    {
        Linked->Pty().CloseFar();
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("!"), 5000)) << S(d.LastError()) << S(p.DialogLog());
        Linked.reset();
    }

    // A printer on a link of its own at Port: the desk started, a card read
    // and its receipt printed there.
    void PrintOnALinkedPrinter(std::unique_ptr<PtyPair>& Linked, const QString& Port)
    {
        Linked = std::make_unique<PtyPair>();
        ASSERT_TRUE(QFile::link(Linked->NearPath(), Port));
        p.Options.PrinterPort = Port;
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
        ASSERT_NO_FATAL_FAILURE(ReadAndAccept(12345));
        ASSERT_EQ(Linked->ReadFar(ExpectedReceipt().size(), 5000).size(), ExpectedReceipt().size());
    }

    // The printer plugged back under the same link, on a new pseudo-terminal.
    static void PlugBack(std::unique_ptr<PtyPair>& Linked, const QString& Port)
    {
        ASSERT_TRUE(QFile::remove(Port));
        Linked = std::make_unique<PtyPair>();
        ASSERT_TRUE(QFile::link(Linked->NearPath(), Port));
    }

    // "Tulosta" for the fixture's run of Virtanen Matti.
    void PrintFromTheGrid()
    {
        ASSERT_TRUE(d.Select(QStringLiteral("formMain.rdbgrdResultsClass"), QStringLiteral("Virtanen Matti"))) << S(d.LastError());
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnGridPrint"))) << S(d.LastError());
    }

    SimulatedReader Reader;
    PtyPair Printer;
    TProgramUnderTest p;
    TDriverClient& d = p.Driver;
};

TEST_F(FinishDeskProcess, EachCardOpensTheDialogIsAcceptedPrintedAndListed)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    // a known runner, clean
    Reader.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultsClass2.btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog()) << S(p.DayLog());
    Reader.Wait();
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("formResultsClass2"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_finish_dialog.png"));
    ASSERT_TRUE(d.Click(QStringLiteral("formResultsClass2.btnOK"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(QStringLiteral("formResultsClass2"))) << S(d.LastError());
    const QByteArray receipt = ExpectedReceipt();
    EXPECT_EQ(Printer.ReadFar(receipt.size(), 5000).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());

    // an unknown card: kept at this desk, no receipt
    Reader.Place(FixtureCard(44444), 4);
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultsClass2.btnOK"), 15000)) << S(d.LastError());
    Reader.Wait();
    // the operator puts the run in the class sharing H21's course
    ASSERT_TRUE(d.Set(QStringLiteral("formResultsClass2.edtClassCourse"), QStringLiteral("H35"))) << S(d.LastError());
    EXPECT_TRUE(d.Get(QStringLiteral("formResultsClass2.edtClassCourse")).Text.startsWith(QStringLiteral("H35")))
        << S(d.Get(QStringLiteral("formResultsClass2.edtClassCourse")).Text);
    ASSERT_TRUE(d.Click(QStringLiteral("formResultsClass2.btnOK"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(QStringLiteral("formResultsClass2"))) << S(d.LastError());
    EXPECT_TRUE(Printer.ReadFar(1, 300).isEmpty());

    // the results grid shows both runs
    const QStringList rows = d.Grid(QStringLiteral("formMain.rdbgrdResultsClass")).Lines();
    ASSERT_EQ(rows.size(), 3) << S(rows.join(QLatin1Char('\n')));
    EXPECT_EQ(rows.filter(QStringLiteral("Virtanen Matti")).size(), 1) << S(rows.join(QLatin1Char('\n')));
    EXPECT_EQ(rows.filter(QStringLiteral("044444")).size(), 1) << S(rows.join(QLatin1Char('\n')));
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("formMain"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_finish_main.png"));

    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULT_STATUS in ('V', 'L')")).toInt(), 2);
    EXPECT_EQ(p.Value(QStringLiteral("select CLASS_COURSE_ID from VRK_RESULTS_CLASS where CONTROL_CARD = '044444'")).toInt(), 403);
}

TEST_F(FinishDeskProcess, SelfServiceWithTheBoardShownAcceptsRegisteredCardsWithoutAClick)
{
    constexpr int kCards = 3;
    p.Exec(RegisteredRunnersScript(kCards, 20000, 300000, 30000, QStringLiteral("current_timestamp")));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTulos"))) << S(d.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard"))) << S(d.LastError());
    for (int i = 1; i <= kCards; ++i) {
        Reader.Place(FixtureCard(300000 + i), 4);
        const QString name = QStringLiteral("Juoksija %1").arg(i);
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcNimi"), name, 15000)) << S(d.LastError()) << S(p.DialogLog());
        EXPECT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcAika"), QStringLiteral("25:00"), 2000))
            << S(d.Get(QStringLiteral("formResultBoard.fcAika")).Text);
        Reader.Wait();
        // the receipt, up to its paper feed
        QByteArray receipt;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && !receipt.endsWith("\n\n\n\n\n"))
            receipt += Printer.ReadFar(1, 100);
        EXPECT_TRUE(receipt.contains(name.toLatin1())) << i << " " << receipt.toStdString();
    }
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("formResultBoard"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_board.png"));
    const TDriverReply windows = d.Windows();
    EXPECT_FALSE(windows.Text.contains(QStringLiteral("formResultsClass2"))) << S(windows.Text);
    EXPECT_TRUE(BoxesBesidesTheOfflineDownloads(p.DialogLog()).isEmpty()) << S(p.DialogLog());

    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULT_STATUS = 'V'")).toInt(), kCards);
}

// Two runners back to back, the second card put on while the first one's read
// is still being handled, and lifted before reading comes on again.
TEST_F(FinishDeskProcess, SelfServiceReadsTheSecondOfTwoCardsBackToBack)
{
    p.Exec(RegisteredRunnersScript(2, 20000, 300000, 30000, QStringLiteral("current_timestamp")));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTulos"))) << S(d.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard"))) << S(d.LastError());
    Reader.Simulator().SetPacing(false);
    Reader.Place(FixtureCard(300001), 4);
    Reader.Place(FixtureCard(300002), 4);
    Reader.Wait();
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcNimi"), QStringLiteral("Juoksija 2"), 15000))
        << S(d.Get(QStringLiteral("formResultBoard.fcNimi")).Text) << S(p.DialogLog()) << S(p.DayLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULT_STATUS = 'V'")).toInt(), 2);
}

// A card read again, with another card between and then twice in a row, at a
// desk without the board: with another card between the operator is asked
// (No preselected); read again at once it is the card read last, whatever
// its dialog made of it, and is dropped, the "Viimeisin käsitelty" box saying
// so; no second run is stored.
TEST_F(FinishDeskProcess, ACardReadAgainIsToldAndStoredOnce)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    for (const uint32_t card : {12345u, 54321u}) {
        Reader.Place(FixtureCard(card), 4);
        ASSERT_TRUE(d.Wait(QStringLiteral("formResultsClass2.btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog());
        Reader.Wait();
        ASSERT_TRUE(d.Click(QStringLiteral("formResultsClass2.btnOK"))) << S(d.LastError());
        ASSERT_TRUE(d.Gone(QStringLiteral("formResultsClass2"))) << S(d.LastError());
    }
    // the first card again: asked, and No (the preselected answer) stores
    // nothing
    const QString asked = QStringLiteral("Luettu sama kilpailukortti uudelleen. Haluatko käsitellä sen?");
    Reader.Place(FixtureCard(12345), 4);
    QElapsedTimer clock;
    clock.start();
    while (p.DialogLog().count(asked) < 1 && clock.elapsed() < 15000)
        QThread::msleep(50);
    EXPECT_EQ(p.DialogLog().count(asked), 1) << S(p.DialogLog()) << S(p.DayLog());
    Reader.Wait();
    // ... and again at once: dropped as the card just read, and the box says so
    Reader.Place(FixtureCard(12345), 4);
    EXPECT_TRUE(d.WaitFor(QStringLiteral("formMain.grpLastResult"), QStringLiteral("Sama kilpailukortti luettu uudelleen."), 15000))
        << S(d.Get(QStringLiteral("formMain.grpLastResult")).Text) << S(p.DayLog());
    Reader.Wait();
    EXPECT_EQ(p.DialogLog().count(asked), 1) << S(p.DialogLog());
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("formMain"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_read_again_main.png"));
    const TDriverReply windows = d.Windows();
    EXPECT_FALSE(windows.Text.contains(QStringLiteral("formResultsClass2"))) << S(windows.Text);
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where CONTROL_CARD = '012345'")).toInt(), 1);
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 2);
}

// At the board a runner puts the card down during the next-card wait, so it
// is held for "Maali"; the operator may turn the desk to "Lähtö" (told that
// the card waits for "Maali"), and the processing ends before the card was
// read: "Lopeta", or the program closed (a signal as at a logout). The runner
// has gone with the card. The held card is kept for its own event and
// function, and read when that event is processed again at "Maali": the run
// is finished once, with the card's own times, and nothing waits after it.
TEST_F(FinishDeskProcess, ACardHeldWhenTheProcessingEndsIsReadWhenItsEventIsProcessedAtTheFinishAgain)
{
    // How the processing ends: "Lopeta", or the program closed (by the
    // operator, or by SIGTERM) and started again.
    enum TEnd { Lopeta, Closed, Sigterm };
    struct TCase {
        const char* Name;
        bool TurnToTheStart;
        TEnd End;
    };
    const TCase cases[] = {{"Lopeta at Maali", false, Lopeta},
                           {"Lopeta at Lähtö", true, Lopeta},
                           {"closed at Lähtö", true, Closed},
                           {"SIGTERM at Lähtö", true, Sigterm}};
    int i = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ++i;
        // two runners of their own for each case: cards 3000i1 and 3000i2
        p.Exec(RegisteredRunnersScript(2, 20000 + 10 * i, 300000 + 10 * i, 30000 + 10 * i,
                                       QStringLiteral("current_timestamp")));
        const QString card = QString::number(300002 + 10 * i);
        p.Options.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_DELAY=8")},
                                      {QStringLiteral("UI"), QStringLiteral("LANGUAGE=1")}};
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTulos"))) << S(d.LastError());
        ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard"))) << S(d.LastError());
        ASSERT_NO_FATAL_FAILURE(ResultThenACardHeld(p, Reader, 300000 + 10 * i));
        if (c.TurnToTheStart) {
            ASSERT_TRUE(d.Key(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Left"))) << S(d.LastError());
            ASSERT_TRUE(p.WaitDialogLog(fdtxt::ReaderCardsHeldElsewhere.arg(QStringLiteral("Maali"), card), 5000))
                << S(p.DialogLog());
        }
        const QString kept = fdtxt::ReaderCardHeldKept.arg(card, QStringLiteral("Maali"));
        if (c.End == Lopeta) {
            // "Lopeta" closes the board too; the event stays chosen for "Aloita"
            ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnLopeta"))) << S(d.LastError());
            ASSERT_TRUE(d.Gone(QStringLiteral("formResultBoard"), 10000)) << S(d.LastError());
            ASSERT_TRUE(p.WaitDayLog(kept, 5000)) << S(p.DayLog());
            if (c.TurnToTheStart) {
                ASSERT_TRUE(d.Key(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Right"))) << S(d.LastError());
            }
            ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError());
            ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), 15000))
                << S(d.LastError()) << S(p.DialogLog());
        } else {
            if (c.End == Closed)
                ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
            else
                ASSERT_TRUE(p.Signal(SIGTERM) && p.WaitEnded(5000)) << S(p.DayLog());
            ASSERT_TRUE(p.DayLog().contains(kept)) << S(p.DayLog());
            ASSERT_NO_FATAL_FAILURE(Launch());
            ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
        }
        ASSERT_EQ(d.Get(QStringLiteral("formMain.tabKasittely")).Text, QStringLiteral("Maali"));
        ASSERT_NO_FATAL_FAILURE(TheHeldCardRead(p, card));
        // read once: nothing more comes once reading is on again (whatever
        // still waited for reading is handed on as it comes on)
        ASSERT_TRUE(ReadingOnAgain(p, 20000)) << S(p.DayLog());
        EXPECT_FALSE(d.Windows().Text.contains(QStringLiteral("formResultsClass2"))) << S(p.DayLog());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        ExpectTheHeldCardStoredOnce(p, card);
        EXPECT_FALSE(QFile::exists(p.Home.File(QStringLiteral("luennat_tallentamatta.txt"))))
            << p.Home.Read(QStringLiteral("luennat_tallentamatta.txt")).toStdString();
    }
}

// At the self-service board a runner who reads the card again after another
// runner is told so and sees the own result again, listed once; a card left
// on the reader gets the same, never the read error.
TEST_F(FinishDeskProcess, SelfServiceTellsARunnerWhoReadsTheCardAgain)
{
    p.Exec(RegisteredRunnersScript(2, 20000, 300000, 30000, QStringLiteral("current_timestamp")));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTulos"))) << S(d.LastError());
    ASSERT_TRUE(d.Wait(QStringLiteral("formResultBoard"))) << S(d.LastError());
    for (int i = 1; i <= 2; ++i) {
        Reader.Place(FixtureCard(300000 + i), 4);
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcNimi"), QStringLiteral("Juoksija %1").arg(i), 15000))
            << S(d.LastError()) << S(p.DialogLog());
        Reader.Wait();
    }
    Reader.Place(FixtureCard(300001), 4);
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcpNextChipPanel"), QStringLiteral("Sama kilpailukortti luettu uudelleen."),
                          15000))
        << S(d.Get(QStringLiteral("formResultBoard.fcpNextChipPanel")).Text) << S(p.DayLog());
    EXPECT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcNimi"), QStringLiteral("Juoksija 1"), 5000))
        << S(d.Get(QStringLiteral("formResultBoard.fcNimi")).Text);
    int listed = 0;
    for (int row = 1; row <= 13; ++row)
        if (d.Get(QStringLiteral("formResultBoard.lblP%1Nimi").arg(row)).Text == QLatin1String("Juoksija 1"))
            ++listed;
    EXPECT_EQ(listed, 1);
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("formResultBoard"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_board_read_again.png"));
    Reader.Wait();
    EXPECT_FALSE(d.Get(QStringLiteral("formResultBoard.fcpNextChipPanel")).Text.contains(QStringLiteral("epäonnistui")));
    EXPECT_TRUE(BoxesBesidesTheOfflineDownloads(p.DialogLog()).isEmpty()) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 2);
}

// The reader's cable pulled while reading (its pseudo-terminal closed) and
// plugged back (a new one under the same port name, as the system's stable
// name of a USB adapter comes back): one message, the reader state red at
// once, no question about ending the program, and the next card read after
// "Virkistä laitteet" and, the second time, by itself.
TEST_F(FinishDeskProcess, APulledReaderIsReportedOnceAndReadsAgainWhenPluggedBack)
{
    const QString port = p.Home.File(QStringLiteral("lukija"));
    std::unique_ptr<SimulatedReader> reader;
    ASSERT_NO_FATAL_FAILURE(StartOnALinkedReader(reader, port));
    const auto pull = [&] {
        ASSERT_NO_FATAL_FAILURE(PullReader(reader));
        ASSERT_TRUE(QFile::remove(port));
    };
    const auto plugBack = [&] {
        reader = std::make_unique<SimulatedReader>();
        ASSERT_TRUE(QFile::link(reader->PortPath(), port));
    };
    const auto readCard = [&](int Card) { ASSERT_NO_FATAL_FAILURE(ReadAndAccept(Card, reader.get())); };

    ASSERT_NO_FATAL_FAILURE(pull());
    // the device form shows the same state, with its own "Virkistä"
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnLaitteet"))) << S(d.LastError());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("FormEmitReader.imgDeviceState"), QStringLiteral("!"), 5000)) << S(d.LastError());
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("FormEmitReader"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_devices_lost.png"));
    ASSERT_NO_FATAL_FAILURE(plugBack());
    ASSERT_TRUE(d.Click(QStringLiteral("FormEmitReader.tbtnVirkista"))) << S(d.LastError());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), 5000)) << S(d.LastError()) << S(p.DialogLog());
    EXPECT_TRUE(d.WaitFor(QStringLiteral("FormEmitReader.imgDeviceState"), QStringLiteral("\u2714"), 2000)) << S(d.LastError());
    // the device text is kept in step with the reader's port, its label hidden
    EXPECT_TRUE(d.Gone(QStringLiteral("FormEmitReader.lblDevices"), 2000)) << S(d.LastError());
    EXPECT_TRUE(d.Get(QStringLiteral("FormEmitReader.lblDevices")).Text.contains(port)) << S(d.LastError());
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("FormEmitReader"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_devices.png"));
    ASSERT_TRUE(d.Click(QStringLiteral("FormEmitReader.btnOK"))) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(readCard(12345));

    ASSERT_NO_FATAL_FAILURE(pull());
    ASSERT_NO_FATAL_FAILURE(plugBack());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), 5000)) << S(d.LastError()) << S(p.DialogLog());
    ASSERT_NO_FATAL_FAILURE(readCard(44444));

    const QString boxes = p.DialogLog();
    const QString lost = fdtxt::ReaderLost.left(fdtxt::ReaderLost.indexOf(QLatin1Char('(')));
    EXPECT_EQ(boxes.count(lost), 2) << S(boxes);
    EXPECT_TRUE(boxes.contains(fdtxt::ReaderLostCause)) << S(boxes);
    // each loss also in the failed port thread's own box, once
    EXPECT_EQ(boxes.count(QStringLiteral("Device read error")), 2) << S(boxes);
    EXPECT_TRUE(p.DayLog().contains(QStringLiteral("Device read error"))) << S(p.DayLog());
    EXPECT_FALSE(boxes.contains(QStringLiteral("Yllättävä"))) << S(boxes);
    EXPECT_FALSE(boxes.contains(txt::CloseQuestion)) << S(boxes);
    EXPECT_FALSE(boxes.contains(QStringLiteral("ie_Open"))) << S(boxes);
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 2);
}

// The reader pulled, and its name meanwhile leading to a terminal that is
// there but refuses to be opened (another user's, which the desk may neither
// open nor look into; played here by one held locked by the program that made
// it): that is not the reader back, and the desk goes on looking for it. The
// simulator started again under the name is taken into use by itself, and
// its card is read without "Virkistä laitteet".
TEST_F(FinishDeskProcess, APulledReaderIsTakenBackAfterItsNameLedToATerminalThatRefused)
{
    const QString port = p.Home.File(QStringLiteral("lukija"));
    std::unique_ptr<SimulatedReader> reader;
    ASSERT_NO_FATAL_FAILURE(StartOnALinkedReader(reader, port));
    // The refusing terminal is made while the reader's is still held, so it
    // cannot be given the reader's number; the name is turned to it before
    // that number is free for any other program's terminal.
    PtyPair refusing;
    const int locked = ::open(QFile::encodeName(refusing.NearPath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
    reader->Pty().CloseFar();
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("!"), 30000)) << S(d.LastError()) << S(p.DialogLog());
    TDeviceLooks looks(refusing.NearPath());
    ASSERT_TRUE(QFile::remove(port));
    ASSERT_TRUE(QFile::link(refusing.NearPath(), port));
    reader.reset();
    // the desk has looked at the refusing terminal in at least two rounds
    // of its watch, and left it
    ASSERT_TRUE(looks.WaitClosed(4, 30000)) << looks.Closed() << S(p.DayLog());
    EXPECT_TRUE(d.Get(QStringLiteral("formMain.imgMenu3")).Text.contains(QLatin1Char('!'))) << S(p.DayLog());
    reader = std::make_unique<SimulatedReader>();
    ASSERT_TRUE(QFile::remove(port));
    ASSERT_TRUE(QFile::link(reader->PortPath(), port));
    ::close(locked);
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), 5000))
        << S(d.LastError()) << S(p.DialogLog()) << S(p.DayLog());
    ASSERT_NO_FATAL_FAILURE(ReadAndAccept(12345, reader.get()));
    const QString lost = fdtxt::ReaderLost.left(fdtxt::ReaderLost.indexOf(QLatin1Char('(')));
    EXPECT_EQ(p.DialogLog().count(lost), 1) << S(p.DialogLog());
    // the refusing terminal was never tried as the reader
    EXPECT_FALSE(p.DialogLog().contains(fdtxt::ReaderPortOpenFailed.arg(port, QString()).section(QLatin1Char('\r'), 0, 0)))
        << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 1);
}

// SIGTERM (a logout, `timeout`) and SIGINT (Ctrl+C in the terminal) close the
// program as the user's close does, also from inside a modal dialog: within
// 5 seconds, the layout saved, the database closed (the test can open it).
TEST_F(FinishDeskProcess, SigtermAndSigintCloseTheProgramSavingItsLayout)
{
    struct TCase {
        int Signal;
        bool InDialog;
    };
    for (const TCase c : {TCase{SIGTERM, false}, TCase{SIGINT, true}}) {
        SCOPED_TRACE(c.Signal);
        QFile::remove(p.Home.File(QStringLiteral("sorvex.ini")));
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
        if (c.InDialog) {
            Reader.Place(FixtureCard(12345), 4);
            ASSERT_TRUE(d.Wait(QStringLiteral("formResultsClass2.btnOK"), 15000)) << S(d.LastError());
            Reader.Wait();
        }
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(p.Signal(c.Signal));
        ASSERT_TRUE(p.WaitEnded(5000)) << S(p.DayLog());
        EXPECT_LT(clock.elapsed(), 5000);
        const QString layout = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
        EXPECT_TRUE(layout.contains(QStringLiteral("[formMain.rdbgrdResultsClass]"))) << S(layout);
        EXPECT_TRUE(layout.contains(QStringLiteral("[formMain_XY]"))) << S(layout);
        EXPECT_TRUE(p.DayLog().contains(txt::CloseBySignal + QString::fromLatin1(c.Signal == SIGTERM ? "SIGTERM" : "SIGINT")))
            << S(p.DayLog());
        EXPECT_FALSE(p.DialogLog().contains(txt::CloseQuestion)) << S(p.DialogLog());
        EXPECT_EQ(p.Value(QStringLiteral("select count(*) from VRK_CLIENT where CLIENT_ID = 7")).toInt(), 1);
    }
}

// Started again without the web service (no network at the finish, or the
// service down behind its proxy): the event chosen at the last start is
// chosen again, the failed calendar download says so once, and one press of
// "Aloita" starts the desk.
TEST_F(FinishDeskProcess, AnOfflineRestartKeepsTheChosenEventAndStartsAtTheFirstPress)
{
    webservice::TWebServiceServer service;
    for (const bool answering : {false, true}) {
        SCOPED_TRACE(answering);
        if (answering) {
            service.FailNextCalls(100000, 503, QByteArray("<html>Service Unavailable</html>"));
            p.Options.RestBaseUrl = service.FirstBaseURL();
            p.Options.RestBaseUrlV2 = service.SecondBaseURL();
            p.Options.CaFile = service.CertificateFile();
        } else {
            p.Options.RestBaseUrl = QStringLiteral("https://127.0.0.1:9/");
            p.Options.RestBaseUrlV2 = QStringLiteral("https://127.0.0.1:9/");
        }
        // a service answering with an error refuses the login: the course
        // data's download waits ten seconds before it asks for the data
        const int StartMs = answering ? 30000 : 10000;
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(StartFinishDesk(QString(), StartMs));
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        QFile::remove(p.Home.File(QStringLiteral("dialogs.log")));

        ASSERT_NO_FATAL_FAILURE(Launch());
        // the calendar download a second after the start fails
        ASSERT_TRUE(p.WaitDialogLog(QStringLiteral("Tapahtumien haku epäonnistui."), 30000)) << S(p.DialogLog()) << S(p.DayLog());
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblMenu1"), QStringLiteral("Valitse tapahtuma"), 5000)) << S(d.LastError());
        EXPECT_TRUE(d.Get(QStringLiteral("formMain.btnAloita")).Text.contains(QStringLiteral("Aloita")));
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError()) << S(p.DialogLog());
        EXPECT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"), answering ? StartMs : 5000))
            << S(d.LastError()) << S(p.DialogLog()) << S(p.DayLog());
        // at most the calendar's and the course data's own box, each after
        // the warning of a service that answers with an error
        const QString warning = QStringLiteral("]\n") + txt::WebNoConnection + QStringLiteral("\n----");
        EXPECT_LE(p.DialogLog().count(QStringLiteral("----")), answering ? 4 : 2) << S(p.DialogLog());
        EXPECT_EQ(p.DialogLog().count(warning), answering ? 2 : 0) << S(p.DialogLog());
        // without any way to the service the course data says so as well
        EXPECT_TRUE(p.DialogLog().contains(QStringLiteral("Tapahtuman ratatietojen haku epäonnistui."))) << S(p.DialogLog());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    }
}

// The receipt printer unplugged after a receipt (its pseudo-terminal closed)
// and plugged back under the same name: the program goes on, tells once which
// printer went, keeps it chosen, and the next receipt comes out of the
// printer that is back.
TEST_F(FinishDeskProcess, AnUnpluggedReceiptPrinterIsToldAndPrintsAgainWhenBack)
{
    const QString port = p.Home.File(QStringLiteral("tulostin"));
    std::unique_ptr<PtyPair> printer;
    ASSERT_NO_FATAL_FAILURE(PrintOnALinkedPrinter(printer, port));
    const QByteArray receipt = ExpectedReceipt();

    printer->CloseFar();
    const QString lost = fdtxt::PrinterLost.arg(port);
    ASSERT_TRUE(p.WaitDialogLog(lost, 5000)) << S(p.DialogLog());
    ASSERT_TRUE(p.Running()) << S(p.DialogLog()) << S(p.DayLog());
    EXPECT_TRUE(p.DayLog().contains(port + QStringLiteral(": Device read error"))) << S(p.DayLog());

    ASSERT_NO_FATAL_FAILURE(PlugBack(printer, port));
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    EXPECT_EQ(printer->ReadFar(receipt.size(), 5000).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());
    EXPECT_FALSE(p.DialogLog().contains(fdtxt::ReceiptFailed)) << S(p.DialogLog());
    // the program went on from the loss to the receipt, and told of the loss once
    EXPECT_EQ(p.DialogLog().count(lost), 1) << S(p.DialogLog());
    EXPECT_FALSE(p.DialogLog().contains(QStringLiteral("Yllättävä"))) << S(p.DialogLog());
    EXPECT_EQ(p.DialogLog().count(QStringLiteral("Device read error")), 1) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The printer's port pulled out, and its name given to a terminal another
// program uses: no receipt goes there (the print fails as on a missing port);
// once that program has let go and the printer is there, receipts print.
TEST_F(FinishDeskProcess, AReceiptIsNotSentToAnotherProgramsTerminalUnderThePulledPrintersName)
{
    const QString port = p.Home.File(QStringLiteral("tulostin"));
    std::unique_ptr<PtyPair> printer;
    ASSERT_NO_FATAL_FAILURE(PrintOnALinkedPrinter(printer, port));
    const QByteArray receipt = ExpectedReceipt();
    printer->CloseFar();
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::PrinterLost.arg(port), 5000)) << S(p.DialogLog());

    ASSERT_NO_FATAL_FAILURE(PlugBack(printer, port));
    QProcess other;
    other.setStandardInputFile(printer->NearPath());
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted(5000));
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::ReceiptFailed, 5000)) << S(p.DialogLog()) << S(p.DayLog());
    EXPECT_TRUE(printer->ReadFar(1, 1000).isEmpty());

    other.kill();
    ASSERT_TRUE(other.waitForFinished(5000));
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    EXPECT_EQ(printer->ReadFar(receipt.size(), 5000).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());
    EXPECT_EQ(p.DialogLog().count(fdtxt::ReceiptFailed), 1) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The reader plugged in (its name made) after the program started and before
// "Aloita": processing starts the reader on the port lists read at the
// start, where its port is not, and says so; "Virkistä laitteet" reads the
// lists again and starts it, and its card is read.
TEST_F(FinishDeskProcess, AReaderPluggedInAfterTheStartIsStartedByVirkistaLaitteet)
{
    const QString port = p.Home.File(QStringLiteral("lukija"));
    p.Options.ReaderPort = port;
    ASSERT_NO_FATAL_FAILURE(Launch());
    SimulatedReader linked;
    ASSERT_TRUE(QFile::link(linked.PortPath(), port));
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTreeExpand"))) << S(d.LastError());
    const QStringList nodes = d.Tree(QStringLiteral("formMain.tvMainTree")).Lines().filter(QStringLiteral("Iltarastit 1"));
    ASSERT_EQ(nodes.size(), 1) << S(d.Tree(QStringLiteral("formMain.tvMainTree")).Text);
    ASSERT_TRUE(d.Select(QStringLiteral("formMain.tvMainTree"), nodes[0].trimmed())) << S(d.LastError());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError());
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::ReaderPortMissing, 10000)) << S(p.DialogLog());
    EXPECT_EQ(d.Get(QStringLiteral("formMain.imgMenu3")).Text, QStringLiteral("?"));
    EXPECT_FALSE(p.DayLog().contains(QStringLiteral("Lukulaite käynnistetty"))) << S(p.DayLog());

    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnLaitteetVirkista"))) << S(d.LastError());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblMenu3"), port, 10000)) << S(d.LastError());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"))) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(ReadAndAccept(12345, &linked));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The configured receipt printer is not there when the event starts: the
// operator is told, the printer stays configured, and once its port is there
// it is offered and chosen in "Laitteet" by itself and prints.
TEST_F(FinishDeskProcess, AReceiptPrinterAwayAtTheStartIsToldAndPrintsOnceItIsThere)
{
    const QString port = p.Home.File(QStringLiteral("tulostin"));
    p.Options.PrinterPort = port;
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    const QString away = fdtxt::PrinterAway.arg(port);
    ASSERT_TRUE(p.WaitDialogLog(away, 5000)) << S(p.DialogLog());
    ASSERT_NO_FATAL_FAILURE(ReadAndAccept(12345));

    PtyPair printer;
    ASSERT_TRUE(QFile::link(printer.NearPath(), port));
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnLaitteet"))) << S(d.LastError());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("FormEmitReader.cbbTulostinCom"), port, 5000)) << S(d.LastError()) << S(p.DayLog());
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(QStringLiteral("FormEmitReader"), QString::fromLocal8Bit(shots) + QStringLiteral("/process_devices_printer_back.png"));
    ASSERT_TRUE(d.Click(QStringLiteral("FormEmitReader.btnOK"))) << S(d.LastError());
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    const QByteArray receipt = ExpectedReceipt();
    EXPECT_EQ(printer.ReadFar(receipt.size(), 5000).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());
    EXPECT_EQ(p.DialogLog().count(away), 1) << S(p.DialogLog());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    // the configured printer was never given up
    EXPECT_TRUE(p.Home.Read(QStringLiteral("vrkEvent.ini")).contains(("COM=" + port).toUtf8()));
}

// The same with the printer played as socat plays it (README): the program
// making the pseudo-terminal holds its near end as well, which is the
// printer being there, not another program's terminal.
TEST_F(FinishDeskProcess, AReceiptPrinterAwayAtTheStartIsChosenWhenSocatPlaysIt)
{
    const QString port = p.Home.File(QStringLiteral("tulostin"));
    p.Options.PrinterPort = port;
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::PrinterAway.arg(port), 5000)) << S(p.DialogLog());
    ASSERT_NO_FATAL_FAILURE(ReadAndAccept(12345));

    PtyPair printer;
    const int nearHeld = ::open(QFile::encodeName(printer.NearPath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(nearHeld, 0);
    ASSERT_TRUE(QFile::link(printer.NearPath(), port));
    ASSERT_TRUE(WaitUntil([&] { return p.DayLog().contains(fdtxt::PrinterBack + port); }, 15000)) << S(p.DayLog());
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    const QByteArray receipt = ExpectedReceipt();
    EXPECT_EQ(printer.ReadFar(receipt.size(), 5000).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());
    ::close(nearHeld);
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The README's printer tried as it says, with socat itself: away at the start
// and taken into use once socat runs; Ctrl+C pulls it out, told once; the
// next receipt prints once socat runs again.
TEST_F(FinishDeskProcess, TheReadmesSocatPrinterComesAndGoes)
{
    if (QProcess::execute(QStringLiteral("socat"), {QStringLiteral("-V")}) != 0)
        GTEST_SKIP() << "no socat";
    const QString port = p.Home.File(QStringLiteral("tulostin"));
    const auto socat = [&port](QProcess& P) {
        P.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("PTY,raw,echo=0,link=") + port, QStringLiteral("STDOUT")});
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(port) && clock.elapsed() < 5000)
            QThread::msleep(50);
    };
    const auto readOut = [](QProcess& P, int Count) {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < Count && clock.elapsed() < 5000) {
            P.waitForReadyRead(100);
            got += P.readAllStandardOutput();
        }
        return got;
    };
    p.Options.PrinterPort = port;
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk());
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::PrinterAway.arg(port), 5000)) << S(p.DialogLog());
    ASSERT_NO_FATAL_FAILURE(ReadAndAccept(12345));
    const QByteArray receipt = ExpectedReceipt();

    QProcess first;
    socat(first);
    ASSERT_TRUE(WaitUntil([&] { return p.DayLog().contains(fdtxt::PrinterBack + port); }, 15000)) << S(p.DayLog());
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    EXPECT_EQ(readOut(first, receipt.size()).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());

    ::kill(static_cast<pid_t>(first.processId()), SIGINT);
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(p.WaitDialogLog(fdtxt::PrinterLost.arg(port), 5000)) << S(p.DialogLog());

    QProcess second;
    socat(second);
    ASSERT_NO_FATAL_FAILURE(PrintFromTheGrid());
    EXPECT_EQ(readOut(second, receipt.size()).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());
    EXPECT_EQ(p.DialogLog().count(fdtxt::PrinterLost.arg(port)), 1) << S(p.DialogLog());
    EXPECT_FALSE(p.DialogLog().contains(fdtxt::ReceiptFailed)) << S(p.DialogLog());
    second.kill();
    second.waitForFinished(5000);
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

// The reader named by its pseudo-terminal (as the simulator prints it) pulled
// out: told once, and the state stays "!". The number given afterwards to
// another program's terminal is not the reader coming back, and that
// terminal's end is no second loss.
TEST_F(FinishDeskProcess, APulledReaderIsNotFoundAgainInAnotherProgramsTerminal)
{
    auto reader = std::make_unique<SimulatedReader>();
    const QString port = reader->PortPath();
    p.Options.ReaderPort = port;
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartFinishDesk(port));
    reader->Pty().CloseFar();
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("!"), 5000)) << S(d.LastError());
    reader.reset();
    // the reader's terminal number free again (when it is not, the terminal
    // below gets another number and the test is skipped)
    WaitUntil([&] { return !QFileInfo::exists(port); }, 5000);
    // a command run in a terminal of its own, which gets the lowest free number
    QProcess other;
    other.start(QStringLiteral("script"), {QStringLiteral("-qfec"), QStringLiteral("tty; sleep 120"), QStringLiteral("/dev/null")});
    ASSERT_TRUE(other.waitForReadyRead(5000));
    const QString terminal = QString::fromLocal8Bit(other.readLine()).trimmed();
    if (terminal != port) {
        other.kill();
        other.waitForFinished();
        GTEST_SKIP() << "the terminal got " << S(terminal) << ", not " << S(port);
    }
    // the desk has looked at the other program's terminal in at least two
    // rounds of its watch, and left it; then that terminal ends
    TDeviceLooks looks(terminal);
    EXPECT_TRUE(looks.WaitClosed(4, 30000)) << looks.Closed() << S(p.DayLog());
    EXPECT_TRUE(d.Get(QStringLiteral("formMain.imgMenu3")).Text.contains(QLatin1Char('!'))) << S(p.DayLog());
    other.terminate();
    ASSERT_TRUE(other.waitForFinished(10000));
    // Tests running beside this one make pseudo-terminals too; one that gets
    // the freed number while both its ends are held is a device at the
    // reader's path, which the program rightly takes as the reader back.
    bool reused = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        reused = reused || QFileInfo::exists(port);
        QThread::msleep(20);
    }
    const QString lost = fdtxt::ReaderLost.left(fdtxt::ReaderLost.indexOf(QLatin1Char('(')));
    if (reused) {
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        GTEST_SKIP() << "another program's terminal took " << S(port) << " after the first had ended";
    }
    EXPECT_EQ(p.DialogLog().count(lost), 1) << S(p.DialogLog());
    EXPECT_TRUE(d.Get(QStringLiteral("formMain.imgMenu3")).Text.contains(QLatin1Char('!')));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}
