/*
 * Owner-drawn list box that keeps one record per item, FPackets, beside the base class's texts.
 * The item hooks insert, delete, move, clear and resize the records to keep them matched to the
 * items. Each record holds the check state, the enabled flag and two image indexes, and the
 * setters change a record and repaint what it draws. A mouse press or Space arms a toggle, and the
 * release completes it on the same item, asking OnChanging first and telling OnChange after. Items
 * save and load as marked lines, one per item, with the record in fixed columns before the text.
 */
#include "components/framed/FcChkLst.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcImageLink.h"
#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcPacketStringList.h"
#include "components/framed/FcSystem.h"
#include "components/framed/FcTextFile.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ImgList.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

// A stored number that names no check state (a hand-made file's 7 or -1)
// reads as unchecked, as an unreadable one does: the item never holds a
// state the toggle and the drawing do not know.
TCheckBoxState StoredCheckState(int Value)
{
    return Value >= cbUnchecked && Value <= cbGrayed ? TCheckBoxState(Value) : cbUnchecked;
}

}  // namespace

TFcCheckList::TFcCheckList(TComponent* AOwner) : TFcCustomTabbedListBox(AOwner)
{
    // Fixed owner drawing lets DrawListItem place the box and image before each item's text; the
    // item height then grows to fit the box and the font.
    SetStyle(lbOwnerDrawFixed);
    SetShowGroups(true);
    UpdateItemHeight();
    // a strip loaded or resized in place switches the custom glyphs as assigning one does
    FCustomGlyphs.OnChange = [this] { CustomGlyphsChanged(); };
}

TFcCheckList::~TFcCheckList()
{
    // The strip's change callback is cleared first, so no change to the strip can call into this
    // list during destruction; the image lists are unlinked after.
    FCustomGlyphs.OnChange = nullptr;
    UnlinkImageList(FImages);
    UnlinkImageList(FCustomGlyphImages);
}

const TPacket& TFcCheckList::Packet(int Index) const
{
    // one record per item, in a virtual style too (ItemsCounted)
    CheckItemIndex(Index, Count());
    return FPackets[size_t(Index)];
}

QString TFcCheckList::Strings(int Index) const
{
    CheckItemIndex(Index, Count());
    return TFcCustomTabbedListBox::Strings(Index);
}

void* TFcCheckList::Objects(int Index) const
{
    CheckItemIndex(Index, Count());
    return TFcCustomTabbedListBox::Objects(Index);
}

TPacket& TFcCheckList::Packet(int Index)
{
    // The writable record reuses the const lookup and its index check.
    return const_cast<TPacket&>(static_cast<const TFcCheckList*>(this)->Packet(Index));
}

void TFcCheckList::ItemInserted(int Index)
{
    // Each hook updates FPackets before calling the base, so the records already match the items
    // when the base class acts. A new item gets a default record at its own position.
    FPackets.insert(FPackets.begin() + Index, TPacket());
    TFcCustomTabbedListBox::ItemInserted(Index);
}

void TFcCheckList::ItemDeleted(int Index)
{
    // An index outside the records removes no record, and the base still gets the call.
    if (Index >= 0 && Index < int(FPackets.size()))
        FPackets.erase(FPackets.begin() + Index);
    TFcCustomTabbedListBox::ItemDeleted(Index);
}

void TFcCheckList::ItemMoved(int CurIndex, int NewIndex)
{
    // Copied by value before the erase shifts the elements. Moving 0 to 2 in a, b, c erases to b,
    // c and reinserts as b, c, a.
    const TPacket p = FPackets[size_t(CurIndex)];
    FPackets.erase(FPackets.begin() + CurIndex);
    FPackets.insert(FPackets.begin() + NewIndex, p);
    TFcCustomTabbedListBox::ItemMoved(CurIndex, NewIndex);
}

void TFcCheckList::ItemsCleared()
{
    FPackets.clear();
    TFcCustomTabbedListBox::ItemsCleared();
}

