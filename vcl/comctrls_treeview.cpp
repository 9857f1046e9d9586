#include "vcl/comctrls_treeview.h"

#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace vcl {

VCL_PUBLISH(TTreeNode) {}
VCL_PUBLISH(TTreeNodes) {}

VCL_PUBLISH(TTreeView) {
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

using detail::TControlAccess;

// The Qt side's way into a tree view.
class TTreeViewAccess {
public:
    static TTreeNode* Root(const TTreeView* ATree) { return ATree->FItems->FRoot.get(); }
    static bool AllowsSelecting(TTreeView* ATree, TTreeNode* ANode) { return ATree->CanChange(ANode); }
    static void SelectedFromPeer(TTreeView* ATree, TTreeNode* ANode) {
        ATree->FSelected = ANode;
        ATree->Change(ANode);
    }
    static void ExpandedInPeer(TTreeView* ATree, TTreeNode* ANode, bool AExpanded);
    static bool Edited(TTreeView* ATree, TTreeNode* ANode, std::string AText) {
        ATree->OnEdited(ATree, ANode, AText);
        ANode->SetText(AText);
        return true;
    }
    static void PushSelected(TTreeView* ATree);
};

namespace detail {
namespace {

class TTreePeer;

// What the view reads of its tree: a row per node, under its parent. It asks through the view each
// time, so that it answers nothing once the view no longer belongs to a tree view.
class TTreeModel final : public QAbstractItemModel {
public:
    explicit TTreeModel(QTreeView* AView) : QAbstractItemModel(AView), FView(AView) {}

    [[nodiscard]] TTreeView* Owner() const { return dyn_cast<TTreeView>(ControlOfWidget(FView)); }

    [[nodiscard]] static TTreeNode* NodeOf(const QModelIndex& AIndex) {
        return static_cast<TTreeNode*>(AIndex.internalPointer());
    }

    [[nodiscard]] QModelIndex IndexOf(const TTreeNode* ANode) const {
        const TTreeView* owner = Owner();
        if (owner == nullptr || ANode == nullptr || ANode == TTreeViewAccess::Root(owner))
            return {};
        return createIndex(ANode->Index(), 0, const_cast<TTreeNode*>(ANode)); // NOLINT(*-const-cast): Qt's
    }

    [[nodiscard]] QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent) const override {
        const TTreeView* owner = Owner();
        if (owner == nullptr || AColumn != 0 || ARow < 0)
            return {};
        const TTreeNode* parent = AParent.isValid() ? NodeOf(AParent) : TTreeViewAccess::Root(owner);
        if (ARow >= parent->Count())
            return {};
        return createIndex(ARow, 0, parent->Item(ARow));
    }

    [[nodiscard]] QModelIndex parent(const QModelIndex& AChild) const override {
        if (Owner() == nullptr || !AChild.isValid())
            return {};
        const TTreeNode* node = NodeOf(AChild);
        return IndexOf(node->Parent());
    }

    [[nodiscard]] int rowCount(const QModelIndex& AParent) const override {
        const TTreeView* owner = Owner();
        if (owner == nullptr || AParent.column() > 0)
            return 0;
        return (AParent.isValid() ? NodeOf(AParent) : TTreeViewAccess::Root(owner))->Count();
    }

    [[nodiscard]] int columnCount(const QModelIndex& /*AParent*/) const override { return 1; }

    // The tree's one column has no heading (Qt's would be "1").
    [[nodiscard]] QVariant headerData(int /*ASection*/, Qt::Orientation /*AOrientation*/,
                                      int ARole) const override {
        return ARole == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }

    [[nodiscard]] bool hasChildren(const QModelIndex& AParent) const override {
        const TTreeView* owner = Owner();
        if (owner == nullptr)
            return false;
        return AParent.isValid() ? NodeOf(AParent)->HasChildren() : TTreeViewAccess::Root(owner)->Count() > 0;
    }

    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole) const override {
        if (Owner() == nullptr || !AIndex.isValid())
            return {};
        if (ARole == Qt::DisplayRole || ARole == Qt::EditRole || ARole == Qt::AccessibleTextRole)
            return QString::fromStdString(NodeOf(AIndex)->Text());
        return {};
    }

    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override {
        return GuardedResult(false, [&] {
            TTreeView* owner = Owner();
            if (owner == nullptr || !AIndex.isValid() || ARole != Qt::EditRole)
                return false;
            TQtClickScope scope;
            return TTreeViewAccess::Edited(owner, NodeOf(AIndex), AValue.toString().toStdString());
        });
    }

    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override {
        const TTreeView* owner = Owner();
        if (owner == nullptr || !AIndex.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!owner->ReadOnly())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    void BeginInsert(const TTreeNode* AParent, int ARow) { beginInsertRows(IndexOf(AParent), ARow, ARow); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(const TTreeNode* AParent, int ARow) { beginRemoveRows(IndexOf(AParent), ARow, ARow); }
    void EndRemove() { endRemoveRows(); }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void Changed(const TTreeNode* ANode) {
        const QModelIndex at = IndexOf(ANode);
        emit dataChanged(at, at);
    }

    // The view is being set from the tree view.
    bool Pushing = false;

private:
    QTreeView* FView;
};

// The text's editor takes Hangul from the input method.
class TTreeDelegate final : public QStyledItemDelegate {
public:
    explicit TTreeDelegate(QTreeView* AView) : QStyledItemDelegate(AView) {}

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        editor->setAttribute(Qt::WA_InputMethodEnabled, true);
        return editor;
    }
};

// The tree's view: a move of the selection by keys or mouse asks the tree first; a move Qt makes
// of its own is put back.
class TTreePeer final : public QTreeView {
public:
    explicit TTreePeer(QWidget* AParent) : QTreeView(AParent), Model(new TTreeModel(this)) {
        setModel(Model);
        setItemDelegate(new TTreeDelegate(this));
        setHeaderHidden(true);
        setSelectionMode(SingleSelection);
        setIndentation(19);
        setUniformRowHeights(true);
        setAttribute(Qt::WA_InputMethodEnabled, true);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& ACurrent) {
                    Guarded([&] {
                        TQtClickScope scope;
                        CurrentMoved(ACurrent);
                    });
                });
        connect(this, &QTreeView::expanded, this, [this](const QModelIndex& AIndex) {
            Guarded([&] {
                TQtClickScope scope;
                if (TTreeView* tree = Tree(); tree != nullptr && !Model->Pushing)
                    TTreeViewAccess::ExpandedInPeer(tree, TTreeModel::NodeOf(AIndex), true);
            });
        });
        connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& AIndex) {
            Guarded([&] {
                TQtClickScope scope;
                if (TTreeView* tree = Tree(); tree != nullptr && !Model->Pushing)
                    TTreeViewAccess::ExpandedInPeer(tree, TTreeModel::NodeOf(AIndex), false);
            });
        });
    }

    [[nodiscard]] TTreeView* Tree() const { return dyn_cast<TTreeView>(ControlOfWidget(this)); }

    // With HideSelection the selection shows only while the view has the focus (the view paints
    // the selection of a row's indentation itself, so the colours go, not the selected state).
    void ShowSelection() {
        const TTreeView* tree = Tree();
        const bool shown = tree == nullptr || !tree->HideSelection() || hasFocus() ||
                           isAncestorOf(QApplication::focusWidget());
        QPalette palette = QApplication::palette(this);
        if (!shown) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
                palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
            }
        }
        setPalette(palette);
    }

    TTreeModel* Model;

