// The title line band above the column titles: its settings, its height in
// the title row and its drawing across the title cells.

#include "components/grid/rDBGridTitleLine.h"

#include "components/grid/rDBGrid.h"
#include "platform/database/DataSet.h"

// Every setter ends here, so any change recomputes the grid's layout and repaints it.
void TTitleLineText::Changed()
{
    FGrid->LayoutChanged();
    FGrid->Invalidate();
}

void TTitleLineText::SetFixHeight(int V)
{
    // A FixHeight of 0 makes SumHeight derive the height from the line count.
    FFixHeight = V < 4 ? 0 : V;
    Changed();
}

void TTitleLineText::SetText(const QString& V)
{
    FText = V;
    Changed();
}

void TTitleLineText::SetColor(TColor V)
{
    FColor = V;
    Changed();
}

void TTitleLineText::SetTextAlign(TAlignment V)
{
    FTextAlign = V;
    Changed();
}

QString TTitleLineText::GetLineText(int N) const
{
    // N counts from 1; N below 1 or past the last part gives an empty text.
    return N < 1 ? QString() : FText.split(QLatin1Char('|')).value(N - 1);
}

int TTitleLineText::GetLineCount() const
{
    if (FText.isEmpty())
        return 0;
    const QStringList parts = FText.split(QLatin1Char('|'));
    // Counting stops at the first empty part: "A|B||C" gives 2 and "|A" gives 0, so text after an
    // empty part is never drawn by the band.
    int n = 0;
    while (n < parts.size() && !parts[n].isEmpty())
        ++n;
    return n;
}

int TTitleLineText::LineHeight() const
{
    TCanvas* c = FGrid->Canvas();
    // The canvas font is put back after measuring, so the caller's drawing font is not changed.
    const TFont saved(*c->Font());
    c->Font()->Assign(FParentFont ? *FGrid->Font() : FFont);
    const int h = c->TextHeight(QStringLiteral("Wg"));
    c->Font()->Assign(saved);
    return h;
}

int TTitleLineText::SumHeight() const
{
    const int n = GetLineCount();
    if (n == 0 || !(FGrid->Options() & dgTitles))
        return 0;
    // E.g. 2 lines of height 13 give 27; with titles switched off the band takes no height.
    return FFixHeight > 0 ? FFixHeight : n * LineHeight() + 1;
}

void TTitleLineText::Assign(const TTitleLineText& S)
{
    FFixHeight = S.FFixHeight;
    FText = S.FText;
    FColor = S.FColor;
    FTextAlign = S.FTextAlign;
    FFont.Assign(S.FFont);
    FParentFont = S.FParentFont;
    ShowDesignTime = S.ShowDesignTime;
    Changed();
}

// ---- drawing ----------------------------------------------------------------------------

void TrDBGrid::DrawTitleLineBand(const TRect& ARect, bool FirstColumn)
{
    TTitleLineText& tl = FTitleLineText;
    const int sum = tl.SumHeight();
    if (sum <= 0)
        return;
    TCanvas* c = Canvas();
    // 1. The band spans the title cells in view (fixed columns included).
    (void)FirstColumn;
    const TRect client = GridClientRect();
    // PosLeft and PosRight are recomputed on each cell paint from the visible title cells, then
    // clamped to the client area.
    if (UseRightToLeftAlignment()) {
        // Read from the right: from the indicator's left edge leftwards.
        tl.PosRight = IndicatorOffset() > 0 ? CellRect(0, 0).Left - 1 : client.Right;
        tl.PosLeft = tl.PosRight;
        for (int col = IndicatorOffset(); col < ColCount(); ++col)
            if (const TRect r = CellRect(col, 0); !r.IsEmpty())
                tl.PosLeft = std::min(tl.PosLeft, r.Left + 1);
        tl.PosLeft = std::max(tl.PosLeft, client.Left + 1);
    } else {
        tl.PosLeft = IndicatorOffset() > 0 ? CellRect(0, 0).Right + 1 : client.Left;
        tl.PosRight = tl.PosLeft;
        for (int col = IndicatorOffset(); col < ColCount(); ++col)
            tl.PosRight = std::max(tl.PosRight, CellRect(col, 0).Right);
        tl.PosRight = std::min(tl.PosRight, client.Right);
    }
    // 2-3. The band: the whole width is drawn each time, clipped to this cell.
    const TRect band = Rect(tl.PosLeft - 1, 0, tl.PosRight, sum - 1);
    const int saved = c->SaveDC();
    // Each cell paints only its own slice, but positions come from the whole band, so the slices
    // of text line up across cells.
    c->IntersectClipRect(Rect(ARect.Left, 0, ARect.Right + 1, sum));
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(tl.Color() != clNone ? tl.Color() : FixedColor());
    c->FillRect(Rect(ARect.Left, 0, ARect.Right + 1, sum));
    c->Font()->Assign(tl.ParentFont() ? *Font() : tl.Font());
    if (tl.ParentFont())
        c->Font()->SetColor(TitleFont()->Color());
    QString text = tl.Text();
    if (OnDrawTitleLine)
        OnDrawTitleLine(this, band, text);
    if (!text.isEmpty()) {
        // 4. The lines, spread evenly over the band.
        const QStringList parts = text.split(QLatin1Char('|'));
        int n = 0;
        while (n < parts.size() && !parts[n].isEmpty())
            ++n;
        const int lh = tl.LineHeight();
        const int whole = std::max(band.Right - band.Left, 0);
        c->Brush()->SetStyle(bsClear);
        for (int b = 1; b <= n; ++b) {
            QString line = parts[b - 1];
            // "%d" becomes the record count only while the grid is active; otherwise it is drawn
            // as it stands.
            if (line.contains(QStringLiteral("%d")) && IsActive())
                line.replace(QStringLiteral("%d"), QString::number(DataSet()->RecordCount()));
            const int w = c->TextWidth(line);
            // This leaves equal gaps above, between and below the lines. E.g. with a fixed height
            // of 40, band.Bottom is 39; 2 lines of 13 leave (39 - 26) / 3 = 4, so y is 4 and then
            // 21.
            const int y = b * ((band.Bottom - lh * n) / (n + 1)) + lh * (b - 1);
            int x = band.Left + 2;
            if (tl.TextAlign() == taCenter)
                x = band.Left + (whole - w) / 2;
            else if (tl.TextAlign() == taRightJustify)
                x = band.Right - w - 2;
            c->TextOut(x, y, line);
        }
        c->Brush()->SetStyle(bsSolid);
    }
    // 5. A grey line closes the band.
    c->Pen()->SetColor(clGray);
    c->MoveTo(ARect.Left, sum - 1);
    c->LineTo(ARect.Right + 1, sum - 1);
    // Undoes the clip set for this cell.
    c->RestoreDC(saved);
}
