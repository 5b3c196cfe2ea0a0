// Runs of a night event whose start or finish the operator corrects in the
// finish dialog, typing the time into "Lähtö" or "Maali", and accepts with
// "OK": the run over midnight and the run finished just before it, the card
// read the same night or the next morning, the start from a zero punch or
// from the check-in. The start, finish and time stored agree with each other
// and with "Aika", and keep the days the run had.

#include "app/vrkMainForm.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/framed/FcEdit.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/support/RealInput.h"

#include <QDateTime>

namespace {

QDateTime At(const char* Text)
{
    return QDateTime::fromString(QString::fromLatin1(Text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::string Stamp(const QVariant& Stored)
{
    return Stored.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

struct TCorrection {
    bool Start;          // "Lähtö" typed, else "Maali"
    const char* Typed;   // hhmmss
    const char* StoredStart;
    const char* StoredFinish;
    int Seconds;
};

struct TNightRun {
    const char* Name;
    const char* Start;
    const char* Finish;    // null: the card holds no punches, the finish is typed
    const char* Read;
    const char* CardZero;  // null: a zero punch at the start; else checked in
    std::vector<TCorrection> Corrections;
};

class TimesOverMidnight : public FinishDesk {
protected:
    // A read of course A (31, 32, 33, finish 100), started at Start (a zero
    // punch, or else the card's clock running from CardZero) and finished at
    // Finish, read at Read; without a finish a read without punches.
    static QString NightRead(const QString& Card, const TNightRun& Run)
    {
        const QDateTime start = At(Run.Start);
        const QDateTime zero = Run.CardZero ? At(Run.CardZero) : start;
        const auto card = [&](const QDateTime& T) { return int(zero.secsTo(T)); };
        std::vector<std::pair<int, int>> punches;
        if (Run.Finish) {
            const QDateTime finish = At(Run.Finish);
            const int leg = int(start.secsTo(finish)) / 4;
            if (!Run.CardZero)
                punches.push_back({0, 0});
            for (int i = 1; i <= 3; ++i)
                punches.push_back({30 + i, card(start.addSecs(i * leg))});
            punches.push_back({100, card(finish)});
            punches.push_back({250, card(At(Run.Read))});
        }
        return Emit(Card, punches, At(Run.Read).toString(QStringLiteral("dd.MM.yyyy HH.mm.ss.zzz")));
    }
};

// The table: the runs of a night, each read once for each correction.
const TNightRun kNight[] = {
    {"over midnight, read the same night, zero punch", "2024-06-01 23:40:00", "2024-06-02 00:10:00",
     "2024-06-02 00:15:00", nullptr,
     {{false, "001200", "2024-06-01 23:40:00", "2024-06-02 00:12:00", 1920},
      {true, "234500", "2024-06-01 23:45:00", "2024-06-02 00:10:00", 1500}}},
    {"over midnight, read the same night, checked in", "2024-06-01 23:40:00", "2024-06-02 00:10:00",
     "2024-06-02 00:15:00", "2024-06-01 20:00:00",
     {{false, "001200", "2024-06-01 23:40:00", "2024-06-02 00:12:00", 1920},
      {true, "234500", "2024-06-01 23:45:00", "2024-06-02 00:10:00", 1500}}},
    {"finished before midnight, read after it, zero punch", "2024-06-01 23:30:00", "2024-06-01 23:59:50",
     "2024-06-02 00:05:00", nullptr,
     {{false, "235955", "2024-06-01 23:30:00", "2024-06-01 23:59:55", 1795},
      {true, "233005", "2024-06-01 23:30:05", "2024-06-01 23:59:50", 1785}}},
    {"finished before midnight, read after it without punches, checked in", "2024-06-01 23:30:00", nullptr,
     "2024-06-02 00:05:00", "2024-06-01 23:30:00",
     {{false, "235950", "2024-06-01 23:30:00", "2024-06-01 23:59:50", 1790}}},
    {"started after midnight, checked in, the card's clock from the evening", "2024-06-02 00:30:00",
     "2024-06-02 01:00:00", "2024-06-02 01:05:00", "2024-06-01 22:00:00",
     {{false, "010200", "2024-06-02 00:30:00", "2024-06-02 01:02:00", 1920},
      {true, "003500", "2024-06-02 00:35:00", "2024-06-02 01:00:00", 1500}}},
    {"finished in the evening, read the next morning, zero punch", "2024-06-01 18:00:00", "2024-06-01 18:30:00",
     "2024-06-02 08:00:00", nullptr,
     {{false, "183500", "2024-06-01 18:00:00", "2024-06-01 18:35:00", 2100},
      {true, "180500", "2024-06-01 18:05:00", "2024-06-01 18:30:00", 1500}}},
    {"finished in the evening, read the next morning without punches, checked in", "2024-06-01 18:00:00", nullptr,
     "2024-06-02 08:00:00", "2024-06-01 18:00:00",
     {{false, "183000", "2024-06-01 18:00:00", "2024-06-01 18:30:00", 1800}}},
    {"over midnight, read the next morning, checked in", "2024-06-01 23:40:00", "2024-06-02 00:10:00",
     "2024-06-02 08:00:00", "2024-06-01 20:00:00",
     {{false, "001200", "2024-06-01 23:40:00", "2024-06-02 00:12:00", 1920},
      {true, "234500", "2024-06-01 23:45:00", "2024-06-02 00:10:00", 1500}}},
};

TEST_F(TimesOverMidnight, ATimeTypedKeepsTheRunsDaysAndItsTimeAsShown)
{
    int card = 60000;
    for (const TNightRun& run : kNight)
        for (const TCorrection& fix : run.Corrections) {
            ++card;
            SCOPED_TRACE(std::string(run.Name) + (fix.Start ? ", \"Lähtö\" typed " : ", \"Maali\" typed ") + fix.Typed);
            const bool checkedIn = run.CardZero != nullptr;
            int64_t id = 0;
            if (checkedIn) {
                // checked in at the start (a rented card, so that the read
                // waits for the operator's OK)
                id = 6000 + card - 60000;
                Db.Exec(QStringLiteral("INSERT INTO VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, LEG_NUMBER, CONTROL_CARD, "
                                       "PERSON_ID, ENTRY_FEE, INSERTED, UPDATED, CLASS_COURSE_ID, ORIGIN_CLIENT_ID, "
                                       "ORIGIN_CLIENT_NAME, RENTED_CHIP, RESULT_STATUS, FIRST_RESULT_STATUS, PERSON_NAME, "
                                       "REGISTERED_TIME) VALUES (%1, 100, 1, '%2', 1003, 12, '%3', '%3', 401, 7, "
                                       "'Testikone', 'K', 'M', 'M', '', '%3');")
                            .arg(id)
                            .arg(QString::number(card).rightJustified(6, QLatin1Char('0')))
                            .arg(At(run.Start).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            }
            formMain->vc_last_read_chip.clear();
            Boxes.clear();
            QString shown;
            bool closed = false;
            OnModal = [&](TCustomForm*) {
                id = Dialog->iResultsClassId;
                TrDBDateTimePicker* picker = fix.Start ? Dialog->edtStartTime : Dialog->edtFINISH_TIME;
                realinput::ClickMiddle(picker);
                realinput::Key(picker, Qt::Key_End);
                realinput::Key(picker, Qt::Key_Home, Qt::ShiftModifier);
                realinput::Type(Dialog, QString::fromLatin1(fix.Typed));
                realinput::Key(Dialog, Qt::Key_Tab);
                shown = Dialog->edtTime->Text();
                realinput::ClickMiddle(Dialog->btnOK);
                closed = !Dialog->Visible();
                if (Dialog->Visible())
                    Dialog->cancelClick(nullptr);
                return int(mrCancel);
            };
            Dialog->vcChipString = NightRead(QString::number(card), run);
            Dialog->iResultsClassId = 0;
            Dialog->ShowModal();
            OnModal = nullptr;
            ASSERT_NE(id, 0);
            EXPECT_TRUE(closed) << BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(shown.toStdString(), QTime(0, 0).addSecs(fix.Seconds).toString(QStringLiteral("HH:mm:ss")).toStdString())
                << "\"Aika\"";
            // the candidate, and the run accepted from it
            for (const char* table : {"VRK_RESULTS_CLASS_ALL", "VRK_RESULTS_CLASS"}) {
                SCOPED_TRACE(table);
                const QString row = QStringLiteral(" from %1 where RESULTS_CLASS_ID = %2 and CLASS_COURSE_ID = 401")
                                        .arg(QLatin1String(table))
                                        .arg(id);
                EXPECT_EQ(Stamp(Value(QStringLiteral("select START_TIME") + row)), fix.StoredStart);
                EXPECT_EQ(Stamp(Value(QStringLiteral("select FINISH_TIME") + row)), fix.StoredFinish);
                EXPECT_EQ(Value(QStringLiteral("select TIME_SEC") + row).toDouble(), double(fix.Seconds));
            }
            EXPECT_EQ(Value(QStringLiteral("select RESULT_STATUS from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = %1").arg(id))
                          .toString(),
                      checkedIn ? "V" : "L")
                << "the run accepted (a card of nobody known is kept locally)";
        }
}

}  // namespace
