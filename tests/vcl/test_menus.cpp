// Menu items and main menus: the tree and its failures, the Qt peers, merging by group index, and
// shortcut dispatch through a menu.
#include "vcl/actnlist.h"
#include "vcl/imglist.h"
#include "vcl/keyboard_p.h"
#include "vcl/menus.h"
#include "vcl/menus_p.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Builds small menu trees in code and checks them on two levels: the items' own parents, indexes
// and groups, and the actions that Qt's menu bar and submenus really hold. A holder owns one main
// menu with its items, and a merge test uses two or three holders so that any of them can be
// destroyed first. Merging leaves both trees as they are and changes only what the host's bar
// shows, and shortcut lookup follows that same merged order. Further tests turn shortcuts into
// text and back, and key events into shortcuts, without any menu.
struct TTopItem {
    const char* Caption;
    int GroupIndex;
};

// A component that owns a main menu and its items, the way a form does.
struct TMenuHolder {
    // Has to stay declared before Menu, whose initializer uses it: members are initialized in the
    // order of declaration. Once Owner is reset, the menu and its items are gone and Menu is a
    // dangling pointer.
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    TMainMenu* Menu = new TMainMenu(Owner.get());

    // Adds in the order given. Without an argument the menu has no top item, which the index tests
    // rely on.
    explicit TMenuHolder(const std::vector<TTopItem>& ATop = {}) {
        for (const TTopItem& top : ATop)
            AddTop(top.Caption, top.GroupIndex);
    }
    // The group is set before the item joins the menu, so Add sees it and may raise it to keep the
    // groups in order. The item returned can therefore have a higher group than was asked for.
    TMenuItem* AddTop(const std::string& ACaption, int AGroupIndex = 0) {
        auto* item = new TMenuItem(Owner.get());
        item->SetCaption(ACaption);
        item->SetGroupIndex(AGroupIndex);
        Menu->Items()->Add(item);
        return item;
    }
};

// Owner and parent are separate: the item is destroyed with AOwner, but it is in no menu until
// something adds it.
TMenuItem* NewItem(TComponent* AOwner, const std::string& ACaption) {
    auto* item = new TMenuItem(AOwner);
    item->SetCaption(ACaption);
    return item;
}

// What a widget really shows: the texts of its actions, in order.
std::vector<std::string> Texts(const QWidget* AWidget) {
    // Reads the widget's action list, so hidden actions are included. AWidget must not be null,
    // and an item without sub-items has no submenu to pass.
    std::vector<std::string> texts;
    for (const QAction* action : AWidget->actions())
        texts.push_back(action->isSeparator() ? std::string("-") : action->text().toStdString());
    return texts;
}

// Asking for the bar also makes it when there is none yet, so this works on a menu that was never
// shown.
std::vector<std::string> BarTexts(TMainMenu* AMenu) {
    return Texts(detail::MenuBarOf(AMenu));
}

using Strings = std::vector<std::string>;

// One 16 by 16 picture of a single colour.
std::string SolidPicture(const std::string& AColour) {
    // The head of the text gives the letter x its colour, and sixteen rows of sixteen x follow.
    // "#FF0000" gives the line "x = #FF0000" and a red square.
    std::string text = "picture\nx = " + AColour + "\n";
    for (int row = 0; row < 16; ++row)
        text += std::string(16, 'x') + "\n";
    return text;
}

// Keeps the senders in the order of their clicks, so a test can tell which item ran and that no
// other did. The pointers are only compared, never followed, so an item may be gone by then.
class TMenuClickRecorder : public TComponent {
    VCL_CLASS(TMenuClickRecorder, TComponent)
public:
    TMenuClickRecorder() : TComponent(nullptr) {}
    void Clicked(TObject* Sender) { Senders.push_back(Sender); }
    std::vector<TObject*> Senders;
};
VCL_PUBLISH(TMenuClickRecorder) {}

} // namespace

// --- The tree ------------------------------------------------------------------------------------

