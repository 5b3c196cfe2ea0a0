/*
 * Builds and runs a modal dialog that lists a TFcToolbar's controls. In it the user can show or
 * hide each control, reorder them by buttons or by dragging, and pick the toolbar's text-label
 * option. TFcToolbar::Customize sets CompOwner and Toolbar, then calls Reposition and
 * UpdateControls, both of which need Toolbar set first. UpdateControls gives the check list one
 * row per toolbar entry that has a control, and FRowEntries maps each row to that entry's index.
 * Check marks, moves and row drawing all go through this map, which is rebuilt after each reorder.
 */
#include "components/framed/FcCustomizeToolbar.h"

#include "components/framed/FcSystem.h"
#include "components/framed/FcToolButton.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"

// ---- the captions and the tool bar's entry ---------------------------------------------------------

QString TFcCustomizeCaptions::Caption(int Index) const
{
    // Captions are numbered from 1; any other index gives an empty string.
    return Index >= 1 && Index <= 9 ? FTexts[Index - 1] : QString();
}

void TFcCustomizeCaptions::SetCaption(int Index, const QString& Value)
{
    if (Index >= 1 && Index <= 9)
        FTexts[Index - 1] = Value;
    // The store flag is set even when the index is out of range and nothing was written.
    FStoreCaptions = true;
}

void TFcToolbar::Customize(bool ShowTextOptions)
{
    // The dialog has no owner; the unique pointer frees it when Customize returns, after ShowModal
    // has finished.
    auto dialog = std::make_unique<TFcFrmCustomizeToolbar>(nullptr);
    dialog->CompOwner = Owner();
    dialog->Toolbar = this;
    dialog->Reposition();
    dialog->UpdateControls(FCustomizeCaptions, ShowTextOptions);
    dialog->ShowModal();
}

// ---- the dialog ---------------------------------------------------------------------------------------------

namespace {

template <class T>
T* Put(TForm* Form, int X, int Y, int W, int H)
{
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(X, Y, W, H);
    return c;
}

// The two spacer pictures, each a strip of two 16 x 16 cells on olive.
TBitmap SpacerGlyph(bool Grooved)
{
    // Olive fills every pixel the bars and the groove leave, including the bottom-left one that
    // DrawRowPicture takes as the see-through colour.
    TBitmap g(32, 16);
    g.Canvas()->Brush()->SetColor(clOlive);
    g.Canvas()->FillRect(Rect(0, 0, 32, 16));
    for (int cell = 0; cell < 2; ++cell) {
        const int x = cell * 16;
        g.Canvas()->Pen()->SetColor(cell == 0 ? clBlack : clGray);
        // a gap between two bars, grooved: a sunken line in the gap
        g.Canvas()->MoveTo(x + 3, 3);
        g.Canvas()->LineTo(x + 3, 13);
        g.Canvas()->MoveTo(x + 12, 3);
        g.Canvas()->LineTo(x + 12, 13);
        if (Grooved) {
            g.Canvas()->Pen()->SetColor(clBtnShadow);
            g.Canvas()->MoveTo(x + 7, 2);
            g.Canvas()->LineTo(x + 7, 14);
            g.Canvas()->Pen()->SetColor(clBtnHighlight);
            g.Canvas()->MoveTo(x + 8, 2);
            g.Canvas()->LineTo(x + 8, 14);
        }
    }
    return g;
}

}  // namespace

TFcFrmCustomizeToolbar::TFcFrmCustomizeToolbar(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetCaption(QStringLiteral("Customize Toolbar"));
    SetClientWidth(337);
    SetClientHeight(280);
    Font()->SetName(QStringLiteral("Verdana"));
    Font()->SetSize(8);
    SetShowHint(true);
    LblHint = Put<TLabel>(this, 8, 8, 225, 14);
    LstControls = Put<TFcCheckList>(this, 8, 24, 225, 205);
    LstControls->SetItemHeight(20);
    BtnClose = Put<TFcButton>(this, 244, 24, 85, 25);
    BtnClose->SetModalResult(mrOk);
    BtnMoveUp = Put<TFcButton>(this, 244, 84, 85, 25);
    BtnMoveDown = Put<TFcButton>(this, 244, 116, 85, 25);
    // the three buttons light up under the mouse, on a pale face of their own
    for (TFcButton* b : {BtnClose, BtnMoveUp, BtnMoveDown}) {
        b->SetHotTrack(true);
        b->SetColor(TColor(0xF0F4F4));
    }
    LblTextOptions = Put<TLabel>(this, 8, 236, 225, 14);
    CbxTextOptions = Put<TFcComboBox>(this, 8, 252, 225, 21);
    CbxTextOptions->SetStyle(csDropDownList);
    BtnMoveUp->OnClick = [this](TComponent*) { MoveUp(); };
    BtnMoveDown->OnClick = [this](TComponent*) { MoveDown(); };
    LstControls->OnClick = [this](TComponent*) { UpdateMoveButtons(); };
    WireListDragging();
    // The timer runs only while a drag holds the pointer in a scroll band; each 100 ms tick
    // scrolls one row.
    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TComponent*) { ScrollStep(); };
    BuildSpacerButtons();
    WireCheckMarksAndTextOptions();
    AfterConstruction();
}

