/*
 * Draws a document through one QPainter onto one of three targets chosen by BeginDoc: page
 * pictures in memory for a preview or a measurement, A4 PNG images saved page by page, or a
 * QPrinter that writes to a CUPS printer or to a temporary PDF. The page-size and resolution
 * queries check these targets in that order. Calls run BeginDoc, then any number of NewPage, then
 * EndDoc or Abort; the others do nothing when no document is running, and the destructor aborts a
 * running one.
 */
#include "platform/print/TPrinter.h"

#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"

#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

struct TPrinter::TImpl {
    std::unique_ptr<QPrinter> Printer;
    // pages drawn into images ("name.png" gives name-1.png, name-2.png ...)
    std::unique_ptr<QImage> Image;
    void SaveImage(const QString& Name, int Page)
    {
        QString n = Name;
        // The page number goes before the last four characters, so "out.png" page 2 gives
        // "out-2.png". The image is then cleared to white because the same image is painted again
        // for the next page.
        n.insert(n.size() - 4, QStringLiteral("-%1").arg(Page));
        Image->save(n);
        Image->fill(Qt::white);
    }
    QPainter Painter;
    std::unique_ptr<QTemporaryFile> Tmp;
    // the canvas font last used for cells, and its Qt form
    struct TCellFont {
        QString Name;
        int Size = 0, Ppi = 0;
        unsigned Style = 0;
        TColor Color = clBlack;
        QFont Font;
        std::unique_ptr<QFontMetrics> Metrics;
        int Ascent = 0;
    } Cell;
    void UseCellFont(const TFont& F)
    {
        // The font is rebuilt only when name, size, resolution, style or colour differ from the
        // cached ones. The metrics are measured on the painter's current device, so the painter
        // must already be begun.
        if (Cell.Metrics && Cell.Name == F.Name() && Cell.Size == F.Size() && Cell.Ppi == F.PixelsPerInch && Cell.Style == F.Style() &&
            Cell.Color == F.Color())
            return;
        Cell.Name = F.Name();
        Cell.Size = F.Size();
        Cell.Ppi = F.PixelsPerInch;
        Cell.Style = F.Style();
        Cell.Color = F.Color();
        Cell.Font = F.ToQFont();
        Cell.Metrics = std::make_unique<QFontMetrics>(Cell.Font, Painter.device());
        Cell.Ascent = Cell.Metrics->ascent();
        Painter.setFont(Cell.Font);
        Painter.setPen(ToQColor(F.Color()));
    }
    // preview pages in memory
    std::vector<std::unique_ptr<TBitmap>> Pages;
    // PreviewW above 0 marks an in-memory document. The three values are the printer's page size
    // and resolution divided by Scale.
    int PreviewW = 0, PreviewH = 0, PreviewDpi = 0;
    // the printer's own resolution and how far a preview page is scaled down from it
    int PrinterDpi = 0;
    double Scale = 1.0;
    bool Measure = false;
    bool Preview() const { return PreviewW > 0; }
    QImage& StartPreviewPage()
    {
        // a measuring document draws nothing: one pixel carries the resolution
        auto b = Measure ? std::make_unique<TBitmap>(1, 1) : std::make_unique<TBitmap>(PreviewW, PreviewH);
        QImage& img = b->Image();
        // Dots per meter come from dots per inch: 100 dpi gives round(100 × 10000 / 254) = 3937.
        img.setDotsPerMeterX(int(std::lround(PreviewDpi * 10000 / 254.0)));
        img.setDotsPerMeterY(int(std::lround(PreviewDpi * 10000 / 254.0)));
        img.fill(Qt::white);
        Pages.push_back(std::move(b));
        return img;
    }
};

TPrinter::TPrinter() : FImpl(std::make_unique<TImpl>()) {}

