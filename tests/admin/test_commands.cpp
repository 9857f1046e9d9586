// The view commands: one action, menu item and tool button per registered view, and the order
// the tool bar ends up in.
#include "admin/formcheck.h"
#include "shell_fixture.h"

#include <sstream>

using namespace shelltest;

namespace {

// The arguments of one RegisterView call. A row's place in the list is also its command's number,
// so the second row is read back as Command(1).
struct TViewSpec {
    const char* Caption;
    // Counted from 0 along the top items of the main menu; the view's own item is appended beneath
    // that top item.
    int MenuIndex;
    // -1 means no picture and so no tool button, though the action and menu item are still made.
    // Other negative numbers do get a button, as the case with -2 shows.
    int ImageIndex;
};

// Main starts from the defaults of TMainSpec, and a case names only the fields it changes. ToolBar
// is not compared when the case has no tool bar.
struct BuildCase {
    const char* Name;
    TMainSpec Main;
    std::vector<TViewSpec> Views;
    std::vector<std::string> ToolBar;   // captions left to right, "|" for the separator
    std::vector<std::string> UnderTop1; // the sub-items of top item 1
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one ShellTest already derives from.
class BuildCommands : public ShellTest, public ::testing::WithParamInterface<BuildCase> {};

// The separator is written as "|" so that its position is compared along with the captions; a
// caption of "|" would look the same.
std::vector<std::string> ToolBarOrder(TToolBar* ABar) {
    std::vector<std::string> order;
    for (int i = 0; i < ABar->ButtonCount(); ++i) {
        TToolButton* b = ABar->Buttons(i);
        order.push_back(b->IsSeparator() ? "|" : b->Caption());
    }
    return order;
}

// Reads one level only: sub-items of the sub-items are not followed.
std::vector<std::string> SubItems(TMenuItem* AItem) {
    std::vector<std::string> captions;
    for (int i = 0; i < AItem->Count(); ++i)
        captions.push_back(AItem->Items(i)->Caption());
    return captions;
}

} // namespace

TEST_P(BuildCommands, ActionsMenuItemsAndToolButtons) {
    const BuildCase& c = GetParam();
    // The main window's description and the registrations must be in place before StartShell,
    // which builds the commands from them.
    MainSpec() = c.Main;
    for (const TViewSpec& v : c.Views)
        Admin.RegisterView(classid<TPlainView>(), v.Caption, v.MenuIndex, vkNormal, v.ImageIndex);
    StartShell();

    TActionList* list = TAppAdminTestAccess::ActionList(Admin);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Owner(), Main());
    EXPECT_EQ(list->ComponentCount(), static_cast<int>(c.Views.size()));
    EXPECT_EQ(list->ActionCount(), 0) << "the actions are owned by the list but are not its actions";
    // Actions are counted by registration, not by button: with images 0, -1 and 2 the tool bar
    // shows only a and c, yet b is still Command(1).
    for (std::size_t i = 0; i < c.Views.size(); ++i) {
        TAction* action = Command(static_cast<int>(i));
        ASSERT_NE(action, nullptr) << i;
        EXPECT_EQ(action->Caption(), c.Views[i].Caption);
        EXPECT_EQ(action->Hint(), c.Views[i].Caption);
        EXPECT_EQ(action->ImageIndex(), c.Views[i].ImageIndex);
    }
    // ToolBar1 is null when the case asks for no tool bars; the admin must then hold none either,
    // and the commands are still built.
    if (Main()->ToolBar1 != nullptr) {
        EXPECT_EQ(TAppAdminTestAccess::ToolBar(Admin), Main()->ToolBar1);
        EXPECT_EQ(ToolBarOrder(Main()->ToolBar1), c.ToolBar);
    } else {
        EXPECT_EQ(TAppAdminTestAccess::ToolBar(Admin), nullptr);
    }
    if (Main()->ToolBar2 != nullptr) {
        EXPECT_EQ(Main()->ToolBar2->ButtonCount(), 0) << "only the first tool bar is used";
    }
    // Only top item 1 is compared. In ToolBarHoldingXAndY view c goes under top item 0, so it is
    // missing here although its button is on the tool bar.
    EXPECT_EQ(SubItems(Main()->MainMenu1->Items()->Items(1)), c.UnderTop1);
}

// Buttons of the views come first in registration order, then the separator, then the window's
// own: a, b, c, "|", X, Y. The separator is placed even when no view is registered, which gives
// "|", X, Y.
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
    [](const auto& row) { return std::string(row.param.Name); });

