// Opens the guide's note pad as its program would after a login: the view's command on the main
// window's tool bar, a note added with the view's button and cleared with its action. Exits with 0
// only when all of it worked, and says what did not on standard error.
#include "admin/program.h"
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "fmNotes.h"
#include "forms/fmMain.h"
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace appshell;

// The guide's modules, but the login dialog's: this program starts without one.
constexpr std::array<TModule, 3> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmNotes", notes::fmNotes_Initialize, notes::fmNotes_Finalize},
}};

std::string Fault = "the program ended before the view was tried";

std::string TryTheView() {
    auto* main = vcl::dyn_cast<TfrmMain>(vcl::Application->MainForm());
    if (main == nullptr)
        return "the main window is not a TfrmMain";
    vcl::TToolButton* command = nullptr;
    for (int i = 0; i < main->ToolBar1->ButtonCount(); ++i)
        if (main->ToolBar1->Buttons(i)->Caption() == "메모장")
            command = main->ToolBar1->Buttons(i);
    if (command == nullptr)
        return "no button \"메모장\" on the tool bar";
    command->Click();
    auto* view = vcl::dyn_cast<notes::TfrmNotes>(AppAdmin->GetViewManager()->ActiveView());
    if (view == nullptr)
        return "the button opened no note pad";
    if (main->Caption() != vcl::Application->Title() + "-메모장")
        return "the main window's caption is \"" + main->Caption() + "\"";
    view->edtNote->SetText("첫 메모");
    view->btnAdd->Click();
    if (view->lstNotes->Items()->Count() != 1 || view->edtNote->Text() != "")
        return "\"추가\" did not move the note into the list";
    view->actClear->Execute();
    if (view->lstNotes->Items()->Count() != 0)
        return "\"목록 지우기\" did not clear the list";
    return "";
}

void MainBody() {
    AppAdmin->LoginFormClassName = "";
    AppAdmin->MainFormClassName = "TfrmMain";
    vcl::Application->Post([] {
        try {
            Fault = TryTheView();
        } catch (const std::exception& e) {
            Fault = e.what();
        }
        vcl::Application->Terminate();
    });
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
    const int rc = RunProgram(argc, argv, Modules, MainBody);
    if (!Fault.empty())
        std::fprintf(stderr, "notes-open-view: %s\n", Fault.c_str());
    return rc != 0 ? rc : Fault.empty() ? 0 : 1;
}
