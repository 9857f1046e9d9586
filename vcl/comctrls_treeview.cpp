/*
 * Keeps a tree of text nodes and holds a Qt item model and its view in step with it. Each node
 * owns its children, and the top nodes hang from a hidden root that Parent never hands out.
 * Changes from the program go through TTreeNodes and TTreeView, which ask the "ing" event, store
 * the new state, push it to the view and then run the closing event. Expansion by the user comes
 * in the other way, through ExpandedInPeer. Between BeginUpdate and EndUpdate the model hears
 * nothing, and the outermost EndUpdate pushes once.
 */
#include "vcl/comctrls_treeview.h"

#include "vcl/comctrls_treeview_p.h"
#include "vcl/controls_p.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vcl {

VCL_PUBLISH(TTreeNode) {}
VCL_PUBLISH(TTreeNodes) {}

VCL_PUBLISH(TTreeView) {
    // The nodes are published as indented lines of text, one for each node, not as objects of
    // their own.
    p.Property("Items", &TTreeView::ItemsText, &TTreeView::SetItemsText);
    p.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines);
    p.Property("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot);
    p.Property("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons);
    p.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly);
    p.Property("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection);
    p.Property("BorderStyle", &TTreeView::BorderStyle, &TTreeView::SetBorderStyle);
    p.Event("OnChanging", &TTreeView::OnChanging);
    p.Event("OnChange", &TTreeView::OnChange);
    p.Event("OnExpanding", &TTreeView::OnExpanding);
    p.Event("OnExpanded", &TTreeView::OnExpanded);
    p.Event("OnCollapsing", &TTreeView::OnCollapsing);
    p.Event("OnCollapsed", &TTreeView::OnCollapsed);
    p.Event("OnEdited", &TTreeView::OnEdited);
}

namespace {

// An empty line counts as blank too, and so does one that holds nothing but a carriage return.
bool IsBlank(std::string_view AText) {
    return std::all_of(AText.begin(), AText.end(), [](char C) { return C == ' ' || C == '\t' || C == '\r'; });
}

} // namespace

// Takes over an expansion or collapse that the view has already made. A call for a state the node
// already has ends at once, so a push from ChangeExpanded, which stores FExpanded first, does not
// run the events twice.
void TTreeViewAccess::ExpandedInPeer(TTreeView* ATree, TTreeNode* ANode, bool AExpanded) {
    if (ANode->FExpanded == AExpanded)
        return;
    // The handlers may destroy the tree view, so this is looked at again after each of them before
    // ATree is used.
    const TComponentRef<TTreeView> alive(ATree);
    const bool allowed = AExpanded ? ATree->CanExpand(ANode) : ATree->CanCollapse(ANode);
    if (alive.Get() == nullptr)
        return;
    if (!allowed) {
        // Back as it was: the view has already changed.
        ATree->PushExpanded(ANode);
        return;
    }
    ANode->FExpanded = AExpanded;
    if (AExpanded) {
        ATree->OnExpanded(ATree, ANode);
        return;
    }
    ATree->OnCollapsed(ATree, ANode);
    // A selected node that the collapse hides gives the selection to the collapsed one.
    if (alive.Get() == nullptr)
        return;
    // The walk starts at the parent of the selected node, so collapsing the selected node itself
    // changes nothing. With C selected in A > B > C, collapsing A goes from B to A and selects A.
    // SetSelected asks OnChanging, so this can be refused.
    for (const TTreeNode* n = ATree->FSelected != nullptr ? ATree->FSelected->Parent() : nullptr;
         n != nullptr; n = n->Parent())
        if (n == ANode) {
            ATree->SetSelected(ANode);
            break;
        }
    if (alive.Get() != nullptr)
        PushSelected(ATree);
}

// --- TTreeNode -----------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeView* ATree, TTreeNode* AParent, std::string AText)
    : FTree(ATree), FParent(AParent), FText(std::move(AText)) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const std::string& AText) {
    if (AText == FText)
        return;
    FText = AText;
    if (FTree != nullptr)
        FTree->NodeChanged(this);
}

