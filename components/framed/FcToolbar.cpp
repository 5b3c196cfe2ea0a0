/*
 * Lays out a framed tool bar's child controls itself. TFcToolbarControlList keeps the layout order
 * as items that hold a control and its name. Names read from a stored window list wait in a
 * temporary list until Loaded resolves them against the owner and, where needed, appends the
 * unlisted children. AlignControls and the layout setters lead to PositionControls, which places
 * each visible listed control through PositionControl row by row, decides whether the overflow
 * popup button shows, and resizes the bar when AutoResize is on. Button settings reach children
 * through NotifyChildren, and SaveLayout and RestoreLayout keep order and visibility in a
 * TFcRegIniFile section named after the bar.
 */
#include "components/framed/FcToolbar.h"

#include "components/framed/FcFrames.h"
#include "components/framed/FcImageLink.h"
#include "components/framed/FcRegIniFile.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ThemedElements.h"

#include <algorithm>
#include <cmath>

// ---- TFcToolbarControlList ------------------------------------------------------------

int TFcToolbarControlList::IndexOf(const TControl* Control) const
{
    // Linear search by pointer: the first match wins, and -1 means the control is not listed.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Control == Control)
            return i;
    return -1;
}

int TFcToolbarControlList::IndexOfName(const QString& Name) const
{
    // The match ignores case, so "btnSave" and "BTNSAVE" find the same item; -1 when no name
    // matches.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->ControlName.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TFcToolbarControlList::AddControl(TControl* Control)
{
    // An already listed control keeps its place: adding it again returns its present index and
    // changes nothing.
    const int i = IndexOf(Control);
    if (i >= 0)
        return i;
    return Append(Control, Control->Name());
}

int TFcToolbarControlList::AddControlName(const QString& Name)
{
    const int i = IndexOfName(Name);
    if (i >= 0)
        return i;
    // The item has a name but a null Control, and layout skips it while Control stays null.
    return Append(nullptr, Name);
}

int TFcToolbarControlList::RemoveControl(const TControl* Control)
{
    const int i = IndexOf(Control);
    // Later items shift down by one; the result is the index the control had, or -1 when it was
    // not listed.
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
    return i;
}

int TFcToolbarControlList::RemoveControlName(const QString& Name)
{
    const int i = IndexOfName(Name);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
    return i;
}

void TFcToolbarControlList::Move(int From, int To)
{
    // Out-of-range or equal indices leave the list as it is.
    if (From == To || From < 0 || From >= Count() || To < 0 || To >= Count())
        return;
    // To is the final index after the erase, e.g. A B C D with Move(0, 2) gives B C A D.
    std::unique_ptr<TFcToolbarControl> item = std::move(FItems[size_t(From)]);
    FItems.erase(FItems.begin() + From);
    FItems.insert(FItems.begin() + To, std::move(item));
}

QStringList TFcToolbarControlList::Names() const
{
    QStringList names;
    // These are the stored names, not the live names of the controls as WriteControl uses.
    for (const auto& i : FItems)
        names << i->ControlName;
    return names;
}

int TFcToolbarControlList::Append(TControl* Control, const QString& Name)
{
    // Made through the virtual factory so a descendant list's items carry their own extra data.
    std::unique_ptr<TFcToolbarControl> item = CreateToolBarControl();
    item->Control = Control;
    item->ControlName = Name;
    FItems.push_back(std::move(item));
    // New items always go to the end, so the returned index is the last one.
    return Count() - 1;
}

std::unique_ptr<TFcToolbarControl> TFcToolbarControlList::CreateToolBarControl() const
{
    return std::make_unique<TFcToolbarControl>();
}

void TFcToolbarControlList::ReadControl(TFcStoredListReader& Reader)
{
    const QString name = Reader.ReadIdent();
    // An empty identifier adds nothing and leaves the last-read index unchanged.
    if (name.isEmpty())
        return;
    // A repeated name sets FIndexOfLastControlRead to its earlier entry, e.g. reading a, b, a
    // leaves the list a, b and the index 0.
    for (int i = 0; i < int(FTempControlList.size()); ++i)
        if (FTempControlList.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            FIndexOfLastControlRead = i;
            return;
        }
    FTempControlList << name;
    FIndexOfLastControlRead = int(FTempControlList.size()) - 1;
}

void TFcToolbarControlList::WriteControl(int Index, TFcStoredListWriter& Writer) const
{
    const TFcToolbarControl& item = Items(Index);
    // The live control's name is preferred, so a control renamed since it was listed is written
    // under its present name; a name-only item writes its stored name.
    Writer.WriteIdent(item.Control ? item.Control->Name() : item.ControlName);
}

// ---- TFcSpacer ----------------------------------------------------------------------------

TFcSpacer::TFcSpacer(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // The default 8 by 25 is a narrow upright strip, fitting a horizontal bar.
    SetBounds(0, 0, 8, 25);
}

void TFcSpacer::SetGrooved(bool Value)
{
    if (FGrooved != Value) {
        FGrooved = Value;
        Invalidate();
    }
}

void TFcSpacer::SetOrientation(TOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    // Width and height swap so the strip turns with the bar, e.g. 8x25 becomes 25x8; while loading
    // the streamed bounds are kept as they are.
    if (!Loading())
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TFcSpacer::Paint()
{
    // Without the groove the spacer draws nothing and only takes room.
    if (!FGrooved)
        return;
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    // The groove runs along the longer side, whatever FOrientation says: wider than tall gives a
    // horizontal line, otherwise a vertical one.
    const bool wide = r.Width() > r.Height();
    if (ThemeServicesEnabled()) {
        DrawThemedToolbarSeparator(c, r, !wide);
        return;
    }
    c->Brush()->SetStyle(bsSolid);
    if (wide) {
        // Two one-pixel lines, shadow then highlight, give the etched look; for a height of 8, y =
        // 0 + 4 - 1 = 3, so the lines sit on rows 3 and 4.
        const int y = r.Top + r.Height() / 2 - 1;
        c->Brush()->SetColor(clBtnShadow);
        c->FillRect(Rect(r.Left + 1, y, r.Right, y + 1));
        c->Brush()->SetColor(clBtnHighlight);
        c->FillRect(Rect(r.Left + 1, y + 1, r.Right, y + 2));
    } else {
        // For a width of 8 the lines fall on columns 3 and 4, starting one pixel below the top.
        const int x = r.Left + r.Width() / 2 - 1;
        c->Brush()->SetColor(clBtnShadow);
        c->FillRect(Rect(x, r.Top + 1, x + 1, r.Bottom));
        c->Brush()->SetColor(clBtnHighlight);
        c->FillRect(Rect(x + 1, r.Top + 1, x + 2, r.Bottom));
    }
}

// ---- TFcToolbar ------------------------------------------------------------------------------

TFcToolbar::TFcToolbar(TComponent* AOwner) : TFcCustomPanel(AOwner)
{
    // Starts as a top-aligned bar with a grooved line on its top side only, the same frame
    // AdjustStyle gives for alTop.
    FBorderInner = fsNone;
    FBorderOuter = fsGroove;
    FBorderSides = SideBit(sdTop);
    SetBorderWidth(0);
    // The base setter is called directly, bypassing the bar's own SetAlign, so neither AdjustStyle
    // nor the auto-resize height runs during construction.
    TControl::SetAlign(alTop);
    SetBounds(0, 0, 32, 32);
    ShowDockClientCaptions = false;
    FullRepaint = false;
    // Any change to the background bitmap repaints the bar.
    FBackground.OnChange = [this] { Invalidate(); };
}

TFcToolbar::~TFcToolbar()
{
    // Cleared first so changes to the bitmap while it is destroyed do not call back into this bar;
    // both image list links are then dropped.
    FBackground.OnChange = nullptr;
    UnlinkImageList(FImages);
    UnlinkImageList(FDisabledImages);
}

TFcToolbarControlList* TFcToolbar::ToolbarControls() const
{
    // Made at first use rather than in the constructor, where a descendant
    // bar's own kind of list could not be made yet.
    if (!FToolbarControls)
        FToolbarControls = const_cast<TFcToolbar*>(this)->CreateToolbarControlList();
    return FToolbarControls.get();
}

std::unique_ptr<TFcToolbarControlList> TFcToolbar::CreateToolbarControlList()
{
    return std::make_unique<TFcToolbarControlList>(this);
}

void TFcToolbar::ImagesChanged()
{
    // the buttons draw from the bar's lists too
    Invalidate();
    // Every child is invalidated, not only the tool buttons.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

void TFcToolbar::NotifyChildren(TFcToolbarNotification Notification)
{
    // Only children that implement IFcToolbarClient hear the change; the cast skips all others.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = dynamic_cast<IFcToolbarClient*>(Controls(i)))
            c->ToolbarChanged(Notification);
}

void TFcToolbar::ButtonSettingChanged(TFcToolbarNotification Notification)
{
    NotifyChildren(Notification);
    // A button setting changed outside SetTextOptions marks the text options as custom, because
    // the bar no longer matches a preset.
    if (!FUpdatingTextOptions)
        FTextOptions = ttoCustom;
}

void TFcToolbar::SetShowButtonCaptions(bool Value)
{
    if (FShowButtonCaptions != Value) {
        FShowButtonCaptions = Value;
        ButtonSettingChanged(tnShowCaptionsChanged);
    }
}

void TFcToolbar::SetButtonLayout(TButtonLayout Value)
{
    if (FButtonLayout != Value) {
        FButtonLayout = Value;
        ButtonSettingChanged(tnButtonLayoutChanged);
    }
}

void TFcToolbar::SetButtonWidth(int Value)
{
    if (FButtonWidth != Value) {
        FButtonWidth = Value;
        ButtonSettingChanged(tnButtonSizeChanged);
    }
}

void TFcToolbar::SetButtonHeight(int Value)
{
    if (FButtonHeight != Value) {
        FButtonHeight = Value;
        ButtonSettingChanged(tnButtonSizeChanged);
    }
}

void TFcToolbar::SetTextOptions(TFcToolbarTextOptions Value)
{
    if (FTextOptions == Value)
        return;
    // Raised so the setters called below do not turn FTextOptions back to ttoCustom through
    // ButtonSettingChanged; it is cleared at the end.
    FUpdatingTextOptions = true;
    FTextOptions = Value;
    const bool vertical = FOrientation == orVertical;
    switch (Value) {
    case ttoNoTextLabels:
        SetButtonLayout(blGlyphLeft);
        // Each preset sets layout, size and captions together, e.g. ttoShowTextLabels gives 60x40
        // buttons with captions and glyphs on top.
        UpdateButtonSize(25, 25, false);
        break;
    case ttoShowTextLabels:
        SetButtonLayout(blGlyphTop);
        UpdateButtonSize(60, 40, true);
        if (vertical)
            SetRowHeight(60);
        break;
    case ttoSelectiveTextOnRight:
        SetButtonLayout(blGlyphLeft);
        UpdateButtonSize(60, 25, true);
        if (vertical)
            SetRowHeight(60);
        break;
    case ttoCustom:
        break;
    }
    FUpdatingTextOptions = false;
}

void TFcToolbar::UpdateButtonSize(int NewWidth, int NewHeight, bool ShowCaptions)
{
    // The bar's own settings change first, each one notifying the IFcToolbarClient children.
    SetShowButtonCaptions(ShowCaptions);
    SetButtonWidth(NewWidth);
    SetButtonHeight(NewHeight);
    // Buttons that implement IFcToolbarButtonSizing are resized directly; they get glyph-top
    // layout only with captions and a height over 30, so 60x40 with captions gives blGlyphTop and
    // 60x25 gives blGlyphLeft.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<IFcToolbarButtonSizing*>(Controls(i)))
            b->ApplyToolbarSize(NewWidth, NewHeight, ShowCaptions,
                                ShowCaptions && NewHeight > 30 ? blGlyphTop : blGlyphLeft);
    // The row pitch follows the button's extent across the bar: its height on a horizontal bar,
    // its width on a vertical one.
    SetRowHeight(FOrientation == orVertical ? NewWidth : NewHeight);
}

void TFcToolbar::SetShowDivider(bool Value)
{
    if (FShowDivider == Value)
        return;
    FShowDivider = Value;
    // Written directly rather than through SetBorderOuter, so AutoStyle stays on.
    FBorderOuter = Value ? fsGroove : fsNone;
    Realign();
    Invalidate();
}

void TFcToolbar::SetBorderInner(TFrameStyleEx Value)
{
    // An explicit border change turns AutoStyle off, so AdjustStyle no longer overwrites the
    // chosen frame; setting the same value leaves AutoStyle on.
    if (Value != FBorderInner) {
        TFcCustomPanel::SetBorderInner(Value);
        FAutoStyle = false;
    }
}

void TFcToolbar::SetBorderOuter(TFrameStyleEx Value)
{
    // The same rule as for the inner border.
    if (Value != FBorderOuter) {
        TFcCustomPanel::SetBorderOuter(Value);
        FAutoStyle = false;
    }
}

void TFcToolbar::SetBorderSides(TSides Value)
{
    // The same rule again for the sides.
    if (Value != FBorderSides) {
        TFcCustomPanel::SetBorderSides(Value);
        FAutoStyle = false;
    }
}

void TFcToolbar::SetVisualStyle(TFcVisualStyle Value)
{
    if (Value != FVisualStyle) {
        TFcCustomPanel::SetVisualStyle(Value);
        // Only a real change reaches the children.
        NotifyChildren(tnVisualStyleChanged);
    }
}

void TFcToolbar::SetGradientColorStyle(TFcGradientColorStyle Value)
{
    if (Value != FGradientColorStyle) {
        TFcCustomPanel::SetGradientColorStyle(Value);
        NotifyChildren(tnVisualStyleChanged);
    }
}

void TFcToolbar::SetAlign(TAlign Value)
{
    // The frame is adjusted from the new value before the alignment changes.
    if (FAutoStyle)
        AdjustStyle(Value);
    TControl::SetAlign(Value);
    // A side-aligned bar gets a width of 32 and any other a height of 32; PositionControls may
    // resize it later.
    if (FAutoResize) {
        if (Value == alLeft || Value == alRight)
            SetWidth(32);
        else
            SetHeight(32);
    }
}

void TFcToolbar::AdjustStyle(TAlign A)
{
    // The groove goes only on the side named by the alignment; alNone and alClient fall to the top
    // side.
    FBorderInner = fsNone;
    FBorderOuter = FShowDivider ? fsGroove : fsNone;
    switch (A) {
    case alLeft: FBorderSides = SideBit(sdLeft); break;
    case alRight: FBorderSides = SideBit(sdRight); break;
    case alBottom: FBorderSides = SideBit(sdBottom); break;
    default: FBorderSides = SideBit(sdTop); break;
    }
    Realign();
    Invalidate();
}

// Each generated setter skips an unchanged value and otherwise lays the controls out again.
#define FC_TB_LAYOUT_SETTER(Name, Type, Field)     \
    void TFcToolbar::Set##Name(Type Value)         \
    {                                              \
        if (Field == Value)                        \
            return;                                \
        Field = Value;                             \
        PositionControls();                        \
    }
FC_TB_LAYOUT_SETTER(Margin, int, FMargin)
FC_TB_LAYOUT_SETTER(TopMargin, int, FTopMargin)
FC_TB_LAYOUT_SETTER(RowHeight, int, FRowHeight)
FC_TB_LAYOUT_SETTER(WrapControls, bool, FWrapControls)
#undef FC_TB_LAYOUT_SETTER

void TFcToolbar::SetOrientation(TOrientation Value)
{
    // Spacers among the children turn with the bar; other children keep their size.
    FOrientation = Value;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* s = dynamic_cast<TFcSpacer*>(Controls(i)))
            s->SetOrientation(Value);
    PositionControls();
}

void TFcToolbar::CheckAutoResize(bool& Value)
{
    // a bar inside a pager or a platform tool bar is sized by its host
    if (Parent()) {
        // The host is recognized by its runtime type name, compared without case; a match forces
        // Value to false whatever the caller asked for.
        const QString host = QString::fromLatin1(typeid(*Parent()).name());
        if (host.contains(QLatin1String("TPageScroller"), Qt::CaseInsensitive) ||
            host.endsWith(QLatin1String("8TToolBar"), Qt::CaseInsensitive))
            Value = false;
    }
}

void TFcToolbar::SetAutoResize(bool Value)
{
    // CheckAutoResize may change Value before the comparison, so a hosted bar never turns
    // AutoResize on.
    CheckAutoResize(Value);
    if (FAutoResize != Value) {
        FAutoResize = Value;
        PositionControls();
    }
}

void TFcToolbar::SetParent(TWinControl* AParent)
{
    TFcCustomPanel::SetParent(AParent);
    // The check runs again after every reparenting, because the new host may size the bar itself.
    CheckAutoResize(FAutoResize);
}

void TFcToolbar::SetBackground(const TBitmap* Value)
{
    // A null bitmap clears the background by making it 0x0, which Paint treats as no background.
    if (Value)
        FBackground.Assign(Value);
    else
        FBackground.SetSize(0, 0);
    Invalidate();
}

void TFcToolbar::SetImages(TCustomImageList* Value)
{
    // The link's callback repaints on later changes to the list; the direct call repaints for the
    // switch itself.
    LinkImageList(this, FImages, Value, [this] { ImagesChanged(); });
    ImagesChanged();
}

void TFcToolbar::SetDisabledImages(TCustomImageList* Value)
{
    LinkImageList(this, FDisabledImages, Value, [this] { ImagesChanged(); });
    ImagesChanged();
    Invalidate();
}

void TFcToolbar::SetRegIniFile(TFcRegIniFile* Value)
{
    FRegIniFile = Value;
    // Asks to be told when the file component is freed, so Notification can clear this pointer.
    if (Value)
        Value->FreeNotification(this);
}

void TFcToolbar::BiDiModeChanged()
{
    TFcCustomPanel::BiDiModeChanged();
    // Mirroring swaps the side the controls run from and the side the popup button sits on.
    PositionControls();
    PlacePopupButton();
}

void TFcToolbar::Notification(TComponent* AComponent, TOperation Operation)
{
    TFcCustomPanel::Notification(AComponent, Operation);
    // Only removals matter: the image lists, the file and a listed control each have their pointer
    // dropped.
    if (Operation != opRemove)
        return;
    ForgetFreedImageList(FImages, AComponent);
    ForgetFreedImageList(FDisabledImages, AComponent);
    if (AComponent == FRegIniFile)
        FRegIniFile = nullptr;
    // compared by address: the control is already past its own destructor
    for (int i = 0; i < ListedCount(); ++i) {
        // FToolbarControls is not null here, since ListedCount is nonzero only once the list
        // exists.
        const TControl* c = FToolbarControls->Items(i).Control;
        if (c && static_cast<const TComponent*>(c) == AComponent) {
            ToolbarControls()->RemoveControl(c);
            // While the bar itself is being destroyed, no layout runs.
            if (!(ComponentState() & csDestroying))
                PositionControls();
            // AddControl lists a control at most once, so the first match ends the search.
            break;
        }
    }
}

void TFcToolbar::ChangeScale(int M, int D)
{
    TFcCustomPanel::ChangeScale(M, D);
    // The row pitch scales with the rest, e.g. M 192 over D 96 turns 25 into 50; the margins are
    // not scaled here.
    FRowHeight = MulDiv(FRowHeight, M, D);
}

void TFcToolbar::VisibleChanged()
{
    TFcCustomPanel::VisibleChanged();
    if (OnVisibleChanged)
        OnVisibleChanged(this);
}

bool TFcToolbar::CanAutoSize(int& NewWidth, int& NewHeight)
{
    if (!TFcCustomPanel::CanAutoSize(NewWidth, NewHeight))
        return false;
    // FMargin of extra width after the children's box.
    NewWidth += FMargin;
    return true;
}

TPoint TFcToolbar::InvalidateMarginSize() const
{
    // This is the same case in which PlacePopupButton shows the button: a horizontal, unwrapped
    // bar.
    if (FOrientation == orHorizontal && !FWrapControls && FShowToolbarPopupButton)
        return {15, 1};
    return TFcCustomPanel::InvalidateMarginSize();
}

void TFcToolbar::SetToolbarControlNames(const QStringList& Names)
{
    TFcStoredListReader reader(Names);
    // Takes the same path as reading the window text.
    ReadToolbarControls(reader);
}

QStringList TFcToolbar::StoredProperties() const
{
    // An empty list writes no property, so loading later lists all children.
    if (ListedCount() == 0)
        return {};
    TFcStoredListWriter writer;
    for (int i = 0; i < ToolbarControls()->Count(); ++i)
        ToolbarControls()->WriteControl(i, writer);
    return {QStringLiteral("ToolbarControls = ") + writer.Text()};
}

bool TFcToolbar::ReadProperty(const QString& Name, const QString& Value)
{
    // Any other property name is left to the caller by returning false.
    if (Name.compare(QLatin1String("ToolbarControls"), Qt::CaseInsensitive) != 0)
        return false;
    TFcStoredListReader reader(Value);
    ReadToolbarControls(reader);
    return true;
}

void TFcToolbar::ReadToolbarControls(TFcStoredListReader& Reader)
{
    // Names still unresolved from an earlier read are dropped; the new list replaces them.
    ToolbarControls()->TempControlList().clear();
    while (!Reader.EndOfList())
        ToolbarControls()->ReadControl(Reader);
    // Outside loading, the names are resolved at once by running Loaded here.
    if (!Loading())
        Loaded();
}

void TFcToolbar::Loaded()
{
    TFcCustomPanel::Loaded();
    // the streamed names, resolved against the bar's owner; without any (or
    // when a listed control moved elsewhere) every child not yet listed follows
    bool listChildren = true;
    QStringList& names = ToolbarControls()->TempControlList();
    if (!names.isEmpty()) {
        bool dropped = false;
        for (const QString& name : names) {
            TComponent* owner = Owner() ? Owner() : this;
            auto* c = dynamic_cast<TControl*>(owner->FindComponent(name));
            // Names with no matching component are skipped silently.
            if (!c)
                continue;
            // A control that has since moved to another parent is not listed, and its absence
            // makes all current children be appended below.
            if (c->Parent() != this) {
                dropped = true;
                continue;
            }
            // Listed names come first, in stored order; AddControl ignores a repeat.
            ToolbarControls()->AddControl(c);
            // Registered so that its destruction reaches Notification and takes it off the list.
            c->FreeNotification(this);
        }
        names.clear();
        // Unless a control was dropped, unlisted children stay out of the list here; AlignControls
        // appends them later.
        listChildren = dropped;
    }
    if (listChildren)
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i) != FToolbarPopupButton) {
                ToolbarControls()->AddControl(Controls(i));
                Controls(i)->FreeNotification(this);
            }
    PositionControls();
    // With AutoStyle on, the frame is derived again from the final alignment.
    if (FAutoStyle)
        AdjustStyle(Align());
}

