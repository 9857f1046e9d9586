// The view commands: one action, menu item and tool button per registered view, and the order
// the tool bar ends up in.
#include "shell_fixture.h"

using namespace shelltest;

namespace {

// The arguments of RegisterView that vary between cases. The class and the kind are the same
// throughout, TPlainView and vkNormal.
struct TViewSpec {
    const char* Caption;
    int MenuIndex;
    int ImageIndex;
};

// One window layout with the views to register, and what the tool bar and top item 1 must hold
// after set-up.
struct BuildCase {
    const char* Name;
    TMainSpec Main;
    std::vector<TViewSpec> Views;
    std::vector<std::string> ToolBar;   // captions left to right, "|" for the separator
    std::vector<std::string> UnderTop1; // the sub-items of top item 1
};

class BuildCommands : public ShellTest, public ::testing::WithParamInterface<BuildCase> {};

// Reads the buttons by index, which is the order the cases are written in. A separator is a button
// too, so it takes a place of its own in the result.
std::vector<std::string> ToolBarOrder(TToolBar* ABar) {
    std::vector<std::string> order;
    for (int i = 0; i < ABar->ButtonCount(); ++i) {
        TToolButton* b = ABar->Buttons(i);
        order.push_back(b->IsSeparator() ? "|" : b->Caption());
    }
    return order;
}

// Lists direct children only, in menu order; anything nested deeper is not visited.
std::vector<std::string> SubItems(TMenuItem* AItem) {
    std::vector<std::string> captions;
    for (int i = 0; i < AItem->Count(); ++i)
        captions.push_back(AItem->Items(i)->Caption());
    return captions;
}

} // namespace

// The window description and the views must both be in place before StartShell, which builds the
// window from the first and the commands from the second. All views share one class, so this also
// shows that commands are made per registration and not per class.
TEST_P(BuildCommands, ActionsMenuItemsAndToolButtons) {
    const BuildCase& c = GetParam();
    MainSpec() = c.Main;
    for (const TViewSpec& v : c.Views)
        Admin.RegisterView(classid<TPlainView>(), v.Caption, v.MenuIndex, vkNormal, v.ImageIndex);
    StartShell();

    TActionList* list = TAppAdminTestAccess::ActionList(Admin);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Owner(), Main());
    // ComponentCount counts what the list owns and ActionCount what is assigned to it as an
    // action, so the two differ here on purpose. Code that walks the list's actions finds none and
    // has to go through its components.
    EXPECT_EQ(list->ComponentCount(), static_cast<int>(c.Views.size()));
    EXPECT_EQ(list->ActionCount(), 0) << "the actions are owned by the list but are not its actions";
    // The tag that Command takes is the view's position in registration order, so index i
    // addresses the same view in the case and in the shell.
    for (int i = 0; i < static_cast<int>(c.Views.size()); ++i) {
        TAction* action = Command(i);
        ASSERT_NE(action, nullptr) << i;
        EXPECT_EQ(action->Caption(), c.Views[i].Caption);
        EXPECT_EQ(action->Hint(), c.Views[i].Caption);
        EXPECT_EQ(action->ImageIndex(), c.Views[i].ImageIndex);
    }
    // A window without a tool bar is a valid layout: set-up still makes the actions and menu
    // items, and the administrator's tool bar stays null.
    if (Main()->ToolBar1 != nullptr) {
        EXPECT_EQ(TAppAdminTestAccess::ToolBar(Admin), Main()->ToolBar1);
        EXPECT_EQ(ToolBarOrder(Main()->ToolBar1), c.ToolBar);
    } else {
        EXPECT_EQ(TAppAdminTestAccess::ToolBar(Admin), nullptr);
    }
    if (Main()->ToolBar2 != nullptr) {
        EXPECT_EQ(Main()->ToolBar2->ButtonCount(), 0) << "only the first tool bar is used";
    }
    // Reading top item 1 needs a window with at least two top items, which the default of
    // TMainSpec gives to each case here.
    EXPECT_EQ(SubItems(Main()->MainMenu1->Items()->Items(1)), c.UnderTop1);
}

