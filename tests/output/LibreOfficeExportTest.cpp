// The files the exporters write open in LibreOffice as intended: each is
// converted to CSV by a headless LibreOffice and the values compared.

#include "components/base/rdlg.h"
#include "components/output/TRTFReport2.h"
#include "components/output/TSLKExport.h"
#include "components/output/TrXLSExport.h"
#include "platform/database/ClientDataSet.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/print/OfficeConvert.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "resources/ExportTexts.h"
#include "tests/support/MetafileBytes.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/UserWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Converts File to CSV (comma, double quotes, UTF-8) next to it; empty when
// LibreOffice cannot run, with the reason in Why. ConvertTo writes into
// OutDir when one is given.
QString ConvertTo(const QString& File, const QString& Profile, QString& Why, const QString& Locale, const QString& Filter,
                  const QString& Ext, const QString& OutDir = QString());

QString ConvertToCsv(const QString& File, const QString& Profile, QString& Why, const QString& Locale = QString())
{
    return ConvertTo(File, Profile, Why, Locale, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral(".csv"));
}

QString ConvertTo(const QString& File, const QString& Profile, QString& Why, const QString& Locale, const QString& Filter,
                  const QString& Ext, const QString& OutDir)
{
    const QString outDir = OutDir.isEmpty() ? QFileInfo(File).absolutePath() : OutDir;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        Why = QStringLiteral("soffice is not installed");
        return QString();
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!Locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), Locale);
        env.insert(QStringLiteral("LANG"), Locale);
        p.setProcessEnvironment(env);
    }
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + Profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), Filter, QStringLiteral("--outdir"), outDir, File});
    if (!p.waitForStarted(20000) || !p.waitForFinished(120000)) {
        p.kill();
        Why = QStringLiteral("soffice did not start or finish: ") + p.errorString();
        return QString();
    }
    const QString out = outDir + QLatin1Char('/') + QFileInfo(File).completeBaseName() + Ext;
    if (!QFileInfo::exists(out))
        Why = QStringLiteral("soffice wrote nothing: ") + QString::fromLocal8Bit(p.readAll());
    return QFileInfo::exists(out) ? QString::fromUtf8(ReadAll(out)) : QString();
}

// The heights in points LibreOffice gives the rows of the first sheet of a
// flat document (.fods) it wrote, row by row from the first.
std::vector<double> RowHeightsOf(const QString& Fods)
{
    QHash<QString, double> styles;
    static const QRegularExpression style(QStringLiteral("<style:style style:name=\"([^\"]+)\" style:family=\"table-row\">\\s*"
                                                         "<style:table-row-properties style:row-height=\"([\\d.]+)(in|cm|mm|pt)\""));
    for (auto it = style.globalMatch(Fods); it.hasNext();) {
        const auto m = it.next();
        const QString unit = m.captured(3);
        const double per = unit == QLatin1String("in") ? 72 : unit == QLatin1String("cm") ? 72 / 2.54 : unit == QLatin1String("mm") ? 72 / 25.4 : 1;
        styles[m.captured(1)] = m.captured(2).toDouble() * per;
    }
    const int end = int(Fods.indexOf(QStringLiteral("</table:table>")));
    std::vector<double> out;
    static const QRegularExpression row(QStringLiteral("<table:table-row table:style-name=\"([^\"]+)\"(?: table:number-rows-repeated=\"(\\d+)\")?"));
    for (auto it = row.globalMatch(Fods.left(end)); it.hasNext() && out.size() < 100;) {
        const auto m = it.next();
        for (int i = 0; i < std::max(1, m.captured(2).toInt()) && out.size() < 100; ++i)
            out.push_back(styles.value(m.captured(1), -1));
    }
    return out;
}

// The workbook Make writes, opened and saved again by LibreOffice (through
// its own format, as a user's workbook comes to the program), copied into
// Dir as Name; empty when that fails, with the reason in Why.
QString SavedByLibreOffice(const QTemporaryDir& Dir, const QString& Profile, const QString& Name,
                           const std::function<void(const QString&)>& Make, QString& Why)
{
    const QString made = Dir.filePath(QStringLiteral("made"));
    QDir().mkpath(made);
    const QString first = made + QLatin1Char('/') + Name;
    Make(first);
    ConvertTo(first, Profile, Why, QString(), QStringLiteral("ods"), QStringLiteral(".ods"));
    QFile::remove(first);
    ConvertTo(made + QLatin1Char('/') + QFileInfo(Name).completeBaseName() + QStringLiteral(".ods"), Profile, Why, QString(),
              QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral(".xlsx"));
    const QString file = Dir.filePath(Name);
    return QFile::copy(first, file) ? file : QString();
}

}  // namespace