void TFcCheckList::ItemsCounted(int OldCount)
{
    // a virtual style's items come from SetCount: each has its record, a new
    // one unchecked and enabled without images, and the records of the items
    // that remain stay
    FPackets.resize(size_t(Count()));
    TFcCustomTabbedListBox::ItemsCounted(OldCount);
}

void TFcCheckList::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // LinkImageList gets FImages, the new list and a callback to ImagesChanged; ImagesChanged is
    // also called once here for the switch itself.
    LinkImageList(this, FImages, Value, [this] { ImagesChanged(); });
    ImagesChanged();
}

void TFcCheckList::ImagesChanged()
{
    UpdateItemHeight();
    Invalidate();
}

void TFcCheckList::UpdateItemHeight()
{
    // Takes the largest of the current height, the glyph height plus 4 and the font's minimum, so
    // the height only grows: a 13-pixel box needs 17.
    SetItemHeight(std::max({ItemHeight(), FGlyphHeight + 4, GetMinFontHeight(*Font())}));
}

void TFcCheckList::FontChanged()
{
    TFcCustomTabbedListBox::FontChanged();
    // the items take the new font whether or not group headers are shown
    UpdateItemHeight();
}

int TFcCheckList::OwnerDrawItemIndent() const
{
    // Room before the text: the box plus 8, or the box, the image width and 12 when images are
    // set. A 13-pixel box with 16-pixel images gives 41; without images it gives 21.
    return FImages ? FGlyphWidth + FImages->Width() + 12 : FGlyphWidth + 8;
}

TRect TFcCheckList::CheckBoxZone(int Index) const
{
    // where the box is drawn: a list scrolled sideways draws it further left
    const TRect r = DrawnItemRect(Index);
    if (UseRightToLeftAlignment())
        return Rect(r.Right - FGlyphWidth - 4, r.Top, r.Right, r.Bottom);
    return Rect(r.Left, r.Top, r.Left + FGlyphWidth + 4, r.Bottom);
}

QStringList TFcCheckList::StoredItemProperties() const
{
    // An empty list stores nothing. Otherwise each property is one line with one value per item in
    // item order, such as ItemState = (0 1 2) for three items.
    if (Count() == 0)
        return {};
    auto list = [this](const char* Name, const std::function<QString(const TPacket&)>& Item) {
        QStringList values;
        for (const TPacket& p : FPackets)
            values << Item(p);
        return QStringLiteral("%1 = (%2)").arg(QLatin1String(Name), values.join(QLatin1Char(' ')));
    };
    QStringList lines;
    lines << list("ItemEnabled", [](const TPacket& P) { return P.Enabled ? QStringLiteral("True") : QStringLiteral("False"); });
    lines << list("ItemState", [](const TPacket& P) { return QString::number(int(P.State)); });
    // Image indexes are stored only while an image list is set.
    if (FImages) {
        lines << list("ItemImageIndex", [](const TPacket& P) { return QString::number(P.ImageIndex); });
        lines << list("ItemDisabledIndex", [](const TPacket& P) { return QString::number(P.DisabledIndex); });
    }
    return lines;
}

bool TFcCheckList::ReadItemProperty(const QString& Name, const QString& Value)
{
    // Names match regardless of case; any other name returns false so the caller handles it.
    auto is = [&Name](const char* N) { return Name.compare(QLatin1String(N), Qt::CaseInsensitive) == 0; };
    if (!is("ItemEnabled") && !is("ItemState") && !is("ItemImageIndex") && !is("ItemDisabledIndex"))
        return false;
    const QStringList values = LegacyList(Value);
    // Values pair with items by position. Extra values are dropped, and items without a value keep
    // their record, so the items must exist before these properties are read.
    for (int i = 0; i < int(values.size()) && i < int(FPackets.size()); ++i) {
        TPacket& p = FPackets[size_t(i)];
        const QString& v = values[i];
        if (is("ItemEnabled"))
            p.Enabled = LegacyBool(v);
        else if (is("ItemState"))
            p.State = StoredCheckState(v.toInt());
        else if (is("ItemImageIndex"))
            p.ImageIndex = v.toInt();
        else
            p.DisabledIndex = v.toInt();
    }
    Invalidate();
    return true;
}

