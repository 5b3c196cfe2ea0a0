// The reader's device control and the repeat filter.

#include "app/vrkMainForm.h"
#include "devices/serial/SerComPort.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkReceiptPrinter.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/PtyPair.h"
#include "tools/emitsim/EmitCard.h"

namespace {

struct TFilterCase {
    const char* Successively;
    const char* MainFunction;
    const char* LastAction;
    const char* Forest;
    // Cards in order; the expected dispatches.
    std::vector<const char*> Cards;
    std::vector<const char*> Dispatched;
};

}  // namespace

TEST_F(FinishDesk, RepeatFilterDropsWhatTheSettingsCallRepeats)
{
    const std::vector<TFilterCase> cases = {
        // a card lying on the reader, taken off and put back: still a repeat
        {"E", "MAALI", "EI", "K", {"1", "1", "1"}, {"1"}},
        // only another card in between lets it through again
        {"E", "MAALI", "EI", "K", {"1", "2", "1"}, {"1", "2", "1"}},
        // "K" at the finish: the same card again after its dialog
        {"K", "MAALI", "MAALI_TULOS", "K", {"1", "1"}, {"1", "1"}},
        // ... but not after it was sent to the forest
        {"K", "MAALI", "MAALI_MAASTOON", "K", {"1", "1"}, {"1"}},
        // the start desk with READ_FOREST "K": twice in a row once
        {"K", "LAHTO", "EI", "K", {"1", "1", "2"}, {"1", "2"}},
        {"K", "LAHTO", "EI", "E", {"1", "1"}, {"1", "1"}},
        // a setting that is neither "K" nor "E" drops every card
        {"X", "MAALI", "EI", "K", {"1", "2"}, {}},
    };
    for (const TFilterCase& c : cases) {
        TFormEmitReader reader(nullptr);
        reader.AfterConstruction();
        QStringList got;
        reader.OnChipRead = [&](const QString& E) { got << TFormEmitReader::CardKey(E); };
        formMain->vc_chip_read_successively = QLatin1String(c.Successively);
        formMain->vc_main_function = QLatin1String(c.MainFunction);
        formMain->vc_last_result_action = QLatin1String(c.LastAction);
        formMain->vc_chip_read_forest = QLatin1String(c.Forest);
        for (const char* card : c.Cards)
            reader.ProcessEmit(CleanEmit(QLatin1String(card)));
        QStringList want;
        for (const char* card : c.Dispatched)
            want << QString::fromLatin1(card).rightJustified(6, QLatin1Char('0'));
        EXPECT_EQ(got, want) << c.Successively << " " << c.MainFunction << " " << c.LastAction << " " << c.Forest;
    }
}

// A card handed to its dialog is the card read last, whatever the dialog made
// of it; but only at the desk that read it (one reader serves the start and
// then the finish).
TEST_F(FinishDesk, EveryDispatchedReadMakesARepeatButOnlyAtItsOwnDesk)
{
    TFormEmitReader reader(nullptr);
    reader.AfterConstruction();
    int dispatched = 0;
    reader.OnChipRead = [&](const QString&) { ++dispatched; };
    formMain->vc_chip_read_successively = QStringLiteral("E");
    formMain->vc_chip_read_forest = QStringLiteral("K");
    formMain->vc_last_result_action = QStringLiteral("EI");
    const auto desk = [&](const char* Function) {
        formMain->vc_main_function = QLatin1String(Function);
        reader.MainFunctionChanged();
    };
    const auto read = [&] {
        reader.ProcessEmit(CleanEmit(QStringLiteral("12345")));
        return dispatched;
    };
    desk("MAALI");
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(read(), 1) << "a repeat at the finish";
    desk("LAHTO");
    EXPECT_EQ(read(), 2) << "the same card's check-in";
    EXPECT_EQ(read(), 2) << "a repeat at the start";
    desk("MAALI");
    EXPECT_EQ(read(), 3) << "the same card's finish";
    EXPECT_EQ(read(), 3);
    // the settings box "Lue sama kilpailukortti uudelleen" lets it through
    formMain->vc_chip_read_successively = QStringLiteral("K");
    EXPECT_EQ(read(), 4);
}

