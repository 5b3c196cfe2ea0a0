#include "components/framed/FcToolbarButton.h"

#include "platform/ui/ActnList.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ImgList.h"

TBitmap* BitBtnGlyphs[11] = {};

TFcToolbarButton::TFcToolbarButton(TComponent* AOwner) : TSpeedButton(AOwner)
{
    SetFlat(true);
    // a picture loaded or resized in place counts as a new hot glyph too
    FHotGlyph.OnChange = [this] { HotGlyphChanged(); };
}

TFcToolbarButton::~TFcToolbarButton()
{
    FHotGlyph.OnChange = nullptr;
}

void TFcToolbarButton::SetHotGlyph(const TBitmap* Value)
{
    if (Value)
        FHotGlyph.Assign(Value);
    else
        FHotGlyph.SetSize(0, 0);
    UseHotGlyph = true;
}

void TFcToolbarButton::HotGlyphChanged()
{
    // a strip of square pictures gives the count, more than four counts as one
    if (FHotGlyph.Height() != 0 && FHotGlyph.Width() % FHotGlyph.Height() == 0) {
        const int n = FHotGlyph.Width() / FHotGlyph.Height();
        FHotNumGlyphs = n > 4 ? 1 : n;
    }
    Invalidate();
}

void TFcToolbarButton::SetHotNumGlyphs(int Value)
{
    FHotNumGlyphs = std::clamp(Value, 1, 4);
    Invalidate();
}

void TFcToolbarButton::SetCaption(const QString& Value)
{
    if (FShowCaption) {
        TSpeedButton::SetCaption(Value);
    } else {
        FSaveCaption = Value;
        TSpeedButton::SetCaption(QString());
    }
}

void TFcToolbarButton::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    if (!Value)
        FSaveCaption = TSpeedButton::Caption();
    FShowCaption = Value;
    TSpeedButton::SetCaption(Value ? FSaveCaption : QString());
    Invalidate();
}

QStringList TFcToolbarButton::StoredExtraProperties() const
{
    if (FShowCaption)
        return {};
    return {QStringLiteral("SaveCaption = ") + QuotedStr(FSaveCaption)};
}

bool TFcToolbarButton::ReadExtraProperty(const QString& Name, const QString& Value)
{
    if (Name.compare(QLatin1String("SaveCaption"), Qt::CaseInsensitive) != 0)
        return false;
    FSaveCaption = AnsiDequotedStr(Value, QLatin1Char('\''));
    return true;
}

void TFcToolbarButton::ActionChange(TBasicAction* Sender, bool CheckDefaults)
{
    const QString kept = FShowCaption ? TSpeedButton::Caption() : FSaveCaption;
    TSpeedButton::ActionChange(Sender, CheckDefaults);
    // the speed button took the action's text as it stands; the caption is
    // the link's to give, so the button's own comes back first
    TSpeedButton::SetCaption(FShowCaption ? kept : QString());
    auto* a = dynamic_cast<TCustomAction*>(Sender);
    if (!a)
        return;
    // every change of the action brings the button to its checked state,
    // unless only defaults are filled in and the button is down already
    if (!CheckDefaults || !Down())
        FActionLink.SetChecked(a->Checked());
    FActionLink.SetImageIndex(a->ImageIndex());
    FActionLink.SetCaption(a->Caption());
}

bool TFcToolbarButtonActionLink::IsCaptionLinked() const
{
    return FClient->Action() && !FClient->IgnoreActionCaption;
}

void TFcToolbarButtonActionLink::SetCaption(const QString& Value)
{
    if (IsCaptionLinked())
        FClient->SetCaption(Value);
}

void TFcToolbarButtonActionLink::SetChecked(bool Value)
{
    FClient->SetDown(Value);
}

void TFcToolbarButtonActionLink::SetImageIndex(int Value)
{
    auto* a = dynamic_cast<TCustomAction*>(FClient->Action());
    TCustomImageList* images = a && a->ActionList() ? a->ActionList()->Images : nullptr;
    if (!images || Value < 0 || Value >= images->Count())
        return;
    // the action's picture becomes the glyph, on fuchsia that reads as transparent
    TBitmap glyph(images->Width(), images->Height());
    glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    glyph.Canvas()->FillRect(Rect(0, 0, images->Width(), images->Height()));
    images->Draw(glyph.Canvas(), 0, 0, Value, true);
    FClient->SetGlyph(&glyph);
}

void TFcToolbarButton::ApplyToolbarSize(int Width, int Height, bool Show, TButtonLayout Layout)
{
    SetBounds(Left(), Top(), Width, Height);
    SetShowCaption(Show);
    SetLayout(Layout);
}

bool TFcToolbarButton::DialogChar(Word Key, TShiftState)
{
    if (!IsAccel(Key, TSpeedButton::Caption()) || !Enabled() || !Visible() || !Parent() || !Parent()->Showing())
        return false;
    if (GroupIndex() > 0) {
        SetDown(!Down());
        if (Down())
            Invalidate();
    }
    Click();
    return true;
}

void TFcToolbarButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // the press itself brings a mouse enter; its glyph swap is skipped once
    if (UseHotGlyph)
        FChangingGlyph = true;
    TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TFcToolbarButton::MouseEnter()
{
    TSpeedButton::MouseEnter();
    if (!Enabled() || !UseHotGlyph)
        return;
    if (FChangingGlyph) {
        FChangingGlyph = false;
    } else {
        FChangingGlyph = true;
        FStdGlyph.Assign(&FGlyph);
        FStdNumGlyphs = FNumGlyphs;
        FGlyph.Assign(&FHotGlyph);
        FNumGlyphs = FHotNumGlyphs;
    }
    Invalidate();
}

void TFcToolbarButton::MouseLeave()
{
    TSpeedButton::MouseLeave();
    if (!Enabled() || !UseHotGlyph)
        return;
    if (FStdNumGlyphs > 0) {
        FGlyph.Assign(&FStdGlyph);
        FNumGlyphs = FStdNumGlyphs;
        FStdNumGlyphs = 0;
    }
    FChangingGlyph = false;
    Invalidate();
}
