#pragma once
// The framed check list: a tabbed list box with a three-state check box
// before every item, an optional image per item (another one while the item
// is disabled), items disabled one by one, group headers shown, and check
// changes that a handler can refuse. The items save and load in a marked
// text-line format.

#include "components/framed/FcCheckListStrings.h"
#include "components/framed/FcTabbedListBox.h"
#include "components/framed/FcTextFile.h"

#include <functional>
#include <vector>

class TCustomImageList;
class TPacketStringList;

struct TPacket {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
    int ImageIndex = -1;
    int DisabledIndex = -1;
};

using TStateChangingEvent = std::function<void(TComponent* Sender, int Index, TCheckBoxState NewState, bool& AllowChange)>;
using TStateChangeEvent = std::function<void(TComponent* Sender, int Index, TCheckBoxState NewState)>;

class TFcCheckList : public TFcCustomTabbedListBox {
public:
    explicit TFcCheckList(TComponent* AOwner);
    ~TFcCheckList() override;

    bool ToggleOnItemClick = false;
    // The items with their records; what is done through it carries them.
    // (The list box's plain texts stay reachable as TCustomListBox::Items.)
    TFcCheckListStrings* Items() { return &FCheckItems; }
    const TFcCheckListStrings* Items() const { return &FCheckItems; }
    TFcListBoxStrings* GetItems() override { return &FCheckItems; }
    // The look of the drawn check boxes; each setter repaints on a change.
    bool AllowGrayed() const { return FAllowGrayed; }
    virtual void SetAllowGrayed(bool Value);
    TColor HighlightColor() const { return FHighlightColor; }
    virtual void SetHighlightColor(TColor Value);
    TColor ItemFillColor() const { return FItemFillColor; }
    virtual void SetItemFillColor(TColor Value);
    TColor ItemFocusColor() const { return FItemFocusColor; }
    virtual void SetItemFocusColor(TColor Value);
    TColor ItemFrameColor() const { return FItemFrameColor; }
    virtual void SetItemFrameColor(TColor Value);
    TColor TransparentColor() const { return FTransparentColor; }
    virtual void SetTransparentColor(TColor Value);
    TColor WinMaskColor() const { return FWinMaskColor; }
    virtual void SetWinMaskColor(TColor Value);
    TCustomImageList* Images() const { return FImages; }
    virtual void SetImages(TCustomImageList* Value);
    int GlyphWidth() const { return FGlyphWidth; }
    int GlyphHeight() const { return FGlyphHeight; }
    // Own check-box pictures: a strip of NumGlyphs cells (unchecked, checked,
    // grayed, then the same disabled), or an image list in that order.
    // Changed in place (loaded, resized, assigned) it switches UseCustomGlyphs as SetCustomGlyphs does.
    TBitmap* CustomGlyphs() { return &FCustomGlyphs; }
    virtual void SetCustomGlyphs(const TBitmap* Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TCustomImageList* CustomGlyphImages() const { return FCustomGlyphImages; }
    virtual void SetCustomGlyphImages(TCustomImageList* Value);
    bool UseCustomGlyphs() const { return FUseCustomGlyphs; }
    virtual void SetUseCustomGlyphs(bool Value);
    TStateChangingEvent OnChanging;
    // After a toggle (Index, its new state). It hides the list box's own event for
    // a new current item, which stays reachable as TCustomListBox::OnChange.
    TStateChangeEvent OnChange;

    virtual bool GetItemChecked(int Index) const { return GetItemState(Index) == cbChecked; }
    virtual void SetItemChecked(int Index, bool Value) { SetItemState(Index, Value ? cbChecked : cbUnchecked); }
    virtual bool GetItemEnabled(int Index) const { return Packet(Index).Enabled; }
    virtual void SetItemEnabled(int Index, bool Value);
    virtual TCheckBoxState GetItemState(int Index) const { return Packet(Index).State; }
    virtual void SetItemState(int Index, TCheckBoxState Value);
    virtual int GetItemImageIndex(int Index) const { return Packet(Index).ImageIndex; }
    virtual void SetItemImageIndex(int Index, int Value);
    virtual int GetItemDisabledIndex(int Index) const { return Packet(Index).DisabledIndex; }
    virtual void SetItemDisabledIndex(int Index, int Value);
    int AddEx(const QString& S, bool Checked, bool Enabled, int ImageIndex = -1, int DisabledIndex = -1);
    void CheckAll();
    void UncheckAll();
    int ItemsChecked() const;
    void SetGroupState(int GroupIndex, TCheckBoxState State);
    void CheckGroup(int GroupIndex) { SetGroupState(GroupIndex, cbChecked); }
    void UncheckGroup(int GroupIndex) { SetGroupState(GroupIndex, cbUnchecked); }
    void EnableGroup(int GroupIndex);
    void DisableGroup(int GroupIndex);
    virtual void ToggleCheckState();
    // The text and object of an item; an index outside the items raises
    // EStringListError "List index out of bounds (%d)".
    QString Strings(int Index) const override;
    void* Objects(int Index) const override;
    // The per-item lists a window text keeps beside the strings: "ItemEnabled"
    // (True/False) and "ItemState" (0, 1, 2) when there are items, and with Images
    // also "ItemImageIndex" and "ItemDisabledIndex"; as "Name = (v1 v2 ...)" lines.
    QStringList StoredItemProperties() const;
    // Applies one such list in item order; true when the name is one of them.
    bool ReadItemProperty(const QString& Name, const QString& Value);
    // The marked text format, one line per item.
    QString SaveToText() const;
    void LoadFromText(const QString& Text);
    // Written through a temporary file: a failed write keeps the old one.
    void SaveToFile(const QString& FileName, TTextFileEncoding Encoding = TTextFileEncoding::Utf8) const;
    // Without an encoding the byte-order mark decides (without one strict UTF-8,
    // else Windows-1252); with one the bytes are read in it, its own mark skipped.
    void LoadFromFile(const QString& FileName);
    void LoadFromFile(const QString& FileName, TTextFileEncoding Encoding);
    void SaveToStream(QIODevice* Stream, TTextFileEncoding Encoding = TTextFileEncoding::Utf8) const;
    void LoadFromStream(QIODevice* Stream);
    void LoadFromStream(QIODevice* Stream, TTextFileEncoding Encoding);
    // Adds lines, reading marked ones ("@", "&") with their records.
    void AddStrings(const QStringList& Lines);
    // Adds another check list's items (or its own), each with its object and a copy of its record.
    void AddStrings(const TFcCheckList& Source);
    // Adds the lines of a string list that carries records, each with its object and record.
    void AddStrings(const TPacketStringList& Source);
    // Assigning the items: the list is emptied and the lines added as AddStrings does.
    void SetItems(const QStringList& Lines) override;
    // The text up to its first null character, with its object. A list that
    // takes no line (a virtual style's) raises EOutOfResources "Unable to insert a line".
    int AddItem(const QString& Item, void* Object = nullptr) override;
    int InitialTabStopOffset() const override { return FGlyphWidth; }
    // The check box zone of an item (where a press toggles).
    TRect CheckBoxZone(int Index) const;
    // Where an item's image is drawn (empty without Images or when the item is out of view).
    TRect ImageZone(int Index) const;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;

protected:
    // A press on a check box that becomes a drag of the item toggles nothing.
    void DoStartDrag() override;
    virtual bool CanChange(int Index, TCheckBoxState NewState);
    virtual void Change(int Index, TCheckBoxState NewState);
    virtual void SelectGlyph(int Index, TBitmap* Glyph);
    int OwnerDrawItemIndent() const override;
    void UpdateItemHeight() override;
    QString HorzExtentPrefix() const override { return QStringLiteral("\t"); }
    // The check list draws its own items in every style: the box is part of each.
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override { DrawOwnItem(Index, Rect, State); }
    void DrawListItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void EnabledChanged() override;
    void FontChanged() override;
    void ItemInserted(int Index) override;
    void ItemDeleted(int Index) override;
    void ItemMoved(int CurIndex, int NewIndex) override;
    void ItemsCleared() override;
    void ItemsCounted(int OldCount) override;
    void AddMarkedLine(const QString& Line, void* Object = nullptr);
    void AddPacketItem(const QString& Item, void* Object, const TPacket& P);
    const TPacket& Packet(int Index) const;
    TPacket& Packet(int Index);

    void CustomGlyphsChanged();
    void UpdateGlyphDimensions();
    void ImagesChanged();
    void CustomGlyphImagesChanged();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    friend class TFcCheckListStrings;
    TFcCheckListStrings FCheckItems{this};
    std::vector<TPacket> FPackets;
    TBitmap FCustomGlyphs;
    int FNumGlyphs = 6;
    TCustomImageList* FCustomGlyphImages = nullptr;
    bool FUseCustomGlyphs = false;
    TCustomImageList* FImages = nullptr;
    int FGlyphWidth = 13;
    int FGlyphHeight = 13;
    int FSelectedItem = -1;
    bool FChangingState = false;
    bool FAllowGrayed = false;
    TColor FHighlightColor = clHighlight;
    TColor FItemFillColor = clWindow;
    TColor FItemFocusColor = clWindow;
    TColor FItemFrameColor = clBtnShadow;
    TColor FTransparentColor = clOlive;
    TColor FWinMaskColor = clLime;
};