void TFcToolbar::AlignControls(TControl*, TRect&)
{
    // Layout waits for Loaded, which has the streamed order.
    if (Loading())
        return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // A newly inserted child joins at the end of the order.
        if (c != FToolbarPopupButton && ToolbarControls()->IndexOf(c) < 0) {
            ToolbarControls()->AddControl(c);
            c->FreeNotification(this);
        }
    }
    PositionControls();
    // The button is placed after the controls so that it sits on top at the bar's end.
    PlacePopupButton();
}

void TFcToolbar::PlacePopupButton()
{
    // Only a horizontal, unwrapped bar that shows the button gets one placed.
    if (Loading() || !FToolbarPopupButton || !FShowToolbarPopupButton || FWrapControls || FOrientation != orHorizontal)
        return;
    // at the end the buttons run to: the right, or the left when mirrored
    FToolbarPopupButton->SetBounds(UseRightToLeftAlignment() ? 0 : Width() - 14, 0, 14, Height());
    FToolbarPopupButton->SetVisible(true);
    // BringToFront keeps it above a control that runs under it.
    FToolbarPopupButton->BringToFront();
}

void TFcToolbar::SetShowToolbarPopupButton(bool Value)
{
    if (FShowToolbarPopupButton == Value)
        return;
    FShowToolbarPopupButton = Value;
    // Made on first need and kept; after that only its visibility follows the flag.
    if (!FToolbarPopupButton && Value) {
        FToolbarPopupButton = new TFcToolbarPopupButton(this);
        // Its frame takes the bar's adjusted flat colour.
        FToolbarPopupButton->SetFrameColor(AdjustColor(FlatColor(), FlatColorAdjustment()));
        FToolbarPopupButton->SetParent(this);
    }
    if (FToolbarPopupButton)
        FToolbarPopupButton->SetVisible(Value);
    PlacePopupButton();
    Invalidate();
}

