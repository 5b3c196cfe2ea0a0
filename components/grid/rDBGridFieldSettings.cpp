// The settings texts of the per-field lists written and read back: check-box
// values, link kinds, data and status bars, footer cells (content, font and
// alignment tokens) and the data-image sections.

#include "components/grid/rDBGrid.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Writes or (for an empty value) deletes a pair entry; false for a blank name.
bool SetPair(TStringList& List, const QString& Name, const QString& Value)
{
    // When this returns false, callers skip their Invalidate.
    if (Name.trimmed().isEmpty())
        return false;
    // An empty value removes the entry; this still returns true when there was nothing to remove.
    if (Value.isEmpty()) {
        const int i = List.IndexOfName(Name);
        if (i >= 0)
            List.Delete(i);
    } else {
        List.SetValues(Name, Value);
    }
    return true;
}

int SectionStart(const TStringList& List, const QString& FieldName)
{
    // The section header is a line that is exactly "[FieldName]"; -1 when there is none.
    return List.IndexOf(QLatin1Char('[') + FieldName + QLatin1Char(']'));
}

int SectionEnd(const TStringList& List, int Start)
{
    // Returns the index just past the section: the next "[" line, or Count() when the section is
    // last.
    int i = Start + 1;
    while (i < List.Count() && !List[i].startsWith(QLatin1Char('[')))
        ++i;
    return i;
}

// The line in a data-image section that holds the image alignment instead of a condition.
const QString AlignKey = QStringLiteral("Cfg_Align");

}  // namespace

QString TrDBGrid::Fields_GetBoolValues(const QString& FieldName) const
{
    return FieldsAsBoolean.Values(FieldName);
}

void TrDBGrid::Fields_SetBoolValues(const QString& FieldName, const QString& BoolValues)
{
    if (SetPair(FieldsAsBoolean, FieldName, BoolValues))
        Invalidate();
}

TrLinkType TrDBGrid::Fields_GetLinkType(const QString& FieldName) const
{
    const QString v = FieldsAsLink.Values(FieldName);
    // Only these two exact values have a type of their own; any other non-empty value reads as
    // user defined.
    if (v == QLatin1String("mailto:"))
        return ltMailTo;
    if (v == QLatin1String("http://"))
        return ltHTTP;
    return v.isEmpty() ? ltNone : ltUserDefined;
}

void TrDBGrid::Fields_SetLinkType(const QString& FieldName, TrLinkType LinkType)
{
    // The empty value deletes the pair, which reads back as ltNone. "user_defined" matches neither
    // known value, so it reads back as ltUserDefined.
    static const QString values[] = {QString(), QStringLiteral("user_defined"), QStringLiteral("http://"), QStringLiteral("mailto:")};
    if (SetPair(FieldsAsLink, FieldName, values[LinkType]))
        Invalidate();
}

QString TrDBGrid::Fields_SetDataBarSettings(const QString& FieldName, double MinValue, double MaxValue, TrDataBarText ValueType,
                                            TColor ColorFrom, TColor ColorTo)
{
    QString text;
    // A minimum and maximum both 0 mean no bar: the text stays empty and the pair is deleted. Min
    // 0, max 100 and type 1 with no colours give "0;100;1".
    if (MinValue != 0 || MaxValue != 0) {
        text = FloatToStr(MinValue) + QLatin1Char(';') + FloatToStr(MaxValue) + QLatin1Char(';') + QString::number(int(ValueType));
        // Colour to only follows a colour from.
        if (ColorFrom != clNone) {
            text += QLatin1Char(';') + ColorToString(ColorFrom, false);
            if (ColorTo != clNone)
                text += QLatin1Char(';') + ColorToString(ColorTo, false);
        }
    }
    // The returned text is exactly what was stored, or empty when the entry was removed.
    if (SetPair(FieldsAsDataBar, FieldName, text))
        Invalidate();
    return text;
}

QString TrDBGrid::Fields_SetStatusBarSettings(const QString& FieldName, int Steps, TrStatusBarType BarType, TColor ColorAll,
                                              TColor ColorDone)
{
    QString text;
    // Steps of 0 or less mean no bar and delete the pair. As with the data bar, a done colour is
    // written only after an all colour.
    if (Steps > 0) {
        text = QString::number(Steps) + QLatin1Char(';') + QString::number(int(BarType));
        if (ColorAll != clNone) {
            text += QLatin1Char(';') + ColorToString(ColorAll, false);
            if (ColorDone != clNone)
                text += QLatin1Char(';') + ColorToString(ColorDone, false);
        }
    }
    if (SetPair(FieldsAsStatusBar, FieldName, text))
        Invalidate();
    return text;
}

