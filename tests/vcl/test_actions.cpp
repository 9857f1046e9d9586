// Actions and action lists: membership apart from ownership, execute, shortcuts, and the links
// through which menu items show an action.
#include "vcl/actnlist.h"
#include "vcl/menus.h"
#include "vcl/menus_p.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Records the sender of each Executed call in call order, so comparing the whole vector catches
// missing, extra and misordered calls. It has no owner and lives on the test's stack. The tests
// declare it before the component that owns the actions, so it outlives every handler bound to it.
class TActionExecuteRecorder : public TComponent {
    VCL_CLASS(TActionExecuteRecorder, TComponent)
public:
    TActionExecuteRecorder() : TComponent(nullptr) {}
    void Executed(TObject* Sender) { Senders.push_back(Sender); }
    std::vector<TObject*> Senders;
};
VCL_PUBLISH(TActionExecuteRecorder) {}

// AOwner decides only who frees the action; it joins no list until SetActionList is called.
// Without a recorder OnExecute stays unbound, and Execute then returns false.
TAction* NewAction(TComponent* AOwner, TActionExecuteRecorder* ARecorder = nullptr) {
    auto* action = new TAction(AOwner);
    if (ARecorder != nullptr)
        action->OnExecute = TNotifyEvent::Bind<&TActionExecuteRecorder::Executed>(ARecorder);
    return action;
}

} // namespace

// --- Lists ---------------------------------------------------------------------------------------

TEST(ActionLists, MembershipMovesAndOwnershipStays) {
    TComponent form(nullptr);
    auto* first = new TActionList(&form);
    auto* second = new TActionList(&form);
    TAction* action = NewAction(&form);

    action->SetActionList(first);
    EXPECT_EQ(first->ActionCount(), 1);
    EXPECT_EQ(first->Actions(0), action);
    EXPECT_EQ(action->Index(), 0);

    // Moves straight from one list to the other with no null step between. The first list must
    // drop the action itself, or the action would be counted in both.
    action->SetActionList(second);
    EXPECT_EQ(first->ActionCount(), 0);
    EXPECT_EQ(second->Actions(0), action);
    EXPECT_EQ(action->Owner(), &form);

    // Null takes the action out of its list but leaves it alive under its owner. Index then reads
    // -1, and asking the empty list for entry 0 throws instead of returning null.
    action->SetActionList(nullptr);
    EXPECT_EQ(second->ActionCount(), 0);
    EXPECT_EQ(action->Index(), -1);
    EXPECT_THROW((void)second->Actions(0), EListError);
}

TEST(ActionLists, AnActionCanBeOwnedByAListWithoutBeingInIt) {
    TComponent form(nullptr);
    auto* list = new TActionList(&form);
    // The reference turns false when its component is destroyed, so the check after the delete
    // never touches freed memory.
    TComponentRef<TAction> contained(NewAction(list));
    EXPECT_EQ(list->ActionCount(), 0);
    EXPECT_EQ(list->ComponentCount(), 1);
    delete list; // the owner frees it all the same
    EXPECT_FALSE(contained);
}

TEST(ActionLists, ADestroyedActionLeavesItsList) {
    TComponent form(nullptr);
    auto* list = new TActionList(&form);
    TAction* a = NewAction(&form);
    TAction* b = NewAction(&form);
    a->SetActionList(list);
    b->SetActionList(list);
    // Removing the entry at index 0 closes the gap: b moves from index 1 to 0, and the count drops
    // from 2 to 1.
    delete a;
    ASSERT_EQ(list->ActionCount(), 1);
    EXPECT_EQ(list->Actions(0), b);
}

TEST(ActionLists, ADestroyedListDestroysTheActionsInItWhoeverOwnsThem) {
    // The view's actions, moved into the main window's list.
    TComponent mainForm(nullptr);
    auto view = std::make_unique<TComponent>(nullptr);
    auto* list = new TActionList(&mainForm);
    TComponentRef<TAction> moved(NewAction(view.get()));
    // Same owner as the moved action but in no list, so its survival shows that membership, not
    // ownership, decides what the list destroys.
    TComponentRef<TAction> stays(NewAction(view.get()));
    moved->SetActionList(list);

    delete list;
    EXPECT_FALSE(moved);
    EXPECT_TRUE(stays);
    // The count falls from 2 to 1, so the view has let go of the action the list destroyed and
    // will not free it again.
    EXPECT_EQ(view->ComponentCount(), 1);
}

