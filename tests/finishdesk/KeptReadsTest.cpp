// Card reads the database refused to store, read again later: a kept read
// belongs to the event and the desk function it was read in. Another event
// processed meanwhile neither gets it nor loses it, and the operator is told
// in a box; its own event stores it, and a dialog cancelled leaves it kept.

#include "app/vrkMainForm.h"
#include "core/vrkDoMessage.h"
#include "data/vrkDataModule.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/SafeguardTexts.h"
#include "results/vrkResultsClass2.h"
#include "results/vrkResultsClassForest.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/RealInput.h"
#include "tests/support/SimulatedReader.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

const QString kKeptFile = QStringLiteral("luennat_tallentamatta.txt");

// The finish desk reading from the simulator, processing event 100.
class KeptReads : public FinishDesk {
protected:
    void SetUp() override
    {
        FinishDesk::SetUp();
        formMain->n_chip_reader_com = Reader_.PortPath();
        formMain->vc_chip_read_successively = QStringLiteral("E");
        formMain->vc_main_function = StartFunction;
        refreshDevices();
        // (what the device form had to start from, should it not start)
        ASSERT_TRUE(Reader->EmitDeviceStarted()) << "reader " << Reader_.PortPath().toStdString() << " among ports: "
                                                 << Reader->cbbLukulaiteCom->Items().join(QLatin1Char(' ')).toStdString()
                                                 << " (chosen " << Reader->cbbLukulaiteCom->ItemIndex() << ")";
        // Another event of the series, without courses of its own yet.
        Db.Exec(QStringLiteral("INSERT INTO VRK_EVENT (EVENT_ID, EVENT_SERIES_SEASON_ID, EVENT_NAME, ARENA_NAME, MAP_NAME, "
                               "EVENT_DATE, EVENT_START_TIME, FINISH_CODE) VALUES (200, 10, 'Iltarastit 2', 'Paloheinä', "
                               "'Paloheinä', '2024-06-08 00:00:00', '17:00', 100)"));
    }
    // "Lopeta", then "Aloita" of Event by the desk's Function.
    void Process(int64_t Event, const QString& Function = QStringLiteral("MAALI"))
    {
        formMain->nCurrentProcessedEvent = 0;
        Reader->StopDevice();
        formMain->vc_main_function = Function;
        formMain->nCurrentProcessedEvent = Event;
        DataModule1->getEventData(Event);
        refreshDevices();
        ASSERT_TRUE(Reader->EmitDeviceStarted());
    }
    // The database refuses to store runs (as a full disk would) while set.
    void Refuse(bool On)
    {
        if (On)
            Db.Exec(QStringLiteral("CREATE EXCEPTION T_NO_ROOM 'no room';\n"
                                   "SET TERM ^ ;\n"
                                   "CREATE TRIGGER T_REFUSE_RUNS FOR VRK_RESULTS_CLASS BEFORE INSERT AS BEGIN "
                                   "EXCEPTION T_NO_ROOM; END^\n"
                                   "SET TERM ; ^\n"));
        else
            Db.Exec(QStringLiteral("DROP TRIGGER T_REFUSE_RUNS"));
    }
    int Runs(int64_t Event)
    {
        return Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = %1").arg(Event)).toInt();
    }
    QString ElsewhereBox(const QStringList& Lines) const
    {
        return txt::ChipReadsKeptElsewhere + QStringLiteral("\r\n\r\n") + Lines.join(QStringLiteral("\r\n"));
    }

    // The desk's function when processing starts.
    QString StartFunction = QStringLiteral("MAALI");
    SimulatedReader Reader_;
};

}  // namespace

