// Printing an exported sheet: the sheet's own pages, without the other
// sheets of the workbook it was added to.

#include "components/output/TrXLSExport.h"

#include "components/base/rtool.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"
#include "resources/ExportTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString XmlDecoded(QString S)
{
    S.replace(QLatin1String("&lt;"), QLatin1String("<"));
    S.replace(QLatin1String("&gt;"), QLatin1String(">"));
    S.replace(QLatin1String("&quot;"), QLatin1String("\""));
    S.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return S.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// The workbook part with every sheet but Keep hidden and Keep the sheet shown
// on opening; a hidden sheet is not printed.
QString HideOtherSheets(const QString& Workbook, const QString& Keep)
{
    static const QRegularExpression sheetRe(QStringLiteral("<sheet\\b[^>]*?/>"));
    static const QRegularExpression nameRe(QStringLiteral("\\bname=\"([^\"]*)\""));
    static const QRegularExpression stateRe(QStringLiteral("\\s+state=\"[^\"]*\""));
    QString out;
    int from = 0, index = 0, kept = -1;
    for (auto it = sheetRe.globalMatch(Workbook); it.hasNext(); ++index) {
        const QRegularExpressionMatch m = it.next();
        QString sheet = m.captured(0);
        const bool keep = kept < 0 && XmlDecoded(nameRe.match(sheet).captured(1)).compare(Keep, Qt::CaseInsensitive) == 0;
        if (keep)
            kept = index;
        sheet.remove(stateRe);
        if (!keep)
            sheet.insert(sheet.size() - 2, QStringLiteral(" state=\"hidden\""));
        out += Workbook.mid(from, m.capturedStart() - from) + sheet;
        from = int(m.capturedEnd());
    }
    out += Workbook.mid(from);
    static const QRegularExpression activeRe(QStringLiteral("\\s+(activeTab|firstSheet)=\"\\d+\""));
    out.replace(activeRe, QString());
    out.replace(QStringLiteral("<workbookView"), QStringLiteral("<workbookView activeTab=\"%1\"").arg(std::max(0, kept)));
    return out;
}

}  // namespace

void TrXLSExport::PrintSheet()
{
    // The sheet is printed as it stands, before its workbook is saved, from
    // a package of its own: the file the workbook goes into may hold no
    // package at all (a CSV file, an Excel 97-2003 workbook).
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sorvex-sheet-XXXXXX")));
    // the copy takes the workbook's name: the print job is named after it
    const QString name = ExportFile.isEmpty() ? QStringLiteral("export") : QFileInfo(ExportFile).completeBaseName();
    const QString copy = QDir(dir.path()).filePath(name + (FBook->MacroEnabled ? QStringLiteral(".xlsm") : QStringLiteral(".xlsx")));
    if (!dir.isValid())
        throw Exception(exptxt::CannotWrite.arg(copy));
    FBook->Save(copy);
    if (FBook->SheetCount() > 1) {
        TZipPackage package(copy, true);
        const QString part = QStringLiteral("xl/workbook.xml");
        package.Put(part, HideOtherSheets(QString::fromUtf8(package.Part(part)), FSheet->Name).toUtf8());
        package.Commit();
    }
    const QString printer = GetDefaultPrinterName();
    if (!IsPdfFilePrinter(printer) && !(printer.isEmpty() && PrinterNames().isEmpty())) {
        // a print that failed may have the copy opened instead: it stays for the opener
        if (PrintFileSimple(copy) != 42)
            dir.setAutoRemove(false);
        return;
    }
    // without a printer the pages go into a PDF file named after the workbook, beside it
    QString pdf;
    if (AskPdfFileName(ExportFile.isEmpty() ? copy : ExportFile, pdf))
        ConvertDocumentToPdf(copy, pdf);
}