TEST(MenuItems, IndexFailuresAreThePlatformsOwn) {
    struct Row {
        const char* Name;
        int TopItems;
        int Index;
        bool MenuError; // EMenuError; else EListError
        const char* Message;
    };
    // The kind of failure depends on whether the menu has items. An empty one raises EMenuError
    // with a fixed text for any index here, while one with items raises EListError with the index
    // in its text.
    const Row rows[] = {
        {"no top item at all", 0, 0, true, "Menu index out of range"},
        {"no top item, negative index", 0, -1, true, "Menu index out of range"},
        {"one past the last", 2, 2, false, "List index out of bounds (2)"},
        {"far past the last", 2, 7, false, "List index out of bounds (7)"},
        {"negative", 2, -1, false, "List index out of bounds (-1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TMenuHolder holder;
        for (int i = 0; i < row.TopItems; ++i)
            holder.AddTop("item" + std::to_string(i));
        // Written out instead of using EXPECT_THROW because the message is checked as well as the
        // type. Any other exception leaves the test body and fails it.
        try {
            (void)holder.Menu->Items()->Items(row.Index);
            ADD_FAILURE() << "no exception";
        } catch (const EMenuError& e) {
            EXPECT_TRUE(row.MenuError);
            EXPECT_EQ(e.Message(), row.Message);
        } catch (const EListError& e) {
            EXPECT_FALSE(row.MenuError);
            EXPECT_EQ(e.Message(), row.Message);
        }
    }
}

TEST(MenuItems, EmptiedAgainRaisesTheMenuError) {
    TMenuHolder holder({{"a", 0}});
    // The only item goes, so the error is that of an empty menu: what counts is how many items
    // there are now, not whether there ever were some.
    holder.Menu->Items()->Delete(0);
    EXPECT_THROW((void)holder.Menu->Items()->Items(0), EMenuError);
}

TEST(MenuItems, AddInsertDeleteAndMenuIndex) {
    TMenuHolder holder;
    TMenuItem* top = holder.AddTop("top");
    TMenuItem* a = NewItem(holder.Owner.get(), "a");
    TMenuItem* b = NewItem(holder.Owner.get(), "b");
    TMenuItem* c = NewItem(holder.Owner.get(), "c");
    top->Add(a);
    top->Add(c);
    top->Insert(1, b);
    // Inserting at 1 put "b" between the two appended items, so the order is a, b, c and "c" has
    // index 2.
    ASSERT_EQ(top->Count(), 3);
    EXPECT_EQ(top->Items(1), b);
    EXPECT_EQ(c->MenuIndex(), 2);
    EXPECT_EQ(b->Parent(), top);
    EXPECT_EQ(b->GetParentMenu(), holder.Menu);

    // A move, not a swap: "c" goes from 2 to 0 and the others keep their order behind it.
    c->SetMenuIndex(0);
    EXPECT_EQ(top->Items(0), c);
    EXPECT_EQ(Texts(detail::SubMenuOf(top)), (Strings{"c", "a", "b"}));

    top->Delete(1); // "a" leaves the tree but lives on
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(a->MenuIndex(), -1);
    EXPECT_EQ(Texts(detail::SubMenuOf(top)), (Strings{"c", "b"}));
    // Two items are left, so both positions are out of range, yet the failures differ: Delete
    // raises EMenuError and Insert raises EListError. Callers that catch one do not catch the
    // other.
    EXPECT_THROW(top->Delete(5), EMenuError);
    EXPECT_THROW(top->Insert(4, a), EListError);
}

TEST(MenuItems, AnItemIsInOneMenuAndNeverInsideItself) {
    TMenuHolder holder;
    TMenuItem* top = holder.AddTop("top");
    TMenuItem* child = NewItem(holder.Owner.get(), "child");
    top->Add(child);
    // The child is still under "top", and an item already in a menu is refused, not moved.
    EXPECT_THROW(holder.Menu->Items()->Add(child), EMenuError);
    EXPECT_THROW(holder.Menu->Items()->Add(holder.Menu->Items()), EMenuError);
    // Taken out first, so that the next failure comes from the item being added to itself and not
    // from its having a parent already.
    top->Remove(child);
    EXPECT_THROW(child->Add(child), EMenuError);
    TMenuItem* grandChild = NewItem(holder.Owner.get(), "grandchild");
    child->Add(grandChild);
    // The cycle here goes through a level in between: the child already contains the grandchild.
    // The refused call must leave no trace, hence the count of 0.
    EXPECT_THROW(grandChild->Add(child), EMenuError);
    EXPECT_EQ(grandChild->Count(), 0);
}

TEST(MenuItems, GroupIndexesNeverDecreaseAlongAMenu) {
    TMenuHolder holder({{"a", 1}, {"b", 3}});
    // Appended with a lower group, an item takes the group of the one before it.
    TMenuItem* c = holder.AddTop("c", 0);
    // The groups so far are 1 and 3, so the 0 asked for is raised to 3. Appending adjusts the
    // group, whereas changing an item in place, below, is refused.
    EXPECT_EQ(c->GroupIndex(), 3);
    // A group of 5 would stand before the 3 of the next item. The call throws and the old value,
    // 1, is kept.
    EXPECT_THROW(holder.Menu->Items()->Items(0)->SetGroupIndex(5), EMenuError);
    EXPECT_EQ(holder.Menu->Items()->Items(0)->GroupIndex(), 1);
}

TEST(MenuItems, DestroyingAnItemTakesItsSubItemsWhoeverOwnsThem) {
    TMenuHolder holder;
    TMenuItem* top = holder.AddTop("top");
    // The sub-items get an owner that survives the deletion, so only their place in the tree can
    // be what destroys them.
    auto otherOwner = std::make_unique<TComponent>(nullptr);
    TMenuItem* child = NewItem(otherOwner.get(), "child");
    TMenuItem* grandChild = NewItem(otherOwner.get(), "grandchild");
    top->Add(child);
    child->Add(grandChild);
    // These references turn null when their items are destroyed, which makes the question safe to
    // ask after the raw pointers have died.
    TComponentRef<TMenuItem> childRef(child);
    TComponentRef<TMenuItem> grandRef(grandChild);

    delete top;
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    // The destroyed items have to leave their owner's list too, or the owner would destroy them a
    // second time.
    EXPECT_EQ(otherOwner->ComponentCount(), 0);
    EXPECT_EQ(holder.Menu->Items()->Count(), 0);
}

TEST(MenuItems, DestroyingTheMenuDestroysItsTree) {
    TMenuHolder holder({{"a", 0}, {"b", 0}});
    holder.Menu->Items()->Items(0)->Add(NewItem(holder.Owner.get(), "sub"));
    // The menu, its two top items and the sub-item make four. The menu's root item is not among
    // the owner's components.
    ASSERT_EQ(holder.Owner->ComponentCount(), 4);
    delete holder.Menu;
    EXPECT_EQ(holder.Owner->ComponentCount(), 0);
}

TEST(MenuItems, DescriptionsNestItemsInMenusAndItems) {
    TMenuHolder holder;
    TMenuItem* top = NewItem(holder.Owner.get(), "top");
    TMenuItem* sub = NewItem(holder.Owner.get(), "sub");
    // Given the menu itself as parent, the item goes under the menu's root item. Asked for its
    // parent component, it names the menu again and not that root.
    top->SetParentComponent(holder.Menu);
    sub->SetParentComponent(top);
    EXPECT_EQ(holder.Menu->Items()->Items(0), top);
    EXPECT_EQ(top->Items(0), sub);
    EXPECT_TRUE(sub->HasParent());
    EXPECT_EQ(top->GetParentComponent(), holder.Menu);
    EXPECT_EQ(sub->GetParentComponent(), top);
    // The owner is a plain component, neither a menu nor an item, so it cannot hold one.
    EXPECT_THROW(sub->SetParentComponent(holder.Owner.get()), EComponentError);
}

// --- Peers ---------------------------------------------------------------------------------------

TEST(MenuPeers, ItemsShowTheirStateInTheirQActions) {
    TMenuHolder holder;
    TMenuItem* top = holder.AddTop("파일");
    TMenuItem* save = NewItem(holder.Owner.get(), "저장(&S)");
    TMenuItem* line = NewItem(holder.Owner.get(), "-");
    top->Add(save);
    top->Add(line);
    QMenuBar* bar = detail::MenuBarOf(holder.Menu);
    ASSERT_NE(bar, nullptr);

    // The bar exists by now, so each of these changes has to reach an action already made.
    save->SetShortCut(TextToShortCut("Ctrl+S"));
    save->SetHint("문서를 저장합니다");
    save->SetEnabled(false);
    save->SetChecked(true);
    QAction* action = detail::ActionOf(save);
    // Qt's menus draw what follows a tab in the text in the shortcut column, so the key is shown
    // without the action owning it.
    EXPECT_EQ(action->text().toStdString(), "저장(&S)\tCtrl+S");
    // Keys are the form's to dispatch: Qt would call two equal shortcuts ambiguous.
    EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_EQ(action->toolTip().toStdString(), "문서를 저장합니다");
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(detail::ActionOf(line)->isSeparator());
    EXPECT_EQ(detail::ActionOf(top)->menu<QMenu*>(), detail::SubMenuOf(top));

    save->SetVisible(false);
    EXPECT_FALSE(action->isVisible());
    delete save;
    // From here on the action kept above must not be used, its item being gone. The separator
    // counts as a sub-item, so the submenu is still there.
    EXPECT_EQ(Texts(detail::SubMenuOf(top)), (Strings{"-"}));
    delete line;
    // With its last sub-item the top item loses its submenu, so code that asks for one has to
    // expect null.
    EXPECT_EQ(detail::SubMenuOf(top), nullptr);
}

TEST(MenuPeers, ItemsAddedToAShownMenuAppearInPlace) {
    TMenuHolder holder({{"a", 0}});
    TMenuItem* top = holder.Menu->Items()->Items(0);
    (void)detail::MenuBarOf(holder.Menu);
    // The bar was made first, so these items go into a live menu. The gap at "4" is filled by
    // inserting at 2 and the front by inserting at 0, which shows that actions take their item's
    // place instead of being appended.
    for (const char* caption : {"1", "2", "4"})
        top->Add(NewItem(holder.Owner.get(), caption));
    top->Insert(2, NewItem(holder.Owner.get(), "3"));
    top->Insert(0, NewItem(holder.Owner.get(), "0"));
    EXPECT_EQ(Texts(detail::SubMenuOf(top)), (Strings{"0", "1", "2", "3", "4"}));
    holder.AddTop("b");
    EXPECT_EQ(BarTexts(holder.Menu), (Strings{"a", "b"}));
}

TEST(MenuPeers, ABarMadeLaterShowsWhatWasBuiltBefore) {
    // The reverse order of work: the items are complete before any bar is asked for, so making it
    // has to take in the whole tree.
    TMenuHolder holder({{"a", 0}, {"b", 0}});
    TMenuItem* sub = NewItem(holder.Owner.get(), "sub");
    holder.Menu->Items()->Items(1)->Add(sub);
    EXPECT_EQ(BarTexts(holder.Menu), (Strings{"a", "b"}));
    EXPECT_EQ(Texts(detail::SubMenuOf(holder.Menu->Items()->Items(1))), (Strings{"sub"}));
    // Qt deletes the bar with the window it was put in; the menu then makes a new one.
    delete detail::MenuBarOf(holder.Menu);
    EXPECT_EQ(BarTexts(holder.Menu), (Strings{"a", "b"}));
}

TEST(MenuPeers, IconsComeFromTheMenusImageList) {
    TMenuHolder holder;
    auto* images = new TImageList(holder.Owner.get());
    images->AddPicture(SolidPicture("#FF0000"));
    TMenuItem* top = holder.AddTop("top");
    TMenuItem* item = NewItem(holder.Owner.get(), "item");
    item->SetImageIndex(0);
    top->Add(item);
    QAction* action = detail::ActionOf(item);
    EXPECT_TRUE(action->icon().isNull()); // no image list yet

    // The item has had its image index all along; setting the list on the menu is enough to give
    // the existing action its icon.
    holder.Menu->SetImages(images);
    EXPECT_FALSE(action->icon().isNull());
    // The list has one picture, so index 1 is out of range. That gives no icon and no exception,
    // and the index is kept: the picture added next makes it valid without another call on the
    // item.
    item->SetImageIndex(1); // not one of the pictures
    EXPECT_TRUE(action->icon().isNull());
    images->AddPicture(SolidPicture("#00FF00")); // until the list has it
    EXPECT_FALSE(action->icon().isNull());

    // The menu does not own the list, so it must drop its pointer when the list is destroyed, and
    // the icons go with it.
    delete images;
    EXPECT_EQ(holder.Menu->Images(), nullptr);
    EXPECT_TRUE(action->icon().isNull());
}

// --- Merge ---------------------------------------------------------------------------------------

TEST(MenuMerge, TheBarShowsBothMenusByGroupIndex) {
    struct Row {
        const char* Name;
        std::vector<TTopItem> Main;
        std::vector<TTopItem> Merged;
        Strings Shown;
    };
    // Groups rise along the bar, and a group present in both menus shows the merged menu's items
    // only. In the row with two groups shared, "b" of group 1 gives way to "x" and "y", "c" stays
    // because the merged menu has no group 2, and "d" of group 3 gives way to "z": a, x, y, c, z.
    const Row rows[] = {
        {"merged groups above the main menu's (the shell and frmSub1)",
         {{"기본메뉴", 0}, {"작업폼메뉴", 0}},
         {{"xxxxx", 1}, {"dfefef", 1}},
         {"기본메뉴", "작업폼메뉴", "xxxxx", "dfefef"}},
        {"merged group below", {{"a", 1}, {"b", 1}}, {{"x", 0}}, {"x", "a", "b"}},
        {"an equal group replaces all of the main menu's items of it",
         {{"a", 0}, {"b", 1}, {"c", 1}},
         {{"x", 1}},
         {"a", "x"}},
        {"a view with group 0 hides the shell's menus",
         {{"기본메뉴", 0}, {"작업폼메뉴", 0}},
         {{"x", 0}},
         {"x"}},
        {"interleaved groups",
         {{"a", 0}, {"b", 2}, {"c", 4}},
         {{"x", 1}, {"y", 3}, {"z", 5}},
         {"a", "x", "b", "y", "c", "z"}},
        {"two groups shared",
         {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}},
         {{"x", 1}, {"y", 1}, {"z", 3}},
         {"a", "x", "y", "c", "z"}},
        {"a merged menu without items", {{"a", 0}, {"b", 0}}, {}, {"a", "b"}},
        {"a main menu without items", {}, {{"x", 2}, {"y", 2}}, {"x", "y"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TMenuHolder main(row.Main);
        TMenuHolder view(row.Merged);
        // Taken before the merge, this serves both hosts later, since the second one is built from
        // the same items.
        const Strings before = BarTexts(main.Menu);
        main.Menu->Merge(view.Menu);
        EXPECT_EQ(BarTexts(main.Menu), row.Shown);
        EXPECT_EQ(main.Menu->MergedMenu(), view.Menu);
        EXPECT_EQ(view.Menu->MergedInto(), main.Menu);
        // Merged into a second host (another main window), the menu leaves the first.
        TMenuHolder second(row.Main);
        // No Unmerge comes first: the menu has one host at a time, so this call has to end the
        // merge with the first host and restore its bar.
        second.Menu->Merge(view.Menu);
        EXPECT_EQ(BarTexts(second.Menu), row.Shown);
        EXPECT_EQ(view.Menu->MergedInto(), second.Menu);
        EXPECT_EQ(main.Menu->MergedMenu(), nullptr);
        EXPECT_EQ(BarTexts(main.Menu), before);
        second.Menu->Unmerge(view.Menu);
        EXPECT_EQ(BarTexts(second.Menu), before);
        EXPECT_EQ(view.Menu->MergedInto(), nullptr);
    }
}

TEST(MenuMerge, ALaterMergeReplacesTheEarlierOne) {
    TMenuHolder main({{"a", 0}, {"b", 2}});
    TMenuHolder first({{"x", 1}});
    TMenuHolder second({{"y", 2}, {"z", 3}});
    main.Menu->Merge(first.Menu);
    main.Menu->Merge(second.Menu);
    // "y" shares group 2 with "b" and replaces it, "z" follows with 3, and nothing of the first
    // menu remains.
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "y", "z"}));
    EXPECT_EQ(first.Menu->MergedInto(), nullptr);
    // The first menu is forgotten: destroying it changes nothing.
    first.Owner.reset();
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "y", "z"}));
    // Merging null ends the merge without naming the merged menu, and "b" shows again.
    main.Menu->Merge(nullptr);
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "b"}));
}