protected:
    void focusInEvent(QFocusEvent* AEvent) override {
        QTreeView::focusInEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    void focusOutEvent(QFocusEvent* AEvent) override {
        QTreeView::focusOutEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override {
        const QModelIndex next = QTreeView::moveCursor(AAction, AModifiers);
        if (!next.isValid() || next == currentIndex() || Allows(next))
            return next;
        FRefused = true;
        return currentIndex();
    }

    void keyPressEvent(QKeyEvent* AEvent) override {
        const QPointer<TTreePeer> self(this);
        Guarded([&] {
            TQtClickScope scope;
            FRefused = false;
            QTreeView::keyPressEvent(AEvent);
            if (self != nullptr && FRefused)
                AEvent->accept();
        });
    }

    void mousePressEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            const QPoint at = AEvent->position().toPoint();
            const QModelIndex index = indexAt(at);
            // Left of the text are the node's button and the indentation: a press there expands or
            // collapses and selects nothing.
            const bool onText = index.isValid() && at.x() >= visualRect(index).left();
            if (onText && index != currentIndex() && (AEvent->button() & Qt::LeftButton) != 0 &&
                !Allows(index)) {
                AEvent->accept();
                if (Tree() != nullptr)
                    setFocus(Qt::MouseFocusReason);
                return;
            }
            QTreeView::mousePressEvent(AEvent);
        });
    }

    void mouseMoveEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            if ((AEvent->buttons() & Qt::LeftButton) != 0 && state() != EditingState) {
                const QModelIndex index = indexAt(AEvent->position().toPoint());
                if (index.isValid() && index != currentIndex() && !Allows(index)) {
                    AEvent->accept();
                    return;
                }
            }
            QTreeView::mouseMoveEvent(AEvent);
        });
    }

    void mouseReleaseEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            QTreeView::mouseReleaseEvent(AEvent);
            if (TTreeView* tree = Tree(); tree != nullptr && state() != EditingState &&
                                          currentIndex().isValid() &&
                                          !selectionModel()->isSelected(currentIndex()))
                TTreeViewAccess::PushSelected(tree);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            QTreeView::mouseDoubleClickEvent(AEvent);
        });
    }

    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override {
        QPointer<QWidget> editor = AEditor;
        // A syllable still being composed belongs to the text.
        if (AEditor != nullptr && AEditor->hasFocus() && AHint != QAbstractItemDelegate::RevertModelCache)
            QGuiApplication::inputMethod()->commit();
        if (editor != nullptr)
            QTreeView::closeEditor(editor, AHint);
    }

