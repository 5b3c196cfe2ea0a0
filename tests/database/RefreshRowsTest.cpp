// Refreshing a few rows of an ordered dataset: the refreshed and new rows
// take the places a whole reordering would give them (ties in the order the
// rows came in), the dropped ones leave, and the current row stays current.

#include "platform/database/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// Compares RefreshRows in its placing mode with its full reordering mode on the same data. Placing
// only the given rows must give the same order and the same current row as sorting everything
// again. Fill builds a six-row table keyed on ID with repeated names and times, applies the case's
// index with its descending fields, and puts the cursor on ID 3. Rows lists the ids in view order
// and returns to the row it started on. Each case gives the rows to refresh or add and the keys of
// the rows to drop.
struct TRefreshCase {
    const char* What;
    QString IndexFields;
    QString DescFields;
    std::vector<std::vector<QVariant>> Rows;
    QList<QVariantList> Gone;
};

void Fill(TClientDataSet& Ds, const TRefreshCase& Case)
{
    Ds.AddField(QStringLiteral("ID"), ftLargeint);
    Ds.AddField(QStringLiteral("NAME"), ftWideString, 30);
    Ds.AddField(QStringLiteral("TIME"), ftInteger);
    Ds.SetKeyFields(QStringLiteral("ID"));
    Ds.CreateDataSet();
    const std::vector<std::pair<QString, int>> runs{{QStringLiteral("Eero"), 300}, {QStringLiteral("aino"), 250},
                                                    {QStringLiteral("Eero"), 250}, {QStringLiteral("Öljy"), 0},
                                                    {QStringLiteral("Bea"), 300}, {QStringLiteral("aino"), 400}};
    for (size_t i = 0; i < runs.size(); ++i)
        Ds.AppendRecord({qlonglong(i + 1), runs[i].first, runs[i].second});
    if (!Case.IndexFields.isEmpty()) {
        Ds.AddIndex(QStringLiteral("order"), Case.IndexFields, Case.DescFields);
        Ds.SetIndexName(QStringLiteral("order"));
    }
    // Every case starts on ID 3. One case drops that very row.
    Ds.Locate(QStringLiteral("ID"), 3);
}

QString Rows(TClientDataSet& Ds)
{
    const int at = Ds.RecNo();
    QStringList r;
    Ds.DisableControls();
    for (Ds.First(); !Ds.Eof(); Ds.Next())
        r << Ds.FieldByName(QStringLiteral("ID"))->AsString();
    Ds.SetRecNo(at);
    Ds.EnableControls();
    return r.join(QLatin1Char(','));
}

TEST(RefreshRows, FewRowsTakeThePlacesOfAWholeReordering)
{
    const std::vector<TRefreshCase> cases{
        {"a faster time moves up", QStringLiteral("TIME;NAME"), QString(),
         {{qlonglong(6), QStringLiteral("aino"), 100}}, {}},
        {"a tie goes after the rows that came before it", QStringLiteral("NAME"), QString(),
         {{qlonglong(1), QStringLiteral("aino"), 300}}, {}},
        {"new rows and a dropped one", QStringLiteral("TIME"), QStringLiteral("TIME"),
         {{qlonglong(7), QStringLiteral("Ville"), 250}, {qlonglong(8), QStringLiteral("Aapo"), 0}},
         {{qlonglong(2)}}},
        {"the current row dropped", QStringLiteral("NAME;TIME"), QStringLiteral("TIME"),
         {{qlonglong(5), QStringLiteral("Öljy"), 10}}, {{qlonglong(3)}}},
        {"no index: the order the rows came in", QString(), QString(),
         {{qlonglong(9), QStringLiteral("Uusi"), 1}, {qlonglong(4), QStringLiteral("Aapo"), 5}}, {{qlonglong(1)}}},
    };
    for (const TRefreshCase& c : cases) {
        SCOPED_TRACE(c.What);
        TClientDataSet placed;
        TClientDataSet reordered;
        Fill(placed, c);
        Fill(reordered, c);
        for (int round = 0; round < 2; ++round) {
            // Each call gets its own copy of the rows. The second round repeats the same refresh,
            // and the two modes must still agree.
            placed.RefreshRows(std::vector<std::vector<QVariant>>(c.Rows), c.Gone, false);
            // Every row calculated again means every row ordered again.
            reordered.RefreshRows(std::vector<std::vector<QVariant>>(c.Rows), c.Gone, true);
            EXPECT_EQ(Rows(placed), Rows(reordered));
            EXPECT_EQ(placed.RecNo(), reordered.RecNo());
        }
    }
}

TEST(RefreshRows, APostedRowIsOrderedWithTheNextRefresh)
{
    TRefreshCase c{"", QStringLiteral("TIME"), QString(), {{qlonglong(2), QStringLiteral("aino"), 260}}, {}};
    TClientDataSet ds;
    Fill(ds, c);
    ds.Edit();
    ds.FieldByName(QStringLiteral("TIME"))->SetAsInteger(1000);
    ds.Post();
    // The edited row (3) stays where it was until the rows are ordered again.
    EXPECT_EQ(Rows(ds), QStringLiteral("4,2,3,1,5,6"));
    ds.RefreshRows(std::vector<std::vector<QVariant>>(c.Rows), c.Gone, false);
    // Refreshing row 2 to 260 also reorders row 3 by its posted time of 1000, which puts it last.
    EXPECT_EQ(Rows(ds), QStringLiteral("4,2,1,5,6,3"));
}

}  // namespace
