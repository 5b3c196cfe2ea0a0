// A login the service refused holds the main window's download for ten
// seconds before it goes on: the window keeps answering meanwhile (its
// events and the worker's calls are handled), and closing the program ends
// the wait at once and with it the download.

#include "tests/sync/WebDesk.h"

#include "platform/os/MessageWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <mutex>

namespace {

struct MainCalls {
    explicit MainCalls(WebDesk& A) : Main(A.Session, A.Host, A.Host, Proc, A.MainTr) { Proc.SetConnection(&A.Main); }
    TFbQuery Proc;
    TWebMainCalls Main;
};

}  // namespace

TEST(MainWindowLoginWait, TheWindowAnswersWhileARefusedLoginWaits)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    MainCalls M(A);
    EXPECT_EQ(M.Main.LoginWaitMs, 10000);
    M.Main.LoginWaitMs = 400;

    QStringList Order;
    // A timer of the window, and a call posted by another thread (as the web
    // worker reaches the main thread).
    QTimer::singleShot(10, [&] { Order << QStringLiteral("timer"); });
    const HWND Window = AllocateMessageWindow([&](TMessage&) { Order << QStringLiteral("posted"); });
    std::thread([Window] { PostMessage(Window, 0x0400, 0, 0); }).join();

    W.Service.FailNextCalls(1, 503, QByteArray(R"({"message": "Huolto."})"), QStringLiteral("client/login"));
    QElapsedTimer Clock;
    Clock.start();
    M.Main.ConnectOnline();
    Order << QStringLiteral("returned");
    const qint64 Waited = Clock.elapsed();
    DeallocateMessageWindow(Window);

    EXPECT_EQ(Order.last(), QStringLiteral("returned"));
    EXPECT_TRUE(Order.contains(QStringLiteral("timer")));
    EXPECT_TRUE(Order.contains(QStringLiteral("posted")));
    EXPECT_GE(Waited, 400);
    EXPECT_FALSE(A.Host.Connected);
    EXPECT_TRUE(A.Session.AccessToken().isEmpty());
}

TEST(MainWindowLoginWait, ClosingTheProgramEndsTheWaitAndTheDownload)
{
    WebAccount W;
    WebDesk A(W.Service, W.Service.State().AddClient(W.Account, QStringLiteral("A")));
    MainCalls M(A);  // the wait as the program has it
    QStringList Calls;
    std::mutex CallsLock;
    W.Service.BeforeEachCall([&](const QString& Path) {
        std::lock_guard<std::mutex> G(CallsLock);
        Calls << Path;
    });
    W.Service.FailNextCalls(1, 503, QByteArray(R"({"message": "Huolto."})"), QStringLiteral("client/login"));

    QStringList Order;
    QElapsedTimer Clock;
    // The download runs from the program's event loop; the close comes while
    // its login waits.
    QTimer::singleShot(0, [&] {
        Clock.start();
        M.Main.hae_tapahtumat(QString::number(A.Session.ClientId()));
        Order << QStringLiteral("download returned");
    });
    QTimer::singleShot(300, [&] {
        Order << QStringLiteral("close");
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    W.Service.BeforeEachCall(nullptr);

    EXPECT_EQ(Order, (QStringList{QStringLiteral("close"), QStringLiteral("download returned")}));
    EXPECT_LT(Clock.elapsed(), 5000);  // far from the ten seconds
    std::lock_guard<std::mutex> G(CallsLock);
    ASSERT_EQ(Calls.size(), 1) << Calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(Calls.first().endsWith(QStringLiteral("/client/login"))) << Calls.first().toStdString();
    EXPECT_FALSE(M.Main.bWebTapahtumatHaettu);
}