private:
    bool Allows(const QModelIndex& AIndex) {
        TTreeView* tree = Tree();
        if (tree == nullptr)
            return false;
        TTreeNode* node = TTreeModel::NodeOf(AIndex);
        const bool allowed =
            GuardedResult(false, [&] { return TTreeViewAccess::AllowsSelecting(tree, node); });
        if (Tree() == nullptr)
            return false;
        if (allowed)
            FAllowed = AIndex;
        return allowed;
    }

    void CurrentMoved(const QModelIndex& ACurrent) {
        TTreeView* tree = Tree();
        if (tree == nullptr || Model->Pushing)
            return;
        if (ACurrent.isValid() && ACurrent == FAllowed) {
            FAllowed = QPersistentModelIndex();
            TTreeViewAccess::SelectedFromPeer(tree, TTreeModel::NodeOf(ACurrent));
            // Qt makes a node current without selecting it when the view gets the focus with
            // none; the tree's selected node is the current one.
            if (Tree() != nullptr && !selectionModel()->isSelected(currentIndex()))
                TTreeViewAccess::PushSelected(Tree());
            return;
        }
        TTreeViewAccess::PushSelected(tree);
    }

    QPersistentModelIndex FAllowed;
    bool FRefused = false;
};

TTreePeer* PeerOf(const TTreeView* ATree) {
    return static_cast<TTreePeer*>(TControlAccess::Peer(ATree));
}

TTreeModel* ModelOf(const TTreeView* ATree) {
    TTreePeer* peer = PeerOf(ATree);
    return peer != nullptr ? peer->Model : nullptr;
}

bool IsBlank(std::string_view AText) {
    return std::all_of(AText.begin(), AText.end(), [](char C) { return C == ' ' || C == '\t' || C == '\r'; });
}

} // namespace
} // namespace detail

void TTreeViewAccess::ExpandedInPeer(TTreeView* ATree, TTreeNode* ANode, bool AExpanded) {
    if (ANode->FExpanded == AExpanded)
        return;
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
    for (const TTreeNode* n = ATree->FSelected != nullptr ? ATree->FSelected->Parent() : nullptr;
         n != nullptr; n = n->Parent())
        if (n == ANode) {
            ATree->SetSelected(ANode);
            break;
        }
    if (alive.Get() != nullptr)
        PushSelected(ATree);
}

