// Column filters: filter-bar texts as a table of conditions and the rows they
// leave, the store joined with AND, and the store surviving a save and read.

#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Forms.h"
#include "tests/rdbgrid/RDBGridFixture.h"

#include <gtest/gtest.h>

namespace {

class ColumnFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetName(QStringLiteral("f"));
        data = MakeRunsTable(24);
        src = std::make_unique<TDataSource>();
        src->SetDataSet(data.get());
        grid = new TrDBGrid(form.get());
        grid->SetName(QStringLiteral("g"));
        grid->SetParent(form.get());
        grid->SetDataSource(src.get());
        filters = TrDBGridColumnFilters::Of(grid);
        // Minutes behind the leader (negative: ahead), for the number ranges
        // of decimal and negative heads.
        diffs = std::make_unique<TClientDataSet>();
        diffs->AddField(QStringLiteral("DIFF"), ftFloat);
        diffs->CreateDataSet();
        for (double d : {-20.0, -19.5, -15.0, -10.0, -9.5, -1.6, -1.59, -1.55, -1.5, -1.0,
                         1.0, 1.5, 1.55, 1.6, 2.0, 2.4, 12.0, 12.5, 13.0, 1250.0, 1300.0})
            diffs->AppendRecord({d});
    }
    TField* Field(const char* Name) { return data->FieldByName(QLatin1String(Name)); }
    std::unique_ptr<TForm> form;
    std::unique_ptr<TClientDataSet> data;
    std::unique_ptr<TClientDataSet> diffs;
    std::unique_ptr<TDataSource> src;
    TrDBGrid* grid = nullptr;
    TrDBGridColumnFilters* filters = nullptr;
};

}  // namespace

TEST_F(ColumnFilters, BarTextsGiveTheExpectedRows)
{
    // 24 runs: names cycle through 8, clubs through 4 (i % 4), SECS = 3000 - 7 i.
    // Refused: the text gives no condition and is marked; all rows stay.
    const int Refused = -1;
    struct Case { const char* field; const char* text; int rows; };
    const Case cases[] = {
        {"NAME", "virtanen", 0},        // text filters are case-sensitive
        {"NAME", "Virtanen", 3},        // anywhere in the value
        {"NAME", "Aino | Eero", 6},
        {"CLUB", "OK Espoo", 6},
        {"SECS", ">2900", 14},
        {"SECS", ">=2916 & <2951", 5},
        {"SECS", "29**", 14},           // 2900 <= x < 3000
        {"SECS", "2993,*", 1},          // the decimal mark: 2993 <= x < 2994
        {"SECS", "2993,0", 1},
        // The head's last typed digit sets the step; a negative head counts away from zero.
        {"DIFF", "1,5*", 2},            // 1.5 <= x < 1.6
        {"DIFF", "-1*", 3},             // -20 < x <= -10
        {"DIFF", "-1,5*", 3},           // -1.6 < x <= -1.5
        {"DIFF", "12**", 1},            // 1200 <= x < 1300
        {"DIFF", "12,*", 2},            // 12 <= x < 13
        // Under the Finnish settings a point is no decimal mark.
        {"SECS", "2993.0", Refused},
        {"SECS", "299.*", Refused},
        {"SECS", "2993.5*", Refused},
        {"ID", "7", 1},
        {"STATUS", "3", 4},
        {"NAME", "(not null)", 24},
        {"NAME", "(null)", 0},
        {"NAME", "", 24},               // a blank text removes the column's filter
    };
    for (const Case& c : cases) {
        TClientDataSet* set = QLatin1String(c.field) == QLatin1String("DIFF") ? diffs.get() : data.get();
        src->SetDataSet(set);
        filters->ResetFilter();
        const bool applied = filters->ProcFilterBarFilter(set->FieldByName(QLatin1String(c.field)), QString::fromUtf8(c.text));
        EXPECT_EQ(applied, c.rows != Refused) << c.text;
        EXPECT_EQ(filters->EditStatuses.Values(QLatin1String(c.field)), c.rows == Refused ? QStringLiteral("E") : QString()) << c.text;
        EXPECT_EQ(set->RecordCount(), c.rows == Refused ? 24 : c.rows)
            << c.field << " " << c.text << " -> " << set->Filter().toStdString();
    }
    src->SetDataSet(data.get());
    // Text without a condition is refused and marked.
    filters->ResetFilter();
    EXPECT_FALSE(filters->ProcFilterBarFilter(Field("SECS"), QStringLiteral("<=")));
    EXPECT_EQ(filters->EditStatuses.Values(QStringLiteral("SECS")), QStringLiteral("E"));
}

TEST_F(ColumnFilters, StoreJoinsColumnsAndRoundTripsThroughTheSaver)
{
    ASSERT_TRUE(filters->ProcFilterBarFilter(Field("CLUB"), QStringLiteral("OK Espoo")));
    ASSERT_TRUE(filters->ProcFilterBarFilter(Field("STATUS"), QStringLiteral("0")));
    EXPECT_EQ(data->RecordCount(), 5);
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;STATUS;"));
    EXPECT_TRUE(data->Filter().startsWith(QLatin1Char('(')));
    EXPECT_TRUE(data->Filter().contains(QStringLiteral(") AND (")));

    TPropSaveFile file(nullptr);
    file.DisableAll = true;  // a copy in memory only
    file.SetContent(QString());
    TPropSaveMain main(form.get());
    main.SetPropSaveFile(&file);
    TrDBGridsPropSave saver(form.get());
    saver.SetPropSaveMain(&main);
    saver.StoreFilterSetting = true;
    saver.ReadSaveProps(psaSave, &file, grid, QStringLiteral("f.g"));
    EXPECT_EQ(file.ReadInteger(QStringLiteral("f.g.Filter"), QStringLiteral("CondCount"), 0), 2);
    EXPECT_EQ(file.ReadString(QStringLiteral("f.g.Filter"), QStringLiteral("Text0"), QString()), QStringLiteral("OK Espoo"));

    filters->ResetFilter();
    data->SetFilter(QString());
    EXPECT_EQ(data->RecordCount(), 24);
    saver.ReadSaveProps(psaRead, &file, grid, QStringLiteral("f.g"));
    EXPECT_EQ(data->RecordCount(), 5);
    EXPECT_EQ(filters->ColumnFilters().size(), 2u);
    EXPECT_EQ(filters->EditValues.Values(QStringLiteral("STATUS")), QStringLiteral("0"));
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;STATUS;"));
    main.SetPropSaveFile(nullptr);
}
