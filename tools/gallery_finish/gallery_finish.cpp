// Screenshots of the finish desk's windows (run under Xvfb): the finish
// dialog for a clean read, a mispunch, an unknown card and a rented card (read,
// and registered without a card), and the result board for a clean run with
// standings, a disqualified run and a rented card.
// The first argument names the output folder (default "gallery_finish").

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkMainForm.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkResultBoard.h"
#include "platform/database/FbScript.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "results/vrkResultsClass.h"
#include "results/vrkResultsClass2.h"
#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/framed/FcRadChk.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "platform/ui/DBCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

QString Emit(const QString& Card, const std::vector<std::pair<int, int>>& Punches)
{
    QString s = QStringLiteral("\"X\",\"0\",\"0\",\"%1\",\"01.06.2024 18.45.12.345\",\"01.06.2024 18.45.12.345\",%2,0033,0021")
                    .arg(Card.rightJustified(6, QLatin1Char('0')))
                    .arg(Card.toLongLong());
    for (int i = 0; i < 50; ++i) {
        const auto p = i < int(Punches.size()) ? Punches[size_t(i)] : std::pair<int, int>{0, 0};
        s += QStringLiteral(",%1,%2").arg(p.first, 3, 10, QLatin1Char('0')).arg(p.second, 5, 10, QLatin1Char('0'));
    }
    return s;
}

void Exec(const QString& Script)
{
    TFbTransaction t;
    t.SetConnection(DataModule1->convrkEventFD);
    TFbScript s;
    s.Connection = DataModule1->convrkEventFD;
    s.Transaction = &t;
    t.StartTransaction();
    s.ExecuteScript(Script);
    if (t.Active())
        t.Commit();
}

void Save(TCustomForm* Form, const QString& Path)
{
    for (int i = 0; i < 5; ++i)
        Application->ProcessMessages();
    TBitmap bmp;
    Form->PaintTo(&bmp);
    bmp.SaveToFile(Path);
}

// Opens a finish dialog for a read, does what the operator does first (Act),
// takes its picture and then accepts it (OK; a run without a person is kept
// locally).
int64_t ShotFinishDialog(const QString& EmitString, const QString& Path, TformResultsClass2* Dialog = nullptr,
                         const std::function<void(TformResultsClass2*)>& Act = {})
{
    TformResultsClass2* d = Dialog ? Dialog : formResultsClass2;
    d->vcChipString = EmitString;
    d->iResultsClassId = 0;
    SetModalHook([&](TCustomForm* F) {
        if (Act)
            Act(d);
        Save(F, Path);
        d->btnOKClick(nullptr);
        return int(mrOk);
    });
    d->ShowModal();
    SetModalHook(nullptr);
    return d->iResultsClassId;
}

// A rented-card registration without a card opened from the grid: the
// operator clears "Ei korttia", which frees the red "Lainakortti"; the
// picture is taken and the dialog cancelled.
void ShotRentedWithoutCard(const QString& Path)
{
    Exec(QStringLiteral(
        "INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, PERSON_ID, ENTRY_FEE, "
        "INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, ORIGIN_CLIENT_NAME, RENTED_CHIP, RESULT_STATUS, "
        "FIRST_RESULT_STATUS, PERSON_NAME, REGISTERED_TIME) VALUES (7900, 100, 1, '000000', 1003, 12, "
        "'2024-06-01 18:00:00', '2024-06-01 18:00:00', 401, 7, 'Testikone', 'K', 'M', 'M', '', "
        "'2024-06-01 18:00:00');"));
    TformResultsClass2* d = formResultsClass2;
    d->vcChipString.clear();
    d->iResultsClassId = 7900;
    SetModalHook([&](TCustomForm* F) {
        d->chkNoChip->SetChecked(false);
        Save(F, Path);
        d->cancelClick(nullptr);
        return int(mrCancel);
    });
    d->ShowModal();
    SetModalHook(nullptr);
}

// The operator zeroes the start and presses OK: refused (status OK without a
// time), the dialog stays open as the picture shows it; then cancelled.
void ShotZeroStartRefused(const QString& EmitString, const QString& Path)
{
    TformResultsClass2* d = formResultsClass2;
    d->vcChipString = EmitString;
    d->iResultsClassId = 0;
    SetModalHook([&](TCustomForm* F) {
        d->edtStartTime->DataLink()->Edit();
        d->edtStartTime->SetDateTime(std::floor(d->edtStartTime->DateTime()));
        d->btnOKClick(nullptr);
        Save(F, Path);
        d->cancelClick(nullptr);
        return int(mrCancel);
    });
    d->ShowModal();
    SetModalHook(nullptr);
}

// The operator tabs from "Lähtö" into "Maali" and types the hours of a
// corrected finish, key by key: the hours stand typed and the minutes are
// selected for the next digits. The picture is taken there; then cancelled.
void ShotFinishTypedOverHeld(const QString& EmitString, const QString& Path)
{
    TformResultsClass2* d = formResultsClass2;
    d->vcChipString = EmitString;
    d->iResultsClassId = 0;
    SetModalHook([&](TCustomForm* F) {
        d->edtStartTime->SetFocus();
        QApplication::processEvents();
        const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_Tab, QString()}, {Qt::Key_1, QStringLiteral("1")}, {Qt::Key_9, QStringLiteral("9")}};
        for (const auto& [key, text] : keys) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
            QApplication::processEvents();
        }
        Save(F, Path);
        d->cancelClick(nullptr);
        return int(mrCancel);
    });
    d->ShowModal();
    SetModalHook(nullptr);
}

