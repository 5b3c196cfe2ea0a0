/*
 * Sets up and drives a self-service finish desk. Prepare must come before Start: it registers a
 * client with the web service, links the database, registers and checks in the runners, and sets
 * the program's options. Read then puts cards on the simulated reader, and Finished, GridRowsOf
 * and Boxes inspect the running program through its driver.
 */
#include "tests/system/SelfServiceDesk.h"

#include "tests/system/Scenario.h"

#include <QFile>
#include <QJsonDocument>

void TSelfServiceDesk::Prepare(const QString& DatabasePath, int FirstCard, int Runners, const QString& Password)
{
    // The account comes from the service's demo account JSON, and the client's id and secret are
    // what link the desk.
    QFile demo(QStringLiteral(SORVEX_SOURCE_DIR "/tools/webservice/demo-account.json"));
    demo.open(QIODevice::ReadOnly);
    Account = Service.State().LoadAccount(QJsonDocument::fromJson(demo.readAll()).object());
    const webservice::TClientCredentials client = Service.State().AddClient(Account, QStringLiteral("Maalikone"));
    Login.Database = DatabasePath;
    Login.Password = Password;
    LinkDesk(Login, client.ClientId, client.Secret);
    RegisterRunners(Login, FirstCard, Runners);
    CheckInRunners(Login, FirstCard, Runners);
    TProgramOptions& o = Desk.Options;
    // The program gets the same database and password, the reader's pseudo-terminal, both service
    // URLs and the service's certificate.
    o.LinkedClient = false;
    o.DatabaseName = DatabasePath;
    o.DatabasePassword = Password;
    o.ReaderPort = Reader.PortPath();
    o.RestBaseUrl = Service.FirstBaseURL();
    o.RestBaseUrlV2 = Service.SecondBaseURL();
    o.CaFile = Service.CertificateFile();
    o.ExtraDeviceLines = {{QStringLiteral("CHIP_READER"), QStringLiteral("READ_DELAY=0")}};
}

bool TSelfServiceDesk::Start(bool WithBoard)
{
    TDriverClient& drv = Desk.Driver;
    // Each step runs only if the one before it succeeded, and the board is opened only when
    // WithBoard is set.
    const bool started = Desk.Start() && drv.Wait(QStringLiteral("formMain")) &&
                         drv.Click(QStringLiteral("formMain.actMaaliAloita")) &&
                         (!WithBoard || (drv.Click(QStringLiteral("formMain.actResultBoard")) &&
                                         drv.Wait(QStringLiteral("formResultBoard"))));
    FError = started ? QString() : Desk.LastError() + QLatin1Char(' ') + drv.LastError();
    return started;
}

void TSelfServiceDesk::Read(int Card)
{
    Reader.Place(CourseACard(uint32_t(Card)), 4);
    Reader.Wait();
}

QStringList TSelfServiceDesk::GridLinesOf(int Card)
{
    // Refreshing first makes the grid show what the database holds now.
    Desk.Driver.Click(QStringLiteral("formMain.actMainGridRefresh"));
    const TDriverReply grid = Desk.Driver.Grid(QStringLiteral("formMain.rdbgrdResultsClass"));
    // The tabs on both sides keep card 62000 from matching a row for 620000.
    return grid.Lines().filter(QStringLiteral("\tJuoksija %1\t").arg(Card));
}

int TSelfServiceDesk::GridRowsOf(int Card)
{
    return int(GridLinesOf(Card).size());
}

bool TSelfServiceDesk::Finished(int Card)
{
    const QStringList lines = GridLinesOf(Card);
    // A bare check-in row lacks 40:00, and two rows for the card fail the size test.
    return lines.size() == 1 && lines.first().contains(QStringLiteral("\t40:00\t"));
}

QStringList TSelfServiceDesk::Boxes()
{
    return UnexpectedBoxes(Desk.Driver);
}
