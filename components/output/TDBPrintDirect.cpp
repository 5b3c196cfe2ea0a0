#include "components/output/TDBPrintDirect.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rGlyphs.h"
#include "components/base/rpictool.h"
#include "components/base/rWaitCursor.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "components/dbcontrols/DataItemDefs.h"
#include "components/dbcontrols/TrDBRecView.h"
#include "components/stringgrid/rStringGridEd.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/TreeViews.h"
#include "platform/ui/DBGrids.h"
#include "resources/ExportTexts.h"
#include "resources/PrintTexts.h"

#include <cmath>
#include <numeric>

namespace {
bool IsNumericType(TFieldType T)
{
    return IsNumericFieldType(T);
}

int Round(double v)
{
    return int(std::nearbyint(v));  // halves to the even neighbour
}

// The room the 2-pixel rule under a title or above a sum row takes (PrintSepLine).
constexpr int SolidRuleRoom = 2 * 2 + 1;
}  // namespace

TDBPrintDirect::TDBPrintDirect(TComponent* AOwner) : TExportEngine(AOwner)
{
    ActionAfter = aaNone;
}

void TDBPrintDirect::InitPage()
{
    // A preview page is the printer's page scaled down by s: its millimetre
    // and margins are the printer's divided by s (not worked out again from
    // the rounded preview resolution), so the preview breaks where paper does.
    const double s = FPrinter->PreviewScale();
    const int printerMM = Round(FPrinter->PrinterPixelsPerInch() / 25.4);
    mmx = mmy = Round(printerMM / s);
    Hmargin = Round(printerMM * HMarginMM / s);
    Vmargin = Round(printerMM * VMarginMM / s);
    PageWidth = FPrinter->PageWidth();
    PageHeight = FPrinter->PageHeight();
    InitCanvas();
    CurY = Vmargin;
}

void TDBPrintDirect::InitCanvas()
{
    if (!FPrinter)
        return;  // no document begun: no canvas yet
    C = FPrinter->Canvas();
    // the print font is always regular, in its own colour unless a cell colours it
    C->Font()->PixelsPerInch = FPrinter->PixelsPerInchY();
    C->Font()->SetName(FontName);
    C->Font()->SetSize(FontSize);
    C->Font()->SetStyle(0);
    C->Font()->SetColor(FontColor);
    LineH = C->TextHeight(QStringLiteral("Wg"));
    PrintFontHeight = C->Font()->Height();
    LineHSpace = Round(LineH * LineSpaceRatio);
    ColVSpace = Round(mmx * (LineSpaceRatio + 1));
}

void TDBPrintDirect::PreviewNewPage()
{
    if (!FPrinter)
        return;
    FPrinter->NewPage();
    InitCanvas();
}

void TDBPrintDirect::ColumnWidths()
{
    ColW.clear();
    const int w = C->TextWidth(QStringLiteral("W"));
    // a grid's columns keep their screen widths, measured in its own font's "W"
    TrStringGridEd* sg = StringGridEd();
    TControl* screenGrid = SourceType == stGrid ? static_cast<TControl*>(DBGrid) : sg;
    int gridW = 0;
    if (screenGrid) {
        TCanvas g;
        g.Font()->Assign(*screenGrid->Font());
        gridW = std::max(1, g.TextWidth(QStringLiteral("W")));
    }
    long total = 0;
    for (const TExportColumn& c : FN) {
        TColumn* col = gridW > 0 && SourceType == stGrid ? ColumnOf(c.Field) : nullptr;
        if (col) {
            const int screen = col->Width() < 5 ? col->DefaultWidth() : col->Width();
            ColW.push_back(Round(double(screen) / gridW * w));
        } else if (sg && c.Col >= 0 && c.Col < sg->ColCount()) {
            // a hidden column (width -1 in the grid) takes no room on paper either
            ColW.push_back(Round(double(std::max(0, sg->ColWidths(c.Col))) / gridW * w));
        } else {
            ColW.push_back(std::clamp(c.Field ? c.Field->DisplayWidth() : 10, 5, 50) * w);
        }
        total += ColW.back();
    }
    if (FitColumns && total > 0)
        for (int& cw : ColW)
            cw = int(std::floor(double(cw) * (PageWidth - 2 * Hmargin) / double(total)));
}