TEST(LibreOfficeOpens, XlsxAndSylkGiveTheExportedValues)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir, profile;
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = dir.filePath(QStringLiteral("runs.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(d.get()));
    TSLKExport s;
    s.ActionAfter = aaNone;
    s.MakeSumRow = true;
    s.ExportFile = dir.filePath(QStringLiteral("runs_slk.slk"));
    ASSERT_TRUE(s.Execute(d.get()));

    QString why;
    const QString xlsx = ConvertToCsv(x.ExportFile, profile.path(), why);
    if (xlsx.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const QStringList xl = xlsx.split(QLatin1Char('\n'));
    ASSERT_GE(xl.size(), 5) << xlsx.toStdString();
    EXPECT_TRUE(xl[0].startsWith(QStringLiteral("ID,Runner,FEE,STARTED,NOTE"))) << xl[0].toStdString();
    EXPECT_TRUE(xl[1].startsWith(QStringLiteral("1,\"a;b\"\"c\",12.50,15.3.2024,"))) << xl[1].toStdString();
    EXPECT_TRUE(xlsx.contains(QStringLiteral("Hämäläinen Säde, Österberg")));
    EXPECT_TRUE(xlsx.contains(QStringLiteral("3,Sum:,19.75"))) << xlsx.toStdString();

    const QString slk = ConvertToCsv(s.ExportFile, profile.path(), why);
    ASSERT_FALSE(slk.isEmpty()) << why.toStdString();
    const QStringList sl = slk.split(QLatin1Char('\n'));
    ASSERT_GE(sl.size(), 5) << slk.toStdString();
    EXPECT_TRUE(sl[0].startsWith(QStringLiteral("ID,Runner,FEE,STARTED,NOTE"))) << sl[0].toStdString();
    EXPECT_TRUE(sl[1].startsWith(QStringLiteral("1,\"a;b\"\"c\",12.50,"))) << sl[1].toStdString();
    EXPECT_TRUE(slk.contains(QStringLiteral("Hämäläinen Säde, Österberg")));
    EXPECT_TRUE(slk.contains(QStringLiteral("3,Sum:,19.75"))) << slk.toStdString();
}

// A run into a name ending in ".xlsm" writes a macro-enabled workbook, which
// the spreadsheet application opens only under that workbook type; it reads
// as the plain workbook would.
TEST(LibreOfficeOpens, AnXlsmNameGivesAMacroEnabledWorkbook)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir, profile;
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = dir.filePath(QStringLiteral("runs.xlsm"));
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    const QByteArray types = TZipPackage(x.ExportFile).Part(QStringLiteral("[Content_Types].xml"));
    EXPECT_TRUE(types.contains("<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"))
        << types.toStdString();
    EXPECT_FALSE(types.contains("spreadsheetml.sheet.main+xml")) << types.toStdString();
    QString why;
    const QString csv = ConvertToCsv(x.ExportFile, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.startsWith(QStringLiteral("ID,Runner,FEE,STARTED,NOTE"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Hämäläinen Säde, Österberg"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("3,Sum:,19.75"))) << csv.toStdString();
}

// A workbook saved in the Excel 97-2003 format (a name other than .xlsx or
// .xlsm, -4143, 56) or as CSV (6) is written by LibreOffice and reads back
// with the rows; saved in place it stays in that format, and a save that
// cannot convert leaves the file as it was.
TEST(LibreOfficeOpens, BinaryAndCsvFormatsComeThroughLibreOffice)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    auto d = MakeAwkwardTable();
    QTemporaryDir dir, profile;
    const auto expectRows = [](const QString& Csv) {
        EXPECT_TRUE(Csv.startsWith(QStringLiteral("ID,Runner,FEE,STARTED,NOTE"))) << Csv.toStdString();
        EXPECT_TRUE(Csv.contains(QStringLiteral("\n1,\"a;b\"\"c\",12.50,"))) << Csv.toStdString();
        EXPECT_TRUE(Csv.contains(QStringLiteral("Hämäläinen Säde, Österberg"))) << Csv.toStdString();
        EXPECT_TRUE(Csv.contains(QStringLiteral("3,Sum:,19.75"))) << Csv.toStdString();
    };
    const auto expectBinaryWorkbook = [&](const QString& File) {
        SCOPED_TRACE(File.toStdString());
        EXPECT_TRUE(ReadAll(File).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
        QString why;
        const QString csv = ConvertToCsv(File, profile.path(), why);
        ASSERT_FALSE(csv.isEmpty()) << why.toStdString();
        expectRows(csv);
    };
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = dir.filePath(QStringLiteral("results.xls"));
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    expectBinaryWorkbook(x.ExportFile);

    x.ExportFile = dir.filePath(QStringLiteral("runs.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    QStringList boxes;
    auto old = SetModalHook([&](TCustomForm* F) {
        if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : dlg->Lines)
                boxes << l->Caption();
        return int(mrOk);
    });
    ASSERT_TRUE(x.OpenFile(false, x.ExportFile));
    const QString normal = dir.filePath(QStringLiteral("normal.dat")), excel8 = dir.filePath(QStringLiteral("excel8.xls")),
                  csvFile = dir.filePath(QStringLiteral("rows.csv"));
    EXPECT_TRUE(x.SaveCloseFile(false, true, normal, -4143));
    expectBinaryWorkbook(normal);
    EXPECT_TRUE(x.SaveCloseFile(false, true, excel8, 56));
    expectBinaryWorkbook(excel8);
    EXPECT_TRUE(x.SaveCloseFile(false, true, csvFile, 6));
    expectRows(QString::fromUtf8(ReadAll(csvFile)));
    // in place: CSV again, with the change
    x.SetCellValue(2, 2, QStringLiteral("muutettu"));
    EXPECT_TRUE(x.SaveCloseFile(false, true));
    EXPECT_TRUE(QString::fromUtf8(ReadAll(csvFile)).contains(QStringLiteral("\r\n1,muutettu,12.50,"))) << ReadAll(csvFile).toStdString();
    // the records end in CR LF, as the application writes them (a line
    // break inside a quoted cell stays as it is)
    QString records = QString::fromUtf8(ReadAll(csvFile));
    records.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    EXPECT_FALSE(records.contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << records.toStdString();
    // the CSV holds the active sheet, not the first
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Toinen")));
    x.SetCellValue(1, 1, QStringLiteral("toinen sivu"));
    const QString second = dir.filePath(QStringLiteral("second.csv"));
    EXPECT_TRUE(x.SaveCloseFile(false, true, second, 6));
    EXPECT_TRUE(QString::fromUtf8(ReadAll(second)).startsWith(QStringLiteral("toinen sivu"))) << ReadAll(second).toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    {
        const QByteArray before = ReadAll(excel8);
        NoOffice noOffice;
        EXPECT_FALSE(x.SaveCloseFile(false, true, excel8, 56));
        EXPECT_EQ(ReadAll(excel8), before);
    }
    SetModalHook(old);
    EXPECT_TRUE(boxes.join(QLatin1Char(' ')).contains(QStringLiteral("Cannot save the workbook \"%1\"").arg(excel8)))
        << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 9) << "no half file left";
}

// A workbook read from a file keeps the file's own sheet names, also one
// LibreOffice drops on loading ("a/b"): saved as CSV, the file holds the
// active sheet all the same, be it that one or one after it, and a formula
// naming that sheet gives its value. A target's name near the file
// system's limit saves too.
TEST(LibreOfficeOpens, ACsvHoldsTheActiveSheetBesideAFilesOddSheetName)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("sheets.xlsx"));
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.Worksheet()->Name = QStringLiteral("Eka");
        for (const char* name : {"ab", "Kolmas", "Neljas"})
            ASSERT_TRUE(x.SelectSheet(true, QString::fromLatin1(name)));
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(x.SelectSheet(false, QString(), i));
            x.SetCellValue(1, 1, x.Worksheet()->Name.Text());
        }
        ASSERT_TRUE(x.SaveCloseFile(true, true, book));
        TZipPackage p(book, true);
        QString workbook = QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml")));
        ASSERT_TRUE(workbook.contains(QStringLiteral("name=\"ab\"")));
        workbook.replace(QStringLiteral("name=\"ab\""), QStringLiteral("name=\"a/b\""));
        p.Put(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
        p.Commit();
    }
    const QString longName = dir.filePath(QString(240, QLatin1Char('t')) + QStringLiteral(".csv"));
    QStringList boxes;
    auto old = SetModalHook([&](TCustomForm* F) {
        if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : dlg->Lines)
                boxes << l->Caption();
        return int(mrOk);
    });
    // (each sheet holds the name it was made under in A1, "ab" for "a/b")
    for (const auto& [active, first] : {std::pair{QStringLiteral("Kolmas"), QStringLiteral("Kolmas")}, std::pair{QStringLiteral("a/b"), QStringLiteral("ab")}}) {
        SCOPED_TRACE(active.toStdString());
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, book));
        ASSERT_EQ(x.GetSheetsCount(), 4);
        ASSERT_TRUE(x.SelectSheet(false, active));
        x.Worksheet()->SetFormula(0, 1, QStringLiteral("'a/b'!A1"), std::nan(""));
        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        EXPECT_TRUE(x.SaveCloseFile(false, true, csv, 6)) << x.LastError().toStdString();
        EXPECT_EQ(QString::fromUtf8(ReadAll(csv)), first + QStringLiteral(",ab\r\n"));
        // the workbook itself keeps its names
        EXPECT_EQ(x.Worksheet()->Name, active);
        EXPECT_EQ(x.GetSheetsCount(), 4);
        EXPECT_TRUE(x.SaveCloseFile(true, false));
    }
    {
        // (LibreOffice's own name for the sheet's file would pass 255 bytes)
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.Worksheet()->Name = QStringLiteral("Tulokset ja väliajat");
        x.SetCellValue(1, 1, QStringLiteral("pitkä"));
        EXPECT_TRUE(x.SaveCloseFile(true, true, longName, 6));
        EXPECT_EQ(QString::fromUtf8(ReadAll(longName)), QStringLiteral("pitkä\r\n"));
    }
    SetModalHook(old);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

namespace {

// The desktop's language for what the test starts, put back at the end.
struct TDesktopLanguage {
    explicit TDesktopLanguage(const QByteArray& Locale) : FAll(qgetenv("LC_ALL")), FLang(qgetenv("LANG"))
    {
        if (Locale.isEmpty())
            return;
        qputenv("LC_ALL", Locale);
        qputenv("LANG", Locale);
    }
    ~TDesktopLanguage()
    {
        qputenv("LC_ALL", FAll);
        qputenv("LANG", FLang);
    }
    QByteArray FAll, FLang;
};

}  // namespace

// A binary workbook saved from a workbook holding a file's own sheet name
// that no sheet name may hold ("a:b", which LibreOffice drops on loading,
// or "a/b") keeps all its sheets: that one under a name it can hold ("a_b") with its
// rows, the others under their own names, and a formula naming it ("a/b")
// still gives its value. The workbook itself keeps its names.
TEST(LibreOfficeOpens, ABinaryWorkbookKeepsAFilesOddSheetUnderAStandInName)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir, profile;
    const QString book = dir.filePath(QStringLiteral("sheets.xlsx"));
    const auto giveName = [&book](const QString& Name) {
        TZipPackage p(book, true);
        QString workbook = QString::fromUtf8(p.Part(QStringLiteral("xl/workbook.xml")));
        workbook.replace(QRegularExpression(QStringLiteral("name=\"a.?b\"")), QStringLiteral("name=\"%1\"").arg(Name));
        p.Put(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
        p.Commit();
    };
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.Worksheet()->Name = QStringLiteral("Eka");
        for (const char* name : {"ab", "Kolmas"})
            ASSERT_TRUE(x.SelectSheet(true, QString::fromLatin1(name)));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(x.SelectSheet(false, QString(), i));
            x.SetCellValue(1, 1, x.Worksheet()->Name.Text());
            x.SetCellValue(2, 1, double(i));
        }
        ASSERT_TRUE(x.SaveCloseFile(true, true, book));
    }
    QStringList boxes;
    auto old = SetModalHook([&](TCustomForm* F) {
        if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : dlg->Lines)
                boxes << l->Caption();
        return int(mrOk);
    });
    for (const auto& [odd, format] : {std::pair{QStringLiteral("a:b"), -4143}, std::pair{QStringLiteral("a/b"), 56}}) {
        SCOPED_TRACE(odd.toStdString());
        giveName(odd);
        const QString out = dir.filePath(QStringLiteral("out%1").arg(-format));
        QDir().mkpath(out);
        const QString xls = out + QStringLiteral("/sheets.xls");
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, book));
        ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Kolmas")));
        // (a formula reads "'a:b'!" as a run of sheets from "a" to "b")
        const bool formula = !odd.contains(QLatin1Char(':'));
        if (formula)
            x.Worksheet()->SetFormula(0, 1, QStringLiteral("'%1'!A2*10").arg(odd), std::nan(""));
        EXPECT_TRUE(x.SaveCloseFile(false, true, xls, format)) << x.LastError().toStdString();
        EXPECT_EQ(x.GetSheetsCount(), 3);
        EXPECT_EQ(x.Workbook()->Sheet(1)->Name, odd);
        EXPECT_TRUE(x.SaveCloseFile(true, false));
        // every sheet as CSV, each in a file named after its sheet
        QString why;
        ConvertTo(xls, profile.path(), why, QString(),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"), QStringLiteral("-Eka.csv"));
        QStringList files = QDir(out).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
        EXPECT_EQ(files.join(QLatin1Char(' ')), QStringLiteral("sheets-Eka.csv sheets-Kolmas.csv sheets-a_b.csv")) << why.toStdString();
        EXPECT_EQ(QString::fromUtf8(ReadAll(out + QStringLiteral("/sheets-Eka.csv"))), QStringLiteral("Eka\n1\n"));
        EXPECT_EQ(QString::fromUtf8(ReadAll(out + QStringLiteral("/sheets-a_b.csv"))), QStringLiteral("ab\n2\n"));
        EXPECT_EQ(QString::fromUtf8(ReadAll(out + QStringLiteral("/sheets-Kolmas.csv"))), formula ? QStringLiteral("Kolmas,20\n3,\n") : QStringLiteral("Kolmas\n3\n"));
    }
    SetModalHook(old);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// An existing CSV file is opened, changed and saved in place as CSV: every
