/*
 * Draws a label whose caption is markup: caption lines (or the plain text when they are empty)
 * have their <VAR> tags replaced through OnGetParameter and are prepared by PrepareHTMLText. The
 * result is drawn either with plain DrawText or through RenderHTML. RenderHTML gets a pointer to
 * AnchorInfoList, the same list that AnchorAt hit-tests. Mouse movement keeps actAnchorItem on the
 * anchor under the pointer. A click either opens an HREF with ShellOpen or passes the link name to
 * OnAnchorClick. TrURLLabel is a simpler underlined label that switches to HotColor on hover and
 * opens URLCommand when clicked.
 */
#include "components/base/rHTMLLabel.h"

#include "components/base/rShellOpen.h"
#include "components/base/rtool.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Forms.h"

TrHTMLLabel::TrHTMLLabel(TComponent* AOwner) : TLabel(AOwner)
{
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

TrHTMLLabel::~TrHTMLLabel()
{
    rHTML_FreeAnchorInfo(&AnchorInfoList);
}

void TrHTMLLabel::Loaded()
{
    TLabel::Loaded();
    // The caption stands in as a hint only if no hint was set by the time loading ends;
    // DoDrawText's plain path then fills FHint itself.
    ACaptionAsHint = FHint.isEmpty();
    AdjustBounds();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrHTMLLabel::Changed()
{
    // Bounds are recomputed before the repaint, because auto-sizing measures the text again
    // through DoDrawText.
    AdjustBounds();
    Invalidate();
}

void TrHTMLLabel::SetCaptionStrings(const QStringList& Lines)
{
    FCaptionStrings = Lines;
    // Clearing FText means the new lines are the only source of the caption; GetLabelText uses
    // FText only when the joined lines are empty.
    FText.clear();
    Changed();
}

void TrHTMLLabel::FreeAnchorInfo()
{
    rHTML_FreeAnchorInfo(&AnchorInfoList);
}

QString TrHTMLLabel::GetLabelText()
{
    // Trailing blanks and line breaks are trimmed, so caption lines that hold only whitespace
    // count as empty and fall back to FText.
    QString text = TrimRight(FCaptionStrings.join(QStringLiteral("\r\n")));
    if (text.isEmpty())
        text = FText;
    // variables: "<VAR>name</VAR>" becomes the handler's value
    for (;;) {
        const int a = int(text.indexOf(QLatin1String("<VAR>"), 0, Qt::CaseInsensitive));
        if (a < 0)
            break;
        // The closing tag is searched from the opening one. An unclosed <VAR> ends the
        // substitution and leaves the rest of the text as it is.
        const int b = int(text.indexOf(QLatin1String("</VAR>"), a, Qt::CaseInsensitive));
        if (b < 0)
            break;
        // The handler receives the variable name in value and overwrites it with the result.
        // Without a handler the variable disappears: "a<VAR>x</VAR>b" becomes "ab".
        QString value = text.mid(a + 5, b - a - 5);
        if (OnGetParameter)
            OnGetParameter(this, value);
        else
            value.clear();
        // Tags are stripped from the returned value so that a substitution cannot bring in another
        // tag for the loop to find.
        value.remove(QLatin1String("<VAR>"), Qt::CaseInsensitive);
        value.remove(QLatin1String("</VAR>"), Qt::CaseInsensitive);
        // The span from the opening tag through the six-character closing tag is replaced.
        text.replace(a, b + 6 - a, value);
    }
    bool noWrap = false;
    const QString prepared = PrepareHTMLText(text, FCaptionSkipEnter, noWrap);
    if (noWrap && FWordWrap) {
        FWordWrap = false;  // the property itself changes, for good
        AdjustBounds();
    }
    return prepared;
}

void TrHTMLLabel::DoDrawText(TRect& R, unsigned Flags)
{
    const QString text = GetLabelText();
    if (text.isEmpty())
        return;
    TCanvas* c = Canvas();
    // DT_CALCRECT is a measuring call, so the bevel and the disabled emboss are drawn only when
    // really drawing.
    const bool drawing = !(Flags & DT_CALCRECT);
    if (FShowBeveled && drawing) {
        const TPen saved(*c->Pen());
        c->Pen()->SetColor(clBtnShadow);
        c->Polyline({{0, FHeight - 1}, {0, 0}, {FWidth - 1, 0}});
        c->Pen()->SetColor(clBtnHighlight);
        c->Polyline({{FWidth - 1, 0}, {FWidth - 1, FHeight - 1}, {0, FHeight - 1}});
        c->Pen()->Assign(saved);
    }
    // The plain DrawText path is taken only with no 3D shadow, FindFirstFrm returning 0 and
    // FFontColor left at clNone; anything else goes to RenderHTML.
    const bool plain = !FShowText3D && FindFirstFrm(text, FCaptionSimpleText) == 0 && FFontColor == clNone;
    if (plain) {
        R.Inflate(-FInnerSpace, -FInnerSpace);
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
        shown.replace(QStringLiteral("<TAB>"), QStringLiteral("\t"), Qt::CaseInsensitive);
        c->Font()->Assign(FFont);
        unsigned flags = Flags;
        if (!FShowAccelChar)
            flags |= DT_NOPREFIX;
        // A disabled label is embossed: highlight colour one pixel down-right, then the shadow
        // colour on top.
        if (!FEnabled && drawing) {
            R.Offset(1, 1);
            c->Font()->SetColor(clBtnHighlight);
            c->DrawText(shown, R, flags);
            R.Offset(-1, -1);
            c->Font()->SetColor(clBtnShadow);
        }
        c->DrawText(shown, R, flags);
        R.Inflate(FInnerSpace, FInnerSpace);
        if (drawing && ACaptionAsHint && !FAutoSize)
            FHint = c->TextWidth(shown) > FWidth + 3 ? shown : QString();
        return;
    }
    TRect area = R;
    area.Inflate(-FInnerSpace, -FInnerSpace);
    c->Font()->Assign(FFont);
    c->Brush()->SetStyle(bsClear);
    THTMLRenderParams p;
    p.Draw = drawing;
    p.Enabled = FEnabled;
    p.WordWrap = FWordWrap;
    p.Alignment = FAlignment;
    p.InnerSpace = FInnerSpace;
    p.TabGridWidth = FTabGridWidth;
    p.SimpleText = FCaptionSimpleText;
    p.AnchorColor = FAnchorColor;
    p.BaseColor = FFontColor != clNone ? FFontColor : GetStyleFontColor_LabelText(FFont.Color());
    p.Shadow = FShowText3D;
    p.ShadowColor = FShadowColor;
    p.ShadowSize = FShadowSize;
    p.Anchors = &AnchorInfoList;
    p.ActiveAnchor = actAnchorItem;
    p.RoomWidth = FWidth;
    p.TextFlags = DrawTextBiDiModeFlagsReadingOnly();
    const TSize ext = RenderHTML(c, text, area, p);
    // The rectangle is sized from the rendered extent: with an extent of 120x16 and InnerSpace 2,
    // the width becomes 126 (without word wrap) and the height 22.
    if (!FWordWrap)
        R.Right = R.Left + ext.cx + FInnerSpace + 2 + FInnerSpace;
    R.Bottom = R.Top + ext.cy + 2 * FInnerSpace + 2;
}

int TrHTMLLabel::AnchorAt(int X, int Y) const
{
    for (size_t i = 0; i < AnchorInfoList.size(); ++i) {
        const TRect& r = AnchorInfoList[i]->Rect;
        // Edges do not count, and the first anchor in list order wins where rectangles overlap.
        if (r.Left < X && X < r.Right && r.Top < Y && Y < r.Bottom)
            return int(i);
    }
    return -1;
}

void TrHTMLLabel::MouseMove(TShiftState Shift, int X, int Y)
{
    const int previous = actAnchorItem;
    actAnchorItem = AnchorAt(X, Y);
    ShowCursorShape(actAnchorItem >= 0 ? crHandPoint : FCursor);
    // Repainting only on a change of hovered anchor lets the renderer redraw the highlight
    // (ActiveAnchor) without repainting on every move.
    if (previous != actAnchorItem)
        Repaint();
    TLabel::MouseMove(Shift, X, Y);
}

void TrHTMLLabel::MouseLeave()
{
    ShowCursorShape(FCursor);
    if (actAnchorItem >= 0) {
        actAnchorItem = -1;
        Invalidate();
    }
    TLabel::MouseLeave();
}

void TrHTMLLabel::Click()
{
    // a stale index (the caption changed since the last move) is ignored
    if (actAnchorItem >= 0)
        ShowCursorShape(FCursor);
    // A stale index is caught by this bounds check against the current list.
    if (actAnchorItem >= 0 && actAnchorItem < int(AnchorInfoList.size())) {
        const TAnchorInfo* a = AnchorInfoList[size_t(actAnchorItem)];
        if (a->LinkType == QLatin1String("HREF"))
            ShellOpen(a->LinkName, QString(), QString(), SW_SHOWNORMAL);  // as a link in a browser: no report
        else if (OnAnchorClick)
            OnAnchorClick(this, a->LinkName);
    }
    TLabel::Click();
}

// ---- TrURLLabel ----------------------------------------------------------------

TrURLLabel::TrURLLabel(TComponent* AOwner) : TLabel(AOwner)
{
    FCursor = crHandPoint;
    FShowAccelChar = false;
}

void TrURLLabel::Loaded()
{
    TLabel::Loaded();
    if (FHint.isEmpty())
        FHint = FURLCommand;
    SetParentFont(true);
}

void TrURLLabel::SetURLCommand(const QString& V)
{
    if (FHint == FURLCommand)
        SetHint(V);
    FURLCommand = V;
}

void TrURLLabel::DoDrawText(TRect& R, unsigned Flags)
{
    QString text = FText;
    if ((Flags & DT_CALCRECT) && text.isEmpty())
        text = QStringLiteral(" ");
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    Flags |= DrawTextBiDiModeFlagsReadingOnly();
    TCanvas* c = Canvas();
    c->Font()->Assign(FFont);
    c->Font()->SetStyle(FFont.Style() | fsUnderline);
    if (FEnabled) {
        c->Font()->SetColor(MouseOver ? HotColor : FontColor);
        c->DrawText(text, R, Flags);
    } else {
        R.Offset(1, 1);
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(text, R, Flags);
        R.Offset(-1, -1);
        c->Font()->SetColor(clBtnShadow);
        c->DrawText(text, R, Flags);
    }
}

void TrURLLabel::MouseEnter()
{
    MouseOver = true;
    Invalidate();
    TLabel::MouseEnter();
}

void TrURLLabel::MouseLeave()
{
    MouseOver = false;
    Invalidate();
    TLabel::MouseLeave();
}

void TrURLLabel::Click()
{
    TLabel::Click();
    if (!FURLCommand.isEmpty())
        ShellOpen(FURLCommand, QString(), QString(), SW_SHOWNORMAL);
}
