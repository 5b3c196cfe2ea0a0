// The funnel drop-down on a desktop with a window manager: a click on a
// column's funnel opens the borderless value list right under the title,
// without a frame or title bar of the window manager's, and its tool bar's
// buttons stand side by side.

#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/ComCtrls.h"
#include "tests/rdbgrid/RDBGridFixture.h"
#include "tests/support/OnXDisplay.h"
#include "tests/support/RealInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {
class FunnelOnDesktop : public RDBGridTest {};
}  // namespace

TEST_F(FunnelOnDesktop, TheListOpensUnframedUnderTheTitle)
{
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    grid->OptionsEx2().Filters.FunnelBtn = true;
    grid->LayoutChanged();
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(grid);
    form->SetBounds(60, 60, 700, 420);
    form->Show();
    QWindow* window = form->Widget()->windowHandle();
    if (!QTest::qWaitForWindowExposed(window, 30000))
        GTEST_SKIP() << "the grid's window was not shown on the private display within 30 s";
    // The desktop has framed the grid's window: it frames what it is asked to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->frameMargins().isNull(); }, 10000));
    const int raw = grid->DataToRawColumn(2);
    const TRect f = bar->FunnelRect(grid->CellRect(raw, 0));
    realinput::Click(grid, QPoint((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2));
    TrDBGridFilterForm* list = bar->FunnelForm();
    ASSERT_TRUE(list && list->Visible());
    QWidget* drop = list->Widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(drop->windowHandle(), 10000));
    const TRect cell = grid->CellRect(raw, grid->TitleRow() + 1);
    const QPoint under = grid->Widget()->mapToGlobal(QPoint(cell.Left, cell.Top));
    // The list's own area, not a frame round it, starts at the first row's
    // cell, as the desktop reports the window's place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return drop->geometry().topLeft() == under; }, 10000))
        << "at " << drop->geometry().x() << "," << drop->geometry().y() << " instead of " << under.x() << "," << under.y();
    EXPECT_EQ(drop->frameGeometry(), drop->geometry()) << "a frame of the window manager's";
    // Filter..., the separator and Clear, side by side from the left.
    EXPECT_GE(list->tbClear->Left(), list->tbEnter->Left() + list->tbEnter->Width());
    if (const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !dir.isEmpty())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(dir + QStringLiteral("/funnel_list_on_desktop.png"), "PNG");
    list->btCancelClick();
}
