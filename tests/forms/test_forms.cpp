// The program's windows as their descriptions build them, and the modules that register them.
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "app/modules.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "forms/fmSub2.h"
#include "forms/fmSub3.h"
#include "forms_testing.h"
#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/imglist.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
using namespace appshell;

namespace {

// The program's modules initialised for one test, and finalised in reverse at its end.
class ProgramModules : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::testing::ResetApplication();
        for (const TModule& m : appshell::ProgramModules()) {
            m.Initialize();
            // Counted after Initialize returns, so a module whose initialisation throws is not
            // finalised later.
            ++FInitialised;
        }
    }
    void TearDown() override { Finalise(); }
    // Counts down to zero, so a second call does nothing. A test may finalise some or all modules
    // itself and TearDown then handles what is left.
    void Finalise() {
        const auto modules = appshell::ProgramModules();
        while (FInitialised > 0)
            modules[--FInitialised].Finalize();
    }
    // A form of the class registered under AName, owned by the test.
    static std::unique_ptr<TCustomForm> Create(const char* AName) {
        // Created without an owner, so the returned pointer is the only one to delete the form.
        // The cast is unchecked: AName must be the name of a form class.
        return std::unique_ptr<TCustomForm>(static_cast<TCustomForm*>(FindClass(AName)->Create(nullptr)));
    }
    // Lists the owned components in the order the owner holds them, as "Name:Class". Visual
    // nesting plays no part, so a menu item inside another item is listed beside it.
    static std::vector<std::string> ComponentNames(const TComponent* AOwner) {
        std::vector<std::string> names;
        for (int i = 0; i < AOwner->ComponentCount(); ++i)
            names.push_back(AOwner->Components(i)->Name() + ":" + AOwner->Components(i)->ClassName());
        return names;
    }
    std::size_t FInitialised = 0;
};

} // namespace

TEST_F(ProgramModules, RegistryHoldsTheSampleViewsInModuleOrder) {
    const TObjectList<TViewInfo>& views = AppAdmin->ViewInfos();
    ASSERT_EQ(views.Count(), 3);
    // The three arrays run in parallel, one position for each view; a new sample view needs an
    // entry in all of them and a higher count above.
    const char* classes[] = {"TfrmSub1", "TfrmSub2", "TfrmSub3"};
    const char* captions[] = {"일반 작업폼 1", "모달 작업폼", "일반 작업폼"};
    const TViewKind kinds[] = {vkNormal, vkModal, vkNormal};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(views[i]->FormClassName, classes[i]);
        EXPECT_EQ(views[i]->Caption, captions[i]);
        EXPECT_EQ(views[i]->MenuIndex, 1);
        EXPECT_EQ(views[i]->ViewKind, kinds[i]);
        // The picture number equals the position in the registry, so a view put in between would
        // shift the numbers expected after it.
        EXPECT_EQ(views[i]->ImageIndex, i);
    }
    for (const char* name : {"TfrmMain", "TfrmLogin", "TfrmSub1", "TfrmSub2", "TfrmSub3"})
        EXPECT_NE(GetClass(name), nullptr) << name;
}

TEST_F(ProgramModules, FinalisationEmptiesTheRegistryBeforeTheAdministratorGoes) {
    const auto modules = appshell::ProgramModules();
    // Everything but the administrator, newest first.
    while (FInitialised > 1)
        modules[--FInitialised].Finalize();
    // The administrator's module is the first in the list and is still initialised at this point,
    // which is why AppAdmin can be used to look at the emptied registry.
    EXPECT_EQ(AppAdmin->ViewInfos().Count(), 0);
    // GetClass answers nullptr for a name that is not registered, so absence can be tested without
    // an exception.
    for (const char* name : {"TfrmMain", "TfrmLogin", "TfrmSub1", "TfrmSub2", "TfrmSub3"})
        EXPECT_EQ(GetClass(name), nullptr) << name;
    // Finalises the one module that remains. TearDown calls this again and finds the counter at
    // zero.
    Finalise();
    EXPECT_EQ(AppAdmin, nullptr);
}

