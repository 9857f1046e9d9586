// A small shell for in-process tests: a main window built in code (tool bar, main menu) and test
// views with the behaviours the view manager must cope with.
#pragma once

#include "admin/interceptor.h"
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "forms_testing.h"
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace appshell {

// The administrator's private side, for tests.
struct TAppAdminTestAccess {
    static void SetupMainForm(TAppAdmin& A) { A.SetupMainForm(); }
    static void BuildViewCommands(TAppAdmin& A) { A.BuildViewCommands(); }
    static vcl::TActionList* ActionList(const TAppAdmin& A) { return A.FActionList.Get(); }
    static vcl::TToolBar* ToolBar(const TAppAdmin& A) { return A.FToolBar.Get(); }
    static TViewManager* ViewManager(const TAppAdmin& A) { return A.FViewManager.get(); }
    static TCloseEventInterceptor* CloseInterceptor(const TAppAdmin& A) { return A.FCloseInterceptor.get(); }
    static void MainFormClose(TAppAdmin& A, vcl::TCloseAction& Action) { A.MainFormClose(nullptr, Action); }
};

} // namespace appshell

namespace shelltest {

using namespace vcl;
using namespace appshell;

// How the next TTestMain is built.
struct TMainSpec {
    int ToolBars = 1;
    bool Menu = true;
    int TopItems = 2;
    std::vector<std::string> OwnButtons;        // already on the tool bar, left to right
    std::vector<std::string> OwnSubItemsOfTop1; // already under top item 1
    bool OwnOnClose = false;                    // the window's own OnClose, which KeepOpen decides
    int Images = -1; // pictures of an image list for the tool bar and the menu; -1 for no list
};
TMainSpec& MainSpec();

class TTestMain : public TForm {
    VCL_CLASS(TTestMain, TForm)
public:
    explicit TTestMain(TComponent* AOwner);
    void Closing(TObject* Sender, TCloseAction& Action);
    bool KeepOpen = true; // what the window's own OnClose (TMainSpec::OwnOnClose) says
    TToolBar* ToolBar1 = nullptr;
    TToolBar* ToolBar2 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TImageList* ImageList1 = nullptr;
};

// What the test views did; reset by the fixture.
struct TViewLog {
    int Created = 0;
    int Destroyed = 0;
    int CloseQueries = 0;
    int CloseHandlerCalls = 0;
    int ShortCutHits = 0;
    bool RefuseClose = false;     // the view's OnCloseQuery answers no
    bool CloseSetsNone = false;   // the view's OnClose leaves caNone
    bool ThrowOnClose = false;    // the view's OnClose raises
    int ActiveWhenShown = -1;     // the view manager's active view was the view in its OnShow
    int ActiveWhenDestroyed = -1; // ... and in its destructor
    int ModalWidth = 455;
    int ModalHeight = 379;
};
TViewLog& Log();

// A normal view with a main menu of group 1 ("xxxxx", "dfefef"), an edit field and an action
// with the shortcut Ctrl+K.
class TMenuView : public TForm {
    VCL_CLASS(TMenuView, TForm)
public:
    explicit TMenuView(TComponent* AOwner);
    ~TMenuView() override;
    void QueryClose(TObject* Sender, bool& CanClose);
    void Closing(TObject* Sender, TCloseAction& Action);
    void Hit(TObject* Sender);
    void Shown(TObject* Sender);
    TMainMenu* MainMenu1 = nullptr;
    TEdit* Edit1 = nullptr;
    TAction* Action1 = nullptr;
};

// A normal view without a menu.
class TPlainView : public TForm {
    VCL_CLASS(TPlainView, TForm)
public:
    explicit TPlainView(TComponent* AOwner);
    ~TPlainView() override;
};

// A modal view of TViewLog's size.
class TModalView : public TForm {
    VCL_CLASS(TModalView, TForm)
public:
    explicit TModalView(TComponent* AOwner);
    ~TModalView() override;
};

// A view whose creation fails.
class TBrokenView : public TForm {
    VCL_CLASS(TBrokenView, TForm)
public:
    explicit TBrokenView(TComponent* AOwner);
};

// Keeps what reached the application's exception handling, in place of an error box.
struct TErrorRecorder : TObject {
    std::vector<std::string> Messages;
    void Record(TObject* /*Sender*/, const Exception& E) { Messages.push_back(E.Message()); }
};

// A registry of test views, a main window and an administrator set up as SetupMainForm leaves it.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the standard test views: 0 TMenuView (normal), 1 TModalView (modal), 2 TPlainView
    // (normal), all under top item 1 with images 0, 1, 2.
    void RegisterTestViews();
    // Creates the main window and runs SetupMainForm.
    void StartShell();
    TTestMain* Main() const;
    TViewManager* Manager();
    TAction* Command(int Tag) const;
    // The captions of the menu bar as its peer shows them.
    std::vector<std::string> MenuBar() const;
    // Runs AWork once the next modal loop is running, and fails the test if none starts.
    void WhenModal(std::function<void(TCustomForm*)> AWork);

    TAppAdmin Admin;
    TErrorRecorder Errors;
};

} // namespace shelltest
