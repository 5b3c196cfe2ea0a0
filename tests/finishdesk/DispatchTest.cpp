// The card dispatch by desk and board, the test entry, and the device list
// with arrival and removal notices.

#include "app/vrkMainForm.h"
#include "components/base/rTabControlEx.h"
#include "components/framed/FcPanel.h"
#include "data/vrkEntities.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/ProgramTexts.h"
#include "results/vrkResultsClass2.h"
#include "results/vrkResultsClassForest.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

struct TDispatchCase {
    const char* Name;
    const char* MainFunction;
    const char* ReadForest;
    bool InForest;
    bool Board;
    // expected: "finish-modal", "finish-shown", "check-in"
    const char* Opens;
    bool EnabledAfter;
};

}  // namespace

TEST_F(FinishDesk, ChipReadOpensTheDialogOfTheDeskAndMode)
{
    Db.Exec(QStringLiteral(
        "INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, PERSON_ID, ENTRY_FEE, "
        "INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, ORIGIN_CLIENT_NAME, RENTED_CHIP, RESULT_STATUS, "
        "FIRST_RESULT_STATUS, PERSON_NAME, REGISTERED_TIME) VALUES (5001, 100, 1, '054321', 1002, 12, "
        "'2024-06-01 18:00:00', '2024-06-01 18:00:00', 402, 7, 'Testikone', 'E', 'M', 'M', 'Korhonen Anna', "
        "'2024-06-01 18:00:00');"));
    const std::vector<TDispatchCase> cases = {
        {"finish, board hidden", "MAALI", "K", false, false, "finish-modal", true},
        {"finish, board shown", "MAALI", "K", false, true, "finish-shown", false},
        {"start, not in forest", "LAHTO", "K", false, false, "check-in", true},
        {"start, in forest, READ_FOREST E", "LAHTO", "E", true, false, "check-in", true},
        {"start, in forest, READ_FOREST K", "LAHTO", "K", true, false, "finish-modal", true},
    };
    for (const TDispatchCase& c : cases) {
        formMain->vc_main_function = QLatin1String(c.MainFunction);
        formMain->vc_chip_read_forest = QLatin1String(c.ReadForest);
        formMain->bResultBoardVisible = c.Board;
        formMain->vc_last_read_chip.clear();
        Host.CheckIns.clear();
        OnModal = [](TCustomForm*) { return int(mrCancel); };
        Dialog->vcChipString.clear();
        Reader->EnableDevice();
        const QString chip = c.InForest ? CleanEmit(QStringLiteral("54321")) : CleanEmit(QStringLiteral("12345"));
        formMain->ChipRead(chip);
        // a modal showing has ended when ChipRead returns; one next to the
        // board is still open
        const bool finish = Dialog->vcChipString == chip;
        const QString opened = !Host.CheckIns.isEmpty() ? QStringLiteral("check-in")
                               : !finish                ? QStringLiteral("nothing")
                               : Dialog->Visible()      ? QStringLiteral("finish-shown")
                                                        : QStringLiteral("finish-modal");
        EXPECT_EQ(opened, QLatin1String(c.Opens)) << c.Name;
        EXPECT_EQ(Reader->EmitDeviceEnabled(), c.EnabledAfter) << c.Name;
        PumpUntil([this] { return !Dialog->Visible(); }, 3000);
        Dialog->vcChipString.clear();
    }
    formMain->bResultBoardVisible = false;
    // the registered card was accepted automatically (a clean run, not
    // rented); the other reads were cancelled and left nothing behind
    EXPECT_EQ(Value(QStringLiteral("select RESULT_STATUS from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = 5001")).toString(),
              "V");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 1);
}

