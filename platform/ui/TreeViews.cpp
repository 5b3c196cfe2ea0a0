/*
 * Implements a self-drawn tree. TTreeNode holds text, children and expansion state; TTreeNodes
 * owns the root list and creates, moves and deletes nodes; TCustomTreeView paints the visible
 * rows, scrolls, selects, edits and drags. Structural changes call TTreeNodes::Changed, which
 * rebuilds the view at once through NodesChanged or, inside BeginUpdate/EndUpdate, only marks the
 * cached row list stale. The rows are the nodes in pre-order with collapsed branches skipped, and
 * FTop is an index into them. Before a node is deleted the view clears every pointer into its
 * branch.
 */
#include "platform/ui/TreeViews.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/ImgList.h"

#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {
// The width of the vertical scroll bar and the height of the horizontal one, in pixels.
constexpr int ScrollBarExtent = 16;
}

// ---- TTreeNode -----------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* Owner) : FOwner(Owner) {}

// A node owns its children, so deleting it frees the whole branch. TTreeNodes::Delete detaches the
// node and lets the view forget the branch before this runs.
TTreeNode::~TTreeNode()
{
    for (TTreeNode* c : FChildren)
        delete c;
}

// nullptr when the node collection has no owning view.
TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

// Text and HasChildren changes only repaint; they do not mark the row list stale.
void TTreeNode::SetText(const QString& v)
{
    FText = v;
    if (TCustomTreeView* t = TreeView())
        t->Invalidate();
}

void TTreeNode::SetHasChildren(bool v)
{
    FHasChildren = v;
    if (TCustomTreeView* t = TreeView())
        t->Invalidate();
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    // The sibling list is the parent's children, or the owner's roots for a root node, and Index
    // finds the node's place in it; the last sibling gets nullptr.
    const auto& s = FOwner->SiblingsOf(FParent);
    const int i = Index();
    return i + 1 < int(s.size()) ? s[size_t(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const auto& s = FOwner->SiblingsOf(FParent);
    const int i = Index();
    return i > 0 ? s[size_t(i - 1)] : nullptr;
}

// Pre-order successor: the first child, else the next sibling of this node or of the nearest
// ancestor that has one. Children are followed whether or not the node is expanded, so this walk
// reaches every node.
TTreeNode* TTreeNode::GetNext() const
{
    if (!FChildren.empty())
        return FChildren.front();
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

// FIndexHint holds the last known position and is trusted only while the sibling in that slot is
// still this node. A node not found among its siblings gets -1.
int TTreeNode::Index() const
{
    const auto& s = FOwner->SiblingsOf(FParent);
    if (FIndexHint < s.size() && s[FIndexHint] == this)
        return int(FIndexHint);
    // The list changed (an insert, a sort, a move): every sibling learns its
    // place at once.
    int found = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i]->FIndexHint = i;
        if (s[i] == this)
            found = int(i);
    }
    return found;
}

// Roots are level 0, their children level 1, and so on.
int TTreeNode::Level() const
{
    int l = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++l;
    return l;
}

// Counts along the full pre-order walk, collapsed branches included, so the cost grows with the
// whole tree; a node that cannot be reached gives -1.
int TTreeNode::AbsoluteIndex() const
{
    int i = 0;
    for (TTreeNode* n = FOwner->GetFirstNode(); n; n = n->GetNext(), ++i)
        if (n == this)
            return i;
    return -1;
}

void TTreeNode::SetExpanded(bool v)
{
    if (v)
        Expand(false);
    else
        Collapse(false);
}

// A node without children never expands. CanExpand, through OnExpanding, may refuse, and a refusal
// also skips the recursion. NodesChanged runs before OnExpanded, so the handler sees the new rows.
// The children are copied before recursing, so a handler that changes them does not disturb the
// loop.
void TTreeNode::Expand(bool Recurse)
{
    TCustomTreeView* t = TreeView();
    if (!FExpanded && HasChildren()) {
        if (t && !t->CanExpand(this))
            return;
        FExpanded = true;
        if (t) {
            t->NodesChanged();
            t->Expand(this);
        }
    }
    if (Recurse) {
        const auto children = FChildren;
        for (TTreeNode* c : children)
            c->Expand(true);
    }
}

void TTreeNode::Collapse(bool Recurse)
{
    TCustomTreeView* t = TreeView();
    // A refusal from CanCollapse returns early and so also skips the recursion into the children.
    if (FExpanded) {
        if (t && !t->CanCollapse(this))
            return;
        FExpanded = false;
        if (t) {
            // A selected node inside the collapsed branch gives way to this one.
            for (TTreeNode* s = t->Selected(); s; s = s->FParent)
                if (s->FParent == this) {
                    t->SetSelected(this);
                    break;
                }
            t->NodesChanged();
            t->Collapse(this);
        }
    }
    if (Recurse)
        for (TTreeNode* c : FChildren)
            c->Collapse(true);
}

// True for the view's current node or for any node in the multi-selection list; a node without a
// view is never selected.
bool TTreeNode::Selected() const
{
    TCustomTreeView* t = TreeView();
    if (!t)
        return false;
    if (t->Selected() == this)
        return true;
    return std::find(t->FSelection.begin(), t->FSelection.end(), this) != t->FSelection.end();
}

// Clearing affects only the current node; a node held only in the multi-selection list stays
// there.
void TTreeNode::SetSelected(bool v)
{
    if (TCustomTreeView* t = TreeView()) {
        if (v)
            t->SetSelected(this);
        else if (t->Selected() == this)
            t->SetSelected(nullptr);
    }
}

bool TTreeNode::Focused() const
{
    TCustomTreeView* t = TreeView();
    return t && t->Selected() == this && t->Focused();
}

void TTreeNode::Delete() { FOwner->Delete(this); }

// Children are deleted from the last one back, inside one update, so only the row cache is dropped
// per deletion and Changed runs once at EndUpdate.
void TTreeNode::DeleteChildren()
{
    FOwner->BeginUpdate();
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back());
    FOwner->EndUpdate();
}

