// The results grid's "Rata", "Tulos" and "Tila" columns, which the window
// fills from texts it reads once per showing, are columns like any other:
// the operator sorts by them with a click on the title, with the sort
// buttons of the grid bar and from the grid's menu, and filters them with
// the filter bar, all with the mouse and the keyboard.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "components/grid/TrDBAction.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/rDBGrid.h"
#include "data/vrkDataModule.h"
#include "platform/database/Fields.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Runs on three courses with different results and states, beside the
// window's two runs (one without a course, one in the forest).
void AddRuns(WorkingMainWindow& M)
{
    M.f.Data.Exec(QStringLiteral(
                      "insert into VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, CONTROL_CARD, RESULT_STATUS, STATUS,"
                      " CLASS_COURSE_ID, PERSON_NAME, TIME_SEC) values (910, 100, '100010', 'T', '3', 404, 'Aalto Aino', 1800);\n"
                      "insert into VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, CONTROL_CARD, RESULT_STATUS, STATUS,"
                      " CLASS_COURSE_ID, PERSON_NAME, TIME_SEC) values (911, 100, '100011', 'L', '0', 401, 'Bäck Bertta', 1700);\n"
                      "insert into VRK_RESULTS_CLASS (RESULTS_CLASS_ID, EVENT_ID, CONTROL_CARD, RESULT_STATUS, STATUS,"
                      " CLASS_COURSE_ID, PERSON_NAME, TIME_SEC) values (912, 100, '100012', 'E', '2', 402, 'Cajander Cecilia', 1600);\n"),
                  true);
    formMain->refreshMainGrid();
    WorkingMainWindow::Settle();
}

// One field's values of the shown runs, top to bottom (empty ones left out).
QStringList Column(const char* Field)
{
    QStringList out;
    TDataSet* d = DataModule1->fbQueryResultsCFD;
    const TBookmark bm = d->GetBookmark();
    for (d->First(); !d->Eof(); d->Next()) {
        const QString v = d->FieldByName(QString::fromLatin1(Field))->AsString();
        if (!v.isEmpty())
            out << v;
    }
    d->GotoBookmark(bm);
    return out;
}

QStringList Sorted(QStringList L, bool Descending)
{
    std::sort(L.begin(), L.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    if (Descending)
        std::reverse(L.begin(), L.end());
    return L;
}

// The raw column of a field's column in the grid.
int RawColumn(TrDBGrid* G, const char* Field)
{
    for (int raw = G->IndicatorOffset(); raw < G->ColCount(); ++raw) {
        const int data = G->RawToDataColumn(raw);
        if (data >= 0 && data < G->Columns()->Count() && G->Columns()->Items(data)->FieldName() == QLatin1String(Field))
            return raw;
    }
    return -1;
}

TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

void ClickAt(TrDBGrid* G, const TPoint& P) { realinput::Click(G, QPoint(P.X, P.Y)); }

// The main window over a few finished runs, its results grid and the raw
// column of the field under test.
struct GridWithRuns {
    explicit GridWithRuns(const char* Field) : field(Field)
    {
        formMain->SetBounds(0, 0, 1900, 900);
        AddRuns(m);
    }
    int Raw() const { return RawColumn(g, field); }
    // Notes the column's values as shown, then chooses a cell of the column
    // with a click.
    void ChooseACell()
    {
        const int raw = Raw();
        ASSERT_GE(raw, 0);
        values = Column(field);
        cell = Middle(g->CellRect(raw, 2));
        ClickAt(g, cell);
        WorkingMainWindow::Settle();
    }
    WorkingMainWindow m;
    TrDBGrid* g = formMain->rdbgrdResultsClass;
    const char* field;
    QStringList values;  // before the cell was chosen
    TPoint cell{};       // the cell chosen
};

class ResultsGridColumns : public ::testing::TestWithParam<const char*> {};

}  // namespace

// A click on the title sorts by the column (descending, as the sort it
// replaces), a second turns the order round.
TEST_P(ResultsGridColumns, SortByAClickOnTheTitle)
{
    GridWithRuns grid(GetParam());
    TrDBGrid* g = grid.g;
    const char* field = grid.field;
    const int raw = grid.Raw();
    ASSERT_GE(raw, 0);
    const QStringList values = Column(field);
    ASSERT_GE(values.size(), 3);
    ClickAt(g, Middle(g->CellRect(raw, 0)));
    WorkingMainWindow::Settle();
    EXPECT_EQ(g->SortFieldName(), QString::fromLatin1(field));
    EXPECT_EQ(Column(field), Sorted(values, true));
    ClickAt(g, Middle(g->CellRect(raw, 0)));
    WorkingMainWindow::Settle();
    EXPECT_EQ(Column(field), Sorted(values, false));
}

// With a cell of the column chosen, the grid bar's sort buttons sort by it.
TEST_P(ResultsGridColumns, SortByTheBarsButtons)
{
    GridWithRuns grid(GetParam());
    ASSERT_NO_FATAL_FAILURE(grid.ChooseACell());
    const char* field = grid.field;
    ASSERT_EQ(grid.g->SelectedField()->FieldName(), QString::fromLatin1(field));
    for (const bool descending : {true, false}) {
        TControl* b = ButtonOf(formMain->rDBToolBar, descending ? grid.m.Actions->acsSort2 : grid.m.Actions->acsSort1);
        ASSERT_TRUE(b && b->Showing() && b->Enabled());
        WorkingMainWindow::MouseClick(b);
        WorkingMainWindow::Settle();
        EXPECT_EQ(grid.g->SortFieldName(), QString::fromLatin1(field));
        EXPECT_EQ(Column(field), Sorted(grid.values, descending)) << descending;
    }
}

// The column's filter bar takes a typed value: only its runs stay.
TEST_P(ResultsGridColumns, FilterWithTheBar)
{
    GridWithRuns grid(GetParam());
    TrDBGrid* g = grid.g;
    g->OptionsEx2().Filters.TextBar = true;
    g->LayoutChanged();
    WorkingMainWindow::Settle();
    const char* field = grid.field;
    const int raw = grid.Raw();
    ASSERT_GE(raw, 0);
    // The start of the second value in order, typed as the operator reads it.
    const QString wanted = Sorted(Column(field), false).at(1).left(3);
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(g);
    const TRect box = bar->FilterComboRect(g->CellRect(raw, 0), true);
    ASSERT_FALSE(box.IsEmpty()) << "the column has a filter box";
    ClickAt(g, TPoint{box.Left + 6, (box.Top + box.Bottom) / 2});
    WorkingMainWindow::Settle();
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    ASSERT_EQ(g->Columns()->Items(bar->EditColumnIndex())->FieldName(), QString::fromLatin1(field));
    realinput::Type(g, wanted);
    realinput::Key(g, Qt::Key_Return);
    WorkingMainWindow::Settle();
    const QStringList shown = Column(field);
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& v : shown)
        EXPECT_TRUE(v.contains(wanted, Qt::CaseInsensitive)) << v.toStdString();
    EXPECT_LT(DataModule1->fbQueryResultsCFD->RecordCount(), 5);
    EXPECT_EQ(g->FilteredFieldNames(), QString::fromLatin1(field) + QLatin1Char(';'));
}

INSTANTIATE_TEST_SUITE_P(RataTulosTila, ResultsGridColumns, ::testing::Values("CLASS_NAME", "RESULT_STATUS", "STATUS"),
                         [](const ::testing::TestParamInfo<const char*>& I) { return std::string(I.param); });
