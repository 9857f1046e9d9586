// Common controls, part of comctrls: list views with their columns and items.
#pragma once

#include "vcl/controls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TListView;

enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
VCL_ENUM(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")

// A column of a list view in report style. A description nests it in its list view:
//   Column1: TListColumn { Caption = "이름" Width = 120 }
// A column belongs to its list view, which destroys it when it goes itself; a column destroyed
// first leaves the list view.
class TListColumn : public TComponent {
    VCL_CLASS(TListColumn, TComponent)
public:
    // AOwner (may be null) owns the column; it shows once a list view is its parent.
    explicit TListColumn(TComponent* AOwner);
    ~TListColumn() override;

    [[nodiscard]] const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& ACaption);
    // In pixels; the user's resizing sets it too.
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int AWidth);
    // How the column's heading and texts line up.
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);
    // The position among the list view's columns, or -1.
    [[nodiscard]] int Index() const;
    [[nodiscard]] TListView* ListView() const { return FListView; }

    // A description nests a column in a list view only (EInvalidOperation otherwise).
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TListView;
    friend class TListColumns;
    friend class TListViewAccess;
    void Changed();

    TListView* FListView = nullptr;
    std::string FCaption;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

// An item (a row) of a list view: its Caption in the first column, SubItems in the others. A
// description nests it in its list view:
//   Item1: TListItem { Caption = "가나상사" SubItems = ["서울", "02-123-4567"] }
// Like a column, it belongs to its list view.
class TListItem : public TComponent {
    VCL_CLASS(TListItem, TComponent)
public:
    explicit TListItem(TComponent* AOwner);
    ~TListItem() override;

    [[nodiscard]] const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& ACaption);
    // Owned by the item; the texts of the second column on.
    [[nodiscard]] TStrings* SubItems() const { return FSubItems.get(); }
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AIndex) { FImageIndex = AIndex; }
    // The mark of a list view with Checkboxes.
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool AChecked);
    // Selecting runs the list view's OnSelectItem, as the user's selecting does; without
    // MultiSelect it deselects the item selected before.
    [[nodiscard]] bool Selected() const { return FSelected; }
    void SetSelected(bool ASelected);
    // The program's own pointer; not owned.
    [[nodiscard]] void* Data() const { return FData; }
    void SetData(void* AData) { FData = AData; }
    [[nodiscard]] int Index() const;
    [[nodiscard]] TListView* ListView() const { return FListView; }
    // Shows the item, scrolling the list as needed.
    void MakeVisible();

    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TListView;
    friend class TListItems;
    friend class TListViewAccess;
    void SubItemsChanged(TObject* Sender);
    void Changed();

    TListView* FListView = nullptr;
    std::string FCaption;
    std::unique_ptr<TStrings> FSubItems;
    int FImageIndex = -1;
    bool FChecked = false;
    bool FSelected = false;
    void* FData = nullptr;
};

// A list view's columns, in their order.
class TListColumns {
public:
    explicit TListColumns(TListView& AView) : FView(AView) {}
    [[nodiscard]] int Count() const;
    // EListError for an index out of bounds.
    [[nodiscard]] TListColumn* Items(int AIndex) const;
    [[nodiscard]] TListColumn* operator[](int AIndex) const { return Items(AIndex); }
    // A new last column, which the list view owns.
    TListColumn* Add();
    void Delete(int AIndex);
    void Clear();

private:
    TListView& FView;
};

// A list view's items, in their order.
class TListItems {
public:
    explicit TListItems(TListView& AView) : FView(AView) {}
    [[nodiscard]] int Count() const;
    // EListError for an index out of bounds.
    [[nodiscard]] TListItem* Item(int AIndex) const;
    [[nodiscard]] TListItem* operator[](int AIndex) const { return Item(AIndex); }
    [[nodiscard]] int IndexOf(const TListItem* AItem) const;
    // A new item at the end (at AIndex), which the list view owns.
    TListItem* Add();
    TListItem* Insert(int AIndex);
    void Delete(int AIndex);
    void Clear();
    // Many changes at once: the view follows at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    TListView& FView;
};

// The item and whether it became selected (true) or stopped being it (false).
using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = TEvent<void(TObject* Sender, TListColumn* Column)>;
// The user edited an item's caption: S is the new text, and may be changed.
using TLVEditedEvent = TEvent<void(TObject* Sender, TListItem* Item, std::string& S)>;

// A list of items. In report style (vsReport) each item is a row under the columns' headings,
// which the user may click (OnColumnClick) and resize; in the other styles the captions flow in
// columns (vsList) or as icons. The arrows move the selection; without ReadOnly, F2 or a click
// on the selected item edits its caption.
class TListView : public TWinControl {
    VCL_CLASS(TListView, TWinControl)
public:
    explicit TListView(TComponent* AOwner);
    // Destroys its items and columns.
    ~TListView() override;

    // Owned by the list view.
    [[nodiscard]] TListColumns* Columns() const { return FColumnList.get(); }
    [[nodiscard]] TListItems* Items() const { return FItemList.get(); }

    [[nodiscard]] TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle AStyle);
    // The whole row shows selected, not only the caption (report style).
    [[nodiscard]] bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool ARowSelect);
    // No editing of the captions by the user.
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly);
    [[nodiscard]] bool GridLines() const { return FGridLines; }
    void SetGridLines(bool AGridLines);
    // The selection shows only while the list view has the focus.
    [[nodiscard]] bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AHideSelection);
    [[nodiscard]] bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AMultiSelect);
    [[nodiscard]] bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool AShow);
    // A check box before each item (its Checked).
    [[nodiscard]] bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool ACheckboxes);
    [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AStyle);

    // The first selected item, or null; setting selects it alone (null: none).
    [[nodiscard]] TListItem* Selected() const;
    void SetSelected(TListItem* AItem);
    // The index of Selected, -1 for none.
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int AIndex);
    [[nodiscard]] int SelCount() const;
    // The item that has the keyboard's focus, or null.
    [[nodiscard]] TListItem* ItemFocused() const;

    // The open caption editor keeps Enter and Escape from the form's buttons.
    [[nodiscard]] bool WantsKey(std::uint16_t AShortCut) const override;

    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    TLVEditedEvent OnEdited;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    void FontChanged() override;

private:
    friend class TListColumn;
    friend class TListItem;
    friend class TListColumns;
    friend class TListItems;
    friend class TListViewAccess; // the Qt side: selection, widths, clicks and edits from the view

    void InsertColumn(TListColumn* AColumn, int AIndex);
    void RemoveColumn(TListColumn* AColumn);
    void ColumnChanged(TListColumn* AColumn);
    void InsertItem(TListItem* AItem, int AIndex);
    void RemoveItem(TListItem* AItem);
    void ItemChanged(TListItem* AItem);
    // AItem's selection changed (already stored): the view follows, OnSelectItem runs.
    void ItemSelected(TListItem* AItem);
    void RecreatePeer();
    void PushLook();

    std::vector<TListColumn*> FColumns;
    std::vector<TListItem*> FItems;
    std::unique_ptr<TListColumns> FColumnList;
    std::unique_ptr<TListItems> FItemList;
    int FUpdateLevel = 0;
    TViewStyle FViewStyle = vsIcon;
    bool FRowSelect = false;
    bool FReadOnly = false;
    bool FGridLines = false;
    bool FHideSelection = true;
    bool FMultiSelect = false;
    bool FShowColumnHeaders = true;
    bool FCheckboxes = false;
    TFormBorderStyle FBorderStyle = bsSingle;
};

} // namespace vcl
