// The start-up sequence: optional login dialog, main window by class name, its set-up, the loop.
#include "shell_fixture.h"

using namespace shelltest;

namespace {

// Drives the whole start-up through Run() and checks in which order the login dialog and the main
// window come and go. The login form notes its creation and destruction in a shared journal, and a
// polling helper adds an entry once the main window is visible, so comparing one list proves the
// order. Class names, the deadline and the handler for the modal login have to be in place before
// Run(), which returns only when the loop has ended or a class is missing. The journal is a static
// that outlives a test, so SetUp empties it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class TTestLogin : public TForm {
    VCL_CLASS(TTestLogin, TForm)
public:
    explicit TTestLogin(TComponent* AOwner) : TForm(AOwner) {
        SetBounds(377, 243, 326, 257);
        Journal().push_back("login created");
    }
    ~TTestLogin() override { Journal().push_back("login freed"); }
};
VCL_PUBLISH(TTestLogin) {}

// Registers both forms because Run() is given class names, not types; a test then changes the one
// name it is about.
class Startup : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Journal().clear();
        RegisterClasses({classid<TTestMain>(), classid<TTestLogin>()});
        Admin.LoginFormClassName = "TTestLogin";
        Admin.MainFormClassName = "TTestMain";
    }
    void TearDown() override {
        ShellTest::TearDown();
        UnRegisterClass(classid<TTestMain>());
        UnRegisterClass(classid<TTestLogin>());
    }
    // Ends the main loop once the main window is up, noting what the login left behind.
    static void EndOnceMainWindowIsUp(int ATriesLeft = 2000) {
        // The form can exist before its window is visible, so both are checked.
        if (Application->MainForm() != nullptr && vcl::testing::PeerVisible(Application->MainForm())) {
            Journal().push_back("main window shown");
            Application->Terminate();
        } else if (ATriesLeft > 0) {
            // Posting instead of looping lets the messages that create and show the window run in
            // between. With 2000 tries left there are at most 2001 checks, after which nothing
            // here ends the loop.
            Application->Post([ATriesLeft] { EndOnceMainWindowIsUp(ATriesLeft - 1); });
        }
    }
};

} // namespace

TEST_F(Startup, EmptyLoginNameGoesStraightToTheMainWindow) {
    Admin.LoginFormClassName = "";
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the loop never ended"; });
    // Called ahead of Run(), the first check finds no main form and leaves a posted retry for the
    // loop to pick up.
    EndOnceMainWindowIsUp();
    Admin.Run();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"main window shown"}));
    EXPECT_EQ(Main()->ClassType(), classid<TTestMain>());
}

TEST_F(Startup, AcceptedLoginLeadsToTheMainWindow) {
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the loop never ended"; });
    // Filled inside the handler, since the login form is already freed when Run() returns.
    vcl::testing::TWindowFrame frame;
    WhenModal([&](TCustomForm* login) {
        frame = vcl::testing::PeerWindowFrame(login);
        EXPECT_EQ(Application->MainForm(), nullptr) << "the main window does not exist yet";
        login->SetModalResult(mrOk);
        EndOnceMainWindowIsUp();
    });
    Admin.Run();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"login created", "login freed", "main window shown"}));
    EXPECT_TRUE(frame.CloseBox);
    EXPECT_FALSE(frame.MinimizeBox);
    EXPECT_FALSE(frame.MaximizeBox);
    EXPECT_TRUE(frame.FixedSize);
    EXPECT_NE(Application->MainForm(), nullptr);
}

TEST_F(Startup, RefusedLoginStillSetsUpTheMainWindowAndEndsAtOnce) {
    RegisterTestViews();
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the loop never ended"; });
    WhenModal([](TCustomForm* login) { login->SetModalResult(mrCancel); });
    Admin.Run(); // returns by itself: the pending quit request ends the loop
    // No "main window shown" here because this test never starts the polling helper; the entry's
    // absence says nothing about visibility.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"login created", "login freed"}));
    ASSERT_NE(Application->MainForm(), nullptr);
    EXPECT_NE(TAppAdminTestAccess::ActionList(Admin), nullptr) << "set up, and the close event never fired";
    EXPECT_NE(TAppAdminTestAccess::CloseInterceptor(Admin), nullptr);
    EXPECT_EQ(TAppAdminTestAccess::ViewManager(Admin), nullptr);
    EXPECT_TRUE(Application->Terminated());
}

// mrAbort stands for results other than mrCancel: the main window is still created, but the
// application ends.
TEST_F(Startup, AnyResultButOkIsARefusal) {
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the loop never ended"; });
    WhenModal([](TCustomForm* login) { login->SetModalResult(mrAbort); });
    Admin.Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_NE(Application->MainForm(), nullptr);
}

TEST_F(Startup, MainWindowNameInLowerCaseStillFindsTheClass) {
    Admin.LoginFormClassName = "";
    Admin.MainFormClassName = "ttestmain";
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the loop never ended"; });
    EndOnceMainWindowIsUp();
    Admin.Run();
    EXPECT_EQ(Main()->ClassType(), classid<TTestMain>());
}

TEST_F(Startup, UnregisteredMainWindowFailsOnlyAfterTheLogin) {
    Admin.MainFormClassName = "TNoSuchMain";
    vcl::testing::TDeadline deadline(5000, [] { ADD_FAILURE() << "the login never ended"; });
    WhenModal([](TCustomForm* login) { login->SetModalResult(mrOk); });
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared.
    try {
        Admin.Run();
        FAIL() << "an unregistered main window class was accepted";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TNoSuchMain not found");
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"login created", "login freed"}));
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// Needs no deadline or modal handler: the login class is looked up first, so Run() throws before a
// dialog or loop starts.
TEST_F(Startup, UnregisteredLoginFailsBeforeAnything) {
    Admin.LoginFormClassName = "TNoSuchLogin";
    EXPECT_THROW(Admin.Run(), EClassNotFound);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Application->MainForm(), nullptr);
}
