// The whole finish desk: the reader simulator writes cards into a
// pseudo-terminal that the device form opens as its reader; each card goes
// through the frame assembler, the repeat filter and the dispatch to the
// finish dialog, is accepted, reaches the results grid's refresh and the
// board, and its receipt comes out of a second pseudo-terminal.

#include "app/vrkMainForm.h"
#include "components/framed/FcLabel.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkReceiptPrinter.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/StartDeskTexts.h"
#include "platform/os/DeviceMonitor.h"
#include "results/vrkCourse.h"
#include "results/vrkResultsClass2.h"
#include "results/vrkResultsClassForest.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"
#include "tests/support/SimulatedReader.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

TEmitCard Card(uint32_t Number, bool Clean = true)
{
    return FixtureCard(Number, Clean);
}

// The window's close box, as the window system closes the window for the user.
void PressCloseBox(TCustomForm* Form)
{
    Form->Widget()->windowHandle()->close();
}

// Waits on an inotify watch of a port for the second time the port is let go
// (the reader watch's look opens it twice: is it there, may it be taken), then
// locks the port on Fd as another program taking it would; whether it could.
bool LockAfterSecondClose(int Watch, int Fd)
{
    int closes = 0;
    alignas(inotify_event) char events[4096];
    while (closes < 2) {
        pollfd ready{Watch, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0)
            return false;
        const ssize_t n = ::read(Watch, events, sizeof events);
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + i);
            closes += (e->mask & IN_CLOSE_WRITE) ? 1 : 0;
            i += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
}

// Whether this program has Device open (a descriptor of its own leads there).
bool OpenHere(const QString& Device)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == Device)
            return true;
    return false;
}

}  // namespace

class WholeDesk : public FinishDesk {
protected:
    void SetUp() override
    {
        FinishDesk::SetUp();
        formMain->n_chip_reader_com = Reader_.PortPath();
        formMain->n_chip_printer_com = PrinterPty.NearPath();
        formMain->n_chip_printer_type = 1;
        formMain->vc_chip_read_successively = QStringLiteral("E");
        refreshDevices();
        // (on a busy machine the terminal the last test let go can still be
        // closing: the desk's watch then takes the reader a moment later)
        ASSERT_TRUE(Reader->EmitDeviceStarted() || PumpUntil([this] { return Reader->EmitDeviceStarted(); }, 10000));
        ASSERT_EQ(Reader->cbbTulostinCom->Text(), PrinterPty.NearPath());
    }
    // Puts a card on the reader and waits until its run is handled.
    int64_t Read(const TEmitCard& C, const std::function<bool()>& Done)
    {
        Reader_.Place(C, 4);
        EXPECT_TRUE(PumpUntil(Done, 10000)) << C.Number;
        Reader_.Wait();
        return Value(QStringLiteral("select max(RESULTS_CLASS_ID) from VRK_RESULTS_CLASS")).toLongLong();
    }
    // Puts a card on the reader and waits until reading is on again after it.
    void ReadAndWait(const TEmitCard& C, const std::function<bool()>& Done)
    {
        Reader_.Place(C, 4);
        EXPECT_TRUE(PumpUntil([&] { return Done() && Reader->EmitDeviceEnabled(); }, 10000)) << C.Number;
        Reader_.Wait();
        PumpUntil([this] { return Reader->EmitDeviceEnabled(); }, 2000);
    }
    // Whether the card's run is finished (accepted with its person).
    bool Finished(const QString& Card)
    {
        return Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where CONTROL_CARD = '%1' and RESULT_STATUS = 'V'")
                         .arg(Card))
                   .toInt()
               > 0;
    }
    int Accepted() { return Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULT_STATUS in ('V', 'L')")).toInt(); }
    int RunsOf(const QString& Card)
    {
        return Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where CONTROL_CARD = '%1'").arg(Card)).toInt();
    }
    // At the board, with Delay seconds of next-card wait: registered runner
    // 300001 is read and shown, and runner 300002 puts the card down during
    // the wait that follows, so that it is held.
    void HoldACardDuringTheBoardsWait(int Delay)
    {
        Db.Exec(RegisteredRunnersScript(3, 20000, 300000, 30000));
        formMain->iChipReadDelay = Delay;
        formMain->bResultBoardVisible = true;
        Board->Show();
        Reader_.Place(Card(300001), 4);
        ASSERT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("300001")) && !Dialog->Visible(); }, 15000));
        Reader_.Wait();
        ASSERT_FALSE(Reader->EmitDeviceEnabled());
        Reader_.Place(Card(300002), 4);
        const QString held = fdtxt::ReaderCardHeld + QStringLiteral("300002");
        ASSERT_TRUE(PumpUntil([&] { return Db.LogLines().join(QLatin1Char('\n')).contains(held); }, 10000));
        Reader_.Wait();
        ASSERT_FALSE(Reader->EmitDeviceEnabled()) << "the wait ended before the card was held";
    }

    // The reader under a name of its own, as a USB adapter's stable name.
    void LinkTheReader()
    {
        LinkedPort = Db.Home.File(QStringLiteral("lukija"));
        ASSERT_TRUE(QFile::link(Reader_.PortPath(), LinkedPort));
        formMain->n_chip_reader_com = LinkedPort;
        refreshDevices();
        ASSERT_TRUE(Reader->EmitDeviceStarted());
    }
    // The reader's name pointed at another terminal, as an operator might.
    void PointTheLinkAt(const QString& Device)
    {
        ASSERT_TRUE(QFile::remove(LinkedPort));
        ASSERT_TRUE(QFile::link(Device, LinkedPort));
    }
    // The reader's name leads to no terminal, once the desk has seen its
    // terminal go. Left on the number the terminal had, it would lead to the
    // next terminal any program makes (on a busy machine another test's
    // reader, whose card the desk would read, or whose desk reads this
    // test's card at that number), while the desk watches the name.
    void LeadTheLinkNowhere()
    {
        ASSERT_NO_FATAL_FAILURE(PointTheLinkAt(Db.Home.File(QStringLiteral("irrotettu"))));
    }
    // The start desk on the linked reader, checking runners in with the
    // program's check-in window, told of serial devices plugged in.
    void StartDeskOnTheLinkedReader()
    {
        UseCheckInWindow();
        ASSERT_NO_FATAL_FAILURE(LinkTheReader());
        formMain->vc_main_function = QStringLiteral("LAHTO");
        Host.TabCaption = QStringLiteral("Lähtö");
        Reader->MainFunctionChanged();
        Monitor = std::make_unique<TDeviceMonitor>();
        WatchDevices(*Monitor);
    }
    // The devices refreshed from within a nested loop, as a serial adapter
    // plugged in does (the system's notice); the reader the next card goes on.
    SimulatedReader* PlugInAnAdapter()
    {
        Monitor->Notify(TDeviceChange::Arrival, QStringLiteral("/dev/ttyUSB7"));
        return &Reader_;
    }
    // The same as the reader coming back under its name after its port was
    // lost does (the reader's own watch).
    SimulatedReader* BringTheReaderBack()
    {
        Reader_.Pty().CloseFar();
        EXPECT_TRUE(PumpUntil([this] { return Reader->WatchingForReader(); }, 5000));
        Back = std::make_unique<SimulatedReader>();
        EXPECT_TRUE(QFile::remove(LinkedPort));
        EXPECT_TRUE(QFile::link(Back->PortPath(), LinkedPort));
        EXPECT_TRUE(PumpUntil([this] { return Reader->EmitDeviceStarted(); }, 5000));
        return Back.get();
    }

    // The same as the reader's link pointed at another reader does (the
    // reader's own watch of its name).
    SimulatedReader* PointTheLinkAtAnotherReader()
    {
        Other = std::make_unique<SimulatedReader>();
        EXPECT_TRUE(QFile::remove(LinkedPort));
        EXPECT_TRUE(QFile::link(Other->PortPath(), LinkedPort));
        EXPECT_TRUE(PumpUntil([this] { return Reader->EmitDeviceStarted() && OpenHere(Other->PortPath()); }, 5000));
        return Other.get();
    }

    // "Muokkaa" of the courses opens Editor, with the main window's hooks
    // around its dialogs as the program sets them.
    void CourseEditorOfTheMainWindow(TformCourse& Editor)
    {
        Editor.AfterConstruction();
        formMain->Windows.CourseEditor = [&Editor](int64_t) {
            Editor.Opening();
            Editor.ShowModal();
            return TformMain::TOtherWindows::TCourseChanges{};
        };
        formMain->Windows.DisableDevice = [this] { Reader->DisableDevice(); };
        formMain->Windows.EnableDevice = [this] { Reader->EnableDevice(); };
        formMain->Windows.LeaveDeviceDisabled = [this] { Reader->LeaveDisabled(); };
    }

    SimulatedReader Reader_;
    PtyPair PrinterPty;
    QString LinkedPort;
    std::unique_ptr<TDeviceMonitor> Monitor;
    std::unique_ptr<SimulatedReader> Back;
    std::unique_ptr<SimulatedReader> Other;
};

