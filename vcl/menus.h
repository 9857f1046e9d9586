// Main menus and menu items, merging of main menus by group index, and shortcut keys.
#pragma once

#include "vcl/actnlist.h"
#include "vcl/classes.h"
#include "vcl/controls.h"
#include "vcl/imglist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// --- Shortcut keys -------------------------------------------------------------------------------

enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl };
VCL_ENUM(TShiftStateFlag, "ssShift", "ssAlt", "ssCtrl")
using TShiftState = TSet<TShiftStateFlag>;

// The shortcut of AKey (a virtual key code) pressed with AShift.
TShortCut ShortCut(std::uint16_t AKey, TShiftState AShift);
void ShortCutToKey(TShortCut AShortCut, std::uint16_t& AKey, TShiftState& AShift);
// "Ctrl+S", "Shift+Ctrl+F5", "Alt+Enter", ...; empty for scNone or a key without a name.
std::string ShortCutToText(TShortCut AShortCut);
// The reverse, modifiers in any order and ASCII case ignored; scNone for a text that names no
// shortcut.
TShortCut TextToShortCut(std::string_view AText);
// What a ShortCut property reads in a description besides a number: a key text ("Ctrl+L", as
// TextToShortCut reads it), and "" for none.
const TIntegerTexts& ShortCutTexts();

class TMenu;
class TMainMenu;

namespace detail {
struct TMenuItemPeer; // menus.cpp: the item's QAction and, while it has sub-items, its QMenu
struct TMainMenuPeer; // menus_bar.cpp: the menu bar
class TMenuAccess;    // menus.cpp: the Qt side's way into items and menus
class TMenuBarAccess; // menus_bar.cpp: the menu bar's way into main menus
} // namespace detail

// One item of a menu: a command, a separator (Caption "-"), or a sub-menu of items. Items form
// a tree under a menu's root item; the tree does not own them (their owner component does), but
// an item that is destroyed takes its sub-items with it.
class TMenuItem : public TComponent, public TActionClient {
    VCL_CLASS(TMenuItem, TComponent)
public:
    // AOwner (may be null) owns the item; it is in no menu until it is added to one.
    explicit TMenuItem(TComponent* AOwner);
    // Destroys the sub-items, then leaves the parent item.
    ~TMenuItem() override; // NOLINT(bugprone-exception-escape): see the definition

    // '&' marks the mnemonic ("&&" is a literal '&'); "-" makes the item a separator.
    [[nodiscard]] const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& ACaption);
    [[nodiscard]] bool IsLine() const { return FCaption == "-"; }
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool AChecked);
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool AVisible);
    // Orders the top items of merged main menus (see TMainMenu::Merge).
    [[nodiscard]] int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AGroupIndex);
    [[nodiscard]] const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AHint);
    // An index into the menu's Images; -1 is no image.
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AImageIndex);
    // Shown beside the caption; the form that shows the menu dispatches the key.
    [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut AShortCut);

    // The action the item shows and executes (not owned; null when none). Linking copies the
    // action's caption, hint, image, enabled, checked, visible and shortcut, and every later change
    // of them; the item's own setters still work and hold until the action next changes.
    [[nodiscard]] TBasicAction* Action() const { return FActionLink.Action(); }
    void SetAction(TBasicAction* AAction);

    // What choosing the item does: with an action that has a handler, executes the action (the
    // action is the Sender); otherwise OnClick with the item as Sender.
    virtual void Click();
    TNotifyEvent OnClick;

    // --- The tree ---
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // EMenuError "Menu index out of range" when the item has no sub-items at all; EListError
    // "List index out of bounds (%d)" for another index outside them.
    [[nodiscard]] TMenuItem* Items(int Index) const;
    [[nodiscard]] int IndexOf(const TMenuItem* AItem) const;
    // AItem (not owned) becomes the last sub-item. EMenuError when it is in a menu already or
    // would contain itself.
    void Add(TMenuItem* AItem);
    void Insert(int Index, TMenuItem* AItem);
    // Takes the sub-item out of this item without destroying it.
    void Delete(int Index);
    void Remove(TMenuItem* AItem);
    // Destroys every sub-item.
    void Clear();

    [[nodiscard]] TMenuItem* Parent() const { return FParent; }
    // The position among the parent's sub-items, or -1; setting it moves the item there.
    [[nodiscard]] int MenuIndex() const;
    void SetMenuIndex(int AIndex);
    // The menu whose tree holds this item, or null.
    [[nodiscard]] TMenu* GetParentMenu() const;

    // A description nests an item inside its menu or its parent item; either appends it.
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TMenu;
    friend class TMainMenu;
    friend class detail::TMenuAccess;

    void ActionChanged(const TCustomAction& AAction, TActionChange AWhat) override;
    void CheckInsert(const TMenuItem* AItem) const;
    void ChildrenChanged();
    void PushText();
    void PushIcon();

    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FGroupIndex = 0;
    std::string FHint;
    int FImageIndex = -1;
    TShortCut FShortCut = scNone;
    TActionLink FActionLink{this};
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    TMenu* FRootOf = nullptr; // set on a menu's root item only
    std::unique_ptr<detail::TMenuItemPeer> FPeer;
};

