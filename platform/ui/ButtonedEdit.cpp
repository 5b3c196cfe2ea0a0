/*
 * Each end of the edit gets a QAction on the underlying QLineEdit, built from the image list's
 * picture for its TEditButton and kept in FActions at the index of its Position (left 0, right 1).
 * Every button setter, a change of image list and the widget's creation all lead to PlaceButton,
 * which throws the side's old action away and builds a new one.
 */
#include "platform/ui/ButtonedEdit.h"

#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

void TEditButton::SetVisible(bool Value)
{
    FVisible = Value;
    Changed();
}

void TEditButton::SetEnabled(bool Value)
{
    FEnabled = Value;
    Changed();
}

void TEditButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    Changed();
}

void TEditButton::SetHint(const QString& Value)
{
    FHint = Value;
    Changed();
}

void TEditButton::Changed() { FEdit->UpdateButton(this); }

TButtonedEdit::TButtonedEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

TButtonedEdit::~TButtonedEdit()
{
    if (FImages)
        FImages->RemoveFreeNotification(this);
}

void TButtonedEdit::SetImages(TCustomImageList* Value)
{
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    // The free notification lets Notification drop the list when it is destroyed.
    if (FImages)
        FImages->FreeNotification(this);
    UpdateButton(&FLeftButton);
    UpdateButton(&FRightButton);
}

void TButtonedEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

QWidget* TButtonedEdit::CreateWidget()
{
    QWidget* w = TCustomEdit::CreateWidget();
    // The new widget carries no actions yet, so the slots are cleared before placing, as
    // PlaceButton deletes whatever a slot holds.
    FActions[0] = FActions[1] = nullptr;
    for (TEditButton* b : {&FLeftButton, &FRightButton})
        PlaceButton(w, b);
    return w;
}

void TButtonedEdit::UpdateButton(TEditButton* Button)
{
    if (FWidget)
        PlaceButton(FWidget, Button);
}

void TButtonedEdit::PlaceButton(QWidget* Widget, TEditButton* Button)
{
    auto* e = qobject_cast<QLineEdit*>(Widget);
    if (!e)
        return;
    QAction*& action = FActions[Button->Position()];
    delete action;
    action = nullptr;
    // A hidden button, no image list or an index outside the list leaves that side without an
    // action.
    if (!Button->Visible() || !FImages || Button->ImageIndex() < 0 || Button->ImageIndex() >= FImages->Count())
        return;
    TBitmap picture;
    FImages->GetBitmap(Button->ImageIndex(), &picture);
    action = e->addAction(QIcon(QPixmap::fromImage(picture.Image())),
                          Button->Position() == bpLeft ? QLineEdit::LeadingPosition : QLineEdit::TrailingPosition);
    action->setToolTip(Button->Hint());
    action->setEnabled(Button->Enabled());
    QObject::connect(action, &QAction::triggered, [this, Button] { ButtonClick(Button); });
}

void TButtonedEdit::ButtonClick(TEditButton* Button)
{
    if (Button->DropDownMenu) {
        // The menu opens below the edit, at its bottom left or bottom right corner in screen
        // coordinates.
        const TPoint p = ClientToScreen(Point(Button->Position() == bpLeft ? 0 : Width(), Height()));
        Button->DropDownMenu->Popup(p.X, p.Y);
        return;
    }
    const TNotifyEvent& event = Button->Position() == bpLeft ? OnLeftButtonClick : OnRightButtonClick;
    if (event)
        event(this);
}