// A top node has the hidden root as FParent, and the root has no parent itself, so both return
// null here. Code that needs the real owner of a node uses FParent instead.
TTreeNode* TTreeNode::Parent() const {
    return FParent != nullptr && FParent->FParent != nullptr ? FParent : nullptr;
}

TTreeNode* TTreeNode::Item(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    return FChildren[static_cast<std::size_t>(AIndex)].get();
}

// Searches the siblings from the start, so the cost grows with their number. It goes by FParent,
// which gives top nodes a position too; only the hidden root gets -1.
int TTreeNode::Index() const {
    if (FParent == nullptr)
        return -1;
    const auto& siblings = FParent->FChildren;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& N) { return N.get() == this; });
    return static_cast<int>(it - siblings.begin());
}

// Top nodes are at level 0, since the hidden root is not counted.
int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = Parent(); p != nullptr; p = p->Parent())
        ++level;
    return level;
}

// The flag lets a node count as having children before any exist, so it can be expanded and an
// OnExpanding handler can add them then.
bool TTreeNode::HasChildren() const {
    return FHasChildren || !FChildren.empty();
}

void TTreeNode::SetHasChildren(bool AHasChildren) {
    FHasChildren = AHasChildren;
    if (FTree != nullptr)
        FTree->NodeChanged(this);
}

void TTreeNode::SetExpanded(bool AExpanded) {
    if (FTree != nullptr)
        FTree->ChangeExpanded(this, AExpanded);
    else
        FExpanded = AExpanded;
}

// By index: a handler that runs on the way may add children.
void TTreeNode::Expand(bool ARecurse) {
    // The node opens before its children are visited, so children added by its handlers are
    // expanded as well. The recursion goes on even if a handler refuses this node.
    SetExpanded(true);
    if (ARecurse)
        for (std::size_t i = 0; i < FChildren.size(); ++i) // NOLINT(modernize-loop-convert)
            FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool ARecurse) {
    // Children first, the node itself last: the reverse of Expand.
    if (ARecurse)
        for (std::size_t i = 0; i < FChildren.size(); ++i) // NOLINT(modernize-loop-convert)
            FChildren[i]->Collapse(true);
    SetExpanded(false);
}

bool TTreeNode::Selected() const {
    return FTree != nullptr && FTree->Selected() == this;
}

void TTreeNode::SetSelected(bool ASelected) {
    // Deselecting a node that is not selected must do nothing; without this test it would clear
    // the selection of another node.
    if (FTree == nullptr || ASelected == Selected())
        return;
    FTree->SetSelected(ASelected ? this : nullptr);
}

TTreeNode* TTreeNode::GetFirstChild() const {
    return FChildren.empty() ? nullptr : FChildren.front().get();
}

TTreeNode* TTreeNode::GetNextSibling() const {
    if (FParent == nullptr)
        return nullptr;
    const int next = Index() + 1;
    return next < FParent->Count() ? FParent->Item(next) : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    if (FParent == nullptr)
        return nullptr;
    const int previous = Index() - 1;
    return previous >= 0 ? FParent->Item(previous) : nullptr;
}

// The next node in reading order, open or not: first child, else next sibling, else the next
// sibling of the nearest ancestor that has one. With A holding B and C, and D after A, the order
// is A, B, C, D: C has no sibling after it, so the walk climbs to A and finds D.
TTreeNode* TTreeNode::GetNext() const {
    if (!FChildren.empty())
        return FChildren.front().get();
    for (const TTreeNode* n = this; n != nullptr; n = n->Parent())
        if (TTreeNode* sibling = n->GetNextSibling())
            return sibling;
    return nullptr;
}

// Counts from the first node in GetNext order, so the cost grows with the position.
int TTreeNode::AbsoluteIndex() const {
    int index = 0;
    for (TTreeNode* n = FTree != nullptr ? FTree->Items()->GetFirstNode() : nullptr; n != nullptr;
         n = n->GetNext()) {
        if (n == this)
            return index;
        ++index;
    }
    return -1;
}

TTreeNodes* TTreeNode::Owner() const {
    return FTree != nullptr ? FTree->Items() : nullptr;
}

void TTreeNode::Delete() {
    if (FTree != nullptr)
        FTree->Items()->Delete(this);
}