// An accepted H21 run with a time, stored as it is (without the database's
// derivations), as an earlier finisher of the class.
QString FinisherRow(int Run, int Card, const QString& Name, int Seconds)
{
    return QStringLiteral(
               "INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, PERSON_ID, ENTRY_FEE, "
               "INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, ORIGIN_CLIENT_NAME, RENTED_CHIP, RESULT_STATUS, "
               "FIRST_RESULT_STATUS, PERSON_NAME, TIME_SEC, STATUS) VALUES (%1, 100, 1, '%2', 0, 0, '2024-06-01 19:00:00', "
               "'2024-06-01 19:00:00', 401, 7, 'Testikone', 'E', 'V', 'V', '%3', %4, '0');")
        .arg(Run)
        .arg(Card)
        .arg(Name)
        .arg(Seconds);
}

// Statements run without the web queue's triggers taking note.
void ExecAsStored(const QString& Statements)
{
    Exec(QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'VRK_NO_QUEUE', '1') from rdb$database;") + Statements);
}

// H21 grown long: a runner placed far down sees the top three and the rows
// around the runner; then the same with a runner read twice, whose better
// run is the one listed.
void ShotLongClassBoards(const QString& Out)
{
    QString runs;
    for (int i = 0; i < 30; ++i)
        runs += FinisherRow(7100 + i, 220000 + i, QStringLiteral("Juoksija %1").arg(i + 1), 1250 + i * 20);
    ExecAsStored(runs);
    formResultBoard->ShowResultData(7125);
    Save(formResultBoard, Out + QStringLiteral("/board_long_class.png"));
    ExecAsStored(QStringLiteral("UPDATE VRK_RESULTS_CLASS SET PERSON_ID = 1003 WHERE RESULTS_CLASS_ID IN (7102, 7120);"));
    formResultBoard->ShowResultData(7125);
    Save(formResultBoard, Out + QStringLiteral("/board_long_class_read_twice.png"));
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_finish");
    QDir().mkpath(out);
    qputenv("SORVEX_HOME", QDir(out).absolutePath().toLocal8Bit() + "/");
    SetMessageListSink([](const QString&) {});
    SetMessageBoxHook([](const TMessageBoxRequest& R) { return (R.Flags & 0xF) == MB_YESNO ? IDYES : IDOK; });

    // reads kept by an earlier program and at the finish, for the box of the
    // start of processing at the start desk (card 023456: no read of it is
    // stored here)
    QFile kept(QDir(out).absoluteFilePath(QStringLiteral("luennat_tallentamatta.txt")));
    if (kept.open(QIODevice::WriteOnly))
        kept.write((Emit(QStringLiteral("54321"), {{0, 0}, {31, 300}}) + QStringLiteral("\n100\tMAALI\t") +
                    Emit(QStringLiteral("23456"), {{0, 0}, {31, 300}}) + QStringLiteral("\n"))
                       .toUtf8());
    kept.close();

    TestDatabase db;
    Application->CreateForm(formMain);
    formMain->s_db_name = db.Path();
    formMain->s_db_user_name = QStringLiteral("SYSDBA");
    formMain->vcUILanguageCode = QStringLiteral("FI");
    formMain->SetBounds(0, 0, 1280, 800);
    Application->CreateForm(DataModule1);
    CreateEntityGlobals();
    if (!DataModule1->Connect())
        return 1;
    QFile fx(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
    if (!fx.open(QIODevice::ReadOnly))
        return 1;
    Exec(QString::fromUtf8(fx.readAll()));
    // a few earlier finishers of H21 for the board's standings
    QString runs;
    const char* names[] = {"Mäkinen Eero", "Laine Aino", "Heikkinen Juha", "Östman Säde", "Korpela Ville"};
    for (int i = 0; i < 5; ++i)
        runs += FinisherRow(7000 + i, 210000 + i, QString::fromUtf8(names[i]), 1320 + i * 95);
    ExecAsStored(runs);
    formMain->nCurrentProcessedEvent = 100;
    formMain->nCurrentProcessedEventS = 1;
    DataModule1->getEventData(100);

    Application->CreateForm(formResultsClass);
    Application->CreateForm(formResultsClass2);
    Application->CreateForm(formEmitReader);
    Application->CreateForm(formResultBoard);

    const int64_t clean = ShotFinishDialog(Emit(QStringLiteral("12345"), {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {100, 1500}, {250, 1600}}),
                                           out + QStringLiteral("/finish_clean.png"));
    const int64_t mispunch = ShotFinishDialog(Emit(QStringLiteral("54321"), {{0, 0}, {31, 600}, {32, 1200}, {100, 2400}, {250, 2700}}),
                                              out + QStringLiteral("/finish_mispunch.png"));
    // the unknown card is known to the card register: its row has the mark
    Exec(QStringLiteral("INSERT INTO VRK_PERSON_CHIPS (CONTROL_CARD, PERSON_NAME, CLUB_NAME, PERSON_CHIP_SOURCE) "
                        "VALUES ('044444', 'Rekisteri Riikka', 'OK Rasti', 'Kortti-rekisteri');"));
    ShotFinishDialog(Emit(QStringLiteral("44444"), {{0, 0}, {31, 400}, {32, 900}, {33, 1300}, {100, 1700}, {250, 1800}}),
                     out + QStringLiteral("/finish_unknown.png"));
    const int64_t rented = ShotFinishDialog(Emit(QStringLiteral("77777"), {{0, 0}, {31, 350}, {32, 800}, {33, 1200}, {100, 1650}, {250, 1700}}),
                                            out + QStringLiteral("/finish_rented.png"));

    ShotFinishDialog(Emit(QStringLiteral("54321"), {{0, 0}, {31, 620}, {32, 1180}, {33, 1790}, {100, 2380}, {250, 2700}}),
                     out + QStringLiteral("/older_dialog.png"), formResultsClass);
    // "Lainakortti" ticked in the older dialog shows its plain label
    ShotFinishDialog(Emit(QStringLiteral("12345"), {{0, 0}, {31, 310}, {32, 720}, {33, 1130}, {100, 1520}, {250, 1600}}),
                     out + QStringLiteral("/older_dialog_rented_ticked.png"), formResultsClass, [](TformResultsClass2* d) {
                         d->chkRentedChip->SetChecked(true);
                         d->chkRentedChipClick(nullptr);
                     });
    ShotRentedWithoutCard(out + QStringLiteral("/finish_rented_without_card.png"));
    ShotZeroStartRefused(Emit(QStringLiteral("12345"), {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {100, 1500}, {250, 1600}}),
                         out + QStringLiteral("/finish_zero_start_refused.png"));
    ShotFinishTypedOverHeld(Emit(QStringLiteral("12345"), {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {100, 1500}, {250, 1600}}),
                            out + QStringLiteral("/finish_finish_typed_over_held.png"));

    formMain->bResultBoardVisible = true;
    formResultBoard->Show();
    formResultBoard->ShowResultData(clean);
    Save(formResultBoard, out + QStringLiteral("/board_ok.png"));
    formResultBoard->ShowResultData(mispunch);
    Save(formResultBoard, out + QStringLiteral("/board_disqualified.png"));
    formResultBoard->ShowResultData(rented);
    Save(formResultBoard, out + QStringLiteral("/board_rented.png"));
    formResultBoard->ShowReadPanel();
    Save(formResultBoard, out + QStringLiteral("/board_reading.png"));
    // a card held during the wait after a refusal: read, and shown without
    // the refusal meant for the card before
    formResultBoard->ShowNotInForest();
    formResultBoard->HideReadPanel();
    Save(formResultBoard, out + QStringLiteral("/board_not_in_forest.png"));
    formResultBoard->ShowReadPanel();
    formResultBoard->HideReadPanel();
    formResultBoard->ShowResultData(clean);
    Save(formResultBoard, out + QStringLiteral("/board_held_card_after_refusal.png"));
    formMain->iResultBoardStyle = 1;
    formResultBoard->Hide();
    formResultBoard->Show();
    formResultBoard->ShowResultData(clean);
    Save(formResultBoard, out + QStringLiteral("/board_dark.png"));
    ShotLongClassBoards(out);
    formResultBoard->Hide();
    formMain->bResultBoardVisible = false;
    formEmitReader->Show();
    Save(formEmitReader, out + QStringLiteral("/devices.png"));
    // the boxes, with their frames, over the whole screen
    SetMessageBoxHook(nullptr);
    // a choice the device file cannot take (the file made read-only)
    const QString deviceFile = DeviceIniFile();
    WriteInteger_Ini(deviceFile, QStringLiteral("CHIP_PRINTER"), QStringLiteral("TYPE"), formEmitReader->cbbTulostin->ItemIndex());
    QFile::setPermissions(deviceFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QTimer::singleShot(500, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/devices_choice_unwritable.png"));
            box->close();
        }
    });
    formEmitReader->cbbTulostin->SetItemIndex(2);
    formEmitReader->cbbTulostin->OnChange(formEmitReader->cbbTulostin);
    QFile::setPermissions(deviceFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    formEmitReader->Hide();
    formMain->vc_main_function = QStringLiteral("LAHTO");
    QTimer::singleShot(500, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/kept_reads_elsewhere.png"));
            box->close();
        }
    });
    do_message(true, DataModule1->KeptReadsElsewhere(), MSG_WARNING);
    // cards held at the finish while the desk turned to the start
    QTimer::singleShot(500, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/held_cards_elsewhere.png"));
            box->close();
        }
    });
    do_message(true, fdtxt::ReaderCardsHeldElsewhere.arg(txt::KeptFunctionFinish, QStringLiteral("12345, 54321")), MSG_WARNING);
    return 0;
}
