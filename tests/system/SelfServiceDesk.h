#pragma once
// A finish desk that serves itself (the result board open, reads accepted
// without the operator) as the real program, with the card reader on a
// pseudo-terminal and the stand-in web service, on a database file the test
// chooses (a small disk, a file to be damaged). The scenarios of a failing
// disk or file share it.

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tests/system/CardReads.h"
#include "tools/webservice/WebServiceServer.h"

#include <QString>

class TSelfServiceDesk {
public:
    // Prepares the database at DatabasePath (an event database already
    // there: the computer linked to the service, Runners runners from
    // FirstCard registered and checked in) and the program's configuration.
    // DatabasePath may be a server path, with the server's Password.
    void Prepare(const QString& DatabasePath, int FirstCard, int Runners, const QString& Password = QString());
    // Starts the program and its finish desk in self-service mode (without
    // the board: the operator accepts what the desk does not accept by
    // itself); false with Error() telling why.
    bool Start(bool WithBoard = true);
    // Puts the card on the reader and waits until the reader has sent it.
    void Read(int Card);
    // The results grid's rows naming the runner of Card.
    int GridRowsOf(int Card);
    // Whether the results grid shows the run of Card with its finish time
    // (the read stored, not only the runner's check-in).
    bool Finished(int Card);
    // The boxes the program showed, one entry per box.
    QStringList Boxes();
    const QString& Error() const { return FError; }

    webservice::TWebServiceServer Service;
    int64_t Account = 0;
    SimulatedReader Reader;
    TProgramUnderTest Desk;
    TDeskLogin Login;

private:
    QStringList GridLinesOf(int Card);
    QString FError;
};