void TFcFrmCustomizeToolbar::WireListDragging()
{
    // a row is dragged as the list itself: the press picks the row, and the
    // list takes only its own rows dropped onto a row; held at an edge, it scrolls
    LstControls->SetDragMode(dmAutomatic);
    LstControls->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int, int) {
        // The pressed row is kept here because ListDragOver moves the selection with the pointer,
        // while ListDragDrop needs the row the drag started from.
        OldIdx = LstControls->ItemIndex();
    };
    LstControls->OnDragOver = [this](TComponent*, TComponent* Source, int X, int Y, TDragState State, bool& Accept) {
        ListDragOver(Source, X, Y, State, Accept);
    };
    LstControls->OnDragDrop = [this](TComponent*, TComponent* Source, int X, int Y) { ListDragDrop(Source, X, Y); };
    LstControls->OnEndDrag = [this](TComponent*, TComponent*, int, int) { Timer1->SetEnabled(false); };
    LstControls->OnDrawItem = [this](TWinControl*, int Index, const TRect& R, TOwnerDrawState) { DrawRow(Index, R); };
}

void TFcFrmCustomizeToolbar::BuildSpacerButtons()
{
    // Both buttons stay hidden; they only hold the spacer glyphs that DrawRowPicture borrows for
    // spacer rows.
    BtnSpacer = Put<TSpeedButton>(this, 8, 8, 25, 25);
    BtnSpacer->SetHint(QStringLiteral("Add a Spacer"));
    BtnSpacer->SetVisible(false);
    BtnGrooveSpacer = Put<TSpeedButton>(this, 40, 8, 25, 25);
    BtnGrooveSpacer->SetHint(QStringLiteral("Add a Grooved Spacer"));
    BtnGrooveSpacer->SetVisible(false);
    {
        TBitmap plain = SpacerGlyph(false), grooved = SpacerGlyph(true);
        BtnSpacer->SetGlyph(&plain);
        BtnGrooveSpacer->SetGlyph(&grooved);
    }
}

void TFcFrmCustomizeToolbar::WireCheckMarksAndTextOptions()
{
    LstControls->OnChange = [this](TComponent*, int Index, TCheckBoxState State) {
        // a row's check mark is its control's visibility
        const int entry = RowEntry(Index);
        // A row no longer mapped to an entry is ignored.
        if (entry < 0)
            return;
        if (TControl* c = Toolbar->ToolbarControls()->Items(entry).Control)
            c->SetVisible(State == cbChecked);
        // The toolbar lays out its controls again, so the shown or hidden control takes or frees
        // its place.
        Toolbar->PositionControls();
    };
    CbxTextOptions->OnClick = [this](TComponent*) {
        // Rows 0 to 2 of the box, captioned 7 to 9, map in order to these options; with no
        // selection (-1) nothing changes.
        static const TFcToolbarTextOptions options[3] = {ttoNoTextLabels, ttoShowTextLabels, ttoSelectiveTextOnRight};
        const int i = CbxTextOptions->ItemIndex();
        if (Toolbar && i >= 0 && i < 3)
            Toolbar->SetTextOptions(options[i]);
    };
}

void TFcFrmCustomizeToolbar::Reposition()
{
    if (!Toolbar || !CompOwner)
        return;
    // The dialog goes beside the toolbar, away from its aligned edge: below it by default, above a
    // bottom-aligned bar, right of a left-aligned one and left of a right-aligned one.
    const TRect b = Toolbar->BoundsRect();
    TPoint p;
    switch (Toolbar->Align()) {
    case alBottom: p = Point(b.Left, b.Top - Height() - 5); break;
    case alLeft: p = Point(b.Right, b.Top); break;
    case alRight: p = Point(b.Left - Width() - 5, b.Top); break;
    default: p = Point(b.Left, b.Bottom); break;
    }
    // The point becomes screen coordinates through the owner when the owner is a control; any
    // other owner leaves it as it is.
    if (auto* owner = dynamic_cast<TControl*>(CompOwner))
        p = owner->ClientToScreen(p);
    // The position is offset by 15 and 25, kept off negative values, then pulled back inside the
    // desktop's right and bottom edges. A top-aligned bar at 0, 0, 400, 30 in an owner whose
    // client starts at screen 100, 100 gives 100, 130, so the dialog lands at 115, 155.
    const int x = std::max(0, p.X + 15), y = std::max(0, p.Y + 25);
    const TRect d = GetDesktopClientRect();
    SetBounds(x + Width() > d.Right ? d.Right - Width() : x, y + Height() > d.Bottom ? d.Bottom - Height() : y, Width(),
              Height());
}