TEST_F(KeptReads, AKeptReadWaitsForItsOwnEventAndIsStoredOnlyThere)
{
    int opened = 0;
    std::function<void()> atDialog;
    OnModal = [&](TCustomForm*) {
        ++opened;
        if (atDialog)
            atDialog();
        return int(mrCancel);
    };
    // Read at the finish of event 100 while the database refuses: kept (the
    // dialog tells the refusal and does not open).
    Refuse(true);
    Reader_.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(PumpUntil([&] { return !DataModule1->KeptReads().isEmpty() && Reader->EmitDeviceEnabled(); }, 10000));
    Reader_.Wait();
    ASSERT_EQ(DataModule1->KeptReads().size(), 1);
    const QString read = DataModule1->KeptReads().first();
    Refuse(false);

    // Event 200 is processed: the read stays kept, nothing opens, and the
    // operator reads in a box which event it waits for.
    Boxes.clear();
    Process(200);
    const QString waiting = ElsewhereBox({txt::ChipReadsKeptForEvent.arg(QStringLiteral("Iltarastit 1"), QStringLiteral("100"),
                                                                           txt::KeptFunctionFinish, QStringLiteral("012345"))});
    EXPECT_TRUE(PumpUntil([&] { return !Boxes.empty(); }, 2000));
    PumpFor(11000);  // two rounds of the kept reads' watch
    EXPECT_EQ(BoxTexts(), QStringList{waiting});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Runs(200), 0);
    EXPECT_EQ(DataModule1->KeptReads(), QStringList{read});
    QFile file(Db.Home.File(kKeptFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("100\tMAALI\t") + read + QLatin1Char('\n'));
    file.close();

    // Event 100 again: the read opens there; "Peruuta" leaves it kept.
    atDialog = [&] { realinput::ClickMiddle(Dialog->btnCancel); };
    Process(100);
    ASSERT_TRUE(PumpUntil([&] { return opened == 1 && !Dialog->Visible() && Reader->EmitDeviceEnabled(); }, 15000));
    EXPECT_EQ(Runs(100), 0);
    EXPECT_EQ(DataModule1->KeptReads(), QStringList{read});
    // (cancelled: not opened again in the same processing)
    PumpFor(6000);
    EXPECT_EQ(opened, 1);

    // The next processing of event 100 opens it again, and "OK" stores it
    // there: the keeping ends.
    atDialog = [&] { realinput::ClickMiddle(Dialog->btnOK); };
    Process(100);
    ASSERT_TRUE(PumpUntil([&] { return opened == 2 && !Dialog->Visible() && Reader->EmitDeviceEnabled(); }, 15000));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where EVENT_ID = 100 and CONTROL_CARD = '012345' "
                                   "and RESULT_STATUS = 'V'"))
                  .toInt(),
              1);
    EXPECT_EQ(Runs(200), 0);
    EXPECT_TRUE(DataModule1->KeptReads().isEmpty());
    EXPECT_FALSE(QFile::exists(Db.Home.File(kKeptFile)));
}

// A card read again with the same punches (the runner put it on the reader
// once more) is the kept read stored: its keeping ends. A later run of the
// same card with other punches (a rented card lent again the same evening, a
// runner's second course) is another result: storing it leaves the refused
// read of the first run kept.
TEST_F(KeptReads, OnlyTheSameRunOfTheCardEndsItsKeeping)
{
    const QString firstRun = CleanEmit(QStringLiteral("12345"));
    const QString secondRun =
        Emit(QStringLiteral("12345"), {{0, 0}, {31, 420}, {32, 910}, {33, 1300}, {100, 1700}, {250, 1800}});
    Refuse(true);
    int64_t id = 0;
    QString forest, message, flag;
    DataModule1->insertResultsClass(firstRun, QStringLiteral("E"), QString(), QString(), id, forest, message, flag);
    ASSERT_FALSE(message.isEmpty());
    ASSERT_EQ(DataModule1->KeptReads(), QStringList{firstRun});
    Refuse(false);

    ASSERT_GT(StoreRead(secondRun), 0);
    EXPECT_EQ(DataModule1->KeptReads(), QStringList{firstRun}) << "the first run's read was dropped";

    const QString readAgain = QString(firstRun).replace(QStringLiteral("18.45.12.345"), QStringLiteral("18.47.03.120"));
    ASSERT_GT(StoreRead(readAgain), 0);
    EXPECT_TRUE(DataModule1->KeptReads().isEmpty());
}

