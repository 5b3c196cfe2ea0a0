/*
 * Builds a tree of nodes from a list of data item definitions. Each definition adds an optional
 * title node and then, depending on its dataset, a message, its sub-definitions, the current
 * record, or one node per record; self-referencing definitions load themselves again below each
 * record through a dataset filter. Every node is a TrTreeNode that carries a TNodeObject with the
 * record's key field, key value, record number, changed and moved flags and colours, and
 * selection, lazy loading, drawing and drag and drop all read it. RefreshData clears and rebuilds
 * the whole tree, unless loading, a running rebuild or an update bracket blocks it, a hold count
 * defers it, or LoadDataDelay turns it into one timed rebuild.
 */
#include "components/dbcontrols/TrDBTreeView.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rtool.h"
#include "components/grid/rdbtool.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "resources/DBControlsTexts.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Sets IsRefreshing for a scope and puts the old value back on every path.
class RefreshGuard {
public:
    // Keeps the old value rather than writing false at the end, so a guard opened while a rebuild
    // already runs (CanExpand during RefreshData) leaves IsRefreshing set for the outer scope.
    explicit RefreshGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~RefreshGuard() { FFlag = FOld; }

private:
    bool& FFlag;
    bool FOld;
};

// Counts a scope in which RefreshData only records a request; the caller must call RefreshHeld
// once the scope closes, as Edit and DragDrop do.
class NodesHeld {
public:
    explicit NodesHeld(int& Count) : FCount(Count) { ++FCount; }
    ~NodesHeld() { --FCount; }

private:
    int& FCount;
};

// Brackets node changes in BeginUpdate/EndUpdate, so the control repaints once, and the EndUpdate
// also runs when an exception leaves the scope.
class NodesUpdate {
public:
    explicit NodesUpdate(TTreeNodes* Nodes) : FNodes(Nodes) { FNodes->BeginUpdate(); }
    ~NodesUpdate() { FNodes->EndUpdate(); }

private:
    TTreeNodes* FNodes;
};

// Visits nodes in absolute order (each node, then its children) until Visit
// answers true; children are walked by index, so a long level stays linear.
TTreeNode* WalkNodes(const TTreeNodes* Nodes, const std::function<bool(TTreeNode*)>& Visit)
{
    // The recursion goes as deep as the tree, and the first node for which Visit answers true ends
    // every level of it at once.
    std::function<TTreeNode*(TTreeNode*)> walk = [&](TTreeNode* N) -> TTreeNode* {
        if (Visit(N))
            return N;
        for (int i = 0; i < N->Count(); ++i)
            if (TTreeNode* hit = walk(N->Item(i)))
                return hit;
        return nullptr;
    };
    for (int i = 0; i < Nodes->RootCount(); ++i)
        if (TTreeNode* hit = walk(Nodes->Root(i)))
            return hit;
    return nullptr;
}

bool IsNumericField(const TField* F) { return dynamic_cast<const TNumericField*>(F) != nullptr; }

// The key field is compared by pointer, so only nodes built from that very field object of the
// same dataset match, not a field of the same name elsewhere.
bool IsRecordNodeOf(const TNodeObject* O, const TField* KeyField)
{
    return O && O->IsInitialized && !O->IsTitle && O->KeyField == KeyField;
}

// True when Key of this level already stands on the way up from Node: a
// self-referencing hierarchy with a cycle must not recurse for ever.
bool KeyOnPath(TTreeNode* Node, const TDataItemDef* Def, const QVariant& Key)
{
    // The walk starts at the parent, so the node's own key never counts; in a cycle such as A
    // under B and B under A, the second A finds the first one above it and loading stops there.
    for (TTreeNode* p = Node ? Node->Parent() : nullptr; p; p = p->Parent()) {
        const TNodeObject* o = TrDBTreeView::NodeObjectOf(p);
        if (o && o->DataItemDef == Def && !o->IsTitle && VarEquals(o->KeyValue, Key))
            return true;
    }
    return false;
}

}  // namespace

// ---- TrDBRecordLink ------------------------------------------------------------------

void TrDBRecordLink::ActiveChanged()
{
    // A change of the master source's state asks for a rebuild that may be delayed and does not
    // keep the selected node.
    TDataLink::ActiveChanged();
    FTree->RefreshData(true, false);
}

void TrDBRecordLink::DataSetChanged()
{
    TDataLink::DataSetChanged();
    FTree->RefreshData(true, false);
}

// ---- TrDBTreeView --------------------------------------------------------------------