TEST(ActionLists, DescriptionsNestActionsInTheirList) {
    TComponent form(nullptr);
    auto* list = new TActionList(&form);
    TAction* action = NewAction(&form);
    // For an action, the parent component is its list: setting it has the same effect as
    // SetActionList.
    action->SetParentComponent(list);
    EXPECT_EQ(action->ActionList(), list);
    EXPECT_TRUE(action->HasParent());
    EXPECT_EQ(action->GetParentComponent(), list);
    // The form owns the action, but it is not an action list, so it is refused as a parent.
    EXPECT_THROW(action->SetParentComponent(&form), EComponentError);

    // Sets the properties by published name and reads them back through the typed getters, which
    // proves that both routes reach the same state. The shortcut travels as a 64-bit integer.
    SetPropValue(action, "Caption", TValue(std::string("저장")));
    SetPropValue(action, "ShortCut", TValue(std::int64_t{TextToShortCut("Ctrl+S")}));
    SetPropValue(action, "Enabled", TValue(false));
    EXPECT_EQ(action->Caption(), "저장");
    EXPECT_EQ(ShortCutToText(action->ShortCut()), "Ctrl+S");
    EXPECT_FALSE(action->Enabled());
    EXPECT_EQ(GetPropInfo(action, "OnExecute").Kind, TTypeKind::Method);
    EXPECT_EQ(GetPropInfo(list, "Images").Kind, TTypeKind::Class);
}

// --- Execute and shortcuts -----------------------------------------------------------------------

TEST(Actions, ExecuteCallsTheHandlerWithTheActionAsSender) {
    TActionExecuteRecorder recorder;
    TComponent owner(nullptr);
    TAction* handled = NewAction(&owner, &recorder);
    TAction* unhandled = NewAction(&owner);

    EXPECT_TRUE(handled->Execute());
    EXPECT_EQ(recorder.Senders, std::vector<TObject*>{handled});
    EXPECT_FALSE(unhandled->Execute());

    // Disabling blocks Execute even though a handler is bound: it returns false and the recorder
    // stays at one entry.
    handled->SetEnabled(false);
    EXPECT_FALSE(handled->Execute());
    EXPECT_EQ(recorder.Senders.size(), 1U);
}

TEST(Actions, AListExecutesTheFirstEnabledActionWithTheKey) {
    TActionExecuteRecorder recorder;
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    // Actions join the list in the order of the add calls, and that order decides which one wins
    // when several share a key.
    const auto add = [&](const char* AKey, bool AEnabled) {
        TAction* action = NewAction(&owner, &recorder);
        action->SetShortCut(TextToShortCut(AKey));
        action->SetEnabled(AEnabled);
        action->SetActionList(list);
        return action;
    };
    // Three actions share Ctrl+S: index 0 is disabled, 1 and 2 are enabled. The search must skip
    // index 0, run index 1 and stop there, so exactly one sender is recorded.
    add("Ctrl+S", false);
    TAction* save = add("Ctrl+S", true);
    add("Ctrl+S", true);
    TAction* open = add("F3", true);
    // Owned by the list but not in it: not the list's to dispatch.
    TAction* outside = NewAction(list, &recorder);
    outside->SetShortCut(TextToShortCut("F4"));

    struct Row {
        const char* Key;
        TAction* Executed;
    };
    // A null Executed means the list must report the key as not handled and run nothing.
    const Row rows[] = {{"Ctrl+S", save}, {"F3", open}, {"F4", nullptr}, {"Ctrl+Q", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Key);
        recorder.Senders.clear();
        EXPECT_EQ(list->IsShortCut(TextToShortCut(row.Key)), row.Executed != nullptr);
        EXPECT_EQ(recorder.Senders,
                  row.Executed ? std::vector<TObject*>{row.Executed} : std::vector<TObject*>{});
    }
    EXPECT_FALSE(list->IsShortCut(scNone));
}

// --- Links ---------------------------------------------------------------------------------------

TEST(ActionLinks, AMenuItemShowsTheActionAndFollowsEveryChange) {
    TComponent owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    auto* top = new TMenuItem(&owner);
    menu->Items()->Add(top);
    auto* item = new TMenuItem(&owner);
    top->Add(item);
    TAction* action = NewAction(&owner);
    action->SetCaption("일반 작업폼 1");
    action->SetHint("일반 작업폼 1");
    action->SetImageIndex(0);
    action->SetShortCut(TextToShortCut("Ctrl+1"));
    // Fetched before linking, so the later checks show that this same QAction is updated in place.
    QAction* peer = detail::ActionOf(item);

    // Linking copies the action's current state at once, without waiting for a change. The peer's
    // text joins caption and shortcut with a tab, while the item's own Caption holds the caption
    // alone.
    item->SetAction(action);
    EXPECT_EQ(item->Caption(), "일반 작업폼 1");
    EXPECT_EQ(item->ImageIndex(), 0);
    EXPECT_EQ(peer->text().toStdString(), "일반 작업폼 1\tCtrl+1");
    EXPECT_EQ(peer->toolTip().toStdString(), "일반 작업폼 1");
    EXPECT_EQ(action->ClientCount(), 1);

    action->SetEnabled(false);
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(peer->isEnabled());
    action->SetEnabled(true);
    EXPECT_TRUE(peer->isEnabled());
    action->SetCaption("바뀐 이름");
    action->SetHint("바뀐 도움말");
    action->SetChecked(true);
    action->SetVisible(false);
    EXPECT_EQ(peer->text().toStdString(), "바뀐 이름\tCtrl+1");
    EXPECT_EQ(peer->toolTip().toStdString(), "바뀐 도움말");
    EXPECT_TRUE(peer->isChecked());
    EXPECT_FALSE(peer->isVisible());

    // The item's own setter holds until the action changes that part again.
    item->SetCaption("own");
    action->SetHint("hint again");
    EXPECT_EQ(item->Caption(), "own");
    action->SetCaption("from the action");
    EXPECT_EQ(peer->text().toStdString(), "from the action\tCtrl+1");

    // Unlinking stops later updates but does not restore earlier values: the item keeps "from the
    // action" and never sees "unlinked".
    item->SetAction(nullptr);
    EXPECT_EQ(action->ClientCount(), 0);
    action->SetCaption("unlinked");
    EXPECT_EQ(item->Caption(), "from the action");
}