// The desk turned to "Lähtö" within the processing leaves the reads kept at
// the finish waiting: the operator is told so in a box, they are not checked
// in, and turned back to "Maali" the desk stores them.
TEST_F(KeptReads, TurningTheDeskToTheOtherFunctionTellsOfTheReadsLeftWaiting)
{
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        realinput::ClickMiddle(Dialog->btnOK);
        return int(mrCancel);
    };
    Refuse(true);
    Reader_.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(PumpUntil([&] { return !DataModule1->KeptReads().isEmpty() && Reader->EmitDeviceEnabled(); }, 10000));
    Reader_.Wait();

    Boxes.clear();
    formMain->vc_main_function = QStringLiteral("LAHTO");
    Reader->MainFunctionChanged();
    EXPECT_TRUE(PumpUntil([&] { return !Boxes.empty(); }, 2000));
    Refuse(false);
    PumpFor(11000);  // two rounds of the kept reads' watch
    EXPECT_EQ(BoxTexts(), QStringList{ElsewhereBox({txt::ChipReadsKeptForEvent.arg(
                              QStringLiteral("Iltarastit 1"), QStringLiteral("100"), txt::KeptFunctionFinish,
                              QStringLiteral("012345"))})});
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Host.CheckIns.isEmpty());
    EXPECT_EQ(DataModule1->KeptReads().size(), 1);

    // Back at "Maali": nothing waits elsewhere, and the read is stored.
    Boxes.clear();
    formMain->vc_main_function = QStringLiteral("MAALI");
    Reader->MainFunctionChanged();
    ASSERT_TRUE(PumpUntil([&] { return opened == 1 && !Dialog->Visible() && Reader->EmitDeviceEnabled(); }, 15000));
    for (const QString& box : BoxTexts())
        EXPECT_FALSE(box.startsWith(txt::ChipReadsKeptElsewhere)) << box.toStdString();
    EXPECT_EQ(Runs(100), 1);
    EXPECT_TRUE(DataModule1->KeptReads().isEmpty());
}

namespace {

// The start desk reading from the simulator, with the program's check-in window.
class KeptCheckInReads : public KeptReads {
protected:
    void SetUp() override
    {
        StartFunction = QStringLiteral("LAHTO");
        KeptReads::SetUp();
        Host.TabCaption = QStringLiteral("Lähtö");
        Window = UseCheckInWindow();
    }
    TformResultsClassForest* Window = nullptr;
};

}  // namespace

