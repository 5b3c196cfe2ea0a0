/*
 * Parses the option string of a report picture into TRepPictureOptions and supplies the bitmap
 * steps that follow it: fitting to a box, scaling by percent, rotating, encoding, and drawing a
 * barcode. The parser turns sizes into twips (20 per point, 567 per cm, 1440 per inch); TargetEmu
 * turns them into EMU. Resize is the common resampling step of fitting and scaling, and does
 * nothing for a non-positive or unchanged size.
 */
#include "components/output/rRepPicture.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/output/TBarcodeGen.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"

#include <cmath>

namespace {

QString OptionValue(const QString& Option)
{
    // Takes the text after the first '=' up to a second one: "w=10=x" gives "10"; with no '='
    // indexOf is -1 and the whole option is taken.
    QString v = Option.mid(Option.indexOf(QLatin1Char('=')) + 1);
    const int eq = v.indexOf(QLatin1Char('='));
    if (eq >= 0)
        v = v.left(eq);
    return UpdateToDecimalSeparator(v.trimmed());
}

int Twips(const QString& Value, double PerUnit)
{
    double v = 0;
    // Text that is not a number gives 0; "2.5" cm at 567 per cm rounds 1417.5 to 1418.
    if (!TryStrToFloat(Value, v))
        return 0;
    return static_cast<int>(std::nearbyint(v * PerUnit));
}

double Number(const QString& Value)
{
    double v = 0;
    return TryStrToFloat(Value, v) ? v : 0;
}

int IntValue(const QString& Value, int Default)
{
    return StrToIntDef(Value, Default);
}

void Resize(TBitmap& Bitmap, int W, int H)
{
    if (W <= 0 || H <= 0 || (W == Bitmap.Width() && H == Bitmap.Height()))
        return;
    // resampled smoothly (bilinear), not by picking the nearest pixel: a
    // photo made smaller keeps its edges clean
    TBitmap scaled(W, H);
    SmoothResizeToBitmap(&Bitmap, &scaled);
    Bitmap.Assign(&scaled);
}

// The name an office option is taken for: the first name it begins with.
QString OfficeOptionName(const QString& Option)
{
    // Names without '=' match any option beginning with them, "typeface=x" included; an option
    // matching none gives an empty name and falls to the flag checks.
    static const char* const names[] = {"winch=", "wcm=", "w=", "hinch=", "hcm=", "h=", "rotate=", "quality=",
                                        "namefield=", "type", "fontname", "fontsize"};
    for (const char* n : names)
        if (Option.startsWith(QLatin1String(n), Qt::CaseInsensitive))
            return QString::fromLatin1(n).remove(QLatin1Char('='));
    return QString();
}

} // namespace

TRepPictureOptions ParsePictureOptions(const QString& Text, TPictureOptionRules Rules)
{
    TRepPictureOptions o;
    const bool office = Rules == TPictureOptionRules::Office;
    for (const QString& raw : Text.split(QLatin1Char(';'))) {
        const QString opt = raw.trimmed();
        // Under office rules an empty part ends the list, so options after ";;" are not read.
        if (office && opt.isEmpty())
            break;
        // Otherwise the name is the lowercased text before the first '='; an option without '='
        // keeps its whole text, so flags such as enlarge reach the last branch.
        const QString name = office ? OfficeOptionName(opt) : opt.left(opt.indexOf(QLatin1Char('='))).trimmed().toLower();
        const QString v = OptionValue(opt);
        if (name == QLatin1String("w")) {
            // "w=12" gives 240 twips; a value that is not a whole number gives 0 twips while
            // WValue keeps it.
            o.WTwips = IntValue(v, 0) * 20;
            o.WValue = Number(v);
            o.WUnit = 'p';
        } else if (name == QLatin1String("h")) {
            o.HTwips = IntValue(v, 0) * 20;
            o.HValue = Number(v);
            o.HUnit = 'p';
        } else if (name == QLatin1String("wcm")) {
            o.WTwips = Twips(v, 567);
            o.WValue = Number(v);
            o.WUnit = 'c';
        } else if (name == QLatin1String("hcm")) {
            o.HTwips = Twips(v, 567);
            o.HValue = Number(v);
            o.HUnit = 'c';
        } else if (office && name == QLatin1String("winch")) {
            o.WTwips = Twips(v, 1440);
            o.WValue = Number(v);
            o.WUnit = 'i';
        } else if (office && name == QLatin1String("hinch")) {
            o.HTwips = Twips(v, 1440);
            o.HValue = Number(v);
            o.HUnit = 'i';
        }
        else if (name == QLatin1String("rotate"))
            o.Rotate = IntValue(v, 0);
        else if (name == QLatin1String("namefield"))
            o.NameField = opt.mid(opt.indexOf(QLatin1Char('=')) + 1).trimmed();
        else if (name == QLatin1String("quality")) {
            if (v.startsWith(QLatin1String("auto"), Qt::CaseInsensitive))
                o.QualityAuto = true;
            else
                o.Quality = std::clamp(IntValue(v, 100), 10, 100);
        } else if (name == QLatin1String("type"))
            o.Type = opt.mid(opt.indexOf(QLatin1Char('=')) + 1).trimmed();
        else if (name == QLatin1String("fontname"))
            o.FontName = opt.mid(opt.indexOf(QLatin1Char('=')) + 1).trimmed();
        else if (name == QLatin1String("fontsize"))
            o.FontSize = IntValue(v, 0);
        else {
            const QString flag = opt.toLower();
            if (flag == QLatin1String("enlarge"))
                o.Enlarge = true;
            else if (flag == QLatin1String("insertinrtf"))
                o.InsertInRtf = true;
            else if (flag == QLatin1String("saveasbmp"))
                o.SaveKind = pkBMP;
            else if (flag == QLatin1String("saveasjpg"))
                o.SaveKind = pkJPEG;
            else if (flag == QLatin1String("saveaspng"))
                o.SaveKind = pkPNG;
            else if (flag == QLatin1String("showcode"))
                o.ShowCode = true;
        }
    }
    return o;
}

