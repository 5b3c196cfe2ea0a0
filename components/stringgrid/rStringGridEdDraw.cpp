// Drawing the string grid's cells: the cell style, the background and focus,
// titles, and each edit style's and data type's look (buttons, check boxes,
// rich text, colour swatches, data images, data bars and status bars).
#include "components/stringgrid/rStringGridEd.h"

#include "components/base/rGlyphs.h"
#include "components/base/rRichEdit.h"
#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/stringgrid/rStringGridEdInplaceEdit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/SimpleTextLine.h"
#include "platform/ui/Themes.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Maps a column alignment to a DrawText horizontal flag; any value other than right or centre,
// left included, gives DT_LEFT.
unsigned AlignFlag(TAlignment A)
{
    return A == taRightJustify ? DT_RIGHT : A == taCenter ? DT_CENTER : DT_LEFT;
}

// A number text as the bars read it: thousand separators and blanks dropped.
double BarNumber(const QString& S, bool& Ok)
{
    double v = 0;
    // On failure the result is 0, whatever TryStrToFloat left in v. The bar callers ignore Ok, so
    // an unreadable value is drawn as 0.
    Ok = TryStrToFloat(CleanNumericString(RemoveThousandSeparator(S)), v);
    return Ok ? v : 0;
}

// Reads one field of an owner's bar reply. An empty or unreadable field gives Default; for
// example, ParamNumber("", 100) is 100.
double ParamNumber(const QString& S, double Default)
{
    bool ok = false;
    const double v = BarNumber(S, ok);
    return ok ? v : Default;
}

// Cell text: the quick glyph path for plain lines, the full layout otherwise.
void CellText(TCanvas* C, TRect R, const QString& Text, unsigned Flags)
{
    // When DrawSimpleTextLine reports that it did not draw the text, the canvas lays it out with
    // the same rectangle and flags.
    if (!DrawSimpleTextLine(C, R, Text, Flags))
        C->DrawText(Text, R, Flags);
}

}  // namespace

// ---- cell style ----------------------------------------------------------------------------

void TrStringGridEd::GetCellParams(int ACol, int ARow, TDataImageDef& Def, bool& Highlight, TColor& Background, TFont* AFont)
{
    // Both handlers may run, the plain one first, so the extended one sees what the first one set
    // and can override it. Only the extended handler gets the data-image definition.
    if (OnGetCellParams)
        OnGetCellParams(this, ACol, Highlight, Background, AFont, ARow);
    if (OnGetCellParamsEx)
        OnGetCellParamsEx(this, ACol, Def, Highlight, Background, AFont, ARow);
}

// The style is built in layers, and each later step wins: the column or title base, the
// changed-cell brush, the disabled font, group-row bold, the owner's handlers, and last the
// validation font colour. Def and Highlight are in/out: the owner may set a data image or change
// highlighting, and step 7 reads Highlight after the owner has had its say.
void TrStringGridEd::SetCellStyle(int ACol, int ARow, TCanvas* C, TDataImageDef& Def, bool& Highlight, bool Disabled)
{
    // Callers pass a column that exists; GetCellStyle checks this before it calls.
    TrStringGridEdColumn* col = ColumnOf(ACol);
    const bool fixedRow = ARow < FixedRows();
    // 1, 2: fonts and the brush of the column, title or fixed column.
    if (fixedRow) {
        C->Font()->Assign(*col->TitleFont());
        if (HasOptionEx(dgShowTitleBold))
            C->Font()->SetStyle(C->Font()->Style() | fsBold);
        // A title colour of clNone means the grid's FixedColor is used.
        C->Brush()->SetColor(col->TitleColor() == clNone ? FixedColor() : col->TitleColor());
    } else {
        C->Font()->Assign(*col->Font());
        TColor bk = col->Color();
        // A fixed column left at the grid's colour takes FixedColor; a fixed column given a colour
        // of its own keeps it.
        if (ACol < FixedCols() && bk == Color())
            bk = FixedColor();
        C->Brush()->SetColor(bk);
    }
    // 3: changed cells.
    if (!fixedRow && HasOptionEx(dgColorChangedCells) && IsCellChanged(ACol, ARow))
        C->Brush()->SetColor(ChangedCellsBkColor);
    // 4: a disabled grid.
    if (Disabled)
        C->Font()->SetColor(clGrayText);
    // 5: INI group rows look like titles.
    if (!fixedRow && IsIniGroupRow(ARow)) {
        C->Font()->SetStyle(C->Font()->Style() | fsBold);
        C->Brush()->SetColor(FixedColor());
    }
    // 6: the owner's say.
    TColor bk = C->Brush()->Color();
    GetCellParams(ACol, ARow, Def, Highlight, bk, C->Font());
    C->Brush()->SetColor(bk);
    // 7: invalid and out-of-limit values.
    if (!Highlight && !fixedRow && ACol >= FixedCols() && col->InvalidDataAction != sgaNone) {
        const TrStringGridEdDataState st = IsValidData(ACol, ARow);
        if (st == sdsInvalid)
            C->Font()->SetColor(col->InvalidDataColor);
        else if (st == sdsOutOfLimit)
            C->Font()->SetColor(col->OutOfLimitDataColor);
    }
}

