// Opens the check-in window and the chip balance payment window over a fresh
// copy of the event database loaded with the test fixture event, walks
// through the check-ins of a known card, a web entry and a typed rented card,
// and saves a screenshot after each step (folder: first argument, default
// "gallery_startdesk"). Run it under Xvfb and look at the pictures.

#include "app/vrkMainForm.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkResultsClassForest.h"
#include "components/base/rEditNum.h"
#include "components/framed/FcNumericEdit.h"
#include "results/vrkNewClass.h"
#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/ActnList.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "results/vrkPerson.h"
#include "results/vrkPersonMerge.h"
#include "results/vrkSaldoMaksu.h"
#include "tests/eventdb/EventDbFixture.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QFile>
#include <cstdio>

namespace {

// A card read at the start: the start punch only.
QString EmitOf(const QString& card) { return EventDb::Emit(card, {{0, 0}}); }

// Every message box is answered Yes and its text printed, so the steps run
// through without a hand on the keyboard.
int AnswerYes(const TMessageBoxRequest& r)
{
    std::printf("box: %s\n", qPrintable(r.Text));
    return IDYES;
}

// The database, the picture folder and the running picture number the steps share.
struct TStartDeskGallery {
    DataModuleFixture& f;
    const QString out;
    int shotNo = 0;

    void Reload()
    {
        f.Module->getEventSeriesData(1);
        f.Module->getEventSeriesSeasonData(10);
        f.Module->getEventData(100);
    }