// The main window shows the check-in's web entries page for an event
// flagged "K" and hides it otherwise, as its callers pass the event's flag
// before each opening; an opening keeps the page as the main window set it.
TEST_F(FinishDesk, TheMainWindowShowsTheCheckInsWebEntriesPageByTheFlag)
{
    TformResultsClassForest* w = UseCheckInWindow();
    Db.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"));
    DataModule1->getEventData(100);
    ASSERT_EQ(event->web_entries(), "K");
    for (const char* flag : {"E", "K", "", "E"}) {
        SCOPED_TRACE(flag);
        formMain->setForestWebEntries(QLatin1String(flag));
        EXPECT_EQ(w->rpgcntrlxEntries->Visible(), QLatin1String(flag) == QLatin1String("K"));
        // a new run without a card, as "Kirjaa uusi" opens it
        w->Run().vcChipString.clear();
        w->Run().iResultsClassId = 0;
        ASSERT_TRUE(w->Opening());
        EXPECT_EQ(w->rpgcntrlxEntries->Visible(), QLatin1String(flag) == QLatin1String("K"));
        w->Run().Cancel();
    }
}

// The start desk's dispatch sets the check-in window's own fields before it
// shows the window: the card read, a run with a card, a new run; whatever an
// earlier caller left in them.
TEST_F(FinishDesk, TheStartDeskSetsTheCheckInWindowsFieldsBeforeShowingIt)
{
    TformResultsClassForest* w = UseCheckInWindow();
    formMain->vc_main_function = QStringLiteral("LAHTO");
    formMain->vc_chip_read_forest = QStringLiteral("K");
    w->vcChipString = QStringLiteral("left over");
    w->bNoChip = true;
    w->iResultsClassId = 77;
    QString chip;
    bool noChip = true;
    int64_t id = -1;
    bool shown = false;
    OnModal = [&](TCustomForm* F) {
        shown = F == w;
        chip = w->vcChipString;
        noChip = w->bNoChip;
        id = w->iResultsClassId;
        return int(mrCancel);
    };
    Reader->EnableDevice();
    const QString read = CleanEmit(QStringLiteral("12345"));
    formMain->ChipRead(read);
    ASSERT_TRUE(shown);
    EXPECT_EQ(chip, read);
    EXPECT_FALSE(noChip);
    EXPECT_NE(id, 77);
    // the window's fields are the run's own
    EXPECT_EQ(&w->vcChipString, &w->Run().vcChipString);
    EXPECT_EQ(&w->iResultsClassId, &w->Run().iResultsClassId);
}

TEST_F(FinishDesk, ChipReadRefusesAnEventWithoutCoursesAndKeepsReading)
{
    event->Setclassess(0);
    Reader->EnableDevice();
    bool opened = false;
    OnModal = [&](TCustomForm*) {
        opened = true;
        return int(mrCancel);
    };
    ChipRead(CleanEmit(QStringLiteral("12345")));
    EXPECT_FALSE(opened);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().Text, fdtxt::EventHasNoCourses);
    EXPECT_TRUE(Reader->EmitDeviceEnabled());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 0);
}

// A text typed into the test entry without a card number ("Uusi (test)",
// typed, "Käsittele"): the start desk refuses it, as it has no card to look up
// and check in; the finish desk opens the finish dialog with it, whose
// storing shows the database's own refusal (shown and answered by Enter).
// Reading is on again afterwards either way.
TEST_F(FinishDesk, TheTestEntrysTextWithoutACardNumberIsRefusedOnlyAtTheStartDesk)
{
    struct TCase {
        const char* MainFunction;
        bool FinishDialog;
    };
    const QString typed = QStringLiteral("\"X\",\"0\"");
    QStringList shown;
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        shown << R.Text;
        return shownbox::AnswerByKey(R);
    });
    formMain->Windows.ChipString = [](const QString& EmitString) { ChipStringOK(EmitString); };
    formMain->ShowTestAction(true);
    // (shown over the fixture's event: the program's start-up is not run)
    formMain->OnShow = nullptr;
    formMain->Show();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    for (const TCase& c : {TCase{"LAHTO", false}, TCase{"MAALI", true}}) {
        SCOPED_TRACE(c.MainFunction);
        formMain->vc_main_function = QLatin1String(c.MainFunction);
        shown.clear();
        Host.CheckIns.clear();
        Dialog->vcChipString.clear();
        Reader->EnableDevice();
        QWidget* mainWindow = formMain->Widget()->window();
        mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow->windowHandle(), 3000));
        formMain->actMainGridNewTest->Execute();
        settle();
        realinput::ClickMiddle(formMain->edtChipString);
        ASSERT_TRUE(formMain->edtChipString->Focused());
        realinput::Type(formMain, typed);
        realinput::ClickMiddle(formMain->btnChipStringOK);
        settle();
        EXPECT_EQ(Dialog->vcChipString, c.FinishDialog ? typed : QString()) << "the finish dialog opened with the text";
        EXPECT_TRUE(Host.CheckIns.isEmpty());
        ASSERT_EQ(shown.size(), 1);
        if (c.FinishDialog)
            EXPECT_TRUE(shown[0].startsWith(fdtxt::ChipProcessingError)) << shown[0].toStdString();
        else
            EXPECT_EQ(shown[0], fdtxt::ChipStringNoCard);
        EXPECT_FALSE(formMain->fcpnlMainGrid->Visible());
        EXPECT_FALSE(Dialog->Visible());
        EXPECT_TRUE(Reader->EmitDeviceEnabled());
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS")).toInt(), 0);
    EXPECT_EQ(EmitCardNumber(CleanEmit(QStringLiteral("777"))), "000777");
    formMain->Windows.ChipString = nullptr;
}