TrDBTreeView::TrDBTreeView(TComponent* AOwner) : TTreeView(AOwner), FDataItemDefs(std::make_unique<TDataItemDefs>(this))
{
    // The interval stays 0 until a delayed request sets it from LoadDataDelay; each tick switches
    // the timer off first, so one request gives one immediate rebuild.
    FLoadTimer = new TTimer(this);
    FLoadTimer->SetEnabled(false);
    FLoadTimer->SetInterval(0);
    FLoadTimer->OnTimer = [this](TComponent*) {
        FLoadTimer->SetEnabled(false);
        RefreshData(false, false);
    };
    // The first tick comes after 200 ms; IntScrollTimer then sets the interval from the distance
    // to the edge.
    FScrollTimer = new TTimer(this);
    FScrollTimer->SetEnabled(false);
    FScrollTimer->SetInterval(200);
    FScrollTimer->OnTimer = [this](TComponent*) { IntScrollTimer(); };
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

// A nonzero update count makes RefreshData return at once, so clearing the nodes or detaching the
// source (which calls ActiveChanged) cannot rebuild into parts being destroyed; the timers stop
// first so no tick arrives, and the nodes go before the definitions they point to.
TrDBTreeView::~TrDBTreeView()
{
    // No rebuild may start while the parts go.
    FUpdateCount = 1;
    FLoadTimer->SetEnabled(false);
    FScrollTimer->SetEnabled(false);
    Items()->Clear();
    FDataItemDefs.reset();
    FDataLink.SetDataSource(nullptr);
}

void TrDBTreeView::SetMasterDataSource(TDataSource* Value)
{
    // The free notification lets Notification detach the source when it is destroyed first.
    FDataLink.SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

// RefreshData does nothing while the component loads, so the one rebuild happens here once every
// property has been streamed in.
void TrDBTreeView::Loaded()
{
    TTreeView::Loaded();
    RefreshData(false, false);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrDBTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
    TTreeView::Notification(AComponent, Operation);
    // FDataItemDefs is null after the destructor reset it, so notifications arriving during
    // destruction stop here.
    if (Operation != opRemove || !FDataItemDefs)
        return;
    // The source is half gone here: it is recognised by its address.
    if (FDataLink.DataSource() && static_cast<TComponent*>(FDataLink.DataSource()) == AComponent)
        FDataLink.SetDataSource(nullptr);
    // A removed component may be the source of any definition, so every definition drops its links
    // to it.
    for (int i = 0; i < FDataItemDefs->Count(); ++i)
        FDataItemDefs->GetDataItemDef(i)->RemoveDataSourceLink(AComponent);
}

// Every node is a TrTreeNode so that NodeObjectOf finds its object; for a node of another class
// NodeObjectOf gives null.
TTreeNode* TrDBTreeView::CreateNode() { return new TrTreeNode(Items()); }

TNodeObject* TrDBTreeView::NodeObjectOf(TTreeNode* Node)
{
    auto* n = dynamic_cast<TrTreeNode*>(Node);
    return n ? n->NodeObject() : nullptr;
}

// An enabled load timer means a delayed rebuild is still waiting.
bool TrDBTreeView::RefreshPending() const { return FLoadTimer->Enabled(); }

// Runs one rebuild for all requests collected while the hold count was above zero, keeping the
// selection if any of them asked to. With a positive LoadDataDelay this becomes a timed rebuild,
// and the timer's rebuild does not keep the selection.
void TrDBTreeView::RefreshHeld()
{
    if (FHoldCount == 0 && FHeldRefresh) {
        const bool keep = FHeldKeepSelected;
        FHeldRefresh = false;
        FHeldKeepSelected = false;
        RefreshData(true, keep);
    }
}

void TrDBTreeView::BeginUpdate() { ++FUpdateCount; }

// Every EndUpdate asks for a rebuild, but RefreshData ignores it while the count is above zero, so
// only the end of the outermost bracket rebuilds; the count never goes below zero.
void TrDBTreeView::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    RefreshData(true, false);
}

void TrDBTreeView::RefreshData(bool Delayed, bool KeepSelectedNode)
{
    // 1. Not while loading, rebuilding or inside an update bracket.
    if (Loading() || FIsRefreshing || FUpdateCount > 0)
        return;
    // While held, only the request is remembered; the keep flag is the OR of every request, so one
    // request to keep the selection is enough.
    if (FHoldCount > 0) {
        FHeldRefresh = true;
        FHeldKeepSelected = FHeldKeepSelected || KeepSelectedNode;
        return;
    }
    // 2. A delayed request restarts the load timer; the rebuild it starts
    //    does not keep the selection.
    if (Delayed && LoadDataDelay > 0) {
        // Switching the timer off and on restarts its countdown: with a delay of 300 and changes
        // at 0, 100 and 200 ms, one rebuild runs at 500 ms.
        FLoadTimer->SetEnabled(false);
        FLoadTimer->SetInterval(int(LoadDataDelay));
        FLoadTimer->SetEnabled(true);
        return;
    }
    // A delayed rebuild still waiting runs when its time comes; one held
    // back by a drop or an edit is this one.
    FHeldRefresh = false;
    FHeldKeepSelected = false;
    // The selected node and its top-level ancestor are remembered by key field and key value, as
    // the nodes themselves are deleted.
    TField* selField = nullptr;
    QVariant selValue;
    TField* topField = nullptr;
    QVariant topValue;
    {
        // 3. Remember the selected node's key and its top-level ancestor's.
        RefreshGuard refreshing(FIsRefreshing);
        // The top-level ancestor is remembered too because, with lazy loading, the selected node
        // exists after the rebuild only once that ancestor has been expanded again.
        if (KeepSelectedNode && Selected()) {
            TTreeNode* top = Selected();
            while (top->Parent())
                top = top->Parent();
            if (const TNodeObject* o = NodeObjectOf(Selected())) {
                selField = o->KeyField;
                selValue = o->KeyValue;
            }
            if (const TNodeObject* o = NodeObjectOf(top)) {
                topField = o->KeyField;
                topValue = o->KeyValue;
            }
        }
        // 4. Delete every node and load the top-level definitions in order.
        NodesUpdate update(Items());
        Items()->Clear();
        // Top-level definitions load with no parent and Expanding false, so with
        // LoadFirstLevelOnly the levels below their record nodes start as placeholders.
        for (int i = 0; i < FDataItemDefs->Count(); ++i)
            LoadDataItemDef(nullptr, FDataItemDefs->GetDataItemDef(i), false, nullptr);
    }
    // 5. The node to select: the remembered one found through its top-level
    //    ancestor, else the first node.
    TTreeNode* target = Items()->GetFirstNode();
    // This runs after the guard has closed, as FindNode finds nothing during a rebuild. The
    // ancestor is found and expanded (CanExpand loads its children), then the selected key is
    // searched; when both keys use the same field the top node itself was selected. A key not
    // found leaves the selection null.
    if (KeepSelectedNode && selField) {
        target = FindNode(topField, topValue);
        if (target && topField != selField) {
            target->Expand(false);
            target = FindNode(selField, selValue);
        }
    }
    // 6.
    SetSelected(target);
    // In the designer the tree stays empty unless DataItemDesignTime is set.
    if (Designing() && !DataItemDesignTime)
        Items()->Clear();
}

// The first node in absolute order with a matching key field and value wins, so with duplicate
// keys later nodes are never found; during a rebuild the answer is always null.
TTreeNode* TrDBTreeView::FindNode(TField* KeyField, const QVariant& KeyValue) const
{
    if (FIsRefreshing)
        return nullptr;
    return WalkNodes(const_cast<TrDBTreeView*>(this)->Items(), [&](TTreeNode* N) {
        const TNodeObject* o = NodeObjectOf(N);
        return IsRecordNodeOf(o, KeyField) && VarEquals(o->KeyValue, KeyValue);
    });
}

// ---- building ------------------------------------------------------------------------

TTreeNode* TrDBTreeView::AddTitle(TDataItemDef* ParentItemDef, TDataItemDef* ItemDef, bool Expanding, TTreeNode* ParentNode)
{
    // Returns the new title node, or ParentNode when there is no title or its text is empty, so
    // callers can use the result as the parent of sub-definitions either way.
    if (ItemDef->ShowTitle() && !ItemDef->TitleText().isEmpty())
        return AddItem(ParentItemDef, ItemDef, QString(), Expanding, true, false, ParentNode);
    return ParentNode;
}

void TrDBTreeView::LoadDataItemDef(TDataItemDef* ParentItemDef, TDataItemDef* ItemDef, bool Expanding, TTreeNode* ParentNode)
{
    // Each case below returns after its nodes: no source, no dataset, designer, closed dataset,
    // then the records.
    TDataSource* src = ItemDef->DataSource();
    // 1. A grouping folder.
    if (!src) {
        // A definition without a data source only groups: its sub-definitions go under its title,
        // or under ParentNode when it has none.
        ShowSubDataSources(ItemDef, AddTitle(ParentItemDef, ItemDef, Expanding, ParentNode), Expanding);
        return;
    }
    TDataSet* d = src->DataSet();
    // 2.
    if (!d) {
        // The message node is added with ShowSubData false, so nothing loads below it.
        AddTitle(ParentItemDef, ItemDef, Expanding, ParentNode);
        AddItem(ParentItemDef, ItemDef, dbctltxt::DatasetNotDefined, Expanding, false, false, ParentNode);
        return;
    }
    // 3. The form designer shows a sample.
    if (Designing()) {
        TTreeNode* title = AddTitle(ParentItemDef, ItemDef, Expanding, ParentNode);
        if (!ItemDef->ListAllRecords() && ItemDef->RecordTextMask().isEmpty())
            ShowSubDataSources(ItemDef, title, Expanding);
        else
            AddItem(ParentItemDef, ItemDef, ItemDef->RecordTextMask(), Expanding, false, true, ParentNode);
        return;
    }
    // 4.
    if (!d->Active()) {
        AddTitle(ParentItemDef, ItemDef, Expanding, ParentNode);
        // ShowSubData is true here, so the sub-definitions still appear below the message of a
        // closed dataset.
        AddItem(ParentItemDef, ItemDef, dbctltxt::DatasetIsClosed, Expanding, false, true, ParentNode);
        return;
    }
    // 5. The title heads the record nodes as their sibling.
    TTreeNode* title = AddTitle(ParentItemDef, ItemDef, Expanding, ParentNode);
    ProcDataset(ParentItemDef, ItemDef, Expanding, ParentNode, title);
}

void TrDBTreeView::ProcDataset(TDataItemDef* ParentItemDef, TDataItemDef* ItemDef, bool Expanding, TTreeNode* ParentNode,
                               TTreeNode* TitleNode)
{
    TDataSet* d = ItemDef->DataSet();
    // 1. An empty dataset.
    if (d->IsEmpty()) {
        // With no EmptyDatasetText an empty dataset adds nothing beyond its title.
        if (!ItemDef->EmptyDatasetText.isEmpty())
            AddItem(ParentItemDef, ItemDef, ItemDef->EmptyDatasetText, Expanding, false, false, ParentNode);
        return;
    }
    // 2. Only the current record, or a grouping level.
    if (!ItemDef->ListAllRecords()) {
        // Without a record mask the sub-definitions hang under the title (or ParentNode); with
        // one, a single node for the current record gets them.
        if (ItemDef->RecordTextMask().isEmpty())
            ShowSubDataSources(ItemDef, TitleNode, Expanding);
        else
            AddItem(ParentItemDef, ItemDef, QString(), Expanding, false, true, ParentNode);
        return;
    }
    // 3. Lazy loading leaves a placeholder until the parent is expanded.
    if (LoadFirstLevelOnly && !Expanding && ParentNode) {
        // Only a level below a parent node gets a placeholder; top-level definitions always load.
        // CanExpand later deletes the placeholder and loads the real nodes.
        AddItem(ParentItemDef, ItemDef, dbctltxt::ToBeLoaded, Expanding, false, false, ParentNode);
        return;
    }
    // 4. One node per record, at most MaxRecords.
    if (ItemDef->MultilevelMode && !SetMultilevelFilter(ParentItemDef, ItemDef, Expanding, ParentNode))
        return;
    // AddItem reads the key and record number of the current record, so the cursor must stand on
    // each record as its node is added, and sub-definitions load for that record.
    d->First();
    for (int count = 0; !d->Eof(); ++count) {
        // With MaxRecords 50, records 0 to 49 become nodes and the 51st pass adds a more-records
        // node and stops; 0 or less means no limit.
        if (ItemDef->MaxRecords > 0 && count >= ItemDef->MaxRecords) {
            AddItem(ParentItemDef, ItemDef, dbctltxt::MoreRecords, Expanding, false, false, ParentNode);
            break;
        }
        AddItem(ParentItemDef, ItemDef, QString(), Expanding, false, true, ParentNode);
        d->Next();
    }
    // 5. The next step of a self-referencing hierarchy under each new node.
    if (ItemDef->MultilevelMode)
        LoadMultilevelChildren(ParentItemDef, ItemDef, Expanding, ParentNode);
}

namespace {

// The parent's key as a value of the filter, written as the grid's filters
// write one: a text or date key between apostrophes, its own apostrophes
// doubled, a date in the filter's date format. Unquoted, a text key named a
// field ("field 'A' not found", or a key equal to a field's name compared two
// fields).
QString ParentKeyText(TField* ParentKey, const QVariant& Key)
{
    // A key of a field that needs no apostrophes is written as plain text. A text key O'Neil
    // becomes 'O''Neil'.
    if (!ParentKey || !IsApostrField(ParentKey))
        return Key.toString();
    const QString text = IsDateTimeField(ParentKey) && Key.canConvert<QDateTime>()
                             ? GetDateFieldFilterValue(QDateTimeToDateTime(Key.toDateTime()))
                             : Key.toString();
    return QLatin1Char('\'') + FilterQuotedValue(text, QStringLiteral("'")) + QLatin1Char('\'');
}

}  // namespace

bool TrDBTreeView::SetMultilevelFilter(TDataItemDef* ParentItemDef, TDataItemDef* ItemDef, bool Expanding, TTreeNode* ParentNode)
{
    TDataSet* d = ItemDef->DataSet();
    QString msg;
    try {
        // Later checks overwrite the message of earlier ones, so only the last failing check is
        // reported.
        TField* parentKey = d->FindField(ItemDef->ParentKeyFieldName);
        if (!parentKey)
            msg = Format(dbctltxt::ParentKeyFieldNotFound, {ItemDef->ParentKeyFieldName});
        if (!d->FindField(ItemDef->KeyFieldName))
            msg = Format(dbctltxt::KeyFieldNotFound, {ItemDef->KeyFieldName});
        // Without a top-level filter the top level filters on ParentKey=0, which needs a numeric
        // parent key field.
        if (ItemDef->MultilevelTopLevelFilter.isEmpty() && parentKey && !IsNumericField(parentKey))
            msg = dbctltxt::ParentKeyFieldNotNumeric;
        if (msg.isEmpty()) {
            QString filter;
            // At the top level MultilevelTopLevelFilter is used when set; otherwise the filter
            // compares the parent key with the parent node's key. With PARENT_ID and a parent key
            // of 7 it reads PARENT_ID=7; a top level without a node, or a null key, gives
            // PARENT_ID=0.
            if (!ParentNode)
                filter = ItemDef->MultilevelTopLevelFilter;
            if (filter.isEmpty()) {
                const TNodeObject* o = NodeObjectOf(ParentNode);
                const QVariant v = o ? o->KeyValue : QVariant();
                filter = QStringLiteral("%1=%2").arg(ItemDef->ParentKeyFieldName,
                                                     v.isValid() && !v.isNull() ? ParentKeyText(parentKey, v) : QStringLiteral("0"));
            }
            d->SetFilter(filter);
            d->SetFiltered(true);
        }
    } catch (const Exception& e) {
        // A failure of the dataset, for example with the filter text, becomes the text of the
        // message node.
        msg = e.Message();
    }
    if (msg.isEmpty())
        return true;
    // The message replaces the records of this level, and ProcDataset lists nothing after a false
    // answer.
    AddItem(ParentItemDef, ItemDef, msg, Expanding, false, true, ParentNode);
    return false;
}

void TrDBTreeView::LoadMultilevelChildren(TDataItemDef* ParentItemDef, TDataItemDef* ItemDef, bool Expanding, TTreeNode* ParentNode)
{
    TDataSet* d = ItemDef->DataSet();
    // The filter goes before the children load, as each reload sets its own filter for its
    // parent's key.
    d->SetFiltered(false);
    d->SetFilter(QString());
    d->First();
    TField* key = d->FindField(ItemDef->KeyFieldName);
    std::vector<TTreeNode*> children;
    // The nodes are copied first, so nodes added below the children during the loop are not
    // visited here.
    const int n = ParentNode ? ParentNode->Count() : Items()->RootCount();
    for (int i = 0; i < n; ++i)
        children.push_back(ParentNode ? ParentNode->Item(i) : Items()->Root(i));
    for (TTreeNode* child : children) {
        const TNodeObject* o = NodeObjectOf(child);
        // Titles, message nodes without a key and nodes of other definitions are skipped, as is
        // any key already met on the way up.
        if (!o || o->IsTitle || !key || o->KeyField != key || KeyOnPath(child, ItemDef, o->KeyValue))
            continue;
        // The same definition loads again below the child, with Expanding passed through, so under
        // lazy loading it gets a placeholder.
        LoadDataItemDef(ParentItemDef, ItemDef, Expanding, child);
        if (ItemDef->ExpandNode())
            child->Expand(true);
    }
}

TTreeNode* TrDBTreeView::AddItem(TDataItemDef* ParentItemDef, TDataItemDef* ItemDef, const QString& ConstantText, bool Expanding,
                                 bool IsTitle, bool ShowSubData, TTreeNode* ParentNode)
{
    // 1.
    TTreeNode* node = Items()->AddChild(ParentNode, QString());
    // CreateNode makes every node a TrTreeNode, so the object is expected here.
    TNodeObject* o = NodeObjectOf(node);
    if (!Designing())
        node->Data = o;
    // 2.
    o->IsInitialized = true;
    o->ItemChanged = false;
    o->ItemMoved = false;
    // A node not marked loaded gets its children from CanExpand on its first expansion.
    o->NodeIsLoaded = Expanding || !LoadFirstLevelOnly;
    o->ParentDataItemDef = ParentItemDef;
    o->DataItemDef = ItemDef;
    o->IsTitle = IsTitle;
    o->BkColor = IsTitle ? ItemDef->TitleBkColor() : ItemDef->RecordBkColor();
    o->FontColor = IsTitle ? ItemDef->TitleFontColor() : ItemDef->RecordFontColor();
    o->Style = IsTitle ? ItemDef->TitleStyle() : ItemDef->RecordStyle();
    o->ChangedFontColor = IsTitle ? clNone : ItemDef->RecordChangedFontColor;
    // 3.
    TDataSet* d = ItemDef->DataSet();
    const bool active = d && d->Active();
    if (!IsTitle && active) {
        o->KeyField = d->FindField(ItemDef->KeyFieldName);
        // The record number lets CanExpand return to the record when the definition has no key
        // field.
        o->RecNo = d->RecNo();
        o->IsEmptyDataset = d->IsEmpty();
    } else {
        o->KeyField = nullptr;
        o->RecNo = -1;
        o->IsEmptyDataset = false;
    }
    // Titles, inactive datasets and definitions without a key field get the key value 0.
    o->KeyValue = o->KeyField ? o->KeyField->AsVariant() : QVariant(0);
    // 4.
    if (!ConstantText.isEmpty()) {
        // A constant text (a message or placeholder) is shown as given.
        node->SetText(ConstantText);
    } else {
        const QString& mask = IsTitle ? ItemDef->TitleText() : ItemDef->RecordTextMask();
        // The mask is filled from the current record, its fields named between << and >>; with an
        // inactive dataset the raw mask is shown.
        node->SetText(active ? FillTextMask(mask, d, QStringLiteral("<<"), QStringLiteral(">>"), QString(), false) : mask);
    }
    // 5.
    const int image = IsTitle ? ItemDef->TitleImageIndex() : ItemDef->RecordImageIndex();
    // One image index serves all four images; a record node then takes each specific index that is
    // 0 or more.
    node->ImageIndex = node->SelectedIndex = node->StateIndex = node->ExpandedImageIndex = image;
    if (!IsTitle) {
        if (ItemDef->RecordSelectedImageIndex >= 0)
            node->SelectedIndex = ItemDef->RecordSelectedImageIndex;
        if (ItemDef->RecordExpandedImageIndex >= 0)
            node->ExpandedImageIndex = ItemDef->RecordExpandedImageIndex;
        if (ItemDef->RecordStateImageIndex >= 0)
            node->StateIndex = ItemDef->RecordStateImageIndex;
    }
    // 6.
    if (OnItemObjectDefined)
        OnItemObjectDefined(this, node, o, ItemDef->DataSource() ? d : nullptr);
    // 7.
    if (ShowSubData)
        ShowSubDataSources(ItemDef, node, Expanding);
    return node;
}

void TrDBTreeView::ShowSubDataSources(TDataItemDef* ItemDef, TTreeNode* Node, bool Expanding)
{
    // Node may be null, in which case the sub-definitions load at the top level; Expanding passes
    // to each of them.
    TDataItemDefs* subs = ItemDef->SubDataItemDefs();
    for (int i = 0; i < subs->Count(); ++i)
        LoadDataItemDef(ItemDef, subs->GetDataItemDef(i), Expanding, Node);
    if (ItemDef->ExpandNode() && Node)
        Node->Expand(false);
}

// ---- node services -------------------------------------------------------------------

void TrDBTreeView::RefreshNode(TTreeNode* Node)
{
    TNodeObject* o = NodeObjectOf(Node);
    if (!o || !o->DataItemDef)
        return;
    // The text is filled from the dataset's current record, so the caller must have moved the
    // dataset to the node's record first.
    TDataSet* d = o->DataItemDef->DataSet();
    if (d && d->Active()) {
        const QString& mask = o->IsTitle ? o->DataItemDef->TitleText() : o->DataItemDef->RecordTextMask();
        Node->SetText(FillTextMask(mask, d, QStringLiteral("<<"), QStringLiteral(">>"), QString(), false));
    }
    if (OnItemObjectDefined)
        OnItemObjectDefined(this, Node, o, d);
}

void TrDBTreeView::CreateChildNodes(TTreeNode* ParentNode, bool MultilevelNode, bool RemoveCurrentNodes)
{
    TNodeObject* o = NodeObjectOf(ParentNode);
    if (!o || !o->DataItemDef)
        return;
    NodesUpdate update(Items());
    if (RemoveCurrentNodes)
        ParentNode->DeleteChildren();
    // A multilevel node loads its own definition again below it; any other node loads its
    // sub-definitions as an expansion.
    if (MultilevelNode) {
        LoadDataItemDef(o->ParentDataItemDef, o->DataItemDef, true, ParentNode);
        if (o->DataItemDef->ExpandNode())
            ParentNode->Expand(false);
    } else {
        ShowSubDataSources(o->DataItemDef, ParentNode, true);
    }
}

void TrDBTreeView::CreateSiblingNode(TTreeNode* SiblingNode)
{
    TNodeObject* o = NodeObjectOf(SiblingNode);
    if (!o || !o->DataItemDef)
        return;
    NodesUpdate update(Items());
    // The definition's nodes are appended after the existing children of the sibling's parent,
    // built from the dataset as it stands now.
    LoadDataItemDef(o->ParentDataItemDef, o->DataItemDef, true, SiblingNode->Parent());
}

TNodeObject* TrDBTreeView::GetSelectedData() const { return NodeObjectOf(Selected()); }

TNodeObject* TrDBTreeView::GetNodeData(int NodeAbsoluteIndex)
{
    if (NodeAbsoluteIndex < 0)
        return nullptr;
    // The index counts in absolute order, collapsed children included: 0 is the first root node;
    // an index past the last node gives null.
    int i = 0;
    TTreeNode* hit = WalkNodes(Items(), [&](TTreeNode*) { return i++ == NodeAbsoluteIndex; });
    return NodeObjectOf(hit);
}

void TrDBTreeView::ProcessAllItems(bool UseChanged, bool UseMoved, const TTreeNodeCallBack& CallBackProc, bool ResetState)
{
    // The visitor always answers false, so every node is visited; only nodes flagged changed or
    // moved, as asked, reach the callback.
    WalkNodes(Items(), [&](TTreeNode* N) {
        TNodeObject* o = NodeObjectOf(N);
        if (!o || !o->IsInitialized || !((UseChanged && o->ItemChanged) || (UseMoved && o->ItemMoved)))
            return false;
        if (CallBackProc)
            CallBackProc(this, N);
        if (ResetState) {
            if (UseChanged)
                o->ItemChanged = false;
            if (UseMoved)
                o->ItemMoved = false;
        }
        return false;
    });
    Invalidate();
}

// ---- lazy loading, selection, editing ------------------------------------------------

bool TrDBTreeView::CanExpand(TTreeNode* Node)
{
    TNodeObject* o = NodeObjectOf(Node);
    // Lazy loading runs once per node: only when the node's children were never loaded.
    if (!Designing() && LoadFirstLevelOnly && o && o->IsInitialized && !o->NodeIsLoaded && o->DataItemDef) {
        // The guard keeps Change quiet and FindNode empty while the dataset moves and nodes are
        // replaced.
        RefreshGuard refreshing(FIsRefreshing);
        NodesUpdate update(Items());
        TDataSet* d = o->DataItemDef->DataSet();
        bool found = false;
        if (d && d->Active()) {
            // A key field locates the record by value; otherwise the stored record number is used,
            // and a failing move counts as not found.
            if (o->KeyField) {
                found = LocateRecord(o->KeyField, o->KeyValue, false);
            } else {
                try {
                    d->SetRecNo(o->RecNo);
                    found = true;
                } catch (const Exception&) {
                    found = false;
                }
            }
        }
        // When the record is not found the placeholder stays and NodeIsLoaded stays false, so the
        // next expansion tries again.
        if (found) {
            Node->DeleteChildren();
            if (o->DataItemDef->MultilevelMode) {
                LoadDataItemDef(o->ParentDataItemDef, o->DataItemDef, true, Node);
            } else {
                TDataItemDefs* subs = o->DataItemDef->SubDataItemDefs();
                for (int i = 0; i < subs->Count(); ++i)
                    LoadDataItemDef(o->DataItemDef, subs->GetDataItemDef(i), true, Node);
            }
            o->NodeIsLoaded = true;
        }
    }
    return TTreeView::CanExpand(Node);
}

void TrDBTreeView::Change(TTreeNode* Node)
{
    // A rebuild selects its node once at its end; nothing in between is told.
    if (!FIsRefreshing && !Loading() && !BlockChange && OnChange)
        OnChange(this, Node);
}

bool TrDBTreeView::CanEdit(TTreeNode* Node)
{
    const TNodeObject* o = NodeObjectOf(Node);
    // Only initialised record nodes whose definition allows text editing may be edited; OnEditing
    // can still change the answer.
    bool allow = o && o->IsInitialized && !o->IsTitle && o->DataItemDef && o->DataItemDef->CanEditText;
    if (OnEditing)
        OnEditing(this, Node, allow);
    return allow;
}

void TrDBTreeView::Edit(TTreeNode* Node, QString& S)
{
    {
        // The hold keeps rebuilds asked for during the edit, for example by OnItemEdited posting
        // the dataset, from deleting the node while it is still in use.
        NodesHeld held(FHoldCount);
        TTreeView::Edit(Node, S);
        if (TNodeObject* o = NodeObjectOf(Node); o && o->IsInitialized)
            o->ItemChanged = true;
        if (OnItemEdited)
            OnItemEdited(this, Node);
    }
    RefreshHeld();
}

// ---- drawing -------------------------------------------------------------------------

bool TrDBTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage)
{
    try {
        const TNodeObject* o = NodeObjectOf(Node);
        if (o && o->IsInitialized) {
            TCanvas* c = Canvas();
            TRect r = Node->DisplayRect(false);
            if (o->DataItemDef) {
                // The fill area is narrowed by the definition's left and right borders.
                r.Left += o->DataItemDef->FillLeftBorder();
                r.Right -= o->DataItemDef->FillRightBorder();
            }
            const bool selectedFocused = (State & cdsSelected) && (State & cdsFocused);
            if (Stage == cdPrePaint) {
                // 1. Style, font colour (changed nodes always), background.
                c->Font()->SetStyle(o->Style & (fsBold | fsItalic));
                // Later rules win: the changed colour overrides FontColor, and an empty dataset's
                // grey text overrides both.
                if (!selectedFocused && o->FontColor != clNone)
                    c->Font()->SetColor(o->FontColor);
                if ((o->ItemChanged || o->ItemMoved) && o->ChangedFontColor != clNone)
                    c->Font()->SetColor(o->ChangedFontColor);
                if (o->IsEmptyDataset) {
                    c->Font()->SetColor(GetStyleSystemColor(clGrayText));
                } else if (o->BkColor != clNone && o->BkColor != Color() && !selectedFocused) {
                    c->Brush()->SetColor(o->BkColor);
                    c->FillRect(r);
                    if (!GetThemeEnabled())
                        c->Brush()->SetColor(Color());
                }
            } else if (o->Style & fsUnderline) {
                // 2. Underline along the bottom pixel row.
                c->Pen()->SetColor(o->FontColor == clNone ? Font()->Color() : o->FontColor);
                // The underline is drawn after painting, along the bottom pixel row of the
                // narrowed area.
                c->MoveTo(r.Left, r.Bottom - 1);
                c->LineTo(r.Right, r.Bottom - 1);
            }
        }
    } catch (...) {
        // A node that cannot be drawn in colour is drawn plain.
    }
    return TTreeView::CustomDrawItem(Node, State, Stage);
}