// Puts a cell's font and brush onto any canvas just as drawing would, and drops the data-image
// definition and the highlight flag. A column index with no column leaves the canvas untouched.
void TrStringGridEd::GetCellStyle(int ACol, int ARow, TCanvas* ACanvas)
{
    if (!ColumnOf(ACol))
        return;
    TDataImageDef def;
    bool highlight = false;
    SetCellStyle(ACol, ARow, ACanvas, def, highlight, !Enabled());
}

// Flags are always set, but only word-wrapped text moves R. The text is measured with DT_CALCRECT,
// without DT_VCENTER, and when it is shorter than R the top goes down by half the spare height.
// For example, R is 40 high and the text 24: Top moves down 8.
void TrStringGridEd::SetTextFrmRect(int ACol, int ARow, TCanvas* C, TRect& R, unsigned& Flags, TAlignment Align)
{
    const bool wrap = GetCellWordWrap(ACol, ARow);
    Flags = AlignFlag(Align) | GetTextFormatSetting(wrap);
    if (!wrap)
        return;
    // The measuring is done in a copy because DT_CALCRECT rewrites the rectangle it is given.
    TRect m = R;
    C->DrawText(GetCellText(ACol, ARow), m, (Flags | DT_CALCRECT) & ~DT_VCENTER);
    if (m.Height() < R.Height())
        R.Top += (R.Height() - m.Height()) / 2;
}

// ---- drawing one cell ------------------------------------------------------------------------

void TrStringGridEd::DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol, int ARow)
{
    // The classic look's edge of a fixed cell comes when the cell is drawn (DrawCell).
    const bool edgeLater = (AState & gdFixed) && ClassicFixedEdges();
    TStringGrid::DrawCellBackground(ARect, AColor, edgeLater ? AState & ~gdFixed : AState, ACol, ARow);
    // The owner's handler runs after the base background, so it paints over it.
    if (OnDrawCellBackground)
        OnDrawCellBackground(this, ACol, ARow, ARect, AState);
}

