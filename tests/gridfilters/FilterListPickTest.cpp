// Picks from the lists of the filter bar's and the filter panel's boxes, by
// real clicks and keys: a value picked in a column's bar is applied at once,
// whatever the typing delay; a filter picked from the panel's history is the
// one applied, not the text the box held before; a panel list left without a
// pick (Escape, a click elsewhere) puts nothing in force, nor does a text
// pasted after it.

#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/StdCtrls.h"
#include "tests/rdbgrid/RDBGridFixture.h"
#include "tests/support/OnXDisplay.h"
#include "tests/support/RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

class FilterListPick : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        TOptionsFilters& o = grid->OptionsEx2().Filters;
        o.TextBar = true;
        o.FilterPanel = true;
        grid->LayoutChanged();
        bar = TrDBGridFilterBar::Of(grid);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    // The middle of Box's arrow, where the operator clicks to open its list.
    static QPoint ArrowCenter(QComboBox* Box)
    {
        QStyleOptionComboBox option;
        option.initFrom(Box);
        option.editable = Box->isEditable();
        return Box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, Box).center();
    }
    // The NAME column's bar box opened by a click, its list holding two texts used before.
    TComboBox* OpenNameBarBox()
    {
        TOptionsFilters& o = grid->OptionsEx2().Filters;
        o.TextValueList.WriteString(QStringLiteral("NAME"), QStringLiteral("Virtanen Aino"), QStringLiteral("1"));
        o.TextValueList.WriteString(QStringLiteral("NAME"), QStringLiteral("Laine Juha"), QStringLiteral("1"));
        const TRect r = bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(1), 0), true);
        Click(r.Left + 6, (r.Top + r.Bottom) / 2);
        return bar->FilterCombo();
    }
    // The list of Box opened by a click on its arrow, as the operator opens it.
    QAbstractItemView* OpenList(TComboBox* Box)
    {
        auto* box = static_cast<QComboBox*>(Box->Widget());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, ArrowCenter(box));
        EXPECT_TRUE(Box->DroppedDown());
        // the list takes no release that might still belong to its opening
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        return box->view();
    }
    // The panel's box opened by a click, over the grid filtered by
    // "SECS > 2900", its text emptied.
    TComboBox* OpenPanelBox()
    {
        const TRect p = bar->FilterPanelComboRect();
        Click(p.Left + 10, (p.Top + p.Bottom) / 2);
        TComboBox* box = bar->FilterPanelCombo();
        EXPECT_TRUE(bar->FilterPanelApply(QStringLiteral("SECS > 2900")));
        box->SetText(QString());
        return box;
    }
    static void ClickRow(QAbstractItemView* List, int Row)
    {
        const QPoint at = List->visualRect(List->model()->index(Row, 0)).center();
        QTest::mouseMove(List->viewport(), at);
        QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    TrDBGridFilterBar* bar = nullptr;
};

}  // namespace

TEST_F(FilterListPick, ABarValuePickedFromTheListIsAppliedAtOnce)
{
    for (unsigned delay : {1000u, 0u}) {
        TOptionsFilters& o = grid->OptionsEx2().Filters;
        o.SetFilterDelay = delay;
        TComboBox* box = OpenNameBarBox();
        ASSERT_TRUE(box->Visible());
        ASSERT_EQ(box->Items(), (QStringList{QStringLiteral("Laine Juha"), QStringLiteral("Virtanen Aino")}));

        ClickRow(OpenList(box), 0);
        EXPECT_EQ(box->Text(), QStringLiteral("Laine Juha"));
        EXPECT_EQ(data->RecordCount(), 3) << "delay " << delay;
        EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("NAME;"));
        EXPECT_FALSE(bar->EditChanged());

        // picked by the keys: Down to the next row, Enter
        OpenList(box);
        QTest::keyClick(box->Widget()->window()->windowHandle(), Qt::Key_Down);
        QTest::keyClick(box->Widget()->window()->windowHandle(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(box->Text(), QStringLiteral("Virtanen Aino"));
        EXPECT_EQ(data->RecordCount(), 3) << "delay " << delay;
        EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Virtanen Aino"));
        bar->FilterComboHide(true, true);
    }
}

TEST_F(FilterListPick, APickedHistoryFilterIsApplied)
{
    const TRect p = bar->FilterPanelComboRect();
    Click(p.Left + 10, (p.Top + p.Bottom) / 2);
    TComboBox* box = bar->FilterPanelCombo();
    ASSERT_TRUE(box->Visible());
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("STATUS = '3'")));
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("SECS > 2900")));
    ASSERT_EQ(box->Items(), (QStringList{QStringLiteral("SECS > 2900"), QStringLiteral("STATUS = '3'")}));
    box->SetText(QStringLiteral("SECS > 2900"));

    ClickRow(OpenList(box), 1);

    EXPECT_EQ(box->Text(), QStringLiteral("STATUS = '3'"));
    EXPECT_EQ(data->RecordCount(), 4) << "the disqualified runs only";
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("STATUS;"));
}

