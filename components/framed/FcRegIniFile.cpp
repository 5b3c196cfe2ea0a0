/*
 * Keeps settings either in an INI file or in a registry-style key, which is itself an INI file
 * under the user's configuration folder. Each setter of a storage property marks the store stale,
 * and CheckAccess, called first by every public read and write, rebuilds the TMemIniFile from the
 * current properties. Before it does, it writes out an INI store that is not updated on each
 * write. Writes go through Written, which flushes at once for registry keys or when
 * AutoUpdateIniFile is set; otherwise the file is written by UpdateIniFile, by a rebuild or by the
 * destructor.
 */
#include "components/framed/FcRegIniFile.h"

#include "components/base/rLibraryLog.h"
#include "components/framed/FcSystem.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// One mask per bit of FRegAccess, indexed by the bit's position; AccessRights ORs together the
// masks whose bits are set.
const unsigned KeyAccess[10] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x20019, 0x20006, 0x20019, 0xF003F};
// Indexed by TFcRegKey; the name becomes the folder holding that root's key files, so RootKey must
// be below 7.
const char* const HKEYS[7] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                              "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// Falls back to a fixed name when Qt reports no application path, so derived INI and key names are
// never empty.
QString ProgramFile()
{
    const QString f = QCoreApplication::applicationFilePath();
    return f.isEmpty() ? QStringLiteral("sorvex") : f;
}

}  // namespace

TFcRegIniFile::TFcRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

TFcRegIniFile::~TFcRegIniFile()
{
    // With AutoUpdateIniFile every write was already flushed, and a registry store flushed each
    // write in Written, so only a deferred INI store is left to write.
    if (!FAutoUpdateIniFile && FIni && FIniIsFile) {
        try {
            // also a store the properties no longer name: its values are written
            WriteOut();
        } catch (const Exception& E) {
            // a destructor cannot raise: the log tells that the values are not saved
            LibraryLog(E.Message());
        }
    }
}

void TFcRegIniFile::SetFileEncoding(TFcIniFileEncoding Value)
{
    if (FFileEncoding != Value) {
        FFileEncoding = Value;
        // The store is not reopened here; the next access through CheckAccess does it.
        FRefreshStorage = true;
    }
}

void TFcRegIniFile::SetPath(const QString& Value)
{
    if (FPath != Value) {
        FPath = Value;
        // FGivenPath keeps the caller's value, while CheckAccess overwrites FPath with the
        // resolved path.
        FGivenPath = Value;
        FRefreshStorage = true;
    }
}

void TFcRegIniFile::SetPathType(TFcPathType Value)
{
    if (FPathType != Value) {
        FPathType = Value;
        FRefreshStorage = true;
    }
}

void TFcRegIniFile::SetRegKey(TFcRegKey Value)
{
    if (FRegKey != Value) {
        FRegKey = Value;
        FRefreshStorage = true;
    }
}

void TFcRegIniFile::SetRegAccess(TFcRegAccess Value)
{
    if (FRegAccess != Value) {
        FRegAccess = Value;
        FRefreshStorage = true;
    }
}

void TFcRegIniFile::SetSpecialFolder(TFcSpecialFolder Value)
{
    if (FSpecialFolder != Value) {
        FSpecialFolder = Value;
        FRefreshStorage = true;
    }
}

unsigned TFcRegIniFile::AccessRights() const
{
    // Example: with bits 0 and 2 set the result is 0x0001 | 0x0004 = 0x0005.
    unsigned r = 0;
    for (int i = 0; i < 10; ++i)
        if (FRegAccess & (1u << i))
            r |= KeyAccess[i];
    return r;
}

QString TFcRegIniFile::StorageFileName()
{
    // May open the store first, so this can throw like any read.
    CheckAccess();
    return FIni->FileName();
}

QString RegistryKeyFile(TFcRegKey RootKey, const QString& Key)
{
    QString key = Key;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/sorvex/registry/") + QLatin1String(HKEYS[RootKey]);
    // Example: RootKey HKEY_CURRENT_USER and Key "\Software\Temp\App" give
    // <config>/…/HKEY_CURRENT_USER/Software/Temp/App.ini; cleanPath folds the double slash that
    // the leading backslash leaves.
    return QDir::cleanPath(root + QLatin1Char('/') + key) + QStringLiteral(".ini");
}

