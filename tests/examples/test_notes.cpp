// The note pad of the guide, in a shell with the sample views: its command, its view, its menu and
// its shortcut.
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "fmNotes.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "forms_testing.h"
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

#include <string>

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
    captions.reserve(static_cast<std::size_t>(AItem->Count()));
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

// With notes in its list the note pad asks before it closes: "아니요" keeps it (and the main window)
// open with its notes, "예" lets the next view in and the main window close.
TEST_F(NotesExample, TheNotePadAsksBeforeItDropsItsNotes) {
    AppAdmin->LoginFormClassName = "";
    AppAdmin->MainFormClassName = "TfrmMain";
    vcl::testing::TDeadline deadline(10000, [] { ADD_FAILURE() << "the loop never ended"; });
    Application->Post([] {
        auto* main = static_cast<TfrmMain*>(Application->MainForm());
        vcl::testing::Click(main->ToolBar1->Buttons(1)); // 메모장
        auto* view = dyn_cast<notes::TfrmNotes>(AppAdmin->GetViewManager()->ActiveView());
        ASSERT_NE(view, nullptr);

        // Empty, it closes without a word.
        vcl::testing::Click(main->ToolBar1->Buttons(0)); // 일반 작업폼 1
        ASSERT_NE(dyn_cast<TfrmSub1>(AppAdmin->GetViewManager()->ActiveView()), nullptr);
        vcl::testing::Click(main->ToolBar1->Buttons(1));
        view = dyn_cast<notes::TfrmNotes>(AppAdmin->GetViewManager()->ActiveView());
        ASSERT_NE(view, nullptr);
        view->lstNotes->Items()->Add("첫 메모");

        std::string asked;
        Application->Post([&asked] {
            asked = vcl::testing::MessageBoxText();
            vcl::testing::PressMessageBoxButton(mrNo);
        });
        vcl::testing::Click(main->ToolBar1->Buttons(0));
        EXPECT_EQ(asked, "메모장을 닫으면 목록의 메모가 사라집니다. 닫을까요?");
        ASSERT_EQ(AppAdmin->GetViewManager()->ActiveView(), view);
        EXPECT_EQ(view->lstNotes->Items()->Count(), 1);

        // The main window stays open too, then closes once the user lets the notes go.
        Application->Post([] { vcl::testing::PressMessageBoxButton(mrNo); });
        vcl::testing::RequestClose(main);
        ASSERT_EQ(Application->MainForm(), main);
        EXPECT_EQ(AppAdmin->GetViewManager()->ActiveView(), view);
        Application->Post([] { vcl::testing::PressMessageBoxButton(mrYes); });
        vcl::testing::RequestClose(main);
    });
    AppAdmin->Run();
    EXPECT_FALSE(deadline.Expired());
}
