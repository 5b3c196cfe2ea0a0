/*
 * Names a failure's cause for the operator. An installed hook reads the failure text for database
 * causes, and FileWriteCause inspects the file system for write failures. WithFailureCause joins
 * the cause to the text after an empty line.
 */
#include "core/vrkFailureCause.h"

#include "resources/SafeguardTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <unistd.h>

namespace {

std::function<QString(const QString&)>& Hook()
{
    static std::function<QString(const QString&)> hook;
    return hook;
}

bool Writable(const QString& Path)
{
    return ::access(QFile::encodeName(Path).constData(), W_OK) == 0;
}

// A read-only mount refuses every writer, the superuser too, and access()
// tells it; a file or folder without write permission refuses others.
bool ReadOnlyPlace(const QString& Path)
{
    const QStorageInfo disk(Path);
    return (disk.isValid() && disk.isReadOnly()) || !Writable(Path);
}

}  // namespace

void SetFailureCauseHook(std::function<QString(const QString&)> H)
{
    Hook() = std::move(H);
}

QString WithFailureCause(const QString& Text)
{
    if (!Hook())
        return Text;
    const QString cause = Hook()(Text);
    // Skipped when the text already holds the cause, so a text passed through twice gets it only
    // once.
    if (cause.isEmpty() || Text.contains(cause))
        return Text;
    return Text + QStringLiteral("\r\n\r\n") + cause;
}

QString FileWriteCause(const QString& FileName)
{
    const QFileInfo file(FileName);
    const QString folder = file.absolutePath();
    // Checked in order: an existing path that is a folder or read-only, then a missing file in a
    // read-only folder, then less than 1 MiB free. An existing writable file in a read-only folder
    // gets no folder cause.
    if (file.exists() && (file.isDir() || ReadOnlyPlace(file.absoluteFilePath())))
        return txt::FileCauseReadOnly.arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    if (!file.exists() && ReadOnlyPlace(folder))
        return txt::FolderCauseReadOnly.arg(QDir::toNativeSeparators(folder));
    const QStorageInfo disk(folder);
    constexpr qint64 kLowSpace = 1024 * 1024;
    if (disk.isValid() && disk.bytesAvailable() < kLowSpace)
        return txt::FileCauseDiskFull.arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    return QString();
}