void TFcCheckList::SetItemState(int Index, TCheckBoxState Value)
{
    TPacket& p = Packet(Index);
    if (p.State != Value) {
        p.State = Value;
        // Only the box is repainted: the zone is cut to the glyph height and centred as
        // DrawListItem centres it. In a 20-pixel row, a 13-pixel box covers rows 3 to 16.
        TRect zone = CheckBoxZone(Index);
        zone.Top += (zone.Height() - FGlyphHeight) / 2;
        zone.Bottom = zone.Top + FGlyphHeight;
        InvalidateRect(zone);
    }
}

TRect TFcCheckList::ImageZone(int Index) const
{
    const TRect r = DrawnItemRect(Index);
    // Empty when no image list is set or DrawnItemRect is empty. Otherwise the zone lies between
    // the box and the text indent, mirrored for right-to-left.
    if (r.IsEmpty() || !FImages)
        return TRect();
    const int top = r.Top + (r.Height() - FImages->Height()) / 2, bottom = top + FImages->Height();
    if (UseRightToLeftAlignment())
        return Rect(r.Right - OwnerDrawItemIndent(), top, r.Right - FGlyphWidth - 4, bottom);
    return Rect(r.Left + FGlyphWidth + 4, top, r.Left + OwnerDrawItemIndent(), bottom);
}

void TFcCheckList::SetItemEnabled(int Index, bool Value)
{
    TPacket& p = Packet(Index);
    if (p.Enabled != Value) {
        p.Enabled = Value;
        // The whole list repaints, since the box, the image and the text colour all depend on this
        // flag.
        Invalidate();
    }
}

void TFcCheckList::SetItemImageIndex(int Index, int Value)
{
    TPacket& p = Packet(Index);
    if (p.ImageIndex != Value) {
        p.ImageIndex = Value;
        InvalidateRect(ImageZone(Index));
    }
}

void TFcCheckList::SetItemDisabledIndex(int Index, int Value)
{
    TPacket& p = Packet(Index);
    if (p.DisabledIndex != Value) {
        p.DisabledIndex = Value;
        InvalidateRect(ImageZone(Index));
    }
}

void TFcCheckList::EnabledChanged()
{
    TFcCustomTabbedListBox::EnabledChanged();
    // The list's own enabled state is copied to every item, so re-enabling the list also enables
    // items that were disabled one by one.
    for (TPacket& p : FPackets)
        p.Enabled = Enabled();
}

int TFcCheckList::AddEx(const QString& S, bool Checked, bool Enabled, int ImageIndex, int DisabledIndex)
{
    const int i = AddItem(S);
    SetItemChecked(i, Checked);
    SetItemEnabled(i, Enabled);
    // -1 leaves the new record's image index as the record was created.
    if (ImageIndex != -1)
        SetItemImageIndex(i, ImageIndex);
    if (DisabledIndex != -1)
        SetItemDisabledIndex(i, DisabledIndex);
    return i;
}

void TFcCheckList::CheckAll()
{
    for (int i = 0; i < Count(); ++i)
        SetItemState(i, cbChecked);
}

void TFcCheckList::UncheckAll()
{
    for (int i = 0; i < Count(); ++i)
        SetItemState(i, cbUnchecked);
}

int TFcCheckList::ItemsChecked() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (FPackets[size_t(i)].State == cbChecked && !GetItemIsGroup(i))
            ++n;
    return n;
}

void TFcCheckList::SetGroupState(int GroupIndex, TCheckBoxState State)
{
    // Covers the rows after the group's header up to the next header or the end of the list. An
    // unknown group, with a negative header index, changes nothing.
    const int header = ItemIndexOfGroup(GroupIndex);
    if (header < 0)
        return;
    for (int i = header + 1; i < Count() && !GetItemIsGroup(i); ++i)
        SetItemState(i, State);
}