// A move onto the node itself or into its own branch is refused. The node is detached before the
// position is computed, so positions count without it: with siblings A, B, C, moving A with
// naInsert at C gives B, A, C.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode)
{
    if (Destination == this)
        return;
    for (TTreeNode* p = Destination; p; p = p->FParent)
        if (p == this)
            return;  // never into its own branch
    FOwner->Detach(this);
    TTreeNode* parent = nullptr;
    int pos = 0;
    switch (Mode) {
    case naAddChild:
    case naAddChildFirst:
        parent = Destination;
        // With a null Destination, naAddChild appends to the roots and naAddChildFirst puts the
        // node first among them.
        pos = Mode == naAddChild ? (Destination ? Destination->Count() : FOwner->RootCount()) : 0;
        break;
    case naInsert:
        parent = Destination ? Destination->FParent : nullptr;
        pos = Destination ? Destination->Index() : 0;
        break;
    case naAddFirst:
        parent = Destination ? Destination->FParent : nullptr;
        pos = 0;
        break;
    case naAdd:
        parent = Destination ? Destination->FParent : nullptr;
        pos = int(FOwner->SiblingsOf(parent).size());
        break;
    }
    auto& s = FOwner->SiblingsOf(parent);
    // The position is clamped into the list. The node keeps its own children and its expansion
    // state, and only FParent changes.
    s.insert(s.begin() + std::clamp(pos, 0, int(s.size())), this);
    FParent = parent;
    FOwner->Changed();
}

// Rows are counted from FTop, so a node scrolled above the top gets a negative Top, and a node
// inside a collapsed branch gets an empty rectangle. With TextOnly the left edge follows the
// indent and image width that DrawItem uses, shifted left by FLeft, and the width is the text
// width plus four.
TRect TTreeNode::DisplayRect(bool TextOnly) const
{
    TCustomTreeView* t = TreeView();
    if (!t)
        return TRect();
    const auto& vis = t->VisibleNodes();
    const auto it = std::find(vis.begin(), vis.end(), this);
    if (it == vis.end())
        return TRect();
    const int line = int(it - vis.begin()) - t->FTop;
    const int h = t->ItemHeight();
    TRect r = Rect(0, line * h, t->Width(), (line + 1) * h);
    if (TextOnly) {
        const int indent = (Level() + (t->ShowRoot ? 1 : 0)) * t->Indent + (t->Images ? t->Images->Width() + 2 : 0);
        TCanvas c;
        c.Font()->Assign(*t->Font());
        r.Left = indent + 2 - t->FLeft;
        r.Right = r.Left + c.TextWidth(FText) + 4;
    }
    return r;
}

// True when every ancestor is expanded, so a root is always visible; scrolling is not considered.
bool TTreeNode::IsVisible() const
{
    for (TTreeNode* p = FParent; p; p = p->FParent)
        if (!p->FExpanded)
            return false;
    return true;
}

// Expands every ancestor, then scrolls only as far as needed. A node above FTop becomes the top
// row, and one below the last whole row becomes the bottom row: with FTop 0, five rows shown and
// the node at row 7, FTop becomes 3.
void TTreeNode::MakeVisible()
{
    for (TTreeNode* p = FParent; p; p = p->FParent)
        p->Expand(false);
    TCustomTreeView* t = TreeView();
    if (!t)
        return;
    const auto& vis = t->VisibleNodes();
    const int i = int(std::find(vis.begin(), vis.end(), this) - vis.begin());
    const int n = std::max(1, t->VisibleCount());
    if (i < t->FTop)
        t->FTop = i;
    else if (i >= t->FTop + n)
        t->FTop = i - n + 1;
    t->UpdateScrollBar();
    t->Invalidate();
}

void TTreeNode::EditText()
{
    if (TCustomTreeView* t = TreeView())
        t->StartEdit(this);
}

// ---- TTreeNodes ----------------------------------------------------------------------