TEST(MenuMerge, DestroyingTheMergedMenuOrItsOwnerEndsTheMerge) {
    for (const bool wholeOwner : {false, true}) {
        SCOPED_TRACE(wholeOwner ? "the owner (a form) goes" : "the menu alone goes");
        TMenuHolder main({{"기본메뉴", 0}, {"작업폼메뉴", 0}});
        TMenuHolder view({{"xxxxx", 1}, {"dfefef", 1}});
        // The sub-item gives the merged menu a submenu, so the teardown below covers more than top
        // level actions.
        view.Menu->Items()->Items(0)->Add(NewItem(view.Owner.get(), "sdsdfs"));
        main.Menu->Merge(view.Menu);
        ASSERT_EQ(BarTexts(main.Menu).size(), 4U);
        // Resetting the owner destroys the menu along with everything else it owns, while the
        // other branch destroys the menu with its owner still alive. Either way no Unmerge is
        // called, so the host has to notice by itself.
        if (wholeOwner)
            view.Owner.reset();
        else
            delete view.Menu;
        EXPECT_EQ(BarTexts(main.Menu), (Strings{"기본메뉴", "작업폼메뉴"}));
        EXPECT_EQ(main.Menu->MergedMenu(), nullptr);
    }
}

TEST(MenuMerge, DestroyingTheMainMenuLeavesTheMergedOneAlone) {
    TMenuHolder main({{"a", 0}});
    TMenuHolder view({{"x", 1}});
    main.Menu->Merge(view.Menu);
    // The host goes first this time. The merged menu must forget it, and can then show its items
    // in a bar of its own.
    main.Owner.reset();
    EXPECT_EQ(view.Menu->MergedInto(), nullptr);
    EXPECT_EQ(BarTexts(view.Menu), (Strings{"x"}));
}

