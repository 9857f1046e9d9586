// Menu items and the menus that hold them: the item tree, the shortcuts found in it, and the
// QActions and pop-ups that show it.
#include "vcl/menus.h"

#include "vcl/imglist_p.h"
#include "vcl/menus_p.h"
#include "vcl/qtbridge_p.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace vcl {

VCL_PUBLISH(TMenuItem) {
    p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
    p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
    p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
    p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    p.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
    p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, &ShortCutTexts());
    p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
    p.Event("OnClick", &TMenuItem::OnClick);
}
VCL_PUBLISH(TMenu) {
    p.Property("Images", &TMenu::Images, &TMenu::SetImages);
}

namespace {
constexpr const char* MenuReinserted = "Menu inserted twice";
constexpr const char* MenuInsideItself = "A menu item cannot contain itself";
constexpr const char* GroupIndexTooLow = "GroupIndex cannot be less than a previous menu item's GroupIndex";

// A menu's group indexes never decrease from one item to the next. The items already keep that
// order, so a value at APosition only has to fit between its neighbours there (ASkip, the item
// whose value changes, is not a neighbour of itself).
void VerifyGroupIndex(const std::vector<TMenuItem*>& AItems, std::size_t APosition, int AValue,
                      const TMenuItem* ASkip) {
    // Both searches step over ASkip. With groups 0, 2, 5 and the middle item changing, APosition
    // is 1: before stays at 1, pointing past the item of group 0, and after moves to 2, the item
    // of group 5. Values from 0 to 5 are then accepted, the ends included.
    std::size_t before = APosition;
    while (before > 0 && AItems[before - 1] == ASkip)
        --before;
    std::size_t after = APosition;
    while (after < AItems.size() && AItems[after] == ASkip)
        ++after;
    // At either end of the list the missing neighbour sets no limit. For an insertion ASkip is
    // null and matches no item, so the item now at APosition is the one that will follow.
    if ((before > 0 && AItems[before - 1]->GroupIndex() > AValue) ||
        (after < AItems.size() && AItems[after]->GroupIndex() < AValue))
        throw EMenuError(GroupIndexTooLow);
}
} // namespace

// --- The Qt side ---------------------------------------------------------------------------------

namespace detail {

// The Qt objects behind one menu item. Neither has a Qt parent when it is made, so this peer must
// dispose of both. Realize sets Action straight after making the peer, and the destructor relies
// on that: it does not test for null.
struct TMenuItemPeer {
    QAction* Action = nullptr;
    QMenu* Menu = nullptr; // while the item has sub-items; Action shows it

    TMenuItemPeer() = default;
    TMenuItemPeer(const TMenuItemPeer&) = delete;
    TMenuItemPeer& operator=(const TMenuItemPeer&) = delete;
    ~TMenuItemPeer() {
        // The slots capture the item, which is going.
        QObject::disconnect(Action, nullptr, nullptr, nullptr);
        // Before the action is disposed of, since DropMenu still detaches the pop-up from it.
        DropMenu();
        // Out of every menu and bar now, even when the deletion itself has to wait.
        for (QObject* shown : Action->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(shown))
                widget->removeAction(Action);
        DisposePeer(Action);
    }
    // Does nothing without a pop-up, so it can be called again. The action lets go of the pop-up
    // and the pop-up is hidden before disposal, because the deletion may come later and an open
    // one would stay on screen until then.
    void DropMenu() {
        if (Menu == nullptr)
            return;
        Action->setMenu(static_cast<QMenu*>(nullptr));
        Menu->hide();
        DisposePeer(Menu);
        Menu = nullptr;
    }
};

class TMenuAccess {
public:
    // Items whose QAction sits in a menu bar show no shortcut text there.
    static bool InBar(const TMenuItem* AItem) {
        // FRootOf is set on the hidden root item of a menu, so a top-level item is one whose
        // parent has it. The type test leaves out the top items of other menus, which do show
        // their shortcut text.
        return AItem->FParent != nullptr && AItem->FParent->FRootOf != nullptr &&
               AItem->FParent->FRootOf->Is<TMainMenu>();
    }

