/*
 * Draws combo-box lists in columns and runs a delayed update while the user types. TDisplayedItems
 * keeps a second text per item, splits each displayed text into columns at a separator, measures
 * the widest cell of each column and draws the rows. A cached width table stays valid until a
 * setter clears FColumnsCalculated. TrComboBoxEx switches its list to owner drawing once a handler
 * or display texts exist, sizes and places the drop-down from those widths, and uses a timer,
 * LastKeyDown and JustClosed to decide when UpdateHandler gives typed text to OnUpdateTimer and
 * OnUpdateLoadItems.
 */
#include "components/base/rComboBoxEx.h"

#include "platform/ui/ComboListDraw.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rpictool.h"
#include "platform/ui/Forms.h"

#include <cmath>

namespace {

// The platform's vertical scroll bar width.
constexpr int VScrollWidth = 17;

}  // namespace

// ---- TDisplayedItems -----------------------------------------------------------------------

void TDisplayedItems::SetListItems(const QStringList& V)
{
    // New display texts make the cached widths stale, and the combo is asked to start drawing its
    // own list, since a non-empty list now makes UseOwnDraw true.
    FListItems = V;
    FColumnsCalculated = false;
    FCombo->ListDefined();
}

void TDisplayedItems::SetAddItemAsFirstColumn(bool V)
{
    FAddItemAsFirstColumn = V;
    FColumnsCalculated = false;
}

void TDisplayedItems::SetColumnSeparator(const QString& V)
{
    FColumnSeparator = V;
    FColumnsCalculated = false;
}

// Items past the end of FListItems show only their own text. For example, own "A", list text
// "Alpha" and separator tab give "A\tAlpha" with AddItemAsFirstColumn on, and "Alpha" alone with
// it off.
QString TDisplayedItems::GetItemDisplayedText(int Index) const
{
    if (Index < 0 || Index >= FCombo->Count())
        return QString();
    const QString own = FCombo->Items()[Index];
    if (Index < FListItems.size())
        return FAddItemAsFirstColumn ? own + FColumnSeparator + FListItems[Index] : FListItems[Index];
    return own;
}

