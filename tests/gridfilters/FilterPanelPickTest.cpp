// The filter panel's history picked with the mouse: the picked filter is the
// one applied, not the text the box held before the pick.

#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/StdCtrls.h"
#include "tests/rdbgrid/RDBGridFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace {

class FilterPanelPick : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        // LayoutChanged follows the option change so the grid lays itself out again with the
        // filter panel before the bar is fetched.
        grid->OptionsEx2().Filters.FilterPanel = true;
        grid->LayoutChanged();
        bar = TrDBGridFilterBar::Of(grid);
    }
    TrDBGridFilterBar* bar = nullptr;
};

}  // namespace

TEST_F(FilterPanelPick, APickedHistoryFilterIsApplied)
{
    const TRect p = bar->FilterPanelComboRect();
    // A click 10 pixels in from the combo's left edge, at its vertical middle, shows the panel's
    // combo box.
    Click(p.Left + 10, (p.Top + p.Bottom) / 2);
    TComboBox* box = bar->FilterPanelCombo();
    ASSERT_TRUE(box->Visible());
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("STATUS = '3'")));
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("SECS > 2900")));
    // The newest applied filter is listed first, so the status filter sits at row 1.
    ASSERT_EQ(box->Items(), (QStringList{QStringLiteral("SECS > 2900"), QStringLiteral("STATUS = '3'")}));
    // The box holds the newer filter, so only the pick can put the status filter there.
    box->SetText(QStringLiteral("SECS > 2900"));

    box->SetDroppedDown(true);
    QAbstractItemView* list = static_cast<QComboBox*>(box->Widget())->view();
    // Waiting past the double-click interval keeps the pick from pairing with the earlier click
    // into a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QPoint status = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseMove(list->viewport(), status);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, status);
    QApplication::processEvents();

    EXPECT_EQ(box->Text(), QStringLiteral("STATUS = '3'"));
    // The status '3' filter leaves four records.
    EXPECT_EQ(data->RecordCount(), 4) << "the disqualified runs only";
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("STATUS;"));
}
