#include "vcl/comctrls_listview.h"

#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vcl {

VCL_PUBLISH(TListColumn) {
    p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth);
    p.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
}

VCL_PUBLISH(TListItem) {
    p.Property("Caption", &TListItem::Caption, &TListItem::SetCaption);
    p.Strings("SubItems", &TListItem::SubItems);
    p.Property("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex);
    p.Property("Checked", &TListItem::Checked, &TListItem::SetChecked);
}

VCL_PUBLISH(TListView) {
    p.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle);
    p.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect);
    p.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly);
    p.Property("GridLines", &TListView::GridLines, &TListView::SetGridLines);
    p.Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection);
    p.Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect);
    p.Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders);
    p.Property("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes);
    p.Property("BorderStyle", &TListView::BorderStyle, &TListView::SetBorderStyle);
    p.Event("OnSelectItem", &TListView::OnSelectItem);
    p.Event("OnColumnClick", &TListView::OnColumnClick);
    p.Event("OnEdited", &TListView::OnEdited);
}

using detail::TControlAccess;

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
namespace {

Qt::Alignment QtAlignment(TAlignment AAlignment) {
    switch (AAlignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// What either view reads of its list view: a row per item, a column per column in report style.
// It asks through the view each time, so that it answers nothing once the view no longer belongs
// to a list view.
class TListModel final : public QAbstractTableModel {
public:
    explicit TListModel(QAbstractItemView* AView) : QAbstractTableModel(AView), FView(AView) {}

    [[nodiscard]] TListView* Owner() const { return dyn_cast<TListView>(ControlOfWidget(FView)); }

    [[nodiscard]] int rowCount(const QModelIndex& AParent) const override {
        const TListView* owner = Owner();
        return AParent.isValid() || owner == nullptr ? 0 : owner->Items()->Count();
    }

    [[nodiscard]] int columnCount(const QModelIndex& AParent) const override {
        const TListView* owner = Owner();
        if (AParent.isValid() || owner == nullptr)
            return 0;
        return owner->ViewStyle() == vsReport ? std::max(owner->Columns()->Count(), 1) : 1;
    }

    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole) const override {
        return GuardedResult(QVariant(), [&]() -> QVariant {
            const TListView* owner = Owner();
            if (owner == nullptr || !AIndex.isValid() || AIndex.row() >= owner->Items()->Count())
                return {};
            const TListItem* item = owner->Items()->Item(AIndex.row());
            const int column = AIndex.column();
            switch (ARole) {
            case Qt::DisplayRole:
            case Qt::EditRole:
            case Qt::AccessibleTextRole:
                if (column == 0)
                    return QString::fromStdString(item->Caption());
                if (column - 1 < item->SubItems()->Count())
                    return QString::fromStdString(item->SubItems()->Strings(column - 1));
                return QString();
            case Qt::TextAlignmentRole:
                if (owner->ViewStyle() == vsReport && column < owner->Columns()->Count())
                    return static_cast<int>(QtAlignment(owner->Columns()->Items(column)->Alignment()));
                return {};
            case Qt::CheckStateRole:
                if (column == 0 && owner->Checkboxes())
                    return item->Checked() ? Qt::Checked : Qt::Unchecked;
                return {};
            default:
                return {};
            }
        });
    }

    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override {
        return GuardedResult(false, [&] {
            TListView* owner = Owner();
            if (owner == nullptr || !AIndex.isValid() || AIndex.column() != 0)
                return false;
            // What the handlers run may destroy the list view while Qt is inside the view.
            TQtClickScope scope;
            if (ARole == Qt::EditRole)
                return TListViewAccess::Edited(owner, AIndex.row(), AValue.toString().toStdString());
            if (ARole == Qt::CheckStateRole) {
                TListViewAccess::CheckedFromPeer(owner, AIndex.row(), AValue.toInt() == Qt::Checked);
                return true;
            }
            return false;
        });
    }

    [[nodiscard]] QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
        const TListView* owner = Owner();
        if (owner == nullptr || AOrientation != Qt::Horizontal || ASection >= owner->Columns()->Count())
            return {};
        const TListColumn* column = owner->Columns()->Items(ASection);
        if (ARole == Qt::DisplayRole || ARole == Qt::AccessibleTextRole)
            return QString::fromStdString(column->Caption());
        if (ARole == Qt::TextAlignmentRole)
            return static_cast<int>(QtAlignment(column->Alignment()));
        return {};
    }

    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override {
        const TListView* owner = Owner();
        if (owner == nullptr || !AIndex.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (AIndex.column() == 0 && !owner->ReadOnly())
            flags |= Qt::ItemIsEditable;
        if (AIndex.column() == 0 && owner->Checkboxes())
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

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

// The caption's editor takes Hangul from the input method.
class TListDelegate final : public QStyledItemDelegate {
public:
    explicit TListDelegate(QAbstractItemView* AView) : QStyledItemDelegate(AView) {}

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        // Hangul is composed by the input method straight into the caption.
        editor->setAttribute(Qt::WA_InputMethodEnabled, true);
        return editor;
    }
};

// Both views: a syllable still being composed when the caption's editor closes belongs to it; with
// HideSelection the selection shows only while the view has the focus.
template <class V>
class TListPeer final : public V {
public:
    explicit TListPeer(QWidget* AParent) : V(AParent) {}

    // Shows or hides the selection as the focus and HideSelection say.
    void ShowSelection() {
        const auto* owner = dyn_cast<TListView>(ControlOfWidget(this));
        const bool shown = owner == nullptr || !owner->HideSelection() || this->hasFocus() ||
                           this->isAncestorOf(QApplication::focusWidget());
        QPalette palette = QApplication::palette(this);
        if (!shown) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
                palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
            }
        }
        this->setPalette(palette);
    }

protected:
    void focusInEvent(QFocusEvent* AEvent) override {
        V::focusInEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    void focusOutEvent(QFocusEvent* AEvent) override {
        V::focusOutEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    // Without RowSelect an item is selected by its caption alone: whatever cells a press or a drag
    // covers, their rows' first cells are what is selected.
    void setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags ACommand) override {
        if constexpr (std::is_same_v<V, QTableView>) {
            if (this->selectionBehavior() == QAbstractItemView::SelectItems) {
                const QRect rect = ARect.normalized();
                const int last = this->model()->rowCount() - 1;
                int top = this->rowAt(rect.top());
                int bottom = this->rowAt(rect.bottom());
                top = top < 0 ? (rect.top() < 0 ? 0 : last) : top;
                bottom = bottom < 0 ? last : bottom;
                QItemSelection selection;
                if (last >= 0)
                    selection.select(this->model()->index(top, 0), this->model()->index(bottom, 0));
                this->selectionModel()->select(selection, ACommand);
                return;
            }
        }
        V::setSelection(ARect, ACommand);
    }

    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override {
        QPointer<QWidget> editor = AEditor;
        if (AEditor != nullptr && AEditor->hasFocus() && AHint != QAbstractItemDelegate::RevertModelCache)
            QGuiApplication::inputMethod()->commit();
        if (editor != nullptr)
            V::closeEditor(editor, AHint);
    }

    // The keys as in a list: Left and Right scroll the columns, Home and End go to the first and
    // the last item.
    QModelIndex moveCursor(QAbstractItemView::CursorAction AAction,
                           Qt::KeyboardModifiers AModifiers) override {
        if constexpr (std::is_same_v<V, QTableView>) {
            QScrollBar* bar = this->horizontalScrollBar();
            switch (AAction) {
            case QAbstractItemView::MoveLeft:
                bar->setValue(bar->value() - bar->singleStep());
                return this->currentIndex();
            case QAbstractItemView::MoveRight:
                bar->setValue(bar->value() + bar->singleStep());
                return this->currentIndex();
            case QAbstractItemView::MoveHome:
                return this->model()->index(0, 0);
            case QAbstractItemView::MoveEnd:
                return this->model()->index(this->model()->rowCount() - 1, 0);
            default: {
                const QModelIndex next = V::moveCursor(AAction, AModifiers);
                return next.isValid() ? next.siblingAtColumn(0) : next;
            }
            }
        } else {
            return V::moveCursor(AAction, AModifiers);
        }
    }
};

using TReportPeer = TListPeer<QTableView>;
using TItemsPeer = TListPeer<QListView>;

QAbstractItemView* ViewOf(const TListView* AView) {
    return qobject_cast<QAbstractItemView*>(TControlAccess::Peer(AView));
}

TListModel* ModelOf(const TListView* AView) {
    QAbstractItemView* view = ViewOf(AView);
    return view != nullptr ? static_cast<TListModel*>(view->model()) : nullptr;
}

} // namespace
} // namespace detail