// A card dropped as the one read last is not dropped silently: the operator's
// box says so, and at the board the runner gets "read again" with the last
// result instead of the read error once the read panel's wait runs out.
TEST_F(FinishDesk, TheSameCardDroppedIsToldToTheOperatorAndAtTheBoard)
{
    TFormEmitReader reader(nullptr);
    reader.AfterConstruction();
    QStringList got;
    reader.OnChipRead = [&](const QString& E) { got << TFormEmitReader::CardKey(E); };
    formMain->vc_chip_read_successively = QStringLiteral("E");
    formMain->vc_main_function = QStringLiteral("MAALI");
    formMain->vc_last_result_action = QStringLiteral("MAALI_TULOS");
    reader.ProcessEmit(CleanEmit(QStringLiteral("12345")));
    EXPECT_TRUE(Host.ReadAgain.isEmpty());
    reader.ProcessEmit(CleanEmit(QStringLiteral("12345")));
    EXPECT_EQ(got, QStringList{QStringLiteral("012345")});
    EXPECT_EQ(Host.ReadAgain, QStringList{QStringLiteral("012345")});

    formMain->bResultBoardVisible = true;
    Board->Show();
    Board->nlastResultsClass_id = StoreRead(CleanEmit(QStringLiteral("12345")));
    reader.EnableDevice();
    Board->ShowReadPanel();
    reader.ProcessEmit(CleanEmit(QStringLiteral("12345")));
    EXPECT_FALSE(Board->ReadPanelVisible());
    EXPECT_EQ(Board->fcpNextChipPanel->Caption(), fdtxt::SameChip);
    EXPECT_EQ(Board->fcNimi->Caption(), "Virtanen Matti");
    EXPECT_FALSE(reader.EmitDeviceEnabled());  // the next-card wait turns it on
    EXPECT_EQ(got.size(), 1);
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

TEST_F(FinishDesk, SameCardContentIgnoresTheReadTimeAndTheReadersOwnSlot)
{
    const QString a = Emit(QStringLiteral("12345"), {{0, 0}, {31, 600}, {100, 900}, {250, 1000}});
    QString b = Emit(QStringLiteral("12345"), {{0, 0}, {31, 600}, {100, 900}, {250, 1004}});
    b.replace(QStringLiteral("18."), QStringLiteral("19."));
    EXPECT_TRUE(SameCardContent(a, b));
    EXPECT_FALSE(SameCardContent(a, Emit(QStringLiteral("12345"), {{0, 0}, {31, 601}, {100, 900}, {250, 1000}})));
    EXPECT_FALSE(SameCardContent(a, Emit(QStringLiteral("12346"), {{0, 0}, {31, 600}, {100, 900}, {250, 1000}})));
    EXPECT_FALSE(SameCardContent(a, QStringLiteral("abc")));
}

TEST_F(FinishDesk, CardKeyIsFieldFourWithoutQuotes)
{
    EXPECT_EQ(TFormEmitReader::CardKey(CleanEmit(QStringLiteral("12345"))), "012345");
    EXPECT_EQ(TFormEmitReader::CardKey(CleanEmit(QStringLiteral("1234567"))), "1234567");
    EXPECT_EQ(TFormEmitReader::CardKey(QStringLiteral("abc")), "");
}

TEST_F(FinishDesk, ReaderStartsOnlyWithAPortAndRefusesThePrinterOnTheSamePort)
{
    PtyPair pty;
    // no port chosen: the reader stays stopped and asks for one
    Reader->StartDevice();
    EXPECT_FALSE(Reader->EmitDeviceStarted());
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().Text, fdtxt::ReaderPortMissing);
    EXPECT_EQ(Host.Menu.back(), "MENU3_QUESTION");

    Reader->cbbLukulaiteCom->SetItems({pty.NearPath()});
    Reader->cbbTulostinCom->SetItems({pty.NearPath()});
    Reader->cbbLukulaiteCom->SetItemIndex(0);
    formMain->n_chip_reader_com = pty.NearPath();
    Reader->StartDevice();
    EXPECT_TRUE(Reader->EmitDeviceStarted());
    EXPECT_TRUE(Reader->EmitDeviceEnabled());
    EXPECT_TRUE(Reader->SerComPort1->Open());

    // the printer on the reader's port: refused with a box, no printer port
    const size_t before = Boxes.size();
    Reader->cbbTulostinCom->SetItemIndex(0);
    Reader->cbbTulostinComChange(nullptr);
    ASSERT_EQ(Boxes.size(), before + 1);
    EXPECT_EQ(Boxes.back().Text, fdtxt::PrinterPortTaken);
    EXPECT_EQ(Reader->cbbTulostinCom->ItemIndex(), -1);
    EXPECT_TRUE(formMain->n_chip_printer_com.isEmpty());
    EXPECT_TRUE(Printer->Port().isEmpty());
    EXPECT_FALSE(Host.PrintBadgeEnabled);

    // a second start only repeats the printer check
    Reader->StartDevice();
    EXPECT_TRUE(Reader->EmitDeviceStarted());
    EXPECT_EQ(Boxes.size(), before + 1);

    Reader->StopDevice();
    EXPECT_FALSE(Reader->EmitDeviceStarted());
    EXPECT_FALSE(Reader->SerComPort1->Open());
    EXPECT_EQ(Host.Menu.back(), "MENU3_QUESTION");
}

