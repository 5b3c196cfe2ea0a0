/*
 * Edits one string-grid cell in place and offers, by the cell's edit style, a type-ahead pick list
 * (plain, colour swatch, check list or data image), a popup month calendar, an ellipsis button, or
 * a rich-text or custom editor laid over the cell. UpdateContents reads the cell's style, number
 * format and data type from the grid, and SetEditStyleEx picks which popup is the active list.
 * DropDown fills and sizes that popup, and CloseUpEx writes the chosen value to the cell and
 * finishes the edit. The rich and custom editors remember the cell they opened on in
 * FCustomEditCoord and write back there when hidden.
 */
#include "components/stringgrid/rStringGridEdInplaceEdit.h"

#include "platform/ui/GridButtonState.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rGlyphs.h"
#include "components/base/rPopupMonthCalendar.h"
#include "components/base/rRichEdit.h"
#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "components/stringgrid/rStringGridEd.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Themes.h"
#include "resources/StringGridTexts.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace {

// Pause in milliseconds after which type-ahead text starts afresh: keys 600 ms apart build one
// search string, a key after a 2500 ms pause starts a new one.
constexpr int SearchResetMs = 2000;
// Cap on the accumulated search text; keys past 32 characters are not appended but still run the
// search.
constexpr int SearchMaxLength = 32;

// Milliseconds since the first call: the function-local static timer is started once, on first
// use. It is the default source for TPopupListbox::TickCount.
int64_t MonotonicMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

// Last day of D's month, found as the first day of the next month minus one day; month 12 rolls
// over to month 1 of the next year.
TDateTime EndOfMonth(TDateTime D)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(D, y, m, d);
    return m == 12 ? EncodeDate(y + 1, 1, 1) - 1 : EncodeDate(y, m + 1, 1) - 1;
}

// First day of D's month; the day and time of day of D are dropped.
TDateTime StartOfMonth(TDateTime D)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(D, y, m, d);
    return EncodeDate(y, m, 1);
}

}  // namespace

// ---- TPopupListbox -------------------------------------------------------------------------------

std::function<int64_t()> TPopupListbox::TickCount = MonotonicMs;

// Starts hidden; SizePickList replaces the item height of 11 for owner-drawn lists.
TPopupListbox::TPopupListbox(TComponent* AOwner, TrStringGridEdInplaceEdit* Editor) : TPopupPickList(AOwner), FEditor(Editor)
{
    SetVisible(false);
    SetItemHeight(11);
}

// Incremental search: characters typed within SearchResetMs of each other accumulate, and the
// first item starting with the text, ignoring case, is selected. For keys 'r' then 'e' the text is
// "re". When no item matches, the selection is left as it was.
void TPopupListbox::SearchKey(QChar Key)
{
    const int64_t now = TickCount();
    if (now - FSearchTickCount > SearchResetMs)
        FSearchText.clear();
    FSearchTickCount = now;
    if (FSearchText.size() < SearchMaxLength)
        FSearchText += Key;
    for (int i = 0; i < Count(); ++i)
        if (Strings(i).startsWith(FSearchText, Qt::CaseInsensitive)) {
            SetItemIndex(i);
            break;
        }
}

// Backspace and Escape only clear the search text. Space in a check list toggles the current item
// through CloseUpEx(true, false), which keeps the list open. Characters 32 to 255 feed the search.
// Each of these is consumed; any other key is left as it is.
void TPopupListbox::KeyPress(QChar& Key)
{
    if (Key == QLatin1Char('\b') || Key == QChar(27)) {
        FSearchText.clear();
        Key = QChar();
        return;
    }
    if (IsCheckList && Key == QLatin1Char(' ')) {
        FEditor->CloseUpEx(true, false);
        Key = QChar();
        return;
    }
    if (Key.unicode() >= 32 && Key.unicode() <= 255) {
        SearchKey(Key);
        Key = QChar();
    }
}

// F4 closes the list without taking its item; every other key goes to the base list for
// navigation.
void TPopupListbox::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_F4) {
        FEditor->CloseUpEx(false, true);
        Key = 0;
        return;
    }
    TPopupPickList::KeyDown(Key, Shift);
}