void TFcCheckList::EnableGroup(int GroupIndex)
{
    const int header = ItemIndexOfGroup(GroupIndex);
    // The header >= 0 test in the loop condition ends the loop at once for an unknown group.
    for (int i = header + 1; header >= 0 && i < Count() && !GetItemIsGroup(i); ++i)
        SetItemEnabled(i, true);
}

void TFcCheckList::DisableGroup(int GroupIndex)
{
    const int header = ItemIndexOfGroup(GroupIndex);
    for (int i = header + 1; header >= 0 && i < Count() && !GetItemIsGroup(i); ++i)
        SetItemEnabled(i, false);
}

bool TFcCheckList::CanChange(int Index, TCheckBoxState NewState)
{
    // Allowed unless an OnChanging handler sets allow to false.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Index, NewState, allow);
    return allow;
}

void TFcCheckList::Change(int Index, TCheckBoxState NewState)
{
    if (OnChange)
        OnChange(this, Index, NewState);
}

void TFcCheckList::ToggleCheckState()
{
    const int i = ItemIndex();
    // A toggle needs a current item that is enabled and not a group header; otherwise only the
    // pending flag is dropped.
    if (i < 0 || !GetItemEnabled(i) || GetItemIsGroup(i)) {
        FChangingState = false;
        return;
    }
    TCheckBoxState next = cbChecked;
    switch (GetItemState(i)) {
    // The cycle is unchecked, checked, unchecked; with AllowGrayed it is unchecked, grayed,
    // checked.
    case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    if (CanChange(i, next)) {
        SetItemState(i, next);
        // The pending flag is cleared on every path, and before OnChange so the handler runs with
        // no toggle pending.
        FChangingState = false;
        Change(i, next);
    } else {
        FChangingState = false;
    }
}

void TFcCheckList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFcCustomTabbedListBox::MouseDown(Button, Shift, X, Y);
    const int item = ItemAtPos(Point(X, Y), true);
    // ItemIndex is read after the base class has handled the press. A press arms a toggle only on
    // the box, or anywhere on an item when ToggleOnItemClick is set.
    if (Button == mbLeft && item >= 0 && (ToggleOnItemClick || CheckBoxZone(item).Contains(Point(X, Y)))) {
        FChangingState = true;
        FSelectedItem = ItemIndex();
    } else if (Button == mbRight && item >= 0 && item != ItemIndex()) {
        SetItemIndex(item);
        Click();
    }
}

void TFcCheckList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFcCustomTabbedListBox::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && FChangingState) {
        // The release must fall inside the client area, on the pressed item, with the selection
        // unchanged in between.
        const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
        // the press and the release on the same item
        if (ItemIndex() == FSelectedItem && inside && ItemAtPos(Point(X, Y), true) == FSelectedItem)
            ToggleCheckState();
        // Dropped after every left release, so a release anywhere else cancels the toggle.
        FChangingState = false;
    }
}

void TFcCheckList::DoStartDrag()
{
    // Starting a drag cancels a toggle armed by the press.
    FChangingState = false;
    TFcCustomTabbedListBox::DoStartDrag();
}

void TFcCheckList::KeyDown(Word& Key, TShiftState Shift)
{
    // Space only arms the toggle here; KeyUp completes it on the item that is current then.
    FSelectedItem = ItemIndex();
    if (Key == VK_SPACE)
        FChangingState = true;
    // Space goes on as any key: OnKeyDown sees it, and a multiple selection
    // without extended selection turns the focused item's choice with it
    TFcCustomTabbedListBox::KeyDown(Key, Shift);
}

