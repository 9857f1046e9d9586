// The view manager on real forms: one embedded normal view at a time, modal views centred over
// the main window, and the state left after refusals and failures.
#include "shell_fixture.h"

using namespace shelltest;

namespace {
// Drives the view manager through the shell's own commands and checks the state that each opening,
// closing, refusal or failure leaves behind. SetUp registers the test views before it starts the
// shell, because the view commands are built from the registered views. Index 0 is a normal view
// with menus and actions, 1 a modal view and 2 a plain normal view; Info and Command share these
// indexes. Log() both counts what the views went through and carries switches, such as
// RefuseClose, that tell them how to behave, so a switch must be set before the step it should
// affect.
class ViewManager : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterTestViews();
        StartShell();
        Main()->Show();
    }
    TViewInfo* Info(int Index) const { return Admin.ViewInfos()[Index]; }
    // Opens the view at Index the way its command does.
    void Open(int Index) { Command(Index)->Execute(); }
    TCustomForm* Active() { return Manager()->ActiveView(); }
};
} // namespace

TEST_F(ViewManager, NormalViewIsEmbeddedBelowTheToolBarAndNamedInTheCaption) {
    const std::vector<std::string> before = MenuBar();
    Open(0);
    TCustomForm* view = Active();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ClassType(), classid<TMenuView>());
    EXPECT_EQ(view->Parent(), Main());
    EXPECT_EQ(view->Align(), alClient);
    EXPECT_EQ(view->BorderStyle(), bsNone);
    // Embedding turns the form into a child of the main window, so its peer must not be a window
    // of its own.
    EXPECT_FALSE(vcl::testing::PeerWindowFrame(view).IsWindow);
    EXPECT_TRUE(vcl::testing::PeerVisible(view));
    // Fills what the tool bar leaves of the client area.
    EXPECT_EQ(view->Top(), Main()->ToolBar1->Top() + Main()->ToolBar1->Height());
    EXPECT_EQ(view->Width(), Main()->ClientWidth());
    EXPECT_EQ(view->Top() + view->Height(), Main()->ClientHeight());
    EXPECT_EQ(Main()->Caption(), "appshell-메뉴 뷰");
    EXPECT_EQ(MenuBar(), (std::vector<std::string>{"top0", "top1", "xxxxx", "dfefef"}));
    // A command stays disabled while its view is open, and the manager remembers it as the
    // launching action so that closing can enable it again.
    EXPECT_FALSE(Command(0)->Enabled());
    EXPECT_EQ(Manager()->LaunchAction(), Command(0));
    // The view's actions moved into the manager's list; the view still owns them.
    EXPECT_EQ(static_cast<TMenuView*>(view)->Action1->ActionList(), Manager()->ActionList());
    EXPECT_EQ(static_cast<TMenuView*>(view)->Action1->Owner(), view);
    EXPECT_EQ(Manager()->ActionList()->Owner(), Main());

    // Closing must undo each effect of the opening except the caption: the view, its menus and its
    // moved actions go, and the command comes back.
    EXPECT_TRUE(Manager()->CloseActiveView());
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(Log().Destroyed, 1);
    EXPECT_TRUE(Command(0)->Enabled());
    EXPECT_EQ(MenuBar(), before);
    EXPECT_EQ(Manager()->ActionList()->ActionCount(), 0);
    EXPECT_EQ(Main()->Caption(), "appshell-메뉴 뷰") << "the caption still names the closed view";
}

TEST_F(ViewManager, OpenViewIsKnownWhileShownAndForgottenBeforeItIsDestroyed) {
    Open(0);
    EXPECT_EQ(Log().ActiveWhenShown, 1) << "its own handlers find it open while it is shown";
    // The focus is checked only after the pending messages have been handled.
    Application->ProcessMessages();
    auto* view = static_cast<TMenuView*>(Active());
    EXPECT_EQ(vcl::testing::FocusedControl(), view->Edit1) << "the view gets the focus";
    ASSERT_TRUE(Manager()->CloseActiveView());
    // The manager must drop its pointer before it destroys the view, or code run by the destructor
    // would reach a half-destroyed form.
    EXPECT_EQ(Log().ActiveWhenDestroyed, 0) << "code run during its destruction finds no open view";
}