std::vector<int> TDBPrintDirect::LineHeights(bool IsTitle)
{
    const int h = LineH + LineHSpace;
    const bool styled = SourceType == stGrid || SourceType == stStringGrid || UseColors;
    // each cell measured in the font it prints in; the canvas is given back as it was
    const TFont rowFont(*C->Font());
    const TColor brush = C->Brush()->Color();
    std::vector<int> lines;
    int lineH = h;
    int x = Hmargin;
    for (size_t i = 0; i < FN.size(); ++i) {
        if (!FN[i].Field && FN[i].Col < 0)
            continue;
        if (x > Hmargin && x + ColW[i] > PageWidth - Hmargin) {
            lines.push_back(lineH);
            lineH = h;
            x = Hmargin;
        }
        if (styled) {
            ColumnStyle(i, IsTitle);
            lineH = std::max(lineH, LineHSpace + TextLineHeight());
        }
        x += ColW[i];
    }
    if (styled) {
        C->Font()->Assign(rowFont);
        C->Brush()->SetColor(brush);
    }
    lines.push_back(lineH);
    return lines;
}

int TDBPrintDirect::RowHeight(bool IsTitle)
{
    const std::vector<int> lines = LineHeights(IsTitle);
    return std::accumulate(lines.begin(), lines.end(), 0);
}

int TDBPrintDirect::TextLineHeight() const
{
    // a line of the print font, or of the cell's own font where its source gives one
    return C->Font()->Name() == FontName && C->Font()->Height() == PrintFontHeight ? LineH
                                                                                  : C->TextHeight(QStringLiteral("Wg"));
}

void TDBPrintDirect::SetPen(int Width, TPenStyle Style)
{
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetWidth(Width);
    C->Pen()->SetStyle(Style);
}

void TDBPrintDirect::DrawFrame(int Left, int Top, int Right, int Bottom)
{
    // one pixel, extended right and down, so neighbouring frames share their lines
    SetPen(1);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(Left, Top, Right + 1, Bottom + 1);
    C->Brush()->SetStyle(bsSolid);
}