TEST_F(WholeDesk, EachCardOpensTheFinishDialogIsAcceptedAndPrinted)
{
    OnModal = [this](TCustomForm*) {
        Dialog->btnOKClick(nullptr);
        return int(mrOk);
    };
    // the known runner, clean: a receipt
    const int64_t clean = Read(Card(12345), [this] { return Accepted() == 1 && Reader->EmitDeviceEnabled(); });
    EXPECT_EQ(Value(QStringLiteral("select PERSON_ID from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(clean)).toInt(), 1001);
    const QByteArray receipt = TReceiptPrinter::ReceiptBytes(clean, 1);
    EXPECT_EQ(PrinterPty.ReadFar(receipt.size(), 5000).toHex(' ').toStdString(), receipt.toHex(' ').toStdString());
    ASSERT_FALSE(Host.GridRefreshes.empty());
    EXPECT_EQ(Host.GridRefreshes.back(), clean);

    // a mispunch of another runner: accepted with its status, and printed
    const int64_t mispunch = Read(Card(54321, false), [this] { return Accepted() == 2 && Reader->EmitDeviceEnabled(); });
    EXPECT_EQ(Value(QStringLiteral("select STATUS from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(mispunch)).toString(), "3");
    const QByteArray second = TReceiptPrinter::ReceiptBytes(mispunch, 1);
    EXPECT_EQ(PrinterPty.ReadFar(second.size(), 5000).size(), second.size());

    // an unknown card: kept locally, no receipt
    const int64_t unknown = Read(Card(44444), [this] { return Accepted() == 3 && Reader->EmitDeviceEnabled(); });
    EXPECT_EQ(Value(QStringLiteral("select RESULT_STATUS from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(unknown)).toString(), "L");
    EXPECT_TRUE(PrinterPty.ReadFar(1, 300).isEmpty());
    EXPECT_EQ(Host.GridRefreshes.back(), unknown);
}

TEST_F(WholeDesk, SelfServiceAccepts100RegisteredCardsInARowWithoutAClick)
{
    constexpr int kCards = 100;
    Db.Exec(RegisteredRunnersScript(kCards, 20000, 300000, 30000));
    formMain->iChipReadDelay = 0;
    formMain->bResultBoardVisible = true;
    Board->Show();
    OnModal = [](TCustomForm*) {
        ADD_FAILURE() << "a modal dialog opened in self-service";
        return int(mrCancel);
    };
    Reader_.Simulator().SetPacing(false);
    for (int i = 1; i <= kCards; ++i) {
        const int64_t run = 30000 + i;
        Reader_.Place(Card(300000 + i), 4);
        ASSERT_TRUE(PumpUntil([&] { return Board->nlastResultsClass_id == run && !Dialog->Visible() && Reader->EmitDeviceEnabled(); },
                              10000))
            << "card " << i;
        Reader_.Wait();
        const QByteArray receipt = TReceiptPrinter::ReceiptBytes(run, 1);
        ASSERT_EQ(PrinterPty.ReadFar(receipt.size(), 5000).size(), receipt.size()) << "card " << i;
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULT_STATUS = 'V'")).toInt(), kCards);
    EXPECT_TRUE(Boxes.empty());
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// A read thrown away at its dialog (the close box or "Peruuta", neither
// asking) deletes its run; the read accepted keeps it. Each is the card read
// last.
TEST_F(WholeDesk, AReadThrownAwayAtItsDialogIsDeletedAndTheAcceptedOneKept)
{
    int opened = 0;
    bool closedByTheBox = false;
    const std::vector<std::function<void()>> close = {
        [&] {
            PressCloseBox(Dialog);
            closedByTheBox = !Dialog->Visible();
        },
        [&] { realinput::ClickMiddle(Dialog->btnCancel); },
        [&] { realinput::ClickMiddle(Dialog->btnOK); },
    };
    OnModal = [&](TCustomForm*) {
        if (opened < int(close.size()))
            close[size_t(opened)]();
        ++opened;
        return int(mrCancel);
    };
    // another card between each, so that none is a repeat of the one before
    const uint32_t cards[] = {12345, 54321, 12345};
    for (int i = 1; i <= 3; ++i)
        ReadAndWait(Card(cards[i - 1]), [&] { return opened == i && !Dialog->Visible(); });
    EXPECT_TRUE(closedByTheBox);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Finished(QStringLiteral("012345")));
    // accepted: the same card again is the card just read
    Reader_.Place(Card(12345), 4);
    EXPECT_TRUE(PumpUntil([this] { return !Host.ReadAgain.isEmpty(); }, 10000));
    Reader_.Wait();
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 1);
}

// The runner leaves the card lying on the reader while the operator cancels
// its dialog: the reader goes on sending it, and it is the card read last, so
// the dialog does not open again and again. Only another card between lets
// it through again.
TEST_F(WholeDesk, ACardLeftOnTheReaderAfterItsDialogWasCancelledIsNotOpenedAgain)
{
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        realinput::ClickMiddle(Dialog->btnCancel);
        return int(mrCancel);
    };
    // some thirty frames: several seconds on the reader
    Reader_.Place(Card(12345), 30);
    ASSERT_TRUE(PumpUntil([&] { return opened == 1 && !Dialog->Visible(); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return !Reader_.Busy(); }, 20000));
    Reader_.Wait();
    PumpFor(1000);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Host.ReadAgain.contains(QStringLiteral("012345")));
    // lifted and put back: still the card read last
    Reader_.Place(Card(12345), 4);
    ASSERT_TRUE(PumpUntil([&] { return !Reader_.Busy(); }, 10000));
    Reader_.Wait();
    PumpFor(1000);
    EXPECT_EQ(opened, 1);
    ReadAndWait(Card(54321), [&] { return opened == 2 && !Dialog->Visible(); });
    ReadAndWait(Card(12345), [&] { return opened == 3 && !Dialog->Visible(); });
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 0);
}

// At the board a card put down during the next-card wait after a refusal is
// held and read when the wait ends: its runner sees it read like any other
// card, and its result comes without the refusal meant for the card before.
TEST_F(WholeDesk, AHeldCardAtTheBoardIsShownWithoutTheRefusalOfTheCardBefore)
{
    Db.Exec(RegisteredRunnersScript(1, 20000, 300000, 30000));
    formMain->iChipReadDelay = 6;
    formMain->bResultBoardVisible = true;
    Board->Show();
    // a card not registered into the forest: refused at the board
    Reader_.Place(Card(44444), 4);
    ASSERT_TRUE(PumpUntil([this] { return Board->fcpNextChipPanel->Caption() == fdtxt::NotInForest; }, 10000));
    ASSERT_FALSE(Reader->EmitDeviceEnabled());
    Reader_.Wait();
    // the next runner does not wait for the invitation
    Reader_.Place(Card(300001), 4);
    ASSERT_TRUE(PumpUntil([&] { return Board->nlastResultsClass_id == 30001 && !Dialog->Visible(); }, 20000))
        << "board run " << Board->nlastResultsClass_id;
    Reader_.Wait();
    EXPECT_TRUE(Finished(QStringLiteral("300001")));
    EXPECT_EQ(Board->fcNimi->Caption(), "Juoksija 1");
    // the invitation comes back only when the next-card wait ends
    EXPECT_FALSE(Board->fcpNextChipPanel->Visible()) << Board->fcpNextChipPanel->Caption().toStdString();
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// The reader's cable pulled while a card is held during the board's
// next-card wait: the held card is a whole read, its runner perhaps gone, and
// it is read all the same, once. The reader plugged back under its name is
// taken into use again by itself and reads on.
TEST_F(WholeDesk, ACardHeldWhenTheReaderIsPulledIsStillReadOnce)
{
    // the reader under a name of its own, as a USB adapter's stable name
    const QString port = Db.Home.File(QStringLiteral("lukija"));
    ASSERT_TRUE(QFile::link(Reader_.PortPath(), port));
    formMain->n_chip_reader_com = port;
    refreshDevices();
    ASSERT_TRUE(Reader->EmitDeviceStarted());
    ASSERT_NO_FATAL_FAILURE(HoldACardDuringTheBoardsWait(8));
    Reader_.Pty().CloseFar();
    ASSERT_TRUE(PumpUntil([this] { return Reader->WatchingForReader(); }, 5000));
    ASSERT_TRUE(BoxTexts().join(QLatin1Char('|')).contains(fdtxt::ReaderLostCause)) << BoxTexts().join(QLatin1Char('|')).toStdString();
    SimulatedReader back;
    ASSERT_TRUE(QFile::remove(port));
    ASSERT_TRUE(QFile::link(back.PortPath(), port));
    EXPECT_TRUE(PumpUntil([this] { return Reader->EmitDeviceStarted(); }, 5000));
    EXPECT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("300002")); }, 20000))
        << BoxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(PumpUntil([this] { return Reader->EmitDeviceEnabled() && !Dialog->Visible(); }, 20000));
    back.Place(Card(300003), 4);
    EXPECT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("300003")); }, 15000));
    back.Wait();
    EXPECT_EQ(RunsOf(QStringLiteral("300002")), 1);
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// The reader under a link of its own, as the README has the operator name
// the simulator's terminal. Pulled out, its link is pointed at the terminal
// of another program that makes a pseudo-terminal (socat), which the desk
// takes as the reader back, as it takes any terminal's maker. The simulator
// started again and the link set to its new terminal:
// the desk follows the link, lets the stranger's terminal go, and the card
// put on the new reader is read and stored once, with its own times.
TEST_F(WholeDesk, AReaderLinkPointedAtANewReaderIsFollowedFromAStrangersTerminal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "no socat";
    ASSERT_NO_FATAL_FAILURE(LinkTheReader());
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        realinput::ClickMiddle(Dialog->btnOK);
        return int(mrOk);
    };
    Reader_.Pty().CloseFar();
    ASSERT_TRUE(PumpUntil([this] { return Reader->WatchingForReader(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(LeadTheLinkNowhere());
    const QString strangersName = Db.Home.File(QStringLiteral("vieras"));
    QProcess stranger;
    stranger.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("PTY,raw,echo=0,link=") + strangersName,
                                             QStringLiteral("STDOUT")});
    ASSERT_TRUE(PumpUntil([&] { return QFileInfo::exists(strangersName); }, 5000));
    const QString strangers = QFileInfo(strangersName).canonicalFilePath();
    ASSERT_NO_FATAL_FAILURE(PointTheLinkAt(strangers));
    ASSERT_TRUE(PumpUntil([&] { return Reader->EmitDeviceStarted() && OpenHere(strangers); }, 5000))
        << "the stranger's terminal " << strangers.toStdString() << " was not taken";

    SimulatedReader back;
    ASSERT_NO_FATAL_FAILURE(PointTheLinkAt(back.PortPath()));
    EXPECT_TRUE(PumpUntil([&] { return OpenHere(back.PortPath()) && Reader->EmitDeviceEnabled(); }, 5000))
        << "the link's new reader " << back.PortPath().toStdString() << " was not opened";
    EXPECT_FALSE(OpenHere(strangers)) << "the stranger's terminal is still open";
    TEmitCard card = Card(12345);
    card.Punches = {{0, 0}, {31, 311}, {32, 722}, {33, 1133}, {100, 1544}, {250, 1655}};
    back.Place(card, 4);
    EXPECT_TRUE(PumpUntil([&] { return Finished(QStringLiteral("012345")) && !Dialog->Visible(); }, 15000))
        << Db.LogLines().join(QLatin1Char('\n')).toStdString();
    back.Wait();
    PumpFor(1000);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(RunsOf(QStringLiteral("012345")), 1);
    EXPECT_EQ(Value(QStringLiteral("select TIME_SEC from VRK_RESULTS_CLASS where CONTROL_CARD = '012345'")).toInt(), 1544);
    stranger.kill();
    stranger.waitForFinished(5000);
}

// One pulled reader, one report. The reader under its link is pulled; the
// link pointed at the terminal of a program that makes a pseudo-terminal
// (socat), that is taken as the reader back, by the rule of a reader come
// back, and then ends:
// its terminal hangs up before a byte came from it, which is the same loss to
// the operator (the day log has it). The simulator started again, a card put
// on it and then the link pointed at its terminal: the card, put down before
// the desk opened the terminal, is read once with its own times.
TEST_F(WholeDesk, APulledReaderIsToldOnceAndACardOnTheRepointedLinkIsRead)
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "no socat";
    ASSERT_NO_FATAL_FAILURE(LinkTheReader());
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        realinput::ClickMiddle(Dialog->btnOK);
        return int(mrOk);
    };
    const auto told = [this](const QString& Text) { return int(BoxTexts().filter(Text).size()); };
    Reader_.Pty().CloseFar();
    ASSERT_TRUE(PumpUntil([this] { return Reader->WatchingForReader(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(LeadTheLinkNowhere());
    EXPECT_EQ(told(fdtxt::ReaderLostCause), 1);
    const QString strangersName = Db.Home.File(QStringLiteral("vieras"));
    QProcess stranger;
    stranger.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("PTY,raw,echo=0,link=") + strangersName,
                                             QStringLiteral("STDOUT")});
    ASSERT_TRUE(PumpUntil([&] { return QFileInfo::exists(strangersName); }, 5000));
    const QString strangers = QFileInfo(strangersName).canonicalFilePath();
    ASSERT_NO_FATAL_FAILURE(PointTheLinkAt(strangers));
    ASSERT_TRUE(PumpUntil([&] { return Reader->EmitDeviceStarted() && OpenHere(strangers); }, 5000))
        << "the stranger's terminal " << strangers.toStdString() << " was not taken\n"
        << Db.LogLines().join(QLatin1Char('\n')).toStdString();
    stranger.terminate();
    ASSERT_TRUE(stranger.waitForFinished(5000));
    ASSERT_TRUE(PumpUntil([this] { return Reader->WatchingForReader(); }, 5000)) << "the stranger's end was not seen";
    ASSERT_NO_FATAL_FAILURE(LeadTheLinkNowhere());
    PumpFor(500);
    EXPECT_EQ(told(fdtxt::ReaderLostCause), 1) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(told(QStringLiteral("Device read error")), 1) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db.LogLines().filter(fdtxt::ReaderLostCause).size(), 2) << Db.LogLines().join(QLatin1Char('\n')).toStdString();

    SimulatedReader back;
    TEmitCard card = Card(12345);
    card.Punches = {{0, 0}, {31, 311}, {32, 722}, {33, 1133}, {100, 1544}, {250, 1655}};
    back.Place(card, 4);
    back.Wait();
    ASSERT_NO_FATAL_FAILURE(PointTheLinkAt(back.PortPath()));
    EXPECT_TRUE(PumpUntil([&] { return Finished(QStringLiteral("012345")) && !Dialog->Visible(); }, 15000))
        << Db.LogLines().join(QLatin1Char('\n')).toStdString();
    PumpFor(1000);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(RunsOf(QStringLiteral("012345")), 1);
    EXPECT_EQ(Value(QStringLiteral("select TIME_SEC from VRK_RESULTS_CLASS where CONTROL_CARD = '012345'")).toInt(), 1544);
    EXPECT_EQ(told(fdtxt::ReaderLostCause), 1) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

// At "Maali" the operator has the course editor open ("Muokkaa" of the
// courses) when the reader is restarted inside it: a serial adapter plugged
// in, the reader back after its port was lost, or its link pointed at another
// reader. The card put down on that reader meanwhile waits for the editor, as
// with the reader untouched: no finish dialog opens beside the editor and
// nothing is stored. The editor closed, the card is read once.
TEST_F(WholeDesk, ACardPutDownWhileTheCourseEditorIsOpenWaitsForItThroughAReaderRestart)
{
    ASSERT_NO_FATAL_FAILURE(LinkTheReader());
    Monitor = std::make_unique<TDeviceMonitor>();
    WatchDevices(*Monitor);
    TformCourse editor(nullptr);
    CourseEditorOfTheMainWindow(editor);

    struct TWay {
        const char* Name;
        uint32_t Card;
        // Restarts the reader inside the editor; the reader the card goes on.
        std::function<SimulatedReader*()> Restart;
    };
    const std::vector<TWay> ways = {
        {"a serial adapter plugged in", 44444, [this] { return PlugInAnAdapter(); }},
        {"the reader back after its port was lost", 12345, [this] { return BringTheReaderBack(); }},
        {"the reader's link pointed at another reader", 54321, [this] { return PointTheLinkAtAnotherReader(); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        const QString card = QStringLiteral("%1").arg(way.Card, 6, 10, QLatin1Char('0'));
        const int runsBefore = Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt();
        int opened = 0, openedInEditor = 0;
        bool editorShown = false;
        OnModal = [&](TCustomForm* F) {
            if (F == Dialog) {
                ++opened;
                openedInEditor += editor.Visible() ? 1 : 0;
                realinput::ClickMiddle(Dialog->btnOK);
                return int(mrOk);
            }
            if (F != &editor)
                return int(mrCancel);
            editorShown = true;
            SimulatedReader* reader = way.Restart();
            reader->Place(Card(way.Card), 4);
            const QString held = fdtxt::ReaderCardHeld + card;
            EXPECT_TRUE(PumpUntil([&] { return opened > 0 || Db.LogLines().join(QLatin1Char('\n')).contains(held); }, 10000));
            reader->Wait();
            PumpFor(300);
            EXPECT_EQ(opened, 0) << "the card was read while the editor was open";
            EXPECT_EQ(RunsOf(card), 0);
            EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), runsBefore);
            EXPECT_TRUE(editor.Visible());
            realinput::Key(&editor, Qt::Key_Escape);
            return int(mrCancel);
        };
        formMain->actRadatMuokkaa->Execute();
        EXPECT_TRUE(editorShown);
        EXPECT_FALSE(editor.Visible());
        EXPECT_TRUE(PumpUntil([&] { return RunsOf(card) == 1 && !Dialog->Visible() && Reader->EmitDeviceEnabled(); }, 15000))
            << Db.LogLines().join(QLatin1Char('\n')).toStdString();
        PumpFor(500);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(openedInEditor, 0);
        EXPECT_EQ(RunsOf(card), 1);
    }
    formMain->Windows.CourseEditor = nullptr;
}

// At "Maali" a runner's result is on the board, its next-card wait running,
// when the operator opens the course editor ("Muokkaa" of the courses). The
// wait runs out while the editor is open: reading stays off, and the next
// runner's card put down then waits for the editor, with no finish dialog
// beside the modal editor and nothing stored. The editor closed, the card is
// read once, and the board reads on after it.
TEST_F(WholeDesk, TheBoardsNextCardWaitRunningOutInsideTheCourseEditorLeavesTheCardForIt)
{
    constexpr int kDelay = 4;
    Db.Exec(RegisteredRunnersScript(2, 20000, 300000, 30000));
    TformCourse editor(nullptr);
    CourseEditorOfTheMainWindow(editor);
    formMain->iChipReadDelay = kDelay;
    formMain->bResultBoardVisible = true;
    Board->Show();
    Reader_.Place(Card(300001), 4);
    ASSERT_TRUE(PumpUntil([this] { return Board->nlastResultsClass_id == 30001 && !Dialog->Visible(); }, 15000));
    Reader_.Wait();
    ASSERT_FALSE(Reader->EmitDeviceEnabled()) << "the board's wait ran out before the editor was opened";

    const QString card = QStringLiteral("300002");
    bool editorShown = false;
    OnModal = [&](TCustomForm* F) {
        if (F != &editor)
            return int(mrCancel);
        editorShown = true;
        // the whole of the board's wait
        PumpFor(kDelay * 1000 + 500);
        EXPECT_FALSE(Reader->EmitDeviceEnabled()) << "the board's wait turned reading on inside the editor";
        Reader_.Place(Card(300002), 4);
        const QString held = fdtxt::ReaderCardHeld + card;
        EXPECT_TRUE(PumpUntil([&] { return Finished(card) || Db.LogLines().join(QLatin1Char('\n')).contains(held); }, 10000));
        Reader_.Wait();
        PumpFor(300);
        EXPECT_FALSE(Dialog->Visible()) << "the finish dialog opened beside the editor";
        EXPECT_FALSE(Finished(card)) << "the card was stored while the editor was open";
        EXPECT_TRUE(editor.Visible());
        realinput::Key(&editor, Qt::Key_Escape);
        return int(mrCancel);
    };
    formMain->actRadatMuokkaa->Execute();
    EXPECT_TRUE(editorShown);
    EXPECT_FALSE(editor.Visible());
    EXPECT_TRUE(PumpUntil([&] { return Finished(card) && Board->nlastResultsClass_id == 30002 && !Dialog->Visible(); }, 15000))
        << Db.LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(PumpUntil([this] { return Reader->EmitDeviceEnabled(); }, (kDelay + 2) * 1000))
        << "reading stayed off after the board's wait";
    EXPECT_EQ(Board->fcpNextChipPanel->Caption(), fdtxt::NextCard);
    EXPECT_EQ(RunsOf(card), 1);
    formMain->Windows.CourseEditor = nullptr;
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// The course editor closed with the event left without courses: reading stays
// off after it, but the editor holds it no longer. Once the event has courses
// again, "Virkistä laitteet" starts the reader reading, and a card is read.
TEST_F(WholeDesk, AfterTheCourseEditorLeftNoCoursesTheNextRefreshTurnsReadingOn)
{
    TformCourse editor(nullptr);
    CourseEditorOfTheMainWindow(editor);
    const int courses = event->classess();
    ASSERT_GT(courses, 0);
    OnModal = [&](TCustomForm* F) {
        if (F != &editor)
            return int(mrCancel);
        // (as the editor's refresh of the event after the last course deleted)
        event->Setclassess(0);
        realinput::Key(&editor, Qt::Key_Escape);
        return int(mrCancel);
    };
    formMain->actRadatMuokkaa->Execute();
    EXPECT_FALSE(editor.Visible());
    EXPECT_TRUE(Reader->EmitDeviceStarted());
    EXPECT_FALSE(Reader->EmitDeviceEnabled());
    event->Setclassess(courses);
    refreshDevices();
    EXPECT_TRUE(Reader->EmitDeviceEnabled());
    int opened = 0;
    OnModal = [&](TCustomForm* F) {
        opened += F == Dialog ? 1 : 0;
        return int(mrCancel);
    };
    Reader_.Place(Card(12345), 4);
    EXPECT_TRUE(PumpUntil([&] { return opened == 1; }, 10000));
    Reader_.Wait();
    formMain->Windows.CourseEditor = nullptr;
}

// A card put down at "Maali" during the board's next-card wait is a finish
// read. The operator turns the desk to "Lähtö" before the wait ends: the card
// is not taken for a check-in there (with READ_FOREST "E" the registered
// runner's run would be refused as already in the forest, and deleted). The
// operator is told that it waits, and it is read as the finish it is once
// the desk is back at "Maali".
TEST_F(WholeDesk, ACardHeldAtTheFinishWaitsForTheFinishThroughATurnToTheStart)
{
    formMain->vc_chip_read_forest = QStringLiteral("E");
    ASSERT_NO_FATAL_FAILURE(HoldACardDuringTheBoardsWait(6));
    const auto turnTo = [this](const QString& Function, const QString& Tab) {
        formMain->vc_main_function = Function;
        Host.TabCaption = Tab;
        Reader->MainFunctionChanged();
    };
    turnTo(QStringLiteral("LAHTO"), QStringLiteral("Lähtö"));
    // the board's wait ends and reading comes on at the start desk
    ASSERT_TRUE(PumpUntil([this] { return Reader->EmitDeviceEnabled(); }, 15000));
    PumpFor(1500);
    EXPECT_TRUE(Host.CheckIns.isEmpty()) << Host.CheckIns.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Finished(QStringLiteral("300002")));
    EXPECT_TRUE(BoxTexts().contains(fdtxt::ReaderCardsHeldElsewhere.arg(QStringLiteral("Maali"), QStringLiteral("300002"))))
        << BoxTexts().join(QLatin1Char('|')).toStdString();
    turnTo(QStringLiteral("MAALI"), QStringLiteral("Maali"));
    EXPECT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("300002")); }, 15000));
    EXPECT_TRUE(Host.CheckIns.isEmpty());
    EXPECT_EQ(RunsOf(QStringLiteral("300002")), 1);
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// One reader serves the start desk and then the finish: a card checked in at
// the start is read at the finish, and its run is finished.
TEST_F(WholeDesk, ACardCheckedInAtTheStartIsReadAtTheFinish)
{
    Host.OnCheckIn = [this](const QString& ChipString) {
        Db.Exec(QStringLiteral("INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, "
                               "PERSON_ID, ENTRY_FEE, INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, "
                               "ORIGIN_CLIENT_NAME, RENTED_CHIP, RESULT_STATUS, FIRST_RESULT_STATUS, PERSON_NAME, "
                               "REGISTERED_TIME) VALUES (5001, 100, 1, '%1', 1001, 12, '2024-06-01 18:00:00', "
                               "'2024-06-01 18:00:00', 401, 7, 'Testikone', 'E', 'M', 'M', 'Virtanen Matti', "
                               "'2024-06-01 18:00:00');")
                    .arg(EmitCardNumber(ChipString)));
    };
    formMain->vc_main_function = QStringLiteral("LAHTO");
    Reader->MainFunctionChanged();
    ReadAndWait(Card(12345), [this] { return Host.CheckIns.size() == 1; });
    ASSERT_FALSE(Finished(QStringLiteral("012345")));
    // the operator turns the desk to "Maali"
    formMain->vc_main_function = QStringLiteral("MAALI");
    Reader->MainFunctionChanged();
    Reader_.Place(Card(12345), 4);
    EXPECT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("012345")); }, 10000))
        << Host.ReadAgain.join(QLatin1Char(' ')).toStdString();
    Reader_.Wait();
}

