// Keys of pop-up menus: a key pressed in a control chooses the item of the
// control's own pop-up menu, or of a parent's, before the window's menu and
// actions; disabled and hidden items are passed over.
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An edit on a panel on a window; the edit, the panel and the window each
// may have a pop-up menu, and the window an action, all with Ctrl+K.
struct KeyWindow {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TPanel* Panel = nullptr;
    TEdit* Edit = nullptr;
    TActionList* Actions = nullptr;
    QStringList Chosen;

    KeyWindow()
    {
        Form->SetBounds(0, 0, 300, 200);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 10, 200, 100);
        Edit = new TEdit(Form.get());
        Edit->SetParent(Panel);
        Edit->SetBounds(10, 10, 150, 24);
        Actions = new TActionList(Form.get());
        auto* action = new TAction(Form.get());
        action->SetShortCut(ShortCut('K', ssCtrl));
        action->OnExecute = [this](TComponent*) { Chosen << QStringLiteral("action"); };
        action->SetActionList(Actions);
        Form->AddActionList(Actions);
    }

    // A pop-up menu of Owner with a "-" line and one item with Ctrl+K in a sub-menu.
    TMenuItem* MenuOf(TControl* Owner, const QString& Name)
    {
        auto* menu = new TPopupMenu(Form.get());
        auto* sub = new TMenuItem(Form.get());
        sub->SetCaption(Name);
        menu->Items()->Add(NewLine());
        menu->Items()->Add(sub);
        auto* item = new TMenuItem(Form.get());
        item->SetCaption(Name + QStringLiteral(" item"));
        item->SetShortCut(ShortCut('K', ssCtrl));
        item->OnClick = [this, Name](TComponent*) { Chosen << Name; };
        sub->Add(item);
        Owner->SetPopupMenu(menu);
        return item;
    }

    QString Press()
    {
        Chosen.clear();
        Form->Show();
        Edit->SetFocus();
        QApplication::processEvents();
        realinput::Key(Edit, Qt::Key_K, Qt::ControlModifier);
        return Chosen.join(QLatin1Char(','));
    }
};

}  // namespace

TEST(PopupMenuKeysTest, TheNearestMenuWithAUsableItemTakesTheKey)
{
    struct Case {
        const char* Name;
        bool EditMenu, PanelMenu, FormMenu;
        bool EditItemEnabled, EditItemVisible, EditSubMenuEnabled;
        const char* Expected;
    };
    const Case cases[] = {
        {"no menus: the window's action", false, false, false, true, true, true, "action"},
        {"the control's own menu before the action", true, false, false, true, true, true, "edit"},
        {"the control's menu before its parent's", true, true, true, true, true, true, "edit"},
        {"a parent's menu when the control has none", false, true, true, true, true, true, "panel"},
        {"the window's own pop-up menu", false, false, true, true, true, true, "form"},
        {"a disabled item is passed over", true, true, false, false, true, true, "panel"},
        {"a hidden item is passed over", true, false, false, true, false, true, "action"},
        {"an item under a disabled sub-menu is passed over", true, false, true, true, true, false, "form"},
    };
    for (const Case& c : cases) {
        KeyWindow w;
        if (c.EditMenu) {
            TMenuItem* item = w.MenuOf(w.Edit, QStringLiteral("edit"));
            item->SetEnabled(c.EditItemEnabled);
            item->SetVisible(c.EditItemVisible);
            item->Parent()->SetEnabled(c.EditSubMenuEnabled);
        }
        if (c.PanelMenu)
            w.MenuOf(w.Panel, QStringLiteral("panel"));
        if (c.FormMenu)
            w.MenuOf(w.Form.get(), QStringLiteral("form"));
        EXPECT_EQ(w.Press(), QString::fromLatin1(c.Expected)) << c.Name;
    }
}