void TrDBTreeView::HorzScrolled()
{
    TTreeView::HorzScrolled();
    // A whole repaint keeps the filled backgrounds aligned after a horizontal scroll.
    Invalidate();
}

bool TrDBTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    const bool r = TTreeView::DoMouseWheel(Shift, WheelDelta, MousePos);
    // Filled backgrounds would smear when only the horizontal bar scrolls.
    const bool vertBar = int(VisibleNodes().size()) > VisibleCount();
    if (!vertBar && ContentWidth() > Width())
        Invalidate();
    return r;
}

// ---- drag and drop -------------------------------------------------------------------

bool TrDBTreeView::AcceptDrag(TComponent* Source, TTreeNode* Dragged, TTreeNode* Target) const
{
    const TNodeObject* d = NodeObjectOf(Dragged);
    const TNodeObject* t = NodeObjectOf(Target);
    // The first matching rule below decides; a drag between nodes without objects or without a
    // definition is refused.
    if (!d || !t || !d->IsInitialized || !t->IsInitialized || !d->DataItemDef)
        return false;
    const TDragDropItemOptions m = d->DataItemDef->DragDropMode;
    // 1.
    if (!HasDragDropOpt(m, dnoOtherControl) && Source != this)
        return false;
    // 2.
    if (!HasDragDropOpt(m, dnoSameParent) && Target == Dragged->Parent())
        return false;
    // 3.
    if (HasDragDropOpt(m, dnoAllLevels))
        return true;
    // 4.
    if (HasDragDropOpt(m, dnoSameLevel) && Dragged->Level() - 1 == Target->Level())
        return true;
    // 5.
    if (HasDragDropOpt(m, dnoSameParentType) && Dragged->Parent()) {
        const TNodeObject* p = NodeObjectOf(Dragged->Parent());
        return p && p->KeyField == t->KeyField;
    }
    // 6.
    return false;
}