// Plain lists use the base drawing. Owner-drawn items get a square at the left, one pixel inside
// an item of side equal to its height, and the text to its right. For a row 16 high the square
// runs from Left+1 to Left+15 and the text starts at Left+17.
void TPopupListbox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    if (!IsColor && !IsCheckList && !IsDataImage) {
        TPopupPickList::DrawItem(Index, R, State);
        return;
    }
    TCanvas* c = Canvas();
    const bool selected = State & odSelected;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : GetStyleBkColor_ListBox(clWindow));
    c->FillRect(R);
    const int side = R.Height();
    const TRect sq = Rect(R.Left + 1, R.Top + 1, R.Left + side - 1, R.Bottom - 1);
    QString text = Strings(Index);
    if (IsColor) {
        // Objects holds the colour-table index stored by FillPickList. A colour of clNone leaves
        // the square unfilled but still framed in black.
        const TColor color = GetColorValue(int(reinterpret_cast<intptr_t>(Objects(Index))));
        if (color != clNone) {
            c->Brush()->SetColor(color);
            c->FillRect(sq);
        }
        c->Brush()->SetColor(clBlack);
        c->FrameRect(sq);
    } else if (IsCheckList) {
        // The checked state is read from the editor's current text at each paint, so a toggle
        // shows once the list is invalidated.
        const bool checked = AColumn && AColumn->CheckListContainValue(FEditor->Text(), text);
        const int box = std::min(ThemedCheckSize, sq.Height());
        DrawThemedCheckBox(c, Bounds(sq.Left + (sq.Width() - box) / 2, sq.Top + (sq.Height() - box) / 2, box, box),
                           checked ? cbChecked : cbUnchecked, tsNormal);
    } else if (IsDataImage && AColumn && AColumn->DataImageList()) {
        // A data-image item's text is an image index. A valid index draws that image centred and
        // blanks the text; a non-number or out-of-range index leaves the text to be drawn.
        bool ok = false;
        const int idx = text.toInt(&ok);
        TCustomImageList* il = AColumn->DataImageList();
        if (ok && idx >= 0 && idx < il->Count()) {
            il->Draw(c, sq.Left + (sq.Width() - il->Width()) / 2, sq.Top + (sq.Height() - il->Height()) / 2, idx);
            text.clear();
        }
    }
    // A clear brush keeps the text from painting a background over the square; solid is restored
    // for the next item.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(GetStyleFontColor_ListBox(selected ? clHighlightText : clWindowText, selected));
    TRect tr = Rect(sq.Right + 2, R.Top + 1, R.Right, R.Bottom);
    c->DrawText(text, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    c->Brush()->SetStyle(bsSolid);
}

// ---- TrStringGridEdInplaceEdit: contents and style ----------------------------------------------------

TrStringGridEdInplaceEdit::TrStringGridEdInplaceEdit(TComponent* AOwner) : TInplaceEditList(AOwner)
{
    // No calendar exists at design time; its close callback accepts the picked date and closes.
    if (!(ComponentState() & csDesigning))
        FPopupCalendar = TrPopupMonthCalendar::CreateEx(this, [this](TComponent*) { CloseUpEx(true, true); });
}

// The active list is cleared before the pick list it may point to is deleted.
TrStringGridEdInplaceEdit::~TrStringGridEdInplaceEdit()
{
    SetActiveList(nullptr);
    delete FPickList;
}

// Null when there is no grid or it is not a TrStringGridEd; callers check for that.
TrStringGridEd* TrStringGridEdInplaceEdit::GridEd() const { return dynamic_cast<TrStringGridEd*>(Grid()); }

void TrStringGridEdInplaceEdit::UpdateContents()
{
    // FSettingText stays set while the base class loads the cell text, so Change does not write
    // that text straight back to the cell.
    FSettingText = true;
    TInplaceEditList::UpdateContents();
    FSettingText = false;
    TrStringGridEd* g = GridEd();
    if (!g)
        return;
    // Style, number format and data type are then refreshed for the current cell, which is what
    // drop-downs, date keys and paste cleaning read.
    g->CheckColumns();
    SetEditStyleEx(g->GetEditStyleEx(g->Col(), g->Row()));
    FNumFormat = g->GetNumFormat(g->Col(), g->Row());
    FDataType = g->GetDataType(g->Col(), g->Row());
}

// Does nothing for the current style. Otherwise any open list is closed without accepting before
// the style and active list change.
void TrStringGridEdInplaceEdit::SetEditStyleEx(TrStringGridEdEditStyle Style)
{
    if (Style == FEditStyleEx)
        return;
    CloseUpEx(false, true);
    FEditStyleEx = Style;
    if (IsPickListStyle(Style)) {
        // The pick list is made on first need and then reused; its three kind flags are reset on
        // every switch.
        if (!FPickList)
            FPickList = new TPopupListbox(nullptr, this);
        // Picking an item in a check list toggles it and keeps the list open. Other picks, and
        // clicks off any item, close the list.
        FPickList->OnPick = [this](bool OnItem) { CloseUpEx(OnItem, !(FPickList->IsCheckList && OnItem)); };
        FPickList->IsColor = Style == sgbDropDownColor;
        FPickList->IsCheckList = IsCheckListStyle(Style);
        FPickList->IsDataImage = Style == sgbDropDownDataImage;
        SetActiveList(FPickList);
    } else if (Style == sgbDateTimePicker && FPopupCalendar) {
        FPopupCalendar->HideCalendar();
        SetActiveList(FPopupCalendar);
    } else {
        SetActiveList(nullptr);
    }
    // Rich and custom editors are made on first use of their style and kept.
    if (Style == sgbRichText && !FRichEditor)
        CreateRichEditor();
    if (Style == sgbCustomEditor && !FCustomEditor)
        CreateCustomEditor();
    InvalidateButton();
    Invalidate();
}

