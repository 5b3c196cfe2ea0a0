// Fonts, brushes, bitmaps and pictures.
#include "platform/ui/Graphics.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

// ---- font substitution ------------------------------------------------------------

namespace {

struct FontSubstitute {
    const char* WindowsName;
    const char* Installed;
};

// The Windows faces the windows and the library name, and the installed faces
// that stand in for them (Debian's fonts-liberation2 and fonts-dejavu-core).
// Liberation Sans and Mono are metric-compatible with Arial and Courier New;
// Tahoma and Segoe UI are closest to Liberation Sans in width, Verdana to DejaVu Sans.
constexpr FontSubstitute Substitutes[] = {
    {"Tahoma", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Calibri", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Consolas", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Marlett", "DejaVu Sans"},
};

// Resolution shared by ScreenPixelsPerInch, and through it by TFont::Size and SetSize for any font
// whose own PixelsPerInch is 0. SetScreenPixelsPerInch keeps it positive.
int GPixelsPerInch = 96;

// The families the system has, as listed (read once: the program adds none).
// A family the system has from several foundries is listed once per foundry
// as "Name [foundry]"; its plain name is the family all the same.
// Without a window system there is no list and nothing is drawn.
bool InstalledFamily(const QString& Name)
{
    // QFontDatabase needs a GUI application. In a plain QCoreApplication, or with no application
    // at all, every name counts as not installed, so SubstituteFontName falls back to Liberation
    // Sans.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Built once, on the first call made with a GUI application. It holds each family as listed
    // plus its plain name: for a family listed as "Name [foundry]", both that string and "Name"
    // are in the list.
    static const QStringList families = [] {
        QStringList names = QFontDatabase::families();
        for (const QString& f : QFontDatabase::families())
            names.append(FamilyWithoutFoundry(f));
        return names;
    }();
    // The lookup ignores case, so "liberation sans" and "Liberation Sans" both count as installed.
    return families.contains(Name, Qt::CaseInsensitive);
}

// The installed face standing in for a Windows face name; empty for any other name.
QString StandInFor(const QString& Name)
{
    // A linear scan of the table with a case-insensitive comparison. An empty result means the
    // name is not in the table, which callers test with isEmpty.
    for (const FontSubstitute& s : Substitutes)
        if (Name.compare(QLatin1String(s.WindowsName), Qt::CaseInsensitive) == 0)
            return QLatin1String(s.Installed);
    return {};
}

}  // namespace

QString FamilyWithoutFoundry(const QString& Family)
{
    // Matches a name followed by one space and a bracketed tag that holds no brackets. For
    // example, "DejaVu Sans [Foundry]" gives "DejaVu Sans". A name without such a tag, or ending
    // in an empty "[]", comes back unchanged.
    static const QRegularExpression tagged(QStringLiteral(R"(^(.+) \[[^\[\]]+\]$)"));
    const QRegularExpressionMatch m = tagged.match(Family);
    return m.hasMatch() ? m.captured(1) : Family;
}

// The checks run in a fixed order. Table names come first, so "Arial" becomes Liberation Sans even
// where Arial is installed. Liberation and DejaVu names pass through next, even without a window
// system. Then come installed families. Everything else, the empty name included, becomes
// Liberation Sans.
QString SubstituteFontName(const QString& Name)
{
    const QString standIn = StandInFor(Name);
    if (!standIn.isEmpty())
        return standIn;
    if (Name.startsWith(QLatin1String("Liberation"), Qt::CaseInsensitive) ||
        Name.startsWith(QLatin1String("DejaVu"), Qt::CaseInsensitive))
        return Name;
    // a family the system has, as the font dialog offers it, draws as itself
    if (!Name.isEmpty() && InstalledFamily(Name))
        return Name;
    return QStringLiteral("Liberation Sans");
}

// Unlike SubstituteFontName there is no fallback here: a name outside the table, including an
// empty one, is returned as written.
QString MatchedFontName(const QString& Name)
{
    const QString standIn = StandInFor(Name);
    return standIn.isEmpty() ? Name : standIn;
}

int ScreenPixelsPerInch()
{
    return GPixelsPerInch;
}

void SetScreenPixelsPerInch(int Value)
{
    // Zero or a negative value resets the resolution to 96 rather than being stored.
    GPixelsPerInch = Value > 0 ? Value : 96;
}

// ---- TFont ------------------------------------------------------------------------

TFont::TFont() = default;
// The copy goes through Assign, so OnChange is not copied. The new font starts with no handler, so
// the Changed call inside Assign notifies nobody.
TFont::TFont(const TFont& Other)
{
    Assign(Other);
}
TFont::~TFont() = default;

// Copies the description and PixelsPerInch but keeps this font's own OnChange. It notifies once,
// even when every field was already equal.
void TFont::Assign(const TFont& S)
{
    FName = S.FName;
    FHeight = S.FHeight;
    FStyle = S.FStyle;
    FColor = S.FColor;
    FCharset = S.FCharset;
    FOrientation = S.FOrientation;
    FPitch = S.FPitch;
    FQuality = S.FQuality;
    PixelsPerInch = S.PixelsPerInch;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

// Notifies only on a real change. The comparison is case-sensitive, so "tahoma" after "Tahoma"
// counts as a change.
void TFont::SetName(const QString& V)
{
    if (FName != V) {
        FName = V;
        Changed();
    }
}

void TFont::SetHeight(int V)
{
    if (FHeight != V) {
        FHeight = V;
        Changed();
    }
}

// Converts the stored pixel height to points at the font's own resolution, or the screen's when
// that is 0. For example, a height of -12 at 96 ppi gives -MulDiv(-12, 72, 96) = 9 points.
int TFont::Size() const
{
    const int ppi = PixelsPerInch > 0 ? PixelsPerInch : ScreenPixelsPerInch();
    return -MulDiv(FHeight, 72, ppi);
}

// The inverse of Size, and it stores a negative (em) height. For example, SetSize(9) at 96 ppi
// stores -MulDiv(9, 96, 72) = -12.
void TFont::SetSize(int V)
{
    const int ppi = PixelsPerInch > 0 ? PixelsPerInch : ScreenPixelsPerInch();
    SetHeight(-MulDiv(V, ppi, 72));
}

void TFont::SetStyle(TFontStyles V)
{
    if (FStyle != V) {
        FStyle = V;
        Changed();
    }
}

void TFont::SetColor(TColor V)
{
    if (FColor != V) {
        FColor = V;
        Changed();
    }
}

// SetCharset, SetPitch and SetQuality notify even when the value is unchanged, unlike the other
// setters.
void TFont::SetCharset(int V)
{
    FCharset = V;
    Changed();
}

void TFont::SetOrientation(int V)
{
    if (FOrientation != V) {
        FOrientation = V;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch V)
{
    FPitch = V;
    Changed();
}

void TFont::SetQuality(TFontQuality V)
{
    FQuality = V;
    Changed();
}

// Equality ignores pitch, quality and PixelsPerInch, so two fonts that differ only in those
// compare equal.
bool TFont::operator==(const TFont& O) const
{
    return FName == O.FName && FHeight == O.FHeight && FStyle == O.FStyle && FColor == O.FColor &&
           FOrientation == O.FOrientation && FCharset == O.FCharset;
}

// Builds the font from the substituted family. The pixel size is worked out as follows: a height
// of -11 gives 11 px; 0 gives 11 px; 20 gives lround(17.2) = 17 px; 1 gives lround(0.86) = 1 px.
// The outer max keeps the size at least 1.
QFont TFont::ToQFont() const
{
    QFont f(SubstituteFontName(FName));
    // a negative height is the em size; a positive one the whole cell,
    // of which the em is about four fifths in the substitute faces
    int px = FHeight < 0 ? -FHeight : (FHeight == 0 ? 11 : std::max(1, int(std::lround(FHeight * 0.86))));
    f.setPixelSize(std::max(1, px));
    f.setBold(FStyle & fsBold);
    f.setItalic(FStyle & fsItalic);
    f.setUnderline(FStyle & fsUnderline);
    f.setStrikeOut(FStyle & fsStrikeOut);
    // Kerning is switched off, hinting is full and sub-pixel antialiasing is always off.
    // fqNonAntialiased additionally turns greyscale antialiasing off, and fpFixed requests a
    // fixed-pitch face.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    QFont::StyleStrategy strategy = QFont::StyleStrategy(QFont::NoSubpixelAntialias);
    if (FQuality == fqNonAntialiased)
        strategy = QFont::StyleStrategy(strategy | QFont::NoAntialias);
    f.setStyleStrategy(strategy);
    if (FPitch == fpFixed)
        f.setFixedPitch(true);
    return f;
}

// ---- TBrush -----------------------------------------------------------------------

TBrush::TBrush() = default;
TBrush::TBrush(const TBrush& O)
{
    Assign(O);
}
TBrush::~TBrush() = default;

// Setting a colour turns a clear brush into a solid one, so the colour actually paints. Hatch
// styles are left as they are. It notifies even if the colour is unchanged.
void TBrush::SetColor(TColor V)
{
    FColor = V;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

// The brush stores its own copy of the pattern bitmap, so the caller's bitmap may change or be
// destroyed afterwards. Passing nullptr drops the pattern.
void TBrush::SetBitmap(const TBitmap* Value)
{
    FBitmap.reset(Value ? new TBitmap(*Value) : nullptr);
    Changed();
}

// Copies colour and style, and deep-copies any pattern bitmap. OnChange stays this brush's own,
// and Changed fires once.
void TBrush::Assign(const TBrush& S)
{
    FColor = S.FColor;
    FStyle = S.FStyle;
    FBitmap.reset(S.FBitmap ? new TBitmap(*S.FBitmap) : nullptr);
    Changed();
}

// ---- TBitmap ----------------------------------------------------------------------

namespace {

// The canvas of a bitmap opens its painter on first use and closes it
// whenever the picture itself is read or changed.
class TBitmapCanvas : public TCanvas {
public:
    // FOwner is the bitmap that holds this canvas in its FCanvas. The canvas draws straight into
    // that bitmap's QImage.
    explicit TBitmapCanvas(TBitmap* Owner) : FOwner(Owner) {}
    ~TBitmapCanvas() override { Close(); }
    // Opens the painter lazily, even from const drawing calls, through const_cast. It does nothing
    // while a painter is open or while the bitmap is empty (null image). The Image() calls inside
    // end painting, which is harmless here because no painter is open yet.
    void RequireSurface() const override
    {
        if (FPainterOwned || FOwner->Image().isNull())
            return;
        auto* self = const_cast<TBitmapCanvas*>(this);
        self->FPainterOwned = std::make_unique<QPainter>(&FOwner->Image());
        self->BeginPaint(self->FPainterOwned.get(), Rect(0, 0, FOwner->Width(), FOwner->Height()));
    }
    // Unbinds the canvas before ending the QPainter, so that no drawing call meets a finished
    // painter. The next RequireSurface opens a fresh one.
    void Close()
    {
        if (FPainterOwned) {
            EndPaint();
            FPainterOwned->end();
            FPainterOwned.reset();
        }
    }

private:
    TBitmap* FOwner;
    std::unique_ptr<QPainter> FPainterOwned;
};

// afIgnored gives opaque RGB32. afDefined and afPremultiplied both give premultiplied ARGB32, so
// switching between those two leaves the pixels' format as it is.
QImage::Format FormatFor(TAlphaFormat A)
{
    return A == afIgnored ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

// A new bitmap holds a null image, so its width and height are 0 and Empty() is true.
TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {}

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap()
{
    SetSize(AWidth, AHeight);
}

TBitmap::TBitmap(const TBitmap& Other) : TBitmap()
{
    Assign(&Other);
}

// The canvas goes first, so its destructor ends its painter while the image it paints on still
// exists.
TBitmap::~TBitmap()
{
    FCanvas.reset();
}

// Every method that reads, replaces or reshapes the pixels calls this first. Pending QPainter
// drawing is flushed, and the image is never changed under an active painter. FCanvas is mutable,
// which lets const readers do it.
void TBitmap::EndPainting() const
{
    if (FCanvas)
        static_cast<TBitmapCanvas*>(FCanvas.get())->Close();
}

// Self-assignment returns early, and a null source clears this bitmap. The source's own painter is
// ended too, so the copy includes its pending drawing. OnChange and the canvas object are not
// copied.
void TBitmap::Assign(const TBitmap* Source)
{
    if (Source == this)
        return;
    EndPainting();
    if (!Source) {
        Clear();
        return;
    }
    Source->EndPainting();
    *FImage = *Source->FImage;
    FPixelFormat = Source->FPixelFormat;
    FAlphaFormat = Source->FAlphaFormat;
    FTransparent = Source->FTransparent;
    FTransparentMode = Source->FTransparentMode;
    FTransparentColor = Source->FTransparentColor;
    Changed();
}

int TBitmap::Width() const
{
    return FImage->width();
}

int TBitmap::Height() const
{
    return FImage->height();
}

void TBitmap::SetWidth(int Value)
{
    SetSize(Value, Height());
}

void TBitmap::SetHeight(int Value)
{
    SetSize(Width(), Value);
}

// Negative sizes clamp to 0, and an unchanged size returns without notifying. For example, going
// from 10x10 to 20x5 keeps the old pixels at 0,0 (cut to 5 rows) and fills the new right half.
// Source composition copies the old alpha unchanged.
void TBitmap::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == Width() && AHeight == Height())
        return;
    EndPainting();
    // An existing image keeps its format. A null one takes the format of the current alpha
    // setting.
    QImage next(AWidth, AHeight, FImage->isNull() ? FormatFor(FAlphaFormat) : FImage->format());
    // new pixels are white, the old picture keeps its place in the top-left corner
    next.fill(FAlphaFormat == afIgnored ? QColor(Qt::white) : QColor(Qt::transparent));
    if (!FImage->isNull() && AWidth > 0 && AHeight > 0) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *FImage);
    }
    *FImage = next;
    Changed();
}

// Converts the existing pixels to the format of the new alpha setting. Unlike SetSize, it does not
// notify OnChange.
void TBitmap::SetAlphaFormat(TAlphaFormat Value)
{
    if (FAlphaFormat == Value)
        return;
    EndPainting();
    FAlphaFormat = Value;
    if (!FImage->isNull())
        *FImage = FImage->convertToFormat(FormatFor(Value));
}

// A fixed mode whose colour is still clDefault falls through to the bottom-left pixel, just as
// tmAuto does. An empty bitmap gives clDefault.
TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (FImage->isNull())
        return clDefault;
    EndPainting();
    return FromQColor(QColor::fromRgb(FImage->pixel(0, FImage->height() - 1)));
}

// Setting clDefault switches back to automatic mode; any other colour fixes the mode.
void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

// The canvas is created on first request and lives as long as the bitmap. Its painter opens only
// when something draws.
TCanvas* TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TBitmapCanvas>(this);
    return FCanvas.get();
}

