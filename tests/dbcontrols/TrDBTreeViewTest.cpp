// The navigation tree over three in-memory levels: building, keeping the
// selection across a rebuild, finding nodes, titles and the texts of levels
// that cannot list records, lazy loading, self-referencing hierarchies, and
// the colours of edited nodes.

#include "components/dbcontrols/TrDBTreeView.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"
#include "tests/dbcontrols/TreeData.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a new tree on its own form. The data is built with 2 series, 3 events per series
// and 4 runs per event, as the build test counts.
class TreeViewTest : public ::testing::Test {
protected:
    TreeViewTest() : data(2, 3, 4) {}
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        tree = new TrDBTreeView(form.get());
        tree->SetParent(form.get());
        tree->SetBounds(0, 0, 300, 400);
        // AfterConstruction finishes the form before any level is defined.
        form->AfterConstruction();
    }
    // series → events → runs, as the main window's trees are built.
    void DefineLevels(bool ExpandNode = false)
    {
        DefineLevelsOn(tree, data, ExpandNode);
        // The level definitions are read back from the tree after the build, one level down each
        // time.
        seriesDef = tree->DataItemDefs()->GetDataItemDef(0);
        eventDef = seriesDef->SubDataItemDefs()->GetDataItemDef(0);
        runDef = eventDef->SubDataItemDefs()->GetDataItemDef(0);
    }
    // Static, so a second tree can be given the same three levels over its own data. BeginUpdate
    // and EndUpdate make the tree build once, when EndUpdate runs, not after each level setting.
    static void DefineLevelsOn(TrDBTreeView* Tree, TTreeData& Data, bool ExpandNode)
    {
        Tree->BeginUpdate();
        TDataItemDef* s = Tree->DataItemDefs()->Add();
        s->SetDataSource(&Data.seriesSrc);
        s->KeyFieldName = QStringLiteral("SERIES_ID");
        // A mask names fields between << and >>, and each node's text is the mask with its
        // record's values filled in.
        s->SetRecordTextMask(QStringLiteral("<<SERIES_NAME>>"));
        s->SetExpandNode(ExpandNode);
        TDataItemDef* e = s->SubDataItemDefs()->Add();
        e->SetDataSource(&Data.eventsSrc);
        e->KeyFieldName = QStringLiteral("EVENT_ID");
        e->SetRecordTextMask(QStringLiteral("<<EVENT_ID>>  <<EVENT_NAME>>"));
        e->SetExpandNode(ExpandNode);
        TDataItemDef* r = e->SubDataItemDefs()->Add();
        r->SetDataSource(&Data.runsSrc);
        r->KeyFieldName = QStringLiteral("RUN_ID");
        r->SetRecordTextMask(QStringLiteral("<<PERSON_NAME>>"));
        r->SetExpandNode(ExpandNode);
        Tree->EndUpdate();
    }
    // Returns the dataset's own field object; FindNode takes it together with a key value.
    TField* Key(TDataSet& D, const char* Name) { return D.FieldByName(QString::fromLatin1(Name)); }
    TTreeData data;
    std::unique_ptr<TForm> form;
    TrDBTreeView* tree = nullptr;
    TDataItemDef* seriesDef = nullptr;
    TDataItemDef* eventDef = nullptr;
    TDataItemDef* runDef = nullptr;
};

TEST_F(TreeViewTest, BuildsEveryLevelFromTheDetailDatasets)
{
    DefineLevels();
    TTreeNodes* n = tree->Items();
    ASSERT_EQ(n->RootCount(), 2);
    EXPECT_EQ(n->Root(0)->Text(), QStringLiteral("Sarja 1"));
    ASSERT_EQ(n->Root(1)->Count(), 3);
    // The event node's text follows its mask: the key, two spaces, then the name.
    EXPECT_EQ(n->Root(1)->Item(2)->Text(), QStringLiteral("203  Kisa 203"));
    ASSERT_EQ(n->Root(1)->Item(2)->Count(), 4);
    EXPECT_EQ(n->Root(1)->Item(2)->Item(3)->Text(), QStringLiteral("Juoksija 24"));
    // 2 series, 2 × 3 = 6 events and 6 × 4 = 24 runs make 32 nodes.
    EXPECT_EQ(n->Count(), 2 + 6 + 24);
    // Each node carries an object naming its key field and key value, its level and the level
    // above it.
    const TNodeObject* o = TrDBTreeView::NodeObjectOf(n->Root(1)->Item(2)->Item(3));
    EXPECT_EQ(o->KeyField, Key(data.runs, "RUN_ID"));
    EXPECT_EQ(o->KeyValue.toInt(), 24);
    EXPECT_EQ(o->DataItemDef, runDef);
    EXPECT_EQ(o->ParentDataItemDef, eventDef);
    EXPECT_EQ(tree->Selected(), n->Root(0)) << "a rebuild without a remembered node selects the first";
    EXPECT_FALSE(n->Root(0)->Expanded()) << "ExpandNode False";
}

