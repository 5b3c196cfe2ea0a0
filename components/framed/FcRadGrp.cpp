/*
 * Keeps one TFcGroupButton per line in FItems, lays the visible buttons out in columns, and copies
 * the group's item look onto each button. Buttons add themselves to FButtons when constructed and
 * remove themselves when destroyed, so SetButtonCount only creates and deletes them. A button's
 * Click goes to ButtonClick, which asks OnChanging through CanChange and then either records
 * FItemIndex and notifies, or checks the kept button again. Arrow keys on a button go to
 * MoveFocus, and FocusChanged calls DoExit once when the focus leaves the buttons for a control
 * outside. FReading, FUpdating and FArranging stop updates from re-entering.
 */
#include "components/framed/FcRadGrp.h"

#include "components/framed/FcImageLink.h"
#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcSystem.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"

#include <algorithm>
#include <utility>

// ---- TFcGroupButton -----------------------------------------------------------------------

TFcGroupButton::TFcGroupButton(TFcCustomRadioGroup* AGroup) : TFcRadioButton(AGroup), FGroup(AGroup)
{
    // The button registers itself, so the group's list and the group's child controls always
    // match.
    FGroup->FButtons.push_back(this);
    FAlignmentVertical = avCenter;
    FAutoSize = true;
    FWordWrap = false;
    // Settings are applied before SetParent, and the button starts with the group's enabled state.
    SetEnabled(FGroup->Enabled());
    SetParentShowHint(false);
    SetParentFont(false);
    SetParent(FGroup);
}

TFcGroupButton::~TFcGroupButton()
{
    auto& list = FGroup->FButtons;
    // Erase-remove takes the button out of the group's list; SetButtonCount depends on this to
    // make progress when it deletes FButtons.back().
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TFcGroupButton::Click()
{
    // The radio button's own SetChecked(true) calls this Click, so every choice, by mouse,
    // keyboard or code, passes through the group's ButtonClick.
    FGroup->ButtonClick(this);
}

void TFcGroupButton::ChangeState()
{
    // FInClick stops a nested change while one is running. An exception from CanModify or the
    // change is reported to the application and swallowed, and the flag is cleared on both paths.
    if (FInClick)
        return;
    FInClick = true;
    try {
        if (FGroup->CanModify())
            TFcRadioButton::ChangeState();
    } catch (const Exception& e) {
        FInClick = false;
        if (Application)
            Application->HandleException(&e);
        return;
    }
    FInClick = false;
}

bool TFcGroupButton::DialogChar(Word Key, TShiftState Shift)
{
    // only the button's own accelerator asks the group, as a data-aware group's answer starts editing
    if (!IsAccel(Key, Caption()))
        return false;
    // The group is asked first; only if it allows modification does the base class focus the
    // button.
    return FGroup->CanModify() && TFcRadioButton::DialogChar(Key, Shift);
}

bool TFcGroupButton::WantsKey(Word Key, TShiftState Shift) const
{
    // Arrow keys are always claimed so dialog navigation does not take them; Enter is claimed only
    // when the group has TabOnEnter.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
        return true;
    if (Key == VK_RETURN && FGroup->TabOnEnter)
        return true;
    return TFcRadioButton::WantsKey(Key, Shift);
}

void TFcGroupButton::KeyDown(Word& Key, TShiftState Shift)
{
    // only the keys that change the choice ask whether the group may be modified: a data-aware
    // group's answer puts its record into edit mode
    if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
        if (FGroup->CanModify())
            FGroup->MoveFocus(this, Key == VK_RIGHT || Key == VK_DOWN);
        // The group's own key handling still sees the arrow, even when the group is read-only. Key
        // is cleared afterwards, so the radio button's Down-means-click rule never runs for a
        // group button.
        FGroup->KeyDown(Key, Shift);
        Key = 0;
        return;
    }
    if (Key == VK_RETURN && FGroup->TabOnEnter) {
        // Enter moves on to the control after the group, as Tab would
        Key = 0;
        PostTab(true);
        return;
    }
    // Space and Backspace are swallowed when the group cannot be modified.
    if ((Key == VK_SPACE || Key == VK_BACK) && !FGroup->CanModify()) {
        Key = 0;
        return;
    }
    TFcRadioButton::KeyDown(Key, Shift);
    // Only keys the button did not consume are passed on to the group.
    if (Key != 0)
        FGroup->KeyDown(Key, Shift);
}

