#pragma once
// Actions and action lists: one command (caption, hint, shortcut, image,
// enabled/visible/checked) shared by the buttons, tool buttons and menu items
// linked to it; the update pass recomputes their state.

#include "platform/ui/Controls.h"

#include <vector>

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;
    // Runs OnExecute; false when nothing handled it.
    virtual bool Execute();
    // Runs OnUpdate; false when nothing handled it.
    virtual bool Update();
    void RegisterClient(TComponent* Client);
    void UnregisterClient(TComponent* Client);
    // Whether the action works on Target, and its work there when a control
    // (or a control's data link) hands itself over: none by default.
    virtual bool HandlesTarget(TComponent* Target);
    virtual void ExecuteTarget(TComponent* Target);
    virtual void UpdateTarget(TComponent* Target);
    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    void Change();
    // True while Change passes the action's new state to its clients.
    bool PassingChange() const { return FPassingChange; }
    std::vector<TComponent*> FClients;

private:
    bool FPassingChange = false;
};

class TActionList;

// Runs (updates) Action on Target when the action works on it; true when it
// did. What a control's ExecuteAction (UpdateAction) does before its own
// additions.
bool ExecuteActionOn(TComponent* Target, TBasicAction* Action);
bool UpdateActionOn(TComponent* Target, TBasicAction* Action);

class TCustomAction : public TBasicAction {
public:
    explicit TCustomAction(TComponent* AOwner);
    ~TCustomAction() override;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& V) { FCaption = V; Change(); }
    QString Hint() const { return FHint; }
    void SetHint(const QString& V) { FHint = V; Change(); }
    QString Category() const { return FCategory; }
    void SetCategory(const QString& V) { FCategory = V; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut V) { FShortCut = V; Change(); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int V);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    bool Visible() const { return FVisible; }
    void SetVisible(bool V);
    bool Checked() const { return FChecked; }
    void SetChecked(bool V);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool V) { FAutoCheck = V; }
    int GroupIndex = 0;
    TActionList* ActionList() const { return FActionList; }
    void SetActionList(TActionList* List);
    bool Execute() override;
    // The list's update handler first (it may recompute every action of the
    // list at once), else the action's own.
    bool Update() override;
    void SetActionListInternal(TActionList* List) { FActionList = List; }
    // Whether a client's checked state (image index) follows the action: a
    // client is linked only while its own value equals the action's, so a
    // button pressed down by the user or given its own image keeps it when
    // the action changes otherwise. Outside a change (the action being
    // assigned) every client takes the action's values.
    bool LinksChecked(bool ClientChecked) const { return !PassingChange() || ClientChecked == FLinkedChecked; }
    bool LinksImageIndex(int ClientImageIndex) const
    {
        return !PassingChange() || ClientImageIndex == FLinkedImageIndex;
    }
    // The checked state (image index) the clients show while a change is
    // passed to them: the value before the change, else the current one.
    bool LinkedChecked() const { return FLinkedChecked; }
    int LinkedImageIndex() const { return FLinkedImageIndex; }

private:
    QString FCaption, FHint, FCategory;
    TShortCut FShortCut = scNone;
    int FImageIndex = -1;
    bool FEnabled = true, FVisible = true, FChecked = false, FAutoCheck = false;
    // the values before the change being passed to the clients, else the current ones
    bool FLinkedChecked = false;
    int FLinkedImageIndex = -1;
    TActionList* FActionList = nullptr;
};

class TAction : public TCustomAction {
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

class TCustomImageList;

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* AOwner);
    ~TActionList() override;
    int ActionCount() const { return int(FActions.size()); }
    TCustomAction* Actions(int Index) const { return FActions.at(size_t(Index)); }
    void AddAction(TCustomAction* A);
    void RemoveAction(TCustomAction* A);
    // Executes the first enabled action with this shortcut.
    bool IsShortCut(TShortCut ShortCut);
    // The update pass: OnUpdate of the list, else each action's own.
    void UpdateActions();
    TCustomImageList* Images = nullptr;
    bool State = true;  // false suspends the list
    std::function<void(TBasicAction* Action, bool& Handled)> OnUpdate;
    std::function<void(TBasicAction* Action, bool& Handled)> OnExecute;

private:
    std::vector<TCustomAction*> FActions;
};
