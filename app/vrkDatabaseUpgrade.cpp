/*
 * Runs the version folders' upgrade scripts against the database through the data module's default
 * transaction and script component. Run walks the version folders and their scripts in sorted
 * order and hands each script to RunScript. RunScript runs and commits the script, then has
 * MoveDone move it into the folder's "ok" folder. The first failing non-data script ends Run with
 * Failed set. CleanUp and RemoveLayoutFiles are separate steps for after the run; Run leaves the
 * last version folder it visited as the current folder.
 */
#include "app/vrkDatabaseUpgrade.h"

#include "core/vrkDoMessage.h"
#include "data/vrkDataModule.h"
#include "resources/MainWindowTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Entries of a folder in ordinal name order.
QStringList SortedEntries(const QString& Folder, const QStringList& Filters, QDir::Filters Kind)
{
    // Entries are listed unsorted and then sorted here, so the order does not depend on the file
    // system.
    QStringList names = QDir(Folder).entryList(Filters, Kind | QDir::NoDotAndDotDot, QDir::Unsorted);
    // QString::compare with no case option compares UTF-16 code units, case-sensitive: "a10" sorts
    // before "a9", and "B" before "a".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return names;
}

bool IsDataScript(const QString& Path)
{
    // The test ignores case, so "x.SQLDATA" counts as a data script while "x.sql" does not; both
    // match the "*.sql*" filter.
    return Path.endsWith(QLatin1String("sqldata"), Qt::CaseInsensitive);
}

}  // namespace

TDatabaseUpgrade::TResult TDatabaseUpgrade::Run(TDataModule1& Module, const QString& ProgramDir,
                                                const QString& ClientVersion)
{
    TResult result;
    const QString root = ProgramDir + txt::UpgradeFolder;
    // With no "db" folder, both flags stay false.
    if (!QFileInfo(root).isDir())
        return result;
    for (const QString& name : SortedEntries(root, {}, QDir::Dirs)) {
        const QString folder = root + QLatin1Char('/') + name;
        // Made before the version check, so a skipped folder also gets its "ok" folder and becomes
        // the current folder.
        const QString done = folder + QLatin1Char('/') + txt::UpgradeDoneFolder;
        // The folder's scripts run with it as the current folder.
        QDir::setCurrent(folder);
        QDir().mkpath(done);
        // The version is a plain string comparison of the last four characters: with ClientVersion
        // "1300", folder "up1234" gives "1234", which is lower and skipped, while "1300" itself
        // runs.
        const QString version = name.right(4);
        if (version.compare(ClientVersion) < 0)
            continue;
        do_message(false, txt::UpgradeStarting + version + QStringLiteral(" (") + ClientVersion + QStringLiteral(")"),
                   MSG_INFORMATION);
        for (const QString& file : SortedEntries(folder, {QStringLiteral("*.sql*")}, QDir::Files)) {
            // Ran is set before the script runs, so a failing first script still reports Ran.
            result.Ran = true;
            if (!RunScript(Module, folder + QLatin1Char('/') + file, done)) {
                result.Failed = true;
                return result;
            }
        }
    }
    return result;
}

bool TDatabaseUpgrade::RunScript(TDataModule1& Module, const QString& Path, const QString& DoneFolder)
{
    TFbTransaction& tr = *Module.fbTransactionDefaultFD;
    try {
        // A transaction left open by an earlier step is reused rather than started again.
        if (!tr.Active())
            tr.StartTransaction();
        Module.FDScript1->Transaction = &tr;
        Module.FDScript1->ExecuteFile(Path);
        // The script may have committed or ended the transaction itself, so only one still active
        // is committed.
        if (tr.Active())
            tr.Commit();
        // A failed move throws into the catch below as well, so a script that ran but could not be
        // moved counts as failed.
        MoveDone(Path, DoneFolder);
        return true;
    } catch (const std::exception& e) {
        QString reason = QString::fromUtf8(e.what());
        if (IsDataScript(Path)) {
            // A data script may fail: keep what it did and go on.
            try {
                if (tr.Active())
                    tr.Commit();
                MoveDone(Path, DoneFolder);
                return true;
            } catch (const std::exception& later) {
                // Falls through to the failure below: going on would mark the
                // database upgraded while the script's work was not stored.
                reason = QString::fromUtf8(later.what());
            }
        }
        // Errors from the rollback are swallowed so that the script's own failure is still
        // reported.
        if (tr.Active()) {
            try {
                tr.Rollback();
            } catch (...) {
            }
        }
        do_message(true,
                   txt::UpgradeScriptFailed + QStringLiteral("(") + QDir::toNativeSeparators(Path) + QStringLiteral(")") +
                       Module.GetDbMessage(reason),
                   MSG_ERROR);
        return false;
    }
}

void TDatabaseUpgrade::MoveDone(const QString& Path, const QString& DoneFolder)
{
    const QString target = DoneFolder + QLatin1Char('/') + QFileInfo(Path).fileName();
    // QFile::rename does not overwrite, so a file already in "ok" from an earlier run is removed
    // first.
    if (QFile::exists(target) && !QFile::remove(target))
        throw std::runtime_error(("Cannot replace " + target).toStdString());
    if (!QFile::rename(Path, target))
        throw std::runtime_error(("Cannot move " + Path + " to " + target).toStdString());
}

void TDatabaseUpgrade::CleanUp(const QString& ProgramDir)
{
    // The program folder is the current folder from here on, also when no
    // upgrade ran.
    QDir::setCurrent(ProgramDir);
    QDir(ProgramDir + txt::UpgradeFolder).removeRecursively();
    QDir(ProgramDir + txt::OldVersionFolder).removeRecursively();
}

void TDatabaseUpgrade::RemoveLayoutFiles(const QString& ProgramDir)
{
    // The results of the removals are not checked; a missing file is no failure.
    QFile::remove(ProgramDir + txt::AppPropertyFile);
    QFile::remove(ProgramDir + txt::ForestPropertyFile);
}
