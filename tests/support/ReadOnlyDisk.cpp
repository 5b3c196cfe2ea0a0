/*
 * Builds the disk in three steps: a 40 MB tmpfs is mounted on the temporary folder, the template
 * database is copied onto it, and the folder is remounted read-only. Ready() is true only when all
 * three succeeded.
 */
#include "tests/support/ReadOnlyDisk.h"

#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>

TReadOnlyDisk::TReadOnlyDisk()
{
    FMounted = Mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=40m"),
                      QStringLiteral("tmpfs"), FDir.path()});
    if (FMounted && QFile::copy(TestDatabase::TemplatePath(), Path()))
        FReadOnly = Mount({QStringLiteral("-o"), QStringLiteral("remount,ro"), FDir.path()});
}

TReadOnlyDisk::~TReadOnlyDisk()
{
    if (FMounted)
        QProcess::execute(QStringLiteral("umount"), {FDir.path()});
}

bool TReadOnlyDisk::Mount(const QStringList& Args)
{
    QProcess mount;
    mount.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    mount.start(QStringLiteral("mount"), Args);
    // A mount that is still running after 10 seconds, crashes or exits nonzero counts as failed.
    return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
}
