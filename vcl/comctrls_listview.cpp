/*
 * Keeps the columns and items of a list view as plain objects and reports their changes to a Qt
 * model and view, when those exist. Setters store a value first and then call the list view, which
 * tells the model or calls PushLook. The other way, TListViewAccess brings the user's selecting,
 * resizing, clicking, editing and checking back into the same objects and runs the events. The two
 * vectors in TListView are the one record of order and membership, and each column or item points
 * back to its view. BeginUpdate and EndUpdate must pair up, since the model hears of no single
 * change between them.
 */
#include "vcl/comctrls_listview.h"

#include "vcl/comctrls_listview_p.h"
#include "vcl/controls_p.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <utility>

namespace vcl {

VCL_PUBLISH(TListColumn) {
    p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth);
    p.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
}

VCL_PUBLISH(TListItem) {
    p.Property("Caption", &TListItem::Caption, &TListItem::SetCaption);
    // Published without a setter: the item owns this list, so a description fills it in place.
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

// --- TListColumn ---------------------------------------------------------------------------------

TListColumn::TListColumn(TComponent* AOwner) : TComponent(AOwner) {}

// Deleting a column is enough to take it out of its list view. A view being destroyed clears
// FListView first, so there is no call back into it.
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
    // A negative width is stored as 0, so -5 gives a column of no width.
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

// Searched for afresh on each call, because no position is stored that inserting or removing other
// columns could make stale.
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

// Moves the column between list views, or out of one when AParent is null. It joins the new view
// as the last column, so columns nested in a description keep the order they are written in.
// Naming the present parent again changes nothing, not even the position.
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
    // Callers edit the sub items through the pointer from SubItems(), past any setter here, so
    // this event is how the row learns that it must be refreshed.
    FSubItems->OnChange = TNotifyEvent::Bind<&TListItem::SubItemsChanged>(this);
}

TListItem::~TListItem() {
    Destroying();
    // Unhooked before the item leaves its view, so that no change to the texts calls into an item
    // that is half destroyed.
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

// Stores the flag before telling the list view, since ItemSelected reads it from the item. Without
// a list view the flag just waits, and InsertItem pushes it to the view later.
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
    // Does nothing while the item has no list view, or the list view has no Qt view yet.
    if (QAbstractItemView* view = FListView != nullptr ? detail::ViewOf(FListView) : nullptr)
        view->scrollTo(view->model()->index(Index(), 0));
}

TComponent* TListItem::GetParentComponent() const {
    return FListView;
}

// Works as for columns: the item leaves its old view before it is appended to the new one, and
// null only takes it out.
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
    // The vector is not touched here: the destructor calls RemoveColumn, which erases the entry.
    // An index out of bounds raises in Items before anything is deleted.
    delete Items(AIndex);
}

void TListColumns::Clear() {
    // Goes from the back, so no remaining column has to move up: with three columns, 2, 1 and 0
    // are deleted.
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
    // An index equal to Count is allowed and appends: with three items, 0 to 3 are accepted and 4
    // raises.
    if (AIndex < 0 || AIndex > Count())
        RaiseListIndexError(AIndex);
    // Made without an owner; from InsertItem on, the list view is what deletes it.
    auto* item = new TListItem(nullptr);
    FView.InsertItem(item, AIndex);
    return item;
}

void TListItems::Delete(int AIndex) {
    // As with columns, the item's destructor takes it out of FItems through RemoveItem.
    delete Item(AIndex);
}

