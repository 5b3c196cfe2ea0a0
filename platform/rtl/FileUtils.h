#pragma once
// File-name and file-system helpers; paths use "/" and keep their case.

#include <QString>

QString IncludeTrailingPathDelimiter(const QString& S);
QString ExcludeTrailingPathDelimiter(const QString& S);
QString ExtractFilePath(const QString& FileName);  // with the trailing "/"
QString ExtractFileDir(const QString& FileName);   // without it
QString ExtractFileName(const QString& FileName);
QString ExtractFileExt(const QString& FileName);   // with the dot
QString ChangeFileExt(const QString& FileName, const QString& Extension);
bool FileExists(const QString& FileName);
bool DirectoryExists(const QString& Directory);
bool ForceDirectories(const QString& Dir);
bool CreateDir(const QString& Dir);
bool DeleteFile(const QString& FileName);
bool RenameFile(const QString& OldName, const QString& NewName);
// The file Name of Folder as the folder holds it, its name compared without
// regard to case, as the desks' files have always been found: a file the
// operator saved as "VRKEVENT.INI" is the desk's "vrkEvent.ini". The entry
// of exactly that name comes first, then the first by name; Folder + Name
// when there is none.
QString FileNameIgnoringCase(const QString& Folder, const QString& Name);
// A file that exists and may not be written: the user lacks the right, or
// the file carries no write permission for anyone (the read-only mark, which
// binds root too).
bool FileIsReadOnly(const QString& FileName);

// The folder of the running executable, with a trailing "/".
QString ExecutableDir();
// Blocks the calling thread.
void Sleep(unsigned Milliseconds);
// Gives a file the permissions a newly created file of the user gets
// (0666 less the umask): files written through a private temporary file
// would otherwise stay readable by their owner only.
void SetUserFileMode(const QString& FileName);
