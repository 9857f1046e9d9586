// The sample program with one more view, whose close query refuses (fmRefuse): for the
// whole-program tests of the main window's close guard.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "app/modules.h"
#include "fmRefuse.h"

#include <vector>

namespace {

using namespace appshell;

// The sample program's modules, the refusing view registered last (the fourth command).
std::vector<TModule> Modules() {
    const auto sample = ProgramModules();
    std::vector<TModule> modules(sample.begin(), sample.end());
    modules.push_back({"fmRefuse", e2e::fmRefuse_Initialize, e2e::fmRefuse_Finalize});
    return modules;
}

// No login dialog: the tests of the close guard start at the main window.
void MainBody() {
    AppAdmin->LoginFormClassName = "";
    AppAdmin->MainFormClassName = "TfrmMain";
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<TModule> modules = Modules();
    return RunProgram(argc, argv, modules, MainBody);
}
