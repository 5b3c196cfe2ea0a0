/*
 * Wraps libzip behind one process-wide open package. OpenArchive opens an existing file,
 * GetFileList and ExtractToString read it, AddFromBuffer and AddFromString add or replace entries,
 * and CloseArchive writes the changes or drops them. Every byte array handed to libzip is kept in
 * the package until close, because libzip reads it only when writing. Entries changed while open
 * are read back from those kept bytes. Each call returns 0 on success and 1 on failure, and a
 * failure leaves its text for GetLastErrorMsg. Opening a package discards any package still open,
 * unwritten.
 */
#include "platform/office/rzip_interface.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>

#include <list>
#include <map>

TZipDLL_interface zipdll;
Trzip_interface rzip;

namespace {

// The one open package and the bytes handed to libzip, which reads them only
// when the package is written.
struct TOpenPackage {
    zip_t* Zip = nullptr;
    // A std::list, so the buffers already given to libzip keep their address when more are pushed.
    // zip_source_buffer gets their pointers with freep 0, so libzip never frees them.
    std::list<QByteArray> Buffers;
    // The latest bytes of every entry added or replaced while the package is
    // open: libzip will not read an entry back once it has been replaced, and
    // a report pass reads the content types and the manifest again for every
    // part that got a picture.
    std::map<QString, const QByteArray*> Changed;
    QString LastError;
};

TOpenPackage& Package()
{
    // A function-local static, built on first use.
    static TOpenPackage p;
    return p;
}

// Every failure path goes through here, so the status is always 1 and LastError always holds the
// latest message.
int Fail(const QString& Message)
{
    Package().LastError = Message;
    return 1;
}

int FailZip(const QString& What)
{
    TOpenPackage& p = Package();
    // zip_strerror needs a handle, so a fixed text stands in when no package is open.
    const char* detail = p.Zip ? zip_strerror(p.Zip) : "no package is open";
    return Fail(What + QStringLiteral(": ") + QString::fromLocal8Bit(detail));
}

// A package left open after a failure is dropped unwritten: the target file
// keeps what it had.
void DiscardOpen()
{
    TOpenPackage& p = Package();
    if (p.Zip)
        zip_discard(p.Zip);
    p.Zip = nullptr;
    // Cleared only after zip_discard, because the zip sources point into these buffers.
    p.Buffers.clear();
    p.Changed.clear();
}

int AddBytes(const QString& EntryName, QByteArray Bytes)
{
    TOpenPackage& p = Package();
    if (!p.Zip)
        return Fail(QStringLiteral("No package is open."));
    // The bytes are moved into the list before the source is made, so the pointers given to libzip
    // and stored in Changed stay valid until close.
    p.Buffers.push_back(std::move(Bytes));
    const QByteArray& kept = p.Buffers.back();
    zip_source_t* src = zip_source_buffer(p.Zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src)
        return FailZip(QStringLiteral("Cannot add \"%1\"").arg(EntryName));
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing. The name is passed
    // as UTF-8 and flagged as such.
    const zip_int64_t index = zip_file_add(p.Zip, EntryName.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip did not take the source, so it is freed here. The bytes themselves stay in
        // Buffers until close.
        zip_source_free(src);
        return FailZip(QStringLiteral("Cannot add \"%1\"").arg(EntryName));
    }
    // OpenDocument readers expect "mimetype" stored, not compressed.
    if (EntryName == QLatin1String("mimetype"))
        zip_set_file_compression(p.Zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    // A later add under the same name overwrites this pointer, so reads see the newest bytes.
    p.Changed[EntryName] = &kept;
    return 0;
}

} // namespace

bool TZipDLL_interface::LoadDll()
{
    // libzip is linked in, so there is nothing to load and this always succeeds.
    Loaded = true;
    return true;
}

void TZipDLL_interface::UnloadDll()
{
    // Unloading drops any open package unwritten.
    DiscardOpen();
    Loaded = false;
}

void Trzip_interface::Load()
{
    zipdll.LoadDll();
    Loaded = zipdll.Loaded;
}

void Trzip_interface::UnLoad()
{
    zipdll.UnloadDll();
    Loaded = false;
}

int Trzip_interface::OpenArchive(const QString& FileName)
{
    DiscardOpen();
    int error = 0;
    // With flags 0, libzip opens only an existing archive and does not create one.
    zip_t* z = zip_open(QFile::encodeName(FileName).constData(), 0, &error);
    if (!z) {
        zip_error_t e;
        // zip_open gives only an error code, so it is wrapped in a zip_error_t to get its text.
        zip_error_init_with_code(&e, error);
        const QString detail = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return Fail(QStringLiteral("Cannot open package \"%1\": %2").arg(FileName, detail));
    }
    Package().Zip = z;
    return 0;
}

int Trzip_interface::CloseArchive(bool Save)
{
    TOpenPackage& p = Package();
    if (!p.Zip)
        return Fail(QStringLiteral("No package is open."));
    if (!Save) {
        DiscardOpen();
        return 0;
    }
    // zip_close writes every change and frees the handle on success. On failure the handle stays
    // valid, so it is discarded below.
    if (zip_close(p.Zip) != 0) {
        const int status = FailZip(QStringLiteral("Cannot write the package"));
        DiscardOpen();
        return status;
    }
    // The handle is already freed, and libzip has read the buffers, so they can go now.
    p.Zip = nullptr;
    p.Buffers.clear();
    p.Changed.clear();
    return 0;
}

int Trzip_interface::GetFileList(QString& List)
{
    List.clear();
    TOpenPackage& p = Package();
    if (!p.Zip)
        return Fail(QStringLiteral("No package is open."));
    const zip_int64_t n = zip_get_num_entries(p.Zip, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(p.Zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (name)
            names << QString::fromUtf8(name);
    }
    // Names are joined by newlines, so an empty package gives an empty string.
    List = names.join(QLatin1Char('\n'));
    return 0;
}

int Trzip_interface::ExtractToString(const QString& EntryName, QString& Content)
{
    Content.clear();
    TOpenPackage& p = Package();
    if (!p.Zip)
        return Fail(QStringLiteral("No package is open."));
    // Checked before libzip, which cannot read back an entry that has been replaced.
    if (const auto changed = p.Changed.find(EntryName); changed != p.Changed.end()) {
        // Latin-1 maps each byte to one character, so bytes pass unchanged between this and
        // AddFromString's toLatin1. UTF-8 text shows up as its raw byte values.
        Content = QString::fromLatin1(*changed->second);
        return 0;
    }
    zip_stat_t st;
    const QByteArray name = EntryName.toUtf8();
    if (zip_stat(p.Zip, name.constData(), 0, &st) != 0)
        return Fail(QStringLiteral("Entry \"%1\" not found in the package.").arg(EntryName));
    zip_file_t* f = zip_fopen(p.Zip, name.constData(), 0);
    if (!f)
        return FailZip(QStringLiteral("Cannot read \"%1\"").arg(EntryName));
    QByteArray bytes;
    bytes.resize(qsizetype(st.size));
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    // A short read, such as 90 of 100 bytes, counts as a damaged entry.
    if (got < 0 || zip_uint64_t(got) != st.size)
        return Fail(QStringLiteral("Cannot read \"%1\": the entry is damaged.").arg(EntryName));
    Content = QString::fromLatin1(bytes);
    return 0;
}

int Trzip_interface::AddFromBuffer(const QString& EntryName, const void* Data, int64_t Count)
{
    // Count 0 with null Data is allowed and adds an empty entry.
    if (Count < 0 || (Count > 0 && !Data))
        return Fail(QStringLiteral("Cannot add \"%1\": no data.").arg(EntryName));
    return AddBytes(EntryName, QByteArray(static_cast<const char*>(Data), qsizetype(Count)));
}

int Trzip_interface::AddFromString(const QString& EntryName, const QString& Content)
{
    // Each character becomes one byte, the counterpart of ExtractToString's fromLatin1.
    return AddBytes(EntryName, Content.toLatin1());
}

int Trzip_interface::GetLastErrorMsg(QString& Message)
{
    Message = Package().LastError;
    return 0;
}