TEST(MenuMerge, ChangesOfTheMergedMenuShowUp) {
    TMenuHolder main({{"a", 0}, {"c", 2}});
    TMenuHolder view({{"b", 1}});
    main.Menu->Merge(view.Menu);
    // The item is added to the merged menu, not to the host, and has to appear in the host's bar
    // without a new Merge.
    TMenuItem* d = view.AddTop("d", 3);
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "b", "c", "d"}));
    // Lowering the group from 3 to 2 is allowed because "b" before it has 1. The group now equals
    // that of "c", which disappears from the bar.
    d->SetGroupIndex(2); // now takes the place of "c"
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "b", "d"}));
    delete view.Menu->Items()->Items(0);
    // "c" stays hidden, as the merged menu still has an item of group 2.
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "d"}));
    // With "b" gone, index 0 of the merged menu is the former "d".
    view.Menu->Items()->Items(0)->SetCaption("D");
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"a", "D"}));
}

TEST(MenuMerge, FiveRoundTripsLeaveTheBarAsItWas) {
    TMenuHolder main({{"기본메뉴", 0}, {"작업폼메뉴", 0}});
    main.Menu->Items()->Items(1)->Add(NewItem(main.Owner.get(), "일반 작업폼 1"));
    QMenuBar* bar = detail::MenuBarOf(main.Menu);
    // Keeps the actions themselves, not their texts, so the comparison in the loop fails if the
    // bar is filled with new actions that merely look the same. It also needs the menu to keep
    // this one bar throughout.
    const QList<QAction*> before = bar->actions();
    const Strings subBefore = Texts(detail::SubMenuOf(main.Menu->Items()->Items(1)));

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto view = std::make_unique<TMenuHolder>(std::vector<TTopItem>{{"xxxxx", 1}, {"dfefef", 1}});
        view->Menu->Items()->Items(1)->Add(NewItem(view->Owner.get(), "fefef"));
        main.Menu->Merge(view->Menu);
        EXPECT_EQ(bar->actions().size(), 4);
        // The merged menu is destroyed while still merged, as when a form closes, and the bar has
        // to recover from that alone.
        view.reset();
        EXPECT_EQ(bar->actions(), before);
        EXPECT_EQ(Texts(detail::SubMenuOf(main.Menu->Items()->Items(1))), subBefore);
    }
    EXPECT_EQ(BarTexts(main.Menu), (Strings{"기본메뉴", "작업폼메뉴"}));
}