QStringList TDisplayedItems::Columns(const QString& Text) const
{
    // The separator is mapped here too, so splitting works even before CalcColumnsWidth has stored
    // the tab. The case-insensitive split matters only when the separator contains letters.
    const QString sep = FColumnSeparator.isEmpty() || FColumnSeparator == QLatin1String("#9") ? QStringLiteral("\t")
                                                                                              : FColumnSeparator;
    return Text.split(sep, Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

// Each column's width is its widest cell plus ItemSpace, measured over every item with the
// canvas's current font. The vector grows when a row has more columns than any row before it.
void TDisplayedItems::CalcColumnsWidth(TCanvas* Canvas)
{
    // 1. An empty separator or the text "#9" becomes the tab character.
    if (FColumnSeparator.isEmpty() || FColumnSeparator == QLatin1String("#9"))
        FColumnSeparator = QStringLiteral("\t");
    FColumnWidths.clear();
    for (int i = 0; i < FCombo->Count(); ++i) {
        const QStringList cols = Columns(GetItemDisplayedText(i));
        for (int j = 0; j < cols.size(); ++j) {
            if (j >= int(FColumnWidths.size()))
                FColumnWidths.push_back(0);
            FColumnWidths[size_t(j)] = std::max(FColumnWidths[size_t(j)], Canvas->TextWidth(cols[j]) + ItemSpace);
        }
    }
    FColumnsCalculated = true;
}

// The total adds 4 per column and the scroll bar width when the list needs scrolling. For example,
// widths 40 and 60 with 10 items and a drop-down count of 8 give 44 + 64 + 17 = 125, or the box's
// width if that is larger.
int TDisplayedItems::GetMaxItemWidth(int DropDownCount)
{
    if (!FColumnsCalculated) {
        // The measuring canvas takes the box's font first, so the widths match the text the list
        // will draw.
        FCombo->Canvas()->Font()->Assign(*FCombo->Font());
        CalcColumnsWidth(FCombo->Canvas());
    }
    int total = 0;
    for (int w : FColumnWidths)
        total += w + 4;
    if (FCombo->Count() > DropDownCount)
        total += VScrollWidth;
    return std::max(total, FCombo->Width());
}

void TDisplayedItems::DrawListItem(TCanvas* Canvas, int Index, TOwnerDrawState State, const TRect& Rect,
                                   const TGetListItemProps& GetListItemProps)
{
    // 1.
    if (!FColumnsCalculated)
        CalcColumnsWidth(Canvas);
    bool top = false, bottom = false;
    QString text = GetItemDisplayedText(Index);
    TBitmap bmp;
    Canvas->Pen()->SetColor(0x808080);
    // 2.
    TRect r = Rect;
    // The handler may change the text rectangle, the text and the bitmap, and may ask for lines
    // above or below the row. The unchanged Rect is still used for the fill and the lines.
    if (GetListItemProps)
        GetListItemProps(FCombo, Canvas, Index, State, r, text, &bmp, top, bottom);
    // 3.
    if (!text.isEmpty() || !GetListItemProps) {
        Canvas->FillRect(Rect);
        // Text starts after a 2-pixel margin, the bitmap and 2 more pixels. For example, a
        // 16-pixel bitmap puts the text at r.Left + 20.
        int x = r.Left + 2 + bmp.Width() + 2;
        const QStringList cols = Columns(text);
        const TBrushStyle brush = Canvas->Brush()->Style();
        Canvas->Brush()->SetStyle(bsClear);
        for (int j = 0; j < cols.size(); ++j) {
            Canvas->TextOut(x, r.Top, cols[j]);
            // A measured column advances by its stored width, which already includes ItemSpace,
            // and the next line adds ItemSpace again. A column beyond the table advances by its
            // own text width.
            x += j < int(FColumnWidths.size()) ? FColumnWidths[size_t(j)] : Canvas->TextWidth(cols[j]);
            if (DrawColumnLine && j < cols.size() - 1) {
                Canvas->MoveTo(x, r.Top);
                Canvas->LineTo(x, r.Bottom);
            }
            x += ItemSpace;
        }
        Canvas->Brush()->SetStyle(brush);
    }
    // 4.
    if (bmp.Width() > 0)
        DrawBmpCenter(Canvas, ::Rect(2, r.Top, 2 + bmp.Width(), r.Bottom), &bmp);
    // 5.
    if (top) {
        // Both lines use the grey pen set before the handler ran, unless the handler changed it.
        // The bottom line sits two pixels above the rectangle's bottom edge.
        Canvas->MoveTo(Rect.Left, Rect.Top);
        Canvas->LineTo(Rect.Right, Rect.Top);
    }
    if (bottom) {
        Canvas->MoveTo(Rect.Left, Rect.Bottom - 2);
        Canvas->LineTo(Rect.Right, Rect.Bottom - 2);
    }
}

// ---- TrComboBoxEx ------------------------------------------------------------------------------

TrComboBoxEx::TrComboBoxEx(TComponent* AOwner) : TComboBox(AOwner)
{
    // The timer starts disabled; only ResetTimer enables it.
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TrComboBoxEx::Loaded()
{
    TComboBox::Loaded();
    // Display texts or a handler set while the form loaded take effect here.
    if (UseOwnDraw())
        ListDefined();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

bool TrComboBoxEx::UseOwnDraw() const
{
    return bool(OnGetListItemProps) || !FDisplayedItems.ListItems().isEmpty();
}

void TrComboBoxEx::ListDefined()
{
    // The list draws its own items from here on, in whatever style the box
    // has: an editable box keeps its edit field, a pick list stays one.
    if (FRecreated || !UseOwnDraw())
        return;
    // The switch to owner drawing is made at most once per box.
    FRecreated = true;
    SetComboListOwnerDrawn(this, true);
}

QString TrComboBoxEx::SelectedText() const
{
    // In a pick list or an owner-drawn box, the result is the item at ItemIndex, or an empty text
    // when nothing is chosen. Otherwise it is the edit field's text.
    if (Style() == csDropDownList || IsOwnerDrawn())
        return ItemIndex() >= 0 && ItemIndex() < Count() ? Items()[ItemIndex()] : QString();
    return Text();
}

void TrComboBoxEx::SetItemHeightEx(int V)
{
    if (V == FItemHeightEx)
        return;
    FItemHeightEx = V;
    // FItemHeightEx is stored unscaled. For example, 20 at a ratio of 1.25 sets an item height of
    // 25.
    SetItemHeight(int(V * FScaleRatio));
}

void TrComboBoxEx::ChangeScale(int M, int D)
{
    TComboBox::ChangeScale(M, D);
    // The ratio accumulates over every ChangeScale call, and the item height is rescaled from the
    // unscaled value each time.
    FScaleRatio = FScaleRatio * M / D;
    SetItemHeight(int(FItemHeightEx * FScaleRatio));
}

void TrComboBoxEx::DropDown()
{
    if (DropDownAutoWidth)
        SetDropDownWidth(std::max(Width(), std::min(DropDownMaxWidth, FDisplayedItems.GetMaxItemWidth(DropDownCount()))));
    TComboBox::DropDown();
}

void TrComboBoxEx::PlaceDropDownList(TRect& Bounds)
{
    // Only a list that would run past the desktop's right edge moves: its right edge is lined up
    // with the box's right edge in screen coordinates.
    if (Bounds.Right <= Screen->DesktopRect().Right)
        return;
    const int right = ClientToScreen({Width(), 0}).X;
    Bounds = TRect(right - Bounds.Width(), Bounds.Top, right, Bounds.Bottom);
}

void TrComboBoxEx::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    // The edit part, and every part when there is nothing of its own to draw, is drawn by the base
    // class.
    if (!UseOwnDraw() || (State & odComboBoxEdit)) {
        TComboBox::DrawItem(Index, Rect, State);
        return;
    }
    FDisplayedItems.DrawListItem(Canvas(), Index, State, Rect, OnGetListItemProps);
}

void TrComboBoxEx::Change()
{
    TComboBox::Change();
    // Enter does not start the countdown. A change that closely follows a close-up is a pick from
    // the list and runs the update at once.
    if (LastKeyDown != VK_RETURN)
        ResetTimer(true, JustClosed);
    JustClosed = false;
}

void TrComboBoxEx::CloseUp()
{
    TComboBox::CloseUp();
    JustClosed = true;
    // A pick's change follows its close-up before the window system hands
    // over anything else; a change that comes later without a key (a paste
    // by the middle button or the field's menu, a dropped text) after a list
    // left without a pick is no pick.
    PostCall([this] { JustClosed = false; });
}

void TrComboBoxEx::KeyDown(Word& Key, TShiftState Shift)
{
    TComboBox::KeyDown(Key, Shift);
    // The key is recorded after the base class has handled it, so Change, which runs during that
    // handling, still sees the previous key.
    LastKeyDown = Key;
    JustClosed = false;
}

void TrComboBoxEx::ResetTimer(bool SetActive, bool CallEventNow)
{
    // Each call restarts the countdown from the full delay.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(UpdateTimerDelay);
    FTimer->OnTimer = [this](TComponent*) { UpdateHandler(); };
    // a delay of 0 never fires by itself: only a pick from the list updates then
    if (SetActive && UpdateTimerDelay > 0)
        FTimer->SetEnabled(true);
    if (CallEventNow)
        UpdateHandler();
}

void TrComboBoxEx::UpdateHandler()
{
    FTimer->SetEnabled(false);
    if (OnUpdateTimer)
        OnUpdateTimer(this);
    if (OnUpdateLoadItems) {
        const QString text = Text();
        const int caret = SelStart();
        // Only the text before the caret is handed over, and the whole text when the caret is at
        // 0. For example, "Hello" with the caret at 3 gives "Hel".
        const QString cur = caret > 0 ? text.left(caret) : text;
        QString newText;
        // the handler's item changes reach the list once
        BeginComboUpdate(this);
        try {
            OnUpdateLoadItems(this, cur, newText);
        } catch (...) {
            EndComboUpdate(this);
            throw;
        }
        EndComboUpdate(this);
        // the text is the handler's: the item it left chosen, or the new text it gives
        if (!newText.isEmpty())
            SetText(newText);
        // The part past the typed prefix is selected. For example, typed "Hel" and the text
        // "Hello" give start 3 and length 2, so the next keystroke replaces the completion.
        SetSelStart(int(cur.size()));
        SetSelLength(int(Text().size() - cur.size()));
        FTimer->SetEnabled(false);
    }
    // Clearing the key lets the next change after an update start the timer, even if the last key
    // was Enter.
    LastKeyDown = 0;
}

void TrComboBoxEx::AddTextToItems(const QString& Text)
{
    // An empty argument means the box's own text. Texts shorter than two characters after
    // trimming, and texts already present in any letter case, are not added.
    const QString t = (Text.isEmpty() ? this->Text() : Text).trimmed();
    if (t.size() < 2)
        return;
    for (const QString& item : Items())
        if (item.compare(t, Qt::CaseInsensitive) == 0)
            return;
    AddItem(t);
}

void TrComboBoxEx::RemoveTextFromItems(const QString& Text)
{
    const QString t = (Text.isEmpty() ? this->Text() : Text).trimmed();
    const QStringList items = Items();
    // Only the first item that matches, ignoring case, is removed.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(t, Qt::CaseInsensitive) == 0) {
            RemoveItem(i);
            return;
        }
}
