// Commands inside real windows: the menu bar a form shows with a merged view menu, and shortcut
// keys that reach the main window's menu and action lists from inside an embedded view.
#include "forms_testing.h"
#include "vcl/actnlist.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/menus_p.h"
#include "vcl/stdctrls.h"

#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

class TFormCommandRecorder : public TComponent {
    VCL_CLASS(TFormCommandRecorder, TComponent)
public:
    TFormCommandRecorder() : TComponent(nullptr) {}
    void Record(TObject* Sender) { Senders.push_back(Sender); }
    std::vector<TObject*> Senders;
};
VCL_PUBLISH(TFormCommandRecorder) {}

TMenuItem* AddItem(TComponent* AOwner, TMenuItem* AParent, const std::string& ACaption, int AGroupIndex = 0) {
    auto* item = new TMenuItem(AOwner);
    item->SetCaption(ACaption);
    item->SetGroupIndex(AGroupIndex);
    AParent->Add(item);
    return item;
}

std::vector<std::string> BarTexts(QMenuBar* ABar) {
    std::vector<std::string> texts;
    for (const QAction* action : ABar->actions())
        texts.push_back(action->text().toStdString());
    return texts;
}

// The main window with its menu and the view commands' action list, and a view like frmSub1
// with a menu of group 1, an edit field and an action of its own.
struct TShell {
    TFormCommandRecorder Recorder;
    std::unique_ptr<TForm> Main = std::make_unique<TForm>(nullptr);
    TMainMenu* MainMenu = new TMainMenu(Main.get());
    TActionList* ManagerList = new TActionList(Main.get());
    TMenuItem* CloseItem = nullptr;

    std::unique_ptr<TForm> View = std::make_unique<TForm>(nullptr);
    TMainMenu* ViewMenu = new TMainMenu(View.get());
    TEdit* Edit = new TEdit(View.get());
    TAction* ViewAction = new TAction(View.get());
    TMenuItem* ViewItem = nullptr;

    TShell() {
        Main->SetBounds(100, 100, 640, 480);
        TMenuItem* basic = AddItem(Main.get(), MainMenu->Items(), "기본메뉴");
        AddItem(Main.get(), MainMenu->Items(), "작업폼메뉴");
        CloseItem = AddItem(Main.get(), basic, "현재작업닫기");
        CloseItem->SetShortCut(TextToShortCut("Ctrl+W"));
        CloseItem->OnClick = TNotifyEvent::Bind<&TFormCommandRecorder::Record>(&Recorder);
        Main->SetMenu(MainMenu);

        TMenuItem* top = AddItem(View.get(), ViewMenu->Items(), "xxxxx", 1);
        AddItem(View.get(), ViewMenu->Items(), "dfefef", 1);
        ViewItem = AddItem(View.get(), top, "sdsdfs");
        ViewItem->SetShortCut(TextToShortCut("F6"));
        ViewItem->OnClick = TNotifyEvent::Bind<&TFormCommandRecorder::Record>(&Recorder);
        View->SetMenu(ViewMenu);
        Edit->SetParent(View.get());
        ViewAction->SetShortCut(TextToShortCut("Ctrl+S"));
        ViewAction->OnExecute = TNotifyEvent::Bind<&TFormCommandRecorder::Record>(&Recorder);
        Main->Show();
    }

    // What the view manager does to open the view as a normal view.
    void OpenView() {
        MainMenu->Merge(ViewMenu);
        View->SetBorderStyle(bsNone);
        View->SetAlign(alClient);
        View->SetParent(Main.get());
        for (int i = 0; i < View->ComponentCount(); ++i)
            if (auto* action = dyn_cast<TAction>(View->Components(i)))
                action->SetActionList(ManagerList);
        View->Show();
        View->SetFocus();
        Edit->SetFocus();
    }

    std::vector<TObject*> Press(const char* AKey) {
        Recorder.Senders.clear();
        vcl::testing::PressKey(TextToShortCut(AKey));
        return Recorder.Senders;
    }
};

using Senders = std::vector<TObject*>;

} // namespace

TEST(FormCommands, TheWindowShowsItsMenuWithTheMergedViewMenu) {
    TShell shell;
    QMenuBar* bar = detail::MenuBarOf(shell.MainMenu);
    EXPECT_EQ(bar->window(), detail::TControlAccess::Peer(shell.Main.get()));
    EXPECT_EQ(BarTexts(bar), (std::vector<std::string>{"기본메뉴", "작업폼메뉴"}));

    shell.OpenView();
    EXPECT_EQ(BarTexts(bar), (std::vector<std::string>{"기본메뉴", "작업폼메뉴", "xxxxx", "dfefef"}));
    shell.View.reset();
    EXPECT_EQ(BarTexts(bar), (std::vector<std::string>{"기본메뉴", "작업폼메뉴"}));
}

TEST(FormCommands, KeysInAnEmbeddedViewReachTheMainWindowsMenuAndActionLists) {
    TShell shell;
    // Before it is moved, the view's action is in none of the main window's lists.
    shell.Main->SetFocus();
    EXPECT_EQ(shell.Press("Ctrl+S"), Senders{});

    shell.OpenView();
    ASSERT_EQ(vcl::testing::FocusedControl(), shell.Edit);
    EXPECT_EQ(shell.Press("Ctrl+S"), Senders{shell.ViewAction});
    EXPECT_EQ(shell.Press("F6"), Senders{shell.ViewItem}); // the merged menu's item
    EXPECT_EQ(shell.Press("Ctrl+W"), Senders{shell.CloseItem});

    // The main menu comes first: an item with the same key wins over the action.
    shell.CloseItem->SetShortCut(TextToShortCut("Ctrl+S"));
    EXPECT_EQ(shell.Press("Ctrl+S"), Senders{shell.CloseItem});
    shell.CloseItem->SetShortCut(scNone);

    // Destroyed with the view, the action leaves the list and its key does nothing more.
    shell.View.reset();
    EXPECT_EQ(shell.ManagerList->ActionCount(), 0);
    shell.Main->SetFocus();
    EXPECT_EQ(shell.Press("Ctrl+S"), Senders{});
    EXPECT_EQ(shell.Press("F6"), Senders{});
}