void TTreeViewAccess::PushSelected(TTreeView* ATree) {
    detail::TTreePeer* peer = detail::PeerOf(ATree);
    if (peer == nullptr)
        return;
    peer->Model->Pushing = true;
    const QModelIndex index = peer->Model->IndexOf(ATree->FSelected);
    if (index.isValid()) {
        peer->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        peer->scrollTo(index);
    } else {
        peer->selectionModel()->clear();
    }
    peer->Model->Pushing = false;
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

TTreeNode* TTreeNode::Parent() const {
    return FParent != nullptr && FParent->FParent != nullptr ? FParent : nullptr;
}

TTreeNode* TTreeNode::Item(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    return FChildren[static_cast<std::size_t>(AIndex)].get();
}

int TTreeNode::Index() const {
    if (FParent == nullptr)
        return -1;
    const auto& siblings = FParent->FChildren;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& N) { return N.get() == this; });
    return static_cast<int>(it - siblings.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = Parent(); p != nullptr; p = p->Parent())
        ++level;
    return level;
}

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
    SetExpanded(true);
    if (ARecurse)
        for (std::size_t i = 0; i < FChildren.size(); ++i) // NOLINT(modernize-loop-convert)
            FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool ARecurse) {
    if (ARecurse)
        for (std::size_t i = 0; i < FChildren.size(); ++i) // NOLINT(modernize-loop-convert)
            FChildren[i]->Collapse(true);
    SetExpanded(false);
}

bool TTreeNode::Selected() const {
    return FTree != nullptr && FTree->Selected() == this;
}

void TTreeNode::SetSelected(bool ASelected) {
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

TTreeNode* TTreeNode::GetNext() const {
    if (!FChildren.empty())
        return FChildren.front().get();
    for (const TTreeNode* n = this; n != nullptr; n = n->Parent())
        if (TTreeNode* sibling = n->GetNextSibling())
            return sibling;
    return nullptr;
}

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
    while (!FChildren.empty())
        FChildren.back()->Delete();
}

void TTreeNode::MakeVisible() {
    for (TTreeNode* p = Parent(); p != nullptr; p = p->Parent())
        p->SetExpanded(true);
    if (detail::TTreePeer* peer = FTree != nullptr ? detail::PeerOf(FTree) : nullptr)
        peer->scrollTo(peer->Model->IndexOf(this));
}

// --- TTreeNodes ----------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeView& AView) : FView(AView), FRoot(new TTreeNode(&AView, nullptr, {})) {}

TTreeNodes::~TTreeNodes() = default;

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
    RaiseListIndexError(AIndex);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
    return FRoot->GetFirstChild();
}

TTreeNode* TTreeNodes::Place(TTreeNode* AParent, int AIndex, const std::string& AText) {
    TTreeNode* parent = AParent != nullptr ? AParent : FRoot.get();
    auto node = std::unique_ptr<TTreeNode>(new TTreeNode(&FView, parent, AText));
    TTreeNode* placed = node.get();
    const int at = std::clamp(AIndex, 0, parent->Count());
    detail::TTreeModel* model = FView.FUpdateLevel == 0 ? detail::ModelOf(&FView) : nullptr;
    if (model != nullptr)
        model->BeginInsert(parent, at);
    parent->FChildren.insert(parent->FChildren.begin() + at, std::move(node));
    if (model != nullptr)
        model->EndInsert();
    return placed;
}

TTreeNode* TTreeNodes::Add(TTreeNode* ASibling, const std::string& AText) {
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
    if (ASibling == nullptr)
        return Add(nullptr, AText);
    return Place(ASibling->Parent(), ASibling->Index(), AText);
}

void TTreeNodes::Delete(TTreeNode* ANode) {
    if (ANode == nullptr || ANode->FTree != &FView || ANode == FRoot.get())
        return;
    FView.NodeRemoving(ANode);
    TTreeNode* parent = ANode->FParent;
    const int row = ANode->Index();
    detail::TTreeModel* model = FView.FUpdateLevel == 0 ? detail::ModelOf(&FView) : nullptr;
    if (model != nullptr) {
        model->Pushing = true;
        model->BeginRemove(parent, row);
    }
    std::unique_ptr<TTreeNode> gone = std::move(parent->FChildren[static_cast<std::size_t>(row)]);
    parent->FChildren.erase(parent->FChildren.begin() + row);
    if (model != nullptr) {
        model->EndRemove();
        model->Pushing = false;
    }
}

