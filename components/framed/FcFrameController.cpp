/*
 * Keeps one set of colour and frame settings, pushes them to every registered control, and reads
 * and writes them through a TFcRegIniFile. Controls register through AddControl or
 * ChangeFrameController. The controller asks to hear of their destruction and drops them in
 * Notification. Every setter that changes a value ends in UpdateFrames, which hands each control
 * the one changed property, or all of them for fcpAll. BeginUpdate and EndUpdate hold those pushes
 * back and send one fcpAll when the count returns to zero; Load and Assign rely on this.
 */
#include "components/framed/FcFrameController.h"

#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcRegIniFile.h"
#include "platform/ui/Controls.h"

#include <algorithm>

TFcFrameController::TFcFrameController(TComponent* AOwner) : TComponent(AOwner) {}

// The registered controls are not owned, so destroying the controller frees none of them.
TFcFrameController::~TFcFrameController() = default;

// The plain setters of the controller and of a control's frame look: store the
// value and, when it changed, pass the property on.
#define FC_SETTER(Class, Notify, Name, Type, Field, Prop) \
    void Class::Set##Name(Type Value)                     \
    {                                                     \
        if (StoreFrameValue(Field, Value))                \
            Notify(Prop);                                 \
    }
// Controller colours fan out through UpdateFrames. The TFcFrameLook setters below go through
// FrameLookChanged, which the controller also routes to UpdateFrames.
FC_SETTER(TFcFrameController, UpdateFrames, FlatButtonColor, TColor, FFlatButtonColor, fcpFlatButtonColor)
FC_SETTER(TFcFrameController, UpdateFrames, FlatButtons, bool, FFlatButtons, fcpFlatButtons)
FC_SETTER(TFcFrameController, UpdateFrames, DisabledColor, TColor, FDisabledColor, fcpDisabledColor)
FC_SETTER(TFcFrameController, UpdateFrames, ReadOnlyColor, TColor, FReadOnlyColor, fcpReadOnlyColor)
FC_SETTER(TFcFrameController, UpdateFrames, ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus, fcpReadOnlyColorOnFocus)
FC_SETTER(TFcFrameController, UpdateFrames, FocusColor, TColor, FFocusColor, fcpFocusColor)
FC_SETTER(TFcFrameLook, FrameLookChanged, FrameColor, TColor, FFrameColor, fcpFrameColor)
FC_SETTER(TFcFrameLook, FrameLookChanged, FrameHotColor, TColor, FFrameHotColor, fcpFrameHotColor)
FC_SETTER(TFcFrameLook, FrameLookChanged, FrameHotStyle, TFrameStyle, FFrameHotStyle, fcpFrameHotStyle)
FC_SETTER(TFcFrameLook, FrameLookChanged, FrameSides, TSides, FFrameSides, fcpFrameSides)
FC_SETTER(TFcFrameLook, FrameLookChanged, FrameStyle, TFrameStyle, FFrameStyle, fcpFrameStyle)
FC_SETTER(TFcFrameLook, FrameLookChanged, FrameVisible, bool, FFrameVisible, fcpFrameVisible)
FC_SETTER(TFcFrameLook, FrameLookChanged, FramingPreference, TFramingPreference, FFramingPreference, fcpFramingPreference)
#undef FC_SETTER

void TFcFrameController::SetColor(TColor Value)
{
    // An unchanged colour sends nothing, so repeated assignments don't walk the control list.
    if (FColor == Value)
        return;
    // the focus colour follows when it was the same (it is not pushed by itself)
    if (FFocusColor == FColor)
        FFocusColor = Value;
    // Example: with Color and FocusColor both clWindow, SetColor(clYellow) leaves both clYellow.
    // With FocusColor clAqua, FocusColor stays clAqua.
    FColor = Value;
    // An explicit colour switches parent colouring off; after that only fcpColor is pushed.
    FParentColor = false;
    UpdateFrames(fcpColor);
}

void TFcFrameController::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    UpdateFrames(fcpParentColor);
    // Once parent colouring is off, the controller's own colour is pushed as well, so controls
    // stop showing the parent's.
    if (!Value)
        UpdateFrames(fcpColor);
}

void TFcFrameController::Loaded()
{
    TComponent::Loaded();
    UpdateControls();
}