// Line noise that came while reading was off is taken from the port and is
// no card: nothing is dispatched and nothing is left to read.
TEST_F(FinishDesk, NoiseThatCameWhileReadingWasOffIsTakenAndReadsAsNoCard)
{
    PtyPair pty;
    Reader->cbbLukulaiteCom->SetItems({pty.NearPath()});
    Reader->cbbLukulaiteCom->SetItemIndex(0);
    formMain->n_chip_reader_com = pty.NearPath();
    QStringList got;
    Reader->OnChipRead = [&](const QString& E) { got << E; };
    Reader->StartDevice();
    Reader->DisableDevice();
    // a whole card's worth of bytes while a dialog is open
    QByteArray junk(600, char(0x20));
    pty.WriteFar(junk);
    PumpFor(200);
    EXPECT_TRUE(got.isEmpty());
    Reader->EnableDevice();
    EXPECT_EQ(Host.Menu.back(), "MENU3_OK");
    EXPECT_EQ(Reader->SerComPort1->InBuffUsed(), 0);
    PumpFor(200);
    EXPECT_TRUE(got.isEmpty());
}

// The card whose dialog is open still lies on the reader and keeps sending
// itself, with some line noise: enabling the reader again drops all of it,
// and the card is not read a second time.
TEST_F(FinishDesk, EnablingTheReaderDropsWhatArrivedWhileItWasDisabled)
{
    PtyPair pty;
    Reader->cbbLukulaiteCom->SetItems({pty.NearPath()});
    Reader->cbbLukulaiteCom->SetItemIndex(0);
    formMain->n_chip_reader_com = pty.NearPath();
    formMain->vc_chip_read_successively = QStringLiteral("K");
    QStringList got;
    Reader->OnChipRead = [&](const QString& E) {
        got << TFormEmitReader::CardKey(E);
        Reader->DisableDevice();  // as the card dispatch does around its dialog
    };
    Reader->StartDevice();
    const QByteArray card = EmitWire(EmitFrame(FixtureCard(11111u)));
    pty.WriteFar(card + card + card + card);
    ASSERT_TRUE(PumpUntil([&] { return !got.isEmpty(); }, 3000));
    // while the dialog is open: the same card again and again, and noise
    for (int i = 0; i < 4; ++i)
        pty.WriteFar(card);
    pty.WriteFar(QByteArray(600, char(0x20)));
    PumpFor(200);
    EXPECT_EQ(got.size(), 1);
    Reader->EnableDevice();
    EXPECT_EQ(Host.Menu.back(), "MENU3_OK");
    PumpFor(300);
    EXPECT_EQ(got, QStringList({QStringLiteral("011111")})) << "the card in hand is not read again";
    EXPECT_EQ(Reader->SerComPort1->InBuffUsed(), 0);
}

// Three runners back to back: the second and third cards arrive while the
// first one's dialog keeps reading off. Each is read after all, once and in
// turn; the first card's further frames (it still lay on the reader) are not
// a new read.
TEST_F(FinishDesk, ACardPutOnTheReaderWhileReadingIsOffIsReadWhenItComesOn)
{
    PtyPair pty;
    Reader->cbbLukulaiteCom->SetItems({pty.NearPath()});
    Reader->cbbLukulaiteCom->SetItemIndex(0);
    formMain->n_chip_reader_com = pty.NearPath();
    formMain->vc_chip_read_successively = QStringLiteral("K");
    QStringList got;
    Reader->OnChipRead = [&](const QString& E) {
        got << TFormEmitReader::CardKey(E);
        Reader->DisableDevice();  // as the card dispatch does around its dialog
    };
    Reader->StartDevice();
    QByteArray wire;
    for (uint32_t card : {11111u, 22222u, 33333u})
        for (int i = 0; i < 4; ++i)
            wire += EmitWire(EmitFrame(FixtureCard(card)));
    pty.WriteFar(wire);
    ASSERT_TRUE(PumpUntil([&] { return !got.isEmpty(); }, 3000));
    PumpFor(200);
    EXPECT_EQ(got, QStringList({QStringLiteral("011111")}));
    Reader->EnableDevice();
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }, 3000)) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got.last(), QStringLiteral("022222"));
    Reader->EnableDevice();
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }, 3000)) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got.last(), QStringLiteral("033333"));
    Reader->EnableDevice();
    PumpFor(200);
    EXPECT_EQ(got.size(), 3) << got.join(QLatin1Char(' ')).toStdString();
}

