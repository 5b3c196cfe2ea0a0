#include "data/vrkDbFailureCause.h"

#include "platform/database/EngineFailures.h"
#include "resources/SafeguardTexts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <cerrno>
#include <ibase.h>
#include <initializer_list>
#include <unistd.h>

namespace {

bool HasAny(const TFbFailureCodes& F, std::initializer_list<int64_t> Codes)
{
    for (const int64_t c : Codes)
        if (F.Has(c))
            return true;
    return false;
}

bool IsServerPath(const QString& DbName)
{
    return DbName.isEmpty() || DbName.contains(QLatin1Char(':'));
}

// Whether this process may write the database file (a read-only file, a
// read-only file system or missing rights all answer no).
bool DatabaseFileWritable(const QString& DbName)
{
    if (IsServerPath(DbName))
        return true;  // a server's file is not ours to look at
    return ::access(QFile::encodeName(DbName).constData(), W_OK) == 0;
}

// The codes of a failure the engine raised with this text; else the codes
// a stored procedure named in its own text ("… (virhekoodi 335544344)").
TFbFailureCodes CodesOf(const QString& Text)
{
    TFbFailureCodes codes = EngineFailureCodesIn(Text);
    if (!codes.Codes.isEmpty())
        return codes;
    static const QRegularExpression named(QStringLiteral("\\b(3355\\d{5})\\b"));
    for (auto it = named.globalMatch(Text); it.hasNext();)
        codes.Codes << it.next().captured(1).toLongLong();
    return codes;
}

bool DiskFull(const TFbFailureCodes& F, const QString& DbName)
{
    if (F.OsError == ENOSPC || F.OsError == EDQUOT || F.OsError == EFBIG)
        return true;
    // The stored procedures report only the code of an input/output error:
    // a full disk is then told apart by looking at the disk itself.
    return F.Has(isc_io_error) && F.OsError == 0 && DatabaseDiskNearlyFull(DbName);
}

bool ReadOnly(const TFbFailureCodes& F, const QString& DbName)
{
    if (F.OsError == EROFS || F.OsError == EACCES || F.OsError == EPERM || F.Has(isc_read_only_database))
        return true;
    // A file the engine could open for reading only refuses the read-write
    // attachment as a missing privilege, the same code as a user without
    // rights: the file itself tells which.
    return F.Has(isc_no_priv) && !DatabaseFileWritable(DbName);
}

bool Damaged(const TFbFailureCodes& F)
{
    if (HasAny(F, {isc_bad_db_format, isc_bug_check, isc_db_corrupt, isc_wrong_ods, isc_badblk, isc_badodsver,
                   isc_badpage, isc_bad_checksum, isc_page_type_err, isc_crrp_data_err, isc_rec_size_err,
                   isc_malformed_string, isc_decrypt_error}))
        return true;
    // Stored definitions the engine cannot read: a procedure's or function's
    // compiled form, a table a stored definition names by its number, a
    // character set of a column. The program's own statements name only
    // what the event database defines, so these come from damaged pages of
    // the system tables.
    if (HasAny(F, {isc_invalid_blr, isc_bad_proc_BLR, isc_bad_fun_BLR, isc_wroblrver, isc_wroblrver2, isc_relnotdef,
                   isc_text_subtype}))
        return true;
    // A read the engine itself found short (a file cut off): an input/output
    // error that the operating system did not report.
    return F.Has(isc_io_error) && F.Has(isc_random) && F.OsError == 0;
}

bool LoginRefused(const TFbFailureCodes& F)
{
    return HasAny(F, {isc_login, isc_login_error, isc_login_same_as_role_name, isc_no_priv, isc_sec_context});
}

bool Missing(const TFbFailureCodes& F)
{
    return F.OsError == ENOENT || F.OsError == ENOTDIR;
}

bool ConnectionLost(const TFbFailureCodes& F)
{
    return HasAny(F, {isc_network_error, isc_net_connect_err, isc_net_read_err, isc_net_write_err,
                      isc_lost_db_connection, isc_conn_lost, isc_connect_reject, isc_att_shutdown,
                      isc_net_server_shutdown, isc_shutdown});
}

// First match wins: a full disk is also an input/output error, a read-only
// file also a missing privilege.
const QString* CauseText(const TFbFailureCodes& F, const QString& DbName)
{
    if (F.Codes.isEmpty())
        return nullptr;
    if (DiskFull(F, DbName))
        return &txt::DbCauseDiskFull;
    if (ReadOnly(F, DbName))
        return &txt::DbCauseReadOnly;
    if (Damaged(F))
        return &txt::DbCauseDamaged;
    if (LoginRefused(F))
        return &txt::DbCauseLogin;
    if (Missing(F))
        return &txt::DbCauseMissing;
    if (ConnectionLost(F))
        return &txt::DbCauseConnectionLost;
    return nullptr;
}

}  // namespace

bool DatabaseDiskNearlyFull(const QString& DbName)
{
    if (IsServerPath(DbName))
        return false;  // a server path: its disk is not ours to look at
    const QStorageInfo disk(QFileInfo(DbName).absolutePath());
    constexpr qint64 kLowSpace = 4 * 1024 * 1024;
    return disk.isValid() && disk.bytesAvailable() < kLowSpace;
}

QString DbFailureCause(const QString& EngineText, const QString& DbName)
{
    const QString* text = CauseText(CodesOf(EngineText), DbName);
    return text ? text->arg(DbName) : QString();
}

bool DbFailureIsDamage(const QString& EngineText, const QString& DbName)
{
    return CauseText(CodesOf(EngineText), DbName) == &txt::DbCauseDamaged;
}
