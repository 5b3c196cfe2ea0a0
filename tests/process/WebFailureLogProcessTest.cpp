// The day log of a desk whose web service does not answer: a failed login
// says there is no connection to the service, followed by the transport's
// own text as it is; a call to the service's login is never taken for the
// database refusing its user; and the calendar's request that could not be
// made ends the download with its own failure box, with no line of its own.

#include "sync/WebSyncHost.h"
#include "tests/support/ProgramUnderTest.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

TEST(WebFailureLogProcess, AServiceThatDoesNotAnswerIsLoggedWithTheTransportsText)
{
    TProgramUnderTest p;
    p.Options.RestBaseUrl = QStringLiteral("https://127.0.0.1:9/");
    p.Options.RestBaseUrlV2 = QStringLiteral("https://127.0.0.1:9/");
    ASSERT_TRUE(p.Start()) << p.LastError().toStdString();
    const QString expected = websync::NoConnection + QStringLiteral(": Error sending data to https://127.0.0.1:9/client/login: ");
    QElapsedTimer clock;
    clock.start();
    while ((p.DayLog().count(expected) < 2 || !p.DialogLog().contains(QStringLiteral("Tapahtumien haku epäonnistui."))) &&
           clock.elapsed() < 20000)
        QThread::msleep(100);
    const QString log = p.DayLog();
    // The calendar's login on the main thread and the worker's own.
    EXPECT_GE(log.count(expected), 2) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("client/getevents"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Tarkempi virhe"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("USER_NAME"))) << log.toStdString();
    ASSERT_TRUE(p.QuitAndWait()) << p.LastError().toStdString();
}
