// The note pad of the guide, in a shell with the sample views: its command, its view, its menu and
// its shortcut.
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "fmNotes.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/forms_testing.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace appshell;

namespace {

class NotesExample : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::testing::ResetApplication();
        zylAppAdmin_Initialize();
        fmMain_Initialize();
        fmSub_Initialize();
        notes::fmNotes_Initialize();
    }
    void TearDown() override {
        notes::fmNotes_Finalize();
        fmSub_Finalize();
        fmMain_Finalize();
        AppAdmin->ReleaseCloseGuard();
        vcl::testing::ResetApplication();
        zylAppAdmin_Finalize();
    }
};

std::vector<std::string> Captions(TMenuItem* AItem) {
    std::vector<std::string> captions;
    for (int i = 0; i < AItem->Count(); ++i)
        captions.push_back(AItem->Items(i)->Caption());
    return captions;
}

} // namespace

TEST_F(NotesExample, OneMoreCommandOpensTheNotePad) {
    AppAdmin->LoginFormClassName = "";
    AppAdmin->MainFormClassName = "TfrmMain";
    vcl::testing::TDeadline deadline(10000, [] { ADD_FAILURE() << "the loop never ended"; });
    Application->Post([] {
        auto* main = static_cast<TfrmMain*>(Application->MainForm());
        ASSERT_EQ(Captions(main->aaaa1), (std::vector<std::string>{"일반 작업폼 1", "메모장"}));
        TToolButton* button = main->ToolBar1->Buttons(1);
        ASSERT_EQ(button->Caption(), "메모장");
        vcl::testing::Click(button);

        auto* view = dyn_cast<notes::TfrmNotes>(AppAdmin->GetViewManager()->ActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(main->Caption(), Application->Title() + "-메모장");
        EXPECT_EQ(Captions(main->MainMenu1->Items()).size(), 2U) << "merged items are shown, not added";
        EXPECT_EQ(main->MainMenu1->MergedMenu(), view->MainMenu1);

        view->edtNote->SetFocus();
        vcl::testing::TypeText("첫 메모");
        vcl::testing::PressKey(VK_RETURN); // the default button adds the line
        EXPECT_EQ(view->lstNotes->Items()->Lines(), (std::vector<std::string>{"첫 메모"}));
        EXPECT_EQ(view->edtNote->Text(), "");
        vcl::testing::PressKey(scCtrl | 'L'); // the view's action, through the main window
        EXPECT_EQ(view->lstNotes->Items()->Count(), 0);
        Application->Terminate();
    });
    AppAdmin->Run();
}