TTreeNodes::~TTreeNodes()
{
    for (TTreeNode* n : FRoots)
        delete n;
}

// Walks every node, collapsed branches included.
int TTreeNodes::Count() const
{
    int n = 0;
    for (TTreeNode* x = GetFirstNode(); x; x = x->GetNext())
        ++n;
    return n;
}

// AbsoluteIndex follows the same pre-order as GetNext; an index out of range gives nullptr.
TTreeNode* TTreeNodes::Item(int AbsoluteIndex) const
{
    int i = 0;
    for (TTreeNode* x = GetFirstNode(); x; x = x->GetNext(), ++i)
        if (i == AbsoluteIndex)
            return x;
    return nullptr;
}

// Nodes come from the view's CreateNode when there is a view, so OnCreateNodeClass can supply a
// derived class. Owner, parent, text and data are set here, whatever the factory did.
TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Position, const QString& S, void* Ptr)
{
    TTreeNode* n = FOwner ? FOwner->CreateNode() : new TTreeNode(this);
    n->FOwner = this;
    n->FParent = Parent;
    n->FText = S;
    n->Data = Ptr;
    auto& s = SiblingsOf(Parent);
    s.insert(s.begin() + std::clamp(Position, 0, int(s.size())), n);
    Changed();
    return n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const QString& S) { return AddObject(Sibling, S, nullptr); }

