/*
 * Runs a headless LibreOffice to convert one document and puts the made file at a target path.
 * RunConversion starts soffice in a profile shared by every call of the process, writing into an
 * output directory that each OfficeConvert call makes afresh. OfficeConvert then finds the made
 * file there and copies it to Target through QSaveFile. The five-argument overload passes Format
 * as both filter and extension.
 */
#include "platform/print/OfficeConvert.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// LibreOffice keeps one running instance per profile: ours is made once per process.
QString OfficeProfile()
{
    // Static, so it is made on the first call, gives the same path on every later call and is
    // removed when the process ends.
    static QTemporaryDir profile(QDir::temp().filePath(QStringLiteral("sorvex-office-XXXXXX")));
    return profile.path();
}

void RunConversion(QProcess& P, const QString& Soffice, const QString& Document, const QString& Format,
                   const QString& OutDir, int TimeLimitMs, const QString& Locale)
{
    // Output and errors come as one stream, which OfficeConvert adds to its message when nothing
    // was made.
    P.setProcessChannelMode(QProcess::MergedChannels);
    if (!Locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), Locale);
        env.insert(QStringLiteral("LANG"), Locale);
        P.setProcessEnvironment(env);
    }
    P.start(Soffice, {QStringLiteral("-env:UserInstallation=file://") + OfficeProfile(), QStringLiteral("--headless"),
                      QStringLiteral("--norestore"), QStringLiteral("--convert-to"), Format, QStringLiteral("--outdir"),
                      OutDir, QFileInfo(Document).absoluteFilePath()});
    // The error text is taken before kill(). A normal exit with any exit code does not throw here;
    // a missing result is caught by the caller.
    if (!P.waitForStarted(30000) || !P.waitForFinished(TimeLimitMs)) {
        const QString why = P.errorString();
        P.kill();
        P.waitForFinished(5000);
        throw Exception(QStringLiteral("LibreOffice did not convert \"%1\": %2").arg(Document, why));
    }
}

}  // namespace

QString OfficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

void OfficeConvert(const QString& Soffice, const QString& Document, const QString& Format, const QString& Target,
                   int TimeLimitMs)
{
    OfficeConvert(Soffice, Document, Format, Format, Target, TimeLimitMs);
}

void OfficeConvert(const QString& Soffice, const QString& Document, const QString& Filter, const QString& Ext,
                   const QString& Target, int TimeLimitMs, const QString& Locale)
{
    // Fresh for each call, so a file left by an earlier conversion cannot be taken for this one's
    // result.
    QTemporaryDir out(QDir::temp().filePath(QStringLiteral("sorvex-office-out-XXXXXX")));
    QProcess p;
    RunConversion(p, Soffice, Document, Filter, out.path(), TimeLimitMs, Locale);
    // For report.ods and Ext pdf, this is report.pdf in the output directory.
    QString made = QDir(out.path()).filePath(QFileInfo(Document).completeBaseName() + QLatin1Char('.') + Ext);
    // a filter told which sheet to write names its file after the document
    // and the sheet ("name-Sheet2.csv"): the one file it made is the result
    if (!QFileInfo::exists(made)) {
        // No matching file, or several, leaves made as it was, so the open below fails.
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.") + Ext}, QDir::Files);
        if (files.size() == 1)
            made = QDir(out.path()).filePath(files.front());
    }
    QFile result(made);
    if (!result.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("LibreOffice could not convert \"%1\". %2")
                            .arg(Document, QString::fromLocal8Bit(p.readAll()).trimmed()));
    // written beside Target and renamed over it: readers see the old file or the new one
    QSaveFile target(Target);
    // On a short write or a failed commit, Target stays as it was.
    if (!target.open(QIODevice::WriteOnly) || target.write(result.readAll()) != result.size() || !target.commit())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(Target, target.errorString()));
}