void TFcCheckList::KeyUp(Word& Key, TShiftState Shift)
{
    // The toggle happens on release, so a held, repeating Space toggles only once.
    if (Key == VK_SPACE && FChangingState)
        ToggleCheckState();
    TFcCustomTabbedListBox::KeyUp(Key, Shift);
}

void TFcCheckList::KeyPress(QChar& Key)
{
    // The space character is swallowed so the base list never receives it as typed text; the
    // toggle is done in KeyDown and KeyUp.
    if (Key == QLatin1Char(' ')) {
        Key = QChar();
        return;
    }
    TFcCustomTabbedListBox::KeyPress(Key);
}

void TFcCheckList::SetCustomGlyphs(const TBitmap* Value)
{
    // Both branches change the strip, whose OnChange then runs CustomGlyphsChanged; a 0 x 0 size
    // means no strip.
    if (Value)
        FCustomGlyphs.Assign(Value);
    else
        FCustomGlyphs.SetSize(0, 0);
}

void TFcCheckList::CustomGlyphsChanged()
{
    // While loading, UseCustomGlyphs keeps its stored value instead of following the strip.
    if (!Loading())
        SetUseCustomGlyphs(!FCustomGlyphs.Empty());
    Invalidate();
}

void TFcCheckList::SetNumGlyphs(int Value)
{
    // At least 1, because UpdateGlyphDimensions divides the strip width by it.
    FNumGlyphs = std::max(1, Value);
    UpdateGlyphDimensions();
}

void TFcCheckList::SetCustomGlyphImages(TCustomImageList* Value)
{
    // There is no same-value check: the list is relinked and custom-glyph use re-evaluated on
    // every call.
    LinkImageList(this, FCustomGlyphImages, Value, [this] { CustomGlyphImagesChanged(); });
    CustomGlyphImagesChanged();
}

void TFcCheckList::CustomGlyphImagesChanged()
{
    // Pictures from an image list are used exactly when one is set and holds at least one image.
    SetUseCustomGlyphs(FCustomGlyphImages && FCustomGlyphImages->Count() > 0);
}

void TFcCheckList::SetUseCustomGlyphs(bool Value)
{
    if (FUseCustomGlyphs == Value)
        return;
    FUseCustomGlyphs = Value;
    UpdateGlyphDimensions();
}

// Each generated setter ignores an unchanged value; otherwise it stores the value and repaints the
// whole list.
#define FC_CL_SETTER(Name, Type, Field)          \
    void TFcCheckList::Set##Name(Type Value)     \
    {                                            \
        if (Field == Value)                      \
            return;                              \
        Field = Value;                           \
        Invalidate();                            \
    }
FC_CL_SETTER(AllowGrayed, bool, FAllowGrayed)
FC_CL_SETTER(HighlightColor, TColor, FHighlightColor)
FC_CL_SETTER(ItemFillColor, TColor, FItemFillColor)
FC_CL_SETTER(ItemFocusColor, TColor, FItemFocusColor)
FC_CL_SETTER(ItemFrameColor, TColor, FItemFrameColor)
FC_CL_SETTER(TransparentColor, TColor, FTransparentColor)
FC_CL_SETTER(WinMaskColor, TColor, FWinMaskColor)
#undef FC_CL_SETTER

void TFcCheckList::UpdateGlyphDimensions()
{
    // the cell size of the pictures in use, else the standard 13 x 13 box
    if (FUseCustomGlyphs && FCustomGlyphImages) {
        FGlyphWidth = FCustomGlyphImages->Width();
        FGlyphHeight = FCustomGlyphImages->Height();
    } else if (FUseCustomGlyphs && !FCustomGlyphs.Empty()) {
        // A strip holds FNumGlyphs cells side by side, so 78 pixels over 6 cells gives 13 each.
        FGlyphWidth = FCustomGlyphs.Width() / FNumGlyphs;
        FGlyphHeight = FCustomGlyphs.Height();
    } else {
        FGlyphWidth = 13;
        FGlyphHeight = 13;
    }
    UpdateItemHeight();
    Invalidate();
}