    static void Realize(TMenuItem* AItem) {
        if (AItem->FPeer || AItem->FRootOf != nullptr)
            return;
        AItem->FPeer = std::make_unique<TMenuItemPeer>();
        // Made with its text: every later change is an event to the action and a signal.
        auto* action = new QAction(TextOf(AItem));
        AItem->FPeer->Action = action;
        QObject::connect(action, &QAction::triggered, action, [AItem] {
            Guarded([AItem] {
                TQtClickScope scope;
                TComponentRef<TMenuItem> alive(AItem);
                AItem->Click();
                // Qt toggles a checkable action by itself; the item's own state wins.
                if (TMenuItem* item = alive.Get())
                    PushChecked(item);
            });
        });
        PushState(AItem);
        if (!AItem->FItems.empty()) {
            MakeMenu(AItem);
            for (TMenuItem* child : AItem->FItems) {
                Realize(child);
                AItem->FPeer->Menu->addAction(child->FPeer->Action);
            }
        }
    }

    // Call this for an item that has a peer but no pop-up: an earlier pop-up would be overwritten
    // here and left with nobody to dispose of it.
    static void MakeMenu(TMenuItem* AItem) {
        auto* menu = new QMenu();
        // A QMenu does not show the tool tips of its actions unless told to, and the hints are
        // passed on as tool tips.
        menu->setToolTipsVisible(true);
        AItem->FPeer->Menu = menu;
        AItem->FPeer->Action->setMenu(menu);
    }

    // Brings a new action up to date with what was stored while there was none. Later changes are
    // pushed one by one.
    static void PushState(TMenuItem* AItem) {
        QAction* action = AItem->FPeer->Action;
        PushText(AItem);
        action->setEnabled(AItem->FEnabled);
        action->setVisible(AItem->FVisible);
        action->setToolTip(QString::fromStdString(AItem->FHint));
        action->setStatusTip(QString::fromStdString(AItem->FHint));
        PushChecked(AItem);
        PushIcon(AItem);
    }

    // The caption, and the shortcut's text after a tab where the item shows one.
    static QString TextOf(const TMenuItem* AItem) {
        QString text = QString::fromStdString(AItem->FCaption);
        if (AItem->FShortCut != scNone && !InBar(AItem)) {
            const std::string keys = ShortCutToText(AItem->FShortCut);
            if (!keys.empty())
                text += QLatin1Char('\t') + QString::fromStdString(keys);
        }
        return text;
    }

    static void PushText(TMenuItem* AItem) {
        if (!AItem->FPeer)
            return;
        QAction* action = AItem->FPeer->Action;
        action->setSeparator(AItem->IsLine());
        action->setText(TextOf(AItem));
    }

    static void PushChecked(TMenuItem* AItem) {
        if (!AItem->FPeer)
            return;
        // The action is checkable just while it is checked, so an unchecked item shows no empty
        // box. The order matters, as Qt shows a check on checkable actions alone. A click makes Qt
        // untick a checked action, which is why the click handler pushes the state again.
        AItem->FPeer->Action->setCheckable(AItem->FChecked);
        AItem->FPeer->Action->setChecked(AItem->FChecked);
    }

    static void PushIcon(TMenuItem* AItem) {
        if (!AItem->FPeer)
            return;
        const TMenu* menu = AItem->GetParentMenu();
        const TCustomImageList* images = menu != nullptr ? menu->Images() : nullptr;
        QAction* action = AItem->FPeer->Action;
        const QIcon icon = IconOf(images, AItem->FImageIndex);
        // Qt tells the action's menus and bars of every picture set, none after none included.
        if (!icon.isNull() || !action->icon().isNull())
            action->setIcon(icon);
    }

    // Text and icons depend on where an item sits; a subtree that moved shows its new place.
    static void RefreshTree(TMenuItem* AItem) {
        // The walk goes on below an item without a peer: a menu's root item has none, while its
        // sub-items may well have theirs.
        if (AItem->FPeer) {
            PushText(AItem);
            PushIcon(AItem);
        }
        for (TMenuItem* child : AItem->FItems)
            RefreshTree(child);
    }

    static void Inserted(TMenuItem* AParent, TMenuItem* AChild, std::size_t AIndex) {
        // A child with a peer was shown somewhere before, so its shortcut text and icons may still
        // be those of the old place.
        if (AChild->FPeer)
            RefreshTree(AChild);
        // This covers a menu's root item as well: its items are shown by a bar, which
        // ChildrenChanged brings up to date afterwards.
        if (!AParent->FPeer)
            return; // realized later, with its parent
        if (AParent->FPeer->Menu == nullptr)
            MakeMenu(AParent);
        Realize(AChild);
        // The child already sits at AIndex, so the item to put it in front of is the next one,
        // which has a peer because its parent is realized. For the last item before is null, and
        // insertAction appends.
        QAction* before =
            AIndex + 1 < AParent->FItems.size() ? AParent->FItems[AIndex + 1]->FPeer->Action : nullptr;
        AParent->FPeer->Menu->insertAction(before, AChild->FPeer->Action);
    }