// --- TListColumn ---------------------------------------------------------------------------------

TListColumn::TListColumn(TComponent* AOwner) : TComponent(AOwner) {}

TListColumn::~TListColumn() {
    Destroying();
    if (FListView != nullptr)
        FListView->RemoveColumn(this);
}

void TListColumn::SetCaption(const std::string& ACaption) {
    FCaption = ACaption;
    Changed();
}

void TListColumn::SetWidth(int AWidth) {
    FWidth = std::max(AWidth, 0);
    Changed();
}

void TListColumn::SetAlignment(TAlignment AAlignment) {
    FAlignment = AAlignment;
    Changed();
}

void TListColumn::Changed() {
    if (FListView != nullptr)
        FListView->ColumnChanged(this);
}

int TListColumn::Index() const {
    if (FListView == nullptr)
        return -1;
    const auto& columns = FListView->FColumns;
    const auto it = std::find(columns.begin(), columns.end(), this);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

TComponent* TListColumn::GetParentComponent() const {
    return FListView;
}

void TListColumn::SetParentComponent(TComponent* AParent) {
    auto* view = dyn_cast<TListView>(AParent);
    if (AParent != nullptr && view == nullptr)
        TComponent::SetParentComponent(AParent); // refuses
    if (view == FListView)
        return;
    if (FListView != nullptr)
        FListView->RemoveColumn(this);
    if (view != nullptr)
        view->InsertColumn(this, view->Columns()->Count());
}

// --- TListItem -----------------------------------------------------------------------------------

TListItem::TListItem(TComponent* AOwner) : TComponent(AOwner), FSubItems(std::make_unique<TStrings>()) {
    FSubItems->OnChange = TNotifyEvent::Bind<&TListItem::SubItemsChanged>(this);
}

TListItem::~TListItem() {
    Destroying();
    FSubItems->OnChange.Clear();
    if (FListView != nullptr)
        FListView->RemoveItem(this);
}

void TListItem::SetCaption(const std::string& ACaption) {
    if (ACaption == FCaption)
        return;
    FCaption = ACaption;
    Changed();
}

void TListItem::SetChecked(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    Changed();
}

void TListItem::SubItemsChanged(TObject* /*Sender*/) {
    Changed();
}

void TListItem::Changed() {
    if (FListView != nullptr)
        FListView->ItemChanged(this);
}

void TListItem::SetSelected(bool ASelected) {
    if (ASelected == FSelected)
        return;
    FSelected = ASelected;
    if (FListView != nullptr)
        FListView->ItemSelected(this);
}

int TListItem::Index() const {
    if (FListView == nullptr)
        return -1;
    return FListView->Items()->IndexOf(this);
}

void TListItem::MakeVisible() {
    if (QAbstractItemView* view = FListView != nullptr ? detail::ViewOf(FListView) : nullptr)
        view->scrollTo(view->model()->index(Index(), 0));
}

TComponent* TListItem::GetParentComponent() const {
    return FListView;
}

void TListItem::SetParentComponent(TComponent* AParent) {
    auto* view = dyn_cast<TListView>(AParent);
    if (AParent != nullptr && view == nullptr)
        TComponent::SetParentComponent(AParent); // refuses
    if (view == FListView)
        return;
    if (FListView != nullptr)
        FListView->RemoveItem(this);
    if (view != nullptr)
        view->InsertItem(this, view->Items()->Count());
}

// --- The collections -----------------------------------------------------------------------------

int TListColumns::Count() const {
    return static_cast<int>(FView.FColumns.size());
}

TListColumn* TListColumns::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    return FView.FColumns[static_cast<std::size_t>(AIndex)];
}

