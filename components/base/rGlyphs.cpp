/*
 * Holds the program-wide glyph bitmaps and the grid colour styles. The standard set is read from
 * named resources into one process-wide record, either when the application object starts or
 * lazily at the first glyph request. BmpFromIndex looks for a glyph in the caller's custom set,
 * then the global custom set, then the standard set; it can swap in a themed check box, and it
 * enlarges the result into a shared scratch bitmap. TrCustomGlyphs maps standard indices to its
 * own bitmaps and can register itself as the global set. The style table is built once at start-up
 * by layering each style's colours over a default record.
 */
#include "components/base/rGlyphs.h"

#include "platform/ui/Themes.h"

#include <QCoreApplication>

#include <cmath>

// The position in this table is the glyph index used everywhere below: 0 and 1 for sorting, 2 and
// 3 for check boxes, 18 to 23 for record indicators, 24 and 25 for filters, and 28 to 35 for
// buttons.
const std::array<const char*, StandardGlyphCount> rResName = {
    "RDBMARKUP",        "RDBMARKDOWN",      "RDBCHECKEMPTY",    "RDBCHECKED",        "RDBMEMOEMPTY1",   "RDBMEMOEMPTY2",
    "RDBMEMOEMPTY3",    "RDBMEMO1",         "RDBMEMO2",         "RDBMEMO3",          "RDBPICTUREEMPTY1", "RDBPICTUREEMPTY2",
    "RDBPICTUREEMPTY3", "RDBPICTURE1",      "RDBPICTURE2",      "RDBPICTURE3",       "RDBTITLEEXSUM",   "RDBTITLEEXFILTERED",
    "RDBINDICBROWSE",   "RDBINDICEDIT",     "RDBINDICINSERT",   "RDBINDICREADONLY",  "RDBINDICSELECTED", "RDBINDICSELACTIVE",
    "RDBFILTERBTN",     "RDBFILTERBTNA",    "RDBFILTERBAR",     "RDBFILTERBARC",     "RBTNCBADD12",     "RBTNCBINS12",
    "RBTNFORMAT10",     "RBTNEDITWIN10",    "RBTNSEEK16",       "RBTNERASE16",       "RDBLOOKUPDETAIL12", "RDBLOOKUPSELECT12",
};

namespace {

// A function-local static is built on its first call, so the record exists before the rGlyphs
// reference and the start-up function use it, whatever order static initialisation runs in.
TrGlyphsRec& GlyphStorage()
{
    static TrGlyphsRec rec;
    return rec;
}

int RoundHalfEven(double V)
{
    // Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return int(std::nearbyint(V));
}

}  // namespace

TrGlyphsRec& rGlyphs = GlyphStorage();

namespace {

void LoadGlyphBitmaps(TrGlyphsRec& g)
{
    g.BmpArray.clear();
    for (int i = 0; i < StandardGlyphCount; ++i) {
        auto bmp = std::make_unique<TBitmap>();
        bmp->LoadFromResourceName(QLatin1String(rResName[size_t(i)]));
        // The two check-box pictures are drawn opaque; every other glyph is transparent.
        bmp->SetTransparent(i != 2 && i != 3);
        g.BmpArray.push_back(std::move(bmp));
    }
    // Both scratch bitmaps are shared. A pointer BmpFromIndex returns to one of them is
    // overwritten by the next call that needs it.
    g.ResizedBmp = std::make_unique<TBitmap>();
    g.StyleBmp = std::make_unique<TBitmap>();
    g.StyleBmp->SetTransparent(false);
}

// The set is there when the program starts: the application object is made
// first thing, after every resource of the program is registered.
void LoadGlyphsAtStart()
{
    if (GlyphStorage().BmpArray.empty())
        LoadStandardGlyphs();
}

}  // namespace

// Qt runs LoadGlyphsAtStart when the application object is constructed.
Q_COREAPP_STARTUP_FUNCTION(LoadGlyphsAtStart)

