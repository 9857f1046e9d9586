// An application on the shell: the frame, the three sample views and a note pad of its own.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "fmNotes.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "forms/fmSub2.h"
#include "forms/fmSub3.h"

#include <array>

namespace {

using namespace appshell;

// Initialised top to bottom, finalised bottom to top; the note pad's command comes last.
constexpr std::array<TModule, 7> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"fmSub", fmSub_Initialize, fmSub_Finalize},
    {"fmSub2", fmSub2_Initialize, fmSub2_Finalize},
    {"fmSub3", fmSub3_Initialize, fmSub3_Finalize},
    {"fmNotes", notes::fmNotes_Initialize, notes::fmNotes_Finalize},
}};

[[maybe_unused]] void MainBody() {
    AppAdmin->LoginFormClassName = "TfrmLogin";
    AppAdmin->MainFormClassName = "TfrmMain";
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
#ifdef NOTES_FORM_CHECK
    return RunFormCheck(argc, argv, Modules);
#else
    return RunProgram(argc, argv, Modules, MainBody);
#endif
}
