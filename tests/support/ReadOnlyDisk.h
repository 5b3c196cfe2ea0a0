#pragma once
// A copy of the event database on a file system of the test's own, mounted
// read-only: a database file nobody may write, root included (root passes
// every permission check, but not a read-only file system). It needs the
// right to mount; Ready() tells whether it could be had. Unmounted when the
// object goes.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TReadOnlyDisk {
public:
    TReadOnlyDisk();
    ~TReadOnlyDisk();
    TReadOnlyDisk(const TReadOnlyDisk&) = delete;
    TReadOnlyDisk& operator=(const TReadOnlyDisk&) = delete;

    bool Ready() const { return FReadOnly; }
    // The database file on it.
    QString Path() const { return FDir.filePath(QStringLiteral("SORVEX.FDB")); }

private:
    static bool Mount(const QStringList& Args);
    QTemporaryDir FDir;
    bool FMounted = false;
    bool FReadOnly = false;
};
