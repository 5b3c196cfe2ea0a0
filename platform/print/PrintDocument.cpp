/*
 * Turns documents of several kinds into PDF and hands them to the lp print command. KindOf sorts a
 * file by its extension alone. A PDF is copied, text is laid out in a monospace font, and pictures
 * are drawn scaled to an A4 page; PostScript and every unlisted extension go to LibreOffice.
 * ConvertDocumentToPdf writes into a temporary file beside the target and renames it over the
 * target. PrintDocument converts into a temporary directory unless the document is already PDF or
 * PostScript, then runs lp.
 */
#include "platform/print/PrintDocument.h"

#include "platform/print/OfficeConvert.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <memory>

// A pseudo printer: PrinterChoices offers it alone when PrinterNames finds none, and PrintDocument
// refuses it.
const QString PdfFilePrinter = QStringLiteral("PDF file");

bool IsPdfFilePrinter(const QString& Name)
{
    return Name == PdfFilePrinter;
}

QStringList PrinterChoices()
{
    const QStringList names = PrinterNames();
    return names.isEmpty() ? QStringList{PdfFilePrinter} : names;
}

namespace {

enum class TDocKind { Pdf, PostScript, Text, Picture, Office };

TDocKind KindOf(const QString& Document)
{
    // Compared case-insensitively; a file with no extension counts as an office document.
    const QString ext = QFileInfo(Document).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return TDocKind::Pdf;
    if (ext == QLatin1String("ps"))
        return TDocKind::PostScript;
    static const QStringList text{QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("tsv"), QStringLiteral("log"),
                                  QStringLiteral("prn"), QStringLiteral("ini")};
    if (text.contains(ext))
        return TDocKind::Text;
    static const QStringList pictures{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                      QStringLiteral("gif")};
    if (pictures.contains(ext))
        return TDocKind::Picture;
    return TDocKind::Office;
}

QString DecodeText(const QByteArray& Bytes)
{
    // a byte-order mark names the encoding; else UTF-8, else the Windows letters of older files
    auto enc = QStringConverter::encodingForData(Bytes);
    if (enc) {
        QStringDecoder d(*enc, QStringDecoder::Flag::ConvertInitialBom);
        return d.decode(Bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(Bytes);
    // Any byte sequence that is not valid UTF-8 makes the whole buffer decode again as
    // Windows-1252, or as Latin-1 when that codec is not available.
    if (!utf8.hasError())
        return s;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? QString(cp1252.decode(Bytes)) : QString::fromLatin1(Bytes);
}

// Lengths drawn on this writer are in its 300-dpi pixels, inside 15 mm margins.
std::unique_ptr<QPdfWriter> A4Writer(const QString& PdfFile, const QString& Title)
{
    auto w = std::make_unique<QPdfWriter>(PdfFile);
    w->setPageSize(QPageSize(QPageSize::A4));
    w->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    w->setResolution(300);
    w->setTitle(Title);
    return w;
}

// Lines of the text, tabs expanded, each cut into pieces of at most Width
// characters so that nothing of a long line is lost.
QStringList PageLines(const QString& Text, int Width)
{
    QStringList out;
    QString all = Text;
    // CRLF and lone CR both become LF. One trailing newline is dropped, so the file's final line
    // break prints no empty line.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (all.endsWith(QLatin1Char('\n')))
        all.chop(1);
    for (const QString& raw : all.split(QLatin1Char('\n'))) {
        QString line;
        for (const QChar c : raw)
            line += c == QLatin1Char('\t') ? QString(8 - line.size() % 8, QLatin1Char(' ')) : QString(c);
        // do-while, so an empty line still yields one empty entry. A 25-character line at Width 10
        // gives pieces of 10, 10 and 5.
        do {
            out << line.left(Width);
            line.remove(0, Width);
        } while (!line.isEmpty());
    }
    return out;
}

void TextToPdf(const QString& Document, const QString& PdfFile)
{
    QFile f(Document);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(Document, f.errorString()));
    const QString text = DecodeText(f.readAll());
    auto w = A4Writer(PdfFile, QFileInfo(Document).fileName());
    QPainter p;
    if (!p.begin(w.get()))
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(PdfFile));
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9);
    p.setFont(font);
    // Measured on the writer, so advances and line spacing share the page rectangle's 300-dpi
    // unit.
    const QFontMetrics fm(font, w.get());
    const QRect page = w->pageLayout().paintRectPixels(w->resolution());
    // Columns are the page width over the width of M, at least 10. The inner max keeps a zero
    // advance from dividing by zero.
    const int width = std::max(10, page.width() / std::max(1, fm.horizontalAdvance(QLatin1Char('M'))));
    const int perPage = std::max(1, page.height() / std::max(1, fm.lineSpacing()));
    const QStringList lines = PageLines(text, width);
    for (int i = 0; i < lines.size(); ++i) {
        // The writer already holds the first page, so a new one starts only before lines perPage,
        // 2 * perPage and so on.
        if (i > 0 && i % perPage == 0)
            w->newPage();
        p.drawText(0, (i % perPage) * fm.lineSpacing() + fm.ascent(), lines[i]);
    }
    p.end();
}

