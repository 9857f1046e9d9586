// The customer register's views in the shell, over a data file of their own: the close query's
// three answers, a new customer through the dialog, a name typed into the grid and saved, and a
// save the file refuses.
#include "../auth/test_support.h"
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "dmCustomers.h"
#include "fmCustomers.h"
#include "fmNewCustomer.h"
#include "forms/fmMain.h"
#include "forms_testing.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vcl;
using namespace appshell;

namespace customers {
namespace {

using auth::test::TScopedEnv;
using auth::test::TTempDir;

TCustomer Customer(std::string ACode, std::string AName) {
    TCustomer c;
    c.Code = std::move(ACode);
    c.Name = std::move(AName);
    c.Registered = "2026-03-02";
    c.Region = "부산";
    return c;
}

// What the data file holds now, read through a connection of its own.
std::vector<std::string> NamesInFile() {
    std::vector<std::string> names;
    for (const TCustomer& c : TCustomerStore(DataFilePath(ApplicationId)).LoadAll())
        names.push_back(c.Code + " " + c.Name);
    return names;
}

class CustomersExample : public ::testing::Test {
protected:
    void SetUp() override {
        {
            TCustomerStore seed(DataFilePath(ApplicationId));
            seed.Add(Customer("C001", "한빛상사"));
            seed.Add(Customer("C003", "다온식품"));
        }
        vcl::testing::ResetApplication();
        zylAppAdmin_Initialize();
        fmMain_Initialize();
        dmCustomers_Initialize();
        fmCustomers_Initialize();
        fmNewCustomer_Initialize();
        AppAdmin->LoginFormClassName = "";
        AppAdmin->MainFormClassName = "TfrmMain";
    }
    void TearDown() override {
        fmNewCustomer_Finalize();
        fmCustomers_Finalize();
        dmCustomers_Finalize();
        fmMain_Finalize();
        AppAdmin->ReleaseCloseGuard();
        vcl::testing::ResetApplication();
        zylAppAdmin_Finalize();
    }

    // Runs ABody in the main loop, with the register open, and ends the loop after it.
    void WithRegister(const std::function<void(TfrmMain*, TfrmCustomers*)>& ABody) {
        vcl::testing::TDeadline deadline(20000, [] { ADD_FAILURE() << "the loop never ended"; });
        Application->Post([&] {
            auto* main = static_cast<TfrmMain*>(Application->MainForm());
            vcl::testing::Click(main->ToolBar1->Buttons(0)); // 거래처 대장
            auto* view = dyn_cast<TfrmCustomers>(AppAdmin->GetViewManager()->ActiveView());
            if (view == nullptr)
                ADD_FAILURE() << "the register did not open";
            else
                ABody(main, view);
            // Edits the test left are dropped: "아니요" to the question.
            if (AppAdmin->GetViewManager()->ActiveView() != nullptr) {
                Application->Post([] { vcl::testing::PressMessageBoxButton(mrNo); });
                AppAdmin->GetViewManager()->CloseActiveView();
            }
            Application->Terminate();
        });
        AppAdmin->Run();
        EXPECT_FALSE(deadline.Expired());
    }