// other record stays as the file had it, its quoted field with a comma,
// quotes and a line break, its numbers and its code with a leading zero
// included. An export run into the file writes its rows into it as CSV. The
// numbers keep their point under a desktop language whose decimals take a
// comma.
TEST(LibreOfficeOpens, AnExistingCsvFileIsSavedInPlaceAndExportedInto)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    for (const QByteArray locale : {QByteArray(), QByteArray("fi_FI.UTF-8"), QByteArray("de_DE.UTF-8")}) {
        SCOPED_TRACE(locale.isEmpty() ? "the machine's language" : locale.constData());
        const TDesktopLanguage language(locale);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tulokset.csv"));
        const QByteArray first = "Nimi,Seura,Aika,Koodi,Osuus\r\n\"Virtanen, \"\"Ville\"\"\nJr\",OK Ääkkönen,12.50,007,0.25\r\n";
        const auto write = [&file](const QByteArray& Bytes) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Bytes);
        };
        ASSERT_NO_FATAL_FAILURE(write(first + "Åberg,Sisu,42,0123,-3\r\n"));
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        EXPECT_EQ(x.GetCellValue(2, 1), QVariant(QStringLiteral("Virtanen, \"Ville\"\nJr")));
        EXPECT_EQ(x.GetCellValue(2, 3), QVariant(12.5));
        EXPECT_EQ(x.GetCellValue(2, 4), QVariant(QStringLiteral("007")));
        EXPECT_EQ(x.GetCellValue(3, 4), QVariant(QStringLiteral("0123")));
        x.SetCellValue(3, 2, QStringLiteral("Sisu ry"));
        EXPECT_TRUE(x.SaveCloseFile(true, true)) << x.LastError().toStdString();
        EXPECT_EQ(QString::fromUtf8(ReadAll(file)), QString::fromUtf8(first + "Åberg,Sisu ry,42,0123,-3\r\n"));

        auto d = MakeAwkwardTable();
        TrXLSExport run;
        run.ActionAfter = aaNone;
        run.ExportFile = file;
        ASSERT_TRUE(run.ExportDBTable(d.get())) << run.LastError().toStdString();
        const QString rows = QString::fromUtf8(ReadAll(file));
        EXPECT_TRUE(rows.startsWith(QStringLiteral("ID,Runner,FEE,STARTED,NOTE"))) << rows.toStdString();
        EXPECT_TRUE(rows.contains(QStringLiteral("\r\n1,\"a;b\"\"c\",12.50,"))) << rows.toStdString();
        EXPECT_FALSE(rows.contains(QStringLiteral("Virtanen"))) << rows.toStdString();
    }
}

TEST(LibreOfficeOpens, SylkLettersUnderUtf8AndSingleByteLocales)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir, profile;
    // LibreOffice reads SYLK in its locale's character set; the system
    // encoding follows the same locale, so the letters come through in both
    for (const QString& locale : {QStringLiteral("C.UTF-8"), QStringLiteral("C")}) {
        TSLKExport s;
        s.ActionAfter = aaNone;
        s.Encoding = TSLKExport::SystemEncoding(locale);
        s.ExportFile = dir.filePath(QStringLiteral("letters_%1.slk").arg(locale == QLatin1String("C") ? 1 : 2));
        ASSERT_TRUE(s.Execute(d.get()));
        QString why;
        const QString csv = ConvertToCsv(s.ExportFile, profile.path(), why, locale);
        if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
            GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("Hämäläinen Säde, Österberg"))) << locale.toStdString() << ": " << csv.toStdString();
    }
}

TEST(LibreOfficeOpens, XlsxColoursAndConditionalFormats)
{
    auto d = MakeResultsTable(12);
    TExportGrid g(d.get());
    g.Grid->FieldsAsDataBar.Add(QStringLiteral("KM=4;6;2;$0000FF00;$00FF0000"));
    g.Grid->FieldsAsStatusBar.Add(QStringLiteral("PLACE=5;4;$00C0C0C0;$00008000"));
    g.Grid->Columns()->Items(3)->SetColor(TColor(0x00FFFF));
    QTemporaryDir dir, profile;
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleUseColumnsColor, true);
    x.SetOption(xleSetBkColor, true);
    x.ExportFile = dir.filePath(QStringLiteral("colours.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(g.Grid));
    QString why;
    const QString html = ConvertTo(x.ExportFile, profile.path(), why, QString(), QStringLiteral("html"), QStringLiteral(".html"));
    if (html.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    // the club cells come out yellow, and the sheet with its conditional formats opens with its values
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#FFFF00\""), Qt::CaseInsensitive)) << html.left(3000).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Suunta-Äänekoski")));
}

TEST(LibreOfficeOpens, AppendedWorkbookHoldsOldAndNewDataAndItsOwnFilesReadBack)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir, profile;
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = dir.filePath(QStringLiteral("runs.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Runs")));
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleExportTitles, false);
    x.SetOption(xleAddSumRow, false);
    ASSERT_TRUE(x.ExportDBTable(d.get()));
    x.SetOption(xleAddToExistingRows, false);
    x.SetOption(xleAddAsNewSheet, true);
    x.SetOption(xleExportTitles, true);
    x.SetStartRow(1);
    ASSERT_TRUE(x.ExportDBTable(d.get()));

    // every sheet as CSV: the old rows, the appended ones, and the new sheet
    QString why;
    const QString csv = ConvertTo(x.ExportFile, profile.path(), why, QString(),
                                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                  QStringLiteral("-Runs.csv"));
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    // the old rows and their sums, then the same records again below them
    const QString record = QStringLiteral("1,\"a;b\"\"c\",12.50,15.3.2024");
    EXPECT_TRUE(csv.startsWith(QStringLiteral("ID,Runner,FEE"))) << csv.toStdString();
    const int sums = int(csv.indexOf(QStringLiteral("3,Sum:,19.75")));
    EXPECT_GT(sums, 0) << csv.toStdString();
    EXPECT_EQ(csv.count(record), 2) << csv.toStdString();
    EXPECT_GT(csv.lastIndexOf(record), sums);
    EXPECT_EQ(csv.count(QStringLiteral("Hämäläinen Säde, Österberg")), 2);
    EXPECT_EQ(csv.count(QStringLiteral("Sum:")), 1);
    const QString second = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("runs-Sheet2.csv"))));
    EXPECT_TRUE(second.startsWith(QStringLiteral("ID,Runner,FEE"))) << second.toStdString();

    // a workbook LibreOffice wrote reads back with its sheets, values and formulas
    const QString lo = dir.filePath(QStringLiteral("lo"));
    QDir().mkpath(lo);
    ASSERT_TRUE(QFile::copy(x.ExportFile, lo + QStringLiteral("/again.xlsx")));
    ConvertTo(lo + QStringLiteral("/again.xlsx"), profile.path(), why, QString(), QStringLiteral("ods"), QStringLiteral(".ods"));
    QFile::remove(lo + QStringLiteral("/again.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(lo + QStringLiteral("/again.ods"))) << why.toStdString();
    ConvertTo(lo + QStringLiteral("/again.ods"), profile.path(), why, QString(), QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
              QStringLiteral(".xlsx"));
    TXlsxWorkbook book;
    book.Load(lo + QStringLiteral("/again.xlsx"));
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.Sheet(0)->Name, QStringLiteral("Runs"));
    EXPECT_EQ(book.Sheet(0)->Value(6, 1).toString(), QStringLiteral("Hämäläinen Säde, Österberg"));
    EXPECT_EQ(book.Sheet(0)->Value(4, 2).toDouble(), 19.75);
    const TXlsxSheet::TCell* sum = book.Sheet(0)->CellAt(4, 2);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Kind, TXlsxSheet::TKind::Formula);
    EXPECT_EQ(sum->Text, QStringLiteral("SUM(C2:C4)"));
}

