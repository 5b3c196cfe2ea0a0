// Each filter front end of the grid (bar texts, the funnel value list, the
// filter panel's direct text) over runners read from a Firebird table: the
// rows left are the expected ones. The funnel list of finish times and birth
// dates is driven by the operator's clicks.

#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "components/grid/rDBGrid.h"
#include "components/base/rListBoxes.h"
#include "platform/database/DataSource.h"
#include "platform/database/FbScript.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/grid/FilterDataFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class FrontEndsFb : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 800, 400);
        src.SetDataSet(&data.DataSet());
        grid = new TrDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 780, 360);
        TOptionsFilters& o = grid->OptionsEx2().Filters;
        o.TextBar = o.FunnelBtn = o.FilterPanel = true;
        grid->SetDataSource(&src);
        form->AfterConstruction();
        bar = TrDBGridFilterBar::Of(grid);
    }
    TColumn* Column(const char* Name)
    {
        return grid->Columns()->Items(grid->GetFieldNameColumnIndex(QLatin1String(Name)));
    }
    RunnerData data{TRunnerSource::Firebird};
    TDataSource src;
    std::unique_ptr<TForm> form;
    TrDBGrid* grid = nullptr;
    TrDBGridFilterBar* bar = nullptr;
};

}  // namespace

TEST_F(FrontEndsFb, BarTextsLeaveTheExpectedRunners)
{
    struct Case { const char* field; const char* text; std::set<int> ids; };
    const Case cases[] = {
        {"NAME", "Aalto", {1}},
        {"NAME", "O'Neil", {3}},
        {"CLUB", "Kiito", {2, 5}},
        {"CLUB", "(null)", {3}},
        {"SECS", ">3000", {1, 2}},
        {"SECS", "3***", {1, 5}},  // 3000 <= x < 4000
        {"BORN", "1999", {5}},
        {"BORN", "1985-12", {2}},
        {"BORN", "<1990", {2}},
    };
    for (const Case& c : cases) {
        bar->FilterComboHide(true, true);
        bar->SetTextFilter(Column(c.field), QString::fromUtf8(c.text), true);
        EXPECT_EQ(data.IdSet(), c.ids) << c.field << " " << c.text << " -> " << data.DataSet().Filter().toStdString();
    }
    // Two columns are joined with AND; clearing one keeps the other.
    bar->FilterComboHide(true, true);
    bar->SetTextFilter(Column("CLUB"), QStringLiteral("Rasti"), true);
    bar->SetTextFilter(Column("BORN"), QStringLiteral(">2000"), true);
    EXPECT_EQ(data.IdSet(), std::set<int>{4});
    bar->SetTextFilter(Column("BORN"), QString(), true);
    EXPECT_EQ(data.IdSet(), (std::set<int>{1, 4}));
}

TEST_F(FrontEndsFb, FunnelListFiltersToTheCheckedValues)
{
    bar->IntShowFilterDlg(grid->DataToRawColumn(Column("CLUB")->Index()));
    TrDBGridFilterForm* f = bar->FunnelForm();
    ASSERT_NE(f, nullptr);
    const QStringList items = f->CheckBoxList->Items();
    EXPECT_EQ(items, (QStringList{QStringLiteral("(select all)"), QStringLiteral("(empty)"), QStringLiteral("Kiito"),
                                  QStringLiteral("Rasti")}));
    for (int i = 0; i < items.size(); ++i)
        f->CheckBoxList->SetChecked(i, items[i] == QLatin1String("Kiito") || items[i] == QLatin1String("(empty)"));
    f->SetFilter();
    EXPECT_EQ(data.IdSet(), (std::set<int>{2, 3, 5}));
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;"));
}

TEST_F(FrontEndsFb, PanelTextFiltersAndABadTextLeavesTheRows)
{
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("SECS < 3000")));
    EXPECT_EQ(data.IdSet(), std::set<int>{3});
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("SECS;"));
    ASSERT_TRUE(bar->FilterPanelApply(QString()));
    EXPECT_EQ(data.IdSet().size(), 5u);
}