void TrDBTreeView::SetScrollStep(int Y)
{
    constexpr int ScrollBorder = 15;
    // Within 15 pixels of the top the step is Y (at least 1) and scrolls up; within 15 pixels of
    // the bottom it is negative. With Height 200 and Y 190 the step is -8.
    if (Y <= ScrollBorder)
        FScrollStep = std::max(1, Y);
    else if (Height() - Y <= ScrollBorder)
        FScrollStep = std::min(-1, Y - Height() + 2);
    else
        FScrollStep = 0;
    FScrollTimer->SetEnabled(FScrollStep != 0);
}

void TrDBTreeView::IntScrollTimer()
{
    // Nearer the edge scrolls faster.
    if (Dragging())
        FScrollTimer->SetInterval(std::abs(FScrollStep) * 10 + 25);
    else
        FScrollTimer->SetEnabled(false);
    // A positive step scrolls one line up, a negative one one line down.
    ScrollLines(FScrollStep > 0 ? -1 : 1);
}

void TrDBTreeView::DragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept)
{
    SetScrollStep(Y);
    Accept = false;
    auto* sourceTree = dynamic_cast<TrDBTreeView*>(Source);
    // The dragged node is taken from the source tree, so a drag from another TrDBTreeView is
    // checked against that tree's node.
    TTreeNode* dragged = sourceTree ? (sourceTree->Dragging() ? sourceTree->DragNode() : sourceTree->Selected()) : nullptr;
    TTreeNode* target = GetNodeAt(X, Y);
    try {
        if (dragged && target)
            Accept = AcceptDrag(Source, dragged, target);
    } catch (...) {
        // Accept stays as it was.
    }
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TrDBTreeView::DoDragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept)
{
    DragOver(Source, X, Y, State, Accept);
}