TListColumn* TListColumns::Add() {
    auto* column = new TListColumn(nullptr);
    FView.InsertColumn(column, Count());
    return column;
}

void TListColumns::Delete(int AIndex) {
    delete Items(AIndex);
}

void TListColumns::Clear() {
    while (Count() > 0)
        Delete(Count() - 1);
}

int TListItems::Count() const {
    return static_cast<int>(FView.FItems.size());
}

TListItem* TListItems::Item(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    return FView.FItems[static_cast<std::size_t>(AIndex)];
}

int TListItems::IndexOf(const TListItem* AItem) const {
    const auto it = std::find(FView.FItems.begin(), FView.FItems.end(), AItem);
    return it == FView.FItems.end() ? -1 : static_cast<int>(it - FView.FItems.begin());
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Insert(int AIndex) {
    if (AIndex < 0 || AIndex > Count())
        RaiseListIndexError(AIndex);
    auto* item = new TListItem(nullptr);
    FView.InsertItem(item, AIndex);
    return item;
}

void TListItems::Delete(int AIndex) {
    delete Item(AIndex);
}

void TListItems::Clear() {
    BeginUpdate();
    try {
        while (Count() > 0)
            Delete(Count() - 1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The view is told once for the whole update: a reset that begins with it and ends with it.
void TListItems::BeginUpdate() {
    if (FView.FUpdateLevel++ == 0)
        if (detail::TListModel* model = detail::ModelOf(&FView))
            model->BeginReset();
}

void TListItems::EndUpdate() {
    if (FView.FUpdateLevel == 0 || --FView.FUpdateLevel > 0)
        return;
    if (detail::TListModel* model = detail::ModelOf(&FView)) {
        model->EndReset();
        FView.PushLook();
    }
}

// --- TListView -----------------------------------------------------------------------------------

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner), FColumnList(std::make_unique<TListColumns>(*this)),
      FItemList(std::make_unique<TListItems>(*this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
    Destroying();
    // The view may outlive the list view by a moment (deleted once Qt is done with it); it shows
    // nothing from now on.
    if (detail::TListModel* model = detail::ModelOf(this))
        model->Reset();
    // Items and columns go with the list view, those a description made too (as controls go with
    // their parent).
    for (TListItem* item : std::exchange(FItems, {})) {
        item->FListView = nullptr;
        delete item;
    }
    for (TListColumn* column : std::exchange(FColumns, {})) {
        column->FListView = nullptr;
        delete column;
    }
}

void TListView::InsertColumn(TListColumn* AColumn, int AIndex) {
    AColumn->FListView = this;
    FColumns.insert(FColumns.begin() + std::clamp(AIndex, 0, static_cast<int>(FColumns.size())), AColumn);
    if (detail::TListModel* model = FUpdateLevel == 0 ? detail::ModelOf(this) : nullptr) {
        model->Reset();
        PushLook();
    }
}

void TListView::RemoveColumn(TListColumn* AColumn) {
    AColumn->FListView = nullptr;
    if (IsDestroying())
        return;
    std::erase(FColumns, AColumn);
    if (detail::TListModel* model = FUpdateLevel == 0 ? detail::ModelOf(this) : nullptr) {
        model->Reset();
        PushLook();
    }
}

void TListView::ColumnChanged(TListColumn* /*AColumn*/) {
    if (detail::TListModel* model = FUpdateLevel == 0 ? detail::ModelOf(this) : nullptr) {
        model->HeadersChanged();
        PushLook();
    }
}

void TListView::InsertItem(TListItem* AItem, int AIndex) {
    AItem->FListView = this;
    const int at = std::clamp(AIndex, 0, static_cast<int>(FItems.size()));
    detail::TListModel* model = FUpdateLevel == 0 ? detail::ModelOf(this) : nullptr;
    if (model != nullptr)
        model->BeginInsert(at);
    FItems.insert(FItems.begin() + at, AItem);
    if (model != nullptr) {
        model->EndInsert();
        if (AItem->FSelected)
            PushLook();
    }
}

void TListView::RemoveItem(TListItem* AItem) {
    AItem->FListView = nullptr;
    if (IsDestroying())
        return;
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it == FItems.end())
        return;
    detail::TListModel* model = FUpdateLevel == 0 ? detail::ModelOf(this) : nullptr;
    const int row = static_cast<int>(it - FItems.begin());
    if (model != nullptr) {
        model->Pushing = true;
        model->BeginRemove(row);
    }
    FItems.erase(it);
    if (model != nullptr) {
        model->EndRemove();
        model->Pushing = false;
    }
}

void TListView::ItemChanged(TListItem* AItem) {
    if (FUpdateLevel > 0)
        return;
    if (detail::TListModel* model = detail::ModelOf(this))
        model->RowChanged(Items()->IndexOf(AItem));
}

void TListView::ItemSelected(TListItem* AItem) {
    std::vector<std::unique_ptr<TComponentRef<TListItem>>> deselected;
    if (AItem->FSelected && !FMultiSelect) {
        for (TListItem* other : FItems) {
            if (other != AItem && other->FSelected) {
                other->FSelected = false;
                deselected.push_back(std::make_unique<TComponentRef<TListItem>>(other));
            }
        }
    }
    PushLook();
    if (QAbstractItemView* view = detail::ViewOf(this); view != nullptr && AItem->FSelected) {
        detail::TListModel* model = detail::ModelOf(this);
        model->Pushing = true;
        view->selectionModel()->setCurrentIndex(model->index(Items()->IndexOf(AItem), 0),
                                                QItemSelectionModel::NoUpdate);
        model->Pushing = false;
    }
    const TComponentRef<TListItem> item(AItem);
    for (const auto& other : deselected)
        if (TListItem* still = other->Get(); still != nullptr && !IsDestroying())
            OnSelectItem(this, still, false);
    if (TListItem* still = item.Get(); still != nullptr && still->FListView == this)
        OnSelectItem(this, still, still->FSelected);
}

TListItem* TListView::Selected() const {
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [](const TListItem* I) { return I->FSelected; });
    return it == FItems.end() ? nullptr : *it;
}

void TListView::SetSelected(TListItem* AItem) {
    if (AItem == nullptr) {
        for (TListItem* item : std::vector<TListItem*>(FItems))
            item->SetSelected(false);
        return;
    }
    if (AItem->FListView != this)
        throw EInvalidOperation(Format("The item is not one of '%s'", Name()));
    if (FMultiSelect)
        for (TListItem* item : std::vector<TListItem*>(FItems))
            if (item != AItem)
                item->SetSelected(false);
    AItem->SetSelected(true);
}

int TListView::ItemIndex() const {
    const TListItem* item = Selected();
    return item != nullptr ? Items()->IndexOf(item) : -1;
}

void TListView::SetItemIndex(int AIndex) {
    SetSelected(AIndex >= 0 && AIndex < Items()->Count() ? Items()->Item(AIndex) : nullptr);
}

int TListView::SelCount() const {
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const TListItem* I) { return I->FSelected; }));
}

