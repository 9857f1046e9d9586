// The live preview of a description: the form read on a stand-in with its handlers left
// unconnected, a fault told as the build's check tells it while the last sound form stays, and a
// new reading when the file is saved the way editors save it.
#include "forms_testing.h"
#include "vcl/comctrls.h"
#include "vcl/menus.h"
#include "vcl/preview.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace vcl;

namespace {

namespace fs = std::filesystem;

// The application's own form class, in a program that registers it for its preview.
class TPvNotes : public TForm {
    VCL_CLASS(TPvNotes, TForm)
public:
    using TForm::TForm;
    TButton* btnAdd = nullptr;
    void btnAddClick(TObject* /*Sender*/) {}
};
VCL_PUBLISH(TPvNotes) {
    p.Field("btnAdd", &TPvNotes::btnAdd);
    p.Method<&TPvNotes::btnAddClick>("btnAddClick");
}

// AText with its first AOld replaced by ANew.
std::string Replaced(std::string AText, const std::string& AOld, const std::string& ANew) {
    AText.replace(AText.find(AOld), AOld.size(), ANew);
    return AText;
}

// Its class is the application's; the preview knows only the layer's.
const std::string Notes = R"(frmNotes: TfrmNotes {
    Left = 40
    Top = 30
    Width = 320
    Height = 200
    Caption = "메모장"
    Menu = MainMenu1
    OnCloseQuery = FormCloseQuery
    btnAdd: TButton {
        Caption = "추가"
        OnClick = btnAddClick
    }
    MainMenu1: TMainMenu {
        mnuNotes: TMenuItem { Caption = "메모"  GroupIndex = 2 }
    }
}
)";

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::testing::ResetApplication();
        Folder =
            fs::temp_directory_path() / ("appshell-preview-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        File = (Folder / "fmNotes.form").string();
        Window = std::make_unique<TPreviewForm>(nullptr);
        Window->OnDiagnostic = [this](const std::string& ALine) { Lines.push_back(ALine); };
    }
    void TearDown() override {
        Window.reset();
        UnRegisterClass(classid<TPvNotes>());
        vcl::testing::ResetApplication();
        fs::remove_all(Folder);
    }

    void Write(const std::string& AText) const { std::ofstream(File, std::ios::binary) << AText; }
    // As editors save: the new text written beside the file and renamed over it.
    void SaveByRename(const std::string& AText) const {
        const std::string written = File + ".new";
        std::ofstream(written, std::ios::binary) << AText;
        fs::rename(written, File);
    }
    // Runs the loop until the window's caption is ACaption, or fails the test after a deadline.
    void WaitForCaption(const std::string& ACaption) {
        vcl::testing::TDeadline deadline(5000, [] {});
        while (Window->Caption() != ACaption && !deadline.Expired()) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(Window->Caption(), ACaption) << "no new reading after the save";
    }

    fs::path Folder;
    std::string File;
    std::unique_ptr<TPreviewForm> Window;
    std::vector<std::string> Lines;
};

} // namespace