// The order is: style, then background or highlight, the focus frame, the content, the DrawCellEx
// hook, the owner's OnDrawCell, and last the classic raised edge of fixed cells. Titles and fixed
// columns get no edit style or data type and never count as selected or in range.
void TrStringGridEd::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (!CellReadyToDraw(ACol, ARow, ARect))
        return;
    TDataImageDef def;
    const bool dataCell = ACol >= FixedCols() && ARow >= FixedRows();
    const TrStringGridEdEditStyle style = dataCell ? GetEditStyleEx(ACol, ARow) : sgbNone;
    const TrStringGridEdDataType dataType = dataCell ? GetDataType(ACol, ARow) : sgdText;
    TrStringGridEdInplaceEdit* ed = InplaceEditorEd();
    const bool focused = Focused() || (ed && ed->Focused());
    const bool selected = dataCell && IsCellSelected(ACol, ARow) && (focused || HasOptionEx(dgAlwaysShowSelection));
    const bool inRange = dataCell && CellInSelectedRange(ACol, ARow);
    // A cell is highlighted when it is the selected cell (unless dgSkipCellHighlight is set) or
    // when it lies in the range and no range colour is set. Any SelectedCellBkColor turns
    // highlighting off, so the custom colours chosen below apply instead.
    bool highlight = (selected && !HasOptionEx(dgSkipCellHighlight)) || (inRange && InRangeCellsBkColor == clNone);
    if (SelectedCellBkColor != clNone)
        highlight = false;
    TCanvas* c = Canvas();
    SetCellStyle(ACol, ARow, c, def, highlight, !Enabled());
    const TColor styleFont = c->Font()->Color(), styleBrush = c->Brush()->Color();
    // The background is chosen in this order: the highlight colour, then the range colour (falling
    // back to SelectedCellBkColor), then the selected-cell colour, and otherwise the style's
    // brush.
    TColor bk = styleBrush;
    if (highlight)
        bk = clHighlight;
    else if (inRange)
        bk = InRangeCellsBkColor != clNone ? InRangeCellsBkColor : SelectedCellBkColor;
    else if (selected && SelectedCellBkColor != clNone)
        bk = SelectedCellBkColor;
    // An ini file's group row looks like a fixed row.
    const bool groupRow = dataCell && IsIniGroupRow(ARow);
    const TGridDrawState st = groupRow ? (AState | gdFixed) : AState;
    // Button cells never get the highlight fill; DrawButtonCell paints their face over the plain
    // background. gdSelected is removed so the base grid draws no selection of its own.
    if (highlight && style != sgbButton)
        DrawCellHighlight(ARect, st, ACol, ARow);
    else
        DrawCellBackground(ARect, bk, st & ~gdSelected, ACol, ARow);
    // The highlight painting chose colours of its own; the cell is drawn on
    // in the colours its style gave it.
    c->Font()->SetColor(styleFont);
    c->Brush()->SetColor(styleBrush);
    TRect r = ARect;
    // The frame is drawn on the full rectangle before it is shrunk. With goRowSelect, every data
    // cell of the current row gets it. It appears only while the grid itself has focus, not its
    // editor. Buttons draw their own focus rectangle.
    if (Focused() && ARow == Row() && ACol >= FixedCols() && (ACol == Col() || (Options() & goRowSelect)) && style != sgbButton &&
        dataCell) {
        c->Brush()->SetColor(clWindow);
        c->FrameRect(r);
        c->DrawFocusRect(r);
        c->Brush()->SetColor(styleBrush);
    }
    // Other content stays one pixel inside the cell, clear of the focus frame; buttons use the
    // whole cell.
    if (style != sgbButton)
        InflateRect(r, -1, -1);
    DrawCellContent(ACol, ARow, ARect, r, style, dataType, def, highlight, bk);
    DrawCellEx(ACol, ARow, focused, bk, AState, ARect);
    // Only the font colour is reset, so OnDrawCell starts from the grid's font colour rather than
    // the cell's.
    c->Font()->SetColor(Font()->Color());
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
    // Both fixed grid lines must be on, and a pressed title keeps its flat look. Group rows get
    // the edge too, since st carries gdFixed for them.
    if ((st & gdFixed) && !(st & gdPressed) && ClassicFixedEdges() && (Options() & goFixedVertLine) &&
        (Options() & goFixedHorzLine)) {
        TRect e = ARect;
        DrawEdge(c, e, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT);
        DrawEdge(c, e, BDR_RAISEDINNER, BF_TOP | BF_LEFT);
    }
}

// The classic edge needs both Ctl3D and the classic drawing style.
bool TrStringGridEd::ClassicFixedEdges() const
{
    return Ctl3D() && DrawingStyle() == grids::gdsClassic;
}

// False when the cell is not drawn now: the grid is locked, the cell has no
// width or height, or its row height changed (the row is drawn again).
bool TrStringGridEd::CellReadyToDraw(int ACol, int ARow, const TRect& ARect)
{
    if (UpdateLocked() || ARect.Width() <= 0)
        return false;
    CheckColumns();
    // A selected range that reaches into the fixed rows or columns is reset before drawing.
    if (std::min(FRangeStart.X, FRangeStop.X) < FixedCols() || std::min(FRangeStart.Y, FRangeStop.Y) < FixedRows())
        ResetSelRange();
    // Heights are checked only from column 0 or from the column of the cell being edited, not from
    // every cell of the row, and row 0 is never auto-sized.
    if (FAutoRowHeight && ARow > 0 && (ACol == 0 || ARow == FEditCell.Y)) {
        const int h = CalcMaxRowHeight(ARow, true);
        if (h != RowHeights(ARow)) {
            SetRowHeights(ARow, h);
            return false;
        }
    }
    // A row of height 0 is hidden and is not drawn.
    return RowHeights(ARow) > 0;
}