void TFcToolbar::PositionControl(int Index, int Row, int& Pos)
{
    TControl* c = ToolbarControls()->Items(Index).Control;
    // A name-only item or a control being destroyed takes no room and leaves Pos unchanged.
    if (!c || (c->ComponentState() & csDestroying))
        return;
    if (FOrientation == orHorizontal) {
        if (c->AlignWithMargins())
            Pos += c->Margins.Left;
        // Centred in its row: for row 2, pitch 25, top margin 2, row height 25 and a control 22
        // high, top = 25 + 2 + 12 - 11 = 28.
        const int top = (Row - 1) * FCalculatedRowHeight + FTopMargin + FRowHeight / 2 - c->Height() / 2;
        // Mirrored from the right edge: with a width of 200, Pos 4 and a control 25 wide, left =
        // 171.
        const int left = UseRightToLeftAlignment() ? Width() - c->Width() - Pos : Pos;
        c->SetBounds(left, top, c->Width(), c->Height());
        // Pos moves past the control and its right margin, ready for the next one.
        Pos += c->Width() + (c->AlignWithMargins() ? c->Margins.Right : 0);
    } else {
        if (c->AlignWithMargins())
            Pos += c->Margins.Top;
        // Columns instead of rows: the cross offset uses FMargin, and Pos runs down from the top.
        const int left = (Row - 1) * FCalculatedRowHeight + FMargin + FRowHeight / 2 - c->Width() / 2;
        c->SetBounds(left, Pos, c->Width(), c->Height());
        Pos += c->Height() + (c->AlignWithMargins() ? c->Margins.Bottom : 0);
    }
}

