// Private: the two halves of the list view, for comctrls_listview.cpp (its columns and items and
// what it does with them) and comctrls_listview_peer.cpp (the Qt view that shows them: its model,
// its two kinds of view, and the list view's state pushed to them).
#pragma once

#include "vcl/comctrls_listview.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

// The Qt side's way into a list view.
class TListViewAccess {
public:
    static const std::vector<TListItem*>& Items(const TListView* AView) { return AView->FItems; }
    static const std::vector<TListColumn*>& Columns(const TListView* AView) { return AView->FColumns; }
    // The rows the user selected and deselected: the items follow, then OnSelectItem runs, for
    // the deselected ones first.
    static void SelectionFromPeer(TListView* AView, const std::vector<int>& ASelected,
                                  const std::vector<int>& ADeselected);
    static void WidthFromPeer(TListView* AView, int AColumn, int AWidth);
    static void ColumnClicked(TListView* AView, int AColumn);
    static bool Edited(TListView* AView, int ARow, std::string AText);
    static void CheckedFromPeer(TListView* AView, int ARow, bool AChecked);
};

namespace detail {

// What either view reads of its list view: a row per item, a column per column in report style.
// It asks through the view each time, so that it answers nothing once the view no longer belongs
// to a list view.
class TListModel final : public QAbstractTableModel {
public:
    explicit TListModel(QAbstractItemView* AView) : QAbstractTableModel(AView), FView(AView) {}

    [[nodiscard]] TListView* Owner() const;

    [[nodiscard]] int rowCount(const QModelIndex& AParent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& AParent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    [[nodiscard]] QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

    void BeginInsert(int ARow) { beginInsertRows(QModelIndex(), ARow, ARow); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int ARow) { beginRemoveRows(QModelIndex(), ARow, ARow); }
    void EndRemove() { endRemoveRows(); }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void BeginReset() {
        beginResetModel();
        FResetting = true;
    }
    void EndReset() {
        if (std::exchange(FResetting, false))
            endResetModel();
    }
    void RowChanged(int ARow) {
        emit dataChanged(index(ARow, 0), index(ARow, std::max(columnCount({}) - 1, 0)));
    }
    void HeadersChanged() {
        emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount({}) - 1, 0));
        emit dataChanged(index(0, 0), index(std::max(rowCount({}) - 1, 0), std::max(columnCount({}) - 1, 0)));
    }

    // The view's selection is being set from the list view's items.
    bool Pushing = false;

private:
    QAbstractItemView* FView;
    bool FResetting = false;
};

// The list view's Qt view and its model, or null while it has none.
QAbstractItemView* ViewOf(const TListView* AView);
TListModel* ModelOf(const TListView* AView);

} // namespace detail
} // namespace vcl