// A title's text, or a data cell by its edit style (unless its column draws itself).
void TrStringGridEd::DrawCellContent(int ACol, int ARow, const TRect& ARect, const TRect& r, TrStringGridEdEditStyle style,
                                     TrStringGridEdDataType dataType, TDataImageDef& def, bool highlight, TColor bk)
{
    TCanvas* c = Canvas();
    TrStringGridEdColumn* col = ColumnOf(ACol);
    if (ARow < FixedRows()) {
        // Title text sits FInnerMargin plus one pixel in from each side and is drawn with a clear
        // brush, so the background painted already shows through.
        TRect tr = Rect(r.Left + FInnerMargin + 1, r.Top, r.Right - FInnerMargin - 1, r.Bottom);
        unsigned flags = 0;
        SetTextFrmRect(ACol, ARow, c, tr, flags, col->TitleAlignment());
        c->Brush()->SetStyle(bsClear);
        CellText(c, tr, GetCellText(ACol, ARow), flags);
        c->Brush()->SetStyle(bsSolid);
    } else if (!col->CustomDraw()) {
        // A button uses the full cell (ARect) and shows focus only when it is the current cell and
        // the grid has focus.
        if (style == sgbButton)
            DrawButtonCell(ACol, ARow, c, ARect, ACol == Col() && ARow == Row() && Focused());
        else if (style == sgbCheckbox)
            DrawCheckboxCell(ACol, ARow, c, r, highlight);
        else if (style == sgbRichText)
            DrawRichText(r, Cells(ACol, ARow), bk);
        else if (!def.SkipTextDrawing)
            DrawTextCell(ACol, ARow, c, r, style, dataType, def);
    }
}

// Empty here. DrawCell calls it after the content with the focus state and the chosen background,
// for overrides to draw more.
void TrStringGridEd::DrawCellEx(int, int, bool, TColor, TGridDrawState, const TRect&) {}

void TrStringGridEd::Paint()
{
    TStringGrid::Paint();
    // Under the editor the cell shows the grid's colour, not a highlight.
    if (EditorMode()) {
        const TRect r = CellRect(Col(), Row());
        // The rectangle is empty when the current cell is scrolled out of view.
        if (!r.IsEmpty()) {
            Canvas()->Brush()->SetStyle(bsSolid);
            Canvas()->Brush()->SetColor(Color());
            Canvas()->FillRect(r);
        }
    }
}

// ---- the kinds of cells -----------------------------------------------------------------------

