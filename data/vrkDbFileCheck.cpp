#include "data/vrkDbFileCheck.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <csignal>
#include <sys/prctl.h>

namespace {

// A large event's file validates in a few seconds; one that takes longer
// than this is left to the engine.
constexpr int kValidationMs = 60000;

// "Summary of validation errors", then "Number of <kind> errors : n" or
// "... warnings : n" per kind found. Warnings are what a killed program
// leaves and the engine tidies itself; errors are damage.
QString ErrorLines(const QString& Output)
{
    if (!Output.contains(QStringLiteral("Summary of validation errors")))
        return QString();
    QStringList errors;
    for (const QString& line : Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString l = line.simplified();
        if (l.startsWith(QStringLiteral("Number of")) && l.contains(QStringLiteral(" errors")))
            errors << l;
    }
    return errors.join(QStringLiteral("; "));
}

}  // namespace

QString DatabaseFileDamage(const QString& DbName, const QString& UserName, QString& Note)
{
    Note.clear();
    // A server path is the server's to look after, and a missing file is
    // told by the connection itself.
    if (DbName.isEmpty() || DbName.contains(QLatin1Char(':')) || !QFileInfo(DbName).isFile())
        return QString();
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    // A program killed while it looks must not leave the validation holding
    // the file: the next start could not open it.
    gfix.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                        QStringLiteral("-user"), UserName.isEmpty() ? QStringLiteral("SYSDBA") : UserName,
                                        DbName});
    if (!gfix.waitForStarted(10000)) {
        Note = QStringLiteral("gfix: ") + gfix.errorString();
        return QString();
    }
    if (!gfix.waitForFinished(kValidationMs)) {
        gfix.kill();
        gfix.waitForFinished(5000);
        Note = QStringLiteral("gfix -v -full: no answer in %1 s").arg(kValidationMs / 1000);
        return QString();
    }
    const QString output = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    const QString errors = ErrorLines(output);
    if (errors.isEmpty() && !output.isEmpty())
        Note = QStringLiteral("gfix -v -full: ") + output;
    return errors;
}
