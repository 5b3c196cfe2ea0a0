// The result board: its waits, the standings around the runner, the sounds
// and the next-card wait.

#include "app/vrkMainForm.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcPanel.h"
#include "data/vrkDataModule.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkResultBoard.h"
#include "platform/os/Sound.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/RealInput.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TEST(ResultBoardWaits, FollowTheReadDelay)
{
    EXPECT_EQ(TformResultBoard::ReadErrorWaitMs(5), 2000);
    EXPECT_EQ(TformResultBoard::NextCardWaitMs(5), 5000);
    EXPECT_EQ(TformResultBoard::ReadErrorWaitMs(9), 4000);
    EXPECT_EQ(TformResultBoard::NextCardWaitMs(9), 9000);
    EXPECT_EQ(TformResultBoard::ReadErrorWaitMs(8), 4000);
    // no wait of nothing: the read panel stays a second, the next card is
    // invited at once
    EXPECT_EQ(TformResultBoard::ReadErrorWaitMs(1), 1000);
    EXPECT_EQ(TformResultBoard::ReadErrorWaitMs(0), 1000);
    EXPECT_EQ(TformResultBoard::NextCardWaitMs(0), 1);
}

TEST_F(FinishDesk, BoardShowsTheStandingsAroundTheRunnerAndHighlightsOnlyItsPlace)
{
    // twenty accepted runs of H21, one second apart
    QString script;
    for (int i = 1; i <= 20; ++i)
        script += QStringLiteral(
                      "INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, PERSON_ID, "
                      "ENTRY_FEE, INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, ORIGIN_CLIENT_NAME, RENTED_CHIP, "
                      "RESULT_STATUS, FIRST_RESULT_STATUS, PERSON_NAME, TIME_SEC, STATUS) VALUES (%1, 100, 1, '%2', 0, 0, "
                      "'2024-06-01 19:00:00', '2024-06-01 19:00:00', 401, 7, 'Testikone', 'E', 'V', 'V', 'Juoksija %3', "
                      "%4, '0');")
                      .arg(6000 + i)
                      .arg(200000 + i)
                      .arg(i)
                      .arg(1000 + i);
    Db.Exec(script, true);
    Board->Show();
    Board->ShowResultData(6018);
    EXPECT_EQ(Board->fcNimi->Caption(), "Juoksija 18");
    // the first three, then the rows around the runner
    EXPECT_EQ(Board->lblPSija[0]->Caption(), "1.");
    EXPECT_EQ(Board->lblPSija[2]->Caption(), "3.");
    QStringList places;
    int own = -1;
    for (int i = 0; i < 13; ++i) {
        places << Board->lblPSija[i]->Caption();
        if (Board->fcpP[i]->Color() == Board->cCurrentPlaceBgColor && Board->lblPSija[i]->Caption() == "18.")
            own = i;
    }
    EXPECT_TRUE(places.contains("18.")) << places.join(' ').toStdString();
    ASSERT_GE(own, 0);
    for (int i = 0; i < 13; ++i) {
        if (i != own) {
            EXPECT_EQ(Board->fcpP[i]->Color(), Board->cPlaceBgColor) << i;
        }
    }
    EXPECT_EQ(Board->fctila->Font()->Color(), RGB(0, 128, 0));
    EXPECT_TRUE(Sounds.empty());

    // a run without a place highlights no row
    const int64_t unplaced = StoreRead(Emit(QStringLiteral("54321"), {{0, 0}, {31, 600}, {100, 2400}, {250, 2700}}));
    Board->ShowResultData(unplaced);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Board->fcpP[i]->Color(), Board->cPlaceBgColor) << i;
    Board->Hide();
}

