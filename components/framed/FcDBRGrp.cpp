/*
 * Binds a radio group to one field through its data link. When the field's data or the link's
 * active state changes, the group chooses the item whose value, or whose caption if that value is
 * empty, equals the field's display text. A click stores the chosen item's value, and UpdateData
 * later writes it to the field as text. FInSetValue makes any Click raised while SetValue moves
 * the item index do nothing, so a choice read from the field is never taken for a user's choice.
 */
#include "components/framed/FcDBRGrp.h"

#include "platform/database/Fields.h"
#include "platform/ui/ActnList.h"

TFcDBRadioGroup::TFcDBRadioGroup(TComponent* AOwner) : TDBFieldControl<TFcCustomRadioGroup>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) {
        // 8. usable only while the link is active
        SetEnabled(FDataLink.Active());
        DataChange();
    };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
}

TFcDBRadioGroup::~TFcDBRadioGroup()
{
    // The handlers are cleared before the source is detached, so detaching calls none of them on
    // the group being destroyed.
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnActiveChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TFcDBRadioGroup::SetValues(const QStringList& Value)
{
    FValues.Assign(Value);
    DataChange();
}

void TFcDBRadioGroup::SetItems(const QStringList& Value)
{
    TFcCustomRadioGroup::SetItems(Value);
    DataChange();
}

void TFcDBRadioGroup::AddItemValue(const QString& Item, const QString& Value)
{
    FValues.Add(Value);
    FItems.Add(Item);
    DataChange();
}

void TFcDBRadioGroup::SetReadOnly(bool Value)
{
    TFcCustomRadioGroup::SetReadOnly(Value);
    FDataLink.SetReadOnly(Value);
}

QString TFcDBRadioGroup::GetButtonValue(int Index) const
{
    // 1. the value of an item, else its caption
    if (Index >= 0 && Index < FValues.Count() && !FValues[Index].isEmpty())
        return FValues[Index];
    if (Index >= 0 && Index < FItems.Count())
        return FItems[Index];
    return QString();
}

void TFcDBRadioGroup::SetValue(const QString& Value)
{
    // 2. the first item whose value is the same text, case counting
    int found = -1;
    for (int i = 0; i < ButtonCount(); ++i)
        if (GetButtonValue(i) == Value) {
            found = i;
            break;
        }
    // The same text on the same item changes nothing and fires no OnChange; a text matching no
    // item gives -1 and clears the choice.
    if (Value == FValue && found == FItemIndex)
        return;
    FInSetValue = true;
    try {
        // A focused old button hands the focus to the newly chosen one.
        const bool hadFocus = FItemIndex >= 0 && Buttons(FItemIndex)->Focused();
        SetItemIndex(found);
        if (hadFocus && found >= 0 && Buttons(found)->CanFocus())
            Buttons(found)->SetFocus();
    } catch (...) {
        // The flag is reset on failure so that later clicks are not ignored.
        FInSetValue = false;
        throw;
    }
    FInSetValue = false;
    FValue = Value;
    Change();
}

void TFcDBRadioGroup::Change()
{
    if (OnChange)
        OnChange(this);
}

void TFcDBRadioGroup::DataChange()
{
    // 3.
    if (ComponentState() & csDestroying)
        return;
    TField* f = FDataLink.Field();
    // Without a field the text is empty, which chooses an item only when both its value and its
    // caption are empty.
    SetValue(f ? f->DisplayText() : QString());
}

bool TFcDBRadioGroup::CanModify()
{
    // 4. a choice puts the dataset into edit mode first
    return !TFcCustomRadioGroup::ReadOnly() && FDataLink.Edit();
}

void TFcDBRadioGroup::Click()
{
    if (FInSetValue)
        return;
    TFcCustomRadioGroup::Click();
    if (FItemIndex >= 0)
        SetValue(GetButtonValue(FItemIndex));
    // Marked modified only if the link is already editing, which CanModify arranges before a
    // choice.
    if (FDataLink.Editing())
        FDataLink.SetModified();
}

void TFcDBRadioGroup::UpdateData()
{
    // 5.
    if (TField* f = FDataLink.Field())
        f->SetText(FValue);
}

void TFcDBRadioGroup::KeyDown(Word& Key, TShiftState Shift)
{
    // 6.
    TFcCustomRadioGroup::KeyDown(Key, Shift);
    if (Key == VK_BACK || Key == VK_SPACE) {
        FDataLink.Edit();
    } else if (Key == VK_ESCAPE) {
        // Escape puts the field's value back and swallows the key.
        FDataLink.Reset();
        Key = 0;
    }
}

void TFcDBRadioGroup::DoExit()
{
    // 7. a failed write keeps the focus in the group and reports the error
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        // With no item chosen, the first button takes the focus.
        const int index = FItemIndex >= 0 ? FItemIndex : 0;
        if (index < ControlCount()) {
            auto* w = dynamic_cast<TWinControl*>(Controls(index));
            if (w && w->CanFocus())
                w->SetFocus();
        }
        throw;
    }
    TFcCustomRadioGroup::DoExit();
}

bool TFcDBRadioGroup::ExecuteAction(TBasicAction* Action)
{
    return ExecuteActionOn(this, Action) || FDataLink.ExecuteAction(Action);
}

bool TFcDBRadioGroup::UpdateAction(TBasicAction* Action)
{
    return UpdateActionOn(this, Action) || FDataLink.UpdateAction(Action);
}