TEST_F(ViewManager, DestroyingTheManagerOverARefusingViewTakesItsMovedActions) {
    // A separate manager, so that the fixture's own one keeps its state for the teardown.
    auto* manager = new TViewManager(nullptr);
    manager->OpenView(Info(0), Main(), nullptr);
    auto* view = static_cast<TMenuView*>(manager->ActiveView());
    // This reference becomes null when the action is destroyed, so it can be read after the
    // delete, where a plain pointer could dangle.
    TComponentRef<TAction> action(view->Action1);
    Log().RefuseClose = true;
    delete manager;
    EXPECT_EQ(Log().Destroyed, 0) << "the view stays open";
    EXPECT_EQ(action.Get(), nullptr) << "its moved action went with the manager's list";
    EXPECT_EQ(view->Parent(), Main()); // the main window destroys it with itself
}

TEST_F(ViewManager, CloseWithNoViewOpenIsTrueAndChangesNothing) {
    EXPECT_TRUE(Manager()->CloseActiveView());
    EXPECT_EQ(Log().Created, 0);
    EXPECT_EQ(Main()->Caption(), "frmMain");
    // A remembered launching action is enabled again even so.
    Open(0);
    ASSERT_TRUE(Manager()->CloseActiveView());
    // Disabled by hand, with no view open, to show that the action is still remembered after the
    // first close and that a further close enables it again.
    Command(0)->SetEnabled(false);
    EXPECT_TRUE(Manager()->CloseActiveView());
    EXPECT_TRUE(Command(0)->Enabled());
}

TEST_F(ViewManager, ReplacingAViewClosesItFirst) {
    Open(0);
    Open(2);
    // One query, one close handler call and one destruction all belong to the first view; the new
    // one has only been opened.
    EXPECT_EQ(Log().CloseQueries, 1);
    EXPECT_EQ(Log().CloseHandlerCalls, 1);
    EXPECT_EQ(Log().Destroyed, 1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->ClassType(), classid<TPlainView>());
    EXPECT_EQ(MenuBar(), (std::vector<std::string>{"top0", "top1"})) << "the first view's menus went with it";
    EXPECT_TRUE(Command(0)->Enabled());
    EXPECT_FALSE(Command(2)->Enabled());
    EXPECT_EQ(Main()->Caption(), "appshell-보통 뷰");
}

TEST_F(ViewManager, RefusingViewStaysButAModalViewStillOpensOverIt) {
    Open(0);
    TCustomForm* view = Active();
    Log().RefuseClose = true;
    EXPECT_FALSE(Manager()->CloseActiveView());
    Open(2); // another normal view: nothing happens
    EXPECT_EQ(Active(), view);
    EXPECT_EQ(Log().Created, 1);
    // The refusal comes from the close query, so the close handler is not reached, and the
    // replacement is not even created.
    EXPECT_EQ(Log().CloseHandlerCalls, 0);
    EXPECT_FALSE(Command(0)->Enabled());
    EXPECT_TRUE(Command(2)->Enabled());
    EXPECT_EQ(Main()->Caption(), "appshell-메뉴 뷰");

    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the modal view never ended"; });
    // Must be set up before the view opens: Open does not return until the dialog has ended, and
    // nothing else here would end it.
    WhenModal([](TCustomForm* dialog) { dialog->SetModalResult(mrOk); });
    Open(1);
    EXPECT_EQ(Log().Created, 2);
    // The one destroyed is the modal view; the refusing one is still embedded and active.
    EXPECT_EQ(Log().Destroyed, 1);
    EXPECT_EQ(Active(), view);
    EXPECT_TRUE(Command(1)->Enabled());
}

TEST_F(ViewManager, CloseHandlerLeavingCaNoneDoesNotSaveTheView) {
    Open(0);
    // caNone normally keeps a form open. The manager asks through the close query and does not let
    // the handler's action stop the close after that.
    Log().CloseSetsNone = true;
    EXPECT_TRUE(Manager()->CloseActiveView());
    EXPECT_EQ(Log().CloseHandlerCalls, 1);
    EXPECT_EQ(Log().Destroyed, 1);
    EXPECT_EQ(Active(), nullptr);
}

TEST_F(ViewManager, SenderThatIsNotAnActionDisablesNothing) {
    Open(0);
    TObject stranger;
    Manager()->OpenView(Info(2), Main(), &stranger);
    EXPECT_NE(Active(), nullptr);
    // Only an action can be remembered and disabled. The new view still opens, but no command is
    // tied to it.
    EXPECT_EQ(Manager()->LaunchAction(), nullptr);
    EXPECT_TRUE(Command(0)->Enabled()) << "the previous command was enabled by the close";
    EXPECT_TRUE(Command(2)->Enabled());
    Manager()->OpenView(Info(2), Main(), nullptr); // the same class again: a new instance
    // Three created: the menu view and two plain ones. Two destroyed, since each opening closed
    // the view before it and the last is still open.
    EXPECT_EQ(Log().Created, 3);
    EXPECT_EQ(Log().Destroyed, 2);
}