void TListItems::Clear() {
    // Inside an update the removals skip the model one by one, and the view gets a single reset.
    BeginUpdate();
    try {
        while (Count() > 0)
            Delete(Count() - 1);
    } catch (...) {
        // Closes the update on failure too; a level left raised would keep the view from following
        // later changes.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The view is told once for the whole update: a reset that begins with it and ends with it.
void TListItems::BeginUpdate() {
    // The level counts even when there is no model, so nested calls balance with or without a
    // view.
    if (FView.FUpdateLevel++ == 0)
        if (detail::TListModel* model = detail::ModelOf(&FView))
            model->BeginReset();
}

void TListItems::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored. In nested updates only the outermost call
    // goes on: from level 2 the first call leaves 1 and returns, the second reaches 0 and ends the
    // reset.
    if (FView.FUpdateLevel == 0 || --FView.FUpdateLevel > 0)
        return;
    if (detail::TListModel* model = detail::ModelOf(&FView)) {
        // The reset must end before the look is pushed, because Qt drops a view's selection when
        // its model resets.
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
        // With the back pointer cleared, the item's destructor does not come back to RemoveItem.
        // FItems is already empty here, so nothing can find an item that is being deleted.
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
    // While an update is open the model is left alone, as its reset has already begun; EndUpdate
    // finishes it and pushes the look.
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

// Puts the item at AIndex, brought into range: with three items, 9 becomes 3 and -1 becomes 0. The
// vector changes between BeginInsert and EndInsert, because Qt requires a model to announce new
// rows before they exist and confirm them after. An item selected before it joined needs a
// PushLook to show as selected.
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

// Takes the item out without deleting it, so the destructor and SetParentComponent can both use
// it. The row is worked out before the erase, which must lie between BeginRemove and EndRemove.
// OnSelectItem is not run here, even for a selected item.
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
        // Qt may move the current row and selection when a row goes; the flag marks such changes
        // as the program's, not the user's.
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
    // The reset that ends the update refreshes this row along with the others.
    if (FUpdateLevel > 0)
        return;
    if (detail::TListModel* model = detail::ModelOf(this))
        model->RowChanged(Items()->IndexOf(AItem));
}

// Settles all flags and the view first and runs the events last, so handlers see the final state.
// Without MultiSelect, selecting B while A is selected clears A, pushes the look, then runs
// OnSelectItem for A with false and for B with true.
void TListView::ItemSelected(TListItem* AItem) {
    std::vector<std::unique_ptr<TComponentRef<TListItem>>> deselected;
    if (AItem->FSelected && !FMultiSelect) {
        for (TListItem* other : FItems) {
            if (other != AItem && other->FSelected) {
                // Set directly, since SetSelected would come back into this method and run the
                // event before the rest is settled.
                other->FSelected = false;
                deselected.push_back(std::make_unique<TComponentRef<TListItem>>(other));
            }
        }
    }
    PushLook();
    if (QAbstractItemView* view = detail::ViewOf(this); view != nullptr && AItem->FSelected) {
        detail::TListModel* model = detail::ModelOf(this);
        model->Pushing = true;
        // Moves the keyboard's current row to the item; NoUpdate leaves the selection just pushed
        // as it is.
        view->selectionModel()->setCurrentIndex(model->index(Items()->IndexOf(AItem), 0),
                                                QItemSelectionModel::NoUpdate);
        model->Pushing = false;
    }
    // Handlers may destroy items, so each is held by a reference that is asked again before its
    // event.
    const TComponentRef<TListItem> item(AItem);
    for (const auto& other : deselected)
        if (TListItem* still = other->Get(); still != nullptr && !IsDestroying())
            OnSelectItem(this, still, false);
    // An item that an earlier handler moved to another list view gets no event from this one. The
    // flag is read again, as a handler may have changed it.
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
    // The others are deselected here only with MultiSelect; without it ItemSelected does that when
    // AItem becomes selected.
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
    // An index out of range deselects everything instead of raising: with three items, both -1 and
    // 3 do so.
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
    // During an update items can go before the view hears of it, so its current row may lie past
    // the end.
    return row < Items()->Count() ? Items()->Item(row) : nullptr;
}

void TListView::SetViewStyle(TViewStyle AStyle) {
    if (AStyle == FViewStyle)
        return;
    // Worked out before FViewStyle is overwritten. It is true only when one of the two styles is
    // vsReport: vsList to vsReport remakes the view, vsIcon to vsList only pushes the look.
    const bool report = (AStyle == vsReport) != (FViewStyle == vsReport);
    FViewStyle = AStyle;
    // A table for a report, a list for the other styles: the other kind is made afresh.
    if (report)
        RecreatePeer();
    else
        PushLook();
}

// Items, columns and selection live in this object and not in the Qt view, so they outlast the
// exchange. Without a peer there is nothing to replace.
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
    // Turning MultiSelect off keeps the first selected item in list order: of rows 1, 3 and 4,
    // only 1 stays selected. The others are cleared without OnSelectItem.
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
    // Only two borders are kept: any style other than bsNone is stored as bsSingle.
    FBorderStyle = AStyle == bsNone ? bsNone : bsSingle;
    PushLook();
}

// Takes over a selection the user made in the view, so nothing is pushed back. Rows whose flag
// already agrees are dropped and cause no event. Both lists are stored before any handler runs: on
// a move from row 0 to row 2, the handler called for row 0 already finds row 2 selected.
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
    // Written straight to the field, because SetWidth would push the width back to the view that
    // has just reported it.
    if (AColumn >= 0 && AColumn < AView->Columns()->Count())
        AView->FColumns[static_cast<std::size_t>(AColumn)]->FWidth = AWidth;
}

void TListViewAccess::ColumnClicked(TListView* AView, int AColumn) {
    if (AColumn >= 0 && AColumn < AView->Columns()->Count())
        AView->OnColumnClick(AView, AView->Columns()->Items(AColumn));
}

// Runs OnEdited before storing, so the handler can alter AText and its version becomes the
// caption. The item is asked for again afterwards, in case the handler destroyed it. False means
// only that the row does not exist.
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
    // Goes through SetChecked, so a real change refreshes the row and an equal value stops there.
    if (ARow >= 0 && ARow < AView->Items()->Count())
        AView->Items()->Item(ARow)->SetChecked(AChecked);
}

} // namespace vcl