void TFcGroupButton::KeyPress(QChar& Key)
{
    TFcRadioButton::KeyPress(Key);
    // Every key press reaches the group after the button has handled it.
    FGroup->KeyPress(Key);
}

// ---- TFcCustomRadioGroup ----------------------------------------------------------------------

TFcCustomRadioGroup::TFcCustomRadioGroup(TComponent* AOwner) : TFcCustomGroupBox(AOwner)
{
    // The item font starts with its own face and size until the control's font is copied over it
    // in FontChanged.
    FItemFont.SetName(QStringLiteral("Tahoma"));
    FItemFont.SetSize(8);
    FItemFont.OnChange = [this] { ItemFontChanged(); };
    FItems.OnChange = [this] { ItemsChanged(); };
    // A change to the strip switches custom glyphs on or off depending on whether the strip is
    // empty.
    FCustomGlyphs.OnChange = [this] {
        SetUseCustomGlyphs(!FCustomGlyphs.Empty());
        Invalidate();
    };
}

TFcCustomRadioGroup::~TFcCustomRadioGroup()
{
    // The callbacks are detached first, so freeing the members does not call back into a group
    // that is being destroyed. SetButtonCount(0) then deletes every button.
    FItemFont.OnChange = nullptr;
    FItems.OnChange = nullptr;
    FCustomGlyphs.OnChange = nullptr;
    UnlinkImageList(FCustomGlyphImages);
    SetButtonCount(0);
}

void TFcCustomRadioGroup::SetItems(const QStringList& Value)
{
    // copied as one change, the buttons made anew also for the same lines
    const auto changed = std::exchange(FItems.OnChange, nullptr);
    FItems.Assign(Value);
    FItems.OnChange = changed;
    ItemsChanged();
}

void TFcCustomRadioGroup::ItemsChanged()
{
    // While the group is reading, the index is left alone. Afterwards it is clamped to the last
    // line; for example, index 7 with 5 lines becomes 4, and an empty list gives -1.
    if (FReading)
        return;
    if (FItemIndex >= FItems.Count())
        FItemIndex = FItems.Count() - 1;
    UpdateButtons();
}

void TFcCustomRadioGroup::SetButtonCount(int Value)
{
    // Creating a button is enough to add it, and deleting the last one removes it, through the
    // button's constructor and destructor.
    while (int(FButtons.size()) < Value)
        new TFcGroupButton(this);
    while (int(FButtons.size()) > Value)
        delete FButtons.back();
}

