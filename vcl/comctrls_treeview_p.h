// Private: the two halves of the tree view, for comctrls_treeview.cpp (its nodes, read from lines of
// text, and what it does with them) and comctrls_treeview_peer.cpp (the Qt view that shows them:
// its model, the view, and the tree view's state pushed to it).
#pragma once

#include "vcl/comctrls_treeview.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <string>

namespace vcl {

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

// What the view reads of its tree: a row per node, under its parent. It asks through the view each
// time, so that it answers nothing once the view no longer belongs to a tree view.
class TTreeModel final : public QAbstractItemModel {
public:
    explicit TTreeModel(QTreeView* AView) : QAbstractItemModel(AView), FView(AView) {}

    [[nodiscard]] TTreeView* Owner() const;

    [[nodiscard]] static TTreeNode* NodeOf(const QModelIndex& AIndex) {
        return static_cast<TTreeNode*>(AIndex.internalPointer());
    }

    [[nodiscard]] QModelIndex IndexOf(const TTreeNode* ANode) const {
        const TTreeView* owner = Owner();
        if (owner == nullptr || ANode == nullptr || ANode == TTreeViewAccess::Root(owner))
            return {};
        return createIndex(ANode->Index(), 0, const_cast<TTreeNode*>(ANode)); // NOLINT(*-const-cast): Qt's
    }

    [[nodiscard]] QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& AChild) const override;
    [[nodiscard]] int rowCount(const QModelIndex& AParent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& /*AParent*/) const override { return 1; }

    // The tree's one column has no heading (Qt's would be "1").
    [[nodiscard]] QVariant headerData(int /*ASection*/, Qt::Orientation /*AOrientation*/,
                                      int ARole) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex& AParent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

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

// The tree view's model, or null while it has no Qt view.
TTreeModel* ModelOf(const TTreeView* ATree);
// Scrolls the tree view's Qt view, where it has one, so that ANode shows.
void ScrollTo(const TTreeView* ATree, const TTreeNode* ANode);

} // namespace detail
} // namespace vcl