TEST_F(ViewManager, SenderOwnedByTheOpenViewIsNotRememberedAfterItGoes) {
    Open(0);
    auto* view = static_cast<TMenuView*>(Active());
    // The view's own action asks for another view: it goes with the view it belongs to.
    Manager()->OpenView(Info(2), Main(), view->Action1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->ClassType(), classid<TPlainView>());
    // The action was destroyed with the first view in the middle of this call, so remembering it
    // would leave the manager with a dangling pointer.
    EXPECT_EQ(Manager()->LaunchAction(), nullptr);
    EXPECT_TRUE(Command(0)->Enabled());
}

TEST_F(ViewManager, UnknownViewKindOpensNothingButMakesTheActionList) {
    TViewInfo odd("TPlainView", "odd", 1, static_cast<TViewKind>(2), -1);
    // The list does not exist until the first OpenView, which makes it before it looks at the
    // kind.
    EXPECT_EQ(Manager()->ActionList(), nullptr);
    Manager()->OpenView(&odd, Main(), Command(2));
    EXPECT_NE(Manager()->ActionList(), nullptr);
    EXPECT_EQ(Log().Created, 0);
    EXPECT_TRUE(Command(2)->Enabled());
}

TEST_F(ViewManager, UnknownViewKindThroughItsCommandOpensNothing) {
    Admin.RegisterView(classid<TPlainView>(), "odd", 1, static_cast<TViewKind>(2), -1);
    // Commands are made from the registered views at this step, so a view registered after the
    // start has none until it runs again.
    TAppAdminTestAccess::BuildViewCommands(Admin); // a second set of commands, with the odd one last
    Command(3)->Execute();
    EXPECT_EQ(Log().Created, 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(Command(3)->Enabled());
}

TEST_F(ViewManager, UnregisteredNormalViewClosesTheOpenOneFirst) {
    Open(0);
    TViewInfo missing("TNoSuchView", "missing", 1, vkNormal, -1);
    try {
        Manager()->OpenView(&missing, Main(), Command(2));
        FAIL() << "an unregistered class opened";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TNoSuchView not found");
    }
    // The open view is closed before the class is looked up, so a failure leaves no view at all
    // rather than the former one.
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(Command(0)->Enabled());
    // The sender is disabled and the caption changed only once the new view exists.
    EXPECT_TRUE(Command(2)->Enabled()) << "the new sender is not disabled";
    EXPECT_EQ(Main()->Caption(), "appshell-메뉴 뷰");
}

TEST_F(ViewManager, FailuresThroughTheCommandReachTheApplicationsHandling) {
    Open(2);
    UnRegisterClass(classid<TModalView>());
    // Posted rather than called, so that the exception is raised inside the message loop and ends
    // in the application's error handling instead of in the test.
    Application->Post([this] { Open(1); }); // a modal view whose class is gone: nothing changes
    Admin.RegisterView(classid<TBrokenView>(), "broken", 1, vkNormal, -1);
    Application->ProcessMessages();
    EXPECT_EQ(Errors.Messages, (std::vector<std::string>{"Class TModalView not found"}));
    // Opening a modal view does not close the embedded one, so here the failure leaves it open and
    // its command disabled.
    EXPECT_NE(Active(), nullptr);
    EXPECT_FALSE(Command(2)->Enabled());

    // A view whose creation fails leaves the state an unregistered name leaves.
    TViewInfo* broken = Admin.ViewInfos()[3];
    Application->Post([this, broken] { Manager()->OpenView(broken, Main(), Command(0)); });
    Application->ProcessMessages();
    ASSERT_EQ(Errors.Messages.size(), 2U);
    EXPECT_EQ(Errors.Messages[1], "the view's description is broken");
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(Command(0)->Enabled());
    EXPECT_TRUE(Command(2)->Enabled());
}

struct CentringCase {
    const char* Name;
    int MainLeft, MainTop, MainWidth, MainHeight;
    int DialogWidth, DialogHeight;
    int Left, Top;
};

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added, not a second test base.
class Centring : public ViewManager, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(Centring, HalvesTruncateTowardZero) {
    const CentringCase& c = GetParam();
    Main()->SetBounds(c.MainLeft, c.MainTop, c.MainWidth, c.MainHeight);
    // The modal view takes its size from the log, so both values must be in place before it opens.
    Log().ModalWidth = c.DialogWidth;
    Log().ModalHeight = c.DialogHeight;
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the modal view never ended"; });
    TRect seen;
    TBorderIcons icons;
    // Starts with a value other than the expected one, so the check fails if the callback did not
    // run.
    TFormBorderStyle style = bsSizeable;
    std::string caption;
    // Everything is copied out here because the dialog is destroyed by the time Open returns.
    WhenModal([&](TCustomForm* dialog) {
        seen = dialog->BoundsRect();
        icons = dialog->BorderIcons();
        style = dialog->BorderStyle();
        caption = vcl::testing::PeerText(dialog);
        dialog->SetModalResult(mrCancel);
    });
    Open(1);
    EXPECT_EQ(seen.Left, c.Left);
    EXPECT_EQ(seen.Top, c.Top);
    EXPECT_EQ(icons, TBorderIcons{biSystemMenu});
    EXPECT_EQ(style, bsDialog);
    EXPECT_EQ(caption, "모달 뷰");
    EXPECT_EQ(Log().Destroyed, 1) << "destroyed once its dialog has ended";
    EXPECT_EQ(Main()->Caption(), "frmMain") << "a modal view changes nothing else";
}

// Each position is the main window's edge plus half the difference in size. The first row gives
// 264 + (870 - 455) / 2 = 264 + 207 = 471. In the last the dialog is larger: 100 + (400 - 455) / 2
// = 100 - 27 = 73, where rounding down would give 72.
INSTANTIATE_TEST_SUITE_P(
    Cases, Centring,
    ::testing::Values(CentringCase{"SampleOverDesignedMain", 264, 156, 870, 637, 455, 379, 471, 285},
                      CentringCase{"OddDifference", 0, 0, 870, 637, 455, 379, 207, 129},
                      CentringCase{"LargerThanTheMain", 100, 100, 400, 300, 455, 355, 73, 73}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ViewManager, ViewActionsAnswerTheirShortcutsThroughTheMainWindowWhileEmbedded) {
    Open(0);
    auto* view = static_cast<TMenuView*>(Active());
    // The focus is in a control of the view, yet the key has to find an action that now sits in
    // the manager's list.
    view->Edit1->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(vcl::testing::FocusedControl(), view->Edit1);
    vcl::testing::PressKey(scCtrl | 'K');
    EXPECT_EQ(Log().ShortCutHits, 1);

    ASSERT_TRUE(Manager()->CloseActiveView());
    // The edit that had the focus is gone, so the main window takes it; otherwise the second key
    // press might reach no window and prove nothing.
    Main()->SetFocus();
    Application->ProcessMessages();
    vcl::testing::PressKey(scCtrl | 'K');
    EXPECT_EQ(Log().ShortCutHits, 1) << "the shortcut went with the view";
}

TEST_F(ViewManager, ManyOpenCloseCyclesLeaveNothingBehind) {
    const std::vector<std::string> menuBefore = MenuBar();
    const int componentsBefore = Main()->ComponentCount();
    for (int i = 0; i < 40; ++i) {
        // Even steps open the menu view, odd ones the plain view. Every third step also closes it,
        // so some views go by an explicit close and the others by being replaced.
        Open(i % 2 == 0 ? 0 : 2);
        if (i % 3 == 0) {
            ASSERT_TRUE(Manager()->CloseActiveView());
        }
    }
    // The last step, 39, is a multiple of 3 and has already closed its view, so this also shows
    // that closing with nothing open succeeds.
    ASSERT_TRUE(Manager()->CloseActiveView());
    EXPECT_EQ(Log().Created, Log().Destroyed);
    EXPECT_EQ(MenuBar(), menuBefore);
    EXPECT_EQ(Manager()->ActionList()->ActionCount(), 0);
    // The list is made at the first opening, after the count was taken, and the main window owns
    // it; any further component would be a leftover of a view.
    EXPECT_EQ(Main()->ComponentCount(), componentsBefore + 1) << "only the manager's action list was added";
    EXPECT_EQ(Main()->ControlCount(), 1) << "only the tool bar is left in the main window";
}