void TFcCustomRadioGroup::UpdateButtons()
{
    SetButtonCount(FItems.Count());
    for (int i = 0; i < int(FButtons.size()); ++i)
        FButtons[size_t(i)]->SetCaption(FItems[i]);
    if (FItemIndex >= 0 && FItemIndex < int(FButtons.size())) {
        // FUpdating makes ButtonClick return early, so rebuilding the buttons neither asks
        // OnChanging nor fires Click.
        FUpdating = true;
        FButtons[size_t(FItemIndex)]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
    Invalidate();
}

void TFcCustomRadioGroup::SetItemIndex(int Value)
{
    // While reading, the raw value is stored; ItemsChanged clamps it later.
    if (FReading) {
        FItemIndex = Value;
        return;
    }
    // The index is clamped to the buttons: with 3 buttons, 10 becomes 2 and -5 becomes -1.
    Value = std::clamp(Value, -1, int(FButtons.size()) - 1);
    if (Value == FItemIndex)
        return;
    // Unchecking the old button fires no click; only checking the new one below goes through
    // ButtonClick.
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->SetChecked(false);
    // stored before the new button is checked: a refusal of a change made
    // from code keeps the new index (the stored value must show)
    FItemIndex = Value;
    if (FItemIndex < 0)
        return;
    // Checking the new button calls ButtonClick through Click. The flag holds for that call and is
    // cleared even if it throws.
    FSettingItemIndex = true;
    try {
        FButtons[size_t(FItemIndex)]->SetChecked(true);
    } catch (...) {
        FSettingItemIndex = false;
        throw;
    }
    FSettingItemIndex = false;
}

bool TFcCustomRadioGroup::CanModify()
{
    // Here only ReadOnly blocks changes.
    return !FReadOnly;
}

bool TFcCustomRadioGroup::CanChange(int NewIndex)
{
    // A change is allowed unless an OnChanging handler sets allow to false.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewIndex, allow);
    return allow;
}

void TFcCustomRadioGroup::ButtonClick(TFcGroupButton* Button)
{
    // 1.
    if (FUpdating)
        return;
    // 2.
    const int n = int(std::find(FButtons.begin(), FButtons.end(), Button) - FButtons.begin());
    if (CanChange(n)) {
        // 3.
        FItemIndex = n;
        // Step 3: the new index is stored before the change notice and Click, so handlers read the
        // new value.
        NotifyChanged();
        Click();
        return;
    }
    // 4. refused: the button of the kept index is chosen again
    FUpdating = true;
    try {
        if (FItemIndex == -1) {
            // With no kept index, the clicked button is unchecked again, leaving nothing chosen.
            Button->SetChecked(false);
        } else {
            TFcGroupButton* kept = FButtons[size_t(FItemIndex)];
            // Checking the kept button unchecks its siblings, the clicked one included; FUpdating
            // keeps that from coming back here.
            kept->SetChecked(true);
            // the kept button becomes the window's focus control (a hidden
            // window cannot take it)
            if (kept->CanFocus())
                kept->SetFocus();
        }
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TFcCustomRadioGroup::MoveFocus(TFcGroupButton* From, bool Forward)
{
    std::vector<TFcGroupButton*> visible;
    for (TFcGroupButton* b : FButtons)
        if (b->Visible())
            visible.push_back(b);
    // Only visible buttons take part. With fewer than two, or when From is not among them, nothing
    // moves.
    if (visible.size() < 2)
        return;
    auto it = std::find(visible.begin(), visible.end(), From);
    if (it == visible.end())
        return;
    size_t i = size_t(it - visible.begin());
    // Moves wrap around; with three visible buttons, forward from index 2 goes to 0, and backward
    // from 0 goes to 2.
    i = Forward ? (i + 1) % visible.size() : (i + visible.size() - 1) % visible.size();
    TFcGroupButton* target = visible[i];
    // The keyboard reaching a button chooses it: in an active window the
    // button's own entering does that as the focus arrives, and checking it
    // here again would ask OnChanging a second time after a refusal. Only a
    // window without the focus (the focus waits there) is chosen here.
    TCustomForm* f = GetParentForm(this);
    // This is worked out before SetFocus, since focusing could change the window's state.
    const bool entered = target->CanFocus() && f && f->Active();
    if (target->CanFocus())
        target->SetFocus();
    // A read-only target only takes the focus; it is not chosen.
    if (!entered && !target->ReadOnly())
        target->SetChecked(true);
}

void TFcCustomRadioGroup::SetColumns(int Value)
{
    // Columns are kept between 1 and 16.
    Value = std::clamp(Value, 1, 16);
    if (FColumns != Value) {
        FColumns = Value;
        ArrangeButtons();
        Invalidate();
    }
}

void TFcCustomRadioGroup::SetStartPos(int Index, int Value)
{
    // Index 1 selects the X start; any other index selects Y.
    int& field = Index == 1 ? FStartXPos : FStartYPos;
    if (field != Value) {
        field = Value;
        ArrangeButtons();
    }
}

// These setters re-lay the buttons out, which also copies the changed item setting onto every
// visible button through ApplyItemLook.
#define FC_RG_SETTER(Name, Type, Field)                 \
    void TFcCustomRadioGroup::Set##Name(Type Value)     \
    {                                                   \
        if (Field == Value)                             \
            return;                                     \
        Field = Value;                                  \
        ArrangeButtons();                               \
    }
FC_RG_SETTER(ItemFrameColor, TColor, FItemFrameColor)
FC_RG_SETTER(ItemHotTrack, bool, FItemHotTrack)
FC_RG_SETTER(ItemHotTrackColor, TColor, FItemHotTrackColor)
FC_RG_SETTER(ItemHotTrackColorType, TFcHotTrackColorType, FItemHotTrackColorType)
FC_RG_SETTER(ItemHighlightColor, TColor, FItemHighlightColor)
FC_RG_SETTER(LightTextStyle, bool, FLightTextStyle)
FC_RG_SETTER(TextStyle, TTextStyle, FTextStyle)
FC_RG_SETTER(TextHighlightColor, TColor, FTextHighlightColor)
FC_RG_SETTER(TextShadowColor, TColor, FTextShadowColor)
FC_RG_SETTER(TextShadowDepth, int, FTextShadowDepth)
FC_RG_SETTER(ReadOnly, bool, FReadOnly)
FC_RG_SETTER(ReadOnlyColor, TColor, FReadOnlyColor)
FC_RG_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus)
FC_RG_SETTER(SpaceEvenly, bool, FSpaceEvenly)
FC_RG_SETTER(VerticalSpacing, int, FVerticalSpacing)
FC_RG_SETTER(TransparentColor, TColor, FTransparentColor)
FC_RG_SETTER(WinMaskColor, TColor, FWinMaskColor)
#undef FC_RG_SETTER

void TFcCustomRadioGroup::SetTransparent(bool Value)
{
    TFcCustomGroupBox::SetTransparent(Value);
    // Transparency, the caption, the style and the banner can change the client rectangle or the
    // look of the items, so each of them re-arranges the buttons.
    ArrangeButtons();
}

void TFcCustomRadioGroup::SetCaption(const QString& Value)
{
    TFcCustomGroupBox::SetCaption(Value);
    ArrangeButtons();
}

void TFcCustomRadioGroup::SetGroupBoxStyle(TFcGroupBoxStyle Value)
{
    TFcCustomGroupBox::SetGroupBoxStyle(Value);
    ArrangeButtons();
    Invalidate();
}

// A banner of another height moves the buttons below it.
void TFcCustomRadioGroup::SetBannerHeight(int Value)
{
    TFcCustomGroupBox::SetBannerHeight(Value);
    ArrangeButtons();
    Invalidate();
}

void TFcCustomRadioGroup::SetCustomGlyphs(const TBitmap* Value)
{
    if (Value)
        FCustomGlyphs.Assign(Value);
    else
        FCustomGlyphs.SetSize(0, 0);
    // A newly assigned strip reaches the buttons through ArrangeButtons.
    ArrangeButtons();
}

void TFcCustomRadioGroup::SetCustomGlyphImages(TCustomImageList* Value)
{
    if (FCustomGlyphImages == Value)
        return;
    LinkImageList(this, FCustomGlyphImages, Value, [this] { CustomGlyphImagesChanged(); });
    CustomGlyphImagesChanged();
}

void TFcCustomRadioGroup::CustomGlyphImagesChanged()
{
    // A list switches custom glyphs on only when it has images; without a list the flag stays as
    // it is.
    if (FCustomGlyphImages)
        SetUseCustomGlyphs(FCustomGlyphImages->Count() > 0);
    ArrangeButtons();
    Invalidate();
}

void TFcCustomRadioGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TFcCustomGroupBox::Notification(AComponent, Operation);
    if (Operation == opRemove && ForgetFreedImageList(FCustomGlyphImages, AComponent)) {
        // After the list is freed, custom glyphs stay only if they were on and the strip still has
        // content.
        SetUseCustomGlyphs(FUseCustomGlyphs && !FCustomGlyphs.Empty());
        ArrangeButtons();
    }
}

bool TFcCustomRadioGroup::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    // The legacy Flat property is read as ItemHotTrack; every other name goes to the base class.
    if (Name.compare(QLatin1String("Flat"), Qt::CaseInsensitive) != 0)
        return TFcCustomGroupBox::ReadLegacyProperty(Name, Value);
    SetItemHotTrack(LegacyBool(Value));
    return true;
}