    TTempDir FDir;
    TScopedEnv FEnv{{"XDG_DATA_HOME", FDir.Path().string()}};
};

// With an edit not saved, leaving the register asks: "예" saves and closes, "아니요" drops the edit
// and closes, "취소" keeps the view with its edit. The file changes only after "예".
TEST_F(CustomersExample, TheCloseQueryAnswersSaveDropOrStay) {
    struct TRow {
        const char* Name;
        TModalResult Answer;
        bool Closes;
        const char* InFile; // C001's name afterwards
    };
    WithRegister([](TfrmMain*, TfrmCustomers* AView) {
        TfrmCustomers* view = AView;
        for (const TRow& row :
             {TRow{"아니요", mrNo, true, "한빛상사"}, TRow{"취소", mrCancel, false, "한빛상사"},
              TRow{"예", mrYes, true, "한빛상사 (주)"}}) {
            SCOPED_TRACE(row.Name);
            if (view == nullptr) {
                vcl::testing::Click(static_cast<TfrmMain*>(Application->MainForm())->ToolBar1->Buttons(0));
                view = dyn_cast<TfrmCustomers>(AppAdmin->GetViewManager()->ActiveView());
                ASSERT_NE(view, nullptr);
            }
            ASSERT_EQ(view->Customers()[0].Code, "C001");
            view->edtName->SetText("한빛상사 (주)");
            EXPECT_TRUE(view->Modified());
            EXPECT_EQ(view->pnlChanges->Text(), "저장하지 않은 변경 1건");
            std::string asked;
            Application->Post([&asked, &row] {
                asked = vcl::testing::MessageBoxText();
                vcl::testing::PressMessageBoxButton(row.Answer);
            });
            const bool closed = AppAdmin->GetViewManager()->CloseActiveView();
            EXPECT_EQ(asked, "거래처 대장에 저장하지 않은 변경이 1건 있습니다. 저장할까요?");
            EXPECT_EQ(closed, row.Closes);
            EXPECT_EQ(NamesInFile(),
                      (std::vector<std::string>{std::string("C001 ") + row.InFile, "C003 다온식품"}));
            if (closed) {
                view = nullptr;
            } else {
                ASSERT_EQ(AppAdmin->GetViewManager()->ActiveView(), view);
                EXPECT_EQ(view->grdCustomers->Cells(colName, 1), "한빛상사 (주)");
                EXPECT_TRUE(view->Modified());
                view->edtName->SetText("한빛상사"); // back to what the file holds: nothing to ask
                EXPECT_FALSE(view->Modified());
            }
        }
        // Saved, nothing is asked.
        vcl::testing::Click(static_cast<TfrmMain*>(Application->MainForm())->ToolBar1->Buttons(0));
        EXPECT_TRUE(AppAdmin->GetViewManager()->CloseActiveView());
    });
}

// 확인 with a field missing names it and keeps the dialog, with the focus in that field; filled in,
// the customer goes into the file and into the open register, in code order.
TEST_F(CustomersExample, ANewCustomerGoesThroughTheDialogIntoFileAndGrid) {
    WithRegister([](TfrmMain*, TfrmCustomers* AView) {
        std::vector<std::string> asked;
        bool nameFocused = false;
        TfrmNewCustomer* dialog = nullptr;
        Application->Post([&] {
            dialog = dyn_cast<TfrmNewCustomer>(vcl::testing::ModalForm());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Caption(), "신규 거래처");
            for (const char* code : {"", "C002"}) {
                dialog->edtCode->SetText(code);
                Application->Post([&] {
                    asked.push_back(vcl::testing::MessageBoxText());
                    vcl::testing::PressMessageBoxButton(mrOk);
                });
                vcl::testing::Click(dialog->btnOk);
            }
            nameFocused = vcl::testing::FocusedControl() == dialog->edtName;
            dialog->edtName->SetText("새봄유통");
            dialog->cboRegion->SetItemIndex(dialog->cboRegion->Items()->IndexOf("세종"));
            vcl::testing::Click(dialog->btnOk);
        });
        vcl::testing::PressKey(scCtrl | 'N'); // the register's own command for the dialog
        EXPECT_EQ(asked, (std::vector<std::string>{"코드를 입력하십시오.", "상호를 입력하십시오."}));
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(nameFocused); // the dialog has gone by now
        EXPECT_EQ(vcl::testing::ModalForm(), nullptr);

        EXPECT_EQ(NamesInFile(),
                  (std::vector<std::string>{"C001 한빛상사", "C002 새봄유통", "C003 다온식품"}));
        ASSERT_EQ(AView->Customers().size(), 3U);
        EXPECT_EQ(AView->grdCustomers->RowCount(), 4);
        EXPECT_EQ(AView->grdCustomers->Cells(colCode, 2), "C002");
        EXPECT_EQ(AView->grdCustomers->Cells(colRegion, 2), "세종");
        EXPECT_EQ(AView->CurrentIndex(), 1);
        EXPECT_EQ(AView->edtName->Text(), "새봄유통");
        EXPECT_EQ(AView->pnlCount->Text(), "거래처 3곳");
        EXPECT_FALSE(AView->Modified());
    });
}

// Emptied with 삭제 (each asked first), the register takes its first customer from the dialog, and
// that customer's name can be typed over in the grid at once.
TEST_F(CustomersExample, AnEmptiedRegisterTakesANewCustomerWhoseNameIsEditable) {
    WithRegister([](TfrmMain*, TfrmCustomers* AView) {
        TStringGrid* grid = AView->grdCustomers;
        std::vector<std::string> asked;
        for (int i = 0; i < 2; ++i) {
            Application->Post([&asked] {
                asked.push_back(vcl::testing::MessageBoxText());
                vcl::testing::PressMessageBoxButton(mrYes);
            });
            vcl::testing::PressKey(scCtrl | VK_DELETE);
        }
        EXPECT_EQ(asked, (std::vector<std::string>{
                             "거래처 한빛상사(C001)을(를) 삭제할까요? 삭제하면 되돌릴 수 없습니다.",
                             "거래처 다온식품(C003)을(를) 삭제할까요? 삭제하면 되돌릴 수 없습니다."}));
        EXPECT_TRUE(NamesInFile().empty());
        EXPECT_EQ(AView->pnlCount->Text(), "거래처 0곳");
        EXPECT_FALSE(AView->edtName->Enabled());
        grid->SetFocus();
        vcl::testing::TypeText("x"); // the blank row of an empty register takes nothing
        EXPECT_FALSE(grid->EditorMode());

        Application->Post([] {
            auto* dialog = dyn_cast<TfrmNewCustomer>(vcl::testing::ModalForm());
            ASSERT_NE(dialog, nullptr);
            dialog->edtCode->SetText("N1");
            dialog->edtName->SetText("첫 거래처");
            vcl::testing::Click(dialog->btnOk);
        });
        vcl::testing::PressKey(scCtrl | 'N');
        ASSERT_EQ(vcl::testing::FocusedControl(), grid);
        vcl::testing::TypeText("첫 손님");
        EXPECT_TRUE(grid->EditorMode());
        vcl::testing::PressKey(VK_RETURN);
        EXPECT_EQ(AView->Customers()[0].Name, "첫 손님");
        EXPECT_TRUE(AView->edtName->Enabled());
        EXPECT_EQ(AView->pnlCount->Text(), "거래처 1곳");
    });
}

// A name typed into the grid's 상호 cell is the customer's (the detail page follows), and Ctrl+S
// writes it; the other columns do not open an editor.
TEST_F(CustomersExample, ANameTypedIntoTheGridIsSavedWithCtrlS) {
    WithRegister([](TfrmMain*, TfrmCustomers* AView) {
        TStringGrid* grid = AView->grdCustomers;
        grid->SetFocus();
        grid->SetCol(colRegion);
        grid->SetRow(2);
        vcl::testing::TypeText("x");
        EXPECT_FALSE(grid->EditorMode());
        grid->SetCol(colName);
        vcl::testing::TypeText("다온푸드");
        ASSERT_TRUE(grid->EditorMode());
        vcl::testing::PressKey(VK_RETURN);
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(grid->Cells(colName, 2), "다온푸드");
        EXPECT_EQ(AView->edtName->Text(), "다온푸드");
        EXPECT_EQ(AView->Customers()[1].Region, "부산");
        EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"C001 한빛상사", "C003 다온식품"}));
        vcl::testing::PressKey(scCtrl | 'S');
        EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"C001 한빛상사", "C003 다온푸드"}));
        EXPECT_FALSE(AView->Modified());
        EXPECT_EQ(AView->pnlChanges->Text(), "");
    });
}