void TDBPrintDirect::PrintHeader()
{
    if (!Caption.isEmpty()) {
        TRect r{Hmargin, Round(Vmargin - 1.5 * LineH), PageWidth - Hmargin, Round(Vmargin - 0.5 * LineH)};
        C->DrawText(Caption, r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetPen(2);
        C->MoveTo(Hmargin, r.Bottom);
        C->LineTo(PageWidth - Hmargin, r.Bottom);
    }
    // record views and tree views have no title row
    if (SourceType != stRecView && SourceType != stTreeView)
        PrintRow(true);
}

void TDBPrintDirect::PrintFooter()
{
    if (!PrintPageNumber)
        return;
    const int top = Round(PageHeight - Vmargin + 0.5 * LineH);
    TRect r{Hmargin, top, PageWidth - Hmargin, top + Round(1.1 * LineH)};
    C->DrawText(QString::number(FPrinter->PageNumber()), r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    SetPen(2);
    C->MoveTo(Hmargin, top);
    C->LineTo(PageWidth - Hmargin, top);
}

void TDBPrintDirect::NewPage()
{
    PrintFooter();
    if (PreviewMaxWidth > 0)
        PreviewNewPage();
    else
        FPrinter->NewPage();
    CurY = Vmargin;
    PrintHeader();
    FBodyTop = CurY;
}

int TDBPrintDirect::PrintCell(TRect R, const QString& Text, TAlignment Align)
{
    // white paper needs no white fill: only coloured cells are filled
    PrintText(R, 0, Text, false, false, UseColors && C->Brush()->Color() != clWhite, FrameCells, Align);
    return R.Bottom - R.Top;
}

void TDBPrintDirect::PrintTextCell(int Left, int Right, const QStringList& Lines, unsigned Align, int Indent, int Height)
{
    const TRect r{Left, CurY, Right, CurY + Height};
    if (UseColors && C->Brush()->Color() != clWhite) {
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(r);
    }
    int y = CurY + LineHSpace / 2;
    for (const QString& line : Lines) {
        const TRect t{Left + Indent + ColVSpace / 2, y, Right - ColVSpace / 2, y + LineH};
        FPrinter->DrawCellText(t, line.isEmpty() ? QStringLiteral(" ") : line, Align);
        y += LineH + LineHSpace;
    }
    if (FrameCells)
        DrawFrame(r.Left, r.Top, r.Right, r.Bottom);
}

int TDBPrintDirect::TextRoom(int Left, int Right, int Indent) const
{
    // as PrintTextCell places the text
    return (Right - ColVSpace / 2) - (Left + Indent + ColVSpace / 2);
}

void TDBPrintDirect::Fit(int Height)
{
    const int bottom = PageHeight - Vmargin;
    if (CurY + Height > bottom && CurY > FBodyTop && Height <= bottom - FBodyTop)
        NewPage();
}

void TDBPrintDirect::NewPageKeepingStyle()
{
    // the footer in the print font; the cell goes on in its own style
    const TFont cellFont(*C->Font());
    const TColor brush = C->Brush()->Color();
    C->Font()->SetStyle(0);
    C->Font()->SetColor(FontColor);
    NewPage();
    C->Font()->Assign(cellFont);
    C->Brush()->SetColor(brush);
}

void TDBPrintDirect::PrintLongCell(int Left, int Right, const QStringList& Lines, unsigned Align, int Indent,
                                   const std::function<void(int Height)>& First)
{
    const int line = LineH + LineHSpace;
    Fit(int(Lines.size()) * line);
    qsizetype from = 0;
    while (from < Lines.size()) {
        int room = (PageHeight - Vmargin - CurY) / line;
        if (room < 1 && CurY > FBodyTop) {
            NewPageKeepingStyle();
            continue;
        }
        // a page holds a line at least (a page without room for one is refused)
        const qsizetype n = std::min<qsizetype>(std::max(1, room), Lines.size() - from);
        const int h = int(n) * line;
        PrintTextCell(Left, Right, Lines.mid(from, n), Align, Indent, h);
        if (from == 0 && First)
            First(h);
        CurY += h;
        from += n;
        if (from < Lines.size())
            NewPageKeepingStyle();
    }
}

void TDBPrintDirect::SourceStyle(const std::function<void()>& Apply)
{
    const QString name = C->Font()->Name();
    const int size = C->Font()->Size();
    const int ppi = C->Font()->PixelsPerInch;
    Apply();
    C->Font()->PixelsPerInch = ppi;
    C->Font()->SetName(name);
    C->Font()->SetSize(size);
}

void TDBPrintDirect::PageScaledStyle(const std::function<void()>& Apply)
{
    const int ppi = C->Font()->PixelsPerInch;
    Apply();
    // the source's points, at the page's resolution instead of the screen's
    const int points = C->Font()->Size();
    C->Font()->PixelsPerInch = ppi;
    C->Font()->SetSize(points);
}

void TDBPrintDirect::ColumnStyle(size_t i, bool IsTitle)
{
    C->Font()->SetStyle(0);
    C->Font()->SetColor(FontColor);
    C->Brush()->SetColor(clWhite);
    if (SourceType == stStringGrid && FN[i].Col >= 0) {
        // the grid's own cell style, its font included; without "Use items
        // color" in black on white
        if (TrStringGridEd* g = StringGridEd()) {
            PageScaledStyle([&] { g->GetCellStyle(FN[i].Col, IsTitle ? 0 : RecIdx, C); });
            if (!UseColors) {
                C->Font()->SetColor(clBlack);
                C->Brush()->SetColor(clWhite);
            }
        }
        return;
    }
    TColumn* col = SourceType == stGrid ? ColumnOf(FN[i].Field) : nullptr;
    if (!col)
        return;
    TFont* f = IsTitle ? col->Title()->Font() : col->Font();
    C->Font()->SetStyle(f->Style());
    if (UseColors) {
        C->Font()->SetColor(f->Color());
        C->Brush()->SetColor(IsTitle ? col->Title()->Color() : col->Color());
    }
}

QString TDBPrintDirect::CellText(size_t i, bool IsTitle, bool IsSum)
{
    TField* f = FN[i].Field;
    if (IsTitle)
        return FN[i].Title;
    if (!f) {
        // a string grid's cell; its number columns are summed
        if (IsSum) {
            if (StringGridIsText(FN[i]))
                return QString();
            const QString format = StringGridNumFormat(FN[i]);
            return format.isEmpty() ? FloatToStr(FSums[i]) : FormatFloat(format, FSums[i]);
        }
        double v = 0;
        if (StringGridNumber(FN[i], v))
            FSums[i] += v;
        return SourceText(FN[i]);
    }
    const bool numeric = IsNumericType(f->DataType());
    if (IsSum) {
        if (!numeric)
            return QString();
        return f->DisplayFormat().isEmpty() ? FloatToStr(FSums[i]) : FormatFloat(f->DisplayFormat(), FSums[i]);
    }
    if (numeric && !f->IsNull())
        FSums[i] += f->AsFloat();
    return DisplayTextOf(f);
}

void TDBPrintDirect::PrintRow(bool IsTitle, bool IsSum)
{
    const int h = LineH + LineHSpace;
    // a record moves whole to the next page, continuation lines and cells in
    // a larger font of their own included
    const int rule = IsSum ? SolidRuleRoom : 0;  // the sums are ruled off from the data as the titles are
    // (a record higher than a whole page starts below the title row it is at,
    // its lines going on over the pages after it, each line whole)
    const std::vector<int> lines = IsTitle ? std::vector<int>{} : LineHeights(false);
    if (!IsTitle && CurY > FBodyTop && CurY + rule + std::accumulate(lines.begin(), lines.end(), 0) > PageHeight - Vmargin)
        NewPage();
    if (IsSum)
        PrintSepLine(false, true, true, CurY);
    int x = Hmargin;
    bool wrapped = false;
    const bool styled = SourceType == stGrid || SourceType == stStringGrid || UseColors;
    // a string grid's cells bring their own font: the row gives the canvas back as it was
    const TFont rowFont(*C->Font());
    // a line is as high as its highest cell, a cell in a larger font of its own included
    int lineH = h;
    size_t line = 0;
    for (size_t i = 0; i < FN.size(); ++i) {
        const TExportColumn& c = FN[i];
        if (!c.Field && c.Col < 0)
            continue;
        if (x > Hmargin && x + ColW[i] > PageWidth - Hmargin) {
            CurY += lineH;
            lineH = h;
            x = Hmargin;
            wrapped = true;
            // the page is decided once for the whole line, measured in all its
            // cells' fonts, before any of them is drawn: a line never splits
            // between two pages
            if (!IsTitle && ++line < lines.size() && CurY > FBodyTop && CurY + lines[line] > PageHeight - Vmargin)
                NewPage();
        }
        if (styled)
            ColumnStyle(i, IsTitle);
        TFieldAlignment a = c.Field ? c.Field->Alignment() : StringGridAlignment(c, IsTitle ? 0 : RecIdx);
        // a grid's cells follow its columns, the title row the columns' titles
        if (TColumn* col = SourceType == stGrid ? ColumnOf(c.Field) : nullptr)
            a = FieldAlignmentOf(IsTitle ? col->Title()->Alignment() : col->Alignment());
        else if (IsTitle && !c.Field)
            a = StringGridTitleAlignment(c);
        bool checked = false;
        // a cell drawn as a check box still counts in its column's sum (an
        // integer flag the grid shows as a box is a number)
        const bool fieldBox = !IsTitle && !IsSum && AsCheckBox(c.Field, checked);
        const bool gridBox = !IsTitle && !IsSum && !c.Field && ParioCompConfig.rDBPrintDirectCfg.BooleanAsCheckBox
                             && StringGridKind(c) == TGridCellKind::Boolean;
        if (fieldBox || gridBox)
            (void)CellText(i, false, false);
        if (fieldBox) {
            lineH = std::max(lineH, PrintCell(TRect{x, 0, x + ColW[i], 0}, QStringLiteral(" "), taLeftJustify));
            PrintCheckBox(x, ColW[i], checked);
        } else if (gridBox) {
            lineH = std::max(lineH, PrintCell(TRect{x, 0, x + ColW[i], 0}, QStringLiteral(" "), taLeftJustify));
            PrintGridCheckBox(i, x, StringGridBool(c));
        } else {
            lineH = std::max(lineH, PrintCell(TRect{x, 0, x + ColW[i], 0}, CellText(i, IsTitle, IsSum),
                                              a == TFieldAlignment::RightJustify ? taRightJustify
                                              : a == TFieldAlignment::Center    ? taCenter
                                                                                : taLeftJustify));
        }
        x += ColW[i];
    }
    if (styled) {
        C->Font()->Assign(rowFont);
        C->Font()->SetStyle(0);
        C->Font()->SetColor(FontColor);
        C->Brush()->SetColor(clWhite);
    }
    // the rule goes under the row's last line, and the next row below the rule
    if (!FrameCells)
        PrintSepLine(IsTitle, IsSum, wrapped, CurY + lineH);
    CurY += lineH;
}

bool TDBPrintDirect::AsCheckBox(TField* F, bool& Checked) const
{
    // a null value shows the unchecked box, as it does on the screen
    if (!F || !ParioCompConfig.rDBPrintDirectCfg.BooleanAsCheckBox)
        return false;
    // the caller's grid decides which fields it shows as check boxes
    if (auto* g = dynamic_cast<TrDBGrid*>(DBGrid)) {
        if (!g->IsBoolEx(F))
            return false;
        Checked = g->FieldAsBooleanValue(F);
        return true;
    }
    if (F->DataType() != ftBoolean)
        return false;
    Checked = F->AsBoolean();
    return true;
}

void TDBPrintDirect::PrintCheckBox(int Left, int Width, bool Checked)
{
    auto* g = dynamic_cast<TrDBGrid*>(DBGrid);
    TBitmap* bmp = rGlyphs.BmpFromIndex(TrGlyphsRec::CheckIndex(Checked), g ? g->ScaleRatio() : 1.0, g ? g->CustomGlyphs() : nullptr);
    if (!bmp)
        return;
    const int size = std::max(1, LineH - 2);
    const int x = Left + std::max(1, (Width - size) / 2);
    const int y = CurY + LineHSpace / 2 + 1;
    C->StretchDraw(TRect{x, y, x + size, y + size}, bmp);
}

void TDBPrintDirect::PrintGridCheckBox(size_t i, int Left, bool Checked)
{
    TrStringGridEd* g = StringGridEd();
    if (!g)
        return;
    TBitmap* bmp = rGlyphs.BmpFromIndex(TrGlyphsRec::CheckIndex(Checked), g->ScaleRatio(), g->CustomGlyphs());
    if (!bmp)
        return;
    const int w = ColW[i];
    int dx;
    switch (g->GetCheckboxAlignment(FN[i].Col, RecIdx)) {
    case taRightJustify: dx = w - LineH - ColVSpace / 2 - 1; break;
    case taCenter: dx = (w - LineH - 1) / 2; break;
    default: dx = ColVSpace / 2; break;
    }
    const int size = std::max(1, LineH - 2);
    const int x = Left + std::max(1, dx);
    const int y = CurY + LineHSpace / 2 + 1;
    C->StretchDraw(TRect{x, y, x + size, y + size}, bmp);
}

QStringList TDBPrintDirect::WrapLines(const QString& Text, int Width) const
{
    QStringList out;
    // a word wider than the column is broken where it reaches the edge, the
    // rest going on in the next line, wherever in its paragraph it stands:
    // a cell cuts what runs past its edge, and that part would print nowhere
    const auto breakLong = [&](QString& Line) {
        while (Line.size() > 1 && C->TextWidth(Line) > Width) {
            int n = 1;
            while (n + 1 < int(Line.size()) && C->TextWidth(Line.left(n + 1)) <= Width)
                ++n;
            // a character outside the basic plane is never parted: one
            // wider than the column goes whole onto a line of its own
            if (Line.at(n - 1).isHighSurrogate())
                n += n > 1 ? -1 : 1;
            if (n >= int(Line.size()))
                break;
            out << Line.left(n);
            Line.remove(0, n);
        }
    };
    QString all = Text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& para : all.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || C->TextWidth(tried) <= Width) {
                line = tried;
            } else {
                out << line;
                line = word;
            }
            breakLong(line);
        }
        out << line;
    }
    return out;
}