// A text typed into the panel's box waits for Enter: opening the history
// and leaving it with Escape or with a click elsewhere applies nothing.
TEST_F(FilterListPick, APanelListLeftWithoutAPickAppliesNothing)
{
    TComboBox* box = OpenPanelBox();
    ASSERT_TRUE(box->Visible());
    const int before = data->RecordCount();
    realinput::Type(box, QStringLiteral("STATUS = '3'"));
    ASSERT_EQ(box->Text(), QStringLiteral("STATUS = '3'"));

    OpenList(box);
    QTest::keyClick(box->Widget()->window()->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(data->Filter(), QStringLiteral("SECS > 2900")) << "Escape";
    EXPECT_EQ(data->RecordCount(), before);
    EXPECT_EQ(box->Text(), QStringLiteral("STATUS = '3'"));

    OpenList(box);
    // a click on the form beside the grid, away from the list
    QTest::mouseClick(form->Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(form->ClientWidth() - 10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(data->Filter(), QStringLiteral("SECS > 2900")) << "a click elsewhere";
    EXPECT_EQ(data->RecordCount(), before);
}

// A text pasted into the panel's box (by the field's menu) after its list was
// left without a pick is no pick: it waits for Enter, as typed text does.
TEST_F(FilterListPick, ATextPastedAfterAListLeftWithoutAPickWaitsForEnter)
{
    TComboBox* box = OpenPanelBox();
    ASSERT_TRUE(box->Visible());
    const int before = data->RecordCount();

    OpenList(box);
    QTest::keyClick(box->Widget()->window()->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(box->DroppedDown());

    QGuiApplication::clipboard()->setText(QStringLiteral("STATUS = '3'"));
    QLineEdit* field = static_cast<QComboBox*>(box->Widget())->lineEdit();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(realinput::PasteByFieldMenu(field)) << "the field's menu with its Paste";
    ASSERT_EQ(box->Text(), QStringLiteral("STATUS = '3'"));
    EXPECT_EQ(data->Filter(), QStringLiteral("SECS > 2900")) << "the paste was taken for a pick";
    EXPECT_EQ(data->RecordCount(), before);

    realinput::Key(box, Qt::Key_Return);
    EXPECT_EQ(data->Filter(), QStringLiteral("STATUS = '3'")) << "Enter puts it in force";
    EXPECT_EQ(data->RecordCount(), 4);
}

// A click outside the open list of a column's bar box closes the list and
// goes on to where it was made, as a click beside a drop-down list of the
// check-in dialog does: here on another row of the grid, which becomes the
// current one. With the desktop's pointer on an X display, whose window
// system hands every press to the open list.
TEST_F(FilterListPick, AClickOutsideTheOpenListGoesOnToWhereItWasMade)
{
    if (RanOnXDisplayWithInput())
        return;
    if (!QTest::qWaitForWindowExposed(form->Widget()->windowHandle(), 30000))
        GTEST_SKIP() << "the window was not shown on the private display within 30 s";
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    const auto events = [] { QApplication::processEvents(); };
    const auto waitFor = [&](const std::function<bool()>& Done) {
        for (int i = 0; i < 500 && !Done(); ++i)
            QTest::qWait(10);
        return Done();
    };
    TComboBox* box = OpenNameBarBox();
    ASSERT_TRUE(box->Visible());
    ASSERT_EQ(data->RecNo(), 1);

    auto* combo = static_cast<QComboBox*>(box->Widget());
    ASSERT_TRUE(input.Click(combo->mapToGlobal(ArrowCenter(combo)), events)) << input.LastError().toStdString();
    ASSERT_TRUE(waitFor([&] { return box->DroppedDown() && combo->view()->isVisible(); })) << "the list opened";

    // the seventh data row, clear of the list that hangs below the bar
    const TRect cell = grid->CellRect(grid->DataToRawColumn(2), grid->FixedRows() + 6);
    const QPoint at = grid->Widget()->mapToGlobal(QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    ASSERT_FALSE(combo->view()->window()->geometry().contains(at)) << "the click lies outside the list";
    ASSERT_TRUE(input.Click(at, events)) << input.LastError().toStdString();
    EXPECT_TRUE(waitFor([&] { return !box->DroppedDown(); })) << "the click closed the list";
    EXPECT_TRUE(waitFor([&] { return data->RecNo() == 7; })) << "the click went on to its row: record " << data->RecNo();
}