// Appends after the last of Sibling's siblings; a null Sibling appends a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const QString& S, void* Ptr)
{
    TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
    return InternalAdd(parent, int(SiblingsOf(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const QString& S)
{
    return InternalAdd(Sibling ? Sibling->Parent() : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const QString& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const QString& S, void* Ptr)
{
    return InternalAdd(Parent, int(SiblingsOf(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const QString& S) { return InternalAdd(Parent, 0, S, nullptr); }

// The new node goes before Sibling; a null Sibling puts it first among the roots.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const QString& S)
{
    TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
    return InternalAdd(parent, Sibling ? Sibling->Index() : 0, S, nullptr);
}

// Removes the node from its sibling list only. The node and its branch stay alive, and the node
// keeps its FParent.
void TTreeNodes::Detach(TTreeNode* Node)
{
    auto& s = SiblingsOf(Node->FParent);
    s.erase(std::remove(s.begin(), s.end(), Node), s.end());
}

// A null node is ignored. The view forgets every pointer into the branch before the branch is
// freed, and the structure is marked changed afterwards.
void TTreeNodes::Delete(TTreeNode* Node)
{
    if (!Node)
        return;
    if (FOwner)
        FOwner->Delete(Node);
    Detach(Node);
    delete Node;
    Changed();
}

// Roots are deleted from the back, inside one update, so the view is rebuilt once at EndUpdate.
void TTreeNodes::Clear()
{
    BeginUpdate();
    while (!FRoots.empty())
        Delete(FRoots.back());
    EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

// Extra EndUpdate calls are ignored, and only the outermost one calls Changed.
void TTreeNodes::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

// Without an owning view nothing happens. Inside an update only the row cache is dropped, so
// VisibleNodes rebuilds it on its next use, while FTop, the scroll bars and the repaint wait for
// EndUpdate.
void TTreeNodes::Changed()
{
    if (FOwner && FUpdateCount == 0)
        FOwner->NodesChanged();
    else if (FOwner)
        FOwner->FVisibleValid = false;
}

// ---- TCustomTreeView -----------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TCustomControl(AOwner), FItems(this)
{
    FColor = clWindow;
    SetTabStop(true);
    FWidth = 121;
    FHeight = 97;
}

// The selection pointers are cleared first so nothing refers to freed nodes. FRoots is emptied
// before the roots are deleted, so the TTreeNodes destructor finds nothing left to free.
TCustomTreeView::~TCustomTreeView()
{
    FSelected = nullptr;
    FSelection.clear();
    // Nodes go before the view that their deletion would notify.
    auto roots = FItems.FRoots;
    FItems.FRoots.clear();
    for (TTreeNode* n : roots)
        delete n;
}

// The view paints its rows itself. The two scroll bars are children of its widget and never take
// focus, so keys stay with the tree. Their handlers are muted by FSettingScroll while code moves
// them.
QWidget* TCustomTreeView::CreateWidget()
{
    auto* w = new TControlWidget(this, false);
    w->setFocusPolicy(Qt::StrongFocus);
    FVScroll = new QScrollBar(Qt::Vertical, w);
    FVScroll->setFocusPolicy(Qt::NoFocus);
    QObject::connect(FVScroll, &QScrollBar::valueChanged, [this](int v) {
        if (FSettingScroll)
            return;
        FTop = v;
        Invalidate();
    });
    FHScroll = new QScrollBar(Qt::Horizontal, w);
    FHScroll->setFocusPolicy(Qt::NoFocus);
    FHScroll->setVisible(false);
    QObject::connect(FHScroll, &QScrollBar::valueChanged, [this](int v) {
        if (!FSettingScroll)
            SetHorzPosition(v);
    });
    return w;
}

// A handler that returns null falls back to a plain TTreeNode.
TTreeNode* TCustomTreeView::CreateNode()
{
    if (OnCreateNodeClass)
        if (TTreeNode* n = OnCreateNodeClass(this, &FItems))
            return n;
    return new TTreeNode(&FItems);
}

// Every row has the same height: the font's text height plus four, raised to the image height plus
// two when images are set.
int TCustomTreeView::ItemHeight() const
{
    TCanvas c;
    c.Font()->Assign(*const_cast<TCustomTreeView*>(this)->Font());
    int h = c.TextHeight(QStringLiteral("Wg")) + 4;
    if (Images)
        h = std::max(h, Images->Height() + 2);
    return h;
}

// The cached rows: each node is listed, followed by its children only when it is expanded. The
// list is rebuilt only after FVisibleValid has been cleared.
const std::vector<TTreeNode*>& TCustomTreeView::VisibleNodes() const
{
    if (FVisibleValid)
        return FVisible;
    FVisible.clear();
    std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& nodes) {
        for (TTreeNode* n : nodes) {
            FVisible.push_back(n);
            if (n->FExpanded)
                walk(n->FChildren);
        }
    };
    walk(FItems.FRoots);
    FVisibleValid = true;
    return FVisible;
}

// The number of whole rows that fit, at least one: a height of 97 with rows 17 high gives 5.
int TCustomTreeView::VisibleCount() const { return std::max(1, Height() / std::max(1, ItemHeight())); }

void TCustomTreeView::NodesChanged()
{
    FVisibleValid = false;
    // FTop is clamped so the last page stays full: with 20 rows and 5 shown, FTop stays within
    // 0..15.
    FTop = std::clamp(FTop, 0, std::max(0, int(VisibleNodes().size()) - VisibleCount()));
    UpdateScrollBar();
    Invalidate();
}

void TCustomTreeView::UpdateScrollBar()
{
    if (!FVScroll)
        return;
    // FSettingScroll keeps the scroll bars' handlers from feeding these values back into FTop and
    // FLeft. The vertical bar sits at the right edge; the horizontal bar sits at the bottom,
    // narrowed by the vertical bar's width whenever that bar shows.
    FSettingScroll = true;
    const int total = int(VisibleNodes().size());
    const int page = VisibleCount();
    FVScroll->setRange(0, std::max(0, total - page));
    FVScroll->setPageStep(page);
    FVScroll->setValue(FTop);
    FVScroll->setVisible(total > page);
    FVScroll->setGeometry(Width() - ScrollBarExtent, 0, ScrollBarExtent, Height());
    const int wide = ContentWidth();
    const int clientW = Width() - (total > page ? ScrollBarExtent : 0);
    const int maxLeft = std::max(0, wide - clientW);
    FHScroll->setRange(0, maxLeft);
    FHScroll->setPageStep(std::max(1, clientW));
    FHScroll->setValue(FLeft);
    FHScroll->setVisible(maxLeft > 0);
    FHScroll->setGeometry(0, Height() - ScrollBarExtent, clientW, ScrollBarExtent);
    FSettingScroll = false;
    // When the content has grown narrower, FLeft is pulled back through SetHorzPosition, which
    // also raises OnHScroll.
    if (FLeft > maxLeft)
        SetHorzPosition(maxLeft);
}

// The widest visible row: its indent, image and text plus eight pixels. Rows inside collapsed
// branches do not count.
int TCustomTreeView::ContentWidth() const
{
    TCanvas c;
    c.Font()->Assign(*const_cast<TCustomTreeView*>(this)->Font());
    const int image = Images ? Images->Width() + 2 : 0;
    int w = 0;
    for (TTreeNode* n : VisibleNodes())
        w = std::max(w, (n->Level() + (ShowRoot ? 1 : 0)) * Indent + image + c.TextWidth(n->Text()) + 8);
    return w;
}

// The position is clamped to the scrollable width, and an unchanged position returns without a
// repaint or OnHScroll.
void TCustomTreeView::SetHorzPosition(int Pixels)
{
    const int clientW = Width() - (FVScroll && FVScroll->isVisible() ? ScrollBarExtent : 0);
    const int v = std::clamp(Pixels, 0, std::max(0, ContentWidth() - clientW));
    if (v == FLeft)
        return;
    FLeft = v;
    if (FHScroll) {
        FSettingScroll = true;
        FHScroll->setValue(v);
        FSettingScroll = false;
    }
    Invalidate();
    HorzScrolled();
}

void TCustomTreeView::HorzScrolled()
{
    if (OnHScroll)
        OnHScroll(this);
}

// A resize changes how many rows fit, so FTop and the scroll bars are recomputed.
void TCustomTreeView::Resize()
{
    TCustomControl::Resize();
    NodesChanged();
}

void TCustomTreeView::ScrollLines(int Lines)
{
    FTop = std::clamp(FTop + Lines, 0, std::max(0, int(VisibleNodes().size()) - VisibleCount()));
    UpdateScrollBar();
    Invalidate();
}

// nullptr for an empty tree.
TTreeNode* TCustomTreeView::TopItem() const
{
    const auto& v = VisibleNodes();
    return FTop < int(v.size()) ? v[size_t(FTop)] : nullptr;
}

// A node that is not among the visible rows, such as one inside a collapsed branch, is ignored.
void TCustomTreeView::SetTopItem(TTreeNode* v)
{
    const auto& vis = VisibleNodes();
    const auto it = std::find(vis.begin(), vis.end(), v);
    if (it != vis.end()) {
        FTop = int(it - vis.begin());
        UpdateScrollBar();
        Invalidate();
    }
}

// Rows span the whole width, so only Y decides the node: Y 40 with rows 17 high and FTop 3 gives
// row 5.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const
{
    (void)X;
    if (Y < 0)
        return nullptr;
    const int i = FTop + Y / ItemHeight();
    const auto& v = VisibleNodes();
    return i < int(v.size()) ? v[size_t(i)] : nullptr;
}

// Choosing the node that is already current does nothing, and OnChanging can veto the change.
// Without MultiSelect the multi-selection list is emptied. The new node is scrolled into view
// before OnChange fires, and null clears the current node.
void TCustomTreeView::SetSelected(TTreeNode* v)
{
    if (v == FSelected)
        return;
    if (!CanChange(v))
        return;
    FSelected = v;
    if (!MultiSelect)
        FSelection.clear();
    if (v)
        v->MakeVisible();
    Invalidate();
    Change(v);
}

void TCustomTreeView::ClearSelection()
{
    FSelection.clear();
    Invalidate();
}

// With MultiSelect, Ctrl adds the node to the existing list; otherwise the list restarts with this
// node. Without MultiSelect the list stays empty and only the current node changes.
void TCustomTreeView::Select(TTreeNode* Node, TShiftState Shift)
{
    if (!Node)
        return;
    const bool add = MultiSelect && (Shift & ssCtrl);
    if (!add)
        FSelection.clear();
    if (MultiSelect && std::find(FSelection.begin(), FSelection.end(), Node) == FSelection.end())
        FSelection.push_back(Node);
    SetSelected(Node);
    Invalidate();
}

void TCustomTreeView::FullExpand()
{
    FItems.BeginUpdate();
    // The roots are copied so that expansion handlers which change the root list do not disturb
    // the loop.
    for (TTreeNode* n : std::vector<TTreeNode*>(FItems.FRoots))
        n->Expand(true);
    FItems.EndUpdate();
}

void TCustomTreeView::FullCollapse()
{
    FItems.BeginUpdate();
    for (TTreeNode* n : FItems.FRoots)
        n->Collapse(true);
    FItems.EndUpdate();
}

// BlockChange silences OnChanging and OnChange together, and while it is set every change is
// allowed.
bool TCustomTreeView::CanChange(TTreeNode* Node)
{
    bool allow = true;
    if (OnChanging && !BlockChange)
        OnChanging(this, Node, allow);
    return allow;
}

void TCustomTreeView::Change(TTreeNode* Node)
{
    if (OnChange && !BlockChange)
        OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node)
{
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, Node, allow);
    return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node)
{
    if (OnExpanded)
        OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node)
{
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, Node, allow);
    return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node)
{
    if (OnCollapsed)
        OnCollapsed(this, Node);
}

// ReadOnly starts as a refusal that OnEditing may overturn, but StartEdit also checks ReadOnly on
// its own.
bool TCustomTreeView::CanEdit(TTreeNode* Node)
{
    bool allow = !ReadOnly;
    if (OnEditing)
        OnEditing(this, Node, allow);
    return allow;
}

// OnEdited may rewrite S, and the rewritten text is what the node gets.
void TCustomTreeView::Edit(TTreeNode* Node, QString& S)
{
    if (OnEdited)
        OnEdited(this, Node, S);
    // The text is the node's before a descendant reports the edit.
    if (Node)
        Node->SetText(S);
}

// Called by TTreeNodes::Delete before the branch is freed. inBranch walks up from a pointer to see
// whether it lies in the branch that goes; an open edit on such a node is cancelled. The row cache
// is dropped because the rows will change.
void TCustomTreeView::Delete(TTreeNode* Node)
{
    // Forget every reference into the branch that goes.
    auto inBranch = [Node](TTreeNode* n) {
        for (; n; n = n->FParent)
            if (n == Node)
                return true;
        return false;
    };
    if (inBranch(FSelected))
        FSelected = nullptr;
    FSelection.erase(std::remove_if(FSelection.begin(), FSelection.end(), inBranch), FSelection.end());
    if (inBranch(FHot))
        FHot = nullptr;
    if (inBranch(FDragNode))
        FDragNode = nullptr;
    if (inBranch(FSelectAloneOnRelease))
        FSelectAloneOnRelease = nullptr;
    if (inBranch(FDropTarget))
        FDropTarget = nullptr;
    if (inBranch(FEditNode))
        EndEditNode(true);
    FVisibleValid = false;
}

bool TCustomTreeView::IsEditing() const { return FEditNode != nullptr; }

void TCustomTreeView::StartEdit(TTreeNode* Node)
{
    // A read-only tree opens no editor, whatever a descendant's CanEdit says.
    if (!Node || ReadOnly || !CanEdit(Node))
        return;
    Node->MakeVisible();
    // The editor is created once and reused. Enter commits, Escape cancels and leaving the editor
    // commits; Key is zeroed so those two keys go no further.
    if (!FEditor) {
        FEditor = new TEdit(this);
        FEditor->SetParent(this);
        FEditor->OnKeyDown = [this](TComponent*, Word& Key, TShiftState) {
            if (Key == VK_RETURN || Key == VK_ESCAPE) {
                EndEditNode(Key == VK_ESCAPE);
                Key = 0;
            }
        };
        FEditor->OnExit = [this](TComponent*) {
            if (FEditNode)
                EndEditNode(false);
        };
    }
    FEditNode = Node;
    TRect r = Node->DisplayRect(true);
    // The editor is at least 80 pixels wide and 40 wider than the text, but is cut at the view's
    // right edge: text from 30 to 70 in a view 121 wide gives an editor from 30, 80 wide.
    r.Right = std::max(r.Right + 40, r.Left + 80);
    FEditor->SetBounds(r.Left, r.Top, std::min(r.Width(), Width() - r.Left), r.Height());
    FEditor->SetText(Node->Text());
    FEditor->SetVisible(true);
    FEditor->SetFocus();
    FEditor->SelectAll();
}

// FEditNode is cleared before Edit and before the editor is hidden, so an OnExit caused by hiding
// it or moving focus finds no edit and does not commit a second time.
void TCustomTreeView::EndEditNode(bool Cancel)
{
    TTreeNode* n = FEditNode;
    if (!n)
        return;
    FEditNode = nullptr;
    if (!Cancel) {
        QString s = FEditor->Text();
        Edit(n, s);
    }
    FEditor->SetVisible(false);
    if (CanFocus())
        SetFocus();
}

// ---- drag and drop -------------------------------------------------------------------

void TCustomTreeView::BeginDragNode(TTreeNode* Node)
{
    FDragNode = Node;
    FDropTarget = nullptr;
}

// Over its own drag, the view accepts only a target node other than the dragged one; drags from
// other sources are accepted unless OnDragOver says otherwise. Within half a row of the top or
// bottom edge the view scrolls one line on each call.
bool TCustomTreeView::DragOverAt(TComponent* Source, int X, int Y)
{
    FDropTarget = GetNodeAt(X, Y);
    bool accept = Source != this || (FDragNode && FDropTarget && FDropTarget != FDragNode);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, dsDragMove, accept);
    // Near the edges the view scrolls while dragging.
    if (Y < ItemHeight() / 2)
        ScrollLines(-1);
    else if (Y > Height() - ItemHeight() / 2)
        ScrollLines(1);
    Invalidate();
    return accept;
}

// The drag-over test runs again at the drop point. OnDragDrop runs only when the drop is accepted;
// OnEndDrag always runs, with a null target when the drop was refused. The drag state is then
// cleared.
void TCustomTreeView::DropAt(TComponent* Source, int X, int Y)
{
    const bool accept = DragOverAt(Source, X, Y);
    if (accept && OnDragDrop)
        OnDragDrop(this, Source, X, Y);
    if (OnEndDrag)
        OnEndDrag(this, accept ? this : nullptr, X, Y);
    FDragNode = nullptr;
    FDropTarget = nullptr;
    Invalidate();
}

// ---- input ---------------------------------------------------------------------------

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift)
{
    // The base class may consume the key by zeroing it, and while an edit is open keys belong to
    // the editor. With nothing selected, i starts at -1, so Up or Down selects the first row.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0 || IsEditing())
        return;
    const auto& vis = VisibleNodes();
    int i = FSelected ? int(std::find(vis.begin(), vis.end(), FSelected) - vis.begin()) : -1;
    switch (Key) {
    case VK_UP:
        i = std::max(0, i - 1);
        break;
    case VK_DOWN:
        i = std::min(int(vis.size()) - 1, i + 1);
        break;
    case VK_PRIOR:
        i = std::max(0, i - VisibleCount());
        break;
    case VK_NEXT:
        i = std::min(int(vis.size()) - 1, i + VisibleCount());
        break;
    case VK_HOME:
        i = 0;
        break;
    case VK_END:
        i = int(vis.size()) - 1;
        break;
    // Right or plus expands a collapsed node. On an expanded node, Right moves to its first child
    // and plus does nothing.
    case VK_RIGHT:
    case VK_ADD:
        if (FSelected) {
            if (!FSelected->Expanded())
                FSelected->Expand(false);
            else if (FSelected->GetFirstChild() && Key == VK_RIGHT)
                SetSelected(FSelected->GetFirstChild());
        }
        Key = 0;
        return;
    // Left or minus collapses an expanded node. On a collapsed node, Left moves to its parent and
    // minus does nothing.
    case VK_LEFT:
    case VK_SUBTRACT:
        if (FSelected) {
            if (FSelected->Expanded())
                FSelected->Collapse(false);
            else if (FSelected->Parent() && Key == VK_LEFT)
                SetSelected(FSelected->Parent());
        }
        Key = 0;
        return;
    case VK_F2:
        StartEdit(FSelected);
        Key = 0;
        return;
    default:
        return;
    }
    // In an empty tree End and the other moves give -1, which is skipped here.
    if (i >= 0 && i < int(vis.size()))
        SetSelected(vis[size_t(i)]);
    Key = 0;
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus() && !Focused())
        SetFocus();
    TTreeNode* n = GetNodeAt(X, Y);
    FDownPt = {X, Y};
    FMouseDown = Button == mbLeft;
    if (!n)
        return;
    // The expand button fills the indent column just left of the node's row, measured in content
    // coordinates (X plus FLeft). With a level (ShowRoot included) of 2 and Indent 19, lineX from
    // 19 through 37 hits it.
    const int buttonRight = (n->Level() + (ShowRoot ? 1 : 0)) * Indent;
    const int lineX = X + FLeft;
    if (Button == mbLeft && ShowButtons && n->HasChildren() && lineX < buttonRight && lineX >= buttonRight - Indent) {
        n->SetExpanded(!n->Expanded());
        FMouseDown = false;
        return;
    }
    // Ctrl with MultiSelect toggles the node in the list and makes it current, without asking
    // OnChanging and without scrolling it into view.
    if (MultiSelect && (Shift & ssCtrl)) {
        auto it = std::find(FSelection.begin(), FSelection.end(), n);
        if (it == FSelection.end())
            FSelection.push_back(n);
        else
            FSelection.erase(it);
        FSelected = n;
        Invalidate();
        Change(n);
        return;
    }
    // A press on a node already in a larger selection keeps the selection so that it can be
    // dragged. If the button is released on the same node without a drag, MouseUp selects that
    // node alone.
    if (MultiSelect && DragEnabled && FSelection.size() > 1 && std::find(FSelection.begin(), FSelection.end(), n) != FSelection.end()) {
        FSelectAloneOnRelease = n;
        SetSelected(n);
        return;
    }
    Select(n);
}

void TCustomTreeView::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // A drag begins once the pointer moves more than four pixels from the press in either
    // direction, and it drags the current node.
    if (FMouseDown && DragEnabled && !FDragNode && FSelected && (std::abs(X - FDownPt.X) > 4 || std::abs(Y - FDownPt.Y) > 4))
        BeginDragNode(FSelected);
    if (FDragNode) {
        DragOverAt(this, X, Y);
        return;
    }
    if (HotTrack) {
        TTreeNode* h = GetNodeAt(X, Y);
        if (h != FHot) {
            FHot = h;
            Invalidate();
        }
    }
}

void TCustomTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FMouseDown = false;
    // The pending single selection is taken and cleared in one step, whatever happens next.
    TTreeNode* alone = std::exchange(FSelectAloneOnRelease, nullptr);
    if (FDragNode)
        DropAt(this, X, Y);
    else if (alone && alone == GetNodeAt(X, Y))
        Select(alone);
}