void TFcCustomRadioGroup::BiDiModeChanged()
{
    TFcCustomGroupBox::BiDiModeChanged();
    // Mirroring changes which side the buttons start from, so they are laid out again.
    ArrangeButtons();
}

void TFcCustomRadioGroup::SetUseCustomGlyphs(bool Value)
{
    FUseCustomGlyphs = Value;
    if (Value && FCustomGlyphImages) {
        FGlyphWidth = FCustomGlyphImages->Width();
        FGlyphHeight = FCustomGlyphImages->Height();
    } else if (Value) {
        FGlyphWidth = FCustomGlyphs.Width() / FNumGlyphs;
        FGlyphHeight = FCustomGlyphs.Height();
    } else {
        // Without custom glyphs, the group measures columns with a 13x13 glyph.
        FGlyphWidth = 13;
        FGlyphHeight = 13;
    }
    ArrangeButtons();
}

void TFcCustomRadioGroup::SetItemFont(const TFont& Value)
{
    if (!(FItemFont == Value))
        FItemFont.Assign(Value);
}

void TFcCustomRadioGroup::ItemFontChanged()
{
    // The item height follows the font's minimum height. FItemFontChanged marks the font as the
    // group's own, so later changes to the control's font stop overwriting it.
    FItemHeight = GetMinFontHeight(FItemFont);
    FItemFontChanged = true;
    ArrangeButtons();
    Invalidate();
}