TEST_F(FinishDesk, ADisqualifiedRunOnARentedCardSoundsTwice)
{
    formMain->iResultBoardSound1 = 4;
    formMain->iResultBoardSound2 = 4;
    const int64_t id = StoreRead(Emit(QStringLiteral("77777"), {{0, 0}, {31, 600}, {100, 2400}, {250, 2700}}));
    Board->ShowResultData(id);
    EXPECT_EQ(Sounds, QStringList({SoundEventId(MB_ICONHAND), SoundEventId(MB_ICONHAND)}));
    EXPECT_TRUE(Board->fcpLainakortti->Visible());
    EXPECT_EQ(Board->fctila->Font()->Color(), clRed);

    // the settings pick the sounds: disqualified first, then the rented card
    Sounds.clear();
    formMain->iResultBoardSound1 = 2;
    formMain->iResultBoardSound2 = 3;
    Board->ShowResultData(id);
    EXPECT_EQ(Sounds, QStringList({SoundEventId(MB_ICONEXCLAMATION), SoundEventId(MB_ICONASTERISK)}));
}

TEST_F(FinishDesk, NextCardWaitEnablesReadingOnlyOnceTheFinishDialogIsClosed)
{
    formMain->iChipReadDelay = 0;
    bool dialogOpen = true;
    Board->FinishDialogShowing = [&] { return dialogOpen; };
    Board->Show();
    Reader->DisableDevice();
    Board->HideReadPanel();  // "NEXT": the next-card wait starts
    PumpFor(100);
    EXPECT_FALSE(Reader->EmitDeviceEnabled());
    dialogOpen = false;
    PumpUntil([this] { return Reader->EmitDeviceEnabled(); }, 2000);
    EXPECT_TRUE(Reader->EmitDeviceEnabled());
    EXPECT_EQ(Board->fcpNextChipPanel->Caption(), fdtxt::NextCard);
    Board->Hide();
}

TEST_F(FinishDesk, ReadPanelEndsWithTheRefusalOrTheReadError)
{
    Board->Show();
    Board->ShowReadPanel();
    EXPECT_TRUE(Board->ReadPanelVisible());
    EXPECT_EQ(Board->fcpReadPanel->Width(), Board->Width() - int(std::lround(Board->Width() * 0.3)));
    Board->ShowNotInForest();
    Board->HideReadPanel();
    EXPECT_FALSE(Board->ReadPanelVisible());
    EXPECT_EQ(Board->fcpNextChipPanel->Caption(), fdtxt::NotInForest);
    // a card taken away early: the read-error wait ends the panel
    formMain->iChipReadDelay = 2;
    Board->ShowReadPanel();
    PumpUntil([this] { return !Board->ReadPanelVisible(); }, 3000);
    EXPECT_EQ(Board->vcReadPanelType, "NEXT");  // told once: a later opening tells nothing again
    EXPECT_EQ(Board->fcpNextChipPanel->Caption(), fdtxt::ReadFailed);
    Board->Hide();
}