// Out-of-range coordinates give clNone instead of reading outside the image. fromRgb drops the
// alpha byte.
TColor TBitmap::Pixel(int X, int Y) const
{
    EndPainting();
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return clNone;
    return FromQColor(QColor::fromRgb(FImage->pixel(X, Y)));
}

// Writes outside the image are ignored. The colour's alpha is taken as opaque.
void TBitmap::SetPixel(int X, int Y, TColor Color)
{
    EndPainting();
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return;
    FImage->setPixel(X, Y, ToQColor(Color).rgb());
}

// The pointer stays valid only until the image is replaced, for example by SetSize, Assign, a
// load, Clear or Mask. Row is not checked here.
uint32_t* TBitmap::ScanLine(int Row)
{
    EndPainting();
    return reinterpret_cast<uint32_t*>(FImage->scanLine(Row));
}

QImage& TBitmap::Image()
{
    EndPainting();
    return *FImage;
}

const QImage& TBitmap::Image() const
{
    EndPainting();
    return *FImage;
}

void TBitmap::Clear()
{
    EndPainting();
    *FImage = QImage();
    Changed();
}

// A picture that fails to decode throws and leaves the current image and alpha setting untouched.
// Images with alpha become premultiplied ARGB; all others become opaque RGB32.
void TBitmap::LoadFromData(const QByteArray& Data)
{
    EndPainting();
    QImage img;
    if (!img.loadFromData(Data))
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    FAlphaFormat = img.hasAlphaChannel() ? afDefined : afIgnored;
    *FImage = img.convertToFormat(FormatFor(FAlphaFormat));
    Changed();
}

