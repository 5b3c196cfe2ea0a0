#pragma once
// Receipt printing: the result receipt of one run on the serial receipt
// printer. The header rows and split rows come from the event database; this
// lays them out as the printer's command bytes (international character set
// 5, code table 0, sizes, underline and white-on-black numbers for types
// "EPR-3" and "Woosim Porti-S"; type "MTR2" receives nothing) and hands them
// to the printer's port, which sends them on its own output thread.

#include "platform/comm/CommPorts.h"
#include "platform/rtl/Component.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class TSerComPort;
class TTimer;

class TReceiptPrinter : public TComponent {
public:
    explicit TReceiptPrinter(TComponent* AOwner);
    ~TReceiptPrinter() override;

    // Prints the receipt of a run (the main window's printBadge).
    void printBadge(int64_t ResultsClassId);

    // The printer's port: a device path, empty for none.
    void SetPort(const QString& Path);
    QString Port() const;

    // The bytes of one receipt for a printer type (empty for types other
    // than 1 and 2). Reads the rows through the data module; the split rows'
    // errors are logged, rolled back and raised again.
    static QByteArray ReceiptBytes(int64_t ResultsClassId, int PrinterType);
    // Header texts in the printer's code page 437.
    static QByteArray convert_ASCII(const QString& Text);
    // Appends Ch to the end of Text up to Length characters.
    static QString LeftPad(const QString& Text, QChar Ch, int Length);

    // Looks for the port Path once a second until it is there again, then
    // calls Returned; a port the system does not announce (a symbolic name,
    // a pseudo-terminal) comes back only by being there again.
    void WatchForPort(const QString& Path, std::function<void()> Returned);
    void StopWatching();
    bool WatchingForPort() const;

    TSerComPort* SerComPort1 = nullptr;

private:
    // Closes the printer's port once what it holds has gone to the printer
    // (or the line has stopped taking bytes).
    void ClosePort();
    // The printer's port failed between receipts (unplugged, switched off).
    void PrinterLost(int ErrorCode);
    void CheckPortReturned();
    // Refuses the port lost before while it is not the printer back.
    void CheckLostPortReturned(const QString& Path) const;
    TTimer* FPortWatch = nullptr;
    // The port that failed, until a receipt has gone to it again.
    QString FLostPort;
    QString FWatchedPort;
    // The device the printer's port name led to when it was opened.
    TNamedPortDevice FPrinterDevice;
    std::function<void()> FReturned;
};

extern TReceiptPrinter* receiptPrinter;
