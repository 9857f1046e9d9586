// The module table and main of the program, and its check of descriptions (GREETER_FORM_CHECK).
//
// With --open-view the program shows no login dialog: it opens its view from the main window's
// tool bar, clicks the view's button, ends, and exits with 0 only if the greeting came.
#include "admin/program.h"
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "fmGreeter.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

using namespace appshell;

constexpr std::array<TModule, 4> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"fmGreeter", greeter::fmGreeter_Initialize, greeter::fmGreeter_Finalize},
}};

bool OpenView = false;
bool Greeted = false;

void OpenViewAndQuit() {
    // The view's command: the tool bar's button of its caption.
    vcl::TToolButton* command = nullptr;
    if (auto* main = vcl::dyn_cast<TfrmMain>(vcl::Application->MainForm()))
        for (int i = 0; i < main->ToolBar1->ButtonCount(); ++i)
            if (main->ToolBar1->Buttons(i)->Caption() == "인사")
                command = main->ToolBar1->Buttons(i);
    if (command != nullptr) {
        command->Click();
        auto* view = vcl::dyn_cast<greeter::TfrmGreeter>(AppAdmin->GetViewManager()->ActiveView());
        if (view != nullptr) {
            view->btnGreet->Click();
            Greeted = view->lblGreeting->Caption() == "안녕하세요";
        }
    }
    if (!Greeted)
        std::fputs("greeter: the view did not open from the tool bar or did not greet\n", stderr);
    vcl::Application->Terminate();
}

[[maybe_unused]] void MainBody() {
    AppAdmin->LoginFormClassName = OpenView ? "" : "TfrmLogin";
    AppAdmin->MainFormClassName = "TfrmMain";
    if (OpenView)
        vcl::Application->Post(OpenViewAndQuit);
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
#ifdef GREETER_FORM_CHECK
    return RunFormCheck(argc, argv, Modules);
#else
    OpenView = argc == 2 && std::string_view(argv[1]) == "--open-view";
    const int rc = RunProgram(argc, argv, Modules, MainBody);
    return rc != 0 || !OpenView || Greeted ? rc : 1;
#endif
}