TEST(LibreOfficeOpens, RtfReportWithBracesAndBackslashesInTheData)
{
    auto d = MakeAwkwardTable();
    d->Edit();
    d->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Team {A} \\par B }"));
    d->Post();
    QTemporaryDir dir, profile;
    TRTFReport2 r;
    r.TemplateFormat = tfRTF;
    r.ActionAfter = aaNone;
    r.OutputFile = dir.filePath(QStringLiteral("report.rtf"));
    r.OnGetTemplateStr = [](TComponent*, QString& T) {
        T = QStringLiteral("{\\rtf1\\ansi \\\\scan(A)\\\\\\\\A.NAME\\\\\\par \\\\endscan(A)\\\\Loppu\\par}");
    };
    r.Execute({d.get()});
    QString why;
    const QString text = ConvertTo(r.OutputFile, profile.path(), why, QString(), QStringLiteral("txt:Text (encoded):UTF8"),
                                   QStringLiteral(".txt"));
    if (text.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const QStringList lines = QString(text).remove(QChar(0xFEFF)).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // (the third runner has no name: an empty line)
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Team {A} \\par B }"));
    EXPECT_EQ(lines[1], QStringLiteral("Hämäläinen Säde, Österberg"));
    EXPECT_EQ(lines[2], QStringLiteral("Loppu"));
}

TEST(LibreOfficeOpens, UsersWorkbookWithANewSheetAndAppendedRows)
{
    QTemporaryDir dir, profile;
    // the user's workbook as LibreOffice saves it
    QString why;
    const QString file = SavedByLibreOffice(dir, profile.path(), QStringLiteral("club.xlsx"), [](const QString& F) { MakeUserWorkbook(F); }, why);
    if (file.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    auto d = MakeAwkwardTable();
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = file;
    x.SetOption(xleAddAsNewSheet, true);
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    x.SetOption(xleAddAsNewSheet, false);
    x.SetOption(xleAddToExistingRows, true);
    x.SetOption(xleExportTitles, false);
    ASSERT_TRUE(x.ExportDBTable(d.get(), false, QStringLiteral("Runs"))) << x.LastError().toStdString();
    // and a picture below the user's picture
    auto photos = MakePhotoTable();
    x.SetOption(xleExportPictures, true);
    ASSERT_TRUE(x.ExportDBTable(photos.get(), false, QStringLiteral("Club"))) << x.LastError().toStdString();

    // every sheet as LibreOffice shows it: the user's look and data, and ours
    const QString html = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("html"), QStringLiteral(".html"));
    if (html.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#FFFF00\""), Qt::CaseInsensitive)) << html.left(4000).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Orienteers")));
    EXPECT_TRUE(html.contains(QStringLiteral("colspan=3")) || html.contains(QStringLiteral("colspan=\"3\"")))
        << html.mid(html.indexOf(QStringLiteral("Merged")) - 200, 400).toStdString();  // still merged
    EXPECT_EQ(html.count(QStringLiteral("<img"), Qt::CaseInsensitive), 2) << html.toStdString();  // the user's picture and ours
    EXPECT_TRUE(html.contains(QStringLiteral("Korhonen Eero")));
    EXPECT_TRUE(html.contains(QStringLiteral("Virtanen Aino")));
    EXPECT_EQ(html.count(QStringLiteral("Hämäläinen Säde, Österberg")), 2);  // the new sheet and the appended rows
}

// A results template prepared in LibreOffice (a chart, a logo, notes) and
// exported into: LibreOffice opens it with the new rows, the chart and the
// logo, and the note beside the table.
TEST(LibreOfficeOpens, ExportIntoAPreparedTemplateKeepsItsChartAndLogo)
{
    QTemporaryDir dir, profile;
    QString why;
    const QString file = SavedByLibreOffice(dir, profile.path(), QStringLiteral("results.xlsx"), [](const QString& F) { MakeResultsTemplate(F); }, why);
    if (file.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    auto d = MakeAwkwardTable();
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = file;
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();

    ConvertTo(file, profile.path(), why, QString(), QStringLiteral("ods"), QStringLiteral(".ods"));
    const QString ods = dir.filePath(QStringLiteral("results.ods"));
    ASSERT_TRUE(QFileInfo::exists(ods)) << why.toStdString();
    const QString content = QString::fromUtf8(TZipPackage(ods).Part(QStringLiteral("content.xml")));
    EXPECT_TRUE(content.contains(QStringLiteral("Hämäläinen Säde, Österberg")));
    EXPECT_FALSE(content.contains(QStringLiteral("Laine Sami")));
    EXPECT_EQ(content.count(QStringLiteral("<draw:object ")), 1) << "the chart";
    EXPECT_EQ(content.count(QStringLiteral("xlink:href=\"Pictures/")), 1) << "the logo";
    EXPECT_EQ(content.count(QStringLiteral("<office:annotation")), 1) << "the note beside the table";
    EXPECT_TRUE(content.contains(QStringLiteral("Tulokset päivitetään")));
}

// A total over cells filled in an opened workbook shows the new sum in
// LibreOffice, not the one the file held before.
TEST(LibreOfficeOpens, TotalOverFilledCellsShowsTheNewSum)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
    MakeTotalsWorkbook(file);
    TrXLSExport t;
    t.ActionAfter = aaNone;
    ASSERT_TRUE(t.OpenFile(false, file));
    t.SetCellValue(3, 2, 29.5);
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Virtanen Aino\",29.5")) || csv.contains(QStringLiteral("Virtanen Aino,29.5"))) << csv.toStdString();
    // 30 + 29.5 + 35 + 37.5
    EXPECT_TRUE(csv.contains(QStringLiteral("Total,132")) || csv.contains(QStringLiteral("\"Total\",132"))) << csv.toStdString();
}

// A total over a deleted sheet shows the reference error in LibreOffice,
// not the sum of a sheet added later under the deleted one's name.
TEST(LibreOfficeOpens, ATotalOverADeletedSheetShowsTheReferenceError)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
    MakeTotalsWorkbook(file);
    TrXLSExport t;
    t.ActionAfter = aaNone;
    ASSERT_TRUE(t.OpenFile(false, file));
    ASSERT_TRUE(t.DeleteSheet(false, QStringLiteral("Results")));
    ASSERT_TRUE(t.SelectSheet(true, QStringLiteral("Results")));
    for (int row = 2; row <= 5; ++row)
        t.SetCellValue(row, 2, 1000);
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.startsWith(QStringLiteral("#REF!"))) << csv.toStdString();
    EXPECT_FALSE(csv.contains(QStringLiteral("4000"))) << csv.toStdString();
}

// A date given to a cell without a number format shows in LibreOffice as
// the date, not as its day number.
TEST(LibreOfficeOpens, ADateValueShowsAsADate)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("date.xlsx"));
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(true, QString()));
    t.SetCellValue(1, 1, QDate(2026, 12, 13));
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    FormatSettings() = saved;
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.startsWith(QStringLiteral("13.12.2026"))) << csv.toStdString();
}

// The text LibreOffice shows of a workbook printed to PDF (Shown); false, with
// Why, when LibreOffice cannot run here.
static bool ShownAsPdf(const QString& File, const QString& Profile, QString& Shown, QString& Why)
{
    ConvertTo(File, Profile, Why, QStringLiteral("C.UTF-8"), QStringLiteral("pdf"), QStringLiteral(".pdf"));
    const QFileInfo book(File);
    const QString pdf = book.dir().filePath(book.completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf) && Why.startsWith(QStringLiteral("soffice")))
        return false;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    Shown = QString::fromUtf8(text.readAllStandardOutput());
    return true;
}
// A column fitted by the export shows its dates and numbers whole when a
// reader lays the sheet out: a day and a month name are longer than their
// picture, and a grouped number longer than its digits; a column too narrow
// shows "###" in their place.
TEST(LibreOfficeOpens, FittedColumnsShowTheirDatesAndNumbersWhole)
{
    QTemporaryDir dir, profile;
    TClientDataSet d;
    d.AddField(QStringLiteral("D"), ftDate)->SetDisplayFormat(QStringLiteral("dddd d. mmmm yyyy"));
    d.AddField(QStringLiteral("N"), ftFloat)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    d.CreateDataSet();
    d.AppendRecord({QDate(2026, 9, 30), 1234567.5});
    d.First();
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleAddSumRow, false);
    x.ExportFile = dir.filePath(QStringLiteral("fitted.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(&d)) << x.LastError().toStdString();
    QString shown, why;
    if (!ShownAsPdf(x.ExportFile, profile.path(), shown, why))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("###"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Wednesday 30. September 2026"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("1,234,567.50"))) << shown.toStdString();
}

namespace {

// A runner's start (a date-time) and its day (a date), one record.
std::unique_ptr<TClientDataSet> StartAndDay()
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("NAME"), ftWideString, 30);
    d->AddField(QStringLiteral("START"), ftDateTime);
    d->AddField(QStringLiteral("DAY"), ftDate);
    d->CreateDataSet();
    d->AppendRecord({QStringLiteral("Mäkinen Liisa"), QDateTime(QDate(2026, 12, 15), QTime(4, 10, 23)), QDate(2026, 12, 15)});
    d->First();
    return d;
}

}  // namespace