// The board closed while it waits to invite the next card: only that wait
// would have turned reading on, and the reader reads on without it.
TEST_F(WholeDesk, ClosingTheBoardDuringItsNextCardWaitLeavesTheReaderReading)
{
    Db.Exec(RegisteredRunnersScript(2, 20000, 300000, 30000));
    formMain->iChipReadDelay = 60;
    formMain->bResultBoardVisible = true;
    Board->Show();
    // The runner leaves the card on the reader a moment, as at a real desk: a
    // card lifted at once can come before the port has settled after opening.
    Reader_.Place(Card(300001), 12);
    ASSERT_TRUE(PumpUntil([this] { return Board->nlastResultsClass_id == 30001 && !Dialog->Visible(); }, 30000))
        << "board run " << Board->nlastResultsClass_id << ", dialog " << Dialog->Visible() << ", read again "
        << Host.ReadAgain.join(QLatin1Char(' ')).toStdString() << ", boxes " << BoxTexts().join(QLatin1Char('|')).toStdString()
        << ", function " << formMain->vc_main_function.toStdString();
    Reader_.Wait();
    ASSERT_FALSE(Reader->EmitDeviceEnabled());
    // the operator clicks the board for its buttons, then "Sulje"
    realinput::ClickMiddle(Board->fcNimi);
    ASSERT_TRUE(Board->btnClose->Visible());
    realinput::ClickMiddle(Board->btnClose);
    EXPECT_FALSE(Board->Visible());
    EXPECT_FALSE(formMain->bResultBoardVisible);
    Reader_.Place(Card(300002), 4);
    EXPECT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("300002")); }, 10000));
    Reader_.Wait();
}