void TFcToolbar::PositionControls()
{
    // FPositioning blocks a nested call set off by the resizing and button changes below.
    if (Loading() || FPositioning)
        return;
    FPositioning = true;
    const bool horizontal = FOrientation == orHorizontal;
    const int n = ListedCount();
    // 1. the overflow decision, by where the last visible control was placed
    if (horizontal && !FWrapControls && n > 0) {
        // Walks back from the end to the last visible control; it stops at index 0 even if that
        // one is hidden.
        int last = n - 1;
        while (last > 0 && !(ToolbarControls()->Items(last).Control && ToolbarControls()->Items(last).Control->Visible()))
            --last;
        TControl* c = ToolbarControls()->Items(last).Control;
        // The button shows when that control crosses the far margin, e.g. left 300 and width 25 on
        // a bar 320 wide with margin 4: 325 > 316.
        if (c && c->Visible() && !AutoSize())
            SetShowToolbarPopupButton(UseRightToLeftAlignment() ? c->Left() < FMargin
                                                                : c->Left() + c->Width() > Width() - FMargin);
        else
            SetShowToolbarPopupButton(false);  // nothing shown, or a bar that grows: nothing cut off
    }
    // 2.
    int pos = FMargin, row = 1, maxPos = 0;
    // Row 1's pitch; a descendant can give each row its own through CalculateRowHeight.
    FCalculatedRowHeight = CalculateRowHeight(1);
    const int limit = horizontal ? Width() - FMargin : Height() - FMargin;
    // 3.
    for (int i = 0; i < n; ++i) {
        TControl* c = ToolbarControls()->Items(i).Control;
        if (!c || !c->Visible())
            continue;
        const int extent = horizontal ? c->Width() : c->Height();
        // A control that would cross the limit starts a new row, except the first one; e.g. limit
        // 196, pos 180 and extent 25 give 205 > 196.
        if (i > 0 && FWrapControls && pos + extent > limit) {
            pos = FMargin;
            ++row;
            FCalculatedRowHeight = CalculateRowHeight(row);
        }
        PositionControl(i, row, pos);
        // maxPos ends as the far edge after the last placed control, its trailing margin included.
        maxPos = std::max(maxPos, pos);
    }
    // 5. the bar fits its rows
    if (FAutoResize) {
        const TAlign a = Align();
        if (horizontal) {
            // A horizontal bar aligned to a side takes its length; otherwise its height comes from
            // the rows, so two rows of 25 with top margin 2 give 54.
            if ((a == alLeft || a == alRight) && maxPos != 0)
                SetWidth(FMargin + maxPos);
            else if (a == alNone || a == alTop || a == alBottom)
                SetHeight(FRowHeight * row + 2 * FTopMargin);
        } else {
            // Vertical: the width comes from the columns, e.g. two of 25 with top margin 2 give
            // 54.
            if (a == alLeft || a == alRight)
                SetWidth(FRowHeight * row + FTopMargin + 2);
            else if ((a == alNone || a == alTop || a == alBottom) && maxPos != 0)
                SetHeight(FMargin + maxPos);
        }
        // The parent aligns again so the bar's neighbours follow its new size.
        if (Parent() && Parent()->Showing())
            Parent()->Realign();
    }
    FPositioning = false;
    // with AutoSize the bar fits what was just laid out, even when nothing moved
    AdjustSize();
}