// The items get the state the opened menu would show them in before the
// key chooses; the menu learns whose it is.
TEST(PopupMenuKeysTest, TheMenuIsPreparedAsIfItOpened)
{
    KeyWindow w;
    TMenuItem* item = w.MenuOf(w.Panel, QStringLiteral("panel"));
    auto* menu = w.Panel->PopupMenu();
    bool enable = false;
    int prepared = 0;
    menu->OnPopup = [&](TComponent*) {
        ++prepared;
        item->SetEnabled(enable);
    };
    EXPECT_EQ(w.Press(), QStringLiteral("action")) << "disabled as it opens";
    enable = true;
    EXPECT_EQ(w.Press(), QStringLiteral("panel")) << "the last opening's state does not count";
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(menu->PopupComponent(), w.Panel);
    // a key that no item holds leaves the menu alone
    w.Edit->SetFocus();
    realinput::Key(w.Edit, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(prepared, 2);
}

// An item linked to an action runs the action, with the action's state of
// the moment.
TEST(PopupMenuKeysTest, AnItemOfAnActionRunsItWhenTheActionAllows)
{
    KeyWindow w;
    auto* menu = new TPopupMenu(w.Form.get());
    auto* action = new TAction(w.Form.get());
    action->SetShortCut(ShortCut('K', ssCtrl | ssShift));
    bool allowed = false;
    int runs = 0;
    action->OnUpdate = [&](TComponent*) { action->SetEnabled(allowed); };
    action->OnExecute = [&](TComponent*) { ++runs; };
    auto* item = new TMenuItem(w.Form.get());
    item->SetAction(action);
    menu->Items()->Add(item);
    w.Edit->SetPopupMenu(menu);
    w.Form->Show();
    w.Edit->SetFocus();
    realinput::Key(w.Edit, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(runs, 0);
    allowed = true;
    realinput::Key(w.Edit, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(runs, 1);
}

// Automatic hot keys: each item without an "&" mark takes the first letter or
// digit its siblings do not hold yet, and a letter key pressed in the open
// menu chooses that item; a menu with them off shows its captions as written.
TEST(PopupMenuHotkeys, ALetterKeyInTheOpenMenuChoosesTheItemItWasGiven)
{
    EXPECT_EQ(AutoHotkeyCaptions({QStringLiteral("Avaa"), QStringLiteral("Aja"), QStringLiteral("-"),
                                  QStringLiteral("&Sulje"), QStringLiteral("Sijainti && koko"), QStringLiteral("123")}),
              QStringList({QStringLiteral("&Avaa"), QStringLiteral("A&ja"), QStringLiteral("-"), QStringLiteral("&Sulje"),
                           QStringLiteral("S&ijainti && koko"), QStringLiteral("&123")}));
    for (const bool automatic : {true, false}) {
        TForm form(nullptr);
        auto* menu = new TPopupMenu(&form);
        menu->Items()->AutoHotkeys = automatic;
        QStringList chosen;
        for (const char* caption : {"Avaa", "Aja", "Tallenna"}) {
            auto* item = new TMenuItem(&form);
            item->SetCaption(QString::fromLatin1(caption));
            item->OnClick = [&chosen, caption](TComponent*) { chosen << QString::fromLatin1(caption); };
            menu->Items()->Add(item);
        }
        QMenu shown;
        menu->Items()->FillQMenu(&shown);
        QStringList texts;
        for (QAction* a : shown.actions())
            texts << a->text();
        EXPECT_EQ(texts, automatic ? QStringList({QStringLiteral("&Avaa"), QStringLiteral("A&ja"), QStringLiteral("&Tallenna")})
                                   : QStringList({QStringLiteral("Avaa"), QStringLiteral("Aja"), QStringLiteral("Tallenna")}));
        shown.popup(QPoint(20, 20));
        QApplication::processEvents();
        QTest::keyClick(shown.windowHandle(), Qt::Key_J);
        QApplication::processEvents();
        EXPECT_EQ(chosen, automatic ? QStringList({QStringLiteral("Aja")}) : QStringList()) << automatic;
        shown.close();
    }
}