// The rich editor stays hidden and zero-sized until ShowRichEditor places it. Its menu gets
// confirm and cancel items; the click handler accepts only for the item tagged 1001. Ctrl+Enter
// accepts and Escape cancels, and both keys are consumed.
void TrStringGridEdInplaceEdit::CreateRichEditor()
{
    FRichEditor = new TrRichEdit(this);
    FRichEditor->SetVisible(false);
    FRichEditor->SetScrollBars(ssVertical);
    FRichEditor->SetBorderStyle(bsNone);
    if (TPopupMenu* menu = FRichEditor->Menu()) {
        const TNotifyEvent click = [this](TComponent* Sender) { HideRichEditor(Sender->Tag == 1001); };
        menu->Items()->Insert(0, CreateMenuItem(menu, sgtxt::ConfirmChanges, TextToShortCut(QStringLiteral("Ctrl+Enter")), 1001, click));
        menu->Items()->Insert(1, CreateMenuItem(menu, sgtxt::CancelChanges + sgtxt::EscSuffix, 1002, click));
        menu->Items()->Insert(2, NewLine());
    }
    if (Grid())
        FRichEditor->SetParent(Grid());
    FRichEditor->SetBounds(0, 0, 0, 0);
    FRichEditor->OnKeyDown = [this](TComponent*, Word& Key, TShiftState Shift) {
        if (Key == VK_ESCAPE) {
            HideRichEditor(false);
            Key = 0;
        } else if (Key == VK_RETURN && (Shift & ssCtrl)) {
            HideRichEditor(true);
            Key = 0;
        }
    };
}

// List-only styles take their value from the list rather than from typing, so they always count as
// modifiable; other styles ask the grid.
bool TrStringGridEdInplaceEdit::EditCanModify()
{
    if (FEditStyleEx == sgbDropDownList || FEditStyleEx == sgbDropDownColor || FEditStyleEx == sgbDropDownCheckListOnly ||
        FEditStyleEx == sgbDropDownDataImage)
        return true;
    return Grid() && GridEd()->CanEditModify();
}

// Zero for styles without a button. The ellipsis width can be changed later by PaintButton.
int TrStringGridEdInplaceEdit::ButtonWidth() const
{
    if (!IsButtonStyle(FEditStyleEx))
        return 0;
    return IsEllipsisStyle(FEditStyleEx) ? FEllipsisBtnWidth : FActBtnWidth;
}

int TrStringGridEdInplaceEdit::TextInset() const
{
    // the edited text stands where the cell draws it
    const TrStringGridEd* g = GridEd();
    return g ? g->InnerMargin() : 0;
}

// Passes the current column and row along with the event name.
void TrStringGridEdInplaceEdit::RaiseEditorEvent(const QString& Name)
{
    TrStringGridEd* g = GridEd();
    if (g && g->OnEditorEvent)
        g->OnEditorEvent(this, g->Col(), Name, g->Row());
}

// ---- drop-down and close-up ------------------------------------------------------------------------------

bool TrStringGridEdInplaceEdit::PickListVisible() const
{
    return FPickList && FPickList->Visible();
}

bool TrStringGridEdInplaceEdit::CalendarVisible() const
{
    return FPopupCalendar && FPopupCalendar->IsShown;
}

bool TrStringGridEdInplaceEdit::ListVisible() const { return PickListVisible() || CalendarVisible(); }

// Needs a grid and an existing pick list. A colour column with an empty PickList gets the full
// colour list stored on the column once. A data-image column's PickList is rebuilt on every
// drop-down as "0" to count minus 1. OnPicklistDropdown edits a copy, so its changes reach the
// shown items but not the column.
void TrStringGridEdInplaceEdit::FillPickList()
{
    TrStringGridEd* g = GridEd();
    TrStringGridEdColumn* col = g->ColumnOf(g->Col());
    FPickList->AColumn = col;
    FPickList->SetColor(Color());
    FPickList->SetFont(*Font());
    FPickList->SetStyle(lbStandard);
    QStringList items;
    std::vector<void*> objects;
    if (col) {
        if (FPickList->IsColor && col->PickList.isEmpty()) {
            TStringList colors;
            GetColorList(&colors, true, true, true);
            col->PickList = colors.ToQStringList();
        }
        if (FPickList->IsDataImage) {
            col->PickList.clear();
            for (int i = 0; col->DataImageList() && i < col->DataImageList()->Count(); ++i)
                col->PickList << QString::number(i);
        }
        items = col->PickList;
    }
    if (g->OnPicklistDropdown) {
        QStringList copy = items;
        g->OnPicklistDropdown(this, g->Col(), copy, g->Row());
        items = copy;
    }
    FPickList->SetItems(items);
    if (FPickList->IsColor) {
        // Each colour item carries its index in the colour table.
        for (int i = 0; i < items.size(); ++i)
            FPickList->SetObjects(i, reinterpret_cast<void*>(intptr_t(GetColorIdx(items[i]))));
    }
}