// At the start desk with the result board shown, a check-in read the database
// refused is kept. Once the database stores again, "Käsittele" on the board
// turns reading on after its dialog, and the kept read opens its check-in; the
// board's next-card wait ends while that check-in is open and turns reading on
// inside it. The operator cancels the check-in: the read is kept again for the
// next processing, as after any cancelled store of a kept read.
TEST_F(KeptCheckInReads, ACheckInCancelledAfterTheBoardsWaitEndedInsideItKeepsItsRead)
{
    Refuse(true);
    Reader_.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(PumpUntil([&] { return !DataModule1->KeptReads().isEmpty() && Reader->EmitDeviceEnabled(); }, 10000));
    Reader_.Wait();
    ASSERT_EQ(Host.CheckIns.size(), 1);
    const QStringList kept = DataModule1->KeptReads();
    ASSERT_EQ(kept.size(), 1);
    Refuse(false);

    formMain->iChipReadDelay = 3;
    formMain->bResultBoardVisible = true;
    Board->Show();
    int checkIns = 0;
    bool waitEndedInside = false;
    OnModal = [&](TCustomForm* F) {
        if (F == Dialog) {
            // the dialog of "Käsittele" (a new run by hand), open until the
            // kept read is due again
            EXPECT_TRUE(PumpUntil([] { return !DataModule1->KeptReadDue().isEmpty(); }, 10000));
            realinput::ClickMiddle(Dialog->btnCancel);
            return int(mrCancel);
        }
        if (F != Window)
            return int(mrCancel);
        ++checkIns;
        EXPECT_EQ(EmitCardNumber(Window->Run().vcChipString), QStringLiteral("012345"));
        EXPECT_FALSE(Reader->EmitDeviceEnabled());
        waitEndedInside = PumpUntil([this] { return Reader->EmitDeviceEnabled(); }, 10000);
        realinput::ClickMiddle(Window->btnCancel);
        return int(mrCancel);
    };
    realinput::ClickMiddle(Board->fcNimi);
    ASSERT_TRUE(Board->btnProcess->Visible());
    realinput::ClickMiddle(Board->btnProcess);
    ASSERT_TRUE(PumpUntil([&] { return checkIns == 1 && !Window->Visible() && Reader->EmitDeviceEnabled(); }, 20000));
    PumpFor(300);
    EXPECT_TRUE(waitEndedInside) << "the board's wait did not end inside the check-in";
    EXPECT_EQ(checkIns, 1);
    EXPECT_EQ(Runs(100), 0);
    EXPECT_EQ(DataModule1->KeptReads().size(), 1) << "the read is no longer kept";
    EXPECT_TRUE(DataModule1->KeptReads() == kept);
    QFile file(Db.Home.File(kKeptFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the read is gone from the file";
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("100\tLAHTO\t") + kept.first() + QLatin1Char('\n'));
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// Reads kept by an earlier program (the emit string alone, its event not
// known) and reads kept at the finish while the desk now checks runners in at
// the start are kept and told, never processed here.
class KeptReadsOfEarlierProgram : public KeptReads {
protected:
    void SetUp() override
    {
        QFile file(Db.Home.File(kKeptFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((CleanEmit(QStringLiteral("54321")) + QLatin1Char('\n') + QStringLiteral("100\tMAALI\t")
                    + CleanEmit(QStringLiteral("12345")) + QLatin1Char('\n'))
                       .toUtf8());
        file.close();
        StartFunction = QStringLiteral("LAHTO");
        KeptReads::SetUp();
    }
};

TEST_F(KeptReadsOfEarlierProgram, AreKeptAndToldAndNotProcessedElsewhere)
{
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        return int(mrCancel);
    };
    // (processing of event 100 began at the start desk)
    EXPECT_TRUE(PumpUntil([&] { return !Boxes.empty(); }, 2000));
    PumpFor(6000);
    EXPECT_EQ(BoxTexts(),
              QStringList{ElsewhereBox({txt::ChipReadsKeptUnknownEvent.arg(QStringLiteral("054321")),
                                        txt::ChipReadsKeptForEvent.arg(QStringLiteral("Iltarastit 1"), QStringLiteral("100"),
                                                                       txt::KeptFunctionFinish, QStringLiteral("012345"))})});
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Host.CheckIns.isEmpty());
    EXPECT_EQ(Runs(100), 0);
    EXPECT_EQ(DataModule1->KeptReads().size(), 2);
}

namespace {

// A read kept at the finish of event 100 whose very content another desk has
// stored there meanwhile; the desk checks runners in at the start first.
class KeptReadStoredElsewhere : public KeptReads {
protected:
    void SetUp() override
    {
        QFile file(Db.Home.File(kKeptFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("100\tMAALI\t") + CleanEmit(QStringLiteral("12345")) + QLatin1Char('\n')).toUtf8());
        file.close();
        StartFunction = QStringLiteral("LAHTO");
        KeptReads::SetUp();
    }
};

}  // namespace

TEST_F(KeptReadStoredElsewhere, DroppedAsTheSameCardItEndsItsKeeping)
{
    EXPECT_TRUE(PumpUntil([&] { return !Boxes.empty(); }, 2000));
    // (stored by another desk on the same server)
    ASSERT_GT(StoreRead(CleanEmit(QStringLiteral("12345"))), 0);
    // At the finish the kept read is processed, found to be the card stored
    // already, and the operator declines it.
    Boxes.clear();
    Answer(IDNO);
    Process(100);
    ASSERT_TRUE(PumpUntil([&] { return BoxTexts().contains(fdtxt::SameChipAsk) && Reader->EmitDeviceEnabled(); }, 15000))
        << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Runs(100), 1);
    EXPECT_TRUE(DataModule1->KeptReads().isEmpty());
    EXPECT_FALSE(QFile::exists(Db.Home.File(kKeptFile)));

    // Not asked again at the next processing.
    Boxes.clear();
    Process(100);
    PumpFor(6000);
    EXPECT_FALSE(BoxTexts().contains(fdtxt::SameChipAsk));
}

namespace {

// The operator's ways out of the box that names the reads kept for another
// event or function: its close box (as Alt+F4 closes it too), Escape, Enter,
// a click on "OK".
enum class TBoxWay { CloseBox, Escape, Enter, ClickOK };

class KeptReadsBoxWays : public KeptReadsOfEarlierProgram, public ::testing::WithParamInterface<TBoxWay> {};

QMessageBox* ShownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

void LeaveBox(TBoxWay Way)
{
    QMessageBox* box = ShownBox();
    ASSERT_TRUE(box) << "the box was not shown";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box->windowHandle(), 3000));
    switch (Way) {
    case TBoxWay::CloseBox:
        box->windowHandle()->close();
        break;
    case TBoxWay::Escape:
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        break;
    case TBoxWay::Enter:
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        break;
    case TBoxWay::ClickOK:
        QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        break;
    }
}

}  // namespace

