// "Aloita" pressed again while the start of an event's processing still
// waits in its course download: the web service refused the login, and the
// window answers during the wait that follows. The start under way is not
// started a second time; the web service is told of it once.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "app/vrkMainWebSync.h"
#include "components/framed/FcToolButton.h"
#include "platform/http/RESTClient.h"
#include "platform/ui/ActnList.h"
#include "tools/webservice/WebServiceServer.h"

#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

TEST(MainWindowStartUnderWay, AloitaPressedAgainDuringTheRefusedLoginsWaitQueuesOneStart)
{
    webservice::TWebServiceServer service;
    struct TTrustedService {
        explicit TTrustedService(const QString& Certificate) { qputenv(SORVEX_CA_FILE_VARIABLE, Certificate.toUtf8()); }
        ~TTrustedService() { qunsetenv(SORVEX_CA_FILE_VARIABLE); }
    } trusted(service.CertificateFile());
    WorkingMainWindow m;
    TformMain& w = *formMain;
    w.vc_rest_base_url = service.FirstBaseURL();
    w.vc_rest_base_url_v2 = service.SecondBaseURL();
    w.vc_access_token.clear();
    // The event is today's: "Aloita" asks nothing before it writes.
    const QDateTime eventDay(QDate(2024, 6, 1), QTime(18, 0));
    w.ClockNow = [eventDay] { return eventDay; };
    TMainWebSync sync(nullptr);  // the real course download; its link replaces the test's while it lives
    {
        // The worker stays off: only the window's own login reaches the service.
        TMainWebLink link = MainWebLink();
        link.StartOnline = [] {};
        SetMainWebLink(link);
    }
    std::atomic<bool> loginArrived{false};
    service.BeforeEachCall([&](const QString& Path) {
        if (Path.endsWith(QStringLiteral("/client/login")))
            loginArrived = true;
    });
    service.FailNextCalls(1, 401, QByteArray(R"({"message": "Virheellinen tunnus."})"), QStringLiteral("client/login"));

    w.nCurrentProcessedEvent = 0;
    w.MenuShow(QStringLiteral("MENU1_VALITTU"), QStringLiteral("MENU1_VALITTU"));
    WorkingMainWindow::Settle();
    ASSERT_TRUE(w.btnAloita->Showing());

    // Once the login has reached the service, the window's own loop (the
    // wait) presses "Aloita" again, as the operator would.
    bool firstStartReturned = false, pressedDuringFirst = false, buttonEnabledThen = true;
    QTimer again;
    again.setInterval(5);
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (!loginArrived)
            return;
        again.stop();
        pressedDuringFirst = !firstStartReturned;
        buttonEnabledThen = w.btnAloita->Enabled();
        WorkingMainWindow::MouseClick(w.btnAloita);
    });
    again.start();
    WorkingMainWindow::MouseClick(w.btnAloita);
    firstStartReturned = true;
    again.stop();
    service.BeforeEachCall(nullptr);

    ASSERT_TRUE(loginArrived);
    ASSERT_TRUE(pressedDuringFirst) << "the second press came while the first start waited";
    EXPECT_FALSE(buttonEnabledThen) << "the start's button is off while the start runs";
    EXPECT_EQ(w.nCurrentProcessedEvent, 100);
    EXPECT_TRUE(w.actMaaliAloita->Enabled());
    EXPECT_EQ(m.f.Data.Value(QStringLiteral("select count(*) from VRK_CLIENT_MESSAGE where MESSAGE_TYPE = '3' and EVENT_ID = 100")).toInt(), 1);
}