TEST_F(ProgramModules, MainWindowAsDescribed) {
    auto form = Create("TfrmMain");
    // "form" keeps the ownership; "main" is just a typed view of the same object and must not
    // outlive it.
    auto* main = static_cast<TfrmMain*>(form.get());
    EXPECT_EQ(ComponentNames(main),
              (std::vector<std::string>{"ToolBar1:TToolBar", "MainMenu1:TMainMenu", "mnuViews:TMenuItem",
                                        "N1:TMenuItem", "mnuFind:TMenuItem", "aaaa1:TMenuItem",
                                        "ImageList1:TImageList"}));
    EXPECT_EQ(main->Caption(), "frmMain");
    // Bounds takes left, top, width and height, so the window runs from (264, 156) to (1134, 793).
    EXPECT_EQ(main->BoundsRect(), Bounds(264, 156, 870, 637));
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(main->Menu(), main->MainMenu1);
    // A negative height measures the characters without the internal leading. At 96 dots per inch,
    // 11 pixels are 11 * 72 / 96 = 8.25, the usual 8 point font.
    EXPECT_EQ(main->Font()->Height(), -11);
    EXPECT_EQ(main->ToolBar1->Align(), alTop);
    EXPECT_TRUE(main->ToolBar1->ShowCaptions());
    EXPECT_EQ(main->ToolBar1->Images(), main->ImageList1);
    // The description brings no buttons, and aaaa1 below has no items either. The commands appear
    // when the administrator sets up the main form, as the last test here shows.
    EXPECT_EQ(main->ToolBar1->ButtonCount(), 0);
    TMenuItem* root = main->MainMenu1->Items();
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Items(0), main->mnuViews);
    EXPECT_EQ(main->mnuViews->Caption(), "기본메뉴");
    EXPECT_EQ(main->mnuViews->ImageIndex(), 0);
    EXPECT_EQ(main->aaaa1->Caption(), "작업폼메뉴");
    EXPECT_EQ(main->aaaa1->ImageIndex(), 2);
    EXPECT_EQ(main->aaaa1->Count(), 0);
    ASSERT_EQ(main->mnuViews->Count(), 2);
    EXPECT_EQ(main->mnuViews->Items(0), main->N1);
    EXPECT_EQ(main->N1->Caption(), "현재작업닫기");
    // A method reference is made of an object and its code, so this checks that the handler is
    // N1Click and also that it is bound to this very window.
    EXPECT_EQ(main->N1->OnClick.Ref(), MakeMethod(main, MethodCode<&TfrmMain::N1Click>()));
    // The command finder's item comes after the designed one.
    EXPECT_EQ(main->mnuViews->Items(1), main->mnuFind);
    EXPECT_EQ(main->mnuFind->Caption(), "명령 찾기");
    EXPECT_EQ(ShortCutToText(main->mnuFind->ShortCut()), "Shift+Ctrl+P");
    EXPECT_EQ(main->mnuFind->OnClick.Ref(), MakeMethod(main, MethodCode<&TfrmMain::mnuFindClick>()));
    EXPECT_FALSE(main->OnClose.Assigned()) << "the description sets no close handler";
    // Five 16 by 16 pictures with transparent corners.
    ASSERT_EQ(main->ImageList1->Count(), 5);
    EXPECT_EQ(main->ImageList1->Width(), 16);
    EXPECT_EQ(main->ImageList1->Height(), 16);
    // The top eight bits of a pixel are its alpha, and zero there means fully transparent.
    // Position (15, 15) is the bottom right corner of a 16 by 16 picture.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(main->ImageList1->Pixel(i, 15, 15) >> 24, 0U) << "picture " << i;
}