TPrinter::~TPrinter()
{
    if (FPrinting)
        Abort();
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw Exception(QStringLiteral("Printing is already in progress."));
    if (PreviewMaxWidth > 0 || MeasureOnly)
        return BeginInMemory();
    if (OutputFileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        const bool land = Orientation == poLandscape;
        // A4 is 210 by 297 mm. At 300 dpi, 300 × 2100 / 254 and 300 × 2970 / 254 give 2480 by 3507
        // pixels, swapped for landscape.
        const int w = Resolution * 210 * 10 / 254, h = Resolution * 297 * 10 / 254;
        FImpl->Image = std::make_unique<QImage>(land ? h : w, land ? w : h, QImage::Format_RGB32);
        FImpl->Image->setDotsPerMeterX(Resolution * 10000 / 254);
        FImpl->Image->setDotsPerMeterY(Resolution * 10000 / 254);
        FImpl->Image->fill(Qt::white);
        FImpl->Painter.begin(FImpl->Image.get());
        FCanvas.BeginPaint(&FImpl->Painter, TRect{0, 0, PageWidth(), PageHeight()});
        FPrinting = true;
        FPageNumber = 1;
        return;
    }
    auto p = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    SetUpQPrinter(*p);
    const bool pdf = OutputFileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (pdf) {
        // The temporary PDF sits in the output's folder, so EndDoc's rename stays within one file
        // system. Opening and closing it only reserves the name.
        FImpl->Tmp = std::make_unique<QTemporaryFile>(QFileInfo(OutputFileName).absolutePath() + QStringLiteral("/.print-XXXXXX.pdf"));
        if (!FImpl->Tmp->open())
            throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(OutputFileName));
        FImpl->Tmp->close();
        p->setOutputFileName(FImpl->Tmp->fileName());
    } else {
        const QString name = PrinterName.isEmpty() ? DefaultPrinterName() : PrinterName;
        // The printer is checked before the QPrinter is kept or the painter begun, so an unknown
        // printer leaves nothing started.
        if (name.isEmpty() || !PrinterNames().contains(name))
            throw Exception(QStringLiteral("Printer \"%1\" not found.").arg(name));
    }
    FImpl->Printer = std::move(p);
    if (!FImpl->Painter.begin(FImpl->Printer.get()))
        throw Exception(QStringLiteral("Cannot start printing."));
    FCanvas.BeginPaint(&FImpl->Painter, TRect{0, 0, PageWidth(), PageHeight()});
    FPrinting = true;
    FPageNumber = 1;
}

void TPrinter::SetUpQPrinter(QPrinter& P) const
{
    if (OutputFileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        P.setOutputFormat(QPrinter::PdfFormat);
    } else {
        const QString name = PrinterName.isEmpty() ? DefaultPrinterName() : PrinterName;
        if (!name.isEmpty())
            P.setPrinterName(name);
    }
    P.setResolution(Resolution);
    P.setDocName(Title);
    P.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    P.setFullPage(false);
}

TPrinter::TPageMeasures TPrinter::PrinterPage() const
{
    // A throwaway QPrinter, set up like the real one, reports the printable page without starting
    // a job.
    QPrinter p(QPrinter::PrinterResolution);
    SetUpQPrinter(p);
    return {p.width(), p.height(), p.logicalDpiX()};
}

void TPrinter::BeginInMemory()
{
    // the printer's own page, scaled down to the preview's width
    const TPageMeasures page = PrinterPage();
    // The scale never enlarges the page. A page 2400 pixels wide at 300 dpi, with PreviewMaxWidth
    // 800, gives s = 3 and an 800-pixel page at 100 dpi; a page narrower than 800 keeps s = 1.
    // Measuring also keeps s = 1, so the canvas measures as on the printer.
    const double s = MeasureOnly ? 1.0 : std::max(1.0, double(page.Width) / PreviewMaxWidth);
    FImpl->Measure = MeasureOnly;
    FImpl->PreviewW = std::max(1, int(std::nearbyint(page.Width / s)));
    FImpl->PreviewH = std::max(1, int(std::nearbyint(page.Height / s)));
    FImpl->PreviewDpi = std::max(1, int(std::nearbyint(page.Dpi / s)));
    FImpl->PrinterDpi = page.Dpi;
    FImpl->Scale = s;
    FImpl->Pages.clear();
    FImpl->Painter.begin(&FImpl->StartPreviewPage());
    FCanvas.BeginPaint(&FImpl->Painter, TRect{0, 0, PageWidth(), PageHeight()});
    FPrinting = true;
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        return;
    // A preview page ends its painter and starts a new picture. An image target is saved and then
    // painted again in place. A printer gets a page break.
    if (FImpl->Preview()) {
        FCanvas.EndPaint();
        FImpl->Painter.end();
        FImpl->Painter.begin(&FImpl->StartPreviewPage());
        FCanvas.BeginPaint(&FImpl->Painter, TRect{0, 0, PageWidth(), PageHeight()});
    } else if (FImpl->Image) {
        FImpl->SaveImage(OutputFileName, FPageNumber);
    } else {
        FImpl->Printer->newPage();
    }
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        return;
    FCanvas.EndPaint();
    // The last image page is saved here, since NewPage saves only the pages before it.
    if (FImpl->Image)
        FImpl->SaveImage(OutputFileName, FPageNumber);
    FImpl->Painter.end();
    FPrinting = false;
    if (FImpl->Tmp) {
        // rename() puts the finished file in place in one step
        const QByteArray from = QFile::encodeName(FImpl->Tmp->fileName());
        // Auto-removal is turned off before the rename, so resetting Tmp does not touch the file.
        // If the rename fails, the temporary file is removed by its name.
        FImpl->Tmp->setAutoRemove(false);
        const bool ok = std::rename(from.constData(), QFile::encodeName(OutputFileName).constData()) == 0;
        if (ok)
            SetUserFileMode(OutputFileName);
        FImpl->Tmp.reset();
        if (!ok) {
            QFile::remove(QString::fromLocal8Bit(from));
            throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(OutputFileName));
        }
    }
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    FCanvas.EndPaint();
    if (FImpl->Printer)
        FImpl->Printer->abort();
    FImpl->Painter.end();
    FPrinting = false;
    FImpl->Tmp.reset();  // removes the unfinished PDF
    FImpl->Pages.clear();
}

