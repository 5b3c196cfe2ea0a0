// The dataset model over an in-memory table: navigation, editing, events,
// links and their notifications, bookmarks, filter and index views.

#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"

#include <gtest/gtest.h>

namespace {

// Exercises TClientDataSet over a four-column in-memory table keyed on ID, together with the link
// classes that watch it through a TDataSource. The Table fixture appends ids 3, 1, 2 with
// mixed-case names, one null fee and null dates, then moves to the first row. names() walks all
// rows with controls disabled and joins the NAME values, so a test can check the current order
// without sending link notifications. RecordingLink logs each TDataLink hook as text, so the link
// tests can compare the exact sequence an operation sends.
class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.AddField(QStringLiteral("ID"), ftLargeint);
        ds.AddField(QStringLiteral("NAME"), ftWideString, 30);
        ds.AddField(QStringLiteral("FEE"), ftFMTBcd, 4);
        ds.AddField(QStringLiteral("WHEN"), ftDateTime);
        ds.SetKeyFields(QStringLiteral("ID"));
        ds.CreateDataSet();
        ds.AppendRecord({3, QStringLiteral("Ärrä"), 2.5, QVariant()});
        ds.AppendRecord({1, QStringLiteral("bertta"), QVariant(), QVariant()});
        ds.AppendRecord({2, QStringLiteral("Aatu"), 10, QVariant()});
        // Every test starts on the row with ID 3, which is RecNo 1.
        ds.First();
    }
    TClientDataSet ds;
    // The walk ends with the cursor at Eof, so callers that need a row afterwards move again.
    QString names()
    {
        QStringList r;
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("NAME"))->AsString();
        ds.EnableControls();
        return r.join(QLatin1Char(','));
    }
};

class RecordingLink : public TDataLink {
public:
    QStringList log;

protected:
    void ActiveChanged() override { log << QStringLiteral("active"); }
    void DataSetChanged() override { log << QStringLiteral("changed"); }
    void DataSetScrolled(int d) override { log << QStringLiteral("scrolled%1").arg(d); }
    void EditingChanged() override { log << QStringLiteral("editing"); }
    // A null field means the whole record changed, and it is logged as "record:" with no name.
    void RecordChanged(TField* f) override { log << QStringLiteral("record:") + (f ? f->FieldName() : QString()); }
    void UpdateData() override { log << QStringLiteral("update"); }
};

TEST_F(Table, NavigationAndPositions)
{
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.RecordCount(), 3);
    // From row 1 only two rows are left, so MoveBy(5) returns the distance actually moved, 2, and
    // sets Eof.
    EXPECT_EQ(ds.MoveBy(5), 2);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    // Stepping back returns -1 and clears Eof, so Eof only marks a move past the last row.
    EXPECT_EQ(ds.MoveBy(-1), -1);
    EXPECT_FALSE(ds.Eof());
    ds.SetRecNo(1);
    // Field names are matched case-insensitively, so "id" finds ID.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id"))->AsLargeInt(), 3);
    EXPECT_EQ(names(), QStringLiteral("Ärrä,bertta,Aatu"));
}

TEST_F(Table, FieldValuesAndNulls)
{
    TField* fee = ds.FieldByName(QStringLiteral("FEE"));
    EXPECT_EQ(fee->AsCurrency(), Currency::FromDouble(2.5));
    // The text uses a comma separator and four decimals, which matches the size 4 given to FEE in
    // SetUp.
    EXPECT_EQ(fee->AsString(), QStringLiteral("2,5000"));
    EXPECT_TRUE(dynamic_cast<TFMTBCDField*>(fee));
    ds.Next();
    // The second row's FEE is null. AsFloat gives 0, AsString gives empty, and AsVariant gives an
    // invalid QVariant.
    EXPECT_TRUE(fee->IsNull());
    EXPECT_EQ(fee->AsFloat(), 0.0);
    EXPECT_EQ(fee->AsString(), QString());
    EXPECT_FALSE(fee->AsVariant().isValid());
    // FindField reports an unknown name with nullptr, while FieldByName throws.
    EXPECT_EQ(ds.FindField(QStringLiteral("nothing")), nullptr);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("nothing")), EDatabaseError);
    // Assigning while the dataset is browsing, not editing, throws EDatabaseError.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("x")), EDatabaseError);
}

