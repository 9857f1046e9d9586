// The sample program with one more view, whose close query refuses (fmRefuse): for the
// whole-program tests of the main window's close guard.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "fmRefuse.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "forms/fmSub2.h"
#include "forms/fmSub3.h"

#include <array>

namespace {

using namespace appshell;

// The sample program's order, the refusing view registered last (the fourth command).
constexpr std::array<TModule, 7> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"fmSub", fmSub_Initialize, fmSub_Finalize},
    {"fmSub2", fmSub2_Initialize, fmSub2_Finalize},
    {"fmSub3", fmSub3_Initialize, fmSub3_Finalize},
    {"fmRefuse", e2e::fmRefuse_Initialize, e2e::fmRefuse_Finalize},
}};

// No login dialog: the tests of the close guard start at the main window.
void MainBody() {
    AppAdmin->LoginFormClassName = "";
    AppAdmin->MainFormClassName = "TfrmMain";
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, Modules, MainBody);
}