void TrDBTreeView::DoDragDrop(TComponent* Source, int X, int Y) { DragDrop(Source, X, Y); }

TrDBTreeView* TrDBTreeView::OtherTreeAt(int X, int Y, TPoint& OtherXY) const
{
    // Only a point outside this tree's client area can belong to another tree; the match is found
    // through the screen point.
    if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight())
        return nullptr;
    const TPoint screen = ClientToScreen(TPoint{X, Y});
    auto* other = dynamic_cast<TrDBTreeView*>(FindDragTarget(screen, false));
    if (!other || other == this)
        return nullptr;
    OtherXY = other->ScreenToClient(screen);
    return other;
}

bool TrDBTreeView::DragOverAt(TComponent* Source, int X, int Y)
{
    bool accept = false;
    TPoint at;
    // The check runs in whichever tree lies under the point, in its own coordinates.
    if (TrDBTreeView* other = OtherTreeAt(X, Y, at))
        other->DragOver(Source, at.X, at.Y, dsDragMove, accept);
    else
        DragOver(Source, X, Y, dsDragMove, accept);
    return accept;
}

void TrDBTreeView::MoveItem(TTreeNode* Node, TTreeNode* Target)
{
    TNodeObject* n = NodeObjectOf(Node);
    const TNodeObject* t = NodeObjectOf(Target);
    if (!n || !t || !n->IsInitialized || !t->IsInitialized || !n->DataItemDef || !HasDragDropOpt(n->DataItemDef->DragDropMode, dnoMoveItem))
        return;
    // The base refuses a move into the node's own branch.
    for (TTreeNode* p = Target; p; p = p->Parent())
        if (p == Node)
            return;
    Node->MoveTo(Target, naAddChild);
    n->ItemMoved = true;
    Invalidate();
    if (OnItemMoved)
        OnItemMoved(this, Target);
}