TEST_F(Table, EditPostCancelAndEvents)
{
    QStringList events;
    ds.BeforePost = [&](TDataSet*) { events << QStringLiteral("beforePost"); };
    ds.AfterPost = [&](TDataSet*) { events << QStringLiteral("afterPost"); };
    ds.AfterInsert = [&](TDataSet*) { events << QStringLiteral("afterInsert"); };
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Uusi"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->OldValue().toString(), QStringLiteral("Ärrä"));
    // Cancel restores the value that OldValue reported and fires no post events.
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Ärrä"));
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Uusi"));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Uusi"));
    ds.Insert();
    // The inserted row is not posted yet, so it has no record number.
    EXPECT_EQ(ds.RecNo(), -1);
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 4);
    // The new row was inserted before the current first row, so after Post it is row 1 of four.
    EXPECT_EQ(ds.RecNo(), 1);
    // afterInsert fires at Insert, before ID is set. Each Post fires beforePost then afterPost.
    EXPECT_EQ(events, QStringList({"beforePost", "afterPost", "afterInsert", "beforePost", "afterPost"}));

    // An aborting BeforePost keeps the edit.
    ds.BeforePost = [](TDataSet*) { Abort(); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(10);
    EXPECT_THROW(ds.Post(), EAbort);
    // EAbort from BeforePost leaves Post and keeps the dataset in dsEdit with the change still
    // pending.
    EXPECT_EQ(ds.State(), dsEdit);
    // A handler saved, nulled and called later, as windows do.
    auto saved = ds.BeforePost;
    ds.BeforePost = nullptr;
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    // The copy still holds the aborting lambda, so clearing the member did not affect the saved
    // handler.
    EXPECT_THROW(saved(&ds), EAbort);
}

TEST_F(Table, LinksFollowTheDataSet)
{
    TDataSource src;
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    // Attaching to a source whose dataset is open makes the link active at once.
    EXPECT_TRUE(link.Active());
    link.log.clear();
    ds.Next();
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("x"));
    ds.Post();
    // Next and Last each scroll one row. Edit sends editing and a whole-record change. Setting
    // NAME sends record:NAME. Post asks the link to update, then sends editing for the state
    // change back and changed for the data.
    EXPECT_EQ(link.log, QStringList({"scrolled1", "scrolled1", "editing", "record:", "record:NAME", "update",
                                     "editing", "changed"}));

    // While controls are disabled the link hears nothing; enabling sends one change.
    link.log.clear();
    ds.DisableControls();
    ds.First();
    ds.Next();
    ds.EnableControls();
    EXPECT_EQ(link.log, QStringList({"changed"}));

    ds.Close();
    // Closing the dataset deactivates the link.
    EXPECT_FALSE(link.Active());
}

TEST_F(Table, BufferWindowAndActiveRecord)
{
    TDataSource src;
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    // The link now sees a window of two rows instead of one.
    link.SetBufferCount(2);
    ds.Last();
    // After Last, the window holds rows 2 and 3 (FirstRecord 1, zero-based), and the current row
    // is the window's second slot.
    EXPECT_EQ(link.FirstRecord(), 1);
    EXPECT_EQ(link.ActiveRecord(), 1);
    link.log.clear();
    // Choosing slot 0 moves the dataset onto that slot's row, bertta, without sending any
    // notification to the link.
    link.SetActiveRecord(0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("bertta"));
    link.SetActiveRecord(1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Aatu"));
    EXPECT_TRUE(link.log.isEmpty());
    EXPECT_EQ(ds.RecNo(), 3);
}

TEST_F(Table, TheWindowHoldsTheCursorWhileControlsAreDisabled)
{
    // A two-row window at the top, then a walk over every row with the
    // controls off (as an export reads each record through the grid): the
    // cursor's row stays a row of the window, never one past the data.
    TDataSource src;
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    link.SetBufferCount(2);
    ds.First();
    ASSERT_EQ(link.FirstRecord(), 0);
    ds.DisableControls();
    QStringList seen;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // With controls disabled the window does not follow the walk. This check keeps the slot
        // the link reports inside its two rows.
        EXPECT_LT(link.ActiveRecord(), link.RecordCount()) << ds.RecNo();
        // Reselecting the reported slot moves the dataset onto that slot's row, as a grid does
        // when reading a cell, so the NAME read below must still match the walk.
        link.SetActiveRecord(link.ActiveRecord());
        seen << ds.FieldByName(QStringLiteral("NAME"))->AsString();
    }
    EXPECT_EQ(seen, QStringList({"Ärrä", "bertta", "Aatu"}));
    // Back where the walk began, the window is where it was.
    ds.First();
    EXPECT_EQ(link.FirstRecord(), 0);
    ds.EnableControls();
    // Enabling controls again does not move a window that is already at the top.
    EXPECT_EQ(link.FirstRecord(), 0);
}

