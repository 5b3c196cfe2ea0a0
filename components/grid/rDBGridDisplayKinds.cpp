// The display kinds that draw more than text: data bars, status bars, data
// images chosen by a field's value, and markup (HTML cells and the
// highlighted search text); their settings texts and tests.

#include "components/grid/rDBGrid.h"

#include "components/base/rHTMLDrawText.h"
#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/grid/rdbtool.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ImgList.h"

#include <cmath>

namespace {

// Either separator is taken, and a text that holds both reads the first as
// the thousands separator.
double LocaleNumber(const QString& S, double Default)
{
    // Handles both separator styles; for example "1.234,5" and "1,234.5" both come back as 1234.5,
    // and a text that does not convert, an empty one included, yields Default.
    QString text = S.trimmed();
    // These are the first occurrence of each separator, so their order tells which one is the
    // thousands separator.
    const int dot = int(text.indexOf(QLatin1Char('.'))), comma = int(text.indexOf(QLatin1Char(',')));
    if (dot >= 0 && comma >= 0)
        text.remove(dot < comma ? QLatin1Char('.') : QLatin1Char(','));
    // A lone separator is taken as the decimal point, so "12,5" reads as 12.5 and "12.5" stays as
    // it is.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : Default;
}

// Unlike LocaleNumber, only a comma is turned into a point, so "1.234,5" becomes "1.234.5", fails
// to convert and yields Default.
double NumberText(const QString& S, double Default)
{
    bool ok = false;
    const double v = QString(S.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : Default;
}

// Writes the low byte first and the high byte last, so a colour that holds red in its low byte
// comes out in the red-green-blue order the markup reads; for example 0x0000FF gives "FF0000".
QString ColorHex(TColor C)
{
    // Only the three low bytes are kept; anything in the top byte is dropped before the bytes are
    // written.
    const TColor v = C & 0xFFFFFF;
    return QStringLiteral("%1%2%3")
        .arg(v & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((v >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((v >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A condition key: "<", ">", "<>", "<~" (at most) or ">~" (at least) directly
// before a number, or before a date in the locale's short form for date-time
// fields. A key that does not convert, or fails to compare, never matches.
bool ImageConditionHolds(TField* Field, const QString& Key)
{
    // Counts the leading operator characters; for example "<~10" gives the operator "<~" and the
    // limit text "10".
    int n = 0;
    while (n < Key.size() && QStringLiteral("<>~").contains(Key[n]))
        ++n;
    // A key with no operator, such as a plain value like "5", leaves op empty, so none of the
    // comparisons below can match.
    const QString op = Key.left(n), rest = Key.mid(n).trimmed();
    double limit = 0;
    // For date-time fields the limit is parsed as a date and held as a date-time number, on the
    // same scale that AsFloat gives such a field.
    if (IsDateTimeField(Field) ? !TryStrToDate(rest, limit) : !TryStrToFloat(rest, limit))
        return false;
    try {
        // A field value that cannot be read as a number throws, and the catch below turns that
        // into no match.
        const double v = Field->AsFloat();
        return (op == QLatin1String("<") && v < limit) || (op == QLatin1String(">") && v > limit) ||
               (op == QLatin1String("<>") && v != limit) || (op == QLatin1String("<~") && v <= limit) ||
               (op == QLatin1String(">~") && v >= limit);
    } catch (...) {
        return false;
    }
}

}  // namespace

bool TrDBGrid::IsDataBarEx(TField* Field)
{
    // A field counts when it is listed either as a bare name or as a Name=settings line; the
    // general event may still change the answer, and a null field starts out as false.
    bool v = Field && (FieldsAsDataBar.IndexOf(Field->FieldName()) >= 0 || FieldsAsDataBar.IndexOfName(Field->FieldName()) >= 0);
    DoGeneralEventFieldBool(geIsDataBar, Field, v);
    return v;
}

bool TrDBGrid::IsStatusBarEx(TField* Field)
{
    bool v = Field && (FieldsAsStatusBar.IndexOf(Field->FieldName()) >= 0 || FieldsAsStatusBar.IndexOfName(Field->FieldName()) >= 0);
    DoGeneralEventFieldBool(geIsStatusBar, Field, v);
    return v;
}

bool TrDBGrid::Fields_GetDataBarSettings(const QString& FieldName, double& MinValue, double& MaxValue, TrDataBarText& ValueType,
                                         TColor& ColorFrom, TColor& ColorTo)
{
    // A name that starts with '*' carries its settings itself after the star; otherwise the
    // settings are the value stored under the name in FieldsAsDataBar.
    const QString text = FieldName.startsWith(QLatin1Char('*')) ? FieldName.mid(1) : FieldsAsDataBar.Values(FieldName);
    QVariant v(text);
    TField* f = DataSet() ? DataSet()->FindField(FieldName) : nullptr;
    // The general-event handler may replace the settings text before it is parsed.
    DoGeneralEventParam(geGetDataBarParam, nullptr, v, nullptr, f);
    // An empty text, whether nothing was listed or the handler cleared it, means no data bar
    // settings.
    if (v.toString().isEmpty())
        return false;
    // The layout is min;max;type;colour from;colour to. For example, "0;200;1" gives min 0, max
    // 200 and type 1, while absent parts fall back to 0, 100 and type 0.
    const QStringList p = v.toString().split(QLatin1Char(';'));
    MinValue = LocaleNumber(p.value(0), 0);
    MaxValue = LocaleNumber(p.value(1), 100);
    // Any number outside the three value types is pulled to the nearest end, so 7 becomes 2 and -1
    // becomes 0.
    ValueType = TrDataBarText(std::clamp(int(NumberText(p.value(2), 0)), 0, 2));
    ColorFrom = StringToColor(p.value(3));
    ColorTo = StringToColor(p.value(4));
    return true;
}

bool TrDBGrid::Fields_GetStatusBarSettings(const QString& FieldName, int& Steps, TrStatusBarType& BarType, TColor& ColorAll,
                                           TColor& ColorDone)
{
    // Same lookup as for data bars: a leading '*' carries the settings inline, otherwise they come
    // from the FieldsAsStatusBar value.
    const QString text = FieldName.startsWith(QLatin1Char('*')) ? FieldName.mid(1) : FieldsAsStatusBar.Values(FieldName);
    QVariant v(text);
    TField* f = DataSet() ? DataSet()->FindField(FieldName) : nullptr;
    DoGeneralEventParam(geGetStatusBarParam, nullptr, v, nullptr, f);
    if (v.toString().isEmpty())
        return false;
    // The layout is steps;type;colour all;colour done. A missing steps part gives 5, and the type
    // is clamped to the range 0 to 5.
    const QStringList p = v.toString().split(QLatin1Char(';'));
    Steps = int(NumberText(p.value(0), 5));
    BarType = TrStatusBarType(std::clamp(int(NumberText(p.value(1), 0)), 0, 5));
    ColorAll = StringToColor(p.value(2));
    ColorDone = StringToColor(p.value(3));
    return true;
}

// The bar: a fraction of the cell from the left, shaded from ColorFrom to ColorTo.
bool TrDBGrid::ShowDataBar(const TRect& Rect, const TRect& TextRect, TField* Field, TColumn* Column)
{
    // A null value draws no bar and returns true.
    if (Field->IsNull())
        return true;
    double mn = 0, mx = 100;
    TrDataBarText type = dbtValue;
    TColor from = clNone, to = clNone;
    // A field without settings also draws nothing and returns true.
    if (!Fields_GetDataBarSettings(Field->FieldName(), mn, mx, type, from, to))
        return true;
    double value = mn;
    try {
        // When a general-event handler is assigned and has left a valid FieldValue, that value is
        // drawn instead of the field's own.
        const QVariant fv = FGeneralEventRec.FieldValue;
        bool ok = false;
        value = OnGeneralEvent && fv.isValid() ? fv.toDouble(&ok) : Field->AsFloat();
        // A handler value that does not convert to a number falls back to the field.
        if (OnGeneralEvent && !ok)
            value = Field->AsFloat();
    } catch (...) {
        // A value that cannot be read at all is drawn as the minimum.
        value = mn;
    }
    TCanvas* c = Canvas();
    // The bar is inset one pixel on each side of the cell. DrawDataBar returns the filled
    // fraction, which the percentage below uses.
    const double fraction = DrawDataBar(c, ::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1), from, value, mn, mx, to);
    // A clear brush keeps any text drawn next from painting over the bar.
    c->Brush()->SetStyle(bsClear);
    if (type == dbtPercent) {
        TRect r = TextRect;
        // The percentage is drawn here, centred; for example a fraction of 0.456 shows "46%".
        DrawCellTextAlign(r, QStringLiteral("%1%").arg(std::lround(fraction * 100)), false, taCenter, Column);
        // The result is true only for the dbtValue type, a null value or a field without settings.
        // It is false after the percentage has been drawn here, and for the remaining type.
        return false;
    }
    return type == dbtValue;
}

// Steps as dots or a segmented bar; Value of them done.
void TrDBGrid::ShowStatusBar(const TRect& Rect, TField* Field)
{
    // These defaults are overwritten when settings are found; without settings nothing is drawn.
    int steps = 5;
    TrStatusBarType type = sbtProgressBar;
    TColor all = clNone, done = clNone;
    if (!Fields_GetStatusBarSettings(Field->FieldName(), steps, type, all, done))
        return;
    // The value a general-event handler gave for the bar, else the field's own.
    int value = 0;
    try {
        const QVariant fv = FGeneralEventRec.FieldValue;
        bool ok = false;
        // A handler's value is rounded half away from zero, so 2.5 marks three steps done.
        value = OnGeneralEvent && fv.isValid() ? int(std::lround(fv.toDouble(&ok))) : Field->AsInteger();
        if (OnGeneralEvent && !ok)
            value = Field->AsInteger();
    } catch (...) {
        value = 0;
    }
    // The bar type is passed on as its number.
    DrawStatusBar(Canvas(), Rect, value, steps, int(type), all, done);
    Canvas()->Brush()->SetStyle(bsClear);
}

// ---- data images ---------------------------------------------------------------------

bool TrDBGrid::IsDataImageEx(TField* Field)
{
    // A field has data images when DataImages holds a section headed "[FieldName]"; the general
    // event may override this.
    bool v = Field && DataImages.IndexOf(QLatin1Char('[') + Field->FieldName() + QLatin1Char(']')) >= 0;
    DoGeneralEventFieldBool(geIsDataImage, Field, v);
    return v;
}

bool TrDBGrid::GetDataImageDef(TField* Field, TDataImageDef& Def)
{
    // The definition is reset first, so a false result always leaves an empty definition.
    Def = TDataImageDef();
    if (!Field)
        return false;
    // A field without a section of its own may still get an image from the
    // window's handler below.
    const int start = DataImages.IndexOf(QLatin1Char('[') + Field->FieldName() + QLatin1Char(']'));
    QList<QPair<QString, QString>> lines;
    // Collects the key=value lines of the field's section up to the next header. Without a
    // section, the loop starts at the end, and the list stays empty.
    for (int i = start < 0 ? DataImages.Count() : start + 1; i < DataImages.Count() && !DataImages[i].startsWith(QLatin1Char('[')); ++i)
        if (DataImages[i].contains(QLatin1Char('=')))
            lines.append({DataImages.Names(i).trimmed(), DataImages.ValueFromIndex(i)});
    // INI keys match without case.
    auto valueOf = [&lines](const QString& Key) {
        for (const auto& l : lines)
            if (l.first.compare(Key, Qt::CaseInsensitive) == 0)
                return l.second;
        return QString();
    };
    // A value of its own wins over the conditions, whatever the order of the lines.
    QString text = valueOf(Field->AsString());
    // Conditions are tried only for numeric and date-time fields; the first line whose key holds
    // wins, in section order.
    if (text.isEmpty() && (dynamic_cast<TNumericField*>(Field) || IsDateTimeField(Field)))
        for (const auto& l : lines)
            if (ImageConditionHolds(Field, l.first)) {
                text = l.second;
                break;
            }
    // The "*" key serves as the fallback for any value that nothing else matched.
    if (text.isEmpty())
        text = valueOf(QStringLiteral("*"));
    QVariant param(text);
    // The handler may replace the chosen text, or supply one where the section gave none.
    DoGeneralEventParam(geGetDataImageIndex, nullptr, param, nullptr, Field);
    text = param.toString();
    if (text.isEmpty())
        return false;
    bool isIndex = false;
    // A text that reads as an integer is an image index; anything else is shown as a word and gets
    // the index -2, which draws no image.
    const int idx = text.trimmed().toInt(&isIndex);
    Def.UseDataImage = true;
    Def.ImageIndex = isIndex ? idx : -2;
    // The alignment comes from the section's Cfg_Align key, and the handler may change it.
    QVariant align(valueOf(QStringLiteral("Cfg_Align")));
    DoGeneralEventParam(geGetDataImageAlignment, nullptr, align, nullptr, Field);
    Def.ImageAlignment = align.toString();
    if (!isIndex)
        Def.ShowText = text;  // a word instead of an image
    else if (!Def.ImageAlignment.isEmpty())
        Def.ShowText = Field->DisplayText();  // an aligned image leaves room for the value beside it
    return true;
}

void TrDBGrid::ShowDataImage(const TRect& Rect, TField* Field, TColumn* Column, const TDataImageDef& Def, bool Highlight)
{
    QString align = Def.ImageAlignment;
    if (!Def.ShowText.isEmpty()) {
        // "+" shows the field's display text. A leading apostrophe shows what follows it
        // literally, up to 255 characters, so "'+" shows a plus sign.
        const QString text = Def.ShowText == QLatin1String("+")          ? Field->DisplayText()
                             : Def.ShowText.startsWith(QLatin1Char('\'')) ? Def.ShowText.mid(1, 255)
                                                                          : Def.ShowText;
        DrawCellText(Rect, text, false, Column);
        // An alignment starting with 'A' puts the image on the side away from the text: right for
        // a left-justified column, left otherwise.
        if (align.startsWith(QLatin1Char('A'), Qt::CaseInsensitive))
            align = Column->Alignment() == taLeftJustify ? QStringLiteral("R") : QStringLiteral("L");
    }
    // A word-only definition (index -2) or an index outside the list stops after the text.
    if (!FDataImageList || Def.ImageIndex < 0 || Def.ImageIndex >= FDataImageList->Count())
        return;
    TBitmap bmp(FDataImageList->Width(), FDataImageList->Height());
    // The bitmap is filled with the highlight colour or the cell's brush colour before the image
    // goes in, so its empty parts match the cell behind them.
    bmp.Canvas()->Brush()->SetColor(Highlight ? clHighlight : Canvas()->Brush()->Color());
    bmp.Canvas()->FillRect(::Rect(0, 0, bmp.Width(), bmp.Height()));
    FDataImageList->GetBitmap(Def.ImageIndex, &bmp);
    // The list's Tag decides transparency: only a Tag of 0 draws the bitmap transparent.
    bmp.SetTransparent(FDataImageList->Tag == 0);
    DrawCellBmp(Rect, &bmp, true, align);
}

// ---- markup --------------------------------------------------------------------------

void TrDBGrid::DrawHTMLText(const TRect& Rect, const QString& Text, unsigned Format, bool WordWrap, bool Highlighting,
                            TVerticalAlignment VertAlign)
{
    QString t = Text;
    if (Highlighting) {
        const TOptionsHighlightText& hl = FOptionsEx2.HighlightText;
        QString open, close;
        // Each opening tag is added after the previous ones, while its closing tag is put in
        // front, so the tags nest properly; bold with a colour gives "<B><FONT ...>" and
        // "</FONT></B>".
        if (hl.Bold) {
            open += QStringLiteral("<B>");
            close.prepend(QStringLiteral("</B>"));
        }
        if (hl.FontColor != clNone) {
            open += QStringLiteral("<FONT COLOR=#%1>").arg(ColorHex(hl.FontColor));
            close.prepend(QStringLiteral("</FONT>"));
        }
        if (hl.BkColor != clNone) {
            open += QStringLiteral("<BGCOLOR=#%1>").arg(ColorHex(hl.BkColor));
            close.prepend(QStringLiteral("</BGCOLOR>"));
        }
        // Each occurrence keeps its own case; the search goes on after the inserted block.
        int from = 0;
        for (;;) {
            // The match ignores case, but the block below wraps the text as found, so its original
            // case is kept.
            const int p = t.indexOf(hl.HighlightText, from, Qt::CaseInsensitive);
            if (p < 0)
                break;
            const QString block = open + t.mid(p, hl.HighlightText.size()) + close;
            t.replace(p, hl.HighlightText.size(), block);
            // Searching on after the inserted block keeps the tags from being matched again; for
            // example, highlighting "b" would otherwise find the B of "<B>".
            from = p + block.size();
        }
    }
    // Centre takes precedence over right when both flags are set; with neither set, the text is
    // left-justified.
    const TAlignment a = (Format & DT_CENTER) ? taCenter : (Format & DT_RIGHT) ? taRightJustify : taLeftJustify;
    // Any other vertical alignment draws from the top.
    const TTextLayout l = VertAlign == taVerticalCenter ? tlCenter : VertAlign == taAlignBottom ? tlBottom : tlTop;
    TRect r = Rect;
    rHTML_DrawText(this, Canvas(), t, r, false, true, WordWrap, false, a, l, 0, 30, hmNormal, clNone, nullptr, -1);
}