TListItem* TListView::ItemFocused() const {
    const QAbstractItemView* view = detail::ViewOf(this);
    if (view == nullptr || !view->currentIndex().isValid())
        return nullptr;
    const int row = view->currentIndex().row();
    return row < Items()->Count() ? Items()->Item(row) : nullptr;
}

void TListView::SetViewStyle(TViewStyle AStyle) {
    if (AStyle == FViewStyle)
        return;
    const bool report = (AStyle == vsReport) != (FViewStyle == vsReport);
    FViewStyle = AStyle;
    // A table for a report, a list for the other styles: the other kind is made afresh.
    if (report)
        RecreatePeer();
    else
        PushLook();
}

void TListView::RecreatePeer() {
    if (!PeerAllocated())
        return;
    TControlAccess::DestroyPeer(this);
    TControlAccess::NeedPeer(this);
}

void TListView::SetRowSelect(bool ARowSelect) {
    FRowSelect = ARowSelect;
    PushLook();
}

void TListView::SetReadOnly(bool AReadOnly) {
    FReadOnly = AReadOnly;
    PushLook();
}

void TListView::SetGridLines(bool AGridLines) {
    FGridLines = AGridLines;
    PushLook();
}

void TListView::SetHideSelection(bool AHideSelection) {
    FHideSelection = AHideSelection;
    PushLook();
}

