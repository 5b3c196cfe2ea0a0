// A program killed at once (kill -9, a crash, the power gone) leaves nothing
// of its own behind in the temporary folder: the certificates its web client
// trusts are held in memory, so a day of killed test runs does not fill the
// folder with copies of the system's certificate bundle.

#include "tests/support/ProgramUnderTest.h"
#include "tools/webservice/WebServiceServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

}  // namespace

TEST(TrustFileProcess, AKilledProgramLeavesNoCertificateFileInTheTemporaryFolder)
{
    webservice::TWebServiceServer service;
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    TProgramUnderTest p;
    p.Options.RestBaseUrl = service.FirstBaseURL();
    p.Options.RestBaseUrlV2 = service.SecondBaseURL();
    p.Options.CaFile = service.CertificateFile();
    p.Options.TempFolder = temp.path();
    ASSERT_TRUE(p.Start()) << S(p.LastError());
    // The calendar download a second after the start is the first HTTPS call.
    QElapsedTimer clock;
    clock.start();
    while (service.State().RequestLog().isEmpty() && clock.elapsed() < 20000)
        QThread::msleep(50);
    ASSERT_FALSE(service.State().RequestLog().isEmpty()) << S(p.DayLog());
    ASSERT_TRUE(p.Running());
    p.Kill();
    const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.filter(QStringLiteral("sorvex")).isEmpty()) << S(left.join(QLatin1Char(' ')));
}