// Whichever way the box is left, the reads stay kept as they were, nothing is
// stored in this event, and the desk reads on.
TEST_P(KeptReadsBoxWays, LeaveTheReadsKeptAndTheDeskReading)
{
    const QString kept = Db.Home.File(kKeptFile);
    QFile before(kept);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray keptBefore = before.readAll();
    before.close();
    int opened = 0;
    OnModal = [&](TCustomForm*) {
        ++opened;
        return int(mrCancel);
    };
    int shown = 0;
    int answer = 0;
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        ++shown;
        QTimer::singleShot(0, [Way = GetParam()] { LeaveBox(Way); });
        answer = ShowMessageBoxWindow(R);
        return answer;
    });
    ASSERT_TRUE(PumpUntil([&] { return shown == 1 && !ShownBox(); }, 5000)) << "the box stayed";
    EXPECT_TRUE(BoxTexts().value(0).startsWith(txt::ChipReadsKeptElsewhere)) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Host.CheckIns.isEmpty());
    EXPECT_EQ(Runs(100), 0);
    EXPECT_EQ(DataModule1->KeptReads().size(), 2);
    QFile after(kept);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), keptBefore);
    EXPECT_TRUE(Reader->EmitDeviceStarted());
    EXPECT_TRUE(Reader->EmitDeviceEnabled());
    EXPECT_EQ(Host.Menu.value(Host.Menu.size() - 1), QStringLiteral("MENU3_OK"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

namespace {

std::string BoxWayName(const ::testing::TestParamInfo<TBoxWay>& I)
{
    static const char* const names[] = {"CloseBox", "Escape", "Enter", "ClickOK"};
    return names[int(I.param)];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Ways, KeptReadsBoxWays,
                         ::testing::Values(TBoxWay::CloseBox, TBoxWay::Escape, TBoxWay::Enter, TBoxWay::ClickOK), BoxWayName);

// At the finish with the result board shown, a kept read of a card checked
// in is stored and accepted beside the board. While the board still waits
// for the next card, the operator deletes that run in the main window's grid
// and answers "Poista"'s question: the run is gone for good. Its read is not
// kept again, and the next processing of the event does not store it again.
TEST_F(KeptReads, ARunDeletedInTheGridWhileTheBoardWaitsIsNotKeptAgain)
{
    Refuse(true);
    Reader_.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(PumpUntil([&] { return !DataModule1->KeptReads().isEmpty() && Reader->EmitDeviceEnabled(); }, 10000));
    Reader_.Wait();
    ASSERT_EQ(DataModule1->KeptReads().size(), 1);
    Refuse(false);
    // (the runner was checked in at the start)
    Db.Exec(QStringLiteral("insert into VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, CONTROL_CARD, RESULT_STATUS, "
                           "PERSON_NAME) values (900, 100, '012345', 'M', 'Aino Virtanen')"));

    formMain->iChipReadDelay = 10;
    formMain->bResultBoardVisible = true;
    Board->Show();
    Process(100);
    const QString accepted = QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = 900 "
                                            "and RESULT_STATUS = 'V'");
    ASSERT_TRUE(PumpUntil([&] { return Value(accepted).toInt() == 1 && !Dialog->Visible(); }, 15000))
        << "the kept read was not accepted beside the board";
    ASSERT_TRUE(DataModule1->KeptReads().isEmpty());
    ASSERT_FALSE(Reader->EmitDeviceEnabled()) << "the board's next-card wait is over already";

    // "Poista" on that run, its question answered by the operator's Enter.
    formMain->nayta_tulokset_grid();
    formMain->refreshMainGrid();
    ASSERT_EQ(formMain->nMainGridCurrentResultClassId, 900);
    int answer = 0;
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        QTimer::singleShot(0, [] { LeaveBox(TBoxWay::Enter); });
        answer = ShowMessageBoxWindow(R);
        return answer;
    });
    ASSERT_TRUE(formMain->actMainGridDelete->Execute());
    EXPECT_EQ(answer, IDYES);
    EXPECT_FALSE(Reader->EmitDeviceEnabled()) << "the board's wait ended before the deletion";
    EXPECT_EQ(Runs(100), 0);
    EXPECT_TRUE(DataModule1->KeptReads().isEmpty()) << "the deleted run's read is kept again";
    EXPECT_FALSE(QFile::exists(Db.Home.File(kKeptFile))) << "the deleted run's read is in the file again";

    // The wait ends, and the next processing stores nothing.
    ASSERT_TRUE(PumpUntil([&] { return Reader->EmitDeviceEnabled(); }, 15000));
    Process(100);
    PumpFor(6000);
    EXPECT_EQ(Runs(100), 0) << "the deleted run came back";
    EXPECT_TRUE(DataModule1->KeptReads().isEmpty());
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// The disk refuses the kept reads' file (here a folder stands at its name, as
// a full disk refuses the write): the read is kept in memory only, which a
// program ended now would lose, so the day log and the operator hear that it
// could not be written, with the file and the error, once. The file is
// tried again while reading, and once the disk takes it the read is in it.
TEST_F(KeptReads, AKeptReadTheDiskRefusesIsToldAndWrittenOnceTheDiskTakesIt)
{
    QStringList logged;
    SetMessageListSink([&](const QString& Line) { logged << Line; });
    const QString path = Db.Home.File(kKeptFile);
    ASSERT_TRUE(QDir().mkpath(path));
    const QString told = txt::ChipReadsNotWritten.left(txt::ChipReadsNotWritten.indexOf(QStringLiteral("%2"))).arg(path);
    const auto toldCount = [&] {
        return std::count_if(Boxes.begin(), Boxes.end(), [&](const TMessageBoxRequest& b) { return b.Text.startsWith(told); });
    };
    Refuse(true);
    Reader_.Place(FixtureCard(12345), 4);
    ASSERT_TRUE(PumpUntil([&] { return !DataModule1->KeptReads().isEmpty() && toldCount() > 0; }, 10000)) << BoxTexts().join(QLatin1Char('\n')).toStdString();
    Reader_.Wait();
    EXPECT_EQ(logged.filter(told).size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    const QString read = DataModule1->KeptReads().first();
    // refused again and again while the file still cannot be written: told once
    PumpFor(11000);
    EXPECT_EQ(toldCount(), 1) << BoxTexts().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(path); }, 12000)) << logged.join(QLatin1Char('\n')).toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("100\tMAALI\t") + read + QLatin1Char('\n'));
    EXPECT_EQ(logged.filter(txt::ChipReadsWrittenAgain.arg(path)).size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    Refuse(false);
}
