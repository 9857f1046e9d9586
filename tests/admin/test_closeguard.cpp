// The main window's close guard: the open view is asked first, and a refusal keeps everything.
#include "shell_fixture.h"

using namespace shelltest;

namespace {
// Each test starts with a visible main window and the three standard views registered, so
// Command(0) opens the menu view that writes to Log() and Command(1) opens the modal one.
class CloseGuard : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Registration has to come before StartShell: the set-up that StartShell runs builds its
        // commands from the views registered by then.
        RegisterTestViews();
        StartShell();
        Main()->Show();
    }
    // Closes the main window as the window manager does, inside the running loop; true when the
    // application ended.
    bool CloseMainWindowInLoop() {
        // The deadline turns a close that never ends the loop into a test failure after 5000 ms,
        // and its Expired flag becomes the result below.
        vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the close never ended the loop"; });
        // Posted and not called directly, so the request is handled by the loop that Run starts on
        // the next line.
        Application->Post([this] { vcl::testing::RequestClose(Main()); });
        Application->Run();
        return !deadline.Expired();
    }
};
} // namespace

TEST_F(CloseGuard, InstalledAsTheMainWindowsCloseHandler) {
    // The handler is read back by its published name, and both halves are compared: the object to
    // call and the method to call on it.
    const THandlerRef handler = GetMethodProp(Main(), "OnClose");
    EXPECT_EQ(handler.Data, TAppAdminTestAccess::CloseInterceptor(Admin));
    EXPECT_EQ(handler.Code, MethodCode<&TCloseEventInterceptor::DoClose>());
    Admin.ReleaseCloseGuard();
    EXPECT_FALSE(GetMethodProp(Main(), "OnClose").Assigned()) << "the saved (empty) handler is back";
}

TEST_F(CloseGuard, NoViewManagerYet) {
    // Counted after set-up, so the number includes the action list, which the main window owns.
    // Freeing that list during the close gives the expected count of one less.
    const int components = Main()->ComponentCount();
    ASSERT_TRUE(CloseMainWindowInLoop());
    // The test access returns the field as it stands, so this check cannot create a manager by
    // looking for one.
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr) << "closing creates no view manager";
    EXPECT_EQ(TAppAdminTestAccess::ActionList(Admin), nullptr);
    EXPECT_EQ(Main()->ComponentCount(), components - 1) << "the view commands' action list is gone";
}

TEST_F(CloseGuard, ManagerWithoutAnOpenView) {
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the modal view never ended"; });
    // This must be arranged before Execute, which does not return until the modal view has its
    // result.
    WhenModal([](TCustomForm* dialog) { dialog->SetModalResult(mrOk); });
    Command(1)->Execute(); // only a modal view was opened
    ASSERT_NE(TAppAdminTestAccess::ViewManager(Admin), nullptr);
    ASSERT_TRUE(CloseMainWindowInLoop());
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr);
    EXPECT_EQ(TAppAdminTestAccess::ActionList(Admin), nullptr);
}

TEST_F(CloseGuard, ViewThatAgreesClosesFirstThenEverythingGoes) {
    Command(0)->Execute();
    // The menu view is still open here, so the one close request has to close two windows. The
    // counters below show that the view was queried, closed and destroyed exactly once on the way.
    ASSERT_TRUE(CloseMainWindowInLoop());
    EXPECT_EQ(Log().CloseQueries, 1);
    EXPECT_EQ(Log().CloseHandlerCalls, 1);
    EXPECT_EQ(Log().Destroyed, 1);
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr);
    EXPECT_EQ(TAppAdminTestAccess::ActionList(Admin), nullptr);
    // The menu items and tool buttons stay with the main window, without their action.
    EXPECT_EQ(Main()->ToolBar1->Buttons(0)->Action(), nullptr);
}

TEST_F(CloseGuard, RefusingViewKeepsEverythingAndIsAskedAgain) {
    Command(0)->Execute();
    // The view and the list are remembered by address, so the checks in the loop prove that the
    // same objects survive, not replacements for them.
    TCustomForm* view = Manager()->ActiveView();
    TActionList* list = TAppAdminTestAccess::ActionList(Admin);
    Log().RefuseClose = true;
    // The second round shows that a refusal leaves the guard working: the query counter must read
    // 1 after the first attempt and 2 after the second.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        vcl::testing::RequestClose(Main());
        // Pending messages are processed without Run, because a refused close does not end the
        // application and Run would go on waiting.
        Application->ProcessMessages();
        EXPECT_EQ(Log().CloseQueries, attempt);
        EXPECT_FALSE(Application->Terminated());
        EXPECT_TRUE(vcl::testing::PeerVisible(Main()));
        EXPECT_EQ(Manager()->ActiveView(), view);
        EXPECT_EQ(TAppAdminTestAccess::ActionList(Admin), list);
        EXPECT_TRUE(Errors.Messages.empty()) << "a refusal shows nothing";
    }
    // Starting from caHide proves that the refusal itself writes caNone, since the value cannot
    // have come in that way.
    TCloseAction action = caHide;
    TAppAdminTestAccess::MainFormClose(Admin, action);
    EXPECT_EQ(action, caNone);
}

TEST_F(CloseGuard, ExceptionFromTheViewsCloseHandlingKeepsTheMainWindowOpen) {
    Command(0)->Execute();
    Log().ThrowOnClose = true;
    vcl::testing::RequestClose(Main());
    // The exception does not come out of ProcessMessages. It goes to the application's exception
    // handling, where the recorder keeps its message for the next check.
    Application->ProcessMessages();
    EXPECT_EQ(Errors.Messages, (std::vector<std::string>{"the view cannot close now"}));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(vcl::testing::PeerVisible(Main()));
    EXPECT_NE(TAppAdminTestAccess::ViewManager(Admin), nullptr) << "nothing was destroyed";
    EXPECT_NE(TAppAdminTestAccess::ActionList(Admin), nullptr);
    // The loop goes on: the next close, without the fault, goes through.
    Log().ThrowOnClose = false;
    ASSERT_TRUE(CloseMainWindowInLoop());
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr);
}

TEST_F(CloseGuard, DecidesOnTheViewsAnswerAloneNeverOnTheIncomingAction) {
    Command(0)->Execute();
    TCloseAction action = caNone; // as a handler of the main window's own might have left it
    // The handler is called directly, so only its own work is seen: the view agrees, everything is
    // torn down, and the caNone that came in is neither read as a refusal nor replaced.
    TAppAdminTestAccess::MainFormClose(Admin, action);
    EXPECT_EQ(action, caNone) << "left as it came in";
    EXPECT_EQ(Log().Destroyed, 1);
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr);
    EXPECT_EQ(TAppAdminTestAccess::ActionList(Admin), nullptr);
}
