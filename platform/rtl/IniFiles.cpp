/*
 * Parses INI text into sections of lines that keep their raw text, so an edit rewrites only the
 * touched key line and Serialize gives every other line back as it was read. TMemIniFile loads
 * once through ReadIniText, which decodes the bytes and notes whether the file was single-byte,
 * edits its TIniContent in memory, and UpdateFile writes it out through WriteIniText or
 * WriteIniBytes. TIniFile builds a fresh TMemIniFile on every call, so each of its writes reads,
 * changes and rewrites the whole file. The typed reads and writes of TCustomIniFile all go through
 * ReadString and WriteString. A read error noted at load blocks every later write of that object.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextFileEncoding.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString CleanValue(const QString& raw)
{
    // Trims, then strips one matching pair of quotes: `  "a b" ` gives `a b`, while `"a'` and a
    // lone `"` stay as they are.
    QString v = raw.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

void TIniContent::Parse(const QString& Text)
{
    // The unnamed first section holds the lines before any header, so FSections is never empty
    // after Parse and every lookup starts at index 1.
    FSections.clear();
    FSections.push_back(Section{});
    // The CR LF alternative comes first, so a Windows line break counts as one break, not two.
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        // Text ending in a line break splits into a last empty element; without this check each
        // read and write would add one blank line.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;  // the final line break
        const QString t = raw.trimmed();
        // A header needs "[" first and a "]" anywhere after it; "[ A ] ;c" gives the name "A", and
        // the raw line is kept for writing back.
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            Section s;
            s.Name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            s.Header = raw;
            FSections.push_back(std::move(s));
            continue;
        }
        Line l;
        l.Raw = raw;
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        // eq > 0 keeps a line starting with "=" from being a key, and a ";" line stays a comment
        // even when it holds "="; every line keeps its raw text either way.
        if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            l.Key = raw.left(eq).trimmed();
            l.Value = CleanValue(raw.mid(eq + 1));
        }
        FSections.back().Lines.push_back(std::move(l));
    }
}

// Lines end with LF, as a text file the operator edits on Linux does; a file
// brought from Windows (CR LF) is read all the same and written back with LF.
QString TIniContent::Serialize() const
{
    QString out;
    for (const Section& s : FSections) {
        // The leading section has an empty Header, so no header line is written for it.
        if (!s.Header.isEmpty())
            out += s.Header + QLatin1Char('\n');
        for (const Line& l : s.Lines)
            out += l.Raw + QLatin1Char('\n');
    }
    return out;
}

TIniContent::Section* TIniContent::FindSection(const QString& Name)
{
    // Starting at 1 keeps the nameless leading section from ever matching, even an empty Name;
    // with repeated headers the first wins.
    for (size_t i = 1; i < FSections.size(); ++i)
        if (SameText(FSections[i].Name, Name))
            return &FSections[i];
    return nullptr;
}

const TIniContent::Section* TIniContent::FindSection(const QString& Name) const
{
    return const_cast<TIniContent*>(this)->FindSection(Name);
}

bool TIniContent::Find(const QString& SectionName, const QString& Ident, QString& Value) const
{
    const Section* s = FindSection(SectionName);
    if (!s)
        return false;
    for (const Line& l : s->Lines)
        if (!l.Key.isEmpty() && SameText(l.Key, Ident)) {
            Value = l.Value;
            return true;
        }
    return false;
}

void TIniContent::Set(const QString& SectionName, const QString& Ident, const QString& Value)
{
    // Content that was never parsed gets its leading section here, so a new section is never
    // stored at index 0.
    if (FSections.empty())
        FSections.push_back(Section{});
    Section* s = FindSection(SectionName);
    if (!s) {
        // a blank line between sections, as the profile functions write them
        Section& last = FSections.back();
        // A blank line is added only after an existing named section whose last line is not
        // already blank, so the first section of an empty file has none before it.
        if (FSections.size() > 1 && (last.Lines.empty() || !last.Lines.back().Raw.trimmed().isEmpty()))
            last.Lines.push_back(Line{});
        Section n;
        n.Name = SectionName;
        // The header uses the caller's spelling of the name.
        n.Header = QLatin1Char('[') + SectionName + QLatin1Char(']');
        FSections.push_back(std::move(n));
        s = &FSections.back();
    }
    // Set even when the value written equals the old one.
    Modified = true;
    for (Line& l : s->Lines)
        if (!l.Key.isEmpty() && SameText(l.Key, Ident)) {
            l.Value = Value;
            // The key keeps the file's spelling, but the rebuilt line drops the old spacing and
            // quotes: "Key = 'x'" becomes "Key=new".
            l.Raw = l.Key + QLatin1Char('=') + Value;
            return;
        }
    // new keys go after the last key line, before trailing blank lines
    size_t at = s->Lines.size();
    // With lines "a=1" and "" the new key goes at index 1, so the blank line stays just above the
    // next header.
    while (at > 0 && s->Lines[at - 1].Key.isEmpty() && s->Lines[at - 1].Raw.trimmed().isEmpty())
        --at;
    // The value is stored as given; after the file is read again, CleanValue trims it and strips
    // its quotes.
    s->Lines.insert(s->Lines.begin() + qsizetype(at), Line{Ident + QLatin1Char('=') + Value, Ident, Value});
}

QStringList TIniContent::Keys(const QString& SectionName) const
{
    QStringList r;
    // Keys in file order, repeated ones included; a missing section gives an empty list.
    if (const Section* s = FindSection(SectionName))
        for (const Line& l : s->Lines)
            if (!l.Key.isEmpty())
                r << l.Key;
    return r;
}

QStringList TIniContent::Sections() const
{
    QStringList r;
    for (size_t i = 1; i < FSections.size(); ++i)
        r << FSections[i].Name;
    return r;
}

QStringList TIniContent::SectionLines(const QString& SectionName) const
{
    QStringList r;
    if (const Section* s = FindSection(SectionName))
        for (const Line& l : s->Lines)
            if (!l.Key.isEmpty())
                r << l.Key + QLatin1Char('=') + l.Value;
    return r;
}

void TIniContent::EraseSection(const QString& SectionName)
{
    for (size_t i = 1; i < FSections.size(); ++i)
        if (SameText(FSections[i].Name, SectionName)) {
            // Removes the header and every line under it, comments and trailing blank lines
            // included; only the first matching section goes.
            FSections.erase(FSections.begin() + qsizetype(i));
            Modified = true;
            return;
        }
}

void TIniContent::DeleteKey(const QString& SectionName, const QString& Ident)
{
    if (Section* s = FindSection(SectionName))
        for (size_t i = 0; i < s->Lines.size(); ++i)
            if (!s->Lines[i].Key.isEmpty() && SameText(s->Lines[i].Key, Ident)) {
                // Only the first line with that key is removed; later repeats of the key then
                // become the one read.
                s->Lines.erase(s->Lines.begin() + qsizetype(i));
                Modified = true;
                return;
            }
}

bool ReadIniText(const QString& FileName, QString& Text, QString* Error, bool* SingleByte)
{
    // Every output is reset first, so each return path leaves defined values.
    if (SingleByte)
        *SingleByte = false;
    QFile f(FileName);
    Text.clear();
    if (Error)
        Error->clear();
    // An empty name reads as empty content with no error, so the caller's later writes are not
    // blocked.
    if (FileName.isEmpty())
        return false;  // an INI held in memory only
    if (!f.open(QIODevice::ReadOnly)) {
        // The message is set only when the file exists: a missing file is simply empty and may be
        // created by the next write.
        if (Error && QFileInfo::exists(FileName))
            *Error = QStringLiteral("Unable to read %1 (%2)").arg(FileName, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Catches a read that fails after the file opened.
    if (f.error() != QFileDevice::NoError) {
        if (Error)
            *Error = QStringLiteral("Unable to read %1 (%2)").arg(FileName, f.errorString());
        return false;
    }
    TTextFileEncoding encoding;
    Text = DecodeTextBytes(bytes, encoding);
    if (SingleByte)
        *SingleByte = encoding == TTextFileEncoding::Windows1252;
    return true;
}

QString IniFileReadError(const QString& FileName)
{
    QString text, error;
    // ReadIniText sets the error only for a file that exists, so a missing file gives an empty
    // string.
    ReadIniText(FileName, text, &error);
    return error;
}

namespace {
// The text in the file's own single-byte code page where every character fits,
// so bytes the user wrote come back as they were.
QByteArray EncodeIniText(const QString& Text, bool SingleByte)
{
    // A character the code page cannot hold sets hasError, and the text falls through to UTF-8;
    // without the codec, Latin-1 is used only when every character is below 256.
    if (SingleByte) {
        QStringEncoder cp1252("windows-1252");
        if (cp1252.isValid()) {
            QByteArray bytes = cp1252.encode(Text);
            if (!cp1252.hasError())
                return bytes;
        } else if (std::all_of(Text.cbegin(), Text.cend(), [](QChar c) { return c.unicode() < 256; })) {
            // Without the code page the file was read as Latin-1.
            return Text.toLatin1();
        }
    }
    return Text.toUtf8();
}
}  // namespace

void WriteIniText(const QString& FileName, const QString& Text, bool SingleByte)
{
    WriteIniBytes(FileName, EncodeIniText(Text, SingleByte));
}

void WriteIniBytes(const QString& FileName, const QByteArray& bytes)
{
    // A file made read-only keeps what it holds. The mark is looked at here:
    // the new text goes to a fresh file renamed over the old one, and for
    // root nothing else would stop that.
    if (FileIsReadOnly(FileName))
        throw EIniFileException(QStringLiteral("Unable to write to %1 (the file is read-only)").arg(FileName));
    // QSaveFile writes to a temporary file and renames it over the old one on commit; the fallback
    // lets it write the file in place where no temporary file can be made beside it.
    QSaveFile f(FileName);
    f.setDirectWriteFallback(true);
    // A short write counts as a failure too; commit is the step that replaces the file, so a
    // failure before it leaves the old contents.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EIniFileException(QStringLiteral("Unable to write to %1 (%2)").arg(FileName, f.errorString()));
}

// ---- TCustomIniFile ---------------------------------------------------------

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default)
{
    // An empty default lets a missing key and a non-numeric value both give Default; "$1F" and
    // "0x1F" are read as hexadecimal.
    const QString s = ReadString(Section, Ident, QString());
    return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default)
{
    // Any nonzero integer reads as true; a word such as "true" is not an integer and gives
    // Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default)
{
    // An empty string fails to parse, so a missing key gives Default.
    return StrToFloatDef(ReadString(Section, Ident, QString()), Default);
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

bool TCustomIniFile::SectionExists(const QString& Section)
{
    // Builds the whole section list on every call.
    TStringList l;
    ReadSections(l);
    return l.IndexOf(Section) >= 0;
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident)
{
    TStringList l;
    // A missing section gives an empty list, so the answer is false.
    ReadSection(Section, l);
    return l.IndexOf(Ident) >= 0;
}

// ---- TMemIniFile ------------------------------------------------------------

TMemIniFile::TMemIniFile(const QString& FileName) : TCustomIniFile(FileName)
{
    // Loading at construction means FReadError and FSingleByte are known before any read or write.
    Load();
}

void TMemIniFile::Load()
{
    QString text;
    // A failed read leaves the text empty, so every read gives its default while the reason stays
    // in FReadError.
    ReadIniText(FFileName, text, &FReadError, &FSingleByte);
    FContent.Parse(text);
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    QString v;
    return FContent.Find(Section, Ident, v) ? v : Default;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // Changes only the text in memory; nothing reaches the disk until UpdateFile.
    FContent.Set(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const QString& Section, TStringList& Strings)
{
    // Cleared first so Strings holds only this section's keys.
    Strings.Clear();
    for (const QString& k : FContent.Keys(Section))
        Strings.Add(k);
}

void TMemIniFile::ReadSections(TStringList& Strings)
{
    Strings.Clear();
    for (const QString& s : FContent.Sections())
        Strings.Add(s);
}

void TMemIniFile::ReadSectionValues(const QString& Section, TStringList& Strings)
{
    Strings.Clear();
    for (const QString& s : FContent.SectionLines(Section))
        Strings.Add(s);
}

void TMemIniFile::EraseSection(const QString& Section)
{
    FContent.EraseSection(Section);
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    FContent.DeleteKey(Section, Ident);
}

void TMemIniFile::CheckWritable() const
{
    // Writing back what we could not read would replace the user's settings
    // with only the keys written since.
    if (!FReadError.isEmpty())
        throw EIniFileException(FReadError + QStringLiteral("; not written over"));
}

void TMemIniFile::UpdateFile()
{
    // Runs before anything is encoded, so a file that could not be read is left untouched.
    CheckWritable();
    WriteIniText(FFileName, FContent.Serialize(), FSingleByte);
    // Reached only when the write did not throw, so a failed write leaves Modified set.
    FContent.Modified = false;
}

void TMemIniFile::UpdateFile(TTextFileEncoding Encoding)
{
    CheckWritable();
    // Encoded once from the text held: read back, the old file's bytes could
    // be taken for another encoding and change the values.
    WriteIniBytes(FFileName, EncodeTextBytes(FContent.Serialize(), Encoding));
    // Later plain UpdateFile calls keep the choice: any encoding other than Windows-1252 sends
    // them down the UTF-8 path of EncodeIniText.
    FSingleByte = Encoding == TTextFileEncoding::Windows1252;
    FContent.Modified = false;
}

void TMemIniFile::Rename(const QString& FileName, bool Reload)
{
    FFileName = FileName;
    // Clearing the error lets the object write to the new name; without Reload, the content in
    // memory is what UpdateFile writes there.
    FReadError.clear();
    if (Reload)
        Load();
}

void TMemIniFile::Clear()
{
    // Empty text leaves just the nameless leading section; FReadError and Modified stay as they
    // were.
    FContent.Parse(QString());
}

// ---- TIniFile ---------------------------------------------------------------

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    // Each call opens and parses the whole file again; a file that could not be read gives
    // Default.
    TMemIniFile f(FFileName);
    return f.ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    TMemIniFile f(FFileName);
    f.WriteString(Section, Ident, Value);
    // UpdateFile raises through CheckWritable when the file exists but could not be read, so the
    // file is never replaced by a single key.
    f.UpdateFile();
}

void TIniFile::ReadSection(const QString& Section, TStringList& Strings)
{
    TMemIniFile(FFileName).ReadSection(Section, Strings);
}

void TIniFile::ReadSections(TStringList& Strings)
{
    TMemIniFile(FFileName).ReadSections(Strings);
}

void TIniFile::ReadSectionValues(const QString& Section, TStringList& Strings)
{
    TMemIniFile(FFileName).ReadSectionValues(Section, Strings);
}

void TIniFile::EraseSection(const QString& Section)
{
    TMemIniFile f(FFileName);
    f.EraseSection(Section);
    // The file is rewritten even when no section matched.
    f.UpdateFile();
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    TMemIniFile f(FFileName);
    f.DeleteKey(Section, Ident);
    f.UpdateFile();
}
