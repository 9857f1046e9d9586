// The login dialog in process: confirmation through the credential check, rejections and the
// attempt limit, cancel and the close box, Enter and Escape.
#include "app/modules.h"
#include "auth/credential_check.h"
#include "auth/credential_store.h"
#include "auth/login_attempts.h"
#include "auth/password_hasher.h"
#include "forms/fmLogin.h"
#include "forms_testing.h"
#include "tests/auth/test_support.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;
using namespace appshell;

namespace {

// The log stands apart from the check because the factory makes a new check object on each call
// and gives its ownership away, while the tests read the entries after the dialog has ended.
struct TCheckLog {
    std::vector<std::string> Seen; // "user/password" for every check
};

// Accepts one pair only, kim with secret, and refuses everything else with the shared rejection
// text. It holds the log by reference, so the log has to outlive every check made from it.
class TFakeCheck : public auth::TCredentialCheck {
public:
    explicit TFakeCheck(TCheckLog& ALog) : FLog(ALog) {}
    auth::TCheckResult Check(std::string_view AUser, std::string_view APassword) override {
        // Recorded before the verdict, so accepted and refused tries both leave an entry.
        FLog.Seen.push_back(std::string(AUser) + "/" + std::string(APassword));
        if (AUser == "kim" && APassword == "secret")
            return auth::TCheckResult::Accept();
        return auth::TCheckResult::Reject(std::string(auth::RejectedText));
    }

private:
    TCheckLog& FLog;
};

// Steps that run one after the other in the running loops, each once its condition holds.
class TScript {
public:
    // Only appends the step, and returns the script so that calls can be chained. Nothing runs
    // before Start.
    TScript& When(std::function<bool()> ACondition, std::function<void()> AAction) {
        FSteps.push_back({std::move(ACondition), std::move(AAction)});
        return *this;
    }
    // Posted, not called: Start comes before ShowModal, and the first step needs the modal loop to
    // be running.
    void Start() {
        Application->Post([this] { Poll(); });
    }
    [[nodiscard]] bool Done() const { return FSteps.empty(); }

private:
    // Looks at the front step only and runs at most one step per call. While the condition is
    // false it posts itself again, so a condition that never holds keeps polling until a deadline
    // ends the loop.
    void Poll() {
        if (FSteps.empty())
            return;
        if (!FSteps.front().first()) {
            Application->Post([this] { Poll(); });
            return;
        }
        // The step leaves the queue before its action runs. A poll inside a nested loop would
        // otherwise find the same step at the front and start it twice. It also means Done() is
        // already true while the last action is running.
        auto action = std::move(FSteps.front().second);
        FSteps.pop_front();
        // Posted before the action runs: the action may enter a nested loop (a message box)
        // that the next step has to reach.
        if (!FSteps.empty())
            Application->Post([this] { Poll(); });
        action();
    }
    std::deque<std::pair<std::function<bool()>, std::function<void()>>> FSteps;
};

class LoginDialog : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::testing::ResetApplication();
        TfrmLogin::SetCheckFactory([this] { return std::make_unique<TFakeCheck>(Checks); });
        fmLogin_Initialize();
        // Created without an owner, so the fixture's pointer is what destroys the form;
        // ResetApplication destroys only what the application owns.
        Login.reset(static_cast<TfrmLogin*>(FindClass("TfrmLogin")->Create(nullptr)));
        Login->SetBorderIcons(TBorderIcons{biSystemMenu});
        Login->SetBorderStyle(bsDialog);
    }
    // The form goes first, while its module is still initialized. The factory captures this
    // fixture and must be cleared before the fixture dies, and the last reset drops polls that
    // still point to the script.
    void TearDown() override {
        Login.reset();
        fmLogin_Finalize();
        TfrmLogin::SetCheckFactory(nullptr);
        vcl::testing::ResetApplication();
    }
    // Shows the dialog modally while the script runs; fails on a hang or an unfinished script.
    TModalResult Run() {
        // Shorter than the 30000 ms deadline of each test in platform_main.cpp, so a hang here is
        // reported by this message first.
        vcl::testing::TDeadline deadline(10000, [] { ADD_FAILURE() << "the dialog never ended"; });
        Script.Start();
        const TModalResult result = Login->ShowModal();
        // A dialog that closes too early would silently skip the expectations inside the remaining
        // steps.
        EXPECT_TRUE(Script.Done()) << "the script did not run to its end";
        return result;
    }
    // False while a message box lies over the dialog, so a step waiting for this starts only after
    // the box has gone.
    static bool DialogUp() {
        return vcl::testing::ModalForm() != nullptr && vcl::testing::MessageBoxText().empty();
    }
    static bool BoxUp() { return !vcl::testing::MessageBoxText().empty(); }
    void Enter(const std::string& AUser, const std::string& APassword) {
        Login->Edit1->SetText(AUser);
        Login->Edit2->SetText(APassword);
        Login->Edit2->SetFocus();
        vcl::testing::PressKey(VK_RETURN);
    }

    TCheckLog Checks;
    TScript Script;
    std::unique_ptr<TfrmLogin> Login;
    std::vector<std::string> Boxes; // the texts of the message boxes, in order
};

} // namespace

TEST_F(LoginDialog, AcceptedCredentialsEndTheDialogWithOk) {
    Script.When(DialogUp, [this] { Enter("kim", "secret"); });
    EXPECT_EQ(Run(), mrOk);
    EXPECT_EQ(Checks.Seen, (std::vector<std::string>{"kim/secret"}));
}

