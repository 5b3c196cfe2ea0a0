// The event file found damaged during work: the web worker stops, and
// "Aloita" clicked afterwards writes nothing into the file (no client
// message, no web worker) and the desk goes on without ending.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "app/vrkMainWebSync.h"
#include "data/vrkDataModule.h"
#include "platform/database/FbQuery.h"
#include "components/framed/FcToolButton.h"
#include "platform/ui/ActnList.h"
#include "resources/SafeguardTexts.h"

#include <gtest/gtest.h>

namespace {

int Rows(const QString& Table)
{
    TFbQuery q;
    q.SetConnection(DataModule1->convrkEventFD);
    q.SetTransaction(DataModule1->fbTransactionDefaultFD);
    q.SQL().SetText(QStringLiteral("select count(*) from ") + Table);
    q.Open();
    const int n = q.Fields()[0]->AsInteger();
    q.Close();
    DataModule1->fbTransactionDefaultFD->Commit();
    return n;
}

TEST(MainWindowDamagedFile, AloitaWritesNothingIntoAFileFoundDamaged)
{
    WorkingMainWindow m;
    TformMain& w = *formMain;
    w.vc_rest_base_url.clear();
    w.vc_rest_base_url_v2.clear();
    // The event is today's: "Aloita" asks nothing before it writes.
    const QDateTime eventDay(QDate(2024, 6, 1), QTime(18, 0));
    w.ClockNow = [eventDay] { return eventDay; };
    TMainWebSync sync(nullptr);  // its link replaces the test's while it lives
    MainWebLink().StartOnline();
    ASSERT_TRUE(sync.Online());
    const QString db = DataModule1->convrkEventFD->DatabaseName;

    DataModule1->NoteFailure(QStringLiteral("Kilpailukortin tallennus epäonnistui (virhekoodi 335544650)."));
    WorkingMainWindow::Settle();
    EXPECT_FALSE(sync.Online());
    ASSERT_EQ(m.f.Boxes.size(), 1);
    EXPECT_EQ(m.f.Boxes.last(), txt::DbCauseDamaged.arg(db));

    // "Aloita" on the start tree's bar, the event chosen.
    w.nCurrentProcessedEvent = 0;
    w.MenuShow(QStringLiteral("MENU1_VALITTU"), QStringLiteral("MENU1_VALITTU"));
    WorkingMainWindow::Settle();
    ASSERT_TRUE(w.btnAloita->Showing());
    const int messages = Rows(QStringLiteral("VRK_CLIENT_MESSAGE"));
    WorkingMainWindow::MouseClick(w.btnAloita);
    WorkingMainWindow::Settle();
    EXPECT_EQ(Rows(QStringLiteral("VRK_CLIENT_MESSAGE")), messages);
    EXPECT_FALSE(sync.Online());
    // The refused client message is logged; the damage is not told again,
    // and the desk goes on with what it shows.
    EXPECT_EQ(m.f.Boxes.count(txt::DbCauseDamaged.arg(db)), 1);
    EXPECT_TRUE(m.f.Data.Messages(QStringLiteral("Error")).join(QLatin1Char('\n')).contains(QStringLiteral("insertClientMessage")))
        << m.f.Data.Messages(QStringLiteral("Error")).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
