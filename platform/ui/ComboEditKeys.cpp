#include "platform/ui/ComboEditKeys.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The key that does what a command of the field's menu does, by the
// command's place among the menu's commands (undo, redo, cut, copy, paste,
// delete, select all).
struct TMenuKey {
    int Place;
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
};

const TMenuKey MenuKeys[] = {
    {2, "edit-cut", Qt::Key_X, Qt::ControlModifier},
    {4, "edit-paste", Qt::Key_V, Qt::ControlModifier},
    {5, "edit-delete", Qt::Key_Delete, Qt::NoModifier},
};
constexpr int MenuCommands = 7;

void SendKey(QLineEdit* Edit, int Key, Qt::KeyboardModifiers Modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
    QApplication::sendEvent(Edit, &release);
}

// The field's own menu, whose cut, paste and delete reach the combo box as
// their keys do: a box that refuses the keys refuses the commands too.
void ShowFieldMenu(QLineEdit* Edit, const QPoint& At)
{
    QMenu* menu = Edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QList<QAction*> commands;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            commands << a;
    if (commands.size() == MenuCommands) {
        for (const TMenuKey& k : MenuKeys) {
            QAction* a = commands.at(k.Place);
            a->setObjectName(QLatin1String(k.Name));
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QPointer<QLineEdit> edit(Edit);
            QObject::connect(a, &QAction::triggered, Edit, [edit, k] {
                if (edit)
                    SendKey(edit, k.Key, k.Modifiers);
            });
        }
    }
    menu->popup(Edit->mapToGlobal(At));
}

// The middle button pastes the desktop's selection into an edit field, a
// paste that comes by no key. A box that takes no paste keeps its field
// from it: the button neither pastes nor moves the caret there. The combo
// box itself still sees the button (the bridge's filter runs first).
class TMiddlePasteGuard : public QObject {
public:
    TMiddlePasteGuard(QLineEdit* Edit, std::function<bool()> TakesPaste) : QObject(Edit), FTakesPaste(std::move(TakesPaste))
    {
        Edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        switch (E->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(E)->button() == Qt::MiddleButton && !FTakesPaste();
        default:
            return false;
        }
    }

private:
    std::function<bool()> FTakesPaste;
};

}  // namespace

void RouteEditKeysToCombo(TComboBox* Combo, std::function<bool()> TakesPaste)
{
    auto* box = static_cast<QComboBox*>(Combo->Widget());
    QLineEdit* edit = box ? box->lineEdit() : nullptr;
    if (!edit || TControlBridge::ControlOf(edit))
        return;
    // installed before the bridge, whose filter therefore runs first
    if (TakesPaste)
        new TMiddlePasteGuard(edit, std::move(TakesPaste));
    TControlBridge::Attach(edit, Combo, true);
    // text dropped on the field would pass the box's typing rules; an edit
    // field takes no drops
    edit->setAcceptDrops(false);
    RouteFieldMenuToKeys(edit);
}

void RouteFieldMenuToKeys(QLineEdit* Edit)
{
    Edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Edit, &QWidget::customContextMenuRequested, Edit, [Edit](const QPoint& At) { ShowFieldMenu(Edit, At); });
}

QString PendingKeyText()
{
    return TControlBridge::PendingKeyText();
}
