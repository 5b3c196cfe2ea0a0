/*
 * Path helpers that work on the string alone, with "/" as the only delimiter, and thin wrappers
 * that report the result of a Qt or POSIX file call as a bool. The name helpers build on each
 * other: ChangeFileExt uses ExtractFileExt, which looks only at ExtractFileName's result.
 */
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

QString IncludeTrailingPathDelimiter(const QString& S)
{
    return S.endsWith(QLatin1Char('/')) ? S : S + QLatin1Char('/');
}

QString ExcludeTrailingPathDelimiter(const QString& S)
{
    QString r = S;
    while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r;
}

QString ExtractFilePath(const QString& FileName)
{
    const qsizetype p = FileName.lastIndexOf(QLatin1Char('/'));
    // Keeps the text up to and including the last "/": "a/b.txt" gives "a/", and a bare name gives
    // an empty string.
    return p >= 0 ? FileName.left(p + 1) : QString();
}

QString ExtractFileDir(const QString& FileName)
{
    const qsizetype p = FileName.lastIndexOf(QLatin1Char('/'));
    // A "/" at index 0 is the root, so "/x" gives "/" rather than an empty string, while "a/b"
    // gives "a".
    return p > 0 ? FileName.left(p) : (p == 0 ? QStringLiteral("/") : QString());
}

QString ExtractFileName(const QString& FileName)
{
    return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFileExt(const QString& FileName)
{
    const QString name = ExtractFileName(FileName);
    // Only the name is searched, so "a.d/file" has no extension, while ".ini" is all extension.
    const qsizetype p = name.lastIndexOf(QLatin1Char('.'));
    return p >= 0 ? name.mid(p) : QString();
}

QString ChangeFileExt(const QString& FileName, const QString& Extension)
{
    const QString ext = ExtractFileExt(FileName);
    // Removes as many characters as the old extension had, so "b.ini" with ".bak" gives "b.bak"; a
    // name without one just gets Extension appended.
    return FileName.left(FileName.size() - ext.size()) + Extension;
}

bool FileExists(const QString& FileName)
{
    const QFileInfo fi(FileName);
    return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const QString& Directory)
{
    return QFileInfo(Directory).isDir();
}

bool ForceDirectories(const QString& Dir)
{
    return !Dir.isEmpty() && QDir().mkpath(Dir);
}

bool CreateDir(const QString& Dir)
{
    return QDir().mkdir(Dir);
}

bool DeleteFile(const QString& FileName)
{
    return QFile::remove(FileName);
}

bool RenameFile(const QString& OldName, const QString& NewName)
{
    return QFile::rename(OldName, NewName);
}

QString FileNameIgnoringCase(const QString& Folder, const QString& Name)
{
    const QString folder = IncludeTrailingPathDelimiter(Folder);
    const QDir dir(folder);
    if (dir.exists(Name))
        return folder + Name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(Name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    return folder + Name;
}

bool FileIsReadOnly(const QString& FileName)
{
    const QFileInfo fi(FileName);
    if (!fi.exists() || fi.isDir())
        return false;
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // isWritable answers for this user; the test for no write bit at all also covers root, for
    // whom isWritable may be true.
    return !fi.isWritable() || !(fi.permissions() & anyWrite);
}

QString ExecutableDir()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return IncludeTrailingPathDelimiter(QDir::currentPath());
    return ExtractFilePath(QString::fromLocal8Bit(buf, n));
}

void Sleep(unsigned Milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void SetUserFileMode(const QString& FileName)
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once; with a
    // mask of 022 the file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(FileName).constData(), 0666 & ~mask);
}
