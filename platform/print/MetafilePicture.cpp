#include "platform/print/MetafilePicture.h"

#include "platform/print/OfficeConvert.h"
#include "platform/rtl/Exception.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QSizeF>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>

namespace {

// as long as an office document may take to print: a first start under load is slow
constexpr int TimeLimitMs = 180000;
// Draw puts an imported picture on a page with 10 mm borders; lengths here are in 1/100 mm.
constexpr double PageBorder = 1000;
constexpr double HundredthMmPerPixel = 2540.0 / 96.0;

qint32 HeaderInt(const QByteArray& Bytes, int Offset)
{
    return qFromLittleEndian<qint32>(Bytes.constData() + Offset);
}

// Draw reads a damaged metafile as an empty page, so the records are walked
// here first: each lies within the bytes and the last one ends the file.
bool RecordsAreWhole(const QByteArray& Metafile)
{
    constexpr qint32 EmrEof = 14;
    qint64 at = 0;
    qint32 type = 0;
    while (at + 8 <= Metafile.size()) {
        type = HeaderInt(Metafile, int(at));
        const qint64 size = quint32(HeaderInt(Metafile, int(at) + 4));
        if (size < 8 || size % 4 != 0 || at + size > Metafile.size())
            return false;
        at += size;
        if (type == EmrEof)
            break;
    }
    return type == EmrEof;
}

// The picture's size as Draw takes it: the header's frame, or else its
// bounds in the reference device's pixels.
QSizeF PictureSize(const QByteArray& Metafile)
{
    const double w = HeaderInt(Metafile, 32) - HeaderInt(Metafile, 24) + 1;
    const double h = HeaderInt(Metafile, 36) - HeaderInt(Metafile, 28) + 1;
    if (w > 1 && h > 1)
        return QSizeF(w, h);
    const double devW = std::max(1, HeaderInt(Metafile, 72)), devH = std::max(1, HeaderInt(Metafile, 76));
    const double mmW = HeaderInt(Metafile, 80), mmH = HeaderInt(Metafile, 84);
    return QSizeF((HeaderInt(Metafile, 16) - HeaderInt(Metafile, 8) + 1) * mmW * 100 / devW,
                  (HeaderInt(Metafile, 20) - HeaderInt(Metafile, 12) + 1) * mmH * 100 / devH);
}

// Draw centres the picture on its page, made smaller when it does not fit
// inside the borders: the part of the page image that is the picture.
QRect PictureOnPage(const QSizeF& Picture, const QSize& PagePixels)
{
    const QSizeF room(PagePixels.width() * HundredthMmPerPixel - 2 * PageBorder,
                      PagePixels.height() * HundredthMmPerPixel - 2 * PageBorder);
    QSizeF size = Picture;
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    const double left = (room.width() - size.width()) / 2 + PageBorder;
    const double top = (room.height() - size.height()) / 2 + PageBorder;
    // the size is rounded whole, not each edge, so the picture keeps its pixel size
    const QRect part(qRound(left / HundredthMmPerPixel), qRound(top / HundredthMmPerPixel),
                     qRound(size.width() / HundredthMmPerPixel), qRound(size.height() / HundredthMmPerPixel));
    return part.intersected(QRect(QPoint(0, 0), PagePixels));
}

QByteArray DrawMetafile(const QByteArray& Metafile)
{
    if (!RecordsAreWhole(Metafile))
        throw Exception(QStringLiteral("The EMF picture is damaged."));
    const QString soffice = OfficeProgram();
    if (soffice.isEmpty())
        throw Exception(QStringLiteral("LibreOffice (soffice) is not installed, so EMF pictures cannot be read."));
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sorvex-emf-XXXXXX")));
    const QString emf = dir.filePath(QStringLiteral("picture.emf"));
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    QFile f(emf);
    if (!f.open(QIODevice::WriteOnly) || f.write(Metafile) != Metafile.size())
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(emf));
    f.close();
    OfficeConvert(soffice, emf, QStringLiteral("png"), png, TimeLimitMs);
    const QImage page(png);
    if (page.isNull())
        throw Exception(QStringLiteral("LibreOffice could not convert \"%1\".").arg(emf));
    const QRect part = PictureOnPage(PictureSize(Metafile), page.size());
    if (part.isEmpty())
        throw Exception(QStringLiteral("The EMF picture has no size."));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    page.copy(part).convertToFormat(QImage::Format_RGB32).save(&buf, "PNG");
    return out;
}

}  // namespace

bool IsMetafile(const QByteArray& Bytes)
{
    return Bytes.size() >= 88 && HeaderInt(Bytes, 0) == 1 && Bytes.mid(40, 4) == QByteArray(" EMF", 4);
}

QByteArray MetafileToPng(const QByteArray& Metafile)
{
    if (!IsMetafile(Metafile))
        throw Exception(QStringLiteral("The bytes are no EMF picture."));
    // grids read the same picture at every paint: a drawing is made once
    // (a failure is not remembered: LibreOffice may be busy or installed later)
    static QMutex lock;
    static QCache<QByteArray, QByteArray> drawn(16);
    const QByteArray key = QCryptographicHash::hash(Metafile, QCryptographicHash::Sha1);
    QMutexLocker hold(&lock);
    if (const QByteArray* png = drawn.object(key))
        return *png;
    const QByteArray png = DrawMetafile(Metafile);
    drawn.insert(key, new QByteArray(png));
    return png;
}