    void Shot(TForm* w, const char* name)
    {
        std::printf("shot: %s\n", name);
        w->Show();
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
        TBitmap b;
        w->PaintTo(&b);
        b.SaveToFile(out + QStringLiteral("/%1_%2.png").arg(++shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
    }

    // The next message box is shown on the screen, saved with the window under
    // it, frames and all (the whole screen, so the title bar the window
    // manager draws is seen), and closed. The caller puts the answering hook
    // back after the step.
    void ShotOfNextBox(const char* name)
    {
        SetMessageBoxHook(nullptr);
        QTimer::singleShot(500, [this, name] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    out + QStringLiteral("/%1_%2.png").arg(++shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
                box->close();
            }
        });
    }
};

void LoadFixtureEvent(DataModuleFixture& f)
{
    QFile fx(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
    fx.open(QIODevice::ReadOnly);
    f.Exec(QString::fromUtf8(fx.readAll()));
    f.Exec(QStringLiteral(
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance) values (1, 1, 'Kymppi', 10, 0);\n"
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance) values (2, 1, 'Bonus 20 / 25', 20, 25);\n"));
    // Names with "Å", "Ä" and "Ö", which the person lists file among the
    // "A"s and "O"s.
    f.Exec(QStringLiteral(
        "insert into vrk_person (person_id, event_series_id, person_name) values (1101, 1, 'Östman Olli');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1102, 1, 'Ojala Outi');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1104, 1, 'Åberg Åke');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1105, 1, 'Ääri Ähti');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1106, 1, 'Aalto Aino');\n"));
    formMain->nCurrentProcessedEvent = 100;
    formMain->nCurrentProcessedEventS = 1;
    formMain->nCurrentProcessedEventSSeason = 10;
    formMain->vcUILanguageCode = QStringLiteral("FI");
}

// 1. a known card with a chip balance
void KnownCardShots(TStartDeskGallery& g)
{
    TformResultsClassForest& w = *formResultsClassForest;
    TResultsClassForestRun& run = w.Run();
    run.vcChipString = EmitOf(QStringLiteral("012345"));
    run.iResultsClassId = 0;
    if (!w.Opening())
        std::printf("known card: opening refused\n");
    g.Shot(&w, "checkin_known_card");
    run.ChooseCourse(401);
    w.Sync();
    g.Shot(&w, "checkin_course_chosen");
    formSaldoMaksu->Prepare(run);
    g.f.Module->fbQueryChipBalanceOptionsFD->Last();
    formSaldoMaksu->Payment()->ChooseOption();
    formSaldoMaksu->Sync();
    g.Shot(formSaldoMaksu, "saldomaksu_option_chosen");
    formSaldoMaksu->Payment()->Ok();
    formSaldoMaksu->Hide();
    w.Sync();
    g.Shot(&w, "checkin_after_balance_payment");
    run.Ok();
    w.Hide();
}

// 1b. slips refused at their fields, each box over its window: a fee beyond
// what money holds, one that is no number and one below zero in the
// check-in, a price with two decimal marks and one below zero in the balance
// window, a climb with a fraction in the new class dialog and a fee of
// thirty digits in the course editor
void SlipRefusalShots(TStartDeskGallery& g)
{
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
    };
    TformResultsClassForest& w = *formResultsClassForest;
    TResultsClassForestRun& run = w.Run();
    run.vcChipString = EmitOf(QStringLiteral("044444"));
    run.iResultsClassId = 0;
    w.Opening();
    w.Show();
    settle();
    // taken with Enter: the word comes once the focus has settled
    for (auto [typed, name] : {std::pair{QString(41, QLatin1Char('9')), "checkin_fee_beyond_money"},
                               std::pair{QStringLiteral("12,5,0"), "checkin_fee_not_a_number"},
                               std::pair{QStringLiteral("-5"), "checkin_fee_negative"}}) {
        w.edtPaymentPrice->SetFocus();
        w.edtPaymentPrice->SetText(typed);
        g.ShotOfNextBox(name);
        w.btnOKClick();
        settle();
        SetMessageBoxHook(AnswerYes);
    }
    formSaldoMaksu->Prepare(run);
    formSaldoMaksu->Show();
    settle();
    for (auto [typed, name] : {std::pair{QStringLiteral("12,,5"), "saldomaksu_price_not_a_number"},
                               std::pair{QStringLiteral("-5"), "saldomaksu_price_negative"}}) {
        formSaldoMaksu->edtPaymentPrice->SetFocus();
        formSaldoMaksu->edtPaymentPrice->SetText(typed);
        g.ShotOfNextBox(name);
        formSaldoMaksu->btnOK->Click();
        settle();
        SetMessageBoxHook(AnswerYes);
    }
    formSaldoMaksu->Hide();
    run.Cancel();
    w.Hide();

    g.f.Module->getProcessedEventData(100);
    TformNewClass n(nullptr);
    n.Opening();
    n.Show();
    settle();
    n.edtClimb->SetFocus();
    n.edtClimb->SetText(QStringLiteral("12,5"));
    g.ShotOfNextBox("new_class_climb_refused");
    n.edtNotes->SetFocus();
    settle();
    SetMessageBoxHook(AnswerYes);
    n.Hide();

    TformCourse c(nullptr);
    c.Run().iClassId = 301;
    c.Opening();
    c.actCourseEdit->Execute();
    c.Show();
    settle();
    c.edtFEE->SetFocus();
    c.edtFEE->SetText(QStringLiteral("123456789012345678901234567890"));
    g.ShotOfNextBox("course_editor_fee_out_of_range");
    try {
        c.edtCLASS_NAME->SetFocus();  // refused: the leaving ends silently
    } catch (...) {
    }
    settle();
    SetMessageBoxHook(AnswerYes);
    c.Run().DropPending();
    c.Hide();
}

// 2. a new run without a card: refusal, then a typed rented card
void RentedCardShots(TStartDeskGallery& g)
{
    TformResultsClassForest& w = *formResultsClassForest;
    TResultsClassForestRun& run = w.Run();
    run.vcChipString.clear();
    run.iResultsClassId = 0;
    w.Opening();
    g.Shot(&w, "checkin_no_card_opened");
    run.EnterCard();
    run.LeaveCard(QStringLiteral("77777"));
    run.SelectPerson(1003);
    w.Sync();
    g.Shot(&w, "checkin_rented_card");
    run.Cancel();
    w.Hide();
}

// 3. web entries in use: the read card's entry is attached
// 3b. a new run without a card: the entry found by the search, attached
void WebEntryShots(TStartDeskGallery& g)
{
    TformResultsClassForest& w = *formResultsClassForest;
    TResultsClassForestRun& run = w.Run();
    g.f.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"));
    g.Reload();
    run.vcChipString = EmitOf(QStringLiteral("054321"));
    run.iResultsClassId = 0;
    w.Opening();
    g.Shot(&w, "checkin_web_entry");
    run.Cancel();
    w.Hide();
    run.vcChipString.clear();
    run.iResultsClassId = 0;
    w.Opening();
    w.edtSearchWebEntries->SetText(QStringLiteral("korh"));
    w.actWebEntriesSelect->Execute();
    g.Shot(&w, "checkin_web_entry_searched");
    run.Cancel();
    w.Hide();
}

// 3c. neither web entries nor chip balances: the narrow window
void NarrowCheckInShot(TStartDeskGallery& g)
{
    TformResultsClassForest& w = *formResultsClassForest;
    TResultsClassForestRun& run = w.Run();
    g.f.Exec(QStringLiteral("update vrk_event set web_entries = 'E' where event_id = 100;\n"
                            "update vrk_event_series set chip_balance_in_use = 'E' where event_series_id = 1;"));
    g.Reload();
    run.vcChipString.clear();
    run.iResultsClassId = 0;
    w.Opening();
    run.SelectPerson(1001);
    w.Sync();
    g.Shot(&w, "checkin_narrow");
    run.Cancel();
    w.Hide();
}

// 4. the person editor on a person, and on a new person from a web entry
void PersonEditorShots(TStartDeskGallery& g)
{
    formPerson = new TformPerson(nullptr);
    formPerson->Run().iPersonId = 1001;
    formPerson->Opening();
    g.Shot(formPerson, "person_editor_edit");
    formPerson->Run().Cancel();
    formPerson->Run().Close();
    formPerson->Hide();
    formPerson->Run().iPersonId = 0;
    formPerson->Run().vcChip = QStringLiteral("054321");
    formPerson->Run().vcPersonName = QStringLiteral("Korhonen Anna");
    formPerson->Opening();
    g.Shot(formPerson, "person_editor_new");
    formPerson->Hide();
}

// 5. the new class dialog filled in, then added with OK
void NewClassShot(TStartDeskGallery& g)
{
    g.f.Module->getProcessedEventData(100);
    formNewClass = new TformNewClass(nullptr);
    formNewClass->Opening();
    formNewClass->edtClassName->SetText(QStringLiteral("D16"));
    formNewClass->edtLength->SetText(QStringLiteral("3,2"));
    formNewClass->edtControlsString->SetText(QStringLiteral("31,34,33"));
    formNewClass->edtFee->SetText(QStringLiteral("8,50"));
    g.Shot(formNewClass, "new_class");
    formNewClass->btnOK->Click();
    formNewClass->Hide();
}

// 6. the club editor on a club being edited, then on a new club
void ClubEditorShots(TStartDeskGallery& g)
{
    formClub = new TformClub(nullptr);
    formClub->Run().iClubId = 501;
    formClub->Opening();
    formClub->Run().EditClub();
    g.Shot(formClub, "club_editor_edit");
    formClub->Run().DropPending();
    formClub->Hide();
    formClub->Run().iClubId = 0;
    formClub->Opening();
    formClub->edtCLUB_NAME->SetText(QStringLiteral("Uusi Suunnistusseura"));
    g.Shot(formClub, "club_editor_new");
    formClub->Run().DropPending();
    formClub->Hide();
}

// 7. the person merge dialog: a search typed, then a candidate chosen
void PersonMergeShots(TStartDeskGallery& g)
{
    g.f.Exec(QStringLiteral("insert into vrk_person (person_id, event_series_id, person_name, club_id) "
                            "values (1004, 1, 'Virtanen M.', 501);"));
    formPersonMerge = new TformPersonMerge(nullptr);
    formPersonMerge->Run().iPersonId = 1001;
    formPersonMerge->Opening();
    formPersonMerge->edtSearchPersons->SetText(QStringLiteral("virt"));
    g.Shot(formPersonMerge, "person_merge_search");
    // 7b. OK without a choice: the box over the dialog
    g.ShotOfNextBox("person_merge_choose_first");
    formPersonMerge->btnOK->Click();
    SetMessageBoxHook(AnswerYes);
    formPersonMerge->rdbgrdPersons->OnDblClick(formPersonMerge->rdbgrdPersons);
    g.Shot(formPersonMerge, "person_merge_chosen");
    formPersonMerge->Run().Cancel();
    formPersonMerge->Run().Close();
    formPersonMerge->Hide();
}

// 8. the course and control editor: a course being edited (the controls'
// tab hidden), then the controls page
void CourseEditorShots(TStartDeskGallery& g)
{
    formCourse = new TformCourse(nullptr);
    formCourse->Run().iClassId = 301;
    formCourse->Opening();
    formCourse->actCourseEdit->Execute();
    g.Shot(formCourse, "course_editor_course_edit");
    formCourse->Run().DropPending();
    formCourse->Hide();
    formCourse->Opening();
    formCourse->pcPages->SetActivePage(formCourse->tsControl);
    g.Shot(formCourse, "course_editor_controls");
    formCourse->Hide();
}

// 9. a discard question of the editors: "Kyllä" and "Peruuta"
void DiscardQuestionShot(TStartDeskGallery& g)
{
    SetMessageBoxHook(nullptr);
    QTimer::singleShot(300, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->grab().save(g.out + QStringLiteral("/%1_%2.png").arg(++g.shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String("editor_discard_question")));
            box->close();
        }
    });
    MessageBox(QStringLiteral("Olet muuttanut radan tietoja. Haluatko peruuttaa muutokset?"), QStringLiteral("Muokkaa tietoja"),
               MB_YESCANCEL | MB_ICONQUESTION);
}

// The windows in the order they are shown, each with the steps taken in it.
const struct {
    const char* window;
    void (*shots)(TStartDeskGallery&);
} Windows[] = {
    {"check-in, known card", KnownCardShots},
    {"slips refused at their fields", SlipRefusalShots},
    {"check-in, rented card", RentedCardShots},
    {"check-in, web entries", WebEntryShots},
    {"check-in, narrow", NarrowCheckInShot},
    {"person editor", PersonEditorShots},
    {"new class", NewClassShot},
    {"club editor", ClubEditorShots},
    {"person merge", PersonMergeShots},
    {"course editor", CourseEditorShots},
    {"discard question", DiscardQuestionShot},
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_startdesk");
    QDir().mkpath(out);
    SetMessageBoxHook(AnswerYes);

    DataModuleFixture f;
    if (!f.Connect())
        return 1;
    LoadFixtureEvent(f);
    TStartDeskGallery g{f, out};
    g.Reload();

    formResultsClassForest = new TformResultsClassForest(nullptr);
    formSaldoMaksu = new TformSaldoMaksu(nullptr);
    for (const auto& w : Windows)
        w.shots(g);

    std::printf("%d screenshots in %s\n", g.shotNo, qPrintable(out));
    return 0;
}