void TListView::SetMultiSelect(bool AMultiSelect) {
    if (AMultiSelect == FMultiSelect)
        return;
    FMultiSelect = AMultiSelect;
    if (!FMultiSelect)
        if (TListItem* first = Selected())
            for (TListItem* item : FItems)
                if (item != first)
                    item->FSelected = false;
    PushLook();
}

void TListView::SetShowColumnHeaders(bool AShow) {
    FShowColumnHeaders = AShow;
    PushLook();
}

void TListView::SetCheckboxes(bool ACheckboxes) {
    FCheckboxes = ACheckboxes;
    if (detail::TListModel* model = FUpdateLevel == 0 ? detail::ModelOf(this) : nullptr)
        model->HeadersChanged();
}

void TListView::SetBorderStyle(TFormBorderStyle AStyle) {
    FBorderStyle = AStyle == bsNone ? bsNone : bsSingle;
    PushLook();
}

void TListView::CreatePeer(detail::TPeerParams& AParams) {
    QAbstractItemView* view = nullptr;
    if (FViewStyle == vsReport) {
        auto* table = new detail::TReportPeer(AParams.ParentWidget);
        table->verticalHeader()->hide();
        table->setTabKeyNavigation(false);
        table->setWordWrap(false);
        table->setCornerButtonEnabled(false);
        QHeaderView* header = table->horizontalHeader();
        header->setHighlightSections(false);
        header->setSectionsClickable(true);
        header->setMinimumSectionSize(0);
        view = table;
        QObject::connect(header, &QHeaderView::sectionClicked, table, [table](int ASection) {
            detail::Guarded([&] {
                detail::TQtClickScope scope;
                if (auto* self = dyn_cast<TListView>(detail::ControlOfWidget(table)))
                    TListViewAccess::ColumnClicked(self, ASection);
            });
        });
        QObject::connect(header, &QHeaderView::sectionResized, table, [table](int ASection, int, int ASize) {
            detail::Guarded([&] {
                auto* self = dyn_cast<TListView>(detail::ControlOfWidget(table));
                const auto* model = static_cast<const detail::TListModel*>(table->model());
                if (self != nullptr && model != nullptr && !model->Pushing)
                    TListViewAccess::WidthFromPeer(self, ASection, ASize);
            });
        });
    } else {
        view = new detail::TItemsPeer(AParams.ParentWidget);
    }
    view->setAttribute(Qt::WA_InputMethodEnabled, true);
    auto* model = new detail::TListModel(view);
    view->setModel(model);
    view->setItemDelegate(new detail::TListDelegate(view));
    AParams.Widget = view;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [view, model](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                         detail::Guarded([&] {
                             if (model->Pushing)
                                 return;
                             detail::TQtClickScope scope;
                             auto* self = dyn_cast<TListView>(detail::ControlOfWidget(view));
                             if (self == nullptr)
                                 return;
                             const auto rows = [](const QItemSelection& ASelection) {
                                 std::vector<int> out;
                                 for (const QModelIndex& index : ASelection.indexes())
                                     if (index.column() == 0)
                                         out.push_back(index.row());
                                 return out;
                             };
                             TListViewAccess::SelectionFromPeer(self, rows(ASelected), rows(ADeselected));
                         });
                     });
    QObject::connect(view, &QAbstractItemView::clicked, view, [view] {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TListView>(detail::ControlOfWidget(view)))
                self->Click();
        });
    });
}