// The port lists as the main window fills them: every serial port of the
// system, a configured pseudo-terminal among them, in plain text order.
TEST_F(FinishDesk, TheMainWindowFillsBothPortListsInTextOrder)
{
    PtyPair pty;
    formMain->n_chip_reader_com = pty.NearPath();
    for (TComboBox* list : {Reader->cbbLukulaiteCom, Reader->cbbTulostinCom})
        list->SetItems(QStringList{QStringLiteral("gone")});
    formMain->hae_com_portit();
    for (TComboBox* list : {Reader->cbbLukulaiteCom, Reader->cbbTulostinCom}) {
        SCOPED_TRACE(list->Name().toStdString());
        const QStringList items = list->Items();
        EXPECT_TRUE(items.contains(pty.NearPath()));
        EXPECT_FALSE(items.contains(QStringLiteral("gone")));
        QStringList sorted = items;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(items, sorted);
        EXPECT_TRUE(list->Sorted());
    }
}

// The plug notices are information boxes whose day-log line is marked as
// shown in a box ("X").
TEST_F(FinishDesk, RemovingTheReadersAdapterRestartsTheReaderWithoutItsPort)
{
    auto LoggedAsShown = [this](const QString& Text) {
        for (const QString& line : Db.LogLines())
            if (line.endsWith(QLatin1Char(';') + txt::KindInformation + QStringLiteral(";X;") + Text))
                return true;
        return false;
    };
    auto pty = std::make_unique<PtyPair>();
    const QString path = pty->NearPath();
    formMain->n_chip_reader_com = path;
    formMain->refreshDevices();
    ASSERT_TRUE(Reader->EmitDeviceStarted());
    Boxes.clear();

    pty.reset();  // unplugged: gone from the port list
    DeviceChanged(TDeviceChange::RemoveComplete, path);
    ASSERT_EQ(BoxTexts().size(), 2);
    EXPECT_EQ(BoxTexts()[0], fdtxt::ReaderPortMissing);
    EXPECT_EQ(BoxTexts()[1], path + fdtxt::PortRemoved);
    EXPECT_FALSE(Reader->EmitDeviceStarted());
    EXPECT_TRUE(LoggedAsShown(path + fdtxt::PortRemoved)) << Db.LogLines().join(QLatin1Char('\n')).toStdString();

    // plugged back in (as a new device path that the settings name)
    Boxes.clear();
    PtyPair again;
    formMain->n_chip_reader_com = again.NearPath();
    DeviceChanged(TDeviceChange::Arrival, again.NearPath());
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(BoxTexts()[0], again.NearPath() + fdtxt::PortArrived);
    EXPECT_TRUE(LoggedAsShown(again.NearPath() + fdtxt::PortArrived)) << Db.LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Reader->EmitDeviceStarted());
    EXPECT_EQ(Reader->cbbLukulaiteCom->Text(), again.NearPath());

    // while no event is processed a plug changes nothing
    Boxes.clear();
    formMain->nCurrentProcessedEvent = 0;
    TDeviceMonitor monitor;
    WatchDevices(monitor);
    monitor.Notify(TDeviceChange::RemoveComplete, again.NearPath());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(Reader->EmitDeviceStarted());
}