// "Suurenna" and "Pienennä" scale what the board shows with its window: the
// runner's texts and the standings rows grow with the window to the
// desktop's height and come back.
TEST_F(FinishDesk, EnlargingTheBoardScalesItsTextsAndRows)
{
    Board->Show();
    Board->ShowResultData(StoreRead(CleanEmit(QStringLiteral("12345"))));
    struct TLook {
        int Height, RowTop, RowHeight, RowWidth, NameFont, RowFont;
    };
    const auto look = [this] {
        return TLook{Board->Height(),          Board->fcpP[5]->Top(),   Board->fcpP[5]->Height(), Board->fcpP[5]->Width(),
                     Board->fcNimi->Font()->Size(), Board->lblPNimi[5]->Font()->Size()};
    };
    // a picture of each size for a look (under a real display)
    const auto shot = [this](const char* Name) {
        if (const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !dir.isEmpty())
            Board->Widget()->grab().save(dir + QLatin1Char('/') + QLatin1String(Name), "PNG");
    };
    const TLook before = look();
    shot("board_normal.png");
    realinput::ClickMiddle(Board->fcNimi);
    ASSERT_TRUE(Board->btnEnlarge->Visible());
    realinput::ClickMiddle(Board->btnEnlarge);
    const TLook big = look();
    shot("board_enlarged.png");
    // the whole window, frame included, grows to the desktop's height
    const TRect whole = Board->FrameBoundsRect();
    ASSERT_LE(whole.Height(), Board->nDesktopHeight);
    ASSERT_GE(whole.Height(), Board->nDesktopHeight - (whole.Height() - big.Height));
    ASSERT_NE(big.Height, before.Height);
    const double r = double(big.Height) / before.Height;
    EXPECT_NEAR(big.RowTop, before.RowTop * r, 2);
    EXPECT_NEAR(big.RowHeight, before.RowHeight * r, 2);
    EXPECT_NEAR(big.RowWidth, before.RowWidth * r, 2);
    EXPECT_NEAR(big.NameFont, before.NameFont * r, 1);
    EXPECT_NEAR(big.RowFont, before.RowFont * r, 1);
    realinput::ClickMiddle(Board->btnShrink);
    const TLook back = look();
    EXPECT_NEAR(back.Height, before.Height, 1);
    EXPECT_NEAR(back.RowTop, before.RowTop, 2);
    EXPECT_NEAR(back.RowWidth, before.RowWidth, 2);
    EXPECT_EQ(back.NameFont, before.NameFont);
    EXPECT_EQ(back.RowFont, before.RowFont);
    Board->Hide();
}

// A click anywhere on the board brings its buttons: on the board itself, on
// a standings row, beside the rows, on the next-card panel and on the read
// panel while a card is being read.
TEST_F(FinishDesk, AClickAnywhereOnTheBoardShowsItsButtons)
{
    Board->Show();
    Board->ShowResultData(StoreRead(CleanEmit(QStringLiteral("12345"))));
    const int rowsLeft = Board->fcpP[0]->Left(), rowsTop = Board->fcpP[0]->Top();
    struct TSpot {
        const char* Where;
        QPoint At;
        bool Reading;
    };
    const TSpot spots[] = {
        {"board", QPoint(8, 260), false},
        {"standings row", QPoint(rowsLeft + 400, rowsTop + 12), false},
        {"beside the rows", QPoint(rowsLeft - 5, rowsTop + 100), false},
        {"next-card panel", QPoint(Board->Width() / 2, Board->Height() - 20), false},
        {"read panel", QPoint(Board->Width() / 2, Board->Height() / 2), true},
    };
    for (const TSpot& s : spots) {
        SCOPED_TRACE(s.Where);
        Board->Hide();
        Board->Show();
        if (s.Reading)
            Board->ShowReadPanel();
        ASSERT_FALSE(Board->btnClose->Visible());
        realinput::Click(Board, s.At);
        EXPECT_TRUE(Board->btnClose->Visible());
        EXPECT_TRUE(Board->btnProcess->Visible());
    }
    // the buttons over the read panel, for a look under a real display
    if (const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !dir.isEmpty())
        Board->Widget()->grab().save(dir + QStringLiteral("/board_reading_buttons.png"), "PNG");
    Board->Hide();
}