void LoadStandardGlyphs()
{
    TrGlyphsRec& g = GlyphStorage();
    // Unlike EnsureLoaded, this puts the resize settings and the check-box style back to their
    // defaults.
    g.MinScaleRatioWhenResized = 1.5;
    g.ScaleRatioStepForResize = 0.5;
    g.UseStyleCheckbox = false;
    LoadGlyphBitmaps(g);
}

void FreeStandardGlyphs()
{
    TrGlyphsRec& g = GlyphStorage();
    g.BmpArray.clear();
    g.ResizedBmp.reset();
    g.StyleBmp.reset();
}

void TrGlyphsRec::EnsureLoaded()
{
    // a program without an application object (or one that freed the set)
    // gets the pictures at the first glyph; its own settings stay
    if (BmpArray.empty())
        LoadGlyphBitmaps(*this);
}

double TrGlyphsRec::RecalcScaleRatio(double ScaleRatio) const
{
    // Ratios below the minimum, or NaN, draw glyphs at their own size. Larger ratios round down to
    // a whole step: 1.75 gives 1.5, 2.2 gives 2.0, and 1.4 gives 1.0.
    if (std::isnan(ScaleRatio) || ScaleRatio < MinScaleRatioWhenResized)
        return 1.0;
    return std::trunc(ScaleRatio / ScaleRatioStepForResize) * ScaleRatioStepForResize;
}

TBitmap* TrGlyphsRec::BmpFromIndex(int Index, double ScaleRatio, TrCustomGlyphs* CustomGlyphs)
{
    EnsureLoaded();
    // A custom glyph wins over the standard one only when its bitmap has a width.
    TBitmap* result = CustomGlyphs ? CustomGlyphs->BitmapForIndex(Index) : nullptr;
    if (!result && ParioCompConfig.Global_CustomGlyphs)
        result = ParioCompConfig.Global_CustomGlyphs->BitmapForIndex(Index);
    if (!result && Index >= 0 && Index < StandardGlyphCount)
        result = BmpArray[size_t(Index)].get();
    // With style check boxes on, indices 2 and 3 are always drawn by the theme at 12 by 12,
    // whatever custom glyph was found.
    if (UseStyleCheckbox && (Index == 2 || Index == 3)) {
        StyleBmp->SetSize(12, 12);
        TCanvas* c = StyleBmp->Canvas();
        c->Brush()->SetColor(clWindow);
        c->FillRect(Rect(0, 0, 12, 12));
        DrawThemedCheckBox(c, Rect(0, 0, 12, 12), Index == 3 ? cbChecked : cbUnchecked, tsNormal);
        result = StyleBmp.get();
    }
    const double f = RecalcScaleRatio(ScaleRatio);
    // Glyphs are only ever enlarged. For example, a 12 by 12 glyph at a ratio of 1.5 becomes 18 by
    // 18.
    if (result && f > 1) {
        TBitmap* src = result;
        ResizedBmp->Clear();
        ResizedBmp->SetTransparent(false);
        ResizedBmp->SetSize(RoundHalfEven(src->Width() * f), RoundHalfEven(src->Height() * f));
        TCanvas* c = ResizedBmp->Canvas();
        // the pixels a transparent glyph leaves out keep its transparent colour,
        // so the enlarged copy leaves out the same ones
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(src->Transparent() ? src->TransparentColor() : clWhite);
        c->FillRect(Rect(0, 0, ResizedBmp->Width(), ResizedBmp->Height()));
        c->StretchDraw(Rect(0, 0, ResizedBmp->Width(), ResizedBmp->Height()), src);
        ResizedBmp->SetTransparentMode(src->TransparentMode());
        if (src->TransparentMode() == tmFixed)
            ResizedBmp->SetTransparentColor(src->TransparentColor());
        ResizedBmp->SetTransparent(src->Transparent());
        result = ResizedBmp.get();
    }
    return result;
}

int TrGlyphsRec::RecordIndicatorIndex(bool IsActiveRecord, bool IsSelected, bool IsReadOnly, TDataSetState State)
{
    // For the current record, edit and insert states come before selection, and selection comes
    // before read-only. Any other record shows only the selected mark, or -1 for no glyph.
    if (IsActiveRecord) {
        if (State == dsEdit)
            return 19;
        if (State == dsInsert)
            return 20;
        if (IsSelected)
            return 23;
        if (IsReadOnly)
            return 21;
        return 18;
    }
    return IsSelected ? 22 : -1;
}

