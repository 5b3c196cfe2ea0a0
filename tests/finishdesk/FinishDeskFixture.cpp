/*
 * Sets up each finish-desk test over a database loaded from the fixture script, with the main
 * window's globals pointed at event 100 and its series and season. Message boxes, sounds and modal
 * showings go to hooks that record them and answer for the operator, so no test waits on a screen.
 * The reader, printer, result board and finish dialog are made under one owner and published in
 * the program's globals. TearDown clears the test callbacks first, then frees every form by
 * resetting that owner, and removes the hooks last.
 */
#include "tests/finishdesk/FinishDeskFixture.h"

#include "core/vrkDoMessage.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkReceiptPrinter.h"
#include "devices/vrkResultBoard.h"
#include "platform/os/Sound.h"
#include "results/vrkResultsClass2.h"
#include "results/vrkResultsClassForest.h"

#include <QCoreApplication>
#include <QFile>

void FinishDesk::SetUp()
{
    SetMessageListSink([](const QString&) {});
    ASSERT_TRUE(Db.Connect());
    QFile fx(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
    ASSERT_TRUE(fx.open(QIODevice::ReadOnly));
    Db.Exec(QString::fromUtf8(fx.readAll()));
    formMain->nCurrentProcessedEvent = 100;
    formMain->nCurrentProcessedEventS = 1;
    formMain->nCurrentProcessedEventSSeason = 10;
    formMain->iChipReadDelay = 5;
    DataModule1->getEventData(100);
    finishDeskHost = &Host;
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes.push_back(R);
        // Answers queued with Answer are used first, one per box, in order.
        if (!FAnswers.empty()) {
            const int a = FAnswers.front();
            FAnswers.pop_front();
            return a;
        }
        // The low four bits of the flags hold the button set: any box that offers Yes gets IDYES,
        // every other box gets IDOK.
        const unsigned buttons = R.Flags & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_YESCANCEL ? IDYES : IDOK;
    });
    SetSoundSink([this](const QString& EventId) { Sounds << EventId; });
    SetModalHook([this](TCustomForm* F) {
        // the posted work of the opening runs first, as the modal loop would
        QCoreApplication::processEvents();
        if (!F->Visible())
            return int(mrCancel);
        if (OnModal)
            return OnModal(F);
        return int(mrCancel);
    });
    FOwner = std::make_unique<TComponent>(nullptr);
    Reader = new TFormEmitReader(FOwner.get());
    formEmitReader = Reader;
    Printer = new TReceiptPrinter(FOwner.get());
    receiptPrinter = Printer;
    Board = new TformResultBoard(FOwner.get());
    formResultBoard = Board;
    Dialog = new TformResultsClass2(FOwner.get());
    formResultsClass2 = Dialog;
    // as the application object does for the windows it creates
    for (TCustomForm* f : std::initializer_list<TCustomForm*>{Reader, Board, Dialog})
        f->AfterConstruction();
}

void FinishDesk::TearDown()
{
    OnModal = nullptr;
    Host.OnCheckIn = nullptr;
    formResultsClassForest = nullptr;
    FOwner.reset();
    finishDeskHost = nullptr;
    SetMessageBoxHook(nullptr);
    SetSoundSink(nullptr);
    SetModalHook(nullptr);
    SetMessageListSink(nullptr);
}

TformResultsClassForest* FinishDesk::UseCheckInWindow()
{
    DataModule1->getEventSeriesData(1);
    DataModule1->getEventSeriesSeasonData(10);
    TResultsClassForestRun::Tila = -1;
    formResultsClassForest = new TformResultsClassForest(FOwner.get());
    formResultsClassForest->AfterConstruction();
    // Each check-in the dispatch asks the host for opens the real check-in dialog for that chip
    // string.
    Host.OnCheckIn = [](const QString& ChipString) { OpenCheckInDialog(ChipString, 0); };
    return formResultsClassForest;
}

QStringList FinishDesk::BoxTexts() const
{
    QStringList r;
    for (const TMessageBoxRequest& b : Boxes)
        r << b.Text;
    return r;
}

QString FinishDesk::Emit(const QString& Card, const std::vector<std::pair<int, int>>& Punches, const QString& ReadTime)
{
    // %1 is the card padded to six digits, %2 the card as a number (0 for a non-numeric card) and
    // %3 the read time, used twice; "12345" gives "012345" and 12345.
    QString s = QStringLiteral("\"X\",\"0\",\"0\",\"%1\",\"%3\",\"%3\",%2,0033,0021")
                    .arg(Card.rightJustified(6, QLatin1Char('0')))
                    .arg(Card.toLongLong())
                    .arg(ReadTime);
    // Always exactly 50 punch pairs: missing ones are 0,0 and any beyond 50 are dropped; {31, 300}
    // becomes ",031,00300".
    for (int i = 0; i < 50; ++i) {
        const auto p = i < int(Punches.size()) ? Punches[size_t(i)] : std::pair<int, int>{0, 0};
        s += QStringLiteral(",%1,%2").arg(p.first, 3, 10, QLatin1Char('0')).arg(p.second, 5, 10, QLatin1Char('0'));
    }
    return s;
}

QString FinishDesk::CleanEmit(const QString& Card)
{
    return Emit(Card, {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {100, 1500}, {250, 1600}});
}

int64_t FinishDesk::StoreRead(const QString& EmitString)
{
    int64_t id = 0;
    QString forest, message, flag;
    // A non-empty message fails the test but still returns whatever id the store set.
    DataModule1->insertResultsClass(EmitString, QStringLiteral("E"), QString(), QString(), id, forest, message, flag);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    return id;
}