// A date-time field (a run's start or finish) shows in a workbook with its
// time of day, as the grid and the text export show it, and a date field the
// day alone: in an .xlsx and in an Excel 97-2003 workbook alike.
TEST(LibreOfficeOpens, ADateTimeShowsItsTimeOfDay)
{
    QTemporaryDir dir, profile;
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = QStringLiteral("d.m.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    const auto d = StartAndDay();
    TExportGrid grid(d.get());
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleAddSumRow, false);
    const QString xlsx = dir.filePath(QStringLiteral("tulokset.xlsx")), xls = dir.filePath(QStringLiteral("tulokset.xls"));
    x.ExportFile = xlsx;
    const bool written = x.ExportDBTable(grid.Grid);
    FormatSettings() = saved;
    ASSERT_TRUE(written) << x.LastError().toStdString();
    TXlsxWorkbook book;
    book.Load(xlsx);
    const TXlsxSheet::TCell* start = book.Sheet(0)->CellAt(1, 1);
    const TXlsxSheet::TCell* day = book.Sheet(0)->CellAt(1, 2);
    ASSERT_TRUE(start && day);
    EXPECT_EQ(book.Format(start->Format).NumFormat.toStdString(), "d.m.yyyy h:mm:ss");
    EXPECT_EQ(book.Format(day->Format).NumFormat.toStdString(), "d.m.yyyy");
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    FormatSettings().ShortDateFormat = QStringLiteral("d.m.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    x.ExportFile = xls;
    const bool binary = x.ExportDBTable(grid.Grid);
    FormatSettings() = saved;
    ASSERT_TRUE(binary) << x.LastError().toStdString();
    for (const QString& file : {xlsx, xls}) {
        QString why;
        const QString csv = ConvertToCsv(file, profile.path(), why);
        ASSERT_FALSE(csv.isEmpty()) << why.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("Mäkinen Liisa,15.12.2026 4:10:23,15.12.2026"))) << file.toStdString() << "\n"
                                                                                                    << csv.toStdString();
    }
}

// A date-time field shows in a SYLK file with its time of day, a date field
// the day alone.
TEST(LibreOfficeOpens, ADateTimeInSylkShowsItsTimeOfDay)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir, profile;
    const auto d = StartAndDay();
    TSLKExport s;
    s.ActionAfter = aaNone;
    s.Encoding = seUtf8;
    s.DefaultDateFormat = QStringLiteral("d.m.yyyy");
    s.ExportFile = dir.filePath(QStringLiteral("tulokset.slk"));
    ASSERT_TRUE(s.Execute(d.get()));
    QString why;
    const QString csv = ConvertToCsv(s.ExportFile, profile.path(), why, QStringLiteral("C.UTF-8"));
    ASSERT_FALSE(csv.isEmpty()) << why.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Mäkinen Liisa,15.12.2026 4:10:23,15.12.2026"))) << csv.toStdString();
}

// A run added below an earlier run's total leaves the total's column wide
// enough for it: LibreOffice computes the total again on opening and shows
// it whole, not as "###", though the new rows are much shorter; so after a
// second added run too, when the file no longer holds the first total's
// result (the previous run's save of the changed sheet stored none).
TEST(LibreOfficeOpens, AnEarlierTotalAboveAnAddedRunShowsWhole)
{
    for (const int added : {1, 2}) {
        SCOPED_TRACE(added);
        QTemporaryDir dir, profile;
        const QString file = dir.filePath(QStringLiteral("totals.xlsx"));
        MakeTotalledRunFile(file);
        for (int i = 0; i < added; ++i) {
            // the export dialog loads the file afresh for each run
            TrXLSExport x;
            ASSERT_TRUE(AddShortRowBelowTheTotal(x, file, i + 1 < added)) << x.LastError().toStdString();
        }
        QString shown, why;
        if (!ShownAsPdf(file, profile.path(), shown, why))
            GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("###"))) << shown.right(400).toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("99,999,000.00"))) << shown.right(400).toStdString();
    }
}

// An EMF picture field reaches the workbook as the picture LibreOffice draws of it.
TEST(LibreOfficeOpens, XlsxPlacesAMetafilePicture)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: EMF pictures are drawn by it";
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), TwoColourMetafile(40, 20)});
    d.First();
    QTemporaryDir dir;
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleExportPictures, true);
    x.ExportFile = dir.filePath(QStringLiteral("emf.xlsx"));
    ASSERT_TRUE(x.ExportDBTable(&d)) << x.LastError().toStdString();
    EXPECT_EQ(x.PicturesExported(), 1);
}

// An opened workbook changed and saved opens in LibreOffice with what it
// held: a filled-down formula whose first cell was filled still computes in
// the cells below, and deleting the first sheet leaves the next one whole.
TEST(LibreOfficeOpens, FilledFormulaGroupsAndDeletedSheetsKeepTheRest)
{
    QTemporaryDir dir, profile;
    const QString formulas = dir.filePath(QStringLiteral("laskenta.xlsx"));
    MakeFilledDownFormulaSheet(formulas);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, formulas));
    x.SetCellValue(2, 1, 5);
    ASSERT_TRUE(x.SaveCloseFile(true, true, formulas));
    QString why;
    const QString csv = ConvertToCsv(formulas, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("5,10\n40,20\n60,30\n80,40"))) << csv.toStdString();

    const QString results = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(results, true);
    ASSERT_TRUE(x.OpenFile(false, results));
    ASSERT_TRUE(x.DeleteSheet(false, QStringLiteral("Ohje")));
    ASSERT_TRUE(x.SaveCloseFile(true, true, results));
    const QString kept = ConvertToCsv(results, profile.path(), why);
    EXPECT_TRUE(kept.startsWith(QStringLiteral("Club results"))) << kept.toStdString() << why.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("Laine Sami,37.5"))) << kept.toStdString();
}

// A sheet of an opened workbook renamed and saved opens in LibreOffice
// under its new name, and a formula of another sheet that read it still
// computes its total.
TEST(LibreOfficeOpens, ARenamedSheetIsReadByItsNewName)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("results.xlsx"));
    MakeResultsTemplate(file, true);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, file));
    ASSERT_TRUE(TotalTheTimesAndRenameResults(x, QStringLiteral("Tulokset 2026")));
    x.SetCellValue(3, 2, 40);
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Ohje")));
    ASSERT_TRUE(x.SaveCloseFile(true, true));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    // 30 + 40 + 35 + 37.5
    EXPECT_TRUE(csv.contains(QStringLiteral("Täytä tulokset\n142.5"))) << csv.toStdString() << why.toStdString();
}

// A template's centred title made bold keeps its look in LibreOffice: bold
// now, and still centred.
TEST(LibreOfficeOpens, ATemplateCellMadeBoldKeepsItsLook)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("start.xlsx"));
    MakeStartListSheet(file);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, file));
    x.FormatCells(1, 1, 1, 1, QString(), QString(), 0, cfOpt(TXLSCellFormat::cfBold));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    QString why;
    const QString html = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("html"), QStringLiteral(".html"));
    if (html.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const int at = int(html.indexOf(QStringLiteral("Start list")));
    ASSERT_GT(at, 0) << html.toStdString();
    const QString cell = html.mid(html.lastIndexOf(QStringLiteral("<td"), at), at - html.lastIndexOf(QStringLiteral("<td"), at));
    EXPECT_TRUE(cell.contains(QStringLiteral("align=\"center\""), Qt::CaseInsensitive)) << cell.toStdString();
    EXPECT_TRUE(cell.contains(QStringLiteral("<b>"), Qt::CaseInsensitive)) << cell.toStdString();
}

// A time put into a template's column that shows times shows as a time,
// not as the date it also is.
TEST(LibreOfficeOpens, ATimeInAStyledColumnShowsAsATime)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("kilpailijat.xlsx"));
    MakeStyledColumnsSheet(file);
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, file));
    x.SetCellValue(2, 1, QStringLiteral("Mäkinen Liisa"));
    x.SetCellValue(2, 3, QDateTime(QDate(2026, 6, 13), QTime(10, 30)));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Mäkinen Liisa,,10:30\n"))) << csv.toStdString();
}

