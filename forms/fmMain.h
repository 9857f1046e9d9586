// The main window: tool bar, main menu and image list; views are embedded into it.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TMainMenu;
class TMenuItem;
class TToolBar;
class TImageList;
} // namespace vcl

namespace appshell {

class TCommandFinder;

class TfrmMain : public vcl::TForm {
    VCL_CLASS(TfrmMain, vcl::TForm)
public:
    // Built from its description; AOwner (the application) owns it.
    explicit TfrmMain(vcl::TComponent* AOwner);

    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* mnuViews = nullptr;
    vcl::TMenuItem* aaaa1 = nullptr;
    vcl::TToolBar* ToolBar1 = nullptr;
    vcl::TImageList* ImageList1 = nullptr;
    vcl::TMenuItem* N1 = nullptr;
    vcl::TMenuItem* mnuFind = nullptr;

    // "현재작업닫기": asks the view manager to close the open view; a refusal changes nothing.
    void N1Click(vcl::TObject* Sender);
    // "명령 찾기" (Ctrl+Shift+P): the command finder over this window, made on first use.
    void mnuFindClick(vcl::TObject* Sender);

private:
    vcl::TComponentRef<TCommandFinder> FFinder; // owned by the window as a component
};

void fmMain_Initialize();
void fmMain_Finalize();

} // namespace appshell