void TFcCheckList::Notification(TComponent* AComponent, TOperation Operation)
{
    TFcCustomTabbedListBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A freed list is forgotten, and the sizes that depended on it are recomputed.
    if (ForgetFreedImageList(FCustomGlyphImages, AComponent))
        UpdateGlyphDimensions();
    if (ForgetFreedImageList(FImages, AComponent))
        ImagesChanged();
}

void TFcCheckList::SelectGlyph(int Index, TBitmap* Glyph)
{
    TCanvas* c = Glyph->Canvas();
    const TRect g(0, 0, FGlyphWidth, FGlyphHeight);
    // the item's own flag picks the picture; disabling the list clears every
    // item's flag, and an item enabled since then shows as enabled
    const bool enabled = GetItemEnabled(Index);
    const int state = int(GetItemState(Index));  // unchecked, checked, grayed
    if (FUseCustomGlyphs && FCustomGlyphImages) {
        c->Brush()->SetColor(FTransparentColor);
        c->FillRect(g);
        // disabled pictures follow the enabled ones: 3..5, or 6..8 in a longer list
        const int disabledBase = FCustomGlyphImages->Count() < 7 ? 3 : 6;
        // A checked, disabled item takes image 4 from a 6-image list and image 7 from a 9-image
        // list.
        FCustomGlyphImages->Draw(c, 0, 0, enabled ? state : disabledBase + state, true);
        return;
    }
    if (FUseCustomGlyphs && !FCustomGlyphs.Empty()) {
        // The strip keeps enabled cells 0 to 2 and disabled cells 3 to 5; the cell index times the
        // glyph width gives the source rectangle.
        const int cell = enabled ? state : 3 + state;
        c->CopyRect(g, FCustomGlyphs.Canvas(), Bounds(cell * FGlyphWidth, 0, FGlyphWidth, FGlyphHeight));
        return;
    }
    // Themed boxes are drawn over the list colour. The plain box last uses the list's own frame,
    // mark, fill, focus and disabled colours.
    if (ThemeServicesEnabled()) {
        c->Brush()->SetColor(Color());
        c->FillRect(g);
        DrawThemedCheckBox(c, g, GetItemState(Index), enabled ? tsNormal : tsDisabled);
        return;
    }
    TFcGlyphColors co;
    co.FrameColor = FItemFrameColor;
    co.MarkColor = FHighlightColor;
    co.FillColor = FItemFillColor;
    co.FocusColor = FItemFocusColor;
    co.DisabledColor = FDisabledColor;
    DrawCheckBox(c, g, GetItemState(Index), enabled ? bdsNormal : bdsDisabled, Focused(), htsInterior, co, false, false);
}

namespace {

void ReplaceGlyphColour(TBitmap& Glyph, TColor From, TColor To)
{
    // ColorToRGB resolves system colours so pixels compare as actual RGB. When both sides are the
    // same colour, nothing is scanned.
    const TColor from = ColorToRGB(From), to = ColorToRGB(To);
    if (from == to)
        return;
    for (int y = 0; y < Glyph.Height(); ++y)
        for (int x = 0; x < Glyph.Width(); ++x)
            if (Glyph.Pixel(x, y) == from)
                Glyph.SetPixel(x, y, to);
}

}  // namespace

