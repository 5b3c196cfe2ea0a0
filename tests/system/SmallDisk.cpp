/*
 * Mounts a tmpfs of the asked size at a temporary folder, keeping strerror's text when that fails.
 * FillLeaving grows one filler file, FreeSpace deletes it, and the destructor detaches the mount.
 */
#include "tests/system/SmallDisk.h"

#include <QFile>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

TSmallDisk::TSmallDisk(qint64 Bytes)
{
    const QByteArray at = QFile::encodeName(FDir.path());
    const QByteArray size = "size=" + QByteArray::number(Bytes);
    FMounted = FDir.isValid() && ::mount("tmpfs", at.constData(), "tmpfs", 0, size.constData()) == 0;
    if (!FMounted)
        FError = QString::fromLocal8Bit(strerror(errno));
}

TSmallDisk::~TSmallDisk()
{
    if (FMounted)
        ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

qint64 TSmallDisk::Free() const
{
    return QStorageInfo(FDir.path()).bytesAvailable();
}

void TSmallDisk::FillLeaving(qint64 Left)
{
    QFile f(File(QStringLiteral("filler")));
    f.open(QIODevice::WriteOnly | QIODevice::Append);
    const QByteArray block(4096, 'x');
    // Stops once free space is down to Left or a write comes short; flushing lets Free see each
    // block.
    while (Free() > Left && f.write(block) == block.size())
        f.flush();
}

void TSmallDisk::FreeSpace()
{
    QFile::remove(File(QStringLiteral("filler")));
}