void TDBPrintDirect::TreeNodeStyle(TTreeNode* N)
{
    // the data-aware tree's items carry their own style and colours
    C->Font()->SetStyle(0);
    C->Font()->SetColor(FontColor);
    C->Brush()->SetColor(clWhite);
    auto* node = dynamic_cast<TrTreeNode*>(N);
    if (!node || !node->NodeObject())
        return;
    const TNodeObject* o = node->NodeObject();
    C->Font()->SetStyle(o->Style);
    if (UseColors) {
        C->Font()->SetColor(o->FontColor == clNone ? clBlack : o->FontColor);
        C->Brush()->SetColor(o->BkColor == clNone ? clWhite : o->BkColor);
    }
}

int TDBPrintDirect::PrintTreeView()
{
    int n = 0;
    TCustomImageList* images = PrintPictures ? TreeView->Images : nullptr;
    WalkTreeNodes([&](TTreeNode* N, int Depth) {
        TreeNodeStyle(N);
        const int left = Hmargin + Depth * LineH;
        const bool image = images && N->ImageIndex >= 0 && N->ImageIndex < images->Count();
        // the cell holds the picture and the text; the text wraps in what is left
        const int indent = 4 + (image ? int(std::lround(1.5 * LineH)) : 0);
        const int right = PageWidth - Hmargin;
        const QStringList lines = WrapLines(N->Text().isEmpty() ? QStringLiteral(" ") : N->Text(),
                                            std::max(LineH, TextRoom(left, right, indent)));
        PrintLongCell(left, right, lines, 0, indent, [&](int Height) {
            // the picture beside the text's first lines
            if (!image)
                return;
            TBitmap bmp;
            images->GetBitmap(N->ImageIndex, &bmp);
            const int y = CurY + std::max(0, (Height - LineH) / 2);
            C->StretchDraw(TRect{left + 4, y, left + 4 + LineH, y + LineH}, &bmp);
        });
        ++n;
    });
    C->Font()->SetStyle(0);
    C->Font()->SetColor(FontColor);
    C->Brush()->SetColor(clWhite);
    return n;
}

