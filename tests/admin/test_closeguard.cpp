// The main window's close guard: the open view is asked first, and a refusal keeps everything;
// so does a refusal of the main window's own close handler, which runs before the guard.
#include "shell_fixture.h"

using namespace shelltest;

namespace {
class CloseGuard : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Configure(MainSpec());
        RegisterTestViews();
        StartShell();
        Main()->Show();
    }
    virtual void Configure(TMainSpec& /*Spec*/) {}
    // Closes the main window as the window manager does, inside the running loop; true when the
    // application ended.
    bool CloseMainWindowInLoop() {
        vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the close never ended the loop"; });
        Application->Post([this] { vcl::testing::RequestClose(Main()); });
        Application->Run();
        return !deadline.Expired();
    }
};

// The main window has an OnClose handler of its own, which keeps it open while KeepOpen is set.
class CloseGuardAfterOwnHandler : public CloseGuard {
protected:
    void Configure(TMainSpec& Spec) override { Spec.OwnOnClose = true; }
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

TEST_F(CloseGuardAfterOwnHandler, ItsRefusalKeepsTheViewAndTheCommandsWorking) {
    ASSERT_NE(TAppAdminTestAccess::CloseInterceptor(Admin), nullptr);
    Command(0)->Execute();
    auto* view = static_cast<TMenuView*>(Manager()->ActiveView());
    ASSERT_NE(view, nullptr);
    TActionList* list = TAppAdminTestAccess::ActionList(Admin);
    vcl::testing::RequestClose(Main());
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(vcl::testing::PeerVisible(Main()));
    EXPECT_EQ(Log().CloseQueries, 0) << "the view is not asked";
    ASSERT_EQ(Manager()->ActiveView(), view);
    ASSERT_EQ(TAppAdminTestAccess::ActionList(Admin), list);

    // The view's own command answers its shortcut, and the view commands open views.
    view->Edit1->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(vcl::testing::FocusedControl(), view->Edit1);
    vcl::testing::PressKey(scCtrl | 'K');
    EXPECT_EQ(Log().ShortCutHits, 1);
    TToolButton* button = Main()->ToolBar1->Buttons(2); // the third view's
    ASSERT_EQ(button->Action(), Command(2));
    vcl::testing::Click(button);
    Application->ProcessMessages();
    ASSERT_NE(Manager()->ActiveView(), nullptr);
    EXPECT_EQ(Manager()->ActiveView()->ClassType(), classid<TPlainView>());
    EXPECT_EQ(Log().Destroyed, 1) << "the first view agreed and went";

    // Once the handler lets the window close, the guard does its work.
    Main()->KeepOpen = false;
    ASSERT_TRUE(CloseMainWindowInLoop());
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr);
    EXPECT_EQ(TAppAdminTestAccess::ActionList(Admin), nullptr);
    EXPECT_EQ(Log().Destroyed, 2);
}