TEST_F(TreeViewTest, RebuildKeepsTheSelectedNodeThroughItsTopLevelAncestor)
{
    DefineLevels();
    TField* runKey = Key(data.runs, "RUN_ID");
    // The node is found by the runs' key field object together with the key value 17.
    TTreeNode* run = tree->FindNode(runKey, 17);
    ASSERT_NE(run, nullptr);
    tree->SetSelected(run);
    int changes = 0;
    TTreeNode* told = nullptr;
    tree->OnChange = [&](TComponent*, TTreeNode* Node) {
        ++changes;
        told = Node;
    };
    // The windows reopen the datasets and rebuild keeping the selection.
    data.runs.AppendRecord({999, 204, QStringLiteral("Uusi")});
    // The second argument keeps the selection: the node with the same key is found again, and its
    // top-level ancestor is expanded.
    tree->RefreshData(false, true);
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_NE(tree->Selected(), run) << "all nodes are new";
    EXPECT_EQ(TrDBTreeView::NodeObjectOf(tree->Selected())->KeyValue.toInt(), 17);
    EXPECT_TRUE(tree->Selected()->Parent()->Parent()->Expanded()) << "the top-level ancestor is expanded";
    EXPECT_EQ(changes, 1) << "OnChange once, for the node selected at the end";
    EXPECT_EQ(told, tree->Selected());

    // A selected top-level node is found by itself.
    tree->SetSelected(tree->Items()->Root(1));
    tree->RefreshData(false, true);
    EXPECT_EQ(tree->Selected(), tree->Items()->Root(1));

    // A node whose top-level record is gone leaves nothing selected.
    tree->SetSelected(tree->FindNode(runKey, 20));
    data.series.Last();
    data.series.Delete();
    tree->RefreshData(false, true);
    EXPECT_EQ(tree->Selected(), nullptr);

    // Without KeepSelectedNode the first node is selected.
    tree->RefreshData(false, false);
    EXPECT_EQ(tree->Selected(), tree->Items()->Root(0));
}