    // Called once the child has left FItems, so an empty list means that it was the last. The
    // pop-up then goes, since an action with a menu opens it and would not act as a plain item.
    // The child keeps its own peer for its next place.
    static void Removed(TMenuItem* AParent, TMenuItem* AChild) {
        if (!AParent->FPeer || AParent->FPeer->Menu == nullptr)
            return;
        if (AChild->FPeer)
            AParent->FPeer->Menu->removeAction(AChild->FPeer->Action);
        if (AParent->FItems.empty())
            AParent->FPeer->DropMenu();
    }

    // Null for no item and for a menu's root item. Otherwise the action is made on demand, with
    // those of the sub-items.
    static QAction* ActionOf(TMenuItem* AItem) {
        if (AItem == nullptr || AItem->FRootOf != nullptr)
            return nullptr;
        Realize(AItem);
        return AItem->FPeer->Action;
    }
    static TMenuItemPeer* PeerOf(TMenuItem* AItem) { return AItem->FPeer.get(); }
};

QAction* ActionOf(TMenuItem* AItem) {
    return TMenuAccess::ActionOf(AItem);
}

QMenu* SubMenuOf(TMenuItem* AItem) {
    // The call matters for its effect too: it realizes the item, so PeerOf cannot give null below.
    // An item without sub-items still ends with a null menu.
    if (ActionOf(AItem) == nullptr)
        return nullptr;
    return TMenuAccess::PeerOf(AItem)->Menu;
}

} // namespace detail

// --- TMenuItem -----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Remove is given this item, which its parent holds, so Delete's index error cannot be raised.
TMenuItem::~TMenuItem() { // NOLINT(bugprone-exception-escape)
    // Marks the item as going before its parts do. Delete, which runs below for each sub-item and
    // for this item in its parent, looks at the mark to skip Qt work on what is about to
    // disappear.
    Destroying();
    FActionLink.SetAction(nullptr);
    // The sub-items are destroyed with their parent, whichever component owns them.
    while (!FItems.empty())
        delete FItems.back(); // each leaves this item as it goes
    if (FParent != nullptr)
        FParent->Remove(this);
    // After Remove, which still uses the peer to take the action out of the parent's pop-up.
    FPeer.reset();
}

void TMenuItem::SetCaption(const std::string& ACaption) {
    if (ACaption == FCaption)
        return;
    FCaption = ACaption;
    detail::TMenuAccess::PushText(this);
}

void TMenuItem::SetChecked(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    detail::TMenuAccess::PushChecked(this);
}

void TMenuItem::SetEnabled(bool AEnabled) {
    if (AEnabled == FEnabled)
        return;
    FEnabled = AEnabled;
    if (FPeer)
        FPeer->Action->setEnabled(AEnabled);
}

void TMenuItem::SetVisible(bool AVisible) {
    if (AVisible == FVisible)
        return;
    FVisible = AVisible;
    if (FPeer)
        FPeer->Action->setVisible(AVisible);
}

void TMenuItem::SetGroupIndex(int AGroupIndex) {
    if (AGroupIndex == FGroupIndex)
        return;
    // Checked before anything is stored, so an EMenuError leaves the item as it was. An item
    // without a parent takes whatever value it is given; Insert fits it in later.
    if (FParent != nullptr)
        VerifyGroupIndex(FParent->FItems, static_cast<std::size_t>(MenuIndex()), AGroupIndex, this);
    FGroupIndex = AGroupIndex;
    // The group decides where an item lands in a merged bar and which items it replaces there, so
    // the bar may have to change although the item's place in its own list has not.
    if (FParent != nullptr)
        FParent->ChildrenChanged();
}

void TMenuItem::SetHint(const std::string& AHint) {
    if (AHint == FHint)
        return;
    FHint = AHint;
    if (FPeer) {
        FPeer->Action->setToolTip(QString::fromStdString(AHint));
        FPeer->Action->setStatusTip(QString::fromStdString(AHint));
    }
}

void TMenuItem::SetImageIndex(int AImageIndex) {
    if (AImageIndex == FImageIndex)
        return;
    FImageIndex = AImageIndex;
    detail::TMenuAccess::PushIcon(this);
}

void TMenuItem::SetShortCut(TShortCut AShortCut) {
    if (AShortCut == FShortCut)
        return;
    FShortCut = AShortCut;
    detail::TMenuAccess::PushText(this);
}

void TMenuItem::SetAction(TBasicAction* AAction) {
    FActionLink.SetAction(AAction);
}