// The width is at least the editor's, widened to the longest item text plus 10, plus the item
// height for the square of owner-drawn kinds. The column's handler gets the proposed size and can
// clear resize to keep the computed one.
void TrStringGridEdInplaceEdit::SizePickList()
{
    TrStringGridEd* g = GridEd();
    TrStringGridEdColumn* col = FPickList->AColumn;
    TPopupListbox* l = FPickList;
    const bool ownerDrawn = l->IsColor || l->IsCheckList || l->IsDataImage;
    // 3. item height
    TCanvas* c = l->Canvas();
    c->Font()->Assign(*l->Font());
    int itemH = l->ItemHeight();
    if (l->IsColor || l->IsCheckList)
        itemH = c->TextHeight(QStringLiteral("Wg")) + 2;
    else if (l->IsDataImage && col && col->DataImageList())
        itemH = col->DataImageList()->Height() + 2;
    // 2. width
    int w = Width();
    for (const QString& s : l->Items())
        w = std::max(w, c->TextWidth(s) + 10 + (ownerDrawn ? itemH : 0));
    // Shown rows are the item count capped by DropDownRows, which counts as at least 1, or 12
    // without a column. For 30 items, DropDownRows 8 and items 15 high, h = 8 * 15 + 2 = 122.
    const int rows = std::min<int>(int(l->Count()), std::max(1, col ? col->DropDownRows : 12));
    int h = rows * itemH + 2;
    // 4.
    bool resize = true;
    int nw = w, nh = h;
    if (col && col->OnDropDownGetSize)
        col->OnDropDownGetSize(col, nw, nh, resize);
    if (resize)
        w = nw, h = nh;
    // Column draw and measure handlers are installed when present; plain lists get none.
    if (ownerDrawn || (col && col->OnDropDownDrawItemEvent)) {
        l->SetStyle(lbOwnerDrawVariable);
        l->SetItemHeight(itemH);
        l->OnDrawItem = col && col->OnDropDownDrawItemEvent ? col->OnDropDownDrawItemEvent : TDrawItemEvent();
        l->OnMeasureItem = col && col->OnDropDownMeasureItemEvent ? col->OnDropDownMeasureItemEvent : TMeasureItemEvent();
    } else {
        l->OnDrawItem = nullptr;
        l->OnMeasureItem = nullptr;
    }
    // 5.
    l->SetItemIndex(Text().isEmpty() ? -1 : l->IndexOf(Text()));
    RaiseEditorEvent(sgtxt::PickListBeforeShow);
    ShowPopup(l, w, h);
    if (l->ItemIndex() >= 0)
        l->SetItemIndex(l->ItemIndex());
    RaiseEditorEvent(sgtxt::PickListAfterShow);
    (void)g;
    InvalidateButton();
}

// Parses the text with the cell's number format, falling back to today. Date cells drop the time
// of day. FOrigDateTime keeps the start value so a date-time cell can regain its time of day on
// close.
void TrStringGridEdInplaceEdit::OpenCalendar()
{
    TrStringGridEd* g = GridEd();
    TDateTime v = FormattedStrToDateTimeDef(Text(), FNumFormat, Date(), FDataType == sgdDate);
    if (FDataType == sgdDate)
        v = std::floor(v);
    FOrigDateTime = v;
    FPopupCalendar->SetFont(g ? *g->Font() : *Font());
    FPopupCalendar->ShowCalendar(v);
    InvalidateButton();
}

// Fills and sizes the popup only when it is not already showing, so a second call leaves an open
// list as it is.
void TrStringGridEdInplaceEdit::DropDown()
{
    if (!GridEd() || !ActiveList() || ActiveList() == PickListBox())
        return;
    if (IsPickListStyle(FEditStyleEx) && FPickList && !PickListVisible()) {
        FillPickList();
        SizePickList();
    } else if (FEditStyleEx == sgbDateTimePicker && FPopupCalendar && !CalendarVisible()) {
        OpenCalendar();
    }
}

// Accept takes the selected item and Close hides the popup. An index outside the items forces
// Accept off. An accepted value goes to the editor and the cell, the editor hides unless
// goAlwaysShowEditor, and the edit is finished. A list left open is repainted so a check toggle
// shows.
void TrStringGridEdInplaceEdit::CloseUpEx(bool Accept, bool Close)
{
    TrStringGridEd* g = GridEd();
    if (PickListVisible()) {
        // 1.
        SetMouseCapture(false);
        const int i = FPickList->ItemIndex();
        QString value;
        int colorIndex = -1;
        if (i < 0 || i >= FPickList->Count())
            Accept = false;
        else {
            value = FPickList->Strings(i);
            colorIndex = int(reinterpret_cast<intptr_t>(FPickList->Objects(i)));
        }
        if (Close) {
            FPickList->SetVisible(false);
            RaiseEditorEvent(sgtxt::PickListAfterHide);
        }
        InvalidateButton();
        Invalidate();
        // 2.
        if (Accept && g && EditCanModify()) {
            if (FPickList->IsColor && colorIndex == CustomColorIndex) {
                TColorDialog dlg(nullptr);
                dlg.FullOpen = true;
                const TColor start = StringToColor(Text());
                dlg.Color = start == clNone ? clBlack : start;
                // A cancelled colour dialog writes nothing; a list with Close set is already
                // hidden by now.
                if (!dlg.Execute())
                    return;
                // The picked colour is written as "$" plus eight upper-case hex digits, so RGB
                // 0xFF8000 becomes "$00FF8000".
                value = QStringLiteral("$") + QStringLiteral("%1").arg(uint32_t(ColorToRGB(dlg.Color)), 8, 16, QLatin1Char('0')).toUpper();
            } else if (FPickList->IsCheckList && FPickList->AColumn) {
                TrStringGridEdColumn* col = FPickList->AColumn;
                // The check list toggles the picked value within the cell's text rather than
                // replacing that text.
                value = col->CheckListContainValue(Text(), value) ? col->CheckListRemoveValue(Text(), value)
                                                                   : col->CheckListAddValue(Text(), value);
            }
            SetText(value);
            Modified = true;
            g->SetEditText(g->Col(), g->Row(), value);
            if (Close && !(g->Options() & goAlwaysShowEditor))
                g->HideEditor();
            // a check list's toggle is an edit of its own, finished at once
            g->DoFinishEditing(g->Col(), g->Row(), false);
            if (!Close)
                FPickList->Invalidate();
        }
        return;
    }
    if (CalendarVisible()) {
        // 3.
        SetMouseCapture(false);
        // The calendar is always hidden; its date is written only when accepted and modifiable.
        if (Accept && EditCanModify())
            PopupCallbackSelectDate();
        FPopupCalendar->HideCalendar();
        InvalidateButton();
    }
}