TEST_F(TreeViewTest, FindNodeMatchesFieldAndValueAndAnswersNoneWhileRebuilding)
{
    DefineLevels();
    TField* eventKey = Key(data.events, "EVENT_ID");
    // The value is a 64-bit variant while the key came from an int field; the two compare equal.
    TTreeNode* e = tree->FindNode(eventKey, QVariant(qint64(202)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text(), QStringLiteral("202  Kisa 202"));
    // Even the string "202" matches the stored key.
    EXPECT_EQ(tree->FindNode(eventKey, QStringLiteral("202")), e) << "variant equality";
    EXPECT_EQ(tree->FindNode(eventKey, 999), nullptr);
    // Only the same field object counts: the runs' EVENT_ID with the same value finds nothing.
    EXPECT_EQ(tree->FindNode(Key(data.runs, "EVENT_ID"), 202), nullptr) << "another field object with the same value";
    // A null value matches no node.
    EXPECT_EQ(tree->FindNode(eventKey, QVariant()), nullptr);

    int calls = 0;
    // Called once for each node object made during the rebuild, 32 here. While it runs, FindNode
    // answers null, so a handler cannot find nodes of the half-built tree.
    tree->OnItemObjectDefined = [&](TComponent*, TTreeNode*, TNodeObject*, TDataSet*) {
        ++calls;
        EXPECT_TRUE(tree->IsRefreshing());
        EXPECT_EQ(tree->FindNode(eventKey, 202), nullptr);
    };
    tree->RefreshData(false, true);
    EXPECT_EQ(calls, 32);
    EXPECT_FALSE(tree->IsRefreshing());
    EXPECT_NE(tree->FindNode(eventKey, 202), nullptr);
}

TEST_F(TreeViewTest, RebuildRequestsAreIgnoredInsideAnUpdateAndDelayedWithALoadDelay)
{
    DefineLevels();
    // Between BeginUpdate and EndUpdate, a rebuild request leaves the tree as it was.
    tree->BeginUpdate();
    data.series.AppendRecord({3, QStringLiteral("Sarja 3")});
    tree->RefreshData(false, false);
    EXPECT_EQ(tree->Items()->RootCount(), 2) << "inside the update bracket";
    tree->EndUpdate();
    EXPECT_EQ(tree->Items()->RootCount(), 3) << "EndUpdate rebuilds (delay 0: at once)";

    // With a delay set, a request whose first argument is true only marks a rebuild as pending.
    // Even two requests leave the tree at its 3 roots for now.
    tree->LoadDataDelay = 50;
    data.series.AppendRecord({4, QStringLiteral("Sarja 4")});
    tree->RefreshData(true, false);
    tree->RefreshData(true, false);
    EXPECT_EQ(tree->Items()->RootCount(), 3);
    EXPECT_TRUE(tree->RefreshPending());
    // A rebuild at once keeping the selection leaves the waiting one, which
    // rebuilds again when its time comes and selects the first node.
    tree->SetSelected(tree->Items()->Root(1));
    // A request with false rebuilds at once while a delayed one waits, and does not cancel the
    // waiting one.
    tree->RefreshData(false, true);
    EXPECT_EQ(tree->Items()->RootCount(), 4);
    EXPECT_EQ(tree->Selected(), tree->Items()->Root(1));
    EXPECT_TRUE(tree->RefreshPending());
    // The wait is long enough for the pending rebuild to run before the next checks.
    QTest::qWait(200);
    EXPECT_FALSE(tree->RefreshPending());
    EXPECT_EQ(tree->Selected(), tree->Items()->Root(0)) << "the delayed rebuild keeps no selection";
}

TEST_F(TreeViewTest, TitlesFoldersAndTheTextsOfLevelsThatCannotList)
{
    // A folder without data source, a titled level, a closed dataset, an
    // empty one with its text, and a level cut by MaxRecords.
    TClientDataSet empty;
    empty.AddField(QStringLiteral("ID"), ftInteger);
    empty.CreateDataSet();
    TDataSource emptySrc(nullptr), noSet(nullptr);
    emptySrc.SetDataSet(&empty);
    tree->BeginUpdate();
    // A level with a title and no data source gives one title node, which holds the levels below
    // it.
    TDataItemDef* folder = tree->DataItemDefs()->Add();
    folder->SetTitleText(QStringLiteral("Henkilöt"));
    folder->SetTitleImageIndex(4);
    folder->SetExpandNode(false);
    TDataItemDef* runs = folder->SubDataItemDefs()->Add();
    runs->SetDataSource(&data.runsSrc);
    runs->KeyFieldName = QStringLiteral("RUN_ID");
    runs->SetRecordTextMask(QStringLiteral("<<PERSON_NAME>>"));
    // MaxRecords 2 lets two run nodes through and ends the level with a '...' node.
    runs->MaxRecords = 2;
    // A title mask is filled from a record; the test expects the first run's EVENT_ID, 101.
    runs->SetTitleText(QStringLiteral("Juoksut (<<EVENT_ID>>)"));
    runs->SetRecordImageIndex(5);
    runs->RecordSelectedImageIndex = 6;
    TDataItemDef* emptyDef = tree->DataItemDefs()->Add();
    emptyDef->SetDataSource(&emptySrc);
    // This text is shown in place of records when the level's dataset is empty.
    emptyDef->EmptyDatasetText = QStringLiteral("(ei rivejä)");
    TDataItemDef* noDataSet = tree->DataItemDefs()->Add();
    // A data source with no dataset; its level is expected to show the DatasetNotDefined text.
    noDataSet->SetDataSource(&noSet);
    TClientDataSet closedSet;
    // Fields are added but CreateDataSet is never called, so the dataset stays closed.
    closedSet.AddField(QStringLiteral("ID"), ftInteger);
    TDataSource closedSrc(nullptr);
    closedSrc.SetDataSet(&closedSet);
    TDataItemDef* closed = tree->DataItemDefs()->Add();
    closed->SetDataSource(&closedSrc);
    tree->EndUpdate();

    TTreeNodes* n = tree->Items();
    // One root per top level: the folder, then the empty, undefined and closed levels.
    ASSERT_EQ(n->RootCount(), 4);
    TTreeNode* title = n->Root(0);
    EXPECT_EQ(title->Text(), QStringLiteral("Henkilöt"));
    EXPECT_TRUE(TrDBTreeView::NodeObjectOf(title)->IsTitle);
    EXPECT_EQ(title->ImageIndex, 4);
    ASSERT_EQ(title->Count(), 4) << "the runs' title, two records and the '...' node";
    EXPECT_EQ(title->Item(0)->Text(), QStringLiteral("Juoksut (101)")) << "a title filled from the record";
    EXPECT_EQ(title->Item(1)->Text(), QStringLiteral("Juoksija 1"));
    EXPECT_EQ(title->Item(1)->ImageIndex, 5);
    EXPECT_EQ(title->Item(1)->SelectedIndex, 6);
    EXPECT_EQ(title->Item(3)->Text(), dbctltxt::MoreRecords);
    EXPECT_EQ(n->Root(1)->Text(), QStringLiteral("(ei rivejä)"));
    EXPECT_TRUE(TrDBTreeView::NodeObjectOf(n->Root(1))->IsEmptyDataset);
    EXPECT_EQ(n->Root(2)->Text(), dbctltxt::DatasetNotDefined);
    EXPECT_EQ(n->Root(3)->Text(), dbctltxt::DatasetIsClosed);
    // The closed level's node has 0 as its key value.
    EXPECT_EQ(TrDBTreeView::NodeObjectOf(n->Root(3))->KeyValue, QVariant(0));
    // A node made without a key field is found by "no key field" and 0;
    // the titles before it are never found.
    EXPECT_EQ(tree->FindNode(nullptr, 0), n->Root(1));
    // Any other value with no key field finds nothing.
    EXPECT_EQ(tree->FindNode(nullptr, 1), nullptr);
}

TEST_F(TreeViewTest, LazyLoadingFillsALevelWhenItsNodeIsExpanded)
{
    // Set before the levels are defined, so the first build already loads only the top level.
    tree->LoadFirstLevelOnly = true;
    DefineLevels();
    TTreeNodes* n = tree->Items();
    TTreeNode* s2 = n->Root(1);
    // An unloaded node holds one placeholder child, so it can still be expanded.
    ASSERT_EQ(s2->Count(), 1);
    EXPECT_EQ(s2->Item(0)->Text(), dbctltxt::ToBeLoaded);
    EXPECT_FALSE(TrDBTreeView::NodeObjectOf(s2)->NodeIsLoaded);
    data.series.First();  // the dataset stands elsewhere; expanding finds the node's record
    // Expanding loads the node's own records and marks the node as loaded.
    s2->Expand(false);
    EXPECT_TRUE(TrDBTreeView::NodeObjectOf(s2)->NodeIsLoaded);
    ASSERT_EQ(s2->Count(), 3);
    EXPECT_EQ(s2->Item(0)->Text(), QStringLiteral("201  Kisa 201"));
    EXPECT_EQ(s2->Item(0)->Count(), 4) << "levels below an expanded node are loaded with it";
    EXPECT_FALSE(tree->IsRefreshing());
}

TEST_F(TreeViewTest, MultilevelModeBuildsAHierarchyFromOneDatasetAndReportsMisconfiguration)
{
    // ID is the key and PARENT_ID points at the parent's ID. CODE is a text field, used below as a
    // wrong parent key.
    TClientDataSet org;
    org.AddField(QStringLiteral("ID"), ftInteger);
    org.AddField(QStringLiteral("PARENT_ID"), ftInteger);
    org.AddField(QStringLiteral("NAME"), ftWideString, 20);
    org.AddField(QStringLiteral("CODE"), ftWideString, 20);
    org.CreateDataSet();
    // Records 2 and 3 hang under 1 and record 4 under 2, while 5 and 6 each name the other as
    // parent.
    org.AppendRecord({1, 0, QStringLiteral("Liitto"), QStringLiteral("x")});
    org.AppendRecord({2, 1, QStringLiteral("Piiri A"), QStringLiteral("x")});
    org.AppendRecord({3, 1, QStringLiteral("Piiri B"), QStringLiteral("x")});
    org.AppendRecord({4, 2, QStringLiteral("Seura"), QStringLiteral("x")});
    org.AppendRecord({5, 6, QStringLiteral("Kehä 1"), QStringLiteral("x")});
    org.AppendRecord({6, 5, QStringLiteral("Kehä 2"), QStringLiteral("x")});
    TDataSource src(nullptr);
    src.SetDataSet(&org);
    TDataItemDef* def = tree->DataItemDefs()->Add();
    tree->BeginUpdate();
    def->SetDataSource(&src);
    def->KeyFieldName = QStringLiteral("ID");
    def->ParentKeyFieldName = QStringLiteral("PARENT_ID");
    // MultilevelMode builds the whole hierarchy from this one level's dataset.
    def->MultilevelMode = true;
    def->SetRecordTextMask(QStringLiteral("<<NAME>>"));
    tree->EndUpdate();
    TTreeNodes* n = tree->Items();
    // Only record 1 becomes a root. Neither 5 nor 6 shows, as each has the other for parent.
    ASSERT_EQ(n->RootCount(), 1);
    EXPECT_EQ(n->Root(0)->Text(), QStringLiteral("Liitto"));
    ASSERT_EQ(n->Root(0)->Count(), 2);
    // Root, then its first child (record 2), then record 4 below that.
    EXPECT_EQ(n->Root(0)->Item(0)->Item(0)->Text(), QStringLiteral("Seura"));
    EXPECT_TRUE(n->Root(0)->Expanded()) << "ExpandNode expands the hierarchy";
    EXPECT_FALSE(org.Filtered()) << "the filter is switched off again";

    // A cycle entered from the top does not recurse for ever.
    def->MultilevelTopLevelFilter = QStringLiteral("ID=5");
    tree->RefreshData(false, false);
    ASSERT_EQ(n->RootCount(), 1);
    EXPECT_EQ(n->Root(0)->Item(0)->Text(), QStringLiteral("Kehä 2"));
    ASSERT_EQ(n->Root(0)->Item(0)->Count(), 1) << "the repeated record shows once";
    EXPECT_EQ(n->Root(0)->Item(0)->Item(0)->Count(), 0);

    // Each case sets the parent key, key and top filter, and gives the text of the single root
    // node that reports the fault.
    struct Case {
        const char* parentKey;
        const char* key;
        const char* topFilter;
        QString message;
    } cases[] = {
        {"NOPE", "ID", "", QStringLiteral("ParentKeyField \"NOPE\" not found.")},
        {"PARENT_ID", "NOPE", "", QStringLiteral("KeyField \"NOPE\" not found.")},
        {"NOPE", "NOPE", "", QStringLiteral("KeyField \"NOPE\" not found.")},
        {"CODE", "ID", "", dbctltxt::ParentKeyFieldNotNumeric},
    };
    // When both names are unknown, the key field is the one reported.
    for (const Case& c : cases) {
        def->ParentKeyFieldName = QString::fromLatin1(c.parentKey);
        def->KeyFieldName = QString::fromLatin1(c.key);
        def->MultilevelTopLevelFilter = QString::fromLatin1(c.topFilter);
        // A misconfigured level still builds one node, and its text is the message.
        tree->RefreshData(false, false);
        ASSERT_EQ(n->RootCount(), 1) << c.parentKey << " " << c.key;
        EXPECT_EQ(n->Root(0)->Text(), c.message);
    }
    // A filter the dataset cannot read becomes the node's text.
    def->ParentKeyFieldName = QStringLiteral("PARENT_ID");
    def->KeyFieldName = QStringLiteral("ID");
    // A filter text the dataset cannot read.
    def->MultilevelTopLevelFilter = QStringLiteral("ID = = 1");
    tree->RefreshData(false, false);
    ASSERT_EQ(n->RootCount(), 1);
    EXPECT_FALSE(n->Root(0)->Text().isEmpty());
    EXPECT_NE(n->Root(0)->Text(), QStringLiteral("Liitto"));
    // The node that shows the error has no children.
    EXPECT_EQ(n->Root(0)->Count(), 0);
}

// A hierarchy keyed by texts: each child level lists the records whose parent
// key is the parent's key as a value, also when that key is the name of a
// field or holds an apostrophe.
TEST_F(TreeViewTest, AMultilevelTreeKeyedByTextsListsEachNodesOwnChildren)
{
    // Keys are texts here, and a root's parent is null.
    TClientDataSet org;
    org.AddField(QStringLiteral("ID"), ftWideString, 10);
    org.AddField(QStringLiteral("PARENT"), ftWideString, 10);
    org.AddField(QStringLiteral("NAME"), ftWideString, 20);
    org.CreateDataSet();
    org.AppendRecord({QStringLiteral("A"), QVariant(), QStringLiteral("Root A")});
    org.AppendRecord({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("Child of A")});
    org.AppendRecord({QStringLiteral("NAME"), QVariant(), QStringLiteral("Root NAME")});
    org.AppendRecord({QStringLiteral("C"), QStringLiteral("NAME"), QStringLiteral("Child of NAME")});
    org.AppendRecord({QStringLiteral("O'N"), QVariant(), QStringLiteral("Root O'N")});
    org.AppendRecord({QStringLiteral("D"), QStringLiteral("O'N"), QStringLiteral("Child of O'N")});
    // Its parent equals its own name: compared as two fields it would list.
    org.AppendRecord({QStringLiteral("E"), QStringLiteral("Zed"), QStringLiteral("Zed")});
    TDataSource src(nullptr);
    src.SetDataSet(&org);
    tree->BeginUpdate();
    TDataItemDef* def = tree->DataItemDefs()->Add();
    def->SetDataSource(&src);
    def->KeyFieldName = QStringLiteral("ID");
    def->ParentKeyFieldName = QStringLiteral("PARENT");
    def->MultilevelMode = true;
    // The roots are the records whose PARENT is null: A, NAME and O'N.
    def->MultilevelTopLevelFilter = QStringLiteral("PARENT IS NULL");
    def->SetRecordTextMask(QStringLiteral("<<NAME>>"));
    tree->EndUpdate();
    TTreeNodes* n = tree->Items();
    ASSERT_EQ(n->RootCount(), 3);
    // Each root has exactly one child. mid(5) drops "Root " from the root's text, so "Root A"
    // expects "Child of A"; record E shows under no root.
    for (int i = 0; i < 3; ++i) {
        TTreeNode* root = n->Root(i);
        SCOPED_TRACE(root->Text().toStdString());
        ASSERT_EQ(root->Count(), 1);
        EXPECT_EQ(root->Item(0)->Text(), QStringLiteral("Child of ") + root->Text().mid(5));
        EXPECT_EQ(root->Item(0)->Count(), 0);
    }
    // The filters used during the build are switched off again afterwards.
    EXPECT_FALSE(org.Filtered());
}

TEST_F(TreeViewTest, EditingMarksNodesAndDragRulesDecideWhereTheyMayGo)
{
    // ExpandNode is true, so every level is expanded.
    DefineLevels(true);
    // Only the run level lets its nodes' texts be edited.
    runDef->CanEditText = true;
    TTreeNode* run = tree->FindNode(data.runs.FieldByName(QStringLiteral("RUN_ID")), 2);
    TTreeNode* event = run->Parent();
    TTreeNode* otherEvent = event->GetNextSibling();
    ASSERT_NE(otherEvent, nullptr);
    TTreeNode* edited = nullptr;
    tree->OnItemEdited = [&](TComponent*, TTreeNode* N) { edited = N; };
    // EditText opens the tree's editor on the run.
    run->EditText();
    ASSERT_TRUE(tree->IsEditing());
    tree->EditControl()->SetText(QStringLiteral("Nimetty"));
    // EndEditNode(false) ends the edit keeping the new text; the run is reported and marked as
    // changed.
    tree->EndEditNode(false);
    EXPECT_EQ(edited, run);
    EXPECT_TRUE(TrDBTreeView::NodeObjectOf(run)->ItemChanged);
    event->EditText();
    EXPECT_FALSE(tree->IsEditing()) << "CanEditText is per level";

    // Runs may move to another event (a node whose key field is their parent's).
    runDef->DragDropMode = DragDropOpt(dnoSameParentType) | DragDropOpt(dnoMoveItem);
    tree->SetSelected(run);
    // The drag is begun in code. DragOverAt then asks the rules about the node under a point, with
    // no mouse input.
    tree->BeginDragNode(run);
    const TRect target = otherEvent->DisplayRect(true);
    const TRect parent = event->DisplayRect(true);
    // Each point lies one pixel inside the node's text rectangle.
    EXPECT_FALSE(tree->DragOverAt(tree, parent.Left + 1, parent.Top + 1)) << "the present parent";
    EXPECT_TRUE(tree->DragOverAt(tree, target.Left + 1, target.Top + 1));
    const TRect series = tree->Items()->Root(0)->DisplayRect(true);
    EXPECT_FALSE(tree->DragOverAt(tree, series.Left + 1, series.Top + 1)) << "a series is not an event";
    TTreeNode* movedTo = nullptr;
    tree->OnItemMoved = [&](TComponent*, TTreeNode* N) { movedTo = N; };
    // The drop moves the run to the other event and reports the target node, not the run.
    tree->DropAt(tree, target.Left + 1, target.Top + 1);
    EXPECT_EQ(run->Parent(), otherEvent);
    EXPECT_EQ(movedTo, otherEvent);
    // Any level takes the node, also the node itself; dropped there it stays.
    runDef->DragDropMode = DragDropOpt(dnoAllLevels) | DragDropOpt(dnoMoveItem);
    tree->SetSelected(run);
    tree->BeginDragNode(run);
    const TRect self = run->DisplayRect(true);
    // dnoAllLevels accepts even the run's own node.
    EXPECT_TRUE(tree->DragOverAt(tree, self.Left + 1, self.Top + 1));
    movedTo = nullptr;
    tree->DropAt(tree, self.Left + 1, self.Top + 1);
    EXPECT_EQ(run->Parent(), otherEvent);
    EXPECT_EQ(movedTo, nullptr) << "nothing moved";
    // Near the edges the drag scrolls, faster the nearer it is.
    tree->BeginDragNode(run);
    // SetScrollStep takes a vertical position in the tree. The expected steps are 3 at 3, -3 at
    // five pixels above the bottom, 1 at 0 and 0 at 100.
    tree->SetScrollStep(3);
    EXPECT_EQ(tree->ScrollStep(), 3);
    tree->SetScrollStep(tree->Height() - 5);
    EXPECT_EQ(tree->ScrollStep(), -3);
    tree->SetScrollStep(0);
    EXPECT_EQ(tree->ScrollStep(), 1);
    tree->SetScrollStep(100);
    EXPECT_EQ(tree->ScrollStep(), 0);
    // A null node ends the drag begun above.
    tree->BeginDragNode(nullptr);
    int marked = 0;
    // With these arguments the callback reaches the run once. Afterwards the run's moved flag is
    // cleared, while the changed flag set by the edit stays.
    tree->ProcessAllItems(false, true, [&](TComponent*, TTreeNode* N) { marked += N == run; }, true);
    EXPECT_EQ(marked, 1);
    EXPECT_FALSE(TrDBTreeView::NodeObjectOf(run)->ItemMoved) << "ResetState";
    EXPECT_TRUE(TrDBTreeView::NodeObjectOf(run)->ItemChanged) << "only the flags asked for";
}

// Two runs picked with Ctrl+click and dragged by the mouse onto another event
// move there together and stay selected, with the event they went to.
TEST_F(TreeViewTest, SeveralSelectedNodesDraggedTogetherStaySelected)
{
    DefineLevels(true);
    // MultiSelect lets Ctrl+click add nodes, and DragEnabled lets the mouse start a drag.
    tree->MultiSelect = true;
    tree->DragEnabled = true;
    runDef->DragDropMode = DragDropOpt(dnoSameParentType) | DragDropOpt(dnoMoveItem);
    TTreeNode* first = tree->FindNode(data.runs.FieldByName(QStringLiteral("RUN_ID")), 1);
    ASSERT_NE(first, nullptr);
    TTreeNode* event = first->Parent();
    TTreeNode* second = first->GetNextSibling();
    TTreeNode* otherEvent = event->GetNextSibling();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(otherEvent, nullptr);
    // A point 4 pixels into the node's text, halfway down.
    auto centre = [](TTreeNode* N) {
        const TRect r = N->DisplayRect(true);
        return QPoint(r.Left + 4, (r.Top + r.Bottom) / 2);
    };
    QWidget* w = tree->Widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, centre(first));
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, centre(second));
    ASSERT_EQ(tree->SelectionCount(), 2);
    // A plain press on a selected node keeps both for the drag.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, centre(second));
    EXPECT_EQ(tree->SelectionCount(), 2);
    const QPoint to = centre(otherEvent);
    // The first move of 10 pixels starts the drag and the second brings it over the target, where
    // the release drops both runs.
    QTest::mouseMove(w, centre(second) + QPoint(0, 10));
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(first->Parent(), otherEvent);
    EXPECT_EQ(second->Parent(), otherEvent);
    ASSERT_EQ(tree->SelectionCount(), 3) << "the target, then the moved nodes added";
    EXPECT_TRUE(first->Selected());
    EXPECT_TRUE(second->Selected());
    EXPECT_TRUE(otherEvent->Selected());

    // A click without a drag on one of them selects it alone.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, centre(first));
    EXPECT_EQ(tree->SelectionCount(), 1);
    EXPECT_EQ(tree->Selected(), first);
}