// --- Shortcuts -----------------------------------------------------------------------------------

TEST(MenuShortCuts, TheFirstEnabledItemWithTheKeyIsClicked) {
    // Declared before the menus so that it is destroyed after them: their items are bound to it.
    TMenuClickRecorder recorder;
    TMenuHolder main({{"a", 0}, {"b", 2}});
    TMenuHolder view({{"x", 1}, {"y", 2}});
    // ATop is the position of the top item in its own menu, so the item is added under it before
    // any merge takes place.
    const auto item = [&](TMenuHolder& AHolder, int ATop, const char* ACaption, const char* AKey) {
        TMenuItem* it = NewItem(AHolder.Owner.get(), ACaption);
        it->SetShortCut(TextToShortCut(AKey));
        it->OnClick = TNotifyEvent::Bind<&TMenuClickRecorder::Clicked>(&recorder);
        AHolder.Menu->Items()->Items(ATop)->Add(it);
        return it;
    };
    // Comes before the enabled item with the same key, so the lookup has to pass over it and go on
    // instead of stopping at the first match.
    TMenuItem* disabled = item(main, 0, "disabled", "Ctrl+A");
    disabled->SetEnabled(false);
    TMenuItem* enabled = item(main, 0, "enabled", "Ctrl+A");
    TMenuItem* ofReplacedGroup = item(main, 1, "in b", "Ctrl+B");
    TMenuItem* ofView = item(view, 0, "in x", "Ctrl+X");
    TMenuItem* ofViewToo = item(view, 1, "in y", "Ctrl+B");
    main.Menu->Items()->Items(0)->Add(NewItem(main.Owner.get(), "-"));

    main.Menu->Merge(view.Menu);
    struct Row {
        const char* Key;
        TMenuItem* Clicked; // null: nothing takes the key
    };
    // Ctrl+B is on an item under "b" and on one under "y", both of group 2. "y" has replaced "b"
    // in the merged bar, so its item takes the key. A plain "A" must not match Ctrl+A.
    const Row rows[] = {
        {"Ctrl+A", enabled}, {"Ctrl+X", ofView}, {"Ctrl+B", ofViewToo}, {"Ctrl+Q", nullptr}, {"A", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Key);
        // Emptied for each row, so that the list shows this key's click alone.
        recorder.Senders.clear();
        EXPECT_EQ(main.Menu->IsShortCut(TextToShortCut(row.Key)), row.Clicked != nullptr);
        EXPECT_EQ(recorder.Senders,
                  row.Clicked ? std::vector<TObject*>{row.Clicked} : std::vector<TObject*>{});
    }
    (void)ofReplacedGroup;

    // Both items with Ctrl+A are under this one, so the key now finds nothing although one of them
    // is itself enabled.
    main.Menu->Items()->Items(0)->SetEnabled(false); // a disabled parent disables its items
    EXPECT_FALSE(main.Menu->IsShortCut(TextToShortCut("Ctrl+A")));
    view.Owner.reset();
    EXPECT_FALSE(main.Menu->IsShortCut(TextToShortCut("Ctrl+X")));
    recorder.Senders.clear();
    // With the merged menu gone "b" is back in the bar, and the key that went to "y" now reaches
    // the item that was replaced.
    EXPECT_TRUE(main.Menu->IsShortCut(TextToShortCut("Ctrl+B")));
    EXPECT_EQ(recorder.Senders, std::vector<TObject*>{ofReplacedGroup});
}

