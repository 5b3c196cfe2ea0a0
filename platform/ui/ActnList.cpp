/*
 * Actions hold a command's state and push each change to their registered clients, controls and
 * menu items, through Change, which flags the pass so clients can tell a change from a fresh
 * assignment. A TCustomAction belongs to at most one TActionList; AddAction and RemoveAction keep
 * both sides' pointers in step through SetActionListInternal. The list's OnExecute and OnUpdate
 * get the first say over each of its actions, and IsShortCut and UpdateActions run over a copy of
 * the list.
 */
#include "platform/ui/ActnList.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <algorithm>

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Walks a copy of the clients, since a control letting go of the action may unregister itself and
// change FClients; only controls still pointing at this action are detached.
TBasicAction::~TBasicAction()
{
    // clients forget the action through the free notification
    for (TComponent* c : std::vector<TComponent*>(FClients))
        if (auto* ctl = dynamic_cast<TControl*>(c); ctl && ctl->Action() == this)
            ctl->SetAction(nullptr);
}

bool TBasicAction::Execute()
{
    if (OnExecute) {
        OnExecute(this);
        return true;
    }
    return false;
}

bool TBasicAction::Update()
{
    if (OnUpdate) {
        OnUpdate(this);
        return true;
    }
    return false;
}

bool TBasicAction::HandlesTarget(TComponent*)
{
    return false;
}

void TBasicAction::ExecuteTarget(TComponent*) {}

void TBasicAction::UpdateTarget(TComponent*) {}

void TBasicAction::RegisterClient(TComponent* Client)
{
    // A client is kept once however often it registers, and UnregisterClient removes every copy.
    if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
        FClients.push_back(Client);
}

void TBasicAction::UnregisterClient(TComponent* Client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

void TBasicAction::Change()
{
    // The flag is saved and restored rather than cleared, so a Change started inside a client's
    // ActionChange leaves it set for the outer pass, even when a client throws.
    const bool outer = FPassingChange;
    FPassingChange = true;
    try {
        for (TComponent* c : std::vector<TComponent*>(FClients)) {
            if (auto* ctl = dynamic_cast<TControl*>(c))
                ctl->ActionChange(this, false);
            else if (auto* mi = dynamic_cast<TMenuItem*>(c))
                mi->ActionChange(this);
        }
    } catch (...) {
        FPassingChange = outer;
        throw;
    }
    FPassingChange = outer;
}

bool ExecuteActionOn(TComponent* Target, TBasicAction* Action)
{
    // False for a null target or one the action does not handle; Action itself must not be null.
    if (!Target || !Action->HandlesTarget(Target))
        return false;
    Action->ExecuteTarget(Target);
    return true;
}

bool UpdateActionOn(TComponent* Target, TBasicAction* Action)
{
    if (!Target || !Action->HandlesTarget(Target))
        return false;
    Action->UpdateTarget(Target);
    return true;
}

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TCustomAction::~TCustomAction()
{
    if (FActionList)
        FActionList->RemoveAction(this);
}

void TCustomAction::SetEnabled(bool V)
{
    if (FEnabled != V) {
        FEnabled = V;
        Change();
    }
}

void TCustomAction::SetVisible(bool V)
{
    if (FVisible != V) {
        FVisible = V;
        Change();
    }
}

void TCustomAction::SetChecked(bool V)
{
    if (FChecked == V)
        return;
    // During Change FLinkedChecked keeps the old value, so only clients still showing it follow:
    // checking the action moves an up button (false) down, while a button already down on its own
    // is left as it is.
    FLinkedChecked = FChecked;
    FChecked = V;
    // one checked action per group
    if (V && GroupIndex > 0 && FActionList)
        for (int i = 0; i < FActionList->ActionCount(); ++i) {
            TCustomAction* a = FActionList->Actions(i);
            if (a != this && a->GroupIndex == GroupIndex)
                a->SetChecked(false);
        }
    try {
        Change();
    } catch (...) {
        FLinkedChecked = FChecked;
        throw;
    }
    FLinkedChecked = FChecked;
}

void TCustomAction::SetImageIndex(int V)
{
    FLinkedImageIndex = FImageIndex;
    FImageIndex = V;
    try {
        Change();
    } catch (...) {
        FLinkedImageIndex = FImageIndex;
        throw;
    }
    FLinkedImageIndex = FImageIndex;
}

void TCustomAction::SetActionList(TActionList* List)
{
    if (FActionList == List)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    if (List)
        List->AddAction(this);
}

bool TCustomAction::Execute()
{
    if (!FEnabled)
        return false;
    // The toggle comes before any handler runs, so handlers already see the new Checked.
    if (FAutoCheck)
        SetChecked(!FChecked);
    // A list handler that sets Handled stops the action's own OnExecute; otherwise the result is
    // that of TBasicAction::Execute.
    if (FActionList && FActionList->OnExecute) {
        bool handled = false;
        FActionList->OnExecute(this, handled);
        if (handled)
            return true;
    }
    return TBasicAction::Execute();
}

bool TCustomAction::Update()
{
    if (FActionList && FActionList->OnUpdate) {
        bool handled = false;
        FActionList->OnUpdate(this, handled);
        if (handled)
            return true;
    }
    return TBasicAction::Update();
}

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner)
{
    if (auto* f = dynamic_cast<TCustomForm*>(AOwner))
        f->AddActionList(this);
}

TActionList::~TActionList()
{
    if (auto* f = dynamic_cast<TCustomForm*>(Owner()))
        f->RemoveActionList(this);
    for (TCustomAction* a : FActions)
        a->SetActionList(nullptr);
}

void TActionList::AddAction(TCustomAction* A)
{
    FActions.push_back(A);
    A->SetActionListInternal(this);
}

void TActionList::RemoveAction(TCustomAction* A)
{
    FActions.erase(std::remove(FActions.begin(), FActions.end(), A), FActions.end());
    if (A->ActionList() == this)
        A->SetActionListInternal(nullptr);
}

bool TActionList::IsShortCut(TShortCut ShortCut)
{
    // A suspended list or the empty shortcut never matches.
    if (!State || ShortCut == scNone)
        return false;
    for (TCustomAction* a : std::vector<TCustomAction*>(FActions))
        if (a->ShortCut() == ShortCut) {
            // Each matching action is updated first so Enabled and Visible are current; a disabled
            // or hidden match is skipped and the search goes on, and the first usable one is
            // executed.
            a->Update();
            if (a->Enabled() && a->Visible()) {
                a->Execute();
                return true;
            }
        }
    return false;
}

void TActionList::UpdateActions()
{
    if (!State)
        return;
    for (TCustomAction* a : std::vector<TCustomAction*>(FActions))
        a->Update();
}