// A card put down while reading was off belongs to the processing it was
// put down in: stopping the event ("Lopeta", "Tapahtuma valmis" stop the
// reader) keeps it for its own event and desk function, so it is not read
// into another event processed next, nor at the other function, but once
// its event is processed at its function again. A device refresh within the
// processing (the reader stopped and started) keeps it held.
TEST_F(FinishDesk, ACardHeldWhenTheEventStopsIsReadOnlyWhenItsEventIsProcessedAtItsFunctionAgain)
{
    PtyPair pty;
    Reader->cbbLukulaiteCom->SetItems({pty.NearPath()});
    Reader->cbbLukulaiteCom->SetItemIndex(0);
    formMain->n_chip_reader_com = pty.NearPath();
    QStringList got;
    Reader->OnChipRead = [&](const QString& E) {
        got << TFormEmitReader::CardKey(E);
        Reader->DisableDevice();  // as the card dispatch does around its dialog
    };
    const auto put = [&pty](uint32_t Card) {
        QByteArray wire;
        for (int i = 0; i < 4; ++i)
            wire += EmitWire(EmitFrame(FixtureCard(Card)));
        pty.WriteFar(wire);
    };
    // a card read, and the next runner's card put down while its dialog
    // keeps reading off
    const auto readAndHold = [&](uint32_t Read, uint32_t Held) {
        put(Read);
        ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }, 3000)) << got.join(QLatin1Char(' ')).toStdString();
        put(Held);
        PumpFor(300);
        ASSERT_TRUE(PumpUntil([&] { return Reader->SerComPort1->InBuffUsed() == 0; }, 3000));
    };
    // the first dialog of what follows ends
    const auto dialogEnds = [&] {
        Reader->DisableDevice();
        Reader->EnableDevice();
        PumpFor(500);
    };
    Reader->StartDevice();
    ASSERT_NO_FATAL_FAILURE(readAndHold(11111, 22222));
    // "Virkistä laitteet" meanwhile: the card is still read
    Reader->StopDevice();
    Reader->StartDevice();
    dialogEnds();
    EXPECT_EQ(got, QStringList({QStringLiteral("011111"), QStringLiteral("022222")}));

    got.clear();
    Reader->EnableDevice();  // the held card's dialog ended
    ASSERT_NO_FATAL_FAILURE(readAndHold(33333, 44444));
    ASSERT_EQ(formMain->vc_main_function, QStringLiteral("MAALI"));
    // "Lopeta", then "Aloita" of Event by the desk's Function
    const auto process = [&](int64_t Event, const QString& Function) {
        formMain->nCurrentProcessedEvent = 0;
        Reader->StopDevice();
        formMain->vc_main_function = Function;
        formMain->nCurrentProcessedEvent = Event;
        Reader->StartDevice();
        ASSERT_TRUE(Reader->EmitDeviceEnabled());
        dialogEnds();
    };
    ASSERT_NO_FATAL_FAILURE(process(200, QStringLiteral("MAALI")));
    EXPECT_EQ(got, QStringList({QStringLiteral("033333")})) << "read into another event";
    ASSERT_NO_FATAL_FAILURE(process(100, QStringLiteral("LAHTO")));
    EXPECT_EQ(got, QStringList({QStringLiteral("033333")})) << "read at the other function";
    ASSERT_EQ(DataModule1->KeptReadList().size(), 1);
    EXPECT_EQ(DataModule1->KeptReadList().first().EventId, 100);
    EXPECT_EQ(DataModule1->KeptReadList().first().Function, QStringLiteral("MAALI"));
    ASSERT_NO_FATAL_FAILURE(process(100, QStringLiteral("MAALI")));
    EXPECT_EQ(got, QStringList({QStringLiteral("033333"), QStringLiteral("044444")}));
    // and the reader reads on
    dialogEnds();
    put(55555);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }, 3000)) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got.last(), QStringLiteral("055555"));
}

TEST_F(FinishDesk, AReaderPortThatCannotBeOpenedIsReportedAndLeftStopped)
{
    Reader->cbbLukulaiteCom->SetItems({QStringLiteral("/dev/ttyUSB-none")});
    Reader->cbbLukulaiteCom->SetItemIndex(0);
    formMain->n_chip_reader_com = QStringLiteral("/dev/ttyUSB-none");
    Reader->StartDevice();
    EXPECT_FALSE(Reader->EmitDeviceStarted());
    ASSERT_FALSE(Boxes.empty());
    // the port was chosen: the box names it and says why it did not open
    EXPECT_FALSE(Boxes.back().Text.contains(fdtxt::ReaderPortMissing)) << Boxes.back().Text.toStdString();
    EXPECT_TRUE(Boxes.back().Text.startsWith(fdtxt::ReaderPortOpenFailed.arg(QStringLiteral("/dev/ttyUSB-none"), QString())
                                                 .section(QLatin1Char('\r'), 0, 0)))
        << Boxes.back().Text.toStdString();
    EXPECT_TRUE(Boxes.back().Text.contains(QStringLiteral("ie_BadId"))) << Boxes.back().Text.toStdString();
    EXPECT_EQ(Host.Menu.back(), "MENU3_EXLAMATION");
}
