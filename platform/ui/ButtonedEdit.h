#pragma once
// An edit with an optional button at each end. A button shows a picture of
// the edit's image list and, when clicked, opens its drop-down menu or raises
// the edit's event for its side.

#include "platform/ui/ButtonPosition.h"
#include "platform/ui/StdCtrls.h"

#include <QString>

class TCustomImageList;
class TPopupMenu;
class TButtonedEdit;
class QAction;

class TEditButton {
public:
    TEditButton(TButtonedEdit* Edit, TButtonPosition Position) : FEdit(Edit), FPosition(Position) {}
    TButtonPosition Position() const { return FPosition; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value);
    TPopupMenu* DropDownMenu = nullptr;

private:
    void Changed();
    TButtonedEdit* FEdit;
    TButtonPosition FPosition;
    bool FVisible = false;
    bool FEnabled = true;
    int FImageIndex = -1;
    QString FHint;
};

class TButtonedEdit : public TCustomEdit {
public:
    explicit TButtonedEdit(TComponent* AOwner);
    ~TButtonedEdit() override;
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TEditButton* LeftButton() { return &FLeftButton; }
    TEditButton* RightButton() { return &FRightButton; }
    TNotifyEvent OnLeftButtonClick;
    TNotifyEvent OnRightButtonClick;
    // What a click on the button does: its menu below the edit, or the event.
    void ButtonClick(TEditButton* Button);

protected:
    QWidget* CreateWidget() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TEditButton;
    // Puts the button on the edit as it now stands (or takes it away).
    void UpdateButton(TEditButton* Button);
    void PlaceButton(QWidget* Widget, TEditButton* Button);
    TCustomImageList* FImages = nullptr;
    TEditButton FLeftButton{this, bpLeft};
    TEditButton FRightButton{this, bpRight};
    QAction* FActions[2] = {nullptr, nullptr};
};