TEST_F(Preview, ShowsTheFormOfAClassItDoesNotKnowWithItsHandlersUnconnected) {
    Write(Notes);
    Window->Open(File);
    TCustomForm* shown = Window->Shown();
    ASSERT_NE(shown, nullptr) << Window->StatusText();
    EXPECT_EQ(shown->ClassType(), classid<TForm>()) << "a TForm stands in for TfrmNotes";
    EXPECT_EQ(shown->Parent(), Window.get());
    EXPECT_EQ(Window->Caption(), "메모장");
    auto* status = dyn_cast<TStatusBar>(Window->FindComponent("Status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->SimpleText(), Window->StatusText());
    EXPECT_EQ(Window->BoundsRect(), Bounds(40, 30, 320, 200 + status->Height()))
        << "the form's place and size, and the status line below";
    ASSERT_NE(Window->Menu(), nullptr);
    EXPECT_EQ(Window->Menu()->MergedMenu(), shown->Menu());

    auto* button = dyn_cast<TButton>(shown->FindComponent("btnAdd"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), "추가");
    EXPECT_FALSE(button->OnClick.Assigned());
    EXPECT_FALSE(shown->OnCloseQuery.Assigned());

    EXPECT_EQ(Window->Handlers(), (std::vector<std::string>{"frmNotes.OnCloseQuery = FormCloseQuery",
                                                            "btnAdd.OnClick = btnAddClick"}));
    EXPECT_EQ(
        Lines,
        (std::vector<std::string>{
            File + ":8:20: note: frmNotes.OnCloseQuery = FormCloseQuery is not connected in the preview",
            File + ":11:19: note: btnAdd.OnClick = btnAddClick is not connected in the preview"}));
    EXPECT_EQ(Window->StatusText(),
              File + "을(를) 읽었습니다. 처리기 2개는 연결하지 않았습니다: FormCloseQuery, btnAddClick.");

    // Read again, the same handlers are not told again; moved by a line, they are.
    Lines.clear();
    EXPECT_TRUE(Window->Reload());
    EXPECT_EQ(Lines, std::vector<std::string>{});
    Write("\n" + Notes);
    EXPECT_TRUE(Window->Reload());
    EXPECT_EQ(Lines.size(), 2U);
}

// Each fault is told as the build's check tells it; the window keeps the form it showed, and a
// mended text is shown again.
struct TFaultCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines; // after "<file>:"
};

class PreviewFault : public Preview, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(PreviewFault, IsToldAtItsLineAndTheLastSoundFormStays) {
    const TFaultCase& c = GetParam();
    Write(Notes);
    Window->Open(File);
    TCustomForm* before = Window->Shown();
    ASSERT_NE(before, nullptr);
    Lines.clear();

    Write(c.Text);
    EXPECT_FALSE(Window->Reload());
    std::vector<std::string> expected;
    for (const std::string& line : c.Lines)
        expected.push_back(File + ":" + line);
    EXPECT_EQ(Lines, expected);
    EXPECT_EQ(Window->StatusText(), expected.front() + " 창은 마지막으로 읽은 모습입니다.");
    EXPECT_EQ(Window->Shown(), before);
    EXPECT_EQ(Window->Caption(), "메모장");

    Write(Replaced(Notes, "\"메모장\"", "\"새 메모장\""));
    EXPECT_TRUE(Window->Reload());
    EXPECT_NE(Window->Shown(), nullptr);
    EXPECT_EQ(Window->Caption(), "새 메모장");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewFault,
    ::testing::Values(
        TFaultCase{"MisspeltProperty",
                   Replaced(Notes, "Caption = \"추가\"", "Captoin = \"추가\""),
                   {"10:9: error: TButton has no property Captoin", "10:9: note: did you mean Caption?"}},
        // The value missing, the next line's name is taken for it.
        TFaultCase{
            "Syntax",
            Replaced(Notes, "Width = 320", "Width ="),
            {"5:12: error: syntax error: expected a property, an object or '}' in frmNotes, found '='"}},
        TFaultCase{"RefusedByAComponent",
                   Replaced(Notes, "OnClick = btnAddClick", "N1: TMenuItem { }"),
                   {"11:9: error: TMenuItem cannot be placed inside TButton"}},
        TFaultCase{"NotAForm",
                   "Button1: TButton { Caption = \"a\" }\n",
                   {"1:10: error: TButton is not a form: the preview shows forms"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A program that registers its form's class has the handlers checked against it, as its build does.
TEST_F(Preview, AFormOfARegisteredClassHasItsHandlersChecked) {
    RegisterClass(classid<TPvNotes>());
    const std::string text = "frmNotes: TPvNotes {\n    btnAdd: TButton { OnClick = btnAddClik }\n}\n";
    Write(text);
    Window->Open(File);
    EXPECT_EQ(Window->Shown(), nullptr);
    EXPECT_EQ(
        Lines,
        (std::vector<std::string>{
            File + ":2:33: error: handler btnAddClik not found: TPvNotes publishes no method of that name",
            File + ":2:33: note: did you mean btnAddClick?"}));
    Lines.clear();
    Write(Replaced(text, "btnAddClik", "btnAddClick"));
    ASSERT_TRUE(Window->Reload()) << Window->StatusText();
    EXPECT_EQ(Window->Shown()->ClassType(), classid<TForm>());
    EXPECT_EQ(Window->Handlers(), (std::vector<std::string>{"btnAdd.OnClick = btnAddClick"}));
}

// The file appears, and is saved again, by a rename into the folder: both are read.
TEST_F(Preview, ASaveByRenameIsReadAgain) {
    Window->Open(File);
    EXPECT_EQ(Window->Shown(), nullptr);
    EXPECT_EQ(Lines, (std::vector<std::string>{File + ": error: cannot read the description"}));
    SaveByRename(Notes);
    WaitForCaption("메모장");
    SaveByRename(Replaced(Notes, "\"메모장\"", "\"새 메모장\""));
    WaitForCaption("새 메모장");
    Write(Replaced(Notes, "\"메모장\"", "\"셋째\"")); // written in place, as some editors do
    WaitForCaption("셋째");
}