void TTreeNodes::Clear() {
    BeginUpdate();
    FView.FSelected = nullptr;
    FRoot->FChildren.clear();
    EndUpdate();
}

void TTreeNodes::BeginUpdate() {
    ++FView.FUpdateLevel;
}

void TTreeNodes::EndUpdate() {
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
            if (detail::IsBlank(line))
                continue;
            const std::size_t depth = line.find_first_not_of("\t ");
            if (depth > last.size())
                throw ETextLineError(
                    Format("Items line %d: a node can be at most one level deeper than the one "
                           "before it",
                           static_cast<int>(i + 1)),
                    static_cast<int>(i));
            std::string text = line.substr(depth);
            while (!text.empty() && text.back() == '\r')
                text.pop_back();
            last.resize(depth);
            last.push_back(AddChild(depth == 0 ? nullptr : last[depth - 1], text));
        }
    } catch (...) {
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
        FHasPendingLines = false;
        FItems->SetLines(std::exchange(FPendingLines, {}));
    }
}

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
    ANode->FExpanded = AExpanded;
    PushExpanded(ANode);
    if (AExpanded)
        OnExpanded(this, ANode);
    else
        OnCollapsed(this, ANode);
    return true;
}

void TTreeView::PushExpanded(TTreeNode* ANode) {
    detail::TTreePeer* peer = detail::PeerOf(this);
    if (peer == nullptr || FUpdateLevel > 0)
        return;
    peer->Model->Pushing = true;
    peer->setExpanded(peer->Model->IndexOf(ANode), ANode->FExpanded);
    peer->Model->Pushing = false;
}

void TTreeView::NodeChanged(TTreeNode* ANode) {
    if (FUpdateLevel > 0)
        return;
    if (detail::TTreeModel* model = detail::ModelOf(this))
        model->Changed(ANode);
}

void TTreeView::NodeRemoving(TTreeNode* ANode) {
    // The selection goes with the node, or with a parent of it.
    for (const TTreeNode* n = FSelected; n != nullptr; n = n->FParent)
        if (n == ANode) {
            FSelected = nullptr;
            break;
        }
}

void TTreeView::FullExpand() {
    for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNext())
        n->SetExpanded(true);
}

void TTreeView::FullCollapse() {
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
    FBorderStyle = AStyle == bsNone ? bsNone : bsSingle;
    PushLook();
}

void TTreeView::CreatePeer(detail::TPeerParams& AParams) {
    auto* peer = new detail::TTreePeer(AParams.ParentWidget);
    AParams.Widget = peer;
    QObject::connect(peer, &QAbstractItemView::clicked, peer, [peer] {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (TTreeView* self = peer->Tree())
                self->Click();
        });
    });
}

void TTreeView::InitPeer() {
    PushLook();
}

// The whole state again: the nodes, which of them are expanded, the selection and the options.
void TTreeView::PushLook() {
    detail::TTreePeer* peer = detail::PeerOf(this);
    if (peer == nullptr || FUpdateLevel > 0 || IsDestroying())
        return;
    peer->Model->Pushing = true;
    peer->Model->Reset();
    for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNext())
        if (n->FExpanded)
            peer->setExpanded(peer->Model->IndexOf(n), true);
    peer->Model->Pushing = false;
    peer->setRootIsDecorated(FShowRoot);
    peer->setItemsExpandable(true);
    // Styles that draw no lines between the nodes draw none either way; without buttons the nodes
    // still expand by the keyboard and a double click.
    peer->setStyleSheet(FShowButtons ? QString() : QStringLiteral("QTreeView::branch { image: none; }"));
    peer->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    peer->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    TTreeViewAccess::PushSelected(this);
    peer->ShowSelection();
    peer->viewport()->update();
}

bool TTreeView::WantsKey(std::uint16_t AShortCut) const {
    if (AShortCut != VK_RETURN && AShortCut != VK_ESCAPE)
        return false;
    const QWidget* peer = TControlAccess::Peer(this);
    const QWidget* focus = QApplication::focusWidget();
    return peer != nullptr && focus != nullptr && focus != peer && peer->isAncestorOf(focus);
}

} // namespace vcl
