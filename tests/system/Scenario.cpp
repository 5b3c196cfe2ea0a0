/*
 * Helpers the system scenarios share: waiting on a condition, the standard course A card, the
 * boxes the program showed minus one known harmless box, and a full gfix validation of a database
 * file. They keep no state of their own and can be called in any order.
 */
#include "tests/system/Scenario.h"
#include "tests/support/PollUntil.h"

#include <QProcess>

// Only passes the call on to WaitUntil.
bool WaitFor(const std::function<bool()>& Done, int Ms)
{
    return WaitUntil(Done, Ms);
}

TEmitCard CourseACard(uint32_t Number)
{
    TEmitCard c;
    c.Number = Number;
    c.Week = 33;
    c.Year = 21;
    // Pairs of control code and seconds; control 100 at 2400 s is the 40:00 that Finished looks
    // for, and index 3 is control 33.
    c.Punches = {{0, 0}, {31, 600}, {132, 1200}, {33, 1800}, {100, 2400}, {250, 2700}};
    return c;
}

QStringList UnexpectedBoxes(TDriverClient& Driver)
{
    const TDriverReply boxes = Driver.Boxes();
    // With no reply, the list holds one entry naming the driver's error, so it is never silently
    // empty.
    if (!boxes)
        return {QStringLiteral("(no answer: %1)").arg(Driver.LastError())};
    // One "Caption<TAB>Text" entry per box; a text's own line breaks continue it.
    QStringList entries;
    for (const QString& line : boxes.Lines()) {
        // A line before any entry also starts one, so no text is dropped.
        if (line.contains(QLatin1Char('\t')) || entries.isEmpty())
            entries << line;
        else
            entries.last() += QLatin1Char('\n') + line;
    }
    QStringList r;
    for (const QString& e : entries)
        if (!e.contains(QStringLiteral("Tapahtuman ratatietojen haku epäonnistui")))
            r << e;
    return r;
}

QString ValidationErrors(const QString& DatabasePath)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), DatabasePath});
    if (!gfix.waitForStarted(10000))
        return QStringLiteral("gfix did not start: ") + gfix.errorString();
    // After two minutes the process is killed and given five seconds to end.
    if (!gfix.waitForFinished(120000)) {
        gfix.kill();
        gfix.waitForFinished(5000);
        return QStringLiteral("gfix did not end in two minutes");
    }
    const QString out = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return QStringLiteral("gfix ended with %1: ").arg(gfix.exitCode()) + out;
    // "Summary of validation errors", then one "Number of <kind> errors" or
    // "... warnings" line per kind found.
    QStringList errors;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString l = line.trimmed();
        // Kept lines are the error counts; an empty result means no errors.
        if (!l.isEmpty() && !l.startsWith(QStringLiteral("Summary of validation errors")) && !l.contains(QStringLiteral("warnings")))
            errors << l;
    }
    return errors.join(QLatin1Char('\n'));
}
