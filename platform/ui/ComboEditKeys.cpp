#include "platform/ui/ComboEditKeys.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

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
constexpr int UndoPlace = 0;
constexpr int RedoPlace = 1;

void SendKey(QLineEdit* Edit, int Key, Qt::KeyboardModifiers Modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
    QApplication::sendEvent(Edit, &release);
}

// One of the field's own changes of its text, told to the box before and after.
void AsFieldChange(const TComboFieldHooks& Hooks, const std::function<void()>& Change)
{
    if (Hooks.FieldChanging)
        Hooks.FieldChanging();
    try {
        Change();
    } catch (...) {
        if (Hooks.FieldChanged)
            Hooks.FieldChanged();
        throw;
    }
    if (Hooks.FieldChanged)
        Hooks.FieldChanged();
}

// The field's own menu, whose cut, paste and delete reach the combo box as
// their keys do: a box that refuses the keys refuses the commands too. Its
// undo and redo are the field's own changes, told to the box when it asks.
void ShowFieldMenu(QLineEdit* Edit, const QPoint& At, const TComboFieldHooks* Hooks)
{
    QMenu* menu = Edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QList<QAction*> commands;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            commands << a;
    if (commands.size() == MenuCommands) {
        QPointer<QLineEdit> edit(Edit);
        for (const TMenuKey& k : MenuKeys) {
            QAction* a = commands.at(k.Place);
            a->setObjectName(QLatin1String(k.Name));
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, Edit, [edit, k] {
                if (edit)
                    SendKey(edit, k.Key, k.Modifiers);
            });
        }
        if (Hooks) {
            const TComboFieldHooks hooks = *Hooks;
            QAction* undo = commands.at(UndoPlace);
            QAction* redo = commands.at(RedoPlace);
            for (QAction* a : {undo, redo}) {
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                const bool isUndo = a == undo;
                QObject::connect(a, &QAction::triggered, Edit, [edit, hooks, isUndo] {
                    if (edit)
                        AsFieldChange(hooks, [&] { isUndo ? edit->undo() : edit->redo(); });
                });
            }
        }
    }
    menu->popup(Edit->mapToGlobal(At));
}

// What the box hears of its field besides the keys. The middle button pastes
// the desktop's selection into an edit field, a paste that comes by no key:
// a box that takes no paste keeps its field from it (the button neither
// pastes nor moves the caret there). The combo box itself still sees every
// button (the bridge's filter runs first).
class TFieldWatch : public QObject {
public:
    TFieldWatch(QLineEdit* Edit, TComboFieldHooks Hooks) : QObject(Edit), FHooks(std::move(Hooks))
    {
        Edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
        // a field of a disabled box (or of one in a disabled container) takes no press
        if (!static_cast<QWidget*>(Watched)->isEnabled())
            return false;
        switch (E->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(E)->button();
            if (button == Qt::LeftButton && E->type() != QEvent::MouseButtonRelease && FHooks.FieldPressed)
                FHooks.FieldPressed();
            if (button != Qt::MiddleButton)
                return false;
            if (FHooks.TakesPaste && !FHooks.TakesPaste())
                return true;
            // the field pastes as the button comes up
            if (E->type() == QEvent::MouseButtonRelease)
                return TakenAsFieldChange(Watched, E);
            return false;
        }
        default:
            return false;
        }
    }

private:
    // The field takes the event here, between the hooks.
    bool TakenAsFieldChange(QObject* Field, QEvent* E)
    {
        AsFieldChange(FHooks, [&] { Field->event(E); });
        return true;
    }

    TComboFieldHooks FHooks;
};

void RouteMenu(QLineEdit* Edit, const TComboFieldHooks* Hooks)
{
    Edit->setContextMenuPolicy(Qt::CustomContextMenu);
    std::shared_ptr<TComboFieldHooks> hooks = Hooks ? std::make_shared<TComboFieldHooks>(*Hooks) : nullptr;
    QObject::connect(Edit, &QWidget::customContextMenuRequested, Edit,
                     [Edit, hooks](const QPoint& At) { ShowFieldMenu(Edit, At, hooks.get()); });
}

}  // namespace

void RouteEditKeysToCombo(TComboBox* Combo, const TComboFieldHooks& Hooks)
{
    auto* box = static_cast<QComboBox*>(Combo->Widget());
    QLineEdit* edit = box ? box->lineEdit() : nullptr;
    if (!edit || TControlBridge::ControlOf(edit))
        return;
    // installed before the bridge, whose filter therefore runs first
    new TFieldWatch(edit, Hooks);
    TControlBridge::Attach(edit, Combo, true);
    // text dropped on the field would pass the box's typing rules; an edit
    // field takes no drops
    edit->setAcceptDrops(false);
    RouteMenu(edit, &Hooks);
}

void RouteFieldMenuToKeys(QLineEdit* Edit)
{
    RouteMenu(Edit, nullptr);
}

bool IsUndoOrRedoKey(Word Key, TShiftState Shift)
{
    int key = 0;
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        key = Key;
    else if (Key == VK_BACK)
        key = Qt::Key_Backspace;
    else
        return false;
    Qt::KeyboardModifiers modifiers;
    if (Shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (Shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (Shift & ssAlt)
        modifiers |= Qt::AltModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
    // the desktop's own keys for them
    return QKeySequence::keyBindings(QKeySequence::Undo).contains(pressed) ||
           QKeySequence::keyBindings(QKeySequence::Redo).contains(pressed);
}

QString PendingKeyText()
{
    return TControlBridge::PendingKeyText();
}