// An image index of -1 alone means no button: in NoImageBetweenTwoOthers, b has a menu item but is
// absent from the tool bar, while -2 in the next case still gets a button. New buttons go in front
// of those the window already had, followed by the separator, which appears even when no view is
// registered. With X and Y present, the result is a, b, c, |, X, Y; c is missing from the last
// list because its menu index is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildCommands,
    ::testing::Values(BuildCase{"NoViewsWithAToolBar", {.OwnButtons = {"X", "Y"}}, {}, {"|", "X", "Y"}, {}},
                      BuildCase{"NoToolBar", {.ToolBars = 0}, {{"a", 1, 0}, {"b", 1, 1}}, {}, {"a", "b"}},
                      BuildCase{"NoImageBetweenTwoOthers",
                                {},
                                {{"a", 1, 0}, {"b", 1, -1}, {"c", 1, 2}},
                                {"a", "c", "|"},
                                {"a", "b", "c"}},
                      BuildCase{"OtherNegativeImagesCount", {}, {{"a", 1, -2}}, {"a", "|"}, {"a"}},
                      BuildCase{"AfterTheTopItemsOwnSubItems",
                                {.OwnSubItemsOfTop1 = {"own"}},
                                {{"a", 1, 0}, {"b", 1, 1}},
                                {"a", "b", "|"},
                                {"own", "a", "b"}},
                      BuildCase{"ToolBarHoldingXAndY",
                                {.OwnButtons = {"X", "Y"}},
                                {{"a", 1, 0}, {"b", 1, 1}, {"c", 0, 2}},
                                {"a", "b", "c", "|", "X", "Y"},
                                {"a", "b"}},
                      BuildCase{
                          "TwoToolBarsTakeTheFirst", {.ToolBars = 2}, {{"a", 1, 0}}, {"a", "|"}, {"a"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A window with TopItems top items, the menu index that must be rejected and the exact message
// expected for it.
struct BadIndexCase {
    const char* Name;
    int TopItems;
    int BadIndex;
    const char* Message;
};

class BadMenuIndex : public ShellTest, public ::testing::WithParamInterface<BadIndexCase> {};

// Three views are registered and the second one carries the bad index, which shows what set-up has
// finished, and what it has not begun, when it fails midway.
TEST_P(BadMenuIndex, EarlierCommandsStayAndNothingIsPlaced) {
    const BadIndexCase& c = GetParam();
    MainSpec().TopItems = c.TopItems;
    MainSpec().OwnButtons = {"X"};
    // Without top items no index can be good, so the first view takes the bad index as well and
    // set-up already fails there.
    const int goodIndex = c.TopItems > 0 ? 0 : c.BadIndex;
    Admin.RegisterView(classid<TPlainView>(), "good", goodIndex, vkNormal, 0);
    Admin.RegisterView(classid<TPlainView>(), "bad", c.BadIndex, vkNormal, 1);
    Admin.RegisterView(classid<TPlainView>(), "later", 0, vkNormal, 2);
    // The window is created outside the try block, so only a failure of the set-up itself can
    // satisfy the catch below.
    Application->CreateForm(classid<TTestMain>());
    try {
        TAppAdminTestAccess::SetupMainForm(Admin);
        FAIL() << "a bad menu index was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.Message);
    }
    TMenuItem* root = Main()->MainMenu1->Items();
    if (c.TopItems > 0) {
        // The view named later has the valid index 0 but no menu item, so the work stopped at the
        // bad view and did not skip over it.
        EXPECT_EQ(SubItems(root->Items(0)), (std::vector<std::string>{"good"}));
    }
    // The good view has image 0 and would get a button, yet none is on the bar. Buttons are
    // therefore placed only after all views have passed, and a failure leaves the bar as it was.
    EXPECT_EQ(ToolBarOrder(Main()->ToolBar1), (std::vector<std::string>{"X"}))
        << "no button, no separator placed";
    EXPECT_EQ(TAppAdminTestAccess::CloseInterceptor(Admin), nullptr) << "set-up ended at the failure";
}

// With two top items the valid indexes are 0 and 1, so 5 and -1 both fail and the message names
// the index. A menu with no top item at all gives a different message, even for index 0.
INSTANTIATE_TEST_SUITE_P(Cases, BadMenuIndex,
                         ::testing::Values(BadIndexCase{"PastTheTopItems", 2, 5,
                                                        "List index out of bounds (5)"},
                                           BadIndexCase{"Negative", 2, -1, "List index out of bounds (-1)"},
                                           BadIndexCase{"NoTopItemAtAll", 0, 0, "Menu index out of range"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ShellTest, ExecutingACommandOpensItsViewWithTheActionAsSender) {
    RegisterTestViews();
    StartShell();
    Main()->Show();
    // The three views have images 0, 1 and 2, so each has a button and button positions match
    // command tags. A view with image -1 would break that match.
    TToolButton* button = Main()->ToolBar1->Buttons(2); // the third view's button
    ASSERT_EQ(button->Action(), Command(2));
    vcl::testing::Click(button);
    Application->ProcessMessages();
    ASSERT_NE(Manager()->ActiveView(), nullptr);
    EXPECT_EQ(Manager()->ActiveView()->ClassType(), classid<TPlainView>());
    EXPECT_EQ(Manager()->LaunchAction(), Command(2));
    // Disabled in the menu and on the tool bar alike, and enabled again after the close.
    auto* item = static_cast<TMenuItem*>(nullptr);
    // The menu item is searched for by its action, so the test does not depend on where it stands
    // under the top item.
    TMenuItem* top1 = Main()->MainMenu1->Items()->Items(1);
    for (int i = 0; i < top1->Count(); ++i)
        if (top1->Items(i)->Action() == Command(2))
            item = top1->Items(i);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(vcl::testing::PeerEnabled(button));
    // Closing the view must enable the command again. The checks after it use the same item and
    // button as before, so they show the change on both.
    ASSERT_TRUE(Manager()->CloseActiveView());
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(vcl::testing::PeerEnabled(button));
}