void TFcCheckList::DrawListItem(int Index, TRect R, TOwnerDrawState State)
{
    TCanvas* c = Canvas();
    // 2./3. the check box before the text
    TBitmap glyph(FGlyphWidth, FGlyphHeight);
    // The glyph is rendered into its own bitmap first so its key colours can be swapped before it
    // reaches the canvas.
    SelectGlyph(Index, &glyph);
    // the see-through colour becomes the list's, the mask colour the window's
    ReplaceGlyphColour(glyph, FTransparentColor, Color());
    // The mask colour is swapped only for custom pictures.
    if (FUseCustomGlyphs)
        ReplaceGlyphColour(glyph, FWinMaskColor, clWindow);
    const int imagesWidth = FImages ? FImages->Width() + 4 : 0;
    c->FillRect(R);
    const bool rtl = UseRightToLeftAlignment();
    // Placed at R.Left minus the box, image and gap widths, so it lands before any image;
    // right-to-left places it past R.Right instead.
    c->Draw(rtl ? R.Right + imagesWidth + 4 : R.Left - FGlyphWidth - imagesWidth - 4,
            R.Top + (R.Height() - FGlyphHeight) / 2, &glyph);
    // 4. the item's image
    const TPacket& p = Packet(Index);
    if (FImages) {
        const int x = rtl ? R.Right + 4 : R.Left - FImages->Width();
        const int y = R.Top + (R.Height() - FImages->Height()) / 2;
        // Without a disabled index, the single image is drawn with the list's enabled state. With
        // one, a disabled item shows that image instead, and either image is drawn as enabled.
        if (p.DisabledIndex == -1) {
            if (p.ImageIndex >= 0)
                FImages->Draw(c, x, y, p.ImageIndex, Enabled());
        } else {
            const int index = p.Enabled ? p.ImageIndex : p.DisabledIndex;
            if (index >= 0)
                FImages->Draw(c, x, y, index, true);
        }
    }
    // 5. the text
    if (!(State & odSelected))
        c->Font()->SetColor(p.Enabled && Enabled() ? Font()->Color()
                                                   : (Color() == clBtnShadow ? clBtnFace : clBtnShadow));
    // The base draws the text in the colour chosen above. Selected items keep the colour the
    // selection set; others take the font colour, or a shadow tone when the item or the list is
    // disabled. If the background is itself the shadow colour, button face is used instead.
    TFcCustomTabbedListBox::DrawListItem(Index, R, State);
}

void TFcCheckList::DefaultDrawItem(int Index, TRect R, TOwnerDrawState)
{
    // A clear brush keeps the background DrawListItem filled; the brush goes back to solid
    // afterwards.
    Canvas()->Brush()->SetStyle(bsClear);
    DrawTabbed(Strings(Index), R);
    Canvas()->Brush()->SetStyle(bsSolid);
}

// ---- the marked text format ---------------------------------------------------------------------

namespace {

QString ThreeDigits(int Index)
{
    // A negative index saves as three dashes, which NumberAt cannot read and so loads back as -1;
    // 5 saves as 005.
    return Index < 0 ? QStringLiteral("---") : QStringLiteral("%1").arg(Index, 3, 10, QLatin1Char('0'));
}

int NumberAt(const QString& Line, int From, int Length, int Default)
{
    bool ok = false;
    const int v = Line.mid(From, Length).toInt(&ok);
    // A field that is not a number, or is cut short, gives the default.
    return ok ? v : Default;
}

}  // namespace

QString TFcCheckList::SaveToText() const
{
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const TPacket& p = FPackets[size_t(i)];
        // One line per item: @, the enabled flag, the state, the image index, the disabled index
        // and the text, at columns 1, 3, 5 to 7, 9 to 11 and 13. An enabled item in state 1 with
        // image 5 saves as @1 1 005 --- Apple.
        out += QStringLiteral("@%1 %2 %3 %4 %5\r\n")
                   .arg(p.Enabled ? 1 : 0)
                   .arg(int(p.State))
                   .arg(ThreeDigits(p.ImageIndex), ThreeDigits(p.DisabledIndex), Strings(i));
    }
    return out;
}

void TFcCheckList::LoadFromText(const QString& Text)
{
    // Replaces the items rather than adding to them.
    Clear();
    // a line ends at CR LF, at a lone CR or at a lone LF, as in any text list
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(lineEnd);
    // A final line break leaves an empty last piece, which is dropped so it adds no empty item.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        AddMarkedLine(line);
    Invalidate();
}

