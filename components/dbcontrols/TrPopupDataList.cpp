/*
 * Draws a lookup drop-down list row by row from the list dataset. Each visible record is read in
 * place through SetActiveRecordOverride, and the override is reset to -1 afterwards, so the
 * dataset's own cursor does not move. Paint picks each row's colours and hands every cell to
 * DrawListCell. DrawListCell renders the cell on a bitmap of its own, lets GetListItemProps adjust
 * text, width, picture and separators, and copies the bitmap onto the list. GetMaxItemWidth
 * measures every record of every list field into FColWidth, and Paint uses those widths for each
 * column but the last. InstallGridDataList hooks the grid's list layer up to create and configure
 * this class.
 */
#include "components/dbcontrols/TrPopupDataList.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/dbcontrols/DataItemDefs.h"
#include "platform/ui/Graphics.h"

#include <algorithm>

namespace {

// Room kept for the vertical scroll bar when GetMaxItemWidth adds up the columns.
constexpr int VScrollWidth = 17;

}  // namespace

void InstallGridDataList()
{
    TGridDataListLayer& l = GridDataListLayer();
    l.Make = [] { return new TrPopupDataList(nullptr); };
    // The grid's settings are copied only into lists of this class; any other list is left as it
    // is.
    l.Prepare = [](TPopupDataList* List, const TGridDataListSettings& S) {
        auto* r = dynamic_cast<TrPopupDataList*>(List);
        if (!r)
            return;
        r->ItemHeight = S.ItemHeight;
        r->ItemIncreaseHeight = S.IncreaseHeight;
        r->ItemIncreaseWidth = S.IncreaseWidth;
        r->GetListItemProps = S.ItemProps;
        r->PropsSender = S.Sender;
    };
    // A list of another class reports a width of 0.
    l.MaxItemWidth = [](TPopupDataList* List) {
        auto* r = dynamic_cast<TrPopupDataList*>(List);
        return r ? r->GetMaxItemWidth() : 0;
    };
}

bool LookupVarEquals(const QVariant& A, const QVariant& B) { return VarEquals(A, B); }

TrPopupDataList::TrPopupDataList(TComponent* AOwner) : TPopupDataList(AOwner) {}

void TrPopupDataList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The client rectangle is half-open, so a release exactly on the right or bottom edge counts
    // as outside.
    const TRect c = ClientRect();
    const bool inside = X >= c.Left && X < c.Right && Y >= c.Top && Y < c.Bottom;
    // Only a left release outside the list with a handler set goes to OnReleaseOutside and skips
    // the base handling. Every other release, including one outside when no handler is set, goes
    // to the base class.
    if (Button == mbLeft && !inside && OnReleaseOutside) {
        OnReleaseOutside(this);
        return;
    }
    TPopupDataList::MouseUp(Button, Shift, X, Y);
}

