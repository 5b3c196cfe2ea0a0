// Requerying a grid's data through its sorter against the event database:
// the current record and the sort survive the requery; a record that
// another user deleted sends the grid to the first record. The sorter sorts
// the event's queries and leaves an in-memory table in its order.

#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/Collation.h"
#include "platform/database/DataSource.h"
#include "platform/database/FbScript.h"
#include "platform/database/Fields.h"
#include "platform/ui/Forms.h"
#include "tools/gallery_grid/RunsDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(RDBGridRefresh, DoRefreshKeepsTheRecordAndTheSort)
{
    TRunsDatabase db(60);
    auto q = db.NewRunsQuery();
    q->Open();
    TDataSource src;
    src.SetDataSet(q.get());
    TForm form(nullptr);
    auto* grid = new TrDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 600, 300);
    grid->SetDataSource(&src);
    TrDBGridSorter_FireDac sorter(&form);
    grid->SetSorter(&sorter);
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("CLUB_NAME,TIME_SEC"), QStringLiteral("D,A")));
    q->SetRecNo(20);
    const int id = q->FieldByName(QStringLiteral("RESULTS_CLASS_ID"))->AsInteger();
    const QString firstClub = (q->First(), q->FieldByName(QStringLiteral("CLUB_NAME"))->AsString());
    q->Locate(QStringLiteral("RESULTS_CLASS_ID"), id);
    // DoRefresh starts with the cursor on the run whose id was remembered, so the checks below
    // show whether the requery returns to that same record.
    sorter.DoRefresh(grid, q.get());
    EXPECT_EQ(q->FieldByName(QStringLiteral("RESULTS_CLASS_ID"))->AsInteger(), id);
    // The index name joins the sort fields with "; ", then adds "_" and the descending fields: for
    // CLUB_NAME,TIME_SEC with "D,A" only CLUB_NAME is descending, giving "CLUB_NAME;
    // TIME_SEC_CLUB_NAME".
    EXPECT_EQ(q->IndexName(), QStringLiteral("CLUB_NAME; TIME_SEC_CLUB_NAME"));
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("CLUB_NAME"))->AsString(), firstClub) << "still sorted after the requery";
    // Another user deletes the current run.
    q->Locate(QStringLiteral("RESULTS_CLASS_ID"), id);
    // The delete runs as a script on the database's own connection and transaction and is
    // committed, so the open query still holds the row until the next requery.
    TFbScript s;
    s.Connection = &db.Con;
    s.Transaction = &db.Tr;
    s.ExecuteScript(QStringLiteral("DELETE FROM VRK_RESULTS_CLASS WHERE RESULTS_CLASS_ID = %1;\nCOMMIT;\n").arg(id));
    sorter.DoRefresh(grid, q.get());
    EXPECT_EQ(q->RecNo(), 1) << "a record that is gone leaves the grid on the first one";
    // The database was built with 60 runs, so 59 remain after the one deletion.
    EXPECT_EQ(q->RecordCount(), 59);
    // A closed dataset is left alone.
    q->Close();
    // The refresh of a closed dataset must neither raise nor open it again.
    EXPECT_NO_THROW(sorter.DoRefresh(grid, q.get()));
    EXPECT_FALSE(q->Active());
}

namespace {

// The values of a field in the dataset's present order.
QStringList Column(TDataSet* D, const QString& Name)
{
    QStringList r;
    // The cursor is left past the last record, so callers that need a position must set it again.
    for (D->First(); !D->Eof(); D->Next())
        r << D->FieldByName(Name)->AsString();
    return r;
}

}  // namespace

TEST(RDBGridRefresh, TheSorterSortsTheQueryButNotAnInMemoryTable)
{
    TRunsDatabase db(30);
    auto q = db.NewClubsQuery();
    q->Open();
    TClientDataSet table;
    table.AddField(QStringLiteral("CLUB_ID"), ftInteger);
    table.AddField(QStringLiteral("CLUB_NAME"), ftWideString, 40);
    table.CreateDataSet();
    // The in-memory table is filled with the query's clubs in the query's order, so both data sets
    // hold the same names.
    for (q->First(); !q->Eof(); q->Next())
        table.AppendRecord({q->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), q->FieldByName(QStringLiteral("CLUB_NAME"))->AsString()});
    TDataSource src;
    src.SetDataSet(&table);
    TForm form(nullptr);
    auto* grid = new TrDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 600, 300);
    grid->SetDataSource(&src);
    TrDBGridSorter_FireDac sorter(&form);
    grid->SetSorter(&sorter);

    const QStringList tableOrder = Column(&table, QStringLiteral("CLUB_NAME"));
    // With the in-memory table under it the sorter refuses both the new sort and the resort, and
    // the grid's sort state stays empty.
    EXPECT_FALSE(grid->ChangeSortEx(QStringLiteral("CLUB_NAME"), QStringLiteral("D")));
    EXPECT_FALSE(grid->ReSort());
    EXPECT_EQ(Column(&table, QStringLiteral("CLUB_NAME")), tableOrder) << "the table stays in its order";
    EXPECT_EQ(table.IndexName(), QString());
    EXPECT_EQ(grid->SortFieldName(), QString());

    // The same sorter and grid, now over the query, accept the sort that the table was refused.
    src.SetDataSet(q.get());
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("CLUB_NAME"), QStringLiteral("D")));
    EXPECT_EQ(q->IndexName(), QStringLiteral("CLUB_NAME_CLUB_NAME"));
    QStringList descending = tableOrder;
    // The expected order is the table's names sorted so that a name comes first when CollateTexts
    // ranks it above the next one, that is, descending.
    std::sort(descending.begin(), descending.end(), [](const QString& A, const QString& B) { return CollateTexts(A, B, true) > 0; });
    EXPECT_EQ(Column(q.get(), QStringLiteral("CLUB_NAME")), descending);
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_NAME"));
}