bool TDBPrintDirect::PrintPicture(const TExportColumn& Col, int Left, int& Height)
{
    if (!PrintPictures || !Col.Field || !IsGraphicField(Col.Field))
        return false;
    const int h = LineH + LineHSpace;
    Height = h;
    if (Col.Field->IsNull()) {
        Fit(h);
        PrintCell(TRect{Left, 0, PageWidth - Hmargin, 0}, QStringLiteral(" "), taLeftJustify);
        return true;
    }
    TBitmap bmp;
    const TrGraphicType kind = ReadBitmapFromField(Col.Field, &bmp);
    if (kind == gtError || kind == gtNoPicture || bmp.Width() <= 0 || bmp.Height() <= 0) {
        Fit(h);
        PrintCell(TRect{Left, 0, PageWidth - Hmargin, 0}, prntxt::PictureCorrupted, taLeftJustify);
        return true;
    }
    // as wide as the value column at most, as high as what is left of a page
    const int maxW = PageWidth - Hmargin - Left;
    double w = bmp.Width(), ph = bmp.Height();
    if (w > maxW) {
        ph = ph * maxW / w;
        w = maxW;
    }
    if (CurY + ph > PageHeight - Vmargin)
        NewPage();
    const double room = PageHeight - Vmargin - CurY;
    if (ph > room) {
        w = w * room / ph;
        ph = room;
    }
    // resampled smoothly to its size on the page: drawn scaled, a reduced
    // photo would come out jagged
    SmoothResizeBitmap(&bmp, int(w), int(ph), false);
    C->StretchDraw(TRect{Left, CurY, Left + int(w), CurY + int(ph)}, &bmp);
    if (FrameCells)
        DrawFrame(Left, CurY, PageWidth - Hmargin, CurY + int(ph));
    Height = std::max(h, int(ph));
    return true;
}