TEST(ShortCutText, NamesAndKeysRoundTrip) {
    struct Row {
        TShortCut Key;
        const char* Text;
    };
    // A shortcut is a key code combined with modifier bits: scCtrl with the letter S reads
    // "Ctrl+S", and VK_F1 + 4 is F5. Each row is checked in both directions, so the text must be
    // exactly the one the conversion writes.
    const Row rows[] = {
        {static_cast<TShortCut>(scCtrl | 'S'), "Ctrl+S"},
        {static_cast<TShortCut>(scShift | scCtrl | (VK_F1 + 4)), "Shift+Ctrl+F5"},
        {static_cast<TShortCut>(scAlt | VK_RETURN), "Alt+Enter"},
        {VK_ESCAPE, "Esc"},
        {VK_F12, "F12"},
        {static_cast<TShortCut>(scCtrl | '0'), "Ctrl+0"},
        {static_cast<TShortCut>(scCtrl | VK_DELETE), "Ctrl+Del"},
        {static_cast<TShortCut>(scShift | VK_TAB), "Shift+Tab"},
        {static_cast<TShortCut>(scCtrl | VK_OEM_MINUS), "Ctrl+-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(ShortCutToText(row.Key), row.Text);
        EXPECT_EQ(TextToShortCut(row.Text), row.Key);
    }
    // Reading is more lenient than writing: case and the order of modifiers do not matter, and the
    // long name "Escape" is taken although "Esc" is what gets written.
    EXPECT_EQ(TextToShortCut("alt+ctrl+s"), static_cast<TShortCut>(scCtrl | scAlt | 'S'));
    EXPECT_EQ(TextToShortCut("Ctrl+Escape"), static_cast<TShortCut>(scCtrl | VK_ESCAPE));
    // Text that names no key gives scNone and no exception. The F numbers lie on both sides of the
    // valid range, and the last has more digits than a 32-bit int can hold, so the parser must not
    // be led astray by its size.
    for (const char* bad : {"", "Ctrl+", "Ctrl+Nothing", "Hyper+S", "F25", "F0", "F100", "F99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TextToShortCut(bad), scNone);
    }
    EXPECT_EQ(ShortCut('S', TShiftState{ssCtrl, ssShift}), static_cast<TShortCut>(scCtrl | scShift | 'S'));
    // Starts at 0 so that the check below shows the call has filled it in.
    std::uint16_t key = 0;
    TShiftState shift;
    ShortCutToKey(static_cast<TShortCut>(scAlt | VK_F1), key, shift);
    EXPECT_EQ(key, VK_F1);
    EXPECT_EQ(shift, TShiftState{ssAlt});
}

TEST(ShortCutText, KeyEventsGiveShortCuts) {
    struct Row {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Expected; // "" for no shortcut
    };
    // Qt reports the character a key produces, so the physical key has to be worked back from it:
    // Shift with '!' is Shift+1, and '+' with Shift is the "=" key. The keypad modifier tells that
    // same '+' apart as "Num +", but keypad Enter counts as plain Enter.
    const Row rows[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
        {"Shift+Ctrl+F5", Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+F5"},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, "Alt+Enter"},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "Esc"},
        {"Backtab is Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {"Shift+1 reports '!'", Qt::Key_Exclam, Qt::ShiftModifier, "Shift+1"},
        {"Ctrl+digit", Qt::Key_3, Qt::ControlModifier, "Ctrl+3"},
        {"keypad digit", Qt::Key_3, Qt::KeypadModifier, "Num 3"},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "Num +"},
        {"Shift+= reports '+'", Qt::Key_Plus, Qt::ShiftModifier, "Shift+="},
        {"keypad Del", Qt::Key_Delete, Qt::KeypadModifier, "Num Del"},
        {"Ctrl+[", Qt::Key_BracketLeft, Qt::ControlModifier, "Ctrl+["},
        {"a modifier alone", Qt::Key_Control, Qt::ControlModifier, ""},
        {"an unknown key", Qt::Key_VolumeUp, Qt::NoModifier, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The event is only built and passed to the conversion, never sent, so no widget or focus
        // is involved.
        const QKeyEvent event(QEvent::KeyPress, row.Key, row.Modifiers);
        // A modifier alone and an unknown key give no shortcut, which reads as empty text.
        EXPECT_EQ(ShortCutToText(detail::ShortCutFromKeyEvent(event)), row.Expected);
    }
}