// A template row 20 points high that an export writes one line of text into
// (its titles) shows as high as that line in LibreOffice; the template's
// empty row below the written ones keeps its 30 points.
TEST(LibreOfficeOpens, AnExportedRowIsAsHighAsItsText)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("tulokset.xlsx"));
    MakePrintedResultsSheet(file);
    auto d = MakeAwkwardTable();
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = file;
    x.SetStartRow(4);  // titles into row 4, records into rows 5 to 7, sums into row 8
    ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    QString why;
    const QString fods = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("fods"), QStringLiteral(".fods"));
    if (fods.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const std::vector<double> heights = RowHeightsOf(fods);
    ASSERT_GE(heights.size(), 10u) << fods.toStdString();
    // row 4: one line of titles, in the template's default font
    EXPECT_GT(heights[3], 8.0);
    EXPECT_LT(heights[3], 17.0) << "row 4 keeps the template's 20 points";
    EXPECT_NEAR(heights[9], 30.0, 0.5);
}

// A plain export cuts a template's rule "$C1>30" to the cells outside the
// export (over B1:B50 to B6:B50; over B1:D50 to B6:D50 and D1:D5);
// LibreOffice still colours a cell there exactly when the C cell of its own
// row is above 30.
TEST(LibreOfficeOpens, ATrimmedRuleColoursTheRowsItColouredBefore)
{
    for (auto* make : {MakeFormulaRuledSheet, MakeWideFormulaRuledSheet}) {
        QTemporaryDir dir, profile;
        const QString file = dir.filePath(QStringLiteral("kaava.xlsx"));
        make(file);
        auto d = MakeAwkwardTable();
        {
            TrXLSExport x;
            x.ActionAfter = aaNone;
            x.ExportFile = file;
            ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
        }
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        const struct {
            int Row, Col;  // the cell marked, in the rule's range
            double C;      // the C cell of its row
        } cells[] = {{10, 2, 40}, {12, 2, 20}, {15, 2, 20}, {17, 2, 35}, {2, 4, 50}, {3, 4, 5}};
        const bool wide = make == MakeWideFormulaRuledSheet;
        for (const auto& cell : cells) {
            if (cell.Col == 4 && !wide)
                continue;
            x.SetCellValue(cell.Row, cell.Col, QStringLiteral("M%1").arg(cell.Row));
            x.SetCellValue(cell.Row, 3, cell.C);
        }
        ASSERT_TRUE(x.SaveCloseFile(true, true, file));
        QString why;
        const QString html = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("html"), QStringLiteral(".html"));
        if (html.isEmpty() && why.startsWith(QStringLiteral("soffice")))
            GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
        for (const auto& cell : cells) {
            if (cell.Col == 4 && !wide)
                continue;
            const QString text = QStringLiteral(">M%1<").arg(cell.Row);
            const int at = int(html.indexOf(text));
            ASSERT_GT(at, 0) << html.toStdString();
            const int open = int(html.lastIndexOf(QStringLiteral("<td"), at));
            const QString td = html.mid(open, at - open);
            EXPECT_EQ(td.contains(QStringLiteral("bgcolor=\"#FFC7CE\""), Qt::CaseInsensitive), cell.C > 30)
                << (wide ? "B1:D50 " : "B1:B50 ") << cell.Row << "," << cell.Col << ": " << td.toStdString();
        }
    }
}

// A rule marking duplicate values over B1:D50, cut by a plain export to
// B6:D50 and D1:D5, still compares all the cells left: the same text in D2
// and B40 is marked in both, a text found once (B45) in neither.
TEST(LibreOfficeOpens, ATrimmedDuplicatesRuleComparesAllTheCellsLeft)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("sama.xlsx"));
    MakeWideMeasuredRuledSheet(file);
    auto d = MakeAwkwardTable();
    {
        TrXLSExport x;
        x.ActionAfter = aaNone;
        x.ExportFile = file;
        ASSERT_TRUE(x.ExportDBTable(d.get())) << x.LastError().toStdString();
    }
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, file));
    const struct {
        int Row, Col;
        const char* Text;
        bool Marked;
    } cells[] = {{2, 4, "Sama", true}, {40, 2, "Sama", true}, {45, 2, "Eri", false}};
    for (const auto& cell : cells) {
        x.SetCellValue(cell.Row, cell.Col, QString::fromLatin1(cell.Text));
        x.SetCellValue(cell.Row, 3, 0.0);  // the formula rule of the same cells stays unmet
    }
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    QString why;
    const QString html = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("html"), QStringLiteral(".html"));
    if (html.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    for (const auto& cell : cells) {
        const int at = int(html.indexOf(QStringLiteral(">%1<").arg(QLatin1String(cell.Text))));
        ASSERT_GT(at, 0) << html.toStdString();
        const int open = int(html.lastIndexOf(QStringLiteral("<td"), at));
        const QString td = html.mid(open, at - open);
        EXPECT_EQ(td.contains(QStringLiteral("bgcolor=\"#FFC7CE\""), Qt::CaseInsensitive), cell.Marked)
            << cell.Row << "," << cell.Col << ": " << td.toStdString();
    }
}

// Dates given to single cells, ranges and the data block open in
// LibreOffice as dates from March 1900 on, and a date before 1900 as its
// text. (LibreOffice counts the days of January and February 1900 without
// the format's 29 February 1900, so it shows them a day early: the serials
// themselves are checked where the workbook's cells are read back.)
TEST(LibreOfficeOpens, DatesGivenToCellsShowAsTheDayGiven)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("days.xlsx"));
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    TrXLSExport t;
    ASSERT_TRUE(t.OpenFile(true, QString()));
    t.SetCellValue(1, 1, QDate(1900, 3, 1));
    t.SetRangeValue(QStringLiteral("A2"), QDate(1899, 12, 31));
    t.SetStartRow(3);
    t.SetDataSize(1, 1);
    t.Data(1, 1) = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    ASSERT_TRUE(t.PasteDataToCells(false));
    ASSERT_TRUE(t.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    FormatSettings() = saved;
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_EQ(csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"01.03.1900", "31.12.1899", "14.12.2026"}))
        << csv.toStdString();
}

// A new sheet under the name of a sheet the workbook has is refused, as the
// spreadsheet refuses it; the workbook saved afterwards opens with each
// name once.
TEST(LibreOfficeOpens, ANewSheetUnderATakenNameIsRefused)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("sheets.xlsx"));
    {
        auto d = MakeAwkwardTable();
        TrXLSExport x;
        x.ActionAfter = aaNone;
        x.ExportFile = file;
        ASSERT_TRUE(x.ExportDBTable(d.get()));
    }
    QStringList boxes;
    auto old = SetModalHook([&](TCustomForm* F) {
        if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : dlg->Lines)
                boxes << l->Caption();
        return int(mrOk);
    });
    TrXLSExport x;
    ASSERT_TRUE(x.OpenFile(false, file));
    const QString first = x.Worksheet()->Name;
    EXPECT_FALSE(x.SelectSheet(true, first.toUpper()));
    EXPECT_TRUE(boxes.join(QLatin1Char(' ')).contains(exptxt::ExcelAppError)) << boxes.join(QLatin1Char('|')).toStdString();
    // the sheet is there under its own name, the target, as the
    // application leaves it; the first sheet is not written over
    EXPECT_EQ(x.Workbook()->SheetCount(), 2);
    EXPECT_EQ(QString(x.Worksheet()->Name), QStringLiteral("Sheet2"));
    ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Maksut")));
    x.SetCellValue(1, 1, QStringLiteral("uusi"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    SetModalHook(old);
    QString why;
    const QString html = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("html"), QStringLiteral(".html"));
    if (html.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<em>%1</em>").arg(first)), 1) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<em>Maksut</em>")), 1) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Hämäläinen Säde")));
    EXPECT_TRUE(html.contains(QStringLiteral(">uusi<")));
}

// In an RTF report, strlen and strpos count the letters of a value as it
// reads, a brace or backslash one letter; a separator typed with a letter
// outside ASCII prints as that letter.
TEST(LibreOfficeOpens, RtfReportMeasuresAndSeparatesTheTextAsItReads)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 20);
    d.CreateDataSet();
    for (const char* name : {"a{b", "c\\d", "\xC3\x85ke b"})
        d.AppendRecord({QString::fromUtf8(name)});
    d.First();
    QTemporaryDir dir, profile;
    TRTFReport2 r;
    r.TemplateFormat = tfRTF;
    r.ActionAfter = aaNone;
    r.OutputFile = dir.filePath(QStringLiteral("pituus.rtf"));
    r.OnGetTemplateStr = [](TComponent*, QString& T) {
        T = QStringLiteral(R"({\rtf1\ansi\ansicpg1252 \\scan(A);sep(\'96 )\\\\A.NAME\\: \\=strlen[A.NAME]\\/\\=strpos[A.NAME,"b"]\\\\endscan(A)\\\par})");
    };
    r.Execute({&d});
    QString why;
    const QString text = ConvertTo(r.OutputFile, profile.path(), why, QString(), QStringLiteral("txt:Text (encoded):UTF8"),
                                   QStringLiteral(".txt"));
    if (text.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_EQ(QString(text).remove(QChar(0xFEFF)).trimmed(), QString::fromUtf8("a{b: 3/3\xE2\x80\x93 c\\d: 3/0\xE2\x80\x93 \xC3\x85ke b: 5/5"));
}