void PictureToPdf(const QString& Document, const QString& PdfFile)
{
    QImageReader reader(Document);
    const QImage img = reader.read();
    if (img.isNull())
        throw Exception(QStringLiteral("Cannot read picture \"%1\". %2").arg(Document, reader.errorString()));
    auto w = A4Writer(PdfFile, QFileInfo(Document).fileName());
    QPainter p;
    if (!p.begin(w.get()))
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(PdfFile));
    const QRect page = w->pageLayout().paintRectPixels(w->resolution());
    // pictures are taken at screen size (96 pixels an inch) and made smaller to fit the page
    QSize size = img.size() * (double(w->resolution()) / 96.0);
    if (size.width() > page.width() || size.height() > page.height())
        size = size.scaled(page.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint(0, 0), size), img);
    p.end();
}

void OfficeToPdf(const QString& Document, const QString& PdfFile)
{
    const QString soffice = OfficeProgram();
    if (soffice.isEmpty())
        throw Exception(QStringLiteral("LibreOffice (soffice) is not installed, so \"%1\" cannot be converted for printing.")
                            .arg(Document));
    OfficeConvert(soffice, Document, QStringLiteral("pdf"), PdfFile, 180000);
}

}  // namespace

void ConvertDocumentToPdf(const QString& Document, const QString& PdfFile)
{
    if (!QFileInfo(Document).isFile())
        throw Exception(QStringLiteral("File \"%1\" does not exist.").arg(Document));
    // the new PDF is made beside the target and put in place whole
    QTemporaryFile tmp(QFileInfo(PdfFile).absoluteDir().filePath(QStringLiteral(".print-XXXXXX.pdf")));
    if (!tmp.open())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(PdfFile, tmp.errorString()));
    // Only the unique name is needed; the converters write that path themselves, and tmp still
    // removes the file if one of them throws.
    tmp.close();
    switch (KindOf(Document)) {
    case TDocKind::Pdf:
        // QFile::copy does not overwrite, so the empty placeholder goes first.
        QFile::remove(tmp.fileName());
        if (!QFile::copy(Document, tmp.fileName()))
            throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(PdfFile));
        break;
    case TDocKind::Text: TextToPdf(Document, tmp.fileName()); break;
    case TDocKind::Picture: PictureToPdf(Document, tmp.fileName()); break;
    case TDocKind::PostScript:
    case TDocKind::Office: OfficeToPdf(Document, tmp.fileName()); break;
    }
    // QFile::rename fails onto an existing file, so any old PDF is removed first.
    QFile::remove(PdfFile);
    if (!QFile::rename(tmp.fileName(), PdfFile))
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(PdfFile));
    tmp.setAutoRemove(false);
    SetUserFileMode(PdfFile);
}

void PrintDocument(const QString& Document, const QString& Printer, int Copies)
{
    if (IsPdfFilePrinter(Printer))
        throw Exception(QStringLiteral("Choose a file for the PDF printer."));
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        throw Exception(QStringLiteral("The printing system (lp) is not installed."));
    QString pdf = Document;
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sorvex-print-XXXXXX")));
    const TDocKind kind = KindOf(Document);
    // PDF and PostScript go to lp as they are. Other kinds are converted into dir, which is
    // removed only after lp has exited.
    if (kind != TDocKind::Pdf && kind != TDocKind::PostScript) {
        pdf = QDir(dir.path()).filePath(QFileInfo(Document).completeBaseName() + QStringLiteral(".pdf"));
        ConvertDocumentToPdf(Document, pdf);
    }
    QStringList args;
    if (!Printer.isEmpty())
        args << QStringLiteral("-d") << Printer;
    if (Copies > 1)
        args << QStringLiteral("-n") << QString::number(Copies);
    // The job title is the original document's name. The -- marks the end of the options, so a
    // path that starts with a dash is not read as one.
    args << QStringLiteral("-t") << QFileInfo(Document).fileName() << QStringLiteral("--") << pdf;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(lp, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        throw Exception(QStringLiteral("The printing system did not take \"%1\": %2").arg(Document, p.errorString()));
    }
    // A crash or a nonzero exit code raises lp's own output as the message.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Exception(QString::fromLocal8Bit(p.readAll()).trimmed());
}