bool TrDBGrid::FooterRow_GetSettings(const QString& FieldName, QString& ContentMask, TFont* AFont, int& FontSize, TColor& FontColor,
                                     TFontStylesDefault& FontStyles, TAlignmentDefault& TextAlignment)
{
    // 1.
    const QString text = FieldName.startsWith(QLatin1Char('*')) ? FieldName.mid(1) : FFooterRow.FieldFooterDefs.Values(FieldName);
    QVariant v(text);
    TField* f = DataSet() && !FieldName.startsWith(QLatin1Char('*')) ? DataSet()->FindField(FieldName) : nullptr;
    // The event may replace the text, and its result is what gets parsed.
    DoGeneralEventParam(geGetFooterRowParam, nullptr, v, nullptr, f);
    // 2.
    const QString s = v.toString();
    // With no text the outputs are left untouched, except that AFont is never touched here.
    if (s.isEmpty())
        return false;
    // 3. The tokens after the content mask.
    TFont scratch;
    // The scratch font starts with no style, size 0 and clNone, so FontStyles, FontSize and
    // FontColor reflect only what the tokens set.
    scratch.SetStyle(0);
    scratch.SetSize(0);
    scratch.SetColor(clNone);
    const QStringList parts = s.split(QLatin1Char(';'));
    ContentMask = parts.value(0);
    TextAlignment = tadDefault;
    bool normal = false;
    for (int i = 1; i < parts.size(); ++i) {
        // Tokens are upper-cased first. For alignment the last of "L", "R" and "C" wins; every
        // other token is a font token for both fonts.
        const QString tok = parts[i].trimmed().toUpper();
        if (tok == QLatin1String("L"))
            TextAlignment = tadLeft;
        else if (tok == QLatin1String("R"))
            TextAlignment = tadRight;
        else if (tok == QLatin1String("C"))
            TextAlignment = tadCenter;
        else if (!tok.isEmpty()) {
            bool reset = false;
            // The reset flag from any token makes fsdNormal part of the styles.
            UseFontFormatParams(&scratch, tok, reset);
            normal = normal || reset;
            if (AFont)
                UseFontFormatParams(AFont, tok);
        }
    }
    // 4.
    FontStyles.clear();
    if (normal)
        FontStyles.insert(fsdNormal);
    if (scratch.Style() & fsBold)
        FontStyles.insert(fsdBold);
    if (scratch.Style() & fsItalic)
        FontStyles.insert(fsdItalic);
    if (scratch.Style() & fsUnderline)
        FontStyles.insert(fsdUnderline);
    FontColor = scratch.Color();
    FontSize = scratch.Size();
    // "Sum;B;R" gives content mask "Sum", right alignment and the bold style.
    return true;
}

QString TrDBGrid::FooterRow_SetSettings(const QString& FieldName, const QString& ContentMask, int FontSize, TColor FontColor,
                                        const TFontStylesDefault& FontStyles, TAlignmentDefault TextAlignment)
{
    QString text;
    // An empty mask deletes the entry, whatever the other arguments are.
    if (!ContentMask.isEmpty()) {
        text = ContentMask;
        // Tokens are written in the order mask, styles (N, B, I, U), alignment, colour, size; mask
        // "Total" with bold, right and size 10 gives "Total;B;R;10". FooterRow_GetSettings reads
        // them back in any order.
        const std::pair<TFontStyleDefault, const char*> styles[] = {{fsdNormal, "N"}, {fsdBold, "B"}, {fsdItalic, "I"}, {fsdUnderline, "U"}};
        for (const auto& [style, token] : styles)
            if (FontStyles.count(style))
                text += QLatin1Char(';') + QLatin1String(token);
        // Indexed by the alignment value; tadDefault writes no token.
        static const char* const aligns[] = {"", "L", "C", "R"};
        if (TextAlignment != tadDefault)
            text += QLatin1Char(';') + QLatin1String(aligns[TextAlignment]);
        if (FontColor != clNone)
            text += QLatin1Char(';') + ColorToString(FontColor, false);
        if (FontSize > 0)
            text += QLatin1Char(';') + QString::number(FontSize);
    }
    if (SetPair(FFooterRow.FieldFooterDefs, FieldName, text))
        Invalidate();
    return text;
}

int TrDBGrid::DataImages_GetSettings(const QString& FieldName, TStringList* ConditionList, QString& ImageAlign) const
{
    // ImageAlign is cleared even when only existence is asked for.
    ImageAlign.clear();
    const int start = SectionStart(DataImages, FieldName);
    // With no list the result only says whether the section exists: 1 or 0.
    if (!ConditionList)
        return start >= 0 ? 1 : 0;
    ConditionList->Clear();
    if (start < 0)
        return 0;
    const int end = SectionEnd(DataImages, start);
    for (int i = start + 1; i < end; ++i) {
        // Blank lines are skipped; other lines are added verbatim, so the returned count is the
        // number of conditions, excluding the align line.
        if (DataImages[i].trimmed().isEmpty())
            continue;
        if (DataImages.Names(i) == AlignKey)
            ImageAlign = DataImages.ValueFromIndex(i);
        else
            ConditionList->Add(DataImages[i]);
    }
    return ConditionList->Count();
}

void TrDBGrid::DataImages_SetSettings(const QString& FieldName, const TStringList* ConditionList, const QString& AddImageAlign)
{
    // The section is rewritten in place (a new one goes at the end); one
    // left without lines is no section at all.
    const bool lines = (ConditionList && ConditionList->Count() > 0) || !AddImageAlign.isEmpty();
    int start = SectionStart(DataImages, FieldName);
    if (start >= 0) {
        const int end = SectionEnd(DataImages, start);
        // Deleting from the end keeps the indexes of the lines still to be deleted valid.
        for (int i = end - 1; i > start; --i)
            DataImages.Delete(i);
        if (!lines) {
            DataImages.Delete(start);
            Invalidate();
            return;
        }
    } else if (lines) {
        DataImages.Add(QLatin1Char('[') + FieldName + QLatin1Char(']'));
        start = DataImages.Count() - 1;
    } else {
        return;
    }
    // Conditions come first in their given order, then the alignment line last.
    int at = start + 1;
    if (ConditionList)
        for (int i = 0; i < ConditionList->Count(); ++i)
            DataImages.Insert(at++, (*ConditionList)[i]);
    if (!AddImageAlign.isEmpty())
        DataImages.Insert(at++, AlignKey + QLatin1Char('=') + AddImageAlign);
    Invalidate();
}