void TFcToolbar::Paint()
{
    TCanvas* c = Canvas();
    // In the themed style, the frame and rebar background replace both the panel painting and the
    // bitmap.
    if (FVisualStyle == vsWinXP && ActiveStyleServicesEnabled()) {
        DrawInnerOuterBorders(c, GetControlRect(), FrameSet());
        DrawThemedRebarBackground(c, ClientRect());
    } else {
        PaintPanel();
        // The bitmap is tiled only when both dimensions are non-zero, which also keeps the counts
        // below from dividing by zero.
        if (FBackground.Width() > 0 && FBackground.Height() > 0) {
            const TRect r = FixClientRect(ClientRect(), true);
            // SaveDC and RestoreDC undo the clip once the tiling is done.
            const int saved = c->SaveDC();
            c->IntersectClipRect(r);
            // Rounded-up counts let partial tiles cover the edge: ClientWidth 100 and a bitmap 32
            // wide give 4 columns.
            const int cols = (ClientWidth() + FBackground.Width() - 1) / FBackground.Width();
            const int rows = (ClientHeight() + FBackground.Height() - 1) / FBackground.Height();
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x)
                    c->Draw(r.Left + x * FBackground.Width(), r.Top + y * FBackground.Height(), &FBackground);
            c->RestoreDC(saved);
        }
    }
    // The overflow button is a child window: the window system paints it in
    // the same pass, right after the bar. Asking for its paint from here
    // would make the bar paint again, and so on for ever.
}