void TFcCustomRadioGroup::SetItemHeight(int Value)
{
    // The flag is set even when the value is unchanged, so an explicit height is recorded in every
    // case.
    FItemHeightChanged = true;
    if (FItemHeight != Value) {
        FItemHeight = Value;
        ArrangeButtons();
    }
}

void TFcCustomRadioGroup::FontChanged()
{
    TFcCustomGroupBox::FontChanged();
    if (!FItemFontChanged) {
        // The control's font is copied with the callback detached, so the copy neither marks the
        // item font as the group's own nor recomputes the item height.
        auto keep = FItemFont.OnChange;
        FItemFont.OnChange = nullptr;
        FItemFont.Assign(*Font());
        FItemFont.OnChange = keep;
    }
    // the caption band follows the control's font even when the items keep their own
    ArrangeButtons();
}

void TFcCustomRadioGroup::ChangeScale(int M, int D)
{
    TFcCustomGroupBox::ChangeScale(M, D);
    // Only an item font that the group set itself is scaled here, with its callback detached so
    // the scaling does not recompute the item height.
    if (FItemFontChanged) {
        auto keep = FItemFont.OnChange;
        FItemFont.OnChange = nullptr;
        FItemFont.SetHeight(MulDiv(FItemFont.Height(), M, D));
        FItemFont.OnChange = keep;
    }
    // The spacing and offsets are scaled by M/D; for example, going from 96 to 144, a spacing of 4
    // becomes 6.
    FVerticalSpacing = MulDiv(FVerticalSpacing, M, D);
    FItemHeight = MulDiv(FItemHeight, M, D);
    FStartYPos = MulDiv(FStartYPos, M, D);
    FStartXPos = MulDiv(FStartXPos, M, D);
    ArrangeButtons();
}

