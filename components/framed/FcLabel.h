/*
 * Declares a label control that extends the platform's TCustomLabel and also implements the
 * blinking-control and custom-framing-notification interfaces, so a blinking driver and a frame
 * controller can both call into it. Each appearance setting is a protected field with a default
 * value, an inline getter and a virtual setter, so a derived label can take over any one setter.
 * The frame controller is held as a plain pointer that starts null. Notification is declared as an
 * override, and the border and layout helpers take a rectangle either by value (FixClientRect) or
 * by reference (AdjustForBorders).
 */
#pragma once
// The library's text label: the platform label with raised, recessed and
// shadowed text, rotation flat or along an arc, a two-level border with its
// own band and margins, blinking, a hover colour and condensed captions.

#include "components/framed/FcBlinking.h"
#include "components/framed/FcFrameController.h"
#include "platform/ui/StdCtrls.h"

// FRotation starts at roNone, so a new label has no rotation until SetRotation is called.
enum TRotation { roNone, roFlat, roCurve };
// The nine anchor points cover three rows (upper, centre, lower) of three columns each;
// FCenterPoint starts at cpCenter.
enum TCenterPoint { cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter, cpLowerLeft,
                    cpLowerCenter, cpLowerRight };
// FCondenseCaption starts at ccNone, so captions are not condensed by default.
enum TFcCondenseCaption { ccNone, ccAtEnd, ccWithinPath };

// The Blink and CustomFramingChanged overrides answer the two interfaces, while Paint,
// FontChanged, TextChanged, MouseEnter, MouseLeave, Notification, AdjustBounds and Loaded override
// the label's own hooks.
class TFcLabel : public TCustomLabel, public IFcBlinkingControl, public IFcCustomFramingNotification {
public:
    explicit TFcLabel(TComponent* AOwner);
    ~TFcLabel() override;
    // "FrameSides" of older versions is read and ignored.
    bool ReadLegacyProperty(const QString& Name, const QString& Value);

    int Angle() const { return FAngle; }
    virtual void SetAngle(int Value);
    TRotation Rotation() const { return FRotation; }
    virtual void SetRotation(TRotation Value);
    TCenterPoint CenterPoint() const { return FCenterPoint; }
    virtual void SetCenterPoint(TCenterPoint Value);
    bool Blinking() const { return FBlinking; }
    virtual void SetBlinking(bool Value);
    TColor BlinkColor() const { return FBlinkColor; }
    virtual void SetBlinkColor(TColor Value);
    int BevelWidth() const { return FBevelWidth; }
    virtual void SetBevelWidth(int Value);
    TFrameStyleEx BorderInner() const { return FBorderInner; }
    virtual void SetBorderInner(TFrameStyleEx Value);
    TFrameStyleEx BorderOuter() const { return FBorderOuter; }
    virtual void SetBorderOuter(TFrameStyleEx Value);
    TSides BorderSides() const { return FBorderSides; }
    virtual void SetBorderSides(TSides Value);
    TColor BorderColor() const { return FBorderColor; }
    virtual void SetBorderColor(TColor Value);
    TColor BorderHighlight() const { return FBorderHighlight; }
    virtual void SetBorderHighlight(TColor Value);
    TColor BorderShadow() const { return FBorderShadow; }
    virtual void SetBorderShadow(TColor Value);
    int BorderWidth() const { return FBorderWidth; }
    virtual void SetBorderWidth(int Value);
    TFcCondenseCaption CondenseCaption() const { return FCondenseCaption; }
    virtual void SetCondenseCaption(TFcCondenseCaption Value);
    TColor FlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor Value);
    int FlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(int Value);
    bool FlyByEnabled() const { return FFlyByEnabled; }
    virtual void SetFlyByEnabled(bool Value);
    TColor FlyByColor() const { return FFlyByColor; }
    virtual void SetFlyByColor(TColor Value);
    bool LightTextStyle() const { return FLightTextStyle; }
    virtual void SetLightTextStyle(bool Value);
    TTextStyle TextStyle() const { return FTextStyle; }
    virtual void SetTextStyle(TTextStyle Value);
    TColor HighlightColor() const { return FHighlightColor; }
    virtual void SetHighlightColor(TColor Value);
    TColor ShadowColor() const { return FShadowColor; }
    virtual void SetShadowColor(TColor Value);
    int ShadowDepth() const { return FShadowDepth; }
    virtual void SetShadowDepth(int Value);
    int TextMargin() const { return FTextMargin; }
    virtual void SetTextMargin(int Value);
    TFcFrameController* FrameController() const { return FFrameController; }
    virtual void SetFrameController(TFcFrameController* Value);
    // This public field starts at fcnAll and has no setter of its own.
    TFcFrameControllerNotifications FrameControllerNotifications = fcnAll;
    // Passes straight through to the base label's SetTransparent, with no extra work in this
    // class.
    void SetTransparent(bool Value) { TCustomLabel::SetTransparent(Value); }
    // FCurrentColor starts at clWindowText, the same value as FFontColor and FOrigColor.
    TColor CurrentColor() const { return FCurrentColor; }
    TFcAboutInfo About;

    // Gives the blinking interface the same flag that Blinking() returns.
    bool GetBlinking() const override { return FBlinking; }
    void Blink(bool ShowBlinkColor) override;
    void CustomFramingChanged() override;
    // Takes the rectangle by value and returns the result, while AdjustForBorders changes the
    // caller's rectangle in place.
    TRect FixClientRect(TRect R, bool IncludeBorderWidth) const;
    void AdjustForBorders(TRect& R) const;
    void AdjustBounds() override;
    void Loaded() override;