void TFcToolbar::SaveLayout()
{
    // Without a file component it throws ENoRegIniFile before anything is written.
    if (!FRegIniFile)
        throw ENoRegIniFile(QStringLiteral("No TFcRegIniFile component specified"));
    // One section per bar, named after it, with the keys TextOptions, Count and Control0, Control1
    // and so on.
    const QString section = Name();
    FRegIniFile->WriteInteger(section, QStringLiteral("TextOptions"), int(FTextOptions));
    FRegIniFile->WriteInteger(section, QStringLiteral("Count"), ToolbarControls()->Count());
    for (int i = 0; i < ToolbarControls()->Count(); ++i) {
        const TFcToolbarControl& item = ToolbarControls()->Items(i);
        // Only a present, hidden control is marked; the "##" prefix is the hidden flag, and the
        // stored name, not the live one, follows it.
        const bool hidden = item.Control && !item.Control->Visible();
        FRegIniFile->WriteString(section, QStringLiteral("Control%1").arg(i),
                                 (hidden ? QStringLiteral("##") : QString()) + item.ControlName);
    }
}

void TFcToolbar::RestoreLayout()
{
    if (!FRegIniFile)
        throw ENoRegIniFile(QStringLiteral("No TFcRegIniFile component specified"));
    const QString section = Name();
    const int count = FRegIniFile->ReadInteger(section, QStringLiteral("Count"), 0);
    // Restored only when the saved count equals the present count; otherwise order and visibility
    // stay as they are and only TextOptions is read.
    if (count > 0 && count == ToolbarControls()->Count()) {
        for (int i = 0; i < count; ++i) {
            // Empty or unknown names are skipped, leaving that slot to whatever item ends up
            // there.
            QString name = FRegIniFile->ReadString(section, QStringLiteral("Control%1").arg(i), QString());
            if (name.isEmpty())
                continue;
            const bool hidden = name.startsWith(QLatin1String("##"));
            if (hidden)
                name = name.mid(2);
            const int at = ToolbarControls()->IndexOfName(name);
            if (at < 0)
                continue;
            // Each saved name moves into slot i in turn, so the order is built front to back; e.g.
            // saved C A B over A B C: moving C to 0 gives C A B, and A and B are already in place.
            ToolbarControls()->Move(at, i);
            // Visibility goes to the control now at slot i; a name-only item has none to change.
            if (TControl* c = ToolbarControls()->Items(i).Control)
                c->SetVisible(!hidden);
        }
        PositionControls();
    }
    const int options = FRegIniFile->ReadInteger(section, QStringLiteral("TextOptions"), -1);
    // Values outside the enum, including the -1 default for a missing key, leave the options
    // alone.
    if (options >= 0 && options <= int(ttoCustom))
        SetTextOptions(TFcToolbarTextOptions(options));
}
