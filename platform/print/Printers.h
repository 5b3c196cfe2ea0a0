#pragma once
// The printers of the system (CUPS through Qt print support) and the
// default printer: a printer chosen here is what the program prints on, and
// becomes the user's default printer of the desktop (the CUPS options file
// in the home folder, which every program printing through CUPS reads).

#include <QString>
#include <QStringList>
#include <optional>

// Installed printers in the platform's order.
QStringList PrinterNames();
// The system's default printer (empty when there is none).
QString SystemDefaultPrinterName();
// The program's default printer: the chosen one while it is installed,
// otherwise the system's default (empty when there is none).
QString DefaultPrinterName();
// Chooses the default printer, for the program and as the user's default
// printer of the desktop; false (and nothing changes) when no installed
// printer has that name. A file that cannot be written raises EOSError.
bool SetDefaultPrinterName(const QString& Name);
// The file that holds the user's default printer ("Default <name>").
QString UserDefaultPrinterFile();
// Forgets the program's choice.
void ResetDefaultPrinterName();

// Tests put a fixed printer set in place of the system's (nullopt: the system's).
void SetPrintersForTesting(std::optional<QStringList> Names, const QString& SystemDefault = QString());