void TrDBTreeView::DropAt(TComponent* Source, int X, int Y)
{
    TPoint at;
    // A drop over another tree is handed to that tree, and this tree's drag state is cleared.
    if (TrDBTreeView* other = OtherTreeAt(X, Y, at)) {
        other->DragDrop(Source, at.X, at.Y);
        BeginDragNode(nullptr);
        Invalidate();
        return;
    }
    DragDrop(Source, X, Y);
}

void TrDBTreeView::DragDrop(TComponent* Source, int X, int Y)
{
    // Only drops from this tree itself are handled.
    bool accept = false;
    // Drops from other sources are not accepted, so they only return here.
    if (Source == this)
        DragOver(Source, X, Y, dsDragMove, accept);
    if (!accept) {
        if (Source == this) {
            BeginDragNode(nullptr);
            Invalidate();
        }
        return;
    }
    TTreeNode* target = GetNodeAt(X, Y);
    if (!target) {
        BeginDragNode(nullptr);
        return;
    }
    TTreeNode* dragged = Dragging() ? DragNode() : Selected();
    {
        NodesHeld held(FHoldCount);
        target->Expand(false);
        // The selection is copied before Select(target) changes it, each copied node is moved, and
        // then all of them are selected again with Ctrl.
        if (SelectionCount() < 2) {
            MoveItem(dragged, target);
        } else {
            std::vector<TTreeNode*> list;
            for (int i = 0; i < SelectionCount(); ++i)
                list.push_back(Selections(i));
            Select(target);
            MoveItem(list.front(), target);
            for (size_t i = list.size() - 1; i >= 1; --i)
                MoveItem(list[i], target);
            for (TTreeNode* n : list)
                Select(n, ssCtrl);
        }
    }
    // Rebuilds asked for while nodes moved run only now that the hold is released.
    RefreshHeld();
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
    BeginDragNode(nullptr);
    Invalidate();
}
