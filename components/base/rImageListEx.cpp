/*
 * Keeps a second image list, the master, holding the images as they were loaded, so that every
 * rescale redraws from those originals rather than from an already scaled copy. Loaded first reads
 * the compressed external file when StoreToExternalFile is set, and only then copies the result
 * into the master, so StoreAsOriginalImages must run after any other change to the images.
 * ResizeImages rebuilds the visible list from the master. The external file is written through a
 * temporary file and renamed, and it is checked in a separate list before being read.
 * AddButtonImages fills any list and refreshes the master when the list is a TrImageListEx.
 */
#include "components/base/rImageListEx.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/base/zlib_interface.h"
#include "resources/ImprovedTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

TrImageListEx::TrImageListEx(TComponent* AOwner) : TImageList(AOwner), FMaster(std::make_unique<TImageList>(nullptr))
{
    try {
        // A failure here only leaves the design-time folder empty; ExternalFilePath then falls
        // back to the documents folder again.
        ExternalFileDesignTimeDir = GetSystemDir(CSIDL_PERSONAL);
    } catch (const std::exception&) {
        // no documents folder: the design-time folder stays empty
    }
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

TrImageListEx::~TrImageListEx() = default;

void TrImageListEx::Loaded()
{
    // The base loading runs first so that the stored images exist before the external file may
    // replace them and before the master copy is taken.
    TImageList::Loaded();
    if (StoreToExternalFile)
        ReadExternalFile();
    StoreAsOriginalImages();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrImageListEx::StoreAsOriginalImages()
{
    // The master is rebuilt from scratch with the list's current size and format, so a later
    // ResizeImages scales from exactly these images.
    FMaster->Clear();
    FMaster->SetSize(Width(), Height());
    FMaster->ColorDepth = ColorDepth;
    FMaster->BkColor = BkColor;
    FMaster->Masked = Masked;
    TBitmap bmp;
    for (int i = 0; i < Count(); ++i) {
        GetBitmap(i, &bmp);
        FMaster->Add(&bmp);
    }
}

void TrImageListEx::ResizeImages(double ScaleRatio)
{
    // 1. and 2.
    const int w = int(std::nearbyint(FMaster->Width() * ScaleRatio));
    // Sizes always come from the master, so scaling never compounds: with a 16x16 master, a ratio
    // of 1.25 gives 20x20 whatever the current size is.
    const int h = int(std::nearbyint(FMaster->Height() * ScaleRatio));
    // Asking again for the current size costs nothing.
    if (w == Width() && h == Height())
        return;
    // 3.
    const bool resample = ScaleRatio >= MinScaleToResize;
    // 4. one change notice for the whole redraw
    const TCursor previous = WCursor();
    BeginUpdate();
    try {
        // 5.
        SetSize(w, h);
        // The old images go because every image is rebuilt from the master below.
        Clear();
        // 6. and 7.
        TBitmap source(FMaster->Width(), FMaster->Height());
        for (int i = 0; i < FMaster->Count(); ++i) {
            FMaster->GetBitmap(i, &source);
            // the target starts transparent: what the image does not cover stays see-through
            TBitmap target;
            target.SetAlphaFormat(afDefined);
            target.SetSize(w, h);
            if (resample) {
                TBitmap src(source);
                SmoothResizeToBitmap(&src, &target);
            } else
                DrawBmpCenter(target.Canvas(), Rect(0, 0, w, h), &source);
            Add(&target);
        }
    } catch (...) {
        // The update count and the cursor are restored on failure as well, and the error is passed
        // on.
        EndUpdate();
        ChCursor(previous);
        throw;
    }
    EndUpdate();
    ChCursor(previous);
}

QString TrImageListEx::ExternalFilePath(bool ForWriting) const
{
    QString folder;
    if (ComponentState() & csDesigning)
        folder = ExternalFileDesignTimeDir.isEmpty() ? GetSystemDir(CSIDL_PERSONAL) : ExternalFileDesignTimeDir;
    else
        folder = GetAppDir();
    const QString name = !ExternalFileName.isEmpty() ? ExternalFileName
                                                     : (Owner() ? Owner()->Name() : QString()) + QLatin1Char('_') + Name() + QStringLiteral(".rsc");
    const QString path = SetEndOfPath(folder) + name;
    const QString dir = QFileInfo(path).absolutePath();
    // A folder that cannot be made fails only a write; a read just gets a path that does not
    // exist.
    if (!QDir(dir).exists() && !QDir().mkpath(dir) && ForWriting)
        throw EWriteError(imptxt::ImageListWriteError);
    return path;
}

void TrImageListEx::WriteExternalFile()
{
    const QString path = ExternalFilePath(true);
    QByteArray data;
    try {
        // A list that cannot be serialised becomes a write error before any file is touched.
        data = SaveToData();
    } catch (const std::exception&) {
        throw EWriteError(imptxt::ImageListWriteError);
    }
    // written beside the old file and renamed, so a failed write loses no images
    const QString temp = path + QStringLiteral(".tmp");
    QFile f(temp);
    // a file that cannot be made or written is a file error, not a damaged image list
    const auto fileError = [&path](const QString& Why) {
        return EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), Why));
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fileError(f.errorString());
    if (f.write(ZCompress(data)) < 0 || !f.flush()) {
        const QString why = f.errorString();
        f.remove();
        throw fileError(why);
    }
    f.close();
    QFile old(path);
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    if (old.exists() && !old.remove())
        throw fileError(old.errorString());
    if (!f.rename(path))
        throw fileError(f.errorString());
}

void TrImageListEx::ReadExternalFile()
{
    const QString path = ExternalFilePath(false);
    QFile f(path);
    // A missing file leaves the images from the form as they are.
    if (!f.exists())
        return;
    // the file stream's own error, with the file's name and the reason
    if (!f.open(QIODevice::ReadOnly))
        throw EFileStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    const QByteArray data = ZDecompress(f.readAll());
    // An empty decompressed result also changes nothing.
    if (data.isEmpty())
        return;
    // read into a separate list first: a damaged file leaves the images as they were
    TImageList probe(nullptr);
    try {
        probe.LoadFromData(data);
    } catch (const std::exception&) {
        throw EReadError(imptxt::ImageListReadError);
    }
    LoadFromData(data);
}

void AddButtonImages(TCustomImageList* List, std::initializer_list<const char*> Names, bool Disabled)
{
    for (const char* name : Names) {
        TBitmap b;
        if (name) {
            b.LoadFromResourceName(QLatin1String(name) + (Disabled ? QStringLiteral("D") : QString()));
        } else {
            b.SetAlphaFormat(afDefined);
            b.SetSize(List->Width(), List->Height());
        }
        List->Add(&b);
    }
    // Only an extended list has a master; other lists just receive the images.
    if (auto* ex = dynamic_cast<TrImageListEx*>(List))
        ex->StoreAsOriginalImages();
}