void TFcFrameController::SetRegIniFile(TFcRegIniFile* Value)
{
    // FreeNotification makes Notification clear this link when the file component is destroyed.
    FRegIniFile = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TFcFrameController::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FRegIniFile)
        FRegIniFile = nullptr;
    // Only removals matter here. A removed component is dropped from the control list whatever its
    // kind, so UpdateFrames never reaches it again.
    FFrameList.erase(std::remove(FFrameList.begin(), FFrameList.end(), AComponent), FFrameList.end());
}

void TFcFrameController::AddControl(TComponent* Control)
{
    // A control that is already registered is ignored, so it never gets a setting twice in one
    // push.
    if (std::find(FFrameList.begin(), FFrameList.end(), Control) != FFrameList.end())
        return;
    FFrameList.push_back(Control);
    Control->FreeNotification(this);
    // A newcomer gets every setting at once, even between BeginUpdate and EndUpdate, because this
    // call goes straight to UpdateControlFrame.
    UpdateControlFrame(Control, fcpAll);
}

void TFcFrameController::RemoveControl(TComponent* Control)
{
    // Removing an unregistered control does nothing. The control keeps whatever settings it
    // already took.
    FFrameList.erase(std::remove(FFrameList.begin(), FFrameList.end(), Control), FFrameList.end());
}

void TFcFrameController::EndUpdate()
{
    // Extra EndUpdate calls can't drive the count below zero. When it reaches zero, all settings
    // go to every control, whichever ones changed meanwhile.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        UpdateFrames(fcpAll);
    }
}

void TFcFrameController::UpdateFrames(TFcFrameControllerProperty Property)
{
    if (FUpdateCount > 0 || FFrameList.empty())
        return;
    // The loop runs over a copy, so a control that registers or unregisters during its own update
    // doesn't disturb the iteration.
    const std::vector<TComponent*> controls = FFrameList;
    for (TComponent* c : controls)
        UpdateControlFrame(c, Property);
}

void TFcFrameController::UpdateControlFrame(TComponent* Control, TFcFrameControllerProperty Property)
{
    // A control with its own handler only hears that something changed and reads the controller
    // itself. Its notification set and the property are not used.
    if (auto* n = dynamic_cast<IFcCustomFramingNotification*>(Control)) {
        n->CustomFramingChanged();
        return;
    }
    auto* p = dynamic_cast<IFcFramedProperties*>(Control);
    if (!p) {
        // any other control takes the settings it has, the colours
        if (auto* c = dynamic_cast<TControl*>(Control)) {
            // Plain controls get only the colours. ParentColor comes on fcpAll or on its own
            // change. Color comes on fcpColor, or on fcpAll only while parent colouring is off.
            if (Property == fcpAll || Property == fcpParentColor)
                c->SetParentColor(FParentColor);
            if ((Property == fcpAll && !FParentColor) || Property == fcpColor)
                c->SetColor(FColor);
        }
        return;
    }
    // The control's notification set filters every push; a property it leaves out keeps the
    // control's own value.
    const TFcFrameControllerNotifications allowed = p->FrameControllerNotifications();
    auto push = [&](TFcFrameControllerProperty prop) {
        if (HasNotification(allowed, prop))
            p->SetFrameProperty(prop, this);
    };
    if (Property != fcpAll) {
        push(Property);
        return;
    }
    // As for plain controls, ParentColor goes first and Color is skipped while parent colouring is
    // on. The other settings follow in this fixed order.
    push(fcpParentColor);
    if (!FParentColor)
        push(fcpColor);
    for (TFcFrameControllerProperty prop :
         {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons,
          fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle,
          fcpFrameVisible, fcpFramingPreference})
        push(prop);
}

void TFcFrameController::Assign(const TFcFrameController* S)
{
    // Fields are copied without setters, so nothing is pushed per field and SetColor's
    // focus-colour rule doesn't apply. EndUpdate then sends one fcpAll. The registry file and the
    // registered controls are not copied.
    BeginUpdate();
    FColor = S->FColor;
    FParentColor = S->FParentColor;
    FFlatButtonColor = S->FFlatButtonColor;
    FFlatButtons = S->FFlatButtons;
    FDisabledColor = S->FDisabledColor;
    FReadOnlyColor = S->FReadOnlyColor;
    FReadOnlyColorOnFocus = S->FReadOnlyColorOnFocus;
    FFocusColor = S->FFocusColor;
    FFrameColor = S->FFrameColor;
    FFrameHotColor = S->FFrameHotColor;
    FFrameHotTrack = S->FFrameHotTrack;
    FFrameHotStyle = S->FFrameHotStyle;
    FFrameSides = S->FFrameSides;
    FFrameStyle = S->FFrameStyle;
    FFrameVisible = S->FFrameVisible;
    FFramingPreference = S->FFramingPreference;
    EndUpdate();
}