TEST(ActionLinks, ClickingALinkedItemExecutesTheActionWithTheActionAsSender) {
    TActionExecuteRecorder executed;
    TActionExecuteRecorder clicked;
    TComponent owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    auto* top = new TMenuItem(&owner);
    menu->Items()->Add(top);
    auto* item = new TMenuItem(&owner);
    top->Add(item);
    // Uses a separate recorder from the action's, so the test can tell which of the two handlers
    // ran.
    item->OnClick = TNotifyEvent::Bind<&TActionExecuteRecorder::Executed>(&clicked);
    TAction* action = NewAction(&owner, &executed);
    item->SetAction(action);

    detail::ActionOf(item)->trigger(); // what a click in the menu does
    EXPECT_EQ(executed.Senders, std::vector<TObject*>{action});
    EXPECT_TRUE(clicked.Senders.empty());

    // Without an execute handler the item's own OnClick runs.
    action->OnExecute.Clear();
    // The sender is now the item, because its own handler runs in place of the action's.
    item->Click();
    EXPECT_EQ(clicked.Senders, std::vector<TObject*>{item});
}

TEST(ActionLinks, ADestroyedActionLeavesItsItemsWithTheirLastState) {
    TActionExecuteRecorder clicked;
    TComponent owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    auto* top = new TMenuItem(&owner);
    menu->Items()->Add(top);
    std::vector<TMenuItem*> items;
    // Two linked items show that a dying action releases every client, not just one.
    for (int i = 0; i < 2; ++i) {
        auto* item = new TMenuItem(&owner);
        top->Add(item);
        item->OnClick = TNotifyEvent::Bind<&TActionExecuteRecorder::Executed>(&clicked);
        items.push_back(item);
    }
    auto* list = new TActionList(&owner);
    // The list owns this action but does not contain it, so deleting the list destroys it through
    // ownership. It shares the recorder with the items, so the sender tells whose handler ran.
    TAction* action = NewAction(list, &clicked);
    action->SetCaption("명령");
    action->SetEnabled(false);
    for (TMenuItem* item : items)
        item->SetAction(action);

    delete list; // takes the action it owns
    for (TMenuItem* item : items) {
        EXPECT_EQ(item->Action(), nullptr);
        EXPECT_EQ(item->Caption(), "명령");
        EXPECT_FALSE(detail::ActionOf(item)->isEnabled());
        // With the link gone, nothing holds the item to the action's disabled state, and its own
        // setter takes effect down to the peer.
        item->SetEnabled(true);
        detail::ActionOf(item)->trigger();
    }
    EXPECT_EQ(clicked.Senders, (std::vector<TObject*>{items[0], items[1]}));
}

TEST(ActionLinks, AnItemThatGoesFirstLeavesTheAction) {
    TComponent owner(nullptr);
    TAction* action = NewAction(&owner);
    auto* item = new TMenuItem(&owner);
    item->SetAction(action);
    // Deleting a linked item must remove it from the action's clients; otherwise the caption
    // change below would reach a freed item.
    delete item;
    EXPECT_EQ(action->ClientCount(), 0);
    action->SetCaption("nobody to tell");
}

TEST(ActionLinks, AnActionThatDestroysItsItemWhileExecuting) {
    // Deletes the menu item from inside the click that item is still handling, so the item's code
    // must not touch its own members after the action returns.
    struct TSelfDestruct : TComponent {
        using TComponent::TComponent;
        TMenuItem* Victim = nullptr;
        void Run(TObject*) { delete Victim; }
    };
    TComponent owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    auto* top = new TMenuItem(&owner);
    menu->Items()->Add(top);
    auto* item = new TMenuItem(&owner);
    top->Add(item);
    TSelfDestruct handler(nullptr);
    handler.Victim = item;
    TAction* action = NewAction(&owner);
    action->OnExecute = TNotifyEvent(MakeMethod(&handler, MethodCode<&TSelfDestruct::Run>()));
    item->SetAction(action);
    // Taken up front because the item is gone once the handler has run, and the peer can no longer
    // be looked up through it.
    QAction* peer = detail::ActionOf(item);
    (void)detail::MenuBarOf(menu);

    // The call runs from the peer through the item and its action to Run, which deletes the item.
    // When it returns, both the parent menu and the action must have dropped that item.
    peer->trigger();
    EXPECT_EQ(top->Count(), 0);
    EXPECT_EQ(action->ClientCount(), 0);
    // The peer outlived the click and goes with the next round of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