int TDBPrintDirect::PrintRecView()
{
    // one field a line: the caption on the left, the value after the widest caption
    // each value measured in the style it prints in: with "Use items color"
    // a bold field is wider than in the print font
    const unsigned plainStyle = C->Font()->Style();
    int captionW = 0, valueW = 0;
    for (const TExportColumn& c : FN) {
        captionW = std::max(captionW, C->TextWidth(c.Title + QStringLiteral(":")));
        if (UseColors && RecView && c.ViewIndex >= 0)
            SourceStyle([&] { RecView->GetFontStyle(c.ViewIndex, C->Font(), true); });
        for (const QString& line : SourceText(c).split(QLatin1Char('\n')))
            valueW = std::max(valueW, C->TextWidth(line));
        C->Font()->SetStyle(plainStyle);
        C->Font()->SetColor(FontColor);
    }
    const int valueX = Hmargin + captionW + LineH + 4;
    const int right = PageWidth - Hmargin;
    RecIdx = 0;
    for (const TExportColumn& c : FN) {
        const QString caption = c.Title + QStringLiteral(":");
        int height = 0;
        if (PrintPicture(c, valueX, height)) {
            // the caption beside the picture's cell, on the same page and as high
            PrintTextCell(Hmargin, valueX, {caption}, 0, 2, height);
            CurY += height;
            continue;
        }
        // with "Use items color" the view's own font style for the field
        if (UseColors && RecView && c.ViewIndex >= 0)
            SourceStyle([&] { RecView->GetFontStyle(c.ViewIndex, C->Font(), true); });
        const bool rightAligned = RecView && c.ViewIndex >= 0 && (RecView->GetDataAlignment(c.ViewIndex) & DT_RIGHT);
        // the narrower column of a right-aligned value holds the widest
        // value whole within its cell's indent and spacing
        const int valueRight = rightAligned ? std::min(right, valueX + 2 * (ColVSpace / 2) + 2 + valueW + 4) : right;
        const QString v = SourceText(c);
        // a long or multi-line value goes on as many lines as it needs, over
        // the pages after it when a page cannot hold them all
        const QStringList lines = v.isEmpty() ? QStringList{QStringLiteral(" ")}
                                              : WrapLines(v, std::max(LineH, TextRoom(valueX, valueRight, 2)));
        PrintLongCell(valueX, valueRight, lines, rightAligned ? DT_RIGHT : 0, 2, [&](int Height) {
            // the caption in the print font beside the value's first lines, as high
            const TFont valueFont(*C->Font());
            C->Font()->SetStyle(plainStyle);
            C->Font()->SetColor(FontColor);
            PrintTextCell(Hmargin, valueX, {caption}, 0, 2, Height);
            C->Font()->Assign(valueFont);
        });
        C->Font()->SetStyle(plainStyle);
        C->Font()->SetColor(FontColor);
    }
    return 1;
}