void TBitmap::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot open file \"%1\".").arg(FileName));
    LoadFromData(f.readAll());
}

// Looks up the program's Qt resource ":/glyphs/<Name>.png". A missing resource gives false, while
// data that cannot be decoded still throws from LoadFromData.
bool TBitmap::LoadFromResourceName(const QString& Name)
{
    QFile f(QStringLiteral(":/glyphs/%1.png").arg(Name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    LoadFromData(f.readAll());
    return true;
}

// Encodes into memory with the given Qt format name, PNG by default.
QByteArray TBitmap::SaveToData(const char* Format) const
{
    EndPainting();
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    FImage->save(&buf, Format);
    return data;
}

void TBitmap::SaveToFile(const QString& FileName) const
{
    EndPainting();
    const QString ext = QFileInfo(FileName).suffix().toLower();
    // Only the extension decides the format: "png" gives PNG, "jpg" or "jpeg" gives JPG, and
    // anything else, such as "x.gif", is written as BMP.
    const char* fmt = ext == QLatin1String("png") ? "PNG" : ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ? "JPG" : "BMP";
    if (!FImage->save(FileName, fmt))
        throw EInvalidGraphic(QStringLiteral("Cannot create file \"%1\".").arg(FileName));
}

// Every pixel whose RGB equals the given colour's RGB, alpha ignored, becomes fully transparent
// (0); all other pixels keep their values. The bitmap then counts as having alpha.
void TBitmap::Mask(TColor Transparent)
{
    EndPainting();
    const QRgb key = ToQColor(Transparent).rgb() & 0xFFFFFF;
    QImage img = FImage->convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    FAlphaFormat = afDefined;
    *FImage = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// RequireSurface runs before Painter, so a bitmap canvas as target opens its painter. Without a
// painter, or with an empty image, nothing is drawn. The picture is scaled to the target
// rectangle.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) const
{
    ACanvas->RequireSurface();
    QPainter* p = ACanvas->Painter();
    if (!p || FImage->isNull())
        return;
    EndPainting();
    const QRect target(R.Left, R.Top, R.Width(), R.Height());
    // Transparent drawing works on a copy and leaves the bitmap itself unchanged. In automatic
    // mode the colour left out is the bottom-left pixel's colour.
    if (FTransparent) {
        // leave out every pixel of the transparent colour
        const QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
        QImage img = FImage->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
        p->drawImage(target, img);
    } else {
        p->drawImage(target, *FImage);
    }
}

// ---- TPicture ---------------------------------------------------------------------

TPicture::TPicture() : FBitmap(std::make_unique<TBitmap>()) {}
TPicture::~TPicture() = default;

// Asking for the bitmap marks the picture as BMP, even when the caller only reads. Kept JPEG bytes
// still depend on the pixel hash.
TBitmap* TPicture::Bitmap()
{
    FFormat = QStringLiteral("BMP");
    return FBitmap.get();
}

int TPicture::Width() const
{
    return FBitmap->Width();
}

int TPicture::Height() const
{
    return FBitmap->Height();
}

bool TPicture::Empty() const
{
    return FBitmap->Empty();
}

namespace {

// Tells whether the pixels changed since a picture was read.
size_t PixelHash(const TBitmap& Bitmap)
{
    // The hash covers size, format and every byte of the pixels. Image() ends painting first, so
    // drawing still pending on the canvas counts as a change.
    const QImage& img = Bitmap.Image();
    return qHashMulti(0, img.width(), img.height(), int(img.format()),
                      qHashBits(img.constBits(), size_t(img.sizeInBytes())));
}

}  // namespace

// A null source clears the picture. Otherwise the kept JPEG bytes and their pixel hash come along,
// so SourceData still works on the copy. OnChange fires once.
void TPicture::Assign(const TPicture* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    FBitmap->Assign(Source->FBitmap.get());
    FFormat = Source->FFormat;
    FSourceData = Source->FSourceData;
    FSourcePixels = Source->FSourcePixels;
    if (OnChange)
        OnChange();
}

// Dropping the source bytes makes SourceData empty from now on, whatever pixels the bitmap holds.
void TPicture::AssignBitmap(const TBitmap* Source)
{
    FBitmap->Assign(Source);
    FFormat = QStringLiteral("BMP");
    FSourceData.clear();
    if (OnChange)
        OnChange();
}

// The format is sniffed from the bytes and upper-cased, such as "JPEG" or "PNG", or empty when
// unknown. If decoding throws, psStarting has already been reported, the old source bytes are gone
// and the format is already updated, while psEnding and OnChange never fire.
void TPicture::LoadFromData(const QByteArray& Data)
{
    QBuffer buf;
    buf.setData(Data);
    buf.open(QIODevice::ReadOnly);
    FFormat = QString::fromLatin1(QImageReader::imageFormat(&buf)).toUpper();
    if (OnProgress)
        OnProgress(psStarting, 0, false, TRect{}, QString());
    FSourceData.clear();
    FBitmap->LoadFromData(Data);
    // Only JPEG keeps its bytes, together with a hash of the decoded pixels that SourceData
    // compares later.
    if (FFormat == QLatin1String("JPEG")) {
        FSourceData = Data;
        FSourcePixels = PixelHash(*FBitmap);
    }
    if (OnProgress)
        OnProgress(psEnding, 100, true, Rect(0, 0, FBitmap->Width(), FBitmap->Height()), QString());
    if (OnChange)
        OnChange();
}

void TPicture::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot open file \"%1\".").arg(FileName));
    LoadFromData(f.readAll());
}

void TPicture::SaveToFile(const QString& FileName) const
{
    FBitmap->SaveToFile(FileName);
}

// For example, after SetPixel or any drawing on the bitmap's canvas, the hash differs and the
// result is empty.
QByteArray TPicture::SourceData() const
{
    if (FSourceData.isEmpty() || PixelHash(*FBitmap) != FSourcePixels)
        return QByteArray();
    return FSourceData;
}

// Empties the bitmap, format and kept bytes, then notifies.
void TPicture::Clear()
{
    FBitmap->Clear();
    FFormat.clear();
    FSourceData.clear();
    if (OnChange)
        OnChange();
}
