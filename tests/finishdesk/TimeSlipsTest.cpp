// Times typed into the finish dialog's "Lähtö", "Maali" and "Sakko" by key,
// slips among them (a point or a comma for the colon, an hour past 23, a
// minute past 59, letters, a minus, the picker emptied): the run stored with
// "OK" holds the time the picker shows once left, never another one. The
// picker takes a typed time part by part, so a slip shows as the time it
// becomes ("25" starts the hour again at 5) before anything is stored.

#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkResultsClass2.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/support/RealInput.h"

#include <QDateTime>
#include <functional>

namespace {

using TimeSlips = FinishDesk;

struct TSlip {
    const char* Name;
    std::function<void(TControl*)> Type;
};

TSlip Typed(const char* Text)
{
    return {Text, [Text](TControl* w) { realinput::Type(w, QString::fromUtf8(Text)); }};
}

TEST_F(TimeSlips, TheTimeStoredIsTheOneThePickerShows)
{
    const TSlip slips[] = {
        Typed("10:34:56"), Typed("103456"), Typed("10.34.56"), Typed("10,34,56"), Typed("1:2:3"), Typed("25:00:00"),
        Typed("10:60:00"), Typed("10:34:99"), Typed("abc"), Typed("-1"),
        {"emptied", [](TControl* w) { realinput::Key(w, Qt::Key_Delete); }},
    };
    const struct {
        const char* Name;
        TrDBDateTimePicker* TformResultsClass2::*Picker;
        const char* Column;
    } pickers[] = {
        {"Lähtö", &TformResultsClass2::edtStartTime, "START_TIME"},
        {"Maali", &TformResultsClass2::edtFINISH_TIME, "FINISH_TIME"},
        {"Sakko", &TformResultsClass2::edtPENALTY_TIME, "CREDIT_PENALTY_TIME"},
    };
    for (const auto& p : pickers)
        for (const TSlip& slip : slips) {
            SCOPED_TRACE(std::string(p.Name) + ", typed " + slip.Name);
            formMain->vc_last_read_chip.clear();
            Boxes.clear();
            int64_t id = 0;
            QString shown;
            bool saved = false;
            OnModal = [&](TCustomForm*) {
                id = Dialog->iResultsClassId;
                TrDBDateTimePicker* picker = Dialog->*p.Picker;
                realinput::ClickMiddle(picker);
                realinput::Key(picker, Qt::Key_End);
                realinput::Key(picker, Qt::Key_Home, Qt::ShiftModifier);
                slip.Type(Dialog);
                realinput::Key(Dialog, Qt::Key_Tab);
                shown = picker->Text();
                realinput::ClickMiddle(Dialog->btnOK);
                saved = !Dialog->Visible();
                if (Dialog->Visible())
                    Dialog->cancelClick(nullptr);
                return int(mrCancel);
            };
            Dialog->vcChipString = CleanEmit(QStringLiteral("12345"));
            Dialog->iResultsClassId = 0;
            Dialog->ShowModal();
            OnModal = nullptr;
            const QVariant stored = Value(QStringLiteral("select %1 from VRK_RESULTS_CLASS_ALL where RESULTS_CLASS_ID = %2 "
                                                         "and CLASS_COURSE_ID = 401")
                                              .arg(QLatin1String(p.Column))
                                              .arg(id));
            // an emptied picker shows nothing and stores no time (or zero)
            const QTime storedTime = stored.isNull() ? QTime(0, 0) : stored.toDateTime().time();
            const QTime shownTime = shown.isEmpty() ? QTime(0, 0) : QTime::fromString(shown, QStringLiteral("h:mm:ss"));
            EXPECT_TRUE(saved) << BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(shownTime.isValid()) << shown.toStdString();
            EXPECT_EQ(storedTime.toString(QStringLiteral("hh:mm:ss")).toStdString(),
                      shownTime.toString(QStringLiteral("hh:mm:ss")).toStdString())
                << "shown \"" << shown.toStdString() << "\"";
        }
}

}  // namespace
