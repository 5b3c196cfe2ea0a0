#pragma once
// A small file system of the test's own, for a disk that fills up: a tmpfs
// mounted at a temporary folder (it needs the right to mount; Mounted() and
// Error() tell whether it could be had), unmounted when the object goes.

#include <QString>
#include <QTemporaryDir>

class TSmallDisk {
public:
    explicit TSmallDisk(qint64 Bytes);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    const QString& Error() const { return FError; }
    QString File(const QString& Name) const { return FDir.filePath(Name); }
    qint64 Free() const;
    // Writes a filler file so that about Left bytes stay free.
    void FillLeaving(qint64 Left);
    void FreeSpace();

private:
    QTemporaryDir FDir;
    bool FMounted = false;
    QString FError;
};