void TFcRegIniFile::CheckAccess()
{
    if (!FRefreshStorage)
        return;
    // 1. free the open store, an INI file with what it still holds in memory
    if (FIni && !FAutoUpdateIniFile && FIniIsFile)
        WriteOut();
    // Dropped before the new store is built, so a failed open leaves no store and FRefreshStorage
    // still true, making the next access try again.
    FIni.reset();
    QString file;
    if (FPathType == ptIniFile) {
        // 2. the file: in a special folder, else beside the program
        QString path = FGivenPath;
        if (FSpecialFolder != sfNone) {
            const QString folder = GetSpecialFolderPath(FSpecialFolder, ExtractFileDir(FGivenPath));
            // An unknown special folder leaves the given path as it is.
            if (!folder.isEmpty())
                path = folder + ChangeFileExt(ExtractFileName(FGivenPath.isEmpty() ? ProgramFile() : FGivenPath),
                                              QStringLiteral(".ini"));
        }
        // Example: an empty path gives the program file with ".ini"; "app.cfg" without a folder
        // gives "app.ini" in the program's folder; a path with a folder keeps its own extension.
        if (path.isEmpty())
            path = ChangeFileExt(ProgramFile(), QStringLiteral(".ini"));
        else if (ExtractFileDir(path).isEmpty())
            path = ExtractFilePath(ProgramFile()) + ChangeFileExt(path, QStringLiteral(".ini"));
        FPath = path;
        file = path;
    } else {
        // 3. the key path; the key itself is an INI file under the user's configuration folder
        FPath = FGivenPath;
        if (FPath.isEmpty()) {
            // Application may be absent; then the program's base name names the key.
            const QString title = Application ? Application->Title : QString();
            FPath = QStringLiteral("\\Software\\Temp\\") +
                    (title.isEmpty() ? QFileInfo(ProgramFile()).completeBaseName() : title);
        }
        file = RegistryKeyFile(FRegKey, FPath);
        // The key's folders are created so that writing the file later can succeed.
        QDir().mkpath(ExtractFileDir(file));
    }
    auto ini = std::make_unique<TMemIniFile>(file);
    // A store that exists but cannot be read is refused, and again at the next
    // access: read as empty, every setting would come back as its default
    // without a word.
    if (!ini->ReadError().isEmpty())
        throw EIniFileException(ini->ReadError());
    FIni = std::move(ini);
    // Records the kind of store actually open, so WriteOut and the destructor do not follow a
    // PathType changed since.
    FIniIsFile = FPathType == ptIniFile;
    FRefreshStorage = false;
}

void TFcRegIniFile::Written()
{
    // registry writes land at once; INI files when AutoUpdateIniFile says so
    if (FAutoUpdateIniFile || FPathType == ptRegistry)
        WriteOut();
}

// Needs an open store; every caller runs CheckAccess first or tests FIni.
void TFcRegIniFile::WriteOut()
{
    // an INI file in another encoding than the default is written in it
    if (FIniIsFile && FFileEncoding != feDefault)
        FIni->UpdateFile(TextFileEncoding(FFileEncoding));
    else
        FIni->UpdateFile();
}

void TFcRegIniFile::UpdateIniFile()
{
    // Registry keys were already flushed by each write, so there is nothing to update.
    if (FPathType != ptIniFile)
        return;
    CheckAccess();
    WriteOut();
}

bool TFcRegIniFile::SectionExists(const QString& Section)
{
    CheckAccess();
    return FIni->SectionExists(Section);
}

bool TFcRegIniFile::ValueExists(const QString& Section, const QString& Name)
{
    CheckAccess();
    return FIni->ValueExists(Section, Name);
}

bool TFcRegIniFile::ReadBool(const QString& Section, const QString& Name, bool Default)
{
    CheckAccess();
    return FIni->ReadBool(Section, Name, Default);
}

void TFcRegIniFile::WriteBool(const QString& Section, const QString& Name, bool Value)
{
    CheckAccess();
    FIni->WriteBool(Section, Name, Value);
    Written();
}

TDateTime TFcRegIniFile::ReadDateTime(const QString& Section, const QString& Name, TDateTime Default)
{
    CheckAccess();
    TDateTime v;
    // A missing or unparsable entry yields Default.
    return TryStrToDateTime(FIni->ReadString(Section, Name, QString()), v) ? v : Default;
}

void TFcRegIniFile::WriteDateTime(const QString& Section, const QString& Name, TDateTime Value)
{
    CheckAccess();
    FIni->WriteString(Section, Name, DateTimeToStr(Value));
    Written();
}

