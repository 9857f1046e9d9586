// The command finder on a window like the main window with a view open: which commands it lists,
// how typing (and composing) narrows them, and how the keys run one or close it.
#include "admin/commandfinder.h"
#include "forms_testing.h"
#include "vcl/actnlist.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/popupform.h"
#include "vcl/stdctrls.h"
#include "vcl/virtuallist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;
using appshell::TCommandFinder;
namespace vt = vcl::testing;

namespace {

struct TRan : TObject {
    std::vector<std::string> Names; // "<sender's name>" of each command run
    void Record(TObject* Sender) { Names.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

TMenuItem* AddItem(TComponent* AOwner, TMenuItem* AParent, const char* AName, const char* ACaption,
                   TRan* ARan = nullptr, int AGroupIndex = 0) {
    auto* item = new TMenuItem(AOwner);
    item->SetName(AName);
    item->SetCaption(ACaption);
    item->SetGroupIndex(AGroupIndex);
    if (ARan != nullptr)
        item->OnClick = TNotifyEvent::Bind<&TRan::Record>(ARan);
    AParent->Add(item);
    return item;
}

TAction* AddAction(TComponent* AOwner, TActionList* AList, const char* AName, const char* ACaption,
                   TRan* ARan) {
    auto* action = new TAction(AOwner);
    action->SetName(AName);
    action->SetCaption(ACaption);
    action->SetActionList(AList);
    action->OnExecute = TNotifyEvent::Bind<&TRan::Record>(ARan);
    return action;
}

// A main window with its own menu (the view commands under 작업폼메뉴 run actions of a list that
// only owns them), an open view's menu merged into it, and the view's actions moved into a list
// the window owns; a field of the view has the focus.
class CommandFinder : public ::testing::Test {
protected:
    void SetUp() override {
        Main->SetBounds(100, 100, 640, 480);
        auto* menu = new TMainMenu(Main.get());
        TMenuItem* basic = AddItem(Main.get(), menu->Items(), "mnuViews", "기본메뉴");
        TMenuItem* views = AddItem(Main.get(), menu->Items(), "aaaa1", "작업폼메뉴");
        AddItem(Main.get(), basic, "N1", "현재작업닫기", &Ran);
        FindItem = AddItem(Main.get(), basic, "mnuFind", "명령 찾기", &Ran);
        AddItem(Main.get(), basic, "Line", "-", &Ran);
        AddItem(Main.get(), basic, "Hidden", "숨은 명령", &Ran)->SetVisible(false);
        AddItem(Main.get(), basic, "Idle", "하는 일 없음"); // runs nothing
        auto* commands = new TActionList(Main.get());
        int tag = 0;
        for (const char* caption : {"일반 작업폼 1", "모달 작업폼", "일반 작업폼"}) {
            auto* action = new TAction(commands); // owned by the list, not one of its actions
            action->SetName("view" + std::to_string(tag++));
            action->SetCaption(caption);
            action->OnExecute = TNotifyEvent::Bind<&TRan::Record>(&Ran);
            auto* item = new TMenuItem(Main.get());
            item->SetAction(action);
            views->Add(item);
        }
        Disabled = dynamic_cast<TAction*>(commands->Components(0));
        Main->SetMenu(menu);

        auto* viewMenu = new TMainMenu(View.get());
        TMenuItem* memo = AddItem(View.get(), viewMenu->Items(), "mnuNotes", "메모", nullptr, 2);
        TMenuItem* more = AddItem(View.get(), memo, "mnuMore", "기타");
        AddItem(View.get(), more, "mnuSort", "&정렬", &Ran);
        auto* viewList = new TActionList(Main.get()); // the manager's list: the window owns it
        TAction* clear = AddAction(View.get(), viewList, "actClear", "목록 지우기", &Ran);
        clear->SetShortCut(TextToShortCut("Ctrl+L"));
        auto* clearItem = new TMenuItem(View.get());
        clearItem->SetAction(clear);
        memo->Insert(0, clearItem);
        AddAction(View.get(), viewList, "actSave", "저장", &Ran)->SetShortCut(TextToShortCut("Ctrl+S"));
        AddAction(View.get(), viewList, "actOff", "꺼진 명령", &Ran)->SetEnabled(false);
        menu->Merge(viewMenu);

        Field = new TEdit(View.get());
        Field->SetParent(View.get());
        View->SetBorderStyle(bsNone);
        View->SetAlign(alClient);
        View->SetParent(Main.get());
        Main->Show();
        View->Show();
        Application->ProcessMessages();
        Field->SetFocus();
        Finder = new TCommandFinder(Main.get());
    }

    void Open() {
        Finder->Execute(FindItem);
        Application->ProcessMessages();
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        texts.reserve(static_cast<std::size_t>(Finder->MatchCount()));
        for (int i = 0; i < Finder->MatchCount(); ++i)
            texts.push_back(Finder->MatchText(i));
        return texts;
    }

    TRan Ran;
    std::unique_ptr<TForm> Main = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> View = std::make_unique<TForm>(nullptr);
    TMenuItem* FindItem = nullptr;
    TAction* Disabled = nullptr;
    TEdit* Field = nullptr;
    TCommandFinder* Finder = nullptr; // owned by Main
};

// Every enabled command that runs something, in the order of the menu bar, then the actions that
// no menu item shows; the view's items name their path, the finder's own item is left out.
TEST_F(CommandFinder, ListsTheWindowsCommandsInMenuOrder) {
    Open();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"현재작업닫기", "일반 작업폼 1", "모달 작업폼", "일반 작업폼",
                                        "메모 › 목록 지우기", "메모 › 기타 › 정렬", "저장"}));
    EXPECT_EQ(vt::FocusedControl(), Finder->SearchField());
    EXPECT_EQ(Finder->List()->Count(), 7);
    EXPECT_EQ(Finder->List()->ItemIndex(), 0);
    EXPECT_EQ(Finder->List()->Description(), "명령 7개");