QString TFcFrmCustomizeToolbar::RowText(const TControl* Control)
{
    // A tool button with an empty caption falls through to hint and then name, like any other
    // control.
    if (auto* b = dynamic_cast<const TFcToolButton*>(Control))
        if (!b->Caption().isEmpty())
            return b->Caption();
    if (dynamic_cast<const TFcSpacer*>(Control))
        return QStringLiteral("Spacer");
    return Control->Hint().isEmpty() ? Control->Name() : Control->Hint();
}

void TFcFrmCustomizeToolbar::UpdateControls(const TFcCustomizeCaptions& C, bool ShowTextOptions)
{
    // 1. the texts
    SetCaption(C.Caption(1));
    LblHint->SetCaption(C.Caption(2));
    BtnClose->SetCaption(C.Caption(3));
    BtnMoveUp->SetCaption(C.Caption(4));
    BtnMoveDown->SetCaption(C.Caption(5));
    LblTextOptions->SetCaption(C.Caption(6));
    CbxTextOptions->SetItems({C.Caption(7), C.Caption(8), C.Caption(9)});
    // The toolbar's option, as a number, selects the row; with ttoCustom no row is selected.
    if (Toolbar && Toolbar->TextOptions() != ttoCustom)
        CbxTextOptions->SetItemIndex(int(Toolbar->TextOptions()));
    // 2.
    if (!ShowTextOptions) {
        CbxTextOptions->SetVisible(false);
        LblTextOptions->SetVisible(false);
        // The dialog then ends 8 pixels below the list: 24 + 205 + 8 = 237.
        SetClientHeight(LstControls->Top() + LstControls->Height() + 8);
    }
    // 3. one row per listed control
    LstControls->Clear();
    // The map is rebuilt before rows are added, so row n lists entry FRowEntries[n].
    MapRowsToEntries();
    for (size_t row = 0; row < FRowEntries.size(); ++row) {
        const TControl* c = RowControl(int(row));
        LstControls->AddEx(RowText(c), c->Visible(), true);
    }
    // 4.
    const bool rows = LstControls->Count() > 0;
    BtnMoveUp->SetEnabled(rows);
    BtnMoveDown->SetEnabled(rows);
    if (rows) {
        // With row 0 selected, Move Up is off, and Move Down is on only when a second row exists.
        LstControls->SetItemIndex(0);
        UpdateMoveButtons();
    }
}

void TFcFrmCustomizeToolbar::MapRowsToEntries()
{
    // Entries without a control get no row, so row and entry numbers differ: entries A, empty, B
    // give rows mapped to 0 and 2.
    FRowEntries.clear();
    if (Toolbar)
        for (int i = 0; i < Toolbar->ToolbarControls()->Count(); ++i)
            if (Toolbar->ToolbarControls()->Items(i).Control)
                FRowEntries.push_back(i);
}

int TFcFrmCustomizeToolbar::RowEntry(int Row) const
{
    // Returns -1 when there is no toolbar, when the row is out of range, or when the toolbar has
    // lost entries since the map was built.
    if (!Toolbar || Row < 0 || Row >= int(FRowEntries.size()) ||
        FRowEntries[size_t(Row)] >= Toolbar->ToolbarControls()->Count())
        return -1;
    return FRowEntries[size_t(Row)];
}

const TControl* TFcFrmCustomizeToolbar::RowControl(int Row) const
{
    const int entry = RowEntry(Row);
    return entry < 0 ? nullptr : Toolbar->ToolbarControls()->Items(entry).Control;
}

void TFcFrmCustomizeToolbar::UpdateMoveButtons()
{
    const int i = LstControls->ItemIndex();
    BtnMoveUp->SetEnabled(i > 0);
    // With no selection (-1) both buttons are off; on the last row Move Down is off.
    BtnMoveDown->SetEnabled(i >= 0 && i < LstControls->Count() - 1);
}

void TFcFrmCustomizeToolbar::MoveRow(int From, int To)
{
    // A target past the last row is refused, so Move Down on the last row does nothing.
    if (From < 0 || To < 0 || To >= LstControls->Count())
        return;
    const int fromEntry = RowEntry(From), toEntry = RowEntry(To);
    LstControls->MoveItem(From, To);
    if (fromEntry >= 0 && toEntry >= 0) {
        // the moved entry takes the place of the target row's entry; the
        // bare names between keep their order, so the rows map anew
        Toolbar->ToolbarControls()->Move(fromEntry, toEntry);
        MapRowsToEntries();
        Toolbar->PositionControls();
    }
    LstControls->SetItemIndex(To);
    LstControls->Invalidate();
    UpdateMoveButtons();
}