std::vector<TField*> TrPopupDataList::ListFields() const
{
    std::vector<TField*> r;
    // The cast lets this const method reach the link's dataset.
    TDataSet* d = const_cast<TListLink&>(FListLink).DataSet();
    if (!d)
        return r;
    // ListField holds names separated by ';'; empty parts are skipped and names are trimmed. A
    // name FindField does not find stays as a nullptr entry, so indices keep matching the columns.
    // For example, "Name;;City" gives two entries.
    for (const QString& n : ListField.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        r.push_back(d->FindField(n.trimmed()));
    return r;
}

int TrPopupDataList::GetTextHeight() const
{
    // ItemHeight wins. Otherwise the base height has the base's RowHeightIncrease taken off and
    // ItemIncreaseHeight put on instead: a base of 20, an increase of 4 and ItemIncreaseHeight 2
    // give 18.
    if (ItemHeight > 0)
        return ItemHeight;
    return TPopupDataList::GetTextHeight() - RowHeightIncrease + ItemIncreaseHeight;
}

void TrPopupDataList::ProcessSearchKey(QChar& Key)
{
    // The owner's handler runs first and may change Key; setting it to a null character swallows
    // the key so the base search never sees it.
    if (OnProcessSearchKey)
        OnProcessSearchKey(this, Key);
    if (!Key.isNull())
        TPopupDataList::ProcessSearchKey(Key);
}

int TrPopupDataList::GetMaxItemWidth()
{
    TDataSet* d = FListLink.DataSet();
    // With no dataset, or an inactive one, the result is 0 and FColWidth is left as it was.
    if (!d || !d->Active())
        return 0;
    const std::vector<TField*> fields = ListFields();
    // One width per list field, unresolved fields included; those stay 0.
    FColWidth.assign(fields.size(), 0);
    // An off-screen canvas with the list's font measures the texts.
    TCanvas c;
    c.Font()->Assign(*Font());
    int sum = 0;
    try {
        // Rows are read in place: the list dataset's cursor stays where it is.
        for (int row = 0; row < d->RecordCount(); ++row) {
            d->SetActiveRecordOverride(row);
            // Each column keeps its widest display text plus ItemIncreaseWidth and 8 pixels of
            // padding.
            for (size_t j = 0; j < fields.size(); ++j)
                if (fields[j])
                    FColWidth[j] = std::max(FColWidth[j], c.TextWidth(fields[j]->DisplayText()) + ItemIncreaseWidth + 8);
        }
        d->SetActiveRecordOverride(-1);
        // The total adds 4 pixels per column and the scroll bar: columns of 50 and 80 give 54 + 84
        // + 17 = 155.
        for (int w : FColWidth)
            sum += w + 4;
        sum += VScrollWidth;
    } catch (...) {
        // On an exception while reading rows the override is cleared, and the result stays 0
        // because the total is built only after every row is read.
        d->SetActiveRecordOverride(-1);
    }
    return sum;
}

TFieldAlignment TrPopupDataList::ReadingAlignment(TFieldAlignment A) const
{
    // Right to left the text starts at the other side of its cell.
    if (!UseRightToLeftReading())
        return A;
    // Only left and right swap; centred text stays centred.
    return A == TFieldAlignment::LeftJustify ? TFieldAlignment::RightJustify
           : A == TFieldAlignment::RightJustify ? TFieldAlignment::LeftJustify
                                                : A;
}

void TrPopupDataList::Paint()
{
    TCanvas* c = Canvas();
    TDataSet* d = FListLink.DataSet();
    const int h = GetTextHeight();
    TListCellLook look;
    look.Height = h;
    // A lookup combo box indents its texts more than the grid's editor.
    look.Margin = dynamic_cast<TDBLookupComboBox*>(PropsSender) ? 4 : 2;
    c->Font()->Assign(*Font());
    // The width of one digit, used for a column with no measured width: DisplayWidth digits plus 8
    // pixels.
    const int z = c->TextWidth(QStringLiteral("0"));
    look.TextHeight = c->TextHeight(QStringLiteral("Wg"));
    const std::vector<TField*> fields = ListFields();
    look.Key = d ? d->FindField(KeyField) : nullptr;
    // The number of rows that have a record is at most FRowCount and no more than the records left
    // from FTop. For example, 10 records, FTop 7 and FRowCount 5 give 3. It is 0 without an active
    // dataset.
    const int inView = d && d->Active() ? std::max(0, std::min(FRowCount, d->RecordCount() - FTop)) : 0;
    for (int i = 0; i < FRowCount; ++i) {
        // Colours of the row.
        look.Font = Enabled() ? GetStyleFontColor_ListBox(Font()->Color(), false) : GetStyleSystemColor(clGrayText);
        look.Brush = GetStyleBkColor_ListBox(Color());
        const int top = i * h;
        // Reset on each row so a selection never carries into an empty row below it.
        look.Selected = false;
        if (i < inView) {
            d->SetActiveRecordOverride(FTop + i);
            // A row is selected when its key field's value equals FKeyValue; an invalid FKeyValue
            // or a missing key field selects nothing.
            look.Selected = FKeyValue.isValid() && look.Key && LookupVarEquals(FKeyValue, look.Key->AsVariant());
            if (look.Selected) {
                look.Font = GetStyleSystemColor(clHighlightText);
                look.Brush = GetStyleSystemColor(clHighlight);
            }
            int x = 0;
            // Cells stop once x reaches the client width, so columns beyond it are not drawn.
            for (size_t j = 0; j < fields.size() && x < ClientWidth(); ++j) {
                TField* f = fields[j];
                // The last field takes all the remaining width. The others use the width measured
                // by GetMaxItemWidth, else DisplayWidth digits, with 10 digits for an unresolved
                // field.
                const int w = j + 1 == fields.size() ? ClientWidth() - x
                              : j < FColWidth.size() && FColWidth[j] > 0 ? FColWidth[j]
                                                                          : (f ? f->DisplayWidth() : 10) * z + 8;
                // x advances by the width DrawListCell reports, which the item properties handler
                // may have changed.
                x += DrawListCell(look, i, int(j), f, x, w, j + 1 == fields.size());
            }
        } else {
            // Rows without a record are only filled with the background colour.
            c->Brush()->SetColor(look.Brush);
            c->FillRect(Rect(0, top, ClientWidth(), top + h));
        }
        // A selected row also gets the focus rectangle across the whole width.
        if (look.Selected)
            BiDi_DrawFocusRect(c, Rect(0, top, ClientWidth(), top + h));
    }
    // Clears the override left by the last drawn row.
    if (d)
        d->SetActiveRecordOverride(-1);
    // The rest below the last row.
    c->Brush()->SetColor(GetStyleBkColor_ListBox(Color()));
    if (FRowCount * h < ClientHeight())
        c->FillRect(Rect(0, FRowCount * h, ClientWidth(), ClientHeight()));
}

// One cell drawn on a bitmap of its own, then onto the list; gives the
// width it took (the item properties event may change it).
int TrPopupDataList::DrawListCell(const TListCellLook& look, int i, int j, TField* f, int x, int w, bool last)
{
    const int h = look.Height;
    const int m = look.Margin, t = look.TextHeight;
    // The bitmap is at least 1 pixel wide, so a width of 0 or less still makes a 1-pixel cell.
    TBitmap cell(std::max(1, w), h);
    TCanvas* cc = cell.Canvas();
    cc->Font()->Assign(*Font());
    cc->Font()->SetColor(look.Font);
    cc->Brush()->SetColor(look.Brush);
    cc->FillRect(Rect(0, 0, std::max(1, w), h));
    cc->Pen()->SetColor(clGray);
    // An unresolved field starts with no text.
    QString text = f ? f->DisplayText() : QString();
    TBitmap pic;
    bool sepTop = false, sepBottom = false;
    if (GetListItemProps) {
        // The handler gets PropsSender when set, else the list. It may draw on the cell's canvas
        // and change the text, the width, the picture and the separator flags.
        GetListItemProps(PropsSender ? PropsSender : this, cc, i, j, look.Selected, look.Key, f, w, h, text, &pic, sepTop, sepBottom);
        if (w != cell.Width()) {
            // the handler's drawing stays; only a widened part gets the row's colour
            const int drawn = cell.Width();
            cell.SetSize(std::max(1, w), h);
            cc = cell.Canvas();
            cc->Brush()->SetColor(look.Brush);
            if (w > drawn)
                cc->FillRect(Rect(drawn, 0, w, h));
        }
    }
    // Text is drawn when there is some, or always when no handler is set; a handler that empties
    // the text leaves only its own drawing.
    if (!text.isEmpty() || !GetListItemProps) {
        const int tw = cc->TextWidth(text);
        const TFieldAlignment a = ReadingAlignment(f ? f->Alignment() : TFieldAlignment::LeftJustify);
        // Right-aligned text ends 4 pixels from the right edge, centred text splits the spare
        // room, and left-aligned text starts at the margin. Text never starts left of the margin,
        // nor within a picture's width plus 4. For example, w 100, text 30 and right alignment
        // give 66.
        int tx = a == TFieldAlignment::RightJustify ? w - tw - 4 : a == TFieldAlignment::Center ? (w - tw) / 2 : m;
        tx = std::max(tx, m);
        if (pic.Width() > 0)
            tx = std::max(tx, pic.Width() + 4);
        // A clear brush keeps the text from painting a box over the filled cell or the handler's
        // drawing; the solid brush is restored afterwards.
        cc->Brush()->SetStyle(bsClear);
        cc->Font()->SetColor(look.Font);
        // Text is centred vertically with the row's "Wg" height rather than this text's own
        // height.
        cc->TextRect(Rect(0, 0, w, h), tx, (h - t) / 2, text);
        cc->Brush()->SetStyle(bsSolid);
    }
    if (pic.Width() > 0)
        cc->Draw(2, (h - pic.Height()) / 2, &pic);
    // The right separator goes on every cell except the last one of the row.
    DrawCellSeparators(cc, w, h, sepTop, sepBottom, !last);
    // The finished cell is copied to the list at x and at the top of row i.
    Canvas()->Draw(x, i * h, &cell);
    return w;
}

void TrPopupDataList::DrawCellSeparators(TCanvas* cc, int w, int h, bool sepTop, bool sepBottom, bool sepRight)
{
    // All lines lie inside the cell: the top along row 0, the bottom along h - 1, the right one
    // along column w - 1.
    cc->Pen()->SetColor(clGray);
    if (sepTop) {
        cc->MoveTo(0, 0);
        cc->LineTo(w, 0);
    }
    if (sepBottom) {
        cc->MoveTo(0, h - 1);
        cc->LineTo(w, h - 1);
    }
    if (sepRight) {
        cc->MoveTo(w - 1, 0);
        cc->LineTo(w - 1, h);
    }
}
