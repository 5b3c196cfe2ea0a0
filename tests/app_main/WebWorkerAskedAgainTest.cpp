// The web worker asked again by the start of an event's processing. A worker
// switched off for the run still takes that cycle: the cycle does nothing, and its end shows the
// upload messages now waiting, the start's own message among them.

#include "tests/app_main/WorkingMainWindow.h"
#include "tests/app_main/WebWorkerReach.h"

#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "app/vrkMainWebSync.h"
#include "components/framed/FcToolButton.h"
#include "data/vrkDataModule.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the message loop until Done holds or the time is up.
bool SettleUntil(const std::function<bool()>& Done, int Ms = 20000)
{
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        Application->ProcessMessages();
        QThread::msleep(20);
    }
    return true;
}

TEST(MainWindowWebWorker, AloitaShowsTheWaitingMessagesWhileTheWorkerIsSwitchedOff)
{
    WorkingMainWindow m;
    TformMain& w = *formMain;
    w.vc_rest_base_url.clear();
    w.vc_rest_base_url_v2.clear();
    // The event is today's: "Aloita" asks nothing before it writes.
    const QDateTime eventDay(QDate(2024, 6, 1), QTime(18, 0));
    w.ClockNow = [eventDay] { return eventDay; };
    w.s_db_name = m.f.Data.Db.Path();
    TMainWebSync sync(nullptr);  // its link replaces the test's while it lives
    MainWebLink().StartOnline();
    ASSERT_TRUE(sync.Online());
    // Switched off for the run (as a refused login does): the chain's item
    // in hand ends, its end shows the counts, and no cycle follows.
    workerreach::SwitchOff();
    w.edtLahettamatta->SetText(QString());
    ASSERT_TRUE(SettleUntil([&] { return !w.edtLahettamatta->Text().isEmpty(); }));
    const QString before = w.edtLahettamatta->Text();

    // "Aloita" on the start tree's bar, the event chosen: the start's client
    // message is queued, and the worker is asked for a cycle.
    w.nCurrentProcessedEvent = 0;
    w.MenuShow(QStringLiteral("MENU1_VALITTU"), QStringLiteral("MENU1_VALITTU"));
    WorkingMainWindow::Settle();
    ASSERT_TRUE(w.btnAloita->Showing());
    WorkingMainWindow::MouseClick(w.btnAloita);
    const QString waiting = QString::number(DataModule1->getUnsentMessagesWorker());
    ASSERT_NE(waiting, before) << "the start queues its own message";
    EXPECT_TRUE(SettleUntil([&] { return w.edtLahettamatta->Text() == waiting; }, 10000))
        << "shown " << w.edtLahettamatta->Text().toStdString() << ", waiting " << waiting.toStdString();
    EXPECT_TRUE(sync.Online());
}

}  // namespace
