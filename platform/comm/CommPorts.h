#pragma once
// The serial ports of this computer, named by device path.
//
// The list holds the stable by-id names of USB adapters, the USB and ACM
// devices without such a name, the on-board ports that have a driver and any
// path registered by the program or a test. It is sorted by text; where the port layer speaks of port number n it means entry n of this
// list (1-based).

#include <QString>
#include <QStringList>

QStringList CommPortList();
// The path of port number n, empty when there is none.
QString CommPortPath(int Number);
// The number of a path in the list, 0 when it is not listed.
int CommPortNumber(const QString& Path);
// Whether the path names a serial device that exists (held by someone or not)
// and has not hung up.
bool CommPortExists(const QString& Path);
// Whether a device that went away is there again: it exists, has not hung up,
// this program can open it and no other program has it open (a
// pseudo-terminal number given to another terminal after the one configured
// went away is not the device coming back).
bool CommPortReturned(const QString& Path);
// The device a port's name leads to now: a name of one's own (a link to a
// terminal, the by-id names of USB adapters) followed to its end; empty when
// it leads to nothing.
QString CommPortDevice(const QString& Path);

// The device a port's name led to when the port was opened. A name of one's
// own can be pointed at another device while the port is open (the reader
// simulator started again, the link set to its new terminal): the device
// then open is no longer the one the name stands for.
class TNamedPortDevice {
public:
    // Called before the port opens Path.
    void Opening(const QString& Path);
    // Whether the name opened now leads to another device, or to none.
    bool Moved() const;

private:
    QString FName;
    QString FDevice;
};

// Paths the system cannot discover by itself (pseudo-terminals).
void RegisterCommPort(const QString& Path);
void UnregisterCommPort(const QString& Path);