// The board closed (its close box) while the finish dialog shows beside it:
// reading comes on when the dialog closes.
TEST_F(WholeDesk, ClosingTheBoardBesideTheFinishDialogLeavesTheReaderReading)
{
    const int64_t run = StoreRead(CleanEmit(QStringLiteral("54321")));
    formMain->bResultBoardVisible = true;
    Board->Show();
    // as the dispatch shows the dialog beside the board: reading off, not modal
    Reader->DisableDevice();
    Dialog->vcChipString.clear();
    Dialog->iResultsClassId = run;
    Dialog->Show();
    PumpFor(100);
    ASSERT_TRUE(Dialog->Visible());
    PressCloseBox(Board);
    PumpFor(100);
    EXPECT_FALSE(Board->Visible());
    EXPECT_FALSE(Reader->EmitDeviceEnabled());
    realinput::ClickMiddle(Dialog->btnCancel);
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_TRUE(PumpUntil([this] { return Reader->EmitDeviceEnabled(); }, 2000));
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        return int(mrCancel);
    };
    Reader_.Place(Card(12345), 4);
    EXPECT_TRUE(PumpUntil([&] { return opened == 1; }, 10000));
    Reader_.Wait();
}

// A card put on the reader while a finish dialog still shows beside the board
// (reading turned on meanwhile, as "Virkistä laitteet" does) waits for that
// dialog as for one shown modally: the dialog keeps its own read, and the
// card is read once the dialog is done.
TEST_F(WholeDesk, ACardReadWhileTheFinishDialogShowsBesideTheBoardWaitsForIt)
{
    Db.Exec(RegisteredRunnersScript(1, 20000, 300000, 30000));
    formMain->vc_last_read_chip.clear();
    Dialog->vcChipString = CleanEmit(QStringLiteral("44444"));
    Dialog->iResultsClassId = 0;
    Dialog->Show();
    PumpFor(100);
    ASSERT_TRUE(Dialog->Visible());
    const int64_t read = Dialog->iResultsClassId;
    ASSERT_NE(read, 0);
    formMain->bResultBoardVisible = true;
    Board->Show();
    ASSERT_TRUE(Reader->EmitDeviceEnabled());
    Reader_.Place(Card(300001), 4);
    ASSERT_TRUE(PumpUntil([&] { return !Reader_.Busy(); }, 10000));
    Reader_.Wait();
    PumpFor(500);
    EXPECT_TRUE(Dialog->Visible());
    EXPECT_EQ(Dialog->iResultsClassId, read);
    EXPECT_FALSE(Finished(QStringLiteral("300001")));
    realinput::ClickMiddle(Dialog->btnCancel);
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(read)).toInt(), 0);
    // the board's next-card wait turns reading on, and the card is read
    EXPECT_TRUE(PumpUntil([this] { return Finished(QStringLiteral("300001")); }, 15000));
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// At the start desk the check-in is open for one runner when the devices are
// refreshed inside it: a serial adapter plugged in (the system's notice), or
// the reader coming back after its port was lost (the reader's own watch).
// The refresh starts the reader, and reading stays off while the check-in
// still shows. The next runner's card waits for that check-in: the
// operator's run and typing stay, and the card is read in a check-in of its
// own once this one is done.
TEST_F(WholeDesk, ACardPutDownWhileTheCheckInShowsWaitsForItThroughADeviceRefresh)
{
    ASSERT_NO_FATAL_FAILURE(StartDeskOnTheLinkedReader());

    struct TWay {
        const char* Name;
        uint32_t First, Next;
        // Refreshes the devices within the open check-in; the reader the
        // next card is put on.
        std::function<SimulatedReader*()> Refresh;
    };
    const std::vector<TWay> ways = {
        {"a serial adapter plugged in", 12345, 77701, [this] { return PlugInAnAdapter(); }},
        {"the reader back after its port was lost", 23456, 77702, [this] { return BringTheReaderBack(); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        const auto number = [](uint32_t N) { return QStringLiteral("%1").arg(N, 6, 10, QLatin1Char('0')); };
        const QString first = number(way.First), next = number(way.Next);
        const int runsBefore = Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt();
        QStringList opened;  // the card of each showing of the check-in
        bool over = false;   // a check-in opened over the one showing
        int depth = 0;
        OnModal = [&](TCustomForm* F) {
            auto* w = dynamic_cast<TformResultsClassForest*>(F);
            if (!w)
                return int(mrCancel);
            opened << EmitCardNumber(w->Run().vcChipString);
            if (depth > 0) {
                over = true;
                return int(mrCancel);
            }
            if (opened.size() > 1)  // the card that waited: cancelled
                return int(mrCancel);
            ++depth;
            const int64_t run = w->Run().iResultsClassId;
            EXPECT_NE(run, 0);
            realinput::ClickMiddle(w->edtPaymentInfo);
            realinput::Type(w, QStringLiteral("kateinen"));
            const QString typed = w->edtPaymentInfo->Text();
            EXPECT_TRUE(typed.contains(QStringLiteral("kateinen"))) << typed.toStdString();
            SimulatedReader* reader = way.Refresh();
            EXPECT_TRUE(Reader->EmitDeviceStarted());
            EXPECT_FALSE(Reader->EmitDeviceEnabled()) << "the restart turned reading on inside the check-in";
            reader->Place(Card(way.Next), 4);
            const QString held = fdtxt::ReaderCardHeld + next;
            EXPECT_TRUE(PumpUntil([&] { return over || Db.LogLines().join(QLatin1Char('\n')).contains(held); }, 10000));
            reader->Wait();
            PumpFor(300);
            EXPECT_FALSE(over) << "the next card was opened in the check-in showing";
            EXPECT_TRUE(w->Visible());
            EXPECT_EQ(EmitCardNumber(w->Run().vcChipString), first);
            EXPECT_EQ(w->Run().iResultsClassId, run);
            EXPECT_EQ(w->edtPaymentInfo->Text(), typed);
            if (w->Visible())
                realinput::ClickMiddle(w->btnCancel);
            --depth;
            return int(mrCancel);
        };
        ReadAndWait(Card(way.First), [&] { return !opened.isEmpty(); });
        EXPECT_TRUE(PumpUntil([&] { return opened.size() >= 2 && Reader->EmitDeviceEnabled(); }, 15000));
        PumpFor(300);
        EXPECT_EQ(opened, QStringList({first, next}));
        // both cancelled: neither run stays in the forest
        EXPECT_EQ(RunsOf(first), 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), runsBefore);
    }
}

// At the start desk the check-in opens its run and asks whether the card read
// again is to be handled before its window shows. While that question is on
// the screen the devices are refreshed (a serial adapter plugged in, or the
// reader coming back after its port was lost), which starts the reader with
// reading still off, and the next runner puts a card down. That card waits for the question and its
// check-in: no second check-in opens in the same window, the question's
// answer acts on the run it asks about, and the card is read after, in a
// check-in of its own.
TEST_F(WholeDesk, ACardPutDownWhileTheCheckInAsksAboutTheCardReadAgainWaitsForIt)
{
    ASSERT_NO_FATAL_FAILURE(StartDeskOnTheLinkedReader());
    TformResultsClassForest* w = formResultsClassForest;

    struct TWay {
        const char* Name;
        uint32_t First, Next;
        // Refreshes the devices while the question shows; the reader the
        // next card is put on.
        std::function<SimulatedReader*()> Refresh;
        // The operator's answer on the box; whether it was "Kyllä".
        std::function<bool(QMessageBox*)> Answer;
    };
    const std::vector<TWay> ways = {
        {"a serial adapter plugged in, answered \"Ei\" by Enter", 12345, 77701, [this] { return PlugInAnAdapter(); },
         [](QMessageBox* Box) {
             QTest::keyClick(Box->windowHandle(), Qt::Key_Return);
             return false;
         }},
        {"the reader back after its port was lost, answered \"Kyllä\" by a click", 23456, 77702,
         [this] { return BringTheReaderBack(); },
         [](QMessageBox* Box) {
             QAbstractButton* yes = nullptr;
             for (QAbstractButton* b : Box->buttons())
                 if (Box->buttonRole(b) == QMessageBox::YesRole)
                     yes = b;
             EXPECT_TRUE(yes);
             if (!yes)
                 return false;
             QTest::mouseClick(yes, Qt::LeftButton);
             return true;
         }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        const auto number = [](uint32_t N) { return QStringLiteral("%1").arg(N, 6, 10, QLatin1Char('0')); };
        const QString first = number(way.First), next = number(way.Next);
        const int runsBefore = Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt();
        const int checkInsBefore = int(Host.CheckIns.size());
        const auto checkIns = [this] { return int(Host.CheckIns.size()); };
        // the card's run was the one a dialog showed last
        formMain->vc_last_read_chip = first;
        QStringList opened;  // the card of each showing of the check-in
        int64_t asked = 0;   // the run the question was about
        bool yes = false;
        QList<int> answers;  // what the question returned
        OnModal = [&](TCustomForm* F) {
            if (F != w)
                return int(mrCancel);
            opened << EmitCardNumber(w->Run().vcChipString);
            if (opened.size() == 1 && yes) {
                EXPECT_EQ(w->Run().iResultsClassId, asked) << "the window shows another run than the one asked about";
            }
            realinput::ClickMiddle(w->btnCancel);
            return int(mrCancel);
        };
        const TMessageBoxHook recording = SetMessageBoxHook(nullptr);
        SetMessageBoxHook([&](const TMessageBoxRequest& R) {
            if (R.Text != txt::startdesk::SameCardAgain)
                return recording(R);
            Boxes.push_back(R);
            asked = w->Run().iResultsClassId;
            QTimer::singleShot(0, [&] {
                QMessageBox* box = shownbox::OnScreen();
                if (!box || !QTest::qWaitForWindowActive(box->windowHandle(), 3000)) {
                    ADD_FAILURE() << "the question was not shown";
                    if (box)
                        box->reject();
                    return;
                }
                SimulatedReader* reader = way.Refresh();
                EXPECT_TRUE(Reader->EmitDeviceStarted());
                EXPECT_FALSE(Reader->EmitDeviceEnabled()) << "the restart turned reading on during the question";
                reader->Place(Card(way.Next), 4);
                const QString held = fdtxt::ReaderCardHeld + next;
                const auto heldOrOpened = [&] {
                    return checkIns() > checkInsBefore + 1 || Db.LogLines().join(QLatin1Char('\n')).contains(held);
                };
                EXPECT_TRUE(PumpUntil(heldOrOpened, 10000));
                reader->Wait();
                PumpFor(300);
                EXPECT_EQ(checkIns(), checkInsBefore + 1) << "a check-in opened during the question";
                EXPECT_EQ(w->Run().iResultsClassId, asked);
                // (the box may have gone under a window of the refresh)
                if (QApplication::activeModalWidget() == box || QTest::qWaitForWindowActive(box->windowHandle(), 3000))
                    yes = way.Answer(box);
                else
                    box->reject();
            });
            answers << ShowMessageBoxWindow(R);
            return answers.back();
        });
        Reader_.Place(Card(way.First), 4);
        EXPECT_TRUE(PumpUntil([&] { return checkIns() >= checkInsBefore + 2 && opened.contains(next)
                                           && Reader->EmitDeviceEnabled() && !w->Visible(); },
                              20000))
            << checkIns() << " check-ins, opened " << opened.join(QLatin1Char(' ')).toStdString();
        Reader_.Wait();
        PumpFor(300);
        SetMessageBoxHook(recording);
        EXPECT_EQ(Host.CheckIns.mid(checkInsBefore).size(), 2);
        EXPECT_EQ(EmitCardNumber(Host.CheckIns.value(checkInsBefore)), first);
        EXPECT_EQ(EmitCardNumber(Host.CheckIns.value(checkInsBefore + 1)), next);
        EXPECT_NE(asked, 0);
        EXPECT_EQ(answers, QList<int>{yes ? IDYES : IDNO});
        const QStringList shown = yes ? QStringList({first, next}) : QStringList({next});
        EXPECT_EQ(opened.join(QLatin1Char(' ')).toStdString(), shown.join(QLatin1Char(' ')).toStdString());
        // the run asked about is gone ("Ei", or "Kyllä" and then "Peruuta"),
        // and so is the next card's: no run is left, with a person or without
        EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(asked)).toInt(), 0);
        EXPECT_EQ(RunsOf(first), 0);
        EXPECT_EQ(RunsOf(next), 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), runsBefore);
    }
}