// A save that the file refuses changes nothing in it; the edits stay and the user is taken to
// the field at fault.
TEST_F(CustomersExample, ARefusedSaveKeepsTheEditsAndTheFile) {
    WithRegister([](TfrmMain*, TfrmCustomers* AView) {
        AView->grdCustomers->SetRow(2);
        AView->edtPhone->SetText("051-555-0101");
        AView->grdCustomers->SetRow(1);
        AView->edtName->SetText(" ");
        AView->grdCustomers->SetRow(2);
        std::string asked;
        Application->Post([&asked] {
            asked = vcl::testing::MessageBoxText();
            vcl::testing::PressMessageBoxButton(mrOk);
        });
        vcl::testing::PressKey(scCtrl | 'S');
        EXPECT_EQ(asked, "C001: 상호를 입력하십시오.");
        EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"C001 한빛상사", "C003 다온식품"}));
        EXPECT_EQ(TCustomerStore(DataFilePath(ApplicationId)).LoadAll()[1].Phone, "");
        EXPECT_TRUE(AView->Modified());
        EXPECT_EQ(AView->CurrentIndex(), 0);
        EXPECT_EQ(AView->PageControl1->ActivePage(), AView->tsDetail);
        EXPECT_EQ(vcl::testing::FocusedControl(), AView->edtName);
    });
}

} // namespace
} // namespace customers