namespace {

// The lines LibreOffice gives each cell of the first sheet of a flat
// document (.fods) it wrote, by "A1" name: left, top, right, bottom and the
// diagonal from the top left, each as LibreOffice writes it ("0.74pt solid
// #ff0000"), empty where the cell has none.
QMap<QString, QStringList> CellLinesOf(const QString& Fods)
{
    QHash<QString, QStringList> styles;
    QMap<QString, QStringList> out;
    QXmlStreamReader r(Fods);
    QString style;
    int row = 0, col = 0, tables = 0;
    while (!r.atEnd() && tables < 2) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto n = r.qualifiedName();
        const auto a = r.attributes();
        if (n == QLatin1String("style:style")) {
            style = a.value(QLatin1String("style:name")).toString();
        } else if (n == QLatin1String("style:table-cell-properties")) {
            const QString all = a.value(QLatin1String("fo:border")).toString();
            QStringList lines;
            for (const char* side : {"fo:border-left", "fo:border-top", "fo:border-right", "fo:border-bottom"})
                lines << (a.hasAttribute(QLatin1String(side)) ? a.value(QLatin1String(side)).toString() : all);
            lines << a.value(QLatin1String("style:diagonal-tl-br")).toString();
            for (QString& l : lines)
                if (l == QLatin1String("none"))
                    l.clear();
            styles[style] = lines;
        } else if (n == QLatin1String("table:table")) {
            ++tables;
        } else if (n == QLatin1String("table:table-row") && tables == 1) {
            col = 0;
            ++row;
        } else if ((n == QLatin1String("table:table-cell") || n == QLatin1String("table:covered-table-cell")) && tables == 1) {
            const int repeat = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            const QStringList lines = styles.value(a.value(QLatin1String("table:style-name")).toString());
            for (int i = 0; i < repeat && col < 30; ++i, ++col)
                if (!lines.isEmpty())
                    out[TXlsxWorkbook::CellName(row - 1, col)] = lines;
        }
    }
    return out;
}

}  // namespace

// Each line of a cell keeps the colour it was drawn in: a block framed in
// black whose bottom edge is then drawn red, and whose left edge is drawn
// again (medium) in the default colour, opens in LibreOffice with black
// lines, a red bottom and a still black left edge; a blue diagonal colours
// the diagonal alone. So in a new workbook and in a file opened again.
TEST(LibreOfficeOpens, EachBorderLineKeepsItsOwnColour)
{
    constexpr int xlThin = 2, xlMedium = -4138, xlContinuous = 1;
    for (const bool opened : {false, true}) {
        QTemporaryDir dir, profile;
        const QString file = dir.filePath(QStringLiteral("kehys.xlsx"));
        TrXLSExport x;
        if (opened) {
            ASSERT_TRUE(x.OpenFile(true, QString()));
            x.SetCellValue(1, 1, QStringLiteral("Kehys"));
            ASSERT_TRUE(x.SaveCloseFile(true, true, file));
            ASSERT_TRUE(x.OpenFile(false, file));
        } else {
            ASSERT_TRUE(x.OpenFile(true, QString()));
        }
        for (int r = 2; r <= 4; ++r)
            for (int c = 2; c <= 4; ++c)
                x.SetCellValue(r, c, r * 10 + c);
        x.BorderCells(2, 2, 3, 3, 0, clBlack, xlThin, xlContinuous);
        x.BorderCells(2, 2, 3, 3, 9, clRed, xlThin, xlContinuous);
        x.BorderCells(2, 2, 3, 3, 7, xlsDefaultColor, xlMedium, xlContinuous);
        x.BorderCells(3, 3, 1, 1, 5, clBlue, xlThin, xlContinuous);
        ASSERT_TRUE(x.SaveCloseFile(true, true, file));
        QString why;
        const QString fods = ConvertTo(file, profile.path(), why, QString(), QStringLiteral("fods"), QStringLiteral(".fods"));
        if (fods.isEmpty() && why.startsWith(QStringLiteral("soffice")))
            GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
        const QMap<QString, QStringList> lines = CellLinesOf(fods);
        const char* const black = "#000000";
        const char* const red = "#ff0000";
        const char* const blue = "#0000ff";
        const struct {
            const char* Cell;
            const char* Colour[5];  // left, top, right, bottom, diagonal; nullptr: no line
        } cells[] = {
            {"B2", {black, black, black, black, nullptr}},
            {"C2", {black, black, black, black, nullptr}},
            {"B3", {black, black, black, black, nullptr}},
            {"C3", {black, black, black, black, blue}},
            {"B4", {black, black, black, red, nullptr}},
            {"C4", {black, black, black, red, nullptr}},
            {"D4", {black, black, black, red, nullptr}},
        };
        static const char* const side[5] = {"left", "top", "right", "bottom", "diagonal"};
        for (const auto& c : cells) {
            const QStringList got = lines.value(QLatin1String(c.Cell));
            ASSERT_EQ(got.size(), 5) << (opened ? "opened " : "new ") << c.Cell << "\n" << fods.toStdString();
            for (int i = 0; i < 5; ++i) {
                if (!c.Colour[i]) {
                    EXPECT_TRUE(got[i].isEmpty()) << (opened ? "opened " : "new ") << c.Cell << " " << side[i] << ": " << got[i].toStdString();
                    continue;
                }
                EXPECT_TRUE(got[i].contains(QLatin1String("solid")) && got[i].endsWith(QLatin1String(c.Colour[i]), Qt::CaseInsensitive))
                    << (opened ? "opened " : "new ") << c.Cell << " " << side[i] << ": " << got[i].toStdString();
            }
        }
        // the left edge drawn again is medium, the others thin
        EXPECT_NE(lines.value(QStringLiteral("B3")).value(0).left(6), lines.value(QStringLiteral("B3")).value(2).left(6));
    }
}

// A workbook whose formulas LibreOffice computed and stored with their
// results: each result reads back in its own kind, a text as text (also one
// that looks like a number), a Boolean as a Boolean, a number as a number
// and an error value as the text the sheet shows, through the cell, the used
// range and the block alike.
TEST(LibreOfficeOpens, FormulaResultsReadBackInTheirOwnKind)
{
    QTemporaryDir dir, profile, made;
    const QString source = dir.filePath(QStringLiteral("kaavat.xlsx"));
    struct TCase {
        const char* Formula;
        QVariant Result;
    };
    const TCase cases[] = {
        {"A1&B1", QStringLiteral("Virtanen Ville")},
        {"IF(C1>10,\"yes\",\"no\")", QStringLiteral("yes")},
        {"\"12\"&\"3\"", QStringLiteral("123")},
        {"C1>10", true},
        {"C1*2", 25.0},
        {"1/0", QVariant::fromValue(TXlsxError{QStringLiteral("#DIV/0!")})},
        {"LEFT(A1,0)", QString(QLatin1String(""))},
    };
    const int count = int(std::size(cases));
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.SetCellValue(1, 1, QStringLiteral("Virtanen"));
        x.SetCellValue(1, 2, QStringLiteral(" Ville"));
        x.SetCellValue(1, 3, 12.5);
        // written without results: LibreOffice computes them on opening
        for (int i = 0; i < count; ++i)
            x.Worksheet()->SetFormula(1, i, QLatin1String(cases[i].Formula), std::nan(""));
        ASSERT_TRUE(x.SaveCloseFile(true, true, source));
    }
    QString why;
    ConvertTo(source, profile.path(), why, QString(), QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral(".xlsx"),
              made.path());
    const QString file = made.filePath(QStringLiteral("kaavat.xlsx"));
    if (!QFileInfo::exists(file) && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file)) << why.toStdString();
    // the results are stored in their kinds: text, Boolean, number, error
    const QString sheet = QString::fromUtf8(TZipPackage(file).Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    for (const char* kind : {"t=\"str\"", "t=\"b\"", "t=\"e\""})
        EXPECT_TRUE(sheet.contains(QLatin1String(kind))) << kind << "\n" << sheet.toStdString();

    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    const auto same = [](const QVariant& Got, const QVariant& Want) {
        return Got.typeId() == Want.typeId() && Got == Want;
    };
    for (int i = 0; i < count; ++i) {
        const QVariant got = back.GetCellValue(2, i + 1);
        EXPECT_TRUE(same(got, cases[i].Result)) << cases[i].Formula << ": " << got.typeName() << " " << got.toString().toStdString();
    }
    ASSERT_TRUE(back.CopyUsedRangeToData());
    ASSERT_EQ(back.DataRowCount(), 2);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(same(back.Data(2, i + 1), cases[i].Result)) << "used range, " << cases[i].Formula;
    back.SetStartRow(2);
    back.SetStartCol(1);
    back.SetDataSize(1, count);
    ASSERT_TRUE(back.CopyCellsToData());
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(same(back.Data(1, i + 1), cases[i].Result)) << "block, " << cases[i].Formula;
}