TEST_F(ProgramModules, LoginDialogAsDescribed) {
    auto form = Create("TfrmLogin");
    auto* login = static_cast<TfrmLogin*>(form.get());
    EXPECT_EQ(ComponentNames(login),
              (std::vector<std::string>{"Label1:TLabel", "Label2:TLabel", "Edit1:TEdit", "Edit2:TEdit",
                                        "Button1:TButton", "Button2:TButton"}));
    EXPECT_EQ(login->Caption(), "frmLogin");
    EXPECT_EQ(login->BoundsRect(), Bounds(377, 243, 326, 257));
    // The edits start with their own names as text, because the description gives them that text;
    // nothing clears it on creation.
    EXPECT_EQ(login->Edit1->Text(), "Edit1");
    EXPECT_EQ(login->Edit2->Text(), "Edit2");
    EXPECT_FALSE(login->Edit2->PasswordChar().empty());
    // The property was checked before the window was shown; from here the underlying control is
    // examined, to see that the mask reached it for Edit2 and not for Edit1.
    login->Show();
    EXPECT_TRUE(vcl::testing::PeerMasksText(login->Edit2));
    EXPECT_FALSE(vcl::testing::PeerMasksText(login->Edit1));
    EXPECT_EQ(login->Edit1->ImeName(), "한국어 입력 시스템 (IME 2000)");
    EXPECT_EQ(login->Edit1->TabOrder(), 0);
    EXPECT_EQ(login->Edit2->TabOrder(), 1);
    EXPECT_EQ(login->Button1->Caption(), "확인");
    EXPECT_TRUE(login->Button1->Default());
    EXPECT_EQ(login->Button2->Caption(), "취소");
    // A button with a modal result ends a modal form with that result when it is clicked. This is
    // separate from Cancel(), which would bind the button to Escape.
    EXPECT_EQ(login->Button2->ModalResult(), mrCancel);
    EXPECT_FALSE(login->Button1->Cancel());
    EXPECT_FALSE(login->Button2->Cancel()) << "no button is the cancel button";
    EXPECT_EQ(login->Label1->Caption(), "사용자id");
    EXPECT_EQ(login->Label2->Caption(), "암호");
}

TEST_F(ProgramModules, WorkFormsAsDescribed) {
    auto sub1 = Create("TfrmSub1");
    auto* f1 = static_cast<TfrmSub1*>(sub1.get());
    EXPECT_EQ(ComponentNames(f1),
              (std::vector<std::string>{"MainMenu1:TMainMenu", "xxxxx1:TMenuItem", "sdsdfs1:TMenuItem",
                                        "sdfdf1:TMenuItem", "dfefef1:TMenuItem", "fefef1:TMenuItem",
                                        "Panel1:TPanel", "Edit1:TEdit", "Edit2:TEdit", "Edit3:TEdit",
                                        "Edit4:TEdit", "Edit5:TEdit", "Edit6:TEdit"}));
    EXPECT_EQ(f1->BoundsRect(), Bounds(294, 171, 870, 640));
    EXPECT_EQ(f1->Menu(), f1->MainMenu1);
    // Group numbers decide how a view's menu merges with the main one. These two items carry 1,
    // and the last test shows them placed after the main window's own items, not replacing them.
    EXPECT_EQ(f1->xxxxx1->GroupIndex(), 1);
    EXPECT_EQ(f1->dfefef1->GroupIndex(), 1);
    EXPECT_EQ(f1->xxxxx1->Count(), 2);
    EXPECT_EQ(f1->fefef1->Parent(), f1->dfefef1);
    EXPECT_EQ(f1->Panel1->Align(), alTop);
    EXPECT_EQ(f1->Edit6->BoundsRect(), Bounds(144, 56, 121, 21));
    // Tab order counts from 0, so 5 puts Edit5 sixth on its parent, although Edit6 is created
    // after it.
    EXPECT_EQ(f1->Edit5->TabOrder(), 5);

    auto sub2 = Create("TfrmSub2");
    auto* f2 = static_cast<TfrmSub2*>(sub2.get());
    EXPECT_EQ(f2->BoundsRect(), Bounds(374, 256, 455, 379));
    EXPECT_EQ(f2->Menu(), nullptr);
    EXPECT_EQ(f2->ListBox1->Items()->Count(), 0);
    EXPECT_EQ(f2->ListBox1->ItemHeight(), 13);
    EXPECT_EQ(f2->Button2->Caption(), "OK");
    EXPECT_TRUE(f2->Button2->Default());
    EXPECT_EQ(f2->Button2->ModalResult(), mrOk);
    EXPECT_EQ(f2->Cancel->ModalResult(), mrCancel);
    // The first Cancel is the button of that name, the second its property.
    EXPECT_FALSE(f2->Cancel->Cancel()) << "Cancel is not bound to Escape";

    auto sub3 = Create("TfrmSub3");
    auto* f3 = static_cast<TfrmSub3*>(sub3.get());
    EXPECT_EQ(f3->BoundsRect(), Bounds(444, 213, 628, 589));
    EXPECT_EQ(f3->RadioGroup1->Items()->Lines(),
              (std::vector<std::string>{"aaa", "bbb", "cccc", "dddd", "efefe", "eeeee"}));
    // -1 means that no choice is selected when the form opens.
    EXPECT_EQ(f3->RadioGroup1->ItemIndex(), -1);
}