// A value of 0 writes empty text; time cells are formatted with the time flag. The whole text is
// selected afterwards.
void TrStringGridEdInplaceEdit::SetDateTime(TDateTime Value)
{
    SetText(Value == 0 ? QString() : DateTimeToFormattedStr(Value, FNumFormat, FDataType == sgdTime));
    Modified = true;
    SelectAll();
}

// The calendar gives a whole day. A date-time cell adds back the original time of day: from
// 45000.75 and a picked day 45010 the result is 45010.75.
void TrStringGridEdInplaceEdit::PopupCallbackSelectDate()
{
    TDateTime v = std::floor(FPopupCalendar->Date());
    if (FDataType == sgdDateTime)
        v += FOrigDateTime - std::floor(FOrigDateTime);
    SetDateTime(v);
}

// ---- keys, typing and paste ------------------------------------------------------------------------------

bool TrStringGridEdInplaceEdit::DoDropDownKeys(Word& Key, TShiftState Shift)
{
    if (!IsListStyle(FEditStyleEx))
        return false;
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && ListVisible() && !(Shift & ssAlt)) {
        CloseUpEx(Key == VK_RETURN, true);
        Key = 0;
        return true;
    }
    if ((Key == VK_UP || Key == VK_DOWN) && (Shift & ssAlt)) {
        if (ListVisible())
            CloseUpEx(true, true);
        else
            DropDown();
        Key = 0;
        return true;
    }
    return false;
}

// Keys are handled in order: drop-down keys, an open pick list, calendar keys, F4, Alt+Down for
// the ellipsis, Left and Right at the text's edges, then the base class.
void TrStringGridEdInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (DoDropDownKeys(Key, Shift))
        return;
    // While the list is open it has every key that did not close it: none
    // edits the text or moves the grid (a Delete, a Tab). A key that types a
    // character goes on only as that character, which KeyPress gives to the
    // list's search as well; the desktop's DEL for the Delete key is no typed
    // character.
    if (PickListVisible()) {
        FPickList->KeyDown(Key, Shift);
        const QString typed = KeyDownText();
        // Alt combinations and keys with no printable text are consumed here; a printable key or
        // Backspace goes on to KeyPress.
        const bool typesCharacter = !typed.isEmpty() && !(Shift & ssAlt) && (typed[0].isPrint() || typed[0] == QLatin1Char('\b'));
        if (!typesCharacter)
            Key = 0;
        return;
    }
    // Only the calendar's own navigation keys are sent to it; others fall through to the checks
    // below.
    if (CalendarVisible() && std::find(rPopupMonthCalendarKeys.begin(), rPopupMonthCalendarKeys.end(), Key) != rPopupMonthCalendarKeys.end()) {
        FPopupCalendar->SendKey(Key);
        Key = 0;
        return;
    }
    TrStringGridEd* g = GridEd();
    // Plain F4 clicks the ellipsis, or toggles the list, closing without accepting.
    if (Key == VK_F4 && !(Shift & (ssShift | ssCtrl | ssAlt)) && IsButtonStyle(FEditStyleEx)) {
        if (IsEllipsisStyle(FEditStyleEx)) {
            if (g)
                g->EllipsisClick();
        } else if (ListVisible()) {
            CloseUpEx(false, true);
        } else {
            DropDown();
        }
        Key = 0;
        return;
    }
    if (Key == VK_DOWN && (Shift & ssAlt) && IsEllipsisStyle(FEditStyleEx)) {
        if (g)
            g->EllipsisClick();
        Key = 0;
        return;
    }
    if (g && (Key == VK_LEFT || Key == VK_RIGHT) && !(Shift & (ssShift | ssCtrl | ssAlt))) {
        const int len = int(Text().size());
        const bool all = SelLength() == len && len > 0;
        // An edge is the caret at the start (Left) or end (Right) with no selection, or the whole
        // text selected. For "abc" with the caret at 3, Right is at the edge.
        const bool edge = Key == VK_LEFT ? (SelStart() == 0 && SelLength() == 0) || all : (SelStart() >= len && SelLength() == 0) || all;
        if (edge && g->HasOptionEx(dgEditArrowKeyMoveCell)) {
            g->KeyDown(Key, Shift);
            Key = 0;
            return;
        }
        // Without the option the caret stays in the cell at its edges.
        TCustomEdit::KeyDown(Key, Shift);
        return;
    }
    TInplaceEditList::KeyDown(Key, Shift);
}