void TTreeNode::DeleteChildren() {
    // Each child goes through Delete, which keeps the selection and the model right. Taking them
    // from the end means no remaining child has to shift.
    while (!FChildren.empty())
        FChildren.back()->Delete();
}

void TTreeNode::MakeVisible() {
    // Every ancestor must be open before the scroll, or the node has no visible row to scroll to.
    // An OnExpanding handler can still refuse one.
    for (TTreeNode* p = Parent(); p != nullptr; p = p->Parent())
        p->SetExpanded(true);
    if (FTree != nullptr)
        detail::ScrollTo(FTree, this);
}

// --- TTreeNodes ----------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeView& AView) : FView(AView), FRoot(new TTreeNode(&AView, nullptr, {})) {}

TTreeNodes::~TTreeNodes() = default;

// Counts the nodes of all levels by walking the tree, so a loop that calls Count and Item for each
// index repeats the walk every time. GetFirstNode and GetNext visit the same nodes in one pass.
int TTreeNodes::Count() const {
    int count = 0;
    for (const TTreeNode* n = GetFirstNode(); n != nullptr; n = n->GetNext())
        ++count;
    return count;
}

TTreeNode* TTreeNodes::Item(int AIndex) const {
    int index = 0;
    for (TTreeNode* n = GetFirstNode(); n != nullptr; n = n->GetNext(), ++index)
        if (index == AIndex)
            return n;
    // A negative index matches no node and ends here as well, after the whole walk.
    RaiseListIndexError(AIndex);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
    return FRoot->GetFirstChild();
}

// All the adding methods end here. A null parent means the hidden root, and the index is clamped
// to 0 up to the number of children.
TTreeNode* TTreeNodes::Place(TTreeNode* AParent, int AIndex, const std::string& AText) {
    TTreeNode* parent = AParent != nullptr ? AParent : FRoot.get();
    auto node = std::unique_ptr<TTreeNode>(new TTreeNode(&FView, parent, AText));
    TTreeNode* placed = node.get();
    const int at = std::clamp(AIndex, 0, parent->Count());
    detail::TTreeModel* model = FView.FUpdateLevel == 0 ? detail::ModelOf(&FView) : nullptr;
    // The model must hear the row before the list changes and again after it, and the row must be
    // the clamped one. During an update there is no model to tell.
    if (model != nullptr)
        model->BeginInsert(parent, at);
    parent->FChildren.insert(parent->FChildren.begin() + at, std::move(node));
    if (model != nullptr)
        model->EndInsert();
    return placed;
}

TTreeNode* TTreeNodes::Add(TTreeNode* ASibling, const std::string& AText) {
    // For a top node Parent is null, which Place and the count below both read as the hidden root.
    TTreeNode* parent = ASibling != nullptr ? ASibling->Parent() : nullptr;
    return Place(parent, (parent != nullptr ? parent : FRoot.get())->Count(), AText);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* ASibling, const std::string& AText) {
    return Place(ASibling != nullptr ? ASibling->Parent() : nullptr, 0, AText);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* AParent, const std::string& AText) {
    return Place(AParent, (AParent != nullptr ? AParent : FRoot.get())->Count(), AText);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* AParent, const std::string& AText) {
    return Place(AParent, 0, AText);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* ASibling, const std::string& AText) {
    // Without a sibling to go before, the node is added as the last top node.
    if (ASibling == nullptr)
        return Add(nullptr, AText);
    return Place(ASibling->Parent(), ASibling->Index(), AText);
}

void TTreeNodes::Delete(TTreeNode* ANode) {
    // Refuses null, nodes of another tree view and the hidden root, which has no parent to be
    // taken from.
    if (ANode == nullptr || ANode->FTree != &FView || ANode == FRoot.get())
        return;
    // First of all, while the node's parent links are still whole: the selection may lie deep
    // below it.
    FView.NodeRemoving(ANode);
    TTreeNode* parent = ANode->FParent;
    const int row = ANode->Index();
    detail::TTreeModel* model = FView.FUpdateLevel == 0 ? detail::ModelOf(&FView) : nullptr;
    if (model != nullptr) {
        // Marks the removal as the program's own while the model reports it.
        model->Pushing = true;
        model->BeginRemove(parent, row);
    }
    // Holds the node and everything below it until the method returns, so they are destroyed after
    // the model has finished the removal.
    std::unique_ptr<TTreeNode> gone = std::move(parent->FChildren[static_cast<std::size_t>(row)]);
    parent->FChildren.erase(parent->FChildren.begin() + row);
    if (model != nullptr) {
        model->EndRemove();
        model->Pushing = false;
    }
}

