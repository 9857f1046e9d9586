// Modal forms and the close procedure: modal results, Enter and Escape, nesting, a form that goes
// while it is shown modally, message boxes, and the window a modal form belongs to.
#include "forms_testing.h"
#include "test_forms_dialog.h"
#include "test_forms_support.h"
#include "vcl/controls_p.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::RunModal;
using vcltest::TDialog;
using vcltest::TLoopDeadline;
namespace vt = vcl::testing;

namespace {

// One row of the table below: Setup prepares the dialog before it is shown, Act is handed to
// RunModal, and the rest is what must be seen afterwards. mrIgnore is expected in the rows whose
// key press should press no button.
struct TModalCase {
    const char* Name;
    // May be null, which the test checks before the call. Act has no such check, so a row has to
    // supply it.
    std::function<void(TDialog&)> Setup;
    std::function<void(TDialog&)> Act;
    TModalResult Expected;
    // Compared with the button's Name(), so a row that expects a click gives that button its name
    // in Setup. It must not be null, because the test reads its first character.
    const char* Clicked; // the button whose OnClick ran, or ""
};

class ShowModalResult : public ::testing::TestWithParam<TModalCase> {};

TEST_P(ShowModalResult, EndsAsThePlatformDoes) {
    TLoopDeadline deadline;
    TDialog dialog(nullptr);
    TModalCase c = GetParam();
    if (c.Setup)
        c.Setup(dialog);
    const TModalResult result = RunModal(dialog, [&] { c.Act(dialog); });
    EXPECT_EQ(result, c.Expected);
    EXPECT_FALSE(dialog.Visible());
    // The form's own Visible flag and the state of its widget are checked separately, so a
    // mismatch between them shows up.
    EXPECT_FALSE(vt::PeerVisible(&dialog));
    EXPECT_FALSE(deadline.Expired());
    if (*c.Clicked == 0) {
        EXPECT_TRUE(dialog.Clicks.empty());
    } else {
        // ASSERT rather than EXPECT: with no recorded click, the index in the next lines would be
        // out of range.
        ASSERT_EQ(dialog.Clicks.size(), 1U);
        EXPECT_EQ(dialog.Clicks[0]->Name(), c.Clicked);
        // The button set the form's result before its handler ran.
        EXPECT_EQ(dialog.ResultSeenByHandler, result);
    }
}

// The lambda at the end turns Name into the test's name, so googletest needs the names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowModalResult,
    ::testing::Values(
        TModalCase{"ButtonModalResult", [](TDialog& D) { D.Retry->SetName("Retry"); },
                   [](TDialog& D) { vt::Click(D.Retry); }, mrRetry, "Retry"},
        TModalCase{"CloseBoxGivesCancel", nullptr, [](TDialog& D) { vt::RequestClose(&D); }, mrCancel, ""},
        TModalCase{"CloseGivesCancel", nullptr, [](TDialog& D) { D.Close(); }, mrCancel, ""},
        TModalCase{"EnterInEditPressesDefault", [](TDialog& D) { D.Ok->SetName("Ok"); },
                   [](TDialog& D) {
                       // With the focus in the edit, Enter has no focused button to press and must
                       // reach the default one, Ok.
                       D.Edit1->SetFocus();
                       vt::PressKey(VK_RETURN);
                   },
                   mrOk, "Ok"},
        TModalCase{"EnterOnFocusedButtonPressesIt", [](TDialog& D) { D.Retry->SetName("Retry"); },
                   [](TDialog& D) {
                       // A focused button takes Enter ahead of the default button: the result is
                       // mrRetry, not the mrOk of the row above.
                       D.Retry->SetFocus();
                       vt::PressKey(VK_RETURN);
                   },
                   mrRetry, "Retry"},
        TModalCase{"EscapeWithoutCancelButtonDoesNothing", nullptr,
                   [](TDialog& D) {
                       // No button has been given SetCancel(true) here, so Escape finds nothing to
                       // press and Clicks stays empty.
                       D.Edit1->SetFocus();
                       vt::PressKey(VK_ESCAPE);
                   },
                   mrIgnore, ""},
        TModalCase{"EscapePressesTheCancelButton",
                   [](TDialog& D) {
                       D.Quit->SetName("Quit");
                       // This makes Escape press Quit and so end with that button's mrAbort, not
                       // with the mrCancel that the close box gives.
                       D.Quit->SetCancel(true);
                   },
                   [](TDialog& D) {
                       D.Edit1->SetFocus();
                       vt::PressKey(VK_ESCAPE);
                   },
                   mrAbort, "Quit"},
        TModalCase{"DisabledDefaultButtonIgnoresEnter", [](TDialog& D) { D.Ok->SetEnabled(false); },
                   [](TDialog& D) {
                       // Enter must not move on to another button when the default one is
                       // disabled: no handler runs and the dialog gets no result from the key.
                       D.Edit1->SetFocus();
                       vt::PressKey(VK_RETURN);
                   },
                   mrIgnore, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The outer loop runs the first posted function, which opens the inner form, whose loop in turn
// runs the second one. The results then come back from the inside out: mrYes ends the inner loop,
// and mrNo the outer one.
TEST(ShowModal, IsApplicationModalAndNests) {
    TLoopDeadline deadline;
    TDialog outer(nullptr);
    TDialog inner(nullptr);
    TModalResult innerResult = mrNone;
    vt::TWindowFrame during;
    TCustomForm* modalDuringInner = nullptr;
    Application->Post([&] {
        // Read while the outer form is in its loop; the same question after the loop has to give
        // the opposite answer.
        during = vt::PeerWindowFrame(&outer);
        // Posted before inner.ShowModal(), because that call doesn't return until inner has a
        // result, and this function is what sets it.
        Application->Post([&] {
            modalDuringInner = vt::ModalForm();
            inner.SetModalResult(mrYes);
        });
        innerResult = inner.ShowModal();
        // Back in the outer loop, which goes on until its own result is set.
        EXPECT_TRUE(outer.Modal());
        outer.SetModalResult(mrNo);
    });
    EXPECT_EQ(outer.ShowModal(), mrNo);
    EXPECT_EQ(innerResult, mrYes);
    EXPECT_TRUE(during.ApplicationModal);
    EXPECT_EQ(modalDuringInner, &inner);
    EXPECT_FALSE(vt::PeerWindowFrame(&outer).ApplicationModal); // the others work again
    EXPECT_FALSE(deadline.Expired());
}

TEST(ShowModal, RefusesAVisibleForm) {
    TForm form(nullptr);
    form.Show();
    // The form is already on screen through Show(), so ShowModal must throw instead of starting a
    // loop.
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

// Records the close procedure's calls and answers as told.
struct TCloseHandlers : TObject {
    bool CanClose = true;
    TCloseAction Action = caHide;
    std::vector<std::string> Calls;
    // Starts as something other than the caHide the test expects, so the check can't pass unless
    // Close ran and was handed caHide.
    TCloseAction ActionOnEntry = caNone;
    void CloseQuery(TObject*, bool& ACanClose) {
        Calls.push_back("CloseQuery");
        ACanClose = CanClose;
    }
    void Close(TObject*, TCloseAction& AAction) {
        Calls.push_back("Close");
        // Has to be saved before the next line replaces the value the caller passed in.
        ActionOnEntry = AAction;
        AAction = Action;
    }
    // Binds both events to this object, which therefore has to outlive any closing of the form
    // that should reach it.
    void Attach(TCustomForm& AForm) {
        // Through the published names, the way the system's event interceptor reaches them.
        SetMethodProp(&AForm, "OnCloseQuery", MakeMethod(this, MethodCode<&TCloseHandlers::CloseQuery>()));
        SetMethodProp(&AForm, "OnClose", MakeMethod(this, MethodCode<&TCloseHandlers::Close>()));
    }
};

// CanClose and Action are the handlers' answers; the other fields are what must follow from them,
// with Calls in the order the handlers ran.
struct TCloseCase {
    const char* Name;
    bool CanClose;
    TCloseAction Action;
    std::vector<std::string> Calls;
    // Looked at only if the form survives, so it plays no part in the caFree row.
    bool StaysVisible;
    bool Destroyed;
};

class CloseProcedure : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(CloseProcedure, OfAShownForm) {
    const TCloseCase& c = GetParam();
    TCloseHandlers handlers;
    handlers.CanClose = c.CanClose;
    handlers.Action = c.Action;
    auto* form = new TForm(nullptr);
    // Becomes null when the form is destroyed, so the test can ask whether it is gone without
    // touching the raw pointer.
    TComponentRef<TForm> ref(form);
    handlers.Attach(*form);
    form->Show();
    form->Close();
    // Lets the deferred destruction that caFree asks for take place before the reference is read.
    Application->ProcessMessages();
    EXPECT_EQ(handlers.Calls, c.Calls);
    // When the query refuses, OnClose doesn't run and ActionOnEntry keeps its initial caNone, so
    // that row skips this check.
    if (!c.Calls.empty() && c.Calls.back() == "Close") {
        EXPECT_EQ(handlers.ActionOnEntry, caHide);
    }
    EXPECT_EQ(ref.Get() == nullptr, c.Destroyed);
    if (ref.Get() != nullptr) {
        EXPECT_EQ(form->Visible(), c.StaysVisible);
        EXPECT_EQ(vt::PeerVisible(form), c.StaysVisible);
    }
    // This form wasn't made by Application->CreateForm, and closing it must not end the
    // application, whatever the action.
    EXPECT_FALSE(Application->Terminated());
    // Frees the form in the rows where it survives; after caFree the reference is null and the
    // delete does nothing.
    delete ref.Get();
}

// In the first row caHide has no effect: the refused query stops the procedure before OnClose is
// asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseProcedure,
    ::testing::Values(TCloseCase{"CloseQueryRefuses", false, caHide, {"CloseQuery"}, true, false},
                      TCloseCase{"CaNoneKeepsTheForm", true, caNone, {"CloseQuery", "Close"}, true, false},
                      TCloseCase{"CaHideHides", true, caHide, {"CloseQuery", "Close"}, false, false},
                      TCloseCase{"CaFreeDestroysLater", true, caFree, {"CloseQuery", "Close"}, false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CloseProcedure, MainFormTerminatesUnlessCaNone) {
    TCloseHandlers handlers;
    // The first form made this way becomes the main form, which the last check of this test
    // confirms.
    TCustomForm* main = Application->CreateForm(classid<TForm>());
    handlers.Attach(*main);
    main->Show();
    handlers.Action = caNone;
    main->Close();
    // Run before the check so that a termination request, had one been made, would already have
    // been taken.
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(vt::PeerVisible(main));

    handlers.Action = caFree; // any value but caNone ends the application; the form stays
    main->Close();
    EXPECT_FALSE(Application->Terminated()); // a request, taken by the loop
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), main);
}

TEST(CloseProcedure, CloseBoxOfAWindowRunsIt) {
    TCloseHandlers handlers;
    TForm form(nullptr);
    handlers.Attach(form);
    form.Show();
    // The window's close request must take the same path as Close(): first the query, then
    // OnClose, whose default answer here is caHide.
    vt::RequestClose(&form);
    EXPECT_EQ(handlers.Calls, (std::vector<std::string>{"CloseQuery", "Close"}));
    EXPECT_FALSE(form.Visible());
}

// Ending a modal form asks its close query and OnClose too; a refusal keeps the loop running.
TEST(CloseProcedure, ModalFormCanRefuseToEnd) {
    TLoopDeadline deadline;
    TCloseHandlers handlers;
    TDialog dialog(nullptr);
    handlers.Attach(dialog);
    handlers.CanClose = false;
    // The three functions are queued before ShowModal and run in order inside its loop. This click
    // offers mrOk, but CloseQuery refuses, so OnClose isn't reached.
    Application->Post([&] { vt::Click(dialog.Ok); });
    Application->Post([&] {
        EXPECT_TRUE(dialog.Modal());
        EXPECT_EQ(dialog.ModalResult(), mrNone); // reset by the refusal
        handlers.CanClose = true;
        handlers.Action = caNone;
        // Now the query agrees but OnClose answers caNone, which also keeps the form in its loop.
        vt::RequestClose(&dialog);
    });
    Application->Post([&] {
        EXPECT_TRUE(dialog.Modal());
        handlers.Action = caHide;
        // Both handlers agree at last. The result is the close request's mrCancel; the mrOk of the
        // first attempt has left no trace.
        vt::RequestClose(&dialog);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // One call from the refused click, then two from each of the two close requests: 1 + 2 + 2 =
    // 5.
    EXPECT_EQ(handlers.Calls,
              (std::vector<std::string>{"CloseQuery", "CloseQuery", "Close", "CloseQuery", "Close"}));
    EXPECT_FALSE(deadline.Expired());
}

// Handlers that a test fills in as it needs them.
struct TFnHandlers : TObject {
    // Must be filled before the event bound to it fires, since calling an empty std::function
    // throws std::bad_function_call. The same goes for OnClose.
    std::function<void()> OnClick;
    std::function<void(TCloseAction&)> OnClose;
    void Clicked(TObject* /*Sender*/) { OnClick(); }
    void Closed(TObject* /*Sender*/, TCloseAction& AAction) { OnClose(AAction); }
};

struct TModalGoneCase {
    const char* Name;
    // Binds what the dialog's handlers do; AOwner owns ADialog.
    std::function<void(TForm& AOwner, TDialog& ADialog, TFnHandlers& AHandlers)> Setup;
    // Posted into the dialog's loop.
    std::function<void(TForm* AOwner, TDialog* ADialog)> Act;
    TModalResult Expected;
    bool AliveOnReturn; // hidden, and destroyed once the events being handled are done
};

class ShowModalFormGoes : public ::testing::TestWithParam<TModalGoneCase> {};

// A modal form released or destroyed by what runs inside its own loop: the loop ends and nothing
// uses the form once it is gone; a released one is destroyed after the loop.
TEST_P(ShowModalFormGoes, TheLoopEnds) {
    TLoopDeadline deadline;
    const TModalGoneCase& c = GetParam();
    // On the heap because some cases delete it from inside the loop. It owns the dialog, so
    // deleting it destroys the dialog too.
    auto* owner = new TForm(nullptr);
    auto* dialog = new TDialog(owner);
    TComponentRef<TForm> ownerRef(owner);
    TComponentRef<TDialog> ref(dialog);
    TFnHandlers handlers;
    if (c.Setup)
        c.Setup(*owner, *dialog, handlers);
    // Captured by value, so the posted function keeps its own copies of the pointers and of the
    // action.
    Application->Post([owner, dialog, act = c.Act] { act(owner, dialog); });
    EXPECT_EQ(dialog->ShowModal(), c.Expected);
    EXPECT_EQ(Application->ModalLevel(), 0);
    // Must stop the test on a mismatch, as the block below uses the dialog through its raw
    // pointer.
    ASSERT_EQ(ref.Get() != nullptr, c.AliveOnReturn);
    if (c.AliveOnReturn) {
        EXPECT_FALSE(dialog->Visible());
        EXPECT_FALSE(dialog->Modal());
        // A released dialog outlives ShowModal and is destroyed here, when the pending work is
        // processed.
        Application->ProcessMessages();
        EXPECT_EQ(ref.Get(), nullptr);
    }
    EXPECT_FALSE(deadline.Expired());
    // Null, and so harmless, in the cases that destroyed the owner themselves.
    delete ownerRef.Get();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowModalFormGoes,
    ::testing::Values(TModalGoneCase{"ReleasedByPostedWork", nullptr,
                                     [](TForm*, TDialog* D) { D->Release(); }, mrCancel, true},
                      TModalGoneCase{"ReleasedByAButtonKeepsTheButtonsResult",
                                     [](TForm&, TDialog& D, TFnHandlers& H) {
                                         // Releasing the form inside the click must not replace
                                         // the result the button has already set: mrOk is
                                         // expected, not the mrCancel of a plain Release.
                                         H.OnClick = [&D] { D.Release(); };
                                         D.Ok->OnClick = TNotifyEvent::Bind<&TFnHandlers::Clicked>(&H);
                                     },
                                     [](TForm*, TDialog* D) { vt::Click(D->Ok); }, mrOk, true},
                      TModalGoneCase{"CaFreeKeepsTheResult",
                                     [](TForm&, TDialog& D, TFnHandlers& H) {
                                         H.OnClose = [](TCloseAction& A) { A = caFree; };
                                         D.OnClose = TCloseEvent::Bind<&TFnHandlers::Closed>(&H);
                                     },
                                     [](TForm*, TDialog* D) { vt::Click(D->Retry); }, mrRetry, true},
                      TModalGoneCase{"DestroyedByPostedWork", nullptr, [](TForm*, TDialog* D) { delete D; },
                                     mrCancel, false},
                      TModalGoneCase{"OwnerDestroyedByPostedWork", nullptr,
                                     [](TForm* O, TDialog*) { delete O; }, mrCancel, false},
                      TModalGoneCase{"OwnerDestroyedByOnClose",
                                     [](TForm& O, TDialog& D, TFnHandlers& H) {
                                         // Deletes the dialog while its own OnClose is running.
                                         // The function being run lives in the handlers object,
                                         // outside both forms, so it survives. The click had
                                         // offered mrOk, but a form destroyed before its loop ends
                                         // gives mrCancel.
                                         H.OnClose = [&O](TCloseAction&) { delete &O; };
                                         D.OnClose = TCloseEvent::Bind<&TFnHandlers::Closed>(&H);
                                     },
                                     [](TForm*, TDialog* D) { vt::Click(D->Ok); }, mrCancel, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

namespace {

TEST(MessageBox, ReturnsThePressedButtonsResultAndShowsKoreanButtons) {
    TLoopDeadline deadline;
    std::string shown;
    bool noYesButton = false;
    // Queued first because MessageDlg blocks until a button is pressed; the text, too, can be read
    // only while the box is open.
    Application->Post([&] {
        shown = vt::MessageBoxText();
        // A failed press returns false and leaves the box open, so the Cancel press that follows
        // still finds it.
        noYesButton = !vt::PressMessageBoxButton(mrYes); // not among the buttons asked for
        vt::PressMessageBoxButton(mrCancel);
    });
    EXPECT_EQ(MessageDlg("사용자 id 또는 암호가 틀렸습니다", mtError, TMsgDlgButtons{mbOK, mbCancel}),
              mrCancel);
    EXPECT_EQ(shown, "사용자 id 또는 암호가 틀렸습니다");
    EXPECT_TRUE(noYesButton);
    EXPECT_EQ(vt::MessageBoxText(), ""); // gone

    Application->Post([] { vt::PressMessageBoxButton(mrOk); });
    ShowMessage("확인하세요");
    EXPECT_FALSE(deadline.Expired());
}

// The box belongs to the window it interrupts: centred over it, not over the screen. That window
// may go while the box is open; the box is not its child.
TEST(MessageBox, IsCentredOverTheActiveFormWhichMayGoWhileItIsOpen) {
    TLoopDeadline deadline;
    auto* form = new TForm(nullptr);
    // Placed off the origin so that the form's centre can be told from the screen's. If the
    // widget's geometry equals these bounds, QRect gives (319, 254) as the centre.
    form->SetBounds(20, 30, 600, 450);
    form->Show();
    ASSERT_TRUE(form->Active());
    QWidget* window = detail::TControlAccess::Peer(form);
    // Copied now, because the form and its widget are gone by the time the centres are compared.
    const QPoint formCentre = window->geometry().center();
    QPoint boxCentre;
    bool transientForForm = false;
    bool transientForNothingAfter = false;
    Application->Post([&] {
        const QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        boxCentre = box->geometry().center();
        // Has to come before the delete, after which window points to a destroyed widget.
        transientForForm = box->windowHandle()->transientParent() == window->windowHandle();
        delete form;
        transientForNothingAfter = box->windowHandle()->transientParent() == nullptr;
        vt::PressMessageBoxButton(mrOk);
    });
    ShowMessage("저장되었습니다");
    // Whole-pixel centres of odd and even sizes can differ by one: an offset of (1, 0) passes, (1,
    // 1) has length 2 and fails.
    EXPECT_LE((boxCentre - formCentre).manhattanLength(), 1)
        << "box at " << boxCentre.x() << "," << boxCentre.y() << ", form at " << formCentre.x() << ","
        << formCentre.y();
    EXPECT_TRUE(transientForForm);
    EXPECT_TRUE(transientForNothingAfter);
    EXPECT_FALSE(deadline.Expired());
}

TEST(MessageBox, QuitRequestTakenWhileOpenEndsItWithCancel) {
    TLoopDeadline deadline;
    // No button is pressed: the box's own loop takes the request and must end with mrCancel,
    // although only Yes and No were offered.
    Application->Post([] { Application->Terminate(); });
    EXPECT_EQ(MessageDlg("끝낼까요?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}), mrCancel);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(deadline.Expired());
}

} // namespace

namespace {

// A modal form belongs to the window it interrupts (window managers and compositors keep it above
// that one): the active form, else the main form; nothing before there is either. Qt's own choice
// is its hidden leader window, which no one keeps it above.
TEST(ShowModal, BelongsToTheActiveFormElseTheMainForm) {
    TLoopDeadline deadline;
    const auto handle = [](TCustomForm* AForm) {
        return detail::TControlAccess::Peer(AForm)->windowHandle();
    };
    // Shows the dialog once and returns the window it belonged to meanwhile. ABefore runs just
    // before ShowModal, so a case can change which window is active at that moment.
    const auto parentWhileShown = [&](TDialog& ADialog, const std::function<void()>& ABefore) {
        const QWindow* parent = nullptr;
        Application->Post([&] {
            parent = handle(&ADialog)->transientParent();
            ADialog.SetModalResult(mrOk);
        });
        ABefore();
        ADialog.ShowModal();
        // The tie must be undone after the loop, which also lets the same dialog be shown again
        // over another window.
        EXPECT_EQ(handle(&ADialog)->transientParent(), nullptr) << "still belongs to it after its loop";
        return parent;
    };

    TDialog login(nullptr);
    // Must come before the main form is created, since afterwards there would be a window to
    // belong to.
    EXPECT_EQ(parentWhileShown(login, [] {}), nullptr);

    TCustomForm* main = Application->CreateForm(classid<TForm>());
    main->Show();
    // Shown after the main form and therefore active, so the first answer below can't be confused
    // with the main form.
    TForm other(nullptr);
    other.Show();
    ASSERT_TRUE(other.Active());
    TDialog dialog(nullptr);
    EXPECT_EQ(parentWhileShown(dialog, [] {}), handle(&other));
    // With no active window left, the choice falls back to the main form, even though the other
    // form is still visible.
    EXPECT_EQ(parentWhileShown(dialog, [] { QApplication::setActiveWindow(nullptr); }), handle(main));
    EXPECT_FALSE(deadline.Expired());
}

// Keys typed after a dialog closes go to the window it was shown over.
TEST(ShowModal, TheWindowBelowIsActiveAgainAfterwards) {
    TLoopDeadline deadline;
    TDialog main(nullptr);
    main.Show();
    ASSERT_TRUE(main.Active());
    TDialog dialog(nullptr);
    // Shows that activation really moved to the dialog, so the checks after the loop prove that it
    // came back.
    Application->Post([&] {
        EXPECT_TRUE(dialog.Active());
        EXPECT_FALSE(main.Active());
        dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(main.Active());
    // The focus has to return to the control inside the form, not just to its window.
    EXPECT_EQ(vt::FocusedControl(), main.Edit1);
    EXPECT_FALSE(deadline.Expired());
}

} // namespace