// Shortcuts for date and date-time cells while the calendar is closed: '*' or 't' gives today
// (date) or now, 'e' the end and 's' the start of this month. ',' '-' '.' '/' become the locale's
// date separator and are still typed. Returns true when the key was used up.
bool TrStringGridEdInplaceEdit::DateKey(QChar& Key)
{
    if ((FDataType != sgdDate && FDataType != sgdDateTime) || CalendarVisible())
        return false;
    const QChar k = Key;
    if (k == QLatin1Char('*') || k == QLatin1Char('T') || k == QLatin1Char('t')) {
        SetDateTime(FDataType == sgdDate ? Date() : Now());
    } else if (k == QLatin1Char('E') || k == QLatin1Char('e')) {
        SetDateTime(EndOfMonth(Date()));
    } else if (k == QLatin1Char('S') || k == QLatin1Char('s')) {
        SetDateTime(StartOfMonth(Date()));
    } else {
        if (k == QLatin1Char(',') || k == QLatin1Char('-') || k == QLatin1Char('.') || k == QLatin1Char('/'))
            Key = GetDateSeparator();
        return false;
    }
    Key = QChar();
    return true;
}

void TrStringGridEdInplaceEdit::KeyPress(QChar& Key)
{
    // The character of a key that the open list has goes to the list alone.
    if (PickListVisible()) {
        FPickList->KeyPress(Key);
        Key = QChar();
        return;
    }
    // A character typed while the calendar is open closes it without accepting and is then typed.
    if (CalendarVisible())
        CloseUpEx(false, true);
    TrStringGridEd* g = GridEd();
    if (g) {
        // The grid may consume the key by nulling it.
        g->EditorKeyPress(Key);
        if (Key.isNull())
            return;
    }
    const bool listOnly = FEditStyleEx == sgbDropDownList || FEditStyleEx == sgbDropDownColor || FEditStyleEx == sgbDropDownCheckListOnly;
    // A printable key in a list-only style opens the list and starts a fresh search with that key.
    if (listOnly && Key.isPrint() && FPickList && !PickListVisible()) {
        DropDown();
        FPickList->ResetSearch();
        FPickList->SearchKey(Key);
        Key = QChar();
        return;
    }
    if (g && g->CanEditModify() && DateKey(Key))
        return;
    TInplaceEditList::KeyPress(Key);
}

// Skipped while the text is being loaded (FSettingText), while hidden, and when the cell already
// holds the text.
void TrStringGridEdInplaceEdit::Change()
{
    TInplaceEditList::Change();
    TrStringGridEd* g = GridEd();
    // Every change of the text reaches the cell as it is typed.
    if (!g || FSettingText || !Visible() || g->Cells(g->Col(), g->Row()) == Text())
        return;
    g->SetEditText(g->Col(), g->Row(), Text());
}

void TrStringGridEdInplaceEdit::Paste()
{
    TInplaceEditList::Paste();
    TrStringGridEd* g = GridEd();
    if (!g || !g->CanEditModify())
        return;
    // The pasted text is cleaned by the cell's data type. Only when cleaning changed it is the
    // editor's text set to the cleaned text and the caret put at its end.
    const QString clip = PastedText();
    QString clean;
    if (IsNumberType(FDataType))
        clean = CleanNumericString(clip);
    else if (IsDateType(FDataType))
        clean = CleanDateTimeString(clip);
    else
        clean = CleanLastEOL(clip);
    if (clean != clip) {
        SetText(clean);
        Modified = true;
        SetSelStart(int(clean.size()));
    }
}

// Losing the focus closes any popup without accepting.
void TrStringGridEdInplaceEdit::KillFocus()
{
    CloseUpEx(false, true);
}

// Mouse actions inside the popup itself do not close it, and the base class sees the editor, not
// the popup, as the sender.
void TrStringGridEdInplaceEdit::CancelMode(TControl* Sender)
{
    if (Sender != this && Sender != FPickList && PickListVisible())
        CloseUpEx(false, true);
    if (Sender != this && Sender != FPopupCalendar && CalendarVisible())
        CloseUpEx(false, true);
    TInplaceEditList::CancelMode(Sender == FPickList || Sender == FPopupCalendar ? this : Sender);
}

// Ellipsis styles hand the click to the grid; list styles toggle, closing without accepting.
void TrStringGridEdInplaceEdit::EditButtonClick()
{
    TrStringGridEd* g = GridEd();
    if (IsEllipsisStyle(FEditStyleEx)) {
        if (g)
            g->EllipsisClick();
        return;
    }
    if (ListVisible())
        CloseUpEx(false, true);
    else
        DropDown();
}

