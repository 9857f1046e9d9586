// The application object: title, main form, the message loop with its quit requests, posted work
// and exception handling.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/forms.h"
#include "vcl/session_p.h"
#include "vcl/stdctrls.h"

#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;
using vcltest::TExceptionRecorder;
using vcltest::TLoopDeadline;
namespace vt = vcl::testing;

namespace {

struct TTitleCase {
    const char* Name;
    const char* ExeName;
    const char* Title;
};

class TitleRule : public ::testing::TestWithParam<TTitleCase> {};

TEST_P(TitleRule, FromProgramFile) {
    EXPECT_EQ(TitleFromExeName(GetParam().ExeName), GetParam().Title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleRule,
    ::testing::Values(TTitleCase{"UpperCaseWithExtension", "ORDERS.EXE", "Orders"},
                      TTitleCase{"LowerCaseStaysAsIs", "appshell", "appshell"},
                      TTitleCase{"FolderDropped", "/usr/local/bin/appshell", "appshell"},
                      TTitleCase{"WindowsFolderDropped", "C:\\APPS\\ORDERS.EXE", "Orders"},
                      TTitleCase{"CutAtFirstDot", "my.app.exe", "my"},
                      TTitleCase{"MixedCaseLowered", "MyApp", "Myapp"},
                      TTitleCase{"FirstCharacterKept", "xYZ", "xyz"},
                      TTitleCase{"NonAsciiLowered", "ÄPFEL.EXE", "Äpfel"},
                      TTitleCase{"Hangul", "주문관리.EXE", "주문관리"}, TTitleCase{"OneCharacter", "Q", "Q"},
                      TTitleCase{"NothingBeforeDot", "/opt/.hidden", ""}, TTitleCase{"Empty", "", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Application, QtsOwnTextsAreKoreanToo) {
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    const QString undo = menu->actions().first()->text();
    EXPECT_TRUE(std::any_of(undo.begin(), undo.end(), [](QChar C) {
        return C.unicode() >= 0xAC00 && C.unicode() <= 0xD7A3;
    })) << undo.toStdString();
}

TEST(Application, DefaultTitleComesFromTheProgramFile) {
    EXPECT_EQ(Application->Title(), TitleFromExeName(Application->ExeName()));
    EXPECT_EQ(Application->Title(), "vcl_tests");
    Application->SetTitle("주문");
    EXPECT_EQ(Application->Title(), "주문");
}

TEST(Application, FirstCreatedFormIsMainFormUntilItGoes) {
    TCustomForm* first = Application->CreateForm(classid<TForm>());
    TCustomForm* second = Application->CreateForm(classid<TForm>());
    EXPECT_EQ(first->Owner(), Application);
    EXPECT_EQ(second->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), first);
    EXPECT_FALSE(first->Visible()); // created hidden
    delete first;
    EXPECT_EQ(Application->MainForm(), nullptr); // cleared, not dangling
    EXPECT_THROW(Application->CreateForm(classid<TButton>()), EInvalidOperation);
}

TEST(Application, TerminateBeforeRunEndsRunWhenTheRequestIsTaken) {
    TLoopDeadline deadline;
    std::vector<std::string> ran;
    TCustomForm* main = Application->CreateForm(classid<TForm>());
    Application->Post([&] { ran.push_back("before"); });
    Application->Terminate();
    EXPECT_FALSE(Application->Terminated()); // only posted: the caller goes on
    Application->Post([&] { ran.push_back("after"); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(deadline.Expired());
    // The queue keeps its order: the loop ended on the request, before the work behind it.
    EXPECT_EQ(ran, std::vector<std::string>{"before"});
    // A refused login's way: the main form is not shown, not even for the moment before the loop
    // takes the request.
    EXPECT_FALSE(main->Visible());
    EXPECT_FALSE(vt::PeerVisible(main));
}

TEST(Application, RunReturnsAtOnceAfterATakenRequest) {
    TLoopDeadline deadline;
    TCustomForm* main = Application->CreateForm(classid<TForm>());
    Application->Terminate();
    Application->ProcessMessages();
    ASSERT_TRUE(Application->Terminated());
    Application->Run();
    EXPECT_FALSE(deadline.Expired());
    EXPECT_FALSE(vt::PeerVisible(main));
}

TEST(Application, TerminateInsideModalLoopEndsItWithCancelAndThenRun) {
    TLoopDeadline deadline;
    Application->CreateForm(classid<TForm>());
    TForm dialog(nullptr);
    Application->Post([] { Application->Terminate(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(dialog.Visible());
    Application->Run();
    EXPECT_FALSE(deadline.Expired());
}

TEST(Application, TerminateBeforeShowModalIsTakenByTheModalLoop) {
    TLoopDeadline deadline;
    TForm dialog(nullptr);
    Application->Terminate();
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
    // Once taken, a later modal loop ends at once as well.
    TForm another(nullptr);
    EXPECT_EQ(another.ShowModal(), mrCancel);
    EXPECT_FALSE(deadline.Expired());
}

// The login dialog's cancel: the button's result is set first, then its handler asks to
// terminate. The dialog ends with the button's result (one that a taken quit request would not
// give), and the request waits for the main loop.
TEST(Application, ButtonResultWinsOverTheQuitRequestItsHandlerPosts) {
    TLoopDeadline deadline;
    struct THandler : TObject {
        void Click(TObject*) { Application->Terminate(); }
    } handler;
    TForm dialog(nullptr);
    auto* cancel = new TButton(&dialog);
    cancel->SetParent(&dialog);
    cancel->SetModalResult(mrAbort);
    cancel->OnClick = TNotifyEvent::Bind<&THandler::Click>(&handler);
    Application->Post([&] { vt::Click(cancel); });
    EXPECT_EQ(dialog.ShowModal(), mrAbort);
    EXPECT_FALSE(Application->Terminated()); // still pending

    Application->CreateForm(classid<TForm>());
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(deadline.Expired());
}

TEST(Application, HandleExceptionKeepsTheLoopGoing) {
    TLoopDeadline deadline;
    TExceptionRecorder recorder;
    bool after = false;
    Application->CreateForm(classid<TForm>());
    Application->Post([] { throw EConvertError("bad value"); });
    Application->Post([] { throw std::runtime_error("plain"); });
    Application->Post([] { throw 42; });
    Application->Post([&] { after = true; });
    Application->Post([] { Application->Terminate(); });
    Application->Run();
    EXPECT_TRUE(after);
    EXPECT_EQ(recorder.Messages, (std::vector<std::string>{"bad value", "plain", "Unknown exception"}));
    ASSERT_FALSE(recorder.Classes.empty());
    EXPECT_EQ(recorder.Classes[0], "EConvertError"); // the handler sees the exception itself
    EXPECT_FALSE(deadline.Expired());
}

// Without OnException the report goes to standard error; Qt's offscreen platform is no display,
// so no box waits for a user.
// Each line goes under the application's title; without the application object, under the title
// the program's own name gives.
TEST(Application, ShowExceptionWritesStandardError) {
    Application->SetTitle("Notes");
    ::testing::internal::CaptureStderr();
    Application->HandleException(EClassNotFound("Class TfrmNone not found"));
    ShowLastChanceException(std::make_exception_ptr(std::runtime_error("start-up failed")));
    TApplication* const application = std::exchange(Application, nullptr);
    ShowLastChanceException(std::make_exception_ptr(EInvalidOperation("no platform")));
    Application = application;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Notes: EClassNotFound: Class TfrmNone not found\n"
                   "Notes: Exception: start-up failed\n" +
                       TitleFromExeName(application->ExeName()) + ": EInvalidOperation: no platform\n");
}

// A handler called from Qt (a button's click signal) throws: the exception is reported and
// stops there instead of unwinding through Qt.
TEST(Application, ExceptionFromAnEventHandlerStopsAtTheQtBoundary) {
    TExceptionRecorder recorder;
    struct THandler : TObject {
        int Calls = 0;
        void Click(TObject*) {
            ++Calls;
            throw EInvalidOperation("from the handler");
        }
    } handler;
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->OnClick = TNotifyEvent::Bind<&THandler::Click>(&handler);
    form.Show();
    vt::Click(button);
    vt::Click(button);
    EXPECT_EQ(handler.Calls, 2);
    EXPECT_EQ(recorder.Messages, (std::vector<std::string>(2, "from the handler")));
}

TEST(Application, PostedWorkRunsInOrderWithProcessMessages) {
    std::string order;
    Application->Post([&] { order += 'a'; });
    Application->Post([&] {
        order += 'b';
        Application->Post([&] { order += 'd'; }); // queued behind what is there
    });
    Application->Post([&] { order += 'c'; });
    Application->ProcessMessages();
    Application->ProcessMessages();
    EXPECT_EQ(order, "abcd");
}

// The exit procedure: destroying the application's components takes the main window with its
// controls and a form embedded in it; the sanitizers check that nothing is left or freed twice.
TEST(Application, DestroyComponentsAfterRunTakesTheMainWindowWithWhatItHolds) {
    TLoopDeadline deadline;
    TCustomForm* main = Application->CreateForm(classid<TForm>());
    auto* edit = new TEdit(main);
    edit->SetParent(main);
    auto* view = new TForm(nullptr); // owned by no one, embedded: the parent destroys it
    view->SetBorderStyle(bsNone);
    view->SetAlign(alClient);
    view->SetParent(main);
    view->Show();
    TComponentRef<TForm> viewRef(view);
    Application->Post([] { Application->Terminate(); });
    Application->Run();
    Application->DestroyComponents();
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(viewRef.Get(), nullptr);
}

// A termination signal asks the main window, as its close box does; a signal that was ignored when
// the program started (SIGHUP under nohup) stays ignored, as the user asked.
TEST(Application, ATerminationSignalAsksTheMainWindowUnlessItWasIgnored) {
    struct TCase {
        const char* Name;
        int Signal;
        bool Ignored;
        bool Asked;
    };
    for (const TCase& c : {TCase{"SIGTERM", SIGTERM, false, true}, TCase{"SIGHUP", SIGHUP, false, true},
                           TCase{"SIGHUP under nohup", SIGHUP, true, false},
                           TCase{"SIGINT in the background", SIGINT, true, false}}) {
        SCOPED_TRACE(c.Name);
        struct TAsked : TObject {
            int Count = 0;
            void CloseQuery(TObject* /*Sender*/, bool& CanClose) {
                ++Count;
                CanClose = false; // the program stays for the next row
            }
        } asked;
        TCustomForm* main = Application->CreateForm(classid<TForm>());
        main->OnCloseQuery = TCloseQueryEvent::Bind<&TAsked::CloseQuery>(&asked);
        main->Show();
        struct sigaction before {};
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(c.Signal, c.Ignored ? &ignore : nullptr, &before);
        detail::WatchEndOfSession();
        struct sigaction now {};
        sigaction(c.Signal, nullptr, &now);
        ASSERT_NE(now.sa_handler, SIG_DFL); // raised, it would end the tests
        raise(c.Signal);
        Application->ProcessMessages();
        Application->ProcessMessages();
        detail::StopWatchingEndOfSession();
        sigaction(c.Signal, &before, nullptr);
        EXPECT_EQ(asked.Count, c.Asked ? 1 : 0);
        delete main;
    }
}

} // namespace