TDateTime TFcRegIniFile::ReadDate(const QString& Section, const QString& Name, TDateTime Default)
{
    // Reads the full date-time format, so a time written by WriteDateTime is also kept.
    return ReadDateTime(Section, Name, Default);
}

void TFcRegIniFile::WriteDate(const QString& Section, const QString& Name, TDateTime Value)
{
    CheckAccess();
    FIni->WriteString(Section, Name, DateToStr(Value));
    Written();
}

TDateTime TFcRegIniFile::ReadTime(const QString& Section, const QString& Name, TDateTime Default)
{
    // A registry value holds a full date-time, so it is read and written through the date-time
    // methods.
    if (FPathType != ptIniFile)
        return ReadDateTime(Section, Name, Default);
    // an INI file keeps the time of day alone
    CheckAccess();
    TDateTime v;
    return TryStrToTime(FIni->ReadString(Section, Name, QString()), v) ? v : Default;
}

void TFcRegIniFile::WriteTime(const QString& Section, const QString& Name, TDateTime Value)
{
    if (FPathType != ptIniFile) {
        WriteDateTime(Section, Name, Value);
        return;
    }
    CheckAccess();
    FIni->WriteString(Section, Name, TimeToStr(Value));
    Written();
}

double TFcRegIniFile::ReadFloat(const QString& Section, const QString& Name, double Default)
{
    CheckAccess();
    return FIni->ReadFloat(Section, Name, Default);
}

void TFcRegIniFile::WriteFloat(const QString& Section, const QString& Name, double Value)
{
    CheckAccess();
    FIni->WriteFloat(Section, Name, Value);
    Written();
}

int TFcRegIniFile::ReadInteger(const QString& Section, const QString& Name, int Default)
{
    CheckAccess();
    return FIni->ReadInteger(Section, Name, Default);
}

void TFcRegIniFile::WriteInteger(const QString& Section, const QString& Name, int Value)
{
    CheckAccess();
    FIni->WriteInteger(Section, Name, Value);
    Written();
}

QString TFcRegIniFile::ReadString(const QString& Section, const QString& Name, const QString& Default)
{
    CheckAccess();
    return FIni->ReadString(Section, Name, Default);
}

void TFcRegIniFile::WriteString(const QString& Section, const QString& Name, const QString& Value)
{
    CheckAccess();
    FIni->WriteString(Section, Name, Value);
    Written();
}

QByteArray TFcRegIniFile::ReadBinaryStream(const QString& Section, const QString& Name)
{
    CheckAccess();
    // A missing entry yields an empty array.
    return QByteArray::fromHex(FIni->ReadString(Section, Name, QString()).toLatin1());
}

void TFcRegIniFile::WriteBinaryStream(const QString& Section, const QString& Name, const QByteArray& Value)
{
    CheckAccess();
    // Stored as upper-case hex text, e.g. the bytes 0x0A 0xFF become "0AFF".
    FIni->WriteString(Section, Name, QString::fromLatin1(Value.toHex().toUpper()));
    Written();
}

void TFcRegIniFile::ReadSection(const QString& Section, TStringList& Strings)
{
    CheckAccess();
    FIni->ReadSection(Section, Strings);
}

void TFcRegIniFile::ReadSections(TStringList& Strings)
{
    CheckAccess();
    FIni->ReadSections(Strings);
}

void TFcRegIniFile::ReadSectionValues(const QString& Section, TStringList& Strings)
{
    CheckAccess();
    // Only the registry form skips a missing key and sorts the values; the INI form returns them
    // as TMemIniFile gives them.
    if (FPathType == ptRegistry) {
        // a key that is not there leaves the list as it was
        if (!FIni->SectionExists(Section))
            return;
        FIni->ReadSectionValues(Section, Strings);
        Strings.Sort();  // a key lists its values by name
        return;
    }
    FIni->ReadSectionValues(Section, Strings);
}

void TFcRegIniFile::EraseSection(const QString& Section)
{
    CheckAccess();
    FIni->EraseSection(Section);
    // Like any write, the removal reaches the file only when Written flushes or the store is later
    // written out.
    Written();
}

void TFcRegIniFile::DeleteKey(const QString& Section, const QString& Name)
{
    CheckAccess();
    FIni->DeleteKey(Section, Name);
    Written();
}