void TPrinter::DrawCellText(const TRect& R, const QString& Text, unsigned Align)
{
    if (!FPrinting)
        return;
    // Font, pen and metrics come from the cache unless the canvas font has changed since the
    // previous cell.
    FImpl->UseCellFont(*FCanvas.Font());
    // the canvas may have set its own font or pen since: ours go back on
    if (FImpl->Painter.font() != FImpl->Cell.Font)
        FImpl->Painter.setFont(FImpl->Cell.Font);
    const QColor color = ToQColor(FImpl->Cell.Color);
    if (FImpl->Painter.pen().color() != color || FImpl->Painter.pen().style() != Qt::SolidLine)
        FImpl->Painter.setPen(color);
    const QFontMetrics& fm = *FImpl->Cell.Metrics;
    QString shown = Text;
    int w = fm.horizontalAdvance(shown);
    // Only text wider than the cell is elided. The width is measured again afterwards because the
    // ellipsis changes it.
    if (w > R.Width()) {
        shown = fm.elidedText(Text, Qt::ElideRight, std::max(0, R.Width()));
        w = fm.horizontalAdvance(shown);
    }
    int x = R.Left;
    // Centring splits the free space: a cell 100 wide with text 60 wide starts the text 20 from
    // the left. Right alignment ends the text at R.Right.
    if (Align & DT_CENTER)
        x = R.Left + (R.Width() - w) / 2;
    else if (Align & DT_RIGHT)
        x = R.Right - w;
    FImpl->Painter.drawText(x, R.Top + FImpl->Cell.Ascent, shown);
}

std::vector<std::unique_ptr<TBitmap>> TPrinter::TakePreviewPages()
{
    // Moving the vector out leaves the printer's list empty, so a second call returns no pages.
    return std::move(FImpl->Pages);
}

int TPrinter::PageWidth() const
{
    if (FImpl->Preview())
        return FImpl->PreviewW;
    if (FImpl->Image)
        return FImpl->Image->width();
    return FImpl->Printer ? FImpl->Printer->width() : 0;
}

int TPrinter::PageHeight() const
{
    if (FImpl->Preview())
        return FImpl->PreviewH;
    if (FImpl->Image)
        return FImpl->Image->height();
    return FImpl->Printer ? FImpl->Printer->height() : 0;
}

double TPrinter::PreviewScale() const
{
    return FImpl->Preview() ? FImpl->Scale : 1.0;
}

// Preview drawing uses PreviewDpi, while code that sizes things for the real printer reads the
// printer's own resolution here.
int TPrinter::PrinterPixelsPerInch() const
{
    return FImpl->Preview() ? FImpl->PrinterDpi : PixelsPerInchX();
}

int TPrinter::PixelsPerInchX() const
{
    if (FImpl->Preview())
        return FImpl->PreviewDpi;
    if (FImpl->Image)
        return FImpl->Image->logicalDpiX();
    return FImpl->Printer ? FImpl->Printer->logicalDpiX() : Resolution;
}

int TPrinter::PixelsPerInchY() const
{
    if (FImpl->Preview())
        return FImpl->PreviewDpi;
    if (FImpl->Image)
        return FImpl->Image->logicalDpiY();
    return FImpl->Printer ? FImpl->Printer->logicalDpiY() : Resolution;
}