int TrGlyphsRec::ButtonIndex(const QString& Name)
{
    const QString name = Name.toUpper();
    int found = -1;
    // The search ignores case and the last match wins. For example, "16" matches both "RBTNSEEK16"
    // and "RBTNERASE16" and gives 33.
    for (int i = 28; i <= 35; ++i)
        if (QLatin1String(rResName[size_t(i)]).contains(name))
            found = i;
    return found;
}

int TrGlyphsRec::SortWidth(double ScaleRatio)
{
    EnsureLoaded();
    // The sort column is as wide as the wider of the two sort arrows, scaled as a glyph would be.
    const int w = std::max(BmpArray[0]->Width(), BmpArray[1]->Width());
    return RoundHalfEven(RecalcScaleRatio(ScaleRatio) * w);
}

int TrGlyphsRec::FilterWidth(double ScaleRatio)
{
    EnsureLoaded();
    const int w = std::max(BmpArray[24]->Width(), BmpArray[25]->Width());
    return RoundHalfEven(RecalcScaleRatio(ScaleRatio) * w);
}

// ---- TrCustomGlyphs ------------------------------------------------------------------

TrCustomGlyphs::TrCustomGlyphs(TComponent* AOwner) : TComponent(AOwner)
{
    // Every slot starts as a bitmap with no width, which BitmapForIndex treats as no custom glyph.
    for (auto& b : FBitmaps)
        b = std::make_unique<TBitmap>();
}

TrCustomGlyphs::~TrCustomGlyphs()
{
    // the program-wide reference never outlives the component it names
    if (ParioCompConfig.Global_CustomGlyphs == this)
        ParioCompConfig.Global_CustomGlyphs = nullptr;
}

void TrCustomGlyphs::SetGlyph(TGlyph Which, const TBitmap* Value)
{
    FBitmaps[Which]->Assign(Value);
    FBitmaps[Which]->SetTransparent(true);
}

void TrCustomGlyphs::SetUseAsGlobalGlyphs(bool Value)
{
    FUseAsGlobalGlyphs = Value;
    if (Value)
        ParioCompConfig.Global_CustomGlyphs = this;
}

// The three memo variants share one custom glyph, and so do the three picture variants. Indices
// without a custom slot, and slots left without a width, fall back to the standard set.
TBitmap* TrCustomGlyphs::BitmapForIndex(int Index) const
{
    TGlyph which;
    switch (Index) {
    case 0: which = gSortUp; break;
    case 1: which = gSortDown; break;
    case 2: which = gCheckFalse; break;
    case 3: which = gCheckTrue; break;
    case 4: case 5: case 6: which = gMemoEmpty; break;
    case 7: case 8: case 9: which = gMemo; break;
    case 10: case 11: case 12: which = gPictureEmpty; break;
    case 13: case 14: case 15: which = gPicture; break;
    case 24: which = gFilter; break;
    case 25: which = gFilterActive; break;
    case 26: which = gFilterBar; break;
    case 27: which = gFilterBarClear; break;
    case 30: which = gBtnFormat; break;
    case 31: which = gBtnEditWin; break;
    case 34: which = gBtnLookupDetail; break;
    case 35: which = gBtnLookupSelect; break;
    case EllipsisGlyphIndex: which = gBtnEllipsis; break;
    default: return nullptr;
    }
    TBitmap* b = FBitmaps[which].get();
    return b->Width() > 0 ? b : nullptr;
}

// ---- grid look styles ------------------------------------------------------------------