TEST_F(Table, BookmarksLocateAndLookup)
{
    ds.Next();
    const TBookmark b = ds.GetBookmark();
    // Case-insensitive partial matching finds "Aatu" for "aa". "Ärrä" and "bertta" do not start
    // with it.
    EXPECT_TRUE(ds.Locate(QStringLiteral("NAME"), QStringLiteral("aa"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    // Without options the value must match a whole name exactly, so "aa" finds nothing.
    EXPECT_FALSE(ds.Locate(QStringLiteral("NAME"), QStringLiteral("aa")));
    EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), {3}, QStringLiteral("NAME")).toString(), QStringLiteral("Ärrä"));
    ds.GotoBookmark(b);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    ds.Delete();
    // Deleting the bookmarked row makes the bookmark invalid, and going to it throws.
    EXPECT_FALSE(ds.BookmarkValid(b));
    EXPECT_THROW(ds.GotoBookmark(b), EDatabaseError);
}

TEST_F(Table, FilterAndIndexViewsKeepTheCurrentRow)
{
    ds.Locate(QStringLiteral("ID"), 1);
    // Switching to a NAME index keeps ID 1 as the current row. The order sorts case-insensitively
    // and puts Ä after the other letters.
    ds.SetIndexFieldNames(QStringLiteral("NAME"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    EXPECT_EQ(names(), QStringLiteral("Aatu,bertta,Ärrä"));
    // The third argument names the descending fields, so this index orders the ids 3, 2, 1.
    ds.AddIndex(QStringLiteral("byIdDesc"), QStringLiteral("ID"), QStringLiteral("ID"));
    ds.SetIndexName(QStringLiteral("byIdDesc"));
    EXPECT_EQ(names(), QStringLiteral("Ärrä,Aatu,bertta"));
    ds.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName(QStringLiteral("ID"))->AsInteger() != 2; };
    ds.SetFiltered(true);
    // The filter hides ID 2, and RecordCount counts only the rows left visible.
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(names(), QStringLiteral("Ärrä,bertta"));
    ds.SetFiltered(false);
    // An empty index name restores the order the rows were appended in.
    ds.SetIndexName(QString());
    EXPECT_EQ(names(), QStringLiteral("Ärrä,bertta,Aatu"));
    // Naming an index that was never added throws EDatabaseError.
    EXPECT_THROW(ds.SetIndexName(QStringLiteral("none")), EDatabaseError);
}

TEST(FieldDataLinkTest, WritesPendingValueOnPost)
{
    TClientDataSet ds;
    ds.AddField(QStringLiteral("FLAG"), ftWideString, 1);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("E")});
    TDataSource src;
    src.SetDataSet(&ds);
    TFieldDataLink link;
    QString shown;
    link.OnDataChange = [&](TFieldDataLink* l) { shown = l->Field() ? l->Field()->AsString() : QString(); };
    link.OnUpdateData = [](TFieldDataLink* l) { l->Field()->SetAsString(QStringLiteral("K")); };
    link.SetDataSource(&src);
    // The field name is matched case-insensitively, like FieldByName.
    link.SetFieldName(QStringLiteral("flag"));
    // Binding the field already fires OnDataChange with the current value.
    EXPECT_EQ(shown, QStringLiteral("E"));
    EXPECT_TRUE(link.Edit());
    // Marking the link modified makes the next Post call OnUpdateData, which writes "K" before the
    // row is posted and shown again.
    link.SetModified();
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FLAG"))->AsString(), QStringLiteral("K"));
    EXPECT_EQ(shown, QStringLiteral("K"));
}

}  // namespace

