// A press on a control's own scroll bar scrolls the control and nothing
// else: the focus stays where it was and the focused control hears no press
// on another control. A press on the control's own area still gives it the
// focus.
#include "platform/ui/CancelMode.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

QScrollBar* VerticalBar(TControl* C)
{
    for (QScrollBar* b : C->Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Qt::Vertical && b->isVisible())
            return b;
    return nullptr;
}

}  // namespace

TEST(ScrollBarPressTest, APressOnAControlsScrollBarLeavesTheFocusWhereItWas)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 420, 260);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 120, 24);
    QStringList log;
    edit->OnExit = [&](TComponent*) { log << QStringLiteral("exit edit"); };
    OnCancelMode(edit, [&](TControl*) { log << QStringLiteral("cancel"); });
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(10, 40, 200, 200);
    grid->SetRowCount(40);
    grid->OnEnter = [&](TComponent*) { log << QStringLiteral("enter grid"); };
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(220, 40, 180, 200);
    QStringList items;
    for (int i = 0; i < 50; ++i)
        items << QStringLiteral("Rasti %1").arg(i + 1);
    list->SetItems(items);
    list->OnEnter = [&](TComponent*) { log << QStringLiteral("enter list"); };
    form.Show();
    QWidget* window = form.Widget()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), 3000));
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->Focused());

    const struct {
        const char* what;
        TControl* control;
        std::function<int()> position;
    } controls[] = {{"grid", grid, [&] { return grid->TopRow(); }}, {"list box", list, [&] { return list->TopIndex(); }}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        QScrollBar* bar = VerticalBar(c.control);
        ASSERT_NE(bar, nullptr);
        const int before = c.position();
        // the trough below the slider: a page down; then a double click there
        const QPoint at = bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 24));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_GT(c.position(), before) << "the press scrolled the control";
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_TRUE(edit->Focused()) << "the focus stays in the edit";
        EXPECT_EQ(QApplication::focusWidget(), edit->Widget());
        EXPECT_EQ(log, QStringList{}) << log.join(QLatin1Char('|')).toStdString();
    }

    // the grid's own cells take the focus as ever
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, grid->Widget()->mapTo(window, QPoint(100, 60)));
    QApplication::processEvents();
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(log, (QStringList{QStringLiteral("cancel"), QStringLiteral("exit edit"), QStringLiteral("enter grid")}));
    form.Hide();
}
