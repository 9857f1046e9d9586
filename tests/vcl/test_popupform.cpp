// The popup form: a borderless window above its parent form that closes when it loses the
// activation.
#include "forms_testing.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/popupform.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

// Shows a main form and then a popup over it, with the popup's edit as the only control inside,
// and counts the popup's closes. Main sits behind a pointer so that a test can destroy it while
// the popup lives on. Popup must stay declared before Edit, whose initializer takes its address;
// Popup owns the edit, so nothing here deletes it.
struct TPopupCase : TObject {
    std::unique_ptr<TForm> Main = std::make_unique<TForm>(nullptr);
    TPopupForm Popup{nullptr};
    TEdit* Edit = new TEdit(&Popup);
    int Closes = 0;

    TPopupCase() {
        Main->SetBounds(100, 100, 400, 300);
        Popup.SetBounds(150, 150, 200, 100);
        Popup.SetPopupParent(Main.get());
        Edit->SetParent(&Popup);
        Popup.OnClose = TCloseEvent::Bind<&TPopupCase::Closed>(this);
        Main->Show();
        Application->ProcessMessages();
        Popup.Show();
        Application->ProcessMessages();
    }
    // Leaves the action as it came, so what closing does is the popup's own default: hidden, yet
    // able to show again.
    void Closed(TObject* /*Sender*/, TCloseAction& /*Action*/) { ++Closes; }
};

TEST(PopupForm, ABorderlessToolWindowAboveItsParentWithTheFocusInside) {
    TPopupCase c;
    const vt::TWindowFrame frame = vt::PeerWindowFrame(&c.Popup);
    EXPECT_TRUE(frame.IsWindow);
    EXPECT_TRUE(frame.Frameless);
    QWidget* window = detail::TControlAccess::Peer(&c.Popup);
    EXPECT_EQ(window->windowType(), Qt::Tool);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(),
              detail::TControlAccess::Peer(c.Main.get())->windowHandle());
    EXPECT_EQ(vt::FocusedControl(), c.Edit);
    EXPECT_EQ(c.Popup.BorderStyle(), bsNone);
}

// Another window taking the activation closes it through the close procedure; it shows again.
TEST(PopupForm, ClosesWhenAnotherWindowIsActivated) {
    TPopupCase c;
    ASSERT_TRUE(c.Popup.Active());
    // Nothing calls Close here: the count can only rise from 0 to 1 through the popup losing the
    // activation.
    QApplication::setActiveWindow(detail::TControlAccess::Peer(c.Main.get()));
    Application->ProcessMessages();
    EXPECT_FALSE(c.Popup.Visible());
    EXPECT_EQ(c.Closes, 1);

    c.Popup.Show();
    Application->ProcessMessages();
    EXPECT_TRUE(c.Popup.Visible());
    EXPECT_TRUE(c.Popup.Active());
    // Still 1: showing and activating the popup again runs no close.
    EXPECT_EQ(c.Closes, 1);
}

TEST(PopupForm, ForgetsItsParentWhenItGoes) {
    TPopupCase c;
    c.Popup.Hide();
    // Destroys the parent while the popup still refers to it; the popup must then answer null, not
    // a dangling pointer.
    c.Main.reset();
    EXPECT_EQ(c.Popup.PopupParent(), nullptr);
    c.Popup.Show(); // over the main form, which there is none of
    Application->ProcessMessages();
    EXPECT_TRUE(c.Popup.Visible());
}

} // namespace