namespace {

// A mistake in a registration, between a sound view before it and one after it.
struct BadRegistrationCase {
    const char* Name;
    TMainSpec Main;
    int MenuIndex;
    int ImageIndex;
    TClass Class;     // null: a view class that is no longer registered
    const char* Kind; // the platform's exception class
    // The whole text, compared twice: as the exception's message, and as the check's output
    // between its prefix and a line end.
    const char* Message;
};

class BadRegistration : public ShellTest, public ::testing::WithParamInterface<BadRegistrationCase> {
protected:
    void TearDown() override {
        // The test bodies register TTestMain so that the check can find it by name. Registered
        // classes outlive a single test, so the registration is taken back here.
        UnRegisterClass(classid<TTestMain>());
        ShellTest::TearDown();
    }
};

// A view that is not a form.
class TNotAForm : public TComponent {
    VCL_CLASS(TNotAForm, TComponent)
public:
    using TComponent::TComponent;
};
VCL_PUBLISH(TNotAForm) {}

} // namespace

// Found when the commands are built, and by the build-time check from the same registrations and a
// main window of the same class, with the same message.
TEST_P(BadRegistration, IsNamedByTheViewWhenTheCommandsAreBuiltAndByTheCheck) {
    const BadRegistrationCase& c = GetParam();
    MainSpec() = c.Main;
    // One button of the window's own gives the tool bar a known content, so anything placed before
    // the failure would show up beside X.
    MainSpec().OwnButtons = {"X"};
    // Sound views before and after it, where the main window can take one.
    const bool sound = c.Main.TopItems > 0;
    // With no top items even menu index 0 is a mistake, and the first message would then name
    // "good" instead of the view under test.
    if (sound)
        Admin.RegisterView(classid<TPlainView>(), "good", 0, vkNormal, -1);
    // A null class stands for TMenuView. It is registered as a view first and its class removed
    // afterwards, so the mistake is met when the class is needed and not in RegisterView.
    Admin.RegisterView(c.Class != nullptr ? c.Class : classid<TMenuView>(), "메모장", c.MenuIndex, vkNormal,
                       c.ImageIndex);
    if (c.Class == nullptr)
        UnRegisterClass(classid<TMenuView>());
    if (sound)
        Admin.RegisterView(classid<TPlainView>(), "later", 0, vkNormal, -1);

    RegisterClass(classid<TTestMain>());
    std::ostringstream check;
    // The result is the number of mistakes: one, with sound views on both sides. The exact text
    // below also shows that nothing is reported about those.
    EXPECT_EQ(CheckViewRegistrations(Admin, "TTestMain", "notes-formcheck", check), 1);
    EXPECT_EQ(check.str(), std::string("notes-formcheck: error: ") + c.Message + "\n");

    Application->CreateForm(classid<TTestMain>());
    try {
        // Set-up is called directly inside the try, so that its exception reaches the catch below.
        TAppAdminTestAccess::SetupMainForm(Admin);
        // FAIL also returns from the test, so the checks after the try run only when an exception
        // was caught.
        FAIL() << "the mistake was accepted";
    } catch (const Exception& e) {
        // The catch takes any descendant of Exception, so the class name is compared to pin down
        // the exact kind.
        EXPECT_EQ(e.ClassName(), c.Kind);
        EXPECT_EQ(e.Message(), c.Message);
    }
    // The building ended at the view: the earlier command stays, nothing is placed on the tool bar.
    if (sound) {
        // "later" has the same menu index 0 as "good", so its absence shows that building stopped
        // at the faulty view and did not skip it.
        EXPECT_EQ(SubItems(Main()->MainMenu1->Items()->Items(0)), (std::vector<std::string>{"good"}));
    }
    EXPECT_EQ(ToolBarOrder(Main()->ToolBar1), (std::vector<std::string>{"X"}))
        << "no button, no separator placed";
    EXPECT_EQ(TAppAdminTestAccess::CloseInterceptor(Admin), nullptr) << "set-up ended at the failure";
}