void TMenuItem::ActionChanged(const TCustomAction& AAction, TActionChange AWhat) {
    static constexpr TActionSetters<TMenuItem> setters{.Caption = &TMenuItem::SetCaption,
                                                       .Hint = &TMenuItem::SetHint,
                                                       .ImageIndex = &TMenuItem::SetImageIndex,
                                                       .Enabled = &TMenuItem::SetEnabled,
                                                       .Checked = &TMenuItem::SetChecked,
                                                       .Visible = &TMenuItem::SetVisible,
                                                       .ShortCut = &TMenuItem::SetShortCut};
    CopyActionState(*this, setters, AAction, AWhat);
}

void TMenuItem::Click() {
    // The action may destroy this item: nothing of it is touched afterwards.
    if (FActionLink.DispatchClick())
        return;
    OnClick(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (FItems.empty())
        throw EMenuError(msg::MenuIndexError);
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* AItem) const {
    // From the end: items are mostly taken away last-first (an owner destroys its components so).
    const auto it = std::find(FItems.rbegin(), FItems.rend(), AItem);
    // The distance to rend counts the found item and those before it: for index 2 of five items it
    // is 3, so one is taken off.
    return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
}

// Makes the checks that do not depend on the position, before Insert changes anything.
void TMenuItem::CheckInsert(const TMenuItem* AItem) const {
    if (AItem == nullptr)
        throw EMenuError("Cannot insert a nil menu item");
    // A menu's root item is refused as well: it belongs to its menu and has no parent to show for
    // it.
    if (AItem->FParent != nullptr || AItem->FRootOf != nullptr)
        throw EMenuError(MenuReinserted);
    // Starts at this item, so putting an item directly into itself is caught too. Without the
    // check the parent links could form a ring, and GetParentMenu would climb for ever.
    for (const TMenuItem* up = this; up != nullptr; up = up->FParent)
        if (up == AItem)
            throw EMenuError(MenuInsideItself);
}

void TMenuItem::Add(TMenuItem* AItem) {
    Insert(Count(), AItem);
}

void TMenuItem::Insert(int Index, TMenuItem* AItem) {
    CheckInsert(AItem);
    // An index equal to Count is allowed and appends.
    if (Index < 0 || Index > Count())
        RaiseListIndexError(Index);
    const auto position = static_cast<std::size_t>(Index);
    // An item takes at least the group of the one before it, as the platform does.
    if (position > 0 && AItem->FGroupIndex < FItems[position - 1]->FGroupIndex)
        AItem->FGroupIndex = FItems[position - 1]->FGroupIndex;
    // After the raise above, just the item on the right can object. With groups 1 and 3, an item
    // of group 0 put between them gets 1 and fits, while one of group 4 is refused. A raised item
    // always fits, because its new group is no higher than the one on its right, so a refusal
    // leaves the item unchanged.
    VerifyGroupIndex(FItems, position, AItem->FGroupIndex, nullptr);
    FItems.insert(FItems.begin() + Index, AItem);
    // Set before Inserted runs, which works out shortcut text and icons from the item's place in
    // the tree.
    AItem->FParent = this;
    detail::TMenuAccess::Inserted(this, AItem, position);
    ChildrenChanged();
}

// Takes the item out of the list without destroying it; Clear is the one that destroys.
void TMenuItem::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        throw EMenuError(msg::MenuIndexError);
    TMenuItem* item = FItems[static_cast<std::size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    // Cleared before the refresh below, so that the item is seen to be outside the menu.
    item->FParent = nullptr;
    // A parent being destroyed loses its pop-up anyway, and a sub-item being destroyed its peer.
    if (!IsDestroying())
        detail::TMenuAccess::Removed(this, item);
    // The item may live on without a menu: its subtree loses the icons of the old image list, and
    // an item that sat in a bar gets its shortcut text back.
    if (!item->IsDestroying())
        detail::TMenuAccess::RefreshTree(item);
    ChildrenChanged();
}

// An item that is not a direct sub-item is ignored.
void TMenuItem::Remove(TMenuItem* AItem) {
    const int index = IndexOf(AItem);
    if (index >= 0)
        Delete(index);
}

void TMenuItem::Clear() {
    // The destructor of a sub-item calls Remove on its parent, which is what shortens the list and
    // ends the loop.
    while (!FItems.empty())
        delete FItems.back();
}

int TMenuItem::MenuIndex() const {
    return FParent != nullptr ? FParent->IndexOf(this) : -1;
}

// AIndex is the place the item is to have after the move, and a value out of range means the
// nearest end. An item without a parent has no place, and the call does nothing.
void TMenuItem::SetMenuIndex(int AIndex) {
    if (FParent == nullptr)
        return;
    // Kept in a local, since Remove clears FParent before Insert needs it.
    TMenuItem* parent = FParent;
    const int count = parent->Count();
    // The parent holds at least this item, so count - 1 is not below 0 and the range is valid.
    AIndex = std::clamp(AIndex, 0, count - 1);
    if (AIndex == MenuIndex())
        return;
    // The index counts places in the list without the item: moving File to 1 in File, Edit, Help
    // leaves Edit, Help, and inserting at 1 gives Edit, File, Help. Insert may raise the item's
    // group to that of its new neighbour.
    parent->Remove(this);
    parent->Insert(AIndex, this);
}

// Climbs to the top of the tree. The result is null when the top is not the root item of a menu.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->FParent != nullptr)
        item = item->FParent;
    return item->FRootOf;
}