void TFcFrameController::Load(const QString& Section)
{
    if (!FRegIniFile)
        throw ENoRegIniFile(QStringLiteral("Cannot load Custom Framing settings--No TFcRegIniFile component specified"));
    TFcRegIniFile* r = FRegIniFile;
    // Inside the update each setter only stores its value, and EndUpdate sends everything in one
    // pass. A missing key falls back to the default given with it.
    BeginUpdate();
    try {
        // ParentColor has no key. SetColor switches it off whenever the stored colour differs from
        // the current one.
        SetColor(r->ReadInteger(Section, QStringLiteral("Color"), clWindow));
        SetFlatButtonColor(r->ReadInteger(Section, QStringLiteral("FlatButtonColor"), clBtnFace));
        SetFlatButtons(r->ReadBool(Section, QStringLiteral("FlatButtons"), true));
        SetDisabledColor(r->ReadInteger(Section, QStringLiteral("DisabledColor"), clWindow));
        SetReadOnlyColor(r->ReadInteger(Section, QStringLiteral("ReadOnlyColor"), clInfoBk));
        SetReadOnlyColorOnFocus(r->ReadBool(Section, QStringLiteral("ReadOnlyColorOnFocus"), false));
        SetFocusColor(r->ReadInteger(Section, QStringLiteral("FocusColor"), clWindow));
        SetFrameColor(r->ReadInteger(Section, QStringLiteral("FrameColor"), clBtnShadow));
        SetFrameHotColor(r->ReadInteger(Section, QStringLiteral("FrameHotColor"), clBtnShadow));
        SetFrameHotStyle(TFrameStyle(r->ReadInteger(Section, QStringLiteral("FrameHotStyle"), fsFlatBold)));
        SetFrameHotTrack(r->ReadBool(Section, QStringLiteral("FrameHotTrack"), false));
        // Each side has its own boolean key, defaulting to true, and bit i of the mask matches the
        // i-th name. Example: only FrameSides_Top false gives bits 0, 2 and 3, which is 13.
        TSides sides = 0;
        const char* names[4] = {"FrameSides_Left", "FrameSides_Top", "FrameSides_Right", "FrameSides_Bottom"};
        for (int i = 0; i < 4; ++i)
            if (r->ReadBool(Section, QLatin1String(names[i]), true))
                sides |= 1u << i;
        SetFrameSides(sides);
        SetFrameStyle(TFrameStyle(r->ReadInteger(Section, QStringLiteral("FrameStyle"), fsFlat)));
        SetFrameVisible(r->ReadBool(Section, QStringLiteral("FrameVisible"), false));
        SetFramingPreference(TFramingPreference(r->ReadInteger(Section, QStringLiteral("FramingPreference"), fpXPThemes)));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TFcFrameController::Save(const QString& Section)
{
    // ParentColor and the registry link are not written; styles and the preference are written as
    // their integer values.
    if (!FRegIniFile)
        throw ENoRegIniFile(QStringLiteral("Cannot save Custom Framing settings--No TFcRegIniFile component specified"));
    TFcRegIniFile* r = FRegIniFile;
    r->WriteInteger(Section, QStringLiteral("Color"), FColor);
    r->WriteInteger(Section, QStringLiteral("FlatButtonColor"), FFlatButtonColor);
    r->WriteBool(Section, QStringLiteral("FlatButtons"), FFlatButtons);
    r->WriteInteger(Section, QStringLiteral("DisabledColor"), FDisabledColor);
    r->WriteInteger(Section, QStringLiteral("ReadOnlyColor"), FReadOnlyColor);
    r->WriteBool(Section, QStringLiteral("ReadOnlyColorOnFocus"), FReadOnlyColorOnFocus);
    r->WriteInteger(Section, QStringLiteral("FocusColor"), FFocusColor);
    r->WriteInteger(Section, QStringLiteral("FrameColor"), FFrameColor);
    r->WriteInteger(Section, QStringLiteral("FrameHotColor"), FFrameHotColor);
    r->WriteInteger(Section, QStringLiteral("FrameHotStyle"), FFrameHotStyle);
    r->WriteBool(Section, QStringLiteral("FrameHotTrack"), FFrameHotTrack);
    // The side mask is split back into four booleans in the same bit order that Load reads.
    // Example: mask 5 writes Left and Right true, Top and Bottom false.
    const char* names[4] = {"FrameSides_Left", "FrameSides_Top", "FrameSides_Right", "FrameSides_Bottom"};
    for (int i = 0; i < 4; ++i)
        r->WriteBool(Section, QLatin1String(names[i]), (FFrameSides & (1u << i)) != 0);
    r->WriteInteger(Section, QStringLiteral("FrameStyle"), FFrameStyle);
    r->WriteBool(Section, QStringLiteral("FrameVisible"), FFrameVisible);
    r->WriteInteger(Section, QStringLiteral("FramingPreference"), FFramingPreference);
}

void TFcFrameController::ReadLegacyFrameFlat(bool Value)
{
    // Fields are set directly, so nothing is notified and the frame is not shown. False only
    // clears hot tracking and keeps both styles.
    FFrameHotTrack = Value;
    if (Value) {
        FFrameStyle = fsStatus;
        FFrameHotStyle = fsLowered;
    }
}

bool TFcFrameController::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    if (Name.compare(QLatin1String("FrameFlat"), Qt::CaseInsensitive) != 0)
        return TFcFrameLook::ReadLegacyProperty(Name, Value);
    ReadLegacyFrameFlat(LegacyBool(Value));
    return true;
}

bool TFcFrameLook::ReadLegacyProperty(const QString& Name, const QString& Value)
{
    // The helper writes both styles straight into the fields and the hot-track flag into this
    // copy. It returns false for a name it doesn't take.
    bool hotTrack = FFrameHotTrack;
    if (!ReadLegacyFrameProperty(Name, Value, hotTrack, FFrameStyle, FFrameHotStyle))
        return false;
    // through the property: hot tracking shows the frame
    SetFrameHotTrack(hotTrack);
    // One fcpAll covers the styles that were written without setters.
    FrameLookChanged(fcpAll);
    return true;
}

void ChangeFrameController(TComponent* Control, TFcFrameController*& Field, TFcFrameController* Value)
{
    // Assigning the same controller again does nothing, so the control isn't registered twice.
    if (Field == Value)
        return;
    if (Field)
        Field->RemoveControl(Control);
    Field = Value;
    if (Value) {
        // The control hears when the controller is destroyed. AddControl then registers it and
        // sends all settings.
        Value->FreeNotification(Control);
        Value->AddControl(Control);
    }
}

void TFcFrameLook::TakeFrameProperty(TFcFrameControllerProperty P, const TFcFrameController* C)
{
    // Each case goes through the setter, so unchanged values send nothing and FrameHotTrack keeps
    // its side effects. Colour and button properties fall to default and are ignored here.
    switch (P) {
    case fcpFrameColor: SetFrameColor(C->FrameColor()); break;
    case fcpFrameHotColor: SetFrameHotColor(C->FrameHotColor()); break;
    case fcpFrameHotTrack: SetFrameHotTrack(C->FrameHotTrack()); break;
    case fcpFrameHotStyle: SetFrameHotStyle(C->FrameHotStyle()); break;
    case fcpFrameSides: SetFrameSides(C->FrameSides()); break;
    case fcpFrameStyle: SetFrameStyle(C->FrameStyle()); break;
    case fcpFrameVisible: SetFrameVisible(C->FrameVisible()); break;
    case fcpFramingPreference: SetFramingPreference(C->FramingPreference()); break;
    default: break;
    }
}

void TFcFrameLook::SetFrameHotTrack(bool Value)
{
    if (FFrameHotTrack == Value)
        return;
    FFrameHotTrack = Value;
    // Switching on goes through SetFrameVisible, which notifies on its own. The sides are set to
    // all four directly, with no notice of their own, and not while loading. Switching off leaves
    // visibility and sides as they are.
    if (Value) {
        SetFrameVisible(true);
        if (!FrameLookLoading())
            FFrameSides = sdAllSides;
    }
    FrameLookChanged(fcpFrameHotTrack);
}