void TCustomTreeView::DblClick()
{
    TCustomControl::DblClick();
    if (FSelected && FSelected->HasChildren())
        FSelected->SetExpanded(!FSelected->Expanded());
}

// One wheel notch of 120 scrolls three lines, or with Shift passes one Indent to ScrollHorz. The
// event is always reported as handled.
bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    if (Shift & ssShift)
        ScrollHorz(-WheelDelta / 120 * Indent);
    else
        ScrollLines(-WheelDelta / 120 * 3);
    return true;
}

// ---- painting ------------------------------------------------------------------------

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage)
{
    // OnCustomDrawItem may clear def to suppress the default drawing for that stage.
    bool def = true;
    if (OnCustomDrawItem)
        OnCustomDrawItem(this, Node, State, Stage, def);
    return def;
}

// An unfocused view shows the selection only when HideSelection is off.
bool TCustomTreeView::SelectionShown(TCustomDrawState State) const
{
    return (State & cdsSelected) && (Focused() || !HideSelection);
}

void TCustomTreeView::DrawItem(TTreeNode* Node, const TRect& R, TCustomDrawState State)
{
    TCanvas* c = Canvas();
    const int h = R.Height();
    const int level = Node->Level() + (ShowRoot ? 1 : 0);
    const int mid = R.Top + h / 2;
    // Lines to the parent and siblings.
    if (ShowLines) {
        c->Pen()->SetColor(clGray);
        c->Pen()->SetStyle(psDot);
        // The horizontal stub to the text and the vertical line at the node's own column; for the
        // last sibling the vertical line stops at the middle of the row.
        if (level > 0) {
            const int x = (level - 1) * Indent + Indent / 2;
            c->MoveTo(x, mid);
            c->LineTo(x + Indent / 2, mid);
            c->MoveTo(x, R.Top);
            c->LineTo(x, Node->GetNextSibling() ? R.Bottom : mid);
        }
        // For each ancestor that has a later sibling, a vertical line runs through this row at
        // that ancestor's column.
        int lv = level - 1;
        for (TTreeNode* p = Node->Parent(); p; p = p->Parent(), --lv)
            if (p->GetNextSibling() && lv > 0) {
                const int x = (lv - 1) * Indent + Indent / 2;
                c->MoveTo(x, R.Top);
                c->LineTo(x, R.Bottom);
            }
        c->Pen()->SetStyle(psSolid);
    }
    // A nine-pixel box centred on the node's line column, with a minus sign, plus the vertical
    // stroke that makes it a plus when the node is collapsed.
    if (ShowButtons && Node->HasChildren() && level > 0) {
        const int x = (level - 1) * Indent + Indent / 2;
        const TRect b = Rect(x - 4, mid - 4, x + 5, mid + 5);
        c->Brush()->SetColor(clWindow);
        c->FillRect(b);
        c->Brush()->SetColor(clGray);
        c->FrameRect(b);
        c->Pen()->SetColor(clWindowText);
        c->MoveTo(x - 2, mid);
        c->LineTo(x + 3, mid);
        if (!Node->Expanded()) {
            c->MoveTo(x, mid - 2);
            c->LineTo(x, mid + 3);
        }
    }
    int x = level * Indent;
    if (Images) {
        // The selected image is used when the node is selected, then the expanded image for an
        // expanded node, then the normal one. A negative index draws no image but still leaves its
        // space.
        const int idx = (State & cdsSelected) && Node->SelectedIndex >= 0 ? Node->SelectedIndex
                        : Node->Expanded() && Node->ExpandedImageIndex >= 0  ? Node->ExpandedImageIndex
                                                                             : Node->ImageIndex;
        if (idx >= 0)
            Images->Draw(c, x, R.Top + (h - Images->Height()) / 2, idx);
        x += Images->Width() + 2;
    }
    const TRect tr = Rect(x, R.Top + 1, x + c->TextWidth(Node->Text()) + 4, R.Bottom - 1);
    if (SelectionShown(State)) {
        // The text colour was set before the custom drawing, which may change it.
        c->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
        c->FillRect(tr);
    } else if (Node == FDropTarget && FDragNode) {
        c->Brush()->SetColor(clHighlight);
        c->FrameRect(tr);
    }
    c->Brush()->SetStyle(bsClear);
    c->TextOut(tr.Left + 2, tr.Top + std::max(0, (tr.Height() - c->TextHeight(QStringLiteral("Wg"))) / 2), Node->Text());
    c->Brush()->SetStyle(bsSolid);
    if ((State & cdsFocused) && (State & cdsSelected))
        c->DrawFocusRect(tr);
}