protected:
    void Paint() override;
    void FontChanged() override;
    void TextChanged() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    int Thickness(TFrameStyleEx Style) const;
    unsigned TextFlags() const;
    unsigned CondenseFlags() const;
    void AdjustForLayout(unsigned Flags, TRect& R);
    void Draw3DText(TCanvas* C);
    void DrawArcText(TCanvas* C);
    TPoint CalcCenterPoint() const;
    void CalcRadius(int& RX, int& RY) const;
    void StyleChanged();

    int FAngle = 0;
    // The blink colour starts at clHighlight, and FBlinkState starts at bsOff to match FBlinking
    // being false.
    TColor FBlinkColor = clHighlight;
    TBlinkState FBlinkState = bsOff;
    bool FBlinking = false;
    int FBevelWidth = 1;
    // Both border levels start at fsNone and FBorderWidth starts at 0, with FBevelWidth at 1.
    TFrameStyleEx FBorderInner = fsNone;
    TFrameStyleEx FBorderOuter = fsNone;
    TSides FBorderSides = sdAllSides;
    TColor FBorderColor = clBtnFace;
    TColor FBorderHighlight = clBtnHighlight;
    TColor FBorderShadow = clBtnShadow;
    int FBorderWidth = 0;
    TColor FFlatColor = clBtnShadow;
    int FFlatColorAdjustment = 30;
    TColor FFontColor = clWindowText;
    // The label stays null until SetFrameController is given a controller.
    TFcFrameController* FFrameController = nullptr;
    TCenterPoint FCenterPoint = cpCenter;
    TColor FOrigColor = clWindowText;
    // Both fly-by flags start false, with clHighlight as the fly-by colour.
    bool FFlyByEnabled = false;
    bool FFlyByOver = false;
    TColor FFlyByColor = clHighlight;
    bool FLightTextStyle = false;
    TTextStyle FTextStyle = FcCommon::tsNormal;
    TRotation FRotation = roNone;
    TColor FHighlightColor = clBtnHighlight;
    TColor FShadowColor = clBtnShadow;
    // The shadow depth starts at 2 and the text margin at 0.
    int FShadowDepth = 2;
    int FTextMargin = 0;
    TFcCondenseCaption FCondenseCaption = ccNone;
    TColor FCurrentColor = clWindowText;
    bool FSettingFlyBy = false;
};