// Hides the root item: a top-level item names the menu itself as its parent, and
// SetParentComponent turns a menu back into its root item.
TComponent* TMenuItem::GetParentComponent() const {
    if (FParent != nullptr && FParent->FRootOf != nullptr)
        return FParent->FRootOf;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* AParent) {
    // Null detaches the item. Giving it a new parent while it still has one fails in CheckInsert,
    // so it has to be detached first.
    if (AParent == nullptr) {
        if (FParent != nullptr)
            FParent->Remove(this);
    } else if (auto* menu = dyn_cast<TMenu>(AParent)) {
        menu->Items()->Add(this);
    } else if (auto* item = dyn_cast<TMenuItem>(AParent)) {
        item->Add(this);
    } else {
        TComponent::SetParentComponent(AParent);
    }
}

// Acts for a menu's root item alone. Changes deeper down are already in the pop-ups through
// Inserted and Removed, and do not alter what a bar shows.
void TMenuItem::ChildrenChanged() {
    if (FRootOf != nullptr && !FRootOf->IsDestroying())
        FRootOf->TopItemsChanged();
}

// --- TMenu ---------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    // The root item has no owner component and is held by FItems. It gives top-level items a
    // parent like the others have, and this link marks it and leads from an item to its menu.
    FItems->FRootOf = this;
    FImageChangeLink.OnChange = [this] { ImagesChanged(); };
}

TMenu::~TMenu() {
    Destroying();
    // Gives up the list's notifications while the items still exist. Destroying has been called,
    // so ImagesChanged does not refresh them; resetting FItems then destroys the tree.
    SetImages(nullptr);
    FItems.reset();
}

void TMenu::SetImages(TCustomImageList* AImages) {
    if (LinkImages(*this, FImages, &FImageChangeLink, AImages))
        ImagesChanged();
}

// Goes through the whole tree, because the items look up their image list through the menu at the
// time of the push.
void TMenu::ImagesChanged() {
    if (IsDestroying())
        return;
    detail::TMenuAccess::RefreshTree(FItems.get());
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (ImagesRemoved(FImages, AComponent, Operation))
        ImagesChanged();
}

namespace {
// The first enabled item with AShortCut in AItem's subtree (a disabled item disables its
// sub-items too).
TMenuItem* FindShortCut(TMenuItem* AItem, TShortCut AShortCut) {
    if (!AItem->Enabled())
        return nullptr;
    // The item is tested before its sub-items, so of two equal shortcuts the one higher up or
    // earlier wins. Visibility plays no part.
    if (AItem->ShortCut() == AShortCut && !AItem->IsLine())
        return AItem;
    for (int i = 0; i < AItem->Count(); ++i)
        if (TMenuItem* found = FindShortCut(AItem->Items(i), AShortCut))
            return found;
    return nullptr;
}
} // namespace

std::vector<TMenuItem*> TMenu::ShortCutItems() const {
    // The menu's own top items. TMainMenu replaces this with what its bar shows.
    return FItems->FItems;
}

// Clicks the first match and returns true, which tells the caller that the key has been used.
bool TMenu::IsShortCut(TShortCut AShortCut) {
    // Items without a shortcut hold scNone, so a search for it would click the first of them.
    if (AShortCut == scNone)
        return false;
    for (TMenuItem* top : ShortCutItems()) {
        if (TMenuItem* item = FindShortCut(top, AShortCut)) {
            // Clicking may destroy this menu: nothing of it is touched afterwards.
            item->Click();
            return true;
        }
    }
    return false;
}

} // namespace vcl