// Non-ellipsis styles draw a themed combo button. A handler may swap the glyph and width; a width
// of 0 or less means no frame, with the width taken as the glyph's plus 4, or 16. A changed width
// is stored and the button invalidated.
void TrStringGridEdInplaceEdit::PaintButton(TCanvas* C, const TRect& R, bool Pressed)
{
    if (!IsEllipsisStyle(FEditStyleEx)) {
        DrawThemedComboButton(C, R, !Enabled() ? tsDisabled : Pressed ? tsPressed : InplaceButtonHot(this) ? tsHot : tsNormal);
        return;
    }
    TrStringGridEd* g = GridEd();
    // The ellipsis glyph comes only from the program-wide custom glyphs (the
    // grid's own are not asked), at the grid's scale.
    TBitmap* glyph = ParioCompConfig.Global_CustomGlyphs
                         ? rGlyphs.BmpFromIndex(TrGlyphsRec::EllipsisIndex(), g ? g->ScaleRatio() : 1.0, nullptr)
                         : nullptr;
    int width = FEllipsisBtnWidth;
    if (g && g->OnGetEllipsisButtonFormat)
        g->OnGetEllipsisButtonFormat(g, g->Col(), glyph, width, g->Row());
    const bool framed = width > 0;
    if (!framed)
        width = glyph ? glyph->Width() + 4 : 16;
    if (width != FEllipsisBtnWidth) {
        FEllipsisBtnWidth = width;
        InvalidateButton();
    }
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
    if (framed) {
        if (ThemeServicesEnabled()) {
            DrawThemedPushButton(C, R, Pressed ? tsPressed : InplaceButtonHot(this) ? tsHot : tsNormal);
        } else {
            TRect e = R;
            DrawEdge(C, e, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
    }
    if (glyph) {
        // A copy is made transparent, so the shared glyph bitmap is untouched.
        TBitmap b(*glyph);
        b.SetTransparent(true);
        C->Draw(R.Left + (R.Width() - b.Width()) / 2, R.Top + (R.Height() - b.Height()) / 2, &b);
        return;
    }
    // Without a glyph, three squares of side d = max(1, width/8) are drawn 2d apart. For a 16-wide
    // button d = 2, and a pressed button shifts them by one pixel.
    const int d = std::max(1, R.Width() / 8);
    const int x = (R.Left + R.Right - d) / 2 + (Pressed ? 1 : 0);
    const int y = (R.Top + R.Bottom - d) / 2 + (Pressed ? 1 : 0);
    C->Brush()->SetColor(clBlack);
    for (int i = -1; i <= 1; ++i)
        C->FillRect(Rect(x + i * 2 * d, y, x + i * 2 * d + d, y + d));
}

// ---- rich text and custom editors ---------------------------------------------------------------------------

TRect TrStringGridEdInplaceEdit::InnerEditorRect() const
{
    const TrStringGridEd* g = GridEd();
    const int m = g ? g->InnerMargin() : 0;
    return Rect(Left() + m, Top() + 1, Left() + Width() - m, Top() + Height() - 1);
}

// For rich and custom styles, entering the cell hands the editing to the editor laid over it.
void TrStringGridEdInplaceEdit::DoEnter()
{
    TInplaceEditList::DoEnter();
    if (FEditStyleEx == sgbRichText)
        ShowRichEditor(InnerEditorRect());
    else if (FEditStyleEx == sgbCustomEditor)
        ShowCustomEditor(InnerEditorRect());
}

bool TrStringGridEdInplaceEdit::InnerEditorFocused() const
{
    return (FRichEditor && FRichEditorVisible && FRichEditor->Focused()) ||
           (FCustomEditor && FCustomEditorVisible && FCustomEditor->Focused());
}

void TrStringGridEdInplaceEdit::HideForInnerEditor()
{
    // The grid takes the focus before this focused editor hides: a focused
    // widget that is hidden hands the focus on to the window's next control,
    // which would leave the grid (finishing its cell) and enter that control
    // before the rich or custom editor takes the focus. The grid was never
    // left, so it is not entered again either.
    TrStringGridEd* g = GridEd();
    if (g && Focused() && g->CanFocus())
        g->SetFocus();
    TControl::SetVisible(false);
}

// Does nothing while already shown. The editor lies over the cell, moved down by
// RichTextTopMargin, and the cell's coordinates are kept for the write-back. It is withdrawn if it
// neither took the focus nor is showing. A start by F2 puts the caret at the end.
void TrStringGridEdInplaceEdit::ShowRichEditor(const TRect& R)
{
    TrStringGridEd* g = GridEd();
    if (!g || !FRichEditor || FRichEditorVisible)
        return;
    HideForInnerEditor();
    TRect r = R;
    r.Offset(0, g->RichTextTopMargin());
    FRichEditor->SetParent(g);
    // the editor covers its cell only, so the rows below stay in sight
    FRichEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FCustomEditCoord = {g->Col(), g->Row()};
    const QString text = g->GetEditText(g->Col(), g->Row());
    if (TrStringGridEd::IsRtfText(text))
        FRichEditor->SetRtfText(text);
    else
        FRichEditor->SetText(text);
    FRichEditor->SetColor(g->Color());
    FRichEditorVisible = true;
    FRichEditor->SetVisible(true);
    FRichEditor->SetFocus();
    if (!FRichEditor->Focused() && !FRichEditor->Showing()) {
        FRichEditorVisible = false;
        FRichEditor->SetVisible(false);
        return;
    }
    const int len = FRichEditor->TextLength();
    if (!g->EditStartedWithF2()) {
        FRichEditor->SelectAll();
        // the key typed over the whole text: a character replaces it, Backspace removes it
        const QChar k = g->EditStartKey();
        if (!k.isNull() && (k.isPrint() || k == QLatin1Char('\b')))
            FRichEditor->SetSelText(k.isPrint() ? QString(k) : QString());
    } else {
        FRichEditor->SetSelStart(len);
    }
}

// The visible flag is cleared first, so a call made again during the focus change returns at once.
// Accepting writes the RTF to the remembered cell, not to the grid's current one.
void TrStringGridEdInplaceEdit::HideRichEditor(bool Accept)
{
    if (!FRichEditorVisible || !FRichEditor)
        return;
    FRichEditorVisible = false;
    TrStringGridEd* g = GridEd();
    try {
        if (Accept && g)
            g->SetStringCells(FCustomEditCoord.X, FCustomEditCoord.Y, FRichEditor->GetRtfText());
        // the grid takes the focus before the focused editor goes, else the
        // focus would pass to the window's first control and back
        if (g)
            g->SetFocus();
        FRichEditor->SetVisible(false);
        if (g)
            g->HideEditor();
    } catch (...) {
    }
}

// The grid's CustomEditorCreate supplies the control. Without one, the style has no custom editor
// and ShowCustomEditor does nothing.
void TrStringGridEdInplaceEdit::CreateCustomEditor()
{
    TrStringGridEd* g = GridEd();
    if (!g || !g->CustomEditorCreate)
        return;
    TWinControl* ed = nullptr;
    g->CustomEditorCreate(g, ed);
    if (!ed)
        return;
    FCustomEditor = ed;
    FCustomEditor->SetVisible(false);
    FCustomEditor->SetParent(g);
    FCustomEditor->SetBounds(0, 0, 0, 0);
}

// The ceaSetValue handler goes first; if it reports handled, the editor is not touched. Otherwise
// a memo or edit control gets the text.
void TrStringGridEdInplaceEdit::SetCustomEditorValue(const QString& Text)
{
    TrStringGridEd* g = GridEd();
    bool handled = false;
    QString v = Text;
    if (g && g->CustomEditorEvent)
        g->CustomEditorEvent(g, FCustomEditor, handled, v, ceaSetValue);
    if (handled)
        return;
    if (auto* memo = dynamic_cast<TMemo*>(FCustomEditor))
        memo->SetText(Text);
    else if (auto* edit = dynamic_cast<TCustomEdit*>(FCustomEditor))
        edit->SetText(Text);
}

// The ceaGetValue handler can supply the value; otherwise it is read from a memo or edit control,
// else empty.
QString TrStringGridEdInplaceEdit::GetCustomEditorValue()
{
    TrStringGridEd* g = GridEd();
    bool handled = false;
    QString v;
    if (g && g->CustomEditorEvent)
        g->CustomEditorEvent(g, FCustomEditor, handled, v, ceaGetValue);
    if (handled)
        return v;
    if (auto* memo = dynamic_cast<TMemo*>(FCustomEditor))
        return memo->Text();
    if (auto* edit = dynamic_cast<TCustomEdit*>(FCustomEditor))
        return edit->Text();
    return QString();
}

// The editor is placed, loaded with the cell text and then offered to the ceaShow handler, which
// can take over showing it. The visible flag is set on every path past the first check, so
// HideCustomEditor runs when editing ends.
void TrStringGridEdInplaceEdit::ShowCustomEditor(const TRect& R)
{
    TrStringGridEd* g = GridEd();
    if (!g || !FCustomEditor || FCustomEditorVisible)
        return;
    HideForInnerEditor();
    FCustomEditor->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    FCustomEditCoord = {g->Col(), g->Row()};
    SetCustomEditorValue(g->GetEditText(g->Col(), g->Row()));
    bool handled = false;
    QString v;
    if (g->CustomEditorEvent)
        g->CustomEditorEvent(g, FCustomEditor, handled, v, ceaShow);
    if (!handled) {
        // an editor that cannot take the focus is not left standing over the cell
        FCustomEditor->SetVisible(true);
        if (FCustomEditor->CanFocus())
            FCustomEditor->SetFocus();
        else
            FCustomEditor->SetVisible(false);
    }
    FCustomEditorVisible = true;
}

// The value goes to the remembered cell only on accept, before the ceaHide handler runs. A handled
// ceaHide leaves the hiding of the control to the handler.
void TrStringGridEdInplaceEdit::HideCustomEditor(bool Accept)
{
    if (!FCustomEditorVisible || !FCustomEditor)
        return;
    FCustomEditorVisible = false;
    TrStringGridEd* g = GridEd();
    if (Accept && g)
        g->SetStringCells(FCustomEditCoord.X, FCustomEditCoord.Y, GetCustomEditorValue());
    bool handled = false;
    QString v;
    if (g && g->CustomEditorEvent)
        g->CustomEditorEvent(g, FCustomEditor, handled, v, ceaHide);
    // the grid takes the focus before the focused editor goes (see above)
    if (g)
        g->SetFocus();
    if (!handled)
        FCustomEditor->SetVisible(false);
    if (g)
        g->HideEditor();
}
