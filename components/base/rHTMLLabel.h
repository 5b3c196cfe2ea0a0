/*
 * Declares TrHTMLLabel, a label whose caption is markup with anchors, variables and an optional 3D
 * shadow, and TrURLLabel, an underlined label that opens URLCommand when clicked.
 */
#pragma once
// The HTML label (a label whose caption is mini-HTML markup, with links) and
// the small link label.

#include "components/base/rHTMLDrawText.h"
#include "platform/ui/StdCtrls.h"

#include <QStringList>

using TGetParameter = std::function<void(TComponent* Sender, QString& ParamStr)>;

class TrHTMLLabel : public TLabel {
public:
    explicit TrHTMLLabel(TComponent* AOwner);
    ~TrHTMLLabel() override;

    QStringList CaptionStrings() const { return FCaptionStrings; }
    void SetCaptionStrings(const QStringList& Lines);
    bool CaptionSkipEnter() const { return FCaptionSkipEnter; }
    // Setters that affect the text's size call Changed so that bounds are recomputed; setters that
    // only affect colour or decoration just invalidate.
    void SetCaptionSkipEnter(bool V) { FCaptionSkipEnter = V; Changed(); }
    bool CaptionSimpleText() const { return FCaptionSimpleText; }
    void SetCaptionSimpleText(bool V) { FCaptionSimpleText = V; Changed(); }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor V) { FFontColor = V; Invalidate(); }
    TColor AnchorColor() const { return FAnchorColor; }
    void SetAnchorColor(TColor V) { FAnchorColor = V; Invalidate(); }
    bool ShowText3D() const { return FShowText3D; }
    void SetShowText3D(bool V) { FShowText3D = V; Invalidate(); }
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor V) { FShadowColor = V; Invalidate(); }
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int V) { FShadowSize = V; Invalidate(); }
    bool ShowBeveled() const { return FShowBeveled; }
    void SetShowBeveled(bool V) { FShowBeveled = V; Invalidate(); }
    uint8_t InnerSpace() const { return FInnerSpace; }
    void SetInnerSpace(uint8_t V) { FInnerSpace = V; Changed(); }
    uint8_t TabGridWidth() const { return FTabGridWidth; }
    // Zero is stored as 1, so the tab grid width is never 0.
    void SetTabGridWidth(uint8_t V) { FTabGridWidth = V == 0 ? 1 : V; Changed(); }
    TAnchorClickEvent OnAnchorClick;
    TGetParameter OnGetParameter;

    void FreeAnchorInfo();
    const TAnchorList& Anchors() const { return AnchorInfoList; }
    int ActiveAnchor() const { return actAnchorItem; }
    // The anchor whose rectangle strictly contains the point, or -1.
    int AnchorAt(int X, int Y) const;

protected:
    void Loaded() override;
    QString GetLabelText() override;
    void DoDrawText(TRect& Rect, unsigned Flags) override;
    void Changed();

public:
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;
    void Click() override;

private:
    // True when no hint was set at load, letting drawing manage FHint.
    bool ACaptionAsHint = false;
    // Index into AnchorInfoList of the anchor under the mouse; -1 means none.
    int actAnchorItem = -1;
    TAnchorList AnchorInfoList;
    QStringList FCaptionStrings;
    bool FCaptionSkipEnter = false;
    bool FCaptionSimpleText = false;
    // clNone means the colour comes from the style's label text colour, and it is required for the
    // plain drawing path.
    TColor FFontColor = clNone;
    bool FShowText3D = false;
    TColor FShadowColor = clBtnShadow;
    TColor FAnchorColor = clNone;
    int FShadowSize = 1;
    bool FShowBeveled = false;
    // Padding on every side of the text, 0 to 255.
    uint8_t FInnerSpace = 0;
    uint8_t FTabGridWidth = 30;
};

class TrURLLabel : public TLabel {
public:
    explicit TrURLLabel(TComponent* AOwner);
    // Text colour while the mouse is away; HotColor is used while it is over the label.
    TColor FontColor = clHighlight;
    TColor HotColor = clHotLight;
    QString URLCommand() const { return FURLCommand; }
    void SetURLCommand(const QString& V);
    void Click() override;

protected:
    void Loaded() override;
    void DoDrawText(TRect& Rect, unsigned Flags) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    QString FURLCommand;
    // Set by MouseEnter and cleared by MouseLeave to choose between HotColor and FontColor.
    bool MouseOver = false;
};