// "Käsittele" while a finish dialog still shows beside the board (its
// automatic acceptance failed, or it was waiting for the operator when the
// board was shown): the dialog comes to the front with its own read, and
// the run of the grid's current row is neither opened over it nor deleted
// when the dialog is let go.
TEST_F(FinishDesk, ProcessOnTheBoardBringsTheFinishDialogShowingBesideIt)
{
    const int64_t gridRow = StoreRead(CleanEmit(QStringLiteral("12345")));
    formMain->nMainGridCurrentResultClassId = gridRow;
    formMain->vc_last_read_chip.clear();
    Dialog->vcChipString = CleanEmit(QStringLiteral("44444"));
    Dialog->iResultsClassId = 0;
    Dialog->Show();
    PumpFor(100);
    ASSERT_TRUE(Dialog->Visible());
    const int64_t read = Dialog->iResultsClassId;
    ASSERT_NE(read, 0);
    ASSERT_NE(read, gridRow);
    formMain->bResultBoardVisible = true;
    Board->Show();
    realinput::Click(Board, QPoint(8, 260));
    ASSERT_TRUE(Board->btnProcess->Visible());
    realinput::ClickMiddle(Board->btnProcess);
    PumpFor(100);
    EXPECT_TRUE(Dialog->Visible());
    EXPECT_EQ(Dialog->iResultsClassId, read);
    // the screen as the operator sees it then (under a real display)
    if (const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !dir.isEmpty())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(dir + QStringLiteral("/board_process_beside_dialog.png"), "PNG");
    realinput::ClickMiddle(Dialog->btnCancel);
    PumpFor(100);
    EXPECT_FALSE(Dialog->Visible());
    const QString runs = QStringLiteral("select count(*) from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1");
    EXPECT_EQ(Value(runs.arg(gridRow)).toInt(), 1) << "the grid's run was deleted";
    EXPECT_EQ(Value(runs.arg(read)).toInt(), 0) << "the read let go stayed";
    formMain->bResultBoardVisible = false;
    Board->Hide();
}

// A card refused at the board (read again, or not registered into the
// forest) and a read that failed are told once: "Käsittele" afterwards opens
// the grid's run for the operator, and the runner at the board is not told
// of the refusal again, with the last result and its sounds.
TEST_F(FinishDesk, ARefusalAtTheBoardIsNotToldAgainWhenTheOperatorOpensARun)
{
    const int64_t gridRow = StoreRead(CleanEmit(QStringLiteral("12345")));
    formMain->nMainGridCurrentResultClassId = gridRow;
    formMain->iChipReadDelay = 1;
    formMain->iResultBoardSound1 = 4;
    formMain->iResultBoardSound2 = 4;
    formMain->bResultBoardVisible = true;
    struct TRefusal {
        const char* What;
        QString Emit;  // empty: the card taken away early
        QString Told;
    };
    const TRefusal refusals[] = {
        {"same card", CleanEmit(QStringLiteral("12345")), fdtxt::SameChip},
        {"not in the forest", CleanEmit(QStringLiteral("44444")), fdtxt::NotInForest},
        {"read error", QString(), fdtxt::ReadFailed},
    };
    for (const TRefusal& r : refusals) {
        SCOPED_TRACE(r.What);
        Board->Show();
        Board->nlastResultsClass_id = gridRow;
        formMain->vc_last_read_chip.clear();
        Board->ShowReadPanel();
        if (!r.Emit.isEmpty()) {
            Dialog->vcChipString = r.Emit;
            Dialog->iResultsClassId = 0;
            Dialog->Show();
            ASSERT_TRUE(PumpUntil([this] { return !Dialog->Visible(); }, 5000));
        }
        ASSERT_TRUE(PumpUntil([&] { return Board->fcpNextChipPanel->Caption() == r.Told; }, 5000));
        ASSERT_TRUE(PumpUntil([this] { return Board->fcpNextChipPanel->Caption() == fdtxt::NextCard; }, 5000));
        const qsizetype soundsBefore = Sounds.size();
        QString toldAtOpening;
        qsizetype soundsAtOpening = -1;
        OnModal = [&](TCustomForm*) {
            toldAtOpening = Board->fcpNextChipPanel->Caption();
            soundsAtOpening = Sounds.size();
            return int(mrCancel);
        };
        realinput::Click(Board, QPoint(8, 260));
        ASSERT_TRUE(Board->btnProcess->Visible());
        realinput::ClickMiddle(Board->btnProcess);
        ASSERT_TRUE(PumpUntil([&] { return soundsAtOpening >= 0; }, 5000));
        OnModal = nullptr;
        EXPECT_EQ(toldAtOpening, fdtxt::NextCard);
        EXPECT_EQ(soundsAtOpening, soundsBefore);
        EXPECT_EQ(Board->vcReadPanelType, "NEXT");
        Board->Hide();
    }
    formMain->bResultBoardVisible = false;
}