void TDBPrintDirect::SetUpPrinter(TPrinter& P) const
{
    P.PrinterName = PrinterName;
    P.OutputFileName = ExportFile;
    P.Orientation = Orientation;
    P.Title = Caption;
    P.PreviewMaxWidth = PreviewMaxWidth;
}

int TDBPrintDirect::LinesPerPage()
{
    // setting up the printer takes a moment, on every change of the options
    const TWaitCursorScope wait;
    // the printer's page, whether the next run previews or prints
    TPrinter printer;
    SetUpPrinter(printer);
    printer.PreviewMaxWidth = 0;
    printer.MeasureOnly = true;
    printer.BeginDoc();
    FPrinter = &printer;
    InitPage();
    const int lines = int((PageHeight - 2 * Vmargin) / (LineH * (LineSpaceRatio + 1)));
    printer.Abort();
    FPrinter = nullptr;
    C = nullptr;
    return lines;
}

void TDBPrintDirect::InitDoc(bool StartDoc)
{
    const TWaitCursorScope wait;
    FRun = std::make_unique<TPrinter>();
    SetUpPrinter(*FRun);
    FPrinter = FRun.get();
    FPages = 0;
    FLimited = false;
    FPreview.clear();
    ColW.clear();
    if (StartDoc)
        FPrinter->BeginDoc();
    InitPage();
    if (StartDoc) {
        ColumnWidths();
        ResetSum();
        RefuseFullPage();
        PrintHeader();
        FBodyTop = CurY;
    }
}

int TDBPrintDirect::HeaderAndRowHeight()
{
    const int h = LineH + LineHSpace;
    // record views and tree views have no title row
    if (SourceType == stRecView || SourceType == stTreeView)
        return h;
    return RowHeight(true) + (FrameCells ? 0 : SolidRuleRoom) + h;
}

void TDBPrintDirect::RefuseFullPage()
{
    // Every new page prints the title row, and a row that does not fit
    // begins a new page: on a page without room for both, that would never
    // end. Nothing is printed or previewed of such a run.
    if (HeaderAndRowHeight() <= PageHeight - 2 * Vmargin)
        return;
    FPrinter->Abort();
    FPrinter = nullptr;
    C = nullptr;
    FRun.reset();
    throw Exception(prntxt::NoRoomForRow);
}

bool TDBPrintDirect::TakeSource(TSourceType AType, TComponent* ASource)
{
    if (!ASource || !ResolveSource(AType, ASource))
        return false;
    BuildColumns();
    Aborted = false;
    return true;
}

void TDBPrintDirect::FinalizeDoc(bool Abort)
{
    if (!FPrinter)
        return;
    if (Abort) {
        FPrinter->Abort();
    } else {
        PrintFooter();
        FPages = FPrinter->PageNumber();
        FPrinter->EndDoc();
        FPreview = FPrinter->TakePreviewPages();
    }
    FPrinter = nullptr;
    C = nullptr;
    FRun.reset();
}

bool TDBPrintDirect::CheckSpaceForLine(const TRect& R) const
{
    return CurY + (R.Bottom - R.Top) <= PageHeight - Vmargin;
}

void TDBPrintDirect::MoveToNextLine(const TRect& R)
{
    CurY += R.Bottom - R.Top;
}

void TDBPrintDirect::PrintText(TRect& R, int Indent, const QString& Text, bool WordWrap, bool MoveNext, bool Fill, bool Frame,
                               TAlignment Align)
{
    const unsigned align = Align == taRightJustify ? DT_RIGHT : Align == taCenter ? DT_CENTER : DT_LEFT;
    const unsigned flags = WordWrap ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    int textH = TextLineHeight();
    if (WordWrap) {
        TRect m{R.Left + Indent, 0, R.Right, 0};
        textH = C->DrawText(Text, m, flags | DT_CALCRECT);
    }
    const int h = std::max(LineHSpace + textH, R.Bottom - R.Top);
    // a line already first under the title row gains nothing from a new page:
    // it prints here, all its cells on this page, and runs past the bottom
    // margin (nothing clips it there; what lies past the paper's edge is lost)
    if (CurY + h > PageHeight - Vmargin && CurY > FBodyTop)
        NewPage();
    R.Top = CurY;
    R.Bottom = CurY + h;
    TRect t{R.Left + Indent + ColVSpace / 2, CurY + LineHSpace / 2, R.Right - ColVSpace / 2, CurY + LineHSpace / 2 + textH};
    if (Fill) {
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(R);
    }
    if (WordWrap) {
        // the text goes over the cell as it is, filled or not
        const TBrushStyle style = C->Brush()->Style();
        C->Brush()->SetStyle(bsClear);
        C->DrawText(Text, t, flags | align);
        C->Brush()->SetStyle(style);
    } else {
        // one line: the printer's lean cell path, which cuts with an ellipsis too
        FPrinter->DrawCellText(t, Text, align);
    }
    if (Frame)
        DrawFrame(R.Left, R.Top, R.Right, R.Bottom);
    if (MoveNext)
        MoveToNextLine(R);
}