long long TargetEmu(double Value, char Unit)
{
    // 2.5 cm gives 900000; any unit other than 'c' and 'i' takes 9525 per unit.
    const double perUnit = Unit == 'c' ? 360000.0 : (Unit == 'i' ? 914400.0 : 9525.0);
    return std::llround(Value * perUnit);
}

TRepPictureKind PictureKindOf(const QByteArray& Data)
{
    // The kind comes from the leading signature bytes; EMF's sits at offset 40, so more than 44
    // bytes are needed.
    if (Data.isEmpty())
        return pkNone;
    if (Data.startsWith("BM"))
        return pkBMP;
    if (Data.startsWith("\xFF\xD8"))
        return pkJPEG;
    if (Data.startsWith("\x89PNG"))
        return pkPNG;
    if (Data.size() > 44 && Data.mid(40, 4) == QByteArray(" EMF"))
        return pkEMF;
    return pkOther;
}

QString PictureKindExt(int Kind)
{
    switch (Kind) {
    case pkBMP: return QStringLiteral(".bmp");
    case pkJPEG: return QStringLiteral(".jpg");
    case pkPNG: return QStringLiteral(".png");
    case pkEMF: return QStringLiteral(".emf");
    default: return QString();
    }
}

QByteArray EncodePicture(const TBitmap& Bitmap, int Kind)
{
    switch (Kind) {
    case pkJPEG: {
        // A photo is written at full quality: every report would otherwise
        // lose detail again on top of the photo's own compression.
        TPicture p;
        p.AssignBitmap(&Bitmap);
        QByteArray data;
        SavePictureToStream(&p, data, gtJPG);
        return data;
    }
    case pkPNG: return Bitmap.SaveToData("PNG");
    // Any kind other than JPEG and PNG, EMF included, is written as BMP.
    default: return Bitmap.SaveToData("BMP");
    }
}