void TrStringGridEd::DrawButtonCell(int ACol, int ARow, TCanvas* C, const TRect& R, bool Focused)
{
    bool canEdit = true;
    // OnCanEdit decides whether the button is enabled; a refused edit draws it greyed.
    if (OnCanEdit)
        OnCanEdit(this, ACol, canEdit, ARow);
    const bool enabled = Enabled() && canEdit;
    // The button looks pressed only while the left button that went down on this cell is still
    // held over it; dragging off the cell shows it raised again.
    const bool pressed = enabled && FButtonDown && FMouseDownCell.X == ACol && FMouseDownCell.Y == ARow &&
                         FMouseCell.X == ACol && FMouseCell.Y == ARow;
    TRect r = R;
    if (ThemeServicesEnabled()) {
        const bool hot = FMouseCell.X == ACol && FMouseCell.Y == ARow;
        DrawThemedPushButton(C, r, !enabled ? tsDisabled : pressed ? tsPressed : hot ? tsHot : tsNormal);
    } else {
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(r);
        // Without themes the face is drawn by hand, and a pressed button's caption shifts one
        // pixel down and right.
        DrawEdge(C, r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (pressed)
            r.Offset(1, 1);
    }
    C->Font()->SetColor(enabled ? clBtnText : clGrayText);
    C->Brush()->SetStyle(bsClear);
    TRect tr = r;
    C->DrawText(Cells(ACol, ARow), tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    C->Brush()->SetStyle(bsSolid);
    if (Focused) {
        TRect f = R;
        InflateRect(f, -3, -3);
        C->DrawFocusRect(f);
    }
}

TRect TrStringGridEd::CheckboxRect(int ACol, int ARow) const
{
    // The hit box is a square FCheckboxWidth + 4 wide, placed by alignment and centred vertically.
    // FCheckboxWidth is the glyph width saved by the last DrawCheckboxCell. For example, with a
    // 60x20 cell at (100,40), a 13-pixel glyph and centring: box 17, left 121, top 41. A cell that
    // is not visible gives an empty rectangle.
    const TRect cell = CellRect(ACol, ARow);
    if (cell.IsEmpty())
        return TRect();
    // GetCheckboxAlignment is not const.
    auto* self = const_cast<TrStringGridEd*>(this);
    const int box = FCheckboxWidth + 4;
    const TAlignment a = self->GetCheckboxAlignment(ACol, ARow);
    int left = cell.Left;
    if (a == taCenter)
        left = cell.Left + (cell.Width() - box) / 2;
    else if (a == taRightJustify)
        left = cell.Right - box;
    const int top = cell.Top + (cell.Height() - box) / 2;
    return Bounds(left, top, box, box);
}

void TrStringGridEd::DrawCheckboxCell(int ACol, int ARow, TCanvas* C, const TRect& R, bool Highlight)
{
    // The glyph is picked by the checked state, the scale ratio and the custom glyph set. Nothing
    // is drawn when none comes back.
    TBitmap* glyph = rGlyphs.BmpFromIndex(TrGlyphsRec::CheckIndex(CheckboxIsChecked(ACol, ARow)), FScaleRatio, FCustomGlyphs);
    if (!glyph)
        return;
    TBitmap bmp(*glyph);
    FCheckboxWidth = bmp.Width();
    const TColor font = C->Font()->Color();
    // Black pixels take the font colour, unless the cell is highlighted or the font is near white
    // by IsSameColor's tolerance of 85.
    if (!Highlight && !IsSameColor(font, clWhite, 85)) {
        const TColor to = ColorToRGB(font);
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (bmp.Pixel(x, y) == clBlack)
                    bmp.SetPixel(x, y, to);
    }
    // Placement uses a rectangle one pixel in from each side: horizontal by the column's check box
    // alignment, vertical centred.
    const TRect inner = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    const TAlignment a = GetCheckboxAlignment(ACol, ARow);
    int x = inner.Left;
    if (a == taCenter)
        x = inner.Left + (inner.Width() - bmp.Width()) / 2;
    else if (a == taRightJustify)
        x = inner.Right - bmp.Width();
    const int y = inner.Top + (inner.Height() - bmp.Height()) / 2;
    C->Draw(x, y, &bmp);
}

void TrStringGridEd::DrawRichText(const TRect& R, const QString& RtfText, TColor BackgroundColor)
{
    TCanvas* c = Canvas();
    // A background of clNone keeps the brush colour the style gave.
    const TColor bk = BackgroundColor == clNone ? c->Brush()->Color() : BackgroundColor;
    c->Brush()->SetColor(bk);
    c->FillRect(R);
    TrRichEdit* rich = RichTextControl(RtfText);
    // Without a control the cell keeps only its filled background.
    if (!rich)
        return;
    rich->SetColor(bk);
    // The rich text gets the inner margin at the sides and FRichTextTopMargin above.
    const TRect tr = Rect(R.Left + FInnerMargin, R.Top + FRichTextTopMargin, R.Right - FInnerMargin, R.Bottom);
    rich->DrawToCanvas(tr, 0, 0, c, false);
}

void TrStringGridEd::DrawTextCell(int ACol, int ARow, TCanvas* C, const TRect& R, TrStringGridEdEditStyle Style,
                                  TrStringGridEdDataType DataType, TDataImageDef& Def)
{
    TrStringGridEdColumn* col = ColumnOf(ACol);
    QString text = Cells(ACol, ARow);
    TRect tr = Rect(R.Left + FInnerMargin + 1, R.Top, R.Right - FInnerMargin - 1, R.Bottom);
    bool drawText = true;
    if (Style == sgbDropDownColor && !text.isEmpty()) {
        // The swatch is a square as wide as the cell is tall, and the text starts 2 pixels after
        // it. A text that gives clNone leaves the square unpainted, but the text still moves.
        const TRect sq = Rect(R.Left + 1, R.Top + 1, R.Left + R.Height() - 1, R.Bottom - 1);
        const TColor swatch = StringToColor(text);
        if (swatch != clNone) {
            const TColor keep = C->Brush()->Color();
            C->Brush()->SetColor(swatch);
            C->FillRect(sq);
            C->Brush()->SetColor(keep);
        }
        tr.Left = sq.Right + 2;
    }
    // The cell's text is read as an image index. The image is used only for a whole number inside
    // the list, and then it is centred and shows no text. For example, with 5 images "2" shows
    // image 2, while "7" or "x" leave UseDataImage false and the text is drawn.
    if (Style == sgbDropDownDataImage && col->DataImageList() && !text.isEmpty()) {
        bool ok = false;
        const int idx = text.toInt(&ok);
        Def.UseDataImage = ok && idx >= 0 && idx < col->DataImageList()->Count();
        Def.ImageIndex = idx;
        Def.ImageAlignment = QStringLiteral("C");
        Def.ShowText.clear();
    }
    // An image replaces the text. A data bar may replace what text is shown. A status bar replaces
    // the text only when the owner's reply was not empty.
    if (Def.UseDataImage) {
        DrawDataImage(ACol, C, tr, Def, text);
        drawText = false;
    } else if (DataType == sgdDataBar && !text.isEmpty()) {
        QString shown = text;
        // A false return means the owner's reply was empty; then no bar is drawn and the raw text
        // remains.
        if (DrawDataBarCell(ACol, ARow, C, R, text, shown))
            text = shown;
    } else if (DataType == sgdStatusBar && !text.isEmpty()) {
        if (DrawStatusBarCell(ACol, ARow, C, R, text))
            drawText = false;
    }
    if (!drawText || text.isEmpty())
        return;
    unsigned flags = 0;
    SetTextFrmRect(ACol, ARow, C, tr, flags, GetDataAlignment(ACol, ARow));
    C->Brush()->SetStyle(bsClear);
    CellText(C, tr, text, flags);
    C->Brush()->SetStyle(bsSolid);
}

void TrStringGridEd::DrawDataImage(int ACol, TCanvas* C, TRect& R, const TDataImageDef& Def, const QString& Text)
{
    TrStringGridEdColumn* col = ColumnOf(ACol);
    // Only the first letter of ImageAlignment counts: L, R or A; anything else centres.
    QString align = Def.ImageAlignment.left(1).toUpper();
    if (!Def.ShowText.isEmpty()) {
        // "+" shows the cell's text, and a leading quote is dropped with the rest shown as it
        // stands, so "'+" shows "+". Any other value is shown as it is.
        const QString shown = Def.ShowText == QLatin1String("+") ? Text
                              : Def.ShowText.startsWith(QLatin1Char('\'')) ? Def.ShowText.mid(1)
                                                                            : Def.ShowText;
        TRect tr = R;
        C->Brush()->SetStyle(bsClear);
        C->DrawText(shown, tr, AlignFlag(col->Alignment()) | GetTextFormatSetting(false));
        C->Brush()->SetStyle(bsSolid);
        // "A" puts the image opposite the text: at the right for left-aligned text, at the left
        // otherwise.
        if (align == QLatin1String("A"))
            align = col->Alignment() == taLeftJustify ? QStringLiteral("R") : QStringLiteral("L");
    }
    TCustomImageList* il = col->DataImageList();
    // An index outside the list leaves only the text drawn above.
    if (!il || Def.ImageIndex < 0 || Def.ImageIndex >= il->Count())
        return;
    TBitmap img;
    img.SetSize(il->Width(), il->Height());
    img.Canvas()->Brush()->SetColor(C->Brush()->Color());
    // The image is drawn on a bitmap filled with the cell's brush colour, the same colour made
    // transparent below.
    img.Canvas()->FillRect(Rect(0, 0, il->Width(), il->Height()));
    il->Draw(img.Canvas(), 0, 0, Def.ImageIndex);
    // Shrunk to the cell in both directions keeping its shape, never enlarged.
    SmoothResizeBitmap(&img, std::max(1, R.Width()), std::max(1, R.Height()), false);
    // The cell shows through what the image leaves empty, unless the list's
    // Tag asks for its pictures on the brush colour.
    img.SetTransparentMode(tmFixed);
    img.SetTransparentColor(C->Brush()->Color());
    img.SetTransparent(il->Tag == 0);
    const int w = img.Width(), h = img.Height();
    // The image is centred unless L or R asks for an edge.
    int x = R.Left + (R.Width() - w) / 2;
    if (align == QLatin1String("L"))
        x = R.Left;
    else if (align == QLatin1String("R"))
        x = R.Right - w;
    const int y = R.Top + (R.Height() - h) / 2;
    C->Draw(x, y, &img);
}

bool TrStringGridEd::DrawDataBarCell(int ACol, int ARow, TCanvas* C, const TRect& R, const QString& Text, QString& DrawnText)
{
    const TrDataBar& d = ColumnOf(ACol)->DataBar;
    double mn = d.MinValue, mx = d.MaxValue;
    int kind = int(d.Text);
    TColor from = d.ColorFrom, to = d.ColorTo;
    // The column's settings are offered comma-separated through geGetDataBarParam. A different
    // reply is read as semicolon-separated min, max, text kind and the two colours. Missing or
    // unreadable numbers give 0, 100 and 0, and the kind is clamped, so "10;50;9" gives the range
    // 10 to 50 and kind 2.
    const QString offered =
        Format(QStringLiteral("%g,%g,%d,%s,%s"), {mn, mx, kind, ColorToString(from, false), ColorToString(to, false)});
    QVariant v = offered;
    DoGeneralEventParam(geGetDataBarParam, ACol, v, nullptr, ARow);
    const QString reply = v.toString();
    // An empty reply means no bar.
    if (reply.isEmpty())
        return false;
    // An unchanged reply keeps the column's own values, colours included.
    if (reply != offered) {
        const QStringList p = reply.split(QLatin1Char(';'));
        mn = ParamNumber(p.value(0), 0);
        mx = ParamNumber(p.value(1), 100);
        kind = std::clamp(int(ParamNumber(p.value(2), 0)), 0, 2);
        from = StringToColor(p.value(3));
        to = StringToColor(p.value(4));
    }
    bool ok = false;
    // An unreadable value is drawn as a bar at 0.
    const double value = BarNumber(Text, ok);
    const TColor keep = C->Brush()->Color();
    // The text follows the bar: a value past either end shows 0 % or 100 %.
    const double fraction = DrawDataBar(C, R, from, value, mn, mx, to);
    C->Brush()->SetColor(keep);
    // dbtPercent shows the fraction as a whole percent, so 0.25 gives "25%". dbtNothing leaves no
    // text. Any other kind keeps the cell's text.
    if (kind == dbtPercent)
        DrawnText = FormatFloat(QStringLiteral("0"), fraction * 100) + QLatin1Char('%');
    else if (kind == dbtNothing)
        DrawnText.clear();
    return true;
}

bool TrStringGridEd::DrawStatusBarCell(int ACol, int ARow, TCanvas* C, const TRect& R, const QString& Text)
{
    const TrStatusBar& s = ColumnOf(ACol)->StatusBar;
    int steps = s.Steps, icon = int(s.IconType);
    TColor all = s.ColorAll, done = s.ColorDone;
    // This works as DrawDataBarCell does. The reply's fields are steps (default 5), icon (default
    // 0, clamped to 0..5), and the colours for all steps and for done steps.
    const QString offered =
        QStringLiteral("%1,%2,%3,%4").arg(steps).arg(icon).arg(ColorToString(all, false), ColorToString(done, false));
    QVariant v = offered;
    DoGeneralEventParam(geGetStatusBarParam, ACol, v, nullptr, ARow);
    const QString reply = v.toString();
    if (reply.isEmpty())
        return false;
    if (reply != offered) {
        const QStringList p = reply.split(QLatin1Char(';'));
        steps = int(ParamNumber(p.value(0), 5));
        icon = std::clamp(int(ParamNumber(p.value(1), 0)), 0, 5);
        all = StringToColor(p.value(2));
        done = StringToColor(p.value(3));
    }
    bool ok = false;
    // An unreadable text gives position 0; 2.5 gives 2 and 3.5 gives 4.
    const int pos = int(std::nearbyint(BarNumber(Text, ok)));  // halves to even
    const TColor keep = C->Brush()->Color();
    DrawStatusBar(C, R, pos, steps, icon, all, done);
    C->Brush()->SetColor(keep);
    return true;
}
