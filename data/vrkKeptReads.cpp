#include "data/vrkKeptReads.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QChar kSeparator = QLatin1Char('\t');

TKeptRead ReadOfLine(const QString& Line)
{
    const QStringList parts = Line.split(kSeparator);
    bool isId = false;
    const int64_t eventId = parts.size() == 3 || parts.size() == 4 ? parts[0].toLongLong(&isId) : 0;
    if (!isId)
        return TKeptRead{0, QString(), Line};
    return TKeptRead{eventId, parts[1], parts[2], parts.size() == 4 ? parts[3].toLongLong() : 0};
}

// The same card with the same content: read again, only its read time
// (fields 5 and 6) differs. The same card with other punches is another run
// (a rented card lent again, a second course), another result.
bool SameCardRead(const QString& A, const QString& B)
{
    if (A == B)
        return true;
    const QStringList a = A.split(QLatin1Char(','));
    const QStringList b = B.split(QLatin1Char(','));
    if (a.size() != b.size() || a.size() < 6 || KeptReadCard(A).isEmpty())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (i != 4 && i != 5 && a[i] != b[i])
            return false;
    return true;
}

QString LineOfRead(const TKeptRead& R)
{
    // (a read whose event is not known is written back as it was found)
    if (R.EventId == 0)
        return R.EmitString;
    const QString line = QString::number(R.EventId) + kSeparator + R.Function + kSeparator + R.EmitString;
    return R.CommitUnknownRun == 0 ? line : line + kSeparator + QString::number(R.CommitUnknownRun);
}

}  // namespace

void TKeptReads::SetFile(const QString& FileName)
{
    FFile = FileName;
    QFile f(FFile);
    if (FFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts)) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        const TKeptRead read = ReadOfLine(text);
        if (!FReads.contains(read))
            FReads << read;
    }
}

void TKeptReads::Keep(const TKeptRead& Read)
{
    if (Read.EmitString.trimmed().isEmpty())
        return;
    const qsizetype at = FReads.indexOf(Read);
    if (at < 0)
        FReads << Read;
    else if (Read.CommitUnknownRun != 0 && FReads[at].CommitUnknownRun != Read.CommitUnknownRun)
        FReads[at].CommitUnknownRun = Read.CommitUnknownRun;
    else
        return;
    Save();
}

void TKeptReads::CommitSettled(const TKeptRead& Read)
{
    const qsizetype at = FReads.indexOf(Read);
    if (at < 0 || FReads[at].CommitUnknownRun == 0)
        return;
    FReads[at].CommitUnknownRun = 0;
    Save();
}

QList<TKeptRead> TKeptReads::Stored(const TKeptRead& Read)
{
    QList<TKeptRead> done;
    FReads.removeIf([&](const TKeptRead& r) {
        const bool same = r.EventId == Read.EventId && r.Function == Read.Function
                          && SameCardRead(r.EmitString, Read.EmitString);
        if (same)
            done << r;
        return same;
    });
    if (!done.isEmpty())
        Save();
    return done;
}

void TKeptReads::Remove(const TKeptRead& Read)
{
    if (FReads.removeAll(Read) > 0)
        Save();
}

void TKeptReads::SaveAgain()
{
    if (FUnsaved)
        Save();
}

void TKeptReads::Save()
{
    if (FFile.isEmpty())
        return;
    QString error;
    if (FReads.isEmpty()) {
        QFile f(FFile);
        if (f.exists() && !f.remove())
            error = f.errorString();
    } else {
        QStringList lines;
        for (const TKeptRead& r : FReads)
            lines << LineOfRead(r);
        QSaveFile f(FFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') < 0 || !f.commit())
            error = f.errorString();
    }
    // A disk too full for the file leaves the reads in memory only: a
    // program ended now would lose them, so the failure is told once, and
    // the next change (or SaveAgain) tries again.
    if (!error.isEmpty()) {
        if (!FUnsaved && OnSaveFailed)
            OnSaveFailed(FFile, error);
        FUnsaved = true;
        return;
    }
    if (FUnsaved && OnSavedAgain)
        OnSavedAgain(FFile);
    FUnsaved = false;
}

QString KeptReadCard(const QString& EmitString)
{
    QString field = EmitString.section(QLatin1Char(','), 3, 3).trimmed();
    field.remove(QLatin1Char('"'));
    return field;
}