TEST_F(LoginDialog, EnterInTheUserIdFieldConfirmsToo) {
    // The focus ends in Edit1, unlike in Enter(). The fake check accepts only kim/secret, so mrOk
    // also shows that both fields were read.
    Script.When(DialogUp, [this] {
        Login->Edit2->SetText("secret");
        Login->Edit1->SetText("kim");
        Login->Edit1->SetFocus();
        vcl::testing::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(), mrOk);
}

TEST_F(LoginDialog, RejectionShowsTheMessageAndKeepsTheDialogWithAnEmptyFocusedPassword) {
    // Three steps: a wrong password, the box answered, then a second try that succeeds. The last
    // one waits for the form to be active again as well, because it examines the focus and presses
    // a key.
    Script.When(DialogUp, [this] { Enter("kim", "wrong"); })
        .When(BoxUp,
              [this] {
                  Boxes.push_back(vcl::testing::MessageBoxText());
                  vcl::testing::PressMessageBoxButton(mrOk);
              })
        .When([this] { return DialogUp() && Login->Active(); },
              [this] {
                  EXPECT_EQ(Login->Edit2->Text(), "");
                  EXPECT_EQ(vcl::testing::FocusedControl(), Login->Edit2);
                  EXPECT_EQ(Login->Edit1->Text(), "kim");
                  Enter("kim", "secret");
              });
    EXPECT_EQ(Run(), mrOk);
    EXPECT_EQ(Boxes, (std::vector<std::string>{std::string(auth::RejectedText)}));
}

TEST_F(LoginDialog, FiveRejectionsInARowEndTheDialogWithCancel) {
    // Queues two steps per round before the dialog opens. The passwords run from wrong0 to wrong4.
    for (int i = 0; i < auth::TLoginAttempts::Limit; ++i) {
        Script.When(DialogUp, [this, i] { Enter("kim", "wrong" + std::to_string(i)); }).When(BoxUp, [this] {
            Boxes.push_back(vcl::testing::MessageBoxText());
            vcl::testing::PressMessageBoxButton(mrOk);
        });
    }
    EXPECT_EQ(Run(), mrCancel);
    // Fatal on a mismatch, because the next lines index the vector. The fourth box still has the
    // ordinary text; the fifth has the limit text in its place.
    ASSERT_EQ(Boxes.size(), 5U);
    EXPECT_EQ(Boxes[3], auth::RejectedText);
    EXPECT_EQ(Boxes[4], auth::AttemptLimitText);
    EXPECT_EQ(Checks.Seen.size(), 5U);
}

// A fault of the program's own settings, here the hashing cost, is said in Korean and not counted
// against the user: more tries than the limit leave the dialog open, and once the setting is mended
// the next try is checked.
TEST_F(LoginDialog, UnusableSettingIsShownAndNotCountedAsAnAttempt) {
    // Replaces the factory from SetUp after the form was created, so the test relies on the form
    // asking for its check later than that. The log stays unused here.
    TfrmLogin::SetCheckFactory(nullptr); // the real check, as the environment sets it up
    const auth::test::TTempDir dir;
    const std::string store = (dir.Path() / "credentials").string();
    auth::WriteStore(store, {{"kim", auth::TSodiumHasher(auth::THashLimits::Minimum()).Hash("secret")}});
    const auth::test::TScopedEnv env{{"APPSHELL_CREDENTIALS", store}, {"APPSHELL_PWHASH_LIMITS", "minimum"}};
    // One round more than the limit: with a limit of 5, six boxes. The credentials are right each
    // time, so only the setting can fail the try.
    for (int i = 0; i <= auth::TLoginAttempts::Limit; ++i) {
        Script.When(DialogUp, [this] { Enter("kim", "secret"); }).When(BoxUp, [this] {
            Boxes.push_back(vcl::testing::MessageBoxText());
            vcl::testing::PressMessageBoxButton(mrOk);
        });
    }
    // The setting changes while the dialog is open, so this passes only if the next try reads the
    // environment again.
    Script.When(DialogUp, [this] {
        ::setenv("APPSHELL_PWHASH_LIMITS", "min", 1);
        Enter("kim", "secret");
    });
    EXPECT_EQ(Run(), mrOk);
    ASSERT_EQ(Boxes.size(), static_cast<std::size_t>(auth::TLoginAttempts::Limit) + 1);
    for (const std::string& box : Boxes)
        EXPECT_THAT(box,
                    ::testing::HasSubstr("APPSHELL_PWHASH_LIMITS의 값 \"minimum\"을(를) 쓸 수 없습니다"));
}

TEST_F(LoginDialog, CancelEndsWithCancelAndAsksTheProgramToEnd) {
    Script.When(DialogUp, [this] { vcl::testing::Click(Login->Button2); });
    EXPECT_EQ(Run(), mrCancel);
    // Lets a quit request that is still queued take effect before Terminated() is read.
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(Checks.Seen.empty());
}

TEST_F(LoginDialog, CloseBoxEndsWithCancelWithoutTheCancelHandler) {
    Script.When(DialogUp, [this] { vcl::testing::RequestClose(Login.get()); });
    EXPECT_EQ(Run(), mrCancel);
    // The same pass over the queue as in the cancel test, so that false cannot merely mean a
    // request is still waiting.
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(LoginDialog, EscapeDoesNothing) {
    Script
        .When(DialogUp,
              [this] {
                  Login->Edit1->SetFocus();
                  vcl::testing::PressKey(VK_ESCAPE);
              })
        .When(DialogUp, [this] {
            // Escape left no result behind. The click on Button2 then ends the loop, which would
            // otherwise run into the deadline.
            EXPECT_EQ(Login->ModalResult(), mrNone);
            vcl::testing::Click(Login->Button2);
        });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_TRUE(Checks.Seen.empty());
}