void TCustomTreeView::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, 0, Width(), Height()));
    const auto& vis = VisibleNodes();
    const int h = ItemHeight();
    // One row more than whole rows fit, so a partly visible last row is drawn too.
    const int n = VisibleCount() + 1;
    // Lines scrolled sideways are drawn FLeft pixels further left.
    c->OffsetWindowOrg(-FLeft, 0);
    for (int i = 0; i < n && FTop + i < int(vis.size()); ++i) {
        TTreeNode* node = vis[size_t(FTop + i)];
        // Each row is made FLeft wider because the origin offset moves the drawing left by that
        // much.
        const TRect r = Rect(0, i * h, Width() + FLeft, (i + 1) * h);
        TCustomDrawState st = 0;
        if (node == FSelected || std::find(FSelection.begin(), FSelection.end(), node) != FSelection.end())
            st |= cdsSelected;
        if (node == FSelected && Focused())
            st |= cdsFocused;
        if (node == FHot)
            st |= cdsHot;
        // Font and brush are reset for every row, so one row's custom drawing does not carry into
        // the next.
        c->Font()->Assign(*Font());
        if (HotTrack && node == FHot)
            c->Font()->SetStyle(c->Font()->Style() | fsUnderline);
        // A selected item's text takes the selection's colour unless the
        // custom drawing gives it one of its own (an edited node's colour).
        if (SelectionShown(st))
            c->Font()->SetColor(Focused() ? clHighlightText : clWindowText);
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        // The program may set font and brush (or draw everything) first.
        if (CustomDrawItem(node, st, cdPrePaint))
            DrawItem(node, r, st);
        // The post-paint stage runs even when the pre-paint stage suppressed the default drawing.
        CustomDrawItem(node, st, cdPostPaint);
    }
    c->OffsetWindowOrg(FLeft, 0);
}