void TListView::InitPeer() {
    // The model answered nothing while its view belonged to no list view yet.
    detail::ModelOf(this)->Reset();
    PushLook();
}

void TListView::FontChanged() {
    TWinControl::FontChanged();
    PushLook();
}

// The options, the columns' widths and the selection, from the list view to its view.
void TListView::PushLook() {
    QAbstractItemView* view = detail::ViewOf(this);
    if (view == nullptr || IsDestroying() || FUpdateLevel > 0)
        return;
    auto* model = static_cast<detail::TListModel*>(view->model());
    model->Pushing = true;
    view->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    // Without RowSelect only the first cell of an item is selected, and shows so.
    const bool rows = FRowSelect || FViewStyle != vsReport;
    view->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    view->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    if (auto* frame = qobject_cast<QFrame*>(view))
        frame->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    if (auto* table = qobject_cast<QTableView*>(view)) {
        table->setShowGrid(FGridLines);
        // A row as high as a line of the font, as the platform's report has them.
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
        QHeaderView* header = table->horizontalHeader();
        header->setVisible(FShowColumnHeaders && !FColumns.empty());
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (header->sectionSize(static_cast<int>(i)) != FColumns[i]->Width())
                header->resizeSection(static_cast<int>(i), FColumns[i]->Width());
        if (FColumns.empty())
            header->resizeSection(0, std::max(Width() - 4, 0));
    } else if (auto* list = qobject_cast<QListView*>(view)) {
        list->setViewMode(FViewStyle == vsIcon ? QListView::IconMode : QListView::ListMode);
        list->setFlow(FViewStyle == vsList ? QListView::TopToBottom : QListView::LeftToRight);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
    }
    QItemSelection selection;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FSelected) {
            const QModelIndex row = model->index(static_cast<int>(i), 0);
            selection.select(row, row);
        }
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (rows)
        command |= QItemSelectionModel::Rows;
    view->selectionModel()->select(selection, command);
    model->Pushing = false;
    if (auto* report = dynamic_cast<detail::TReportPeer*>(view))
        report->ShowSelection();
    else if (auto* items = dynamic_cast<detail::TItemsPeer*>(view))
        items->ShowSelection();
    view->viewport()->update();
}

