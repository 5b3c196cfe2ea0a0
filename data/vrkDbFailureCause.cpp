#include "data/vrkDbFailureCause.h"

#include "resources/SafeguardTexts.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace {

struct TCause {
    QStringList Marks;  // any of them in the engine's text (case-insensitive)
    const QString* Text;
};

// First match wins: a full disk also reports an I/O error, a refused login
// also "no permission".
const TCause Causes[] = {
    {{QStringLiteral("No space left on device"), QStringLiteral("Disk quota exceeded"), QStringLiteral("File too large")},
     &txt::DbCauseDiskFull},
    {{QStringLiteral("read-only"), QStringLiteral("read only"), QStringLiteral("Permission denied"),
      QStringLiteral("Read-only file system")},
     &txt::DbCauseReadOnly},
    {{QStringLiteral("corrupt"), QStringLiteral("wrong page type"), QStringLiteral("is of wrong type"),
      QStringLiteral("is not a valid database"), QStringLiteral("File size is less than expected"),
      QStringLiteral("checksum error"), QStringLiteral("unsupported on-disk structure"), QStringLiteral("bad checksum"),
      QStringLiteral("Malformed string"), QStringLiteral("page appears encrypted"),
      QStringLiteral("Database is probably already opened by another engine instance in another Windows session"),
      QStringLiteral("internal Firebird consistency check"),
      // The codes the stored procedures report in place of these texts.
      QStringLiteral("335544323"), QStringLiteral("335544333"), QStringLiteral("335544335"), QStringLiteral("335544379"),
      QStringLiteral("335544384"), QStringLiteral("335544394"), QStringLiteral("335544405"), QStringLiteral("335544649"),
      QStringLiteral("335544650"), QStringLiteral("335544680"), QStringLiteral("335544681"), QStringLiteral("335544849"),
      QStringLiteral("335545043")},
     &txt::DbCauseDamaged},
    {{QStringLiteral("user name and password are not defined"), QStringLiteral("Install incomplete"),
      QStringLiteral("no permission for"), QStringLiteral("login")},
     &txt::DbCauseLogin},
    {{QStringLiteral("No such file or directory")}, &txt::DbCauseMissing},
    {{QStringLiteral("Unable to complete network request"), QStringLiteral("connection shutdown"),
      QStringLiteral("Connection lost"), QStringLiteral("Error writing data to the connection"),
      QStringLiteral("Error reading data from the connection"), QStringLiteral("connection rejected"),
      QStringLiteral("Connection is not open")},
     &txt::DbCauseConnectionLost},
};

const QString IoErrorCode = QStringLiteral("335544344");

}  // namespace

// The engine's stored procedures report only the code of an input/output
// error; a full disk is then told apart by looking at the disk itself.
bool DatabaseDiskNearlyFull(const QString& DbName)
{
    if (DbName.isEmpty() || DbName.contains(QLatin1Char(':')))
        return false;  // a server path: its disk is not ours to look at
    const QStorageInfo disk(QFileInfo(DbName).absolutePath());
    constexpr qint64 kLowSpace = 4 * 1024 * 1024;
    return disk.isValid() && disk.bytesAvailable() < kLowSpace;
}

namespace {

const QString* CauseText(const QString& EngineText, const QString& DbName)
{
    if ((EngineText.contains(IoErrorCode) || EngineText.contains(QStringLiteral("I/O error"))) && DatabaseDiskNearlyFull(DbName))
        return &txt::DbCauseDiskFull;
    for (const TCause& c : Causes) {
        for (const QString& mark : c.Marks) {
            if (EngineText.contains(mark, Qt::CaseInsensitive))
                return c.Text;
        }
    }
    return nullptr;
}

}  // namespace

QString DbFailureCause(const QString& EngineText, const QString& DbName)
{
    const QString* text = CauseText(EngineText, DbName);
    return text ? text->arg(DbName) : QString();
}

bool DbFailureIsDamage(const QString& EngineText, const QString& DbName)
{
    return CauseText(EngineText, DbName) == &txt::DbCauseDamaged;
}

QString DbFailureText(const QString& EngineText, const QString& DbName)
{
    const QString cause = DbFailureCause(EngineText, DbName);
    return cause.isEmpty() ? EngineText : cause;
}