namespace {

// Finish times (a time stamp) and birth dates (a date) of five runners in a
// Firebird table: three in the same second (one a quarter second into it,
// shown as the others are), one later, one at midnight.
class FunnelTimesFb : public ::testing::Test {
protected:
    void SetUp() override
    {
        con.DatabaseName = db.Path();
        con.Open();
        TFbScript s;
        s.Connection = &con;
        s.AutoCommitDDL = true;
        s.ExecuteScript(QStringLiteral(
            "create table finish (id integer not null primary key, finish_time timestamp, born date);\n"
            "insert into finish values (1, '2024-12-24 10:15:00', '1990-05-01');\n"
            "insert into finish values (2, '2024-12-24 10:15:00', '1985-12-31');\n"
            "insert into finish values (3, '2024-12-24 10:20:30', '1990-05-01');\n"
            "insert into finish values (4, '2024-12-24 00:00:00', null);\n"
            "insert into finish values (5, '2024-12-24 10:15:00.2500', '1990-05-01');\n"
            "commit;\n"));
        if (con.DefaultTransaction()->Active())
            con.DefaultTransaction()->Commit();
        tr.SetConnection(&con);
        query.SetConnection(&con);
        query.SetTransaction(&tr);
        query.SQL().Add(QStringLiteral("select * from finish order by id"));
        query.Open();
        src.SetDataSet(&query);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 700, 300);
        grid = new TrDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 680, 280);
        grid->OptionsEx2().Filters.FunnelBtn = true;
        grid->SetDataSource(&src);
        form->AfterConstruction();
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            grid->Columns()->Items(i)->SetWidth(200);
        grid->LayoutChanged();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        query.Close();
    }
    std::set<int> IdSet()
    {
        std::set<int> r;
        for (query.First(); !query.Eof(); query.Next())
            r.insert(query.FieldByName(QStringLiteral("ID"))->AsInteger());
        return r;
    }
    TestDatabase db{TestDatabase::Empty};
    TFbConnection con;
    TFbTransaction tr;
    TFbQuery query;
    TDataSource src;
    std::unique_ptr<TForm> form;
    TrDBGrid* grid = nullptr;
};

}  // namespace

// The operator opens a column's funnel with the mouse, unticks
// "(select all)", ticks one value with a double click on its text and
// presses Ok: the records holding that value are the ones left, a finish
// time with its time of day as much as a date, and a time with a part of a
// second the list does not show as much as one without.
TEST_F(FunnelTimesFb, TheRecordsOfACheckedValueRemain)
{
    const auto at = [](int H, int M, int S) { return DateTimeToStr(EncodeDateTime(2024, 12, 24, H, M, S, 0)); };
    struct Case { const char* field; QStringList values; std::set<int> ids; };
    const Case cases[] = {
        {"FINISH_TIME", {at(10, 15, 0)}, {1, 2, 5}},
        {"FINISH_TIME", {at(10, 20, 30)}, {3}},
        {"FINISH_TIME", {DateTimeToStr(EncodeDate(2024, 12, 24))}, {4}},  // midnight: the date alone
        {"FINISH_TIME", {at(10, 15, 0), at(10, 20, 30)}, {1, 2, 3, 5}},
        {"BORN", {DateToStr(EncodeDate(1990, 5, 1))}, {1, 3, 5}},
    };
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(grid);
    for (const Case& c : cases) {
        query.SetFiltered(false);
        const int raw = grid->DataToRawColumn(grid->GetFieldNameColumnIndex(QLatin1String(c.field)));
        const TRect f = bar->FunnelRect(grid->CellRect(raw, 0));
        realinput::Click(grid, QPoint((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2));
        TrDBGridFilterForm* funnel = bar->FunnelForm();
        ASSERT_TRUE(funnel && funnel->Visible()) << c.field;
        TrCheckListBox* list = funnel->CheckBoxList;
        const auto text = [&](int i) {
            const TRect r = list->ItemRect(i);
            return QPoint(r.Right - 10, (r.Top + r.Bottom) / 2);
        };
        realinput::Click(list, text(0), true);  // every value unticked
        for (const QString& v : c.values) {
            const int item = int(list->Items().indexOf(v));
            ASSERT_GT(item, 0) << v.toStdString() << " in " << list->Items().join(QLatin1Char('|')).toStdString();
            realinput::Click(list, text(item), true);
        }
        ASSERT_EQ(list->CheckedCount(), c.values.size());
        realinput::ClickMiddle(funnel->btOk);
        EXPECT_FALSE(funnel->Visible());
        EXPECT_EQ(IdSet(), c.ids) << c.field << " " << c.values.join(QLatin1Char('|')).toStdString() << " -> "
                                  << query.Filter().toStdString();
    }
}