namespace {

TEST(CalculatedFields, LookupAndCalculatedFieldsFollowTheirRows)
{
    TClientDataSet names;
    names.AddField(QStringLiteral("CODE"), ftWideString, 5);
    names.AddField(QStringLiteral("TEXT"), ftWideString, 30);
    names.CreateDataSet();
    names.AppendRecord({QStringLiteral("V"), QStringLiteral("Hyväksytty")});
    names.AppendRecord({QStringLiteral("M"), QStringLiteral("Maastossa")});

    TClientDataSet runs;
    runs.AddField(QStringLiteral("STATUS"), ftWideString, 5);
    // STATUS_TEXT holds no data of its own. It takes TEXT from the names row whose CODE equals
    // this row's STATUS.
    TField* text = runs.AddField(QStringLiteral("STATUS_TEXT"), ftWideString, 30, fkLookup);
    text->KeyFields = QStringLiteral("STATUS");
    text->LookupDataSet = &names;
    text->LookupKeyFields = QStringLiteral("CODE");
    text->LookupResultField = QStringLiteral("TEXT");
    runs.AddField(QStringLiteral("LOUD"), ftWideString, 30, fkCalculated);
    // LOUD is filled only here, and it depends on the lookup field already being resolved for the
    // row.
    runs.OnCalcFields = [](TDataSet* d) {
        d->FieldByName(QStringLiteral("LOUD"))->SetAsString(d->FieldByName(QStringLiteral("STATUS_TEXT"))->AsString().toUpper());
    };
    runs.CreateDataSet();
    runs.AppendRecord({QStringLiteral("M")});
    runs.AppendRecord({QStringLiteral("X")});
    runs.First();
    EXPECT_EQ(runs.FieldByName(QStringLiteral("STATUS_TEXT"))->AsString(), QStringLiteral("Maastossa"));
    EXPECT_EQ(runs.FieldByName(QStringLiteral("LOUD"))->AsString(), QStringLiteral("MAASTOSSA"));
    // A calculated field cannot be modified by callers.
    EXPECT_FALSE(runs.FieldByName(QStringLiteral("LOUD"))->CanModify());
    runs.Next();
    // Code "X" has no row in names, so the lookup field is null.
    EXPECT_TRUE(runs.FieldByName(QStringLiteral("STATUS_TEXT"))->IsNull());
    runs.Edit();
    runs.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("V"));
    // Writing a calculated field outside OnCalcFields throws, even while the dataset is in edit.
    EXPECT_THROW(runs.FieldByName(QStringLiteral("LOUD"))->SetAsString(QStringLiteral("x")), EDatabaseError);
    runs.Post();
    // Post resolves the lookup again for the new code "V" and recalculates LOUD from it.
    EXPECT_EQ(runs.FieldByName(QStringLiteral("LOUD"))->AsString(), QStringLiteral("HYVÄKSYTTY"));
}

}  // namespace

namespace {

TEST_F(Table, BookmarksSurviveFilterToggling)
{
    ds.Locate(QStringLiteral("ID"), 2);
    const TBookmark b = ds.GetBookmark();
    // SetFilter takes a text expression. Unlike OnFilterRecord, it is parsed when set.
    ds.SetFilter(QStringLiteral("NAME = 'Aatu'"));
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    // An incomplete expression is rejected with EDatabaseError.
    EXPECT_THROW(ds.SetFilter(QStringLiteral("NAME = ")), EDatabaseError);
    ds.SetFiltered(false);
    ds.First();
    EXPECT_TRUE(ds.BookmarkValid(b));
    ds.GotoBookmark(b);
    // After unfiltering, the bookmark returns to ID 2, which is the third row in append order.
    EXPECT_EQ(ds.RecNo(), 3);
}

}  // namespace