TEST_F(ProgramModules, TwoInstancesOfAViewCanLiveSideBySide) {
    // Both forms exist at once with the same class and the same component names, which would fail
    // if a view were kept as a single shared instance.
    auto a = Create("TfrmSub1");
    auto b = Create("TfrmSub1");
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(static_cast<TfrmSub1*>(b.get())->Edit1, nullptr);
}

namespace appshell {
// The administrator's private side, for this test.
struct TAppAdminTestAccess {
    // SetupMainForm and FViewManager are private, so this compiles only while TAppAdmin names this
    // struct, in this namespace, as a friend.
    static void SetupMainForm(TAppAdmin& A) { A.SetupMainForm(); }
    // Hands out a plain pointer without giving up ownership. It is null until the administrator
    // first makes its view manager.
    static TViewManager* ViewManager(const TAppAdmin& A) { return A.FViewManager.get(); }
};
} // namespace appshell

TEST_F(ProgramModules, TheRealMainWindowWithTheSampleViews) {
    // The buttons clicked below open normal views; one in the wrong place could open the modal view,
    // whose loop the deadline ends.
    vcl::testing::TDeadline deadline(5000,
                                     [] { ADD_FAILURE() << "a modal loop was entered and never ended"; });
    Application->SetTitle("appshell");
    // The application creates this form, unlike those from Create, so the test holds a plain
    // pointer and does not delete it.
    auto* main = static_cast<TfrmMain*>(Application->CreateForm(FindClass("TfrmMain")));
    // This test never calls Run, so the step that fills the tool bar is called directly. It comes
    // after CreateForm because it needs the main form.
    TAppAdminTestAccess::SetupMainForm(*AppAdmin);
    main->Show();
    // The commands in registration order, then the separator.
    std::vector<std::string> bar;
    // Separators are written as "|" so that their place can be compared along with the captions.
    for (int i = 0; i < main->ToolBar1->ButtonCount(); ++i)
        bar.push_back(main->ToolBar1->Buttons(i)->IsSeparator() ? "|"
                                                                : main->ToolBar1->Buttons(i)->Caption());
    ASSERT_EQ(bar, (std::vector<std::string>{"일반 작업폼 1", "모달 작업폼", "일반 작업폼", "|"}));

    // "현재작업닫기" before any view: the manager is made, nothing else changes.
    ASSERT_EQ(TAppAdminTestAccess::ViewManager(*AppAdmin), nullptr);
    // Closing the current view must be harmless when there is none. The caption below is still the
    // designed one, without the application's title.
    main->N1->Click();
    EXPECT_NE(TAppAdminTestAccess::ViewManager(*AppAdmin), nullptr);
    EXPECT_EQ(main->Caption(), "frmMain");

    // Reads the shown items anew on each call, since merging changes them whenever the active view
    // changes.
    const auto shown = [main] {
        std::vector<std::string> captions;
        for (TMenuItem* item : main->MainMenu1->ShownItems())
            captions.push_back(item->Caption());
        return captions;
    };
    // Button 0 opens TfrmSub1, whose two top menu items join the main window's two. The caption
    // becomes the application's title, a hyphen and the view's caption.
    vcl::testing::Click(main->ToolBar1->Buttons(0));
    EXPECT_EQ(shown(), (std::vector<std::string>{"기본메뉴", "작업폼메뉴", "xxxxx", "dfefef"}));
    EXPECT_EQ(main->Caption(), "appshell-일반 작업폼 1");
    // Button 1 is skipped because it belongs to the modal view. Button 2 replaces the first view
    // with TfrmSub3, and the items merged for TfrmSub1 must go with it.
    vcl::testing::Click(main->ToolBar1->Buttons(2));
    EXPECT_EQ(shown(), (std::vector<std::string>{"기본메뉴", "작업폼메뉴"}));
    EXPECT_EQ(main->Caption(), "appshell-일반 작업폼");
    // After the view is closed its button can be used again, while the window's caption keeps the
    // name of the last view.
    main->N1->Click();
    EXPECT_TRUE(main->ToolBar1->Buttons(2)->Enabled());
    EXPECT_EQ(main->Caption(), "appshell-일반 작업폼");
    EXPECT_FALSE(deadline.Expired());
    // Must come before TearDown, which finalises the administrator's module and leaves AppAdmin
    // null.
    AppAdmin->ReleaseCloseGuard();
}