// The counts shape the messages: two top items read "0 to 1", a single one just "0", and none has
// a sentence of its own and the class EMenuError instead of EListError. Five images likewise give
// 0 to 4, so 5 is the first number out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRegistration,
    ::testing::Values(
        BadRegistrationCase{
            "MenuIndexPastTheTopItems",
            {},
            2,
            0,
            classid<TPlainView>(),
            "EListError",
            "작업폼 \"메모장\"(TPlainView): RegisterView의 메뉴 위치 2에 해당하는 주 창의 최상위 "
            "메뉴 항목이 없습니다. 최상위 항목은 2개(0부터 1까지)입니다."},
        BadRegistrationCase{
            "NegativeMenuIndex",
            {.TopItems = 1},
            -1,
            0,
            classid<TPlainView>(),
            "EListError",
            "작업폼 \"메모장\"(TPlainView): RegisterView의 메뉴 위치 -1에 해당하는 주 창의 최상위 "
            "메뉴 항목이 없습니다. 최상위 항목은 1개(0)입니다."},
        BadRegistrationCase{
            "NoTopItemAtAll",
            {.TopItems = 0},
            0,
            0,
            classid<TPlainView>(),
            "EMenuError",
            "작업폼 \"메모장\"(TPlainView): RegisterView의 메뉴 위치 0에 해당하는 주 창의 최상위 "
            "메뉴 항목이 없습니다. 주 창의 메뉴에는 최상위 항목이 하나도 없습니다."},
        BadRegistrationCase{
            "ImageIndexPastTheImageList",
            {.Images = 5},
            1,
            5,
            classid<TPlainView>(),
            "EListError",
            "작업폼 \"메모장\"(TPlainView): RegisterView의 그림 번호 5에 해당하는 그림이 주 창의 "
            "이미지 목록에 없습니다. 그림은 5개(0부터 4까지)입니다. 그림이 없는 명령은 -1입니다."},
        BadRegistrationCase{
            "NegativeImageIndexOtherThanNone",
            {.Images = 5},
            1,
            -2,
            classid<TPlainView>(),
            "EListError",
            "작업폼 \"메모장\"(TPlainView): RegisterView의 그림 번호 -2에 해당하는 그림이 주 창의 "
            "이미지 목록에 없습니다. 그림은 5개(0부터 4까지)입니다. 그림이 없는 명령은 -1입니다."},
        BadRegistrationCase{
            "AnImageOfAnEmptyImageList",
            {.Images = 0},
            1,
            0,
            classid<TPlainView>(),
            "EListError",
            "작업폼 \"메모장\"(TPlainView): RegisterView의 그림 번호 0에 해당하는 그림이 주 창의 "
            "이미지 목록에 없습니다. 이미지 목록에는 그림이 하나도 없습니다. 그림이 없는 명령은 "
            "-1입니다."},
        BadRegistrationCase{
            "ClassNotAForm",
            {},
            1,
            0,
            classid<TNotAForm>(),
            "EInvalidOperation",
            "작업폼 \"메모장\"(TNotAForm): TNotAForm은(는) 폼 클래스가 아닙니다. 작업폼의 클래스는 "
            "TForm에서 파생해야 합니다."},
        BadRegistrationCase{"ClassNoLongerRegistered",
                            {},
                            1,
                            0,
                            nullptr,
                            "EClassNotFound",
                            "작업폼 \"메모장\"(TMenuView): 클래스 TMenuView이(가) 등록되어 있지 않습니다."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A sound registration passes both, and -1 is no picture even with an image list.
TEST_F(BadRegistration, SoundRegistrationsPassTheCheck) {
    MainSpec().Images = 5;
    // 4 is the last valid number in a list of five images.
    Admin.RegisterView(classid<TPlainView>(), "a", 1, vkNormal, 4);
    Admin.RegisterView(classid<TPlainView>(), "b", 0, vkNormal, -1);
    RegisterClass(classid<TTestMain>());
    std::ostringstream check;
    EXPECT_EQ(CheckViewRegistrations(Admin, "TTestMain", "check", check), 0);
    EXPECT_EQ(check.str(), "");
    // Without a main window of a known class, only the classes can be checked.
    Admin.RegisterView(classid<TPlainView>(), "past", 9, vkNormal, 9);
    // Menu and image index 9 would both be out of range, but the limits come from the main window.
    // With an unknown or empty class name there are none to compare with, so the result is 0.
    EXPECT_EQ(CheckViewRegistrations(Admin, "TNoSuchMain", "check", check), 0);
    EXPECT_EQ(CheckViewRegistrations(Admin, "", "check", check), 0);
    EXPECT_EQ(check.str(), "");
}

TEST_F(ShellTest, ExecutingACommandOpensItsViewWithTheActionAsSender) {
    RegisterTestViews();
    StartShell();
    Main()->Show();
    // Position 2 matches the third view only while the first three views all have a button; the
    // assertion below stops the test if that changes.
    TToolButton* button = Main()->ToolBar1->Buttons(2); // the third view's button
    ASSERT_EQ(button->Action(), Command(2));
    vcl::testing::Click(button);
    Application->ProcessMessages();
    ASSERT_NE(Manager()->ActiveView(), nullptr);
    EXPECT_EQ(Manager()->ActiveView()->ClassType(), classid<TPlainView>());
    EXPECT_EQ(Manager()->LaunchAction(), Command(2));
    // Disabled in the menu and on the tool bar alike, and enabled again after the close.
    auto* item = static_cast<TMenuItem*>(nullptr);
    // The item is looked up by its action, not by position, because top item 1 can hold sub-items
    // of its own ahead of those of the views.
    TMenuItem* top1 = Main()->MainMenu1->Items()->Items(1);
    for (int i = 0; i < top1->Count(); ++i)
        if (top1->Items(i)->Action() == Command(2))
            item = top1->Items(i);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(vcl::testing::PeerEnabled(button));
    // The item and button found before the close are checked again after it, so the same objects
    // must be enabled again, not replaced.
    ASSERT_TRUE(Manager()->CloseActiveView());
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(vcl::testing::PeerEnabled(button));
}
