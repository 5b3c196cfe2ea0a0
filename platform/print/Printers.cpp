/*
 * Lists the installed printers and picks the default one, either from Qt's printer info or from a
 * fixed set that tests install. Every function here shares one function-local state that holds the
 * program's chosen printer and that test set. Choosing a printer first rewrites the user's CUPS
 * options file and only then records the choice, so a write that throws leaves the choice as it
 * was.
 */
#include "platform/print/Printers.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {

// Chosen is empty while the program has chosen nothing. TestNames, when set, replaces the system's
// printers, and TestDefault replaces the system's default.
struct TPrinterState {
    QString Chosen;
    std::optional<QStringList> TestNames;
    QString TestDefault;
};

TPrinterState& State()
{
    static TPrinterState state;
    return state;
}

}  // namespace

QStringList PrinterNames()
{
    if (State().TestNames)
        return *State().TestNames;
    return QPrinterInfo::availablePrinterNames();
}

QString SystemDefaultPrinterName()
{
    if (State().TestNames)
        return State().TestDefault;
    return QPrinterInfo::defaultPrinterName();
}

QString DefaultPrinterName()
{
    // A chosen printer that has since been removed is not returned; the system default is used
    // instead.
    const QString chosen = State().Chosen;
    if (!chosen.isEmpty() && PrinterNames().contains(chosen))
        return chosen;
    return SystemDefaultPrinterName();
}

QString UserDefaultPrinterFile()
{
    return QDir::homePath() + QStringLiteral("/.cups/lpoptions");
}

namespace {

// Makes Name the user's default destination in the CUPS options file: its
// "Dest" line becomes the "Default" one (keeping its options), the former
// default becomes a plain "Dest", every other line stays.
void WriteUserDefaultPrinter(const QString& Name)
{
    const QString fileName = UserDefaultPrinterFile();
    QStringList lines;
    if (QFile in(fileName); in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            throw EOSError(QStringLiteral("Cannot read %1: %2").arg(fileName, in.errorString()));
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        // A file that ends in a newline splits into a last empty entry. Dropping it keeps the
        // rewritten file from gaining a blank line on each call.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
    }
    bool found = false;
    for (QString& line : lines) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        const bool isDefault = words[0].compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
        if (!isDefault && words[0].compare(QLatin1String("Dest"), Qt::CaseInsensitive) != 0)
            continue;
        // rest is everything after the keyword, the printer name and options included, so "Dest B
        // x=1" with Name "B" becomes "Default B x=1".
        const QString rest = line.mid(line.indexOf(words[0]) + words[0].size());
        if (words[1] == Name) {
            line = QStringLiteral("Default") + rest;
            found = true;
        } else if (isDefault) {
            line = QStringLiteral("Dest") + rest;
        }
    }
    if (!found)
        lines.append(QStringLiteral("Default ") + Name);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 ||
        !out.commit())
        throw EOSError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
}

}  // namespace

bool SetDefaultPrinterName(const QString& Name)
{
    if (Name.trimmed().isEmpty() || !PrinterNames().contains(Name))
        return false;
    WriteUserDefaultPrinter(Name);
    State().Chosen = Name;
    return true;
}

void ResetDefaultPrinterName()
{
    State().Chosen.clear();
}

void SetPrintersForTesting(std::optional<QStringList> Names, const QString& SystemDefault)
{
    State().TestNames = std::move(Names);
    State().TestDefault = SystemDefault;
}