// The series are the tree's master data, and the window stores a change at
// once from the move and edit events, as they invite: the rebuild the stored
// change asks for waits until the drop of several nodes, or the edit, is
// over, and then shows the stored data.
TEST_F(TreeViewTest, ChangesStoredFromTheMoveAndEditEventsRebuildTheTreeAfterwards)
{
    DefineLevels(true);
    // The series dataset becomes the master data source, so a change stored in it asks the tree to
    // rebuild.
    tree->SetMasterDataSource(&data.seriesSrc);
    tree->MultiSelect = true;
    tree->DragEnabled = true;
    runDef->DragDropMode = DragDropOpt(dnoSameParentType) | DragDropOpt(dnoMoveItem);
    seriesDef->CanEditText = true;
    TField* runId = data.runs.FieldByName(QStringLiteral("RUN_ID"));
    TField* seriesId = data.series.FieldByName(QStringLiteral("SERIES_ID"));
    // The new name of the series the master stands on; its key.
    auto store = [&](const QString& Name) {
        data.series.Edit();
        data.series.FieldByName(QStringLiteral("SERIES_NAME"))->SetAsString(Name);
        data.series.Post();
        // The key is read after Post, so the rebuilt node can be found by it.
        return seriesId->AsVariant();
    };
    auto centre = [](TTreeNode* N) {
        const TRect r = N->DisplayRect(true);
        return QPoint(r.Left + 4, (r.Top + r.Bottom) / 2);
    };
    QWidget* w = tree->Widget();

    // Two runs dragged together onto another event; each move is stored.
    TTreeNode* first = tree->FindNode(runId, 1);
    ASSERT_NE(first, nullptr);
    TTreeNode* second = first->GetNextSibling();
    TTreeNode* otherEvent = first->Parent()->GetNextSibling();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(otherEvent, nullptr);
    int moves = 0;
    QVariant stored;
    // Each move stores a new name, so the second, "Siirretty 2", overwrites the first.
    tree->OnItemMoved = [&](TComponent*, TTreeNode*) {
        ++moves;
        stored = store(QStringLiteral("Siirretty %1").arg(moves));
    };
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, centre(first));
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, centre(second));
    ASSERT_EQ(tree->SelectionCount(), 2);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, centre(second));
    const QPoint to = centre(otherEvent);
    QTest::mouseMove(w, centre(second) + QPoint(0, 10));
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    // The handler ran once per moved run, yet the tree shows the name stored last, so the rebuild
    // came after both moves.
    EXPECT_EQ(moves, 2) << "both selected runs were moved";
    ASSERT_NE(tree->FindNode(seriesId, stored), nullptr);
    EXPECT_EQ(tree->FindNode(seriesId, stored)->Text().toStdString(), "Siirretty 2") << "rebuilt from the stored data";
    // Cleared so the rename below stores nothing through it.
    tree->OnItemMoved = nullptr;

    // A series renamed with F2; the new name is stored when the edit is accepted.
    TTreeNode* named = tree->FindNode(seriesId, 2);
    ASSERT_NE(named, nullptr);
    QString reported;
    // OnEdited receives the new text by reference and stores it. OnItemEdited then reads the node,
    // which must still exist at that point.
    tree->OnEdited = [&](TComponent*, TTreeNode*, QString& S) { stored = store(S); };
    tree->OnItemEdited = [&](TComponent*, TTreeNode* N) { reported = N->Text(); };
    tree->SetSelected(named);
    QTest::keyClick(w, Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditing());
    QWidget* editor = tree->EditControl()->Widget();
    // Ctrl+A selects the old text, so the typing replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Nimetty"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(reported.toStdString(), "Nimetty") << "the edited node is still there when the edit is reported";
    ASSERT_NE(tree->FindNode(seriesId, stored), nullptr);
    // The rebuilt node shows the stored name.
    EXPECT_EQ(tree->FindNode(seriesId, stored)->Text().toStdString(), "Nimetty");
    // The handlers capture locals by reference, so they are cleared before the test ends.
    tree->OnEdited = nullptr;
    tree->OnItemEdited = nullptr;
}