void TFcCustomRadioGroup::EnabledChanged()
{
    TFcCustomGroupBox::EnabledChanged();
    for (TFcGroupButton* b : FButtons)
        b->SetEnabled(Enabled());
}

void TFcCustomRadioGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The size is compared before the base class applies the new bounds, so the buttons are laid
    // out again only on a resize, not on a move.
    const bool sized = AWidth != Width() || AHeight != Height();
    TFcCustomGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (sized)
        ArrangeButtons();
}

void TFcCustomRadioGroup::CustomFramingChanged()
{
    TFcCustomGroupBox::CustomFramingChanged();
    const TFcFrameController* c = FrameController();
    if (!c || !c->FrameVisible())
        return;
    // The frame colour reaches the buttons through the item setter and ArrangeButtons; the
    // disabled colour is set on each button directly, because ApplyItemLook does not copy it.
    SetItemFrameColor(c->FrameColor());
    for (TFcGroupButton* b : FButtons)
        b->SetDisabledColor(c->DisabledColor());
}

void TFcCustomRadioGroup::DoExit()
{
    // Left by the platform (the group held the focus itself, or took the
    // focus's way in as an outer control): the focus change that follows
    // must not leave it a second time.
    FFocusInside = false;
    TFcCustomGroupBox::DoExit();
}

void TFcCustomRadioGroup::FocusChanged(TWinControl* NewFocus)
{
    TFcCustomGroupBox::FocusChanged(NewFocus);
    // The focus is on the buttons, never on the group, and only the control
    // that loses it hears of it: the group is left when the focus goes from
    // inside it to a control outside, before that control is entered (a
    // data-bound group writes its field then). A button that holds the focus
    // again, as after a refused write, keeps the group entered.
    bool inside = NewFocus && ContainsControl(NewFocus);
    for (int i = 0; !inside && i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Controls(i)))
            inside = w->Focused();
    const bool leaving = FFocusInside && !inside;
    FFocusInside = inside;
    // DoExit runs only when the focus moves from inside to outside, and not while the group is
    // being destroyed.
    if (leaving && !(ComponentState() & csDestroying))
        DoExit();
}

void TFcCustomRadioGroup::ArrangeButtons()
{
    // FArranging blocks re-entry from the button calls below; reading, or having no buttons, skips
    // the layout.
    if (FReading || FButtons.empty() || FArranging)
        return;
    FArranging = true;
    int visible = 0;
    for (TFcGroupButton* b : FButtons)
        if (b->Visible())
            ++visible;
    // The rows are rounded up; for example, 7 visible buttons in 3 columns give 3 rows, with
    // buttons 0-2 in column 0, 3-5 in column 1 and 6 in column 2.
    const int rows = (visible + FColumns - 1) / FColumns;
    // Even spacing splits the width, less the start offset, both borders and 10 pixels; for
    // example, a width of 310 with zero offset and border gives 100 per column.
    const int evenWidth = (Width() - FStartXPos - 2 * BorderWidth() - 10) / FColumns;
    const std::vector<int> widths = FSpaceEvenly ? std::vector<int>(size_t(FColumns), 0) : ColumnTextWidths(rows);
    TRect r = ClientRect();
    AdjustClientRect(r);
    const int topY = FStartYPos + r.Top;
    // The visible buttons fill the columns top to bottom.
    int layout = 0;
    for (TFcGroupButton* b : FButtons) {
        if (!b->Visible())
            continue;
        ApplyItemLook(b);
        const int col = rows > 0 ? layout / rows : 0, row = rows > 0 ? layout % rows : 0;
        // Each row is one item height plus the spacing below the previous row, starting at the
        // client top plus FStartYPos.
        const int top = row * (FItemHeight + FVerticalSpacing) + topY;
        int left, width;
        if (FSpaceEvenly) {
            width = evenWidth;
            left = UseRightToLeftAlignment() ? ClientWidth() - (col * evenWidth + BorderWidth()) - evenWidth - FStartXPos
                                             : col * evenWidth + BorderWidth() + FStartXPos;
        } else {
            // Without even spacing, a column starts after the summed widths of the columns to its
            // left, and the button is 4 pixels narrower than its column.
            int sum = 0;
            for (int i = 0; i < col && i < FColumns; ++i)
                sum += widths[size_t(i)];
            const int colWidth = widths[size_t(std::min(col, FColumns - 1))];
            width = colWidth - 4;
            // Right to left, the same offsets are measured from the right edge of the client area.
            left = UseRightToLeftAlignment() ? ClientWidth() - (sum + BorderWidth()) - colWidth - FStartXPos + 4
                                             : sum + BorderWidth() + FStartXPos;
        }
        // the group places its buttons: their own sizing would undo the columns
        b->SetAutoSize(false);
        b->SetBounds(left, top, width, FItemHeight);
        ++layout;
    }
    FArranging = false;
}