void TDBPrintDirect::PrintText(const QString& Text, unsigned Align)
{
    TRect r{Hmargin, 0, PageWidth - Hmargin, 0};
    PrintText(r, 0, Text, false, true, false, false, Align & DT_RIGHT ? taRightJustify : Align & DT_CENTER ? taCenter : taLeftJustify);
}

void TDBPrintDirect::PrintSepLine(bool IsTitle, bool IsSum, bool Dotted, int Y)
{
    if (!IsTitle && !IsSum && !Dotted)
        return;
    const bool solid = IsTitle || IsSum;
    const int width = solid ? 2 : 1;
    SetPen(width, solid ? psSolid : psDot);
    C->MoveTo(Hmargin, Y + width + 1);
    C->LineTo(PageWidth - Hmargin, Y + width + 1);
    // the rows below make room for the rule
    CurY += 2 * width + 1;
}

void TDBPrintDirect::PrintRecCountLine(int Count)
{
    CurY += LineH;  // one empty line above
    PrintText(exptxt::TotalRecords.arg(Count));
}

void TDBPrintDirect::PrintBitmap(TBitmap* Bitmap, int X, int Y, int Width, int Height)
{
    C->StretchDraw(TRect{X, Y, X + Width, Y + Height}, Bitmap);
}

void TDBPrintDirect::ResetSum()
{
    FSums.assign(FN.size(), 0.0);
}

void TDBPrintDirect::PrintStringGridRow(bool IsTitle, bool IsSum, int Row)
{
    // the row at hand of a walk goes on after a page's title row
    const int walking = RecIdx;
    RecIdx = Row;
    PrintRow(IsTitle, IsSum);
    RecIdx = walking;
}

bool TDBPrintDirect::PrintRows(const std::function<bool(const std::function<void(int)>&)>& Walk)
{
    ResetSum();
    int printed = 0;
    const bool walked = Walk([&](int) {
        PrintRow(false);
        ++printed;
        // a preview holds a limited number of pages in memory
        if (PreviewMaxWidth > 0 && FPrinter->PageNumber() >= PreviewPageLimit) {
            FLimited = true;
            DoAbort();
        }
    });
    if (!walked && !FLimited)
        return false;
    Aborted = false;
    if (PrintSum)
        PrintRow(false, true);
    if (PrintRecCount)
        PrintRecCountLine(printed);
    return true;
}

bool TDBPrintDirect::PrintGrid()
{
    return PrintRows([this](const std::function<void(int)>& Row) { return WalkRecords(Row); });
}

bool TDBPrintDirect::PrintStringGrid()
{
    return PrintRows([this](const std::function<void(int)>& Row) { return WalkStringGrid(Row); });
}

bool TDBPrintDirect::Run()
{
    InitDoc(true);
    TPrinter& printer = *FPrinter;
    try {
        bool done = true;
        if (SourceType == stTreeView || SourceType == stRecView) {
            const int printed = SourceType == stTreeView ? PrintTreeView() : PrintRecView();
            // "Cancel" ends a tree walk as it ends a record walk
            done = !Aborted;
            if (done && PrintRecCount)
                PrintRecCountLine(printed);
        } else {
            done = SourceType == stStringGrid ? PrintStringGrid() : PrintGrid();
        }
        if (!done) {
            FinalizeDoc(true);
            return false;
        }
        FinalizeDoc(false);
    } catch (...) {
        // after an error the printer document is dropped, not sent half done;
        // a preview keeps the pages drawn so far for its window
        if (PreviewMaxWidth > 0) {
            printer.EndDoc();
            FPreview = printer.TakePreviewPages();
        } else {
            printer.Abort();
        }
        FPrinter = nullptr;
        C = nullptr;
        FRun.reset();
        throw;
    }
    return true;
}

QString TDBPrintDirect::ErrorText() const
{
    return prntxt::ErrorCreating;
}