void FitBitmap(TBitmap& Bitmap, int BoxWidth, int BoxHeight, bool Enlarge)
{
    const int w = Bitmap.Width(), h = Bitmap.Height();
    if (w <= 0 || h <= 0 || (BoxWidth <= 0 && BoxHeight <= 0))
        return;
    // 1e9 means no limit, so one set side limits alone: 400×300 in a box 200 wide and 0 high gets
    // 0.5 and becomes 200×150.
    double scale = 1e9;
    if (BoxWidth > 0)
        scale = std::min(scale, double(BoxWidth) / w);
    if (BoxHeight > 0)
        scale = std::min(scale, double(BoxHeight) / h);
    // Without Enlarge a bitmap smaller than the box keeps its size.
    if (scale > 1 && !Enlarge)
        return;
    Resize(Bitmap, std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
}

void ScaleBitmap(TBitmap& Bitmap, int Percent, bool Enlarge)
{
    if (Percent == 100 || (Percent > 100 && !Enlarge))
        return;
    // Integer arithmetic: 50 % of a 3-pixel side gives 1, and max keeps each side at least 1.
    Resize(Bitmap, std::max(1, Bitmap.Width() * Percent / 100), std::max(1, Bitmap.Height() * Percent / 100));
}

void RotateBitmap(TBitmap& Bitmap, int Degrees)
{
    // Normalised to 0..359, so -90 turns as 270.
    const int deg = ((Degrees % 360) + 360) % 360;
    if (deg == 0 || Bitmap.Empty())
        return;
    const double a = deg * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const int w = Bitmap.Width(), h = Bitmap.Height();
    // The turned picture's bounding box: 90° makes 100×50 into 50×100, 45° makes 100×100 about
    // 141×141.
    const int nw = int(std::lround(std::fabs(w * c) + std::fabs(h * s)));
    const int nh = int(std::lround(std::fabs(w * s) + std::fabs(h * c)));
    TBitmap out(nw, nh);
    out.Canvas()->Brush()->SetColor(clWhite);
    out.Canvas()->FillRect(TRect(0, 0, nw, nh));
    // Each target pixel takes the source pixel that turns onto it.
    for (int y = 0; y < nh; ++y) {
        uint32_t* row = out.ScanLine(y);
        for (int x = 0; x < nw; ++x) {
            // Pixel centres measured from the target's middle are turned back into source
            // coordinates; ones landing outside the source stay white from the fill.
            const double dx = x - nw / 2.0 + 0.5, dy = y - nh / 2.0 + 0.5;
            const int sx = int(std::floor(dx * c + dy * s + w / 2.0));
            const int sy = int(std::floor(-dx * s + dy * c + h / 2.0));
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                row[x] = Bitmap.ScanLine(sy)[sx];
        }
    }
    Bitmap.Assign(&out);
}

bool DrawBarcodeBitmap(const QString& Text, const TRepPictureOptions& Options, TBitmap& Result, QString& Failure)
{
    TBarcodeType type = bcTypeUndefined;
    // After trimming, 7 or 8 characters give EAN-8 and 12 or 13 EAN-13; any other length fails
    // with the text in Failure.
    if (Options.Type.compare(QLatin1String("CodeEANAuto"), Qt::CaseInsensitive) == 0) {
        const int n = Text.trimmed().size();
        if (n == 7 || n == 8)
            type = bcCodeEAN8;
        else if (n == 12 || n == 13)
            type = bcCodeEAN13;
        else {
            Failure = QStringLiteral("Invalid text length (CodeEANAuto): ") + Text;
            return false;
        }
    } else {
        type = GetBarCodeType(Options.Type);
        if (type == bcTypeUndefined) {
            Failure = Options.Type.isEmpty() ? QStringLiteral("?undefined barcode type?")
                                             : QLatin1Char('?') + Options.Type + QLatin1Char('?');
            return false;
        }
    }
    try {
        TFont font;
        font.SetName(Options.FontName);
        if (Options.FontSize > 0)
            font.SetSize(Options.FontSize);
        TBitmap bmp;
        TRect r;
        auto draw = [&](int Width, int Right) {
            bmp.SetSize(Width, 120);
            bmp.Canvas()->Brush()->SetColor(clWhite);
            bmp.Canvas()->FillRect(TRect(0, 0, Width, 120));
            r = TRect(5, 5, Right, 115);
            int modul = 2;
            DrawBarCode(Text, type, bmp.Canvas(), r, modul, font, Options.FontSize <= 0, Options.ShowCode, stpBottomCenter, true);
        };
        // The check below reads r as DrawBarCode leaves it.
        draw(500, 490);
        // a code wider than the picture even with the thinnest bars is drawn
        // again on a picture as wide as it needs: cut off, it would not scan
        if (r.Right + 10 > 500)
            draw(r.Right + 10, r.Right);
        TCanvas* c = bmp.Canvas();
        // A 10-pixel margin is kept past the code's right and bottom; only what lies on the drawn
        // picture is copied, the rest of the crop stays white.
        const int w = std::min(bmp.Width(), r.Right + 10), h = std::min(120, r.Bottom + 10);
        TBitmap cropped(r.Right + 10, r.Bottom + 10);
        cropped.Canvas()->Brush()->SetColor(clWhite);
        cropped.Canvas()->FillRect(TRect(0, 0, cropped.Width(), cropped.Height()));
        cropped.Canvas()->CopyRect(TRect(0, 0, w, h), c, TRect(0, 0, w, h));
        Result.Assign(&cropped);
        return true;
    } catch (const Exception& e) {
        // A drawing failure comes back through Failure rather than as an exception.
        Failure = e.Message();
        return false;
    }
}