// Texts that look like the file's escapes ("_x0041_" stands for the letter
// A there) come back exactly as written, whether SetCellValue, SetRangeValue
// or PasteDataToCells wrote them into a new workbook or into an opened one
// saved again, and LibreOffice shows them as written.
TEST(LibreOfficeOpens, TextsThatLookLikeEscapesComeBackAsWritten)
{
    const QString texts[] = {QStringLiteral("_x0041_"), QStringLiteral("a_x000D_b"), QStringLiteral("_x005F_"),
                             QStringLiteral("_x005F_x0041_"), QStringLiteral("_x00e4_ ja _x"),
                             QStringLiteral("kello") + QChar(7) + QStringLiteral("_x0041_")};
    const int count = int(std::size(texts));
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("merkit.xlsx"));
    // each text in a row of its own: by SetCellValue in column 1, by
    // SetRangeValue in column 2, by PasteDataToCells in column 3
    const auto write = [&](TrXLSExport& X, int FirstRow) {
        for (int i = 0; i < count; ++i) {
            X.SetCellValue(FirstRow + i, 1, texts[i]);
            X.SetRangeValue(TXlsxWorkbook::CellName(FirstRow + i - 1, 1), texts[i]);
        }
        X.SetStartRow(FirstRow);
        X.SetStartCol(3);
        X.SetDataSize(count, 1);
        for (int i = 0; i < count; ++i)
            X.Data(i + 1, 1) = texts[i];
        EXPECT_TRUE(X.PasteDataToCells());
    };
    const auto expectBack = [&](TrXLSExport& X, int FirstRow, const char* Where) {
        for (int i = 0; i < count; ++i)
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(X.GetCellValue(FirstRow + i, c).toString(), texts[i]) << Where << ", row " << FirstRow + i << ", column " << c;
    };
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        write(x, 1);
        ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    }
    {
        // the opened workbook changed and saved again goes through the merge into the file
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(false, file));
        expectBack(x, 1, "new workbook");
        write(x, count + 1);
        ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    }
    TrXLSExport back;
    ASSERT_TRUE(back.OpenFile(false, file));
    expectBack(back, 1, "kept by the merge");
    expectBack(back, count + 1, "merged");

    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    // each text as a CSV field (the one with a control character aside)
    for (int i = 0; i < count - 1; ++i) {
        const QString row = QStringList{texts[i], texts[i], texts[i]}.join(QLatin1Char(','));
        EXPECT_EQ(csv.count(row), 2) << texts[i].toStdString() << "\n" << csv.toStdString();
    }
}

// Texts as long as a cell holds that the file spells longer (their
// "_xHHHH_" sequences escaped) show whole in LibreOffice.
TEST(LibreOfficeOpens, TextsAtTheLimitWithEscapesShowWhole)
{
    const int most = TXlsxSheet::MaxTextLength;
    const QString seq = QStringLiteral("_x0041_");
    const QStringList texts = {QString(most - 7, QLatin1Char('a')) + seq, seq.repeated(most / 7),
                               QStringLiteral("_x0041").repeated(most / 6) + QLatin1Char('_')};
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("pitkat.xlsx"));
    TrXLSExport x;
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.OpenFile(true, QString()));
    for (int i = 0; i < texts.size(); ++i)
        x.SetCellValue(i + 1, 1, texts[i]);
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const QStringList lines = csv.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(lines[i] == texts[i]) << i << ": " << lines[i].size() << " characters, " << lines[i].right(20).toStdString();
}

// A total copied, its cells changed, and pasted back (and a copy pasted
// beside it over other cells) shows in LibreOffice the sum of the cells as
// they are now, not the copied cell's old result.
TEST(LibreOfficeOpens, APastedTotalShowsTheSumOfTheCellsItNowReads)
{
    QTemporaryDir dir, profile;
    const QString templ = dir.filePath(QStringLiteral("pohja.xlsx"));
    const QString file = dir.filePath(QStringLiteral("liitetty.xlsx"));
    MakeCopiedTotalSheet(templ);
    TrXLSExport x;
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.OpenFile(false, templ));
    ASSERT_TRUE(CopyTotalChangeAndPasteBack(x));
    x.SetStartCol(2);
    ASSERT_TRUE(x.PasteClipboardToCells());
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const QStringList lines = csv.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4) << csv.toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("65,6")) << csv.toStdString();
}

// A row of column totals filled right (one shared formula over whole
// columns of another sheet) is read with each cell totalling its own
// column; writing over its first cell writes each later total out with its
// own column, and LibreOffice shows each column's total.
TEST(LibreOfficeOpens, AFilledRightRowOfColumnTotalsKeepsEachColumnsTotal)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("yhteenveto.xlsx"));
    MakeFilledRightTotalsSheet(file);
    TrXLSExport x;
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.OpenFile(false, file));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Yhteenveto")));
    for (const auto& [col, formula] : {std::pair{2, "SUM(Tulokset!C:C)"}, std::pair{3, "SUM(Tulokset!D:D)"}}) {
        const TXlsxSheet::TCell* c = x.Worksheet()->CellAt(0, col);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Text, QLatin1String(formula));
    }
    x.SetCellValue(1, 2, QStringLiteral("Yhteensä"));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    const QString xml = QString::fromUtf8(TZipPackage(file).Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<f>SUM(Tulokset!C:C)</f>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<f>SUM(Tulokset!D:D)</f>"))) << xml.toStdString();
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    EXPECT_TRUE(csv.startsWith(QStringLiteral(",Yhteensä,60,600"))) << csv.toStdString();
}

// Error values read from a file, copied and pasted or pasted from the data
// block, are error values in LibreOffice: ISERROR over the pasted cells is
// TRUE.
TEST(LibreOfficeOpens, PastedErrorValuesStayErrors)
{
    QTemporaryDir dir, profile;
    const QString file = dir.filePath(QStringLiteral("virheet.xlsx"));
    MakeErrorValuesSheet(file);
    TrXLSExport x;
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.OpenFile(false, file));
    ASSERT_TRUE(CopyAndPasteErrorValues(x));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const QStringList lines = csv.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4) << csv.toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(",TRUE"))) << i << ": " << csv.toStdString();
}

// Text, Boolean and error results of formulas stored by a workbook the
// program wrote whole show in LibreOffice as they were, also after the
// workbook was opened, a sheet renamed and saved into it again.
TEST(LibreOfficeOpens, FormulaResultsOfAWorkbookWrittenWholeShow)
{
    QTemporaryDir dir, profile;
    const QString first = dir.filePath(QStringLiteral("kaavat.xlsx"));
    const QString file = dir.filePath(QStringLiteral("nimetty.xlsx"));
    using TResultKind = TXlsxSheet::TResultKind;
    {
        TrXLSExport x;
        ASSERT_TRUE(x.OpenFile(true, QString()));
        x.Worksheet()->SetFormula(0, 0, QStringLiteral("\"A\"&\"B\""), TResultKind::Text, 0, QStringLiteral("AB"));
        x.Worksheet()->SetFormula(1, 0, QStringLiteral("1>0"), TResultKind::Boolean, 1, QString());
        x.Worksheet()->SetFormula(2, 0, QStringLiteral("1/0"), TResultKind::Error, 0, QStringLiteral("#DIV/0!"));
        x.Worksheet()->SetFormula(3, 0, QStringLiteral("NA()"), TResultKind::Error, 0, QStringLiteral("#N/A"));
        ASSERT_TRUE(x.SelectSheet(true, QStringLiteral("Toinen")));
        x.SetCellValue(1, 1, 1);
        ASSERT_TRUE(x.SelectSheet(false, QString(), 1));
        ASSERT_TRUE(x.SaveCloseFile(true, true, first));
    }
    TrXLSExport x;
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.OpenFile(false, first));
    ASSERT_TRUE(x.SelectSheet(false, QStringLiteral("Toinen")));
    x.Worksheet()->Name = QStringLiteral("Kolmas");
    x.SetCellValue(1, 1, 2);
    ASSERT_TRUE(x.SelectSheet(false, QString(), 1));
    ASSERT_TRUE(x.SaveCloseFile(true, true, file));
    const QString xml = QString::fromUtf8(TZipPackage(file).Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    for (const char* kind : {"t=\"str\"", "t=\"b\"", "t=\"e\""})
        EXPECT_TRUE(xml.contains(QLatin1String(kind))) << kind << "\n" << xml.toStdString();
    QString why;
    const QString csv = ConvertToCsv(file, profile.path(), why);
    if (csv.isEmpty() && why.startsWith(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice cannot run here: " << why.toStdString();
    const QStringList lines = QString(csv).remove(QLatin1Char('"')).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"AB", "TRUE", "#DIV/0!", "#N/A"})) << csv.toStdString();
}