// A second tree beside the first: its node dragged by the mouse over the
// first tree meets the first tree's drag rules with the second tree as the
// source, accepted only under dnoOtherControl, and its drop there moves
// nothing and raises no drop event. A drag of another control over the tree
// starts refused, and its drop is ignored as well.
TEST_F(TreeViewTest, DragsFromAnotherTreeOrControlMeetTheRulesAndDropNothing)
{
    DefineLevels(true);
    // A second tree with data of the same shape, on the same form to the right of the first.
    TTreeData otherData(2, 3, 4);
    auto* other = new TrDBTreeView(form.get());
    other->SetParent(form.get());
    other->SetBounds(320, 0, 300, 400);
    other->DragEnabled = true;
    DefineLevelsOn(other, otherData, true);
    // The run level of the second tree; its drag rules apply when its nodes are dragged.
    TDataItemDef* otherRuns = other->DataItemDefs()->GetDataItemDef(0)->SubDataItemDefs()->GetDataItemDef(0)->SubDataItemDefs()->GetDataItemDef(0);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(0, 420, 200, 24);
    // dmAutomatic lets a mouse drag start from the edit field.
    edit->SetDragMode(dmAutomatic);
    form->SetBounds(0, 0, 640, 460);
    form->Show();
    QApplication::processEvents();

    TTreeNode* run = other->FindNode(otherData.runs.FieldByName(QStringLiteral("RUN_ID")), 2);
    TTreeNode* target = tree->FindNode(data.events.FieldByName(QStringLiteral("EVENT_ID")), 102);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(target, nullptr);
    TTreeNode* from = run->Parent();
    const TRect t = target->DisplayRect(true);
    const QPoint onTarget(t.Left + 4, (t.Top + t.Bottom) / 2);
    const TRect r = run->DisplayRect(true);
    const QPoint onRun(r.Left + 4, (r.Top + r.Bottom) / 2);
    // Seen holds the last source and Accept that the first tree's handler saw, and how many times
    // the handler ran.
    struct Seen {
        TComponent* source = nullptr;
        bool accept = false;
        int overs = 0;
    } seen;
    int drops = 0, moves = 0;
    // Holds Accept as it was on the first handler call after seen was last reset.
    bool acceptAtEntry = true;
    tree->OnDragOver = [&](TComponent*, TComponent* Source, int, int, TDragState, bool& Accept) {
        // overs counts up from 0 after each reset of seen, so only the first call of a drag is
        // caught here.
        if (seen.overs++ == 0)
            acceptAtEntry = Accept;
        seen.source = Source;
        seen.accept = Accept;
    };
    tree->OnDragDrop = [&](TComponent*, TComponent*, int, int) { ++drops; };
    tree->OnItemMoved = [&](TComponent*, TTreeNode*) { ++moves; };
    other->OnItemMoved = [&](TComponent*, TTreeNode*) { ++moves; };
    for (const bool otherControl : {false, true}) {
        SCOPED_TRACE(otherControl ? "dnoOtherControl" : "without dnoOtherControl");
        otherRuns->DragDropMode = DragDropOpt(dnoAllLevels) | DragDropOpt(dnoMoveItem);
        if (otherControl)
            otherRuns->DragDropMode = otherRuns->DragDropMode | DragDropOpt(dnoOtherControl);
        seen = Seen();
        bool acceptedBeforeDrop = false;
        other->SetSelected(run);
        // The last argument runs before the release, so it records whether the last drag-over
        // accepted.
        realinput::DragOnto(other, onRun, tree, onTarget, 4, [&] { acceptedBeforeDrop = seen.accept; });
        EXPECT_EQ(seen.source, other) << "the rules heard the other tree";
        EXPECT_GT(seen.overs, 0);
        // Accepted only when the second tree's run level has dnoOtherControl.
        EXPECT_EQ(acceptedBeforeDrop, otherControl);
        // Even when accepted, the drop on the first tree raises no drop event and moves nothing.
        EXPECT_EQ(drops, 0);
        EXPECT_EQ(moves, 0);
        EXPECT_EQ(run->Parent(), from);
        EXPECT_FALSE(other->Dragging()) << "the drag ended";
    }

    // A text dragged from an edit field: the rules have no node to take.
    seen = Seen();
    realinput::DragOnto(edit, QPoint(10, 10), tree, onTarget);
    EXPECT_EQ(seen.source, edit);
    EXPECT_FALSE(acceptAtEntry) << "Accept starts false";
    EXPECT_FALSE(seen.accept);
    EXPECT_EQ(drops, 0);
    // Even with the window's handler taking it, a foreign drop is ignored.
    tree->OnDragOver = [&](TComponent*, TComponent* Source, int, int, TDragState, bool& Accept) {
        seen.source = Source;
        Accept = true;
    };
    realinput::DragOnto(edit, QPoint(10, 10), tree, onTarget);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(moves, 0);
    form->Hide();
}

