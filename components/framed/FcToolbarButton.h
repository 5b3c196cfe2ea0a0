#pragma once
// The older button of the framed tool bar: a flat speed button with a second
// glyph shown while the mouse is over it, a caption that can be hidden (and
// comes back when shown again), and an action link that can leave the
// caption alone. The bar's text options size it directly.

#include "components/framed/FcCommon.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DialogKeys.h"

class TCustomAction;
class TFcToolbarButton;

// The older button's link to its action: the action's caption, checked state
// and picture reach the button through it. The caption counts as not linked
// while the button ignores the action's caption, so a button keeps its own
// text whatever the action says.
class TFcToolbarButtonActionLink {
public:
    explicit TFcToolbarButtonActionLink(TFcToolbarButton* Client) : FClient(Client) {}
    bool IsCaptionLinked() const;
    // The button's caption, when linked (kept aside while the caption is hidden).
    void SetCaption(const QString& Value);
    // The button's Down.
    void SetChecked(bool Value);
    // The glyph: the picture ImageIndex of the action list's images on a
    // fuchsia ground, when the list has images and the index is within it.
    void SetImageIndex(int Value);

protected:
    TFcToolbarButton* FClient;
};

class TFcToolbarButton : public TSpeedButton, public IFcToolbarButtonSizing, public TDialogKeyTarget {
public:
    explicit TFcToolbarButton(TComponent* AOwner);
    ~TFcToolbarButton() override;

    // Changed in place (loaded, resized, assigned) it recounts its pictures and repaints.
    TBitmap* HotGlyph() { return &FHotGlyph; }
    // Copies the picture and turns the hot glyph on.
    virtual void SetHotGlyph(const TBitmap* Value);
    int HotNumGlyphs() const { return FHotNumGlyphs; }
    virtual void SetHotNumGlyphs(int Value);
    bool UseHotGlyph = false;
    // The action's caption is not taken over.
    bool IgnoreActionCaption = false;
    QString Caption() const { return TSpeedButton::Caption(); }
    // Shown: sets the text; hidden: keeps it for when the caption is shown again.
    virtual void SetCaption(const QString& Value);
    bool ShowCaption() const { return FShowCaption; }
    virtual void SetShowCaption(bool Value);
    // The caption kept while it is hidden.
    QString SavedCaption() const { return FSaveCaption; }
    // What a window text keeps beside the published properties: the hidden
    // caption as "SaveCaption = 'text'", only while the caption is hidden.
    QStringList StoredExtraProperties() const;
    // Reads such a line back; true when the name is one of them.
    bool ReadExtraProperty(const QString& Name, const QString& Value);
    TFcAboutInfo About;
    TFcToolbarButtonActionLink* ActionLink() { return &FActionLink; }

    void ActionChange(TBasicAction* Sender, bool CheckDefaults) override;
    void ApplyToolbarSize(int Width, int Height, bool ShowCaption, TButtonLayout Layout) override;
    // The caption's accelerator: a grouped button toggles, then the click fires.
    bool DialogChar(Word Key, TShiftState Shift) override;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    void HotGlyphChanged();
    bool FChangingGlyph = false;
    TBitmap FHotGlyph;
    int FHotNumGlyphs = 1;
    TBitmap FStdGlyph;
    int FStdNumGlyphs = 0;
    QString FSaveCaption;
    bool FShowCaption = true;
    TFcToolbarButtonActionLink FActionLink{this};
};

// The glyphs of the standard bitmap-button kinds, one per kind; kept for
// the library's bitmap buttons, which this program does not place, so the
// entries stay empty.
extern TBitmap* BitBtnGlyphs[11];