// Each column as wide as its widest caption with the glyph.
std::vector<int> TFcCustomRadioGroup::ColumnTextWidths(int rows)
{
    std::vector<int> widths(size_t(FColumns), 0);
    TBitmap m(1, 1);
    m.Canvas()->SetFont(FItemFont);
    int layout = 0;
    for (TFcGroupButton* b : FButtons) {
        if (!b->Visible())
            continue;
        // Each caption is measured trimmed and without accelerator marks, in the item font, plus
        // the glyph and 12 pixels.
        const int w = m.Canvas()->TextWidth(RemoveAccelerators(b->Caption().trimmed())) + FGlyphWidth + 12;
        // This uses the same column split as ArrangeButtons, so each width matches the buttons
        // placed in that column.
        const size_t col = size_t(std::min(FColumns - 1, rows > 0 ? layout / rows : 0));
        widths[col] = std::max(widths[col], w);
        ++layout;
    }
    return widths;
}

// The group's item settings passed on to one button.
void TFcCustomRadioGroup::ApplyItemLook(TFcGroupButton* b)
{
    b->SetFont(FItemFont);
    b->SetBiDiMode(BiDiMode());
    b->SetTextHighlightColor(FTextHighlightColor);
    b->SetTextShadowColor(FTextShadowColor);
    b->SetTextShadowDepth(FTextShadowDepth);
    b->SetLightTextStyle(FLightTextStyle);
    b->SetTextStyle(FTextStyle);
    b->SetTransparent(Transparent());
    b->SetWinMaskColor(FWinMaskColor);
    b->SetTransparentColor(FTransparentColor);
    // An empty group strip is not passed on, so a button keeps the strip it already has.
    if (!FCustomGlyphs.Empty())
        b->SetCustomGlyphs(&FCustomGlyphs);
    b->SetCustomGlyphImages(FCustomGlyphImages);
    b->SetUseCustomGlyphs(FUseCustomGlyphs);
    b->SetFrameColor(FItemFrameColor);
    b->SetHotTrack(FItemHotTrack);
    b->SetHighlightColor(FItemHighlightColor);
    b->SetHotTrackColor(FItemHotTrackColor);
    b->SetHotTrackColorType(FItemHotTrackColorType);
    // The base setter is called directly to skip TFcRadioButton's sweep over its siblings; every
    // button receives the same value here anyway.
    b->TFcCustomGlyphButton::SetReadOnly(FReadOnly);
    b->SetReadOnlyColor(FReadOnlyColor);
    b->SetReadOnlyColorOnFocus(FReadOnlyColorOnFocus);
}