// A run renamed by F2, typing and Enter: the handler told of the edit reads
// the new text from the node; a read-only tree opens no editor at all.
TEST_F(TreeViewTest, TheEditedTextIsOnTheNodeWhenTheEditIsReportedAndAReadOnlyTreeEditsNothing)
{
    struct Case {
        bool ReadOnly;
        QString Expected;
    };
    const Case cases[] = {{false, QStringLiteral("Nimetty")}, {true, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ReadOnly ? "read-only" : "editable");
        // The levels are cleared and defined again, so each case starts from a new build.
        tree->DataItemDefs()->Clear();
        DefineLevels(true);
        runDef->CanEditText = true;
        // ReadOnly is set on the tree as a whole, while the level still allows editing.
        tree->ReadOnly = c.ReadOnly;
        TTreeNode* run = tree->FindNode(data.runs.FieldByName(QStringLiteral("RUN_ID")), 2);
        ASSERT_NE(run, nullptr);
        const QString before = run->Text();
        QString reported;
        tree->OnItemEdited = [&](TComponent*, TTreeNode* N) { reported = N->Text(); };
        tree->SetSelected(run);
        QTest::keyClick(tree->Widget(), Qt::Key_F2);
        // F2 opens the editor only when the tree is writable.
        ASSERT_EQ(tree->IsEditing(), !c.ReadOnly);
        if (!c.ReadOnly) {
            QWidget* editor = tree->EditControl()->Widget();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("Nimetty"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        EXPECT_FALSE(tree->IsEditing());
        // A read-only tree never reports an edit, so reported stays empty.
        EXPECT_EQ(reported, c.Expected);
        EXPECT_EQ(run->Text(), c.ReadOnly ? before : QStringLiteral("Nimetty"));
        EXPECT_EQ(TrDBTreeView::NodeObjectOf(run)->ItemChanged, !c.ReadOnly);
    }
}

// A run renamed by the operator keeps its level's changed colour while it is
// the selected node, in a focused tree and in one that shows its selection
// without the focus; a selected node without a colour of its own is drawn in
// the selection's text colour, as in any tree.
TEST_F(TreeViewTest, AnEditedNodeShowsItsChangedColourAlsoWhenSelected)
{
    const QColor changed = ToQColor(clRed);
    // Counts the pixels in R whose colour is exactly C.
    auto countIn = [](const QImage& Image, const TRect& R, const QColor& C) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += Image.pixel(x, y) == C.rgb();
        return n;
    };
    DefineLevels(true);
    runDef->CanEditText = true;
    // The level's colour for nodes the operator has changed.
    runDef->RecordChangedFontColor = clRed;
    // The tree is rebuilt after the colour is set, and the edited run is then expected to show it.
    tree->RefreshData(false, false);
    auto* other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(310, 10, 100, 23);
    form->SetBounds(0, 0, 420, 420);
    form->Show();
    // Waiting until the window is active lets the real clicks and keys below reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()->windowHandle()));
    TTreeNode* run = tree->FindNode(data.runs.FieldByName(QStringLiteral("RUN_ID")), 2);
    TTreeNode* plain = tree->FindNode(data.runs.FieldByName(QStringLiteral("RUN_ID")), 3);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(plain, nullptr);
    // A node's text rectangle, where its colour is counted.
    auto textOf = [](TTreeNode* N) { return N->DisplayRect(true); };
    auto clickOn = [&](TTreeNode* N) {
        const TRect r = textOf(N);
        realinput::Click(tree, QPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
    };
    clickOn(run);
    // The real click gives the tree the focus and selects the run.
    ASSERT_TRUE(tree->Focused());
    ASSERT_EQ(tree->Selected(), run);
    realinput::Key(tree, Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditing());
    // Ctrl+A selects the old text, so the typed name replaces it.
    realinput::Key(tree, Qt::Key_A, Qt::ControlModifier);
    realinput::Type(tree, QStringLiteral("Nimetty"));
    realinput::Key(tree, Qt::Key_Return);
    ASSERT_FALSE(tree->IsEditing());
    ASSERT_TRUE(TrDBTreeView::NodeObjectOf(run)->ItemChanged);
    QApplication::processEvents();

    struct Case {
        const char* Name;
        std::function<void()> Set;
        TTreeNode* Node;
        QColor Text;
    };
    // Each case prepares the view, names the selected node and gives the colour its text should
    // show.
    const Case cases[] = {
        {"selected in the focused tree", [] {}, run, changed},
        {"selected, the focus elsewhere and the selection shown",
         [&] {
             // With HideSelection off, the selection stays drawn while the edit field has the
             // focus.
             tree->HideSelection = false;
             realinput::ClickMiddle(other);
             QApplication::processEvents();
         },
         run, changed},
        {"a plain node selected in the focused tree", [&] { clickOn(plain); }, plain, ToQColor(clHighlightText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Set();
        ASSERT_TRUE(c.Node->Selected());
        // grab paints the widget into an image, so the colours counted are what the tree draws.
        const QImage shot = tree->Widget()->grab().toImage();
        EXPECT_GT(countIn(shot, textOf(c.Node), c.Text), 0) << "the text's own colour";
        // For the plain node, the changed colour must not appear at all.
        if (c.Text != changed) {
            EXPECT_EQ(countIn(shot, textOf(c.Node), changed), 0);
        }
    }
}

TEST_F(TreeViewTest, RemovedDataSourceIsForgottenByEveryLevel)
{
    // Made on the heap so it can be deleted while a level still points at it.
    auto* src = new TDataSource(nullptr);
    src->SetDataSet(&data.events);
    TDataItemDef* def = tree->DataItemDefs()->Add();
    TDataItemDef* sub = def->SubDataItemDefs()->Add();
    sub->SetDataSource(src);
    // Deleting the source is expected to clear the sub-level's pointer to it.
    delete src;
    EXPECT_EQ(sub->DataSource(), nullptr);
    // The sub-level, one step below a top level, still reports the tree it belongs to.
    EXPECT_EQ(sub->GetTreeView(), tree);
}

}  // namespace