    // Opened again: the commands as they are now.
    vt::PressKey(VK_ESCAPE);
    Disabled->SetEnabled(false);
    Open();
    EXPECT_EQ(Shown().size(), 6U);
    EXPECT_EQ(Shown()[1], "모달 작업폼");
}

// Each key narrows the list: initial consonants, 2-set keys, and the syllable being composed.
TEST_F(CommandFinder, TypingAndComposingNarrowTheList) {
    Open();
    vt::TypeText("dlfqks");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"일반 작업폼 1", "일반 작업폼"}));
    Finder->SearchField()->SetText("");
    vt::Compose("ㅁ");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"모달 작업폼", "메모 › 목록 지우기", "메모 › 기타 › 정렬"}));
    vt::Compose("ㄷ", "ㅁ");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"모달 작업폼"}));
    EXPECT_EQ(Finder->List()->Description(), "명령 1개");
    vt::Compose("", "ㄷ");
    vt::TypeText("x");
    EXPECT_EQ(Finder->MatchCount(), 0);
    EXPECT_EQ(Finder->List()->Description(), "일치하는 명령 없음");
    EXPECT_EQ(Finder->List()->ItemIndex(), -1);
}

// Down and Enter run the chosen command as its menu item runs: a view command executes its action,
// the view's item through the action it shows. The popup goes and the field has the focus again.
TEST_F(CommandFinder, EnterRunsTheChosenCommandAsItsMenuItemWould) {
    struct TCase {
        const char* Query;
        int Downs;
        const char* Sender;
    };
    // ㅈ: 저장 starts with it, the others have it at a word start, but for 현재작업닫기.
    for (const TCase& c : {TCase{"", 2, "view1"}, TCase{"지우", 0, "actClear"}, TCase{"ㅈㄹ", 0, "mnuSort"},
                           TCase{"ㅈ", 1, "view0"}, TCase{"저장", 0, "actSave"}, TCase{"", 0, "N1"}}) {
        Ran.Names.clear();
        Open();
        vt::TypeText(c.Query);
        for (int i = 0; i < c.Downs; ++i)
            vt::PressKey(VK_DOWN);
        vt::PressKey(VK_RETURN);
        Application->ProcessMessages();
        EXPECT_EQ(Ran.Names, std::vector<std::string>{c.Sender}) << c.Query;
        EXPECT_FALSE(Finder->Popup()->Visible()) << c.Query;
        EXPECT_EQ(vt::FocusedControl(), Field) << c.Query;
    }
}

TEST_F(CommandFinder, UpAndDownStayInTheListAndAClickRunsARow) {
    Open();
    vt::PressKey(VK_UP);
    EXPECT_EQ(Finder->List()->ItemIndex(), 0);
    for (int i = 0; i < 10; ++i)
        vt::PressKey(VK_DOWN);
    EXPECT_EQ(Finder->List()->ItemIndex(), 6);
    EXPECT_EQ(vt::FocusedControl(), Finder->SearchField()) << "the keys stay in the field";
    vt::Click(Finder->List(), 1);
    Application->ProcessMessages();
    EXPECT_EQ(Ran.Names, std::vector<std::string>{"view0"});
    EXPECT_FALSE(Finder->Popup()->Visible());
}

TEST_F(CommandFinder, EscapeClosesAndGivesTheFocusBack) {
    Open();
    vt::TypeText("ㅁ");
    vt::PressKey(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(Finder->Popup()->Visible());
    EXPECT_EQ(vt::FocusedControl(), Field);
    EXPECT_TRUE(Ran.Names.empty());
}

// A command that was disabled or has gone while the popup was open does not run.
TEST_F(CommandFinder, ACommandThatChangedMeanwhileDoesNotRun) {
    Open();
    vt::TypeText("현재");
    ASSERT_EQ(Shown(), std::vector<std::string>{"현재작업닫기"});
    // An item with a handler of its own: no action would stop it.
    dynamic_cast<TMenuItem*>(Main->FindComponent("N1"))->SetEnabled(false);
    vt::PressKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(Ran.Names.empty());
    EXPECT_FALSE(Finder->Popup()->Visible());

    Open();
    vt::TypeText("저장");
    ASSERT_EQ(Shown(), std::vector<std::string>{"저장"});
    delete View->FindComponent("actSave");
    vt::PressKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(Ran.Names.empty());
}

} // namespace
