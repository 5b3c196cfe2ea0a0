/*
 * Builds trees of menu items and turns them into Qt menus when they are shown. Each item keeps its
 * sub-items in FItems, and each sub-item keeps a back pointer FParentItem; Insert first detaches
 * an item from any former parent. An item linked to an action copies the action's caption, state
 * and shortcut whenever the action reports a change. TMainMenu rebuilds a QMenuBar from the
 * visible top items and pushes the form's content below the bar, while TPopupMenu fills a fresh
 * QMenu each time it pops up. Shortcut keys are matched by walking the tree depth-first.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Forms.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

// When set, this hook replaces the Qt menu for every pop-up; OnPopup and OnClose still run around
// it.
std::function<void(TPopupMenu*)> TPopupMenu::PopupHook;

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    if (FAction)
        FAction->UnregisterClient(this);
    if (FParentItem)
        FParentItem->Remove(this);
    // sub-items without an owner belong to their parent item
    for (TMenuItem* i : std::vector<TMenuItem*>(FItems)) {
        // Clearing the back pointer first stops the child's destructor from calling Remove on this
        // item while it is being torn down.
        i->FParentItem = nullptr;
        if (!i->Owner())
            delete i;
    }
}

void TMenuItem::SetAction(TBasicAction* Value)
{
    if (FAction)
        FAction->UnregisterClient(this);
    FAction = Value;
    // Free notification lets Notification clear FAction when the action is destroyed; ActionChange
    // copies its state at once.
    if (FAction) {
        FAction->RegisterClient(this);
        FAction->FreeNotification(this);
        ActionChange(FAction);
    }
}

void TMenuItem::ActionChange(TBasicAction* Sender)
{
    // Only TCustomAction carries these properties; with any other action the item keeps its own
    // values.
    if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
        FCaption = a->Caption();
        FHint = a->Hint();
        FShortCut = a->ShortCut();
        FImageIndex = a->ImageIndex();
        FEnabled = a->Enabled();
        FVisible = a->Visible();
        FChecked = a->Checked();
    }
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAction)
        FAction = nullptr;
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (Item->FParentItem)
        Item->FParentItem->Remove(Item);
    Item->FParentItem = this;
    // The index is clamped: with Count 3, Index 7 appends at 3 and -1 inserts at the front.
    FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), Item);
}

void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // Removing an item that is not a child does nothing.
    if (it != FItems.end()) {
        FItems.erase(it);
        Item->FParentItem = nullptr;
    }
}

void TMenuItem::Delete(int Index)
{
    // at() throws on a bad index before anything is removed; the child is deleted whether or not
    // it has an owner.
    TMenuItem* i = FItems.at(size_t(Index));
    Remove(i);
    delete i;
}

void TMenuItem::Clear()
{
    // Deleting from the end means each Delete erases the vector's last element.
    while (!FItems.empty())
        Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == Item)
            return int(i);
    return -1;
}

TMenuItem* TMenuItem::Find(const QString& ACaption) const
{
    // Hot-key marks and case are ignored, so "&File" matches "file"; the first match wins.
    for (TMenuItem* i : FItems)
        if (StripHotkey(i->Caption()).compare(StripHotkey(ACaption), Qt::CaseInsensitive) == 0)
            return i;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    // The check mark flips before the handlers run, so OnClick already sees the new state; the
    // action runs only when no OnClick is set.
    if (FAutoCheck)
        FChecked = !FChecked;
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

bool TMenuItem::IsShortCut(TShortCut S)
{
    if (S == scNone)
        return false;
    // A copy is iterated because Click may add or remove items. A matching item that is disabled
    // or hidden does not stop the search.
    for (TMenuItem* i : std::vector<TMenuItem*>(FItems)) {
        if (i->FShortCut == S) {
            // an item linked to an action takes the action's present state first
            if (i->FAction)
                i->FAction->Update();
            if (i->FEnabled && i->FVisible) {
                i->Click();
                return true;
            }
            continue;
        }
        // a disabled or hidden sub-menu cannot be opened to reach its items
        if (i->FEnabled && i->FVisible && i->IsShortCut(S))
            return true;
    }
    return false;
}

bool TMenuItem::HoldsShortCut(TShortCut S) const
{
    // Enabled and visible state are ignored here, so this is a cheap test of whether any item
    // anywhere could match.
    if (S == scNone)
        return false;
    for (const TMenuItem* i : FItems)
        if (i->FShortCut == S || i->HoldsShortCut(S))
            return true;
    return false;
}

namespace {

// The hot key an "&" mark of the caption gives ("&&" is an ampersand), or
// a null character.
QChar MarkedHotkey(const QString& Caption)
{
    // The loop stops one short of the end, so a trailing "&" marks nothing; "&Open" gives 'O'.
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption.at(i) != QLatin1Char('&'))
            continue;
        if (Caption.at(i + 1) != QLatin1Char('&'))
            return Caption.at(i + 1).toUpper();
        ++i;
    }
    return QChar();
}

}  // namespace

QStringList AutoHotkeyCaptions(const QStringList& Captions)
{
    QString used;
    // Keys marked by hand are reserved first, so no automatic key can take them.
    for (const QString& c : Captions)
        if (const QChar k = MarkedHotkey(c); !k.isNull())
            used += k;
    QStringList result;
    for (const QString& c : Captions) {
        QString shown = c;
        // Each unmarked caption other than "-" gets the first letter or digit not yet used. For
        // example, with ["&File", "Find"], F is taken, so the second caption becomes "F&ind". A
        // caption with no free character stays as it is.
        if (c != QLatin1String("-") && MarkedHotkey(c).isNull()) {
            for (qsizetype i = 0; i < c.size(); ++i) {
                if (c.at(i) == QLatin1Char('&')) {
                    ++i;  // "&&" stays an ampersand
                    continue;
                }
                const QChar k = c.at(i).toUpper();
                if (c.at(i).isLetterOrNumber() && !used.contains(k)) {
                    used += k;
                    shown.insert(i, QLatin1Char('&'));
                    break;
                }
            }
        }
        result << shown;
    }
    return result;
}

void TMenuItem::FillQMenu(QMenu* Menu, bool ParentHotkeys)
{
    // A sub-menu gets automatic hot keys only if every menu above it had them too.
    const bool automatic = ParentHotkeys && AutoHotkeys;
    QStringList captions;
    for (TMenuItem* item : FItems)
        if (item->Visible())
            captions << item->Caption();
    if (automatic)
        captions = AutoHotkeyCaptions(captions);
    // The caption list holds visible items only, so shown advances in step with the visible items,
    // separators included.
    int shown = 0;
    for (TMenuItem* item : FItems) {
        if (!item->Visible())
            continue;
        const QString caption = captions.at(shown++);
        if (item->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = Menu->addMenu(caption);
            sub->setEnabled(item->Enabled());
            item->FillQMenu(sub, automatic);
            continue;
        }
        QAction* a = Menu->addAction(caption);
        a->setEnabled(item->Enabled());
        // Only checked or AutoCheck items get a check box, so a plain item shows none.
        a->setCheckable(item->Checked() || item->AutoCheck());
        a->setChecked(item->Checked());
        if (item->Default()) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        a->setToolTip(GetShortHint(item->Hint()));
        if (item->ShortCut() != scNone)
            a->setShortcut(QKeySequence(ShortCutToText(item->ShortCut())));
        a->setShortcutVisibleInContextMenu(true);
        QObject::connect(a, &QAction::triggered, [item] { item->Click(); });
    }
}

// The root item has no owner; the menu deletes it, and with it every sub-item that has no owner.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TMenu::~TMenu()
{
    delete FItems;
}

TMainMenu::~TMainMenu()
{
    delete FBar.data();
}

void TMainMenu::AttachTo(TCustomForm* Form)
{
    FForm = Form;
    if (!FBar) {
        FBar = new QMenuBar(Form->Widget());
        FBar->setFont(Form->Font()->ToQFont());
    }
    Rebuild();
}

void TMainMenu::Rebuild()
{
    // Before AttachTo there is no bar, so this does nothing.
    if (!FBar)
        return;
    FBar->clear();
    QStringList captions;
    for (int i = 0; i < FItems->Count(); ++i)
        if (FItems->Items(i)->Visible())
            captions << FItems->Items(i)->Caption();
    if (FItems->AutoHotkeys)
        captions = AutoHotkeyCaptions(captions);
    int shown = 0;
    for (int i = 0; i < FItems->Count(); ++i) {
        TMenuItem* top = FItems->Items(i);
        if (!top->Visible())
            continue;
        QMenu* m = FBar->addMenu(captions.at(shown++));
        m->setEnabled(top->Enabled());
        top->FillQMenu(m, FItems->AutoHotkeys);
    }
    // The bar spans the form at its preferred height, and the form's top padding of the same
    // height keeps aligned controls below it.
    const int h = FBar->sizeHint().height();
    FBar->setGeometry(0, 0, FForm->Width(), h);
    FBar->show();
    FForm->Padding.Top = h;
    FForm->Realign();
}

void TPopupMenu::Popup(int X, int Y)
{
    // OnPopup runs before the menu is built, so items it enables or checks show that way.
    if (OnPopup)
        OnPopup(this);
    if (PopupHook) {
        PopupHook(this);
    } else {
        QMenu menu;
        FItems->FillQMenu(&menu);
        // the point is the menu's left edge, its right edge (paRight) or its
        // middle (paCenter), as the system's pop-up menus take it
        QPoint at(X, Y);
        // With paCenter, X 200 and a menu 120 wide, the left edge lands at 140. exec blocks until
        // the menu closes, and then OnClose runs.
        if (Alignment == paRight)
            at.rx() -= menu.sizeHint().width();
        else if (Alignment == paCenter)
            at.rx() -= menu.sizeHint().width() / 2;
        menu.exec(at);
    }
    if (OnClose)
        OnClose(this);
}

bool TPopupMenu::IsShortCut(TShortCut S)
{
    // This test comes first so OnPopup runs only for keys that belong to this menu.
    if (!FItems->HoldsShortCut(S))
        return false;
    // The menu enables its items when it opens; a key chooses from the
    // same state, not from whatever the menu last showed.
    if (OnPopup)
        OnPopup(this);
    return TMenu::IsShortCut(S);
}

bool IsPopupMenuKey(TWinControl* Control, Word Key, TShiftState Shift)
{
    const TShortCut sc = ShortCut(Key, Shift);
    // The search walks up from the control through its parents. If a menu holds the key but its
    // item is disabled, the search goes on to the next parent's menu.
    for (TWinControl* c = Control; c; c = c->Parent()) {
        TPopupMenu* menu = c->PopupMenu();
        if (!menu || !menu->Items()->HoldsShortCut(sc))
            continue;
        // The popup component is set before the key is handled, so OnPopup and the click handlers
        // see which control the menu served.
        menu->SetPopupComponent(c);
        if (menu->IsShortCut(sc))
            return true;
    }
    return false;
}

TMenuItem* NewItem(const QString& Caption, TShortCut ShortCut, bool Checked, bool Enabled, TNotifyEvent OnClick, int, const QString& Name)
{
    // The unnamed int parameter is ignored. The item has no owner, so it belongs to whichever
    // parent item it is added to.
    auto* i = new TMenuItem(nullptr);
    i->SetCaption(Caption);
    i->SetShortCut(ShortCut);
    i->SetChecked(Checked);
    i->SetEnabled(Enabled);
    i->OnClick = std::move(OnClick);
    i->SetName(Name);
    return i;
}

TMenuItem* NewLine()
{
    auto* i = new TMenuItem(nullptr);
    // AutoHotkeyCaptions leaves a "-" caption unchanged.
    i->SetCaption(QStringLiteral("-"));
    return i;
}