void TFcCheckList::AddMarkedLine(const QString& Line, void* Object)
{
    TPacket p;
    QString text = Line;
    if (Line.startsWith(QLatin1Char('@'))) {
        // fields at fixed columns; short lines read as far as they go
        p.Enabled = Line.mid(1, 1) == QLatin1String("1");
        // A line such as @1 2 --- --- Pear reads as enabled, state 2, no images, text Pear.
        p.State = StoredCheckState(NumberAt(Line, 3, 1, 0));
        p.ImageIndex = NumberAt(Line, 5, 3, -1);
        p.DisabledIndex = NumberAt(Line, 9, 3, -1);
        text = Line.mid(13);
    } else if (Line.startsWith(QLatin1Char('&'))) {
        p.Enabled = Line.mid(1, 1) == QLatin1String("1");
        p.State = StoredCheckState(NumberAt(Line, 3, 1, 0));
        text = Line.mid(5);
    }
    // Any other line becomes an item with a default record and its whole text.
    AddPacketItem(text, Object, p);
}

void TFcCheckList::SaveToFile(const QString& FileName, TTextFileEncoding Encoding) const
{
    SaveTextFile(FileName, SaveToText(), Encoding);
}

void TFcCheckList::LoadFromFile(const QString& FileName)
{
    LoadFromText(LoadTextFile(FileName));
}

void TFcCheckList::LoadFromFile(const QString& FileName, TTextFileEncoding Encoding)
{
    LoadFromText(LoadTextFile(FileName, Encoding));
}

void TFcCheckList::SaveToStream(QIODevice* Stream, TTextFileEncoding Encoding) const
{
    SaveTextStream(Stream, SaveToText(), Encoding);
}

void TFcCheckList::LoadFromStream(QIODevice* Stream)
{
    LoadFromText(LoadTextStream(Stream));
}

void TFcCheckList::LoadFromStream(QIODevice* Stream, TTextFileEncoding Encoding)
{
    LoadFromText(LoadTextStream(Stream, Encoding));
}

void TFcCheckList::AddStrings(const QStringList& Lines)
{
    // marked lines carry their record; any other line is a plain item
    for (const QString& line : Lines)
        AddMarkedLine(line);
    // One repaint after all the lines are added.
    Invalidate();
}

void TFcCheckList::SetItems(const QStringList& Lines)
{
    Clear();
    // Clears first so the lines replace the items.
    AddStrings(Lines);
}

void TFcCheckList::AddStrings(const TFcCheckList& Source)
{
    // the items taken first: a list given itself adds each of its items once
    struct Copied {
        QString Text;
        void* Object;
        TPacket Packet;
    };
    std::vector<Copied> items;
    items.reserve(size_t(Source.Count()));
    for (int i = 0; i < Source.Count(); ++i)
        items.push_back({Source.Strings(i), Source.Objects(i), Source.Packet(i)});
    for (const Copied& c : items)
        AddPacketItem(c.Text, c.Object, c.Packet);
    Invalidate();
}

void TFcCheckList::AddStrings(const TPacketStringList& Source)
{
    // Each item takes its text, object and record from the packet list.
    for (int i = 0; i < Source.Count(); ++i)
        AddPacketItem(Source.Strings(i), Source.Objects(i), Source.Packets(i));
    Invalidate();
}

void TFcCheckList::AddPacketItem(const QString& Item, void* Object, const TPacket& P)
{
    // The new item already has a record from AddItem; it is replaced by P.
    const int index = AddItem(Item, Object);
    Packet(index) = P;
}

int TFcCheckList::AddItem(const QString& Item, void* Object)
{
    // The text is cut at the first NUL character before it is added.
    const int null = Item.indexOf(QChar(0));
    const int count = Count();
    const int index = TFcCustomTabbedListBox::AddItem(null >= 0 ? Item.left(null) : Item, Object);
    // a list in a virtual style holds no lines of its own: none is added, and no record
    if (index < 0 || Count() == count)
        throw EOutOfResources(QStringLiteral("Unable to insert a line"));
    return index;
}