void TTreeNodes::Clear() {
    BeginUpdate();
    // Dropped before the nodes are destroyed, so it does not point at one that is gone. OnChanging
    // and OnChange do not run.
    FView.FSelected = nullptr;
    FRoot->FChildren.clear();
    EndUpdate();
}

void TTreeNodes::BeginUpdate() {
    ++FView.FUpdateLevel;
}

void TTreeNodes::EndUpdate() {
    // A call without a matching BeginUpdate does nothing. With two levels open, the first call
    // leaves 1 and returns, and the second reaches 0 and pushes.
    if (FView.FUpdateLevel == 0 || --FView.FUpdateLevel > 0)
        return;
    FView.PushLook();
}

TStringVector TTreeNodes::Lines() const {
    TStringVector lines;
    for (const TTreeNode* n = GetFirstNode(); n != nullptr; n = n->GetNext())
        lines.push_back(std::string(static_cast<std::size_t>(n->Level()), '\t') + n->Text());
    return lines;
}

void TTreeNodes::SetLines(const TStringVector& ALines) {
    BeginUpdate();
    try {
        FView.FSelected = nullptr;
        FRoot->FChildren.clear();
        // The last node read at each depth: the parent of a line one deeper.
        std::vector<TTreeNode*> last;
        for (std::size_t i = 0; i < ALines.size(); ++i) {
            const std::string& line = ALines[i];
            if (IsBlank(line))
                continue;
            // Each leading tab or space is one level. The line is not blank, so a character is
            // always found.
            const std::size_t depth = line.find_first_not_of("\t ");
            // The first node must have depth 0, as last is still empty then. The message counts
            // lines from 1 and includes blank ones; the error's own index counts from 0.
            if (depth > last.size())
                throw ETextLineError(
                    Format("Items line %d: a node can be at most one level deeper than the one "
                           "before it",
                           static_cast<int>(i + 1)),
                    static_cast<int>(i));
            std::string text = line.substr(depth);
            while (!text.empty() && text.back() == '\r')
                text.pop_back();
            // Forgets the nodes at this depth and deeper. After A, tab B and two tabs C, last
            // holds A, B, C; a line with one tab and D cuts it to A, makes D a child of A and
            // leaves A, D.
            last.resize(depth);
            last.push_back(AddChild(depth == 0 ? nullptr : last[depth - 1], text));
        }
    } catch (...) {
        // The update level must come down on a failure too, or the view would stay cut off from
        // later changes. Nodes read before the faulty line remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// --- TTreeView -----------------------------------------------------------------------------------

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TTreeNodes>(*this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
    Destroying();
    // The view may outlive the tree view by a moment; it shows nothing from now on, and holds no
    // node that goes with the tree.
    if (detail::TTreeModel* model = detail::ModelOf(this))
        model->Reset();
    FSelected = nullptr;
}

void TTreeView::SetItemsText(const TStringVector& ALines) {
    // While loading, the nodes are made when loading ends: a fault of one line is then named by the
    // description's line that holds it.
    if (IsLoading()) {
        FPendingLines = ALines;
        FHasPendingLines = true;
        return;
    }
    FItems->SetLines(ALines);
}

void TTreeView::Loaded() {
    TWinControl::Loaded();
    if (FHasPendingLines) {
        // Cleared before the lines are read, so a line that raises does not leave them pending.
        // The separate flag lets an empty list count as a value as well.
        FHasPendingLines = false;
        FItems->SetLines(std::exchange(FPendingLines, {}));
    }
}

// Selects ANode, or nothing for null. OnChanging runs while the old node is still selected;
// OnChange runs once FSelected and the view both have the new one.
void TTreeView::SetSelected(TTreeNode* ANode) {
    if (ANode == FSelected)
        return;
    if (ANode != nullptr && ANode->FTree != this)
        throw EInvalidOperation(Format("The node is not one of '%s'", Name()));
    const TComponentRef<TTreeView> alive(this);
    if (!CanChange(ANode) || alive.Get() == nullptr)
        return;
    FSelected = ANode;
    TTreeViewAccess::PushSelected(this);
    Change(ANode);
}

bool TTreeView::CanChange(TTreeNode* ANode) {
    // Starts as true, so a handler that leaves it alone allows the change. CanExpand and
    // CanCollapse work the same way.
    bool allowChange = true;
    OnChanging(this, ANode, allowChange);
    return allowChange;
}

void TTreeView::Change(TTreeNode* ANode) {
    OnChange(this, ANode);
}

bool TTreeView::CanExpand(TTreeNode* ANode) {
    bool allowExpansion = true;
    OnExpanding(this, ANode, allowExpansion);
    return allowExpansion;
}

bool TTreeView::CanCollapse(TTreeNode* ANode) {
    bool allowCollapse = true;
    OnCollapsing(this, ANode, allowCollapse);
    return allowCollapse;
}

// The program's way to expand or collapse. True means the node has the wanted state, also when it
// had it before; false means it was refused, has nothing to expand, or the tree view went away in
// a handler.
bool TTreeView::ChangeExpanded(TTreeNode* ANode, bool AExpanded) {
    if (ANode->FExpanded == AExpanded)
        return true;
    // A node without children neither expands nor collapses.
    if (AExpanded && !ANode->HasChildren())
        return false;
    const TComponentRef<TTreeView> alive(this);
    const bool allowed = AExpanded ? CanExpand(ANode) : CanCollapse(ANode);
    if (alive.Get() == nullptr || !allowed)
        return false;
    // Stored before the push, so that a signal from the view finds the state already equal in
    // ExpandedInPeer and stops there.
    ANode->FExpanded = AExpanded;
    PushExpanded(ANode);
    if (AExpanded)
        OnExpanded(this, ANode);
    else
        OnCollapsed(this, ANode);
    return true;
}

void TTreeView::NodeChanged(TTreeNode* ANode) {
    // The push at the end of the update covers this change.
    if (FUpdateLevel > 0)
        return;
    if (detail::TTreeModel* model = detail::ModelOf(this))
        model->Changed(ANode);
}

// Clears the selection without OnChanging or OnChange, so a handler cannot keep a node that is
// about to go.
void TTreeView::NodeRemoving(TTreeNode* ANode) {
    // The selection goes with the node, or with a parent of it.
    for (const TTreeNode* n = FSelected; n != nullptr; n = n->FParent)
        if (n == ANode) {
            FSelected = nullptr;
            break;
        }
}

void TTreeView::FullExpand() {
    // GetNext runs after the node's handlers, so children they add are expanded too.
    for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNext())
        n->SetExpanded(true);
}

void TTreeView::FullCollapse() {
    // The walk follows the children and not what is open, so nodes inside an already collapsed one
    // are collapsed as well.
    for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNext())
        n->SetExpanded(false);
}

void TTreeView::SetShowLines(bool AShowLines) {
    FShowLines = AShowLines;
    PushLook();
}

void TTreeView::SetShowRoot(bool AShowRoot) {
    FShowRoot = AShowRoot;
    PushLook();
}

void TTreeView::SetShowButtons(bool AShowButtons) {
    FShowButtons = AShowButtons;
    PushLook();
}

void TTreeView::SetReadOnly(bool AReadOnly) {
    FReadOnly = AReadOnly;
    PushLook();
}

void TTreeView::SetHideSelection(bool AHideSelection) {
    FHideSelection = AHideSelection;
    PushLook();
}

void TTreeView::SetBorderStyle(TFormBorderStyle AStyle) {
    // Any style other than bsNone is stored as bsSingle, so BorderStyle reads back as one of these
    // two.
    FBorderStyle = AStyle == bsNone ? bsNone : bsSingle;
    PushLook();
}

} // namespace vcl