// The reader pulled, and found there again by its watch; in the moment before
// the desk's restart opens it, another program takes the port (played by the
// test, which locks it as the watch's look lets it go). The restart cannot
// open it and says why; the desk goes on looking for the reader, and takes it
// into use by itself once the port is free.
TEST_F(WholeDesk, AReaderPortTakenAsTheWatchFoundItIsLookedForUntilItIsFree)
{
    ASSERT_NO_FATAL_FAILURE(LinkTheReader());
    const QString& port = LinkedPort;
    const QString refused = fdtxt::ReaderPortOpenFailed.arg(port, QString()).section(QLatin1Char('\r'), 0, 0);
    const auto refusals = [&] {
        return int(std::count_if(Boxes.begin(), Boxes.end(),
                                 [&](const TMessageBoxRequest& B) { return B.Text.startsWith(refused); }));
    };
    std::vector<std::unique_ptr<SimulatedReader>> readers;
    SimulatedReader* current = &Reader_;
    int held = -1;
    // The lock has to come between the watch's look and the restart; a lock
    // too late (a busy machine) is tried again with the reader pulled anew.
    for (int attempt = 0; attempt < 3 && held < 0; ++attempt) {
        current->Pty().CloseFar();
        ASSERT_TRUE(PumpUntil([this] { return Reader->WatchingForReader(); }, 5000));
        readers.push_back(std::make_unique<SimulatedReader>());
        current = readers.back().get();
        const QByteArray near = QFile::encodeName(current->PortPath());
        const int fd = ::open(near.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, near.constData(), IN_OPEN | IN_CLOSE_WRITE), 0);
        const int before = refusals();
        std::atomic<bool> locked{false};
        std::thread taker([&] { locked = LockAfterSecondClose(watch, fd); });
        const bool linked = QFile::remove(port) && QFile::link(current->PortPath(), port);
        PumpUntil([&] { return refusals() > before || Reader->EmitDeviceStarted(); }, 10000);
        taker.join();
        ::close(watch);
        ASSERT_TRUE(linked);
        // a lock that came only after the restart had opened the port is too
        // late as well: the reader started, and lost its port afterwards
        if (locked && refusals() > before) {
            held = fd;
            EXPECT_EQ(refusals(), before + 1) << Db.LogLines().join(QLatin1Char('\n')).toStdString();
        } else {
            ::close(fd);
        }
    }
    ASSERT_GE(held, 0) << "the port was not taken between the watch's look and the restart";
    EXPECT_FALSE(Reader->EmitDeviceStarted());
    // looked at twice more while it is held: not taken as the reader back
    PumpFor(2500);
    EXPECT_TRUE(Reader->WatchingForReader()) << "the reader is no longer looked for";
    EXPECT_FALSE(Reader->EmitDeviceStarted());
    const int refusedOnce = refusals();
    ::flock(held, LOCK_UN);
    ::close(held);
    EXPECT_TRUE(PumpUntil([this] { return Reader->EmitDeviceStarted() && Reader->EmitDeviceEnabled(); }, 5000));
    EXPECT_EQ(refusals(), refusedOnce);
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        return int(mrCancel);
    };
    current->Place(Card(12345), 4);
    EXPECT_TRUE(PumpUntil([&] { return opened == 1; }, 10000));
    current->Wait();
}