void TFcFrmCustomizeToolbar::MoveUp()
{
    const int i = LstControls->ItemIndex();
    if (i > 0)
        MoveRow(i, i - 1);
}

void TFcFrmCustomizeToolbar::MoveDown()
{
    const int i = LstControls->ItemIndex();
    if (i >= 0)
        MoveRow(i, i + 1);
}

void TFcFrmCustomizeToolbar::ListDragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept)
{
    NewIdx = LstControls->ItemAtPos(Point(X, Y), true);
    Accept = Source == LstControls && NewIdx >= 0;
    // the bands one row high at the list's top and bottom scroll it; the
    // pointer gone from the list scrolls nothing
    const int band = LstControls->ItemHeight();
    // With an item height of 20 and a client height of 200, Y from 180 scrolls down and Y under 20
    // scrolls up. The lower band is tested first, so where the two bands overlap in a short list,
    // down wins.
    if (State != dsDragLeave && Y >= LstControls->ClientHeight() - band) {
        GoingUp = false;
        Timer1->SetEnabled(true);
    } else if (State != dsDragLeave && Y < band) {
        GoingUp = true;
        Timer1->SetEnabled(true);
    } else {
        Timer1->SetEnabled(false);
    }
    if (NewIdx >= 0)
        LstControls->SetItemIndex(NewIdx);
}

void TFcFrmCustomizeToolbar::ListDragDrop(TComponent* Source, int X, int Y)
{
    if (Source != LstControls)
        return;
    NewIdx = LstControls->ItemAtPos(Point(X, Y), true);
    // A drop that lands on no row gives -1, which MoveRow refuses.
    MoveRow(OldIdx, NewIdx);
}

void TFcFrmCustomizeToolbar::ScrollStep()
{
    const int top = LstControls->TopIndex();
    // Scrolling stops itself at the top when going up, or once the last row is the top row when
    // going down.
    if (GoingUp ? top <= 0 : top >= LstControls->Count() - 1) {
        Timer1->SetEnabled(false);
        return;
    }
    LstControls->SetTopIndex(top + (GoingUp ? -1 : 1));
}

void TFcFrmCustomizeToolbar::DrawRowPicture(TCanvas* C, const TControl* Control, int X, int Y)
{
    if (auto* b = dynamic_cast<const TFcToolButton*>(Control)) {
        // A tool button's picture is its image-list image; with no list or a negative index
        // nothing is drawn.
        if (TCustomImageList* images = b->ImageList(); images && b->ImageIndex() >= 0)
            images->Draw(C, X, Y, b->ImageIndex());
        return;
    }
    const TSpeedButton* glyphOf = dynamic_cast<const TSpeedButton*>(Control);
    int cell = 0;
    if (auto* spacer = dynamic_cast<const TFcSpacer*>(Control)) {
        glyphOf = spacer->Grooved() ? BtnGrooveSpacer : BtnSpacer;
        cell = 16;
    }
    if (!glyphOf)
        return;
    auto* source = const_cast<TSpeedButton*>(glyphOf)->Glyph();
    if (source->Width() == 0 || source->Height() == 0)
        return;
    // the first cell, its bottom-left pixel the see-through colour
    const int w = cell ? cell : source->Width() / std::max(1, glyphOf->NumGlyphs());
    const int h = cell ? cell : source->Height();
    TBitmap part(w, h);
    part.Canvas()->CopyRect(Rect(0, 0, w, h), source->Canvas(), Rect(0, 0, w, h));
    part.SetTransparentColor(source->Pixel(0, source->Height() - 1));
    part.SetTransparent(true);
    C->Draw(X, Y, &part);
}

void TFcFrmCustomizeToolbar::DrawRow(int Index, const TRect& R)
{
    TCanvas* c = LstControls->Canvas();
    c->FillRect(R);
    if (const TControl* control = RowControl(Index))
        DrawRowPicture(c, control, R.Left + 2, R.Top + 2);
    const QString text = LstControls->Strings(Index);
    // The text is centred by the height of "Pp": a row height of 20 and a text height of 13 give y
    // = top + 3.
    const int y = R.Top + (LstControls->ItemHeight() - c->TextHeight(QStringLiteral("Pp"))) / 2;
    // A clear brush puts the text on the filled row without a box of its own; the brush goes back
    // to solid for the next row's FillRect.
    c->Brush()->SetStyle(bsClear);
    // The text starts at 30 and is clipped from 28, right of the 16-pixel picture drawn at 2.
    c->TextRect(Rect(R.Left + 28, R.Top, R.Right, R.Bottom), R.Left + 30, y, text);
    c->Brush()->SetStyle(bsSolid);
}