namespace {

std::array<TGridLookStyleDef, GridLookStyleCount> BuildGridLookStyles()
{
    std::array<TGridLookStyleDef, GridLookStyleCount> defs;
    const TGridLookStyleDef def{QStringLiteral("(default)"), 0xFFFFFF, 0xD6D6D6, clWindowText, clWindowText, clWindow, clInfoBk, clNone};
    // Each style starts from the default record; the members a style does not
    // set keep the default's values.
    struct Row {
        const char* Name;
        TColor Start, End, Title, Text, Bk, Active, Odd;
    };
    // clDefault in a row means that member keeps the default record's colour.
    constexpr TColor keep = clDefault;
    const Row rows[GridLookStyleCount] = {
        {"(default)", keep, keep, keep, keep, keep, keep, keep},
        {"Blue Office", 0xFDEDDD, 0xE0C092, keep, 0x333333, 0xFFEFE8, 0x4EB3FE, keep},
        {"Blue Nave", 0xE5CBA0, 0xBE8D47, keep, 0xAF6900, 0xF7F3ED, 0xE4D5BE, 0xF4EEE5},
        {"Blue Vista", 0xC0AF85, 0x866B29, 0xFFFFFF, 0x333333, 0xFEF9F6, 0xFCEFD6, keep},
        {"Silver Light", 0xFAF4F3, 0xB79A9C, keep, 0x333333, 0xF8F3F0, 0x8DE1FD, keep},
        {"Silver Dark", 0xE1DBDC, 0x9F9A97, keep, 0x333333, 0xF8F3F0, 0x8DE1FD, keep},
        {"Silver Monochrome", 0x5C5C5C, 0x444444, 0xFFFFFF, 0x333333, 0xF7F7F7, 0x989898, 0xEBEBEB},
        {"Black Office", 0x9A9A9A, 0x3E403E, 0xFFFFFF, 0x333333, 0xF8F3F0, 0x8DE1FD, keep},
        {"Olive", 0xEEFFFB, 0x91C3B7, 0x000000, 0x333333, 0xC7E6E4, 0x69C9F7, keep},
        {"Yellow", 0x4DE7FF, 0x44D1FF, 0x1C2E8D, 0x333333, 0xFFFFFF, 0x66CCBB, keep},
        {"Orange", 0x94C6FF, 0x1274F0, 0x000000, 0x333333, 0xFFFFFF, 0x589EFA, 0xEFF3F7},
        {"Green", 0xBCFDF3, 0x22B47C, 0x000000, 0x333333, 0xB2FAEC, 0x30F8C9, 0x97F9E6},
        {"Brown", 0x7DD4F4, 0x4087B9, 0x275183, 0x333333, 0xBFECFD, 0x77CCEC, 0xAAE6FC},
        {"Khaki", 0x6F8897, 0x4D6372, 0xBBD9D9, 0x33444D, 0xDAEAEA, 0xA3C1CC, keep},
    };
    auto pick = [](TColor Own, TColor Default) { return Own == keep ? Default : Own; };
    for (int i = 0; i < GridLookStyleCount; ++i) {
        const Row& r = rows[i];
        TGridLookStyleDef& d = defs[size_t(i)];
        d = def;
        d.StyleName = QLatin1String(r.Name);
        d.GradientStartColor = pick(r.Start, def.GradientStartColor);
        d.GradientEndColor = pick(r.End, def.GradientEndColor);
        d.TitleFontColor = pick(r.Title, def.TitleFontColor);
        d.TextFontColor = pick(r.Text, def.TextFontColor);
        d.TextBkColor = pick(r.Bk, def.TextBkColor);
        d.TextBkColorActiveRow = pick(r.Active, def.TextBkColorActiveRow);
        d.TextBkColorOddRow = pick(r.Odd, def.TextBkColorOddRow);
    }
    return defs;
}

}  // namespace

// Built during static initialisation. InitGridThemeColors rebuilds the table and discards any
// changes made to it.
std::array<TGridLookStyleDef, GridLookStyleCount> GridLookStyleDefs = BuildGridLookStyles();

void InitGridThemeColors()
{
    GridLookStyleDefs = BuildGridLookStyles();
}

void LoadGridLookStyleList(QStringList& List)
{
    // Names are listed in style-index order, so a list position is a style index.
    List.clear();
    for (const TGridLookStyleDef& d : GridLookStyleDefs)
        List << d.StyleName;
}