class TMenu : public TComponent {
    VCL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    // Destroys the whole tree of items, whoever owns them.
    ~TMenu() override;

    // The root item, owned by the menu; its sub-items are the menu's top items.
    [[nodiscard]] TMenuItem* Items() const { return FItems.get(); }

    // Where the items take their images from. Not owned; cleared when it goes.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AImages);

    // Clicks the first enabled item with that shortcut; true when one was found.
    virtual bool IsShortCut(TShortCut AShortCut);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The top items changed: one was added, removed, moved, or its group index changed.
    virtual void TopItemsChanged() {}
    // Where IsShortCut looks, top item by top item.
    [[nodiscard]] virtual std::vector<TMenuItem*> ShortCutItems() const;

private:
    friend class TMenuItem;
    void ImagesChanged();

    std::unique_ptr<TMenuItem> FItems;
    TCustomImageList* FImages = nullptr;
    TChangeLink FImageChangeLink;
};

// The menu a form shows as its menu bar. Another main menu can be merged into it: the bar then
// shows both menus' top items by group index (see Merge).
class TMainMenu : public TMenu {
    VCL_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    // Leaves the menu it is merged into and drops the one merged into it.
    ~TMainMenu() override;

    // Shows AMenu's top items together with this menu's own (AMenu is not owned): ordered by
    // GroupIndex from low to high, each menu's items in their own order; for a group index that
    // both use, AMenu's items of that group take the place of all of this menu's items of it.
    // One menu is merged at a time: a later merge replaces the earlier one, and Merge(nullptr)
    // undoes it. When the merged menu is destroyed the merge ends by itself. Items added to or
    // taken from the merged menu meanwhile show up.
    void Merge(TMainMenu* AMenu);
    // Ends the merge of AMenu, if AMenu is the menu merged into this one.
    void Unmerge(TMainMenu* AMenu);
    [[nodiscard]] TMainMenu* MergedMenu() const { return FMerged; }
    // The main menu this one is merged into, or null.
    [[nodiscard]] TMainMenu* MergedInto() const { return FHost; }

    // The top items the menu bar shows, in order: this menu's and the merged menu's.
    [[nodiscard]] std::vector<TMenuItem*> ShownItems() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void TopItemsChanged() override;
    // The shown items, so that a merged menu's shortcuts work through this menu.
    [[nodiscard]] std::vector<TMenuItem*> ShortCutItems() const override;

private:
    friend class detail::TMenuBarAccess;
    void UpdateBar();

    TMainMenu* FMerged = nullptr;
    TMainMenu* FHost = nullptr;
    std::unique_ptr<detail::TMainMenuPeer> FPeer;
};

} // namespace vcl