bool TListView::WantsKey(std::uint16_t AShortCut) const {
    if (AShortCut != VK_RETURN && AShortCut != VK_ESCAPE)
        return false;
    const QAbstractItemView* view = detail::ViewOf(this);
    const QWidget* focus = QApplication::focusWidget();
    return view != nullptr && focus != nullptr && focus != view && view->isAncestorOf(focus);
}

void TListViewAccess::SelectionFromPeer(TListView* AView, const std::vector<int>& ASelected,
                                        const std::vector<int>& ADeselected) {
    std::vector<std::unique_ptr<TComponentRef<TListItem>>> off;
    std::vector<std::unique_ptr<TComponentRef<TListItem>>> on;
    for (const int row : ADeselected)
        if (row < AView->Items()->Count() && AView->FItems[static_cast<std::size_t>(row)]->FSelected) {
            AView->FItems[static_cast<std::size_t>(row)]->FSelected = false;
            off.push_back(
                std::make_unique<TComponentRef<TListItem>>(AView->FItems[static_cast<std::size_t>(row)]));
        }
    for (const int row : ASelected)
        if (row < AView->Items()->Count() && !AView->FItems[static_cast<std::size_t>(row)]->FSelected) {
            AView->FItems[static_cast<std::size_t>(row)]->FSelected = true;
            on.push_back(
                std::make_unique<TComponentRef<TListItem>>(AView->FItems[static_cast<std::size_t>(row)]));
        }
    // A handler may destroy the list view, or items: each is asked for as it comes.
    const TComponentRef<TListView> alive(AView);
    for (const auto& item : off)
        if (item->Get() != nullptr && alive.Get() != nullptr)
            AView->OnSelectItem(AView, item->Get(), false);
    for (const auto& item : on)
        if (item->Get() != nullptr && alive.Get() != nullptr)
            AView->OnSelectItem(AView, item->Get(), true);
}

void TListViewAccess::WidthFromPeer(TListView* AView, int AColumn, int AWidth) {
    if (AColumn >= 0 && AColumn < AView->Columns()->Count())
        AView->FColumns[static_cast<std::size_t>(AColumn)]->FWidth = AWidth;
}

void TListViewAccess::ColumnClicked(TListView* AView, int AColumn) {
    if (AColumn >= 0 && AColumn < AView->Columns()->Count())
        AView->OnColumnClick(AView, AView->Columns()->Items(AColumn));
}

bool TListViewAccess::Edited(TListView* AView, int ARow, std::string AText) {
    if (ARow < 0 || ARow >= AView->Items()->Count())
        return false;
    const TComponentRef<TListItem> item(AView->Items()->Item(ARow));
    AView->OnEdited(AView, item.Get(), AText);
    if (TListItem* still = item.Get())
        still->SetCaption(AText);
    return true;
}

void TListViewAccess::CheckedFromPeer(TListView* AView, int ARow, bool AChecked) {
    if (ARow >= 0 && ARow < AView->Items()->Count())
        AView->Items()->Item(ARow)->SetChecked(AChecked);
}

} // namespace vcl
